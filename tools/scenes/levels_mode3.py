"""Mode 3's levels: a pin under a pillow on her sofa, the cat she locked up, a sparkler in her birthday cake and a
spider under her book. Each level's objects, final cut scene, the player's hand models and door-control
references, and walkthrough."""

import math

import patrols as PT
import teacher_model as TM
from gp_kit import *  # noqa: F401,F403
from gp_kit import HOUSE, spot, obj, part, node, rnd, look_rotation  # noqa: F401
from levels_mode1 import hammer_model
from levels_mode2 import door_lock_model

M, TOP = 3.2, 6.4


def on_floor(teacher, y):
    """Wait until the in-play teacher is anywhere on the floor at height `y` (or its stairs' lower half)."""
    return PT.wait_near(teacher, (0.0, y, 7.0), 30.0)


def place_anim(clip, drop=0.3, length=0.6):
    """The animator of a placed item: it plays once when the item is shown, dropping it into place."""
    return {"type": "Animator", "clip": clip, "clip_defs": [
        {"name": clip, "length": length, "tracks": [
            {"path": "model", "property": "position", "keys": [[0, 0, drop, 0], [length, 0, 0, 0]]},
            {"path": "model", "property": "scale", "keys": [[0, 0.3, 0.3, 0.3], [length * 0.6, 1, 1, 1]]}]}]}


def detect_box(name, pos, tag, size, shown=False):
    """A spot marker the camera ray meets: an invisible box over the place where an item is set down."""
    return obj(name, pos=pos, tag=tag, shown=shown, comps=[
        {"type": "BoxCollider", "size": list(size), "center": [0, size[1] / 2, 0], "layer": "prop", "nav": "none"}])


def glow_ring(name, pos, radius=0.3, shown=None):
    """A faint golden ring on a spot marker, so a person sees where the item goes."""
    return obj(name, pos=pos, shown=shown, children=[
        part("ring", "cylinder", (1.0, 0.85, 0.3), (0, 0.005, 0), radius=radius, height=0.01,
             emissive=(0.7, 0.55, 0.1), static=False)])


def glow_floor(where):
    """Where the shared glow stands for a spot: on the floor a little in front of the place one reaches it
    from, so it neither hides the item nor stands in the player's eyes."""
    stand, at = HOUSE.pos(spot(where) + "/approach"), HOUSE.pos(spot(where))
    dx, dz = at[0] - stand[0], at[2] - stand[2]
    d = max(math.hypot(dx, dz), 1e-6)
    return (stand[0] + dx / d * 0.45, stand[1] + 0.02, stand[2] + dz / d * 0.45)


def seated_teacher(name, at, yaw, comps):
    return {"prefab": "teacher", "name": name, "shown": False,
            "transform": {"position": rnd(list(at)), "rotation": [0, yaw, 0]},
            "overrides": [TM.entry_override("", "sit")], "components": comps}


def still_camera(name, at, look, shown=False):
    return obj(name, pos=rnd(list(at)), rot=look_rotation(at, look), shown=shown,
               comps=[{"type": "Camera", "fov": 55, "priority": 30, "cut_scene": True}])


# ---------------------------------------------------------------------------------------------------------
# level 1: the pin on the ground-floor hall's floor, her sofa in the first-floor hall, the pillow in the guest
# room


def pin_model(name, pos=(0, 0, 0), rot=(0, 0, 0), shown=None, comps=None, tag=None, scale=None):
    red, steel = (0.9, 0.12, 0.15), (0.8, 0.82, 0.86)
    kids = [part("head", "cylinder", red, (0, 0.06, 0), radius=0.03, height=0.025, static=False),
            part("grip", "cylinder", red, (0, 0.04, 0), radius=0.014, height=0.03, static=False),
            part("needle", "cylinder", steel, (0, 0.013, 0), radius=0.004, height=0.026, static=False)]
    return obj(name, pos=pos, rot=rot, scale=scale, shown=shown, tag=tag, comps=comps,
               children=[node("model", None, kids)])


def pillow_model(name, pos=(0, 0, 0), rot=(0, 0, 0), shown=None, comps=None, tag=None, scale=None):
    cloth, trim = (0.95, 0.85, 0.55), (0.85, 0.4, 0.45)
    kids = [part("body", "box", cloth, (0, 0.06, 0), size=(0.46, 0.12, 0.34), static=False),
            part("puff", "sphere", cloth, (0, 0.07, 0), radius=0.2, scale=(1.1, 0.38, 0.8), static=False),
            part("trim", "box", trim, (0, 0.06, 0), size=(0.47, 0.02, 0.35), static=False)]
    return obj(name, pos=pos, rot=rot, scale=scale, shown=shown, tag=tag, comps=comps,
               children=[node("model", None, kids)])


M3L1_PIN = "ground_floor_floor_spot"
M3L1_SOFA = "first_floor_sofa"
M3L1_PILLOW = "guest_room_floor"


def level_m3l1():
    """The pin on the ground-floor hall's floor by the stairs, her sofa in the first-floor hall where it goes,
    and the pillow in the guest room that hides it."""
    floor = HOUSE.pos(spot(M3L1_PIN))
    sofa = HOUSE.pos(spot(M3L1_SOFA))
    room = HOUSE.pos(spot(M3L1_PILLOW))
    pin = pin_model("pin_on_sofa", pos=floor, tag="pin", comps=[
        prop_collider((0.3, 0.1, 0.3), 0.04), pick_anim("pin_pick", 0.3, (0.3, 0, -0.2))])
    seat = (sofa[0] - 0.05, sofa[1], sofa[2])
    placed = pin_model("pinPlaced", pos=seat, shown=False, comps=[place_anim("pin_set")])
    # The sofa's body is one tall box: the spot markers stand out of its front so the ray meets them first.
    front = (sofa[0] - 0.3, sofa[1], sofa[2])
    pin_spot = detect_box("pinPlacedDetect", front, "pinPlaced", (0.6, 0.6, 0.6))
    pin_spot["children"] = [glow_ring("glow", (0.25, 0.005, 0), 0.22)]
    pillow = pillow_model("pillo_on_ground", pos=room, rot=(0, 20, 0), shown=False, tag="pillow", comps=[
        prop_collider((0.5, 0.16, 0.4), 0.07), pick_anim("pillow_pick", 0.3, (0, 0, -0.3))])
    on_sofa = pillow_model("pilloPlaced", pos=(seat[0], seat[1] + 0.005, seat[2]), rot=(0, 90, 0), shown=False,
                           comps=[place_anim("pillow_set", 0.4)])
    pillow_spot = detect_box("pillowPlacedDetect", front, "pillowPlaced", (0.6, 0.6, 0.6))
    pillow_spot["children"] = [glow_ring("glow", (0.25, 0.005, 0), 0.28)]
    aims = [aim("hall_floor", (floor[0] + 0.6, floor[1], floor[2] + 0.8)),
            aim("sofa_floor", (sofa[0] - 0.9, sofa[1] - 0.48, sofa[2] - 0.9)),
            aim("room_floor", (room[0] + 0.6, room[1], room[2] - 0.2))]
    return obj("level_m3l1", shown=False, children=[pin, placed, pin_spot, pillow, on_sofa, pillow_spot,
                                                     node("aims", None, aims)])


def m3l1_final_cut_scene():
    """Mode 3 level 1's end: she comes up the first-floor hall to her sofa, sits down on the pillow, jumps at
    the pin and cries."""
    me = "/cut_scenes/M3_l1_finalCutScene"
    sofa = HOUSE.pos(spot("first_floor_sofa_seat"))
    start = (-0.4, M, 1.6)
    path, refs = waypoints(me, [(-0.4, M, 4.3), (-0.1, M, 5.9)])
    script = {"type": "M3l1_pathFollowerEnd", "charSit": f"{me}/teacher_sit", "charWalk": f"{me}/teacher",
              "sitCam": f"{me}/sit_camera", "walkCam": f"{me}/camera", "camera": f"{me}/camera", "path": refs,
              "reachDistance": ROUTE_REACH}
    sit = seated_teacher("teacher_sit", (sofa[0] - 0.25, sofa[1], sofa[2]), -90, [
        {"type": "M3l1CharSit"}, {"type": "AudioSource", "clip": "crying"}])
    cam = still_camera("sit_camera", (sofa[0] - 2.2, sofa[1] + 1.5, sofa[2] - 1.3), (sofa[0], sofa[1] + 0.9, sofa[2]))
    return obj("M3_l1_finalCutScene", shown=False, children=[
        route_teacher(start, 0, script), path, sit, cam,
        follow_camera(f"{me}/teacher", start, (-0.8, 0.6, -2.0), chest=True)])


M3L1_SOFA_STAND = (-0.35, M, 6.0)


def m3l1_walkthrough():
    """Before the shut main door until she has gone up to the top floor's front, then in, the pin from the
    hall's floor, up to the sofa, the pillow from the guest room laid over the pin, and down and out to the
    exit point while she is still round the party room."""
    lv = "/levels/level_m3l1"
    steps = opening_steps() + [PT.gone_up("M3l1_teacher_walk")]
    steps += door_steps((0.0, 0.0, -1.0))
    steps += use_steps(HOUSE.pos(spot(M3L1_PIN) + "/approach"), f"{lv}/aims/hall_floor", f"{lv}/pin_on_sofa", 1.5)
    steps += [{"do": "walk_to", "point": STAIRS_FOOT, "tolerance": 0.5},
              {"do": "walk_to", "point": STAIRS_TOP, "tolerance": 0.5}]
    steps += use_steps(M3L1_SOFA_STAND, f"{lv}/aims/sofa_floor", f"{lv}/pinPlacedDetect", 1.5)
    steps += door_steps((0.9, M, 8.5))
    steps += [{"do": "walk_to", "point": round_leaf("door9"), "tolerance": 0.4}]
    steps += use_steps(HOUSE.pos(spot(M3L1_PILLOW) + "/approach"), f"{lv}/aims/room_floor", f"{lv}/pillo_on_ground",
                       1.5)
    steps += [{"do": "walk_to", "point": round_leaf("door9"), "tolerance": 0.4}]
    steps += use_steps(M3L1_SOFA_STAND, f"{lv}/aims/sofa_floor", f"{lv}/pillowPlacedDetect", 1.5)
    return {"steps": steps + exit_steps("M3_l1_finalCutScene")}


# ---------------------------------------------------------------------------------------------------------
# level 2: the hammer on the sports room's rack, the locked cupboard in the top floor's store room, the cat


def cat_model(name, pos=(0, 0, 0), rot=(0, 0, 0), shown=None, comps=None, tag=None, scale=None):
    """A sitting cat facing its local +Z."""
    fur, dark, eye = (0.92, 0.55, 0.2), (0.6, 0.32, 0.1), (0.3, 0.8, 0.3)
    kids = [part("body", "sphere", fur, (0, 0.12, 0), radius=0.12, scale=(0.9, 1.1, 1.2), static=False),
            part("head", "sphere", fur, (0, 0.28, 0.08), radius=0.08, static=False),
            part("ear_l", "cone", dark, (-0.045, 0.36, 0.08), radius=0.025, height=0.05, static=False),
            part("ear_r", "cone", dark, (0.045, 0.36, 0.08), radius=0.025, height=0.05, static=False),
            part("eye_l", "sphere", eye, (-0.03, 0.3, 0.155), radius=0.012, emissive=(0.1, 0.4, 0.1), static=False),
            part("eye_r", "sphere", eye, (0.03, 0.3, 0.155), radius=0.012, emissive=(0.1, 0.4, 0.1), static=False),
            part("tail", "cylinder", dark, (0.1, 0.06, -0.12), radius=0.02, height=0.22, rot=(70, 0, 30),
                 static=False)]
    return obj(name, pos=pos, rot=rot, scale=scale, shown=shown, tag=tag, comps=comps,
               children=[node("model", None, kids)])


CUPBOARD = "/house/top_floor/store_room_furniture/cupboard"


def level_m3l2():
    """The hammer on the sports room's rack, the lock on the cupboard of the store room upstairs, and the cat
    shut in it."""
    rack = HOUSE.pos(spot("sports_room_rack"))
    lock_at = HOUSE.pos(spot("cupboard_lock"))
    cat_at = HOUSE.pos(spot("cupboard_cat"))
    hammer = hammer_model("m3l2Hammer_onGround", pos=(rack[0] + 0.05, rack[1], rack[2]), rot=(0, 80, 0),
                          tag="m3l3hammer", comps=[prop_collider((0.2, 0.12, 0.42), 0.04),
                                                   pick_anim("m3_hammer_pick", 0.3, (0.3, 0, 0))])
    # On the cupboard's doors (it faces +X), the chain across both; struck, it drops and falls away.
    lock = door_lock_model("m3l2lock", (lock_at[0] + 0.03, lock_at[1], lock_at[2]), comps=[
        {"type": "BoxCollider", "size": [0.3, 0.3, 0.14], "center": [0, 0.02, 0], "layer": "prop", "nav": "none"},
        {"type": "Animator", "enabled": False, "clip": "m3_lock_break", "clip_defs": [
            {"name": "m3_lock_break", "length": 1.0, "tracks": [
                {"path": "model", "property": "position", "keys": [[0, 0, 0, 0], [0.3, 0, 0.05, 0.1],
                                                                   [1.0, 0, -0.95, 0.3]]},
                {"path": "model", "property": "rotation", "keys": [[0, 0, 0, 0], [1.0, -70, 0, 30]]}]}]}])
    lock["transform"]["rotation"] = [0, 90, 0]
    lock["tag"] = "m3l2lock"
    meow = {"type": "AudioSource", "clip": "meow"}
    cat = cat_model("cat_in_cupBoard", pos=cat_at, rot=(0, 90, 0), tag="m3l2cat", comps=[
        prop_collider((0.3, 0.4, 0.34), 0.18), pick_anim("cat_pick", 0.3, (0, 0, 0.5)), dict(meow, play_on_start=True)])
    aims = [aim("rack_floor", (rack[0] + 0.9, 0.0, rack[2] + 0.8)),
            aim("store_floor", (lock_at[0] + 0.7, lock_at[1] - 1.0, lock_at[2] - 0.8))]
    return obj("level_m3l2", shown=False, children=[hammer, lock, cat, node("aims", None, aims)])


def m3l2_final_cut_scene():
    """Mode 3 level 2's end: she hurries into the store room to the cupboard, finds it open and the cat gone,
    bends down and cries."""
    me = "/cut_scenes/M3_l2_finalCutScene"
    start = (-2.6, TOP, 5.9)
    path, refs = waypoints(me, [(-5.5, TOP, 6.2), (-8.4, TOP, 6.35)])
    script = {"type": "M3l2_pathFollowerEnd", "camera": f"{me}/camera", "path": refs, "crying": "/sounds/cry"}
    return obj("M3_l2_finalCutScene", shown=False, children=[
        route_teacher(start, -90, script), path,
        follow_camera(f"{me}/teacher", start, (1.6, 0.7, 1.2), chest=True)])


def m3l2_walkthrough():
    """In through the main door, the hammer from the sports room, up both flights to the store room, the
    lock struck off the cupboard, the cat taken, and down and out to the exit point."""
    lv = "/levels/level_m3l2"
    me = "M3l2_teacher_walk"
    lock_stand = HOUSE.pos(spot("cupboard_lock") + "/approach")
    steps = opening_steps() + gate_steps()
    # Before the shut main door until she is up in the store room, far from the sports room.
    steps += [PT.wait_near(me, PT.M3_STORE, 1.5)]
    steps += door_steps((0.0, 0.0, -1.0))
    steps += door_steps((-0.9, 0.0, 8.5))
    steps += [{"do": "walk_to", "point": round_leaf("door2"), "tolerance": 0.4}]
    steps += use_steps(HOUSE.pos(spot("sports_room_rack") + "/approach"), f"{lv}/aims/rack_floor",
                       f"{lv}/m3l2Hammer_onGround", 1.5)
    # In the sports room until she has come down into her own room: past the first floor before she is out
    # in its hall again, and upstairs while she comes down here.
    steps += [PT.wait_near(me, PT.M3_HER_ROOM, 1.5),
              {"do": "walk_to", "point": round_leaf("door2"), "tolerance": 0.4},
              {"do": "walk_to", "point": STAIRS_FOOT, "tolerance": 0.5},
              {"do": "walk_to", "point": STAIRS_TOP, "tolerance": 0.5},
              {"do": "walk_to", "point": UPPER_STAIRS_FOOT, "tolerance": 0.5},
              {"do": "walk_to", "point": UPPER_STAIRS_TOP, "tolerance": 0.5}]
    steps += door_steps((-0.9, TOP, 6.0))
    steps += [{"do": "walk_to", "point": round_leaf("top_door2"), "tolerance": 0.4}]
    # The swing strikes the lock; a second later it falls and the cupboard's doors swing open.
    steps += use_steps(lock_stand, f"{lv}/aims/store_floor", f"{lv}/m3l2lock", 2.5)
    steps += use_steps(lock_stand, f"{lv}/aims/store_floor", f"{lv}/cat_in_cupBoard", 1.5)
    # In the store room until she is down on the ground floor on her way to the sports room, then out behind
    # her back.
    steps += [on_floor(me, 0.0),
              {"do": "walk_to", "point": round_leaf("top_door2"), "tolerance": 0.4},
              {"do": "walk_to", "point": UPPER_STAIRS_TOP, "tolerance": 0.5},
              {"do": "walk_to", "point": UPPER_STAIRS_FOOT, "tolerance": 0.5}]
    return {"steps": steps + exit_steps("M3_l2_finalCutScene")}


# ---------------------------------------------------------------------------------------------------------
# level 3: the sparkler on the TV room's table, her birthday cake on the party room's table upstairs


def sparks(rate=60, size=0.025):
    """The sparkler's sparks: short-lived golden points thrown every way from its tip."""
    return {"type": "ParticleEffect", "rate": rate, "lifetime": 0.45, "speed": 1.2, "spread": 180,
            "gravity": 2.0, "size": size, "color_start": [1, 0.95, 0.6, 1], "color_end": [1, 0.45, 0.05, 0],
            "duration": 0, "loop": True, "play_on_enable": True, "seed": 3, "max_particles": 200}


def sparkler_model(name, pos=(0, 0, 0), rot=(0, 0, 0), shown=None, comps=None, tag=None, lit=False):
    """A sparkler: a grey wire coated most of its length, a bare handle; lit, its tip throws sparks and
    fizzes."""
    wire, coat = (0.55, 0.56, 0.6), (0.35, 0.33, 0.32)
    kids = [part("handle", "cylinder", wire, (0, 0.04, 0), radius=0.004, height=0.08, static=False),
            part("coat", "cylinder", coat, (0, 0.17, 0), radius=0.008, height=0.18, static=False)]
    if lit:
        kids.append(obj("tip", pos=(0, 0.26, 0), comps=[sparks(),
                    {"type": "AudioSource", "clip": "sparkle", "loop": True, "play_on_start": True, "volume": 0.5}],
                        children=[part("glow", "sphere", (1.0, 0.9, 0.5), (0, 0, 0), radius=0.012,
                                       emissive=(1.0, 0.8, 0.3), static=False)]))
    return obj(name, pos=pos, rot=rot, shown=shown, tag=tag, comps=comps, children=[node("model", None, kids)])


def cake_model(name, pos, shown=None, comps=None, tag=None, children=None):
    """A two-tier birthday cake with pink icing and three candles on top."""
    sponge, icing, cream = (0.75, 0.5, 0.3), (0.95, 0.55, 0.7), (0.98, 0.95, 0.9)
    kids = [part("plate", "cylinder", cream, (0, 0.005, 0), radius=0.2, height=0.01, static=False),
            part("tier1", "cylinder", sponge, (0, 0.06, 0), radius=0.16, height=0.1, static=False),
            part("icing1", "cylinder", icing, (0, 0.115, 0), radius=0.165, height=0.015, static=False),
            part("tier2", "cylinder", sponge, (0, 0.16, 0), radius=0.11, height=0.08, static=False),
            part("icing2", "cylinder", icing, (0, 0.205, 0), radius=0.115, height=0.015, static=False)]
    for i, x in enumerate((-0.05, 0.05)):
        kids.append(part(f"candle{i + 1}", "cylinder", (0.4, 0.6, 0.95), (x, 0.245, 0.02), radius=0.008,
                         height=0.06, static=False))
        kids.append(part(f"flame{i + 1}", "sphere", (1.0, 0.8, 0.3), (x, 0.285, 0.02), radius=0.01,
                         emissive=(1.0, 0.7, 0.2), static=False))
    return obj(name, pos=pos, shown=shown, tag=tag, comps=comps,
               children=[node("model", None, kids)] + (children or []))


M3L3_SPARKLER = "tv_room_table"
M3L3_CAKE = "cake_table"


# Her birthday cake stays on the party room's table after her birthday: the level controller shows it at the
# hand-over of level 3 and of level 4, so it lives outside either level's own objects.
CAKE = "/levels/shared/cake_onTable"


def birthday_cake():
    """Her birthday cake on the party room's table, hidden until a level that has it begins; the sparkler
    goes into it in level 3."""
    # The middle candle's place: the lit sparkler stands in the cake in its stead.
    on_cake = sparkler_model("m3l3SparkleOnCake", pos=(0, 0.21, -0.03), shown=False, lit=True,
                             comps=[place_anim("sparkle_set", 0.25, 0.5)])
    return cake_model("cake_onTable", pos=HOUSE.pos(spot(M3L3_CAKE)), shown=False, tag="m3l3cakeontable",
                      comps=[prop_collider((0.42, 0.3, 0.42), 0.15)], children=[on_cake])


def level_m3l3():
    """The sparkler on the TV room's table, and the place before her birthday cake (shown on the party room's
    table when the level begins), which the shared glow marks."""
    table = HOUSE.pos(spot(M3L3_SPARKLER))
    cake_at = HOUSE.pos(spot(M3L3_CAKE))
    sparkler = sparkler_model("m3l3SparkleOnSofa", pos=(table[0] + 0.1, table[1], table[2]), rot=(0, 0, 90),
                              tag="m3l3sparkle", comps=[prop_collider((0.3, 0.1, 0.14), 0.03),
                                                       pick_anim("sparkle_pick", 0.3, (0.3, 0, 0))])
    # The glow stands on the floor where one reaches the cake, so it never hides the cake itself.
    marker = obj("glow_place", pos=glow_floor(M3L3_CAKE),
                 comps=[{"type": "level_marker", "marker": "/levels/guides/M2l3_particle"}])
    aims = [aim("tv_floor", (table[0] + 0.7, 0.0, table[2] - 0.8)),
            aim("party_floor", (cake_at[0] + 0.8, cake_at[1] - 0.765, cake_at[2] - 0.9))]
    return obj("level_m3l3", shown=False, children=[sparkler, marker, node("aims", None, aims)])


def cake_blast(name, pos):
    """The cake blowing up: one burst of cream and sparks every way, waiting for the seated teacher's cue."""
    return obj(name, pos=pos, comps=[
        {"type": "ParticleEffect", "rate": 0, "burst": 260, "lifetime": 1.6, "speed": 3.0, "spread": 180,
         "gravity": 4.0, "size": 0.06, "color_start": [1, 0.9, 0.8, 1], "color_end": [0.95, 0.4, 0.6, 0],
         "duration": 0.5, "loop": False, "play_on_enable": False, "seed": 7, "max_particles": 300}])


def m3l3_final_cut_scene():
    """Mode 3 level 3's end: she comes into the party room and sits down before her birthday cake; the
    sparkler burns down and the cake blows up in her face."""
    me = "/cut_scenes/M3_l3_finalCutScene"
    chair = HOUSE.pos(spot("cake_chair"))
    cake_at = HOUSE.pos(spot(M3L3_CAKE))
    start = (-3.4, TOP, 3.4)
    path, refs = waypoints(me, [(-4.6, TOP, 3.75), (-5.5, TOP, 3.75)])
    script = {"type": "M3l3_pathFollowerEnd", "charwalkCam": f"{me}/camera", "charwalk": f"{me}/teacher",
              "charSitCam": f"{me}/sit_camera", "charSit": f"{me}/teacher_sit", "path": refs,
              "reachDistance": ROUTE_REACH}
    sit = seated_teacher("teacher_sit", (chair[0], chair[1], chair[2] + 0.05), 180, [
        {"type": "m3l3CharSit", "cakebomb": f"{me}/blast", "m_cakebomb": f"{me}/blast_sound"}])
    cam = still_camera("sit_camera", (cake_at[0] + 1.2, cake_at[1] + 0.9, cake_at[2] - 1.0),
                       (cake_at[0], cake_at[1] + 0.3, cake_at[2] + 0.4))
    return obj("M3_l3_finalCutScene", shown=False, children=[
        route_teacher(start, -90, script), path, sit, cam,
        cake_blast("blast", (cake_at[0], cake_at[1] + 0.2, cake_at[2])),
        node("blast_sound", [{"type": "AudioSource", "clip": "explosion"}]),
        follow_camera(f"{me}/teacher", start, (-1.2, 0.6, -1.6), chest=True)])


def m3l3_walkthrough():
    """In through the main door, the sparkler from the TV room, up both flights to the party room, the
    sparkler into her cake, and down and out to the exit point."""
    lv = "/levels/level_m3l3"
    me = "M3l3_teacher_walk"
    # Before the shut main door until she is up in the party room, far from the TV room.
    steps = opening_steps() + [PT.wait_near(me, PT.M3_PARTY, 1.5)]
    steps += door_steps((0.0, 0.0, -1.0))
    steps += door_steps((0.9, 0.0, 8.5))
    steps += [{"do": "walk_to", "point": round_leaf("door4"), "tolerance": 0.4}]
    steps += use_steps(HOUSE.pos(spot(M3L3_SPARKLER) + "/approach"), f"{lv}/aims/tv_floor",
                       f"{lv}/m3l3SparkleOnSofa", 1.2)
    # In the TV room until she has come down into her own room: past the first floor before she is out in
    # its hall again, and upstairs while she comes down here.
    steps += [PT.wait_near(me, PT.M3_HER_ROOM, 1.5),
              {"do": "walk_to", "point": round_leaf("door4"), "tolerance": 0.4},
              {"do": "walk_to", "point": STAIRS_FOOT, "tolerance": 0.5},
              {"do": "walk_to", "point": STAIRS_TOP, "tolerance": 0.5},
              {"do": "walk_to", "point": UPPER_STAIRS_FOOT, "tolerance": 0.5},
              {"do": "walk_to", "point": UPPER_STAIRS_TOP, "tolerance": 0.5}]
    steps += door_steps((-0.9, TOP, 2.25))
    steps += [{"do": "walk_to", "point": round_leaf("top_door1"), "tolerance": 0.4}]
    steps += use_steps(HOUSE.pos(spot(M3L3_CAKE) + "/approach"), f"{lv}/aims/party_floor", CAKE,
                       1.2)
    # In the party room until she is down on the ground floor on her way to the TV room, then out behind her
    # back.
    steps += [on_floor(me, 0.0),
              {"do": "walk_to", "point": round_leaf("top_door1"), "tolerance": 0.4},
              {"do": "walk_to", "point": UPPER_STAIRS_TOP, "tolerance": 0.5},
              {"do": "walk_to", "point": UPPER_STAIRS_FOOT, "tolerance": 0.5}]
    return {"steps": steps + exit_steps("M3_l3_finalCutScene")}


# ---------------------------------------------------------------------------------------------------------
# level 4: the gloves on the sports room's rack, the spider in the guest room, her book on the TV room's table


def gloves_model(name, pos=(0, 0, 0), rot=(0, 0, 0), shown=None, comps=None, tag=None, scale=None, pair=True):
    """Yellow rubber gloves: a palm, four fingers and a thumb each; `pair` lays two side by side."""
    rubber = (0.98, 0.85, 0.15)
    kids = []
    for g, x in enumerate((-0.07, 0.07) if pair else (0.0,)):
        kids += [part(f"palm{g + 1}", "box", rubber, (x, 0.015, 0), size=(0.09, 0.03, 0.11), static=False),
                 part(f"cuff{g + 1}", "box", rubber, (x, 0.015, -0.1), size=(0.1, 0.035, 0.1), static=False),
                 part(f"thumb{g + 1}", "box", rubber, (x + 0.055, 0.015, 0.02), size=(0.025, 0.025, 0.06),
                      rot=(0, -30, 0), static=False)]
        for f in range(4):
            kids.append(part(f"finger{g + 1}_{f + 1}", "box", rubber, (x - 0.033 + f * 0.022, 0.015, 0.085),
                             size=(0.018, 0.02, 0.06), static=False))
    return obj(name, pos=pos, rot=rot, scale=scale, shown=shown, tag=tag, comps=comps,
               children=[node("model", None, kids)])


def spider_model(name, pos=(0, 0, 0), rot=(0, 0, 0), shown=None, comps=None, tag=None, scale=None):
    """A big black spider: body, head and eight bent legs."""
    black, red = (0.08, 0.07, 0.07), (0.8, 0.1, 0.1)
    kids = [part("body", "sphere", black, (0, 0.05, -0.03), radius=0.045, scale=(1, 0.8, 1.2), static=False),
            part("head", "sphere", black, (0, 0.045, 0.04), radius=0.025, static=False),
            part("mark", "sphere", red, (0, 0.085, -0.03), radius=0.012, static=False)]
    for side in (-1, 1):
        for i in range(4):
            z = 0.03 - i * 0.025
            kids.append(part(f"leg{'lr'[side > 0]}{i + 1}", "box", black, (side * 0.06, 0.035, z),
                             size=(0.08, 0.008, 0.008), rot=(0, side * (20 - i * 15), side * -25), static=False))
    anim = {"type": "Animator", "clip": "spider_creep", "clip_defs": [
        {"name": "spider_creep", "length": 0.8, "loop": True, "tracks": [
            {"path": "model", "property": "position", "keys": [[0, 0, 0, 0], [0.4, 0, 0.006, 0], [0.8, 0, 0, 0]]}]}]}
    return obj(name, pos=pos, rot=rot, scale=scale, shown=shown, tag=tag, comps=(comps or []) + [anim],
               children=[node("model", None, kids)])


def book_model(name, pos=(0, 0, 0), rot=(0, 0, 0), shown=None, comps=None, tag=None, scale=None):
    cover, pages = (0.2, 0.45, 0.3), (0.97, 0.95, 0.88)
    kids = [part("cover", "box", cover, (0, 0.022, 0), size=(0.24, 0.044, 0.32), static=False),
            part("pages", "box", pages, (0.006, 0.022, 0), size=(0.23, 0.036, 0.305), static=False),
            part("title", "box", (0.95, 0.8, 0.3), (0, 0.045, 0.05), size=(0.14, 0.002, 0.05), static=False)]
    return obj(name, pos=pos, rot=rot, scale=scale, shown=shown, tag=tag, comps=comps,
               children=[node("model", None, kids)])


M3L4_GLOVES = "sports_room_rack"
M3L4_SPIDER = "guest_room_floor"
M3L4_TABLE = "tv_room_table"


def level_m3l4():
    """The gloves on the sports room's rack, the spider on the guest room's floor, and her book on the TV
    room's table where the spider is set down and the book laid over it; the shared glow marks the floor
    before the table."""
    rack = HOUSE.pos(spot(M3L4_GLOVES))
    floor = HOUSE.pos(spot(M3L4_SPIDER))
    table = HOUSE.pos(spot(M3L4_TABLE))
    gloves = gloves_model("m3l4GlovesonTable", pos=(rack[0] + 0.05, rack[1], rack[2]), rot=(0, 90, 0),
                          tag="m3l4gloves", comps=[prop_collider((0.32, 0.1, 0.3), 0.03),
                                                   pick_anim("gloves_pick", 0.3, (0, 0, 0.3))])
    spider = spider_model("m3l4SpiderOnFloar", pos=floor, rot=(0, 200, 0), tag="m3l4spider", comps=[
        prop_collider((0.3, 0.12, 0.3), 0.05), pick_anim("spider_pick", 0.3, (0, 0, -0.3))])
    place_at = (table[0] + 0.15, table[1], table[2] - 0.1)
    book_place = detect_box("m3l4BookPlace", place_at, "m3l4bookplace", (0.34, 0.1, 0.3))
    book_place["children"] = [glow_ring("glow", (0, 0, 0), 0.15)]
    on_table = spider_model("m3l4SpiderOnTable", pos=place_at, rot=(0, 60, 0), shown=False,
                            comps=[place_anim("spider_set", 0.25, 0.5)])
    # Beside the spot; its animation lays it over the spider and stays there.
    book_at = (table[0] + 0.15, table[1], table[2] + 0.28)
    book = book_model("m3l4BookonTable", pos=book_at, tag="m3l4book", comps=[
        prop_collider((0.26, 0.06, 0.34), 0.03),
        {"type": "Animator", "enabled": False, "clip": "book_lay", "clip_defs": [
            {"name": "book_lay", "length": 1.0, "tracks": [
                {"path": "model", "property": "position",
                 "keys": [[0, 0, 0, 0], [0.5, 0, 0.2, -0.2], [1.0, 0, 0.06, rnd(place_at[2] - book_at[2])]]},
                {"path": "model", "property": "rotation", "keys": [[0, 0, 0, 0], [0.5, 0, 0, 40], [1.0, 0, 0, 0]]}]}]}])
    marker = obj("glow_place", pos=glow_floor(M3L4_TABLE),
                 comps=[{"type": "level_marker", "marker": "/levels/guides/M2l3_particle"}])
    aims = [aim("rack_floor", (rack[0] + 0.9, 0.0, rack[2] + 0.8)),
            aim("room_floor", (floor[0] + 0.6, floor[1], floor[2] - 0.2)),
            aim("tv_floor", (table[0] + 0.7, 0.0, table[2] - 0.8))]
    return obj("level_m3l4", shown=False, children=[gloves, spider, book_place, on_table, book, marker,
                                                     node("aims", None, aims)])


def m3l4_final_cut_scene():
    """Mode 3 level 4's end: she comes into the TV room and sits at the table; she takes up her book and finds
    the spider under it in her hand."""
    me = "/cut_scenes/M3_l4_finalCutScene"
    chair = HOUSE.pos(spot("tv_room_chair"))
    table = HOUSE.pos(spot(M3L4_TABLE))
    start = (2.5, 0.0, 9.4)
    path, refs = waypoints(me, [(3.0, 0.0, 10.0), (3.5, 0.0, 10.5), (3.8, 0.0, 10.75)])
    script = {"type": "M3l4_pathFollowerEnd", "charwalkCam": f"{me}/camera", "charwalk": f"{me}/teacher",
              "charSitCam": f"{me}/sit_camera", "charSit": f"{me}/teacher_sit", "path": refs,
              "reachDistance": ROUTE_REACH}
    lv = "/levels/level_m3l4"
    sit = seated_teacher("teacher_sit", (chair[0], chair[1], chair[2] - 0.05), 0, [
        {"type": "m3l4CharSit", "bookinHand": f"{me}/book_in_hand", "BookOnTable": f"{lv}/m3l4BookonTable",
         "spiderinHand": f"{me}/spider_in_hand", "spiderOnTable": f"{lv}/m3l4SpiderOnTable"},
        {"type": "AudioSource", "clip": "crying"}])
    # Held up before her face as she sits facing the table (+Z).
    held = (chair[0], chair[1] + 1.05, chair[2] + 0.38)
    book = book_model("book_in_hand", pos=(held[0] - 0.12, held[1] + 0.1, held[2]), rot=(-70, 0, 0), shown=False)
    spider = spider_model("spider_in_hand", pos=(held[0] + 0.12, held[1] - 0.1, held[2]), rot=(-30, 180, 0),
                          shown=False, scale=(1.3, 1.3, 1.3))
    cam = still_camera("sit_camera", (table[0] + 1.1, table[1] + 0.85, table[2] + 0.4),
                       (chair[0], chair[1] + 0.95, chair[2] + 0.2))
    return obj("M3_l4_finalCutScene", shown=False, children=[
        route_teacher(start, 140, script), path, sit, book, spider, cam,
        follow_camera(f"{me}/teacher", start, (1.4, 0.6, 1.4), chest=True)])


def m3l4_walkthrough():
    """In through the main door, the gloves from the sports room, up to the guest room for the spider, down
    to the TV room to set it on her table and lay her book over it, and out to the exit point."""
    lv = "/levels/level_m3l4"
    # Before the shut main door until she has gone up to the top floor's front: her round there, the party
    # room and the pizza room, is long enough for the whole errand.
    steps = opening_steps() + [PT.gone_up("M3l4_teacher_walk")]
    steps += door_steps((0.0, 0.0, -1.0))
    steps += door_steps((-0.9, 0.0, 8.5))
    steps += [{"do": "walk_to", "point": round_leaf("door2"), "tolerance": 0.4}]
    steps += use_steps(HOUSE.pos(spot(M3L4_GLOVES) + "/approach"), f"{lv}/aims/rack_floor",
                       f"{lv}/m3l4GlovesonTable", 1.5)
    steps += [{"do": "walk_to", "point": round_leaf("door2"), "tolerance": 0.4},
              {"do": "walk_to", "point": STAIRS_FOOT, "tolerance": 0.5},
              {"do": "walk_to", "point": STAIRS_TOP, "tolerance": 0.5}]
    steps += door_steps((0.9, M, 8.5))
    steps += [{"do": "walk_to", "point": round_leaf("door9"), "tolerance": 0.4}]
    steps += use_steps(HOUSE.pos(spot(M3L4_SPIDER) + "/approach"), f"{lv}/aims/room_floor",
                       f"{lv}/m3l4SpiderOnFloar", 1.5)
    steps += [{"do": "walk_to", "point": round_leaf("door9"), "tolerance": 0.4},
              {"do": "walk_to", "point": STAIRS_TOP, "tolerance": 0.5},
              {"do": "walk_to", "point": STAIRS_FOOT, "tolerance": 0.5}]
    steps += door_steps((0.9, 0.0, 8.5))
    steps += [{"do": "walk_to", "point": round_leaf("door4"), "tolerance": 0.4}]
    stand = HOUSE.pos(spot(M3L4_TABLE) + "/approach")
    steps += use_steps(stand, f"{lv}/aims/tv_floor", f"{lv}/m3l4BookPlace", 1.5)
    steps += use_steps(stand, f"{lv}/aims/tv_floor", f"{lv}/m3l4BookonTable", 1.5)
    steps += [{"do": "walk_to", "point": round_leaf("door4"), "tolerance": 0.4}]
    return {"steps": steps + exit_steps("M3_l4_finalCutScene", from_upstairs=False)}


# ---------------------------------------------------------------------------------------------------------

LEVELS = {"level_m3l1": level_m3l1, "level_m3l2": level_m3l2, "level_m3l3": level_m3l3, "level_m3l4": level_m3l4}
FINALS = {"M3_l1_finalCutScene": m3l1_final_cut_scene, "M3_l2_finalCutScene": m3l2_final_cut_scene,
          "M3_l3_finalCutScene": m3l3_final_cut_scene, "M3_l4_finalCutScene": m3l4_final_cut_scene}
WALKTHROUGHS = {"m3l1": m3l1_walkthrough, "m3l2": m3l2_walkthrough, "m3l3": m3l3_walkthrough,
                "m3l4": m3l4_walkthrough,
                # Gloves and spider without waiting for her: she sees him upstairs and runs him down.
                "m3l4_reckless": lambda: reckless(m3l4_walkthrough())}


def hand_models():
    return [pin_model("pininhand", pos=(0.2, -0.22, 0.55), rot=(-30, 0, 0), shown=False),
            pillow_model("pilloinHand", pos=(0.15, -0.3, 0.6), rot=(-20, 10, 0), shown=False),
            cat_model("cat_in_hand", pos=(0.1, -0.42, 0.55), rot=(-10, 160, 0), shown=False,
                      comps=[{"type": "AudioSource", "clip": "meow", "play_on_start": True}]),
            sparkler_model("m3l3SparkleOnHand", pos=(0.2, -0.25, 0.5), rot=(-25, 0, -10), shown=False, lit=True),
            gloves_model("m3l4GlovesinHand", pos=(0.12, -0.3, 0.45), rot=(-20, 0, 0), shown=False, pair=False),
            spider_model("m3l4SpiderInHand", pos=(0.22, -0.2, 0.5), rot=(-20, 180, 0), shown=False)]


DOOR_REFS = {
    "pin_on_sofa": "/levels/level_m3l1/pin_on_sofa",
    "pininhand": "/player/eyes/hand/pininhand",
    "pinPlaced": "/levels/level_m3l1/pinPlaced",
    "pinPlacedDetect": "/levels/level_m3l1/pinPlacedDetect",
    "pillo_on_ground": "/levels/level_m3l1/pillo_on_ground",
    "pilloinHand": "/player/eyes/hand/pilloinHand",
    "pilloPlaced": "/levels/level_m3l1/pilloPlaced",
    "pillowPlacedDetect": "/levels/level_m3l1/pillowPlacedDetect",
    "m3l2Hammer_onGround": "/levels/level_m3l2/m3l2Hammer_onGround",
    "m3l2lock": "/levels/level_m3l2/m3l2lock",
    "m3l2leftDoor": HOUSE.path(f"{CUPBOARD}/m3l2leftDoor"),
    "m3l2rightDoor": HOUSE.path(f"{CUPBOARD}/m3l2rightDoor"),
    "cat_in_cupBoard": "/levels/level_m3l2/cat_in_cupBoard",
    "cat_in_hand": "/player/eyes/hand/cat_in_hand",
    "m3l3SparkleOnSofa": "/levels/level_m3l3/m3l3SparkleOnSofa",
    "m3l3SparkleOnHand": "/player/eyes/hand/m3l3SparkleOnHand",
    "m3l3SparkleOnCake": CAKE + "/m3l3SparkleOnCake",
    "m3l4GlovesinHand": "/player/eyes/hand/m3l4GlovesinHand",
    "m3l4GlovesonTable": "/levels/level_m3l4/m3l4GlovesonTable",
    "m3l4SpiderOnFloar": "/levels/level_m3l4/m3l4SpiderOnFloar",
    "m3l4SpiderInHand": "/player/eyes/hand/m3l4SpiderInHand",
    "m3l4SpiderOnTable": "/levels/level_m3l4/m3l4SpiderOnTable",
    "m3l4BookPlace": "/levels/level_m3l4/m3l4BookPlace",
    "m3l4BookonTable": "/levels/level_m3l4/m3l4BookonTable",
}
