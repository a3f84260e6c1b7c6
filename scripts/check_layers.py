#!/usr/bin/env python3
"""Checks the folder layering of CoreGui/ described in CoreGui/LAYERS.md.

Every file of CoreGui/ gets a layer from LAYER_TABLE below; a quoted #include of a header
in a higher layer fails the check, unless a row of the table allows that one edge. Files
of sdk/ may not include CoreGui/ at all, quoted or in angle brackets, nor any Qt header
(<Q...>): the SDK is plain C++. The table is copied into CoreGui/LAYERS.md, and
the check also fails when the two copies differ, so the page cannot go stale.

    check_layers.py [REPO_ROOT]     check the tree (default: the parent of scripts/)
    check_layers.py --self-test     check the checker against a small tree of its own

Exit status 0 when clean, 1 when an include breaks the layering, 2 on a usage error.
"""

import os
import re
import sys
import tempfile

# Lowest first; layers of the same rank may include each other.
LAYER_RANKS = {
    "geometry": 0,
    "core": 1,
    "platform": 1,
    "document": 2,
    "planning": 3,
    "laser": 4,
    "fileio": 5,
    "vision": 5,
    "ui": 6,
}

# One row per rule; paths are relative to CoreGui/. A path ending in "/" is a folder, one
# with an extension a single file, any other path both files of a class (.h and .cpp).
# The longest matching path decides a file's row.
#   layer          the file's layer
#   includes up to the highest layer the file may include (None: its own layer)
#   included from  layers or paths of lower files that may include it nonetheless
LAYER_TABLE = [
    # path                           layer       includes up to  included from
    ("core/geometry/",               "geometry", None,           ()),
    ("core/",                        "core",     None,           ()),
    ("core/AppGlobals.h",            "core",     "ui",           ()),
    ("platform/",                    "platform", None,           ()),
    # The capture calls hand out camera planes and settings and queue on the camera task queue.
    ("platform/RTVisionAPI",         "platform", "vision",       ()),
    ("platform/RTVisionAPI_Qt.cpp",  "platform", "vision",       ()),
    ("document/",                    "document", None,           ()),
    ("planning/",                    "planning", None,           ()),
    ("laser/",                       "laser",    None,           ()),
    ("laser/Protocol.h",             "laser",    None,           ("planning", "document/ProjectSections.cpp",
                                                                  "document/PrintAndCutAlignment.cpp")),
    ("laser/ConnectionKind.h",       "laser",    None,           ("document/DeviceDefinition.cpp",)),
    ("laser/ProtocolDescriptor.h",   "laser",    None,           ("document/DeviceDefinition.cpp",)),
    ("fileio/",                      "fileio",   None,           ()),
    ("vision/",                      "vision",   None,           ()),
    ("ui/",                          "ui",       None,           ()),
    ("main.cpp",                     "ui",       None,           ()),
]

SOURCE_EXTENSIONS = (".h", ".hpp", ".cpp", ".cc", ".cxx", ".c", ".inl")
SKIPPED_FOLDERS = ("resources",)
INCLUDE_RE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
ANGLE_INCLUDE_RE = re.compile(r'^\s*#\s*include\s*<([^>]+)>')
# Qt's headers: <QString>, <QtCore/QObject> and the like.
QT_HEADER_RE = re.compile(r'^(Q[A-Za-z]|Qt[A-Za-z]*/)')
LAYERS_PAGE = os.path.join("CoreGui", "LAYERS.md")


def stem(path):
    return os.path.splitext(path)[0]


def matches(pattern, path):
    if pattern.endswith("/"):
        return path.startswith(pattern)
    if os.path.splitext(pattern)[1]:
        return path == pattern
    return stem(path) == pattern


def row_of(path):
    """The table row of a CoreGui-relative path, or None."""
    best = None
    for row in LAYER_TABLE:
        if matches(row[0], path) and (best is None or len(row[0]) > len(best[0])):
            best = row
    return best


def allowed(from_path, from_row, to_path, to_row):
    ceiling = from_row[2] or from_row[1]
    if LAYER_RANKS[to_row[1]] <= LAYER_RANKS[ceiling]:
        return True
    return any(who == from_row[1] or matches(who, from_path) for who in to_row[3])


def source_files(top):
    for folder, dirs, files in os.walk(top):
        dirs[:] = sorted(d for d in dirs if d not in SKIPPED_FOLDERS)
        for name in sorted(files):
            if name.endswith(SOURCE_EXTENSIONS):
                yield os.path.join(folder, name)


def includes(path, pattern=INCLUDE_RE):
    with open(path, encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = pattern.match(line)
            if m:
                yield number, m.group(1)


def resolve_in_core(core, file_path, target):
    """The CoreGui-relative path an include of a CoreGui file names, or None."""
    if os.path.exists(os.path.join(core, target)) or row_of(target):
        return os.path.normpath(target).replace(os.sep, "/")
    beside = os.path.normpath(os.path.join(os.path.dirname(file_path), target))
    if os.path.exists(beside) and beside.startswith(core + os.sep):
        return os.path.relpath(beside, core).replace(os.sep, "/")
    return None  # a generated or outside header


def check_core(root, problems):
    core = os.path.join(root, "CoreGui")
    for path in source_files(core):
        rel = os.path.relpath(path, core).replace(os.sep, "/")
        shown = "CoreGui/" + rel
        row = row_of(rel)
        if row is None:
            problems.append(f"{shown}: no layer; add its folder to LAYER_TABLE in "
                            f"scripts/check_layers.py and to {LAYERS_PAGE}")
            continue
        for number, target in includes(path):
            target_rel = resolve_in_core(core, path, target)
            target_row = row_of(target_rel) if target_rel else None
            if target_row and not allowed(rel, row, target_rel, target_row):
                problems.append(f'{shown}:{number}: #include "{target}": '
                                f"{row[1]} may not include {target_row[1]}")


def check_sdk(root, problems):
    sdk = os.path.join(root, "sdk")
    core = os.path.join(root, "CoreGui")
    if not os.path.isdir(sdk):
        return
    # As the build sees them: the SDK folder, each library's own folder (its platform/ layer
    # lives there) and every inc/.
    libraries = [os.path.join(sdk, d) for d in sorted(os.listdir(sdk))
                 if os.path.isfile(os.path.join(sdk, d, "CMakeLists.txt"))]
    include_dirs = [sdk] + libraries + [os.path.join(d, "inc") for d, subdirs, _ in os.walk(sdk) if "inc" in subdirs]
    core_folders = {p.split("/")[0] for p, *_ in LAYER_TABLE} | {"CoreGui"}
    for path in source_files(sdk):
        shown = os.path.relpath(path, root).replace(os.sep, "/")
        for number, target in includes(path):
            beside = os.path.normpath(os.path.join(os.path.dirname(path), target))
            candidates = [beside] + [os.path.normpath(os.path.join(d, target)) for d in include_dirs]
            if any(os.path.exists(c) and c.startswith(sdk + os.sep) for c in candidates):
                continue
            if beside.startswith(core + os.sep) or target.split("/")[0] in core_folders:
                problems.append(f'{shown}:{number}: #include "{target}": sdk may not include CoreGui')
        for number, target in includes(path, ANGLE_INCLUDE_RE):
            if target.split("/")[0] in core_folders:
                problems.append(f"{shown}:{number}: #include <{target}>: sdk may not include CoreGui")
            elif QT_HEADER_RE.match(target):
                problems.append(f"{shown}:{number}: #include <{target}>: sdk may not include Qt")


def page_table(root):
    """The rows of the layer table in CoreGui/LAYERS.md, in the script's tuple form."""
    rows = []
    cell_re = re.compile(r"`([^`]+)`")
    with open(os.path.join(root, LAYERS_PAGE), encoding="utf-8") as f:
        for line in f:
            cells = [c.strip() for c in line.strip().strip("|").split("|")]
            if len(cells) != 4 or not cells[0].startswith("`"):
                continue
            path = cell_re.findall(cells[0])[0]
            up_to = cells[2].strip("`") if cells[2] not in ("", "-") else None
            included_from = tuple(cell_re.findall(cells[3]))
            rows.append((path, cells[1], up_to, included_from))
    return rows


def check_page(root, problems):
    if not os.path.exists(os.path.join(root, LAYERS_PAGE)):
        problems.append(f"{LAYERS_PAGE}: missing")
        return
    page = set(page_table(root))
    script = set(LAYER_TABLE)
    for row in sorted(script - page):
        problems.append(f"{LAYERS_PAGE}: lacks the table row {row}")
    for row in sorted(page - script):
        problems.append(f"{LAYERS_PAGE}: has a row the script does not: {row}")


def check(root, with_page=True):
    problems = []
    check_core(root, problems)
    check_sdk(root, problems)
    if with_page:
        check_page(root, problems)
    return problems


def self_test():
    """Runs the check on a small tree whose every file is a case: the includes marked "!"
    break the layering and must be reported, every other one must pass."""
    cases = {
        "CoreGui/core/geometry/Point.h": ["core/geometry/Rect.h", "!core/Log.h"],
        "CoreGui/core/geometry/Rect.h": [],
        "CoreGui/core/Log.h": ["core/geometry/Point.h", "platform/Timer.h"],
        "CoreGui/core/Tool.cpp": ["core/AppGlobals.h", "!ui/Panel.h", "!document/Doc.h"],
        "CoreGui/core/AppGlobals.h": ["document/Doc.h", "laser/Driver.h", "ui/Panel.h"],
        "CoreGui/platform/Timer.h": ["core/Log.h"],
        "CoreGui/document/Doc.h": ["document/pathengine/PathTree.h", "!planning/Planner.h", "!laser/Protocol.h"],
        "CoreGui/document/ProjectSections.cpp": ["laser/Protocol.h", "!laser/Driver.h"],
        "CoreGui/document/DeviceDefinition.cpp": ["laser/ConnectionKind.h", "laser/ProtocolDescriptor.h"],
        "CoreGui/document/pathengine/PathTree.h": [],
        "CoreGui/document/pathengine/PathTree.cpp": ["document/pathengine/PathTree.h", "!planning/Planner.h", "!laser/Protocol.h"],
        "CoreGui/planning/Planner.h": [],
        "CoreGui/planning/Planner.cpp": ["document/Doc.h", "laser/Protocol.h", "!laser/ConnectionKind.h"],
        "CoreGui/laser/Protocol.h": [],
        "CoreGui/laser/ConnectionKind.h": [],
        "CoreGui/laser/ProtocolDescriptor.h": [],
        "CoreGui/laser/Driver.h": ["laser/Protocol.h", "!fileio/Reader.h", "Beside.h", "ui_Generated.h"],
        "CoreGui/laser/Beside.h": [],
        "CoreGui/fileio/Reader.h": ["vision/Camera.h"],
        "CoreGui/vision/Camera.h": [],
        "CoreGui/ui/Panel.h": ["core/Log.h", "laser/Driver.h", "fileio/Reader.h"],
        "CoreGui/extra/Loose.cpp": [],  # a folder the table does not know
        "sdk/utils/inc/utils/Strings.h": [],
        "sdk/utils/src/Strings.cpp": ["utils/Strings.h", "!core/Log.h", "!../../../CoreGui/ui/Panel.h"],
        "sdk/utils/src/Plain.cpp": ["<string>", "<arpa/inet.h>", "<boost/json.hpp>", "<queue>", "utils_export.h"],
        "sdk/utils/src/QtText.cpp": ["!<QString>", "!<QtCore/QObject>", "<quadmath.h>", "<string>"],
        "sdk/utils/src/CoreAngle.cpp": ["!<core/Log.h>", "!<CoreGui/ui/Panel.h>", "!<document/Doc.h>"],
    }
    expected = {("CoreGui/extra/Loose.cpp", None)}
    with tempfile.TemporaryDirectory() as root:
        for path, targets in cases.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as f:
                f.write("#pragma once\n")
                for line, target in enumerate(targets, 2):
                    name = target.lstrip("!")
                    f.write(f"#include {name}\n" if name.startswith("<") else f'#include "{name}"\n')
                    if target.startswith("!"):
                        expected.add((path, line))
        problems = check(root, with_page=False)
    found = set()
    for p in problems:
        m = re.match(r"([^:]+):(\d+):", p)
        found.add((m.group(1), int(m.group(2))) if m else (p.split(":")[0], None))
    for path, line in sorted(expected - found, key=str):
        print(f"self-test: not reported: {path}:{line}")
    for path, line in sorted(found - expected, key=str):
        print(f"self-test: reported wrongly: {path}:{line}")
    ok = found == expected
    print(f"self-test: {len(expected)} offences among {len(cases)} files: "
          + ("all reported, nothing else" if ok else "FAILED"))
    return 0 if ok else 1


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    if len(argv) > 2 or (len(argv) == 2 and argv[1].startswith("-")):
        print(__doc__)
        return 2
    root = os.path.abspath(argv[1] if len(argv) == 2 else os.path.join(os.path.dirname(__file__), ".."))
    problems = check(root)
    for p in problems:
        print(p)
    if problems:
        print(f"check_layers: {len(problems)} problem(s) with the layering of {LAYERS_PAGE}")
        return 1
    print(f"check_layers: every include of CoreGui/ and sdk/ keeps the layering of {LAYERS_PAGE}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
