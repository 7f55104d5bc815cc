"""The in-play teachers who patrol the house while the player looks for the level's item, and the caught
sequence each one hands over to.

Each in-play teacher is the object /teachers/<name>: the teacher model with a navigation agent and a walker
that loops over her route, her eyes (one forward sight ray at head height), her sounds and the route's
waypoints. The level controller shows her when the intro ends; the player avatar hides her when the final
cut scene begins. Mode 1 level 2's teacher runs `pathFollower`: she yawns, walks a few steps, picks her
newspaper up from the floor and patrols with it. The others run `l2_charWalk` and walk from the hand-over.

Every route is a loop through the level's two places, the room where the item is found and the place of the
prank, and out to a far turn (the top floor's front, the party room, or her own room on the first floor) from
which her way back is long. Her eyes see only along her own floor and only ahead, so a careful player waits out
of her sight (outside the main door, a floor below her, in a room off her way) until she turns away to the far
end, and then has time for his errand. She patrols at 0.5 units a second and chases at 0.8; the player walks
at 1.6, so a chase is won only by a sustained run, and she catches a player who stands, dithers or runs into a
room without another way out. A closed door hides him (her DoorOpener opens the doors on her way).

A catch shows the level's caught sequence, /game/caught/<level>: her model standing over the player's spot,
seen from where he fell, until `char_caught` loads the level end and its failure panel.
"""

import teacher_model as TM
import ui_kit as UI
from gp_kit import obj, node, rnd
from scene_kit import look_rotation, part

# How far her eyes reach, units: a room's length, not the whole hall.
SIGHT = 8
# Her eyes at head height, a little in front of the head's collider centre (the ray ignores the collider it
# starts in, so her own head never hides the player).
EYES = (0, 1.6, 0.12)

# Waypoints, in world units, of each in-play teacher's loop, and where she stands at the hand-over (the first
# waypoint is walked to first). Between two waypoints the navigation mesh finds the way (stairs included).
F1, F2 = 3.2, 6.4
# The far end of the top floor's hall, where several of her rounds turn: a dead end no player needs.
TOP_FRONT = (0.0, F2, 0.9)
# The ground floor's hall behind the main door.
HALL_FRONT = (0.0, 0.0, 1.6)
# Mode 3's rooms, a little inside each door: the guest room and her own room (front, and back by the dressing
# room) on the first floor, the sports and TV rooms at the back of the ground floor, the party, store and pizza
# rooms on the top floor.
M3_GUEST = (4.5, F1, 10.0)
M3_HER_ROOM = (-5.0, F1, 1.6)
M3_HER_ROOM_BACK = (-4.6, F1, 5.6)
M3_SPORTS = (-6.5, 0.0, 9.6)
M3_TV = (4.0, 0.0, 9.8)
M3_PARTY = (-4.2, F2, 3.4)
M3_STORE = (-6.5, F2, 6.3)
M3_PIZZA = (4.5, F2, 2.0)
ROUTES = {
    # Mode 1 level 2: from her bowl in the breakfast room down to the kitchen, where the salt stands on the top
    # shelf, then up to the top floor's front and back to her breakfast.
    "l2_teacher_walk": {
        "start": (4.6, F1, 1.4), "yaw": 0,
        "points": [(4.6, F1, 5.2), (-3.2, 0.0, 3.0), (-7.6, 0.0, 3.4), TOP_FRONT],
        "walker": "pathFollower"},
    # Mode 1 level 3: from her TV down to the main door, where the garden and its hammer lie behind it, up to
    # the top floor's front and back to her TV.
    "l3_teacher_walk": {
        "start": (-3.4, F1, 5.4), "yaw": 90,
        "points": [(-2.6, F1, 5.4), (-3.4, F1, 3.2), HALL_FRONT, TOP_FRONT],
        "walker": "l2_charWalk"},
    # Mode 2 level 1: from the back of her room by the dressing room's door down to the main door (the
    # hammer on the garden path, the lock outside), up to the top floor's front and back.
    "M2l1_teacher_walk": {
        "start": (-5.5, F1, 5.0), "yaw": 90,
        "points": [(-4.6, F1, 5.6), (-3.4, F1, 2.6), HALL_FRONT, TOP_FRONT],
        "walker": "l2_charWalk"},
    # Mode 2 level 2: from her pizza in the pizza room down to the first floor's kitchen, where the chilli
    # stands on the counter, back up to the party room across the top floor's hall and round to her pizza.
    "M2l2_teacher_walk": {
        "start": (5.0, F2, 1.2), "yaw": 0,
        "points": [(5.0, F2, 3.4), (-3.0, F1, 8.0), (-7.0, F1, 10.8), (-3.2, F2, 1.7), (-8.0, F2, 1.3),
                   (-8.0, F2, 3.8), (-3.2, F2, 1.7), (0.2, F2, 2.4)],
        "walker": "l2_charWalk"},
    # Mode 2 level 3: up and down the first floor's hall, past the corner table with the oil and her door at
    # its front, and up to the top floor's front and back.
    "M2l3_teacher_walk": {
        "start": (0.0, F1, 6.5), "yaw": 180,
        "points": [(0.0, F1, 2.6), TOP_FRONT],
        "walker": "l2_charWalk"},
    # Mode 3 level 1: from the front of the first floor's hall past her sofa into the guest room, where the
    # pillow lies, down to the ground floor's hall by the pin, up to the top floor's front and round the party
    # room, and down to her sofa again.
    "M3l1_teacher_walk": {
        "start": (0.0, F1, 2.0), "yaw": 0,
        "points": [(-0.2, F1, 5.2), M3_GUEST, (0.2, 0.0, 5.0), TOP_FRONT, M3_PARTY],
        "walker": "l2_charWalk"},
    # Mode 3 level 2: from the sports room with its hammer up both flights to the store room and its cupboard,
    # down to her own room's front and back on the first floor, and down to the sports room again.
    "M3l2_teacher_walk": {
        "start": (-4.0, 0.0, 9.6), "yaw": -90,
        "points": [M3_SPORTS, M3_STORE, M3_HER_ROOM, M3_HER_ROOM_BACK],
        "walker": "l2_charWalk"},
    # Mode 3 level 3: from the TV room with the sparkler on its table up both flights to the party room where
    # her cake stands, down to her own room's front and back on the first floor, and down to the TV room.
    "M3l3_teacher_walk": {
        "start": (4.0, 0.0, 11.2), "yaw": 180,
        "points": [M3_TV, M3_PARTY, M3_HER_ROOM, M3_HER_ROOM_BACK],
        "walker": "l2_charWalk"},
    # Mode 3 level 4: from the sports room with the gloves across to the TV room with her book, up to the guest
    # room where the spider sits, up to the top floor's front, round the party room and the pizza room, and
    # down to the sports room again.
    "M3l4_teacher_walk": {
        "start": (-3.5, 0.0, 9.4), "yaw": -90,
        "points": [M3_SPORTS, M3_TV, M3_GUEST, TOP_FRONT, M3_PARTY, M3_PIZZA],
        "walker": "l2_charWalk"},
}

# Which level each in-play teacher belongs to (the caught sequence is named after it).
LEVEL_OF = {"l2_teacher_walk": "m1l2", "l3_teacher_walk": "m1l3", "M2l1_teacher_walk": "m2l1",
            "M2l2_teacher_walk": "m2l2", "M2l3_teacher_walk": "m2l3", "M3l1_teacher_walk": "m3l1",
            "M3l2_teacher_walk": "m3l2", "M3l3_teacher_walk": "m3l3", "M3l4_teacher_walk": "m3l4"}

# Where her newspaper lies at the start in mode 1 level 2: a few steps ahead of her on the way to her first
# waypoint, where PickPaper has her stop and bend (she walks from 2.5 s to 5.5 s at 0.5 units a second).
PAPER_AHEAD = 1.6


def teacher_path(name):
    return "/teachers/" + name


def caught_path(name):
    return "/game/caught/" + LEVEL_OF[name]


def paper_model(name, pos, rot=(0, 0, 0), shown=None):
    return obj(name, pos=pos, rot=rot, shown=shown, children=[
        part("page", "box", (0.93, 0.92, 0.86), (0, 0.006, 0), size=(0.42, 0.012, 0.3), static=False),
        part("headline", "box", (0.15, 0.15, 0.18), (0, 0.014, 0.09), size=(0.34, 0.003, 0.05), static=False),
        part("photo", "box", (0.35, 0.45, 0.6), (0.1, 0.014, -0.03), size=(0.14, 0.003, 0.12), static=False)])


def sound(name, clip, loop=False):
    c = {"type": "AudioSource", "clip": clip}
    if loop:
        c["loop"] = True
    return node(name, [c])


# The music of a chase: one source of the scene, which the chasing walker plays and stops and the player's
# exit stops (`detectMusic`), so a chase cut short by the exit falls silent.
DETECT_MUSIC = "/sounds/detect_music"


def detect_music():
    return sound("detect_music", "chase_alarm", loop=True)


# The play screen's alarm frame, shown by the chasing walker (built with the controls canvas).
SEEN_CUE = "/ui/controls/seen_cue"
SEEN_RED = (0.95, 0.12, 0.08)


def seen_marker():
    """The mark over her head while she chases: a red exclamation mark that glows and bobs, seen from every
    side and through the dim of the hall."""
    glow = tuple(c * 0.8 for c in SEEN_RED)
    mark = obj("mark", children=[
        part("bar", "box", SEEN_RED, (0, 0.2, 0), size=(0.1, 0.3, 0.1), emissive=glow, static=False),
        part("dot", "box", SEEN_RED, (0, -0.02, 0), size=(0.1, 0.1, 0.1), emissive=glow, static=False)])
    bob = {"type": "Animator", "clip": "seen_bob", "clip_defs": [
        {"name": "seen_bob", "length": 0.6, "loop": True, "tracks": [
            {"path": "mark", "property": "position", "keys": [[0, 0, 0, 0], [0.3, 0, 0.08, 0], [0.6, 0, 0, 0]]}]}]}
    return obj("seen_marker", pos=(0, 1.98, 0), shown=False, comps=[bob], children=[mark])


def patrol_teacher(name):
    """The in-play teacher `name`: her model on the route with the walker, her eyes and her sounds."""
    r = ROUTES[name]
    me = teacher_path(name)
    names = [f"p{i + 1}" for i in range(len(r["points"]))]
    path = node("path", None, [obj(n, pos=rnd(list(p))) for n, p in zip(names, r["points"])])
    walker = {"type": r["walker"], "teacher": me, "player": "/player", "canvas": "/ui/controls",
              "level_endPlayer": caught_path(name), "path": [f"{me}/path/{n}" for n in names],
              "detected_sound": DETECT_MUSIC, "killSound": f"{me}/teacher/sounds/alarm"}
    walker["seen_marker"] = f"{me}/teacher/seen_marker"
    walker["seen_cue"] = SEEN_CUE
    kids = [obj("eyes", pos=EYES, comps=[{"type": "madam_raycast", "distance": SIGHT}]), seen_marker(),
            node("sounds", None, [sound("alarm", "trap_snap"),
                                  sound("yawn", "yawn")])]
    extra = []
    overrides = []
    if r["walker"] == "pathFollower":
        walker["yawn_sound"] = f"{me}/teacher/sounds/yawn"
        walker["newspaper_in_hand"] = f"{me}/teacher/newspaper_in_hand"
        walker["newspaper_on_ground"] = f"{me}/newspaper_on_ground"
        # She stands and yawns before PickPaper lets her walk.
        overrides = [TM.entry_override("", "rest")]
        kids.append(paper_model("newspaper_in_hand", (0.22, 0.95, 0.3), rot=(-70, 0, 0), shown=False))
        sx, sy, sz = r["start"]
        tx, _, tz = r["points"][0]
        d = ((tx - sx) ** 2 + (tz - sz) ** 2) ** 0.5
        at = (sx + (tx - sx) * PAPER_AHEAD / d, sy, sz + (tz - sz) * PAPER_AHEAD / d)
        extra.append(paper_model("newspaper_on_ground", rnd(list(at)), rot=(0, 25, 0)))
    model = {"prefab": "teacher", "name": "teacher",
             "transform": {"position": rnd(list(r["start"])), "rotation": [0, r["yaw"], 0]},
             "components": [{"type": "NavAgent", "speed": 0.5, "radius": 0.25}, walker],
             "children": kids}
    if overrides:
        model["overrides"] = overrides
    return obj(name, shown=False, children=[model, path] + extra)


def caught_sequence(name):
    """What a catch shows at the player's place: her model standing over him, looking down, seen from the
    floor where he fell, with the alarm sounding; `char_caught` then loads the failure panel."""
    from scene_kit import look_rotation
    level = LEVEL_OF[name]
    her = (0, 0, 0.8)
    cam_at, look = (0.1, 0.55, -0.35), (0, 1.45, 0.8)
    model = {"prefab": "teacher", "name": "teacher", "transform": {"position": list(her), "rotation": [0, 180, 0]},
             "overrides": [TM.entry_override("", "idle")]}
    cam = obj("camera", pos=cam_at, rot=look_rotation(cam_at, look),
              comps=[{"type": "Camera", "fov": 60, "priority": 40, "cut_scene": True}])
    return obj(level, shown=False, comps=[{"type": "char_caught", "delay": 5, "m2l3TeacherWalk": teacher_path(name)}],
               children=[model, cam, caught_banner(),
                         node("alarm", [{"type": "AudioSource", "clip": "chase_alarm", "play_on_start": True}])])


def caught_banner():
    """Over the caught view: the screen framed in red and the words, so the moment reads at a glance."""
    red, edge, far = [0.95, 0.12, 0.08, 0.75], 40, 6000
    return UI.node("banner", [{"type": "Canvas", "order": 30}], [
        UI.image("top", red, size=(far, edge), anchor="top"), UI.image("bottom", red, size=(far, edge), anchor="bottom"),
        UI.image("left", red, size=(edge, far), anchor="left"), UI.image("right", red, size=(edge, far), anchor="right"),
        UI.text("t_caught", "CAUGHT!", pos=(0, 110), size=(700, 130), anchor="top", font=96, bold=True,
                color=[1, 0.92, 0.3], background=[0.55, 0.04, 0.02, 0.85], padding=16)])


def caught_sequences():
    """The /game/caught node: one caught sequence for each level with an in-play teacher."""
    return node("caught", None, [caught_sequence(n) for n in TEACHERS_BUILT])


TEACHERS_BUILT = {n: (lambda n=n: patrol_teacher(n)) for n in ROUTES}


# ---------------------------------------------------------------------------------------------------------
# the autopilot's stealth: waits on her whereabouts, for the walkthroughs

def watcher(name):
    """The path of the in-play teacher's moving model, which the autopilot watches."""
    return teacher_path(name) + "/teacher"


def wait_near(name, point, distance, seconds=300):
    """Wait until she is on the floor of `point` and within `distance` of it: she has gone out of the way."""
    return {"do": "wait_near", "target": watcher(name), "point": rnd(list(point)), "distance": distance,
            "seconds": seconds}


def wait_clear(name, point, distance, seconds=300, facing=True):
    """Wait until she is on another floor than `point`, or farther than `distance` from it and not facing it."""
    step = {"do": "wait_clear", "target": watcher(name), "point": rnd(list(point)), "distance": distance,
            "seconds": seconds}
    if not facing:
        step["facing"] = False
    return step


def gone_up(name):
    """She has turned into the top floor's hall towards its far front: from there her way back to the first
    floor is the hall twice and a flight of stairs, long enough for a player's whole errand below."""
    return wait_near(name, TOP_FRONT, 5.0)
