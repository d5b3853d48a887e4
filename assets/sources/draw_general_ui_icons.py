#!/usr/bin/env python3
"""Draws the icons of the general interface bundle (assets/bundles/general_ui/ui_*.png) with plain code.

Standard library only: every icon is a signed distance field made of circles, rounded boxes, segments and
polygons, sampled 4 x 4 per pixel for smooth edges. Icons meant to be tinted by their Image's colour are
white; the gold star and the hand carry their own colours. Re-draw with
`python3 assets/sources/draw_general_ui_icons.py`.
"""
import math
from pathlib import Path

from draw_pictures import write_png  # the same plain-zlib RGBA PNG writer as the puzzle pictures

OUT = Path(__file__).resolve().parent.parent / "bundles" / "general_ui"
SAMPLES = 4


# ---- distance functions (units: fractions of the icon, y down, negative inside) ----

def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def box(cx, cy, hw, hh, r=0.0):
    def d(x, y):
        qx = abs(x - cx) - hw + r
        qy = abs(y - cy) - hh + r
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
    return d


def segment(ax, ay, bx, by, r):
    def d(x, y):
        px, py, vx, vy = x - ax, y - ay, bx - ax, by - ay
        t = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy)))
        return math.hypot(px - vx * t, py - vy * t) - r
    return d


def polygon(points):
    def d(x, y):
        best = 1e9
        inside = False
        n = len(points)
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[(i + 1) % n]
            vx, vy = bx - ax, by - ay
            t = max(0.0, min(1.0, ((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy)))
            best = min(best, math.hypot(x - ax - vx * t, y - ay - vy * t))
            if (ay > y) != (by > y) and x < ax + (y - ay) * vx / vy:
                inside = not inside
        return -best if inside else best
    return d


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def subtract(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


def ring(cx, cy, r, width):
    c = circle(cx, cy, r)
    return lambda x, y: abs(c(x, y)) - width


def star_points(cx, cy, outer, inner, points=5):
    result = []
    for i in range(points * 2):
        angle = -math.pi / 2 + i * math.pi / points
        radius = outer if i % 2 == 0 else inner
        result.append((cx + radius * math.cos(angle), cy + radius * math.sin(angle)))
    return result


def render(size, layers):
    """`layers`: list of (distance function, colour function (x, y) -> (r, g, b)), later ones on top."""
    pixels = []
    step = 1.0 / (size * SAMPLES)
    for py in range(size):
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = (px * SAMPLES + sx + 0.5) * step
                    y = (py * SAMPLES + sy + 0.5) * step
                    colour = None
                    for shape, paint in layers:
                        if shape(x, y) <= 0:
                            colour = paint(x, y)
                    if colour is not None:
                        for i in range(3):
                            acc[i] += colour[i]
                        acc[3] += 1
            n = SAMPLES * SAMPLES
            if acc[3] == 0:
                pixels.append((0, 0, 0, 0))
            else:
                pixels.append(tuple(int(round(acc[i] / acc[3])) for i in range(3)) + (int(round(255 * acc[3] / n)),))
    return pixels


def white(_x, _y):
    return (255, 255, 255)


def solid(rgb):
    return lambda _x, _y: rgb


def vertical(top, bottom, y0=0.0, y1=1.0):
    def paint(_x, y):
        t = max(0.0, min(1.0, (y - y0) / (y1 - y0)))
        return tuple(top[i] + (bottom[i] - top[i]) * t for i in range(3))
    return paint


def icon(name, size, layers):
    write_png(OUT / f"{name}.png", render(size, layers), size, size)
    print(f"wrote {name}.png")


def main():
    star = polygon(star_points(0.5, 0.53, 0.47, 0.2))
    icon("ui_star", 160, [(star, white)])
    icon("ui_star_gold", 160, [
        (star, solid((214, 140, 20))),
        (lambda x, y: star(x, y) + 0.03, vertical((255, 222, 92), (255, 170, 30), 0.1, 0.9)),
    ])
    icon("ui_chevron", 96, [(union(segment(0.38, 0.22, 0.66, 0.5, 0.075), segment(0.66, 0.5, 0.38, 0.78, 0.075)), white)])
    icon("ui_info", 96, [(union(box(0.5, 0.38, 0.08, 0.24, 0.08), circle(0.5, 0.8, 0.09)), white)])
    icon("ui_close", 96, [(union(segment(0.26, 0.26, 0.74, 0.74, 0.085), segment(0.74, 0.26, 0.26, 0.74, 0.085)), white)])

    speaker = union(box(0.2, 0.5, 0.09, 0.12, 0.03), polygon([(0.24, 0.38), (0.46, 0.18), (0.46, 0.82), (0.24, 0.62)]))
    arcs = union(ring(0.46, 0.5, 0.17, 0.035), ring(0.46, 0.5, 0.31, 0.035))
    waves = lambda x, y: max(arcs(x, y), 0.8 * abs(y - 0.5) - (x - 0.5))  # noqa: E731 (only the right-hand arcs)
    icon("ui_sound", 128, [(union(speaker, waves), white)])
    note = union(circle(0.34, 0.74, 0.12), circle(0.72, 0.66, 0.12), box(0.44, 0.46, 0.035, 0.28),
                 box(0.82, 0.38, 0.035, 0.28), polygon([(0.405, 0.16), (0.855, 0.08), (0.855, 0.2), (0.405, 0.28)]))
    icon("ui_music", 128, [(note, white)])
    phone = subtract(box(0.5, 0.5, 0.17, 0.3, 0.06), box(0.5, 0.5, 0.11, 0.23, 0.02))
    buzz = union(segment(0.2, 0.36, 0.2, 0.64, 0.03), segment(0.8, 0.36, 0.8, 0.64, 0.03),
                 segment(0.09, 0.42, 0.09, 0.58, 0.03), segment(0.91, 0.42, 0.91, 0.58, 0.03))
    icon("ui_vibration", 128, [(union(phone, buzz), white)])
    # Warmer and colder: a target, closer rings round a warm centre.
    icon("ui_closeness", 128, [(union(ring(0.5, 0.5, 0.36, 0.045), ring(0.5, 0.5, 0.22, 0.045),
                                      circle(0.5, 0.5, 0.09)), white)])
    arrow = union(box(0.5, 0.36, 0.07, 0.2, 0.02), polygon([(0.26, 0.5), (0.74, 0.5), (0.5, 0.74)]))
    tray = subtract(box(0.5, 0.8, 0.34, 0.1, 0.04), box(0.5, 0.72, 0.24, 0.1))
    icon("ui_download", 160, [(union(arrow, tray), white)])
    link = union(subtract(box(0.4, 0.6, 0.24, 0.24, 0.05), box(0.4, 0.6, 0.17, 0.17, 0.0)))
    arrow_out = union(segment(0.5, 0.5, 0.82, 0.18, 0.045), polygon([(0.88, 0.12), (0.88, 0.42), (0.58, 0.12)]))
    icon("ui_link", 96, [(subtract(link, box(0.68, 0.32, 0.2, 0.2)), white), (arrow_out, white)])

    # A gear for the settings button: eight teeth round a ring.
    teeth = [segment(0.5 + 0.3 * math.cos(a), 0.5 + 0.3 * math.sin(a), 0.5 + 0.4 * math.cos(a),
                     0.5 + 0.4 * math.sin(a), 0.075) for a in [i * math.pi / 4 for i in range(8)]]
    icon("ui_settings", 128, [(subtract(union(circle(0.5, 0.5, 0.31), *teeth), circle(0.5, 0.5, 0.13)), white)])

    # A pointing hand: the index finger up, the other fingers folded, a dark outline so it reads on any
    # background.
    hand = union(
        box(0.47, 0.12 + 0.2, 0.075, 0.24, 0.075),   # index finger
        box(0.58, 0.66, 0.22, 0.22, 0.1),            # palm
        box(0.62, 0.45, 0.07, 0.1, 0.07),            # folded fingers
        box(0.75, 0.48, 0.065, 0.09, 0.065),
        box(0.3, 0.62, 0.16, 0.07, 0.07),            # thumb
    )
    outline = lambda x, y: hand(x, y) - 0.035  # noqa: E731
    icon("ui_hand", 192, [(outline, solid((58, 44, 38))), (hand, vertical((255, 238, 220), (250, 214, 186)))])
    # The left hand: the pointing hand mirrored, in white for tinting.
    icon("ui_left_hand", 128, [(lambda x, y: hand(1 - x, y), white)])
    # Less motion: a ball with its speed lines fading out behind it.
    icon("ui_motion", 128, [(union(circle(0.66, 0.5, 0.17), segment(0.14, 0.36, 0.38, 0.36, 0.04),
                                   segment(0.08, 0.5, 0.4, 0.5, 0.04), segment(0.14, 0.64, 0.38, 0.64, 0.04)), white)])
    icon("ui_touch", 160, [(ring(0.5, 0.5, 0.4, 0.04), white), (circle(0.5, 0.5, 0.22), white)])
    # Turn it: two arcs of a circle, each ending in an arrowhead, chasing each other round.
    def arc(start, end):
        band = ring(0.5, 0.5, 0.32, 0.055)
        def d(x, y):
            a = math.atan2(y - 0.5, x - 0.5) % (2 * math.pi)
            inside = start <= a <= end
            return band(x, y) if inside else 1.0
        return d

    def head(angle):
        cx, cy = 0.5 + 0.32 * math.cos(angle), 0.5 + 0.32 * math.sin(angle)
        tx, ty = -math.sin(angle), math.cos(angle)  # the way round
        nx, ny = math.cos(angle), math.sin(angle)
        return polygon([(cx + 0.13 * tx, cy + 0.13 * ty), (cx + 0.12 * nx, cy + 0.12 * ny),
                        (cx - 0.12 * nx, cy - 0.12 * ny)])
    icon("ui_rotate", 160, [(union(arc(0.35, 2.75), head(2.75), arc(0.35 + math.pi, 2.75 + math.pi),
                                   head(2.75 + math.pi)), white)])

    # A soft vertical gradient for the tutorial's next button (tinted by its Image).
    size = 64
    pixels = []
    for y in range(size):
        shade = int(round(255 - 60 * y / (size - 1)))
        pixels.extend([(shade, shade, shade, 255)] * size)
    write_png(OUT / "ui_gradient.png", pixels, size, size)
    print("wrote ui_gradient.png")

    # A band that fades out upward (white, opaque at the bottom, clear at the top; tinted by its Image),
    # so the puzzle screen's bands have no hard edge.
    pixels = []
    for y in range(size):
        t = y / (size - 1)  # 0 top .. 1 bottom
        alpha = int(round(255 * t * t * (3 - 2 * t)))
        pixels.extend([(255, 255, 255, alpha)] * 4)
    write_png(OUT / "ui_fade.png", pixels, 4, size)
    print("wrote ui_fade.png")


if __name__ == "__main__":
    main()
