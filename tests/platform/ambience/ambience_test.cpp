// The ambience: which bed plays where, the cross-fade between rooms, the table's errors, and that the
// game's table names rooms the house has.

#include "platform/ambience/ambience.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "platform/audio/audio_system.hpp"
#include "platform/audio/recording_audio.hpp"
#include "platform/base/error.hpp"
#include "platform/render/components.hpp"
#include "platform/scene/scene.hpp"
#include "tests/scenes/game_data_run.hpp"
#include "tests/support/game_run.hpp"

namespace pk::test {
namespace {

// The stream is a temporary, so the file is flushed and closed before the path is returned and can
// be read at once. An existing file of that name is overwritten.
std::filesystem::path write_file(const std::string& name, const std::string& text) {
    auto p = std::filesystem::path(testing::TempDir()) / name;
    std::ofstream(p) << text;
    return p;
}

// A point to listen from and the clip expected there; `where` only labels a failure.
struct BedCase {
    const char* where;
    Vec3 at;
    const char* clip;
};

TEST(AmbienceBeds, the_games_table_gives_each_place_its_bed) {
    // Reads the game's own table, so a change of beds in that file has to be matched by the cases
    // here.
    const AmbienceTable table = AmbienceTable::read(game_data_dir() / "ambience.json");
    // Two floors of a small house: a kitchen and a living room either side of a hall, a hall and a
    // bathroom above.
    const std::vector<Ambience::RoomBox> rooms = {
        {"ground_floor", "kitchen", {-8, 0, 0}, {-2, 3, 6}},
        {"ground_floor", "hall", {-2, 0, 0}, {2, 3, 6}},
        {"ground_floor", "living_room", {2, 0, 0}, {8, 3, 6}},
        {"first_floor", "hall", {-2, 3, 0}, {2, 6, 6}},
        {"first_floor", "bathroom", {2, 3, 0}, {8, 6, 6}},
        {"first_floor", "guest_room", {-8, 3, 0}, {-2, 6, 6}},
    };
    // Height picks the floor: the two hall points differ only in y, 1.6 inside 0..3 and 4.6 inside
    // 3..6, and get different beds for rooms of the same name. A point in no box gets the outside
    // bed, as at z = -10 or, on the roof, at y = 7 above the top of 6. A point inside a box that
    // the table does not name gets the general room bed.
    for (const BedCase& c : {BedCase{"kitchen", {-5, 1.6f, 3}, "amb_kitchen"},
                             BedCase{"ground floor hall (a clock)", {0, 1.6f, 3}, "amb_clock"},
                             BedCase{"living room", {5, 1.6f, 3}, "amb_clock"},
                             BedCase{"first floor hall (no clock there)", {0, 4.6f, 3}, "amb_room"},
                             BedCase{"bathroom", {5, 4.6f, 3}, "amb_bathroom"},
                             BedCase{"a room the table does not name", {-5, 4.6f, 3}, "amb_room"},
                             BedCase{"the garden", {0, 1.6f, -10}, "amb_outside"},
                             BedCase{"on the roof", {0, 7, 3}, "amb_outside"}})
        EXPECT_EQ(Ambience::bed_at(table, rooms, c.at).clip, c.clip) << c.where;
}

TEST(AmbienceBeds, every_room_the_games_table_names_is_a_room_of_the_house) {
    const AmbienceTable table = AmbienceTable::read(game_data_dir() / "ambience.json");
    GameDataRun run;
    // The rooms are taken from a started level, so the names checked are those the game really
    // builds.
    run.start_level(1, 1);
    std::set<std::string> names;
    // Collects each room both as "hall" and as "ground_floor/hall", since a table key may use
    // either form. This relies on every room object having a parent to supply the floor's name.
    for (const Room* r : run.scene().all_of<Room>()) {
        names.insert(r->object().name());
        names.insert(r->object().parent()->name() + "/" + r->object().name());
    }
    // Without this, a level that yields no rooms would show up as a complaint about each table
    // entry in turn.
    ASSERT_FALSE(names.empty());
    for (const auto& [room, bed] : table.rooms)
        EXPECT_TRUE(names.contains(room))
            << "data/ambience.json names \"" << room << "\", no room of the house";
}

TEST(AmbienceBeds, a_broken_table_is_refused_naming_the_file_and_the_key) {
    // The two beds a table cannot do without. Most cases add one faulty entry to them, so the
    // refusal can only be about that entry.
    const std::string good_beds = R"("outside": {"clip": "amb_outside"}, "room": {"clip": "amb_room"})";
    struct Case {
        std::string json;
        const char* message;
    };
    // The clip cases separate two faults: "amb_fridge" is unknown, while "door" is a real clip
    // that cannot be a bed because it does not loop.
    for (const Case& c :
         {Case{"[]", "expected one JSON object"},
          Case{"{" + good_beds + R"(, "fade": 0})", "fade must be a number of seconds above 0"},
          Case{"{" + good_beds + R"(, "loudness": 1})", "unknown key \"loudness\""},
          Case{R"({"outside": {"clip": "amb_outside"}})", "needs both an \"outside\" and a \"room\" bed"},
          Case{"{" + good_beds + R"(, "rooms": {"kitchen": {"clip": "amb_fridge"}}})",
               "rooms.kitchen.clip \"amb_fridge\" is not a sound clip of the game"},
          Case{"{" + good_beds + R"(, "rooms": {"kitchen": {"clip": "door"}}})",
               "rooms.kitchen.clip \"door\" does not loop"},
          Case{"{" + good_beds + R"(, "rooms": {"kitchen": {"clip": "amb_kitchen", "volume": 2}}})",
               "rooms.kitchen.volume must be a number in 0..1, not 2"},
          Case{"{" + good_beds + R"(, "scenes": "game_play"})", "scenes must be a list of scene names"}}) {
        // Every case reuses one file name, which works because each write replaces the text of the
        // case before.
        const auto file = write_file("ambience_bad.json", c.json);
        try {
            AmbienceTable::read(file);
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const EngineError& e) {
            // The path has to be followed by a colon and a space, so that the message reads as a
            // complaint about that file.
            EXPECT_NE(std::string(e.what()).find(file.string() + ": "), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(AmbienceTable::read("/no/such/ambience.json"), EngineError);
}

// A kitchen and a plain room side by side, and the camera that is the ears.
const char* k_rooms_scene = R"({"objects": [
    {"name": "eyes", "transform": {"position": [-3, 1.6, 2]}, "components": [{"type": "Camera"}]},
    {"name": "ground_floor", "children": [
        {"name": "kitchen", "transform": {"position": [-3, 1.5, 2]}, "components": [{"type": "Room", "size": [6, 3, 4]}]},
        {"name": "tv_room", "transform": {"position": [3, 1.5, 2]}, "components": [{"type": "Room", "size": [6, 3, 4]}]}]}]})";

class AmbienceRun : public ::testing::Test {
protected:
    AmbienceRun() {
        // Built in code, so these tests do not depend on the game's table. The three volumes
        // differ, which lets a level alone show that the right bed's volume was applied, and the
        // one-second fade sets the waiting times used below.
        AmbienceTable table;
        table.scenes = {"house"};
        table.fade = 1.0;
        table.outside = {"amb_outside", 0.3f};
        table.room = {"amb_room", 0.2f};
        table.rooms["kitchen"] = {"amb_kitchen", 0.4f};
        // at() throws if the engine has no audio module under this type. The cast is valid only
        // because the entry is looked up by the same type it is cast to.
        audio = static_cast<AudioSystem*>(run.engine().context().module_by_type.at(typeid(AudioSystem)));
        // The engine takes ownership, so the kept pointer is good only while `run` lives.
        ambience = &run.engine().add_module(std::make_unique<Ambience>(*audio, table));
        run.audio_record().capture_mix(true);
    }
    // Returns -1 for a bed that is not in the list, because 0 could be the true level of one that
    // is just fading in.
    float level_of(const std::string& clip) const {
        for (const auto& p : ambience->playing())
            if (p.bed.clip == clip)
                return p.level;
        return -1;  // not playing
    }
    GameRun run;
    AudioSystem* audio = nullptr;
    Ambience* ambience = nullptr;
};

TEST_F(AmbienceRun, the_bed_follows_the_ears_from_room_to_room_with_a_cross_fade_and_never_a_gap) {
    // The name matters as much as the content: the table lists only "house", so the same text
    // under another name would stay silent.
    run.load_text("house", k_rooms_scene);
    run.frame();
    run.frame();
    // The first frame's sound was mixed before the bed began; from here on it must never stop.
    run.audio_record().reset_measures();
    // The first bed of the scene is there at once.
    EXPECT_FLOAT_EQ(level_of("amb_kitchen"), 0.4f);
    // At full volume after two frames, so a scene's first bed skips the one-second fade; only
    // later changes are faded.
    EXPECT_EQ(ambience->playing().size(), 1u);

    run.object("eyes").set_position({3, 1.6f, 2});  // into the plain room
    // Half of the one-second fade. Both beds must be partly up, but the bounds are loose enough
    // not to fix the shape of the curve.
    run.advance(0.5);
    const float kitchen = level_of("amb_kitchen"), room = level_of("amb_room");
    EXPECT_GT(kitchen, 0.05f);
    EXPECT_LT(kitchen, 0.4f);
    EXPECT_GT(room, 0.0f);
    EXPECT_LT(room, 0.2f);
    // Brings the total to 1.2 seconds, past the end of the fade, so the new bed is at its full
    // volume and the old one is gone from the list instead of lingering at zero.
    run.advance(0.7);
    EXPECT_FLOAT_EQ(level_of("amb_room"), 0.2f);
    EXPECT_EQ(level_of("amb_kitchen"), -1) << "the faded bed still plays";
    // Looks for a stop event from the ambience object as proof that the sound itself ended, beyond
    // its leaving the playing() list.
    bool kitchen_stopped = false;
    for (const AudioEvent& e : run.audio_record().events())
        kitchen_stopped = kitchen_stopped || (!e.play && e.object == "ambience");
    EXPECT_TRUE(kitchen_stopped);

    // Both rooms sit at z = 2 and are 4 deep, so z = -6 is clear of them.
    run.object("eyes").set_position({0, 1.6f, -6});  // out into the garden
    run.advance(1.2);
    EXPECT_FLOAT_EQ(level_of("amb_outside"), 0.3f);
    EXPECT_EQ(ambience->playing().size(), 1u);
    // Through every move the mix was never digitally silent, and the beds are on the effects bus.
    EXPECT_EQ(run.audio_record().longest_silence(), 0.0);
    EXPECT_GT(run.audio_record().peak(), 0.01f);
    audio->set_bus_volume(AudioBus::effect, 0);
    // Lets sound mixed at the old volume run out before measuring. The reset that follows is
    // needed too, since the peak still holds the loud moments of the moves.
    run.advance(0.2);
    run.audio_record().reset_measures();
    run.advance(0.5);
    // Exactly zero with only the effects bus muted, so no part of a bed reaches the mix by another
    // bus.
    EXPECT_EQ(run.audio_record().peak(), 0.0f);
}

TEST_F(AmbienceRun, a_scene_the_table_does_not_list_has_none) {
    // The same objects as in the listed scene, so the scene name alone keeps the ambience quiet.
    run.load_text("menu", k_rooms_scene);
    run.advance(0.5);
    EXPECT_TRUE(ambience->playing().empty());
    run.load_text("house", k_rooms_scene);
    run.advance(0.2);
    EXPECT_EQ(ambience->playing().size(), 1u);
    run.load_text("menu", k_rooms_scene);  // leaving the scene silences its bed
    // One frame is enough although a fade takes a second: leaving for an unlisted scene cuts the
    // bed off.
    run.frame();
    EXPECT_TRUE(ambience->playing().empty());
    // Asks the mixer as well, because a voice could keep sounding after the module has dropped it
    // from its own list.
    EXPECT_EQ(audio->mixer().voice_count(), 0u);
}

}  // namespace
}  // namespace pk::test
