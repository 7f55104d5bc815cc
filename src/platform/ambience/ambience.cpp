/*
 * Reads the ambience table and keeps the right bed sounding for the place the listener is in.
 * scene_loaded() builds the room boxes and, index for index, pointers to their beds inside table_,
 * so the table must not change while a scene is up. Each late_update() finds the listener's box,
 * moves the levels of the sounding voices, stops those that have faded out and starts the wanted
 * bed if it is missing. Any mistake in the table is thrown as an EngineError while reading, before
 * the module is added.
 */
#include "platform/ambience/ambience.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/audio/audio_clip.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/base/error.hpp"
#include "platform/base/input_file.hpp"
#include "platform/core/engine.hpp"
#include "platform/render/components.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/time/game_clock.hpp"

namespace pk {

namespace {

[[noreturn]] void unknown_key(const std::string& where, const std::string& key, const char* known) {
    std::string msg = where;
    msg += ": unknown key \"";
    msg += key;
    msg += "\" (";
    msg += known;
    msg += ")";
    throw EngineError(msg);
}

// The bed's clip is looked up in the clip bank as it is read, so the bank must hold the game's
// clips before the table is loaded. A bed without a volume keeps the default of 0.25.
AmbienceBed read_bed(const std::string& file, const std::string& key, const nlohmann::json& j) {
    const std::string where = file + ": " + key;
    if (!j.is_object())
        throw EngineError(where + " must be an object with \"clip\" and \"volume\"");
    AmbienceBed bed;
    for (const auto& [k, v] : j.items()) {
        if (k == "clip") {
            if (!v.is_string())
                throw EngineError(where + ".clip must be a clip name");
            bed.clip = v.get<std::string>();
        } else if (k == "volume") {
            // The type test comes first because get<double>() throws the JSON library's own error
            // on a non-number, which would not name the file and key.
            if (!v.is_number() || v.get<double>() < 0 || v.get<double>() > 1)
                throw EngineError(where + ".volume must be a number in 0..1, not " + v.dump());
            bed.volume = v.get<float>();
        } else {
            unknown_key(where, k, "clip, volume");
        }
    }
    const AudioClip* clip = ClipBank::shared().find(bed.clip);
    if (!clip)
        throw EngineError(where + ".clip \"" + bed.clip + "\" is not a sound clip of the game");
    if (!clip->loopable)
        throw EngineError(where + ".clip \"" + bed.clip + "\" does not loop");
    return bed;
}

}  // namespace

AmbienceTable AmbienceTable::read(const std::filesystem::path& path) {
    const std::string file = path.string();
    std::string text;
    if (const auto why = read_input_file(path, text))
        throw EngineError("cannot read ambience " + file + ": it " + *why);
    // Nesting is checked on the raw text, before the parser builds anything from it.
    if (const auto deep = json_depth_problem(text))
        throw EngineError(file + ": " + *deep);
    // The last argument turns parse exceptions off; malformed text comes back as a discarded value
    // and is reported below.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object())
        throw EngineError(file + ": expected one JSON object (scenes, fade, outside, room, rooms)");
    AmbienceTable t;
    bool outside = false, room = false;
    for (const auto& [k, v] : doc.items()) {
        if (k == "scenes") {
            if (!v.is_array())
                throw EngineError(file + ": scenes must be a list of scene names");
            for (const auto& s : v) {
                if (!s.is_string())
                    throw EngineError(file + ": scenes must be a list of scene names, not " + s.dump());
                t.scenes.insert(s.get<std::string>());
            }
        } else if (k == "fade") {
            // late_update() divides by the fade, so zero has to be refused here.
            if (!v.is_number() || v.get<double>() <= 0)
                throw EngineError(file + ": fade must be a number of seconds above 0, not " + v.dump());
            t.fade = v.get<double>();
        } else if (k == "outside") {
            t.outside = read_bed(file, k, v);
            outside = true;
        } else if (k == "room") {
            t.room = read_bed(file, k, v);
            room = true;
        } else if (k == "rooms") {
            if (!v.is_object())
                throw EngineError(file + ": rooms must be an object of room name to bed");
            // The prefix makes a fault in a room's bed read like "rooms.kitchen.volume must be a
            // number".
            for (const auto& [name, bed] : v.items())
                t.rooms[name] = read_bed(file, "rooms." + name, bed);
        } else {
            unknown_key(file, k, "scenes, fade, outside, room, rooms");
        }
    }
    // These two beds are the fallbacks of bed_at() and bed_of_room(), so the table cannot do
    // without them. The other keys may be left out; without scenes the ambience stays off.
    if (!outside || !room)
        throw EngineError(file + ": needs both an \"outside\" and a \"room\" bed");
    return t;
}

// For a hall under ground_floor this tries "ground_floor/hall", then "hall", then the general room
// bed. The result refers into the table and lives as long as it does.
const AmbienceBed& AmbienceTable::bed_of_room(const std::string& parent, const std::string& name) const {
    if (auto it = rooms.find(parent + "/" + name); it != rooms.end())
        return it->second;
    if (auto it = rooms.find(name); it != rooms.end())
        return it->second;
    return room;
}

size_t Ambience::box_at(const std::vector<RoomBox>& rooms, Vec3 at) {
    for (size_t i = 0; i < rooms.size(); ++i) {
        const RoomBox& r = rooms[i];
        // The faces belong to the box, so a point on a wall shared by two rooms goes to the one
        // listed first.
        if (at.x >= r.lo.x && at.x <= r.hi.x && at.y >= r.lo.y && at.y <= r.hi.y && at.z >= r.lo.z &&
            at.z <= r.hi.z)
            return i;
    }
    return rooms.size();
}

const AmbienceBed& Ambience::bed_at(const AmbienceTable& table, const std::vector<RoomBox>& rooms, Vec3 at) {
    const size_t i = box_at(rooms, at);
    return i < rooms.size() ? table.bed_of_room(rooms[i].parent, rooms[i].name) : table.outside;
}

void Ambience::scene_loaded(Scene& scene) {
    // Clearing comes before the scene check, so that a scene without ambience keeps no voices or
    // boxes from the one before.
    playing_.clear();
    rooms_.clear();
    room_beds_.clear();
    on_ = table_.scenes.contains(scene.name());
    if (!on_)
        return;
    for (const Room* room : scene.all_of<Room>()) {
        const SceneObject& o = room->object();
        // The object's position is the centre of the box: a size of 4 at x = 10 spans 8 to 12. The
        // box stays aligned to the axes.
        const Vec3 half = room->size * 0.5f;
        rooms_.push_back({o.parent() ? o.parent()->name() : std::string(), o.name(), o.position() - half,
                          o.position() + half});
        // Rooms keep their names for the scene's life: each one's bed is looked up once, not every frame.
        room_beds_.push_back(&table_.bed_of_room(rooms_.back().parent, rooms_.back().name));
    }
}

void Ambience::scene_unloading(Scene&) {
    playing_.clear();
    rooms_.clear();
    room_beds_.clear();
    on_ = false;
}

void Ambience::late_update(Scene& scene, double) {
    // Without a listener there is no place to choose a bed for, so the levels stay where they are.
    if (!on_ || !audio_.listener())
        return;
    const size_t box = box_at(rooms_, audio_.listener()->position);
    const AmbienceBed& want = box < rooms_.size() ? *room_beds_[box] : table_.outside;
    // The share of a whole fade this frame covers, in unscaled time so that the fade ignores the
    // game's time scale. A frame of 0.15 s with a fade of 1.5 s gives 0.1.
    const auto step = static_cast<float>(scene.time().unscaled_delta() / table_.fade);
    bool have = false;
    for (Playing& p : playing_) {
        // Beds match by clip and volume, so two rooms with equal beds share one voice without a
        // restart. Going back to a room whose bed is still fading out picks that voice up again.
        const bool wanted = p.bed == want;
        have = have || wanted;
        const float target = wanted ? want.volume : 0.0f;
        // Every bed moves at the pace that takes the louder of the two across in one fade.
        const float pace = step * std::max(p.bed.volume, want.volume);
        // With a step of 0.1, going from a bed at 0.25 to one at 0.3 moves both by 0.03 a frame:
        // the new one arrives in ten frames and the old one is silent by the ninth. min and max
        // stop a long frame from overshooting.
        p.level = p.level < target ? std::min(target, p.level + pace) : std::max(target, p.level - pace);
        audio_.set_voice_volume(p.voice, p.level);
    }
    // The wanted bed stays even at level 0; a bed with volume 0 would otherwise be stopped and
    // started again every frame.
    std::erase_if(playing_, [&](const Playing& p) {
        if (p.level > 0 || p.bed == want)
            return false;
        audio_.stop_voice(scene, p.voice);
        return true;
    });
    // This follows the clean-up, so a frame long enough to silence and remove the old bed leaves
    // playing_ empty, and the new bed starts at full volume.
    if (!have) {
        VoiceStart start;
        start.loop = true;
        start.bus = AudioBus::effect;
        // The very first bed of a scene is there at once; later ones fade in.
        const float level = playing_.empty() ? want.volume : 0.0f;
        start.volume = level;
        playing_.push_back({want, audio_.play_clip(scene, want.clip, "ambience", start), level});
    }
}

void install_ambience(Engine& engine, const std::filesystem::path& table) {
    // A missing table returns before the audio system is asked for, so such a run needs none.
    if (!std::filesystem::exists(table))
        return;
    AudioSystem* audio = nullptr;
    for (EngineModule* m : engine.context().modules)
        if (auto* a = dynamic_cast<AudioSystem*>(m))
            audio = a;
    if (!audio)
        throw EngineError("install_ambience: the run has no audio system");
    engine.add_module(std::make_unique<Ambience>(*audio, AmbienceTable::read(table)));
}

}  // namespace pk
