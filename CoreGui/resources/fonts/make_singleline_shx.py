#!/usr/bin/env python3
"""Writes SingleLine.SHX, the single-stroke shapes font compiled into Kerfora.

The glyphs are drawn on a grid where a capital is 12 high, the x-height 8 and descenders
reach -4; half steps are allowed. Each glyph is a list of strokes separated by ";", each
stroke a run of points "x,y". A point written "x,y@b" is reached by an arc instead of a line:
b is the SHX bulge (127 is a half circle, positive turns counter-clockwise).

The font file itself is committed next to this script so the build needs no Python; run it
again after changing a glyph:   python3 make_singleline_shx.py [output.shx]
"""

import math
import os
import struct
import sys

UNITS_PER_STEP = 2            # font units per grid step, so half steps stay integral
CAP_HEIGHT = 12               # grid steps; also the "above" of the font information
DESCENT = 4                   # grid steps below the baseline
GAP = 3                       # grid steps from a glyph's rightmost ink to its advance
LINE_ADVANCE = 20             # grid steps a line feed moves down
DIGIT_ADVANCE = 11            # digits share one advance so columns of numbers line up

DESCRIPTION = "Kerfora single line"
HEADER = b"AutoCAD-86 shapes 1.0\r\n\x1a"
MODES_HORIZONTAL = 0

PEN_DOWN, PEN_UP, SUB_SHAPE, DISPLACEMENT, BULGE_ARC = 1, 2, 7, 8, 12
END = 0

# Vector bytes: unit step of each direction, in half units so every step is integral.
DIRECTIONS = [(2, 0), (2, 1), (2, 2), (1, 2), (0, 2), (-1, 2), (-2, 2), (-2, 1),
              (-2, 0), (-2, -1), (-2, -2), (-1, -2), (0, -2), (1, -2), (2, -2), (2, -1)]
MAX_VECTOR_LENGTH = 15
MAX_BULGE = 127              # a bulge of 127 draws a half circle

# code: (name, strokes[, advance]). Without an advance the glyph advances GAP past its ink.
GLYPHS = {
    32: ("SPACE", "", 6),
    33: ("EXCLAM", "1,12 1,4; 1,0.5 1,0"),
    34: ("DQUOTE", "1,12 1,9; 3,12 3,9"),
    35: ("HASH", "2,0 3,12; 5,0 6,12; 0.5,8 8,8; 0,4 7.5,4"),
    36: ("DOLLAR", "6,9 3,12@53 0,9@53 3,6@53 6,3@-53 3,0@-53 0,3@-53; 3,13.5 3,-1.5"),
    37: ("PERCENT", "0,0 8,12; 1.5,9 1.5,12@127 1.5,9@127; 6.5,0 6.5,3@127 6.5,0@127"),
    38: ("AMPERSAND", "8,0 1,9 1,11 2,12 4,12 5,11 5,10 0,4 0,2 2,0 4,0 8,5"),
    39: ("QUOTE", "1,12 1,9"),
    40: ("LPAREN", "3,13 3,-1@45"),
    41: ("RPAREN", "0.5,13 0.5,-1@-45"),
    42: ("ASTERISK", "3,12 3,6; 0,10.5 6,7.5; 0,7.5 6,10.5"),
    43: ("PLUS", "4,2 4,10; 0,6 8,6"),
    44: ("COMMA", "1,1 1,0 0,-2"),
    45: ("MINUS", "0,6 6,6"),
    46: ("PERIOD", "1,0.5 1,0"),
    47: ("SLASH", "0,-1 7,13"),
    48: ("D0", "0,4 0,8 8,8@-127 8,4 0,4@-127; 7,10 1,2", DIGIT_ADVANCE),
    49: ("D1", "1,10 4,12 4,0; 1,0 7,0", DIGIT_ADVANCE),
    50: ("D2", "0,8 8,8@-127 0,0 8,0", DIGIT_ADVANCE),
    51: ("D3", "1,9 7,9@-127 4,6@-53 7,3@-53 4,0@-53 1,3@-53", DIGIT_ADVANCE),
    52: ("D4", "6,0 6,12 0,3 8,3", DIGIT_ADVANCE),
    53: ("D5", "7,12 1,12 1,7 4,7 7.5,3.5@-53 4,0@-53 1,1@-25", DIGIT_ADVANCE),
    54: ("D6", "7,11 4,12@25 0,8@53 0,4 8,4@127 0,4@127", DIGIT_ADVANCE),
    55: ("D7", "0,12 8,12 3,0", DIGIT_ADVANCE),
    56: ("D8", "4,6 4,12@127 4,6@127 4,0@127 4,6@127", DIGIT_ADVANCE),
    57: ("D9", "1,1 4,0@25 8,4@53 8,8 0,8@127 8,8@127", DIGIT_ADVANCE),
    58: ("COLON", "1,8 1,7.5; 1,0.5 1,0"),
    59: ("SEMICOLON", "1,8 1,7.5; 1,1 1,0 0,-2"),
    60: ("LESS", "8,11 0,6 8,1"),
    61: ("EQUAL", "0,8 8,8; 0,4 8,4"),
    62: ("GREATER", "0,11 8,6 0,1"),
    63: ("QUESTION", "0,9 6,9@-127 3,6@-53 3,3.5; 3,0.5 3,0"),
    64: ("AT", "7,5 3,5@127 7,5@127; 7,7 7,3 8.5,2 10,5 0,5@127 5,0@53 8,1"),
    65: ("UCA", "0,0 4,12 8,0; 1.5,4.5 6.5,4.5"),
    66: ("UCB", "0,6 4.5,6 4.5,12@127 0,12 0,0 5,0 5,6@127 4.5,6"),
    67: ("UCC", "8,8 4,12@53 0,8@53 0,4 4,0@53 8,4@53"),
    68: ("UCD", "0,0 0,12 4,12 8,8@-53 8,4 4,0@-53 0,0"),
    69: ("UCE", "8,12 0,12 0,0 8,0; 0,6 6,6"),
    70: ("UCF", "8,12 0,12 0,0; 0,6 6,6"),
    71: ("UCG", "8,8 4,12@53 0,8@53 0,4 4,0@53 8,4@53 8,6 5,6"),
    72: ("UCH", "0,0 0,12; 8,12 8,0; 0,6 8,6"),
    73: ("UCI", "0,12 4,12; 2,12 2,0; 0,0 4,0"),
    74: ("UCJ", "8,12 8,4 0,4@-127"),
    75: ("UCK", "0,0 0,12; 8,12 0,4; 3,7 8,0"),
    76: ("UCL", "0,12 0,0 8,0"),
    77: ("UCM", "0,0 0,12 5,4 10,12 10,0"),
    78: ("UCN", "0,0 0,12 8,0 8,12"),
    79: ("UCO", "0,4 0,8 8,8@-127 8,4 0,4@-127"),
    80: ("UCP", "0,0 0,12 5,12 5,6@-127 0,6"),
    81: ("UCQ", "0,4 0,8 8,8@-127 8,4 0,4@-127; 5,3 9,-1"),
    82: ("UCR", "0,0 0,12 5,12 5,6@-127 0,6; 5,6 8,0"),
    83: ("UCS", "6,9 3,12@53 0,9@53 3,6@53 6,3@-53 3,0@-53 0,3@-53"),
    84: ("UCT", "0,12 8,12; 4,12 4,0"),
    85: ("UCU", "0,12 0,4 8,4@127 8,12"),
    86: ("UCV", "0,12 4,0 8,12"),
    87: ("UCW", "0,12 2.5,0 5,8 7.5,0 10,12"),
    88: ("UCX", "0,0 8,12; 0,12 8,0"),
    89: ("UCY", "0,12 4,6 8,12; 4,6 4,0"),
    90: ("UCZ", "0,12 8,12 0,0 8,0"),
    91: ("LBRACKET", "3,13 0,13 0,-1 3,-1"),
    93: ("RBRACKET", "0,13 3,13 3,-1 0,-1"),
    94: ("CARET", "0,8 3,12 6,8"),
    95: ("UNDERSCORE", "0,-1 8,-1"),
    97: ("LCA", "6,8 6,0; 6,5 0,5@127 0,3 6,3@127"),
    98: ("LCB", "0,12 0,0; 0,5 6,5@-127 6,3 0,3@-127"),
    99: ("LCC", "6,5 0,5@127 0,3 6,3@127"),
    100: ("LCD", "6,12 6,0; 6,5 0,5@127 0,3 6,3@127"),
    101: ("LCE", "0,4 6,4 6,5 0,5@127 0,3 3,0@53 6,0"),
    102: ("LCF", "2,0 2,10 4,12@-53 5,12; 0,8 4,8"),
    103: ("LCG", "6,8 6,-1 0,-1@-127; 6,5 0,5@127 0,3 6,3@127"),
    104: ("LCH", "0,12 0,0; 0,5 6,5@-127 6,0"),
    105: ("LCI", "0,0 0,8; 0,10 0,11"),
    106: ("LCJ", "3,8 3,-1 0,-4@-53; 3,10 3,11"),
    107: ("LCK", "0,12 0,0; 6,8 0,2; 2,4 6,0"),
    108: ("LCL", "0,12 0,2 2,0@53"),
    109: ("LCM", "0,0 0,8; 0,6 4,6@-127 4,0; 4,6 8,6@-127 8,0"),
    110: ("LCN", "0,0 0,8; 0,5 6,5@-127 6,0"),
    111: ("LCO", "0,3 0,5 6,5@-127 6,3 0,3@-127"),
    112: ("LCP", "0,8 0,-4; 0,5 6,5@-127 6,3 0,3@-127"),
    113: ("LCQ", "6,8 6,-4; 6,5 0,5@127 0,3 6,3@127"),
    114: ("LCR", "0,0 0,8; 0,5 3,8@-53 5,8"),
    115: ("LCS", "4,6 2,8@53 0,6@53 2,4@53 4,2@-53 2,0@-53 0,2@-53"),
    116: ("LCT", "2,12 2,2 4,0@53 5,0; 0,8 5,8"),
    117: ("LCU", "0,8 0,3 6,3@127; 6,8 6,0"),
    118: ("LCV", "0,8 3,0 6,8"),
    119: ("LCW", "0,8 2,0 4,6 6,0 8,8"),
    120: ("LCX", "0,0 6,8; 0,8 6,0"),
    121: ("LCY", "0,8 3,0; 6,8 1.5,-4"),
    122: ("LCZ", "0,8 6,8 0,0 6,0"),
    123: ("LBRACE", "3,13 2,13 1,12 1,7 0,6 1,5 1,0 2,-1 3,-1"),
    125: ("RBRACE", "0,13 1,13 2,12 2,7 3,6 2,5 2,0 1,-1 0,-1"),
    127: ("DEGREE", "1.5,9 1.5,12@127 1.5,9@127"),
    128: ("PLUSMINUS", "4,5 4,11; 1,8 7,8; 1,2 7,2"),
    129: ("DIAMETER", "0,6 8,6@127 0,6@127; 0.5,0.5 7.5,11.5"),
}

# Accented capitals: the base glyph drawn as a sub-shape, then the accent; they advance as
# the base does.
COMPOSITES = {
    200: ("UCEGRAVE", 69, "2,15 4,13.5"),
    201: ("UCEACUTE", 69, "4,13.5 6,15"),
    202: ("UCECIRCUMFLEX", 69, "2,13.5 4,15 6,13.5"),
}


def units(v):
    u = v * UNITS_PER_STEP
    if u != int(u):
        raise ValueError(f"{v} is off the half-step grid")
    return int(u)


def parse_strokes(text):
    """[[(x, y, bulge or None), ...], ...] in font units."""
    strokes = []
    for part in text.split(";"):
        points = []
        for token in part.split():
            xy, _, bulge = token.partition("@")
            x, y = (float(s) for s in xy.split(","))
            points.append((units(x), units(y), int(bulge) if bulge else None))
        if points:
            if len(points) < 2:
                raise ValueError(f"stroke {part!r} has a single point")
            strokes.append(points)
    return strokes


def signed(v):
    if not -128 <= v <= 127:
        raise ValueError(f"displacement {v} does not fit a byte")
    return v & 0xFF


def move(dx, dy):
    """The shortest program for one straight displacement."""
    if dx == 0 and dy == 0:
        return b""
    for d, (ux, uy) in enumerate(DIRECTIONS):
        for length in range(1, MAX_VECTOR_LENGTH + 1):
            if (ux * length, uy * length) == (2 * dx, 2 * dy):
                return bytes([length << 4 | d])
    return bytes([DISPLACEMENT, signed(dx), signed(dy)])


class Program:
    def __init__(self, start=(0, 0)):
        self.data = bytearray()
        self.pen = start

    def travel(self, to):
        if to == self.pen:
            return
        self.data += bytes([PEN_UP]) + move(to[0] - self.pen[0], to[1] - self.pen[1])
        self.data += bytes([PEN_DOWN])
        self.pen = to

    def draw(self, strokes):
        for points in strokes:
            self.travel(points[0][:2])
            for x, y, bulge in points[1:]:
                dx, dy = x - self.pen[0], y - self.pen[1]
                if bulge is None:
                    self.data += move(dx, dy)
                else:
                    self.data += bytes([BULGE_ARC, signed(dx), signed(dy), signed(bulge)])
                self.pen = (x, y)

    def finish(self, advance):
        """Leaves the pen up at the advance on the baseline."""
        self.data += bytes([PEN_UP]) + move(advance - self.pen[0], -self.pen[1])
        self.data += bytes([END])
        return bytes(self.data)


def arc_points(p0, p1, bulge, steps=32):
    """Points along the arc a bulge byte draws from p0 to p1."""
    sweep = 4 * math.atan(bulge / MAX_BULGE)
    dx, dy = p1[0] - p0[0], p1[1] - p0[1]
    chord = math.hypot(dx, dy)
    radius = chord / (2 * math.sin(sweep / 2))
    offset = radius * math.cos(sweep / 2)   # from the chord's middle to the centre, leftwards
    cx = (p0[0] + p1[0]) / 2 - dy / chord * offset
    cy = (p0[1] + p1[1]) / 2 + dx / chord * offset
    start = math.atan2(p0[1] - cy, p0[0] - cx)
    r = abs(radius)
    return [(cx + r * math.cos(start + sweep * i / steps), cy + r * math.sin(start + sweep * i / steps))
            for i in range(steps + 1)]


def ink_right(strokes):
    """Rightmost ink, arcs included, rounded up to a whole font unit."""
    right = 0
    for points in strokes:
        right = max(right, points[0][0])
        for prev, (x, y, bulge) in zip(points, points[1:]):
            right = max(right, x)
            if bulge is not None:
                right = max(right, max(px for px, _ in arc_points(prev[:2], (x, y), bulge)))
    return math.ceil(right - 1e-6)


def glyph_programs():
    """{code: (name, program, advance in font units)}"""
    out = {}
    for code, entry in GLYPHS.items():
        name, text = entry[0], entry[1]
        strokes = parse_strokes(text)
        if len(entry) > 2:
            advance = units(entry[2])
        else:
            advance = ink_right(strokes) + units(GAP)
        p = Program()
        p.draw(strokes)
        out[code] = (name, p.finish(advance), advance)
    for code, (name, base, accent) in COMPOSITES.items():
        advance = out[base][2]
        p = Program(start=(advance, 0))
        p.data += bytes([SUB_SHAPE, base])
        p.draw(parse_strokes(accent))
        out[code] = (name, p.finish(advance), advance)

    # Control codes: they draw nothing. A line feed moves down a line, a carriage return and
    # code 1 move nowhere (a shape cannot know how far back the line began).
    down = -units(LINE_ADVANCE)
    out[10] = ("LF", bytes([PEN_UP, DISPLACEMENT, 0, signed(down), END]), 0)
    out[13] = ("CR", bytes([PEN_UP, END]), 0)
    out[1] = ("NULL1", bytes([PEN_UP, END]), 0)
    return out


def font_file():
    defs = [(0, DESCRIPTION.encode() + b"\0"
             + bytes([units(CAP_HEIGHT), units(DESCENT), MODES_HORIZONTAL, END]))]
    for code, (name, program, _) in sorted(glyph_programs().items()):
        defs.append((code, name.encode("ascii") + b"\0" + program))
    out = bytearray(HEADER)
    out += struct.pack("<HHH", defs[0][0], defs[-1][0], len(defs))
    for code, d in defs:
        out += struct.pack("<HH", code, len(d))
    for _, d in defs:
        out += d
    return bytes(out)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "SingleLine.SHX")
    with open(path, "wb") as f:
        f.write(font_file())


if __name__ == "__main__":
    main()
