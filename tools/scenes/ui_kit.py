"""The UI pieces the scene generators share: the palette and the widget builders (plain dicts in the scene
file format). Each builder writes only the fields that differ from the component's defaults."""

WHITE = [1, 1, 1]
INK = [0.14, 0.11, 0.28]
CREAM = [0.99, 0.97, 0.91]
GOLD = [1.0, 0.78, 0.16]
SKY = [0.20, 0.13, 0.42]
BACKDROP = [0.02, 0.01, 0.08, 0.72]
# Button colours: (normal, pressed).
GREEN = ([0.22, 0.74, 0.30], [0.14, 0.52, 0.20])
ORANGE = ([0.98, 0.55, 0.12], [0.74, 0.38, 0.06])
BLUE = ([0.18, 0.50, 0.92], [0.11, 0.33, 0.66])
PINK = ([0.90, 0.27, 0.52], [0.66, 0.17, 0.37])
PURPLE = ([0.50, 0.32, 0.86], [0.34, 0.20, 0.62])
RED = ([0.88, 0.22, 0.20], [0.62, 0.13, 0.12])
GREY = ([0.45, 0.45, 0.55], [0.32, 0.32, 0.40])


def node(name, comps=None, children=None, shown=None):
    o = {"name": name}
    if shown is not None:
        o["shown"] = shown
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o


def place(c, pos=(0, 0), size=None, anchor="center"):
    if anchor != "center":
        c["anchor"] = anchor
    if any(pos):
        c["pos"] = list(pos)
    if size is not None:
        c["size"] = list(size)
    return c


def text(name, s, pos=(0, 0), size=(600, 80), anchor="center", font=44, color=WHITE, bold=False, align=None,
         valign=None, background=None, shown=None, padding=None):
    c = place({"type": "Text", "text": s, "font_size": font, "color": color}, pos, size, anchor)
    if bold:
        c["bold"] = True
    if align:
        c["align"] = align
    if valign:
        c["valign"] = valign
    if background:
        c["background"] = background
    if padding is not None:
        c["padding"] = padding
    return node(name, [c], shown=shown)


def image(name, color, pos=(0, 0), size=(100, 100), anchor="center", radius=0, shape=None, thickness=None,
          blocks=False, children=None, shown=None):
    c = place({"type": "Image", "color": color}, pos, size, anchor)
    if radius:
        c["corner_radius"] = radius
    if shape:
        c["shape"] = shape
    if thickness:
        c["thickness"] = thickness
    if blocks:
        c["blocks_pointer"] = True
    return node(name, [c], children, shown)


def binding(target, op, component=None, arg=None):
    """A button's call of operation `op` of the component (by type name) on the object at `target`."""
    b = {"target": target, "op": op}
    if component:
        b["component"] = component
    if arg is not None:
        b["arg"] = arg
    return b


def button(name, label, on_press, pos=(0, 0), size=(420, 130), anchor="center", colors=BLUE, font=48,
           children=None, shown=None, radius=28, interactable=None, shortcut=None, label_color=WHITE):
    c = place({"type": "Button", "on_press": on_press, "normal_color": colors[0], "pressed_color": colors[1],
               "corner_radius": radius}, pos, size, anchor)
    if interactable is not None:
        c["interactable"] = interactable
    comps = [c]
    if shortcut:
        comps.append(dict({"type": "ButtonShortcut"}, **shortcut))
    kids = []
    if label:
        kids.append(text("label", label, size=(size[0] - 30, size[1] - 20), font=font, color=label_color,
                         bold=True))
    kids += children or []
    return node(name, comps, kids, shown)


def backdrop():
    """Dims what lies beneath a window and keeps presses from reaching it."""
    return image("backdrop", BACKDROP, size=(0, 0), anchor="stretch", blocks=True)


def coin_icon(name="icon", pos=(0, 0), anchor="center", d=64):
    return image(name, GOLD, pos, (d, d), anchor, shape="circle", children=[
        image("rim", [0.85, 0.55, 0.05], size=(d * 0.72, d * 0.72), shape="ring", thickness=5)])


def star_icon(name="icon", pos=(0, 0), anchor="center", d=64):
    # A star drawn with the shapes at hand: a gold disc with a bright cross.
    return image(name, [1.0, 0.86, 0.25], pos, (d, d), anchor, shape="circle", children=[
        image("shine", [1, 1, 0.85], size=(d * 0.66, d * 0.66), shape="crosshair", thickness=7)])


def overlay(n):
    """Marks a node's widget as meant to lie over its siblings or run past the screen's edge (decoration),
    so the layout checks leave it out."""
    n["components"][0]["overlay"] = True
    return n
