"""Mode 1's levels: the mouse trap under her newspaper, the salt in her breakfast, the hammer and her TV. Each
level's objects, final cut scene, the player's hand models and door-control references, and walkthrough."""

import math

import patrols as PT
import teacher_model as TM
from gp_kit import *  # noqa: F401,F403
from gp_kit import HOUSE, WARDROBE, START_NAMES, spot, obj, part, node, rnd, look_rotation, WHITE  # noqa: F401


def mouse_trap_model(name, pos=(0, 0, 0), rot=(0, 0, 0), shown=None, static=True, comps=None, tag=None, scale=None):
    wood, metal = (0.82, 0.62, 0.36), (0.78, 0.8, 0.84)
    kids = [part("base", "box", wood, (0, 0.015, 0), size=(0.26, 0.03, 0.12), static=static, pattern="wood"),
            part("bar", "box", metal, (0.02, 0.04, 0), size=(0.012, 0.012, 0.11), static=static),
            part("spring", "cylinder", metal, (-0.02, 0.04, 0), radius=0.012, height=0.11, rot=(90, 0, 0),
                 static=static),
            part("cheese", "box", (1.0, 0.85, 0.25), (-0.08, 0.045, 0), size=(0.04, 0.03, 0.035), static=static)]
    return obj(name, pos=pos, rot=rot, scale=scale, shown=shown, tag=tag, comps=comps,
               children=[node("model", None, kids)])


def level_m1l1():
    """The mouse trap on the wardrobe's shelf behind its right door, and the newspaper on her table."""
    shelf = HOUSE.pos(spot("wardrobe_shelf"))
    table = HOUSE.pos(spot("teacher_table"))
    trap_anim = {"type": "Animator", "enabled": False, "clip": "trap_pick", "clip_defs": [
        {"name": "trap_pick", "length": 1.0, "tracks": [
            {"path": "model", "property": "position", "keys": [[0, 0, 0, 0], [0.4, 0, 0.25, -0.25],
                                                               [1.0, 0, 0.45, -0.7]]},
            {"path": "model", "property": "scale", "keys": [[0, 1, 1, 1], [0.7, 1, 1, 1], [1.0, 0.2, 0.2, 0.2]]}]}]}
    trap = mouse_trap_model("mouse_trap", pos=(shelf[0], shelf[1] + 0.005, shelf[2]), rot=(0, 180, 0),
                            tag="mouse_trap", static=False, comps=[
                                # Wider and taller than the trap itself, so a look at the shelf finds it.
                                {"type": "BoxCollider", "size": [0.5, 0.26, 0.4], "center": [0, 0.1, 0],
                                 "layer": "prop", "nav": "none"}, trap_anim])
    paper_anim = {"type": "Animator", "enabled": False, "clip": "trap_set", "clip_defs": [
        {"name": "trap_set", "length": 1.0, "tracks": [
            {"path": "trap", "property": "scale", "keys": [[0, 0.01, 0.01, 0.01], [0.6, 1, 1, 1]]},
            {"path": "sheet", "property": "position", "keys": [[0, 0, 0, 0], [0.5, 0, 0.08, 0], [1.0, 0, 0.035, 0]]}]}]}
    paper = obj("newspaper", pos=(table[0], table[1], table[2]), rot=(0, 12, 0), tag="newspaper", comps=[
        {"type": "BoxCollider", "size": [0.46, 0.08, 0.34], "center": [0, 0.03, 0], "layer": "prop", "nav": "none"},
        paper_anim], children=[
        obj("sheet", children=[
            part("page", "box", (0.93, 0.92, 0.86), (0, 0.006, 0), size=(0.42, 0.01, 0.3), static=False),
            part("headline", "box", (0.15, 0.15, 0.18), (0, 0.012, 0.09), size=(0.34, 0.003, 0.05), static=False),
            part("column_l", "box", (0.5, 0.5, 0.52), (-0.1, 0.012, -0.03), size=(0.16, 0.003, 0.16), static=False),
            part("photo", "box", (0.35, 0.45, 0.6), (0.1, 0.012, -0.03), size=(0.14, 0.003, 0.12), static=False)]),
        mouse_trap_model("trap", pos=(0.02, 0.012, -0.02), rot=(0, 20, 0), static=False)])
    paper["children"][1]["transform"]["scale"] = [0.01, 0.01, 0.01]

    def guide_star(name, at, shown):
        return obj(name, pos=at, shown=shown, children=[
            part("glow", "sphere", (1.0, 0.85, 0.2), (0, 0, 0), radius=0.09, emissive=(0.9, 0.7, 0.1), static=False),
            part("tip", "cone", (1.0, 0.85, 0.2), (0, -0.16, 0), radius=0.06, height=0.14, rot=(180, 0, 0),
                 emissive=(0.9, 0.7, 0.1), static=False)])

    # l1_Star1 marks the wardrobe until the trap is in hand; l1_Star2 then marks her table.
    door_front = HOUSE.local_to_world(WARDROBE, (0.5, 2.35, 0.32))
    kids = [trap, paper,
            guide_star("l1_Star1", door_front, True),
            guide_star("l1_Star2", (table[0], table[1] + 0.55, table[2]), False)]
    return obj("level_m1l1", shown=False, children=kids)


def salt_shaker_model(name, pos=(0, 0, 0), rot=(0, 0, 0), shown=None, comps=None, tag=None, scale=None):
    glass, cap = (0.9, 0.93, 0.97), (0.75, 0.77, 0.8)
    kids = [part("body", "cylinder", glass, (0, 0.06, 0), radius=0.03, height=0.12, static=False),
            part("salt", "cylinder", WHITE, (0, 0.045, 0), radius=0.027, height=0.08, static=False),
            part("cap", "sphere", cap, (0, 0.12, 0), radius=0.031, static=False)]
    return obj(name, pos=pos, rot=rot, scale=scale, shown=shown, tag=tag, comps=comps,
               children=[node("model", None, kids)])


def bowl_model(name, pos=(0, 0, 0), rot=(0, 0, 0), shown=None, comps=None, tag=None, children=None):
    kids = [part("dish", "cylinder", (0.95, 0.95, 0.92), (0, 0.035, 0), radius=0.11, height=0.07, static=False),
            part("porridge", "cylinder", (0.93, 0.82, 0.55), (0, 0.066, 0), radius=0.095, height=0.01,
                 static=False)]
    return obj(name, pos=pos, rot=rot, shown=shown, tag=tag, comps=comps,
               children=[node("model", None, kids)] + (children or []))


def level_m1l2():
    """The salt shaker on the kitchen's top shelf, and her breakfast bowl in the breakfast room upstairs."""
    shelf = HOUSE.pos(spot("kitchen_top_shelf"))
    bowl_at = HOUSE.pos(spot("breakfast_bowl_table"))
    shaker = salt_shaker_model("saltTrah", pos=shelf, tag="pickSalt", comps=[
        prop_collider((0.14, 0.16, 0.14), 0.07), pick_anim("salt_pick", 0.2, (0.4, 0, 0))])
    # Shown while she pours: the shaker upside down over the bowl, shaken.
    pour = salt_shaker_model("salt_drop_in_bowl", pos=(0, 0.3, 0), rot=(180, 0, 0), shown=False, comps=[
        {"type": "Animator", "clip": "salt_shake", "clip_defs": [
            {"name": "salt_shake", "length": 0.5, "loop": True, "tracks": [
                {"path": "model", "property": "position", "keys": [[0, 0, 0, 0], [0.25, 0, 0.05, 0], [0.5, 0, 0, 0]]}]}]}])
    bowl = bowl_model("bowl", pos=bowl_at, tag="bowldetect", comps=[prop_collider((0.3, 0.14, 0.3), 0.05)],
                      children=[pour])
    aims = [aim("shelf_floor", (shelf[0] + 0.3, 0.0, shelf[2])),
            aim("bowl_floor", (bowl_at[0], bowl_at[1] - 0.76, bowl_at[2] - 0.45))]
    return obj("level_m1l2", shown=False, children=[shaker, bowl, node("aims", None, aims)])


def l2_final_cut_scene():
    """Mode 1 level 2's end: she comes into the breakfast room, sits at her bowl, eats the salted breakfast,
    cries and vomits."""
    me = "/cut_scenes/l2_finalCutScene"
    # Right behind her chair (it stands in the way of the seat itself), facing the table over it.
    chair = HOUSE.pos(spot("breakfast_chair"))
    seat = (chair[0] + 0.57, chair[1], chair[2])
    start = (3.4, 3.2, 5.6)
    path, refs = waypoints(me, [(5.4, 3.2, 5.4), (7.7, 3.2, 4.5), seat])
    script = {"type": "l2_pathFollowerEnd", "camera": f"{me}/camera", "path": refs,
              "crying": "/sounds/cry", "vomiting": "/sounds/vomit",
              "bowl_on_table": "/levels/level_m1l2/bowl", "bowl_in_hand": f"{me}/bowl_in_hand"}
    # Before her face as she sits facing the table (-X).
    in_hand = bowl_model("bowl_in_hand", pos=rnd([seat[0] - 0.38, seat[1] + 1.0, seat[2]]), shown=False)
    return obj("l2_finalCutScene", shown=False, children=[
        route_teacher(start, 90, script), path, in_hand,
        follow_camera(f"{me}/teacher", start, (1.2, 0.5, -1.8), chest=True)])


def first_play_guides():
    """The arrow and star the first play of level 1 shows at the start: the way to the main door. Hidden until
    the level controller shows them, so no other level has them."""
    door = HOUSE.pos("/house/doors/main_door")
    arrow = obj("l1Arrow", pos=(0.0, 2.9, -0.6), shown=False, children=[
        part("shaft", "cylinder", (0.2, 0.85, 0.3), (0, 0.3, 0), radius=0.07, height=0.5, emissive=(0.1, 0.4, 0.1),
             static=False),
        part("head", "cone", (0.2, 0.85, 0.3), (0, -0.05, 0), radius=0.18, height=0.3, rot=(180, 0, 0),
             emissive=(0.1, 0.4, 0.1), static=False)])
    star = obj("l1Star", pos=(door[0] + 0.9, 1.6, -1.2), shown=False, children=[
        part("glow", "sphere", (1.0, 0.85, 0.2), (0, 0, 0), radius=0.12, emissive=(0.9, 0.7, 0.1), static=False)])
    return [arrow, star]


def final_cut_scene():
    """Level 1's end: the teacher at her table finds the trap, holds it up and cries."""
    chair = HOUSE.pos(spot("teacher_chair"))
    teacher_at = (chair[0], chair[1], chair[2] - 0.05)
    teacher = {"prefab": "teacher", "name": "teacher_sit",
               "transform": {"position": rnd(list(teacher_at)), "rotation": [0, 180, 0]},
               "overrides": [TM.entry_override("", "sit")],
               "components": [{"type": "l1_charSit", "trapinHand": "../trap_in_hand", "cry_sound": "/sounds/cry"}]}
    # Held up before her chest as she finds it (she faces -Z, over her table).
    hand = (teacher_at[0] - 0.1, teacher_at[1] + 1.02, teacher_at[2] - 0.42)
    trap = mouse_trap_model("trap_in_hand", pos=hand, rot=(-35, 180, 0), shown=False, static=False)
    # From the window side of her table, in front of her and a little to her left.
    cam_at = (teacher_at[0] + 0.85, teacher_at[1] + 1.65, 0.3)
    look = (teacher_at[0] - 0.05, teacher_at[1] + 1.0, teacher_at[2] - 0.15)
    cam = obj("camera", pos=cam_at, rot=look_rotation(cam_at, look),
              comps=[{"type": "Camera", "fov": 55, "priority": 30, "cut_scene": True}])
    return obj("cut_scene_on", shown=False, children=[teacher, trap, cam])


def m1l1_aims():
    """Empty markers the autopilot looks at: the middle of the wardrobe's right door (its hinge object stands
    at the door's edge), the wardrobe's base under the trap, and the floor before the wardrobe and the table."""
    shelf = HOUSE.pos(spot("wardrobe_shelf"))
    stand = HOUSE.pos(spot("teacher_table") + "/approach")
    table = HOUSE.pos(spot("teacher_table"))
    aims = [obj("wardrobe_door", pos=HOUSE.local_to_world(f"{WARDROBE}/r_almari_door", (0.48, 1.0, 0))),
            obj("wardrobe_base", pos=HOUSE.local_to_world(WARDROBE, (HOUSE.world_to_local(WARDROBE, shelf)[0], 0.06, 0.27))),
            obj("wardrobe_floor", pos=(shelf[0], shelf[1] - 1.0, shelf[2] - 0.75)),
            obj("table_floor", pos=((stand[0] + table[0]) / 2, stand[1], stand[2] + 0.25))]
    return node("aims", None, aims)


def level_m1l1_with_aims():
    level = level_m1l1()
    level["children"].append(m1l1_aims())
    return level


def m1l1_walkthrough():
    """Through the garden and the main door, up the stairs into her room, the trap from the wardrobe onto her
    table, and out to the exit point. Doors are opened with the action button from inside their zones."""
    # Off the approach towards the wardrobe's left door: the right door swings out on the other side and
    # would shove a player standing in its way.
    stand = HOUSE.local_to_world(spot("wardrobe_shelf") + "/approach", (-0.3, 0, 0))
    table_stand = HOUSE.pos(spot("teacher_table") + "/approach")
    b_door = "/ui/controls/b_door"
    # The stairs climb from the back of the ground-floor hall (flight on the left) and arrive on the first
    # floor at the back of its hall (flight on the right).
    stairs_foot, stairs_top = [-0.75, 0.0, 9.3], [0.75, 3.2, 9.4]
    # Her door opens into the room along the wall on the table's side: the way back passes its free end.
    round_door_leaf = HOUSE.local_to_world("/house/doors/door5", (0.62, 0, 1.45))
    steps = [
        {"do": "wait_shown", "target": "/ui/briefing/card/ok_btn", "seconds": 20},
        {"do": "tap", "target": "/ui/briefing/card/ok_btn"},
        {"do": "tap_if_shown", "target": "/ui/skip/skip_btn"},
        {"do": "wait_shown", "target": "/ui/controls", "seconds": 30},
        {"do": "wait", "seconds": 0.5},
        # The first play's card of how to play, read and put away.
        {"do": "tap_if_shown", "target": "/ui/first_play/card/ok_btn"},
        # The main door, from its zone in front of it.
        {"do": "walk_to", "point": [0.0, 0.0, -1.0], "tolerance": 0.4},
        {"do": "tap", "target": b_door},
        {"do": "wait", "seconds": 1.0},
        # Up both flights to the first floor, then to her room's door (door5) from the hall.
        {"do": "walk_to", "point": stairs_foot, "tolerance": 0.5},
        {"do": "walk_to", "point": stairs_top, "tolerance": 0.5},
        {"do": "walk_to", "point": [-0.9, 3.2, 3.5], "tolerance": 0.4},
        {"do": "tap", "target": b_door},
        {"do": "wait", "seconds": 1.0},
        # The wardrobe: open its right door, take the trap.
        {"do": "walk_to", "point": rnd(list(stand)), "tolerance": 0.2},
        # Each look starts from the floor or furniture: a door seen on the way keeps its flag raised, and a
        # press would swing that door instead.
        {"do": "face", "target": "/levels/level_m1l1/aims/wardrobe_floor"},
        {"do": "face", "target": "/levels/level_m1l1/aims/wardrobe_door"},
        {"do": "wait", "seconds": 0.2},
        {"do": "tap", "target": b_door},
        {"do": "wait", "seconds": 1.0},
        {"do": "face", "target": "/levels/level_m1l1/aims/wardrobe_base"},
        {"do": "face", "target": "/levels/level_m1l1/mouse_trap"},
        {"do": "wait", "seconds": 0.2},
        {"do": "tap", "target": b_door},
        {"do": "wait", "seconds": 1.5},
        # Her table: the trap goes under the newspaper.
        {"do": "walk_to", "point": rnd(list(table_stand)), "tolerance": 0.25},
        {"do": "face", "target": "/levels/level_m1l1/aims/table_floor"},
        {"do": "face", "target": "/levels/level_m1l1/newspaper"},
        {"do": "wait", "seconds": 0.2},
        {"do": "tap", "target": b_door},
        {"do": "wait", "seconds": 1.5},
        # Out the way she came in, round the open leaf of her door, to the exit point in the garden.
        {"do": "walk_to", "point": rnd(list(round_door_leaf)), "tolerance": 0.4},
        {"do": "walk_to", "point": stairs_top, "tolerance": 0.5},
        {"do": "walk_to", "point": stairs_foot, "tolerance": 0.5},
        {"do": "walk_to", "point": [0.0, 0.0, -0.6], "tolerance": 0.5},
        {"do": "walk_to", "target": HOUSE.path("/house/zones/exit_point"), "tolerance": 0.8},
        {"do": "wait_shown", "target": "/cut_scenes/cut_scene_on", "seconds": 5},
    ]
    return {"steps": steps}


def m1l2_walkthrough():
    """From the street through the gate and the main door, into the kitchen for the salt, up to the breakfast
    room to salt her bowl, and out to the exit point."""
    lv = "/levels/level_m1l2"
    steps = opening_steps() + gate_steps()
    # Outside the main door until she has gone up to the top floor: the kitchen and the breakfast room are
    # then both free for the whole errand.
    steps += [{"do": "walk_to", "point": [0.0, 0.0, -1.0], "tolerance": 0.4}, PT.gone_up("l2_teacher_walk")]
    steps += [{"do": "tap", "target": B_DOOR}, {"do": "wait", "seconds": 1.0}]
    steps += door_steps((-0.9, 0.0, 3.5))
    steps += use_steps(HOUSE.pos(spot("kitchen_top_shelf") + "/approach"), f"{lv}/aims/shelf_floor",
                       f"{lv}/saltTrah", 1.5)
    steps += [{"do": "walk_to", "point": round_leaf("door1"), "tolerance": 0.4},
              {"do": "walk_to", "point": STAIRS_FOOT, "tolerance": 0.5},
              {"do": "walk_to", "point": STAIRS_TOP, "tolerance": 0.5}]
    steps += m1l2_wait_behind_door5_steps()
    steps += [{"do": "walk_to", "point": [0.9, 3.2, 3.5], "tolerance": 0.4}]
    steps += use_steps(HOUSE.pos(spot("breakfast_bowl_table") + "/approach"), f"{lv}/aims/bowl_floor",
                       f"{lv}/bowl", 3.5)
    steps += [{"do": "walk_to", "point": round_leaf("door6"), "tolerance": 0.4}]
    return {"steps": steps + exit_steps("l2_finalCutScene")}


def m1l2_wait_behind_door5_steps():
    """With the salt: into the room across the hall from her breakfast room, its door shut behind him, while
    she comes down from the top floor to her breakfast and goes round again (she never enters it, and a closed
    door hides him); out once she is up at the top floor's front again, with time for the bowl and the way
    out. The breakfast room's door is as she left it: the walk opens it if it is shut."""
    return door_steps((-0.9, 3.2, 3.5)) + [
        {"do": "walk_to", "point": round_leaf("door5"), "tolerance": 0.3},
        {"do": "tap", "target": B_DOOR}, {"do": "wait", "seconds": 1.0},
        PT.wait_near("l2_teacher_walk", (4.6, 3.2, 5.2), 1.5),
        PT.wait_near("l2_teacher_walk", (-3.2, 0.0, 3.0), 2.0),
        PT.gone_up("l2_teacher_walk"),
        {"do": "tap", "target": B_DOOR}, {"do": "wait", "seconds": 1.0}]


def m1l2_reckless_walkthrough():
    """Mode 1 level 2 without caution: through the gate and the main door at once, a star picked up in the
    kitchen, then straight up the stairs into her face. She sees him, chases him and catches him."""
    me = PT.watcher("l2_teacher_walk")
    # Two of the house's stars are out in each play; a star looked at from within reach is picked up, and
    # looking at one that is not out does nothing. These two lie by his way.
    def star(name, stand):
        return [{"do": "walk_to", "point": stand, "tolerance": 0.3},
                {"do": "face", "target": f"/house/stars/{name}"}, {"do": "wait", "seconds": 0.5}]
    steps = opening_steps() + gate_steps() + star("star1", [-5.6, 0.0, -9.6])
    steps += door_steps((0.0, 0.0, -1.0))
    steps += door_steps((-0.9, 0.0, 3.5))
    steps += star("star6", [-4.0, 0.0, 4.4])
    steps += [{"do": "walk_to", "point": round_leaf("door1"), "tolerance": 0.4}]
    # Straight at her; once she is near, he stands still and she comes for him.
    steps += [{"do": "walk_to", "target": me, "tolerance": 0.3},
              {"do": "wait_hidden", "target": "/player", "seconds": 30}]
    # The caught sequence plays, then the level end shows the failure panel.
    return {"steps": steps + [{"do": "wait", "seconds": 60}]}


def hammer_model(name, pos=(0, 0, 0), rot=(0, 0, 0), shown=None, comps=None, tag=None, scale=None):
    wood, steel = (0.6, 0.4, 0.22), (0.45, 0.47, 0.5)
    kids = [part("handle", "box", wood, (0, 0.02, 0), size=(0.04, 0.035, 0.34), static=False, pattern="wood"),
            part("head", "box", steel, (0, 0.035, 0.17), size=(0.14, 0.06, 0.06), static=False)]
    return obj(name, pos=pos, rot=rot, scale=scale, shown=shown, tag=tag, comps=comps,
               children=[node("model", None, kids)])


def level_m1l3():
    """The hammer on the garden's ground, and her TV in the back of her room, whose screen it breaks."""
    ground = HOUSE.pos(spot("garden_ground"))
    tv = HOUSE.pos(spot("teacher_tv"))
    stand = HOUSE.pos(spot("teacher_tv") + "/approach")
    # The screen faces the place one stands to strike it.
    facing = math.atan2(stand[0] - tv[0], stand[2] - tv[2])
    tv_yaw = rnd(math.degrees(facing))
    hammer = hammer_model("hammer_on_ground", pos=ground, rot=(0, 30, 0), tag="hammer", comps=[
        prop_collider((0.2, 0.12, 0.42), 0.04), pick_anim("hammer_pick", 0.4, (0.3, 0, -0.3))])
    # Over the TV's own screen: the ray's target, the intact picture and the cracked one.
    crack = [part(f"crack{i + 1}", "box", WHITE, (0, 0, 0.008), size=(0.9, 0.012, 0.004), rot=(0, 0, a),
                  static=False) for i, a in enumerate((25, -40, 75))]
    screen = obj("tele", pos=tv, rot=(0, tv_yaw, 0), tag="tele", comps=[
        {"type": "BoxCollider", "size": [1.07, 0.62, 0.05], "center": [0, 0, 0.02], "layer": "prop",
         "nav": "none"}], children=[
        part("simple_screen", "box", (0.2, 0.45, 0.75), (0, 0, 0.012), size=(1.03, 0.58, 0.004),
             emissive=(0.1, 0.25, 0.45), static=False),
        obj("break_screen", pos=(0, 0, 0.012), shown=False, children=[
            part("glass", "box", (0.05, 0.05, 0.07), (0, 0, 0), size=(1.03, 0.58, 0.004), static=False)] + crack)])
    aims = [aim("ground_near", (ground[0] + 0.25, ground[1], ground[2] + 0.35)),
            aim("tv_floor", (tv[0] + 0.5 * math.sin(facing), tv[1] - 1.1, tv[2] + 0.5 * math.cos(facing)))]
    return obj("level_m1l3", shown=False, children=[hammer, screen, node("aims", None, aims)])


def l3_final_cut_scene():
    """Mode 1 level 3's end: she comes through her room to the TV, finds it broken, bends and cries."""
    me = "/cut_scenes/l3_finalCutScene"
    start = (-3.6, 3.2, 3.2)
    path, refs = waypoints(me, [(-3.7, 3.2, 4.4), HOUSE.pos(spot("teacher_tv") + "/approach")])
    script = {"type": "l3_pathFollowerEnd", "camera": f"{me}/camera", "path": refs, "reachDistance": ROUTE_REACH,
              "Crying": "/sounds/cry"}
    return obj("l3_finalCutScene", shown=False, children=[
        route_teacher(start, 0, script), path,
        follow_camera(f"{me}/teacher", start, (-0.9, 0.6, -2.0), chest=True)])


def m1l3_walkthrough():
    """The hammer from the garden's ground, in through the main door, up to her room, the TV struck, and out
    to the exit point."""
    lv = "/levels/level_m1l3"
    ground = HOUSE.pos(spot("garden_ground"))
    approach = HOUSE.pos(spot("garden_ground") + "/approach")
    stand = [ground[0] + (approach[0] - ground[0]) * 0.75, 0.0, ground[2] + (approach[2] - ground[2]) * 0.75]
    steps = opening_steps()
    steps += use_steps(stand, f"{lv}/aims/ground_near", f"{lv}/hammer_on_ground", 1.5)
    # Outside the main door until she has gone up past her room to the top floor.
    steps += [{"do": "walk_to", "point": [0.0, 0.0, -1.0], "tolerance": 0.4}, PT.gone_up("l3_teacher_walk")]
    steps += [{"do": "tap", "target": B_DOOR}, {"do": "wait", "seconds": 1.0}]
    steps += [{"do": "walk_to", "point": STAIRS_FOOT, "tolerance": 0.5},
              {"do": "walk_to", "point": STAIRS_TOP, "tolerance": 0.5}]
    steps += door_steps((-0.9, 3.2, 3.5))
    steps += use_steps(HOUSE.pos(spot("teacher_tv") + "/approach"), f"{lv}/aims/tv_floor", f"{lv}/tele", 1.5)
    steps += [{"do": "walk_to", "point": round_leaf("door5"), "tolerance": 0.4}]
    return {"steps": steps + exit_steps("l3_finalCutScene")}


# The mode's level objects and final cut scenes by name; the player's in-hand models; what DoorControl must know.
LEVELS = {"level_m1l1": level_m1l1_with_aims, "level_m1l2": level_m1l2, "level_m1l3": level_m1l3}
FINALS = {"l2_finalCutScene": l2_final_cut_scene, "l3_finalCutScene": l3_final_cut_scene}
WALKTHROUGHS = {"m1l1": m1l1_walkthrough, "m1l2": m1l2_walkthrough, "m1l3": m1l3_walkthrough,
                "m1l2_reckless": m1l2_reckless_walkthrough}


def hand_models():
    return [mouse_trap_model("mouse_trap_in_hand", pos=(0.2, -0.24, 0.55), rot=(-15, -20, 0), shown=False,
                             static=False, scale=(0.7, 0.7, 0.7)),
            salt_shaker_model("salt_in_hand", pos=(0.2, -0.22, 0.5), rot=(-10, 0, 0), shown=False),
            hammer_model("hammer_in_hand", pos=(0.22, -0.2, 0.45), rot=(-60, 0, 0), shown=False)]


DOOR_REFS = {
    "mouse_trap": "/levels/level_m1l1/mouse_trap",
    "mouse_trap_in_hand": "/player/eyes/hand/mouse_trap_in_hand",
    "news_paper": "/levels/level_m1l1/newspaper",
    "l1_Star1": "/levels/level_m1l1/l1_Star1",
    "l1_Star2": "/levels/level_m1l1/l1_Star2",
    "saltTrah": "/levels/level_m1l2/saltTrah",
    "salt_trap_in_hand": "/player/eyes/hand/salt_in_hand",
    "salt_drop_in_bowl": "/levels/level_m1l2/bowl/salt_drop_in_bowl",
    "hammer_on_ground": "/levels/level_m1l3/hammer_on_ground",
    "hammer_in_hand": "/player/eyes/hand/hammer_in_hand",
    "simple_screen": "/levels/level_m1l3/tele/simple_screen",
    "break_screen": "/levels/level_m1l3/tele/break_screen",
}
