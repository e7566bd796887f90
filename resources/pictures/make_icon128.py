#!/usr/bin/env python3
"""Draws icon 128 of the tool (32 x 32 RGBA PNG): a lamp over a row of RGB LEDs
on a blue rounded square. Run it again after changing the drawing:
    python3 make_icon128.py icon128.png
"""
import math
import struct
import sys
import zlib

SIZE = 32


def coverage(d):
    """Anti-aliased coverage of a pixel whose centre lies d pixels inside an edge."""
    return max(0.0, min(1.0, d + 0.5))


def rounded_square(x, y, r=6.0, inset=0.5):
    lo, hi = inset + r, SIZE - inset - r
    dx = max(lo - x, 0.0, x - hi)
    dy = max(lo - y, 0.0, y - hi)
    return coverage(r - math.hypot(dx, dy))


def disc(x, y, cx, cy, r):
    return coverage(r - math.hypot(x - cx, y - cy))


def blend(dst, src, a):
    return tuple(d * (1 - a) + s * a for d, s in zip(dst, src))


def pixel(px, py):
    x, y = px + 0.5, py + 0.5
    a = rounded_square(x, y)
    if a == 0.0:
        return (0, 0, 0, 0)
    # background: deep blue, lighter towards the top
    t = y / SIZE
    c = (20 + 30 * (1 - t), 50 + 60 * (1 - t), 120 + 80 * (1 - t))
    # glow and rays of the lamp
    glow = max(0.0, 1.0 - math.hypot(x - 16, y - 12) / 13.0)
    c = blend(c, (255, 220, 120), 0.45 * glow * glow)
    ang = math.atan2(y - 12, x - 16)
    dist = math.hypot(x - 16, y - 12)
    if 7.5 < dist < 11.0 and y < 17:
        ray = max(0.0, math.cos(ang * 8.0)) ** 6
        c = blend(c, (255, 236, 160), 0.8 * ray)
    # lamp body and its base
    c = blend(c, (255, 214, 64), disc(x, y, 16, 12, 5.5))
    c = blend(c, (255, 250, 220), disc(x, y, 14.5, 10.5, 1.8))
    if 13.5 <= x <= 18.5 and 16.5 <= y <= 19.5:
        c = blend(c, (190, 196, 210), 1.0)
    # three LEDs: red, green, blue
    for cx, col in ((9, (240, 60, 60)), (16, (70, 220, 90)), (23, (80, 150, 255))):
        c = blend(c, (15, 20, 40), disc(x, y, cx, 25.5, 3.2))
        c = blend(c, col, disc(x, y, cx, 25.5, 2.4))
    return tuple(int(round(v)) for v in c) + (int(round(255 * a)),)


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in rows)
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else "icon128.png"
    rows = [[pixel(x, y) for x in range(SIZE)] for y in range(SIZE)]
    with open(out, "wb") as f:
        f.write(png(SIZE, SIZE, rows))
