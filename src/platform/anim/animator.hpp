#pragma once
// Animator: boolean parameters by name choose among states; each state plays a clip that poses the
// object's children (see anim_clip.hpp for clips).
//
//     {"type": "Animator", "enabled": false,
//      "states": ["closed", "opening", "closing"],
//      "clips": ["", "door_open", "door_close"],
//      "transitions": [{"from": "any", "to": "opening", "when": "is_door_open", "is": true},
//                      {"from": "any", "to": "closing", "when": "is_door_close", "is": true},
//                      {"from": "opening", "to": "closed"}],
//      "parameters": ["is_locked"],
//      "clip_defs": [{"name": "door_open", "length": 1, "tracks": [...]}]}
//
// - states / clips: parallel arrays, one clip name per state ("" for a state that only holds the pose).
//   The first state is the entry state. For a single-clip animator, `clip` alone may replace both (one
//   state named "default").
// - clips are looked up first in the animator's own `clip_defs`, then in the run's clip library
//   (data/anim/NAME.json).
// - transitions, checked once a frame in the order given, the first that applies wins: "from" is a state
//   or "any" (default "any"); "when" a parameter and "is" the value it must have (default true); without
//   "when", the transition is taken once the "from" state's clip has played to its end. A transition
//   never re-enters the state already playing.
// - parameters are those the transitions name plus the `parameters` list; all start false. Setting any
//   other name warns once in the log (it would drive nothing).
//
// Enabling the animator (or showing its object) plays the entry state's clip from the start; while it is
// not active it holds the pose it had. It advances in the frame's animation stage by the scaled delta, so
// pausing the game holds it. A bad setup (unknown clip, state, child path or event operation) stops the
// scene load with an error naming the object.

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/anim_clip.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/registry.hpp"

namespace pk {

class AnimSystem;

struct AnimTransition {
    std::string from = "any";
    std::string to;
    std::string when;  // empty: at the end of the "from" state's clip
    bool is = true;
};

template <>
struct FieldCodec<AnimTransition> {
    // {"from": state or "any", "to": state, "when": parameter, "is": true|false}
    static void assign(AnimTransition& dst, const Value& v, RefResolver&, SceneObject&);
};

class Animator : public Component {
public:
    std::vector<std::string> states;
    std::vector<std::string> clips;
    std::string clip;  // shortcut for one state playing this clip
    std::vector<AnimTransition> transitions;
    std::vector<std::string> parameters;
    std::vector<AnimClip> clip_defs;

    // Sets a boolean parameter.
    void set_bool(std::string_view name, bool v);
    // A boolean parameter's value (false when never set).
    bool get_bool(std::string_view name) const;
    // Name of the state playing, or empty when the animator has no states.
    const std::string& state() const;
    // Seconds into the current state's clip.
    float state_time() const { return time_; }
    // The clip the current state plays, or null.
    const AnimClip* current_clip() const;
    // Jumps to a state by name and plays its clip from the start; throws EngineError for an unknown state.
    void play(std::string_view state_name);
    // Moves the animator on by `dt` game seconds: transitions, clip time, events, pose (run by AnimSystem).
    void advance(float dt);
    // Checks the setup and binds clips, child objects and event operations; throws EngineError naming the
    // object. Done when the scene loads and before the first play.
    void bind();

    // Joins the animation stage and plays the entry state's clip from the start.
    void on_enable() override;
    // Leaves the animation stage; the pose holds.
    void on_disable() override;
    // Leaves the animation stage.
    void destroyed() override;

    // Registers "Animator" with its fields.
    static void register_type(ComponentRegistry& r);

private:
    struct BoundTrack {
        const AnimTrack* track;
        SceneObject* target;
    };
    struct BoundState {
        std::string name;
        const AnimClip* clip = nullptr;
        std::vector<BoundTrack> tracks;
        std::vector<OpBinding> events;  // parallel to clip->events
    };
    struct BoundTransition {
        int from = -1;  // -1: any
        int to = 0;
        std::string when;
        const bool* param = nullptr;  // the value of `when` in params_ (its entry never goes away)
        bool is = true;
    };

    [[noreturn]] void fail(const std::string& what) const;
    AnimSystem& system() const;
    void enter(int state);
    void apply_pose() const;
    bool clip_done() const;
    void fire_events(float from, float to, bool inclusive_from, unsigned generation);

    bool bound_ = false;
    std::vector<BoundState> bound_states_;
    std::vector<BoundTransition> bound_transitions_;
    std::map<std::string, bool, std::less<>> params_;
    std::set<std::string, std::less<>> warned_;
    int current_ = -1;
    float time_ = 0;
    bool fresh_ = false;  // no time has passed in this state yet: events at 0 are still due
    unsigned generation_ = 0;
};

}  // namespace pk
