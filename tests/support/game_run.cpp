/*
 * Builds an engine for tests and steps it by hand. The constructor wires in components, services
 * and a recording audio backend and then begins the run; after that a test loads a scene, plays
 * frames and reads back objects or log lines. Objects are looked up through the current scene at
 * each call, and a missing scene or object throws, so the test stops there instead of following a
 * null pointer.
 */
#include "tests/support/game_run.hpp"

#include <gtest/gtest.h>

#include "main/bootstrap.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/core/settings.hpp"
#include "platform/store/progress_store.hpp"

namespace pk::test {

std::filesystem::path game_data_dir() {
    return std::filesystem::path(PK_SOURCE_DIR) / "data";
}
std::filesystem::path test_data_dir() {
    return std::filesystem::path(PK_SOURCE_DIR) / "tests" / "data";
}

GameRun::GameRun(const std::filesystem::path& data_dir, uint64_t seed)
    : engine_(std::make_unique<Engine>(data_dir, make_memory_store())) {
    engine_->log().set_stderr(false);
    engine_->log().set_capture(true);
    engine_->app().set_url_opener([](const std::string&) { return true; });
    register_all_components(engine_->registry());
    // Static because the boot config takes only a pointer: the settings are read once per process,
    // and from the game's data folder even when the run was given another data_dir.
    static const Settings settings = Settings::load(game_data_dir() / "settings.json");
    BootConfig boot;
    boot.headless = true;
    boot.seed = seed;
    boot.settings = &settings;
    install_services(*engine_, boot);
    auto* audio = static_cast<AudioSystem*>(engine_->context().module_by_type.at(typeid(AudioSystem)));
    // The audio system is handed the recorder itself; audio_record_ only points at it.
    audio_record_ = &audio->use_backend(std::make_unique<RecordingAudio>());
    engine_->begin_run(seed);
}

GameRun::~GameRun() {
    engine_->shutdown();
}

Scene& GameRun::scene() {
    Scene* s = engine_->scene();
    if (!s)
        throw std::runtime_error("GameRun: no scene loaded");
    return *s;
}

void GameRun::load(const std::string& name) {
    engine_->load_scene(name);
}

void GameRun::load_text(const std::string& name, const std::string& json) {
    engine_->scenes().add_scene_text(name, json);
    engine_->load_scene(name);
}

void GameRun::frame(double dt) {
    engine_->frame(dt);
}

// Rounds to the nearest whole frame: 0.02 s at 1/60 is 1.2 frames and plays one, while less than
// half a frame plays none.
void GameRun::advance(double seconds, double dt) {
    // Count frames rather than summing floats, so advance(1.0) is exactly 60 frames of 1/60.
    long frames = std::lround(seconds / dt);
    for (long i = 0; i < frames; ++i)
        engine_->frame(dt);
}

const std::vector<std::string>& GameRun::log_lines() const {
    return engine_->log().captured();
}

std::vector<std::string> GameRun::log_texts() const {
    std::vector<std::string> out;
    for (auto& l : log_lines()) {
        auto sp = l.find(' ');
        // Drops everything up to the first space, so "a b c" gives "b c"; a line without a space
        // is kept whole.
        out.push_back(sp == std::string::npos ? l : l.substr(sp + 1));
    }
    return out;
}

SceneObject& GameRun::object(const std::string& name) {
    SceneObject* o = scene().find(name);
    if (!o)
        throw std::runtime_error("GameRun: no shown object named " + name);
    return *o;
}

SceneObject& GameRun::at(const std::string& path) {
    SceneObject* o = scene().find_path(path);
    if (!o)
        throw std::runtime_error("no object at " + path);
    return *o;
}

}  // namespace pk::test
