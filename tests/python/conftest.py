"""Fixtures and helpers shared by the Python tests."""
import os

# Dense algebra in the tests is small: one BLAS thread, which a loaded machine cannot stall (set
# before any test module imports numpy).
os.environ.setdefault("OPENBLAS_NUM_THREADS", "1")

import pytest

import plivex.korvel as kve  # a missing or broken module fails every test, it never skips them

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")


def small_lp(cost):
    """x + y >= 2, x - y <= 1, x, y >= 0 with the given costs (None: no objective)."""
    s = kve.lp_storage()
    x = s.add_var("x")
    y = s.add_var("y")
    r1 = s.add_row_info(kve.ineq_type.greater_equal, "r1")
    assert s.set_row_rhs(r1, 2.0)
    r2 = s.add_row_info(kve.ineq_type.less_equal, "r2")
    assert s.set_row_rhs(r2, 1.0)
    assert s.add_cell(r1, x, 1.0) and s.add_cell(r1, y, 1.0)
    assert s.add_cell(r2, x, 1.0) and s.add_cell(r2, y, -1.0)
    if cost is not None:
        s.update_objective_size(2)
        assert s.add_objective_item(x, cost[0]) and s.add_objective_item(y, cost[1])
    return s


def make_manager(log_folder, **params):
    """An initialised manager that logs into log_folder, quiet on the console; params add settings."""
    m = kve.manager()
    settings = {"log_file_folder": str(log_folder), "c": "(no)"}
    settings.update(params)
    assert m.init(settings)
    return m


@pytest.fixture(scope="module")
def module_manager(tmp_path_factory):
    """One live manager for a test module (storages and interpreters read parameters and log through it)."""
    m = make_manager(tmp_path_factory.mktemp("log"))
    yield m
    m.stop()
