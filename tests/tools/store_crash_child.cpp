// store_crash_child DIR: writes to the progress store in DIR until it is killed, for the crash test.
//
// Prints "gen G" once the store is open (G = this run's number, kept in the store under "gen"), then
// writes k0, k1, ... and prints "ack N" after the write of kN has returned. kN holds G * 1000000 + N + 1.
// Odd N are written inside an atomic step that also sets "pair_a" and "pair_b" to the same value, so a
// crash in the middle of a step can be seen as the two differing.

#include <cstdio>
#include <exception>
#include <string>

#include "platform/store/progress_store.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: store_crash_child DIR\n");
        return 2;
    }
    try {
        const auto store = pk::open_sqlite_store(
            argv[1], [](const std::string& line) { std::fprintf(stderr, "warning: %s\n", line.c_str()); });
        const int32_t gen = store->get("gen") + 1;
        store->set("gen", gen);
        std::printf("gen %d\n", gen);
        std::fflush(stdout);
        // Bounded so that a run nobody kills still ends, and values stay inside 32 bits.
        for (int32_t n = 0; n < 1000000; ++n) {
            const std::string key = "k" + std::to_string(n);
            const int32_t value = gen * 1000000 + n + 1;
            if (n % 2 == 0) {
                store->set(key, value);
            } else {
                store->atomically([&](pk::StoreTxn& txn) {
                    txn.set("pair_a", value);
                    txn.set(key, value);
                    txn.set("pair_b", value);
                });
            }
            std::printf("ack %d\n", n);
            std::fflush(stdout);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "store_crash_child: %s\n", e.what());
        return 1;
    }
    return 0;
}
