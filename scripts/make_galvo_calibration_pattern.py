#!/usr/bin/env python3
"""Draws the galvo lens calibration's three resources from one figure of our own, a dragon
that no mirror or quarter turn maps onto itself (head up and right, one wing, the tail curling
down and left):

- CoreGui/resources/misc/GalvoCalibration.kfpj2: the test project (format 1, a 100 x 100 mm
  area, y up, every shape on layer 0; no layer record, so that loading it leaves the user's
  layers alone), six top-level shapes in this order: the centre cross as
  a group of two lines, the dragon as a group of two paths (group transform: scale 0.20116368,
  offset (53.816063, 74.197968), in the upper right quadrant), then the four sides of the box
  (100,0)-(0,0), (0,0)-(0,100), (0,100)-(100,100) and (100,100)-(100,0);
- CoreGui/resources/graphics/OrientationDragon.png: the dragon alone, 180 x 180;
- CoreGui/resources/graphics/CalibrationGuide.png: 479 x 479, a light box with dark sides at
  x = 35 and 443 and y = 35 and 444, centre lines at x = 239 and y = 239 from edge to edge, and
  the dragon where the project puts it in the box.

Needs Pillow (Debian python3-pil); the output is the same on every run:
    /usr/bin/python3 scripts/make_galvo_calibration_pattern.py
"""

from pathlib import Path

from PIL import Image, ImageDraw

ROOT = Path(__file__).resolve().parent.parent
RES = ROOT / "CoreGui" / "resources"
PROJECT = RES / "misc" / "GalvoCalibration.kfpj2"
ICON = RES / "graphics" / "OrientationDragon.png"
GUIDE = RES / "graphics" / "CalibrationGuide.png"

FIGURE_SCALE = 0.20116368
FIGURE_OFFSET = (53.816063, 74.197968)

# The dragon in its own units (x right, y up), two closed outlines: the body from the snout
# round the head, down the back to the curled tail and back along the belly, and the wing.
BODY = [
    (200, 90), (178, 100), (160, 92), (150, 70), (138, 40), (120, 20), (95, 10), (70, 6),
    (48, -10), (30, -35), (24, -60), (36, -82), (60, -88), (78, -76), (70, -62), (54, -66),
    (46, -56), (52, -36), (72, -20), (100, -14), (128, -8), (150, 10), (164, 40), (172, 62),
    (186, 74),
]
WING = [
    (110, 12), (96, 58), (118, 50), (112, 86), (134, 64), (136, 96), (146, 44), (130, 8),
]

# The guide: box sides and centre lines in pixels.
GUIDE_SIZE = 479
GUIDE_LEFT, GUIDE_RIGHT = 35, 443
GUIDE_TOP, GUIDE_BOTTOM = 35, 444
GUIDE_CENTRE = 239
LIGHT = (246, 246, 240, 255)
DARK = (30, 30, 30, 255)
FIGURE_INK = (60, 60, 60, 255)

ICON_SIZE = 180


def num(v):
    text = f"{v:.8f}".rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def figure_mm(p):
    """A figure point in the project's millimetres (y up)."""
    return (FIGURE_OFFSET[0] + FIGURE_SCALE * p[0], FIGURE_OFFSET[1] + FIGURE_SCALE * p[1])


def path_shape(points, closed, indent):
    verts = "".join(f"V{num(x)} {num(y)}c0x1c1x1" for x, y in points)
    n = len(points)
    prims = [f"L{i} {i + 1}" for i in range(n - 1)]
    if closed:
        prims.append(f"L{n - 1} 0")
    pad = " " * indent
    return (f'{pad}<Shape Type="Path" CutIndex="0" VertID="0" PrimID="0">\n'
            f"{pad}    <XForm>1 0 0 1 0 0</XForm>\n"
            f"{pad}    <VertList>{verts}</VertList>\n"
            f"{pad}    <PrimList>{''.join(prims)}</PrimList>\n"
            f"{pad}</Shape>\n")


def group_shape(children, xform, indent):
    pad = " " * indent
    return (f'{pad}<Shape Type="Group" CutIndex="0">\n'
            f"{pad}    <XForm>{xform}</XForm>\n"
            f"{pad}    <Children>\n" + "".join(children) +
            f"{pad}    </Children>\n"
            f"{pad}</Shape>\n")


def write_project():
    s = FIGURE_SCALE
    shapes = [
        group_shape([path_shape([(50, 0), (50, 100)], False, 12),
                     path_shape([(0, 50), (100, 50)], False, 12)], "1 0 0 1 0 0", 4),
        group_shape([path_shape(BODY, True, 12), path_shape(WING, True, 12)],
                    f"{num(s)} 0 0 {num(s)} {num(FIGURE_OFFSET[0])} {num(FIGURE_OFFSET[1])}", 4),
        path_shape([(100, 0), (0, 0)], False, 4),
        path_shape([(0, 0), (0, 100)], False, 4),
        path_shape([(0, 100), (100, 100)], False, 4),
        path_shape([(100, 100), (100, 0)], False, 4),
    ]
    text = ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<KerforaProject AppVersion="2.0.01" FormatVersion="1" MirrorX="False" MirrorY="False">\n'
            + "".join(shapes) + "</KerforaProject>\n")
    PROJECT.parent.mkdir(parents=True, exist_ok=True)
    PROJECT.write_text(text, encoding="utf-8")


def draw_figure(draw, to_pixel, width):
    for outline in (BODY, WING):
        pts = [to_pixel(p) for p in outline]
        draw.line(pts + [pts[0]], fill=FIGURE_INK, width=width, joint="curve")


def write_icon():
    image = Image.new("RGBA", (ICON_SIZE, ICON_SIZE), LIGHT)
    draw = ImageDraw.Draw(image)
    # The figure's own box (x 24..200, y -88..100) fitted with a margin, y turned down.
    scale = (ICON_SIZE - 20) / 188.0
    draw_figure(draw, lambda p: (10 + (p[0] - 18) * scale, 10 + (100 - p[1]) * scale), 3)
    ICON.parent.mkdir(parents=True, exist_ok=True)
    image.save(ICON, optimize=True)


def write_guide():
    image = Image.new("RGBA", (GUIDE_SIZE, GUIDE_SIZE), LIGHT)
    draw = ImageDraw.Draw(image)
    draw.line((GUIDE_LEFT, GUIDE_TOP, GUIDE_LEFT, GUIDE_BOTTOM), fill=DARK)
    draw.line((GUIDE_RIGHT, GUIDE_TOP, GUIDE_RIGHT, GUIDE_BOTTOM), fill=DARK)
    draw.line((GUIDE_LEFT, GUIDE_TOP, GUIDE_RIGHT, GUIDE_TOP), fill=DARK)
    draw.line((GUIDE_LEFT, GUIDE_BOTTOM, GUIDE_RIGHT, GUIDE_BOTTOM), fill=DARK)
    draw.line((GUIDE_CENTRE, 0, GUIDE_CENTRE, GUIDE_SIZE - 1), fill=DARK)
    draw.line((0, GUIDE_CENTRE, GUIDE_SIZE - 1, GUIDE_CENTRE), fill=DARK)
    # Millimetres of the project's box (0..100, y up) onto the guide's box.
    per_mm_x = (GUIDE_RIGHT - GUIDE_LEFT) / 100.0
    per_mm_y = (GUIDE_BOTTOM - GUIDE_TOP) / 100.0

    def to_pixel(p):
        x, y = figure_mm(p)
        return (GUIDE_LEFT + x * per_mm_x, GUIDE_BOTTOM - y * per_mm_y)

    draw_figure(draw, to_pixel, 2)
    GUIDE.parent.mkdir(parents=True, exist_ok=True)
    image.save(GUIDE, optimize=True)


def main():
    write_project()
    write_icon()
    write_guide()


if __name__ == "__main__":
    main()
