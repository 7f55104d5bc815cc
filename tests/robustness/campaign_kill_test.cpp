// The game killed at random moments of a headless campaign: after each kill the store must be sound, and
// every level end the game reported as paid must be in it (at most the one being paid as it died more).

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "platform/store/progress_store.hpp"
#include "platform/store/sqlite_tools.hpp"
#include "tests/robustness/robustness_support.hpp"

namespace {

using pk::test::ChildProcess;

TEST(CampaignKill, every_paid_level_end_survives_a_kill_and_the_store_stays_sound) {
    if (pk::test::game_exe().empty())
        GTEST_SKIP() << "the prankster program is not part of this build";
    pk::test::ScratchDir save;
    const auto db = save.path() / "progress.db";
    std::mt19937 rng(20261225);
    std::uniform_int_distribution<int> delay_ms(0, 400);
    constexpr int kills = 6;
    int32_t cash = 0, unlocked = 0;
    for (int kill = 0; kill < kills; ++kill) {
        // Some kills come while the game starts and opens the store; the others once it has paid a level or
        // two, at a random moment after that (in a level, on the level end, in the menus between).
        const int wait_for = kill % 3;
        SCOPED_TRACE("kill " + std::to_string(kill) + " after " + std::to_string(wait_for) + " paid levels");
        ChildProcess game({pk::test::game_exe(), "--headless", "--autoplay", "--campaign", "--data-dir",
                           save.path().string()});
        int paid = 0;
        const auto count = [&](const std::string& line) {
            if (line.starts_with("result: complete ")) {
                EXPECT_NE(line.find(" coins=100 "), std::string::npos) << line;
                ++paid;
            }
        };
        while (paid < wait_for) {
            const auto line = game.read_line(120);
            ASSERT_TRUE(line) << "the campaign ended or stalled before its level end " << wait_for;
            count(*line);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms(rng)));
        game.kill_now();
        // What it printed before it died is still in the pipe.
        while (const auto line = game.read_line(1))
            count(*line);

        if (!std::filesystem::exists(db))
            continue;  // killed before it made its store
        ASSERT_EQ(pk::sqlite_integrity_check(db), "ok");
        const auto store = pk::open_sqlite_store(save.path(), {});
        const int32_t now = store->get("TotalCash");
        EXPECT_GE(now, cash + 100 * paid) << "a level end reported as paid is not in the store";
        EXPECT_LE(now, cash + 100 * (paid + 1))
            << "more paid than the game reported and the one it was paying";
        EXPECT_GE(store->get("HighestLevel"), unlocked) << "an unlock went back";
        cash = now;
        unlocked = store->get("HighestLevel");
    }
}

}  // namespace
