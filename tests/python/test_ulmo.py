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


def quadratic_storage():
    """min -x + x^2/2 over x + y <= 10: the optimum -1/2 at x = 1 (the linear part alone: -10)."""
    s = kve.lp_storage()
    x, y = s.add_var("x"), s.add_var("y")
    r = s.add_row_info(kve.ineq_type.less_equal, "c")
    assert s.set_row_rhs(r, 10.0) and s.add_cell(r, x, 1.0) and s.add_cell(r, y, 1.0)
    s.update_objective_size(2)
    assert s.add_objective_item(x, -1.0)
    s.init_objective_quad(2)
    assert s.set_objective_quad_item(x, x, 0.5)
    return s


def test_quadratic_objective_is_refused(tmp_path):
    m = manager(tmp_path)
    m.set_input_lp_storage(quadratic_storage())
    assert m.run() == 101
    m.stop()
    path = tmp_path / "qp.lp"
    path.write_text("min\n obj: - x + [ x ^ 2 ] / 2\nst\n c: x + y <= 10\nend\n")
    m = manager(tmp_path, lp=str(path))
    assert m.run() == 101
    m.stop()


def bounds_only(costs, boxes, rows=()):
    s = kve.lp_storage()
    for j, (lo, up) in enumerate(boxes):
        x = s.add_var("x%d" % j)
        assert s.set_lower_var_bound(x, lo) and s.set_upper_var_bound(x, up)
    s.update_objective_size(len(costs))
    for j, c in enumerate(costs):
        if c:
            assert s.add_objective_item(j, c)
    for kind, rhs in rows:
        assert s.set_row_rhs(s.add_row_info(kind, "r"), rhs)
    return s


@pytest.mark.parametrize("costs, boxes, rows, status, point", [
    ((-1.0, 2.0), [(0, 3), (-1, 5)], (), 30, [3.0, -1.0]),
    ((0.0, 0.0), [(-math.inf, math.inf), (2, 4)], (), 30, [0.0, 2.0]),
    ((-1.0,), [(0, math.inf)], (), 22, None),
    ((1.0,), [(-math.inf, math.inf)], (), 22, None),
    ((1.0,), [(0, 1)], [(kve.ineq_type.less_equal, 5.0)], 30, [0.0]),        # rows without cells
    ((1.0,), [(0, 1)], [(kve.ineq_type.greater_equal, 1.0)], 20, None),     # 0 >= 1
])
def test_storage_without_rows_or_cells_is_solved_by_its_bounds(costs, boxes, rows, status, point, tmp_path):
    for family, kind in (("ulmo", kve.algorithm_type.ulmo), ("vavo", kve.algorithm_type.vavo)):
        m = make_manager(tmp_path, **{family + ".algorithm_enable": "true"})
        m.set_input_lp_storage(bounds_only(costs, boxes, rows))
        assert m.run() == status, family
        if point is not None:
            sol = m.get_lp_solution(kind)
            assert [sol.get_x(j) for j in range(len(point))] == point, family
            assert sol.get_objective_value() == sum(c * v for c, v in zip(costs, point)), family
        m.stop()


def test_unwritable_solution_folder_fails_the_run(tmp_path):
    blocked = tmp_path / "file"
    blocked.write_text("")
    m = manager(tmp_path, lp=local_copy("lp/adlittle.mps.gz", tmp_path), **{"ulmo.write_solution_dir": str(blocked / "sub")})
    assert m.run() == 101
    m.stop()


@pytest.mark.parametrize("costs, boxes, borders, status, objective", [
    ((1.0, 1.0), [(1.0, 0.0), (0, math.inf)], [(1.0, math.inf)], 20, None),   # crossed column bounds
    ((1.0, 1.0), [(0, math.inf), (0, math.inf)], [(2.0, 1.0)], 20, None),     # crossed row borders
    ((math.inf, 1.0), [(0, math.inf), (0, math.inf)], [(1.0, math.inf)], 101, None),
    ((math.nan, 1.0), [(0, math.inf), (0, math.inf)], [(1.0, math.inf)], 101, None),
    ((1e300, 1.0), [(0, math.inf), (0, math.inf)], [(1.0, math.inf)], 30, 1.0),  # the huge cost stays at zero
])
def test_storage_edges_answer_alike_in_both_families(costs, boxes, borders, status, objective, tmp_path):
    def storage():
        s = kve.lp_storage()
        for j, (lo, up) in enumerate(boxes):
            x = s.add_var("x%d" % j)
            s.set_lower_var_bound(x, lo)
            s.set_upper_var_bound(x, up)
        for i, (lo, up) in enumerate(borders):
            r = s.add_row_info(kve.ineq_type.greater_equal, "r%d" % i)
            s.set_row_borders(r, lo, up)
            for j in range(len(boxes)):
                assert s.add_cell(r, j, 1.0)
        s.update_objective_size(len(boxes))
        for j, c in enumerate(costs):
            s.add_objective_item(j, c)
        return s
    for family, kind in (("ulmo", kve.algorithm_type.ulmo), ("vavo", kve.algorithm_type.vavo)):
        m = make_manager(tmp_path, **{family + ".algorithm_enable": "true"})
        m.set_input_lp_storage(storage())
        assert m.run() == status, family
        if objective is not None:
            assert math.isclose(m.get_lp_solution(kind).get_objective_value(), objective), family
        m.stop()
