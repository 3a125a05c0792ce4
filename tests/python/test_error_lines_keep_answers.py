"""A run's answer is withdrawn only when its input was misread. A solver that writes one of its error
lines and recovers keeps its answer: real inputs on which a family does so, each answer checked
against the input itself; a file that a reader misreads with an error line, reading on, gives none."""
import glob
import os

import pytest

import plivex.korvel as kve
from cnf_check import check_model, model_cost
from conftest import make_manager
from lp_check import check_point
from test_ulmo import singular_start


def _msat_unit_rebuilt():
    # CBLIN on GLCS units asks a unit it has just rebuilt for its model: empty, and the optimum stands
    s = kve.wcnf_storage()
    s.add_soft_clause([-2, 3], 1.0)
    return s


def _beyond_bounds():
    # x + y >= 3 with x, y in [0, 1]: infeasible by the bounds alone; DIZO finds it, hands out no
    # model, and VAVO solves the original for the verdict
    s = kve.lp_storage()
    x, y = s.add_var("x"), s.add_var("y")
    for v in (x, y):
        assert s.set_upper_var_bound(v, 1.0)
    rows = (("r", kve.ineq_type.greater_equal, 3.0, 1.0), ("r2", kve.ineq_type.less_equal, 5.0, 2.0))
    for name, kind, rhs, b in rows:
        r = s.add_row_info(kind, name)
        assert s.set_row_rhs(r, rhs)
        assert s.add_cell(r, x, 1.0) and s.add_cell(r, y, b)
    s.update_objective_size(2)
    assert s.add_objective_item(x, 1.0)
    return s


def _dizo_refused():
    # max 2 x0 with x0 + x1 <= 1.5, x in [0, 1], an objective of one entry for two columns: DIZO
    # refuses it, VAVO solves the model as given, and its point needs no postsolve (2 at (1, 0))
    s = kve.lp_storage()
    x = [s.add_var("x0"), s.add_var("x1")]
    r = s.add_row_info(kve.ineq_type.less_equal, "r")
    assert s.set_row_rhs(r, 1.5)
    for v in x:
        assert s.add_cell(r, v, 1.0) and s.set_upper_var_bound(v, 1.0)
    s.update_objective_size(1)
    assert s.add_objective_item(x[0], 2.0)
    s.set_maximization(True)
    return s


# The clauses 1 2 and -5 1, then the cubes {5, 100000000} (a literal the solver refuses) and {-5};
# read by CDST's own reader (the universal one knows no cubes).
CUBES = "p inccnf\n1 2 0\n-5 1 0\na 5 100000000 0\na -5 0\n"

# family, input, settings, answer, the error line the run writes
CASES = [
    ("msat", _msat_unit_rebuilt, {"msat.msat_algorithm_type": "1", "msat.use_c_solver": "false"}, 30,
     "{ERROR} |[msat] Check model: Model is empty!"),
    # the initial basis it is asked for is not built: the slack basis reaches y = 0
    ("ulmo", singular_start, {"ulmo.initial_basis_rule": "bixby", "ulmo.use_scaling": "true"}, 30,
     "{ERROR} |[ulmo] complete_bixby_basis is not implemented."),
    ("vavo", _beyond_bounds, {"vavo.dizo_use": "true"}, 20, "{ERROR} |[vavo] DIZO presolve failed."),
    ("vavo", _dizo_refused, {"vavo.dizo_use": "true"}, 30, "{ERROR} |[vavo] DIZO presolve failed."),
    ("cdst", CUBES, {"cdst.univ_cnf_parser_use": "false"}, 10,
     "{ERROR} |[cdst] Variable index 100000000 exceeds the supported maximum"),
]


# a family's second case is named by its answer too
IDS = [c[0] + ("-%d" % c[3] if any(d[0] == c[0] for d in CASES[:k]) else "") for k, c in enumerate(CASES)]


@pytest.mark.parametrize("family, given, settings, answer, error", CASES, ids=IDS)
def test_a_solver_error_line_leaves_the_answer_standing(tmp_path, family, given, settings, answer, error):
    params = {family + ".algorithm_enable": "true", "log_console_enable": "false", **settings}
    if isinstance(given, str):
        path = tmp_path / "input.icnf"
        path.write_text(given)
        params["cnf"] = str(path)
    m = make_manager(tmp_path / "log", **params)
    storage = None
    if callable(given):
        storage = given()
        if isinstance(storage, kve.lp_storage):
            m.set_input_lp_storage(storage)
        else:
            m.set_input_cnf_storage(storage)
    kind = getattr(kve.algorithm_type, family)
    assert m.run() == answer
    witness = m.get_witness_data(kind) if family in ("msat", "cdst") else None
    values = list(witness.get_witness()) if witness is not None else []
    solution = m.get_lp_solution(kind) if family in ("ulmo", "vavo") else None
    m.stop()
    log = "".join(open(f, errors="replace").read() for f in glob.glob(str(tmp_path / "log" / "**" / "*.log"),
                                                                        recursive=True))
    assert error in log
    assert "is withdrawn" not in log
    if family == "msat":
        assert model_cost(3, [], [([-2, 3], 1)], values) == 0
    elif family == "ulmo":
        check_point(storage, [solution.get_x(0), solution.get_x(1)], 0.0)
    elif family == "vavo" and answer == 30:
        check_point(storage, [solution.get_x(0), solution.get_x(1)], 2.0)
    elif family == "cdst":
        check_model(5, [[1, 2], [-5, 1], [-5]], values)


REPRO = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "repro")


@pytest.mark.parametrize("family", ["ulmo", "vavo"])
def test_a_reader_error_line_withdraws_the_answer(tmp_path, family):
    """A compressed MPS file whose RHS entry names a row past the model's names: the reader logs its
    error line, drops the value and reads on, so the model solved lacks x >= 2 (its optimum 0 would
    answer for another model). The same file with the entry on row 2 answers 2 (min x, x >= 2)."""
    answers = {}
    for name in ("rhs-row.mpsc", "rhs-row-index-past-the-names.mpsc"):
        log_dir = tmp_path / name
        m = make_manager(log_dir, **{family + ".algorithm_enable": "true", "log_console_enable": "false",
                                     "lp": os.path.join(REPRO, name)})
        status = m.run()
        solution = m.get_lp_solution(getattr(kve.algorithm_type, family))
        value = solution.get_objective_value() if solution is not None and solution.is_valid() else None
        m.stop()
        log = "".join(open(f, errors="replace").read() for f in glob.glob(str(log_dir / "**" / "*.log"),
                                                                            recursive=True))
        answers[name] = (status, value, log)
    status, value, log = answers["rhs-row.mpsc"]
    assert status == 30 and abs(value - 2) < 1e-9 and "{ERROR}" not in log, log[-2000:]
    status, value, log = answers["rhs-row-index-past-the-names.mpsc"]
    assert status == 101 and value is None, log[-2000:]
    assert "{ERROR} |[ulmo] Bad index (9) into get_row_col_name" in log
    assert f"{family.upper()} reported errors while reading its input: its answer (30) is withdrawn" in log


@pytest.mark.parametrize("family", ["ulmo", "vavo"])
@pytest.mark.parametrize("name, answer", [("rhs-row.mpsc", 2.0), ("rhs-row-index-past-the-names.mpsc", None)])
def test_a_plain_copy_that_cannot_be_written_leaves_the_answer_standing(tmp_path, family, name, answer):
    """rhs-row.mpsc (min x, x >= 2: optimum 2) under a model name of 240 characters, its plain MPS copy
    asked for: the copy's file name passes 255 bytes and the copy is not written. That is an error
    line about the copy, not about the input: the read's answer stands. The misread twin (its RHS entry
    names row 9 of 2) still gives no answer: the copy's error lines do not cover the input's."""
    text = open(os.path.join(REPRO, name)).read().split("\n")
    text[0] = "NAME " + "x" * 240
    path = tmp_path / "long-name.mpsc"
    path.write_text("\n".join(text))
    log_dir = tmp_path / "log"
    m = make_manager(log_dir, **{family + ".algorithm_enable": "true", "log_console_enable": "false",
                                 "lp": str(path), "ulmo.mpsc_out_mps_file_saving": "true"})
    status = m.run()
    solution = m.get_lp_solution(getattr(kve.algorithm_type, family))
    value = solution.get_objective_value() if solution is not None and solution.is_valid() else None
    m.stop()
    log = "".join(open(f, errors="replace").read() for f in glob.glob(str(log_dir / "**" / "*.log"), recursive=True))
    assert "{ERROR} |[ulmo] Cannot write MPS data in file: <" in log
    if answer is None:
        assert status == 101 and value is None, log[-2000:]
        assert f"{family.upper()} reported errors while reading its input: its answer (30) is withdrawn" in log
        return
    assert status == 30 and value is not None and abs(value - answer) < 1e-9, log[-2000:]
    assert "is withdrawn" not in log


def test_a_plain_copy_cuts_a_long_line_and_keeps_its_line_end(tmp_path):
    """rhs-row.mpsc (optimum 2) with 3,000 blanks after its NAME: the copy cuts that line to the
    copy's line length, and the line after it stays a line of its own (run on, it would be part of
    the model's name)."""
    text = open(os.path.join(REPRO, "rhs-row.mpsc")).read().split("\n")
    text[0] += " " * 3000
    path = tmp_path / "long-line.mpsc"
    path.write_text("\n".join(text))
    log_dir = tmp_path / "log"
    m = make_manager(log_dir, **{"ulmo.algorithm_enable": "true", "log_console_enable": "false", "lp": str(path),
                                 "ulmo.mpsc_out_mps_file_saving": "true"})
    assert m.run() == 30
    m.stop()
    copies = glob.glob(str(log_dir / "**" / "*_out.mps"), recursive=True)
    assert len(copies) == 1
    lines = open(copies[0]).read().split("\n")
    assert lines[0].rstrip() == "NAME rhs_index" and len(lines[0]) == 2041
    assert not lines[1].startswith(" ") and lines[1].strip()
    assert "ROWS" in lines and "ENDATA" in lines
    back = make_manager(tmp_path / "log2", **{"ulmo.algorithm_enable": "true", "log_console_enable": "false",
                                             "lp": copies[0]})
    assert back.run() == 30
    solution = back.get_lp_solution(kve.algorithm_type.ulmo)
    assert abs(solution.get_objective_value() - 2) < 1e-9
    back.stop()
