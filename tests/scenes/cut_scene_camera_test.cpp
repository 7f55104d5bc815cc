// What every cut scene shows: each level played by the autopilot from a fresh store, its intro and its final
// cut scene sampled twice a second. At every sample the camera that renders stands in no wall, door or prop,
// the teacher of the cut scene (where it has one) has her head and her hips in the frame, with nothing solid
// between her head and the camera, and none of the play's guides (the hint beams, the level's markers, the
// exit beacon) is on screen.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "flow/keys/keys.hpp"
#include "platform/core/engine.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/player/autopilot.hpp"
#include "platform/player/walkthrough.hpp"
#include "platform/render/components.hpp"
#include "platform/scene/scene.hpp"
#include "tests/scenes/game_data_run.hpp"

namespace {

class CutSceneRun : public pk::test::GameDataRun {
public:
    pk::Camera* rendering_camera() {
        pk::Camera* best = nullptr;
        for (pk::Camera* c : scene().all_of<pk::Camera>())
            if (c->active() && (!best || c->priority > best->priority))
                best = c;
        return best;
    }
};

pk::SceneObject* descendant(pk::SceneObject& o, const std::string& name) {
    for (pk::SceneObject* c : o.children()) {
        if (c->name() == name)
            return c;
        if (pk::SceneObject* d = descendant(*c, name))
            return d;
    }
    return nullptr;
}

bool within(const pk::SceneObject& o, const pk::SceneObject& root) {
    for (const pk::SceneObject* p = &o; p; p = p->parent())
        if (p == &root)
            return true;
    return false;
}

std::string str(const pk::Vec3& v) {
    char b[64];
    std::snprintf(b, sizeof b, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
    return b;
}

// The view's aspect the window opens with.
constexpr float k_aspect = 16.0f / 9.0f;
// How near the frame's edge a point may come and still count as in the picture (of the half-size).
constexpr float k_frame_margin = 0.92f;
// A camera this close to a surface has it across its near plane.
constexpr float k_camera_radius = 0.08f;

// Why `point` is not seen by `cam` (empty when it is): behind, outside the frame, or behind something
// solid that is not part of `subject`.
std::string unseen(pk::PhysicsWorld& physics, const pk::Camera& cam, const pk::Vec3& point,
                   const pk::SceneObject& subject) {
    const pk::SceneObject& eye = cam.object();
    const pk::Vec3 local = eye.rotation().inverse().rotate(point - eye.position());
    if (local.z <= cam.near_clip)
        return "behind the camera";
    const float t = std::tan(pk::radians(cam.fov) * 0.5f);
    if (std::abs(local.y) > local.z * t * k_frame_margin ||
        std::abs(local.x) > local.z * t * k_aspect * k_frame_margin)
        return "outside the frame";
    // From the point to the eye: a chair's box that the point sits in does not hide it, the chair's back
    // between the two does.
    const pk::Vec3 to = eye.position() - point;
    const float d = to.length();
    if (auto hit = physics.raycast(point, to * (1.0f / d), d - 0.05f, &subject))
        return "hidden behind " + hit->object->path();
    return "";
}

// What the camera of a shown cut scene is inside of, if anything: the first solid collider that overlaps a
// small ball at its eye.
std::string inside_of(pk::PhysicsWorld& physics, pk::Scene& scene, const pk::Vec3& at) {
    const pk::LayerMask solid = pk::layer_bit(pk::Layer::World) | pk::layer_bit(pk::Layer::Prop);
    const pk::Vec3 push = physics.push_out_capsule(k_camera_radius, 2 * k_camera_radius, at, solid, nullptr);
    if (push.length() < 1e-4f)
        return "";
    // Name it by the nearest collider a short ray from the eye meets coming back into it.
    for (pk::Vec3 dir : {push * -1.0f, pk::Vec3{1, 0, 0}, pk::Vec3{-1, 0, 0}, pk::Vec3{0, 1, 0},
                         pk::Vec3{0, -1, 0}, pk::Vec3{0, 0, 1}, pk::Vec3{0, 0, -1}}) {
        const pk::Vec3 d = dir.normalized();
        if (auto hit = physics.raycast(at - d * 0.5f, d, 0.6f))
            return hit->object->path();
    }
    (void)scene;
    return "a collider";
}

struct CutSceneCase {
    int mode, level;
    std::string walkthrough;
    std::string intro, final_cut;  // under /cut_scenes
};

std::vector<CutSceneCase> cases() {
    return {
        {1, 1, "m1l1.json", "l1_cut_scene", "cut_scene_on"},
        {1, 2, "m1l2.json", "l2_cut_scene", "l2_finalCutScene"},
        {1, 3, "m1l3.json", "l3_cut_scene", "l3_finalCutScene"},
        {2, 1, "m2l1.json", "M2l1_cut_scene", "M2_l1_finalCutScene"},
        {2, 2, "m2l2.json", "M2l2_cut_scene", "M2_l2_finalCutScene"},
        {2, 3, "m2l3.json", "M2l3_cut_scene", "M2_l3_finalCutScene"},
        {3, 1, "m3l1.json", "M3l1_cut_scene", "M3_l1_finalCutScene"},
        {3, 2, "m3l2.json", "M3l2_cut_scene", "M3_l2_finalCutScene"},
        {3, 3, "m3l3.json", "M3l3_cut_scene", "M3_l3_finalCutScene"},
        {3, 4, "m3l4.json", "M3l4_cut_scene", "M3_l4_finalCutScene"},
    };
}

// The guides of the play that no cut scene may show.
const char* const k_guides[] = {"/levels/guides", "/hints"};

// What is wrong with the picture of cut scene `cut` at this moment (nothing when it is right).
std::vector<std::string> judge(CutSceneRun& run, pk::SceneObject& cut) {
    std::vector<std::string> wrong;
    pk::PhysicsWorld& physics = *run.scene().system<pk::PhysicsWorld>();
    pk::Camera* cam = run.rendering_camera();
    if (!cam || !within(cam->object(), cut)) {
        wrong.push_back("its camera does not render (" + (cam ? cam->object().path() : std::string("none")) +
                        ")");
        return wrong;
    }
    const std::string in = inside_of(physics, run.scene(), cam->object().position());
    if (!in.empty())
        wrong.push_back("the camera " + cam->object().path() + " stands inside " + in);
    for (const char* name : {"teacher", "teacher_sit"}) {
        pk::SceneObject* t = cut.child(name);
        if (!t || !t->shown())
            continue;
        pk::SceneObject* head = descendant(*t, "Bip01 Head");
        pk::SceneObject* hips = descendant(*t, "Bip01 Pelvis");
        if (!head || !hips) {
            wrong.push_back(t->path() + " has no head or hips");
            continue;
        }
        const pk::Vec3 face = head->position() + head->up() * 0.1f;
        for (auto [what, at] : {std::pair<const char*, pk::Vec3>{"head", face}, {"hips", hips->position()}}) {
            const std::string why = unseen(physics, *cam, at, *t);
            // A chair or a sofa may stand before her hips; only her head must be in the clear.
            if (!why.empty() && (std::string(what) == "head" || why.rfind("hidden", 0) != 0))
                wrong.push_back(std::string("her ") + what + " at " + str(at) + " is " + why + " of " +
                                cam->object().path() + " at " + str(cam->object().position()));
        }
    }
    for (const char* g : k_guides) {
        pk::SceneObject* group = run.scene().find_path(g);
        if (!group)
            continue;
        for (pk::MeshRenderer* m : run.scene().all_of<pk::MeshRenderer>())
            if (m->active() && within(m->object(), *group))
                wrong.push_back("the guide " + m->object().path() + " is shown");
    }
    return wrong;
}

TEST(CutSceneCameras, every_cut_scene_frames_the_teacher_from_outside_every_collider) {
    for (const CutSceneCase& c : cases()) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " level " + std::to_string(c.level));
        CutSceneRun run;
        run.start_level(c.mode, c.level);
        pk::Autopilot& pilot = run.install_autopilot();
        pk::load_walkthrough(pilot, pk::test::game_data_dir() / "walkthroughs" / c.walkthrough);

        std::vector<std::string> faults;
        int samples[2] = {0, 0};
        double next_sample[2] = {0, 0};
        for (int i = 0; i < 60 * 900; ++i) {
            run.frame();
            if (run.scene().name() != "game_play")
                break;
            ASSERT_FALSE(pilot.failed()) << run.report_text();
            for (int k = 0; k < 2; ++k) {
                const std::string path = "/cut_scenes/" + (k == 0 ? c.intro : c.final_cut);
                pk::SceneObject* cut = run.scene().find_path(path);
                ASSERT_NE(nullptr, cut) << path;
                if (!cut->shown()) {
                    next_sample[k] = 0;
                    continue;
                }
                const double now = run.clock().time();
                if (next_sample[k] == 0)
                    next_sample[k] = now + 0.25;  // the first frames still settle the follow camera
                if (now < next_sample[k])
                    continue;
                next_sample[k] = now + 0.5;
                ++samples[k];
                for (const std::string& w : judge(run, *cut)) {
                    char at[32];
                    std::snprintf(at, sizeof at, " at %.2f s: ", now);
                    faults.push_back(path + at + w);
                }
            }
        }
        EXPECT_GE(samples[0], 10) << c.intro << " was hardly shown";
        EXPECT_GE(samples[1], 10) << c.final_cut << " was hardly shown";
        std::string listed;
        for (size_t i = 0; i < faults.size() && i < 25; ++i)
            listed += faults[i] + "\n";
        EXPECT_TRUE(faults.empty()) << faults.size() << " faults, the first:\n" << listed;
    }
}

}  // namespace
