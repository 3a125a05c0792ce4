"""VAVO through the manager: model files by either reader, Python storages, statuses and repeated runs.
Every optimum is checked against the known answer and the returned point against the model."""
import csv
import gzip
import math
from fractions import Fraction as F
import os
import shutil

import pytest

import plivex.korvel as kve
import lp_check
from conftest import DATA, make_manager, small_lp as small

VAVO = kve.algorithm_type.vavo


def answers():
    with open(os.path.join(DATA, "answers.csv")) as f:
        return {row["file"]: float(row["answer"]) for row in csv.DictReader(f) if row["kind"] == "lp-min"}


# pilot and pilot87 take the simplex tens of seconds: they run in bench/vavo/end_to_end.py instead.
SLOW = {"pilot.mps.gz", "pilot87.mps.gz"}


def lp_files():
    files = sorted("lp/" + f for f in os.listdir(os.path.join(DATA, "lp")) if f.endswith(".mps.gz") and f not in SLOW)
    return files + sorted("lp/cplex-lp/" + f for f in os.listdir(os.path.join(DATA, "lp", "cplex-lp")))


def local_copy(rel, tmp_path):
    src = os.path.join(DATA, rel)
    if rel.endswith(".gz"):
        dst = tmp_path / os.path.basename(rel)[:-3]
        with gzip.open(src, "rb") as fin, open(dst, "wb") as fout:
            shutil.copyfileobj(fin, fout)
        return str(dst)
    return src


def manager(tmp_path, **extra):
    params = {"vavo.algorithm_enable": "true", "vavo.output_flag": "false"}
    params.update(extra)
    return make_manager(tmp_path, **params)


def check_point(storage, sol, tol=1e-6, check_objective=True):
    """The point meets the storage's bounds and rows, and its objective is the reported one (a linear
    objective only)."""
    values = [sol.get_x(j) for j in range(storage.get_col_count())]
    lp_check.check_point(storage, values, sol.get_objective_value() if check_objective else None, tol, integral=False)


def test_pilot87_without_presolve_is_solved_once(tmp_path):
    """A rebuild refactorizes when the factor's solve error, measured over every row, is too large:
    measured over the sampled rows alone, pilot87 without presolve ended "Optimal" at a point 18 off
    a row, caught only by the check of the answer (two more solves)."""
    logs = tmp_path / "log"
    m = manager(logs, lp=local_copy("lp/pilot87.mps.gz", tmp_path), **{"vavo.presolve": "false",
                                                                        "vavo.output_flag": "true"})
    assert m.run() == 30
    sol = m.get_lp_solution(VAVO)
    assert math.isclose(sol.get_objective_value(), answers()["lp/pilot87.mps.gz"], rel_tol=1e-6)
    m.stop()
    log = "".join(open(os.path.join(logs, f), errors="replace").read() for f in os.listdir(logs))
    assert "Simplex iterations" in log and "fails its check" not in log


@pytest.mark.parametrize("rel", lp_files())
def test_every_lp_by_either_reader_and_from_a_storage(rel, tmp_path):
    expected = answers()[rel]
    path = local_copy(rel, tmp_path)
    storage = None
    for zr_reader in ("true", "false"):
        m = manager(tmp_path, lp=path, **{"vavo.use_zr_reader": zr_reader})
        assert m.run() == 30, zr_reader
        sol = m.get_lp_solution(VAVO)
        assert sol is not None and sol.is_valid()
        assert math.isclose(sol.get_objective_value(), expected, rel_tol=1e-6, abs_tol=1e-6), zr_reader
        if storage is None:
            storage = kve.lp_storage(m.get_lp_storage(VAVO))  # read by the framework's parser
        check_point(storage, sol)
        m.stop()
    # The same model handed over as a Python storage.
    m = manager(tmp_path)
    m.set_input_lp_storage(kve.lp_storage(storage))
    assert m.run() == 30
    sol = m.get_lp_solution(VAVO)
    assert math.isclose(sol.get_objective_value(), expected, rel_tol=1e-6, abs_tol=1e-6)
    check_point(storage, sol)
    m.stop()


def write(tmp_path, name, text):
    p = tmp_path / name
    p.write_text(text)
    return str(p)


INFEASIBLE_LP = "min\n obj: x + y\nst\n c1: x + y >= 4\n c2: x + y <= 3\nend\n"
UNBOUNDED_LP = "max\n obj: x + y\nst\n c1: x - y <= 1\nend\n"
CONTRADICTORY_LP = "min\n obj: x + y\nst\n c1: x + y >= 1\nbounds\n 3 <= x <= 2\nend\n"
INTEGER_LP = "min\n obj: x + y\nst\n c1: x + y >= 1.5\ngeneral\n x\n y\nend\n"


@pytest.mark.parametrize("zr_reader", ["true", "false"])
def test_statuses_from_files(zr_reader, tmp_path):
    cases = [
        (INFEASIBLE_LP, {}, 20),
        (UNBOUNDED_LP, {}, 22),
        (CONTRADICTORY_LP, {}, 20),
        (INTEGER_LP, {}, 30),
        (INTEGER_LP, {"vavo.solve_relaxation": "true"}, 30),
        ("this is not a model\n", {}, 101),
    ]
    for k, (text, extra, status) in enumerate(cases):
        path = write(tmp_path, "case%d.lp" % k, text)
        m = manager(tmp_path, lp=path, **{"vavo.use_zr_reader": zr_reader}, **extra)
        assert m.run() == status, (k, text)
        if status == 30:
            # Integer x and y: x + y >= 1.5 costs 2; the relaxation 1.5.
            sol = m.get_lp_solution(VAVO)
            optimum = 1.5 if extra else 2.0
            assert sol.is_valid() and math.isclose(sol.get_objective_value(), optimum, abs_tol=1e-9), (k, extra)
            if not extra:
                assert all(abs(sol.get_x(j) - round(sol.get_x(j))) <= 1e-9 for j in range(2))
        m.stop()
    m = manager(tmp_path, lp=str(tmp_path / "missing.mps"), **{"vavo.use_zr_reader": zr_reader})
    assert m.run() == 101
    m.stop()


def test_many_copies_of_rows_leave_an_infeasible_claim_checked_at_once(tmp_path):
    """300 groups of 64 copies of x_2g + x_2g+1 <= 1 beside a + b >= 3, a <= 1, b <= 1: infeasible. The check of
    the claim paired the copies of each group, a pass over the model per pair: 200 s after a solve of 0.03 s,
    past a time limit of 10 s."""
    import time

    rows, columns, sides = [], {}, {}
    for g in range(300):
        for k in range(64):
            rows.append(" L g%d_%d\n" % (g, k))
            sides["g%d_%d" % (g, k)] = 1
            for j in (2 * g, 2 * g + 1):
                columns.setdefault("x%d" % j, [("obj", -1)]).append(("g%d_%d" % (g, k), 1))
    rows += [" G s\n", " L ta\n", " L tb\n"]
    columns.update(a=[("s", 1), ("ta", 1)], b=[("s", 1), ("tb", 1)])
    sides.update(s=3, ta=1, tb=1)
    text = ("NAME par\nROWS\n N obj\n" + "".join(rows) + "COLUMNS\n" +
            "".join(" %s %s %d\n" % (c, r, v) for c, cells in columns.items() for r, v in cells) +
            "RHS\n" + "".join(" rhs %s %d\n" % item for item in sides.items()) + "BOUNDS\n MI bnd a\n MI bnd b\nENDATA\n")
    m = manager(tmp_path, lp=write(tmp_path, "copies.mps", text), **{"vavo.time_limit": "10"})
    start = time.monotonic()
    status = m.run()
    elapsed = time.monotonic() - start
    m.stop()
    assert status == 20 and elapsed < 10, (status, elapsed)


@pytest.mark.parametrize("cost, status, objective", [
    ((2.0, 1.0), 30, 2.0),
    (None, 101, None),  # no objective vector: the storage counts as empty and is not solved
    ((-3.0, 1.0), 22, None),
    ((1e25, 1.0), 30, 2.0),  # a huge cost, held as infinite, at a column at zero adds nothing (not NaN)
])
def test_python_storage_statuses(cost, status, objective, tmp_path):
    m = manager(tmp_path)
    s = small(cost)
    m.set_input_lp_storage(s)
    assert m.run() == status
    sol = m.get_lp_solution(VAVO)
    if status == 30:
        assert sol.is_valid()
        check_point(s, sol)
        assert math.isclose(sol.get_objective_value(), objective, abs_tol=1e-9)
    m.stop()


def start_one_row(lp):
    # max 1e9 y + 1000 z, y + z <= 1, y integer in [0, 5], z binary, started at y = 1 + 9e-7, z = 0: without
    # presolve the start came back as it was, 30 at 1000000900.0000001, off y + z <= 1 and not integral.
    best = max((1e9 * y + 1000 * z, y, z) for y in range(6) for z in range(2) if y + z <= 1)
    assert best == (1e9, 1, 0)
    y = lp.create_variable("y", vtype=kve.var_type.integer, lb=0, ub=5)
    z = lp.create_variable("z", vtype=kve.var_type.binary)
    lp.add_constraint(y + z <= 1)
    lp.maximize(1e9 * y + 1000 * z)
    return [y, z], [1 + 9e-7, 0.0], [1.0, 0.0], 1e9


def start_refit(lp):
    # Started at (0, 1.5, 4, 3, -2.38), which meets every row (r3 to its doubles' rounding), with x0, x2, x3 moved by 5e-7: the
    # start misses r3 by 2e-6, and at a node limit of 0 the LP that completes it, with x0, x2, x3 fixed
    # where they stood, came back as 102 at x2 = 4.0000005, x4 = -2.38000025 (r3 missed once rounded).
    import numpy as np
    kind = [kve.var_type.integer, kve.var_type.floating, kve.var_type.integer, kve.var_type.integer,
            kve.var_type.floating]
    x = lp.create_variable("x", shape=(5,), vtype=kind, lb=[0, 0.5, 3, 0, -2.41], ub=[1, 1.5, 7, 3, -1.41])
    a = np.array([[-5.0, 5.785, 8.05, 6.0, 5.0], [0.0, -4.0, -4.536, -1.273, 0.0],
                  [7.0, 0.0, -5.0, -3.12, 3.0], [0.0, -1.5, 2.0, 2.0, 8.0]])
    lp.add_constraint(a[0] @ x >= 26.813)
    lp.add_constraint(a[1] @ x >= -38.112)
    lp.add_constraint(a[2] @ x <= -35.89)
    lp.add_constraint(a[3] @ x == -7.29)
    cost = [-6.0, 8.0, -7.0, -1.0, -7.1]
    lp.maximize(np.array(cost) @ x)
    at = [0.0, 1.5, 4.0, 3.0, -2.38]
    exact = [F(v) for v in at]
    assert abs(F(-3, 2) * exact[1] + 2 * exact[2] + 2 * exact[3] + 8 * exact[4] - F(-7.29)) < F(1, 10**14)
    return list(x), [-5e-7, 1.5, 4.0000005, 3.0000005, -2.38], at, float(sum(F(c) * v for c, v in zip(cost, exact)))


@pytest.mark.parametrize("road", [{}, {"vavo.presolve": "false"}, {"vavo.pmip_use": "true", "vavo.pmip_threads": "2"},
                                  {"vavo.mip_max_nodes": "0"}, {"vavo.mip_max_nodes": "0", "vavo.presolve": "false"}])
@pytest.mark.parametrize("build", [start_one_row, start_refit])
def test_a_mip_start_within_the_tolerance_is_handed_back_at_its_integers(build, road, tmp_path):
    from trellan import LinearModel
    m = manager(tmp_path)
    lp = LinearModel(m, "start")
    columns, values, expected, objective = build(lp)
    lp.set_params({"vavo.mip_rel_gap": "0", "vavo.mip_abs_gap": "0", **road})
    start = kve.lp_solution()
    start.init(len(values))
    for j, v in enumerate(values):
        start.set_x(j, v)
    start.set_objective_value(0.0)
    start.set_valid(True)
    lp.set_input_solution(start)
    status = int(lp.solve())
    got = [float(c.value) for c in columns]
    assert status in (30, 102), road
    assert got == pytest.approx(expected, abs=1e-9) and all(g == e for g, e in zip(got, expected) if e == round(e)), \
        (road, got)
    assert lp.get_objective_value() == pytest.approx(objective, abs=1e-9), road
    m.stop()


def test_an_infinite_cost_is_refused(tmp_path):
    # min -inf x + y with x <= 3: every point with x > 0 has the objective -inf, so there is no
    # optimum; taken as it came, the answer was 30 at (3, 2) with the objective -inf.
    m = manager(tmp_path / "run")
    s = small((-math.inf, 1.0))
    assert s.set_upper_var_bound(0, 3.0)
    m.set_input_lp_storage(s)
    assert m.run() == 101
    assert not m.get_lp_solution(VAVO).is_valid()
    m.stop()
    log = "".join(p.read_text(errors="replace") for p in (tmp_path / "run").rglob("*") if p.is_file())
    assert "Objective coefficient of column 0 is -inf: not a finite number." in log


@pytest.mark.parametrize("offset", [math.inf, -math.inf])
@pytest.mark.parametrize("road, text", [
    ({}, "Objective offset is {}: not a finite number."),
    ({"vavo.presolve": "false"}, "Objective offset is {}: not a finite number."),
    ({"vavo.pmip_use": "true", "vavo.pmip_threads": "2", "integer": True}, "Objective offset is {}: not a finite number."),
    ({"integer": True}, "Objective offset is {}: not a finite number."),
    ({"ulmo": True}, "objective offset is not finite"),
], ids=["lp", "lp-presolve-off", "pmip", "mip", "ulmo"])
def test_an_infinite_objective_constant_is_refused(tmp_path, road, text, offset):
    # every point's objective is infinite, so there is no optimum: ULMO answered 30 without a valid
    # solution, VAVO ended 0 or 101 naming no culprit
    road = dict(road)
    integer, ulmo = road.pop("integer", False), road.pop("ulmo", False)
    params = {"ulmo.algorithm_enable": "true"} if ulmo else {"vavo.algorithm_enable": "true", "vavo.output_flag": "false"}
    params.update(road)
    m = make_manager(tmp_path / "run", **params)
    s = small((1.0, 1.0))
    if integer:
        assert s.set_var_as_integer(0)
    s.set_objective_offset(offset)
    m.set_input_lp_storage(s)
    assert m.run() == 101
    solution = m.get_lp_solution(kve.algorithm_type.ulmo if ulmo else VAVO)
    assert solution is None or not solution.is_valid()
    m.stop()
    log = "".join(p.read_text(errors="replace") for p in (tmp_path / "run").rglob("*") if p.is_file())
    assert text.format("inf" if offset > 0 else "-inf") in log


@pytest.mark.parametrize("cost", [(2.0, 1.0), None])
@pytest.mark.parametrize("kind", [kve.ineq_type.unknown, kve.ineq_type.objective])
def test_a_storage_row_without_a_constraint_type_is_refused_by_name(kind, cost, tmp_path):
    # x + y >= 2 and a row x - y of borders [0, 1] that was never typed: no constraint, so no model to
    # solve (without costs it was once solved as the range 0 <= x - y <= 1)
    s = kve.lp_storage()
    x, y = s.add_var("x"), s.add_var("y")
    r1 = s.add_row_info(kve.ineq_type.greater_equal, "r1")
    r2 = s.add_row_info(kind, "r2")
    assert s.set_row_rhs(r1, 2.0) and s.set_row_borders(r2, 0.0, 1.0)
    assert s.add_cell(r1, x, 1.0) and s.add_cell(r1, y, 1.0) and s.add_cell(r2, x, 1.0) and s.add_cell(r2, y, -1.0)
    if cost is not None:
        s.update_objective_size(2)
        assert s.add_objective_item(x, cost[0]) and s.add_objective_item(y, cost[1])
    m = manager(tmp_path)
    m.set_input_lp_storage(s)
    assert m.run() == 101
    sol = m.get_lp_solution(VAVO)
    assert sol is None or not sol.is_valid()
    m.stop()
    logs = "".join(open(os.path.join(tmp_path, f), errors="replace").read() for f in os.listdir(tmp_path)
                   if f.endswith(".log"))
    # without an objective vector the storage counts as empty before its rows are looked at
    assert ("Row 1 <r2> of LP storage" if cost else "{VAVO} Input LP file name is empty!") in logs


def test_storage_without_rows_or_columns_is_refused(tmp_path):
    # Minimise -x with x <= 3 and no rows: a storage without rows or cells counts as empty, as one
    # without columns does; no LP file stands behind it, so the run ends 101.
    s = kve.lp_storage()
    x = s.add_var("x")
    assert s.set_upper_var_bound(x, 3.0)
    s.update_objective_size(1)
    assert s.add_objective_item(x, -1.0)
    for storage in (s, kve.lp_storage()):
        m = manager(tmp_path)
        m.set_input_lp_storage(storage)
        assert m.run() == 101
        sol = m.get_lp_solution(VAVO)
        assert sol is None or not sol.is_valid()
        m.stop()


def test_limits_and_parameters_set_back_in_one_manager(tmp_path):
    path = local_copy("lp/25fv47.mps.gz", tmp_path)
    expected = answers()["lp/25fv47.mps.gz"]
    m = manager(tmp_path, lp=path, **{"vavo.simplex_iteration_limit": "5", "vavo.presolve": "false"})
    assert m.run() == 102
    # The limit set back to its default must not stay in force.
    assert m.set_params({"vavo.simplex_iteration_limit": "2147483647"})
    assert m.run() == 30
    assert math.isclose(m.get_lp_solution(VAVO).get_objective_value(), expected, rel_tol=1e-6)
    assert m.set_params({"vavo.threads": "2"})
    assert m.run() == 30
    assert math.isclose(m.get_lp_solution(VAVO).get_objective_value(), expected, rel_tol=1e-6)
    assert m.set_params({"vavo.time_limit": "1e-9"})
    assert m.run() == 102
    m.stop()


def test_a_thread_count_differing_from_an_earlier_managers_is_taken(tmp_path):
    # The task executor of a run outlives its manager: a new manager asking for another count
    # used to end with 101 ("global scheduler has already been initialized").
    path = local_copy("lp/adlittle.mps.gz", tmp_path)
    expected = answers()["lp/adlittle.mps.gz"]
    for threads in ("2", "1"):
        m = manager(tmp_path, lp=path, **{"vavo.threads": threads})
        assert m.run() == 30, threads
        assert math.isclose(m.get_lp_solution(VAVO).get_objective_value(), expected, rel_tol=1e-6)
        m.stop()


def test_presolve_library_road_solves_the_original_model(tmp_path):
    path = local_copy("lp/adlittle.mps.gz", tmp_path)
    m = manager(tmp_path, lp=path, **{"vavo.dizo_use": "true"})
    assert m.run() == 30
    assert math.isclose(m.get_lp_solution(VAVO).get_objective_value(), answers()["lp/adlittle.mps.gz"], rel_tol=1e-6)
    m.stop()


def test_parallel_mip_solves_an_integer_model_from_either_reader(tmp_path):
    path = write(tmp_path, "int.lp", INTEGER_LP)
    for reader in ("true", "false"):
        m = manager(tmp_path, lp=path, **{"vavo.pmip_use": "true", "vavo.use_zr_reader": reader})
        assert m.run() == 30, reader
        sol = m.get_lp_solution(VAVO)
        assert sol.is_valid() and math.isclose(sol.get_objective_value(), 2.0, abs_tol=1e-9), reader
        m.stop()


def simplex_iterations(folder):
    """Phase iterations of the VAVO record in the one statistics file of the folder."""
    import json

    files = [f for f in os.listdir(folder) if f.endswith(".json")]
    assert len(files) == 1, files
    with open(os.path.join(folder, files[0])) as f:
        record = json.load(f)["VAVO"]
    keys = ("prim_ph1_iters", "prim_ph2_iters", "dual_ph1_iters", "dual_ph2_iters")
    assert all(k in record for k in keys), record
    assert sum(record[k] for k in keys) == record["total_iters"], record
    return record["total_iters"]


def test_basis_written_and_read_back_warm_starts_the_next_run(tmp_path):
    path = local_copy("lp/adlittle.mps.gz", tmp_path)
    expected = answers()["lp/adlittle.mps.gz"]
    basis = tmp_path / "adlittle.bas"
    stats = tmp_path / "stats"
    stats.mkdir()
    # the framework's reader records the input model, which names the statistics file
    m = manager(tmp_path, lp=path, **{"vavo.write_basis_file": str(basis), "vavo.saving_statistics": "true",
                                      "vavo.statistics_dir": str(stats), "ulmo.saving_statistics": "true"})
    assert m.run() == 30
    cold = simplex_iterations(stats)
    assert cold > 0 and basis.exists()
    assert m.set_params({"vavo.write_basis_file": "", "vavo.read_basis_file": str(basis)})
    assert m.run() == 30
    assert math.isclose(m.get_lp_solution(VAVO).get_objective_value(), expected, rel_tol=1e-6)
    assert simplex_iterations(stats) < cold
    m.stop()


def test_presolved_model_file_is_written_and_solves(tmp_path):
    expected = answers()["lp/adlittle.mps.gz"]
    path = local_copy("lp/adlittle.mps.gz", tmp_path)
    out = tmp_path / "reduced.mps"
    m = manager(tmp_path, lp=path, **{"vavo.write_presolved_model_file": str(out)})
    assert m.run() == 30
    original = kve.lp_storage(m.get_lp_storage(VAVO))
    m.stop()
    assert out.exists()
    m = manager(tmp_path, lp=str(out))
    assert m.run() == 30
    # The written model is the reduced one, and it keeps the original's optimum.
    reduced = kve.lp_storage(m.get_lp_storage(VAVO))
    assert reduced.get_row_count() + reduced.get_col_count() < original.get_row_count() + original.get_col_count()
    sol = m.get_lp_solution(VAVO)
    assert math.isclose(sol.get_objective_value(), expected, rel_tol=1e-6, abs_tol=1e-6)
    check_point(reduced, sol)
    m.stop()


def test_unusable_start_and_output_files_end_with_an_error(tmp_path):
    path = local_copy("lp/adlittle.mps.gz", tmp_path)
    missing = str(tmp_path / "missing" / "file")
    garbage = write(tmp_path, "garbage.bas", "not a basis\n")
    for settings in [{"vavo.read_basis_file": missing}, {"vavo.read_basis_file": garbage},
                     {"vavo.read_solution_file": missing}, {"vavo.write_basis_file": missing},
                     {"vavo.write_presolved_model_file": missing + ".mps"}]:
        m = manager(tmp_path, lp=path, **settings)
        assert m.run() == 101, settings
        m.stop()


@pytest.mark.parametrize("setting, line", [
    ({"vavo.write_solution_dir": "{blocked}"}, "cannot create directories"),
    ({"vavo.saving_statistics": "true", "ulmo.saving_statistics": "true", "vavo.statistics_dir": "{blocked}"},
     "cannot create directories"),
    # the framework's writer makes the model file's folder first
    ({"vavo.write_model_file": "{blocked}/model.mps"}, "cannot create directories"),
], ids=["solution", "statistics", "model"])
def test_an_unwritable_output_folder_is_an_error_line_and_the_optimum_stands(setting, line, tmp_path):
    # A folder below a plain file cannot be made; the answer, read from a right input, stands.
    blocked = tmp_path / "file"
    blocked.write_text("")
    settings = {k: v.format(blocked=blocked / "sub") for k, v in setting.items()}
    m = manager(tmp_path / "log", lp=local_copy("lp/adlittle.mps.gz", tmp_path), **settings)
    assert m.run() == 30
    sol = m.get_lp_solution(VAVO)
    assert sol.is_valid()
    assert math.isclose(sol.get_objective_value(), answers()["lp/adlittle.mps.gz"], rel_tol=1e-6)
    m.stop()
    logs = "".join(p.read_text(errors="replace") for p in (tmp_path / "log").glob("*.log"))
    assert line in logs


def test_statistics_of_a_python_storage_have_no_file_name_and_the_optimum_stands(tmp_path):
    # No reader recorded the storage's input statistics, which name the file: the profiler says so
    # in an error line, writes no file, and the answer stands.
    stats = tmp_path / "stats"
    m = manager(tmp_path / "log", **{"vavo.saving_statistics": "true", "vavo.statistics_dir": str(stats)})
    s = small((1.0, 2.0))
    s.set_file_name(str(tmp_path / "model.lp"))
    m.set_input_lp_storage(s)
    assert m.run() == 30
    sol = m.get_lp_solution(VAVO)
    assert sol.is_valid() and math.isclose(sol.get_objective_value(), 2.5)  # x = 1.5, y = 0.5
    m.stop()
    logs = "".join(p.read_text(errors="replace") for p in (tmp_path / "log").glob("*.log"))
    assert "Unable to get tag <input_model> for statistics file." in logs
    assert not list(stats.glob("*.json"))


def model_data(storage):
    """Everything a model file carries, by position (names aside)."""
    n, m = storage.get_col_count(), storage.get_row_count()
    cells = {}
    for k in range(storage.get_cell_count()):
        cell = storage.get_cell(k)
        r, c, v = cell.row, cell.col, cell.value
        cells[(r, c)] = cells.get((r, c), 0.0) + v
    return (storage.get_maximization(), [storage.get_objective_coef(j) for j in range(n)],
            [(storage.get_lower_var_bound(j), storage.get_upper_var_bound(j)) for j in range(n)],
            [(storage.get_row_left_border(i), storage.get_row_right_border(i)) for i in range(m)],
            {k: v for k, v in cells.items() if v != 0})


def named_model(columns, rows):
    """min -x0 - 2 x1 with 1 <= x0 + x1 <= 4, x0 <= 3, x1 <= 3 (a ranged row): optimum -7."""
    s = kve.lp_storage()
    for name in columns:
        s.add_var(name)
    borders = [(1.0, 4.0), (-math.inf, 3.0), (-math.inf, 3.0)]
    for name, (left, right) in zip(rows, borders):
        r = s.add_row_info(kve.ineq_type.less_equal, name)
        assert s.set_row_borders(r, left, right)
    for r, c in [(0, 0), (0, 1), (1, 0), (2, 1)]:
        assert s.add_cell(r, c, 1.0)
    s.update_objective_size(2)
    assert s.add_objective_item(0, -1.0) and s.add_objective_item(1, -2.0)
    return s


@pytest.mark.parametrize("columns, rows", [
    (["x", "x"], ["a", "b", "c"]),               # a repeated column name
    (["x", "y"], ["r", "r", "r"]),               # repeated row names
    (["", ""], ["", "", ""]),                    # empty names
    (["x y", "x z"], ["r 1", "r 2", "r 3"]),     # blanks
    (["x:1", "-y"], ["obj", "<=", "3"]),         # operators, the objective's name, a number
    (["free", "3x"], ["st", "bounds", "end"]),   # LP keywords, a leading digit
])
def test_written_model_reads_back_as_the_same_model(columns, rows, tmp_path):
    original = model_data(named_model(columns, rows))
    for ext in ("lp", "mps"):
        for writer in ("true", "false"):
            out = str(tmp_path / ("model_%s.%s" % (writer, ext)))
            m = manager(tmp_path, **{"vavo.write_model_file": out, "vavo.use_zr_reader": writer})
            m.set_input_lp_storage(named_model(columns, rows))
            assert m.run() == 30
            m.stop()
            for reader in ("true", "false"):
                m = manager(tmp_path, lp=out, **{"vavo.use_zr_reader": reader})
                assert m.run() == 30, (ext, writer, reader)
                assert math.isclose(m.get_lp_solution(VAVO).get_objective_value(), -7.0), (ext, writer, reader)
                if reader == "true":
                    assert model_data(kve.lp_storage(m.get_lp_storage(VAVO))) == original, (ext, writer)
                m.stop()


# Models whose rows hold no entry, read by VAVO's own reader: the solver holds no copy of a model whose
# bounds cross, and its empty copy was written in place of the model (no columns, refused when read
# back). (name, text, status, the file's model: costs, column bounds, integer columns, rows' sides).
# Rows without a single entry leave the framework's storage without cells: it counts as empty, the
# run ends 101 at the check and writes no model file.
INF = math.inf
NO_ENTRIES = [
    ("rows_without_entries.mps",
     "NAME c3\nROWS\n N obj\n L r0\nCOLUMNS\n x obj 1\n y obj 2\nRHS\n rhs r0 3\n"
     "BOUNDS\n UP bnd x 4\n LO bnd y 2\n UP bnd y 1\nENDATA\n",
     101, None),
    ("no_rows.mps",
     "NAME n\nROWS\n N obj\nCOLUMNS\n x obj 1\n y obj 2\nBOUNDS\n UP bnd x 4\n LO bnd y 2\n UP bnd y 1\nENDATA\n",
     20, ([1.0, 2.0], [(0.0, 4.0), (2.0, 1.0)], [], [])),
    ("integer_crossed.mps",
     "NAME i\nROWS\n N obj\n L r0\nCOLUMNS\n M 'MARKER' 'INTORG'\n x obj 1\n y obj 2\n M 'MARKER' 'INTEND'\n"
     "RHS\n rhs r0 3\nBOUNDS\n UI bnd x 4\n LI bnd y -1\n UI bnd y -2\nENDATA\n",
     101, None),
    ("infeasible_empty_row.mps",
     "NAME e\nROWS\n N obj\n L r0\nCOLUMNS\n x obj 1\n y obj 2\nRHS\n rhs r0 -1\n"
     "BOUNDS\n UP bnd x 4\n UP bnd y 1\nENDATA\n",
     101, None),
]


def file_model(storage):
    """Costs, bounds, integer columns and the sides of the rows that constrain (a free row holding a
    placeholder entry is how a model without rows is held); no row may hold an entry."""
    n = storage.get_col_count()
    kept = [i for i in range(storage.get_row_count())
            if (storage.get_row_left_border(i), storage.get_row_right_border(i)) != (-INF, INF)]
    assert not any(storage.get_cell(k).row in kept for k in range(storage.get_cell_count()))
    return ([storage.get_objective_coef(j) for j in range(n)],
            [(storage.get_lower_var_bound(j), storage.get_upper_var_bound(j)) for j in range(n)],
            [j for j in range(n) if storage.get_var_type(j) != kve.var_type.floating],
            [(storage.get_row_left_border(i), storage.get_row_right_border(i)) for i in kept])


@pytest.mark.parametrize("name, text, status, expected", NO_ENTRIES, ids=[case[0] for case in NO_ENTRIES])
def test_a_model_without_entries_read_by_vavos_reader_is_written_whole(name, text, status, expected, tmp_path):
    path = write(tmp_path, name, text)
    for ext in ("mps", "lp"):
        for presolve in ("true", "false"):
            out = str(tmp_path / ("written_%s.%s" % (presolve, ext)))
            m = manager(tmp_path, lp=path, **{"vavo.use_zr_reader": "false", "vavo.presolve": presolve,
                                              "vavo.write_model_file": out})
            assert m.run() == status
            m.stop()
            if status == 101:
                assert not os.path.exists(out)
                continue
            for reader in ("true", "false"):
                m = manager(tmp_path, lp=out, **{"vavo.use_zr_reader": reader})
                assert m.run() == status, (ext, presolve, reader)
                assert file_model(kve.lp_storage(m.get_lp_storage(VAVO))) == expected, (ext, presolve, reader)
                m.stop()


MPS = ("NAME T\nROWS\n N obj\n L c1\n G c2\nCOLUMNS\n x obj 1 c1 1\n x c2 1\n y obj 2 c1 1\n y c2 1\n"
       "RHS\n rhs c1 4 c2 1\nBOUNDS\n UP bnd x 3\nENDATA\n")
LP = "min\n obj: x + 2 y\nst\n c1: x + y <= 4\n c2: x + y >= 1\nbounds\n x <= 3\nend\n"


MALFORMED = [
    ("abc.mps", MPS.replace(" x c2 1", " x c2 abc")),
    ("huge.mps", MPS.replace(" x c2 1", " x c2 1e400")),
    ("row_twice.mps", MPS.replace(" G c2", " G c2\n L c2")),
    ("free_row_named_again.mps", MPS.replace(" G c2", " N spare\n G c2\n L spare").replace(" y c2 1", " y c2 1\n y spare 1")),
    ("terms.lp", LP.replace("c1: x + y", "c1: 3 x y")),
    ("huge.lp", LP.replace("obj: x", "obj: 1e400 x")),
    ("infinite.lp", LP.replace("obj: x", "obj: inf x")),
    ("before.lp", "x\n" + LP),
    ("no_sense.lp", LP.replace("min\n", "")),
    ("underflow.mps", MPS.replace(" x c2 1", " x c2 1e-400")),
    ("rhs_without_row.mps", MPS.replace(" rhs c1 4 c2 1", " rhs c1 4 c2 1\n 1e400")),
    ("dangling_sign.lp", LP.replace(" c1: x + y <= 4", " c1: x + y <= -\n c3: x <= 4")),
    ("qcmatrix_without_row.mps", MPS.replace("ENDATA", "QCMATRIX   \n x x 1\nENDATA")),
]


@pytest.mark.parametrize("name, text", MALFORMED, ids=[case[0] for case in MALFORMED])
def test_malformed_files_are_refused_by_either_reader(name, text, tmp_path):
    path = write(tmp_path, name, text)
    for reader in ("true", "false"):
        m = manager(tmp_path, lp=path, **{"vavo.use_zr_reader": reader})
        assert m.run() == 101, reader
        m.stop()


# Read by VAVO's own readers (entries for names no section defined and repeated values skipped with
# their warnings, a split column as a second column, the minimize section
# of a file with two, a name given to two rows, a bound over two lines), refused by the framework's
# reader: (name, text, VAVO's optimum).
VAVO_READS = [
    ("unknown_row.mps", MPS.replace(" x c2 1", " x c9 1"), 2.0),
    ("sideways.mps", MPS.replace("ROWS", "OBJSENSE\n SIDEWAYS\nROWS"), 1.0),
    ("value_twice.mps", MPS.replace(" x c2 1", " x c2 1\n x c2 5"), 1.0),
    ("column_again.mps", MPS.replace(" y c2 1", " y c2 1\n x c1 5"), 1.0),
    ("names.lp", LP.replace("c2:", "c1:"), 1.0),
    ("two_senses.lp", LP.replace("st\n", "max\n obj2: x\nst\n"), 1.0),
    ("line_before_rows.mps", MPS.replace("ROWS", " 1,5 RAND\nROWS"), 1.0),
    ("bound_over_lines.lp", LP.replace(" x <= 3", " x\n <= 3"), 1.0),
    # a value below the smallest normal double: an underflow for the framework's number rules
    ("subnormal.mps", MPS.replace(" x c2 1", " x c2 1e-310"), 2.0),
    # a hexadecimal number as strtod reads it: 0x10 y is 16 y (the framework's format has none)
    ("hexadecimal.lp", LP.replace("obj: x", "obj: 0x10 y + x"), 1.0),
    # a bound on a column COLUMNS never gave: a new column z <= 3 (x, without its bound, is 1)
    ("bound_column.mps", MPS.replace(" UP bnd x 3", " UP bnd z 3"), 1.0),
]


@pytest.mark.parametrize("name, text, objective", VAVO_READS, ids=[case[0] for case in VAVO_READS])
def test_files_vavos_readers_read_and_the_frameworks_refuses(name, text, objective, tmp_path):
    path = write(tmp_path, name, text)
    for reader, status in (("true", 101), ("false", 30)):
        m = manager(tmp_path, lp=path, **{"vavo.use_zr_reader": reader})
        assert m.run() == status, reader
        if status == 30:
            assert math.isclose(m.get_lp_solution(VAVO).get_objective_value(), objective), reader
        m.stop()


# A value given twice: the framework's reader goes on as its warning says (a row's second RHS and the
# objective row's replace the first, a second RANGES value is skipped, a later bound replaces one);
# VAVO's own reader keeps a row's first RHS and RANGES value and a column's first bound of a side.
# min x + 2 y over 1 <= x + y <= 4, x <= 3: (name, text, framework's, VAVO's optimum).
TWICE = [
    ("rhs_twice.mps", MPS.replace(" rhs c1 4 c2 1", " rhs c1 4 c2 1\n rhs c2 2"), 2.0, 1.0),  # x + y >= 2
    # c1 ranged 2: 2 <= x + y <= 4 (the skipped 1 would make it 3)
    ("ranges_twice.mps", MPS.replace("BOUNDS", "RANGES\n rng c1 2\n rng c1 1\nBOUNDS"), 2.0, 2.0),
    ("objective_rhs_twice.mps", MPS.replace(" rhs c1 4 c2 1", " rhs c1 4 obj 2\n rhs c2 1 obj 5"), -4.0, -1.0),
    # x <= 2, y >= 0.25 read in order (x = 0.75); x <= 0.5, y >= 1 with the first kept (x = 0, y = 1)
    ("bounds_twice.mps", MPS.replace(" UP bnd x 3", " UP bnd x 0.5\n UP bnd x 2\n LO bnd y 1\n LO bnd y 0.25"), 1.25, 2.0),
]


@pytest.mark.parametrize("name, text, framework, own", TWICE, ids=[case[0] for case in TWICE])
def test_a_value_given_twice_is_read_as_each_reader_warns(name, text, framework, own, tmp_path):
    path = write(tmp_path, name, text)
    for reader, objective in (("true", framework), ("false", own)):
        if objective is None:
            continue
        m = manager(tmp_path, lp=path, **{"vavo.use_zr_reader": reader})
        assert m.run() == 30, reader
        assert math.isclose(m.get_lp_solution(VAVO).get_objective_value(), objective), reader
        m.stop()


@pytest.mark.parametrize("mark", ["D", "d"])
def test_fortran_exponents_read_by_vavos_free_reader(mark, tmp_path):
    # 150 x + y >= 1 has its optimum at x = 1/150 (1.5 read up to the D would give 1/1.5); the
    # framework's reader refuses the field.
    path = write(tmp_path, "fortran.mps", MPS.replace(" x c2 1", " x c2 1.5%s2" % mark))
    for reader, status in (("true", 101), ("false", 30)):
        m = manager(tmp_path, lp=path, **{"vavo.use_zr_reader": reader})
        assert m.run() == status, reader
        if status == 30:
            assert math.isclose(m.get_lp_solution(VAVO).get_objective_value(), 1 / 150)
        m.stop()


ALIKE = [
    # blanks after OBJSENSE, a blank line and a comment before its MAX: max x with x <= 4 (the
    # fixed reader takes the line right after OBJSENSE for the sense and refuses the file)
    ("sense_after_blanks.mps", "NAME          s\nOBJSENSE   \n\n* the sense\n  MAX\nROWS\n N  obj\n L  c1\nCOLUMNS\n"
     "    x         obj                  1   c1                   1\nRHS\n    RHS       c1                   4\n"
     "ENDATA\n", 4.0),
    ("ranged.lp", LP.replace(" c2: x + y >= 1", " c2: 2 <= x + y <= 5"), 2.0),
    ("reversed.lp", LP.replace(" c2: x + y >= 1", " c2: 5 >= x + y >= 2"), 2.0),
    ("ranged_over_lines.lp", LP.replace(" c2: x + y >= 1", " c2: 2 <=\n   x\n   + y\n   <=\n 5"), 2.0),
    ("constant.lp", LP.replace(" c2: x + y >= 1", " c2: x + y + 2 >= 3"), 1.0),
    ("repeated.lp", LP.replace("obj: x + 2 y", "obj: x + 2 y + x"), 2.0),
    ("split_column.mps", MPS.replace(" y c2 1", " y c2 1\n x c3 1").replace(" G c2", " G c2\n G c3"), 1.0),
    ("second_rhs_vector.mps", MPS.replace(" rhs c1 4 c2 1", " rhs c1 4 c2 1\n other c2 3"), 1.0),
    ("comment.mps", MPS.replace(" x c2 1", " x c2 1\n* y c2 9"), 1.0),
    # a row without a name: no record can name it, so it is left out
    ("row_without_name.mps", MPS.replace(" G c2", " G c2\n L"), 1.0),
    # min -2x - 2y + x^2 + xy + y^2, x + y >= 0: -4/3 at x = y = 2/3 (gradient zero), its quadratic
    # part under QSECTION of the objective row, or with a pair or square named twice in the group
    ("qsection.mps", "NAME q\nROWS\n N obj\n G c1\nCOLUMNS\n x obj -2 c1 1\n y obj -2 c1 1\nRHS\n RHS c1 0\n"
     "QSECTION obj\n x x 2\n x y 1\n y y 2\nENDATA\n", -4 / 3),
    ("quad_pair_twice.lp", "min\n obj: - 2 x - 2 y + [ 2 x ^ 2 + x * y + y * x + 2 y ^ 2 ] / 2\nst\n c1: x + y >= 0\nend\n",
     -4 / 3),
    ("quad_square_twice.lp", "min\n obj: - 2 x - 2 y + [ x ^ 2 + x ^ 2 + 2 x * y + 2 y ^ 2 ] / 2\nst\n"
     " c1: x + y >= 0\nend\n", -4 / 3),
    # listed under General and Semi-continuous, x is semi-integer: x >= 2.5 gives 3 (2.5 when continuous)
    ("general_and_semi.lp", "min\n obj: x + y\nst\n c1: x + y >= 2.5\n c2: y <= 0\nbounds\n 2 <= x <= 5\n"
     "general\n x\nsemi-continuous\n x\nend\n", 3.0),
    ("star_name.mps", MPS.replace(" y c2 1", " y c2 1\n *z obj -2 c1 1"), -5.0),   # a column named *z
    # a record whose first field is a section word: a column named NAME, not a NAME line
    ("name_column.mps", MPS.replace(" y c2 1", " y c2 1\n NAME obj -2 c1 1"), -5.0),
    # entries for a row no section defined (RHS, RANGES) and ranges of the objective row: skipped
    ("rhs_row.mps", MPS.replace(" rhs c1 4 c2 1", " rhs c1 4 c9 1"), 0.0),
    ("range_row.mps", MPS.replace("BOUNDS", "RANGES\n rng c9 2\nBOUNDS"), 1.0),
    ("range_free.mps", MPS.replace("BOUNDS", "RANGES\n rng obj 2\nBOUNDS"), 1.0),
    # A vector named like a row, and rows named like numbers: "B 7 3 8 4" is vector B with rows 7 and 8
    # (glpsol reads -7); taking B for a row would read rows B and 3 instead (-15), dropping the 4. So
    # " c1 c2 4" is vector c1 with c2 >= 4 (glpsol reads 4): c1 for the row would make "c2" its value.
    ("vector_named_like_a_row.mps", "NAME t\nROWS\n N obj\n L B\n L 7\n L 3\n L 8\nCOLUMNS\n x1 obj -1 B 1\n"
     " x2 obj -1 7 1\n x3 obj -1 3 1\n x4 obj -1 8 1\nRHS\n B 7 3 8 4\nBOUNDS\n UP b x1 100\n UP b x2 100\n"
     " UP b x3 100\n UP b x4 100\nENDATA\n", -7.0),
    ("vector_named_like_a_row_pair.mps", "NAME D\nROWS\n N obj\n G c1\n G c2\nCOLUMNS\n x obj 1 c1 1\n x c2 1\n"
     "RHS\n c1 c2 4\nENDATA\n", 4.0),
]


# Fixed-layout files read by VAVO's fixed reader as the other two readers read them: a QUADOBJ column whose
# entry below the diagonal comes before the diagonal one (min -2x - 2y + x^2 + xy + y^2: -4/3), a second N
# row with an entry (a free row: min -x with x <= 4 gives -4).
FIXED_ALIKE = [
    ("offdiagonal_first.mps", "NAME          q\nROWS\n N  obj\n G  c1\nCOLUMNS\n"
     "    x         obj                 -2   c1                   1\n"
     "    y         obj                 -2   c1                   1\nRHS\n    RHS       c1                   0\n"
     "QUADOBJ\n    x         y                    1\n    x         x                    2\n"
     "    y         y                    2\nENDATA\n", -4 / 3),
    ("second_n_row.mps", "NAME          n2\nROWS\n N  obj\n N  free1\n L  c1\nCOLUMNS\n"
     "    x         obj                 -1   c1                   1\n    x         free1                1\n"
     "RHS\n    RHS       c1                   4\nENDATA\n", -4.0),
    # a comment longer than a fixed line (129 characters): the rest of it is no section line, and RHS and
    # BOUNDS after it still count: min -x, x <= 4, x <= 3 gives -3 (glpsol too)
    ("long_comment.mps", "NAME          N5\nROWS\n N  obj\n L  c1\nCOLUMNS\n"
     "    x         obj       -1             c1        1\n* " + "x" * 127 + "\nRHS\n    RHS       c1        4\n"
     "BOUNDS\n UP BND       x         3\nENDATA\n", -3.0),
    # a value running on into column 40, where a second pair would start, ending in the digit 1: row 2's
    # side holds it whole, and row 1 keeps its 4 (min -x - y, x <= 4, y <= 0.10000000000001)
    ("long_value.mps", "NAME          L\nROWS\n N  obj\n L  1\n L  2\nCOLUMNS\n"
     "    x         obj       -1             1         1\n    y         obj       -1             2         1\n"
     "RHS\n    RHS       1         4\n    RHS       2         0.10000000000001\nENDATA\n", -4.10000000000001),
]


@pytest.mark.parametrize("name, text, objective", FIXED_ALIKE, ids=[case[0] for case in FIXED_ALIKE])
def test_fixed_layout_files_read_alike_by_every_mps_reader(name, text, objective, tmp_path):
    path = write(tmp_path, name, text)
    for params in ({"vavo.use_zr_reader": "true"}, {"vavo.use_zr_reader": "false"},
                   {"vavo.use_zr_reader": "false", "vavo.mps_parser_type_free": "false"}):
        m = manager(tmp_path, lp=path, **params)
        assert m.run() == 30, params
        assert math.isclose(m.get_lp_solution(VAVO).get_objective_value(), objective), params
        m.stop()


def test_a_negative_upper_bound_moves_no_lower_bound_in_vavos_free_reader(tmp_path):
    # UP x -1 on x of lower bound 0: the framework's reader makes the lower bound -inf (x = -1, y = 2: 3);
    # VAVO's own free reader keeps [0, -1], infeasible by its bounds, as SCIP reads the file
    path = write(tmp_path, "negative_upper.mps", MPS.replace(" UP bnd x 3", " UP bnd x -1"))
    for reader, status in (("true", 30), ("false", 20)):
        m = manager(tmp_path, lp=path, **{"vavo.use_zr_reader": reader})
        assert m.run() == status, reader
        if status == 30:
            assert math.isclose(m.get_lp_solution(VAVO).get_objective_value(), 3.0), reader
        else:
            storage = kve.lp_storage(m.get_lp_storage(VAVO))
            assert (storage.get_lower_var_bound(0), storage.get_upper_var_bound(0)) == (0, -1)
        m.stop()
    try:
        import pyscipopt
    except ImportError:
        return
    scip = pyscipopt.Model()
    scip.hideOutput()
    scip.readProblem(str(path))
    scip.optimize()
    assert scip.getStatus() == "infeasible"


@pytest.mark.parametrize("name, text, objective", ALIKE, ids=[case[0] for case in ALIKE])
def test_both_readers_read_a_file_alike(name, text, objective, tmp_path):
    path = write(tmp_path, name, text)
    for reader in ("true", "false"):
        m = manager(tmp_path, lp=path, **{"vavo.use_zr_reader": reader})
        assert m.run() == 30, reader
        assert math.isclose(m.get_lp_solution(VAVO).get_objective_value(), objective), reader
        m.stop()


def test_a_semi_continuous_point_at_its_border_within_the_tolerance_is_the_answer(tmp_path):
    """x semi-continuous in {0} or [2, 5], y in [0, 0.5], min x + 10 y, x + y >= 0.5: x = 0 costs 5, x = 2
    costs 2. The search's point may lie below 2 by its integrality tolerance (1e-6); that is the answer,
    and checking it solves nothing again."""
    path = write(tmp_path, "sc.mps", "NAME sc\nROWS\n N obj\n G c1\nCOLUMNS\n x obj 1 c1 1\n y obj 10 c1 1\n"
                 "RHS\n RHS c1 0.5\nBOUNDS\n SC BND x 5\n LO BND x 2\n UP BND y 0.5\nENDATA\n")
    for reader in ("true", "false"):
        # with VAVO's output on, a line it logged as an error would withdraw the answer
        m = manager(tmp_path, lp=path, **{"vavo.use_zr_reader": reader, "vavo.output_flag": "true"})
        assert m.run() == 30, reader
        assert math.isclose(m.get_lp_solution(VAVO).get_objective_value(), 2.0, abs_tol=1e-5), reader
        m.stop()


# Zero and repeated coefficients, (name, file text, the same model as glpsol takes it): glpsol refuses a
# variable repeated in one row or objective, so its text has the terms summed as the format sums them.
# A model left without a single nonzero cell is refused by the framework's reader (its storage is
# empty); VAVO's reader reads it as glpsol does.
# Rows without one cell: the framework's readers give such a model the free row that a model without
# rows gets (its storage would count as empty, and the file was refused with no reason). VAVO's own
# reader hands the framework a storage without cells, which counts as empty: refused by name.
ZERO_AND_REPEATED = [
    ("zero_alone.lp", "min\n obj: x0\nst\n r: 0 x0 >= -3\nend\n", None),
    ("zero_alone_infeasible.lp", "min\n obj: x0\nst\n r: 0 x0 >= 3\nend\n", None),
    ("zero_alone_beside_a_row.lp", "min\n obj: x0 + x1\nst\n r: 0 x0 >= -3\n c: x1 >= 1\nend\n", None),
    ("zero_beside_terms.lp", "max\n obj: x0 + x1\nst\n r: 0 x0 + x1 + 0 x2 <= 2\nbounds\n x0 <= 3\nend\n", None),
    ("zero_in_objective.lp", "max\n obj: 0 x0 + 2 x1 + 0 x2\nst\n r: x0 + x1 + x2 <= 4\nend\n", None),
    ("zero_everywhere.lp", "max\n obj: 0 x0 + 0 x1\nst\n r: 0 x0 + 0 x1 <= 4\nbounds\n x0 <= 7\nend\n", None),
    ("zero_alone.mps", "NAME t\nROWS\n N obj\n G r\nCOLUMNS\n x0 obj 1 r 0\nRHS\n rhs r -3\nENDATA\n", None),
    ("repeated_in_a_row.lp", "min\n obj: x0 + x1\nst\n r: x0 + 2 x1 + x0 >= 4\nend\n",
     "min\n obj: x0 + x1\nst\n r: 2 x0 + 2 x1 >= 4\nend\n"),
    ("repeated_cancelling_beside_terms.lp", "min\n obj: x0 + x1\nst\n r: x0 + x1 - x0 >= 2\nend\n",
     "min\n obj: x0 + x1\nst\n r: 0 x0 + x1 >= 2\nend\n"),
    ("repeated_cancelling_alone.lp", "min\n obj: x0\nst\n r: x0 - x0 >= -3\nend\n",
     "min\n obj: x0\nst\n r: 0 x0 >= -3\nend\n"),
    ("repeated_in_objective.lp", "min\n obj: x0 + x1 - 3 x0 + 4 x0\nst\n r: x0 + x1 >= 2\nend\n",
     "min\n obj: 2 x0 + x1\nst\n r: x0 + x1 >= 2\nend\n"),
    ("repeated_cancelling_in_objective.lp", "max\n obj: x0 - x0 + x1\nst\n r: x0 + x1 <= 3\nend\n",
     "max\n obj: 0 x0 + x1\nst\n r: x0 + x1 <= 3\nend\n"),
]


def glpsol_answer(path, tmp_path):
    """(status as the manager gives it, objective) of glpsol on the file."""
    import re
    import subprocess

    report = tmp_path / "glpsol.out"
    kind = "--freemps" if path.endswith(".mps") else "--lp"
    run = subprocess.run(["glpsol", kind, path, "-o", str(report)], capture_output=True, text=True, timeout=60)
    assert run.returncode == 0, run.stdout + run.stderr
    text = report.read_text()
    status = re.search(r"^Status:\s+(\S+)", text, re.M).group(1)
    assert status in ("OPTIMAL", "INFEASIBLE"), text
    return (30 if status == "OPTIMAL" else 20), float(re.search(r"^Objective:\s+\S+ = (\S+)", text, re.M).group(1))


def without_cells(text):
    """True when no row of the file holds a nonzero coefficient (the files above: one term per pair)."""
    import re

    if text.startswith("NAME"):
        body = text.split("COLUMNS\n")[1].split("RHS\n")[0]
        return all(float(v) == 0 for line in body.splitlines()
                   for r, v in zip(line.split()[1::2], line.split()[2::2]) if r != "obj")
    rows = text.split("\nst\n")[1].split("\nbounds\n")[0].split("\nend")[0]
    return all(float(c or "1") == 0 for c in re.findall(r"([0-9.]*)\s*x\d", rows))


@pytest.mark.skipif(shutil.which("glpsol") is None, reason="glpsol is not installed")
@pytest.mark.parametrize("name, text, glpk_text", ZERO_AND_REPEATED, ids=[case[0] for case in ZERO_AND_REPEATED])
def test_zero_and_repeated_coefficients_read_by_either_reader_as_glpsol_reads_them(name, text, glpk_text, tmp_path):
    path = write(tmp_path, name, text)
    status, optimum = glpsol_answer(write(tmp_path, "glpk_" + name, glpk_text) if glpk_text else path, tmp_path)
    for reader in ("true", "false"):
        logs = tmp_path / ("log_" + reader)
        m = make_manager(logs, **{"vavo.algorithm_enable": "true", "vavo.output_flag": "false", "lp": path,
                                  "vavo.use_zr_reader": reader})
        if reader == "false" and without_cells(glpk_text or text):
            assert m.run() == 101
            m.stop()
            log = "".join(open(os.path.join(logs, f), errors="replace").read() for f in os.listdir(logs))
            assert "LP storage is empty: file <" in log
            continue
        assert m.run() == status, reader
        if status == 30:
            sol = m.get_lp_solution(VAVO)
            assert sol.is_valid() and math.isclose(sol.get_objective_value(), optimum, abs_tol=1e-9), reader
        m.stop()
        # The run's own check of the point passes.
        log = "".join(open(os.path.join(logs, f), errors="replace").read() for f in os.listdir(logs))
        assert "Verification of" not in log, reader


def mip_answers():
    with open(os.path.join(DATA, "answers.csv")) as f:
        return {row["file"]: float(row["answer"]) for row in csv.DictReader(f) if row["kind"] == "mip-min"}


def mip_record(folder):
    """The VAVO record of the one statistics file of the folder, removed after reading."""
    import json

    files = [f for f in os.listdir(folder) if f.endswith(".json")]
    assert len(files) == 1, files
    with open(os.path.join(folder, files[0])) as f:
        record = json.load(f)["VAVO"]
    os.remove(os.path.join(folder, files[0]))
    return record


def check_mip_run(m, storage, expected, stats):
    """The point is integral and feasible with the known optimum, and the dual bound lies below it."""
    sol = m.get_lp_solution(VAVO)
    assert sol is not None and sol.is_valid()
    assert math.isclose(sol.get_objective_value(), expected, rel_tol=1e-6, abs_tol=1e-6)
    lp_check.check_point(storage, [sol.get_x(j) for j in range(storage.get_col_count())], sol.get_objective_value())
    if stats is None:
        return
    bound = mip_record(stats)["dual_bound"]
    assert bound <= expected + 1e-6 * max(1.0, abs(expected)), bound


# Each shared MIP of a few seconds goes through one of the three roads in turn (framework reader, VAVO's
# reader, a Python storage) and flugpl through all of them; every MIP, the longer ones included, runs
# through the solver object in tests/cpp/vavo/mip.
MIP_ROADS = [("mip/flugpl.mps.gz", ("true", "false", "storage")), ("mip/enigma.mps.gz", ("false",)),
             ("mip/misc03.mps.gz", ("storage",)), ("mip/mod008.mps.gz", ("true",)), ("mip/p0201.mps.gz", ("false",)),
             ("mip/rgn.mps.gz", ("storage",)), ("mip/dcmulti.mps.gz", ("true",)), ("mip/khb05250.mps.gz", ("false",)),
             ("mip/bell3a.mps.gz", ("storage",))]


@pytest.mark.parametrize("rel, roads", MIP_ROADS)
def test_mip_models_reach_their_optimum(rel, roads, tmp_path):
    expected = mip_answers()[rel]
    path = local_copy(rel, tmp_path)
    stats = tmp_path / "stats"
    stats.mkdir()
    # The optimum is checked to 1e-6 relative, so the search is asked to close the gap that far (the
    # default relative gap of 1e-4 lets dcmulti stop at a point 6e-5 above its optimum).
    record = {"vavo.saving_statistics": "true", "ulmo.saving_statistics": "true", "vavo.statistics_dir": str(stats), "vavo.mip_rel_gap": "1e-6"}
    # The framework's parser reads the model; without that road the run only reads it (a time limit of
    # nothing answers 102 at once).
    solve = "true" in roads
    m = manager(tmp_path, lp=path, **{"vavo.use_zr_reader": "true"}, **record,
                **({} if solve else {"vavo.time_limit": "1e-9"}))
    assert m.run() == (30 if solve else 102)
    storage = kve.lp_storage(m.get_lp_storage(VAVO))
    assert storage.is_mip()
    if solve:
        check_mip_run(m, storage, expected, stats)
    else:
        mip_record(stats)
    m.stop()
    for road in roads:
        if road == "true":
            continue
        if road == "storage":
            m = manager(tmp_path, **record)
            m.set_input_lp_storage(kve.lp_storage(storage))
        else:
            m = manager(tmp_path, lp=path, **{"vavo.use_zr_reader": road}, **record)
        assert m.run() == 30, road
        # A storage set from Python names no input file: the profiler writes no statistics file for it.
        check_mip_run(m, storage, expected, None if road == "storage" else stats)
        m.stop()
        if road == "storage":
            assert not list(stats.glob("*.json"))


def test_local_mip_heuristic_on_reaches_the_optimum(tmp_path):
    """vavo.mip_heuristic_run_local_mip reaches the solver: on, a MIP still ends at its known optimum."""
    rel = "mip/flugpl.mps.gz"
    expected = mip_answers()[rel]
    path = local_copy(rel, tmp_path)
    stats = tmp_path / "stats"
    stats.mkdir()
    m = manager(tmp_path, lp=path, **{"vavo.mip_heuristic_run_local_mip": "true", "vavo.saving_statistics": "true", "ulmo.saving_statistics": "true",
                                      "vavo.statistics_dir": str(stats), "vavo.output_flag": "true"})
    assert m.run() == 30
    check_mip_run(m, kve.lp_storage(m.get_lp_storage(VAVO)), expected, stats)
    m.stop()
    # The search ran: its closing line is in the log.
    logs = [os.path.join(tmp_path, f) for f in os.listdir(tmp_path) if f.endswith(".log")]
    assert any("LM: global iters" in open(f, errors="replace").read() for f in logs), logs


def integer_optimum(cost, bounds, rows):
    """Every integer point of the (rounded) bounds against rows (coefficients, lower, upper): the least
    objective, None when there is no point."""
    import itertools
    ranges = [range(math.ceil(lo), math.floor(up) + 1) for lo, up in bounds]
    best = None
    for x in itertools.product(*ranges):
        if all(lo <= sum(a * v for a, v in zip(coefs, x)) <= up for coefs, lo, up in rows):
            value = sum(c * v for c, v in zip(cost, x))
            best = value if best is None else min(best, value)
    return best


# The models of the wrong answers: an integer column with fractional bounds one unit apart in an
# equation; fractional bounds with presolve off; big-M rows (the flows continuous: the optimum opens
# facility 2 alone, 12 + 5); an objective bound below the optimum, of a MIP and of an LP, which is a
# reached limit (102), not infeasibility.
WIDTH_ONE = "minimize\n obj: x + y\nst\n c1: x - 2 y = 1\nbounds\n 2.5 <= x <= 3.5\ngeneral\n x\nbinary\n y\nend\n"
PRESOLVE_OFF = ("minimize\n obj: 6 x2 + 7 x3\nst\n r0: x0 - 2 x3 = 1\n r1: 4 x1 - 5 x0 - 3 x2 - 3 x4 <= -15\nbounds\n"
                " -1 <= x0 <= 4\n -0.75 <= x1 <= 0\n -1 <= x2 <= 2.9\n 0 <= x3 <= 4\n 0 <= x4 <= 1\n"
                "general\n x0 x1 x2 x3 x4\nend\n")
BIG_M = ("minimize\n obj: 10 y1 + 12 y2 + 3 x1 + x2\nst\n c1: x1 + x2 >= 5\n c2: x1 - 10000000 y1 <= 0\n"
         " c3: x2 - 10000000 y2 <= 0\nbinary\n y1 y2\nend\n")
KNAPSACK = ("minimize\n obj: 4 a + 6 b + 9 c + 5 d + 7 e + 3 f\nst\n r: 3 a + 5 b + 7 c + 4 d + 6 e + 2 f >= 13\n"
            "binary\n a b c d e f\nend\n")
KNAPSACK_OPTIMUM = integer_optimum([4, 6, 9, 5, 7, 3], [(0, 1)] * 6, [([3, 5, 7, 4, 6, 2], 13, math.inf)])


def facilities(M, demand, open_cost, unit):
    """A facility model with big-M rows x <= M y as LP text (columns y0.. then the flows, every term in
    column order), and its optimum: every set of open facilities, each customer served by its
    cheapest open one (M exceeds the total demand)."""
    import itertools
    k, d = len(open_cost), len(demand)
    cost = list(open_cost) + [unit[i][c] for i in range(k) for c in range(d)]
    term = lambda a, j: "%s %g x%d" % ("-" if a < 0 else "+", abs(a), j)
    rows = [" d%d: %s >= %g" % (c, " ".join(term(1, k + i * d + c) for i in range(k)), demand[c]) for c in range(d)]
    rows += [" m%d: %s %s <= 0" % (i, term(-M, i), " ".join(term(1, k + i * d + c) for c in range(d))) for i in range(k)]
    text = "minimize\n obj: %s\nst\n%s\nbounds\n%s\ngeneral\n %s\nend\n" % (
        " ".join(term(c, j) for j, c in enumerate(cost)), "\n".join(rows),
        "\n".join(" 0 <= x%d <= 1" % i for i in range(k)), " ".join("x%d" % i for i in range(k)))
    best = min(sum(f for f, o in zip(open_cost, opened) if o) +
               sum(demand[c] * min(unit[i][c] for i in range(k) if opened[i]) for c in range(d))
               for opened in itertools.product((0, 1), repeat=k) if any(opened))
    return text, best


# Seven facilities, M 1e7: LP points with y near 0 are branched on, and with the output on the search
# must log no error about such a candidate at its bound (a logged error withdraws the answer).
SEVEN, SEVEN_OPTIMUM = facilities(1e7, [6, 2, 5, 1, 4], [14, 18, 14, 10, 12, 6, 14],
                                  [[4, 5, 3, 4, 3], [1, 4, 4, 2, 5], [1, 2, 5, 3, 3], [5, 1, 1, 3, 5], [5, 1, 5, 3, 5],
                                   [4, 5, 5, 3, 5], [2, 3, 4, 1, 3]])


@pytest.mark.parametrize("text, params, status, optimum", [
    (WIDTH_ONE, {}, 30, integer_optimum([1, 1], [(2.5, 3.5), (0, 1)], [([1, -2], 1, 1)])),
    (WIDTH_ONE, {"vavo.presolve": "false"}, 30, 4),
    (PRESOLVE_OFF, {"vavo.presolve": "false"}, 30,
     integer_optimum([0, 0, 6, 7, 0], [(-1, 4), (-0.75, 0), (-1, 2.9), (0, 4), (0, 1)],
                     [([1, 0, 0, -2, 0], 1, 1), ([-5, 4, -3, 0, -3], -math.inf, -15)])),
    (BIG_M, {}, 30, min(10 + 3 * 5, 12 + 5, 10 + 12 + 5)),
    (SEVEN, {"vavo.output_flag": "true"}, 30, SEVEN_OPTIMUM),
    (KNAPSACK, {"vavo.objective_bound": str(KNAPSACK_OPTIMUM - 1)}, 102, None),
    (KNAPSACK, {"vavo.objective_bound": str(KNAPSACK_OPTIMUM + 1)}, 30, KNAPSACK_OPTIMUM),
    # The dual simplex solves the LP itself (a clean-up solve after presolve chooses the primal simplex
    # for its feasible start, which has no objective bound) and tests the bound at the rebuild after
    # its one iteration.
    ("minimize\n obj: x + y\nst\n c: x + y >= 2\nend\n",
     {"vavo.objective_bound": "1", "vavo.presolve": "false", "vavo.simplex_update_limit": "1"}, 102, None),
], ids=["width-one", "width-one-presolve-off", "fractional-presolve-off", "big-m", "seven-facilities", "bound-below",
        "bound-above", "lp-bound-below"])
def test_tolerance_reproducers_and_a_reached_objective_bound(text, params, status, optimum, tmp_path):
    path = write(tmp_path, "model.lp", text)
    for reader in ("true", "false"):
        m = manager(tmp_path, lp=path, **{"vavo.use_zr_reader": reader}, **params)
        assert m.run() == status, reader
        if optimum is not None:
            sol = m.get_lp_solution(VAVO)
            storage = kve.lp_storage(m.get_lp_storage(VAVO))
            lp_check.check_point(storage, [sol.get_x(j) for j in range(storage.get_col_count())],
                                 sol.get_objective_value())
            assert math.isclose(sol.get_objective_value(), optimum, abs_tol=1e-6), reader
        m.stop()
