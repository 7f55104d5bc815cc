"""The teacher: a stylised woman of procedural shapes on a small rig, her Animator and her pose clips.

Rig (paths from the teacher's root, which stands at her feet and faces +Z):
    Bip01 Pelvis                      hips, skirt, legs (BoxCollider, layer character)
      leg_l / leg_r -> shin_l / shin_r
      skirt
      spine                           torso
        Bip01 Head                    head, hair, bun, glasses (SphereCollider, layer character)
        arm_l / arm_r -> forearm_l / forearm_r

Rotations follow the engine: positive x tilts a part's +Y towards +Z (a leg hanging down swings back, the
spine bends forward), so an arm is raised forward with negative x.

Every clip keys every joint, so whatever state came before, a state shows its own full pose.
"""

from scene_kit import box_collider, obj, part, sphere_collider

SKIN = (0.86, 0.66, 0.52)
BLOUSE = (0.78, 0.22, 0.36)
SKIRT = (0.18, 0.2, 0.42)
HAIR = (0.14, 0.09, 0.06)
SHOES = (0.12, 0.08, 0.08)
FRAMES = (0.06, 0.06, 0.07)
LENS = (0.75, 0.85, 0.95)
GOLD = (0.95, 0.78, 0.3)

PELVIS_Y = 0.93


def _p(name, shape, color, pos, **kw):
    return part(name, shape, color, pos, static=False, **kw)


def model():
    """The teacher prefab (without the Animator's clips, which are library files)."""
    def leg(side):
        x = -0.09 if side == "l" else 0.09
        return obj(f"leg_{side}", pos=(x, -0.04, 0), children=[
            _p("thigh", "cylinder", SKIN, (0, -0.22, 0), radius=0.062, height=0.46),
            obj(f"shin_{side}", pos=(0, -0.45, 0), children=[
                _p("calf", "cylinder", SKIN, (0, -0.2, 0), radius=0.052, height=0.42),
                _p("shoe", "box", SHOES, (0, -0.405, 0.05), size=(0.1, 0.07, 0.23)),
            ]),
        ])

    def arm(side):
        x = -0.2 if side == "l" else 0.2
        return obj(f"arm_{side}", pos=(x, 0.43, 0), children=[
            _p("shoulder", "sphere", BLOUSE, (0, 0, 0), radius=0.062),
            _p("sleeve", "cylinder", BLOUSE, (0, -0.13, 0), radius=0.052, height=0.27),
            obj(f"forearm_{side}", pos=(0, -0.27, 0), children=[
                _p("lower_arm", "cylinder", SKIN, (0, -0.12, 0), radius=0.04, height=0.25),
                _p("bangle", "cylinder", GOLD, (0, -0.2, 0), radius=0.045, height=0.02),
                _p("hand", "sphere", SKIN, (0, -0.27, 0.0), radius=0.05, scale=(0.8, 1.1, 0.6)),
            ]),
        ])

    head = obj("Bip01 Head", pos=(0, 0.53, 0), comps=[sphere_collider(0.13, center=(0, 0.11, 0), layer="character",
                                                                       moves=True)], children=[
        _p("neck", "cylinder", SKIN, (0, 0.0, 0), radius=0.048, height=0.12),
        _p("face", "sphere", SKIN, (0, 0.11, 0), radius=0.115),
        _p("hair", "sphere", HAIR, (0, 0.13, -0.03), radius=0.125),
        _p("bun", "sphere", HAIR, (0, 0.2, -0.12), radius=0.065),
        _p("nose", "sphere", (0.8, 0.58, 0.45), (0, 0.095, 0.117), radius=0.018),
        _p("mouth", "box", (0.7, 0.15, 0.2), (0, 0.05, 0.105), size=(0.045, 0.013, 0.012)),
        _p("lens_l", "cylinder", FRAMES, (-0.043, 0.125, 0.11), radius=0.034, height=0.008, rot=(90, 0, 0)),
        _p("lens_r", "cylinder", FRAMES, (0.043, 0.125, 0.11), radius=0.034, height=0.008, rot=(90, 0, 0)),
        _p("glass_l", "cylinder", LENS, (-0.043, 0.125, 0.115), radius=0.026, height=0.004, rot=(90, 0, 0)),
        _p("glass_r", "cylinder", LENS, (0.043, 0.125, 0.115), radius=0.026, height=0.004, rot=(90, 0, 0)),
        _p("bridge", "box", FRAMES, (0, 0.128, 0.117), size=(0.03, 0.008, 0.008)),
        _p("earring_l", "sphere", GOLD, (-0.112, 0.07, 0.0), radius=0.013),
        _p("earring_r", "sphere", GOLD, (0.112, 0.07, 0.0), radius=0.013),
        _p("bindi", "sphere", (0.8, 0.1, 0.12), (0, 0.168, 0.098), radius=0.008),
    ])
    spine = obj("spine", pos=(0, 0.09, 0), children=[
        _p("torso", "capsule", BLOUSE, (0, 0.24, 0), radius=0.15, height=0.56, scale=(1, 1, 0.78)),
        _p("belt", "cylinder", (0.35, 0.2, 0.1), (0, 0.0, 0), radius=0.142, height=0.04, scale=(1, 1, 0.8)),
        _p("necklace", "cylinder", GOLD, (0, 0.47, 0.02), radius=0.075, height=0.012, rot=(-15, 0, 0)),
        head, arm("l"), arm("r"),
    ])
    pelvis = obj("Bip01 Pelvis", pos=(0, PELVIS_Y, 0),
                 comps=[box_collider((0.34, 0.32, 0.26), center=(0, 0.02, 0), layer="character", moves=True)],
                 children=[
                     _p("hips", "sphere", SKIRT, (0, 0.02, 0), radius=0.16, scale=(1, 0.8, 0.8)),
                     obj("skirt", pos=(0, -0.12, 0), children=[
                         _p("cloth", "cone", SKIRT, (0, 0, 0), radius=0.36, height=1.1),
                         _p("hem", "cylinder", (0.85, 0.7, 0.3), (0, -0.53, 0), radius=0.345, height=0.03),
                     ]),
                     leg("l"), leg("r"), spine,
                 ])
    return obj("teacher", comps=[animator()], children=[pelvis])


# ---------------------------------------------------------------------------------------------------------
# poses

JOINTS = ["Bip01 Pelvis", "Bip01 Pelvis/spine", "Bip01 Pelvis/spine/Bip01 Head",
          "Bip01 Pelvis/spine/arm_l", "Bip01 Pelvis/spine/arm_l/forearm_l",
          "Bip01 Pelvis/spine/arm_r", "Bip01 Pelvis/spine/arm_r/forearm_r",
          "Bip01 Pelvis/leg_l", "Bip01 Pelvis/leg_l/shin_l",
          "Bip01 Pelvis/leg_r", "Bip01 Pelvis/leg_r/shin_r",
          "Bip01 Pelvis/skirt"]
SHORT = {"pelvis": 0, "spine": 1, "head": 2, "arm_l": 3, "forearm_l": 4, "arm_r": 5, "forearm_r": 6,
         "leg_l": 7, "shin_l": 8, "leg_r": 9, "shin_r": 10, "skirt": 11}

# Joint rest values: rotation (x, y, z) for every joint, and the positions the clips also key.
REST_POS = {"pelvis": (0, PELVIS_Y, 0), "skirt": (0, -0.12, 0)}
REST_SCALE = {"skirt": (1, 1, 1)}


def pose(**kw):
    """A full pose: every joint's rotation (rest where not given), the pelvis and skirt positions and the
    skirt scale. Keywords: joint=(x, y, z) rotations, pelvis_pos=, skirt_pos=, skirt_scale=."""
    p = {"rot": {j: (0.0, 0.0, 0.0) for j in SHORT}, "pos": dict(REST_POS), "scale": dict(REST_SCALE)}
    # Arms hang a little away from the body at rest.
    p["rot"]["arm_l"] = (0.0, 0.0, -4.0)
    p["rot"]["arm_r"] = (0.0, 0.0, 4.0)
    p["rot"]["forearm_l"] = (-6.0, 0.0, 0.0)
    p["rot"]["forearm_r"] = (-6.0, 0.0, 0.0)
    for k, v in kw.items():
        if k == "pelvis_pos":
            p["pos"]["pelvis"] = v
        elif k == "skirt_pos":
            p["pos"]["skirt"] = v
        elif k == "skirt_scale":
            p["scale"]["skirt"] = v
        else:
            p["rot"][k] = v
    return p


def seated(**kw):
    """Sitting on a seat about 0.47 high, hands in the lap; keywords change joints as pose() does."""
    base = dict(pelvis_pos=(0, 0.53, -0.02), leg_l=(-88, 0, -3), leg_r=(-88, 0, 3), shin_l=(88, 0, 0),
                shin_r=(88, 0, 0), spine=(-4, 0, 0), arm_l=(-30, 0, 6), arm_r=(-30, 0, -6),
                forearm_l=(-48, 0, 0), forearm_r=(-48, 0, 0), skirt=(-68, 0, 0), skirt_pos=(0, -0.06, 0.1),
                skirt_scale=(1.0, 0.72, 1.0))
    base.update(kw)
    return pose(**base)


def standing(**kw):
    return pose(**kw)


def hands_to_face(shake=0.0, **kw):
    """Upper body of crying: both hands at the face, head bowed; `shake` sways the shoulders."""
    base = dict(spine=(14 + shake, 0, 0), head=(22 - shake, 0, 0), arm_l=(-58 - shake, 0, 20),
                arm_r=(-58 - shake, 0, -20), forearm_l=(-112, 18, 0), forearm_r=(-112, -18, 0))
    base.update(kw)
    return base


def clip(name, keys, loop=False, length=None):
    """A clip from (time, pose) keys: one rotation track per joint, plus the pelvis and skirt positions
    and the skirt scale."""
    tracks = []
    for j, path in zip(SHORT, JOINTS):
        tracks.append({"path": path, "property": "rotation",
                       "keys": [[t] + [round(v, 2) for v in p["rot"][j]] for t, p in keys]})
    for j in ("pelvis", "skirt"):
        tracks.append({"path": JOINTS[SHORT[j]], "property": "position",
                       "keys": [[t] + [round(v, 4) for v in p["pos"][j]] for t, p in keys]})
    tracks.append({"path": JOINTS[SHORT["skirt"]], "property": "scale",
                   "keys": [[t] + [round(v, 3) for v in p["scale"]["skirt"]] for t, p in keys]})
    c = {"length": length if length is not None else keys[-1][0], "loop": loop, "tracks": tracks}
    return name, c


def clips():
    """All the teacher's clips, by file name."""
    out = []
    # Standing still: slow breathing.
    out.append(clip("teacher_idle", [
        (0.0, standing()),
        (1.5, standing(spine=(2, 0, 0), head=(-2, 0, 0), arm_l=(0, 0, -6), arm_r=(0, 0, 6))),
        (3.0, standing()),
    ], loop=True))

    def walk_pose(phase, run=False):
        # phase 0: left foot forward; 0.5: right foot forward; the swinging leg bends its knee in between.
        amp, knee, arm, fore = (44, 85, 48, -85) if run else (24, 42, 20, -16)
        lean = 12 if run else 3
        y = (PELVIS_Y - 0.05, PELVIS_Y - 0.01) if run else (PELVIS_Y - 0.012, PELVIS_Y + 0.008)
        table = {
            0.0: dict(leg_l=(-amp, 0, 0), shin_l=(6, 0, 0), leg_r=(amp * 0.8, 0, 0), shin_r=(14, 0, 0),
                      arm_l=(arm, 0, -4), arm_r=(-arm, 0, 4), pelvis_pos=(0, y[0], 0)),
            0.25: dict(leg_l=(0, 0, 0), shin_l=(8, 0, 0), leg_r=(-amp * 0.2, 0, 0), shin_r=(knee, 0, 0),
                       arm_l=(0, 0, -4), arm_r=(0, 0, 4), pelvis_pos=(0, y[1], 0)),
            0.5: dict(leg_l=(amp * 0.8, 0, 0), shin_l=(14, 0, 0), leg_r=(-amp, 0, 0), shin_r=(6, 0, 0),
                      arm_l=(-arm, 0, -4), arm_r=(arm, 0, 4), pelvis_pos=(0, y[0], 0)),
            0.75: dict(leg_l=(-amp * 0.2, 0, 0), shin_l=(knee, 0, 0), leg_r=(0, 0, 0), shin_r=(8, 0, 0),
                       arm_l=(0, 0, -4), arm_r=(0, 0, 4), pelvis_pos=(0, y[1], 0)),
        }[phase]
        return standing(spine=(lean, 0, 0), head=(-lean * 0.6, 0, 0), forearm_l=(fore, 0, 0),
                        forearm_r=(fore, 0, 0), **table)

    for name, run, length in (("teacher_walk", False, 1.0), ("teacher_run", True, 0.6)):
        keys = [(round(f * length, 3), walk_pose(f, run)) for f in (0.0, 0.25, 0.5, 0.75)]
        keys.append((length, walk_pose(0.0, run)))
        out.append(clip(name, keys, loop=True))

    # Bending down to pick something up (held while "is_pick" stays on).
    bent = standing(pelvis=(24, 0, 0), pelvis_pos=(0, PELVIS_Y - 0.13, -0.06), spine=(52, 0, 0), head=(-18, 0, 0),
                    leg_l=(-52, 0, 0), shin_l=(50, 0, 0), leg_r=(-46, 0, 0), shin_r=(44, 0, 0),
                    arm_l=(-52, 0, 6), arm_r=(-60, 0, -6), forearm_l=(-14, 0, 0), forearm_r=(-10, 0, 0))
    out.append(clip("teacher_pick", [(0.0, standing()), (0.55, bent), (0.8, bent)]))

    # Falling over backwards and lying still.
    out.append(clip("teacher_death", [
        (0.0, standing()),
        (0.35, standing(pelvis=(-22, 0, 0), pelvis_pos=(0, PELVIS_Y - 0.08, -0.08), arm_l=(-120, 0, -30),
                        arm_r=(-120, 0, 30), head=(15, 0, 0), shin_l=(20, 0, 0), shin_r=(20, 0, 0))),
        (0.9, standing(pelvis=(-88, 0, 0), pelvis_pos=(0, 0.2, -0.35), arm_l=(-165, 0, -35), arm_r=(-165, 0, 35),
                       head=(8, 0, 0), leg_l=(0, 0, -6), leg_r=(0, 0, 8), skirt=(0, 0, 0))),
        (1.2, standing(pelvis=(-90, 0, 0), pelvis_pos=(0, 0.18, -0.36), arm_l=(-168, 0, -40), arm_r=(-168, 0, 40),
                       head=(5, 0, 0), leg_l=(0, 0, -6), leg_r=(0, 0, 8))),
    ]))

    # Sitting down on a chair.
    out.append(clip("teacher_sit", [(0.0, standing()), (0.6, seated()), (0.8, seated())]))

    # The trap in her hand snaps: the right hand jerks up and shakes, then she cries.
    up = dict(arm_r=(-168, 0, -12), forearm_r=(-12, 0, 0), head=(-16, 0, 0), spine=(-12, 0, 0))
    out.append(clip("teacher_trap", [
        (0.0, seated()),
        (0.12, seated(**up)),
        (0.3, seated(**dict(up, arm_r=(-150, 0, -20)))),
        (0.45, seated(**up)),
        (0.6, seated(**dict(up, arm_r=(-152, 0, -6)))),
        (0.8, seated(**up)),
        (1.2, seated(**dict(up, arm_r=(-160, 0, -10), forearm_r=(-30, 0, 0)))),
    ]))

    # Crying: hands to the face and shaking shoulders, seated and standing.
    out.append(clip("teacher_sit_cry", [
        (0.0, seated(**hands_to_face(0))), (0.15, seated(**hands_to_face(5))),
        (0.3, seated(**hands_to_face(-1))), (0.45, seated(**hands_to_face(4))), (0.6, seated(**hands_to_face(0))),
    ], loop=True))
    out.append(clip("teacher_cry", [
        (0.0, standing(**hands_to_face(0))), (0.15, standing(**hands_to_face(5))),
        (0.3, standing(**hands_to_face(-1))), (0.45, standing(**hands_to_face(4))),
        (0.6, standing(**hands_to_face(0))),
    ], loop=True))

    # Eating at the table: the right hand comes up to the mouth...
    eat = dict(arm_r=(-62, 0, -18), forearm_r=(-108, -12, 0), head=(-8, 0, 0))
    out.append(clip("teacher_drink", [(0.0, seated()), (0.45, seated(**eat)), (0.6, seated(**eat))]))
    # ...then she cries over it...
    out.append(clip("teacher_drink2", [
        (0.0, seated(**hands_to_face(0, head=(22, -10, 0)))), (0.2, seated(**hands_to_face(5, head=(18, 10, 0)))),
        (0.4, seated(**hands_to_face(0, head=(22, -10, 0)))),
    ], loop=True))
    # ...and is sick, bent over with a hand on her belly.
    sick = dict(spine=(42, 0, 0), head=(30, 0, 0), arm_l=(-38, 0, 24), forearm_l=(-72, 30, 0), arm_r=(-20, 0, -10),
                forearm_r=(-10, 0, 0))
    out.append(clip("teacher_drink3", [
        (0.0, seated(**sick)), (0.3, seated(**dict(sick, spine=(56, 0, 0), head=(36, 0, 0)))),
        (0.8, seated(**sick)),
    ], loop=True))

    # Hit in the belly: she doubles up, hands on it.
    belly = standing(pelvis=(12, 0, 0), pelvis_pos=(0, PELVIS_Y - 0.06, -0.05), spine=(36, 0, 0), head=(12, 0, 0),
                     arm_l=(-42, 0, 22), arm_r=(-42, 0, -22), forearm_l=(-78, 25, 0), forearm_r=(-78, -25, 0),
                     leg_l=(-16, 0, 0), leg_r=(-16, 0, 0), shin_l=(22, 0, 0), shin_r=(22, 0, 0))
    out.append(clip("teacher_belly", [(0.0, standing()), (0.15, belly), (0.5, belly)]))

    # Hit on the head: it snaps back, hands fly up to it.
    head = standing(head=(-28, 0, 0), spine=(-10, 0, 0), arm_l=(-150, 0, -30), arm_r=(-150, 0, 30),
                    forearm_l=(-95, 0, 0), forearm_r=(-95, 0, 0))
    out.append(clip("teacher_headhit", [(0.0, standing()), (0.1, head), (0.4, head)]))
    return dict(out)


# ---------------------------------------------------------------------------------------------------------
# the Animator

# States in priority order (highest first) with the parameter that enters each. A state is entered only from
# states below it, so a lower parameter never cuts a higher state short; "sit_cry" follows "trap" by itself.
PRIORITY = [
    ("death", "is_death", "teacher_death"),
    ("belly", "isBelly", "teacher_belly"),
    ("headhit", "isHeadHit", "teacher_headhit"),
    ("trap", "is_trap", "teacher_trap"),
    ("sit_cry", None, "teacher_sit_cry"),
    ("cry", "is_cry", "teacher_cry"),
    ("drink3", "is_drink3", "teacher_drink3"),
    ("drink2", "is_drink2", "teacher_drink2"),
    ("drink", "is_drink", "teacher_drink"),
    ("sit", "is_sit_on_chair", "teacher_sit"),
    ("idle", "is_idle", "teacher_idle"),
    ("run", "is_run", "teacher_run"),
    ("pick", "is_pick", "teacher_pick"),
    ("walk", "is_walk", "teacher_walk"),
    ("rest", None, "teacher_idle"),
]
# Where a state goes once its parameter is lowered again (states not listed stay: sitting, eating and the
# trap's crying last to the end of their cut scene).
EXITS = {"death": "walk", "belly": "rest", "headhit": "rest", "cry": "rest", "idle": "rest", "run": "walk",
         "pick": "walk"}
# The teacher walks from the start: the intro routes drive her with the navigation agent alone.
ENTRY = "walk"


def state_order(entry=ENTRY):
    """State names with `entry` first (the Animator's entry state)."""
    names = [s for s, _, _ in PRIORITY]
    return [entry] + [n for n in names if n != entry]


def animator(entry=ENTRY):
    """The teacher's Animator with `entry` as its entry state."""
    clip_of = {s: c for s, _, c in PRIORITY}
    states = state_order(entry)
    rank = {s: i for i, (s, _, _) in enumerate(PRIORITY)}
    level = dict(rank)
    level["sit_cry"] = rank["trap"]  # the trap's crying is as strong as the trap
    transitions = []
    for s, param, _ in PRIORITY:
        if param is None:
            continue
        for t, _, _ in PRIORITY:
            if level[t] > level[s]:
                transitions.append({"from": t, "to": s, "when": param, "is": True})
    transitions.append({"from": "trap", "to": "sit_cry"})
    params = {s: p for s, p, _ in PRIORITY}
    for s, back in EXITS.items():
        transitions.append({"from": s, "to": back, "when": params[s], "is": False})
    return {"type": "Animator", "states": states, "clips": [clip_of[s] for s in states],
            "transitions": transitions}


def entry_override(path, entry):
    """A prefab override that makes `entry` the teacher's entry state ("sit" for the seated models, "rest"
    for one that should stand still); `path` is the teacher root's path inside the instance ("")."""
    a = animator(entry)
    return {"path": path, "component": "Animator", "fields": {"states": a["states"], "clips": a["clips"]}}
