"""The parallel MIP through the manager (vavo.pmip_use "true"): shared MIPs at 2, 4 and 8 threads
against their known optima and serial VAVO, every delivered point re-checked against its model
(bounds, integrality and rows at 1e-6, the objective recomputed); a maximisation copy, an infeasible
MIP, a hard model under a time limit, limits at their edges and a manager run twice.

Runs are not reproducible (random node seeds, thread timing): the tests assert results, not paths.
The repeated runs use the shared MIPs that solve in about a second; the others run once."""
import csv
import gzip
import json
import math
import os
import re
import shutil
import time
from fractions import Fraction

import pytest

import plivex.korvel as kve
import exact_mip
import lp_check
from conftest import DATA, make_manager
from lp_file_writer import glpsol_objective

VAVO = kve.algorithm_type.vavo
REL_GAP = 1e-4  # vavo.mip_rel_gap's default
REPEATED = ["mip/flugpl.mps.gz", "mip/enigma.mps.gz"]
ONCE = ["mip/misc03.mps.gz", "mip/p0201.mps.gz", "mip/rgn.mps.gz"]


def known(rel):
    with open(os.path.join(DATA, "answers.csv")) as f:
        return next(float(row["answer"]) for row in csv.DictReader(f) if row["file"] == rel)


def local_copy(rel, tmp_path):
    dst = tmp_path / os.path.basename(rel)[:-3]
    if not dst.exists():
        with gzip.open(os.path.join(DATA, rel), "rb") as fin, open(dst, "wb") as fout:
            shutil.copyfileobj(fin, fout)
    return str(dst)


def manager(tmp_path, **extra):
    params = {"vavo.algorithm_enable": "true", "vavo.output_flag": "false", "vavo.pmip_use": "true",
              "log_console_output_level": "error"}
    params.update(extra)
    return make_manager(tmp_path, **params)


def within_gap(value, target):
    return abs(value - target) <= max(1e-6, REL_GAP * abs(target)) + 1e-9


def checked_solution(m, storage):
    """The run's point, re-checked against the storage; its objective."""
    sol = m.get_lp_solution(VAVO)
    assert sol is not None and sol.is_valid()
    values = [sol.get_x(j) for j in range(storage.get_col_count())]
    lp_check.check_point(storage, values, sol.get_objective_value())
    return sol.get_objective_value()


_serial = {}


def serial_objective(rel, tmp_path):
    """Serial VAVO's optimum of the model, once per test process."""
    if rel not in _serial:
        m = manager(tmp_path, lp=local_copy(rel, tmp_path), **{"vavo.pmip_use": "false"})
        assert m.run() == 30
        _serial[rel] = m.get_lp_solution(VAVO).get_objective_value()
        m.stop()
    return _serial[rel]


@pytest.mark.parametrize("threads", [2, 4, 8])
@pytest.mark.parametrize("rel", REPEATED)
def test_repeated_runs_reach_the_optimum(rel, threads, tmp_path):
    expected, serial = known(rel), serial_objective(rel, tmp_path)
    path = local_copy(rel, tmp_path)
    for run in range(5):
        m = manager(tmp_path, lp=path, **{"vavo.pmip_threads": str(threads)})
        assert m.run() == 30, (threads, run)
        storage = kve.lp_storage(m.get_lp_storage(VAVO))
        objective = checked_solution(m, storage)
        assert within_gap(objective, expected) and within_gap(objective, serial), (threads, run, objective)
        m.stop()


@pytest.mark.parametrize("rel", ONCE)
def test_shared_mips_reach_the_optimum(rel, tmp_path):
    m = manager(tmp_path, lp=local_copy(rel, tmp_path), **{"vavo.pmip_threads": "4"})
    assert m.run() == 30
    storage = kve.lp_storage(m.get_lp_storage(VAVO))
    assert within_gap(checked_solution(m, storage), known(rel))
    m.stop()


def test_maximisation_copy_comes_back_in_its_sense(tmp_path):
    rel = "mip/flugpl.mps.gz"
    m = manager(tmp_path, lp=local_copy(rel, tmp_path), **{"vavo.pmip_use": "false", "vavo.time_limit": "1e-9"})
    m.run()
    storage = kve.lp_storage(m.get_lp_storage(VAVO))
    m.stop()
    flipped = kve.lp_storage(storage)
    for j in range(flipped.get_col_count()):
        c = storage.get_objective_coef(j)
        if c != 0:
            flipped.add_objective_item(j, -c)
    flipped.set_objective_offset(-storage.get_objective_offset())
    flipped.set_maximization(True)
    m = manager(tmp_path, **{"vavo.pmip_threads": "3"})
    m.set_input_lp_storage(flipped)
    assert m.run() == 30
    objective = checked_solution(m, flipped)
    assert within_gap(objective, -known(rel)), objective
    assert flipped.get_maximization()
    m.stop()


def parity_storage():
    """2 x1 + 2 x2 + 2 x3 + 2 x4 = 3 over binaries: the LP relaxation is feasible, no integer point is."""
    s = kve.lp_storage()
    cols = [s.add_var("x%d" % j) for j in range(4)]
    for c in cols:
        assert s.set_var_as_binary(c)
    r = s.add_row_info(kve.ineq_type.equality, "parity")
    assert s.set_row_rhs(r, 3.0)
    for c in cols:
        assert s.add_cell(r, c, 2.0)
    r2 = s.add_row_info(kve.ineq_type.less_equal, "cap")
    assert s.set_row_rhs(r2, 3.0)
    for c in cols:
        assert s.add_cell(r2, c, 1.0)
    s.update_objective_size(4)
    for j, c in enumerate(cols):
        assert s.add_objective_item(c, float(j + 1))
    return s


def test_infeasible_mip_gives_20(tmp_path):
    for threads in ("2", "5"):
        m = manager(tmp_path, **{"vavo.pmip_threads": threads})
        m.set_input_lp_storage(parity_storage())
        assert m.run() == 20, threads
        sol = m.get_lp_solution(VAVO)
        assert sol is None or not sol.is_valid()
        m.stop()


def test_hard_model_under_a_time_limit(tmp_path):
    limit = 15.0
    path = local_copy("mip/stein45.mps.gz", tmp_path)
    m = manager(tmp_path, lp=path, **{"vavo.pmip_threads": "4", "vavo.time_limit": str(limit)})
    start = time.monotonic()
    status = m.run()
    seconds = time.monotonic() - start
    # a machine with cores to spare proves the optimum within the limit (30)
    assert status in (10, 30, 102), status
    # the run also waits for the control thread's last tick: 100 ms and a frequency sample, which takes
    # up to about a second on a loaded machine
    assert seconds <= limit + 2.5, seconds
    if status in (10, 30):
        storage = kve.lp_storage(m.get_lp_storage(VAVO))
        value = checked_solution(m, storage)
        assert value >= known("mip/stein45.mps.gz") - 1e-6
        assert status == 10 or within_gap(value, known("mip/stein45.mps.gz"))
    m.stop()


@pytest.mark.parametrize("threads", ["1", "0", "256"])
def test_thread_counts_at_their_edges(threads, tmp_path):
    # 1 becomes 2; 0 takes the machine's cores; 256 starts 256 workers.
    m = manager(tmp_path, lp=local_copy("mip/flugpl.mps.gz", tmp_path), **{"vavo.pmip_threads": threads})
    assert m.run() == 30
    storage = kve.lp_storage(m.get_lp_storage(VAVO))
    assert within_gap(checked_solution(m, storage), known("mip/flugpl.mps.gz"))
    m.stop()


def test_one_manager_runs_twice_and_auto_takes_the_parallel_road_for_a_mip_only(tmp_path):
    path = local_copy("mip/flugpl.mps.gz", tmp_path)
    m = manager(tmp_path, lp=path, **{"vavo.pmip_use": "auto", "vavo.pmip_threads": "3"})
    for _ in range(2):
        assert m.run() == 30
        storage = kve.lp_storage(m.get_lp_storage(VAVO))
        assert within_gap(checked_solution(m, storage), known("mip/flugpl.mps.gz"))
    m.stop()
    # An LP under "true" is solved by serial VAVO.
    m = manager(tmp_path, lp=local_copy("lp/adlittle.mps.gz", tmp_path))
    assert m.run() == 30
    assert math.isclose(m.get_lp_solution(VAVO).get_objective_value(), known("lp/adlittle.mps.gz"), rel_tol=1e-6)
    m.stop()


def run_log(folder):
    """The text of every log file the run wrote into its folder."""
    text = ""
    for name in sorted(os.listdir(folder)):
        if name.endswith(".log"):
            with open(os.path.join(folder, name), errors="replace") as f:
                text += f.read()
    return text


def limit_shows(setting, log):
    """Whether the run's log shows the setting at work, from the lines the scheduler writes."""
    if "vavo.pmip_node_limit" in setting:
        # The run stops at the first poll that sees a processed node beyond the limit; a run that
        # never got there names no node above it when it ends.
        if re.search(r"Completed MIP node \(\d+\) is greater than MIP node limit \(3\)", log):
            return True
        ends = [int(v) for v in re.findall(r"max node_id = (\d+)", log)]
        return bool(ends) and max(ends) <= 3
    # The gap-best rule ends the run at the first node result that is optimal and the best one.
    optimal = set(re.findall(r"processed node\[id=(\d+)\]:  model status = Optimal", log))
    best = set(re.findall(r"Node result: node\[id=(\d+)\] is best", log))
    fired = re.search(r"Best node\[id=\d+\] was terminated by user conditions .*gap_best = true", log)
    return bool(fired) or not (optimal & best)


@pytest.mark.parametrize("setting,rel", [({"vavo.pmip_node_limit": "3"}, "mip/mod008.mps.gz"),
                                         ({"vavo.gap_best_use": "true"}, "mip/rgn.mps.gz")])
def test_node_limit_and_gap_best_rule_end_the_run_with_what_is_known(setting, rel, tmp_path):
    logs = tmp_path / "logs"
    logs.mkdir()
    m = make_manager(logs, **{"vavo.algorithm_enable": "true", "vavo.output_flag": "false", "vavo.pmip_use": "true",
                              "log_console_output_level": "error", "lp": local_copy(rel, tmp_path),
                              "vavo.pmip_threads": "4"}, **setting)
    status = m.run()
    assert status in (10, 30, 102), status
    if status in (10, 30):
        storage = kve.lp_storage(m.get_lp_storage(VAVO))
        objective = checked_solution(m, storage)
        assert objective >= known(rel) - 1e-6
        if status == 30:
            assert within_gap(objective, known(rel))
    m.stop()
    assert limit_shows(setting, run_log(logs)), setting


def miqp_file(tmp_path, convex):
    """x integer in [0, 10], y in [0, 10], x + y <= 10; convex: min x^2 + xy + y^2 - 2x - 3y (optimum
    -2.25 at (0, 1.5), the relaxation's -7/3 at (1/3, 4/3)); otherwise min -x^2 - y^2."""
    quad = "[ 2 x ^ 2 + 2 x * y + 2 y ^ 2 ] / 2" if convex else "[ - 2 x ^ 2 - 2 y ^ 2 ] / 2"
    linear = "- 2 x - 3 y + " if convex else ""
    path = tmp_path / ("miqp_%s.lp" % ("convex" if convex else "concave"))
    path.write_text("Minimize\n obj: %s%s\nSubject To\n c1: x + y <= 10\nBounds\n 0 <= x <= 10\n 0 <= y <= 10\n"
                    "General\n x\nEnd\n" % (linear, quad))
    return str(path)


def test_mixed_integer_qps_are_refused_on_every_road(tmp_path):
    # The nodes are solved as linear MIPs: the parallel road once gave 30 with 70 at (0, 10), the
    # quadratic term ignored. Every road refuses as serial VAVO does; the relaxation is solved.
    for convex in (True, False):
        path = miqp_file(tmp_path, convex)
        for use in ("false", "true", "auto"):
            m = manager(tmp_path, lp=path, **{"vavo.pmip_use": use, "vavo.pmip_threads": "3"})
            assert m.run() == 101, (convex, use)
            sol = m.get_lp_solution(VAVO)
            assert sol is None or not sol.is_valid(), (convex, use)
            m.stop()
    m = manager(tmp_path, lp=miqp_file(tmp_path, True), **{"vavo.pmip_threads": "3", "vavo.solve_relaxation": "true"})
    assert m.run() == 30
    sol = m.get_lp_solution(VAVO)
    assert math.isclose(sol.get_objective_value(), -7.0 / 3.0, abs_tol=1e-6), sol.get_objective_value()
    assert math.isclose(sol.get_x(0), 1.0 / 3.0, abs_tol=1e-4) and math.isclose(sol.get_x(1), 4.0 / 3.0, abs_tol=1e-4)
    m.stop()


def test_the_relaxation_of_a_mip_through_the_parallel_road(tmp_path):
    # vavo.solve_relaxation once gave 0 and no point here (the relaxation's point is fractional).
    rel = "mip/p0201.mps.gz"
    path = local_copy(rel, tmp_path)
    if shutil.which("glpsol") is None:
        assert os.environ.get("CI") != "true", "glpsol is missing"
        pytest.skip("glpsol is missing")
    status, expected = glpsol_objective(path, tmp_path / "glpsol.out", False, relaxation=True)
    assert status == "OPTIMAL"
    m = manager(tmp_path, lp=path, **{"vavo.pmip_threads": "4", "vavo.solve_relaxation": "true"})
    assert m.run() == 30
    storage = kve.lp_storage(m.get_lp_storage(VAVO))
    sol = m.get_lp_solution(VAVO)
    assert sol is not None and sol.is_valid()
    values = [sol.get_x(j) for j in range(storage.get_col_count())]
    lp_check.check_point(storage, values, sol.get_objective_value(), integral=False)
    assert math.isclose(sol.get_objective_value(), expected, rel_tol=1e-6), (sol.get_objective_value(), expected)
    m.stop()


def saved_threads(m, folder):
    """vavo.pmip_threads as the manager holds it now, from its saved settings."""
    path = folder / "settings.cfg"
    assert m.save_config_file(str(path))
    return int(re.search(r"^vavo\.pmip_threads = (\d+)$", path.read_text(), re.M).group(1))


@pytest.mark.parametrize("solo", ["true", "false"])
def test_automatic_threads_are_written_back_and_vavo_logs_into_a_file_of_its_own(solo, tmp_path):
    logs = tmp_path / "logs"
    logs.mkdir()
    m = make_manager(logs, **{"vavo.algorithm_enable": "true", "vavo.pmip_use": "true", "vavo.pmip_threads": "0",
                              "vavo.pmip_solver_solo_file": solo, "vavo.saving_statistics": "true", "ulmo.saving_statistics": "true",
                              "vavo.statistics_dir": str(tmp_path), "log_console_output_level": "error",
                              "lp": local_copy("mip/flugpl.mps.gz", tmp_path)})
    assert m.run() == 30
    cores = os.cpu_count()
    assert saved_threads(m, tmp_path) == cores
    m.stop()
    with open(tmp_path / "stat_flugpl.json") as f:
        assert json.load(f)["PMIP+VAVO"]["pmip_threads"] == cores
    names = os.listdir(logs)
    # With the switch on VAVO's lines go to a file of their own; off, they stay in the common log.
    assert any(n.endswith("_[vavo].log") for n in names) == (solo == "true"), names
    line = "Number of MIP threads (VAVO) will be set to %d (= CPU cores) <-- due to automatic mode" % cores
    assert line in run_log(logs)



def test_local_mip_heuristic_setting_leaves_the_run_whole(tmp_path):
    # The heuristic's threads are named process-wide: the workers do not run it, the answer stands.
    rel = "mip/enigma.mps.gz"
    m = manager(tmp_path, lp=local_copy(rel, tmp_path),
                **{"vavo.pmip_threads": "4", "vavo.mip_heuristic_run_local_mip": "true"})
    assert m.run() == 30
    storage = kve.lp_storage(m.get_lp_storage(VAVO))
    assert within_gap(checked_solution(m, storage), known(rel))
    m.stop()


@pytest.mark.parametrize("limit", ["0", "3"])
def test_a_limit_below_the_tree_reserve_leaves_the_root_to_finish(limit, tmp_path):
    # The tree needs 10 s of reserve; below that the root worker alone solves the model (0 becomes 1 s).
    rel = "mip/flugpl.mps.gz"
    m = manager(tmp_path, lp=local_copy(rel, tmp_path), **{"vavo.pmip_threads": "4", "vavo.time_limit": limit})
    assert m.run() == 30
    storage = kve.lp_storage(m.get_lp_storage(VAVO))
    assert within_gap(checked_solution(m, storage), known(rel))
    m.stop()


def odd_storages():
    """Small MIPs at the edges: unbounded ones (presolve cannot tell them from infeasible), no rows,
    every column fixed, no objective."""
    import random

    def base(n, integer=lambda j: True):
        s = kve.lp_storage()
        xs = [s.add_var("x%d" % j) for j in range(n)]
        for j, x in enumerate(xs):
            if integer(j):
                assert s.set_var_as_integer(x)
        return s, xs

    def row(s, kind, rhs, cells, name):
        r = s.add_row_info(kind, name)
        assert s.set_row_rhs(r, rhs)
        for x, a in cells:
            assert s.add_cell(r, x, a)

    def objective(s, cells):
        s.update_objective_size(s.get_col_count())
        for x, c in cells:
            assert s.add_objective_item(x, c)

    out = []
    s, (x, y) = base(2)
    row(s, kve.ineq_type.less_equal, 1.0, [(x, 1.0), (y, -1.0)], "r")
    objective(s, [(x, -1.0), (y, -1.0)])
    out.append(("unbounded", s))
    rng = random.Random(3)
    for k in range(3):
        s, xs = base(6, lambda j: j % 2 == 0)
        for i in range(4):
            row(s, kve.ineq_type.less_equal, rng.randint(1, 9) + 0.5,
                [(xs[j], float(rng.choice([-3, -2, -1, 1, 2]))) for j in rng.sample(range(6), 3)], "r%d" % i)
        objective(s, [(x, float(rng.choice([-2, -1, 1]))) for x in xs])
        out.append(("random %d" % k, s))
    s, (x, y) = base(2)
    assert s.set_upper_var_bound(x, 3.0) and s.set_upper_var_bound(y, 4.0)
    objective(s, [(x, -1.0), (y, 2.0)])
    out.append(("no rows", s))
    s, (x, y) = base(2)
    for v, b in ((x, 2.0), (y, 1.0)):
        assert s.set_lower_var_bound(v, b) and s.set_upper_var_bound(v, b)
    row(s, kve.ineq_type.less_equal, 5.0, [(x, 1.0), (y, 1.0)], "r")
    objective(s, [(x, 1.0), (y, 1.0)])
    out.append(("fixed", s))
    s, (x, y) = base(2)
    assert s.set_upper_var_bound(x, 3.0) and s.set_upper_var_bound(y, 4.0)
    row(s, kve.ineq_type.equality, 5.0, [(x, 2.0), (y, 1.0)], "r")
    out.append(("no objective", s))
    return out


def test_small_models_at_the_edges_agree_with_serial_vavo(tmp_path):
    # An unbounded MIP once came back infeasible (20): its "infeasible or unbounded" closed nodes as infeasible.
    for name, storage in odd_storages():
        statuses, objectives = [], []
        for use in ("false", "true"):
            m = manager(tmp_path, **{"vavo.pmip_use": use, "vavo.pmip_threads": "3"})
            m.set_input_lp_storage(kve.lp_storage(storage))
            statuses.append(m.run())
            if statuses[-1] in (10, 30):
                objectives.append(checked_solution(m, storage))
            m.stop()
        assert statuses[1] == statuses[0], (name, statuses)
        if name == "unbounded":  # from (0, 0) along (1, 1) the row stays at 0 and the objective falls by 2
            # unbounded, or "infeasible or unbounded" left open (0), which a MIP may end with; never 20
            assert statuses in ([22, 22], [0, 0]), statuses
        if statuses[0] == 30:
            assert within_gap(objectives[1], objectives[0]), (name, objectives)


# ---- Rows of huge terms, limits and targets, against exact arithmetic ---------------------------------

REPRO = os.path.join(DATA, "repro")
UNITS_TOL = Fraction(1, 10**6)


def misses_in_units(model, x, tol=UNITS_TOL):
    """What the point x misses in the model (exact_mip, read as doubles) by more than tol in the user's
    units, beyond the last two bits of a row's largest term, integer columns at their integers; None when
    it meets every bound, integer and row. A side of 3e11 scaled into the tolerance would admit a miss of
    3e5: the allowance here is not scaled."""
    xf = [Fraction(round(v)) if model.integer[j] else Fraction(v) for j, v in enumerate(x)]
    for j, v in enumerate(x):
        if model.integer[j] and abs(Fraction(v) - round(Fraction(v))) > tol:
            return f"{model.names[j]} = {v} is fractional"
        lo, up = model.lower[j], model.upper[j]
        if (lo is not None and xf[j] < lo - tol) or (up is not None and xf[j] > up + tol):
            return f"{model.names[j]} = {v} outside [{lo}, {up}]"
    for i, (coefs, lo, up) in enumerate(model.rows):
        act = sum(a * xf[j] for j, a in coefs.items())
        slack = tol + max((abs(a * xf[j]) for j, a in coefs.items()), default=Fraction(0)) / 2**51
        if (lo is not None and act < lo - slack) or (up is not None and act > up + slack):
            return f"row {i} at {float(act)} outside [{lo}, {up}]"
    return None


def run_file(path, tmp_path, **settings):
    """Status, objective and point (None without a valid one) of one run; its wall time."""
    m = manager(tmp_path, lp=path, **{"vavo.time_limit": "60", **settings})
    start = time.monotonic()
    status = int(m.run())
    elapsed = time.monotonic() - start
    sol = m.get_lp_solution(VAVO)
    obj = x = None
    if sol is not None and sol.is_valid():
        obj, x = sol.get_objective_value(), [sol.get_x(j) for j in range(sol.get_x_size())]
    m.stop()
    return status, obj, x, elapsed


def judge_exactly(path, status, obj, x, expected, rel_gap=REL_GAP):
    """The run against the file's exact optimum (every integer point, exact_mip): a point meets the model
    in the user's units and carries its own objective; 30 lies within the gap of the exact optimum and no
    better than it (but for the last bits of the rows), 20 only when no point is exact; expected is the
    status the run must end with (None: the run's point and optimum alone are judged)."""
    model = exact_mip.read_mps(path, doubles=True)
    exact = exact_mip.optima(model)[0]
    if expected is not None:
        assert status == expected, (status, obj)
        if status == 20:
            assert exact is None, f"20, but the exact optimum is {exact}"
    if x is not None:
        miss = misses_in_units(model, x)
        assert miss is None, (status, miss)
        at = exact_mip.objective(model, [Fraction(round(v)) if model.integer[j] else Fraction(v)
                                         for j, v in enumerate(x)])
        assert math.isclose(obj, at, rel_tol=1e-9, abs_tol=1e-9), (obj, float(at))
    if status == 30:
        assert x is not None and exact is not None
        sign = -1 if model.maximise else 1
        assert sign * (obj - exact) >= -1e-9 * max(1, abs(exact)), (obj, float(exact))
        assert sign * (obj - exact) <= max(1e-6, rel_gap * abs(exact)), (obj, float(exact))
    return exact


@pytest.mark.parametrize("name, settings, expected", [
    # a node's presolve hands back a point 6 below a side of 3e11, 60 better than the root's exact one
    ("pmip-node-point-off-a-large-side.mps", {}, 30),
    ("pmip-node-point-off-a-large-side.mps", {"vavo.pmip_use": "auto"}, 30),
    # two nearly parallel rows of 7e10 terms: a node point off one by 0.77, 6 % better, once won
    ("pmip-nearly-parallel-large-rows.mps", {"vavo.pmip_threads": "2"}, 30),
    # a node point off a ranged row by 3; the model has an exact point (x3 within 1.4e-11 of 3), and
    # every road, serial and without presolve too, ends at its optimum
    ("pmip-node-point-off-a-ranged-row.mps", {}, 30),
    ("pmip-node-point-off-a-ranged-row.mps", {"vavo.pmip_use": "false", "vavo.presolve": "false"}, 30),
    # 9e13 x0 - 9e13 x1 = 1.8e14 and the same terms <= 1.8e14 - 0.5: no point, a node's broke it by 0.5
    ("cancelling-9e13-rows-infeasible.mps", {"vavo.presolve": "false"}, 20),
    # the same model on the serial road with presolve on (it ended 101: a point found, then withdrawn),
    # on one thread, and through DIZO
    ("cancelling-9e13-rows-infeasible.mps", {"vavo.pmip_use": "false"}, 20),
    ("cancelling-9e13-rows-infeasible.mps", {"vavo.pmip_use": "false", "vavo.threads": "1"}, 20),
    ("cancelling-9e13-rows-infeasible.mps", {"vavo.pmip_use": "false", "vavo.dizo_use": "true"}, 20),
])
def test_points_of_the_parallel_road_meet_large_rows_in_the_users_units(name, settings, expected, tmp_path):
    path = os.path.join(REPRO, name)
    status, obj, x, _ = run_file(path, tmp_path, **settings)
    judge_exactly(path, status, obj, x, expected)


def negated_copy(path, tmp_path):
    """The maximisation file as a minimisation of the negated objective (the same points)."""
    out, section = [], None
    for line in open(path):
        words = line.split()
        if line[:1].strip():
            section = words[0]
        elif section == "OBJSENSE":
            line = "    MIN\n"
        elif section in ("COLUMNS", "RHS") and len(words) >= 3 and words[1] == "obj":
            line = f"    {words[0]}  obj  {-float(words[2])!r}\n"
        out.append(line)
    dst = tmp_path / ("min-" + os.path.basename(path))
    dst.write_text("".join(out))
    return str(dst)


@pytest.mark.parametrize("limit", [{"vavo.mip_max_nodes": "1"}, {"vavo.mip_max_leaves": "1"}])
@pytest.mark.parametrize("road", [{"vavo.pmip_use": "false"}, {"vavo.pmip_use": "true"}, {"vavo.pmip_use": "auto"}])
def test_a_node_limit_ends_either_road_102_with_its_point(limit, road, tmp_path):
    # The parallel road once answered 10 where the serial one answers 102.
    path = os.path.join(REPRO, "knapsack60-max.mps")
    status, obj, x, _ = run_file(path, tmp_path, **limit, **road)
    assert status == 102
    assert x is not None and misses_in_units(exact_mip.read_mps(path, doubles=True), x) is None


@pytest.mark.parametrize("limit", [{"vavo.mip_max_nodes": "1"}, {"vavo.mip_max_leaves": "1"}])
def test_a_node_limit_through_dizo_and_the_parallel_road_ends_102(limit, tmp_path):
    # An equality knapsack whose limited parallel search finds no point: through DIZO the run once
    # postsolved the missing point and ended 101, where either road alone ends 102.
    rel = "repro/dizo-parallel-mip-leaf-limit-without-point.mps"
    path = os.path.join(DATA, rel)
    status, obj, x, _ = run_file(path, tmp_path, **limit, **{"vavo.dizo_use": "true", "vavo.pmip_use": "true",
                                                              "vavo.pmip_threads": "2"})
    assert status == 102, (status, obj)
    if x is not None:
        model = exact_mip.read_mps(path, doubles=True)
        assert misses_in_units(model, x) is None
        assert exact_mip.objective(model, [Fraction(round(v)) for v in x]) >= Fraction(known(rel))


def test_a_time_limit_before_any_point_ends_the_parallel_road_102(tmp_path):
    # 40 binaries in four equality knapsacks: nothing is found in 3 s; the parallel road once ended 0.
    status, _, x, _ = run_file(os.path.join(REPRO, "msplit40.mps"), tmp_path, **{"vavo.time_limit": "3"})
    assert status == 102 and x is None


@pytest.mark.parametrize("sense", ["max", "min"])
@pytest.mark.parametrize("use", ["false", "true"])
def test_an_objective_target_stops_at_a_point_as_good_as_the_target(sense, use, tmp_path):
    # On a maximisation the parallel road compared its minimised value with the target: 213.5 for 1000.
    path = os.path.join(REPRO, "knapsack60-max.mps")
    if sense == "min":
        path = negated_copy(path, tmp_path)
    target = 1000.0 if sense == "max" else -1000.0
    status, obj, x, _ = run_file(path, tmp_path, **{"vavo.pmip_use": use, "vavo.objective_target": str(target)})
    model = exact_mip.read_mps(path, doubles=True)
    assert status == 10 and x is not None and misses_in_units(model, x) is None
    at = exact_mip.objective(model, [Fraction(round(v)) for v in x])
    assert (at >= target) if sense == "max" else (at <= target), float(at)


@pytest.mark.parametrize("use", ["true", "auto"])
def test_an_optimum_the_root_proves_beside_1e9_costs_is_an_optimum(use, tmp_path):
    # Costs of 1e9 beside 1e-3 put 4e-6 between the point's value summed afresh and the solver's; the
    # parallel road once called the proven optimum feasible (10) under an absolute gap of 1e-6.
    rel = "repro/pmip-optimum-value-rounding-beside-1e9-costs.mps"
    path = os.path.join(DATA, rel)
    status, obj, x, _ = run_file(path, tmp_path, **{"vavo.pmip_use": use, "vavo.threads": "2",
                                                      "vavo.pmip_threads": "2", "vavo.mip_rel_gap": "0"})
    assert status == 30
    assert abs(obj - known(rel)) <= 1e-6 + 4 * 2**-52 * abs(known(rel))
    assert misses_in_units(exact_mip.read_mps(path, doubles=True), x) is None
