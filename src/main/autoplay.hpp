#pragma once
// Plays levels by the autopilot, as `--autoplay` asks: each level's walkthrough comes from
// data/walkthroughs/mMlL.json, the autopilot steers through the normal input and UI paths, and the result is
// read when "level_end" loads.
//
// One level (`--mode M --level L`) starts straight in "game_play". A campaign starts at "main_menu" and
// reaches every level as a player does: the play button, the mode button, the level button, and after each
// level the level end's next button (or its home button when the next level is in another mode).

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pk {

class Autopilot;
class Engine;
class Scene;

struct LevelResult {
    bool complete = false;
    int mode = 0, level = 0;
    int coins = 0, stars = 0;
    double seconds = 0;  // game time the attempt took
    std::string reason;  // why it failed
};

// The line printed for a result: "result: complete mode=1 level=1 coins=100 stars=2".
std::string format_result(const LevelResult& r);

// The walkthrough of mode `mode` level `level` below `game_data`: mMlL.json, or mMlL_reckless.json when
// `reckless` asks for it and it exists.
std::filesystem::path walkthrough_file(const std::filesystem::path& game_data, int mode, int level,
                                       bool reckless);

class AutoplayDriver {
public:
    // Drives `engine`, reading walkthroughs below `game_data`; each step's line goes to stdout.
    AutoplayDriver(Engine& engine, std::filesystem::path game_data, bool reckless);
    // Starts a level between frames: stores the mode and level, loads "game_play" at once and gives the
    // autopilot its walkthrough.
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

// A level of the campaign.
struct CampaignLevel {
    int mode = 0, level = 0;
    friend bool operator==(const CampaignLevel&, const CampaignLevel&) = default;
};

// Every level of the game in campaign order: the three modes' levels one after another.
std::vector<CampaignLevel> campaign_levels();

class CampaignDriver {
public:
    // Drives `engine` through `levels` in order, `rounds` times over, reading walkthroughs below `game_data`.
    CampaignDriver(Engine& engine, std::filesystem::path game_data, bool reckless,
                   std::vector<CampaignLevel> levels, int rounds);
    ~CampaignDriver();

    // Loads "main_menu" (at once when no scene is loaded yet) and heads for the first level.
    void begin();
    // After a frame: the result of a level once its attempt has ended, or once the way to it failed. The
    // campaign stops at the first level that fails: the levels after it may still be locked.
    std::optional<LevelResult> poll();
    // True once every round is played or a level failed.
    bool done() const { return phase_ == Phase::done; }
    // Levels attempted and completed so far.
    int attempted() const { return attempted_; }
    int completed() const { return completed_; }
    // Rounds finished so far.
    int rounds_done() const { return rounds_done_; }

    // Longest attempt of a level in game seconds before it counts as failed.
    void set_time_limit(double s) { limit_ = s; }
    // Longest way from a level end or the main menu's arrival into the next level, in game seconds.
    void set_menu_limit(double s) { menu_limit_ = s; }
    // Receives every autopilot line ("autopilot: tap /menu_canvas/... done"); stdout by default.
    void set_reporter(std::function<void(const std::string&)> r) { report_ = std::move(r); }

private:
    enum class Phase { idle, heading, level, done };

    const CampaignLevel& target() const { return levels_[index_]; }
    // A fresh autopilot as the run's input, with no steps yet.
    Autopilot& new_pilot();
    // The main menu's taps to the target level.
    void menu_steps(Autopilot& pilot) const;
    // The level end's tap towards the target level.
    void level_end_steps(Autopilot& pilot, const CampaignLevel& finished) const;
    // The target level's walkthrough, from its first step.
    void walkthrough_steps(Autopilot& pilot) const;
    // Why the way to the target level stopped short, for a heading that ran out of time.
    std::string heading_stall(Scene& scene) const;
    LevelResult failure(std::string reason) const;
    // Moves on to the next level (and round); false when the campaign is over.
    bool advance();

    Engine& engine_;
    std::filesystem::path game_data_;
    bool reckless_;
    std::vector<CampaignLevel> levels_;
    int rounds_;
    std::function<void(const std::string&)> report_;
    Autopilot* pilot_ = nullptr;
    Phase phase_ = Phase::idle;
    size_t index_ = 0;
    int rounds_done_ = 0;
    int attempted_ = 0, completed_ = 0;
    // The scene seen after the last frame: a new scene is told by its object or its name changing.
    const Scene* last_scene_ = nullptr;
    std::string last_name_;
    double heading_since_ = 0;
    double started_ = 0;
    double end_seen_ = -1;
    double limit_ = 900;
    double menu_limit_ = 60;
};

}  // namespace pk
