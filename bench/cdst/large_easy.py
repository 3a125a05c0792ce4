#!/usr/bin/env python3
"""Time and peak memory of one large easy formula: random 3-SAT at ratio 3.0 with 10^6 variables
and 3*10^6 clauses (about 72 MB of DIMACS text), satisfiable.

    large_easy.py [--families cdst,ksat,glcs] [--peers cryptominisat5,picosat] [--vars N]
                  [--ratio R] [--cpu C] [--pkg DIR] [--keep FILE] [--limit S]

The formula is generated once (seed 1). Each solver then runs alone as its own process pinned
to one core (taskset -c C, default 0): the families through a manager run from Python (the
whole run is timed around manager.run, so reading, adding the clauses, preprocessing and the
search are all in), the peers as whole programs. Peak memory is the process's maximum resident
size: for a family its own getrusage when manager.run returns (before the model check, which
builds Python sets of the model), for a peer that of the finished program (/usr/bin/time). Every SAT answer is checked: the family's witness and
the peers' "v" lines against the clauses. Ratios to picosat's time and memory close the table.
--pkg is the installed package folder (default build/release/pkg).
"""
import argparse
import os
import random
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
PEERS = {
    "cryptominisat5": ["cryptominisat5", "--verb", "0", "--threads", "1"],
    "picosat": ["picosat"],
}

# The child that runs one family: status, time around manager.run, then the witness is checked
# against the file's clauses in the same process (after the timing).
CHILD = r"""
import resource, sys, time, tempfile
import plivex.korvel as kve
fam, path = sys.argv[1], sys.argv[2]
m = kve.manager()
keys = {"c": "(no)", "log_file_folder": tempfile.mkdtemp(prefix="large_easy_log_"),
        "log_console_enable": "false", fam + ".algorithm_enable": "true", "cnf": path,
        fam + ".witness_output": "false"}
assert m.init(keys)
t0 = time.perf_counter()
status = m.run()
secs = time.perf_counter() - t0
# peak of the run itself: the check below builds Python sets of the whole model
peak_mb = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024.0
ok = "-"
if status == 10:
    sys.path.insert(0, sys.argv[3])
    from large_easy import clauses_hold
    true = set(m.get_witness_data(getattr(kve.algorithm_type, fam)).get_witness())
    ok = "ok" if clauses_hold(path, true) else "BAD"
print("status", status, "secs", "%.3f" % secs, "model", ok, "peak", "%.1f" % peak_mb, flush=True)
m.stop()
"""


def generate(path, n, ratio, seed):
    rng = random.Random(seed)
    m = int(round(ratio * n))
    with open(path, "w") as f:
        f.write(f"p cnf {n} {m}\n")
        buf = []
        for _ in range(m):
            a, b, c = rng.sample(range(1, n + 1), 3)
            r = rng.getrandbits(3)
            buf.append(f"{-a if r & 1 else a} {-b if r & 2 else b} {-c if r & 4 else c} 0\n")
            if len(buf) == 100000:
                f.write("".join(buf))
                buf = []
        f.write("".join(buf))


def clauses_hold(path, true):
    """Whether the set of true literals satisfies every clause of the DIMACS file."""
    with open(path) as f:
        for line in f:
            if line[0] in "cp":
                continue
            lits = [int(t) for t in line.split()[:-1]]
            if lits and not any(l in true for l in lits):
                return False
    return True


def peer_model_ok(path, out):
    true = set()
    for line in out.splitlines():
        if line.startswith("v "):
            true.update(int(t) for t in line.split()[1:] if t != "0")
    return clauses_hold(path, true)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--families", default="cdst,ksat,glcs")
    ap.add_argument("--peers", default=",".join(PEERS))
    ap.add_argument("--vars", type=int, default=1000000)
    ap.add_argument("--ratio", type=float, default=3.0)
    ap.add_argument("--cpu", default="0")
    ap.add_argument("--pkg", default=os.path.join(ROOT, "build", "release", "pkg"))
    ap.add_argument("--keep", default="", help="generate into (or reuse) this file")
    ap.add_argument("--limit", type=float, default=600)
    venv = os.path.join(ROOT, ".venv", "bin", "python")
    ap.add_argument("--python", default=venv if os.path.exists(venv) else sys.executable,
                    help="interpreter that imports the package")
    args = ap.parse_args()

    work = tempfile.mkdtemp(prefix="large_easy_")
    path = args.keep or os.path.join(work, "large.cnf")
    if not os.path.exists(path):
        t0 = time.perf_counter()
        generate(path, args.vars, args.ratio, 1)
        print(f"generated {path}: {os.path.getsize(path) / 1e6:.1f} MB in {time.perf_counter() - t0:.1f} s")
    child = os.path.join(work, "child.py")
    with open(child, "w") as f:
        f.write(CHILD)
    env = dict(os.environ)
    env["PYTHONPATH"] = args.pkg
    print(f"load before: {open('/proc/loadavg').read().split()[:3]}")
    rows = {}
    names = [s for s in args.families.split(",") if s] + [p for p in args.peers.split(",") if p]
    for s in names:
        if s in PEERS:
            cmd = ["taskset", "-c", args.cpu] + PEERS[s] + [path]
        else:
            cmd = ["taskset", "-c", args.cpu, args.python, "-P", child, s, path, HERE]
        rss_file = os.path.join(work, "rss")
        # /usr/bin/time measures the solver process alone (maximum resident size in KB)
        cmd = ["/usr/bin/time", "-f", "%M", "-o", rss_file] + cmd
        t0 = time.perf_counter()
        p = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, env=env,
                             start_new_session=True)
        try:
            out, _ = p.communicate(timeout=args.limit)
        except subprocess.TimeoutExpired:
            os.killpg(p.pid, signal.SIGKILL)
            p.communicate()
            out = None
        wall = time.perf_counter() - t0
        try:
            with open(rss_file) as f:
                rss_mb = int(f.read().split()[-1]) / 1024.0
        except (OSError, ValueError, IndexError):
            rss_mb = 0.0
        if out is None:
            rows[s] = (None, rss_mb, "TIMEOUT")
        elif s in PEERS:
            line = next((l for l in out.splitlines() if l.startswith("s ")), "")
            ans = "SAT" if line.startswith("s SATISFIABLE") else line or "ERROR"
            if ans == "SAT" and not peer_model_ok(path, out):
                ans = "BADMODEL"
            rows[s] = (wall, rss_mb, ans)
        else:
            fields = out.split()
            if len(fields) < 6 or fields[0] != "status":
                rows[s] = (None, rss_mb, "ERROR (no result line)")
                print(f"{s:<16} -  peak {rss_mb:7.0f} MB  ERROR (no result line)", flush=True)
                continue
            status, secs = fields[1], float(fields[3])
            if len(fields) >= 8 and fields[6] == "peak":
                rss_mb = float(fields[7])  # the process's peak when manager.run returned
            ans = {"10": "SAT", "20": "UNSAT"}.get(status, "status " + status)
            if ans == "SAT" and "model ok" not in out:
                ans = "BADMODEL"
            # the manager run itself, and the whole process (interpreter and module start-up)
            rows[s] = (secs, rss_mb, ans + f" (process {wall:.2f} s)")
        t, mem, ans = rows[s]
        print(f"{s:<16} {'-' if t is None else f'{t:8.2f} s'}  peak {mem:7.0f} MB  {ans}", flush=True)
    ref = rows.get("picosat")
    if ref and ref[0]:
        for s in names:
            t, mem, _ = rows[s]
            if s != "picosat" and t:
                print(f"ratio {s} / picosat: time {t / ref[0]:.2f}  memory {mem / ref[1]:.2f}")
    print(f"load after: {open('/proc/loadavg').read().split()[:3]}")
    bad = [s for s, r in rows.items() if "BADMODEL" in r[2] or "ERROR" in r[2]]
    if bad:
        print("WRONG MODELS OR ERRORS:", ", ".join(bad))
    if not args.keep:
        os.remove(path)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
