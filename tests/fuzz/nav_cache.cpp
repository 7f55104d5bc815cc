// libFuzzer target: the navigation mesh data kept in the navigation cache (<save folder>/navcache/*.bin,
// after its header and checksum). Each input is handed to the mesh loader as a cache's mesh data would be;
// a mesh it accepts is then queried (paths and nearest points across its bounds), so a count or index the
// checks let through shows up as a sanitizer report. Only pk::EngineError may come out.
//
// With PK_FUZZ_SEED_DIR set, the first run loads the game's scenes with the cache in a temp folder, writes
// the mesh data of every cache file it made into PK_FUZZ_SEED_DIR for the corpus, and exits.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "main/bootstrap.hpp"
#include "platform/base/error.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/settings.hpp"
#include "platform/nav/nav_mesh.hpp"
#include "platform/nav/nav_world.hpp"
#include "platform/store/progress_store.hpp"

namespace {

namespace fs = std::filesystem;

// Size of a cache file's header before the mesh data: magic, geometry hash, checksum, size.
constexpr size_t k_cache_head = 32;

void write_seeds(const fs::path& out) {
    const fs::path data = fs::path(PK_SOURCE_DIR) / "data";
    const fs::path cache = fs::temp_directory_path() / ("pk_fuzz_navseed_" + std::to_string(::getpid()));
    const pk::Settings settings = pk::Settings::load(data / "settings.json");
    pk::NavWorld::set_cache_dir(cache);
    {
        pk::Engine engine(data, pk::make_memory_store());
        engine.log().set_stderr(false);
        pk::register_all_components(engine.registry());
        pk::BootConfig boot;
        boot.headless = true;
        boot.settings = &settings;
        pk::install_services(engine, boot);
        engine.begin_run(1);
        for (const char* scene : {"game_play", "house_preview", "sandbox"}) {
            engine.load_scene(scene);
            engine.frame(1.0 / 60.0);
        }
        engine.shutdown();
    }
    int written = 0;
    for (const auto& entry : fs::directory_iterator(cache)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (bytes.size() <= k_cache_head)
            continue;
        std::ofstream(out / entry.path().filename(), std::ios::binary) << bytes.substr(k_cache_head);
        ++written;
    }
    std::error_code ec;
    fs::remove_all(cache, ec);
    std::fprintf(stderr, "nav_cache: %d seed meshes written to %s\n", written, out.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* seeds = std::getenv("PK_FUZZ_SEED_DIR")) {
        write_seeds(seeds);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const pk::NavGeometry no_geometry;
    try {
        const pk::NavMesh mesh = pk::NavMesh::from_bytes(std::vector<uint8_t>(data, data + size), no_geometry,
                                                         pk::NavBuildSettings{});
        // The house spans about 30 x 10 x 30 around the origin; a grid of queries crosses any mesh there.
        for (float x = -20; x <= 20; x += 8) {
            for (float z = -20; z <= 20; z += 8) {
                (void)mesh.nearest_point({x, 0.5f, z}, pk::NavMesh::k_snap_extents);
                (void)mesh.find_path({x, 0.5f, z}, {-z, 3.5f, x});
            }
        }
        (void)mesh.polygon_count();
        (void)mesh.to_bytes();
    } catch (const pk::EngineError&) {
        // Refused: the cache would be reported and the mesh built again.
    }
    return 0;
}
