"""The layer check: passes on this repository and names every planted crossing."""
import pathlib
import subprocess
import sys

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]
SCRIPT = ROOT / "scripts" / "check_layers.py"


def run_check(root):
    done = subprocess.run([sys.executable, str(SCRIPT), str(root)], capture_output=True, text=True, timeout=60)
    return done.returncode, done.stdout.splitlines()


def test_repository_keeps_its_layers():
    code, lines = run_check(ROOT)
    assert (code, lines) == (0, [])


# A small tree whose areas all keep the order; each case adds one file or rewrites one DEPS line.
BASE = {
    "src/core/CMakeLists.txt": "plivex_area(core)\n",
    "src/core/ssb.hpp": "#pragma once\n#include <cstdio>\n",
    "src/runtime/CMakeLists.txt": "plivex_area(runtime DEPS plivex_core)\n",
    "src/runtime/log_manager.cpp": '#include "core/ssb.hpp"\n#include "runtime/log_manager.hpp"\n',
    "src/runtime/log_manager.hpp": "#pragma once\n",
    "src/framework/CMakeLists.txt": "plivex_area(framework DEPS plivex_runtime)\n",
    "src/framework/log_user.cpp": '#include "runtime/log_manager.hpp"\n',
    "src/pb/CMakeLists.txt": "plivex_area(pb DEPS plivex_core)\n",
    "src/pb/pb2cnf.hpp": '#include "core/ssb.hpp"\n',
    "src/encoder/CMakeLists.txt": "plivex_area(encoder DEPS plivex_pb plivex_core)\n",
    "src/encoder/encode.cpp": '#include "pb/pb2cnf.hpp"\n#include "core/ssb.hpp"\n#include "encode.hpp"\n',
    "src/encoder/encode.hpp": "#pragma once\n",
    "src/sat/cdst/CMakeLists.txt": "plivex_area(sat_cdst)\n",
    "src/sat/cdst/solver.cpp": '#include "sat/cdst/solver.hpp"\n',
    "src/sat/cdst/solver.hpp": "#pragma once\n#include <vector>\n",
    "src/ulmo/CMakeLists.txt": "plivex_area(ulmo)\n",
    "src/ulmo/simplex.hpp": "#pragma once\n",
}

CASES = [
    # (files added or replaced, expected fault lines)
    ({}, []),
    ({"src/encoder/parse.cpp": '#include "TParser2.h"\n#include "encode.hpp"\n'}, []),
    ({"src/core/math.hpp": '#pragma once\n#include "framework/log_user.hpp"\n'},
     ['src/core/math.hpp:2: core includes framework ("framework/log_user.hpp")']),
    ({"src/runtime/timer.cpp": '\n\n#include "core/ssb.hpp"\n  #  include "framework/log_user.hpp"\n'},
     ['src/runtime/timer.cpp:4: runtime includes framework ("framework/log_user.hpp")']),
    ({"src/sat/cdst/lp.cpp": '#include "ulmo/simplex.hpp"\n'},
     ['src/sat/cdst/lp.cpp:1: sat/cdst includes ulmo ("ulmo/simplex.hpp")']),
    ({"src/pb/up.cpp": '#include "../encoder/encode.hpp"\n'},
     ['src/pb/up.cpp:1: pb includes encoder ("encoder/encode.hpp")']),
    ({"src/pb/lost.cpp": '#include "nowhere/thing.hpp"\n'},
     ['src/pb/lost.cpp:1: "nowhere/thing.hpp" is in no area of the layer table (from pb)']),
    ({"src/elsewhere/thing.cpp": "int x;\n"},
     ["src/elsewhere/thing.cpp: the folder is no area of the layer table"]),
    ({"src/framework/CMakeLists.txt": "plivex_area(framework DEPS plivex_core)\n"},
     ["src/framework/CMakeLists.txt: DEPS lacks plivex_runtime, which its sources include",
      "src/framework/CMakeLists.txt: DEPS names plivex_core, which its sources do not include"]),
    ({"src/pb/CMakeLists.txt": "plivex_area(pb DEPS plivex_core plivex_nothing)\n"},
     ["src/pb/CMakeLists.txt: DEPS names plivex_nothing, which is no area"]),
]


@pytest.mark.parametrize("extra, expected", CASES)
def test_planted_faults_are_named(tmp_path, extra, expected):
    for name, text in {**BASE, **extra}.items():
        path = tmp_path / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text)
    code, lines = run_check(tmp_path)
    assert sorted(lines) == sorted(expected)
    assert code == (1 if expected else 0)
