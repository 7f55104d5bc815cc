// The renderer module without a window: the null backend, camera and lighting choice, scene-file values, and
// the configuration errors of install_renderer.

#include "platform/render/renderer.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/base/error.hpp"
#include "platform/core/engine.hpp"
#include "platform/render/components.hpp"
#include "platform/render/render.hpp"
#include "platform/render/render_math.hpp"
#include "platform/render/window.hpp"
#include "platform/store/progress_store.hpp"
#include "tests/support/game_run.hpp"

namespace pk::test {
namespace {

// Runs the renderer module on a null backend and checks the view maths beside it. The fixture
// builds an engine over a memory store, and load() registers a JSON text as scene "t" and makes it
// current. The scene() and renderer() helpers dereference the current scene and its module, so a
// test has to load a scene before using either. The RenderInstall tests build their own engine
// because there install_renderer itself has to throw, and the RenderMath tests need no engine at
// all.
class HeadlessRender : public ::testing::Test {
protected:
    void SetUp() override {
        engine_ = std::make_unique<Engine>(test_data_dir(), make_memory_store());
        engine_->log().set_stderr(false);
        // Component types have to be known before a scene is loaded, since the scene text names
        // them by strings such as "Camera".
        register_render_components(engine_->registry());
        install_renderer(*engine_, RenderConfig{});
        engine_->begin_run(1);
    }
    void TearDown() override { engine_->shutdown(); }
    void load(const std::string& json) {
        // The name "t" is reused on each call, so a test that loads several texts relies on the
        // latest one taking effect.
        engine_->scenes().add_scene_text("t", json);
        engine_->load_scene("t");
    }
    Scene& scene() { return *engine_->scene(); }
    Renderer& renderer() { return *scene().module<Renderer>(); }

    std::unique_ptr<Engine> engine_;
};

TEST_F(HeadlessRender, null_renderer_draws_nothing_and_drops_particles) {
    engine_->load_scene("render_test");
    EXPECT_TRUE(renderer().headless());
    EXPECT_EQ(renderer().describe(), "");
    // One particle is queued first; otherwise the empty check after the frame would pass even if
    // the frame never cleared the list.
    renderer().particles().push_back({{0, 1, 0}, 0.2f, 1, 1, 1, 1});
    engine_->frame(1.0 / 60);
    EXPECT_TRUE(renderer().particles().empty());
    EXPECT_EQ(renderer().stats().draw_calls, 0);
    EXPECT_EQ(renderer().stats().frames, 1u);
    EXPECT_EQ(scene().module<Window>(), nullptr);
}

TEST_F(HeadlessRender, highest_priority_active_camera_renders_first_in_scene_order_on_ties) {
    load(R"({"objects": [
        {"name": "low", "components": [{"type": "Camera", "priority": 0}]},
        {"name": "a", "components": [{"type": "Camera", "priority": 2}]},
        {"name": "b", "components": [{"type": "Camera", "priority": 2}]},
        {"name": "off", "components": [{"type": "Camera", "priority": 9}], "shown": false}]})");
    // Asks the renderer afresh on each call, so a choice kept from before a change would show up
    // as a wrong name.
    auto pick = [&] {
        Camera* c = renderer().current_camera(scene());
        return c ? c->object().name() : std::string("none");
    };
    // "off" has priority 9 but is hidden; "a" and "b" tie at 2, and "a" comes first in the scene.
    EXPECT_EQ(pick(), "a");
    scene().find("a")->set_shown(false);
    EXPECT_EQ(pick(), "b");
    // Disabling the component has to drop the camera just as hiding its object does.
    scene().find("b")->get<Camera>()->set_enabled(false);
    EXPECT_EQ(pick(), "low");
    scene().find_path("/off")->set_shown(true);
    EXPECT_EQ(pick(), "off");
    // A camera added at run time joins the choice.
    Camera& late = scene().create_object("late").add<Camera>();
    // Set after the component was added, so the choice has to read the current value: 10 beats the
    // 9 of "off".
    late.priority = 10;
    EXPECT_EQ(pick(), "late");
    scene().find("late")->destroy();
    scene().flush_destroyed();
    EXPECT_EQ(pick(), "off");
    scene().find("low")->set_shown(false);
    scene().find("off")->set_shown(false);
    EXPECT_EQ(pick(), "none");
}

TEST_F(HeadlessRender, first_active_lighting_counts) {
    load(R"({"objects": [
        {"name": "l1", "shown": false, "components": [{"type": "Lighting", "ambient": 0.1}]},
        {"name": "l2", "components": [{"type": "Lighting", "ambient": 0.2, "sun_direction": [0, -1, 0],
                                       "shadows": false}]}]})");
    // "l1" comes first but is hidden, so the ambient value has to be 0.2 and not 0.1.
    Lighting* l = renderer().current_lighting(scene());
    ASSERT_NE(l, nullptr);
    EXPECT_FLOAT_EQ(l->ambient, 0.2f);
    EXPECT_FALSE(l->shadows);
    EXPECT_EQ(l->sun_direction, (Vec3{0, -1, 0}));
    scene().find("l2")->set_shown(false);
    EXPECT_EQ(renderer().current_lighting(scene()), nullptr);
}

TEST_F(HeadlessRender, mesh_renderer_fields_come_from_the_scene_file) {
    load(
        R"({"objects": [{"name": "o", "components": [{"type": "MeshRenderer", "mesh": "capsule", "radius": 0.3,
        "height": 1.7, "offset": [0, 0.85, 0], "color": [0.1, 0.2, 0.3], "emissive": [1, 1, 0],
        "pattern": "carpet", "pattern_scale": 2, "static": false}]}]})");
    auto* m = scene().find("o")->get<MeshRenderer>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->mesh, MeshShape::capsule);
    EXPECT_FLOAT_EQ(m->radius, 0.3f);
    EXPECT_FLOAT_EQ(m->height, 1.7f);
    EXPECT_EQ(m->offset, (Vec3{0, 0.85f, 0}));
    EXPECT_EQ(m->emissive, (Vec3{1, 1, 0}));
    EXPECT_EQ(m->pattern, SurfacePattern::carpet);
    EXPECT_FLOAT_EQ(m->pattern_scale, 2);
    // The scene key is "static", a C++ keyword, hence the different field name.
    EXPECT_FALSE(m->is_static);
}

TEST_F(HeadlessRender, unknown_shape_or_pattern_is_refused_naming_the_value) {
    struct Case {
        const char* component;
        // Fragments that must all occur in the message: the path of the bad field, the value
        // found, and a further word such as the expected type.
        const char* wants[3];
    };
    const Case cases[] = {
        {R"({"type": "MeshRenderer", "mesh": "pyramid"})", {"/components/0/mesh", "\"pyramid\"", "cone"}},
        {R"({"type": "MeshRenderer", "pattern": "marble"})",
         {"/components/0/pattern", "\"marble\"", "wallpaper"}},
        {R"({"type": "MeshRenderer", "mesh": 3})", {"/components/0/mesh", "string", "3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        // The component is the only one in its object, which gives the index 0 in
        // "/components/0/mesh".
        std::string json =
            std::string(R"({"objects": [{"name": "o", "components": [)") + c.component + "]}]}";
        try {
            load(json);
            // ADD_FAILURE does not leave the test, so the remaining cases still run.
            ADD_FAILURE() << "loaded";
        } catch (const EngineError& e) {
            for (const char* w : c.wants)
                EXPECT_NE(std::string(e.what()).find(w), std::string::npos) << e.what();
        }
    }
}

TEST(RenderInstall, screenshot_of_a_headless_run_is_refused) {
    Engine engine(test_data_dir(), make_memory_store());
    RenderConfig cfg;
    cfg.headless = true;
    cfg.screenshot = "/tmp/shot.png";
    try {
        install_renderer(engine, cfg);
        FAIL() << "accepted";
    } catch (const EngineError& e) {
        std::string msg = e.what();
        EXPECT_NE(msg.find("/tmp/shot.png"), std::string::npos) << msg;
        EXPECT_NE(msg.find("headless"), std::string::npos) << msg;
    }
    // A refused configuration must leave the engine without a half-installed module.
    EXPECT_TRUE(engine.context().modules.empty()) << "nothing installed";
}

TEST(RenderInstall, window_of_no_size_is_refused) {
    Engine engine(test_data_dir(), make_memory_store());
    RenderConfig cfg;
    cfg.headless = false;
    // The height keeps its default, so a zero width alone has to be enough for the refusal.
    cfg.width = 0;
    EXPECT_THROW(install_renderer(engine, cfg), EngineError);
}

// ---- view matrices ------------------------------------------------------------------------------------

Vec3 ndc(const Mat4& m, const Vec3& p) {
    // The point gets w = 1 so that translation applies, and the division by w gives screen
    // coordinates from -1 to 1. It suits points in front of the eye only: w is 0 in the eye's
    // plane.
    Vec4 c = mul(m, {p.x, p.y, p.z, 1});
    return {c.x / c.w, c.y / c.w, c.z / c.w};
}

TEST(RenderMath, camera_sees_forward_right_and_up_where_the_screen_has_them) {
    Vec3 eye{1, 2, 3};
    Quat rot = Quat::euler({0, 90, 0});  // looking along +X; its right is -Z
    // Applied right to left: world to view, then view to clip space.
    Mat4 vp = perspective(60, 16.0f / 9, 0.1f, 100) * view_matrix(eye, rot);
    Vec3 ahead = ndc(vp, eye + Vec3{10, 0, 0});
    EXPECT_NEAR(ahead.x, 0, 1e-5);
    EXPECT_NEAR(ahead.y, 0, 1e-5);
    // At depth 10 the half height is 10 * tan(30°), about 5.77, and the half width 16/9 of that,
    // about 10.26. One unit right therefore lands near 0.097, and one unit up near 0.17.
    EXPECT_GT(ndc(vp, eye + Vec3{10, 0, -1}).x, 0.05f) << "the camera's right is on the right of the screen";
    EXPECT_GT(ndc(vp, eye + Vec3{10, 1, 0}).y, 0.05f);
    // Depth runs from -1 on the near plane, 0.1 ahead, to 1 on the far plane, 100 ahead.
    EXPECT_NEAR(ndc(vp, eye + Vec3{0.1f, 0, 0}).z, -1, 1e-4);
    EXPECT_NEAR(ndc(vp, eye + Vec3{100, 0, 0}).z, 1, 1e-4);
    // The top edge of the view is fov/2 above the axis.
    EXPECT_NEAR(ndc(vp, eye + Vec3{10, 10 * std::tan(radians(30)), 0}).y, 1, 1e-4);

    Frustum f(vp);
    EXPECT_TRUE(f.sees(eye + Vec3{10, 0, 0}, 0.1f));
    EXPECT_FALSE(f.sees(eye + Vec3{-10, 0, 0}, 1)) << "behind";
    EXPECT_TRUE(f.sees(eye + Vec3{-0.5f, 0, 0}, 1)) << "a sphere around the eye reaches into the view";
    EXPECT_FALSE(f.sees(eye + Vec3{10, 0, 30}, 1)) << "far to the left";

    // Boxes: wholly behind, wholly beside, straddling the eye, long and thin across the view's edge.
    struct BoxCase {
        // Corners are offsets from the eye, added to it in the loop below.
        Vec3 lo, hi;
        bool seen;
        const char* what;
    };
    // The wall at depth 9 to 11 spans 40 units to each side where the half width is about 10, so
    // all its corners are out of view although its middle is seen. A test of corners alone would
    // wrongly reject it.
    const BoxCase boxes[] = {
        {{-20, -1, -1}, {-2, 1, 1}, false, "behind"},
        {{5, -1, 20}, {8, 1, 25}, false, "far to the left"},
        {{-1, -1, -1}, {1, 1, 1}, true, "around the eye"},
        {{9, -1, -40}, {11, 1, 40}, true, "a wall across the whole view"},
        {{9, 20, -40}, {11, 21, 40}, false, "the same wall high above the view"},
        {{101, -1, -1}, {110, 1, 1}, false, "past the far plane"},
    };
    for (const BoxCase& b : boxes)
        EXPECT_EQ(f.sees_box(eye + b.lo, eye + b.hi), b.seen) << b.what;
}

TEST(RenderMath, normal_matrix_keeps_normals_perpendicular_under_uneven_scale) {
    Mat4 m = Mat4::trs({1, 2, 3}, Quat::euler({10, 30, 0}), {3, 1, 0.5f});
    Mat3 n = normal_matrix(m);
    // A face's normal stays perpendicular to the face's edges after the transform.
    Vec3 normal{1, 1, 0}, edge{1, -1, 0.7f};
    // Checks the premise: 1 * 1 + 1 * -1 + 0 * 0.7 = 0.
    ASSERT_NEAR(dot(normal, edge), 0, 1e-6);
    Vec3 edge_w = m.transform_dir(edge);
    // The edge is normalized so that the tolerance does not depend on the scale.
    EXPECT_NEAR(dot(transform_normal(n, normal), edge_w.normalized()), 0, 1e-5);
    // Rotation leaves the determinant alone, so it is 3 * 1 * 0.5 = 1.5 here; mirroring one axis
    // makes it negative.
    EXPECT_GT(determinant3(m), 0);
    EXPECT_LT(determinant3(Mat4::trs({}, Quat{}, {-1, 1, 1})), 0);
}

}  // namespace
}  // namespace pk::test
