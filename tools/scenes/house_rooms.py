"""What stands in the rooms of the house, and the named places the levels use: item spots (each with an
`approach` child where a person stands to reach it), start markers and star places."""

import furniture as F
import house_bearings as HB
from house_layout import LEVELS, hinge
from scene_kit import box_collider, group, obj, part, rotate_y, yaw_towards

G, M, TOP = LEVELS


class Places:
    """Collects the spots, start markers and stars while the rooms are furnished."""

    def __init__(self):
        self.spots = []
        self.starts = []
        self.stars = []

    def spot(self, name, pos, approach, yaw=0.0):
        """An empty marker; `approach` (world) is where one stands to reach it."""
        local = rotate_y((approach[0] - pos[0], approach[1] - pos[1], approach[2] - pos[2]), -yaw)
        self.spots.append(obj(name, pos=pos, rot=(0, yaw, 0), children=[obj("approach", pos=local)]))


def two_doors(width, bottom, top, front_z, right_name, left_name, color, tags=False):
    """The pair of doors of a wardrobe or cupboard, in its local frame (front at +Z, opening towards +Z).
    Seen from the front, the right door hangs on local -X and the left one on local +X."""
    w = width / 2 - 0.03
    h = top - bottom
    right = hinge(right_name, (-width / 2 + 0.02, bottom, front_z), (0, 0, 1), w, h, color, thickness=0.03,
                  tag=right_name if tags else None)
    left = hinge(left_name, (width / 2 - 0.02, bottom, front_z), (0, 0, 1), w, h, color, mirror=True,
                 thickness=0.03, tag=left_name if tags else None)
    return [right, left]


def _balls(prefix, positions):
    cols = [(0.95, 0.45, 0.1), (0.95, 0.95, 0.95), (0.2, 0.4, 0.85), (0.9, 0.2, 0.2), (0.95, 0.85, 0.2)]
    return [part(f"{prefix}{i + 1}", "sphere", cols[i % len(cols)], p, radius=r) for i, (p, r) in enumerate(positions)]


def ground_floor(P):
    """Hall, kitchen, sports room, living room and TV room."""
    hall = group("hall_furniture", [
        F.rug("runner", (0, G, 5.4), 1.1, 7.0, (0.62, 0.18, 0.18)),
        F.plant("plant", (1.15, G, 6.2)),
        F.dresser("shoe_cabinet", (-1.18, G, 0.9), yaw=90, w=0.7, h=0.5, d=0.38, color=F.LIGHT_WOOD),
        # Past the main door's zone, and against the wall between the living room's and the TV room's doors.
        F.coat_rack("coat_rack", (1.18, G, 1.85)),
        F.dresser("sideboard", (1.24, G, 5.3), yaw=-90, w=1.0, h=0.8, d=0.4, color=F.WOOD),
        F.desk_lamp("sideboard_lamp", (1.24, G + 0.8, 5.55)),
    ])
    P.spot("ground_floor_floor_spot", (-0.8, G, 6.0), (0.0, G, 5.6))

    kitchen = group("kitchen_furniture", [
        F.counter("counter", (-9.59, G, 3.0), yaw=90, length=3.6),
        F.fridge("fridge", (-9.55, G, 6.45), yaw=90),
        F.table("table", (-5.8, G, 3.8), w=1.2, d=0.8, color=(0.85, 0.85, 0.82), legs=F.METAL),
        F.chair("chair1", (-5.8, G, 3.05), yaw=0, seat=(0.85, 0.6, 0.2)),
        F.chair("chair2", (-5.8, G, 4.55), yaw=180, seat=(0.85, 0.6, 0.2)),
    ])
    P.spot("kitchen_top_shelf", (-9.72, G + 1.955, 2.4), (-8.7, G, 2.4))
    P.spot("kitchen_counter", (-9.55, G + 0.925, 3.8), (-8.7, G, 3.8))

    sports = group("sports_room_furniture", [
        F.rack("sports_rack", (-9.675, G, 10.5), yaw=90),
        group("balls", _balls("ball", [((-9.65, G + 0.62, 9.7), 0.12), ((-9.65, G + 0.62, 11.3), 0.12),
                                       ((-9.65, G + 1.08, 9.75), 0.1), ((-9.65, G + 1.53, 10.3), 0.11)])),
        F.rug("exercise_mat", (-5.5, G, 11.0), 2.0, 1.0, (0.2, 0.35, 0.75)),
        F.exercise_bike("bike", (-4.0, G, 13.0), yaw=180),
        part("hoop_board", "box", (0.95, 0.95, 0.95), (-8.0, G + 2.5, 13.86), size=(1.0, 0.7, 0.04)),
        part("hoop_square", "box", (0.9, 0.2, 0.15), (-8.0, G + 2.4, 13.84), size=(0.4, 0.3, 0.01)),
        part("hoop_rim", "cylinder", (0.95, 0.4, 0.1), (-8.0, G + 2.26, 13.62), radius=0.22, height=0.02),
        obj("punching_bag", pos=(-3.2, G, 12.8), comps=[box_collider((0.42, 2.0, 0.42), center=(0, 2.0, 0),
                                                                        nav="obstacle")],
            children=[part("bag", "cylinder", (0.7, 0.12, 0.1), (0, 1.45, 0), radius=0.19, height=0.9),
                      part("chain", "cylinder", F.METAL, (0, 2.45, 0), radius=0.01, height=1.1)]),
    ])
    P.spot("sports_room_rack", (-9.65, G + 0.965, 10.5), (-8.75, G, 10.5), yaw=90)

    living = group("living_room_furniture", [
        F.rug("rug", (7.6, G, 3.5), 3.2, 2.6, (0.7, 0.25, 0.2)),
        F.sofa("sofa", (9.46, G, 3.5), yaw=-90, w=2.2),
        F.table("coffee_table", (7.0, G, 3.5), yaw=90, w=1.2, d=0.6, h=0.42, color=F.DARK_WOOD),
        F.armchair("armchair1", (6.6, G, 1.35), yaw=200),
        # Against the front wall between its windows, facing the armchair and the sofa.
        F.tv_on_stand("tv", (5.75, G, 0.33), w=1.2),
        F.floor_lamp("lamp", (9.5, G, 1.0)),
        F.plant("plant", (9.45, G, 6.45)),
        F.bookshelf("bookshelf", (3.4, G, 6.72), yaw=180, w=1.4, h=1.9),
    ])
    P.spot("living_room_sofa", (9.4, G + 0.48, 3.2), (8.2, G, 3.2), yaw=-90)

    tv = group("tv_room_furniture", [
        F.rug("rug", (6.5, G, 12.0), 3.0, 2.4, (0.3, 0.3, 0.55)),
        F.tv_on_stand("tv", (6.5, G, 13.69), yaw=180),
        F.sofa("sofa", (6.5, G, 10.4), yaw=0, w=2.2, color=(0.55, 0.35, 0.2), cushion=(0.7, 0.48, 0.3)),
        F.table("table", (3.8, G, 12.3), w=1.2, d=0.8),
        F.chair("chair", (3.8, G, 11.45), yaw=0),
        part("book_a", "box", (0.2, 0.35, 0.7), (3.3, G + 0.79, 12.45), size=(0.22, 0.05, 0.3), rot=(0, 12, 0)),
        part("book_b", "box", (0.75, 0.2, 0.2), (3.32, G + 0.84, 12.42), size=(0.2, 0.04, 0.28), rot=(0, -8, 0)),
    ])
    P.spot("tv_room_table", (3.9, G + 0.765, 12.35), (4.85, G, 12.3))
    P.spot("tv_room_chair", (3.8, G, 11.45), (3.8, G, 10.7))
    P.spot("tv_room_sofa", (6.5, G + 0.48, 10.5), (6.5, G, 11.6))
    return [hall, kitchen, sports, living, tv]


# Her TV's stand in her room, on the floor.
TEACHER_TV = (-2.55, M, 6.68)

def first_floor(P):
    """Hall with its sofa and oil corner, the teacher's room with her dressing room, the upper kitchen, the
    breakfast room and the guest room."""
    hall = group("hall_furniture", [
        F.sofa("sofa", (1.01, M, 6.0), yaw=-90, w=2.0, color=(0.5, 0.2, 0.35), cushion=(0.65, 0.3, 0.45)),
        F.table("corner_table", (1.2, M, 0.38), w=0.42, d=0.42, h=0.75, color=F.DARK_WOOD),
        F.plant("plant", (-1.12, M, 9.45)),
        F.rug("runner", (-0.5, M, 4.6), 1.0, 6.0, (0.2, 0.35, 0.45)),
    ])
    P.spot("first_floor_sofa", (0.95, M + 0.48, 6.0), (-0.35, M, 6.0), yaw=-90)
    P.spot("first_floor_sofa_seat", (0.98, M, 6.0), (-0.35, M, 6.0), yaw=-90)
    P.spot("oil_corner", (1.12, M + 0.755, 0.45), (0.3, M, 1.25))
    P.spot("outside_teacher_room", (-0.85, M, 3.5), (-0.05, M, 3.0))

    wardrobe = F.wardrobe_shell("wardrobe", (-4.6, M, 6.6), yaw=180)
    wardrobe["children"] += two_doors(2.0, 0.12, 2.06, 0.315, "r_almari_door", "l_almari_door",
                                      (0.75, 0.52, 0.32), tags=True)
    # Its plate, in the words the first level sends the player to it with.
    wardrobe["children"].append(HB.cupboard_sign())
    teacher = group("teacher_room_furniture", [
        F.rug("rug", (-4.6, M, 3.0), 3.0, 2.2, (0.55, 0.2, 0.3)),
        F.bed("bed", (-8.85, M, 1.5), yaw=90, blanket=(0.85, 0.35, 0.5)),
        F.table("bedside_table", (-9.62, M, 0.42), w=0.42, d=0.42, h=0.55, color=F.LIGHT_WOOD),
        F.desk_lamp("bedside_lamp", (-9.62, M + 0.55, 0.42)),
        F.table("desk", (-5.2, M, 0.55), w=1.4, d=0.8, color=(0.5, 0.3, 0.18)),
        F.chair("desk_chair", (-5.2, M, 1.45), yaw=180, seat=(0.8, 0.3, 0.45)),
        part("pen_cup", "cylinder", (0.2, 0.3, 0.6), (-5.75, M + 0.81, 0.3), radius=0.04, height=0.1),
        wardrobe,
        # Against the back wall beside the wardrobe, facing into the room: far enough along from her door
        # that one standing in its doorway cannot reach the screen and strike it instead of the door.
        F.tv_on_stand("tv", TEACHER_TV, yaw=180),
        # Her books, in the corner on the wardrobe's other side.
        F.bookshelf("shelves", (-6.2, M, 6.72), yaw=180, w=0.9, h=1.8, rows=3),
    ])
    P.spot("teacher_table", (-5.0, M + 0.76, 0.6), (-3.95, M, 0.9))
    P.spot("teacher_chair", (-5.2, M, 1.45), (-5.2, M, 2.3), yaw=180)
    P.spot("wardrobe_shelf", (-4.1, M + 1.0, 6.62), (-4.1, M, 5.45))
    P.spot("teacher_tv", (TEACHER_TV[0], M + 1.11, TEACHER_TV[2] - 0.002), (TEACHER_TV[0], M, 5.4), yaw=180)

    dressing = group("dressing_room_furniture", [
        F.dress_stand("stand", (-7.6, M, 6.62), yaw=180),
        F.dresser("dresser", (-9.65, M, 6.2), yaw=90, w=0.9, mirror=True, color=(0.9, 0.85, 0.8)),
        F.rug("rug", (-8.3, M, 5.6), 1.6, 1.2, (0.6, 0.4, 0.7)),
    ])
    P.spot("dress_stand", (-7.6, M + 1.2, 6.5), (-7.6, M, 5.4), yaw=180)

    kitchen = group("upper_kitchen_furniture", [
        F.counter("counter", (-6.0, M, 13.59), yaw=180, length=4.0),
        F.fridge("fridge", (-9.55, M, 12.0), yaw=90),
        F.table("table", (-5.5, M, 10.2), w=1.2, d=0.8, color=(0.9, 0.9, 0.86), legs=F.METAL),
        F.chair("chair1", (-5.5, M, 9.45), yaw=0, seat=(0.3, 0.6, 0.4)),
        F.chair("chair2", (-5.5, M, 10.95), yaw=180, seat=(0.3, 0.6, 0.4)),
    ])
    P.spot("first_floor_kitchen_shelf", (-6.5, M + 1.955, 13.72), (-6.5, M, 12.7), yaw=180)
    P.spot("first_floor_kitchen_counter", (-5.0, M + 0.925, 13.55), (-5.0, M, 12.7), yaw=180)

    breakfast = group("breakfast_room_furniture", [
        F.rug("rug", (5.4, M, 3.5), 3.4, 2.6, (0.75, 0.6, 0.3)),
        F.table("table", (5.4, M, 3.5), w=1.8, d=1.0, cloth=(0.95, 0.95, 0.9)),
        F.chair("her_chair", (6.78, M, 3.5), yaw=-90, seat=(0.75, 0.2, 0.2)),
        F.chair("chair2", (4.6, M, 2.55), yaw=0),
        F.chair("chair3", (4.6, M, 4.45), yaw=180),
        F.dresser("sideboard", (4.6, M, 0.33), w=1.8, h=0.85, d=0.45, color=F.WOOD),
        F.plant("plant", (9.4, M, 6.4)),
        part("jug", "cylinder", (0.85, 0.9, 0.95), (5.1, M + 0.86, 3.3), radius=0.06, height=0.2),
    ])
    P.spot("breakfast_bowl_table", (5.95, M + 0.765, 3.5), (6.0, M, 2.35))
    P.spot("breakfast_bowl_shelf", (4.4, M + 0.855, 0.33), (4.4, M, 1.4))
    P.spot("breakfast_chair", (6.78, M, 3.5), (7.5, M, 2.6), yaw=-90)

    guest = group("guest_room_furniture", [
        F.bed("bed", (8.85, M, 11.5), yaw=-90, blanket=(0.3, 0.55, 0.4)),
        F.dresser("dresser", (5.0, M, 13.68), yaw=180, w=1.2),
        F.rug("rug", (6.0, M, 10.5), 2.4, 1.8, (0.8, 0.75, 0.55)),
        F.table("bedside_table", (9.62, M, 12.62), w=0.42, d=0.42, h=0.55, color=F.LIGHT_WOOD),
        F.wardrobe("wardrobe", (8.6, M, 7.42)),
    ])
    P.spot("guest_room_floor", (5.2, M, 10.6), (5.2, M, 9.8))
    return [hall, teacher, dressing, kitchen, breakfast, guest]


def top_floor(P):
    """Party room with the cake table, store room with the locked cupboard, attic room, pizza room, study
    and bathroom."""
    hall = group("hall_furniture", [
        F.rug("runner", (0, TOP, 5.0), 1.0, 7.5, (0.5, 0.3, 0.2)),
    ])
    balloon_cols = [(0.95, 0.2, 0.3), (0.2, 0.5, 0.95), (0.95, 0.85, 0.2), (0.3, 0.8, 0.35)]
    balloons = []
    for i, (x, z) in enumerate(((-9.5, 0.6), (-9.4, 3.9), (-3.0, 4.05), (-8.2, 4.1))):
        balloons.append(part(f"balloon{i + 1}", "sphere", balloon_cols[i], (x, TOP + 2.1, z), radius=0.2,
                             scale=(1, 1.2, 1)))
    party = group("party_room_furniture", [
        F.round_table("round_table", (-6.0, TOP, 2.25)),
        F.chair("her_chair", (-6.0, TOP, 3.25), yaw=180, seat=(0.9, 0.4, 0.6)),
        F.chair("chair2", (-7.0, TOP, 2.25), yaw=90, seat=(0.9, 0.4, 0.6)),
        F.chair("chair3", (-6.0, TOP, 1.25), yaw=0, seat=(0.9, 0.4, 0.6)),
        part("banner", "box", (0.95, 0.6, 0.2), (-5.8, TOP + 2.45, 4.37), size=(3.4, 0.25, 0.02)),
        part("gift1", "box", (0.3, 0.5, 0.9), (-8.9, TOP + 0.15, 3.7), size=(0.3, 0.3, 0.3)),
        part("gift2", "box", (0.9, 0.3, 0.5), (-8.5, TOP + 0.12, 3.85), size=(0.25, 0.24, 0.25), rot=(0, 20, 0)),
        group("balloons", balloons),
    ])
    P.spot("cake_table", (-6.0, TOP + 0.765, 2.25), (-4.7, TOP, 2.25))
    P.spot("cake_chair", (-6.0, TOP, 3.25), (-5.0, TOP, 3.6), yaw=180)

    cupboard = F.wardrobe_shell("cupboard", (-9.625, TOP, 6.35), yaw=90, w=1.6, h=1.9, d=0.55,
                                color=(0.35, 0.42, 0.38))
    # The cat sits on its single shelf (top at 0.8); the pieces of the shell keep their own colliders.
    for c in cupboard["children"]:
        if c["name"] == "shelf":
            c["transform"]["position"][1] = 0.79
        if c["name"] == "divider":
            c["transform"]["position"][1] = 0.45
            c["components"][0]["size"][1] = 0.66
            c["components"][1]["size"][1] = 0.66
    cupboard["children"] = [c for c in cupboard["children"]
                            if c["name"] not in ("rail",) and not c["name"].startswith("clothes")]
    cupboard["children"] += two_doors(1.6, 0.12, 1.86, 0.29, "m3l2rightDoor", "m3l2leftDoor", (0.3, 0.36, 0.33))
    store = group("store_room_furniture", [
        cupboard,
        F.crate("crate1", (-3.9, TOP, 7.6)),
        F.crate("crate2", (-3.2, TOP, 7.7), size=(0.5, 0.4, 0.45), yaw=15),
        F.crate("crate3", (-3.7, TOP + 0.5, 7.62), size=(0.45, 0.35, 0.4), color=(0.6, 0.45, 0.28)),
        F.bookshelf("shelf", (-6.5, TOP, 8.02), yaw=180, w=1.2, h=1.8, rows=3),
    ])
    P.spot("cupboard_cat", (-9.625, TOP + 0.81, 6.35), (-8.45, TOP, 6.35), yaw=90)
    P.spot("cupboard_lock", (-9.3, TOP + 1.0, 6.35), (-8.45, TOP, 6.35), yaw=90)

    attic = group("attic_room_furniture", [
        F.crate("crate1", (-8.8, TOP, 13.3), size=(0.8, 0.6, 0.6)),
        F.crate("crate2", (-7.9, TOP, 13.4), size=(0.6, 0.5, 0.5), yaw=-10),
    ])

    pizza = group("pizza_room_furniture", [
        F.counter("counter", (9.59, TOP, 2.2), yaw=-90, length=2.4, stove=False, jars=False),
        F.table("table", (6.0, TOP, 2.2), w=1.2, d=0.8, cloth=(0.85, 0.25, 0.25)),
        F.chair("her_chair", (6.0, TOP, 3.05), yaw=180),
        F.chair("chair2", (6.0, TOP, 1.35), yaw=0),
    ])
    P.spot("pizza_shelf", (9.55, TOP + 0.925, 1.6), (8.55, TOP, 1.6), yaw=-90)
    P.spot("pizza_table", (6.0, TOP + 0.765, 2.4), (7.1, TOP, 2.4))
    P.spot("pizza_chair", (6.0, TOP, 3.05), (7.0, TOP, 3.4), yaw=180)

    study = group("study_furniture", [
        F.bookshelf("bookshelf", (9.72, TOP, 6.3), yaw=-90, w=1.6),
        F.table("desk", (5.5, TOP, 7.6), w=1.4, d=0.7, color=F.DARK_WOOD),
        F.chair("chair", (5.5, TOP, 6.9), yaw=0),
    ])
    P.spot("study_desk", (5.8, TOP + 0.765, 7.5), (5.8, TOP, 6.3))

    bath = group("bathroom_furniture", [
        F.bathtub("bathtub", (7.5, TOP, 13.45), yaw=180),
        F.dresser("sink_cabinet", (9.68, TOP, 10.5), yaw=-90, w=0.9, mirror=True, color=F.WHITE),
        part("sink", "cylinder", (0.95, 0.95, 0.95), (9.65, TOP + 0.84, 10.5), radius=0.18, height=0.06),
        obj("toilet", pos=(9.6, TOP, 12.2), rot=(0, -90, 0),
            comps=[box_collider((0.45, 0.8, 0.65), center=(0, 0.4, 0), nav="obstacle")],
            children=[part("bowl", "cylinder", F.WHITE, (0, 0.2, 0.05), radius=0.2, height=0.4),
                      part("tank", "box", F.WHITE, (0, 0.6, -0.22), size=(0.4, 0.4, 0.18))]),
    ])
    return [hall, party, store, attic, pizza, study, bath]


def garden_places(P):
    """The garden's spots."""
    P.spot("garden_ground", (-4.2, G, -6.8), (-3.4, G, -6.3))
    P.spot("garden_path", (0.5, G, -9.0), (0.0, G, -8.2))


# Where each level starts, and the way the player faces there: most in the garden, some on the street
# before the gate. Every one faces the main door.
STARTS = [
    ("start_m1l1", (-2.5, 0, -11.5)),
    ("start_m1l2", (0.0, 0, -17.0)),
    ("start_m1l3", (6.0, 0, -6.0)),
    ("start_m2l1", (-7.0, 0, -6.0)),
    ("start_m2l2", (-5.0, 0, -17.5)),
    ("start_m2l3", (3.5, 0, -12.0)),
    ("start_m3l1", (-2.5, 0, -5.0)),
    ("start_m3l2", (5.0, 0, -17.0)),
    ("start_m3l3", (7.5, 0, -9.5)),
    ("start_m3l4", (-7.5, 0, -10.0)),
]

STARS = [
    ("star1", (-6.5, 1.3, -10.5)),      # garden
    ("star2", (4.5, 1.3, 1.9)),         # living room
    ("star3", (0.0, M + 1.3, 8.0)),     # first-floor hall
    ("star4", (-5.0, 1.3, 9.0)),        # sports room
    ("star5", (0.0, TOP + 1.3, 4.6)),   # top-floor hall
    ("star6", (-4.0, 1.3, 5.8)),        # kitchen
    ("star7", (6.2, M + 1.3, 8.6)),     # guest room
    ("star8", (-3.4, TOP + 1.3, 3.7)),  # party room
]


def star(name, pos):
    """A golden star: a flattened ball with five points, a solid box collider for the camera's ray (layer
    prop, so it never blocks the way) and a pick-up Animator that the ray switches on."""
    gold, glow = (1.0, 0.82, 0.15), (0.55, 0.4, 0.05)
    kids = [part("core", "sphere", gold, (0, 0, 0), radius=0.11, scale=(1, 1, 0.45), emissive=glow, static=False)]
    for i in range(5):
        a = i * 72.0
        kids.append(obj(f"point{i + 1}", rot=(0, 0, -a), children=[
            part("cone", "cone", gold, (0, 0.16, 0), radius=0.075, height=0.2, scale=(1, 1, 0.5), emissive=glow,
                 static=False)]))
    return obj(name, tag="stars", pos=pos, shown=False,
               comps=[box_collider((0.5, 0.5, 0.3), layer="prop"),
                      {"type": "Animator", "enabled": False, "clip": "star_pick"}],
               children=[obj("shape", children=kids)])


def markers():
    """The start markers, each turned to face the main door."""
    out = []
    for name, pos in STARTS:
        out.append(obj(name, pos=pos, rot=(0, yaw_towards(pos, (0, 0, 0)), 0)))
    return group("markers", [group("starts", out)])
