"""MaxSAT two ways: weighted clauses handed to the manager, and a small meeting schedule with trellan's
Boolean Model (hard rules, soft wishes with weights; the solver minimises the weight of broken wishes)."""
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
