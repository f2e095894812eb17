#!/usr/bin/python3
"""Draws the tray icons and the scalable application icon.

The tray icons are one glyph (a "T" in a ring) in two inks: dark ink for a
light taskbar, light ink for a dark one. They are rasterised here with 4x4
supersampling so the script needs nothing beyond the Python standard
library. Run it from anywhere; it writes next to itself.
"""

import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SIZE = 64
SAMPLES = 4

# Ink per taskbar appearance. The names keep the historical "macos" part
# because the application addresses the assets by these paths.
TRAY_ICONS = {
    "tray_icon_macos_light.png": (0x1F, 0x29, 0x37),  # dark ink on a light bar
    "tray_icon_macos_dark.png": (0xF3, 0xF4, 0xF6),   # light ink on a dark bar
}


def in_glyph(x, y):
    """The glyph in a 64-unit square: a ring with a "T" inside."""
    distance = math.hypot(x - 32, y - 32)
    ring = 25.5 <= distance <= 30.5
    bar = 19 <= x <= 45 and 19 <= y <= 25.5
    stem = 28.75 <= x <= 35.25 and 19 <= y <= 46
    return ring or bar or stem


def coverage(px, py):
    hits = 0
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            x = (px + (sx + 0.5) / SAMPLES) * 64 / SIZE
            y = (py + (sy + 0.5) / SAMPLES) * 64 / SIZE
            hits += in_glyph(x, y)
    return hits / (SAMPLES * SAMPLES)


def write_png(path, width, height, rgba_rows):
    raw = b"".join(b"\x00" + bytes(row) for row in rgba_rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def draw_tray_icon(name, ink):
    alpha = [[coverage(x, y) for x in range(SIZE)] for y in range(SIZE)]
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            row += [*ink, round(alpha[y][x] * 255)]
        rows.append(row)
    write_png(os.path.join(HERE, name), SIZE, SIZE, rows)


APP_ICON = """<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128" viewBox="0 0 128 128">
  <defs>
    <linearGradient id="tile" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#5C6BC0"/>
      <stop offset="1" stop-color="#303F9F"/>
    </linearGradient>
  </defs>
  <rect x="8" y="8" width="112" height="112" rx="26" fill="url(#tile)"/>
  <circle cx="64" cy="64" r="36" fill="none" stroke="#FFFFFF" stroke-width="8"/>
  <rect x="42" y="42" width="44" height="11" rx="2" fill="#FFFFFF"/>
  <rect x="58.5" y="42" width="11" height="46" rx="2" fill="#FFFFFF"/>
</svg>
"""


def main():
    for name, ink in TRAY_ICONS.items():
        draw_tray_icon(name, ink)
    with open(os.path.join(HERE, "com.corvane.Tolva.svg"), "w") as out:
        out.write(APP_ICON)


if __name__ == "__main__":
    main()
