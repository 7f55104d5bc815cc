/*
 * Lets a touch or the mouse poke a character: the screen point is cast as a ray from the camera,
 * and the name of the part it meets picks the reaction. A hit raises is_hit and an animator flag,
 * and a scheduled operation lowers both again. While is_hit is up further pokes are ignored, so
 * one reaction ends before the next begins.
 */
#include "interaction/teaser_mode.hpp"

#include "platform/anim/animator.hpp"
#include "platform/app/log.hpp"
#include "platform/input/input_module.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/render/components.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/widgets.hpp"

namespace {

// A missing character or one without an Animator is passed over; the hit still counts and still
// times out.
void set_param(pk::SceneObject* character, const char* name, bool v) {
    if (!character)
        return;
    if (auto* a = character->get<pk::Animator>())
        a->set_bool(name, v);
}

void write(pk::Text* t, const std::string& s) {
    if (t)
        t->set_text(s);
}

}  // namespace

void TeaserMode::start() {
    is_hit = false;
    log().line("Name : " + object().name());
}

void TeaserMode::update() {
    auto* input = scene().module<pk::InputModule>();
    if (!input)
        return;
    const pk::InputSnapshot& in = input->snapshot();
    // A finger has to move to poke; a touch that rests in place does nothing.
    if (in.touch_count > 0 && in.touch_phase() == pk::TouchPhase::moved && !is_hit)
        poke(in.touch_x(), in.touch_y(), in.screen_w, in.screen_h);
    // Tests is_hit again because the touch above may have just raised it, which keeps one frame
    // from starting two reactions.
    if (in.mouse_down && !is_hit)
        poke(in.mouse_x, in.mouse_y, in.screen_w, in.screen_h);
}

void TeaserMode::poke(float x, float y, float screen_w, float screen_h) {
    auto* physics = scene().system<pk::PhysicsWorld>();
    // The screen sizes are divisors below, so zero or negative ones stop here.
    if (!cam || !physics || screen_w <= 0 || screen_h <= 0)
        return;
    const pk::SceneObject& eye = cam->object();
    // The point is passed as a share of the screen: x 270 on a width of 1080 becomes 0.25.
    const auto hit = physics->raycast_screen(eye.position(), eye.rotation(), cam->fov, screen_w / screen_h,
                                             x / screen_w, y / screen_h);
    if (!hit)
        return;
    // Prefers the object that holds the collider, which gives the name of the body part.
    const pk::SceneObject* part = hit->collider ? &hit->collider->object() : hit->object;
    if (!part)
        return;
    // Written for whatever was hit, even a part that has no reaction.
    write(t_hitname, part->name());
    // Names are compared whole, so the character's parts must be called exactly this.
    if (part->name() == "Bip01 Pelvis") {
        is_hit = true;
        write(t_counterText, "PaitHit");
        set_param(character, "isBelly", true);
        invoke("BellayFalse", 1);
    } else if (part->name() == "Bip01 Head") {
        is_hit = true;
        write(t_counterText, "HeadHit");
        set_param(character, "isHeadHit", true);
        // The head reacts for 0.5, half as long as the belly's 1.
        invoke("HeadFalse", 0.5);
    }
}

// Reopens poking and ends the belly's reaction together; without it is_hit would stay up and block
// every later poke.
void TeaserMode::BellayFalse() {
    is_hit = false;
    set_param(character, "isBelly", false);
}

void TeaserMode::HeadFalse() {
    is_hit = false;
    set_param(character, "isHeadHit", false);
}

// "BellayFalse" and "HeadFalse" must match the strings that poke hands to invoke.
void TeaserMode::register_type(pk::ComponentRegistry& r) {
    r.add<TeaserMode>("TeaserMode")
        .field("t_counterText", &TeaserMode::t_counterText)
        .field("t_hitname", &TeaserMode::t_hitname)
        .field("cam", &TeaserMode::cam)
        .field("character", &TeaserMode::character)
        .field("is_hit", &TeaserMode::is_hit)
        .op("BellayFalse", &TeaserMode::BellayFalse)
        .op("HeadFalse", &TeaserMode::HeadFalse);
}
