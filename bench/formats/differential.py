"""Differential of the model file readers and writers against glpsol.

Random small LP and MIP models (every row kind: L, G, E, ranged, a range of 0 on an L or G row, free
and empty rows; every bound kind; binary, fixed binary and general integer columns; zero and negative
coefficients; minimised or maximised with a constant; names with odd characters legal in both formats)
are written by this script as free MPS, fixed MPS and CPLEX LP text. Each file goes through every
reader that takes it (the framework's and VAVO's own: free, fixed, LP); the model read is compared with
the generated one (names, row borders, bounds, types, cells, objective, constant, sense) and the run's
status and optimum with glpsol's on a glpk text of the same model (--exact for models without integers).
Then the model is written back through every writer (framework LP, MPS, zrlp; VAVO's LP, MPS) and each
written file read again by every reader of its format, with the same comparisons.

A case that reads as another model (a stored model that differs, an optimum or status that differs from
glpsol's) is counted and printed with its seed; a refused file (101) is counted apart.

    PYTHONPATH=build/release/pkg .venv/bin/python -P bench/formats/differential.py [models] [first seed] [jobs]

The default is 700 models from seed 1 on 3 processes. Each model makes 17 files: four generated
layouts (free MPS, fixed MPS, LP, LP in its other spellings), five written back, and each layout once
in an equivalent form (line ends, blanks, tabs, comments, keyword case) and once with a number that is
none (`1..2`, `0x10`, `1e`, `1,5`, `nan`, `1e999`, `.`; in MPS also `+-1`, `--3`, `abc`), which must be
refused naming its line or read as the model. DIFF_RECORDS=<file> keeps one JSON line per model.
"""
import decimal
import json
import math
import multiprocessing
import os
import random
import re
import subprocess
import sys
import tempfile
import uuid

INF = math.inf
NAME_CHARS = "abcdefghijklmnopqrstuvwxyz0123456789_.!#$%&(){}~@?"


def rand_name(rng, prefix, taken):
    while True:
        tail = "".join(rng.choice(NAME_CHARS) for _ in range(rng.randint(0, 5)))
        name = (prefix + tail)[:8]
        if name not in taken:
            taken.add(name)
            return name


def rand_value(rng, small=False):
    kind = rng.random()
    if kind < 0.5:
        v = float(rng.randint(-9, 9))
    elif kind < 0.8:
        v = rng.randint(-90, 90) / 10.0
    else:
        v = rng.randint(-999, 999) / 8.0
    return v if not small else max(-9.0, min(9.0, v))


def generate(seed):
    """A model as plain data: columns, rows, objective, offset, sense."""
    rng = random.Random(seed)
    taken = set()
    n, m = rng.randint(1, 7), rng.randint(1, 6)
    cols = []
    for j in range(n):
        name = rand_name(rng, rng.choice("xyzuvw"), taken)
        kind = rng.random()
        vtype = "float"
        if kind < 0.15:
            low, up = -INF, INF
        elif kind < 0.25:
            low, up = -INF, float(rng.randint(-5, 5))
        elif kind < 0.35:
            low = up = float(rng.randint(-3, 3))
        elif kind < 0.55:
            low = float(rng.randint(-5, 3))
            up = low + rng.randint(1, 8)
        elif kind < 0.65:
            low, up = float(rng.randint(-4, 4)), INF
        elif kind < 0.75:
            vtype, low, up = "int", 0.0, 1.0  # binary
        elif kind < 0.8:
            vtype, low = "int", float(rng.randint(0, 1))
            up = low  # a binary fixed at 0 or 1
        elif kind < 0.9:
            vtype = "int"
            low = float(rng.randint(-4, 2))
            up = low + rng.randint(1, 9)
        else:
            low, up = 0.0, INF
        cost = 0.0 if rng.random() < 0.2 else rand_value(rng)
        cols.append({"name": name, "low": low, "up": up, "type": vtype, "cost": cost})
    rows = []
    for i in range(m):
        name = rand_name(rng, rng.choice("rcek"), taken)
        cells = {}
        for j in range(n):
            if rng.random() < 0.55:
                v = rand_value(rng, small=True)
                if v != 0:
                    cells[j] = v
        if not cells and rng.random() < 0.7:
            cells[rng.randrange(n)] = 1.0
        kind = rng.random()
        rhs = float(rng.randint(-10, 20))
        if kind < 0.25:
            low, up = -INF, rhs
        elif kind < 0.5:
            low, up = rhs, INF
        elif kind < 0.65:
            low = up = rhs
        elif kind < 0.8:
            low, up = rhs - rng.randint(1, 9), rhs  # ranged
        elif kind < 0.88:
            low = up = rhs  # a range of 0 on an L or G row
            kind = "zl" if rng.random() < 0.5 else "zg"
        elif kind < 0.93:
            low, up = -INF, INF  # free
        else:
            low, up = min(0.0, -rng.randint(0, 3)), float(rng.randint(0, 5))  # feasible at 0
        rows.append({"name": name, "low": low, "up": up, "cells": cells,
                     "type": kind if isinstance(kind, str) else None})
    sense_max = rng.random() < 0.3
    offset = 0.0 if rng.random() < 0.6 else float(rng.randint(-20, 20))
    return {"seed": seed, "cols": cols, "rows": rows, "max": sense_max, "offset": offset}


def num(v):
    return repr(float(v))


def mps_kind(r):
    if r["type"] == "zl":
        return "L"
    if r["type"] == "zg":
        return "G"
    if r["low"] == r["up"]:
        return "E"
    if r["up"] != INF:
        return "L"
    if r["low"] != -INF:
        return "G"
    return "N"


def bound_lines(c):
    name, low, up = c["name"], c["low"], c["up"]
    out = []
    if c["type"] == "int" and low == 0 and up == 1:
        return [("BV", name, None)]
    if low == up:
        return [("FX", name, low)]
    if low == -INF and up == INF:
        return [("FR", name, None)]
    if low == -INF:
        out.append(("MI", name, None))
    elif low != 0 or c["type"] == "int" or up < 0:
        out.append(("LO", name, low))
    if up != INF:
        out.append(("UP", name, up))
    elif c["type"] == "int":
        out.append(("PL", name, None))
    return out


def write_mps(model, fixed, glpk=False):
    """Free or fixed MPS text; glpk: no OBJSENSE (max as min of the negated costs), no constant, no free rows."""
    sign = -1.0 if glpk and model["max"] else 1.0

    def line(*fields):
        if not fixed:
            return " " + " ".join(fields)
        f = list(fields) + [""] * (5 - len(fields))
        return f" {f[0]:<2} {f[1]:<8}  {f[2]:<8}  {f[3]:<12}  {f[4]}".rstrip()

    def pair(a, b, c, d=None, e=None):
        if not fixed:
            return "    " + " ".join(x for x in (a, b, c, d, e) if x is not None)
        text = f"    {a:<8}  {b:<8}  {c:<12}"
        if d is not None:
            text += f"   {d:<8}  {e}"
        return text.rstrip()

    out = ["NAME          rnd" + str(model["seed"])]
    if model["max"] and not glpk:
        out += ["OBJSENSE", "  MAX" if fixed else "    MAX"]  # the fixed layout's sense stands in columns 3 to 5
    out += ["ROWS", " N  obj"]
    for r in model["rows"]:
        kind = mps_kind(r)
        if kind == "N" and glpk:
            continue
        out.append(f" {kind}  {r['name']}")
    out.append("COLUMNS")
    in_int = False
    for j, c in enumerate(model["cols"]):
        if (c["type"] == "int") != in_int:
            in_int = not in_int
            out.append(pair("MARKER", "'MARKER'", "'INTORG'" if in_int else "'INTEND'"))
        entries = [("obj", sign * c["cost"])] if c["cost"] != 0 else []
        for r in model["rows"]:
            if j in r["cells"] and not (glpk and mps_kind(r) == "N"):
                entries.append((r["name"], r["cells"][j]))
        if not entries:
            entries = [("obj", 0.0)]
        for k in range(0, len(entries), 2):
            a = entries[k]
            if k + 1 < len(entries):
                b = entries[k + 1]
                out.append(pair(c["name"], a[0], num(a[1]), b[0], num(b[1])))
            else:
                out.append(pair(c["name"], a[0], num(a[1])))
    if in_int:
        out.append(pair("MARKER", "'MARKER'", "'INTEND'"))
    out.append("RHS")
    if model["offset"] != 0 and not glpk:
        out.append(pair("rhs", "obj", num(-model["offset"])))
    ranges = []
    for r in model["rows"]:
        kind = mps_kind(r)
        if kind == "N":
            continue
        rhs = r["up"] if kind in "LE" and r["up"] != INF else r["low"]
        if kind == "G":
            rhs = r["low"]
        if rhs != 0:
            out.append(pair("rhs", r["name"], num(rhs)))
        if r["type"] in ("zl", "zg"):
            ranges.append(pair("rng", r["name"], "0"))
        elif kind == "L" and r["low"] != -INF:
            ranges.append(pair("rng", r["name"], num(r["up"] - r["low"])))
    if ranges:
        out += ["RANGES"] + ranges
    bounds = [b for c in model["cols"] for b in bound_lines(c)]
    if bounds:
        out.append("BOUNDS")
        for kind, name, value in bounds:
            out.append(line(kind, "bnd", name, num(value)) if value is not None else line(kind, "bnd", name))
    out.append("ENDATA")
    return "\n".join(out) + "\n"


def lp_term(v, name, first):
    if first:
        return f"{num(v)} {name}"
    return f"{'-' if v < 0 else '+'} {num(abs(v))} {name}"


def write_lp(model):
    out = ["\\ random model " + str(model["seed"]), "Maximize" if model["max"] else "Minimize"]
    terms = [lp_term(c["cost"], c["name"], k == 0) for k, c in enumerate(model["cols"])]
    if model["offset"] != 0:
        terms.append(f"{'-' if model['offset'] < 0 else '+'} {num(abs(model['offset']))}")
    out.append(" obj: " + " ".join(terms))
    out.append("Subject To")
    for r in model["rows"]:
        cells = sorted(r["cells"].items())
        body = " ".join(lp_term(v, model["cols"][j]["name"], k == 0) for k, (j, v) in enumerate(cells))
        if not body:
            body = f"0 {model['cols'][0]['name']}"
        low, up = r["low"], r["up"]
        if low == up:
            out.append(f" {r['name']}: {body} = {num(up)}")
        elif low != -INF and up != INF:
            out.append(f" {r['name']}: {num(low)} <= {body} <= {num(up)}")
        elif up != INF:
            out.append(f" {r['name']}: {body} <= {num(up)}")
        elif low != -INF:
            out.append(f" {r['name']}: {body} >= {num(low)}")
        else:
            out.append(f" {r['name']}: {body} >= -inf")
    out.append("Bounds")
    for c in model["cols"]:
        name, low, up = c["name"], c["low"], c["up"]
        if low == up:
            out.append(f" {name} = {num(low)}")
        elif low == -INF and up == INF:
            out.append(f" {name} free")
        elif low == -INF:
            out.append(f" -inf <= {name} <= {num(up)}")
        elif up == INF:
            out.append(f" {name} >= {num(low)}")
        else:
            out.append(f" {num(low)} <= {name} <= {num(up)}")
    out += type_sections(model, "General", "Binary") + ["End"]
    return "\n".join(out) + "\n"


def type_sections(model, general, binary):
    ints = [c for c in model["cols"] if c["type"] == "int"]
    gens = [" " + c["name"] for c in ints if not (c["low"] == 0 and c["up"] == 1)]
    bins = [" " + c["name"] for c in ints if c["low"] == 0 and c["up"] == 1]
    return ([general] + gens if gens else []) + ([binary] + bins if bins else [])


def sci(v):
    """The value in scientific form with a shifted point (0.15375e2): the same double once read."""
    d = decimal.Decimal(repr(abs(float(v)))).scaleb(-2)
    return f"{'-' if v < 0 else ''}{d}e2"


def write_lp_other(model):
    """The same model in the LP format's other spellings: short and lower-case keywords, one term a line,
    the constant first, numbers with exponents, each bound on its own line."""
    out = ["\\ the same model, other spellings", "max" if model["max"] else "min", "obj:"]
    if model["offset"] != 0:
        out.append(f"  {sci(model['offset'])}")
    for k, c in enumerate(model["cols"]):
        v = c["cost"]
        out.append(f"  {'-' if v < 0 else '+'} {sci(abs(v))} {c['name']}")
    out.append("st")
    for r in model["rows"]:
        cells = sorted(r["cells"].items()) or [(0, 0.0)]
        low, up = r["low"], r["up"]
        head = f" {r['name']}:"
        if low != -INF and up != INF and low != up:
            head += f" {sci(low)} <="
        out.append(head)
        for j, v in cells:
            out.append(f"   {'-' if v < 0 else '+'} {sci(abs(v))} {model['cols'][j]['name']}")
        if low == up:
            out.append(f"   = {sci(up)}")
        elif up != INF:
            out.append(f"   <= {sci(up)}")
        elif low != -INF:
            out.append(f"   >= {sci(low)}")
        else:
            out.append("   >= -infinity")
    out.append("bounds")
    for c in model["cols"]:
        name, low, up = c["name"], c["low"], c["up"]
        if low == up:
            out.append(f" {name} = {sci(low)}")
            continue
        out.append(f" {name} >= {sci(low) if low != -INF else '-infinity'}")
        out.append(f" {name} <= {sci(up) if up != INF else '+infinity'}")
    out += type_sections(model, "generals", "binaries") + ["end"]
    return "\n".join(out) + "\n"


def glpsol(model, folder):
    """(status, objective) of glpsol on the glpk text of the model: 30, 20 or 22.

    A MIP whose relaxation is unbounded is unbounded when it has an integer point at all (the data are
    rational), so glpsol then solves it once more without objective."""
    status, value = glpsol_once(model, folder)
    if status is None and "NO DUAL FEASIBLE" in (value or ""):
        flat = dict(model, cols=[dict(c, cost=0.0) for c in model["cols"]], offset=0.0)
        feasible, _ = glpsol_once(flat, folder)
        if feasible in (30, 20):
            return (22 if feasible == 30 else 20), None
    return status, value


def glpsol_once(model, folder):
    path = os.path.join(folder, "g.mps")
    with open(path, "w") as f:
        f.write(write_mps(model, fixed=False, glpk=True))
    integral = any(c["type"] == "int" for c in model["cols"])
    out = os.path.join(folder, "g.out")
    args = ["glpsol", "--freemps", path, "-o", out] + ([] if integral else ["--exact"])
    run = subprocess.run(args, capture_output=True, text=True, timeout=120)
    text = open(out).read() if os.path.exists(out) else ""
    status = re.search(r"^Status:\s+(.+)$", text, re.M)
    status = status.group(1).strip() if status else ""
    if "OPTIMAL" in status and "UNDEFINED" not in status:
        value = float(re.search(r"^Objective:\s+\S+ = (\S+)", text, re.M).group(1))
        sign = -1.0 if model["max"] else 1.0
        return 30, sign * value + model["offset"]
    if "INFEASIBLE" in status or "EMPTY" in status or "NO PRIMAL" in run.stdout or "PROBLEM HAS NO PRIMAL FEASIBLE" in run.stdout:
        return 20, None
    if "UNBOUNDED" in status or "UNBOUNDED" in run.stdout:
        return 22, None
    return None, run.stdout[-300:]


def expected_description(model, free_rows):
    cols = {}
    for c in model["cols"]:
        cols[c["name"]] = (c["low"], c["up"], c["type"], c["cost"])
    rows, cells = {}, {}
    for r in model["rows"]:
        if r["low"] == -INF and r["up"] == INF and not free_rows:
            continue
        rows[r["name"]] = (r["low"], r["up"])
        for j, v in r["cells"].items():
            cells[(r["name"], model["cols"][j]["name"])] = v
    return {"max": model["max"], "offset": model["offset"], "cols": cols, "rows": rows, "cells": cells}


def storage_description(s, free_rows):
    import plivex.korvel as kve
    n = s.get_col_count()
    names = [s.get_var_name(j) for j in range(n)]
    cols = {}
    for j in range(n):
        t = s.get_var_type(j)
        vtype = "int" if t in (kve.var_type.integer, kve.var_type.binary) else "float"
        cols[names[j]] = (s.get_lower_var_bound(j), s.get_upper_var_bound(j), vtype,
                          s.get_objective_coef(j) if j < s.get_objective_count() else 0.0)
    rows, cells, kept = {}, {}, set()
    for i in range(s.get_row_count()):
        low, up = s.get_row_left_border(i), s.get_row_right_border(i)
        if s.get_row_name(i) in ("dummy_row", "free_placeholder_row") or (low == -INF and up == INF and not free_rows):
            continue
        rows[s.get_row_name(i)] = (low, up)
        kept.add(i)
    for k in range(s.get_cell_count()):
        c = s.get_cell(k)
        if c.row in kept and c.value != 0:
            key = (s.get_row_name(c.row), names[c.col])
            cells[key] = cells.get(key, 0.0) + c.value
    return {"max": s.get_maximization(), "offset": s.get_objective_offset(), "cols": cols, "rows": rows,
            "cells": {k: v for k, v in cells.items() if v != 0}, "order": names}


NUMBER = re.compile(r"(?:(?<=\s)|^)[-+]?\d+\.\d*(?:e[-+]?\d+)?(?=\s|$)")
BAD_NUMBERS = ["1..2", "0x10", "1e", "1,5", "nan", "1e999", "."]
BAD_MPS_NUMBERS = ["+-1", "--3", "abc"]
KEYWORDS = ("Minimize", "Maximize", "Subject To", "Bounds", "General", "Binary", "End", "min", "max", "st",
            "bounds", "generals", "binaries", "end")


def mutate_same(text, layout, rng):
    """The same model in another layout of the text: (kind, text)."""
    kinds = ["crlf", "no final newline", "blank lines", "trailing blanks", "comment lines"]
    if layout != "fixed":
        kinds.append("tabs")
    if layout.startswith("lp"):
        kinds.append("keyword case")
    if not layout.startswith("lp"):
        kinds += ["rows twice", "split column"]
    kind = rng.choice(kinds)
    lines = text.split("\n")[:-1]
    if kind == "rows twice":
        # the ROWS section in two, its second header after one of its lines
        start, end = lines.index("ROWS"), lines.index("COLUMNS")
        at = rng.randint(start + 1, end - 1)
        return kind, "\n".join(lines[:at + 1] + ["ROWS"] + lines[at + 1:]) + "\n"
    if kind == "split column":
        # a column's last line moved after the next column's lines (a column split by another)
        start = lines.index("COLUMNS") + 1
        end = start
        while end < len(lines) and lines[end][:1] == " ":
            end += 1
        groups = []
        for k in range(start, end):
            word = lines[k].split()[0]
            if groups and groups[-1][0] == word:
                groups[-1][2] = k + 1
            else:
                groups.append([word, k, k + 1])
        spots = [g for g, h in zip(groups, groups[1:]) if g[2] - g[1] >= 2 and "MARKER" not in (g[0], h[0])]
        if spots:
            g = rng.choice(spots)
            h = groups[groups.index(g) + 1]
            moved = lines[g[2] - 1]
            return kind, "\n".join(lines[:g[2] - 1] + lines[h[1]:h[2]] + [moved] + lines[h[2]:]) + "\n"
        kind = "crlf"
    if kind == "crlf":
        return kind, text.replace("\n", "\r\n")
    if kind == "no final newline":
        return kind, text[:-1]
    if kind == "trailing blanks":
        return kind, "\n".join(l + " " * rng.randint(1, 3) if rng.random() < 0.5 else l for l in lines) + "\n"
    if kind == "tabs":
        return kind, "\n".join(l[0] + l[1:].replace(" ", "\t") if l and rng.random() < 0.5 else l
                                for l in lines) + "\n"
    if kind == "keyword case":
        out = [l.upper() if l in KEYWORDS else l for l in lines]
        return kind, "\n".join(out) + "\n"
    extra = "" if kind == "blank lines" else ("\\ a comment" if layout.startswith("lp") else "* a comment")
    out = [lines[0]]
    for l in lines[1:]:
        if rng.random() < 0.25:
            out.append(extra)
        out.append(l)
    return kind, "\n".join(out) + "\n"


def mutate_number(text, layout, rng):
    """One number of the text replaced by a text that is no number: (line number, line, bad text, text)."""
    lines = text.split("\n")
    places = [(i, m) for i, l in enumerate(lines) for m in NUMBER.finditer(l)]
    if not places:
        return None
    i, m = rng.choice(places)
    bad = rng.choice(BAD_NUMBERS + (BAD_MPS_NUMBERS if not layout.startswith("lp") else []))
    line = lines[i][:m.start()] + bad + lines[i][m.end():]
    if layout == "fixed":
        # keep the later fields in their columns
        grow = len(bad) - (m.end() - m.start())
        tail = lines[i][m.end():]
        if grow > 0 and tail[:grow].strip() == "":
            line = lines[i][:m.start()] + bad + tail[grow:]
        elif grow < 0:
            line = lines[i][:m.start()] + bad + " " * -grow + tail
    lines[i] = line.rstrip() if layout == "fixed" else line
    return i + 1, lines[i], bad, "\n".join(lines)


def log_lines(logs):
    out = []
    for name in sorted(os.listdir(logs)) if os.path.isdir(logs) else []:
        with open(os.path.join(logs, name), errors="replace") as f:
            out += [l for l in f if "{ERROR}" in l or "{WARNG}" in l]
    return out


def names_line(errors, number, line):
    """Whether a message names the line: its number or its text."""
    text = line.strip()
    for l in errors:
        if re.search(r"[Ll]ine(?: number)? <?%d>?(?!\d)" % number, l) or (text and text in l):
            return True
    return False


def run_vavo(path, folder, log=None, **params):
    import plivex.korvel as kve
    logs = os.path.join(folder, "log_" + uuid.uuid4().hex[:6])
    if log is not None:
        log.append(logs)
    keys = {"c": "(no)", "log_file_folder": logs, "log_console_enable": "false", "vavo.algorithm_enable": "true",
            "vavo.time_limit": "30", "lp": path}
    keys.update(params)
    m = kve.manager()
    m.init(keys)
    status = m.run()
    sol = m.get_lp_solution(kve.algorithm_type.vavo)
    objective = sol.get_objective_value() if sol is not None and sol.is_valid() else None
    read = m.get_lp_storage(kve.algorithm_type.vavo) if status != 101 else None
    read = kve.lp_storage(read) if read is not None else None
    m.stop()
    return status, objective, read


def same_answer(status, objective, oracle):
    if oracle is None:
        return True
    want_status, want = oracle
    if status != want_status:
        return False
    return want is None or (objective is not None and math.isclose(objective, want, rel_tol=1e-6, abs_tol=1e-6))


def differs(got, want):
    """The first difference of two descriptions, or None."""
    for key in ("max", "offset"):
        if got[key] != want[key]:
            return f"{key}: {got[key]} != {want[key]}"
    for key in ("cols", "rows", "cells"):
        if set(got[key]) != set(want[key]):
            return f"{key} names: {sorted(set(got[key]) ^ set(want[key]))[:4]}"
        for name, value in want[key].items():
            if got[key][name] != value:
                return f"{key} {name}: {got[key][name]} != {value}"
    return None


READERS = {"free": [("zr", {"vavo.use_zr_reader": "true"}), ("own", {"vavo.use_zr_reader": "false"})],
           "fixed": [("zr", {"vavo.use_zr_reader": "true"}),
                     ("own-fixed", {"vavo.use_zr_reader": "false", "vavo.mps_parser_type_free": "false"})],
           "lp": [("zr", {"vavo.use_zr_reader": "true"}), ("own", {"vavo.use_zr_reader": "false"})]}
READERS["lp-other"] = READERS["lp"]
WRITERS = [("lp", "true"), ("mps", "true"), ("zrlp", "true"), ("lp", "false"), ("mps", "false")]


def one_model(seed):
    model = generate(seed)
    record = {"seed": seed, "files": 0, "runs": 0, "other_model": [], "refused": [], "oracle": None, "mutated": 0,
              "bad refused": 0, "bad refused naming the line": 0, "bad refused, no line": [],
              "bad read as the model": [], "1e999 read as an infinite border": [], "bad text read as a term": []}
    with tempfile.TemporaryDirectory() as folder:
        oracle = glpsol(model, folder)
        if oracle[0] is None:
            # glpsol leaves it open (a MIP whose relaxation is unbounded): the readers must agree among
            # themselves, and every stored model must be the generated one
            record["oracle"] = oracle[1]
            oracle = None
        answers = []
        texts = {"free": write_mps(model, fixed=False), "fixed": write_mps(model, fixed=True), "lp": write_lp(model),
                 "lp-other": write_lp_other(model)}
        for layout, text in texts.items():
            path = os.path.join(folder, f"m_{layout}." + ("lp" if layout.startswith("lp") else "mps"))
            with open(path, "w") as f:
                f.write(text)
            record["files"] += 1
            for reader, params in READERS[layout]:
                status, objective, read = run_vavo(path, folder, **params)
                record["runs"] += 1
                where = f"{layout}/{reader}"
                answers.append((where, status, objective))
                if status == 101:
                    record["refused"].append(where)
                    continue
                if not same_answer(status, objective, oracle):
                    record["other_model"].append(f"{where}: {status} {objective} vs glpsol {oracle}")
                    continue
                lp = layout.startswith("lp")
                why = differs(storage_description(read, lp), expected_description(model, lp))
                if why:
                    record["other_model"].append(f"{where}: {why}")
        mutate_files(model, texts, folder, oracle, record)
        source = os.path.join(folder, "m_free.mps")
        for ext, writer in WRITERS:
            out = os.path.join(folder, f"w_{writer}.{ext}")
            status, objective, _ = run_vavo(source, folder, **{"vavo.write_model_file": out, "vavo.use_zr_reader": writer})
            record["runs"] += 1
            if not os.path.exists(out):
                record["refused"].append(f"write {ext}/{writer} (status {status})")
                continue
            record["files"] += 1
            for reader in ("true", "false") if ext != "zrlp" else ("true",):
                status, objective, read = run_vavo(out, folder, **{"vavo.use_zr_reader": reader})
                record["runs"] += 1
                where = f"write {ext}/{'zr' if writer == 'true' else 'own'} read {'zr' if reader == 'true' else 'own'}"
                answers.append((where, status, objective))
                if status == 101:
                    record["refused"].append(where)
                    continue
                if not same_answer(status, objective, oracle):
                    record["other_model"].append(f"{where}: {status} {objective} vs glpsol {oracle}")
                    continue
                # the written model came from the free MPS file, whose readers drop free rows; a zrlp name
                # ends at a blank, a tab, a double quote or "#", so one holding them is written under a new name
                want = expected_description(model, False)
                if ext == "zrlp":
                    want = zrlp_names(model, want)
                got = storage_description(read, False)
                why = differs(got, want)
                # a written model reads back with its columns in their order
                if not why and got["order"] != list(want["cols"]):
                    why = f"column order {got['order']} != {list(want['cols'])}"
                if why:
                    record["other_model"].append(f"{where}: {why}")
        if oracle is None:
            decided = [a for a in answers if a[1] != 101]
            for where, status, objective in decided[1:]:
                if not same_answer(status, objective, (decided[0][1], decided[0][2] if decided[0][1] == 30 else None)):
                    record["other_model"].append(f"{where}: {status} {objective} vs {decided[0]}")
    return record


def mutate_files(model, texts, folder, oracle, record):
    """Each layout once in another form of the same model and once with a number that is none: the first
    must read as the model, the second as the model (the text bears no value) or be refused, naming the
    line."""
    rng = random.Random(model["seed"] * 7919)
    for layout, text in texts.items():
        ext = "lp" if layout.startswith("lp") else "mps"
        kind, same = mutate_same(text, layout, rng)
        bad = mutate_number(text, layout, rng)
        for label, mutated in (("same " + kind, same), ("bad " + (bad[2] if bad else ""), bad[3] if bad else None)):
            if mutated is None:
                continue
            path = os.path.join(folder, f"u_{layout}.{ext}")
            with open(path, "w", newline="") as f:
                f.write(mutated)
            record["files"] += 1
            record["mutated"] += 1
            for reader, params in READERS[layout]:
                log = []
                status, objective, read = run_vavo(path, folder, log=log, **params)
                record["runs"] += 1
                where = f"mutated {layout}/{reader} {label}"
                if status == 101:
                    if label.startswith("same"):
                        record["refused"].append(where)
                    else:
                        record["bad refused"] += 1
                        if names_line(log_lines(log[0]), bad[0], bad[1]):
                            record["bad refused naming the line"] += 1
                        else:
                            record["bad refused, no line"].append(f"{layout}/{reader} {bad[2]}")
                    continue
                lp = layout.startswith("lp")
                got, want = storage_description(read, lp), expected_description(model, lp)
                why = None
                if not same_answer(status, objective, oracle):
                    why = f"{status} {objective} vs glpsol {oracle}"
                else:
                    why = differs(got, want)
                if why and label == "bad 1e999" and huge_as_infinite(got, want):
                    # beyond the formats' infinity (1e20) a bound or border is none
                    record["1e999 read as an infinite border"].append(f"{where}: {bad[1].strip()}")
                elif why and label.startswith("bad") and lp and as_new_term(got, want, bad[2]):
                    # the objective's constant replaced by "0x10" or "1,5": a number and a name, as "2x" is
                    # 2 times x, so the file holds a column more and no constant
                    record["bad text read as a term"].append(f"{where}: {bad[1].strip()}")
                elif why:
                    record["other_model"].append(f"{where} (line {bad[0] if bad and label.startswith('bad') else '-'}): {why}")
                elif label.startswith("bad"):
                    record["bad read as the model"].append(f"{where}: {bad[1].strip()}")


def huge_as_infinite(got, want):
    """Whether the descriptions differ only in bounds or borders read as infinite of the same sign."""
    def close(a, b, borders):
        return a == b or (borders and a == INF and not math.isinf(b))
    if differs(dict(got, cols={}, rows={}, cells={}), dict(want, cols={}, rows={}, cells={})) or got["cells"] != want["cells"]:
        return False
    for key, borders in (("cols", 2), ("rows", 2)):
        if set(got[key]) != set(want[key]):
            return False
        for name, value in want[key].items():
            if not all(close(a, b, k < borders) for k, (a, b) in enumerate(zip(got[key][name], value))):
                return False
    return True


def as_new_term(got, want, bad):
    """Whether the model read is the one wanted without its constant and with one column more, named by
    the tail of the bad text, in no row."""
    extra = set(got["cols"]) - set(want["cols"])
    if len(extra) != 1 or set(want["cols"]) - set(got["cols"]):
        return False
    name = extra.pop()
    if not bad.endswith(name) or any(c == name for _, c in got["cells"]):
        return False
    rest = dict(got, cols={k: v for k, v in got["cols"].items() if k != name}, offset=want["offset"])
    return differs(rest, want) is None


def zrlp_names(model, want):
    def new(name, stem, index):
        return stem + str(index) if any(ch in name for ch in ' \t"#') else name
    cols = {c["name"]: new(c["name"], "C", j) for j, c in enumerate(model["cols"])}
    # rows are numbered as the storage holds them: the free rows are gone
    kept = [r for r in model["rows"] if not (r["low"] == -INF and r["up"] == INF)]
    rows = {r["name"]: new(r["name"], "R", i) for i, r in enumerate(kept)}
    return {"max": want["max"], "offset": want["offset"], "cols": {cols[k]: v for k, v in want["cols"].items()},
            "rows": {rows[k]: v for k, v in want["rows"].items()},
            "cells": {(rows[r], cols[c]): v for (r, c), v in want["cells"].items()}}


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 700
    first = int(sys.argv[2]) if len(sys.argv) > 2 else 1
    jobs = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    # each model's record is kept as it ends (DIFF_RECORDS=<file>), so that a cut run still counts
    keep = open(os.environ["DIFF_RECORDS"], "a") if os.environ.get("DIFF_RECORDS") else None
    records = []
    with multiprocessing.get_context("spawn").Pool(jobs, maxtasksperchild=50) as pool:
        for record in pool.imap_unordered(one_model, range(first, first + count), chunksize=2):
            records.append(record)
            if keep:
                keep.write(json.dumps(record) + "\n")
                keep.flush()
    records.sort(key=lambda r: r["seed"])
    totals = {"models": len(records), "files": sum(r["files"] for r in records), "runs": sum(r["runs"] for r in records),
              "read as another model": sum(len(r["other_model"]) for r in records),
              "refused": sum(len(r["refused"]) for r in records),
              "oracle undecided": sum(1 for r in records if r["oracle"] is not None),
              "mutated files": sum(r["mutated"] for r in records),
              "bad numbers refused": sum(r["bad refused"] for r in records),
              "refused naming the line": sum(r["bad refused naming the line"] for r in records),
              "bad numbers read as the model": sum(len(r["bad read as the model"]) for r in records),
              "1e999 read as an infinite border": sum(len(r["1e999 read as an infinite border"]) for r in records),
              "bad text read as a term": sum(len(r["bad text read as a term"]) for r in records)}
    for r in records:
        for case in r["other_model"]:
            print(f"seed {r['seed']}: {case}")
        if r["oracle"] is not None:
            print(f"seed {r['seed']}: glpsol undecided: {r['oracle']!r}")
    refusals = {}
    for r in records:
        for case in r["refused"]:
            refusals[case] = refusals.get(case, 0) + 1
    for r in records:
        for case in r["refused"]:
            print(f"seed {r['seed']}: refused: {case}")
        for case in r["bad read as the model"]:
            print(f"seed {r['seed']}: read as the model: {case}")
        for case in r["1e999 read as an infinite border"]:
            print(f"seed {r['seed']}: 1e999 as infinite: {case}")
        for case in r["bad text read as a term"]:
            print(f"seed {r['seed']}: read as a term: {case}")
    unnamed = {}
    for r in records:
        for case in r["bad refused, no line"]:
            unnamed[case] = unnamed.get(case, 0) + 1
    print(json.dumps(totals))
    print("bad numbers refused without their line, by reader:", json.dumps(unnamed, sort_keys=True))
    print("refusals by path:", json.dumps(refusals, sort_keys=True))


if __name__ == "__main__":
    main()
