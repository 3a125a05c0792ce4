"""What trips a new user up, each shown by a run: values asked for with the witness interpreter off,
the first-order method on LPs without an optimum, the words of vavo.solver and vavo.presolve, the order
of a Boolean model's constraints, a MaxSAT run without a model, a negative MPS upper bound, the header
counts of a storage, a second init, parameters before init, the SCIP bridge without its library, a run
with no family enabled, the shortest run, value texts that are no number, where a LinearModel's status
is, the 0 of VAVO's presolve, the names add_var takes and a CNF file without clauses."""
import os
import statistics
import tempfile
import time

import plivex.korvel as kve
from trellan import LinearModel, Model

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data")
settings = {"c": "(no)", "log_console_enable": "false", "log_file_folder": tempfile.mkdtemp()}


def manager(**params):
    m = kve.manager()
    m.init({**settings, **params})
    return m


# 1. Values by name need the witness interpreter in use: without it get_sat_var_values() logs the error
#    "Values in index node map were empty or incorrect." and answers None.
m = manager(**{"cdst.algorithm_enable": "true"})
model = Model(m, "pair")
x = model.create_variables("x", i=2)
model.add_constraint(x[0] & ~x[1])
model.build_cnf()
status = m.run()
print("interpreter off:", status, m.get_witness_interpreter().get_sat_var_values("x"))
m.use_witness_interpreter(True)            # or "witness_interpreter_use": "true" in init
status = m.run()
print("interpreter on:", status, m.get_witness_interpreter().get_sat_var_values("x").get_ndarray().tolist())
m.stop()


# 2. The first-order methods on LPs without an optimum. min -x - y, x - y <= 1, y - x <= 1, x, y >= 0
#    is unbounded; x + y <= 1 with x + y >= 3 is infeasible.
def small_lp(m, kind):
    lp = LinearModel(m, kind)
    x = lp.create_variable("x", shape=(2,))
    if kind == "unbounded":
        lp.add_constraints([x[0] - x[1] <= 1, x[1] - x[0] <= 1])
        lp.minimize(-1 * x.sum())
    else:
        lp.add_constraints([x.sum() <= 1, x.sum() >= 3])
        lp.minimize(x.sum())
    return lp


for kind in ("unbounded", "infeasible"):
    codes = {}
    for presolve in ("true", "false"):
        m = manager(**{"vavo.algorithm_enable": "true", "vavo.solver": "pdlp", "vavo.presolve": presolve})
        codes[presolve] = small_lp(m, kind).solve()
        m.stop()
    print(f"pdlp {kind}:", codes)

# 3. The words of vavo.solver, on an LP (min x0 + x1, x0 + 2 x1 >= 3, 0 <= x <= 4), a QP (min x0^2 + x1^2
#    on the same row) and a MIP (the LP with integer x): a word the model's kind does not take is
#    ignored with a warning. The parameter's help text says that "simplex", "ipm" and "pdlp" drop a MIP's
#    integrality or a QP's quadratic term: they do not, the integer or quadratic optimum comes back.
WORDS = ("auto", "simplex", "ipm", "ipm2", "pdlp", "davivu", "qpasm")
for kind in ("lp", "qp", "mip"):
    answers = {}
    for word in WORDS:
        m = manager(**{"vavo.algorithm_enable": "true", "vavo.solver": word})
        lp = LinearModel(m, kind)
        x = lp.create_variable("x", shape=(2,), ub=4,
                               vtype=kve.var_type.integer if kind == "mip" else kve.var_type.floating)
        lp.add_constraint(x[0] + 2 * x[1] >= 3)
        lp.minimize(x.dot(x) if kind == "qp" else x.sum())
        code = lp.solve()
        answers[word] = (code, None if code != 30 else round(lp.get_objective_value(), 6))
        m.stop()
    print(f"solver words {kind}:", answers)


def logged(folder, text):
    """The first log line of the folder's files holding text, from its tag on."""
    for name in os.listdir(folder):
        with open(os.path.join(folder, name), errors="replace") as f:
            for line in f:
                if text in line:
                    return line[line.index("|[") + 1:].strip()
    return None


# "ipm" on the QP: VAVO's error line names its interior-point QP solver, which this build lacks.
folder = tempfile.mkdtemp()
m = manager(**{"vavo.algorithm_enable": "true", "vavo.solver": "ipm", "log_file_folder": folder})
qp = LinearModel(m, "qp")
x = qp.create_variable("x", shape=(2,), ub=4)
qp.add_constraint(x[0] + 2 * x[1] >= 3)
qp.minimize(x.dot(x))
code = qp.solve()
m.stop()                                   # the log file is complete once the session ends
print("ipm on a qp:", code, logged(folder, "ZiPO"))
# A word VAVO's option does not take is VAVO's to refuse: init takes it, the run logs VAVO's message,
# keeps "auto" and answers.
for name, word in (("vavo.solver", "barrier"), ("vavo.presolve", "off")):
    folder = tempfile.mkdtemp()
    m = kve.manager()
    accepted = m.init({**settings, "log_file_folder": folder, "vavo.algorithm_enable": "true", name: word})
    lp = LinearModel(m, "word")
    x = lp.create_variable("x", shape=(2,), ub=4)
    lp.add_constraint(x[0] + 2 * x[1] >= 3)
    lp.minimize(x.sum())
    code = lp.solve()
    m.stop()
    lines = [line for f in os.listdir(folder) for line in open(os.path.join(folder, f), errors="replace")]
    message = next(line.split("|[vavo] ", 1)[1].strip() for line in lines if f"Value <{word}>" in line)
    print(f"word {name}:", accepted, code, round(lp.get_objective_value(), 6), message)

# 4. The Boolean model: a soft constraint is a pseudo-Boolean sum (a clause is refused); hard
#    constraints come first, and nothing is added once the model is built.
m = manager(**{"msat.algorithm_enable": "true", "cdst.algorithm_enable": "true"})
for step in ("soft clause", "hard after soft", "add after build"):
    model = Model(m, "order")
    x = model.create_variables("x", i=3)
    try:
        if step == "soft clause":
            model.add_soft_constraint(x[0] | x[1])
        elif step == "hard after soft":
            model.add_soft_constraint(x[0] + x[1], 1, True)
            model.add_constraint(x[0] | x[2])
        else:
            model.add_constraint(x[0] | x[2])
            model.build_cnf()
            model.add_constraint(x[1])
        print(f"{step}: taken")
    except Exception as error:
        print(f"{step}: {type(error).__name__} {str(error)!r}")
m.stop()

# 5. A MaxSAT run whose hard clauses cannot all hold: 20, and the optimum value stays -1 (no model).
m = manager(**{"msat.algorithm_enable": "true"})
s = kve.wcnf_storage()
s.add_hard_clause([1])
s.add_hard_clause([-1])
s.add_soft_clause([2], 3)
s.set_variable_count(2)
s.set_clause_count(3)
m.set_input_cnf_storage(s)
status = m.run()
print("maxsat without a model:", status, m.get_witness_data(kve.algorithm_type.msat).get_optimum_value())
m.stop()

# 6. In MPS a negative upper bound (UP) on a column without a lower bound makes the lower bound minus
#    infinity (with a warning), not 0: min x, x >= -5, x <= -1 answers -5.
mps = os.path.join(tempfile.mkdtemp(), "negative_up.mps")
with open(mps, "w") as f:
    f.write("NAME negup\nROWS\n N cost\n G low\nCOLUMNS\n    x cost 1 low 1\nRHS\n    rhs low -5\n"
            "BOUNDS\n UP bnd x -1\nENDATA\n")
m = manager(**{"vavo.algorithm_enable": "true", "lp": mps})
status = m.run()
read = m.get_lp_storage(kve.algorithm_type.vavo)
print("negative upper bound:", status, m.get_lp_solution(kve.algorithm_type.vavo).get_objective_value(),
      "bounds", [read.get_lower_var_bound(0), read.get_upper_var_bound(0)])
m.stop()

# 7. A storage filled from Python needs both header counts: without them it counts as empty (101).
for counted in (False, True):
    m = manager(**{"cdst.algorithm_enable": "true"})
    s = kve.cnf_storage()
    s.add_clause([1, 2])
    s.add_clause([-1, 2])
    if counted:
        s.set_variable_count(2)
        s.set_clause_count(2)
    m.set_input_cnf_storage(s)
    print("header counts:" if counted else "no header counts:", m.run())
    m.stop()

# 8. A second init without stop() changes nothing (the first session's parameters stay), and
#    set_params before init knows no name yet: each one is "Unregistered", the value is lost.
m = manager(**{"vavo.algorithm_enable": "true", "lp": os.path.join(HERE, "diet.lp")})
first = m.run()
again = m.init({**settings, "cdst.algorithm_enable": "true", "cnf": os.path.join(HERE, "queens4.cnf")})
print("second init:", first, again, m.run(), "cdst", m.get_result_status(kve.algorithm_type.cdst))
m.stop()
m = kve.manager()
early = m.set_params({"vavo.time_limit": "5"})
m.init(settings)
config = os.path.join(tempfile.mkdtemp(), "all.cfg")
m.save_config_file(config)
with open(config) as f:
    limit = next(line.split("=")[1].split()[0] for line in f if line.startswith("vavo.time_limit "))
print("params before init:", early, "vavo.time_limit", limit)
m.stop()

# 9. The SCIP family without its library answers 0 (it did not run), not 101.
m = manager(**{"scip.algorithm_enable": "true", "scip.lib_scip_path": "/nowhere/libscip.so",
               "lp": os.path.join(HERE, "diet.lp")})
print("scip without library:", m.run(), m.get_result_status(kve.algorithm_type.scip))
m.stop()

# 10. No family enabled: the run answers 0; a LinearModel (which uses the witness interpreter) too,
#     and the log gets the warning "Witness data of algorithm <cdst>(0) is empty.".
m = manager()
lp = LinearModel(m, "nobody")
y = lp.add_var("y")
lp.add_constraint(y >= 1)
lp.minimize(y)
print("no family:", m.run(), lp.solve(), y.value)
m.stop()
logged = []
for folder, _, files in os.walk(settings["log_file_folder"]):
    for name in files:
        with open(os.path.join(folder, name), errors="replace") as f:
            logged += [line for line in f if "Witness data of algorithm <cdst>(0) is empty." in line]
print("no family warning:", len(logged) > 0)

# 11. The shortest run lasts a control tick: the control thread's first CPU-frequency sample.
m = manager(**{"cdst.algorithm_enable": "true"})
s = kve.cnf_storage()
s.add_clause([1])
s.set_variable_count(1)
s.set_clause_count(1)
m.set_input_cnf_storage(s)
times = []
for _ in range(5):
    start = time.monotonic()
    m.run()
    times.append(time.monotonic() - start)
print("one run: %.3f s" % statistics.median(times))
m.stop()

# 12. A value text is read as far as it is a number of its type, without a word in the log: "5s" is 5,
#     "abc" is 0 (then taken at the minimum, 1 for this limit), an unknown word such as "maybe" is
#     false. set_params answers True all the same; only a NaN is refused (an error line; the value stays).
m = manager()
texts = {"vavo.time_limit": "5s", "glcs.search_time_limit": "abc", "cdst.algorithm_enable": "maybe",
         "ksat.search_time_limit": "nan"}
taken = m.set_params(texts)
config = os.path.join(tempfile.mkdtemp(), "all.cfg")
m.save_config_file(config)
with open(config) as f:
    read = {name: value for name, value in (line.split(" = ", 1) for line in f if " = " in line) if name in texts}
print("value texts:", taken, {name: read[name].strip() for name in texts})
m.stop()

# 13. A LinearModel of an LP family keeps no witness data: get_status() is None after every run. The
#     status is what solve() returns (get_result_code() keeps it) and the manager's
#     get_result_status(family), the one that is there after a solve() that Ctrl-C interrupted.
m = manager(**{"vavo.algorithm_enable": "true"})
lp = LinearModel(m, "status")
y = lp.create_variable("y")
lp.add_constraint(y >= 1)
lp.minimize(y)
print("linear model status:", lp.solve(), lp.get_status(), lp.get_result_code(),
      m.get_result_status(kve.algorithm_type.vavo))
m.stop()

# 14. VAVO's presolve ends a MIP that it finds infeasible or unbounded, and cannot tell which, with 0;
#     without presolve the run tells which. min -x - y over x - y <= 1.5 (x integer, y continuous) is
#     unbounded along x = y; x - y >= 1 with x - y <= 0.5 is infeasible, and its objective, min -z over
#     a column z in no row, would be unbounded too.
for kind in ("unbounded", "infeasible"):
    codes = {}
    for presolve in ("auto", "false"):
        m = manager(**{"vavo.algorithm_enable": "true", "vavo.presolve": presolve})
        lp = LinearModel(m, kind)
        x = lp.create_variable("x", vtype=kve.var_type.integer)
        y = lp.create_variable("y")
        if kind == "unbounded":
            lp.add_constraint(x - y <= 1.5)
            lp.minimize(-1 * x - y)
        else:
            z = lp.create_variable("z")
            lp.add_constraints([x - y >= 1, x - y <= 0.5])
            lp.minimize(-1 * z)
        codes[presolve] = lp.solve()
        m.stop()
    print(f"presolve mip {kind}:", codes)

# 15. add_var and add_vars take the long names only (variable_type, lower_bound, upper_bound; the short
#     ones are create_variable's), add_vars with one dimension of size 1 gives a Variable as
#     create_variable does, and the continuous type is kve.var_type.floating (the default).
m = manager(**{"vavo.algorithm_enable": "true"})
lp = LinearModel(m, "names")
try:
    lp.add_var("y", ub=2)
    print("add_var ub: taken")
except TypeError as error:
    print("add_var ub: TypeError", error)
print("add_vars (1,):", type(lp.add_vars("v", (1,))).__name__)
print("var_type:", list(kve.var_type.__members__))
m.stop()

# 16. The empty-storage rule holds for files: a DIMACS file whose header gives no clause is refused
#     (101) by every SAT family, although a formula without clauses is satisfiable.
answers = {}
for header in ("p cnf 0 0", "p cnf 3 0"):
    path = os.path.join(tempfile.mkdtemp(), "no_clauses.cnf")
    with open(path, "w") as f:
        f.write(header + "\n")
    for family in ("cdst", "ksat", "glcs"):
        m = manager(**{family + ".algorithm_enable": "true", "cnf": path})
        answers[f"{header} {family}"] = m.run()
        m.stop()
print("cnf file without clauses:", answers)
