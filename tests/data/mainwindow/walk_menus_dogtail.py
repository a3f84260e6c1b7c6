#!/usr/bin/env python3
"""Walks the menus of a running main window through AT-SPI with dogtail and compares every
menu's entries (text, separator, submenu, enabled state) with form_fixture.json.

    walk_menus_dogtail.py <application name> <form_fixture.json>

Prints one line per difference and exits 1 when there is any, 2 when the application or its
menu bar cannot be found, 0 when the menus match."""

import json
import sys
import time

from dogtail.config import config

config.checkForA11y = False  # the session bus of the test run has no desktop settings
config.searchBackoffDuration = 0.2
config.searchCutoffCount = 25
config.logDebugToFile = False
config.logDebugToStdOut = False

from dogtail import tree  # noqa: E402

FIND_TIMEOUT_S = 30


def strip_mnemonic(text):
    return text.replace("&&", "\0").replace("&", "").replace("\0", "&")


def popup_of(node):
    """The list of a menu entry that opens a menu, or None for a plain entry."""
    kids = node.children
    if len(kids) == 1 and kids[0].roleName in ("popup menu", "menu"):
        return kids[0]
    return None


def shown(node):
    if node.roleName == "separator":
        return ("separator", "")
    if popup_of(node) is not None:
        return ("submenu", node.name)
    return ("item", node.name, bool(node.sensitive))


def find_application(name):
    deadline = time.time() + FIND_TIMEOUT_S
    while time.time() < deadline:
        for app in tree.root.applications():
            if app.name == name:
                return app
        time.sleep(0.2)
    return None


def main():
    app_name, fixture_path = sys.argv[1], sys.argv[2]
    with open(fixture_path, encoding="utf-8") as f:
        fixture = json.load(f)
    app = find_application(app_name)
    if app is None:
        print(f"no application {app_name!r} on the accessibility bus")
        return 2
    bars = app.findChildren(lambda n: n.roleName == "menu bar")
    if len(bars) != 1:
        print(f"{len(bars)} menu bars found")
        return 2

    actions = {a["name"]: a for a in fixture["actions"]}
    menus = {m["name"]: m for m in fixture["menus"]}

    def listed(entry):
        if "separator" in entry:
            return ("separator", "")
        if "submenu" in entry:
            return ("submenu", strip_mnemonic(menus[entry["submenu"]]["title"]))
        action = actions[entry["action"]]
        return ("item", strip_mnemonic(action["text"]), action["enabled"])

    differences = []
    walked = 0

    def compare(popup, menu_name, path):
        nonlocal walked
        walked += 1
        entries = menus[menu_name]["entries"]
        nodes = popup.children
        want = [listed(e) for e in entries]
        got = [shown(n) for n in nodes]
        if got != want:
            at = next((i for i, (g, w) in enumerate(zip(got, want)) if g != w), min(len(got), len(want)))
            differences.append(f"{path}, entry {at}: shown {got[at:at + 1]}, listed {want[at:at + 1]} "
                               f"({len(got)} shown, {len(want)} listed)")
            return
        for entry, node in zip(entries, nodes):
            if "submenu" in entry:
                compare(popup_of(node), entry["submenu"], f"{path} > {node.name}")

    bar_nodes = bars[0].children
    want_bar = [("submenu", strip_mnemonic(menus[n]["title"])) for n in fixture["menuBar"]]
    got_bar = [shown(n) for n in bar_nodes]
    if got_bar != want_bar:
        differences.append(f"menu bar: shown {got_bar}\n    listed {want_bar}")
    else:
        for name, node in zip(fixture["menuBar"], bar_nodes):
            compare(popup_of(node), name, node.name)

    for line in differences:
        print(line)
    print(f"walked {walked} menus, {len(differences)} differences")
    return 1 if differences else 0


if __name__ == "__main__":
    sys.exit(main())
