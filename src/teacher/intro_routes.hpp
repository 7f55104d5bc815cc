#pragma once
// The teacher's routes in the levels' intro cut scenes: she walks a short way once, sets up what the
// level's prank will spoil (the bowl, the pizza, the cake, the cloth, her seat) and stands for good. The
// cut-scene camera's follow offset moves to frame her.

#include <vector>

#include "platform/scene/registry.hpp"
#include "teacher/route_script.hpp"

namespace pk {
class AudioSource;
}  // namespace pk

// Mode 1 level 2: she carries the breakfast bowl from the shelf to the table.
class l2_pathFollowerStrt : public route::RouteScript<l2_pathFollowerStrt> {
public:
    pk::SceneObject* camera = nullptr;
    std::vector<pk::SceneObject*> path;
    float reachDistance = 0.1f;
    int currentPoint = 0;
    pk::SceneObject* bowl_on_shelf = nullptr;
    pk::SceneObject* bowl_n_hand = nullptr;
    pk::SceneObject* bowl_on_table = nullptr;
    pk::AudioSource* pickSound = nullptr;
    pk::NavAgent* agent = nullptr;
    bool is_stop = false;
    bool is_point3 = false;
    bool is_point4 = false;

    // The route-script hooks: one-time flags, start actions, index actions.
    void clear_once_flags();
    void start_actions();
    void index_actions();
    // Offset x of the camera -2.
    void changex();
    // She stands and puts the bowl on the table.
    void Stop();
    // Loads "level_end" without marking the level complete.
    void load_next();

    // Registers "l2_pathFollowerStrt".
    static void register_type(pk::ComponentRegistry& r);
};

// Mode 1 level 3 (and other levels' seat scenes): she walks to her seat and the seated model takes over.
class l3_pathFollowerStrt : public route::RouteScript<l3_pathFollowerStrt> {
public:
    pk::SceneObject* camera = nullptr;
    std::vector<pk::SceneObject*> path;
    float reachDistance = 0.1f;
    int currentPoint = 0;
    pk::SceneObject* char_walk = nullptr;
    pk::SceneObject* char_sit = nullptr;
    pk::SceneObject* char_walk_cam = nullptr;
    pk::SceneObject* char_sit_cam = nullptr;
    pk::NavAgent* agent = nullptr;
    bool is_stop = false;
    bool is_point3 = false;
    int i_mode = 0;
    int i_level = 0;

    // The route-script hooks: one-time flags, start actions, index actions.
    void clear_once_flags();
    void start_actions();
    void index_actions();
    // The route index at which she sits: the second waypoint in mode 1 level 3, the third elsewhere.
    int seat_index() const;
    // Offset x of the camera -2.
    void changex();
    // Agent speed 0; the route is over.
    void Stop();
    // Loads "level_end" without marking the level complete.
    void load_next();

    // Registers "l3_pathFollowerStrt".
    static void register_type(pk::ComponentRegistry& r);
};

// Mode 2 level 1: she bends down to pick something up.
class M2l1_pathFollowerStrt : public route::RouteScript<M2l1_pathFollowerStrt> {
public:
    pk::SceneObject* camera = nullptr;
    std::vector<pk::SceneObject*> path;
    float reachDistance = 0.1f;
    int currentPoint = 0;
    pk::NavAgent* agent = nullptr;
    bool is_stop = false;
    bool is_point1 = false;

    // The route-script hooks: one-time flags, start actions, index actions.
    void clear_once_flags();
    void index_actions();
    // Agent speed 0; the route is over.
    void Stop();

    // Registers "M2l1_pathFollowerStrt".
    static void register_type(pk::ComponentRegistry& r);
};

// Mode 2 level 2: she carries the pizza from the shelf to the table.
class M2l2_pathFollowerStart : public route::RouteScript<M2l2_pathFollowerStart> {
public:
    pk::SceneObject* camera = nullptr;
    std::vector<pk::SceneObject*> path;
    float reachDistance = 0.1f;
    int currentPoint = 0;
    pk::SceneObject* pizza_on_shelf = nullptr;
    pk::SceneObject* pizza_in_hand = nullptr;
    pk::SceneObject* pizza_on_table = nullptr;
    pk::AudioSource* pickSound = nullptr;
    pk::NavAgent* agent = nullptr;
    bool is_stop = false;
    bool is_point3 = false;
    bool is_point4 = false;

    // The route-script hooks: one-time flags, start actions, index actions.
    void clear_once_flags();
    void start_actions();
    void index_actions();
    // Offset x of the camera -2.
    void changex();
    // She stands and puts the pizza on the table.
    void Stop();
    // Loads "level_end" without marking the level complete.
    void load_next();

    // Registers "M2l2_pathFollowerStart".
    static void register_type(pk::ComponentRegistry& r);
};

// Mode 2 level 3: she walks her route to its end and stands.
class M2l3_pathFollowerStart : public route::RouteScript<M2l3_pathFollowerStart> {
public:
    pk::SceneObject* camera = nullptr;
    std::vector<pk::SceneObject*> path;
    float reachDistance = 0.1f;
    int currentPoint = 0;
    pk::NavAgent* agent = nullptr;
    bool is_stop = false;
    bool is_point4 = false;

    // The route-script hooks: one-time flags, start actions, index actions.
    void clear_once_flags();
    void index_actions();
    // Offset x of the camera -2.
    void changex();
    // Agent speed 0; the route is over.
    void Stop();
    // Loads "level_end" without marking the level complete.
    void load_next();

    // Registers "M2l3_pathFollowerStart".
    static void register_type(pk::ComponentRegistry& r);
};

// Mode 3 level 1: she walks to her sofa and the seated model and its camera take over.
class M3l1_pathFollowerStrt : public route::RouteScript<M3l1_pathFollowerStrt> {
public:
    pk::SceneObject* camera = nullptr;
    pk::SceneObject* sitCam = nullptr;
    pk::SceneObject* charwalk = nullptr;
    pk::SceneObject* charSit = nullptr;
    std::vector<pk::SceneObject*> path;
    float reachDistance = 0.1f;
    int currentPoint = 0;
    pk::NavAgent* agent = nullptr;
    bool is_stop = false;
    bool is_point1 = false;

    // The route-script hooks: one-time flags, start actions, index actions.
    void clear_once_flags();
    void index_actions();
    // Agent speed 0; the route is over.
    void Stop();

    // Registers "M3l1_pathFollowerStrt".
    static void register_type(pk::ComponentRegistry& r);
};

// Mode 3 level 2: she picks up a cloth.
class M3l2_pathFollowerStart : public route::RouteScript<M3l2_pathFollowerStart> {
public:
    pk::SceneObject* camera = nullptr;
    std::vector<pk::SceneObject*> path;
    float reachDistance = 0.1f;
    int currentPoint = 0;
    pk::SceneObject* cloth_in_hand = nullptr;
    pk::AudioSource* pickSound = nullptr;
    pk::NavAgent* agent = nullptr;
    bool is_stop = false;

    // The route-script hooks: one-time flags, start actions, index actions.
    void start_actions();
    void index_actions();
    // Offset x of the camera -2.
    void changex();
    // Agent speed 0; the route is over.
    void Stop();

    // Registers "M3l2_pathFollowerStart".
    static void register_type(pk::ComponentRegistry& r);
};

// Mode 3 level 3: she carries the birthday cake to the table.
class M3l3_pathFollowerStart : public route::RouteScript<M3l3_pathFollowerStart> {
public:
    pk::SceneObject* camera = nullptr;
    std::vector<pk::SceneObject*> path;
    float reachDistance = 0.1f;
    int currentPoint = 0;
    pk::SceneObject* cakeinhand = nullptr;
    pk::SceneObject* cakeOnTable = nullptr;
    pk::AudioSource* pickSound = nullptr;
    pk::NavAgent* agent = nullptr;
    bool is_stop = false;

    // The route-script hooks: one-time flags, start actions, index actions.
    void start_actions();
    void index_actions();
    // Offset x of the camera -2.
    void changex();
    // Agent speed 0; the route is over.
    void Stop();
    // Plays pickSound.
    void SoundPlay();

    // Registers "M3l3_pathFollowerStart".
    static void register_type(pk::ComponentRegistry& r);
};

// Registers the eight intro route scripts.
void register_intro_routes(pk::ComponentRegistry& r);
