// The house's zoned doors in the real gameplay scene, as the player's capsule meets them: shut, a door
// stops a walker in its doorway; opened by the button's own call, the doorway's whole width lets the
// capsule through and the open leaf, square to the wall on the room's side, no longer catches one who
// turns towards the hinge's side as he comes in.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "interaction/door_control.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/scene/scene.hpp"
#include "tests/scenes/game_data_run.hpp"

namespace {

using pk::Vec3;

// What a walker's capsule is stopped by: the world's layer only (props and stars never block).
constexpr pk::LayerMask k_walker = pk::layer_bit(pk::Layer::World);

// A doorway as the closed leaf spans it: its ends on the floor, the way into the room the leaf swings
// into, and the floor height.
struct Doorway {
    Vec3 hinge_end, latch_end, inward;
    float floor = 0;
    Vec3 along() const { return (latch_end - hinge_end).normalized(); }
    Vec3 middle() const { return (hinge_end + latch_end) * 0.5f; }
    float width() const { return (latch_end - hinge_end).length(); }
};

std::string str(const Vec3& v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

class DoorwaysRun : public pk::test::GameDataRun {
public:
    DoorwaysRun() {
        start_level(1, 1);
        advance(0.1);
        auto* capsule = at("/player").get<pk::CapsuleCollider>();
        if (!capsule)
            throw std::runtime_error("the player has no CapsuleCollider");
        radius = capsule->radius;
        height = capsule->height;
        // The player stays in the garden, out of every sweep.
    }
    DoorControl& doors() { return *at("/player").get<DoorControl>(); }
    pk::PhysicsWorld& physics() { return *scene().system<pk::PhysicsWorld>(); }

    Doorway doorway(pk::SceneObject& hinge) {
        pk::SceneObject* leaf = hinge.child("leaf");
        auto* box = leaf ? leaf->get<pk::BoxCollider>() : nullptr;
        if (!box)
            throw std::runtime_error(hinge.path() + " has no leaf with a BoxCollider");
        const pk::Mat4 m = leaf->world_matrix();
        const Vec3 h = box->size * 0.5f;
        Doorway d;
        d.hinge_end = m.transform_point(box->center + Vec3{-h.x, -h.y, 0});
        d.latch_end = m.transform_point(box->center + Vec3{h.x, -h.y, 0});
        // The hinge's +Z is the way the leaf swings (the hinge object is never turned but for its yaw).
        d.inward = hinge.forward();
        d.floor = d.hinge_end.y;
        d.hinge_end.y = d.latch_end.y = 0;
        // A mirrored leaf lies along the hinge's -X: its hinge end is the one at the hinge object.
        const Vec3 at_hinge{hinge.position().x, 0, hinge.position().z};
        if ((d.latch_end - at_hinge).length() < (d.hinge_end - at_hinge).length())
            std::swap(d.hinge_end, d.latch_end);
        return d;
    }

    // The first thing a walker's capsule meets on its way from `a` to `b` (feet on the doorway's floor).
    std::optional<pk::SweepHit> sweep(const Doorway& d, Vec3 a, Vec3 b) {
        const float up = d.floor + height / 2 + 0.05f;
        a.y = b.y = up;
        return physics().sweep_capsule(radius, height, a, b, k_walker, nullptr);
    }

    float radius = 0, height = 0;
};

std::string what(const std::optional<pk::SweepHit>& hit) {
    return hit ? hit->collider->object().path() + " at " + str(hit->point) : "nothing";
}

TEST(HouseDoorways, shut_doors_block_and_open_ones_leave_the_doorway_and_the_corner_free) {
    DoorwaysRun r;
    DoorControl& dc = r.doors();
    ASSERT_EQ(DoorControl::door_count(), 17u);
    for (size_t i = 0; i < DoorControl::door_count(); ++i) {
        pk::SceneObject* hinge = dc.door_object(i);
        ASSERT_NE(hinge, nullptr) << "door " << i;
        const std::string name = hinge->name();
        SCOPED_TRACE(name);
        const Doorway d = r.doorway(*hinge);
        pk::SceneObject* leaf = hinge->child("leaf");
        const Vec3 out = d.middle() - d.inward * 0.7f, in = d.middle() + d.inward * 0.7f;

        // Shut: a walker heading through the doorway's middle, from either side, stops at the leaf.
        ASSERT_FALSE(dc.door_open(i));
        for (auto [from, to] : {std::pair{out, in}, std::pair{in, out}}) {
            auto hit = r.sweep(d, from, to);
            ASSERT_TRUE(hit.has_value()) << "nothing stops a walker at the shut door";
            EXPECT_EQ(&hit->collider->object(), leaf) << "stopped by " << what(hit);
        }

        dc.open_door(i);
        ASSERT_TRUE(dc.door_open(i));
        r.advance(0.8);

        // Open: the capsule passes anywhere across the doorway's clear width, both ways.
        const float side = d.width() / 2 - r.radius - 0.03f;
        for (float s : {-side, 0.0f, side}) {
            const Vec3 shift = d.along() * s;
            const auto inwards = r.sweep(d, out + shift, in + shift);
            const auto outwards = r.sweep(d, in + shift, out + shift);
            EXPECT_FALSE(inwards) << "inwards at " << s << ": " << what(inwards);
            EXPECT_FALSE(outwards) << "outwards at " << s << ": " << what(outwards);
        }
        // ... and, just inside, it walks across the open leaf towards the hinge's side: the corner a
        // walker cuts when his way turns that way. The leaf lies across that way, nearer than anything
        // beyond it (a wall or a cabinet close by the hinge may end the walk there, the leaf must not).
        const Vec3 from = d.middle() + d.inward * 0.55f;
        const Vec3 to = d.hinge_end + d.inward * 0.55f - d.along() * 0.35f;
        auto across = r.sweep(d, from, to);
        EXPECT_TRUE(!across || &across->collider->object() != leaf) << "the open leaf catches the walker";

        // Shut again: it blocks once more.
        dc.press_door(i);
        ASSERT_FALSE(dc.door_open(i));
        r.advance(0.8);
        auto hit = r.sweep(d, out, in);
        ASSERT_TRUE(hit.has_value()) << "the door shut again lets a walker through";
        EXPECT_EQ(&hit->collider->object(), leaf) << "stopped by " << what(hit);
    }
}

}  // namespace
