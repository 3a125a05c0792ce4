"""End-to-end LP benchmark (result lines start with "|"; the manager's log goes to the console too) through the manager: VAVO (default options, its presolve on, and once with
presolve off) and ULMO timed around manager.run (reading included), clp <file> -dualsimplex and
glpsol --mps <file> as process wall time. Every time is at least 0.01 s; a timeout or a wrong answer
counts twice the limit (PAR-2). Prints per-model times and the geometric means of the ratios.

Usage: PYTHONPATH=build/release/pkg python bench/vavo/end_to_end.py [model folder ...]
The shared LPs (../shared/data/lp) always run; each further folder needs an answers.csv of
"file,kind,optimum" lines (in it or in its parent). Environment: PLIVEX_BENCH_LIMIT (seconds, 60),
PLIVEX_BENCH_MODELS (names to keep, blank-separated), PLIVEX_BENCH_SOLVERS (columns to run,
blank-separated; default all but the variants). The variant columns run VAVO's simplex variants with
presolve as by default: vavo_primal (simplex_strategy 4), vavo_dual (1), vavo_sip4 and vavo_pami4
(2 and 3 with threads 4). Iterations of VAVO (its log's "total LP iterations") and of clp are printed
beside the times."""
import csv
import gzip
import json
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


ITERATIONS = {}


def run_manager(family, path, tmp, extra, column=None):
    logs = tempfile.mkdtemp(dir=tmp)
    params = {"log_file_folder": logs, "c": "(no)", "lp": path, family + ".algorithm_enable": "true"}
    params.update(extra)
    m = kve.manager()
    assert m.init(params)
    t0 = time.perf_counter()
    status = m.run()
    secs = time.perf_counter() - t0
    sol = m.get_lp_solution(getattr(kve.algorithm_type, family))
    value = sol.get_objective_value() if sol is not None and sol.is_valid() else None
    m.stop()
    if column is not None:
        found = []
        for root, _, files in os.walk(logs):
            for f in files:
                with open(os.path.join(root, f), errors="replace") as fh:
                    found += re.findall(r"total LP iterations = (\d+)", fh.read())
        ITERATIONS[column] = int(found[-1]) if found else -1
    shutil.rmtree(logs, ignore_errors=True)
    return max(secs, 0.01), value if status == 30 else None


# A solve with its own thread count runs in a process of its own: the task executor of a process
# keeps the thread count of its first solve.
CHILD = r"""
import json, sys
sys.path.insert(0, sys.argv[3])
import end_to_end as e
secs, value = e.run_manager("vavo", sys.argv[1], sys.argv[2], json.loads(sys.argv[4]), "child")
print(json.dumps([secs, value, e.ITERATIONS.get("child", -1)]))
"""


def run_manager_process(path, tmp, extra, column):
    try:
        out = subprocess.run([sys.executable, "-P", "-c", CHILD, path, tmp, os.path.dirname(os.path.abspath(__file__)),
                              json.dumps(extra)], capture_output=True, text=True, timeout=2 * LIMIT).stdout
        secs, value, its = json.loads(out.strip().splitlines()[-1])
    except (subprocess.TimeoutExpired, ValueError, IndexError):
        return LIMIT, None
    ITERATIONS[column] = its
    return secs, value


def mps_nonzeros(path):
    count, section = 0, ""
    with open(path, errors="replace") as fh:
        for line in fh:
            if line[:1] not in (" ", "\t", "*") and line.strip():
                section = line.split()[0]
            elif section == "COLUMNS" and "MARKER" not in line:
                count += (len(line.split()) - 1) // 2
    return count


def run_peer(cmd, pattern, require=None, column=None, iterations=None):
    t0 = time.perf_counter()
    try:
        out = subprocess.run(cmd, capture_output=True, text=True, timeout=LIMIT).stdout
    except subprocess.TimeoutExpired:
        return LIMIT, None
    secs = time.perf_counter() - t0
    if column is not None:
        its = re.findall(iterations, out)
        ITERATIONS[column] = int(its[-1]) if its else -1
    found = re.findall(pattern, out)
    if not found or (require and require not in out):
        return max(secs, 0.01), None
    return max(secs, 0.01), float(found[-1])


def main():
    # The shared models sit beside the checkout (../shared); a worktree lies one level deeper.
    shared = os.path.join(ROOT, "..", "shared", "data", "lp")
    parent = os.path.dirname(ROOT)
    while not os.path.isdir(shared) and os.path.dirname(parent) != parent:
        parent = os.path.dirname(parent)
        shared = os.path.join(parent, "shared", "data", "lp")
    folders = [shared] + sys.argv[1:]
    tmp = tempfile.mkdtemp()
    quiet = {"vavo.output_flag": "false"}
    all_solvers = {
        "vavo": lambda p: run_manager("vavo", p, tmp, quiet, "vavo"),
        "vavo_nopre": lambda p: run_manager("vavo", p, tmp, {"vavo.output_flag": "false", "vavo.presolve": "false"}),
        "ulmo": lambda p: run_manager("ulmo", p, tmp, {}),
        "clp": lambda p: run_peer(["clp", p, "-dualsimplex"], r"Optimal objective\s+(\S+)", None, "clp",
                                  r"Optimal objective\s+\S+\s+-\s+(\d+) iterations"),
        # glpsol prints the objective on its progress lines; the last one is the answer when it says OPTIMAL.
        "glpsol": lambda p: run_peer(["glpsol", "--mps", p], r"\*\s*\d+: obj =\s*(\S+)", "OPTIMAL"),
        "vavo_primal": lambda p: run_manager("vavo", p, tmp, dict(quiet, **{"vavo.simplex_strategy": "4"}),
                                             "vavo_primal"),
        "vavo_dual": lambda p: run_manager("vavo", p, tmp, dict(quiet, **{"vavo.simplex_strategy": "1"}), "vavo_dual"),
        "vavo_sip4": lambda p: run_manager_process(p, tmp,
                                                   dict(quiet, **{"vavo.simplex_strategy": "2", "vavo.threads": "4"}),
                                                   "vavo_sip4"),
        "vavo_pami4": lambda p: run_manager_process(p, tmp,
                                                    dict(quiet, **{"vavo.simplex_strategy": "3", "vavo.threads": "4"}),
                                                    "vavo_pami4"),
    }
    default = ["vavo", "vavo_nopre", "ulmo", "clp", "glpsol"]
    chosen = os.environ.get("PLIVEX_BENCH_SOLVERS", "").split() or default
    solvers = {s: all_solvers[s] for s in chosen}
    nnz = {}
    times = {s: [] for s in solvers}
    names = []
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
            nnz[base] = mps_nonzeros(path)
            names.append(base)
            line = "| %-14s" % base
            ITERATIONS.clear()
            for s, run in solvers.items():
                secs, value = run(path)
                if secs >= LIMIT or not ok(value, expected):
                    secs = 2 * LIMIT
                    line += "%11.3f*" % secs
                else:
                    line += "%12.3f" % secs
                times[s].append(secs)
            if ITERATIONS:
                line += "  iters " + " ".join("%s=%d" % kv for kv in ITERATIONS.items())
            print(line, flush=True)
    shutil.rmtree(tmp, ignore_errors=True)

    def geo(a, b, keep=None):
        pairs = [(x, y) for k, (x, y) in enumerate(zip(times[a], times[b])) if keep is None or keep(k)]
        return math.exp(sum(math.log(x / y) for x, y in pairs) / max(1, len(pairs)))

    def both(a, b):
        return a in times and b in times

    print("| * = timeout or wrong answer (PAR-2)")
    if both("vavo", "clp"):
        print("| geometric mean VAVO/clp    %.3f" % geo("vavo", "clp"))
        slow = lambda k: times["clp"][k] >= 0.1
        print("| geometric mean VAVO/clp where clp >= 0.1 s  %.3f (%d models)"
              % (geo("vavo", "clp", slow), sum(1 for k in range(len(times["clp"])) if slow(k))))
        worst = max(range(len(times["clp"])), key=lambda k: times["vavo"][k] / times["clp"][k])
        print("| largest VAVO/clp %.3f (%s)" % (times["vavo"][worst] / times["clp"][worst], names[worst]))
    if both("vavo", "glpsol"):
        print("| geometric mean VAVO/glpsol %.3f" % geo("vavo", "glpsol"))
    if both("vavo", "ulmo"):
        print("| geometric mean VAVO/ULMO   %.3f" % geo("vavo", "ulmo"))
    if both("vavo", "vavo_nopre"):
        print("| geometric mean presolve on/off %.3f" % geo("vavo", "vavo_nopre"))
    if both("vavo_primal", "vavo_dual"):
        print("| geometric mean primal/dual %.3f" % geo("vavo_primal", "vavo_dual"))
    largest = sorted(range(len(names)), key=lambda k: -nnz[names[k]])[:5]
    for v in ("vavo_sip4", "vavo_pami4"):
        if both(v, "vavo_dual"):
            print("| geometric mean %s/dual %.3f; five largest (%s) %.3f"
                  % (v, geo(v, "vavo_dual"), " ".join(names[k] for k in largest),
                     geo(v, "vavo_dual", lambda k: k in largest)))


if __name__ == "__main__":
    main()
