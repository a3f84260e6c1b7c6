#!/usr/bin/env python3
"""Writes the two splash pictures under CoreGui/resources/graphics/: Kerfora_Light_Splash.png
(opaque, on white) and Kerfora_Dark_Splash.png (transparent, drawn over the window colour of a
dark palette). Both are 1440 x 810: the program's mark (a rounded plate with a laser beam
meeting its kerf) and three bars below it, drawn from rectangles, discs and strokes with 2x2
supersampling.

Licence: the pictures are this project's own work, made by this script alone (no font, no
outside artwork); they are part of the project and carry its licence. The PNG files are
committed so that the build needs no Python; run the script again after changing a picture:
    python3 scripts/make_splash_images.py [resources folder]
The output is the same on every run."""

import sys
from pathlib import Path

import numpy as np

sys.path.insert(0, str(Path(__file__).resolve().parent))
from rgba_png import rgba_png  # noqa: E402

WIDTH, HEIGHT = 1440, 810
SUPERSAMPLE = 2

ORANGE = (230, 120, 30)
BEAM = (255, 244, 214)


def grid():
    ys, xs = np.mgrid[0:HEIGHT * SUPERSAMPLE, 0:WIDTH * SUPERSAMPLE].astype(np.float32)
    return (xs + 0.5) / SUPERSAMPLE, (ys + 0.5) / SUPERSAMPLE


def rounded_rect(x, y, x0, y0, x1, y1, r):
    cx = np.clip(x, x0 + r, x1 - r)
    cy = np.clip(y, y0 + r, y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def disc(x, y, cx, cy, r):
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def coverage(mask):
    h, w = HEIGHT, WIDTH
    return mask.reshape(h, SUPERSAMPLE, w, SUPERSAMPLE).mean(axis=(1, 3))


def picture(dark):
    x, y = grid()
    rgb = np.zeros((HEIGHT, WIDTH, 3), dtype=np.float32)
    alpha = np.zeros((HEIGHT, WIDTH), dtype=np.float32)
    if not dark:
        rgb[:] = 255
        alpha[:] = 1

    def paint(mask, colour):
        a = coverage(mask)[..., None]
        rgb[:] = rgb * (1 - a) + np.array(colour, dtype=np.float32) * a
        alpha[:] = np.maximum(alpha, a[..., 0])

    bars = (205, 205, 215) if dark else (60, 60, 72)
    paint(rounded_rect(x, y, 570, 150, 870, 450, 48), ORANGE)
    paint(rounded_rect(x, y, 712, 180, 728, 372, 8), BEAM)           # the beam
    paint(rounded_rect(x, y, 600, 384, 840, 396, 6), BEAM)           # the kerf
    paint(disc(x, y, 720, 390, 24), BEAM)                            # where they meet
    for top, half in ((520, 300), (560, 220), (600, 150)):
        paint(rounded_rect(x, y, 720 - half, top, 720 + half, top + 16, 8), bars)

    out = np.empty((HEIGHT, WIDTH, 4), dtype=np.uint8)
    out[..., :3] = np.clip(np.rint(rgb), 0, 255).astype(np.uint8)
    out[..., 3] = np.clip(np.rint(alpha * 255), 0, 255).astype(np.uint8)
    rows = bytearray()
    for row in out:
        rows.append(0)
        rows += row.tobytes()
    return rgba_png(WIDTH, HEIGHT, rows)


def main():
    root = Path(sys.argv[1]) if len(sys.argv) > 1 else \
        Path(__file__).resolve().parent.parent / "CoreGui" / "resources"
    folder = root / "graphics"
    folder.mkdir(parents=True, exist_ok=True)
    (folder / "Kerfora_Light_Splash.png").write_bytes(picture(False))
    (folder / "Kerfora_Dark_Splash.png").write_bytes(picture(True))


if __name__ == "__main__":
    main()
