#pragma once
// Room ambience: a quiet bed that loops under the game so play is never dead silent, chosen by where the
// ears are (audio_system.hpp: the camera that renders). Outside the house it is wind and birds; inside, the
// room decides (the fridge's hum in the kitchen, a clock in the living room, the air of any other room).
// Moving between rooms, the old bed fades out while the new one fades in. The beds are effects: the
// player's effects volume governs them.
//
// The rooms are the scene's Room components (the house's rooms with their boxes); the table, a data file,
// says which bed each one has:
//
//     {"scenes": ["game_play"], "fade": 1.5,
//      "outside": {"clip": "amb_outside", "volume": 0.3},
//      "room": {"clip": "amb_room", "volume": 0.25},
//      "rooms": {"kitchen": {"clip": "amb_kitchen", "volume": 0.3},
//                "ground_floor/hall": {"clip": "amb_clock", "volume": 0.3}}}
//
// A room is looked up as "<parent>/<room>" (the house puts its rooms under their floor), then as its own
// name; a room the table does not name has the "room" bed. Scenes not listed have no ambience.

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/base/frame_hooks.hpp"
#include "platform/math/math.hpp"

namespace pk {

class AudioSystem;
class Engine;

// One bed: a loopable clip and how loud it plays.
struct AmbienceBed {
    std::string clip;
    float volume = 0.25f;
    bool operator==(const AmbienceBed&) const = default;
};

// What the data file says.
struct AmbienceTable {
    std::set<std::string> scenes;
    double fade = 1.5;  // seconds of a cross-fade
    AmbienceBed outside;
    AmbienceBed room;
    std::map<std::string, AmbienceBed> rooms;

    // Reads the table; throws EngineError naming the file, the key and the value that is wrong (an unknown
    // key, a clip that is not a loopable clip of the game, a volume outside 0..1).
    static AmbienceTable read(const std::filesystem::path& file);
    // The bed of a room named `name` under a parent named `parent`.
    const AmbienceBed& bed_of_room(const std::string& parent, const std::string& name) const;
};

class Ambience : public EngineModule {
public:
    Ambience(AudioSystem& audio, AmbienceTable table) : audio_(audio), table_(std::move(table)) {}

    // A box of the scene's rooms.
    struct RoomBox {
        std::string parent, name;
        Vec3 lo, hi;
    };
    // The bed for ears at `at` among `rooms` (the first box holding the point; none: outside).
    static const AmbienceBed& bed_at(const AmbienceTable& table, const std::vector<RoomBox>& rooms, Vec3 at);
    // The index of the first box holding `at`, or rooms.size() when none does.
    static size_t box_at(const std::vector<RoomBox>& rooms, Vec3 at);

    // Reads the new scene's rooms.
    void scene_loaded(Scene& scene) override;
    // Forgets the beds (the audio system stops every engine voice with the scene).
    void scene_unloading(Scene& scene) override;
    // Cross-fades towards the bed of where the ears are now, by real time.
    void late_update(Scene& scene, double dt) override;

    // A bed sounding now and its level (tests and the frame's own bookkeeping).
    struct Playing {
        AmbienceBed bed;
        uint64_t voice = 0;
        float level = 0;  // 0..bed.volume
    };
    const std::vector<Playing>& playing() const { return playing_; }
    const AmbienceTable& table() const { return table_; }

private:
    AudioSystem& audio_;
    AmbienceTable table_;
    bool on_ = false;
    std::vector<RoomBox> rooms_;
    std::vector<const AmbienceBed*> room_beds_;  // each room's bed, in the order of rooms_
    std::vector<Playing> playing_;
};

// Adds the Ambience module reading `table` (none when the file does not exist: a test's data folder).
void install_ambience(Engine& engine, const std::filesystem::path& table);

}  // namespace pk
