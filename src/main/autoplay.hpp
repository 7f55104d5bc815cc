#pragma once
// Plays levels by the autopilot, as `--autoplay` asks: each level's walkthrough comes from
// data/walkthroughs/mMlL.json, the autopilot steers through the normal input and UI paths, and the result is
// read when "level_end" loads.

#include <filesystem>
#include <optional>
#include <string>

namespace pk {

class Autopilot;
class Engine;

struct LevelResult {
    bool complete = false;
    int mode = 0, level = 0;
    int coins = 0, stars = 0;
    double seconds = 0;    // game time the attempt took
    std::string reason;    // why it failed
};

// The line printed for a result: "result: complete mode=1 level=1 coins=100 stars=2".
std::string format_result(const LevelResult& r);

class AutoplayDriver {
public:
    // Drives `engine`, reading walkthroughs below `game_data`; `print` receives each step's line.
    AutoplayDriver(Engine& engine, std::filesystem::path game_data, bool reckless);
    // Starts a level: stores the mode and level, loads "game_play" and gives the autopilot its walkthrough.
    void start_level(int mode, int level);
    // After a frame: the result once the attempt has ended (level end loaded, autopilot failed, time limit).
    std::optional<LevelResult> poll();
    // Longest attempt in game seconds before it counts as failed.
    void set_time_limit(double s) { limit_ = s; }

private:
    Engine& engine_;
    std::filesystem::path game_data_;
    bool reckless_;
    Autopilot* pilot_ = nullptr;
    int mode_ = 0, level_ = 0;
    double started_ = 0;
    double end_seen_ = -1;  // game time the level end was first seen
    double limit_ = 900;
    bool running_ = false;
};

}  // namespace pk
