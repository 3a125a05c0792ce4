"""Shared pieces of the trellan tests: a korvel manager for LP runs and a model evaluator."""
import plivex.korvel as kve


def make_manager(log_dir, ulmo=True, **params):
    m = kve.manager()
    settings = {"c": "(no)", "log_file_folder": str(log_dir), "log_console_output_level": "error"}
    if ulmo:
        settings["ulmo.algorithm_enable"] = "true"
    settings.update(params)
    assert m.init(settings)
    return m


def storage_snapshot(storage):
    """Everything a model holds, in plain Python values, for equality checks."""
    cells = {}
    for k in range(storage.get_cell_count()):
        cell = storage.get_cell(k)
        r, c, v = cell.row, cell.col, cell.value
        cells[(r, c)] = cells.get((r, c), 0.0) + v
    return {
        "columns": [(storage.get_var_name(j), storage.get_var_type(j), storage.get_lower_var_bound(j),
                     storage.get_upper_var_bound(j)) for j in range(storage.get_col_count())],
        "rows": [(storage.get_row_name(i), storage.get_row_left_border(i), storage.get_row_right_border(i))
                 for i in range(storage.get_row_count())],
        "cells": {k: v for k, v in cells.items() if v != 0.0},
        "objective": [storage.get_objective_coef(j) for j in range(storage.get_col_count())],
        "offset": storage.get_objective_offset(),
        "maximize": storage.get_maximization(),
        "quad": quad_items(storage.get_objective_quad()) if storage.get_objective_quad_count() else {},
    }


def quad_items(matrix):
    return {(int(cell.row), col): cell.value for col in range(matrix.get_cols()) for cell in matrix.get_block(col)}


def rebuild_with_arrays(manager, source, name, algorithm_type=kve.algorithm_type.ulmo):
    """A LinearModel holding the model of a korvel storage, built through trellan's array path: one
    variable array, the matrix product of the constraint matrix with it, array comparisons by row kind
    and one add_constraints call per kind."""
    import numpy as np
    from trellan import LinearModel

    n = source.get_col_count()
    m = source.get_row_count()
    model = LinearModel(manager, name, algorithm_type)
    x = model.create_variable("x", shape=(n,), vtype=[source.get_var_type(j) for j in range(n)],
                              lb=[source.get_lower_var_bound(j) for j in range(n)],
                              ub=[source.get_upper_var_bound(j) for j in range(n)])
    matrix = np.zeros((m, n))
    for k in range(source.get_cell_count()):
        cell = source.get_cell(k)
        r, c, v = cell.row, cell.col, cell.value
        matrix[r, c] += v
    rows = matrix @ x
    lo = np.array([source.get_row_left_border(i) for i in range(m)])
    up = np.array([source.get_row_right_border(i) for i in range(m)])
    names = np.array([source.get_row_name(i) for i in range(m)], dtype=object)
    finite_lo, finite_up = np.isfinite(lo), np.isfinite(up)
    eq = finite_lo & finite_up & (lo == up)
    rng = finite_lo & finite_up & (lo < up)
    le = ~finite_lo & finite_up
    ge = finite_lo & ~finite_up
    for mask, make in [(eq, lambda r, k: r == up[k]), (le, lambda r, k: r <= up[k]), (ge, lambda r, k: r >= lo[k])]:
        if mask.any():
            model.add_constraints(make(rows[mask], mask), list(names[mask]))
    if rng.any():
        model.add_range_constraints(rows[rng], lo[rng], up[rng], list(names[rng]))
    cost = np.array([source.get_objective_coef(j) for j in range(n)])
    model.set_objective(x @ cost + source.get_objective_offset(), maximize=source.get_maximization())
    return model, x
