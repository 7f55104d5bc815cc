#!/usr/bin/env python3
"""Writes the teacher's house and the teacher model:

    data/prefabs/house.json        the house prefab (root object "house")
    data/prefabs/teacher.json      the teacher prefab (root object "teacher")
    data/anim/door_*.json          door clips; data/anim/star_pick.json; data/anim/teacher_*.json
    data/scenes/house_preview.json the house with lighting and preview cameras, for screenshots

Edit the generator (this file, house_layout.py, house_rooms.py, house_bearings.py, house_visibility.py,
furniture.py, teacher_model.py), never the JSON. Run:  python3 tools/scenes/build_house.py          (writes the files)
            python3 tools/scenes/build_house.py --check  (fails when a file is out of date)

What the house offers the scenes built on it (paths from the prefab's root "/house"):
  doors/main_gate, doors/main_door, doors/door1..door9, doors/top_door1..top_door6
      hinge objects with the door Animator (parameters "is_door_open", "is_door_close"); child "leaf"
  first_floor/teacher_room_furniture/wardrobe/r_almari_door, .../l_almari_door
      the wardrobe's doors (same Animator); their leaves carry the tags "r_almari_door", "l_almari_door"
  top_floor/store_room_furniture/cupboard/m3l2leftDoor, .../m3l2rightDoor   the cat's cupboard doors
  zones/<door>_zone     trigger zones tagged with the door's name ("main_gait" for the main gate)
  zones/exit_point      the exit zone, tagged "exit_point"
  markers/starts/start_m1l1 .. start_m3l4    start poses, facing the main door
  spots/<name>          item places (each with a child "approach" where one stands to reach it)
  stars/star1..star8    hidden star places, tagged "stars"
  visibility/rooms/<floor>/<room>, visibility/portals/<name>   Room and Portal components: what a view sees
  bearings/...          way-finding, drawn only: trails and arrows to the stairs, the landings' "UP" signs and the
                        rooms' name plates (house_bearings.py); her wardrobe carries sign_teacher_cup_board

The teacher's Animator walks from its entry state; a seated model takes the override made by
teacher_model.entry_override("", "sit") (states reordered so "sit" comes first).
"""

import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import house_bearings as HB  # noqa: E402
import house_layout as H  # noqa: E402
import house_rooms as R  # noqa: E402
import house_visibility as V  # noqa: E402
import teacher_model as TM  # noqa: E402
from scene_kit import components_of, group, look_rotation, obj, to_json, walk  # noqa: E402

REPO = os.path.normpath(os.path.join(HERE, "..", ".."))

ZONED_DOORS = ["main_gate", "main_door"] + [f"door{i}" for i in range(1, 10)] + [f"top_door{i}" for i in range(1, 7)]
ZONE_TAGS = ["main_gait"] + ZONED_DOORS[1:]
WARDROBE_DOORS = ["r_almari_door", "l_almari_door"]
START_NAMES = ["start_m1l1", "start_m1l2", "start_m1l3", "start_m2l1", "start_m2l2", "start_m2l3", "start_m3l1",
               "start_m3l2", "start_m3l3", "start_m3l4"]


def build_house():
    """The house prefab."""
    walls = [H.plan(level) for level in range(3)]
    places = R.Places()
    furnish = [R.ground_floor(places), R.first_floor(places), R.top_floor(places)]
    R.garden_places(places)
    floors = []
    for level in range(3):
        structure = []
        for i, w in enumerate(walls[level]):
            structure += H.wall_objects(level, w, i)
        structure += H.ceiling_objects(level)
        for room in H.rooms(level):
            structure += H.floor_objects(level, room)
            structure += H.liner_objects(level, room, walls[level])
        floors.append(group(H.FLOOR_NAMES[level], [group("structure", structure)] + furnish[level]))
    doors, zones, _ = H.doors_and_zones(walls)
    stars = [R.star(n, p) for n, p in R.STARS]
    return obj("house", children=[H.garden()] + floors + [
        H.stairs(), HB.bearings(walls), H.roof(), group("doors", doors), group("zones", zones), R.markers(),
        group("spots", places.spots), group("stars", stars), V.visibility(walls)])


def door_clips():
    """Door clips: the leaf turns 90 degrees about the hinge in 0.6 s (the mirrored ones the other way)."""
    out = {}
    for suffix, angle in (("", -90), ("_mirror", 90)):
        out[f"door_open{suffix}"] = {"length": 0.6, "tracks": [
            {"path": "leaf", "property": "rotation", "keys": [[0, 0, 0, 0], [0.6, 0, angle, 0]]}]}
        out[f"door_close{suffix}"] = {"length": 0.6, "tracks": [
            {"path": "leaf", "property": "rotation", "keys": [[0, 0, angle, 0], [0.6, 0, 0, 0]]}]}
    out["star_pick"] = {"length": 0.6, "tracks": [
        {"path": "shape", "property": "rotation", "keys": [[0, 0, 0, 0], [0.3, 0, 170, 0], [0.6, 0, 340, 0]]},
        {"path": "shape", "property": "position", "keys": [[0, 0, 0, 0], [0.6, 0, 0.5, 0]]},
        {"path": "shape", "property": "scale", "keys": [[0, 1, 1, 1], [0.4, 1.3, 1.3, 1.3], [0.6, 0, 0, 0]]}]}
    return out


def preview_scene():
    """The house with lighting, a teacher at the front door and cameras named preview_cam_* (the front one
    has the highest priority and renders)."""
    def cam(name, at, look, priority, fov=55):
        return obj(name, pos=at, rot=look_rotation(at, look),
                   comps=[{"type": "Camera", "fov": fov, "far": 200, "priority": priority}])
    teacher = {"prefab": "teacher", "name": "preview_teacher",
               "transform": {"position": [2.2, 0, -1.8], "rotation": [0, 200, 0]},
               "overrides": [TM.entry_override("", "rest")]}
    return {"objects": [
        # Indoors only the sky and ground light reach: a bright ambient keeps the rooms readable.
        obj("lighting", comps=[{"type": "Lighting", "shadow_distance": 40, "ambient": 0.85,
                                "ground_color": [0.62, 0.58, 0.52], "sky_color": [0.62, 0.74, 0.92]}]),
        cam("preview_cam_front", (-13.0, 8.5, -24.0), (0.0, 3.5, 4.0), 3),
        cam("preview_cam_garden", (4.5, 1.7, -6.5), (1.0, 1.0, 0.0), 2),
        cam("preview_cam_side", (22.0, 14.0, -8.0), (0.0, 3.0, 7.0), 1),
        {"prefab": "house"},
        teacher,
    ]}


# ---------------------------------------------------------------------------------------------------------
# checks


class Problems(list):
    def need(self, ok, what):
        if not ok:
            self.append(what)


def _aabb(o):
    t = o.get("transform", {})
    p = t.get("position", [0, 0, 0])
    s = components_of(o, "BoxCollider")[0]["size"]
    return [(p[i] - s[i] / 2, p[i] + s[i] / 2) for i in range(3)]


def _overlap(a, b):
    return all(a[i][0] < b[i][1] and b[i][0] < a[i][1] for i in range(3))


def check_house(house, clips):
    """Everything the game's components and the levels rely on; returns the problems found."""
    bad = Problems()
    by_path = dict(walk(house))
    names = {}
    for path, o in walk(house):
        names.setdefault(o["name"], []).append(path)
    for n in ZONED_DOORS + WARDROBE_DOORS + ["m3l2leftDoor", "m3l2rightDoor"]:
        bad.need(len(names.get(n, [])) == 1, f"door hinge {n}: found {len(names.get(n, []))}")
        for p in names.get(n, []):
            o = by_path[p]
            anim = components_of(o, "Animator")
            bad.need(len(anim) == 1, f"{p}: needs one Animator")
            if anim:
                whens = {t.get("when") for t in anim[0]["transitions"]}
                bad.need(whens == {"is_door_open", "is_door_close"}, f"{p}: parameters {whens}")
                for c in anim[0]["clips"]:
                    bad.need(c == "" or c in clips, f"{p}: no clip {c}")
            leaf = [c for c in o.get("children", []) if c["name"] == "leaf"]
            bad.need(len(leaf) == 1, f"{p}: needs one child leaf")
            if leaf:
                m = components_of(leaf[0], "MeshRenderer")
                b = components_of(leaf[0], "BoxCollider")
                bad.need(m and m[0].get("static") is False, f"{p}/leaf: its MeshRenderer must not be static")
                bad.need(b and b[0].get("moves") is True and b[0]["nav"] == "none" and b[0]["layer"] == "world",
                         f"{p}/leaf: needs a moving BoxCollider, nav none, layer world")
                if n in WARDROBE_DOORS:
                    bad.need(leaf[0].get("tag") == n, f"{p}/leaf: tag must be {n}")
    zones = [o for o in by_path["house/zones"]["children"]]
    tags = [z.get("tag") for z in zones]
    for t in ZONE_TAGS + ["exit_point"]:
        bad.need(tags.count(t) == 1, f"zone tagged {t}: found {tags.count(t)}")
    for z in zones:
        c = components_of(z, "BoxCollider")
        bad.need(c and c[0].get("trigger") and c[0]["nav"] == "none", f"zone {z['name']}: a trigger, nav none")
    for i, a in enumerate(zones):
        for b in zones[i + 1:]:
            bad.need(not _overlap(_aabb(a), _aabb(b)), f"zones {a['name']} and {b['name']} overlap")
    starts = by_path.get("house/markers/starts", {}).get("children", [])
    bad.need([s["name"] for s in starts] == START_NAMES, "start markers: " + str([s["name"] for s in starts]))
    exit_box = _aabb(next(z for z in zones if z.get("tag") == "exit_point"))
    for s in starts:
        p = s["transform"]["position"]
        inside = any(all(zb[i][0] - 0.4 <= p[i] + (1 if i == 1 else 0) <= zb[i][1] + 0.4 for i in range(3))
                     for zb in [_aabb(z) for z in zones])
        bad.need(not inside, f"{s['name']} starts inside a zone")
    stars = by_path["house/stars"]["children"]
    bad.need(len(stars) >= 8, "fewer than eight stars")
    for i, s in enumerate(stars):
        bad.need(s["name"] == f"star{i + 1}", f"star {s['name']} out of order")
        bad.need(s.get("tag") == "stars" and s.get("shown") is False, f"{s['name']}: tag stars, hidden")
        b = components_of(s, "BoxCollider")
        bad.need(b and not b[0].get("trigger") and b[0]["layer"] == "prop", f"{s['name']}: solid prop collider")
        a = components_of(s, "Animator")
        bad.need(a and a[0].get("enabled") is False and a[0]["clip"] in clips, f"{s['name']}: pick-up Animator")
    spots = by_path["house/spots"]["children"]
    spot_names = [s["name"] for s in spots]
    bad.need(len(set(spot_names)) == len(spot_names), "spot names repeat")
    for s in spots:
        bad.need(len(names[s["name"]]) == 1, f"spot {s['name']}: name used elsewhere in the house")
        bad.need([c["name"] for c in s.get("children", [])] == ["approach"], f"spot {s['name']}: needs approach")
    for path, o in walk(house):
        for c in components_of(o, "BoxCollider"):
            if c["nav"] == "walkable":
                bad.need(not c.get("trigger") and not c.get("moves"), f"{path}: walkable must be solid and still")
        for c in components_of(o, "MeshRenderer"):
            bad.need(c.get("static", True) or "leaf" in path or "stars" in path, f"{path}: furniture must be static")
    # The bearings draw only, and every plate found its doorway.
    for path, o in walk(by_path["house/bearings"]):
        bad.need(not [c for c in o.get("components", []) if c["type"].endswith("Collider")],
                 f"{path}: the bearings draw only")
    plates = {o["name"] for o in by_path["house/bearings"]["children"]}
    for name, door, _ in HB.DOOR_SIGNS:
        bad.need(name in plates, f"plate {name}: no doorway of {door} to hang over")
    bad.need(len(names.get("sign_teacher_cup_board", [])) == 1, "her wardrobe has no plate")
    # What draws at once: the hidden star places (two of them show in a level) do not count.
    count = sum(len(components_of(o, "MeshRenderer")) for p, o in walk(house) if "/stars/" not in p)
    # Static parts merge into a few shared buffers, so the count weighs on loading and on the triangles of a
    # view more than on its draws; the signs' letters are most of what lies above 720.
    bad.need(400 <= count <= 1500, f"{count} MeshRenderers (keep about 400 to 1500)")
    return bad, count


def check_teacher(teacher, clips):
    """The rig names, colliders and the Animator's clips and parameters."""
    bad = Problems()
    paths = {p: o for p, o in walk(teacher)}
    for p in ["teacher/" + j for j in TM.JOINTS]:
        bad.need(p in paths, f"teacher: no {p}")
    pel = paths.get("teacher/Bip01 Pelvis")
    head = paths.get("teacher/Bip01 Pelvis/spine/Bip01 Head")
    bad.need(pel and components_of(pel, "BoxCollider") and components_of(pel, "BoxCollider")[0]["layer"] == "character",
             "Bip01 Pelvis: solid collider on layer character")
    bad.need(head and components_of(head, "SphereCollider") and
             components_of(head, "SphereCollider")[0]["layer"] == "character", "Bip01 Head: SphereCollider, character")
    a = components_of(teacher, "Animator")[0]
    for c in a["clips"]:
        bad.need(c in clips, f"teacher: no clip {c}")
    params = {t.get("when") for t in a["transitions"]} - {None}
    for p in ["is_sit_on_chair", "is_trap", "is_idle", "is_cry", "is_walk", "is_run", "is_pick", "is_death",
              "is_drink", "is_drink2", "is_drink3", "isBelly", "isHeadHit"]:
        bad.need(p in params, f"teacher: no parameter {p}")
    for name, c in clips.items():
        for t in c["tracks"]:
            bad.need(t["path"] == "." or f"teacher/{t['path']}" in paths or name.startswith(("door", "star")),
                     f"{name}: no joint {t['path']}")
    return bad


# ---------------------------------------------------------------------------------------------------------


def outputs():
    """Every file this generator writes: relative path -> text."""
    clips = door_clips()
    clips.update(TM.clips())
    house = build_house()
    teacher = TM.model()
    bad, count = check_house(house, clips)
    bad += check_teacher(teacher, clips)
    bad += V.check(house)
    bad += HB.check(REPO)
    if bad:
        raise SystemExit("build_house: the house is not right:\n  " + "\n  ".join(bad))
    files = {"data/prefabs/house.json": to_json(house), "data/prefabs/teacher.json": to_json(teacher),
             "data/scenes/house_preview.json": to_json(preview_scene())}
    for name, c in sorted(clips.items()):
        files[f"data/anim/{name}.json"] = to_json(c)
    return files, count


def main():
    ap = argparse.ArgumentParser(description="Writes the house and teacher prefabs, their clips and the preview scene.")
    ap.add_argument("--check", action="store_true", help="only compare with the files on disk; fail when they differ")
    ap.add_argument("--out", default=REPO, help="repository root to write into (default: this checkout)")
    args = ap.parse_args()
    files, count = outputs()
    stale = []
    for rel, text in files.items():
        path = os.path.join(args.out, rel)
        old = None
        if os.path.exists(path):
            with open(path, encoding="utf-8") as f:
                old = f.read()
        if old == text:
            continue
        stale.append(rel)
        if not args.check:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
    if args.check:
        if stale:
            print("build_house: out of date: " + ", ".join(stale), file=sys.stderr)
            return 1
        print(f"build_house: {len(files)} files up to date")
        return 0
    print(f"build_house: wrote {len(stale)} of {len(files)} files ({count} MeshRenderers in the house)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
