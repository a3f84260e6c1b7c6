#!/usr/bin/env python3
"""Writes the five 64-pixel message-box pictures under CoreGui/resources/icons/: information,
question, warning, critical and success (a tick), each a plain coloured plate with a white or
dark sign, drawn here from circles, bars and arcs with 4x4 supersampling.

Licence: the pictures are this project's own work, made by this script alone (no font, no
outside artwork); they are part of the project and carry its licence. The PNG files are
committed so that the build needs no Python; run the script again after changing a picture:
    python3 scripts/make_message_icons.py [resources folder]
The output is the same on every run."""

import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from rgba_png import rgba_png  # noqa: E402

SIZE = 64
SUPERSAMPLE = 4  # samples per pixel along each axis

WHITE = (255, 255, 255)
DARK = (40, 32, 16)


def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def bar(x0, y0, x1, y1, half_width):
    """A stroke with round ends from (x0, y0) to (x1, y1)."""
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy

    def inside(x, y):
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
        px, py = x0 + t * dx - x, y0 + t * dy - y
        return px * px + py * py <= half_width * half_width
    return inside


def arc(cx, cy, r, half_width, start_deg, end_deg):
    """A stroke along the circle, clockwise on screen from start to end (0 = right, 90 = down)."""
    def inside(x, y):
        d = math.hypot(x - cx, y - cy)
        if abs(d - r) > half_width:
            return False
        a = math.degrees(math.atan2(y - cy, x - cx)) % 360
        return (a - start_deg) % 360 <= (end_deg - start_deg) % 360
    return inside


def triangle(points):
    (ax, ay), (bx, by), (cx, cy) = points

    def side(px, py, qx, qy, x, y):
        return (qx - px) * (y - py) - (qy - py) * (x - px)

    def inside(x, y):
        s1 = side(ax, ay, bx, by, x, y)
        s2 = side(bx, by, cx, cy, x, y)
        s3 = side(cx, cy, ax, ay, x, y)
        return (s1 >= 0 and s2 >= 0 and s3 >= 0) or (s1 <= 0 and s2 <= 0 and s3 <= 0)
    return inside


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def rounded_triangle(points, radius):
    """The triangle grown by radius at its edges, so its corners are round."""
    a, b, c = points
    return union(triangle(points), bar(*a, *b, radius), bar(*b, *c, radius), bar(*c, *a, radius))


# Each picture: a list of (shape, colour) layers, painted in order.
PLATE = disc(32, 32, 29)
ICONS = {
    "icoAlertInformation64.png": [
        (PLATE, (38, 110, 200)),
        (disc(32, 18, 4.5), WHITE),
        (bar(32, 29, 32, 47, 4), WHITE),
    ],
    "icoAlertQuestion64.png": [
        (PLATE, (60, 140, 160)),
        (arc(32, 23, 9, 3.6, 180, 90), WHITE),
        (bar(32, 32, 32, 38, 3.6), WHITE),
        (disc(32, 47, 4), WHITE),
    ],
    "icoAlertWarning64.png": [
        (rounded_triangle(((32, 7), (58, 54), (6, 54)), 3.5), (240, 176, 32)),
        (bar(32, 22, 32, 38, 3.6), DARK),
        (disc(32, 47, 3.8), DARK),
    ],
    "icoAlertCritical64.png": [
        (PLATE, (200, 44, 40)),
        (bar(21, 21, 43, 43, 4.2), WHITE),
        (bar(43, 21, 21, 43, 4.2), WHITE),
    ],
    "icoAlertTick64.png": [
        (PLATE, (46, 150, 70)),
        (union(bar(18, 33, 28, 43, 4.2), bar(28, 43, 46, 23, 4.2)), WHITE),
    ],
}


def render(layers):
    rows = bytearray()
    n = SUPERSAMPLE
    for py in range(SIZE):
        rows.append(0)  # filter: none
        for px in range(SIZE):
            r = g = b = a = 0.0
            for sy in range(n):
                for sx in range(n):
                    x, y = px + (sx + 0.5) / n, py + (sy + 0.5) / n
                    colour = None
                    for shape, c in layers:
                        if shape(x, y):
                            colour = c
                    if colour:
                        r += colour[0]
                        g += colour[1]
                        b += colour[2]
                        a += 1
            if a:
                pixel = (round(r / a), round(g / a), round(b / a), round(255 * a / (n * n)))
            else:
                pixel = (0, 0, 0, 0)
            rows += bytes(pixel)
    return rows


def png(rows):
    return rgba_png(SIZE, SIZE, rows)


def main():
    root = Path(sys.argv[1]) if len(sys.argv) > 1 else \
        Path(__file__).resolve().parent.parent / "CoreGui" / "resources"
    out_dir = root / "icons"
    out_dir.mkdir(parents=True, exist_ok=True)
    for name, layers in ICONS.items():
        out = out_dir / name
        tmp = out.with_name(out.name + ".new")
        tmp.write_bytes(png(render(layers)))
        tmp.replace(out)


if __name__ == "__main__":
    main()
