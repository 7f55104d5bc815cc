// The game's house drawn room by room: from each doorway, stair opening and open arch of the house, looking
// into the room and out of it, with the doors shut and open, the picture drawn through rooms and portals is
// the picture of everything in view. A room or a piece of one that the portals wrongly hid would show here.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "main/bootstrap.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/settings.hpp"
#include "platform/render/components.hpp"
#include "platform/render/window.hpp"
#include "platform/scene/scene.hpp"
#include "tests/platform/render/render_test_support.hpp"

namespace pk::test {
namespace {

constexpr int k_width = 640, k_height = 360;

// A windowed run of the whole game (every component type, so the house and its teacher load).
class HouseWindow {
public:
    bool open(std::string& why) {
        engine_ = std::make_unique<Engine>(game_data_dir(), make_memory_store());
        engine_->log().set_stderr(false);
        engine_->app().set_url_opener([](const std::string&) { return true; });
        register_all_components(engine_->registry());
        static const Settings settings = Settings::load(game_data_dir() / "settings.json");
        BootConfig boot;
        boot.headless = false;
        boot.vsync = false;
        boot.width = k_width;
        boot.height = k_height;
        boot.settings = &settings;
        try {
            install_services(*engine_, boot);
        } catch (const NoDisplayError& e) {
            why = e.what();
            engine_.reset();
            return false;
        }
        engine_->begin_run(1);
        dir_ = std::filesystem::path(::testing::TempDir()) / ("house_rooms_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        return true;
    }
    ~HouseWindow() {
        if (engine_)
            engine_->shutdown();
        // The pictures stay only when a comparison failed, to be looked at.
        std::error_code ec;
        if (!dir_.empty() && !::testing::Test::HasFailure())
            std::filesystem::remove_all(dir_, ec);
    }
    Engine& engine() { return *engine_; }
    Scene& scene() { return *engine_->scene(); }
    Renderer& renderer() { return *scene().module<Renderer>(); }
    Image shoot(const std::string& name) {
        auto file = dir_ / (name + ".png");
        renderer().request_screenshot(file, engine_->clock().time());
        engine_->frame(1.0 / 60.0);
        return read_png(file);
    }
    const std::filesystem::path& dir() const { return dir_; }

private:
    std::unique_ptr<Engine> engine_;
    std::filesystem::path dir_;
};

// Share of pixels whose colour differs by more than `tolerance` in some channel.
double differing(const Image& a, const Image& b, int tolerance = 24) {
    size_t n = 0;
    for (size_t i = 0; i + 3 < a.rgba.size(); i += 4)
        for (int c = 0; c < 3; ++c)
            if (std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])) > tolerance) {
                ++n;
                break;
            }
    return static_cast<double>(n) / (a.width * a.height);
}

struct View {
    std::string name;
    Vec3 eye;
    Vec3 look;  // a point looked at
};

// Views of one portal from both sides: across a wall opening at eye height, or up and down a stair opening.
std::vector<View> views_of(const Portal& p) {
    Vec3 c = p.object().position();
    Vec3 s = p.size;
    std::string n = p.object().name();
    if (s.y < std::min(s.x, s.z))
        return {{n + "_up", c + Vec3{0, -1.6f, -0.4f}, c + Vec3{0, 1.5f, 0.6f}},
                {n + "_down", c + Vec3{0, 1.7f, -1.2f}, c + Vec3{0, -2.5f, 1.0f}}};
    Vec3 across = s.x < s.z ? Vec3{1, 0, 0} : Vec3{0, 0, 1};
    float eye_y = c.y - s.y / 2 + 1.6f;
    Vec3 at{c.x, eye_y, c.z};
    return {{n + "_in", at - across * 0.7f, at + across * 3 - Vec3{0, 0.3f, 0}},
            {n + "_out", at + across * 0.7f, at - across * 3 - Vec3{0, 0.3f, 0}}};
}

TEST(HouseRooms, every_room_seen_from_its_openings_looks_as_when_everything_is_drawn) {
    HouseWindow run;
    std::string why;
    if (!run.open(why))
        GTEST_SKIP() << why;
    run.engine().load_scene("house_preview");
    run.renderer().set_player_choices(100, true);
    SceneObject& cam = run.scene().create_object("test_cam");
    Camera& camera = cam.add<Camera>();
    camera.priority = 100;
    camera.fov = 65;
    for (int i = 0; i < 3; ++i)
        run.engine().frame(1.0 / 60.0);

    std::vector<Portal*> portals = run.scene().all_of<Portal>();
    ASSERT_GT(portals.size(), 20u) << "the house has its portals";
    std::vector<SceneObject*> leaves;
    for (SceneObject* hinge : run.scene().find_path("/house/doors")->children())
        if (SceneObject* leaf = hinge->child("leaf"))
            leaves.push_back(leaf);
    ASSERT_GT(leaves.size(), 15u);

    int compared = 0, rooms_left_out = 0;
    for (bool doors_open : {false, true}) {
        for (SceneObject* leaf : leaves)
            leaf->set_local_euler({0, doors_open ? -90.0f : 0.0f, 0});
        for (const Portal* p : portals) {
            // Windows keep their panes: what lies behind one never shows, whichever way it is drawn.
            if (p->object().name().find("window") != std::string::npos)
                continue;
            for (const View& v : views_of(*p)) {
                // With the doors shut, the view from outside a doorway is the closed door; one side is
                // enough.
                if (!doors_open && v.name.ends_with("_out"))
                    continue;
                SCOPED_TRACE(v.name + (doors_open ? ", doors open" : ", doors shut"));
                cam.set_position(v.eye);
                cam.look_at(v.look);
                run.renderer().set_room_culling(false);
                Image all = run.shoot(v.name + "_all");
                const RenderStats everything = run.renderer().stats();
                run.renderer().set_room_culling(true);
                Image culled = run.shoot(v.name + "_rooms");
                const RenderStats rooms = run.renderer().stats();
                ASSERT_EQ(all.width, k_width);
                ASSERT_GT(rooms.rooms_seen, 0);
                EXPECT_LE(rooms.triangles, everything.triangles);
                rooms_left_out += rooms.triangles < everything.triangles;
                // The same picture, but for a few pixels along edges where depth ties fall either way.
                double diff = differing(all, culled);
                EXPECT_LE(diff, 0.001) << "pictures in " << run.dir();
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 50);
    // Most views leave something out: the portals do cull.
    EXPECT_GT(rooms_left_out, compared / 2);
}

}  // namespace
}  // namespace pk::test
