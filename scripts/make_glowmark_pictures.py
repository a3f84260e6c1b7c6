#!/usr/bin/env python3
"""Draws the Glowmark wizards' pictures (CoreGui/resources/glowmark/): lettered plates of our
own, one per page, naming the wizard and the step, and the blurred background."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from rgba_png import rgba_png  # noqa: E402

WIDTH, HEIGHT = 372, 182
SCALE = 6   # pixels per font cell

FONT = {  # 5 x 7 cells, top row first
    "0": "01110 10001 10011 10101 11001 10001 01110", "1": "00100 01100 00100 00100 00100 00100 01110",
    "2": "01110 10001 00001 00110 01000 10000 11111", "3": "11110 00001 00001 01110 00001 00001 11110",
    "4": "00010 00110 01010 10010 11111 00010 00010", "5": "11111 10000 11110 00001 00001 10001 01110",
    "6": "00110 01000 10000 11110 10001 10001 01110", "7": "11111 00001 00010 00100 01000 01000 01000",
    "8": "01110 10001 10001 01110 10001 10001 01110", "9": "01110 10001 10001 01111 00001 00010 01100",
    "A": "01110 10001 10001 11111 10001 10001 10001", "C": "01110 10001 10000 10000 10000 10001 01110",
    "E": "11111 10000 10000 11110 10000 10000 11111", "G": "01110 10001 10000 10111 10001 10001 01111",
    "L": "10000 10000 10000 10000 10000 10000 11111", "N": "10001 11001 10101 10011 10001 10001 10001",
    "O": "01110 10001 10001 10001 10001 10001 01110", "P": "11110 10001 10001 11110 10000 10000 10000",
    "R": "11110 10001 10001 11110 10100 10010 10001", "S": "01111 10000 10000 01110 00001 00001 11110",
    " ": "00000 00000 00000 00000 00000 00000 00000",
}


def plate(text, hue):
    cells = [[False] * WIDTH for _ in range(HEIGHT)]
    text_w = (len(text) * 6 - 1) * SCALE
    left, top = (WIDTH - text_w) // 2, (HEIGHT - 7 * SCALE) // 2
    for i, ch in enumerate(text):
        rows = FONT[ch].split()
        for r, row in enumerate(rows):
            for c, bit in enumerate(row):
                if bit == "1":
                    for y in range(top + r * SCALE, top + (r + 1) * SCALE):
                        for x in range(left + (i * 6 + c) * SCALE, left + (i * 6 + c + 1) * SCALE):
                            cells[y][x] = True
    data = bytearray()
    for y in range(HEIGHT):
        data.append(0)
        for x in range(WIDTH):
            border = x < 4 or y < 4 or x >= WIDTH - 4 or y >= HEIGHT - 4
            if cells[y][x] or border:
                data += bytes((40, 40, 48, 255))
            else:
                shade = 235 - (y * 30) // HEIGHT
                data += bytes((min(255, shade + hue[0]), min(255, shade + hue[1]), min(255, shade + hue[2]), 255))
    return rgba_png(WIDTH, HEIGHT, data)


def background():
    w, h = 160, 420
    data = bytearray()
    for y in range(h):
        data.append(0)
        for x in range(w):
            d = ((x - w / 2) ** 2 + (y - h / 3) ** 2) ** 0.5
            v = max(0, 255 - int(d * 2))
            data += bytes((250, 250 - v // 6, 250 - v // 3, 255))
    return rgba_png(w, h, data)


PICTURES = {}
for n in range(1, 7):
    PICTURES[f"Calibration_Lineart_{n:02d}.png"] = (f"CAL {n}", (0, 10, 20))
for n, name in ((2, "glowmark3_focus_bed.png"), (3, "glowmark3_function_button.png"), (4, "glowmark3_focus_card.png")):
    PICTURES[name] = (f"PRO {n}", (20, 0, 10))
PICTURES["000_Title.png"] = ("LENS", (0, 20, 0))
for n in range(2, 12):
    PICTURES[f"{n:03d}_Step_{n:02d}.png"] = (f"LENS {n - 1}", (0, 20, 0))
for n in (1, 2, 3, 5):
    PICTURES[f"gm2_cleanG2_{n}.png"] = (f"GEN2 {n}", (10, 10, 0))


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    folder = os.path.join(root, "CoreGui", "resources", "glowmark")
    files = {name: plate(text, hue) for name, (text, hue) in PICTURES.items()}
    files["veskan_bulb_blur.png"] = background()
    for name, data in files.items():
        path = os.path.join(folder, name)
        with open(path + ".new", "wb") as f:
            f.write(data)
        os.replace(path + ".new", path)


if __name__ == "__main__":
    main()
