"""What the gameplay scene's generators share: the house tree with the world pose of every object, the paths of
the play screen, item helpers, cut-scene cameras and route teachers, and the autopilot's walkthrough steps."""

import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import build_house as BH  # noqa: E402
from scene_kit import look_rotation, obj, part, rnd  # noqa: E402,F401
from ui_kit import (  # noqa: E402,F401
    WHITE, INK, CREAM, GOLD, SKY, BACKDROP, GREEN, ORANGE, BLUE, PINK, PURPLE, RED, GREY,
    node, place, text, image, binding, button, backdrop, coin_icon, star_icon)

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
# widgets


def card(name, title, size, children, ribbon=PURPLE[0], pos=(0, 0)):
    """A rounded card with a title ribbon, centred (moved by `pos`)."""
    return image(name, CREAM, pos=pos, size=size, radius=40, children=[
        image("ribbon", ribbon, pos=(0, -34), size=(size[0] * 0.7, 110), anchor="top", radius=30, children=[
            text("title", title, size=(size[0] * 0.7 - 40, 90), font=58, bold=True)]),
    ] + children)


# ---------------------------------------------------------------------------------------------------------
# the paths of the play screen (prefab "play_ui", instance "/ui") and the player

UI = "/ui"
CONTROLLER = "/game/controller"
PLAY_UI = "/ui/play_ui"
PLAYER = "/player"


# ---------------------------------------------------------------------------------------------------------
# items, cut-scene cameras and the teachers of cut scenes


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


# The height of the point on the teacher that a cut-scene camera may follow instead of her feet.
CHEST = 1.1


def follow_camera(teacher, start, offset, chest=False, priority=30):
    """A camera that follows the teacher by `offset`, looking at her feet or, with `chest`, at her chest
    (the offset then counts from there)."""
    lift = CHEST if chest else 0.0
    at = [start[0] + offset[0], start[1] + lift + offset[1], start[2] + offset[2]]
    look = (start[0], start[1] + lift, start[2])
    return obj("camera", pos=rnd(at), rot=look_rotation(at, look), comps=[
        {"type": "Camera", "fov": 55, "priority": priority, "cut_scene": True},
        {"type": "camera_follow", "target": teacher + ("/chest" if chest else ""), "smoot_speed": 0.125,
         "offset": list(offset)}, camera_clearance(teacher)])


def camera_clearance(teacher):
    """What keeps a following camera out of the walls, doors and ceilings between it and the teacher's chest
    (it comes after the follow component, so it corrects the place the follow has just moved to)."""
    return {"type": "camera_clearance", "target": teacher + "/chest", "subject": teacher}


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


def placeholders(names, shown=False):
    return [obj(n, shown=shown) for n in names]


# ---------------------------------------------------------------------------------------------------------
# walkthrough steps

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


def reckless(walkthrough):
    """A level's walkthrough without its caution: every wait for the teacher to be out of the way dropped, so
    he goes about his errand while she patrols, she sees him, chases him and catches him. After the catch the
    steps that would move him are left undone, and a long wait lets the level end show the failure panel."""
    def careful(step):
        return step["do"] in ("wait_clear", "wait_near") or (
            step["do"] == "wait_shown" and step.get("target", "").startswith("/cut_scenes/"))
    return {"steps": [s for s in walkthrough["steps"] if not careful(s)] + [{"do": "wait", "seconds": 60}]}
