#!/usr/bin/env python3
"""Writes data/scenes/sandbox.json: a small lit yard to walk around in, with a few props, text and a button.
It is the place to try the controls, the renderer and the UI without a level around them."""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import scene_kit  # noqa: E402

def mesh(shape, color, **kw):
    c = {"type": "MeshRenderer", "mesh": shape, "color": color}
    c.update(kw)
    return c

def solid(name, pos, size, color, pattern="none", nav="obstacle", **mr):
    return {"name": name, "transform": {"position": pos},
            "components": [mesh("box", color, size=size, pattern=pattern, **mr),
                           {"type": "BoxCollider", "size": size, "nav": nav}]}

objects = [
    {"name": "sun", "components": [{"type": "Lighting"}]},
    {"name": "yard", "children": [
        solid("lawn", [0, -0.05, 0], [40, 0.1, 40], [0.35, 0.6, 0.3], pattern="grass", nav="walkable"),
        solid("patio", [0, 0.01, 4], [8, 0.02, 6], [0.85, 0.85, 0.82], pattern="tiles", nav="walkable"),
        solid("wall_back", [0, 1.5, 12], [16, 3, 0.3], [0.9, 0.85, 0.7], pattern="wallpaper"),
        solid("crate_a", [-3, 0.5, 6], [1, 1, 1], [0.7, 0.5, 0.3], pattern="wood"),
        solid("crate_b", [-3.2, 1.5, 6.1], [0.8, 0.8, 0.8], [0.75, 0.55, 0.35], pattern="wood"),
        solid("red_box", [2.5, 0.6, 7], [1.2, 1.2, 1.2], [0.85, 0.12, 0.1]),
        {"name": "steps", "children": [
            solid("step%d" % i, [6, 0.1 + 0.1 * i, 2 + 0.3 * i], [2, 0.2 + 0.2 * i, 0.3], [0.6, 0.6, 0.62],
                  nav="walkable") for i in range(6)]},
        solid("stage", [6, 0.6, 5.2], [2, 1.2, 2], [0.6, 0.6, 0.62], nav="walkable"),
        {"name": "tree", "transform": {"position": [-6, 0, 9]}, "components": [
            mesh("cylinder", [0.45, 0.3, 0.2], radius=0.18, height=2.2, offset=[0, 1.1, 0]),
            mesh("sphere", [0.25, 0.55, 0.25], radius=1.2, offset=[0, 2.8, 0]),
            {"type": "BoxCollider", "size": [0.4, 2.2, 0.4], "center": [0, 1.1, 0], "nav": "obstacle"}]},
    ]},
    {"name": "player", "tag": "Player", "transform": {"position": [0, 0, 0]}, "components": [
        {"type": "CapsuleCollider", "radius": 0.3, "height": 1.8, "center": [0, 0.9, 0], "layer": "player"},
        {"type": "CharacterMotor"},
        {"type": "FirstPersonController", "camera": "eyes"}],
     "children": [{"name": "eyes", "transform": {"position": [0, 1.6, 0]},
                   "components": [{"type": "Camera", "fov": 65, "priority": 10}]}]},
    {"name": "ui", "components": [{"type": "Canvas"}], "children": [
        {"name": "title", "components": [{"type": "Text", "anchor": "top", "pos": [0, 40], "size": [1200, 90],
                                          "text": "Sandbox: WASD or the left thumb to walk, drag to look",
                                          "font_size": 40, "align": "center", "background": [0, 0, 0, 0.45],
                                          "padding": 16}]},
        {"name": "hello_button", "components": [
            {"type": "Button", "anchor": "bottom_right", "pos": [-60, -60], "size": [360, 120],
             "on_press": {"target": "/ui/hello_button", "op": "fire"}, "corner_radius": 28},
            {"type": "LogLine", "text": "the sandbox button was pressed", "on_start": False}],
         "children": [{"name": "label", "components": [{"type": "Text", "anchor": "stretch", "text": "Press me",
                                                        "font_size": 44, "align": "center", "valign": "middle",
                                                        "bold": True}]}]},
        {"name": "controls", "components": [{"type": "TouchControls"}]},
    ]},
]

out = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "..", "data", "scenes", "sandbox.json"))
# With --check, only fails when the file on disk is out of date.
sys.exit(scene_kit.write_outputs("build_sandbox", {out: json.dumps({"objects": objects}, indent=1) + "\n"}))
