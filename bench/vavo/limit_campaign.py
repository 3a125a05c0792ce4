"""Random campaign of small MIPs run under limits (time, nodes, leaves, improving solutions, gaps) on the
serial MIP and the parallel MIP, against exact answers in rational arithmetic.

The models are those of mip_campaign.py (frac, scaled: pure integer; mixed: frac with continuous columns)
and of test_vavo_cancelling.py (cancel). Oracle: exact_mip.optima (every integer point; the continuous
columns by the vertices of what is left) in rational arithmetic.

A run is wrong when
- a point handed back (is_valid()) misses a row or a bound by more than 1e-6 max(1, |side|) plus the
  rounding of the row's terms (1e-12 times the largest, as exact_mip allows), or an integer column is
  fractional, or the reported objective is not the point's own, or it lies beyond the relaxed optimum;
- 30 comes without such a point or with an objective off the optimum (beyond the run's gap);
- 20 comes on a model with an exact point, 22 on a bounded model;
- 10 (the parallel MIP's point without a proof) comes without a point;
- the status is none of the limit's (102), 10, 30, 20.
0 and 101 count as undecided, as do 102 without a point.

Usage: PYTHONPATH=build/release/pkg .venv/bin/python -P bench/vavo/limit_campaign.py
       [--count N] [--seed S] [--roads a,b] [--limits a,b] [--jobs J]"""
import argparse
import collections
import multiprocessing
import os
import random
import sys
import tempfile
from fractions import Fraction as F

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "python"))
sys.path.insert(0, HERE)

import exact_mip  # noqa: E402
import mip_campaign  # noqa: E402
from test_vavo_cancelling import random_model, write_mps  # noqa: E402

import plivex.korvel as kve  # noqa: E402

VAVO = kve.algorithm_type.vavo
INF = float("inf")
ROADS = {
    "serial": {},
    "nopre": {"vavo.presolve": "false"},
    "pmip": {"vavo.pmip_use": "true", "vavo.pmip_threads": "3"},
    "pmip_nopre": {"vavo.pmip_use": "true", "vavo.pmip_threads": "3", "vavo.presolve": "false"},
    "pmipauto": {"vavo.pmip_use": "auto", "vavo.threads": "3", "vavo.pmip_threads": "3"},
}
LIMITS = {
    "none": {},
    "time0": {"vavo.time_limit": "0"},
    "time1ms": {"vavo.time_limit": "0.001"},
    "nodes0": {"vavo.mip_max_nodes": "0"},
    "nodes1": {"vavo.mip_max_nodes": "1"},
    "leaves1": {"vavo.mip_max_leaves": "1"},
    "sols1": {"vavo.mip_max_improving_sols": "1"},
    "relgap": {"vavo.mip_rel_gap": "0.5"},
    "absgap": {"vavo.mip_abs_gap": "3"},
    "pnodes2": {"vavo.pmip_node_limit": "2"},
    "piter2": {"vavo.pmip_total_iter_limit": "2"},
}


def exact_of(p):
    """A mip_campaign model as an exact_mip model."""
    m = exact_mip.Model()
    fin = lambda v: None if abs(v) == INF else F(v)
    for j in range(len(p.cost)):
        m.names.append("x%d" % j)
        m.lower.append(fin(p.lower[j]))
        m.upper.append(fin(p.upper[j]))
        m.integer.append(p.integer[j])
        m.cost.append(F(p.cost[j]))
    for coefs, lo, up in p.rows:
        m.rows.append(({j: F(c) for j, c in enumerate(coefs) if c != 0}, fin(lo), fin(up)))
    m.maximise = p.maximise
    return m


def mixed_model(rng):
    p, _ = mip_campaign.frac_model(rng)
    # one or two columns continuous (boxes kept), so the oracle's vertex enumeration stays small
    for j in rng.sample(range(len(p.cost)), min(len(p.cost) - 1, rng.randint(1, 2))):
        p.integer[j] = False
    return p


def wide_model(rng):
    """random_model's rows over 6 to 8 integer columns in boxes of one or two units, 3 to 6 rows:
    enough that the root does not always close the search."""
    n = rng.randint(6, 8)
    lower = [rng.randint(-2, 0) for _ in range(n)]
    upper = [lo + rng.randint(1, 2) for lo in lower]
    point = [rng.randint(lo, up) for lo, up in zip(lower, upper)]
    rows = []
    for _ in range(rng.randint(3, 6)):
        coef = {}
        if rng.random() < 0.5:
            a, b = rng.sample(range(n), 2)
            big = rng.choice([10**8, 3 * 10**9, 10**10, 5 * 10**10, 10**11, 2999999991])
            coef[a], coef[b] = F(big), -F(big + rng.choice([0, 1, -1, 3, -9, 2]))
            off = rng.choice([F(0), F(1, 2), F(-1, 2), F(rng.randint(-3, 3))])
        else:
            off = rng.choice([F(0), F(1, 10**6), F(3, 10**6), F(-2, 10**6), F(rng.randint(-3, 3))])
        for j in range(n):
            if j not in coef and rng.random() < 0.5:
                coef[j] = F(rng.choice([1, 2, 3, -1, -2, -4, 5, 6, 7]))
        side = sum(c * point[j] for j, c in coef.items()) + off
        rows.append((coef, rng.choice("LGE") if rng.random() < 0.8 else "L", side))
    return n, lower, upper, rows, [rng.randint(-9, 9) for _ in range(n)], rng.choice(["MIN", "MAX"])


def draw(family, seed, folder):
    """(path, exact model) of one drawn model."""
    rng = random.Random(seed)
    if family in ("cancel", "wide"):
        path = os.path.join(folder, "m.mps")
        write_mps(random_model(rng) if family == "cancel" else wide_model(rng), path)
        if rng.random() < 0.4:  # an objective constant (minus the objective row's RHS)
            text = open(path).read().replace("RHS\n", "RHS\n rhs obj %s\n" % rng.choice(["7.5", "-3", "1e6", "0.25"]), 1)
            open(path, "w").write(text)
        return path, exact_mip.read_mps(path)
    p = {"frac": lambda r: mip_campaign.frac_model(r)[0], "scaled": lambda r: mip_campaign.scaled_model(r)[0],
         "mixed": mixed_model}[family](rng)
    path = os.path.join(folder, "m.lp")
    mip_campaign.write_lp(p, path)
    return path, exact_of(p)


def point_fault(m, relaxed, obj, x):
    """What is wrong with a handed-back point, or None."""
    if x is None or len(x) < len(m.names):
        return "valid solution without its values"
    xf = [F(v) for v in x[:len(m.names)]]
    for j, v in enumerate(xf):
        if m.integer[j] and abs(v - round(v)) > exact_mip.TOL:
            return f"{m.names[j]} = {x[j]} is fractional"
        for bound, sign in ((m.lower[j], -1), (m.upper[j], 1)):
            if bound is not None and sign * (v - bound) > exact_mip.TOL * max(F(1), abs(bound)):
                return f"{m.names[j]} = {x[j]} breaks its bound {bound}"
    for i, (v, a) in enumerate(exact_mip.violations(m, xf)):
        if v > a:
            return f"row {i} misses by {float(v)}"
    own = exact_mip.objective(m, xf)
    if abs(F(obj) - own) > F(1, 10**9) * max(F(1), abs(own)):
        return f"reported objective {obj}, the point's own {float(own)}"
    sign = -1 if m.maximise else 1
    if relaxed is None:
        return "a point on a model where no point exists within the allowance"
    eps = exact_mip.TOL * max(F(1), abs(relaxed)) + sum(abs(c) * exact_mip.TOL * max(F(1), abs(v)) for c, v in zip(m.cost, xf))
    if sign * (own - relaxed) < -eps:
        return f"objective {float(own)} beyond the relaxed optimum {float(relaxed)}"
    return None


def judge(m, answers, limit, status, obj, x, valid):
    exact, relaxed = answers
    if valid:
        fault = point_fault(m, relaxed, obj, x)
        if fault is not None:
            return f"status {status}: {fault}"
    if status == 20:
        return None if exact is None else f"20, but the exact optimum is {exact}"
    if status == 22:
        return "22 on a bounded model"
    if status == 30:
        if not valid:
            return "30 without a point"
        sign = -1 if m.maximise else 1
        o = F(obj)
        gap = F(0)
        if limit == "relgap":
            gap = F(1, 2) * abs(o)
        elif limit == "absgap":
            gap = F(3)
        eps = exact_mip.TOL * max(F(1), abs(relaxed)) + sum(abs(c) * exact_mip.TOL * max(F(1), abs(F(v))) for c, v in zip(m.cost, x))
        if exact is not None and sign * (o - exact) > eps + gap:
            return f"30 with {obj}, the exact optimum {exact}"
        return None
    if status in (0, 101):
        return "undecided"
    if status == 102:
        return None if valid else "undecided"
    if status == 10:  # the parallel MIP's point without a proof of its optimality
        return None if valid else "10 without a point"
    return f"status {status}"


def one(job):
    family, seed, roads, limits = job
    out = []
    with tempfile.TemporaryDirectory() as tmp:
        path, m = draw(family, seed, tmp)
        answers = exact_mip.optima(m)
        for road in roads:
            for limit in limits:
                if limit.startswith("p") and not road.startswith("pmip"):
                    continue
                mg = kve.manager()
                assert mg.init({"log_file_folder": tmp, "c": "(no)", "vavo.algorithm_enable": "true",
                                "log_console_enable": "false", "vavo.output_flag": "false", "lp": path,
                                **({"vavo.time_limit": "60"} if "time" not in limit else {}),
                                **ROADS[road], **LIMITS[limit]})
                status = int(mg.run())
                sol = mg.get_lp_solution(VAVO)
                obj = x = None
                valid = sol is not None and sol.is_valid()
                if valid:
                    obj = sol.get_objective_value()
                    x = [sol.get_x(j) for j in range(sol.get_x_size())]
                mg.stop()
                verdict = judge(m, answers, limit, status, obj, x, valid)
                out.append((family, seed, road, limit, status, verdict))
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--count", type=int, default=100)
    ap.add_argument("--seed", type=int, default=7000)
    ap.add_argument("--families", default="frac,scaled,mixed,cancel")
    ap.add_argument("--roads", default=",".join(ROADS))
    ap.add_argument("--limits", default=",".join(LIMITS))
    ap.add_argument("--jobs", type=int, default=int(os.environ.get("PLIVEX_JOBS", "4")))
    args = ap.parse_args()
    roads, limits = args.roads.split(","), args.limits.split(",")
    jobs = [(f, args.seed + i, roads, limits) for f in args.families.split(",") for i in range(args.count)]
    table = collections.defaultdict(collections.Counter)
    with multiprocessing.Pool(args.jobs) as pool:
        for result in pool.imap_unordered(one, jobs, chunksize=2):
            for family, seed, road, limit, status, verdict in result:
                kind = "right" if verdict is None else verdict if verdict == "undecided" else "wrong"
                table[road][kind] += 1
                if kind == "wrong":
                    print(f"wrong {family} seed {seed} {road} {limit}: {verdict}", flush=True)
    print(f"{'road':12} {'runs':>6} {'right':>6} {'wrong':>6} {'undecided':>9}")
    for road in roads:
        t = table[road]
        print(f"{road:12} {sum(t.values()):6} {t['right']:6} {t['wrong']:6} {t['undecided']:9}")


if __name__ == "__main__":
    main()
