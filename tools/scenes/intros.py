"""The levels' intro cut scenes: the camera's flight over the house and, where a level has one, the teacher's
scripted route, on which she sets up what the level's prank will spoil."""

import math

import teacher_model as TM
from gp_kit import *  # noqa: F401,F403
from gp_kit import (HOUSE, START_NAMES, obj, part, node, rnd, spot, look_rotation,  # noqa: F401
                    look_keys, follow_camera, route_teacher, waypoints)
from levels_mode1 import bowl_model
from levels_mode2 import pizza_model

M, TOP = 3.2, 6.4
PICK_SOUND = "/sounds/itemPick"
CUTS = "/cut_scenes"


def intro_cut_scene():
    """Level 1's intro: 16 s round the house, from the street over the garden to the front door, ending at the
    player's start."""
    start = HOUSE.pos(f"/house/markers/starts/{START_NAMES[0]}")
    centre = (0.0, 3.5, 7.0)
    points = [((-16.0, 9.0, -24.0), centre),
              ((-4.0, 7.5, -22.0), centre),
              ((11.0, 6.5, -16.0), (0.0, 3.0, 5.0)),
              ((14.0, 5.0, -4.0), (0.0, 3.0, 3.0)),
              ((5.0, 2.4, -5.5), (0.0, 1.5, 0.0)),
              ((0.6, 1.8, -4.2), (0.0, 1.4, 0.0)),
              ((start[0], 1.6, start[2] + 1.0), (0.0, 1.4, 0.0))]
    times = [0, 2.5, 6.0, 9.0, 12.0, 14.0, 16.0]
    return flight("l1_cut_scene", points, times)


def flight(name, points, times):
    """A cut scene of one camera flying through (position, look-at) pairs at the given times."""
    pos, rot = look_keys(points, times)
    anim = {"type": "Animator", "clip": "intro_fly", "clip_defs": [
        {"name": "intro_fly", "length": float(times[-1]), "tracks": [
            {"path": "camera", "property": "position", "keys": pos},
            {"path": "camera", "property": "rotation", "keys": rot}]}]}
    cam = obj("camera", pos=points[0][0], rot=look_rotation(*points[0]),
              comps=[{"type": "Camera", "fov": 55, "far": 200, "priority": 20, "cut_scene": True}])
    return obj(name, shown=False, comps=[anim], children=[cam])


# ---------------------------------------------------------------------------------------------------------
# the teacher of an intro: her walk, what she carries, her seated model


def yaw_of(a, b):
    """The yaw (degrees) of one facing from `a` towards `b` on the floor."""
    return math.degrees(math.atan2(b[0] - a[0], b[2] - a[2]))


def ahead(at, yaw, d):
    """The floor point `d` in front of `at` for one facing `yaw`."""
    r = math.radians(yaw)
    return (at[0] + d * math.sin(r), at[1], at[2] + d * math.cos(r))


def walk_cycle():
    """Her walk cycle as pose keywords by phase (0, 0.25, 0.5, 0.75): every joint's rotation and the hips'
    position."""
    walk = dict(TM.clips())["teacher_walk"]
    short = {path: name for name, path in zip(TM.SHORT, TM.JOINTS)}
    cycle = {}
    for tr in walk["tracks"]:
        name = short[tr["path"]]
        for k in tr["keys"]:
            kw = cycle.setdefault(round(k[0] / walk["length"], 3) % 1.0, {})
            if tr["property"] == "rotation":
                kw[name] = tuple(k[1:])
            elif tr["property"] == "position" and name == "pelvis":
                kw["pelvis_pos"] = tuple(k[1:])
    return cycle


def walk_legs():
    """The legs and hips of her walk cycle, by phase."""
    keep = ("leg_l", "shin_l", "leg_r", "shin_r", "pelvis_pos")
    return {f: {k: v for k, v in kw.items() if k in keep} for f, kw in walk_cycle().items()}


# Both hands before her chest, as one carries a bowl, a pizza or a cake; the carried model hangs there.
CARRY = dict(spine=(5, 0, 0), arm_l=(-30, 0, 8), arm_r=(-30, 0, -8), forearm_l=(-20, 0, 0), forearm_r=(-20, 0, 0))
CARRY_AT = (0.0, 0.99, 0.36)
# Leaning over a table from the hips to set down what she carries, her hands some 0.7 in front of her. The
# hips turn the skirt with them, so the body does not bend away from it; the legs stay upright.
SET_DOWN = dict(pelvis=(25, 0, 0), pelvis_pos=(0, TM.PELVIS_Y - 0.03, -0.05), leg_l=(-25, 0, 0), leg_r=(-25, 0, 0),
                spine=(25, 0, 0), head=(-20, 0, 0), arm_l=(-85, 0, 8), arm_r=(-85, 0, -8), forearm_l=(-10, 0, 0),
                forearm_r=(-10, 0, 0))


def walk_then_stand(name, walk_for):
    """The clip of her "walk" state for a route that ends in no other state: walking for `walk_for` seconds,
    then standing still where she stopped."""
    cycle = walk_cycle()
    keys, t = [], 0.0
    while t < walk_for:
        keys.append((round(t, 3), TM.standing(**cycle[round(t % 1.0, 3)])))
        t += 0.25
    keys += [(round(walk_for, 3), TM.standing()), (round(walk_for + 0.5, 3), TM.standing())]
    return clip_def(name, keys)


def carry_clip(name, walk_for, set_down_at=None):
    """The clip of her "pick" state when she carries something: walking with both hands before her for
    `walk_for` seconds (looping when None), then standing; at `set_down_at` she leans over the table and
    straightens up empty-handed."""
    legs = walk_legs()
    if walk_for is None:
        keys = [(f, TM.standing(**CARRY, **legs[f])) for f in (0.0, 0.25, 0.5, 0.75)] + \
               [(1.0, TM.standing(**CARRY, **legs[0.0]))]
        return clip_def(name, keys, loop=True)
    keys = []
    t = 0.0
    while t < walk_for:
        keys.append((round(t, 3), TM.standing(**CARRY, **legs[round(t % 1.0, 3)])))
        t += 0.25
    keys.append((round(walk_for, 3), TM.standing(**CARRY)))
    if set_down_at is not None:
        down = max(set_down_at, walk_for + 0.3)
        if down - 0.4 > walk_for + 0.05:
            keys.append((round(down - 0.4, 3), TM.standing(**CARRY)))
        keys += [(round(down, 3), TM.standing(**SET_DOWN)),
                 (round(down + 0.5, 3), TM.standing(**SET_DOWN)),
                 (round(down + 1.3, 3), TM.standing())]
    return clip_def(name, keys)


def clip_def(name, keys, loop=False):
    _, c = TM.clip(name, keys, loop=loop)
    return dict(name=name, **c)


def playing(state, clip):
    """The override of her Animator that plays `clip` in `state`: "walk", her entry state, or "pick", which
    the intro scripts raise when she takes the bowl, the pizza or the cake."""
    a = TM.animator()
    clips = [clip["name"] if s == state else c for s, c in zip(a["states"], a["clips"])]
    return {"path": "", "component": "Animator", "fields": {"clips": clips, "clip_defs": [clip]}}


def intro_teacher(start, yaw, script, children=(), overrides=()):
    """The walking teacher of an intro with her route script; `children` move with her."""
    t = route_teacher(start, yaw, script)
    t["children"] += list(children)
    if overrides:
        t["overrides"] = list(overrides)
    return t


def seated_teacher(name, at, yaw):
    """The teacher's seated model, hidden until she sits down."""
    return {"prefab": "teacher", "name": name, "shown": False,
            "transform": {"position": rnd(list(at)), "rotation": [0, round(yaw, 2), 0]},
            "overrides": [TM.entry_override("", "sit")]}


def still_camera(name, at, look, shown=False):
    return obj(name, pos=rnd(list(at)), rot=look_rotation(at, look), shown=shown,
               comps=[{"type": "Camera", "fov": 55, "priority": 30, "cut_scene": True}])


def route_length(start, points):
    """The length of the straight legs from `start` through `points`, in 3D."""
    out, prev = 0.0, start
    for p in points:
        out += math.dist(prev, p)
        prev = p
    return out


# Her walking pace: the scripts set the agent's speed.
PACE = 0.5
# The scripts' arrival radius where the scene sets none.
REACH = 0.1


def walk_time(start, points, reach=REACH):
    """About how long she takes from `start` through `points`: each waypoint counts as reached `reach`
    before it."""
    return (route_length(start, points) - reach * len(points)) / PACE


# ---------------------------------------------------------------------------------------------------------
# mode 1


def l2_cut_scene():
    """Mode 1 level 2: in the breakfast room she fetches her breakfast bowl from the sideboard and carries it
    to her place at the table."""
    me = f"{CUTS}/l2_cut_scene"
    shelf = HOUSE.pos(spot("breakfast_bowl_shelf"))
    table = HOUSE.pos(spot("breakfast_bowl_table"))
    start = (7.9, M, 4.0)
    take = (shelf[0], M, 0.85)              # before the sideboard, facing it
    place = (table[0], M, 2.6)              # before her place at the table, facing it
    points = [(7.5, M, 1.6), (shelf[0], M, 1.9), take, (table[0], M, 1.6), place]
    path, refs = waypoints(me, points)
    # She takes the bowl on reaching the third waypoint; the bowl is on the table 5 s after the fourth.
    to_place = walk_time(take, points[3:])
    set_down = walk_time(take, points[3:4]) + 5.0
    script = {"type": "l2_pathFollowerStrt", "camera": f"{me}/camera", "path": refs,
              "bowl_on_shelf": f"{me}/bowl_on_shelf", "bowl_n_hand": f"{me}/teacher/bowl_n_hand",
              "bowl_on_table": f"{me}/bowl_on_table", "pickSound": PICK_SOUND}
    teacher = intro_teacher(start, 180, script,
                            children=[bowl_model("bowl_n_hand", pos=CARRY_AT, shown=False)],
                            overrides=[playing("pick", carry_clip("intro_carry_bowl", to_place, set_down))])
    return obj("l2_cut_scene", shown=False, children=[
        teacher, path,
        bowl_model("bowl_on_shelf", pos=shelf),
        # Where the level's own bowl stands, so the two are one when the intro ends.
        bowl_model("bowl_on_table", pos=table, shown=False),
        follow_camera(f"{me}/teacher", start, (1.2, 0.5, 1.2), chest=True)])


# Her bed's foot end in her room, where she sits to watch her TV.
L3_SEAT = (-8.0, M, 1.5)


def l3_cut_scene():
    """Mode 1 level 3: from her TV she walks across her room to the foot of her bed and sits down to watch."""
    me = f"{CUTS}/l3_cut_scene"
    tv = HOUSE.pos(spot("teacher_tv"))
    start = (-3.0, M, 3.6)
    path, refs = waypoints(me, [(-5.5, M, 2.9), (-7.55, M, 2.45)])
    script = {"type": "l3_pathFollowerStrt", "camera": f"{me}/camera", "path": refs,
              "char_walk": f"{me}/teacher", "char_sit": f"{me}/teacher_sit",
              "char_walk_cam": f"{me}/camera", "char_sit_cam": f"{me}/sit_camera"}
    seat_yaw = yaw_of(L3_SEAT, tv)
    # Behind her in the room's corner, over the bed: her and the screen beyond.
    cam_at = (-9.55, M + 1.7, 0.45)
    return obj("l3_cut_scene", shown=False, children=[
        intro_teacher(start, -100, script), path,
        seated_teacher("teacher_sit", L3_SEAT, seat_yaw),
        still_camera("sit_camera", cam_at, (-7.2, M + 0.8, 2.1)),
        follow_camera(f"{me}/teacher", start, (-1.6, 0.5, 0.8), chest=True)])


# ---------------------------------------------------------------------------------------------------------
# mode 2


def laundry_basket(name, pos, yaw):
    wicker, cloth = (0.78, 0.62, 0.38), (0.85, 0.18, 0.32)
    return obj(name, pos=rnd(list(pos)), rot=(0, round(yaw, 2), 0), children=[
        part("basket", "cylinder", wicker, (0, 0.19, 0), radius=0.22, height=0.38, static=False, pattern="wood"),
        part("rim", "cylinder", (0.6, 0.45, 0.25), (0, 0.38, 0), radius=0.23, height=0.03, static=False),
        part("clothes", "sphere", cloth, (0, 0.38, 0), radius=0.19, scale=(1, 0.35, 1), static=False)])


def m2l1_cut_scene():
    """Mode 2 level 1: she walks from her TV through her room, where her dressing room is, and bends by her
    desk to pick up her basket of clothes. The bend happens in the room itself: when she bends, the script
    moves the camera 3.35 behind her (+Z), for which the dressing room beside her dress is too small."""
    me = f"{CUTS}/M2l1_cut_scene"
    start = (-2.7, M, 4.4)
    points = [(-2.8, M, 2.2), (-4.6, M, 1.9)]
    path, refs = waypoints(me, points)
    script = {"type": "M2l1_pathFollowerStrt", "camera": f"{me}/camera", "path": refs}
    yaw = yaw_of(*points)
    return obj("M2l1_cut_scene", shown=False, children=[
        intro_teacher(start, 180, script), path,
        laundry_basket("basket", ahead(points[-1], yaw, 0.42), yaw),
        follow_camera(f"{me}/teacher", start, (-1.5, 0.4, -1.2), chest=True)])


def m2l2_cut_scene():
    """Mode 2 level 2: in the pizza room she takes her pizza from the counter and carries it to the table.
    The pizzas on the counter and the table are the level's own, which the hand-over sets right when the
    intro is skipped."""
    me = f"{CUTS}/M2l2_cut_scene"
    shelf = HOUSE.pos(spot("pizza_shelf"))
    table = HOUSE.pos(spot("pizza_table"))
    start = (4.6, TOP, 0.7)
    take = (shelf[0] - 0.6, TOP, 1.7)       # before the counter, facing it
    place = (table[0] + 1.0, TOP, table[2] - 0.05)
    points = [(7.5, TOP, 1.0), take, place]
    path, refs = waypoints(me, points)
    to_place = walk_time(take, points[2:])
    script = {"type": "M2l2_pathFollowerStart", "camera": f"{me}/camera", "path": refs,
              "pizza_on_shelf": "/levels/level_m2l2/pizza_on_shelf", "pizza_in_hand": f"{me}/teacher/pizza_in_hand",
              "pizza_on_table": "/levels/level_m2l2/pizza_on_table", "pickSound": PICK_SOUND}
    teacher = intro_teacher(start, 80, script,
                            children=[pizza_model("pizza_in_hand", pos=(0, CARRY_AT[1] + 0.03, CARRY_AT[2]),
                                                  shown=False)],
                            overrides=[playing("pick", carry_clip("intro_carry_pizza", to_place, to_place))])
    return obj("M2l2_cut_scene", shown=False, children=[
        teacher, path, follow_camera(f"{me}/teacher", start, (-1.6, 0.5, 1.2), chest=True)])


def m2l3_cut_scene():
    """Mode 2 level 3: she comes up the stairs and down the first-floor hall to her room's door."""
    me = f"{CUTS}/M2l3_cut_scene"
    door = HOUSE.pos(spot("outside_teacher_room"))
    start = (0.8, 1.6, 13.1)
    points = [(0.8, M, 9.7), (-0.1, M, door[2] + 0.05), (door[0], M, door[2] + 0.05)]
    path, refs = waypoints(me, points)
    script = {"type": "M2l3_pathFollowerStart", "camera": f"{me}/camera", "path": refs}
    # Her route ends in no other state: she stops walking when she is at the door.
    stand = playing("walk", walk_then_stand("intro_walk_to_door", walk_time(start, points)))
    return obj("M2l3_cut_scene", shown=False, children=[
        intro_teacher(start, 180, script, overrides=[stand]), path,
        follow_camera(f"{me}/teacher", start, (0.3, 0.6, -2.0), chest=True)])


# ---------------------------------------------------------------------------------------------------------
# mode 3


def m3l1_cut_scene():
    """Mode 3 level 1: she comes up the stairs to her sofa in the first-floor hall and sits down."""
    me = f"{CUTS}/M3l1_cut_scene"
    sofa = HOUSE.pos(spot("first_floor_sofa_seat"))
    start = (0.8, 2.4, 11.4)
    path, refs = waypoints(me, [(-0.3, M, 7.6), HOUSE.pos(spot("first_floor_sofa") + "/approach")])
    script = {"type": "M3l1_pathFollowerStrt", "camera": f"{me}/camera", "sitCam": f"{me}/sit_camera",
              "charwalk": f"{me}/teacher", "charSit": f"{me}/teacher_sit", "path": refs}
    return obj("M3l1_cut_scene", shown=False, children=[
        intro_teacher(start, 180, script), path,
        seated_teacher("teacher_sit", (sofa[0] - 0.25, sofa[1], sofa[2]), -90),
        still_camera("sit_camera", (sofa[0] - 2.2, sofa[1] + 1.5, sofa[2] - 1.3), (sofa[0], sofa[1] + 0.9, sofa[2])),
        follow_camera(f"{me}/teacher", start, (-0.8, 0.6, -2.0), chest=True)])


def m3l2_cut_scene():
    """Mode 3 level 2: in the store room, towards the cupboard where she has locked up the cat, she bends and
    picks up a cloth."""
    me = f"{CUTS}/M3l2_cut_scene"
    start = (-3.4, TOP, 5.0)
    path, refs = waypoints(me, [(-4.5, TOP, 7.0), (-6.4, TOP, 6.35)])
    script = {"type": "M3l2_pathFollowerStart", "camera": f"{me}/camera", "path": refs,
              "cloth_in_hand": f"{me}/teacher/cloth_in_hand", "pickSound": PICK_SOUND}
    # Hanging from both hands as she bends.
    cloth = obj("cloth_in_hand", pos=(0, 0.33, 0.27), rot=(-20, 0, 0), shown=False, children=[
        part("towel", "box", (0.3, 0.62, 0.85), (0, 0, 0), size=(0.34, 0.3, 0.02), static=False),
        part("stripe", "box", (0.95, 0.95, 0.95), (0, -0.1, 0.011), size=(0.34, 0.04, 0.004), static=False)])
    return obj("M3l2_cut_scene", shown=False, children=[
        intro_teacher(start, -30, script, children=[cloth]), path,
        # Behind her, the cupboard ahead; when she bends, the script moves it before her.
        follow_camera(f"{me}/teacher", start, (1.3, 0.5, 0.8), chest=True)])


def cake_model(name, pos=(0, 0, 0), shown=None):
    """Her birthday cake on its plate: two tiers, cream, a cherry and candles."""
    sponge, cream, pink = (0.55, 0.32, 0.18), (0.98, 0.95, 0.9), (0.95, 0.55, 0.7)
    kids = [part("plate", "cylinder", (0.92, 0.92, 0.95), (0, 0.006, 0), radius=0.2, height=0.012, static=False),
            part("tier1", "cylinder", sponge, (0, 0.06, 0), radius=0.16, height=0.1, static=False),
            part("icing1", "cylinder", pink, (0, 0.115, 0), radius=0.165, height=0.015, static=False),
            part("tier2", "cylinder", cream, (0, 0.16, 0), radius=0.1, height=0.08, static=False),
            part("cherry", "sphere", (0.85, 0.05, 0.1), (0, 0.215, 0), radius=0.022, static=False)]
    for i in range(5):
        a = math.radians(72 * i)
        x, z = 0.07 * math.sin(a), 0.07 * math.cos(a)
        kids.append(part(f"candle{i + 1}", "cylinder", (0.4, 0.6, 0.95), (round(x, 3), 0.225, round(z, 3)),
                         radius=0.007, height=0.05, static=False))
        kids.append(part(f"flame{i + 1}", "sphere", (1.0, 0.8, 0.3), (round(x, 3), 0.257, round(z, 3)),
                         radius=0.009, emissive=(1.0, 0.6, 0.1), static=False))
    return obj(name, pos=rnd(list(pos)), shown=shown, children=[node("model", None, kids)])


def m3l3_cut_scene():
    """Mode 3 level 3: she carries her birthday cake across the party room and puts it on the round table."""
    me = f"{CUTS}/M3l3_cut_scene"
    table = HOUSE.pos(spot("cake_table"))
    start = (-2.2, TOP, 0.5)
    path, refs = waypoints(me, [(-3.3, TOP, table[2]), (table[0] + 0.95, TOP, table[2])])
    script = {"type": "M3l3_pathFollowerStart", "camera": f"{me}/camera", "path": refs,
              "cakeinhand": f"{me}/teacher/cakeinhand", "cakeOnTable": f"{me}/cakeOnTable", "pickSound": PICK_SOUND}
    teacher = intro_teacher(start, -40, script, children=[cake_model("cakeinhand", pos=CARRY_AT)],
                            overrides=[playing("pick", carry_clip("intro_carry_cake", None))])
    return obj("M3l3_cut_scene", shown=False, children=[
        teacher, path, cake_model("cakeOnTable", pos=table, shown=False),
        follow_camera(f"{me}/teacher", start, (-1.0, 0.6, 1.5), chest=True)])


def m3l4_cut_scene():
    """Mode 3 level 4: 12 s from the street round the front of the house, past the party room on the top floor
    and along its side, and down over the garden to the player's start."""
    start = HOUSE.pos(f"/house/markers/starts/{START_NAMES[9]}")
    party = (-5.8, TOP + 1.2, 2.2)
    points = [((8.0, 6.0, -26.0), (0.0, 5.0, 5.0)),
              ((-6.0, 9.5, -14.0), party),
              ((-14.5, 8.5, -2.0), party),
              ((-12.0, 4.0, -9.0), (-3.0, 2.0, -2.0)),
              ((start[0] + 0.4, 1.6, start[2] + 0.8), (0.0, 1.4, 0.0))]
    return flight("M3l4_cut_scene", points, [0, 3.0, 6.0, 9.0, 12.0])


# The intro cut scenes built so far, by name; the others keep an empty hidden object.
INTROS = {"l1_cut_scene": intro_cut_scene, "l2_cut_scene": l2_cut_scene, "l3_cut_scene": l3_cut_scene,
          "M2l1_cut_scene": m2l1_cut_scene, "M2l2_cut_scene": m2l2_cut_scene, "M2l3_cut_scene": m2l3_cut_scene,
          "M3l1_cut_scene": m3l1_cut_scene, "M3l2_cut_scene": m3l2_cut_scene, "M3l3_cut_scene": m3l3_cut_scene,
          "M3l4_cut_scene": m3l4_cut_scene}
