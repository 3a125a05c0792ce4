#!/usr/bin/env python3
"""MSAT on random weighted partial MaxSAT formulas of 20..60 variables, against clasp.

    PYTHONPATH=build/release/pkg .venv/bin/python bench/msat/large_campaign.py [runs] [--seed N]
        [--jobs 2] [--algorithms 0123456] [--timeout 120] [--limit S]

Each formula: n in 20..60 variables, n..3n hard 3-clauses, n..3n soft clauses of 1-3 literals
with weights 1-100 (one formula in five unweighted). Each run is a child process under `timeout`
(default 120 s), with `msat.global_time_limit` only when --limit is given. The answer is judged
against clasp's optimum on the same file (old WCNF format) and the witness against the clauses:
30 must be clasp's optimum with a witness of that cost, 20 must be clasp's UNSATISFIABLE, 10 (a
limit) must carry a witness of the reported cost. MSU3 and PartMSU3 refuse formulas whose soft
clauses, unit clauses summed, are not all of weight 1.
A run killed by the timeout counts as a hang and its formula is listed.
"""
import json
import multiprocessing
import os
import random
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from campaign import searched_unweighted  # noqa: E402  (the weights MSU3 and PartMSU3 see)
from bench_msat import write_wcnf as write  # noqa: E402

RUN_ONE = r"""
import glob, json, sys, tempfile, time
import plivex.korvel as kve
keys = {"c": "(no)", "log_console_enable": "false", "msat.algorithm_enable": "true", "cnf": sys.argv[1],
        "log_file_folder": tempfile.mkdtemp(prefix="msat_large_")}
keys.update(json.loads(sys.argv[2]))
m = kve.manager()
m.init(keys)
t = time.time()
st = m.run()
seconds = time.time() - t
w = m.get_witness_data(kve.algorithm_type.msat)
optimum, values = (w.get_optimum_value(), list(w.get_witness())) if w else (None, [])
m.stop()  # the log is complete only now
log = "".join(open(f, errors="replace").read() for f in glob.glob(keys["log_file_folder"] + "/*.log"))
print(json.dumps({"status": st, "optimum": optimum, "values": values, "seconds": seconds,
                  "refusal": "does not support weighted" in log}))
"""


def formula(seed):
    rng = random.Random(seed)
    n = rng.randint(20, 60)
    lit = lambda: rng.choice([1, -1]) * rng.randint(1, n)
    hard = [[lit() for _ in range(3)] for _ in range(rng.randint(n, 3 * n))]
    unweighted = rng.random() < 0.2
    soft = [([lit() for _ in range(rng.randint(1, 3))], 1 if unweighted else rng.randint(1, 100))
            for _ in range(rng.randint(n, 3 * n))]
    return n, hard, soft, unweighted


def clasp(path):
    out = subprocess.run(["timeout", "600", "clasp", "--quiet=1,0", path], capture_output=True, text=True).stdout
    if "UNSATISFIABLE" in out:
        return None
    for line in out.splitlines():
        if line.startswith("c Optimization") and "Optimum" in out and "yes" in out.split("Optimum")[1][:20]:
            return int(line.split(":")[1])
    raise RuntimeError(f"clasp gave no optimum on {path}")


def cost(hard, soft, values):
    value = {abs(x): x > 0 for x in values}
    true = lambda c: any(value.get(abs(l), False) == (l > 0) for l in c)
    if not all(true(c) for c in hard):
        return None
    return sum(w for c, w in soft if not true(c))


def run(job):
    path, params, timeout = job["path"], job["params"], job["timeout"]
    p = subprocess.run(["timeout", str(timeout), sys.executable, "-P", "-c", RUN_ONE, path, json.dumps(params)],
                       capture_output=True, text=True)
    if p.returncode == 124:
        return {"status": "hang"}
    try:
        return json.loads(p.stdout.strip().splitlines()[-1])
    except (IndexError, ValueError):
        return {"status": "crash", "stderr": p.stderr[-500:]}


def judge(job, r, best):
    st = r["status"]
    if st == "hang":
        return "hang"
    if st == "crash":
        return "crash: " + r["stderr"]
    if job["params"]["msat.msat_algorithm_type"] in "34" and not searched_unweighted(job["soft"]):
        return None if st == 101 and r["refusal"] else f"status {st}, a refusal expected"
    if best is None:
        return None if st == 20 else f"status {st}, hard part unsatisfiable"
    c = cost(job["hard"], job["soft"], r["values"])
    if st == 30:
        return None if c == best == r["optimum"] else f"optimum {r['optimum']}, witness cost {c}, clasp {best}"
    if st == 10 and "msat.global_time_limit" in job["params"]:
        return None if c is not None and c == r["optimum"] else f"witness cost {c}, reported {r['optimum']}"
    return f"status {st}"


def main():
    args = sys.argv[1:]
    runs = int(args[0]) if args and args[0].isdigit() else 100
    opt = lambda name, default: type(default)(args[args.index(name) + 1]) if name in args else default
    seed, jobs, algorithms = opt("--seed", 1), opt("--jobs", 2), opt("--algorithms", "0123456")
    timeout, limit = opt("--timeout", 120), opt("--limit", 0.0)
    work = tempfile.mkdtemp(prefix="msat_large_")
    rng = random.Random(seed)
    todo = []
    for i in range(runs):
        fseed = rng.randrange(1 << 30)
        n, hard, soft, unweighted = formula(fseed)
        path = os.path.join(work, f"f{fseed}.wcnf")
        write(path, n, hard, soft)
        params = {"msat.msat_algorithm_type": algorithms[i % len(algorithms)],
                  "msat.use_c_solver": rng.choice(["true", "false"])}
        if limit:
            params["msat.global_time_limit"] = str(limit)
        todo.append({"path": path, "n": n, "hard": hard, "soft": soft, "unweighted": unweighted,
                     "params": params, "timeout": timeout})
    with multiprocessing.Pool(jobs) as pool:
        results = pool.map(run, todo, chunksize=1)
        optima = pool.map(clasp, [j["path"] for j in todo], chunksize=1)
    tally, bad = {}, []
    for job, r, best in zip(todo, results, optima):
        problem = judge(job, r, best)
        key = job["params"]["msat.msat_algorithm_type"]
        t = tally.setdefault(key, [0, 0, 0])
        t[0] += 1
        t[1] += problem == "hang"
        t[2] += problem is not None and problem != "hang"
        if problem:
            bad.append((job, problem))
    hangs = sum(t[1] for t in tally.values())
    print(f"{runs} runs, seed {seed}: {runs - len(bad)} right, {len(bad) - hangs} wrong, {hangs} hangs (timeout {timeout} s)")
    print("by algorithm (runs/hangs/wrong): " + ", ".join(f"{a} {t[0]}/{t[1]}/{t[2]}" for a, t in sorted(tally.items())))
    for job, problem in bad:
        print(f"  {problem}: {job['path']} (n {job['n']}) {json.dumps(job['params'])}")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
