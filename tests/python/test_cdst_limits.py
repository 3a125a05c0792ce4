"""CDST ends at its time limit also where one step of its elimination queues many clauses."""
import os
import time

import plivex.korvel as kve
from conftest import DATA


def test_elimination_at_its_widest_bounds_ends_at_the_limit(tmp_path):
    """A random 3-SAT formula of 185 variables (unsatisfiable) with the elimination bounds at their
    maxima: one variable's resolvents queue thousands of clauses for the backward check, which ran
    4 s past a 1 s limit (35 s past 20 s)."""
    m = kve.manager()
    assert m.init({"c": "(no)", "log_console_enable": "false", "log_file_enable": "false",
                   "log_file_folder": str(tmp_path), "cdst.algorithm_enable": "true", "cdst.search_time_limit": "1",
                   "cdst.elim_bound_min": "1999999", "cdst.elim_occur_limit": "1999999999"})
    m.set_cnf_file(os.path.join(DATA, "repro", "sat", "elim_wide_bounds_185.cnf"))
    start = time.perf_counter()
    status = m.run()
    spent = time.perf_counter() - start
    m.stop()
    assert status in (20, 102)
    assert status == 20 or spent < 1.5, spent
