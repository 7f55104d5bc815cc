/*
 * Hides the guide groups while a child of `cut_scenes` is shown and shows them otherwise.
 */
#include "interaction/cut_scene_guides.hpp"

#include <algorithm>

#include "platform/scene/registry.hpp"
#include "platform/scene/scene_object.hpp"

void cut_scene_guides::update() {
    if (!cut_scenes)
        return;
    const auto& cuts = cut_scenes->children();
    const bool playing =
        std::any_of(cuts.begin(), cuts.end(), [](const pk::SceneObject* c) { return c->shown(); });
    // A group's own flag equal to `playing` is the wrong state, so groups that are already right
    // are not touched.
    for (pk::SceneObject* g : guides)
        if (g && g->shown_self() == playing)
            g->set_shown(!playing);
}

void cut_scene_guides::register_type(pk::ComponentRegistry& r) {
    r.add<cut_scene_guides>("cut_scene_guides")
        .field("cut_scenes", &cut_scene_guides::cut_scenes)
        .field("guides", &cut_scene_guides::guides);
}
