#pragma once
// Helpers for the hostile-file tests: running the game as a separate process, a game-data folder and a
// save folder with progress already in it, and mounts (a tiny tmpfs, a read-only view) private to the
// test process.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pk::test {

// What a finished program printed (stdout and stderr together) and how it ended.
struct ProcessResult {
    int exit_code = -1;  // -1 when it did not exit normally (a signal)
    std::string out;
};

// Runs a shell command line to the end.
ProcessResult run_shell(const std::string& command);

// A program started in the background with its stdout and stderr read through a pipe; killed and
// reaped on destruction if still running.
class ChildProcess {
public:
    explicit ChildProcess(std::vector<std::string> argv);
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    // The next line it printed (without the newline); nothing once it closed its output or after `timeout_s`.
    std::optional<std::string> read_line(double timeout_s = 30);
    // Waits for it to end, keeping what it printed; its exit code (-1 for a signal).
    int wait(std::string* rest_of_output = nullptr);
    // Sends SIGKILL and reaps it.
    void kill_now();

private:
    int pid_ = -1;
    int fd_ = -1;
    std::string buffer_;
};

// A temporary folder removed with everything in it when the object ends.
class ScratchDir {
public:
    ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    ~ScratchDir();
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Mounts private to this process (its own mount namespace when it can have one), undone on destruction.
class Mount {
public:
    // A tmpfs of `bytes` at `where`; nullopt with `why` filled when mounting is not possible here.
    static std::optional<Mount> tmpfs(const std::filesystem::path& where, uint64_t bytes, std::string* why);
    // `where` seen read-only through a bind mount onto itself; nullopt with `why` when not possible.
    static std::optional<Mount> read_only(const std::filesystem::path& where, std::string* why);
    Mount(Mount&& other) noexcept : where_(std::exchange(other.where_, {})) {}
    Mount& operator=(Mount&&) = delete;
    ~Mount();
    // Undoes the mount now.
    void release();

private:
    explicit Mount(std::filesystem::path where) : where_(std::move(where)) {}
    std::filesystem::path where_;
};

// The program under test and the tools it is tested against.
std::string game_exe();
std::string store_child_exe();

// Whole-file read and write.
std::string slurp(const std::filesystem::path& file);
void spit(const std::filesystem::path& file, const std::string& bytes);

// Quotes a path for the shell.
std::string sh_quote(const std::string& s);

}  // namespace pk::test
