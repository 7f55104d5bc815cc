/*
 * Stops the teacher at closed doors by turning doors into flat segments and testing the way ahead
 * of her against them. The first update that has both an agent and a DoorControl caches the
 * doorways, and later updates reuse them. An update either sits out the pause after an opening or
 * searches afresh, then holds or frees her agent by the result. The search works as seen from
 * above; height serves just to leave out doors on other floors.
 */
#include "teacher/door_opener.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "interaction/door_control.hpp"
#include "platform/app/log.hpp"
#include "platform/nav/nav_agent.hpp"
#include "platform/physics/collider.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/time/game_clock.hpp"

namespace {

using pk::Vec3;

// Her way is read this many corners ahead (the crowd keeps a few).
constexpr int k_corners = 4;
// Below a door's sill and above its lintel she is on another floor.
constexpr float k_floor_slack = 0.5f;

// The result is 0 for parallel vectors, which crossing tests for before it divides.
float cross_2d(const Vec3& a, const Vec3& b) {
    return a.x * b.z - a.z * b.x;
}

// Where along p-q (0..1) it crosses a-b, seen from above; a value above 1 when it does not.
float crossing(const Vec3& p, const Vec3& q, const Vec3& a, const Vec3& b) {
    // Solves p + t*r = a + u*s. With p (0, 0), q (0, 2), a (-1, 1) and b (1, 1) in x and z, den is
    // -4, t is -2 / -4 = 0.5 and u is 0.5 too: the two meet at the middle of both.
    const Vec3 r = q - p, s = b - a;
    const float den = cross_2d(r, s);
    // Parallel segments, and a leg of no length, would divide by nearly zero, so they count as not
    // crossing.
    if (std::fabs(den) < 1e-9f)
        return 2;
    const Vec3 ap = a - p;
    const float t = cross_2d(ap, s) / den;
    const float u = cross_2d(ap, r) / den;
    return (t >= 0 && t <= 1 && u >= 0 && u <= 1) ? t : 2;
}

// Distance from p to the segment a-b, seen from above.
float distance_2d(const Vec3& p, const Vec3& a, const Vec3& b) {
    const float dx = b.x - a.x, dz = b.z - a.z;
    const float len = dx * dx + dz * dz;
    // A segment of no length gives no direction to project on, so t stays 0 and the distance is
    // taken to a.
    float t = len > 0 ? ((p.x - a.x) * dx + (p.z - a.z) * dz) / len : 0;
    t = std::clamp(t, 0.0f, 1.0f);
    return std::hypot(p.x - (a.x + dx * t), p.z - (a.z + dz * t));
}

}  // namespace

void DoorOpener::start() {
    agent_ = object().get<pk::NavAgent>();
}

void DoorOpener::on_disable() {
    // A hold left on would keep her standing with no update to release it. Clearing the wait as
    // well lets the first update after re-enabling search at once; the cached doorways stay.
    if (agent_)
        agent_->hold(false);
    waiting_ = 0;
    stopped_at_ = -1;
}

DoorControl* DoorOpener::door_control() const {
    return doors ? doors->get<DoorControl>() : nullptr;
}

void DoorOpener::find_doorways(const DoorControl& dc) {
    // The hinges never move: the leaf's box, closed, spans the doorway in the hinge's own space.
    doorways_found_ = true;
    for (size_t i = 0; i < DoorControl::door_count(); ++i) {
        pk::SceneObject* hinge = dc.door_object(i);
        pk::SceneObject* leaf = hinge ? hinge->child("leaf") : nullptr;
        auto* box = leaf ? leaf->get<pk::BoxCollider>() : nullptr;
        // A door without a hinge, leaf or box gets no Doorway, so it never stops her.
        if (!box)
            continue;
        const pk::Mat4 m = hinge->world_matrix();
        // The middle of the box in the hinge's space; the leaf is taken as neither turned nor
        // scaled within its hinge.
        const Vec3 c = leaf->local_position() + box->center;
        const Vec3 half{box->size.x / 2, box->size.y / 2, 0};
        Doorway w;
        // Skipped doors make the place in doorways_ differ from the DoorControl index, so the
        // index is kept here.
        w.door = i;
        w.a = m.transform_point(c - half);
        w.b = m.transform_point(c + Vec3{half.x, -half.y, 0});
        w.bottom = std::min(w.a.y, w.b.y);
        w.top = m.transform_point(c + half).y;
        doorways_.push_back(w);
    }
}

int DoorOpener::closed_door_ahead(const DoorControl& dc) const {
    // Her own position comes first, so n corners make n legs and the array needs one place more.
    Vec3 way[k_corners + 1];
    way[0] = object().position();
    const int n = agent_->next_corners(way + 1, k_corners);
    const float radius = agent_->radius;
    int best = -1;
    float best_at = std::numeric_limits<float>::infinity();
    for (const Doorway& w : doorways_) {
        if (dc.door_open(w.door))
            continue;
        if (way[0].y < w.bottom - k_floor_slack || way[0].y > w.top)
            continue;
        // A leaf shut against her (the player closed it as she came through): she is in its way already.
        if (distance_2d(way[0], w.a, w.b) < radius) {
            best = static_cast<int>(w.door);
            // Crossings must be strictly nearer to win, so none found later can replace a door she
            // already touches.
            best_at = 0;
            continue;
        }
        float walked = 0;
        for (int k = 0; k < n && walked < reach; ++k) {
            const Vec3 from = way[k];
            Vec3 to = way[k + 1];
            // The last leg is cut where reach runs out. With reach 1 and a first leg of 0.6, a
            // second leg of 2 is cut to 0.4, and a crossing halfway along it lies at 0.6 + 0.5 *
            // 0.4 = 0.8.
            const float len = std::hypot(to.x - from.x, to.z - from.z);
            if (len > reach - walked)
                to = from + (to - from) * ((reach - walked) / len);
            const float t = crossing(from, to, w.a, w.b);
            if (t <= 1) {
                const float at = walked + t * std::min(len, reach - walked);
                if (at < best_at) {
                    best_at = at;
                    best = static_cast<int>(w.door);
                }
                // A later leg could meet this same doorway only farther along, so its first
                // crossing is enough.
                break;
            }
            walked += len;
        }
    }
    return best;
}

void DoorOpener::update() {
    DoorControl* dc = door_control();
    if (!agent_ || !dc)
        return;
    if (!doorways_found_)
        find_doorways(*dc);
    // The hold set at the opening stays on through the wait. The update in which the time runs out
    // goes straight on to a new search.
    if (waiting_ > 0) {
        waiting_ -= time().delta();
        if (waiting_ > 0)
            return;
    }
    const int door = closed_door_ahead(*dc);
    stopped_at_ = door;
    // A locked door holds her without starting a wait, so it is tested again on the next update
    // and opened once it is unlocked.
    agent_->hold(door >= 0);
    if (door < 0 || dc->door_locked(static_cast<size_t>(door)))
        return;
    dc->open_door(static_cast<size_t>(door));
    if (pk::SceneObject* hinge = dc->door_object(static_cast<size_t>(door)))
        log().line("Teacher opens " + hinge->name());
    // The search after this pause frees her if the door is open, or opens it again if it was shut
    // meanwhile.
    waiting_ = open_wait;
}

void DoorOpener::register_type(pk::ComponentRegistry& r) {
    r.add<DoorOpener>("DoorOpener")
        .field("doors", &DoorOpener::doors)
        .field("reach", &DoorOpener::reach)
        .field("open_wait", &DoorOpener::open_wait);
}
