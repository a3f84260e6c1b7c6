#!/usr/bin/env python3
"""Writes the cut settings editor's own pictures under CoreGui/resources/icons/: the remove
sub-layer button (minus-5-128.png, a red disc with a white bar, the partner of the profile
manager's plus), the image cut type of the galvo editor's sub-layer tabs (type_image.png, a
grey ramp in a frame) and the sample picture the image page shows before a mode is chosen
(DitherPreview.png, 384 x 138: a grey ramp with a soft disc), and the scan-pattern pictures of
one-way scanning (unidirectional.png: parallel lines with arrow heads all one way) and of offset
fills (offsetfill.png: nested square outlines).

Licence: the pictures are this project's own work, made by this script alone; they are part of
the project and carry its licence. The PNG files are committed so that the build needs no
Python; run the script again after changing a picture:
    python3 scripts/make_editor_icons.py [resources folder]
The output is the same on every run."""

import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from rgba_png import rgba_png  # noqa: E402

SUPERSAMPLE = 4


def minus_png(size=128):
    rows = bytearray()
    centre = (size - 1) / 2.0
    radius = size * 0.45
    arm = size * 0.09
    reach = size * 0.28
    for y in range(size):
        rows.append(0)
        for x in range(size):
            disc = bar = 0
            for sy in range(SUPERSAMPLE):
                for sx in range(SUPERSAMPLE):
                    px = x + (sx + 0.5) / SUPERSAMPLE - 0.5 - centre
                    py = y + (sy + 0.5) / SUPERSAMPLE - 0.5 - centre
                    if math.hypot(px, py) <= radius:
                        disc += 1
                        if abs(py) <= arm and abs(px) <= reach:
                            bar += 1
            if disc == 0:
                rows += bytes(4)
                continue
            w = bar / disc
            r = round(200 + (255 - 200) * w)
            g = round(60 + (255 - 60) * w)
            b = round(50 + (255 - 50) * w)
            rows += bytes((r, g, b, round(255 * disc / SUPERSAMPLE ** 2)))
    return rgba_png(size, size, rows)


def type_image_png(size=32):
    rows = bytearray()
    for y in range(size):
        rows.append(0)
        for x in range(size):
            if x < 4 or x > 27 or y < 4 or y > 27:
                rows += bytes(4)
            elif x < 6 or x > 25 or y < 6 or y > 25:
                rows += bytes((30, 60, 150, 255))
            else:
                v = round(30 + 200 * (x - 6) / 19)
                rows += bytes((v, v, v, 255))
    return rgba_png(size, size, rows)


def dither_sample_png(width=384, height=138):
    rows = bytearray()
    cx, cy, radius = width * 0.7, height * 0.5, height * 0.38
    for y in range(height):
        rows.append(0)
        for x in range(width):
            v = 255 * x / (width - 1)
            d = math.hypot(x - cx, y - cy) / radius
            if d < 1.0:
                v = v * d + 255 * (1.0 - d) * 0.2
            v = round(max(0.0, min(255.0, v)))
            rows += bytes((v, v, v, 255))
    return rgba_png(width, height, rows)


def scan_png(size, inside):
    rows = bytearray()
    for y in range(size):
        rows.append(0)
        for x in range(size):
            hits = 0
            for sy in range(SUPERSAMPLE):
                for sx in range(SUPERSAMPLE):
                    if inside(x + (sx + 0.5) / SUPERSAMPLE, y + (sy + 0.5) / SUPERSAMPLE):
                        hits += 1
            rows += bytes((40, 40, 40, round(255 * hits / SUPERSAMPLE ** 2)))
    return rgba_png(size, size, rows)


def one_way(x, y, size=64):
    # Five lines across, each ending in an arrow head on the right.
    for i in range(5):
        cy = 10 + i * 11
        if 8 <= x <= 50 and abs(y - cy) <= 1.2:
            return True
        if 50 <= x <= 58 and abs(y - cy) <= (58 - x) * 0.6:
            return True
    return False


def nested(x, y, size=64):
    for inset in (6, 16, 26):
        lo, hi = inset, size - inset
        if lo <= x <= hi and lo <= y <= hi:
            if min(x - lo, hi - x, y - lo, hi - y) <= 2.0:
                return True
    return False


def main():
    root = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "CoreGui" / "resources"
    out = root / "icons"
    out.mkdir(parents=True, exist_ok=True)
    for name, data in (("minus-5-128.png", minus_png()), ("type_image.png", type_image_png()),
                       ("DitherPreview.png", dither_sample_png()),
                       ("unidirectional.png", scan_png(64, one_way)), ("offsetfill.png", scan_png(64, nested))):
        (out / name).write_bytes(data)
        print(out / name)


if __name__ == "__main__":
    main()
