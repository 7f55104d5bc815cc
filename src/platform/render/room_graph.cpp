/*
 * Works out which rooms a view sees through open portals, and which rooms are joined to those by
 * open portals, for lighting. build() turns rooms and portals into a graph whose extra last node
 * is the outside, and set_of() gives a box the id of the set of rooms it touches. look() must then
 * run for each view: it walks the graph from the eye's room, narrowing a screen rectangle at each
 * portal. sees() and lit() answer for a set id from that last look. Without rooms, or before the
 * first look, they answer true, so nothing is culled.
 */
#include "platform/render/room_graph.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/base/error.hpp"
#include "platform/render/components.hpp"
#include "platform/scene/scene_object.hpp"

namespace pk {

namespace {

// Edge of the grid cells that index rooms by the ground they cover, metres.
constexpr float k_cell = 4.0f;
// How many portals deep a view looks.
constexpr int k_max_depth = 24;
// Closer to the eye than this (in clip space w), a portal's corner is cut off where it crosses it.
constexpr float k_near_w = 1e-3f;

// The cast through uint32_t stops a negative z from spreading its sign over the half that holds x.
int64_t cell_key(int x, int z) {
    return (static_cast<int64_t>(x) << 32) ^ static_cast<int64_t>(static_cast<uint32_t>(z));
}

// Floor rather than truncation: -1 m falls in cell -1 and 1 m in cell 0, where truncation would
// put both in 0.
int cell_of(float v) {
    return static_cast<int>(std::floor(v / k_cell));
}

// The world-space box of a box of `size` centred on the object (turned and scaled with it).
template <class C>
auto world_box(const C& c, const Vec3& size) {
    Mat4 m = c.object().world_matrix();
    Vec3 h = Vec3{std::abs(size.x), std::abs(size.y), std::abs(size.z)} * 0.5f;
    Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    // The three bits of i choose the corner: 5 is +x, -y, +z. All eight are needed because a
    // turned box can have its extremes at any of them.
    for (int i = 0; i < 8; ++i) {
        Vec3 p = m.transform_point({i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z});
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    return std::pair{lo, hi};
}

bool overlaps(const Vec3& alo, const Vec3& ahi, const Vec3& blo, const Vec3& bhi) {
    // Strict comparisons: boxes that only share a face do not overlap, so callers wanting touching
    // rooms grow one box.
    return alo.x < bhi.x && blo.x < ahi.x && alo.y < bhi.y && blo.y < ahi.y && alo.z < bhi.z && blo.z < ahi.z;
}

bool contains(const ScreenRect& outer, const ScreenRect& inner) {
    return inner.x0 >= outer.x0 && inner.y0 >= outer.y0 && inner.x1 <= outer.x1 && inner.y1 <= outer.y1;
}

// Rectangles that lie apart give an inverted result (x0 > x1), so walk() checks for empty() before
// going on.
ScreenRect intersect(const ScreenRect& a, const ScreenRect& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

ScreenRect unite(const ScreenRect& a, const ScreenRect& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// The view-projection narrowed to the rectangle: what it maps into r lands in -1..1.
Mat4 narrowed(const Mat4& view_proj, const ScreenRect& r) {
    // For x from 0 to 1 the scale is 2 and the offset -1, so 0 goes to -1 and 1 to 1. The offset
    // multiplies w, which makes it hold before the divide too. The rectangle must have width and
    // height, as both are divisors.
    Mat4 s;
    s.at(0, 0) = 2 / (r.x1 - r.x0);
    s.at(0, 3) = -(r.x0 + r.x1) / (r.x1 - r.x0);
    s.at(1, 1) = 2 / (r.y1 - r.y0);
    s.at(1, 3) = -(r.y0 + r.y1) / (r.y1 - r.y0);
    return s * view_proj;
}

}  // namespace

void RoomGraph::clear() {
    rooms_.clear();
    portals_.clear();
    links_.clear();
    grid_.clear();
    // Id 0 is reserved for "no known rooms", which sees() and lit() always accept; real sets start
    // at 1.
    sets_.assign(1, {});
    set_ids_.clear();
    seen_.clear();
    lit_.clear();
    rects_.clear();
    frusta_.clear();
}

void RoomGraph::build(const std::vector<Room*>& rooms, const std::vector<Portal*>& portals) {
    clear();
    std::unordered_map<const Room*, size_t> index;
    for (Room* r : rooms) {
        auto [lo, hi] = world_box(*r, r->size);
        index[r] = rooms_.size();
        rooms_.push_back({lo, hi});
    }
    // With no rooms the portals are not even checked, and nothing is culled.
    if (rooms_.empty())
        return;
    // A room goes into every cell its widened footprint covers, so looking up a point needs one
    // cell only. Even unwidened, a room from x = 0 to 8 fills cells 0 to 2. Height is not indexed
    // and has to be compared separately.
    for (size_t i = 0; i < rooms_.size(); ++i)
        for (int x = cell_of(rooms_[i].lo.x - k_touch); x <= cell_of(rooms_[i].hi.x + k_touch); ++x)
            for (int z = cell_of(rooms_[i].lo.z - k_touch); z <= cell_of(rooms_[i].hi.z + k_touch); ++z)
                grid_[cell_key(x, z)].push_back(i);
    // One slot more than there are rooms, for the outside.
    links_.assign(rooms_.size() + 1, {});
    for (Portal* p : portals) {
        if (p->rooms.empty() || p->rooms.size() > 2)
            throw EngineError("portal " + p->object().path() + " joins " + std::to_string(p->rooms.size()) +
                              " rooms (it needs one room and the outside, or two rooms)");
        auto room_index = [&](const Room* r) {
            // A null room in a portal's list means the outside.
            if (!r)
                return outside();
            auto it = index.find(r);
            if (it == index.end())
                throw EngineError("portal " + p->object().path() + ": room " + r->object().path() +
                                  " is not a room of the scene");
            return it->second;
        };
        PortalData d;
        auto [lo, hi] = world_box(*p, p->size);
        d.box = {lo, hi};
        d.a = room_index(p->rooms[0]);
        d.b = p->rooms.size() == 2 ? room_index(p->rooms[1]) : outside();
        // Also catches a portal whose only room is null, since both sides are then the outside.
        if (d.a == d.b)
            throw EngineError("portal " + p->object().path() + " joins a room to itself");
        // The pose at this moment becomes the closed pose that open() compares with, so build()
        // must run while doors stand where the scene put them. It is the local pose: moving a
        // parent does not open the portal.
        for (const MeshRenderer* b : p->blockers)
            if (b)
                d.blockers.push_back({b, b->object().local_position(), b->object().local_rotation()});
        // Linked from both sides under the index the portal is about to get, so this has to come
        // before the push_back.
        links_[d.a].push_back({portals_.size(), d.b});
        links_[d.b].push_back({portals_.size(), d.a});
        portals_.push_back(std::move(d));
    }
}

// Only the overlap test uses grow; the cells come from the box as given. The grid was widened by
// k_touch, so a larger grow could miss rooms in neighbouring cells.
std::vector<size_t> RoomGraph::rooms_touching(const Vec3& lo, const Vec3& hi, float grow) const {
    std::vector<size_t> out;
    Vec3 g{grow, grow, grow};
    for (int x = cell_of(lo.x); x <= cell_of(hi.x); ++x)
        for (int z = cell_of(lo.z); z <= cell_of(hi.z); ++z) {
            auto it = grid_.find(cell_key(x, z));
            if (it == grid_.end())
                continue;
            // A room spanning several cells turns up in each of them but is listed once.
            for (size_t i : it->second)
                if (overlaps(lo, hi, rooms_[i].lo - g, rooms_[i].hi + g) &&
                    std::find(out.begin(), out.end(), i) == out.end())
                    out.push_back(i);
        }
    return out;
}

bool RoomGraph::inside_some_room(const Vec3& p, float grow) const {
    auto it = grid_.find(cell_key(cell_of(p.x), cell_of(p.z)));
    if (it == grid_.end())
        return false;
    for (size_t i : it->second) {
        const Box& b = rooms_[i];
        if (p.x >= b.lo.x - grow && p.x <= b.hi.x + grow && p.y >= b.lo.y - grow && p.y <= b.hi.y + grow &&
            p.z >= b.lo.z - grow && p.z <= b.hi.z + grow)
            return true;
    }
    return false;
}

RoomGraph::SetId RoomGraph::set_of(const Vec3& lo, const Vec3& hi) {
    if (rooms_.empty())
        return 0;
    std::vector<size_t> rooms = rooms_touching(lo, hi, k_touch);
    // A box reaching out of every room (a corner or its middle outside them) is part of the outside too.
    Vec3 mid = (lo + hi) * 0.5f;
    bool out = !inside_some_room(mid, k_touch);
    for (int i = 0; i < 8 && !out; ++i)
        out = !inside_some_room({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z}, k_touch);
    if (out)
        rooms.push_back(outside());
    // The sorted list is the key, so the same rooms found in another order, {3, 1} or {1, 3},
    // share one id.
    std::sort(rooms.begin(), rooms.end());
    // The new id is the index at which push_back below puts the set, so the two must stay
    // together.
    auto [it, added] = set_ids_.try_emplace(rooms, static_cast<SetId>(sets_.size()));
    if (added)
        sets_.push_back(rooms);
    return it->second;
}

size_t RoomGraph::room_at(const Vec3& p) const {
    auto it = grid_.find(cell_key(cell_of(p.x), cell_of(p.z)));
    if (it != grid_.end())
        for (size_t i : it->second) {
            // The upper faces are left out, so a point on the wall between two rooms belongs to
            // the one that begins there. Where rooms overlap, the first in the cell's list wins.
            const Box& b = rooms_[i];
            if (p.x >= b.lo.x && p.x < b.hi.x && p.y >= b.lo.y && p.y < b.hi.y && p.z >= b.lo.z &&
                p.z < b.hi.z)
                return i;
        }
    return outside();
}

// Has to run before the renderer is destroyed, since open() follows these pointers. A portal left
// with no blockers counts as open.
void RoomGraph::forget_blocker(const MeshRenderer& r) {
    for (PortalData& p : portals_)
        std::erase_if(p.blockers, [&](const Blocker& b) { return b.renderer == &r; });
}

bool RoomGraph::open(size_t i) const {
    // One active blocker still in its place closes the portal; an inactive one blocks nothing.
    for (const Blocker& b : portals_[i].blockers) {
        if (!b.renderer->active())
            continue;
        const SceneObject& o = b.renderer->object();
        // Where the scene put it, within a millimetre and about half a degree: a door only just opened
        // already shows the room behind it.
        Vec3 moved = o.local_position() - b.rest_position;
        const Quat& q = o.local_rotation();
        const Quat& rest = b.rest_rotation;
        // The dot product of two unit quaternions is the cosine of half the angle between them.
        // The absolute value is needed because q and -q are the same turn.
        float turn = std::abs(q.w * rest.w + q.x * rest.x + q.y * rest.y + q.z * rest.z);
        if (moved.length_sq() < 1e-6f && turn > 0.99999f)
            return false;
    }
    return true;
}

ScreenRect RoomGraph::project(size_t portal) {
    // Several paths may reach one portal in a look, so its rectangle is worked out once and
    // stamped with the look's number.
    if (projected_at_[portal] == looks_)
        return projected_[portal];
    const Box& b = portals_[portal].box;
    Vec4 c[8];
    for (int i = 0; i < 8; ++i)
        c[i] =
            mul(view_proj_, {i & 1 ? b.hi.x : b.lo.x, i & 2 ? b.hi.y : b.lo.y, i & 4 ? b.hi.z : b.lo.z, 1});
    ScreenRect r;
    auto add = [&](const Vec4& v) {
        float x = v.x / v.w, y = v.y / v.w;
        r = {std::min(r.x0, x), std::min(r.y0, y), std::max(r.x1, x), std::max(r.y1, y)};
    };
    r = {1e30f, 1e30f, -1e30f, -1e30f};
    bool any = false;
    // Only corners in front of the eye can be divided by w; behind it the signs flip and the point
    // would land on the wrong side.
    for (int i = 0; i < 8; ++i)
        if (c[i].w > k_near_w) {
            add(c[i]);
            any = true;
        }
    // Where an edge passes behind the eye, the box is cut there: those points bound its picture too.
    for (int i = 0; i < 8; ++i)
        for (int bit : {1, 2, 4}) {
            if (i & bit)
                continue;
            const Vec4& p = c[i];
            const Vec4& q = c[i | bit];
            if ((p.w > k_near_w) == (q.w > k_near_w))
                continue;
            // Share of the way from p to q at which w reaches k_near_w: from w = 2 to w = -2 that
            // is just under a half.
            float t = (k_near_w - p.w) / (q.w - p.w);
            add({p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t, 0, k_near_w});
            any = true;
        }
    r = any ? intersect(r, ScreenRect::full()) : ScreenRect{};
    projected_[portal] = r;
    projected_at_[portal] = looks_;
    return r;
}

// Depth first, with r the part of the screen visible along this path, while rects_ gathers what
// all paths to the room show. The recursion carries r and not the gathered rectangle, so one path
// does not widen another.
void RoomGraph::walk(size_t room, const ScreenRect& r, int depth) {
    ScreenRect& have = rects_[room];
    // A path that shows nothing new of the room ends here, which keeps loops of rooms from being
    // walked over and over.
    if (seen_[room] && contains(have, r))
        return;
    // The union is one rectangle, so views of -1..-0.5 and 0.5..1 become -1..1: more may be drawn
    // than is visible, not less.
    have = seen_[room] ? unite(have, r) : r;
    seen_[room] = 1;
    // The room at the limit is still marked seen; only its portals are not followed.
    if (depth >= k_max_depth)
        return;
    for (const Link& l : links_[room]) {
        // A path does not use the same portal twice, though it may come back to a room through
        // another one.
        if (on_path_[l.portal] || !open(l.portal))
            continue;
        ScreenRect through = intersect(r, project(l.portal));
        if (through.empty())
            continue;
        on_path_[l.portal] = 1;
        walk(l.to, through, depth + 1);
        on_path_[l.portal] = 0;
    }
}

void RoomGraph::look(const Vec3& eye, const Mat4& view_proj) {
    if (rooms_.empty())
        return;
    // A new number makes the rectangles project() kept from the last look stale.
    ++looks_;
    view_proj_ = view_proj;
    const size_t n = rooms_.size() + 1;
    seen_.assign(n, 0);
    lit_.assign(n, 0);
    rects_.assign(n, ScreenRect{});
    on_path_.assign(portals_.size(), 0);
    projected_.resize(portals_.size());
    projected_at_.resize(portals_.size(), 0);
    // The eye starts with the whole screen, in the outside node when no room holds it.
    walk(room_at(eye), ScreenRect::full(), 0);
    // Light reaches a seen room only through open portals: the rooms joined to it that way.
    std::vector<size_t> queue;
    // Starts from the seen rooms and ignores screen rectangles and depth, so a room out of view
    // still counts as lit when open portals join it to a seen one.
    for (size_t i = 0; i < n; ++i)
        if (seen_[i]) {
            lit_[i] = 1;
            queue.push_back(i);
        }
    while (!queue.empty()) {
        size_t i = queue.back();
        queue.pop_back();
        for (const Link& l : links_[i])
            if (!lit_[l.to] && open(l.portal)) {
                lit_[l.to] = 1;
                queue.push_back(l.to);
            }
    }
    // Frustum has no default constructor, so the slots need a filler. Unseen rooms keep old
    // values, which sees() skips by testing seen_ first.
    if (frusta_.size() != n)
        frusta_.assign(n, Frustum(Mat4{}));
    for (size_t i = 0; i < n; ++i)
        if (seen_[i])
            frusta_[i] = Frustum(narrowed(view_proj, rects_[i]));
}

bool RoomGraph::sees(SetId set, const Vec3& lo, const Vec3& hi) const {
    if (set == 0 || rooms_.empty() || seen_.empty())
        return true;
    // One room is enough: a box standing in a doorway is drawn if it shows through either side.
    // Each room is tested with its own frustum, narrowed to the part of the screen it shows in.
    for (size_t i : sets_[set])
        if (seen_[i] && frusta_[i].sees_box(lo, hi))
            return true;
    return false;
}

bool RoomGraph::lit(SetId set) const {
    if (set == 0 || rooms_.empty() || lit_.empty())
        return true;
    for (size_t i : sets_[set])
        if (lit_[i])
            return true;
    return false;
}

int RoomGraph::seen_count() const {
    // The outside is counted too when the walk reached it.
    return static_cast<int>(std::count(seen_.begin(), seen_.end(), 1));
}

}  // namespace pk
