"""CDST with linear rows beside the clauses (the linear-constraint propagator): a formula from the
storage's propagator data is answered, and its model meets the clauses and, in exact arithmetic,
every row's borders."""
import csv
import json
import math
import os
from fractions import Fraction

import plivex.korvel as kve
from cnf_check import check_model
from conftest import DATA


def known(kind):
    with open(os.path.join(DATA, "answers.csv")) as f:
        return [(r["file"], r["answer"]) for r in csv.DictReader(f) if r["kind"] == kind]


def meets(job, true, ulps=0):
    """The point of the true variables meets the clauses and, in exact fractions, every row's borders
    to within ulps units in the last place of the row's largest number."""
    if not all(any((lit > 0) == (abs(lit) in true) for lit in c) for c in job["clauses"]):
        return False
    for e in job["exprs"]:
        numbers = [abs(x) for x in [*e["coefs"].values(), e["lo"], e["hi"], e["const"]] if math.isfinite(x)]
        slack = ulps * Fraction(math.ulp(max(numbers)))
        activity = sum(Fraction(w) for v, w in e["coefs"].items() if int(v) in true) + Fraction(e["const"])
        if e["lo"] != float("-inf") and activity < Fraction(e["lo"]) - slack:
            return False
        if e["hi"] != float("inf") and activity > Fraction(e["hi"]) + slack:
            return False
    return True


# 39 variables, 64 clauses and 5 rows (>= rows and ranges among them): each rejected model was ruled
# out by a clause of all the row's variables, one model at a time, and no answer came within 20 s;
# with clauses of the variables that push the sum out it takes well under a second. The files with a
# planted point hold rows beside 2^52 and 2^53: the propagator's running sum once drifted by the units
# a double there drops, implied a variable of the point false and answered 20.
def test_formulas_with_rows_get_their_known_answer(tmp_path):
    cases = known("sat_rows")
    assert cases
    for name, answer in cases:
        with open(os.path.join(DATA, name)) as f:
            job = json.load(f)
        if "planted" in job:  # the known answer's proof
            assert meets(job, {lit for lit in job["planted"] if lit > 0}), name
        m = kve.manager()
        assert m.init({"c": "(no)", "log_console_enable": "false", "log_file_enable": "false",
                       "log_file_folder": str(tmp_path), "cdst.algorithm_enable": "true",
                       "cdst.extern_propagator_use": "true", "cdst.search_time_limit": "20"})
        s = kve.cnf_storage()
        for c in job["clauses"]:
            s.add_clause(c)
        s.set_variable_count(job["nv"])
        s.set_clause_count(len(job["clauses"]))
        for k, e in enumerate(job["exprs"]):
            row = kve.linear_expression(f"e{k}", getattr(kve.ineq_type, e["type"]), e["lo"], e["hi"])
            for v, w in e["coefs"].items():
                row.set_var(int(v), w)
            row.set_constant(e["const"])
            s.get_propagator_data().add_linear_expression(row)
        m.set_input_cnf_storage(s)
        status = m.run()
        w = m.get_witness_data(kve.algorithm_type.cdst)
        witness = list(w.get_witness()) if w is not None else []
        m.stop()
        assert status == (10 if answer == "SAT" else 20), name
        if status != 10:
            continue
        check_model(job["nv"], job["clauses"], witness)
        # a row is met to within the rounding of its own numbers: 4 ulp of its largest
        assert meets(job, {lit for lit in witness if lit > 0}, ulps=4), name


def test_a_row_naming_variable_0_is_refused_with_or_without_borders(tmp_path):
    """Variable 0 is no variable: a row naming it ends the run 101 whether its borders are finite or
    both infinite (a row without borders holds at every point and is skipped only when its terms name
    real variables, as the data files above do)."""
    inf = float("inf")
    for lo, hi in ((-inf, inf), (-inf, 1.0)):
        m = kve.manager()
        assert m.init({"c": "(no)", "log_console_enable": "false", "log_file_enable": "false",
                       "log_file_folder": str(tmp_path), "cdst.algorithm_enable": "true",
                       "cdst.extern_propagator_use": "true", "cdst.search_time_limit": "20"})
        s = kve.cnf_storage()
        s.add_clause([1, 2])
        s.set_variable_count(2)
        s.set_clause_count(1)
        row = kve.linear_expression("r", kve.ineq_type.less_equal, lo, hi)
        row.set_var(0, 1.0)
        row.set_var(1, 1.0)
        s.get_propagator_data().add_linear_expression(row)
        m.set_input_cnf_storage(s)
        status = m.run()
        m.stop()
        assert status == 101, (lo, hi)
