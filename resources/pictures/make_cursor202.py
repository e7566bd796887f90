#!/usr/bin/env python3
"""Draws cursor 202 of the tool (32 x 32 RGBA PNG): the hand shown over the
home-page link of the about page, its hot spot the tip of the index finger
(column 5, row 1; resources/Pictures.cpp names it). Run it again after
changing the drawing:
    python3 make_cursor202.py cursor202.png
"""
import struct
import sys
import zlib

SIZE = 32

# X outline, o fill, anything else clear.
HAND = [
    "                ",
    "     XX         ",
    "    XooX        ",
    "    XooX        ",
    "    XooX        ",
    "    XooX        ",
    "    XooXXX      ",
    "    XooXooXXX   ",
    "    XooXooXooXX ",
    "    XooXooXooXoX",
    " XX XooooooooXoX",
    "XooXXoooooooooooX",
    "XoooXoooooooooooX",
    " XooXoooooooooooX",
    "  XoXoooooooooooX",
    "  XooooooooooooX",
    "   XoooooooooooX",
    "   XooooooooooX",
    "    XoooooooooX",
    "    XooooooooX",
    "     XooooooX",
    "     XXXXXXXX",
]

COLOURS = {"X": (0, 0, 0, 255), "o": (255, 255, 255, 255)}


def pixel(x, y):
    if y < len(HAND) and x < len(HAND[y]):
        return COLOURS.get(HAND[y][x], (0, 0, 0, 0))
    return (0, 0, 0, 0)


def png(path):
    raw = b"".join(b"\0" + bytes(c for x in range(SIZE) for c in pixel(x, y)) for y in range(SIZE))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


if __name__ == "__main__":
    png(sys.argv[1] if len(sys.argv) > 1 else "cursor202.png")
