#!/usr/bin/env python3
"""Writes builtin_colours.json: the colours the two built-in themes must hold, by number.

The tables are kept here as the rows they were drawn up in, apart from the generator of the
theme files, so that a fault in either shows. Output layout, per theme name:
  "palette":   21 roles x [Active, Disabled, Inactive]
  "icons":     8 roles x [Normal, Disabled, Active, Selected]
  "workspace": 67 colours by index
  "layerColors", "layerTextColors": 32 colours each
  "unread":    members the files carry and the program does not read
and "iconDefaults": 8 roles x 4 modes, the icon colours a theme file may leave out.
Colours are "#AARRGGBB". Run: python3 make_builtin_colours.py
"""

import json
import os
import re

PALETTE_ROWS = """
| 0 | `WindowText` | #FF000000 / #FF787878 / #FF000000 | #FFFFFFFF / #FF9D9D9D / #FFFFFFFF |
| 1 | `Button` | #FFF0F0F0 / #FFF0F0F0 / #FFF0F0F0 | #FF3C3C3C / #FF3C3C3C / #FF3C3C3C |
| 2 | `Light` | #FFFFFFFF / #FFFFFFFF / #FFFFFFFF | #FF787878 / #FF787878 / #FF787878 |
| 3 | `Midlight` | #FFE3E3E3 / #FFF7F7F7 / #FFE3E3E3 | #FF5A5A5A / #FF5A5A5A / #FF5A5A5A |
| 4 | `Dark` | #FFA0A0A0 / #FFA0A0A0 / #FFA0A0A0 | #FF1E1E1E / #FF1E1E1E / #FF1E1E1E |
| 5 | `Mid` | #FFA0A0A0 / #FFA0A0A0 / #FFA0A0A0 | #FF282828 / #FF282828 / #FF282828 |
| 6 | `Text` | #FF000000 / #FF787878 / #FF000000 | #FFFFFFFF / #FF9D9D9D / #FFFFFFFF |
| 7 | `BrightText` | #FFFFFFFF / #FFFFFFFF / #FFFFFFFF | #FF99EBFF / #FF99EBFF / #FF99EBFF |
| 8 | `ButtonText` | #FF000000 / #FF787878 / #FF000000 | #FFFFFFFF / #FF9D9D9D / #FFFFFFFF |
| 9 | `Base` | #FFFFFFFF / #FFF0F0F0 / #FFFFFFFF | #FF2D2D2D / #FF1E1E1E / #FF2D2D2D |
| 10 | `Window` | #FFF0F0F0 / #FFF0F0F0 / #FFF0F0F0 | #FF1E1E1E / #FF1E1E1E / #FF1E1E1E |
| 11 | `Shadow` | #FF696969 / #FF000000 / #FF696969 | #FF000000 / #FF000000 / #FF000000 |
| 12 | `Highlight` | #FF0078D4 / #FF0078D4 / #FFF0F0F0 | #FF0078D4 / #FF0078D4 / #FF1E1E1E |
| 13 | `HighlightedText` | #FFFFFFFF / #FFFFFFFF / #FF000000 | #FFFFFFFF / #FFFFFFFF / #FFFFFFFF |
| 14 | `Link` | #FF0000FF / #FF0000FF / #FF0000FF | #FF0078D4 / #FF308CC6 / #FF0078D4 |
| 15 | `LinkVisited` | #FFFF00FF / #FFFF00FF / #FFFF00FF | #FF001A68 / #FFFF00FF / #FF001A68 |
| 16 | `AlternateBase` | #FFE9E7E3 / #FFF7F7F7 / #FFE9E7E3 | #FF3A3732 / #FF343434 / #FF423F39 |
| 17 | `NoRole` | #FF000000 / #FF000000 / #FF000000 | #FF000000 / #FF000000 / #FF000000 |
| 18 | `ToolTipBase` | #FFFFFFDC / #FFFFFFDC / #FFFFFFDC | #FF3C3C3C / #FFFFFFDC / #FF3C3C3C |
| 19 | `ToolTipText` | #FF000000 / #FF000000 / #FF000000 | #FFD4D4D4 / #FF000000 / #FFD4D4D4 |
| 20 | `PlaceholderText` | #80000000 / #80000000 / #80000000 | #80FFFFFF / #80FFFFFF / #80FFFFFF |
"""

ICON_ROWS = """
| Base | #00FFFFFF / #00FFFFFF / #00FFFFFF / #00FFFFFF | #00FFFFFF / #00FFFFFF / #00FFFFFF / #00FFFFFF |
| Foreground | #FF000000 / #FF626262 / #FF000000 / #FF000000 | #FFF2F2F2 / #FF666666 / #FFF2F2F2 / #FF000000 |
| Highlight | #FF00E1FF / #FF94B3B8 / #FF30D2E8 / #FF1AE4FF | #FF3498DB / #FF52616C / #FF5AA1D0 / #FF44A5E6 |
| Info | #FF25BA2E / #FF94B894 / #FF30E830 / #FF1AFF1A | #FF16A085 / #FF648881 / #FF27A189 / #FF11B897 |
| Question | #FF170000 / #FF120C0C / #FF170303 / #FF190000 | #FF0984E3 / #FF879CAC / #FF258EDE / #FF0592FF |
| Warning | #FFDB9B11 / #FFABA088 / #FFD8A12C / #FFF8AD0C | #FFFFC533 / #FF817456 / #FFEEC663 / #FFFFCE52 |
| Critical | #FFFF0000 / #FFB89494 / #FFE83030 / #FFFF1A1A | #FFE1482F / #FF6D5551 / #FFD56857 / #FFEC573F |
| Success | #FF00B61D / #FF5F8E66 / #FF14B42E / #FF00C820 | #FF34B24E / #FF8AA18F / #FF47B65E / #FF32CB52 |
"""

LIGHT_WORKSPACE = """
Workspace colours of Classic Light, by index: 0 #FFBDC3C7, 1 #FF000000, 2 #8095A5A6, 3 #807F8C8D, 4 #FF000000, 5 #00000000, 6 #C83498DB, 7 #403498DB, 8 #C8E74C3C, 9 #40E74C3C, 10 #C82ECC71, 11 #402ECC71, 12 #80000000, 13 #C8C0392B, 14 #80000000, 15 #C827AE60, 16 #80000000, 17 #C82980B9, 18 #80000000, 19 #C8F39C12, 20 #C8C0392B, 21 #80C0392B, 22 #80000000, 23 #C81ABC9C, 24 #C8E056FD, 25 #80E056FD, 26 #C8C0392B, 27 #80C0392B, 28 #C82980B9, 29 #802980B9, 30 #802980B9, 31 #80E056FD, 32 #802C3E50, 33 #402C3E50, 34 #80E74C3C, 35 #40E74C3C, 36 #C85656FD, 37 #C8E03256, 38 #FF000000, 39 #FFA0FFFF, 40 #FF000000, 41 #FFA1BBFF, 42 #FF000000, 43 #FFF39C12, 44 #FF000000, 45 #FFE74C3C, 46 #FF000000, 47 #FFC0FFC0, 48 #FFECF0F1, 49 #FF4040FF, 50 #80808080, 51 #AAFF6D6D, 52 #FF000000, 53 #80FF00FF, 54 #3000FF00, 55 #FF00FF00, 56 #FF008000, 57 #FFFF0000, 58 #FF800000, 59 #FF1F1F1F, 60 #80004000, 61 #80FF00FF, 62 #FFF0F0F0, 63 #FFFF00FF, 64 #FFD12129, 65 #FFEB2227, 66 #FF701625.
"""

DARK_WORKSPACE = """
Classic Dark has the same workspace colours except: 0 `WorkspaceBackground` #FF1E1E1E, 1 `WorkspaceForeground` #FFECF0F1, 2 `GridMinor` #807F8C8D, 3 `GridMajor` #8095A5A6, 39 `InfoFill` #FF16A085, 41 `QuestionFill` #FF0984E3, 47 `SuccessFill` #FF2ECC71, 51 `PreviewMove` #81800000, 62 `ImageTraceBackground` #FFBFBFBF.
"""

LAYERS = """
Both built-in themes have the same layer colours. "LayerColors", layers 0 to 31: #FF000000, #FF0000FF, #FFFF0000, #FF00E000, #FFD0D000, #FFFF8000, #FF00E0E0, #FFFF00FF, #FFB4B4B4, #FF0000A0, #FFA00000, #FF00A000, #FFA0A000, #FFC08000, #FF00A0FF, #FFA000A0, #FF808080, #FF7D87B9, #FFBB7784, #FF4A6FE3, #FFD33F6A, #FF8CD78C, #FFF0B98D, #FFF6C4E1, #FFFA9ED4, #FF500A78, #FFB45A00, #FF004754, #FF86FA88, #FFFFDB66, #FFF36926, #FF0C96D9. "LayerTextColors": white (#FFFFFFFF) for layers 0, 1, 2, 7, 9, 10, 11, 14, 15, 16, 19, 20, 25, 26, 27, 31; black (#FF000000) for the others.
"""

# The members of the built-in files besides their colour tables.
MEMBERS = """
Two resource files, ":/res/themes/classic_light.json" and ":/res/themes/classic_dark.json". Their top-level members: "Version" 1; "Name" "Classic Light" / "Classic Dark"; "Author" "Kerfora Software"; "Description" "Classic Light Theme for Kerfora and Grindle" / "Classic Dark Theme for Kerfora and Grindle"; "ReadOnly" true; "ColorScheme" "light" / "dark"; "FlatMode" false ("Author" and "FlatMode" are not read). Their "Workspace" objects also carry "DragLine" #C8D35400 and "DragFill" #80D35400, which are not read. Their colours:
"""

# What a theme file may leave out of an icon role: opaque, Normal / Disabled / Active / Selected.
ICON_DEFAULT_ROWS = """
| Base | #FFFFFF | #FFFFFF | #FFFFFF | #FFFFFF |
| Foreground | #000000 | #666666 | #000000 | #000000 |
| Highlight | #00E1FF | #00E1FF | #00E1FF | #00E1FF |
| Info | #00FF00 | #66AA66 | #00FF00 | #00FF00 |
| Question | #170000 | #333388 | #333388 | #333388 |
| Warning | #DB9B11 | #8B8B61 | #DB9B11 | #DB9B11 |
| Critical | #FF0000 | #AA6666 | #FF0000 | #FF0000 |
| Success | #00B61D | #34B24E | #00B61D | #00B61D |
"""

HEX = r"#[0-9A-F]{8}"


def two_columns(table, per_cell):
    light, dark = [], []
    for line in table.strip().splitlines():
        cells = line.split("|")[1:-1]
        light_cell, dark_cell = cells[-2], cells[-1]
        for out, cell in ((light, light_cell), (dark, dark_cell)):
            colours = re.findall(HEX, cell)
            assert len(colours) == per_cell, line
            out.append(colours)
    return light, dark


def by_index(text):
    pairs = re.findall(r"(\d+) (?:`[A-Za-z]+` )?(" + HEX + ")", text)
    return {int(i): c for i, c in pairs}


def main():
    palette_light, palette_dark = two_columns(PALETTE_ROWS, 3)
    icons_light, icons_dark = two_columns(ICON_ROWS, 4)
    assert len(palette_light) == 21 and len(icons_light) == 8

    light = by_index(LIGHT_WORKSPACE.split("by index:")[1])
    dark = dict(light)
    dark.update(by_index(DARK_WORKSPACE.split("except:")[1]))
    assert sorted(light) == list(range(67))

    colours_text, text_colours_text = LAYERS.split('"LayerTextColors"')
    layer_colours = re.findall(HEX, colours_text.split("31:")[1])
    white_part = text_colours_text.split("for layers")[1].split(";")[0]
    white = [int(n) for n in re.findall(r"\d+", white_part)]
    layer_text = ["#FFFFFFFF" if i in white else "#FF000000" for i in range(32)]
    assert len(layer_colours) == 32

    icon_defaults = []
    for line in ICON_DEFAULT_ROWS.strip().splitlines():
        colours = re.findall(r"#([0-9A-F]{6})\b", line)
        assert len(colours) == 4, line
        icon_defaults.append(["#FF" + c for c in colours])
    assert len(icon_defaults) == 8

    author = re.search(r'"Author" "([^"]+)"', MEMBERS).group(1)
    flat_mode = re.search(r'"FlatMode" (true|false)', MEMBERS).group(1) == "true"
    drag_line = re.search(r'"DragLine" (' + HEX + ")", MEMBERS).group(1)
    drag_fill = re.search(r'"DragFill" (' + HEX + ")", MEMBERS).group(1)
    unread = {"Author": author, "FlatMode": flat_mode,
              "Workspace": {"DragLine": drag_line, "DragFill": drag_fill}}

    out = {"iconDefaults": icon_defaults}
    for name, palette, icons, workspace in (
            ("Classic Light", palette_light, icons_light, light),
            ("Classic Dark", palette_dark, icons_dark, dark)):
        out[name] = {
            "palette": palette,
            "icons": icons,
            "workspace": [workspace[i] for i in range(67)],
            "layerColors": layer_colours,
            "layerTextColors": layer_text,
            "unread": unread,
        }
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "builtin_colours.json"), "w", encoding="utf-8") as f:
        json.dump(out, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
