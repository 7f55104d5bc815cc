"""The house's rooms and portals, for drawing only what a view can see.

Rooms are the rectangles of house_layout.rooms() standing from their floor to the next one (the top floor to
the roof slab); portals are the openings between them: doorways (closed by the door's leaf), the open parts of
a shared edge no wall covers, the stair openings in the slabs, and the windows and the main door to the
outside (closed by the pane and the leaf). Everything is worked out from the plan and the walls, so rooms,
doors and windows added there come with their portals; furniture needs nothing (the renderer places each
renderer in the rooms its bounds touch).

    visibility(walls_by_level)  ->  the group "visibility" with "rooms/<floor>/<room>" and "portals/<name>"
    check(house)                ->  problems with the rooms and portals of a built house
"""

import house_layout as H
from scene_kit import components_of, group, obj, walk

EPS = 1e-6


def _top(level):
    return H.LEVELS[level + 1] if level + 1 < len(H.LEVELS) else H.ROOF_Y


def _room_path(level, room):
    return f"../../rooms/{H.FLOOR_NAMES[level]}/{room.name}"


def _room_at(rooms, x, z):
    for r in rooms:
        if r.x0 - EPS <= x <= r.x1 + EPS and r.z0 - EPS <= z <= r.z1 + EPS:
            return r
    return None


def _box_on_wall(axis, c, a0, a1, y0, y1, depth):
    """Centre and size of a box along a wall line (axis "x": the line z = c; "z": x = c)."""
    if axis == "x":
        return ((a0 + a1) / 2, (y0 + y1) / 2, c), (a1 - a0, y1 - y0, depth)
    return (c, (y0 + y1) / 2, (a0 + a1) / 2), (depth, y1 - y0, a1 - a0)


def _portal(name, centre, size, rooms, blockers=()):
    return obj(name, pos=centre, comps=[{"type": "Portal", "size": list(size), "rooms": list(rooms),
                                         "blockers": list(blockers)}])


def _sides(level, rooms, axis, c, a):
    """The rooms either side of the point at `a` along the wall line (None: outside)."""
    step = H.T
    if axis == "x":
        return _room_at(rooms, a, c - step), _room_at(rooms, a, c + step)
    return _room_at(rooms, c - step, a), _room_at(rooms, c + step, a)


def _ref(level, room):
    return _room_path(level, room) if room else None


def _wall_portals(level, rooms, walls, out):
    """Doorways and windows of every wall."""
    y0 = H.LEVELS[level]
    for index, w in enumerate(walls):
        for i, (c, wd, h, name) in enumerate(w.openings):
            a, b = _sides(level, rooms, w.axis, w.c, c)
            centre, size = _box_on_wall(w.axis, w.c, c - wd / 2, c + wd / 2, y0, y0 + h, H.T + 0.1)
            blockers = [f"../../../doors/{name}/leaf"] if name else []
            refs = [r for r in (_ref(level, a), _ref(level, b)) if r]
            out.append(_portal(f"{H.FLOOR_NAMES[level]}_wall{index + 1}_opening{i + 1}", centre, size, refs, blockers))
        for i, (c, wd, sill, h) in enumerate(w.windows):
            a, b = _sides(level, rooms, w.axis, w.c, c)
            centre, size = _box_on_wall(w.axis, w.c, c - wd / 2, c + wd / 2, y0 + sill, y0 + sill + h, H.T + 0.1)
            pane = f"../../../{H.FLOOR_NAMES[level]}/structure/wall{index + 1}_window{i + 1}"
            refs = [r for r in (_ref(level, a), _ref(level, b)) if r]
            out.append(_portal(f"{H.FLOOR_NAMES[level]}_wall{index + 1}_window{i + 1}", centre, size, refs, [pane]))


def _uncovered(a0, a1, walls):
    """Parts of a0..a1 that no wall covers."""
    pieces = [(a0, a1)]
    for w in walls:
        nxt = []
        for p0, p1 in pieces:
            if w.a1 <= p0 + EPS or w.a0 >= p1 - EPS:
                nxt.append((p0, p1))
                continue
            if w.a0 > p0 + EPS:
                nxt.append((p0, w.a0))
            if w.a1 < p1 - EPS:
                nxt.append((w.a1, p1))
        pieces = nxt
    return [(p0, p1) for p0, p1 in pieces if p1 - p0 > 0.05]


def _open_edges(level, rooms, walls, out):
    """Where two rooms of a floor meet without a wall between them (the hall and the stair well)."""
    y0, y1 = H.LEVELS[level], _top(level)
    k = 0
    for i, a in enumerate(rooms):
        for b in rooms[i + 1:]:
            for axis, c, s0, s1 in _shared_edges(a, b):
                on_line = [w for w in walls if w.axis == axis and abs(w.c - c) < EPS]
                for p0, p1 in _uncovered(s0, s1, on_line):
                    k += 1
                    centre, size = _box_on_wall(axis, c, p0, p1, y0, y1, 0.1)
                    out.append(_portal(f"{H.FLOOR_NAMES[level]}_open{k}", centre, size,
                                       [_room_path(level, a), _room_path(level, b)]))


def _shared_edges(a, b):
    """The edges rooms a and b share: (axis of the line, its coordinate, from, to)."""
    out = []
    for c in {a.x0, a.x1} & {b.x0, b.x1}:
        if (c == a.x1 and c == b.x0) or (c == a.x0 and c == b.x1):
            s0, s1 = max(a.z0, b.z0), min(a.z1, b.z1)
            if s1 - s0 > EPS:
                out.append(("z", c, s0, s1))
    for c in {a.z0, a.z1} & {b.z0, b.z1}:
        if (c == a.z1 and c == b.z0) or (c == a.z0 and c == b.z1):
            s0, s1 = max(a.x0, b.x0), min(a.x1, b.x1)
            if s1 - s0 > EPS:
                out.append(("x", c, s0, s1))
    return out


def _stair_openings(level, rooms, out):
    """A room without a floor slab (the stair well) opens onto the room below it."""
    if level == 0:
        return
    below = H.rooms(level - 1)
    y = H.LEVELS[level]
    for r in rooms:
        if r.floor is not None:
            continue
        under = _room_at(below, (r.x0 + r.x1) / 2, (r.z0 + r.z1) / 2)
        centre = ((r.x0 + r.x1) / 2, y - H.SLAB / 2, (r.z0 + r.z1) / 2)
        size = (r.x1 - r.x0, H.SLAB + 0.1, r.z1 - r.z0)
        out.append(_portal(f"{H.FLOOR_NAMES[level]}_{r.name}_stairs", centre, size,
                           [_room_path(level, r), _room_path(level - 1, under)]))


def visibility(walls_by_level):
    """The rooms and portals of the house, as the group "visibility"."""
    floors, portals = [], []
    for level, walls in enumerate(walls_by_level):
        rooms = H.rooms(level)
        y0, y1 = H.LEVELS[level], _top(level)
        floors.append(group(H.FLOOR_NAMES[level], [
            obj(r.name, pos=((r.x0 + r.x1) / 2, (y0 + y1) / 2, (r.z0 + r.z1) / 2),
                comps=[{"type": "Room", "size": [r.x1 - r.x0, y1 - y0, r.z1 - r.z0]}]) for r in rooms]))
        _wall_portals(level, rooms, walls, portals)
        _open_edges(level, rooms, walls, portals)
        _stair_openings(level, rooms, portals)
    return group("visibility", [group("rooms", floors), group("portals", portals)])


def check(house):
    """Problems with the rooms and portals: every reference names an object of the house that has what it
    needs, and every room can be reached from the outside through portals."""
    bad = []
    by_path = dict(walk(house))
    rooms = {p for p, o in by_path.items() if components_of(o, "Room")}
    if not rooms:
        return ["no rooms"]
    reach = {None: set()}
    for p, o in by_path.items():
        for c in components_of(o, "Portal"):
            base = p.split("/")
            ends = []
            for ref in c["rooms"] + c["blockers"]:
                parts = base[:]
                for step in ref.split("/"):
                    parts = parts[:-1] if step == ".." else parts + [step]
                target = "/".join(parts)
                if target not in by_path:
                    bad.append(f"{p}: no object {ref}")
                elif ref in c["rooms"]:
                    if target not in rooms:
                        bad.append(f"{p}: {ref} is not a room")
                    ends.append(target)
                elif not components_of(by_path[target], "MeshRenderer"):
                    bad.append(f"{p}: blocker {ref} draws nothing")
            if not 1 <= len(c["rooms"]) <= 2:
                bad.append(f"{p}: joins {len(c['rooms'])} rooms")
            if len(ends) == 1:
                ends.append(None)
            for a in ends:
                for b in ends:
                    if a != b:
                        reach.setdefault(a, set()).add(b)
    seen, todo = {None}, [None]
    while todo:
        for n in reach.get(todo.pop(), ()):
            if n not in seen:
                seen.add(n)
                todo.append(n)
    for r in sorted(rooms - seen):
        bad.append(f"room {r}: no way in from the outside")
    return bad
