#!/usr/bin/env python3
"""Writes data/scenes/main_menu.json and data/prefabs/hint_panel.json.

The main menu scene: the loading screen, the main menu with its windows, the wallet bar, the mode selection,
the three level-selection panels and the daily bonus. The hint panel prefab goes into the gameplay scene.

Widgets lay out on a 1920x1080 reference screen; +y is down. Run from anywhere:
    python3 tools/scenes/build_main_menu.py
"""

import os
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import scene_kit  # noqa: E402
import settings_screen  # noqa: E402

# ---------------------------------------------------------------------------------------------------------
# game values

# Each level lays out two stars; a completed level pays the stars picked up once more, so a level played
# cleanly is worth up to four stars and a level played sloppily about two. A threshold asks for roughly
# two stars per level played before it, so the star offer opens a level for a player who has been playing,
# not for one who has just installed; hints spend stars, so the thresholds stay below the full four.
STAR_THRESHOLDS = {1: [3, 6], 2: [9, 12], 3: [15, 18, 21]}

# Hint prices by level number (shared by the three modes), entry k at hint counter k. The first hint of a
# level costs about what that level's stars pay; later hints of the same level cost more.
HINT_PRICES = {
    "hint1_val": [1, 2, 3, 4, 5],
    "hint2_val": [2, 3, 4, 5, 6],
    "hint3_val": [2, 4, 5, 6, 8],
    "hint4_val": [3, 4, 6, 8, 10],
}

LEVELS = {1: 3, 2: 3, 3: 4}
# The level-selection video buttons' counter numbers (btn_num), per mode, for levels 2.. of the mode.
VIDEO_BUTTON_NUMBERS = {1: [0, 1], 2: [3, 4], 3: [5, 6, 7]}
# btn_num of the one-star video of the watch-video pop-up.
STAR_VIDEO = 2
MISSION_NAMES = {1: "THE MOUSE TRAP", 2: "KITCHEN CHAOS", 3: "THE BIG PRANK"}

# ---------------------------------------------------------------------------------------------------------
# widgets (shared with the gameplay scene's generator)

from ui_kit import (  # noqa: E402
    WHITE, INK, CREAM, GOLD, SKY, BACKDROP, GREEN, ORANGE, BLUE, PINK, PURPLE, RED, GREY,
    node, place, text, image, binding, button, backdrop, coin_icon, star_icon, overlay)


def ad_canvas():
    """The simulated networks' video card and banner; it rides along with the facade across scene loads."""
    card = image("video_card", [0.03, 0.03, 0.06, 1.0], size=(0, 0), anchor="stretch", blocks=True, shown=False,
                 children=[
                     text("title", "Rewarded video", pos=(0, -160), size=(1200, 110), font=72, color=GOLD,
                          bold=True),
                     text("countdown", "Reward in 5 s", pos=(0, 0), size=(900, 90), font=54),
                     text("test_badge", "TEST AD", pos=(0, 110), size=(400, 70), font=36, color=INK,
                          background=[1.0, 0.78, 0.16, 1], shown=False),
                     button("close", "X", binding("/ads", "close", component="AdCardView"), pos=(-50, 50),
                            size=(120, 120), anchor="top_right", colors=GREY, font=56, radius=60),
                 ])
    banner = image("banner", [0.95, 0.95, 0.98, 1], size=(960, 120), anchor="bottom", radius=12, shown=False,
                   children=[text("label", "Banner ad", size=(900, 100), font=40, color=INK, bold=True)])
    return node("ad_canvas", [{"type": "Canvas", "order": 100}], [card, banner])



def window(name, title, size, children, shown=False, color=CREAM):
    """A centred window over a backdrop: a rounded card with a title ribbon."""
    card = image("window", color, size=size, radius=40, children=[
        image("ribbon", PURPLE[0], pos=(0, -30), size=(size[0] * 0.7, 110), anchor="top", radius=30, children=[
            text("title", title, size=(size[0] * 0.7 - 40, 90), font=58, bold=True)]),
    ] + children)
    return node(name, None, [backdrop(), card], shown)




# A window's way back: Escape and the pad's B press it as they would its X or its NO.
BACK = {"intent": "back"}


def close_button(target, op, component=None):
    return button("close_btn", "X", binding(target, op, component=component), pos=(30, -30),
                  size=(100, 100), anchor="top_right", colors=RED, font=52, radius=50, shortcut=BACK)


# ---------------------------------------------------------------------------------------------------------
# scene

LOGIC = "/menu_logic"
WALLET = "/wallet"


def main_menu_panel():
    bottom = [
        ("settings_btn", "SETTINGS", binding(LOGIC, "show_setting", component="main_UI"), BLUE),
        ("rate_btn", "RATE US", binding(LOGIC, "rate_us", component="main_UI"), ORANGE),
        ("more_btn", "MORE GAMES", binding(LOGIC, "more_game", component="main_UI"), PURPLE),
        ("other_game_btn", "OUR NEW GAME", binding(LOGIC, "show_GameAds", component="main_UI"), PINK),
        # The teaser: the teacher in front of the camera, to be poked on the belly or the head.
        ("teaser_btn", "TEASE HER", binding("/teaser_switch", "load", component="SceneSwitch"), GREEN),
        ("exit_btn", "EXIT", binding(LOGIC, "exit", component="main_UI"), RED),
    ]
    row = []
    for i, (n, label, b, colors) in enumerate(bottom):
        x = (i - (len(bottom) - 1) / 2) * 310
        row.append(button(n, label, b, pos=(x, -60), size=(290, 120), anchor="bottom", colors=colors, font=36))

    landscape = image("daily_reward_landscape", [0.30, 0.20, 0.55, 0.92], pos=(60, 40), size=(360, 460),
                      anchor="left", radius=36, shown=False, children=[
                          text("heading", "DAILY BONUS", pos=(0, 30), size=(320, 70), anchor="top", font=44,
                               bold=True, color=GOLD),
                          coin_icon(pos=(0, -40), d=110),
                          text("hint", "Free coins every day", pos=(0, 60), size=(330, 70), font=32),
                          button("open_btn", "OPEN", binding(LOGIC, "show_daily_bonus", component="daily_bonus"),
                                 pos=(0, -28), size=(280, 96), anchor="bottom", colors=GREEN, font=42),
                      ])
    offer = image("coins_offer", [0.30, 0.20, 0.55, 0.92], pos=(-60, 40), size=(360, 460), anchor="right",
                  radius=36, children=[
                      text("heading", "FREE COINS", pos=(0, 30), size=(320, 70), anchor="top", font=44, bold=True,
                           color=GOLD),
                      coin_icon(pos=(0, -40), d=110),
                      text("hint", "+100 for a video", pos=(0, 60), size=(330, 70), font=32),
                      button("watch_btn", "WATCH", binding(LOGIC, "show_watch_video_popUp", component="main_UI"),
                             pos=(0, -28), size=(280, 96), anchor="bottom", colors=ORANGE, font=42),
                  ])
    return node("main_menu_panel", None, [
        text("title", "PRANKSTER", pos=(0, 150), size=(1200, 175), anchor="top", font=150, bold=True, color=GOLD),
        text("tagline", "Sneak in. Pull the prank. Don't get caught!", pos=(0, 330), size=(1000, 70),
             anchor="top", font=42),
        button("play_btn", "PLAY", binding(LOGIC, "play", component="main_UI"), pos=(0, 90), size=(560, 190),
               colors=GREEN, font=96, radius=60),
        button("daily_btn", "DAILY REWARD", binding(LOGIC, "show_daily_reward", component="main_UI"),
               pos=(0, 270), size=(440, 110), colors=ORANGE, font=40),
        landscape, offer,
    ] + row, shown=False)


def mode_selection_panel():
    cards = []
    for mode in (1, 2, 3):
        x = (mode - 2) * 520
        colors = (GREEN, BLUE, PINK)[mode - 1]
        cards.append(button(f"mode_{mode}_btn", None, binding(LOGIC, "selectMode", arg=mode, component="ModeSelection"),
                            pos=(x, 60), size=(460, 520), colors=colors, radius=48, children=[
                                text("number", f"MISSION {mode}", pos=(0, 50), size=(420, 90), anchor="top",
                                     font=64, bold=True),
                                text("name", MISSION_NAMES[mode], pos=(0, -10), size=(420, 90), font=44,
                                     color=GOLD, bold=True),
                                text("levels", f"{LEVELS[mode]} LEVELS", pos=(0, -60), size=(420, 70),
                                     anchor="bottom", font=40),
                            ]))
    return node("mode_Selection", None, [
        text("title", "CHOOSE A MISSION", pos=(0, 150), size=(1000, 110), anchor="top", font=84, bold=True,
             color=GOLD),
        button("back_btn", "BACK", binding(LOGIC, "backFromModeSelection", component="ModeSelection"),
               pos=(60, 60), size=(240, 110), anchor="top_left", colors=GREY, font=44, shortcut=BACK),
    ] + cards, shown=False)


def padlock():
    """The lock image over a level button: a dark veil with a padlock on it."""
    return overlay(image("lock", [0.12, 0.09, 0.24, 0.95], pos=(0, -25), size=(300, 300), radius=40, children=[
        overlay(image("shackle", [0.85, 0.85, 0.9], pos=(0, -45), size=(110, 120), shape="ring", thickness=18)),
        image("body", [0.85, 0.85, 0.9], pos=(0, 30), size=(150, 120), radius=18, children=[
            image("keyhole", [0.25, 0.22, 0.35], pos=(0, 0), size=(28, 50), radius=12)]),
    ]))


def mode_panel(mode):
    n = LEVELS[mode]
    slots = []
    for i in range(n):
        x = (i - (n - 1) / 2) * 400
        level = i + 1
        kids = [
            button("level_btn", None, binding(LOGIC, "level_select", arg=level, component="level_selection"), pos=(0, -25),
                   size=(300, 300), colors=(ORANGE, GREEN, BLUE)[i % 3], radius=40, children=[
                       text("number", str(level), pos=(0, -15), size=(260, 170), font=140, bold=True),
                       text("caption", "LEVEL", pos=(0, -18), size=(260, 60), anchor="bottom", font=40,
                            bold=True),
                   ]),
            padlock(),
        ]
        if i >= 1:
            offer = i - 1
            kids.append(button("video_btn", None,
                               binding(LOGIC, "ShowAd", arg=VIDEO_BUTTON_NUMBERS[mode][offer], component="level_selection"),
                               pos=(0, 200), size=(300, 120), colors=ORANGE, radius=30, shown=False, children=[
                                   text("count", "0", pos=(20, 0), size=(80, 90), anchor="left", font=56,
                                        bold=True),
                                   text("label", "VIDEOS TO UNLOCK", pos=(-12, 0), size=(180, 100), anchor="right",
                                        font=28, bold=True),
                               ]))
            kids.append(button("stars_btn", None, binding(LOGIC, "buy_star", arg=offer, component="level_selection"),
                               pos=(0, 200), size=(300, 120), colors=PURPLE, radius=30, shown=False, children=[
                                   star_icon(pos=(20, 0), anchor="left", d=60),
                                   text("count", "0", pos=(92, 0), size=(70, 90), anchor="left", font=56,
                                        bold=True, color=GOLD),
                                   text("label", "STARS TO UNLOCK", pos=(-10, 0), size=(120, 100), anchor="right",
                                        font=28, bold=True),
                               ]))
        slots.append(node(f"slot_{level}", [place({"type": "Image", "color": [0, 0, 0, 0]}, (x, 40),
                                                  (340, 520))], kids))
    layers = []
    for k in range(n):
        layers.append(node(f"progress_{k}", None, [
            text("caption", f"LEVELS OPEN: {k + 1} / {n}", pos=(0, -150), size=(700, 60), anchor="bottom",
                 font=36, bold=True),
            node("bar", [place({"type": "ProgressBar", "value": round((k + 1) / n, 4),
                                "fill_color": GOLD, "back_color": [0.08, 0.06, 0.16, 0.8],
                                "corner_radius": 16}, (0, -100), (900, 36), "bottom")]),
        ], shown=False))
    return node(f"mode_{mode}", None, [
        text("mission", f"MISSION {mode}: {MISSION_NAMES[mode]}", pos=(0, 262), size=(1200, 58), anchor="top",
             font=44, color=GOLD, bold=True),
    ] + slots + layers, shown=False)


def level_selection_panel():
    return node("level_Selection", None, [
        text("title", "SELECT LEVEL", pos=(0, 150), size=(1000, 110), anchor="top", font=84, bold=True,
             color=GOLD),
        button("back_btn", "BACK", binding(LOGIC, "back_from_evel_Sel", component="level_selection"),
               pos=(60, 60), size=(240, 110), anchor="top_left", colors=GREY, font=44, shortcut=BACK),
        mode_panel(1), mode_panel(2), mode_panel(3),
    ], shown=False)


def top_bar():
    def balance(name, icon, x):
        return image(name, [0.05, 0.03, 0.14, 0.75], pos=(x, 40), size=(300, 96), anchor="top_right",
                     radius=48, children=[
                         icon(pos=(14, 0), anchor="left", d=72),
                         text("value", "0", pos=(-24, 0), size=(190, 80), anchor="right", font=48, bold=True,
                              align="right"),
                     ])
    return node("top_bar", None, [
        balance("coins", coin_icon, -420),
        button("add_coins_btn", "+", binding(LOGIC, "show_watch_video_popUp", component="main_UI"),
               pos=(-344, 52), size=(72, 72), anchor="top_right", colors=GREEN, font=44, radius=36),
        balance("stars", star_icon, -40),
    ])


def with_pay_popups(canvas):
    """"+100" under the coin balance and "+1" under the star balance whenever they change, and the line that
    says a link could not be opened. The popups watch the store from the scene's start."""
    def gain(name, x):
        return text(name, "", pos=(x, 146), size=(300, 70), anchor="top_right", font=46, bold=True, color=GOLD,
                    background=[0.05, 0.03, 0.14, 0.75], padding=10, shown=False)
    canvas["components"] += [{"type": "pay_popup", "key": "TotalCash", "popup": "/top_canvas/coins_gain"},
                             {"type": "pay_popup", "key": "TotalStars", "popup": "/top_canvas/stars_gain"}]
    canvas["children"] += [gain("coins_gain", -420), gain("stars_gain", -40), link_notice()]
    return canvas


def link_notice():
    """A short line low on the screen, shown for a few seconds when a page could not be opened."""
    n = text("link_notice", "", pos=(0, -60), size=(1100, 90), anchor="bottom", font=40, bold=True,
             background=[0.55, 0.08, 0.05, 0.9], padding=16, shown=False)
    n["components"].append({"type": "timed_notice", "seconds": 3.0})
    return n


def claimed_look(claim):
    """The claim button turns to CLAIMED, and stops being pressable, once today's bonus is taken."""
    claim["components"].append({"type": "claim_look", "bonus": LOGIC, "label": "/popup_canvas/daily_reward/window/claim_btn/label"})
    return claim


SETTINGS_PANEL = "/popup_canvas/setting_panel"


def menu_settings_screen():
    """The settings window: the shared settings screen with the sound switch on its sound page, the privacy
    policy at its foot, and the reset of progress."""
    y = settings_screen.row_y(0)
    sound = [
        text("sound_caption", "SOUND", pos=(400, y), size=(640, settings_screen.ROW_H), anchor="top_left", font=44,
             bold=True, color=INK, align="left"),
        button("sound_on", "ON", binding(LOGIC, "sound_on_func", component="main_UI"), pos=(1060, y),
               size=(570, settings_screen.ROW_H), anchor="top_left", colors=GREEN, font=48, radius=24, shown=False),
        button("soundOff", "OFF", binding(LOGIC, "sound_off_func", component="main_UI"), pos=(1060, y),
               size=(570, settings_screen.ROW_H), anchor="top_left", colors=GREY, font=48, radius=24),
    ]
    footer = [button("privacy_btn", "PRIVACY POLICY", binding(LOGIC, "privacy_policy", component="main_UI"),
                     pos=(40, -40), size=(520, 100), anchor="bottom_left", colors=BLUE, font=40, radius=24)]
    return settings_screen.settings_screen("setting_panel", SETTINGS_PANEL,
                                           binding(LOGIC, "hide_setting", component="main_UI"),
                                           menu_extras={"sound": sound, "footer": footer})


def windows():
    settings = menu_settings_screen()
    exit_panel = window("exit_panel", "QUIT?", (900, 560), [
        text("question", "Do you really want to leave the game?", pos=(0, -30), size=(760, 140), font=48,
             color=INK),
        button("yes_btn", "YES", binding(LOGIC, "yes", component="main_UI"), pos=(-190, -60), size=(320, 130),
               anchor="bottom", colors=RED, font=56),
        button("no_btn", "NO", binding(LOGIC, "no", component="main_UI"), pos=(190, -60), size=(320, 130),
               anchor="bottom", colors=GREEN, font=56, shortcut=BACK),
    ])
    watch_coins = window("watch_video_panel", "FREE COINS", (900, 620), [
        coin_icon(pos=(0, -80), d=150),
        text("offer", "Watch a short video and get 100 coins!", pos=(0, 60), size=(760, 120), font=46,
             color=INK),
        button("watch_btn", "WATCH VIDEO", binding(WALLET, "ShowAd", component="RewardedVideo"), pos=(0, -50),
               size=(480, 130), anchor="bottom", colors=ORANGE, font=50),
        close_button(LOGIC, "hide_watch_video", "main_UI"),
    ])
    daily = window("daily_reward", "DAILY BONUS", (960, 680), [
        coin_icon(pos=(0, -110), d=150),
        text("offer", "Claim 1 to 18 free coins once a day!", pos=(0, 20), size=(800, 100), font=46, color=INK),
        claimed_look(button("claim_btn", "CLAIM", binding(LOGIC, "getDailyBonus", component="daily_bonus"),
                            pos=(0, -60), size=(440, 130), anchor="bottom", colors=GREEN, font=56)),
        text("next_day", "Come back tomorrow for more coins!", pos=(0, 120), size=(820, 80), font=40,
             color=[0.80, 0.25, 0.15], bold=True, shown=False),
        close_button(LOGIC, "hide_daily_bonus", "daily_bonus"),
    ])
    pop_up = window("daily_pop_up", "YOU WON!", (960, 600), [
        coin_icon(pos=(0, -90), d=140),
        text("message", "", pos=(0, 50), size=(820, 130), font=44, color=INK),
        button("ok_btn", "OK", binding(LOGIC, "press_ok", component="daily_bonus"), pos=(0, -50),
               size=(360, 130), anchor="bottom", colors=GREEN, font=56),
    ])
    stars = window("watch_video_popUp", "NOT ENOUGH STARS", (960, 640), [
        star_icon(pos=(0, -100), d=140),
        text("offer", "Collect more stars in the levels, or watch a video for 1 star.", pos=(0, 40),
             size=(820, 140), font=42, color=INK),
        button("watch_btn", "WATCH VIDEO +1", binding(LOGIC, "ShowAd", arg=STAR_VIDEO, component="level_selection"),
               pos=(0, -50), size=(520, 130), anchor="bottom", colors=ORANGE, font=48),
        close_button(LOGIC, "hide_pop_up", "level_selection"),
    ])
    return [settings, exit_panel, watch_coins, daily, pop_up, stars]


def loading_screen(name, caption, seconds, shown):
    return node(name, None, [
        image("backdrop", [0.10, 0.06, 0.24], size=(0, 0), anchor="stretch", blocks=True),
        text("title", "PRANKSTER", pos=(0, -120), size=(1200, 190), font=150, bold=True, color=GOLD),
        text("caption", caption, pos=(0, 60), size=(900, 80), font=48),
        node("bar", [place({"type": "ProgressBar", "mode": "timed", "duration": seconds, "fill_color": GOLD,
                            "back_color": [0.04, 0.02, 0.10, 0.9], "corner_radius": 20}, (0, 170), (1000, 44))]),
    ], shown)


def background():
    deco = [
        image("glow_1", [0.36, 0.22, 0.62, 0.55], pos=(-120, -160), size=(760, 760), anchor="top_left",
              shape="circle"),
        image("glow_2", [0.95, 0.45, 0.35, 0.28], pos=(160, 140), size=(820, 820), anchor="bottom_right",
              shape="circle"),
        image("glow_3", [0.25, 0.55, 0.95, 0.22], pos=(420, 80), size=(360, 360), anchor="bottom_left",
              shape="circle"),
        # A darker band along the bottom, under the row of small buttons.
        image("ground", [0.11, 0.07, 0.25, 0.9], size=(4000, 120), anchor="bottom"),
    ]
    return image("background", SKY, size=(0, 0), anchor="stretch", children=[overlay(d) for d in deco])


def level_selection_fields():
    f = {}
    names = {
        1: ("level_btn", "btns", "layer", "video_btn", "stars_btn", "t_video", "t_stars", "i_starsNo"),
        2: ("m2_level_btn", "m2_lockBtns", "m2layer", "m2Video_btn", "m2Stars_btn", "m2_t_video", "m2_t_stars",
            "m2_i_starsNo"),
        3: ("m3_level_btn", "m3_lockBtns", "m3layer", "m3Video_btn", "m3Stars_btn", "m3_t_video", "m3_t_stars",
            "m3_i_starsNo"),
    }
    for mode, (btn, lock, layer, video, star, t_video, t_star, threshold) in names.items():
        base = f"/menu_canvas/level_Selection/mode_{mode}"
        n = LEVELS[mode]
        f[btn] = [f"{base}/slot_{i + 1}/level_btn" for i in range(n)]
        f[lock] = [f"{base}/slot_{i + 1}/lock" for i in range(n)]
        f[layer] = [f"{base}/progress_{k}" for k in range(n)]
        f[video] = [f"{base}/slot_{i + 2}/video_btn" for i in range(n - 1)]
        f[star] = [f"{base}/slot_{i + 2}/stars_btn" for i in range(n - 1)]
        f[t_video] = [f"{base}/slot_{i + 2}/video_btn/count" for i in range(n - 1)]
        f[t_star] = [f"{base}/slot_{i + 2}/stars_btn/count" for i in range(n - 1)]
        f[threshold] = STAR_THRESHOLDS[mode]
    f["mode_level"] = [f"/menu_canvas/level_Selection/mode_{m}" for m in (1, 2, 3)]
    f["loading"] = "/loading_canvas/level_loading"
    f["mainUI_panel"] = "/menu_canvas/main_menu_panel"
    f["level_Selection_pannel"] = "/menu_canvas/level_Selection"
    f["watch_video_popUp"] = "/popup_canvas/watch_video_popUp"
    return f


def main_menu_scene():
    main_ui = {"type": "main_UI",
               "loading_panel": "/loading_canvas/loading_panel",
               "main_menu_panel": "/menu_canvas/main_menu_panel",
               "exit_panel": "/popup_canvas/exit_panel",
               "setting_panel": "/popup_canvas/setting_panel",
               "mode_Selection": "/menu_canvas/mode_Selection",
               "level_Selection": "/menu_canvas/level_Selection",
               "watch_video_panel": "/popup_canvas/watch_video_panel",
               "daily_reward": "/popup_canvas/daily_reward",
               "daily_reward_landscape": "/menu_canvas/main_menu_panel/daily_reward_landscape",
               "sound_on": SETTINGS_PANEL + "/window/page_sound/sound_on",
               "soundOff": SETTINGS_PANEL + "/window/page_sound/soundOff",
               "click": "/click"}
    mode_sel = {"type": "ModeSelection",
                "mainMenu": "/menu_canvas/main_menu_panel",
                "modeSelection": "/menu_canvas/mode_Selection",
                "levelSelection": "/menu_canvas/level_Selection"}
    selection = {"type": "level_selection"}
    selection.update(level_selection_fields())
    bonus = {"type": "daily_bonus",
             # The main menu's daily reward window is the bonus panel itself, so either button opens it.
             "dailyBonus": "/popup_canvas/daily_reward",
             "pop_up": "/popup_canvas/daily_pop_up",
             "pop_up_text": "/popup_canvas/daily_pop_up/window/message",
             "next_day": "/popup_canvas/daily_reward/window/next_day"}
    wallet = {"type": "RewardedVideo",
              "t_total_coins": "/top_canvas/top_bar/coins/value",
              "t_total_stars": "/top_canvas/top_bar/stars/value"}
    objects = [
        # The ad facade first: it survives loads, and a later visit's copy removes itself.
        node("ads", [{"type": "AdsCaller"},
                     {"type": "AdCardView", "card": "/ads/ad_canvas/video_card",
                      "countdown": "/ads/ad_canvas/video_card/countdown",
                      "test_badge": "/ads/ad_canvas/video_card/test_badge", "banner": "/ads/ad_canvas/banner"}],
             [ad_canvas()]),
        node("bg_music", [{"type": "AudioSource", "clip": "menu_music", "bus": "music", "loop": True,
                           "play_on_start": True, "volume": 0.6}]),
        node("click", [{"type": "AudioSource", "clip": "click"}]),
        node("teaser_switch", [{"type": "SceneSwitch", "scene_name": "teaser", "click": "/click"}]),
        # Shown from the start, so their single-instance references are set before any button is pressed.
        node(WALLET[1:], [wallet]),
        node(LOGIC[1:], [main_ui, mode_sel, selection, bonus]),
        node("menu_canvas", [{"type": "Canvas", "order": 0}], [
            background(), main_menu_panel(), mode_selection_panel(), level_selection_panel()]),
        with_pay_popups(node("top_canvas", [{"type": "Canvas", "order": 1}], [top_bar()])),
        node("popup_canvas", [{"type": "Canvas", "order": 2}], windows()),
        node("loading_canvas", [{"type": "Canvas", "order": 10}], [
            loading_screen("loading_panel", "Loading...", 6, True),
            loading_screen("level_loading", "Loading level...", 5, False)]),
    ]
    return {"objects": objects}


def hint_panel_prefab():
    """The gameplay scene's hint button and panel. The level's hint objects are set where it is placed:
    {"prefab": "hint_panel", "overrides": [{"component": "level_hint", "fields": {"hint1": "/...", ...}}]}"""
    hint = {"type": "level_hint",
            "hint_panel": "hint_panel",
            "t_total_stars": "hint_panel/window/balance/value",
            "t_hint_star": "hint_panel/window/price/value",
            "t_totStarMain": "hint_btn/stars/value"}
    hint.update(HINT_PRICES)

    def row(name, caption, y, icon):
        return node(name, None, [
            text("caption", caption, pos=(-150, y), size=(420, 80), font=44, bold=True, color=INK, align="left"),
            icon(pos=(140, y), d=70),
            text("value", "0", pos=(250, y), size=(140, 80), font=56, bold=True, color=INK),
        ])

    panel = window("hint_panel", "NEED A HINT?", (960, 720), [
        row("balance", "YOUR STARS", -150, star_icon),
        row("price", "HINT PRICE", -50, star_icon),
        button("buy_btn", "GET HINT", binding("../../..", "showHint", component="level_hint"), pos=(0, 95),
               size=(520, 130), colors=GREEN, font=52),
        button("video_btn", "WATCH VIDEO +1 STAR", binding("../../..", "ShowAd", component="level_hint"),
               pos=(0, -50), size=(620, 120), anchor="bottom", colors=ORANGE, font=42),
        close_button("../../..", "hideHintPanel", "level_hint"),
    ])
    # Drawn above the play screen's controls (order 10), so the crosshair never shows through the panel.
    return {"name": "hint_ui",
            "components": [{"type": "Canvas", "order": 11}, hint],
            "children": [
                button("hint_btn", None, binding("..", "showHintPanel", component="level_hint"), pos=(-40, 180),
                       size=(300, 110), anchor="top_right", colors=PURPLE, radius=36, children=[
                           text("label", "HINT", pos=(18, 0), size=(130, 80), anchor="left", font=42, bold=True),
                           node("stars", None, [
                               star_icon(pos=(-90, 0), anchor="right", d=50),
                               text("value", "0", pos=(-14, 0), size=(70, 70), anchor="right", font=40,
                                    bold=True, color=GOLD),
                           ]),
                       ]),
                panel,
            ]}


def main():
    """Writes the main menu and the hint panel; with --check only fails when a file is out of date."""
    return scene_kit.write_outputs("build_main_menu", {
        os.path.join(ROOT, "data", "scenes", "main_menu.json"): scene_kit.to_json(main_menu_scene()),
        os.path.join(ROOT, "data", "prefabs", "hint_panel.json"): scene_kit.to_json(hint_panel_prefab()),
    })


if __name__ == "__main__":
    sys.exit(main())
