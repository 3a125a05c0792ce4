"""CDST ends at its time limit also where one step of its elimination queues many clauses."""
import os
import time

import plivex.korvel as kve
from conftest import DATA


def run_for_a_second(tmp_path, give_input, **options):
    """CDST under a limit of 1 s on the input give_input hands the manager: status and wall clock."""
    m = kve.manager()
    assert m.init({"c": "(no)", "log_console_enable": "false", "log_file_enable": "false",
                   "log_file_folder": str(tmp_path), "cdst.algorithm_enable": "true", "cdst.search_time_limit": "1",
                   **options})
    give_input(m)
    start = time.perf_counter()
    status = m.run()
    spent = time.perf_counter() - start
    m.stop()
    return status, spent


def test_elimination_at_its_widest_bounds_ends_at_the_limit(tmp_path):
    """A random 3-SAT formula of 185 variables (unsatisfiable) with the elimination bounds at their
    maxima: one variable's resolvents queue thousands of clauses for the backward check, which ran
    4 s past a 1 s limit (35 s past 20 s)."""
    status, spent = run_for_a_second(tmp_path, lambda m: m.set_cnf_file(
        os.path.join(DATA, "repro", "sat", "elim_wide_bounds_185.cnf")),
        **{"cdst.elim_bound_min": "1999999", "cdst.elim_occur_limit": "1999999999"})
    assert status in (20, 102)
    assert status == 20 or spent < 1.5, spent


def test_rejected_models_in_a_row_end_at_the_limit(tmp_path):
    """Rows whose counts cannot meet (exactly 100 of 500 variables true, and at least 250), the rows
    propagated eagerly at every step: after each rejected model propagation assigns every variable
    again, so no decision comes between rejections, and the run, tested only before decisions, ended
    3 s past a 1 s limit."""
    n = 500
    s = kve.cnf_storage()
    s.add_clause([n + 1])
    s.set_variable_count(n + 1)
    s.set_clause_count(1)
    for name, kind, lo, hi in (("exactly", kve.ineq_type.equality, 100.0, 100.0),
                               ("at_least", kve.ineq_type.greater_equal, 250.0, float("inf"))):
        row = kve.linear_expression(name, kind, lo, hi)
        for v in range(1, n + 1):
            row.set_var(v, 1.0)
        s.get_propagator_data().add_linear_expression(row)
    status, spent = run_for_a_second(tmp_path, lambda m: m.set_input_cnf_storage(s), **{
        "cdst.extern_propagator_use": "true", "cdst.propagat_lazy": "false", "cdst.propagat_freq": "1"})
    assert status in (20, 102)
    assert status == 20 or spent < 1.5, spent
