#!/usr/bin/env python3
"""Writes the three 32-pixel cut type pictures of the quick settings panel's sub-layer tabs
under CoreGui/resources/icons/: a traced outline (type_cut.png), a square filled with scan
lines (type_fill.png) and nested outlines (type_offset_fill.png), drawn here from rectangles
with 4x4 supersampling.

Licence: the pictures are this project's own work, made by this script alone (no font, no
outside artwork); they are part of the project and carry its licence. The PNG files are
committed so that the build needs no Python; run the script again after changing a picture:
    python3 scripts/make_cut_type_icons.py [resources folder]
The output is the same on every run."""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from rgba_png import rgba_png  # noqa: E402

SIZE = 32
SUPERSAMPLE = 4  # samples per pixel along each axis
INK = (30, 60, 150)
FILL = (200, 60, 40)


def frame(x0, y0, x1, y1, width):
    """The outline of a rectangle, `width` thick, inside its edges."""
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        return x < x0 + width or x > x1 - width or y < y0 + width or y > y1 - width
    return inside


def scan_lines(x0, y0, x1, y1, pitch, width):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1 and (y - y0) % pitch < width


ICONS = {
    "type_cut.png": [(frame(4, 4, 28, 28, 2.5), INK)],
    "type_fill.png": [(scan_lines(4, 5, 28, 28, 4, 2), FILL)],
    "type_offset_fill.png": [
        (frame(4, 4, 28, 28, 2.2), FILL),
        (frame(9, 9, 23, 23, 2.2), FILL),
        (frame(14, 14, 18, 18, 2.2), FILL),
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
                    for shape, c in layers:
                        if shape(x, y):
                            r, g, b, a = r + c[0], g + c[1], b + c[2], a + 255
                            break
            samples = n * n
            cover = a / 255
            if cover:
                rows += bytes((round(r / cover), round(g / cover), round(b / cover), round(a / samples)))
            else:
                rows += bytes(4)
    return rgba_png(SIZE, SIZE, rows)


def main():
    root = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "CoreGui" / "resources"
    out = root / "icons"
    out.mkdir(parents=True, exist_ok=True)
    for name, layers in ICONS.items():
        (out / name).write_bytes(render(layers))
        print(out / name)


if __name__ == "__main__":
    main()
