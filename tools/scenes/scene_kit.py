"""Small helpers for writing scene, prefab and clip files: objects, components, boxes and the JSON layout.

Everything is plain dicts in the scene-file format; the writers round floats so the files stay readable and
stable from run to run.
"""

import json
import os
import math

# ---------------------------------------------------------------------------------------------------------
# numbers


def rnd(v):
    """Rounds floats (also inside lists) to 4 decimals; -0.0 becomes 0."""
    if isinstance(v, float):
        r = round(v, 4)
        if r == 0:
            return 0
        if r == int(r):
            return int(r)
        return r
    if isinstance(v, (list, tuple)):
        return [rnd(x) for x in v]
    return v


def yaw_towards(frm, to):
    """Yaw in degrees that turns +Z at `frm` towards `to` (x, z only)."""
    return math.degrees(math.atan2(to[0] - frm[0], to[2] - frm[2]))


def look_rotation(frm, to):
    """Euler degrees (pitch, yaw, 0) of a camera at `frm` looking at `to`."""
    dx, dy, dz = to[0] - frm[0], to[1] - frm[1], to[2] - frm[2]
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = math.degrees(math.atan2(-dy, math.hypot(dx, dz)))
    return [pitch, yaw, 0]


def rotate_y(v, deg):
    """`v` turned by a yaw of `deg` degrees (positive yaw turns +Z towards +X)."""
    a = math.radians(deg)
    c, s = math.cos(a), math.sin(a)
    return (v[0] * c + v[2] * s, v[1], -v[0] * s + v[2] * c)


# ---------------------------------------------------------------------------------------------------------
# objects and components


def obj(name, pos=None, rot=None, scale=None, comps=None, children=None, tag=None, shown=None):
    """A scene object."""
    o = {"name": name}
    if tag is not None:
        o["tag"] = tag
    if shown is not None:
        o["shown"] = shown
    t = {}
    if pos is not None and any(abs(c) > 1e-9 for c in pos):
        t["position"] = rnd(list(pos))
    if rot is not None and any(abs(c) > 1e-9 for c in rot):
        t["rotation"] = rnd(list(rot))
    if scale is not None and any(abs(c - 1) > 1e-9 for c in scale):
        t["scale"] = rnd(list(scale))
    if t:
        o["transform"] = t
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o


def mesh(shape, color, size=None, radius=None, height=None, offset=None, pattern=None, pattern_scale=None,
         emissive=None, static=True):
    """A MeshRenderer."""
    c = {"type": "MeshRenderer", "mesh": shape}
    if size is not None:
        c["size"] = rnd(list(size))
    if radius is not None:
        c["radius"] = rnd(float(radius))
    if height is not None:
        c["height"] = rnd(float(height))
    if offset is not None and any(abs(v) > 1e-9 for v in offset):
        c["offset"] = rnd(list(offset))
    c["color"] = rnd(list(color))
    if emissive is not None:
        c["emissive"] = rnd(list(emissive))
    if pattern is not None and pattern != "none":
        c["pattern"] = pattern
    if pattern_scale is not None:
        c["pattern_scale"] = rnd(float(pattern_scale))
    if not static:
        c["static"] = False
    return c


def box_collider(size, center=None, nav="none", layer="world", trigger=False, moves=False):
    """A BoxCollider."""
    c = {"type": "BoxCollider", "size": rnd(list(size))}
    if center is not None and any(abs(v) > 1e-9 for v in center):
        c["center"] = rnd(list(center))
    if trigger:
        c["trigger"] = True
    c["layer"] = layer
    c["nav"] = nav
    if moves:
        c["moves"] = True
    return c


def sphere_collider(radius, center=None, layer="world", nav="none", moves=False):
    """A SphereCollider."""
    c = {"type": "SphereCollider", "radius": rnd(float(radius))}
    if center is not None and any(abs(v) > 1e-9 for v in center):
        c["center"] = rnd(list(center))
    c["layer"] = layer
    c["nav"] = nav
    if moves:
        c["moves"] = True
    return c


def block(name, x0, x1, y0, y1, z0, z1, color, pattern=None, nav=None, pattern_scale=None, layer="world",
          emissive=None):
    """An axis-aligned box between the given world bounds; `nav` given adds a BoxCollider of that use."""
    size = (x1 - x0, y1 - y0, z1 - z0)
    centre = ((x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2)
    comps = [mesh("box", color, size=size, pattern=pattern, pattern_scale=pattern_scale, emissive=emissive)]
    if nav is not None:
        comps.append(box_collider(size, nav=nav, layer=layer))
    return obj(name, pos=centre, comps=comps)


def part(name, shape, color, pos, size=None, radius=None, height=None, rot=None, pattern=None, scale=None,
         emissive=None, static=True, children=None, offset=None):
    """A child object that only draws one shape."""
    return obj(name, pos=pos, rot=rot, scale=scale, children=children,
               comps=[mesh(shape, color, size=size, radius=radius, height=height, pattern=pattern,
                           emissive=emissive, static=static, offset=offset)])


def group(name, children, pos=None, rot=None):
    """An empty object holding children."""
    return obj(name, pos=pos, rot=rot, children=children)


# ---------------------------------------------------------------------------------------------------------
# walking the tree


def walk(o, path=""):
    """Yields (path, object) for `o` and every descendant; paths start at `o`'s own name."""
    p = f"{path}/{o['name']}" if path else o.get("name", "")
    yield p, o
    for c in o.get("children", []):
        yield from walk(c, p)


def components_of(o, type_name):
    """The components of `o` of that type."""
    return [c for c in o.get("components", []) if c.get("type") == type_name]


# ---------------------------------------------------------------------------------------------------------
# writing


def _inline(v):
    """True for values written on one line: scalars, and lists of scalars."""
    if isinstance(v, (str, int, float, bool)) or v is None:
        return True
    if isinstance(v, list):
        return all(isinstance(x, (str, int, float, bool)) for x in v) and len(v) <= 8
    if isinstance(v, dict):
        return all(_inline(x) and not isinstance(x, dict) for x in v.values()) and len(json.dumps(v)) <= 110
    return False


def _dump(v, indent, out):
    pad = " " * indent
    if _inline(v):
        out.append(json.dumps(rnd(v) if not isinstance(v, dict) else {k: rnd(x) for k, x in v.items()},
                              separators=(", ", ": ")))
        return
    if isinstance(v, list):
        out.append("[\n")
        for i, x in enumerate(v):
            out.append(pad + " ")
            _dump(x, indent + 1, out)
            out.append(",\n" if i + 1 < len(v) else "\n")
        out.append(pad + "]")
        return
    out.append("{")
    items = list(v.items())
    for i, (k, x) in enumerate(items):
        out.append(("\n" + pad + " ") if i else "")
        out.append(json.dumps(k) + ": ")
        _dump(x, indent + 1, out)
        if i + 1 < len(items):
            out.append(",")
    out.append("}")


def to_json(v):
    """The text of a scene, prefab or clip file."""
    out = []
    _dump(v, 0, out)
    return "".join(out) + "\n"


def write_outputs(name, files, argv=None):
    """Writes {path: text} (paths absolute), or with --check in `argv` only compares them with the files on
    disk. Returns the exit status: 1 when --check finds a file out of date."""
    import sys
    argv = sys.argv[1:] if argv is None else argv
    check = "--check" in argv
    stale = []
    for path, text in files.items():
        old = None
        if os.path.exists(path):
            with open(path, encoding="utf-8") as f:
                old = f.read()
        if old == text:
            continue
        stale.append(os.path.relpath(path))
        if not check:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
    if check and stale:
        print(f"{name}: out of date: {', '.join(stale)}", file=sys.stderr)
        return 1
    if check:
        print(f"{name}: {len(files)} files up to date")
    return 0
