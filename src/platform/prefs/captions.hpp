#pragma once
// Captions for the game's sounds: a table (data/captions.json) maps a clip name to what a player who
// cannot hear it should read ("[door creaks]"); whoever adds a clip adds its caption there. When a clip
// with a caption starts and captions are on, its line shows for a few seconds of real time, marked with
// the side it comes from when the sound has a place in the world. A CaptionStrip shows the lines.
//
// An entry is the caption's text, or an object that says more:
//     "footstep": {"text": "[footsteps]", "placed_only": true, "every": 6}
// `placed_only`: only a sound with a place in the world gets the line (her steps, not the player's own);
// `every`: at most one line in so many seconds, however often the clip sounds.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/frame_hooks.hpp"
#include "platform/math/math.hpp"
#include "platform/scene/component.hpp"

namespace pk {

class ComponentRegistry;

// One clip's caption.
struct CaptionEntry {
    std::string text;
    bool placed_only = false;  // only for sounds heard from a place in the world
    double every = 0;          // seconds that must pass between two of its lines (0: no limit)
};

class Captions : public EngineModule {
public:
    static constexpr double k_seconds = 3.0;  // how long a line stays, real seconds
    static constexpr size_t k_max_lines = 3;  // the newest lines shown at once
    // A sound within this angle of straight ahead gets no side marker.
    static constexpr float k_ahead_degrees = 20.0f;

    // Reads the table: one JSON object of clip name to caption (a text, or an object as above). Throws
    // EngineError naming the file and the entry when the file cannot be read, is not such an object, names
    // a clip the game lacks, or has an entry of the wrong shape.
    static std::map<std::string, CaptionEntry> read_table(const std::filesystem::path& file);

    void set_table(std::map<std::string, CaptionEntry> table) { table_ = std::move(table); }
    const std::map<std::string, CaptionEntry>& table() const { return table_; }
    // Captions on or off (the player's setting); off drops the lines on screen.
    void set_enabled(bool on);
    bool enabled() const { return enabled_; }

    // A clip started sounding. `from` is where it sounds in the world, for sounds that have a place.
    void heard(Scene& scene, std::string_view clip, std::optional<Vec3> from = std::nullopt);
    // The caption as shown for a sound at `from` heard by a listener at `at` looking along `forward`
    // (y up): "[door creaks] >" to the right, "< [door creaks]" to the left, as it is when ahead.
    static std::string with_side(const std::string& caption, Vec3 at, Vec3 forward, Vec3 from);

    // The lines on screen, oldest first.
    std::vector<std::string> lines() const;

    // Lines run out by real time, so they stay readable while the game is paused.
    void late_update(Scene& scene, double dt) override;
    void scene_unloading(Scene& scene) override;

private:
    struct Line {
        std::string text;
        double until;
    };
    std::map<std::string, CaptionEntry> table_;
    std::map<std::string, double> last_shown_;  // per clip with an `every`, when its last line came
    std::vector<Line> lines_;
    double now_ = 0;
    bool enabled_ = false;
};

// Writes the current caption lines into the Text on its object (an empty text while there are none).
class CaptionStrip : public Component {
public:
    void update() override;
    static void register_type(ComponentRegistry& r);
};

}  // namespace pk
