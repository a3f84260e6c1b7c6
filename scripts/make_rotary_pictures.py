#!/usr/bin/env python3
"""Draws the four pictures of the rotary set-up: a chuck rotary (the object held at one end by
jaws, turned by the motor), a roller rotary (the object lying on two rollers), and a galvo
field with the object's axis across X or along Y. The project's own pictures: the rotary kinds
192 x 128, the axis pictures 96 x 96.

Needs Pillow (Debian python3-pil); the output is the same on every run:
    /usr/bin/python3 scripts/make_rotary_pictures.py
"""

from pathlib import Path

from PIL import Image, ImageDraw

ROOT = Path(__file__).resolve().parent.parent
RES = ROOT / "CoreGui" / "resources" / "graphics"
BODY = (200, 205, 215, 255)
SHADE = (150, 158, 175, 255)
METAL = (120, 125, 135, 255)
OUTLINE = (60, 60, 60, 255)
MOTOR = (70, 90, 140, 255)
ARROW = (210, 40, 40, 255)


def canvas(width, height):
    image = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    return image, ImageDraw.Draw(image)


def base_plate(draw):
    draw.rectangle((8, 104, 184, 116), fill=METAL, outline=OUTLINE, width=2)


def chuck():
    image, draw = canvas(192, 128)
    base_plate(draw)
    # Motor and chuck on the left, the object held out to the right, a tail stand.
    draw.rectangle((12, 44, 40, 100), fill=MOTOR, outline=OUTLINE, width=2)
    draw.rectangle((40, 50, 56, 94), fill=METAL, outline=OUTLINE, width=2)
    for y in (52, 68, 84):
        draw.rectangle((56, y, 64, y + 8), fill=SHADE, outline=OUTLINE, width=1)
    draw.rectangle((62, 58, 164, 86), fill=BODY, outline=OUTLINE, width=2)
    draw.ellipse((156, 58, 172, 86), fill=SHADE, outline=OUTLINE, width=2)
    draw.rectangle((170, 66, 180, 104), fill=METAL, outline=OUTLINE, width=2)
    draw.arc((90, 30, 130, 56), 200, 340, fill=ARROW, width=3)
    draw.polygon([(126, 36), (134, 40), (126, 46)], fill=ARROW)
    return image


def roller():
    image, draw = canvas(192, 128)
    base_plate(draw)
    # Two rollers along the bed, the object lying on them, the motor at one end.
    draw.rectangle((12, 80, 32, 104), fill=MOTOR, outline=OUTLINE, width=2)
    for x in (60, 124):
        draw.ellipse((x, 78, x + 26, 104), fill=METAL, outline=OUTLINE, width=2)
        draw.ellipse((x + 9, 87, x + 17, 95), fill=SHADE)
    draw.ellipse((70, 22, 140, 86), fill=BODY, outline=OUTLINE, width=2)
    draw.ellipse((95, 46, 115, 62), fill=SHADE, outline=OUTLINE, width=1)
    draw.arc((78, 8, 132, 40), 200, 340, fill=ARROW, width=3)
    draw.polygon([(128, 14), (136, 18), (128, 24)], fill=ARROW)
    return image


def axis_picture(across_x):
    image, draw = canvas(96, 96)
    draw.rectangle((4, 4, 91, 91), outline=SHADE, width=1)
    if across_x:
        # The object's axis runs along Y: X wraps around it.
        draw.rectangle((30, 10, 66, 86), fill=BODY, outline=OUTLINE, width=2)
        draw.line((12, 48, 84, 48), fill=ARROW, width=3)
        draw.polygon([(84, 42), (92, 48), (84, 54)], fill=ARROW)
    else:
        # The object's axis runs along X: Y wraps around it.
        draw.rectangle((10, 30, 86, 66), fill=BODY, outline=OUTLINE, width=2)
        draw.line((48, 84, 48, 12), fill=ARROW, width=3)
        draw.polygon([(42, 12), (48, 4), (54, 12)], fill=ARROW)
    return image


def main():
    RES.mkdir(parents=True, exist_ok=True)
    chuck().save(RES / "ChuckRotary.png", optimize=True)
    roller().save(RES / "RollerRotary.png", optimize=True)
    axis_picture(True).save(RES / "RotaryAxisX.png", optimize=True)
    axis_picture(False).save(RES / "RotaryAxisY.png", optimize=True)


if __name__ == "__main__":
    main()
