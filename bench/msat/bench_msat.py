#!/usr/bin/env python3
"""MSAT (default CBLIN and OLL) against clasp (default and --opt-strategy=usc, the faster one per
instance) on ../shared/data/maxsat, ../shared/data/opb, the pure 0/1 MIPs of ../shared/data/mip
that opb/ lacks (written as OPB by mps_to_opb.py) and generated families (max-cut, weighted
partial max-3-SAT, set cover, partial pigeonhole, weighted random 3-SAT with soft units), one time limit per instance, in one pass.
Prints per-instance times and costs, flags cost disagreements and prints PAR-2 totals (an
unsolved instance counts twice the limit); an OPB optimum that misses the known one in
../shared/data/answers.csv shows as a disagreement. clasp gets the old WCNF format.

    PYTHONPATH=. .venv/bin/python bench/msat/bench_msat.py [limit_s] [--only SUBSTRING] [--cores 3,4,5]

With --cores, every run is pinned (taskset) to one of the listed cores, and as many instances as
there are cores run at once; the four runs of one instance share its core one after another.
"""
import concurrent.futures
import os
import queue
import random
import re
import subprocess
import sys
import tempfile
import time

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
# A worktree outside the checkout folder names the data folder in PLIVEX_BENCH_DATA_DIR.
SHARED = os.environ.get("PLIVEX_BENCH_DATA_DIR") or os.path.abspath(os.path.join(ROOT, "..", "shared", "data"))


def run_one(path, fmt, algorithm, limit):
    """Runs MSAT once in this process and prints 'status cost seconds'."""
    import plivex.korvel as kve
    log = tempfile.mkdtemp(prefix="msat_bench_")
    m = kve.manager()
    assert m.init({"c": "(no)", "log_file_folder": log, "log_console_enable": "false", "log_file_enable": "false",
                   "msat.algorithm_enable": "true", "cnf": path, "msat.wbo_formula_type": fmt,
                   "msat.msat_algorithm_type": algorithm, "msat.global_time_limit": str(limit)})
    t = time.time()
    status = m.run()
    elapsed = time.time() - t
    w = m.get_witness_data(kve.algorithm_type.msat)
    cost = w.get_optimum_value() if w is not None and status in (10, 30) else None
    if cost is not None:
        true = {l for l in w.get_witness() if l > 0}
        check = check_wcnf if fmt == "0" else check_opb
        if check(path, true) != cost:
            status = -1  # an answer whose model breaks a hard constraint or whose cost is misstated
    m.stop()
    print(status, cost, f"{elapsed:.3f}")


def check_wcnf(path, true):
    """The cost of the model (the set of true variables) over the WCNF file, None if a hard clause
    is broken."""
    cost, top = 0, None
    for line in open(path):
        f = line.split()
        if not f or f[0] == "c":
            continue
        if f[0] == "p":
            top = int(f[4]) if len(f) > 4 else None
            continue
        hard = f[0] == "h" or (top is not None and int(f[0]) >= top)
        sat = any((int(x) > 0) == (abs(int(x)) in true) for x in f[1:-1])
        if not sat:
            if hard:
                return None
            cost += int(f[0])
    return cost


def check_opb(path, true):
    """The objective of the model over the OPB file, None if a constraint is broken. The witness
    numbers the variables by their first appearance in the file, not by the digits of their names."""
    cost = 0
    number = {}
    for line in open(path):
        for name in re.findall(r"[+-]?\d+\s+(~?x\d+)", line.split("*")[0]):
            number.setdefault(name, len(number) + 1)
    for line in open(path):
        line = line.split("*")[0].strip().rstrip(";")
        if not line:
            continue
        objective = line.startswith("min:")
        body = line[4:] if objective else line
        m = re.search(r"(>=|<=|=)\s*([+-]?\d+)\s*$", body)
        terms = re.findall(r"([+-]?\d+)\s+(~?x\d+)", body[:m.start()] if m else body)
        value = sum(int(c) for c, name in terms if number[name] in true)
        if objective:
            cost = value
        elif (m.group(1) == ">=" and value < int(m.group(2))) or (m.group(1) == "<=" and value > int(m.group(2))) \
                or (m.group(1) == "=" and value != int(m.group(2))):
            return None
    return cost


def pinned(cmd, core):
    return (["taskset", "-c", str(core)] if core is not None else []) + cmd


def msat(path, fmt, algorithm, limit, core=None):
    cmd = pinned([sys.executable, __file__, "--one", path, fmt, algorithm, str(limit)], core)
    t = time.time()
    try:
        out = subprocess.run(cmd, capture_output=True, text=True, timeout=2 * limit + 30,
                             env=dict(os.environ, PYTHONPATH=os.environ.get("PYTHONPATH", ROOT))).stdout.split()
    except subprocess.TimeoutExpired:
        return None, None, time.time() - t
    if len(out) < 3:
        return None, None, time.time() - t
    status, cost, secs = int(out[-3]), out[-2], float(out[-1])
    if status == -1:
        return "WRONG", int(cost), secs
    if status == 30:
        return "OPT", int(cost), secs
    if status == 20:
        return "UNSAT", None, secs
    return None, int(cost) if status == 10 and cost != "None" else None, secs  # a time-out keeps its best cost


def clasp(path, limit, strategy, core=None):
    cmd = pinned(["clasp", "--quiet=1,0", f"--time-limit={limit}"] + strategy + [path], core)
    t = time.time()
    try:
        out = subprocess.run(cmd, capture_output=True, text=True, timeout=limit + 30).stdout
    except subprocess.TimeoutExpired:
        return None, None, time.time() - t
    secs = time.time() - t
    costs = re.findall(r"^o (-?\d+)", out, re.M)
    if "s OPTIMUM FOUND" in out:
        return "OPT", int(costs[-1]) if costs else 0, secs
    if "s UNSATISFIABLE" in out:
        return "UNSAT", None, secs
    return None, int(costs[-1]) if costs else None, secs


def write_wcnf(path, n, hard, soft):
    top = sum(w for _, w in soft) + 1
    with open(path, "w") as f:
        f.write(f"p wcnf {n} {len(hard) + len(soft)} {top}\n")
        for c in hard:
            f.write(f"{top} " + " ".join(map(str, c)) + " 0\n")
        for c, w in soft:
            f.write(f"{w} " + " ".join(map(str, c)) + " 0\n")


def generate(folder):
    rng = random.Random(2026)
    out = []
    for n, m in ((40, 120), (60, 180), (80, 200)):  # max-cut
        edges = set()
        while len(edges) < m:
            u, v = rng.sample(range(1, n + 1), 2)
            edges.add((min(u, v), max(u, v)))
        soft = [(c, 1) for u, v in sorted(edges) for c in ([u, v], [-u, -v])]
        p = os.path.join(folder, f"maxcut-{n}-{m}.wcnf")
        write_wcnf(p, n, [], soft)
        out.append(p)
    for n in (80, 120, 160):  # weighted partial max-3-SAT
        lit = lambda: rng.choice([1, -1]) * rng.randint(1, n)
        hard = [[lit() for _ in range(3)] for _ in range(2 * n)]
        soft = [([lit() for _ in range(3)], rng.randint(1, 10)) for _ in range(3 * n)]
        p = os.path.join(folder, f"wpms3-{n}.wcnf")
        write_wcnf(p, n, hard, soft)
        out.append(p)
    for elems, sets in ((60, 40), (100, 60), (150, 80)):  # set cover
        cover = [[] for _ in range(elems)]
        for s in range(1, sets + 1):
            for e in rng.sample(range(elems), rng.randint(3, 10)):
                cover[e].append(s)
        hard = [c if c else [rng.randint(1, sets)] for c in cover]
        soft = [([-s], rng.randint(1, 20)) for s in range(1, sets + 1)]
        p = os.path.join(folder, f"setcover-{elems}-{sets}.wcnf")
        write_wcnf(p, sets, hard, soft)
        out.append(p)
    for holes in (7, 8, 9):  # partial pigeonhole
        pigeons = holes + 1
        x = lambda p, h: p * holes + h + 1
        hard = [[-x(p, h), -x(q, h)] for h in range(holes) for p in range(pigeons) for q in range(p + 1, pigeons)]
        soft = [([x(p, h) for h in range(holes)], 1) for p in range(pigeons)]
        p = os.path.join(folder, f"ppigeon-{holes}.wcnf")
        write_wcnf(p, pigeons * holes, hard, soft)
        out.append(p)
    for n in (150, 200, 250, 300):  # weighted random 3-SAT (4 n hard clauses) with a soft unit per variable
        hard = [[v * rng.choice([1, -1]) for v in rng.sample(range(1, n + 1), 3)] for _ in range(4 * n)]
        soft = [([rng.choice([1, -1]) * v], rng.randint(1, 100)) for v in range(1, n + 1)]
        p = os.path.join(folder, f"wr3u-{n}.wcnf")
        write_wcnf(p, n, hard, soft)
        out.append(p)
    return out


def mip_as_opb(folder):
    """The pure 0/1 MIPs of ../shared/data/mip with integer data that opb/ lacks, written as OPB."""
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import mps_to_opb
    have = set(os.listdir(os.path.join(SHARED, "opb")))
    out = []
    for f in sorted(os.listdir(os.path.join(SHARED, "mip"))):
        name = f.split(".")[0]
        if not f.endswith((".mps", ".mps.gz")) or f"{name}.opb" in have:
            continue
        p = os.path.join(folder, f"{name}.opb")
        try:
            mps_to_opb.convert(os.path.join(SHARED, "mip", f), p)
        except SystemExit:  # not pure 0/1 with integer data
            continue
        out.append(p)
    return out


def known_optima():
    """Known optimal costs by OPB file name: opb/ entries, and mip/ entries of the converted models."""
    known = {}
    for line in open(os.path.join(SHARED, "answers.csv")):
        f = line.strip().split(",")
        if len(f) == 3 and f[1] in ("opb-min", "mip-min") and f[0].split("/")[0] in ("opb", "mip"):
            known.setdefault(os.path.basename(f[0]).split(".")[0] + ".opb", int(float(f[2])))
    return known


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "--one":
        run_one(sys.argv[2], sys.argv[3], sys.argv[4], float(sys.argv[5]))
        return
    limit = float(sys.argv[1]) if len(sys.argv) > 1 and not sys.argv[1].startswith("--") else 60.0
    only = sys.argv[sys.argv.index("--only") + 1] if "--only" in sys.argv else ""
    cores = [int(c) for c in sys.argv[sys.argv.index("--cores") + 1].split(",")] if "--cores" in sys.argv else []
    gen = tempfile.mkdtemp(prefix="msat_bench_gen_")
    instances = [(os.path.join(SHARED, "maxsat", f), "0") for f in sorted(os.listdir(os.path.join(SHARED, "maxsat")))
                 if f.endswith(".wcnf")]
    instances += [(os.path.join(SHARED, "opb", f), "1") for f in sorted(os.listdir(os.path.join(SHARED, "opb")))
                  if f.endswith(".opb")]
    instances += [(p, "1") for p in mip_as_opb(gen)]
    instances += [(p, "0") for p in generate(gen)]
    instances = [i for i in instances if only in i[0]]
    print(f"limit {limit:g} s; load before {open('/proc/loadavg').read().split()[:3]}")
    print(f"{'instance':34} {'msat':>16} {'msat-oll':>16} {'clasp':>16} {'clasp-usc':>16}")
    par2 = {"msat": 0.0, "msat-oll": 0.0, "clasp": 0.0}
    disagreements = []
    known = known_optima()

    def run_instance(item, core):
        path, fmt = item
        # clasp reads only the old WCNF format; the .new files have .old twins
        clasp_path = path.replace(".new.wcnf", ".old.wcnf")
        return {"msat": msat(path, fmt, "1", limit, core), "msat-oll": msat(path, fmt, "5", limit, core),
                "clasp-default": clasp(clasp_path, int(limit), [], core),
                "clasp-usc": clasp(clasp_path, int(limit), ["--opt-strategy=usc"], core)}

    # each instance's four runs go one after another on one pinned core; instances share out the cores
    free = queue.Queue()
    for c in cores or [None]:
        free.put(c)

    def on_core(item):
        core = free.get()
        try:
            return run_instance(item, core)
        finally:
            free.put(core)

    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, len(cores))) as pool:
        results = pool.map(on_core, instances)
        for (path, fmt), runs in zip(instances, results):
            name = os.path.basename(path)
            solved = lambda r: r[0] is not None and r[2] <= limit
            for key in ("msat", "msat-oll"):
                par2[key] += runs[key][2] if solved(runs[key]) else 2 * limit
            cl = [runs["clasp-default"], runs["clasp-usc"]]
            best = min((r[2] if solved(r) else 2 * limit) for r in cl)
            par2["clasp"] += best
            answers = {(r[0], r[1]) for r in runs.values() if r[0] is not None}
            if fmt == "1" and name in known:
                answers.add(("OPT", known[name]))
            if len(answers) > 1:
                disagreements.append((name, answers))
            cell = lambda r: (f"TIME({r[1]})" if r[1] is not None else "TIME") if r[0] is None else \
                f"{r[0] if r[1] is None else r[1]}/{r[2]:.2f}s"
            print(f"{name:34} {cell(runs['msat']):>16} {cell(runs['msat-oll']):>16} {cell(runs['clasp-default']):>16} "
                  f"{cell(runs['clasp-usc']):>16}", flush=True)
    print(f"PAR-2 totals: msat {par2['msat']:.1f}  msat-oll {par2['msat-oll']:.1f}  clasp(best of two) {par2['clasp']:.1f}")
    if par2["clasp"] > 0:
        print(f"ratio msat/clasp {par2['msat'] / par2['clasp']:.2f}  msat-oll/clasp {par2['msat-oll'] / par2['clasp']:.2f}")
    print("disagreements:", disagreements if disagreements else "none")


if __name__ == "__main__":
    main()
