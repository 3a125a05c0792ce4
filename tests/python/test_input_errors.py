"""Bad input through the manager: a read that failed ends with 101 and no answer; valid
input that used to be refused is read; the manager, the parameters and the log say what happens."""
import glob
import gzip
import os
import shutil
import subprocess
import uuid

import pytest

import plivex.korvel as kve

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")
ANSWERS = {10, 20, 21, 22, 30}


def read_logs(folder):
    text = ""
    for f in glob.glob(os.path.join(str(folder), "**", "*"), recursive=True):
        if os.path.isfile(f):
            with open(f, errors="replace") as fh:
                text += fh.read()
    return text


def run(tmp_path, family, cnf=None, lp=None, storage=None, lp_storage=None, **params):
    """One run of one family; returns (status, log text, lp solution)."""
    log_dir = tmp_path / ("log_" + uuid.uuid4().hex[:8])
    keys = {"c": "(no)", "log_file_folder": str(log_dir), "log_console_enable": "false",
            family + ".algorithm_enable": "true"}
    if cnf is not None:
        keys["cnf"] = str(cnf)
    if lp is not None:
        keys["lp"] = str(lp)
    keys.update(params)
    m = kve.manager()
    assert m.init(keys)
    if storage is not None:
        m.set_input_cnf_storage(storage)
    if lp_storage is not None:
        m.set_input_lp_storage(lp_storage)
    status = m.run()
    solution = m.get_lp_solution(kve.algorithm_type.ulmo) if family == "ulmo" else None
    m.stop()
    return status, read_logs(log_dir), solution


def line_with(log, text):
    """The first log line that holds text (empty when none does)."""
    return next((line for line in log.splitlines() if text in line), "")


def write(tmp_path, name, text):
    path = tmp_path / name
    path.write_bytes(text.encode() if isinstance(text, str) else text)
    return path


CNF_CASES = [
    ("wrong header word", "p dnf 1 2\n1 0\n-1 0\n", 101),
    ("no header", "garbage\n", 101),
    ("header without counts", "p cnf\n1 0\n", 101),
    ("clause count beyond 32 bits", "p cnf 1 4294967297\n1 0\n", 101),
    ("an LP file", "maximize\n obj: x\nsubject to\n c: x <= 1\nend\n", 101),
    ("a lone 0 is the empty clause", "p cnf 1 2\n1 0\n0\n", 20),
    # every 0 ends a clause, a 0 after a 0 the empty one (as picosat reads them: dropped, the formula
    # was another, and the header count refused the file)
    ("a second 0 in a row is the empty clause", "p cnf 2 2\n1 2 0 0\n", 20),
    ("a second 0 counts for the header", "p cnf 2 1\n1 2 0 0\n", 101),
    ("empty clauses amid a line", "p cnf 3 5\n0 0 3 0 2 -2 0\n1 2 0\n", 20),
    ("old trailer after the clauses", "p cnf 2 1\n1 2 0\n%\n0\n", 10),
]


@pytest.mark.parametrize("family", ["cdst", "glcs", "ksat"])
@pytest.mark.parametrize("name,text,expected", CNF_CASES, ids=[c[0] for c in CNF_CASES])
def test_dimacs_header_and_empty_clauses(tmp_path, family, name, text, expected):
    status, log, _ = run(tmp_path, family, cnf=write(tmp_path, "f.cnf", text))
    assert status == expected, log[-3000:]
    assert ("{ERROR}" in log) == (expected == 101), log[-3000:]


# Inputs without variables or clauses: the reader refuses such a file and each family then names
# the file it could not read; a storage handed over from Python without any clause is refused by
# the front end. No family answers them, but MSAT answers a storage that declares variables: every
# assignment of them costs nothing (30, optimum 0).
READ_FAILED = {"cdst": "{ERROR} |[cdst] Reading DIMACS file failed: <",
               "glcs": "{ERROR} |[glcs] Parsing DIMACS file failed: <",
               "ksat": "{ERROR} |[ksat] Parsing DIMACS file failed: <",
               "msat": "{ERROR} |[msat] Parsing WCNF storage failed. File: <"}
STORAGE_REFUSED = {"cdst": "{ERROR} |[cdst] Failed to parse input CNF file <",
                   "glcs": "{ERROR} |[glcs] Failed to parse input CNF file <",
                   "ksat": "{ERROR} |[ksat] Failed to parse input CNF file <",
                   "msat": "{ERROR} |[msat] CNF storage is empty."}
SAT_FAMILIES = ("cdst", "glcs", "ksat", "msat")
# "msat own": MSAT's own reader (msat.univ_wcnf_parser_use false) refuses all of these, a header of
# variables without clauses too (as the universal reader does), with no error line of its own
EMPTY_INPUTS = [
    ("no clauses at all", "f.cnf", "p cnf 0 0\n", SAT_FAMILIES + ("msat own",)),
    ("variables but no clauses", "f.cnf", "p cnf 3 0\n", SAT_FAMILIES + ("msat own",)),
    ("weighted header of variables only", "f.wcnf", "p wcnf 3 0 5\n", ("msat", "msat own")),
    ("only the empty clause", "f.cnf", "p cnf 0 1\n0\n", SAT_FAMILIES),
    ("weighted header only", "f.wcnf", "p wcnf 0 0 5\n", ("msat", "msat own")),
    ("headerless empty hard clause", "f.wcnf", "h 0\n", ("msat",)),
    # weight-0 lines are skipped: nothing is left, as in a storage without counts or clauses
    ("headerless weights of 0 only", "f.wcnf", "0 3 0\n0 -3 0\n0 5 0\n0 1 2 0\n", ("msat", "msat own")),
    ("comments only", "f.wcnf", "c nothing\n", ("msat own",)),
    ("storage without clauses", None, None, SAT_FAMILIES),
    ("storage with counts but no clauses", None, (3, 0), SAT_FAMILIES),
]


# The smallest 32-bit literal has no negation: a storage holding it is refused by every family
@pytest.mark.parametrize("family", SAT_FAMILIES)
def test_a_storage_holding_the_literal_minus_2_to_the_31_is_refused(tmp_path, family):
    s = kve.wcnf_storage() if family == "msat" else kve.cnf_storage()
    (s.add_hard_clause if family == "msat" else s.add_clause)([1, -2**31])
    s.set_variable_count(1)
    s.set_clause_count(1)
    status, log, _ = run(tmp_path, family, storage=s)
    assert status == 101, log[-3000:]


# MSAT's own reader: a header count below 0 matches none of the clauses read, and the check of the
# counts names it as written
@pytest.mark.parametrize("text, message", [
    ("p cnf -1 -1\n1 0\n", "wrong number of variables: vars from header(-1) != received variable count(1)."),
    ("p wcnf 1 -1\n5 1 0\n", "wrong number of clauses: clauses from header(-1) != received clause count(1)."),
])
def test_msat_own_reader_names_a_negative_header_count(tmp_path, text, message):
    status, log, _ = run(tmp_path, "msat", cnf=write(tmp_path, "f.wcnf", text), **{"msat.univ_wcnf_parser_use": "false"})
    assert status == 101, log[-3000:]
    assert "{WARNG} |[msat] DIMACS format MaxSAT parsing warning: " + message in log, log[-3000:]


@pytest.mark.parametrize("name,file,text,family",
                         [(n, f, t, fam) for n, f, t, fams in EMPTY_INPUTS for fam in fams],
                         ids=[f"{n}-{fam}" for n, _, _, fams in EMPTY_INPUTS for fam in fams])
def test_empty_inputs_are_refused_by_every_family(tmp_path, name, file, text, family):
    if family == "msat own":
        path = write(tmp_path, file, text)
        status, log, _ = run(tmp_path, "msat", cnf=path, **{"msat.univ_wcnf_parser_use": "false"})
        assert status == 101 and "{ERROR} |[msat]" not in log, log[-3000:]
        return
    if file is None:
        s = kve.wcnf_storage() if family == "msat" else kve.cnf_storage()
        if text is not None:
            s.set_variable_count(text[0])
            s.set_clause_count(text[1])
        status, log, _ = run(tmp_path, family, storage=s)
        expected = STORAGE_REFUSED[family]
        if family == "msat" and text is not None:
            assert status == 30 and "{ERROR}" not in log, log[-3000:]
            return
    else:
        status, log, _ = run(tmp_path, family, cnf=write(tmp_path, file, text))
        expected = READ_FAILED[family]
    assert status == 101, log[-3000:]
    assert expected in log, log[-3000:]
    if file is not None:
        # the reader's own line says why: the header counts, or no formula to solve (a file without a
        # header counts nothing of its own)
        reason = ("the file has no header, and its lines give" if not text.startswith("p ") else "header counts")
        assert "DIMACS format parsing warning: wrong number of" in log or (
            "{ERROR} |[core] DIMACS data holds no formula to solve: " + reason in log), log[-3000:]


# A storage filled without its counts: the SAT families take the counts as the storage's size and
# refuse it as empty, unless a soft clause is in it; MSAT needs no counts. Clauses 1 | 2 and -1 hold
# with x2 alone, and the soft clause -2 costs 1 there.
def filled_storage(kind, soft, counts):
    s = kve.wcnf_storage() if kind == "wcnf" else kve.cnf_storage()
    add = s.add_hard_clause if kind == "wcnf" else s.add_clause
    add([1, 2])
    add([-1])
    if soft:
        s.add_soft_clause([-2], 1)
    if counts:
        s.set_variable_count(2)
        s.set_clause_count(3 if soft else 2)
    return s


STORAGE_COUNTS = [
    # (kind, with a soft clause, with counts, the status of each SAT family, of MSAT)
    ("cnf", False, False, 101, 30),
    ("wcnf", False, False, 101, 30),
    ("wcnf", True, False, 10, 30),
    ("cnf", False, True, 10, 30),
    ("wcnf", True, True, 10, 30),
]


@pytest.mark.parametrize("family", SAT_FAMILIES)
@pytest.mark.parametrize("kind, soft, counts, sat_status, msat_status", STORAGE_COUNTS,
                         ids=[f"{k}-{'soft' if s else 'hard'}-{'counts' if c else 'none'}" for k, s, c, *_ in
                              STORAGE_COUNTS])
def test_storage_counts_are_the_sat_families_rule(tmp_path, family, kind, soft, counts, sat_status, msat_status):
    status, log, _ = run(tmp_path, family, storage=filled_storage(kind, soft, counts))
    assert status == (msat_status if family == "msat" else sat_status), log[-3000:]
    if status == 101:
        assert STORAGE_REFUSED[family] in log


# OPB files without an objective, with max: (no OPB objective), with a second objective (it replaces
# the first), and rows whose sign is glued to a name or that hold a product. A lone ";" before a row's
# sign and an objective line without a term each give a term of coefficient 0 on the variable with the
# empty name: the witness lists that variable too.
OPB_OBJECTIVES = [
    ("no_objective", "* #variable= 2 #constraint= 1\n+1 x1 +1 x2 >= 1 ;\n", 30, 0, None, None),
    ("no_objective_unsat", "* #variable= 1 #constraint= 2\n+1 x1 >= 1 ;\n-1 x1 >= 0 ;\n", 20, -1, None, None),
    ("max", "* #variable= 2 #constraint= 1\nmax: +1 x1 ;\n+1 x1 +1 x2 >= 1 ;\n", 101, None,
     "Error: Invalid objective function = <max:>", None),
    ("second_objective", "min: +1 x ;\n+1 x +1 y >= 1 ;\nmin: -1 y ;\n", 30, -1, None, None),
    ("sign_glued_to_a_name", "min: +1 x ;\n+1 x>=1 ;\n", 101, None, "Error: end of constraint line without sign (10)",
     None),
    ("lone_semicolons_before_the_sign", "min: +1 x ;\n+1 x ; ; >= 1 ;\n", 30, 1, None, 2),
    ("lone_semicolon_opening_a_row", "min: +1 x ;\n; +1 x >= 1 ;\n", 30, 1, None, 2),
    ("lone_semicolon_as_the_whole_left_side", "min: +1 x ;\n; >= 1 ;\n", 20, None, None, None),
    # two glued: a term of coefficient 0 on the variable named ";"
    ("two_glued_semicolons_before_the_sign", "min: +1 x ;\n+1 x ;; >= 1 ;\n", 30, 1, None, 2),
    ("two_glued_semicolons_opening_a_row", "min: +1 x ;\n;; +1 x >= 1 ;\n", 30, 1, None, 2),
    # the ";" that ends a name is no term: x is the only variable
    ("semicolon_ending_a_name_before_the_sign", "min: +1 x ;\n+1 x; >= 1 ;\n", 30, 1, None, 1),
    ("semicolon_ending_a_name_then_a_lone_one", "min: +1 x ;\n+1 x; ; >= 1 ;\n", 30, 1, None, 2),
    # in the objective too; a ";" after it closes the objective
    ("semicolon_ending_a_name_then_the_objectives_own", "min: +1 x; ;\n+1 x +1 y >= 1 ;\n", 30, 0, None, 2),
    ("semicolons_ending_the_objectives_names", "min: +1 x; +1 y;\n+1 x +1 y >= 1 ;\n", 30, 1, None, 2),
    ("objective_without_a_term", "min:\n", 30, 0, None, 1),
    ("objective_of_two_lone_semicolons", "min: ; ;\n+1 x >= 1 ;\n", 30, 0, None, 2),
    ("lone_semicolon_then_a_term_in_the_objective", "min: ; +1 x ;\n+1 x >= 1 ;\n", 30, 1, None, 2),
    ("lone_semicolon_then_the_objectives_own_glued", "min: ;;\n+1 x >= 1 ;\n", 30, 0, None, 2),
    # a run of ";" opening the objective is a term on the name of all but its last ";", terms may follow
    ("glued_semicolons_then_a_term_in_the_objective", "min: ;; +1 x ;\n+1 x >= 1 ;\n", 30, 1, None, 2),
    ("three_glued_semicolons_as_the_objective", "min: ;;;\n+1 x >= 1 ;\n", 30, 0, None, 2),
    # glued to the term after it, that ";" is no lone one: read so, ";+1" is a name without a
    # coefficient and x's 1 is lost (optimum 0 where 1)
    ("semicolon_glued_to_the_objectives_first_term", "min: ;+1 x ;\n+1 x >= 1 ;\n", 101, None,
     "Error: unexpected text <+> after the ; of the objective", None),
    # after the objective's own ";", a run of ";" alone is one more term, as where a term starts
    ("lone_semicolon_after_the_objectives_own", "min: +1 x ; ;\n+1 x >= 1 ;\n", 30, 1, None, 2),
    ("glued_semicolons_after_the_objectives_term", "min: +1 x ;;\n+1 x >= 1 ;\n", 30, 1, None, 2),
    # the last ";" closes the term on ";" that ";;" gives: no term on the empty name
    ("three_glued_semicolons_after_the_objectives_term", "min: +1 x ;;; ;\n+1 x >= 1 ;\n", 30, 1, None, 2),
    ("two_semicolons_after_the_right_hand_side", "min: +1 x ;\n+1 x >= 1 ; ;\n", 30, 1, None, 1),
    ("objective_without_a_term_before_a_row", "min:\n   \n+1 x >= 1 ;\n", 30, 0, None, 2),
    # a ";" glued to what follows starts a name without a coefficient: x2's 2, or the sign, would be
    # lost (read so, ";>=" is a name and y's term joins the row: x + y >= 1, optimum 0 where 1)
    ("semicolon_glued_to_a_term", "min: +1 x1 ;\n+1 x1 ;+2 x2 >= 2 ;\n", 101, None,
     "Error: product of variables or unexpected text <;> in a constraint", None),
    ("semicolon_glued_to_the_sign", "min: +1 x ;\n+1 x ;>= 1 y >= 1 ;\n", 101, None,
     "Error: product of variables or unexpected text <;> in a constraint", None),
    # read so, these lines have no sign or a bad one anyway: they fail as such lines do
    ("semicolon_glued_to_the_sign_of_a_line_ending_without_one", "min: +1 x ;\n+1 x ;>= 1 ;\n", 101, None,
     "Error: end of constraint line without sign (10)", None),
    ("product_in_a_line_without_sign", "min: +1 x1 ;\n+1 x1 x2\r\n", 101, None,
     "Error: end of constraint line without sign (13)", None),
    ("semicolon_glued_to_a_name_before_a_bad_sign", "min: +1 x ;\n+1 x ;y > 1 ;\n", 101, None,
     "Error: invalid constraint sign (1)", None),
    # a term without digits read so: coefficient 0, and the line still has no sign or a bad one
    ("sign_without_digits_ending_a_line", "min: +1 x ;\n+1 x +\n", 101, None,
     "Error: end of constraint line without sign (10)", None),
    ("name_without_a_coefficient_before_a_bad_sign", "min: +1 x ;\nx > 1 ;\n", 101, None,
     "Error: invalid constraint sign (1)", None),
    # read as further terms of the objective, the row is lost: optimum 0 where x1 must be true
    ("row_after_the_objective_on_its_line", "min: +1 x1 ; +1 x1 >= 1 ;\n", 101, None,
     "Error: unexpected text <+> after the ; of the objective", None),
    # read as 3 x1 and a term of coefficient 0, the row would lose the product
    ("product_in_a_row", "min: +1 x1 ;\n+3 x1 x2 >= 1 ;\n", 101, None,
     "Error: product of variables or unexpected text <x> in a constraint", None),
]


@pytest.mark.parametrize("name, text, status, cost, message, variables", OPB_OBJECTIVES,
                         ids=[c[0] for c in OPB_OBJECTIVES])
def test_opb_objective_lines_and_refused_rows(tmp_path, name, text, status, cost, message, variables):
    m = kve.manager()
    assert m.init({"c": "(no)", "log_file_folder": str(tmp_path / "log"), "log_console_enable": "false",
                   "msat.algorithm_enable": "true", "msat.wbo_formula_type": "1",
                   "cnf": str(write(tmp_path, name + ".opb", text))})
    assert m.run() == status
    data = m.get_witness_data(kve.algorithm_type.msat)
    if cost is not None:
        assert data.get_optimum_value() == cost
    if variables is not None:
        assert len(data.get_witness()) == variables
    m.stop()
    if message is not None:
        assert "{ERROR} |[msat] " + message in read_logs(tmp_path / "log")


# Headers whose words stand apart by other than one blank are no header by the header rule: refused,
# with the line and the reason (the header was found, it is not written as the rule takes it).
BAD_HEADERS = [("two blanks", "p  cnf  3  2 "), ("a tab", "p\tcnf 3 2"), ("a tab before wcnf", "p\twcnf 3 2")]


@pytest.mark.parametrize("family", ["cdst", "glcs", "ksat"])
@pytest.mark.parametrize("name,header", BAD_HEADERS, ids=[c[0] for c in BAD_HEADERS])
def test_headers_off_the_header_rule_are_refused_with_the_reason(tmp_path, family, name, header):
    status, log, _ = run(tmp_path, family, cnf=write(tmp_path, "f.cnf", "c first\n" + header + "\n1 -2 0\n2 3 0\n"))
    assert status == 101, log[-3000:]
    line = line_with(log, "DIMACS format parsing error: header <p cnf> or <p wcnf> not found!")
    assert "Line number <2>" in line and 'err desc <the header is "p cnf" or "p wcnf" with one blank between p' in line


@pytest.mark.parametrize("family", ["cdst", "glcs"])
def test_empty_clause_from_python_makes_the_formula_unsatisfiable(tmp_path, family):
    # the storages declare their counts, as a file's header does
    s = kve.cnf_storage()
    s.add_clause([])
    s.add_clause([1])
    s.set_variable_count(1)
    s.set_clause_count(2)
    assert run(tmp_path, family, storage=s)[0] == 20
    s = kve.cnf_storage()
    s.add_clause([1, 2])
    s.add_clause([-1])
    s.set_variable_count(2)
    s.set_clause_count(2)
    assert run(tmp_path, family, storage=s)[0] == 10


def test_hard_line_without_literals_is_the_empty_clause(tmp_path):
    # a line of the top weight with no literal is a hard empty clause: no assignment keeps it
    status, log, _ = run(tmp_path, "msat", cnf=write(tmp_path, "f.wcnf", "p wcnf 1 1 5\n5 0\n"))
    assert status == 20, log[-3000:]


# A header may declare more variables than the clauses use, as a storage with unused variables
# writes it: every reader of every SAT family reads the file and solves it, and the witness holds
# the declared variables (the unused ones free). GLCS's own reader refused it (101).
@pytest.mark.parametrize("family", ["cdst", "glcs", "ksat"])
@pytest.mark.parametrize("road", ["universal reader", "own reader"])
def test_header_declaring_unused_variables_is_read_and_solved(tmp_path, family, road):
    from cnf_check import check_model, read_dimacs
    s = kve.cnf_storage()
    for c in ([1, -4], [-1, 2], [-2, -4], [4, 3]):
        s.add_clause(c)
    s.set_variable_count(8)
    s.set_clause_count(4)
    base = str(tmp_path / "declared")
    assert s.save_to_file(base, kve.input_sat_format.cnf, None)
    n, clauses = read_dimacs(base + ".cnf")
    assert n == 8
    m = kve.manager()
    assert m.init({"c": "(no)", "cnf": base + ".cnf", "log_file_folder": str(tmp_path / "log"),
                   "log_console_enable": "false", family + ".algorithm_enable": "true",
                   family + ".univ_cnf_parser_use": str(road == "universal reader").lower()})
    status = m.run()
    w = m.get_witness_data(getattr(kve.algorithm_type, family))
    witness = list(w.get_witness()) if w is not None else []
    m.stop()
    assert status == 10, read_logs(tmp_path / "log")[-3000:]
    check_model(n, clauses, witness)


def picosat_status(path):
    return subprocess.run(["picosat", str(path)], capture_output=True, text=True).returncode


# Formulas holding the empty clause, by file (with each family's universal and own reader) and by a
# storage with the file's counts: every SAT family answers what picosat answers (20).
EMPTY_CLAUSE_FORMULAS = [
    ("only the empty clause", os.path.join(DATA, "repro", "sat", "empty_clause.cnf")),
    ("empty clause among others", "p cnf 3 3\n1 -2 0\n0\n2 3 0\n"),
    ("unit then empty clause", "p cnf 1 2\n1 0\n0\n"),
]
ROADS = ["universal reader", "own reader", "storage"]


@pytest.mark.skipif(shutil.which("picosat") is None, reason="picosat is not installed")
@pytest.mark.parametrize("family", ["cdst", "glcs", "ksat"])
@pytest.mark.parametrize("road", ROADS)
@pytest.mark.parametrize("name,source", EMPTY_CLAUSE_FORMULAS, ids=[c[0] for c in EMPTY_CLAUSE_FORMULAS])
def test_formulas_with_the_empty_clause_are_answered_on_every_road(tmp_path, family, road, name, source):
    path = source if os.path.isfile(source) else write(tmp_path, "f.cnf", source)
    expected = picosat_status(path)
    assert expected == 20
    if road == "storage":
        s = kve.cnf_storage()
        with open(path) as f:
            header = next(line for line in f if line.startswith("p"))
            clauses = [[int(t) for t in line.split()[:-1]] for line in f if line.strip()]
        for c in clauses:
            s.add_clause(c)
        s.set_variable_count(int(header.split()[2]))
        s.set_clause_count(len(clauses))
        assert not s.is_empty()
        status, log, _ = run(tmp_path, family, storage=s)
    else:
        status, log, _ = run(tmp_path, family, cnf=path,
                             **{family + ".univ_cnf_parser_use": str(road == "universal reader").lower()})
    assert status == expected, log[-3000:]


# A Boolean model whose constraints always hold gives a storage of variables and no clause: each SAT
# family refuses it as an empty input (no file was read), MSAT answers every assignment as optimal,
# and the model's build says what happened.
ALWAYS_TRUE = [("sum at most 2 for every assignment", lambda x: -3 * x[0] + 2 * x[1] <= 3),
               ("a variable or its negation", lambda x: x[0] | ~x[0])]


@pytest.mark.parametrize("enc", [False, True], ids=["container", "encoder"])
@pytest.mark.parametrize("name,constraint", ALWAYS_TRUE, ids=[c[0] for c in ALWAYS_TRUE])
@pytest.mark.parametrize("family", SAT_FAMILIES)
def test_model_without_clauses_says_why(tmp_path, family, name, constraint, enc):
    from trellan import Model
    log_dir = tmp_path / "log"
    m = kve.manager()
    assert m.init({"c": "(no)", "log_console_enable": "false", "log_file_folder": str(log_dir),
                   family + ".algorithm_enable": "true", "witness_interpreter_use": "true"})
    model = Model(m, "always_true", enc)
    x = model.create_variables("x", i=2)
    model.add_constraint(constraint(x))
    assert model.build_cnf()
    s = model.get_cnf_storage()
    assert (s.get_variable_count(), s.get_clause_count(), s.get_soft_clause_count()) == (2, 0, 0)
    status = m.run()
    w = m.get_witness_data(getattr(kve.algorithm_type, family))
    answer = (w.get_optimum_value(), len(w.get_witness())) if w is not None else None
    m.stop()
    log = read_logs(log_dir)
    if family == "msat":
        assert (status, answer) == (30, (0, 2)) and "{ERROR}" not in log, log[-3000:]
    else:
        assert status == 101 and STORAGE_REFUSED[family] in log
    assert ("CNF storage of model <always_true> holds no clause: no constraint restricts its variables, so "
            "every assignment satisfies it") in log


# Soft sums that weigh 0 or cancel leave a storage of the model's variables without a clause: every
# one of the 64 assignments costs 0 (enumerated below), so MSAT answers 30 with the optimum 0 and a
# value for each variable on every algorithm; it once refused the storage ("CNF storage is empty.").
SOFT_WITHOUT_CLAUSES = [
    ("weight 0", lambda x: -3 * x[1] + x[4] + 3 * x[4] - 3 * x[3], 0, False),
    ("terms that cancel", lambda x: x[4] - x[4], 5, False),
    ("weight 0 beside an always-true rule", lambda x: -3 * x[1] + x[4] + 3 * x[4] - 3 * x[3], 0, True),
]


@pytest.mark.parametrize("enc", [False, True], ids=["container", "encoder"])
@pytest.mark.parametrize("name,soft,weight,always_true", SOFT_WITHOUT_CLAUSES, ids=[c[0] for c in SOFT_WITHOUT_CLAUSES])
def test_soft_model_without_clauses_makes_every_assignment_optimal(tmp_path, name, soft, weight, always_true, enc):
    import itertools
    from trellan import Model
    # maximised (minimization False): an assignment pays the weight times its distance from the largest sum
    sums = [soft(bits) for bits in itertools.product([0, 1], repeat=6)]
    assert {weight * (max(sums) - v) for v in sums} == {0}
    for algorithm in "0123456":
        log_dir = tmp_path / f"log{algorithm}"
        m = kve.manager()
        assert m.init({"c": "(no)", "log_console_enable": "false", "log_file_folder": str(log_dir),
                       "msat.algorithm_enable": "true", "witness_interpreter_use": "true",
                       "msat.msat_algorithm_type": algorithm})
        model = Model(m, "soft", enc)
        x = model.create_variables("x", i=6)
        if always_true:
            model.add_constraint(x[0] | ~x[0])
        model.add_soft_constraint(soft(x), weight, False)
        assert model.build_wcnf()
        assert model.get_cnf_storage().is_empty()
        status = m.run()
        w = m.get_witness_data(kve.algorithm_type.msat)
        values = m.get_witness_interpreter().get_sat_var_values("x").get_ndarray().reshape(-1).tolist()
        m.stop()
        log = read_logs(log_dir)
        assert (status, w.get_optimum_value(), len(values)) == (30, 0, 6), (algorithm, log[-3000:])
        assert "{ERROR}" not in log, (algorithm, log[-3000:])
        assert "WCNF storage of model <soft> holds no clause" in log


def test_zero_inside_a_clause_list_is_refused(tmp_path):
    # [-1] and [1, 2, 0], the clause (1 or 2) with a DIMACS-style closing 0: satisfiable by x2. Ending the
    # list at its 0 and closing it once more would append an empty clause: unsatisfiable. A 0 between
    # literals ends a clause there: [1, 0, 2] is the clauses [1] and [2].
    for storage, add in ((kve.cnf_storage(), "add_clause"), (kve.wcnf_storage(), "add_hard_clause")):
        getattr(storage, add)([-1])
        for lits, at in (([1, 2, 0], 2), ([0, 1], 0), ([1, 0, 0, 2], 2)):
            with pytest.raises(ValueError, match=f"literal {at} of the list is 0"):
                getattr(storage, add)(lits)
        assert storage.get_input_lits() == [-1, 0] and storage.get_received_clause_count() == 1
        getattr(storage, add)([1, 0, 2])
        assert storage.get_input_lits() == [-1, 0, 1, 0, 2, 0] and storage.get_received_clause_count() == 3
    meant, split = kve.cnf_storage(), kve.cnf_storage()
    for clause in ([-1], [1, 2]):
        meant.add_clause(clause)
    for lit in (-1, 0, 1, 2, 0, 0):
        split.add_int(lit)
    for s, clauses, expected in ((meant, 2, 10), (split, 3, 20)):
        s.set_variable_count(2)
        s.set_clause_count(clauses)
        assert run(tmp_path, "cdst", storage=s)[0] == expected


def test_manager_reused_after_stop_starts_clean(tmp_path):
    sat = write(tmp_path, "sat.cnf", "p cnf 2 2\n1 2 0\n-1 0\n")
    unsat = write(tmp_path, "unsat.cnf", "p cnf 1 2\n1 0\n-1 0\n")
    m = kve.manager()
    base = {"c": "(no)", "log_file_folder": str(tmp_path / "log"), "log_console_enable": "false"}
    assert m.init({**base, "cnf": str(sat), "cdst.algorithm_enable": "true"})
    assert m.run() == 10
    # a second init of the ready manager changes nothing: the first file still runs
    assert m.init({**base, "cnf": str(unsat), "cdst.algorithm_enable": "true"})
    assert m.run() == 10
    m.stop()
    # The new file and the new parameters hold; nothing of the first session is left.
    assert m.init({**base, "cnf": str(unsat), "glcs.algorithm_enable": "true"})
    assert m.run() == 20
    assert m.get_witness_data(kve.algorithm_type.cdst) is None or \
        list(m.get_witness_data(kve.algorithm_type.cdst).get_witness()) == []
    m.stop()
    assert m.init(base)
    assert m.run() == 0  # no family enabled any more
    m.stop()


def sc50b_text():
    with gzip.open(os.path.join(DATA, "lp", "sc50b.mps.gz"), "rt") as f:
        return f.read()


def test_sc50b_and_its_damaged_copies(tmp_path):
    text = sc50b_text()
    status, log, sol = run(tmp_path, "ulmo", lp=write(tmp_path, "sc50b.mps", text))
    assert status == 30 and abs(sol.get_objective_value() + 70) < 1e-6
    cut = text[: text.index("COLUMNS") + 600]  # cut in the middle of COLUMNS
    cut = cut[: cut.rindex("\n") + 1]
    lines = text.splitlines(keepends=True)
    col = next(i for i, l in enumerate(lines) if l.startswith("COLUMNS")) + 1
    rhs = next(i for i, l in enumerate(lines) if l.startswith("RHS")) + 1
    first_col = lines[col].split()
    damaged = {
        "cut in COLUMNS": cut,
        "no ENDATA": text.replace("ENDATA", ""),
        "COLUMNS entry for an unknown row": text.replace(lines[col], f"    {first_col[0]}  NOSUCHROW  1.0\n" + lines[col], 1),
        "repeated (column, row) entry": text.replace(lines[col], lines[col] + lines[col], 1),
        "BOUNDS for an unknown column": text.replace("ENDATA", "BOUNDS\n UP BND       NOSUCHCOL  4.0\nENDATA"),
        "value not a number": text.replace(lines[col], lines[col].rstrip("\n").rsplit(None, 1)[0] + "  nan\n", 1),
    }
    for what, t in damaged.items():
        status, log, sol = run(tmp_path, "ulmo", lp=write(tmp_path, "bad.mps", t))
        assert status == 101, what
        assert "{ERROR}" in log, what
    # an RHS for a row that ROWS never named bounds nothing: skipped with its warning, the same model
    t = text.replace(lines[rhs], "    CONST     NOSUCHROW  1.0\n" + lines[rhs], 1)
    status, log, sol = run(tmp_path, "ulmo", lp=write(tmp_path, "rhs_row.mps", t))
    assert status == 30 and abs(sol.get_objective_value() + 70) < 1e-6
    assert "Equation name <NOSUCHROW> (row) for RHS is invalid in MPS file!" in log


def test_second_n_row_is_a_free_row_with_a_warning(tmp_path):
    text = sc50b_text()
    lines = text.splitlines(keepends=True)
    col = next(i for i, l in enumerate(lines) if l.startswith("COLUMNS")) + 1
    name = lines[col].split()[0]
    # the objective stays the first N row; a second one is ignored with a warning, its values too
    rows_at = text.index("ROWS\n") + len("ROWS\n")
    first_n = text[rows_at:].splitlines()[0]
    text = text[:rows_at] + first_n + "\n N  FREEROW\n" + text[rows_at + len(first_n) + 1:]
    text = text.replace(lines[col], lines[col] + f"    {name}  FREEROW  5.0\n", 1)
    status, log, sol = run(tmp_path, "ulmo", lp=write(tmp_path, "free.mps", text))
    assert status == 30 and abs(sol.get_objective_value() + 70) < 1e-6
    assert "{WARNG}" in line_with(log, "First name <") and "second name <FREEROW>" in log and "{ERROR}" not in log


LP_CASES = [
    # (rows, status, objective of "minimize obj: x")
    # a second sign before a term (the format reads on from it, x - 5 y; glpsol refuses the line)
    ("c1: x - -5 y >= 10\n c2: y <= 1", 101, None),
    ("c1: x + +-1 y >= 10\n c2: y <= 1\n c3: x <= 0", 101, None),
    # a right part that is not one number, a sign that is no sign
    ("c1: x >= y\n c2: y >= 3", 101, None),
    ("r: 1 <= x + y <= 4\n c: y <= -3", 30, 4.0),  # the ranged form
    ("c1: x => 2\n c2: x =< 5", 101, None),
    ("c1: x >= nan", 101, None),
    ("c1: x + y >= 1 2", 101, None),
    ("c1: 3 x y >= 3", 101, None),  # a product read as its first variable would be another row
]


@pytest.mark.parametrize("rows,expected,objective", LP_CASES, ids=[c[0] for c in LP_CASES])
def test_cplex_lp_rows(tmp_path, rows, expected, objective):
    text = f"minimize\n obj: x\nsubject to\n {rows}\nbounds\n -100 <= x <= 100\n -100 <= y <= 100\nend\n"
    status, log, sol = run(tmp_path, "ulmo", lp=write(tmp_path, "m.lp", text))
    assert status == expected, log[-3000:]
    if objective is not None:
        assert abs(sol.get_objective_value() - objective) < 1e-7
    assert ("{ERROR}" in log) == (expected == 101)


def test_nan_coefficient_and_long_names_are_refused(tmp_path):
    # "nan x" is a product of two variables, which a linear objective cannot hold
    bad = write(tmp_path, "nan.lp", "minimize\n obj: nan x\nsubject to\n c1: x >= 1\nend\n")
    status, log, _ = run(tmp_path, "ulmo", lp=bad)
    assert status == 101 and "Objective item has more than one variable: <nan> and <x>" in log
    a, b = "v" * 300 + "1", "v" * 300 + "2"
    long_names = write(tmp_path, "long.lp", f"minimize\n obj: {a} + {b}\nsubject to\n c1: {a} - {b} >= 1\n"
                                            f" c2: {a} <= 5\nend\n")
    status, log, _ = run(tmp_path, "ulmo", lp=long_names)
    assert status == 101 and "Variable name is too long (301 > 250 limit): " + a in log


def test_messages_for_unreadable_inputs(tmp_path):
    folder = tmp_path / "a_folder"
    folder.mkdir()
    status, log, _ = run(tmp_path, "cdst", cnf=folder)
    assert status == 101 and "is a directory" in log and "Memory allocation" not in log
    status, log, _ = run(tmp_path, "ulmo", lp=tmp_path / "a_folder.mps")
    assert status == 101 and "does not exist" in log
    folder_mps = tmp_path / "dir.mps"
    folder_mps.mkdir()
    status, log, _ = run(tmp_path, "ulmo", lp=folder_mps)
    assert status == 101 and "is a directory" in log
    for family, key, name, text in (("cdst", "cnf", "e.cnf", "Unable to open and read CNF file: <"),
                                    ("ulmo", "lp", "e.mps", "e.mps> is empty.")):
        status, log, _ = run(tmp_path, family, **{key: write(tmp_path, name, "")})
        assert status == 101 and text in log, family
    status, log, _ = run(tmp_path, "cdst", cnf=write(tmp_path, "big.cnf", "p cnf 1 4294967297\n1 0\n"))
    # the count is shown as written, never cut to 32 bits ("1")
    assert status == 101 and "header(4294967297)" in log and "header(1)" not in log
    # A storage without rows or without columns is not used: the LP file is read instead, and
    # without one the run ends 101.
    bounds_only = kve.lp_storage()
    bounds_only.add_var("x")
    for storage in (bounds_only, kve.lp_storage()):
        status, log, _ = run(tmp_path, "ulmo", lp_storage=storage)
        assert status == 101 and "Input LP file name is empty." in log


def test_input_bytes_are_echoed_escaped(tmp_path):
    text = "c \x1b[31mred\x1b[0m \x07\np cnf 1 1\n1 0\n"
    status, log, _ = run(tmp_path, "cdst", cnf=write(tmp_path, "esc.cnf", text))
    assert status == 10
    assert "\x1b" not in log and "\x07" not in log
    assert "\\x1B[31mred" in log
    status, log, _ = run(tmp_path, "ulmo", lp=write(tmp_path, "esc.lp", "\\ \x1b[2J\nminimize\n obj: x\n"
                                                                        "subject to\n c: x >= 1\nend\n"))
    assert status == 30 and "\x1b" not in log and "\\x1B[2J" in log


def saved_value(m, path, name):
    m.save_config_file(str(path), False)
    return [line.split("=", 1)[1].strip() for line in open(path) if line.split("=", 1)[0].strip() == name]


def test_implicit_configuration_file_is_read(tmp_path, monkeypatch):
    """Without "c" the manager reads korvel.cfg of the working directory; "(no)" reads no file."""
    monkeypatch.chdir(tmp_path)
    (tmp_path / "korvel.cfg").write_text("cdst.seed = 7\n")
    m = kve.manager()
    assert m.init({"log_file_folder": str(tmp_path / "log"), "log_console_enable": "false"})
    assert saved_value(m, tmp_path / "all1.cfg", "cdst.seed") == ["7"]
    m.stop()
    m = kve.manager()
    assert m.init({"c": "(no)", "log_file_folder": str(tmp_path / "log2"), "log_console_enable": "false"})
    assert saved_value(m, tmp_path / "all2.cfg", "cdst.seed") != ["7"]
    m.stop()


# The console level takes the exact names "error" to "trace"; any other word keeps "info".
@pytest.mark.parametrize("level,shown,hidden", [
    ("error", ["{ERROR}"], ["{INFOR}", "{WARNG}"]),
    ("warning", ["{WARNG}", "{ERROR}"], ["{INFOR}"]),
    ("critical", ["{INFOR}", "{WARNG}", "{ERROR}"], []),
    ("alert", ["{INFOR}", "{WARNG}", "{ERROR}"], []),
    ("ERROR", ["{INFOR}", "{WARNG}", "{ERROR}"], []),
    ("Warning", ["{INFOR}", "{WARNG}", "{ERROR}"], []),
])
def test_console_levels_filter_everything_below(tmp_path, capfd, level, shown, hidden):
    m = kve.manager()
    assert m.init({"c": "(no)", "log_file_enable": "false", "log_console_output_level": level,
                   "cnf": str(tmp_path / "missing.cnf"), "cdst.algorithm_enable": "true"})
    kve.logl("a warning line", kve.log_level_type.warning)
    assert m.run() == 101  # logs errors (the file is missing) and info lines
    m.stop()
    out = capfd.readouterr().out
    for label in shown:
        assert label in out, (level, label)
    for label in hidden:
        assert label not in out, (level, label)


def test_unknown_console_level_keeps_info(tmp_path, capfd):
    m = kve.manager()
    assert m.init({"c": "(no)", "log_file_enable": "false", "log_console_output_level": "off"})
    m.stop()
    out = capfd.readouterr().out
    assert "{INFOR}" in out and "<off>" not in out


def test_parameter_texts_are_read_as_far_as_they_go(tmp_path):
    m = kve.manager()
    assert m.init({"c": "(no)", "log_file_folder": str(tmp_path / "log"), "log_console_enable": "false"})
    for key, value, read in [("cdst.seed", "abc", "0"), ("cdst.seed", "12abc", "12"), ("cdst.seed", " +42 ", "42"),
                             ("cdst.algorithm_enable", "true", "true"), ("cdst.algorithm_enable", "maybe", "false")]:
        assert m.set_params({key: value}), (key, value)
        assert saved_value(m, tmp_path / "all.cfg", key) == [read], (key, value)
    m.stop()
    assert "{ERROR}" not in read_logs(tmp_path / "log")


# (key, value, the value it reads as, as a configuration file writes it): a text is read as far as it
# is a number of the type (none reads 0), then clamped into the range with the setter's warning.
READ_VALUES = [
    ("msat.msat_algorithm_type", "abc", "0"), ("msat.msat_algorithm_type", "1.9", "1"), ("cdst.seed", "abc", "0"),
    ("cdst.search_time_limit", "abc", "1"), ("glcs.search_time_limit", "", "1"),
    ("ksat.search_time_limit", "1e400", "1e+06"), ("vavo.time_limit", "5s", "5"),
    ("msat.global_time_limit", "1e3x", "1000"),
]
# NaN values are refused and the parameter keeps its value: stored, a NaN search limit ended KSAT's
# threads at once and a satisfiable formula answered 101. (key, the value kept)
NAN_VALUES = [("glcs.var_decay", "0.8"), ("cdst.search_time_limit", "86400"), ("ksat.search_time_limit", "86400"),
              ("ulmo.time_limit", "inf")]
# Numbers outside their range: taken at the nearest bound, with the setter's warning (key, value,
# what the log says).
CLAMPED_VALUES = [
    ("msat.msat_algorithm_type", "-1", "Setting <int> parameter <msat.msat_algorithm_type>: value <-1> is less "
     "than minimum <0>. Value will be equal to minimum."),
    ("vavo.time_limit", "-1", "Setting <double> parameter <vavo.time_limit>: value <-1.000000> is less than minimum "
     "<0.000000>. Value will be equal to minimum."),
    ("msat.global_time_limit", "1e300", "Setting <double> parameter <msat.global_time_limit>: value <inf> is greater "
     "than maximum <864000.000000>. Value will be equal to maximum."),
    ("glcs.search_time_limit", "0.5", "Setting <double> parameter <glcs.search_time_limit>: value <0.500000> is less "
     "than minimum <1.000000>. Value will be equal to minimum."),
]
# Values of the same keys that stand: other case where the words allow it, infinity where the range reaches it.
ACCEPTED_VALUES = [
    ("vavo.presolve", "false"), ("vavo.pmip_use", "AUTO"), ("ksat.configuration", "SAT"),
    ("ksat.configuration", " any text"),
    ("ulmo.update_basis_rule", "FT"), ("ulmo.optimization_rule", "fastest"), ("vavo.simplex_scale_strategy", "4"), ("vavo.simplex_dualize_strategy", "1"),
    ("msat.msat_algorithm_type", "6"), ("vavo.time_limit", "inf"), ("ulmo.time_limit", "1e300"),
    ("cdst.search_time_limit", "5"),
    # a metrics level word the store does not know reads as none
    ("encd.metrics_log_level", "all"),
]


# Values the VAVO table takes and VAVO's own option check refuses: the run keeps the option's value,
# logs VAVO's message at its level (an integer option given a word keeps its value silently) and
# answers.
@pytest.mark.parametrize("key,value,message", [
    ("vavo.presolve", "off", "{ERROR} |[vavo] Value <off> for presolve option is not one of <false>, <auto> or <true>"),
    ("vavo.solver", "bogus", "{WARNG} |[vavo] Value <bogus> for solver option is not one of"),
    ("vavo.parallel", "on", "{ERROR} |[vavo] Value <on> for parallel option is not one of"),
    ("vavo.simplex_scale_strategy", "5", "simplex_scale_strategy"),
    ("vavo.simplex_dualize_strategy", "true", None),
    ("vavo.simplex_dualize_strategy", "1", None),
])
def test_vavo_refuses_what_its_options_do_not_take_and_answers(tmp_path, key, value, message):
    # min x + y, x + 2y >= 4, x <= 1: the optimum 2 at (0, 2) (every point on the row has x + y >= 2)
    lp = write(tmp_path, "m.lp", "minimize\n obj: x + y\nsubject to\n c: x + 2 y >= 4\nbounds\n x <= 1\nend\n")
    log_dir = tmp_path / "log"
    m = kve.manager()
    assert m.init({"c": "(no)", "log_file_folder": str(log_dir), "log_console_enable": "false",
                   "vavo.algorithm_enable": "true", "lp": str(lp), key: value})
    assert m.run() == 30
    sol = m.get_lp_solution(kve.algorithm_type.vavo)
    assert sol.is_valid() and abs(sol.get_objective_value() - 2) < 1e-9
    m.stop()
    log = read_logs(log_dir)
    if message is None:
        assert "{ERROR}" not in log and "{WARNG} |[vavo]" not in log, log
    else:
        assert message in log, log


def sat_family(key):
    """The SAT family that a key's value steers (cdst for the others): the one the run must answer with."""
    family = key.split(".")[0]
    return family if family in ("cdst", "glcs", "ksat") else "cdst"


def test_value_texts_at_init_are_read_and_runs_answer(tmp_path, capfd):
    """init answers True, every run answers with the values read; only a NaN is refused, with an error
    naming the key, and the parameter keeps its value."""
    cnf = write(tmp_path, "f.cnf", "p cnf 1 1\n1 0\n")
    base = {"c": "(no)", "log_console_enable": "false", "cnf": str(cnf)}
    cases = [(key, value, read) for key, value, read in READ_VALUES] + [(key, "nan", kept) for key, kept in NAN_VALUES]
    capfd.readouterr()
    for k, (key, value, read) in enumerate(cases):
        log_dir = tmp_path / f"log{k}"
        m = kve.manager()
        assert m.init({**base, "log_file_folder": str(log_dir), sat_family(key) + ".algorithm_enable": "true",
                       key: value}), (key, value)
        assert saved_value(m, tmp_path / f"all{k}.cfg", key) == [read], (key, value)
        assert m.run() == 10, (key, value)
        m.stop()
        log = read_logs(log_dir)
        refusal = f"Parameter <{key}>: value <{value}> is not a valid <double>; the parameter keeps its value."
        assert log.count(refusal) == (value == "nan"), (key, log[-3000:])
        assert ("{ERROR}" in log) == (value == "nan"), (key, log[-3000:])
    out, err = capfd.readouterr()
    assert err == "", (out, err)
    m = kve.manager()
    assert m.init({**base, "log_file_folder": str(tmp_path / "ok"), **dict(ACCEPTED_VALUES), "no.such.key": "1"})
    m.stop()
    assert read_logs(tmp_path / "ok").count("Unregistered parameter: no.such.key") == 1
    assert capfd.readouterr().err == ""


def test_numbers_outside_their_range_are_clamped_with_a_warning(tmp_path):
    cnf = write(tmp_path, "f.cnf", "p cnf 1 1\n1 0\n")
    log_dir = tmp_path / "log"
    m = kve.manager()
    assert m.init({"c": "(no)", "log_file_folder": str(log_dir), "log_console_enable": "false", "cnf": str(cnf),
                   "cdst.algorithm_enable": "true", **{key: value for key, value, _ in CLAMPED_VALUES}})
    assert m.run() == 10
    assert m.set_params_from_json('{"vavo.mip_heuristic_local_mip_speed_lb": -5.0}') and m.run() == 10
    m.stop()
    log = read_logs(log_dir)
    for key, value, text in CLAMPED_VALUES:
        assert "{WARNG}" in line_with(log, text), (key, value)
    assert "parameter <vavo.mip_heuristic_local_mip_speed_lb>: value <-5.000000> is less than minimum" in log


def test_values_set_later_are_read_and_nan_kept_out(tmp_path):
    cnf = write(tmp_path, "f.cnf", "p cnf 1 1\n1 0\n")
    m = kve.manager()
    assert m.init({"c": "(no)", "log_file_folder": str(tmp_path / "log"), "log_console_enable": "false",
                   "cnf": str(cnf), "cdst.algorithm_enable": "true", "ksat.algorithm_enable": "true"})
    for key, value, read in READ_VALUES:
        assert m.set_params({key: value}), (key, value)
        assert saved_value(m, tmp_path / "all.cfg", key) == [read], (key, value)
    for key, _ in NAN_VALUES:
        before = saved_value(m, tmp_path / "all.cfg", key)
        assert m.set_params({key: "nan", "cdst.seed": str(len(key))}), key
        assert saved_value(m, tmp_path / "all.cfg", key) == before, key
        assert saved_value(m, tmp_path / "all.cfg", "cdst.seed") == [str(len(key))], key  # the others are set
    # a JSON member the JSON box cannot read, or a NaN, sets nothing: False
    assert not m.set_params_from_json('{"ksat.search_time_limit": "nan"}')
    assert not m.set_params_from_json('{"vavo.mip_heuristic_local_mip_speed_lb": "fast"}')
    assert saved_value(m, tmp_path / "all.cfg", "ksat.search_time_limit") == ["1e+06"]
    assert m.run() == 10
    assert m.get_witness_data(kve.algorithm_type.ksat).get_res_status() == kve.result_status(10)
    assert m.set_params_from_json('{"cdst.search_time_limit": 7.5, "vavo.mip_heuristic_local_mip_speed_lb": 50.0}')
    assert m.run() == 10
    m.stop()
    log = read_logs(tmp_path / "log")
    assert "Parameter <ksat.search_time_limit>: value <nan> is not a valid <double>" in log
    assert "Json: in key <vavo.mip_heuristic_local_mip_speed_lb> value <fast> is not double!" in log


def test_unknown_names_are_warned_once(tmp_path):
    from trellan import LinearModel
    m = kve.manager()
    assert m.init({"c": "(no)", "log_file_folder": str(tmp_path / "log"), "log_console_enable": "false",
                   "vavo.algorithm_enable": "true"})
    assert m.set_params({"vavo.time_limt": "5", "vavo.presolve": "false"})  # skipped with a warning
    assert m.set_params_from_json('{"vavo.mip_gap_rel": 0.01, "vavo.presolve": "true"}')  # skipped silently
    model = LinearModel(m, "p")
    x = model.add_var("x")
    model.add_constraint(x >= 1)
    model.minimize(x)
    assert model.set_params({"vavo.time_limit": "5"}) and model.solve() == 30 and x.value == 1.0
    m.stop()
    log = read_logs(tmp_path / "log")
    assert log.count("Unregistered parameter: vavo.time_limt") == 1
    assert "Unregistered parameter: vavo.mip_gap_rel" not in log


def test_bad_values_in_the_configuration_file_do_not_stop_the_parse(tmp_path):
    cfg = write(tmp_path, "bad.cfg", "glcs.var_decay = nan\nmsat.msat_algorithm_type = 2abc\ncdst.seed = 3\n")
    m = kve.manager()
    assert m.init({"c": str(cfg), "log_file_folder": str(tmp_path / "log"), "log_console_enable": "false"})
    for key, value in [("glcs.var_decay", "0.8"), ("msat.msat_algorithm_type", "2"), ("cdst.seed", "3")]:
        assert saved_value(m, tmp_path / "all.cfg", key) == [value], key
    m.stop()
    assert "Parameter <glcs.var_decay>: value <nan> is not a valid <double>" in read_logs(tmp_path / "log")


def test_run_without_an_enabled_family_decides_nothing(tmp_path):
    m = kve.manager()
    assert m.init({"c": "(no)", "log_file_folder": str(tmp_path / "log"), "log_console_enable": "false"})
    assert m.run() == 0
    m.stop()
    assert "result cod" not in read_logs(tmp_path / "log")  # no family ran


# A crash on a model without equality rows has nothing to remove: a warning says so and the solve
# goes on from the slack basis.
def test_crash_without_equality_rows_warns_and_solves(tmp_path):
    text = "minimize\n obj: x + y\nsubject to\n c1: x + y >= 2\n c2: x - y <= 1\nend\n"
    status, log, sol = run(tmp_path, "ulmo", lp=write(tmp_path, "c.lp", text),
                           **{"ulmo.initial_basis_rule": "triangular"})
    assert status == 30
    assert ("{WARNG} |[ulmo] Crash is set to (2) but there is no equality rows to remove from initial all slack "
            "basis. Starting from there.") in log


LP = "minimize\n obj: x\nsubject to\n c1: x >= 1\nend\n"
ZRLP = ('p rows=1  columns=1  cells=1  objectives=1  lhs=0  rhs=1  bounds=1 \nt 0 1\nr 0 [-inf L 1] "r"\n'
        'c 0 [0 1]f "x"\na 0 0 1\n')
MPS_BASE = "NAME t\nROWS\n N obj\n L c1\nCOLUMNS\n x obj -1 c1 1\nRHS\n rhs c1 4\nENDATA\n"

# (file, text, status, level label, message): the reader's line for the fault, at its level. A read
# that a skipped record would turn into another model fails (101) even where the line is a warning.
READER_LINES = [
    ("row0.mtx", "2 2 2\n0 1 1\n1 1 1\n2 2 1\n", 101, "WARNG",
     "MTX format parsing error: incorrect row index (-1). \t__ Info: {Line number <2>;"),
    ("col.mtx", "2 2 2\n1 x 1\n1 1 1\n2 2 1\n", 101, "WARNG",
     "MTX format parsing error: incorrect column index (-1). \t__ Info: "),
    ("zero.mtx", "2 2 2\n1 1 0\n2 2 1\n", 101, "WARNG",
     "MTX format parsing error: incorrect row or column indexes [0, 0]. Matrix resolution = {2, 2} \t__ Info: "),
    ("count.mtx", "2 2 3\n1 1 1\n2 2 1\n", 101, "WARNG",
     "MTX format parsing warning: wrong number of non-zero cells: read cells from lines(3) != common cell "
     "count{ all(2) = mat(2) + objs(0) } _ Difference = 1."),
    ("rows.mtx", "0 5 7\n1 1 1\n", 101, "ERROR", "MTX format parsing error: incorrect number of rows (0). \t__ Info: "),
    ("type.mps", MPS_BASE.replace(" L c1", " X c1"), 101, "WARNG", "Wrong inequality type (X) \t__ Info: "),
    ("eq.mps", MPS_BASE.replace(" L c1", " EQ c1"), 30, "NOTIC", "MPS parser : {OK} parsed <1> cells"),
    ("noname.mps", MPS_BASE.replace(" L c1", " L c1\n G"), 30, "WARNG",
     "Equation name <> is wrong or empty in MPS file! \t__ Info: "),
    ("noname_n.mps", MPS_BASE.replace(" N obj", " N\n N obj"), 30, "WARNG",
     "Objective function name <> is empty in MPS file! \t__ Info: "),
    ("second_n.mps", MPS_BASE.replace(" L c1", " L c1\n N cost2").replace("RHS\n", "RHS\n rhs cost2 5\n"), 30,
     "WARNG", "Objective function already has name in MPS file. First name <obj>; second name <cost2>. \t__ Info: "),
    ("ignored_rhs.mps", MPS_BASE.replace(" L c1", " L c1\n N cost2").replace("RHS\n", "RHS\n rhs cost2 5\n"), 30,
     "WARNG", "RHS <5.000000> of ignored row <cost2> was not added. Invalid value in MPS file! \t__ Info: "),
    ("value.mps", MPS_BASE.replace("x obj -1 c1 1", "x obj abc"), 101, "WARNG",
     "MPS format parsing error: incorrect double value (0.000) in <COLUMNS>. \t__ Info: "),
    ("norow.mps", MPS_BASE.replace("x obj -1 c1 1", "x obj -1 c1 1\n x"), 101, "WARNG",
     "Equation name <> (row) for new variable <x> is empty in MPS file! \t__ Info: "),
    ("unknown_row.mps", MPS_BASE.replace("x obj -1 c1 1", "x obj -1 c9 1"), 101, "ERROR",
     "There is no row (equation) with this name <c9> in MPS file! \t__ Info: "),
    ("rhs_row.mps", MPS_BASE.replace("rhs c1 4", "rhs c9 4"), 30, "WARNG",
     "Equation name <c9> (row) for RHS is invalid in MPS file! \t__ Info: "),
    ("bound.mps", MPS_BASE.replace("ENDATA", "BOUNDS\n UP bnd zz 3\nENDATA"), 101, "WARNG",
     "Unable to add bound <zz> with value = <3.000> in MPS file! \t__ Info: "),
    # a column that COLUMNS never named, with a box that holds no point: skipping its records would
    # answer an optimum where the file's model has none
    ("bound_box.mps", MPS_BASE.replace("ENDATA", "BOUNDS\n LO bnd zz 5\n UP bnd zz 3\nENDATA"), 101, "ERROR",
     "Column <zz> of section <BOUNDS> is not declared in section <COLUMNS> of MPS file! \t__ Info: "),
    ("bound_type.mps", MPS_BASE.replace("ENDATA", "BOUNDS\n XX bnd x 3\nENDATA"), 101, "WARNG",
     "Unknown bound type <XX> for variable <x> in MPS file! \t__ Info: "),
    ("sos.mps", MPS_BASE.replace("ENDATA", "SOS\n S1 SOS s1 1\nENDATA"), 101, "WARNG",
     "MPS section <SOS> is not supported - SOS constraints are ignored! \t__ Info: "),
    ("tag.mps", MPS_BASE.replace(" x obj -1", "x obj -1"), 30, "WARNG", "Unknown tag <X> in MPS file. \t__ Info: "),
    # zrlp: a skipped line would leave another model
    ("tag.zrlp", ZRLP + "q 0 0\n", 101, "WARNG", "Unknown tag <q> in ZRLP file. \t__ Info: {Line number <6>;"),
    ("row.zrlp", ZRLP + 'r 5 [-inf L 1] "s"\n', 101, "WARNG", "Unable to set row info: index = 5, name <s> __ Info: "),
    ("no_rhs.lp", "minimize\n obj: x\nsubject to\n c1: x >=\n c2: x <= 3\nend\n", 101, "WARNG",
     "Row <c1> has no right part before tag <c2>. \t__ Info: "),
    ("no_rhs_tag.lp", "minimize\n obj: x\nsubject to\n c1: x >=\nbounds\n x <= 4\nend\n", 101, "WARNG",
     "Row <c1> has no right part before tag <bounds>. \t__ Info: "),
    ("sign.lp", LP.replace("x >= 1", "x >> 1"), 101, "WARNG", "Incorrect sign (>>) in equation. \t__ Info: "),
    ("comma.lp", LP.replace("obj: x", "obj: x,y z"), 101, "ERROR",
     "Commas ',' are not allowed in variable names and numbers. (pos = 1)"),
    ("power.lp", LP.replace("obj: x", "obj: x + [ x ^ 3 ]"), 101, "ERROR",
     "Power of variable (3) is not equal to 2. String \"x ^ 3 \" (pos: 4) \t__ Info: "),
    ("power_word.lp", LP.replace("obj: x", "obj: x + [ x ^ y ]"), 101, "ERROR",
     "Power of variable after symbol '^' (pos: 2) is not a number. String \"x ^ y \" \t__ Info: "),
    ("quad_group.lp", LP.replace("obj: x", "obj: x + [ x ^ 3 ]"), 101, "ERROR",
     "Error parsing quadratic expression: \" x ^ 3 \". Row name <obj>"),
    ("objective.lp", LP.replace("obj: x", "obj: x + [ x ^ 3 ]"), 101, "ERROR",
     "Error parsing objective function in CPLX_LP file. \t__ Info: "),
    ("bracket.lp", LP.replace("obj: x", "obj: x + [ x ^ 2"), 101, "WARNG", "Symbol ']' after symbol '[' (pos = 4) not found!"),
    ("obj_square.lp", LP.replace("obj: x", "obj: x ^ 2"), 101, "WARNG",
     "Objective item has squared variable <x> outside [ ] brackets in CPLX_LP file. Power is ignored. \t__ Info: "),
    ("obj_product.lp", LP.replace("obj: x", "obj: x y"), 101, "WARNG",
     "Objective item has more than one variable: <x> and <y> outside [ ] brackets in CPLX_LP file. Only <x> is used. "
     "\t__ Info: "),
    ("row_square.lp", LP.replace("x >= 1", "x ^ 2 >= 1"), 101, "WARNG",
     "Item of row <c1> has squared variable <x> in CPLX_LP file. Quadratic constraints are not supported, power is "
     "ignored. \t__ Info: "),
    ("row_product.lp", LP.replace("x >= 1", "x * y >= 1"), 101, "WARNG",
     "Item of row <c1> has more than one variable: <x> and <y> in CPLX_LP file. Only <x> is used. \t__ Info: "),
    ("quad_single.lp", LP.replace("obj: x", "obj: x + [ x ]"), 101, "WARNG",
     "Quad item with variable <x> inside [ ] brackets has no second variable in CPLX_LP file. Item is skipped. "
     "\t__ Info: "),
    ("quad_three.lp", LP.replace("obj: x", "obj: x + [ x * y z ]"), 101, "WARNG",
     "Too many variables in one item {x * y z } of CPLX_LP file: <x>, <y> and {z } (pos: 6) are ignored. \t__ Info: "),
    ("quad_square_more.lp", LP.replace("obj: x", "obj: x + [ x ^ 2 y ]"), 101, "WARNG",
     "Too many variables in one item {x ^ 2 y } of CPLX_LP file: <x>^2 and {y } (pos: 6) are ignored. \t__ Info: "),
    ("obj_sign.lp", LP.replace("obj: x", "obj: x >= 2"), 101, "WARNG", "Equal or inequality sign found in pos <8>. \t__ Info: "),
    # a variable named only in bounds is a column of its own: its empty box makes the model infeasible
    ("unused_bound.lp", LP.replace("end", "bounds\n 5 <= z <= 3\nend"), 20, "WARNG",
     "Variable <z> of CPLX_LP file first appears in section <bounds>: it is a column of its own."),
    # names over 250 characters are refused, not cut (two names cut alike would become one column)
    ("long.lp", LP.replace("x >= 1", "x + " + "n" * 251 + " >= 1"), 101, "WARNG",
     "Variable name is too long (251 > 250 limit): nnn"),
    ("long_second.lp", LP.replace("obj: x", "obj: x + [ x * " + "n" * 251 + " ]"), 101, "WARNG",
     "Second variable name is too long (251 > 250): nnn"),
    ("row_group.lp", LP.replace("x >= 1", "x + [ x ^ 2 ] >= 1"), 101, "WARNG",
     "Quadratic coefficients in constraint <c1> is not supported. Expression: \" x ^ 2 \""),
    ("bound.lp", "minimize\n obj: x\nsubject to\n c1: x >= 1\nbounds\n x <=\nend\n", 101, "WARNG",
     "Line <bounds> has no right part. \t__ Info: "),
    ("bound2.lp", "minimize\n obj: x\nsubject to\n c1: x >= 1\nbounds\n 0 <= x <=\nend\n", 101, "WARNG",
     "Line <bounds> has no second right part. \t__ Info: "),
    ("dup.lp", "minimize\n obj: x\nsubject to\n c1: x >= 1\n c1: x <= 3\nend\n", 101, "WARNG",
     "Equation (row) name <c1> (index = 0) is duplicated in CPLX_LP file! \t__ Info: "),
    # zrlp: a number that is not one number in full; read by the format's rule from its end, "1,5" would be 5,
    # and "nan" as NaN made the row contradictory (answered 20)
    ("comma.zrlp", ZRLP.replace("a 0 0 1", "a 0 0 1,5"), 101, "ERROR",
     "ZRLP format parsing error: incorrect number. \t__ Info: "),
    ("nan_border.zrlp", ZRLP.replace("[-inf L 1]", "[nan L 1]"), 101, "ERROR",
     "ZRLP format parsing error: incorrect number. \t__ Info: "),
    # an infinite or NaN objective constant: answered 30 at a point that fails its check, or with a NaN objective
    ("c0_inf.zrlp", ZRLP.replace("bounds=1 ", "bounds=1  c0=inf "), 101, "WARNG",
     "Unable to set ZRLP input parameter at parsing: key <c0>, value <inf> \t__ Info: "),
    ("c0_nan.zrlp", ZRLP.replace("bounds=1 ", "bounds=1  c0=nan "), 101, "WARNG",
     "Unable to set ZRLP input parameter at parsing: key <c0>, value <nan> \t__ Info: "),
    # a free row named twice bounds nothing: reported, and the model is read (-4)
    ("free_twice.mps", MPS_BASE.replace(" L c1", " N free\n N free\n L c1"), 30, "WARNG",
     "Equation (row) name <free> is duplicated in set of <ignored row names> in MPS file! \t__ Info: "),
    # a constraint named like a free row or like the objective takes the other row's values: x's 1 for
    # the free row would be the row x <= 0 (0, not -4); the objective's -1 would be an RHS of the empty row
    # obj, which then holds no point (20)
    ("free_and_row.mps", MPS_BASE.replace(" L c1", " N free\n L free\n L c1").replace(" x obj -1 c1 1", " x obj -1 c1 1\n x free 1"),
     101, "WARNG", "Equation (row) name <free> is duplicated in set of <ignored row names> in MPS file! \t__ Info: "),
    ("objective_row.mps", MPS_BASE.replace(" L c1", " L obj\n L c1").replace("rhs c1 4", "rhs c1 4 obj -1"), 101,
     "WARNG", "Equation (row) name <obj> is duplicated in MPS file! \t__ Info: "),
    # a bound of a type that needs a value, written without it: the set name is there, the value missing
    ("bound_no_value.mps", MPS_BASE.replace("ENDATA", "BOUNDS\n UP bnd x\nENDATA"), 101, "WARNG",
     "Bound type <UP> for variable <x> requires a value in MPS file! \t__ Info: "),
    # a labelled line while a row still waits for its sign: continued under the first label with its text
    # dropped, "c1: x + y" / "c2: x >= 1" would be the one row c1: x >= 1 (y's term and c2 lost)
    ("label_in_row.lp", "minimize\n obj: x\nsubject to\n c1: x + y\n c2: x >= 1\nend\n", 101, "ERROR",
     "Row <c1> has no sign (<=, >=, =) before tag <c2>. \t__ Info: "),
    # text on a section keyword's line was dropped: the row c1, the bound, the integer type (glpsol reads
    # them: -3, -2, -2 where the dropped reading answered -5, -5, -2.5); nothing after "end" is read
    ("keyword_row.lp", "minimize\n obj: - x\nsubject to c1: x <= 3\n c2: x <= 5\nend\n", 101, "ERROR",
     "CPLX_LP file: the section keyword <subject> is followed by the text <c1: x <= 3> on its line; a section "
     "keyword must stand alone on its line. \t__ Info: {Line number <3>;"),
    ("keyword_bound.lp", "minimize\n obj: - x\nsubject to\n c2: x <= 5\nbounds x <= 2\nend\n", 101, "ERROR",
     "CPLX_LP file: the section keyword <bounds> is followed by the text <x <= 2> on its line;"),
    ("keyword_type.lp", "minimize\n obj: - x\nsubject to\n c2: 2 x <= 5\ngeneral x\nend\n", 101, "ERROR",
     "CPLX_LP file: the section keyword <general> is followed by the text <x> on its line;"),
    ("keyword_end.lp", LP.replace("end", "end x"), 30, "NOTIC", "CPLX_LP parser : {OK} parsed <1> cells"),
    # the heading's own "To:" is no column name, even where a column is named To (glpsol, without the
    # colon it refuses: -9)
    ("keyword_to_colon.lp", "minimize\n obj: - x - 2 To\nsubject To:\n c1: x + To <= 4.5\n c2: x - To <= 1\nend\n",
     30, "NOTIC", "model objective value = -9.000000000000"),
    # "semi integer": this reader took it as semi-continuous (x in {0} or [2, 2.5]: -2.5) while VAVO's own
    # LP reader takes the same file as an empty section and a generals heading (x a plain integer: -2);
    # one file, two models
    ("keyword_semi_integer.lp", "minimize\n obj: - x\nsubject to\n c1: 2 x <= 5\nbounds\n 2 <= x <= 5.5\n"
     "semi integer\n x\nend\n", 101, "ERROR",
     "CPLX_LP file: the section keyword <semi> is followed by the text <integer> on its line;"),
    # objective terms on the keyword's line were the model name, the objective left empty: 0 where
    # glpsol reads 2.8 (x + y) and 2 (x); one name that is no column stays the model name
    ("objective_terms.lp", "maximize x + y\nsubject to\n c1: x + 2 y <= 4\n c2: 3 x + y <= 6\nend\n", 101, "ERROR",
     "CPLX_LP file: the objective keyword line holds the text <x + y>, which reads as objective terms; the keyword "
     "must stand alone on its line. \t__ Info: {Line number <1>;"),
    ("objective_column.lp", "maximize x\nsubject to\n c1: x + 2 y <= 4\n c2: 3 x + y <= 6\nend\n", 101, "ERROR",
     "CPLX_LP file: the objective keyword line holds the text <x>, which reads as objective terms; the keyword "
     "must stand alone on its line. \t__ Info: {Line number <1>;"),
    ("model_name.lp", LP.replace("minimize", "minimize mymodel"), 30, "NOTIC", "CPLX_LP parser : {OK} parsed <1> cells"),
    # a labelled first line restarts the objective: the keyword line's text is lost as terms too, so the
    # model is the same either way (glpsol, without the text it refuses: -9)
    ("model_name_then_label.lp", "minimize prob-1\n obj: - x - 2 y\nsubject to\n c1: x + y <= 4.5\n"
     " c2: x - y <= 1\nend\n", 30, "NOTIC", "model objective value = -9.000000000000"),
    # a name holding a colon before a labelled first line is the model name too (it was refused); without
    # the labelled line the objective would be lost
    ("model_name_colon_then_label.lp", "maximize a:b\n o: x\nsubject to\n c1: x <= 3\nend\n", 30, "NOTIC",
     "model objective value = 3.000000000000"),
    ("model_name_label_alone.lp", "maximize obj:\n x\nsubject to\n c1: x <= 4\nend\n", 30, "NOTIC",
     "model objective value = 4.000000000000"),
    ("objective_label.lp", "maximize obj: x\nsubject to\n c1: x <= 4\nend\n", 101, "ERROR",
     "CPLX_LP file: the objective keyword line holds the labelled text <obj: x>; the keyword must stand alone on its "
     "line. \t__ Info: {Line number <1>;"),
    # a term before a colon at the line's end is no label alone: read, the objective would lose x (1, not 4)
    ("objective_label_term_colon.lp", "maximize obj: x:\n + y\nsubject to\n c1: x + y <= 4\n c2: y <= 1\nend\n", 101,
     "ERROR", "CPLX_LP file: the objective keyword line holds the labelled text <obj: x:>; the keyword must stand alone "
     "on its line. \t__ Info: {Line number <1>;"),
    # a variable written as a label in a type section ("a:") got no type, and "x: y" inside a list made a
    # column named ":" (glpsol refuses both)
    ("label_alone_type.lp", LP.replace("end", "binary\n x:\nend"), 101, "ERROR",
     "CPLX_LP file: the line in section <binaries> holds the label <x> and no variable after it; a label gets no "
     "type. \t__ Info: "),
    ("colon_in_type_list.lp", LP.replace("end", "general\n g x: y\nend"), 101, "ERROR",
     "CPLX_LP file: <:> in section <generals> is no variable name. \t__ Info: "),
    # a ROWS type was read by its first letter: LG as L (the file says neither), NL as a free row that
    # dropped c1 and its right side (glpsol refuses both); EQ, LE, GE (and LEQ by its first letter) read as
    # E, L, G
    ("type_lg.mps", MPS_BASE.replace(" L c1", " LG c1"), 101, "WARNG",
     "Wrong inequality type <LG>: a row type is one of N, E, L, G (or EQ, LE, GE) in MPS file. \t__ Info: "),
    ("type_nl.mps", MPS_BASE.replace(" L c1", " NL c1"), 101, "WARNG", "Wrong inequality type <NL>: a row type"),
    ("type_le.mps", MPS_BASE.replace(" L c1", " LE c1"), 30, "NOTIC", "MPS parser : {OK} parsed <1> cells"),
    ("type_leq.mps", MPS_BASE.replace(" L c1", " LEQ c1"), 30, "NOTIC", "MPS parser : {OK} parsed <1> cells"),
    ("row_extra.mps", MPS_BASE.replace(" L c1", " G c1 L"), 22, "WARNG",
     "Text <L> after the last value of a <ROWS> record in MPS file is ignored. \t__ Info: {Line number <4>;"),
    # two sense words: read as the first, the second was dropped unseen
    ("sense_two_words.mps", MPS_BASE.replace("ROWS", "OBJSENSE\n    MAX MIN\nROWS"), 101, "WARNG",
     "Unknown OBJSENSE value <MAX MIN> in MPS file! \t__ Info: {Line number <3>;"),
]


@pytest.mark.parametrize("name, text, status, label, message", READER_LINES, ids=[c[0] for c in READER_LINES])
def test_reader_lines_name_the_fault_at_their_level(tmp_path, name, text, status, label, message):
    got, log, _ = run(tmp_path, "ulmo", lp=write(tmp_path, name, text))
    assert got == status, log[-3000:]
    line = line_with(log, message)
    assert line and "{" + label + "}" in line, (message, log[-3000:])


# VAVO's own LP reader: every refusal keeps its "Parser error reading <file>" and is named by the line
# where reading stopped, with the line's text (None: the file ends inside a section).
OWN_LP_REFUSALS = [
    ("no_end", LP.replace("end\n", ""), None, ""),
    ("bracket_in_a_name", LP.replace("obj: x", "obj: x[0]"), 2, " obj: x[0]"),
    ("sign_turned", LP + "", 4, " c1: x => 1"),
    ("row_over_lines", "minimize\n obj: x\nsubject to\n c1: x +\n  y\n  <= 3 4\nend\n", 6, "  <= 3 4"),
    ("exponent_without_digits", LP.replace("x >= 1", "x + 1e y >= 1"), 4, " c1: x + 1e y >= 1"),
    ("nul_byte", LP.replace("c1: x", "c1: x\0"), 4, " c1: x\\x00 >= 1"),
    ("text_before_a_section", "x\n" + LP, 1, "x"),
    ("section_twice", LP.replace("end", "minimize\n x\nend"), 5, "minimize"),
    ("after_end", LP + " x >= 2\n", 6, " x >= 2"),
    ("bound_sum", LP.replace("end", "bounds\n x + y <= 3\nend"), 6, " x + y <= 3"),
    ("number_in_generals", LP.replace("end", "generals\n x 3\nend"), 6, " x 3"),
    # a sign ending the objective before a head of two words: read as the objective's constant 1
    ("sign_before_subject_to", LP.replace("obj: x", "obj: x +"), 3, "subject to"),
    ("sign_before_such_that", LP.replace("obj: x", "obj: x -").replace("subject to", "such that"), 3, "such that"),
    # an SOS set without its name: the marker's line, not the end of a file that has its "end"
    ("sos_without_name", LP.replace("end", "sos\n S1:: x:1 y:2\nend"), 6, " S1:: x:1 y:2"),
    # a second sign on a row: its "<= 4" was read as a row of its own without terms, c1 kept x >= 1 alone
    # (glpsol refuses the line)
    ("second_sign", LP.replace("x >= 1", "x >= 1 <= 4"), 4, " c1: x >= 1 <= 4"),
]


@pytest.mark.parametrize("name, text, line, line_text", OWN_LP_REFUSALS, ids=[c[0] for c in OWN_LP_REFUSALS])
def test_vavo_own_lp_reader_names_the_line_it_stops_at(tmp_path, name, text, line, line_text):
    if name == "sign_turned":
        text = LP.replace("x >= 1", "x => 1")
    path = write(tmp_path, name + ".lp", text)
    status, log, _ = run(tmp_path, "vavo", lp=path, **{"vavo.use_zr_reader": "false"})
    assert status == 101
    named = line_with(log, f"LP file {path} ")
    if line is None:
        assert named.endswith(f"LP file {path} ends after line {text.count(chr(10))} inside a section: the last "
                              'section must be closed by a section keyword, normally "end"'), log[-2000:]
    else:
        assert named.endswith(f'LP file {path} is not read past line {line}: "{line_text}"'), log[-2000:]
    assert "{ERROR}" in named and f"Parser error reading {path}" in line_with(log, "Parser error reading")


def test_variable_first_named_in_a_type_section_is_a_column_of_its_own(tmp_path):
    # integral, with bounds given later that hold no integer: the model is infeasible
    text = LP.replace("end", "general\n z\nbounds\n 0.2 <= z <= 0.8\nend")
    status, log, _ = run(tmp_path, "vavo", lp=write(tmp_path, "type_first.lp", text), **{"vavo.use_zr_reader": "true"})
    assert status == 20, log[-3000:]
    assert "Variable <z> of CPLX_LP file first appears in section <generals>: it is a column of its own." in log


def test_file_errors_carry_the_tag_of_the_file_formats(tmp_path):
    """The LP file readers' lines carry the component of the file formats, [ulmo], whichever family
    reads the file; the family's own line about the failed read carries its tag."""
    bad_lp = write(tmp_path, "bad.lp", "Minimize\n obj: x + y\nSubject To\n c1: x + y >= 2\n c2: x ++ * y <= 5\nEnd\n")
    bad_mps = write(tmp_path, "bad.mps", "NAME bad\nROWS\n N obj\n G c1\nCOLUMNS\n x obj 1 c1 1\n y obj abc\n"
                                         "RHS\n rhs c1 1\nENDATA\n")
    for path, culprit in ((bad_lp, "Unexpected sign [+]"),
                          (bad_mps, "MPS format parsing error")):
        for family in ("vavo", "ulmo"):
            status, log, _ = run(tmp_path, family, lp=path)
            assert status == 101, (path, family)
            assert f"[ulmo] {culprit}" in log and f"[vavo] {culprit}" not in log, (path, family)
            assert "[ulmo] Failed parse data from" in log, (path, family)


def test_a_refused_quadratic_objective_reports_no_empty_storage(tmp_path):
    """A non-convex QP and a mixed-integer QP with a purely quadratic objective are refused (101); the
    witness step then says that there is no solution, not that the storage is empty."""
    import numpy as np
    from trellan import LinearModel
    for vtype, reason in ((kve.var_type.floating, "not positive semidefinite"),
                          (kve.var_type.integer, "Cannot solve MIQP problems")):
        log_dir = tmp_path / f"log_{vtype.name}"
        m = kve.manager()
        assert m.init({"c": "(no)", "log_file_folder": str(log_dir), "log_console_enable": "false",
                       "vavo.algorithm_enable": "true"})
        model = LinearModel(m, "q")
        w = model.create_variable("w", shape=(2,), ub=1, vtype=vtype)
        model.add_constraint(w.sum() >= 1)
        model.minimize(w @ np.array([[1.0, -3.0], [-3.0, 1.0]]) @ w)
        assert model.solve() == 101
        m.stop()
        log = read_logs(log_dir)
        assert reason in log, vtype
        assert "Input LP storage is empty" not in log and "LP solution of algorithm <vavo>(6) is empty" in log, vtype
