#!/usr/bin/env python3
"""Draws the game's icon once, as a list of shapes, and writes it as SVG and as PNGs of 48, 128 and 256 px
(dist/icons/). Standard library only: the PNGs are rasterised here with 4x4 supersampling.
    python3 tools/icons/make_icons.py
"""

import math
import os
import struct
import zlib

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
OUT = os.path.join(ROOT, "dist", "icons")
SIZES = (48, 128, 256)

# On a 256 unit canvas: a rounded purple tile, a gold star-burst, a small house with a door ajar and a
# sneaking pair of eyes in its window.
SHAPES = [
    ("rrect", (8, 8, 240, 240, 48), "#3b2370"),
    ("circle", (128, 112, 86), "#5a3aa6"),
    ("poly", [(128, 40), (206, 104), (206, 200), (50, 200), (50, 104)], "#fdf7e8"),
    ("poly", [(128, 26), (222, 104), (206, 116), (128, 52), (50, 116), (34, 104)], "#e8472f"),
    ("rect", (108, 140, 40, 60), "#2c1f4a"),
    ("rect", (112, 144, 22, 56), "#f59a23"),
    ("rect", (70, 118, 34, 30), "#2c1f4a"),
    ("circle", (80, 133, 6), "#ffc629"),
    ("circle", (94, 133, 6), "#ffc629"),
    ("rrect", (40, 208, 176, 26, 13), "#ffc629"),
]


def rgb(h):
    return tuple(int(h[i:i + 2], 16) for i in (1, 3, 5))


def svg():
    parts = ['<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">']
    for kind, g, color in SHAPES:
        if kind == "rrect":
            x, y, w, h, r = g
            parts.append(f'  <rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{r}" fill="{color}"/>')
        elif kind == "rect":
            x, y, w, h = g
            parts.append(f'  <rect x="{x}" y="{y}" width="{w}" height="{h}" fill="{color}"/>')
        elif kind == "circle":
            cx, cy, r = g
            parts.append(f'  <circle cx="{cx}" cy="{cy}" r="{r}" fill="{color}"/>')
        else:
            pts = " ".join(f"{x},{y}" for x, y in g)
            parts.append(f'  <polygon points="{pts}" fill="{color}"/>')
    parts.append("</svg>")
    return "\n".join(parts) + "\n"


def inside(kind, g, x, y):
    if kind == "rect":
        gx, gy, w, h = g
        return gx <= x < gx + w and gy <= y < gy + h
    if kind == "rrect":
        gx, gy, w, h, r = g
        if not (gx <= x < gx + w and gy <= y < gy + h):
            return False
        cx = min(max(x, gx + r), gx + w - r)
        cy = min(max(y, gy + r), gy + h - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    if kind == "circle":
        cx, cy, r = g
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    # Even-odd rule for the polygon.
    c = False
    n = len(g)
    for i in range(n):
        (x1, y1), (x2, y2) = g[i], g[(i + 1) % n]
        if (y1 > y) != (y2 > y) and x < (x2 - x1) * (y - y1) / (y2 - y1) + x1:
            c = not c
    return c


def raster(size):
    ss = 4
    scale = 256.0 / (size * ss)
    rows = []
    for py in range(size):
        row = bytearray([0])  # PNG filter: none
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(ss):
                for sx in range(ss):
                    x = (px * ss + sx + 0.5) * scale
                    y = (py * ss + sy + 0.5) * scale
                    col = None
                    for kind, g, color in SHAPES:
                        if inside(kind, g, x, y):
                            col = rgb(color)
                    if col:
                        acc[0] += col[0]
                        acc[1] += col[1]
                        acc[2] += col[2]
                        acc[3] += 255
            n = ss * ss
            a = acc[3] / n
            if a > 0:
                cov = acc[3] / 255
                row += bytes([round(acc[0] / cov), round(acc[1] / cov), round(acc[2] / cov), round(a)])
            else:
                row += bytes([0, 0, 0, 0])
        rows.append(bytes(row))
    return png(size, size, b"".join(rows))


def png(w, h, raw):
    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, "prankster.svg"), "w") as f:
        f.write(svg())
    for s in SIZES:
        with open(os.path.join(OUT, f"prankster-{s}.png"), "wb") as f:
            f.write(raster(s))


if __name__ == "__main__":
    main()
