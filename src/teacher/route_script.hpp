#pragma once
// What every teacher route has in common: the route step that walks her from waypoint to waypoint, and
// the skeleton of the cut-scene route scripts (walk once, act at given route indices, stand for good once
// stopped). The intro and reaction scripts are small classes on top of RouteScript.

#include <string_view>
#include <vector>

#include "platform/math/math.hpp"
#include "platform/nav/nav_agent.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/routine.hpp"
#include "platform/scene/scene_object.hpp"

namespace pk {
class AudioSource;
class Animator;
}  // namespace pk

namespace route {

// Where one route step left the walker.
struct RouteAdvance {
    pk::SceneObject* target = nullptr;  // the waypoint walked to this frame; null for an empty route
    bool advanced = false;              // the waypoint was nearer than the arrival radius
    bool wrapped = false;               // a looping route started over at its first waypoint
};

// Picks the waypoint `currentPoint` names (the last one once the route is walked to its end) and, when
// `from` is strictly nearer to it than `reach`, moves `currentPoint` on by one; a looping route then goes
// back to 0 past its end. Never reads past the route's end.
RouteAdvance advance_route(const pk::Vec3& from, const std::vector<pk::SceneObject*>& path, float reach,
                           int& currentPoint, bool loop);

// The agent-driven route step: the agent heads for the waypoint walked to (every frame, also when it has
// not changed), measured from `from` before the agent moves this frame.
RouteAdvance route_step(const pk::Vec3& from, pk::NavAgent* agent, const std::vector<pk::SceneObject*>& path,
                        float reach, int& currentPoint, bool loop);

// Shows or hides an object; a missing one is skipped.
void show(pk::SceneObject* o, bool on);
// Plays or stops a sound; a missing one is skipped.
void play(pk::AudioSource* s);
void stop(pk::AudioSource* s);
// Sets a parameter of the animator on `o`; an object without one is skipped.
void set_anim(pk::SceneObject& o, std::string_view name, bool value);
// Sets the agent's speed; a missing agent is skipped.
void set_speed(pk::NavAgent* agent, float speed);
// The follow offset of the camera-follow component on `camera`, or null when there is none.
pk::Vec3* follow_offset(pk::SceneObject* camera);
// Marks the level complete for the level end and loads "level_end".
void complete_level(pk::Component& from);

// The route-script skeleton. `D` declares the fields it needs (in the order its level's script declares
// them: at least `path`, `reachDistance`, `currentPoint`, `agent`, `is_stop`) and may replace any of the
// hooks below by declaring a public member of the same name.
template <class D>
class RouteScript : public pk::Component {
public:
    // Agent speed set when the script starts.
    static constexpr float k_agent_speed = 0.5f;

    // Clears the stop and the one-time flags, finds the agent, sets its speed, then the start actions.
    void start() override {
        D& d = self();
        d.is_stop = false;
        d.clear_once_flags();
        d.agent = object().template get<pk::NavAgent>();
        set_speed(d.agent, D::k_agent_speed);
        d.start_actions();
    }

    // One route step without looping, then the index actions; nothing more once stopped.
    void update() override {
        D& d = self();
        if (d.is_stop) {
            d.stopped_frame();
            return;
        }
        route_step(object().position(), d.agent, d.path, d.reachDistance, d.currentPoint, false);
        d.index_actions();
    }

    // Hooks.
    void clear_once_flags() {}
    void start_actions() {}
    void index_actions() {}
    void stopped_frame() {}

    // Agent speed 0 and the route over: the plain `Stop` of most scripts.
    void stop_walking() {
        set_speed(self().agent, 0);
        self().is_stop = true;
    }
    // Begins the bend-and-pick routine some scenes call from an animation event.
    void PickPaper() { begin(pick_paper_steps()); }

protected:
    D& self() { return static_cast<D&>(*this); }
    // True in a frame in which the route index is `index`, once for each flag.
    bool once_at(int index, bool& done) {
        if (done || self().currentPoint != index)
            return false;
        done = true;
        return true;
    }
    // Wait 3 s; bend down and stand; wait 3 s; straighten up and walk on.
    pk::Routine pick_paper_steps() {
        co_await pk::wait(3);
        set_anim(object(), "is_pick", true);
        set_speed(self().agent, 0);
        co_await pk::wait(3);
        set_anim(object(), "is_pick", false);
        set_speed(self().agent, 0.5f);
    }
};

}  // namespace route
