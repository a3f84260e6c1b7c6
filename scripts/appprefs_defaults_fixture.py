#!/usr/bin/env python3
"""Turn the preference field tables (markdown, | Field | Type | Default | Meaning |) into the
JSON fixture of the defaults test: one entry per field in declared order with its type, its
default as JSON and whether it is saved.

Run once, by hand:
    scripts/appprefs_defaults_fixture.py <tables.md> <first line> <last line> > tests/data/prefs/appprefs_defaults.json
"""
import json
import re
import sys

TYPES = {
    "bool": "bool",
    "int32": "int",
    "float": "float",
    "text": "text",
    "list of text": "textList",
    "byte array": "bytes",
    "list of `KFFont`": "fontList",
    "map text → text": "textMap",
    "map text → double": "doubleMap",
    "list of owned `DeviceDefinition` pointers": "devices",
}

EMPTY = {"text": "", "textList": [], "bytes": "", "fontList": [], "textMap": {},
         "doubleMap": {}, "devices": []}


def default_value(kind, text):
    text = text.strip()
    if text.startswith("translated") or text == "`SystemThemeName`":
        return None  # the translated system theme name; checked apart
    if text == "empty":
        return EMPTY[kind]
    if text.endswith(" each"):
        text = text[: -len(" each")]
    if kind == "bool":
        return {"true": True, "false": False}[text]
    if kind == "int":
        return int(text)
    if kind == "float":
        return float(text)
    if kind == "text":
        m = re.fullmatch(r'"(.*)"', text)
        return m.group(1)
    raise ValueError(f"no default for {kind}: {text}")


def main():
    path, first, last = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    lines = open(path, encoding="utf-8").read().splitlines()[first - 1:last]
    fields = []
    for line in lines:
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) != 4 or cells[0] in ("Field", "---") or not cells[0].startswith("`"):
            continue
        names = re.findall(r"`([A-Za-z0-9_]+)`", cells[0])
        kind = TYPES[cells[1]]
        saved = not cells[3].startswith("not saved")
        for name in names:
            fields.append({"name": name, "type": kind,
                           "default": default_value(kind, cells[2]), "saved": saved})
    json.dump(fields, sys.stdout, indent=1, ensure_ascii=False)
    sys.stdout.write("\n")


if __name__ == "__main__":
    main()
