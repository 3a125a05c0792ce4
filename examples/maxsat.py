"""MaxSAT: weighted clauses handed to the manager, a small meeting schedule with trellan's Boolean
Model (hard rules, soft wishes with weights; the solver minimises the weight of broken wishes), every
search of msat.msat_algorithm_type, and an OPB file."""
import os
import tempfile

import plivex.korvel as kve
from trellan import Model, Sum

settings = {"c": "(no)", "log_console_enable": "false", "log_file_folder": tempfile.mkdtemp(),
            "msat.algorithm_enable": "true"}

# 1. Weighted clauses: hard (x1 or x2), soft not x1 (weight 3), soft not x2 (weight 5)
m = kve.manager()
m.init(settings)
wcnf = kve.wcnf_storage()
wcnf.add_hard_clause([1, 2])
wcnf.add_soft_clause([-1], 3)
wcnf.add_soft_clause([-2], 5)
m.set_input_cnf_storage(wcnf)
status = m.run()                                   # 30: optimum found
witness = m.get_witness_data(kve.algorithm_type.msat)
print("clauses:", status, "model", list(witness.get_witness()), "cost", witness.get_optimum_value())
m.stop()

# 2. Three meetings into two slots: every meeting gets exactly one slot, meetings 0 and 1 share a
#    person (never the same slot); wishes: meeting 0 early (weight 4), meetings 1 and 2 late (2, 1),
#    meeting 2 early (3).
m = kve.manager()
m.init({**settings, "witness_interpreter_use": "true"})
plan = Model(m, "schedule")
s = plan.create_variables("s", meeting=3, slot=2)
i, j = plan.get_indexes(["i", "j"])
plan.add_constraint(Sum(s[i, j], j=range(2)) == 1, i=range(3))
plan.add_constraint(~s[0, j] | ~s[1, j], j=range(2))
for meeting, slot, weight in ((0, 0, 4), (1, 1, 2), (2, 1, 1), (2, 0, 3)):
    plan.add_soft_constraint(s[meeting, slot], weight)
plan.build_wcnf()
status = m.run()
slots = m.get_witness_interpreter().get_sat_var_values("s").get_ndarray()       # shaped (3, 2)
cost = m.get_witness_data(kve.algorithm_type.msat).get_optimum_value()
print("schedule:", status, "slots", [int(row.argmax()) for row in slots], "broken weight", cost)
m.stop()

# 3. The searches of msat.msat_algorithm_type: 0 WBO, 1 CBLIN (default), 2 LinearSU, 3 MSU3, 4 PartMSU3,
#    5 OLL, 6 OLL_ITER; 7 selects none (the family does not run: 0). MSU3 and PartMSU3 refuse weighted
#    input (101); equal soft clauses count as one of their summed weight, so "not x1" given twice with
#    weight 1 is weighted input.
def clauses(soft):
    s = kve.wcnf_storage()
    s.add_hard_clause([1, 2])
    for clause, weight in soft:
        s.add_soft_clause(clause, weight)
    return s


for name, soft in (("weights 3 5", [([-1], 3), ([-2], 5)]), ("weights 1 1", [([-1], 1), ([-2], 1)]),
                   ("repeated", [([-1], 1), ([-1], 1), ([-2], 1)])):
    answers = []
    for algorithm in range(8):
        m = kve.manager()
        m.init({**settings, "msat.msat_algorithm_type": str(algorithm)})
        m.set_input_cnf_storage(clauses(soft))
        status = m.run()
        witness = m.get_witness_data(kve.algorithm_type.msat)
        answers.append((status, witness.get_optimum_value() if status == 30 else None))
        m.stop()
    print("algorithms", name + ":", answers)

# 4. An OPB file: msat.wbo_formula_type 1 reads the file named by "cnf" as OPB (0, the default, reads
#    DIMACS WCNF or CNF). The cost is the objective's value.
m = kve.manager()
m.init({**settings, "msat.wbo_formula_type": "1",
        "cnf": os.path.join(os.path.dirname(os.path.abspath(__file__)), "data", "cover.opb")})
status = m.run()
witness = m.get_witness_data(kve.algorithm_type.msat)
print("cover.opb:", status, "model", list(witness.get_witness()), "cost", witness.get_optimum_value())
m.stop()
