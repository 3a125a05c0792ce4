"""VAVO's first-order LP solvers ("pdlp", "davivu") through the manager: each optimum's point is re-measured
against its model (relative 2-norm of the row and bound violations against the tolerance asked for, the
largest violation of one row, the objective recomputed and near the known optimum), maximisation copies,
LPs without an optimum and limits.
The duals and the gap are re-measured by the C++ tests, which see the dual vectors."""
import csv
import math
import os
import time
from fractions import Fraction

import pytest

import plivex.korvel as kve
from conftest import DATA, make_manager
from lp_check import ExactModel, check_point, glpsol_exact, term_rounding
from test_vavo import local_copy

VAVO = kve.algorithm_type.vavo
SOLVERS = ("pdlp", "davivu")
MODELS = ("lp/adlittle.mps.gz", "lp/sc50b.mps.gz", "lp/share2b.mps.gz", "lp/scagr7.mps.gz")


def answers():
    with open(os.path.join(DATA, "answers.csv")) as f:
        return {row["file"]: float(row["answer"]) for row in csv.DictReader(f) if row["kind"] == "lp-min"}


def recorded_answer(name):
    """The answer tests/data/answers.csv records for a file of the repro folder."""
    with open(os.path.join(DATA, "answers.csv")) as f:
        return {row["file"]: row["answer"] for row in csv.DictReader(f)}["repro/" + name]


def manager(tmp_path, solver, tol, **extra):
    params = {"vavo.algorithm_enable": "true", "vavo.output_flag": "false", "vavo.solver": solver,
              "vavo.kkt_tolerance": repr(tol)}
    params.update(extra)
    return make_manager(tmp_path, **params)


def primal_residual(storage, x):
    """2-norm of the row and bound violations of x, and the 2-norm of the right-hand sides."""
    m = storage.get_row_count()
    act = [0.0] * m
    for k in range(storage.get_cell_count()):
        cell = storage.get_cell(k)
        r, c, v = cell.row, cell.col, cell.value
        act[r] += v * x[c]
    viol = rhs = 0.0
    for i in range(m):
        lo, up = storage.get_row_left_border(i), storage.get_row_right_border(i)
        v = max(lo - act[i], act[i] - up, 0.0)
        viol += v * v
        if not (math.isfinite(lo) and math.isfinite(up) and lo != up):
            b = lo if math.isfinite(lo) else up if math.isfinite(up) else 0.0
            rhs += b * b
    for j in range(storage.get_col_count()):
        v = max(storage.get_lower_var_bound(j) - x[j], x[j] - storage.get_upper_var_bound(j), 0.0)
        viol += v * v
    return math.sqrt(viol), math.sqrt(rhs)


def largest_violation(storage, x):
    """The largest violation of a row (activity from x) or a bound."""
    act = [0.0] * storage.get_row_count()
    for k in range(storage.get_cell_count()):
        cell = storage.get_cell(k)
        r, c, v = cell.row, cell.col, cell.value
        act[r] += v * x[c]
    worst = 0.0
    for i, a in enumerate(act):
        worst = max(worst, storage.get_row_left_border(i) - a, a - storage.get_row_right_border(i))
    for j in range(storage.get_col_count()):
        worst = max(worst, storage.get_lower_var_bound(j) - x[j], x[j] - storage.get_upper_var_bound(j))
    return worst


def largest_miss(storage, x):
    """The largest violation of a bound beyond three units in its last place, or of a row (activity from x in
    fractions) beyond three units in the last place of its side and of its largest term: how far VAVO's
    answers may miss beyond the tolerance."""
    def units(v):
        return 3 * math.ulp(abs(v)) if math.isfinite(v) else 0.0
    act = [Fraction(0)] * storage.get_row_count()
    largest = [0.0] * storage.get_row_count()
    for k in range(storage.get_cell_count()):
        cell = storage.get_cell(k)
        act[cell.row] += Fraction(cell.value) * Fraction(x[cell.col])
        largest[cell.row] = max(largest[cell.row], abs(cell.value * x[cell.col]))
    worst = 0.0
    for i, a in enumerate(act):
        lo, up = storage.get_row_left_border(i), storage.get_row_right_border(i)
        below = Fraction(lo) - a if math.isfinite(lo) else 0
        above = a - Fraction(up) if math.isfinite(up) else 0
        worst = max(worst, float(below) - units(lo) - units(largest[i]), float(above) - units(up) - units(largest[i]))
    for j in range(storage.get_col_count()):
        lo, up = storage.get_lower_var_bound(j), storage.get_upper_var_bound(j)
        worst = max(worst, lo - x[j] - units(lo), x[j] - up - units(up))
    return worst


def objective(storage, x):
    return storage.get_objective_offset() + sum(storage.get_objective_coef(j) * x[j]
                                                for j in range(storage.get_col_count()))


def solve_storage(tmp_path, storage, solver, tol, **extra):
    m = manager(tmp_path, solver, tol, **extra)
    m.set_input_lp_storage(kve.lp_storage(storage))
    status = m.run()
    sol = m.get_lp_solution(VAVO)
    x = [sol.get_x(j) for j in range(storage.get_col_count())] if sol is not None and sol.is_valid() else None
    value = sol.get_objective_value() if x is not None else None
    m.stop()
    return status, x, value


def read_storage(tmp_path, rel):
    m = make_manager(tmp_path, lp=local_copy(rel, tmp_path), **{"vavo.algorithm_enable": "true",
                                                                "vavo.output_flag": "false"})
    assert m.run() == 30
    storage = kve.lp_storage(m.get_lp_storage(VAVO))
    m.stop()
    return storage


# Beside the default settings: without presolve and with the debug checks on, whose comparison with
# the information the first-order methods never fill once refused every one of their answers (101).
SETTINGS = {"default": {}, "debug": {"vavo.presolve": "false", "vavo.debug_level": "1"}}


@pytest.mark.parametrize("settings", SETTINGS.values(), ids=SETTINGS.keys())
@pytest.mark.parametrize("rel", MODELS)
def test_optima_meet_their_tolerance(rel, settings, tmp_path):
    expected = answers()[rel]
    storage = read_storage(tmp_path, rel)
    for solver in SOLVERS:
        for tol in (1e-4, 1e-6):
            status, x, value = solve_storage(tmp_path, storage, solver, tol, **settings)
            assert status == 30, (solver, tol)
            assert all(math.isfinite(v) for v in x)
            viol, rhs = primal_residual(storage, x)
            assert viol <= tol * (1 + rhs) * (1 + 1e-6), (solver, tol, viol, rhs)
            assert largest_violation(storage, x) <= tol * (1 + 1e-6), (solver, tol)
            assert math.isclose(value, objective(storage, x), rel_tol=1e-9, abs_tol=1e-9)
            assert abs(value - expected) <= math.sqrt(tol) * (1 + abs(expected)), (solver, tol, value, expected)


def test_maximisation_copy_comes_back_in_its_sense(tmp_path):
    rel = "lp/adlittle.mps.gz"
    expected = answers()[rel]
    storage = read_storage(tmp_path, rel)
    flipped = kve.lp_storage(storage)
    n = storage.get_col_count()
    for j in range(n):
        c = storage.get_objective_coef(j)
        assert c == 0 or flipped.add_objective_item(j, -c)
    flipped.set_objective_offset(-storage.get_objective_offset())
    flipped.set_maximization(True)
    assert all(flipped.get_objective_coef(j) == -storage.get_objective_coef(j) for j in range(n))
    for solver in SOLVERS:
        status, x, value = solve_storage(tmp_path, flipped, solver, 1e-6)
        assert status == 30, solver
        assert math.isclose(value, objective(flipped, x), rel_tol=1e-9, abs_tol=1e-9)
        assert abs(value + expected) <= 1e-3 * (1 + abs(expected)), (solver, value)


def infeasible_storage():
    """x + y >= 4 and x + y <= 3 with x, y >= 0, left to the solver (presolve off)."""
    s = kve.lp_storage()
    x, y = s.add_var("x"), s.add_var("y")
    r1 = s.add_row_info(kve.ineq_type.greater_equal, "r1")
    r2 = s.add_row_info(kve.ineq_type.less_equal, "r2")
    assert s.set_row_rhs(r1, 4.0) and s.set_row_rhs(r2, 3.0)
    for r in (r1, r2):
        assert s.add_cell(r, x, 1.0) and s.add_cell(r, y, 1.0)
    s.update_objective_size(2)
    assert s.add_objective_item(x, 1.0) and s.add_objective_item(y, 2.0)
    return s


def pdlp_iterations(log_dir):
    """The iteration count the run logged ("PDLP iterations = n")."""
    counts = []
    for name in os.listdir(log_dir):
        path = os.path.join(log_dir, name)
        if os.path.isfile(path):
            with open(path, errors="replace") as f:
                counts += [int(line.rsplit("=", 1)[1]) for line in f if "PDLP iterations" in line]
    return counts


@pytest.mark.parametrize("solver", SOLVERS)
def test_no_optimum_and_limits_are_never_claimed_optimal(solver, tmp_path):
    # ZPDH-C certifies "infeasible or unbounded" (0); DaVIVU runs to its iteration limit.
    status, _, _ = solve_storage(tmp_path, infeasible_storage(), solver, 1e-6,
                                 **{"vavo.presolve": "false", "vavo.pdlp_iteration_limit": "4000"})
    assert status == (0 if solver == "pdlp" else 102)
    storage = read_storage(tmp_path, "lp/adlittle.mps.gz")
    log_dir = tmp_path / "limit"
    log_dir.mkdir()
    m = make_manager(log_dir, **{"vavo.algorithm_enable": "true", "vavo.output_flag": "true",
                                 "log_console_enable": "false", "vavo.solver": solver,
                                 "vavo.kkt_tolerance": "1e-08", "vavo.pdlp_iteration_limit": "100"})
    m.set_input_lp_storage(kve.lp_storage(storage))
    assert m.run() == 102
    m.stop()
    # ZPDH-C's last iteration (99) is a check that ends the run; DaVIVU runs blocks of 40.
    assert pdlp_iterations(log_dir) == [99 if solver == "pdlp" else 120]


@pytest.mark.parametrize("rel", ("lp/degen3.mps.gz", "lp/pilot87.mps.gz"))
def test_time_limits_end_the_run_on_time(rel, tmp_path):
    """Under limits of 1 ms and 50 ms, each first-order method ends 102 as ipm does, run() returning
    within the limit plus the reading, presolve and the manager's own tail (some 0.2 s here, the same
    for ipm); pdlp once saw the limit only at the next whole second (degen3 at 1 ms: 30 after 0.8 s)."""
    path = local_copy(rel, tmp_path)
    for solver in ("ipm",) + SOLVERS:
        for limit in (0.001, 0.05):
            m = make_manager(tmp_path, lp=path, **{"vavo.algorithm_enable": "true", "vavo.output_flag": "false",
                                                   "vavo.solver": solver, "vavo.time_limit": repr(limit)})
            start = time.monotonic()
            status = m.run()
            took = time.monotonic() - start
            m.stop()
            assert status == 102, (solver, limit, status)
            assert took < limit + 0.35, (solver, limit, took)


BROKEN_ROW_LP = """Maximize
 obj: 5 x
Subject To
 r1: 4 x >= -3
 r2: -60000000 x = 120000000
Bounds
 x = -2
End
"""


def test_a_row_broken_beside_a_large_right_hand_side_is_no_optimum(tmp_path):
    """x is fixed at -2, where r2 holds and r1 fails by 5: the LP is infeasible (the simplex: 20),
    though the relative 2-norm of the violation is 5 / 1.2e8: ZPDH-C certifies "infeasible or
    unbounded" (0), DaVIVU runs to its iteration limit (102); neither calls it optimal."""
    path = tmp_path / "broken_row.lp"
    path.write_text(BROKEN_ROW_LP)
    assert 4 * -2 < -3 and -60000000 * -2 == 120000000
    expected = {"simplex": 20, "pdlp": 0, "davivu": 102}
    for solver, want in expected.items():
        m = make_manager(tmp_path, lp=str(path), **{"vavo.algorithm_enable": "true", "vavo.output_flag": "false",
                                                    "vavo.presolve": "false", "vavo.solver": solver,
                                                    "vavo.pdlp_iteration_limit": "4000"})
        assert m.run() == want, solver
        m.stop()


@pytest.mark.parametrize("rel", ("lp/agg.mps.gz", "lp/israel.mps.gz"))
def test_optimal_points_meet_every_row(rel, tmp_path):
    """Models whose rows mix large and zero right-hand sides: an optimal point breaks no row or bound by
    more than the primal tolerance (1e-7), with presolve on and off."""
    expected = answers()[rel]
    storage = read_storage(tmp_path, rel)
    for solver in SOLVERS:
        for presolve in ("true", "false"):
            m = manager(tmp_path, solver, 1e-7, **{"vavo.presolve": presolve})
            m.set_input_lp_storage(kve.lp_storage(storage))
            assert m.run() == 30, (solver, presolve)
            sol = m.get_lp_solution(VAVO)
            x = [sol.get_x(j) for j in range(storage.get_col_count())]
            m.stop()
            assert largest_violation(storage, x) <= 1e-7 * (1 + 1e-6), (solver, presolve)
            assert abs(objective(storage, x) - expected) <= 1e-5 * abs(expected), (solver, presolve)


NO_LIMIT = os.path.join(DATA, "lp", "no_limit")
# LPs with an optimum that DaVIVU once missed without presolve: the power method's estimate from its
# start of ones sees only the rows' sum here ((1, 1) spans the smaller eigenvalue of A A'), and steps
# sized by it grew without end until the norm estimate was raised from the steps.
DAVIVU_ANSWERS = {"power_method_blind_start_optimum.lp"}
# LPs that presolve solves exactly, to a point that meets rows of 1e10 terms within their rounding but
# not within 1e-7: that optimum stands (refused, the run solved again without presolve from it, and
# pdlp stepped at the rounding's noise for ever).
PRESOLVED_ANSWERS = {"rows_of_1e10_optimum.mps"}


def no_limit_answers():
    with open(os.path.join(NO_LIMIT, "answers.csv")) as f:
        return {row["file"]: row["answer"] for row in csv.DictReader(f)}


@pytest.mark.parametrize("name", sorted(no_limit_answers()))
def test_every_lp_method_ends_by_itself(name, tmp_path):
    """Small LPs on which a run without limits never ended (or a method diverged): every method, with
    presolve on and off and no limit, ends with the answer of glpsol --exact or undecided (0), and an
    optimum at a point that meets the rows and bounds (beyond the rounding of their sides and terms: rows of
    1e10 terms are met no closer than 1e-6) with the exact objective."""
    answer = no_limit_answers()[name]
    want = {"infeasible": 20, "unbounded": 22}.get(answer, 30)
    path = os.path.join(NO_LIMIT, name)
    for solver in ("ipm",) + SOLVERS:
        for presolve in ("true", "false"):
            # The limit only turns a run that never ends into a failure (102) instead of a hung test.
            m = make_manager(tmp_path, lp=path, **{"vavo.algorithm_enable": "true", "vavo.output_flag": "false",
                                                   "vavo.solver": solver, "vavo.presolve": presolve,
                                                   "vavo.time_limit": "60"})
            status = m.run()
            where = (solver, presolve, status)
            assert status in (want, 0), where
            if solver == "davivu" and presolve == "false" and name in DAVIVU_ANSWERS:
                assert status == want, where
            if presolve == "true" and name in PRESOLVED_ANSWERS:
                assert status == want, where
            if status == 30:
                sol = m.get_lp_solution(VAVO)
                storage = m.get_lp_storage(VAVO)
                x = [sol.get_x(j) for j in range(storage.get_col_count())]
                assert largest_miss(storage, x) <= 1e-7 * (1 + 1e-6), where
                assert math.isclose(objective(storage, x), float(answer), rel_tol=1e-5, abs_tol=1e-6), where
            m.stop()



REPRO = os.path.join(DATA, "repro")
# An unbounded LP that presolve's dual reductions called infeasible, and an LP whose optimum of the
# presolved LP came back with postsolved duals that fail on the model (once 20 and 0 after presolve):
# the ray and a feasible point, or the optimum, as glpsol --exact finds them.
PRESOLVED = [
    ("lp-unbounded-dual-reductions.mps", ((2, -1, 0, 0, 0), (0, -7, 0, 0, 0))),
    ("lp-optimum-postsolved-duals.mps", -13.5),
]


@pytest.mark.parametrize("name, answer", PRESOLVED, ids=[p[0] for p in PRESOLVED])
def test_a_presolved_first_order_run_keeps_the_lp_verdict(name, answer, tmp_path):
    """pdlp and davivu, presolve on, auto and off: 22 where an exact ray and point prove the LP
    unbounded (DaVIVU alone, which proves no ray, may end undecided), 30 at a point meeting every row
    with the optimum glpsol --exact gives."""
    path = os.path.join(REPRO, name)
    status, objective_exact = glpsol_exact(path)
    assert status == (22 if isinstance(answer, tuple) else 30)
    for solver in SOLVERS:
        for presolve in ("true", "auto", "false"):
            m = manager(tmp_path, solver, 1e-7, lp=path, **{"vavo.presolve": presolve})
            got = m.run()
            storage = kve.lp_storage(m.get_lp_storage(VAVO))
            where = (solver, presolve, got)
            if isinstance(answer, tuple):
                ExactModel(storage).assert_ray(*answer)
                assert got == 22 or (solver, presolve, got) == ("davivu", "false", 0), where
            else:
                assert got == 30, where
                sol = m.get_lp_solution(VAVO)
                x = [sol.get_x(j) for j in range(storage.get_col_count())]
                assert largest_violation(storage, x) <= 1e-6, where
                assert math.isclose(objective(storage, x), objective_exact, rel_tol=1e-7, abs_tol=1e-7), where
            m.stop()


# Infeasible LPs (ranged rows, one row against a column's bound) on which ZPDH-C's point sat on its bounds,
# so that every interaction was 0 and the adaptive step grew on each step, until the iterates overflowed
# between two checks; the step search then met only inf / inf limits and the run ended as a solve error (101).
OVERFLOWING = ["pdlp-breakdown-infeasible.mps", "pdlp-overflow-infeasible-b.mps"]
# What an undecided first-order run logs as its reason.
UNDECIDED_REASONS = ("ZPDH-C: the iterates diverged", "Infeasible or unbounded", "The checks stopped improving",
                     "The objectives of the checks lie nine orders of magnitude apart")


def log_text(log_dir):
    return "".join(open(os.path.join(log_dir, name), errors="replace").read() for name in os.listdir(log_dir)
                   if os.path.isfile(os.path.join(log_dir, name)))


@pytest.mark.parametrize("name", OVERFLOWING)
def test_an_overflowing_first_order_run_ends_with_the_verdict_or_undecided(name, tmp_path):
    """The answer recorded for the file is glpsol --exact's: infeasible. pdlp and davivu, presolve on and
    off: 20, or undecided (0) with the log line that says why; never a solve error."""
    path = os.path.join(REPRO, name)
    assert glpsol_exact(path)[0] == 20 == int(recorded_answer(name))
    for solver in SOLVERS:
        for presolve in ("false", "true"):
            log_dir = tmp_path / f"{solver}-{presolve}"
            log_dir.mkdir()
            m = make_manager(log_dir, lp=path, **{"vavo.algorithm_enable": "true", "vavo.output_flag": "true",
                                                  "log_console_enable": "false", "vavo.solver": solver,
                                                  "vavo.presolve": presolve})
            status = m.run()
            m.stop()
            where = (solver, presolve, status)
            assert status in (20, 0), where
            if status == 0:
                assert any(reason in log_text(log_dir) for reason in UNDECIDED_REASONS), where
# Infeasible LPs on which DaVIVU without presolve ran 120 s and 176 s (1.3e9 steps) before it ended
# undecided: its checks swing over six orders of magnitude, and the best check of each doubling of
# the steps kept falling with the number of checks alone. The second is infeasible for presolve too.
# On the third (presolved: 4 rows, 3 columns) the mean check of each doubling swings up and down by
# more than 10% in turn with the primal weight: set against the last doubling's alone, it never ended.
# On the fourth (108 x 80, its last two rows leave no point beside a feasible block) DaVIVU without
# presolve had its duals at 1e18 after 2560 steps, and its checks swung so widely that it still ran
# after 150 s (4e7 steps); on the fifth (106 x 80) both iterates ran off, to objectives of -4.7e18 and
# 3.5e17, and it ran 14 s (1e7 steps). Their runs end within a few seconds.
DIVERGING = ["davivu-diverging-duals-infeasible.mps", "davivu-both-iterates-diverging-infeasible.mps"]
LONG_RUNS = ["davivu-long-run-infeasible.mps", "davivu-long-run-infeasible-2.mps",
             "davivu-swinging-means-infeasible.mps"] + DIVERGING


def timed_run(m, objective=None):
    """The run's code and seconds; at 30 its point checked against every row, and its objective against
    the one given (else its own)."""
    start = time.monotonic()
    got = m.run()
    seconds = time.monotonic() - start
    if got == 30:
        sol = m.get_lp_solution(VAVO)
        storage = kve.lp_storage(m.get_lp_storage(VAVO))
        check_point(storage, [sol.get_x(j) for j in range(sol.get_x_size())],
                    sol.get_objective_value() if objective is None else objective)
    return got, seconds


@pytest.mark.parametrize("name", LONG_RUNS)
def test_a_first_order_run_without_an_optimum_ends_soon(name, tmp_path):
    """pdlp and davivu, presolve on and off, no limit: 20 (the verdict of glpsol --exact), undecided (0) or
    30 at a point within the tolerance, within 20 s each (a loaded two-core machine; the runs take about a second)."""
    path = os.path.join(REPRO, name)
    # glpsol reads no OBJSENSE section; the sense plays no part in infeasibility.
    with open(path) as f:
        lines = f.read().splitlines()
    if lines[1] == "OBJSENSE":
        del lines[1:3]
    minimised = tmp_path / "min.mps"
    minimised.write_text("\n".join(lines) + "\n")
    assert glpsol_exact(minimised)[0] == 20
    for solver in SOLVERS:
        for presolve in ("true", "false"):
            m = manager(tmp_path, solver, 1e-7, lp=path, **{"vavo.presolve": presolve})
            # infeasible only by round-off: a point that meets every row within the tolerance is an
            # answer (the second file's rows are missed by 1e-16 of their sides where the tiny entries
            # that the presolved verdict left out are kept)
            got, seconds = timed_run(m)
            m.stop()
            assert got in (20, 0, 30) and seconds < (5 if name in DIVERGING else 20), (solver, presolve, got, seconds)


# A 14 x 14 LP with rows of 1e9 to 3e12 terms: pdlp's run on the presolved LP (9 x 8) had its duals run
# off and its checks swing by many orders of magnitude, up and down in turn, so that the doublings of the
# iterations never stopped coming closer than the one before: without a limit it never ended. Once it
# ended undecided, the run without presolve started from its point ended undecided too; from scratch
# it finds the optimum.
SWINGING_PRESOLVED = "pdlp-presolved-run-swinging-checks-optimum.mps"


# A 19 x 28 LP with rows of 1e8 to 3e12 terms whose presolved pdlp run ends undecided: without presolve,
# from scratch pdlp ends at a point 2e-6 off a side of 3e12 terms, within the rounding the answer check
# allows.
UNDECIDED_PRESOLVED = "pdlp-presolved-undecided-run-restarted-from-its-point-optimum.mps"


@pytest.mark.parametrize("name, seconds", [(SWINGING_PRESOLVED, 10), (UNDECIDED_PRESOLVED, None)],
                         ids=["checks-swing", "undecided-solved-again-from-its-point"])
def test_a_presolved_pdlp_run_that_ends_undecided_is_answered(name, seconds, tmp_path):
    """pdlp, presolve on, no limit: 30 at a point that meets every row with the optimum of glpsol --exact
    (the recorded answer); the swinging run within a few seconds (it takes about one)."""
    path = os.path.join(REPRO, name)
    status, optimum = glpsol_exact(path)
    assert f"{status} {optimum}" == recorded_answer(name)
    # The limit only turns a run that never ends into a failure (102) instead of a hung test.
    m = manager(tmp_path, "pdlp", 1e-7, lp=path, **{"vavo.presolve": "true", "vavo.time_limit": "30"})
    got, spent = timed_run(m, optimum)
    m.stop()
    assert got == 30 and (seconds is None or spent < seconds), (got, spent)


# A 16 x 9 LP with rows of 1e3 to 3e10 terms: pdlp's duals on the presolved LP (5 x 9) ran off, the run
# ended without a point, and postsolve, handed none, failed the run (101).
DIVERGING_PRESOLVED = "pdlp-presolved-diverging-run-optimum.mps"


def test_a_presolved_pdlp_run_whose_iterates_diverge_is_no_error(tmp_path):
    """pdlp, presolve on and auto, no limit: 30 at a point that meets every row with the optimum of
    glpsol --exact (the recorded answer)."""
    path = os.path.join(REPRO, DIVERGING_PRESOLVED)
    status, optimum = glpsol_exact(path)
    assert f"{status} {optimum}" == recorded_answer(DIVERGING_PRESOLVED) == "30 -19.703125"
    for presolve in ("true", "auto"):
        # The limit only turns a run that never ends into a failure (102) instead of a hung test.
        m = manager(tmp_path, "pdlp", 1e-7, lp=path, **{"vavo.presolve": presolve, "vavo.time_limit": "10"})
        got = m.run()
        if got == 30:
            sol = m.get_lp_solution(VAVO)
            storage = kve.lp_storage(m.get_lp_storage(VAVO))
            check_point(storage, [sol.get_x(j) for j in range(sol.get_x_size())], optimum)
        m.stop()
        assert got == 30, (presolve, got)


# A 5 x 3 LP whose rows r0: -825e6 x4 >= 2475e6 and r3: 3e9 x4 <= -9e9 pin x4 at its lower bound -3 (optimum
# -29/48 at x3 = -1/6, x4 = -3). Presolve hands back x4 three units in its last place above -3, which misses r3
# by 4e-6: 2.1 units in the last place of its terms and side of 9e9, within the tolerance in the user's units.
# The first-order check refused it, and the run without presolve, started there, stopped at once at the
# same point: the run ended undecided.
WITHIN_ROUNDING = "pdlp-point-within-the-rounding-of-its-rows-optimum.mps"


def test_a_first_order_point_within_the_rounding_of_its_rows_is_an_answer(tmp_path):
    """pdlp and davivu, presolve on, auto and off: 30 at a point that meets every row with the optimum of
    glpsol --exact (the recorded answer)."""
    path = os.path.join(REPRO, WITHIN_ROUNDING)
    status, optimum = glpsol_exact(path)
    assert f"{status} {optimum}" == recorded_answer(WITHIN_ROUNDING)
    for solver in SOLVERS:
        for presolve in ("true", "auto", "false"):
            m = manager(tmp_path, solver, 1e-7, lp=path, **{"vavo.presolve": presolve, "vavo.time_limit": "10"})
            got, _ = timed_run(m, optimum)
            m.stop()
            assert got == 30, (solver, presolve, got)


# A 3 x 15 LP with rows of 2.5e9 to 4.5e10 terms, unbounded along x14 (cost -3, in r0 >= -3.9375e10 alone
# with 4.5e10). Presolve leaves it "infeasible or unbounded", and the primal simplex that settles it stopped
# "optimal" with the dual of r0 at -3 / 4.5e10 (the wrong sign, within the dual tolerance), which holds the
# reduced cost of x14 at 0: left out of the dual objective, its term of 2.625 made a relative gap of 0.048
# and the run ended undecided (0) on every try. Taken as within the tolerance, it would have passed the
# finite objective -25.46875 of an LP without optimum.
UNBOUNDED_BEHIND_TINY_DUAL = "unbounded-lp-first-order-behind-tiny-dual-of-1e10-row.mps"
TINY_DUAL_POINT = (Fraction(-1, 4), -3, Fraction(1, 4), Fraction(-5, 2), Fraction(3, 2), 1, Fraction(3, 4), 1, 1,
                   3, Fraction(7, 4), 0, Fraction(11, 4), Fraction(-7, 4), 0)


def test_an_unbounded_lp_that_presolve_leaves_open_is_unbounded(tmp_path):
    """pdlp and davivu: 22 (the recorded answer, glpsol --exact's, and an exact ray from a point of the model)
    with presolve on and auto; without presolve, where no simplex settles it, 22 or undecided (0); never 30."""
    path = os.path.join(REPRO, UNBOUNDED_BEHIND_TINY_DUAL)
    assert glpsol_exact(path)[0] == 22 == int(recorded_answer(UNBOUNDED_BEHIND_TINY_DUAL))
    for solver in SOLVERS:
        for presolve in ("true", "auto", "false"):
            m = manager(tmp_path, solver, 1e-7, lp=path, **{"vavo.presolve": presolve, "vavo.time_limit": "10"})
            got = m.run()
            storage = kve.lp_storage(m.get_lp_storage(VAVO))
            m.stop()
            ExactModel(storage).assert_ray([0] * 14 + [1], TINY_DUAL_POINT)
            assert got == 22 or (presolve == "false" and got == 0), (solver, presolve, got)


# Bounded LPs with costs of 1e8 to 3e12 beside rows and bounds of terms near 1: ZPDH-C without presolve took
# its first iterates, which run down the costs' direction and break a row by about its own terms per unit of
# that direction, for a ray (its test weighs the rows' residual against the descent, in the costs' units),
# and the runs ended 22. The first is min 1e8 x0 - 1e8 x1 over x0 - x1 >= -1000 with both columns free, where
# the dual 1e8 proves the optimum -1e11; the others came from random LPs with a planted dual, one of them with
# every column boxed. On the last, min 0.3 x0 - 0.03 x1 over 0.3 x0 - 0.03 x1 >= 0 and x0 + 2 x1 >= 0 with x0 >= 23
# and x1 >= 230 (less a unit in its last place), the first iterate, at the lower bounds, meets every row along
# its direction, whose cost is zero but for round-off: a descent of -8.9e-16 of the scaled costs passed for a ray.
# And min 2e8 x0 over -x0 + x1 >= -3 with x0 >= -5: the iterate's x0 = -5 at its bound, taken into the ray, gave
# it a descent (the optimum is -1e9).
BOUNDED_CALLED_UNBOUNDED = ["pdlp-bounded-line-of-1e8-costs-called-unbounded.mps",
                       "pdlp-bounded-2e10-costs-beside-a-bound-called-unbounded.mps",
                       "pdlp-bounded-1e9-costs-on-two-rows-called-unbounded.mps",
                       "pdlp-bounded-9e9-costs-beside-idle-columns-called-unbounded.mps",
                       "pdlp-bounded-9e11-costs-beside-idle-columns-called-unbounded.mps",
                       "pdlp-box-of-3e12-costs-called-unbounded.mps",
                       "pdlp-bounded-flat-edge-with-a-descent-of-round-off-called-unbounded.mps",
                       "pdlp-bounded-ray-leaving-a-bound-called-unbounded.mps"]


# LPs without rows whose every column is bounded on the side its cost favours: the optimum is at those
# bounds. With columns at 2^52, pdlp's first iterate passed for a certificate of infeasibility (its
# objective, of the size of the bounds, outweighed a residual that was the costs themselves), and its
# feasible point then made the verdict unbounded: 22.
ROWLESS_BOUNDED = [("pdlp-rowless-columns-at-2-52-called-unbounded.mps", (2**52, 2**52 + 3))]


@pytest.mark.parametrize("name, point", ROWLESS_BOUNDED)
def test_a_rowless_lp_bounded_where_its_costs_lead_ends_at_those_bounds(name, point, tmp_path):
    """pdlp, presolve off, on and auto: 30 at the bounds the costs favour; davivu there or undecided (0)."""
    for solver in SOLVERS:
        for presolve in ("false", "true", "auto"):
            m = manager(tmp_path, solver, 1e-7, lp=os.path.join(REPRO, name),
                        **{"vavo.presolve": presolve, "vavo.time_limit": "10"})
            got = m.run()
            sol = m.get_lp_solution(VAVO)
            x = tuple(sol.get_x(j) for j in range(sol.get_x_size())) if got == 30 else None
            m.stop()
            assert got == 30 or (solver == "davivu" and got == 0), (solver, presolve, got)
            assert got != 30 or x == point, (solver, presolve, x)


@pytest.mark.parametrize("name", BOUNDED_CALLED_UNBOUNDED)
def test_a_bounded_lp_is_never_called_unbounded_by_a_first_order_ray(name, tmp_path):
    """pdlp and davivu, presolve off, on and auto: 30 at a point that meets every row with the optimum of
    glpsol --exact (the recorded answer), or undecided (0); never 22."""
    path = os.path.join(REPRO, name)
    status, optimum = glpsol_exact(path)
    assert f"{status} {optimum}" == recorded_answer(name)
    for solver in SOLVERS:
        for presolve in ("false", "true", "auto"):
            # The limit only turns a run that never ends into a failure (102) instead of a hung test.
            m = manager(tmp_path, solver, 1e-7, lp=path, **{"vavo.presolve": presolve, "vavo.time_limit": "10"})
            got, _ = timed_run(m, optimum)
            m.stop()
            assert got in (30, 0), (solver, presolve, got)
