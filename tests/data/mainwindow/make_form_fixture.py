#!/usr/bin/env python3
"""Turns the written description of the main window's form (a markdown text: the action
catalogue lists, the default-shortcut table, the tip tables, the menu lines, the toolbar table
and the dock tab order) into form_fixture.json beside this script. The form tests compare the
built window against that file, so no list of names is copied into a test by hand.

Run once with the markdown file as its argument; the output is the same on every run:
    python3 make_form_fixture.py <form-description.md>
"""

import json
import re
import sys
from pathlib import Path

ICON_FOLDER = ":/res/icons/"

# The catalogue names one icon by an unreadable reference; its sibling in the same toolbar
# (distribute-vertical.png) gives the obvious name.
ICON_OVERRIDES = {"ICON(QS(ret#1570))": "distribute-horizontal.png"}


def section(lines, start_pattern, end_pattern):
    start = next(i for i, line in enumerate(lines) if re.match(start_pattern, line))
    end = next(i for i in range(start + 1, len(lines)) if re.match(end_pattern, lines[i]))
    return lines[start:end]


def resource(icon):
    icon = ICON_OVERRIDES.get(icon, icon)
    return icon if icon.startswith(":/") else ICON_FOLDER + icon


def unescape(text):
    return text.replace("\\n", "\n")


def parse_catalogue(lines):
    actions = []
    groups = []
    for line in lines:
        m = re.match(r'- (Menu "([^"]*)"|Toolbars only|Neither[^(]*) \((\d+)\): (.*)$', line)
        if not m:
            continue
        group = m.group(2) if m.group(2) is not None else m.group(1).split(" ")[0].lower()
        count = int(m.group(3))
        body = m.group(4)
        if body.endswith("."):
            body = body[:-1]
        entries = re.split(r"; (?=`)", body)
        if len(entries) != count:
            sys.exit(f"group {group}: {len(entries)} entries, the line says {count}")
        groups.append({"group": group, "count": count})
        for entry in entries:
            e = re.match(r'`(\w+)` "(.*?)"(?: \((.*)\))?$', entry)
            if not e:
                sys.exit(f"unreadable catalogue entry: {entry}")
            action = {"name": e.group(1), "text": e.group(2), "group": group,
                      "checkable": False, "checked": False, "enabled": True, "icon": None}
            for token in re.split(r"[;,] ", e.group(3) or ""):
                token = token.strip()
                if not token:
                    continue
                if token == "checkable":
                    action["checkable"] = True
                elif token == "checked":
                    action["checked"] = True
                elif token == "disabled":
                    action["enabled"] = False
                elif token.endswith(".png") or token in ICON_OVERRIDES:
                    action["icon"] = resource(token)
                else:
                    sys.exit(f"unknown flag {token!r} in {entry}")
            actions.append(action)
    return actions, groups


def table_rows(lines):
    for line in lines:
        if line.startswith("| ") and not line.startswith("| ---") and not line.startswith("|---"):
            yield [cell.strip() for cell in line.strip().strip("|").split(" | ")]


def parse_shortcuts(lines):
    shortcuts = []
    for cells in table_rows(lines):
        if cells[0] == "shortcut":
            continue
        key = re.match(r'"(.*?)"', cells[0]).group(1)
        shortcuts.append({"action": cells[1].strip("`"), "shortcut": key})
    return shortcuts


def parse_tips(lines):
    tips = []
    for cells in table_rows(lines):
        if cells[0] == "action":
            continue
        name = cells[0].strip("`")
        kind = {"tool tip": "toolTip", "status tip": "statusTip"}[cells[1]]
        value = cells[2]
        if value.startswith("rich text, lines "):
            parts = re.findall(r'"((?:[^"\\]|\\.)*)"', value)
            tips.append({"action": name, "kind": kind, "rich": True,
                         "lines": [unescape(p) for p in parts]})
        else:
            tips.append({"action": name, "kind": kind, "rich": False,
                         "text": unescape(value[1:-1])})
    return tips


def split_entries(body):
    entries = []
    for item in body.split(", "):
        item = item.strip()
        if item in ("no entries", ""):
            continue
        if item == "separator":
            entries.append({"separator": True})
        elif item.startswith("submenu"):
            entries.append({"submenu": re.search(r"`(\w+)`", item).group(1)})
        else:
            m = re.fullmatch(r"`(\w+)`", item)
            if not m:
                sys.exit(f"unreadable entry {item!r}")
            entries.append({"action": m.group(1)})
    return entries


def parse_menus(lines):
    menus = []
    bar = []
    for line in lines:
        m = re.match(r'- `(menu\w*)`(?: "([^"]*)")?: (.*)$', line)
        if not m:
            continue
        body = m.group(3).rstrip(".")
        if m.group(1) == "menuBar":
            bar = re.findall(r"`(\w+)`", body)
            continue
        menus.append({"name": m.group(1), "title": m.group(2), "entries": split_entries(body)})
    return bar, menus


def parse_submenu_icons(text):
    m = re.search(r"The submenus (.*?) carry the icon \"([^\"]+)\" and `(\w+)` the icon \"([^\"]+)\"",
                  text)
    icons = {name: m.group(2) for name in re.findall(r"`(\w+)`", m.group(1))}
    icons[m.group(3)] = m.group(4)
    return icons


def parse_toolbars(lines, text):
    toolbars = []
    for cells in table_rows(lines):
        if cells[0] == "toolbar":
            continue
        name = cells[0].strip("`")
        area_cell = cells[2]
        area = area_cell.split(" ")[0].rstrip(",")
        body = re.sub(r"\s*\([^)]*\)", "", cells[3])
        entries = []
        if body != "none in the form":
            for item in body.split(", "):
                r = re.fullmatch(r"`actionCut_(\d+)` to `actionCut_(\d+)`", item)
                if r:
                    entries += [{"action": f"actionCut_{i}"}
                                for i in range(int(r.group(1)), int(r.group(2)) + 1)]
                else:
                    entries += split_entries(item)
        size = re.search(r"`%s` \((?:[^)]*?)icon size (\d+) x \d+" % name, text)
        toolbars.append({"name": name, "title": cells[1].strip('"'), "area": area,
                         "breakBefore": "new row" in area_cell,
                         "allowedAreas": [a for m in re.findall(r"allowed: ([a-z, ]+)\)", area_cell)
                                          for a in m.split(", ")],
                         "iconSize": int(size.group(1)) if size else 24,
                         "entries": entries})
    return toolbars


def main():
    source = Path(sys.argv[1]).read_text(encoding="utf-8")
    lines = source.splitlines()
    form = section(lines, r"# .*: Main window form$", r"# .*: Action catalogue$")
    catalogue = section(lines, r"# .*: Action catalogue$", r"# ")
    form_text = "\n".join(form)

    actions, groups = parse_catalogue(section(catalogue, r"\*\*Catalogue\*\*", r"\*Default shortcuts"))
    shortcuts = parse_shortcuts(section(catalogue, r"\*Default shortcuts", r"\*Tips\.\*"))
    tips = parse_tips(section(catalogue, r"\*Tips\.\*", r"\*\*Edge cases"))
    bar, menus = parse_menus(section(form, r"\*Menus\.\*", r"An action may sit"))
    toolbars = parse_toolbars(section(form, r"\*Toolbars\.\*", r"\*Dock "), form_text)
    tab_line = next(line for line in form if line.startswith("*Tab order.*"))
    tab_order = re.findall(r"`(\w+)`", tab_line)
    dock_icons = sorted(set(re.findall(r'":(/res/[^"]+\.png)"', form_text)))

    names = [a["name"] for a in actions]
    if len(names) != len(set(names)):
        sys.exit("an action name is listed twice")
    known = set(names)
    for s in shortcuts:
        if s["action"] not in known:
            sys.exit(f"shortcut for unknown action {s['action']}")
    for t in tips:
        if t["action"] not in known:
            sys.exit(f"tip for unknown action {t['action']}")

    fixture = {
        "actionCount": len(actions),
        "groups": groups,
        "actions": actions,
        "shortcuts": shortcuts,
        "tips": tips,
        "menuBar": bar,
        "menus": menus,
        "submenuIcons": parse_submenu_icons(form_text),
        "toolbars": toolbars,
        "dockTabOrder": tab_order,
        "formIcons": [":" + p for p in dock_icons],
    }
    out = Path(__file__).resolve().parent / "form_fixture.json"
    out.write_text(json.dumps(fixture, indent=1, ensure_ascii=False) + "\n", encoding="utf-8")
    print(f"{out}: {len(actions)} actions, {len(shortcuts)} shortcuts, {len(tips)} tips, "
          f"{len(menus)} menus, {len(toolbars)} toolbars")


if __name__ == "__main__":
    main()
