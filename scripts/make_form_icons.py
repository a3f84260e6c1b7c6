#!/usr/bin/env python3
"""Renders the pictures of the window's actions, menus, dock buttons and tool bars under
CoreGui/resources/formicons/: one picture per ":/res/icons/..." or ":/res/glowmark/..." name the
sources under CoreGui/ use, except the pictures another resource block already provides
(logos, cursors, message and cut-type pictures). Where each picture comes from is the table
CoreGui/resources/formicons/icon-table.txt: a Breeze icon (Debian's breeze-icon-theme, installed
by scripts/install-deps.sh) or one of the line pictures below, drawn on Breeze's 22-pixel grid
in its colours for the commands the theme has no picture of.

Two sets are written: icons/ and glowmark/ from the light Breeze theme, dark/icons/ and
dark/glowmark/ from breeze-dark (CoreGui/ui/theme/FormIconSet.h chooses one at start-up). Each
picture is 128 x 128 pixels, twice the largest tool-bar icon size, so every size the Settings
dialog offers is a downscale. The licence is recorded in formicons/LICENSE.txt.

Needs rsvg-convert (Debian librsvg2-bin). Run it again after the sources name a new picture
(add its row to the table first); the output is the same on every run:
    /usr/bin/python3 scripts/make_form_icons.py
    /usr/bin/python3 scripts/make_form_icons.py --list    # the scanned names, checked
"""

import re
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SOURCES = ROOT / "CoreGui"
RESOURCES = SOURCES / "resources"
OUT = RESOURCES / "formicons"
TABLE = OUT / "icon-table.txt"
# Other resource blocks that map their files to ":/res/icons/" or ":/res/glowmark/".
ELSEWHERE = {"icons": [RESOURCES / "icons", RESOURCES / "cursors", RESOURCES / "profiles"],
             "glowmark": [RESOURCES / "glowmark"]}
NAME = re.compile(r":/res/(icons|glowmark)/([A-Za-z0-9_.\-]+\.png)")
SIZE = 128

THEMES = {"light": Path("/usr/share/icons/breeze"), "dark": Path("/usr/share/icons/breeze-dark")}
# Breeze's own colours: the text colour of each set, and the accents of both.
TEXT = {"light": "#232629", "dark": "#eff0f1"}
BLUE = "#3daee9"
RED = "#da4453"
GREEN = "#27ae60"
GREY = "#7f8c8d"
# The contexts and design sizes searched, in order: the 22-pixel tool-bar design first, as it
# is the one drawn for the sizes the tool bars show.
CONTEXTS = ["actions", "devices", "places", "apps", "mimetypes", "status", "preferences",
            "categories", "emblems"]
DESIGN_SIZES = ["22", "32", "24", "16", "48", "64"]


def scanned_names():
    """Every "folder/file" the sources name that no other resource block provides."""
    names = set()
    for source in sorted(SOURCES.rglob("*")):
        if source.suffix not in (".cpp", ".h") or "resources" in source.parts:
            continue
        names.update(NAME.findall(source.read_text(encoding="utf-8")))
    own = set()
    for folder, file in names:
        if not any((d / file).exists() for d in ELSEWHERE[folder]):
            own.add(f"{folder}/{file}")
    return sorted(own)


def read_table():
    table = {}
    for number, line in enumerate(TABLE.read_text(encoding="utf-8").splitlines(), 1):
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        parts = line.split()
        if len(parts) != 2 or parts[0] in table:
            raise SystemExit(f"{TABLE}:{number}: expected one row per name: name source")
        table[parts[0]] = parts[1]
    return table


def theme_file(theme, icon):
    for context in CONTEXTS:
        for size in DESIGN_SIZES:
            path = THEMES[theme] / context / size / f"{icon}.svg"
            if path.exists():
                return path
    return None


# --- The line pictures of our own -------------------------------------------------------------

def svg(body, text):
    return ('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 22 22">'
            f'<g fill="none" stroke="{text}" stroke-width="1" stroke-linejoin="round">'
            f'{body}</g></svg>')


def page_position(column, row):
    def draw(t):
        x = 5 + 3.5 * column
        y = 5 + 3.5 * row
        return (f'<rect x="3.5" y="3.5" width="15" height="15"/>'
                f'<rect x="{x}" y="{y}" width="5" height="5" fill="{BLUE}" stroke="none"/>')
    return draw


def dock(angle):
    # Moves the selection up against its neighbour; the others are the same turned.
    def draw(t):
        return (f'<g transform="rotate({angle} 11 11)">'
                f'<rect x="3" y="3" width="16" height="2" fill="{t}" stroke="none"/>'
                f'<path d="M11 14V7.5M8 10.5l3-3 3 3"/>'
                f'<rect x="7.5" y="14.5" width="7" height="4" fill="{BLUE}" stroke="{BLUE}"/></g>')
    return draw


def magnifier(t, sign):
    # Breeze's own zoom pictures are arrows in a dashed frame, which read as "fit"; a lens with
    # a sign is what users look for on Zoom In and Zoom Out.
    return (f'<circle cx="8.5" cy="8.5" r="6"/><path d="M13 13l6.5 6.5" stroke-width="2"/>'
            f'{sign}')


def cylinder(active):
    def draw(t):
        fill = f' fill="{BLUE}" fill-opacity=".5"' if active else ""
        return (f'<path d="M5.5 6v10a5.5 2 0 0 0 11 0V6"{fill}/>'
                f'<ellipse cx="11" cy="6" rx="5.5" ry="2"/>'
                f'<path d="M5.5 11a5.5 2 0 0 0 11 0" stroke="{RED}" stroke-dasharray="1.5 1"/>')
    return draw


def rotary(active):
    def draw(t):
        fill = f' fill="{BLUE}" fill-opacity=".5"' if active else ""
        return (f'<path d="M5 6.5h12a1.5 4 0 0 1 0 8H5a1.5 4 0 0 1 0-8z"{fill}/>'
                f'<circle cx="7" cy="17.5" r="1.5"/><circle cx="15" cy="17.5" r="1.5"/>'
                f'<path d="M15 3.5a6 3 0 0 0-8 0" stroke="{BLUE}"/>'
                f'<path d="M6 2l1 1.5-1.8.4" stroke="{BLUE}"/>')
    return draw


def print_and_cut(active):
    def draw(t):
        fill = f' fill="{BLUE}" fill-opacity=".35"' if active else ""
        mark = ('<circle cx="{0}" cy="{1}" r="1.5"/><path d="M{0} {2}v5M{3} {1}h5"/>')
        marks = "".join(mark.format(x, y, y - 2.5, x - 2.5) for x, y in ((6.5, 6.5), (15.5, 15.5)))
        return (f'<rect x="2.5" y="2.5" width="17" height="17"{fill}/>{marks}'
                f'<path d="M10.5 8.5h4v4" stroke="{RED}" stroke-dasharray="1.5 1"/>')
    return draw


def target(second):
    def draw(t):
        dots = ((15.5, 18.5), (18.5, 18.5)) if second else ((17, 18.5),)
        pips = "".join(f'<circle cx="{x}" cy="{y}" r="1.2" fill="{BLUE}" stroke="none"/>'
                       for x, y in dots)
        return ('<circle cx="9" cy="9" r="5.5"/><path d="M9 1.5v15M1.5 9h15"/>'
                f'<circle cx="9" cy="9" r="1.5" fill="{RED}" stroke="none"/>{pips}')
    return draw


def switch(on, disabled):
    def draw(t):
        track = GREY if disabled else (GREEN if on else RED)
        knob = 15 if on else 7
        return (f'<rect x="1" y="6" width="20" height="10" rx="5" fill="{track}" stroke="none"/>'
                f'<circle cx="{knob}" cy="11" r="4" fill="#f5f5f5" stroke="none"/>')
    return draw


def star_points(cx, cy, outer, inner, count):
    import math
    points = []
    for i in range(count * 2):
        r = outer if i % 2 == 0 else inner
        a = math.pi * i / count - math.pi / 2
        points.append(f"{cx + r * math.cos(a):.2f},{cy + r * math.sin(a):.2f}")
    return " ".join(points)


def polygon_points(cx, cy, r, count, turn=0.0):
    import math
    return " ".join(f"{cx + r * math.cos(2 * math.pi * i / count + turn):.2f},"
                    f"{cy + r * math.sin(2 * math.pi * i / count + turn):.2f}" for i in range(count))


OWN = {
    "blank": lambda t: "",
    "frame": lambda t: (f'<rect x="3.5" y="3.5" width="15" height="15" stroke-dasharray="2 1.5"/>'
                        f'<circle cx="3.5" cy="3.5" r="2.2" fill="{RED}" stroke="none"/>'
                        f'<path d="M8 3.5h4M10.5 2l1.5 1.5-1.5 1.5" stroke="{RED}"/>'),
    "outline-frame": lambda t: (f'<path d="M5 17L8 4h8l2 9z" stroke-dasharray="2 1.5"/>'
                                f'<circle cx="5" cy="17" r="2.2" fill="{RED}" stroke="none"/>'
                                f'<rect x="9" y="8" width="5" height="5" fill="{t}" fill-opacity=".4"'
                                f' stroke="none"/>'),
    "laser-position": lambda t: (f'<circle cx="11" cy="11" r="6.5"/>'
                                 f'<path d="M11 1.5v5M11 15.5v5M1.5 11h5M15.5 11h5"/>'
                                 f'<circle cx="11" cy="11" r="2.5" fill="{RED}" stroke="none"/>'),
    "focus": lambda t: (f'<path d="M6.5 2.5h9l-2 6h-5z" fill="{t}"/>'
                        f'<path d="M9 9l2 8 2-8" stroke="{RED}"/>'
                        f'<path d="M3 17.5h16"/><path d="M8.5 20.5h5" stroke="{BLUE}"/>'),
    "zoom-in": lambda t: magnifier(t, '<path d="M6 8.5h5M8.5 6v5"/>'),
    "zoom-out": lambda t: magnifier(t, '<path d="M6 8.5h5"/>'),
    "zoom-selection": lambda t: magnifier(t, f'<rect x="5.5" y="5.5" width="6" height="6" stroke="{BLUE}"'
                                             ' stroke-dasharray="1.5 1"/>'),
    "page-center": page_position(1, 1),
    "page-upper-left": page_position(0, 0),
    "page-top": page_position(1, 0),
    "page-upper-right": page_position(2, 0),
    "page-left": page_position(0, 1),
    "page-right": page_position(2, 1),
    "page-lower-left": page_position(0, 2),
    "page-bottom": page_position(1, 2),
    "page-lower-right": page_position(2, 2),
    "align-centers": lambda t: (f'<rect x="3.5" y="8.5" width="15" height="5" stroke="{BLUE}"/>'
                                f'<rect x="8.5" y="3.5" width="5" height="15"/>'
                                f'<path d="M11 1v20M1 11h20" stroke="{RED}" stroke-dasharray="1.5 1"/>'),
    "dock-up": dock(0),
    "dock-right": dock(90),
    "dock-down": dock(180),
    "dock-left": dock(270),
    "machine": lambda t: (f'<rect x="2.5" y="4.5" width="17" height="14"/>'
                          f'<rect x="2" y="8" width="18" height="3" fill="{t}" stroke="none"/>'
                          f'<rect x="11" y="6.5" width="4" height="6" fill="{BLUE}" stroke="{BLUE}"/>'
                          f'<path d="M13 13v3" stroke="{RED}"/>'),
    "device-settings": lambda t: (f'<path d="M3.5 2.5h7l-1.5 5h-4z" fill="{t}"/>'
                                  f'<path d="M7 8v5" stroke="{RED}"/>'
                                  f'<path d="M2 15.5h18M2 19.5h18M12 3.5h8M12 8.5h8"/>'
                                  f'<rect x="14" y="13.5" width="2.5" height="4" fill="{BLUE}" stroke="none"/>'
                                  f'<rect x="5" y="17.5" width="2.5" height="4" fill="{BLUE}" stroke="none"/>'),
    "conveyor": lambda t: (f'<path d="M5 12.5h12a2.5 2.5 0 0 1 0 5H5a2.5 2.5 0 0 1 0-5z"/>'
                           f'<circle cx="5" cy="15" r="1"/><circle cx="17" cy="15" r="1"/>'
                           f'<rect x="7.5" y="5.5" width="7" height="5" fill="{BLUE}" stroke="{BLUE}"/>'
                           f'<path d="M15.5 3.5h4M18 2l1.5 1.5-1.5 1.5"/>'),
    "round-corners": lambda t: (f'<path d="M3.5 19V11.5a8 8 0 0 1 8-8H19"/>'
                                f'<path d="M3.5 9V3.5H9" stroke="{RED}" stroke-dasharray="1.5 1"/>'),
    "trim": lambda t: (f'<path d="M2 14.5h18M8.5 20V14.5"/>'
                       f'<path d="M8.5 13V2" stroke="{RED}" stroke-dasharray="1.5 1"/>'
                       f'<path d="M13 4l5 5M18 4l-5 5" stroke="{RED}" stroke-width="1.5"/>'),
    "cylinder": cylinder(False),
    "cylinder-on": cylinder(True),
    "rotary": rotary(False),
    "rotary-on": rotary(True),
    "print-and-cut": print_and_cut(False),
    "print-and-cut-on": print_and_cut(True),
    "target-first": target(False),
    "target-second": target(True),
    "mirror-line": lambda t: (f'<path d="M3 19L19 3" stroke="{RED}" stroke-dasharray="1.5 1"/>'
                              f'<path d="M9 18.5h9.5V9z" fill="{t}"/>'
                              f'<path d="M3.5 13V3.5H13z" stroke="{BLUE}"/>'),
    # A closed outline whose cut is left uncut in two places, the tabs marked.
    "tabs": lambda t: ('<path d="M3.5 9.5v-6h15v6M18.5 12.5v6h-15v-6"/>'
                       f'<path d="M2 11h4M16 11h4" stroke="{BLUE}" stroke-width="2"/>'),
    "start-point": lambda t: (f'<circle cx="11" cy="11" r="6.5"/>'
                              f'<circle cx="17.5" cy="11" r="2.5" fill="{GREEN}" stroke="none"/>'
                              f'<path d="M14.5 3.5l2.5 2-3 1" stroke="{GREEN}"/>'),
    "circular-array": lambda t: "".join(
        f'<circle cx="{p.split(",")[0]}" cy="{p.split(",")[1]}" r="2"/>'
        for p in polygon_points(11, 11, 7, 6, -1.5708).split()) +
        f'<circle cx="11" cy="11" r="1" fill="{BLUE}" stroke="none"/>',
    "octagon": lambda t: f'<polygon points="{polygon_points(11, 11, 8, 8, 0.3927)}"/>',
    "dual-star": lambda t: (f'<polygon points="{star_points(11, 11.5, 9, 4, 5)}"/>'
                            f'<polygon points="{star_points(11, 11.5, 4.5, 2, 5)}" stroke="{BLUE}"/>'),
    "bidirectional": lambda t: ('<path d="M3 5.5h15M3 11h15M3 16.5h15" stroke-opacity=".35"/>'
                                f'<path d="M3 5.5h14l-2-2M18 11H4l2 2M3 16.5h14l-2-2" stroke="{RED}"/>'),
    "lens-clean": lambda t: (f'<ellipse cx="9" cy="12" rx="6.5" ry="6.5"/>'
                             f'<path d="M5 12a4 4 0 0 1 4-4" stroke="{BLUE}"/>'
                             f'<path d="M17.5 1.5v6M14.5 4.5h6M15.5 2.5l4 4M19.5 2.5l-4 4" stroke="{BLUE}"/>'),
    "switch-on": switch(True, False),
    "switch-off": switch(False, False),
    # The second shape less the first: the first (lower left) only as a dashed outline.
    "bool-difference2": lambda t: ('<mask id="b-less-a"><rect width="22" height="22" fill="white"/>'
                                   '<rect x="3" y="8" width="11" height="11" fill="black"/></mask>'
                                   f'<circle cx="13.5" cy="8.5" r="5.5" fill="{t}" fill-opacity=".5"'
                                   ' mask="url(#b-less-a)"/>'
                                   '<path d="M14 8.5A5.5 5.5 0 1 0 8 8" mask="url(#b-less-a)"/>'
                                   '<rect x="3.5" y="8.5" width="10" height="10" stroke-dasharray="2 1.5"/>'),
    "switch-on-disabled": switch(True, True),
    "switch-off-disabled": switch(False, True),
}


def render(svg_path, target):
    target.parent.mkdir(parents=True, exist_ok=True)
    subprocess.run(["rsvg-convert", "-w", str(SIZE), "-h", str(SIZE), "-o", str(target),
                    str(svg_path)], check=True)


def main():
    names = scanned_names()
    table = read_table()
    missing = [n for n in names if n not in table]
    unused = [n for n in table if n not in names]
    for name in missing:
        print(f"make_form_icons: no row in {TABLE.name} for {name}", file=sys.stderr)
    for name in unused:
        print(f"make_form_icons: row {name} names a picture no source uses", file=sys.stderr)
    unknown = []
    for name in names:
        source = table.get(name, "")
        if source.startswith("own:"):
            if source[4:] not in OWN:
                unknown.append(f"{name}: no own picture {source[4:]}")
        elif source and theme_file("light", source) is None:
            unknown.append(f"{name}: no Breeze icon {source}")
    for text in unknown:
        print(f"make_form_icons: {text}", file=sys.stderr)
    if missing or unused or unknown:
        return 1
    if "--list" in sys.argv[1:]:
        for name in names:
            print(f"{name} {table[name]}")
        return 0

    with tempfile.TemporaryDirectory() as scratch:
        for name in names:
            source = table[name]
            for theme, base in (("light", OUT), ("dark", OUT / "dark")):
                if source.startswith("own:"):
                    drawn = Path(scratch) / f"{theme}-{source[4:]}.svg"
                    drawn.write_text(svg(OWN[source[4:]](TEXT[theme]), TEXT[theme]), encoding="utf-8")
                    render(drawn, base / name)
                else:
                    render(theme_file(theme, source), base / name)
    print(f"{len(names)} pictures in each of two sets under {OUT}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
