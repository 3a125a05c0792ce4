"""Campaign of small MIPs under vavo.objective_bound at the optimum's minimised value m, one ulp either side of it
and one unit either side, on every VAVO road (default, presolve off, the parallel MIP forced and automatic,
DIZO), both senses, at gaps 0, against exact enumeration of the integer points (tests/python/exact_mip.py).

The models: knapsack-like rows of small integer coefficients over 4 to 9 integer columns in boxes of one to
four units (L, G and now and then E rows, sides from a planted point), integer or half-integer costs, and in
one model in five a bounded continuous column with a decimal cost (an objective that is not integral).

Judging (the bound is read in the minimised sense): where m >= bound no point beats the bound and the answer is
102, with or without a point (a point handed back must meet the model); where m < bound the answer is 30 at
the exact optimum (within 1e-9 relative). Where a continuous column's value (the rounding of a row's solution)
decides whether the point beats a bound within 1e-9 of the optimum, either answer is counted apart ("tol").
20 on these models is wrong (each has a point); 0 is undecided. Runs of one model and bound whose statuses differ between roads are
counted as "split" too.

Usage: PYTHONPATH=build/release/pkg .venv/bin/python -P bench/vavo/bound_campaign.py [--count N] [--seed S]
       [--roads a,b] [--jobs J]
Each model runs in a child process (a crash or a hang past 60 s is counted, the child started again). Prints one
line per run that is not right and a table per road and per place of the bound."""
import argparse
import collections
import math
import multiprocessing
import os
import random
import shutil
import sys
import tempfile
from fractions import Fraction as F

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "python"))
sys.path.insert(0, HERE)

import exact_mip  # noqa: E402
from campaign_child import Child, serve, solve_file  # noqa: E402
from edge_rows_campaign import decimal, write_mps  # noqa: E402

import plivex.korvel as kve  # noqa: E402

VAVO = kve.algorithm_type.vavo
ROADS = {
    "default": {},
    "nopre": {"vavo.presolve": "false"},
    "pmip": {"vavo.pmip_use": "true", "vavo.pmip_threads": "2"},
    "pmipauto": {"vavo.pmip_use": "auto", "vavo.threads": "2", "vavo.pmip_threads": "2"},
    "dizo": {"vavo.dizo_use": "true"},
}
PLACES = ["at", "ulp-below", "ulp-above", "unit-below", "unit-above"]
HANG_SECONDS = 60


def random_model(rng):
    n = rng.randint(4, 9)
    cols, point = [], []
    for _ in range(n):
        up = rng.choice([1, 1, 1, 2, 3, 4])
        cols.append((F(0), F(up), True))
        point.append(F(rng.randint(0, up)))
    half = rng.random() < 0.3
    cost = [F(rng.randint(1, 40)) * rng.choice([1, 1, -1]) + (F(1, 2) if half and rng.random() < 0.5 else 0)
            for _ in range(n)]
    if rng.random() < 0.2:  # a continuous column with a decimal cost
        cols.append((F(0), F(rng.choice([5, 15, 25]), 10), False))
        point.append(F(0))
        cost.append(F(rng.choice([3, 7, 13]), 10) * rng.choice([1, -1]))
    rows = []
    for _ in range(rng.randint(1, 3)):
        coef = {j: F(rng.randint(1, 30)) for j in range(len(cols)) if rng.random() < 0.8}
        coef = coef or {0: F(1)}
        sense = rng.choice("LLLG") if rng.random() > 0.1 else "E"
        act = sum(c * point[j] for j, c in coef.items())
        side = act + (rng.randint(0, 9) if sense == "L" else -rng.randint(0, 9) if sense == "G" else 0)
        rows.append((coef, sense, side, None))
    return cols, cost, rows, rng.choice(["MIN", "MAX"])


def bounds_around(m):
    """The bounds of the campaign around the minimised optimum m (a Fraction), as texts of doubles."""
    v = float(m)
    return dict(zip(PLACES, (v, math.nextafter(v, -math.inf), math.nextafter(v, math.inf), v - 1, v + 1)))


def solve(path, settings):
    return solve_file(path, VAVO, {"vavo.algorithm_enable": "true", "vavo.time_limit": "20", "vavo.mip_rel_gap": "0",
                                   "vavo.mip_abs_gap": "0", **settings}, prefix="bound-log-")


CHILD = None


def judge(model, answers, bound, status, obj, x):
    """(kind, text): right, tol, wrong or undecided."""
    exact = answers[0]
    m = -exact if model.maximise else exact
    if status == 0:
        return "undecided", "0"
    # A continuous column's value is the rounding of a row's solution: within its share of the objective
    # the point beats a bound an ulp from the optimum or not by that rounding (either status is right).
    if not all(model.integer) and abs(m - F(bound)) <= max(F(1), abs(m)) * F(1, 10**9):
        other = "right", None
        if status == 102:
            other = judge_cut(model, answers, obj, x)
        elif status == 30:
            other = judge_optimum(model, answers, obj, x)
        if other[0] == "right":
            return "tol", f"{status} with a bound within rounding of the optimum"
    if m >= F(bound):
        if status != 102:
            return "wrong", f"{status} where no point beats the bound (minimised optimum {m})"
        return judge_cut(model, answers, obj, x)
    if status != 30:
        return "wrong", f"{status} where the optimum {exact} beats the bound"
    return judge_optimum(model, answers, obj, x)


def judge_cut(model, answers, obj, x):
    """A 102: any point it hands back meets the model."""
    if x is not None:
        verdict = exact_mip.judge(model, (None, answers[1]), 30, obj, x)
        if verdict is not None:
            return "wrong", f"102 with a point that is none of the model's: {verdict}"
    return "right", None


def judge_optimum(model, answers, obj, x):
    exact = answers[0]
    verdict = exact_mip.judge(model, answers, 30, obj, x)
    if verdict is None and abs(F(obj) - exact) > max(F(1), abs(exact)) * F(1, 10**9):
        verdict = f"objective {obj} where {exact} is optimal at gap 0"
    return ("right", None) if verdict is None else ("wrong", verdict)


def work(task):
    global CHILD
    seed, roads = task
    if CHILD is None:
        CHILD = Child(__file__, HANG_SECONDS)
    rng = random.Random(seed)
    for _ in range(100):  # a model with a point
        model_data = random_model(rng)
        folder = tempfile.mkdtemp(prefix="bound-")
        path = os.path.join(folder, f"b{seed}.mps")
        write_mps(model_data, path)
        model = exact_mip.read_mps(path, doubles=True)
        answers = exact_mip.optima(model)
        if answers[0] is not None:
            break
        shutil.rmtree(folder)
    m = -answers[0] if model.maximise else answers[0]
    results = []
    for place, bound in bounds_around(m).items():
        statuses = {}
        for road in roads:
            status, obj, x, failure = CHILD.run(path, {**ROADS[road], "vavo.objective_bound": repr(bound)})
            if failure:
                results.append((road, place, status, failure.split()[0], failure, False))
                continue
            kind, text = judge(model, answers, bound, status, obj, x)
            statuses[road] = status
            results.append((road, place, status, kind, text, False))
        if len(set(statuses.values())) > 1:
            results = [(r, p, s, k, t, p == place or split) for r, p, s, k, t, split in results]
    shutil.rmtree(folder)
    return seed, model.maximise, bool(answers[0].denominator == 1), results


def main():
    if sys.argv[1:2] == ["--serve"]:
        return serve(solve)
    ap = argparse.ArgumentParser()
    ap.add_argument("--count", type=int, default=60)
    ap.add_argument("--seed", type=int, default=0)
    ap.add_argument("--roads", default=",".join(ROADS))
    ap.add_argument("--jobs", type=int, default=int(os.environ.get("PLIVEX_JOBS", "3")))
    args = ap.parse_args()
    roads = args.roads.split(",")
    table = collections.defaultdict(collections.Counter)
    by_place = collections.defaultdict(collections.Counter)
    senses = collections.Counter()
    with multiprocessing.Pool(args.jobs) as pool:
        for seed, maximise, integral, results in pool.imap_unordered(work, [(args.seed + k, roads)
                                                                          for k in range(args.count)]):
            senses["max" if maximise else "min"] += 1
            for road, place, status, kind, text, split in results:
                table[road][kind] += 1
                by_place[place][kind] += 1
                if split:
                    table[road]["split"] += 1
                if kind not in ("right", "tol") or split:
                    print(f"seed {seed} {road} {place}: {status} {kind}{' split' if split else ''} {text or ''}",
                          flush=True)
    print(f"models: {sum(senses.values())} ({senses['min']} minimised, {senses['max']} maximised)")
    header = (f"{'':12} {'runs':>6} {'right':>6} {'tol':>5} {'wrong':>6} {'undecided':>9} {'split':>6} {'crash':>6} "
              f"{'hang':>6}")
    for name, rows, keys in (("road", table, roads), ("bound", by_place, PLACES)):
        print(header.replace(" " * 12, f"{name:12}", 1))
        for key in keys:
            c = rows[key]
            runs = sum(c[k] for k in ("right", "tol", "wrong", "undecided", "crash", "hang"))
            print(f"{key:12} {runs:6} {c['right']:6} {c['tol']:5} {c['wrong']:6} {c['undecided']:9} {c['split']:6} "
                  f"{c['crash']:6} {c['hang']:6}")


if __name__ == "__main__":
    main()
