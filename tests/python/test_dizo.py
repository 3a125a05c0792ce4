"""VAVO on DIZO's presolve road (vavo.dizo_use): every LP reaches its known optimum and the returned point,
postsolved by DIZO, meets the original model; verdicts of infeasible and unbounded models are kept."""
import math
import os

import pytest

import plivex.korvel as kve
from conftest import DATA
from test_vavo import INFEASIBLE_LP, UNBOUNDED_LP, CONTRADICTORY_LP, answers, check_point, local_copy, manager, write

VAVO = kve.algorithm_type.vavo


def all_lp_files():
    files = sorted("lp/" + f for f in os.listdir(os.path.join(DATA, "lp")) if f.endswith(".mps.gz"))
    return files + sorted("lp/cplex-lp/" + f for f in os.listdir(os.path.join(DATA, "lp", "cplex-lp")))


@pytest.mark.parametrize("rel", all_lp_files())
def test_every_lp_through_dizo_reaches_its_optimum_in_the_original_model(rel, tmp_path):
    expected = answers()[rel]
    path = local_copy(rel, tmp_path)
    m = manager(tmp_path, lp=path, **{"vavo.dizo_use": "true"})
    assert m.run() == 30
    sol = m.get_lp_solution(VAVO)
    assert sol is not None and sol.is_valid()
    assert math.isclose(sol.get_objective_value(), expected, rel_tol=1e-6, abs_tol=1e-6)
    original = kve.lp_storage(m.get_lp_storage(VAVO))
    assert sol.get_x_size() == original.get_col_count()
    check_point(original, sol)
    m.stop()


@pytest.mark.parametrize("text, status", [(INFEASIBLE_LP, 20), (UNBOUNDED_LP, 22), (CONTRADICTORY_LP, 20)])
def test_verdicts_are_kept_through_dizo(text, status, tmp_path):
    path = write(tmp_path, "case.lp", text)
    m = manager(tmp_path, lp=path, **{"vavo.dizo_use": "true"})
    assert m.run() == status
    m.stop()


def test_dizo_parameters_are_checked_at_set_time(tmp_path):
    m = manager(tmp_path)
    assert m.set_params({"dizo.max_threads": "4", "dizo.feasibility_tolerance": "1e-7"})
    assert not m.set_params({"dizo.max_threads": "-1"})
    assert not m.set_params({"dizo.feasibility_tolerance": "0.5"})
    assert not m.set_params({"dizo.show_stat": "maybe"})
    m.stop()
