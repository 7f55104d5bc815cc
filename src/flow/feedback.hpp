#pragma once
// Small pieces of the screens' feedback, each placed on an object of the scene:
//   timed_notice  a short line (a link that could not open, a hint bought) shown for a few seconds;
//   pay_popup     "+100" (or "-2") beside a balance when its store key changes, fading out;
//   claim_look    the daily bonus's claim button reads CLAIMED, in grey, once today's bonus is taken;
//   hint_cue      tells the notice when a bought hint's marker appears;
//   follow_shown  shows (or hides) one object while any of a few others is shown: the caught caption
//                 with the caught sequences, the crosshair away from the hint panel.

#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/component.hpp"

namespace pk {
class ComponentRegistry;
class Scene;
class SceneObject;
}  // namespace pk

// What the notice says when a web page could not be opened.
inline constexpr std::string_view k_link_failed = "COULD NOT OPEN THE PAGE - CHECK YOUR CONNECTION";

class timed_notice : public pk::Component {
public:
    float seconds = 3.0f;

    // Shows the notice with `text` for its time (again from the start when it is already shown).
    void tell(std::string_view text);
    // Tells the first notice of `scene`, if it has one.
    static void tell_in(pk::Scene& scene, std::string_view text);

    // Hides the notice once its time is up.
    void update() override;

private:
    double until_ = 0;
};

class pay_popup : public pk::Component {
public:
    std::string key;                   // the store key whose balance the popup follows ("TotalCash")
    pk::SceneObject* popup = nullptr;  // a text widget beside the balance, hidden when idle
    float seconds = 2.2f;

    // The balance is taken when the scene is made, before any start pays into it.
    void created() override;
    void update() override;

private:
    int last_ = 0;
    double since_ = -1;
};

class claim_look : public pk::Component {
public:
    pk::SceneObject* bonus = nullptr;  // the object with the daily_bonus component
    pk::SceneObject* label = nullptr;  // the button's label (or the button's own text)
    std::string claimed_text = "CLAIMED";

    void update() override;

private:
    bool claimed_ = false;
};

class hint_cue : public pk::Component {
public:
    pk::SceneObject* hints = nullptr;  // the parent of the hint markers
    std::string text = "HINT: FOLLOW THE GOLDEN BEAM";

    void update() override;

private:
    int shown_ = -1;
};

class follow_shown : public pk::Component {
public:
    pk::SceneObject* target = nullptr;
    std::vector<pk::SceneObject*> watch;
    bool invert = false;  // hide the target while any is shown, instead of showing it

    void update() override;
};

// Registers the feedback components.
void register_feedback_components(pk::ComponentRegistry& r);
