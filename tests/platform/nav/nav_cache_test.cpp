/*
 * Tests for the navigation mesh cache on disk, run through the real load path. Each load() makes a
 * new NavRun on the test house and hands back its build info, so a test compares two runs that
 * share the cache folder. The folder is a static setting of NavWorld, which the fixture sets
 * before a test and clears after it. The tests cover reuse, rebuilding on changed geometry,
 * clearing of stale files, and files that are damaged, crafted or blocked. In the damage cases the
 * file is spoilt between two loads, and the second must warn, rebuild and still find a path.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>

#include <recastnavigation/DetourNavMesh.h>

#include "platform/base/input_file.hpp"

#include "tests/platform/nav/nav_test_run.hpp"

namespace pk::test {
namespace {

namespace fs = std::filesystem;

// Gives each test its own cache folder and the default house. The folder is only named here, not
// made, so whatever appears in it comes from the code under test or from the test itself.
class NavCache : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        // The random number keeps test processes running at the same time out of each other's
        // folders; remove_all then clears anything an earlier run left under the same name.
        dir = fs::temp_directory_path() / ("pk-navcache-test-" + std::to_string(rd()));
        fs::remove_all(dir);
        NavWorld::set_cache_dir(dir / "navcache");
    }
    void TearDown() override {
        // The setting is static and outlives the fixture, so it is cleared before the folder goes;
        // otherwise later tests in this process would go on caching there.
        NavWorld::set_cache_dir({});
        std::error_code ec;
        // The error_code form reports a failed delete through ec instead of throwing out of the
        // teardown.
        fs::remove_all(dir, ec);
    }
    // The cache files in the folder, by name.
    std::vector<std::string> files() const {
        std::vector<std::string> out;
        std::error_code ec;
        // With ec a missing folder gives an empty list rather than an exception.
        for (const auto& e : fs::directory_iterator(dir / "navcache", ec))
            out.push_back(e.path().filename().string());
        // Directory iteration has no fixed order, so the names are sorted to make lists
        // comparable.
        std::sort(out.begin(), out.end());
        return out;
    }
    // Loads the house in a fresh run and gives back what the build did and the street-to-upstairs path.
    NavWorld::BuildInfo load(const HouseLayout& h, std::vector<Vec3>* path = nullptr,
                             std::vector<std::string>* warnings = nullptr) {
        NavRun r;
        r.load_house(h);
        if (path)
            *path = r.nav().find_path(house_point(h, k_street), house_point(h, k_upstairs));
        // Taken after the path search, so warnings from the load and from the search both count.
        if (warnings)
            *warnings = r.warnings();
        return r.nav().build_info();
    }

    fs::path dir;
    HouseLayout house;
};

TEST_F(NavCache, is_off_unless_a_folder_is_set) {
    NavWorld::set_cache_dir({});
    auto info = load(house);
    EXPECT_TRUE(info.cache_file.empty());
    EXPECT_FALSE(info.cache_written);
    EXPECT_FALSE(info.from_cache);
    // SetUp never creates dir, so its existence would mean that the load had written something.
    EXPECT_FALSE(fs::exists(dir));
}

TEST_F(NavCache, is_written_then_reused_while_the_geometry_is_unchanged) {
    std::vector<Vec3> built, cached;
    auto first = load(house, &built);
    EXPECT_FALSE(first.from_cache);
    EXPECT_TRUE(first.cache_written);
    EXPECT_EQ(first.cache_file.parent_path(), dir / "navcache");
    EXPECT_TRUE(fs::is_regular_file(first.cache_file));
    // Sixteen hex digits for a 64-bit hash, plus the closing zero. The format pads on the left, so
    // a hash of 0xab gives 00000000000000ab and the name has a fixed length.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(first.geometry_hash));
    EXPECT_EQ(files(), std::vector<std::string>{"house-" + std::string(hex) + ".bin"});

    auto second = load(house, &cached);
    EXPECT_TRUE(second.from_cache);
    EXPECT_FALSE(second.cache_written);
    EXPECT_EQ(second.geometry_hash, first.geometry_hash);
    EXPECT_EQ(second.polygons, first.polygons);
    ASSERT_FALSE(cached.empty());
    // Compared exactly, without a tolerance: a mesh read back from the file must give the very
    // same corners as the one just built.
    EXPECT_EQ(cached, built);
}

TEST_F(NavCache, is_rebuilt_when_a_collider_changes_and_the_stale_file_goes) {
    auto first = load(house);
    HouseLayout changed = house;
    // The table is an obstacle box whose size and center both follow this height, so going from
    // 0.8 to 0.9 changes the collider geometry while the scene keeps its name.
    changed.table_height = 0.9f;
    auto second = load(changed);
    EXPECT_NE(second.geometry_hash, first.geometry_hash);
    EXPECT_FALSE(second.from_cache);
    EXPECT_TRUE(second.cache_written);
    EXPECT_NE(second.cache_file, first.cache_file);
    EXPECT_FALSE(fs::exists(first.cache_file));
    EXPECT_EQ(files(), std::vector<std::string>{second.cache_file.filename().string()});
    // A moved house is other geometry too.
    HouseLayout moved = changed;
    moved.origin.x += 0.01f;
    EXPECT_NE(load(moved).geometry_hash, second.geometry_hash);
    // The load on the line before wrote the file for the moved house, so this second one must find
    // it. Swapping the two lines would break the test.
    EXPECT_TRUE(load(moved).from_cache);
}

// The name house-2 itself starts with "house-", so clearing stale files of the scene "house" by
// that prefix alone would also delete the other scene's file.
TEST_F(NavCache, keeps_other_scenes_files) {
    {
        NavRun r;
        r.load_house(house, nlohmann::json::array(), "house-2");
    }
    auto info = load(house);
    HouseLayout changed = house;
    changed.table_height = 0.5f;
    load(changed);
    auto names = files();
    // Two files remain from three writes: the one for house-2 and the one for the changed house.
    // The first file of house was replaced.
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0].rfind("house-2-", 0), 0u) << names[0];
    EXPECT_FALSE(fs::exists(info.cache_file));
}

TEST_F(NavCache, damaged_file_is_reported_and_rebuilt) {
    struct Case {
        const char* what;
        std::function<void(std::vector<char>&)> damage;
    };
    // The flip changes a single bit 40 bytes before the end, so the length and the start of the
    // file stay right and only a check of the content can notice it.
    const Case cases[] = {
        {"truncated", [](std::vector<char>& b) { b.resize(b.size() / 2); }},
        {"one byte of the mesh flipped", [](std::vector<char>& b) { b[b.size() - 40] ^= 0x20; }},
        {"not a cache file", [](std::vector<char>& b) { b.assign(100, 'x'); }},
        {"empty", [](std::vector<char>& b) { b.clear(); }},
    };
    for (const Case& c : cases) {
        // Each round needs a good file to damage. The first round writes it; later rounds find the
        // one that the round before had rewritten.
        auto first = load(house);
        std::vector<char> bytes;
        {
            std::ifstream in(first.cache_file, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        c.damage(bytes);
        {
            // The inner scope closes the stream, which flushes the bytes before the next load
            // opens the file.
            std::ofstream out(first.cache_file, std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        std::vector<Vec3> path;
        std::vector<std::string> warnings;
        auto second = load(house, &path, &warnings);
        EXPECT_FALSE(second.from_cache) << c.what;
        EXPECT_TRUE(second.cache_written) << c.what;
        EXPECT_FALSE(path.empty()) << c.what;
        // An ASSERT, as the next line reads warnings[0].
        ASSERT_EQ(warnings.size(), 1u) << c.what;
        EXPECT_NE(warnings[0].find(first.cache_file.string()), std::string::npos) << warnings[0];
        EXPECT_TRUE(load(house).from_cache) << c.what << ": the rewritten file is good";
    }
}

// FNV-1a over the bytes, as the cache file's checksum is made.
uint64_t checksum(const std::vector<char>& b, size_t from) {
    uint64_t h = 1469598103934665603ull;
    for (size_t i = from; i < b.size(); ++i) {
        // The cast matters where char is signed: byte 0xf0 would otherwise be sign-extended and
        // flip the upper 56 bits of the hash as well.
        h ^= static_cast<uint8_t>(b[i]);
        // Unsigned overflow wraps modulo 2^64, which the hash relies on.
        h *= 1099511628211ull;
    }
    return h;
}

// A cache whose checksum is right but whose mesh lies about its counts or indices, as a crafted file
// would: Detour trusts them and would read and write outside the data, so each is caught before Detour
// sees it, reported, and the mesh built again.
TEST_F(NavCache, crafted_file_with_a_good_checksum_is_reported_and_rebuilt) {
    constexpr size_t head = 32;  // magic, geometry hash, checksum, size
    // Copied with memcpy because an offset into a char buffer need not be aligned for an int32_t.
    const auto set_int = [](std::vector<char>& b, size_t at, int32_t v) {
        std::memcpy(b.data() + at, &v, 4);
    };
    const auto get_int = [](const std::vector<char>& b, size_t at) {
        int32_t v = 0;
        std::memcpy(&v, b.data() + at, 4);
        return v;
    };
    // The mesh data begins with its dtMeshHeader right behind the 32 bytes of file header, so a
    // member's place in the file is head plus its offsetof.
    const auto field = [](size_t offset) { return head + offset; };
    // The first polygon sits after the header and the vertices.
    const auto first_poly = [&](const std::vector<char>& b) {
        // Rounds the header size up to a multiple of 4, as Detour aligns its sections: 98 would
        // become 100, and 100 stays 100.
        const size_t verts = (sizeof(dtMeshHeader) + 3) & ~size_t{3};
        // A vertex is three floats, 12 bytes, so 10 vertices put the first polygon 120 bytes after
        // the header. The count is read from the file, so this must run while vertCount is still
        // true.
        return head + verts + 12 * static_cast<size_t>(get_int(b, field(offsetof(dtMeshHeader, vertCount))));
    };
    struct Case {
        const char* what;
        std::function<void(std::vector<char>&)> craft;
    };
    // Some counts are also chosen to overflow 32-bit sizes: 0x7fffffff vertices of 12 bytes do not
    // fit in an int, so a bounds check that multiplied in 32 bits could wrap and pass.
    const Case cases[] = {
        {"polygon count far beyond the data",
         [&](auto& b) { set_int(b, field(offsetof(dtMeshHeader, polyCount)), 1000000); }},
        {"vertex count beyond the data",
         [&](auto& b) { set_int(b, field(offsetof(dtMeshHeader, vertCount)), 0x7fffffff); }},
        {"no links at all", [&](auto& b) { set_int(b, field(offsetof(dtMeshHeader, maxLinkCount)), 0); }},
        {"negative tree size", [&](auto& b) { set_int(b, field(offsetof(dtMeshHeader, bvNodeCount)), -1); }},
        {"detail triangles beyond the data",
         [&](auto& b) { set_int(b, field(offsetof(dtMeshHeader, detailTriCount)), 1 << 28); }},
        {"off-mesh connections that are not there",
         [&](auto& b) { set_int(b, field(offsetof(dtMeshHeader, offMeshConCount)), 3); }},
        {"polygon vertex outside the vertices",
         [&](auto& b) {
             // Index 65520, written over the polygon's first corner.
             const uint16_t bad = 0xfff0;
             std::memcpy(b.data() + first_poly(b) + offsetof(dtPoly, verts), &bad, 2);
         }},
        {"polygon neighbour outside the polygons",
         [&](auto& b) {
             // The top bit, 0x8000, marks a link to another tile in Detour. It is clear in 0x7ff0,
             // so the value is read as a neighbour inside this tile.
             const uint16_t bad = 0x7ff0;
             std::memcpy(b.data() + first_poly(b) + offsetof(dtPoly, neis), &bad, 2);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto first = load(house);
        std::vector<char> bytes;
        {
            std::ifstream in(first.cache_file, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        ASSERT_GT(bytes.size(), head + sizeof(dtMeshHeader));
        c.craft(bytes);
        // Made after the damage and over the bytes behind the file header. With the old sum the
        // file would be refused for its checksum and the check of the mesh itself would never run.
        const uint64_t sum = checksum(bytes, head);
        std::memcpy(bytes.data() + 16, &sum, 8);  // little-endian, as the file is written here
        {
            std::ofstream out(first.cache_file, std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        std::vector<Vec3> path;
        std::vector<std::string> warnings;
        auto second = load(house, &path, &warnings);
        EXPECT_FALSE(second.from_cache);
        EXPECT_TRUE(second.cache_written);
        EXPECT_FALSE(path.empty());
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find(first.cache_file.string()), std::string::npos) << warnings[0];
        // This text shows that the mesh check refused the file, not the checksum.
        EXPECT_NE(warnings[0].find("navigation mesh data is damaged: "), std::string::npos) << warnings[0];
        EXPECT_TRUE(load(house).from_cache) << "the rewritten file is good";
    }
}

// A cache file that is a folder, or larger than any mesh, is reported like a damaged one.
TEST_F(NavCache, cache_that_is_no_file_or_too_large_is_reported_and_rebuilt) {
    for (const bool folder : {true, false}) {
        SCOPED_TRACE(folder ? "a folder" : "too large");
        auto first = load(house);
        fs::remove(first.cache_file);
        if (folder) {
            // The entry inside makes the folder non-empty, so a plain remove cannot clear it out
            // of the way.
            fs::create_directories(first.cache_file / "inside");
        } else {
            std::ofstream(first.cache_file) << "x";
            // One byte over the limit, the smallest size that must be refused.
            fs::resize_file(first.cache_file, k_max_input_file_bytes + 1);
        }
        std::vector<std::string> warnings;
        auto second = load(house, nullptr, &warnings);
        EXPECT_FALSE(second.from_cache);
        // More than one warning is accepted and cache_written is not checked, so the test leaves
        // open whether a new file could take the blocked place.
        ASSERT_GE(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find(first.cache_file.string()), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[0].find(folder ? "is a folder" : "more than the 16 MiB"), std::string::npos)
            << warnings[0];
        std::error_code ec;
        // Clears the way for the next round, whose fs::remove would throw on a folder that still
        // has something in it.
        fs::remove_all(first.cache_file, ec);
    }
}

TEST_F(NavCache, folder_that_cannot_be_made_is_reported_and_navigation_still_works) {
    // Made by hand because SetUp leaves it out, and the blocking file needs a parent folder.
    fs::create_directories(dir);
    { std::ofstream(dir / "navcache") << "a file where the folder should be"; }
    std::vector<Vec3> path;
    std::vector<std::string> warnings;
    auto info = load(house, &path, &warnings);
    EXPECT_FALSE(info.cache_written);
    EXPECT_FALSE(path.empty());
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find((dir / "navcache").string()), std::string::npos) << warnings[0];
    // The file in the way must survive with its content, not be deleted to make room.
    std::ifstream in(dir / "navcache");
    std::string kept;
    std::getline(in, kept);
    EXPECT_EQ(kept, "a file where the folder should be");
}

}  // namespace
}  // namespace pk::test
