#pragma once
// Rooms and portals, for drawing only what a view can see. A building's rooms are boxes joined by portals
// (doorways, stair openings, windows); a portal is closed while one of its blockers (a door leaf, a pane) is
// drawn where the scene first put it. Everything outside every room is one more room, the outside. From the
// camera's room the graph walks through the open portals the view sees, narrowing the screen rectangle at
// each, so a room is drawn only through the openings it is seen by. Renderers are placed in the rooms their
// bounds touch, so furniture added anywhere needs no data of its own. CPU side only.

#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include "platform/math/math.hpp"
#include "platform/render/render_math.hpp"

namespace pk {

class MeshRenderer;
class Portal;
class Room;

// A rectangle of the screen in normalised device coordinates (-1..1 both ways).
struct ScreenRect {
    float x0 = 1, y0 = 1, x1 = -1, y1 = -1;  // empty
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    static ScreenRect full() { return {-1, -1, 1, 1}; }
};

class RoomGraph {
public:
    // A set of rooms, as set_of gives it; 0 is no set at all (seen wherever the view sees it).
    using SetId = uint32_t;

    // Takes the rooms and portals of a scene (their boxes as they stand now, their blockers where they stand
    // now as closed); throws EngineError naming a portal that does not join one or two of these rooms.
    void build(const std::vector<Room*>& rooms, const std::vector<Portal*>& portals);
    // Forgets every room: from then on everything counts as seen.
    void clear();
    // True without rooms.
    bool empty() const { return rooms_.empty(); }
    // Rooms of the scene, without the outside.
    size_t room_count() const { return rooms_.size(); }
    // The index the outside has.
    size_t outside() const { return rooms_.size(); }
    // The rooms (the outside too) that the box lo..hi touches, as a set; 0 without rooms.
    SetId set_of(const Vec3& lo, const Vec3& hi);
    // The room holding the point, or outside().
    size_t room_at(const Vec3& p) const;
    // A blocker that is going away: its portal no longer counts it.
    void forget_blocker(const MeshRenderer& r);

    // Works out what the view from `eye` through `view_proj` sees: the rooms, each through its rectangle,
    // and the rooms joined to those through open portals (the only ones whose shadows can reach them).
    void look(const Vec3& eye, const Mat4& view_proj);
    // True when the box lo..hi, touching the rooms of `set`, is seen through the rectangle of one of them.
    bool sees(SetId set, const Vec3& lo, const Vec3& hi) const;
    // True when one of the rooms of `set` is seen, or joined to a seen one through open portals: sunlight
    // that reaches a seen room has come through those, so casters anywhere else cannot shade it.
    bool lit(SetId set) const;
    // Whether room `i` (or outside()) was seen by the last look, and through which rectangle.
    bool seen(size_t i) const { return i < seen_.size() && seen_[i]; }
    const ScreenRect& rect(size_t i) const { return rects_[i]; }
    // By room (the outside last), whether the last look found it lit; empty before the first.
    const std::vector<char>& lit_rooms() const { return lit_; }
    // Rooms seen by the last look (the outside counts as one).
    int seen_count() const;
    // True when portal `i` is open now (none of its blockers closes it).
    bool open(size_t i) const;
    size_t portal_count() const { return portals_.size(); }

    // How far a room's box reaches beyond its walls' centre lines when renderers are placed in rooms, metres:
    // the slab under a room and the wall beside it belong to it too.
    static constexpr float k_touch = 0.02f;

private:
    struct Box {
        Vec3 lo, hi;
    };
    struct Blocker {
        const MeshRenderer* renderer;
        Vec3 rest_position;
        Quat rest_rotation;
    };
    struct PortalData {
        Box box;
        size_t a, b;  // the rooms it joins (either may be outside())
        std::vector<Blocker> blockers;
    };
    struct Link {
        size_t portal, to;
    };

    void walk(size_t room, const ScreenRect& r, int depth);
    ScreenRect project(size_t portal);
    std::vector<size_t> rooms_touching(const Vec3& lo, const Vec3& hi, float grow) const;
    bool inside_some_room(const Vec3& p, float grow) const;

    std::vector<Box> rooms_;
    std::vector<PortalData> portals_;
    std::vector<std::vector<Link>> links_;  // by room (outside last)
    // Rooms by the cells of a grid over the ground they cover.
    std::unordered_map<int64_t, std::vector<size_t>> grid_;
    std::vector<std::vector<size_t>> sets_{{}};  // set 0 is empty
    std::map<std::vector<size_t>, SetId> set_ids_;

    // The last look.
    Mat4 view_proj_;
    std::vector<char> seen_, lit_, on_path_;
    std::vector<ScreenRect> rects_;
    std::vector<Frustum> frusta_;  // by room, through its rectangle
    std::vector<ScreenRect> projected_;
    std::vector<uint64_t> projected_at_;
    uint64_t looks_ = 0;
};

}  // namespace pk
