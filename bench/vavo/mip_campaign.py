"""Random MIP campaign: VAVO's serial MIP through the manager against enumeration, on three families
of small models that test the tolerances:

- frac: pure integer models whose integer columns have fractional bounds (widths of exactly one
  unit among them), equality and inequality rows; oracle: every integer point;
- bigm: facility models with big-M rows x <= M y (M from 1e5 to 1e8), flows integer or continuous;
  oracle: every set of open facilities, each customer served by the cheapest open one (M is above
  the total demand, so that is the optimum of the flows);
- scaled: pure integer models with whole rows, or one coefficient of a row, scaled by 10^3 to
  10^9; oracle: every integer point, in exact integer arithmetic.

(cbc is no oracle here: it calls some of the big-M models infeasible that have points.) Each model
runs with presolve on and off. A run is wrong when its status disagrees with the oracle, when its
point breaks the model (checked with the integer columns rounded to integers, in exact arithmetic)
or when its objective misses the oracle's by more than 1e-6 (relative). Runs that end undecided
(status 0 or a limit) are counted apart.

Usage: PYTHONPATH=build/release/pkg .venv/bin/python -P bench/vavo/mip_campaign.py [runs] [seed]
(runs: models per family, default 350, so 2 x 3 x 350 = 2100 runs). PLIVEX_JOBS worker processes
(default 4). Prints one line per wrong run and a table of counts per family.
... mip_campaign.py show <family> <model seed> [folder] writes that model as an LP file."""
import fractions
import itertools
import math
import multiprocessing
import os
import random
import sys
import tempfile
import time

import plivex.korvel as kve

VAVO = kve.algorithm_type.vavo
INF = float("inf")
LIMIT = float(os.environ.get("PLIVEX_BENCH_LIMIT", "30"))


class Mip:
    """min/max c'x over rows lo <= a x <= up (dense, a row may be None-bounded), bounds, integrality."""

    def __init__(self):
        self.cost, self.lower, self.upper, self.integer = [], [], [], []
        self.rows = []  # (coefficients, lower, upper)
        self.maximise = False
        self.facility = None  # the big-M family keeps its data for its oracle

    def add_col(self, cost, lo, up, integer):
        self.cost.append(cost)
        self.lower.append(lo)
        self.upper.append(up)
        self.integer.append(integer)
        for r in self.rows:
            r[0].append(0)
        return len(self.cost) - 1

    def add_row(self, coefs, lo, up):
        coefs = list(coefs) + [0] * (len(self.cost) - len(coefs))
        if all(c == 0 for c in coefs):
            coefs[0] = 1  # no empty rows: the framework's LP reader refuses "r: 0 x0 >= -3"
        self.rows.append((coefs, lo, up))


def num(v):
    if isinstance(v, int):
        return str(v)
    return repr(float(v))


def write_lp(p, path):
    names = ["x%d" % j for j in range(len(p.cost))]

    def expr(coefs, every=False):
        terms = ["%s %s %s" % ("-" if c < 0 else "+", num(abs(c)), names[j]) for j, c in enumerate(coefs)
                 if c != 0 or every]
        return " ".join(terms) if terms else "0 %s" % names[0]

    # Every column in the objective, zeros too: the readers number the columns by first appearance.
    out = ["Maximize" if p.maximise else "Minimize", " obj: " + expr(p.cost, True), "Subject To"]
    k = 0
    for coefs, lo, up in p.rows:
        if lo == up:
            out.append(" r%d: %s = %s" % (k, expr(coefs), num(lo)))
            k += 1
            continue
        if lo > -INF:
            out.append(" r%d: %s >= %s" % (k, expr(coefs), num(lo)))
            k += 1
        if up < INF:
            out.append(" r%d: %s <= %s" % (k, expr(coefs), num(up)))
            k += 1
    out.append("Bounds")
    for j in range(len(p.cost)):
        lo, up = p.lower[j], p.upper[j]
        if lo == -INF and up == INF:
            out.append(" %s free" % names[j])
        elif lo == -INF:
            out.append(" -inf <= %s <= %s" % (names[j], num(up)))
        elif up == INF:
            out.append(" %s >= %s" % (names[j], num(lo)))
        else:
            out.append(" %s <= %s <= %s" % (num(lo), names[j], num(up)))
    ints = [names[j] for j in range(len(p.cost)) if p.integer[j]]
    if ints:
        out.append("General")
        out.append(" " + " ".join(ints))
    out.append("End")
    with open(path, "w") as f:
        f.write("\n".join(out) + "\n")


def exact(v):
    return fractions.Fraction(v) if not isinstance(v, int) else fractions.Fraction(v)


def check_point(p, x, tol=1e-6):
    """The largest violation of the point with its integer columns rounded, scaled per row by the row's
    largest term (exact arithmetic for the rows); and its objective."""
    y = [round(v) if p.integer[j] else v for j, v in enumerate(x)]
    worst = 0.0
    for j, v in enumerate(y):
        if not math.isfinite(v):
            return INF, None
        if p.integer[j]:
            worst = max(worst, abs(x[j] - y[j]))
        worst = max(worst, p.lower[j] - v, v - p.upper[j])
    for coefs, lo, up in p.rows:
        act = sum(exact(c) * exact(y[j]) for j, c in enumerate(coefs) if c != 0)
        scale = max([1.0] + [abs(c * y[j]) for j, c in enumerate(coefs) if c != 0])
        if lo > -INF and act < exact(lo):
            worst = max(worst, float(exact(lo) - act) / scale)
        if up < INF and act > exact(up):
            worst = max(worst, float(act - exact(up)) / scale)
    obj = sum(c * y[j] for j, c in enumerate(p.cost))
    return worst, obj


def enumerate_optimum(p):
    """('opt', objective) or ('inf', None) over every integer point of a pure integer model."""
    ranges = []
    for j in range(len(p.cost)):
        lo, up = math.ceil(p.lower[j] - 1e-9), math.floor(p.upper[j] + 1e-9)
        ranges.append(range(lo, up + 1))
    rows = [([exact(c) for c in coefs], exact(lo) if lo > -INF else None, exact(up) if up < INF else None)
            for coefs, lo, up in p.rows]
    best = None
    sign = -1 if p.maximise else 1
    for point in itertools.product(*ranges):
        ok = True
        for coefs, lo, up in rows:
            act = sum(c * v for c, v in zip(coefs, point) if c != 0)
            if (lo is not None and act < lo) or (up is not None and act > up):
                ok = False
                break
        if not ok:
            continue
        obj = sum(c * v for c, v in zip(p.cost, point))
        if best is None or sign * obj < sign * best:
            best = obj
    return ("inf", None) if best is None else ("opt", float(best))


def facility_optimum(p):
    """The big-M family: for each set of open facilities (within the cap on their number) every
    customer takes its demand from the cheapest open one (M exceeds the total demand)."""
    k, demand, open_cost, unit_cost, cap = p.facility
    best = None
    for opened in itertools.product((0, 1), repeat=k):
        if sum(opened) == 0 or sum(opened) > cap:
            continue
        obj = sum(f for f, o in zip(open_cost, opened) if o)
        obj += sum(d * min(unit_cost[i][c] for i in range(k) if opened[i]) for c, d in enumerate(demand))
        if best is None or obj < best:
            best = obj
    return ("inf", None) if best is None else ("opt", float(best))


def run_vavo(lp_path, logdir, extra):
    m = kve.manager()
    params = {"c": "(no)", "log_console_enable": "false", "vavo.algorithm_enable": "true", "lp": lp_path,
              "log_file_folder": logdir, "vavo.output_flag": "false"}
    params.update(extra)
    assert m.init(params)
    status = m.run()
    sol = m.get_lp_solution(VAVO)
    x = None
    if sol is not None and sol.is_valid():
        x = [sol.get_x(j) for j in range(sol.get_x_size())]
    m.stop()
    return status, x


# ---------------------------------------------------------------------------------------------------
# Families


def frac_model(rng):
    p = Mip()
    p.maximise = rng.random() < 0.3
    n = rng.randint(2, 6)
    for _ in range(n):
        lo = rng.randint(-3, 2) + rng.choice([0, 0, 0.5, 0.3, -0.3, 0.75])
        width = rng.choice([1.0, 1.0, 2.0, 0.6, 1.4, 2.5, 3.0])
        up = lo + width
        if rng.random() < 0.1:
            up = lo  # a fixed column, perhaps at a fractional value
        p.add_col(rng.randint(-6, 6), lo, up, True)
    for _ in range(rng.randint(1, 4)):
        coefs = [rng.randint(-5, 5) if rng.random() < 0.7 else 0 for _ in range(n)]
        base = rng.randint(-6, 6)
        kind = rng.randrange(4)
        lo, up = (-INF, base) if kind == 0 else (base, INF) if kind == 1 else (base, base) if kind == 2 else (base - rng.randint(0, 3), base + rng.randint(0, 3))
        p.add_row(coefs, lo, up)
    return p, "enum"


def bigm_model(rng):
    p = Mip()
    M = rng.choice([1e5, 1e6, 1e7, 1e8])
    integer_flows = rng.random() < 0.5
    large = rng.random() < 0.3
    k = rng.randint(2, 7 if large else 4)  # facilities
    d = rng.randint(1, 6 if large else 3)  # customers
    demand = [rng.randint(1, 6) for _ in range(d)]
    open_cost = [rng.randint(5, 20) for _ in range(k)]
    unit_cost = [[rng.randint(1, 5) for _ in range(d)] for _ in range(k)]
    ys = [p.add_col(open_cost[i], 0, 1, True) for i in range(k)]
    flow = {}
    for i in range(k):
        for c in range(d):
            flow[i, c] = p.add_col(unit_cost[i][c], 0, INF, integer_flows)
    for c in range(d):
        coefs = [0] * len(p.cost)
        for i in range(k):
            coefs[flow[i, c]] = 1
        p.add_row(coefs, demand[c], INF)
    for i in range(k):
        coefs = [0] * len(p.cost)
        for c in range(d):
            coefs[flow[i, c]] = 1
        coefs[ys[i]] = -M
        p.add_row(coefs, -INF, 0)
    cap = k
    if rng.random() < 0.3:
        cap = rng.randint(0, k)
        coefs = [0] * len(p.cost)
        for i in range(k):
            coefs[ys[i]] = 1
        p.add_row(coefs, -INF, cap)
    p.facility = (k, demand, open_cost, unit_cost, cap)
    return p, "facility"


def scaled_model(rng):
    p = Mip()
    p.maximise = rng.random() < 0.3
    n = rng.randint(2, 6)
    for _ in range(n):
        lo = rng.randint(-3, 1)
        p.add_col(rng.randint(-6, 6), lo, lo + rng.randint(1, 3), True)
    for _ in range(rng.randint(1, 4)):
        coefs = [rng.randint(-5, 5) if rng.random() < 0.7 else 0 for _ in range(n)]
        base = rng.randint(-6, 6)
        kind = rng.randrange(3)
        lo, up = (-INF, base) if kind == 0 else (base, INF) if kind == 1 else (base, base)
        scale = 10 ** rng.randint(3, 9)
        if rng.random() < 0.5:
            coefs = [c * scale for c in coefs]
            lo, up = (lo * scale if lo > -INF else lo), (up * scale if up < INF else up)
        else:
            nz = [j for j, c in enumerate(coefs) if c != 0]
            if nz:
                coefs[rng.choice(nz)] *= scale
        p.add_row(coefs, lo, up)
    return p, "enum"


FAMILIES = {"frac": frac_model, "bigm": bigm_model, "scaled": scaled_model}


def one(task):
    family, seed = task
    rng = random.Random(seed)
    p, oracle = FAMILIES[family](rng)
    work = tempfile.mkdtemp(prefix="mipc")
    path = os.path.join(work, "m.lp")
    write_lp(p, path)
    verdict, optimum = enumerate_optimum(p) if oracle == "enum" else facility_optimum(p)
    results = []
    for presolve in ("true", "false"):
        if os.environ.get("PLIVEX_CAMPAIGN_TRACE"):
            print("start %s %d presolve %s" % (family, seed, presolve), file=sys.stderr, flush=True)
        t0 = time.time()
        status, x = run_vavo(path, work, {"vavo.presolve": presolve, "vavo.time_limit": str(LIMIT)})
        seconds = time.time() - t0
        outcome = "right"
        note = ""
        if seconds > LIMIT + 10:
            outcome, note = "wrong", "%.0f s beyond the time limit of %g s" % (seconds, LIMIT)
        elif status in (0, 102):
            outcome, note = "undecided", "status %d after %.1f s" % (status, seconds)
        elif verdict == "inf":
            if status != 20:
                outcome, note = "wrong", "status %d, infeasible model" % status
        elif status != 30:
            outcome, note = "wrong", "status %d, optimum %.9g" % (status, optimum)
        else:
            viol, obj = check_point(p, x) if x is not None and len(x) == len(p.cost) else (INF, None)
            if viol > 1e-6:
                outcome, note = "wrong", "point breaks the model by %.3g" % viol
            elif abs(obj - optimum) > 1e-6 * max(1.0, abs(optimum)):
                outcome, note = "wrong", "objective %.9g, optimum %.9g" % (obj, optimum)
        results.append((family, seed, presolve, outcome, note))
    for f in os.listdir(work):
        os.remove(os.path.join(work, f))
    os.rmdir(work)
    return results


def show(family, seed, folder):
    """Writes the model of one family and seed as an LP file and prints the oracle's verdict."""
    p, oracle = FAMILIES[family](random.Random(seed))
    path = os.path.join(folder, "%s_%d.lp" % (family, seed))
    write_lp(p, path)
    print(path, enumerate_optimum(p) if oracle == "enum" else facility_optimum(p))


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "show":
        show(sys.argv[2], int(sys.argv[3]), sys.argv[4] if len(sys.argv) > 4 else ".")
        return
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 350
    seed = int(sys.argv[2]) if len(sys.argv) > 2 else 1
    tasks = [(f, seed * 1000003 + k) for f in FAMILIES for k in range(runs)]
    counts = {}
    with multiprocessing.Pool(int(os.environ.get("PLIVEX_JOBS", "4"))) as pool:
        for results in pool.imap_unordered(one, tasks, chunksize=4):
            for family, s, presolve, outcome, note in results:
                counts.setdefault(family, {}).setdefault(outcome, 0)
                counts[family][outcome] += 1
                if outcome in ("wrong", "undecided"):
                    print("%s %s seed %d presolve %s: %s" % (outcome, family, s, presolve, note), flush=True)
    print("| family | runs | right | wrong | undecided |")
    print("|---|---|---|---|---|")
    total = {}
    for family in FAMILIES:
        c = counts.get(family, {})
        row = [c.get(k, 0) for k in ("right", "wrong", "undecided")]
        for k, v in zip(("right", "wrong", "undecided"), row):
            total[k] = total.get(k, 0) + v
        print("| %s | %d | %d | %d | %d |" % (family, sum(row), *row))
    row = [total.get(k, 0) for k in ("right", "wrong", "undecided")]
    print("| all | %d | %d | %d | %d |" % (sum(row), *row))


if __name__ == "__main__":
    main()
