"""End-to-end LP benchmark (result lines start with "|"; the manager's log goes to the console too) through the manager: VAVO (default options, its presolve on, and once with
presolve off) and ULMO timed around manager.run (reading included), clp <file> -dualsimplex and
glpsol --mps <file> as process wall time. Every time is at least 0.01 s; a timeout or a wrong answer
counts twice the limit (PAR-2). Prints per-model times and the geometric means of the ratios.

Usage: PYTHONPATH=build/release/pkg python bench/vavo/end_to_end.py [model folder ...]
The shared LPs (../shared/data/lp) always run; each further folder needs an answers.csv of
"file,kind,optimum" lines (in it or in its parent). Environment: PLIVEX_BENCH_LIMIT (seconds, 60),
PLIVEX_BENCH_MODELS (names to keep, blank-separated)."""
import csv
import gzip
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

import plivex.korvel as kve

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
LIMIT = float(os.environ.get("PLIVEX_BENCH_LIMIT", "60"))
KEEP = set(os.environ.get("PLIVEX_BENCH_MODELS", "").split())


def answers(folder):
    found = {}
    for path in (os.path.join(folder, "answers.csv"), os.path.join(folder, "..", "answers.csv")):
        if not os.path.exists(path):
            continue
        with open(path) as f:
            for row in csv.reader(f):
                if len(row) >= 3:
                    try:
                        found[os.path.basename(row[0])] = float(row[2])
                    except ValueError:
                        pass
    return found


def ok(value, expected):
    return value is not None and abs(value - expected) <= 1e-6 * max(1.0, abs(expected))


def run_manager(family, path, tmp, extra):
    params = {"log_file_folder": tmp, "c": "(no)", "lp": path, family + ".algorithm_enable": "true"}
    params.update(extra)
    m = kve.manager()
    assert m.init(params)
    t0 = time.perf_counter()
    status = m.run()
    secs = time.perf_counter() - t0
    sol = m.get_lp_solution(getattr(kve.algorithm_type, family))
    value = sol.get_objective_value() if sol is not None and sol.is_valid() else None
    m.stop()
    return max(secs, 0.01), value if status == 30 else None


def run_peer(cmd, pattern, require=None):
    t0 = time.perf_counter()
    try:
        out = subprocess.run(cmd, capture_output=True, text=True, timeout=LIMIT).stdout
    except subprocess.TimeoutExpired:
        return LIMIT, None
    secs = time.perf_counter() - t0
    found = re.findall(pattern, out)
    if not found or (require and require not in out):
        return max(secs, 0.01), None
    return max(secs, 0.01), float(found[-1])


def main():
    folders = [os.path.join(ROOT, "..", "shared", "data", "lp")] + sys.argv[1:]
    tmp = tempfile.mkdtemp()
    solvers = {
        "vavo": lambda p: run_manager("vavo", p, tmp, {"vavo.output_flag": "false"}),
        "vavo_nopre": lambda p: run_manager("vavo", p, tmp, {"vavo.output_flag": "false", "vavo.presolve": "false"}),
        "ulmo": lambda p: run_manager("ulmo", p, tmp, {}),
        "clp": lambda p: run_peer(["clp", p, "-dualsimplex"], r"Optimal objective\s+(\S+)"),
        # glpsol prints the objective on its progress lines; the last one is the answer when it says OPTIMAL.
        "glpsol": lambda p: run_peer(["glpsol", "--mps", p], r"\*\s*\d+: obj =\s*(\S+)", "OPTIMAL"),
    }
    times = {s: [] for s in solvers}
    print("| %-14s" % "model" + "".join("%12s" % s for s in solvers))
    for folder in folders:
        known = answers(folder)
        for name in sorted(os.listdir(folder)):
            if not (name.endswith(".mps") or name.endswith(".mps.gz")):
                continue
            base = name[:-7] if name.endswith(".mps.gz") else name[:-4]
            if KEEP and base not in KEEP:
                continue
            expected = known.get(name)
            if expected is None:
                continue
            path = os.path.join(folder, name)
            if name.endswith(".gz"):
                plain = os.path.join(tmp, base + ".mps")
                with gzip.open(path, "rb") as fin, open(plain, "wb") as fout:
                    shutil.copyfileobj(fin, fout)
                path = plain
            line = "| %-14s" % base
            for s, run in solvers.items():
                secs, value = run(path)
                if secs >= LIMIT or not ok(value, expected):
                    secs = 2 * LIMIT
                    line += "%11.3f*" % secs
                else:
                    line += "%12.3f" % secs
                times[s].append(secs)
            print(line, flush=True)
    shutil.rmtree(tmp, ignore_errors=True)

    def geo(a, b):
        return math.exp(sum(math.log(x / y) for x, y in zip(times[a], times[b])) / max(1, len(times[a])))

    print("| * = timeout or wrong answer (PAR-2)")
    print("| geometric mean VAVO/clp    %.3f" % geo("vavo", "clp"))
    print("| geometric mean VAVO/glpsol %.3f" % geo("vavo", "glpsol"))
    print("| geometric mean VAVO/ULMO   %.3f" % geo("vavo", "ulmo"))
    print("| geometric mean presolve on/off %.3f" % geo("vavo", "vavo_nopre"))


if __name__ == "__main__":
    main()
