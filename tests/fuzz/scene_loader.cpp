// libFuzzer target: scene files. Each input is served as the text of a scene and loaded into a headless
// run with every component registered, so the loader and every component's created() see it. A bad file
// must end in pk::EngineError (or a std::exception a component throws from created()); anything else — a
// crash, a sanitizer report, a hang or a leak — is a finding.

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>

#include "main/bootstrap.hpp"
#include "platform/base/error.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/settings.hpp"
#include "platform/store/progress_store.hpp"

namespace {

std::unique_ptr<pk::Engine> engine;

// One engine for the whole run: building one per input would spend the time on setup, not on the loader.
void make_engine() {
    const std::filesystem::path data = std::filesystem::path(PK_SOURCE_DIR) / "data";
    static const pk::Settings settings = pk::Settings::load(data / "settings.json");
    engine = std::make_unique<pk::Engine>(data, pk::make_memory_store());
    engine->log().set_stderr(false);
    engine->app().set_url_opener([](const std::string&) { return true; });  // never start a browser
    pk::register_all_components(engine->registry());
    pk::BootConfig boot;
    boot.headless = true;
    boot.settings = &settings;
    pk::install_services(*engine, boot);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Anything a component writes by a relative path lands in a folder of our own, not in the checkout.
    static char dir[] = "/tmp/pk_fuzz_scene_XXXXXX";
    if (mkdtemp(dir) == nullptr || chdir(dir) != 0) {
        std::perror("scene_loader fuzz: cannot make its temp folder");
        std::abort();
    }
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    });
    make_engine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine->begin_run(1);
    engine->scenes().add_scene_text("fuzz", std::string(reinterpret_cast<const char*>(data), size));
    engine->log().set_capture(false);
    try {
        engine->load_scene("fuzz");
        // One frame runs start() and the first updates of whatever the file made.
        engine->frame(1.0 / 60.0);
    } catch (const pk::EngineError&) {
        // The loader refused the file: the expected end of most inputs.
    } catch (const std::exception& e) {
        // A component refused its fields in created() or start(): no crash, but not the loader's
        // EngineError either, so each kind is named once for whoever reads the run's output.
        static std::set<std::string> seen;
        if (seen.insert(typeid(e).name()).second)
            std::fprintf(stderr, "scene_loader: %s escaped the load: %.200s\n", typeid(e).name(), e.what());
    }
    return 0;
}
