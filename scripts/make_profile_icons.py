#!/usr/bin/env python3
"""Draws the profile pictures of the profile manager: six numbered machine badges, the
default profile's logo and the "Add" button's plus, all the project's own work (see
CoreGui/resources/profiles/LICENSE). Run once; the files are committed.

    python3 scripts/make_profile_icons.py CoreGui/resources/profiles
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from rgba_png import rgba_png  # noqa: E402

# One colour per numbered badge, far enough apart to tell the machines apart at a glance.
BADGES = ["#2e86de", "#e67e22", "#27ae60", "#8e44ad", "#c0392b", "#16a085"]


def badge_svg(index, colour):
    # A rounded square with a laser head over a work piece, and the number in the corner.
    return f"""<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128" viewBox="0 0 128 128">
  <rect x="6" y="6" width="116" height="116" rx="22" fill="{colour}"/>
  <rect x="40" y="24" width="48" height="30" rx="6" fill="#ffffff" fill-opacity="0.92"/>
  <path d="M56 54 L72 54 L64 70 Z" fill="#ffffff" fill-opacity="0.92"/>
  <line x1="64" y1="70" x2="64" y2="92" stroke="#ffe066" stroke-width="4"/>
  <rect x="24" y="92" width="80" height="10" rx="3" fill="#ffffff" fill-opacity="0.75"/>
  <circle cx="100" cy="28" r="16" fill="#ffffff"/>
  <text x="100" y="34" font-family="sans-serif" font-size="18" font-weight="bold"
        text-anchor="middle" fill="{colour}">{index + 1}</text>
</svg>
"""


LOGO_SVG = """<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128" viewBox="0 0 128 128">
  <circle cx="64" cy="64" r="58" fill="#34495e"/>
  <path d="M40 30 L40 98 M40 66 L84 30 M54 56 L88 98" stroke="#f5f6fa" stroke-width="12"
        stroke-linecap="round" stroke-linejoin="round" fill="none"/>
  <circle cx="92" cy="34" r="7" fill="#ff4d4d"/>
</svg>
"""


def plus_png(size=128):
    # A green disc with a white plus, anti-aliased by 4x4 sampling.
    rows = bytearray()
    centre = (size - 1) / 2.0
    radius = size * 0.45
    arm = size * 0.09
    reach = size * 0.28
    for y in range(size):
        rows.append(0)
        for x in range(size):
            disc = plus = 0
            for sy in range(4):
                for sx in range(4):
                    px = x + (sx + 0.5) / 4 - 0.5 - centre
                    py = y + (sy + 0.5) / 4 - 0.5 - centre
                    if math.hypot(px, py) <= radius:
                        disc += 1
                        if (abs(px) <= arm and abs(py) <= reach) or (abs(py) <= arm and abs(px) <= reach):
                            plus += 1
            if disc == 0:
                rows += bytes((0, 0, 0, 0))
                continue
            w = plus / disc
            r = round(39 + (255 - 39) * w)
            g = round(174 + (255 - 174) * w)
            b = round(96 + (255 - 96) * w)
            rows += bytes((r, g, b, round(255 * disc / 16)))
    return rgba_png(size, size, rows)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "CoreGui/resources/profiles"
    os.makedirs(out, exist_ok=True)
    for i, colour in enumerate(BADGES):
        with open(os.path.join(out, f"profile_{i}.svg"), "w") as f:
            f.write(badge_svg(i, colour))
    with open(os.path.join(out, "profile_logo.svg"), "w") as f:
        f.write(LOGO_SVG)
    with open(os.path.join(out, "plus-5-128.png"), "wb") as f:
        f.write(plus_png())


if __name__ == "__main__":
    main()
