"""Seeded mutations of valid input files of every format, run through every family that reads the
format. The property: a run never gives an answer (10, 20, 21, 22, 30) while its log holds an ERROR
line, but for the error lines after which loading goes on by its own rule (RECOVERED): there the
answer must be that of the model the rule gives. Shared by test_mutated_inputs.py (a few per format)
and bench/python/mutated_inputs.py (thousands)."""
import glob
import gzip
import json
import os
import random
import shutil

import plivex.korvel as kve
from cnf_check import check_model, largest_variable

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")
ANSWERS = {10, 20, 21, 22, 30}


def _mpsc_text():
    # Compressed MPS of a tiny model: digits are the 92 characters 33..126 without ':' and '\'.
    alphabet = "".join(chr(c) for c in range(33, 127) if chr(c) not in ":\\")

    def ch(v):
        return alphabet[v]

    def index(n):
        return ch(23 + n)

    def integer(n):
        a, base = abs(n), (69 if n < 0 else 46)
        return ch(base + 17 + a) if a <= 5 else ch(base + 11) + ch(46 + a)

    def check(line):
        x = 0
        for c in line:
            x = (x >> 1) + (16384 if x & 1 else 0) + alphabet.index(c)
        return ch(x % 92)

    data = [ch(46) + ch(49) + ch(25), "Nobj", "Lc1", "Gc2",
            index(0) + "x", index(1) + integer(3) + index(2) + integer(1),
            index(0) + "long_name_y", index(2) + index(1) + index(3) + integer(-2),
            index(0) + "rhs", index(2) + integer(4) + index(3) + integer(1) + index(1) + integer(-6),
            index(0) + "bnd", index(1) + index(2) + integer(7)]
    return "NAME tiny\n3 2 0 4 0 3 0 0\n0 1 1\n" + "".join(l + "\n" for l in data) + \
        " " + "".join(check(l) for l in data) + "\n"


def seeds():
    """(name, file extension, text, families) of the valid files that are mutated."""
    with gzip.open(os.path.join(DATA, "lp", "sc50b.mps.gz"), "rt") as f:
        sc50b = f.read()
    with open(os.path.join(DATA, "lp", "cplex-lp", "sc50a.lp")) as f:
        sc50a = f.read()
    with open(os.path.join(DATA, "sat", "random3", "uf100-01.cnf")) as f:
        uf100 = f.read()
    sat = ("cdst", "glcs", "ksat")
    lp = ("ulmo",)
    return [
        ("small cnf", "cnf", "c small\np cnf 5 6\n1 -2 3 0\n-1 2 0\n2 -3 4 0\n-4 5 0\n-5 -1 0\n3 4 5 0\n", sat),
        ("uf100", "cnf", uf100, sat),
        ("wcnf", "wcnf", "p wcnf 4 5 20\n20 1 2 0\n20 -1 3 0\n5 -2 0\n3 -3 4 0\n2 -4 0\n", sat + ("msat",)),
        ("new wcnf", "wcnf", "c new format\nh 1 2 0\nh -1 3 0\n5 -2 0\n3 -3 4 0\n2 -4 0\n", ("msat",)),
        ("opb", "opb", "* #variable= 4 #constraint= 3\nmin: +2 x1 +3 x2 +1 x3 +4 x4 ;\n+1 x1 +1 x2 >= 1 ;\n"
         "+1 x3 +1 x4 >= 1 ;\n+1 x1 +1 x3 <= 1 ;\n", ("msat",)),
        # weights at, above and one below the top (a weight of 0 is no weight: the reader refuses it)
        ("wcnf top", "wcnf", "p wcnf 3 5 10\n10 1 2 0\n12 -1 3 0\n9 -2 0\n9 -3 0\n1 2 3 0\n", sat + ("msat",)),
        ("wcnf empty clauses", "wcnf", "c empty soft clause\nh 1 2 0\n5 0\n3 -1 0\n2 -2 0\n", ("msat",)),
        ("wcnf fractional", "wcnf", "p wcnf 3 4 10.5\n10.5 1 2 0\n1.5 -1 0\n2.25 -2 3 0\n0.5 -3 0\n", ("msat",)),
        ("opb no constraints", "opb", "* #variable= 2 #constraint= 0\nmin: +2 x1 -3 x2 ;\n", ("msat",)),
        ("opb empty", "opb", "* nothing to read\n", ("msat",)),
        ("sc50b", "mps", sc50b, lp),
        ("rules mps", "mps", "NAME t\nOBJSENSE\n MAX\nROWS\n N obj\n L c\n G d\n E e\nCOLUMNS\n x obj 1 c 1\n"
         " y obj 2 d 1\n y e 3\nRHS\n rhs c 4 d 1\n rhs e 3\nRANGES\n rng c 2\nBOUNDS\n UP bnd x 4\n MI bnd y\n"
         " UP bnd y 10\nENDATA\n", lp),
        ("sc50a", "lp", sc50a, lp),
        ("small lp", "lp", "\\ seed\nmaximize\n obj: 3 x + 2 y - 4\nsubject to\n c1: x + y <= 4\n"
         " c2: 2e-3 x - y >=\n -2\n r: -1 <= x - y <= 3\nbounds\n -1 <= x <= 1e30\n y <= 8\nend\n", lp),
        ("zrlp", "zrlp", "p name=z \np rows=2  columns=2  cells=3  objectives=2  lhs=1  rhs=1  bounds=1  c0=1.5  "
         "sense=max \nt 0 3\nt 1 2.5\nr 0 [-inf L 4] \t\"c1\"\nr 1 [-2 G +inf] \t\"c2\"\nc 0 [0 10] \t\"x\"\n"
         "c 1  \t\"y\"\na 0 0 1\na 0 1 1\na 1 1 -1\n", lp),
        ("mtx", "mtx", "%%MatrixMarket matrix coordinate real general\n3 3 4\n1 1 1.5\n2 2 -1\n3 1 2\n3 3 1\n", lp),
        ("mpsc", "mpsc", _mpsc_text(), lp),
    ]


TOKENS = ["0", "-1", "1", "1e400", "-1e400", "nan", "inf", "-inf", "x", "", "-", "+", "- -", "<=", ">=", "=", "=<",
          ":", "[", "]", "^", "*", "ENDATA", "RHS", "BOUNDS", "COLUMNS", "N", "E", "p cnf 1 1", "p wcnf 1 1",
          "subject to", "end", "bounds", "1.5", "99999999999", "4294967297", "\t", "\x00", "\x1b[2J", "%",
          "a" * 300, "c", "h", "0 0"]


def mutate(text, rng):
    """One to three random edits: a token replaced, a line dropped, doubled or swapped, a cut, a byte."""
    for _ in range(rng.randint(1, 3)):
        lines = text.split("\n")
        kind = rng.randrange(7)
        if kind == 0 and text:
            i = rng.randrange(len(lines))
            words = lines[i].split(" ")
            words[rng.randrange(len(words))] = rng.choice(TOKENS)
            lines[i] = " ".join(words)
        elif kind == 1 and len(lines) > 1:
            del lines[rng.randrange(len(lines))]
        elif kind == 2:
            i = rng.randrange(len(lines))
            lines.insert(i, lines[i])
        elif kind == 3 and len(lines) > 1:
            i, j = rng.randrange(len(lines)), rng.randrange(len(lines))
            lines[i], lines[j] = lines[j], lines[i]
        elif kind == 4 and text:
            return text[: rng.randrange(len(text))]
        elif kind == 5:
            i = rng.randrange(len(text) + 1)
            text = text[:i] + chr(rng.randrange(1, 128)) + text[i:]
            continue
        else:
            i = rng.randrange(len(lines))
            lines[i] = lines[i] + " " + rng.choice(TOKENS)
        text = "\n".join(lines)
    return text


def run_one(folder, ext, text, family, read=None):
    """Runs `family` on the text as a file of type `ext`; returns (status, log text). `read`, a list,
    receives the LP storage as read and the objective of the answer."""
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, "mutated." + ext)
    with open(path, "wb") as f:
        f.write(text.encode("utf-8", "surrogateescape"))
    log_dir = os.path.join(folder, "log")
    shutil.rmtree(log_dir, ignore_errors=True)
    key = "cnf" if ext in ("cnf", "wcnf", "opb") else "lp"
    params = {"c": "(no)", "log_file_folder": log_dir, "log_console_enable": "false", key: path,
              family + ".algorithm_enable": "true", "cdst.search_time_limit": "5", "glcs.search_time_limit": "5",
              "ksat.search_time_limit": "5", "msat.global_time_limit": "5"}
    if ext == "opb":
        params["msat.wbo_formula_type"] = "1"  # the MaxSAT family reads the file as OPB
    m = kve.manager()
    m.init(params)
    status = m.run()
    if read is not None:
        kind = getattr(kve.algorithm_type, family)
        storage, sol = m.get_lp_storage(kind), m.get_lp_solution(kind)
        read += [kve.lp_storage(storage) if storage is not None else None,
                 sol.get_objective_value() if sol is not None and sol.is_valid() else None]
    m.stop()
    log = ""
    for name in glob.glob(os.path.join(log_dir, "**", "*"), recursive=True):
        if os.path.isfile(name):
            with open(name, errors="replace") as f:
                log += f.read()
    return status, log


def check_mutations(folder, count, seed=1):
    """Runs `count` mutations of every seed file through each of its families; returns the failures."""
    failures = []
    runs = 0
    for name, ext, text, families in seeds():
        rng = random.Random(f"{seed}:{name}")
        for k in range(count):
            mutated = mutate(text, rng)
            for family in families:
                status, log = run_one(folder, ext, mutated, family)
                runs += 1
                if status in ANSWERS and "{ERROR}" in log:
                    errors = [l for l in log.splitlines() if "{ERROR}" in l]
                    if recovered_answer_holds(folder, ext, mutated, family, status, errors):
                        continue
                    failures.append((name, k, family, status, errors[:3], mutated))
    return failures, runs


# Error lines of the LP model's loading after which the run goes on with its answer: two cells at one
# position (a file may state an entry twice; its readers keep both) load as one, the later value.
RECOVERED = ("{ERROR} |[core] Loading: cell[",)


def _later_cell_wins(storage):
    """A copy of the storage whose repeated cells are one, with the later value, built here."""
    s = kve.lp_storage(storage)
    cells = {}
    for c in s.get_cells():
        cells[(c.row, c.col)] = c.value
    s.clear_cells()
    for (r, c), v in cells.items():
        assert s.add_cell(r, c, v)
    s.update_objective_size(s.get_col_count())  # a file without costs: all zero, as loading takes it
    return s


def recovered_answer_holds(folder, ext, text, family, status, errors):
    """True when every error line is one of RECOVERED and the answer is the one the family gives on
    the model with one cell per position, the later value, which loads without an error line."""
    if not all(any(r in line for r in RECOVERED) for line in errors) or ext in ("cnf", "wcnf", "opb"):
        return False
    read = []
    assert run_one(folder, ext, text, family, read)[0] == status
    storage, objective = read
    if storage is None:
        return False
    m = kve.manager()
    log_dir = os.path.join(folder, "log_once")
    m.init({"c": "(no)", "log_file_folder": log_dir, "log_console_enable": "false",
            family + ".algorithm_enable": "true"})
    m.set_input_lp_storage(_later_cell_wins(storage))
    again = m.run()
    sol = m.get_lp_solution(getattr(kve.algorithm_type, family))
    value = sol.get_objective_value() if sol is not None and sol.is_valid() else None
    m.stop()
    shutil.rmtree(log_dir, ignore_errors=True)
    if again != status or (value is None) != (objective is None):
        return False
    return value is None or abs(value - objective) <= 1e-6 * max(1.0, abs(value))


# ---- manager reuse ---------------------------------------------------------------------------
# After a run, the next input (a file named by set_cnf_file/set_lp_file or by the input file
# parameters, a storage, or a missing file) is what the next run answers for: the same answer as
# a fresh manager gives on that input.

REUSE_FAMILIES = {"cdst": "cnf", "glcs": "cnf", "ksat": "cnf", "msat": "wcnf", "ulmo": "lp", "vavo": "lp"}
# Inputs with different answers, as (hard clauses, soft clauses with weights) or LP costs.
REUSE_CNF = [[[1, -2, 3], [-1, 2], [2, -3, 4], [-4, 5], [-5, -1], [3, 4, 5]], [[1], [-1]], [[1], [-2], [3, -1]]]
REUSE_WCNF = [([[1, 2], [-1, 3]], [([-2], 5), ([-3, 4], 3), ([-4], 2)]), ([[1], [2]], [([-1], 4), ([-2], 3)]),
              ([[1], [-1]], [([2], 1)])]
REUSE_LP_COSTS = [(1.0, 1.0), (1.0, 2.0), (-1.0, 1.0)]


def _reuse_params(log_dir, family):
    return {"c": "(no)", "log_file_folder": log_dir, "log_console_enable": "false",
            family + ".algorithm_enable": "true", "cdst.search_time_limit": "5", "glcs.search_time_limit": "5",
            "ksat.search_time_limit": "5", "msat.global_time_limit": "5"}


def _cnf_text(clauses):
    n = max(abs(l) for c in clauses for l in c)
    return f"p cnf {n} {len(clauses)}\n" + "".join(" ".join(map(str, c)) + " 0\n" for c in clauses)


def _wcnf_text(instance):
    hard, soft = instance
    n = max(abs(l) for c in hard + [c for c, _ in soft] for l in c)
    top = sum(w for _, w in soft) + 1
    lines = [f"{top} " + " ".join(map(str, c)) + " 0\n" for c in hard]
    lines += [f"{w} " + " ".join(map(str, c)) + " 0\n" for c, w in soft]
    return f"p wcnf {n} {len(lines)} {top}\n" + "".join(lines)


def _lp_text(costs):
    return (f"minimize\n obj: {costs[0]} x + {costs[1]} y\nsubject to\n r1: x + y >= 2\n r2: x - y <= 1\n"
            "bounds\n x <= 10\n y <= 10\nend\n")


def _storage(kind, item):
    if kind == "cnf":
        s = kve.cnf_storage()
        for c in item:
            s.add_clause(c)
        s.set_variable_count(max(abs(l) for c in item for l in c))
        s.set_clause_count(len(item))
        return s
    if kind == "wcnf":
        hard, soft = item
        s = kve.wcnf_storage()
        for c in hard:
            s.add_hard_clause(c)
        for c, w in soft:
            s.add_soft_clause(c, float(w))
        s.set_variable_count(max(abs(l) for c in hard + [c for c, _ in soft] for l in c))
        s.set_clause_count(len(hard) + len(soft))
        return s
    s = kve.lp_storage()
    x, y = s.add_var("x"), s.add_var("y")
    assert s.set_upper_var_bound(x, 10.0) and s.set_upper_var_bound(y, 10.0)
    r1 = s.add_row_info(kve.ineq_type.greater_equal, "r1")
    s.set_row_rhs(r1, 2.0)
    r2 = s.add_row_info(kve.ineq_type.less_equal, "r2")
    s.set_row_rhs(r2, 1.0)
    s.add_cell(r1, x, 1.0), s.add_cell(r1, y, 1.0), s.add_cell(r2, x, 1.0), s.add_cell(r2, y, -1.0)
    s.update_objective_size(2)
    s.add_objective_item(x, item[0]), s.add_objective_item(y, item[1])
    return s


def _text(kind, item):
    return {"cnf": _cnf_text, "wcnf": _wcnf_text, "lp": _lp_text}[kind](item)


def answer_of(m, family, status, clauses=None):
    """A run's answer: the status, and what it found (LP: the objective; MaxSAT: the cost; SAT: the
    model when the input's clauses are known and it satisfies them, else whether a model came)."""
    kind = getattr(kve.algorithm_type, family)
    if REUSE_FAMILIES[family] == "lp":
        sol = m.get_lp_solution(kind)
        return status, (round(sol.get_objective_value(), 6) if status == 30 and sol is not None else None)
    w = m.get_witness_data(kind)
    values = list(w.get_witness()) if w is not None else []
    if family == "msat":
        return status, (w.get_optimum_value() if status == 30 and w is not None else None), bool(values)
    if status == 10 and clauses is not None:
        try:  # each variable of the input exactly once, every clause true
            check_model(largest_variable(clauses), clauses, values)
        except AssertionError:
            return status, False
        return status, True
    return status, bool(values)


def _fresh(folder, family, path=None, storage=None, clauses=None):
    key = "lp" if REUSE_FAMILIES[family] == "lp" else "cnf"
    params = _reuse_params(os.path.join(folder, "fresh"), family)
    if path is not None:
        params[key] = path
    m = kve.manager()
    assert m.init(params)
    if storage is not None:
        (m.set_input_lp_storage if key == "lp" else m.set_input_cnf_storage)(storage)
    status = m.run()
    result = answer_of(m, family, status, clauses)
    m.stop()
    return result


def _write(folder, name, text):
    path = os.path.join(folder, name)
    with open(path, "wb") as f:
        f.write(text.encode("utf-8", "surrogateescape"))
    return path


def reuse_sequences(folder, family, second_texts):
    """Runs the reuse sequences of one family; returns the failures as (sequence, step, got, expected).
    second_texts: further texts (mutated ones) to name as the next file after a first run."""
    kind = REUSE_FAMILIES[family]
    key = "lp" if kind == "lp" else "cnf"
    items = {"cnf": REUSE_CNF, "wcnf": REUSE_WCNF, "lp": REUSE_LP_COSTS}[kind]
    clauses = [item if kind == "cnf" else None for item in items]
    ext = {"cnf": "cnf", "wcnf": "wcnf", "lp": "lp"}[kind]
    os.makedirs(folder, exist_ok=True)
    files = [_write(folder, f"in{k}.{ext}", _text(kind, item)) for k, item in enumerate(items)]
    set_file = "set_lp_file" if key == "lp" else "set_cnf_file"
    set_storage = "set_input_lp_storage" if key == "lp" else "set_input_cnf_storage"
    param = "input_lp_file" if key == "lp" else "input_cnf_file"
    failures = []
    log_dir = os.path.join(folder, "log")

    def check(m, sequence, step, expected, check_clauses=None):
        got = answer_of(m, family, m.run(), check_clauses)
        if got != expected:
            failures.append((family, sequence, step, got, expected))
        elif check_clauses is not None and got[0] == 10 and got[1] is not True:
            failures.append((family, sequence, step, got, "a model of the input"))

    # A file, then other files by name and by parameter, then a missing one.
    m = kve.manager()
    assert m.init({**_reuse_params(log_dir, family), key: files[0]})
    check(m, "files", 0, _fresh(folder, family, path=files[0], clauses=clauses[0]), clauses[0])
    for step, k in enumerate([1, 2, 0, 1], start=1):
        if step % 2:
            getattr(m, set_file)(files[k])
        else:
            assert m.set_params({param: files[k]})
        check(m, "files", step, _fresh(folder, family, path=files[k], clauses=clauses[k]), clauses[k])
    for k, text in enumerate(second_texts):
        path = _write(folder, f"next{k}.{ext}", text)
        getattr(m, set_file)(path) if k % 2 else m.set_params({param: path})
        check(m, "next file", k, _fresh(folder, family, path=path))
    getattr(m, set_file)(os.path.join(folder, "missing." + ext))
    status = m.run()
    if status != 101 or answer_of(m, family, status)[1:] not in ((None,), (False,), (None, False)):
        failures.append((family, "missing file", 0, answer_of(m, family, status), "101 and nothing found"))
    m.stop()

    # Storages replace each other; the input named last runs: a file (by name, or by parameter in a
    # map or a JSON text) named after a storage replaces it, a storage set after a file replaces the file,
    # and removing that storage leaves the file.
    m = kve.manager()
    assert m.init(_reuse_params(log_dir, family))
    for step, k in enumerate([0, 1, 2]):
        getattr(m, set_storage)(_storage(kind, items[k]))
        check(m, "storages", step, _fresh(folder, family, storage=_storage(kind, items[k]), clauses=clauses[k]),
              clauses[k])
    for step, (k, name) in enumerate([(0, lambda p: getattr(m, set_file)(p)), (1, lambda p: m.set_params_from_json(json.dumps({param: p}))),
                                      (2, lambda p: m.set_params({param: p}))], start=3):
        getattr(m, set_storage)(_storage(kind, items[(k + 1) % 3]))
        name(files[k])
        check(m, "storages", step, _fresh(folder, family, path=files[k], clauses=clauses[k]), clauses[k])
    getattr(m, set_storage)(_storage(kind, items[0]))
    check(m, "storages", 6, _fresh(folder, family, storage=_storage(kind, items[0]), clauses=clauses[0]), clauses[0])
    getattr(m, set_storage)(None)
    check(m, "storages", 7, _fresh(folder, family, path=files[2], clauses=clauses[2]), clauses[2])
    m.stop()
    return failures


def check_reuse(folder, count, seed=1):
    """The reuse sequences of every family, with `count` mutated seed files among the next inputs."""
    failures = []
    by_kind = {"cnf": "small cnf", "wcnf": "new wcnf", "lp": "small lp"}
    texts = {name: text for name, _, text, _ in seeds()}
    for family, kind in REUSE_FAMILIES.items():
        rng = random.Random(f"{seed}:reuse:{family}")
        second = [mutate(texts[by_kind[kind]], rng) for _ in range(count)]
        failures += reuse_sequences(os.path.join(folder, family), family, second)
    return failures
