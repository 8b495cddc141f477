#!/usr/bin/env python3
"""How tangled the subsystems are, counted from their includes.

    python3 scripts/floor_numbers.py [ROOT]

Prints three numbers:
  folder pairs      subsystem folders that include each other (both ways)
  largest loop      subsystem modules (a .cpp with its .h) in the largest
                    group that depend on each other in a loop, of all modules
  widget includers  files of src/ that include the prompt, menu and notice
                    widget header
"""
import os
import re
import sys

SUBSYSTEMS = ["link", "nav", "decode", "files", "map", "screens"]
WIDGET_HEADERS = ["map/prompt.h", "ui/prompt.h"]
INCLUDE = re.compile(r'^#include "([a-z_]+)/([a-z_0-9]+)\.h"')


def includes_of(path):
    with open(path, encoding="utf-8", errors="replace") as source:
        for line in source:
            match = INCLUDE.match(line)
            if match:
                yield match.group(1), match.group(2)


def source_files(root, folder):
    directory = os.path.join(root, "src", folder)
    if not os.path.isdir(directory):
        return []
    return sorted(os.path.join(directory, name) for name in os.listdir(directory)
                  if name.endswith((".cpp", ".h")))


def module_graph(root):
    edges = {}
    for folder in SUBSYSTEMS:
        for path in source_files(root, folder):
            module = (folder, os.path.splitext(os.path.basename(path))[0])
            targets = edges.setdefault(module, set())
            for target in includes_of(path):
                if target[0] in SUBSYSTEMS and target != module:
                    targets.add(target)
    return edges


def folder_pairs(edges):
    folder_edges = {(a[0], b[0]) for a, targets in edges.items() for b in targets if a[0] != b[0]}
    return sorted((a, b) for a, b in folder_edges if a < b and (b, a) in folder_edges)


def strongly_connected_groups(edges):
    """Tarjan's algorithm, without recursion."""
    index, low, on_stack, stack, groups = {}, {}, set(), [], []
    for start in edges:
        if start in index:
            continue
        work = [(start, iter(sorted(edges.get(start, ()))))]
        index[start] = low[start] = len(index)
        stack.append(start)
        on_stack.add(start)
        while work:
            node, children = work[-1]
            child = next(children, None)
            if child is not None:
                if child not in edges:
                    continue
                if child not in index:
                    index[child] = low[child] = len(index)
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(sorted(edges[child]))))
                elif child in on_stack:
                    low[node] = min(low[node], index[child])
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                group = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    group.append(member)
                    if member == node:
                        break
                groups.append(group)
    return groups


def widget_includers(root):
    count = 0
    for directory, _, names in os.walk(os.path.join(root, "src")):
        for name in names:
            if name.endswith((".cpp", ".h")):
                targets = includes_of(os.path.join(directory, name))
                count += any("/".join(target) + ".h" in WIDGET_HEADERS for target in targets)
    return count


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    edges = module_graph(root)
    pairs = folder_pairs(edges)
    largest = max(strongly_connected_groups(edges), key=len)
    print(f"folder pairs: {len(pairs)} {' '.join(a + '-' + b for a, b in pairs)}")
    members = " ".join(sorted("/".join(module) for module in largest)) if len(largest) > 1 else ""
    print(f"largest loop: {len(largest) if len(largest) > 1 else 0} of {len(edges)} modules {members}")
    print(f"widget includers: {widget_includers(root)}")


if __name__ == "__main__":
    main()
