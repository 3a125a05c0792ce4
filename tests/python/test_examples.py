"""Every script of examples/ runs as a user would run it, and what it prints is checked against an
independent answer: the clauses and the queens' rules, enumeration of every assignment, glpsol, sympy, and an
enumeration of the QP's active sets. So the guide's programs cannot go stale."""
import ast
import itertools
import os
import pathlib
import re
import subprocess
import sys

import numpy as np
import pytest

from lp_file_writer import glpsol_objective

EXAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples")


def run_example(name):
    out = subprocess.run([sys.executable, os.path.join(EXAMPLES, name)], capture_output=True, text=True,
                         timeout=300, env=os.environ.copy())
    assert out.returncode == 0, out.stdout + out.stderr
    return out.stdout


def field(text, label, pattern):
    found = re.search(rf"^{re.escape(label)}:? {pattern}", text, re.M)
    assert found, (label, text)
    return found.groups()


def test_sat():
    text = run_example("sat.py")
    status, model = field(text, "clauses", r"(\d+) model (\[.*\])")
    model = set(ast.literal_eval(model))
    assert status == "10" and all(any(lit in model for lit in c) for c in ([1, 2], [-1, 2], [-2, 3]))
    (status,) = field(text, "queens", r"(\d+)")
    board = np.array([[c == "Q" for c in line.split()] for line in text.split("queens: 10\n")[1].splitlines()])
    n = 6
    assert status == "10" and board.shape == (n, n)
    assert (board.sum(axis=1) == 1).all() and (board.sum(axis=0) <= 1).all()
    for d in range(-(n - 1), n):
        assert np.trace(board, d) <= 1 and np.trace(board[:, ::-1], d) <= 1


# OPB files whose rows fix every variable: the example's reading of the names must put each value of
# the witness on the variable the rows fix, also where an objective without a term or a ";" standing
# alone adds a variable of its own
OPB_NAMED = [
    ("min: ;\n+1 x >= 1 ;\n-1 y >= 0 ;\n", {"x": True, "y": False}),
    ("min:\n   \n+1 x >= 1 ;\n-1 y >= 0 ;\n", {"x": True, "y": False}),
    ("min:\n\n+1 y ;\n+1 x >= 1 ;\n", {"x": True, "y": False}),
    ("min: ; +1 y ;\n+1 x >= 1 ;\n", {"x": True, "y": False}),
    ("min: ;; +1 y ;\n;; +1 x >= 1 ;\n", {"x": True, "y": False}),
    ("min: +1 y ;\n;; +1 x >= 1 ;\n-1 z >= 0 ;\n", {"x": True, "y": False, "z": False}),
    ("min: +1 y ;\n+1 x ; ;; >= 1 ;\n-1 z >= 0 ;\n", {"x": True, "y": False, "z": False}),
    ("min: +1 x2 ;\n+1 ~x1 >= 1 ;\n", {"x1": False, "x2": False}),
    ("min: +1 y ;;\n+1 x >= 1 ;\n-1 z >= 0 ;\n", {"x": True, "y": False, "z": False}),
    ("min: +1 y ;;; ;\n+1 x >= 1 ;\n-1 z >= 0 ;\n", {"x": True, "y": False, "z": False}),
    # a coefficient of the objective without a name after it is a term on the empty name too; a
    # coefficient glued to its name by "*", and a name that starts with no letter, are names
    ("min: 1 ;\n+1 x >= 1 ;\n-1 y >= 0 ;\n", {"x": True, "y": False}),
    ("min: +1 y +2 ;\n+1 x >= 1 ;\n", {"x": True, "y": False}),
    ("min: 2*y ;\n3*x >= 1 ;\n", {"x": True, "y": False}),
    ("min: +1 y ;\n+1 _x >= 1 ;\n", {"_x": True, "y": False}),
]


@pytest.mark.parametrize("text, fixed", OPB_NAMED)
def test_the_examples_reading_of_opb_names_matches_the_witness(tmp_path, text, fixed):
    import plivex.korvel as kve
    source = open(os.path.join(EXAMPLES, "maxsat.py")).read()
    found = {}
    exec(source[source.index("def opb_names"):source.index("opb = os.path.join")], {"os": os}, found)
    path = tmp_path / "named.opb"
    path.write_text(text)
    m = kve.manager()
    assert m.init({"c": "(no)", "log_console_enable": "false", "log_file_folder": str(tmp_path / "log"),
                   "msat.algorithm_enable": "true", "msat.wbo_formula_type": "1", "cnf": str(path)})
    assert m.run() == 30
    witness = list(m.get_witness_data(kve.algorithm_type.msat).get_witness())
    m.stop()
    names = found["opb_names"](str(path))
    assert len(names) == len(witness), (names, witness)
    values = {names[abs(lit) - 1]: lit > 0 for lit in witness}
    assert all(values[name] == value for name, value in fixed.items()), (names, witness)


def test_maxsat():
    text = run_example("maxsat.py")
    status, model, cost = field(text, "clauses", r"(\d+) model (\[.*\]) cost (\S+)")
    best = min(3 * x1 + 5 * x2 for x1, x2 in itertools.product((0, 1), repeat=2) if x1 or x2)
    model = ast.literal_eval(model)
    assert status == "30" and float(cost) == best == 3 * (model[0] > 0) + 5 * (model[1] > 0)
    status, slots, broken = field(text, "schedule", r"(\d+) slots (\[.*\]) broken weight (\S+)")
    wishes = ((0, 0, 4), (1, 1, 2), (2, 1, 1), (2, 0, 3))
    plans = [p for p in itertools.product((0, 1), repeat=3) if p[0] != p[1]]
    broken_of = {p: sum(w for m, s, w in wishes if p[m] != s) for p in plans}
    slots = tuple(ast.literal_eval(slots))
    assert status == "30" and slots in broken_of and float(broken) == broken_of[slots] == min(broken_of.values())
    instances = {"weights 3 5": [([-1], 3), ([-2], 5)], "weights 1 1": [([-1], 1), ([-2], 1)],
                 "repeated": [([-1], 1), ([-1], 1), ([-2], 1)]}
    for name, soft in instances.items():
        (answers,) = field(text, "algorithms " + name, r"(\[.*\])")
        best = min(sum(w for c, w in soft if not any((l > 0) == bits[abs(l) - 1] for l in c))
                   for bits in itertools.product((False, True), repeat=2) if bits[0] or bits[1])
        weighted = name == "weights 3 5"
        # 3 and 4 (MSU3, PartMSU3) take unweighted input only (a repeated clause of weight 1 is); 7 selects
        # no search
        expected = [(101, None) if a in (3, 4) and weighted else (0, None) if a == 7 else (30, best) for a in range(8)]
        assert ast.literal_eval(answers) == expected, name
    # the model by name: x1 + x2 >= 1, x2 + x3 >= 1, cost 2 x1 + 3 x2 + 4 x3 (the file names them
    # out of order, so a reading by the names' numbers breaks a row)
    status, model, cost = field(text, "cover.opb", r"(\d+) model (\{.*\}) cost (\S+)")
    x = ast.literal_eval(model)
    covers = lambda v: (v["x1"] or v["x2"]) and (v["x2"] or v["x3"])
    best = min(2 * a + 3 * b + 4 * c for a, b, c in itertools.product((0, 1), repeat=3)
               if covers({"x1": a, "x2": b, "x3": c}))
    assert status == "30" and sorted(x) == ["x1", "x2", "x3"] and covers(x)
    assert int(cost) == best == 2 * x["x1"] + 3 * x["x2"] + 4 * x["x3"]
    # a minimum vertex cover wishes each vertex out (True); the default wishes each in: all, cost 0
    edges = ((0, 1), (1, 2), (2, 3), (3, 0), (0, 2))
    smallest = min(sum(c) for c in itertools.product((0, 1), repeat=4) if all(c[u] or c[v] for u, v in edges))
    status, cover, cost = field(text, "vertex cover minimization True", r"(\d+) cover (\[.*\]) cost (\S+)")
    cover = ast.literal_eval(cover)
    assert status == "30" and all(u in cover or v in cover for u, v in edges) and len(cover) == smallest == int(cost)
    assert field(text, "vertex cover minimization False", r"(\d+) cover (\[.*\]) cost (\S+)") == (
        "30", "[0, 1, 2, 3]", "0")


def test_lp(tmp_path):
    text = run_example("lp.py")
    status, cost = field(text, "transport", r"(\d+) cost (\S+)")
    (plan,) = field(text, "plan", r"(\[.*\])")
    ship = np.array(ast.literal_eval(plan))
    supply, demand = np.array([350.0, 600.0]), np.array([325.0, 300.0, 275.0])
    costs = np.array([[2.5, 1.7, 1.8], [2.5, 1.8, 1.4]])
    lp = tmp_path / "transport.lp"
    terms = " + ".join(f"{costs[i, j]} x{i}{j}" for i in range(2) for j in range(3))
    rows = [" + ".join(f"x{i}{j}" for j in range(3)) + f" <= {supply[i]}" for i in range(2)]
    rows += [" + ".join(f"x{i}{j}" for i in range(2)) + f" >= {demand[j]}" for j in range(3)]
    lp.write_text("Minimize\n obj: " + terms + "\nSubject To\n" + "".join(f" r{k}: {r}\n" for k, r in enumerate(rows))
                  + "End\n")
    glpk_status, optimum = glpsol_objective(lp, tmp_path / "transport.out", True)
    assert status == "30" and glpk_status == "OPTIMAL" and float(cost) == pytest.approx(optimum)
    assert (ship >= 0).all() and (ship.sum(axis=1) <= supply + 1e-6).all() and (ship.sum(axis=0) >= demand - 1e-6).all()
    assert (costs * ship).sum() == pytest.approx(optimum)


def test_mip():
    text = run_example("mip.py")
    status, cost, opened = field(text, "facilities", r"(\d+) cost (\S+) open \[([01 ]+)\]")
    fixed = np.array([30.0, 25.0, 40.0])
    serve = np.array([[4.0, 9.0, 7.0, 6.0], [8.0, 3.0, 5.0, 9.0], [5.0, 6.0, 3.0, 2.0]])
    # with the depots fixed the rest is a transportation problem: each customer from its cheapest open depot
    totals = {p: fixed @ p + serve[np.array(p, bool)].min(axis=0).sum()
              for p in itertools.product((0, 1), repeat=3) if any(p)}
    opened = tuple(int(v) for v in opened.split())
    assert status == "30" and float(cost) == pytest.approx(min(totals.values())) == pytest.approx(totals[opened])


def test_qp():
    text = run_example("qp.py")
    status, variance, weights = field(text, "portfolio", r"(\d+) variance (\S+) weights \[([^\]]+)\]")
    mean = np.array([0.05, 0.08, 0.12])
    cov = np.array([[0.010, 0.002, 0.001], [0.002, 0.030, 0.004], [0.001, 0.004, 0.060]])
    # a convex QP's optimum is the best feasible point among the solutions of its active sets
    best = np.inf
    for active in itertools.product((False, True), repeat=4):  # w_i = 0 for three bounds, the return row
        rows = [np.ones(3)] + [np.eye(3)[i] for i in range(3) if active[i]] + ([mean] if active[3] else [])
        rhs = [1.0] + [0.0] * sum(active[:3]) + ([0.08] if active[3] else [])
        a = np.array(rows)
        kkt = np.block([[2 * cov, a.T], [a, np.zeros((len(rows), len(rows)))]])
        try:
            w = np.linalg.solve(kkt, np.concatenate([np.zeros(3), rhs]))[:3]
        except np.linalg.LinAlgError:
            continue
        if (w >= -1e-9).all() and (w <= 1 + 1e-9).all() and w @ mean >= 0.08 - 1e-9:
            best = min(best, w @ cov @ w)
    w = np.array([float(v) for v in weights.split()])
    assert status == "30" and float(variance) == pytest.approx(best, rel=1e-5)
    assert w @ cov @ w == pytest.approx(best, rel=1e-3) and w.sum() == pytest.approx(1, abs=1e-3)


def test_files(tmp_path):
    text = run_example("files.py")
    glpk_status, optimum = glpsol_objective(os.path.join(EXAMPLES, "data", "diet.lp"), tmp_path / "diet.out", True)
    for family in ("vavo", "ulmo"):
        status, valid, cost, values = field(text, f"diet {family}", r"(\d+) valid (\w+) cost (\S+) (\{.*\})")
        values = ast.literal_eval(values)
        assert status == "30" and valid == "True" and float(cost) == pytest.approx(optimum)
        b, m = values["bread"], values["milk"]
        assert 4 * b + 8 * m >= 32 - 1e-6 and 10 * b + 5 * m >= 50 - 1e-6 and 0.6 * b + 0.35 * m == pytest.approx(optimum)
    status, word, true_vars = field(text, "queens4.cnf", r"(\d+) (\w+) (\[.*\])")
    true_vars = set(ast.literal_eval(true_vars))
    with open(os.path.join(EXAMPLES, "data", "queens4.cnf")) as f:
        clauses = [[int(t) for t in line.split()[:-1]] for line in f if line.strip() and line[0] not in "cp"]
    assert status == "10" and word == "sat"
    assert all(any((lit > 0) == (abs(lit) in true_vars) for lit in c) for c in clauses)
    # the written model is the diet model: glpsol finds its optimum in the file
    status, written = field(text, "written", r"(\d+) (\S+)")
    with open(written) as f:
        mps = f.read()
    assert "OBJSENSE\n  MIN\n" in mps  # glpsol reads no OBJSENSE section; minimising is its default
    (tmp_path / "written.mps").write_text(mps.replace("OBJSENSE\n  MIN\n", ""))
    assert status == "30"
    assert glpsol_objective(tmp_path / "written.mps", tmp_path / "written.out", False) == ("OPTIMAL", pytest.approx(optimum))
    # the constant: the optimum without the objective's RHS entry, minus that entry
    with open(os.path.join(EXAMPLES, "data", "offset.mps")) as f:
        lines = f.read().splitlines()
    plain = tmp_path / "plain.mps"
    plain.write_text("\n".join(line.replace("cost         5   ", "") for line in lines) + "\n")
    glpk_status, plain_optimum = glpsol_objective(plain, tmp_path / "plain.out", False)
    status, cost, constant = field(text, "offset.mps", r"(\d+) cost (\S+) constant (\S+)")
    assert glpk_status == "OPTIMAL" and status == "30" and float(constant) == -5
    assert float(cost) == pytest.approx(plain_optimum - 5)
    (statuses,) = field(text, "diet.qps", r"(\[.*\])")
    assert ast.literal_eval(statuses) == [30, 101]
    # min x^2 + y^2 over x + 2 y >= 3: 1.8 at (0.6, 1.2) by hand, whether the file is written or not
    (answers,) = field(text, "unwritten files", r"(\{.*\})")
    assert ast.literal_eval(answers) == {"qp.mtx": (30, 1.8, False), "qp.zrlp": (30, 1.8, False),
                                         "qp.qps": (30, 1.8, True)}
    # max x + 2 y, -1 <= x - y <= 2, x + y <= 6: 9.5 at (2.5, 3.5) by hand; glpsol reads the written
    # .mps without its OBJSENSE section as asked to maximise, and the .lp holds the range in one line
    answers, stem = field(text, "ranged maximisation", r"(\{.*\}) (\S+)")
    assert ast.literal_eval(answers) == {"mps": (30, 9.5), "lp": (30, 9.5)}
    mps = pathlib.Path(stem + ".mps").read_text()
    assert "OBJSENSE\n  MAX\n" in mps
    (tmp_path / "ranged.mps").write_text(mps.replace("OBJSENSE\n  MAX\n", ""))
    assert glpsol_objective(tmp_path / "ranged.mps", tmp_path / "ranged.out", False, maximise=True) == (
        "OPTIMAL", pytest.approx(9.5))
    assert re.search(r"^\s*spread:\s*-1 <= .* <= 2\s*$", pathlib.Path(stem + ".lp").read_text(), re.M)
    # the reader's line on a VAVO run: the framework's tag, the value 0.000 for the text abc
    assert field(text, "bad number", "(.*)") == (
        "101 [ulmo] MPS format parsing error: incorrect double value (0.000) in <COLUMNS>. | True",)


def test_demo():
    text = run_example("demo.py")
    assert "4-queens: sat" in text and "diet LP: optimum cost 3.1" in text


def test_limits():
    text = run_example("limits.py")
    holes = 11
    var = lambda p, h: p * holes + h + 1
    status, cost, model = field(text, "stopped with a model", r"(\d+) cost (\d+) model (\[.*\])")
    true = {lit for lit in ast.literal_eval(model) if lit > 0}
    # at most one pigeon per hole holds; of twelve pigeons at most eleven are placed
    assert all(len({p for p in range(holes + 1) if var(p, h) in true}) <= 1 for h in range(holes))
    unplaced = sum(1 for p in range(holes + 1) if not any(var(p, h) in true for h in range(holes)))
    assert status == "10" and int(cost) == unplaced >= 1
    status, values = field(text, "stopped before a model", r"(\d+) values (\[.*\])")
    assert status == "102" and ast.literal_eval(values) == []
    seconds, kept = field(text, "interrupt", r"KeyboardInterrupt after (\S+) s, status kept (\d+)")
    # the signal came 0.2 s in; the run went on to its one-second limit
    assert float(seconds) >= 0.9 and kept == "102"
    # twelve pigeons in eleven holes have no assignment: no family may answer 10 or 20 in one second
    (answers,) = field(text, "sat time limits", r"(\{.*\})")
    assert ast.literal_eval(answers) == {"cdst": 102, "glcs": 102, "ksat": 101}


def test_pitfalls():
    text = run_example("pitfalls.py")
    # x0 and not x1: the one model of the formula
    assert field(text, "interpreter off", r"(\d+) (\S+)") == ("10", "None")
    assert field(text, "interpreter on", r"(\d+) (\[.*\])") == ("10", "[1, 0]")
    # the first-order method: unbounded is told by its ray; infeasible only by presolve
    assert ast.literal_eval(field(text, "pdlp unbounded", r"(\{.*\})")[0]) == {"true": 22, "false": 22}
    assert ast.literal_eval(field(text, "pdlp infeasible", r"(\{.*\})")[0]) == {"true": 20, "false": 0}
    # min x0 + x1 and min x0^2 + x1^2 over x0 + 2 x1 >= 3, 0 <= x <= 4: 1.5 at (0, 1.5) and 1.8 at (0.6, 1.2)
    lp = ast.literal_eval(field(text, "solver words lp", r"(\{.*\})")[0])
    qp = ast.literal_eval(field(text, "solver words qp", r"(\{.*\})")[0])
    assert lp == {w: (30, 1.5) for w in ("auto", "simplex", "ipm", "ipm2", "pdlp", "davivu", "qpasm")}
    assert qp == {**{w: (30, 1.8) for w in ("auto", "simplex", "ipm2", "pdlp", "davivu", "qpasm")}, "ipm": (101, None)}
    # the LP with integer x: 2 at (1, 1) or (0, 2), where the relaxation gives 1.5
    mip = ast.literal_eval(field(text, "solver words mip", r"(\{.*\})")[0])
    assert mip == {w: (30, 2.0) for w in ("auto", "simplex", "ipm", "ipm2", "pdlp", "davivu", "qpasm")}
    assert field(text, "ipm on a qp", "(.*)") == ("101 [vavo] ZiPO is not available in this build.",)
    # a word VAVO's option does not take: taken at init, refused by VAVO at the run, which answers
    assert field(text, "word vavo.solver", r"(\S+) (\d+) (\S+) (.*)") == (
        "True", "30", "1.5",
        "Value <barrier> for solver option is not one of <auto>, <simplex>, <ipm>, <ipm2>, <pdlp>, <qpasm> or <davivu>")
    assert field(text, "word vavo.presolve", r"(\S+) (\d+) (\S+) (.*)") == (
        "True", "30", "1.5", "Value <off> for presolve option is not one of <false>, <auto> or <true>")
    assert field(text, "soft clause", "(.*)") == ("FormulaError 'Input constraint cannot be converted to a soft constraints'",)
    assert field(text, "hard after soft", "(.*)") == ("TargetError ' - Soft constraint has already been defined.'",)
    assert field(text, "add after build", "(.*)") == ("TargetError 'Target has already been defined '",)
    assert field(text, "maxsat without a model", r"(\S+) (\S+)") == ("20", "-1")
    # x >= -5 and x <= -1 with no lower bound of its own: the minimum is -5; a lower bound of 0 would leave no point
    assert field(text, "negative upper bound", r"(\d+) (\S+) bounds (\[.*\])") == ("30", "-5.0", "[-inf, -1.0]")
    assert field(text, "no header counts", r"(\d+)") == ("101",) and field(text, "header counts", r"(\d+)") == ("10",)
    # the diet LP of the first session runs again; CDST was never enabled
    assert field(text, "second init", r"(\d+) (\w+) (\d+) cdst (\d+)") == ("30", "True", "30", "0")
    assert field(text, "params before init", r"(\w+) vavo.time_limit (\S+)") == ("True", "inf")
    assert field(text, "scip without library", r"(\d+) (\d+)") == ("0", "0")
    assert field(text, "no family", r"(\d+) (\d+) (\S+)") == ("0", "0", "None")
    assert field(text, "no family warning", r"(\w+)") == ("True",)
    # texts read as far as they are numbers (abc: 0, taken at the minimum 1), an unknown word false, NaN refused
    assert ast.literal_eval(field(text, "value texts", r"(\w+) (\{.*\})")[1]) == {
        "vavo.time_limit": "5", "glcs.search_time_limit": "1", "cdst.algorithm_enable": "false",
        "ksat.search_time_limit": "86400"}
    assert field(text, "value texts", r"(\w+)") == ("True",)
    # one CPU-frequency sample at least: 10^7 dependent additions, 2 ms at 5 GHz, about 3 ms here;
    # a run without it takes about a millisecond
    assert float(field(text, "one run", r"(\S+) s")[0]) >= 0.002
    # y >= 1, min y: 30 from solve() and the manager; the LP family writes no witness data
    assert field(text, "linear model status", "(.*)") == ("30 None 30 30",)
    # min -x - y, x - y <= 1.5 is unbounded along x = y; x - y >= 1 with x - y <= 0.5 has no point:
    # presolve tells neither (0), the run without it tells each
    assert ast.literal_eval(field(text, "presolve mip unbounded", r"(\{.*\})")[0]) == {"auto": 0, "false": 22}
    assert ast.literal_eval(field(text, "presolve mip infeasible", r"(\{.*\})")[0]) == {"auto": 0, "false": 20}
    assert field(text, "add_var ub", "(.*)") == (
        "TypeError LinearModel.add_var() got an unexpected keyword argument 'ub'",)
    assert field(text, "add_vars (1,)", "(.*)") == ("Variable",)
    assert "floating" in ast.literal_eval(field(text, "var_type", "(.*)")[0])
    # no clause: every family refuses the file as an empty formula
    answers = ast.literal_eval(field(text, "cnf file without clauses", r"(\{.*\})")[0])
    assert answers == {f"{h} {f}": 101 for h in ("p cnf 0 0", "p cnf 3 0") for f in ("cdst", "ksat", "glcs")}


def test_expressions():
    import sympy

    text = run_example("expressions.py")
    a, b, c = sympy.symbols("a b c")
    majority = lambda p: (p[a] and p[b]) or (p[a] and p[c]) or (p[b] and p[c])
    points = [dict(zip((a, b, c), bits)) for bits in itertools.product((False, True), repeat=3)]
    # the printed forms, read by sympy, against the truth table
    names = {"a": a, "b": b, "c": c}
    for label in ("majority", "cnf"):
        (form,) = field(text, label, "(.*)")
        expr = sympy.sympify(form, locals=names)
        assert all(bool(expr.subs(p)) == majority(p) for p in points), label
    assert sympy.logic.boolalg.is_cnf(sympy.sympify(field(text, "cnf", "(.*)")[0], locals=names))
    found, point = field(text, "sat", r"(\w+) (\{.*\})")
    point = {names[k]: bool(v) for k, v in ast.literal_eval(point).items()}
    assert found == "True" and majority({a: False, b: False, c: False, **point})
    fixed = sympy.sympify(field(text, "a fixed true", "(.*)")[0], locals=names)
    assert all(bool(fixed.subs(p)) == (p[b] or p[c]) for p in points)
    assert field(text, "equivalent to its cnf", "(.*)") == ("True",)
    assert field(text, "to_string", "(.*)") == ("True",)
    # with a false the majority needs b and c
    assert field(text, "tseytin with a false", "(.*)") == ("10 {'a': False, 'b': True, 'c': True}",)


def test_encodings():
    text = run_example("encodings.py")
    weights = {"weighted": ([3, 2, 2, 1], 4), "at most two": ([1, 1, 1, 1], 2)}
    for label, (w, bound) in weights.items():
        top, clauses = field(text, label, r"(\d+) (\[.*\])")
        top, clauses = int(top), ast.literal_eval(clauses)
        # the clauses hold for some values of the auxiliary variables exactly when the sum is in bound
        for x in itertools.product((False, True), repeat=4):
            held = any(all(any((lit > 0) == (x + aux)[abs(lit) - 1] for lit in cl) for cl in clauses)
                       for aux in itertools.product((False, True), repeat=top - 4))
            assert held == (sum(wi for wi, xi in zip(w, x) if xi) <= bound), (label, x)
    status, point = field(text, "weighted with x1", r"(\d+) (\[.*\])")
    point = ast.literal_eval(point)
    assert status == "10" and point[0] and 3 * point[0] + 2 * point[1] + 2 * point[2] + point[3] <= 4
    assert field(text, "weighted with x1, x2", "(.*)") == ("20 []",)
