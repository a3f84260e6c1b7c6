#!/usr/bin/env python3
"""The program binds the flat interface by name (CoreGui/laser/galvo/GvcFlatInterface.h) and
calls each entry through a pointer of the type it declares there. Checks that every name it
binds is declared in the library's header with the same parameter types and a plain int
result, n_ forms included.

    check_binding.py gvc2dll.h GvcFlatInterface.h

Exit status 0 when they agree, 1 otherwise.
"""

import re
import sys


def types_of(params):
    params = re.sub(r"\s+", " ", params).strip()
    if params in ("", "void"):
        return []
    out = []
    for p in params.split(","):
        p = p.strip()
        kind = re.sub(r"\s*\b\w+$", "", p).replace(" *", "*").strip()
        out.append(kind)
    return out


def library(header):
    found = {}
    for m in re.finditer(r"^GVC2DLL_EXPORT int (\w+)\(([^)]*)\);$", open(header).read(), re.M):
        found[m.group(1)] = types_of(m.group(2))
    return found


def bound(header):
    text = open(header).read().replace("\\\n", " ")
    entries = {}
    for kind, name, params in re.findall(r"\b(ONE|TWIN)\((\w+),\s*\(([^()]*)\)", text):
        if name == "name":
            continue
        entries[name] = types_of(params)
        if kind == "TWIN":
            entries["n_" + name] = ["int"] + types_of(params)
    return entries


def main():
    lib, program = library(sys.argv[1]), bound(sys.argv[2])
    problems = []
    if len(program) != 186:
        problems.append(f"the program binds {len(program)} entries, not 186")
    for name, params in program.items():
        if name not in lib:
            problems.append(f"{name}: bound by the program, not declared by the library")
        elif lib[name] != params:
            problems.append(f"{name}: the program passes {params}, the library takes {lib[name]}")
    for p in problems:
        print(p)
    print(f"{len(program)} bound entries, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
