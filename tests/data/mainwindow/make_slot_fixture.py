#!/usr/bin/env python3
"""Writes slots.json: the main window's slot names in declaration order, group by group, read
from the slot table of the main-window description (the first line of names under each
numbered group heading). Run once; the test compares the window's meta-object against it.

    python3 tests/data/mainwindow/make_slot_fixture.py <main-window description>.md
"""

import json
import os
import re
import sys


NAME = r"`([A-Za-z_][A-Za-z0-9_]*)`"
# "`on_actionCut_0_triggered` to `on_actionCut_29_triggered`" names every slot in between.
RANGE = re.compile(r"`([A-Za-z_]+?)(\d+)([A-Za-z_]*)` to `\1(\d+)\3`")


def expand_ranges(line):
    names = []
    pos = 0
    for m in RANGE.finditer(line):
        names += re.findall(NAME, line[pos:m.start()])
        names += [f"{m.group(1)}{n}{m.group(3)}" for n in range(int(m.group(2)), int(m.group(4)) + 1)]
        pos = m.end()
    return names + re.findall(NAME, line[pos:])


def main():
    source = sys.argv[1]
    lines = open(source, encoding="utf-8").read().splitlines()
    # The section titled "Slot table", up to the next top-level heading.
    start = next(i for i, line in enumerate(lines) if line.startswith("# ") and line.endswith(": Slot table"))
    end = next(i for i in range(start + 1, len(lines)) if lines[i].startswith("# "))
    names = []
    heading = re.compile(r"^\*\d+\. .*\*$")
    for i in range(start, end):
        if heading.match(lines[i]) and i + 1 < end:
            names += expand_ranges(lines[i + 1])
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "slots.json")
    with open(out, "w", encoding="utf-8") as f:
        json.dump({"slots": names}, f, indent=1)
        f.write("\n")
    print(len(names), "slots")


if __name__ == "__main__":
    main()
