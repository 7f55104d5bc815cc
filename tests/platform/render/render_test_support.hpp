#pragma once
// A run with a real window for renderer tests: opens it (or reports that no display exists, so the test can
// skip), loads scenes, and takes screenshots through the renderer's own PNG path, read back with stb_image.

#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/render/render.hpp"
#include "platform/render/render_math.hpp"
#include "platform/render/renderer.hpp"
#include "platform/render/window.hpp"
#include "platform/store/progress_store.hpp"
#include "tests/support/game_run.hpp"

namespace pk::test {

struct Rgb {
    double r = 0, g = 0, b = 0;
};

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;

    // Mean colour of the (2*half+1)^2 pixels around (x, y), clipped to the picture.
    Rgb mean(int x, int y, int half = 0) const {
        Rgb s;
        int n = 0;
        for (int yy = std::max(0, y - half); yy <= std::min(height - 1, y + half); ++yy)
            for (int xx = std::max(0, x - half); xx <= std::min(width - 1, x + half); ++xx) {
                const uint8_t* p = &rgba[(static_cast<size_t>(yy) * width + xx) * 4];
                s.r += p[0];
                s.g += p[1];
                s.b += p[2];
                ++n;
            }
        if (n)
            s = {s.r / n, s.g / n, s.b / n};
        return s;
    }
    // Standard deviation of the brightness (r+g+b)/3 over a square around (x, y).
    double spread(int x, int y, int half) const {
        double sum = 0, sq = 0;
        int n = 0;
        for (int yy = y - half; yy <= y + half; ++yy)
            for (int xx = x - half; xx <= x + half; ++xx) {
                const uint8_t* p = &rgba[(static_cast<size_t>(yy) * width + xx) * 4];
                double l = (p[0] + p[1] + p[2]) / 3.0;
                sum += l;
                sq += l * l;
                ++n;
            }
        double m = sum / n;
        return std::sqrt(std::max(0.0, sq / n - m * m));
    }
};

inline bool is_red(const Rgb& c) {
    return c.r > 80 && c.r > 2.5 * c.g && c.r > 2.5 * c.b;
}

// Reads a PNG written by the renderer.
inline Image read_png(const std::filesystem::path& file) {
    Image img;
    int channels = 0;
    unsigned char* data = stbi_load(file.string().c_str(), &img.width, &img.height, &channels, 4);
    if (!data)
        throw std::runtime_error("cannot read " + file.string() + ": " + stbi_failure_reason());
    img.rgba.assign(data, data + static_cast<size_t>(img.width) * img.height * 4);
    stbi_image_free(data);
    return img;
}

class WindowedRun {
public:
    // Opens the window; false (with the reason in `why`) when no display can be opened at all.
    bool open(RenderConfig cfg, std::string& why) {
        cfg.headless = false;
        cfg.vsync = false;
        engine_ = std::make_unique<Engine>(test_data_dir(), make_memory_store());
        engine_->log().set_stderr(false);
        engine_->log().set_capture(true);
        register_render_components(engine_->registry());
        try {
            install_renderer(*engine_, cfg);
        } catch (const NoDisplayError& e) {
            why = e.what();
            return false;
        }
        engine_->begin_run(1);
        // Full size unless a test asks otherwise: the adaptive scale would follow the machine's load.
        renderer().set_player_choices(100, true);
        static std::atomic<int> counter{0};
        dir_ = std::filesystem::path(::testing::TempDir()) /
               ("render_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(dir_);
        return true;
    }
    ~WindowedRun() {
        if (engine_)
            engine_->shutdown();
        std::error_code ec;
        if (!dir_.empty())
            std::filesystem::remove_all(dir_, ec);
    }

    Engine& engine() { return *engine_; }
    Scene& scene() { return *engine_->scene(); }
    Renderer& renderer() { return module<Renderer>(); }
    Window& window() { return module<Window>(); }
    template <class T>
    T& module() {
        return *static_cast<T*>(engine_->context().module_by_type.at(std::type_index(typeid(T))));
    }
    const std::filesystem::path& dir() const { return dir_; }

    void load(const std::string& name) { engine_->load_scene(name); }
    void load_text(const std::string& name, const std::string& json) {
        engine_->scenes().add_scene_text(name, json);
        engine_->load_scene(name);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine_->frame(1.0 / 60.0);
    }
    // Renders one frame and returns it as the renderer writes screenshots.
    Image shoot() {
        auto file = dir_ / ("shot" + std::to_string(shots_++) + ".png");
        renderer().request_screenshot(file, engine_->clock().time());
        engine_->frame(1.0 / 60.0);
        return read_png(file);
    }
    // Pixel where a world point appears, seen by a camera at pos/rot with this vertical fov.
    static std::pair<int, int> project(const Vec3& world, const Vec3& pos, const Quat& rot, float fov, int w,
                                       int h) {
        Mat4 vp = perspective(fov, static_cast<float>(w) / h, 0.05f, 200) * view_matrix(pos, rot);
        Vec4 c = mul(vp, {world.x, world.y, world.z, 1});
        float x = c.x / c.w, y = c.y / c.w;
        return {static_cast<int>(std::lround((x * 0.5f + 0.5f) * w)),
                static_cast<int>(std::lround((0.5f - y * 0.5f) * h))};
    }

private:
    std::unique_ptr<Engine> engine_;
    std::filesystem::path dir_;
    int shots_ = 0;
};

}  // namespace pk::test
