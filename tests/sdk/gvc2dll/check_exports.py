#!/usr/bin/env python3
"""Judges the flat interface's dynamic table from outside: `nm -D --defined-only` on the
built library must list exactly the names of exports.txt (the 214 C functions: 18 with one
form, 98 with a plain and an n_ form) and no other symbol.

    check_exports.py LIBRARY.so EXPORTS.txt

Exit status 0 when the table matches, 1 when it does not.
"""

import subprocess
import sys


def main():
    library, listing = sys.argv[1], sys.argv[2]
    with open(listing) as f:
        expected = [line.strip() for line in f if line.strip()]
    pairs = [n[2:] for n in expected if n.startswith("n_")]
    singles = [n for n in expected if not n.startswith("n_") and n not in pairs]
    problems = []
    if len(expected) != 214 or len(set(expected)) != 214 or len(pairs) != 98 or len(singles) != 18:
        problems.append(f"the list holds {len(expected)} names, {len(pairs)} pairs, {len(singles)} single")
    out = subprocess.run(["nm", "-D", "--defined-only", library], check=True, capture_output=True,
                         text=True).stdout
    symbols = {}
    for line in out.splitlines():
        parts = line.split()
        if len(parts) >= 2:
            symbols[parts[-1]] = parts[-2]
    for name in sorted(set(expected) - set(symbols)):
        problems.append(f"missing: {name}")
    for name in sorted(set(symbols) - set(expected)):
        problems.append(f"not a flat-interface name: {name} ({symbols[name]})")
    for name in sorted(set(expected) & set(symbols)):
        if symbols[name] != "T":
            problems.append(f"{name} is of kind {symbols[name]}, not a function")
    for p in problems:
        print(p)
    print(f"{len(symbols)} defined dynamic symbols, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
