"""Exact answers of small MIPs in rational arithmetic, for models whose rows hold huge cancelling terms.

A model is read from the free MPS text of its file (numbers as the decimals written there). Every
integer point of the integer columns' boxes is enumerated; the continuous columns, if any, are settled
by the vertices of what is left (each choice of tight rows and bounds solved exactly). Two optima come
out: the exact one (no violation at all) and the relaxed one, where each row may miss by
1e-6 max(1, |side|) plus 1e-12 times its largest term and each continuous bound by 1e-6 max(1, |bound|).
A solver's optimum is right when it lies between the two and its point keeps within those allowances.
With absolute=True the allowances are the tolerance in the user's units: a row may miss by 1e-6 plus two
units in the last place of the larger of |side| and its largest term, a bound by 1e-6 plus two units in the
last place of |bound|.
"""
import math
import copy
import itertools
from fractions import Fraction as F

TOL = F(1, 10**6)
TERM = F(1, 10**12)


class Model:
    def __init__(self):
        self.names, self.lower, self.upper, self.integer, self.cost = [], [], [], [], []
        self.rows = []  # (coefficients by column index, lower side or None, upper side or None)
        self.maximise = False
        self.offset = F(0)
        self.semi = set()  # semi-continuous (and semi-integer) columns: 0 or within their bounds


def read_mps(path, doubles=False):
    """The model of a free MPS file (doubles: each number as the double it denotes, as a solver reads it,
    not as the decimal written): ROWS N/E/L/G, MARKER pairs, RHS (the objective's is minus an
    offset), RANGES (R on an L row gives [b - |R|, b], on a G row [b, b + |R|], on an E row [b, b + R]
    for R > 0 and [b + R, b] for R < 0), BOUNDS LO UP FX MI PL BV LI UI FR, and SC / SI (the upper
    bound of a semi-continuous / semi-integer column, whose lower bound is its LO)."""
    m = Model()
    number = (lambda text: F(float(text))) if doubles else F
    section, integer = None, False
    kinds, row_index, col_index, coef = {}, {}, {}, {}
    objective, rhs, ranges = None, {}, {}
    for raw in open(path):
        line = raw.rstrip("\n")
        if not line.strip() or line.startswith("*"):
            continue
        words = line.split()
        if not line[0].isspace():
            section = words[0]
            if section == "OBJSENSE" and len(words) > 1:
                m.maximise = words[1] in ("MAX", "MAXIMIZE")
            continue
        if section == "OBJSENSE":
            m.maximise = words[0] in ("MAX", "MAXIMIZE")
        elif section == "ROWS":
            if words[0] == "N":
                objective = objective or words[1]
            else:
                kinds[words[1]] = words[0]
                row_index[words[1]] = len(row_index)
        elif section == "COLUMNS":
            if len(words) >= 3 and words[1] == "'MARKER'":
                integer = words[2] == "'INTORG'"
                continue
            name = words[0]
            if name not in col_index:
                col_index[name] = len(m.names)
                m.names.append(name)
                m.lower.append(F(0))
                m.upper.append(None)
                m.integer.append(integer)
                m.cost.append(F(0))
            j = col_index[name]
            for r, v in zip(words[1::2], words[2::2]):
                if r == objective:
                    m.cost[j] += number(v)
                else:
                    coef.setdefault(r, {})[j] = coef.setdefault(r, {}).get(j, F(0)) + number(v)
        elif section == "RHS":
            start = len(words) % 2  # a set name comes first when the pairs leave one word over
            for r, v in zip(words[start::2], words[start + 1::2]):
                if r == objective:
                    m.offset = -number(v)
                else:
                    rhs[r] = number(v)
        elif section == "RANGES":
            start = len(words) % 2
            for r, v in zip(words[start::2], words[start + 1::2]):
                ranges[r] = number(v)
        elif section == "BOUNDS":
            kind, j = words[0], col_index[words[2]]
            v = number(words[3]) if len(words) > 3 else None
            if kind in ("LO", "LI"):
                m.lower[j] = v
            elif kind in ("UP", "UI"):
                m.upper[j] = v
            elif kind == "FX":
                m.lower[j] = m.upper[j] = v
            elif kind == "MI":
                m.lower[j] = None
            elif kind == "FR":
                m.lower[j] = m.upper[j] = None
            elif kind == "BV":
                m.lower[j], m.upper[j] = F(0), F(1)
            elif kind in ("SC", "SI"):
                m.upper[j] = v
                m.semi.add(j)
            if kind in ("LI", "UI", "BV", "SI"):
                m.integer[j] = True
    for name, i in sorted(row_index.items(), key=lambda t: t[1]):
        b = rhs.get(name, F(0))
        k = kinds[name]
        lo, up = (b if k in "EG" else None), (b if k in "EL" else None)
        if name in ranges:
            r = ranges[name]
            if k == "L":
                lo = b - abs(r)
            elif k == "G":
                up = b + abs(r)
            elif r > 0:
                up = b + r
            else:
                lo = b + r
            if doubles:  # a reader computes the other side in double too
                lo, up = (F(float(v)) if v is not None else None for v in (lo, up))
        m.rows.append((coef.get(name, {}), lo, up))
    return m


def read_lp(path, doubles=True):
    """The model of an LP-format file of the plain kind the tests keep: Minimize/Maximize, one objective
    line, Subject To with one row a line (name: terms, then <=, >= or = and the side), Bounds of the form
    lower <= x <= upper, General, End; every term a sign, an optional coefficient and a name. Numbers as
    the doubles they denote (doubles) or as the decimals written."""
    number = (lambda text: F(float(text))) if doubles else F
    m = Model()
    section, objective, rows, bounds, integers = None, {}, [], {}, set()

    def terms(text):
        out, words, k, sign = {}, text.split(), 0, 1
        while k < len(words):
            if words[k] in ("+", "-"):
                sign = -1 if words[k] == "-" else 1
                k += 1
                continue
            try:
                value = number(words[k])
                k += 1
            except ValueError:
                value = F(1)
            out[words[k]] = out.get(words[k], F(0)) + sign * value
            k, sign = k + 1, 1
        return out

    for raw in open(path):
        line = raw.strip()
        key = line.lower()
        if not line:
            continue
        if key in ("minimize", "maximize"):
            m.maximise, section = key == "maximize", "objective"
        elif key in ("subject to", "bounds", "general", "end"):
            section = key
        elif section == "objective":
            objective = terms(line.split(":", 1)[-1])
        elif section == "subject to":
            body = line.split(":", 1)[-1]
            op = next(o for o in ("<=", ">=", "=") if o in body)
            left, side = body.split(op)
            rows.append((terms(left), op, number(side.strip())))
        elif section == "bounds":
            lo, name, up = line.split("<=")
            bounds[name.strip()] = (number(lo.strip()), number(up.strip()))
        elif section == "general":
            integers.update(line.split())
    for name in list(objective) + [n for t, _, _ in rows for n in t]:
        if name not in m.names:
            m.names.append(name)
    index = {n: j for j, n in enumerate(m.names)}
    for name in m.names:
        lo, up = bounds.get(name, (F(0), None))
        m.lower.append(lo)
        m.upper.append(up)
        m.integer.append(name in integers)
        m.cost.append(objective.get(name, F(0)))
    for coefs, op, side in rows:
        m.rows.append(({index[n]: v for n, v in coefs.items()}, side if op in (">=", "=") else None,
                       side if op in ("<=", "=") else None))
    return m


def ulps(v):
    """Two units in the last place of the double nearest |v|."""
    v = abs(float(v))
    return F(0) if v == 0 or not math.isfinite(v) else F(2) ** (math.frexp(v)[1] - 52)


def bound_allowance(bound, absolute=False):
    return TOL + ulps(bound) if absolute else TOL * max(F(1), abs(bound))


def allowance(row, x, absolute=False, side=None):
    """What a row may miss by at x (absolute: the side it misses, when given)."""
    coefs, lo, up = row
    big = max((abs(a * x[j]) for j, a in coefs.items()), default=F(0))
    if absolute:
        side = side if side is not None else lo if lo is not None else up
        return TOL + ulps(max(abs(side), big))
    side = lo if lo is not None else up
    return TOL * max(F(1), abs(side)) + TERM * big


def violations(m, x, absolute=False):
    """Per row: (violation, allowance) at x."""
    out = []
    for row in m.rows:
        coefs, lo, up = row
        act = sum(a * x[j] for j, a in coefs.items())
        below, above = (lo - act if lo is not None else F(0)), (act - up if up is not None else F(0))
        v = max(below, above, F(0))
        side = lo if below > 0 else up if above > 0 else None
        out.append((v, allowance(row, x, absolute, side)))
    return out


def objective(m, x):
    return m.offset + sum(c * v for c, v in zip(m.cost, x))


def _solve(a, b):
    n = len(a)
    rows = [list(r) + [v] for r, v in zip(a, b)]
    for c in range(n):
        p = next((r for r in range(c, n) if rows[r][c] != 0), None)
        if p is None:
            return None
        rows[c], rows[p] = rows[p], rows[c]
        for r in range(n):
            if r != c and rows[r][c] != 0:
                f = rows[r][c] / rows[c][c]
                rows[r] = [u - f * w for u, w in zip(rows[r], rows[c])]
    return [rows[i][n] / rows[i][i] for i in range(n)]


def _best_continuous(m, x, cont, relaxed, absolute=False):
    """The best objective over the continuous columns with the integer ones fixed in x, or None."""
    better = (lambda a, b: a > b) if m.maximise else (lambda a, b: a < b)
    cons = []  # (coefficients over cont, side): sum <= side
    for row in m.rows:
        coefs, lo, up = row
        rest = sum(a * x[j] for j, a in coefs.items() if j not in cont)
        a = [coefs.get(j, F(0)) for j in cont]
        slack = F(0)
        if relaxed:
            # the largest term the row can take within the boxes
            reach = [max(abs(m.lower[j] or 0), abs(m.upper[j] or 0)) + 1 if j in cont else abs(x[j]) for j in coefs]
            big = max(abs(coefs[j]) * r for j, r in zip(coefs, reach))
            if absolute:
                slack = TOL + ulps(max(abs(lo if lo is not None else up), big))
            else:
                slack = TOL * max(F(1), abs(lo if lo is not None else up)) + TERM * big
        if up is not None:
            cons.append((a, up - rest + slack))
        if lo is not None:
            cons.append(([-v for v in a], rest - lo + slack))
    for k, j in enumerate(cont):
        e = [F(0)] * len(cont)
        e[k] = F(1)
        for bound, sign in ((m.upper[j], 1), (m.lower[j], -1)):
            if bound is not None:
                loose = bound_allowance(bound, absolute) if relaxed else F(0)
                cons.append(([sign * v for v in e], sign * bound + loose))
    best = None
    for pick in itertools.combinations(range(len(cons)), len(cont)):
        y = _solve([cons[i][0] for i in pick], [cons[i][1] for i in pick])
        if y is None or any(sum(c * v for c, v in zip(a, y)) > s for a, s in cons):
            continue
        point = list(x)
        for k, j in enumerate(cont):
            point[j] = y[k]
        o = objective(m, point)
        if best is None or better(o, best):
            best = o
    return best


WIDE = 10**5  # an integer box wider than this is not enumerated


def _determined(m):
    """Integer columns with a box too wide to enumerate, each with the equation that fixes it (its
    coefficient there is +-1 and the row's other columns are enumerated): [(column, row)]."""
    out, taken = [], set()
    for j in range(len(m.names)):
        if not m.integer[j] or m.upper[j] - m.lower[j] <= WIDE:
            continue
        for i, (coefs, lo, up) in enumerate(m.rows):
            if lo is not None and lo == up and abs(coefs.get(j, 0)) == 1 and i not in taken:
                out.append((j, i))
                taken.add(i)
                break
        else:
            raise AssertionError(f"{m.names[j]}: a box too wide to enumerate and no equation fixes it")
    return out


def optima(m, absolute=False):
    """(exact optimum or None, relaxed optimum or None) over every integer point of the boxes."""
    better = (lambda a, b: a > b) if m.maximise else (lambda a, b: a < b)
    n = len(m.names)
    cont = [j for j in range(n) if not m.integer[j]]
    determined = _determined(m)
    ranges = []
    for j in range(n):
        if m.integer[j] and j not in dict(determined):
            lo, up = m.lower[j], m.upper[j]
            assert lo is not None and up is not None, m.names[j]
            ranges.append(range(-((-lo.numerator) // lo.denominator), up.numerator // up.denominator + 1))
        else:
            ranges.append([F(0)])
    exact = relaxed = None
    for x in itertools.product(*ranges):
        x = [F(v) for v in x]
        for j, i in determined:
            coefs, side, _ = m.rows[i]
            x[j] = (side - sum(a * x[k] for k, a in coefs.items() if k != j)) / coefs[j]
        if any(x[j].denominator != 1 or not m.lower[j] <= x[j] <= m.upper[j] for j, _ in determined):
            continue
        if cont:
            for key, loose in (("exact", False), ("relaxed", True)):
                o = _best_continuous(m, x, cont, loose, absolute)
                if o is None:
                    continue
                if key == "exact" and (exact is None or better(o, exact)):
                    exact = o
                if key == "relaxed" and (relaxed is None or better(o, relaxed)):
                    relaxed = o
            continue
        rows = violations(m, x, absolute)
        if any(v > a for v, a in rows):
            continue
        o = objective(m, x)
        if relaxed is None or better(o, relaxed):
            relaxed = o
        if all(v == 0 for v, _ in rows) and (exact is None or better(o, exact)):
            exact = o
    return exact, relaxed


def semi_patterns(m):
    """Per on/off pattern of the semi columns, (the columns off, the model with those fixed at 0)."""
    out = []
    semi = sorted(m.semi)
    for on in itertools.product([True, False], repeat=len(semi)):
        p = copy.copy(m)
        p.lower, p.upper, p.semi = list(m.lower), list(m.upper), set()
        off = {j for j, o in zip(semi, on) if not o}
        for j in off:
            p.lower[j] = p.upper[j] = F(0)
        out.append((off, p))
    return out


def semi_optima(m):
    """optima() of a model with semi columns: the best over their on/off patterns."""
    better = (lambda a, b: a > b) if m.maximise else (lambda a, b: a < b)
    exact = relaxed = None
    for _, p in semi_patterns(m):
        e, r = optima(p)
        if e is not None and (exact is None or better(e, exact)):
            exact = e
        if r is not None and (relaxed is None or better(r, relaxed)):
            relaxed = r
    return exact, relaxed


def semi_judge(m, answers, status, obj, x):
    """judge() against the pattern of the point: a semi column within the tolerance of 0 is off."""
    patterns = semi_patterns(m)
    if status == 30 and x is not None:
        off = {j for j in m.semi if abs(F(x[j])) <= TOL}
        m = next(p for o, p in patterns if o == off)
    return judge(m, answers, status, obj, x)


def judge(m, answers, status, obj, x, absolute=False):
    """None when the run is right, otherwise what is wrong with it (absolute: the allowances in the
    user's units, with answers from optima(m, absolute=True))."""
    exact, relaxed = answers
    if status == 20:
        return None if exact is None else f"20, but the exact optimum is {exact}"
    if status != 30:
        return f"status {status}"
    if relaxed is None or x is None:
        return "30 without a point that any allowance admits"
    xf = [F(v) for v in x]
    for j in range(len(xf)):
        if m.integer[j] and abs(xf[j] - round(xf[j])) > TOL:
            return f"{m.names[j]} = {x[j]} is fractional"
        for bound, sign in ((m.lower[j], -1), (m.upper[j], 1)):
            if bound is not None and sign * (xf[j] - bound) > bound_allowance(bound, absolute):
                return f"{m.names[j]} = {x[j]} breaks its bound {bound}"
    for i, (v, a) in enumerate(violations(m, xf, absolute)):
        if v > a:
            return f"row {i} misses by {float(v)}"
    # Between the relaxed optimum and the exact one (any worse value when no point is exact). The
    # point's own departures from its integers and bounds move the objective by their cost, and the
    # objective as a double carries the rounding of its sum; a point exactly at its integers and
    # within its bounds buys nothing more (a cost of 1e9 at 1e-6 a column let 0 pass for 2).
    o, sign = F(obj), -1 if m.maximise else 1
    def departure(j):
        d = abs(xf[j] - round(xf[j])) if m.integer[j] else F(0)
        for bound, s in ((m.lower[j], -1), (m.upper[j], 1)):
            if bound is not None:
                d += max(F(0), s * (xf[j] - bound))
        return d
    size = abs(m.offset) + sum(abs(c * v) for c, v in zip(m.cost, xf))
    eps = (TOL * max(F(1), abs(relaxed)) + sum(abs(c) * departure(j) for j, c in enumerate(m.cost))
           + (len(xf) + 1) * size / 2**52)
    if sign * (o - relaxed) < -eps or (exact is not None and sign * (o - exact) > eps):
        return f"objective {obj} beyond the relaxed {float(relaxed)} or the exact {exact}"
    return None
