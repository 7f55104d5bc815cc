#pragma once
// The teacher's routes in the levels' final cut scenes: she walks to what the prank spoiled and falls for
// it. She eats the spoiled breakfast and vomits, bends down and cries, or sits down and her seated model
// (with its own script) takes over. Some of them end the level themselves.

#include <vector>

#include "platform/scene/registry.hpp"
#include "teacher/route_script.hpp"

namespace pk {
class AudioSource;
}  // namespace pk

namespace route {

// The eat-and-vomit ending shared by the two breakfast levels. `D` declares `crying`, `vomiting`,
// `item_on_table()`, `item_in_hand()`, `k_stopped_yaw` and `load_next()`.
template <class D>
class EatingRoute : public RouteScript<D> {
public:
    // She sits, takes the spoiled food, eats, cries and vomits, then the level ends (`load_next`).
    void Stop() { this->begin(stop_steps()); }
    // While she sits she keeps facing the table.
    void stopped_frame();

private:
    pk::Routine stop_steps();
};

// The endings in which she reaches what the prank spoiled at the second waypoint, bends down and cries, and
// the level ends 5 s later (the broken TV, the dress taken).
template <class D>
class CryingRoute : public RouteScript<D> {
public:
    pk::SceneObject* camera = nullptr;
    std::vector<pk::SceneObject*> path;
    float reachDistance = 0.1f;
    int currentPoint = 0;
    pk::AudioSource* Crying = nullptr;
    pk::NavAgent* agent = nullptr;
    bool is_stop = false;
    bool is_point3 = false;

    // The route-script hooks: one-time flags, start actions, index actions.
    void clear_once_flags() { is_point3 = false; }
    void index_actions();
    // Offset x of the camera -2.
    void changex();
    // Agent speed 0; the route is over.
    void Stop() { this->stop_walking(); }
    // Marks the level complete and loads "level_end".
    void load_next() { complete_level(*this); }

    // Registers D under `name`.
    static void register_as(pk::ComponentRegistry& r, const char* name);
};

// The mode 3 endings in which she sits down at index `D::k_seat_index` and her seated model takes over.
template <class D>
class SeatRoute : public RouteScript<D> {
public:
    pk::SceneObject* charwalkCam = nullptr;
    pk::SceneObject* charwalk = nullptr;
    pk::SceneObject* charSitCam = nullptr;
    pk::SceneObject* charSit = nullptr;
    std::vector<pk::SceneObject*> path;
    float reachDistance = 0.1f;
    int currentPoint = 0;
    pk::NavAgent* agent = nullptr;
    bool is_stop = false;
    bool is_point4 = false;

    // The route-script hooks: one-time flags, start actions, index actions.
    void clear_once_flags() { is_point4 = false; }
    void index_actions();
    // Offset x -2 on the camera-follow that sits with a camera on this object.
    void changex();
    void Stop() { this->stop_walking(); }
    void load_next() { complete_level(*this); }

    // Registers D under `name`.
    static void register_as(pk::ComponentRegistry& r, const char* name);
};

}  // namespace route

// Mode 1 level 2: the salted breakfast.
class l2_pathFollowerEnd : public route::EatingRoute<l2_pathFollowerEnd> {
public:
    static constexpr float k_stopped_yaw = 270;

    pk::SceneObject* camera = nullptr;
    std::vector<pk::SceneObject*> path;
    float reachDistance = 1;
    int currentPoint = 0;
    pk::AudioSource* crying = nullptr;
    pk::AudioSource* vomiting = nullptr;
    pk::SceneObject* bowl_on_table = nullptr;
    pk::SceneObject* bowl_in_hand = nullptr;
    pk::NavAgent* agent = nullptr;
    bool is_stop = false;

    // The route-script hooks: one-time flags, start actions, index actions.
    void start_actions();
    void index_actions();
    // The spoiled food on the table and in her hand.
    pk::SceneObject* item_on_table() const { return bowl_on_table; }
    pk::SceneObject* item_in_hand() const { return bowl_in_hand; }
    // Offset x of the camera -2.
    void changex();
    // Marks the level complete and loads "level_end".
    void load_next();

    // Registers "l2_pathFollowerEnd".
    static void register_type(pk::ComponentRegistry& r);
};

// Mode 1 level 3: the broken TV.
class l3_pathFollowerEnd : public route::CryingRoute<l3_pathFollowerEnd> {};

// Mode 2 level 1: the dress taken.
class M2l1_pathFollowerEnd : public route::CryingRoute<M2l1_pathFollowerEnd> {};

// Mode 2 level 2: the pizza with chilli.
class M2l2_pathFollowerEnd : public route::EatingRoute<M2l2_pathFollowerEnd> {
public:
    static constexpr float k_stopped_yaw = 180;

    pk::SceneObject* camera = nullptr;
    std::vector<pk::SceneObject*> path;
    float reachDistance = 1;
    int currentPoint = 0;
    pk::AudioSource* crying = nullptr;
    pk::AudioSource* vomiting = nullptr;
    pk::SceneObject* pizza_on_table = nullptr;
    pk::SceneObject* pizza_in_hand = nullptr;
    pk::NavAgent* agent = nullptr;
    bool is_stop = false;

    // The route-script hooks: one-time flags, start actions, index actions.
    void start_actions();
    void index_actions();
    // The spoiled food on the table and in her hand.
    pk::SceneObject* item_on_table() const { return pizza_on_table; }
    pk::SceneObject* item_in_hand() const { return pizza_in_hand; }
    // Offset x of the camera -2.
    void changex();
    // Marks the level complete and loads "level_end".
    void load_next();

    // Registers "M2l2_pathFollowerEnd".
    static void register_type(pk::ComponentRegistry& r);
};

// Mode 2 level 3: the oil dropped out of her room.
class M2l3_pathFollowerEnd : public route::RouteScript<M2l3_pathFollowerEnd> {
public:
    pk::SceneObject* camera = nullptr;
    std::vector<pk::SceneObject*> path;
    float reachDistance = 0.1f;
    int currentPoint = 0;
    pk::AudioSource* Crying = nullptr;
    pk::NavAgent* agent = nullptr;
    bool is_stop = false;
    bool is_point3 = false;
    bool is_point4 = false;

    // The route-script hooks: one-time flags, start actions, index actions.
    void clear_once_flags() { is_point3 = is_point4 = false; }
    void index_actions();
    // Offset x of the camera -2.
    void changex();
    // Agent speed 0; the route is over.
    void Stop() { stop_walking(); }
    // Marks the level complete and loads "level_end".
    void load_next();

    // Registers "M2l3_pathFollowerEnd".
    static void register_type(pk::ComponentRegistry& r);
};

// Mode 3 level 1: the pin on her sofa.
class M3l1_pathFollowerEnd : public route::RouteScript<M3l1_pathFollowerEnd> {
public:
    pk::SceneObject* charSit = nullptr;
    pk::SceneObject* charWalk = nullptr;
    pk::SceneObject* sitCam = nullptr;
    pk::SceneObject* walkCam = nullptr;
    pk::SceneObject* camera = nullptr;
    std::vector<pk::SceneObject*> path;
    float reachDistance = 0.1f;
    int currentPoint = 0;
    pk::NavAgent* agent = nullptr;
    bool is_stop = false;
    bool is_point3 = false;

    // The route-script hooks: one-time flags, start actions, index actions.
    void clear_once_flags() { is_point3 = false; }
    void index_actions();
    // Offset x of the camera -2.
    void changex();
    // Agent speed 0; the route is over.
    void Stop() { stop_walking(); }
    // Marks the level complete and loads "level_end".
    void load_next();

    // Registers "M3l1_pathFollowerEnd".
    static void register_type(pk::ComponentRegistry& r);
};

// Mode 3 level 2: the cat freed. She hurries (three times the others' speed).
class M3l2_pathFollowerEnd : public route::RouteScript<M3l2_pathFollowerEnd> {
public:
    static constexpr float k_agent_speed = 1.5f;

    pk::SceneObject* camera = nullptr;
    std::vector<pk::SceneObject*> path;
    float reachDistance = 1;
    int currentPoint = 0;
    pk::AudioSource* crying = nullptr;
    pk::NavAgent* agent = nullptr;
    bool is_stop = false;

    // The route-script hooks: one-time flags, start actions, index actions.
    void start_actions();
    void index_actions();
    // Offset x of the camera -2.
    void changex();
    // She stands, the camera moves aside and she holds for 5 s.
    void Stop();
    // Marks the level complete and loads "level_end".
    void load_next();

    // Registers "M3l2_pathFollowerEnd".
    static void register_type(pk::ComponentRegistry& r);

private:
    pk::Routine stop_steps();
};

// Mode 3 level 3: the birthday cake; she sits at the second waypoint.
class M3l3_pathFollowerEnd : public route::SeatRoute<M3l3_pathFollowerEnd> {
public:
    static constexpr int k_seat_index = 2;
};

// Mode 3 level 4: the spider on her books; she sits at the third waypoint.
class M3l4_pathFollowerEnd : public route::SeatRoute<M3l4_pathFollowerEnd> {
public:
    static constexpr int k_seat_index = 3;
};

// Registers the nine reaction route scripts.
void register_reaction_routes(pk::ComponentRegistry& r);
