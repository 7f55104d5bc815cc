// Input files built to break the game rather than describe anything: nesting far beyond any real file,
// prefabs that multiply, devices, folders and files too large to be input. Each must be refused with a
// message naming the file (and where in it), never a crash or a hang.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "platform/anim/anim_clip.hpp"
#include "platform/base/error.hpp"
#include "platform/base/input_file.hpp"
#include "platform/core/settings.hpp"
#include "platform/player/autopilot.hpp"
#include "platform/player/walkthrough.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/scene_loader.hpp"
#include "tests/robustness/robustness_support.hpp"
#include "tests/support/game_run.hpp"

namespace {

namespace fs = std::filesystem;
using pk::test::ScratchDir;
using pk::test::spit;

bool starts_with(const std::string& text, const std::string& head) {
    return text.rfind(head, 0) == 0;
}
bool ends_with(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// `depth` arrays, one inside the other.
std::string nested(int depth) {
    return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']');
}

TEST(JsonDepth, counts_brackets_outside_strings_and_names_the_first_value_too_deep) {
    struct Case {
        const char* name;
        std::string text;
        int limit;
        std::optional<std::string> problem;
    };
    const std::string inside_string = "[\"" + std::string(1000, '[') + "\"]";
    const Case cases[] = {
        {"at the limit", nested(256), 256, std::nullopt},
        {"brackets in a string", inside_string, 4, std::nullopt},
        {"an escaped quote does not end the string", R"(["\"[[[[[[", 1])", 2, std::nullopt},
        {"one past the limit", nested(3), 2, "/0/0: arrays and objects nested more than 2 deep"},
        {"keys and indices", R"({"a": 1, "b/c": [0, {"t~": [[]]}]})", 4,
         "/b~1c/1/t~0/0: arrays and objects nested more than 4 deep"},
        {"an escaped key", R"({"\u0041": {"x": [[]]}})", 3,
         "/A/x/0: arrays and objects nested more than 3 deep"},
        {"the root itself", "[]", 0, ": arrays and objects nested more than 0 deep"},
        {"broken JSON still counted", "{\"a\": [[[[", 3,
         "/a/0/0: arrays and objects nested more than 3 deep"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pk::json_depth_problem(c.text, c.limit), c.problem);
    }
    // A pointer hundreds of levels long is cut in the message.
    const auto deep = pk::json_depth_problem(nested(100000));
    ASSERT_TRUE(deep);
    EXPECT_TRUE(starts_with(*deep, "/0/0/0/0")) << *deep;
    EXPECT_TRUE(ends_with(*deep, "... (512 bytes in all): arrays and objects nested more than 256 deep"))
        << *deep;
}

// Every JSON loader, given a value nested 100,000 deep (a few hundred kilobytes), refuses it naming the
// file and the pointer; before the check, walking such a document overflowed the stack.
TEST(DeepFiles, every_json_loader_refuses_deep_nesting_naming_file_and_pointer) {
    const std::string deep = nested(100000);
    ScratchDir dir;
    fs::create_directories(dir.path() / "prefabs");
    const fs::path prefab = dir.path() / "prefabs" / "deep.json";
    spit(prefab, R"({"name": "p", "components": [{"type": "LogLine", "text": )" + deep + "}]}");
    struct Case {
        const char* loader;
        std::function<void()> load;
        std::string head;  // how the message begins
    };
    const Case cases[] = {
        {"scene",
         [&] {
             pk::test::GameRun run;
             run.load_text(
                 "deep", R"({"objects": [{"name": "a", "components": [{"type": "LogLine", "text": )" + deep +
                             "}]}]}");
         },
         "scene deep: /objects/0/components/0/text/0/0/0"},
        {"prefab",
         [&] {
             pk::test::GameRun run;
             pk::Scene scene("s", run.engine().context());
             pk::SceneLoader(dir.path() / "prefabs")
                 .load_text(scene, R"({"objects": [{"prefab": "deep"}]})", "s");
         },
         prefab.string() + ": /components/0/text/0/0/0"},
        {"settings", [&] { (void)pk::Settings::from_text(R"({"ads": )" + deep + "}", "deep/settings.json"); },
         "deep/settings.json: /ads/0/0/0"},
        {"animation clip",
         [&] { (void)pk::AnimClipLibrary::parse(R"({"tracks": )" + deep + "}", "deep", "anim/deep.json"); },
         "anim/deep.json: /tracks/0/0/0"},
        {"walkthrough",
         [&] {
             pk::Autopilot pilot;
             pk::load_walkthrough_text(pilot, R"({"steps": [{"do": "wait", "note": )" + deep + "}]}",
                                       "walkthroughs/deep.json");
         },
         "walkthroughs/deep.json: /steps/0/note/0/0/0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loader);
        try {
            c.load();
            ADD_FAILURE() << "accepted";
        } catch (const std::exception& e) {
            EXPECT_TRUE(starts_with(e.what(), c.head)) << e.what();
            EXPECT_TRUE(ends_with(e.what(), ": arrays and objects nested more than 256 deep")) << e.what();
        }
    }
}

// Eight prefab files of a few hundred bytes, each holding ten instances of the next, would make eleven
// million objects; the scene is refused once it passes the limit, naming where.
TEST(PrefabLimit, prefabs_that_multiply_are_refused_naming_the_place) {
    ScratchDir dir;
    const fs::path prefabs = dir.path() / "prefabs";
    fs::create_directories(prefabs);
    constexpr int levels = 8;
    for (int i = 0; i < levels; ++i) {
        std::string children;
        for (int k = 0; k < 10 && i + 1 < levels; ++k)
            children += std::string(k ? ", " : "") + R"({"prefab": "p)" + std::to_string(i + 1) +
                        R"(", "name": "c)" + std::to_string(k) + "\"}";
        spit(prefabs / ("p" + std::to_string(i) + ".json"),
             R"({"name": "p)" + std::to_string(i) + R"(", "children": [)" + children + "]}");
    }
    EXPECT_LT(fs::file_size(prefabs / "p0.json"), 400u);
    pk::test::GameRun run;
    {
        // Four levels: 1,111 objects, well inside the limit.
        pk::Scene fits("fits", run.engine().context());
        pk::SceneLoader(prefabs).load_text(fits, R"({"objects": [{"prefab": "p4"}]})", "fits");
    }
    pk::Scene scene("bomb", run.engine().context());
    try {
        pk::SceneLoader(prefabs).load_text(scene, R"({"objects": [{"prefab": "p0"}]})", "bomb");
        ADD_FAILURE() << "accepted";
    } catch (const pk::EngineError& e) {
        const std::string msg = e.what();
        EXPECT_TRUE(starts_with(msg, (prefabs / "p").string())) << msg;
        EXPECT_NE(msg.find("the scene would hold more than 100000 objects"), std::string::npos) << msg;
    }
}

// What read_input_file says about things that are not input files, and that it reads a real one whole.
TEST(InputFiles, only_regular_files_of_a_sane_size_are_read) {
    ScratchDir dir;
    const fs::path fifo = dir.path() / "pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const fs::path huge = dir.path() / "huge.json";
    spit(huge, "{}");
    fs::resize_file(huge, pk::k_max_input_file_bytes + 1);  // sparse: nothing is written
    const fs::path at_limit = dir.path() / "limit.json";
    spit(at_limit, "{}");
    fs::resize_file(at_limit, pk::k_max_input_file_bytes);
    const fs::path small = dir.path() / "small.json";
    spit(small, "{\"a\": 1}\n");
    struct Case {
        fs::path file;
        std::optional<std::string> problem;
    };
    const Case cases[] = {
        {"/dev/zero", "is not a regular file (a device, pipe or socket)"},
        {fifo, "is not a regular file (a device, pipe or socket)"},  // and no writer: must not wait for one
        {dir.path(), "is a folder, not a file"},
        {dir.path() / "missing.json", "cannot be opened: No such file or directory"},
        {huge, "holds 16777217 bytes, more than the 16 MiB an input file may have"},
        {at_limit, std::nullopt},
        {small, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        std::string text;
        EXPECT_EQ(pk::read_input_file(c.file, text), c.problem);
        if (!c.problem) {
            EXPECT_EQ(text.size(), fs::file_size(c.file));
        }
    }
    std::string text;
    EXPECT_EQ(pk::read_input_file(small, text), std::nullopt);
    EXPECT_EQ(text, "{\"a\": 1}\n");
}

}  // namespace
