#!/usr/bin/env python3
"""Writes the level icons of the galvo I/O port buttons under CoreGui/resources/icons/: a
16 x 16 signal trace on a transparent ground, its pulse held high (green) or low (red). The
output is the same on every run."""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from rgba_png import rgba_png  # noqa: E402

SIZE = 16
TOP, BOTTOM = 3, 12  # rows of the trace's two levels
EDGE_IN, EDGE_OUT = 4, 11  # columns where the pulse starts and ends


def trace(high):
    """The pixels of the trace: low at both ends, the pulse between the edges at `high`'s level."""
    held = TOP if high else BOTTOM
    rest = BOTTOM if high else TOP
    on = set()
    for x in range(SIZE):
        y = held if EDGE_IN <= x <= EDGE_OUT else rest
        on.add((x, y))
        on.add((x, y + 1))
    for x in (EDGE_IN, EDGE_OUT):
        for y in range(TOP, BOTTOM + 2):
            on.add((x, y))
    return on


def icon(high):
    colour = (0, 160, 0, 255) if high else (192, 0, 0, 255)
    pixels = trace(high)
    rows = bytearray()
    for y in range(SIZE):
        rows.append(0)
        for x in range(SIZE):
            rows.extend(colour if (x, y) in pixels else (0, 0, 0, 0))
    return rgba_png(SIZE, SIZE, rows)


def main():
    out = Path(__file__).resolve().parent.parent / "CoreGui" / "resources" / "icons"
    (out / "Signal_High.png").write_bytes(icon(True))
    (out / "Signal_Low.png").write_bytes(icon(False))


if __name__ == "__main__":
    main()
