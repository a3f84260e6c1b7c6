#!/usr/bin/env python3
"""Draws the pictures of the lens calibration wizard and the camera mounting chooser, and
writes the lens presets of the program's own cameras. The project's own work:

- CoreGui/resources/graphics/tictac_1..9.jpg and CoreGui/resources/glowmark/g2_tictac_1..9.jpg:
  the camera view as a 3 x 3 board with the place of the pattern for each capture marked
  (a circle grid for the general family, a tag board for the Glowmark 2);
- CoreGui/resources/graphics/capture_angle*.png: how the pattern is held under the camera
  (any way, flat below an overhead camera, tilted toward it);
- CoreGui/resources/graphics/Cam-OverheadMount.png and Cam-HeadMount.png: the two mountings;
- CoreGui/resources/graphics/alignment-headmount.png and alignment-headtags.png: the
  head-camera wizard's two targets, the millimetre grid with its circles and labels and the
  tag board round its cross;
- CoreGui/resources/camera/*.kfcm: one lens model per camera and lens, at its sensor size.
  The focal length follows the model's view factor (image width seen per unit of distance),
  fx = width / factor; the 84-degree 2592 x 1944 lens is the camera the lens calibration tests
  render, so a full calibration of their pictures lands on that preset.

Needs Pillow (Debian python3-pil); the output is the same on every run:
    /usr/bin/python3 scripts/make_camera_wizard_pictures.py
"""

import json
from pathlib import Path

from PIL import Image, ImageDraw

ROOT = Path(__file__).resolve().parent.parent
RES = ROOT / "CoreGui" / "resources"
INK = (40, 40, 40)
PAPER = (250, 250, 250)
MARK = (210, 60, 40)
GRID = (150, 150, 150)

# Places of the pattern, left to right and top to bottom, in capture order: the middle first,
# then the four corners, then the four sides.
PLACES = [(1, 1), (0, 0), (2, 0), (0, 2), (2, 2), (1, 0), (0, 1), (2, 1), (1, 2)]


def tictac(step, tags):
    w, h = 160, 120
    image = Image.new("RGB", (w, h), PAPER)
    draw = ImageDraw.Draw(image)
    draw.rectangle((0, 0, w - 1, h - 1), outline=INK, width=2)
    for i in (1, 2):
        draw.line((i * w // 3, 2, i * w // 3, h - 3), fill=GRID, width=1)
        draw.line((2, i * h // 3, w - 3, i * h // 3), fill=GRID, width=1)
    cx, cy = PLACES[step]
    x0, y0 = cx * w // 3 + 6, cy * h // 3 + 5
    x1, y1 = (cx + 1) * w // 3 - 6, (cy + 1) * h // 3 - 5
    draw.rectangle((x0, y0, x1, y1), fill=(255, 255, 255), outline=MARK, width=2)
    if tags:
        for r in range(3):
            for c in range(4):
                px, py = x0 + 4 + c * 10, y0 + 4 + r * 9
                draw.rectangle((px, py, px + 5, py + 5), fill=INK)
    else:
        for r in range(4):
            for c in range(3):
                px = x0 + 6 + c * 12 + (6 if r % 2 else 0)
                py = y0 + 5 + r * 7
                draw.ellipse((px - 2, py - 2, px + 2, py + 2), fill=INK)
    draw.text((4, h - 14), str(step + 1), fill=MARK)
    return image


def camera(draw, x, y, down=True):
    draw.rectangle((x - 14, y - 9, x + 14, y + 9), fill=INK)
    draw.polygon(((x - 6, y + 9), (x + 6, y + 9), (x + 9, y + 16), (x - 9, y + 16)) if down
                 else ((x - 6, y - 9), (x + 6, y - 9), (x + 9, y - 16), (x - 9, y - 16)), fill=INK)


def capture_angle(kind):
    w, h = 190, 120
    image = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    camera(draw, w // 2, 14)
    draw.line((w // 2 - 9, 30, 20, h - 14), fill=GRID, width=1)
    draw.line((w // 2 + 9, 30, w - 20, h - 14), fill=GRID, width=1)
    draw.line((10, h - 6, w - 10, h - 6), fill=INK, width=3)
    if kind == "flat":
        draw.line((60, h - 12, w - 60, h - 12), fill=MARK, width=5)
    elif kind == "facing":
        draw.line((40, h - 12, 100, h - 50), fill=MARK, width=5)
        draw.line((w - 40, h - 12, w - 100, h - 50), fill=(MARK[0], MARK[1], MARK[2], 110), width=5)
    elif kind == "overhead":
        draw.line((60, h - 12, w - 60, h - 12), fill=MARK, width=5)
        draw.line((40, h - 30, 90, h - 55), fill=(MARK[0], MARK[1], MARK[2], 110), width=5)
    else:
        draw.line((60, h - 20, w - 60, h - 40), fill=MARK, width=5)
    return image


def mounting(head):
    size = 192
    image = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.rectangle((16, 120, size - 16, 176), fill=(225, 225, 225), outline=INK, width=3)
    draw.rectangle((24, 150, size - 24, 168), fill=(200, 190, 170))
    draw.rectangle((16, 96, size - 16, 106), fill=(120, 140, 170))
    draw.rectangle((80, 100, 112, 130), fill=INK)
    draw.line((96, 130, 96, 158), fill=MARK, width=2)
    if head:
        camera(draw, 126, 116)
        draw.line((120, 132, 108, 160), fill=GRID, width=1)
        draw.line((132, 132, 150, 160), fill=GRID, width=1)
    else:
        draw.line((96, 8, 96, 20), fill=INK, width=3)
        camera(draw, 96, 30)
        draw.line((88, 46, 20, 150), fill=GRID, width=1)
        draw.line((104, 46, size - 20, 150), fill=GRID, width=1)
    return image


# name, width, height, view factor, fisheye, k1, k2
PRESETS = [
    ("4x3-55", "Kerfora Camera 4:3, 55°", 2592, 1944, 1.04, False, -0.08, 0.02),
    ("4x3-70", "Kerfora Camera 4:3, 70°", 2592, 1944, 1.42, False, -0.18, 0.05),
    ("4x3-74", "Kerfora Camera 4:3, 74°", 2592, 1944, 1.52, False, -0.22, 0.06),
    ("4x3-84", "Kerfora Camera 4:3, 84°", 2592, 1944, 1.8, False, -0.30, 0.10),
    ("4x3-100", "Kerfora Camera 4:3, 100° (fisheye lens)", 2592, 1944, 2.4, True, -0.02, 0.01),
    ("4x3-45", "Kerfora Camera 4:3, 45°", 2592, 1944, 0.825, False, -0.05, 0.01),
    ("16x9-74", "Kerfora Camera 16:9, 74°", 3840, 2160, 1.5, False, -0.21, 0.06),
    ("16x9-74-fisheye", "Kerfora Camera 16:9, 74° (fisheye lens)", 3840, 2160, 1.5, True, -0.01, 0.005),
    ("16x9-100", "Kerfora Camera 16:9, 100°", 3840, 2160, 2.4, False, -0.34, 0.12),
    ("16x9-100-fisheye", "Kerfora Camera 16:9, 100° (fisheye lens)", 3840, 2160, 2.4, True, -0.02, 0.01),
    ("4x3-62", "Kerfora Camera 4:3, 62°", 3264, 2448, 1.2, False, -0.12, 0.03),
    ("4x3-93", "Kerfora Camera 4:3, 93°", 3264, 2448, 2.1, False, -0.32, 0.11),
]

# The camera the lens calibration tests render (tests/data/vision/synthetic_camera.py).
RENDERED = {"fx": 1450.0, "fy": 1460.0, "cx": 1290.0, "cy": 975.0,
            "dist": [-0.30, 0.10, 1e-4, 1e-4, 0.0]}


def head_target(tags):
    size = 200
    image = Image.new("RGB", (size, size), PAPER)
    draw = ImageDraw.Draw(image)
    mid = size // 2
    if tags:
        # 7 x 5 tags at a pitch of 1.5 tag sizes, the middle cell holding the cross.
        t = 18
        pitch = t * 3 // 2
        for r in range(5):
            for c in range(7):
                x = mid + (c - 3) * pitch - t // 2
                y = mid + (r - 2) * pitch - t // 2
                if (r, c) == (2, 3):
                    draw.line((x, y + t // 2, x + t, y + t // 2), fill=MARK, width=2)
                    draw.line((x + t // 2, y, x + t // 2, y + t), fill=MARK, width=2)
                    continue
                draw.rectangle((x, y, x + t, y + t), fill=INK)
                for k in range(4):
                    px = x + 4 + ((c * 5 + r * 3 + k * 7) % 3) * 4
                    py = y + 4 + ((c + r * 2 + k) % 3) * 4
                    draw.rectangle((px, py, px + 2, py + 2), fill=PAPER)
        draw.text((mid - 48, mid + 3 * pitch - 4), "Kerfora Alignment", fill=INK)
    else:
        step = 11
        half = 8 * step
        for i in range(-7, 8):
            draw.line((mid + i * step, mid - half, mid + i * step, mid + half), fill=GRID, width=1)
            draw.line((mid - half, mid + i * step, mid + half, mid + i * step), fill=GRID, width=1)
        for i in range(1, 9):
            draw.ellipse((mid - i * step, mid - i * step, mid + i * step, mid + i * step), outline=INK, width=1)
        draw.text((mid - 3, mid - 12), "0", fill=MARK)
        draw.text((mid + step + 2, mid - 12), "1", fill=MARK)
        draw.text((mid + 2, mid - step - 10), "2", fill=MARK)
    return image


def preset(key, w, h, factor, fisheye, k1, k2):
    if key == "4x3-84":
        fx, fy, cx, cy = RENDERED["fx"], RENDERED["fy"], RENDERED["cx"], RENDERED["cy"]
        dist = RENDERED["dist"]
    else:
        fx = round(w / factor, 1)
        fy = round(fx * 1.004, 1)
        cx, cy = w / 2 - 4.0, h / 2 + 3.0
        dist = [k1, k2, 0.0, 0.0] if fisheye else [k1, k2, 1e-4, -1e-4, 0.0]
    # Column by column: element k is row k mod 3, column k div 3.
    matrix = [fx, 0.0, 0.0, 0.0, fy, 0.0, cx, cy, 1.0]
    return {"cameraIsFisheye": fisheye, "cameraMatrix": matrix, "distortionMatrix": dist}


def main():
    for step in range(9):
        tictac(step, False).save(RES / "graphics" / ("tictac_%d.jpg" % (step + 1)), quality=90)
        tictac(step, True).save(RES / "glowmark" / ("g2_tictac_%d.jpg" % (step + 1)), quality=90)
    for suffix, kind in (("", "any"), ("_overhead", "overhead"), ("_overhead_facing", "facing"),
                         ("_overhead_flat", "flat")):
        capture_angle(kind).save(RES / "graphics" / ("capture_angle%s.png" % suffix), optimize=True)
    mounting(False).save(RES / "graphics" / "Cam-OverheadMount.png", optimize=True)
    mounting(True).save(RES / "graphics" / "Cam-HeadMount.png", optimize=True)
    head_target(False).save(RES / "graphics" / "alignment-headmount.png", optimize=True)
    head_target(True).save(RES / "graphics" / "alignment-headtags.png", optimize=True)
    (RES / "camera").mkdir(exist_ok=True)
    for key, _name, w, h, factor, fisheye, k1, k2 in PRESETS:
        text = json.dumps(preset(key, w, h, factor, fisheye, k1, k2), indent=4)
        (RES / "camera" / ("%s_%dx%d.kfcm" % (key, w, h))).write_text(text + "\n")


if __name__ == "__main__":
    main()
