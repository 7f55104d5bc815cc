#pragma once
// The in-play teacher: she patrols her house along a looping route, chases the player once her eyes have
// seen him, gives up when he gets far enough away and catches him when she reaches him. pathFollower also
// yawns and picks a newspaper up at the start; l2_charWalk walks at once. pathFollower2 is a plain looping
// walker that halts for a while when the player bumps into her.

#include <vector>

#include "platform/scene/component.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/routine.hpp"
#include "teacher/route_script.hpp"

namespace pk {
class AudioSource;
class NavAgent;
class SceneObject;
}  // namespace pk

namespace route {

// Beyond this distance the player got away; closer than k_catch_distance he is caught.
inline constexpr float k_give_up_distance = 15.0f;
inline constexpr float k_catch_distance = 1.0f;
inline constexpr float k_chase_speed = 0.8f;
inline constexpr float k_walk_speed = 0.5f;

// The frame behaviour the two chasing walkers share. `D` declares the fields, a class-wide
// `is_player_detected`, and its own start().
template <class D>
class InPlayWalker : public pk::Component {
public:
    // Patrol, or chase while D's detection flag is raised; nothing before the walk has begun.
    void update() override;
    // Loads "level_end" without marking the level complete.
    void load_next();

private:
    D& self() { return static_cast<D&>(*this); }
    void chase();
    // Shows or hides the signs that she has seen the player.
    void show_seen(bool on);
};

}  // namespace route

class pathFollower : public route::InPlayWalker<pathFollower> {
public:
    pk::SceneObject* teacher = nullptr;
    pk::SceneObject* player = nullptr;
    pk::SceneObject* level_endPlayer = nullptr;
    pk::SceneObject* canvas = nullptr;
    pk::SceneObject* newspaper_in_hand = nullptr;
    pk::SceneObject* newspaper_on_ground = nullptr;
    std::vector<pk::SceneObject*> path;
    static inline bool is_player_detected = false;
    float reachDistance = 0.5f;
    int currentPoint = 0;
    pk::NavAgent* agent = nullptr;
    bool is_strt_Walk = false;
    pk::AudioSource* yawn_sound = nullptr;
    pk::AudioSource* detected_sound = nullptr;
    pk::AudioSource* killSound = nullptr;
    bool is_Sound1 = false;
    // Shown while she chases: the mark over her head and the play screen's alarm frame.
    pk::SceneObject* seen_marker = nullptr;
    pk::SceneObject* seen_cue = nullptr;

    // Waits for PickPaper to let her walk; the newspaper starts on the floor.
    void start() override;
    // She yawns, walks from 2.5 s, picks the newspaper up from 5.5 s and walks on with it from 11.5 s.
    pk::Routine PickPaper();

    // Registers "pathFollower" with its fields, operations and class-wide flag.
    static void register_type(pk::ComponentRegistry& r);
};

class l2_charWalk : public route::InPlayWalker<l2_charWalk> {
public:
    pk::SceneObject* teacher = nullptr;
    pk::SceneObject* player = nullptr;
    pk::SceneObject* level_endPlayer = nullptr;
    pk::SceneObject* canvas = nullptr;
    std::vector<pk::SceneObject*> path;
    static inline bool is_player_detected = false;
    float reachDistance = 0.5f;
    int currentPoint = 0;
    pk::NavAgent* agent = nullptr;
    bool is_strt_Walk = false;
    pk::AudioSource* detected_sound = nullptr;
    pk::AudioSource* killSound = nullptr;
    bool is_Sound1 = false;
    // Shown while she chases: the mark over her head and the play screen's alarm frame.
    pk::SceneObject* seen_marker = nullptr;
    pk::SceneObject* seen_cue = nullptr;

    // Walks from the first frame.
    void start() override;

    // Registers "l2_charWalk" with its fields, operations and class-wide flag.
    static void register_type(pk::ComponentRegistry& r);
};

class pathFollower2 : public pk::Component {
public:
    pk::SceneObject* walk_char = nullptr;
    pk::SceneObject* sit_char = nullptr;
    std::vector<pk::SceneObject*> path;
    // Shared by every pathFollower2 of the scene: a bump halts them all.
    static inline float speed = 0.5f;
    float reachDistance = 0.5f;
    int currentPoint = 0;
    bool is_last_cut_scene = false;

    void start() override;
    // Moves her straight toward the waypoint, never past it, and loops the route.
    void update() override;
    // The player bumped into her: every walker of this kind halts for 15 s.
    void contact(pk::Collider& other) override;
    // Ends the halt.
    void char_walk();

    // Registers "pathFollower2" with its fields, operations and class-wide speed.
    static void register_type(pk::ComponentRegistry& r);
};
