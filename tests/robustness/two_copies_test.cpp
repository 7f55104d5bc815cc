// Two copies of the game, run as real processes at the same time on one save folder: every level end
// either copy reports as paid must be in the store, and each copy plays the levels it picked.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/store/progress_store.hpp"
#include "platform/store/sqlite_tools.hpp"
#include "tests/robustness/robustness_support.hpp"

namespace {

namespace fs = std::filesystem;
using pk::test::ChildProcess;
using pk::test::ScratchDir;

// The "result: ..." lines a run printed, in order.
std::vector<std::string> result_lines(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("result: "))
            lines.push_back(line);
    return lines;
}

// Starts `copies` games with the same arguments at once and waits for all; their exit codes and output.
std::vector<std::pair<int, std::string>> run_together(const std::vector<std::string>& argv, int copies) {
    std::vector<std::unique_ptr<ChildProcess>> games;
    for (int i = 0; i < copies; ++i)
        games.push_back(std::make_unique<ChildProcess>(argv));
    std::vector<std::pair<int, std::string>> ends;
    for (auto& game : games) {
        std::string out;
        const int code = game->wait(&out);
        ends.emplace_back(code, out);
    }
    return ends;
}

class TwoCopies : public ::testing::Test {
protected:
    void SetUp() override {
        if (pk::test::game_exe().empty())
            GTEST_SKIP() << "the prankster program is not part of this build";
    }
    int32_t stored(const std::string& key) const { return pk::open_sqlite_store(save_.path(), {})->get(key); }
    std::vector<std::string> game(std::vector<std::string> args) const {
        args.insert(args.begin(), {pk::test::game_exe(), "--headless", "--data-dir", save_.path().string()});
        return args;
    }
    ScratchDir save_;
};

// Both copies finish mode 1 level 1 and say they were paid 100 coins: the total grows by 200 each time.
TEST_F(TwoCopies, playing_one_level_at_once_keeps_both_payouts) {
    constexpr int trials = 3;
    for (int trial = 1; trial <= trials; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        const auto ends = run_together(game({"--autoplay", "--mode", "1", "--level", "1"}), 2);
        for (const auto& [code, out] : ends) {
            EXPECT_EQ(code, 0) << out;
            const auto results = result_lines(out);
            ASSERT_EQ(results.size(), 1u) << out;
            EXPECT_TRUE(results[0].starts_with("result: complete mode=1 level=1 coins=100 ")) << results[0];
        }
        EXPECT_EQ(stored("TotalCash"), 200 * trial);
        EXPECT_EQ(pk::sqlite_integrity_check(save_.path() / "progress.db"), "ok");
    }
    EXPECT_EQ(stored("HighestLevel"), 1);
}

// Two campaigns through the menus at once: each picks its levels in the level selection and plays,
// pays and unlocks exactly those, in order, while the other picks the same or the next ones.
TEST_F(TwoCopies, campaigns_at_once_play_their_own_levels_and_keep_every_payout) {
    const auto ends = run_together(game({"--autoplay", "--campaign", "--levels", "4"}), 2);
    const std::vector<std::string> levels = {"mode=1 level=1 ", "mode=1 level=2 ", "mode=1 level=3 ",
                                             "mode=2 level=1 "};
    for (const auto& [code, out] : ends) {
        EXPECT_EQ(code, 0) << out;
        const auto results = result_lines(out);
        ASSERT_EQ(results.size(), levels.size()) << out;
        for (size_t i = 0; i < levels.size(); ++i)
            EXPECT_TRUE(results[i].starts_with("result: complete " + levels[i] + "coins=100 ")) << results[i];
    }
    EXPECT_EQ(stored("TotalCash"), 2 * 4 * 100);
    EXPECT_EQ(stored("HighestLevel"), 2);
    EXPECT_EQ(stored("HighestLevelM2"), 1);
    EXPECT_EQ(pk::sqlite_integrity_check(save_.path() / "progress.db"), "ok");
}

}  // namespace
