"""VAVO's QP solver through the manager: every shared QP by either reader and from a Python storage
reaches its known optimum at a feasible point (the C++ tests check the multipliers)."""
import csv
import gzip
import os
import shutil

import pytest

import plivex.korvel as kve
from conftest import DATA, make_manager
from test_vavo import check_point

VAVO = kve.algorithm_type.vavo
# AUG3DCQP's null space takes the active-set loop seconds per solve: its three solves run in C++ only.
SLOW = {"AUG3DCQP.QPS.gz"}


def answers():
    with open(os.path.join(DATA, "answers.csv")) as f:
        return {row["file"]: float(row["answer"]) for row in csv.DictReader(f) if row["kind"] == "qp-min"}


def qp_files():
    return sorted("qp/" + f for f in os.listdir(os.path.join(DATA, "qp")) if f not in SLOW)


def close(value, expected):
    return abs(value - expected) <= 1e-6 * max(1.0, abs(expected))


@pytest.mark.parametrize("rel", qp_files())
def test_every_qp_by_either_reader_and_from_a_storage(rel, tmp_path):
    expected = answers()[rel]
    # VAVO's reader picks the format by the extension: QPS is free MPS.
    path = tmp_path / (os.path.basename(rel).split(".")[0] + ".mps")
    with gzip.open(os.path.join(DATA, rel), "rb") as fin, open(path, "wb") as fout:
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
