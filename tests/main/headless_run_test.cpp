// Runs the real game executable headless on a test scene and checks what it prints and stores.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// exit_code is the command's own code, or -1 if popen failed or the command did not end by
// exiting, as on a signal.
struct Result {
    int exit_code;
    std::string out;
};

// Runs the game with `args` (no shell words in them: test-made paths only), stdout and stderr together.
Result run_game(const std::string& args) {
    std::string cmd = std::string(PK_PRANKSTER_EXE) + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return {-1, ""};
    std::string out;
    std::array<char, 4096> buf{};
    size_t n;
    // Reads to end of file before pclose, so a game that prints more than the pipe holds is not
    // left blocked. A chunk may be short, hence the append with n.
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
        out.append(buf.data(), n);
    // pclose returns a wait status, not the exit code; WEXITSTATUS has a meaning only when
    // WIFEXITED is true.
    int st = pclose(p);
    return {WIFEXITED(st) ? WEXITSTATUS(st) : -1, out};
}

// A file that cannot be opened gives an empty string, so a caller that compares contents has to
// rule that out.
std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class HeadlessRun : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep tests that run at the same time out of each
        // other's folders.
        dir = std::filesystem::temp_directory_path() /
              ("pk_headless_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier process with the same id would otherwise bring its store
        // into this test.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string scene_args(const std::string& sub) {
        // The log goes beside the data folder, not into it: for "a" they are dir/a and dir/a.log.
        return "--headless --scene hello --seconds 4 --data-dir " + (dir / sub).string() + " --log " +
               (dir / (sub + ".log")).string();
    }
    std::filesystem::path dir;
};

TEST_F(HeadlessRun, runs_a_scene_logs_each_step_and_the_store_keeps_what_it_wrote) {
    // The test scenes live in tests/data; point the game there through the data folder beside a copy.
    Result r = run_game(scene_args("a") + " --game-data " + std::string(PK_SOURCE_DIR) +
                        "/tests/data --settings " + std::string(PK_SOURCE_DIR) + "/data/settings.json");
    ASSERT_EQ(r.exit_code, 0) << r.out;
    std::string log = read_file(dir / "a.log");
    EXPECT_NE(log.find("0.000 scene hello\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" hello from the test scene\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" moving on\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" scene hello_next\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" second scene started\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("never"), std::string::npos) << log;
    // Every line: seconds with three decimals, a space, the text.
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        auto sp = line.find(' ');
        ASSERT_NE(sp, std::string::npos) << line;
        auto dot = line.find('.');
        // In "0.000 scene hello" the dot is at 1 and the first space at 5, and 5 - 1 = 4 leaves
        // room for exactly three decimals.
        EXPECT_EQ(sp - dot, 4u) << line;
    }
    // A second process reads the store, so the values must have outlived the one that wrote them.
    Result dump = run_game("--store-dump --data-dir " + (dir / "a").string());
    ASSERT_EQ(dump.exit_code, 0) << dump.out;
    // The ticks stop with the first scene (at 2.5 s: ticks at 1 and 2); the survivor's write is there.
    EXPECT_EQ(dump.out, "Moved=7\nTicks=2\n");
}

TEST_F(HeadlessRun, the_same_arguments_print_the_same_log_byte_for_byte) {
    std::string extra = " --seed 42 --game-data " + std::string(PK_SOURCE_DIR) + "/tests/data --settings " +
                        std::string(PK_SOURCE_DIR) + "/data/settings.json";
    ASSERT_EQ(run_game(scene_args("a") + extra).exit_code, 0);
    ASSERT_EQ(run_game(scene_args("b") + extra).exit_code, 0);
    std::string a = read_file(dir / "a.log"), b = read_file(dir / "b.log");
    // Two missing logs would both read as "" and compare equal.
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, b);
}

TEST_F(HeadlessRun, bad_options_exit_with_code_2_and_name_the_option) {
    struct Case {
        const char* args;
        const char* says;
    };
    // Each row pairs arguments with text the message must contain: the option itself or the value
    // refused.
    for (Case c :
         {Case{"--frobnicate", "--frobnicate"}, Case{"--dt 0.5x", "0.5x"}, Case{"--mode 4 --level 1", "4"}}) {
        Result r = run_game(c.args);
        EXPECT_EQ(r.exit_code, 2) << c.args << ": " << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    }
}

TEST_F(HeadlessRun, a_corrupt_store_is_moved_aside_and_the_game_goes_on) {
    std::filesystem::create_directories(dir / "c");
    {
        // The inner scope closes the file, and so flushes it, before the game opens it.
        std::ofstream bad(dir / "c" / "progress.db", std::ios::binary);
        bad << "this is not a database, it is a shopping list: milk, eggs, chalk";
    }
    Result r = run_game(scene_args("c") + " --game-data " + std::string(PK_SOURCE_DIR) +
                        "/tests/data --settings " + std::string(PK_SOURCE_DIR) + "/data/settings.json");
    ASSERT_EQ(r.exit_code, 0) << r.out;
    EXPECT_NE(r.out.find("progress.db"), std::string::npos) << r.out;
    int moved = 0;
    // rfind(prefix, 0) == 0 means "starts with"; the rest of the name is left open.
    for (auto& e : std::filesystem::directory_iterator(dir / "c"))
        if (e.path().filename().string().rfind("progress.db.corrupt-", 0) == 0) {
            ++moved;
            // The old bytes must survive the move, not just a file of that name.
            EXPECT_NE(read_file(e.path()).find("shopping list"), std::string::npos);
        }
    EXPECT_EQ(moved, 1);
    Result dump = run_game("--store-dump --data-dir " + (dir / "c").string());
    // The same dump as the run from an empty folder gives: nothing of the bad file gets in the way
    // of saving.
    EXPECT_EQ(dump.out, "Moved=7\nTicks=2\n");
}

TEST_F(HeadlessRun, an_unwritable_save_folder_is_a_clear_error) {
    { std::ofstream f(dir / "file"); }
    // "file" is a regular file, so no folder can be made below it, even by a user whom permissions
    // would not stop.
    Result r = run_game("--headless --scene hello --seconds 1 --data-dir " + (dir / "file" / "sub").string());
    EXPECT_NE(r.exit_code, 0);
    EXPECT_NE(r.out.find((dir / "file" / "sub").string()), std::string::npos) << r.out;
}

}  // namespace
