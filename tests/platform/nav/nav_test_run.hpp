#pragma once
// A headless game run (navigation installed, as in the game) for the navigation tests.

#include <gtest/gtest.h>

#include "platform/nav/nav.hpp"
#include "platform/nav/nav_world.hpp"
#include "tests/platform/nav/nav_test_house.hpp"
#include "tests/support/game_run.hpp"

namespace pk::test {

class NavRun {
public:
    NavRun() { register_nav_test_walker(run.engine().registry()); }
    // Loads the house (and `extra` root objects) as scene `name`.
    void load_house(const HouseLayout& h = {}, const nlohmann::json& extra = nlohmann::json::array(),
                    const std::string& name = "house") {
        run.load_text(name, house_scene(h, extra));
    }
    NavWorld& nav() {
        NavWorld* w = run.scene().system<NavWorld>();
        if (!w)
            throw std::runtime_error("NavRun: the scene has no NavWorld");
        return *w;
    }
    NavAgent& agent(const std::string& object) {
        NavAgent* a = run.object(object).get<NavAgent>();
        if (!a)
            throw std::runtime_error("NavRun: " + object + " has no NavAgent");
        return *a;
    }
    // Warnings in the log, without their time stamps.
    std::vector<std::string> warnings() const {
        std::vector<std::string> out;
        for (const auto& t : run.log_texts())
            if (t.rfind("warning: ", 0) == 0)
                out.push_back(t);
        return out;
    }

    mutable GameRun run;
};

// A world point back in house coordinates.
inline Vec3 house_local(const HouseLayout& h, const Vec3& world) {
    return Quat::euler({0, h.turn, 0}).inverse().rotate(world - h.origin);
}

}  // namespace pk::test
