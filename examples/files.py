"""Problems from files through the manager: a CPLEX LP model (the extension picks the reader: .mps or
.qps, .mpsc, .mtx, .lp, .zrlp) solved by VAVO and by ULMO, and a DIMACS CNF file solved by CDST."""
import os
import tempfile

import plivex.korvel as kve

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data")
settings = {"c": "(no)", "log_console_enable": "false", "log_file_folder": tempfile.mkdtemp()}

# Two families on one file: both run, the smallest non-zero status wins, each keeps its own answer.
m = kve.manager()
m.init({**settings, "vavo.algorithm_enable": "true", "ulmo.algorithm_enable": "true",
        "lp": os.path.join(HERE, "diet.lp")})
status = m.run()
for family in (kve.algorithm_type.vavo, kve.algorithm_type.ulmo):
    solution = m.get_lp_solution(family)             # None if the family did not run
    model = m.get_lp_storage(family)                  # the model as the family read it: names, sizes
    values = {model.get_var_name(k): round(solution.get_x(k), 6) for k in range(model.get_col_count())}
    print(f"diet {family.name}:", status, "valid", solution.is_valid(),
          "cost", round(solution.get_objective_value(), 6), values)
m.stop()

m = kve.manager()
m.init({**settings, "cdst.algorithm_enable": "true", "cnf": os.path.join(HERE, "queens4.cnf")})
status = m.run()
witness = m.get_witness_data(kve.algorithm_type.cdst)
print("queens4.cnf:", status, kve.result_status(status).name, [lit for lit in witness.get_witness() if lit > 0])
m.stop()
