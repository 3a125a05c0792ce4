import csv
import gzip
import math
import os
import shutil

import pytest

import plivex.korvel as kve
from conftest import DATA, make_manager, small_lp as small

MODELS = ["lp/adlittle.mps.gz", "lp/e226.mps.gz", "lp/sc50b.mps.gz", "lp/share2b.mps.gz", "lp/cplex-lp/blend.lp", "lp/cplex-lp/kb2.lp"]


def answers():
    with open(os.path.join(DATA, "answers.csv")) as f:
        return {row["file"]: float(row["answer"]) for row in csv.DictReader(f) if row["kind"] == "lp-min"}


def local_copy(rel, tmp_path):
    src = os.path.join(DATA, rel)
    if rel.endswith(".gz"):
        dst = tmp_path / os.path.basename(rel)[:-3]
        with gzip.open(src, "rb") as fin, open(dst, "wb") as fout:
            shutil.copyfileobj(fin, fout)
        return str(dst)
    return src


def manager(tmp_path, **extra):
    return make_manager(tmp_path, **{"ulmo.algorithm_enable": "true"}, **extra)


@pytest.mark.parametrize("rel", MODELS)
def test_file_and_python_storage_reach_the_known_optimum(rel, tmp_path):
    expected = answers()[rel]
    m = manager(tmp_path, lp=local_copy(rel, tmp_path))
    assert m.run() == 30
    sol = m.get_lp_solution(kve.algorithm_type.ulmo)
    assert sol is not None and sol.is_valid()
    assert math.isclose(sol.get_objective_value(), expected, rel_tol=1e-6, abs_tol=1e-6)
    read = m.get_lp_storage(kve.algorithm_type.ulmo)
    m.stop()
    # the same model handed over as a Python storage
    m2 = manager(tmp_path)
    m2.set_input_lp_storage(kve.lp_storage(read))
    assert m2.run() == 30
    sol2 = m2.get_lp_solution(kve.algorithm_type.ulmo)
    assert sol2.is_valid()
    assert math.isclose(sol2.get_objective_value(), expected, rel_tol=1e-6, abs_tol=1e-6)
    m2.stop()


@pytest.mark.parametrize("cost, status, valid, objective", [
    ((2.0, 1.0), 30, True, 2.0),
    (None, 30, True, None),  # feasibility problem: empty objective
    ((-3.0, 1.0), 22, False, None),
])
def test_python_storage_statuses(cost, status, valid, objective, tmp_path):
    m = manager(tmp_path)
    m.set_input_lp_storage(small(cost))
    assert m.run() == status
    sol = m.get_lp_solution(kve.algorithm_type.ulmo)
    assert sol is not None and sol.is_valid() == valid
    if valid:
        x, y = sol.get_x(0), sol.get_x(1)
        assert x + y >= 2 - 1e-9 and x - y <= 1 + 1e-9 and x >= -1e-9 and y >= -1e-9
    if objective is not None:
        assert math.isclose(sol.get_objective_value(), objective, abs_tol=1e-9)
    m.stop()
