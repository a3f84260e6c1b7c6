#!/usr/bin/env python3
"""Writes the two 16-pixel marks of the font list under CoreGui/resources/icons/: shx-16.png
(a stroked "S" on a small plate, for SHX shape fonts) and menu-header-16.png (three bars, for
the section headings), drawn here from strokes with 4x4 supersampling.

Licence: the pictures are this project's own work, made by this script alone (no font, no
outside artwork); they are part of the project and carry its licence. The PNG files are
committed so that the build needs no Python; run the script again after changing a picture:
    python3 scripts/make_font_list_icons.py [resources folder]
The output is the same on every run."""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from rgba_png import rgba_png  # noqa: E402

SIZE = 16
SUPERSAMPLE = 4


def bar(x0, y0, x1, y1, half_width):
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy or 1e-9

    def inside(x, y):
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
        px, py = x0 + t * dx - x, y0 + t * dy - y
        return px * px + py * py <= half_width * half_width
    return inside


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def render(layers):
    """layers: (colour, shape) pairs, later ones on top."""
    rows = bytearray()
    for py in range(SIZE):
        rows.append(0)
        for px in range(SIZE):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SUPERSAMPLE):
                for sx in range(SUPERSAMPLE):
                    x = px + (sx + 0.5) / SUPERSAMPLE
                    y = py + (sy + 0.5) / SUPERSAMPLE
                    colour = None
                    for c, shape in layers:
                        if shape(x, y):
                            colour = c
                    if colour:
                        for i in range(3):
                            acc[i] += colour[i]
                        acc[3] += 1
            n = SUPERSAMPLE * SUPERSAMPLE
            if acc[3]:
                rows.extend(int(round(acc[i] / acc[3])) for i in range(3))
                rows.append(int(round(255 * acc[3] / n)))
            else:
                rows.extend((0, 0, 0, 0))
    return rgba_png(SIZE, SIZE, rows)


def s_strokes(colour):
    # An "S" of straight strokes, as an SHX shape font draws its letters.
    pts = [(12, 3.5), (5, 3.5), (4, 5), (4, 7), (5, 8), (11, 8), (12, 9), (12, 11), (11, 12.5), (4, 12.5)]
    return [(colour, bar(*a, *b, 1.1)) for a, b in zip(pts, pts[1:])]


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "CoreGui/resources"
    icons = out / "icons"
    icons.mkdir(parents=True, exist_ok=True)
    plate = [((230, 236, 246), rect(1, 1, 15, 15))]
    (icons / "shx-16.png").write_bytes(render(plate + s_strokes((30, 70, 150))))
    grey = (90, 90, 90)
    bars = [(grey, bar(3, y, 13, y, 0.9)) for y in (4.5, 8, 11.5)]
    (icons / "menu-header-16.png").write_bytes(render(bars))


if __name__ == "__main__":
    main()
