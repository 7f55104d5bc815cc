// libFuzzer target: input recordings (--replay FILE). Each input is read as a recording and every frame it
// holds is fed and written out again, so the parser, the snapshot reader and the writer all see it. Only
// pk::EngineError may come out; anything else is a finding.
//
// With PK_FUZZ_SEED_DIR set, the first run writes a recording made by the game's own recorder there (a
// few frames of touches, mouse, keys and intent) for the corpus, and exits.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/base/error.hpp"
#include "platform/core/engine.hpp"
#include "platform/input/input_provider.hpp"
#include "platform/input/input_snapshot.hpp"
#include "platform/scene/scene.hpp"
#include "platform/store/progress_store.hpp"

namespace {

void write_seed(const std::filesystem::path& dir) {
    pk::InputRecorder rec(dir / "recorded.rec");
    pk::InputSnapshot s;
    s.screen_w = 1280;
    s.screen_h = 720;
    for (int f = 0; f < 6; ++f) {
        s.touch_count = f % 3;
        for (int i = 0; i < s.touch_count; ++i) {
            s.touches[i].id = i + 1;
            s.touches[i].phase = f < 3 ? pk::TouchPhase::began : pk::TouchPhase::moved;
            s.touches[i].x = 100.5f * static_cast<float>(f + i);
            s.touches[i].y = 40.25f * static_cast<float>(f);
        }
        s.mouse_x = 640 + f;
        s.mouse_y = 360 - f;
        s.mouse_held = f % 2 == 1;
        s.keys_held = 1u << f;
        s.move_x = 0.5f;
        s.move_y = -0.25f * static_cast<float>(f);
        rec.write(s, 1.0 / 60.0 + f * 0.001);
    }
    rec.finish();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* seeds = std::getenv("PK_FUZZ_SEED_DIR")) {
        write_seed(seeds);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static pk::Engine engine(std::filesystem::path(PK_SOURCE_DIR) / "data", pk::make_memory_store());
    static pk::Scene scene("fuzz", engine.context());
    try {
        pk::ReplayInput replay(std::string(reinterpret_cast<const char*>(data), size), "fuzz.rec");
        while (!replay.finished()) {
            pk::InputSnapshot s;
            replay.fill(s, scene);
            (void)pk::format_snapshot(s);
        }
    } catch (const pk::EngineError&) {
        // Refused with the file, the line and what is wrong.
    }
    return 0;
}
