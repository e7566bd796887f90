#!/usr/bin/env python3
"""Draws icon 230 (16 x 16 RGBA PNG), the picture of a fixture in the RDM
fixture tree: a moving head on its yoke, its lens lit. Run it again after
changing the drawing:
    python3 make_icon230.py icon230.png
"""
import math
import sys

from make_icon128 import blend, coverage, png

SIZE = 16


def box(x, y, x0, y0, x1, y1):
    return min(coverage(x - x0), coverage(x1 - x), coverage(y - y0), coverage(y1 - y))


def disc(x, y, cx, cy, r):
    return coverage(r - math.hypot(x - cx, y - cy))


def pixel(px, py):
    x, y = px + 0.5, py + 0.5
    c, a = (0, 0, 0), 0.0

    def paint(colour, cover):
        nonlocal c, a
        c = blend(c, colour, cover) if a > 0 else colour
        a = max(a, cover)

    paint((120, 126, 140), box(x, y, 2.0, 12.5, 14.0, 15.0))   # base
    paint((150, 156, 170), box(x, y, 7.0, 10.5, 9.0, 12.5))    # stem
    paint((150, 156, 170), box(x, y, 2.0, 4.0, 4.0, 11.0))     # yoke, left arm
    paint((150, 156, 170), box(x, y, 12.0, 4.0, 14.0, 11.0))   # yoke, right arm
    paint((150, 156, 170), box(x, y, 2.0, 9.5, 14.0, 11.0))    # yoke, cross bar
    paint((40, 44, 60), disc(x, y, 8.0, 6.0, 4.6))             # head
    paint((255, 214, 64), disc(x, y, 8.0, 6.0, 2.6))           # lens
    paint((255, 250, 220), disc(x, y, 7.2, 5.2, 0.9))          # its gleam
    return tuple(int(round(v)) for v in c) + (int(round(255 * a)),)


if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else "icon230.png"
    rows = [[pixel(x, y) for x in range(SIZE)] for y in range(SIZE)]
    with open(out, "wb") as f:
        f.write(png(SIZE, SIZE, rows))
