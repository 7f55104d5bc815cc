"""What leads a player through the house.

- Up the stairs: at the foot of each flight that climbs on to the next floor a lit arrow facing the hall; on
  the floor before it a lit trail (on the first floor it runs from where the lower stair arrives, round the
  divider, to the foot of the upper one); on the back wall over each landing a lit sign "UP" with an arrow
  towards the flight that goes on.
- Down and out: beside it a "DOWN" with an arrow towards the flight that goes down, and on each upper floor,
  over the top of the flight down, "DOWN" and "MAIN DOOR" facing the hall.
- Which room is which: a name plate over the hall's side of the doorway of every room the levels' texts name,
  in the words those texts use ("Madam Room", "Sports Room", "TV Room", "First Floar Kitchen"), the ground
  floor's "Kitchen" to tell it from the first floor's, and on her wardrobe "Teacher Cup Board"; her door's
  plate names the wardrobe too, since the first level's texts call her room by it alone.

Letters are blocks of a small pixel font (capitals), each glyph a few boxes. Everything here draws only (no
colliders) and is static, so it merges into the house's batches and changes nothing the walks, the rays or the
navigation meet."""

import house_layout as H
from scene_kit import group, obj, part

ARROW, ARROW_GLOW = (0.35, 0.95, 0.45), (0.3, 0.85, 0.4)
PLATE, PLATE_EDGE = (0.16, 0.2, 0.3), (0.78, 0.66, 0.32)
LETTER, LETTER_GLOW = (0.98, 0.95, 0.82), (0.45, 0.42, 0.3)

# Glyphs five rows high, "#" a lit pixel; most are three wide.
GLYPHS = {
    "A": [".#.", "#.#", "###", "#.#", "#.#"], "B": ["##.", "#.#", "##.", "#.#", "##."],
    "C": [".##", "#..", "#..", "#..", ".##"], "D": ["##.", "#.#", "#.#", "#.#", "##."],
    "E": ["###", "#..", "##.", "#..", "###"], "F": ["###", "#..", "##.", "#..", "#.."],
    "G": [".##", "#..", "#.#", "#.#", ".##"], "H": ["#.#", "#.#", "###", "#.#", "#.#"],
    "I": ["###", ".#.", ".#.", ".#.", "###"], "K": ["#.#", "#.#", "##.", "#.#", "#.#"],
    "L": ["#..", "#..", "#..", "#..", "###"], "M": ["#...#", "##.##", "#.#.#", "#...#", "#...#"],
    "N": ["#..#", "##.#", "#.##", "#..#", "#..#"], "O": [".#.", "#.#", "#.#", "#.#", ".#."],
    "P": ["##.", "#.#", "##.", "#..", "#.."], "R": ["##.", "#.#", "##.", "#.#", "#.#"],
    "S": [".##", "#..", ".#.", "..#", "##."], "T": ["###", ".#.", ".#.", ".#.", ".#."],
    "U": ["#.#", "#.#", "#.#", "#.#", "###"], "V": ["#.#", "#.#", "#.#", "#.#", ".#."],
    "W": ["#...#", "#...#", "#.#.#", "##.##", "#...#"],
    ">": ["..#..", "...#.", "#####", "...#.", "..#.."], "<": ["..#..", ".#...", "#####", ".#...", "..#.."],
    " ": ["..", "..", "..", "..", ".."],
}


def glyph_boxes(rows):
    """Covers a glyph's lit pixels with few rectangles (column, row, width, height), rows counted from the top:
    from each pixel not yet covered, the larger of its longest run across and down."""
    on = {(x, y) for y, r in enumerate(rows) for x, c in enumerate(r) if c == "#"}
    covered, out = set(), []
    for y in range(len(rows)):
        for x in range(len(rows[y])):
            if (x, y) not in on or (x, y) in covered:
                continue
            best = None
            for across in (True, False):
                w = h = 1
                if across:
                    while (x + w, y) in on:
                        w += 1
                    while all((x + i, y + h) in on for i in range(w)):
                        h += 1
                else:
                    while (x, y + h) in on:
                        h += 1
                    while all((x + w, y + j) in on for j in range(h)):
                        w += 1
                cells = {(x + i, y + j) for i in range(w) for j in range(h)}
                gain = len(cells - covered)
                if best is None or gain > best[0]:
                    best = (gain, (x, y, w, h), cells)
            covered |= best[2]
            out.append(best[1])
    return out


def text_width(text, px):
    """Width of a line of text in metres with pixels `px` wide (one blank pixel between glyphs)."""
    return sum(len(GLYPHS[c][0]) + 1 for c in text.upper()) * px - px


def letters(text, px, y, lift, color=LETTER, glow=LETTER_GLOW):
    """The pixel blocks of one line of text centred on x = 0 with its middle at `y`, `lift` in front of the
    plane z = 0, read from local +Z (see SIGN_X). Each block is a plane turned to face +Z: two triangles."""
    out = []
    x0 = -text_width(text, px) / 2
    k = 0
    for c in text.upper():
        rows = GLYPHS[c]
        for gx, gy, w, h in glyph_boxes(rows):
            k += 1
            cx = x0 + (gx + w / 2) * px
            cy = y + (2.5 - gy - h / 2) * px
            out.append(part(f"px{k}", "plane", color, (SIGN_X * cx, cy, lift), size=(w * px, 0.001, h * px),
                            rot=(90, 0, 0), emissive=glow))
        x0 += (len(rows[0]) + 1) * px
    return out


# The way local +X runs for a reader in front of a sign (on its local +Z side): the renderer's view space is
# right-handed, so one facing local -Z has local -X on his right.
SIGN_X = -1


def sign(name, lines, pos, yaw, px=0.02, plate=PLATE):
    """A name plate at `pos` (its middle), facing the way `yaw` turns +Z to: a dark board with a brass edge and
    lit capitals, one row of text per entry of `lines`."""
    line_h = 5 * px
    gap = 2 * px
    width = max(text_width(t, px) for t in lines) + 6 * px
    height = len(lines) * line_h + (len(lines) - 1) * gap + 4 * px
    kids = [part("edge", "box", PLATE_EDGE, (0, 0, 0.006), size=(width + 0.03, height + 0.03, 0.012)),
            part("board", "box", plate, (0, 0, 0.014), size=(width, height, 0.012))]
    for i, t in enumerate(lines):
        y = (len(lines) - 1) / 2 * (line_h + gap) - i * (line_h + gap)
        kids.append(obj(f"line{i + 1}", pos=(0, 0, 0.02), children=letters(t, px, y, 0.002)))
    return obj(name, pos=pos, rot=(0, yaw, 0), children=kids)


# Rooms named by the levels' texts, and the doorway each is entered by: the plate's words as the texts name it.
DOOR_SIGNS = [
    ("sign_kitchen", "door1", ["Kitchen"]),
    ("sign_sports_room", "door2", ["Sports Room"]),
    ("sign_tv_room", "door4", ["TV Room"]),
    ("sign_madam_room", "door5", ["Madam Room", "Teacher Cup Board"]),
    ("sign_first_floar_kitchen", "door7", ["First Floar", "Kitchen"]),
]


def door_signs(walls_by_level):
    """A plate over the hall's face of each named room's doorway, above the door, facing the hall."""
    out = []
    wanted = {door: (name, lines) for name, door, lines in DOOR_SIGNS}
    for level, walls in enumerate(walls_by_level):
        y0 = H.LEVELS[level]
        for w in walls:
            for c, wd, h, door in w.openings:
                if door not in wanted or w.axis != "z":
                    continue
                name, lines = wanted[door]
                # The hall lies towards x = 0 from the wall; the plate stands just off the wall's hall face.
                towards = 1 if w.c < 0 else -1
                x = w.c + towards * (H.T / 2 + 0.001)
                yaw = 90 if towards > 0 else -90
                out.append(sign(name, lines, (x, y0 + h + (H.INNER_H - h) / 2, c), yaw))
    return out


def up_arrow(name, base):
    """A flat lit arrowhead over the foot of flight A on the floor at `base`, pointing up, seen from the hall.
    It hangs just under the lintel: one coming down the flight meets it above his eyes, not in his face."""
    return part(name, "cone", ARROW, (-0.75, base + 2.72, H.WELL_Z - 0.03), radius=0.2, height=0.24,
                scale=(1, 1, 0.08), emissive=ARROW_GLOW)


def _strip(name, x0, x1, z0, z1, y):
    return part(name, "box", ARROW, ((x0 + x1) / 2, y + 0.004, (z0 + z1) / 2), size=(x1 - x0, 0.006, z1 - z0),
                emissive=ARROW_GLOW)


def _head(name, x, z, y, yaw):
    """A flat chevron on the floor pointing the way `yaw` turns +Z to: two strips meeting at its tip (boxes,
    not a cone: curved shapes are batched apart and would cost a draw of their own)."""
    kids = []
    for side, n in ((1, "left"), (-1, "right")):
        kids.append(part(n, "box", ARROW, (side * 0.085, 0, -0.085), size=(0.1, 0.006, 0.3), rot=(0, -side * 45, 0),
                         emissive=ARROW_GLOW))
    return obj(name, pos=(x, y + 0.004, z), rot=(0, yaw, 0), children=kids)


def floor_trails():
    """Lit trails on the floors to the foot of the next flight: on the ground floor straight up the hall to it;
    on the first floor from the top of the lower stair (x > 0) back round the divider's end to the upper one."""
    g, m = H.LEVELS[0], H.LEVELS[1]
    ax = -0.75
    return [
        _strip("trail_ground", ax - 0.05, ax + 0.05, 8.2, 9.45, g),
        _head("trail_ground_head", ax, 9.6, g, 0),
        _strip("trail_first_from", 0.7, 0.8, 9.15, 9.85, m),
        _strip("trail_first_across", ax - 0.05, 0.8, 9.05, 9.15, m),
        _strip("trail_first_to", ax - 0.05, ax + 0.05, 9.15, 9.45, m),
        _head("trail_first_head", ax, 9.6, m, 0),
    ]


def landing_signs():
    """Over each landing a lit "UP" with an arrow towards flight B and a "DOWN" with one towards flight A, facing
    one on the landing who looks at the back wall (towards +Z, as both flights arrive); x > 0 lies to his right.
    In front of the back wall's paper (0.02 thick)."""
    out = []
    for i, base in enumerate(H.LEVELS[:2]):
        top = base + H.RISE * H.STEPS
        tag = ("lower", "upper")[i]
        out.append(sign(f"landing_sign_{tag}", ["Up >"], (0.95, top + 1.25, H.WELL_BACK - 0.021), 180, px=0.03))
        # Under the landing's picture, which hangs over x < 0.
        out.append(sign(f"landing_down_{tag}", ["< Down"], (-0.95, top + 0.95, H.WELL_BACK - 0.021), 180,
                        px=0.03))
    return out


def way_down_signs():
    """On each upper floor, over the top of the flight that goes down (x > 0, where it meets the hall), a plate
    facing the hall: the way down to the main door, which players who have done the deed must find."""
    return [sign(f"way_down_{('first', 'top')[i]}", ["Down >", "Main Door"],
                 (0.75, base + 2.5, H.WELL_Z - 0.03), 180, px=0.025)
            for i, base in enumerate(H.LEVELS[1:])]


def cupboard_sign():
    """Her wardrobe's plate, in the words of the level that sends the player to it (on the wardrobe's front,
    above its doors, in the wardrobe's own space)."""
    return sign("sign_teacher_cup_board", ["Teacher Cup Board"], (0, 2.29, 0.3), 0, px=0.018)


def bearings(walls_by_level):
    """The house's way-finding group."""
    return group("bearings", [up_arrow("up_arrow_ground", H.LEVELS[0]), up_arrow("up_arrow_first", H.LEVELS[1])]
                 + floor_trails() + landing_signs() + way_down_signs() + door_signs(walls_by_level))


def plate_words():
    """The words of every plate, a line each (a line names one room or piece): the door signs' and the
    wardrobe's."""
    return [line for _, _, lines in DOOR_SIGNS for line in lines] + ["Teacher Cup Board"]


def check(repo):
    """Problems with the plates' words: each must be how one of the game's own texts (a quoted string of the
    game's sources: briefings, instructions) names its room or piece, so a player reading a text finds the
    plate that goes with it."""
    import os
    import re
    texts = []
    for folder in ("src/flow", "src/interaction"):
        for root, _, files in os.walk(os.path.join(repo, folder)):
            for f in files:
                if f.endswith(".cpp"):
                    with open(os.path.join(root, f), encoding="utf-8") as fh:
                        texts += re.findall(r'"((?:[^"\\]|\\.)*)"', fh.read())
    return [f"plate '{w}': no text of the game names it so" for w in plate_words()
            if not any(w in t for t in texts)]
