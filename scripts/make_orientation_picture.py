#!/usr/bin/env python3
"""Draws CoreGui/resources/graphics/PortraitOrientation.png, the picture of a portrait machine
that the orientation chooser of the device settings dialog mirrors and turns: the bed outline,
the gantry across it, and the origin as a dot in the bottom-left corner with the X and Y arrows
leaving it, so that every mirror and quarter turn looks different. The project's own picture.

Needs Pillow (Debian python3-pil); the output is the same on every run:
    /usr/bin/python3 scripts/make_orientation_picture.py
"""

from pathlib import Path

from PIL import Image, ImageDraw

ROOT = Path(__file__).resolve().parent.parent
OUT = ROOT / "CoreGui" / "resources" / "graphics" / "PortraitOrientation.png"
WIDTH, HEIGHT = 48, 96
FRAME = (60, 60, 60, 255)
BED = (235, 235, 235, 255)
GANTRY = (90, 120, 170, 255)
ORIGIN = (200, 40, 40, 255)


def main():
    image = Image.new("RGBA", (WIDTH, HEIGHT), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.rectangle((1, 1, WIDTH - 2, HEIGHT - 2), fill=BED, outline=FRAME, width=2)
    draw.rectangle((4, 20, WIDTH - 5, 25), fill=GANTRY)
    ox, oy = 8, HEIGHT - 9
    draw.line((ox, oy, ox + 22, oy), fill=ORIGIN, width=2)
    draw.polygon(((ox + 26, oy), (ox + 20, oy - 4), (ox + 20, oy + 4)), fill=ORIGIN)
    draw.line((ox, oy, ox, oy - 30), fill=ORIGIN, width=2)
    draw.polygon(((ox, oy - 34), (ox - 4, oy - 28), (ox + 4, oy - 28)), fill=ORIGIN)
    draw.ellipse((ox - 4, oy - 4, ox + 4, oy + 4), fill=ORIGIN)
    image.save(OUT, optimize=True)


if __name__ == "__main__":
    main()
