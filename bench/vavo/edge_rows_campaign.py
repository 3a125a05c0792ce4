"""Random campaign of small MIPs and LPs whose rows span 1e-9 to 1e12, on every VAVO road (default, presolve
off, the parallel MIP forced and automatic, DIZO, one thread) and on ULMO for the LPs, against exact
enumeration in rational arithmetic (tests/python/exact_mip.py).

Classes of rows, drawn per row (the model's columns: 1 to 4 integer columns in boxes of a few units and,
in about half the models, 1 or 2 continuous columns with decimal bounds):
- span: terms from 1e-5 to 1e12 in one row (a coefficient of each magnitude times a small factor);
- tiny: a huge term beside a tiny one (1e-9 to 1e-5) whose share decides the row at the planted point;
- cancel: two columns whose coefficients of 1e8 to 1e12 cancel but for a few units or a fraction;
- bigm: x <= M y with M from 1e5 to 1e9;
- plain: small integer coefficients, sides on the grid, half way or a few 1e-6 off;
and a model in five is well scaled (plain rows only). Sides come from a planted point that the inequalities keep
(and half the equations; the others move by the row's offset), as L, G, E or a range beside it (negative
ranges on E rows); about one in ten models also gets a pair of rows that leaves no point.

The oracle reads each number of the file as the double it denotes. A 30 is right when its objective lies between the exact optimum and the best point allowed a miss of
1e-6 max(1, |side|) + 1e-12 times the row's largest term, and its point keeps within that allowance; a 20
when no point meets the rows exactly (exact_mip.judge). A MIP's 30 refused for its objective alone but within the
runs' default gaps (relative 1e-4, absolute 1e-6) of the exact optimum is counted apart ("gap": what a 30 of a MIP
claims; a 1e12 row can hide a continuous column's last 4.7e-5 from the double arithmetic of its basic value, seed
982492). Status 0 and 102 are undecided; 101 is wrong (the models
hold nothing a solver may refuse: seed 11608, a well-scaled model, once ended 101). Runs that
pass yet disagree with another road on the same model (20 against 30) are counted apart as "split".

Usage: PYTHONPATH=build/release/pkg .venv/bin/python -P bench/vavo/edge_rows_campaign.py
       [--count N] [--seed S] [--roads a,b] [--jobs J] [--keep FOLDER]
The runs go to a child process: one that kills it is counted a crash, one past 60 s a hang. Ctrl-C or
SIGTERM stops the campaign with the table of the models it ran.
Prints one line per run that is not plainly right and a table per road; --keep writes every model
with a run that is not plainly right (wrong, undecided or split) into FOLDER."""
import argparse
import collections
import multiprocessing
import os
import random
import shutil
import signal
import sys
import tempfile
from fractions import Fraction as F

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "python"))
sys.path.insert(0, HERE)

import exact_mip  # noqa: E402
from campaign_child import Child, serve, solve_file  # noqa: E402

import plivex.korvel as kve  # noqa: E402

VAVO, ULMO = kve.algorithm_type.vavo, kve.algorithm_type.ulmo
ROADS = {
    "default": {},
    "nopre": {"vavo.presolve": "false"},
    "pmip": {"vavo.pmip_use": "true", "vavo.pmip_threads": "2"},
    "pmipauto": {"vavo.pmip_use": "auto", "vavo.threads": "2", "vavo.pmip_threads": "2"},
    "dizo": {"vavo.dizo_use": "true"},
    "thread1": {"vavo.threads": "1"},
    "ulmo": {},  # LPs only
}
HANG_SECONDS = 60  # three times the runs' time limit
MAGNITUDES = [F(1, 10**5), F(1, 10**3), F(1), F(10**3), F(10**6), F(10**9), F(10**12)]


def decimal(v):
    v = F(v)
    if v.denominator == 1:
        return str(v.numerator)
    k = next((k for k in range(1, 19) if (v * 10**k).denominator == 1), None)
    if k is None:
        return repr(float(v))
    digits = str(abs((v * 10**k).numerator)).rjust(k + 1, "0")
    return ("-" if v < 0 else "") + digits[:-k] + "." + digits[-k:]


def random_model(rng):
    """(columns [(lower, upper, integer)], costs, rows [(coefficients {j: F}, sense, side, range or None)], sense)."""
    n_int = rng.randint(1, 4)
    n_cont = rng.choice([0, 0, 1, 2]) if n_int < 4 else rng.choice([0, 1])
    if rng.random() < 0.08:
        n_int, n_cont = 0, rng.randint(2, 3)  # an LP
    cols, point = [], []
    for _ in range(n_int):
        lo = rng.randint(-3, 1)
        up = lo + rng.randint(0 if rng.random() < 0.1 else 1, 4)
        cols.append((F(lo), F(up), True))
        point.append(F(rng.randint(lo, up)))
    for _ in range(n_cont):
        lo = F(rng.choice([-25, -10, -5, 0, 0, 5]), 10) + F(rng.choice([0, 1, 25]), 100)
        up = lo + F(rng.choice([5, 10, 25, 40]), 10)
        cols.append((lo, up, False))
        point.append(lo + (up - lo) * F(rng.randint(0, 4), 4))
    n = len(cols)
    well_scaled = rng.random() < 0.2
    rows = []
    for _ in range(rng.randint(1, 4)):
        kind = "plain" if well_scaled else rng.choice(["span", "tiny", "tiny", "cancel", "cancel", "bigm", "plain"])
        coef, off = {}, F(0)
        if kind == "span" and n >= 2:
            for j in rng.sample(range(n), min(n, rng.randint(2, 4))):
                coef[j] = rng.choice(MAGNITUDES) * rng.choice([1, -1, 3, F(7, 2), -7])
            off = rng.choice([F(0), F(0), F(1, 10**6), -F(3, 10**5), F(1, 2)])
        elif kind == "tiny" and n >= 2:
            a, b = rng.sample(range(n), 2)
            coef[a] = rng.choice([F(10**9), F(3 * 10**10), F(10**11), F(5 * 10**11)]) * rng.choice([1, -1])
            coef[b] = rng.choice([F(1, 10**5), F(3, 10**6), F(1, 10**7), F(1, 10**9)]) * rng.choice([1, -1])
            # the side sits where the tiny term decides: on its share at the point, or a unit of it away
            off = rng.choice([F(0), coef[b], -coef[b], coef[b] / 2])
        elif kind == "cancel" and n >= 2:
            a, b = rng.sample(range(n), 2)
            big = rng.choice([10**8, 3 * 10**9, 10**10, 5 * 10**10, 10**11, 7 * 10**11, 10**12])
            coef[a] = F(big)
            coef[b] = -F(big) - rng.choice([F(0), F(1), F(-1), F(1, 2), F(3, 10**5), F(9)])
            for j in range(n):
                if j not in coef and rng.random() < 0.4:
                    coef[j] = F(rng.choice([1, 2, -3, 5, F(1, 1000)]))
            off = rng.choice([F(0), F(0), F(1, 2), -F(1, 2), F(rng.randint(-3, 3))])
        elif kind == "bigm" and n >= 2:
            a, b = rng.sample(range(n), 2)
            coef[a], coef[b] = F(1), -F(rng.choice([10**5, 123456.7, 10**7, 10**9]))
            off = rng.choice([F(0), F(-1, 2)])
        else:
            coef = {j: F(rng.randint(-6, 6)) for j in range(n) if rng.random() < 0.7}
            coef = {j: c for j, c in coef.items() if c != 0} or {rng.randrange(n): F(1)}
            off = rng.choice([F(0), F(0), F(1, 10**6), F(3, 10**6), F(-2, 10**6), F(1, 2), F(rng.randint(-3, 3))])
        coef = {j: F(decimal(c)) if len(decimal(c)) < 20 else c for j, c in coef.items()}
        # the planted point meets an inequality; an equation a share of the time
        sense = rng.choice("LGE")
        if sense != "E" or rng.random() < 0.5:
            off = abs(off) if sense == "L" else -abs(off) if sense == "G" else F(0)
        side = sum(c * point[j] for j, c in coef.items()) + off
        rng_value = None
        if rng.random() < 0.25:
            rng_value = F(rng.choice([1, 2, 4, F(1, 2), F(3, 10**6)])) * (rng.choice([1, -1]) if sense == "E" else 1)
        rows.append((coef, sense, side, rng_value))
    if rng.random() < 0.1:
        j = rng.randrange(n)
        act = point[j]
        rows += [({j: F(1)}, "G", act + F(1, 2), None), ({j: F(1)}, "L", act + F(1, 2) - F(rng.choice([1, 3]), 10**6), None)]
    cost = [F(rng.randint(-5, 5)) for _ in range(n)]
    if not well_scaled and rng.random() < 0.2:
        cost[rng.randrange(n)] *= rng.choice([F(10**9), F(1, 10**5)])
    return cols, cost, rows, rng.choice(["MIN", "MAX"])


def write_mps(model, path):
    cols, cost, rows, sense = model
    out = ["NAME EDGE", "OBJSENSE", "    " + sense, "ROWS", " N obj"] + [f" {s} r{i}" for i, (_, s, _, _) in enumerate(rows)]
    out.append("COLUMNS")
    marker = 0
    for j, (_, _, integer) in enumerate(cols):
        if integer and (j == 0 or not cols[j - 1][2]):
            out.append(f" M{marker} 'MARKER' 'INTORG'")
            marker += 1
        out.append(f" x{j} obj {decimal(cost[j])}")
        out += [f" x{j} r{i} {decimal(c[j])}" for i, (c, _, _, _) in enumerate(rows) if j in c]
        if integer and (j == len(cols) - 1 or not cols[j + 1][2]):
            out.append(f" M{marker} 'MARKER' 'INTEND'")
            marker += 1
    out += ["RHS"] + [f" rhs r{i} {decimal(s)}" for i, (_, _, s, _) in enumerate(rows)]
    ranges = [f" rng r{i} {decimal(r)}" for i, (_, _, _, r) in enumerate(rows) if r is not None]
    if ranges:
        out += ["RANGES"] + ranges
    out += ["BOUNDS"] + [f" {t} bnd x{j} {decimal(b)}" for j, (lo, up, _) in enumerate(cols) for t, b in (("LO", lo), ("UP", up))]
    with open(path, "w") as f:
        f.write("\n".join(out + ["ENDATA", ""]))


def solve(path, road):
    """One run in this process: (status, objective, point or None)."""
    family = ULMO if road == "ulmo" else VAVO
    return solve_file(path, family, {"vavo.time_limit": "20", "ulmo.time_limit": "20",
                                     ("ulmo" if road == "ulmo" else "vavo") + ".algorithm_enable": "true",
                                     **ROADS[road]}, prefix="edge-log-")


CHILD = None
# The runs' default MIP gaps: a MIP's 30 says its point is within them of the best bound.
MIP_REL_GAP, MIP_ABS_GAP = F(1, 10**4), F(1, 10**6)


def within_gap(lp, exact, status, obj, verdict):
    """A MIP's 30 that the judge refuses for its objective alone, within the default gaps of the exact optimum."""
    if lp or status != 30 or exact is None or obj is None or not verdict.startswith("objective"):
        return False
    return abs(F(obj) - exact) <= max(MIP_REL_GAP * abs(exact), MIP_ABS_GAP)


def work(task):
    global CHILD
    seed, roads, keep = task
    if CHILD is None:
        CHILD = Child(__file__, HANG_SECONDS)
    model = random_model(random.Random(seed))
    folder = tempfile.mkdtemp(prefix="edge-")
    path = os.path.join(folder, f"e{seed}.mps")
    write_mps(model, path)
    exact = exact_mip.read_mps(path, doubles=True)
    answers = exact_mip.optima(exact)
    lp = not any(exact.integer)
    results = []
    for road in roads:
        if road == "ulmo" and not lp:
            continue
        status, obj, x, failure = CHILD.run(path, road)
        if failure:
            results.append((road, status, failure.split()[0], failure))
            continue
        verdict = exact_mip.judge(exact, answers, status, obj, x)
        kind = "right" if verdict is None else ("undecided" if status in (0, 102) else "wrong")
        if kind == "wrong" and within_gap(lp, answers[0], status, obj, verdict):
            kind = "gap"
        results.append((road, status, kind, verdict))
    statuses = {s for _, s, k, _ in results if k == "right"}
    split = 20 in statuses and 30 in statuses
    if keep and (split or any(k != "right" for _, _, k, _ in results)):
        shutil.copy(path, keep)
    shutil.rmtree(folder)
    return seed, lp, answers[0], results, split


def main():
    if sys.argv[1:2] == ["--serve"]:
        return serve(solve)
    ap = argparse.ArgumentParser()
    ap.add_argument("--count", type=int, default=3000)
    ap.add_argument("--seed", type=int, default=0)
    ap.add_argument("--roads", default=",".join(ROADS))
    ap.add_argument("--jobs", type=int, default=int(os.environ.get("PLIVEX_JOBS", "3")))
    ap.add_argument("--keep", default="")
    args = ap.parse_args()
    if args.keep:
        os.makedirs(args.keep, exist_ok=True)
    roads = args.roads.split(",")
    tasks = [(args.seed + k, roads, args.keep) for k in range(args.count)]
    table = collections.defaultdict(collections.Counter)
    models = collections.Counter()
    stopped = False
    signal.signal(signal.SIGTERM, signal.default_int_handler)  # a SIGTERM too, as a background run has no Ctrl-C
    signal.signal(signal.SIGINT, signal.default_int_handler)
    with multiprocessing.Pool(args.jobs, initializer=signal.signal, initargs=(signal.SIGTERM, signal.SIG_DFL)) as pool:
        try:
            for seed, lp, exact, results, split in pool.imap_unordered(work, tasks):
                models["lp" if lp else "mip"] += 1
                models["infeasible" if exact is None else "feasible"] += 1
                for road, status, kind, verdict in results:
                    table[road][kind] += 1
                    if split and kind == "right":
                        table[road]["split"] += 1
                    if kind != "right" or split:
                        print(f"seed {seed} {road}: {status} {kind}{' split' if split else ''} {verdict or ''}",
                              flush=True)
        except KeyboardInterrupt:  # an interrupted campaign still gives the table of the models it ran
            stopped = True
            pool.terminate()
    if stopped:
        print("interrupted")
    print(f"models: {models['mip']} MIP, {models['lp']} LP; {models['feasible']} with an exact point, "
          f"{models['infeasible']} without")
    print(f"{'road':10} {'runs':>6} {'right':>6} {'gap':>5} {'wrong':>6} {'undecided':>9} {'split':>6} {'crash':>6} "
          f"{'hang':>6}")
    for road in roads:
        c = table[road]
        print(f"{road:10} {sum(c[k] for k in ('right', 'gap', 'wrong', 'undecided', 'crash', 'hang')):6} "
              f"{c['right']:6} {c['gap']:5} {c['wrong']:6} {c['undecided']:9} {c['split']:6} {c['crash']:6} "
              f"{c['hang']:6}")


if __name__ == "__main__":
    main()
