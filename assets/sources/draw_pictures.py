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
    """Sky gradient, a sun, two mountain ridges and a lake."""
    u, v = x / SIZE, y / SIZE
    colour = mix((40, 30, 110, 255), (250, 150, 70, 255), v / 0.62)
    if math.hypot(u - 0.62, v - 0.42) < 0.14:
        colour = (255, 225, 90, 255)
    far = 0.50 + 0.08 * math.sin(u * 9.0) + 0.04 * math.sin(u * 23.0 + 1.0)
    near = 0.62 + 0.06 * math.sin(u * 5.0 + 2.0)
    if v > far:
        colour = (120, 70, 120, 255)
    if v > near:
        colour = (50, 40, 80, 255)
    if v > 0.78:
        ripple = 0.5 + 0.5 * math.sin(v * 80.0)
        colour = mix((30, 60, 120, 255), (80, 120, 180, 255), ripple * 0.5)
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
