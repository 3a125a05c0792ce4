#!/usr/bin/env python3
"""ULMO against glpsol on the netlib LPs, side by side in one run.

Every model is solved twice, each in a process of its own: ULMO as a whole `manager.run` from
Python (console log at error level), and `glpsol --mps` as a whole process. For ULMO the script
also reports the solver's own solve time (the "ULMO solve time" line of its log file), which
leaves out reading the file and the manager's fixed costs. Prints per-model times, the ratios
ULMO / glpsol and the ratio lines:

  geometric mean over all models, over the models where glpsol needs 0.1 s or more, the largest.

Usage: bench/ulmo/netlib_vs_glpsol.py [--data DIR] [--timeout S] [--models a,b,...] [--repeat N]
The data folder defaults to ../shared/data beside the checkout (its lp/ folder and answers.csv).
With --repeat N both solvers run N times per model, alternating, and the least time counts (a
shared machine's noise only ever adds time).
"""
import argparse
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

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))

CHILD = r"""
import json, sys, time
import plivex.korvel as kve
path, logdir = sys.argv[1], sys.argv[2]
m = kve.manager()
ok = m.init({"c": "(no)", "log_console_output_level": "error", "log_file_folder": logdir,
             "ulmo.algorithm_enable": "true", "lp": path})
t0 = time.perf_counter()
st = m.run() if ok else -1
run_s = time.perf_counter() - t0
sol = m.get_lp_solution(kve.algorithm_type.ulmo)
obj = sol.get_objective_value() if sol is not None else float("nan")
m.stop()
print(json.dumps({"status": st, "objective": obj, "run_s": run_s}))
"""


def answers(data):
    out = {}
    try:
        with open(os.path.join(data, "answers.csv")) as f:
            for row in csv.DictReader(f):
                if row["kind"] == "lp-min":
                    out[row["file"]] = float(row["answer"])
    except OSError:
        pass
    return out


def solve_time_from_log(logdir):
    best = None
    for name in os.listdir(logdir):
        try:
            with open(os.path.join(logdir, name), errors="replace") as f:
                for line in f:
                    m = re.search(r"ULMO solve time : ([0-9.]+) \(sec\)", line)
                    if m:
                        best = float(m.group(1))
        except (IsADirectoryError, OSError):
            continue
    return best


def run_ulmo(path, timeout, tmp):
    logdir = tempfile.mkdtemp(dir=tmp)
    # The checkout's module unless PYTHONPATH names another build; -P keeps the working folder
    # (a checkout's plivex/ without the module when run from its root) off the path.
    env = dict(os.environ, PYTHONPATH=os.environ.get("PYTHONPATH") or ROOT)
    try:
        p = subprocess.run([sys.executable, "-P", "-c", CHILD, path, logdir], capture_output=True, text=True,
                           timeout=timeout, env=env)
    except subprocess.TimeoutExpired:
        return {"status": "timeout", "objective": float("nan"), "run_s": timeout, "solve_s": None}
    try:
        res = json.loads(p.stdout.strip().splitlines()[-1])
    except (IndexError, ValueError):
        return {"status": "crash", "objective": float("nan"), "run_s": timeout, "solve_s": None}
    res["solve_s"] = solve_time_from_log(logdir)
    shutil.rmtree(logdir, ignore_errors=True)
    return res


def run_glpsol(path, timeout):
    t0 = time.perf_counter()
    try:
        p = subprocess.run(["glpsol", "--mps", path], capture_output=True, text=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        return {"status": "timeout", "objective": float("nan"), "run_s": timeout}
    secs = time.perf_counter() - t0
    obj = float("nan")
    for m in re.finditer(r"obj =\s+([-+0-9.eE]+)", p.stdout):
        obj = float(m.group(1))
    status = "optimal" if "OPTIMAL LP SOLUTION FOUND" in p.stdout else "other"
    return {"status": status, "objective": obj, "run_s": secs}


def close(a, b):
    return math.isfinite(a) and abs(a - b) <= 1e-6 * max(1.0, abs(b))


def geomean(values):
    return math.exp(sum(math.log(v) for v in values) / len(values)) if values else float("nan")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--data", default=os.path.join(ROOT, "..", "shared", "data"))
    ap.add_argument("--timeout", type=float, default=120.0)
    ap.add_argument("--models", default="")
    ap.add_argument("--repeat", type=int, default=1)
    args = ap.parse_args()
    if shutil.which("glpsol") is None:
        sys.exit("glpsol is not installed")
    known = answers(args.data)
    lpdir = os.path.join(args.data, "lp")
    names = sorted(f[:-7] for f in os.listdir(lpdir) if f.endswith(".mps.gz"))
    if args.models:
        wanted = set(args.models.split(","))
        names = [n for n in names if n in wanted]
    tmp = tempfile.mkdtemp(prefix="ulmo_bench_")
    rows = []
    print(f"{'model':<10} {'ulmo_run_s':>10} {'ulmo_solve_s':>12} {'glpsol_s':>9} {'ratio_run':>9} "
          f"{'ratio_solve':>11}  status", flush=True)
    for name in names:
        path = os.path.join(tmp, name + ".mps")
        with gzip.open(os.path.join(lpdir, name + ".mps.gz"), "rb") as fin, open(path, "wb") as fout:
            shutil.copyfileobj(fin, fout)
        # Times: the least over the runs; the answer: the first run's, unless a later one fails.
        u, g = run_ulmo(path, args.timeout, tmp), run_glpsol(path, args.timeout)
        for _ in range(max(1, args.repeat) - 1):
            u1, g1 = run_ulmo(path, args.timeout, tmp), run_glpsol(path, args.timeout)
            if u1["status"] != 30 and u["status"] == 30:
                u = u1
            elif u1["status"] == u["status"]:
                u["run_s"] = min(u["run_s"], u1["run_s"])
                if u1.get("solve_s") is not None:
                    u["solve_s"] = min(u.get("solve_s") or u1["solve_s"], u1["solve_s"])
            if g1["status"] == g["status"]:
                g["run_s"] = min(g["run_s"], g1["run_s"])
        expected = known.get(f"lp/{name}.mps.gz")
        ok = u["status"] == 30 and (expected is None or close(u["objective"], expected))
        status = "ok" if ok else f"ULMO {u['status']} obj {u['objective']:.10g} expected {expected}"
        if g["status"] != "optimal":
            status += f" (glpsol {g['status']})"
        ratio_run = u["run_s"] / g["run_s"]
        ratio_solve = (u["solve_s"] / g["run_s"]) if u.get("solve_s") is not None else float("nan")
        solve_text = f"{u['solve_s']:.3f}" if u.get("solve_s") is not None else "-"
        print(f"{name:<10} {u['run_s']:>10.3f} {solve_text:>12} {g['run_s']:>9.3f} {ratio_run:>9.2f} "
              f"{ratio_solve:>11.2f}  {status}", flush=True)
        rows.append((name, u, g, ok, ratio_run, ratio_solve))
        os.remove(path)
    shutil.rmtree(tmp, ignore_errors=True)
    run_all = [r[4] for r in rows]
    run_big = [r[4] for r in rows if r[2]["run_s"] >= 0.1]
    solve_all = [r[5] for r in rows if math.isfinite(r[5]) and r[5] > 0]
    solve_big = [r[5] for r in rows if math.isfinite(r[5]) and r[5] > 0 and r[2]["run_s"] >= 0.1]
    print(f"models: {len(rows)}; optimal and matching: {sum(r[3] for r in rows)}; glpsol >= 0.1 s: {len(run_big)}")
    print(f"manager.run / glpsol: geometric mean {geomean(run_all):.3f} (all), {geomean(run_big):.3f} "
          f"(glpsol >= 0.1 s), largest {max(run_all, default=float('nan')):.2f}")
    print(f"ULMO solve  / glpsol: geometric mean {geomean(solve_all):.3f} (all), {geomean(solve_big):.3f} "
          f"(glpsol >= 0.1 s), largest {max(solve_all, default=float('nan')):.2f}")


if __name__ == "__main__":
    main()
