"""MaxSAT: weighted clauses handed to the manager, a small meeting schedule with trellan's Boolean
Model (hard rules, soft wishes with weights; the solver minimises the weight of broken wishes), every
search of msat.msat_algorithm_type, an OPB file read back by its names, and the two directions of a
soft constraint on a minimum vertex cover."""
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
#    input (101); "not x1" given twice with weight 1 is unweighted input, two clauses of weight 1.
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
#    DIMACS WCNF or CNF). The cost is the objective's value. The witness numbers the variables from 1
#    in the order their names first appear in the file (here x3, x1, x2), not by their names, and no
#    name map comes back: the names are read from the file.
def opb_names(path):
    """The variable names of an OPB file in the order they first appear (~x is x negated). An objective
    without a term, and a ";" standing alone before a row's sign, are a term on a variable too: the
    empty name (a run of ";" standing alone: all but its last ";"), and so is a coefficient of the
    objective without a name after it ("min: 1 ;") and a run of ";" after the objective's own ";"
    ("min: +1 x ;;"). A "min:" that ends its line takes its terms from the next line that is not empty."""
    names = []

    def add(name):
        if name not in names:
            names.append(name)

    def terms_of(tokens, objective):
        if objective and (not tokens or set(tokens[0]) == {";"}):
            add(tokens[0][:-1] if tokens else "")
        bare = False  # an objective's coefficient not yet followed by a name
        closed = False  # the objective's own ";" read
        open_term = False  # a term of a run of ";" after it, not yet closed by a ";"
        for i, token in enumerate(" ".join(tokens).replace("*", " ").split()):
            body = token.rstrip(";")
            if not body:
                if not objective:
                    add(token[:-1])
                elif i > 0 and closed:
                    # the first ";" closes a term of such a run before it
                    rest = token[1:] if open_term else token
                    open_term = bool(rest)
                    if rest:
                        add(rest[:-1])
                elif i > 0:
                    closed = True
                    open_term = bool(token[1:])
                    if token[1:]:
                        add(token[1:-1])
            elif body.lstrip("+-").isdigit():
                if objective and bare:
                    add("")
                bare = True
            elif body.strip("+-"):
                add(body.lstrip("~"))
                bare = False
            if objective and bare and token.endswith(";"):
                add("")
                bare = False
        if objective and bare:
            add("")

    objective_next = False
    with open(path) as f:
        for line in f:
            text = line.strip()
            if objective_next:
                if not line.strip("\r\n"):
                    continue
                objective_next = False
                terms_of(text.split(), True)
                continue
            if not text or text.startswith("*"):
                continue
            if text.startswith("min:"):
                if not text[4:].strip():
                    objective_next = True
                    continue
                terms_of(text[4:].split(), True)
                continue
            for sign in (">=", "<=", "="):
                if sign in text:
                    text = text[:text.index(sign)]
                    break
            terms_of(text.split(), False)
    if objective_next:
        add("")
    return names


opb = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data", "cover.opb")
m = kve.manager()
m.init({**settings, "msat.wbo_formula_type": "1", "cnf": opb})
status = m.run()
witness = m.get_witness_data(kve.algorithm_type.msat)
names = opb_names(opb)
print("cover.opb:", status, "model", {names[abs(lit) - 1]: lit > 0 for lit in witness.get_witness()},
      "cost", witness.get_optimum_value())
m.stop()

# 5. A soft constraint is a sum wished as large as it can be (minimization False, the default) or as
#    small (True). A minimum vertex cover: every edge has an end in the cover (hard), every vertex is
#    wished out of it (True); with the default every vertex is wished in and the whole graph, a cover
#    of cost 0, is the answer.
EDGES = ((0, 1), (1, 2), (2, 3), (3, 0), (0, 2))
for minimization in (True, False):
    m = kve.manager()
    m.init({**settings, "witness_interpreter_use": "true"})
    graph = Model(m, "cover")
    x = graph.create_variables("x", v=4)
    for u, v in EDGES:
        graph.add_constraint(x[u] | x[v])
    for v in range(4):
        graph.add_soft_constraint(x[v], 1, minimization)
    graph.build_wcnf()
    status = m.run()
    chosen = m.get_witness_interpreter().get_sat_var_values("x").get_ndarray()
    print(f"vertex cover minimization {minimization}:", status, "cover", [v for v in range(4) if chosen[v]],
          "cost", m.get_witness_data(kve.algorithm_type.msat).get_optimum_value())
    m.stop()
