"""The levels' intro cut scenes: the camera's flight over the house and, where a level has one, the teacher's
scripted route."""

from gp_kit import *  # noqa: F401,F403
from gp_kit import HOUSE, START_NAMES, obj, look_rotation, look_keys  # noqa: F401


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


# The intro cut scenes built so far, by name; the others keep an empty hidden object.
INTROS = {"l1_cut_scene": intro_cut_scene}
