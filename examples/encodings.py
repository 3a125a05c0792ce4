"""Pseudo-Boolean constraints into CNF with plivex.korvel.pbct: a cardinality constraint and a weighted
one encoded into clauses with auxiliary variables, then solved by CDST with some literals fixed."""
import tempfile

import plivex.korvel as kve
from plivex.korvel import pbct as pb

# 3 x1 + 2 x2 + 2 x3 + x4 <= 4 over the variables 1..4: the clauses are appended to the list, their
# auxiliary variables numbered from 5 on; the answer is the largest auxiliary variable used.
encoder = pb.pb2cnf()                       # pb.pb2cnf(pb.PBConfig()) for a configuration of its own
knapsack = []
top = encoder.encode_leq([3, 2, 2, 1], [1, 2, 3, 4], 4, knapsack, 5)
print("weighted:", top, knapsack)
at_most_two = []
top_two = encoder.encode_at_most_k([1, 2, 3, 4], 2, at_most_two, 5)   # x1 + x2 + x3 + x4 <= 2
print("at most two:", top_two, at_most_two)


def solve(clauses, count, fixed):
    """CDST on the clauses with the literals of fixed as unit clauses: status and x1..x4."""
    storage = kve.cnf_storage()
    for clause in clauses + [[lit] for lit in fixed]:
        storage.add_clause(clause)
    storage.set_variable_count(count)
    storage.set_clause_count(len(clauses) + len(fixed))
    m = kve.manager()
    m.init({"c": "(no)", "log_console_enable": "false", "log_file_folder": tempfile.mkdtemp(),
            "cdst.algorithm_enable": "true"})
    m.set_input_cnf_storage(storage)
    status = m.run()
    witness = list(m.get_witness_data(kve.algorithm_type.cdst).get_witness()) if status == 10 else []
    m.stop()
    return status, [lit > 0 for lit in witness[:4]]


print("weighted with x1:", *solve(knapsack, top, [1]))           # 3 + 1 fits: x4 may join
print("weighted with x1, x2:", *solve(knapsack, top, [1, 2]))    # 3 + 2 > 4: no point
