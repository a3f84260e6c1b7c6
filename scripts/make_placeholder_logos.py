#!/usr/bin/env python3
"""Writes the device-type logos under CoreGui/resources/: plain placeholder images, a
coloured plate with a darker frame and a band, one colour per file name. Run it again after
adding a logo to the list; the output is the same on every run."""

import sys
import zlib
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from rgba_png import rgba_png  # noqa: E402

# (path below CoreGui/resources, width, height)
LOGOS = [
    ("graphics/cancam_logo.png", 200, 60),
    ("icons/ghostie.png", 64, 64),
    ("icons/kerfora-square-256.png", 256, 256),
    ("icons/gerbil_logo.png", 200, 60),
    ("icons/grbl_logo.png", 200, 60),
    ("icons/linuxcnc_logo.png", 200, 60),
    ("icons/marlin_logo.png", 200, 60),
    ("icons/smoothie-icon.png", 64, 64),
    ("icons/TARVO_logo.png", 200, 60),
    ("icons/Cubiio-Logo.png", 200, 60),
    ("icons/veskan-logo-w.png", 200, 60),
    ("icons/fabcreator_logo_2.png", 200, 60),
    ("icons/JCZ_logo.png", 200, 60),
    ("icons/ruida_logo.png", 200, 60),
    ("icons/topwisdom_logo.png", 200, 60),
    ("icons/trocen_logo.png", 200, 60),
    ("icons/XTool_logo.png", 200, 60),
    ("icons/kelvo-icon.png", 64, 64),
    ("icons/FennoraLaser-Logo.png", 200, 60),
]


def colour_for(name):
    h = zlib.crc32(name.encode())
    return (64 + (h & 0x7F), 64 + ((h >> 8) & 0x7F), 64 + ((h >> 16) & 0x7F))


def png(width, height, rgb):
    frame = tuple(c // 2 for c in rgb)
    rows = bytearray()
    border = max(2, min(width, height) // 16)
    band_top, band_bottom = height * 2 // 5, height * 3 // 5
    for y in range(height):
        rows.append(0)  # filter: none
        for x in range(width):
            edge = x < border or y < border or x >= width - border or y >= height - border
            band = band_top <= y < band_bottom and width // 8 <= x < width * 7 // 8
            r, g, b = frame if edge or band else rgb
            rows += bytes((r, g, b, 255))

    return rgba_png(width, height, rows)


def main():
    root = Path(sys.argv[1]) if len(sys.argv) > 1 else \
        Path(__file__).resolve().parent.parent / "CoreGui" / "resources"
    for rel, width, height in LOGOS:
        out = root / rel
        out.parent.mkdir(parents=True, exist_ok=True)
        tmp = out.with_name(out.name + ".new")
        tmp.write_bytes(png(width, height, colour_for(rel)))
        tmp.replace(out)


if __name__ == "__main__":
    main()
