#!/usr/bin/python3
"""Checks the includes of src/: no two files (a header with its source) include
each other through any chain, and each layer includes only the layers below
it, as the design of the code has them. Prints every fault; exits 1 on one."""

import os
import re
import sys

LAYERS = {  # layer: the layers it may include besides itself
    "engine": set(),
    "python": {"engine", "document"},
    "document": {"engine"},
    "graphs": {"engine", "document"},
    "cli": {"engine", "document"},
    "app": {"engine", "document", "graphs"},
}


def includes(root):
    """Component (path without extension) -> components it includes."""
    graph = {}
    for folder, _, files in os.walk(root):
        for name in files:
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(folder, name)
            component = os.path.splitext(os.path.relpath(path, root))[0]
            graph.setdefault(component, set())
            with open(path, encoding="utf-8") as f:
                for line in f:
                    m = re.match(r'\s*#include "([^"]+)"', line)
                    if m:
                        target = os.path.splitext(m.group(1))[0]
                        if target != component:
                            graph[component].add(target)
    return graph


def cycles(graph):
    """The strongly connected components of more than one node (Tarjan)."""
    index, low, on, stack, found = {}, {}, set(), [], []
    counter = [0]
    sys.setrecursionlimit(100000)

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in graph.get(v, ()):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                found.append(sorted(group))

    for v in list(graph):
        if v not in index:
            visit(v)
    return found


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "../../src")
    graph = includes(root)
    faults = []
    for group in cycles(graph):
        faults.append("include loop: " + " <-> ".join(group))
    for component, targets in sorted(graph.items()):
        layer = component.split("/")[0]
        if layer not in LAYERS:
            continue
        for target in sorted(targets):
            other = target.split("/")[0]
            if other in LAYERS and other != layer and other not in LAYERS[layer]:
                faults.append(f"{component} includes {target}: {layer} may not use {other}")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
