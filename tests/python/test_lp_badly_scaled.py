"""Badly scaled random LPs (an integer point meets every row; every other row has one coefficient
scaled by 10^3..10^9) solved by ULMO and VAVO at their default settings, against glpsol --exact on
the same file: the same status, the optimum to 1e-6, the reported point feasible on the model as
written.

Some of these LPs are ill-posed: moving the borders by 1e-9 of themselves moves the exact optimum by
more than 1e-6 (a point within any float tolerance beats it). For those the check is what a float
solver can promise: an optimum whose point is feasible and whose objective is no worse than the
exact one, or an undecided status (0). An answer that fails the solver's own checks and its clean-up
solves ends undecided rather than wrong; a few such ends are allowed, never a wrong verdict. Skipped
without glpsol."""
import copy
import math
from fractions import Fraction
import os
import random

import pytest

import plivex.korvel as kve
from conftest import make_manager
from lp_check import GLPSOL, glpsol_exact

pytestmark = pytest.mark.skipif(GLPSOL is None, reason="glpsol is not installed")

INF = math.inf
SEEDS = range(300)


def generated(seed):
    r = random.Random(seed)
    m, n = r.randint(5, 25), r.randint(5, 30)
    col_lower, col_upper, point = [], [], []
    for _ in range(n):
        k, a = r.randrange(10), r.randint(-5, 5)
        boxes = [(0, INF)] * 4 + [(a, a + r.randint(1, 10))] * 2 + [(-INF, INF), (-INF, a), (a, INF), (a, INF)]
        lo, up = boxes[k]
        col_lower.append(lo)
        col_upper.append(up)
        first = lo if lo > -INF else (up - 5 if up < INF else -5)
        point.append(r.randint(int(first), int(up if up < INF else first + 5)))
    rows = []
    for i in range(m):
        cells = {}
        for j in range(n):
            if r.random() < 0.3 and (v := r.randint(-9, 9)):
                cells[j] = float(v)
        if not cells:
            cells[r.randrange(n)] = float(r.choice([-1, 1]) * r.randint(1, 9))
        if i % 2 == 0:
            j = r.choice(list(cells))
            cells[j] *= 10 ** r.randint(3, 9)
        activity = sum(v * point[j] for j, v in cells.items())
        k = r.randrange(4)
        lo = activity - r.randint(0, 5) if k in (0, 3) else (activity if k == 2 else -INF)
        up = activity + r.randint(0, 5) if k in (1, 3) else (activity if k == 2 else INF)
        rows.append((cells, lo, up))
    cost = [float(r.randint(-9, 9)) for _ in range(n)]
    return {"n": n, "lower": col_lower, "upper": col_upper, "rows": rows, "cost": cost}


def number(v):
    return str(int(v)) if v == int(v) and abs(v) < 1e15 else repr(float(v))


def write_mps(lp, path):
    out = ["NAME RAND", "ROWS", " N obj"]
    out += [" %s r%d" % ("E" if lo == up else ("G" if lo > -INF else "L"), i) for i, (_, lo, up) in enumerate(lp["rows"])]
    out.append("COLUMNS")
    for j in range(lp["n"]):
        out.append(" x%d obj %s" % (j, number(lp["cost"][j])))
        out += [" x%d r%d %s" % (j, i, number(c[j])) for i, (c, _, _) in enumerate(lp["rows"]) if j in c]
    out.append("RHS")
    out += [" rhs r%d %s" % (i, number(lo if lo > -INF else up)) for i, (_, lo, up) in enumerate(lp["rows"])]
    out.append("RANGES")
    out += [" rng r%d %s" % (i, number(up - lo)) for i, (_, lo, up) in enumerate(lp["rows"]) if -INF < lo < up < INF]
    out.append("BOUNDS")
    for j, (lo, up) in enumerate(zip(lp["lower"], lp["upper"])):
        if lo == -INF and up == INF:
            out.append(" FR bnd x%d" % j)
            continue
        if lo == -INF:
            out.append(" MI bnd x%d" % j)
        elif lo != 0:
            out.append(" LO bnd x%d %s" % (j, number(lo)))
        if up < INF:
            out.append(" UP bnd x%d %s" % (j, number(up)))
    out.append("ENDATA")
    with open(path, "w") as f:
        f.write("\n".join(out) + "\n")


def relaxed_optimum(lp, path):
    """The exact optimum with every finite bound and border moved out by 1e-9 of itself."""
    loose = copy.deepcopy(lp)
    move = lambda b: 1e-9 * max(1.0, abs(b))
    loose["lower"] = [lo - move(lo) for lo in lp["lower"]]
    loose["upper"] = [up + move(up) for up in lp["upper"]]
    loose["rows"] = [(c, lo - move(lo), up + move(up)) for c, lo, up in lp["rows"]]
    write_mps(loose, path + ".relaxed.mps")
    status, objective = glpsol_exact(path + ".relaxed.mps")
    return objective if status == 30 else -INF


def violation(lp, x):
    """Worst violation of a bound or border over 1e-6 of its size (rows also allow the rounding of their
    own terms: two units in the last place of the largest, the activity summed exactly)."""
    worst = 0.0
    for j, v in enumerate(x):
        for gap, b in ((lp["lower"][j] - v, lp["lower"][j]), (v - lp["upper"][j], lp["upper"][j])):
            if gap > 0:
                worst = max(worst, gap / (1e-6 * max(1.0, abs(b))))
    for cells, lo, up in lp["rows"]:
        activity = sum(Fraction(v) * Fraction(x[j]) for j, v in cells.items())
        rounding = 2 * math.ulp(max(abs(v * x[j]) for j, v in cells.items()))
        for gap, b in ((lo - activity, lo), (activity - up, up)):
            if math.isfinite(b) and gap > 0:
                worst = max(worst, float(gap) / (1e-6 * max(1.0, abs(b)) + rounding))
    return worst


FAMILIES = {"vavo": (kve.algorithm_type.vavo, {"vavo.algorithm_enable": "true", "vavo.output_flag": "false"}),
            "ulmo": (kve.algorithm_type.ulmo, {"ulmo.algorithm_enable": "true"})}


def solve(family, path, log_folder):
    kind, params = FAMILIES[family]
    m = make_manager(log_folder, lp=path, **params)
    status = m.run()
    objective, x = None, None
    if status == 30:
        sol = m.get_lp_solution(kind)
        objective = sol.get_objective_value()
        x = [sol.get_x(j) for j in range(sol.get_x_size())]
    m.stop()
    return status, objective, x


def test_badly_scaled_lps_agree_with_exact_glpsol(tmp_path):
    close = lambda a, b: abs(a - b) <= 1e-6 * max(1.0, abs(b))
    wrong, ill_posed, undecided = [], 0, {family: 0 for family in FAMILIES}
    for seed in SEEDS:
        lp = generated(seed)
        path = str(tmp_path / ("r%d.mps" % seed))
        write_mps(lp, path)
        exact_status, exact = glpsol_exact(path)
        relaxed = None
        for family in FAMILIES:
            status, objective, x = solve(family, path, tmp_path)
            if status == 30 and violation(lp, x) > 1:
                wrong.append((seed, family, "point off the model", violation(lp, x)))
                continue
            if status == exact_status and (status != 30 or close(objective, exact)):
                continue
            if status in (0, 101):  # no verdict, or a refusal
                undecided[family] += 1
                continue
            if exact_status == 30 and relaxed is None:
                relaxed = relaxed_optimum(lp, path)
            if exact_status == 30 and not close(relaxed, exact):
                # Ill-posed: a feasible float optimum no worse than the exact one, or no verdict.
                ill_posed += 1
                if status == 30 and objective <= exact + 1e-6 * max(1.0, abs(exact)):
                    continue
            wrong.append((seed, family, (status, objective), (exact_status, exact)))
    assert not wrong, "%d wrong answers (%d ill-posed cases): %s" % (len(wrong), ill_posed, wrong[:10])
    assert all(count <= len(SEEDS) // 30 for count in undecided.values()), undecided
