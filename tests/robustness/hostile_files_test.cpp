// The game, run as its own process, against broken game files and hostile save folders: every case must
// end in a message naming the file, key or value at fault, and the progress saved before it must still be
// there afterwards, in a file that passes SQLite's integrity check.

#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/error.hpp"
#include "platform/base/input_file.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/settings.hpp"
#include "platform/store/progress_store.hpp"
#include "platform/store/sqlite_tools.hpp"
#include "platform/ui/ui.hpp"
#include "tests/robustness/robustness_support.hpp"

namespace {

namespace fs = std::filesystem;
using pk::test::ChildProcess;
using pk::test::Mount;
using pk::test::ProcessResult;
using pk::test::ScratchDir;
using pk::test::sh_quote;
using pk::test::slurp;
using pk::test::spit;

using Entries = std::vector<std::pair<std::string, int32_t>>;

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// `depth` arrays, one inside the other.
std::string nested(int depth) {
    return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']');
}

// Progress a player has before the hostile run; it must survive every case.
const Entries saved_progress = {{"HighestLevel", 3}, {"TotalCash", 1234}, {"TotalStars", 17}};

// A copy of the test game data (scenes hello and hello_next, the test prefabs, the game's settings) that a
// case may damage, and a save folder holding saved_progress.
class HostileRun : public ::testing::Test {
protected:
    void SetUp() override {
        if (pk::test::game_exe().empty())
            GTEST_SKIP() << "the prankster program is not part of this build";
        const fs::path src = fs::path(PK_SOURCE_DIR);
        fs::create_directories(game());
        fs::copy(src / "tests" / "data" / "scenes", game() / "scenes", fs::copy_options::recursive);
        fs::copy(src / "tests" / "data" / "prefabs", game() / "prefabs", fs::copy_options::recursive);
        fs::copy_file(src / "data" / "settings.json", game() / "settings.json");
        fs::create_directories(save());
        seed_progress();
    }

    fs::path root_dir() const { return root_.path(); }
    fs::path game() const { return root_.path() / "game"; }
    fs::path save() const { return root_.path() / "save"; }
    fs::path db() const { return save() / "progress.db"; }

    void seed_progress() {
        const auto store = pk::open_sqlite_store(save(), {});
        store->atomically([](pk::StoreTxn& txn) {
            for (const auto& [k, v] : saved_progress)
                txn.set(k, v);
        });
    }

    // The game's command line for a headless run of the test scene on the two folders.
    std::vector<std::string> game_argv(const std::string& seconds = "4") const {
        return {pk::test::game_exe(), "--headless",    "--scene",     "hello",        "--seconds", seconds,
                "--data-dir",         save().string(), "--game-data", game().string()};
    }
    std::string game_command(const std::string& seconds = "4") const {
        std::string cmd;
        for (const auto& a : game_argv(seconds))
            cmd += (cmd.empty() ? "" : " ") + sh_quote(a);
        return cmd;
    }
    ProcessResult run_game() const { return pk::test::run_shell(game_command()); }

    // The store afterwards: sound, and still holding every saved value.
    void expect_progress_kept() const {
        EXPECT_EQ(pk::sqlite_integrity_check(db()), "ok");
        const Entries now = pk::open_sqlite_store(save(), {})->entries();
        for (const auto& kv : saved_progress)
            EXPECT_NE(std::find(now.begin(), now.end(), kv), now.end())
                << "lost " << kv.first << "=" << kv.second;
    }

    int32_t stored(const std::string& key) const { return pk::open_sqlite_store(save(), {})->get(key); }

private:
    ScratchDir root_;
};

// A damaged file in the game's data: the run stops at once with exit code 1 and a message that begins
// with the damaged file's path and says what is wrong where.
TEST_F(HostileRun, broken_game_files_stop_the_run_naming_file_and_place) {
    struct Case {
        const char* name;
        const char* file;  // relative to the game data folder
        std::function<std::string(const std::string& original)> damage;
        std::vector<std::string> says;  // after "prankster: GAME/FILE"
    };
    const Case cases[] = {
        {"truncated scene",
         "scenes/hello.json",
         [](const std::string& s) { return s.substr(0, s.size() / 2); },
         {": not valid JSON"}},
        {"empty scene",
         "scenes/hello.json",
         [](const std::string&) { return std::string(); },
         {": not valid JSON"}},
        {"scene that is no JSON",
         "scenes/hello.json",
         [](const std::string&) { return std::string("objects = [greeter, keeper]\n"); },
         {": not valid JSON"}},
        {"scene of binary junk",
         "scenes/hello.json",
         [](const std::string&) {
             return std::string(
                 "\x7f"
                 "ELF\x02\x01\x01\0\0\0",
                 10);
         },
         {": not valid JSON"}},
        {"objects of the wrong type",
         "scenes/hello.json",
         [](const std::string&) { return std::string(R"({"objects": {"greeter": {}}})"); },
         {": /objects: expected an array, got an object"}},
        {"field of the wrong type",
         "scenes/hello.json",
         [](const std::string&) {
             return std::string(
                 R"({"objects": [{"name": "g", "components": [{"type": "LogLine", "delay": "soon"}]}]})");
         },
         {": /objects/0/components/0/delay: ", "\"soon\""}},
        {"reference to a missing object",
         "scenes/hello.json",
         [](const std::string&) {
             return std::string(R"({"objects": [{"name": "g", "components": [{"type": "LogLine"},
                 {"type": "Button", "on_press": {"target": "/nowhere/door", "op": "fire"}}]}]})");
         },
         {": /objects/0/components/1/on_press: ", "no object at path \"/nowhere/door\""}},
        {"unknown component",
         "scenes/hello.json",
         [](const std::string&) {
             return std::string(R"({"objects": [{"name": "g", "components": [{"type": "Teleporter"}]}]})");
         },
         {": /objects/0/components/0/type: unknown component type \"Teleporter\""}},
        {"unknown operation",
         "scenes/hello.json",
         [](const std::string&) {
             return std::string(R"({"objects": [{"name": "g", "components": [{"type": "LogLine"},
                 {"type": "Button", "on_press": {"target": "/g", "op": "explode"}}]}]})");
         },
         {": /objects/0/components/1/on_press: ", "operation \"explode\""}},
        {"truncated prefab",
         "prefabs/lamp.json",
         [](const std::string& s) { return s.substr(0, s.size() / 3); },
         {": not valid JSON"}},
        {"settings with a missing key",
         "settings.json",
         [](const std::string& s) {
             return std::regex_replace(s, std::regex(R"("video_game_id": "[^"]*",)"), "");
         },
         {": setting \"ads.video_game_id\" is missing"}},
        {"settings with a value out of range",
         "settings.json",
         [](const std::string& s) {
             return std::regex_replace(s, std::regex(R"("fill_rate": 0.9)"), "\"fill_rate\": 1.5",
                                       std::regex_constants::format_first_only);
         },
         {": setting \"ads.sim.rewarded.fill_rate\" ", "1.5"}},
        {"settings of the wrong type",
         "settings.json",
         [](const std::string& s) {
             return std::regex_replace(s, std::regex(R"("test_mode": true)"), "\"test_mode\": \"yes\"");
         },
         {": setting \"ads.test_mode\" ", "\"yes\""}},
        {"scene with a number too large",
         "scenes/hello.json",
         [](const std::string&) {
             return std::string(R"({"objects": [{"name": "g", "transform": {"position": [1e999, 0, 0]}}]})");
         },
         {": not valid JSON"}},
        {"settings with a number too large",
         "settings.json",
         [](const std::string& s) {
             return std::regex_replace(s, std::regex(R"("video_refresh_interval": 20)"),
                                       "\"video_refresh_interval\": 2e400");
         },
         {": not valid JSON"}},
        {"settings that are no JSON",
         "settings.json",
         [](const std::string&) { return std::string("ads.test_mode = true\n"); },
         {": not valid JSON"}},
        // Nesting that once overflowed the stack (a bare SIGSEGV): a 50 KB scene, settings, a prefab.
        {"scene nested 25,000 deep",
         "scenes/hello.json",
         [](const std::string&) {
             return R"({"objects": [{"name": "g", "components": [{"type": "LogLine", "delay": )" +
                    nested(25000) + "}]}]}";
         },
         {": /objects/0/components/0/delay/0/0/0", ": arrays and objects nested more than 256 deep"}},
        {"settings nested 50,000 deep",
         "settings.json",
         [](const std::string&) { return R"({"ads": {"sim": )" + nested(50000) + "}}"; },
         {": /ads/sim/0/0/0", ": arrays and objects nested more than 256 deep"}},
        {"prefab nested 100,000 deep",
         "prefabs/lamp.json",
         [](const std::string&) { return R"({"name": "lamp", "children": )" + nested(100000) + "}"; },
         {": /children/0/0/0", ": arrays and objects nested more than 256 deep"}},
    };
    // The prefab case needs a scene that uses it.
    const std::string uses_lamp = R"({"objects": [{"prefab": "lamp", "name": "lamp_a"}]})";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = game() / c.file;
        const std::string original = slurp(file);
        const std::string original_scene = slurp(game() / "scenes" / "hello.json");
        if (std::string(c.file).starts_with("prefabs/"))
            spit(game() / "scenes" / "hello.json", uses_lamp);
        const std::string damaged = c.damage(original);
        ASSERT_NE(damaged, original) << "the damage changed nothing";
        spit(file, damaged);

        const ProcessResult r = run_game();
        EXPECT_EQ(r.exit_code, 1) << r.out;
        const std::string head = "prankster: " + file.string();
        EXPECT_TRUE(contains(r.out, head)) << "no message naming " << file << " in:\n" << r.out;
        for (const std::string& part : c.says)
            EXPECT_TRUE(contains(r.out, part)) << "no \"" << part << "\" in:\n" << r.out;
        expect_progress_kept();

        spit(file, original);
        spit(game() / "scenes" / "hello.json", original_scene);
    }
    // The undamaged copy runs, so the failures above came from the damage alone.
    const ProcessResult ok = run_game();
    EXPECT_EQ(ok.exit_code, 0) << ok.out;
    EXPECT_EQ(stored("Moved"), 7);
}

// Devices and folders where a file belongs: refused at once naming the file, where reading /dev/zero as
// settings once grew until the kernel killed the game, and a folder passed for "not valid JSON".
TEST_F(HostileRun, special_files_given_as_input_are_refused_naming_them) {
    const fs::path folder = root_dir() / "a_folder";
    fs::create_directories(folder);
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    const Case cases[] = {
        {{"--settings", "/dev/zero"},
         "prankster: cannot read settings file /dev/zero: it is not a regular file (a device, pipe or "
         "socket)"},
        {{"--settings", folder.string()},
         "prankster: cannot read settings file " + folder.string() + ": it is a folder, not a file"},
        {{"--replay", "/dev/zero"},
         "prankster: cannot open the input recording /dev/zero: it is not a regular file (a device, pipe or "
         "socket)"},
        {{"--replay", folder.string()},
         "prankster: cannot open the input recording " + folder.string() + ": it is a folder, not a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        std::string command = game_command();
        for (const auto& a : c.args)
            command += " " + sh_quote(a);
        const ProcessResult r = pk::test::run_shell(command);
        EXPECT_EQ(r.exit_code, 1) << r.out;
        EXPECT_TRUE(contains(r.out, c.says)) << r.out;
        expect_progress_kept();
    }
    // A scene file that is a folder, or far too large.
    const fs::path scene = game() / "scenes" / "hello.json";
    const std::string original = slurp(scene);
    for (const bool as_folder : {true, false}) {
        fs::remove(scene);
        if (as_folder) {
            fs::create_directories(scene);
        } else {
            spit(scene, "{}");
            fs::resize_file(scene, pk::k_max_input_file_bytes + 5);
        }
        const ProcessResult r = run_game();
        EXPECT_EQ(r.exit_code, 1) << r.out;
        EXPECT_TRUE(contains(r.out, "prankster: " + scene.string() + ": cannot read the scene file: it " +
                                        (as_folder ? "is a folder, not a file" : "holds 16777221 bytes")))
            << r.out;
        fs::remove_all(scene);
    }
    spit(scene, original);
    expect_progress_kept();
}

// The game only opens the store's addresses when a button is pressed, so a bad address is caught by the
// getter that reads it; every link the settings hold is checked this way.
TEST_F(HostileRun, bad_address_in_settings_names_file_key_and_value) {
    const fs::path file = game() / "settings.json";
    const std::string original = slurp(file);
    for (const char* key :
         {"store.page_prefix", "links.developer_page", "links.other_game", "links.privacy_policy"}) {
        for (const char* bad : {"javascript:alert(1)", "ftp://example.com/x", "store.example.com/apps"}) {
            SCOPED_TRACE(std::string(key) + " = " + bad);
            const std::string leaf = std::string(key).substr(std::string(key).find('.') + 1);
            const std::string damaged = std::regex_replace(
                original, std::regex("\"" + leaf + "\": \"[^\"]*\""), "\"" + leaf + "\": \"" + bad + "\"");
            ASSERT_NE(damaged, original);
            spit(file, damaged);
            const pk::Settings settings = pk::Settings::load(file);
            try {
                (void)settings.get_url(key);
                ADD_FAILURE() << "accepted";
            } catch (const pk::SettingsError& e) {
                const std::string msg = e.what();
                EXPECT_EQ(msg.rfind(file.string() + ": setting \"" + key + "\" ", 0), 0u) << msg;
                EXPECT_TRUE(contains(msg, bad)) << msg;
            }
        }
    }
}

// A save file that is no database is moved aside whole (nothing of it is thrown away), the game says
// where to, and plays on with a fresh store.
TEST_F(HostileRun, save_file_that_is_no_database_is_kept_aside_and_the_game_plays_on) {
    const std::string junk = "these are not the bytes of a database\n";
    for (const char* companion : {"-wal", "-shm"})
        fs::remove(save() / (std::string("progress.db") + companion));
    spit(db(), junk);
    const ProcessResult r = run_game();
    EXPECT_EQ(r.exit_code, 0) << r.out;
    std::vector<fs::path> aside;
    for (const auto& e : fs::directory_iterator(save()))
        if (e.path().filename().string().starts_with("progress.db.corrupt-"))
            aside.push_back(e.path());
    ASSERT_EQ(aside.size(), 1u) << r.out;
    EXPECT_EQ(slurp(aside[0]), junk);
    EXPECT_TRUE(contains(r.out, db().string())) << r.out;
    EXPECT_TRUE(contains(r.out, aside[0].string())) << r.out;
    EXPECT_EQ(pk::sqlite_integrity_check(db()), "ok");
    EXPECT_EQ(stored("Moved"), 7);
}

// Root ignores permission bits, so the save folder is made read-only with a read-only bind mount.
TEST_F(HostileRun, read_only_save_folder_stops_the_run_naming_the_file) {
    std::string why;
    auto ro = Mount::read_only(save(), &why);
    if (!ro)
        GTEST_SKIP() << "no read-only mount can be made here (" << why << ")";
    const ProcessResult r = run_game();
    EXPECT_EQ(r.exit_code, 1) << r.out;
    EXPECT_TRUE(contains(r.out, "prankster: cannot open progress store at " + db().string() + ": ")) << r.out;
    ro->release();
    expect_progress_kept();
    EXPECT_EQ(stored("Moved"), 0);
}

// Fills what is left of the disk holding `dir`, a block at a time, until it refuses.
void fill_disk(const fs::path& dir) {
    FILE* filler = std::fopen((dir / "filler").c_str(), "wb");
    ASSERT_NE(filler, nullptr);
    const std::string block(4096, 'x');
    while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() && std::fflush(filler) == 0) {
    }
    std::fclose(filler);
    struct statvfs st {};
    ASSERT_EQ(statvfs(dir.c_str(), &st), 0);
    ASSERT_EQ(st.f_bavail, 0u) << "the disk is not full";
}

// A full disk: the save folder on a tiny tmpfs filled to the last byte, either before the game starts
// (it cannot open the store) or with the store's log already in place so that the game opens it and the
// first write during play fails. Where no tmpfs can be mounted, the game runs under a file size limit of
// 0 (ulimit -f) instead, which fails every write that grows a file.
TEST_F(HostileRun, full_disk_stops_the_run_naming_the_file_and_keeps_the_saved_progress) {
    for (const bool log_in_place : {false, true}) {
        SCOPED_TRACE(log_in_place ? "full during play" : "full before the start");
        ScratchDir mount_root;
        const fs::path store_dir = mount_root.path() / "save";
        fs::create_directories(store_dir);
        std::string why;
        auto disk = Mount::tmpfs(store_dir, 256 * 1024, &why);
        std::string command;
        std::unique_ptr<pk::ProgressStore> holder;
        if (disk) {
            {
                const auto store = pk::open_sqlite_store(store_dir, {});
                store->atomically([](pk::StoreTxn& txn) {
                    for (const auto& [k, v] : saved_progress)
                        txn.set(k, v);
                });
            }
            // An open store keeps its log and shared-memory files, sized, so the game needs no room to open.
            if (log_in_place)
                holder = pk::open_sqlite_store(store_dir, {});
            fill_disk(store_dir);
        } else {
            if (log_in_place)
                GTEST_SKIP() << "no tmpfs here (" << why << ")";
            std::cerr << "no tmpfs here (" << why << "): using a file size limit of 0 instead\n";
            fs::copy(save(), store_dir, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
            command = "trap '' XFSZ; ulimit -f 0; ";
        }
        auto argv = game_argv();
        argv[7] = store_dir.string();
        for (const auto& a : argv)
            command += (command.empty() || command.back() == ' ' ? "" : " ") + sh_quote(a);
        const fs::path file = store_dir / "progress.db";
        const ProcessResult r = pk::test::run_shell(command);
        EXPECT_EQ(r.exit_code, 1) << r.out;
        const std::string during = "prankster: cannot write progress store " + file.string() + ": ";
        const std::string at_open = "prankster: cannot open progress store at " + file.string() + ": ";
        if (log_in_place) {
            EXPECT_TRUE(contains(r.out, during)) << r.out;
        } else {
            EXPECT_TRUE(contains(r.out, at_open) || contains(r.out, during)) << r.out;
        }
        holder.reset();
        if (disk)
            fs::remove(store_dir / "filler");  // room again
        EXPECT_EQ(pk::sqlite_integrity_check(file), "ok");
        const Entries now = pk::open_sqlite_store(store_dir, {})->entries();
        for (const auto& kv : saved_progress)
            EXPECT_NE(std::find(now.begin(), now.end(), kv), now.end()) << "lost " << kv.first;
    }
}

// Another copy holds a write transaction on the store while the game starts and writes: the game waits
// for it instead of failing, and both copies' writes end up in a sound file.
TEST_F(HostileRun, store_locked_by_another_copy_waits_and_loses_nothing) {
    const auto other = pk::open_sqlite_store(save(), {});
    std::unique_ptr<ChildProcess> game;
    other->atomically([&](pk::StoreTxn& txn) {
        txn.set("LHR", 1);
        txn.set("TotalCash", txn.get("TotalCash") + 66);
        game = std::make_unique<ChildProcess>(game_argv());
        // Long enough that the game reaches its first write (at 1 s of game time, a few frames in)
        // while the lock is still held; well short of the 5 s the store waits for a lock.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    });
    std::string out;
    EXPECT_EQ(game->wait(&out), 0) << out;
    EXPECT_EQ(pk::sqlite_integrity_check(db()), "ok");
    const auto store = pk::open_sqlite_store(save(), {});
    EXPECT_EQ(store->get("LHR"), 1);
    EXPECT_EQ(store->get("TotalCash"), 1300);
    EXPECT_EQ(store->get("Moved"), 7);
    EXPECT_EQ(store->get("Ticks"), 2);
}

// A second program writes to the same save folder as fast as it can while the game plays: nothing either
// acknowledged is lost, its paired writes stay paired, and the file stays sound.
TEST_F(HostileRun, second_copy_writing_the_same_folder_does_not_corrupt_the_store) {
    ChildProcess writer({pk::test::store_child_exe(), save().string()});
    const auto first = writer.read_line();
    ASSERT_TRUE(first && first->starts_with("gen ")) << first.value_or("(nothing)");
    const int gen = std::stoi(first->substr(4));
    // Two games at once besides the writer.
    ChildProcess other_game(game_argv("30"));
    const ProcessResult r = pk::test::run_shell(game_command("30"));
    std::string other_out;
    EXPECT_EQ(other_game.wait(&other_out), 0) << other_out;
    EXPECT_EQ(r.exit_code, 0) << r.out;
    int last_ack = -1;
    while (auto line = writer.read_line(0.2)) {
        if (line->starts_with("ack "))
            last_ack = std::stoi(line->substr(4));
        if (last_ack >= 50)
            break;
    }
    writer.kill_now();
    ASSERT_GE(last_ack, 0) << "the writer wrote nothing";

    EXPECT_EQ(pk::sqlite_integrity_check(db()), "ok");
    const auto store = pk::open_sqlite_store(save(), {});
    EXPECT_EQ(store->get("k" + std::to_string(last_ack)), gen * 1000000 + last_ack + 1);
    EXPECT_EQ(store->get("pair_a"), store->get("pair_b"));
    EXPECT_EQ(store->get("Moved"), 7);
    // Each game adds its two ticks to what the file holds, so none is lost to the other.
    EXPECT_EQ(store->get("Ticks"), 4);
    for (const auto& [k, v] : saved_progress)
        EXPECT_EQ(store->get(k), v) << k;
}

// A font file that is not there stops the user interface from installing, naming the path.
TEST(HostileFont, missing_font_is_an_error_naming_its_path) {
    const fs::path regular = pk::UiSystem::font_path();
    const fs::path missing = fs::path(::testing::TempDir()) / "pk_no_such_font_dir" / "Missing-Regular.ttf";
    pk::UiSystem::set_font_path(missing);
    pk::Engine engine(fs::path(PK_SOURCE_DIR) / "data", pk::make_memory_store());
    engine.log().set_stderr(false);
    pk::UiConfig config;
    config.load_fonts = true;
    try {
        pk::install_ui(engine, config);
        ADD_FAILURE() << "installed without its font";
    } catch (const pk::EngineError& e) {
        EXPECT_TRUE(contains(e.what(), missing.string())) << e.what();
    }
    pk::UiSystem::set_font_path(regular);
}

}  // namespace
