"""Random LP campaign of the simplex ULMO through the manager, dual and primal, with and without its
scaling; oracle: `glpsol --exact` (rational simplex) on the same model, run as a black box, and every
point handed back evaluated in exact arithmetic.

Families (the models of bench/vavo/lp_campaign.py, and two of its own):
- feasible, infeasible, unbounded, both, scaled (1e-3 to 1e3): as lp_campaign.py builds them;
- wide: one of the first four with whole rows scaled by 10^-5 to 10^12 and one cell of some rows by
  10^3 to 10^9, so that a row's terms span 1e-5 to 1e12 (the oracle decides the verdict afresh);
- fixed: one of the first four with some columns fixed at values far from zero and huge coefficients
  on them beside free columns with a cost (a fixed column's part of a row is data);
- integral: a feasible or unbounded model with integer columns (explicit bounds) and semi-continuous
  columns (0 or between positive bounds); ULMO solves the continuous relaxation, as its message says,
  so the oracle solves that relaxation (integrality dropped, a semi-continuous column spanning 0 and its
  bounds).

A run is wrong when it ends 20, 22 or 30 against another verdict of the oracle, or 30 at a point that
breaks a bound by more than 1e-6 max(1, |bound|) or a row by more than 1e-6 max(1, |side|) plus two
units in the last place of the row's largest term (the activity summed exactly), or whose objective
misses the exact optimum by more than 1e-6 max(1, |optimum|). Runs that end 0 or 102 are undecided,
101 a refusal, a run past PLIVEX_BENCH_HANG seconds (default 60) a hang.

Usage: PYTHONPATH=build/release/pkg .venv/bin/python -P bench/ulmo/ulmo_campaign.py [models] [seed]
(models in all, default 1000, each solved dual and primal: 2000 runs; the scaling is on for every
second model). PLIVEX_JOBS worker threads (default 3). Prints one line per run that is not right and
the counts per family and method.
... ulmo_campaign.py show <family> <model seed> [folder] writes that model (and its relaxation)."""
import json
import math
import multiprocessing.pool
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time
from fractions import Fraction

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "vavo"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "python"))
import lp_campaign as lc  # noqa: E402  (python -P leaves these folders off the path)

INF = float("inf")
HANG = float(os.environ.get("PLIVEX_BENCH_HANG", "60"))
BASE = ("feasible", "infeasible", "unbounded", "both")
METHODS = ("dual", "primal")


def wide_model(rng, work):
    p = lc.FAMILIES[rng.choice(BASE)](rng, work)
    for r in p.rows:
        if rng.random() < 0.5:
            s = 10.0 ** rng.randint(-5, 12)
            r[0] = [c * s for c in r[0]]
            r[1] *= s
            r[2] *= s
        if rng.random() < 0.5:
            cells = [j for j, c in enumerate(r[0]) if c != 0]
            j = rng.choice(cells)
            r[0][j] *= 10.0 ** rng.randint(3, 9)
    return p


def fixed_model(rng, work):
    p = lc.FAMILIES[rng.choice(BASE)](rng, work)
    n = len(p.cost)
    for j in rng.sample(range(n), max(1, n // 3)):
        v = rng.choice((2.5, -3, 7, 0.5, -1.25))
        p.lower[j] = p.upper[j] = v
        for r in p.rows:
            if r[0][j] != 0 and rng.random() < 0.7:
                big = r[0][j] * 10.0 ** rng.randint(6, 10)
                # The row keeps its verdict's spirit: its sides move with the fixed part.
                shift = (big - r[0][j]) * v
                r[0][j] = big
                r[1] += shift
                r[2] += shift
    # A free column with a cost and no row.
    p.cost.append(rng.choice((-1, 1, 2)))
    p.lower.append(-INF)
    p.upper.append(INF)
    for r in p.rows:
        r[0].append(0)
    p.integer = [False] * len(p.cost)
    return p


def integral_model(rng, work):
    p = lc.FAMILIES[rng.choice(("feasible", "unbounded"))](rng, work)
    n = len(p.cost)
    p.kinds = ["c"] * n
    for j in range(n):
        lo, up = p.lower[j], p.upper[j]
        kind = rng.random()
        if kind < 0.25 and lo > -INF and up < INF and lo < up:
            p.kinds[j] = "i"
        elif kind < 0.45:
            # 0 or between bounds l > 0 and u: the relaxation spans [0, u].
            base = max(0.0, lo) if lo > -INF else 0.0
            p.lower[j] = base + rng.choice((0.5, 1, 2))
            p.upper[j] = p.lower[j] + rng.choice((1, 3, 10))
            p.kinds[j] = "s"
    return p


FAMILIES = dict((f, lc.FAMILIES[f]) for f in BASE + ("scaled",))
FAMILIES.update({"wide": wide_model, "fixed": fixed_model, "integral": integral_model})


def relaxation(p):
    """The model ULMO solves: integrality dropped, a semi-continuous column from min(0, l) to max(0, u)."""
    q = lc.Lp(len(p.cost))
    q.cost, q.maximise, q.rows = list(p.cost), p.maximise, [[list(a), lo, up] for a, lo, up in p.rows]
    q.lower, q.upper = list(p.lower), list(p.upper)
    for j, k in enumerate(getattr(p, "kinds", [])):
        if k == "s":
            q.lower[j], q.upper[j] = min(0.0, p.lower[j]), max(0.0, p.upper[j])
    return q


def without_fixed_columns(p):
    """The model with every fixed column moved into the row sides where that is exact in double (the
    peer's exact simplex answered "unbounded" for a model whose fixed column broke a row by 1.05 in
    1.25e10), and the objective's constant those columns carry."""
    keep, constant = [], Fraction(0)
    rows = [[list(a), lo, up] for a, lo, up in p.rows]
    for j in range(len(p.cost)):
        if p.lower[j] != p.upper[j]:
            keep.append(j)
            continue
        v = Fraction(p.lower[j])
        moved = []
        for r in rows:
            if r[0][j] == 0:
                continue
            part = Fraction(r[0][j]) * v
            sides = [s if abs(s) == INF else Fraction(s) - part for s in (r[1], r[2])]
            if any(abs(s) != INF and Fraction(float(s)) != s for s in sides):
                break
            moved.append((r, sides))
        else:
            for r, (lo, up) in moved:
                r[0][j] = 0
                r[1], r[2] = float(lo), float(up)
            constant += Fraction(p.cost[j]) * v
            continue
        keep.append(j)
    q = lc.Lp(len(keep))
    q.maximise = p.maximise
    q.cost = [p.cost[j] for j in keep]
    q.lower = [p.lower[j] for j in keep]
    q.upper = [p.upper[j] for j in keep]
    q.rows = [[[a[j] for j in keep], lo, up] for a, lo, up in rows]
    return q, float(constant)


def oracle(p, work):
    q, constant = without_fixed_columns(p)
    verdict, value = lc.oracle(q, work)
    return verdict, (value + constant if verdict == "opt" else value)


def write_model(p, path):
    """Free MPS of the model as given: integer columns between markers, semi-continuous ones with an SC
    bound."""
    lc.write_mps(p, path)
    kinds = getattr(p, "kinds", None)
    if not kinds or all(k == "c" for k in kinds):
        return
    with open(path) as f:
        lines = f.read().splitlines()
    start, end = lines.index("COLUMNS") + 1, lines.index("RHS")
    by_column = {}
    for line in lines[start:end]:
        by_column.setdefault(int(line.split()[0][1:]), []).append(line)
    columns = []
    for j in sorted(by_column):
        if kinds[j] == "i":
            columns += [" m%d 'MARKER' 'INTORG'" % j] + by_column[j] + [" e%d 'MARKER' 'INTEND'" % j]
        else:
            columns += by_column[j]
    bounds = []
    for line in lines[end:]:
        f = line.split()
        if len(f) >= 3 and f[0] == "UP" and kinds[int(f[2][1:])] == "s":
            line = line.replace(" UP ", " SC ", 1)
        bounds.append(line)
    with open(path, "w") as f:
        f.write("\n".join(lines[:start] + columns + bounds) + "\n")


def point_excess(p, x):
    """Over its allowance, the worst bound or row violation of x (1 or more breaks the model)."""
    worst = 0.0
    for j, v in enumerate(x):
        if not math.isfinite(v):
            return INF
        for gap, b in ((p.lower[j] - v, p.lower[j]), (v - p.upper[j], p.upper[j])):
            if gap > 0:
                worst = max(worst, gap / (1e-6 * max(1.0, abs(b))))
    for a, lo, up in p.rows:
        act = sum(Fraction(c) * Fraction(x[j]) for j, c in enumerate(a) if c != 0)
        largest = max([0.0] + [abs(c * x[j]) for j, c in enumerate(a) if c != 0])
        rounding = 2 * math.ulp(largest) if largest > 0 else 0.0
        for gap, b in ((Fraction(lo) - act if lo > -INF else 0, lo), (act - Fraction(up) if up < INF else 0, up)):
            if gap > 0:
                worst = max(worst, float(gap) / (1e-6 * max(1.0, abs(b)) + rounding))
    return worst


def judge(p, verdict, optimum, status, x):
    if status in (0, 102):
        return "undecided", "status %d" % status
    if status == 101:
        return "refused", "status 101"
    want = {"opt": 30, "inf": 20, "unb": 22}[verdict]
    if status != want:
        return "wrong", "status %d, oracle %s" % (status, verdict)
    if status != 30:
        return "right", ""
    if x is None or len(x) != len(p.cost):
        return "wrong", "30 without a point"
    excess = point_excess(p, x)
    if excess > 1:
        return "wrong", "point breaks the model (%.3g times its allowance)" % excess
    obj = sum(c * v for c, v in zip(p.cost, x))
    if abs(obj - optimum) > 1e-6 * max(1.0, abs(optimum)):
        return "wrong", "objective %.12g, optimum %.12g" % (obj, optimum)
    return "right", ""


def solve(path, method, scaling):
    """Runs in a process of its own: prints the status and the point as JSON."""
    import plivex.korvel as kve

    m = kve.manager()
    assert m.init({"c": "(no)", "log_console_enable": "false", "lp": path, "log_file_folder": os.path.dirname(path),
                   "ulmo.algorithm_enable": "true", "ulmo.use_dual_simplex": "true" if method == "dual" else "false",
                   "ulmo.use_scaling": scaling})
    status = int(m.run())
    sol = m.get_lp_solution(kve.algorithm_type.ulmo)
    x = [sol.get_x(j) for j in range(sol.get_x_size())] if sol is not None and sol.is_valid() else None
    m.stop()
    print(json.dumps([status, x]))


def one(task):
    family, seed = task
    work = tempfile.mkdtemp(prefix="ulc")
    try:
        p = FAMILIES[family](random.Random(seed), work)
        q = relaxation(p)
        verdict, optimum = oracle(q, work)
        path = os.path.join(work, "m.mps")
        write_model(p, path)
        scaling = "true" if seed % 2 else "false"
        results = []
        for method in METHODS:
            t0 = time.time()
            try:
                out = subprocess.run([sys.executable, "-P", __file__, "solve", path, method, scaling],
                                     capture_output=True, text=True, timeout=HANG).stdout
                status, x = json.loads(out.strip().splitlines()[-1])
                outcome, note = judge(q, verdict, optimum, status, x)
                note += " (%.2f s)" % (time.time() - t0)
            except subprocess.TimeoutExpired:
                outcome, note = "hang", "no end within %g s" % HANG
            except (IndexError, ValueError):
                outcome, note = "crash", "no result printed"
            results.append((family, seed, method, scaling, verdict, outcome, note))
        return results
    except Exception as e:  # an oracle that gives no verdict
        return [(family, seed, "-", "-", "none", "no oracle", str(e)[:200])]
    finally:
        shutil.rmtree(work, ignore_errors=True)


def show(family, seed, folder):
    work = tempfile.mkdtemp(prefix="ulc")
    p = FAMILIES[family](random.Random(seed), work)
    path = os.path.join(folder, "%s_%d.mps" % (family, seed))
    write_model(p, path)
    lc.write_mps(relaxation(p), path + ".relaxed.mps")
    print(path, oracle(relaxation(p), work))
    shutil.rmtree(work, ignore_errors=True)


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "solve":
        solve(*sys.argv[2:5])
        return
    if len(sys.argv) > 1 and sys.argv[1] == "show":
        show(sys.argv[2], int(sys.argv[3]), sys.argv[4] if len(sys.argv) > 4 else ".")
        return
    models = int(sys.argv[1]) if len(sys.argv) > 1 else 1000
    seed = int(sys.argv[2]) if len(sys.argv) > 2 else 1
    names = list(FAMILIES)
    tasks = [(names[k % len(names)], seed * 1000003 + k) for k in range(models)]
    kinds = ("right", "wrong", "undecided", "refused", "hang", "crash")
    counts, verdicts = {}, {}
    with multiprocessing.pool.ThreadPool(int(os.environ.get("PLIVEX_JOBS", "3"))) as pool:
        for results in pool.imap_unordered(one, tasks):
            for family, s, method, scaling, verdict, outcome, note in results:
                if outcome == "no oracle":
                    print("no oracle %s seed %d: %s" % (family, s, note), flush=True)
                    continue
                counts.setdefault((family, method), dict.fromkeys(kinds, 0))[outcome] += 1
                verdicts[verdict] = verdicts.get(verdict, 0) + 1
                if outcome != "right":
                    print("%s %s seed %d %s scaling %s: %s" % (outcome, family, s, method, scaling, note), flush=True)
    print("oracle verdicts (runs): " + ", ".join("%s %d" % kv for kv in sorted(verdicts.items())))
    print("| family | method | runs | " + " | ".join(kinds) + " |")
    print("|---|---|---|" + "---|" * len(kinds))
    total = dict.fromkeys(kinds, 0)
    for (family, method), c in sorted(counts.items()):
        for k in kinds:
            total[k] += c[k]
        print("| %s | %s | %d | " % (family, method, sum(c.values())) + " | ".join(str(c[k]) for k in kinds) + " |")
    print("| all | | %d | " % sum(total.values()) + " | ".join(str(total[k]) for k in kinds) + " |")


if __name__ == "__main__":
    main()
