// libFuzzer target: what a progress.db may hold. Each input becomes a database file in a temp folder,
// either its bytes as they are (an arbitrary file where the store expects its database) or, decoded, a
// prefs table of one of several shapes filled with arbitrary rows (keys and values of every SQLite type:
// integers of any size, reals, text, blobs, NULL). The store is then opened on the folder, every value read,
// added to and written, and opened again. Only pk::StoreError may come out, every addition must give what
// the value read predicts, and what the store wrote must read back; anything else is a finding.

#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/store/progress_store.hpp"

namespace {

namespace fs = std::filesystem;

fs::path folder;

// Reads the input a byte or a few at a time; past the end everything reads 0.
class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    int64_t int64() {
        uint64_t v = 0;
        for (int i = 0; i < 8; ++i)
            v = (v << 8) | byte();
        return static_cast<int64_t>(v);
    }
    std::string text() {
        const size_t n = byte() % 40;
        std::string s;
        for (size_t i = 0; i < n; ++i)
            s += static_cast<char>(byte());
        return s;
    }
    bool done() const { return at_ >= size_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// Shapes of the prefs table: the game's own, and the ones a hand edit or another program could leave.
constexpr const char* k_tables[] = {
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID",
    "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER)",
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID",
    "CREATE TABLE prefs(key, value)",
    "CREATE TABLE prefs(key TEXT, value INTEGER, extra BLOB)",
    "CREATE TABLE other(a, b)",
};

void bind_any(sqlite3_stmt* stmt, int column, Bytes& in) {
    switch (in.byte() % 6) {
    case 0:
        sqlite3_bind_int64(stmt, column, in.int64());
        break;
    case 1:
        sqlite3_bind_int(stmt, column, static_cast<int>(in.int64()));
        break;
    case 2: {
        double d = 0;
        const int64_t bits = in.int64();
        std::memcpy(&d, &bits, sizeof d);
        sqlite3_bind_double(stmt, column, d);
        break;
    }
    case 3: {
        const std::string t = in.text();
        sqlite3_bind_text(stmt, column, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
        break;
    }
    case 4: {
        const std::string b = in.text();
        sqlite3_bind_blob(stmt, column, b.data(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
        break;
    }
    default:
        sqlite3_bind_null(stmt, column);
        break;
    }
}

// A database of one table shape with the rows the input describes (rows a constraint refuses are left out).
void write_rows(const fs::path& file, Bytes& in) {
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return;
    }
    const char* table = k_tables[in.byte() % std::size(k_tables)];
    sqlite3_exec(db, table, nullptr, nullptr, nullptr);
    const bool three = std::strstr(table, "extra") != nullptr;
    const char* insert = std::strstr(table, "other") ? "INSERT INTO other VALUES(?1, ?2)"
                         : three                     ? "INSERT INTO prefs VALUES(?1, ?2, ?3)"
                                                     : "INSERT INTO prefs VALUES(?1, ?2)";
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, insert, -1, &stmt, nullptr);
    for (int row = 0; row < 64 && !in.done() && stmt; ++row) {
        for (int c = 1; c <= (three ? 3 : 2); ++c)
            bind_any(stmt, c, in);
        sqlite3_step(stmt);
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "store_values: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // In memory where there is such a folder: every input makes, syncs and deletes a database.
    static char shm[] = "/dev/shm/pk_fuzz_store_XXXXXX";
    static char tmp[] = "/tmp/pk_fuzz_store_XXXXXX";
    char* dir = fs::is_directory("/dev/shm") ? shm : tmp;
    check(mkdtemp(dir) != nullptr, "cannot make its temp folder");
    folder = dir;
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(folder, ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        fs::remove_all(entry.path(), ec);
    const fs::path file = folder / "progress.db";
    if (size > 0 && data[0] == 'R') {
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    } else {
        Bytes in(data, size);
        write_rows(file, in);
    }
    try {
        std::vector<std::pair<std::string, int32_t>> wrote;
        {
            const auto store = pk::open_sqlite_store(folder, [](const std::string&) {});
            for (const auto& [key, value] : store->entries()) {
                check(store->get(key) == value, "get disagrees with entries");
                if (key.empty() || key.find('\0') != std::string::npos)
                    continue;  // such keys are never written
                const int32_t sum = store->add(key, value);
                check(sum == pk::saturating_add(value, value), "add disagrees with the value read");
            }
            store->set("TotalCash", 12345);
            store->atomically([](pk::StoreTxn& t) { t.add("TotalStars", 7); });
            wrote = store->entries();
        }
        const auto again = pk::open_sqlite_store(folder, [](const std::string&) {});
        check(again->entries() == wrote, "what the store wrote did not read back the same");
    } catch (const pk::StoreError&) {
        // Refused with a message naming the file.
    }
    return 0;
}
