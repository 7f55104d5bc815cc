"""Mode 2's levels: the lock on the main door and her dress, the chilli in her pizza, the oil before her door.
Each level's objects, final cut scene, the player's hand models and door-control references, and walkthrough."""

from gp_kit import *  # noqa: F401,F403
from gp_kit import HOUSE, spot, obj, part, node, rnd  # noqa: F401
from levels_mode1 import hammer_model
import patrols as PT


def door_lock_model(name, pos, shown=None, comps=None):
    brass, steel = (0.85, 0.68, 0.25), (0.55, 0.57, 0.6)
    kids = [part("body", "box", brass, (0, 0, 0), size=(0.14, 0.16, 0.05), static=False),
            part("shackle", "cylinder", steel, (0, 0.11, 0), radius=0.045, height=0.02, rot=(90, 0, 0),
                 static=False),
            part("chain", "box", steel, (0, 0.1, 0.015), size=(0.9, 0.03, 0.02), static=False)]
    return obj(name, pos=pos, shown=shown, comps=comps, children=[node("model", None, kids)])


def dress_model(name, pos, rot=(0, 0, 0), shown=None, comps=None, tag=None):
    red = (0.85, 0.18, 0.32)
    kids = [part("bodice", "box", red, (0, 0.15, 0), size=(0.34, 0.34, 0.14), static=False),
            part("skirt", "cone", red, (0, -0.3, 0), radius=0.3, height=0.6, static=False),
            part("hanger", "box", (0.6, 0.45, 0.25), (0, 0.36, 0), size=(0.4, 0.02, 0.02), static=False)]
    return obj(name, pos=pos, rot=rot, shown=shown, tag=tag, comps=comps, children=[node("model", None, kids)])


def level_m2l1():
    """The hammer on the garden path, the lock on the main door that it breaks, and her dress on its stand in
    the dressing room."""
    path_spot = HOUSE.pos(spot("garden_path"))
    dress_at = HOUSE.pos(spot("dress_stand"))
    hammer = hammer_model("M2hammer_on_ground", pos=path_spot, rot=(0, -40, 0), tag="hammer", comps=[
        prop_collider((0.2, 0.12, 0.42), 0.04), pick_anim("hammer_pick", 0.4, (0.3, 0, -0.3))])
    # On the outside face of the main door, at the handle's height; struck, it drops and falls away.
    lock = door_lock_model("doorLock", (0.0, 1.05, -0.1), comps=[
        {"type": "Animator", "enabled": False, "clip": "lock_break", "clip_defs": [
            {"name": "lock_break", "length": 1.0, "tracks": [
                {"path": "model", "property": "position", "keys": [[0, 0, 0, 0], [0.3, 0, 0.05, -0.1],
                                                                   [1.0, 0, -0.95, -0.3]]},
                {"path": "model", "property": "rotation", "keys": [[0, 0, 0, 0], [1.0, 70, 0, 30]]}]}]}])
    dress = dress_model("dress", pos=dress_at, rot=(0, 180, 0), tag="dress", comps=[
        # Wider than the stand it hangs on, so the ray meets the dress first.
        prop_collider((0.62, 1.0, 0.4), -0.2),
        {"type": "Animator", "enabled": False, "clip": "dress_pick", "clip_defs": [
            {"name": "dress_pick", "length": 1.0, "tracks": [
                {"path": "model", "property": "position", "keys": [[0, 0, 0, 0], [1.0, 0, 0.2, 0.5]]},
                {"path": "model", "property": "scale", "keys": [[0, 1, 1, 1], [0.5, 1, 1, 1],
                                                                [1.0, 0.2, 0.2, 0.2]]}]}]}])
    aims = [aim("path_near", (path_spot[0] - 0.3, path_spot[1], path_spot[2] + 0.5)),
            aim("dress_floor", (dress_at[0] - 0.5, dress_at[1] - 1.2, dress_at[2] - 0.3))]
    return obj("level_m2l1", shown=False, children=[hammer, lock, dress, node("aims", None, aims)])


def m2l1_final_cut_scene():
    """Mode 2 level 1's end: she goes through her room into the dressing room, finds the stand empty, bends
    down and cries."""
    me = "/cut_scenes/M2_l1_finalCutScene"
    start = (-4.5, 3.2, 2.5)
    path, refs = waypoints(me, [(-8.2, 3.2, 2.8), (-7.8, 3.2, 5.8)])
    script = {"type": "M2l1_pathFollowerEnd", "camera": f"{me}/camera", "path": refs, "reachDistance": ROUTE_REACH,
              "Crying": "/sounds/cry"}
    return obj("M2_l1_finalCutScene", shown=False, children=[
        route_teacher(start, -90, script), path,
        # Behind her right shoulder, so at the end it looks through the dressing room's doorway at her.
        follow_camera(f"{me}/teacher", start, (-0.2, 0.6, -1.8), chest=True)])


def m2l1_hide_in_dressing_room_steps():
    """With the dress: the dressing room's door shut behind him while she comes back from the top floor past
    her room and goes round again (a closed door hides him), then out once she has gone up once more. The
    spot in the door's zone, inside the doorway beside the latch, is clear of the leaf's swing."""
    return [{"do": "walk_to", "point": [-7.45, 3.2, 3.95], "tolerance": 0.1},
            {"do": "tap", "target": B_DOOR}, {"do": "wait", "seconds": 1.0},
            PT.wait_near("M2l1_teacher_walk", (-3.4, 3.2, 2.6), 1.5),
            PT.gone_up("M2l1_teacher_walk"),
            {"do": "tap", "target": B_DOOR}, {"do": "wait", "seconds": 1.0}]


def m2l1_walkthrough():
    """The hammer from the garden path, the lock on the main door struck, the door opened, up to her room and
    into the dressing room for the dress, and out to the exit point."""
    lv = "/levels/level_m2l1"
    steps = opening_steps()
    steps += use_steps(HOUSE.pos(spot("garden_path") + "/approach"), f"{lv}/aims/path_near",
                       f"{lv}/M2hammer_on_ground", 1.5)
    # Outside the main door until she has gone up past her room to the top floor. The first press strikes
    # the lock; the button comes back once the lock has fallen, and opens the door.
    steps += [{"do": "walk_to", "point": [0.0, 0.0, -1.0], "tolerance": 0.4}, PT.gone_up("M2l1_teacher_walk")]
    steps += [{"do": "tap", "target": B_DOOR}, {"do": "wait", "seconds": 2.5}]
    steps += [{"do": "tap", "target": B_DOOR}, {"do": "wait", "seconds": 1.0}]
    steps += [{"do": "walk_to", "point": STAIRS_FOOT, "tolerance": 0.5},
              {"do": "walk_to", "point": STAIRS_TOP, "tolerance": 0.5}]
    steps += door_steps((-0.9, 3.2, 3.5))
    steps += door_steps((-8.2, 3.2, 2.8))
    steps += [{"do": "walk_to", "point": [-8.2, 3.2, 4.8], "tolerance": 0.3}]
    # Before the dress, where one stands to take it.
    steps += use_steps(HOUSE.pos(spot("dress_stand") + "/approach"), f"{lv}/aims/dress_floor", f"{lv}/dress", 1.5)
    steps += m2l1_hide_in_dressing_room_steps()
    steps += [{"do": "walk_to", "point": [-8.2, 3.2, 2.8], "tolerance": 0.4},
              {"do": "walk_to", "point": round_leaf("door5"), "tolerance": 0.4}]
    return {"steps": steps + exit_steps("M2_l1_finalCutScene")}


def chilli_bottle_model(name, pos=(0, 0, 0), rot=(0, 0, 0), shown=None, comps=None, tag=None, scale=None):
    red, cap = (0.8, 0.1, 0.08), (0.15, 0.45, 0.15)
    kids = [part("body", "cylinder", red, (0, 0.07, 0), radius=0.035, height=0.14, static=False),
            part("neck", "cylinder", red, (0, 0.16, 0), radius=0.015, height=0.04, static=False),
            part("cap", "cylinder", cap, (0, 0.19, 0), radius=0.018, height=0.02, static=False)]
    return obj(name, pos=pos, rot=rot, scale=scale, shown=shown, tag=tag, comps=comps,
               children=[node("model", None, kids)])


def pizza_model(name, pos=(0, 0, 0), shown=None, comps=None, tag=None, children=None):
    kids = [part("base", "cylinder", (0.9, 0.7, 0.4), (0, 0.01, 0), radius=0.17, height=0.02, static=False),
            part("sauce", "cylinder", (0.85, 0.3, 0.15), (0, 0.022, 0), radius=0.15, height=0.006, static=False),
            part("cheese", "cylinder", (0.98, 0.86, 0.45), (0, 0.026, 0), radius=0.12, height=0.004,
                 static=False)]
    return obj(name, pos=pos, shown=shown, tag=tag, comps=comps,
               children=[node("model", None, kids)] + (children or []))


def level_m2l2():
    """The chilli bottle on the first-floor kitchen counter, and her pizza, which moves from the top-floor
    shelf to its table when the level begins."""
    counter = HOUSE.pos(spot("first_floor_kitchen_counter"))
    shelf = HOUSE.pos(spot("pizza_shelf"))
    table = HOUSE.pos(spot("pizza_table"))
    bottle = chilli_bottle_model("M2Chillibottle", pos=counter, tag="chilli", comps=[
        prop_collider((0.14, 0.22, 0.14), 0.1), pick_anim("chilli_pick", 0.25, (0, 0, -0.4))])
    # Shown while the player pours: the bottle tipped over the pizza, shaken.
    pour = chilli_bottle_model("M2_mixchiliBottle", pos=(0, 0.32, 0), rot=(150, 0, 0), shown=False, comps=[
        {"type": "Animator", "clip": "chilli_shake", "clip_defs": [
            {"name": "chilli_shake", "length": 0.5, "loop": True, "tracks": [
                {"path": "model", "property": "position", "keys": [[0, 0, 0, 0], [0.25, 0, 0.05, 0], [0.5, 0, 0, 0]]}]}]}])
    on_table = pizza_model("pizza_on_table", pos=table, shown=False, tag="pizza",
                           comps=[prop_collider((0.4, 0.1, 0.4), 0.03)], children=[pour])
    on_shelf = pizza_model("pizza_on_shelf", pos=shelf)
    aims = [aim("counter_floor", (counter[0], counter[1] - 0.92, counter[2] - 0.55)),
            aim("table_floor", (table[0] + 0.55, table[1] - 0.77, table[2]))]
    return obj("level_m2l2", shown=False, children=[bottle, on_table, on_shelf, node("aims", None, aims)])


def m2l2_final_cut_scene():
    """Mode 2 level 2's end: she comes into the pizza room, sits at the table, eats the pizza with the chilli,
    cries and vomits."""
    me = "/cut_scenes/M2_l2_finalCutScene"
    seat = HOUSE.pos(spot("pizza_chair") + "/approach")
    start = (3.0, 6.4, 3.6)
    path, refs = waypoints(me, [(5.0, 6.4, 3.9), (7.5, 6.4, 3.9), seat])
    script = {"type": "M2l2_pathFollowerEnd", "camera": f"{me}/camera", "path": refs,
              "crying": "/sounds/cry", "vomiting": "/sounds/vomit",
              "pizza_on_table": "/levels/level_m2l2/pizza_on_table", "pizza_in_hand": f"{me}/pizza_in_hand"}
    # Before her face as she sits facing the table (-Z).
    in_hand = pizza_model("pizza_in_hand", pos=rnd([seat[0], seat[1] + 1.0, seat[2] - 0.38]), shown=False)
    return obj("M2_l2_finalCutScene", shown=False, children=[
        route_teacher(start, 90, script), path, in_hand,
        follow_camera(f"{me}/teacher", start, (1.0, 0.3, -1.5), chest=True)])


# The far ends of her round: deep in the first floor's kitchen, and deep in the party room upstairs.
M2L2_KITCHEN_END = (-7.0, 3.2, 10.8)
M2L2_PARTY_END = (-8.0, 6.4, 1.3)


def m2l2_walkthrough():
    """From the street through the gate and the main door, up to the first-floor kitchen for the chilli
    while she is in the party room upstairs, into the guest room while she comes down to the kitchen, up to
    the pizza room to spoil her pizza while she is there, and down and out to the exit point once she has
    gone into the party room again."""
    lv = "/levels/level_m2l2"
    me = "M2l2_teacher_walk"
    steps = opening_steps() + gate_steps()
    steps += door_steps((0.0, 0.0, -1.0))
    # She never comes down to the ground floor: at the foot of the stairs until she is deep in the party room.
    steps += [{"do": "walk_to", "point": [0.0, 0.0, 8.0], "tolerance": 0.5},
              PT.wait_near(me, M2L2_PARTY_END, 1.5),
              {"do": "walk_to", "point": STAIRS_FOOT, "tolerance": 0.5},
              {"do": "walk_to", "point": STAIRS_TOP, "tolerance": 0.5}]
    steps += door_steps((-0.9, 3.2, 8.5))
    steps += use_steps(HOUSE.pos(spot("first_floor_kitchen_counter") + "/approach"), f"{lv}/aims/counter_floor",
                       f"{lv}/M2Chillibottle", 1.5)
    # Across the hall into the guest room, out of her way as she comes down to the kitchen.
    steps += [{"do": "walk_to", "point": round_leaf("door7"), "tolerance": 0.4}]
    steps += door_steps((0.9, 3.2, 8.5))
    steps += [{"do": "walk_to", "point": round_leaf("door9"), "tolerance": 0.4},
              {"do": "walk_to", "point": HOUSE.pos(spot("guest_room_floor")), "tolerance": 0.4},
              PT.wait_near(me, M2L2_KITCHEN_END, 1.5),
              {"do": "walk_to", "point": round_leaf("door9"), "tolerance": 0.4},
              {"do": "walk_to", "point": UPPER_STAIRS_FOOT, "tolerance": 0.5},
              {"do": "walk_to", "point": UPPER_STAIRS_TOP, "tolerance": 0.5}]
    steps += door_steps((0.9, 6.4, 2.25))
    steps += use_steps(HOUSE.pos(spot("pizza_table") + "/approach"), f"{lv}/aims/table_floor",
                       f"{lv}/pizza_on_table", 3.5)
    # In the pizza room until she has gone by to the party room.
    steps += [PT.wait_near(me, M2L2_PARTY_END, 1.5),
              {"do": "walk_to", "point": round_leaf("top_door4"), "tolerance": 0.4},
              {"do": "walk_to", "point": UPPER_STAIRS_TOP, "tolerance": 0.5},
              {"do": "walk_to", "point": UPPER_STAIRS_FOOT, "tolerance": 0.5}]
    return {"steps": steps + exit_steps("M2_l2_finalCutScene")}


def oil_bottle_model(name, pos=(0, 0, 0), rot=(0, 0, 0), shown=None, comps=None, tag=None, scale=None):
    oil, cap = (0.95, 0.78, 0.2), (0.2, 0.35, 0.15)
    kids = [part("body", "cylinder", oil, (0, 0.1, 0), radius=0.045, height=0.2, static=False),
            part("neck", "cylinder", oil, (0, 0.22, 0), radius=0.018, height=0.05, static=False),
            part("cap", "cylinder", cap, (0, 0.255, 0), radius=0.02, height=0.02, static=False)]
    return obj(name, pos=pos, rot=rot, scale=scale, shown=shown, tag=tag, comps=comps,
               children=[node("model", None, kids)])


# On the hall floor on her way from the stairs to her door, halfway between the hall's two pairs of doors:
# nowhere in their zones reaches it, so the press pours the oil and does not swing a door.
M2L3_OIL_PLACE = (-0.6, 3.2, 6.0)
M2L3_OIL_SIZE = 0.5
M2L3_OIL_STAND = (0.15, 3.2, 6.0)


def oil_puddle(name, pos, shown=None):
    return part(name, "cylinder", (0.95, 0.8, 0.25), (pos[0], pos[1] + 0.006, pos[2]), radius=M2L3_OIL_SIZE / 2,
                height=0.01,
                static=False) | ({"shown": shown} if shown is not None else {})


def level_m2l3():
    """The oil bottle on the first-floor hall's corner table, and the place before her door where it is
    poured."""
    corner = HOUSE.pos(spot("oil_corner"))
    bottle = oil_bottle_model("M2oilbottle", pos=corner, tag="oilbottle", comps=[
        prop_collider((0.16, 0.3, 0.16), 0.13), pick_anim("oil_pick", 0.25, (-0.3, 0, 0.3))])
    place_ = obj("oil_place", pos=M2L3_OIL_PLACE, tag="oilPlace", comps=[
        {"type": "BoxCollider", "size": [M2L3_OIL_SIZE, 0.06, M2L3_OIL_SIZE], "center": [0, 0.03, 0], "layer": "prop",
         "nav": "none"}])
    # Shown while the player pours: the bottle upside down above the spot.
    drop = oil_bottle_model("M2_dropoilbottle", pos=(M2L3_OIL_PLACE[0], M2L3_OIL_PLACE[1] + 0.9, M2L3_OIL_PLACE[2]),
                            rot=(165, 0, 0), shown=False, comps=[
        {"type": "Animator", "clip": "oil_pour", "clip_defs": [
            {"name": "oil_pour", "length": 0.6, "loop": True, "tracks": [
                {"path": "model", "property": "rotation", "keys": [[0, 0, 0, 0], [0.3, 0, 0, 12], [0.6, 0, 0, 0]]}]}]}])
    aims = [aim("corner_floor", (corner[0] - 0.5, corner[1] - 0.755, corner[2] + 0.4)),
            aim("hall_floor", ((M2L3_OIL_STAND[0] + M2L3_OIL_PLACE[0]) / 2, M2L3_OIL_STAND[1],
                               (M2L3_OIL_STAND[2] + M2L3_OIL_PLACE[2]) / 2))]
    return obj("level_m2l3", shown=False, children=[bottle, place_, drop, node("aims", None, aims)])


def oil_marker():
    """The glow over the place where the oil goes, shown from the hand-over until it is poured."""
    at = M2L3_OIL_PLACE
    return obj("M2l3_particle", pos=(at[0], at[1] + 0.05, at[2]), shown=False, children=[
        part("glow", "cylinder", (1.0, 0.85, 0.3), (0, 0, 0), radius=M2L3_OIL_SIZE / 2 + 0.02, height=0.02,
             emissive=(0.8, 0.6, 0.1), static=False),
        part("beam", "cylinder", (1.0, 0.9, 0.5), (0, 0.5, 0), radius=0.05, height=1.0, emissive=(0.8, 0.7, 0.2),
             static=False)])


def m2l3_final_cut_scene():
    """Mode 2 level 3's end: she comes down the hall from the stairs towards her room, into the oil, bends down
    and cries. (The player never opens her door in this level, so she does not come out of it.)"""
    me = "/cut_scenes/M2_l3_finalCutScene"
    start = (-0.3, 3.2, 8.8)
    path, refs = waypoints(me, [(-0.4, 3.2, 7.9), (-0.5, 3.2, 7.0), (M2L3_OIL_PLACE[0], 3.2, M2L3_OIL_PLACE[2] + 0.1)])
    script = {"type": "M2l3_pathFollowerEnd", "camera": f"{me}/camera", "path": refs, "reachDistance": ROUTE_REACH,
              "Crying": "/sounds/cry"}
    return obj("M2_l3_finalCutScene", shown=False, children=[
        route_teacher(start, 180, script), path, oil_puddle("puddle", M2L3_OIL_PLACE),
        follow_camera(f"{me}/teacher", start, (0.6, 0.6, -2.0), chest=True)])


def m2l3_walkthrough():
    """In through the main door, up to the hall's corner table for the oil, the oil poured before her door,
    and down and out to the exit point."""
    lv = "/levels/level_m2l3"
    steps = opening_steps()
    steps += door_steps((0.0, 0.0, -1.0))
    # At the foot of the stairs, a floor below her, until she has gone up to the top floor.
    steps += [{"do": "walk_to", "point": [0.0, 0.0, 8.0], "tolerance": 0.5}, PT.gone_up("M2l3_teacher_walk"),
              {"do": "walk_to", "point": STAIRS_FOOT, "tolerance": 0.5},
              {"do": "walk_to", "point": STAIRS_TOP, "tolerance": 0.5}]
    steps += use_steps(HOUSE.pos(spot("oil_corner") + "/approach"), f"{lv}/aims/corner_floor", f"{lv}/M2oilbottle",
                       1.5)
    steps += use_steps(M2L3_OIL_STAND, f"{lv}/aims/hall_floor", f"{lv}/oil_place", 3.5, tolerance=0.1)
    return {"steps": steps + exit_steps("M2_l3_finalCutScene")}


LEVELS = {"level_m2l1": level_m2l1, "level_m2l2": level_m2l2, "level_m2l3": level_m2l3}
FINALS = {"M2_l1_finalCutScene": m2l1_final_cut_scene, "M2_l2_finalCutScene": m2l2_final_cut_scene,
          "M2_l3_finalCutScene": m2l3_final_cut_scene}
WALKTHROUGHS = {"m2l1": m2l1_walkthrough, "m2l2": m2l2_walkthrough, "m2l3": m2l3_walkthrough,
                # Straight down to the kitchen for the chilli while she is on her way there: caught.
                "m2l2_reckless": lambda: reckless(m2l2_walkthrough())}


def hand_models():
    return [chilli_bottle_model("chili_in_hand", pos=(0.2, -0.24, 0.5), rot=(-10, 0, 0), shown=False),
            oil_bottle_model("oilbottle_in_hand", pos=(0.2, -0.28, 0.5), rot=(-10, 0, 0), shown=False)]


DOOR_REFS = {
    "M2hammer_on_ground": "/levels/level_m2l1/M2hammer_on_ground",
    "doorLock": "/levels/level_m2l1/doorLock",
    "dress": "/levels/level_m2l1/dress", "dress_anim": "/levels/level_m2l1/dress",
    "M2Chillibottle": "/levels/level_m2l2/M2Chillibottle",
    "chili_in_hand": "/player/eyes/hand/chili_in_hand",
    "M2_mixchiliBottle": "/levels/level_m2l2/pizza_on_table/M2_mixchiliBottle",
    "M2oilbottle": "/levels/level_m2l3/M2oilbottle",
    "oilbottle_in_hand": "/player/eyes/hand/oilbottle_in_hand",
    "M2_dropoilbottle": "/levels/level_m2l3/M2_dropoilbottle",
    "M2l3_particle": "/levels/guides/M2l3_particle",
}
