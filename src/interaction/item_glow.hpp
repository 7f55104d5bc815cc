#pragma once
// Makes the thing the crosshair rests on glow while it is in reach: every drawn part of the object whose
// detection row won the camera ray this frame (camera_raycast on the same object) gets a soft pulsing light
// of its own, taken away again as soon as the ray leaves it. Parts merged into the static batches keep their
// look (their material is fixed); the items all have parts of their own.

#include <vector>

#include "platform/math/math.hpp"
#include "platform/scene/component.hpp"

namespace pk {
class ComponentRegistry;
class MeshRenderer;
class SceneObject;
}  // namespace pk

class item_glow : public pk::Component {
public:
    // The light added at the pulse's height, and the pulses per second.
    pk::Vec3 color{0.55f, 0.42f, 0.08f};
    float pulse = 1.5f;

    // Follows the camera ray's target: lights the new one, restores the old one.
    void update() override;
    // Restores whatever glows.
    void on_disable() override;

    // The object glowing now, or null.
    pk::SceneObject* lit() const { return lit_; }

    // Registers "item_glow" with its fields.
    static void register_type(pk::ComponentRegistry& r);

private:
    struct Part {
        pk::MeshRenderer* mesh;
        pk::Vec3 emissive;  // its own, put back when the glow leaves
    };
    void restore();

    pk::SceneObject* lit_ = nullptr;
    std::vector<Part> parts_;
    double since_ = 0;
};
