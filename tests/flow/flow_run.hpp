#pragma once
// A headless run with the game-flow components, audio and text widgets registered, and fixture scenes for
// "game_play" and "level_end" built as JSON text.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "flow/flow.hpp"
#include "platform/audio/audio.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/ui.hpp"
#include "tests/support/game_run.hpp"

namespace flow_test {

using json = nlohmann::json;

// A game run that keeps the web addresses the flow opens.
class FlowRun : public pk::test::GameRun {
public:
    FlowRun() {
        engine().app().set_url_opener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        engine().scenes().add_scene_text("main_menu", R"({"objects": [{"name": "menu_root"}]})");
    }

    pk::AudioSystem& audio() { return *engine().scene()->module<pk::AudioSystem>(); }

    // The object at an absolute path, shown or not; fails the test when there is none.
    bool shown(const std::string& path) { return at(path).shown(); }
    const std::string& text(const std::string& path) { return at(path).get<pk::Text>()->text; }

    // Runs frames of `dt` until game time reaches `t`.
    void run_to(double t, double dt = 1.0 / 60.0) {
        while (clock().time() < t - 1e-9)
            frame(dt);
    }
    // Runs frames of `dt` for `seconds` of game time.
    void run_for(double seconds, double dt = 1.0 / 60.0) { run_to(clock().time() + seconds, dt); }

    // How many captured log lines (without time stamps) equal `line`, from line `from` on.
    size_t count_lines(const std::string& line, size_t from = 0) const {
        auto texts = log_texts();
        return static_cast<size_t>(
            std::count(texts.begin() + static_cast<long>(std::min(from, texts.size())), texts.end(), line));
    }
    // Plays (or stops) of the source on object `name` recorded so far.
    std::vector<double> audio_times(const std::string& name, bool play) {
        std::vector<double> out;
        for (auto& e : audio_record().events())
            if (e.object == name && e.play == play)
                out.push_back(e.time);
        return out;
    }

    std::vector<std::string> opened;  // web addresses the game asked to open
};

inline json object(const std::string& name, bool shown = true, json components = json::array(),
                   json children = json::array()) {
    json o = {{"name", name}, {"shown", shown}, {"components", std::move(components)}};
    if (!children.empty())
        o["children"] = std::move(children);
    return o;
}

inline json text_object(const std::string& name, bool shown = true) {
    return object(name, shown, json::array({{{"type", "Text"}, {"text", ""}}}));
}

inline json sound_object(const std::string& name, const std::string& clip, bool loop) {
    return object(name, true, json::array({{{"type", "AudioSource"}, {"clip", clip}, {"loop", loop}}}));
}

// Every per-level object of the controller, by its field name.
inline const std::vector<std::string> k_cut_scenes = {
    "l1_cut_scene",   "l2_cut_scene",   "l3_cut_scene",   "M2l1_cut_scene", "M2l2_cut_scene",
    "M2l3_cut_scene", "M3l1_cut_scene", "M3l2_cut_scene", "M3l3_cut_scene", "M3l4_cut_scene"};
inline const std::vector<std::string> k_teachers = {
    "l2_teacher_walk",   "l3_teacher_walk",   "M2l1_teacher_walk", "M2l2_teacher_walk", "M2l3_teacher_walk",
    "M3l1_teacher_walk", "M3l2_teacher_walk", "M3l3_teacher_walk", "M3l4_teacher_walk"};
// Objects some levels show or hide, with how the scene holds them before the level starts. l1Arrow begins
// shown and l1Star hidden, so either direction of their rule shows up.
inline const std::vector<std::pair<std::string, bool>> k_extras = {
    {"l1Arrow", true},         {"l1Star", false},        {"M2_DoorLock", true},  {"pizza_on_shelf", true},
    {"pizza_on_table", false}, {"M2l3_particle", false}, {"cake_onTable", false}};

inline std::string marker_name(int mode, int level) {
    return "start_" + std::to_string(mode) + "_" + std::to_string(level);
}
inline std::string level_object_name(int mode, int level) {
    return (mode == 1 ? "level_" : "M" + std::to_string(mode) + "level_") + std::to_string(level);
}
// Distinct start poses, so a player put at the wrong marker shows.
inline pk::Vec3 marker_position(int mode, int level) {
    const auto m = static_cast<float>(mode), l = static_cast<float>(level);
    return {10 * m + l, 0.5f * l, -m};
}
inline pk::Vec3 marker_euler(int mode, int level) {
    return {0, static_cast<float>(25 * level + 7 * mode), 0};
}

// The gameplay scene: controller, play screen, markers, per-level objects, panels and sounds.
inline std::string game_play_scene(bool with_instruction_text = true) {
    json objects = json::array();
    json ctl = {{"type", "level_handeling"}};
    const int levels_of[3] = {3, 3, 4};
    json markers = json::array();
    for (int mode = 1; mode <= 3; ++mode) {
        json list_levels = json::array(), list_markers = json::array();
        for (int level = 1; level <= levels_of[mode - 1]; ++level) {
            const auto p = marker_position(mode, level);
            const auto e = marker_euler(mode, level);
            json m = object(marker_name(mode, level));
            m["transform"] = {{"position", {p.x, p.y, p.z}}, {"rotation", {e.x, e.y, e.z}}};
            markers.push_back(m);
            // Mode 3's level objects wait hidden in the scene; the controller hides modes 1 and 2 itself.
            objects.push_back(object(level_object_name(mode, level), mode != 3));
            list_levels.push_back("/" + level_object_name(mode, level));
            list_markers.push_back("/markers/" + marker_name(mode, level));
        }
        const std::string prefix = mode == 1 ? "" : "M" + std::to_string(mode);
        ctl[prefix + "level"] = list_levels;
        ctl[prefix + "postion"] = list_markers;
    }
    objects.push_back(object("markers", true, json::array(), markers));
    for (auto& n : k_cut_scenes) {
        // l1_cut_scene begins shown: the controller hides it at start.
        objects.push_back(object(n, n == "l1_cut_scene"));
        ctl[n] = "/" + n;
    }
    for (auto& n : k_teachers) {
        objects.push_back(object(n, false));
        ctl[n] = "/" + n;
    }
    for (auto& [n, on] : k_extras) {
        objects.push_back(object(n, on));
        ctl[n] = "/" + n;
    }
    json player = object("player", false);
    player["tag"] = "Player";
    objects.push_back(player);
    objects.push_back(
        object("controls_canvas", true, json::array(), json::array({text_object("inst_text")})));
    objects.push_back(object("skip_canvas", true));
    objects.push_back(object("map", false));
    json panel_children = json::array({object("ok_btn", true)});
    if (with_instruction_text)
        panel_children.push_back(text_object("instruction_text"));
    objects.push_back(object("instruction_panel", true, json::array(), panel_children));
    objects.push_back(object("pause_panel", true));
    objects.push_back(sound_object("keyboard", "typing", true));
    objects.push_back(sound_object("cutscene_music", "cutscene_music", true));
    objects.push_back(sound_object("click", "click", false));

    ctl["player"] = "/player";
    ctl["canvas_"] = "/controls_canvas";
    ctl["skipCanvas_"] = "/skip_canvas";
    ctl["map"] = "/map";
    ctl["t_inst"] = "/controls_canvas/inst_text";
    ctl["ok_btn"] = "/instruction_panel/ok_btn";
    ctl["keyBoardtype"] = "/keyboard";
    ctl["cutsceneMusic"] = "/cutscene_music";
    json ui = {{"type", "playUI"},
               {"pause_panel", "/pause_panel"},
               {"instructional_panel", "/instruction_panel"},
               {"click", "/click"},
               {"keyBoardtype", "/keyboard"}};
    objects.push_back(object("controller", true, json::array({ctl})));
    objects.push_back(object("play_ui", true, json::array({ui})));
    return json{{"objects", objects}}.dump();
}

// The level-end scene: both panels, the loading screen, the double-coins button and the four numbers.
inline std::string level_end_scene() {
    json c = {{"type", "level_end"},
              {"level_complete", "/level_complete"},
              {"level_fail", "/level_fail"},
              {"loading", "/loading"},
              {"double_cash", "/level_complete/double_cash"},
              {"t_coin", "/level_complete/t_coin"},
              {"t_star", "/level_complete/t_star"},
              {"t_totalCoins", "/t_totalCoins"},
              {"t_totalStars", "/t_totalStars"}};
    json objects = json::array(
        {object("level_complete", false, json::array(),
                json::array({object("double_cash"), text_object("t_coin"), text_object("t_star")})),
         object("level_fail", false), object("loading", false), text_object("t_totalCoins"),
         text_object("t_totalStars"), object("end", true, json::array({c}))});
    return json{{"objects", objects}}.dump();
}

}  // namespace flow_test
