#!/usr/bin/env python3
"""Draws the source pictures of the own-drawn shipped puzzles (sunset, flower, target) with plain code.

Writes RGBA PNGs next to this script using only the standard library (zlib), so the pictures can be
re-drawn anywhere: `python3 assets/sources/draw_pictures.py`. Each picture is then cut into a puzzle
with `prismora-content make-puzzle` (see assets/sources/make_content.py).
"""
import math
import struct
import zlib
from pathlib import Path

SIZE = 256


def write_png(path, pixels, width, height):
    raw = bytearray()
    for y in range(height):
        raw.append(0)  # filter: none
        for x in range(width):
            raw.extend(pixels[y * width + x])

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    Path(path).write_bytes(data)


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(len(a)))


def sunset(x, y):
    """A sun setting into the sea behind a palm tree, birds in the sky.

    The sky is one warm colour band rather than a wide gradient, and the dark palm, the sun's disc and its
    broken reflection cross the horizon: scattered, the pieces do not line up into the picture's bands.
    """
    u, v = x / SIZE, y / SIZE
    horizon = 0.64
    colour = mix((255, 160, 95, 255), (245, 105, 120, 255), v / horizon)
    sun = math.hypot(u - 0.6, v - horizon)
    if sun < 0.2 and v < horizon:
        colour = mix((255, 235, 120, 255), (255, 200, 80, 255), sun / 0.2)
    if v >= horizon:
        colour = mix((95, 60, 130, 255), (40, 40, 95, 255), (v - horizon) / (1 - horizon))
        # The sun's reflection: short strokes that narrow towards the viewer.
        width = 0.16 * (1 - (v - horizon) / (1 - horizon)) + 0.03
        if abs(u - 0.6) < width and math.sin(v * 120.0) > 0.1:
            colour = (255, 205, 100, 255)
    for bx, by in ((0.25, 0.18), (0.36, 0.12), (0.78, 0.22)):  # birds: two dark strokes each
        du, dv = u - bx, v - by
        if abs(du) < 0.05 and abs(dv + abs(du) * 0.6) < 0.008:
            colour = (70, 40, 70, 255)
    # The palm: a curved trunk from the bottom left and a crown of fronds.
    trunk_u = 0.16 + 0.12 * (1 - v) ** 1.6
    if 0.3 < v and abs(u - trunk_u) < 0.022 + 0.015 * v:
        colour = (35, 25, 45, 255)
    crown_u, crown_v = 0.29, 0.3
    du, dv = u - crown_u, v - crown_v
    r, a = math.hypot(du, dv), math.atan2(dv, du)
    for frond in (-2.7, -2.1, -1.2, -0.4, 0.3, 0.9):
        droop = frond + 0.9 * r * (1 if math.cos(frond) > 0 else -1)
        if r < 0.24 and abs(math.sin(a - droop)) * r < 0.025 * (1 - r / 0.24) and math.cos(a - droop) > 0:
            colour = (35, 25, 45, 255)
    return colour


def flower(x, y):
    """A flower on a transparent canvas: six petals, a centre, a stem and a leaf."""
    u, v = x / SIZE - 0.5, y / SIZE - 0.38
    r, a = math.hypot(u, v), math.atan2(v, u)
    petal = 0.20 + 0.09 * math.cos(6 * a)
    colour = (0, 0, 0, 0)
    if abs(x / SIZE - 0.5) < 0.025 and y / SIZE > 0.45:
        colour = (60, 150, 60, 255)
    leaf = math.hypot((x / SIZE - 0.62) / 0.12, (y / SIZE - 0.78) / 0.05)
    if leaf < 1.0:
        colour = (80, 180, 70, 255)
    if r < petal:
        colour = mix((235, 70, 120, 255), (250, 170, 200, 255), r / petal)
    if r < 0.07:
        colour = (250, 200, 40, 255)
    return colour


def rings(x, y):
    """A target of coloured rings with four diagonal rays."""
    u, v = x / SIZE - 0.5, y / SIZE - 0.5
    r = math.hypot(u, v)
    palette = [(230, 60, 60, 255), (240, 180, 40, 255), (60, 170, 90, 255), (50, 110, 210, 255), (140, 70, 180, 255)]
    colour = palette[int(r / 0.1) % len(palette)]
    if abs(abs(u) - abs(v)) < 0.02:
        colour = (245, 245, 240, 255)
    return colour


def main():
    here = Path(__file__).resolve().parent
    for name, draw in (("sunset", sunset), ("flower", flower), ("target", rings)):
        pixels = [draw(x, y) for y in range(SIZE) for x in range(SIZE)]
        write_png(here / f"{name}.png", pixels, SIZE, SIZE)


if __name__ == "__main__":
    main()
