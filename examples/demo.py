"""Solve two bundled problems: 4-queens as CNF with CDST, and a small diet LP with ULMO."""
import os
import tempfile

import plivex.korvel as kve

HERE = os.path.dirname(os.path.abspath(__file__))
logs = tempfile.mkdtemp(prefix="plivex-demo-")
common = {"c": "(no)", "log_file_folder": logs, "log_console_output_level": "warning"}

m = kve.manager()
m.init({**common, "cdst.algorithm_enable": "true", "cnf": os.path.join(HERE, "data", "queens4.cnf")})
status = m.run()
witness = m.get_witness_data(kve.algorithm_type.cdst)
queens = [lit for lit in witness.get_witness() if lit > 0]
print("4-queens:", kve.result_status(status).name)
for r in range(4):
    print("   " + " ".join("Q" if 4 * r + c + 1 in queens else "." for c in range(4)))
m.stop()

m = kve.manager()
m.init({**common, "ulmo.algorithm_enable": "true", "lp": os.path.join(HERE, "data", "diet.lp")})
status = m.run()
solution = m.get_lp_solution(kve.algorithm_type.ulmo)
print("diet LP:", kve.result_status(status).name, "cost", round(solution.get_objective_value(), 6))
m.stop()
