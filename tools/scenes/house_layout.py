"""The teacher's house: plan, structure, doors, zones, furniture, markers, spots and stars.

House coordinates are metres, +Y up, +Z into the house; the front wall stands on z = 0 and faces the
garden at -Z, the street lies beyond the garden fence at z = -14. Floors are at y = 0, 3.2 and 6.4; the
house spans x -10..10 and z 0..14. A hall 3.1 wide runs up the middle of every floor (walls on x = +-1.55)
and ends in a stair well (z 10..13.9) holding two stacked U-shaped stairs.
"""

import math

import furniture as F
from scene_kit import block, box_collider, group, mesh, obj, part

LEVELS = (0.0, 3.2, 6.4)
ROOF_Y = 9.4
SLAB = 0.2            # floor slab thickness
T = 0.2               # wall thickness
INNER_H = 3.0         # floor to ceiling
HALL = 1.55           # hall walls stand on x = +-HALL
HX, DEPTH = 10.0, 14.0
DOOR_W, DOOR_H = 1.2, 2.3
MAIN_W, MAIN_H = 1.4, 2.4
WELL_Z = 10.0         # stair well front; the hall of the upper floors ends here
RISE, RUN, STEPS = 0.2, 0.3, 8
LANDING_Z = WELL_Z + STEPS * RUN   # 12.4
WELL_BACK = DEPTH - T / 2          # 13.9
GARDEN_Z = -14.0      # fence line with the main gate
# The dressing room's front wall, with its door: deep enough a room behind it that her dress, against its
# back wall, lies out of reach from the doorway (and so from the door's zone).
DRESSING_Z = 3.4
STREET_Z = -20.0

PLASTER = (0.93, 0.86, 0.72)
GLASS = (0.12, 0.2, 0.38)
FRAME = (0.96, 0.96, 0.94)
CEILING = (0.96, 0.95, 0.93)
HALL_FINISH = ((0.9, 0.84, 0.7), "wallpaper")
# The stair well's own walls: a sage wallpaper over a dark wood dado along the landings.
WELL_FINISH = ((0.62, 0.76, 0.64), "wallpaper")


# ---------------------------------------------------------------------------------------------------------
# plan


class Wall:
    """A straight wall: along X on the line z = c (axis "x") or along Z on x = c (axis "z"), from a0 to a1.
    Openings are (centre, width, height, door name); windows (centre, width, sill, height)."""

    def __init__(self, axis, c, a0, a1, outer=False, openings=(), windows=()):
        self.axis, self.c, self.a0, self.a1 = axis, c, a0, a1
        self.outer = outer
        self.openings = list(openings)
        self.windows = list(windows)


def plan(level):
    """The walls of a floor (0, 1, 2)."""
    walls = []
    if level == 0:
        front_win = [(-7.3, 1.4, 0.95, 1.25), (-4.2, 1.4, 0.95, 1.25), (4.2, 1.4, 0.95, 1.25), (7.3, 1.4, 0.95, 1.25)]
        back_win = [(-5.5, 1.4, 0.95, 1.25), (4.0, 1.4, 0.95, 1.25), (8.2, 1.2, 0.95, 1.25)]
        left_win = [(9.8, 1.4, 1.0, 1.2)]
        right_win = [(5.2, 1.4, 0.95, 1.25), (10.5, 1.4, 0.95, 1.25)]
        walls += [Wall("x", 0, -HX, HX, True, [(0, MAIN_W, MAIN_H, "main_door")], front_win)]
        hall_l = [(3.5, DOOR_W, DOOR_H, "door1"), (8.5, DOOR_W, DOOR_H, "door2")]
        hall_r = [(3.5, DOOR_W, DOOR_H, "door3"), (8.5, DOOR_W, DOOR_H, "door4")]
        div_l, div_r = [7.0], [7.0]
    elif level == 1:
        front_win = [(-7.4, 1.4, 0.95, 1.25), (-5.2, 1.2, 0.95, 1.25), (0, 1.2, 1.0, 1.2), (4.2, 1.4, 0.95, 1.25),
                     (7.3, 1.4, 0.95, 1.25)]
        back_win = [(-9.0, 1.2, 1.1, 1.1), (-3.0, 1.2, 1.1, 1.1), (4.2, 1.4, 0.95, 1.25), (7.4, 1.4, 0.95, 1.25)]
        left_win = [(1.5, 1.2, 1.25, 1.0), (10.5, 1.4, 0.95, 1.25)]
        right_win = [(3.5, 1.4, 0.95, 1.25), (10.0, 1.2, 0.95, 1.25)]
        walls += [Wall("x", 0, -HX, HX, True, [], front_win)]
        hall_l = [(3.5, DOOR_W, DOOR_H, "door5"), (8.5, DOOR_W, DOOR_H, "door7")]
        hall_r = [(3.5, DOOR_W, DOOR_H, "door6"), (8.5, DOOR_W, DOOR_H, "door9")]
        div_l, div_r = [7.0], [7.0]
        # The dressing room in the back corner of the teacher's room.
        walls += [Wall("x", DRESSING_Z, -HX, -6.8, False, [(-8.4, DOOR_W, DOOR_H, "door8")]),
                  Wall("z", -6.8, DRESSING_Z, 7.0)]
    else:
        front_win = [(-7.6, 1.2, 1.0, 1.1), (-4.2, 1.2, 1.0, 1.1), (0, 1.0, 1.1, 1.0), (4.2, 1.2, 1.0, 1.1),
                     (7.6, 1.2, 1.0, 1.1)]
        back_win = [(-6.0, 1.2, 1.1, 1.0), (4.5, 0.9, 1.5, 0.7), (7.8, 0.9, 1.5, 0.7)]
        left_win = [(2.25, 1.2, 1.0, 1.1), (11.0, 1.0, 1.1, 1.0)]
        right_win = [(6.35, 1.2, 1.0, 1.1), (11.5, 0.9, 1.5, 0.7)]
        walls += [Wall("x", 0, -HX, HX, True, [], front_win)]
        hall_l = [(2.25, DOOR_W, DOOR_H, "top_door1"), (6.0, DOOR_W, DOOR_H, "top_door2"),
                  (9.2, DOOR_W, DOOR_H, "top_door3")]
        hall_r = [(2.25, DOOR_W, DOOR_H, "top_door4"), (6.0, DOOR_W, DOOR_H, "top_door5"),
                  (9.2, DOOR_W, DOOR_H, "top_door6")]
        div_l, div_r = [4.5, 8.2], [4.5, 8.2]
    walls += [Wall("x", DEPTH, -HX, HX, True, [], back_win),
              Wall("z", -HX, 0, DEPTH, True, [], left_win),
              Wall("z", HX, 0, DEPTH, True, [], right_win),
              Wall("z", -HALL, 0, DEPTH, False, hall_l),
              Wall("z", HALL, 0, DEPTH, False, hall_r)]
    walls += [Wall("x", z, -HX, -HALL) for z in div_l]
    walls += [Wall("x", z, HALL, HX) for z in div_r]
    return walls


class Room:
    """A rectangle of a floor with its own floor and walls finish. `floor` None: no slab (the stair well);
    `walls_finish` None: no lining (the inner walls' own wallpaper shows)."""

    def __init__(self, name, rect, floor, walls_finish, floor_pattern_scale=None, line_outer=True):
        self.name = name
        self.line_outer = line_outer        # the finish also lines the outer walls' inner faces
        self.x0, self.x1, self.z0, self.z1 = rect
        self.floor = floor                  # (colour, pattern) or None
        self.walls_finish = walls_finish    # (colour, pattern) or None
        self.floor_pattern_scale = floor_pattern_scale


WOOD_FLOOR = ((0.62, 0.43, 0.26), "wood")
LIGHT_WOOD_FLOOR = ((0.76, 0.6, 0.4), "wood")
KITCHEN_TILES = ((0.86, 0.86, 0.82), "tiles")
BATH_TILES = ((0.75, 0.85, 0.9), "tiles")
PINK_CARPET = ((0.78, 0.45, 0.55), "carpet")
BLUE_CARPET = ((0.38, 0.45, 0.6), "carpet")
GREEN_CARPET = ((0.42, 0.55, 0.4), "carpet")


def rooms(level):
    """The rooms of a floor."""
    L, R = (-HX, -HALL), (HALL, HX)
    # The hall shows the inner walls' own wallpaper; in the stair well a lining also covers the edges of
    # the slabs beside it.
    hall_wall = None
    if level == 0:
        return [
            Room("hall", (-HALL, HALL, 0, DEPTH), LIGHT_WOOD_FLOOR, hall_wall),
            Room("kitchen", (*L, 0, 7), KITCHEN_TILES, ((0.92, 0.94, 0.9), "tiles")),
            Room("sports_room", (*L, 7, DEPTH), ((0.8, 0.62, 0.36), "wood"), ((0.6, 0.78, 0.58), "wallpaper")),
            Room("living_room", (*R, 0, 7), WOOD_FLOOR, ((0.93, 0.85, 0.65), "wallpaper")),
            Room("tv_room", (*R, 7, DEPTH), BLUE_CARPET, ((0.7, 0.8, 0.92), "wallpaper")),
        ]
    if level == 1:
        pink = ((0.95, 0.75, 0.8), "wallpaper")
        return [
            Room("hall", (-HALL, HALL, 0, WELL_Z), LIGHT_WOOD_FLOOR, hall_wall),
            Room("stair_well", (-HALL, HALL, WELL_Z, DEPTH), None, WELL_FINISH, line_outer=False),
            Room("teacher_room", (*L, 0, DRESSING_Z), PINK_CARPET, pink),
            Room("teacher_room_back", (-6.8, -HALL, DRESSING_Z, 7), PINK_CARPET, pink),
            Room("dressing_room", (-HX, -6.8, DRESSING_Z, 7), LIGHT_WOOD_FLOOR, ((0.85, 0.75, 0.9), "wallpaper")),
            Room("upper_kitchen", (*L, 7, DEPTH), KITCHEN_TILES, ((0.95, 0.9, 0.75), "tiles")),
            Room("breakfast_room", (*R, 0, 7), WOOD_FLOOR, ((0.98, 0.88, 0.6), "wallpaper")),
            Room("guest_room", (*R, 7, DEPTH), GREEN_CARPET, ((0.8, 0.9, 0.75), "wallpaper")),
        ]
    return [
        Room("hall", (-HALL, HALL, 0, WELL_Z), LIGHT_WOOD_FLOOR, hall_wall),
        Room("stair_well", (-HALL, HALL, WELL_Z, DEPTH), None, WELL_FINISH, line_outer=False),
        Room("party_room", (*L, 0, 4.5), WOOD_FLOOR, ((0.98, 0.8, 0.85), "wallpaper")),
        Room("store_room", (*L, 4.5, 8.2), LIGHT_WOOD_FLOOR, ((0.82, 0.8, 0.74), "wallpaper")),
        Room("attic_room", (*L, 8.2, DEPTH), LIGHT_WOOD_FLOOR, ((0.85, 0.78, 0.62), "wallpaper")),
        Room("pizza_room", (*R, 0, 4.5), KITCHEN_TILES, ((0.98, 0.92, 0.78), "wallpaper")),
        Room("study", (*R, 4.5, 8.2), BLUE_CARPET, ((0.78, 0.72, 0.62), "wallpaper")),
        Room("bathroom", (*R, 8.2, DEPTH), BATH_TILES, ((0.85, 0.95, 0.98), "tiles")),
    ]


FLOOR_NAMES = ("ground_floor", "first_floor", "top_floor")


# ---------------------------------------------------------------------------------------------------------
# structure


def _wall_box(name, w, a0, a1, y0, y1, color, pattern=None, nav="obstacle", depth=T, offset=0.0):
    """A box along wall `w` from a0 to a1 and y0 to y1, `depth` thick, moved `offset` off the wall line."""
    if w.axis == "x":
        return block(name, a0, a1, y0, y1, w.c + offset - depth / 2, w.c + offset + depth / 2, color, pattern, nav)
    return block(name, w.c + offset - depth / 2, w.c + offset + depth / 2, y0, y1, a0, a1, color, pattern, nav)


def _split(a0, a1, holes):
    """Pieces of a0..a1 outside the (h0, h1) holes."""
    pieces, cur = [], a0
    for h0, h1 in sorted(holes):
        if h0 > cur + 1e-6:
            pieces.append((cur, min(h0, a1)))
        cur = max(cur, h1)
    if a1 > cur + 1e-6:
        pieces.append((cur, a1))
    return [(p0, p1) for p0, p1 in pieces if p1 - p0 > 1e-6]


def wall_objects(level, w, index):
    """The boxes of one wall: solid pieces beside its openings, lintels above them, and window frames."""
    y0 = LEVELS[level]
    top = (y0 + 3.2 if level < 2 else ROOF_Y) if w.outer else y0 + INNER_H
    # Inner walls wear the hall's wallpaper; the rooms line their own side (liner_objects).
    color, pattern = (PLASTER, None) if w.outer else HALL_FINISH
    # Outer walls run on over the corners; inner ones reach halfway into the wall they meet, so no two
    # faces lie in one plane (they would flicker).
    ext = T / 2 if w.outer else T / 4
    a0, a1 = w.a0 - ext, w.a1 + ext
    holes = [(c - wd / 2, c + wd / 2) for c, wd, _, _ in w.openings]
    out = []
    name = f"wall{index + 1}"
    for i, (p0, p1) in enumerate(_split(a0, a1, holes)):
        out.append(_wall_box(f"{name}_part{i + 1}", w, p0, p1, y0, top, color, pattern))
    for i, (c, wd, h, _) in enumerate(w.openings):
        out.append(_wall_box(f"{name}_lintel{i + 1}", w, c - wd / 2, c + wd / 2, y0 + h, top, color, pattern))
    for i, (c, wd, sill, h) in enumerate(w.windows):
        # Frames on the front only, where the garden sees them; elsewhere the glass alone.
        if w.axis == "x" and w.c == 0:
            out.append(_wall_box(f"{name}_window{i + 1}_frame", w, c - wd / 2 - 0.07, c + wd / 2 + 0.07,
                                 y0 + sill - 0.07, y0 + sill + h + 0.07, FRAME, nav=None, depth=T + 0.05))
        out.append(_wall_box(f"{name}_window{i + 1}", w, c - wd / 2, c + wd / 2, y0 + sill, y0 + sill + h, GLASS,
                             nav=None, depth=T + 0.08))
        out[-1]["components"][0]["emissive"] = [0.03, 0.05, 0.1]
    return out


def _walls_on(walls, axis, c):
    return [w for w in walls if w.axis == axis and abs(w.c - c) < 1e-6]


def _has_cross_wall(walls, axis, c, a):
    """True when a wall across the line (axis, c) passes through the point at `a` along it."""
    other = "z" if axis == "x" else "x"
    for w in walls:
        if w.axis == other and abs(w.c - a) < 1e-6 and w.a0 - 1e-6 <= c <= w.a1 + 1e-6:
            return True
    return False


def liner_objects(level, room, walls):
    """Thin finish boxes on the room's side of its walls (wallpaper, tiles), cut round the doors and, on the
    outer walls (when the room lines them), round the windows."""
    if room.walls_finish is None:
        return []
    y0 = LEVELS[level]
    yb = y0 - SLAB if room.floor is None else y0
    color, pattern = room.walls_finish
    out = []
    edges = [("x", room.z0, room.x0, room.x1, +1), ("x", room.z1, room.x0, room.x1, -1),
             ("z", room.x0, room.z0, room.z1, +1), ("z", room.x1, room.z0, room.z1, -1)]
    k = 0
    for axis, c, e0, e1, inward in edges:
        for w in _walls_on(walls, axis, c):
            if w.outer and not room.line_outer:
                continue  # the stair well's back wall has its own paper
            s0, s1 = max(e0, w.a0), min(e1, w.a1)
            if s1 - s0 < 0.05:
                continue
            if _has_cross_wall(walls, axis, c, s0):
                s0 += T / 2
            if _has_cross_wall(walls, axis, c, s1):
                s1 -= T / 2
            # Holes as (from, to, and the spans of height the finish covers across them).
            holes = [(oc - wd / 2, oc + wd / 2, [(y0 + h, y0 + INNER_H)]) for oc, wd, h, _ in w.openings]
            holes += [(wc - wd / 2, wc + wd / 2, [(yb, y0 + sill), (y0 + sill + h, y0 + INNER_H)])
                      for wc, wd, sill, h in w.windows]
            off = inward * (T / 2 + 0.01)
            for p0, p1 in _split(s0, s1, [(h0, h1) for h0, h1, _ in holes]):
                k += 1
                out.append(_wall_box(f"{room.name}_finish{k}", w, p0, p1, yb, y0 + INNER_H, color, pattern,
                                     nav=None, depth=0.02, offset=off))
            for h0, h1, spans in holes:
                if h1 <= s0 or h0 >= s1:
                    continue
                for b0, b1 in spans:
                    if b1 - b0 < 0.01:
                        continue
                    k += 1
                    out.append(_wall_box(f"{room.name}_finish{k}", w, max(h0, s0), min(h1, s1), b0, b1, color,
                                         pattern, nav=None, depth=0.02, offset=off))
    return out


def floor_objects(level, room):
    """The room's floor slab (walkable)."""
    y0 = LEVELS[level]
    out = []
    if room.floor is not None:
        color, pattern = room.floor
        out.append(block(f"{room.name}_slab", room.x0, room.x1, y0 - SLAB, y0, room.z0, room.z1, color, pattern,
                         nav="walkable", pattern_scale=room.floor_pattern_scale))
    return out


def ceiling_objects(level):
    """The ceilings of a floor: the rooms on each side of the hall and the hall up to the stair well. They are
    solid (and no part of the walking mesh): a cut-scene camera that follows her upwards stops under them,
    and under the top floor's there is no slab above to stop it."""
    y0 = LEVELS[level]
    y = (y0 + INNER_H - 0.012, y0 + INNER_H - 0.002)
    return [block("ceiling_left", -HX, -HALL, *y, 0, DEPTH, CEILING, nav="none"),
            block("ceiling_right", HALL, HX, *y, 0, DEPTH, CEILING, nav="none"),
            block("ceiling_hall", -HALL, HALL, *y, 0, WELL_Z, CEILING, nav="none")]


def stairs():
    """Two stacked U-shaped stairs in the well: the lower one of solid steps from the ground, the upper one
    of thin steps above it. Flight A (x < 0) climbs towards +Z, the landing turns, flight B (x > 0) climbs
    back towards -Z and arrives on the next floor at the well front."""
    wood, wood2 = (0.58, 0.38, 0.22), (0.66, 0.45, 0.27)
    kids = []
    ax0, ax1 = -HALL + T / 2, -0.05
    bx0, bx1 = 0.05, HALL - T / 2
    for s, (base, solid) in enumerate(((LEVELS[0], True), (LEVELS[1], False))):
        tag = ("lower", "upper")[s]
        for i in range(1, STEPS + 1):
            top = base + RISE * i
            bottom = base if solid else top - 0.25
            kids.append(block(f"{tag}_a_step{i}", ax0, ax1, bottom, top, WELL_Z + RUN * (i - 1), WELL_Z + RUN * i,
                              wood if i % 2 else wood2, "wood", nav="walkable"))
        top = base + RISE * STEPS
        kids.append(block(f"{tag}_landing", ax0, bx1, base if solid else top - 0.25, top, LANDING_Z, WELL_BACK,
                          wood, "wood", nav="walkable"))
        for j in range(1, STEPS + 1):
            top = base + RISE * (STEPS + j)
            bottom = base if solid else top - 0.25
            kids.append(block(f"{tag}_b_step{j}", bx0, bx1, bottom, top, LANDING_Z - RUN * j,
                              LANDING_Z - RUN * (j - 1), wood if j % 2 else wood2, "wood", nav="walkable"))
    kids.append(block("divider", -0.05, 0.05, 0, LEVELS[2] + 1.0, WELL_Z, LANDING_Z, WELL_FINISH[0],
                      WELL_FINISH[1], nav="obstacle"))
    kids.append(block("divider_cap", -0.07, 0.07, LEVELS[2] + 1.0, LEVELS[2] + 1.05, WELL_Z, LANDING_Z, F.DARK_WOOD))
    # On the top floor flight A lies open below: a railing along the well front.
    kids.append(block("top_railing", ax0, ax1, LEVELS[2], LEVELS[2] + 1.0, WELL_Z - 0.06, WELL_Z,
                      (0.92, 0.92, 0.9), nav="obstacle"))
    kids.append(block("top_railing_cap", ax0, ax1 + 0.02, LEVELS[2] + 1.0, LEVELS[2] + 1.05, WELL_Z - 0.08,
                      WELL_Z + 0.02, F.DARK_WOOD))
    kids += well_finish()
    return group("stairs", kids)


def _rail(name, x, base, climbs_to_plus_z):
    """A hand rail 0.9 above the nosings of one flight, along x = `x` (drawn only: the wall or the divider
    beside it already stops a walker)."""
    length = math.hypot(RUN * STEPS, RISE * STEPS)
    pitch = math.degrees(math.atan2(RISE, RUN))
    z0, z1 = (WELL_Z, LANDING_Z)
    return part(name, "box", F.DARK_WOOD, (x, base + RISE * STEPS / 2 + 0.9, (z0 + z1) / 2),
                size=(0.05, 0.05, length), rot=(-pitch if climbs_to_plus_z else pitch, 0, 0), pattern="wood")


def _picture(name, x, y, z, facing, canvas, wide=False):
    """A framed landscape on a wall of the well, facing `facing` (+-X on a side wall, -Z on the back one):
    a frame, the sky, a hill and a sun, all boxes."""
    w, h = (1.0, 0.7) if wide else (0.8, 0.6)
    fx, fz = facing[0], facing[2]

    def flat(n, color, across, up, width, height, out, thick):
        # A board `width` along the wall and `height` high, its middle `across` along the wall and `up`, its
        # middle `out` in front of the picture's plane.
        if fx:
            return part(n, "box", color, (fx * out, up, across), size=(thick, height, width))
        return part(n, "box", color, (across, up, fz * out), size=(width, height, thick))
    return obj(name, pos=(x, y, z), children=[
        flat("frame", F.DARK_WOOD, 0, 0, w, h, 0, 0.03),
        flat("sky", canvas, 0, 0.05, w - 0.1, h - 0.2, 0.02, 0.01),
        flat("hill", (0.35, 0.55, 0.3), 0, -h / 2 + 0.14, w - 0.1, 0.18, 0.02, 0.012),
        flat("sun", (0.98, 0.85, 0.35), 0.2 * w, 0.14, 0.1, 0.1, 0.028, 0.006)])


def well_finish():
    """What makes the stair well a place: the back wall papered, with a dado and a picture over each landing,
    rails along both sides of every flight, and a picture on each side wall over the flights. A window would
    let a look from the well out to the garden: a picture keeps the well a room the outside cannot reach."""
    kids = []
    x0, x1 = -HALL + T / 2, HALL - T / 2
    face = WELL_BACK  # the back wall's inner face
    color, pattern = WELL_FINISH
    # The paper from the ground to the roof slab; over each landing a dado and a picture.
    kids.append(block("well_paper", x0, x1, 0.0, ROOF_Y, face - 0.02, face, color, pattern))
    for level in (0, 1):
        top = LEVELS[level] + RISE * STEPS
        kids.append(block(f"well_dado{level + 1}", x0, x1, top, top + 0.8, face - 0.03, face - 0.02, F.DARK_WOOD,
                          "wood"))
        kids.append(block(f"well_dado{level + 1}_cap", x0, x1, top + 0.8, top + 0.84, face - 0.05, face - 0.02,
                          F.LIGHT_WOOD))
        kids.append(_picture(f"well_picture{level + 1}", -0.45, top + 1.55, face - 0.035, (0, 0, -1),
                             ((0.5, 0.7, 0.85), (0.85, 0.55, 0.3))[level], wide=True))
    # On the ground floor the hall's own walls run on into the well: papered there as the floors above are.
    for side, x in (("left", x0), ("right", x1)):
        inward = 1 if x < 0 else -1
        kids.append(block(f"well_paper_{side}", min(x, x + inward * 0.02), max(x, x + inward * 0.02), LEVELS[0],
                          LEVELS[1] - SLAB, WELL_Z, face - 0.02, color, pattern))
    # Rails: flight A climbs towards +Z beside the left wall and the divider, flight B back towards -Z.
    for s, base in enumerate(LEVELS[:2]):
        tag = ("lower", "upper")[s]
        b_base = base + RISE * STEPS
        kids += [_rail(f"{tag}_a_rail_wall", x0 + 0.06, base, True),
                 _rail(f"{tag}_a_rail_divider", -0.05 - 0.04, base, True),
                 _rail(f"{tag}_b_rail_divider", 0.05 + 0.04, b_base, False),
                 _rail(f"{tag}_b_rail_wall", x1 - 0.06, b_base, False)]
        mid = (WELL_Z + LANDING_Z) / 2
        kids += [_picture(f"{tag}_picture_a", x0 + 0.035, base + 0.8 + 1.55, mid, (1, 0, 0), (0.35, 0.55, 0.75)),
                 _picture(f"{tag}_picture_b", x1 - 0.035, b_base + 0.8 + 1.55, mid, (-1, 0, 0), (0.75, 0.45, 0.35))]
    return kids


def roof():
    """A flat slab over the top floor and a gable roof above it, its ridge along X."""
    red, dark = (0.62, 0.24, 0.18), (0.45, 0.17, 0.13)
    kids = [block("roof_slab", -HX - 0.1, HX + 0.1, ROOF_Y, ROOF_Y + 0.2, -0.1, DEPTH + 0.1, (0.85, 0.82, 0.78))]
    pitch = 24.0
    base_y = ROOF_Y + 0.2
    half = DEPTH / 2 + 0.7
    rise = half * math.tan(math.radians(pitch))
    length = half / math.cos(math.radians(pitch))
    for side, name in ((-1, "roof_front"), (1, "roof_back")):
        zc = DEPTH / 2 + side * half / 2
        kids.append(obj(name, pos=(0, base_y + rise / 2 + 0.1, zc), rot=(side * pitch, 0, 0),
                        comps=[mesh("box", red, size=(2 * HX + 1.0, 0.2, length), pattern="tiles",
                                    pattern_scale=1.5)]))
    kids.append(part("ridge", "box", dark, (0, base_y + rise + 0.2, DEPTH / 2), size=(2 * HX + 1.1, 0.18, 0.3)))
    # The gable ends: a flattened diamond whose lower half hides inside the slab and the walls below.
    flat = (rise - 0.05) / (DEPTH / 2)
    d = DEPTH / math.sqrt(2)
    for x, name in ((-HX, "gable_left"), (HX, "gable_right")):
        kids.append(obj(name, pos=(x, base_y, DEPTH / 2), scale=(1, flat, 1), children=[
            part("face", "box", PLASTER, (0, 0, 0), size=(T - 0.04, d, d), rot=(45, 0, 0))]))
    kids.append(part("chimney", "box", (0.55, 0.3, 0.25), (-5.5, base_y + rise * 0.7, DEPTH / 2 + 2.6),
                     size=(0.7, 2.6, 0.7), pattern="tiles"))
    return group("roof", kids)


# ---------------------------------------------------------------------------------------------------------
# doors and zones


DOOR_COLORS = {"main_door": (0.45, 0.14, 0.1), "main_gate": (0.18, 0.3, 0.2)}


def hinge(name, at, inward, width, height, color, mirror=False, thickness=0.05, knob=True, tag=None, metal=False):
    """A door: the hinge object `name` at `at` with the door Animator, and its leaf. The hinge's local +Z is
    `inward`; the leaf lies along its local +X (local -X when `mirror`) and swings 90 degrees towards +Z."""
    yaw = math.degrees(math.atan2(inward[0], inward[2]))
    sx = -1 if mirror else 1
    centre = (sx * width / 2, height / 2, 0)
    leaf_kids = []
    if knob:
        # One ball through the leaf shows on both faces.
        leaf_kids.append(part("knob", "sphere", (0.85, 0.72, 0.3), (sx * (width - 0.1), 1.0, 0),
                              radius=thickness / 2 + 0.025, static=False))
    leaf = obj("leaf", tag=tag, comps=[
        mesh("box", color, size=(width, height, thickness), offset=centre, static=False,
             pattern=None if metal else "wood"),
        box_collider((width, height, thickness), center=centre, moves=True)], children=leaf_kids)
    opening, closing = ("door_open_mirror", "door_close_mirror") if mirror else ("door_open", "door_close")
    animator = {"type": "Animator", "states": ["closed", "opening", "closing"], "clips": ["", opening, closing],
                "transitions": [{"from": "any", "to": "opening", "when": "is_door_open", "is": True},
                                {"from": "any", "to": "closing", "when": "is_door_close", "is": True}]}
    return obj(name, pos=at, rot=(0, yaw, 0), comps=[animator], children=[leaf])


def zone(name, tag, centre, size):
    """A door's trigger zone, tagged with the door's name."""
    return obj(name, tag=tag, pos=centre, comps=[box_collider(size, trigger=True)])


def zone_extent(name, width):
    """How far a door's zone reaches past the door's line into the room it swings into, how far back from it
    on the other side, and how wide it is along the wall (the doorway's width). A player inside
    the room shuts the door from beyond the leaf's swing; on the other side (the hall's, for most doors) the
    zone keeps to the doorway, so it reaches no place one stands to take an item there: the action button
    serves a zone before any item. The dressing room is small: its door's zone reaches just past the leaf
    inside, and a little beyond the doorway's sides, where one stands clear of its swing beside the latch;
    so her dress lies out of reach of all of it."""
    if name == "door8":
        return 0.4, 0.8, width + 0.3
    if name == "main_door":
        # Nothing to take lies near it: the whole step before it, outside, and the hall behind it.
        return 1.5, 1.5, 2.5
    return 1.5, 0.8, width


def doors_and_zones(walls_by_level):
    """Every zoned door of the walls (hinge, leaf, zone) plus the main gate."""
    doors, zones, info = [], [], []
    for level, walls in enumerate(walls_by_level):
        y0 = LEVELS[level]
        for w in walls:
            for c, wd, h, name in w.openings:
                if not name:
                    continue
                # Inward: into the house for the main door, away from the hall for the hall's doors, into
                # the dressing room for its door.
                if w.axis == "x":
                    inward = (0, 0, 1)
                    centre = (c, y0, w.c)
                else:
                    inward = (-1, 0, 0) if w.c < 0 else (1, 0, 0)
                    centre = (w.c, y0, c)
                along = (inward[2], 0, -inward[0])
                gap = 0.03
                at = (centre[0] - along[0] * (wd / 2 - gap), y0, centre[2] - along[2] * (wd / 2 - gap))
                color = DOOR_COLORS.get(name, (0.62, 0.42, 0.25))
                doors.append(hinge(name, at, inward, wd - 2 * gap, h - 0.02, color))
                room_side, hall_side, width = zone_extent(name, wd)
                depth = room_side + hall_side
                mid = (room_side - hall_side) / 2
                zc = (centre[0] + inward[0] * mid, y0 + 1.1, centre[2] + inward[2] * mid)
                size = (width, 2.2, depth) if w.axis == "x" else (depth, 2.2, width)
                zones.append(zone(f"{name}_zone", name, zc, size))
                info.append((name, centre, inward, zc, size))
    # The main gate in the garden fence opens into the garden.
    gw = 1.8
    doors.append(hinge("main_gate", (-gw / 2 + 0.04, 0.05, GARDEN_Z), (0, 0, 1), gw - 0.08, 1.15,
                       DOOR_COLORS["main_gate"], knob=False, metal=True, thickness=0.06))
    gate_zone = ((0, 1.1, GARDEN_Z), (2.5, 2.2, 3.0))
    zones.append(zone("main_gate_zone", "main_gait", *gate_zone))
    info.append(("main_gate", (0, 0, GARDEN_Z), (0, 0, 1), *gate_zone))
    # Where the player leaves: beside the path, a few steps out of the main door.
    zones.append(obj("exit_point", tag="exit_point", pos=(1.6, 1.1, -3.8),
                     comps=[box_collider((3.4, 2.2, 2.4), trigger=True)]))
    return doors, zones, info


# ---------------------------------------------------------------------------------------------------------
# garden


def fence_run(name, x0, z0, x1, z1, h=1.15):
    """A fence: posts about every four metres, a board between them, one collider along its length."""
    length = math.hypot(x1 - x0, z1 - z0)
    yaw = math.degrees(math.atan2(x1 - x0, z1 - z0))
    white = (0.95, 0.95, 0.92)
    kids = []
    n = max(1, int(round(length / 4.0)))
    for i in range(n + 1):
        kids.append(part(f"post{i + 1}", "box", white, (0, h / 2, length * i / n), size=(0.1, h, 0.1)))
    kids.append(part("rail", "box", white, (0, 0.62, length / 2), size=(0.05, 0.7, length)))
    return obj(name, pos=(x0, 0, z0), rot=(0, yaw, 0),
               comps=[box_collider((0.14, h, length), center=(0, h / 2, length / 2), nav="obstacle")],
               children=kids)


def hedge(name, x0, x1, z0, z1, h=1.3):
    """A hedge bounding the street."""
    return block(name, x0, x1, 0, h, z0, z1, (0.2, 0.42, 0.18), "grass", nav="obstacle")


def garden():
    """Lawn, path, street, fence with the gate posts, hedges, trees, flower beds and a bench."""
    kids = [
        # Land round the plot, out of reach (no collider), so the house never stands in the void.
        block("land", -60, 60, -0.06, -0.04, -60, 60, (0.4, 0.52, 0.3), "grass", pattern_scale=3),
        block("lawn", -12.2, 12.2, -SLAB, 0, GARDEN_Z - 0.06, 0, (0.36, 0.58, 0.24), "grass", nav="walkable"),
        block("sidewalk", -14, 14, -SLAB, 0, -15.4, GARDEN_Z - 0.06, (0.72, 0.7, 0.66), "tiles", nav="walkable"),
        block("road", -14, 14, -SLAB, 0, STREET_Z, -15.4, (0.25, 0.25, 0.27), nav="walkable"),
        block("kerb", -14, 14, 0, 0.02, -15.5, -15.4, (0.85, 0.85, 0.82)),
        block("path", -0.9, 0.9, -0.01, 0.012, GARDEN_Z, 0, (0.7, 0.66, 0.6), "tiles", pattern_scale=0.7),
        block("door_step", -1.1, 1.1, -0.01, 0.03, -0.9, -0.1, (0.6, 0.58, 0.55)),
        block("door_mat", -0.5, 0.5, 0.03, 0.04, -0.8, -0.3, (0.55, 0.3, 0.2), "carpet"),
        # A small roof over the front door on two posts, and bands along the front between the floors.
        # Up to the front wall's outer face: run on through the wall it would show on the hall's side.
        block("porch_roof", -1.5, 1.5, 2.75, 2.9, -1.5, -T / 2, (0.62, 0.24, 0.18), "tiles"),
        block("porch_post_l", -1.42, -1.3, 0, 2.75, -1.45, -1.33, (0.95, 0.95, 0.92), nav="obstacle"),
        block("porch_post_r", 1.3, 1.42, 0, 2.75, -1.45, -1.33, (0.95, 0.95, 0.92), nav="obstacle"),
        block("band_first", -HX - 0.14, HX + 0.14, 3.08, 3.28, -0.16, 0.0, (0.8, 0.72, 0.6)),
        block("band_top", -HX - 0.14, HX + 0.14, 6.28, 6.48, -0.16, 0.0, (0.8, 0.72, 0.6)),
    ]
    kids += [fence_run("fence_front_left", -14, GARDEN_Z, -1.0, GARDEN_Z),
             fence_run("fence_front_right", 1.0, GARDEN_Z, 14, GARDEN_Z),
             fence_run("fence_left", -12, GARDEN_Z, -12, 0),
             fence_run("fence_right", 12, GARDEN_Z, 12, 0),
             fence_run("fence_left_end", -12, 0, -HX - 0.1, 0),
             fence_run("fence_right_end", 12, 0, HX + 0.1, 0),
             hedge("hedge_far", -14.6, 14.6, STREET_Z - 0.6, STREET_Z),
             hedge("hedge_left", -14.6, -14, STREET_Z, GARDEN_Z),
             hedge("hedge_right", 14, 14.6, STREET_Z, GARDEN_Z)]
    for x in (-1.0, 1.0):
        kids.append(obj(f"gate_post_{'lr'[x > 0]}", pos=(x, 0, GARDEN_Z),
                        comps=[mesh("box", (0.75, 0.72, 0.68), size=(0.22, 1.5, 0.22), offset=(0, 0.75, 0)),
                               box_collider((0.22, 1.5, 0.22), center=(0, 0.75, 0), nav="obstacle")]))
    kids += [F.tree("tree1", (-9.5, 0, -11.5), 3.8), F.tree("tree2", (-10.2, 0, -4.0), 4.2, "pine"),
             F.tree("tree3", (9.6, 0, -11.2), 4.4, "pine"), F.tree("tree4", (10.0, 0, -3.0), 3.6),
             F.tree("tree5", (-6.2, 0, -13.0), 3.0), F.tree("street_tree", (9.0, 0, -19.0), 4.0)]
    kids += [F.flower_bed("bed_front_left", (-5.6, 0, -0.85), w=5.0), F.flower_bed("bed_front_right", (5.6, 0, -0.85), w=5.0),
             F.flower_bed("bed_left", (-4.6, 0, -8.6), w=2.4), F.flower_bed("bed_right", (4.8, 0, -8.8), w=2.4),
             F.bench("bench", (7.5, 0, -12.9))]
    for x in (-1.45, 1.45):
        kids.append(obj(f"garden_lamp_{'lr'[x > 0]}", pos=(x, 0, -7.0),
                        comps=[box_collider((0.16, 1.6, 0.16), center=(0, 0.8, 0), nav="obstacle")],
                        children=[part("pole", "cylinder", F.BLACK, (0, 0.8, 0), radius=0.04, height=1.6),
                                  part("lamp", "sphere", (1.0, 0.95, 0.75), (0, 1.68, 0), radius=0.12,
                                       emissive=(0.5, 0.45, 0.3))]))
    return group("garden", kids)
