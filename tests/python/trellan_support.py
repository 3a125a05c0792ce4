"""Shared pieces of the trellan tests: a korvel manager for LP runs and a model evaluator."""
import plivex.korvel as kve


def make_manager(log_dir, ulmo=True, **params):
    m = kve.manager()
    settings = {"c": "(no)", "log_file_folder": str(log_dir), "log_console_output_level": "critical"}
    if ulmo:
        settings["ulmo.algorithm_enable"] = "true"
    settings.update(params)
    assert m.init(settings)
    return m


def storage_snapshot(storage):
    """Everything a model holds, in plain Python values, for equality checks."""
    cells = {}
    for k in range(storage.get_cell_count()):
        r, c, v = storage.get_cell(k)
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
