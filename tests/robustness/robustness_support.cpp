/*
 * Runs programs for the tests as real processes, captures what they print, and sets up the folders
 * and mounts they run on. A background child writes stdout and stderr into one pipe. Line reads
 * and the final wait share a single buffer, so bytes read past a newline are kept for the next
 * call. Children, folders and mounts are each undone by their owner's destructor, and a cleared
 * pid, descriptor or path marks what is already gone.
 */
#include "tests/robustness/robustness_support.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace pk::test {

namespace fs = std::filesystem;

ProcessResult run_shell(const std::string& command) {
    ProcessResult r;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p)
        return r;
    std::array<char, 4096> buf{};
    size_t n = 0;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
        r.out.append(buf.data(), n);
    const int st = pclose(p);
    r.exit_code = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

ChildProcess::ChildProcess(std::vector<std::string> argv) {
    int fds[2];
    // Close-on-exec keeps the raw pipe ends out of the started program; the dup2 copies made in
    // the child do not carry the flag, so its output still arrives.
    if (pipe2(fds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed: " + std::string(strerror(errno)));
    std::vector<char*> args;
    for (auto& a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    pid_ = fork();
    if (pid_ < 0)
        throw std::runtime_error("fork failed: " + std::string(strerror(errno)));
    if (pid_ == 0) {
        dup2(fds[1], STDOUT_FILENO);
        dup2(fds[1], STDERR_FILENO);
        execv(args[0], args.data());
        _exit(127);
    }
    // The parent must drop its own write end, or reads would never see end of file after the child
    // exits.
    close(fds[1]);
    fd_ = fds[0];
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0)
        kill_now();
    if (fd_ >= 0)
        close(fd_);
}

std::optional<std::string> ChildProcess::read_line(double timeout_s) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout_s);
    for (;;) {
        // Buffered text is checked before the deadline, so a line already received is returned
        // even with a timeout of 0. With "a\nb" buffered, this call returns "a" and leaves "b".
        if (auto nl = buffer_.find('\n'); nl != std::string::npos) {
            std::string line = buffer_.substr(0, nl);
            buffer_.erase(0, nl + 1);
            return line;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(give_up - std::chrono::steady_clock::now());
        // A timeout leaves any partial line in the buffer for a later call.
        if (left.count() <= 0 || fd_ < 0)
            return std::nullopt;
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0)
            return std::nullopt;
        std::array<char, 4096> buf{};
        const ssize_t n = read(fd_, buf.data(), buf.size());
        if (n <= 0) {
            close(fd_);
            fd_ = -1;
            // At end of output, a last line without a newline still counts as a line.
            if (buffer_.empty())
                return std::nullopt;
            return std::exchange(buffer_, {});
        }
        buffer_.append(buf.data(), static_cast<size_t>(n));
    }
}

int ChildProcess::wait(std::string* rest_of_output) {
    std::string rest = std::exchange(buffer_, {});
    if (fd_ >= 0) {
        std::array<char, 4096> buf{};
        ssize_t n = 0;
        // Drain the pipe before waitpid: a child blocked on a full pipe would never exit.
        while ((n = read(fd_, buf.data(), buf.size())) > 0)
            rest.append(buf.data(), static_cast<size_t>(n));
        close(fd_);
        fd_ = -1;
    }
    if (rest_of_output)
        *rest_of_output = rest;
    int st = 0;
    if (pid_ > 0 && waitpid(pid_, &st, 0) == pid_) {
        pid_ = -1;
        return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
    pid_ = -1;
    return -1;
}

void ChildProcess::kill_now() {
    // A pid of -1 passed to kill would signal every process this one may signal.
    if (pid_ <= 0)
        return;
    ::kill(pid_, SIGKILL);
    int st = 0;
    waitpid(pid_, &st, 0);
    pid_ = -1;
}

ScratchDir::ScratchDir() {
    std::string pattern = (fs::path(::testing::TempDir()) / "pk_hostile_XXXXXX").string();
    // mkdtemp replaces the X's in place, so the pattern then holds the real folder name.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed for " + pattern);
    path_ = pattern;
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
}

namespace {

// A mount namespace of our own, so that a test killed half way leaves no mount behind on the machine.
// Failing that (no privilege for it), mounts go to the shared namespace and are undone on destruction.
void private_mounts_once() {
    static const bool done = [] {
        if (unshare(CLONE_NEWNS) != 0)
            return false;
        // A new namespace can inherit shared propagation; making the whole tree private stops
        // later mounts from spreading back.
        return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    }();
    (void)done;
}

}  // namespace

std::optional<Mount> Mount::tmpfs(const fs::path& where, uint64_t bytes, std::string* why) {
    private_mounts_once();
    const std::string opts = "size=" + std::to_string(bytes) + ",mode=0755";
    if (mount("tmpfs", where.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, opts.c_str()) != 0) {
        if (why)
            *why = "mount -t tmpfs on " + where.string() + ": " + strerror(errno);
        return std::nullopt;
    }
    return Mount(where);
}

std::optional<Mount> Mount::read_only(const fs::path& where, std::string* why) {
    private_mounts_once();
    if (mount(where.c_str(), where.c_str(), nullptr, MS_BIND, nullptr) != 0) {
        if (why)
            *why = "bind mount of " + where.string() + ": " + strerror(errno);
        return std::nullopt;
    }
    // Owning the bind mount before the remount means a failure below undoes it on return.
    Mount m(where);
    // With MS_BIND, the remount changes only this mount point's flags, so the underlying
    // filesystem stays writable elsewhere.
    if (mount(nullptr, where.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
        if (why)
            *why = "read-only remount of " + where.string() + ": " + strerror(errno);
        return std::nullopt;
    }
    return m;
}

Mount::~Mount() {
    release();
}

void Mount::release() {
    if (where_.empty())
        return;
    // A lazy detach works even while files under the mount are still open.
    umount2(where_.c_str(), MNT_DETACH);
    where_.clear();
}

std::string game_exe() {
#ifdef PK_PRANKSTER_EXE
    return PK_PRANKSTER_EXE;
#else
    return {};
#endif
}

std::string store_child_exe() {
    return (fs::path(PK_TOOLS_DIR) / "store_crash_child").string();
}

std::string slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void spit(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Each single quote closes the string, adds an escaped quote and reopens it: it's becomes
// 'it'\''s'.
std::string sh_quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

}  // namespace pk::test
