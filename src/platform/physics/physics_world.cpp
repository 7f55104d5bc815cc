#include "platform/physics/physics_world.hpp"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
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

// Shapes whose exact bounds are farther apart than this cannot meet in any query: it is well above the
// precision Bullet resolves a sweep's time of impact or a contact with (about 1e-3), and well below the gap
// of k_skin the character motor keeps from what it stands on, so the floor under a standing capsule never
// costs a narrow phase in a sideways sweep or a push-out.
constexpr float k_bounds_slack = 0.004f;

btVector3 bt(const Vec3& v) {
    return {v.x, v.y, v.z};
}
Vec3 pk_vec(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btQuaternion bt(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}

Vec3 abs_vec(const Vec3& v) {
    return {std::abs(v.x), std::abs(v.y), std::abs(v.z)};
}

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
    case Collider::Shape::Sphere:
        return std::make_unique<btSphereShape>(d.radius);
    case Collider::Shape::Capsule:
        return std::make_unique<btCapsuleShape>(d.radius, d.half_segment * 2.0f);
    }
    return nullptr;
}

// Exact world bounds of the shape placed at `center` turned by `rot` (Bullet's own are padded for contacts).
void exact_bounds(const Dims& d, const Vec3& center, const Quat& rot, Vec3& lo, Vec3& hi) {
    Vec3 ext;
    switch (d.kind) {
    case Collider::Shape::Box:
        ext = abs_vec(rot.rotate({d.half.x, 0, 0})) + abs_vec(rot.rotate({0, d.half.y, 0})) +
              abs_vec(rot.rotate({0, 0, d.half.z}));
        break;
    case Collider::Shape::Sphere:
        ext = {d.radius, d.radius, d.radius};
        break;
    case Collider::Shape::Capsule:
        ext = abs_vec(rot.rotate({0, d.half_segment, 0})) + Vec3{d.radius, d.radius, d.radius};
        break;
    }
    lo = center - ext;
    hi = center + ext;
}

// True when the boxes lo..hi and other_lo..other_hi are more than `gap` apart along some axis.
bool apart(const Vec3& lo, const Vec3& hi, const Vec3& other_lo, const Vec3& other_hi, float gap) {
    return lo.x > other_hi.x + gap || other_lo.x > hi.x + gap || lo.y > other_hi.y + gap ||
           other_lo.y > hi.y + gap || lo.z > other_hi.z + gap || other_lo.z > hi.z + gap;
}

// True when `p` (world space) lies inside the shape placed at `center` turned by `rot`.
bool shape_contains(const Dims& d, const Vec3& center, const Quat& rot, const Vec3& p) {
    Vec3 l = rot.inverse().rotate(p - center);
    switch (d.kind) {
    case Collider::Shape::Box:
        return std::abs(l.x) <= d.half.x && std::abs(l.y) <= d.half.y && std::abs(l.z) <= d.half.z;
    case Collider::Shape::Sphere:
        return l.length_sq() <= d.radius * d.radius;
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
    if (!root)
        return false;
    for (; o; o = o->parent())
        if (o == root)
            return true;
    return false;
}

// Kept as sorted vectors without repeats: the same order a set would give, without a node per pair.
using ColliderPair = std::pair<Collider*, Collider*>;
using PairList = std::vector<ColliderPair>;

bool holds(const PairList& pairs, const ColliderPair& p) {
    return std::binary_search(pairs.begin(), pairs.end(), p);
}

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
    bool fresh = false;            // joined (or was reshaped) since the last step
    uint64_t version = 0;          // object transform the body was placed at
    uint64_t stepped_version = 0;  // transform at the last physics step
    uint64_t seq = 0;              // order of joining, for ties
    Vec3 scale{-1, -1, -1};
    Vec3 center{};
    Quat rotation{};
    Vec3 lo{}, hi{};  // exact world bounds at the current placement
};

Body* body_of(const btCollisionObject* o) {
    return static_cast<Body*>(o->getUserPointer());
}

// Whether a query that only wants solid colliders of `layers` outside `ignore` should look at `b`.
bool solid_candidate(const Body& b, LayerMask layers, const SceneObject* ignore) {
    const Collider& c = *b.collider;
    if (c.trigger)
        return false;
    if (!(layers & layer_bit(c.layer_id())))
        return false;
    return !in_subtree(&c.object(), ignore);
}

// The same for a capsule query whose exact bounds are lo..hi: a body clear of them cannot be met.
bool solid_candidate_near(const Body& b, LayerMask layers, const SceneObject* ignore, const Vec3& lo,
                          const Vec3& hi) {
    return !apart(b.lo, b.hi, lo, hi, k_bounds_slack) && solid_candidate(b, layers, ignore);
}

// Exact bounds of an upright capsule of `radius` and full `height` centred at `c`.
void capsule_bounds(float radius, float height, const Vec3& c, Vec3& lo, Vec3& hi) {
    Vec3 ext{radius, std::max(height * 0.5f, radius), radius};
    lo = c - ext;
    hi = c + ext;
}

// Runs Bullet's narrow phase only for pairs whose exact bounds come within touching distance: the rest
// cannot touch, and their manifolds were emptied before the pass, so they report nothing either way.
void near_pairs_only(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                     const btDispatcherInfo& info) {
    auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    // Bullet's own first test, done here before the bodies are read: pairs at rest keep their points.
    if (!a->isActive() && !b->isActive())
        return;
    const Body& ba = *static_cast<const Body*>(a->getUserPointer());
    const Body& bb = *static_cast<const Body*>(b->getUserPointer());
    if (apart(ba.lo, ba.hi, bb.lo, bb.hi, PhysicsWorld::k_touch + k_bounds_slack))
        return;
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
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
            if (std::abs(oa[i]) > ha[i])
                return false;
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
    if (axis < 0 || enter > leave || enter < 0)
        return false;
    t = enter;
    normal = {axis == 0 ? sign : 0.0f, axis == 1 ? sign : 0.0f, axis == 2 ? sign : 0.0f};
    return true;
}

bool ray_enters_sphere(const Vec3& c, float r, const Vec3& o, const Vec3& d, float& t, Vec3& normal) {
    Vec3 rel = o - c;
    float b = dot(rel, d);
    float disc = b * b - (rel.length_sq() - r * r);
    if (disc < 0)
        return false;
    float enter = -b - std::sqrt(disc);
    if (enter < 0)
        return false;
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
bool ray_enters(const Dims& dims, const Vec3& center, const Quat& rot, const Vec3& origin, const Vec3& dir,
                float& t, Vec3& normal) {
    Quat inv = rot.inverse();
    Vec3 o = inv.rotate(origin - center);
    Vec3 d = inv.rotate(dir);
    Vec3 n;
    bool hit = false;
    switch (dims.kind) {
    case Collider::Shape::Box:
        hit = ray_enters_box(dims.half, o, d, t, n);
        break;
    case Collider::Shape::Sphere:
        hit = ray_enters_sphere({}, dims.radius, o, d, t, n);
        break;
    case Collider::Shape::Capsule:
        hit = ray_enters_capsule(dims.radius, dims.half_segment, o, d, t, n);
        break;
    }
    if (hit)
        normal = rot.rotate(n);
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
        if (!solid_candidate(b, k_all_layers, ignore))
            return true;
        // The eyes sit inside the head, the camera inside the player's capsule: what holds the origin is no
        // hit.
        if (shape_contains(b.dims, b.center, b.rotation, origin))
            return true;
        float t;
        Vec3 n;
        if (!ray_enters(b.dims, b.center, b.rotation, origin, dir, t, n) || t > m_lambda_max)
            return true;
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

// Plane geometry on the floor (x, z) for the level walk against a box's footprint.
struct Vec2f {
    float x = 0, y = 0;
};
Vec2f operator+(Vec2f a, Vec2f b) {
    return {a.x + b.x, a.y + b.y};
}
Vec2f operator-(Vec2f a, Vec2f b) {
    return {a.x - b.x, a.y - b.y};
}
Vec2f operator*(Vec2f a, float k) {
    return {a.x * k, a.y * k};
}
Vec2f operator/(Vec2f a, float k) {
    return {a.x / k, a.y / k};
}
float dot2(Vec2f a, Vec2f b) {
    return a.x * b.x + a.y * b.y;
}
float length2d(Vec2f a) {
    return std::sqrt(dot2(a, a));
}

// Distance from `p` to the rectangle of half extents `half` about the origin (0 inside).
float footprint_distance(Vec2f p, Vec2f half) {
    const float dx = std::max(std::abs(p.x) - half.x, 0.0f), dy = std::max(std::abs(p.y) - half.y, 0.0f);
    return std::sqrt(dx * dx + dy * dy);
}

// Distance from the point `c` to the segment a..b.
float point_segment_distance(Vec2f c, Vec2f a, Vec2f b) {
    const Vec2f ab = b - a;
    const float len_sq = dot2(ab, ab);
    const float t = len_sq > 0 ? std::clamp(dot2(c - a, ab) / len_sq, 0.0f, 1.0f) : 0.0f;
    return length2d(a + ab * t - c);
}

// The ray a + d t enters the rectangle lo..hi at t (from outside, t >= 0); false when it never does.
bool ray_enters_rect(Vec2f a, Vec2f d, Vec2f lo, Vec2f hi, float& t) {
    float enter = 0, leave = std::numeric_limits<float>::infinity();
    const float o[2] = {a.x, a.y}, v[2] = {d.x, d.y}, l[2] = {lo.x, lo.y}, h[2] = {hi.x, hi.y};
    for (int i = 0; i < 2; ++i) {
        if (v[i] == 0) {
            if (o[i] < l[i] || o[i] > h[i])
                return false;
            continue;
        }
        float t0 = (l[i] - o[i]) / v[i], t1 = (h[i] - o[i]) / v[i];
        if (t0 > t1)
            std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
    }
    if (enter > leave)
        return false;
    t = enter;
    return true;
}

// Distance from the segment a..b to the rectangle of half extents `half` about the origin.
float path_distance(Vec2f a, Vec2f b, Vec2f half) {
    float t;
    if (ray_enters_rect(a, b - a, Vec2f{-half.x, -half.y}, half, t) && t <= 1)
        return 0;
    float d = std::min(footprint_distance(a, half), footprint_distance(b, half));
    for (Vec2f corner : {Vec2f{-half.x, -half.y}, Vec2f{half.x, -half.y}, Vec2f{-half.x, half.y}, half})
        d = std::min(d, point_segment_distance(corner, a, b));
    return d;
}

// Where the ray a + d t, from outside, first meets the rectangle of half extents `half` rounded by `rho`
// (the two rectangles grown by rho along one axis, and a circle at each corner); infinity when it never does.
float rounded_entry(Vec2f a, Vec2f d, Vec2f half, float rho) {
    float best = std::numeric_limits<float>::infinity(), t;
    if (ray_enters_rect(a, d, Vec2f{-half.x - rho, -half.y}, Vec2f{half.x + rho, half.y}, t))
        best = std::min(best, t);
    if (ray_enters_rect(a, d, Vec2f{-half.x, -half.y - rho}, Vec2f{half.x, half.y + rho}, t))
        best = std::min(best, t);
    const float dd = dot2(d, d);
    if (dd == 0)
        return best;
    for (Vec2f corner : {Vec2f{-half.x, -half.y}, Vec2f{half.x, -half.y}, Vec2f{-half.x, half.y}, half}) {
        const Vec2f f = a - corner;
        const float bq = dot2(f, d), cq = dot2(f, f) - rho * rho;
        const float disc = bq * bq - dd * cq;
        if (disc < 0)
            continue;
        const float enter = (-bq - std::sqrt(disc)) / dd;
        if (enter >= 0)
            best = std::min(best, enter);
    }
    return best;
}

struct NearestSolidSweep : btCollisionWorld::ConvexResultCallback {
    LayerMask layers = k_all_layers;
    const SceneObject* ignore = nullptr;
    Vec3 lo{}, hi{};  // exact bounds of the whole sweep
    btVector3 dir{0, 0, 0};
    Body* best = nullptr;
    btVector3 normal{0, 0, 0};
    btVector3 point{0, 0, 0};
    // A straight drop of `drop` units (zero for any other sweep) of a capsule of `radius` whose lower cap is
    // centred at `bottom` at the start.
    float drop = 0;
    float radius = 0;
    Vec3 bottom{};
    // A level walk (zero `walk_length` for any other sweep): the capsule's centre at the start, the
    // horizontal motion and its length, and half the length of the segment its radius rounds.
    float walk_length = 0;
    Vec3 centre{}, motion{};
    float half_segment = 0;

    enum class Drop { Miss, Hit, Unsure };

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        Body& b = *body_of(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (!solid_candidate_near(b, layers, ignore, lo, hi))
            return false;
        // Bullet's time of impact for a capsule dropping onto a level box is an iterative search, and the
        // one sweep a standing or walking capsule makes every step; it is solved here in closed form instead.
        if (drop > 0 && b.dims.kind == Collider::Shape::Box)
            return const_cast<NearestSolidSweep*>(this)->drop_onto_box(b) == Drop::Unsure;
        // The same holds for the walk along the floor, the other sweep every walking step makes.
        if (walk_length > 0 && b.dims.kind == Collider::Shape::Box)
            return const_cast<NearestSolidSweep*>(this)->walk_into_box(b) == Drop::Unsure;
        return true;
    }

    // True when the box's up axis is the world's (it is turned about the vertical only).
    static bool upright(const Body& b) {
        return std::abs(b.rotation.inverse().rotate({0, 1, 0}).y - 1.0f) <= 1e-6f;
    }

    // Keeps the nearest hit, the earlier collider of the scene on a tie.
    void keep(Body& b, float fraction, const Vec3& n, const Vec3& q, float m) {
        bool closer = fraction < m_closestHitFraction ||
                      (best && fraction == m_closestHitFraction && b.seq < best->seq);
        if (!best || closer) {
            best = &b;
            m_closestHitFraction = fraction;
            normal = bt(b.rotation.rotate(n));
            point = bt(b.center + b.rotation.rotate(q + n * m));
        }
    }

    // A level walk against a box whose up axis is the world's. The capsule's segment is upright and the box
    // level, so their gap splits into a height apart that the walk never changes and a distance across the
    // floor: the walk is a point against the box's footprint rounded by what is left of the radius at that
    // height. Edge cases (touching at the start, grazing, meeting it right at the end) answer Unsure.
    Drop walk_into_box(Body& b) {
        constexpr float e = 0.002f;
        if (walk_length < 0.01f || !upright(b))
            return Drop::Unsure;
        const Quat inv = b.rotation.inverse();
        const Vec3 c = inv.rotate(centre - b.center);
        const Vec3 v = inv.rotate(motion);
        const float m = b.shape->getMargin();
        const Vec3 h = b.dims.half - Vec3{m, m, m};
        const float r = radius + m;
        if (h.x < 0 || h.y < 0 || h.z < 0)
            return Drop::Unsure;
        const float low = c.y - half_segment, high = c.y + half_segment;
        const float dy = std::max({0.0f, low - h.y, -h.y - high});
        if (dy > r + e)
            return Drop::Miss;
        if (dy >= r - e)
            return Drop::Unsure;
        const float rho = std::sqrt(r * r - dy * dy);
        // Near contact a gap across the floor grows the full gap by rho / r of itself.
        const float e2 = e * r / rho;
        const Vec2f p{c.x, c.z}, w{v.x, v.z};
        const Vec2f half{h.x, h.z};
        if (footprint_distance(p, half) <= rho + e2)
            return Drop::Unsure;
        const float closest = path_distance(p, p + w, half);
        if (closest > rho + e2)
            return Drop::Miss;
        if (closest >= rho - e2)
            return Drop::Unsure;
        const float t = rounded_entry(p, w, half, rho);
        if (!(t >= 0 && t <= 1) || (1 - t) * walk_length <= e2)
            return Drop::Unsure;
        const Vec2f at = p + w * t;
        const Vec2f q2{std::clamp(at.x, -half.x, half.x), std::clamp(at.y, -half.y, half.y)};
        const Vec2f across = (at - q2) / rho;
        // Where the segment overlaps the box in height the touch is a line; its top is what the walk met
        // (the motor compares it with the height of a step).
        float qy, ny;
        if (low > h.y) {
            qy = h.y;
            ny = dy;
        } else if (high < -h.y) {
            qy = -h.y;
            ny = -dy;
        } else {
            qy = std::min(high, h.y);
            ny = 0;
        }
        const Vec3 n = Vec3{across.x * rho, ny, across.y * rho} / r;
        keep(b, t, n, {q2.x, qy, q2.y}, m);
        return Drop::Hit;
    }

    // The drop against a box whose up axis is the world's, in the shape Bullet gives it (an inner box
    // rounded by its margin). Near any edge case (touching at the start, grazing an edge, meeting it right at
    // the end of the drop) it answers Unsure and Bullet decides.
    Drop drop_onto_box(Body& b) {
        constexpr float e = 0.002f;
        if (drop < 0.01f || !upright(b))
            return Drop::Unsure;
        const Quat inv = b.rotation.inverse();
        Vec3 c = inv.rotate(bottom - b.center);
        float m = b.shape->getMargin();
        Vec3 h = b.dims.half - Vec3{m, m, m};
        float r = radius + m;
        if (h.x < 0 || h.y < 0 || h.z < 0 || c.y <= h.y)
            return Drop::Unsure;
        float dx = std::max(std::abs(c.x) - h.x, 0.0f), dz = std::max(std::abs(c.z) - h.z, 0.0f);
        float side = std::sqrt(dx * dx + dz * dz);
        if (side > r + e)
            return Drop::Miss;
        if (side >= r - e)
            return Drop::Unsure;
        float above = c.y - h.y;
        if (std::sqrt(side * side + above * above) - r <= e)
            return Drop::Unsure;
        float rise = std::sqrt(r * r - side * side);
        float travel = above - rise;
        if (travel > drop + e)
            return Drop::Miss;
        if (travel >= drop - e)
            return Drop::Unsure;
        float fraction = travel / drop;
        Vec3 q{std::clamp(c.x, -h.x, h.x), h.y, std::clamp(c.z, -h.z, h.z)};
        Vec3 n = (Vec3{c.x, h.y + rise, c.z} - q) / r;
        keep(b, fraction, n, q, m);
        return Drop::Hit;
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normal_in_world) override {
        btVector3 n = normal_in_world
                          ? r.m_hitNormalLocal
                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // A surface the capsule slides along or leaves does not stop it; without this it sticks to walls.
        if (n.dot(dir) > -1e-4f)
            return m_closestHitFraction;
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
    Vec3 lo{}, hi{};  // exact bounds of the probe
    // Deepest push per collider met, in the order Bullet reports them (pointer order would vary by run).
    std::vector<std::pair<const btCollisionObject*, btVector3>> pushes;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return o != self && solid_candidate_near(*body_of(o), layers, ignore, lo, hi);
    }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        float depth = -cp.getDistance();
        if (depth <= 0)
            return 0;
        bool self_is_a = a->getCollisionObject() == self;
        const btCollisionObject* other = self_is_a ? b->getCollisionObject() : a->getCollisionObject();
        // The normal points from B towards A.
        btVector3 push = (self_is_a ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB) * depth;
        for (auto& [o, p] : pushes)
            if (o == other) {
                if (push.length2() > p.length2())
                    p = push;
                return 0;
            }
        pushes.emplace_back(other, push);
        return 0;
    }
};

// (object, its place in scene order), sorted by object.
using SceneIndex = std::vector<std::pair<const SceneObject*, size_t>>;
// One pair's change, with the scene order of both colliders (object place, place on the object).
struct PairEvent {
    std::pair<std::pair<size_t, size_t>, std::pair<size_t, size_t>> key;
    Collider* first;
    Collider* second;
};

}  // namespace

struct PhysicsWorld::Impl {
    explicit Impl(Scene& s) : scene(s) {
        // Only moving bodies need fresh bounds each step; static ones keep those they were placed with.
        world.setForceUpdateAllAabbs(false);
        dispatcher.setNearCallback(near_pairs_only);
    }
    ~Impl() {
        for (auto& entry : bodies) {
            Body& b = *entry.second;
            if (b.in_world)
                world.removeCollisionObject(&b.object);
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
            if (b.in_world)
                world.removeCollisionObject(&b.object);
            b.scale = scale;
            b.dims = measure(*b.collider, scale);
            b.shape = make_shape(b.dims);
            b.object.setCollisionShape(b.shape.get());
        }
        b.center = o.world_matrix().transform_point(b.collider->center);
        b.rotation = o.rotation();
        b.object.setWorldTransform(btTransform(bt(b.rotation), bt(b.center)));
        exact_bounds(b.dims, b.center, b.rotation, b.lo, b.hi);
        b.version = o.transform_version();
        solid_changed(b);
        if (reshape)
            mark_fresh(b);
        if (reshape && b.in_world)
            insert(b);
    }

    void insert(Body& b) {
        int group = b.moving ? k_group_moving : k_group_static;
        int mask = b.moving ? (k_group_static | k_group_moving) : k_group_moving;
        world.addCollisionObject(&b.object, group, mask);
        b.in_world = true;
    }

    void set_flags(Body& b) {
        int flags = b.moving ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
        if (b.collider->trigger)
            flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        b.object.setCollisionFlags(flags);
        mark_fresh(b);
    }

    void solid_changed(const Body& b) {
        if (!b.collider->trigger)
            ++solid_changes[static_cast<uint8_t>(b.collider->layer_id()) & 3u];
    }

    void mark_fresh(Body& b) {
        if (b.fresh)
            return;
        b.fresh = true;
        fresh.push_back(&b);
    }

    void forget_pairs(const Collider* c) {
        auto drop = [c](PairList& s) {
            std::erase_if(s, [c](const ColliderPair& p) { return p.first == c || p.second == c; });
        };
        drop(overlaps);
        drop(touches);
    }

    // Scene position of a collider: its object's place in scene order, then its place on the object.
    // `index` holds (object, place in scene order) sorted by object; an object not in the scene goes last.
    std::pair<size_t, size_t> order_of(const Collider* c, const SceneIndex& index) const {
        const SceneObject& o = c->object();
        auto it =
            std::lower_bound(index.begin(), index.end(), &o,
                             [](const auto& entry, const SceneObject* key) { return entry.first < key; });
        size_t oi = it != index.end() && it->first == &o ? it->second : std::numeric_limits<size_t>::max();
        size_t ci = 0;
        const auto& comps = o.components();
        while (ci < comps.size() && comps[ci].get() != c)
            ++ci;
        return {oi, ci};
    }

    // Wake: only bodies that joined or moved since the last step are awake, so Bullet skips the narrow
    // phase of every pair where neither moved (an idle door against its wall and floor) and keeps that
    // pair's points, which still hold. In a house of 300 colliders that is the difference between about
    // 40 us and 7 us a step. Then the collision detection itself.
    void wake_and_detect() {
        for (Body* b : moving) {
            bool moved = b->fresh || b->version != b->stepped_version;
            b->stepped_version = b->version;
            b->object.forceActivationState(moved ? ACTIVE_TAG : ISLAND_SLEEPING);
        }
        for (Body* b : fresh)
            b->object.forceActivationState(ACTIVE_TAG);
        // Bullet keeps contact points from earlier steps for its solver; a shape passing straight through a
        // zone would keep a stale deep point and leave late. Pairs computed again start from no points.
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            btPersistentManifold* mf = dispatcher.getManifoldByIndexInternal(i);
            if (mf->getBody0()->isActive() || mf->getBody1()->isActive())
                mf->clearManifold();
        }
        world.performDiscreteCollisionDetection();
        for (Body* b : fresh) {
            b->fresh = false;
            if (!b->moving)
                b->object.forceActivationState(ISLAND_SLEEPING);
        }
        fresh.clear();
    }

    // Collect pairs: every pair of colliders on different objects within touching distance, trigger pairs
    // into `out_overlaps` and solid ones into `out_touches`, each sorted and without repeats.
    void collect_pairs(PairList& out_overlaps, PairList& out_touches) {
        out_overlaps.clear();
        out_touches.clear();
        int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* mf = dispatcher.getManifoldByIndexInternal(i);
            int points = mf->getNumContacts();
            if (points == 0)
                continue;
            float nearest = mf->getContactPoint(0).getDistance();
            for (int j = 1; j < points; ++j)
                nearest = std::min(nearest, mf->getContactPoint(j).getDistance());
            if (nearest > k_touch)
                continue;
            Collider* a = body_of(mf->getBody0())->collider;
            Collider* b = body_of(mf->getBody1())->collider;
            if (&a->object() == &b->object())
                continue;
            (a->trigger || b->trigger ? out_overlaps : out_touches).push_back(ordered(a, b));
        }
        for (PairList* l : {&out_overlaps, &out_touches}) {
            std::sort(l->begin(), l->end());
            l->erase(std::unique(l->begin(), l->end()), l->end());
        }
    }

    // Diff: the pairs that left and entered a zone and the solid pairs that began to touch, against the
    // last step's; this step's pairs become the last step's. False when nothing changed.
    bool diff_pairs() {
        left.clear();
        entered.clear();
        touched.clear();
        std::set_difference(overlaps.begin(), overlaps.end(), next_overlaps.begin(), next_overlaps.end(),
                            std::back_inserter(left));
        std::set_difference(next_overlaps.begin(), next_overlaps.end(), overlaps.begin(), overlaps.end(),
                            std::back_inserter(entered));
        std::set_difference(next_touches.begin(), next_touches.end(), touches.begin(), touches.end(),
                            std::back_inserter(touched));
        // Swapped, not moved: last step's lists become next step's scratch and keep their capacity.
        std::swap(overlaps, next_overlaps);
        std::swap(touches, next_touches);
        return !(left.empty() && entered.empty() && touched.empty());
    }

    // Sort, first half: places in scene order of just the objects in this step's changes, sorted by
    // object. One pass over the scene, no table of all of it.
    SceneIndex index_involved() const {
        SceneIndex index;
        for (const PairList* l : {&left, &entered, &touched})
            for (auto [a, b] : *l) {
                index.emplace_back(&a->object(), std::numeric_limits<size_t>::max());
                index.emplace_back(&b->object(), std::numeric_limits<size_t>::max());
            }
        std::sort(index.begin(), index.end());
        index.erase(std::unique(index.begin(), index.end()), index.end());
        const auto& objects = scene.objects();
        for (size_t i = 0; i < objects.size(); ++i) {
            const SceneObject* o = objects[i];
            auto it =
                std::lower_bound(index.begin(), index.end(), o,
                                 [](const auto& entry, const SceneObject* key) { return entry.first < key; });
            if (it != index.end() && it->first == o && it->second == std::numeric_limits<size_t>::max())
                it->second = i;
        }
        return index;
    }

    // Sort, second half: calls go out in scene order, whatever order Bullet found the pairs in; each pair's
    // first collider is the one earlier in the scene.
    std::vector<PairEvent> arrange(const PairList& pairs, const SceneIndex& index) const {
        std::vector<PairEvent> events;
        events.reserve(pairs.size());
        for (auto [a, b] : pairs) {
            auto oa = order_of(a, index), ob = order_of(b, index);
            if (ob < oa) {
                std::swap(a, b);
                std::swap(oa, ob);
            }
            events.push_back({{oa, ob}, a, b});
        }
        std::sort(events.begin(), events.end(),
                  [](const PairEvent& x, const PairEvent& y) { return x.key < y.key; });
        return events;
    }

    // Deliver: the leaves, then the entries, then the contacts, each to both colliders' objects. A call may
    // hide an object: its colliders leave the world and their pending calls are dropped.
    void deliver(const std::vector<PairEvent>& left_events, const std::vector<PairEvent>& entered_events,
                 const std::vector<PairEvent>& touched_events) const {
        for (const PairEvent& e : left_events) {
            if (!e.first->body || !e.second->body)
                continue;
            tell(*e.first, *e.second, &Component::trigger_leave);
            if (e.second->body && e.first->body)
                tell(*e.second, *e.first, &Component::trigger_leave);
        }
        for (const PairEvent& e : entered_events) {
            if (!holds(overlaps, ordered(e.first, e.second)))
                continue;
            tell(*e.first, *e.second, &Component::trigger_enter);
            if (holds(overlaps, ordered(e.first, e.second)))
                tell(*e.second, *e.first, &Component::trigger_enter);
        }
        for (const PairEvent& e : touched_events) {
            if (!holds(touches, ordered(e.first, e.second)))
                continue;
            tell(*e.first, *e.second, &Component::contact);
            if (holds(touches, ordered(e.first, e.second)))
                tell(*e.second, *e.first, &Component::contact);
        }
    }

    // Every active component of `self`'s object hears about `other`. Index loop: a call may add components.
    static void tell(Collider& self, Collider& other, void (Component::*call)(Collider&)) {
        SceneObject& o = self.object();
        for (size_t i = 0; i < o.components().size(); ++i) {
            Component* c = o.components()[i].get();
            if (c->active())
                (c->*call)(other);
        }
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
    PairList overlaps;  // trigger pairs overlapping after the last step
    PairList touches;   // solid pairs touching after the last step
    // Scratch of each step, kept so that a step allocates nothing once they have grown.
    PairList next_overlaps, next_touches, left, entered, touched;
    uint64_t solid_changes[4] = {};  // per layer, see solids_version
};

PhysicsWorld::PhysicsWorld(Scene& scene) : impl_(std::make_unique<Impl>(scene)) {}

PhysicsWorld::~PhysicsWorld() = default;

size_t PhysicsWorld::collider_count() const {
    return impl_->bodies.size();
}

void PhysicsWorld::add(Collider& c) {
    if (c.body)
        return;
    auto b = std::make_unique<Body>();
    b->collider = &c;
    b->seq = impl_->next_seq++;
    b->moving = c.moves || c.object().get<CharacterMotor>() != nullptr;
    b->object.setUserPointer(b.get());
    impl_->set_flags(*b);
    impl_->place(*b);
    impl_->insert(*b);
    c.body = b.get();
    if (b->moving)
        impl_->moving.push_back(b.get());
    impl_->bodies.emplace(&c, std::move(b));
}

void PhysicsWorld::remove(Collider& c) {
    auto it = impl_->bodies.find(&c);
    if (it == impl_->bodies.end())
        return;
    Body* b = it->second.get();
    if (b->in_world)
        impl_->world.removeCollisionObject(&b->object);
    std::erase(impl_->moving, b);
    std::erase(impl_->fresh, b);
    impl_->forget_pairs(&c);
    impl_->solid_changed(*b);
    c.body = nullptr;
    impl_->bodies.erase(it);
}

void PhysicsWorld::make_moving(Collider& c) {
    auto it = impl_->bodies.find(&c);
    if (it == impl_->bodies.end() || it->second->moving)
        return;
    Body& b = *it->second;
    impl_->world.removeCollisionObject(&b.object);
    b.moving = true;
    impl_->set_flags(b);
    impl_->insert(b);
    impl_->moving.push_back(&b);
}

uint64_t PhysicsWorld::solids_version(LayerMask layers) const {
    uint64_t v = 0;
    for (uint8_t l = 0; l < 4; ++l)
        if (layers & (1u << l))
            v += impl_->solid_changes[l];
    return v;
}

void PhysicsWorld::sync_moving() {
    for (Body* b : impl_->moving) {
        if (b->collider->object().transform_version() == b->version)
            continue;
        impl_->place(*b);
        impl_->world.updateSingleAabb(&b->object);
    }
}

std::optional<RayHit> PhysicsWorld::raycast(Vec3 origin, Vec3 dir, float max_distance,
                                            const SceneObject* ignore) {
    Vec3 d = dir.normalized();
    if (d.length_sq() == 0 || !(max_distance > 0))
        return std::nullopt;
    float length = std::isinf(max_distance) ? k_long_ray : max_distance + k_reach_slack;
    sync_moving();
    NearestSolidRay cb(origin, d, length);
    cb.ignore = ignore;
    impl_->broadphase.rayTest(bt(origin), bt(origin + d * length), cb);
    if (!cb.best)
        return std::nullopt;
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

std::optional<SweepHit> PhysicsWorld::sweep_capsule(float radius, float height, const Vec3& from,
                                                    const Vec3& to, LayerMask layers,
                                                    const SceneObject* ignore) {
    Vec3 motion = to - from;
    if (motion.length_sq() < 1e-14f)
        return std::nullopt;
    btCapsuleShape shape(radius, std::max(0.0f, height - 2.0f * radius));
    NearestSolidSweep cb;
    cb.layers = layers;
    cb.ignore = ignore;
    Vec3 lo_from, hi_from, lo_to, hi_to;
    capsule_bounds(radius, height, from, lo_from, hi_from);
    capsule_bounds(radius, height, to, lo_to, hi_to);
    cb.lo = {std::min(lo_from.x, lo_to.x), std::min(lo_from.y, lo_to.y), std::min(lo_from.z, lo_to.z)};
    cb.hi = {std::max(hi_from.x, hi_to.x), std::max(hi_from.y, hi_to.y), std::max(hi_from.z, hi_to.z)};
    cb.dir = bt(motion);
    if (motion.x == 0 && motion.z == 0 && motion.y < 0) {
        cb.drop = -motion.y;
        cb.radius = radius;
        cb.bottom = from - Vec3{0, std::max(0.0f, height * 0.5f - radius), 0};
    } else if (motion.y == 0) {
        cb.walk_length = motion.length();
        cb.radius = radius;
        cb.centre = from;
        cb.motion = motion;
        cb.half_segment = std::max(0.0f, height * 0.5f - radius);
    }
    btQuaternion upright(0, 0, 0, 1);
    impl_->world.convexSweepTest(&shape, btTransform(upright, bt(from)), btTransform(upright, bt(to)), cb);
    if (!cb.best)
        return std::nullopt;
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
    capsule_bounds(radius, height, center, cb.lo, cb.hi);
    impl_->world.contactTest(&probe_object, cb);
    btVector3 total(0, 0, 0);
    for (auto& [o, p] : cb.pushes)
        total += p;
    return pk_vec(total);
}

void PhysicsWorld::step() {
    Impl& m = *impl_;
    sync_moving();
    m.wake_and_detect();
    m.collect_pairs(m.next_overlaps, m.next_touches);
    if (!m.diff_pairs())
        return;
    // Arranged before any call goes out: a call may reach code that steps this world again.
    const SceneIndex index = m.index_involved();
    const std::vector<PairEvent> left = m.arrange(m.left, index), entered = m.arrange(m.entered, index),
                                 touched = m.arrange(m.touched, index);
    m.deliver(left, entered, touched);
}

void PhysicsWorld::scene_loaded(Scene& scene) {
    for (Collider* c : scene.all_of<Collider>())
        c->validate();
}

void PhysicsWorld::fixed_step(Scene& /*scene*/, double /*step_seconds*/) {
    step();
}

}  // namespace pk
