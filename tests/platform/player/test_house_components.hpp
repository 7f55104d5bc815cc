#pragma once
// Stand-ins for the game's own door and walker, just enough to make the test house a place to walk:
// a door that swings when the action button is pressed in its zone, a zone that logs who enters it,
// and an agent that walks back and forth between two points.

#include <cstdio>
#include <string>
#include <vector>

#include "platform/app/log.hpp"
#include "platform/input/input_module.hpp"
#include "platform/nav/nav_agent.hpp"
#include "platform/physics/collider.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene.hpp"
#include "platform/time/game_clock.hpp"

namespace pk::test {

class TestActionDoor : public Component {
public:
    SceneObject* hinge = nullptr;
    bool in_zone = false, open = false;
    void trigger_enter(Collider& other) override {
        if (other.object().has_tag("Player"))
            in_zone = true;
    }
    void trigger_leave(Collider& other) override {
        if (other.object().has_tag("Player"))
            in_zone = false;
    }
    void update() override {
        auto* in = scene().module<InputModule>();
        if (!in || !in_zone || !in->snapshot().action_pressed || !hinge)
            return;
        open = !open;
        hinge->set_local_euler({0, open ? -90.0f : 0.0f, 0});
        log().line(open ? "door opened" : "door closed");
    }
};

class TestZoneLog : public Component {
public:
    std::string text;
    void trigger_enter(Collider& other) override {
        log().line("enter " + text + " by " + other.object().name());
    }
    void trigger_leave(Collider& other) override {
        log().line("leave " + text + " by " + other.object().name());
    }
};

class TestPatrol : public Component {
public:
    std::vector<SceneObject*> points;
    size_t next = 0;
    double last_report = 0;
    void update() override {
        auto* agent = object().get<NavAgent>();
        if (!agent || points.empty())
            return;
        Vec3 goal = points[next]->position();
        Vec3 d = object().position() - goal;
        if (std::sqrt(d.x * d.x + d.z * d.z) < 0.5f) {
            next = (next + 1) % points.size();
            log().line("patrol reached " + points[(next + points.size() - 1) % points.size()]->name());
        }
        agent->set_destination(points[next]->position());
        if (time().time() - last_report >= 1.0) {
            last_report = time().time();
            char b[96];
            Vec3 p = object().position();
            std::snprintf(b, sizeof b, "patrol at %.3f %.3f %.3f", p.x, p.y, p.z);
            log().line(b);
        }
    }
};

inline void register_test_house(ComponentRegistry& r) {
    r.add<TestActionDoor>("TestActionDoor").field("hinge", &TestActionDoor::hinge);
    r.add<TestZoneLog>("TestZoneLog").field("text", &TestZoneLog::text);
    r.add<TestPatrol>("TestPatrol").field("points", &TestPatrol::points);
}

}  // namespace pk::test
