// Cost of progress store reads and writes: the game reads flags every frame, so a read must stay far
// below a microsecond; a write is one commit.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/store/progress_store.hpp"

namespace {

namespace fs = std::filesystem;

// A temporary data folder, removed again when the benchmark ends.
class BenchDir {
public:
    BenchDir() {
        std::string pattern = (fs::temp_directory_path() / "pk_store_bench_XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed for " + pattern);
        path_ = pattern;
    }
    BenchDir(const BenchDir&) = delete;
    BenchDir& operator=(const BenchDir&) = delete;
    ~BenchDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Fills a store with about as many keys as a long-played game holds.
void fill(pk::ProgressStore& store) {
    store.atomically([](pk::StoreTxn& txn) {
        for (int i = 0; i < 60; ++i)
            txn.set("M3Hint" + std::to_string(i) + "Counter", i);
        txn.set("TotalCash", 1200);
        txn.set("CRA", 0);
    });
}

void BM_StoreRead(benchmark::State& state) {
    const BenchDir dir;
    const auto store = pk::open_sqlite_store(dir.path(), {});
    fill(*store);
    for (auto _ : state)
        benchmark::DoNotOptimize(store->get("TotalCash"));
}
BENCHMARK(BM_StoreRead);

void BM_StoreReadAbsent(benchmark::State& state) {
    const BenchDir dir;
    const auto store = pk::open_sqlite_store(dir.path(), {});
    fill(*store);
    for (auto _ : state)
        benchmark::DoNotOptimize(store->get("DB12/31"));
}
BENCHMARK(BM_StoreReadAbsent);

void BM_StoreWrite(benchmark::State& state) {
    const BenchDir dir;
    const auto store = pk::open_sqlite_store(dir.path(), {});
    fill(*store);
    int32_t value = 0;
    for (auto _ : state)
        store->set("TotalCash", ++value);
}
BENCHMARK(BM_StoreWrite);

void BM_StoreGrantStep(benchmark::State& state) {
    const BenchDir dir;
    const auto store = pk::open_sqlite_store(dir.path(), {});
    fill(*store);
    for (auto _ : state) {
        store->atomically([](pk::StoreTxn& txn) {
            txn.set("CRA", 0);
            txn.set("TotalCash", txn.get("TotalCash") + 100);
        });
    }
}
BENCHMARK(BM_StoreGrantStep);

void BM_MemoryStoreRead(benchmark::State& state) {
    const auto store = pk::make_memory_store();
    fill(*store);
    for (auto _ : state)
        benchmark::DoNotOptimize(store->get("TotalCash"));
}
BENCHMARK(BM_MemoryStoreRead);

}  // namespace

BENCHMARK_MAIN();
