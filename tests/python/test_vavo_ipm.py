"""VAVO's interior-point solver through the manager: every shared LP solved with crossover (and by it,
not by a simplex clean-up) to its known optimum, the basic solution rebuilt from the written basis (B nonsingular, x_B = B^-1 (b - N x_N)) and
certified in long double (primal feasibility, dual signs of the reduced costs), a dual simplex warm
start from that basis taking few iterations, and the interior solution without crossover."""
import json
import math
import os

import numpy as np
import pytest

import plivex.korvel as kve
import exact_mip
from conftest import DATA
from lp_check import ExactModel, glpsol_exact
from test_vavo import answers, local_copy, lp_files, manager

VAVO = kve.algorithm_type.vavo
LD = np.longdouble

# Status codes of the basis file.
LOWER, BASIC, UPPER, ZERO = 0, 1, 2, 3


def read_basis(path):
    cols, rows, target = [], [], None
    with open(path) as f:
        lines = f.read().splitlines()
    assert lines[1] == "Valid", lines[:2]
    for line in lines[2:]:
        if line.startswith("# Columns"):
            target = cols
        elif line.startswith("# Rows"):
            target = rows
        else:
            target.append(int(line.rsplit(" ", 1)[1]))
    return cols, rows


class Lp:
    """The storage's LP as arrays: cost, column and row bounds, the matrix by columns."""

    def __init__(self, s):
        self.n, self.m = s.get_col_count(), s.get_row_count()
        self.sense = -1.0 if s.get_maximization() else 1.0
        self.offset = s.get_objective_offset()
        self.c = np.array([s.get_objective_coef(j) for j in range(self.n)])
        self.lo = np.array([s.get_lower_var_bound(j) for j in range(self.n)])
        self.up = np.array([s.get_upper_var_bound(j) for j in range(self.n)])
        self.rlo = np.array([s.get_row_left_border(i) for i in range(self.m)])
        self.rup = np.array([s.get_row_right_border(i) for i in range(self.m)])
        self.cols = [dict() for _ in range(self.n)]
        for k in range(s.get_cell_count()):
            cell = s.get_cell(k)
            r, c, v = cell.row, cell.col, cell.value
            self.cols[c][r] = v  # a repeated cell keeps the value listed last
        self.rows, self.cidx, self.vals = [], [], []
        for j, col in enumerate(self.cols):
            for r, v in col.items():
                self.rows.append(r)
                self.cidx.append(j)
                self.vals.append(v)
        self.rows, self.cidx = np.array(self.rows, dtype=np.int64), np.array(self.cidx, dtype=np.int64)
        self.vals = np.array(self.vals)

    def activity(self, x, dtype=float):
        act = np.zeros(self.m, dtype=dtype)
        np.add.at(act, self.rows, self.vals.astype(dtype) * np.asarray(x, dtype=dtype)[self.cidx])
        return act


def bound_value(status, lo, up):
    if status == LOWER:
        assert math.isfinite(lo)
        return lo
    if status == UPPER:
        assert math.isfinite(up)
        return up
    assert status == ZERO and not math.isfinite(lo) and not math.isfinite(up), (status, lo, up)
    return 0.0


def check_basis(lp, col_status, row_status, x_reported, tol=1e-6):
    """Rebuilds B of [A -I](x; r) = 0 from the basis, checks it nonsingular and x_B = B^-1 (-N x_N)
    against the reported point, and certifies the basic solution in long double."""
    n, m = lp.n, lp.m
    assert len(col_status) == n and len(row_status) == m
    basic = [j for j in range(n) if col_status[j] == BASIC] + [n + i for i in range(m) if row_status[i] == BASIC]
    assert len(basic) == m, (len(basic), m)
    x = np.zeros(n)
    r = np.zeros(m)
    for j in range(n):
        if col_status[j] != BASIC:
            x[j] = bound_value(col_status[j], lp.lo[j], lp.up[j])
    for i in range(m):
        if row_status[i] != BASIC:
            r[i] = bound_value(row_status[i], lp.rlo[i], lp.rup[i])
    B = np.zeros((m, m))
    for k, v in enumerate(basic):
        if v < n:
            for i, a in lp.cols[v].items():
                B[i, k] = a
        else:
            B[v - n, k] = -1.0
    rhs = r - lp.activity(x)  # the nonbasic rows add r_i, the nonbasic columns -A_j x_j
    sign, logdet = np.linalg.slogdet(B)
    assert sign != 0, "singular basis"
    xb = np.linalg.solve(B, rhs)
    xb += np.linalg.solve(B, rhs - B @ xb)  # one refinement step
    for k, v in enumerate(basic):
        if v < n:
            x[v] = xb[k]
        else:
            r[v - n] = xb[k]
    assert np.allclose(x, x_reported, rtol=tol, atol=tol), np.max(np.abs(x - x_reported))
    # Primal feasibility in long double.
    xl = x.astype(LD)
    act = lp.activity(xl, LD)
    scale = LD(max(1.0, float(np.max(np.abs(x))) if n else 1.0))
    assert np.all(xl >= lp.lo.astype(LD) - tol * scale) and np.all(xl <= lp.up.astype(LD) + tol * scale)
    assert np.all(act >= lp.rlo.astype(LD) - tol * scale) and np.all(act <= lp.rup.astype(LD) + tol * scale)
    # Duals of the basis: B'y = c_B (logicals cost 0); reduced costs d = c - A'y, y_i for logical i.
    cost = lp.sense * lp.c
    cb = np.array([cost[v] if v < n else 0.0 for v in basic])
    y = np.linalg.solve(B.T, cb)
    y += np.linalg.solve(B.T, cb - B.T @ y)
    yl = y.astype(LD)
    d = cost.astype(LD)
    np.subtract.at(d, lp.cidx, lp.vals.astype(LD) * yl[lp.rows])
    dtol = LD(10 * tol * max(1.0, float(np.max(np.abs(cost))) if n else 1.0))
    for j in range(n):
        if col_status[j] == LOWER:
            assert d[j] >= -dtol or lp.lo[j] == lp.up[j], ("column", j, float(d[j]))
        elif col_status[j] == UPPER:
            assert d[j] <= dtol or lp.lo[j] == lp.up[j], ("column", j, float(d[j]))
        else:
            assert abs(d[j]) <= dtol, ("column", j, float(d[j]))
    for i in range(m):
        if row_status[i] == LOWER:
            assert yl[i] >= -dtol or lp.rlo[i] == lp.rup[i], ("row", i, float(yl[i]))
        elif row_status[i] == UPPER:
            assert yl[i] <= dtol or lp.rlo[i] == lp.rup[i], ("row", i, float(yl[i]))
        elif row_status[i] == BASIC:
            assert abs(yl[i]) <= dtol, ("row", i, float(yl[i]))
    return float(LD(lp.offset) + (lp.c.astype(LD) * xl).sum())


def simplex_iterations(folder):
    files = [f for f in os.listdir(folder) if f.endswith(".json")]
    assert len(files) == 1, files
    with open(os.path.join(folder, files[0])) as f:
        record = json.load(f)["VAVO"]
    return sum(record[k] for k in ("prim_ph1_iters", "prim_ph2_iters", "dual_ph1_iters", "dual_ph2_iters"))


IPM = {"vavo.solver": "ipm", "vavo.use_zr_reader": "true"}


def run_log(folder):
    text = ""
    for f in sorted(os.listdir(folder)):
        if f.endswith(".log"):
            with open(os.path.join(folder, f), errors="replace") as log:
                text += log.read()
    return text


@pytest.mark.parametrize("rel", lp_files())
def test_every_lp_with_crossover_and_without(rel, tmp_path):
    expected = answers()[rel]
    path = local_copy(rel, tmp_path)
    basis_file = tmp_path / "ipm.bas"
    logs = tmp_path / "logs"
    logs.mkdir()
    m = manager(logs, lp=path, **IPM, **{"vavo.write_basis_file": str(basis_file), "vavo.output_flag": "true"})
    assert m.run() == 30
    sol = m.get_lp_solution(VAVO)
    assert sol.is_valid()
    assert math.isclose(sol.get_objective_value(), expected, rel_tol=1e-6, abs_tol=1e-6)
    lp = Lp(kve.lp_storage(m.get_lp_storage(VAVO)))
    x = np.array([sol.get_x(j) for j in range(lp.n)])
    m.stop()
    # The answer is crossover's: it ended optimal, and neither the clean-up simplex behind an imprecise
    # end nor a solve again after a failed check ran.
    log = run_log(logs)
    assert "Ipm: Crossover optimal" in log
    assert "clean up with simplex" not in log
    assert "fails its check" not in log
    col_status, row_status = read_basis(basis_file)
    objective = check_basis(lp, col_status, row_status, x)
    assert math.isclose(objective, expected, rel_tol=1e-6, abs_tol=1e-6)

    # A dual simplex started from the basis of the interior-point solve.
    stats = tmp_path / "stats"
    stats.mkdir()
    m = manager(tmp_path, lp=path, **{"vavo.read_basis_file": str(basis_file), "vavo.use_zr_reader": "true",
                                      "vavo.saving_statistics": "true", "ulmo.saving_statistics": "true", "vavo.statistics_dir": str(stats),
                                      "vavo.dual_simplex_cost_perturbation_multiplier": "0"})
    assert m.run() == 30
    assert math.isclose(m.get_lp_solution(VAVO).get_objective_value(), expected, rel_tol=1e-6, abs_tol=1e-6)
    assert simplex_iterations(stats) <= 2
    m.stop()

    # Without crossover: the interior point, feasible and optimal within the interior-point tolerances.
    m = manager(tmp_path, lp=path, **IPM, **{"vavo.run_crossover": "false"})
    assert m.run() == 30
    sol = m.get_lp_solution(VAVO)
    assert math.isclose(sol.get_objective_value(), expected, rel_tol=1e-6, abs_tol=1e-6)
    x = np.array([sol.get_x(j) for j in range(lp.n)])
    act = lp.activity(x)
    norm = 1.0 + max(np.max(np.abs(np.where(np.isfinite(lp.rlo), lp.rlo, 0))),
                     np.max(np.abs(np.where(np.isfinite(lp.rup), lp.rup, 0))),
                     np.max(np.abs(np.where(np.isfinite(lp.lo), lp.lo, 0))),
                     np.max(np.abs(np.where(np.isfinite(lp.up), lp.up, 0))))
    violation = max(np.max(np.maximum(lp.lo - x, x - lp.up)), np.max(np.maximum(lp.rlo - act, act - lp.rup)), 0.0)
    assert violation / norm <= 1e-6, violation
    m.stop()


def test_an_interior_point_run_that_stops_moving_ends_by_itself(tmp_path):
    # Two rows of terms of 3e9 and 5e10 that cancel: the iterate stopped changing at a relative gap of
    # 9e-7 and the run went on without end when no limit was set. The answer is judged against the
    # LP's vertices in rational arithmetic.
    path = os.path.join(DATA, "repro", "ipm-stalled-cancelling-lp.mps")
    m = manager(tmp_path, lp=path, **{"vavo.solver": "ipm"})
    status = int(m.run())
    sol = m.get_lp_solution(VAVO)
    obj = x = None
    if sol is not None and sol.is_valid():
        obj, x = sol.get_objective_value(), [sol.get_x(j) for j in range(sol.get_x_size())]
    m.stop()
    model = exact_mip.read_mps(path)
    assert status in (30, 0)
    if status == 30:
        assert exact_mip.judge(model, exact_mip.optima(model), status, obj, x) is None


def test_an_unbounded_lp_with_a_ranged_row_is_unbounded_with_crossover_or_without(tmp_path):
    """min 2 x0 - x1 over -1 <= 2 x1 <= 2, x0 <= -1 (below unbounded): the ray (-1, 0) from the point
    (-1, 0), checked exactly, and glpsol --exact's verdict; without crossover the run once ended 101
    ("infeasible or unbounded" is no answer it may end with)."""
    path = os.path.join(DATA, "repro", "lp-unbounded-ranged-row.mps")
    assert glpsol_exact(path)[0] == 22
    for crossover in ("true", "false"):
        for presolve in ("true", "auto", "false"):
            m = manager(tmp_path, lp=path, **{"vavo.solver": "ipm", "vavo.run_crossover": crossover,
                                                "vavo.presolve": presolve})
            status = m.run()
            ExactModel(kve.lp_storage(m.get_lp_storage(VAVO))).assert_ray((-1, 0), (-1, 0))
            m.stop()
            assert status == 22, (crossover, presolve, status)
