"""Furniture of procedural shapes. Every piece stands on its own object at floor level, faces its local +Z
(the side a person uses) and turns by `yaw`; its body collider is a nav obstacle so the mesh goes round it.
Props on top of furniture draw only: the items of the levels bring their own colliders.
"""

from scene_kit import box_collider, mesh, obj, part

WOOD = (0.55, 0.36, 0.2)
DARK_WOOD = (0.36, 0.22, 0.13)
LIGHT_WOOD = (0.78, 0.62, 0.42)
WHITE = (0.93, 0.93, 0.9)
METAL = (0.62, 0.64, 0.66)
BLACK = (0.08, 0.08, 0.09)


def _body(size, centre):
    return box_collider(size, center=centre, nav="obstacle")


def table(name, pos, yaw=0, w=1.4, d=0.8, h=0.76, color=WOOD, legs=DARK_WOOD, cloth=None):
    """A table with four legs; `cloth` adds a table cloth hanging over its edges."""
    kids = [part("top", "box", color, (0, h - 0.025, 0), size=(w, 0.05, d), pattern="wood")]
    lx, lz = w / 2 - 0.07, d / 2 - 0.07
    for i, (sx, sz) in enumerate(((1, 1), (-1, 1), (1, -1), (-1, -1))):
        kids.append(part(f"leg{i + 1}", "box", legs, (sx * lx, (h - 0.05) / 2, sz * lz), size=(0.06, h - 0.05, 0.06)))
    if cloth:
        kids.append(part("cloth", "box", cloth, (0, h - 0.09, 0), size=(w + 0.06, 0.14, d + 0.06)))
    return obj(name, pos=pos, rot=(0, yaw, 0), comps=[_body((w, h, d), (0, h / 2, 0))], children=kids)


def round_table(name, pos, r=0.6, h=0.76, cloth=(0.95, 0.75, 0.82)):
    """A round table under a long cloth (the party table)."""
    kids = [
        part("cloth", "cylinder", cloth, (0, (h - 0.02) / 2 + 0.01, 0), radius=r + 0.04, height=h - 0.02),
        part("top", "cylinder", WHITE, (0, h - 0.01, 0), radius=r + 0.06, height=0.02),
        part("ribbon", "cylinder", (0.85, 0.3, 0.5), (0, h - 0.12, 0), radius=r + 0.05, height=0.05),
    ]
    return obj(name, pos=pos, comps=[_body((2 * r, h, 2 * r), (0, h / 2, 0))], children=kids)


def chair(name, pos, yaw=0, color=WOOD, seat=(0.7, 0.2, 0.2)):
    """A chair; the sitter faces local +Z, the back (running down to the floor as the back legs) is at -Z."""
    kids = [part("seat", "box", seat, (0, 0.46, 0), size=(0.46, 0.06, 0.46)),
            part("back", "box", color, (0, 0.495, -0.21), size=(0.46, 0.99, 0.05))]
    for i, sx in enumerate((1, -1)):
        kids.append(part(f"leg{i + 1}", "box", color, (sx * 0.19, 0.22, 0.19), size=(0.05, 0.44, 0.05)))
    return obj(name, pos=pos, rot=(0, yaw, 0), comps=[_body((0.46, 0.99, 0.46), (0, 0.495, 0))], children=kids)


def sofa(name, pos, yaw=0, w=2.0, color=(0.25, 0.42, 0.62), cushion=(0.33, 0.52, 0.72)):
    """A sofa of a base, a back, two arms and seat cushions; the seat top is at 0.45."""
    d = 0.88
    kids = [part("base", "box", color, (0, 0.2, 0.02), size=(w, 0.4, d - 0.04)),
            part("back", "box", color, (0, 0.62, -d / 2 + 0.11), size=(w, 0.84, 0.22)),
            part("arm_l", "box", color, (-w / 2 + 0.09, 0.32, 0.02), size=(0.18, 0.64, d - 0.04)),
            part("arm_r", "box", color, (w / 2 - 0.09, 0.32, 0.02), size=(0.18, 0.64, d - 0.04))]
    n = 1 if w < 1.2 else 2
    cw = (w - 0.36) / n
    for i in range(n):
        x = -w / 2 + 0.18 + cw * (i + 0.5)
        kids.append(part(f"cushion{i + 1}", "box", cushion, (x, 0.43, 0.08), size=(cw - 0.03, 0.1, d - 0.3)))
    return obj(name, pos=pos, rot=(0, yaw, 0), comps=[_body((w, 1.04, d), (0, 0.52, 0))], children=kids)


def armchair(name, pos, yaw=0, color=(0.6, 0.3, 0.2)):
    """A one-seat sofa."""
    return sofa(name, pos, yaw, w=0.95, color=color, cushion=(0.7, 0.4, 0.28))


def bed(name, pos, yaw=0, w=1.5, length=2.1, blanket=(0.55, 0.3, 0.55), pillow=WHITE):
    """A bed: the head board at local -Z, the foot at local +Z."""
    kids = [part("frame", "box", DARK_WOOD, (0, 0.18, 0), size=(w, 0.3, length)),
            part("mattress", "box", WHITE, (0, 0.42, 0.02), size=(w - 0.08, 0.18, length - 0.1)),
            part("blanket", "box", blanket, (0, 0.52, 0.3), size=(w - 0.04, 0.05, length - 0.68)),
            part("head_board", "box", DARK_WOOD, (0, 0.6, -length / 2 + 0.04), size=(w, 1.0, 0.08)),
            part("pillow", "box", pillow, (0, 0.56, -length / 2 + 0.35), size=(w - 0.4, 0.12, 0.4))]
    return obj(name, pos=pos, rot=(0, yaw, 0), comps=[_body((w, 0.6, length), (0, 0.3, 0))], children=kids)


def tv_on_stand(name, pos, yaw=0, w=1.3):
    """A low TV stand with a flat TV on it; the screen faces local +Z, its centre at (0, 1.13, 0.02)."""
    kids = [part("stand", "box", DARK_WOOD, (0, 0.25, 0), size=(w, 0.5, 0.42)),
            part("tv_foot", "box", BLACK, (0, 0.62, -0.03), size=(0.12, 0.24, 0.12)),
            part("tv_body", "box", BLACK, (0, 1.1, -0.03), size=(1.15, 0.68, 0.06)),
            part("screen", "box", (0.09, 0.12, 0.2), (0, 1.11, 0.002), size=(1.05, 0.6, 0.01),
                 emissive=(0.02, 0.03, 0.06))]
    return obj(name, pos=pos, rot=(0, yaw, 0), comps=[_body((w, 0.5, 0.42), (0, 0.25, 0))], children=kids)


def counter(name, pos, yaw=0, length=3.0, stove=True, sink=True, top_shelf=True, jars=True):
    """Kitchen base cabinets with a work top, a sink, a stove and a top shelf above (the shelf board's top
    at 1.95, 0.35 deep, its front edge at local z -0.05)."""
    d = 0.62
    kids = [part("cabinets", "box", WHITE, (0, 0.44, 0), size=(length, 0.88, d - 0.02)),
            part("work_top", "box", (0.32, 0.32, 0.35), (0, 0.9, 0.01), size=(length + 0.02, 0.04, d + 0.02))]
    kids.append(part("handle_rail", "box", METAL, (0, 0.8, d / 2), size=(length - 0.2, 0.02, 0.02)))
    if sink:
        kids.append(part("sink", "box", METAL, (length / 2 - 0.6, 0.915, 0.03), size=(0.55, 0.02, 0.4)))
    if stove:
        kids.append(part("stove", "box", BLACK, (-length / 2 + 0.6, 0.925, 0.02), size=(0.6, 0.01, 0.52)))
        for i, (bx, bz) in enumerate(((-0.14, -0.12), (0.14, -0.12), (-0.14, 0.13), (0.14, 0.13))):
            kids.append(part(f"burner{i + 1}", "cylinder", (0.35, 0.33, 0.3), (-length / 2 + 0.6 + bx, 0.935, 0.02 + bz),
                             radius=0.07, height=0.012))
    if top_shelf:
        kids.append(part("top_shelf", "box", LIGHT_WOOD, (0, 1.935, -d / 2 + 0.175), size=(length, 0.03, 0.35),
                         pattern="wood"))
        if jars:
            for i, (x, col) in enumerate(((-0.9, (0.85, 0.55, 0.2)), (-0.7, (0.3, 0.6, 0.3)), (0.95, (0.8, 0.2, 0.2)))):
                if abs(x) < length / 2 - 0.1:
                    kids.append(part(f"jar{i + 1}", "cylinder", col, (x, 2.03, -d / 2 + 0.17), radius=0.06, height=0.16))
    return obj(name, pos=pos, rot=(0, yaw, 0), comps=[_body((length, 0.92, d), (0, 0.46, 0))], children=kids)


def fridge(name, pos, yaw=0):
    """A tall fridge with two doors and handles."""
    kids = [part("body", "box", (0.9, 0.92, 0.94), (0, 0.92, 0), size=(0.72, 1.84, 0.66)),
            part("split", "box", (0.5, 0.5, 0.52), (0, 1.26, 0.332), size=(0.7, 0.015, 0.01)),
            part("handle_top", "box", METAL, (0.28, 1.55, 0.35), size=(0.03, 0.35, 0.03)),
            part("handle_bottom", "box", METAL, (0.28, 0.95, 0.35), size=(0.03, 0.35, 0.03))]
    return obj(name, pos=pos, rot=(0, yaw, 0), comps=[_body((0.72, 1.84, 0.66), (0, 0.92, 0))], children=kids)


def wardrobe_shell(name, pos, yaw=0, w=2.0, h=2.1, d=0.6, color=(0.62, 0.4, 0.25)):
    """A hollow wardrobe: back, sides, top, bottom and a middle shelf (top at 1.0), each its own collider, so
    the ray reaches what lies inside once a door is open. The doors are added by the caller."""
    t = 0.04
    pieces = [("back", (0, h / 2, -d / 2 + t / 2), (w, h, t)),
              ("side_l", (-w / 2 + t / 2, h / 2, 0), (t, h, d)),
              ("side_r", (w / 2 - t / 2, h / 2, 0), (t, h, d)),
              ("roof", (0, h - t / 2, 0), (w, t, d)),
              ("bottom", (0, 0.06, 0), (w, 0.12, d)),
              ("shelf", (0, 0.99, 0), (w - 2 * t, 0.02, d - t)),
              ("divider", (0, 0.55, 0), (0.02, 0.86, d - t))]
    kids = []
    for n, c, s in pieces:
        kids.append(obj(n, pos=c, comps=[mesh("box", color, size=s, pattern="wood"),
                                          box_collider(s, nav="obstacle")]))
    kids.append(part("rail", "cylinder", METAL, (0, 1.85, 0), radius=0.012, height=w - 0.1, rot=(0, 0, 90)))
    for i, (x, col) in enumerate(((-0.5, (0.8, 0.25, 0.3)), (-0.3, (0.25, 0.45, 0.7)), (0.45, (0.9, 0.8, 0.3)))):
        kids.append(part(f"clothes{i + 1}", "box", col, (x, 1.5, 0), size=(0.08, 0.65, 0.42)))
    return obj(name, pos=pos, rot=(0, yaw, 0), children=kids)


def rack(name, pos, yaw=0, w=2.4, h=1.8, d=0.45, shelves=(0.95, 1.4)):
    """An open metal rack on a solid base (its top at 0.5) with shelf boards above; only the base is an
    obstacle, so rays reach what lies on the boards."""
    kids = [part("base", "box", (0.3, 0.34, 0.4), (0, 0.25, 0), size=(w, 0.5, d))]
    for i, (sx, sz) in enumerate(((1, 1), (-1, 1), (1, -1), (-1, -1))):
        kids.append(part(f"post{i + 1}", "box", (0.2, 0.25, 0.3), (sx * (w / 2 - 0.03), h / 2, sz * (d / 2 - 0.03)),
                         size=(0.05, h, 0.05)))
    for i, y in enumerate(shelves):
        kids.append(part(f"shelf{i + 1}", "box", (0.72, 0.72, 0.7), (0, y, 0), size=(w, 0.03, d)))
    return obj(name, pos=pos, rot=(0, yaw, 0), comps=[_body((w, 0.5, d), (0, 0.25, 0))], children=kids)


def bookshelf(name, pos, yaw=0, w=1.2, h=2.0, d=0.35, rows=3):
    """A bookshelf against a wall, filled with books of many colours."""
    colors = [(0.7, 0.15, 0.15), (0.15, 0.35, 0.65), (0.2, 0.55, 0.3), (0.85, 0.7, 0.2), (0.45, 0.2, 0.5),
              (0.9, 0.45, 0.15)]
    kids = [part("back", "box", DARK_WOOD, (0, h / 2, -d / 2 + 0.01), size=(w, h, 0.02)),
            part("side_l", "box", DARK_WOOD, (-w / 2 + 0.015, h / 2, 0), size=(0.03, h, d)),
            part("side_r", "box", DARK_WOOD, (w / 2 - 0.015, h / 2, 0), size=(0.03, h, d))]
    k = 0
    for r in range(rows + 1):
        y = 0.05 + r * (h - 0.1) / rows
        kids.append(part(f"board{r + 1}", "box", WOOD, (0, y, 0), size=(w, 0.03, d), pattern="wood"))
        if r < rows:
            # Rows of books: one long run or two with a gap between them, in different heights and colours.
            spans = (((-w / 2 + 0.05, w / 2 - 0.25),) if r % 2 else
                     ((-w / 2 + 0.05, -0.1), (0.05, w / 2 - 0.08)))
            for x0, x1 in spans:
                bh = 0.24 + 0.05 * ((k * 5) % 3)
                kids.append(part(f"books{k + 1}", "box", colors[k % len(colors)], ((x0 + x1) / 2, y + 0.015 + bh / 2, 0.01),
                                 size=(x1 - x0, bh, d - 0.08)))
                k += 1
    return obj(name, pos=pos, rot=(0, yaw, 0), comps=[_body((w, h, d), (0, h / 2, 0))], children=kids)


def plant(name, pos, h=1.1, leaves=(0.2, 0.5, 0.22)):
    """A pot plant."""
    kids = [part("pot", "cylinder", (0.65, 0.35, 0.22), (0, 0.18, 0), radius=0.18, height=0.36),
            part("leaves", "sphere", leaves, (0, h - 0.3, 0), radius=0.32)]
    return obj(name, pos=pos, comps=[_body((0.4, 0.4, 0.4), (0, 0.2, 0))], children=kids)


def floor_lamp(name, pos):
    """A standing lamp."""
    kids = [part("foot", "cylinder", BLACK, (0, 0.02, 0), radius=0.18, height=0.04),
            part("pole", "cylinder", METAL, (0, 0.8, 0), radius=0.02, height=1.55),
            part("shade", "cone", (0.95, 0.88, 0.7), (0, 1.6, 0), radius=0.24, height=0.34,
                 emissive=(0.25, 0.22, 0.12))]
    return obj(name, pos=pos, comps=[_body((0.36, 1.7, 0.36), (0, 0.85, 0))], children=kids)


def rug(name, pos, w, d, color, yaw=0):
    """A rug (carpet pattern), flat on the floor."""
    return obj(name, pos=(pos[0], pos[1] + 0.006, pos[2]), rot=(0, yaw, 0),
               comps=[mesh("box", color, size=(w, 0.01, d), pattern="carpet")])


def dresser(name, pos, yaw=0, w=1.0, h=0.8, d=0.45, color=LIGHT_WOOD, mirror=False):
    """A chest of drawers; `mirror` adds a mirror above it."""
    kids = [part("body", "box", color, (0, h / 2, 0), size=(w, h, d), pattern="wood")]
    for i in range(3):
        y = 0.15 + i * (h - 0.15) / 3 + 0.1
        kids.append(part(f"line{i + 1}", "box", DARK_WOOD, (0, y + 0.11, d / 2 + 0.002), size=(w - 0.06, 0.01, 0.01)))
    if mirror:
        kids.append(part("mirror_frame", "box", DARK_WOOD, (0, h + 0.55, -d / 2 + 0.03), size=(0.7, 0.9, 0.03)))
        kids.append(part("mirror", "box", (0.7, 0.82, 0.9), (0, h + 0.55, -d / 2 + 0.05), size=(0.6, 0.8, 0.01),
                         emissive=(0.08, 0.1, 0.12)))
    return obj(name, pos=pos, rot=(0, yaw, 0), comps=[_body((w, h, d), (0, h / 2, 0))], children=kids)


def dress_stand(name, pos, yaw=0):
    """A stand for a dress: a base, a pole and shoulders (the dress item hangs in front of it)."""
    kids = [part("base", "cylinder", DARK_WOOD, (0, 0.03, 0), radius=0.25, height=0.06),
            part("pole", "cylinder", METAL, (0, 0.75, 0), radius=0.025, height=1.4),
            part("shoulders", "box", DARK_WOOD, (0, 1.45, 0), size=(0.44, 0.05, 0.06))]
    return obj(name, pos=pos, rot=(0, yaw, 0), comps=[_body((0.5, 1.5, 0.5), (0, 0.75, 0))], children=kids)


def bathtub(name, pos, yaw=0):
    """A bathtub with a tap."""
    kids = [part("tub", "box", WHITE, (0, 0.28, 0), size=(1.7, 0.56, 0.75)),
            part("water", "box", (0.55, 0.75, 0.9), (0, 0.5, 0), size=(1.55, 0.02, 0.6)),
            part("tap", "cylinder", METAL, (-0.78, 0.66, 0), radius=0.025, height=0.2)]
    return obj(name, pos=pos, rot=(0, yaw, 0), comps=[_body((1.7, 0.56, 0.75), (0, 0.28, 0))], children=kids)


def crate(name, pos, size=(0.6, 0.5, 0.5), color=(0.68, 0.52, 0.3), yaw=0):
    """A cardboard box for the store rooms."""
    kids = [part("box", "box", color, (0, size[1] / 2, 0), size=size)]
    return obj(name, pos=pos, rot=(0, yaw, 0), comps=[_body(size, (0, size[1] / 2, 0))], children=kids)


def exercise_bike(name, pos, yaw=0):
    """A stationary bike of a frame, a seat, a wheel and handle bars."""
    kids = [part("frame", "box", (0.75, 0.1, 0.1), (0, 0.35, 0), size=(0.12, 0.12, 1.0)),
            part("wheel", "cylinder", BLACK, (0, 0.35, 0.42), radius=0.26, height=0.08, rot=(0, 0, 90)),
            part("seat_post", "cylinder", METAL, (0, 0.65, -0.3), radius=0.03, height=0.5),
            part("seat", "box", BLACK, (0, 0.92, -0.3), size=(0.22, 0.06, 0.3)),
            part("bar_post", "cylinder", METAL, (0, 0.75, 0.35), radius=0.03, height=0.8),
            part("bars", "cylinder", BLACK, (0, 1.15, 0.35), radius=0.025, height=0.5, rot=(0, 0, 90))]
    return obj(name, pos=pos, rot=(0, yaw, 0), comps=[_body((0.5, 1.1, 1.1), (0, 0.55, 0))], children=kids)


def tree(name, pos, h=3.4, kind="round"):
    """A garden tree: a trunk with a round crown or a pine of cones."""
    kids = [part("trunk", "cylinder", (0.4, 0.27, 0.15), (0, h * 0.3, 0), radius=0.16, height=h * 0.6)]
    if kind == "round":
        kids.append(part("crown", "sphere", (0.22, 0.5, 0.2), (0, h * 0.72, 0), radius=h * 0.3))
    else:
        kids.append(part("cone1", "cone", (0.13, 0.38, 0.18), (0, h * 0.55, 0), radius=h * 0.26, height=h * 0.5))
        kids.append(part("cone2", "cone", (0.15, 0.42, 0.2), (0, h * 0.82, 0), radius=h * 0.19, height=h * 0.4))
    return obj(name, pos=pos, comps=[_body((0.36, h * 0.6, 0.36), (0, h * 0.3, 0))], children=kids)


def flower_bed(name, pos, w=2.2, d=0.9, yaw=0):
    """A low bed of earth with flowers."""
    kids = [part("earth", "box", (0.4, 0.27, 0.16), (0, 0.1, 0), size=(w, 0.2, d)),
]
    cols = [(0.9, 0.2, 0.3), (0.95, 0.85, 0.2), (0.85, 0.4, 0.8), (0.95, 0.55, 0.15)]
    n = max(2, int(w / 1.2))
    for i in range(n):
        x = -w / 2 + (i + 0.5) * w / n
        z = 0.15 if i % 2 else -0.15
        kids.append(part(f"flower{i + 1}", "sphere", cols[i % 4], (x, 0.32, z), radius=0.13))
    return obj(name, pos=pos, rot=(0, yaw, 0), comps=[_body((w, 0.45, d), (0, 0.225, 0))], children=kids)


def bench(name, pos, yaw=0):
    """A garden bench."""
    kids = [part("seat", "box", WOOD, (0, 0.45, 0), size=(1.6, 0.05, 0.45), pattern="wood"),
            part("back", "box", WOOD, (0, 0.78, -0.2), size=(1.6, 0.35, 0.04), pattern="wood"),
            part("legs", "box", BLACK, (0, 0.22, 0), size=(1.3, 0.44, 0.06))]
    return obj(name, pos=pos, rot=(0, yaw, 0), comps=[_body((1.6, 1.0, 0.45), (0, 0.5, 0))], children=kids)


def desk_lamp(name, pos):
    """A small lamp for a table top (draws only)."""
    return obj(name, pos=pos, children=[
        part("foot", "cylinder", BLACK, (0, 0.015, 0), radius=0.07, height=0.03),
        part("pole", "cylinder", METAL, (0, 0.18, 0), radius=0.012, height=0.32),
        part("shade", "cone", (0.9, 0.3, 0.25), (0, 0.36, 0), radius=0.11, height=0.16)])


def coat_rack(name, pos, coats=((0.55, 0.2, 0.18), (0.25, 0.32, 0.5))):
    """A standing coat rack with a hat and coats hung on it."""
    kids = [part("foot", "cylinder", DARK_WOOD, (0, 0.03, 0), radius=0.22, height=0.06),
            part("pole", "cylinder", DARK_WOOD, (0, 0.9, 0), radius=0.025, height=1.75),
            part("hooks", "box", DARK_WOOD, (0, 1.68, 0), size=(0.42, 0.03, 0.42), rot=(0, 45, 0)),
            part("hat", "cylinder", BLACK, (0, 1.82, 0), radius=0.13, height=0.1)]
    for i, col in enumerate(coats):
        kids.append(part(f"coat{i + 1}", "box", col, ((-0.13, 0.13)[i % 2], 1.25, 0.05 * (1 - 2 * (i % 2))),
                         size=(0.2, 0.8, 0.3)))
    return obj(name, pos=pos, comps=[_body((0.44, 1.8, 0.44), (0, 0.9, 0))], children=kids)


def wardrobe(name, pos, yaw=0, w=1.6, h=2.1, d=0.6, color=(0.7, 0.55, 0.38)):
    """A closed wardrobe (one solid body) with two doors drawn on its front and their handles."""
    kids = [part("body", "box", color, (0, h / 2, 0), size=(w, h, d), pattern="wood"),
            part("doors", "box", LIGHT_WOOD, (0, h / 2 + 0.03, d / 2 + 0.005), size=(w - 0.08, h - 0.16, 0.01),
                 pattern="wood"),
            part("split", "box", DARK_WOOD, (0, h / 2 + 0.03, d / 2 + 0.011), size=(0.015, h - 0.16, 0.004)),
            part("handles", "box", METAL, (0, h / 2 + 0.05, d / 2 + 0.02), size=(0.16, 0.18, 0.02))]
    return obj(name, pos=pos, rot=(0, yaw, 0), comps=[_body((w, h, d), (0, h / 2, 0))], children=kids)
