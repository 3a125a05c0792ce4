#!/usr/bin/env python3
"""Prints the sources a sanitizer build has to compile: the test sources and the library sources
whose objects the linker takes into the test programs.

    linked_sources.py BUILD_DIR [TEST_SOURCE ...]

BUILD_DIR is a finished build (the test command's release build). Each test program is linked once
more from that build's objects with the linker's trace of archive members on; the archive members it takes are the
library sources it needs. With TEST_SOURCE arguments (paths from the repository root, e.g.
tests/cpp/vavo/executor_test.cpp) only those test sources are linked, and test programs without
any of them are left out (a unity batch holding one of them is linked whole, so the library
sources may be more than those tests need). One path from the repository root per line;
generated sources are not listed (their areas keep them).
"""
import os
import re
import shlex
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# GNU ld, tracing twice, names each archive member it takes as "(archive)member"
MEMBER = re.compile(r"^\((\S*libplivex_\w+\.a)\)(.+\.o)$")
TEST_OBJECT = re.compile(r"^(tests/cpp/.+)/CMakeFiles/(test_\w+\.dir)/(.+)\.o$")
UNITY = re.compile(r"^Unity/unity_\w+_cxx\.cxx$")


def ninja(build, *args):
    return subprocess.run(["ninja", "-C", build, *args], check=True, capture_output=True,
                          text=True).stdout


def test_programs(build):
    names = []
    for line in ninja(build, "-t", "targets", "all").splitlines():
        target, _, rule = line.partition(": ")
        if rule.startswith("CXX_EXECUTABLE_LINKER") and re.search(r"(^|/)tests/cpp/.*/test_\w+$", target):
            names.append(target)
    return names


def link_command(build, target):
    command = ninja(build, "-t", "commands", target).splitlines()[-1]
    command = re.sub(r"^:\s*&&\s*", "", command)
    command = re.sub(r"\s*&&\s*:\s*$", "", command)
    return shlex.split(command)


def unity_sources(objdir, rel):
    """The sources a unity batch (Unity/unity_*_cxx.cxx of a target) includes, from the root."""
    path = os.path.join(objdir, rel)
    with open(path) as f:
        included = re.findall(r'^#include "(.+)"$', f.read(), re.M)
    return [os.path.relpath(s, ROOT) for s in included]


def object_sources(build, archive):
    """Maps an archive's member names to the sources of its objects (several when names repeat,
    or when the object is a unity batch)."""
    objdir = os.path.join(build, os.path.dirname(archive), "CMakeFiles",
                          os.path.basename(archive)[3:-2] + ".dir")
    area = os.path.relpath(os.path.dirname(os.path.join(build, archive)), build)
    found = {}
    for folder, _, files in os.walk(objdir):
        for f in files:
            if f.endswith(".o"):
                rel = os.path.relpath(os.path.join(folder, f), objdir)[:-2]
                if UNITY.match(rel):
                    found.setdefault(f, []).extend(unity_sources(objdir, rel))
                    continue
                source = os.path.join(area, rel)
                if os.path.isfile(os.path.join(ROOT, source)):
                    found.setdefault(f, []).append(source)
    return found


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    build = os.path.abspath(sys.argv[1])
    wanted = set(sys.argv[2:])
    selected = set()
    members = set()
    probes = []
    for target in test_programs(build):
        args = link_command(build, target)
        kept, tests = [], []
        for a in args:
            m = TEST_OBJECT.match(a)
            if m:
                if UNITY.match(m.group(3)):
                    # a batch of test sources: linked whole when it holds a wanted one
                    sources = unity_sources(os.path.join(build, m.group(1), "CMakeFiles", m.group(2)),
                                            m.group(3))
                else:
                    sources = [os.path.join(m.group(1), m.group(3))]
                if wanted:
                    sources = [s for s in sources if s in wanted]
                    if not sources:
                        continue
                tests.extend(sources)
            kept.append(a)
        if tests:
            probes.append((target, kept, tests))
    # A build that left test programs out of its default target (the CI's release build) has not
    # compiled their objects: build what the probes link.
    inputs = sorted({a for _, kept, _ in probes for a in kept
                     if a.endswith((".o", ".a")) and not os.path.isabs(a)
                     and not os.path.exists(os.path.join(build, a))})
    if inputs:
        jobs = ["-j", os.environ["PLIVEX_JOBS"]] if os.environ.get("PLIVEX_JOBS") else []
        run = subprocess.run(["ninja", "-C", build, *jobs, *inputs], capture_output=True, text=True)
        if run.returncode != 0:
            sys.exit(f"building the probes' objects failed:\n{run.stdout[-4000:]}{run.stderr[-2000:]}")
    with tempfile.TemporaryDirectory() as tmp:
        for target, kept, tests in probes:
            out = kept.index("-o") + 1
            kept[out] = os.path.join(tmp, "probe")
            run = subprocess.run(kept + ["-Wl,--trace,--trace"], cwd=build, capture_output=True, text=True)
            if run.returncode != 0:
                sys.exit(f"linking {target} from its objects failed:\n{run.stderr[-4000:]}")
            selected.update(tests)
            for line in run.stdout.splitlines():
                m = MEMBER.match(line.strip())
                if m:
                    members.add((m.group(1), m.group(2)))
    missing = wanted - selected
    if missing:
        sys.exit("no test program links " + ", ".join(sorted(missing)))
    maps = {}
    for archive, member in members:
        if archive not in maps:
            maps[archive] = object_sources(build, os.path.relpath(os.path.join(build, archive), build))
        selected.update(maps[archive].get(member, []))
    print("\n".join(sorted(selected)))


if __name__ == "__main__":
    main()
