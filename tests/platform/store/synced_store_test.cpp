// The synced store tells its owner of every write it committed (the browser build then copies the saves
// to IndexedDB), and of nothing else.

#include "platform/store/synced_store.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

struct SyncedStoreTest : ::testing::Test {
    int commits = 0;
    // The callback writes to commits through this, so commits is declared first and outlives the
    // store.
    std::unique_ptr<pk::ProgressStore> store =
        pk::make_synced_store(pk::make_memory_store(), [this] { ++commits; });
};

TEST_F(SyncedStoreTest, every_committed_write_is_reported_after_it_is_visible) {
    int seen_at_report = -1;
    // The callback has to read the very store it is passed to, which doesn't exist yet. It
    // therefore goes through raw, which must be set before the first write, since the callback
    // dereferences it unchecked.
    pk::ProgressStore* raw = nullptr;
    auto watched = pk::make_synced_store(pk::make_memory_store(), [&] {
        ++commits;
        seen_at_report = raw->get("TotalCash");
    });
    raw = watched.get();
    watched->set("TotalCash", 100);
    EXPECT_EQ(commits, 1);
    EXPECT_EQ(seen_at_report, 100);
    // The step reads the committed 100 and adds 5, so the callback must already see 105 when it
    // runs.
    watched->atomically([](pk::StoreTxn& t) {
        t.set("TotalCash", t.get("TotalCash") + 5);
        t.set("HighestLevel", 1);
    });
    EXPECT_EQ(commits, 2);  // one transaction, one report
    EXPECT_EQ(seen_at_report, 105);
    EXPECT_EQ(watched->get("HighestLevel"), 1);
}

TEST_F(SyncedStoreTest, a_write_that_fails_reports_nothing) {
    EXPECT_THROW(store->set("", 1), pk::StoreError);
    EXPECT_THROW(store->atomically([](pk::StoreTxn& t) {
        t.set("TotalCash", 1);
        throw std::runtime_error("the step fails");
    }),
                 std::runtime_error);
    EXPECT_EQ(commits, 0);
    // The step had set 1 before it threw, so reading 0 shows that the write was undone, not just
    // left unreported.
    EXPECT_EQ(store->get("TotalCash"), 0);
}

TEST_F(SyncedStoreTest, reads_pass_through_unreported) {
    store->set("a", 1);
    store->set("b", 2);
    // Both sets above were reported, so the count restarts here to cover the reads alone.
    commits = 0;
    EXPECT_EQ(store->get("a"), 1);
    EXPECT_EQ(store->entries().size(), 2u);
    EXPECT_EQ(store->location(), ":memory:");
    EXPECT_EQ(commits, 0);
}

}  // namespace
