"""The GLCS family from Python: a DIMACS file or a cnf_storage, run, and the witness; bad
input ends with status 101 and an error line in the log."""
import glob
import itertools
import os

import pytest

import plivex.korvel as kve
from cnf_check import check_model


def run_glcs(tmp_path, storage=None, cnf=None, **params):
    m = kve.manager()
    keys = {"c": "(no)", "log_file_folder": str(tmp_path / "log"), "log_console_enable": "false",
            "glcs.algorithm_enable": "true"}
    if cnf is not None:
        keys["cnf"] = str(cnf)
    keys.update(params)
    assert m.init(keys)
    if storage is not None:
        m.set_input_cnf_storage(storage)
    status = m.run()
    witness = m.get_witness_data(kve.algorithm_type.glcs)
    values = list(witness.get_witness()) if witness is not None else []
    m.stop()
    log = ""
    for f in glob.glob(str(tmp_path / "log" / "**" / "*"), recursive=True):
        if os.path.isfile(f):
            with open(f, errors="replace") as fh:
                log += fh.read()
    return status, values, log


def brute_force(n, clauses):
    for bits in itertools.product([False, True], repeat=n):
        if all(any(bits[abs(l) - 1] == (l > 0) for l in c) for c in clauses):
            return True
    return False


CASES = [
    ([[1, -2], [2, 3], [-1, -3], [-3, 4], [-4, 2]], 4),
    ([[1, 2], [-1, 2], [1, -2], [-1, -2]], 2),
    ([[1, 2, 3], [-1, -2], [-2, -3], [-1, -3], [2], [-3, 1]], 3),
]


@pytest.mark.parametrize("clauses,n", CASES)
@pytest.mark.parametrize("own_reader", [False, True])
def test_file_and_storage_inputs(tmp_path, clauses, n, own_reader):
    expected = 10 if brute_force(n, clauses) else 20
    path = tmp_path / "f.cnf"
    path.write_text(f"p cnf {n} {len(clauses)}\n" + "".join(" ".join(map(str, c)) + " 0\n" for c in clauses))
    status, values, _ = run_glcs(tmp_path, cnf=path,
                                 **{"glcs.univ_cnf_parser_use": "false" if own_reader else "true"})
    assert status == expected
    if status == 10:
        check_model(n, clauses, values)

    s = kve.cnf_storage()
    for c in clauses:
        s.add_clause(c)
    s.set_variable_count(n)
    s.set_clause_count(len(clauses))
    status, values, _ = run_glcs(tmp_path / "s", storage=s)
    assert status == expected
    if status == 10:
        check_model(n, clauses, values)


def test_bad_inputs_give_error_status(tmp_path):
    status, _, log = run_glcs(tmp_path / "a", cnf=tmp_path / "missing.cnf")
    assert status == 101
    assert "Failed to parse input CNF file" in log or "CNF storage is empty" in log
    bad = tmp_path / "bad.cnf"
    bad.write_text("p cnx 2 1\n1 2 0\n")
    for own in ("true", "false"):
        status, _, log = run_glcs(tmp_path / own, cnf=bad, **{"glcs.univ_cnf_parser_use": own})
        assert status == 101
        assert "Parsing DIMACS file failed" in log
    status, _, log = run_glcs(tmp_path / "e", storage=kve.cnf_storage())
    assert status == 101
    assert "Failed to parse input CNF file" in log


def test_storage_without_clauses_is_refused_as_empty(tmp_path):
    for n in (1, 4, 37):
        s = kve.cnf_storage()
        s.set_variable_count(n)
        status, _, log = run_glcs(tmp_path / str(n), storage=s)
        assert status == 101
        assert "Failed to parse input CNF file <" in log
