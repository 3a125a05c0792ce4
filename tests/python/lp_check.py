"""A solution point against an LP storage (bounds, rows, integrality, the objective it reports), with
column values given by index or by column name."""
import math
from fractions import Fraction

import plivex.korvel as kve

INTEGRAL = (kve.var_type.integer, kve.var_type.binary)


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
        assert lo - tol * max(1, abs(lo)) <= x <= up + tol * max(1, abs(up)), (j, lo, x, up)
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


def values_by_name(storage, solution, names):
    """The solution of `storage` (one value per column of it) rearranged into the column order given by
    `names`: for a point reported against a model whose columns come in another order."""
    index = {storage.get_var_name(j): j for j in range(storage.get_col_count())}
    assert len(index) == storage.get_col_count()
    return [solution.get_x(index[name]) for name in names]


def column_names(storage):
    return [storage.get_var_name(j) for j in range(storage.get_col_count())]
