#pragma once
// A headless run with the teacher's components and what they stand on, and helpers to build small
// scenes as JSON: a walkable floor, waypoints, a teacher with her agent, animator and sounds.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "flow/controller/level_handeling.hpp"
#include "flow/flow.hpp"
#include "interaction/interaction.hpp"
#include "platform/anim/animator.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/core/engine.hpp"
#include "platform/nav/nav_agent.hpp"
#include "platform/render/render.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/scene_manager.hpp"
#include "platform/time/game_clock.hpp"
#include "teacher/teacher.hpp"
#include "tests/support/game_run.hpp"

namespace teacher_test {

using json = nlohmann::json;

// Every animation parameter the teacher's scripts set, so none of them warns.
inline const json k_params = {"is_walk",  "is_run",    "is_pick",   "is_death", "is_idle", "is_sit_on_chair",
                              "is_drink", "is_drink2", "is_drink3", "is_trap",  "isBelly", "isHeadHit"};

inline json object(const std::string& name, json components = json::array(), json children = json::array()) {
    json o = {{"name", name}, {"components", std::move(components)}};
    if (!children.empty())
        o["children"] = std::move(children);
    return o;
}
inline json at(json o, float x, float y, float z) {
    o["transform"]["position"] = {x, y, z};
    return o;
}
inline json hidden(json o) {
    o["shown"] = false;
    return o;
}
inline json tagged(json o, const std::string& tag) {
    o["tag"] = tag;
    return o;
}
inline json animator() {
    return {{"type", "Animator"}, {"parameters", k_params}};
}
inline json sound(const std::string& name, const std::string& clip = "pickup") {
    return object(name, json::array({{{"type", "AudioSource"}, {"clip", clip}}}));
}
// A flat walkable floor 60 x 60 whose top is at y = 0.
inline json floor_object() {
    return at(object("floor",
                     json::array({{{"type", "BoxCollider"}, {"nav", "walkable"}, {"size", {60, 0.2, 60}}}})),
              0, -0.1f, 0);
}
// Waypoints wp0.. under "route", `spacing` apart along +X starting at x = spacing.
inline json route_object(int count, float spacing = 2) {
    json kids = json::array();
    for (int i = 0; i < count; ++i)
        kids.push_back(at(object("wp" + std::to_string(i)), spacing * static_cast<float>(i + 1), 0, 0));
    return object("route", json::array(), kids);
}
inline json route_paths(int count) {
    json p = json::array();
    for (int i = 0; i < count; ++i)
        p.push_back("/route/wp" + std::to_string(i));
    return p;
}

class TeacherRun : public pk::test::GameRun {
public:
    // A run reading scenes from `data_dir` (the tests' own data unless given).
    explicit TeacherRun(const std::filesystem::path& data_dir = pk::test::test_data_dir())
        : pk::test::GameRun(data_dir) {
        engine().scenes().add_scene_text("level_end", R"({"objects": [{"name": "end_root"}]})");
    }

    void load_objects(const json& objects) { load_text("test_scene", json{{"objects", objects}}.dump()); }

    pk::Animator& anim(const std::string& path) { return *at(path).get<pk::Animator>(); }
    bool param(const std::string& path, const std::string& name) { return anim(path).get_bool(name); }
    pk::NavAgent* agent(const std::string& path) { return at(path).get<pk::NavAgent>(); }
    pk::AudioSystem& audio() { return *scene().module<pk::AudioSystem>(); }

    // Runs frames until game time reaches `t`.
    void run_to(double t) {
        while (clock().time() < t - 1e-9)
            frame();
    }
    void run_for(double seconds) { run_to(clock().time() + seconds); }
    // True when the current scene is "level_end".
    bool at_level_end() { return scene().name() == "level_end"; }

    size_t audio_mark() { return audio_record().events().size(); }
    // Names of the objects whose sources played (or stopped) from audio event `from` on, in order.
    std::vector<std::string> audio_since(size_t from, bool plays = true) {
        std::vector<std::string> out;
        const auto& ev = audio_record().events();
        for (size_t i = from; i < ev.size(); ++i)
            if (ev[i].play == plays)
                out.push_back(ev[i].object);
        return out;
    }
    // How many captured log lines (without time stamps) equal `line`.
    size_t count_lines(const std::string& line) const {
        size_t n = 0;
        for (auto& t : log_texts())
            n += t == line;
        return n;
    }
};

}  // namespace teacher_test
