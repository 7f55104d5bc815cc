#pragma once
// The autopilot plays as a person would: it is an input provider, so everything it does goes through the
// same input and UI paths as a player's thumbs. It walks the navigation mesh to a point (pressing the
// action button when a closed door stops it), turns to face an object, presses the action button and
// taps UI buttons. It keeps out of a watcher's sight by waiting for the moment she is away from a place (or
// at another one) before it goes on. A step that makes no progress fails with a clear message within a
// bounded time.

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/input/input_provider.hpp"
#include "platform/math/math.hpp"

namespace pk {

class Scene;
class SceneObject;

class Autopilot : public InputProvider {
public:
    struct Step {
        enum class Kind {
            walk_to,
            face,
            action,
            tap,
            tap_if_shown,
            wait,
            wait_shown,
            wait_hidden,
            wait_clear,
            wait_near,
            call
        };
        Kind kind = Kind::wait;
        Vec3 point{};             // walk_to: where (when `target` is empty)
        std::string target;       // an object path: walk_to / face / tap / wait_shown / wait_hidden
        float tolerance = 0.45f;  // walk_to: arrival radius
        double seconds = 0;       // wait: how long; wait_shown/_hidden/_clear/_near: the longest wait
        float distance = 0;  // wait_clear / wait_near: how far from `point` the watcher must be (or within)
        bool facing = true;  // wait_clear: also wait while she faces `point`
        std::function<void(Scene&)> fn;  // call
        std::string label;               // how the step is reported
    };

    // Walks to `p`, or to the object at `path`.
    void walk_to(Vec3 p, float tolerance = 0.45f);
    void walk_to(const std::string& path, float tolerance = 0.45f);
    // Turns body and camera to look at the object at `path`.
    void face(const std::string& path);
    // Presses the action button once.
    void press_action();
    // Taps the UI button at `path` through the UI hit path.
    void tap(const std::string& path);
    // Taps it only if it is shown now (a skip button that appears from the second play on).
    void tap_if_shown(const std::string& path);
    // Does nothing for `seconds` of game time.
    void wait(double seconds);
    // Waits until the object at `path` is shown (or hidden), at most `timeout` game seconds.
    void wait_shown(const std::string& path, double timeout);
    void wait_hidden(const std::string& path, double timeout);
    // Waits until the object at `watcher` is hidden, on another floor than `point` (1.6 or more above or
    // below it), or farther than `distance` from it across the floor and (with `facing`) not facing it, at
    // most `timeout` game seconds: the moment to cross a place she watches.
    void wait_clear(const std::string& watcher, Vec3 point, float distance, double timeout,
                    bool facing = true);
    // Waits until the object at `watcher` is shown on the floor of `point` and within `distance` of it
    // across the floor, at most `timeout` game seconds: she has gone where she is out of the way.
    void wait_near(const std::string& watcher, Vec3 point, float distance, double timeout);
    // Runs `fn` (scripted outcomes, test hooks) as a step of its own.
    void call(std::string label, std::function<void(Scene&)> fn);
    void add(Step s) { steps_.push_back(std::move(s)); }

    // The steps still to do, the current one first.
    const std::deque<Step>& steps() const { return steps_; }
    // True when every step is done.
    bool idle() const { return steps_.empty(); }
    // Set once a step failed; the autopilot then does nothing more.
    bool failed() const { return !failure_.empty(); }
    const std::string& failure() const { return failure_; }
    // Called with a line for each finished step ("walk_to /house/door1 done") and for a failure.
    void set_reporter(std::function<void(const std::string&)> r) { report_ = std::move(r); }
    // Game seconds one step may take before it fails (waits excepted).
    void set_step_timeout(double s) { step_timeout_ = s; }
    // Tag of the player object it steers.
    void set_player_tag(std::string t) { player_tag_ = std::move(t); }
    // Where a UI button sits on screen (window pixels), as the UI lays it out; taps go there.
    using ButtonLocator = std::function<std::optional<std::pair<float, float>>(Scene&, SceneObject&)>;
    void set_button_locator(ButtonLocator f) { locate_button_ = std::move(f); }

    void fill(InputSnapshot& snapshot, Scene& scene) override;

private:
    void finish_step(const std::string& how);
    void fail(const std::string& why);
    static bool watcher_clear(const SceneObject& watcher, const Step& step);
    bool steer_walk(InputSnapshot& s, Scene& scene, SceneObject& player);
    bool steer_face(InputSnapshot& s, Scene& scene, SceneObject& player, const Vec3& target);

    std::deque<Step> steps_;
    std::string failure_;
    std::function<void(const std::string&)> report_;
    std::string player_tag_ = "Player";
    ButtonLocator locate_button_;
    double step_timeout_ = 90;

    // State of the current step.
    bool step_begun_ = false;
    double step_start_ = 0;
    std::vector<Vec3> path_;
    float best_distance_ = 1e9f;
    double best_time_ = 0;
    int door_presses_ = 0;
    // Whether the player was shown at some frame of the scene named `player_scene_`.
    bool had_player_ = false;
    std::string player_scene_;
    bool release_tap_ = false;
    float tap_x_ = 0, tap_y_ = 0;
};

}  // namespace pk
