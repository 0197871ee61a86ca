#!/usr/bin/env python3
"""The README's table of build options against cmake/options.cmake.

Every option() and cache variable declared there must have its row in the
README's "Build options" table, in the same order and with the same default,
and the table no other row. Prints each difference; fails if there is any.
Run alone from anywhere: python3 .ci/options.py
"""

import pathlib
import re
import sys

DECLARED = re.compile(r'^(?:option\((\w+)\s+"[^"]*"\s+(\w+)\)'
                      r'|set\((\w+)\s+("[^"]*"|\S+)\s+CACHE\s+\w+)', re.MULTILINE)
ROW = re.compile(r"^\| `(\w+)` \| `([^`]*)` \|")


def main():
    root = pathlib.Path(__file__).resolve().parent.parent
    declared = []
    for match in DECLARED.finditer((root / "cmake" / "options.cmake").read_text(encoding="utf-8")):
        name, default = (match.group(1), match.group(2)) if match.group(1) else (match.group(3), match.group(4))
        declared.append((name, default))
    readme = (root / "README.md").read_text(encoding="utf-8")
    table = readme.split("### Build options", 1)[-1].split("\n#", 1)[0]
    listed = [(m.group(1), m.group(2)) for m in map(ROW.match, table.splitlines()) if m]
    faults = []
    for index in range(max(len(declared), len(listed))):
        want = declared[index] if index < len(declared) else None
        have = listed[index] if index < len(listed) else None
        if want != have:
            faults.append(f"row {index + 1}: cmake/options.cmake has {want}, README.md has {have}")
    for fault in faults:
        print(fault)
    print(f"Build options: {len(declared)} declared, {len(listed)} in README.md"
          + ("" if faults else ", the same"))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
