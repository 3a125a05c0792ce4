"""The formula encoder from Python: texts in, storage to CDST, witness back through the mapping."""
import itertools
import json
import os
import pathlib
import subprocess
import sys

import pytest

import plivex.korvel as kve

N = 6  # queens


@pytest.fixture()
def mgr(tmp_path):
    m = kve.manager()
    assert m.init({"log_file_folder": str(tmp_path), "c": "(no)", "log_console_enable": "false",
                   "cdst.algorithm_enable": "true"})
    yield m
    m.stop()


def queens(enc, n):
    enc.create_variables("q", [n, n])
    row = "FormulaPB(Sum(q[i, j] for j in range({n})), pb.Comparator_type.BOTH, 1).to_bx(manager)"
    enc.add_constraint(row.format(n=n), "Foralls: {i: range(%d)}" % n)
    enc.add_constraint("FormulaPB(Sum(q[i, j] for i in range(%d)), pb.Comparator_type.LEQ, 1)" % n,
                       "Foralls: {'j': range(%d)}" % n)
    # Diagonals through the first row and the first column, each at most one queen.
    for d in range(-(n - 2), n - 1):
        cells = [(i, i - d) for i in range(n) if 0 <= i - d < n]
        anti = [(i, d + n - 1 - i) for i in range(n) if 0 <= d + n - 1 - i < n]
        for group in (cells, anti):
            if len(group) > 1:
                enc.add_constraint("(%s < 2)" % " + ".join("q[%d, %d]" % c for c in group), "")


def failure_lines(folder):
    """What the encoder logged for each constraint it could not compile (the log is written at stop)."""
    return [line.split(" failed: ", 1)[1] for p in pathlib.Path(folder).glob("*.log")
            for line in p.read_text(errors="replace").splitlines() if "Constraint [" in line and " failed: " in line]


def solve(mgr, enc):
    assert enc.generate_cnf()
    mgr.set_input_cnf_storage(enc.get_cnf_storage())
    return mgr.run()


def test_texts_to_witness_through_cdst(mgr):
    enc = mgr.create_formula_encoder("queens")
    assert mgr.get_formula_encoder("queens") is not None
    queens(enc, N)
    assert solve(mgr, enc) == 10
    model = mgr.get_witness_data(kve.algorithm_type.cdst).get_witness()
    truth = {abs(v): v > 0 for v in model}
    mapping = enc.get_var_mapping().get_var_map()
    board = [[truth[mapping["q[%d,%d]" % (i, j)]] for j in range(N)] for i in range(N)]
    placed = [(i, j) for i in range(N) for j in range(N) if board[i][j]]
    assert len(placed) == N
    for (a, b), (c, d) in itertools.combinations(placed, 2):
        assert a != c and b != d and abs(a - c) != abs(b - d)


def test_unsatisfiable_texts(mgr):
    enc = mgr.create_formula_encoder("pigeons")
    enc.create_variables("p", [4, 3])  # four pigeons, three holes
    enc.add_constraint("bx.or_s([p[i, h] for h in range(3)])", "Foralls: {i: range(4)}")
    enc.add_constraint("FormulaPB(Sum(p[i, h] for i in range(4)), pb.Comparator_type.LEQ, 1).to_bx(manager)",
                       "Foralls: {h: range(3)}")
    assert solve(mgr, enc) == 20


def test_failures_are_reported_not_raised(mgr, tmp_path):
    enc = mgr.create_formula_encoder("bad")
    enc.create_variables("x", [3])
    enc.add_constraint("bx.or_s([x[0], x[5]])", "")
    enc.add_constraint("bx.or_s([x[0] x[1]])", "")
    enc.add_constraint(b"x[0] \xff", "")  # bytes reach the encoder unchecked
    assert not enc.generate_cnf()
    mgr.stop()
    log = "".join(p.read_text(errors="replace") for p in tmp_path.glob("*.log"))
    assert "formula encoder : 3 constraint(s) failed" in log
    assert any("out of range" in f for f in failure_lines(tmp_path))


def test_soft_constraints_and_target(mgr):
    enc = mgr.create_formula_encoder("soft")
    enc.create_variables("x", [3])
    enc.add_constraint("bx.or_s([x[0], x[1], x[2]])", "")
    enc.add_soft_constraint("~x[i]", "Foralls: {i: range(3)}", 4, True)
    enc.add_target("FormulaPB(x[0] + 2 * x[1], None, None).to_maxsat(manager, True)")
    assert enc.generate_cnf()
    s = enc.get_cnf_storage()
    assert s.get_soft_clause_count() == 5
    assert s.get_min_weight() == 1 and s.get_max_weight() == 4


def test_bad_argument_types(mgr):
    enc = mgr.create_formula_encoder("types")
    with pytest.raises(TypeError):
        enc.create_variables("x", "3")
    with pytest.raises(TypeError):
        enc.add_constraint(3, "")
    with pytest.raises(TypeError):
        enc.add_soft_constraint("x[0]", "", -1, True)


def test_dump_files_beside_the_log(tmp_path):
    m = kve.manager()
    assert m.init({"log_file_folder": str(tmp_path), "c": "(no)", "log_console_enable": "false",
                   "encd.constraint_ids_to_file": "true", "encd.hard_constr_to_file": "true",
                   "encd.var_indexes_to_file": "true"})
    enc = m.create_formula_encoder("dumps")
    enc.create_variables("x", [3])
    enc.add_constraint("bx.or_s([x[i], x[2]])", "Foralls: {i: [0, 1]}")
    enc.append_hard_constraint_str_to_file("bx.or_s([x[i], x[2]])", "Foralls: {i: [0, 1]}")
    assert enc.generate_cnf()
    m.stop()
    texts = {p.name.split("_", 3)[-1]: p.read_text() for p in tmp_path.iterdir() if p.suffix == ".txt"}
    ids = [v for k, v in texts.items() if k.endswith("constraint_ids.txt")]
    hard = [v for k, v in texts.items() if k.endswith("hard_constr.txt")]
    indexes = [v for k, v in texts.items() if k.endswith("var_indexes.txt")]
    assert ids == ["bx.or_s([x[i], x[2]]) ___ Foralls: {i: [0, 1]}\n"]
    assert hard == ["bx.or_s([x[i], x[2]])\nForalls: {i: [0, 1]}\n"]
    assert indexes == ["i=range[0, 1]; \n"]


# The comparisons of the dump test: each with the PB conversions its compilation makes, as
# predicates over the names of the conversion's clauses; a comparison under a negation or inside
# an xor is converted with its complement(s) too. Boolean constraints add two template lines
# (formula and Tseytin clauses), a bare comparison one.
DUMPED = [
    ("(x[0] + x[1] + x[2] < 2)", [lambda v: v["x(0)"] + v["x(1)"] + v["x(2)"] <= 1], 1),
    ("bx.or_s([x[0], (x[1] + x[2] > 1)])", [lambda v: v["x(1)"] + v["x(2)"] >= 2], 2),
    ("bx.xor_s([(x[0] + x[1] > 0), x[2]])",
     [lambda v: v["x(0)"] + v["x(1)"] >= 1, lambda v: v["x(0)"] + v["x(1)"] <= 0], 2),
    ("~(x[0] + x[2] == 1)", [lambda v: v["x(0)"] + v["x(2)"] >= 2, lambda v: v["x(0)"] + v["x(2)"] <= 0], 2),
    ("(2 * x[0] + 3 * x[1] + x[2] > 2)", [lambda v: 2 * v["x(0)"] + 3 * v["x(1)"] + v["x(2)"] >= 3], 1),
    ("(x[0] - x[0] > 0)", [lambda v: False], 1),
    ("(x[0] + x[1] < 6)", [lambda v: True], 1),
]


def _bx_text(parts, op):
    # The text of an Or or And built over the parts: one part is itself, none the identity.
    if len(parts) == 1:
        return parts[0]
    return op + "(" + ", ".join(parts) + ")" if parts else {"Or": "0", "And": "1"}[op]


def _clause_of(line):
    lits = [] if line == "0" else line[3:-1].split(", ") if line.startswith("Or(") else [line]
    return [(lit.lstrip("~"), not lit.startswith("~")) for lit in lits]


def _conversions(lines):
    # Clause lines, then their AND: the line that repeats the AND of the lines before it ends one.
    out, cur = [], []
    for line in lines:
        if line == _bx_text(cur, "And"):
            out.append(cur)
            cur = []
        else:
            assert _bx_text([("" if p else "~") + n for n, p in _clause_of(line)], "Or") == line, line
            cur.append(line)
    assert cur == [], lines
    return out


def _same_models(clause_lines, predicate):
    # Over the element names: the clauses hold for some values of the pb_ auxiliaries exactly
    # where the comparison holds.
    clauses = [_clause_of(c) for c in clause_lines]
    names = sorted({n for c in clauses for n, _ in c})
    elems = sorted({n for n in names if not n.startswith("pb_")} | {"x(0)", "x(1)", "x(2)"})
    aux = [n for n in names if n.startswith("pb_")]
    for xs in itertools.product([0, 1], repeat=len(elems)):
        v = dict(zip(elems, xs))
        held = any(all(any(w[n] == p for n, p in c) for c in clauses)
                   for ys in itertools.product([0, 1], repeat=len(aux)) for w in [{**v, **dict(zip(aux, ys))}])
        if held != predicate(v):
            return False
    return True


def _encode(tmp_path, params, texts):
    m = kve.manager()
    assert m.init({"log_file_folder": str(tmp_path), "c": "(no)", "log_console_enable": "false", **params})
    enc = m.create_formula_encoder("dump")
    enc.create_variables("x", [3])
    for t in texts:
        enc.add_constraint(t, "")
    enc.add_constraint("(x[i] + x[i + 1] < 2)", "Foralls: {i: range(2)}")
    enc.add_soft_constraint("bx.xor_s([(x[0] + x[1] > 0), x[2]])", "", 3, True)
    assert enc.generate_cnf()
    s = enc.get_cnf_storage()
    cnf = (list(s.get_input_lits()),
           [(list(s.get_soft_clause(k).lits), s.get_soft_clause(k).weight) for k in range(s.get_soft_clause_count())])
    m.stop()
    return cnf


@pytest.mark.parametrize("simplification", ["false", "true"])
def test_result_dump_holds_each_pb_conversion(tmp_path, simplification):
    base = {"encd.enable_simplification": simplification}
    # Dumping changes no clause.
    on, off = tmp_path / "on", tmp_path / "off"
    on.mkdir(), off.mkdir()
    texts = [t for t, _, _ in DUMPED]
    assert _encode(on, {**base, "encd.result_to_file": "true"}, texts) == _encode(off, base, texts)
    assert not [p for p in off.iterdir() if p.name.endswith("_result.txt")]
    # One constraint per run: the lines it appends are its conversions, then its template lines.
    for k, (text, predicates, template_lines) in enumerate(DUMPED):
        folder = tmp_path / str(k)
        folder.mkdir()
        m = kve.manager()
        assert m.init({"log_file_folder": str(folder), "c": "(no)", "log_console_enable": "false",
                       "encd.result_to_file": "true", **base})
        enc = m.create_formula_encoder("dump")
        enc.create_variables("x", [3])
        enc.add_constraint(text, "")
        assert enc.generate_cnf()
        m.stop()
        [dump] = [p for p in folder.iterdir() if p.name.endswith("_result.txt")]
        lines = dump.read_text().split("\n")
        assert lines[-1] == "" and len(lines) > template_lines, text
        convs = _conversions(lines[:-1 - template_lines])
        assert len(convs) == len(predicates), (text, lines)
        for clause_lines, predicate in zip(convs, predicates):
            assert _same_models(clause_lines, predicate), (text, clause_lines)


def test_result_dump_holds_the_conversions_of_each_combination(tmp_path):
    # A bound that depends on the index: each combination is compiled anew, and its conversion is
    # dumped, in combination order.
    m = kve.manager()
    assert m.init({"log_file_folder": str(tmp_path), "c": "(no)", "log_console_enable": "false",
                   "encd.result_to_file": "true"})
    enc = m.create_formula_encoder("dump")
    enc.create_variables("x", [3])
    enc.add_constraint("(x[i] + x[1] + x[2] < i + 2)", "Foralls: {i: range(2)}")
    assert enc.generate_cnf()
    m.stop()
    [dump] = [p for p in tmp_path.iterdir() if p.name.endswith("_result.txt")]
    lines = dump.read_text().split("\n")
    assert lines[-1] == ""
    convs = _conversions(lines[:-1])
    predicates = [lambda v, i=i: v["x(%d)" % i] + v["x(1)"] + v["x(2)"] < i + 2 for i in range(2)]
    assert len(convs) == len(predicates), lines
    for clause_lines, predicate in zip(convs, predicates):
        assert _same_models(clause_lines, predicate), clause_lines


def test_metrics_files_with_a_level(tmp_path):
    # Without a level nothing is collected (a word that names no level is none); with one, both files
    # describe every constraint.
    for level, written in (("none", False), ("all", False), ("generation_detail", True)):
        m = kve.manager()
        assert m.init({"log_file_folder": str(tmp_path), "c": "(no)", "log_console_enable": "false",
                       "encd.metrics_log_level": level})
        enc = m.create_formula_encoder("metrics")
        enc.create_variables("x", [3])
        enc.add_constraint("bx.or_s([x[i], x[2]])", "Foralls: {i: [0, 1]}")
        enc.add_constraint("FormulaPB(x[0] + 2 * x[1], pb.Comparator_type.GEQ, 2)", "")
        assert enc.generate_cnf()
        json_path, csv_path = tmp_path / (level + ".json"), tmp_path / (level + ".csv")
        assert enc.save_metrics_json(str(json_path)) is None and enc.save_metrics_csv(str(csv_path)) is None
        m.stop()
        if not written:
            assert not json_path.exists() and not csv_path.exists()
            continue
        doc = json.loads(json_path.read_text())
        assert [c["constraint"] for c in doc["constraints_info"]] == ["bx.or_s([x[i], x[2]])",
                                                                     "FormulaPB(x[0] + 2 * x[1], pb.Comparator_type.GEQ, 2)"]
        assert doc["common_info"]["number_of_constraints"] == 2
        assert doc["common_info"]["number_of_iterations"] == 3
        assert doc["constraints_info"][0]["common_clauses"] == 2
        lines = csv_path.read_text().splitlines()
        assert len(lines) == 3 and lines[0].startswith("id\tconstraint\tforalls\ttime_execute\tcommon_clauses")


# ---------------------------------------------------------------------------------------------------
# Long and deep texts, run in a child: a crash fails the test instead of ending the test run.

LONG_TEXTS_CHILD = r"""
import json, pathlib, sys, tempfile
import plivex.korvel as kve

N = 30000
x = ["x[%d]" % i for i in range(N)]

def start():
    folder = tempfile.mkdtemp()
    m = kve.manager()
    assert m.init({"log_file_folder": folder, "c": "(no)", "log_console_enable": "false",
                   "cdst.algorithm_enable": "true"})
    return m, folder

def failures(folder, text):
    # the message of each failed constraint, without the text the log line quotes after it
    out = []
    for p in pathlib.Path(folder).glob("*.log"):
        for line in p.read_text(errors="replace").splitlines():
            if "Constraint [" in line and " failed: " in line:
                out.append(line.split(" failed: ", 1)[1].split(" | " + text[:40])[0])
    return out

def refused(text):
    m, folder = start()
    enc = m.create_formula_encoder("deep")
    enc.create_variables("x", [N])
    enc.add_constraint(text, "")
    ok = enc.generate_cnf()
    m.stop()
    return [ok, failures(folder, text)]

out = {}
out["negations"] = refused("~" * 20000 + "x[0]")
out["parentheses"] = refused("(" * 100000 + "x[0]" + ")" * 100000)
out["nested calls"] = refused("bx.and_s(" * 5000 + "x[0]" + ")" * 5000)
out["or chain"] = refused("(" + " | ".join(x[:10000]) + ")")
print(json.dumps(out), flush=True)

# Flat chains of any length: exactly one x is true, at an odd index other than the last.
m, folder = start()
enc = m.create_formula_encoder("flat")
enc.create_variables("x", [N])
enc.add_constraint("(" + " + ".join(x) + " == 1)", "")
enc.add_constraint("FormulaPB(" + " ".join(("+ " if i % 2 == 0 else "- ") + v for i, v in enumerate(x))[2:]
                   + ", pb.Comparator_type.LEQ, -1).to_bx(manager)", "")
enc.add_constraint("bx.or_s([" + ", ".join(x) + "])", "")
enc.add_constraint("~x[%d]" % (N - 1), "")
enc.add_constraint("~x[" + " + ".join(["1"] * 999) + " - " + " - ".join(["1"] * 998) + "]", "")
ok = enc.generate_cnf()
m.set_input_cnf_storage(enc.get_cnf_storage())
status = m.run()
numbers = enc.get_var_mapping().get_var_map()
truth = {abs(v): v > 0 for v in m.get_witness_data(kve.algorithm_type.cdst).get_witness()} if status == 10 else {}
ones = [i for i in range(N) if truth.get(numbers["x[%d]" % i])]
m.stop()
print(json.dumps({"flat": [ok, failures(folder, "("), status, ones]}), flush=True)
"""


def test_long_and_deep_texts_in_a_child():
    env = dict(os.environ)
    env["PYTHONPATH"] = str(pathlib.Path(kve.__file__).resolve().parents[1]) + os.pathsep + env.get("PYTHONPATH", "")
    # the time-out only catches a hang
    r = subprocess.run([sys.executable, "-P", "-X", "faulthandler", "-c", LONG_TEXTS_CHILD], capture_output=True,
                       text=True, timeout=600, env=env, check=False)
    assert r.returncode == 0, r.stderr[-3000:]
    got = {}
    for line in r.stdout.splitlines():
        got.update(json.loads(line))
    for label in ("negations", "parentheses", "nested calls"):
        ok, failures = got[label]
        assert not ok and len(failures) == 1 and "nests deeper than 200 levels" in failures[0], (label, failures)
    ok, failures = got["or chain"]
    assert not ok and "& and | are not supported" in failures[0] and len(failures[0]) < 1200
    ok, failures, status, ones = got["flat"]
    assert ok, failures
    assert status == 10 and len(ones) == 1 and ones[0] % 2 == 1 and ones[0] not in (1, 29999), ones
