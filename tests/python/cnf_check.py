"""Strict witness checks shared by the SAT and MaxSAT tests: readers that keep the declared variable
count (DIMACS, WCNF in both formats, OPB) and model checks that want every variable exactly once, so
that a missing, repeated or foreign variable fails instead of reading as some default value."""
import gzip
import re


def _lines(path):
    opener = gzip.open if str(path).endswith(".gz") else open
    with opener(path, "rt") as f:
        yield from f


def read_dimacs(path):
    """(n, clauses): n from the `p cnf` line, else the largest variable used; a `%` line ends the clauses."""
    n, clauses, clause = None, [], []
    for line in _lines(path):
        line = line.strip()
        if line.startswith("%"):
            break
        if not line or line[0] == "c":
            continue
        if line[0] == "p":
            n = int(line.split()[2])
            continue
        for tok in line.split():
            lit = int(tok)
            if lit == 0:
                clauses.append(clause)
                clause = []
            else:
                clause.append(lit)
    return (n if n is not None else largest_variable(clauses)), clauses


def read_wcnf(path):
    """(n, hard, soft) of a WCNF file in either format; soft is a list of (clause, weight). The old
    format's `p wcnf` line gives n and the top weight; the new one marks hard clauses with `h`."""
    n, top, hard, soft = None, None, [], []
    for line in _lines(path):
        tok = line.split()
        if not tok or tok[0] == "c":
            continue
        if tok[0] == "p":
            n = int(tok[2])
            top = int(tok[4]) if len(tok) > 4 else None
            continue
        assert tok[-1] == "0", line
        lits = [int(t) for t in tok[1:-1]]
        if tok[0] == "h" or (top is not None and int(tok[0]) >= top):
            hard.append(lits)
        else:
            soft.append((lits, int(tok[0])))
    if n is None:
        n = largest_variable(hard + [c for c, _ in soft])
    return n, hard, soft


def read_opb(path):
    """(n, objective, constraints) of an OPB file with linear terms: objective is a list of (weight,
    var) to minimise (empty for none), constraints a list of (terms, relation, bound). A variable is
    numbered as the witness numbers it: names in the order they first appear, objective lines and
    rows alike (x7 first named is variable 1), so that a witness literal v means the v-th name. A lone
    ";" before a row's sign, `min: ;` and a `min:` line followed by a line of blanks or by the end of
    the file each name the empty variable (coefficient 0): MSAT's witness lists it too."""
    names, objective, constraints = {}, [], []
    var = lambda name: names.setdefault(name, len(names) + 1)
    # a term (one ";" ending its name belongs to the name), or a lone ";"
    term = r"([+-]?\d+)\s+(?:\*\s*)?(\S+?);?(?=\s|$)|(?<!\S);(?!\S)"
    pending = False  # a "min:" line whose terms start on a later line
    for raw in _lines(path):
        line = raw.strip()
        if pending:
            if not raw.strip("\r\n"):  # empty lines are stepped over: the terms start further on
                continue
            pending = False
            if not line:
                objective = [(0, var(""))]
                continue
            line = "min: " + line
        if not line or line[0] == "*":
            continue
        if line == "min:":
            pending = True
            continue
        assert line.endswith(";"), line
        body = line[:-1]
        is_objective = body.startswith("min:")
        if is_objective:
            body = body[4:]
        m = None if is_objective else re.fullmatch(r"(.*?)(>=|<=|=)\s*([+-]?\d+)\s*", body)
        text = body if is_objective else m.group(1)
        assert re.fullmatch(rf"(\s*(?:{term}))*\s*", text), line  # only linear terms
        terms = [(0, var("")) if t.group(1) is None else (int(t.group(1)), var(t.group(2)))
                 for t in re.finditer(term, text)]
        if is_objective:
            objective = terms or [(0, var(""))]
        else:
            constraints.append((terms, m.group(2), int(m.group(3))))
    if pending:
        objective = [(0, var(""))]
    return len(names), objective, constraints


def largest_variable(clauses):
    return max((abs(l) for c in clauses for l in c), default=0)


def model_values(n, witness):
    """The witness as {var: bool}; it must name each variable 1..n exactly once and nothing else."""
    witness = list(witness)
    assert len(witness) == n, f"the witness has {len(witness)} entries for {n} variables"
    value = {}
    for lit in witness:
        v = abs(lit)
        assert lit != 0 and v <= n, f"the witness names {lit}, outside variables 1..{n}"
        assert v not in value, f"the witness names variable {v} twice"
        value[v] = lit > 0
    return value


def clause_true(value, clause):
    for lit in clause:
        assert abs(lit) in value, f"clause {clause} names variable {abs(lit)}, which the witness lacks"
        if value[abs(lit)] == (lit > 0):
            return True
    return False


def check_model(n, clauses, witness):
    """Asserts that the witness assigns variables 1..n exactly once and satisfies every clause."""
    value = model_values(n, witness)
    for c in clauses:
        assert clause_true(value, c), f"the witness falsifies clause {c}"


def model_cost(n, hard, soft, witness):
    """Weight of the soft clauses the witness falsifies; None when it falsifies a hard clause."""
    value = model_values(n, witness)
    if not all(clause_true(value, c) for c in hard):
        return None
    return sum(w for c, w in soft if not clause_true(value, c))


def opb_cost(n, objective, constraints, witness):
    """Objective value of the witness; None when it breaks a constraint."""
    value = model_values(n, witness)
    for terms, relation, bound in constraints:
        lhs = sum(w for w, v in terms if value[v])
        if not {">=": lhs >= bound, "<=": lhs <= bound, "=": lhs == bound}[relation]:
            return None
    return sum(w for w, v in objective if value[v])
