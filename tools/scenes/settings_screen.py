"""The settings screen, built the same way for the main menu's settings window and for the pause menu.

A card with tabs down its left side and one page per tab; each setting is a row whose < and > buttons step
through its choices (a SettingRow component on the row, bound by the setting's store key), each rebindable
key a row whose button waits for the next key (KeyBindRow). Widgets are placed in the card's 1760x980
rectangle; every box is sized for the largest text size."""

from ui_kit import INK, CREAM, PURPLE, GREEN, BLUE, RED, BACKDROP, node, text, image, binding, button, backdrop, \
    overlay

CARD = (1760, 980)
# The screen's way back (its X, the reset question's CANCEL): Escape and the pad's B press it.
BACK = {"intent": "back"}
ROW_Y0, ROW_STEP, ROW_H = 170, 128, 108
# The keys page has six rows: a little closer together, clear of the card's foot.
KEY_STEP, KEY_H = 108, 92
TAB = ([0.35, 0.25, 0.60], [0.24, 0.16, 0.44])
TAB_SELECTED = [0.95, 0.55, 0.10]

# (store key without "settings.", caption), page by page.
SOUND_ROWS = [("music_volume", "MUSIC VOLUME"), ("effects_volume", "EFFECTS VOLUME"), ("captions", "CAPTIONS")]
CONTROL_ROWS = [("look_sensitivity", "LOOK SENSITIVITY"), ("invert_look", "INVERT LOOK"),
                ("joystick_size", "JOYSTICK SIZE"), ("joystick_opacity", "JOYSTICK OPACITY"),
                ("joystick_side", "JOYSTICK SIDE")]
DISPLAY_ROWS = [("text_size", "TEXT SIZE"), ("high_contrast", "HIGH CONTRAST"), ("render_scale", "RENDER SCALE"),
                ("shadows", "SHADOWS")]
KEY_ROWS = [("forward", "FORWARD"), ("back", "BACK"), ("left", "LEFT"), ("right", "RIGHT"), ("action", "ACTION"),
            ("pause", "PAUSE")]


def row_y(i):
    return ROW_Y0 + i * ROW_STEP


def caption(label, y):
    return text("caption", label, pos=(400, y), size=(640, ROW_H), anchor="top_left", font=44, bold=True,
                color=INK, align="left")


def setting_row(key, label, i):
    y = row_y(i)
    return node(key, [{"type": "SettingRow", "key": "settings." + key, "value": "value"}], [
        caption(label, y),
        button("less", "<", binding("..", "decrease", component="SettingRow"), pos=(1060, y), size=(120, ROW_H),
               anchor="top_left", colors=BLUE, font=56, radius=24),
        text("value", "", pos=(1195, y), size=(300, ROW_H), anchor="top_left", font=44, bold=True, color=INK),
        button("more", ">", binding("..", "increase", component="SettingRow"), pos=(1510, y), size=(120, ROW_H),
               anchor="top_left", colors=BLUE, font=56, radius=24),
    ])


def key_row(action, label, i, message_path):
    y = ROW_Y0 + i * KEY_STEP
    row_caption = caption(label, y)
    row_caption["components"][0]["size"][1] = KEY_H
    return node(action, [{"type": "KeyBindRow", "action": action, "value": "key/value",
                          "message": message_path}], [
        row_caption,
        button("key", None, binding("..", "rebind", component="KeyBindRow"), pos=(1060, y), size=(570, KEY_H),
               anchor="top_left", colors=BLUE, radius=24, children=[
                   text("value", "", size=(540, KEY_H - 12), font=44, bold=True)]),
    ])


def page(name, rows, shown=False):
    return node(name, None, rows, shown=shown)


def tab_button(i, label, screen_path):
    return button(f"tab_{i}", label, binding(screen_path, "show_page", component="SettingsScreen", arg=i),
                  pos=(40, row_y(i)), size=(330, ROW_H), anchor="top_left", colors=TAB, font=40, radius=24)


def settings_screen(name, screen_path, close, menu_extras=None, shown=False):
    """The screen as one object at `screen_path` (the path the buttons bind to). `close` is the binding of
    its close button. `menu_extras`, for the main menu: {"sound": widgets of one row placed first on the
    sound page, "footer": widgets at the card's foot}; the main menu also gets reset progress."""
    extras = menu_extras or {}
    window = screen_path + "/window"
    first = 1 if extras.get("sound") else 0
    pages = [
        ("SOUND", "page_sound", list(extras.get("sound", [])) +
         [setting_row(k, l, i + first) for i, (k, l) in enumerate(SOUND_ROWS)]),
        ("CONTROLS", "page_controls", [setting_row(k, l, i) for i, (k, l) in enumerate(CONTROL_ROWS)]),
        ("DISPLAY", "page_display", [setting_row(k, l, i) for i, (k, l) in enumerate(DISPLAY_ROWS)]),
        # A refused key is explained in the card's notice line.
        ("KEYS", "page_keys", [key_row(a, l, i, window + "/notice") for i, (a, l) in enumerate(KEY_ROWS)]),
    ]
    game = [
        button("defaults_btn", "DEFAULT SETTINGS", binding(screen_path, "restore_defaults", component="SettingsScreen"),
               pos=(400, row_y(0)), size=(620, ROW_H), anchor="top_left", colors=BLUE, font=44, radius=24),
    ]
    if menu_extras is not None:
        game.append(button("reset_btn", "RESET PROGRESS", binding(screen_path, "ask_reset", component="SettingsScreen"),
                           pos=(400, row_y(1)), size=(620, ROW_H), anchor="top_left", colors=RED, font=44,
                           radius=24))
    pages.append(("GAME", "page_game", game))

    tabs = [tab_button(i, label, screen_path) for i, (label, _, _) in enumerate(pages)]
    confirm = None
    if menu_extras is not None:
        dialog = image("dialog", [1.0, 0.93, 0.88], size=(1100, 560), radius=40, children=[
            text("title", "RESET PROGRESS?", pos=(0, 50), size=(900, 100), anchor="top", font=58, bold=True,
                 color=[0.55, 0.12, 0.10]),
            text("question", "All levels, coins and stars start again from zero. Your settings stay.",
                 pos=(0, -20), size=(900, 160), font=42, color=INK),
            button("yes_btn", "RESET", binding(screen_path, "confirm_reset", component="SettingsScreen"),
                   pos=(-220, -50), size=(380, 120), anchor="bottom", colors=RED, font=48),
            button("no_btn", "CANCEL", binding(screen_path, "cancel_reset", component="SettingsScreen"),
                   pos=(220, -50), size=(380, 120), anchor="bottom", colors=GREEN, font=48, shortcut=BACK),
        ])
        # Over the whole card, so nothing but the question can be pressed while it is asked.
        confirm = overlay(image("confirm_reset", BACKDROP, size=(0, 0), anchor="stretch", radius=40, blocks=True,
                                shown=False, children=[dialog]))

    card_kids = [
        image("ribbon", PURPLE[0], pos=(0, -30), size=(900, 110), anchor="top", radius=30, children=[
            text("title", "SETTINGS", size=(860, 90), font=58, bold=True)]),
        button("close_btn", "X", close, pos=(30, -30), size=(100, 100), anchor="top_right", colors=RED, font=52,
               radius=50, shortcut=BACK),
    ] + tabs + [page(pname, rows, shown=(i == 0)) for i, (_, pname, rows) in enumerate(pages)] + [
        text("notice", "", pos=(-60, -40), size=(880, 80), anchor="bottom_right", font=34, bold=True, color=INK,
             align="right"),
    ] + list(extras.get("footer", [])) + ([confirm] if confirm else [])

    comp = {"type": "SettingsScreen",
            "pages": [f"{window}/{pname}" for _, pname, _ in pages],
            "tabs": [f"{window}/tab_{i}" for i in range(len(pages))],
            "tab_color": TAB[0], "tab_selected_color": TAB_SELECTED,
            "notice": window + "/notice"}
    if confirm:
        comp["confirm_panel"] = window + "/confirm_reset"
    return node(name, [comp], [backdrop(), image("window", CREAM, size=CARD, radius=40, children=card_kids)], shown)
