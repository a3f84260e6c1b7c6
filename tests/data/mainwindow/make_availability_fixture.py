#!/usr/bin/env python3
"""Turns the written table of which commands a selection allows (a markdown text: the
"| action | enabled when |" table) into availability_fixture.json beside this script. Each
selection the window test makes is described here once by its facts; the script works out
every action's expected state from the table's conditions, so no expectation is copied into
the test by hand.

Run once with the markdown file as its argument; the output is the same on every run:
    python3 make_availability_fixture.py <availability-description.md>
"""

import json
import re
import sys
from pathlib import Path

# What each selection of the window test is, in the table's own words. Facts left out are
# false (numbers 0). "E" is editing allowed. Clicking shapes of one layer selects that layer's
# row of the cut-layer list, so "layer row" holds wherever something is selected.
BASE = {"E": True}
SELECTIONS = [
    ("empty", {
        # Statements about every selected shape hold for none.
        "all pinned": True, "all images": True, "all fillable": True,
    }),
    ("only_locked", {  # two locked rectangles
        "any": True, "several": True, "exactly two": True, "all pinned": True, "some locked": True,
        "some non-image": True, "no group or image": True, "all fillable": True, "two closed": True,
        "last closed": True, "two with outline": True,
    }),
    ("locked_and_unlocked", {  # a locked rectangle, then an unlocked open zig-zag
        "any": True, "several": True, "exactly two": True, "some locked": True, "some unlocked": True,
        "free count": 1, "some non-image": True, "no group or image": True, "open paths": True,
        "two with outline": True,
    }),
    ("two_closed", {  # two rectangles
        "any": True, "several": True, "exactly two": True, "some unlocked": True, "free count": 2,
        "some non-image": True, "no group or image": True, "all fillable": True, "two closed": True,
        "last closed": True, "two with outline": True,
    }),
    ("two_closed_one_locked", {  # a rectangle, then a locked rectangle
        "any": True, "several": True, "exactly two": True, "some locked": True, "some unlocked": True,
        "free count": 1, "some non-image": True, "no group or image": True, "all fillable": True,
        "two closed": True, "last closed": True, "two with outline": True,
    }),
    ("compound", {  # one path of two closed outlines
        "any": True, "exactly one": True, "some unlocked": True, "free count": 1, "some non-image": True,
        "no group or image": True, "all fillable": True, "single closed": True, "single compound": True,
    }),
    ("simple", {  # one rectangle path
        "any": True, "exactly one": True, "some unlocked": True, "free count": 1, "some non-image": True,
        "no group or image": True, "all fillable": True, "single closed": True,
    }),
    ("text_and_path", {  # a text, then a rectangle path
        "any": True, "several": True, "exactly two": True, "some unlocked": True, "free count": 2,
        "some convertible": True, "some non-image": True, "no group or image": True, "all fillable": True,
        "text and path": True, "two closed": True, "last closed": True, "two with outline": True,
    }),
    ("one_bitmap", {
        "any": True, "exactly one": True, "some unlocked": True, "free count": 1, "some image": True,
        "all images": True,
    }),
    ("two_bitmaps", {
        "any": True, "several": True, "exactly two": True, "some unlocked": True, "free count": 2,
        "some image": True, "all images": True, "last closed": True, "two with outline": True,
    }),
    ("array_source_and_free", {  # a rectangle feeding an array, then a free rectangle
        "any": True, "several": True, "exactly two": True, "some unlocked": True, "free count": 2,
        "array count": 1, "some non-image": True, "no group or image": True, "all fillable": True,
        "two closed": True, "last closed": True, "two with outline": True,
    }),
    ("three", {  # three rectangles
        "any": True, "several": True, "three or more": True, "some unlocked": True, "free count": 3,
        "some non-image": True, "no group or image": True, "all fillable": True, "last closed": True,
    }),
    ("line_last", {  # a rectangle, then a straight two-point line
        "any": True, "several": True, "exactly two": True, "some unlocked": True, "free count": 2,
        "some non-image": True, "no group or image": True, "open paths": True, "last is a line": True,
        "two with outline": True,
    }),
    ("busy", {  # two rectangles while a node of one is dragged
        "E": False, "any": True, "several": True, "exactly two": True, "some unlocked": True,
        "free count": 2, "some non-image": True, "no group or image": True, "all fillable": True,
        "two closed": True, "last closed": True, "two with outline": True,
    }),
]

# Each condition of the table, as it is written there, read as a test over the facts.
CONDITIONS = {
    "always": lambda f: True,
    "any": lambda f: f["any"],
    "any (E not required)": lambda f: f["any"],
    "any and E": lambda f: f["any"] and f["E"],
    "any, not all images, and E": lambda f: f["any"] and not f["all images"] and f["E"],
    "any, not all pinned, and E": lambda f: f["any"] and not f["all pinned"] and f["E"],
    "any, not all pinned, not all images, and E":
        lambda f: f["any"] and not f["all pinned"] and not f["all images"] and f["E"],
    "all images and E": lambda f: f["any"] and f["all images"] and f["E"],
    "exactly one and E": lambda f: f["exactly one"] and f["E"],
    "exactly one, all images, and E": lambda f: f["exactly one"] and f["all images"] and f["E"],
    "exactly one, some image, and E": lambda f: f["exactly one"] and f["some image"] and f["E"],
    "last closed and E": lambda f: f["last closed"] and f["E"],
    "no group or image, free count above 0, and E":
        lambda f: f["any"] and f["no group or image"] and f["free count"] > 0 and f["E"],
    "open paths and E": lambda f: f["open paths"] and f["E"],
    "two open paths and E": lambda f: f["two open paths"] and f["E"],
    "several and E": lambda f: f["several"] and f["E"],
    "several, free count at least 2, (one array or array count 0), and E":
        lambda f: f["several"] and f["free count"] >= 2 and (f["one array"] or f["array count"] == 0) and f["E"],
    "several, last is a line, and E": lambda f: f["several"] and f["last is a line"] and f["E"],
    "several, not all pinned, and E": lambda f: f["several"] and not f["all pinned"] and f["E"],
    "three or more and E": lambda f: f["three or more"] and f["E"],
    "single closed and E": lambda f: f["single closed"] and f["E"],
    "some convertible and E": lambda f: f["some convertible"] and f["E"],
    "some non-image and E": lambda f: f["some non-image"] and f["E"],
    "some locked (E not required)": lambda f: f["some locked"],
    "some unlocked (E not required)": lambda f: f["some unlocked"],
    "some unlocked group and E": lambda f: f["some unlocked group"] and f["E"],
    "text and path, and E": lambda f: f["text and path"] and f["E"],
    "two closed and E": lambda f: f["two closed"] and f["E"],
    "two with outline, and E": lambda f: f["two with outline"] and f["E"],
    "(all fillable, several and E) or (exactly one whose outline is a compound path, and E)":
        lambda f: (f["all fillable"] and f["several"] and f["E"]) or (f["single compound"] and f["E"]),
    "a row of the cut-layer list is selected and E": lambda f: f["layer row"] and f["E"],
    # None of the test's selections holds a bitmap beside a crop shape.
    "the selection can crop an image and E": lambda f: f["can crop"] and f["E"],
}

# Rows whose state another rule decides say only where that rule stands ("as in ..."):
# Paste, which follows the clipboard.
def decided_elsewhere(condition):
    return condition.startswith("as in ")

NUMERIC_ENTRIES = "numericEntries"


def plain(condition):
    # Drops the cross references in parentheses that name a function, not a condition.
    condition = re.sub(r",? \(`[^)]*\)", "", condition)
    condition = re.sub(r", `[^`]*`", "", condition)
    condition = re.sub(r"\s+", " ", condition).strip()
    return condition


def read_table(lines):
    start = next(i for i, line in enumerate(lines) if re.match(r"\| action \| enabled when \|", line))
    rows = []
    for line in lines[start + 2:]:
        if not line.startswith("|"):
            break
        cells = [c.strip() for c in line.strip().strip("|").split(" | ")]
        if len(cells) != 2:
            sys.exit(f"unreadable row: {line}")
        names, condition = cells
        if decided_elsewhere(condition):
            continue
        if names.startswith("the numeric tool bar"):
            actions = [NUMERIC_ENTRIES]
        else:
            actions = re.findall(r"`(\w+)`", names)
        if not actions:
            sys.exit(f"no action in row: {line}")
        condition = plain(condition)
        if condition not in CONDITIONS:
            sys.exit(f"unknown condition: {condition!r}")
        rows.append((actions, condition))
    return rows


def facts_of(given):
    facts = {"E": True, "layer row": False, "can crop": False, "one array": False, "array count": 0,
             "free count": 0}
    for key in ["any", "several", "three or more", "exactly one", "exactly two", "last is a line",
                "all pinned", "some locked", "some unlocked", "some image", "some unlocked group",
                "some convertible", "some non-image", "no group or image", "all images", "open paths",
                "two open paths", "text and path", "two with outline", "all fillable", "two closed",
                "last closed", "single closed", "single compound"]:
        facts[key] = False
    facts["layer row"] = bool(given.get("any", False))
    facts.update(given)
    return facts


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    lines = Path(sys.argv[1]).read_text(encoding="utf-8").splitlines()
    table = read_table(lines)
    out = {"actions": [a for actions, _ in table for a in actions], "rows": []}
    for name, given in SELECTIONS:
        facts = facts_of(given)
        # Every action not listed is expected off.
        on = [a for actions, condition in table for a in actions if CONDITIONS[condition](facts)]
        out["rows"].append({"name": name, "on": on})
    target = Path(__file__).with_name("availability_fixture.json")
    target.write_text(json.dumps(out, indent=1) + "\n", encoding="utf-8")
    print(f"{target}: {len(out['actions'])} actions, {len(out['rows'])} selections")


if __name__ == "__main__":
    main()
