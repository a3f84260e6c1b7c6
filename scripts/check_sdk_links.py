#!/usr/bin/env python3
"""Checks what each built SDK library links, from the NEEDED entries of `readelf -d`.

An SDK library is plain C++: it never needs Qt or the program's core (KerforaCore), and it
needs another SDK library only when its row of ALLOWED_LINKS below names it. System and
Debian libraries (the C and C++ run-times, Boost, ...) are not judged here.

    check_sdk_links.py LIBRARY.so...   check built libraries
    check_sdk_links.py --self-test     check the checker against readelf texts of its own

Exit status 0 when clean, 1 when a library links what it may not, 2 on a usage error.
"""

import os
import re
import subprocess
import sys

# One row per SDK library: the SDK libraries it may link. Each library adds its row as it
# lands; a built library without a row fails.
ALLOWED_LINKS = {
    "utils": [],
    "TarvoCal": [],
    "param": ["utils"],
    "transfer": ["utils"],
    "executor": ["utils", "param", "TarvoCal", "transfer"],
    "gvc2dll": ["utils", "param", "executor", "transfer"],
}

NEEDED_RE = re.compile(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]")
FORBIDDEN_RE = re.compile(r"^lib(Qt\d*\w*|KerforaCore\w*)\.so")


def library_name(file_name):
    """"libutils.so.1" -> "utils"."""
    m = re.match(r"^lib(.+?)\.so(\.|$)", os.path.basename(file_name))
    return m.group(1) if m else None


def needed_of(readelf_text):
    return NEEDED_RE.findall(readelf_text)


def problems_of(name, needed):
    problems = []
    if name not in ALLOWED_LINKS:
        return [f"lib{name}.so: no row in ALLOWED_LINKS of scripts/check_sdk_links.py"]
    for entry in needed:
        if FORBIDDEN_RE.match(entry):
            problems.append(f"lib{name}.so needs {entry}: an SDK library never links Qt or KerforaCore")
            continue
        other = library_name(entry)
        if other in ALLOWED_LINKS and other != name and other not in ALLOWED_LINKS[name]:
            allowed = ", ".join(ALLOWED_LINKS[name]) or "none"
            problems.append(f"lib{name}.so needs {entry}: its row allows {allowed}")
    return problems


def check_file(path):
    name = library_name(path)
    if name is None:
        return [f"{path}: not a shared library name"]
    try:
        text = subprocess.run(["readelf", "-d", path], check=True, capture_output=True, text=True).stdout
    except (OSError, subprocess.CalledProcessError) as e:
        return [f"{path}: readelf failed: {e}"]
    return problems_of(name, needed_of(text))


def readelf_text(*needed):
    return "\n".join(f" 0x0000000000000001 (NEEDED)             Shared library: [{n}]" for n in needed)


def self_test():
    global ALLOWED_LINKS
    saved = ALLOWED_LINKS
    ALLOWED_LINKS = {"utils": [], "param": ["utils"]}
    system = ("libstdc++.so.6", "libc.so.6", "libboost_json.so.1.81.0", "libasan.so.8")
    cases = [
        # library, needed, should fail
        ("utils", system, False),
        ("utils", system + ("libQt6Core.so.6",), True),
        ("utils", ("libQt6Widgets.so.6",), True),
        ("utils", ("libKerforaCore.so",), True),
        ("utils", ("libparam.so",), True),
        ("param", ("libutils.so",) + system, False),
        ("param", ("libutils.so", "libQt6Network.so.6"), True),
        ("transfer", system, True),  # no row yet
    ]
    failed = 0
    try:
        for name, needed, should_fail in cases:
            found = problems_of(name, needed_of(readelf_text(*needed)))
            if bool(found) != should_fail:
                failed += 1
                print(f"self-test: lib{name}.so with {', '.join(needed)}: "
                      + ("not reported" if should_fail else f"reported wrongly: {found}"))
    finally:
        ALLOWED_LINKS = saved
    print(f"self-test: {len(cases)} cases: " + ("all judged right" if not failed else "FAILED"))
    return 1 if failed else 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    if len(argv) < 2 or any(a.startswith("-") for a in argv[1:]):
        print(__doc__)
        return 2
    problems = [p for path in argv[1:] for p in check_file(path)]
    for p in problems:
        print(p)
    if problems:
        print(f"check_sdk_links: {len(problems)} problem(s)")
        return 1
    print(f"check_sdk_links: {len(argv) - 1} SDK librar{'y links' if len(argv) == 2 else 'ies link'} only what they may")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
