"""SCIP bridge benchmark (result lines start with "|"). Every LP of ../shared/data/lp and MIP of
../shared/data/mip is solved
- by the SCIP family through manager.run, once with the framework's reader ("zr") and once with
  SCIP's own reader ("scip"), with the SCIP library of the pyscipopt package; timed around
  manager.run, and the bridge's own time (model into SCIP, model and solution back, forwarding
  SCIP's output) taken from the run's "bridge time" log line;
- by SCIP as a whole process: scip_process.py, five lines with the same package reading the file
  and optimizing (process wall time, interpreter start included);
- by glpsol --mps (process wall time).
Every time is at least 0.01 s; a timeout or an objective that misses the known optimum by more than
1e-6 (relative) is marked "*" and counts twice the limit (PAR-2). A run is repeated while the runs of
that model and solver took less than PLIVEX_BENCH_REPEAT_UNDER seconds in all (default 2, at most
three runs), and the smallest wall time and the smallest bridge time count: on a shared machine a
run of a tenth of a second is easily stretched by a few milliseconds of waiting. It prints per-model
times, the bridge's share of each run, and the geometric means of the ratios bridge/SCIP process.

Usage: PYTHONPATH=build/release/pkg python bench/scip/bridge_bench.py [data folder]
(default ../shared/data). Environment: PLIVEX_BENCH_LIMIT (seconds, 300), PLIVEX_BENCH_MODELS (names
to keep, blank-separated)."""
import csv
import glob
import gzip
import importlib.util
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

import plivex.korvel as kve

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
LIMIT = float(os.environ.get("PLIVEX_BENCH_LIMIT", "300"))
KEEP = set(os.environ.get("PLIVEX_BENCH_MODELS", "").split())
REPEAT_UNDER = float(os.environ.get("PLIVEX_BENCH_REPEAT_UNDER", "2"))
BRIDGE_LINE = re.compile(r"bridge time : (\S+) sec \(model into SCIP (\S+); model and solution back (\S+); "
                         r"(\d+) messages (\S+)\)")


def scip_library():
    site = os.path.dirname(importlib.util.find_spec("pyscipopt").submodule_search_locations[0])
    return os.path.realpath(sorted(glob.glob(os.path.join(site, "pyscipopt.libs", "libscip-*.so*")))[0])


def answers(data):
    """file -> (optimum, tolerance): 1e-6 relative; an answer given to six significant digits may be
    one unit of its last digit off (rgn's 82.1999 stands for 82.2)."""
    found = {}
    with open(os.path.join(data, "answers.csv")) as f:
        for row in csv.DictReader(f):
            if row["kind"] not in ("lp-min", "mip-min"):
                continue
            value = float(row["answer"])
            tolerance = 1e-6 * max(1.0, abs(value))
            text = row["answer"].lower().split("e")[0].lstrip("+-")
            if "." in text and len(text.replace(".", "").lstrip("0")) == 6:
                tolerance = max(tolerance, 1.0000001 * 10.0 ** -len(text.split(".")[1]))
            found[row["file"]] = (value, tolerance)
    return found


def ok(value, expected):
    return value is not None and abs(value - expected[0]) <= expected[1]


def run_bridge(path, reader, tmp, library):
    logs = tempfile.mkdtemp(dir=tmp)
    config = os.path.join(logs, "limit.cfg")
    with open(config, "w") as f:
        f.write("scip_limits/time = %g\n" % LIMIT)
    m = kve.manager()
    assert m.init({"c": config, "log_file_folder": logs, "log_console_output_level": "error", "lp": path,
                   "scip.algorithm_enable": "true", "scip.lib_scip_path": library,
                   "scip.use_zr_reader": "true" if reader == "zr" else "false"})
    t0 = time.perf_counter()
    status = m.run()
    secs = time.perf_counter() - t0
    sol = m.get_lp_solution(kve.algorithm_type.scip)
    value = sol.get_objective_value() if status == 30 and sol is not None and sol.is_valid() else None
    m.stop()
    own = None
    for name in os.listdir(logs):
        if name.endswith(".log"):
            with open(os.path.join(logs, name), errors="replace") as f:
                found = BRIDGE_LINE.findall(f.read())
            if found:
                own = [float(x) for x in found[-1]]
    shutil.rmtree(logs, ignore_errors=True)
    return max(secs, 0.01), value, own


def run_peer(cmd, pattern, require):
    t0 = time.perf_counter()
    try:
        out = subprocess.run(cmd, capture_output=True, text=True, timeout=LIMIT).stdout
    except subprocess.TimeoutExpired:
        return LIMIT, None
    secs = time.perf_counter() - t0
    found = re.findall(pattern, out)
    if not found or require not in out:
        return max(secs, 0.01), None
    return max(secs, 0.01), float(found[-1])


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "..", "shared", "data")
    known = answers(data)
    library = scip_library()
    tmp = tempfile.mkdtemp()
    solvers = ["zr", "scip", "process", "glpsol"]
    times = {s: [] for s in solvers}
    shares = {"zr": [], "scip": []}  # (run seconds, bridge seconds) per model
    wrong = []
    print("| %-10s" % "model" + "".join("%10s" % s for s in solvers) + "   bridge own time (zr / scip) and share")
    for rel in sorted(known):
        if not rel.endswith(".mps.gz") or rel.count("/") != 1:
            continue
        base = os.path.basename(rel)[:-7]
        if KEEP and base not in KEEP:
            continue
        plain = os.path.join(tmp, base + ".mps")
        with gzip.open(os.path.join(data, rel), "rb") as fin, open(plain, "wb") as fout:
            shutil.copyfileobj(fin, fout)
        mip = rel.startswith("mip/")
        line = "| %-10s" % base
        own_text = ""
        for s in solvers:
            def once():
                if s in ("zr", "scip"):
                    return run_bridge(plain, s, tmp, library)
                if s == "process":
                    return run_peer([sys.executable, os.path.join(HERE, "scip_process.py"), plain],
                                    r"(?m)^objective ([-+0-9.eE]+)", "optimal") + (None,)
                return run_peer(["glpsol", "--mps", plain],
                                r"mip =\s*([-+0-9.eE]+)" if mip else r"\*\s*\d+: obj =\s*([-+0-9.eE]+)",
                                "INTEGER OPTIMAL" if mip else "OPTIMAL") + (None,)

            secs, value, own = once()
            spent, runs = secs, 1
            while runs < 3 and spent < REPEAT_UNDER and ok(value, known[rel]):
                again, again_value, again_own = once()
                spent, runs = spent + again, runs + 1
                if not ok(again_value, known[rel]):
                    secs, value, own = again, again_value, again_own  # a wrong answer in any run counts
                    break
                secs = min(secs, again)
                if own is not None and again_own is not None:
                    own = [min(a, b) for a, b in zip(own, again_own)]
            if secs >= LIMIT or not ok(value, known[rel]):
                wrong.append((base, s, value))
                secs = 2 * LIMIT
                line += "%9.3f*" % secs
            else:
                line += "%10.3f" % secs
            times[s].append(secs)
            if own is not None:
                shares[s].append((secs, own[0]))
                own_text += " %.4f (%.1f%%)" % (own[0], 100 * own[0] / secs)
        print(line + "  " + own_text, flush=True)
    shutil.rmtree(tmp, ignore_errors=True)

    def geo(a, b):
        return math.exp(sum(math.log(x / y) for x, y in zip(times[a], times[b])) / max(1, len(times[a])))

    print("| * = timeout or wrong answer (PAR-2)")
    for reader in ("zr", "scip"):
        long_runs = [(secs, own) for secs, own in shares[reader] if secs >= 0.1]
        worst = max((own / secs for secs, own in long_runs), default=0.0)
        print("| bridge (%s reader): largest own-time share on runs of 0.1 s or more %.2f%% (%d runs)"
              % (reader, 100 * worst, len(long_runs)))
        print("| geometric mean bridge (%s reader) / SCIP process %.3f" % (reader, geo(reader, "process")))
        print("| geometric mean bridge (%s reader) / glpsol       %.3f" % (reader, geo(reader, "glpsol")))
    print("| wrong answers or timeouts: %s" % (", ".join("%s %s (%s)" % w for w in wrong) if wrong else "none"))


if __name__ == "__main__":
    main()
