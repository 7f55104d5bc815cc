#include "platform/physics/physics_world.hpp"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <limits>
#include <cmath>
#include <set>
#include <unordered_map>
#include <utility>

#include "platform/physics/character_motor.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/scene_object.hpp"

namespace pk {

namespace {

// Broadphase groups. Static bodies only pair with moving ones, so two pieces of furniture never cost a
// pair, and a zone that never moves only reports what moves through it.
constexpr int k_group_static = 1;
constexpr int k_group_moving = 2;

// Largest margin Bullet may round a box's edges with; thin boxes get a smaller one.
constexpr float k_box_margin = 0.04f;

btVector3 bt(const Vec3& v) { return {v.x, v.y, v.z}; }
Vec3 pk_vec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion bt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }

Vec3 abs_vec(const Vec3& v) { return {std::abs(v.x), std::abs(v.y), std::abs(v.z)}; }

// The collider's shape in world units: the scene's sizes times the object's scale.
struct Dims {
    Collider::Shape kind = Collider::Shape::Box;
    Vec3 half{};             // box half extents
    float radius = 0;        // sphere and capsule
    float half_segment = 0;  // capsule: half the length of the segment between the caps' centres
};

Dims measure(const Collider& c, const Vec3& scale) {
    Dims d;
    d.kind = c.shape();
    // A zero radius would make Bullet divide by zero; a collider scaled to nothing is a speck instead.
    constexpr float k_min = 1e-4f;
    switch (d.kind) {
        case Collider::Shape::Box: {
            const auto& box = static_cast<const BoxCollider&>(c);
            d.half = box.size.scaled(scale) * 0.5f;
            break;
        }
        case Collider::Shape::Sphere: {
            const auto& s = static_cast<const SphereCollider&>(c);
            d.radius = std::max(k_min, s.radius * std::max({scale.x, scale.y, scale.z}));
            break;
        }
        case Collider::Shape::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(c);
            d.radius = std::max(k_min, cap.radius * std::max(scale.x, scale.z));
            d.half_segment = std::max(0.0f, cap.height * scale.y * 0.5f - d.radius);
            break;
        }
    }
    return d;
}

std::unique_ptr<btConvexShape> make_shape(const Dims& d) {
    switch (d.kind) {
        case Collider::Shape::Box: {
            auto box = std::make_unique<btBoxShape>(bt(d.half));
            float smallest = std::min({d.half.x, d.half.y, d.half.z});
            box->setMargin(std::min(k_box_margin, smallest * 0.25f));
            return box;
        }
        case Collider::Shape::Sphere: return std::make_unique<btSphereShape>(d.radius);
        case Collider::Shape::Capsule: return std::make_unique<btCapsuleShape>(d.radius, d.half_segment * 2.0f);
    }
    return nullptr;
}

// True when `p` (world space) lies inside the shape placed at `center` turned by `rot`.
bool shape_contains(const Dims& d, const Vec3& center, const Quat& rot, const Vec3& p) {
    Vec3 l = rot.inverse().rotate(p - center);
    switch (d.kind) {
        case Collider::Shape::Box:
            return std::abs(l.x) <= d.half.x && std::abs(l.y) <= d.half.y && std::abs(l.z) <= d.half.z;
        case Collider::Shape::Sphere: return l.length_sq() <= d.radius * d.radius;
        case Collider::Shape::Capsule: {
            float y = std::clamp(l.y, -d.half_segment, d.half_segment);
            Vec3 off{l.x, l.y - y, l.z};
            return off.length_sq() <= d.radius * d.radius;
        }
    }
    return false;
}

// True when `o` is `root` or one of its descendants.
bool in_subtree(const SceneObject* o, const SceneObject* root) {
    if (!root) return false;
    for (; o; o = o->parent())
        if (o == root) return true;
    return false;
}

using ColliderPair = std::pair<Collider*, Collider*>;

ColliderPair ordered(Collider* a, Collider* b) {
    return std::less<Collider*>{}(a, b) ? ColliderPair{a, b} : ColliderPair{b, a};
}

// One collider's presence in the collision world.
struct Body {
    Collider* collider = nullptr;
    btCollisionObject object;
    std::unique_ptr<btConvexShape> shape;
    Dims dims;
    bool moving = false;
    bool in_world = false;
    bool fresh = false;           // joined (or was reshaped) since the last step
    uint64_t version = 0;         // object transform the body was placed at
    uint64_t stepped_version = 0; // transform at the last physics step
    uint64_t seq = 0;  // order of joining, for ties
    Vec3 scale{-1, -1, -1};
    Vec3 center{};
    Quat rotation{};
};

Body* body_of(const btCollisionObject* o) { return static_cast<Body*>(o->getUserPointer()); }

// Whether a query that only wants solid colliders of `layers` outside `ignore` should look at `b`.
bool solid_candidate(const Body& b, LayerMask layers, const SceneObject* ignore) {
    const Collider& c = *b.collider;
    if (c.trigger) return false;
    if (!(layers & layer_bit(c.layer_id()))) return false;
    return !in_subtree(&c.object(), ignore);
}

// Where a ray (unit `d` from `o`, both in the shape's local space) first enters the shape, with the local
// surface normal there. The origin is known to lie outside.
bool ray_enters_box(const Vec3& h, const Vec3& o, const Vec3& d, float& t, Vec3& normal) {
    float enter = -std::numeric_limits<float>::infinity();
    float leave = std::numeric_limits<float>::infinity();
    int axis = -1;
    float sign = 0;
    const float oa[3] = {o.x, o.y, o.z}, da[3] = {d.x, d.y, d.z}, ha[3] = {h.x, h.y, h.z};
    for (int i = 0; i < 3; ++i) {
        if (std::abs(da[i]) < 1e-12f) {
            if (std::abs(oa[i]) > ha[i]) return false;
            continue;
        }
        float t1 = (-ha[i] - oa[i]) / da[i];
        float t2 = (ha[i] - oa[i]) / da[i];
        float s = -1;  // entering through the face on the negative side
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1;
        }
        if (t1 > enter) {
            enter = t1;
            axis = i;
            sign = s;
        }
        leave = std::min(leave, t2);
    }
    if (axis < 0 || enter > leave || enter < 0) return false;
    t = enter;
    normal = {axis == 0 ? sign : 0.0f, axis == 1 ? sign : 0.0f, axis == 2 ? sign : 0.0f};
    return true;
}

bool ray_enters_sphere(const Vec3& c, float r, const Vec3& o, const Vec3& d, float& t, Vec3& normal) {
    Vec3 rel = o - c;
    float b = dot(rel, d);
    float disc = b * b - (rel.length_sq() - r * r);
    if (disc < 0) return false;
    float enter = -b - std::sqrt(disc);
    if (enter < 0) return false;
    t = enter;
    normal = (rel + d * enter) / r;
    return true;
}

bool ray_enters_capsule(float r, float hs, const Vec3& o, const Vec3& d, float& t, Vec3& normal) {
    // The capsule is the union of its side and its two end spheres: the ray enters it where it first
    // enters any of them.
    bool found = false;
    float a = d.x * d.x + d.z * d.z;
    if (a > 1e-12f) {
        float b = o.x * d.x + o.z * d.z;
        float disc = b * b - a * (o.x * o.x + o.z * o.z - r * r);
        if (disc >= 0) {
            float enter = (-b - std::sqrt(disc)) / a;
            float y = o.y + d.y * enter;
            if (enter >= 0 && std::abs(y) <= hs) {
                t = enter;
                Vec3 p = o + d * enter;
                normal = Vec3{p.x, 0, p.z} / r;
                found = true;
            }
        }
    }
    for (float end : {-hs, hs}) {
        float te;
        Vec3 ne;
        if (ray_enters_sphere({0, end, 0}, r, o, d, te, ne) && (!found || te < t)) {
            t = te;
            normal = ne;
            found = true;
        }
    }
    return found;
}

// The ray's entry into a placed shape, in world space.
bool ray_enters(const Dims& dims, const Vec3& center, const Quat& rot, const Vec3& origin, const Vec3& dir, float& t,
                Vec3& normal) {
    Quat inv = rot.inverse();
    Vec3 o = inv.rotate(origin - center);
    Vec3 d = inv.rotate(dir);
    Vec3 n;
    bool hit = false;
    switch (dims.kind) {
        case Collider::Shape::Box: hit = ray_enters_box(dims.half, o, d, t, n); break;
        case Collider::Shape::Sphere: hit = ray_enters_sphere({}, dims.radius, o, d, t, n); break;
        case Collider::Shape::Capsule: hit = ray_enters_capsule(dims.radius, dims.half_segment, o, d, t, n); break;
    }
    if (hit) normal = rot.rotate(n);
    return hit;
}

// The broadphase walks the bodies whose bounds the ray crosses; the exact entry is computed here, so a
// reach is met to float precision rather than to the tolerance of a convex cast.
struct NearestSolidRay : btBroadphaseRayCallback {
    NearestSolidRay(const Vec3& o, const Vec3& d, float length) : origin(o), dir(d) {
        const float da[3] = {d.x, d.y, d.z};
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = da[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1.0f / da[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0.0f;
        }
        m_lambda_max = length;
    }

    bool process(const btBroadphaseProxy* proxy) override {
        Body& b = *body_of(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (!solid_candidate(b, k_all_layers, ignore)) return true;
        // The eyes sit inside the head, the camera inside the player's capsule: what holds the origin is no hit.
        if (shape_contains(b.dims, b.center, b.rotation, origin)) return true;
        float t;
        Vec3 n;
        if (!ray_enters(b.dims, b.center, b.rotation, origin, dir, t, n) || t > m_lambda_max) return true;
        if (!best || t < distance || (t == distance && b.seq < best->seq)) {
            best = &b;
            distance = t;
            normal = n;
            m_lambda_max = t;  // nothing farther can win now
        }
        return true;
    }

    Vec3 origin, dir;
    const SceneObject* ignore = nullptr;
    Body* best = nullptr;
    float distance = 0;
    Vec3 normal{};
};

struct NearestSolidSweep : btCollisionWorld::ConvexResultCallback {
    LayerMask layers = k_all_layers;
    const SceneObject* ignore = nullptr;
    btVector3 dir{0, 0, 0};
    Body* best = nullptr;
    btVector3 normal{0, 0, 0};
    btVector3 point{0, 0, 0};

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return solid_candidate(*body_of(static_cast<const btCollisionObject*>(proxy->m_clientObject)), layers, ignore);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normal_in_world) override {
        btVector3 n = normal_in_world ? r.m_hitNormalLocal
                                      : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // A surface the capsule slides along or leaves does not stop it; without this it sticks to walls.
        if (n.dot(dir) > -1e-4f) return m_closestHitFraction;
        Body* b = body_of(r.m_hitCollisionObject);
        bool closer = r.m_hitFraction < m_closestHitFraction ||
                      (best && r.m_hitFraction == m_closestHitFraction && b->seq < best->seq);
        if (!best || closer) {
            best = b;
            m_closestHitFraction = r.m_hitFraction;
            normal = n;
            point = r.m_hitPointLocal;
        }
        return m_closestHitFraction;
    }
};

struct PenetrationProbe : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self = nullptr;
    LayerMask layers = k_all_layers;
    const SceneObject* ignore = nullptr;
    // Deepest push per collider met, in the order Bullet reports them (pointer order would vary by run).
    std::vector<std::pair<const btCollisionObject*, btVector3>> pushes;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return o != self && solid_candidate(*body_of(o), layers, ignore);
    }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        float depth = -cp.getDistance();
        if (depth <= 0) return 0;
        bool self_is_a = a->getCollisionObject() == self;
        const btCollisionObject* other = self_is_a ? b->getCollisionObject() : a->getCollisionObject();
        // The normal points from B towards A.
        btVector3 push = (self_is_a ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB) * depth;
        for (auto& [o, p] : pushes)
            if (o == other) {
                if (push.length2() > p.length2()) p = push;
                return 0;
            }
        pushes.emplace_back(other, push);
        return 0;
    }
};

}  // namespace

struct PhysicsWorld::Impl {
    explicit Impl(Scene& s) : scene(s) {
        // Only moving bodies need fresh bounds each step; static ones keep those they were placed with.
        world.setForceUpdateAllAabbs(false);
    }
    ~Impl() {
        for (auto& entry : bodies) {
            Body& b = *entry.second;
            if (b.in_world) world.removeCollisionObject(&b.object);
            b.collider->body = nullptr;
        }
    }

    // Sets the body's shape and transform from its object; the shape is remade only when the scale changed.
    void place(Body& b) {
        SceneObject& o = b.collider->object();
        Vec3 scale = abs_vec(o.lossy_scale());
        bool reshape = !(scale == b.scale) || !b.shape;
        if (reshape) {
            // Bullet caches per-pair state keyed on the shape, so a new shape re-enters the broadphase.
            if (b.in_world) world.removeCollisionObject(&b.object);
            b.scale = scale;
            b.dims = measure(*b.collider, scale);
            b.shape = make_shape(b.dims);
            b.object.setCollisionShape(b.shape.get());
        }
        b.center = o.world_matrix().transform_point(b.collider->center);
        b.rotation = o.rotation();
        b.object.setWorldTransform(btTransform(bt(b.rotation), bt(b.center)));
        b.version = o.transform_version();
        if (reshape) mark_fresh(b);
        if (reshape && b.in_world) insert(b);
    }

    void insert(Body& b) {
        int group = b.moving ? k_group_moving : k_group_static;
        int mask = b.moving ? (k_group_static | k_group_moving) : k_group_moving;
        world.addCollisionObject(&b.object, group, mask);
        b.in_world = true;
    }

    void set_flags(Body& b) {
        int flags = b.moving ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
        if (b.collider->trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        b.object.setCollisionFlags(flags);
        mark_fresh(b);
    }

    void mark_fresh(Body& b) {
        if (b.fresh) return;
        b.fresh = true;
        fresh.push_back(&b);
    }

    void forget_pairs(const Collider* c) {
        auto drop = [c](std::set<ColliderPair>& s) {
            std::erase_if(s, [c](const ColliderPair& p) { return p.first == c || p.second == c; });
        };
        drop(overlaps);
        drop(touches);
    }

    // Scene position of a collider: its object's place in scene order, then its place on the object.
    std::pair<size_t, size_t> order_of(const Collider* c,
                                       const std::unordered_map<const SceneObject*, size_t>& index) const {
        const SceneObject& o = c->object();
        auto it = index.find(&o);
        size_t oi = it == index.end() ? index.size() : it->second;
        size_t ci = 0;
        const auto& comps = o.components();
        while (ci < comps.size() && comps[ci].get() != c) ++ci;
        return {oi, ci};
    }

    Scene& scene;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    std::unordered_map<const Collider*, std::unique_ptr<Body>> bodies;
    std::vector<Body*> moving;  // in the order they joined, so syncing is repeatable
    std::vector<Body*> fresh;   // joined since the last step: awake for the next one
    uint64_t next_seq = 0;
    std::set<ColliderPair> overlaps;  // trigger pairs overlapping after the last step
    std::set<ColliderPair> touches;   // solid pairs touching after the last step
};

PhysicsWorld::PhysicsWorld(Scene& scene) : impl_(std::make_unique<Impl>(scene)) {}

PhysicsWorld::~PhysicsWorld() = default;

size_t PhysicsWorld::collider_count() const { return impl_->bodies.size(); }

void PhysicsWorld::add(Collider& c) {
    if (c.body) return;
    auto b = std::make_unique<Body>();
    b->collider = &c;
    b->seq = impl_->next_seq++;
    b->moving = c.moves || c.object().get<CharacterMotor>() != nullptr;
    b->object.setUserPointer(b.get());
    impl_->set_flags(*b);
    impl_->place(*b);
    impl_->insert(*b);
    c.body = b.get();
    if (b->moving) impl_->moving.push_back(b.get());
    impl_->bodies.emplace(&c, std::move(b));
}

void PhysicsWorld::remove(Collider& c) {
    auto it = impl_->bodies.find(&c);
    if (it == impl_->bodies.end()) return;
    Body* b = it->second.get();
    if (b->in_world) impl_->world.removeCollisionObject(&b->object);
    std::erase(impl_->moving, b);
    std::erase(impl_->fresh, b);
    impl_->forget_pairs(&c);
    c.body = nullptr;
    impl_->bodies.erase(it);
}

void PhysicsWorld::make_moving(Collider& c) {
    auto it = impl_->bodies.find(&c);
    if (it == impl_->bodies.end() || it->second->moving) return;
    Body& b = *it->second;
    impl_->world.removeCollisionObject(&b.object);
    b.moving = true;
    impl_->set_flags(b);
    impl_->insert(b);
    impl_->moving.push_back(&b);
}

void PhysicsWorld::sync_moving() {
    for (Body* b : impl_->moving) {
        if (b->collider->object().transform_version() == b->version) continue;
        impl_->place(*b);
        impl_->world.updateSingleAabb(&b->object);
    }
}

std::optional<RayHit> PhysicsWorld::raycast(Vec3 origin, Vec3 dir, float max_distance, const SceneObject* ignore) {
    Vec3 d = dir.normalized();
    if (d.length_sq() == 0 || !(max_distance > 0)) return std::nullopt;
    float length = std::isinf(max_distance) ? k_long_ray : max_distance + k_reach_slack;
    sync_moving();
    NearestSolidRay cb(origin, d, length);
    cb.ignore = ignore;
    impl_->broadphase.rayTest(bt(origin), bt(origin + d * length), cb);
    if (!cb.best) return std::nullopt;
    RayHit hit;
    hit.collider = cb.best->collider;
    hit.object = &hit.collider->object();
    hit.distance = cb.distance;
    hit.point = origin + d * cb.distance;
    hit.normal = cb.normal.normalized();
    return hit;
}

std::optional<RayHit> PhysicsWorld::raycast_screen(const Vec3& cam_pos, const Quat& cam_rot, float fov_y_deg,
                                                   float aspect, float sx, float sy, float max_distance) {
    float tan_half = std::tan(radians(fov_y_deg) * 0.5f);
    // Screen y runs down, the camera's up runs up.
    Vec3 local{(sx * 2.0f - 1.0f) * tan_half * aspect, (1.0f - sy * 2.0f) * tan_half, 1.0f};
    return raycast(cam_pos, cam_rot.rotate(local), max_distance);
}

std::optional<SweepHit> PhysicsWorld::sweep_capsule(float radius, float height, const Vec3& from, const Vec3& to,
                                                    LayerMask layers, const SceneObject* ignore) {
    Vec3 motion = to - from;
    if (motion.length_sq() < 1e-14f) return std::nullopt;
    btCapsuleShape shape(radius, std::max(0.0f, height - 2.0f * radius));
    NearestSolidSweep cb;
    cb.layers = layers;
    cb.ignore = ignore;
    cb.dir = bt(motion);
    btQuaternion upright(0, 0, 0, 1);
    impl_->world.convexSweepTest(&shape, btTransform(upright, bt(from)), btTransform(upright, bt(to)), cb);
    if (!cb.best) return std::nullopt;
    SweepHit hit;
    hit.collider = cb.best->collider;
    hit.fraction = cb.m_closestHitFraction;
    hit.point = pk_vec(cb.point);
    hit.normal = pk_vec(cb.normal).normalized();
    return hit;
}

Vec3 PhysicsWorld::push_out_capsule(float radius, float height, const Vec3& center, LayerMask layers,
                                    const SceneObject* ignore) {
    btCapsuleShape shape(radius, std::max(0.0f, height - 2.0f * radius));
    btCollisionObject probe_object;
    probe_object.setCollisionShape(&shape);
    probe_object.setWorldTransform(btTransform(btQuaternion(0, 0, 0, 1), bt(center)));
    PenetrationProbe cb;
    cb.self = &probe_object;
    cb.layers = layers;
    cb.ignore = ignore;
    impl_->world.contactTest(&probe_object, cb);
    btVector3 total(0, 0, 0);
    for (auto& [o, p] : cb.pushes) total += p;
    return pk_vec(total);
}

void PhysicsWorld::step() {
    Impl& m = *impl_;
    sync_moving();
    // Only bodies that joined or moved since the last step are awake, so Bullet skips the narrow phase of
    // every pair where neither moved (an idle door against its wall and floor) and keeps that pair's
    // points, which still hold. In a house of 300 colliders that is the difference between about 40 us
    // and 7 us a step.
    for (Body* b : m.moving) {
        bool moved = b->fresh || b->version != b->stepped_version;
        b->stepped_version = b->version;
        b->object.forceActivationState(moved ? ACTIVE_TAG : ISLAND_SLEEPING);
    }
    for (Body* b : m.fresh) b->object.forceActivationState(ACTIVE_TAG);
    // Bullet keeps contact points from earlier steps for its solver; a shape passing straight through a zone
    // would keep a stale deep point and leave late. Pairs computed again start from no points.
    for (int i = 0; i < m.dispatcher.getNumManifolds(); ++i) {
        btPersistentManifold* mf = m.dispatcher.getManifoldByIndexInternal(i);
        if (mf->getBody0()->isActive() || mf->getBody1()->isActive()) mf->clearManifold();
    }
    m.world.performDiscreteCollisionDetection();
    for (Body* b : m.fresh) {
        b->fresh = false;
        if (!b->moving) b->object.forceActivationState(ISLAND_SLEEPING);
    }
    m.fresh.clear();

    std::set<ColliderPair> overlaps, touches;
    int n = m.dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* mf = m.dispatcher.getManifoldByIndexInternal(i);
        int points = mf->getNumContacts();
        if (points == 0) continue;
        float nearest = mf->getContactPoint(0).getDistance();
        for (int j = 1; j < points; ++j) nearest = std::min(nearest, mf->getContactPoint(j).getDistance());
        if (nearest > k_touch) continue;
        Collider* a = body_of(mf->getBody0())->collider;
        Collider* b = body_of(mf->getBody1())->collider;
        if (&a->object() == &b->object()) continue;
        if (a->trigger || b->trigger)
            overlaps.insert(ordered(a, b));
        else
            touches.insert(ordered(a, b));
    }

    std::vector<ColliderPair> left, entered, touched;
    std::set_difference(m.overlaps.begin(), m.overlaps.end(), overlaps.begin(), overlaps.end(),
                        std::back_inserter(left));
    std::set_difference(overlaps.begin(), overlaps.end(), m.overlaps.begin(), m.overlaps.end(),
                        std::back_inserter(entered));
    std::set_difference(touches.begin(), touches.end(), m.touches.begin(), m.touches.end(),
                        std::back_inserter(touched));
    m.overlaps = std::move(overlaps);
    m.touches = std::move(touches);
    if (left.empty() && entered.empty() && touched.empty()) return;

    // Calls go out in scene order, whatever order Bullet found the pairs in.
    std::unordered_map<const SceneObject*, size_t> index;
    const auto& objects = m.scene.objects();
    for (size_t i = 0; i < objects.size(); ++i) index.emplace(objects[i], i);
    using Key = std::pair<std::pair<size_t, size_t>, std::pair<size_t, size_t>>;
    struct Event {
        Key key;
        Collider* first;
        Collider* second;
    };
    auto arrange = [&](const std::vector<ColliderPair>& pairs) {
        std::vector<Event> events;
        events.reserve(pairs.size());
        for (auto [a, b] : pairs) {
            auto oa = m.order_of(a, index), ob = m.order_of(b, index);
            if (ob < oa) {
                std::swap(a, b);
                std::swap(oa, ob);
            }
            events.push_back({{oa, ob}, a, b});
        }
        std::sort(events.begin(), events.end(), [](const Event& x, const Event& y) { return x.key < y.key; });
        return events;
    };
    // Every active component of `self`'s object hears about `other`. Index loop: a call may add components.
    auto deliver = [](Collider& self, Collider& other, void (Component::*call)(Collider&)) {
        SceneObject& o = self.object();
        for (size_t i = 0; i < o.components().size(); ++i) {
            Component* c = o.components()[i].get();
            if (c->active()) (c->*call)(other);
        }
    };
    // A call may hide an object: its colliders leave the world and their pending calls are dropped.
    for (const Event& e : arrange(left)) {
        if (!e.first->body || !e.second->body) continue;
        deliver(*e.first, *e.second, &Component::trigger_leave);
        if (e.second->body && e.first->body) deliver(*e.second, *e.first, &Component::trigger_leave);
    }
    for (const Event& e : arrange(entered)) {
        if (!m.overlaps.count(ordered(e.first, e.second))) continue;
        deliver(*e.first, *e.second, &Component::trigger_enter);
        if (m.overlaps.count(ordered(e.first, e.second))) deliver(*e.second, *e.first, &Component::trigger_enter);
    }
    for (const Event& e : arrange(touched)) {
        if (!m.touches.count(ordered(e.first, e.second))) continue;
        deliver(*e.first, *e.second, &Component::contact);
        if (m.touches.count(ordered(e.first, e.second))) deliver(*e.second, *e.first, &Component::contact);
    }
}

void PhysicsWorld::scene_loaded(Scene& scene) {
    for (Collider* c : scene.all_of<Collider>()) c->validate();
}

void PhysicsWorld::fixed_step(Scene& /*scene*/, double /*step_seconds*/) { step(); }

}  // namespace pk
