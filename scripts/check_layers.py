#!/usr/bin/env python3
"""Checks that every #include under src/ follows the layer order, and that each area's CMake
DEPS list names exactly the areas its sources include.

Usage: check_layers.py [ROOT]   (ROOT defaults to the repository this script lives in)

Prints one line per fault and exits 1 when there is any, 0 otherwise.
"""
import os
import re
import sys

# Each area with the areas it may include directly; what those may include is allowed too.
# A new area, or a new edge between solver areas, is one line here.
LAYERS = {
    "core": [],
    "runtime": ["core"],
    "framework": ["runtime"],
    "model": ["framework"],
    "formats": ["model"],
    "ulmo": ["formats"],
    "pb": ["model"],
    "bxpr": ["model"],
    "encoder": ["pb", "bxpr"],
    "sat/cdst": ["model"],
    "sat/ksat": ["model"],
    "sat/glcs": ["model"],
    "maxsat": ["sat/glcs", "sat/cdst"],
    "vavo": ["formats", "presolve"],
    "presolve": ["model"],
    "scip": ["formats"],
    # the parallel MIP drives VAVO's framework wrapper; the factory hands it to VAVO's adapter
    "pmip": ["vavo"],
    "factory": ["encoder", "ulmo", "pmip", "sat/cdst", "sat/ksat", "sat/glcs", "maxsat", "vavo", "presolve", "scip"],
    "python": ["factory"],
}

# Areas that are not a plivex_area() library (the module links every library).
NO_LIBRARY = {"python"}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCE_SUFFIXES = (".hpp", ".h", ".cpp", ".cc", ".inc", ".ipp")


def reachable(layers):
    """Every area with the set of areas it may include (itself and all below it)."""
    closure = {}

    def visit(area, path):
        if area in closure:
            return closure[area]
        if area in path:
            raise SystemExit("check_layers: the layer table has a cycle through " + " -> ".join(path + [area]))
        below = {area}
        for lower in layers[area]:
            below |= visit(lower, path + [area])
        closure[area] = below
        return below

    for area in layers:
        unknown = [lower for lower in layers[area] if lower not in layers]
        if unknown:
            raise SystemExit("check_layers: %s names unknown areas %s" % (area, ", ".join(unknown)))
        visit(area, [])
    return closure


def area_of(path, areas):
    """The longest area that is a prefix of a path relative to src/ ("sat/cdst/x.hpp" -> "sat/cdst")."""
    parts = path.split("/")
    for n in range(len(parts) - 1, 0, -1):
        candidate = "/".join(parts[:n])
        if candidate in areas:
            return candidate
    return None


def include_faults(src, allowed):
    faults = []
    direct = {}
    for folder, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            full = os.path.join(folder, name)
            rel = os.path.relpath(full, src).replace(os.sep, "/")
            area = area_of(rel, allowed)
            if area is None:
                faults.append("%s: the folder is no area of the layer table" % ("src/" + rel))
                continue
            with open(full, encoding="utf-8", errors="replace") as text:
                for number, line in enumerate(text, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    target = m.group(1)
                    # Paths are rooted at src/, except those written relative to the including file.
                    beside = os.path.exists(os.path.join(folder, target))
                    if "/" not in target and not beside:
                        continue  # a generated or outside header: no area can be named by it
                    if target.startswith(".") or (beside and not os.path.exists(os.path.join(src, target))):
                        target = os.path.normpath(os.path.join(os.path.dirname(rel), target)).replace(os.sep, "/")
                    target_area = area_of(target, allowed)
                    where = "src/%s:%d" % (rel, number)
                    if target_area is None:
                        faults.append('%s: "%s" is in no area of the layer table (from %s)' % (where, target, area))
                    elif target_area not in allowed[area]:
                        faults.append('%s: %s includes %s ("%s")' % (where, area, target_area, target))
                    elif target_area != area:
                        direct.setdefault(area, set()).add(target_area)
    return faults, direct


PLIVEX_AREA = re.compile(r"plivex_area\(\s*(\w+)(.*?)\)", re.S)


def deps_faults(src, layers, direct):
    faults = []
    for area in layers:
        if area in NO_LIBRARY:
            continue
        cmake = os.path.join(src, area, "CMakeLists.txt")
        if not os.path.exists(cmake):
            continue
        with open(cmake, encoding="utf-8") as text:
            m = PLIVEX_AREA.search(text.read())
        if not m:
            faults.append("src/%s/CMakeLists.txt: no plivex_area()" % area)
            continue
        words = m.group(2).split()
        deps = set()
        if "DEPS" in words:
            deps = {w[len("plivex_"):] for w in words[words.index("DEPS") + 1:] if w.startswith("plivex_")}
        libraries = {a.replace("/", "_"): a for a in layers}
        named = set()
        for lib in deps:
            if lib not in libraries:
                faults.append("src/%s/CMakeLists.txt: DEPS names plivex_%s, which is no area" % (area, lib))
            else:
                named.add(libraries[lib])
        included = direct.get(area, set())
        for missing in sorted(included - named):
            faults.append("src/%s/CMakeLists.txt: DEPS lacks plivex_%s, which its sources include"
                          % (area, missing.replace("/", "_")))
        for extra in sorted(named - included):
            faults.append("src/%s/CMakeLists.txt: DEPS names plivex_%s, which its sources do not include"
                          % (area, extra.replace("/", "_")))
    return faults


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    src = os.path.join(root, "src")
    if not os.path.isdir(src):
        print("check_layers: no src folder in %s" % root)
        return 2
    allowed = reachable(LAYERS)
    faults, direct = include_faults(src, allowed)
    faults += deps_faults(src, LAYERS, direct)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
