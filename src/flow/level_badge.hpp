#pragma once
// The play screen's badge naming the level being played ("LEVEL 2-3": mode 2, level 3), written from the
// selected mode and level when the gameplay scene starts.

#include <string>

#include "platform/scene/component.hpp"

namespace pk {
class ComponentRegistry;
}  // namespace pk

class LevelBadge : public pk::Component {
public:
    void start() override;

    // The badge's text for a mode and level.
    static std::string label(int mode, int level);

    // Registers "LevelBadge".
    static void register_type(pk::ComponentRegistry& r);
};
