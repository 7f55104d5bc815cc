/*
 * Turns a scene's colliders into a navigation mesh and moves the agents over it with Detour's
 * crowd. Rebuilding gathers the marked colliders, hashes them, loads a matching cached mesh or
 * builds and stores a new one, then makes a fresh crowd and puts the agents into it. Each late
 * update first re-places agents that were moved from outside, then tunes speeds, steps the crowd
 * and copies the results to the scene objects. An agent's slot_ is an index into the current
 * crowd, so it must be reset to -1 whenever that crowd goes; the crowd in turn needs a mesh that
 * outlives its use.
 */
#include "platform/nav/nav_world.hpp"

#include <DetourCrowd.h>

#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/app/log.hpp"
#include "platform/base/error.hpp"
#include "platform/base/input_file.hpp"
#include "platform/nav/nav_agent.hpp"
#include "platform/nav/nav_mesh_impl.hpp"
#include "platform/physics/collider.hpp"
#include "platform/scene/scene.hpp"

namespace pk {

namespace {

// The least number of slots a crowd is made with; place() doubles the capacity when they run out.
constexpr int k_initial_capacity = 32;
// The crowd is initialised with this as its largest radius, and params_of() clamps agents to it,
// so the two must stay tied.
constexpr float k_max_agent_radius = 1.0f;
constexpr float k_min_agent_radius = 0.05f;
constexpr unsigned char k_update_flags =
    DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
// How far above or below the mesh the walkable surface may lie and still carry the agent's feet.
constexpr float k_surface_reach = 0.5f;
// A move of the object by more than this, by anyone but the world, puts the agent where the object is.
constexpr float k_moved_sq = 1e-6f;

// Exactly eight characters with no terminating zero, so it has to be written and compared by size,
// not as a C string.
constexpr char k_cache_magic[8] = {'P', 'K', 'N', 'A', 'V', 'C', '0', '1'};

// Only the two exact, lower-case words count; other text leaves the collider out of the mesh.
NavUse parse_nav(const std::string& word) {
    if (word == "walkable")
        return NavUse::Walkable;
    if (word == "obstacle")
        return NavUse::Obstacle;
    return NavUse::None;
}

Vec3 half_extents(const Collider& c) {
    switch (c.shape()) {
    case Collider::Shape::Box: {
        const Vec3& s = static_cast<const BoxCollider&>(c).size;
        return {std::fabs(s.x) * 0.5f, std::fabs(s.y) * 0.5f, std::fabs(s.z) * 0.5f};
    }
    case Collider::Shape::Sphere: {
        float r = std::fabs(static_cast<const SphereCollider&>(c).radius);
        return {r, r, r};
    }
    case Collider::Shape::Capsule: {
        const auto& cap = static_cast<const CapsuleCollider&>(c);
        float r = std::fabs(cap.radius);
        return {r, std::max(std::fabs(cap.height) * 0.5f, r), r};
    }
    }
    return {};
}

// Replaces path separators, dots and spaces too, so a scene name stays a single path component:
// "Room 2/a" becomes "Room_2_a".
std::string file_safe(const std::string& name) {
    std::string out = name;
    for (char& ch : out)
        if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '_' && ch != '-')
            ch = '_';
    return out.empty() ? "_" : out;
}

// Zero-padded to 16 lower-case digits plus the terminator. The clean-up in write_cache()
// recognises cache files by exactly this width and alphabet.
std::string hex16(uint64_t v) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016" PRIx64, v);
    return buf;
}

// Each byte is mixed in before the multiplication, so the order of the bytes matters; no bytes at
// all give the starting value. Changing a constant makes existing cache files fail their checksum
// and be rebuilt.
uint64_t fnv1a(const uint8_t* p, size_t n) {
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

// Writes the lowest byte first whatever the machine's own byte order, so 0x0102 is stored as 02 01
// and six zeros.
void put_u64(std::vector<uint8_t>& out, uint64_t v) {
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The inverse of put_u64(). The caller must have eight bytes ready, and each is widened before the
// shift because an int could not hold the upper ones.
uint64_t get_u64(const uint8_t* p) {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v |= static_cast<uint64_t>(p[i]) << (8 * i);
    return v;
}

std::string describe(const Vec3& p) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", static_cast<double>(p.x), static_cast<double>(p.y),
                  static_cast<double>(p.z));
    return buf;
}

Vec3 to_vec(const float* v) {
    return {v[0], v[1], v[2]};
}

float dist_2d(const float* a, const float* b) {
    float dx = a[0] - b[0], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dz * dz);
}

// The states in which a goal has been handed over but its path is not finished yet.
bool planning(unsigned char state) {
    return state == DT_CROWDAGENT_TARGET_REQUESTING || state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

// Way left along the agent's corners to its goal (the end of a partial path when the goal is out of reach).
float remaining_of(const dtCrowdAgent& ag) {
    if (ag.targetState == DT_CROWDAGENT_TARGET_VALID) {
        if (ag.ncorners == 0)
            return dist_2d(ag.npos, ag.targetPos);
        float sum = 0;
        const float* prev = ag.npos;
        for (int i = 0; i < ag.ncorners; ++i) {
            const float* c = &ag.cornerVerts[i * 3];
            sum += (to_vec(c) - to_vec(prev)).length();
            prev = c;
        }
        // The crowd keeps only the next few corners. When the last of them is not the end of the
        // path, a straight line to the target stands in for the rest: legs of 2 and 3 with the
        // target 4 further on give 9, which may be less than the real way.
        if (!(ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END))
            sum += (to_vec(ag.targetPos) - to_vec(prev)).length();
        return sum;
    }
    // No path to measure yet, so the straight distance to the goal is used.
    if (planning(ag.targetState))
        return (to_vec(ag.targetPos) - to_vec(ag.npos)).length();
    return 0;
}

}  // namespace

// Arrived once this close (plus the stopping distance) to the end of the path.
constexpr float k_arrived = 0.05f;
// A destination that moved less than this keeps the path being followed.
constexpr float k_replan = 0.2f;

// Owns the Detour crowd and remembers its capacity, which place() needs when it asks for a larger
// one.
struct NavWorld::Crowd {
    dtCrowd* crowd = nullptr;
    int capacity = 0;
    ~Crowd() { dtFreeCrowd(crowd); }
};

// Shared by all worlds. While it is empty, rebuild() neither reads nor writes a cache, so it has
// to be set before the scene is loaded.
std::filesystem::path NavWorld::cache_dir_;

void NavWorld::set_cache_dir(std::filesystem::path dir) {
    cache_dir_ = std::move(dir);
}

const std::filesystem::path& NavWorld::cache_dir() {
    return cache_dir_;
}

NavWorld::NavWorld() = default;

// The agents are not owned and may live longer than the world, so their pointers back to it are
// cleared here.
NavWorld::~NavWorld() {
    for (NavAgent* a : agents_) {
        a->world_ = nullptr;
        a->slot_ = -1;
    }
}

void NavWorld::scene_loaded(Scene& scene) {
    rebuild(scene);
}

void NavWorld::scene_unloading(Scene& /*scene*/) {
    // The objects go next; their agents leave through on_disable. Nothing may be placed meanwhile.
    crowd_.reset();
    // The slots belonged to the crowd just destroyed. With -1 in place, a later detach() skips
    // removeAgent() and only drops the agent from the list.
    for (NavAgent* a : agents_)
        a->slot_ = -1;
}

void NavWorld::rebuild(Scene& scene) {
    scene_ = &scene;
    const NavBuildSettings settings;
    NavGeometry g;
    BuildInfo info;
    for (Collider* c : scene.all_of<Collider>()) {
        NavUse use = parse_nav(c->nav);
        if (use == NavUse::None)
            continue;
        // The rasteriser fills every voxel a triangle touches, so an obstacle grows by up to a voxel on each
        // side; moving its sides in by half a voxel keeps a 0.9 doorway open at any angle to the grid.
        const bool walk = use == NavUse::Walkable;
        // With the default cell size of 0.15 an obstacle's sides move in by 0.075. Walkable boxes
        // keep their full size, as an inset would open gaps between floors that touch.
        g.add_box(c->object().world_matrix(), c->center, half_extents(*c), walk,
                  walk ? 0 : settings.cell_size / 2);
        ++(use == NavUse::Walkable ? info.walkable_colliders : info.obstacle_colliders);
    }
    info.geometry_hash = g.hash(settings);
    info_ = info;

    bool loaded = false;
    if (!cache_dir_.empty() && g.has_walkable()) {
        // The hash is part of the name, so changed geometry looks for a different file instead of
        // finding the old mesh.
        info_.cache_file = cache_dir_ / (file_safe(scene.name()) + "-" + hex16(info.geometry_hash) + ".bin");
        loaded = load_cache(info_.cache_file, info.geometry_hash, g, scene);
    }
    if (!loaded) {
        // Reached when caching is off, when no file exists and when the file was refused. An error
        // thrown by the build goes on to the caller.
        mesh_ = NavMesh::build(g, settings, "scene " + scene.name());
        if (!info_.cache_file.empty())
            write_cache(info_.cache_file, info.geometry_hash, scene);
    }
    info_.from_cache = loaded;
    info_.polygons = mesh_.polygon_count();
    if (g.has_walkable() && mesh_.empty())
        scene.log().warning(
            "scene " + scene.name() +
            ": the walkable colliders leave no room for an agent; the navigation mesh is empty");
    // Makes room for the agents already attached: 5 of them still get 32 slots, 40 get 40.
    reset_crowd(std::max<int>(k_initial_capacity, static_cast<int>(agents_.size())));
}

// Replaces the crowd and puts the attached agents back at their objects' positions. Clearing
// tried_ gives agents that found no mesh before another chance. An empty mesh leaves crowd_ null,
// which the other methods take as having nothing to steer.
void NavWorld::reset_crowd(int capacity) {
    for (NavAgent* a : agents_) {
        a->slot_ = -1;
        a->requested_ = false;
        a->tried_ = false;
    }
    crowd_.reset();
    if (mesh_.empty())
        return;
    auto c = std::make_unique<Crowd>();
    c->crowd = dtAllocCrowd();
    if (!c->crowd || !c->crowd->init(capacity, k_max_agent_radius, mesh_.impl()->nav))
        throw EngineError("navigation: could not set up a crowd of " + std::to_string(capacity) + " agents");
    c->capacity = capacity;
    // Preset 0 is copied, changed and stored back; params_of() selects it for the agents through
    // obstacleAvoidanceType.
    dtObstacleAvoidanceParams avoid = *c->crowd->getObstacleAvoidanceParams(0);
    avoid.velBias = 0.5f;
    avoid.adaptiveDivs = 5;
    avoid.adaptiveRings = 2;
    avoid.adaptiveDepth = 2;
    c->crowd->setObstacleAvoidanceParams(0, &avoid);
    // Filter 0 is the one agents use through queryFilterType and request() uses for goals. Its
    // flags must match those on the mesh's polygons, or no polygon is found.
    c->crowd->getEditableFilter(0)->setIncludeFlags(k_poly_walk);
    crowd_ = std::move(c);
    for (NavAgent* a : std::vector<NavAgent*>(agents_))
        place(*a, a->object().position());
}

// Attaching twice adds no second entry. Without a crowd the agent just waits in the list until
// reset_crowd() places it.
void NavWorld::attach(NavAgent& a) {
    if (std::find(agents_.begin(), agents_.end(), &a) == agents_.end())
        agents_.push_back(&a);
    if (crowd_)
        place(a, a.object().position());
}

void NavWorld::detach(NavAgent& a) {
    unplace(a);
    agents_.erase(std::remove(agents_.begin(), agents_.end(), &a), agents_.end());
}

// The destination itself is left alone, so a following place() can ask for it again.
void NavWorld::unplace(NavAgent& a) {
    if (a.slot_ >= 0 && crowd_)
        crowd_->crowd->removeAgent(a.slot_);
    a.slot_ = -1;
    a.requested_ = false;
}

namespace {

// Built from the agent's public values, forced into ranges the crowd can work with; a radius of 5
// becomes 1. Zeroing first gives the fields not set here a defined value. The two ranges grow with
// the radius: 0.3 gives 3.6 for neighbours and 9 for shortening the path.
dtCrowdAgentParams params_of(const NavAgent& a) {
    dtCrowdAgentParams p;
    std::memset(&p, 0, sizeof p);
    p.radius = std::clamp(a.radius, k_min_agent_radius, k_max_agent_radius);
    p.height = std::max(a.height, 0.1f);
    p.maxAcceleration = std::max(a.acceleration, 0.0f);
    p.maxSpeed = std::max(a.speed, 0.0f);
    p.collisionQueryRange = p.radius * 12.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.separationWeight = 0;
    p.updateFlags = k_update_flags;
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = 0;
    return p;
}

}  // namespace

// Puts an unplaced agent on the mesh near `at` and returns whether it now has a slot. A failure is
// remembered with its position, so late_update() tries again only once the object has moved, and
// the warning is given once until a placement succeeds.
bool NavWorld::place(NavAgent& a, const Vec3& at) {
    if (!crowd_)
        return false;
    std::optional<Vec3> np = mesh_.nearest_point(at, NavMesh::k_snap_extents);
    if (!np) {
        a.tried_ = true;
        a.tried_at_ = at;
        if (!a.warned_ && scene_) {
            a.warned_ = true;
            scene_->log().warning("NavAgent on " + a.object().path() + ": no navigation mesh within " +
                                  std::to_string(static_cast<int>(NavMesh::k_snap_extents.x)) + " units of " +
                                  describe(at));
        }
        return false;
    }
    dtCrowdAgentParams params = params_of(a);
    int idx = crowd_->crowd->addAgent(&np->x, &params);
    if (idx < 0) {
        // The crowd is full: make one twice as large and put everyone back.
        reset_crowd(crowd_->capacity * 2);
        // The agent may have been placed by the reset along with the others, so its slot gives the
        // answer.
        return a.slot_ >= 0;
    }
    a.slot_ = idx;
    a.tried_ = false;
    a.warned_ = false;
    a.requested_ = false;
    // Snaps the object to the mesh at once; a time step of 0 means no turning. It also records
    // written_, so the snap is not mistaken for an outside move in the next late_update().
    sync(a, 0);
    if (a.has_destination_)
        request(a, a.destination_);
    return true;
}

bool NavWorld::request(NavAgent& a, const Vec3& p) {
    if (!crowd_ || a.slot_ < 0)
        return false;
    dtCrowd& crowd = *crowd_->crowd;
    dtPolyRef ref = 0;
    float target[3];
    crowd.getNavMeshQuery()->findNearestPoly(&p.x, &NavMesh::k_snap_extents.x, crowd.getFilter(0), &ref,
                                             target);
    if (!ref)
        return false;
    crowd.requestMoveTarget(a.slot_, ref, target);
    a.requested_ = true;
    // Keeps the point as asked for, not the snapped target, because agent_set_destination()
    // compares it with the next point asked for.
    a.requested_point_ = p;
    return true;
}

// Sets this frame's speed limit and must run before the crowd's update; the agent needs a valid
// slot. Rewriting the whole parameter set also picks up changes to radius, speed or acceleration
// made since the last frame.
void NavWorld::tune(NavAgent& a, float dt) {
    dtCrowdAgent* ag = crowd_->crowd->getEditableAgent(a.slot_);
    dtCrowdAgentParams p = params_of(a);
    if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->ncorners > 0 &&
        (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) {
        float to_stop = remaining_of(*ag) - std::max(a.stopping_distance, 0.0f);
        // The highest speed from which the agent can still stop in the distance left, from v² =
        // 2as: acceleration 8 with 1 unit to go allows 4 units per second.
        float brake = std::sqrt(2.0f * p.maxAcceleration * std::max(to_stop, 0.0f));
        float want = std::min(p.maxSpeed, brake);
        // Keeps a single step from passing the stopping point: 0.05 units left and a step of 0.1
        // seconds allow 0.5 units per second.
        if (dt > 0)
            want = std::min(want, std::max(to_stop, 0.0f) / dt);
        // Within two radii of the end the crowd scales the speed down by distance, which creeps towards
        // the goal for seconds; scale it back up so the agent brakes at its own acceleration and arrives.
        float slow = 2.0f * p.radius;
        float d_end = dist_2d(ag->npos, &ag->cornerVerts[(ag->ncorners - 1) * 3]);
        if (d_end < slow) {
            // With radius 0.3 the slow zone is 0.6. At 0.15 from the end a wanted speed of 1 is
            // raised to 4, and the crowd's factor of 0.15 / 0.6 brings it back to 1. The lower
            // bound on the distance avoids dividing by zero.
            p.maxSpeed = want * slow / std::max(d_end, 1e-3f);
            // Avoidance samples velocities up to maxSpeed: with the scaled value it would pick wild ones.
            p.updateFlags &= static_cast<unsigned char>(~DT_CROWD_OBSTACLE_AVOIDANCE);
        } else {
            p.maxSpeed = want;
        }
    }
    // Comes after the braking above so that it overrides whatever speed was worked out there.
    if (a.held_) {
        // Held: no speed, and none left over, so it stands still this very frame.
        p.maxSpeed = 0;
        for (float* v : {ag->vel, ag->nvel, ag->dvel})
            v[0] = v[1] = v[2] = 0;
    }
    ag->params = p;
}

// Copies the crowd's position to the scene object and turns it towards its velocity. The height
// comes from the walkable surface when one is close enough, otherwise from the crowd.
void NavWorld::sync(NavAgent& a, float dt) {
    const dtCrowdAgent* ag = crowd_->crowd->getAgent(a.slot_);
    Vec3 p = to_vec(ag->npos);
    if (auto y = mesh_.surface_height(p, k_surface_reach))
        p.y = *y;
    SceneObject& o = a.object();
    o.set_position(p);
    // Read back from the object instead of keeping p, so late_update() compares like with like
    // even if the object's transform rounds the value.
    a.written_ = o.position();

    Vec3 v = to_vec(ag->vel);
    // Below 0.02 units per second the direction of the velocity means little, so the heading is
    // kept.
    if (dt <= 0 || v.x * v.x + v.z * v.z < 0.02f * 0.02f || a.angular_speed <= 0)
        return;
    Vec3 f = o.forward();
    if (f.x * f.x + f.z * f.z < 1e-8f)
        return;
    // The remainder picks the shorter way round: from 170 to -170 degrees the plain difference is
    // -340, which becomes 20. At 180 degrees per second and a step of 0.05 seconds, only 9 of
    // those are turned now.
    float delta = std::remainder(degrees(std::atan2(v.x, v.z)) - degrees(std::atan2(f.x, f.z)), 360.0f);
    float step = a.angular_speed * dt;
    if (std::fabs(delta) > step)
        delta = std::copysign(step, delta);
    if (std::fabs(delta) > 1e-4f)
        o.set_rotation(Quat::axis_angle({0, 1, 0}, delta) * o.rotation());
}

bool NavWorld::agent_set_destination(NavAgent& a, const Vec3& p) {
    if (!crowd_ || a.slot_ < 0)
        return true;  // kept for when the agent gets onto the mesh
    if (a.requested_) {
        const unsigned char state = crowd_->crowd->getAgent(a.slot_)->targetState;
        if (state != DT_CROWDAGENT_TARGET_NONE && state != DT_CROWDAGENT_TARGET_FAILED) {
            // Measured from the last point actually requested, which stays put while the path is
            // kept. Small shifts therefore add up: 0.15 is ignored, but another 0.15 in the same
            // direction makes 0.3, exceeds k_replan and asks for a new path.
            float moved = (p - a.requested_point_).length_sq();
            if (moved < 1e-8f)
                return true;
            // A goal that crept a little keeps the path, unless the agent is already there.
            if (moved <= k_replan * k_replan && agent_has_path(a))
                return true;
        }
    }
    return request(a, p);
}

// Drops only the crowd's target; has_destination_ is not touched here.
void NavWorld::agent_reset_path(NavAgent& a) {
    a.requested_ = false;
    if (crowd_ && a.slot_ >= 0)
        crowd_->crowd->resetMoveTarget(a.slot_);
}

float NavWorld::agent_remaining(const NavAgent& a) const {
    if (!a.has_destination_)
        return 0;
    // Off the mesh there are no corners to add up, so the straight distance from the object stands
    // in.
    if (!crowd_ || a.slot_ < 0)
        return (a.destination_ - a.object().position()).length();
    return remaining_of(*crowd_->crowd->getAgent(a.slot_));
}

// A path still being planned counts as having one. Afterwards it ends within 0.05 plus the
// stopping distance of the goal, so a stopping distance of 0.5 means arrival at 0.55.
bool NavWorld::agent_has_path(const NavAgent& a) const {
    if (!crowd_ || a.slot_ < 0 || !a.has_destination_)
        return false;
    const dtCrowdAgent* ag = crowd_->crowd->getAgent(a.slot_);
    if (planning(ag->targetState))
        return true;
    return ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
           remaining_of(*ag) > k_arrived + std::max(a.stopping_distance, 0.0f);
}

bool NavWorld::agent_pending(const NavAgent& a) const {
    return crowd_ && a.slot_ >= 0 && a.has_destination_ &&
           planning(crowd_->crowd->getAgent(a.slot_)->targetState);
}

// Tells that the path found stops short of the goal. It is false during planning, when the outcome
// is not known.
bool NavWorld::agent_partial(const NavAgent& a) const {
    if (!crowd_ || a.slot_ < 0 || !a.has_destination_)
        return false;
    const dtCrowdAgent* ag = crowd_->crowd->getAgent(a.slot_);
    return ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->partial;
}

Vec3 NavWorld::agent_velocity(const NavAgent& a) const {
    if (!crowd_ || a.slot_ < 0)
        return {};
    return to_vec(crowd_->crowd->getAgent(a.slot_)->vel);
}

int NavWorld::agent_corners(const NavAgent& a, Vec3* out, int max) const {
    if (!crowd_ || a.slot_ < 0)
        return 0;
    const dtCrowdAgent* ag = crowd_->crowd->getAgent(a.slot_);
    // While a new goal is being planned the corners of the way walked so far still hold: that is where the
    // agent goes until the new path arrives.
    if (ag->targetState == DT_CROWDAGENT_TARGET_NONE || ag->targetState == DT_CROWDAGENT_TARGET_FAILED)
        return 0;
    const int n = std::min(ag->ncorners, max);
    for (int i = 0; i < n; ++i)
        out[i] = to_vec(&ag->cornerVerts[i * 3]);
    return n;
}

// The target is looked up before the agent is taken off the crowd, so a failed warp leaves it
// where it was. After a successful one, place() asks for any destination again.
bool NavWorld::agent_warp(NavAgent& a, const Vec3& p) {
    if (!crowd_)
        return false;
    std::optional<Vec3> np = mesh_.nearest_point(p, NavMesh::k_snap_extents);
    if (!np)
        return false;
    unplace(a);
    return place(a, *np);
}

void NavWorld::late_update(Scene& /*scene*/, double dt) {
    if (!crowd_)
        return;
    const float fdt = static_cast<float>(dt);
    for (NavAgent* a : std::vector<NavAgent*>(agents_)) {
        Vec3 pos = a->object().position();
        if (a->slot_ < 0) {
            if (!a->tried_ || (pos - a->tried_at_).length_sq() > k_moved_sq)
                place(*a, pos);
        } else if ((pos - a->written_).length_sq() > k_moved_sq) {
            // Someone moved the object (a cut scene, a teleport): the agent goes on from there.
            unplace(*a);
            place(*a, pos);
        }
    }
    // All agents are tuned before the one crowd step and copied back after it, since the update
    // moves them together and takes neighbours into account.
    for (NavAgent* a : agents_)
        if (a->slot_ >= 0)
            tune(*a, fdt);
    // A zero step, as in a paused game, leaves the crowd as it is.
    if (fdt > 0)
        crowd_->crowd->update(fdt, nullptr);
    for (NavAgent* a : agents_)
        if (a->slot_ >= 0)
            sync(*a, fdt);
}

// Each refusal returns false with mesh_ unchanged, and rebuild() then builds the mesh itself. The
// tests run from cheap to costly, and each one protects the reads after it.
bool NavWorld::load_cache(const std::filesystem::path& file, uint64_t hash, const NavGeometry& g,
                          Scene& scene) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec))
        return false;  // not cached yet; anything else under the name is reported below
    auto damaged = [&](const std::string& why) {
        scene.log().warning("navigation cache " + file.string() + " is unusable (" + why +
                            "); building the mesh again");
        return false;
    };
    std::string text;
    if (const auto why = read_input_file(file, text))
        return damaged("it " + *why);
    const std::vector<uint8_t> bytes(text.begin(), text.end());
    // 32 bytes in all: the 8-byte mark, then the geometry hash, the checksum and the payload size
    // at 8 bytes each.
    constexpr size_t head = sizeof k_cache_magic + 24;
    if (bytes.size() < head || std::memcmp(bytes.data(), k_cache_magic, sizeof k_cache_magic) != 0)
        return damaged("not a navigation cache file");
    const uint8_t* p = bytes.data() + sizeof k_cache_magic;
    // The file name carries the hash as well, but a copied or renamed file would show it wrongly.
    if (get_u64(p) != hash)
        return damaged("made from other geometry");
    uint64_t sum = get_u64(p + 8), size = get_u64(p + 16);
    // Must match exactly, so extra bytes are refused too: a file of 132 bytes has to state 100. It
    // also bounds the length that the checksum below reads.
    if (size != bytes.size() - head)
        return damaged("truncated");
    if (fnv1a(bytes.data() + head, size) != sum)
        return damaged("checksum mismatch");
    try {
        mesh_ = NavMesh::from_bytes(std::vector<uint8_t>(bytes.begin() + head, bytes.end()), g,
                                    NavBuildSettings{});
    } catch (const EngineError& e) {
        return damaged(e.what());
    }
    return true;
}

// A failure here costs only the cache: it is logged, and the mesh in memory stays in use. The
// order of the fields must match what load_cache() reads.
void NavWorld::write_cache(const std::filesystem::path& file, uint64_t hash, Scene& scene) {
    namespace fs = std::filesystem;
    std::vector<uint8_t> payload = mesh_.to_bytes();
    std::vector<uint8_t> bytes(k_cache_magic, k_cache_magic + sizeof k_cache_magic);
    put_u64(bytes, hash);
    put_u64(bytes, fnv1a(payload.data(), payload.size()));
    put_u64(bytes, payload.size());
    bytes.insert(bytes.end(), payload.begin(), payload.end());

    const fs::path dir = file.parent_path();
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir, ec)) {
        scene.log().warning("navigation cache folder " + dir.string() + " cannot be made (" +
                            (ec ? ec.message() : std::string("not a folder")) + "); the mesh is not cached");
        return;
    }
    // Written beside and renamed over, so a crash never leaves half a file under the real name.
    fs::path tmp = file;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Closed before the test, so that an error in flushing the last bytes is noticed too.
        out.close();
        if (!out) {
            fs::remove(tmp, ec);
            scene.log().warning("navigation cache " + file.string() +
                                " cannot be written; the mesh is not cached");
            return;
        }
    }
    fs::rename(tmp, file, ec);
    if (ec) {
        fs::remove(tmp, ec);
        scene.log().warning("navigation cache " + file.string() + " cannot be written (" + ec.message() +
                            "); the mesh is not cached");
        return;
    }
    info_.cache_written = true;

    // Older meshes of this scene are stale now.
    const std::string prefix = file_safe(scene.name()) + "-";
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        // Only names made of this scene's prefix, 16 digits and ".bin" qualify. For the scene
        // "Hall" that is 5 + 16 + 4 = 25 characters, so a file of "Hall-Old" is too long to match.
        const std::string name = entry.path().filename().string();
        if (name == file.filename().string() || name.size() != prefix.size() + 16 + 4 ||
            name.compare(0, prefix.size(), prefix) != 0 || name.compare(name.size() - 4, 4, ".bin") != 0)
            continue;
        std::string digits = name.substr(prefix.size(), 16);
        if (digits.find_first_not_of("0123456789abcdef") != std::string::npos)
            continue;
        // A separate error code, so a file that cannot be deleted is passed over without touching
        // the one given to the directory iterator.
        std::error_code rm;
        fs::remove(entry.path(), rm);
    }
}

}  // namespace pk
