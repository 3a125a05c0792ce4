"""Netlib models read by korvel, rebuilt through trellan's array path and solved by ULMO, checked against
the known optima and glpsol; trellan models written as free MPS and CPLEX LP text and read back by korvel."""
import csv
import gzip
import math
import os
import shutil

import numpy as np
import pytest

import plivex.korvel as kve
from trellan import LinearModel
from lp_file_writer import (glpsol_objective, lp_name, read_with_korvel, write_cplex_lp, write_free_mps)
from trellan_support import make_manager, rebuild_with_arrays, storage_snapshot

DATA = os.path.join(os.path.dirname(__file__), "..", "data")
MODELS = ["lp/adlittle.mps.gz", "lp/sc50b.mps.gz", "lp/share2b.mps.gz", "lp/e226.mps.gz", "lp/cplex-lp/blend.lp",
          "lp/cplex-lp/kb2.lp"]


def answers():
    with open(os.path.join(DATA, "answers.csv")) as f:
        return {row["file"]: float(row["answer"]) for row in csv.DictReader(f) if row["kind"] == "lp-min"}


def local_copy(rel, tmp_path):
    src = os.path.join(DATA, rel)
    if rel.endswith(".gz"):
        dst = tmp_path / os.path.basename(rel)[:-3]
        with gzip.open(src, "rb") as fin, open(dst, "wb") as fout:
            shutil.copyfileobj(fin, fout)
        return dst
    return src


def by_name(snapshot):
    # rows grouped by kind come in another order: compare them by name
    rows = dict((name, (lo, up)) for name, lo, up in snapshot["rows"])
    return {**snapshot, "rows": rows, "columns": [c[1:] for c in snapshot["columns"]], "cells": None}


@pytest.mark.parametrize("rel", MODELS)
def test_rebuilt_models_reach_the_known_optimum_and_glpsol_agrees(rel, tmp_path):
    expected = answers()[rel]
    source, status = read_with_korvel(local_copy(rel, tmp_path), tmp_path)
    assert status == 30
    manager = make_manager(tmp_path)
    model, x = rebuild_with_arrays(manager, source, os.path.basename(rel))
    assert by_name(storage_snapshot(model.storage)) == by_name(storage_snapshot(source))
    assert model.get_nonzero_count() == source.get_cell_count()
    assert model.solve() == 30
    assert math.isclose(model.get_objective_value(), expected, rel_tol=1e-6, abs_tol=1e-9)
    values = x.values
    assert math.isclose(model.storage.get_objective_offset() + sum(
        model.get_objective_coef(j) * v for j, v in enumerate(values)), expected, rel_tol=1e-6, abs_tol=1e-9)
    manager.stop()
    for lp_format, write in ((False, write_free_mps), (True, write_cplex_lp)):
        path = tmp_path / ("model.lp" if lp_format else "model.mps")
        sign, offset = write(model.storage, path, glpk=True)
        got_status, got = glpsol_objective(path, tmp_path / "glpsol.out", lp_format, sign, offset)
        assert got_status == "OPTIMAL"
        assert math.isclose(got, expected, rel_tol=1e-6, abs_tol=1e-9), (lp_format, got)


def feature_model(manager, maximize):
    model = LinearModel(manager, "features", kve.algorithm_type.ulmo)
    x = model.create_variable("x", shape=(2, 2), lb=[-5, -math.inf, 0, 2], ub=[5, 3, math.inf, 2])
    n = model.create_variable("n", shape=(3,), vtype=kve.var_type.integer, lb=-2, ub=[4, 6, math.inf])
    b = model.create_variable("b", vtype=kve.var_type.binary)
    f = model.add_var("free", lower_bound=-math.inf)
    model.add_constraints(x.sum(axis=1) <= [4, 7], "cap")
    model.add_constraint(n.dot([1, 2, 3]) - 2 * b >= -1, "cover")
    model.add_constraint(x[0, 0] - f == 1.5, "link")
    model.add_range_constraint(n[0] + x[1, 1] + f, -3, 8, "range")
    model.set_objective(x.sum() + 2 * n[1] - b + 0.5 * f + 7.25, maximize=maximize)
    return model


@pytest.mark.parametrize("maximize", [False, True])
def test_written_models_read_back_equal(maximize, tmp_path):
    manager = make_manager(tmp_path)
    model = feature_model(manager, maximize)
    expected = storage_snapshot(model.storage)
    path = tmp_path / "features.mps"
    write_free_mps(model.storage, path)
    read, _ = read_with_korvel(path, tmp_path)
    assert storage_snapshot(read) == expected
    assert read.get_model_name() == "features"
    # CPLEX LP text has no ranged rows: the same model without the range row, names in LP form
    model.storage.set_row_borders(model.get_constraint_names().index("range"), -math.inf, 8)
    lp_expected = storage_snapshot(model.storage)
    lp_expected["columns"] = [(lp_name(c[0]),) + c[1:] for c in lp_expected["columns"]]
    lp_expected["rows"] = [(lp_name(r[0]),) + r[1:] for r in lp_expected["rows"]]
    path = tmp_path / "features.lp"
    write_cplex_lp(model.storage, path)
    read, _ = read_with_korvel(path, tmp_path)
    assert storage_snapshot(read) == lp_expected
    manager.stop()
