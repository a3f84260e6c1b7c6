#!/usr/bin/env python3
"""Writes CoreGui/resources/icons/HorizontalGradient.png, the picture the interval test
engraves in its dithered squares: a grey ramp from black in the left column to white in the
right one (256 x 32, 8-bit grey, one grey level per column), so that every square shows the
whole grey range at its line interval. The project's own picture.

Needs only the standard library; the output is the same on every run:
    /usr/bin/python3 scripts/make_interval_gradient.py
"""

import struct
import zlib
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
OUT = ROOT / "CoreGui" / "resources" / "icons" / "HorizontalGradient.png"
WIDTH, HEIGHT = 256, 32
GREY_DEPTH = 8
COLOUR_TYPE_GREY = 0


def grey_png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", width, height, GREY_DEPTH, COLOUR_TYPE_GREY, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))


def main():
    ramp = [round(x * 255 / (WIDTH - 1)) for x in range(WIDTH)]
    rows = []
    for _ in range(HEIGHT):
        rows.append(0)  # filter byte: none
        rows.extend(ramp)
    OUT.write_bytes(grey_png(WIDTH, HEIGHT, rows))


if __name__ == "__main__":
    main()
