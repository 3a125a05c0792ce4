"""The cost of a manager run around a tiny solve: `run()` wall time for a tiny netlib model (ULMO;
sc50b, the smallest in tests/data, or the MPS file given by --lp, e.g. afiro) and for an empty CNF (CDST), against the solver's own time where it logs one. Each model runs in a fresh
manager (init, run, stop), as a short Python program would use it.

Run from the repository root after a build (plivex importable):
    PYTHONPATH=build/release/pkg .venv/bin/python -P bench/python/manager_run.py [--repeat N] [--lp FILE]
"""
import argparse
import gzip
import os
import re
import shutil
import statistics
import sys
import tempfile
import time

import plivex.korvel as kve

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TINY_LP = os.path.join(ROOT, "tests", "data", "lp", "sc50b.mps.gz")


def logged_solve_time(log_dir):
    # ULMO logs its own solve time; CDST's solve of an empty formula is taken as zero
    for name in sorted(os.listdir(log_dir)):
        path = os.path.join(log_dir, name)
        if not os.path.isfile(path):
            continue
        found = re.findall(r"ULMO solve time : ([0-9.]+) \(sec\)", open(path, errors="replace").read())
        if found:
            return float(found[-1])
    return 0.0


def one_run(family, key, path):
    log_dir = tempfile.mkdtemp()
    m = kve.manager()
    assert m.init({"c": "(no)", "log_file_folder": log_dir, "log_console_output_level": "error",
                   f"{family}.algorithm_enable": "true", key: path})
    t0 = time.perf_counter()
    status = m.run()
    run_time = time.perf_counter() - t0
    t1 = time.perf_counter()
    m.stop()
    stop_time = time.perf_counter() - t1
    solve = logged_solve_time(log_dir)
    shutil.rmtree(log_dir, ignore_errors=True)
    return status, run_time, stop_time, solve


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--repeat", type=int, default=20)
    ap.add_argument("--lp", default=TINY_LP, help="MPS file (plain or .gz) for the ULMO case")
    args = ap.parse_args()
    work = tempfile.mkdtemp()
    lp_name = os.path.basename(args.lp).split(".")[0]
    lp = os.path.join(work, lp_name + ".mps")
    with (gzip.open(args.lp, "rb") if args.lp.endswith(".gz") else open(args.lp, "rb")) as src, open(lp, "wb") as dst:
        shutil.copyfileobj(src, dst)
    empty = os.path.join(work, "empty.cnf")
    with open(empty, "w") as f:
        f.write("p cnf 0 0\n")
    cases = [(f"{lp_name} (ULMO)", "ulmo", "lp", lp, 30), ("empty CNF (CDST)", "cdst", "cnf", empty, 10)]
    print(f"{'model':<20} {'status':>6} {'run() median':>13} {'max':>9} {'solve':>9} {'run-solve':>10} {'stop()':>9}")
    worst = 0.0
    for label, family, key, path, expect in cases:
        one_run(family, key, path)  # warm-up: first import, file cache
        rows = [one_run(family, key, path) for _ in range(args.repeat)]
        statuses = {r[0] for r in rows}
        run = statistics.median(r[1] for r in rows)
        solve = statistics.median(r[3] for r in rows)
        stop = statistics.median(r[2] for r in rows)
        worst = max(worst, run - solve)
        print(f"{label:<20} {'/'.join(map(str, sorted(statuses))):>6} {run * 1e3:10.2f} ms "
              f"{max(r[1] for r in rows) * 1e3:6.2f} ms {solve * 1e3:6.2f} ms {(run - solve) * 1e3:7.2f} ms "
              f"{stop * 1e3:6.2f} ms", flush=True)
        if statuses != {expect}:
            print(f"  unexpected status {statuses} (expected {expect})", file=sys.stderr)
    shutil.rmtree(work, ignore_errors=True)
    print(f"largest median run() above the solve: {worst * 1e3:.2f} ms (target 5 ms: "
          f"{'met' if worst <= 0.005 else 'NOT met'})")


if __name__ == "__main__":
    main()
