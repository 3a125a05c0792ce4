#!/usr/bin/env python3
"""ULMO against glpsol and clp on the netlib LPs and generated transportation LPs, side by side.

Every model is solved three times, each in a process of its own: ULMO as a whole `manager.run`
from Python (console log at error level), `glpsol --mps` and `clp <file> -dualsimplex` as whole
processes. For ULMO the script also reports the solver's own solve time (the "ULMO solve time"
line of its log file), which leaves out reading the file and the manager's fixed costs. Prints
per-model times, the ratios ULMO / glpsol and ULMO / clp and the ratio lines:

  geometric mean over all models, over the models where the peer needs 0.1 s or more, the largest.

Every ULMO answer is checked against answers.csv where the model is listed there, else against
clp's (and glpsol's) optimum from the same run.

Usage: bench/ulmo/netlib_vs_glpsol.py [--data DIR] [--timeout S] [--models a,b,...] [--repeat N]
                                      [--transport 300,1000] [--no-netlib] [--taskset CPUS]
The data folder defaults to ../shared/data beside the checkout (its lp/ folder and answers.csv).
--transport writes transportation LPs of SxS (bench/ulmo/gen_transport.py) into a temporary
folder and solves them too. --taskset pins every solver process to the given CPU list.
With --repeat N the solvers run N times per model, alternating, and the least time counts (a
shared machine's noise only ever adds time).
"""
import argparse
import csv
import gzip
import json
import math
import os
import re
import resource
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
t0, c0 = time.perf_counter(), time.process_time()
st = m.run() if ok else -1
run_s, cpu_s = time.perf_counter() - t0, time.process_time() - c0
sol = m.get_lp_solution(kve.algorithm_type.ulmo)
obj = sol.get_objective_value() if sol is not None else float("nan")
m.stop()
print(json.dumps({"status": st, "objective": obj, "run_s": run_s, "cpu_s": cpu_s}))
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


def pinned(cmd, cpus):
    return (["taskset", "-c", cpus] if cpus else []) + cmd


def run_process(cmd, timeout):
    """Runs cmd; gives its output, wall seconds and processor seconds (user + system)."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    t0 = time.perf_counter()
    try:
        p = subprocess.run(cmd, capture_output=True, text=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        return None, timeout, timeout
    secs = time.perf_counter() - t0
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return p.stdout, secs, cpu


def run_ulmo(path, timeout, tmp, cpus):
    logdir = tempfile.mkdtemp(dir=tmp)
    # The checkout's module unless PYTHONPATH names another build; -P keeps the working folder
    # (a checkout's plivex/ without the module when run from its root) off the path.
    env = dict(os.environ, PYTHONPATH=os.environ.get("PYTHONPATH") or ROOT)
    try:
        p = subprocess.run(pinned([sys.executable, "-P", "-c", CHILD, path, logdir], cpus), capture_output=True,
                           text=True, timeout=timeout, env=env)
    except subprocess.TimeoutExpired:
        shutil.rmtree(logdir, ignore_errors=True)
        return {"status": "timeout", "objective": float("nan"), "run_s": timeout, "cpu_s": timeout, "solve_s": None}
    try:
        res = json.loads(p.stdout.strip().splitlines()[-1])
    except (IndexError, ValueError):
        res = {"status": "crash", "objective": float("nan"), "run_s": timeout, "cpu_s": timeout}
    res["solve_s"] = solve_time_from_log(logdir)
    res["dumps"] = sum(1 for _, _, files in os.walk(logdir) for f in files if f.startswith("singular_basis_dump"))
    shutil.rmtree(logdir, ignore_errors=True)
    return res


def run_glpsol(path, timeout, cpus, free):
    out, secs, cpu = run_process(pinned(["glpsol", "--freemps" if free else "--mps", path], cpus), timeout)
    if out is None:
        return {"status": "timeout", "objective": float("nan"), "run_s": timeout, "cpu_s": timeout}
    obj = float("nan")
    for m in re.finditer(r"obj =\s+([-+0-9.eE]+)", out):
        obj = float(m.group(1))
    status = "optimal" if "OPTIMAL LP SOLUTION FOUND" in out else "other"
    return {"status": status, "objective": obj, "run_s": secs, "cpu_s": cpu}


def run_clp(path, timeout, cpus):
    out, secs, cpu = run_process(pinned(["clp", path, "-dualsimplex"], cpus), timeout)
    if out is None:
        return {"status": "timeout", "objective": float("nan"), "run_s": timeout, "cpu_s": timeout}
    obj = float("nan")
    m = re.search(r"Optimal objective\s+([-+0-9.eE]+)", out)
    if m:
        obj = float(m.group(1))
    return {"status": "optimal" if m else "other", "objective": obj, "run_s": secs, "cpu_s": cpu}


def close(a, b):
    return math.isfinite(a) and abs(a - b) <= 1e-6 * max(1.0, abs(b))


def geomean(values):
    return math.exp(sum(math.log(v) for v in values) / len(values)) if values else float("nan")


def best_of(first, again, ulmo=False):
    """Keeps the least times of two runs of one solver (the answer of the first, unless a later one fails)."""
    if ulmo and again["status"] != 30 and first["status"] == 30:
        return again
    if again["status"] == first["status"]:
        for k in ("run_s", "cpu_s", "solve_s"):
            if again.get(k) is not None:
                first[k] = min(first.get(k) or again[k], again[k])
    return first


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--data", default=os.path.join(ROOT, "..", "shared", "data"))
    ap.add_argument("--timeout", type=float, default=120.0)
    ap.add_argument("--models", default="")
    ap.add_argument("--repeat", type=int, default=1)
    ap.add_argument("--transport", default="", help="sizes S of SxS transportation LPs, e.g. 300,1000")
    ap.add_argument("--no-netlib", action="store_true")
    ap.add_argument("--taskset", default="", help="CPU list every solver process is pinned to")
    args = ap.parse_args()
    for peer in ("glpsol", "clp"):
        if shutil.which(peer) is None:
            sys.exit(f"{peer} is not installed")
    known = answers(args.data)
    tmp = tempfile.mkdtemp(prefix="ulmo_bench_")
    models = []  # (name, path maker, known optimum or None, free MPS)
    if not args.no_netlib:
        lpdir = os.path.join(args.data, "lp")
        names = sorted(f[:-7] for f in os.listdir(lpdir) if f.endswith(".mps.gz"))
        if args.models:
            wanted = set(args.models.split(","))
            names = [n for n in names if n in wanted]
        for name in names:
            def unpack(name=name):
                path = os.path.join(tmp, name + ".mps")
                with gzip.open(os.path.join(lpdir, name + ".mps.gz"), "rb") as fin, open(path, "wb") as fout:
                    shutil.copyfileobj(fin, fout)
                return path
            models.append((name, unpack, known.get(f"lp/{name}.mps.gz"), False))
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    from gen_transport import write_transport
    for size in [int(s) for s in args.transport.split(",") if s]:
        def generate(size=size):
            path = os.path.join(tmp, f"transport{size}.mps")
            write_transport(path, size, size)
            return path
        models.append((f"transp{size}", generate, None, True))
    rows = []
    print(f"{'model':<10} {'ulmo_cpu':>9} {'ulmo_solve':>10} {'glpsol':>8} {'clp':>8} {'u/glpsol':>8} "
          f"{'u/clp':>7}  status   (processor seconds; solve: ULMO's own wall time)", flush=True)
    for name, make, expected, free in models:
        path = make()
        u, g, c = run_ulmo(path, args.timeout, tmp, args.taskset), run_glpsol(path, args.timeout, args.taskset, free), \
            run_clp(path, args.timeout, args.taskset)
        for _ in range(max(1, args.repeat) - 1):
            u = best_of(u, run_ulmo(path, args.timeout, tmp, args.taskset), ulmo=True)
            g = best_of(g, run_glpsol(path, args.timeout, args.taskset, free))
            c = best_of(c, run_clp(path, args.timeout, args.taskset))
        # Without a listed optimum the peers' agreeing answer from this run is the reference.
        reference = expected
        if reference is None and c["status"] == "optimal":
            reference = c["objective"]
            if g["status"] == "optimal" and not close(g["objective"], reference):
                print(f"  {name}: glpsol {g['objective']} and clp {reference} disagree", flush=True)
        ok = u["status"] == 30 and reference is not None and close(u["objective"], reference)
        status = "ok" if ok else f"ULMO {u['status']} obj {u['objective']:.10g} expected {reference}"
        if g["status"] != "optimal":
            status += f" (glpsol {g['status']})"
        if c["status"] != "optimal":
            status += f" (clp {c['status']})"
        if u.get("dumps"):
            status += f" ({u['dumps']} singular-basis dump(s))"
        rg, rc = u["cpu_s"] / max(g["cpu_s"], 1e-3), u["cpu_s"] / max(c["cpu_s"], 1e-3)
        solve_text = f"{u['solve_s']:.3f}" if u.get("solve_s") is not None else "-"
        print(f"{name:<10} {u['cpu_s']:>9.3f} {solve_text:>10} {g['cpu_s']:>8.3f} {c['cpu_s']:>8.3f} {rg:>8.2f} "
              f"{rc:>7.2f}  {status}", flush=True)
        rows.append((name, u, g, c, ok, rg, rc))
        os.remove(path)
    shutil.rmtree(tmp, ignore_errors=True)
    print(f"models: {len(rows)}; ULMO optimal and matching: {sum(r[4] for r in rows)}")
    for label, idx, peer in (("glpsol", 5, 2), ("clp", 6, 3)):
        every = [r[idx] for r in rows]
        big = [r[idx] for r in rows if r[peer]["cpu_s"] >= 0.1]
        worst = max(rows, key=lambda r: r[idx])[0] if rows else "-"
        print(f"ULMO / {label}: geometric mean {geomean(every):.3f} (all {len(every)}), {geomean(big):.3f} "
              f"({label} >= 0.1 s: {len(big)}), largest {max(every, default=float('nan')):.2f} ({worst})")


if __name__ == "__main__":
    main()
