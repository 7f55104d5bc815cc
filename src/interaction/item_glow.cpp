/*
 * Compares, at every update, what the camera ray has in sight with the object lit so far. On a
 * change the old meshes get their own colours back before the new object's are collected and
 * saved. The pulse is then written over the saved colours, so parts_ must point to living meshes
 * for as long as something glows.
 */
#include "interaction/item_glow.hpp"

#include <cmath>

#include "interaction/camera_raycast.hpp"
#include "platform/render/components.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/time/game_clock.hpp"

namespace {

// Goes through the object and all its descendants, since an item's meshes may sit on child
// objects.
void collect(pk::SceneObject& o, std::vector<pk::MeshRenderer*>& out) {
    for (const auto& c : o.components())
        if (auto* m = dynamic_cast<pk::MeshRenderer*>(c.get()))
            if (!m->merged())
                out.push_back(m);
    for (pk::SceneObject* child : o.children())
        collect(*child, out);
}

}  // namespace

void item_glow::update() {
    auto* ray = object().get<camera_raycast>();
    pk::SceneObject* now = ray ? ray->in_sight() : nullptr;
    if (now != lit_) {
        // Must come before the new colours are saved: were the new object a child of the old one,
        // its glowing colour would otherwise be stored as its own.
        restore();
        lit_ = now;
        since_ = scene().time().time();
        if (lit_) {
            std::vector<pk::MeshRenderer*> meshes;
            collect(*lit_, meshes);
            for (pk::MeshRenderer* m : meshes)
                parts_.push_back({m, m->emissive});
        }
    }
    if (!lit_)
        return;
    // Between a fifth and the full light, starting in the middle so the first frame already shows it.
    const double t = scene().time().time() - since_;
    // With a pulse of 1.5 the factor is 0.6 at the start, 1.0 after 1/6 second and 0.2 after 1/2
    // second.
    const float k = 0.6f + 0.4f * static_cast<float>(std::sin(t * pulse * 2.0 * 3.14159265358979));
    // Adds to the saved colour, not to the current one, so the light doesn't pile up from frame to
    // frame.
    for (Part& p : parts_)
        p.mesh->emissive = p.emissive + color * k;
}

void item_glow::on_disable() {
    restore();
    // Forgetting the target makes the next update see a change, so the same object lights up
    // again.
    lit_ = nullptr;
}

void item_glow::restore() {
    for (Part& p : parts_)
        p.mesh->emissive = p.emissive;
    parts_.clear();
}

void item_glow::register_type(pk::ComponentRegistry& r) {
    r.add<item_glow>("item_glow").field("color", &item_glow::color).field("pulse", &item_glow::pulse);
}
