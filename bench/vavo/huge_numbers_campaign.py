"""Random campaign of small pure-integer MIPs whose numbers are huge, on the VAVO roads (default, presolve
off, the parallel MIP, DIZO), against exact enumeration in rational arithmetic.

Two classes, drawn alternately:
- big: 3 or 4 integer columns in boxes of width 2 to 4 starting between 2^51 and 2^53 (either sign), 1 to 3
  rows of small integer coefficients (L, G, E or ranged) whose sides come from a planted point, a few units
  off for the inequalities; sides past 2^53 are written exactly and read as the nearest double;
- tiny: 3 integer columns in boxes of a few units, 2 rows of one huge term (1e9 to 2e11 times a small
  integer) beside a tiny one (1e-5 to 1e-4) and sometimes a small one, each side the double nearest the
  exact activity at a planted point, so that no point may meet it exactly.

The oracle reads every number as the double it denotes and enumerates every integer point. Per row a miss
is allowed of 1e-6 plus 4 units in the last place of the row's largest magnitude (its side or a term at the
point): "loose". A run is right when
- it ends 30 at an integer point within the boxes whose every row is met loosely, with an objective no better
  than the best loose point and no worse than the best point meeting every row exactly or, where there is
  none, within 2 units in the last place of its side (the rounding the side's double carries), both up to
  the rounding of the objective's sum ((n + 1) 2^-52 times the sum of its terms' magnitudes);
- or it ends 20 where no point meets the rows within 2 units in the last place of their sides.
Status 0 and 102 are undecided, anything else wrong; a run that ends more than 0.1 s past its time limit of
5 s is counted late, one past 60 s a hang.

Usage: PYTHONPATH=build/release/pkg .venv/bin/python -P bench/vavo/huge_numbers_campaign.py
       [--count N] [--seed S] [--roads a,b] [--jobs J] [--keep FOLDER]
Prints one line per run that is not right and a table per road and class."""
import argparse
import collections
import itertools
import math
import multiprocessing
import os
import random
import shutil
import sys
import tempfile
import time
from fractions import Fraction as F

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from campaign_child import Child, serve  # noqa: E402

ROADS = {
    "default": {},
    "nopre": {"vavo.presolve": "false"},
    "pmip": {"vavo.pmip_use": "true", "vavo.pmip_threads": "2"},
    "dizo": {"vavo.dizo_use": "true"},
}
TIME_LIMIT = 5.0
HANG_SECONDS = 60


def ulp(v):
    return F(math.ulp(float(abs(v)))) if v != 0 else F(0)


def model_big(rng):
    n = rng.choice([3, 4])
    cols = []
    for _ in range(n):
        start = rng.randint(2**51, 2**53 - 4) * rng.choice([1, -1])
        cols.append((start, start + rng.randint(2, 4)))
    point = [rng.randint(lo, up) for lo, up in cols]
    rows = []
    for _ in range(rng.randint(1, 3)):
        coefs = {j: c for j in range(n) if (c := rng.randint(-3, 3)) != 0 and rng.random() < 0.8}
        if not coefs:
            coefs = {rng.randrange(n): 1}
        act = sum(c * point[j] for j, c in coefs.items())
        sense = rng.choice("LGER")
        off = rng.randint(0, 3)
        if sense == "L":
            rows.append((coefs, None, act + off))
        elif sense == "G":
            rows.append((coefs, act - off, None))
        elif sense == "E":
            rows.append((coefs, act, act))
        else:
            rows.append((coefs, act - off - 1, act + off))
    cost = [rng.randint(-3, 3) for _ in range(n)]
    return cols, cost, rows, rng.choice(["MIN", "MAX"])


def model_tiny(rng):
    cols = []
    for _ in range(3):
        lo = rng.randint(-2, 1)
        cols.append((lo, lo + rng.randint(1, 4)))
    point = [rng.randint(lo, up) for lo, up in cols]
    rows = []
    order = [0, 1, 2]
    rng.shuffle(order)
    for r in range(2):
        huge, tiny, small = order[r], order[(r + 1) % 3], order[(r + 2) % 3]
        coefs = {huge: F(rng.choice([1, 2, 3, 5]) * rng.choice([10**9, 10**10, 3 * 10**10, 10**11, 2 * 10**11])),
                 tiny: F(float(rng.choice([1, 2, 3, 5]) * rng.choice([1e-5, 1e-4])) * rng.choice([1, -1]))}
        if rng.random() < 0.5:
            coefs[small] = F(rng.choice([-2, -1, 1, 2]))
        act = sum(c * point[j] for j, c in coefs.items())
        side = F(float(act))  # the double nearest the exact activity
        sense = rng.choice("LGE")
        rows.append((coefs, side if sense != "L" else None, side if sense != "G" else None))
    cost = [rng.randint(-5, 5) for _ in range(3)]
    return cols, cost, rows, rng.choice(["MIN", "MAX"])


def text(v):
    v = F(v)
    return str(v.numerator) if v.denominator == 1 else repr(float(v))


def write_mps(model, path):
    cols, cost, rows, sense = model
    out = ["NAME HUGE", "OBJSENSE", "    " + sense, "ROWS", " N obj"]
    kinds = []
    for i, (_, lo, up) in enumerate(rows):
        kind = "E" if lo is not None and lo == up else "L" if lo is None else "G" if up is None else "L"
        kinds.append(kind)
        out.append(f" {kind} r{i}")
    out += ["COLUMNS", " M0 'MARKER' 'INTORG'"]
    for j in range(len(cols)):
        out.append(f" x{j} obj {text(cost[j])}")
        out += [f" x{j} r{i} {text(c[j])}" for i, (c, _, _) in enumerate(rows) if j in c]
    out += [" M1 'MARKER' 'INTEND'", "RHS"]
    ranges = []
    for i, (_, lo, up) in enumerate(rows):
        out.append(f" rhs r{i} {text(up if up is not None else lo)}")
        if lo is not None and up is not None and lo != up:
            ranges.append(f" rng r{i} {text(up - lo)}")
    if ranges:
        out += ["RANGES"] + ranges
    out += ["BOUNDS"] + [f" {t} bnd x{j} {text(b)}" for j, (lo, up) in enumerate(cols) for t, b in (("LO", lo), ("UP", up))]
    with open(path, "w") as f:
        f.write("\n".join(out + ["ENDATA", ""]))


def read_back(model):
    """The model as a solver reads it: every number the double it denotes."""
    cols, cost, rows, sense = model
    d = lambda v: None if v is None else F(float(v))  # noqa: E731
    rows = [({j: d(c) for j, c in coefs.items()}, d(lo), d(up)) for coefs, lo, up in rows]
    # a range row's lower side is read as up - |R| in doubles
    fixed = []
    for coefs, lo, up in rows:
        if lo is not None and up is not None and lo != up:
            lo = F(float(up) - float(up - lo))
        fixed.append((coefs, lo, up))
    return [(d(lo), d(up)) for lo, up in cols], [d(c) for c in cost], fixed, sense == "MAX"


def miss(coefs, lo, up, x):
    terms = [c * x[j] for j, c in coefs.items()]
    act = sum(terms)
    m = max(lo - act if lo is not None else F(0), act - up if up is not None else F(0), F(0))
    side = lo if lo is not None else up
    return m, max([abs(t) for t in terms] + [abs(side)]), abs(side)


def oracle(model):
    """(exact, side-rounding, loose) optima over every integer point, each None when no point."""
    cols, cost, rows, maximise = model
    better = (lambda a, b: a > b) if maximise else (lambda a, b: a < b)
    best = [None, None, None]
    for x in itertools.product(*[range(int(lo), int(up) + 1) for lo, up in cols]):
        ms = [miss(c, lo, up, x) for c, lo, up in rows]
        o = sum(c * v for c, v in zip(cost, x))
        oks = [all(m == 0 for m, _, _ in ms), all(m <= 2 * ulp(s) for m, _, s in ms),
               all(m <= F(1, 10**6) + 4 * ulp(g) for m, g, _ in ms)]
        for k in range(3):
            if oks[k] and (best[k] is None or better(o, best[k])):
                best[k] = o
    return best


def judge(model, answers, status, x):
    exact, rounding, loose = answers
    target = exact if exact is not None else rounding
    cols, cost, rows, maximise = model
    if status == 20:
        return None if rounding is None else f"20 where a point meets the rows within their rounding ({target})"
    if status in (0, 102):
        return "undecided"
    if status != 30:
        return f"status {status}"
    if x is None or loose is None:
        return "30 without a point"
    xf = [F(v) for v in x]
    if any(v.denominator != 1 or not lo <= v <= up for v, (lo, up) in zip(xf, cols)):
        return f"{x} is no integer point of the boxes"
    for i, (c, lo, up) in enumerate(rows):
        m, g, _ = miss(c, lo, up, xf)
        if m > F(1, 10**6) + 4 * ulp(g):
            return f"row {i} missed by {float(m)}"
    o = sum(c * v for c, v in zip(cost, xf))
    sign = -1 if maximise else 1
    # past 2^53 the objective's doubles are 2 or 4 apart: a search that compares them cannot tell closer
    # values apart (the rounding of the sum of its terms)
    size = sum(abs(c * v) for c, v in zip(cost, xf))
    eps = (len(xf) + 1) * size / 2**52
    if sign * (o - loose) < -eps or (target is not None and sign * (o - target) > eps):
        return f"objective {o} beyond the loose {loose} or the target {target}"
    return None


def solve(path, road):
    import plivex.korvel as kve
    folder = tempfile.mkdtemp(prefix="huge-log-")
    m = kve.manager()
    m.init({"c": "(no)", "log_console_enable": "false", "log_file_folder": folder, "vavo.algorithm_enable": "true",
            "vavo.time_limit": str(TIME_LIMIT), "vavo.mip_rel_gap": "0", "lp": path, **ROADS[road]})
    start = time.monotonic()
    m.run()
    elapsed = time.monotonic() - start
    status = int(m.get_result_status(kve.algorithm_type.vavo))
    sol = m.get_lp_solution(kve.algorithm_type.vavo)
    x = [sol.get_x(j) for j in range(sol.get_x_size())] if sol is not None and sol.is_valid() else None
    m.stop()
    shutil.rmtree(folder, ignore_errors=True)
    return status, x, elapsed


CHILD = None


def work(task):
    global CHILD
    seed, roads, keep = task
    if CHILD is None:
        CHILD = Child(__file__, HANG_SECONDS)
    rng = random.Random(seed)
    kind = "big" if seed % 2 == 0 else "tiny"
    model = (model_big if kind == "big" else model_tiny)(rng)
    folder = tempfile.mkdtemp(prefix="huge-")
    path = os.path.join(folder, f"h{seed}.mps")
    write_mps(model, path)
    read = read_back(model)
    answers = oracle(read)
    results = []
    for road in roads:
        status, x, elapsed, failure = CHILD.run(path, road)
        if failure:
            results.append((road, status, failure.split()[0], failure, None))
            continue
        verdict = judge(read, answers, status, x)
        kind_of = "right" if verdict is None else "undecided" if verdict == "undecided" else "wrong"
        if elapsed > TIME_LIMIT + 0.1:
            kind_of, verdict = "late", f"{elapsed:.2f} s ({verdict or 'right'})"
        results.append((road, status, kind_of, verdict, elapsed))
    if keep and any(k != "right" for _, _, k, _, _ in results):
        shutil.copy(path, keep)
    shutil.rmtree(folder)
    return seed, kind, answers, results


def main():
    if sys.argv[1:2] == ["--serve"]:
        return serve(solve)
    ap = argparse.ArgumentParser()
    ap.add_argument("--count", type=int, default=400)
    ap.add_argument("--seed", type=int, default=0)
    ap.add_argument("--roads", default=",".join(ROADS))
    ap.add_argument("--jobs", type=int, default=3)
    ap.add_argument("--keep", default="")
    args = ap.parse_args()
    if args.keep:
        os.makedirs(args.keep, exist_ok=True)
    roads = args.roads.split(",")
    tasks = [(args.seed + k, roads, args.keep) for k in range(args.count)]
    table = collections.defaultdict(collections.Counter)
    models = collections.Counter()
    slowest = collections.defaultdict(float)
    with multiprocessing.Pool(args.jobs) as pool:
        for seed, kind, answers, results in pool.imap_unordered(work, tasks):
            models[kind] += 1
            models[f"{kind} {'with' if answers[1] is not None else 'without'} a point within rounding"] += 1
            for road, status, k, verdict, elapsed in results:
                table[(road, kind)][k] += 1
                if elapsed is not None:
                    slowest[(road, kind)] = max(slowest[(road, kind)], elapsed)
                if k != "right":
                    print(f"seed {seed} {kind} {road}: {status} {k} {verdict or ''}", flush=True)
    print("models:", dict(models))
    print(f"{'road':8} {'class':5} {'runs':>5} {'right':>6} {'wrong':>6} {'undecided':>9} {'late':>5} {'crash':>6} "
          f"{'hang':>5} {'slowest s':>9}")
    for road in roads:
        for kind in ("big", "tiny"):
            c = table[(road, kind)]
            print(f"{road:8} {kind:5} {sum(c.values()):5} {c['right']:6} {c['wrong']:6} {c['undecided']:9} "
                  f"{c['late']:5} {c['crash']:6} {c['hang']:5} {slowest[(road, kind)]:9.2f}")


if __name__ == "__main__":
    main()
