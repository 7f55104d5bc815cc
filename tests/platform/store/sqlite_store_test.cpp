// What only the SQLite store has to get right: its file, broken files, unusable folders, failed writes,
// hand edits and a second copy of the game on the same folder.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <latch>
#include <limits>
#include <random>
#include <regex>
#include <stdexcept>
#include <thread>

#include "platform/store/progress_store.hpp"
#include "platform/store/sqlite_tools.hpp"
#include "tests/platform/store/store_test_support.hpp"

namespace {

namespace fs = std::filesystem;
using pk::StoreError;
using pk::StoreTxn;
using pk::test::read_file;
using pk::test::TempDir;
using pk::test::WarningLog;
using pk::test::write_file;

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Files in dir whose names mark a moved-aside database.
std::vector<fs::path> corrupt_copies(const fs::path& dir) {
    static const std::regex name(R"(progress\.db\.corrupt-\d{8}T\d{6}Z(-\d+)?)");
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (std::regex_match(entry.path().filename().string(), name))
            found.push_back(entry.path());
    }
    return found;
}

// The bytes of a real progress database with many keys, closed cleanly.
std::string database_bytes() {
    TempDir dir;
    {
        const auto store = pk::open_sqlite_store(dir.path(), {});
        store->atomically([](StoreTxn& txn) {
            for (int i = 0; i < 3000; ++i)
                txn.set("key" + std::to_string(i), i);
        });
    }
    return read_file(dir.db_file());
}

TEST(SqliteStore, creates_missing_folders_and_reports_its_file) {
    TempDir dir;
    const fs::path nested = dir.path() / "save" / "slot";
    const auto store = pk::open_sqlite_store(nested, {});
    store->set("Sound", 1);
    EXPECT_EQ(store->location(), (nested / "progress.db").string());
    EXPECT_TRUE(fs::is_regular_file(nested / "progress.db"));
}

struct BrokenFile {
    const char* name;
    std::string bytes;
    std::string wal;  // a -wal companion next to it, when not empty
};

TEST(SqliteStore, non_database_file_is_moved_aside_and_a_fresh_store_used) {
    std::mt19937 rng(7);
    std::string noise(8192, '\0');
    for (char& c : noise)
        c = static_cast<char>(rng());
    const std::string real = database_bytes();

    std::string foreign;
    {
        TempDir dir;
        pk::sqlite_execute(dir.db_file(),
                           "CREATE TABLE prefs(name TEXT, data BLOB); INSERT INTO prefs VALUES('a', x'00');");
        foreign = read_file(dir.db_file());
    }

    const std::vector<BrokenFile> cases = {
        {"random bytes", noise, ""},
        {"text file", "TotalCash=500\nSound=1\n", ""},
        {"database cut to its header", real.substr(0, 100), ""},
        {"database cut in half", real.substr(0, real.size() / 2), ""},
        {"database of another shape", foreign, ""},
        {"random bytes with a log beside them", noise.substr(0, 4096), "not a log either"},
    };
    for (const auto& broken : cases) {
        SCOPED_TRACE(broken.name);
        TempDir dir;
        write_file(dir.db_file(), broken.bytes);
        if (!broken.wal.empty())
            write_file(dir.path() / "progress.db-wal", broken.wal);

        WarningLog log;
        auto store = pk::open_sqlite_store(dir.path(), log.sink());

        const auto moved = corrupt_copies(dir.path());
        ASSERT_EQ(moved.size(), 1u);
        // Compared as a bool: a failure must not print kilobytes of binary.
        EXPECT_TRUE(read_file(moved[0]) == broken.bytes) << "the moved copy is not the original file";
        if (!broken.wal.empty()) {
            EXPECT_EQ(read_file(moved[0].string() + "-wal"), broken.wal);
        }
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_TRUE(contains(log.lines[0], dir.db_file().string())) << log.lines[0];
        EXPECT_TRUE(contains(log.lines[0], moved[0].string())) << log.lines[0];

        EXPECT_TRUE(store->entries().empty());
        store->set("TotalCash", 40);
        store.reset();
        store = pk::open_sqlite_store(dir.path(), log.sink());
        EXPECT_EQ(store->get("TotalCash"), 40);
        EXPECT_EQ(log.lines.size(), 1u) << "the fresh store was itself reported broken";
    }
}

TEST(SqliteStore, second_broken_file_in_the_same_second_keeps_both_copies) {
    TempDir dir;
    for (const char* bytes : {"first broken file", "second broken file"}) {
        write_file(dir.db_file(), bytes);
        pk::open_sqlite_store(dir.path(), {});
    }
    std::vector<std::string> kept;
    for (const auto& file : corrupt_copies(dir.path()))
        kept.push_back(read_file(file));
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"first broken file", "second broken file"}));
}

TEST(SqliteStore, integrity_check_tells_sound_from_damaged) {
    TempDir dir;
    pk::open_sqlite_store(dir.path(), {})->set("Sound", 1);
    EXPECT_EQ(pk::sqlite_integrity_check(dir.db_file()), "ok");
    const std::string real = database_bytes();
    write_file(dir.db_file(), real.substr(0, real.size() / 2));
    EXPECT_NE(pk::sqlite_integrity_check(dir.db_file()), "ok");
    EXPECT_NE(pk::sqlite_integrity_check(dir.path() / "missing.db"), "ok");
    EXPECT_FALSE(fs::exists(dir.path() / "missing.db"));
}

// Tests run as root, so permission bits cannot make a folder unwritable; a regular file in the way can.
TEST(SqliteStore, unusable_location_throws_naming_the_path) {
    struct Case {
        const char* name;
        fs::path (*arrange)(const fs::path& root);  // returns the folder to open
    };
    const Case cases[] = {
        {"folder below a regular file",
         [](const fs::path& root) {
             write_file(root / "file", "x");
             return root / "file" / "sub";
         }},
        {"folder is a regular file",
         [](const fs::path& root) {
             write_file(root / "file", "x");
             return root / "file";
         }},
        {"database is a folder",
         [](const fs::path& root) {
             fs::create_directory(root / "progress.db");
             return root;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path folder = c.arrange(dir.path());
        const std::string expected =
            "cannot open progress store at " + (folder / "progress.db").string() + ": ";
        try {
            pk::open_sqlite_store(folder, {});
            ADD_FAILURE() << "opened";
        } catch (const StoreError& e) {
            EXPECT_TRUE(contains(e.what(), expected)) << e.what();
        }
        EXPECT_TRUE(corrupt_copies(dir.path()).empty()) << "an unusable place is no broken file";
    }
}

// Holds the process's file size limit at `bytes` so writes past it fail as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        old_handler_ = signal(SIGXFSZ, SIG_IGN);  // report EFBIG instead of killing the process
        getrlimit(RLIMIT_FSIZE, &old_limit_);
        rlimit limit = old_limit_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_limit_);
        signal(SIGXFSZ, old_handler_);
    }

private:
    rlimit old_limit_{};
    sighandler_t old_handler_{};
};

TEST(SqliteStore, failed_write_throws_naming_the_file_and_keeps_the_old_value) {
    TempDir dir;
    auto store = pk::open_sqlite_store(dir.path(), {});
    store->set("TotalCash", 100);
    const auto log_size = fs::file_size(dir.path() / "progress.db-wal");
    {
        // Every commit appends to the log, so a limit at its current size fails the next one.
        const FileSizeLimit full(log_size);
        for (const auto& [key, value] :
             std::vector<std::pair<std::string, int32_t>>{{"TotalCash", 500}, {"Sound", 1}}) {
            try {
                store->set(key, value);
                ADD_FAILURE() << "write of " << key << " succeeded past the size limit";
            } catch (const StoreError& e) {
                EXPECT_TRUE(contains(e.what(), dir.db_file().string())) << e.what();
                EXPECT_TRUE(contains(e.what(), key)) << e.what();
            }
        }
        EXPECT_THROW(store->atomically([](StoreTxn& txn) {
            txn.set("TotalCash", 700);
            txn.set("LHR", 1);
        }),
                     StoreError);
        EXPECT_EQ(store->get("TotalCash"), 100);
        EXPECT_EQ(store->get("Sound"), 0);
        EXPECT_EQ(store->entries(), (std::vector<std::pair<std::string, int32_t>>{{"TotalCash", 100}}));
    }
    store->set("Sound", 1);  // room again: the same store recovers
    store.reset();
    store = pk::open_sqlite_store(dir.path(), {});
    EXPECT_EQ(store->entries(),
              (std::vector<std::pair<std::string, int32_t>>{{"Sound", 1}, {"TotalCash", 100}}));
}

TEST(SqliteStore, hand_edited_values_outside_32_bits_are_clamped_with_a_warning) {
    TempDir dir;
    pk::open_sqlite_store(dir.path(), {})->set("Sound", 1);
    pk::sqlite_execute(dir.db_file(),
                       "INSERT INTO prefs VALUES('TotalCash', 5000000000), ('TotalStars', -5000000000),"
                       " ('HighestLevel', 2.75), ('chkVal', 'one');");
    WarningLog log;
    const auto store = pk::open_sqlite_store(dir.path(), log.sink());
    EXPECT_EQ(store->get("TotalCash"), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(store->get("TotalStars"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(store->get("HighestLevel"), 2);
    EXPECT_EQ(store->get("chkVal"), 0);
    EXPECT_EQ(store->get("Sound"), 1);
    ASSERT_EQ(log.lines.size(), 4u);
    for (const char* key : {"TotalCash", "TotalStars", "HighestLevel", "chkVal"}) {
        const bool named = std::any_of(log.lines.begin(), log.lines.end(), [&](const std::string& line) {
            return contains(line, "\"" + std::string(key) + "\"") && contains(line, dir.db_file().string());
        });
        EXPECT_TRUE(named) << "no warning names " << key;
    }
    store->set("TotalCash", 7);
    EXPECT_EQ(store->get("TotalCash"), 7);
}

// A prefs table whose columns are not the game's: SQLite would convert every value silently (a TEXT
// value column stores numbers as text, read back as 0), so the file is moved aside like a broken one, the
// warning names the columns it has, and the game starts a fresh store. The game's own table passes
// whatever the case of its declared types.
TEST(SqliteStore, prefs_table_of_other_columns_is_moved_aside_naming_them) {
    struct Case {
        const char* name;
        const char* table;
        const char* says;  // empty: the table fits
    };
    const Case cases[] = {
        {"text value", "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID",
         "key TEXT PRIMARY KEY, value TEXT"},
        {"integer key", "CREATE TABLE prefs(key INTEGER PRIMARY KEY, value INTEGER) WITHOUT ROWID",
         "key INTEGER PRIMARY KEY, value INTEGER"},
        {"untyped columns", "CREATE TABLE prefs(key PRIMARY KEY, value)",
         "key (no type) PRIMARY KEY, value (no type)"},
        {"no primary key", "CREATE TABLE prefs(key TEXT, value INTEGER)", "key TEXT, value INTEGER"},
        {"a third column", "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER, note TEXT)",
         "key TEXT PRIMARY KEY, value INTEGER, note TEXT"},
        {"real value", "CREATE TABLE prefs(key TEXT PRIMARY KEY, value REAL)",
         "key TEXT PRIMARY KEY, value REAL"},
        {"the game's table in lower case",
         "CREATE TABLE prefs(key text primary key not null, value integer not null)", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        pk::sqlite_execute(dir.db_file(), std::string(c.table) +
                                              "; INSERT INTO prefs(key, value) VALUES('TotalCash', 900);");
        const std::string original = read_file(dir.db_file());
        WarningLog log;
        const auto store = pk::open_sqlite_store(dir.path(), log.sink());
        const auto moved = corrupt_copies(dir.path());
        if (std::string(c.says).empty()) {
            EXPECT_TRUE(moved.empty());
            EXPECT_TRUE(log.lines.empty()) << log.lines.front();
            EXPECT_EQ(store->get("TotalCash"), 900);
            continue;
        }
        ASSERT_EQ(moved.size(), 1u);
        EXPECT_TRUE(read_file(moved[0]) == original) << "the moved copy is not the original file";
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_TRUE(contains(log.lines[0], dir.db_file().string())) << log.lines[0];
        EXPECT_TRUE(contains(log.lines[0], moved[0].string())) << log.lines[0];
        EXPECT_TRUE(contains(log.lines[0], std::string("its prefs table has the columns ") + c.says +
                                               ", not key TEXT PRIMARY KEY, value INTEGER"))
            << log.lines[0];
        EXPECT_TRUE(store->entries().empty());
        store->set("TotalCash", 5);
        EXPECT_EQ(pk::open_sqlite_store(dir.path(), {})->get("TotalCash"), 5);
    }
}

// The addition is made in SQL against the file, and must come out as the in-memory copy would compute it
// from the value it reads, hand-edited values included.
TEST(SqliteStore, add_in_the_file_agrees_with_the_value_read_back) {
    TempDir dir;
    pk::open_sqlite_store(dir.path(), {})->set("Sound", 1);
    pk::sqlite_execute(dir.db_file(),
                       "INSERT INTO prefs VALUES('Huge', 5000000000), ('Tiny', -5000000000), ('Frac', 2.75),"
                       " ('NegFrac', -2.75), ('Word', 'one'), ('Top', 2147483600), ('Plain', 12);");
    WarningLog log;
    const auto store = pk::open_sqlite_store(dir.path(), log.sink());
    for (const int32_t delta :
         {100, -100, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()}) {
        for (const char* key : {"Huge", "Tiny", "Frac", "NegFrac", "Word", "Top", "Plain", "Absent"}) {
            SCOPED_TRACE(std::string(key) + " + " + std::to_string(delta));
            const int32_t before = store->get(key);
            const int32_t expected = pk::saturating_add(before, delta);
            EXPECT_EQ(store->add(key, delta), expected);
            EXPECT_EQ(store->get(key), expected);
            EXPECT_EQ(pk::open_sqlite_store(dir.path(), {})->get(key), expected)
                << "the file holds another sum";
            // Back to the hand-edited value for the next delta.
            pk::sqlite_execute(dir.db_file(), "DELETE FROM prefs WHERE key = '" + std::string(key) + "'");
        }
        pk::sqlite_execute(
            dir.db_file(),
            "INSERT INTO prefs VALUES('Huge', 5000000000), ('Tiny', -5000000000), ('Frac', 2.75),"
            " ('NegFrac', -2.75), ('Word', 'one'), ('Top', 2147483600), ('Plain', 12);");
        store->set("Sound", 1);  // a write step reads the file's new values into the copy in memory
    }
}

// A copy whose values in memory are stale (it has not written since the other copy paid) still adds to
// what the file holds: neither payout is lost.
TEST(SqliteStore, addition_from_a_stale_copy_keeps_the_other_copys_payout) {
    TempDir dir;
    const auto first = pk::open_sqlite_store(dir.path(), {});
    const auto second = pk::open_sqlite_store(dir.path(), {});
    first->set("TotalCash", 1000);
    EXPECT_EQ(second->add("TotalCash", 100), 1100);
    EXPECT_EQ(first->get("TotalCash"), 1000) << "reads are served from memory until the next write";
    EXPECT_EQ(first->add("TotalCash", 100), 1200);
    second->atomically([](StoreTxn& txn) { EXPECT_EQ(txn.add("TotalStars", 2), 2); });
    EXPECT_EQ(first->add("TotalStars", 3), 5);
    EXPECT_EQ(pk::open_sqlite_store(dir.path(), {})->entries(),
              (std::vector<std::pair<std::string, int32_t>>{{"TotalCash", 1200}, {"TotalStars", 5}}));
}

// The mode and level a copy of the game plays stay its own while another copy on the same folder picks
// others; the file keeps the last pick for the next start, and every other key is shared as before.
TEST(SqliteStore, local_keys_stay_with_the_copy_that_wrote_them) {
    TempDir dir;
    pk::open_sqlite_store(dir.path(), {})->set("SelectLevel", 1);
    const std::vector<std::string> local = {"SelectMode", "SelectLevel"};
    const auto a = pk::keep_keys_local(pk::open_sqlite_store(dir.path(), {}), local);
    const auto b = pk::keep_keys_local(pk::open_sqlite_store(dir.path(), {}), local);
    EXPECT_EQ(a->get("SelectLevel"), 1) << "before a copy picks, it reads the last pick";
    a->set("SelectMode", 2);
    a->set("SelectLevel", 3);
    b->set("SelectMode", 1);
    b->atomically([](StoreTxn& txn) {
        txn.set("SelectLevel", 2);
        EXPECT_EQ(txn.get("SelectLevel"), 2);
        txn.add("TotalCash", 100);
    });
    a->add("TotalCash", 100);  // a write step brings a's copy of the shared keys up to date
    EXPECT_EQ(a->get("SelectMode"), 2);
    EXPECT_EQ(a->get("SelectLevel"), 3);
    EXPECT_EQ(b->get("SelectMode"), 1);
    EXPECT_EQ(b->get("SelectLevel"), 2);
    a->atomically([](StoreTxn& txn) { EXPECT_EQ(txn.add("SelectLevel", 1), 4); });
    EXPECT_EQ(a->get("SelectLevel"), 4);
    EXPECT_EQ(b->get("SelectLevel"), 2);
    EXPECT_EQ(a->get("TotalCash"), 200);
    const auto entries = a->entries();
    EXPECT_NE(std::find(entries.begin(), entries.end(), std::pair<std::string, int32_t>{"SelectLevel", 4}),
              entries.end());
    // A throwing step changes no local key either.
    EXPECT_THROW(a->atomically([](StoreTxn& txn) {
        txn.set("SelectMode", 3);
        throw std::runtime_error("left the menu");
    }),
                 std::runtime_error);
    EXPECT_EQ(a->get("SelectMode"), 2);
    const auto fresh = pk::open_sqlite_store(dir.path(), {});
    EXPECT_EQ(fresh->get("SelectLevel"), 4);
    EXPECT_EQ(fresh->get("SelectMode"), 1);
    EXPECT_EQ(fresh->get("TotalCash"), 200);
}

TEST(SqliteStore, two_stores_on_one_folder_pick_up_each_others_commits) {
    TempDir dir;
    const auto first = pk::open_sqlite_store(dir.path(), {});
    const auto second = pk::open_sqlite_store(dir.path(), {});
    first->set("TotalCash", 100);
    second->atomically([](StoreTxn& txn) { txn.set("TotalCash", txn.get("TotalCash") + 50); });
    EXPECT_EQ(second->get("TotalCash"), 150);
    first->set("Sound", 1);  // a write brings the copy in memory up to date
    EXPECT_EQ(first->get("TotalCash"), 150);
    second->set("ControlSelect", 1);
    EXPECT_EQ(second->get("Sound"), 1);
}

TEST(SqliteStore, two_stores_on_one_folder_lose_no_increment) {
    TempDir dir;
    constexpr int per_store = 300;
    {
        std::latch opened(2);
        std::vector<std::jthread> copies;
        copies.reserve(2);
        for (int c = 0; c < 2; ++c) {
            copies.emplace_back([&] {
                const auto store = pk::open_sqlite_store(dir.path(), {});
                opened.arrive_and_wait();
                for (int i = 0; i < per_store; ++i) {
                    store->atomically(
                        [](StoreTxn& txn) { txn.set("TotalStars", txn.get("TotalStars") + 1); });
                    // Lets the other copy in between steps; otherwise one can finish before the other starts.
                    std::this_thread::sleep_for(std::chrono::microseconds(100));
                }
            });
        }
    }
    EXPECT_EQ(pk::open_sqlite_store(dir.path(), {})->get("TotalStars"), 2 * per_store);
}

TEST(SqliteStore, write_waits_while_another_store_holds_the_lock) {
    TempDir dir;
    const auto holder = pk::open_sqlite_store(dir.path(), {});
    const auto waiter = pk::open_sqlite_store(dir.path(), {});
    std::jthread other;
    std::string other_error;
    holder->atomically([&](StoreTxn& txn) {
        txn.set("LHR", 1);
        other = std::jthread([&] {
            try {
                waiter->set("SVA", 1);
            } catch (const StoreError& e) {
                other_error = e.what();
            }
        });
        // Long next to a commit, short next to the busy timeout: the other write has to wait it out.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    });
    other.join();
    EXPECT_EQ(other_error, "");
    waiter->set("CRA", 1);
    EXPECT_EQ(waiter->entries(),
              (std::vector<std::pair<std::string, int32_t>>{{"CRA", 1}, {"LHR", 1}, {"SVA", 1}}));
}

}  // namespace
