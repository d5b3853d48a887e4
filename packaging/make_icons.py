#!/usr/bin/python3
"""Draws the application icon from the game's own art: the fox of the first pack, its low-poly mesh
(assets/bundles/pack_0/fox.mesh.json) drawn flat, as the solved puzzle shows it, on a rounded tile.
Writes packaging/icons/<N>x<N>/com.prismora.game.png for every hicolor size the package installs, and
beside it the icon of a puzzle file (application-x-prismora-puzzle.png, the MIME type's icon): the
same fox on a page with a folded corner.

Usage: packaging/make_icons.py   (run from anywhere; the Debian python3 with python3-pil, which scripts/bootstrap installs)
Rerun it when the fox's art changes and commit the icons it writes.
"""
import json
from pathlib import Path

from PIL import Image, ImageDraw

ROOT = Path(__file__).resolve().parent.parent
MESH = ROOT / "assets" / "bundles" / "pack_0" / "fox.mesh.json"
OUT = ROOT / "packaging" / "icons"
APP_ID = "com.prismora.game"
MIME_ICON = "application-x-prismora-puzzle"
SIZES = [16, 24, 32, 48, 64, 128, 256, 512]

MASTER = 2048  # drawn this large, then reduced, so edges come out smooth at every size
TILE_TOP = (38, 52, 92)  # the tile's gradient, top to bottom
TILE_BOTTOM = (18, 24, 48)
PAGE = (244, 246, 250)  # a puzzle file's page, its folded corner and its outline
PAGE_FOLD = (200, 206, 220)
PAGE_EDGE = (120, 128, 150)


def tile(size):
    """A rounded square with a vertical gradient, transparent outside."""
    gradient = Image.new("RGBA", (size, size))
    draw = ImageDraw.Draw(gradient)
    for y in range(size):
        t = y / (size - 1)
        colour = tuple(round(a + (b - a) * t) for a, b in zip(TILE_TOP, TILE_BOTTOM))
        draw.line([(0, y), (size, y)], fill=colour + (255,))
    mask = Image.new("L", (size, size), 0)
    margin = size // 32
    ImageDraw.Draw(mask).rounded_rectangle([margin, margin, size - margin, size - margin], radius=size // 5, fill=255)
    out = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    out.paste(gradient, (0, 0), mask)
    return out


def page(size):
    """A portrait sheet with its top right corner folded down, transparent outside."""
    out = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    draw = ImageDraw.Draw(out)
    left, right, top, bottom = size * 0.16, size * 0.84, size * 0.06, size * 0.94
    fold = size * 0.2
    edge = max(1, size // 64)
    outline = [(left, top), (right - fold, top), (right, top + fold), (right, bottom), (left, bottom)]
    draw.polygon(outline, fill=PAGE + (255,), outline=PAGE_EDGE + (255,), width=edge)
    corner = [(right - fold, top), (right - fold, top + fold), (right, top + fold)]
    draw.polygon(corner, fill=PAGE_FOLD + (255,), outline=PAGE_EDGE + (255,), width=edge)
    return out


def draw_mesh(image, mesh, inset):
    """The mesh's triangles in their vertex colours, fitted into the image less `inset` on each side."""
    vertices, colours, triangles = mesh["vertices"], mesh["colors"], mesh["triangles"]
    xs, ys = vertices[0::3], vertices[1::3]
    left, right, bottom, top = min(xs), max(xs), min(ys), max(ys)
    size = image.width
    scale = (size - 2 * inset) / max(right - left, top - bottom)
    cx, cy = (left + right) / 2, (bottom + top) / 2

    def point(index):
        x, y = vertices[3 * index], vertices[3 * index + 1]
        return (size / 2 + (x - cx) * scale, size / 2 - (y - cy) * scale)  # y up in the mesh, down in the image

    draw = ImageDraw.Draw(image)
    for i in range(0, len(triangles), 3):
        corners = triangles[i : i + 3]
        first = corners[0]
        colour = tuple(round(255 * c) for c in colours[4 * first : 4 * first + 3])
        draw.polygon([point(c) for c in corners], fill=colour + (255,), outline=colour + (255,))


def main():
    mesh = json.loads(MESH.read_text())
    master = tile(MASTER)
    draw_mesh(master, mesh, inset=MASTER // 7)
    for size in SIZES:
        folder = OUT / f"{size}x{size}"
        folder.mkdir(parents=True, exist_ok=True)
        master.resize((size, size), Image.LANCZOS).save(folder / f"{APP_ID}.png", optimize=True)
        print(folder / f"{APP_ID}.png")
    sheet = page(MASTER)
    draw_mesh(sheet, mesh, inset=MASTER // 4)
    for size in SIZES:
        folder = OUT / f"{size}x{size}"
        sheet.resize((size, size), Image.LANCZOS).save(folder / f"{MIME_ICON}.png", optimize=True)
        print(folder / f"{MIME_ICON}.png")


if __name__ == "__main__":
    main()
