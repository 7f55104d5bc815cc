#!/usr/bin/env python3
"""Writes the gameplay scene and the level end:

    data/scenes/game_play.json     the house, the player, the level controller, the cut scenes, the play screen
    data/scenes/level_end.json     the success and failure panels and the loading screen
    data/prefabs/play_ui.json      the play screen: briefing, controls, skip button and pause menu
    data/walkthroughs/mMlL.json    the autopilot's way through each level built so far (modes 1 and 2)

The house and the teacher come from the house generator (build_house.py); this file reads the house tree from
it to place the level's items and the autopilot's aim points, so both stay in step when the house changes.
Widgets lay out on a 1920x1080 reference screen; +y is down. Run:
    python3 tools/scenes/build_game_play.py           (writes the files)
    python3 tools/scenes/build_game_play.py --check   (fails when a file is out of date)
"""

import argparse
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import build_house as BH  # noqa: E402
import teacher_model as TM  # noqa: E402
from scene_kit import look_rotation, obj, part, rnd, to_json  # noqa: E402

REPO = os.path.normpath(os.path.join(HERE, "..", ".."))

# ---------------------------------------------------------------------------------------------------------
# where things are in the house


def _euler_matrix(e):
    """Rotation matrix (rows) of Euler degrees in the engine's Y * X * Z order."""
    x, y, z = (math.radians(a) for a in e)
    cx, sx, cy, sy, cz, sz = math.cos(x), math.sin(x), math.cos(y), math.sin(y), math.cos(z), math.sin(z)
    ry = [[cy, 0, sy], [0, 1, 0], [-sy, 0, cy]]
    rx = [[1, 0, 0], [0, cx, -sx], [0, sx, cx]]
    rz = [[cz, -sz, 0], [sz, cz, 0], [0, 0, 1]]
    return _mul(_mul(ry, rx), rz)


def _mul(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)] for i in range(3)]


def _apply(m, v):
    return [sum(m[i][k] * v[k] for k in range(3)) for i in range(3)]


class House:
    """The house tree with the world pose of every object, by path from the scene root ("/house/...")."""

    def __init__(self, root):
        self.poses = {}
        self._visit(root, "", [0, 0, 0], [[1, 0, 0], [0, 1, 0], [0, 0, 1]])

    def _visit(self, o, parent_path, parent_pos, parent_rot):
        path = f"{parent_path}/{o['name']}"
        t = o.get("transform", {})
        local = t.get("position", [0, 0, 0])
        rot = _mul(parent_rot, _euler_matrix(t.get("rotation", [0, 0, 0])))
        off = _apply(parent_rot, local)
        pos = [parent_pos[i] + off[i] for i in range(3)]
        self.poses.setdefault(path, (pos, rot))
        for c in o.get("children", []):
            self._visit(c, path, pos, rot)

    def path(self, p):
        if p not in self.poses:
            raise SystemExit(f"build_game_play: the house has no object at {p}")
        return p

    def pos(self, p):
        return self.poses[self.path(p)][0]

    def world_to_local(self, p, w):
        pos, rot = self.poses[self.path(p)]
        d = [w[i] - pos[i] for i in range(3)]
        return [sum(rot[k][i] * d[k] for k in range(3)) for i in range(3)]

    def local_to_world(self, p, v):
        pos, rot = self.poses[self.path(p)]
        off = _apply(rot, v)
        return [pos[i] + off[i] for i in range(3)]


HOUSE = House(BH.build_house())

DOORS = ["main_gate", "main_door"] + [f"door{i}" for i in range(1, 10)] + [f"top_door{i}" for i in range(1, 7)]
WARDROBE = "/house/first_floor/teacher_room_furniture/wardrobe"
START_NAMES = BH.START_NAMES
STARS = [f"/house/stars/star{i}" for i in range(1, 9)]


def spot(name):
    return HOUSE.path(f"/house/spots/{name}")


# ---------------------------------------------------------------------------------------------------------
# widgets (shared with the main menu's generator)

from ui_kit import (  # noqa: E402
    WHITE, INK, CREAM, GOLD, SKY, BACKDROP, GREEN, ORANGE, BLUE, PINK, PURPLE, RED, GREY,
    node, place, text, image, binding, button, backdrop, coin_icon, star_icon)


def card(name, title, size, children, ribbon=PURPLE[0], pos=(0, 0)):
    """A rounded card with a title ribbon, centred (moved by `pos`)."""
    return image(name, CREAM, pos=pos, size=size, radius=40, children=[
        image("ribbon", ribbon, pos=(0, -34), size=(size[0] * 0.7, 110), anchor="top", radius=30, children=[
            text("title", title, size=(size[0] * 0.7 - 40, 90), font=58, bold=True)]),
    ] + children)


# ---------------------------------------------------------------------------------------------------------
# the play screen (prefab "play_ui", instance "/ui")

UI = "/ui"
CONTROLLER = "/game/controller"
PLAY_UI = "/ui/play_ui"
PLAYER = "/player"


def briefing_canvas():
    """The instruction panel: the briefing typed out, then its OK button, which lets the level begin."""
    panel = card("card", "YOUR MISSION", (1300, 620), [
        text("instruction_text", "", pos=(0, -20), size=(1120, 260), font=60, color=INK, bold=True),
        button("ok_btn", "OK", binding(PLAY_UI, "press_ok", "playUI"), pos=(0, -50), size=(380, 130),
               anchor="bottom", colors=GREEN, font=60),
    ])
    return node("briefing", [{"type": "Canvas", "order": 30}], [backdrop(), panel])


def controls_canvas():
    """What the player plays with: joystick and look area, the action button with the centre crosshair,
    the in-level instruction, the star counter, the map badge and the pause button."""
    return node("controls", [{"type": "Canvas", "order": 10}], [
        node("touch", [{"type": "TouchControls"}]),
        image("img_centre", WHITE, size=(56, 56), shape="crosshair", thickness=6),
        text("t_inst", "", pos=(0, 30), size=(1240, 100), anchor="top", font=44, bold=True,
             background=[0.05, 0.03, 0.15, 0.7], padding=18),
        button("b_door", "", binding(PLAYER, "door_open_close", "DoorControl"), pos=(-90, -90), size=(240, 240),
               anchor="bottom_right", colors=ORANGE, radius=120, interactable=False,
               shortcut={"intent": "action"}, children=[
                   image("ring", [1, 1, 1, 0.85], size=(196, 196), shape="ring", thickness=8),
                   text("label", "ACTION", pos=(0, 0), size=(200, 60), font=38, bold=True)]),
        image("stars_badge", [0.05, 0.03, 0.15, 0.7], pos=(40, 40), size=(230, 96), anchor="top_left", radius=48,
              children=[star_icon(pos=(20, 0), anchor="left", d=70),
                        text("t_total_stars", "0", pos=(-24, 0), size=(120, 80), anchor="right", font=52,
                             bold=True, align="right")]),
        image("map", [0.05, 0.03, 0.15, 0.7], pos=(40, 150), size=(230, 70), anchor="top_left", radius=35,
              children=[text("label", "LEVEL 1", size=(210, 60), font=34, bold=True, color=GOLD)]),
        # Escape, a lost window focus or the phone's back key pause the game while the button is on screen.
        button("pause_btn", "II", binding(PLAY_UI, "pause", "playUI"), pos=(-40, 40), size=(120, 120),
               anchor="top_right", colors=PURPLE, radius=60, font=56,
               shortcut={"intent": "pause", "on_focus_lost": True}),
        hint_ui(),
    ], shown=False)


def skip_canvas():
    """The skip button of an intro cut scene seen before."""
    return node("skip", [{"type": "Canvas", "order": 20}], [
        button("skip_btn", "SKIP  >>", binding(CONTROLLER, "ShowPlayer", "level_handeling"), pos=(-60, -60),
               size=(360, 120), anchor="bottom_right", colors=PINK, font=48)])


def pause_canvas():
    """The pause menu: resume, retry and the main menu, with the star balance."""
    buttons = [("resume_btn", "RESUME", "resume", GREEN), ("retry_btn", "RETRY", "retry", ORANGE),
               ("menu_btn", "MENU", "menu", BLUE)]
    kids = [image("stars_row", [0.93, 0.9, 0.98], pos=(0, 150), size=(320, 90), anchor="top", radius=45,
                  children=[star_icon(pos=(20, 0), anchor="left", d=64),
                            text("t_totStarMain", "0", pos=(-30, 0), size=(160, 80), anchor="right", font=50,
                                 bold=True, color=INK, align="right")])]
    for i, (n, label, op, colors) in enumerate(buttons):
        kids.append(button(n, label, binding(PLAY_UI, op, "playUI"), pos=(0, 270 + i * 150), size=(460, 125),
                           anchor="top", colors=colors, font=54))
    return node("pause", [{"type": "Canvas", "order": 40}], [backdrop(), card("card", "PAUSED", (760, 780), kids)],
                shown=False)


def sound(name, clip, loop=False, on_start=False, volume=None):
    c = {"type": "AudioSource", "clip": clip}
    if loop:
        c["loop"] = True
    if on_start:
        c["play_on_start"] = True
    if volume is not None:
        c["volume"] = volume
    return node(name, [c])


def play_ui_prefab():
    ui = {"type": "playUI", "pause_panel": "/ui/pause", "instructional_panel": "/ui/briefing",
          "click": "/ui/sounds/click", "keyBoardtype": "/ui/sounds/typing"}
    return node("ui", None, [
        node("play_ui", [ui]),
        briefing_canvas(), controls_canvas(), skip_canvas(), pause_canvas(),
        node("sounds", None, [sound("click", "click"), sound("typing", "typing", loop=True),
                              sound("cutscene_music", "cutscene_music", loop=True)]),
    ])


# ---------------------------------------------------------------------------------------------------------
# the player


def player():
    doors = {"type": "DoorControl", "b_door": "/ui/controls/b_door", "img_centre": "/ui/controls/img_centre",
             "itemPick": "/sounds/itemPick", "doorClose": "/sounds/doorClose", "mirroBreak": "/sounds/mirroBreak",
             "doorLockAud": "/sounds/doorLockAud",
             "r_almari_door": HOUSE.path(f"{WARDROBE}/r_almari_door"),
             "l_almari_door": HOUSE.path(f"{WARDROBE}/l_almari_door"),
             "anim_hand": "/player/eyes/hand",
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
             "M2hammer_on_ground": "/levels/level_m2l1/M2hammer_on_ground",
             "doorLock": "/levels/level_m2l1/doorLock",
             "dress": "/levels/level_m2l1/dress", "dress_anim": "/levels/level_m2l1/dress",
             "M2Chillibottle": "/levels/level_m2l2/M2Chillibottle",
             "chili_in_hand": "/player/eyes/hand/chili_in_hand",
             "M2_mixchiliBottle": "/levels/level_m2l2/pizza_on_table/M2_mixchiliBottle",
             "M2oilbottle": "/levels/level_m2l3/M2oilbottle",
             "oilbottle_in_hand": "/player/eyes/hand/oilbottle_in_hand",
             "M2_dropoilbottle": "/levels/level_m2l3/M2_dropoilbottle",
             "M2l3_particle": "/levels/guides/M2l3_particle"}
    for d in DOORS:
        doors[d] = HOUSE.path(f"/house/doors/{d}")
    avatar = {"type": "Player", "player": "/player", "canvas_": "/ui/controls", "cut_scene_on": "/cut_scenes/cut_scene_on",
              "completeSound": "/sounds/completeSound", "cutsceneMusic": "/ui/sounds/cutscene_music"}
    for scene_name, walk, teacher in PLAYER_LEVEL_REFS:
        if scene_name in FINAL_BUILDERS:
            avatar[scene_name] = "/cut_scenes/" + scene_name
        avatar[walk] = "/teachers/" + teacher
    start = HOUSE.pos(f"/house/markers/starts/{START_NAMES[0]}")
    hand = node("hand", [{"type": "Animator", "states": ["rest", "attack"], "clips": ["", "hand_swing"],
                          "transitions": [{"to": "attack", "when": "is_attack", "is": True},
                                          {"from": "attack", "to": "rest", "when": "is_attack", "is": False}],
                          "clip_defs": [{"name": "hand_swing", "length": 0.5, "loop": True, "tracks": [
                              {"path": ".", "property": "rotation",
                               "keys": [[0, 0, 0, 0], [0.25, 40, 0, 0], [0.5, 0, 0, 0]]}]}]}],
                [mouse_trap_model("mouse_trap_in_hand", pos=(0.2, -0.24, 0.55), rot=(-15, -20, 0), shown=False,
                                  static=False, scale=(0.7, 0.7, 0.7)),
                 salt_shaker_model("salt_in_hand", pos=(0.2, -0.22, 0.5), rot=(-10, 0, 0), shown=False),
                 hammer_model("hammer_in_hand", pos=(0.22, -0.2, 0.45), rot=(-60, 0, 0), shown=False),
                 chilli_bottle_model("chili_in_hand", pos=(0.2, -0.24, 0.5), rot=(-10, 0, 0), shown=False),
                 oil_bottle_model("oilbottle_in_hand", pos=(0.2, -0.28, 0.5), rot=(-10, 0, 0), shown=False)])
    eyes = obj("eyes", pos=(0, 1.6, 0), comps=[
        {"type": "Camera", "fov": 65, "near": 0.05, "priority": 10},
        {"type": "camera_raycast", "t_total_stars": "/ui/controls/stars_badge/t_total_stars",
         "t_totStarMain": "/ui/pause/card/stars_row/t_totStarMain"}], children=[hand])
    return obj("player", pos=start, tag="Player", shown=False, comps=[
        {"type": "CapsuleCollider", "radius": 0.3, "height": 1.8, "center": [0, 0.9, 0], "layer": "player"},
        {"type": "CharacterMotor", "speed": 2.0},
        {"type": "FirstPersonController", "camera": "eyes"},
        doors, avatar], children=[eyes])


# ---------------------------------------------------------------------------------------------------------
# level 1's items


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
                                {"type": "BoxCollider", "size": [0.34, 0.12, 0.26], "center": [0, 0.05, 0],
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


# ---------------------------------------------------------------------------------------------------------
# the later levels' items and final cut scenes


def prop_collider(size, center_y):
    """The box the camera ray meets on an item; the teacher's navigation ignores it."""
    return {"type": "BoxCollider", "size": list(size), "center": [0, center_y, 0], "layer": "prop", "nav": "none"}


def pick_anim(clip, lift=0.3, toward=(0, 0, 0)):
    """The disabled animator of a resting item: enabled by the press, it lifts the model and shrinks it away."""
    return {"type": "Animator", "enabled": False, "clip": clip, "clip_defs": [
        {"name": clip, "length": 1.0, "tracks": [
            {"path": "model", "property": "position",
             "keys": [[0, 0, 0, 0], [0.4, 0, lift, 0], [1.0, toward[0], lift + 0.2, toward[2]]]},
            {"path": "model", "property": "scale", "keys": [[0, 1, 1, 1], [0.6, 1, 1, 1], [1.0, 0.2, 0.2, 0.2]]}]}]}


def aim(name, at):
    return obj(name, pos=rnd(list(at)))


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


# The height of the point on the teacher that a cut-scene camera may follow instead of her feet.
CHEST = 1.1


def follow_camera(teacher, start, offset, chest=False, priority=30):
    """A camera that follows the teacher by `offset`, looking at her feet or, with `chest`, at her chest
    (the offset then counts from there)."""
    lift = CHEST if chest else 0.0
    at = [start[0] + offset[0], start[1] + lift + offset[1], start[2] + offset[2]]
    look = (start[0], start[1] + lift, start[2])
    return obj("camera", pos=rnd(at), rot=look_rotation(at, look), comps=[
        {"type": "Camera", "fov": 55, "priority": priority},
        {"type": "camera_follow", "target": teacher + ("/chest" if chest else ""), "smoot_speed": 0.125,
         "offset": list(offset)}])


def route_teacher(start, yaw, script):
    """The cut scene's walking teacher: the teacher model with a navigation agent and its route script, and
    the point on her chest a camera may follow."""
    return {"prefab": "teacher", "name": "teacher",
            "transform": {"position": rnd(list(start)), "rotation": [0, yaw, 0]},
            "components": [{"type": "NavAgent", "speed": 0.5, "radius": 0.25}, script],
            "children": [obj("chest", pos=(0, CHEST, 0))]}


def waypoints(scene_path, points):
    """The route's waypoints under the cut scene's "path", and their paths for the script's field."""
    names = [f"p{i + 1}" for i in range(len(points))]
    return (node("path", None, [obj(n, pos=rnd(list(p))) for n, p in zip(names, points)]),
            [f"{scene_path}/path/{n}" for n in names])


# Her feet stand on the navigation mesh, a little above or below a waypoint set on the floor: the route
# scripts' reach must allow for it.
ROUTE_REACH = 0.35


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
    """The arrow and star the first play of level 1 shows at the start: the way to the main door."""
    door = HOUSE.pos("/house/doors/main_door")
    arrow = obj("l1Arrow", pos=(0.0, 2.9, -0.6), children=[
        part("shaft", "cylinder", (0.2, 0.85, 0.3), (0, 0.3, 0), radius=0.07, height=0.5, emissive=(0.1, 0.4, 0.1),
             static=False),
        part("head", "cone", (0.2, 0.85, 0.3), (0, -0.05, 0), radius=0.18, height=0.3, rot=(180, 0, 0),
             emissive=(0.1, 0.4, 0.1), static=False)])
    star = obj("l1Star", pos=(door[0] + 0.9, 1.6, -1.2), children=[
        part("glow", "sphere", (1.0, 0.85, 0.2), (0, 0, 0), radius=0.12, emissive=(0.9, 0.7, 0.1), static=False)])
    return [arrow, star]


# ---------------------------------------------------------------------------------------------------------
# cut scenes


def look_keys(points, times):
    """Position and rotation keys of a camera flying through (position, look-at) pairs."""
    pos, rot = [], []
    prev = None
    for (at, look), t in zip(points, times):
        r = look_rotation(at, look)
        if prev is not None:
            # Keep the yaw continuous so the slerp never takes the long way round.
            while r[1] - prev > 180:
                r[1] -= 360
            while r[1] - prev < -180:
                r[1] += 360
        prev = r[1]
        pos.append(rnd([t] + list(at)))
        rot.append(rnd([t] + r))
    return pos, rot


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
    pos, rot = look_keys(points, times)
    anim = {"type": "Animator", "clip": "intro_fly", "clip_defs": [
        {"name": "intro_fly", "length": 16.0, "tracks": [
            {"path": "camera", "property": "position", "keys": pos},
            {"path": "camera", "property": "rotation", "keys": rot}]}]}
    cam = obj("camera", pos=points[0][0], rot=look_rotation(*points[0]),
              comps=[{"type": "Camera", "fov": 55, "far": 200, "priority": 20}])
    return obj("l1_cut_scene", shown=False, comps=[anim], children=[cam])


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
              comps=[{"type": "Camera", "fov": 55, "priority": 30}])
    return obj("cut_scene_on", shown=False, children=[teacher, trap, cam])


def briefing_camera():
    """The view behind the briefing: the house from the street, below every other camera."""
    at, look = (-9.0, 4.5, -21.0), (0.0, 3.2, 4.0)
    return obj("briefing_camera", pos=at, rot=look_rotation(at, look),
               comps=[{"type": "Camera", "fov": 55, "far": 200, "priority": 1}])


def placeholders(names, shown=False):
    return [obj(n, shown=shown) for n in names]


# ---------------------------------------------------------------------------------------------------------
# the scene

LEVEL_NAMES = ["level_m1l1", "level_m1l2", "level_m1l3", "level_m2l1", "level_m2l2", "level_m2l3", "level_m3l1",
               "level_m3l2", "level_m3l3", "level_m3l4"]
CUT_SCENES = ["l1_cut_scene", "l2_cut_scene", "l3_cut_scene", "M2l1_cut_scene", "M2l2_cut_scene", "M2l3_cut_scene",
              "M3l1_cut_scene", "M3l2_cut_scene", "M3l3_cut_scene", "M3l4_cut_scene"]
TEACHERS = ["l2_teacher_walk", "l3_teacher_walk", "M2l1_teacher_walk", "M2l2_teacher_walk", "M2l3_teacher_walk",
            "M3l1_teacher_walk", "M3l2_teacher_walk", "M3l3_teacher_walk", "M3l4_teacher_walk"]
FINAL_CUT_SCENES = ["l2_finalCutScene", "l3_finalCutScene", "M2_l1_finalCutScene", "M2_l2_finalCutScene",
                    "M2_l3_finalCutScene", "M3_l1_finalCutScene", "M3_l2_finalCutScene", "M3_l3_finalCutScene",
                    "M3_l4_finalCutScene"]

# The final cut scene and in-play teacher fields of `Player`, by level, and the house teacher each names.
PLAYER_LEVEL_REFS = [("l2_finalCutScene", "l2_char_Walk", "l2_teacher_walk"),
                     ("l3_finalCutScene", "l3_char_Walk", "l3_teacher_walk"),
                     ("M2_l1_finalCutScene", "M2_l1_char_Walk", "M2l1_teacher_walk"),
                     ("M2_l2_finalCutScene", "M2_l2_char_Walk", "M2l2_teacher_walk"),
                     ("M2_l3_finalCutScene", "M2_l3_char_Walk", "M2l3_teacher_walk"),
                     ("M3_l1_finalCutScene", "M3_l1_char_Walk", "M3l1_teacher_walk"),
                     ("M3_l2_finalCutScene", "M3_l2_char_Walk", "M3l2_teacher_walk"),
                     ("M3_l3_finalCutScene", "M3_l3_char_Walk", "M3l3_teacher_walk"),
                     ("M3_l4_finalCutScene", "M3_l4_char_Walk", "M3l4_teacher_walk")]


def controller():
    c = {"type": "level_handeling",
         "level": ["/levels/" + n for n in LEVEL_NAMES[0:3]],
         "M2level": ["/levels/" + n for n in LEVEL_NAMES[3:6]],
         "M3level": ["/levels/" + n for n in LEVEL_NAMES[6:10]],
         "postion": [HOUSE.path(f"/house/markers/starts/{n}") for n in START_NAMES[0:3]],
         "M2postion": [HOUSE.path(f"/house/markers/starts/{n}") for n in START_NAMES[3:6]],
         "M3postion": [HOUSE.path(f"/house/markers/starts/{n}") for n in START_NAMES[6:10]],
         "player": "/player", "canvas_": "/ui/controls", "skipCanvas_": "/ui/skip",
         "map": "/ui/controls/map", "t_inst": "/ui/controls/t_inst", "ok_btn": "/ui/briefing/card/ok_btn",
         "keyBoardtype": "/ui/sounds/typing", "cutsceneMusic": "/ui/sounds/cutscene_music",
         "l1Arrow": "/levels/guides/l1Arrow", "l1Star": "/levels/guides/l1Star",
         "M2_DoorLock": "/levels/level_m2l1/doorLock",
         "pizza_on_shelf": "/levels/level_m2l2/pizza_on_shelf", "pizza_on_table": "/levels/level_m2l2/pizza_on_table",
         "M2l3_particle": "/levels/guides/M2l3_particle"}
    for n in CUT_SCENES:
        c[n] = "/cut_scenes/" + n
    for n in TEACHERS:
        c[n] = "/teachers/" + n
    return c


def game_play_scene():
    stars = {"type": "Star", "stars": [HOUSE.path(s) for s in STARS]}
    sounds = node("sounds", None, [
        sound("itemPick", "pickup"), sound("doorClose", "door"), sound("mirroBreak", "glass_break"),
        sound("doorLockAud", "lock"), sound("completeSound", "coin"), sound("cry", "crying"), sound("vomit", "vomit")])
    return {"objects": [
        {"prefab": "house"},
        obj("lighting", comps=[{"type": "Lighting", "shadow_distance": 30}]),
        briefing_camera(),
        node("game", None, [node("controller", [controller()]),
                            node("stars", [stars]),
                            node("caught", [{"type": "char_caught", "delay": 5}], shown=False)]),
        player(),
        node("levels", None, [level_m1l1()] + [LEVEL_BUILDERS[n]() if n in LEVEL_BUILDERS else obj(n, shown=False)
                                               for n in LEVEL_NAMES[1:]] +
             [node("guides", None, first_play_guides() + [oil_marker()])]),
        node("cut_scenes", None, [intro_cut_scene()] + placeholders(CUT_SCENES[1:]) + [final_cut_scene()] +
             [FINAL_BUILDERS[n]() if n in FINAL_BUILDERS else obj(n, shown=False) for n in FINAL_CUT_SCENES]),
        node("teachers", None, placeholders(TEACHERS)),
        sounds,
        hint_markers(),
        {"prefab": "play_ui"},
    ]}


# ---------------------------------------------------------------------------------------------------------
# the level end

END = "/end"


def level_end_scene():
    def numbers(prefix_y, coin_name, star_name, coin_label, star_label, color=INK):
        return [
            coin_icon(pos=(-200, prefix_y), d=80),
            text(coin_label + "_label", coin_label.upper(), pos=(10, prefix_y), size=(260, 70), font=36, color=color,
                 align="left"),
            text(coin_name, "0", pos=(230, prefix_y), size=(200, 80), font=56, bold=True, color=color, align="right"),
            star_icon(pos=(-200, prefix_y + 110), d=80),
            text(star_label + "_label", star_label.upper(), pos=(10, prefix_y + 110), size=(260, 70), font=36,
                 color=color, align="left"),
            text(star_name, "0", pos=(230, prefix_y + 110), size=(200, 80), font=56, bold=True, color=color,
                 align="right"),
        ]

    complete = card("card", "LEVEL COMPLETE!", (1200, 800), [
        text("subtitle", "The prank worked!", pos=(0, 110), size=(900, 70), anchor="top", font=44, color=INK),
    ] + numbers(-130, "t_coin", "t_star", "coins", "stars") + [
        button("double_cash", "DOUBLE COINS", binding(END, "double_coin", "level_end"), pos=(0, 100), size=(520, 110),
               colors=PINK, font=44),
        button("next_btn", "NEXT", binding(END, "next", "level_end"), pos=(320, -50), size=(300, 120),
               anchor="bottom", colors=GREEN, font=52),
        button("retry_btn", "RETRY", binding(END, "retry", "level_end"), pos=(0, -50), size=(300, 120),
               anchor="bottom", colors=ORANGE, font=52),
        button("menu_btn", "MENU", binding(END, "menu", "level_end"), pos=(-320, -50), size=(300, 120),
               anchor="bottom", colors=BLUE, font=52),
    ], ribbon=GREEN[0], pos=(0, 80))
    fail = card("card", "CAUGHT!", (1100, 700), [
        text("subtitle", "The teacher caught you!", pos=(0, 130), size=(900, 70), anchor="top",
             font=44, color=INK),
        image("alarm", RED[0], pos=(0, -20), size=(180, 180), shape="circle", children=[
            image("ring", [1, 1, 1, 0.9], size=(150, 150), shape="ring", thickness=10),
            text("mark", "!", size=(120, 140), font=110, bold=True)]),
        text("tip", "Keep out of her sight and try again.", pos=(0, 110), size=(900, 60), font=36,
             color=[0.4, 0.36, 0.5]),
        button("retry_btn", "RETRY", binding(END, "retry", "level_end"), pos=(170, -60), size=(300, 120),
               anchor="bottom", colors=ORANGE, font=52),
        button("menu_btn", "MENU", binding(END, "menu", "level_end"), pos=(-170, -60), size=(300, 120),
               anchor="bottom", colors=BLUE, font=52),
    ], ribbon=RED[0], pos=(0, 80))
    wallet = image("wallet", [0.05, 0.03, 0.15, 0.75], pos=(0, 30), size=(700, 100), anchor="top", radius=50,
                   children=[coin_icon(pos=(30, 0), anchor="left", d=70),
                             text("t_totalCoins", "0", pos=(120, 0), size=(200, 80), anchor="left", font=50,
                                  bold=True, align="left"),
                             star_icon(pos=(370, 0), anchor="left", d=70),
                             text("t_totalStars", "0", pos=(460, 0), size=(200, 80), anchor="left", font=50,
                                  bold=True, align="left")])
    other = button("other_game_btn", "NEW GAME!", binding(END, "show_GameAds", "level_end"), pos=(-40, -40),
                   size=(300, 110), anchor="bottom_right", colors=PURPLE, font=40)
    loading = node("loading", None, [
        image("backdrop", [0.20, 0.13, 0.42], size=(0, 0), anchor="stretch", blocks=True),
        text("title", "LOADING...", pos=(0, -80), size=(900, 120), font=80, bold=True, color=GOLD),
        node("bar", [place({"type": "ProgressBar", "mode": "timed", "duration": 5}, (0, 60), (900, 44))]),
        text("tip", "Tip: the teacher never looks in her wardrobe.", pos=(0, 160), size=(1200, 70), font=36),
    ], shown=False)
    end = {"type": "level_end", "level_complete": "/canvas/level_complete", "level_fail": "/canvas/level_fail",
           "loading": "/canvas/loading", "double_cash": "/canvas/level_complete/card/double_cash",
           "t_coin": "/canvas/level_complete/card/t_coin", "t_star": "/canvas/level_complete/card/t_star",
           "t_totalCoins": "/canvas/wallet/t_totalCoins", "t_totalStars": "/canvas/wallet/t_totalStars",
           "game_ads_url": "https://play.example.org/store/apps/prankster-two"}
    return {"objects": [
        node("end", [end]),
        node("canvas", [{"type": "Canvas"}], [
            image("sky", [0.20, 0.13, 0.42], size=(0, 0), anchor="stretch"),
            image("glow", [0.50, 0.32, 0.86, 0.35], size=(1500, 1500), shape="circle"),
            node("level_complete", None, [complete], shown=False),
            node("level_fail", None, [fail], shown=False),
            wallet, other, loading]),
        node("sounds", None, [sound("music", "menu_music", loop=True, on_start=True, volume=0.6)]),
    ]}


# ---------------------------------------------------------------------------------------------------------
# the walkthrough of mode 1 level 1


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


# ---------------------------------------------------------------------------------------------------------
# the walkthroughs of the later levels

B_DOOR = "/ui/controls/b_door"
STAIRS_FOOT, STAIRS_TOP = [-0.75, 0.0, 9.3], [0.75, 3.2, 9.4]
# The upper stairs repeat the lower ones one floor up.
UPPER_STAIRS_FOOT, UPPER_STAIRS_TOP = [-0.75, 3.2, 9.3], [0.75, 6.4, 9.4]


def opening_steps(controls_wait=40):
    """The briefing's OK, the skip button when the intro was seen before, and the hand-over."""
    return [{"do": "wait_shown", "target": "/ui/briefing/card/ok_btn", "seconds": 20},
            {"do": "tap", "target": "/ui/briefing/card/ok_btn"},
            {"do": "tap_if_shown", "target": "/ui/skip/skip_btn"},
            {"do": "wait_shown", "target": "/ui/controls", "seconds": controls_wait},
            {"do": "wait", "seconds": 0.5}]


def door_steps(point, wait=1.0):
    """Into a door's zone at `point` and the action button: the door swings open."""
    return [{"do": "walk_to", "point": rnd(list(point)), "tolerance": 0.4},
            {"do": "tap", "target": B_DOOR},
            {"do": "wait", "seconds": wait}]


def use_steps(stand, floor_aim, item, wait, tolerance=0.25):
    """To the stand, a look at the floor first (so no earlier flag stays raised), at the item, and the press."""
    return [{"do": "walk_to", "point": rnd(list(stand)), "tolerance": tolerance},
            {"do": "face", "target": floor_aim},
            {"do": "face", "target": item},
            {"do": "wait", "seconds": 0.2},
            {"do": "tap", "target": B_DOOR},
            {"do": "wait", "seconds": wait}]


def round_leaf(door):
    """A point in the room past the free end of an opened hall door's leaf."""
    return rnd(list(HOUSE.local_to_world(f"/house/doors/{door}", (0.62, 0, 1.45))))


def exit_steps(final_cut_scene, from_upstairs=True):
    steps = []
    if from_upstairs:
        steps += [{"do": "walk_to", "point": STAIRS_TOP, "tolerance": 0.5},
                  {"do": "walk_to", "point": STAIRS_FOOT, "tolerance": 0.5}]
    return steps + [
        {"do": "walk_to", "point": [0.0, 0.0, -0.6], "tolerance": 0.5},
        {"do": "walk_to", "target": HOUSE.path("/house/zones/exit_point"), "tolerance": 0.8},
        {"do": "wait_shown", "target": "/cut_scenes/" + final_cut_scene, "seconds": 5}]


def gate_steps():
    """From a start in the street: through the main gate, which opens into the garden."""
    return door_steps((0.0, 0.0, -15.0), 1.5) + [{"do": "walk_to", "point": [0.3, 0.0, -12.0], "tolerance": 0.5}]


def m1l2_walkthrough():
    """From the street through the gate and the main door, into the kitchen for the salt, up to the breakfast
    room to salt her bowl, and out to the exit point."""
    lv = "/levels/level_m1l2"
    steps = opening_steps() + gate_steps()
    steps += door_steps((0.0, 0.0, -1.0))
    steps += door_steps((-0.9, 0.0, 3.5))
    steps += use_steps(HOUSE.pos(spot("kitchen_top_shelf") + "/approach"), f"{lv}/aims/shelf_floor",
                       f"{lv}/saltTrah", 1.5)
    steps += [{"do": "walk_to", "point": round_leaf("door1"), "tolerance": 0.4},
              {"do": "walk_to", "point": STAIRS_FOOT, "tolerance": 0.5},
              {"do": "walk_to", "point": STAIRS_TOP, "tolerance": 0.5}]
    steps += door_steps((0.9, 3.2, 3.5))
    steps += use_steps(HOUSE.pos(spot("breakfast_bowl_table") + "/approach"), f"{lv}/aims/bowl_floor",
                       f"{lv}/bowl", 3.5)
    steps += [{"do": "walk_to", "point": round_leaf("door6"), "tolerance": 0.4}]
    return {"steps": steps + exit_steps("l2_finalCutScene")}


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
    hammer = hammer_model("hammer_on_ground", pos=ground, rot=(0, 30, 0), tag="hammer", comps=[
        prop_collider((0.2, 0.12, 0.42), 0.04), pick_anim("hammer_pick", 0.4, (0.3, 0, -0.3))])
    # Over the TV's own screen (it faces -X): the ray's target, the intact picture and the cracked one.
    crack = [part(f"crack{i + 1}", "box", WHITE, (0, 0, 0.008), size=(0.9, 0.012, 0.004), rot=(0, 0, a),
                  static=False) for i, a in enumerate((25, -40, 75))]
    screen = obj("tele", pos=tv, rot=(0, -90, 0), tag="tele", comps=[
        {"type": "BoxCollider", "size": [1.07, 0.62, 0.05], "center": [0, 0, 0.02], "layer": "prop",
         "nav": "none"}], children=[
        part("simple_screen", "box", (0.2, 0.45, 0.75), (0, 0, 0.012), size=(1.03, 0.58, 0.004),
             emissive=(0.1, 0.25, 0.45), static=False),
        obj("break_screen", pos=(0, 0, 0.012), shown=False, children=[
            part("glass", "box", (0.05, 0.05, 0.07), (0, 0, 0), size=(1.03, 0.58, 0.004), static=False)] + crack)])
    aims = [aim("ground_near", (ground[0] + 0.25, ground[1], ground[2] + 0.35)),
            aim("tv_floor", (tv[0] - 0.5, tv[1] - 1.1, tv[2]))]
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
    steps += door_steps((0.0, 0.0, -1.0))
    steps += [{"do": "walk_to", "point": STAIRS_FOOT, "tolerance": 0.5},
              {"do": "walk_to", "point": STAIRS_TOP, "tolerance": 0.5}]
    steps += door_steps((-0.9, 3.2, 3.5))
    steps += use_steps(HOUSE.pos(spot("teacher_tv") + "/approach"), f"{lv}/aims/tv_floor", f"{lv}/tele", 1.5)
    steps += [{"do": "walk_to", "point": round_leaf("door5"), "tolerance": 0.4}]
    return {"steps": steps + exit_steps("l3_finalCutScene")}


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


# Where one reaches her dress from outside the zone of the dressing room's door.
M2L1_DRESS_STAND = (-8.55, 3.2, 6.1)


def m2l1_final_cut_scene():
    """Mode 2 level 1's end: she goes through her room into the dressing room, finds the stand empty, bends
    down and cries."""
    me = "/cut_scenes/M2_l1_finalCutScene"
    start = (-4.5, 3.2, 2.5)
    path, refs = waypoints(me, [(-8.2, 3.2, 3.0), (-8.0, 3.2, 5.6)])
    script = {"type": "M2l1_pathFollowerEnd", "camera": f"{me}/camera", "path": refs, "reachDistance": ROUTE_REACH,
              "Crying": "/sounds/cry"}
    return obj("M2_l1_finalCutScene", shown=False, children=[
        route_teacher(start, -90, script), path,
        follow_camera(f"{me}/teacher", start, (-1.0, 0.5, 1.0), chest=True)])


def m2l1_walkthrough():
    """The hammer from the garden path, the lock on the main door struck, the door opened, up to her room and
    into the dressing room for the dress, and out to the exit point."""
    lv = "/levels/level_m2l1"
    steps = opening_steps()
    steps += use_steps(HOUSE.pos(spot("garden_path") + "/approach"), f"{lv}/aims/path_near",
                       f"{lv}/M2hammer_on_ground", 1.5)
    # The first press strikes the lock; the button comes back once the lock has fallen, and opens the door.
    steps += door_steps((0.0, 0.0, -1.0), 2.5)
    steps += [{"do": "tap", "target": B_DOOR}, {"do": "wait", "seconds": 1.0}]
    steps += [{"do": "walk_to", "point": STAIRS_FOOT, "tolerance": 0.5},
              {"do": "walk_to", "point": STAIRS_TOP, "tolerance": 0.5}]
    steps += door_steps((-0.9, 3.2, 3.5))
    steps += door_steps((-8.2, 3.2, 3.2))
    steps += [{"do": "walk_to", "point": [-8.2, 3.2, 5.2], "tolerance": 0.3}]
    steps += use_steps(M2L1_DRESS_STAND, f"{lv}/aims/dress_floor", f"{lv}/dress", 1.5, tolerance=0.15)
    steps += [{"do": "walk_to", "point": [-8.2, 3.2, 3.0], "tolerance": 0.4},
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
        follow_camera(f"{me}/teacher", start, (1.0, 1.4, -1.5))])


def m2l2_walkthrough():
    """From the street through the gate and the main door, up to the first-floor kitchen for the chilli, on
    up to the pizza room to spoil her pizza, and down and out to the exit point."""
    lv = "/levels/level_m2l2"
    steps = opening_steps() + gate_steps()
    steps += door_steps((0.0, 0.0, -1.0))
    steps += [{"do": "walk_to", "point": STAIRS_FOOT, "tolerance": 0.5},
              {"do": "walk_to", "point": STAIRS_TOP, "tolerance": 0.5}]
    steps += door_steps((-0.9, 3.2, 8.5))
    steps += use_steps(HOUSE.pos(spot("first_floor_kitchen_counter") + "/approach"), f"{lv}/aims/counter_floor",
                       f"{lv}/M2Chillibottle", 1.5)
    steps += [{"do": "walk_to", "point": round_leaf("door7"), "tolerance": 0.4},
              {"do": "walk_to", "point": UPPER_STAIRS_FOOT, "tolerance": 0.5},
              {"do": "walk_to", "point": UPPER_STAIRS_TOP, "tolerance": 0.5}]
    steps += door_steps((0.9, 6.4, 2.25))
    steps += use_steps(HOUSE.pos(spot("pizza_table") + "/approach"), f"{lv}/aims/table_floor",
                       f"{lv}/pizza_on_table", 3.5)
    steps += [{"do": "walk_to", "point": round_leaf("top_door4"), "tolerance": 0.4},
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


# On the hall floor just before her door's zone, so the press pours the oil and does not swing the door.
M2L3_OIL_PLACE = (-0.6, 3.2, 2.0)
M2L3_OIL_STAND = (0.0, 3.2, 1.3)


def oil_puddle(name, pos, shown=None):
    return part(name, "cylinder", (0.95, 0.8, 0.25), (pos[0], pos[1] + 0.006, pos[2]), radius=0.4, height=0.01,
                static=False) | ({"shown": shown} if shown is not None else {})


def level_m2l3():
    """The oil bottle on the first-floor hall's corner table, and the place before her door where it is
    poured."""
    corner = HOUSE.pos(spot("oil_corner"))
    bottle = oil_bottle_model("M2oilbottle", pos=corner, tag="oilbottle", comps=[
        prop_collider((0.16, 0.3, 0.16), 0.13), pick_anim("oil_pick", 0.25, (-0.3, 0, 0.3))])
    place_ = obj("oil_place", pos=M2L3_OIL_PLACE, tag="oilPlace", comps=[
        {"type": "BoxCollider", "size": [0.8, 0.06, 0.8], "center": [0, 0.03, 0], "layer": "prop", "nav": "none"}])
    # Shown while the player pours: the bottle upside down above the spot.
    drop = oil_bottle_model("M2_dropoilbottle", pos=(M2L3_OIL_PLACE[0], M2L3_OIL_PLACE[1] + 0.9, M2L3_OIL_PLACE[2]),
                            rot=(165, 0, 0), shown=False, comps=[
        {"type": "Animator", "clip": "oil_pour", "clip_defs": [
            {"name": "oil_pour", "length": 0.6, "loop": True, "tracks": [
                {"path": "model", "property": "rotation", "keys": [[0, 0, 0, 0], [0.3, 0, 0, 12], [0.6, 0, 0, 0]]}]}]}])
    aims = [aim("corner_floor", (corner[0] - 0.5, corner[1] - 0.755, corner[2] + 0.4)),
            aim("hall_floor", (M2L3_OIL_STAND[0] + 0.2, M2L3_OIL_STAND[1], M2L3_OIL_STAND[2] - 0.6))]
    return obj("level_m2l3", shown=False, children=[bottle, place_, drop, node("aims", None, aims)])


def oil_marker():
    """The glow over the place where the oil goes, shown from the hand-over until it is poured."""
    at = M2L3_OIL_PLACE
    return obj("M2l3_particle", pos=(at[0], at[1] + 0.05, at[2]), shown=False, children=[
        part("glow", "cylinder", (1.0, 0.85, 0.3), (0, 0, 0), radius=0.42, height=0.02, emissive=(0.8, 0.6, 0.1),
             static=False),
        part("beam", "cylinder", (1.0, 0.9, 0.5), (0, 0.5, 0), radius=0.05, height=1.0, emissive=(0.8, 0.7, 0.2),
             static=False)])


# Where each level's bought hint points: the place its item is found.
HINT_SPOTS = {
    "hint1": "wardrobe_shelf", "hint2": "kitchen_top_shelf", "hint3": "garden_ground",
    "M2hint1": "garden_path", "M2hint2": "first_floor_kitchen_counter", "M2hint3": "oil_corner",
    "M3hint1": "ground_floor_floor_spot", "M3hint2": "sports_room_rack", "M3hint3": "tv_room_table",
    "M3hint4": "sports_room_rack",
}


def hint_markers():
    """A bought hint shows its level's marker: a golden beam over the place the item is found."""
    kids = []
    for name, where in HINT_SPOTS.items():
        at = HOUSE.pos(spot(where))
        kids.append(obj(name, pos=(at[0], at[1], at[2]), shown=False, children=[
            part("ring", "cylinder", (1.0, 0.85, 0.3), (0, 0.02, 0), radius=0.35, height=0.02,
                 emissive=(0.9, 0.7, 0.1), static=False),
            part("beam", "cylinder", (1.0, 0.9, 0.5), (0, 1.2, 0), radius=0.04, height=2.4,
                 emissive=(0.9, 0.8, 0.2), static=False),
            part("tip", "cone", (1.0, 0.8, 0.2), (0, 2.6, 0), radius=0.18, height=0.35, rot=(180, 0, 0),
                 emissive=(0.9, 0.7, 0.1), static=False)]))
    return node("hints", None, kids)


def hint_ui():
    """The hint button and panel, shown with the play controls; its hint objects are the markers above."""
    return {"prefab": "hint_panel", "overrides": [
        {"component": "level_hint", "fields": {name: "/hints/" + name for name in HINT_SPOTS}}]}


def m2l3_final_cut_scene():
    """Mode 2 level 3's end: she comes down the hall towards her room, into the oil before her door, bends
    down and cries. (The player never opens her door in this level, so she does not come out of it.)"""
    me = "/cut_scenes/M2_l3_finalCutScene"
    start = (-0.3, 3.2, 4.7)
    path, refs = waypoints(me, [(-0.4, 3.2, 3.8), (-0.5, 3.2, 2.9), (M2L3_OIL_PLACE[0], 3.2, M2L3_OIL_PLACE[2] + 0.1)])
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
    steps += [{"do": "walk_to", "point": STAIRS_FOOT, "tolerance": 0.5},
              {"do": "walk_to", "point": STAIRS_TOP, "tolerance": 0.5}]
    steps += use_steps(HOUSE.pos(spot("oil_corner") + "/approach"), f"{lv}/aims/corner_floor", f"{lv}/M2oilbottle",
                       1.5)
    steps += use_steps(M2L3_OIL_STAND, f"{lv}/aims/hall_floor", f"{lv}/oil_place", 3.5, tolerance=0.1)
    return {"steps": steps + exit_steps("M2_l3_finalCutScene")}


def add_aim_points(scene):
    """Empty markers the autopilot looks at: the middle of the wardrobe's right door (its hinge object stands
    at the door's edge), the wardrobe's base under the trap, and the floor before the wardrobe and the table."""
    shelf = HOUSE.pos(spot("wardrobe_shelf"))
    stand = HOUSE.pos(spot("teacher_table") + "/approach")
    table = HOUSE.pos(spot("teacher_table"))
    aims = [obj("wardrobe_door", pos=HOUSE.local_to_world(f"{WARDROBE}/r_almari_door", (0.48, 1.0, 0))),
            obj("wardrobe_base", pos=HOUSE.local_to_world(WARDROBE, (HOUSE.world_to_local(WARDROBE, shelf)[0], 0.06, 0.27))),
            obj("wardrobe_floor", pos=(shelf[0], shelf[1] - 1.0, shelf[2] - 0.75)),
            obj("table_floor", pos=((stand[0] + table[0]) / 2, stand[1], stand[2] + 0.25))]
    for o in scene["objects"]:
        if o.get("name") == "levels":
            o["children"][0]["children"].append(node("aims", None, aims))
    return scene


# ---------------------------------------------------------------------------------------------------------


# The levels built so far; the others keep an empty hidden object.
LEVEL_BUILDERS = {"level_m1l2": level_m1l2, "level_m1l3": level_m1l3, "level_m2l1": level_m2l1,
                  "level_m2l2": level_m2l2, "level_m2l3": level_m2l3}
FINAL_BUILDERS = {"l2_finalCutScene": l2_final_cut_scene, "l3_finalCutScene": l3_final_cut_scene,
                  "M2_l1_finalCutScene": m2l1_final_cut_scene, "M2_l2_finalCutScene": m2l2_final_cut_scene,
                  "M2_l3_finalCutScene": m2l3_final_cut_scene}


def outputs():
    return {
        "data/scenes/game_play.json": to_json(add_aim_points(game_play_scene())),
        "data/scenes/level_end.json": to_json(level_end_scene()),
        "data/prefabs/play_ui.json": to_json(play_ui_prefab()),
        "data/walkthroughs/m1l1.json": to_json(m1l1_walkthrough()),
        "data/walkthroughs/m1l2.json": to_json(m1l2_walkthrough()),
        "data/walkthroughs/m1l3.json": to_json(m1l3_walkthrough()),
        "data/walkthroughs/m2l1.json": to_json(m2l1_walkthrough()),
        "data/walkthroughs/m2l2.json": to_json(m2l2_walkthrough()),
        "data/walkthroughs/m2l3.json": to_json(m2l3_walkthrough()),
    }


def main():
    ap = argparse.ArgumentParser(description="Writes the gameplay scene, the level end and the walkthroughs.")
    ap.add_argument("--check", action="store_true", help="fail when a written file is out of date")
    args = ap.parse_args()
    stale = []
    for rel, text_ in outputs().items():
        path = os.path.join(REPO, rel)
        old = open(path).read() if os.path.exists(path) else None
        if args.check:
            if old != text_:
                stale.append(rel)
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        if old != text_:
            with open(path, "w") as f:
                f.write(text_)
            print("wrote", rel)
    if stale:
        print("out of date:", ", ".join(stale))
        sys.exit(1)


if __name__ == "__main__":
    main()
