// A writer killed at random points must never lose a write it acknowledged nor leave a damaged file.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <filesystem>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>
#include <random>
#include <sstream>

#include "platform/store/progress_store.hpp"
#include "platform/store/sqlite_tools.hpp"
#include "tests/platform/store/store_test_support.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// What one killed run of store_crash_child said before it died.
struct ChildRun {
    std::optional<int32_t> gen;  // the run number, once the child had opened the store
    int last_ack = -1;           // highest N of "ack N" received
    int wait_status = 0;
};

// Starts the child on dir and kills it `delay` after it starts (or after it reports the store open, when
// `after_open`), then collects everything it printed.
ChildRun run_and_kill(const fs::path& dir, std::chrono::microseconds delay, bool after_open) {
    const std::string tool = (fs::path(PK_TOOLS_DIR) / "store_crash_child").string();
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0)
        throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
    posix_spawn_file_actions_addclose(&actions, pipe_fds[1]);
    const std::string dir_arg = dir.string();
    char* argv[] = {const_cast<char*>(tool.c_str()), const_cast<char*>(dir_arg.c_str()), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipe_fds[1]);
    if (spawned != 0) {
        close(pipe_fds[0]);
        throw std::runtime_error("cannot start " + tool + ": " + std::strerror(spawned));
    }

    ChildRun run;
    std::string pending;
    const auto take_lines = [&] {
        for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
            std::istringstream line(pending.substr(0, end));
            std::string word;
            int number = 0;
            line >> word >> number;
            if (word == "gen")
                run.gen = number;
            if (word == "ack")
                run.last_ack = number;
        }
    };
    // Reads what is there; false at end of output.
    const auto read_some = [&](int timeout_ms) {
        pollfd fd{pipe_fds[0], POLLIN, 0};
        if (poll(&fd, 1, timeout_ms) <= 0)
            return true;
        char buffer[4096];
        const ssize_t got = read(pipe_fds[0], buffer, sizeof buffer);
        if (got <= 0)
            return false;
        pending.append(buffer, static_cast<size_t>(got));
        take_lines();
        return true;
    };

    auto deadline = Clock::now() + delay;
    bool open = true;
    if (after_open) {
        // A slow start (sanitizer builds) must not turn into a kill before the first write.
        const auto give_up = Clock::now() + std::chrono::seconds(10);
        while (open && !run.gen && Clock::now() < give_up)
            open = read_some(10);
        deadline = Clock::now() + delay;
    }
    while (open && Clock::now() < deadline) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        open = read_some(static_cast<int>(std::max<int64_t>(left.count(), 0)));
    }
    kill(pid, SIGKILL);
    while (read_some(-1)) {
    }
    close(pipe_fds[0]);
    waitpid(pid, &run.wait_status, 0);
    return run;
}

TEST(SqliteStore, killed_writer_loses_no_acknowledged_write) {
    pk::test::TempDir dir;
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> delay_us(2000, 40000);
    constexpr int cycles = 60;
    int cycles_with_writes = 0;

    for (int cycle = 0; cycle < cycles; ++cycle) {
        // Every fourth kill is timed from the start, so some land while the store opens and recovers.
        const bool after_open = cycle % 4 != 0;
        const ChildRun run = run_and_kill(dir.path(), std::chrono::microseconds(delay_us(rng)), after_open);
        SCOPED_TRACE("cycle " + std::to_string(cycle) + ", last ack " + std::to_string(run.last_ack));
        ASSERT_TRUE(WIFSIGNALED(run.wait_status) && WTERMSIG(run.wait_status) == SIGKILL)
            << "the child ended on its own (status " << run.wait_status << ")";

        // A kill that lands before the child created the file (a slow sanitizer start) leaves nothing to
        // check.
        if (run.gen || std::filesystem::exists(dir.db_file())) {
            ASSERT_EQ(pk::sqlite_integrity_check(dir.db_file()), "ok");
        }
        pk::test::WarningLog log;
        const auto store = pk::open_sqlite_store(dir.path(), log.sink());
        ASSERT_TRUE(log.lines.empty()) << log.lines.front();
        if (!run.gen)
            continue;

        const int32_t gen = *run.gen;
        const auto value_of = [gen](int n) { return gen * 1000000 + n + 1; };
        ASSERT_EQ(store->get("gen"), gen);
        for (int n = 0; n <= run.last_ack; ++n) {
            ASSERT_EQ(store->get("k" + std::to_string(n)), value_of(n))
                << "acknowledged write k" << n << " lost";
        }
        // A step is all or nothing; and at most the one write after the last ack can have landed.
        const int32_t pair = store->get("pair_a");
        EXPECT_EQ(store->get("pair_b"), pair);
        if (run.last_ack >= 1) {
            EXPECT_GE(pair, value_of(run.last_ack % 2 == 1 ? run.last_ack : run.last_ack - 1));
        }
        EXPECT_LE(pair, value_of(run.last_ack + 1));
        for (const auto& [key, value] : store->entries()) {
            if (key[0] == 'k' && value / 1000000 == gen) {
                EXPECT_LE(std::stoi(key.substr(1)), run.last_ack + 1) << key << " written but never reached";
            }
        }
        if (run.last_ack >= 0)
            ++cycles_with_writes;
    }
    // Most kills must land among the writes, or the test proves little.
    EXPECT_GE(cycles_with_writes, cycles / 2);
}

}  // namespace
