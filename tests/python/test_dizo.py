"""VAVO on DIZO's presolve road (vavo.dizo_use): every LP reaches its known optimum and the returned point,
postsolved by DIZO, meets the original model; verdicts of infeasible and unbounded models are kept; QPs
skip DIZO; a model presolve solves whole is answered; the time limits end DIZO's presolve and the run."""
import csv
import math
import os
import pathlib
import shutil
import subprocess
import sys
import time

import pytest

import plivex.korvel as kve
from conftest import DATA
from lp_file_writer import glpsol_objective
from test_input_errors import read_logs
from test_vavo import INFEASIBLE_LP, UNBOUNDED_LP, CONTRADICTORY_LP, answers, check_point, local_copy, manager, write
from test_vavo_pmip import REPRO, judge_exactly, run_file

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


@pytest.mark.parametrize("with_file", [True, False])
def test_the_dizo_family_without_an_lp_storage_fails_with_an_error_status(with_file, tmp_path):
    # DIZO reads no files: a run on one, or on no input at all, is an error (101) and DIZO says nothing.
    logs = tmp_path / "dizo_logs"
    params = {"c": "(no)", "log_file_folder": str(logs), "log_console_enable": "false", "dizo.algorithm_enable": "true"}
    if with_file:
        params["lp"] = write(tmp_path, "case.lp", INFEASIBLE_LP)
    m = kve.manager()
    assert m.init(params)
    assert m.run() == 101
    m.stop()
    lines = [line for line in read_logs(logs).splitlines() if "[dizo]" in line]
    assert not lines, lines


def test_dizo_parameter_texts_are_read_and_clamped_at_set_time(tmp_path):
    m = manager(tmp_path)
    path = tmp_path / "all.cfg"

    def saved():
        m.save_config_file(str(path), False)
        pairs = (line.split("=", 1) for line in open(path) if "=" in line)
        return {k.strip(): v.strip() for k, v in pairs if k.strip().startswith("dizo.")}

    assert m.set_params({"dizo.max_threads": "4", "dizo.feasibility_tolerance": "1e-7", "dizo.show_stat": "true"})
    assert saved()["dizo.max_threads"] == "4"
    # a text without a number reads as 0, an unknown word as false
    assert m.set_params({"dizo.max_threads": "four", "dizo.feasibility_tolerance": "small", "dizo.show_stat": "maybe"})
    assert [saved()[k] for k in ("dizo.max_threads", "dizo.feasibility_tolerance", "dizo.show_stat")] == \
        ["0", "0", "false"]
    assert m.set_params({"dizo.max_threads": "-1", "dizo.feasibility_tolerance": "0.5"})  # clamped, with warnings
    assert [saved()[k] for k in ("dizo.max_threads", "dizo.feasibility_tolerance")] == ["0", "0.1"]
    m.stop()


def known_answers(kind):
    with open(os.path.join(DATA, "answers.csv")) as f:
        return {row["file"]: float(row["answer"]) for row in csv.DictReader(f) if row["kind"] == kind}


# DIZO's problem has a linear objective: a QP read through it would be solved without its quadratic
# part (QPTEST gave 30 with another value), so a QP skips DIZO and keeps its known optimum.
@pytest.mark.parametrize("rel", ["qp/QPTEST.QPS.gz", "qp/HS35MOD.QPS.gz", "qp/HS76.QPS.gz"])
def test_a_qp_skips_dizo_and_keeps_its_optimum(rel, tmp_path):
    expected = known_answers("qp-min")[rel]
    m = manager(tmp_path, lp=local_copy(rel, tmp_path), **{"vavo.dizo_use": "true"})
    assert m.run() == 30
    sol = m.get_lp_solution(VAVO)
    assert sol.is_valid()
    assert math.isclose(sol.get_objective_value(), expected, rel_tol=1e-5, abs_tol=1e-6)
    check_point(kve.lp_storage(m.get_lp_storage(VAVO)), sol, check_objective=False)
    m.stop()


# Models DIZO presolves away entirely (each column ends at the bound its row and cost give): the
# postsolved point of the empty model is the answer, checked in the original model; the optima are
# closed forms (x = 1, y = 2; integral x = 2, y = 3).
EMPTY_LP = "min\n obj: 2 x + 3 y\nst\n c1: x >= 1\n c2: y >= 2\nend\n"
EMPTY_MIP = "min\n obj: 2 x + 3 y\nst\n c1: 2 x >= 3\n c2: y >= 2.5\ngeneral\n x\n y\nend\n"


@pytest.mark.parametrize("text, optimum", [(EMPTY_LP, 8.0), (EMPTY_MIP, 13.0)])
def test_a_model_presolve_solves_whole_is_answered_from_its_postsolved_point(text, optimum, tmp_path):
    m = manager(tmp_path, lp=write(tmp_path, "case.lp", text), **{"vavo.dizo_use": "true"})
    assert m.run() == 30
    sol = m.get_lp_solution(VAVO)
    assert sol.is_valid() and sol.get_objective_value() == pytest.approx(optimum, abs=1e-9)
    original = kve.lp_storage(m.get_lp_storage(VAVO))
    check_point(original, sol)
    if "general" in text:
        assert all(sol.get_x(j) == round(sol.get_x(j)) for j in range(sol.get_x_size()))
    m.stop()
    # the answer is DIZO's: the original model was not solved instead
    log = read_logs(tmp_path)
    assert "Original LP model will be used" not in log and "the original LP model is solved" not in log


# VAVO's presolved model file as LP text: rows the presolve made lose their names and the writer
# names them itself; that warning is no failure. The file holds the model: glpsol solves it to the
# known optimum of rgn.
@pytest.mark.skipif(shutil.which("glpsol") is None, reason="glpsol is not installed")
def test_presolved_model_file_with_renamed_rows_is_written_and_the_run_answers(tmp_path):
    rel = "mip/rgn.mps.gz"
    expected = known_answers("mip-min")[rel]
    written = tmp_path / "rgn_presolved.lp"
    m = manager(tmp_path, lp=local_copy(rel, tmp_path), **{"vavo.write_presolved_model_file": str(written)})
    assert m.run() == 30
    assert m.get_lp_solution(VAVO).get_objective_value() == pytest.approx(expected, rel=1e-6)
    m.stop()
    status, value = glpsol_objective(written, tmp_path / "rgn_presolved.out", lp_format=True)
    assert status == "INTEGER OPTIMAL"
    assert value == pytest.approx(expected, rel=1e-6)


# With dizo.prob_min_cont_domain_red 0 every continuous reduction counts: probing z = 1 below
# creeps x and y up by 1e-6 per pass towards 1e6 (a trillion passes). The time limits end it; the
# optimum is 0 at z = 0. Run in a child, so that a hang fails the test by its time-out.
CREEPING = ("min\n obj: x + y - 10 z\nst\n r1: x - 0.999999999999 y - 0.000001 z >= 0\n"
            " r2: y - 0.999999999999 x - 0.000001 z >= 0\nbounds\n 0 <= x <= 10000000\n 0 <= y <= 10000000\n"
            "binary\n z\nend\n")


@pytest.mark.parametrize("limits, statuses", [({"dizo.time_limit": "1"}, {30}),
                                              ({"vavo.time_limit": "1"}, {30, 102})])
def test_time_limits_end_a_creeping_probe(limits, statuses, tmp_path):
    path = write(tmp_path, "creeping.lp", CREEPING)
    params = {"c": "(no)", "log_file_folder": str(tmp_path), "log_console_enable": "false",
              "vavo.algorithm_enable": "true", "lp": path,
              "vavo.dizo_use": "true", "dizo.prob_min_cont_domain_red": "0", **limits}
    script = ("import plivex.korvel as kve\nm = kve.manager()\nassert m.init(%r)\nst = m.run()\n"
              "sol = m.get_lp_solution(kve.algorithm_type.vavo)\nprint(st, sol.get_objective_value(), sol.is_valid())\n"
              % params)
    env = dict(os.environ)
    env["PYTHONPATH"] = str(pathlib.Path(kve.__file__).resolve().parents[1]) + os.pathsep + env.get("PYTHONPATH", "")
    done = subprocess.run([sys.executable, "-P", "-c", script], capture_output=True, text=True, timeout=300, env=env)
    assert done.returncode == 0, done.stderr
    status, value, valid = done.stdout.splitlines()[-1].split()
    assert int(status) in statuses
    if int(status) == 30:
        assert valid == "True" and float(value) == pytest.approx(0.0, abs=1e-9)


# DaVIVU stops fit2d's reduced model at the limit with a point that, postsolved, fails the model, and the
# original model is solved again: that solve shares the run's limit (it took the whole limit once more,
# and the run of 1 s ended after 2.1 s).
def test_the_original_model_solved_after_dizo_shares_the_runs_time_limit(tmp_path):
    path = local_copy("lp/fit2d.mps.gz", tmp_path)
    m = manager(tmp_path, lp=path, **{"vavo.dizo_use": "true", "vavo.solver": "davivu", "vavo.presolve": "false",
                                      "vavo.time_limit": "1"})
    start = time.monotonic()
    status = m.run()
    took = time.monotonic() - start
    m.stop()
    assert status == 102
    assert "the original LP model is solved" in read_logs(tmp_path)
    assert took < 1.5


# Rows of activity 1e11 carry rounding errors beyond postsolve's absolute check (1e-6): a point
# that meets every row to 1e-16 of its size failed it, and the error line withdrew the answer
# (101). The check warns; VAVO's own check of the point decides. glpsol gives the optimum.
BIG_ROWS = ("min\n obj: - 5 x0 + 4 x2 - 4 x3\nst\n r0: - 4 x1 - 3 x2 + 4 x6 <= 49.33515571367053\n"
            " r1: - 1000 x0 + 6000 x3 + 4000 x4 <= -307.5982491849536\n"
            " r2: + 3000000000 x0 - 18000000000 x3 - 12000000000 x4 <= 99922794747.55486\n"
            " r3: + 2 x2 - 5 x3 - 4 x4 >= 29.297898241282535\n r4: + x0 + 3 x3 + x4 + 5 x6 = 67.27484606262806\n"
            "bounds\n -4.358823718680395 <= x0 <= 15.365215665987202\n x1 free\n 0 <= x2 <= 10\n"
            " -3.6502674427131194 <= x3 <= 10\n -inf <= x4 <= 10\nend\n")


@pytest.mark.skipif(shutil.which("glpsol") is None, reason="glpsol is not installed")
def test_rows_of_huge_activity_keep_their_answer_through_dizo(tmp_path):
    path = write(tmp_path, "big.lp", BIG_ROWS)
    status, expected = glpsol_objective(path, tmp_path / "big.out", lp_format=True)
    assert status == "OPTIMAL"
    m = manager(tmp_path, lp=path, **{"vavo.dizo_use": "true"})
    assert m.run() == 30
    sol = m.get_lp_solution(VAVO)
    assert sol.is_valid() and sol.get_objective_value() == pytest.approx(expected, rel=1e-7)
    check_point(kve.lp_storage(m.get_lp_storage(VAVO)), sol)
    m.stop()


@pytest.mark.parametrize("name, settings, expected", [
    # DIZO's own check of its postsolve failed (a row of 1.5e12 missed by 1): the point was answered 30
    ("dizo-postsolve-check-fails.mps", {}, 20),
    # ... also where the answer check's own tolerance would let the miss pass
    ("dizo-postsolve-check-fails.mps", {"vavo.constraint_check_tolerance": "10"}, 20),
    # coefficient strengthening moved two coefficients of 1e10 by rounding noise each round: no end
    ("dizo-coefficients-creep.mps", {}, 30),
    # with relative feasibility, rows of 7e8-1e10 terms merged within 1e-6 of their sides: points off
    # a row by 0.5 to 2 were answered
    ("dizo-relative-feasibility-infeasible.mps", {"dizo.use_abs_feasibility": "false"}, 20),
    ("dizo-relative-feasibility-optimum-9.mps", {"dizo.use_abs_feasibility": "false"}, 30),
    ("dizo-relative-feasibility-optimum-9.mps", {"dizo.feasibility_tolerance": "1e-9",
                                                 "dizo.use_abs_feasibility": "false"}, 30),
    # x0 = 2 fixed, 1e9 (x1 - x0) = 0 and >= 0.5: presolve emptied the model within its tolerance
    ("cancelling-1e9-rows-infeasible-lp.mps", {}, 20),
    # min_abs_coeff drops entries whatever the range of their column: x - 1e-4 y <= 0 lost 1e-4 y beside
    # y in [0, 1e4] and the optimum 0 of x <= 0 was answered where 0.5 is optimal
    ("dizo-min-abs-coeff-drops-entry-of-wide-column.mps", {"dizo.min_abs_coeff": "1e-3"}, 30),
    # ... and 30 at -4 where 1.7142857 is optimal, at a point that meets the model as given
    ("dizo-min-abs-coeff-drops-entries-suboptimal.mps", {"dizo.min_abs_coeff": "1e-3"}, 30),
    ("dizo-min-abs-coeff-drops-entries-suboptimal.mps", {"dizo.min_abs_coeff": "1e-4"}, 30),
])
def test_dizo_road_answers_agree_with_exact_arithmetic(name, settings, expected, tmp_path):
    path = os.path.join(REPRO, name)
    status, obj, x, elapsed = run_file(path, tmp_path, **{"vavo.pmip_use": "false", "vavo.dizo_use": "true",
                                                          **settings})
    judge_exactly(path, status, obj, x, expected)
    assert elapsed < 20, elapsed  # the 60 s limit would end a presolve that does not end by itself


# max x3 with r0's terms of 4.3e11 whose exact activity at the optimum (-3, 2, 3, 1) is its side, but
# read 3.8e-5 past it when summed in doubles: DIZO's postsolve check refused its own right answer (the
# original model was solved instead) and the answer check warned of a broken row on every road.
@pytest.mark.parametrize("settings", [{"vavo.dizo_use": "true"}, {}, {"vavo.presolve": "false"}])
def test_an_exact_optimum_beside_huge_terms_passes_the_checks_of_the_answer(settings, tmp_path):
    path = os.path.join(REPRO, "lp-bound-short-of-optimum-by-its-rows-rounding.mps")
    status, obj, x, _ = run_file(path, tmp_path, **{"vavo.pmip_use": "false", **settings})
    judge_exactly(path, status, obj, x, 30)
    log = read_logs(tmp_path)
    for text in ("Primal feasibility check FAILED.", "Postsolving solution failed",
                 "the original LP model is solved", "Verification of equation bounds failed"):
        assert text not in log


@pytest.mark.parametrize("integer", [False, True])
def test_an_objective_that_leaves_out_the_last_columns_goes_through_dizo(integer, tmp_path):
    # max 2 x0 with x0 + x1 <= 1.5, x in [0, 1]: x1 has no objective entry. DIZO took one coefficient
    # per column and refused the model with an error (101); the optimum is 2 at (1, 0) by hand.
    from trellan import LinearModel
    for dizo in ("false", "true"):
        m = manager(tmp_path / dizo, **{"vavo.dizo_use": dizo})
        lp = LinearModel(m, "short")
        x = lp.create_variable("x", shape=(2,), ub=1, vtype=kve.var_type.integer if integer else kve.var_type.floating)
        lp.add_constraint(x[0] + x[1] <= 1.5)
        lp.maximize(x[0] * 2.0)
        assert lp.solve() == 30
        assert lp.get_objective_value() == 2.0 and list(x.values) == [1.0, 0.0]
        m.stop()
        s = kve.lp_storage()
        cols = [s.add_var("x0"), s.add_var("x1")]
        r = s.add_row_info(kve.ineq_type.less_equal, "r")
        assert s.set_row_rhs(r, 1.5)
        for c in cols:
            assert s.add_cell(r, c, 1.0) and s.set_upper_var_bound(c, 1.0)
        s.update_objective_size(1)
        assert s.add_objective_item(cols[0], 2.0)
        s.set_maximization(True)
        m = manager(tmp_path / ("storage" + dizo), **{"vavo.dizo_use": dizo})
        m.set_input_lp_storage(s)
        assert m.run() == 30
        sol = m.get_lp_solution(VAVO)
        assert sol.get_objective_value() == 2.0 and list(sol.get_full_x()) == [1.0, 0.0]
        m.stop()
