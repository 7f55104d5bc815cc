#!/usr/bin/env python3
"""Draws the game's home-screen icons as PNG files: make_icons.py OUT_DIR (icon-192.png, icon-512.png).

A house front at night with one lit window and a sneaking footprint trail, from rectangles and circles;
standard library only, so the build needs no image tools.
"""
import struct
import sys
import zlib
from pathlib import Path


def draw(size):
    s = size / 512.0
    sky, wall, roof, door, lit, step = (16, 24, 40), (214, 186, 140), (150, 52, 44), (92, 60, 40), (255, 214, 90), (240, 240, 250)
    rows = []
    for y in range(size):
        row = bytearray()
        for x in range(size):
            u, v = x / s, y / s
            c = sky
            # Roof: a triangle over the wall.
            if 96 <= v <= 220 and abs(u - 256) <= (v - 96) * 1.35 + 10:
                c = roof
            if 220 <= v <= 420 and 120 <= u <= 392:
                c = wall
                if 300 <= v <= 420 and 226 <= u <= 286:
                    c = door
                if 250 <= v <= 300 and 150 <= u <= 206:
                    c = lit
                if 250 <= v <= 300 and 306 <= u <= 362:
                    c = (60, 70, 96)
            # Footprints sneaking up to the door.
            for cx, cy in ((120, 470), (170, 450), (205, 470), (240, 440)):
                if (u - cx) ** 2 + ((v - cy) * 1.6) ** 2 <= 12 ** 2:
                    c = step
            row += bytes(c)
        rows.append(b"\x00" + bytes(row))
    raw = b"".join(rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_icons.py OUT_DIR")
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    for size in (192, 512):
        (out / f"icon-{size}.png").write_bytes(draw(size))


if __name__ == "__main__":
    main()
