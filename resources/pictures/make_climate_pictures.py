#!/usr/bin/env python3
"""Draws the pictures of the air-conditioner pages:
    fan148.png        the exhaust fan standing still (48 x 42)
    fan147.gif        the exhaust fan turning: two frames, played in a loop
    sheet196.png ...  the 480 x 320 instruction sheets 196, 203 to 206, 211, 212;
                      each names its protocols and its page
    icon200.png       the next-page icon (32 x 32), icon201.png the previous-page icon
Run it again after changing a drawing:
    python3 make_climate_pictures.py <output folder>
"""
import math
import os
import struct
import sys
import zlib

# --- files ------------------------------------------------------------------------


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in rows)
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


# A 6 x 6 x 6 colour cube and 40 greys: every frame of the GIF uses it.
PALETTE = [(r * 51, g * 51, b * 51) for r in range(6) for g in range(6) for b in range(6)]
PALETTE += [(int(i * 255 / 39),) * 3 for i in range(40)]


def palette_index(c):
    r, g, b = (int(round(v)) for v in c[:3])
    if abs(r - g) < 8 and abs(g - b) < 8:
        return 216 + int(round(r * 39 / 255))
    return int(round(r / 51)) * 36 + int(round(g / 51)) * 6 + int(round(b / 51))


def lzw_8bit(indices):
    """LZW data of 8-bit indices, with a clear code before the table needs a
    tenth bit: every code is 9 bits wide, which any decoder reads."""
    clear, end = 256, 257
    codes = []
    run = 0
    for i in indices:
        if run == 0:
            codes.append(clear)
        codes.append(i)
        run = (run + 1) % 254
    codes.append(end)
    out = bytearray()
    acc = bits = 0
    for code in codes:
        acc |= code << bits
        bits += 9
        while bits >= 8:
            out.append(acc & 0xFF)
            acc >>= 8
            bits -= 8
    if bits:
        out.append(acc & 0xFF)
    return bytes(out)


def gif(width, height, frames, delay_cs):
    out = bytearray(b"GIF89a")
    out += struct.pack("<HHBBB", width, height, 0xF7, 0, 0)  # global table of 256 colours
    for c in PALETTE + [(0, 0, 0)] * (256 - len(PALETTE)):
        out += bytes(c)
    out += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"  # loop for ever
    for rows in frames:
        out += b"\x21\xF9\x04\x04" + struct.pack("<H", delay_cs) + b"\x00\x00"
        out += b"\x2C" + struct.pack("<HHHHB", 0, 0, width, height, 0)
        data = lzw_8bit([palette_index(p) for row in rows for p in row])
        out += b"\x08"
        for i in range(0, len(data), 255):
            block = data[i:i + 255]
            out += bytes([len(block)]) + block
        out += b"\x00"
    out += b"\x3B"
    return bytes(out)


# --- drawing ------------------------------------------------------------------------


def coverage(d):
    return max(0.0, min(1.0, d + 0.5))


def blend(dst, src, a):
    return tuple(d * (1 - a) + s * a for d, s in zip(dst, src))


def fan(width, height, turn):
    """A round exhaust fan of four blades, turned by `turn` radians."""
    cx, cy, r = width / 2, height / 2, min(width, height) / 2 - 1.5
    rows = []
    for py in range(height):
        row = []
        for px in range(width):
            x, y = px + 0.5, py + 0.5
            c = (236, 238, 242)
            d = math.hypot(x - cx, y - cy)
            c = blend(c, (90, 100, 115), coverage(r - d))       # rim
            c = blend(c, (205, 222, 238), coverage(r - 2.2 - d))  # housing
            ang = math.atan2(y - cy, x - cx) - turn
            blade = (math.cos(2 * ang) + 1) / 2
            if d < r - 3.5:
                # the blades widen towards the rim
                a = coverage((blade - 0.55) * 12) * coverage(r - 3.5 - d)
                c = blend(c, (40, 110, 190), a)
            c = blend(c, (60, 66, 80), coverage(4.0 - d))       # hub
            c = blend(c, (170, 176, 190), coverage(1.6 - d))
            row.append(tuple(int(round(v)) for v in c) + (255,))
        rows.append(row)
    return rows


# A 5 x 7 font of the capitals, digits and marks the sheets use.
FONT = {
    "A": "01110100011000111111100011000110001", "C": "01110100011000010000100001000101110",
    "E": "11111100001000011110100001000011111", "F": "11111100001000011110100001000010000",
    "G": "01110100011000010111100011000101111", "H": "10001100011000111111100011000110001",
    "I": "01110001000010000100001000010001110", "L": "10000100001000010000100001000011111",
    "N": "10001110011010110011100011000110001", "O": "01110100011000110001100011000101110",
    "P": "11110100011000111110100001000010000", "R": "11110100011000111110101001001010001",
    "S": "01111100001000001110000010000111110", "T": "11111001000010000100001000010000100",
    "U": "10001100011000110001100011000101110", "M": "10001110111010110001100011000110001",
    "0": "01110100011001110101110011000101110", "1": "00100011000010000100001000010001110",
    "2": "01110100010000100010001000100011111", "3": "11110000010000101110000010000111110",
    "4": "00010001100101010010111110001000010", "5": "11111100001111000001000011000101110",
    "6": "00110010001000011110100011000101110", "7": "11111000010001000100010000100001000",
    "8": "01110100011000101110100011000101110", "9": "01110100011000101111000010001001100",
    ",": "00000000000000000000001100010001000", "/": "00001000010001000100010001000010000",
    "-": "00000000000000011111000000000000000", " ": "0" * 35,
}


def sheet(protocols, page, pages):
    w, h = 480, 320
    title = "PROTOCOL " + protocols if "," not in protocols else "PROTOCOLS " + protocols
    lines = [(title, 4, 54), ("INSTRUCTIONS", 3, 104), ("SHEET %d OF %d" % (page, pages), 3, 262)]
    ink = set()
    for text, scale, top in lines:
        width = len(text) * 6 * scale - scale
        left = (w - width) // 2
        for k, ch in enumerate(text):
            bits = FONT[ch]
            for gy in range(7):
                for gx in range(5):
                    if bits[gy * 5 + gx] == "1":
                        for sy in range(scale):
                            for sx in range(scale):
                                ink.add((left + k * 6 * scale + gx * scale + sx, top + gy * scale + sy))
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            c = (250, 250, 246)
            if x < 8 or x >= w - 8 or y < 8 or y >= h - 8:
                c = (70, 90, 160)                     # frame
            elif 36 <= y < 44:
                c = (70, 90, 160)                     # rule under the head
            elif 140 <= y < 240 and 60 <= x < 420:
                # a wall panel drawn on the sheet, its keys by page
                c = (215, 222, 235)
                if 150 <= y < 230 and 70 <= x < 200:
                    c = (40, 60, 70) if page == 1 else (60, 40, 70)   # display
                for kx in range(4):
                    for ky in range(2):
                        if 224 + kx * 48 <= x < 260 + kx * 48 and 156 + ky * 40 <= y < 186 + ky * 40:
                            c = (120, 140, 190)
            if (x, y) in ink:
                c = (30, 40, 90)
            row.append(c + (255,))
        rows.append(row)
    return rows


def arrow_icon(pointing_right):
    rows = []
    for py in range(32):
        row = []
        for px in range(32):
            x, y = px + 0.5, py + 0.5
            if not pointing_right:
                x = 32 - x
            c = (0, 0, 0, 0)
            # a white arrow: shaft and head
            shaft = 7 <= x <= 18 and 12.5 <= y <= 19.5
            head = x >= 17 and x <= 26 and abs(y - 16) <= (26 - x)
            if shaft or head:
                c = (255, 255, 255, 255)
            elif 5 <= x <= 28 and 10 <= y <= 22 and (6 <= x <= 19 or abs(y - 16) <= 28 - x):
                c = (20, 30, 90, 255)                 # dark edge around it
            row.append(c)
        rows.append(row)
    return rows


SHEETS = {196: ("7", 1, 1), 203: ("2", 1, 1), 204: ("3", 1, 1), 205: ("5", 1, 1), 206: ("6", 1, 1),
          211: ("1, 8, 9", 1, 2), 212: ("1, 8, 9", 2, 2)}

if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else "."

    def write(name, data):
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)

    write("fan148.png", png(48, 42, fan(48, 42, 0.0)))
    turning = [[[p[:3] for p in row] for row in fan(48, 42, t)] for t in (0.0, math.pi / 4)]
    write("fan147.gif", gif(48, 42, turning, 12))
    for number, (protocols, page, pages) in SHEETS.items():
        write("sheet%d.png" % number, png(480, 320, sheet(protocols, page, pages)))
    write("icon200.png", png(32, 32, arrow_icon(True)))
    write("icon201.png", png(32, 32, arrow_icon(False)))
