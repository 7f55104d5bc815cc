/*
 * Writes the badge once, at start, from the stored mode and level; a selection changed afterwards
 * does not alter it, and an object without a text widget is skipped.
 */
#include "flow/level_badge.hpp"

#include "flow/keys/keys.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/store/progress_store.hpp"
#include "platform/ui/widgets.hpp"

void LevelBadge::start() {
    if (auto* t = object().get<pk::Text>())
        t->set_text(label(store().get(keys::SelectMode), store().get(keys::SelectLevel)));
}

std::string LevelBadge::label(int mode, int level) {
    return "LEVEL " + std::to_string(mode) + "-" + std::to_string(level);
}

void LevelBadge::register_type(pk::ComponentRegistry& r) {
    r.add<LevelBadge>("LevelBadge");
}
