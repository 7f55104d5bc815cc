#include "platform/player/autopilot.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/nav/nav_world.hpp"
#include "platform/player/first_person.hpp"
#include "platform/scene/scene.hpp"
#include "platform/time/game_clock.hpp"

namespace pk {

namespace {

constexpr float k_turn_rate = 270.0f;  // degrees per second the autopilot turns, like a quick thumb
constexpr double k_stuck = 1.2;        // seconds without progress before it presses the action button
constexpr int k_door_presses = 4;      // presses without progress before a walk fails
constexpr float k_storey = 1.6f;       // height difference from which a watcher stands on another floor

std::string fmt(const Vec3& v) {
    char b[96];
    std::snprintf(b, sizeof b, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
    return b;
}

float horizontal(const Vec3& a, const Vec3& b) {
    float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// Within a storey of each other: the same floor, or a stair's lower half.
bool same_floor(const Vec3& a, const Vec3& b) {
    return std::abs(a.y - b.y) < k_storey;
}

// Signed difference of two angles in degrees, in (-180, 180].
float angle_delta(float to, float from) {
    return std::remainder(to - from, 360.0f);
}

}  // namespace

void Autopilot::walk_to(Vec3 p, float tolerance) {
    Step s;
    s.kind = Step::Kind::walk_to;
    s.point = p;
    s.tolerance = tolerance;
    s.label = "walk_to " + fmt(p);
    add(std::move(s));
}

void Autopilot::walk_to(const std::string& path, float tolerance) {
    Step s;
    s.kind = Step::Kind::walk_to;
    s.target = path;
    s.tolerance = tolerance;
    s.label = "walk_to " + path;
    add(std::move(s));
}

void Autopilot::face(const std::string& path) {
    Step s;
    s.kind = Step::Kind::face;
    s.target = path;
    s.label = "face " + path;
    add(std::move(s));
}

void Autopilot::press_action() {
    Step s;
    s.kind = Step::Kind::action;
    s.label = "action";
    add(std::move(s));
}

void Autopilot::tap(const std::string& path) {
    Step s;
    s.kind = Step::Kind::tap;
    s.target = path;
    s.label = "tap " + path;
    add(std::move(s));
}

void Autopilot::tap_if_shown(const std::string& path) {
    Step s;
    s.kind = Step::Kind::tap_if_shown;
    s.target = path;
    s.label = "tap_if_shown " + path;
    add(std::move(s));
}

void Autopilot::wait(double seconds) {
    Step s;
    s.kind = Step::Kind::wait;
    s.seconds = seconds;
    char b[48];
    std::snprintf(b, sizeof b, "wait %.2f", seconds);
    s.label = b;
    add(std::move(s));
}

void Autopilot::wait_shown(const std::string& path, double timeout) {
    Step s;
    s.kind = Step::Kind::wait_shown;
    s.target = path;
    s.seconds = timeout;
    s.label = "wait_shown " + path;
    add(std::move(s));
}

void Autopilot::wait_hidden(const std::string& path, double timeout) {
    Step s;
    s.kind = Step::Kind::wait_hidden;
    s.target = path;
    s.seconds = timeout;
    s.label = "wait_hidden " + path;
    add(std::move(s));
}

void Autopilot::wait_clear(const std::string& watcher, Vec3 point, float distance, double timeout,
                           bool facing) {
    Step s;
    s.kind = Step::Kind::wait_clear;
    s.target = watcher;
    s.point = point;
    s.distance = distance;
    s.seconds = timeout;
    s.facing = facing;
    char b[64];
    std::snprintf(b, sizeof b, " %.1f from ", distance);
    s.label = "wait_clear " + watcher + b + fmt(point);
    add(std::move(s));
}

void Autopilot::wait_near(const std::string& watcher, Vec3 point, float distance, double timeout) {
    Step s;
    s.kind = Step::Kind::wait_near;
    s.target = watcher;
    s.point = point;
    s.distance = distance;
    s.seconds = timeout;
    char b[64];
    std::snprintf(b, sizeof b, " within %.1f of ", distance);
    s.label = "wait_near " + watcher + b + fmt(point);
    add(std::move(s));
}

void Autopilot::call(std::string label, std::function<void(Scene&)> fn) {
    Step s;
    s.kind = Step::Kind::call;
    s.fn = std::move(fn);
    s.label = std::move(label);
    add(std::move(s));
}

void Autopilot::finish_step(const std::string& how) {
    if (report_)
        report_("autopilot: " + steps_.front().label + " " + how);
    steps_.pop_front();
    step_begun_ = false;
}

void Autopilot::fail(const std::string& why) {
    failure_ = "autopilot: " + (steps_.empty() ? std::string() : steps_.front().label + ": ") + why;
    if (report_)
        report_(failure_);
    steps_.clear();
}

void Autopilot::fill(InputSnapshot& s, Scene& scene) {
    if (release_tap_) {
        // The finger lifts where it went down, one frame later: a tap, as the UI hit path expects.
        s.add_touch(1, TouchPhase::ended, tap_x_, tap_y_);
        release_tap_ = false;
        return;
    }
    if (failed() || steps_.empty())
        return;
    const double now = scene.time().time();
    Step& step = steps_.front();
    if (!step_begun_) {
        step_begun_ = true;
        step_start_ = now;
        path_.clear();
        best_distance_ = 1e9f;
        best_time_ = now;
        door_presses_ = 0;
    }
    const double elapsed = now - step_start_;
    SceneObject* player = scene.find_with_tag(player_tag_);
    // Taken away: the game hid the player it had shown in this scene (a catch, the final cut scene).
    if (scene.name() != player_scene_)
        had_player_ = false, player_scene_ = scene.name();
    if (player)
        had_player_ = true;
    const bool taken_away = !player && had_player_;

    switch (step.kind) {
    case Step::Kind::wait:
        if (elapsed >= step.seconds)
            finish_step("done");
        return;
    case Step::Kind::call:
        step.fn(scene);
        finish_step("done");
        return;
    case Step::Kind::wait_shown:
    case Step::Kind::wait_hidden: {
        SceneObject* o = scene.find_path(step.target);
        if (!o)
            return fail("no object at " + step.target);
        bool want = step.kind == Step::Kind::wait_shown;
        if (o->shown() == want)
            return finish_step("done");
        if (elapsed > step.seconds)
            return fail(std::string("still ") + (want ? "hidden" : "shown") + " after " +
                        std::to_string(static_cast<int>(step.seconds)) + " s");
        return;
    }
    case Step::Kind::wait_clear:
    case Step::Kind::wait_near: {
        SceneObject* o = scene.find_path(step.target);
        if (!o)
            return fail("no object at " + step.target);
        const bool away = step.kind == Step::Kind::wait_clear;
        if (away ? watcher_clear(*o, step)
                 : (o->shown() && same_floor(o->position(), step.point) &&
                    horizontal(o->position(), step.point) <= step.distance))
            return finish_step("done");
        if (elapsed > step.seconds)
            return fail(std::string(away ? "she stayed in the way" : "she never came") + " for " +
                        std::to_string(static_cast<int>(step.seconds)) + " s; she is at " +
                        fmt(o->position()));
        return;
    }
    case Step::Kind::action:
        s.action_pressed = true;
        finish_step("done");
        return;
    case Step::Kind::tap_if_shown:
    case Step::Kind::tap: {
        SceneObject* o = scene.find_path(step.target);
        if (!o)
            return fail("no object at " + step.target);
        if (!o->shown() && step.kind == Step::Kind::tap_if_shown)
            return finish_step("skipped (not shown)");
        if (!o->shown() && taken_away)
            return finish_step("skipped (the player was taken away)");
        if (!o->shown()) {
            if (elapsed > 10)
                return fail("the button is not shown");
            return;
        }
        auto at = locate_button_ ? locate_button_(scene, *o) : std::nullopt;
        if (!at)
            return fail("the button has no place on screen");
        tap_x_ = at->first;
        tap_y_ = at->second;
        s.add_touch(1, TouchPhase::began, tap_x_, tap_y_);
        release_tap_ = true;
        finish_step("done");
        return;
    }
    case Step::Kind::walk_to:
    case Step::Kind::face:
        break;
    }
    if (!player) {
        // The game took the player away in the middle of a walk (he reached the exit and the final cut scene
        // began): the walk has done what it was for.
        if (step.kind == Step::Kind::walk_to && elapsed > 0)
            return finish_step("done (the player was taken away)");
        // Once taken away (caught, or gone into the final cut scene) he is not given back: the steps that
        // would move him are left undone, and the waits after them still run.
        if (taken_away)
            return finish_step("skipped (the player was taken away)");
        return fail("no shown object tagged \"" + player_tag_ + "\"");
    }
    if (elapsed > step_timeout_)
        return fail("no success after " + std::to_string(static_cast<int>(step_timeout_)) +
                    " s; the player is at " + fmt(player->position()));
    if (step.kind == Step::Kind::walk_to) {
        if (steer_walk(s, scene, *player))
            finish_step("done");
        return;
    }
    SceneObject* o = scene.find_path(step.target);
    if (!o)
        return fail("no object at " + step.target);
    if (steer_face(s, scene, *player, o->position()))
        finish_step("done");
}

bool Autopilot::watcher_clear(const SceneObject& watcher, const Step& step) {
    if (!watcher.shown())
        return true;
    const Vec3 at = watcher.position();
    // Eyes at head height look along her own floor: from another floor she cannot see the place.
    if (!same_floor(at, step.point))
        return true;
    if (horizontal(at, step.point) <= step.distance)
        return false;
    if (!step.facing)
        return true;
    // Facing it: the point lies in front of her, within a right angle of where she looks.
    const Vec3 f = watcher.forward();
    return f.x * (step.point.x - at.x) + f.z * (step.point.z - at.z) <= 0;
}

bool Autopilot::steer_walk(InputSnapshot& s, Scene& scene, SceneObject& player) {
    Step& step = steps_.front();
    const double now = scene.time().time();
    Vec3 goal = step.point;
    if (!step.target.empty()) {
        SceneObject* o = scene.find_path(step.target);
        if (!o) {
            fail("no object at " + step.target);
            return false;
        }
        goal = o->position();
    }
    Vec3 at = player.position();
    float dist = horizontal(at, goal);
    if (dist <= step.tolerance && std::abs(at.y - goal.y) < 1.6f)
        return true;

    auto* nav = scene.system<NavWorld>();
    // A path from where the player stands now, every frame (a query costs a few microseconds), so the
    // first corner is always the way ahead and never a point already walked past.
    if (nav) {
        path_ = nav->find_path(at, goal);
    }
    // Next corner further than a little way off (the path's first point is where the player stands);
    // without a path, head straight for the goal.
    Vec3 next = goal;
    size_t next_index = path_.size();
    for (size_t i = path_.empty() ? 0 : 1; i < path_.size(); ++i)
        if (horizontal(at, path_[i]) > 0.25f) {
            next = path_[i];
            next_index = i;
            break;
        }
    // Progress is the way still to walk along the path (a staircase that turns back on itself takes the
    // player further from the goal in a straight line while he climbs towards it).
    float remaining = dist;
    if (next_index < path_.size()) {
        remaining = distance(at, next);
        for (size_t i = next_index + 1; i < path_.size(); ++i)
            remaining += distance(path_[i - 1], path_[i]);
    }
    // A long stall means something blocks the way.
    if (remaining < best_distance_ - 0.05f) {
        best_distance_ = remaining;
        best_time_ = now;
        door_presses_ = 0;
    } else if (now - best_time_ > k_stuck) {
        if (door_presses_ >= k_door_presses) {
            fail("stuck at " + fmt(at) + ", " + std::to_string(dist) + " from the goal");
            return false;
        }
        // Like a player in front of a closed door: press the action button, then try again.
        ++door_presses_;
        best_time_ = now;
        s.action_pressed = true;
    }
    auto* fp = player.get<FirstPersonController>();
    float yaw = fp ? fp->yaw() : player.rotation().euler_degrees().y;
    float want = degrees(std::atan2(next.x - at.x, next.z - at.z));
    float d = angle_delta(want, yaw);
    float max_turn = k_turn_rate * static_cast<float>(std::max(scene.time().unscaled_delta(), 1e-3));
    s.look_dx = std::clamp(d, -max_turn, max_turn);
    float ad = std::abs(d);
    s.move_y = ad < 25 ? 1.0f : ad < 60 ? 0.35f : 0.0f;
    // Level the view while walking, so the camera looks where it goes.
    if (fp)
        s.look_dy = std::clamp(-fp->pitch(), -max_turn, max_turn);
    return false;
}

bool Autopilot::steer_face(InputSnapshot& s, Scene& scene, SceneObject& player, const Vec3& target) {
    auto* fp = player.get<FirstPersonController>();
    SceneObject* eye = fp && fp->camera ? fp->camera : &player;
    Vec3 from = eye->position();
    float yaw = fp ? fp->yaw() : player.rotation().euler_degrees().y;
    float pitch = fp ? fp->pitch() : 0.0f;
    float want_yaw = degrees(std::atan2(target.x - from.x, target.z - from.z));
    float want_pitch = degrees(std::atan2(target.y - from.y, horizontal(from, target)));
    // A point almost under the eyes is looked at as far down as the view goes: where the walk stopped
    // depends on the frame times, and a few centimetres nearer would otherwise ask for a pitch past the
    // limit.
    if (fp)
        want_pitch = std::clamp(want_pitch, fp->min_pitch, fp->max_pitch);
    float dy = angle_delta(want_yaw, yaw), dp = want_pitch - pitch;
    if (std::abs(dy) < 1.0f && std::abs(dp) < 1.0f)
        return true;
    float max_turn = k_turn_rate * static_cast<float>(std::max(scene.time().unscaled_delta(), 1e-3));
    s.look_dx = std::clamp(dy, -max_turn, max_turn);
    s.look_dy = std::clamp(dp, -max_turn, max_turn);
    return false;
}

}  // namespace pk
