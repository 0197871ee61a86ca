#!/usr/bin/env python3
"""The layering of src/, read off its #include "..." lines.

Each file belongs to its folder (src/core/*.{h,cpp} to core/, the core's root;
src/main.cpp to main.cpp, which is a layer of its own). Every include
must stay within its folder or run down LAYERS; the folder graph then has no
cycle, which is checked as well, on its own, so that a wrong order here
cannot hide one. Prints the folder graph (edges with their counts), then one
line per fault, naming the file and the line; fails if there is any.
Run alone from anywhere: python3 .ci/layers.py [TREE]   (default: this one)
"""

import collections
import pathlib
import re
import sys

# Top to bottom; a folder may include only itself and those below it.
LAYERS = ["main.cpp", "shell/", "core/integer/", "core/modular/", "core/transforms/", "core/primes/", "core/"]

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def folder_of(path, src):
    parts = path.relative_to(src).parts
    if parts == ("main.cpp",):
        return "main.cpp"
    return "".join(part + "/" for part in parts[:-1])


def resolve(name, including, src):
    """The file an include names: beside the including file first, then from src/, as the build finds it."""
    for base in (including.parent, src):
        candidate = (base / name).resolve()
        if candidate.is_file():
            return candidate
    return None


def find_cycle(graph):
    """One cycle of the folder graph (self-edges aside) as a list of folders, or None."""
    state = {}

    def visit(node, path):
        state[node] = "open"
        for target in sorted(graph[node]):
            if target == node:
                continue
            if state.get(target) == "open":
                return path[path.index(target):] + [target]
            if target not in state:
                found = visit(target, path + [target])
                if found:
                    return found
        state[node] = "done"
        return None

    for node in sorted(graph):
        if node not in state:
            found = visit(node, [node])
            if found:
                return found
    return None


def rank(folder):
    return LAYERS.index(folder) if folder in LAYERS else len(LAYERS)


def read_includes(root, src, files):
    """The folder graph's edges with their counts, and the faults of single includes."""
    edges = collections.Counter()
    faults = []
    for path in files:
        folder = folder_of(path, src)
        shown = path.relative_to(root)
        if folder not in LAYERS:
            faults.append(f"{shown}: folder {folder} is not in the order (.ci/layers.py, LAYERS)")
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            name = match.group(1)
            where = f"{shown}:{number}"
            target = resolve(name, path, src)
            if target is None or src not in target.parents:
                faults.append(f"{where}: {name} is not a file under src/")
                continue
            to = folder_of(target, src)
            edges[(folder, to)] += 1
            if to not in LAYERS:
                faults.append(f"{where}: {name} is in folder {to}, which is not in the order")
            elif folder.startswith("core/") and not to.startswith("core/"):
                faults.append(f"{where}: the core includes {to} ({name})")
            elif rank(to) < rank(folder):
                faults.append(f"{where}: {folder} includes {to}, which is above it ({name})")
    return edges, faults


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent).resolve()
    src = root / "src"
    files = sorted(p for p in src.rglob("*") if p.suffix in (".h", ".cpp"))
    edges, faults = read_includes(root, src, files)

    print(f"Folder graph of src/ ({len(files)} files), top to bottom: {' -> '.join(LAYERS)}")
    graph = collections.defaultdict(set)
    for (source, target), count in sorted(edges.items(), key=lambda edge: (rank(edge[0][0]), rank(edge[0][1]))):
        graph[source].add(target)
        graph.setdefault(target, set())
        print(f"  {source:>16} -> {target:<16} {count:4}")
    cycle = find_cycle(graph)
    if cycle:
        faults.append("the folder graph has a cycle: " + " -> ".join(cycle))
    for fault in faults:
        print(fault)
    print(f"{len(faults)} fault(s)" if faults else "The includes run one way.")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
