"""SAT two ways: clauses handed to the manager, and 6-queens built with trellan's Boolean Model."""
import tempfile

import plivex.korvel as kve
from trellan import Model, Sum, SumIt

# Quiet console, log files in a folder of our own, no configuration file ("c": "(no)").
settings = {"c": "(no)", "log_console_enable": "false", "log_file_folder": tempfile.mkdtemp()}

# 1. Clauses through the manager: (x1 or x2) and (not x1 or x2) and (not x2 or x3)
m = kve.manager()
m.init({**settings, "cdst.algorithm_enable": "true"})
cnf = kve.cnf_storage()
for clause in ([1, 2], [-1, 2], [-2, 3]):
    cnf.add_clause(clause)
cnf.set_variable_count(3)                          # the header counts: without them the storage
cnf.set_clause_count(3)                            # counts as empty and the run ends 101
m.set_input_cnf_storage(cnf)
status = m.run()                                   # 10 satisfiable, 20 unsatisfiable
model = list(m.get_witness_data(kve.algorithm_type.cdst).get_witness())
print("clauses:", status, "model", model)          # a literal per variable: 2 is true, -1 false
m.stop()

# 2. 6-queens with the Boolean Model; values are read by name through the witness interpreter,
#    which the run fills when 'witness_interpreter_use' is true.
m = kve.manager()
m.init({**settings, "cdst.algorithm_enable": "true", "witness_interpreter_use": "true"})
n = 6
queens = Model(m, "queens")
q = queens.create_variables("q", r=n, c=n)
i, j = queens.get_indexes(["i", "j"])
queens.add_constraint(Sum(q[i, j], j=range(n)) == 1, i=range(n))    # one queen per row
queens.add_constraint(Sum(q[i, j], i=range(n)) <= 1, j=range(n))    # at most one per column
for d in range(-(n - 1), n):                                        # at most one per diagonal
    queens.add_constraint(SumIt([q[r, r - d] for r in range(n) if 0 <= r - d < n]) <= 1)
    queens.add_constraint(SumIt([q[r, n - 1 - r - d] for r in range(n) if 0 <= n - 1 - r - d < n]) <= 1)
queens.build_cnf()                                 # hands the CNF and its name map to the manager
status = m.run()
board = m.get_witness_interpreter().get_sat_var_values("q").get_ndarray()   # shaped (n, n)
print("queens:", status)
for row in board:
    print("  " + " ".join("Q" if v == 1 else "." for v in row))
m.stop()
