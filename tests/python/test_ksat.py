"""KSAT through the manager from Python: the shared SAT instances against their known answers,
storages built in Python, bad inputs and repeated runs. Every witness is checked against the
clauses it answers."""
import csv
import gzip
import pathlib
import shutil

import pytest

import plivex.korvel as kve
from cnf_check import check_model, read_dimacs

DATA = pathlib.Path(__file__).resolve().parent.parent / "data"
# Instances that take more than a few seconds stay in the benchmark.
SLOW = {"hard/assoc_mult_err_3.c.cnf.gz", "hard/quad_res_r21_m22.cnf.gz", "hard/38bits_10.dimacs.cnf.gz",
        "random3/uuf250-01.cnf", "random3/uuf250-03.cnf", "random3/uuf250-07.cnf", "structured/php-10-9.cnf"}


@pytest.fixture()
def mgr(tmp_path):
    m = kve.manager()
    assert m.init({"log_file_folder": str(tmp_path), "log_console_enable": "false", "c": "(no)",
                   "ksat.algorithm_enable": "true", "ksat.log_level": "0"})
    yield m
    m.stop()


def shared_instances():
    with open(DATA / "answers.csv") as f:
        rows = [r for r in csv.DictReader(f) if r["kind"] == "sat"]
    return [(r["file"], r["answer"]) for r in rows if r["file"].removeprefix("sat/") not in SLOW]


@pytest.mark.parametrize("name,answer", shared_instances())
def test_shared_instances_match_known_answers(mgr, name, answer, tmp_path):
    path = DATA / name
    if path.suffix == ".gz":  # compressed input is not read: the file is unpacked first
        plain = tmp_path / path.stem
        with gzip.open(path, "rb") as fin, open(plain, "wb") as fout:
            shutil.copyfileobj(fin, fout)
        path = plain
    mgr.set_params({"input_cnf_file": str(path)})
    status = mgr.run()
    assert status == (10 if answer == "SAT" else 20)
    w = mgr.get_witness_data(kve.algorithm_type.ksat)
    if answer == "SAT":
        assert w.get_res_status() == kve.result_status.sat
        n, clauses = read_dimacs(path)
        check_model(n, clauses, w.get_witness())
    else:  # an unsatisfiable run hands out no witness: the status tells it
        assert w is None


def storage(clauses, variables=0):
    s = kve.cnf_storage()
    for c in clauses:
        for l in c:
            s.add_int(l)
        s.add_int(0)
    s.set_variable_count(variables)
    s.set_clause_count(len(clauses))
    s.set_cleaning_clauses(False)
    return s


def test_storages_from_python_and_repeated_runs(mgr):
    cases = [
        ([[1, -2], [2, 3], [-1, -3]], 5, 10),
        ([[1], [-1]], 1, 20),
        ([], 4, 101),  # no clauses: refused as empty
        ([[]], 0, 101),  # no variables: refused as empty
        ([[1, 2], [-1, 2], [1, -2], [-1, -2]], 2, 20),
        ([[3, -7], [7]], 7, 10),
    ]
    for clauses, variables, expected in cases * 2:  # every case twice in one manager
        mgr.set_input_cnf_storage(storage(clauses, variables))
        assert mgr.run() == expected
        w = mgr.get_witness_data(kve.algorithm_type.ksat)
        if expected == 10:
            check_model(variables, clauses, w.get_witness())
        else:  # an error or an unsatisfiable run: no witness, the status tells it
            assert w is None


def test_bad_storages_end_in_error(mgr):
    open_clause = storage([[1, 2]], 2)
    open_clause.add_int(3)
    huge = storage([[1, 2**26]], 2**26)
    smallest = storage([[1, -2**31]], 2)
    for bad in (open_clause, huge, smallest):
        mgr.set_input_cnf_storage(bad)
        assert mgr.run() == 101
        assert mgr.get_witness_data(kve.algorithm_type.ksat) is None
    with pytest.raises(TypeError):
        kve.cnf_storage().add_int(2**31)
    # the manager still works after the refused inputs
    mgr.set_input_cnf_storage(storage([[1], [-1, 2]], 2))
    assert mgr.run() == 10
    assert list(mgr.get_witness_data(kve.algorithm_type.ksat).get_witness()) == [1, 2]


def test_dimacs_file_with_both_readers(mgr, tmp_path):
    path = tmp_path / "small.cnf"
    path.write_text("c small\np cnf 3 3\n1 2 0\n-1 0\n-2 3 0\n")
    for univ in ("true", "false"):
        mgr.set_params({"input_cnf_file": str(path), "ksat.univ_cnf_parser_use": univ})
        assert mgr.run() == 10
        assert list(mgr.get_witness_data(kve.algorithm_type.ksat).get_witness()) == [-1, 2, 3]
    bad = tmp_path / "bad.cnf"
    bad.write_text("p cnf 3 1\n1 2 x 0\n")
    for univ in ("true", "false"):
        mgr.set_params({"input_cnf_file": str(bad), "ksat.univ_cnf_parser_use": univ})
        assert mgr.run() == 101


def test_proof_switch_without_a_proof_file_runs_without_a_proof(mgr, tmp_path):
    """Nothing names a proof file for KSAT: with the proof switch on the run still answers, and no
    proof file appears."""
    mgr.set_input_cnf_storage(storage([[1, 2], [-1, 2], [1, -2], [-1, -2]], 2))
    assert mgr.set_params({"ksat.proof_use": "true"})
    assert mgr.run() == 20
    assert mgr.get_witness_data(kve.algorithm_type.ksat) is None
    mgr.set_input_cnf_storage(storage([[1, -2], [2, 3], [-1, -3]], 3))
    assert mgr.run() == 10
    check_model(3, [[1, -2], [2, 3], [-1, -3]], mgr.get_witness_data(kve.algorithm_type.ksat).get_witness())
    mgr.stop()
    assert not [p for p in pathlib.Path(tmp_path).rglob("*") if "proof" in p.name.lower() or p.suffix == ".drat"]
