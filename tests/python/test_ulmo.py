import csv
import gzip
import math
import os
import shutil
import subprocess
import sys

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


@pytest.mark.parametrize("limit, status", [("0", 30), ("1e-9", 102)])
def test_a_time_limit_of_0_is_no_limit_and_a_positive_one_stops(limit, status, tmp_path):
    rel = "lp/adlittle.mps.gz"
    m = manager(tmp_path, lp=local_copy(rel, tmp_path), **{"ulmo.time_limit": limit})
    assert m.run() == status
    sol = m.get_lp_solution(kve.algorithm_type.ulmo)
    if status == 30:
        assert math.isclose(sol.get_objective_value(), answers()[rel], rel_tol=1e-6)
    m.stop()


def test_a_primal_check_that_comes_back_to_its_basis_ends_at_the_optimum(tmp_path):
    # pilot with the primal, unscaled (devex pricing): the polish of its first optimum prices at round-off
    # tolerances, and reduced costs of 1e-15 on fresh factors sent its primal through four bases, one pivot
    # and one refactorization each, until the time limit. Oracle: the known optimum of the netlib model.
    rel = "lp/pilot.mps.gz"
    logs = tmp_path / "logs"
    m = manager(logs, lp=local_copy(rel, tmp_path), **{"ulmo.use_dual_simplex": "false", "ulmo.use_scaling": "false",
                                                        "ulmo.optimization_rule": "devex", "ulmo.time_limit": "60"})
    assert m.run() == 30
    sol = m.get_lp_solution(kve.algorithm_type.ulmo)
    assert math.isclose(sol.get_objective_value(), answers()[rel], rel_tol=1e-6)
    m.stop()
    text = "".join(open(os.path.join(d, f), errors="replace").read() for d, _, fs in os.walk(logs) for f in fs
                   if f.endswith(".log"))
    assert "Primal: the double check came back to a basis it checked before" in text


@pytest.mark.parametrize("dual, scaling", [("true", "false"), ("true", "true"), ("false", "false")])
def test_a_dual_check_that_comes_back_to_its_basis_ends_at_the_optimum(dual, scaling, tmp_path):
    # r1 and r2 hold 1e11 x1 at 5.1e10 from both sides: on fresh factors the basic slack of either lies
    # a unit in the last place of 5.1e10 outside its side, so the dual's check pivoted between the two
    # without end (101 once its stall guard gave up). Oracle: exact enumeration in rationals.
    import exact_mip
    name = "repro/dual-check-returns-to-its-basis.mps"
    model = exact_mip.read_mps(os.path.join(DATA, name), doubles=True)
    answers = exact_mip.optima(model)
    with open(os.path.join(DATA, "answers.csv")) as f:
        assert {row["file"]: row["answer"] for row in csv.DictReader(f)}[name] == str(answers[0])
    m = manager(tmp_path, lp=os.path.join(DATA, name),
                **{"ulmo.use_dual_simplex": dual, "ulmo.use_scaling": scaling})
    status = int(m.run())
    sol = m.get_lp_solution(kve.algorithm_type.ulmo)
    point = [sol.get_x(j) for j in range(sol.get_x_size())] if sol is not None and sol.is_valid() else None
    obj = sol.get_objective_value() if point is not None else None
    m.stop()
    assert exact_mip.judge(model, answers, status, obj, point) is None, (status, obj, point)


def ray_behind_huge_cost(cost):
    """max cost x0 - 2 x2 over -1e14 x2 >= 1.9999982e14, x0 in [-1, 1], x2 <= 0 (the file
    repro/ulmo-unbounded-lp-answered-optimal.mps at cost 9e9)."""
    s = kve.lp_storage()
    x0, x2 = s.add_var("x0"), s.add_var("x2")
    s.set_lower_var_bound(x0, -1.0)
    s.set_upper_var_bound(x0, 1.0)
    s.set_lower_var_bound(x2, -math.inf)
    s.set_upper_var_bound(x2, 0.0)
    r = s.add_row_info(kve.ineq_type.greater_equal, "r0")
    s.set_row_borders(r, 199999820000000.0, math.inf)
    assert s.add_cell(r, x2, -1e14)
    s.update_objective_size(2)
    assert s.add_objective_item(x0, cost) and s.add_objective_item(x2, -2.0)
    s.set_maximization(True)
    return s


def assert_exact_ray(model, point, ray):
    """point meets every bound and row exactly, point + t ray does for every t >= 0, and the objective
    improves along ray: the LP is unbounded (rational arithmetic over the doubles of the file)."""
    from fractions import Fraction as F
    x, v = [F(p) for p in point], [F(r) for r in ray]
    for lo, up, xj, vj in zip(model.lower, model.upper, x, v):
        assert (lo is None or (xj >= lo and vj >= 0)) and (up is None or (xj <= up and vj <= 0))
    for coefs, lo, up in model.rows:
        a = sum(c * x[j] for j, c in coefs.items())
        move = sum(c * v[j] for j, c in coefs.items())
        assert (lo is None or (a >= lo and move >= 0)) and (up is None or (a <= up and move <= 0))
    gain = sum(c * vj for c, vj in zip(model.cost, v))
    assert gain > 0 if model.maximise else gain < 0


# (file, a point, a ray): a column whose own cost 2 or 3 pulls it along a side without bound or border
# (x2 -> -inf), beside another column's cost of 9e9 or 1e9. The answer check measured its reduced cost in
# units of that cost (2e-10, 3e-9) and the point was answered optimal.
FREE_DIRECTION = [
    ("ulmo-unbounded-lp-answered-optimal.mps", (1, -1.9999982), (0, -1)),
    ("ulmo-unbounded-free-column-beside-1e9-cost.mps", (2, 4, -10), (0, 0, -1)),
]


@pytest.mark.parametrize("dual, scaling", [("true", "false"), ("true", "true"), ("false", "false"), ("false", "true")])
@pytest.mark.parametrize("name, point, ray", FREE_DIRECTION, ids=[case[0] for case in FREE_DIRECTION])
def test_a_column_free_to_lower_the_objective_is_no_optimum(dual, scaling, name, point, ray, tmp_path):
    import exact_mip
    path = os.path.join(DATA, "repro", name)
    assert_exact_ray(exact_mip.read_mps(path, doubles=True), point, ray)
    m = manager(tmp_path, lp=path, **{"ulmo.use_dual_simplex": dual, "ulmo.use_scaling": scaling})
    assert m.run() == 22
    m.stop()


@pytest.mark.parametrize("cost", [9.0, 9e6, 9e9])
def test_a_column_free_to_lower_the_objective_beside_any_cost_is_no_optimum(cost, tmp_path):
    # The first file's model with other costs of x0, as a Python storage: from 9e6 on it was answered 30.
    m = manager(tmp_path)
    m.set_input_lp_storage(ray_behind_huge_cost(cost))
    assert m.run() == 22
    m.stop()


@pytest.mark.parametrize("cost, status, valid, objective", [
    ((2.0, 1.0), 30, True, 2.0),
    (None, 101, None, None),  # empty objective list: the storage is not used, and no LP file is named
    ((-3.0, 1.0), 22, False, None),
])
def test_python_storage_statuses(cost, status, valid, objective, tmp_path):
    m = manager(tmp_path)
    m.set_input_lp_storage(small(cost))
    assert m.run() == status
    sol = m.get_lp_solution(kve.algorithm_type.ulmo)
    if valid is None:
        assert sol is None
        m.stop()
        return
    assert sol is not None and sol.is_valid() == valid
    if valid:
        x, y = sol.get_x(0), sol.get_x(1)
        assert x + y >= 2 - 1e-9 and x - y <= 1 + 1e-9 and x >= -1e-9 and y >= -1e-9
    if objective is not None:
        assert math.isclose(sol.get_objective_value(), objective, abs_tol=1e-9)
    m.stop()


def equation_chain(m):
    """m equations c_(j-1) + c_j / 32 + t_j = b_j (row 0 without c_(-1)), every column >= 0 and only t costing
    (1 each). c = 1, t = 0 meets every row exactly (b_0 = 1/32, else 33/32), so 0 is the optimum. The columns
    without cost chain into a triangular basis whose inverse grows as 32^m."""
    s = kve.lp_storage()
    c = [s.add_var("c%d" % j) for j in range(m)]
    t = [s.add_var("t%d" % j) for j in range(m)]
    for j in range(m):
        r = s.add_row_info(kve.ineq_type.equality, "r%d" % j)
        b = 1 / 32 if j == 0 else 33 / 32
        assert s.set_row_borders(r, b, b)
        assert s.add_cell(r, c[j], 1 / 32) and s.add_cell(r, t[j], 1.0)
        if j > 0:
            assert s.add_cell(r, c[j - 1], 1.0)
    s.update_objective_size(2 * m)
    for j in range(m):
        assert s.add_objective_item(t[j], 1.0)
    return s


@pytest.mark.parametrize("settings, status", [
    ({}, 101),  # the dual road starts from the columns without cost: that basis is singular in double
    ({"ulmo.use_dual_simplex": "false"}, 30),
    ({"ulmo.initial_basis_rule": "none"}, 30),
])
def test_all_equation_lp_on_each_start(settings, status, tmp_path):
    from lp_check import check_point
    m = manager(tmp_path, **settings)
    storage = equation_chain(64)
    m.set_input_lp_storage(storage)
    assert m.run() == status
    sol = m.get_lp_solution(kve.algorithm_type.ulmo)
    values = [sol.get_x(j) for j in range(sol.get_x_size())]
    if status == 30:
        assert sol.is_valid()
        check_point(storage, values, sol.get_objective_value())
        assert abs(sol.get_objective_value()) <= 1e-9
    else:
        # nothing was solved: the model keeps the solution it was loaded with, no point and no objective value
        assert not sol.is_valid() and values == [0.0] * 128 and math.isinf(sol.get_objective_value())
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


@pytest.mark.parametrize("costs, boxes, rows", [
    ((-1.0, 2.0), [(0, 3), (-1, 5)], ()),
    ((0.0, 0.0), [(-math.inf, math.inf), (2, 4)], ()),
    ((-1.0,), [(0, math.inf)], ()),
    ((1.0,), [(0, 1)], [(kve.ineq_type.less_equal, 5.0)]),        # rows without cells
    ((1.0,), [(0, 1)], [(kve.ineq_type.greater_equal, 1.0)]),     # 0 >= 1
])
def test_storage_without_rows_or_cells(costs, boxes, rows, tmp_path):
    # A storage without rows or cells counts as empty: neither family uses it, and without an LP file
    # each ends 101 without a solution.
    for family, text in (("vavo", "{VAVO} Input LP file name is empty!"), ("ulmo", "Input LP file name is empty.")):
        m = make_manager(tmp_path / family, **{family + ".algorithm_enable": "true"})
        m.set_input_lp_storage(bounds_only(costs, boxes, rows))
        assert m.run() == 101, family
        solution = m.get_lp_solution(getattr(kve.algorithm_type, family))
        assert solution is None or not solution.is_valid(), family
        m.stop()
        log = "".join(p.read_text(errors="replace") for p in (tmp_path / family).rglob("*.log"))
        assert text in log, family


@pytest.mark.parametrize("setting, line", [
    ({"ulmo.write_solution_dir": "{blocked}"}, "Unable to write the solution file into folder"),
    ({"ulmo.saving_statistics": "true", "ulmo.statistics_dir": "{blocked}"},
     "Unable to write the statistics file into folder"),
])
def test_an_unwritable_output_folder_is_an_error_line_and_the_optimum_stands(setting, line, tmp_path):
    blocked = tmp_path / "file"
    blocked.write_text("")
    settings = {k: v.format(blocked=blocked / "sub") for k, v in setting.items()}
    m = manager(tmp_path / "log", lp=local_copy("lp/adlittle.mps.gz", tmp_path), **settings)
    assert m.run() == 30
    sol = m.get_lp_solution(kve.algorithm_type.ulmo)
    assert sol is not None and sol.is_valid()
    assert sol.get_objective_value() == pytest.approx(answers()["lp/adlittle.mps.gz"], rel=1e-6)
    m.stop()
    logs = "".join(p.read_text(errors="replace") for p in (tmp_path / "log").glob("*.log"))
    assert line in logs


@pytest.mark.parametrize("costs, boxes, borders, status, objective", [
    ((1.0, 1.0), [(1.0, 0.0), (0, math.inf)], [(1.0, math.inf)], 20, None),   # crossed column bounds
    ((1.0, 1.0), [(10.0, 3.0, "semi"), (0, math.inf)], [(1.0, math.inf)], 30, 1.0),  # a semi column: only 0
    ((-1.0, 1.0), [(-1.0, -5.0, "semi"), (0, math.inf)], [(1.0, math.inf)], 30, 1.0),
    ((1.0, 1.0), [(0, math.inf), (0, math.inf)], [(2.0, 1.0)], 20, None),     # crossed row borders
    ((math.inf, 1.0), [(0, math.inf), (0, math.inf)], [(1.0, math.inf)], 101, None),
    ((math.nan, 1.0), [(0, math.inf), (0, math.inf)], [(1.0, math.inf)], 101, None),
    ((1e300, 1.0), [(0, math.inf), (0, math.inf)], [(1.0, math.inf)], 30, 1.0),  # the huge cost stays at zero
])
def test_storage_edges_answer_alike_in_both_families(costs, boxes, borders, status, objective, tmp_path):
    def storage():
        s = kve.lp_storage()
        for j, (lo, up, *semi) in enumerate(boxes):
            x = s.add_var("x%d" % j)
            s.set_lower_var_bound(x, lo)
            s.set_upper_var_bound(x, up)
            if semi:
                assert s.set_var_as_semi(x)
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


def ulmo_record(folder):
    """The ULMO record of the one statistics file in the folder."""
    import json

    files = [f for f in os.listdir(folder) if f.endswith(".json")]
    assert len(files) == 1, files
    with open(os.path.join(folder, files[0])) as f:
        return files[0], json.load(f)


@pytest.mark.parametrize("dual", ["true", "false"])
def test_statistics_file_is_written_and_read_back(dual, tmp_path):
    stats = tmp_path / "stats"
    m = manager(tmp_path, lp=local_copy("lp/adlittle.mps.gz", tmp_path),
                **{"ulmo.use_dual_simplex": dual, "ulmo.saving_statistics": "true",
                   "ulmo.statistics_dir": str(stats), "ulmo.statistics_prefix": "run"})
    assert m.run() == 30
    m.stop()
    name, data = ulmo_record(stats)
    assert name.startswith("run")
    record = data["ULMO"]
    keys = ("prim_ph1_iters", "prim_ph2_iters", "dual_ph1_iters", "dual_ph2_iters")
    assert all(k in record for k in keys), record
    # Every iteration is counted under the dual's phases, whichever method ran.
    assert record["prim_ph1_iters"] == record["prim_ph2_iters"] == 0, record
    assert record["dual_ph1_iters"] + record["dual_ph2_iters"] == record["total_iters"] > 0, record


def test_statistics_of_a_python_storage_have_no_file_name_and_the_optimum_stands(tmp_path):
    # No reader recorded the storage's input statistics, which name the file: the profiler says so
    # in an error line, writes no file, and the answer stands.
    stats = tmp_path / "stats"
    m = manager(tmp_path / "log", **{"ulmo.saving_statistics": "true", "ulmo.statistics_dir": str(stats)})
    s = small((1.0, 2.0))
    s.set_file_name(str(tmp_path / "model.lp"))
    m.set_input_lp_storage(s)
    assert m.run() == 30
    assert m.get_lp_solution(kve.algorithm_type.ulmo).is_valid()
    m.stop()
    logs = "".join(p.read_text(errors="replace") for p in (tmp_path / "log").glob("*.log"))
    assert "Unable to get tag <input_model> for statistics file." in logs
    assert not list(stats.glob("*.json"))


def singular_start():
    """min y s.t. 0.25 x + y = 1, x in [0, 10], y >= 0: the crash basis holds x, whose 0.25 the LU
    refuses under a singularity threshold of 0.5."""
    s = kve.lp_storage()
    x, y = s.add_var("x"), s.add_var("y")
    assert s.set_upper_var_bound(x, 10.0)
    r = s.add_row_info(kve.ineq_type.equality, "r")
    assert s.set_row_rhs(r, 1.0)
    assert s.add_cell(r, x, 0.25) and s.add_cell(r, y, 1.0)
    s.update_objective_size(2)
    assert s.add_objective_item(y, 1.0)
    return s


@pytest.mark.parametrize("verbose", ["0", "3"])
def test_singular_basis_dump_once_per_process(verbose, tmp_path):
    # The dump is written once per process, at any verbose level: each case runs in a fresh one.
    code = (
        "import sys, plivex.korvel as kve\n"
        "from test_ulmo import singular_start, manager\n"
        "import pathlib\n"
        "for k in range(2):\n"
        "    m = manager(pathlib.Path(sys.argv[1]) / str(k), **{'ulmo.lu_fact_singular_threshold': '0.5', "
        "'ulmo.verbose_level': sys.argv[2]})\n"
        "    m.set_input_lp_storage(singular_start())\n"
        "    print('answer', m.run(), flush=True)\n"
        "    m.stop()\n")
    env = dict(os.environ, PYTHONPATH=os.pathsep.join([os.path.dirname(__file__)] + sys.path))
    p = subprocess.run([sys.executable, "-P", "-c", code, str(tmp_path), verbose], capture_output=True, text=True,
                       env=env, timeout=120)
    assert p.returncode == 0, p.stderr
    # x re-enters whenever it can and every basis holding it is refused: the dual gives up after a
    # few repairs (it once repaired over two thousand times), and the solve fails.
    assert [l.split()[1] for l in p.stdout.splitlines() if l.startswith("answer ")] == ["101", "101"]
    found = [f for _, _, files in os.walk(tmp_path) for f in files if f.startswith("singular_basis_dump")]
    assert len(found) == 1
    logs = "".join(open(os.path.join(d, f), errors="replace").read() for d, _, fs in os.walk(tmp_path) for f in fs
                   if f.endswith(".log"))
    assert logs.count("Singular-basis diag: dependent pos") == 1
    assert "{ERROR} |[ulmo] LU decomposition failed: the basis matrix may be singular." in logs
    assert 0 < logs.lower().count("repaired singular basis") <= 40
