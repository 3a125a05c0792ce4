"""A solution point against an LP storage (bounds, rows, integrality, the objective it reports), a
model's objective and rays in exact arithmetic, and glpsol --exact's verdict on a file."""
import itertools
import math
import os
import shutil
import subprocess
import tempfile
from fractions import Fraction

import pytest

import plivex.korvel as kve

INTEGRAL = (kve.var_type.integer, kve.var_type.binary, kve.var_type.semi_int)
SEMI = (kve.var_type.semi, kve.var_type.semi_int)


def term_rounding(largest):
    """What a point in double leaves in a sum whose largest term is `largest`: two units in its last
    place (a sum of terms that cancel is known no closer, and no further)."""
    return 2 * math.ulp(largest) if largest > 0 else 0.0


def check_point(storage, values, objective, tol=1e-6, integral=True):
    """values: one value per column of the storage, in its order. Every bound and row border holds
    within tol * max(1, |side|), a row also within the rounding of its own terms (its activity summed
    exactly); integer columns lie within tol of an integer and enter the rows at it (integral=False
    leaves integrality out: a relaxation's point). objective None skips the objective."""
    n = storage.get_col_count()
    assert len(values) == n, (len(values), n)
    at = list(values)
    for j, x in enumerate(values):
        assert math.isfinite(x), j
        lo, up = storage.get_lower_var_bound(j), storage.get_upper_var_bound(j)
        off = storage.get_var_type(j) in SEMI and abs(x) <= tol  # a semi-continuous column may be 0
        assert off or lo - tol * max(1, abs(lo)) <= x <= up + tol * max(1, abs(up)), (j, lo, x, up)
        if integral and storage.get_var_type(j) in INTEGRAL:
            assert abs(x - round(x)) <= tol, (j, x)
            at[j] = float(round(x))
    activity = [Fraction(0)] * storage.get_row_count()
    largest = [0.0] * storage.get_row_count()
    for k in range(storage.get_cell_count()):
        cell = storage.get_cell(k)
        r, c, v = cell.row, cell.col, cell.value
        activity[r] += Fraction(v) * Fraction(at[c])
        largest[r] = max(largest[r], abs(v * at[c]))
    for i in range(storage.get_row_count()):
        left, right = storage.get_row_left_border(i), storage.get_row_right_border(i)
        rounding = Fraction(term_rounding(largest[i]))
        if math.isfinite(left):
            assert activity[i] >= Fraction(left) - Fraction(tol * max(1.0, abs(left))) - rounding, \
                (i, left, float(activity[i]), right)
        if math.isfinite(right):
            assert activity[i] <= Fraction(right) + Fraction(tol * max(1.0, abs(right))) + rounding, \
                (i, left, float(activity[i]), right)
    if objective is None:
        return
    total = storage.get_objective_offset() + sum(storage.get_objective_coef(j) * values[j] for j in range(n))
    assert math.isclose(total, objective, rel_tol=1e-6, abs_tol=1e-6), (total, objective)


def column_names(storage):
    return [storage.get_var_name(j) for j in range(storage.get_col_count())]


class ExactModel:
    """The storage's model (an LP, or a QP) in exact arithmetic: c'x + offset + sum over i <= j of q_ij x_i x_j, with q_ij the
    storage's coefficient of the pair (of x_i^2 on the diagonal)."""

    def __init__(self, storage):
        self.n = n = storage.get_col_count()
        self.cost = [Fraction(storage.get_objective_coef(j)) for j in range(n)]
        self.offset = Fraction(storage.get_objective_offset())
        self.q = [[Fraction(storage.get_objective_quad_item(i, j)) for j in range(n)] for i in range(n)]
        self.sense = -1 if storage.get_maximization() else 1
        self.bounds = [(storage.get_lower_var_bound(j), storage.get_upper_var_bound(j)) for j in range(n)]
        self.rows = [[Fraction(0)] * n for _ in range(storage.get_row_count())]
        for k in range(storage.get_cell_count()):
            cell = storage.get_cell(k)
            self.rows[cell.row][cell.col] += Fraction(cell.value)
        self.sides = [(storage.get_row_left_border(i), storage.get_row_right_border(i))
                      for i in range(storage.get_row_count())]

    def objective(self, x):
        x = [Fraction(v) for v in x]
        value = self.offset + sum(c * v for c, v in zip(self.cost, x))
        return value + sum(self.q[i][j] * x[i] * x[j] for i in range(self.n) for j in range(i, self.n))

    def curvature_times(self, d):
        """Q d for Q the Hessian of the quadratic part."""
        return [2 * self.q[k][k] * d[k] + sum(self.q[k][j] * d[j] for j in range(self.n) if j != k)
                for k in range(self.n)]

    def assert_ray(self, d, x):
        """x meets every bound and row; along d nothing blocks, Qd = 0 and the objective improves."""
        d = [Fraction(v) for v in d]
        for j, (lo, up) in enumerate(self.bounds):
            assert lo <= x[j] <= up, j
            assert not (d[j] < 0 and math.isfinite(lo)) and not (d[j] > 0 and math.isfinite(up)), j
        for row, (left, right) in zip(self.rows, self.sides):
            activity = sum(a * Fraction(v) for a, v in zip(row, x))
            change = sum(a * v for a, v in zip(row, d))
            assert (not math.isfinite(left) or activity >= Fraction(left)) and \
                   (not math.isfinite(right) or activity <= Fraction(right))
            assert not (change < 0 and math.isfinite(left)) and not (change > 0 and math.isfinite(right))
        assert all(v == 0 for v in self.curvature_times(d))
        assert self.sense * sum(c * v for c, v in zip(self.cost, d)) < 0

    def _active_constraints(self, x):
        """The bounds and rows x meets (asserting it meets them all), each with the sign its multiplier must have
        (0: either, an equation), and the gradient there in the minimising sense."""
        normals, signs = [], []
        for j, (lo, up) in enumerate(self.bounds):
            assert lo <= x[j] <= up, j
            if x[j] == lo or x[j] == up:
                e = [Fraction(0)] * self.n
                e[j] = Fraction(1)
                normals.append(e)
                signs.append(0 if lo == up else (1 if x[j] == lo else -1))
        for i, (row, (left, right)) in enumerate(zip(self.rows, self.sides)):
            activity = sum(a * v for a, v in zip(row, x))
            assert (not math.isfinite(left) or activity >= Fraction(left)) and \
                   (not math.isfinite(right) or activity <= Fraction(right)), i
            if activity == left or activity == right:
                normals.append(row)
                signs.append(0 if left == right else (1 if activity == left else -1))
        return normals, signs, [self.sense * (c + g) for c, g in zip(self.cost, self.curvature_times(x))]

    def _balance(self, columns, rhs):
        """sum_t w_t columns[t] = rhs solved by exact elimination: (w, the columns that took a pivot), w 0 on a
        dependent column; (None, pivots) where no w balances rhs."""
        k = len(columns)
        system = [[columns[t][j] for t in range(k)] + [rhs[j]] for j in range(self.n)]
        pivots, r = [], 0
        for col in range(k):
            p = next((i for i in range(r, self.n) if system[i][col] != 0), None)
            if p is None:
                continue
            system[r], system[p] = system[p], system[r]
            for i in range(self.n):
                if i != r and system[i][col] != 0:
                    f = system[i][col] / system[r][col]
                    system[i] = [a - f * b for a, b in zip(system[i], system[r])]
            pivots.append(col)
            r += 1
        if any(row[k] != 0 for row in system[r:]):
            return None, pivots
        w = [Fraction(0)] * k
        for i, col in enumerate(pivots):
            w[col] = system[i][k] / system[i][col]
        return w, pivots

    def assert_kkt(self, x):
        """x meets every bound and row, and multipliers of the constraints it meets with the signs of their sides
        balance the gradient exactly (one solution of that system, by exact elimination): for a convex QP a proof
        that x is optimal. Returns the objective there."""
        x = [Fraction(v) for v in x]
        normals, signs, gradient = self._active_constraints(x)
        # sum_k w_k normal_k = gradient: n equations in the multipliers w, eliminated exactly
        w, _ = self._balance(normals, gradient)
        assert w is not None, "no multipliers balance the gradient"
        assert all(s == 0 or s * v >= 0 for s, v in zip(signs, w)), (signs, w)
        return self.objective(x)

    def assert_kkt_at_a_vertex(self, x):
        """assert_kkt where the active constraints outnumber what fixes x (a degenerate vertex): one elimination may
        leave a multiplier of the wrong sign where others balance the gradient with the right ones. Each subset of
        the active normals, smallest first, is solved exactly; by Caratheodory a subset of independent normals
        holds the multipliers if any do. Returns the objective there."""
        x = [Fraction(v) for v in x]
        normals, signs, gradient = self._active_constraints(x)
        for size in range(min(len(normals), self.n) + 1):
            for pick in itertools.combinations(range(len(normals)), size):
                w, pivots = self._balance([normals[t] for t in pick], gradient)
                if w is None or len(pivots) < size:
                    continue  # no balance on this subset, or dependent normals
                if all(signs[t] == 0 or signs[t] * v >= 0 for t, v in zip(pick, w)):
                    return self.objective(x)
        raise AssertionError("no multipliers of the active constraints' signs balance the gradient")

    def assert_multipliers(self, x, y, z):
        """x meets every bound and row, and the given multipliers of the rows (y) and of the bounds (z), each nonzero
        only at a side x meets and with that side's sign, balance the gradient exactly: for a convex QP a proof that x
        is optimal where the active normals leave the multipliers free (elimination may pick a wrong sign there).
        Returns the objective there."""
        x, y, z = ([Fraction(v) for v in u] for u in (x, y, z))
        for j, (lo, up) in enumerate(self.bounds):
            assert lo <= x[j] <= up, j
            assert z[j] == 0 or x[j] == (lo if z[j] > 0 else up), j
        balance = list(z)
        for i, (row, (left, right)) in enumerate(zip(self.rows, self.sides)):
            activity = sum(a * v for a, v in zip(row, x))
            assert (not math.isfinite(left) or activity >= Fraction(left)) and \
                   (not math.isfinite(right) or activity <= Fraction(right)), i
            assert y[i] == 0 or activity == (left if y[i] > 0 else right), i
            balance = [b + a * y[i] for b, a in zip(balance, row)]
        gradient = [self.sense * (c + g) for c, g in zip(self.cost, self.curvature_times(x))]
        assert gradient == balance, [j for j in range(self.n) if gradient[j] != balance[j]]
        return self.objective(x)


GLPSOL = shutil.which("glpsol")


def glpsol_exact(path):
    """(status, objective) of glpsol --exact on a free MPS file: status 30, 20 or 22 as the solvers give it."""
    if GLPSOL is None:
        pytest.skip("glpsol is not installed")
    status, objective = None, None
    with tempfile.TemporaryDirectory() as folder:
        report = os.path.join(folder, "report.glp")
        subprocess.run([GLPSOL, "--exact", "--freemps", str(path), "-o", report], capture_output=True, check=False,
                       timeout=120)
        with open(report) as f:
            for line in f:
                if line.startswith("Status:"):
                    status = 30 if "OPTIMAL" in line else 22 if "UNBOUNDED" in line else 20 if "INFEASIBLE" in line else None
                if line.startswith("Objective:"):
                    objective = float(line.split("=")[1].split()[0])
    assert status is not None, path
    return status, objective
