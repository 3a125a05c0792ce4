"""VAVO's MIP where the numbers are huge: integer columns in narrow boxes near 2^52, rows whose tiny term
beside a huge one only the rounding of the row's own numbers lets meet its side, and semi columns whose
bounds the MIP refuses. Each file of tests/data/repro here was once answered wrong on some road: a run
past its time limit, 102 or 20 on a model with points, 0 where the serial roads refuse, an error line on a
right answer.

Oracles: enumeration of every integer point in rational arithmetic over the doubles the file's numbers
denote (exact_mip); the points that meet each row within two units in the last place of its side (the
rounding the side's own double carries) give the optimum a run must reach where no point meets the rows
exactly; the semi columns' answers by hand."""
import itertools
import math
import os
import time
from fractions import Fraction as F

import pytest

import plivex.korvel as kve
import exact_mip
from conftest import DATA, make_manager

VAVO = kve.algorithm_type.vavo
REPRO = os.path.join(DATA, "repro")
ROADS = {
    "default": {},
    "presolve-off": {"vavo.presolve": "false"},
    "pmip": {"vavo.pmip_use": "true", "vavo.pmip_threads": "2"},
    "dizo": {"vavo.dizo_use": "true"},
}


def recorded(name):
    import csv
    with open(os.path.join(DATA, "answers.csv")) as f:
        return {row["file"]: row["answer"] for row in csv.DictReader(f)}["repro/" + name]


def run(folder, name, settings):
    m = make_manager(folder, **{"vavo.algorithm_enable": "true", "lp": os.path.join(REPRO, name), **settings})
    start = time.monotonic()
    m.run()
    elapsed = time.monotonic() - start
    status = int(m.get_result_status(VAVO))
    sol = m.get_lp_solution(VAVO)
    point = obj = None
    if sol is not None and sol.is_valid():
        point = [sol.get_x(j) for j in range(sol.get_x_size())]
        obj = sol.get_objective_value()
    m.stop()
    log = "".join(open(os.path.join(folder, f), errors="replace").read() for f in os.listdir(folder))
    return status, point, obj, elapsed, log


def read(name):
    path = os.path.join(REPRO, name)
    return exact_mip.read_lp(path) if name.endswith(".lp") else exact_mip.read_mps(path, doubles=True)


def side_rounding_optimum(model):
    """The best objective over the integer points that meet every row within two units in the last place
    of its side, or None."""
    better = (lambda a, b: a > b) if model.maximise else (lambda a, b: a < b)
    boxes = [range(math.ceil(lo), math.floor(up) + 1) for lo, up in zip(model.lower, model.upper)]
    best = None
    for x in itertools.product(*boxes):
        meets = True
        for coefs, lo, up in model.rows:
            act = sum(a * x[j] for j, a in coefs.items())
            side = lo if lo is not None else up
            miss = max(lo - act if lo is not None else 0, act - up if up is not None else 0, 0)
            if miss > 2 * F(math.ulp(float(abs(side)))):
                meets = False
                break
        if meets:
            o = exact_mip.objective(model, [F(v) for v in x])
            if best is None or better(o, best):
                best = o
    return best


def judged(model, status, obj, point):
    """None when a run is right: 30 at a point within the allowances, no worse than the exact optimum, or,
    where no point meets the rows exactly, than the best point within the rounding of the rows' sides."""
    assert all(model.integer), "pure-integer models only"
    exact, relaxed = exact_mip.optima(model)
    target = exact if exact is not None else side_rounding_optimum(model)
    assert target is not None  # every model here has a point the rounding of its rows admits
    if status != 30:
        return f"{status} where the optimum is {target}"
    if any(F(v) != round(F(v)) or not lo <= F(v) <= up for v, lo, up in zip(point, model.lower, model.upper)):
        return f"{point} is no integer point of the boxes"
    if all(a.denominator == 1 for coefs, _, _ in model.rows for a in coefs.values()) and all(
            side is None or (side.denominator == 1 and abs(side) <= 2**53) for _, lo, up in model.rows for side in (lo, up)):
        # integer rows whose sides are doubles exactly: no rounding anywhere, the optimum is the exact one
        cost = exact_mip.objective(model, [F(v) for v in point])
        return None if cost == exact else f"30 at a point of cost {cost} where the optimum is {exact}"
    return exact_mip.judge(model, (target, relaxed), status, obj, point)


# (file, settings beside the road's, what it once got)
NEAR_2_52 = [
    ("three-integers-near-2-52-merged-past-2-53.mps", {},
     "102 without a point at any time limit on the default and parallel roads: presolve merged two parallel "
     "integer columns with a scale of -3 into one whose bounds, near 1.8e16, no double holds, and every point "
     "of the merged column came back up to 15 outside the columns' own bounds; presolve off: 30 only at the "
     "limit, its verdict checked again with presolve; once that ended, 30 at 4503599627370487, x0 two units "
     "past r0's 2^52 + 2: the exact integer side was taken to carry 2 units of rounding"),
    ("four-integers-near-2-52-merged-past-2-53.mps", {}, "the same with a fourth, fixed column: past 70 s"),
    ("integers-near-2-52-split-on-their-own-bound.mps", {"vavo.mip_rel_gap": "0"},
     "gap 0: past 20 s of a 5 s limit without and with presolve: a node without a fractional column was split "
     "next to x1's lower bound 4503599627371496 at l + 0.5, which rounds to l there, so the child was the node "
     "again, in a dive without end, and handing the dive's path to the node queue took its square"),
    ("four-integers-near-2-52-split-on-their-own-bound.mps", {"vavo.mip_rel_gap": "0"},
     "102 at the 5 s limit on every road after 14,000 nodes of a model of 300 points: the same split on x0's "
     "bound 2255425103643328 (r1, -2 x2 - 2 x3 = 1395407643265626, cancels terms of 1e16 exactly, and its LP "
     "points, 2 off, left every leaf to the search)"),
    ("four-integers-near-2-53-split-by-whole-units.mps", {},
     "102 past the 5 s limit on every road, where it closes in 0.03 s: nodes without a fractional column split "
     "at l + 0.5 and flipped at b -+ 0.5, halves that no double holds near 8.2e15"),
]


@pytest.mark.parametrize("name, extra, once", NEAR_2_52, ids=[c[0] for c in NEAR_2_52])
def test_integers_near_2_52_are_solved_within_the_time_limit(tmp_path, name, extra, once):
    model = read(name)
    exact, _ = exact_mip.optima(model)
    assert recorded(name) == f"30 {exact}"
    limit = 5.0
    for road, settings in ROADS.items():
        status, point, obj, elapsed, _ = run(tmp_path / road, name,
                                             {**settings, **extra, "vavo.time_limit": str(limit)})
        assert elapsed < limit, (once, road, status, elapsed)
        assert judged(model, status, obj, point) is None, (once, road, judged(model, status, obj, point))


TINY = sorted("tiny-beside-huge/" + f for f in os.listdir(os.path.join(REPRO, "tiny-beside-huge")))
# Integers near 2^52 and -2^52 whose two equations of sides near 6.8e15 and 9e15 no point meets exactly, and
# one meets within the rounding of its sides: 20 on every road once presolve judged a row's infeasibility
# and its implied bounds without that rounding.
NEAR_2_52_SIDES = ["integers-near-2-52-rows-met-within-their-side-rounding.mps"]


@pytest.mark.parametrize("name", TINY + NEAR_2_52_SIDES)
def test_tiny_term_beside_a_huge_one_met_within_the_rounding_of_its_row(tmp_path, name):
    # Three integers; rows of one term of 1e9..2e11 beside one of 1e-5..1e-4 (and sometimes a small one),
    # each side the double nearest the exact activity at a planted point. No point meets the rows
    # exactly, one meets them within two units in the last place of their sides: 20 on the default road
    # (presolve, propagation and the LP took a miss of 5e-6 beside a side of 1.2e11 for a proof, and a
    # bound derived through the coefficient 3e-5 kept the tolerance in the column's units, 1e-6 / 3e-5
    # below the row's).
    model = read(name)
    assert recorded(name) == f"30 {side_rounding_optimum(model)}"
    for road, settings in ROADS.items():
        status, point, obj, _, _ = run(tmp_path / road, name, settings)
        assert judged(model, status, obj, point) is None, (road, judged(model, status, obj, point))


SEMI_REFUSED = ["semi-integer-lower-1e9-upper-2e9.mps", "semi-integer-lower-1e9-no-integer-in-range.mps",
                "semi-continuous-lower-1e9-parallel-mip.mps"]
REFUSAL = ("1 semi-continuous/integer variables have upper bounds exceeding 100000 that cannot be modified due "
           "to large lower bounds")


@pytest.mark.parametrize("name", SEMI_REFUSED)
def test_semi_column_with_huge_bounds_is_refused_alike_on_every_road(tmp_path, name):
    # A semi column with a lower bound above 1e4 and an upper bound above 1e5 is refused (the README says
    # so): 101 with the error line on the serial roads, where the parallel MIP ended 0 with "Unable to
    # build root node for MIP tree" instead. (The models' optima: 1000000001, 0 and 1e9.)
    assert recorded(name) == "101"
    for road, settings in ROADS.items():
        status, point, _, _, log = run(tmp_path / road, name, settings)
        assert status == 101 and point is None and REFUSAL in log, (road, status)
        assert "Unable to build root node" not in log, road


def test_branching_on_a_column_integral_at_its_bound_logs_no_error_on_its_answer(tmp_path):
    # r0 of 3e11 terms keeps a column at 4 - 7e-12, its bound at the node, in the list to branch on:
    # the check of a fractional value beside its bound logged two errors beside the right answer.
    name = "branching-integral-column-at-bound-beside-3e11-terms.lp"
    cost = [-4, -7, 2, -8, 4]
    boxes = [range(3, 9), range(6, 8), range(0, 4), range(1, 4), range(-2, 1)]
    feasible = [x for x in itertools.product(*boxes)
                if 300000000000 * x[0] - 300000000000 * x[1] + x[2] <= -899999999999
                and 3 <= -7 * x[0] + 5 * x[1] - 6 * x[2] + 7 * x[3] <= 6]
    best = min(sum(c * v for c, v in zip(cost, x)) for x in feasible)
    assert f"30 {best}" == recorded(name)
    for road, settings in ROADS.items():
        status, point, obj, _, log = run(tmp_path / road, name, settings)
        assert status == 30 and obj == best and tuple(point) in feasible, (road, status, point)
        # the parallel road's root, decided by its own presolve, logs its written line that no tree was built
        errors = [ln for ln in log.splitlines() if "{ERROR}" in ln and "Unable to build root node for MIP tree" not in ln]
        assert not errors and "selectBranchingCandidate" not in log, (road, errors)


def test_parallel_mip_on_a_semi_column_logs_no_error_on_its_answer(tmp_path):
    # min x + 5e6 y, x + 1e6 y >= 2e5, x semi-continuous in {0} or [2, 1e7], y binary: y = 0 leaves
    # x >= 2e5 at a cost of 2e5, y = 1 costs 5e6, so 30 at 200000. The tree takes no semi column and leaves
    # the model to its root worker by design: that logged "Unable to build root node for MIP tree" as an
    # error beside the right answer.
    name = "parallel-mip-semi-column-root-worker-alone.mps"
    assert recorded(name) == "30 200000"
    for road, settings in ROADS.items():
        status, point, obj, _, log = run(tmp_path / road, name, settings)
        assert status == 30 and point == [200000.0, 0.0] and obj == 200000.0, (road, status, point)
        assert "{ERROR}" not in log, (road, [ln for ln in log.splitlines() if "{ERROR}" in ln])
