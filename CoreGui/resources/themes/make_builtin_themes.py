#!/usr/bin/env python3
"""Writes the two built-in themes, classic_light.json and classic_dark.json, beside this script.

The colour tables below are kept as the rows they were drawn up in; the script parses them and
writes the theme files in the theme file format (members by name, colours as #AARRGGBB). Run it
again after changing a table: python3 make_builtin_themes.py
The data is the project's own.
"""

import json
import os
import re

# Workspace colour names by index, three columns of (index, name).
WORKSPACE_NAMES = """
| 0 | `WorkspaceBackground` | 23 | `HandleBezierFill` | 46 | `SuccessLine` |
| 1 | `WorkspaceForeground` | 24 | `DragNodeLine` | 47 | `SuccessFill` |
| 2 | `GridMinor` | 25 | `DragNodeFill` | 48 | `PreviewBackground` |
| 3 | `GridMajor` | 26 | `DragConstrainXLine` | 49 | `PreviewCursor` |
| 4 | `DrawLine` | 27 | `DragConstrainXFill` | 50 | `PreviewWorkpiece` |
| 5 | `DrawFill` | 28 | `DragConstrainYLine` | 51 | `PreviewMove` |
| 6 | `SelectLine` | 29 | `DragConstrainYFill` | 52 | `PreviewCut` |
| 7 | `SelectFill` | 30 | `MeasurePrimLine` | 53 | `PreviewShapes` |
| 8 | `SelectExcLine` | 31 | `MeasureSelectedLine` | 54 | `PreviewProps` |
| 9 | `SelectExcFill` | 32 | `IntersectAddLine` | 55 | `PreviewRetractRapid` |
| 10 | `SelectIncLine` | 33 | `IntersectAddFill` | 56 | `PreviewRetractFeed` |
| 11 | `SelectIncFill` | 34 | `IntersectSubLine` | 57 | `PreviewPlungeRapid` |
| 12 | `SelectedNodeLine` | 35 | `IntersectSubFill` | 58 | `PreviewPlungeFeed` |
| 13 | `SelectedNodeFill` | 36 | `Tabs` | 59 | `PreviewBacklash` |
| 14 | `SelectedNodeSmoothLine` | 37 | `TabsError` | 60 | `PreviewBacklashLow` |
| 15 | `SelectedNodeSmoothFill` | 38 | `InfoLine` | 61 | `PreviewBacklashHigh` |
| 16 | `SelectedPrimLine` | 39 | `InfoFill` | 62 | `ImageTraceBackground` |
| 17 | `SelectedPrimFill` | 40 | `QuestionLine` | 63 | `ImageTraceLine` |
| 18 | `HandleLine` | 41 | `QuestionFill` | 64 | `BrandColorBase` |
| 19 | `HandleFill` | 42 | `WarningLine` | 65 | `BrandColorHigh` |
| 20 | `HandleRotateLine` | 43 | `WarningFill` | 66 | `BrandColorLow` |
| 21 | `HandleRotateFill` | 44 | `CriticalLine` | | |
| 22 | `HandleBezierLine` | 45 | `CriticalFill` | | |
"""

# Palette roles by index; each cell is Active / Disabled / Inactive.
PALETTE = """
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

# Icon roles; each cell is Normal / Disabled / Active / Selected.
ICONS = """
| Base | #00FFFFFF / #00FFFFFF / #00FFFFFF / #00FFFFFF | #00FFFFFF / #00FFFFFF / #00FFFFFF / #00FFFFFF |
| Foreground | #FF000000 / #FF626262 / #FF000000 / #FF000000 | #FFF2F2F2 / #FF666666 / #FFF2F2F2 / #FF000000 |
| Highlight | #FF00E1FF / #FF94B3B8 / #FF30D2E8 / #FF1AE4FF | #FF3498DB / #FF52616C / #FF5AA1D0 / #FF44A5E6 |
| Info | #FF25BA2E / #FF94B894 / #FF30E830 / #FF1AFF1A | #FF16A085 / #FF648881 / #FF27A189 / #FF11B897 |
| Question | #FF170000 / #FF120C0C / #FF170303 / #FF190000 | #FF0984E3 / #FF879CAC / #FF258EDE / #FF0592FF |
| Warning | #FFDB9B11 / #FFABA088 / #FFD8A12C / #FFF8AD0C | #FFFFC533 / #FF817456 / #FFEEC663 / #FFFFCE52 |
| Critical | #FFFF0000 / #FFB89494 / #FFE83030 / #FFFF1A1A | #FFE1482F / #FF6D5551 / #FFD56857 / #FFEC573F |
| Success | #FF00B61D / #FF5F8E66 / #FF14B42E / #FF00C820 | #FF34B24E / #FF8AA18F / #FF47B65E / #FF32CB52 |
"""

WORKSPACE_LIGHT = """
0 #FFBDC3C7, 1 #FF000000, 2 #8095A5A6, 3 #807F8C8D, 4 #FF000000, 5 #00000000, 6 #C83498DB, 7 #403498DB, 8 #C8E74C3C, 9 #40E74C3C, 10 #C82ECC71, 11 #402ECC71, 12 #80000000, 13 #C8C0392B, 14 #80000000, 15 #C827AE60, 16 #80000000, 17 #C82980B9, 18 #80000000, 19 #C8F39C12, 20 #C8C0392B, 21 #80C0392B, 22 #80000000, 23 #C81ABC9C, 24 #C8E056FD, 25 #80E056FD, 26 #C8C0392B, 27 #80C0392B, 28 #C82980B9, 29 #802980B9, 30 #802980B9, 31 #80E056FD, 32 #802C3E50, 33 #402C3E50, 34 #80E74C3C, 35 #40E74C3C, 36 #C85656FD, 37 #C8E03256, 38 #FF000000, 39 #FFA0FFFF, 40 #FF000000, 41 #FFA1BBFF, 42 #FF000000, 43 #FFF39C12, 44 #FF000000, 45 #FFE74C3C, 46 #FF000000, 47 #FFC0FFC0, 48 #FFECF0F1, 49 #FF4040FF, 50 #80808080, 51 #AAFF6D6D, 52 #FF000000, 53 #80FF00FF, 54 #3000FF00, 55 #FF00FF00, 56 #FF008000, 57 #FFFF0000, 58 #FF800000, 59 #FF1F1F1F, 60 #80004000, 61 #80FF00FF, 62 #FFF0F0F0, 63 #FFFF00FF, 64 #FFD12129, 65 #FFEB2227, 66 #FF701625.
"""

WORKSPACE_DARK_CHANGES = """
0 `WorkspaceBackground` #FF1E1E1E, 1 `WorkspaceForeground` #FFECF0F1, 2 `GridMinor` #807F8C8D, 3 `GridMajor` #8095A5A6, 39 `InfoFill` #FF16A085, 41 `QuestionFill` #FF0984E3, 47 `SuccessFill` #FF2ECC71, 51 `PreviewMove` #81800000, 62 `ImageTraceBackground` #FFBFBFBF.
"""

LAYER_COLORS = """
#FF000000, #FF0000FF, #FFFF0000, #FF00E000, #FFD0D000, #FFFF8000, #FF00E0E0, #FFFF00FF, #FFB4B4B4, #FF0000A0, #FFA00000, #FF00A000, #FFA0A000, #FFC08000, #FF00A0FF, #FFA000A0, #FF808080, #FF7D87B9, #FFBB7784, #FF4A6FE3, #FFD33F6A, #FF8CD78C, #FFF0B98D, #FFF6C4E1, #FFFA9ED4, #FF500A78, #FFB45A00, #FF004754, #FF86FA88, #FFFFDB66, #FFF36926, #FF0C96D9
"""

# Layers whose text colour is white; the others have black text.
WHITE_TEXT_LAYERS = """
0, 1, 2, 7, 9, 10, 11, 14, 15, 16, 19, 20, 25, 26, 27, 31
"""

PALETTE_GROUPS = ["Active", "Disabled", "Inactive"]
ICON_ROLES = ["Base", "Foreground", "Highlight", "Info", "Question", "Warning", "Critical",
              "Success"]
ICON_MODES = ["Normal", "Disabled", "Active", "Selected"]
COLOR = r"#[0-9A-Fa-f]{8}"
WHITE = "#FFFFFFFF"
BLACK = "#FF000000"
LAYER_COUNT = 32

THEMES = [
    # file, name, description, scheme, column of the two-theme tables
    ("classic_light.json", "Classic Light", "Classic Light Theme for Kerfora and Grindle", "light", 0),
    ("classic_dark.json", "Classic Dark", "Classic Dark Theme for Kerfora and Grindle", "dark", 1),
]


def rows(table):
    return [[cell.strip().strip("`") for cell in line.strip().strip("|").split("|")]
            for line in table.strip().splitlines()]


def workspace_names():
    named = {}
    for row in rows(WORKSPACE_NAMES):
        for i in range(0, len(row), 2):
            if row[i]:
                named[int(row[i])] = row[i + 1]
    assert sorted(named) == list(range(67)), "workspace names are not 0..66"
    return [named[i] for i in range(67)]


def cell_colours(cell, count):
    colours = [c.strip() for c in cell.split("/")]
    assert len(colours) == count and all(re.fullmatch(COLOR, c) for c in colours), cell
    return colours


def indexed_colours(text):
    found = {int(i): c for i, c in re.findall(r"(\d+)\s+(?:`\w+`\s+)?(" + COLOR + ")", text)}
    return found


def theme(column, scheme, name, description):
    palette = {}
    for row in rows(PALETTE):
        colours = cell_colours(row[2 + column], 3)
        palette[row[1]] = dict(zip(PALETTE_GROUPS, colours))
    assert len(palette) == 21

    icons = {}
    for row in rows(ICONS):
        icons[row[0]] = dict(zip(ICON_MODES, cell_colours(row[1 + column], 4)))
    assert list(icons) == ICON_ROLES

    colours = indexed_colours(WORKSPACE_LIGHT)
    assert sorted(colours) == list(range(67))
    if column == 1:
        colours.update(indexed_colours(WORKSPACE_DARK_CHANGES))
    workspace = {n: colours[i] for i, n in enumerate(workspace_names())}
    # Carried by the built-in files; the program does not read them.
    workspace["DragLine"] = "#C8D35400"
    workspace["DragFill"] = "#80D35400"

    layers = re.findall(COLOR, LAYER_COLORS)
    assert len(layers) == LAYER_COUNT
    white = {int(n) for n in re.findall(r"\d+", WHITE_TEXT_LAYERS)}
    workspace["LayerColors"] = layers
    workspace["LayerTextColors"] = [WHITE if i in white else BLACK for i in range(LAYER_COUNT)]

    return {
        "Version": 1,
        "Name": name,
        "Author": "Kerfora Software",
        "Description": description,
        "ReadOnly": True,
        "ColorScheme": scheme,
        "FlatMode": False,
        "Palette": palette,
        "IconTheme": icons,
        "Workspace": workspace,
    }


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for file_name, name, description, scheme, column in THEMES:
        with open(os.path.join(here, file_name), "w", encoding="utf-8") as out:
            json.dump(theme(column, scheme, name, description), out, indent=4)
            out.write("\n")


if __name__ == "__main__":
    main()
