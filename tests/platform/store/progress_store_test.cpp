// Rules every progress store keeps, run against both the SQLite and the in-memory implementation.

#include "platform/store/progress_store.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <latch>
#include <limits>
#include <optional>
#include <stdexcept>
#include <thread>

#include "tests/platform/store/store_test_support.hpp"

namespace {

using pk::StoreError;
using pk::StoreTxn;
using pk::test::TempDir;
using pk::test::WarningLog;
using Entries = std::vector<std::pair<std::string, int32_t>>;

// The kinds give the fixture one way to open either store; persists tells it whether values
// outlive the instance.
struct SqliteKind {
    static constexpr bool persists = true;
    static std::unique_ptr<pk::ProgressStore> open(const TempDir& dir, WarningLog& log) {
        return pk::open_sqlite_store(dir.path(), log.sink());
    }
};

// Needs neither folder nor log. Closing this store would lose its values, so persists is false and
// reopen leaves it alone.
struct MemoryKind {
    static constexpr bool persists = false;
    static std::unique_ptr<pk::ProgressStore> open(const TempDir&, WarningLog&) {
        return pk::make_memory_store();
    }
};

template <class Kind>
class ProgressStore : public ::testing::Test {
protected:
    // Any warning fails the test. The front line is read only when the check fails, so an empty
    // log is no problem.
    void TearDown() override {
        EXPECT_TRUE(log.lines.empty()) << "unexpected warning: " << log.lines.front();
    }

    // Closes and opens the store again on the same folder; the memory store keeps its one instance.
    void reopen() {
        if constexpr (Kind::persists) {
            // The old store must close before the new one opens; a plain assignment would open the
            // second while the first still held the file.
            store_ptr.reset();
            store_ptr = Kind::open(dir, log);
        }
    }

    // Order matters: store_ptr is opened with dir and log, so they come first, and it is destroyed
    // before them, closing the file while its folder still exists.
    TempDir dir;
    WarningLog log;
    std::unique_ptr<pk::ProgressStore> store_ptr = Kind::open(dir, log);
};

struct KindNames {
    template <class Kind>
    static std::string GetName(int) {  // NOLINT(readability-identifier-naming): gtest's name
        return std::is_same_v<Kind, SqliteKind> ? "sqlite" : "memory";
    }
};
using Kinds = ::testing::Types<SqliteKind, MemoryKind>;
// Runs each typed test below once per kind, with "sqlite" or "memory" in its name.
TYPED_TEST_SUITE(ProgressStore, Kinds, KindNames);

TYPED_TEST(ProgressStore, absent_key_reads_zero) {
    auto& store = *this->store_ptr;
    EXPECT_EQ(store.get("SelectMode"), 0);
    // Reading an absent key must not create an entry for it.
    EXPECT_TRUE(store.entries().empty());
    store.set("TotalCash", 300);
    EXPECT_EQ(store.get("TotalCash"), 300);
    // A shorter and a longer neighbour of a stored key must not match it. The empty key can be
    // read as zero, although writing it is refused.
    EXPECT_EQ(store.get("TotalCas"), 0);
    EXPECT_EQ(store.get("TotalCashX"), 0);
    EXPECT_EQ(store.get(""), 0);
}

// Every case is written, then read back both live and (sqlite) after a reopen. Keys differing only in
// case must stay apart, and a key full of SQL must be stored as plain text.
TYPED_TEST(ProgressStore, values_round_trip_and_survive_reopen) {
    const Entries cases = {
        {"Sound", 1},
        {"sound", 2},
        {"SOUND", 3},
        {"TotalCash", std::numeric_limits<int32_t>::max()},
        {"debt", std::numeric_limits<int32_t>::min()},
        {"minus_one", -1},
        {"written_zero", 0},
        {"DB12/31", 1},
        {"'); DROP TABLE prefs; --", 7},
        {"clé \xe2\x9c\x93", 8},
        {std::string(2000, 'k'), 9},
    };
    for (const auto& [key, value] : cases)
        this->store_ptr->set(key, value);

    // The keys are all different, so sorting the pairs sorts by key bytes, the order entries()
    // must return.
    Entries sorted = cases;
    std::sort(sorted.begin(), sorted.end());
    // The first round reads the live store and then reopens it, so the second reads what the file
    // kept.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "live" : "after reopen");
        for (const auto& [key, value] : cases)
            EXPECT_EQ(this->store_ptr->get(key), value) << key;
        EXPECT_EQ(this->store_ptr->entries(), sorted);
        this->reopen();
    }
}

TYPED_TEST(ProgressStore, overwrite_keeps_only_the_last_value) {
    auto& store = *this->store_ptr;
    store.set("HighestLevel", 1);
    store.set("HighestLevel", 2);
    store.set("HighestLevel", -5);
    EXPECT_EQ(store.get("HighestLevel"), -5);
    EXPECT_EQ(store.entries(), (Entries{{"HighestLevel", -5}}));
}

TYPED_TEST(ProgressStore, entries_are_sorted_by_bytes) {
    auto& store = *this->store_ptr;
    for (const char* key : {"b", "a0", "B", "a", "A", "_"})
        store.set(key, 1);
    std::vector<std::string> keys;
    for (const auto& entry : store.entries())
        keys.push_back(entry.first);
    // Byte order puts capitals before the underscore and the underscore before small letters; an
    // order that ignored case would mix "A" with "a".
    EXPECT_EQ(keys, (std::vector<std::string>{"A", "B", "_", "a", "a0", "b"}));
}

TYPED_TEST(ProgressStore, unusable_keys_are_refused_and_change_nothing) {
    auto& store = *this->store_ptr;
    store.set("Sound", 1);
    EXPECT_THROW(store.set("", 1), StoreError);
    try {
        // The explicit length keeps the NUL inside the key; without it the view would end at
        // "Sou".
        store.set(std::string_view("Sou\0nd", 6), 2);
        ADD_FAILURE() << "a key with a NUL was accepted";
    } catch (const StoreError& e) {
        // The message must spell the NUL as a backslash and a zero, because a raw one would cut
        // short the C string from what().
        EXPECT_NE(std::string(e.what()).find("Sou\\0nd"), std::string::npos) << e.what();
    }
    EXPECT_EQ(store.entries(), (Entries{{"Sound", 1}}));
}

TYPED_TEST(ProgressStore, step_sees_its_own_writes_and_commits_them_together) {
    auto& store = *this->store_ptr;
    store.set("TotalStars", 4);
    store.atomically([](StoreTxn& txn) {
        EXPECT_EQ(txn.get("TotalStars"), 4);
        // 4 - 3 leaves 1, and the counter, never written, starts from 0 and becomes 1.
        txn.set("TotalStars", txn.get("TotalStars") - 3);
        txn.set("M2Hint1Counter", txn.get("M2Hint1Counter") + 1);
        EXPECT_EQ(txn.get("TotalStars"), 1);
        EXPECT_EQ(txn.get("M2Hint1Counter"), 1);
    });
    // For SQLite this destroys the object that store refers to, so later reads go through
    // store_ptr.
    this->reopen();
    EXPECT_EQ(this->store_ptr->entries(), (Entries{{"M2Hint1Counter", 1}, {"TotalStars", 1}}));
}

TYPED_TEST(ProgressStore, throwing_step_leaves_no_trace) {
    this->store_ptr->set("TotalCash", 100);
    // The step's own exception must reach the caller with its type unchanged, while both the
    // overwrite and the new key are dropped.
    EXPECT_THROW(this->store_ptr->atomically([](StoreTxn& txn) {
        txn.set("TotalCash", 900);
        txn.set("CRA", 1);
        throw std::runtime_error("reward screen closed");
    }),
                 std::runtime_error);
    EXPECT_EQ(this->store_ptr->entries(), (Entries{{"TotalCash", 100}}));
    this->reopen();
    EXPECT_EQ(this->store_ptr->entries(), (Entries{{"TotalCash", 100}}));
    // The store is still usable for the next step.
    this->store_ptr->atomically([](StoreTxn& txn) { txn.set("CRA", 1); });
    EXPECT_EQ(this->store_ptr->get("CRA"), 1);
}

// Totals are added to, never wrapped: a balance at the top of its range stays there, a debt at the
// bottom too, and the sum is what both the live store and the file hold afterwards.
TYPED_TEST(ProgressStore, add_holds_at_the_ends_of_the_32_bit_range) {
    constexpr int32_t hi = std::numeric_limits<int32_t>::max();
    constexpr int32_t lo = std::numeric_limits<int32_t>::min();
    struct Case {
        const char* key;
        std::optional<int32_t> start;  // nullopt: never written
        int32_t delta;
        int32_t sum;
    };
    // NearTop would pass the maximum by 50 and is held there. TopToMinusOne adds the two extremes,
    // 2147483647 - 2147483648 = -1, which fits and must not be clamped.
    const Case cases[] = {
        {"TotalCash", 250, 100, 350},
        {"TotalStars", std::nullopt, 3, 3},
        {"Debt", std::nullopt, -7, -7},
        {"NearTop", hi - 50, 100, hi},
        {"AtTop", hi, 1, hi},
        {"NearBottom", lo + 5, -10, lo},
        {"TopToMinusOne", hi, lo, -1},
        {"Unchanged", 42, 0, 42},
        {"Spend", 5, -5, 0},
    };
    for (const Case& c : cases)
        if (c.start)
            this->store_ptr->set(c.key, *c.start);
    // add returns the sum after clamping, the same value the reads below must find.
    for (const Case& c : cases)
        EXPECT_EQ(this->store_ptr->add(c.key, c.delta), c.sum) << c.key;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "live" : "after reopen");
        for (const Case& c : cases)
            EXPECT_EQ(this->store_ptr->get(c.key), c.sum) << c.key;
        this->reopen();
    }
    // Inside a step an addition builds on the step's own writes.
    this->store_ptr->atomically([](StoreTxn& txn) {
        txn.set("Hint1Counter", 2);
        EXPECT_EQ(txn.add("Hint1Counter", 1), 3);
        EXPECT_EQ(txn.get("Hint1Counter"), 3);
    });
    EXPECT_EQ(this->store_ptr->get("Hint1Counter"), 3);
    EXPECT_THROW(this->store_ptr->add("", 1), StoreError);
}

TYPED_TEST(ProgressStore, calling_the_store_inside_its_own_step_throws_instead_of_deadlocking) {
    auto& store = *this->store_ptr;
    // The error leaves through atomically, so the step around the refused call fails as well.
    EXPECT_THROW(store.atomically([&](StoreTxn&) { store.get("Sound"); }), StoreError);
    EXPECT_THROW(store.atomically([&](StoreTxn&) { store.set("Sound", 1); }), StoreError);
    EXPECT_EQ(store.get("Sound"), 0);
}

TYPED_TEST(ProgressStore, concurrent_read_modify_write_steps_lose_no_increment) {
    auto& store = *this->store_ptr;
    constexpr int threads = 8;
    constexpr int increments = 1000;
    std::vector<std::jthread> workers;
    workers.reserve(threads);
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
            for (int i = 0; i < increments; ++i) {
                // The read and the write share one step; as separate calls, two threads could read
                // the same total and one increment would be lost.
                store.atomically([](StoreTxn& txn) { txn.set("TotalCash", txn.get("TotalCash") + 1); });
            }
        });
    }
    // Destroying the jthreads joins them, so the total is read only after all 8 * 1000 increments.
    workers.clear();
    EXPECT_EQ(store.get("TotalCash"), threads * increments);
    this->reopen();
    EXPECT_EQ(this->store_ptr->get("TotalCash"), threads * increments);
}

// The reward hand-off: a waiting reward flag must pay out exactly once even when two threads see it at
// the same moment.
TYPED_TEST(ProgressStore, grant_once_step_pays_once_when_raced) {
    auto& store = *this->store_ptr;
    // The flag is tested and cleared in the same step as the payout, so the thread that comes
    // second finds 0 and pays nothing.
    const auto grant = [&store] {
        store.atomically([](StoreTxn& txn) {
            if (txn.get("CRA") == 1) {
                txn.set("CRA", 0);
                txn.set("TotalCash", txn.get("TotalCash") + 100);
            }
        });
    };
    constexpr int rounds = 100;
    for (int round = 0; round < rounds; ++round) {
        store.set("CRA", 1);
        // Releases both threads together to make them collide; a fresh latch is needed each round
        // because it cannot be reset.
        std::latch start(2);
        {
            std::jthread a([&] {
                start.arrive_and_wait();
                grant();
            });
            std::jthread b([&] {
                start.arrive_and_wait();
                grant();
            });
        }
        // Both threads were joined at the end of the block above. Round 0 must leave 100; a double
        // payout would leave 200.
        ASSERT_EQ(store.get("TotalCash"), (round + 1) * 100) << "round " << round;
        ASSERT_EQ(store.get("CRA"), 0);
    }
}

// An ad thread writes flags while the game thread reads every frame; the reads must always see a value
// that was written, in order, and the run must be clean under ThreadSanitizer.
TYPED_TEST(ProgressStore, reads_while_another_thread_writes) {
    auto& store = *this->store_ptr;
    constexpr int32_t last = 500;
    std::atomic<bool> done{false};
    // Declared after done, so if a failed assertion returns early the thread is joined before the
    // flag it writes goes away.
    std::jthread writer([&] {
        for (int32_t v = 1; v <= last; ++v) {
            store.set("SVA", v);
            store.atomically([v](StoreTxn& txn) { txn.set("Show_VC_Ad", v); });
        }
        done = true;
    });
    // Starts at 0, which is what the key reads before the first write.
    int32_t seen = 0;
    while (!done) {
        const int32_t now = store.get("SVA");
        // The writer only counts up, so a value below the last one read would mean the store had
        // gone back to an older state.
        ASSERT_GE(now, seen);
        ASSERT_LE(now, last);
        seen = now;
        // The listing may catch the two keys at different counts, so only their range is checked.
        for (const auto& [key, value] : store.entries())
            ASSERT_TRUE(value >= 0 && value <= last) << key;
    }
    writer.join();
    EXPECT_EQ(store.get("SVA"), last);
    EXPECT_EQ(store.get("Show_VC_Ad"), last);
}

}  // namespace
