#!/usr/bin/env python3
"""Writes form_test_xx.ts beside this script from form_fixture.json: a translation of the
context "MainWindow" in which every action text and menu title gets the prefix "xx:" and the
default shortcut of action_New becomes "Ctrl+F9". The form test builds it with lrelease and
checks that the form's retranslation reaches every text and the default shortcuts."""

import json
from pathlib import Path
from xml.sax.saxutils import escape

HERE = Path(__file__).resolve().parent
PREFIX = "xx:"
SHORTCUT_CHANGES = {"Ctrl+N": "Ctrl+F9"}


def message(source, translation):
    return ("    <message>\n"
            f"        <source>{escape(source)}</source>\n"
            f"        <translation>{escape(translation)}</translation>\n"
            "    </message>\n")


def main():
    fixture = json.loads((HERE / "form_fixture.json").read_text(encoding="utf-8"))
    sources = {}
    for action in fixture["actions"]:
        sources.setdefault(action["text"], PREFIX + action["text"])
    for menu in fixture["menus"]:
        sources.setdefault(menu["title"], PREFIX + menu["title"])
    for source, translation in SHORTCUT_CHANGES.items():
        sources[source] = translation
    body = "".join(message(s, t) for s, t in sources.items())
    ts = ('<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n'
          '<TS version="2.1" language="xx">\n<context>\n    <name>MainWindow</name>\n'
          f"{body}</context>\n</TS>\n")
    (HERE / "form_test_xx.ts").write_text(ts, encoding="utf-8")


if __name__ == "__main__":
    main()
