#!/usr/bin/env python3
"""Writes the design-view tool cursors under CoreGui/resources/cursors/: a black cross-hair
with a white rim through each hot spot, and a small mark that tells the cursors apart. Run
it again after changing the list; the output is the same on every run."""

import sys
import zlib
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from rgba_png import rgba_png  # noqa: E402

# (file name, size, hot spot x, hot spot y); the hot spots are the ones the tools expect.
CURSORS = [
    ("PointCursor.png", 32, 16, 16),
    ("IntersectionCursor.png", 32, 16, 16),
    ("LineCursor.png", 32, 16, 16),
    ("LineCenter.png", 32, 16, 16),
    ("PointCursor-Fillet.png", 32, 16, 16),
    ("FilletCursor-NoCurved.png", 32, 16, 16),
    ("FilletCursor-NoSpace.png", 32, 16, 16),
    ("PointCursor-Corner.png", 32, 16, 16),
    ("BendCursor.png", 32, 16, 10),
    ("Cursor-TwoPointRot.png", 32, 2, 2),
    ("CursorInvalid.png", 16, 8, 8),
    ("CursorInsertTab.png", 16, 8, 8),
    ("CursorMoveTab.png", 16, 8, 8),
    ("TrimCursor.png", 24, 11, 11),
    ("barcode.png", 32, 0, 0),
]


def draw(name, size, hx, hy):
    px = [[(0, 0, 0, 0)] * size for _ in range(size)]

    def put(x, y, c):
        if 0 <= x < size and 0 <= y < size:
            px[y][x] = c

    arm = max(3, size // 3)
    white, black = (255, 255, 255, 255), (0, 0, 0, 255)
    for colour, grow in ((white, 1), (black, 0)):
        for d in range(-arm - grow, arm + grow + 1):
            for w in range(-grow, grow + 1):
                put(hx + d, hy + w, colour)
                put(hx + w, hy + d, colour)
    # The mark: a filled square in the lower right whose colour comes from the name.
    h = zlib.crc32(name.encode())
    mark = (h & 0xFF, (h >> 8) & 0xFF, (h >> 16) & 0xFF, 255)
    s = max(3, size // 5)
    for y in range(size - s - 1, size - 1):
        for x in range(size - s - 1, size - 1):
            put(x, y, mark)
    rows = bytearray()
    for row in px:
        rows.append(0)
        for c in row:
            rows.extend(c)
    return rgba_png(size, size, rows)


def main():
    out = Path(__file__).resolve().parent.parent / "CoreGui" / "resources" / "cursors"
    out.mkdir(parents=True, exist_ok=True)
    for name, size, hx, hy in CURSORS:
        (out / name).write_bytes(draw(name, size, hx, hy))


if __name__ == "__main__":
    main()
