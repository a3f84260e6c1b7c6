#!/usr/bin/env python3
"""Writes the Glowmark 2 focus-test pattern (CoreGui/resources/glowmark/glowmark2-calibration.gc).

A horizontal cut whose Z rises from 0 to 16 across X 218..282, seventeen vertical lines at
X = 218 + 4k cut at Z = k (k = 0..16), and beside each line its label k - 10 in single-stroke
digits of our own, cut at that line's Z: odd lines in the lower row, even lines in the upper.
Every Z in the program is a whole number, so the metal-tray rewrite (Z + 16) applies to all
of them but the closing "G0 Z50"."""

import os

FEED = "F1000"
POWER = "S.80"
LINES = 17
X0 = 218.0
PITCH = 4.0
Y_START = 140.0
Y_END = 155.0
Y_END_LONG = 157.0   # the zero line's longer mark
LONG_LINE = 10
ROW_ODD = (159.3, 162.9)   # bottom and top of the odd lines' labels
ROW_EVEN = (166.4, 169.9)
GLYPH_WIDTH = 0.55   # of the row height
GLYPH_ADVANCE = 0.8

# Single strokes in a unit box (x right, y up), one polyline each.
GLYPHS = {
    "0": [[(0, 0), (1, 0), (1, 1), (0, 1), (0, 0)]],
    "1": [[(0.2, 0.8), (0.5, 1), (0.5, 0)]],
    "2": [[(0, 1), (1, 1), (1, 0.5), (0, 0.5), (0, 0), (1, 0)]],
    "3": [[(0, 1), (1, 1), (1, 0), (0, 0)], [(0, 0.5), (1, 0.5)]],
    "4": [[(0, 1), (0, 0.5), (1, 0.5)], [(1, 1), (1, 0)]],
    "5": [[(1, 1), (0, 1), (0, 0.5), (1, 0.5), (1, 0), (0, 0)]],
    "6": [[(1, 1), (0, 1), (0, 0), (1, 0), (1, 0.5), (0, 0.5)]],
    "7": [[(0, 1), (1, 1), (0.4, 0)]],
    "8": [[(0, 0), (1, 0), (1, 1), (0, 1), (0, 0)], [(0, 0.5), (1, 0.5)]],
    "9": [[(0, 0), (1, 0), (1, 1), (0, 1), (0, 0.5), (1, 0.5)]],
    "-": [[(0.1, 0.5), (0.9, 0.5)]],
    "+": [[(0.1, 0.5), (0.9, 0.5)], [(0.5, 0.2), (0.5, 0.8)]],
}


def num(v):
    text = f"{v:.3f}".rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def label_text(k):
    value = k - 10
    return f"+{value}" if value > 0 else str(value)


def label_strokes(k):
    bottom, top = ROW_ODD if k % 2 else ROW_EVEN
    height = top - bottom
    width = GLYPH_WIDTH * height
    advance = GLYPH_ADVANCE * height
    text = label_text(k)
    total = advance * (len(text) - 1) + width
    left = X0 + PITCH * k - total / 2
    out = []
    for i, ch in enumerate(text):
        for stroke in GLYPHS[ch]:
            out.append([(left + i * advance + px * width, bottom + py * height) for px, py in stroke])
    return out


def pattern():
    out = ["G00 G17 G40 G21 G54", "G90", "G4 P1", "M3",
           f"G0 X{num(X0)} Y136 Z0", f"G1 X282 Z16 {FEED} {POWER}"]
    for k in range(LINES):
        x = num(X0 + PITCH * k)
        end = Y_END_LONG if k == LONG_LINE else Y_END
        start, stop = (Y_START, end) if k % 2 == 0 else (end, Y_START)
        out.append(f"G0 X{x} Y{num(start)} Z{k}")
        out.append(f"G1 X{x} Y{num(stop)} Z{k} {FEED} {POWER}")
    for k in range(LINES):
        for stroke in label_strokes(k):
            x, y = stroke[0]
            out.append(f"G0 X{num(x)} Y{num(y)} Z{k}")
            for x, y in stroke[1:]:
                out.append(f"G1 X{num(x)} Y{num(y)} Z{k} {FEED} {POWER}")
    out += ["G1 S0", "M5", "M2", "G21", "G0 Z50", "G0 X0 Y300",
            "M911 G4P0.5", "M912 G4P0.1", "M911 G4P0.1", "M912 G4P0.05", "M911 G4P0.1", "M912", "M2"]
    return "\n".join(out) + "\n"


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    path = os.path.join(root, "CoreGui", "resources", "glowmark", "glowmark2-calibration.gc")
    with open(path + ".new", "w", newline="\n") as f:
        f.write(pattern())
    os.replace(path + ".new", path)


if __name__ == "__main__":
    main()
