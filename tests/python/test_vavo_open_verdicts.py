"""MIPs whose verdict the solvers once got wrong, on every VAVO road: "infeasible or unbounded" from
presolve (20 or 22, or left open as 0; never the other verdict), equations of huge coefficients
without an integer point (the parallel MIP called them optimal), an unbounded model the parallel MIP ended with an error, a
row the boxes break beside an unbounded column (the search never ended), a lone point below the
simplex's round-off (called infeasible without presolve), and vavo.objective_bound below the optimum (102,
never 20) and on an infeasible model (20 or 102).

The oracles hold their own copy of each model, checked against the file as the run read it: exact
enumeration in rational arithmetic, a point with an unbounded improving ray, a Farkas combination of
the rows, or a row's least activity over the boxes."""
import itertools
import math
import os
from fractions import Fraction

import pytest

import plivex.korvel as kve
import lp_check
from conftest import DATA, make_manager

VAVO = kve.algorithm_type.vavo
INF = math.inf

ROADS = {
    "default": {},
    "presolve-off": {"vavo.presolve": "false"},
    "pmip": {"vavo.pmip_use": "true", "vavo.pmip_threads": "3"},
    "pmip-auto": {"vavo.pmip_use": "auto", "vavo.threads": "3", "vavo.pmip_threads": "3"},
    "pmip-auto-presolve-off": {"vavo.pmip_use": "auto", "vavo.threads": "3", "vavo.pmip_threads": "3",
                               "vavo.presolve": "false"},
    "dizo": {"vavo.dizo_use": "true"},
}


def col(lo, up, integer=True):
    return (lo, up, integer)


# name: columns (lower, upper, integer), costs, rows (coefficients, left, right), maximise
MODELS = {
    "A02a": ([col(0, 4), col(0, 3), col(0, 3), col(0, 4)], [-2, -1, -2, -5],
             [([-120000000, 90000000, -90000000, -30000000], Fraction(17, 2), Fraction(17, 2))], False),
    "A02b": ([col(0, 1), col(-3, 4), col(0, 1), col(-3, 3), col(0, 1)], [-3, -5, -3, -5, 1],
             [([-1, -50000000000, 0, 100000000000, 0], 3, 3)], True),
    "A04": ([col(0, INF), col(0, 2)], [-1, 1], [([-5, 4], -INF, Fraction(77, 10))], False),
    "A05a": ([col(0, 100)], [1], [([1], 5, INF)], False),
    "A05b": ([col(0, 100)], [1], [([1], 500, INF)], False),
    "f2_mip_unbounded": ([col(0, INF, False), col(0, 5)], [-1, 0], [([-1, 1], -INF, 2)], False),  # y, x
    # x0 = 1 by c4; the rows lo and up bound one sum from both sides, and f falls while x2 grows: a
    # presolve that made both rows equations (each on the other's dual bound) answered 20
    "f5_mip_unbounded": ([col(0, 1), col(-5, 6, False), col(-INF, INF, False), col(0, INF, False)], [6, 3, 3, 0],
                         [([Fraction(-9, 4), 0, 0, 0], Fraction(-9, 4), Fraction(-9, 4)),
                          ([4, Fraction(1, 4), 1, 1], Fraction(-3, 2), INF),
                          ([4, Fraction(1, 4), 1, 1], -INF, Fraction(-1, 2))], False),  # x0, v, f, x2
    "f2_mip_infeasible": ([col(0, 5), col(0, INF, False), col(0, 5, False)], [1, -1, 0],  # x, y, z
                          [([1, 0, 2], 4, INF), ([1, 0, 2], -INF, 3), ([1, -1, 0], -INF, 1)], False),
    # an unbounded integer column beside an equation with no integer point: the relaxation's ray and
    # an incumbent that met the equation only within the scaled tolerance once answered 22
    "u1303": ([col(-1, 0), col(-1, 1), col(-3, -2), col(0, INF)], [0, 1, 0, -1],
              [([0, -2999999994, 2999999991, 0], -INF, -2999999988), ([700000000000, -700000000000, 6, 0], -9, -9),
               ([-1, 0, 0, 1], -100, INF)], False),
    # the same ray beside a row that the boxes alone break by 1 (its implied bounds round onto
    # integers within the tolerance): without presolve the search once split on z without end
    "u5515": ([col(-2, 1), col(0, 1), col(0, INF)], [-3, 1, -1],
              [([10000000000, -10000000002, 0], -INF, -30000000003), ([-1, 0, 1], -100, INF)], False),
    # unbounded integer columns whose terms of 1e12 cancel: at x = y = 2252 the terms reach 2.25e15, whose
    # last bits (0.5) once let the zero-objective probe's point pass a miss of 1 as met, and the run said 22
    "gcd_ray": ([col(0, INF), col(0, INF), col(0, 0, False)], [-1, 0, 0],
                [([1000000000000, -1000000000000, 1], 1, 1)], False),
    # the same row with no objective: the search's point x = y = 2252 once passed the final checks as an
    # optimum (30), its miss of 1 taken for the last bits of the terms
    "gcd_rows": ([col(0, INF), col(0, INF), col(0, 0, False)], [0, 0, 0],
                 [([1000000000000, -1000000000000, 1], 1, 1)], False),
    # the same row with fixed columns whose parts make its side a multiple of the gcd: an optimum, never 20
    "gcd_fixed": ([col(0, 3), col(0, 3), col(1, 1), col(1, 1)], [1, 1, 0, 0],
                  [([1000000000000, -1000000000000, 1000000000000, 1], 1, 1)], True),
    # the equation gives x0 = x1 + 3, and the two rows then ask 1.5 <= -2 x1 <= 2.5: x = (2, -1) alone.
    # Rounded to integral sides, the rows leave the root LP that one point, below the simplex's
    # round-off; without presolve its "Infeasible" (a ray that separates nothing) once closed the root
    "c80486": ([col(-1, 3), col(-2, -1)], [0, 0],
               [([50000000000, -50000000002], Fraction(300000000003, 2), INF),
                ([100000000000, -100000000002], -INF, Fraction(600000000005, 2)),
                ([3000000000, -3000000000], 9000000000, 9000000000)], False),
    # z - x0 >= -100 lets z grow without end beside an equation of 3e9 whose one point x = (-1, -1)
    # lies below the simplex's round-off: without presolve the root LP's open verdict ("Unknown") once
    # came with duals of the phase-1 costs, read as dual feasible; they fixed x0 = 0 and closed the
    # root at the point of 5 (30)
    "c81320": ([col(-1, 0), col(-2, 1), col(0, INF)], [-5, 0, -1],
               [([1, -1, 0], -INF, 0), ([3000000000, -3000000002, 0], 2, 2), ([6, -6, 0], -0.000002, INF),
                ([-1, 0, 1], -100, INF)], False),
}
# under tests/data/mip
FILES = {"A02a": "status/A02a.mps", "A02b": "status/A02b.mps", "A04": "status/A04.mps", "A05a": "status/A05a.mps",
         "A05b": "status/A05b.mps", "f2_mip_unbounded": "status/f2_mip_unbounded.lp",
         "f5_mip_unbounded": "status/f5_mip_unbounded.lp",
         "f2_mip_infeasible": "status/f2_mip_infeasible.lp", "u1303": "status/u1303.mps", "u5515": "status/u5515.mps",
         "gcd_ray": "status/gcd_ray.lp", "gcd_rows": "status/gcd_rows.lp", "gcd_fixed": "status/gcd_fixed.lp",
         "c80486": "cancelling/c80486.mps", "c81320": "cancelling/c81320.mps"}


def violation(row, x):
    """How far the point x breaks the row, exactly, and the row's largest term."""
    coefs, left, right = row
    activity = sum(Fraction(a) * Fraction(v) for a, v in zip(coefs, x))
    largest = max(abs(Fraction(a) * Fraction(v)) for a, v in zip(coefs, x))
    return max(Fraction(left) - activity if left != -INF else 0, activity - Fraction(right) if right != INF else 0, 0), \
        largest


def enumerate_points(name):
    """(exact optimum or None, whether any point comes within the campaign's allowance of every row:
    1e-6 * max(1, |side|) + 1e-12 * the row's largest term). Every column must be an integer in a box."""
    cols, cost, rows, maximise = MODELS[name]
    assert all(c[2] and math.isfinite(c[1]) for c in cols)
    best, near = None, False
    for x in itertools.product(*(range(int(lo), int(up) + 1) for lo, up, _ in cols)):
        exact, allowed = True, True
        for row in rows:
            v, largest = violation(row, x)
            side = max(abs(s) for s in row[1:] if s not in (INF, -INF))
            exact = exact and v == 0
            allowed = allowed and v <= Fraction(1e-6) * max(1, Fraction(side)) + Fraction(1e-12) * largest
        near = near or allowed
        if exact:
            value = sum(Fraction(c) * v for c, v in zip(cost, x))
            if best is None or (value > best if maximise else value < best):
                best = value
    return best, near


def unbounded_ray(name, point, ray):
    """The point meets the model, and point + t * ray does for every t >= 0 while the objective
    improves without end: the model is unbounded."""
    cols, cost, rows, maximise = MODELS[name]
    for (lo, up, integer), p, d in zip(cols, point, ray):
        assert lo <= p <= up and (not integer or (p == int(p) and d == int(d)))
        assert (d >= 0 or lo == -INF) and (d <= 0 or up == INF)
    for coefs, left, right in rows:
        a = sum(Fraction(c) * Fraction(p) for c, p in zip(coefs, point))
        slope = sum(Fraction(c) * d for c, d in zip(coefs, ray))
        assert left <= a <= right
        assert (slope >= 0 or left == -INF) and (slope <= 0 or right == INF)
    gain = sum(Fraction(c) * d for c, d in zip(cost, ray))
    assert (gain > 0) if maximise else (gain < 0)
    return True


def farkas(name, multipliers):
    """A combination of the rows (a multiplier y_i >= 0 on a row's left side, <= 0 on its right side)
    whose columns cancel and whose sides contradict: no point, integral or not."""
    cols, _, rows, _ = MODELS[name]
    combined = [sum(Fraction(y) * row[0][j] for y, row in zip(multipliers, rows)) for j in range(len(cols))]
    assert all(c == 0 for c in combined)
    side = sum(Fraction(y) * Fraction(row[1] if y > 0 else row[2]) for y, row in zip(multipliers, rows) if y != 0)
    assert side > 0  # 0 >= side > 0
    return True


def least_activity(name, i):
    """The row's least activity over the columns' boxes, exactly."""
    cols, _, rows, _ = MODELS[name]
    return sum(min(Fraction(a) * Fraction(lo), Fraction(a) * Fraction(up)) for a, (lo, up, _) in zip(rows[i][0], cols)
               if a != 0)


ORACLE = {}


def answer(name):
    """20, 22 or the exact optimum, each from its own proof."""
    if name not in ORACLE:
        if name == "A04":
            ORACLE[name] = 22 if unbounded_ray(name, (0, 0), (1, 0)) else None
        elif name == "f2_mip_unbounded":
            ORACLE[name] = 22 if unbounded_ray(name, (0, 0), (1, 0)) else None
        elif name == "f5_mip_unbounded":
            ORACLE[name] = 22 if unbounded_ray(name, (1, 0, Fraction(-11, 2), 0), (0, 0, -1, 1)) else None
        elif name == "c81320":
            ORACLE[name] = 22 if unbounded_ray(name, (-1, -1, 0), (0, 0, 1)) else None
        elif name == "f2_mip_infeasible":
            ORACLE[name] = 20 if farkas(name, (1, -1, 0)) else None
        elif name in ("gcd_ray", "gcd_rows"):
            # z is 0, and 1e12 (x - y) = 1 has no integer solution
            ORACLE[name] = 20 if 1 % 1000000000000 != 0 else None
        elif name == "u1303":
            # the equation's integer coefficients have the common divisor 2, which its side -9 lacks
            coefs, side, _ = MODELS[name][2][1]
            ORACLE[name] = 20 if side % math.gcd(*coefs) != 0 else None
        elif name == "u5515":
            ORACLE[name] = 20 if least_activity(name, 0) > MODELS[name][2][0][2] else None
        else:
            best, near = enumerate_points(name)
            ORACLE[name] = 20 if best is None and not near else best
    return ORACLE[name]


def same_model(storage, name):
    """The run read the model the oracle holds."""
    cols, cost, rows, maximise = MODELS[name]
    assert storage.get_col_count() == len(cols) and storage.get_row_count() == len(rows)
    assert storage.get_maximization() == maximise
    for j, (lo, up, integer) in enumerate(cols):
        assert (storage.get_lower_var_bound(j), storage.get_upper_var_bound(j)) == (lo, up), (name, j)
        assert (storage.get_var_type(j) in lp_check.INTEGRAL) == integer, (name, j)
        assert storage.get_objective_coef(j) == cost[j], (name, j)
    cells = {(cell.row, cell.col): cell.value for cell in storage.get_cells()}
    for i, (coefs, left, right) in enumerate(rows):
        assert (storage.get_row_left_border(i), storage.get_row_right_border(i)) == (float(left), float(right))
        assert all(cells.get((i, j), 0.0) == a for j, a in enumerate(coefs)), (name, i)


def run(tmp_path, name, road, **extra):
    # a search that never ends meets the time limit (102) rather than hanging the suite
    m = make_manager(tmp_path, **{"vavo.algorithm_enable": "true", "vavo.output_flag": "false", "vavo.time_limit": "60",
                                  "lp": os.path.join(DATA, "mip", FILES[name]), **ROADS[road], **extra})
    status = m.run()
    sol = m.get_lp_solution(VAVO)
    storage = m.get_lp_storage(VAVO)
    point = None
    if sol is not None and sol.is_valid():
        point = [sol.get_x(j) for j in range(sol.get_x_size())]
        lp_check.check_point(kve.lp_storage(storage), point, sol.get_objective_value())
    m.stop()
    return status, point, storage


@pytest.mark.parametrize("road", list(ROADS))
@pytest.mark.parametrize("name", ["A02a", "A02b", "A04", "f2_mip_unbounded", "f5_mip_unbounded", "f2_mip_infeasible", "u1303", "u5515",
                                  "gcd_fixed", "c80486", "c81320"])
def test_statuses_are_what_was_proved(name, road, tmp_path):
    expected = answer(name)
    status, point, storage = run(tmp_path, name, road)
    same_model(storage, name)
    # a run that ends without a point hands on none: no error about a solution of the wrong size
    log = "".join(p.read_text(errors="replace") for p in tmp_path.iterdir() if p.is_file())
    assert "LP solution X count" not in log, (name, road, status)
    if expected in (20, 22):
        # the proved verdict, or "infeasible or unbounded" left open (0), which a MIP may end with; never
        # the other verdict or an optimum
        assert status in (expected, 0), (name, road, status)
        assert point is None or status == 22, (name, road)  # a point of an unbounded model meets it (checked)
    else:  # an exact optimum; the point met the rows (checked)
        assert status == 30, (name, road, status)
        assert sum(c * Fraction(v) for c, v in zip(MODELS[name][1], point)) == expected, (name, road, point)


@pytest.mark.parametrize("road", list(ROADS))
def test_an_unbounded_verdict_rests_on_a_point_whose_integer_terms_meet_the_rows(road, tmp_path):
    # the proof that a point exists may not take a miss of exactly known integer terms for their rounding:
    # infeasible (without presolve, by the gcd of the integer coefficients, as below)
    assert answer("gcd_ray") == 20
    status, point, storage = run(tmp_path, "gcd_ray", road)
    same_model(storage, "gcd_ray")
    assert status == 20 and point is None, (road, status)


@pytest.mark.parametrize("road", list(ROADS))
def test_an_optimum_rests_on_a_point_whose_integer_terms_meet_the_rows(road, tmp_path):
    # the final checks may not take a miss of exactly known integer terms for their rounding either; the
    # unbounded integers leave the search without a leaf that refutes them, and without presolve the
    # gcd of the equation's integer coefficients (1e12, no divisor of its side 1) is what proves it
    assert answer("gcd_rows") == 20
    status, point, storage = run(tmp_path, "gcd_rows", road, **{"vavo.time_limit": "5"})
    same_model(storage, "gcd_rows")
    assert status == 20 and point is None, (road, status)


@pytest.mark.parametrize("road", list(ROADS))
def test_an_objective_bound_below_the_optimum_is_no_infeasibility(road, tmp_path):
    assert answer("A05a") == 5 and answer("A05b") == 20
    # No point lies below the bound: a limit, as the serial road says; never 20. DIZO solves the model whole
    # before VAVO and its bound: its optimum comes with the limit (once 30 there, where every other road says 102).
    status, point, storage = run(tmp_path, "A05a", road, **{"vavo.objective_bound": "3"})
    same_model(storage, "A05a")
    assert status == 102 and (point is None or (road == "dizo" and point == [5.0])), (road, status)
    # An infeasible model has no point below the bound either: 20, or the bound's own verdict (102).
    status, point, storage = run(tmp_path, "A05b", road, **{"vavo.objective_bound": "3"})
    same_model(storage, "A05b")
    assert status in (20, 102) and point is None, (road, status)


def test_infeasible_or_unbounded_stays_open_when_asked(tmp_path):
    # vavo.allow_unbounded_or_infeasible: the user takes the solver's "infeasible or unbounded" as it is.
    for name in ("f2_mip_unbounded", "f2_mip_infeasible"):
        status, point, _ = run(tmp_path, name, "default", **{"vavo.allow_unbounded_or_infeasible": "true"})
        assert status == 0 and point is None, name


def test_the_answer_table_agrees_with_the_oracles():
    import csv
    with open(os.path.join(DATA, "answers.csv")) as f:
        table = {row["file"]: (row["kind"], row["answer"]) for row in csv.DictReader(f)
                 if row["kind"] in ("mip-status", "mip-exact")}
    for name, file in FILES.items():
        expected = answer(name)
        kind, recorded = table["mip/" + file]
        if kind == "mip-exact":  # the exact optimum, or "infeasible"
            assert recorded == ("infeasible" if expected == 20 else str(expected)), name
        else:
            assert recorded == (str(expected) if expected in (20, 22) else f"30 {expected}"), name
