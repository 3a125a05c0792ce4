"""The Python twin of tests/cpp/common/lp_certificate.hpp's point check: a solution point against an
LP storage (bounds, rows, integrality, the objective it reports), with column values given by index
or by column name."""
import math

import plivex.korvel as kve

INTEGRAL = (kve.var_type.integer, kve.var_type.binary)


def check_point(storage, values, objective, tol=1e-6, integral=True):
    """values: one value per column of the storage, in its order. Tolerances scale with the size of
    the numbers each test adds up; integral=False leaves integrality out (a relaxation's point)."""
    n = storage.get_col_count()
    assert len(values) == n, (len(values), n)
    for j, x in enumerate(values):
        assert math.isfinite(x), j
        lo, up = storage.get_lower_var_bound(j), storage.get_upper_var_bound(j)
        assert lo - tol * max(1, abs(lo)) <= x <= up + tol * max(1, abs(up)), (j, lo, x, up)
        if integral and storage.get_var_type(j) in INTEGRAL:
            assert abs(x - round(x)) <= tol * max(1, abs(x)), (j, x)
    activity = [0.0] * storage.get_row_count()
    size = [0.0] * storage.get_row_count()
    for k in range(storage.get_cell_count()):
        r, c, v = storage.get_cell(k)
        activity[r] += v * values[c]
        size[r] += abs(v * values[c])
    for i in range(storage.get_row_count()):
        left, right = storage.get_row_left_border(i), storage.get_row_right_border(i)
        slack = tol * max(1.0, size[i], abs(left) if math.isfinite(left) else 0, abs(right) if math.isfinite(right) else 0)
        assert left - slack <= activity[i] <= right + slack, (i, left, activity[i], right)
    total = storage.get_objective_offset() + sum(storage.get_objective_coef(j) * values[j] for j in range(n))
    assert math.isclose(total, objective, rel_tol=1e-6, abs_tol=1e-6), (total, objective)


def values_by_name(storage, solution, names):
    """The solution of `storage` (one value per column of it) rearranged into the column order given by
    `names`: for a point reported against a model whose columns come in another order."""
    index = {storage.get_var_name(j): j for j in range(storage.get_col_count())}
    assert len(index) == storage.get_col_count()
    return [solution.get_x(index[name]) for name in names]


def column_names(storage):
    return [storage.get_var_name(j) for j in range(storage.get_col_count())]
