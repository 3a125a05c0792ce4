"""Two builds of the package side by side on the shared LPs and MIPs, through the manager as a user
runs them (VAVO, default settings): each model runs in a fresh process per build, the builds
alternating, ROUNDS times; the time is manager.run's (reading included). Prints per model the median
time of each build and whether its objective meets the known optimum (1e-5 relative: the table gives 7 digits), then the
shifted geometric means (shift 1 s for MIPs, 0.1 s for LPs) and their ratio.

Usage: taskset -c A,B .venv/bin/python bench/vavo/side_by_side.py OLD_PKG NEW_PKG [rounds] [time limit] [kinds]
(a PKG is a folder with plivex installed, as cmake --install gives; kinds: the answers' kinds to run,
default lp-min,mip-min; qp-min runs the shared QPs).
Give it two cores: each control tick busy-runs a frequency sample on the control thread, which on a
single core takes that time from the solve (builds from before the sample ran where the thread runs
pinned it to CPU 1, outside a one-core set, and look faster there than they are)."""
import csv
import gzip
import json
import math
import os
import statistics
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# The shared models beside the checkout (../shared/data); a worktree lies deeper.
DATA = next((os.path.join(p, "shared", "data") for p in (os.path.dirname(ROOT), os.path.dirname(os.path.dirname(ROOT)))
             if os.path.isdir(os.path.join(p, "shared", "data"))), os.path.join(ROOT, "..", "shared", "data"))
CHILD = r"""
import json, sys, tempfile, time
import plivex.korvel as kve
path, limit = sys.argv[1], sys.argv[2]
m = kve.manager()
with tempfile.TemporaryDirectory() as tmp:
    m.init({"c": "(no)", "log_console_enable": "false", "log_file_folder": tmp, "vavo.algorithm_enable": "true",
            "vavo.time_limit": limit, "lp": path})
    t = time.perf_counter(); status = int(m.run()); t = time.perf_counter() - t
    sol = m.get_lp_solution(kve.algorithm_type.vavo)
    obj = sol.get_objective_value() if sol is not None and sol.is_valid() else None
    m.stop()
print(json.dumps({"status": status, "time": t, "obj": obj}))
"""


def run(pkg, path, limit):
    env = dict(os.environ, PYTHONPATH=pkg)
    out = subprocess.run([sys.executable, "-P", "-c", CHILD, path, str(limit)], env=env,
                         capture_output=True, text=True, timeout=limit * 3 + 60)
    return json.loads(out.stdout.strip().splitlines()[-1])


def sgm(times, shift):
    return math.exp(sum(math.log(t + shift) for t in times) / len(times)) - shift


def main():
    old, new = sys.argv[1], sys.argv[2]
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    limit = float(sys.argv[4]) if len(sys.argv) > 4 else 120
    kinds = sys.argv[5].split(",") if len(sys.argv) > 5 else ["lp-min", "mip-min"]
    with open(os.path.join(DATA, "answers.csv")) as f:
        rows = [r for r in csv.DictReader(f) if r["kind"] in kinds]
    totals = {}
    tmp = tempfile.mkdtemp()
    for r in rows:
        path = os.path.join(DATA, r["file"])
        if path.endswith(".gz"):  # the readers take plain files
            plain = os.path.join(tmp, os.path.basename(path)[:-3])
            with gzip.open(path, "rb") as fin, open(plain, "wb") as fout:
                shutil.copyfileobj(fin, fout)
            path = plain
        times = {"old": [], "new": []}
        right = {}
        for _ in range(rounds):
            for key, pkg in (("old", old), ("new", new)):
                res = run(pkg, path, limit)
                known = float(r["answer"])
                ok = res["status"] == 30 and res["obj"] is not None and abs(res["obj"] - known) <= 1e-5 * max(1, abs(known))
                if r["answer"] in ("inf", "-inf"):
                    ok = res["status"] in (20, 22)
                right[key] = right.get(key, True) and ok
                times[key].append(res["time"] if ok else 2 * limit)
        kind = r["kind"]
        med = {k: statistics.median(v) for k, v in times.items()}
        totals.setdefault(kind, []).append(med)
        print(f"{r['file']:34} old {med['old']:8.3f} {'ok' if right['old'] else 'WRONG'}   new {med['new']:8.3f} {'ok' if right['new'] else 'WRONG'}", flush=True)
    for kind, meds in totals.items():
        shift = 1.0 if kind == "mip-min" else 0.1
        o, n = sgm([m["old"] for m in meds], shift), sgm([m["new"] for m in meds], shift)
        print(f"{kind}: {len(meds)} models, shifted geometric mean (shift {shift} s) old {o:.3f} s, new {n:.3f} s, new/old {n / o:.3f}")


if __name__ == "__main__":
    main()
