// Renderer tests in a real window (Xvfb with llvmpipe when there is no display of our own): each renders a
// small scene, writes the frame through the screenshot path and checks what the picture shows.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/base/error.hpp"
#include "platform/render/components.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/draw_list.hpp"
#include "tests/platform/render/render_test_support.hpp"

namespace pk::test {
namespace {

// GTEST_SKIP returns from the function it stands in, so this must be a macro used directly in a
// test body; inside a helper it would leave just the helper and the test would go on without a
// window. The do/while makes it a single statement. The run takes its own copy of the config, so a
// test can still read its paths afterwards.
#define OPEN_OR_SKIP(run, cfg)        \
    do {                              \
        std::string why_;             \
        if (!(run).open((cfg), why_)) \
            GTEST_SKIP() << why_;     \
    } while (0)

// The camera of render_test.json.
const Vec3 k_eye{0, 1.6f, -4};
// Positive pitch looks down: from height 1.6 the sight line drops 4 * tan(12°), about 0.85, and
// passes z = 0 at height 0.75, which is why these tests expect the red box at the picture's
// centre. Pixels computed with project are right only while this pose and the fov of 60 match the
// scene file.
const Quat k_eye_rot = Quat::euler({12, 0, 0});

// The parameter goes to RenderConfig::force_gles: false asks for a desktop core context, true for
// OpenGL ES, and the same picture checks run on both.
class RenderContexts : public ::testing::TestWithParam<bool> {};

// Here the renderer takes the picture itself at the configured time and then asks the game to
// quit, so the loop waits for the quit request. The cap of 120 frames, two seconds of game time,
// turns a picture that never comes into a failure instead of a hang.
TEST_P(RenderContexts, test_scene_shows_red_box_before_sky) {
    bool gles = GetParam();
    WindowedRun run;
    RenderConfig cfg;
    cfg.force_gles = gles;
    // The path must be known before the run opens, so it cannot lie in the run's own directory.
    // The process id and the context kind keep parallel test processes and the two variants from
    // overwriting each other's picture.
    cfg.screenshot = std::filesystem::path(::testing::TempDir()) /
                     ("render_scene_" + std::to_string(::getpid()) + (gles ? "_es.png" : "_core.png"));
    cfg.screenshot_at = {0.1};
    OPEN_OR_SKIP(run, cfg);
    run.load("render_test");
    int frames = 0;
    while (!run.engine().quit_requested() && frames < 120) {
        run.frames(1);
        ++frames;
    }
    ASSERT_TRUE(run.engine().quit_requested()) << "no screenshot after " << frames << " frames";
    EXPECT_GE(run.engine().clock().time(), 0.1);
    // Comparing with gles both ways also catches a core run that silently got an ES context, not
    // just the reverse.
    EXPECT_EQ(run.renderer().describe().find("OpenGL ES") != std::string::npos, gles)
        << run.renderer().describe();
    EXPECT_EQ(run.window().gles(), gles);
    EXPECT_EQ(run.renderer().stats().gl_errors, 0);

    Image img = read_png(*cfg.screenshot);
    std::filesystem::remove(*cfg.screenshot);
    ASSERT_EQ(img.width, 1280);
    ASSERT_EQ(img.height, 720);
    // Unlike mean, spread does not clip to the picture. 359 is the largest half size that fits
    // here: rows 360 - 359 = 1 to 360 + 359 = 719, while 360 would read a row past the end.
    EXPECT_GT(img.spread(640, 360, 359), 20.0) << "the picture is nearly blank";
    Rgb centre = img.mean(640, 360, 10);
    EXPECT_TRUE(is_red(centre)) << "centre " << centre.r << "," << centre.g << "," << centre.b;
    for (int x : {100, 640, 1180}) {
        Rgb sky = img.mean(x, 20, 8);
        EXPECT_GT(sky.b, 150) << "x " << x;
        EXPECT_GT(sky.b, sky.r + 20) << "x " << x;
    }
    // The floor near the camera is lit and neither black nor burnt out.
    Rgb floor = img.mean(640, 690, 12);
    EXPECT_GT(floor.g, 120);
    EXPECT_LT(floor.g, 250);
}

INSTANTIATE_TEST_SUITE_P(Render, RenderContexts, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "gles" : "core"; });

// No time is set in the config, and the error is expected out of the very first frame. A missing
// directory makes the write fail whoever runs the test, where a permission bit would not stop
// root.
TEST(RenderWindow, unwritable_screenshot_is_an_error_naming_the_file) {
    WindowedRun run;
    RenderConfig cfg;
    cfg.screenshot = "/nonexistent-dir/shot.png";
    OPEN_OR_SKIP(run, cfg);
    run.load("render_test");
    try {
        run.frames(1);
        FAIL() << "no error";
    } catch (const EngineError& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent-dir/shot.png"), std::string::npos) << e.what();
    }
}

// Several times make a numbered picture each, in order, one frame apart at the least; the game is asked to
// quit only after the last.
TEST(RenderWindow, screenshots_at_several_times_are_numbered_and_the_last_ends_the_run) {
    WindowedRun run;
    RenderConfig cfg;
    const std::filesystem::path dir =
        std::filesystem::path(::testing::TempDir()) / ("shots_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    cfg.screenshot = dir / "tour.png";
    cfg.screenshot_at = {0.0, 0.2, 0.5};
    OPEN_OR_SKIP(run, cfg);
    run.load("render_test");
    std::vector<double> written;  // game time at which each picture appeared
    // Pictures are looked for by the next expected number, at most one a frame, so a gap in the
    // numbering stops the count. The check comes after the frame and before the quit test, so the
    // picture written in the quitting frame is still recorded; a quit that came too early would
    // leave fewer than three.
    for (int frames = 0; !run.engine().quit_requested() && frames < 240; ++frames) {
        run.frames(1);
        const std::filesystem::path next = dir / ("tour-" + std::to_string(written.size() + 1) + ".png");
        if (std::filesystem::exists(next))
            written.push_back(run.engine().clock().time());
    }
    EXPECT_TRUE(run.engine().quit_requested());
    ASSERT_EQ(written.size(), 3u);
    for (size_t i = 0; i < written.size(); ++i)
        EXPECT_GE(written[i], cfg.screenshot_at[i]) << i;
    // The plain name is not used once there are several times; each picture carries a number, the
    // first one included.
    EXPECT_FALSE(std::filesystem::exists(dir / "tour.png"));
    EXPECT_EQ(read_png(dir / "tour-3.png").width, 1280);
    std::filesystem::remove_all(dir);
}

TEST(RenderWindow, hidden_static_object_leaves_the_picture_and_comes_back) {
    WindowedRun run;
    OPEN_OR_SKIP(run, RenderConfig{});
    run.load("render_test");
    SceneObject* box = run.scene().find("red_box");
    ASSERT_NE(box, nullptr);
    // Hiding must be tried on an object inside a merged batch; one drawn singly would vanish by
    // another path and prove nothing about batches.
    ASSERT_TRUE(box->get<MeshRenderer>()->merged());

    Image before = run.shoot();
    // Copied, not held by reference, because the next frame's figures are to be compared with
    // these.
    RenderStats shown = run.renderer().stats();
    ASSERT_TRUE(is_red(before.mean(640, 360, 8)));

    box->set_shown(false);
    Image hidden = run.shoot();
    RenderStats gone = run.renderer().stats();
    EXPECT_FALSE(is_red(hidden.mean(640, 360, 8)));
    // A box has six faces of two triangles, so exactly 12 go. With the draw calls unchanged and
    // the object still merged, this shows that hiding leaves out the box's own triangles without
    // turning it into a single object.
    EXPECT_EQ(gone.triangles, shown.triangles - 12);
    EXPECT_EQ(gone.mesh_draw_calls, shown.mesh_draw_calls);
    EXPECT_TRUE(box->get<MeshRenderer>()->merged());

    box->set_shown(true);
    EXPECT_TRUE(is_red(run.shoot().mean(640, 360, 8)));
}

TEST(RenderWindow, static_object_that_moves_is_drawn_where_it_is_now) {
    WindowedRun run;
    OPEN_OR_SKIP(run, RenderConfig{});
    run.load("render_test");
    SceneObject* box = run.scene().find("red_box");
    ASSERT_NE(box, nullptr);
    // One frame must be drawn before the statistics mean anything; this gives the number of single
    // objects before the move.
    run.frames(1);
    int singles = run.renderer().stats().single_objects;

    // Merged geometry stays where it was built, so a static object that moves has to leave its
    // batch and be drawn singly. The checks below look for both halves: gone from the old place,
    // present at the new one.
    box->set_position({-1.5f, 0.5f, 0});
    Image img = run.shoot();
    EXPECT_FALSE(box->get<MeshRenderer>()->merged());
    EXPECT_EQ(run.renderer().stats().single_objects, singles + 1);
    EXPECT_FALSE(is_red(img.mean(640, 360, 6)));
    auto [x, y] = WindowedRun::project({-1.5f, 0.5f, 0}, k_eye, k_eye_rot, 60, img.width, img.height);
    EXPECT_TRUE(is_red(img.mean(x, y, 6))) << x << "," << y;
}

// A scene of `statics` boxes in a row (patterns cycling through the first `patterns` of the list) plus
// `singles` non-static boxes, all in view of one camera.
std::string row_of_boxes(int statics, int patterns, int singles) {
    // Static boxes take names[i % patterns], so patterns must be 1 to 6, and statics at least as
    // large for each pattern to appear. The singles use "none".
    const char* names[] = {"none", "tiles", "wood", "wallpaper", "grass", "carpet"};
    std::ostringstream s;
    s << R"({"objects": [{"name": "cam", "transform": {"position": [0, 2, -12]}, "components": [{"type": "Camera"}]})";
    for (int i = 0; i < statics + singles; ++i) {
        bool single = i >= statics;
        // Boxes are 0.05 wide and start at -8 in steps of 16 / count. With 300 of them the step is
        // 0.053, so they still do not overlap. Singles sit in a higher row, and colours cycle
        // through seven values so that merging cannot depend on equal colours.
        float x = -8.0f + 16.0f * static_cast<float>(i) / static_cast<float>(statics + singles);
        s << R"(, {"name": "b)" << i << R"(", "transform": {"position": [)" << x << R"(, )"
          << (single ? 3 : 1)
          << R"(, 0]}, "components": [{"type": "MeshRenderer", "size": [0.05, 0.3, 0.3], "color": [)"
          << (i % 7) / 7.0 << R"(, 0.5, 0.5], "pattern": ")" << names[single ? 0 : i % patterns]
          << R"(", "static": )" << (single ? "false" : "true") << "}]}";
    }
    s << "]}";
    return s.str();
}

TEST(RenderWindow, static_boxes_merge_into_one_draw_call_per_pattern) {
    WindowedRun run;
    OPEN_OR_SKIP(run, RenderConfig{});
    struct Case {
        int statics, patterns, singles;
        int mesh_calls;
    };
    // Expected mesh calls are one per pattern plus one per single box: {200, 1, 5} gives 1 + 5 =
    // 6, and {60, 6, 2} gives 6 + 2 = 8. The number of static boxes must not matter.
    const Case cases[] = {{1, 1, 0, 1}, {200, 1, 0, 1}, {300, 3, 0, 3}, {200, 1, 5, 6}, {60, 6, 2, 8}};
    int base_calls = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.statics) + " static, " + std::to_string(c.patterns) + " patterns, " +
                     std::to_string(c.singles) + " single");
        // One run loads all the cases in turn, so each scene gets a name made from its own
        // numbers.
        run.load_text("row" + std::to_string(c.statics) + "_" + std::to_string(c.patterns) + "_" +
                          std::to_string(c.singles),
                      row_of_boxes(c.statics, c.patterns, c.singles));
        // Exactly one frame: the shadow count below is that of a shadow map drawn from nothing. In
        // a later frame with nothing moved the map is kept and the count would be 0.
        run.frames(1);
        const RenderStats& s = run.renderer().stats();
        EXPECT_EQ(s.mesh_draw_calls, c.mesh_calls);
        EXPECT_EQ(s.merged_objects, c.statics);
        EXPECT_EQ(s.single_objects, c.singles);
        EXPECT_EQ(s.merged_batches, c.patterns);
        EXPECT_EQ(s.triangles, 12L * (c.statics + c.singles));
        EXPECT_EQ(s.gl_errors, 0);
        // Everything besides the meshes (sky) costs the same whatever the scene holds.
        int other = s.draw_calls - s.mesh_draw_calls - s.shadow_draw_calls - s.prepass_draw_calls;
        // The first case sets the baseline, -1 meaning not yet set; the later cases must match it.
        if (base_calls < 0)
            base_calls = other;
        EXPECT_EQ(other, base_calls);
        EXPECT_EQ(s.shadow_draw_calls, c.mesh_calls);
        EXPECT_EQ(s.prepass_draw_calls, c.mesh_calls);
    }
}

TEST(RenderWindow, sun_shadow_darkens_the_floor_under_a_slab_without_acne) {
    WindowedRun run;
    OPEN_OR_SKIP(run, RenderConfig{});
    // Eye and rotation repeat those of the camera in the scene text below; change both together,
    // or the projected pixels miss their targets.
    const Vec3 eye{0, 6, -6};
    const Quat rot = Quat::euler({45, 0, 0});
    // Straight down (the light's own up axis must then be chosen differently) and a low slanted sun, under
    // which a lit floor shows self-shadowing stripes unless the depth bias is right.
    for (Vec3 sun : {Vec3{0, -1, 0}, Vec3{0.5f, -0.45f, 0.3f}}) {
        SCOPED_TRACE("sun " + std::to_string(sun.x) + "," + std::to_string(sun.y) + "," +
                     std::to_string(sun.z));
        std::ostringstream scene;
        scene << R"({"objects": [
            {"name": "light", "components": [{"type": "Lighting", "sun_direction": [)"
              << sun.x << "," << sun.y << "," << sun.z << R"(]}]},
            {"name": "cam", "transform": {"position": [0, 6, -6], "rotation": [45, 0, 0]},
             "components": [{"type": "Camera", "fov": 60}]},
            {"name": "floor", "components": [{"type": "MeshRenderer", "mesh": "plane", "size": [30, 1, 30],
                                              "color": [0.7, 0.7, 0.7]}]},
            {"name": "slab", "transform": {"position": [0, 2, 0]},
             "components": [{"type": "MeshRenderer", "size": [2, 0.1, 2], "color": [0.7, 0.7, 0.7]}]}]})";
        run.load_text("shadow" + std::to_string(sun.x), scene.str());
        Image img = run.shoot();
        // Where the sun puts the slab's shadow on the floor.
        Vec3 shadow_at = Vec3{0, 2, 0} + sun * (-2.0f / sun.y);
        // The shadow point follows the sun from the slab at height 2 down to the floor. Straight
        // down, the factor is 2 and the point is the origin; for (0.5, -0.45, 0.3) it is about
        // 4.44, giving (2.22, 0, 1.33). The lit point at x = -3 is clear of the shadow in both
        // cases.
        auto [sx, sy] = WindowedRun::project(shadow_at, eye, rot, 60, img.width, img.height);
        auto [lx, ly] = WindowedRun::project({-3, 0, 0}, eye, rot, 60, img.width, img.height);
        Rgb shade = img.mean(sx, sy, 6), lit = img.mean(lx, ly, 6);
        EXPECT_LT(shade.g, lit.g * 0.7) << "shadow " << shade.g << " sun " << lit.g;
        EXPECT_GT(shade.g, 40) << "shadowed floor must keep its ambient light";
        // Self-shadowing stripes would show as a wide spread of brightness on a flat, lit, plain floor.
        EXPECT_LT(img.spread(lx, ly, 15), 2.0);
        // A second lit spot, farther from the camera (about 11.5 against 9), so that stripes
        // showing only at some distance are caught too.
        auto [fx, fy] = WindowedRun::project({-4, 0, 3}, eye, rot, 60, img.width, img.height);
        EXPECT_LT(img.spread(fx, fy, 15), 2.0);
        EXPECT_EQ(run.renderer().stats().gl_errors, 0);
    }
}

TEST(RenderWindow, sun_shadows_follow_casters_that_move_or_hide_and_are_kept_while_nothing_changes) {
    WindowedRun run;
    OPEN_OR_SKIP(run, RenderConfig{});
    const Vec3 eye{0, 6, -6};
    const Quat rot = Quat::euler({45, 0, 0});
    // Noon sun over a floor with a static slab on the left and a movable one on the right.
    run.load_text("casters", R"({"objects": [
        {"name": "light", "components": [{"type": "Lighting", "sun_direction": [0, -1, 0]}]},
        {"name": "cam", "transform": {"position": [0, 6, -6], "rotation": [45, 0, 0]},
         "components": [{"type": "Camera", "fov": 60}]},
        {"name": "floor", "components": [{"type": "MeshRenderer", "mesh": "plane", "size": [30, 1, 30],
                                          "color": [0.7, 0.7, 0.7]}]},
        {"name": "fixed", "transform": {"position": [-2.5, 2, 0]},
         "components": [{"type": "MeshRenderer", "size": [2, 0.1, 2], "color": [0.7, 0.7, 0.7]}]},
        {"name": "moving", "transform": {"position": [2.5, 2, 0]},
         "components": [{"type": "MeshRenderer", "size": [2, 0.1, 2], "color": [0.7, 0.7, 0.7],
                         "static": false}]}]})");
    auto floor_at = [&](const Image& img, Vec3 p) {
        auto [x, y] = WindowedRun::project(p, eye, rot, 60, img.width, img.height);
        return img.mean(x, y, 4).g;
    };
    // With the sun straight above, each shadow lies right below its slab. The slabs cover x from
    // -3.5 to -1.5 and from 1.5 to 3.5, so the open point at x = 0 stays lit wherever the moving
    // one goes along z.
    const Vec3 under_fixed{-2.5f, 0, 0}, under_moving{2.5f, 0, 0}, moved_to{2.5f, 0, 4}, open{0, 0, 2};
    // Darkness is judged against the open floor of the same picture, so the test does not depend
    // on how bright the scene is as a whole.
    auto shaded = [&](const Image& img, Vec3 p) { return floor_at(img, p) < floor_at(img, open) * 0.7; };

    Image first = run.shoot();
    EXPECT_TRUE(shaded(first, under_fixed));
    EXPECT_TRUE(shaded(first, under_moving));
    EXPECT_GT(run.renderer().stats().shadow_draw_calls, 0);

    Image same = run.shoot();
    EXPECT_EQ(run.renderer().stats().shadow_draw_calls, 0) << "nothing moved: the shadow map is kept";
    EXPECT_TRUE(shaded(same, under_fixed));
    EXPECT_TRUE(shaded(same, under_moving));

    // The scene text marks this slab as not static, yet while it stood still it cost no shadow
    // calls either. Moving it should cost one call, its own, with the fixed slab's shadow coming
    // from the kept map.
    run.scene().find("moving")->set_position({2.5f, 2, 4});
    Image moved = run.shoot();
    EXPECT_EQ(run.renderer().stats().shadow_draw_calls, 1) << "only the moving caster is drawn again";
    EXPECT_TRUE(shaded(moved, moved_to));
    EXPECT_FALSE(shaded(moved, under_moving)) << "no shadow left where it was";
    EXPECT_TRUE(shaded(moved, under_fixed));

    // Once it has stood still a while it joins the kept map; moved again, it leaves it.
    run.frames(40);
    Image settled = run.shoot();
    EXPECT_EQ(run.renderer().stats().shadow_draw_calls, 0);
    EXPECT_TRUE(shaded(settled, moved_to));
    // By now the slab is part of the kept map, so this move has to take it out again. Drawing it
    // at the new place alone would leave a second shadow at the old one.
    run.scene().find("moving")->set_position({2.5f, 2, 0});
    Image back = run.shoot();
    EXPECT_TRUE(shaded(back, under_moving));
    EXPECT_FALSE(shaded(back, moved_to)) << "the kept map forgot where it stood";

    SceneObject* fixed = run.scene().find("fixed");
    fixed->set_shown(false);
    Image hidden = run.shoot();
    EXPECT_FALSE(shaded(hidden, under_fixed)) << "a hidden static caster leaves the shadow map";
    EXPECT_TRUE(shaded(hidden, under_moving)) << "the kept map still holds the other caster";
    fixed->set_shown(true);
    EXPECT_TRUE(shaded(run.shoot(), under_fixed));
    EXPECT_EQ(run.renderer().stats().gl_errors, 0);
}

TEST(RenderWindow, static_pieces_out_of_view_are_not_drawn) {
    WindowedRun run;
    OPEN_OR_SKIP(run, RenderConfig{});
    // Ten boxes ahead of the camera and ten behind it, all static and of one pattern.
    std::ostringstream s;
    s << R"({"objects": [{"name": "cam", "transform": {"position": [0, 1, 0]}, "components": [{"type": "Camera"}]})";
    // Box centres run from x = -7 to 6.5 in steps of 1.5; the first ten lie at z = 12 and the rest
    // at z = -12, with the camera between the two rows.
    for (int i = 0; i < 20; ++i)
        s << R"(, {"name": "b)" << i << R"(", "transform": {"position": [)" << (i % 10) * 1.5f - 7 << ", 1, "
          << (i < 10 ? 12 : -12) << R"(]}, "components": [{"type": "MeshRenderer", "color": [1, 0, 0]}]})";
    s << "]}";
    run.load_text("ahead_and_behind", s.str());
    Image img = run.shoot();
    const RenderStats& st = run.renderer().stats();
    // This counts what is in the merged batches, seen or not, so it stays 20 while the triangles
    // come from the ten boxes in view, 120 of 240.
    EXPECT_EQ(st.merged_objects, 20);
    EXPECT_EQ(st.triangles, 12L * 10) << "only the boxes ahead";
    EXPECT_LE(st.mesh_draw_calls, 4) << "at most one call per 4 m block ahead";
    auto [x, y] = WindowedRun::project({-7, 1, 12}, {0, 1, 0}, Quat{}, 60, img.width, img.height);
    EXPECT_TRUE(is_red(img.mean(x, y, 2))) << "the first box ahead is drawn";

    // Turned round, the other ten are drawn instead.
    run.scene().find("cam")->set_rotation(Quat::euler({0, 180, 0}));
    run.frames(1);
    EXPECT_EQ(run.renderer().stats().triangles, 12L * 10);
}

TEST(RenderWindow, ui_quads_draw_over_the_scene_with_rounded_corners_and_the_atlas) {
    WindowedRun run;
    OPEN_OR_SKIP(run, RenderConfig{});
    run.load("render_test");
    UiAtlas atlas;
    atlas.width = 2;
    atlas.height = 1;
    // Two texels side by side, one opaque and one clear, stretched over the 200 pixels of the
    // glyph quad: the boundary falls at x = 200, well away from the samples at 112 and 288.
    atlas.alpha = {255, 0};
    atlas.version = 1;
    UiDrawList ui;
    ui.atlas = &atlas;
    UiQuad panel;
    panel.x0 = 540;
    panel.y0 = 260;
    panel.x1 = 740;
    panel.y1 = 460;
    panel.color = {0.1f, 0.2f, 0.9f, 1};
    panel.corner_radius = 40;
    UiQuad glyph;
    glyph.x0 = 100;
    glyph.y0 = 100;
    glyph.x1 = 300;
    glyph.y1 = 140;
    glyph.u1 = 1;
    glyph.v1 = 1;
    glyph.color = {1, 1, 1, 1};
    glyph.textured = true;
    ui.quads = {panel, glyph};
    // The renderer reads the list through this pointer in each frame, which is why changing the
    // atlas later needs no second call. The list and atlas die before the run does, so the pointer
    // is cleared at the end of the test.
    run.renderer().set_ui(&ui);

    Image img = run.shoot();
    Rgb mid = img.mean(640, 360, 4);
    EXPECT_LT(mid.r, 60);
    EXPECT_GT(mid.b, 200);
    Rgb edge = img.mean(640, 262, 1);
    EXPECT_GT(edge.b, 200) << "middle of the top edge is inside";
    // The corner's arc is centred at (580, 300) with radius 40. This pixel is 37 away on both
    // axes, about 52 in all, so it lies outside the arc though inside the rectangle.
    Rgb corner = img.mean(543, 263, 1);
    EXPECT_LT(corner.b, 200) << "the rounded-off corner shows the scene";
    // Left end samples the opaque texel, right end the clear one.
    EXPECT_GT(img.mean(112, 120, 2).r, 240);
    EXPECT_LT(img.mean(288, 120, 2).r, 240);
    Rgb under = img.mean(288, 120, 2);

    // New texels under a new version are uploaded again.
    atlas.alpha = {0, 255};
    atlas.version = 2;
    Image swapped = run.shoot();
    EXPECT_GT(swapped.mean(288, 120, 2).r, 240);
    // The end that has become clear shows the scene again. It is compared with the scene seen
    // earlier through the other end, hence the wide tolerance for two different spots of
    // background.
    EXPECT_NEAR(swapped.mean(112, 120, 2).r, under.r, 40);
    EXPECT_EQ(run.renderer().stats().gl_errors, 0);
    run.renderer().set_ui(nullptr);
}

// Sum of brightness steps between neighbouring pixels across rows y0..y1: a picture drawn smaller and
// stretched has softer steps.
double sharpness(const Image& img, int y0, int y1) {
    // The sum drops where fine detail is averaged away: sums of 0, 90, 0, 90 count 270, but
    // smoothed to 45 throughout they count 0. A single clean edge counts the same however wide it
    // is spread. It is a measure for comparing pictures of the same view and size, not an absolute
    // one.
    double sum = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x + 1 < img.width; ++x) {
            const uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
            sum += std::abs((p[0] + p[1] + p[2]) - (p[4] + p[5] + p[6]));
        }
    return sum;
}

TEST(RenderWindow, view_at_a_scale_is_stretched_to_the_window_under_a_full_size_ui) {
    for (bool gles : {false, true}) {
        SCOPED_TRACE(gles ? "gles" : "core");
        WindowedRun run;
        RenderConfig cfg;
        cfg.force_gles = gles;
        OPEN_OR_SKIP(run, cfg);
        run.load("render_test");
        // A UI panel whose left edge falls between two pixels of the half-size view.
        UiDrawList ui;
        UiQuad panel;
        // A pixel of the half-size view covers two window columns, here 900 and 901. Had the panel
        // been drawn into that view, its edge could not fall at 901 and would smear over its
        // neighbours.
        panel.x0 = 901;
        panel.y0 = 40;
        panel.x1 = 1201;
        panel.y1 = 140;
        panel.color = {0.1f, 0.2f, 0.9f, 1};
        ui.quads = {panel};
        run.renderer().set_ui(&ui);
        Image full = run.shoot();
        EXPECT_EQ(run.renderer().stats().scale_percent, 100);

        run.renderer().set_player_choices(50, true);
        Image half = run.shoot();
        EXPECT_EQ(run.renderer().stats().scale_percent, 50);
        EXPECT_EQ(run.renderer().stats().gl_errors, 0);
        ASSERT_EQ(half.width, 1280);
        ASSERT_EQ(half.height, 720);
        // The same scene where it was, drawn softer.
        EXPECT_TRUE(is_red(half.mean(640, 360, 8)));
        Rgb floor_full = full.mean(640, 690, 12), floor_half = half.mean(640, 690, 12);
        EXPECT_NEAR(floor_half.g, floor_full.g, 12);
        // Rows 200 to 700 leave out the panel, which ends at row 140; its hard edges are the same
        // in both pictures and would hide part of the difference.
        EXPECT_LT(sharpness(half, 200, 700), 0.8 * sharpness(full, 200, 700));
        // The UI keeps its full-size edge: two pixels in, the panel's own colour as at full scale; three
        // pixels out, the scene.
        Rgb panel_full = full.mean(903, 90), panel_half = half.mean(903, 90), outside = half.mean(898, 90);
        EXPECT_GT(panel_half.b, 200);
        EXPECT_NEAR(panel_half.r, panel_full.r, 2);
        EXPECT_NEAR(panel_half.g, panel_full.g, 2);
        EXPECT_NEAR(panel_half.b, panel_full.b, 2);
        EXPECT_GT(std::abs(outside.b - panel_half.b) + std::abs(outside.r - panel_half.r), 60);
        // Percents beyond the limits are held at them.
        run.renderer().set_player_choices(20, true);
        // The statistics show a new percent after a frame has been drawn with it; adaptive_scale()
        // below answers without one.
        run.frames(1);
        EXPECT_EQ(run.renderer().stats().scale_percent, 50);
        run.renderer().set_player_choices(100, true);
        run.frames(1);
        EXPECT_EQ(run.renderer().stats().scale_percent, 100);
        EXPECT_FALSE(run.renderer().adaptive_scale());
        // Zero is not held at the lower limit as 20 was: it hands the choice of percent to the
        // adaptive scale.
        run.renderer().set_player_choices(0, true);
        EXPECT_TRUE(run.renderer().adaptive_scale());
        run.renderer().set_ui(nullptr);
    }
}

TEST(RenderWindow, shadows_switched_off_by_the_player_draw_no_shadow_map) {
    WindowedRun run;
    OPEN_OR_SKIP(run, RenderConfig{});
    run.load("render_test");
    Image with = run.shoot();
    EXPECT_GT(run.renderer().stats().shadow_draw_calls, 0);
    run.renderer().set_player_choices(100, false);
    Image without = run.shoot();
    EXPECT_EQ(run.renderer().stats().shadow_draw_calls, 0);
    // Nothing gets darker, and the shadows that were there are gone.
    size_t lighter = 0, darker = 0;
    // Brightness is compared as the sum of three channels, with a margin of 30, about 10 a
    // channel, so that rounding does not count. Removing shadows can only add light, so not one
    // pixel may pass the margin downwards.
    for (size_t i = 0; i < with.rgba.size(); i += 4) {
        int a = with.rgba[i] + with.rgba[i + 1] + with.rgba[i + 2];
        int b = without.rgba[i] + without.rgba[i + 1] + without.rgba[i + 2];
        lighter += b > a + 30;
        darker += b < a - 30;
    }
    EXPECT_GT(lighter, 2000u);
    EXPECT_EQ(darker, 0u);
}

TEST(RenderWindow, particles_are_drawn_once_then_cleared) {
    WindowedRun run;
    OPEN_OR_SKIP(run, RenderConfig{});
    run.load("render_test");
    // Between the camera and the box: a magenta dot in front of the red.
    run.renderer().particles().push_back({{0, 1.2f, -2}, 0.5f, 1, 0, 1, 1});
    auto [x, y] = WindowedRun::project({0, 1.2f, -2}, k_eye, k_eye_rot, 60, 1280, 720);
    Image img = run.shoot();
    EXPECT_TRUE(run.renderer().particles().empty());
    Rgb dot = img.mean(x, y, 3);
    EXPECT_GT(dot.r, 200);
    EXPECT_GT(dot.b, 200);
    EXPECT_LT(dot.g, 80);
    // Blue tells the two apart: the magenta dot and the red box behind it are both strong in red.
    // Whoever wants a particle to last must add it again for each frame.
    Rgb later = run.shoot().mean(x, y, 3);
    EXPECT_LT(later.b, 150) << "the particle list was cleared after the first frame";
}

TEST(RenderWindow, scene_without_camera_shows_only_the_background) {
    WindowedRun run;
    OPEN_OR_SKIP(run, RenderConfig{});
    run.load_text("no_camera", R"({"objects": [{"name": "box", "components": [{"type": "MeshRenderer"}]}]})");
    Image img = run.shoot();
    // So small a spread over 601 by 601 pixels means one flat colour, without even a sky gradient.
    // The box is in the scene, but with no camera no mesh call is made.
    EXPECT_LT(img.spread(640, 360, 300), 0.5);
    Rgb c = img.mean(640, 360);
    EXPECT_GT(c.b, c.r);
    EXPECT_EQ(run.renderer().stats().mesh_draw_calls, 0);
}

// ---- the window module --------------------------------------------------------------------------------

bool has_event(Window& w, WindowEvent::Kind k) {
    // The window keeps events for one frame, so ask right after the frame that should have brought
    // them.
    for (auto& e : w.events())
        if (e.kind == k)
            return true;
    return false;
}

TEST(Window, keys_and_close_become_window_events_and_reach_listeners) {
    WindowedRun run;
    OPEN_OR_SKIP(run, RenderConfig{});
    run.load_text("empty", R"({"objects": []})");
    Window& w = run.window();
    int seen = 0;
    // The listener writes to a local of this test through a reference, so it must be removed
    // before the test ends; the id is the handle for that.
    int id = w.add_event_listener([&](const void* e) {
        EXPECT_NE(e, nullptr);
        ++seen;
    });
    run.frames(2);  // window-manager chatter of a fresh window
    seen = 0;

    struct Case {
        WindowKey key;
        WindowEvent::Kind kind;
    };
    for (Case c : {Case{WindowKey::escape, WindowEvent::Kind::pause},
                   Case{WindowKey::back, WindowEvent::Kind::back}}) {
        w.post_key_press(c.key);
        run.frames(1);
        EXPECT_TRUE(has_event(w, c.kind));
        // At least two rather than exactly two, because the window system may send events of its
        // own in the same frame.
        EXPECT_GE(seen, 2) << "key down and key up";
        seen = 0;
        run.frames(1);
        EXPECT_FALSE(has_event(w, c.kind)) << "events last one frame";
    }
    bool full = w.fullscreen();
    w.post_key_press(WindowKey::f11);
    run.frames(1);
    EXPECT_NE(w.fullscreen(), full);
    w.set_fullscreen(full);

    w.remove_event_listener(id);
    seen = 0;
    // Checked before the close is posted, so that the quit request found below comes from it and
    // not from the escape, back or F11 presses.
    EXPECT_FALSE(run.engine().quit_requested());
    w.post_close();
    run.frames(1);
    EXPECT_TRUE(has_event(w, WindowEvent::Kind::quit));
    EXPECT_TRUE(run.engine().quit_requested());
    EXPECT_EQ(seen, 0) << "a removed listener hears nothing";
}

TEST(Window, resize_reports_the_new_size_and_frames_follow_it) {
    WindowedRun run;
    OPEN_OR_SKIP(run, RenderConfig{});
    run.load("render_test");
    run.frames(1);
    run.window().set_size(960, 540);
    bool resized = false;
    // A window system may carry out a resize some frames later, so the event is waited for, up to
    // 60 frames, and its size checked in the frame it arrives.
    for (int i = 0; i < 60 && !resized; ++i) {
        run.frames(1);
        for (auto& e : run.window().events())
            if (e.kind == WindowEvent::Kind::resized) {
                resized = true;
                EXPECT_EQ(e.width, 960);
                EXPECT_EQ(e.height, 540);
            }
    }
    EXPECT_TRUE(resized);
    PixelSize px = run.window().drawable_size();
    EXPECT_EQ(px.width, 960);
    EXPECT_EQ(px.height, 540);
    Image img = run.shoot();
    EXPECT_EQ(img.width, 960);
    EXPECT_EQ(img.height, 540);
    // 960 by 540 has the same shape as 1280 by 720, so the view is unchanged and the box stays at
    // the new centre, (480, 270).
    EXPECT_TRUE(is_red(img.mean(480, 270, 6))) << "the camera still looks at the box";
}

}  // namespace
}  // namespace pk::test
