/*
 * Checks how animation clips are read from JSON and sampled. Good clips come from the test data
 * folder or from text handed to AnimClipLibrary::parse, and are then queried by name, time and
 * track. Faulty clips are written into a temporary folder made for each case, and loading that
 * folder must throw an EngineError whose text gives the file, the place inside the JSON and the
 * reason.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "platform/anim/anim_clip.hpp"
#include "platform/base/error.hpp"

namespace pk {
namespace {

using ::testing::HasSubstr;
namespace fs = std::filesystem;

TEST(AnimClips, the_library_reads_every_file_of_the_folder_named_after_it) {
    AnimClipLibrary lib = AnimClipLibrary::load(fs::path(PK_SOURCE_DIR) / "tests" / "data" / "anim");
    const AnimClip* walk = lib.find("walk_cycle");
    ASSERT_NE(walk, nullptr);
    EXPECT_TRUE(walk->loop);
    EXPECT_FLOAT_EQ(walk->length, 1.0f);
    ASSERT_EQ(walk->tracks.size(), 2u);
    EXPECT_EQ(walk->tracks[1].path, "leg_r");
    EXPECT_EQ(walk->tracks[1].property, AnimProperty::Rotation);
    const AnimClip* lid = lib.find("lid_open");
    ASSERT_NE(lid, nullptr);
    EXPECT_FALSE(lid->loop);
    // Lookup needs the whole name, so a prefix of "lid_open" finds nothing.
    EXPECT_EQ(lib.find("lid"), nullptr);

    // A folder that does not exist gives an empty library instead of an error.
    EXPECT_EQ(AnimClipLibrary::load(fs::path(PK_SOURCE_DIR) / "tests" / "data" / "no_such_folder").size(),
              0u);
}

TEST(AnimClips, tracks_interpolate_between_keys_and_hold_outside_them) {
    AnimClip c = AnimClipLibrary::parse(R"({"tracks": [
        {"path": "a", "property": "position", "keys": [[0.5, 0, 0, 0], [1.5, 2, -4, 6], [2, 2, -4, 6]]},
        {"path": "a", "property": "rotation", "keys": [[0, 0, 0, 0], [1, 0, 90, 0]]}],
        "events": [{"time": 2.5, "op": "b"}, {"time": 0.5, "op": "a"}]})",
                                        "c", "test");
    EXPECT_FLOAT_EQ(c.length, 2.5f);      // the last key or event
    EXPECT_EQ(c.events.front().op, "a");  // events in time order
    const AnimTrack& pos = c.tracks[0];
    EXPECT_EQ(pos.sample_vec(0), Vec3(0, 0, 0));
    // Time 1.0 lies half way between the keys at 0.5 and 1.5, so each component is half of (2, -4,
    // 6).
    EXPECT_EQ(pos.sample_vec(1.0f), Vec3(1, -2, 3));
    EXPECT_EQ(pos.sample_vec(9), Vec3(2, -4, 6));
    const Vec3 f = c.tracks[1].sample_rot(0.5f).rotate({0, 0, 1});
    EXPECT_NEAR(f.x, std::sqrt(0.5f), 1e-4f);  // half of a 90 degree yaw
    EXPECT_NEAR(f.z, std::sqrt(0.5f), 1e-4f);
}

struct BadClip {
    const char* json;
    const char* message;  // after "FILE: "
};

// GoogleTest finds this by argument lookup and prints the JSON for a failing case instead of raw
// bytes.
void PrintTo(const BadClip& c, std::ostream* os) {
    *os << c.json;
}

class AnimClipBadFile : public ::testing::TestWithParam<BadClip> {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
        // string, and it holds the real folder name afterwards.
        std::string pattern = (fs::temp_directory_path() / "pk_anim_clip_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        // With an error code the removal reports failure without throwing out of the teardown.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
};

TEST_P(AnimClipBadFile, is_refused_naming_the_file_and_the_place) {
    // A valid neighbour shows that the error names the file at fault. Both streams are
    // temporaries, closed at the end of their statements, so the text is on disk before load reads
    // it.
    std::ofstream(dir / "good.json") << R"({"length": 1})";
    std::ofstream(dir / "broken.json") << GetParam().json;
    try {
        AnimClipLibrary::load(dir);
        FAIL() << "loaded";
    } catch (const EngineError& e) {
        EXPECT_THAT(e.what(), HasSubstr((dir / "broken.json").string() + ": " + GetParam().message));
    }
}

// Places count from 0: /tracks/0/keys/1/0 is the time of the second key in the first track,
// refused because 0.2 follows 0.5. Text that is not JSON at all has no place to name.
INSTANTIATE_TEST_SUITE_P(
    AnimClips, AnimClipBadFile,
    ::testing::Values(
        BadClip{R"({"length": 1,)", "not valid JSON"}, BadClip{R"([1, 2])", "/: expected an object"},
        BadClip{R"({"lenght": 1})", "/lenght: unknown key \"lenght\""},
        BadClip{R"({"tracks": [{"path": "a", "property": "colour", "keys": [[0, 1, 1, 1]]}]})",
                "/tracks/0/property: unknown property \"colour\""},
        BadClip{R"({"tracks": [{"path": "a", "property": "scale", "keys": [[0, 1, 1]]}]})",
                "/tracks/0/keys/0: expected [time, x, y, z]"},
        BadClip{
            R"({"tracks": [{"path": "a", "property": "scale", "keys": [[0.5, 1, 1, 1], [0.2, 1, 1, 1]]}]})",
            "/tracks/0/keys/1/0: key times must rise"},
        BadClip{R"({"tracks": [{"path": "a", "property": "scale", "keys": [[0, 1, "x", 1]]}]})",
                "/tracks/0/keys/0/2: expected a number, got \"x\""},
        BadClip{R"({"tracks": [{"path": "/abs", "property": "scale", "keys": [[0, 1, 1, 1]]}]})",
                "/tracks/0/path: \"/abs\" must name the object or one below it"},
        BadClip{R"({"loop": true})", "/length: a looping clip needs a length above 0"},
        BadClip{R"({"length": 1, "events": [{"time": 2, "op": "x"}]})", "/events: event \"x\" at 2"},
        BadClip{R"({"events": [{"time": 0, "op": "x", "arg": 1.5}]})",
                "/events/0/arg: expected an integer"}));

}  // namespace
}  // namespace pk
