"""VAVO's QP solver through the manager: every shared QP by either reader and from a Python storage
reaches its known optimum at a feasible point (the C++ tests check the multipliers)."""
import csv
import gzip
import math
import os
import shutil
import time
from fractions import Fraction

import pytest

import plivex.korvel as kve
from conftest import DATA, make_manager
from lp_check import ExactModel
from test_vavo import check_point

VAVO = kve.algorithm_type.vavo
# AUG3DCQP's null space takes the active-set loop seconds per solve: its three solves run in C++ only.
SLOW = {"AUG3DCQP.QPS.gz"}


def answers():
    with open(os.path.join(DATA, "answers.csv")) as f:
        return {row["file"]: float(row["answer"]) for row in csv.DictReader(f) if row["kind"] == "qp-min"}


def qp_files():
    # qp_scaled/: a rank-two Hessian with entries up to 1.8e7, and the same divided by 1e6
    return sorted(folder + "/" + f for folder in ("qp", "qp_scaled") for f in os.listdir(os.path.join(DATA, folder))
                  if f not in SLOW)


def close(value, expected):
    return abs(value - expected) <= 1e-6 * max(1.0, abs(expected))


@pytest.mark.parametrize("rel", qp_files())
def test_every_qp_by_either_reader_and_from_a_storage(rel, tmp_path):
    expected = answers()[rel]
    # VAVO's reader picks the format by the extension: QPS is free MPS.
    path = tmp_path / (os.path.basename(rel).split(".")[0] + ".mps")
    opener = gzip.open if rel.endswith(".gz") else open
    with opener(os.path.join(DATA, rel), "rb") as fin, open(path, "wb") as fout:
        shutil.copyfileobj(fin, fout)
    storage = None
    params = {"vavo.algorithm_enable": "true", "vavo.output_flag": "false"}
    for zr_reader in ("true", "false"):
        m = make_manager(tmp_path, lp=str(path), **params, **{"vavo.use_zr_reader": zr_reader})
        assert m.run() == 30, zr_reader
        sol = m.get_lp_solution(VAVO)
        assert sol is not None and sol.is_valid()
        assert close(sol.get_objective_value(), expected), (zr_reader, sol.get_objective_value(), expected)
        if storage is None:
            storage = kve.lp_storage(m.get_lp_storage(VAVO))
            assert storage.is_objective_quadratic()
        check_point(storage, sol, check_objective=False)
        m.stop()
    m = make_manager(tmp_path, **params)
    m.set_input_lp_storage(kve.lp_storage(storage))
    assert m.run() == 30
    sol = m.get_lp_solution(VAVO)
    assert close(sol.get_objective_value(), expected), (sol.get_objective_value(), expected)
    check_point(storage, sol, check_objective=False)
    m.stop()


@pytest.mark.parametrize("bounds", [" UP bnd x 1e12\n", " FR bnd x\n"], ids=["boxed", "free"])
def test_curvature_below_the_small_matrix_value_is_kept(bounds, tmp_path):
    """min -x + 1e-10 x^2 (a Hessian entry of 2e-10, below vavo.small_matrix_value) has its optimum
    -2.5e9 at x = 5e9, boxed by 1e12 or free, by either reader; the reported objective is the point's."""
    path = tmp_path / "tiny_curvature.mps"
    path.write_text("NAME tiny\nROWS\n N obj\nCOLUMNS\n x obj -1\nRHS\nBOUNDS\n" + bounds + "QUADOBJ\n x x 2e-10\nENDATA\n")
    params = {"vavo.algorithm_enable": "true", "vavo.output_flag": "false"}
    for zr_reader in ("true", "false"):
        m = make_manager(tmp_path, lp=str(path), **params, **{"vavo.use_zr_reader": zr_reader})
        assert m.run() == 30, zr_reader
        sol = m.get_lp_solution(VAVO)
        x = sol.get_x(0)
        assert abs(x - 5e9) <= 1e-6 * 5e9, (zr_reader, x)
        assert close(sol.get_objective_value(), -2.5e9), (zr_reader, sol.get_objective_value())
        assert close(sol.get_objective_value(), -x + 1e-10 * x * x)
        m.stop()


# Three convex QPs with closed-form optima: min x0^2 + x1^2 on x0 + x1 = 2 (2 at (1, 1)); min x0^2/2 - x0 with
# x1 free and flat (-1/2 at x0 = 1); min (x0^2 + 2 x0 x1 + 2 x1^2)/2 with x1 fixed at 5 (25/2 at x0 = -5).
REGULARISED = {
    "equation": ("ROWS\n N obj\n E r0\nCOLUMNS\n x0 obj 0 r0 1\n x1 obj 0 r0 1\nRHS\n rhs r0 2\n"
                 "BOUNDS\n FR bnd x0\n FR bnd x1\nQUADOBJ\n x0 x0 2\n x1 x1 2\n", 2.0, [1.0, 1.0]),
    "flat-free": ("ROWS\n N obj\nCOLUMNS\n x0 obj -1\n x1 obj 0\nRHS\nBOUNDS\n FR bnd x0\n FR bnd x1\n"
                  "QUADOBJ\n x0 x0 1\n", -0.5, [1.0, None]),
    "fixed-coupled": ("ROWS\n N obj\nCOLUMNS\n x0 obj 0\n x1 obj 0\nRHS\nBOUNDS\n FR bnd x0\n FX bnd x1 5\n"
                      "QUADOBJ\n x0 x0 1\n x1 x0 1\n x1 x1 2\n", 12.5, [-5.0, 5.0]),
}


@pytest.mark.parametrize("value", ["1e-7", "1e10", "1e20", "1e100", "1e299", "1e300", "1e308", "1.7e308", "inf"])
@pytest.mark.parametrize("name", list(REGULARISED))
def test_the_optimum_holds_over_the_whole_range_of_the_regularisation(name, value, tmp_path):
    """The regularisation is taken off again: every value up to the option's top ("1e+300", infinity) ends at
    the optimum. From 1e20 the stored diagonal lost the entry beside the amount (2 + 1e20 is 1e20), the real
    Hessian read 0 and two of the QPs ended 101; at the top the Hessian was infinite, and the first point
    ((0, 2), 0, (0, 5)) was answered optimal."""
    text, optimum, point = REGULARISED[name]
    path = tmp_path / "regularised.mps"
    path.write_text("NAME r\n" + text + "ENDATA\n")
    m = make_manager(tmp_path, lp=str(path), **{"vavo.algorithm_enable": "true", "vavo.output_flag": "false",
                                                "vavo.qp_regularization_value": value})
    assert m.run() == 30
    sol = m.get_lp_solution(VAVO)
    assert close(sol.get_objective_value(), optimum), sol.get_objective_value()
    for j, v in enumerate(point):
        assert v is None or abs(sol.get_x(j) - v) <= 1e-6 * max(1.0, abs(v)), (j, sol.get_x(j))
    m.stop()


# Definite QPs without rows: the closed form, where the gradient is exactly 0 (13 for min 2.5e9 x^2 - 6.5e10 x;
# (1/4, 1/8) for Q = [[1e11, 2e10], [2e10, 2e10]], c = (-2.75e10, -7.5e9); three free columns of 1e12..1e13; two
# bounded columns whose minimiser lies on a bound with multiplier 0). The loop ended one to three units in the
# last place of x off it, a gradient of a few units in the last place of its terms, which the end check judged
# against the gradient's own entries (a scale of 1) and refused (101; 22 of 1,500 such QPs, 73 without
# regularisation). A model read without rows reaches the loop by the default reader; the bounded one by either.
ROWLESS_DEFINITE = [
    ("qp-rowless-definite-free-column-1col.mps", [13], {}),
    ("qp-rowless-definite-free-columns-2col.mps", [Fraction(1, 4), Fraction(1, 8)], {}),
    ("qp-rowless-definite-free-columns-3col.mps", [0, Fraction(-57, 2), Fraction(55, 4)], {}),
    ("qp-rowless-minimiser-on-a-bound-of-multiplier-0-2col.mps", [Fraction(-19, 4), -4], {"vavo.use_zr_reader": "false"}),
    # stiff definite Hessians (eigenvalues 1.5e-3 and 6.7e8; 8 columns of eigenvalues 1e-3 .. 8e8, the minimiser
    # inside the bounds): the refinement of the first Newton step without regularisation, curved by 1e-12 of
    # its terms, was stepped as flat and met nothing (101 at the optimum); the 8 columns, whose solves without
    # regularisation also follow the default's passes, ended 101 in either setting
    ("qp-rowless-stiff-definite-pair-condition-5e11-max.mps", [56, -96], {}),
    ("qp-bounded-stiff-definite-8col-condition-8e11.mps", [2048, 4096, 3328, -2560, -3072, -2816, 1536, -3328], {}),
    # eigenvalues 9.4e-3 .. 5e8, free columns: with regularisation the Newton step, curved by 2.5e-11 of its
    # terms, was taken as flat, met nothing, and the QP was answered unbounded (22)
    ("qp-rowless-stiff-definite-3col-condition-5e10.mps", [247, -1629, -1382], {}),
    # the same beside 298 free columns of their own (y_j^2/2 - (j % 7 + 1) y_j): 301 columns, more than the
    # face's null-space test takes; a regularised Newton step that one refinement without the regularisation
    # leaves (nearly) itself taken as flat went to the ray test, which saw its line minimiser beyond reach and
    # answered the definite QP unbounded (22)
    ("qp-rowless-stiff-definite-3col-beside-298-columns-of-their-own-301col.mps",
     [247, -1629, -1382] + [j % 7 + 1 for j in range(298)], {}),
    # the same with Q and c times 2^-10 (smallest eigenvalue 9.1e-6, 91 times the regularisation): its Newton step
    # still moves by 1% in one refinement without the regularisation and is taken as flat, and the ray test sees its
    # line minimiser 1.6e3 out from the start at 0, beyond its reach: answered 22 until the face's null space of Q
    # (none here) sent such a step to its line minimiser
    ("qp-rowless-stiff-definite-3col-eigenvalue-9e-6.mps", [247, -1629, -1382], {}),
]


@pytest.mark.parametrize("settings", [{}, {"vavo.qp_regularization_value": "0"}], ids=["default", "unregularised"])
@pytest.mark.parametrize("name, point, reader", ROWLESS_DEFINITE, ids=[c[0] for c in ROWLESS_DEFINITE])
def test_definite_qps_without_rows_end_at_their_closed_form_optimum(name, point, reader, settings, tmp_path):
    m = make_manager(tmp_path, lp=os.path.join(REPRO, name),
                     **{"vavo.algorithm_enable": "true", "vavo.output_flag": "false", **reader, **settings})
    status = m.run()
    storage = kve.lp_storage(m.get_lp_storage(VAVO))
    exact = ExactModel(storage)
    optimum = exact.assert_kkt(point)
    assert status == 30
    sol = m.get_lp_solution(VAVO)
    x = [sol.get_x(j) for j in range(exact.n)]
    check_point(storage, sol, check_objective=False)
    assert abs(exact.objective(x) - optimum) <= Fraction(1, 10**9) * abs(optimum), float(exact.objective(x))
    assert close(sol.get_objective_value(), float(optimum)), sol.get_objective_value()
    m.stop()


def box_qp_file(path, n, q01):
    """1/2 x'Qx + 0.2 x0 + 0.1 x1 over 0 <= x <= 1, Q the identity but Q01 = Q10 = q01."""
    lines = ["NAME box", "ROWS", " N obj", "COLUMNS"]
    lines += [" x%d obj %g" % (j, 0.2 if j == 0 else 0.1 if j == 1 else 0.0) for j in range(n)]
    lines += ["BOUNDS"] + [" UP bnd x%d 1" % j for j in range(n)]
    lines += ["QUADOBJ", " x0 x1 %g" % q01] + [" x%d x%d 1" % (j, j) for j in range(n)] + ["ENDATA"]
    path.write_text("\n".join(lines) + "\n")


@pytest.mark.parametrize("n", [2000, 2001, 20000])
def test_a_non_convex_hessian_is_refused_at_every_size(n, tmp_path):
    """Q01 = -3 makes v = e0 + e1 a direction of curvature v'Qv = -4: the minimum -1.7 is at x0 = x1 = 1,
    and x = 0, a KKT point, is no answer; the run ends 101 without a solution, by either reader. With
    Q01 = -0.5 (diagonally dominant, so semidefinite) x = 0 is optimal: c >= 0 holds every column at its
    lower bound."""
    params = {"vavo.algorithm_enable": "true", "vavo.output_flag": "false"}
    for q01, status in ((-3, 101), (-0.5, 30)):
        path = tmp_path / "box.mps"
        box_qp_file(path, n, q01)
        for zr_reader in ("true", "false"):
            m = make_manager(tmp_path, lp=str(path), **params, **{"vavo.use_zr_reader": zr_reader})
            assert m.run() == status, (q01, zr_reader)
            sol = m.get_lp_solution(VAVO)
            if status == 101:
                assert sol is None or not sol.is_valid(), zr_reader
            else:
                assert abs(sol.get_objective_value()) <= 1e-12, (zr_reader, sol.get_objective_value())
            m.stop()


# Hessians whose negative curvature lies far below their scale: -0.0042 beside entries of 1e7 to 9e7
# (4e-12 of the scale), and -1.2e-5 beside entries of 4e7 in a maximisation (1.5e-13). Along the
# direction d given, which every bound and row leaves open from the feasible point x given, the objective
# falls without end; a local point was answered 30 on both.
BARELY_INDEFINITE = [
    ("qp-indefinite-4e-12-of-1e7.mps", (-3, 1), (6, 0)),
    ("qp-indefinite-1.5e-13-of-4e7-max.mps", (1, 0, 0, -1, 0), (-10, 0, -5.25, 0, -2e9)),
]


@pytest.mark.parametrize("name, d, x", BARELY_INDEFINITE, ids=[b[0] for b in BARELY_INDEFINITE])
def test_a_hessian_indefinite_far_below_its_scale_is_refused(name, d, x, tmp_path):
    """Exactly, d'Qd < 0 in the minimised sense and d is a direction of the feasible set at x, so the QP
    has no optimum: by either reader the run ends 101 without a solution, refused as not convex."""
    params = {"vavo.algorithm_enable": "true", "vavo.output_flag": "true"}
    for zr_reader in ("true", "false"):
        log = tmp_path / zr_reader
        log.mkdir()
        m = make_manager(log, lp=os.path.join(REPRO, name), **params, **{"vavo.use_zr_reader": zr_reader})
        status = m.run()
        if zr_reader == "true":
            exact = ExactModel(kve.lp_storage(m.get_lp_storage(VAVO)))
            d = [Fraction(v) for v in d]
            assert exact.sense * sum(a * b for a, b in zip(d, exact.curvature_times(d))) < 0
            x = [Fraction(v) for v in x]
            for j, (lo, up) in enumerate(exact.bounds):
                assert lo <= x[j] <= up, j
                assert not (d[j] < 0 and math.isfinite(lo)) and not (d[j] > 0 and math.isfinite(up)), j
            for row, (left, right) in zip(exact.rows, exact.sides):
                activity, change = (sum(a * v for a, v in zip(row, u)) for u in (x, d))
                assert left <= activity <= right
                assert not (change < 0 and math.isfinite(left)) and not (change > 0 and math.isfinite(right))
        sol = m.get_lp_solution(VAVO)
        m.stop()
        assert status == 101, zr_reader
        assert sol is None or not sol.is_valid(), zr_reader
        assert any("not positive semidefinite" in line for p in log.rglob("*") if p.is_file()
                   for line in p.read_text(errors="replace").splitlines()), zr_reader


def test_parallel_rows_that_exclude_each_other_make_the_qp_infeasible(tmp_path):
    """x2 + 2 x4 <= 1 and x2 + 2 x4 >= 2: the two rows exclude each other (exactly: the same coefficients,
    sides 1 < 2), so the QP is infeasible, 20 on every road. The LP that finds the starting point proved
    it through rows of sides 1e9 and 4e9, a certificate within their tolerance, and ended unknown (101)."""
    path = os.path.join(REPRO, "qp-infeasible-parallel-rows-beside-1e9-rows.mps")
    roads = [{"vavo.use_zr_reader": "true"}, {"vavo.use_zr_reader": "false"}, {"vavo.presolve": "false"},
             {"vavo.simplex_primal_edge_weight_strategy": "0"}, {"vavo.qp_regularization_value": "0"}]
    for road in roads:
        m = make_manager(tmp_path, lp=path, **{"vavo.algorithm_enable": "true", "vavo.output_flag": "false"}, **road)
        status = m.run()
        if road == roads[0]:
            exact = ExactModel(kve.lp_storage(m.get_lp_storage(VAVO)))
            (below, (_, right)), (above, (left, _)) = [(exact.rows[i], exact.sides[i]) for i in (3, 4)]
            assert below == above and any(below) and Fraction(right) < Fraction(left)
        m.stop()
        assert status == 20, road


# QPs that no point meets exactly, while one meets every row within the tolerance and the rounding of its
# numbers: the rows near 2^52 miss by 0.5 where a unit in the last place of their terms is 1. The starting
# point's LP called them infeasible, and so they ended 20.
WITHIN_ROUNDING = ["qp-near-2-52-side-missed-within-its-rounding.mps"]


def ulp(v):
    return Fraction(math.ulp(float(v))) if v else Fraction(0)


@pytest.mark.parametrize("name", WITHIN_ROUNDING)
def test_a_qp_met_only_within_the_rounding_of_its_rows_ends_at_such_a_point(name, tmp_path):
    """30 by either reader, without presolve and without regularisation, at a point that misses each side
    by at most 1e-7 and three units in the last place of the side and of the row's largest term, and that
    the exact KKT proves optimal once each missed side is moved to the point's activity."""
    path = os.path.join(REPRO, name)
    roads = [{"vavo.use_zr_reader": "true"}, {"vavo.use_zr_reader": "false"}, {"vavo.presolve": "false"},
             {"vavo.qp_regularization_value": "0"}]
    for road in roads:
        m = make_manager(tmp_path, lp=path, **{"vavo.algorithm_enable": "true", "vavo.output_flag": "false"}, **road)
        status = m.run()
        exact = ExactModel(kve.lp_storage(m.get_lp_storage(VAVO)))
        sol = m.get_lp_solution(VAVO)
        m.stop()
        assert status == 30, road
        x = [Fraction(sol.get_x(j)) for j in range(exact.n)]
        sides = []
        for row, (left, right) in zip(exact.rows, exact.sides):
            activity = sum(a * v for a, v in zip(row, x))
            largest = max(abs(a * v) for a, v in zip(row, x))
            for side, off in ((left, Fraction(left) - activity if math.isfinite(left) else 0),
                              (right, activity - Fraction(right) if math.isfinite(right) else 0)):
                if off > 0:
                    assert off <= Fraction(1, 10**7) + 3 * (ulp(side) + ulp(largest)), road
            sides.append((min(Fraction(left), activity) if math.isfinite(left) else left,
                          max(Fraction(right), activity) if math.isfinite(right) else right))
        exact.sides = sides
        optimum = exact.assert_kkt(x)
        assert close(sol.get_objective_value(), float(optimum)), (road, sol.get_objective_value())


@pytest.mark.parametrize("free, boxed, limit, margin", [
    # The loop looked at the clock only between iterations: a limit of 0.5 s ended after 2.05 s.
    (3000, 0, 0.5, 0.5),
    # The start zeroed the factor's 4,000^2 entries, the factorisation copied them once more and formed
    # the reduced Hessian (8,000 solves with the basis) before its first look at the clock: a limit of
    # 0.1 s ended after 0.42 s.
    (4000, 11000, 0.1, 0.1),
])
def test_a_factorisation_of_thousands_of_coordinates_keeps_the_time_limit(tmp_path, free, boxed, limit, margin):
    """A separable QP under one loose row, its free columns basic in the start: the null space holds them
    all, and the first Newton step factors a reduced Hessian of thousands of coordinates, seconds of
    work. The run ends at the limit (102) within the margin, and a point it hands back meets the row and
    the bounds [0, 1] of the boxed columns."""
    n = free + boxed
    lines = ["NAME freesep", "ROWS", " N obj", " L r0", "COLUMNS"]
    lines += [f" x{j} obj {j % 7 - 3}.5 r0 1" for j in range(n)]
    lines += ["RHS", " rhs r0 1e9", "BOUNDS"] + [f" FR bnd x{j}" for j in range(free)]
    lines += [f" UP bnd x{j} 1" for j in range(free, n)]
    lines += ["QUADOBJ"] + [f" x{j} x{j} {1 + j % 5}" for j in range(n)] + ["ENDATA"]
    path = tmp_path / f"separable-{free}-{boxed}.mps"
    path.write_text("\n".join(lines) + "\n")
    m = make_manager(tmp_path, lp=str(path), **{"vavo.algorithm_enable": "true", "vavo.time_limit": str(limit)})
    start = time.monotonic()
    status = m.run()
    elapsed = time.monotonic() - start
    sol = m.get_lp_solution(VAVO)
    m.stop()
    assert status == 102 and elapsed < limit + margin, (status, elapsed)
    if sol is not None and sol.is_valid():
        x = [Fraction(sol.get_x(j)) for j in range(n)]
        assert sum(x) <= 10**9 and all(0 <= v <= 1 for v in x[free:])


def run_timed(tmp_path, path, limit):
    """VAVO on the file under a time limit: its status and the run's wall time."""
    m = make_manager(tmp_path, lp=path, **{"vavo.algorithm_enable": "true", "vavo.output_flag": "false",
                                           "vavo.time_limit": str(limit)})
    start = time.monotonic()
    status = m.run()
    elapsed = time.monotonic() - start
    m.stop()
    return status, elapsed


def test_flat_releases_kept_along_a_run_leave_its_limit(tmp_path):
    """An exact ray of 9 columns (Hessian entries to 4e10) that the loop walks by flat releases to its
    time limit: their keys, kept for the whole run, grew with it (millions), and the run ended past
    its limit by a margin that grew with the limit (0.2 s at 5 s, 0.35 s at 10 s, 0.9 s at 20 s)."""
    path = os.path.join(DATA, "repro", "qp-ray-9col-flat-releases-to-the-time-limit.mps")
    limit = 12.0
    status, elapsed = run_timed(tmp_path, path, limit)
    assert status in (22, 102) and elapsed < limit + 0.25, (status, elapsed)


def test_a_solve_stopped_by_the_time_limit_ends_at_the_limit(tmp_path):
    """A planted QP with pairs of 1e10 (73 columns, a Hessian of 1e-3) whose regularised solves ended without
    an answer ("failed due to degeneracy") and whose solve without regularisation ran into a limit of 0.5 s:
    the run answered 101 after the whole of it. It is solved now in about 0.5 s; under limits across that time
    it ends at its limit (102) or at the optimum (30), never 101."""
    path = os.path.join(DATA, "repro", "qp-planted-pairs-plain-solve-to-the-limit-73col.mps")
    for limit in (0.1, 0.2, 0.3, 0.5):
        status, elapsed = run_timed(tmp_path, path, limit)
        assert status in (30, 102) and elapsed < limit + 0.5, (limit, status, elapsed)


# Planted QPs whose regularised solves end without an answer, so that the solve without regularisation
# decides, with limits that cut that solve short: (file, the limits). The 22 columns with pairs of 1e10 (a
# maximisation; its planted point is in UNDETERMINED below) answered 101 under iteration limits of 50 to
# 300, where the limit, not a failure of that solve, ended the run.
PLAIN_SOLVE_CUT = [("qp-planted-pairs-step-without-curvature-meets-nothing-22col-max.mps", (50, 60, 120, 300))]


@pytest.mark.parametrize("name, limits", PLAIN_SOLVE_CUT)
def test_a_run_whose_last_solve_an_iteration_limit_cuts_ends_at_the_limit(name, limits, tmp_path):
    """Under each limit the run ends at the limit (102) or at the planted optimum (30), never 101."""
    path = os.path.join(DATA, "repro", name)
    for limit in limits:
        m = make_manager(tmp_path, lp=path, **{"vavo.algorithm_enable": "true", "vavo.output_flag": "false",
                                               "vavo.qp_iteration_limit": str(limit)})
        status = m.run()
        storage = kve.lp_storage(m.get_lp_storage(VAVO))
        sol = m.get_lp_solution(VAVO)
        x = [sol.get_x(j) for j in range(storage.get_col_count())] if status == 30 else None
        m.stop()
        assert status in (30, 102), (limit, status)
        if status == 30:
            exact = ExactModel(storage)
            optimum = exact.assert_kkt([Fraction(v) for v in dict(UNDETERMINED)[name].split()])
            assert abs(exact.objective(x) - optimum) <= Fraction(1, 10**6) * max(1, abs(optimum)), limit


@pytest.mark.parametrize("name", ["qp-planted-pairs-regularised-solves-break-a-row-50col.mps",
                                  "qp-planted-pairs-wrong-sign-multiplier-22col.mps",
                                  "qp-planted-pairs-multiplier-off-its-row-31col.mps"])
def test_a_run_whose_retries_the_time_limit_cuts_ends_at_the_limit(tmp_path, name):
    """Planted QPs with pairs whose first solve ends without an answer and a retry reaches the optimum
    (30 in 0.01-0.04 s): under limits inside that time, the retry is cut short or finds no time left, and
    the run ends at its limit (102), not undetermined (it answered 101 at 1, 2, 4, 7 and 12 ms)."""
    path = os.path.join(DATA, "repro", name)
    for limit in (0.001, 0.002, 0.004, 0.007, 0.012, 0.02):
        m = make_manager(tmp_path, lp=path, **{"vavo.algorithm_enable": "true", "vavo.output_flag": "false",
                                               "vavo.time_limit": str(limit)})
        status = m.run()
        m.stop()
        assert status in (30, 102), (limit, status)


@pytest.mark.parametrize("section, symmetric", [
    (" x x 2\n x y 1\n y x 1\n y y 2\n", True),
    (" x x 2\n x y 0.0\n y x 1.0\n y y 2\n", False),
    (" x x 2\n x y 1\n y y 2\n", False),
    (" x x 2\n x y 0.5\n y x 1\n y y 2\n", False),
], ids=["whole", "zero-and-one", "one-triangle", "mirrors-differ"])
def test_qmatrix_is_read_symmetric_or_refused_by_both_readers(section, symmetric, tmp_path):
    """QMATRIX gives the whole matrix: a symmetric one is read as written (min 1/2 x'Qx - x - y with
    Q = [[2, 1], [1, 2]] has its minimiser x = y = 1/3 and the optimum -1/3); one whose (x, y) and (y, x)
    entries differ is refused by either reader, with an error naming both columns."""
    path = tmp_path / "qmatrix.mps"
    path.write_text("NAME q\nROWS\n N obj\nCOLUMNS\n x obj -1\n y obj -1\nBOUNDS\n FR bnd x\n FR bnd y\n"
                    "QMATRIX\n" + section + "ENDATA\n")
    for zr_reader in ("true", "false"):
        log = tmp_path / ("log_" + zr_reader)
        log.mkdir(exist_ok=True)
        m = make_manager(log, lp=str(path), **{"vavo.algorithm_enable": "true", "vavo.use_zr_reader": zr_reader})
        status = m.run()
        sol = m.get_lp_solution(VAVO)
        m.stop()
        if symmetric:
            assert status == 30, zr_reader
            assert close(sol.get_objective_value(), -1.0 / 3.0), (zr_reader, sol.get_objective_value())
            continue
        assert status == 101, zr_reader
        assert sol is None or not sol.is_valid()
        lines = [line for p in log.rglob("*") if p.is_file() for line in p.read_text(errors="replace").splitlines()
                 if "is not symmetric" in line]
        assert lines, zr_reader
        assert all(any(q % "x" in line for q in ('"%s"', "<%s>")) and any(q % "y" in line for q in ('"%s"', "<%s>"))
                   for line in lines), lines


REPRO = os.path.join(DATA, "repro")


# QPs whose Hessian is flat along a direction: an unbounded one with the ray and a feasible point that
# prove it, or the optimum in exact arithmetic (given, or at a point whose exact multipliers prove it)
# at the far block (a column of 1e9 or 2e9; for the rank-one Hessian of 1e7, x0 at 10 and x0 + x1 =
# -2e-7). Hessian entries of 2e6 and 1e7 once let the
# regularised minimiser of an unbounded QP pass for its optimum, stop short of a far block, or end 101;
# the flat pair from 1e9 (entries of 130) once stopped on round-off of its direction and ended 101.
FLAT = [
    # x1 in [2^52 + 6, 2^52 + 7], a box one unit wide, with cost 1.25: at its lower bound its reduced cost was
    # priced as at the upper one (the midpoint of the box rounds to the lower bound) and the optimum ended
    # 101 for a dual infeasibility of 1.25
    ("qp-column-in-box-one-unit-wide-at-2-52.mps", [Fraction(1, 2), Fraction(2**52 + 6), Fraction(-1)]),
    ("qp-flat-ray-1e7.lp", ((1, -1), (0, -6))),
    ("qp-flat-ray-1e7-max.mps", ((1, -1), (0, -6))),
    ("qp-flat-ray-7col.mps", ((1, 0, 0, 0, 0, 0, -1), (5.25, -1, -1, 1, -1, 1, 0))),
    ("qp-flat-ray-2e6.mps", ((1, -1), (0, 0))),
    ("qp-flat-ray-8col.mps", ((1, 0, 0, 0, 0, 0, 0, -1), (0, -2, 2.75, 1, -3, 1, 0, 0))),
    ("qp-flat-ray-free.mps", ((1, -1), (0, 0))),
    # maximised, two free columns of equal curvature 9e-4 beside a row of 1e10: the regularised solves'
    # flat direction kept 6e-16 of curvature, no ray, and ended 101; the solve without regularisation
    # finds the ray e1 - e0, whose answer was not taken
    ("qp-unbounded-free-pair-curved-flat-direction-4col.mps",
     ((-1, 1, 0, 0), (Fraction(-3, 4), Fraction(-9, 8), Fraction(-9, 8), Fraction(-15, 8)))),
    ("qp-flat-pair-ray-noise.mps", ((1, 0, 0, 0, 0, -1, 0), (999999998, 0.625, 3.625, 4, 0, -1000000005.75, -3.25))),
    # entries of 1.7e7 on a pair from 1e9: without regularisation the loop's gradient hid the multiplier
    # -1 of the lower bound and the QP was called optimal there
    ("qp-flat-pair-ray-1e9-reg0.mps", ((-1, 0, 1, 0), (-999999999.25, -2, 999999999, -1.25))),
    # Hessian entries of 2.6e9 to 3.4e10, which the regularisation of 1e-7 does not change: d'(Qd) kept
    # round-off of 1.2e-7 along the ray, and the step ended at 3e13, called optimal (also maximised)
    ("qp-flat-ray-3e10.mps", ((2, -2, -1, 2), (5, -6.25, 0, 0))),
    ("qp-flat-ray-3e10-max.mps", ((2, -2, -1, 2), (5, -6.25, 0, 0))),
    # no rows, Q = 1e10 [[1, 1], [1, 1]], costs 4 units in their last place apart: the ray (1, -1) falls by
    # 7.6e-6, a residual within a few units of the costs' rounding that an end check taking that rounding
    # for none, Q not definite, claimed optimal at (1, 0)
    ("qp-rowless-flat-ray-falling-4-ulps-of-its-costs.mps", ((1, -1), (1, 0))),
    # no rows, Hessian entries to 1.3e10 (maximised, and as a minimisation) and to 1e11: the curvature
    # of the released ray, summed in doubles, kept the terms' rounding (2e-5), and the step ended at its
    # round-off minimiser, called optimal; the second ended 101 there
    ("qp-flat-ray-1e10-max.mps", ((2, -2, 1, 0, 1, -1, -1, 2), (0, 0, 0, 0, 0, -6, -2, 0))),
    ("qp-flat-ray-1e10.mps", ((2, -2, 1, 0, 1, -1, -1, 2), (0, 0, 0, 0, 0, -6, -2, 0))),
    ("qp-flat-ray-1e11.mps", ((1, 2, -2, -1, -2, -1, 1), (3, 0, 0, 0, 0, -1, 0))),
    ("qp-flat-pair-far-block.mps", Fraction(-2995830028, 3)),
    ("qp-flat-column-far-bound.mps", Fraction(-8000000001, 4)),
    ("qp-rank-one-1e7.mps", Fraction(-50000001, 5000000)),
    # a free pair of costs +-1e10 under a rank-one Hessian of 1e7, level along the pair's sum: the passes'
    # costs c - eps centre round by 9.5e-7, which taken back from them was the whole slope along the
    # level direction, and the QP was called unbounded (22); the optimum -a^2 / 2q in closed form
    ("qp-rank-one-free-pair-1e10-costs.mps", Fraction(-5000000000000)),
    # Q = 10 (v v' + 2^-34 I), v = (3, -3, 1), on free columns: positive definite, its flattest direction
    # curved by 5.8e-10 beside entries of 90, below the round-off share of its terms; a Newton step along
    # it was taken as flat, and the last solve met no constraint along it (101, "no ray"); the planted
    # point, proved by its multipliers
    ("qp-definite-eigenvalue-5.8e-10-free-3col.mps", [Fraction(4), Fraction(-4), Fraction(7983, 8)]),
    # a planted optimum of 100 columns (maximised), Hessian entries to 2e8: the release of a column without
    # curvature at 2e9 lost its factor pivot, the regularisation's 1e-7, to cancellation, stepped to a
    # block twice as far as the regularised minimiser, and the release back did the same, to the time
    # limit (102); the objective at the planted point, exact (its multipliers are degenerate)
    ("qp-planted-flat-column-at-2e9-release-cycle-100col-max.mps", Fraction(3522471642061242079, 67108864)),
    # a point whose multipliers prove it optimal: flat pairs blocked at 1e7 (entries to 1.9e6, maximised),
    # fixed near 1e9 (maximised), and a rank-one Hessian of 1e6 flat along a pair fixed near 1e9 and a
    # free column that reaches its row only after 2e8 (these ended 101: multipliers of the loop's drifting
    # gradient, and passes counted as settled beside the far columns' round-off)
    ("qp-flat-pair-far-bound-1e7-max.mps", [-0.5, -10000000.25, 0.75, 0.625, 10000000]),
    ("qp-flat-pair-fixed-far-max.mps", [-1000000000.625, -1, -1.875, 1.875, 1000000000, 1.125, -1.5]),
    ("qp-rank-one-flat-pair-fixed-far.mps", [1000000000, -1000000001, -1.75, 0.25, 1.75, -1.625]),
    # without regularisation: a column at its far bound 1e5 beside one of curvature 9e-6 whose multiplier,
    # 3e-6, once scaled the direction leaving the vertex below the negligible length (101); the pair fixed
    # near 1e9 above once ended 101 with its free columns off by 1e-7 (multipliers with a residual of 5e-3)
    ("qp-far-bound-tiny-multiplier.mps", [Fraction(6.75e-06) / Fraction(9e-06), 100000]),
    # a Hessian of 1e8 definite on a pair, beside a free column without cost that keeps the row open: a
    # Newton step of round-off on that column left the row, its multiplier's round-off passed for a fall,
    # and the QP was called unbounded
    ("qp-definite-pair-free-slack-1e8.mps", [-7.5, 4.5, 3.25, 5]),
    # costs of 1e9 beside a Hessian of 4e8 whose free columns the loop leaves off their minimiser by 1e-10
    # (residual 3e-6): the correcting step, 8.5e-15 in the null space, fell below what the basis solve
    # keeps, and the optimum was withheld (101)
    ("qp-stiff-refinement-below-basis-drop.mps", [4.5, 3.25, -1.75, -1.25, 0.5, 33]),
    # costs of 5e9 beside a Hessian of 4e8: the first solve's multipliers balanced the gradient within its
    # round-off, the passes after it ended off by 1.6e-6 on the columns of cost 0.05 (101)
    ("qp-stiff-hessian-beside-5e9-costs.mps", [2.5, -0.25, -4.5, -1.25, 7, 3.25, 7.75, 7.75]),
    # the same with other multipliers: the minimiser of the face the loop ended in lay 5e-11 beyond a bound
    # whose multiplier is -0.017, which the ratio test's tolerance let the Newton step cross, and there the
    # multipliers kept a residual of 2e-6 beside costs of 5e9 (101, also for the file above without
    # regularisation)
    ("qp-stiff-face-minimiser-past-a-bound.mps", [2.5, -0.25, -4.5, -1.25, 7, 3.25, 7.75, 7.75]),
    # a row of 7e10 on a column the direction moves by 3e-11, and of 3e11 likewise: the row moved by 4.8
    # per unit of d through its entries of 2, no move in the unit of its 7e10, and a step carried it 0.22
    # past its side (101, "breaks row 2"); the second ended "no ray" without regularisation
    ("qp-row-of-7e10-moving-through-its-small-entries-3col.mps",
     {"x": [Fraction(-3, 8), Fraction(15, 8), Fraction(3, 4)], "z": [0, 0, 0],
      "y": [Fraction(v) for v in "440690000003/193220000000 -871719999993/386440000000 16795200001/123660800000".split()]}),
    ("qp-row-of-3e11-moving-through-its-small-entries-6col.mps",
     [Fraction(v) for v in "-1/8 -7/8 7/8 -11/8 1 -3/4".split()]),
    # a row whose largest entry, -7e12, sits on a fixed column: scaled by it, its other entries came to
    # 1e-13, its moves were never seen and the end point broke it by 0.55 (101); and a column fixed at 0
    # with entries to 7e12, left out of the working set by the start, moved by 1e-13 per unit of d and
    # carried its rows (a multiplier of the wrong sign, 0.06: 101)
    ("qp-row-of-7e12-on-a-fixed-column-7col.mps", [Fraction(v) for v in "-1/4 -15/8 -7/8 1/4 -3/4 15/8 -7/4".split()]),
    # free columns whose minimiser lies 2e6 .. 1.4e7 out, in five equations, the last an integer combination of
    # the others: along the Newton step (entries to 1.4e7, terms to 7e8) that equation, outside the working set,
    # reads the round-off of its terms, above the direction tolerance; taken for a block, it ended the QP 101
    # (degeneracy), with and without regularisation
    ("qp-far-minimiser-dependent-equations-outside-the-working-set-6col.mps",
     [Fraction(v) for v in ("-407770174939448376089/29657655148544 -176699101041397943451/29657655148544 "
                            "1381912647074233557335/118630620594176 -33534316511479547565/14828827574272 "
                            "-18143601917964197679/1289463267328 -671488820611430872265/118630620594176").split()]),
    ("qp-fixed-column-of-7e12-outside-the-working-set-13col.mps",
     {"x": [Fraction(v) for v in "-5/8 1 1/4 1 0 -7/8 13/8 -3/2 -1 3/2 7/4 -3/4 -5/8".split()],
      "y": [Fraction(v) for v in "757612799999053019/757612799999022444 78817199999892371/126268799999837074 "
                                 "4839924599993800043/1325822399998289277 -284104799999636474/189403199999755611 "
                                 "-125232799999834109/378806399999511222 0 0 0 0 24830399999970877/252537599999674148 0 "
                                 "271328399999656877/378806399999511222 46745999999942320/189403199999755611".split()],
      "z": [Fraction(v) for v in "0 0 0 -1 -287825579995098668300005366732/1325822399998289277 "
                                 "-124356166666503835/63134399999918537 0 0 -13051156999983434855/2651644799996578554 "
                                 "0 0 0 7/4".split()]}),
    # a ray beside a column fixed at 1.75 with an entry of -2.75 beside an entry of 1: it keeps setting
    # its row's unit; judged in the unit of the other entry alone, the loop ended "no ray" (101) without
    # regularisation
    ("qp-ray-beside-a-fixed-column-of-2.75-8col.mps", ([0, 1, 2, 1, 0, 0, 0, 0],
     [Fraction(v) for v in "7/4 3/2 -11/8 5/4 -7/4 -9/8 15/8 13/8".split()])),
    # an exact ray beside rows whose units are near 1: a move of 1.2e-9 through an entry of 5e-10 in a
    # row of unit 1.5 is round-off; judged against tol in the unit of that entry it blocked, and the
    # run went round to its time limit (102)
    ("qp-ray-beside-round-off-moves-through-entries-of-5e-10-29col.mps",
     ([int(v) for v in "-1 0 1 1 0 1 0 0 -1 1 1 0 0 0 -1 0 -1 0 -1 0 -2 1 2 0 2 0 0 2 0".split()],
      [int(v) for v in "-7 -6 -2 7 8 -4 -5 9 9 6 -2 1 9 7 8 -7 8 -4 -8 -5 -8 -3 -4 -9 9 -5 -8 6 -9".split()])),
    # a flat pair at 1e9 beside rows of sides near 6: the correction that puts the point on its rows fell
    # below the unit in the last place of the column at -1e9, and an active row stayed 1e-7 off its side
    # (the answer refused as infeasible, 101)
    ("qp-flat-pair-row-residual-below-1e9-column-ulp.mps", [-1, -2, -1000000002, -0.75, 1.375, -0.375, 1000000000]),
    # a reduced Hessian of entries 1e6 whose extension by a released direction of curvature 1.1e8 came
    # out as p'Qp - |r|^2 <= 0 by cancellation (101), maximised
    ("qp-reduced-hessian-without-pivot-max.mps",
     [Fraction(v) for v in "1 9/4 3 -17/4 -3 11/2 -21/4 0 3/4 -7/4 -1/4 -31/4 -19/4 21/4 29/4 -7/4 -7/4 -19/4 -1/4 6 "
                           "-29/4 -3 7/4 8 -27/4 -21/4 5/2 3/4 13/2 17/4".split()]),
    # flat columns at 1e9 and 2e9 beside rows whose sides they bring to 6e9: an active row 4e-7 off its
    # side rounds to the side itself, and the rows corrected from the rounded residuals left the column
    # that row alone determines as far off: a stationarity residual of 3e-5 (101, also without presolve
    # and with Dantzig pricing); the residuals before rounding correct them where rounding breaks a side
    # (the optimum planted: its costs of hundredths are no doubles, and the planted point's multipliers
    # balance the gradient of the file's decimals only)
    ("qp-flat-columns-at-1e9-and-2e9.mps", Fraction(-19501134219, 50)),
    # flat columns at 2e9 and 1e9 beside a column without cost or curvature, free in the null space:
    # the final refinement's factor had a zero pivot and no finite step, and the multipliers left a
    # stationarity residual of 0.08 (101, also without presolve and with Dantzig pricing)
    ("qp-free-flat-column-beside-2e9-bound.mps",
     [Fraction(v) for v in "-7/2 -7 -7/4 5/2 -1000000000 -27/4 11/4 23/4 1/4 -1/2 -2000000000 -3/2".split()]),
    # maximised, columns at -1e9 and 2e9 beside a Hessian of 1e6: a direction of curvature 7e-5 (Qd of
    # 24) along which the objective falls by 507 passes for a ray where the loop's path meets it, and
    # the QP was answered 22 (a final-stage correction of the rows in compensated arithmetic led there)
    ("qp-near-flat-direction-beside-2e9-max.mps",
     [Fraction(v) for v in "11/2 -1000000000 -1000000000 -6 -13/4 -1/4 3/4 -17/4 -1 7 -11/4 27/4 -5/2 -15/4 17/4 -1/4 -17/4 -1 2000000000 -8".split()]),
    # costs of 1e10 beside a Hessian of 1e7: a flat direction between two blocks 9 apart, whose slope
    # was round-off of the multipliers, took the loop to and fro until its time limit (102); the same
    # file without regularisation is in UNDETERMINED below
    ("qp-newton-roundoff-on-free-column-reg0.mps",
     [Fraction(v) for v in "-29/4 2 7/2 -17/4 7/4 11/4 -7/4 5/2 -21/4 -17/4 1 -11/2 9/4 11/2 -2 -23/4 -7 4 -3/4 23/4 "
                           "27/4 -6 -31/4 -7 -5/4 17/4 9/4 5/4 -8 -15/4".split()]),
    # a Hessian of 1e7 B'B on 30 columns beside costs of 1e10: once 101 by either reader, with or without
    # presolve, with every pricing (without regularisation it is in UNDETERMINED below)
    ("qp-planted-hessian-1e7-30col.mps",
     [Fraction(v) for v in "7/4 -31/4 -3/4 31/4 8 -4 1/2 15/2 9/2 0 -11/2 -15/2 6 5/2 3/4 5 "
                           "1/4 13/4 2 1 3 -1/4 6 2 -19/4 -3 -1/2 -3/2 -23/4 -21/4".split()]),
    # a column at its far bound 1e9 in a row whose side its term nearly fills: the vertex of the row and
    # the bounds the loop ended at left the last column round-off below its bound 0.5, and putting that
    # bound into the working set at a vertex, with no member to leave, crashed (SIGSEGV)
    ("qp-bound-passed-at-a-vertex.mps", [1000000000, Fraction(11, 4), Fraction(1, 2)]),
    ("qp-bound-passed-at-a-vertex-4col.mps", [-4, 1000000000, Fraction(11, 4), Fraction(1, 2)]),
    # objectives scaled by 1e7 around a planted optimum, both once called unbounded: along a level
    # direction of free columns and a rank-one pair, the multipliers' round-off gave the solved direction
    # a slope that passed for a fall; and, with Dantzig pricing, a stiff Newton step of 1e-14, flat once
    # its curved components were dropped, met no block that the ratio test sees
    ("qp-scaled-level-ray-1e7.mps",
     [-0.375, 2, 0.375, -0.25, 0.375, 0, -1.125, 1.25, -0.25, -1.125, -1.125, 0.75, -0.75, 1.25, -1.375, 0.75, -1,
      0.125, -0.75, -0.125, 1.625, -1.875, -1.75, 1.375, 1.5, -0.875, 1.25, -0.25, -0.375, 1.5, 0.75]),
    # (a degenerate point: its multipliers given)
    ("qp-scaled-stiff-newton-1e7.mps",
     {"x": [-1.375, 1.75, -0.625, 1.125, -1.875, 0.125, 0.625, -1.375, 1.375, -0.25, 1, 2, 1.25, -0.875, 0, -1.625,
            1.625, 1.75, -0.25, 0.625, 0.5, 1.5, -1.375, -0.875, 0.5],
      "y": [0, 17286513.990805447, 0, 0, -8854280.997210085, 0, 0, 11556422.012628973, 12615517.68432039,
            13069607.734655201, 0, 0, 0],
      "z": [5458289.751967609, 0, 0, 9361149.193125725, 0, 0, 0, 0, -6727770.273651421, 0, 0, 0, 12456394.587553203, 0,
            0, 0, 18572548.92826587, -16059817.32738781, 12862146.820063353, 18973483.54902345, 7799523.014976621, 0,
            13519888.962219477, 0, 13662974.572859645]}),
    # maximised with costs and Hessian entries of 2^-20 (about 1e-6), no rows: a column without
    # curvature whose cost pulls it to its bound -2e9 beside a rank-one Hessian on three boxed columns,
    # flat along two level directions; the reduced Hessian's first zero pivot was a level one, the
    # Newton step there came out of the factor as NaN and then as zero, and the QP was answered 30
    # with that column at -3e5 (objective 0.3 where the optimum is 1907)
    ("qp-flat-far-column-beside-level-directions-max.mps",
     [Fraction(-13, 8), -2000000000, Fraction(1, 4), Fraction(3, 2), Fraction(-15, 8), Fraction(-7, 4)]),
    # the same beside a row, at 2^-17: two columns without cost or curvature come first among the zero
    # pivots, the column pulled to 2e9 after them (101, a stationarity residual of 7.6e-6)
    ("qp-flat-far-column-beside-level-columns-max.mps",
     [1, Fraction(-11, 8), Fraction(5, 8), Fraction(3, 4), Fraction(-9, 8), Fraction(-5, 4), 2000000000, Fraction(3, 2)]),
    # maximised, two columns at 2e9 in rows of sides to 5.5e9 beside a row at its side outside the
    # working set (its multiplier is zero): the final correction of the far rows took their rounded
    # residuals, a unit in their last place (9.5e-7) where the true ones are far smaller, and carried
    # that row 1.9e-7 past its side (the answer refused as infeasible, 101, also without
    # regularisation)
    # (its multipliers given)
    ("qp-degenerate-row-beside-5e9-row-correction-max.mps",
     {"x": [Fraction(v) for v in "-3/4 -13/8 11/8 5/8 2000000000 1/8 2000000000 7/4 1/8 1/8 -1/8 -5/8 7/8 15/8 11/8".split()],
      "y": [0, 14336, -14336, 0, 0, 0, 8192, 0, -10240, 0, 0, 10240],
      "z": [6144, 0, 0, 16384, -10240, -8192, -16384, 0, 8192, 4096, 2048, 14336, 16384, -2048, 0]}),
    # maximised, a column at 2e9 in two rows of sides near -3.5e9, the optimum a vertex beside a row at
    # its side outside the working set: the point solved afresh from the vertex's constraints moved a
    # small column by round-off of the far terms and carried that row 1.3e-7 past its side, where the
    # loop's point had kept it (101; its multipliers given)
    ("qp-vertex-solve-past-a-row-beside-3.5e9-rows-max.mps",
     {"x": [Fraction(v) for v in "-11/8 -2 5/4 2 3/4 2000000000 13/8 -15/8 -3/8".split()],
      "y": [Fraction(v) for v in "0 1/65536 1/65536 0 0 0 0 1/131072 1/65536".split()],
      "z": [Fraction(v) for v in "-1/32768 0 0 1/131072 -3/131072 -7/262144 0 0 1/65536".split()]}),
    # without regularisation the loop's point drifts off its active rows by a unit in their last place,
    # and its face's minimiser lies where the point is put onto them: maximised, a Hessian of 1e5 beside
    # one row of side -5e8 through columns at 2e9 (the one refining step of the final stage was refused,
    # and the multipliers left a stationarity residual of 1.8e-6 of the gradient: 101)
    ("qp-row-through-2e9-columns-face-drift-1e5-max.mps",
     [Fraction(v) for v in "-5/4 -3/2 13/8 -7/4 -15/8 1 -9/8 -3/2 -2 -1 7/4 2000000000 1/2 -2000000000 -3/2".split()]),
    # and a column the rows determine, at its bound -1.375 with multiplier zero, beside rows through
    # columns at 1e9 and 2e9: put onto the rows in the final stage it went 1.1e-7 past that bound (the
    # answer refused as infeasible, 101; its multipliers given)
    ("qp-degenerate-bound-beside-2e9-rows-face-drift.mps",
     {"x": [Fraction(v) for v in "1/8 3/4 1/8 1/4 1/8 1/2 2000000000 1 1/8 2 1000000000 -2000000000 -9/8 1 -13/8 "
                                 "1000000000 15/8 11/8 2000000000 1/4 3/2 -15/8 -11/8 -3/8 -15/8 2 -5/4 -13/8".split()],
      "y": [Fraction(v) for v in "1 0 1/2 1/2 -2 0 1/4 0 -1/4 0 0 1/4 0 3/2 0 1 -3/2 -1 1 0 0 0 0 1 3/2 0 5/4".split()],
      "z": [Fraction(v) for v in "1/2 2 0 0 1/4 0 -3/4 0 5/4 5/4 -1/2 1/2 2 0 5/4 -1/2 7/4 -1/2 -3/4 0 1/2 0 0 0 -1/2 2 0 0".split()]}),
    # maximised, a row of side -2e9 at its side outside the working set, which the active rows (sides to
    # 8e9, through columns at 1e9 and 2e9) determine: their residuals before rounding, each within half a
    # unit in its last place, carried it a unit in its last place (2.4e-7) past its side (the answer
    # refused as infeasible, 101)
    ("qp-degenerate-row-fed-by-active-residuals-8e9-max.mps",
     [Fraction(v) for v in "-1000000000 -2000000000 1 7/4 1 -3/4 7/4 -2000000000 -3/8 2 1/4 -15/8 -2 1".split()]),
    # maximised with costs of 1e-5, the optimum a vertex beside an equation of side 2e9: the point solved
    # afresh from the vertex's constraints left an active row 4.8e-7 off where the loop's point met them
    # within 1e-15, and the equation ended a unit in its last place (2.4e-7) off its side (101; the
    # optimum planted, its costs no doubles)
    ("qp-vertex-solve-off-an-equation-of-2e9-max.mps",
     Fraction(560781065722987999656297485, 9444732965739290427392)),
    # maximised, an equation of side 1.25e9 outside the working set that the active rows (sides to
    # 4.5e9, through columns at 1e9 and 2e9) determine: their residuals before rounding would put it on
    # its side, but carried a column 8e-9 below its bound of -1.375 two units in its last place past it,
    # the move was refused, and the equation stayed 3e-7 off (the answer refused as infeasible, 101;
    # its multipliers given)
    ("qp-equation-fed-by-active-residuals-1.25e9-max.mps",
     {"x": [Fraction(v) for v in "1/2 -3/2 -3/4 2000000000 1000000000 5/8 -15/8 1/2 15/8 0 2000000000 5/8 5/8 1/4 -1/4 "
                                 "-7/8 3/8 -11/8 5/8 -1 0 1/4 -1000000000 1".split()],
      "y": [0, 125000, -50000, 0, 0, 0, 100000, -125000, 0, 0, 25000, 0, 175000, 0, -200000, 25000, 175000, 0, 150000,
            25000],
      "z": [-75000, 25000, 0, -175000, -125000, 125000, 0, 200000, 0, 0, -25000, -150000, 0, -75000, -75000, 150000,
            200000, -75000, 0, 0, 0, 0, 50000, 0]}),
    # a semidefinite Hessian of 2^-16 (1.5e-5) beside columns at 1e9 and 2e9: the regularised passes did
    # not settle, and the solve without regularisation from their working set found its reduced Hessian
    # singular, its factor NaN; the first release then ended undetermined ("no positive pivot", 101,
    # also without regularisation); minimised and maximised
    ("qp-singular-reduced-hessian-after-passes-1.5e-5.mps",
     [Fraction(v) for v in "-1/2 -3/8 -2000000000 -11/8 -1000000000 -2 1000000000 1/4 5/4 2000000000 1 -1/4 -9/8 "
                           "-3/8 5/4".split()]),
    ("qp-singular-reduced-hessian-after-passes-1.5e-5-max.mps",
     [Fraction(v) for v in "9/8 9/8 15/8 1 5/8 -13/8 3/8 2000000000 1/8 15/8 -1 3/2 -2000000000 3/4 -7/4 5/8 -3/2 -1 "
                           "1/4 -3/8 13/8 -7/4 -9/8 -3/4 -1/4 -2000000000 -1 3/4 7/8".split()]),
    # planted optima of 145 and 200 columns whose start lies far out (columns of 3e9 and 1e10): near-flat
    # directions (curvature 3e-14, slope -7e-3: the minimiser 1e10 away) passed for rays, and both were
    # called unbounded (22). The optima are the planted points', proved by their multipliers.
    ("qp-level-direction-far-out-145col.mps", Fraction(-1776000077571, 64)),
    ("qp-near-flat-direction-far-out-200col.mps", Fraction(-42150000174475, 8)),
    # rows of cancelling pairs of 1e10 whose substitutions move the starting LP's sides to 5e16 and 8e18:
    # its presolve once kept a column that its implied bounds held free (loosened by what the sides lost
    # to rounding), and the loop, started elsewhere, ended 101 (the planted point, proved by its
    # multipliers)
    ("qp-cancelling-pairs-sides-to-5e16-max.mps",
     {"x": [Fraction(v) for v in "-1/2 11/8 -15/8 -3/8 -1/4 1000000000 -9/8 2000000000 -1/2 11/8 -2000000000 1 -1 -2 "
                                 "-5/4 -9/8 2000000000 -1000000000 -1/2 -2000000000 -1 -5/4 7/4".split()],
      "y": [Fraction(v) for v in "9375/4096 100000 0 0 9375/1073741824 0 0 0 0 9375/1024 -21875/8388608 0 3125/4096 0 "
                                 "0 0 0 0 -125000 -21875/2048 0 0".split()],
      "z": [Fraction(v) for v in "0 0 100000 -50000 -50000 -200000 0 -150000 -50000 50000 125000 0 0 -25000 0 50000 "
                                 "-100000 75000 125000 50000 175000 0 200000".split()]}),
    # Q = 1e8 v v' beside one bounded column, the rest free, no rows: the reduced Hessian's entries of 9e8
    # round by 1.2e-7, more than the regularisation of 1e-7, and its later factor pivots were round-off;
    # taken as curvature, Newton steps raised the objective to 9e300 and the QP was answered 30 with a NaN
    # objective (maximised: x0 - 1/2 1e8 (v'x)^2, x0 <= 1; t = v'x is free, so 1 at x0 = 1, t = 0), or 22
    # (minimised: a t + b x0 + 1/2 1e8 t^2, x0 >= -418541.5 and b > 0, so -a^2 / 2e8 + b x0 in closed form)
    ("qp-rank-one-1e8-max-bounded-column.mps", [1, 3, 0, 0, 0, 0, 0]),
    ("qp-rank-one-1e8-lower-bound-9col.mps", Fraction(-2511249042575625, 2)),
    # Q = 1e8 v v' with costs of 5e14 and two equations: from the factor's round-off pivots the release of
    # x4's bound, flat and level in the real objective (slope -1.2e-16) but falling by the loop's gradient
    # (-0.52), took no extension of the factor, met no constraint, and the QP was refused (101 "... does
    # not fall along it"); a point of the optimal face, proved by its multipliers
    ("qp-low-rank-1e8-level-release-costs-5e14.mps",
     [Fraction(v) for v in "7999951/8 9/2 0 0 0 799921/8".split()]),
    # the same class at 8e7 with two rows that leave t = v'x free (x5 is in none), maximised, x0 >= -786600.5
    # pulled down by its cost 2.8e9: a flat direction of the singular factor, a few units in its last
    # place off, fell by 3 among slope terms of 1e15 and was taken, met no constraint and was no ray (101);
    # the closed form 227500^2 / (2 * 8e7) + 2.8e9 * 786600.5
    ("qp-rank-one-8e7-rows-flat-direction-roundoff.mps", Fraction(281917619200041405, 128)),
    # minimised, Q = 1e8 v v' on 5 columns beside a row that leaves t = v'x free (x4 is in none), costs of
    # 7e7 on x0 >= -517160.25: the release of a bound, flat in Q and level in the real objective, fell by
    # the loop's gradient, took no extension of the factor, met no constraint and was refused (101 "...
    # does not fall along it"); the closed form -965^2 / (2 * 1e8) - 7e7 * 517160.25
    ("qp-rank-one-1e8-row-level-release-5col.mps", Fraction(-289609740000000037249, 8000000)),
    # minimised, 1500900000 x0 - 300000 v'x + 1/2 1e7 (v'x)^2 on 27 columns, x0 >= -194530 and the rest
    # free, no rows: beside the reduced Hessian's curvature of 8e8 the regularisation's 1e-7 is below
    # its solve's round-off; Newton steps that did not lower their own model multiplied the point to
    # 1e153 and the QP was answered 30 with a NaN objective. v_0 = -3, so x0's own cost is 1.5e9 and
    # t = v'x is free: the closed form -1.5e9 * 194530 - 300000^2 / (2 * 1e7)
    ("qp-rank-one-1e7-lower-bound-26-free-columns.mps", Fraction(-291795000004500)),
    # minimised, Q = 1e8 L L' of rank three on 6 columns (entries to 2.2e9), costs to 2.2e15, one bound and
    # two rows: the factor's flat direction of the reduced Hessian was off an exact one by its solve's
    # error (Q d 40 times the rounding of its terms, its curvature still round-off), and that error
    # alone fell by 60 among slope terms of 4e15: the QP was called unbounded (22, also without
    # regularisation); a point proved optimal by its multipliers
    ("qp-rank-three-1e8-flat-direction-solve-error-6col.mps",
     [Fraction(v) for v in "11/8 -3/4 -29/8 1000000 793/8 -21/8".split()]),
    # minimised, Q = 1e8 L L' of rank three on 14 columns, costs to 1.2e13, 8 rows: the loop reached the
    # optimum, then released a bound along a direction Q does not curve; its curvature came out 5.3e-23,
    # the regularisation's share of 3e-8 lost to round-off, and the slope -1.2e-4 over it stepped 2.3e18
    # out: the objective climbed to 1e26 and the run met every limit (102); a point proved optimal by its
    # multipliers (the rows' are not unique: given)
    ("qp-rank-three-1e8-release-flat-to-roundoff-14col.mps",
     {"x": "1/2 39995/4 -15/4 17/8 -5/8 17/8 -9/4 8019/8 31/8 -1 -7/4 1/8 1/2 15/8".split(),
      "y": "-150000000 -125000000 100000000 125000000 -175000000 -200000000 125000000 -175000000".split(),
      "z": "0 0 0 0 0 0 0 0 0 0 25000000 0 -100000000 0".split()}),
    # maximised, Q = 8e7 v v' of rank one on 6 columns, costs to 4.5e14, 5 rows: a flat direction that
    # the ratio test found unblocked fell only by the factor's solve error, and the QP was called
    # unbounded (22); a point proved optimal by its multipliers (not unique: given)
    ("qp-rank-one-8e7-ray-from-solve-error-6col.mps",
     {"x": "1 31/8 -15/8 783/8 787/8 1/4".split(),
      "y": "150000000000000 50000000000000 -200000000000000 -175000000000000 200000000000000".split(),
      "z": "0 0 0 0 125000000000000 75000000000000".split()}),
    # minimised, Q = 1e7 L L' of rank two on 26 columns (entries to 1.8e8), costs to 1.4e14, 20 rows: the
    # first flat direction of the reduced Hessian is exactly level, solved 6e-14 off in one component; the
    # part of that error Q curves was too small for the basis solve to keep, the direction fell by 0.36 among
    # slope terms of 1.4e13, met no constraint, and the QP was called unbounded (22, also without presolve);
    # a point proved optimal by its multipliers
    ("qp-rank-two-1e7-level-direction-26col.mps",
     {"x": ("799971/8 7999977/8 -9/4 39997/4 400003/4 99997 39987/4 25/8 -3 15/8 825/8 15/4 79973/8 -11/8 -9/8 "
            "799977/8 1000000 -9/4 9/4 3999995/4 -15/4 3 8000007/8 -9/4 -3/4 791/8").split(),
      "y": ("-12500000000000 -20000000000000 10000000000000 15000000000000 -5000000000000 20000000000000 "
            "17500000000000 -2500000000000 2500000000000 -12500000000000 -17500000000000 5000000000000 "
            "5000000000000 -20000000000000 -17500000000000 2500000000000 10000000000000 -15000000000000 "
            "5000000000000 5000000000000").split(),
      "z": ("0 0 0 0 0 0 0 -10000000000000 0 0 0 0 0 0 0 0 0 0 0 0 -12500000000000 0 0 0 -17500000000000 "
            "0").split()}),
    # minimised, Q = 1e9 L L' of rank two on 6 columns (diagonal entries 5e9 .. 1e10, too large to carry the
    # regularisation of 1e-7), costs to 1e16, 5 rows, 5 columns free: a release level in the real objective,
    # flat in Q (curvature 2e-22 of round-off, slope -0.33), was stepped to the minimiser of that round-off,
    # 1.6e21 out, where the gradient's terms (3e31) round to more than the costs, and the QP was answered 30
    # at -3.8459e21, 23% short (right without regularisation); a point proved optimal by its multipliers
    ("qp-rank-two-1e9-regularisation-lost-level-release-6col.mps",
     [Fraction(v) for v in "9/4 3999/4 996 8000013/8 799/8 3/2".split()]),
    # the same with a seventh column, free, of cost 0 and curvature 10 (which keeps the regularisation),
    # entering the degenerate row r4 by 1e-6: the level release carried it by a share of 3e-33 beside the
    # round-off 2e-22 of d'Qd, the same step 1.6e21 out, 30 11.9% short; entering it by 1e-4, d'Qd's
    # round-off came out negative, the share of 1.4e-29 pulled alone, and the QP was called unbounded (22);
    # both right without regularisation; the point above with x6 at 0 proved optimal by its multipliers
    ("qp-rank-two-1e9-tiny-regularised-share-level-release-7col.mps",
     [Fraction(v) for v in "9/4 3999/4 996 8000013/8 799/8 3/2 0".split()]),
    ("qp-rank-two-1e9-tiny-regularised-share-level-release-called-unbounded-7col.mps",
     [Fraction(v) for v in "9/4 3999/4 996 8000013/8 799/8 3/2 0".split()]),
    # maximised, Q = 1e10 L L' of rank two on 15 columns (entries to 1.8e11), costs to 1.2e16, 7 rows, one
    # free column of curvature 1 entering the row r6 by 2^-10: a release carrying it by a share far below
    # the round-off of d'Qd stepped out as W1's, and the QP was answered 30 with a NaN objective at x of
    # 3.4e302 (right without regularisation); a planted point proved optimal by its multipliers
    ("qp-rank-two-1e10-tiny-regularised-share-release-nan-objective-16col-max.mps",
     [Fraction(v) for v in "799985/8 15/4 -3/2 -1/2 13/4 -1/8 -27/8 -7/4 393/4 -19/8 11/8 27/8 8005/8 11/4 1/4 0".split()]),
    # minimised, Q = 1e8 L L' of rank two on 12 columns (entries to 1.3e9), costs to 9e13, 2 rows, two
    # free columns of curvature 100 and 1 entering the degenerate row r1 by 2^-20 and 2^-10: a level
    # release carried them by a share of 1.3e-7 beside terms of 1.6e10, and the regularisation's slope
    # along it, -0.0067 from a point 2e5 off the centre, is the pass's; taken back as if that share were
    # round-off, the release left the second free column 8.3e-7 off its optimum 0, and the QP with an
    # optimum ended 101; a planted point proved optimal by its multipliers
    ("qp-rank-two-1e8-level-release-pulled-by-regularisation-slope-14col.mps",
     [Fraction(v) for v in "801/8 -5/8 31/8 9/8 -1/8 15/8 207/2 31/8 -3 -3/4 -4 99996 0 0".split()]),
    # minimised, Q = 1e10 L L' of rank three on 12 columns, costs to 1.5e17, 8 rows, a free column of
    # curvature 10 entering the equality row r5 by 2^-13: the release of r5, level by the real slope
    # (-1.3e-12) and carrying that column by a share of 1.6e-25, fell by the loop's -16 and met r5 itself
    # at once; taken back, that slope stayed on r5's multiplier and the column ended 2^-10 off its
    # balance (101); a planted point proved optimal by its multipliers
    ("qp-rank-three-1e10-level-release-blocked-at-once-13col.mps",
     [Fraction(v) for v in "3 3999999/4 10001 -5/4 -15/4 9/4 -19/8 7987/8 -7/4 -2 799985/8 -5/8 0".split()]),
    # minimised, Q = 1e10 L L' of rank two on 15 columns, costs to 1.4e17, 11 rows, a free column of
    # curvature 100 entering r0 by 2^-13: the release of r0, level by the real slope (-4.2e-13) and carrying
    # it by a share of 8.9e-27, fell by the loop's -22.6, met nothing, and had its minimiser 2.5e-9 away;
    # taken back, that slope stayed on r0's multiplier and the column ended 2^-13 x 11.3 off its balance
    # (101); a planted point proved optimal by its multipliers
    ("qp-rank-two-1e10-level-release-short-minimiser-16col.mps",
     [Fraction(v) for v in "3999995/4 -11/4 5/8 5/8 8000013/8 -2 3999989/4 -13/8 5/4 4007/4 7/2 -9/8 -15/4 15/8 800015/8 0".split()]),
    # the same beside a seventh column of its own (diagonal 1e-6, entry 1e-3 in the row released): the
    # release's curvature 2.9e-12 is that column's, exact, but below the round-off of the six columns'
    # cancelling terms (7.2e10); taken for a ray, the release was followed out to 1e157 and the QP called
    # unbounded (22; without regularisation 101, "no ray"); no test on the direction alone tells this
    # column's curvature from the one the rays below carry by their rows' round-off, the face's null space
    # of Q does
    ("qp-rank-two-1e9-column-of-its-own-curves-level-release-7col.mps",
     [Fraction(v) for v in "9/4 3999/4 996 8000013/8 799/8 3/2 0".split()]),
    # maximised, the same class: a rank-two Q of 1e9 over six columns, a seventh free column of its own
    # (diagonal 3e-6) in the one row, slack at the optimum: a release whose fall is that column's met no
    # constraint and was refused as no ray (101, with and without regularisation); a point proved optimal
    # by its multipliers (x6 balanced exactly against its rounded cost)
    ("qp-rank-two-1e9-column-of-its-own-released-row-max-7col.mps",
     [Fraction(v) for v in "-1 13/4 11/2 -9/4 15/2 -31/4 7968993439842526/1770887431076117".split()]),
    # the same beside a seventh column of its own with a diagonal of 5e8 (entry 1e3 in the row released):
    # the release, of real slope -3.3e-7, showed the loop's -167 and stepped over the column's curvature
    # of 1.9e-9 to 8.7e10 instead of 170, and on from there, each release further out, to columns of
    # 1.7e305, answered 30 with a NaN objective; with a diagonal of 1e-6 and that column boxed at +-1000
    # (entry 1e6) the loop went out to 3e24 and cycled there to the time limit (102)
    ("qp-rank-two-1e9-level-release-doubled-out-to-overflow-7col.mps",
     [Fraction(v) for v in "9/4 3999/4 996 8000013/8 799/8 3/2 0".split()]),
    ("qp-rank-two-1e9-boxed-column-level-release-far-out-7col.mps",
     [Fraction(v) for v in "9/4 3999/4 996 8000013/8 799/8 3/2 0".split()]),
    # rays of a rank-one Q over two or three columns beside columns of their own (diagonal only) in the same
    # equality rows, whose terms of 6e7 to 6e9 cancel along the ray: the rows' round-off put 1.9e-9 of the
    # direction on a column of its own; a test that took any curvature of a group of columns Q links to
    # no other, beyond that group's own terms' round-off, for proof of no ray ended these QPs 101 ("no
    # ray"; the first without regularisation only), and others of the class 30 at a point on the ray
    # (the third: -1.35e15 called optimal)
    ("qp-rank-one-pair-column-of-its-own-takes-rows-roundoff-ray-3col-reg0.mps", ((-2, -1, 0), (0, 0, 0))),
    ("qp-rank-one-pair-columns-of-their-own-take-rows-roundoff-ray-5col.mps",
     ((-1, 2, 0, 0, 0), (0, 1.25, -1.625, 0.625, 0.125))),
    ("qp-rank-one-triple-beside-columns-of-their-own-ray-called-optimal-6col.mps",
     ((1, -2, 3, 0, 0, 0), (0, 0, -4, 0, 0, 0))),
    # the same over four columns: the regularisation held a tenth of the curvature of the Newton step
    # along the ray, which the solve's error curved by 1e-11 of its terms; taken for a step of a definite
    # Q, it was stepped, and the QP was called optimal far out along the ray
    ("qp-rank-one-ray-step-held-by-regularisation-called-optimal-6col.mps",
     ((-1, 2, -1, 1, 0, 0), (0, 0, 0, 0, -2040, Fraction(1, 25000)))),
    # Q = 1e5 v v' of rank one over four columns beside two columns of their own (diagonals 1e3 and 1) in
    # the equality rows: the loop's flat direction carried a column of its own and was refused as no ray (101,
    # with and without regularisation), while the face's null space of Q holds the exact ray
    ("qp-rank-one-group-columns-of-their-own-in-rows-ray-6col.mps", ((-1, -2, 1, -3, 0, 0), (0, -2, 0, 0, 0, 0))),
    # rays along a pair of columns that Q links by entries of 5.6e8 (beside rows of terms to 3e10) and of 4.3e8
    # (maximised, the pair linked to a third column by 8.5e8), falling by 0.5 and more per unit: the regularised
    # loop stepped millions out along the ray, and the passes took the regularisation's pull there for
    # round-off of the gradient's terms (which grow with the point), counted as settled, and the QP was
    # called optimal at the regularised minimiser (30)
    ("qp-flat-pair-ray-passes-settled-in-gradient-roundoff-7col.mps",
     ((0, 0, 0, 0, -1, 1, 0), [Fraction(v) for v in "1/2 1/4 -11/8 -3/8 9/8 15/8 11/8".split()])),
    ("qp-flat-pair-ray-passes-settled-in-gradient-roundoff-13col-max.mps",
     ((0,) * 7 + (1, 0, 0, 1, 0, 0),
      [Fraction(v) for v in "-1/8 7/4 1/8 -1/4 13/8 -5/8 -9/8 -1/4 7/4 7/4 -1 -15/8 13/8".split()])),
    # rays through a free column whose small entry in a row (2.75 against terms of 3e10; 1.25 against 1e10)
    # balances the others there, so that the loop's ray carries that column 1e10 times its other components:
    # taken for round-off of the solves, those were dropped, the row moved along what was left, and the QPs
    # ended 101 ("no ray"; the first without regularisation only)
    ("qp-ray-through-a-free-column-balancing-3e10-terms-12col.mps",
     ((1, 0, -1, 0, -1, 0, 0, 0, 0, -1, 0, 0),
      [Fraction(v) for v in "-7/8 -9/8 -1/4 -7/8 -1/8 -15/8 3/4 1/4 15/8 3/4 5/4 3/4".split()])),
    ("qp-ray-through-a-column-balancing-1e10-terms-13col.mps",
     ((0, -1, 0, 0, 0, 0, 0, 2, 0, 1, 0, 0, 0),
      [Fraction(v) for v in "-5/8 5/8 7/4 7/4 3/2 3/8 15/8 -5/4 3/4 -2 -5/4 -9/8 -9/8".split()])),
    # rays of a stiff Q (entries to 2.3e9, and to 2.8e7 beside rows of terms to 5e10, maximised) without
    # regularisation: the loop ran out along the ray, where the point's own scale put the line minimiser of
    # the ray's curvature, 4e-21 beside terms of 1.5e11 (the compensated sum's rounding), within reach, and
    # the QPs ended 101 ("no ray")
    ("qp-stiff-ray-curvature-within-compensated-rounding-11col.mps",
     ((0, 0, 0, 0, 1, 0, -2, 1, 0, 0, -1),
      [Fraction(v) for v in "-7/8 -15/8 7/4 -1/2 15/8 -1/4 -1/8 5/8 3/4 -7/8 -3/4".split()])),
    ("qp-stiff-ray-curvature-within-compensated-rounding-9col-max.mps",
     ((0, 0, -2, 2, 0, 0, 1, 0, 1), [Fraction(v) for v in "7/8 -9/8 1/2 9/8 15/8 7/4 0 -9/8 -3/8".split()])),
    # rays of a stiff Q (entries to 1.1e10, 1.1e10 and 4.7e10) whose null vector, found by rotations over a group
    # of condition 1e10 and more, is off the exact ray by more than an equation the ray keeps level shows along
    # it: that equation took the whole null space, the face was judged without a ray, and the loop went out to
    # the round-off minimiser of the ray's curvature (7.8e24 for the first) and claimed an optimum there (30;
    # with and without regularisation, the last one 102 with it)
    ("qp-stiff-ray-1e10-null-vector-error-takes-an-equation-3col.mps",
     ((1, 0, 1), [Fraction(v) for v in "-2 -11/8 -11/8".split()])),
    ("qp-stiff-ray-1e10-null-vector-error-takes-an-equation-13col.mps",
     ((-3, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0),
      [Fraction(v) for v in "-9/8 -2 -5/4 -3/8 1/8 -7/8 -1/2 7/4 -3/4 15/8 1 5/8 -11/8".split()])),
    ("qp-stiff-ray-5e10-null-vector-error-takes-an-equation-13col.mps",
     ((0, -1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0),
      [Fraction(v) for v in "9/8 -9/8 -1/4 -1/8 -5/8 -5/4 2 -1/2 0 -1/2 -5/4 1/8 3/4".split()])),
    # rays of Hessians to 8e10, 4.4e10 and 2.8e12 whose costs (to 6.7e14) cancel along the ray to a fall of a few
    # units: the loop ran out (the first to columns of 6.7e14, where a unit in their last place moves the gradient
    # by 1e10), ended with no constraint to release, and the fall, hidden in that rounding and beside a bound's
    # multiplier of 1.3e15, was claimed optimal (30 at 2.2e29, -2.6e17, 4e20); a ray of faint costs (a fall of 5e-7
    # per unit) beside a row of 1e10 (30; 101 without regularisation); a ray of 9 columns beside entries of 4.5e11
    # (101, "no ray"); maximised, a stiff group of 8.3e10 (30 at 1.3e16 with regularisation). The face's null vectors,
    # rotations over a stiff group, put the cost's descent along them the wrong way round until
    # refined against Q (the first three and the fifth); the faint ray and the last are found at the loop's end,
    # where nothing is left to release, in the face's flat directions.
    ("qp-ray-8e10-far-point-gradient-rounding-hides-the-fall-4col-max.mps",
     ((1, 1, 1, 0), [Fraction(v) for v in "5/8 9/8 -1 11/8".split()])),
    ("qp-ray-4e10-costs-1.5e14-cancelling-far-point-6col.mps",
     ((1, 0, 0, 1, 0, 0), [Fraction(v) for v in "-3/4 -9/8 -7/8 -1 -1/4 3/8".split()])),
    ("qp-ray-2.8e12-far-point-gradient-rounding-hides-the-fall-8col-max.mps",
     ((1, 1, 0, 0, 1, 1, -1, 1), [Fraction(v) for v in "1/2 -15/8 -1/8 -3/8 3/4 11/8 -5/8 -5/8".split()])),
    ("qp-ray-faint-costs-fall-5e-7-beside-1e10-row-4col.mps",
     ((3, -2, 1, -1), [Fraction(v) for v in "1/4 2 -3/2 -13/8".split()])),
    ("qp-ray-4.5e11-end-face-holds-the-cost-ray-9col.mps",
     ((0, 1, 1, -1, 0, -1, 0, 1, -1), [Fraction(v) for v in "0 -7/4 -13/8 -3/4 -7/4 1/8 -5/8 1/2 -11/8".split()])),
    ("qp-ray-8e10-stiff-group-end-face-holds-the-cost-ray-6col-max.mps",
     ((0, 1, 0, 0, 0, -3), [Fraction(v) for v in "1/2 -9/8 -1/2 -3/8 3/2 -1/4".split()])),
    # without regularisation, beside entries of 3.8e11, the face's null basis as the rotations left it shows this
    # ray where the refined one does not (101, "no ray", over the refined basis alone)
    ("qp-ray-3.8e11-rotated-null-basis-shows-the-ray-11col.mps",
     ((1, 0, 1, -1, 0, -1, 0, 1, 0, 1, 0), [Fraction(v) for v in "-3/4 -11/8 3/8 0 -11/8 3/2 -5/8 -13/8 -3/8 9/8 13/8".split()])),
    # rays that leave an active constraint open on one side (a bound, a G or L row) toward that side, where the loop
    # ended on the regularised minimiser with the multiplier that shows the ray hidden: in the gradient's rounding far
    # out (Hessian entries of 6e11 to 1e14 beside columns at 1e7 to 1e8, or of 2.3e3 beside columns at 7e17), or in the
    # regularisation's own gradient (a fall of 1.1e-7 per unit beside a column held at 2.5); the face the end question
    # looks at holds that constraint, so it saw no ray. All were called optimal (30).
    ("qp-ray-faint-cost-leaves-a-bound-beside-8.9e11-far-end-5col.mps",
     ((1, 0, -1, 0, 0), [Fraction(v) for v in "0 0 0 -25165824 -25165824".split()])),
    ("qp-ray-leaves-a-one-sided-row-beside-6.2e11-far-end-4col.mps",
     ((0, 1, 1, 0), [Fraction(v) for v in "-58720256 58720256 -75497472 -33554432".split()])),
    ("qp-ray-leaves-a-bound-beside-5e12-far-end-5col.mps",
     ((1, 1, 0, 0, 2), [Fraction(v) for v in "-6 4 5 -5 9".split()])),
    ("qp-ray-leaves-active-constraints-null-basis-error-23col.mps",
     ((1, 1, 0, 2, 0, 0, -1, 1, 0, -1, 0, 1, 1, -2, 0, -1, -2, -1, -2, 1, -1, 1, 1), [Fraction(v) for v in "-5120 4096 5120 0 -4096 8192 -6144 -1024 0 4096 6144 -3072 6144 -6144 -9216 0 -3072 -6144 8192 5120 -1024 -3072 -4096".split()])),
    ("qp-ray-regularisation-hides-its-fall-leaving-a-one-sided-bound-4col-max.mps",
     ((0, -2, 0, -1), [Fraction(v) for v in "-5/4 -1/8 5/8 2".split()])),
    ("qp-ray-far-end-leaves-a-one-sided-constraint-beside-2.7e11-3col-max.mps",
     ((-2, -2, 1), [Fraction(v) for v in "7 2 2".split()])),
    ("qp-ray-far-end-leaves-a-one-sided-constraint-beside-2.5e13-12col.mps",
     ((0, 0, 0, 1, -1, 0, 0, 2, 1, -1, 0, 1), [Fraction(v) for v in "0 -6 -2 -2 9 1 8 8 -3 -9 -6 -4".split()])),
    ("qp-ray-far-end-leaves-a-one-sided-constraint-beside-2.5e12-2col-max.mps",
     ((-1, 2), [Fraction(v) for v in "9216 -3072".split()])),
    ("qp-ray-far-end-leaves-a-one-sided-constraint-beside-4.8e11-4col.mps",
     ((0, -1, 0, 2), [Fraction(v) for v in "-3 -6 5 -5".split()])),
    ("qp-ray-far-end-leaves-a-one-sided-constraint-beside-7.6e11-4col.mps",
     ((2, -2, 0, 2), [Fraction(v) for v in "25165824 0 -67108864 -50331648".split()])),
    ("qp-ray-far-end-leaves-a-one-sided-constraint-beside-5.8e11-12col-max.mps",
     ((0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0), [Fraction(v) for v in "2 1 8 -4 3 0 -9 -1 -1 5 -1 6".split()])),
    ("qp-ray-far-end-leaves-a-one-sided-constraint-beside-3.5e13-26col-max.mps",
     ((-1, 1, 1, -2, 0, 0, 0, 2, 0, -2, 0, 2, -2, -2, 2, -1, 1, -1, -2, 1, 0, 2, 2, -2, 1, 0), [Fraction(v) for v in "0 6 -8 4 4 4 -9 -8 5 8 -9 -7 -2 7 3 -6 6 -8 -1 1 5 -2 -2 -2 -1 7".split()])),
    ("qp-ray-far-end-leaves-a-one-sided-constraint-beside-1.1e14-18col.mps",
     ((1, 0, 0, 0, 0, -1, 0, -1, -1, -2, -2, -2, 0, -2, 1, -2, 2, 0), [Fraction(v) for v in "0 4096 1024 8192 9216 9216 -5120 -4096 -5120 -6144 2048 -3072 2048 8192 -3072 4096 5120 -5120".split()])),
    ("qp-ray-far-end-leaves-a-one-sided-constraint-beside-1.1e3-29col.mps",
     ((0, 0, 0, 0, 1, 0, -2, 0, 1, -2, 0, 0, 0, 0, 0, 1, 1, 0, 0, 2, 0, 0, 1, -1, 0, 0, 0, -2, 0), [Fraction(v) for v in "-33554432 8388608 16777216 -16777216 -8388608 58720256 0 33554432 58720256 -58720256 -50331648 -41943040 33554432 -50331648 67108864 -67108864 -25165824 25165824 33554432 -67108864 -41943040 50331648 16777216 33554432 58720256 33554432 -8388608 -33554432 -58720256".split()])),
    # the same beside Hessian entries of 2.8e13 (maximised), 2.5e9 and 3.2e13 (maximised, without regularisation):
    # the LP over the recession cone found the ray's vertex only to its own tolerance, halves 1.6e-6 off (0.4999984
    # for 0.5), Q d 1e7 off zero, and the loop's test refused it (30)
    ("qp-ray-far-end-leaves-a-one-sided-constraint-beside-2.8e13-25col-max.mps",
     ((1, 1, -2, 1, 1, 1, -1, 1, 1, -1, -1, 1, 1, 1, -2, 2, 1, -2, 1, -1, 0, -1, 0, 2, -2), [Fraction(v) for v in "-5120 9216 -1024 -6144 8192 5120 -9216 -9216 -9216 1024 -4096 8192 5120 7168 7168 -6144 2048 1024 -7168 -2048 0 3072 9216 3072 -2048".split()])),
    ("qp-ray-cone-vertex-off-its-halves-beside-2.5e9-30col.mps",
     ((0, 0, 2, -1, 1, 1, 1, 0, 0, 1, 0, 2, 2, 0, 0, 0, -2, 0, -1, 0, 0, 2, 0, 0, 1, 1, -2, 1, 0, 0),
      [Fraction(v) for v in "-3 -5 0 6 9 1 -6 7 -7 -8 8 -2 -7 0 2 -7 2 -8 -8 -4 4 7 7 -5 8 7 3 -2 -1 -4".split()])),
    ("qp-ray-cone-vertex-off-its-halves-beside-3.2e13-9col-max-reg0.mps",
     ((-1, -2, -2, 1, 2, 1, 1, 1, 2), [Fraction(v) for v in "-5 8 0 -2 -8 6 0 7 7".split()])),
    # maximised, Hessian entries to 4.7e8 over 13 columns, two free columns alike in Q and in the rows whose costs
    # differ by 1.75e7: along their difference the regularised flat step met a block in the ratio test, though
    # that direction, cleaned of its round-off components, keeps every side; the block entered, the QP was
    # called optimal at 3.1e21 (30, by either reader)
    ("qp-planted-pair-ray-blocked-by-roundoff-components-13col-max.mps",
     ((0,) * 8 + (-1, 0, 0, 0, 1),
      [Fraction(v) for v in "3/8 -5/4 -7/4 -3/4 -3/8 1/2 2 -5/4 -7/8 -1/4 15/8 1/4 -1/4".split()])),
    # maximised, Q = 1e8 L L' of rank three on 19 columns (entries to 2.7e9), costs to 1.9e15, 27 rows: the
    # same, the level direction's components 130 units in their last place off, a fall of 17 among slope
    # terms of 1e15 (22, also without regularisation and without presolve)
    ("qp-rank-three-1e8-level-direction-19col-max.mps",
     {"x": ("9/8 -17/8 4007/4 8000029/8 15/8 789/8 5/4 -19/8 8025/8 5/2 1000003 -3/2 -13/4 -31/8 29/8 823/8 -3/2 "
            "3/2 5/4").split(),
      "y": ("25000000000000 125000000000000 -125000000000000 -125000000000000 100000000000000 -50000000000000 "
            "-100000000000000 50000000000000 125000000000000 -175000000000000 150000000000000 -175000000000000 "
            "-25000000000000 125000000000000 -150000000000000 -175000000000000 200000000000000 -25000000000000 "
            "-150000000000000 150000000000000 -175000000000000 50000000000000 -100000000000000 -150000000000000 "
            "25000000000000 200000000000000 -25000000000000").split(),
      "z": ("0 0 0 0 0 50000000000000 0 0 0 0 0 0 0 -25000000000000 125000000000000 125000000000000 0 "
            "-100000000000000 0").split()}),
    # maximised, a Hessian of 2^-20 M (about 1e-6) singular along two directions, a pair of 1e10 in a row
    # through free columns, one column without curvature free to its bound -2e9: the regularised step
    # ran 1e8 out along a flat direction that falls 4.8e-7 per unit of that column, 2.1e-8 per unit of
    # its length; each pass crept 0.21 along it (its slope within the tolerance per unit length, the row
    # it keeps moving by its activity's rounding), and the passes ended 1.9 (0.2%) below the optimum
    # with every residual within the tolerance (30); a point proved optimal by its multipliers
    ("qp-planted-pairs-flat-direction-creeping-passes-7col-max.mps",
     {"x": "-3/2 -9/8 15/8 1/2 -2000000000 1 1/2".split(),
      "y": ["0", "-3/36028797018963968"],
      "z": "0 0 0 0 1/2097152 0 0".split()}),
    # the same with two more bounds and a row: the solve without regularisation after the passes met a
    # singular factor whose flat direction, of slope -2.1e-8 per unit of its length, ran 8.5e7 to the
    # bound that stops it, a fall of 1.8; taken as level, the QP was answered 30 1.7 (0.15%) below the
    # optimum
    ("qp-planted-pairs-flat-direction-gentle-fall-to-far-bound-9col-max.mps",
     {"x": "-3/2 -9/8 15/8 1/2 1000000000 -2000000000 1 -2 1/2".split(),
      "y": ["0", "-3/36028797018963968", "0"],
      "z": "0 0 0 0 -1/4194304 1/2097152 0 3/2097152 0".split()}),
    # maximised, a semidefinite Q of 1e6 (rank five on six columns) beside a free column of its own (diagonal
    # 2e-3), a ranged row, an equation and a one-sided row: without regularisation the loop ended on the face of
    # the ranged row's upper side (its multiplier there 2.2e-10), and the final correction of the one-sided row,
    # met within its rounding, moved a column curved by 2.2e7 by 1e-12 through the ranged row and left a
    # stationarity residual of 2e-5 (101); the optimum in fractions, solved on its three rows, with their
    # multipliers
    ("qp-rank-five-1e6-own-column-block-just-past-the-newton-minimiser-7col-max.mps",
     {"x": ("5524570848225174442559353295925523/1527327866281451780017487872000000 27/8 "
            "706386964868299444252685695950223371/1527327866281451780017487872000000 "
            "301352796048578113638482231709/1527327866281451780017487872000000 "
            "43373563379869046182418937993491/5966124477661921015693312000000 "
            "2864413952769040614369585565540751/763663933140725890008743936000000 "
            "-931416468931776615424/323970942794524007").split(),
      "y": "21/94287953920 471440329/4714397696 -471439761/2357198848".split(),
      "z": "0 0 0 0 0 0 0".split()}),
    # a rank-two Q of 1e9 over six columns beside a free column of its own (diagonal 1e-3), costs of 1e13, its
    # optimum degenerate (a row and two bounds met with multipliers 0): a Newton step curved by that column alone,
    # sent on to its first block as a flat one, ended it 101 without regularisation; the optimum in fractions,
    # solved on the equation, the row and the bounds it meets
    ("qp-rank-two-1e9-beside-own-column-1e-3-degenerate-7col.mps",
     {"x": ("2945714444270494241/156797324626531192 549872076564180394549/78398662313265596 -57/8 "
            "-530009544882813634439/78398662313265596 -2 -602977946909380999/78398662313265596 "
            "-72057594037927936/1152921504606847").split(),
      "y": "0 30".split(),
      "z": "0 0 0 0 0 0 0".split()}),
    # a rank-two Q of 1e9 over six columns beside a column of its own (diagonal 3e-5) at its bound, two equations
    # and a row, costs of 4e13: without regularisation the final correction of its active rows unbalances the
    # multipliers (0.16) and the refinement after it mends that; the point before the correction, kept unrefined
    # for balancing better at first, ended 101; the planted optimum, with its multipliers
    ("qp-rank-two-1e9-beside-own-column-3e-5-at-its-bound-7col.mps",
     {"x": "-25/4 -15/8 -4250 -165/4 -6 55/8 -145/4".split(),
      "y": "30 -30 40".split(),
      "z": "0 0 0 10 0 0 677767/1180591620717411303424".split()}),
    # maximised, rows scaled by up to 1e10 (42 and 46 columns): a row released, the step to its minimiser and
    # the Newton step back onto the row each gained 1e-9 beside an objective of 8e10, and the point came
    # back a few units in its last place off, a new point each time for the loop's check of a release
    # gaining round-off, to the time limit (102; the first with regularisation, the second without); the
    # planted optima (the second degenerate: its value, planted with its multipliers)
    ("qp-scaled-rows-release-gaining-roundoff-drifts-42col-max.mps",
     ("-11/8 -11/8 9/8 9/8 -5/8 -2 5/8 9/8 -2 3/4 0 1 1/8 -11/8 3/8 -7/8 7/4 -5/8 -1 -5/4 15/8 1/4 -9/8 3/8 -1 2 "
      "3/4 1/8 -3/4 -7/8 5/4 7/8 5/8 1/2 11/8 -1/8 -1 15/8 -3/2 11/8 1/2 7/8").split()),
    ("qp-scaled-rows-release-gaining-roundoff-drifts-46col-max.mps", Fraction(-40412496165, 32)),
    # rows of 1e8 to 7e12 beside entries of 1 (10 columns): a row's multiplier of round-off was released and
    # the row itself blocked the step at 0, entered again, was released again, and so on to the time limit
    # (102, both settings); maximised, a ranged row beside a column at 1.4e11 (12 columns, without
    # regularisation): released from one side, the flat step went to the other, released from there back,
    # each step gaining the gradient's round-off, to the time limit (102); the planted optima
    ("qp-rows-of-1e11-release-blocked-by-itself-at-step-zero-10col.mps",
     "5/8 3/4 3/8 -3/4 7/4 -5/8 -7/4 1/2 -15/8 -3/2".split()),
    ("qp-ranged-row-beside-1e11-column-flat-release-to-and-fro-12col-max.mps",
     "-1/8 7/8 3/8 9/8 15/8 -1/2 7/8 2 1/4 -1 15/8 3/2".split()),
    # maximised, an exact ray beside rows of 4e9: with the Newton step's right-hand side dropped plainly below
    # 1e-14 (not per unit move of the columns) the run ended 101 "failed due to degeneracy"; the ray
    ("qp-ray-newton-slope-read-per-unit-move-22col-max.mps",
     ((1, 0, -2, 0, 1, 0, 0, 0, 0, 0, 0, 0, -2, -2, 0, 0, 0, 0, 0, 2, 1, 0),
      (9, 4, 6, -9, 3, -9, -7, -4, 6, -5, -4, 4, 9, 1, -3, -6, 4, -2, -1, 0, 0, 9))),
    # Q of rank short of its size with faint diagonals, equality rows of 4e6: without the final stage's move
    # of the active rows' residuals through the null space the run ended 30 at a point 2e9 out along a flat
    # direction, 3.6 % above the optimum; the planted optimum
    ("qp-rank-deficient-faint-diagonals-far-point-on-a-flat-direction-21col.mps",
     "-9216 -2048 -6144 3072 -7168 6144 6144 -7168 -9216 5120 1024 -4096 7168 2048 -3072 7168 4096 8192 9216 8192 -2048".split()),
    # maximised, rows of up to 7e12 beside entries of 1: a bound entering beside such member rows met
    # plain pivots of 6e-13 only, below the degeneracy tolerance, and the solve ended "failed due to
    # degeneracy" (101) unless the pivots are read per unit move of the members; and, without
    # regularisation, a row's release solved in plain units gave a slope of round-off against its
    # multiplier, the row was passed over and the end point broke row 1 by 9.9 (101) unless the release
    # is solved again in the row's unit; the planted optima, with their multipliers (degenerate)
    ("qp-rows-of-7e12-bound-enters-on-a-pivot-in-row-units-10col-max.mps",
     {"x": "-3/2 -1/4 13/8 -3/2 -9/8 5/8 -5/4 -7/8 -9/8 -1/8".split(),
      "y": "0 7/4 -1 1/2 1/2 5/4 -1 2 -1/2 0 5/4".split(), "z": "3/4 -1/2 -1/2 -3/2 2 2 0 0 0 0".split()}),
    ("qp-rows-of-7e12-release-slope-solved-in-the-row-unit-reg0-12col-max.mps",
     {"x": "1/8 -7/8 -2 13/8 -1 -1 -1/8 -5/4 3/4 -9/8 -15/8 7/8".split(),
      "y": "0 3/2 0 0 -5/4 0 1/2 3/4 0 7/4".split(), "z": "7/4 -2 0 0 5/4 0 0 0 -2 1 -5/4 3/4".split()}),
    # singular Hessians of 1e11 and 3e12 with free columns along their null directions: the regularised ends
    # lay at 1e9 and at 3000 out along them, their residuals of 1.7e4 and less within 1e-6 of a bound
    # column's gradient, and were claimed optimal 5.6e9 (7e-4) and 1.2e8 (2.2e-5) above the optima near
    # the origin (the planted points, their multipliers found exactly)
    ("qp-singular-1e11-regularised-end-drifted-to-1e9-along-a-null-direction-9col.mps", [5, 9, 4, 4, -9, -6, -5, 6, -3]),
    ("qp-flat-3e12-regularised-end-3000-out-along-a-null-direction-12col.mps",
     [Fraction(v) for v in "2 -3/8 -1 13/8 1/2 3/8 3/8 0 -1/8 11/8 -3/8 13/8".split()]),
    # a singular Hessian of 1.7e9 (rank two, nine columns): the regularised end lay 3.7e9 out along a null
    # direction, its residuals of 126 within the rounding of terms of 1e18, and was claimed optimal 5.7e9
    # above the optimum -52428794.5625 (the planted point, its multipliers); the retry from it stopped
    # undetermined, but 3.9e9 below it
    ("qp-singular-1.7e9-regularised-end-3.7e9-out-along-a-null-direction-lower-retry-9col.mps",
     {"x": "-1/8 -1/8 -7/8 15/8 5/8 11/8 -1/2 9/8 1/4".split(), "y": "3/4 -3/4 1/4".split(),
      "z": "3/4 1/4 0 0 0 -5/4 0 0 3/4".split()}),
    # a ray of 23 columns beside Hessian entries of 2.3e3, its fall 2 beside cost terms of 4.7e4: the regularised
    # end 7e17 out along it was claimed optimal; the retry's lower point that meets every side leaves it
    # undetermined, and the solve without regularisation finds the ray
    ("qp-ray-2.3e3-regularised-end-7e17-out-undercut-by-its-retry-23col.mps",
     ((1, 1, 0, 2, 0, 0, -1, 1, 0, -1, 0, 1, 1, -2, 0, -1, -2, -1, -2, 1, -1, 1, 1),
      (-5120, 4096, 5120, 0, -4096, 8192, -6144, -1024, 0, 4096, 6144, -3072, 6144, -6144, -9216, 0, -3072, -6144,
       8192, 5120, -1024, -3072, -4096))),
    # a column boxed in [-1e9, 1e9], inside at the optimum, that the start put at its far bound: there its bound's
    # multiplier of the wrong sign (a gap of 1e8 and more over 1e9) lies far below the rounding of its gradient's
    # terms, the bound was never released, the free columns followed it out along a direction Q does not curve,
    # and the end was claimed optimal 1e-4..1.6e-2 above the optimum (the planted point, its multipliers)
    ("qp-far-box-column-left-at-its-1e9-bound-free-columns-follow-7col.mps",
     {"x": "1 -1/2 1/4 -9/8 -1/4 1/2 13/8".split(), "y": "-1/2 1/2".split(),
      "z": "0 0 0 0 3/4 -1/2 1".split()}),
    ("qp-far-box-column-left-at-its-1e9-bound-beside-rows-9col.mps",
     {"x": "2 -3/4 9/8 -13/8 -1/4 -9/8 -3/8 1/8 7/4".split(), "y": "0 7/4 3/2".split(),
      "z": "3/2 1 0 0 5/4 -5/4 0 0 0".split()}),
    ("qp-far-box-column-left-at-its-1e9-bound-three-rows-11col.mps",
     {"x": "-1/8 2 3/4 -5/8 3/2 1/2 5/8 -5/4 -1/4 9/8 5/4".split(), "y": "1 2 7/4".split(),
      "z": "0 0 0 0 0 -1/4 0 1/4 0 0 0".split()}),
    # the same beside a Hessian of 1e12 (maximised), also without regularisation: 1.8e-5 below the optimum (the
    # planted point, proved by its multipliers)
    ("qp-far-box-column-left-at-its-1e9-bound-1e12-hessian-10col-max.mps", "2 -5 7 3 0 0 7 1 9 -8".split()),
    # a row that a falling direction Q does not curve moves by 1 beside terms of 1.3e8 (a = W u + t, u'd = 0),
    # active at the point: the loop's direction kept it level by leaving Q's null space, its curvature passed
    # for round-off, and the QP was called unbounded; the planted point, proved by its multipliers
    ("qp-null-direction-blocked-by-an-active-row-kept-level-1e8-5col.mps",
     {"x": [4, 11, -13, 0, -2], "y": [Fraction(-25, 4), Fraction(1, 4), Fraction(3, 4)], "z": [0, 0, 0, 0, 0]}),
    # exact rays that keep rows of 3e9..6e9 level, or move rows of 1e10..3e13 toward their open sides: the
    # loop's direction, solved through the factor, shows such a row moved toward its closed side by 3e-14
    # to 1e-10 of its terms, so a ray test tighter than that would block the ray (101)
    ("qp-ray-keeps-a-ranged-row-of-6e9-level-3col-max.mps",
     ((-1, 1, 1), (Fraction(-7, 8), Fraction(-13, 8), Fraction(1, 4)))),
    ("qp-ray-moves-rows-of-3e13-toward-their-open-sides-4col.mps",
     ((-2, -1, 1, 1), (Fraction(-7, 8), Fraction(1, 2), Fraction(-1, 8), Fraction(-3, 2)))),
    ("qp-ray-keeps-a-row-of-3e9-level-beside-rows-of-3e13-4col.mps",
     ((2, -1, -1, -2), (Fraction(1, 8), Fraction(-5, 4), Fraction(5, 8), Fraction(-1, 4)))),
    # faint exact rays of whole numbers, the objective's fall along them 2e-19 to 3e-9 of the gradient's largest
    # term (the first maximised): the recession cone's LP found each ray exactly, but the loop's test asks a fall
    # beyond 64 eps of the terms and the QPs were called optimal (with and without regularisation)
    ("qp-ray-faint-rise-4e-12-of-the-gradient-12col-max.mps",
     ((0, 0, -1, -1, -1, 0, 0, 0, -1, 0, 0, 0),
      tuple(map(Fraction, "-11/8 -1 7/8 -3/2 1/8 -9/8 -7/4 15/8 3/2 13/8 -3/4 3/2".split())))),
    ("qp-ray-faint-fall-2e-19-of-the-gradient-beside-2.3e8-7col.mps",
     ((0, 1, 0, -1, 0, 0, 0), tuple(map(Fraction, "-3/8 -1/4 -3/4 -1 -5/4 -3/8 13/8".split())))),
    ("qp-ray-faint-fall-3e-9-of-the-gradient-12col.mps",
     ((0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0),
      tuple(map(Fraction, "-2 -5/4 -3/8 1/8 -7/8 -1/2 7/4 -3/4 15/8 1 5/8 -11/8".split())))),
    # an exact ray that moves a row of 4e11 toward its open side by a share below the solved direction's
    # error, which shows it moved toward the closed side: the ray stands, unless the row is held level
    ("qp-ray-moves-a-row-of-4e11-toward-its-open-side-5col-max.mps",
     ((0, -1, 0, 1, -1), (Fraction(1, 8), Fraction(-3, 2), Fraction(-1, 8), Fraction(-7, 8), Fraction(11, 8)))),
    # an exact ray (without regularisation) whose solved direction shows a row moved toward its closed side
    # within 1e-9 of its terms; projected onto Q's null space without every such row held level, it moved
    # another row by 2e-7 of its terms toward its closed side, and the ray was lost (101)
    ("qp-ray-beside-rows-its-projection-moves-unless-held-level-21col-max-reg0.mps",
     ((0, -1, 0, 0, 0, 0, -2, 1, 1, 0, 1, -1, 0, 1, 2, 1, 1, -2, 2, 0, 0),
      (1024, -6144, -2048, 5120, -8192, -2048, 3072, -4096, -7168, 9216, 8192, -7168, 5120, -6144, -4096, 2048,
       -3072, 8192, -7168, -6144, -5120))),
    # a direction Q does not curve falls in cost and leaves a one-sided row toward its side by 1 beside the
    # row's terms of 5e8 and 1e10 (a = W u + t, u'd = 0): the loop's ray test took that change, within 1e-9
    # of the terms, for none and the QP was called unbounded (22; the first also without regularisation);
    # the planted points, proved by their multipliers
    ("qp-ray-blocked-by-row-moving-1-beside-terms-of-5e8-2col.mps",
     {"x": [0, 1], "y": [Fraction(19, 4), Fraction(59, 8)], "z": [0, 0]}),
    ("qp-ray-blocked-by-row-moving-1-beside-terms-of-1e10-2col.mps",
     {"x": [8, 3], "y": [Fraction(31, 8), Fraction(13, 2)], "z": [0, 0]}),
    ("qp-ray-blocked-by-row-moving-1-beside-terms-of-1e10-3col-max.mps",
     {"x": [-10, -8, 8], "y": [Fraction(3, 8), Fraction(-41, 8), Fraction(41, 8)], "z": [0, 0, 0]}),
]

# files solved only without regularisation (with it the first ends at its time limit)
UNREGULARISED_ONLY = ("qp-ray-cone-vertex-off-its-halves-beside-3.2e13-9col-max-reg0.mps",
                      "qp-ray-beside-rows-its-projection-moves-unless-held-level-21col-max-reg0.mps")
# the files also solved without regularisation
UNREGULARISED = ("qp-ray-cone-vertex-off-its-halves-beside-2.5e9-30col.mps", "qp-ray-faint-rise-4e-12-of-the-gradient-12col-max.mps",
                 "qp-ray-faint-fall-2e-19-of-the-gradient-beside-2.3e8-7col.mps", "qp-ray-faint-fall-3e-9-of-the-gradient-12col.mps",
                 "qp-flat-ray-free.mps",
                 "qp-ray-blocked-by-row-moving-1-beside-terms-of-5e8-2col.mps",
                 "qp-ray-moves-a-row-of-4e11-toward-its-open-side-5col-max.mps",
                 "qp-column-in-box-one-unit-wide-at-2-52.mps", "qp-rank-five-1e6-own-column-block-just-past-the-newton-minimiser-7col-max.mps",
                 "qp-far-minimiser-dependent-equations-outside-the-working-set-6col.mps",
                 "qp-rank-two-1e9-beside-own-column-1e-3-degenerate-7col.mps",
                 "qp-rank-two-1e9-beside-own-column-3e-5-at-its-bound-7col.mps",
                 "qp-rank-one-pair-column-of-its-own-takes-rows-roundoff-ray-3col-reg0.mps",
                 "qp-rank-one-pair-columns-of-their-own-take-rows-roundoff-ray-5col.mps", "qp-flat-pair-ray-1e9-reg0.mps", "qp-flat-pair-fixed-far-max.mps",
                 "qp-far-bound-tiny-multiplier.mps", "qp-flat-ray-3e10.mps", "qp-flat-ray-3e10-max.mps",
                 "qp-stiff-hessian-beside-5e9-costs.mps", "qp-stiff-face-minimiser-past-a-bound.mps",
                 "qp-flat-pair-row-residual-below-1e9-column-ulp.mps", "qp-reduced-hessian-without-pivot-max.mps",
                 "qp-flat-ray-1e10-max.mps", "qp-flat-ray-1e10.mps", "qp-flat-ray-1e11.mps",
                 "qp-bound-passed-at-a-vertex-4col.mps", "qp-flat-far-column-beside-level-directions-max.mps",
                 "qp-degenerate-row-beside-5e9-row-correction-max.mps", "qp-row-through-2e9-columns-face-drift-1e5-max.mps",
                 "qp-degenerate-bound-beside-2e9-rows-face-drift.mps", "qp-equation-fed-by-active-residuals-1.25e9-max.mps",
                 "qp-singular-reduced-hessian-after-passes-1.5e-5.mps",
                 "qp-row-of-7e10-moving-through-its-small-entries-3col.mps",
                 "qp-row-of-3e11-moving-through-its-small-entries-6col.mps",
                 "qp-row-of-7e12-on-a-fixed-column-7col.mps",
                 "qp-fixed-column-of-7e12-outside-the-working-set-13col.mps",
                 "qp-ray-beside-a-fixed-column-of-2.75-8col.mps",
                 "qp-singular-reduced-hessian-after-passes-1.5e-5-max.mps", "qp-near-flat-direction-far-out-200col.mps",
                 "qp-rank-one-free-pair-1e10-costs.mps", "qp-rank-one-1e8-max-bounded-column.mps",
                 "qp-rank-one-1e8-lower-bound-9col.mps", "qp-low-rank-1e8-level-release-costs-5e14.mps",
                 "qp-rank-one-8e7-rows-flat-direction-roundoff.mps", "qp-rank-one-1e8-row-level-release-5col.mps",
                 "qp-rank-one-1e7-lower-bound-26-free-columns.mps",
                 "qp-rank-three-1e8-flat-direction-solve-error-6col.mps",
                 "qp-rank-three-1e8-level-direction-19col-max.mps",
                 "qp-rank-two-1e9-regularisation-lost-level-release-6col.mps",
                 "qp-rank-two-1e9-column-of-its-own-curves-level-release-7col.mps",
                 "qp-rank-two-1e9-column-of-its-own-released-row-max-7col.mps",
                 "qp-rank-one-group-columns-of-their-own-in-rows-ray-6col.mps",
                 "qp-ray-through-a-free-column-balancing-3e10-terms-12col.mps",
                 "qp-ray-through-a-column-balancing-1e10-terms-13col.mps",
                 "qp-stiff-ray-curvature-within-compensated-rounding-11col.mps",
                 "qp-stiff-ray-curvature-within-compensated-rounding-9col-max.mps",
                 "qp-stiff-ray-1e10-null-vector-error-takes-an-equation-3col.mps",
                 "qp-stiff-ray-1e10-null-vector-error-takes-an-equation-13col.mps",
                 "qp-stiff-ray-5e10-null-vector-error-takes-an-equation-13col.mps",
                 "qp-ray-8e10-far-point-gradient-rounding-hides-the-fall-4col-max.mps",
                 "qp-ray-4e10-costs-1.5e14-cancelling-far-point-6col.mps",
                 "qp-ray-2.8e12-far-point-gradient-rounding-hides-the-fall-8col-max.mps",
                 "qp-ray-faint-costs-fall-5e-7-beside-1e10-row-4col.mps",
                 "qp-ray-4.5e11-end-face-holds-the-cost-ray-9col.mps",
                 "qp-ray-8e10-stiff-group-end-face-holds-the-cost-ray-6col-max.mps",
                 "qp-ray-3.8e11-rotated-null-basis-shows-the-ray-11col.mps",
                 "qp-scaled-rows-release-gaining-roundoff-drifts-42col-max.mps",
                 "qp-scaled-rows-release-gaining-roundoff-drifts-46col-max.mps",
                 "qp-rows-of-1e11-release-blocked-by-itself-at-step-zero-10col.mps",
                 "qp-ranged-row-beside-1e11-column-flat-release-to-and-fro-12col-max.mps",
                 "qp-rows-of-7e12-release-slope-solved-in-the-row-unit-reg0-12col-max.mps",
                 "qp-far-box-column-left-at-its-1e9-bound-1e12-hessian-10col-max.mps")
# the files also solved without presolve
UNPRESOLVED = ("qp-flat-columns-at-1e9-and-2e9.mps", "qp-free-flat-column-beside-2e9-bound.mps",
               "qp-newton-roundoff-on-free-column-reg0.mps", "qp-planted-hessian-1e7-30col.mps",
               "qp-rank-two-1e7-level-direction-26col.mps", "qp-rank-three-1e8-level-direction-19col-max.mps",
               "qp-rank-two-1e9-regularisation-lost-level-release-6col.mps")
# the files also solved with steepest-edge pricing
STEEPEST = ("qp-planted-hessian-1e7-30col.mps",)
# the files also solved with Dantzig pricing
DANTZIG = ("qp-scaled-level-ray-1e7.mps", "qp-scaled-stiff-newton-1e7.mps", "qp-stiff-refinement-below-basis-drop.mps",
           "qp-stiff-hessian-beside-5e9-costs.mps", "qp-flat-columns-at-1e9-and-2e9.mps",
           "qp-free-flat-column-beside-2e9-bound.mps",
           "qp-planted-hessian-1e7-30col.mps", "qp-bound-passed-at-a-vertex.mps")


@pytest.mark.parametrize("name, answer", FLAT, ids=[(f.values if hasattr(f, "values") else f)[0] for f in FLAT])
def test_flat_directions_of_stiff_hessians_end_at_their_answer(name, answer, tmp_path):
    """By either reader: 22 where a checked ray proves the QP unbounded, else 30 at a feasible point
    whose exact objective, and the one reported, are the optimum. The free ray also without
    regularisation, which once ran without end, the pair from 1e9, once called optimal so, and the
    far-bounded ones that once ended 101 so."""
    path = os.path.join(REPRO, name)
    params = {"vavo.algorithm_enable": "true", "vavo.output_flag": "false", "vavo.time_limit": "60"}
    settings = [{"vavo.use_zr_reader": zr} for zr in ("true", "false")]
    if name in UNREGULARISED_ONLY:
        settings = [{**extra, "vavo.qp_regularization_value": "0"} for extra in settings]
    if name in UNREGULARISED:
        settings.append({"vavo.qp_regularization_value": "0"})
    if name in DANTZIG:
        settings.append({"vavo.simplex_primal_edge_weight_strategy": "0"})
    if name in UNPRESOLVED:
        settings.append({"vavo.presolve": "false"})
    if name in STEEPEST:
        settings.append({"vavo.simplex_primal_edge_weight_strategy": "2"})
    exact = None
    for extra in settings:
        m = make_manager(tmp_path, lp=path, **params, **extra)
        status = m.run()
        if exact is None:
            storage = kve.lp_storage(m.get_lp_storage(VAVO))
            exact = ExactModel(storage)
            if isinstance(answer, tuple):
                exact.assert_ray(*answer)
            elif isinstance(answer, list):
                answer = exact.assert_kkt(answer)
            elif isinstance(answer, dict):
                answer = exact.assert_multipliers(answer["x"], answer["y"], answer["z"])
        sol = m.get_lp_solution(VAVO)
        if isinstance(answer, tuple):
            assert status == 22, extra
        else:
            assert status == 30, extra
            x = [sol.get_x(j) for j in range(exact.n)]
            check_point(storage, sol, check_objective=False)
            assert abs(exact.objective(x) - answer) <= Fraction(1, 10**9) * abs(answer), (
                extra, sol.get_objective_value(), max(map(abs, x)))
            assert close(sol.get_objective_value(), float(answer)), (extra, sol.get_objective_value())
        m.stop()


# QPs with an optimum (proved by the multipliers of the point given) that the active set may leave
# undetermined: a level flat direction that meets no bound beside a column at -2e9.
UNDETERMINED = [
    ("qp-level-flat-step-beside-2e9-bound.mps",
     "21/4 3/4 -7/4 1/4 -3 -13/2 7/2 23/4 5/4 -25/4 9/4 -3 25/4 21/4 -9/2 -3/2 3/4 -1 9/4 27/4 -19/4 -3/4 -29/4 "
     "-2000000000 19/4 5/2 -17/4 13/2 -3/4 5/2"),
    # without regularisation a Newton step of round-off along a free column in two active rows met
    # nothing and the QP was called unbounded (22)
    ("qp-newton-roundoff-on-free-column-reg0.mps",
     "-29/4 2 7/2 -17/4 7/4 11/4 -7/4 5/2 -21/4 -17/4 1 -11/2 9/4 11/2 -2 -23/4 -7 4 -3/4 23/4 27/4 -6 -31/4 -7 "
     "-5/4 17/4 9/4 5/4 -8 -15/4"),
    # without regularisation the factor of the semidefinite reduced Hessian has no pivot for the first
    # released direction (curvature 2.4e10 along it)
    ("qp-planted-hessian-1e7-30col.mps",
     "7/4 -31/4 -3/4 31/4 8 -4 1/2 15/2 9/2 0 -11/2 -15/2 6 5/2 3/4 5 "
     "1/4 13/4 2 1 3 -1/4 6 2 -19/4 -3 -1/2 -3/2 -23/4 -21/4"),
    # without regularisation, beside columns of 3e9: a level direction whose slope was nine units in the
    # last place of its terms passed for a ray, and the QP was called unbounded (22; the optimum the
    # planted point's, proved by its multipliers)
    ("qp-level-direction-far-out-145col.mps", Fraction(-1776000077571, 64)),
    # a planted QP (pairs of 1e6..1e10) refused where a step along a direction without curvature met no
    # constraint: the 101 says so in one warning line
    ("qp-planted-pairs-step-without-curvature-meets-nothing-22col-max.mps",
     "-3/2 -1/8 -1/4 -7/4 -1000000000 -11/8 1/8 -7/8 -5/8 -13/8 -1000000000 1 -11/8 1/4 2 -5/4 -5/8 7/4 -5/8 -3/2 "
     "1000000000 -9/8"),
    # with Dantzig pricing, a rank-two Q of 1e9 beside a column of its own (diagonal 1e8, entry 1e4 in a row):
    # the loop ended at columns of 7.5e275 along the six columns' flat direction, its objective's terms past
    # the doubles, and was answered 30 with a NaN objective (exactly -6.0e15 there against -5.0e21)
    ("qp-rank-two-1e9-far-flat-point-objective-terms-overflow-7col.mps", "9/4 3999/4 996 8000013/8 799/8 3/2 0"),
    # a column boxed in [-1e9, 1e9], inside at the optimum, left at its far bound by the start, its bound's
    # multiplier of the wrong sign far below the rounding of its gradient's terms: claimed optimal 2.6e-3 above the
    # optimum (no rows), and without regularisation among 30 columns 2.6e8 above it (the planted points, proved by
    # their multipliers)
    ("qp-far-box-column-left-at-its-1e9-bound-no-rows-11col.mps", "7/4 -3/8 -5/8 -1 3/8 -1/8 1/8 7/8 1/4 5/4 -13/8"),
    ("qp-far-box-column-left-at-its-1e9-bound-reg0-30col.mps",
     "9 -6 -2 8 4 7 -1 -7 8 0 -3 -8 -8 4 4 5 3 5 8 7 0 2 0 5 5 -2 -9 5 5 -1"),
]
UNDETERMINED_SETTINGS = {"qp-newton-roundoff-on-free-column-reg0.mps": {"vavo.qp_regularization_value": "0"},
                         "qp-rank-two-1e9-far-flat-point-objective-terms-overflow-7col.mps":
                             {"vavo.simplex_primal_edge_weight_strategy": "0"},
                         "qp-planted-hessian-1e7-30col.mps": {"vavo.qp_regularization_value": "0"},
                         "qp-level-direction-far-out-145col.mps": {"vavo.qp_regularization_value": "0"},
                         "qp-far-box-column-left-at-its-1e9-bound-reg0-30col.mps": {"vavo.qp_regularization_value": "0"}}


@pytest.mark.parametrize("name, point", UNDETERMINED, ids=[u[0] for u in UNDETERMINED])
def test_a_qp_with_an_optimum_ends_there_or_says_what_failed(name, point, tmp_path):
    """30 at the optimum, or 101 with a warning of the QP solver that says what stopped it (these ended
    101 with no word why, 22, or 30 with a NaN objective)."""
    m = make_manager(tmp_path, lp=os.path.join(REPRO, name), **{"vavo.algorithm_enable": "true", "vavo.time_limit": "60"},
                     **UNDETERMINED_SETTINGS.get(name, {}))
    status = m.run()
    exact = ExactModel(kve.lp_storage(m.get_lp_storage(VAVO)))
    optimum = point if isinstance(point, Fraction) else exact.assert_kkt([Fraction(v) for v in point.split()])
    sol = m.get_lp_solution(VAVO)
    m.stop()
    if status == 30:
        x = [sol.get_x(j) for j in range(exact.n)]
        assert abs(exact.objective(x) - optimum) <= Fraction(1, 10**9) * abs(optimum), (sol.get_objective_value(),
                                                                                    max(map(abs, x)))
        return
    assert status == 101
    reasons = [line for p in tmp_path.rglob("*") if p.is_file() for line in p.read_text(errors="replace").splitlines()
               if "{WARNG}" in line and "QP solver: " in line]
    assert len(reasons) == 1, reasons
