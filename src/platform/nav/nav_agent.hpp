#pragma once
// NavAgent: walks its object over the scene's navigation mesh towards a destination. The scene's NavWorld
// moves every agent once a frame, after the updates and routines, by the frame's scaled delta, keeps the
// object's feet on the walkable surface and turns it (yaw only) to face where it goes.

#include "platform/math/math.hpp"
#include "platform/scene/component.hpp"

namespace pk {

class NavWorld;

class NavAgent : public Component {
public:
    float speed = 0.5f;            // top speed, units per second
    float acceleration = 8.0f;     // units per second squared
    float angular_speed = 360.0f;  // turning, degrees per second
    float stopping_distance = 0;   // stops this far (along the path) short of the destination
    float radius = 0.3f;           // keeps this far from other agents
    float height = 1.8f;

    // Heads for `p` (or the mesh point nearest to it); cheap to call every frame with the same or a nearby
    // point. False when no mesh lies within a few units of `p` (the agent keeps its previous goal then).
    bool set_destination(const Vec3& p);
    // The last point given to set_destination.
    const Vec3& destination() const { return destination_; }
    // Whether a destination is set.
    bool has_destination() const { return has_destination_; }
    // Forgets the destination; the agent slows to a stop.
    void reset_path();
    // Length of the way still to go to the destination (straight-line while the path is being planned);
    // 0 without a destination.
    float remaining_distance() const;
    // True while a path is being followed and the destination is not reached yet.
    bool has_path() const;
    // True while the path to a new destination is still being planned.
    bool path_pending() const;
    // True when the path found ends short of the destination (it lies on a part of the mesh out of reach).
    bool path_partial() const;
    // Current velocity, units per second; zero while switched off or off the mesh.
    Vec3 velocity() const;
    // Puts the agent (and its object) on the mesh point nearest to `p`; false when there is none near.
    bool warp(const Vec3& p);
    // True while the agent stands on the navigation mesh and is moved by it.
    bool on_mesh() const { return slot_ >= 0; }
    // Holds the agent where it stands (it stops at once) or lets it go on; its speed and destination are
    // kept, so whoever sets them need not know about the hold.
    void hold(bool on) { held_ = on; }
    // True while held.
    bool held() const { return held_; }
    // The next corners of the way it is walking, nearest first (at most `max`, written to `out`); 0 while no
    // path is being followed.
    int next_corners(Vec3* out, int max) const;

    // Joins the scene's NavWorld, on the mesh point nearest to its object (within a few units).
    void on_enable() override;
    // Leaves the crowd: the object stands where it is, the destination is kept.
    void on_disable() override;
    // Leaves the crowd for good.
    void destroyed() override;
    ~NavAgent() override;

private:
    friend class NavWorld;

    NavWorld* world_ = nullptr;
    int slot_ = -1;  // index in the world's crowd, -1 while not on the mesh
    bool has_destination_ = false;
    Vec3 destination_{};
    bool requested_ = false;  // destination handed to the crowd
    Vec3 requested_point_{};  // the point that was handed over
    Vec3 written_{};          // object position the world last wrote, to notice moves made by others
    bool tried_ = false;      // placement tried at `tried_at_` without finding the mesh
    Vec3 tried_at_{};
    bool warned_ = false;
    bool held_ = false;
};

}  // namespace pk
