#pragma once

// Helpers shared by the progress store tests: a private temporary folder and whole-file reads/writes.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace pk::test {

// A fresh folder under the test temp dir, removed with everything in it when the object ends.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::path(::testing::TempDir()) / "pk_store_XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed for " + pattern);
        path_ = pattern;
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }

    // The folder itself.
    const std::filesystem::path& path() const { return path_; }
    // The progress database a store opened on this folder uses.
    std::filesystem::path db_file() const { return path_ / "progress.db"; }

private:
    std::filesystem::path path_;
};

// The whole file as bytes.
inline std::string read_file(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the file with bytes.
inline void write_file(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Collects the warnings a store reports, so a test can assert on them (or on there being none).
struct WarningLog {
    std::vector<std::string> lines;
    // A callback for open_sqlite_store that appends to lines; the log must outlive the store.
    auto sink() {
        return [this](const std::string& line) { lines.push_back(line); };
    }
};

}  // namespace pk::test
