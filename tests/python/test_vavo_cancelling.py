"""VAVO's MIP on rows of huge cancelling terms (1e8 to 1e12 that cancel to a small net), sides a hair
off an integer and big-M rows, against exact answers in rational arithmetic (exact_mip): the models
of tests/data/mip/cancelling, each once answered wrong (infeasible, suboptimal, a point that breaks a
row or 101) on some road, and a fixed set of random models of that kind.

A road is a setting of the run: default, presolve off, DIZO's presolve first, the parallel MIP."""
import csv
import os
import random
from fractions import Fraction as F

import pytest

import plivex.korvel as kve
import exact_mip
from conftest import DATA, make_manager

VAVO = kve.algorithm_type.vavo
FOLDER = os.path.join(DATA, "mip", "cancelling")
ROADS = {"default": {}, "nopre": {"vavo.presolve": "false"}, "dizo": {"vavo.dizo_use": "true"},
         "pmip": {"vavo.pmip_use": "true"}}


def recorded():
    with open(os.path.join(DATA, "answers.csv")) as f:
        return {row["file"]: row["answer"] for row in csv.DictReader(f) if row["kind"] == "mip-exact"}


def solve(path, road, tmp_path):
    m = make_manager(tmp_path, **{"vavo.algorithm_enable": "true", "vavo.output_flag": "false", "lp": path,
                                  "vavo.time_limit": "60", **ROADS[road]})
    status = int(m.run())
    sol = m.get_lp_solution(VAVO)
    obj = x = None
    if sol is not None and sol.is_valid():
        obj = sol.get_objective_value()
        x = [sol.get_x(j) for j in range(sol.get_x_size())]
    m.stop()
    return status, obj, x


# The reproducers with an exact optimum by enumeration (an unbounded one, whose answer is a status, is
# checked in test_vavo_open_verdicts.py).
MODELS = sorted(f for f in os.listdir(FOLDER) if f.endswith(".mps") and "mip/cancelling/" + f in recorded())


@pytest.mark.parametrize("name", MODELS)
def test_reproducer_is_right_on_every_road(name, tmp_path):
    """The exact optimum agrees with the one recorded for the file, and every road answers within
    the allowances of exact_mip.judge."""
    path = os.path.join(FOLDER, name)
    model = exact_mip.read_mps(path)
    answers = exact_mip.optima(model)
    expected = recorded()["mip/cancelling/" + name]
    assert (str(answers[0]) if answers[0] is not None else "infeasible") == expected
    wrong = {}
    for road in ROADS:
        status, obj, x = solve(path, road, tmp_path / road)
        verdict = exact_mip.judge(model, answers, status, obj, x)
        if verdict is not None:
            wrong[road] = verdict
    assert not wrong, wrong


# ---- A fixed set of random models ----------------------------------------------------------------

def random_model(rng):
    """2 to 4 integer columns in boxes of a few units, 1 to 3 rows: two columns whose coefficients of
    1e8 to 1e12 cancel but for a few units, big-M rows x <= M y, plain rows; sides on the grid, half
    way or a few 1e-6 off, as <=, >= or =; sometimes a pair of rows that leaves no point."""
    n = rng.randint(2, 4)
    lower = [rng.randint(-3, 0) for _ in range(n)]
    upper = [lo + rng.randint(1, 4) for lo in lower]
    point = [rng.randint(lo, up) for lo, up in zip(lower, upper)]
    rows = []
    for _ in range(rng.randint(1, 3)):
        kind = rng.random()
        coef = {}
        if kind < 0.55:
            a, b = rng.sample(range(n), 2)
            big = rng.choice([10**8, 3 * 10**9, 10**10, 5 * 10**10, 10**11, 7 * 10**11, 2999999991])
            while big * max(abs(lower[a]), abs(upper[a]), abs(lower[b]), abs(upper[b]), 1) > 10**12:
                big //= 10
            coef[a], coef[b] = F(big), -F(big + rng.choice([0, 0, 1, -1, 3, -9, 2]))
            for j in range(n):
                if j not in coef and rng.random() < 0.4:
                    coef[j] = F(rng.choice([1, 2, 3, -1, -2, -4, 5, 6]))
            off = rng.choice([F(0), F(0), F(1, 2), F(-1, 2), F(rng.randint(-3, 3))])
        elif kind < 0.7:
            a, b = rng.sample(range(n), 2)
            lower[b], upper[b], point[b] = 0, 1, rng.randint(0, 1)
            coef[a], coef[b] = F(1), -F(rng.choice(["123456.7", "1000", "99999.9", "1e6"]))
            off = F(0)
        else:
            coef = {j: F(rng.randint(-6, 6)) for j in range(n) if rng.random() < 0.7}
            coef = {j: c for j, c in coef.items() if c != 0} or {rng.randrange(n): F(1)}
            off = rng.choice([F(0), F(0), F(1, 10**6), F(3, 10**6), F(-2, 10**6), F(rng.randint(-3, 3))])
        side = sum(c * point[j] for j, c in coef.items()) + off
        rows.append((coef, rng.choice("LGE"), side))
    if rng.random() < 0.07:
        coef = {j: F(rng.randint(1, 3)) for j in range(n)}
        act = sum(c * point[j] for j, c in coef.items())
        rows += [(coef, "G", act + 1), (coef, "L", act + 1 - F(rng.choice([3, 10**6]), 10**6))]
    return n, lower, upper, rows, [rng.randint(-5, 5) for _ in range(n)], rng.choice(["MIN", "MAX"])


def decimal(v):
    v = F(v)
    if v.denominator == 1:
        return str(v.numerator)
    k = next(k for k in range(1, 13) if (v * 10**k).denominator == 1)
    digits = str(abs((v * 10**k).numerator)).rjust(k + 1, "0")
    return ("-" if v < 0 else "") + digits[:-k] + "." + digits[-k:]


def write_mps(model, path):
    n, lower, upper, rows, cost, sense = model
    out = ["NAME RANDOM", "OBJSENSE", "    " + sense, "ROWS", " N obj"] + [f" {s} r{i}" for i, (_, s, _) in enumerate(rows)]
    out += ["COLUMNS", " M0 'MARKER' 'INTORG'"]
    for j in range(n):
        out.append(f" x{j} obj {cost[j]}")
        out += [f" x{j} r{i} {decimal(c[j])}" for i, (c, _, _) in enumerate(rows) if j in c]
    out += [" M1 'MARKER' 'INTEND'", "RHS"] + [f" rhs r{i} {decimal(s)}" for i, (_, _, s) in enumerate(rows)]
    out += ["BOUNDS"] + [f" {t} bnd x{j} {b}" for j in range(n) for t, b in (("LO", lower[j]), ("UP", upper[j]))]
    with open(path, "w") as f:
        f.write("\n".join(out + ["ENDATA", ""]))


SEEDS = range(120)


@pytest.mark.parametrize("road", ["default", "nopre", "dizo"])
def test_random_cancelling_models_stay_right(road, tmp_path):
    wrong = []
    for seed in SEEDS:
        path = str(tmp_path / f"m{seed}.mps")
        write_mps(random_model(random.Random(seed)), path)
        model = exact_mip.read_mps(path)
        status, obj, x = solve(path, road, tmp_path / f"log{seed}")
        verdict = exact_mip.judge(model, exact_mip.optima(model), status, obj, x)
        if verdict is not None:
            wrong.append((seed, verdict))
    assert not wrong, wrong
