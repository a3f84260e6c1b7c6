#!/usr/bin/env python3
"""Pseudo translations for the window tests, in which every translated text gets the prefix "xx:".

Without arguments: writes form_test_xx.ts beside this script from form_fixture.json, a
translation of the context "MainWindow" in which every action text and menu title gets the
prefix and the default shortcut of action_New becomes "Ctrl+F9". The form test builds it with
lrelease and checks that the form's retranslation reaches every text and the default shortcuts.

With --catalogue IN.ts --out OUT.ts: writes OUT.ts from a catalogue lupdate wrote, with every
message of every context translated as the prefix + its source (each plural form alike), in
the language named by --language (default "xx"). The pseudo-translation test builds it with
lrelease and looks for a text of the program the translation does not reach."""

import argparse
import json
import xml.etree.ElementTree as ET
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


def write_form_translation():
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


def write_catalogue_translation(catalogue, out, language):
    """Every message of catalogue translated as PREFIX + source; returns how many."""
    tree = ET.parse(catalogue)
    root = tree.getroot()
    root.set("language", language)
    count = 0
    for msg in root.iter("message"):
        source = msg.findtext("source")
        if source is None:
            continue
        translation = msg.find("translation")
        if translation is None:
            translation = ET.SubElement(msg, "translation")
        translation.attrib.pop("type", None)
        text = PREFIX + source
        forms = translation.findall("numerusform")
        if msg.get("numerus") == "yes":
            for form in forms:
                translation.remove(form)
            # Two forms cover the plural rules lrelease knows for an unknown language.
            for _ in range(2):
                ET.SubElement(translation, "numerusform").text = text
        else:
            translation.text = text
        count += 1
    partial = Path(str(out) + ".new")
    with open(partial, "wb") as f:
        f.write(b'<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n')
        tree.write(f, encoding="utf-8", xml_declaration=False)
    partial.replace(out)
    return count


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--catalogue", type=Path, help="a .ts file lupdate wrote")
    parser.add_argument("--out", type=Path, help="the pseudo translation to write")
    parser.add_argument("--language", default="xx")
    args = parser.parse_args()
    if args.catalogue is None and args.out is None:
        write_form_translation()
        return 0
    if args.catalogue is None or args.out is None:
        parser.error("--catalogue and --out go together")
    try:
        count = write_catalogue_translation(args.catalogue, args.out, args.language)
    except (OSError, ET.ParseError) as e:
        parser.exit(1, f"make_test_translation: {e}\n")
    print(f"{count} messages")
    return 0


if __name__ == "__main__":
    raise SystemExit(main())
