"""Test-side writers of a korvel lp_storage as free MPS and CPLEX LP text, and a reader through korvel.

glpk=True writes what glpsol reads: no OBJSENSE section and no objective constant (the caller adds the
returned offset back and undoes the returned sign), and in LP text a range row becomes two rows.
"""
import math
import re
import subprocess

import plivex.korvel as kve

INF = math.inf


def _num(v):
    return repr(float(v))


def columns(storage):
    return [(storage.get_var_name(j), storage.get_var_type(j), storage.get_lower_var_bound(j),
             storage.get_upper_var_bound(j)) for j in range(storage.get_col_count())]


def rows(storage):
    return [(storage.get_row_name(i), storage.get_ineq_type(i), storage.get_row_left_border(i),
             storage.get_row_right_border(i)) for i in range(storage.get_row_count())]


def row_cells(storage):
    per_row = [dict() for _ in range(storage.get_row_count())]
    for k in range(storage.get_cell_count()):
        cell = storage.get_cell(k)
        r, c, v = cell.row, cell.col, cell.value
        per_row[r][c] = per_row[r].get(c, 0.0) + v
    return per_row


def objective(storage):
    return [storage.get_objective_coef(j) for j in range(storage.get_col_count())]


def _objective_sign(storage, glpk):
    return -1.0 if glpk and storage.get_maximization() else 1.0


def write_free_mps(storage, path, glpk=False):
    """Returns (sign, offset): the file's objective is sign * (model objective - offset) when glpk is set."""
    sign = _objective_sign(storage, glpk)
    cols = columns(storage)
    rws = rows(storage)
    cells = row_cells(storage)
    obj = objective(storage)
    by_col = [[] for _ in cols]
    for i, rc in enumerate(cells):
        for j, v in sorted(rc.items()):
            by_col[j].append((rws[i][0], v))
    out = [f"NAME {storage.get_model_name() or 'model'}"]
    if storage.get_maximization() and not glpk:
        out += ["OBJSENSE", "    MAX"]
    out += ["ROWS", " N obj"]
    kinds = []
    for name, t, lo, up in rws:
        if lo == up:
            kind = "E"
        elif up != INF:
            kind = "L"
        elif lo != -INF:
            kind = "G"
        else:
            raise ValueError(f"free row {name} cannot be written")
        kinds.append(kind)
        out.append(f" {kind} {name}")
    out.append("COLUMNS")
    in_int = False
    for j, (name, t, lo, up) in enumerate(cols):
        integral = t in (kve.var_type.integer, kve.var_type.binary)
        if integral != in_int:
            out.append(f" MARKER 'MARKER' '{'INTORG' if integral else 'INTEND'}'")
            in_int = integral
        entries = ([("obj", sign * obj[j])] if obj[j] != 0 else []) + by_col[j]
        if not entries:
            entries = [("obj", 0.0)]
        for row, v in entries:
            out.append(f" {name} {row} {_num(v)}")
    if in_int:
        out.append(" MARKER 'MARKER' 'INTEND'")
    out.append("RHS")
    offset = storage.get_objective_offset()
    if offset != 0 and not glpk:
        out.append(f" RHS obj {_num(-offset)}")
    ranges = []
    for (name, t, lo, up), kind in zip(rws, kinds):
        rhs = up if kind in "EL" else lo
        if rhs != 0:
            out.append(f" RHS {name} {_num(rhs)}")
        if kind == "L" and lo != -INF:
            ranges.append(f" RNG {name} {_num(up - lo)}")
    if ranges:
        out += ["RANGES"] + ranges
    out.append("BOUNDS")
    for name, t, lo, up in cols:
        if t == kve.var_type.binary and lo == 0 and up == 1:
            out.append(f" BV BND {name}")
            continue
        if lo == up:
            out.append(f" FX BND {name} {_num(lo)}")
            continue
        if lo == -INF and up == INF:
            out.append(f" FR BND {name}")
            continue
        if lo == -INF:
            out.append(f" MI BND {name}")
        elif lo != 0 or t in (kve.var_type.integer, kve.var_type.binary):
            out.append(f" LO BND {name} {_num(lo)}")
        if up != INF:
            out.append(f" UP BND {name} {_num(up)}")
        elif t in (kve.var_type.integer, kve.var_type.binary):
            out.append(f" PL BND {name}")
    out.append("ENDATA")
    with open(path, "w") as f:
        f.write("\n".join(out) + "\n")
    return sign, (offset if glpk else 0.0)


def lp_name(name):
    # '[' opens a quadratic term in CPLEX LP text, and korvel's LP reader stops a name at ','
    return name.replace("[", "(").replace("]", ")").replace(",", ";")


def write_cplex_lp(storage, path, glpk=False):
    """Returns (sign, offset) as write_free_mps; range rows are refused unless glpk splits them."""
    cols = columns(storage)
    names = [lp_name(c[0]) for c in cols]
    obj = objective(storage)
    out = [f"\\ {storage.get_model_name()}", "Maximize" if storage.get_maximization() else "Minimize"]
    # every column stands in the objective, zeros too, so a reader meets them in column order
    text = "".join(f" {'-' if v < 0 else '+'} {_num(abs(v))} {names[j]}" for j, v in enumerate(obj))
    offset = storage.get_objective_offset()
    if offset != 0 and not glpk:
        text += f" {'-' if offset < 0 else '+'} {_num(abs(offset))}"
    out.append(f" obj:{text}")
    out.append("Subject To")
    for i, ((name, t, lo, up), rc) in enumerate(zip(rows(storage), row_cells(storage))):
        body = "".join(f" {'-' if v < 0 else '+'} {_num(abs(v))} {names[j]}" for j, v in sorted(rc.items()))
        if not body:
            body = f" 0 {names[0]}"
        if glpk:
            name = f"r{i}"  # glpsol wants a row name to start with a letter
        if lo == up:
            out.append(f" {lp_name(name)}:{body} = {_num(up)}")
        elif lo != -INF and up != INF:
            if not glpk:
                raise ValueError(f"range row {name} has no CPLEX LP form here")
            out.append(f" {lp_name(name)}:{body} >= {_num(lo)}")
            out.append(f" {lp_name(name)}#up:{body} <= {_num(up)}")
        elif up != INF:
            out.append(f" {lp_name(name)}:{body} <= {_num(up)}")
        else:
            out.append(f" {lp_name(name)}:{body} >= {_num(lo)}")
    out.append("Bounds")
    ints, bins = [], []
    for n, (name, t, lo, up) in zip(names, cols):
        if t == kve.var_type.binary:
            bins.append(n)
        elif t == kve.var_type.integer:
            ints.append(n)
        if lo == up:
            out.append(f" {n} = {_num(lo)}")
        elif lo == -INF and up == INF:
            out.append(f" {n} free")
        elif lo == -INF:
            out.append(f" -inf <= {n} <= {_num(up)}")
        elif up == INF:
            out.append(f" {n} >= {_num(lo)}")
        else:
            out.append(f" {_num(lo)} <= {n} <= {_num(up)}")
    if ints:
        out += ["General"] + [f" {n}" for n in ints]
    if bins:
        out += ["Binary"] + [f" {n}" for n in bins]
    out.append("End")
    with open(path, "w") as f:
        f.write("\n".join(out) + "\n")
    return 1.0, (offset if glpk else 0.0)


def read_with_korvel(path, log_dir):
    """The storage korvel reads from the file (through an ULMO run) and the run's status."""
    m = kve.manager()
    assert m.init({"c": "(no)", "log_file_folder": str(log_dir), "ulmo.algorithm_enable": "true", "lp": str(path),
                   "log_console_output_level": "error"})
    status = m.run()
    storage = m.get_lp_storage(kve.algorithm_type.ulmo)
    m.stop()
    return storage, status


def glpsol_objective(path, out_path, lp_format, sign=1.0, offset=0.0, relaxation=False, maximise=False):
    """glpsol's optimal objective of the file (of its LP relaxation with relaxation=True), mapped back
    to the model's sense and constant; maximise=True for an MPS file of a maximisation (glpsol reads
    no OBJSENSE section)."""
    kind = "--lp" if lp_format else "--freemps"
    extra = (["--nomip"] if relaxation else []) + (["--max"] if maximise else [])
    run = subprocess.run(["glpsol", kind, str(path), *extra, "-o", str(out_path)], capture_output=True, text=True,
                         timeout=300)
    assert run.returncode == 0, run.stdout + run.stderr
    with open(out_path) as f:
        report = f.read()
    status = re.search(r"^Status:\s+(.+)$", report, re.M).group(1).strip()
    value = float(re.search(r"^Objective:\s+\S+ = (\S+)", report, re.M).group(1))
    return status, sign * value + offset
