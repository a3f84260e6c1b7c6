#!/usr/bin/env python3
"""Writes the selection tool's rotate pictures under CoreGui/resources/cursors/: the handle
picture "rotate-128.png" (a quarter-circle arrow turning about the lower left, its head at the
upper end) and the four 24 x 24 rotate cursors, each the arrow turned towards its corner with
a white rim. The output is the same on every run."""

import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from rgba_png import rgba_png  # noqa: E402

OUT = Path(__file__).resolve().parent.parent / "CoreGui" / "resources" / "cursors"


def arrow(size, mirror_x, mirror_y, rim):
    """An arc of radius 0.6 size about the lower-left corner, from the bottom edge up to the
    left edge, with an arrow head at its upper end; mirrored as asked."""
    px = [[(0, 0, 0, 0)] * size for _ in range(size)]
    cx, cy = 0.15 * size, 0.85 * size
    r = 0.6 * size
    width = max(1.5, size / 14.0)
    head = [(cx + r * math.cos(a), cy - r * math.sin(a)) for a in (math.radians(80),)]
    hx, hy = head[0]
    # The head: a triangle pointing left at the arc's upper end.
    tip = (hx - 0.22 * size, hy + 0.02 * size)
    base1 = (hx + 0.05 * size, hy - 0.16 * size)
    base2 = (hx + 0.05 * size, hy + 0.2 * size)

    def in_triangle(x, y):
        def side(p, q):
            return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0])
        d1, d2, d3 = side(tip, base1), side(base1, base2), side(base2, tip)
        return (d1 >= 0 and d2 >= 0 and d3 >= 0) or (d1 <= 0 and d2 <= 0 and d3 <= 0)

    def ink(x, y, grow):
        d = math.hypot(x - cx, y - cy)
        a = math.atan2(cy - y, x - cx)
        on_arc = abs(d - r) <= width / 2 + grow and math.radians(-5) <= a <= math.radians(82)
        return on_arc or in_triangle(x, y) or (grow > 0 and any(
            in_triangle(x + dx, y + dy) for dx in (-grow, 0, grow) for dy in (-grow, 0, grow)))

    for y in range(size):
        for x in range(size):
            sx = size - 1 - x if mirror_x else x
            sy = size - 1 - y if mirror_y else y
            fx, fy = sx + 0.5, sy + 0.5
            if ink(fx, fy, 0):
                px[y][x] = (20, 20, 20, 255)
            elif rim and ink(fx, fy, 1.5):
                px[y][x] = (255, 255, 255, 255)
    rows = bytearray()
    for row in px:
        rows.append(0)
        for c in row:
            rows.extend(c)
    return rgba_png(size, size, rows)


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    (OUT / "rotate-128.png").write_bytes(arrow(128, False, False, False))
    # Each cursor's arrow turns about the corner its handle stands beyond.
    for name, mx, my in (("upperleft", True, True), ("upperright", False, True),
                         ("lowerleft", True, False), ("lowerright", False, False)):
        (OUT / f"cursor-rotate-{name}.png").write_bytes(arrow(24, mx, my, True))


if __name__ == "__main__":
    main()
