#pragma once
// A fresh headless run for tests: class-wide values reset, an in-memory store, null backends, the log
// captured. Loads real scene files (data/) or test scenes (tests/data/), and advances game time.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/recording_audio.hpp"
#include "platform/core/engine.hpp"

namespace pk::test {

// The repository's data folder and the tests' own data folder.
std::filesystem::path game_data_dir();
std::filesystem::path test_data_dir();

class GameRun {
public:
    // A run reading scenes from `data_dir`, with every component registered and headless services.
    explicit GameRun(const std::filesystem::path& data_dir = test_data_dir(), uint64_t seed = 1);
    ~GameRun();

    Engine& engine() { return *engine_; }
    Scene& scene();
    ProgressStore& store() { return engine_->store(); }
    Log& log() { return engine_->log(); }
    GameClock& clock() { return engine_->clock(); }

    // Loads a scene at once (as the first scene of the run).
    void load(const std::string& scene);
    // Serves a scene from JSON text, then loads it.
    void load_text(const std::string& name, const std::string& json);
    // Runs one frame of `dt` real seconds.
    void frame(double dt = 1.0 / 60.0);
    // Runs frames of `dt` until `seconds` of real frame time have passed.
    void advance(double seconds, double dt = 1.0 / 60.0);
    // The captured log lines.
    const std::vector<std::string>& log_lines() const;
    // The captured lines without their time stamps.
    std::vector<std::string> log_texts() const;
    // The first shown object of this name; fails the test when there is none.
    SceneObject& object(const std::string& name);
    // The object at `path` in the loaded scene, shown or not; throws naming the path when there is none.
    SceneObject& at(const std::string& path);
    // Every play and stop of the run's audio sources: the run's audio output records them.
    RecordingAudio& audio_record() { return *audio_record_; }

private:
    std::unique_ptr<Engine> engine_;
    RecordingAudio* audio_record_ = nullptr;
};

}  // namespace pk::test
