"""Problems from files through the manager: a CPLEX LP model (the extension picks the reader: .mps or
.qps, .mpsc, .mtx, .lp, .zrlp) solved by VAVO and by ULMO, a DIMACS CNF file solved by CDST, a model
written to a file, the sign of an objective constant in MPS, the readers that take .qps names, model
files that cannot be written, what a written maximisation with a ranged row holds, and the tag and the
value shown by a reader's line."""
import os
import shutil
import tempfile

import plivex.korvel as kve
from trellan import LinearModel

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

# The model VAVO solves, written to a file before the solve: vavo.write_model_file names it (relative
# to the current folder unless absolute); the extension picks the writer: .mps or .qps, .lp, .zrlp.
written = os.path.join(tempfile.mkdtemp(), "diet.mps")
m = kve.manager()
m.init({**settings, "vavo.algorithm_enable": "true", "vavo.write_model_file": written,
        "lp": os.path.join(HERE, "diet.lp")})
print("written:", m.run(), written)
m.stop()

# An RHS entry on the objective row of an MPS file is minus the objective's constant: "rhs cost 5"
# makes the objective x + 2 y - 5.
m = kve.manager()
m.init({**settings, "vavo.algorithm_enable": "true", "lp": os.path.join(HERE, "offset.mps")})
status = m.run()
print("offset.mps:", status, "cost", round(m.get_lp_solution(kve.algorithm_type.vavo).get_objective_value(), 6),
      "constant", m.get_lp_storage(kve.algorithm_type.vavo).get_objective_offset())
m.stop()

# A .qps name: the framework's readers (vavo.use_zr_reader true, the default) read it as MPS; VAVO's own
# readers (false; free or fixed layout by vavo.mps_parser_type_free) take .mps and .lp names only.
qps = shutil.copy(written, written[:-4] + ".qps")
statuses = []
for zr_reader in ("true", "false"):
    m = kve.manager()
    m.init({**settings, "vavo.algorithm_enable": "true", "vavo.use_zr_reader": zr_reader, "lp": qps})
    statuses.append(m.run())
    m.stop()
print("diet.qps:", statuses)

# A model file that cannot be written is an error line only, and the run answers as without it: .mtx
# is read only, and .zrlp holds no quadratic terms (a QP is not written to it). The QP min x^2 + y^2
# with x + 2 y >= 3 has its optimum 1.8 at (0.6, 1.2). LinearModel.set_params turns every value into
# text: 60 is "60" (the manager's own set_params would raise TypeError for it).
answers = {}
for name in ("qp.mtx", "qp.zrlp", "qp.qps"):
    path = os.path.join(tempfile.mkdtemp(), name)
    m = kve.manager()
    m.init({**settings, "vavo.algorithm_enable": "true", "vavo.write_model_file": path})
    qp = LinearModel(m, "qp")
    qp.set_params({"vavo.time_limit": 60})
    x = qp.create_variable("x", shape=(2,), ub=4)
    qp.add_constraint(x[0] + 2 * x[1] >= 3)
    qp.minimize(x.dot(x))
    answers[name] = (qp.solve(), round(qp.get_objective_value(), 6), os.path.exists(path))
    m.stop()
print("unwritten files:", answers)

# A written .mps of a maximisation carries an OBJSENSE section (MAX), and a written .lp keeps a ranged
# row as one line with two bounds; plivex reads both back as the same model, some other tools misread
# or refuse them. max x + 2 y, -1 <= x - y <= 2, x + y <= 6 has its optimum 9.5 at (2.5, 3.5).
folder = tempfile.mkdtemp()
answers = {}
for ext in ("mps", "lp"):
    path = os.path.join(folder, "ranged." + ext)
    m = kve.manager()
    m.init({**settings, "vavo.algorithm_enable": "true", "vavo.write_model_file": path})
    lp = LinearModel(m, "ranged")
    x, y = lp.create_variable("x"), lp.create_variable("y")
    lp.add_range_constraint(x - y, -1, 2, "spread")
    lp.add_constraint(x + y <= 6)
    lp.maximize(x + 2 * y)
    lp.solve()
    m.stop()
    m = kve.manager()
    m.init({**settings, "vavo.algorithm_enable": "true", "lp": path})
    answers[ext] = (m.run(), round(m.get_lp_solution(kve.algorithm_type.vavo).get_objective_value(), 6))
    m.stop()
print("ranged maximisation:", answers, os.path.join(folder, "ranged"))

# A reader's and a writer's lines carry the tag [ulmo] on every family's run: the framework's file
# formats log under it. A number that does not parse is shown as (0.000); its text follows in the
# line's "line data" and "err desc".
bad = os.path.join(tempfile.mkdtemp(), "bad.mps")
with open(bad, "w") as f:
    f.write("NAME bad\nROWS\n N obj\n L c1\nCOLUMNS\n    x obj 1 c1 abc\nRHS\n    rhs c1 4\nENDATA\n")
folder = tempfile.mkdtemp()
m = kve.manager()
m.init({**settings, "log_file_folder": folder, "vavo.algorithm_enable": "true", "lp": bad})
status = m.run()
m.stop()                                   # the log file is complete once the session ends
lines = [line for name in os.listdir(folder) for line in open(os.path.join(folder, name), errors="replace")]
line = next(line for line in lines if "incorrect double value" in line)
print("bad number:", status, line[line.index("|[") + 1:line.index(" \t__ Info")], "|", "abc" in line)
