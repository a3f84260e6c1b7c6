#!/usr/bin/env python3
"""Draws the pictures of the main window's actions, menus and dock buttons under
CoreGui/resources/formicons/: one picture per ":/res/icons/..." or ":/res/glowmark/..." name
that the window's form code or the switch style sheet uses, except the pictures another
resource block already provides. Each is a simple pictogram of our own: a rounded plate in a
colour taken from the name, with one or two letters from the name; "blank.png" is empty and the
switch pictures are drawn as switches. The pictures are the project's own (see
CoreGui/resources/formicons/LICENSE.txt).

Needs Pillow (Debian python3-pil). Run it again after the form names a new picture; the output
is the same on every run:
    /usr/bin/python3 scripts/make_form_icons.py
"""

import re
import sys
import zlib
from pathlib import Path

from PIL import Image, ImageDraw, ImageFont

ROOT = Path(__file__).resolve().parent.parent
SOURCES = sorted((ROOT / "CoreGui" / "ui" / "mainwindow").glob("*.cpp")) + sorted(
    (ROOT / "CoreGui" / "ui" / "move").glob("*.cpp")) + [ROOT / "CoreGui" / "core" / "InterfaceTables.cpp"]
OUT = ROOT / "CoreGui" / "resources" / "formicons"
ELSEWHERE = ROOT / "CoreGui" / "resources"
SIZE = 64
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
NAME = re.compile(r":/res/(icons|glowmark)/([A-Za-z0-9_.\-]+\.png)")
# Words that say nothing about the picture.
FILLER = {"128", "256", "120", "icon", "c", "2", "3", "4", "5", "6", "24", "g", "r"}


def colour_for(name):
    h = zlib.crc32(name.encode())
    return (40 + (h & 0x7F), 40 + ((h >> 8) & 0x7F), 40 + ((h >> 16) & 0x7F), 255)


def letters_for(stem):
    words = [w for w in re.split(r"[-_ ]|(?<=[a-z])(?=[A-Z])", stem) if w]
    words = [w for w in words if w.lower() not in FILLER] or words
    if len(words) == 1:
        return words[0][:2].capitalize()
    return (words[0][0] + words[1][0]).upper()


def plate(name):
    image = Image.new("RGBA", (SIZE, SIZE), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle((2, 2, SIZE - 3, SIZE - 3), radius=10, fill=colour_for(name),
                           outline=(20, 20, 20, 255), width=2)
    text = letters_for(Path(name).stem)
    font = ImageFont.truetype(FONT, 30 if len(text) > 1 else 38)
    box = draw.textbbox((0, 0), text, font=font)
    x = (SIZE - (box[2] - box[0])) / 2 - box[0]
    y = (SIZE - (box[3] - box[1])) / 2 - box[1]
    draw.text((x, y), text, font=font, fill=(255, 255, 255, 255))
    return image


def switch(on, disabled):
    image = Image.new("RGBA", (SIZE, SIZE), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    track = (150, 150, 150, 255) if disabled else ((40, 170, 60, 255) if on else (200, 50, 50, 255))
    draw.rounded_rectangle((2, 16, SIZE - 3, SIZE - 17), radius=15, fill=track)
    knob_x = SIZE - 32 if on else 2
    draw.ellipse((knob_x + 2, 18, knob_x + 28, SIZE - 19), fill=(245, 245, 245, 255))
    return image


def picture(name):
    stem = Path(name).stem
    if stem == "blank":
        return Image.new("RGBA", (SIZE, SIZE), (0, 0, 0, 0))
    if stem.startswith("switch-"):
        return switch(on="-on-" in stem, disabled=stem.endswith("disabled"))
    return plate(name)


def main():
    names = set()
    for source in SOURCES:
        names.update(NAME.findall(source.read_text(encoding="utf-8")))
    written = 0
    for folder, file in sorted(names):
        if (ELSEWHERE / folder / file).exists():
            continue
        target = OUT / folder / file
        target.parent.mkdir(parents=True, exist_ok=True)
        picture(file).save(target, optimize=True)
        written += 1
    print(f"{written} pictures under {OUT}")


if __name__ == "__main__":
    sys.exit(main())
