#!/usr/bin/env python3
"""Draws the four pictures of the cylinder correction set-up: a cylinder that curves along X
(its axis upright) and one that curves along Y (its axis level), each under the scan head's
beam, and a cylinder's cut face marked on its outside (convex) or its inside (concave). The
project's own pictures, 96 x 96.

Needs Pillow (Debian python3-pil); the output is the same on every run:
    /usr/bin/python3 scripts/make_cylinder_pictures.py
"""

from pathlib import Path

from PIL import Image, ImageDraw

ROOT = Path(__file__).resolve().parent.parent
RES = ROOT / "CoreGui" / "resources"
SIZE = 96
BODY = (200, 205, 215, 255)
SHADE = (150, 158, 175, 255)
OUTLINE = (60, 60, 60, 255)
BEAM = (210, 40, 40, 255)
HEAD = (90, 90, 90, 255)


def canvas():
    image = Image.new("RGBA", (SIZE, SIZE), (0, 0, 0, 0))
    return image, ImageDraw.Draw(image)


def head_and_beam(draw, x, y_end):
    draw.rectangle((x - 10, 4, x + 10, 14), fill=HEAD)
    draw.line((x, 14, x, y_end), fill=BEAM, width=2)


def curves_along_x():
    # Axis upright in the picture: the surface bends left to right under the beam.
    image, draw = canvas()
    draw.rectangle((24, 30, 72, 86), fill=BODY, outline=OUTLINE, width=2)
    draw.ellipse((24, 24, 72, 36), fill=SHADE, outline=OUTLINE, width=2)
    draw.arc((24, 80, 72, 92), 0, 180, fill=OUTLINE, width=2)
    for x in (34, 48, 62):
        draw.line((x, 38, x, 84), fill=SHADE, width=1)
    head_and_beam(draw, 48, 50)
    return image


def curves_along_y():
    # Axis level in the picture: the surface bends top to bottom under the beam.
    image, draw = canvas()
    draw.rectangle((18, 40, 80, 80), fill=BODY, outline=OUTLINE, width=2)
    draw.ellipse((74, 40, 86, 80), fill=SHADE, outline=OUTLINE, width=2)
    draw.arc((12, 40, 24, 80), 90, 270, fill=OUTLINE, width=2)
    for y in (50, 60, 70):
        draw.line((22, y, 76, y), fill=SHADE, width=1)
    head_and_beam(draw, 48, 40)
    return image


def side(outside):
    # The cut face of a tube; the beam ends on its outer or its inner wall.
    image, draw = canvas()
    draw.ellipse((14, 26, 82, 94), fill=BODY, outline=OUTLINE, width=2)
    draw.ellipse((28, 40, 68, 80), fill=(0, 0, 0, 0), outline=OUTLINE, width=2)
    end = 26 if outside else 80
    head_and_beam(draw, 48, end)
    draw.ellipse((44, end - 4, 52, end + 4), fill=BEAM)
    return image


def main():
    (RES / "graphics").mkdir(parents=True, exist_ok=True)
    curves_along_x().save(RES / "graphics" / "project_on_x.png", optimize=True)
    curves_along_y().save(RES / "graphics" / "project_on_y.png", optimize=True)
    side(True).save(RES / "icons" / "convex.png", optimize=True)
    side(False).save(RES / "icons" / "concave.png", optimize=True)


if __name__ == "__main__":
    main()
