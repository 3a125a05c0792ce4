"""Bounding a run: MSAT stopped by its time limit, before and after it found a model, what Ctrl-C
does while run() works, and what the SAT families answer at their time limits. Twelve pigeons, eleven
holes, at most one pigeon per hole: no resolution proof of that is short, so one second stops every
search."""
import os
import signal
import subprocess
import tempfile
import time

import plivex.korvel as kve

HOLES = 11
settings = {"c": "(no)", "log_console_enable": "false", "log_file_folder": tempfile.mkdtemp(),
            "msat.algorithm_enable": "true", "msat.global_time_limit": "1"}   # seconds, 1 at least


def pigeons(wish_is_soft):
    """Pigeon p in hole h is variable p * HOLES + h + 1; "every pigeon gets a hole" is hard or soft."""
    s = kve.wcnf_storage()
    var = lambda p, h: p * HOLES + h + 1
    for h in range(HOLES):
        for p in range(HOLES + 1):
            for q in range(p + 1, HOLES + 1):
                s.add_hard_clause([-var(p, h), -var(q, h)])
    for p in range(HOLES + 1):
        wish = [var(p, h) for h in range(HOLES)]
        s.add_soft_clause(wish, 1) if wish_is_soft else s.add_hard_clause(wish)
    return s


# 1. Stopped with a model: status 10, the best model found so far and its cost (no proof of optimality).
m = kve.manager()
m.init(settings)
m.set_input_cnf_storage(pigeons(wish_is_soft=True))
status = m.run()
witness = m.get_witness_data(kve.algorithm_type.msat)
print("stopped with a model:", status, "cost", witness.get_optimum_value(), "model", list(witness.get_witness()))
m.stop()

# 2. Stopped before any model (the hard clauses alone are not decided in time): status 102, no values.
m = kve.manager()
m.init(settings)
m.set_input_cnf_storage(pigeons(wish_is_soft=False))
status = m.run()
print("stopped before a model:", status, "values", list(m.get_witness_data(kve.algorithm_type.msat).get_witness()))

# 3. Ctrl-C (here: SIGINT sent 0.2 s into the run) does not stop run(): it goes on until its limit,
#    and Python raises KeyboardInterrupt as run() returns, in place of the status. The family's
#    results stay readable until stop(). The signal comes from another process, as a terminal's
#    would: a Python thread could not send it while run() holds the interpreter lock.
signal.signal(signal.SIGINT, signal.default_int_handler)  # a program started in the background ignores it
sender = subprocess.Popen(["sh", "-c", "sleep 0.2; kill -INT %d" % os.getpid()])
start = time.monotonic()
try:
    m.run()
    print("interrupt: not raised")
except KeyboardInterrupt:
    print("interrupt: KeyboardInterrupt after %.1f s, status kept %d"
          % (time.monotonic() - start, m.get_result_status(kve.algorithm_type.msat)))
sender.wait()
m.stop()

# 4. The SAT families at their time limits, on the same pigeons (every wish hard): CDST and GLCS answer
#    102; KSAT answers 101, with no error line (each of its solver threads logs its exit code 102).
answers = {}
for family in ("cdst", "glcs", "ksat"):
    m = kve.manager()
    m.init({**settings, "msat.algorithm_enable": "false", family + ".algorithm_enable": "true",
            family + ".search_time_limit": "1"})
    s = kve.cnf_storage()
    var = lambda p, h: p * HOLES + h + 1
    clauses = [[-var(p, h), -var(q, h)] for h in range(HOLES)
               for p in range(HOLES + 1) for q in range(p + 1, HOLES + 1)]
    clauses += [[var(p, h) for h in range(HOLES)] for p in range(HOLES + 1)]
    for c in clauses:
        s.add_clause(c)
    s.set_variable_count((HOLES + 1) * HOLES)
    s.set_clause_count(len(clauses))
    m.set_input_cnf_storage(s)
    answers[family] = m.run()
    m.stop()
print("sat time limits:", answers)
