#!/usr/bin/env python3
"""Writes the gameplay scene and the level end:

    data/scenes/game_play.json     the house, the player, the level controller, the cut scenes, the play screen
    data/scenes/level_end.json     the success and failure panels and the loading screen
    data/prefabs/play_ui.json      the play screen: briefing, controls, skip button and pause menu
    data/walkthroughs/mMlL.json    the autopilot's way through each level built so far

The house and the teacher come from the house generator (build_house.py); gp_kit reads the house tree from it
to place the level's items and the autopilot's aim points, so both stay in step when the house changes. Each
mode's levels are in levels_mode1/2/3.py, the intro cut scenes in intros.py, the patrolling teachers in
patrols.py; this file puts the scene together with the play screen, the player and the level end.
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

from scene_kit import look_rotation, obj, to_json  # noqa: E402
from gp_kit import *  # noqa: E402,F401,F403
from gp_kit import HOUSE, DOORS, WARDROBE, START_NAMES, STARS, REPO, spot  # noqa: E402
import intros  # noqa: E402
import settings_screen  # noqa: E402
from ui_kit import overlay  # noqa: E402
import levels_mode1 as M1  # noqa: E402
import levels_mode2 as M2  # noqa: E402
import levels_mode3 as M3  # noqa: E402
import patrols  # noqa: E402
import house_layout as H  # noqa: E402

MODES = [M1, M2, M3]


def briefing_canvas():
    """The instruction panel: the briefing typed out, then its OK button, which lets the level begin."""
    panel = card("card", "YOUR MISSION", (1300, 620), [
        text("instruction_text", "", pos=(0, -20), size=(1120, 260), font=60, color=INK, bold=True),
        button("ok_btn", "OK", binding(PLAY_UI, "press_ok", "playUI"), pos=(0, -50), size=(380, 130),
               anchor="bottom", colors=GREEN, font=60),
    ])
    return node("briefing", [{"type": "Canvas", "order": 30}], [backdrop(), panel])


def level_badge():
    """The badge's label; LevelBadge writes the level being played into it."""
    label = text("label", "LEVEL", size=(210, 60), font=34, bold=True, color=GOLD)
    label["components"].append({"type": "LevelBadge"})
    return label


def controls_canvas():
    """What the player plays with: joystick and look area, the action button with the centre crosshair,
    the in-level instruction, the star counter and the map badge."""
    return node("controls", [{"type": "Canvas", "order": 10}], [
        node("touch", [{"type": "TouchControls"}]),
        image("img_centre", WHITE, size=(56, 56), shape="crosshair", thickness=6),
        text("t_inst", "", pos=(0, 30), size=(1240, 100), anchor="top", font=44, bold=True,
             background=[0.05, 0.03, 0.15, 0.7], padding=18),
        button("b_door", "", binding(PLAYER, "door_open_close", "DoorControl"), pos=(-90, -90), size=(240, 240),
               anchor="bottom_right", colors=ORANGE, radius=120, interactable=False,
               shortcut={"intent": "action"}, children=[
                   overlay(image("ring", [1, 1, 1, 0.85], size=(196, 196), shape="ring", thickness=8)),
                   text("label", "ACTION", pos=(0, 0), size=(200, 60), font=38, bold=True)]),
        image("stars_badge", [0.05, 0.03, 0.15, 0.7], pos=(40, 40), size=(230, 96), anchor="top_left", radius=48,
              children=[star_icon(pos=(20, 0), anchor="left", d=70),
                        text("t_total_stars", "0", pos=(-20, 0), size=(110, 80), anchor="right", font=52,
                             bold=True, align="right")]),
        image("map", [0.05, 0.03, 0.15, 0.7], pos=(40, 150), size=(230, 70), anchor="top_left", radius=35,
              children=[level_badge()]),
        hint_ui(),
        seen_cue(),
    ], shown=False)


def pause_button_canvas():
    """The pause button, on a canvas of its own: shown from the briefing's OK on, through the intro cut scene
    as well as the play. Escape, a lost window focus or the phone's back key press it while it is shown."""
    return node("pause_button", [{"type": "Canvas", "order": 15}], [
        button("pause_btn", "II", binding(PLAY_UI, "pause", "playUI"), pos=(-40, 40), size=(120, 120),
               anchor="top_right", colors=PURPLE, radius=60, font=56,
               shortcut={"intent": "pause", "on_focus_lost": True})], shown=False)


def seen_cue():
    """Shown by the chasing teacher: a red frame round the screen's edges and a call to run, so the player
    knows she has seen him even with his back to her."""
    red, edge, far = [0.95, 0.12, 0.08, 0.6], 26, 6000
    return node("seen_cue", None, [
        image("top", red, size=(far, edge), anchor="top"), image("bottom", red, size=(far, edge), anchor="bottom"),
        image("left", red, size=(edge, far), anchor="left"), image("right", red, size=(edge, far), anchor="right"),
        text("t_seen", "SHE SEES YOU - RUN!", pos=(0, -190), size=(900, 90), anchor="bottom", font=56, bold=True,
             color=[1, 0.92, 0.3], background=[0.55, 0.04, 0.02, 0.8], padding=14)], shown=False)


def with_action_prompt(controls):
    """The line over the action button saying what a press will do; action_prompt keeps it up to date."""
    controls["components"].append({"type": "action_prompt", "prompt": "/ui/controls/action_prompt",
                                   "button": "/ui/controls/b_door"})
    controls["children"].append(text("action_prompt", "", pos=(-40, -350), size=(560, 76), anchor="bottom_right",
                                     font=34, bold=True, background=[0.05, 0.03, 0.15, 0.75], padding=14,
                                     shown=False))
    return controls


def first_play_canvas():
    """Mode 1 level 1's first-play card: the controls, and what the next level will ask. It stands in the
    upper middle of the screen, clear of the joystick, the action button and the instruction line."""
    rows = [
        ("KEYS", "WASD or arrows walk  \u2022  hold a mouse button to look  \u2022  E or Space: action  \u2022  Esc: pause"),
        ("TOUCH", "Left thumb walks  \u2022  drag on the right to look  \u2022  the round button acts"),
        ("NEXT", "She will be home. Watch where she walks, hide behind a wall or a door, and wait until "
                 "she turns away. If she sees you, run!"),
    ]
    kids = []
    for i, (head, line) in enumerate(rows):
        y = 120 + i * 120
        kids.append(text(f"{head.lower()}_head", head, pos=(40, y), size=(170, 100), anchor="top_left", font=34,
                         bold=True, color=PURPLE[0], align="left"))
        kids.append(text(f"{head.lower()}_line", line, pos=(220, y), size=(900, 110), anchor="top_left", font=30,
                         color=INK, align="left"))
    kids.append(button("ok_btn", "GOT IT", binding("/ui/first_play", "close_card", "first_play_card"),
                       pos=(0, -30), size=(320, 100), anchor="bottom", colors=GREEN, font=44))
    return node("first_play", [{"type": "Canvas", "order": 15},
                               {"type": "first_play_card", "card": "/ui/first_play/card", "controls": "/ui/controls"}],
                [card("card", "HOW TO PLAY", (1160, 620), kids, pos=(0, -40))])


def with_item_glow(player_obj):
    """The player's eyes light up the thing in reach under the crosshair."""
    eyes = next(c for c in player_obj["children"] if c["name"] == "eyes")
    eyes["components"].append({"type": "item_glow"})
    return player_obj


def step_sounds(volume_soft):
    """The two sources a walker's steps sound from: hard floors, and carpet or grass (softer)."""
    return node("steps", None, [node("hard", [{"type": "AudioSource", "clip": "footstep"}]),
                                node("soft", [{"type": "AudioSource", "clip": "footstep", "volume": volume_soft}])])


def with_player_footsteps(player_obj):
    """The player hears his own steps, quiet, softer on carpet and grass."""
    player_obj["components"].append({"type": "footsteps", "hard": "/player/steps/hard", "soft": "/player/steps/soft",
                                     "stride": 0.8, "volume": 0.28})
    player_obj["children"].append(step_sounds(0.5))
    return player_obj


def with_teacher_footsteps(teachers):
    """Each in-play teacher's steps, heard by the player: louder the nearer she comes, so he can hear her
    through the house before he sees her."""
    for t in teachers["children"]:
        model = next((c for c in t.get("children", []) if c.get("name") == "teacher"), None)
        if model is None:
            continue
        me = f"/teachers/{t['name']}/teacher"
        model.setdefault("components", []).append(
            {"type": "footsteps", "hard": f"{me}/steps/hard", "soft": f"{me}/steps/soft", "stride": 0.6,
             "volume": 0.9, "listener": "/player/eyes", "near": 2.5, "far": 16.0})
        model.setdefault("children", []).append(step_sounds(0.6))
    return teachers


def skip_canvas():
    """The skip button of an intro cut scene seen before."""
    return node("skip", [{"type": "Canvas", "order": 20}], [
        button("skip_btn", "SKIP  >>", binding(CONTROLLER, "ShowPlayer", "level_handeling"), pos=(-60, -60),
               size=(360, 120), anchor="bottom_right", colors=PINK, font=48)])


def pause_canvas():
    """The pause menu: resume, retry and the main menu, with the star balance."""
    buttons = [("resume_btn", "RESUME", "resume", GREEN), ("retry_btn", "RETRY", "retry", ORANGE),
               ("menu_btn", "MENU", "menu", BLUE)]
    extra = pause_extra_buttons()
    step = 150 if not extra else 140
    kids = [image("stars_row", [0.93, 0.9, 0.98], pos=(0, 150), size=(320, 90), anchor="top", radius=45,
                  children=[star_icon(pos=(20, 0), anchor="left", d=64),
                            text("t_totStarMain", "0", pos=(-30, 0), size=(160, 80), anchor="right", font=50,
                                 bold=True, color=INK, align="right")])]
    for i, (n, label, op, colors) in enumerate(buttons):
        # Escape and the pad's Start close the menu as they opened it, and the pad's B goes back to the level;
        # the pause button under the menu's backdrop takes no press.
        shortcut = {"intent": "pause back"} if op == "resume" else None
        kids.append(button(n, label, binding(PLAY_UI, op, "playUI"), pos=(0, 270 + i * step), size=(460, 125),
                           anchor="top", colors=colors, font=54, shortcut=shortcut))
    for i, b in enumerate(extra):
        b["components"][0]["pos"] = [0, 270 + (len(buttons) + i) * step]
        kids.append(b)
    height = 780 + 110 * len(extra)
    return node("pause", [{"type": "Canvas", "order": 40}], [backdrop(), card("card", "PAUSED", (760, height), kids)],
                shown=False)


PAUSE_SETTINGS = "/ui/settings/screen"


def pause_extra_buttons():
    """Buttons of the pause menu beyond the three of the play screen: the settings screen."""
    return [button("settings_btn", "SETTINGS", binding(PAUSE_SETTINGS, "open", "SettingsScreen"), size=(460, 125),
                   anchor="top", colors=PURPLE, font=54)]


def settings_canvas():
    """The settings screen over the pause menu; closing it goes back to the pause menu."""
    screen = settings_screen.settings_screen("screen", PAUSE_SETTINGS,
                                             binding(PAUSE_SETTINGS, "close", "SettingsScreen"))
    screen["components"][0]["back_to"] = "/ui/pause"
    return node("settings", [{"type": "Canvas", "order": 45}], [screen])


def captions_canvas():
    """The captions of the game's sounds (when the player turns them on), low in the middle, clear of the
    joystick and the action button; above the briefing and the cut scenes, below the pause menu."""
    strip = text("captions", "", pos=(0, -30), size=(1000, 140), anchor="bottom", font=36, bold=True,
                 valign="bottom", background=[0.03, 0.02, 0.08, 0.85], padding=14)
    strip["components"].append({"type": "CaptionStrip"})
    return node("captions", [{"type": "Canvas", "order": 35}], [strip])


# The clips that are music; every other sound is an effect (the player sets the two volumes apart).
MUSIC_CLIPS = {"menu_music", "cutscene_music"}


def sound(name, clip, loop=False, on_start=False, volume=None):
    c = {"type": "AudioSource", "clip": clip}
    if loop:
        c["loop"] = True
    if on_start:
        c["play_on_start"] = True
    if volume is not None:
        c["volume"] = volume
    if clip in MUSIC_CLIPS:
        c["bus"] = "music"
    return node(name, [c])


def play_ui_prefab():
    ui = {"type": "playUI", "pause_panel": "/ui/pause", "pause_button": "/ui/pause_button",
          "instructional_panel": "/ui/briefing",
          "click": "/ui/sounds/click", "keyBoardtype": "/ui/sounds/typing"}
    return node("ui", None, [
        node("play_ui", [ui]),
        briefing_canvas(), with_play_feedback(with_action_prompt(controls_canvas())), pause_button_canvas(),
        first_play_canvas(), notices_canvas(), captions_canvas(), skip_canvas(), pause_canvas(), settings_canvas(),
        node("sounds", None, [sound("click", "click"), sound("typing", "typing", loop=True),
                              sound("cutscene_music", "cutscene_music", loop=True)]),
    ])


# ---------------------------------------------------------------------------------------------------------
# the player


# The player's pace, units a second. She chases at 0.8: from 6 units away a straight run gains 0.8 a second
# and gets away (beyond 15) after about 11 s, the length of the run from the hall out to the street; standing,
# dithering or a room without another way out lets her catch him (tests/scenes/chase_test.cpp measures it).
PLAYER_SPEED = 1.6


def player():
    doors = {"type": "DoorControl", "b_door": "/ui/controls/b_door", "img_centre": "/ui/controls/img_centre",
             "itemPick": "/sounds/itemPick", "doorClose": "/sounds/doorClose", "mirroBreak": "/sounds/mirroBreak",
             "doorLockAud": "/sounds/doorLockAud",
             "r_almari_door": HOUSE.path(f"{WARDROBE}/r_almari_door"),
             "l_almari_door": HOUSE.path(f"{WARDROBE}/l_almari_door"),
             "anim_hand": "/player/eyes/hand"}
    for m in MODES:
        doors.update(m.DOOR_REFS)
    for d in DOORS:
        doors[d] = HOUSE.path(f"/house/doors/{d}")
    avatar = {"type": "Player", "player": "/player", "canvas_": "/ui/controls", "cut_scene_on": "/cut_scenes/cut_scene_on",
              "completeSound": "/sounds/completeSound", "cutsceneMusic": "/ui/sounds/cutscene_music",
              "detectMusic": patrols.DETECT_MUSIC}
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
                [model for m in MODES for model in m.hand_models()])
    eyes = obj("eyes", pos=(0, 1.6, 0), comps=[
        {"type": "Camera", "fov": 65, "near": 0.05, "priority": 10},
        {"type": "camera_raycast", "t_total_stars": "/ui/controls/stars_badge/t_total_stars",
         "t_totStarMain": "/ui/pause/card/stars_row/t_totStarMain"}], children=[hand])
    return obj("player", pos=start, tag="Player", shown=False, comps=[
        {"type": "CapsuleCollider", "radius": 0.3, "height": 1.8, "center": [0, 0.9, 0], "layer": "player"},
        {"type": "CharacterMotor", "speed": PLAYER_SPEED},
        {"type": "FirstPersonController", "camera": "eyes"},
        doors, avatar], children=[eyes])


def briefing_camera():
    """The view behind the briefing: the house from the street, below every other camera."""
    at, look = (-9.0, 4.5, -21.0), (0.0, 3.2, 4.0)
    return obj("briefing_camera", pos=at, rot=look_rotation(at, look),
               comps=[{"type": "Camera", "fov": 55, "far": 200, "priority": 1}])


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
         "M2l3_particle": "/levels/guides/M2l3_particle", "cake_onTable": M3.CAKE}
    for n in CUT_SCENES:
        c[n] = "/cut_scenes/" + n
    for n in TEACHERS:
        c[n] = "/teachers/" + n
    return c


def guides_keeper():
    """Hides the play's guides (level markers, hint beams, the exit beacon) while a cut scene is shown, and
    shows the exit beacon once the prank is done."""
    return node("guides_keeper", [{"type": "cut_scene_guides", "cut_scenes": "/cut_scenes",
                                   "guides": ["/levels/guides", "/hints"]},
                                  {"type": "exit_beacon", "beacon": "/levels/guides/exit_beacon"}])


def exit_beacon():
    """Over the exit point: a green ring on the ground, a column of light taller than the garden's hedges and
    an arrow bobbing over it, all lit on their own so they read in the house's shade and at dusk."""
    at = HOUSE.pos("/house/zones/exit_point")
    green, glow = (0.3, 0.95, 0.45), (0.3, 0.95, 0.4)
    bob = {"type": "Animator", "clip": "beacon_bob", "clip_defs": [
        {"name": "beacon_bob", "length": 1.2, "loop": True, "tracks": [
            {"path": "arrow", "property": "position", "keys": [[0, 0, 3.5, 0], [0.6, 0, 3.9, 0], [1.2, 0, 3.5, 0]]},
            {"path": "arrow", "property": "rotation", "keys": [[0, 0, 0, 0], [1.2, 0, 360, 0]]}]}]}
    return obj("exit_beacon", pos=(at[0], 0.0, at[2]), shown=False, comps=[bob], children=[
        part("ring", "cylinder", green, (0, 0.02, 0), radius=1.1, height=0.03, emissive=glow, static=False),
        part("pad", "cylinder", (0.15, 0.45, 0.2), (0, 0.01, 0), radius=0.95, height=0.03, static=False),
        part("column", "cylinder", green, (0, 1.5, 0), radius=0.14, height=3.0, emissive=glow, static=False),
        obj("arrow", pos=(0, 3.5, 0), children=[
            part("head", "cone", green, (0, 0, 0), radius=0.5, height=0.7, rot=(180, 0, 0), emissive=glow,
                 static=False),
            part("shaft", "box", green, (0, 0.6, 0), size=(0.26, 0.6, 0.26), emissive=glow, static=False)])])


def built(builders, name):
    """The object a builder makes for `name`, or an empty hidden one while that part is not built."""
    return builders[name]() if name in builders else obj(name, shown=False)


def with_door_openers(o):
    """Every teacher walked by a navigation agent also carries a DoorOpener, so a closed door on her way is
    opened (through the player's DoorControl, which keeps every door's open flag) before she reaches it."""
    comps = o.get("components", [])
    if any(c.get("type") == "NavAgent" for c in comps) and not any(c.get("type") == "DoorOpener" for c in comps):
        comps.append({"type": "DoorOpener", "doors": "/player"})
    for child in o.get("children", []):
        with_door_openers(child)
    return o


def scene_with_door_openers(scene):
    for o in scene["objects"]:
        with_door_openers(o)
    return scene


def game_play_scene():
    stars = {"type": "Star", "stars": [HOUSE.path(s) for s in STARS]}
    sounds = node("sounds", None, [
        sound("itemPick", "pickup"), sound("doorClose", "door"), sound("mirroBreak", "glass_break"),
        sound("doorLockAud", "lock"), sound("completeSound", "coin"), sound("cry", "crying"), sound("vomit", "vomit"),
        patrols.detect_music()])
    return {"objects": [
        {"prefab": "house"},
        obj("lighting", comps=[{"type": "Lighting", "shadow_distance": 30}]),
        briefing_camera(),
        node("game", None, [node("controller", [controller()]),
                            node("stars", [stars]),
                            patrols.caught_sequences(), guides_keeper()]),
        with_player_footsteps(with_item_glow(player())),
        node("levels", None, [built(LEVEL_BUILDERS, n) for n in LEVEL_NAMES] +
             [node("guides", None, M1.first_play_guides() + [M2.oil_marker(), exit_beacon()]),
              node("shared", None, [M3.birthday_cake()])]),
        node("cut_scenes", None, [built(intros.INTROS, n) for n in CUT_SCENES] + [M1.final_cut_scene()] +
             [built(FINAL_BUILDERS, n) for n in FINAL_CUT_SCENES]),
        with_teacher_footsteps(node("teachers", None, [built(patrols.TEACHERS_BUILT, n) for n in TEACHERS])),
        sounds,
        hint_markers(),
        {"prefab": "play_ui"},
        caught_caption(),
    ]}


# ---------------------------------------------------------------------------------------------------------
# the level end

END = "/end"


def level_end_scene():
    def numbers(prefix_y, coin_name, star_name, coin_label, star_label, color=INK):
        return [
            coin_icon(pos=(-200, prefix_y), d=80),
            text(coin_label + "_label", coin_label.upper(), pos=(10, prefix_y), size=(240, 70), font=36, color=color,
                 align="left"),
            text(coin_name, "0", pos=(230, prefix_y), size=(200, 80), font=56, bold=True, color=color, align="right"),
            star_icon(pos=(-200, prefix_y + 110), d=80),
            text(star_label + "_label", star_label.upper(), pos=(10, prefix_y + 110), size=(240, 70), font=36,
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
            overlay(image("ring", [1, 1, 1, 0.9], size=(150, 150), shape="ring", thickness=10)),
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
    other = button("other_game_btn", "OUR NEW GAME", binding(END, "show_GameAds", "level_end"), pos=(-40, -40),
                   size=(300, 110), anchor="bottom_right", colors=PURPLE, font=34)
    loading = node("loading", None, [
        image("backdrop", [0.20, 0.13, 0.42], size=(0, 0), anchor="stretch", blocks=True),
        text("title", "LOADING...", pos=(0, -80), size=(900, 120), font=80, bold=True, color=GOLD),
        node("bar", [place({"type": "ProgressBar", "mode": "timed", "duration": 5}, (0, 60), (900, 44))]),
        text("tip", "Tip: the teacher never looks in her wardrobe.", pos=(0, 160), size=(1200, 70), font=36),
    ], shown=False)
    end = {"type": "level_end", "level_complete": "/canvas/level_complete", "level_fail": "/canvas/level_fail",
           "loading": "/canvas/loading", "double_cash": "/canvas/level_complete/card/double_cash",
           "t_coin": "/canvas/level_complete/card/t_coin", "t_star": "/canvas/level_complete/card/t_star",
           "t_totalCoins": "/canvas/wallet/t_totalCoins", "t_totalStars": "/canvas/wallet/t_totalStars"}
    return {"objects": [
        node("end", [end]),
        with_end_feedback(node("canvas", [{"type": "Canvas"}], [
            image("sky", [0.20, 0.13, 0.42], size=(0, 0), anchor="stretch"),
            overlay(image("glow", [0.50, 0.32, 0.86, 0.35], size=(1500, 1500), shape="circle")),
            node("level_complete", None, [complete], shown=False),
            node("level_fail", None, [fail], shown=False),
            wallet, other, loading])),
        node("sounds", None, [sound("music", "menu_music", loop=True, on_start=True, volume=0.6)]),
    ]}


def gain_text(name, pos, anchor):
    """The "+100" of a pay_popup: gold on a dark pill, hidden until the balance changes."""
    return text(name, "", pos=pos, size=(200, 70), anchor=anchor, font=46, bold=True, color=GOLD,
                background=[0.05, 0.03, 0.15, 0.8], padding=10, shown=False)


def notice_text(name, pos, anchor="bottom", height=86, font=40):
    """A timed notice: a short line shown for a few seconds."""
    n = text(name, "", pos=pos, size=(1100, height), anchor=anchor, font=font, bold=True,
             background=[0.1, 0.06, 0.25, 0.9], padding=16, shown=False)
    n["components"].append({"type": "timed_notice", "seconds": 3.0})
    return n


def with_end_feedback(canvas):
    """The level end's "+100" and "+2" under the wallet as the level pays, and the notice of a link that could
    not be opened. The popups take the balances when the scene is made, before the level end pays."""
    canvas["components"] += [{"type": "pay_popup", "key": "TotalCash", "popup": "/canvas/coins_gain"},
                             {"type": "pay_popup", "key": "TotalStars", "popup": "/canvas/stars_gain"}]
    canvas["children"] += [gain_text("coins_gain", (-170, 140), "top"), gain_text("stars_gain", (190, 140), "top"),
                           notice_text("link_notice", (0, -170))]
    return canvas


def with_play_feedback(controls):
    """During play: "+1" beside the star badge when a star is picked up (and "-2" when a hint is bought), the
    crosshair away while the hint panel is open, and the hint's cue."""
    controls["components"] += [
        {"type": "pay_popup", "key": "TotalStars", "popup": "/ui/controls/stars_gain"},
        {"type": "follow_shown", "target": "/ui/controls/img_centre", "invert": True,
         "watch": ["/ui/controls/hint_ui/hint_panel"]},
        {"type": "hint_cue", "hints": "/hints"}]
    controls["children"].append(gain_text("stars_gain", (285, 52), "top_left"))
    return controls


def notices_canvas():
    """Over the play controls and the hint panel: the line that tells of a bought hint, in the gap between the
    mission line at the top and the hint window's ribbon (from 180 down), so it covers neither."""
    return node("notices", [{"type": "Canvas", "order": 16}],
                [notice_text("hint_notice", (0, 112), "top", height=64, font=34)])


def caught_caption():
    """While a caught sequence shows: what happened, in words, for a player who cannot hear the alarm."""
    caught = [f"/game/caught/{patrols.LEVEL_OF[n]}" for n in patrols.TEACHERS_BUILT]
    return node("caught_caption", [{"type": "Canvas", "order": 35},
                                   {"type": "follow_shown", "target": "/caught_caption/caption", "watch": caught}],
                [text("caption", "SHE CAUGHT YOU!", pos=(0, -120), size=(900, 100), anchor="bottom", font=60,
                      bold=True, color=[1, 0.92, 0.3], background=[0.55, 0.04, 0.02, 0.85], padding=16,
                      shown=False)])


# Where each level's bought hint points: the place its item is found.
HINT_SPOTS = {
    "hint1": "wardrobe_shelf", "hint2": "kitchen_top_shelf", "hint3": "garden_ground",
    "M2hint1": "garden_path", "M2hint2": "first_floor_kitchen_counter", "M2hint3": "oil_corner",
    "M3hint1": "ground_floor_floor_spot", "M3hint2": "sports_room_rack", "M3hint3": "tv_room_table",
    "M3hint4": "sports_room_rack",
}


def beam_height(at, longest=2.4, tip=0.35, gap=0.1):
    """How tall a hint's beam may stand on the place `at` so that its tip stays under the ceiling above it
    (outside the house, the longest)."""
    inside = -H.HX <= at[0] <= H.HX and 0 <= at[2] <= H.DEPTH
    if not inside:
        return longest
    floor = max(f for f in H.LEVELS if f <= at[1] + 1e-6)
    return max(0.3, min(longest, floor + H.INNER_H - gap - tip - at[1]))


def hint_markers():
    """A bought hint shows its level's marker: a golden beam over the place the item is found, its tip under
    the ceiling."""
    kids = []
    for name, where in HINT_SPOTS.items():
        at = HOUSE.pos(spot(where))
        h = beam_height(at)
        kids.append(obj(name, pos=(at[0], at[1], at[2]), shown=False, children=[
            part("ring", "cylinder", (1.0, 0.85, 0.3), (0, 0.02, 0), radius=0.35, height=0.02,
                 emissive=(0.9, 0.7, 0.1), static=False),
            part("beam", "cylinder", (1.0, 0.9, 0.5), (0, h / 2, 0), radius=0.04, height=rnd(h),
                 emissive=(0.9, 0.8, 0.2), static=False),
            part("tip", "cone", (1.0, 0.8, 0.2), (0, rnd(h + 0.2), 0), radius=0.18, height=0.35, rot=(180, 0, 0),
                 emissive=(0.9, 0.7, 0.1), static=False)]))
    return node("hints", None, kids)


def hint_ui():
    """The hint button and panel, shown with the play controls; its hint objects are the markers above."""
    return {"prefab": "hint_panel", "overrides": [
        {"component": "level_hint", "fields": {name: "/hints/" + name for name in HINT_SPOTS}}]}


# ---------------------------------------------------------------------------------------------------------


# The levels built so far; the others keep an empty hidden object.
LEVEL_BUILDERS = {k: v for m in MODES for k, v in m.LEVELS.items()}
FINAL_BUILDERS = {k: v for m in MODES for k, v in m.FINALS.items()}
WALKTHROUGH_BUILDERS = {k: v for m in MODES for k, v in m.WALKTHROUGHS.items()}


def outputs():
    return {
        "data/scenes/game_play.json": to_json(scene_with_door_openers(game_play_scene())),
        "data/scenes/level_end.json": to_json(level_end_scene()),
        "data/prefabs/play_ui.json": to_json(play_ui_prefab()),
    } | {f"data/walkthroughs/{name}.json": to_json(make()) for name, make in WALKTHROUGH_BUILDERS.items()}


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
