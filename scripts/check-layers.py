#!/usr/bin/env python3
"""Fails when folders of the product include each other, directly or through
others, naming the include lines of every such circle.

A folder is a room: app/<folder> and framework/<folder> are rooms of their
own, imagelib and monitor are one room each. Only quoted includes that name a
product path count ("app/...", "framework/...", "imagelib/...", "monitor/...").
"""
import collections
import os
import re
import sys

TOPS = ('app', 'framework', 'imagelib', 'monitor')
INCLUDE = re.compile(r'^\s*#\s*include\s+"((?:app|framework|imagelib|monitor)/[^"]+)"')


def room(path):
    parts = path.split('/')
    if parts[0] in ('app', 'framework') and len(parts) > 2:
        return parts[0] + '/' + parts[1]
    return parts[0]


def read_edges(root):
    """Returns {(from_room, to_room): [(file, line number, included path)]}."""
    edges = collections.defaultdict(list)
    for top in TOPS:
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in sorted(files):
                if not name.endswith(('.cpp', '.h', '.c')):
                    continue
                full = os.path.join(folder, name)
                rel = os.path.relpath(full, root).replace(os.sep, '/')
                with open(full, errors='replace') as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if m and room(m.group(1)) != room(rel):
                            edges[(room(rel), room(m.group(1)))].append((rel, number, m.group(1)))
    return edges


def circles(edges):
    """Strongly connected groups of more than one room (Tarjan)."""
    graph = collections.defaultdict(set)
    for a, b in edges:
        graph[a].add(b)
    index, low, stack, on, found = {}, {}, [], set(), []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on.add(v)
        for w in sorted(graph[v]):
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

    sys.setrecursionlimit(10000)
    for v in sorted(graph):
        if v not in index:
            visit(v)
    return found


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..')
    edges = read_edges(root)
    bad = circles(edges)
    if not bad:
        print('layers: no folders include each other')
        return 0
    for group in bad:
        members = set(group)
        print('layers: these folders include each other: ' + ', '.join(group))
        for (a, b), lines in sorted(edges.items()):
            if a in members and b in members:
                for rel, number, target in lines:
                    print(f'  {rel}:{number}: {a} -> {target}')
    return 1


if __name__ == '__main__':
    sys.exit(main())
