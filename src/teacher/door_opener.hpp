#pragma once
// The teacher's hand on the house's doors. Whatever walks her (the patrol, the chase, a cut scene's route),
// a closed door on the way she is about to walk is opened before she reaches it: she stops, the door swings
// open with its creak through the same open flag the player's action button toggles, and once the leaf is
// out of the way she walks on. A door nobody can open (a locked one) keeps her on her side of it. She never
// passes through a closed leaf.

#include <vector>

#include "platform/math/math.hpp"
#include "platform/scene/component.hpp"

namespace pk {
class ComponentRegistry;
class NavAgent;
class SceneObject;
}  // namespace pk

class DoorControl;

class DoorOpener : public pk::Component {
public:
    // The object carrying the house's DoorControl (the player's), which owns every door's open flag.
    pk::SceneObject* doors = nullptr;
    // How far ahead along her way, in units from her centre, a closed door is opened.
    float reach = 1.0f;
    // Seconds she waits at a door she opened before walking on: the leaf has swung most of the way.
    float open_wait = 0.45f;

    // Finds her navigation agent.
    void start() override;
    // Looks along the way she is walking for a closed door and holds her at it while it opens.
    void update() override;
    // A hidden teacher holds nobody: her agent is let go.
    void on_disable() override;

    // The door she is stopped at (an index of DoorControl's doors), or -1 while she walks.
    int stopped_at() const { return stopped_at_; }

    // Registers "DoorOpener" with its fields.
    static void register_type(pk::ComponentRegistry& r);

private:
    // A door's closed leaf, seen from above: the segment a-b across the doorway and the heights it covers.
    struct Doorway {
        size_t door = 0;
        pk::Vec3 a, b;
        float bottom = 0, top = 0;
    };

    DoorControl* door_control() const;
    void find_doorways(const DoorControl& dc);
    // The closed door nearest along her way within `reach`, or -1.
    int closed_door_ahead(const DoorControl& dc) const;

    pk::NavAgent* agent_ = nullptr;
    std::vector<Doorway> doorways_;
    bool doorways_found_ = false;
    double waiting_ = 0;  // seconds still to wait at the door being opened
    int stopped_at_ = -1;
};
