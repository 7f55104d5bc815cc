#pragma once
// The player's camera looks at the house: every frame one ray straight ahead finds what is in reach,
// raises that thing's detection flag and arms the action button; looking at anything else drops every
// flag at once. The same ray picks up the stars of the level.

#include "platform/scene/component.hpp"

namespace pk {
class ComponentRegistry;
class SceneObject;
class Text;
struct RayHit;
}  // namespace pk

class camera_raycast : public pk::Component {
public:
    // Detection flags, class-wide: the press of the action button and the item steps read and clear them.
    static inline bool is_righAlmaridoor = false;
    static inline bool is_leftAlmaridoor = false;
    static inline bool is_mousetrap_detect = false;
    static inline bool is_newspaper_detect = false;
    static inline bool is_saltShaker_detect = false;
    static inline bool is_bowl_detect = false;
    static inline bool is_hammer_detect = false;
    static inline bool is_tele_detect = false;
    static inline bool is_M2hammer_detect = false;
    static inline bool is_M2dress_detect = false;
    static inline bool is_M2chilli_detect = false;
    static inline bool is_M2pizza_detect = false;
    static inline bool is_M2oilBottle_detect = false;
    static inline bool is_M2oilPlace_detect = false;
    static inline bool is_M3Pin_detect = false;
    static inline bool is_M3Pinplaced_detect = false;
    static inline bool is_M3Pillow_detect = false;
    static inline bool is_M3PillowPlaced_detect = false;
    static inline bool is_M3hammerDetect = false;
    static inline bool is_M3l2LockDetect = false;
    static inline bool is_M3l2CatDetect = false;
    static inline bool is_M3sparkDetect = false;
    static inline bool is_M3cakeDetect = false;
    static inline bool is_M3glovesDetect = false;
    static inline bool is_M3spiderDetect = false;
    static inline bool is_M3bookPlaceDetect = false;
    static inline bool is_M3bookDetect = false;

    // Stars picked up in this level attempt; the level end pays them again when the level is won.
    static inline int i_stars = 0;

    // True after a frame that raised a flag, so the flags are dropped once per look-away.
    bool is_ray = false;
    // The star balance last read from the store, for the two displays.
    int i_totStar = 0;
    pk::Text* t_total_stars = nullptr;
    pk::Text* t_totStarMain = nullptr;

    // The attempt begins with nothing seen and no star picked up.
    void start() override;
    // Casts the frame's ray and raises, keeps or drops the flags.
    void update() override;

    // Drops every detection flag.
    static void clear_flags();

    // The listed thing whose row won this frame's ray (null when none did), for the play screen's highlight.
    pk::SceneObject* in_sight() const { return in_sight_; }

    // Registers "camera_raycast" with its fields and class-wide values.
    static void register_type(pk::ComponentRegistry& r);

private:
    void pick_star(pk::SceneObject& star);
    void look_away();

    pk::SceneObject* in_sight_ = nullptr;
};
