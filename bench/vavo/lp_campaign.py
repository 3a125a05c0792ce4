"""Random LP campaign: VAVO's LP methods simplex, ipm, pdlp and davivu, each with presolve on and off, and
the simplex ULMO, through the manager on small LPs with and without an optimum; oracle: `glpsol --exact`
(rational simplex) on the same file, run as a black box.

Families (free MPS files with every row kind: =, <=, >=, two-sided through RANGES; columns free,
boxed, fixed and one-sided):
- feasible: rows around a point that meets them, a random cost, drawn again (up to ten times) until the
  oracle finds an optimum;
- infeasible: a feasible model and one row that cuts off all its points by a margin (the least value
  of that row's activity over the model comes from the oracle);
- unbounded: a feasible model whose rows and bounds keep a direction d with c'd < 0 open;
- both: an infeasible model that also has such a direction (infeasible for the oracle);
- scaled: one of the above with rows and columns scaled by powers of ten (1e-3 to 1e3);
- large: one of the first four with 10 to 40 columns and 5 to 30 sparser rows;
- cancelling: the continuous relaxation of a model of tests/python/test_vavo_cancelling.py (rows whose
  terms of 1e8 to 1e12 cancel to a small net, sides a few 1e-6 off the grid, columns in boxes);
- degenerate: a feasible model whose rows all pass through one point, two of them twice;
- edges: one of the first four with free rows, more ranged rows and columns in no row;
- big: about 106 x 80 with a tenth of its entries, half of them with two rows that leave no point;
- limits: one of the first four under a time limit (0, 1e-3 s) or an iteration limit of the first-order
  solvers or of the interior point.

A cancelling model is judged as the MIP campaign judges them: a 30 is right when its point misses no row
by more than 1e-6 max(1, |side|) + 1e-12 times the row's largest term (bounds by 1e-6 max(1, |bound|))
and its objective lies between the exact optimum and the optimum of the model whose rows and bounds are
widened by that allowance; a 20 is right when the model has no point (as tests/python/exact_mip.py
judges them). Their oracle is the best vertex in rational arithmetic, not the peer.

Any other run is wrong when it ends 20, 22 or 30 against another verdict of the oracle, or 30 at a point that
breaks a row or bound by more than 1e-6 (relative to the row's largest term, in exact arithmetic) or
whose objective misses the exact optimum by more than 1e-5 (relative). No limit is set: a run that
takes longer than PLIVEX_BENCH_HANG seconds (default 60) of wall time is a hang, killed and counted.
Runs that end 0 or 102 are counted apart (undecided), and so are runs that end 101 (failed: the solver
reports that it broke down).

Usage: PYTHONPATH=build/release/pkg .venv/bin/python -P bench/vavo/lp_campaign.py [models] [seed]
[methods] [families] (models per family, default 35: 11 x 35 x 9 = 3465 runs; methods a comma list of
simplex, ipm, ipm-alone (no crossover), pdlp, davivu, ulmo, each but ulmo with presolve on and off;
families a comma list). PLIVEX_JOBS worker processes (default 4).
... lp_campaign.py show <family> <model seed> [folder] writes that model as an MPS file."""
import fractions
import itertools
import json
import math
import multiprocessing.pool
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "python"))
from mip_campaign import check_point, exact  # noqa: E402  (python -P leaves this folder off the path)
from test_vavo_cancelling import random_model as cancelling_rows  # noqa: E402
from exact_mip import _solve as solve_square  # noqa: E402

INF = float("inf")
HANG = float(os.environ.get("PLIVEX_BENCH_HANG", "60"))
METHODS = [(s, p) for s in ("simplex", "ipm", "pdlp", "davivu") for p in ("true", "false")] + [("ulmo", "-")]


class Lp:
    """min/max c'x over rows lo <= a x <= up (dense) and column bounds."""

    def __init__(self, n):
        self.cost = [0.0] * n
        self.lower = [0.0] * n
        self.upper = [INF] * n
        self.rows = []  # [coefficients, lower, upper]
        self.maximise = False
        self.integer = [False] * n  # for mip_campaign's point check


def num(v):
    return repr(float(v))


def write_mps(p, path, minimise=False):
    """Free MPS; a two-sided row is a G row with a RANGE, a fixed column an FX bound. minimise writes a
    maximisation as the minimisation of the negated cost (glpsol reads no OBJSENSE)."""
    n = len(p.cost)
    kinds, rhs, ranges = [], [], []
    for i, (_, lo, up) in enumerate(p.rows):
        if lo == up:
            kinds.append("E")
            rhs.append(lo)
        elif lo > -INF:
            kinds.append("G")
            rhs.append(lo)
            if up < INF:
                ranges.append((i, up - lo))
        elif up < INF:
            kinds.append("L")
            rhs.append(up)
        else:
            kinds.append("N")
            rhs.append(0.0)
    sign = -1 if p.maximise and minimise else 1
    out = ["NAME campaign"]
    if p.maximise and not minimise:
        out += ["OBJSENSE", "    MAX"]
    out.append("ROWS")
    out.append(" N obj")
    out += [" %s r%d" % (k, i) for i, k in enumerate(kinds)]
    out.append("COLUMNS")
    for j in range(n):
        out.append(" x%d obj %s" % (j, num(sign * p.cost[j])))
        out += [" x%d r%d %s" % (j, i, num(r[0][j])) for i, r in enumerate(p.rows) if r[0][j] != 0]
    out.append("RHS")
    out += [" rhs r%d %s" % (i, num(v)) for i, v in enumerate(rhs) if v != 0 and kinds[i] != "N"]
    if ranges:
        out.append("RANGES")
        out += [" rng r%d %s" % (i, num(v)) for i, v in ranges]
    out.append("BOUNDS")
    for j in range(n):
        lo, up = p.lower[j], p.upper[j]
        if lo == up:
            out.append(" FX bnd x%d %s" % (j, num(lo)))
        elif lo == -INF and up == INF:
            out.append(" FR bnd x%d" % j)
        else:
            if lo == -INF:
                out.append(" MI bnd x%d" % j)
            elif lo != 0:
                out.append(" LO bnd x%d %s" % (j, num(lo)))
            if up < INF:
                out.append(" UP bnd x%d %s" % (j, num(up)))
    out.append("ENDATA")
    with open(path, "w") as f:
        f.write("\n".join(out) + "\n")


def oracle(p, work):
    """('opt', objective), ('inf', None) or ('unb', None) from glpsol's rational simplex."""
    path = os.path.join(work, "oracle.mps")
    out = os.path.join(work, "oracle.txt")
    write_mps(p, path, minimise=True)
    text = subprocess.run(["glpsol", "--freemps", path, "--exact", "-o", out], capture_output=True, text=True,
                          timeout=120).stdout
    if "PROBLEM HAS NO FEASIBLE SOLUTION" in text or "PROBLEM HAS NO PRIMAL FEASIBLE SOLUTION" in text:
        return "inf", None
    if "UNBOUNDED" in text:
        return "unb", None
    if "OPTIMAL" not in text:
        raise RuntimeError("glpsol: " + text[-400:])
    with open(out) as f:
        report = f.read()
    value = float(re.search(r"Objective:\s+obj = (\S+)", report).group(1))
    return "opt", -value if p.maximise else value


def violation(p, x):
    """The largest violation of a row (relative to its largest term, exact sums) or bound."""
    return check_point(p, x)[0]


# ---------------------------------------------------------------------------------------------------
# Families


def coefficient(rng):
    return rng.choice((-3, -2, -1, 1, 1, 2, 3, 4, 0.5, -1.5, 2.25))


def random_bounds(rng, p, x0):
    """Bounds of every kind that x0 meets."""
    for j, v in enumerate(x0):
        kind = rng.random()
        if kind < 0.2:
            p.lower[j], p.upper[j] = -INF, INF
        elif kind < 0.5:
            p.lower[j], p.upper[j] = v - rng.randint(0, 3), INF
        elif kind < 0.65:
            p.lower[j], p.upper[j] = -INF, v + rng.randint(0, 3)
        elif kind < 0.95:
            p.lower[j], p.upper[j] = v - rng.randint(0, 3), v + rng.randint(1, 4)
        else:
            p.lower[j] = p.upper[j] = v


def random_row(rng, p, coefs, x0):
    """A row of a random kind that x0 meets (activity from x0, slack of 0 to 3)."""
    act = sum(c * v for c, v in zip(coefs, x0))
    kind = rng.random()
    if kind < 0.25:
        p.rows.append([coefs, act, act])
    elif kind < 0.5:
        p.rows.append([coefs, act - rng.randint(0, 3), INF])
    elif kind < 0.75:
        p.rows.append([coefs, -INF, act + rng.randint(0, 3)])
    else:
        p.rows.append([coefs, act - rng.randint(0, 3), act + rng.randint(1, 3)])


def feasible_model(rng, large=False):
    n, m = (rng.randint(10, 40), rng.randint(5, 30)) if large else (rng.randint(2, 9), rng.randint(1, 7))
    p = Lp(n)
    p.maximise = rng.random() < 0.3
    x0 = [rng.randint(-3, 5) for _ in range(n)]
    random_bounds(rng, p, x0)
    for _ in range(m):
        coefs = [coefficient(rng) if rng.random() < (0.3 if large else 0.6) else 0 for _ in range(n)]
        if not any(coefs):
            coefs[rng.randrange(n)] = 1
        random_row(rng, p, coefs, x0)
    p.cost = [rng.randint(-4, 4) for _ in range(n)]
    return p


def infeasible_model(rng, work, large=False):
    while True:
        p = feasible_model(rng, large)
        coefs = [coefficient(rng) if rng.random() < 0.7 else 0 for _ in range(len(p.cost))]
        if not any(coefs):
            coefs[0] = 1
        probe = Lp(len(p.cost))
        probe.lower, probe.upper, probe.rows = p.lower, p.upper, p.rows
        for sign in (1, -1):
            probe.cost = [sign * c for c in coefs]
            verdict, least = oracle(probe, work)
            if verdict == "opt":
                margin = rng.choice((1, 0.5, 0.01, 1e-3))
                if sign == 1:
                    p.rows.append([coefs, -INF, least - margin])
                else:
                    p.rows.append([coefs, -least + margin, INF])
                return p


def ray_model(rng, infeasible, large=False):
    """Rows and bounds that keep a direction d open, a cost with c'd < 0; infeasible adds two rows that
    contradict each other over columns outside d."""
    n = rng.randint(10, 40) if large else rng.randint(3, 9)
    p = Lp(n)
    p.maximise = rng.random() < 0.3
    x0 = [rng.randint(-3, 5) for _ in range(n)]
    support = rng.sample(range(n), rng.randint(1, n - 1))
    d = [0] * n
    for j in support:
        d[j] = rng.choice((1, 1, 2, -1))
    for j, v in enumerate(x0):
        if d[j] > 0:
            p.lower[j], p.upper[j] = rng.choice(((v - 1, INF), (-INF, INF)))
        elif d[j] < 0:
            p.lower[j], p.upper[j] = rng.choice(((-INF, v + 1), (-INF, INF)))
    rest = [j for j in range(n) if d[j] == 0]
    sub = [x0[j] for j in rest]
    sub_p = Lp(len(rest))
    random_bounds(rng, sub_p, sub)
    for k, j in enumerate(rest):
        p.lower[j], p.upper[j] = sub_p.lower[k], sub_p.upper[k]
    for _ in range(rng.randint(5, 30) if large else rng.randint(1, 6)):
        coefs = [coefficient(rng) if rng.random() < (0.3 if large else 0.6) else 0 for _ in range(n)]
        if not any(coefs):
            coefs[rng.randrange(n)] = 1
        move = sum(c * e for c, e in zip(coefs, d))
        act = sum(c * v for c, v in zip(coefs, x0))
        if move == 0:
            random_row(rng, p, coefs, x0)
        elif move > 0:
            p.rows.append([coefs, act - rng.randint(0, 3), INF])
        else:
            p.rows.append([coefs, -INF, act + rng.randint(0, 3)])
    if infeasible:
        j = rest[0] if rest else 0
        coefs = [0] * n
        coefs[j] = 1
        if rest:
            p.lower[j], p.upper[j] = -INF, INF
        else:
            d[j] = 0
        p.rows.append([list(coefs), x0[j] + 1, INF])
        p.rows.append([list(coefs), -INF, x0[j]])
    cost = [rng.randint(-3, 3) for _ in range(n)]
    # c'd = -t (minimise) or t (maximise), t from 1 to 4, through the cost of one column of d.
    target = rng.randint(1, 4) * (1 if p.maximise else -1)
    j = support[0]
    cost[j] += (target - sum(c * e for c, e in zip(cost, d))) / d[j]
    p.cost = cost
    return p


def scaled_model(rng, work):
    p = FAMILIES[rng.choice(("feasible", "infeasible", "unbounded", "both"))](rng, work)
    rows = [10.0 ** rng.randint(-3, 3) for _ in p.rows]
    cols = [10.0 ** rng.randint(-3, 3) for _ in p.cost]
    # x = cols * x': the column's coefficients and cost grow by cols, its bounds shrink.
    for j, s in enumerate(cols):
        p.cost[j] *= s
        p.lower[j] /= s
        p.upper[j] /= s
    for r, s in zip(p.rows, rows):
        r[0] = [c * s * cols[j] for j, c in enumerate(r[0])]
        r[1] *= s
        r[2] *= s
    return p


def bounded_model(rng, work, large=False):
    """A feasible model with an optimum (the first of up to ten draws that the oracle says has one)."""
    for _ in range(10):
        p = feasible_model(rng, large)
        if oracle(p, work)[0] == "opt":
            break
    return p


def cancelling_model(rng, work):
    n, lower, upper, rows, cost, sense = cancelling_rows(rng)
    p = Lp(n)
    p.cost = [float(c) for c in cost]
    p.lower, p.upper = [float(v) for v in lower], [float(v) for v in upper]
    p.maximise = sense == "MAX"
    for coef, kind, side in rows:
        a = [float(coef.get(j, 0)) for j in range(n)]
        v = float(side)
        p.rows.append([a, v if kind in "GE" else -INF, v if kind in "LE" else INF])
    p.cancelling = True
    return p


def exact_lp(p, widen=False):
    """('opt', objective) or ('inf', None) of a small boxed LP in rational arithmetic: the best vertex,
    every vertex being the solution of n of its rows and bounds taken as equations (the peer's exact
    simplex called a model with no point optimal)."""
    n = len(p.cost)
    q = widened(p) if widen else p
    cons = []  # (coefficients, lower, upper) in exact arithmetic
    for j in range(n):
        e = [fractions.Fraction(0)] * n
        e[j] = fractions.Fraction(1)
        cons.append((e, exact(q.lower[j]), exact(q.upper[j])))
    for a, lo, up in q.rows:
        cons.append(([exact(c) for c in a], exact(lo) if lo > -INF else None, exact(up) if up < INF else None))
    sides = [(i, v) for i, (_, lo, up) in enumerate(cons) for v in {lo, up} if v is not None]
    best = None
    for pick in itertools.combinations(sides, n):
        if len({i for i, _ in pick}) < n:
            continue
        x = solve_square([cons[i][0] for i, _ in pick], [v for _, v in pick])
        if x is None:
            continue
        if all((lo is None or sum(c * v for c, v in zip(a, x)) >= lo) and
               (up is None or sum(c * v for c, v in zip(a, x)) <= up) for a, lo, up in cons):
            o = sum(exact(c) * v for c, v in zip(q.cost, x))
            if best is None or (o > best if p.maximise else o < best):
                best = o
    return ("inf", None) if best is None else ("opt", float(best))


def allowance(p, i):
    """A row's allowance: 1e-6 max(1, |side|) + 1e-12 times its largest term over the boxes."""
    a, lo, up = p.rows[i]
    side = max(abs(v) for v in (lo, up) if abs(v) < INF)
    term = max(abs(c) * max(abs(p.lower[j]), abs(p.upper[j])) for j, c in enumerate(a))
    return 1e-6 * max(1.0, side) + 1e-12 * term


def widened(p):
    q = Lp(len(p.cost))
    q.cost, q.maximise = list(p.cost), p.maximise
    q.lower = [v - 1e-6 * max(1.0, abs(v)) for v in p.lower]
    q.upper = [v + 1e-6 * max(1.0, abs(v)) for v in p.upper]
    for i, (a, lo, up) in enumerate(p.rows):
        e = allowance(p, i)
        q.rows.append([list(a), lo - e, up + e])
    return q


def cancelling_judge(p, exact_verdict, wide, status, x):
    """wide: the oracle's (verdict, optimum) on the widened model."""
    if status in (0, 102):
        return "undecided", "status %d" % status
    if status == 101:
        return "failed", "status 101"
    if status == 20:
        return ("right", "") if exact_verdict[0] == "inf" else ("wrong", "20 on a model with a point")
    if status != 30:
        return "wrong", "status %d" % status
    if wide[0] != "opt" or x is None or len(x) != len(p.cost):
        return "wrong", "30 without a point within the allowance"
    for j, v in enumerate(x):
        if not math.isfinite(v) or v < p.lower[j] - 1e-6 * max(1.0, abs(p.lower[j])) or \
                v > p.upper[j] + 1e-6 * max(1.0, abs(p.upper[j])):
            return "wrong", "x%d = %r out of its bounds" % (j, v)
    for i, (a, lo, up) in enumerate(p.rows):
        act = sum(exact(c) * exact(x[j]) for j, c in enumerate(a) if c != 0)
        term = max([0.0] + [abs(c * x[j]) for j, c in enumerate(a)])
        e = exact(1e-6 * max(1.0, max(abs(v) for v in (lo, up) if abs(v) < INF)) + 1e-12 * term)
        if (lo > -INF and act < exact(lo) - e) or (up < INF and act > exact(up) + e):
            return "wrong", "point breaks row %d by more than its allowance" % i
    obj = sum(c * v for c, v in zip(p.cost, x))
    best, worst = wide[1], exact_verdict[1]
    slack = 1e-9 * max(1.0, abs(best))
    if p.maximise:
        ok = obj <= best + slack and (worst is None or obj >= worst - 1e-5 * max(1.0, abs(worst)))
    else:
        ok = obj >= best - slack and (worst is None or obj <= worst + 1e-5 * max(1.0, abs(worst)))
    return ("right", "") if ok else ("wrong", "objective %.9g outside [%r, %r]" % (obj, worst, best))


def degenerate_model(rng, work):
    """A feasible model whose rows all pass through its point x0 (no slack), two of them twice: a vertex
    of many tight rows, drawn again (up to ten times) until the oracle finds an optimum."""
    for _ in range(10):
        p = feasible_model(rng)
        x0 = [rng.randint(-3, 5) for _ in p.cost]
        random_bounds(rng, p, x0)
        for r in p.rows:
            act = sum(c * v for c, v in zip(r[0], x0))
            kind = rng.random()
            r[1], r[2] = (act, act) if kind < 0.3 else (act, INF) if kind < 0.65 else (-INF, act)
        for r in rng.sample(p.rows, min(2, len(p.rows))):
            p.rows.append([list(r[0]), r[1], r[2]])
        if oracle(p, work)[0] == "opt":
            break
    return p


def edge_model(rng, work):
    """A model of one of the first four families with free rows (no finite side), ranged rows and
    columns in no row (boxed, one-sided or free, with or without a cost)."""
    p = FAMILIES[rng.choice(("feasible", "infeasible", "unbounded", "both"))](rng, work)
    n = len(p.cost)
    for _ in range(rng.randint(1, 3)):
        p.rows.append([[coefficient(rng) if rng.random() < 0.5 else 0 for _ in range(n)], -INF, INF])
    for r in p.rows:
        if rng.random() < 0.3 and r[1] > -INF and r[2] == INF:
            r[2] = r[1] + rng.choice((0.5, 1, 4))
    for _ in range(rng.randint(1, 3)):
        for r in p.rows:
            r[0].append(0)
        lo, up = rng.choice(((0.0, 3.0), (-2.0, INF), (-INF, 1.0), (-INF, INF), (1.0, 1.0)))
        cost = rng.choice((0, 0, 1, -1, 2))
        if (cost > 0 and lo == -INF) or (cost < 0 and up == INF):
            cost = 0  # a column in no row whose cost its bounds do not stop leaves the model unbounded
        p.cost.append(cost)
        p.lower.append(lo)
        p.upper.append(up)
        p.integer.append(False)
    return p


def big_model(rng, work):
    """About 106 x 80 with a tenth of its entries, around a point; half of them get two more rows that
    leave no point (the same terms, one side 0.01 to 1 above the other)."""
    n, m = 80, rng.randint(96, 110)
    p = Lp(n)
    p.maximise = rng.random() < 0.3
    x0 = [rng.randint(-3, 5) for _ in range(n)]
    random_bounds(rng, p, x0)
    for _ in range(m):
        coefs = [coefficient(rng) if rng.random() < 0.1 else 0 for _ in range(n)]
        if not any(coefs):
            coefs[rng.randrange(n)] = 1
        random_row(rng, p, coefs, x0)
    p.cost = [rng.randint(-4, 4) for _ in range(n)]
    if rng.random() < 0.5:
        coefs = [coefficient(rng) if rng.random() < 0.1 else 0 for _ in range(n)]
        if not any(coefs):
            coefs[0] = 1
        act = sum(c * v for c, v in zip(coefs, x0))
        p.rows.append([list(coefs), act + rng.choice((1, 0.5, 0.01)), INF])
        p.rows.append([list(coefs), -INF, act])
    return p


def limit_model(rng, work):
    """A model of one of the first four families solved under a limit: a time limit of 0 or 1e-3 s, an
    iteration limit of the first-order solvers (1 to 200) or of the interior point (0 to 5)."""
    p = FAMILIES[rng.choice(("feasible", "infeasible", "unbounded", "both"))](rng, work)
    kind = rng.randrange(3)
    p.limits = ({"vavo.time_limit": rng.choice(("0", "0.001"))} if kind == 0 else
                {"vavo.pdlp_iteration_limit": str(rng.randint(1, 200))} if kind == 1 else
                {"vavo.ipm_iteration_limit": str(rng.randint(0, 5))})
    return p


FAMILIES = {
    "feasible": bounded_model,
    "infeasible": infeasible_model,
    "unbounded": lambda rng, work: ray_model(rng, False),
    "both": lambda rng, work: ray_model(rng, True),
    "scaled": scaled_model,
    "large": lambda rng, work: rng.choice((lambda: bounded_model(rng, work, True),
                                           lambda: infeasible_model(rng, work, True),
                                           lambda: ray_model(rng, False, True),
                                           lambda: ray_model(rng, True, True)))(),
    "cancelling": cancelling_model,
    "degenerate": degenerate_model,
    "edges": edge_model,
    "big": big_model,
    "limits": limit_model,
}


def solve(path, solver, presolve, extra="{}"):
    """Runs in a process of its own: prints the status and the point as JSON. The solver "ipm-alone" is
    the interior point without crossover; extra holds more settings (JSON)."""
    import plivex.korvel as kve

    m = kve.manager()
    params = {"c": "(no)", "log_console_enable": "false", "lp": path, "log_file_folder": os.path.dirname(path)}
    if solver == "ulmo":
        params["ulmo.algorithm_enable"] = "true"
    else:
        params.update({"vavo.algorithm_enable": "true", "vavo.output_flag": "false",
                       "vavo.solver": "ipm" if solver == "ipm-alone" else solver, "vavo.presolve": presolve})
        if solver == "ipm-alone":
            params["vavo.run_crossover"] = "false"
    params.update(json.loads(extra))
    assert m.init(params)
    status = int(m.run())
    sol = m.get_lp_solution(kve.algorithm_type.ulmo if solver == "ulmo" else kve.algorithm_type.vavo)
    x = [sol.get_x(j) for j in range(sol.get_x_size())] if sol is not None and sol.is_valid() else None
    m.stop()
    print(json.dumps([status, x]))


def judge(p, verdict, optimum, status, x):
    if status in (0, 102):
        return "undecided", "status %d" % status
    if status == 101:
        return "failed", "status 101"
    want = {"opt": 30, "inf": 20, "unb": 22}[verdict]
    if status != want:
        return "wrong", "status %d, oracle %s" % (status, verdict)
    if status != 30:
        return "right", ""
    if x is None or len(x) != len(p.cost):
        return "wrong", "30 without a point"
    viol = violation(p, x)
    obj = sum(c * v for c, v in zip(p.cost, x))
    if viol > 1e-6:
        return "wrong", "point breaks the model by %.3g" % viol
    if abs(obj - optimum) > 1e-5 * max(1.0, abs(optimum)):
        return "wrong", "objective %.9g, optimum %.9g" % (obj, optimum)
    return "right", ""


def one(task):
    family, seed = task
    work = tempfile.mkdtemp(prefix="lpc")
    try:
        p = FAMILIES[family](random.Random(seed), work)
        cancel = getattr(p, "cancelling", False)
        verdict, optimum = exact_lp(p) if cancel else oracle(p, work)
        wide = exact_lp(p, True) if cancel else None
        path = os.path.join(work, "m.mps")
        write_mps(p, path)
        results = []
        extra = json.dumps(getattr(p, "limits", {}))
        for solver, presolve in METHODS:
            t0 = time.time()
            try:
                out = subprocess.run([sys.executable, "-P", __file__, "solve", path, solver, presolve, extra],
                                     capture_output=True, text=True, timeout=HANG).stdout
                status, x = json.loads(out.strip().splitlines()[-1])
                if cancel:
                    outcome, note = cancelling_judge(p, (verdict, optimum), wide, status, x)
                else:
                    outcome, note = judge(p, verdict, optimum, status, x)
                note += " (%.2f s)" % (time.time() - t0)
            except subprocess.TimeoutExpired:
                outcome, note = "hang", "no end within %g s" % HANG
            results.append((family, seed, solver, presolve, verdict, outcome, note))
        return results
    finally:
        shutil.rmtree(work, ignore_errors=True)


def show(family, seed, folder):
    """Writes the model of one family and seed as an MPS file and prints the oracle's verdict."""
    work = tempfile.mkdtemp(prefix="lpc")
    p = FAMILIES[family](random.Random(seed), work)
    path = os.path.join(folder, "%s_%d.mps" % (family, seed))
    write_mps(p, path)
    print(path, exact_lp(p) if getattr(p, "cancelling", False) else oracle(p, work))
    shutil.rmtree(work, ignore_errors=True)


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "solve":
        solve(*sys.argv[2:6])
        return
    if len(sys.argv) > 1 and sys.argv[1] == "show":
        show(sys.argv[2], int(sys.argv[3]), sys.argv[4] if len(sys.argv) > 4 else ".")
        return
    models = int(sys.argv[1]) if len(sys.argv) > 1 else 35
    seed = int(sys.argv[2]) if len(sys.argv) > 2 else 1
    if len(sys.argv) > 3:
        METHODS[:] = [(s, p) for s in sys.argv[3].split(",") for p in (("-",) if s == "ulmo" else ("true", "false"))]
    families = sys.argv[4].split(",") if len(sys.argv) > 4 else list(FAMILIES)
    tasks = [(f, seed * 1000003 + k) for f in families for k in range(models)]
    kinds = ("right", "wrong", "undecided", "failed", "hang")
    counts, verdicts = {}, {}
    with multiprocessing.pool.ThreadPool(int(os.environ.get("PLIVEX_JOBS", "4"))) as pool:
        for results in pool.imap_unordered(one, tasks):
            for family, s, solver, presolve, verdict, outcome, note in results:
                key = (solver, presolve)
                counts.setdefault(key, dict.fromkeys(kinds, 0))[outcome] += 1
                verdicts[verdict] = verdicts.get(verdict, 0) + 1
                if outcome != "right":
                    print("%s %s seed %d %s presolve %s (oracle %s): %s" % (outcome, family, s, solver, presolve,
                                                                       verdict, note), flush=True)
    print("oracle verdicts (runs): " + ", ".join("%s %d" % kv for kv in sorted(verdicts.items())))
    print("| method | presolve | runs | " + " | ".join(kinds) + " |")
    print("|---|---|---|" + "---|" * len(kinds))
    total = dict.fromkeys(kinds, 0)
    for key in METHODS:
        c = counts.get(key, dict.fromkeys(kinds, 0))
        for k in kinds:
            total[k] += c[k]
        print("| %s | %s | %d | " % (key[0], key[1], sum(c.values())) + " | ".join(str(c[k]) for k in kinds) + " |")
    print("| all | | %d | " % sum(total.values()) + " | ".join(str(total[k]) for k in kinds) + " |")


if __name__ == "__main__":
    main()
