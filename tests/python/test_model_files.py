"""Model files through every writer and every reader.

A model written by a writer reads back, through every reader of its format, as the same model (names,
row borders, bounds, types, objective) with the optimum of an independent oracle (glpsol --exact on a
test-side text of the model, or a closed form). Number texts are read as their value or refused, per
reader and field; a refused file names its line.
"""
import math
import os
import shutil
import uuid

import pytest

import plivex.korvel as kve
from lp_file_writer import glpsol_objective, write_free_mps

VAVO = kve.algorithm_type.vavo
DATA = os.path.join(os.path.dirname(__file__), "..", "data")
INF = math.inf
T = kve.var_type

# (extension, vavo.use_zr_reader): the framework's writers and VAVO's own
WRITERS = [("lp", "true"), ("mps", "true"), ("zrlp", "true"), ("lp", "false"), ("mps", "false")]


def read_logs(folder):
    return "".join(open(os.path.join(folder, f), errors="replace").read() for f in os.listdir(folder))


def vavo_run(tmp_path, lp=None, storage=None, **params):
    """(status, objective or None, storage as read, log text) of one VAVO run."""
    logs = tmp_path / ("log_" + uuid.uuid4().hex[:8])
    keys = {"c": "(no)", "log_file_folder": str(logs), "log_console_enable": "false", "vavo.algorithm_enable": "true",
            "vavo.output_flag": "true"}
    if lp is not None:
        keys["lp"] = str(lp)
    keys.update(params)
    m = kve.manager()
    assert m.init(keys)
    if storage is not None:
        m.set_input_lp_storage(storage)
    status = m.run()
    sol = m.get_lp_solution(VAVO)
    objective = sol.get_objective_value() if sol is not None and sol.is_valid() else None
    read = m.get_lp_storage(VAVO) if status != 101 else None
    read = kve.lp_storage(read) if read is not None else None
    m.stop()
    return status, objective, read, read_logs(logs)


def column(s, name, lower=0.0, upper=INF, cost=0.0, vtype=T.floating):
    j = s.add_var(name)
    s.update_objective_size(j + 1)
    if cost:
        assert s.add_objective_item(j, cost)
    assert s.set_var_bound_info(j, lower, upper)
    if vtype != T.floating:
        assert s.set_spec_var_type(j, vtype)
        assert s.set_var_bound_info(j, lower, upper)
    return j


def row(s, name, kind, left, right, cells):
    i = s.add_row_info(kind, name)
    assert s.set_row_borders(i, left, right)
    for j, v in cells:
        assert s.add_cell(i, j, v)
    return i


def rows_model(oracle=False):
    """Every row kind, names that are legal in both formats: optimum -9."""
    s = kve.lp_storage()
    s.set_model_name("rows")
    x = column(s, 'a"b', cost=1)
    z = column(s, "zc", upper=0)  # no cost, first named in a row after columns that come later
    y = column(s, "x.1", cost=-1, upper=8)
    w = column(s, "w!", cost=1)
    p = column(s, "p(q)", cost=-1)
    q = column(s, "q{1}", cost=-1)
    column(s, "nil", upper=3)  # in no row and without a cost: written so that it reads back
    L, G, E = kve.ineq_type.less_equal, kve.ineq_type.greater_equal, kve.ineq_type.equality
    row(s, 'r"s', L, -INF, 10, [(x, 1), (y, 1)])
    row(s, "low#1", G, 1, INF, [(x, 1), (w, 1), (z, 1)])
    row(s, "e$q", E, 2, 2, [(y, 1), (w, -1)])
    row(s, "rng", L, 1, 6, [(x, 1), (y, 0.5)])  # ranged
    row(s, "zl", L, 4, 4, [(p, 1)])  # a range of 0 on an L row: p = 4
    row(s, "zg", G, 3, 3, [(q, 1)])  # and on a G row: q = 3
    if not oracle:
        row(s, "spare", G, -INF, INF, [(x, 1), (y, 1)])  # a free row
        row(s, "empty", G, -1, 2, [])  # a ranged row without cells
    return s


def bounds_model(oracle=False):
    """Every bound kind, maximised with a constant: optimum 10.25."""
    s = kve.lp_storage()
    s.set_model_name("bounds")
    s.set_objective_name("c1")  # named like a row: in MPS the objective is a row too
    s.set_maximization(True)
    s.set_objective_offset(7)
    f = column(s, "fr", lower=-INF, cost=-1)
    n = column(s, "neg", lower=-INF, upper=-1, cost=1)
    x = column(s, "fixed", lower=2, upper=2, cost=1)
    b = column(s, "box", lower=1, upper=5, cost=0.5)
    lo = column(s, "low", lower=3, cost=-1)
    up = column(s, "up", upper=7, cost=0.25)
    L, G = kve.ineq_type.less_equal, kve.ineq_type.greater_equal
    row(s, "c1", G, -2, INF, [(f, 1), (n, 1)])
    row(s, "c2", L, -INF, 9, [(x, 1), (b, 1), (lo, 1), (up, -1)])
    return s


def types_model(oracle=False):
    """Binary, binary fixed at 0 and 1, general integers: optimum -16."""
    s = kve.lp_storage()
    s.set_model_name("types")
    b = column(s, "b", upper=1, cost=-3, vtype=T.binary)
    z0 = column(s, "z0", upper=0, cost=-5, vtype=T.integer)  # fixed at 0: stored as binary [0, 0]
    z1 = column(s, "z1", lower=1, upper=1, cost=2, vtype=T.integer)  # fixed at 1
    g = column(s, "g", lower=2, upper=9, cost=-2, vtype=T.integer)
    h = column(s, "h", lower=-INF, upper=5, cost=1, vtype=T.integer)
    L, G = kve.ineq_type.less_equal, kve.ineq_type.greater_equal
    row(s, "c1", L, -INF, 12.5, [(b, 2), (z0, 1), (g, 1.5), (h, -1)])
    row(s, "c2", G, -4, INF, [(h, 1), (z1, 1)])
    return s


def semi_model(oracle=False):
    """x semi-continuous in {0} + [2, 5], y semi-integer in {0, 2, ..., 5}; x <= 1.5 leaves x = 0, so
    y >= 2.5 makes y = 3: optimum 3 (2.5 with y continuous, infeasible with x continuous)."""
    s = kve.lp_storage()
    s.set_model_name("semi")
    x = column(s, "x", lower=2, upper=5, cost=1, vtype=T.semi)
    y = column(s, "y", lower=2, upper=5, cost=1, vtype=T.semi_int)
    L, G = kve.ineq_type.less_equal, kve.ineq_type.greater_equal
    row(s, "c1", G, 2.5, INF, [(x, 1), (y, 1)])
    row(s, "c2", L, -INF, 1.5, [(x, 1)])
    return s


def semi_fixed_model(oracle=False):
    """Semi columns whose two bounds are equal: x in {0, 4} (continuous), z in {0, 3} (integer). min x + z
    + 10 y, x + z + y >= -1, z + y >= 2: x = 0 and z = 3 cost 3 (z = 0 needs y >= 2, 20); read as fixed
    columns, x = 4 and z = 3 would cost 7."""
    s = kve.lp_storage()
    s.set_model_name("semi_fixed")
    x = column(s, "x", lower=4, upper=4, cost=1, vtype=T.semi)
    z = column(s, "z", lower=3, upper=3, cost=1, vtype=T.semi_int)
    y = column(s, "y", cost=10)
    G = kve.ineq_type.greater_equal
    row(s, "c1", G, -1, INF, [(x, 1), (z, 1), (y, 1)])
    row(s, "c2", G, 2, INF, [(z, 1), (y, 1)])
    return s


def qp_model(oracle=False):
    """min -2x - 2y + x^2 + xy + y^2, x + y >= 0: optimum -4/3 at x = y = 2/3 (gradient zero)."""
    s = kve.lp_storage()
    s.set_model_name("qp")
    x = column(s, "x", cost=-2)
    y = column(s, "y", cost=-2)
    row(s, "c1", kve.ineq_type.greater_equal, 0, INF, [(x, 1), (y, 1)])
    assert s.set_objective_quad_item(x, x, 1.0) and s.set_objective_quad_item(y, y, 1.0)
    assert s.set_objective_quad_item(x, y, 1.0)
    return s


def wide_model(oracle=False):
    """120 columns in [0, 1] of cost 1 in one ranged row 2 <= 1.5 (x0 + ... + x119) <= 50, far longer than a
    written line: optimum 4/3 (the sum at 2 / 1.5)."""
    s = kve.lp_storage()
    s.set_model_name("wide")
    cols = [column(s, f"a_long_column_name_{j}", upper=1, cost=1) for j in range(120)]
    row(s, "range", kve.ineq_type.less_equal, 2, 50, [(j, 1.5) for j in cols])
    return s


def tiny_model(oracle=False):
    """min -y, c1: y + 2^-34 x <= 1 with x fixed at 2^30: optimum -(1 - 2^-4). VAVO's solver drops the
    entry 2^-34 (at most small_matrix_value): a file written from its copy held no term of x."""
    s = kve.lp_storage()
    s.set_model_name("tiny")
    x = column(s, "x", lower=2.0 ** 30, upper=2.0 ** 30)
    y = column(s, "y", cost=-1)
    row(s, "c1", kve.ineq_type.less_equal, -INF, 1, [(y, 1), (x, 2.0 ** -34)])
    return s


def free_equality_model(oracle=False):
    # min -x, c1: x <= 4, x in [0, 10], and r0: x + y an equality row with both borders infinite (as
    # the MTX reader makes every row): it holds everywhere, so -4 at x = 4 (by hand). Written "= +inf"
    # no reader took the file back.
    s = kve.lp_storage()
    x, y = column(s, "x", upper=10.0, cost=-1), column(s, "y")
    if not oracle:
        row(s, "r0", kve.ineq_type.equality, -INF, INF, [(x, 1), (y, 1)])
    row(s, "c1", kve.ineq_type.less_equal, -INF, 4, [(x, 1)])
    return s


def cell_twice_model(oracle=False):
    # min -x, c1: a x <= 4, x in [0, 10], with a given as 1 and then as 2: the later value holds, as
    # the model loader reads it (-2 at x = 2, by hand; the two summed would give -4/3)
    s = kve.lp_storage()
    x = column(s, "x", upper=10.0, cost=-1)
    row(s, "c1", kve.ineq_type.less_equal, -INF, 4, [(x, 2)] if oracle else [(x, 1), (x, 2)])
    return s


def long_names_model(oracle=False):
    # min -x, x <= 4 in a row, x in [0, 10]: -4 (by hand), with a column and a row named by 200
    # characters, longer than a line's formatting piece: a label cut there lost its colon
    s = kve.lp_storage()
    x = column(s, "n" * 200, upper=10.0, cost=-1)
    row(s, "r" * 200, kve.ineq_type.less_equal, -INF, 4, [(x, 1)])
    return s


MODELS = {"rows": (rows_model, -9.0), "bounds": (bounds_model, 10.25), "types": (types_model, -16.0),
          "semi": (semi_model, 3.0), "semi_fixed": (semi_fixed_model, 3.0), "qp": (qp_model, -4.0 / 3.0),
          "wide": (wide_model, 4.0 / 3.0), "tiny": (tiny_model, -0.9375), "free_equality": (free_equality_model, -4.0),
          "cell_twice": (cell_twice_model, -2.0), "long_names": (long_names_model, -4.0)}


@pytest.mark.skipif(shutil.which("glpsol") is None, reason="glpsol is not installed")
@pytest.mark.parametrize("name", ["rows", "bounds", "types", "free_equality", "cell_twice"])
def test_known_optima_are_glpsols(name, tmp_path):
    build, optimum = MODELS[name]
    path = tmp_path / (name + ".mps")
    sign, offset = write_free_mps(build(oracle=True), path, glpk=True)
    status, value = glpsol_objective(path, tmp_path / "out.txt", False, sign, offset)
    assert "OPTIMAL" in status and math.isclose(value, optimum, abs_tol=1e-9)


def norm_type(t):
    return "int" if t in (T.integer, T.binary) else t


def described(s, free_rows):
    """The model by names: columns (bounds, type, cost), rows (borders), cells, quadratic items."""
    n = s.get_col_count()
    names = [s.get_var_name(j) for j in range(n)]
    cols = {names[j]: (s.get_lower_var_bound(j), s.get_upper_var_bound(j), norm_type(s.get_var_type(j)),
                       s.get_objective_coef(j) if j < s.get_objective_count() else 0.0) for j in range(n)}
    rows, cells = {}, {}
    for i in range(s.get_row_count()):
        left, right = s.get_row_left_border(i), s.get_row_right_border(i)
        if left == -INF and right == INF and not free_rows:
            continue
        rows[s.get_row_name(i)] = (left, right)
    kept = {i for i in range(s.get_row_count()) if s.get_row_name(i) in rows}
    for k in range(s.get_cell_count()):
        c = s.get_cell(k)
        if c.row in kept and c.value != 0:
            # a position given twice holds its later value, as the model loader reads it
            cells[(s.get_row_name(c.row), names[c.col])] = c.value
    quad = {}
    if s.is_objective_quadratic():
        for i in range(n):
            for j in range(i + 1):
                v = s.get_objective_quad_item(i, j)
                if v != 0:
                    quad[frozenset((names[i], names[j]))] = v
    # the order too: read back in another order, the columns of a solution would be others
    return {"max": s.get_maximization(), "offset": s.get_objective_offset(), "cols": cols, "rows": rows,
            "cells": cells, "quad": quad, "col_order": names, "row_order": list(rows)}


@pytest.mark.parametrize("ext, writer", WRITERS, ids=[f"{e}-{'zr' if w == 'true' else 'own'}" for e, w in WRITERS])
@pytest.mark.parametrize("name", sorted(MODELS))
def test_written_models_read_back_as_the_same_model(name, ext, writer, tmp_path):
    build, optimum = MODELS[name]
    out = tmp_path / (name + "." + ext)
    status, objective, _, log = vavo_run(tmp_path, storage=build(), **{"vavo.write_model_file": str(out),
                                                                       "vavo.use_zr_reader": writer})
    assert status == 30 and math.isclose(objective, optimum, abs_tol=1e-6), log[-2000:]
    if ext == "zrlp" and name == "qp":
        # the format has no quadratic terms: no file of another model, a message naming the format, and
        # the run's answer stays
        assert not out.exists() and "ZRLP format holds no quadratic objective terms" in log
        return
    assert out.exists(), log[-2000:]
    # a free row is an N row of an MPS file, which its readers drop: it bounds nothing. A zrlp name ends at a
    # blank, a tab, a double quote or "#": one that holds them is written under a new name.
    expected = described(build(), free_rows=ext == "lp")
    if ext == "zrlp":
        renamed = lambda name, new: new if any(c in name for c in ' \t"#') else name
        source = build()
        names = {source.get_var_name(j): renamed(source.get_var_name(j), f"C{j}") for j in range(source.get_col_count())}
        rows = {source.get_row_name(i): renamed(source.get_row_name(i), f"R{i}") for i in range(source.get_row_count())}
        expected["cols"] = {names[k]: v for k, v in expected["cols"].items()}
        expected["rows"] = {rows[k]: v for k, v in expected["rows"].items()}
        expected["cells"] = {(rows[r], names[c]): v for (r, c), v in expected["cells"].items()}
        expected["col_order"] = [names[k] for k in expected["col_order"]]
        expected["row_order"] = [rows[k] for k in expected["row_order"]]
    for reader in ("true", "false") if ext != "zrlp" else ("true",):
        status, objective, read, log = vavo_run(tmp_path, lp=out, **{"vavo.use_zr_reader": reader})
        assert status == 30 and math.isclose(objective, optimum, abs_tol=1e-6), (reader, log[-2000:])
        got = described(read, free_rows=ext == "lp")
        for key in expected:
            assert got[key] == expected[key], (reader, key, got[key], expected[key])


# Names in an LP file, per writer (the framework's and VAVO's own): names both LP readers read back
# whole are kept (', `, | and UTF-8 letters were renamed by VAVO's writer), and a name that one of them
# cannot read is written under a new one (a comma, kept by VAVO's writer, made the default reader
# refuse the file; a slash ends a name in VAVO's reader; brackets, as a LinearModel names its columns,
# hold quadratic terms). Columns in [0, 1] of cost -1 in four rows: optimum -(1.5 + 2 + 1 + 1).
LP_NAMES = {"a'b": True, "c`d": True, "e|f": True, "g\u00e9": True, "k,l": False, "m/n": False, "x[0]": False,
            "y[1,2]": False}
LP_ROW_NAMES = {"r'1": True, "r|2": True, "s,t": False, "q[0]": False}


def names_model():
    s = kve.lp_storage()
    s.set_model_name("names")
    cols = [column(s, name, upper=1, cost=-1) for name in LP_NAMES]
    L = kve.ineq_type.less_equal
    for (name, side), pair in zip(zip(LP_ROW_NAMES, (1.5, 2, 1, 1)), (cols[0:2], cols[2:4], cols[4:6], cols[6:8])):
        row(s, name, L, -INF, side, [(j, 1) for j in pair])
    return s


@pytest.mark.parametrize("writer", ["true", "false"], ids=["zr", "own"])
def test_lp_writers_keep_the_names_both_readers_read(writer, tmp_path):
    out = tmp_path / "names.lp"
    status, objective, _, log = vavo_run(tmp_path, storage=names_model(), **{"vavo.write_model_file": str(out),
                                                                             "vavo.use_zr_reader": writer})
    assert status == 30 and math.isclose(objective, -5.5), log[-2000:]
    for reader in ("true", "false"):
        status, objective, read, log = vavo_run(tmp_path, lp=out, **{"vavo.use_zr_reader": reader})
        assert status == 30 and math.isclose(objective, -5.5), (writer, reader, log[-2000:])
        cols = {read.get_var_name(j) for j in range(read.get_col_count())}
        rows = {read.get_row_name(i) for i in range(read.get_row_count())}
        for names, got in ((LP_NAMES, cols), (LP_ROW_NAMES, rows)):
            for name, kept in names.items():
                assert (name in got) == kept, (writer, reader, name, sorted(got))


# Number texts in the three places of a value, per reader: the value read, or None for a refused
# file, by reader family (a dict where the places differ). The model: min -x, c1: a x <= b,
# -1000 <= x <= u, with the text as a (b = 4), as b (a = 1) or as u (b = 100).
NUMBER_TEXTS = [
    # text, MPS (framework, VAVO's free and fixed), LP framework, LP VAVO
    ("1e", None, None, None),
    ("1..2", None, None, None),
    # a second sign before a term is refused by the framework's LP reader (its format would read on
    # from the second sign); VAVO's LP reader folds two signs before a number anywhere
    ("+-1", None, None, -1.0),
    # hexadecimal: VAVO's LP reader takes numbers as strtod reads them; the other formats have none
    ("0x10", None, None, 16.0),
    # beyond the range of a double: read as infinite it would be no number the file gave
    ("1e309", None, None, None),
    # two exponents: the framework's LP reader read 2.5e-1e3 as 0.25
    ("2.5e-1e3", None, None, None),
    (".5", 0.5, 0.5, 0.5),
    ("5.", 5.0, 5.0, 5.0),
    ("1e+3", 1000.0, 1000.0, 1000.0),
    ("0.070e2", 7.0, 7.0, 7.0),  # the nearest double to the text, not 0.07 times 100
    # a Fortran exponent: VAVO's free MPS reader reads it (1d1 = 10); the other readers, whose
    # conversion would stop at the d and read 1, refuse it
    ("1d1", {"zr": None, "free": 10.0, "fixed": None}, None, None),
    # an exponent without digits before a sign: 1 times a column "e" in VAVO's LP reader before
    ("1e+", None, None, None),
    ("1,5", None, None, None),  # a decimal comma is no number in either format
    # -1e30 is minus infinity to every reader; as an upper bound over the lower bound -1000 the bounds cross,
    # and the model is infeasible as with crossed finite bounds (the solver's refusal of the bound gave 101);
    # a side or an entry of that size is refused
    ("-1e30", {"cell": None, "rhs": None, "bound": -INF}, {"cell": None, "rhs": None, "bound": -INF},
     {"cell": None, "rhs": None, "bound": -INF}),
    # the framework's MPS reader takes a text without point or exponent for an integer of at most 19 digits
    ("00000000000000000000004", {"zr": None, "free": 4.0, "fixed": 4.0}, 4.0, 4.0),
    ("inf", None, INF, INF),  # an infinite coefficient is no model (below)
    ("nan", None, None, None),
]
MPS_READERS = [("mps", {"vavo.use_zr_reader": "true"}), ("mps", {"vavo.use_zr_reader": "false"}),
               ("fixed", {"vavo.use_zr_reader": "false", "vavo.mps_parser_type_free": "false"})]
MPS_READER_NAMES = ["zr", "free", "fixed"]


def fixed(name1, name2, value):
    return f"    {name1:<8}  {name2:<8}  {value}\n"


def number_file(layout, field, text):
    a, b, u = (text, "4", "200") if field == "cell" else (("1", text, "200") if field == "rhs" else ("1", "100", text))
    if layout == "lp":
        return f"min\n obj: - x\nst\n c1: {a} x <= {b}\nbounds\n -1000 <= x <= {u}\nend\n"
    if layout == "fixed":
        return ("NAME          T\nROWS\n N  obj\n L  c1\nCOLUMNS\n" + fixed("x", "obj", "-1") + fixed("x", "c1", a) +
                "RHS\n" + fixed("rhs", "c1", b) + "BOUNDS\n LO " + fixed("bnd", "x", "-1000")[4:] + " UP " +
                fixed("bnd", "x", u)[4:] + "ENDATA\n")
    return (f"NAME T\nROWS\n N obj\n L c1\nCOLUMNS\n x obj -1 c1 {a}\nRHS\n rhs c1 {b}\nBOUNDS\n LO bnd x -1000\n"
            f" UP bnd x {u}\nENDATA\n")


def expected_answer(field, value):
    """(status, objective) of min -x, a x <= b, -1000 <= x <= u, worked out by hand."""
    a, b, u = (value, 4.0, 200.0) if field == "cell" else ((1.0, value, 200.0) if field == "rhs" else (1.0, 100.0, value))
    low, high = -1000.0, u
    if a > 0:
        high = min(high, b / a)
    else:
        low = max(low, b / a)
    return (30, -high) if low <= high else (20, None)


@pytest.mark.parametrize("field", ["cell", "rhs", "bound"])
@pytest.mark.parametrize("text, mps, lp_zr, lp_own", NUMBER_TEXTS, ids=[c[0] for c in NUMBER_TEXTS])
def test_number_texts_read_as_their_value_or_refused(text, mps, lp_zr, lp_own, field, tmp_path):
    cases = [(layout, params, mps[reader] if isinstance(mps, dict) and reader in mps else mps)
             for (layout, params), reader in zip(MPS_READERS, MPS_READER_NAMES)]
    cases += [("lp", {"vavo.use_zr_reader": "true"}, lp_zr), ("lp", {"vavo.use_zr_reader": "false"}, lp_own)]
    for layout, params, value in cases:
        if isinstance(value, dict):
            value = value[field]
        if field == "cell" and value is not None and math.isinf(value):
            value = None  # an infinite coefficient is no model
        path = tmp_path / (f"n_{layout}." + ("lp" if layout == "lp" else "mps"))
        path.write_text(number_file(layout, field, text))
        status, objective, read, log = vavo_run(tmp_path, lp=path, **params)
        where = (layout, params, log[-1500:])
        if value is None:
            assert status == 101, where
        else:
            expected_status, expected_objective = expected_answer(field, value)
            assert status == expected_status, where
            if expected_objective is not None:
                assert math.isclose(objective, expected_objective), where
            if field == "cell":
                cells = [read.get_cell(k) for k in range(read.get_cell_count())]
                assert [c.value for c in cells if read.get_row_name(c.row) == "c1"] == [value], where


# A model whose rows hold no nonzero cell (min -x, 0 <= x <= 3, c1: 0 x <= 4: optimum -3): the
# framework's readers read it (they give it the free row a model without rows gets; without one its
# storage counted as empty and the file was refused with no reason); VAVO's own readers hand on a
# storage without cells, which the run's check refuses as empty.
NO_CELLS = {
    "mps": "NAME T\nROWS\n N obj\n L c1\nCOLUMNS\n x obj -1\nRHS\n rhs c1 4\nBOUNDS\n UP bnd x 3\nENDATA\n",
    "fixed": "NAME          T\nROWS\n N  obj\n L  c1\nCOLUMNS\n" + fixed("x", "obj", "-1") + "RHS\n" +
             fixed("rhs", "c1", "4") + "BOUNDS\n UP " + fixed("bnd", "x", "3")[4:] + "ENDATA\n",
    "lp": "min\n obj: - x\nst\n c1: 0 x <= 4\nbounds\n x <= 3\nend\n",
}


@pytest.mark.parametrize("layout, params", MPS_READERS + [("lp", {"vavo.use_zr_reader": "true"}),
                                                          ("lp", {"vavo.use_zr_reader": "false"})])
def test_rows_without_cells_are_read(layout, params, tmp_path):
    path = tmp_path / ("m." + ("lp" if layout == "lp" else "mps"))
    path.write_text(NO_CELLS[layout])
    status, objective, read, log = vavo_run(tmp_path, lp=path, **params)
    if params["vavo.use_zr_reader"] == "false":
        assert status == 101 and "LP storage is empty: file <" in log, log[-2000:]
        return
    assert status == 30 and math.isclose(objective, -3.0), log[-2000:]
    assert read.get_var_name(0) == "x" and read.get_row_name(0) == "c1"
    assert (read.get_row_left_border(0), read.get_row_right_border(0)) == (-INF, 4.0)


# Compressed MPS files of min 7 x, x >= -9 (optimum -63 at the bound, by hand; glpsol --exact gives it
# on the plain twin of the first): a row c1 (x <= 1 in the file) with no entry, the same with its entry
# 0 written out, and no row but the objective. They read as their MPS twins do, with the free row.
@pytest.mark.parametrize("name, rows", [("row-without-entries", [("c1", -INF, 1.0)]),
                                        ("row-with-a-zero-entry", [("c1", -INF, 1.0)]), ("objective-row-alone", [])])
def test_compressed_models_without_entries_are_read(name, rows, tmp_path):
    status, objective, read, log = vavo_run(tmp_path, lp=os.path.join(DATA, "repro", name + ".mpsc"))
    assert status == 30 and math.isclose(objective, -63.0), log[-2000:]
    got = [(read.get_row_name(i), read.get_row_left_border(i), read.get_row_right_border(i))
           for i in range(read.get_row_count())]
    assert got == rows + [("dummy_row", -INF, INF)]


# Bound records on the two integer columns x and y (between the INTORG and INTEND markers) of
# min -x - y, x + y <= side: for the framework's reader and VAVO's fixed one each record replaces what an
# earlier one set, and SC on an integer column leaves it semi-integer. (file in tests/data/repro, the
# values of x and of y the records leave, side, the column the records name, its bounds and type as read.)
MARKED_BOUNDS = [
    ("sc-on-integer-column.mps", range(0, 5), [0, 3, 4, 5], 7.5, "y", (3, 5, T.semi_int)),  # not y = 3.5
    ("up-then-bv.mps", range(0, 2), range(0, 5), 10, "x", (0, 1, "int")),  # BV last: binary
    # continuous x and y <= 1 (y at a vertex): BV, or Binary in an LP file, after bounds that exclude 0 or 1
    # makes x a 0/1 column (kept, LO 2 then BV was [2, 1] and the model called infeasible; UP 5e-10 fixed x at 0)
    ("lo-then-bv.mps", range(0, 2), [0, 1], 10, "x", (0, 1, "int")),
    ("fx-then-bv.mps", range(0, 2), [0, 1], 10, "x", (0, 1, "int")),
    ("tiny-up-then-bv.mps", range(0, 2), [0, 1], 10, "x", (0, 1, "int")),
    ("lower-then-binary.lp", range(0, 2), [0, 1], 10, "x", (0, 1, "int")),
    ("fixed-then-binary.lp", range(0, 2), [0, 1], 10, "x", (0, 1, "int")),
    # semi, then binary: VAVO's own LP reader keeps it semi in [0, 1], the same optimum
    ("semi-bounds-then-binary.lp", range(0, 2), [0, 1], 10, "x", (0, 1, None)),
]

# The same files on VAVO's own free reader: the first bound given on a side holds, a later one (a BV
# after LO, FX or UP too) is a duplicate, ignored with the warning naming the side already given. SC on
# an integer column keeps it integer, as the other readers and SCIP read the file (semi-continuous it
# answered -7.5 at y = 3.5 where SCIP gives -7). (optimum by hand, the named column's bounds and type,
# warning word)
FREE_MARKED_BOUNDS = {
    "up-then-bv.mps": (-7, (0, 3, "int"), "upper"),  # x integer in [0, 3], y in [0, 4]
    "lo-then-bv.mps": (-10, (2, INF, T.floating), "lower"),  # x >= 2 continuous, x + y = 10
    "fx-then-bv.mps": (-4, (3, 3, T.floating), "lower"),  # x = 3, y = 1
    "tiny-up-then-bv.mps": (-1 - 5e-10, (0, 5e-10, T.floating), "upper"),  # y = 1, x = 5e-10
}


@pytest.mark.parametrize("layout, params", MPS_READERS, ids=MPS_READER_NAMES)
@pytest.mark.parametrize("name, xs, ys, side, col, box", MARKED_BOUNDS, ids=[c[0] for c in MARKED_BOUNDS])
def test_bound_records_on_integer_columns(name, xs, ys, side, col, box, layout, params, tmp_path):
    import csv
    if name.endswith(".lp") and layout == "fixed":
        pytest.skip("an LP file has one VAVO reader")
    with open(os.path.join(DATA, "answers.csv")) as f:
        recorded = {r["file"]: r["answer"] for r in csv.DictReader(f) if r["kind"] == "mip-status"}
    optimum = min(-x - y for x in xs for y in ys if x + y <= side)
    assert recorded["repro/" + name] == f"30 {optimum}"
    free = MPS_READER_NAMES[MPS_READERS.index((layout, params))] == "free" and name in FREE_MARKED_BOUNDS
    word = None
    if free:
        optimum, box, word = FREE_MARKED_BOUNDS[name]
    status, objective, read, log = vavo_run(tmp_path, lp=os.path.join(DATA, "repro", name), **params)
    assert status == 30 and math.isclose(objective, optimum, rel_tol=1e-12), log[-2000:]
    if free:
        duplicate = f'Column name "{col}" in BOUNDS section has duplicate {word} bound definition: ignored'
        assert (duplicate in log) == (word is not None), log[-2000:]
    j = [read.get_var_name(k) for k in range(read.get_col_count())].index(col)
    kind = norm_type(read.get_var_type(j)) if box[2] is not None else None
    assert (read.get_lower_var_bound(j), read.get_upper_var_bound(j), kind) == box


# BV beside other bound records on x of min/max x, x + y >= -100 (y in [0, inf) costs nothing), by hand: before
# BV a bound of 0 or 1 stays for the framework's reader and the fixed one; VAVO's own free reader ignores the
# BV as a duplicate of the side given first (with a warning), x staying continuous. After it the framework's
# reader keeps x within [0, 1]; the free reader ignores a bound past [0, 1] as a duplicate of the BV's (with a
# warning) and takes one within it (the framework's writer gives a binary fixed at 0 so); the fixed
# reader applies the records in their order. (records, sense, x at the optimum on the zr, free and fixed
# readers; None: no point, "unbounded": no optimum, warning word of the free reader or None)
BV_BESIDE_BOUNDS = [
    (["LO x 1", "BV x"], "min", (1, 1, 1), "lower"),  # was x = 0 on VAVO's own readers
    (["FX x 0", "BV x"], "max", (0, 0, 0), "lower"),  # was x = 1
    (["BV x", "UP x 10"], "max", (1, 1, 10), "upper"),  # was x = 10 on the free reader's binary column
    (["BV x", "UP x -1", "LO x -3"], "min", (None, 0, -3), "upper"),  # was x = -3 there
    (["BV x", "MI x"], "min", (0, 0, "unbounded"), "lower"),  # was no answer there
    # only a bound of 0 or 1 narrows a binary column (the framework's writer gives those): 0.5 is a duplicate
    (["BV x", "UP x 0.5"], "max", (0, 1, 0), "upper"),
]


@pytest.mark.parametrize("layout, params", MPS_READERS, ids=MPS_READER_NAMES)
@pytest.mark.parametrize("records, sense, answers, word", BV_BESIDE_BOUNDS,
                         ids=["-".join(c[0]) for c in BV_BESIDE_BOUNDS])
def test_a_bv_record_beside_other_bounds(records, sense, answers, word, layout, params, tmp_path):
    cost = "1" if sense == "min" else "-1"
    if layout == "fixed":
        text = ("NAME          B\nROWS\n N  obj\n G  r\nCOLUMNS\n" + fixed("x", "obj", cost) + fixed("x", "r", "1") +
                fixed("y", "r", "1") + "RHS\n" + fixed("rhs", "r", "-100") + "BOUNDS\n" +
                "".join(f" {r.split()[0]} " + fixed("bnd", r.split()[1], " ".join(r.split()[2:]))[4:] for r in records))
    else:
        text = (f"NAME B\nROWS\n N obj\n G r\nCOLUMNS\n x obj {cost} r 1\n y r 1\nRHS\n rhs r -100\nBOUNDS\n" +
                "".join(f" {r.split()[0]} bnd {' '.join(r.split()[1:])}\n" for r in records))
    path = tmp_path / "bv.mps"
    path.write_text(text + "ENDATA\n")
    status, objective, _, log = vavo_run(tmp_path, lp=path, **params)
    reader = MPS_READER_NAMES[MPS_READERS.index((layout, params))]
    best = answers[MPS_READER_NAMES.index(reader)]
    if best is None:
        assert status == 20, log[-2000:]
    elif best == "unbounded":
        assert status not in (20, 30), log[-2000:]
    else:
        assert status == 30 and math.isclose(objective, best * float(cost), abs_tol=1e-12), log[-2000:]
    if reader == "free":
        duplicate = f'Column name "x" in BOUNDS section has duplicate {word} bound definition: ignored'
        assert (duplicate in log) == (word is not None), log[-2000:]


LP = "min\n obj: 2 y - x\nst\n c1: x + y <= 4\n c2: x - y >= -2\nbounds\n x <= 3\nend\n"
MPS = "NAME T\nROWS\n N obj\n L c1\n G c2\nCOLUMNS\n x obj -1 c1 1\n x c2 1\n y obj 2 c1 1\n y c2 -1\nRHS\n rhs c1 4 c2 -2\nENDATA\n"
FIXED = ("NAME          T\nROWS\n N  obj\n L  c1\nCOLUMNS\n" + fixed("x", "obj", "-1") + fixed("x", "c1", "1") +
         "RHS\n" + fixed("rhs", "c1", "4") + "ENDATA\n")

# Refused files and the message that names their line, per reader: (name, text, settings, the fragments of
# the one log line that names the culprit and its line). The framework's readers show the line's text
# (after an objective their line numbers run one lower, as their format's rules say).
REFUSED = [
    ("coef_1e.lp", LP.replace("obj: 2 y - x", "obj: 2 y - 1e x"), {},
     ("Coefficient <1e x> of CPLX_LP file is not a number.", 'line data "2 y - 1e x"')),
    ("coef_dots.lp", LP.replace("c1: x + y", "c1: 1..2 x + y"), {},
     ("Coefficient <1..2 x", 'line data " c1: 1..2 x + y <= 4"')),
    ("rhs_hex.lp", LP.replace("<= 4", "<= 0x10"), {}, ("Right part <0x10> of row <c1> is not one number", "Line number <")),
    ("sign_run.lp", LP.replace("c1: x + y", "c1: x + --2 y"), {},
     ("Unexpected sign [-] (pos: 4) in expression", 'line data " c1: x + --2 y <= 4"')),
    ("comma.lp", LP.replace("c1: x + y", "c1: 1,5 x + y"), {},
     ("Commas ',' are not allowed in variable names and numbers. (pos = 1)", 'line data " c1: 1,5 x + y <= 4"')),
    ("bound_word.lp", LP.replace("x <= 3", "0 <= x <= abc"), {},
     ("Bound <0 <= x <= abc> of CPLX_LP file is neither <name free> nor a comparison of a name with numbers.",
      'line data " 0 <= x <= abc"')),
    ("free_blank.lp", LP.replace("x <= 3", "x free "), {},
     ("Bound <x free> of CPLX_LP file has blanks after the word free, which must end its line.",
      'line data " x free "')),
    ("sign_eqlt.lp", LP.replace("c1: x + y <= 4", "c1: x + y =< 4"), {},
     ("Incorrect sign (=<) in equation.", 'line data " c1: x + y =< 4"')),
    # the last name of a line and the first of the next, no sign between them: read as one name "xy"
    # before, a column of its own
    ("glued_names.lp", LP.replace("c1: x + y <= 4", "c1: x\n y <= 4"), {},
     ("Row <c1> of CPLX_LP file holds <x> and <y> with no sign between them", 'line data " y <= 4"')),
    # an indented keyword is no keyword: read as data, "bounds" joined the next name and the bound
    # became a row
    ("indented_bounds.lp", LP.replace("bounds", "   bounds"), {},
     ("the section keyword <bounds> stands after a blank; a section keyword must begin its line.",
      'line data "   bounds"')),
    ("indented_general.lp", LP.replace("end\n", "  General\n x\nend\n"), {},
     ("the section keyword <General> stands after a blank", 'line data "  General"')),
    # a row, or a sum, in the bounds section: made a column "-" with the bound -6, or bounded x alone
    ("row_in_bounds.lp", LP.replace("x <= 3", "r1: - 2 x >= -6"), {},
     ("Bound <- 2 x >= -6> of CPLX_LP file is neither <name free> nor a comparison", 'line data " r1: - 2 x >= -6"')),
    ("sum_in_bounds.lp", LP.replace("x <= 3", "x + y <= 3"), {},
     ("Bound <x + y <= 3> of CPLX_LP file is neither <name free> nor a comparison", 'line data " x + y <= 3"')),
    ("bound_in_generals.lp", LP.replace("end\n", "generals\n y <= 3\nend\n"), {},
     ("CPLX_LP file: <<=> in section <generals> is no variable name.", 'line data " y <= 3"')),
    # one message for a repeated row name (the row left pending gave a second, wrong one at the end)
    ("row_twice.lp", LP.replace("c2:", "c1:"), {},
     ("Equation (row) name <c1> (index = 0) is duplicated in CPLX_LP file!", 'line data " c1: x - y >= -2"')),
    # beyond the range of a double, read as infinite without a word before
    ("rhs_1e309.lp", LP.replace("<= 4", "<= 1e309"), {},
     ("Right part <1e309> of row <c1> in CPLX_LP file is out of the range of a double.",
      'line data " c1: x + y <= 1e309"')),
    ("bound_1e309.lp", LP.replace("x <= 3", "x <= 1e309"), {},
     ("Number <1e309> of a bound in CPLX_LP file is out of the range of a double.", 'line data " x <= 1e309"')),
    ("rhs_1e309_own.lp", LP.replace("<= 4", "<= 1e309"), {"vavo.use_zr_reader": "false"},
     ("Number <1e309> in line 4 of LP file is out of the range of a double",)),
    ("bound_1e309_own.lp", LP.replace("x <= 3", "x <= 1e309"), {"vavo.use_zr_reader": "false"},
     ("Number <1e309> in line 7 of LP file is out of the range of a double",)),
    # SOS sets: the file is refused, and said so
    ("sos.lp", LP.replace("end\n", "sos\n s1: S1:: x:1 y:2\nend\n"), {},
     ("CPLX_LP section <sos> is not supported: SOS constraints cannot be read.", 'line data "sos"')),
    ("sos_own.lp", LP.replace("end\n", "sos\n s1: S1:: x:1 y:2\nend\n"), {"vavo.use_zr_reader": "false"},
     ('holds 1 SOS set (the first named "s1"), which cannot be solved: the file is refused',)),
    ("sos.mps", MPS.replace("ENDATA", "SOS\n S1 s1\n    x 1\n    y 2\nENDATA"), {},
     ("MPS file holds SOS constraints, which cannot be read: the file is refused.", 'line data "SOS"')),
    ("sos_own.mps", MPS.replace("ENDATA", "SOS\n S1 s1\n    x 1\n    y 2\nENDATA"), {"vavo.use_zr_reader": "false"},
     ('holds 1 SOS set (the first named "s1"), which cannot be solved: the file is refused',)),
    ("empty.lp", "", {}, ("empty.lp> is empty.",)),
    # a file without columns: refused naming the file alone before
    ("endata_only.mps", "ENDATA\n", {}, ("MPS file holds no column: there is no model in it.",)),
    ("no_column.lp", "min\n obj:\nst\nend\n", {}, ("CPLX_LP file holds no column: there is no model in it.",)),
    ("plus_minus.mps", MPS.replace("rhs c1 4", "rhs c1 +-1"), {},
     ("Double parsing error in '+-1'", "Line number <12>")),
    ("bad_value.mps", MPS.replace(" x c2 1", " x c2 1..5"), {"vavo.use_zr_reader": "false"},
     ('Value "1..5" in line 8 of MPS file is not a number',)),
    ("bad_rhs.mps", MPS.replace("rhs c1 4", "rhs c1 4x"), {"vavo.use_zr_reader": "false"},
     ('Value "4x" in line 12 of MPS file is not a number',)),
    ("sense_col5.mps", FIXED.replace("ROWS", "OBJSENSE\n    MAX\nROWS"),
     {"vavo.use_zr_reader": "false", "vavo.mps_parser_type_free": "false"},
     ("OBJSENSE of a fixed-format MPS file is MAX or MIN in columns 3 to 5, line 3:     MAX",)),
    # a bound on a column COLUMNS never gave (VAVO's own free reader makes it a new column)
    ("bound_typo_zr.mps", MPS.replace("ENDATA", "BOUNDS\n UP BND X 2\nENDATA"), {},
     ("Column <X> of section <BOUNDS> is not declared in section <COLUMNS>", "Line number <14>")),
    # names the framework's storage cannot hold whole (the two columns would become one name)
    ("long_names.mps", MPS.replace(" x ", " " + "n" * 251 + " ").replace(" y ", " " + "n" * 250 + "y "),
     {"vavo.use_zr_reader": "false"}, ("is 251 bytes long; names are limited to 250 bytes",)),
    ("long_names_zr.mps", MPS.replace(" x ", " " + "n" * 251 + " ").replace(" y ", " " + "n" * 250 + "y "), {},
     ("is 251 bytes long; names are limited to 250 bytes", "Line number <7>")),
    # the storage holds 250 bytes of a name: 126 two-byte letters are over the limit
    ("utf8_long_name.mps", MPS.replace(" x ", " " + "\u00e9" * 126 + " "), {},
     ("is 252 bytes long; names are limited to 250 bytes", "Line number <7>")),
    # a record before any section: OBJSENSE and MAX indented are records, and dropped the model would
    # minimise (VAVO's reader, which takes an indented lone keyword for its header, maximises)
    ("record_first.mps", MPS.replace("ROWS", " OBJSENSE\n    MAX\nROWS"), {},
     ("MPS file has a record before any section.", "Line number <2>")),
    # a bound value that is no number: no value, which UP needs
    ("bound_word.mps", MPS.replace("ENDATA", "BOUNDS\n UP bnd x abc\nENDATA"), {},
     ("Bound type <UP> for variable <x> requires a value", "Line number <14>", "Double parsing error in 'abc'")),
    # a marker record that is neither MARKER INTORG nor MARKER INTEND: skipped, the columns after it
    # would stay integer
    ("marker_word.mps", MPS.replace(" x obj -1 c1 1", " M1 'MARKER' 'INTORG'\n x obj -1 c1 1\n M2 'INTEND'"), {},
     ("Marker record of MPS file is neither <'MARKER' 'INTORG'> nor <'MARKER' 'INTEND'>.", "Line number <9>")),
    # "nan(e)" holds the "e" of a decimal text and converts to NaN
    ("rhs_nan.mps", MPS.replace("rhs c1 4", "rhs c1 nan(e)"), {},
     ("incorrect double value", "Line number <12>", "Double parsing error in 'nan(e)'")),
]


@pytest.mark.parametrize("name, text, params, fragments", REFUSED, ids=[c[0] for c in REFUSED])
def test_refused_files_name_their_line(name, text, params, fragments, tmp_path):
    path = tmp_path / name
    path.write_text(text)
    status, _, _, log = vavo_run(tmp_path, lp=path, **params)
    assert status == 101
    assert any(all(f in line for f in fragments) for line in log.splitlines()), log[-3000:]
    # one message for the row whose sign is refused, none at the next section
    assert "has no sign" not in log


def test_a_bound_on_a_column_columns_never_gave_is_a_new_column(tmp_path):
    # VAVO's own free reader: X (not x) is a continuous column of its own, in [0, 2] without cells;
    # min -x + 2 y over x + y <= 4, x - y >= -2 stays -4 at x = 4, y = 0
    path = tmp_path / "bound_typo.mps"
    path.write_text(MPS.replace("ENDATA", "BOUNDS\n UP BND X 2\nENDATA"))
    status, objective, read, log = vavo_run(tmp_path, lp=path, **{"vavo.use_zr_reader": "false"})
    assert status == 30 and objective == -4.0, log[-2000:]
    names = [read.get_var_name(j) for j in range(read.get_col_count())]
    assert names == ["x", "y", "X"]
    assert [(read.get_lower_var_bound(j), read.get_upper_var_bound(j)) for j in range(3)] == [(0, INF), (0, INF), (0, 2)]
    assert norm_type(read.get_var_type(2)) == T.floating
    assert not any(read.get_cell(k).col == 2 for k in range(read.get_cell_count()))


FIXED_READER = {"vavo.use_zr_reader": "false", "vavo.mps_parser_type_free": "false"}
ZR, OWN = {"vavo.use_zr_reader": "true"}, {"vavo.use_zr_reader": "false"}
# min -x, x + y <= 4 (c1), x <= 3: -3; every field of a fixed-layout line in its columns (names in
# 5-12 and 15-22, values from 25 and from 50, the second pair's name in 40-47).
FIXED_RANGE = "NAME          T\nROWS\n N  obj\n L  c1\nCOLUMNS\n" + fixed("x", "obj", "-1") + fixed("x", "c1", "1") + \
    fixed("y", "c1", "1") + "RHS\n" + fixed("rhs", "c1", "4") + "BOUNDS\n UP " + fixed("bnd", "x", "3")[4:] + "ENDATA\n"
# Texts for the fixed-layout reader: the first line with text outside the fixed fields is refused by
# line and column (read by columns, a free-layout file is another model: e_range_pos.mps, min -x with
# x in E row c1 = 4 ranged by 3, answered 0 where it is -7); texts whose fields stand in their columns
# read as their model. (name, text, the refused line and column, or the optimum worked out by hand)
FIXED_LAYOUT = [
    ("free layout", "NAME t\nROWS\n N obj\n E c1\nCOLUMNS\n x obj -1 c1 1\nRHS\n RHS c1 4\nRANGES\n RNG c1 3\nENDATA\n",
     (3, 4)),
    ("free layout after fixed rows", FIXED_RANGE.replace(fixed("y", "c1", "1"), " y c1 1\n"), (8, 4)),
    ("a name of nine characters", FIXED_RANGE.replace(fixed("y", "c1", "1"), "    yyyyyyyyy c1        1\n"), (8, 13)),
    ("a value from column 24", FIXED_RANGE.replace(fixed("rhs", "c1", "4"), "    rhs       c1       4\n"), (10, 24)),
    ("a word after the value", FIXED_RANGE.replace(fixed("rhs", "c1", "4"), fixed("rhs", "c1", "4 e1")), (10, 27)),
    ("a second pair's name from column 39",
     FIXED_RANGE.replace(fixed("x", "c1", "1"), "    x         c1        1            obj       -1\n"), (7, 38)),
    ("a tab", FIXED_RANGE.replace(fixed("y", "c1", "1"), "\ty         c1        1\n"), (8, 1)),
    ("text past column 127", FIXED_RANGE.replace(fixed("y", "c1", "1"), fixed("y", "c1", "1" + " " * 120 + "5")),
     (8, 128)),
    ("the plain file", FIXED_RANGE, -3.0),
    ("names with blanks", FIXED_RANGE.replace("x   ", "x 1 ").replace("c1  ", "c 1 ").replace(" L  c1\n", " L  c 1\n"),
     -3.0),
    ("a second pair", FIXED_RANGE.replace(fixed("x", "c1", "1"), "").replace(
        fixed("x", "obj", "-1"), "    x         obj       -1             c1        1\n"), -3.0),
    ("a value up to column 38 and a second pair",
     FIXED_RANGE.replace(fixed("x", "c1", "1"), "").replace(
         fixed("x", "obj", "-1"), "    x         obj       -1.00000000000 c1        1\n"), -3.0),
    ("a value running past column 39", FIXED_RANGE.replace(fixed("rhs", "c1", "4"), fixed("rhs", "c1", "4." + "0" * 20)),
     -3.0),
    ("trailing blanks and a comment", FIXED_RANGE.replace("RHS\n", "* note\nRHS\n").replace("ENDATA", "ENDATA   "), -3.0),
    ("integer markers", FIXED_RANGE.replace(fixed("y", "c1", "1"), "    MARKER    'MARKER'                 'INTORG'\n" +
                                            fixed("y", "c1", "1") + "    MARKER    'MARKER'                 'INTEND'\n"),
     -3.0),
]


@pytest.mark.parametrize("name, text, expected", FIXED_LAYOUT, ids=[c[0] for c in FIXED_LAYOUT])
def test_fixed_reader_refuses_text_outside_the_fixed_fields(name, text, expected, tmp_path):
    path = tmp_path / "f.mps"
    path.write_text(text)
    status, objective, _, log = vavo_run(tmp_path, lp=path, **FIXED_READER)
    if isinstance(expected, tuple):
        line, column = expected
        assert status == 101, log[-2000:]
        assert f"Line {line} of fixed-format MPS file has text in column {column}, outside its fixed fields" in log, \
            log[-2000:]
        return
    assert status == 30 and objective == expected, log[-2000:]
    assert "outside its fixed fields" not in log


# Fixed-layout texts the fixed reader refuses by their line: a blank column name (a stray line), a
# sense line that is not the line after OBJSENSE, and a file whose last section read is not ended by
# ENDATA (a cut file, a section out of the fixed order or one it does not know - a record without its
# leading blank - read by that order was another model without a word: cut in COLUMNS, FIXED_RANGE
# read as min -x with x <= 0, 0 where it is -3). (name, text, the line and the words of its message)
FIXED_REFUSED = [
    ("cut before ENDATA", FIXED_RANGE.replace("ENDATA\n", ""),
     "Fixed-format MPS file ends without ENDATA after the last line read, line 12: "),
    ("cut in COLUMNS", FIXED_RANGE[:FIXED_RANGE.index(fixed("y", "c1", "1"))],
     "Fixed-format MPS file ends without ENDATA after the last line read, line 7: "),
    ("a record without its blank", FIXED_RANGE.replace(fixed("y", "c1", "1"), fixed("y", "c1", "1")[4:]),
     "Section not read here: the fixed-format sections are ROWS, COLUMNS, RHS, RANGES, BOUNDS and QUADOBJ in this "
     "order, then ENDATA, line 9: RHS"),  # "y ..." is taken for the RHS line
    ("RANGES after BOUNDS", FIXED_RANGE.replace("ENDATA", "RANGES\n" + fixed("rng", "c1", "2") + "ENDATA"),
     "Section not read here: the fixed-format sections are ROWS, COLUMNS, RHS, RANGES, BOUNDS and QUADOBJ in this "
     "order, then ENDATA, line 13: RANGES"),
    # read as written, the objective row's line was taken for the ROWS line: x without its cost, 0
    ("no ROWS line", FIXED_RANGE.replace("ROWS\n", ""), "Record before the ROWS section, line 2:  N  obj"),
    ("a stray line in COLUMNS", FIXED_RANGE.replace(fixed("y", "c1", "1"), " ;\n" + fixed("y", "c1", "1")),
     "Column name field is blank in COLUMNS section, line 8:  ;"),
    ("a comment before the sense", FIXED_RANGE.replace("ROWS", "OBJSENSE\n* max\n  MAX\nROWS"),
     "OBJSENSE of a fixed-format MPS file is MAX or MIN in columns 3 to 5, line 3: * max"),
]


@pytest.mark.parametrize("name, text, message", FIXED_REFUSED, ids=[c[0] for c in FIXED_REFUSED])
def test_fixed_reader_refuses_by_line(name, text, message, tmp_path):
    path = tmp_path / "f.mps"
    path.write_text(text)
    status, _, _, log = vavo_run(tmp_path, lp=path, **FIXED_READER)
    assert status == 101 and message in log, log[-2000:]


# Odd fixed-layout texts the fixed reader reads by its fixed order of sections, worked out by hand from
# FIXED_RANGE (min -x, x + y <= 4 in c1, x <= 3: -3): the first line is NAME's whatever it holds, but
# for a ROWS line; a bound type acts by its second letter; two rows of one name are two rows and the
# name finds the later; a second N row is dropped. (name, text, optimum, x's bounds, c1's borders, the number of rows)
FIXED_AS_WRITTEN = [
    ("an unknown bound type", FIXED_RANGE.replace(" UP ", " UX "), -3.0, (3, 3), (-INF, 4), 1),
    ("no NAME line", FIXED_RANGE.replace("NAME          T\nROWS\n", " N  obj0\nROWS\n"), -3.0, (0, 3), (-INF, 4), 1),
    ("ROWS first", FIXED_RANGE.replace("NAME          T\n", ""), -3.0, (0, 3), (-INF, 4), 1),
    ("a second N row", FIXED_RANGE.replace(" L  c1\n", " N  obj2\n L  c1\n").replace(
        fixed("x", "c1", "1"), fixed("x", "c1", "1") + fixed("x", "obj2", "5")), -3.0, (0, 3), (-INF, 4), 1),
    ("one name for two rows", FIXED_RANGE.replace(" L  c1\n", " L  c1\n G  c1\n"), -3.0, (0, 3), (4, INF), 2),
]


@pytest.mark.parametrize("name, text, optimum, x_box, c1_box, rows", FIXED_AS_WRITTEN,
                         ids=[c[0] for c in FIXED_AS_WRITTEN])
def test_fixed_reader_reads_sections_in_their_fixed_order(name, text, optimum, x_box, c1_box, rows, tmp_path):
    path = tmp_path / "f.mps"
    path.write_text(text)
    status, objective, read, log = vavo_run(tmp_path, lp=path, **FIXED_READER)
    assert status == 30 and objective == optimum, log[-2000:]
    assert (read.get_lower_var_bound(0), read.get_upper_var_bound(0)) == x_box
    last = read.get_row_count() - 1 - (read.get_row_name(read.get_row_count() - 1) == "dummy_row")
    assert last + 1 == rows
    assert (read.get_row_left_border(last), read.get_row_right_border(last)) == c1_box
    # the summary of skipped entries is the count alone (a second N row: x's entry in it)
    summaries = [line for line in log.splitlines() if "section entries contain" in line]
    assert all(line.rstrip().endswith("section: ignored") for line in summaries), summaries
    assert bool(summaries) == (name == "a second N row"), summaries


# Fixed-layout files the fixed reader reads as the peers do, where a reading by the bound type's second
# letter alone, [0, 1] for every integer column left at +inf, or the lines after COLUMNS taken for RHS
# whatever their section, gave another answer (that answer in the comment). The recorded answer is the
# peers' (glpsol --mps, cbc, SCIP agree where they read the file); the peers named run again here.
# (file in tests/data/repro, the peers that read it)
FIXED_AS_PEERS = [
    ("fixed-layout-bv-record.mps", ("glpsol", "scip")),  # BV ignored: x <= 4.5 - y, -4.5
    ("fixed-layout-li-record.mps", ("glpsol", "scip")),  # LI as MI: x free, unbounded
    ("fixed-layout-ui-record.mps", ("glpsol", "scip")),  # UI as MI: -100
    ("fixed-layout-sc-record.mps", ("scip",)),  # SC ignored: x in [2, inf), 2 (glpsol refuses SC)
    ("fixed-layout-marked-column-lower-2.mps", ("scip",)),  # [2, 1]: infeasible (glpsol: "incorrect bounds")
    ("fixed-layout-bounds-without-rhs.mps", ("glpsol",)),  # the bound taken for a side: unbounded
    ("fixed-layout-rows-twice.mps", ("scip",)),  # the second ROWS taken for COLUMNS: another model
]


def peer_answer(peer, path, tmp_path):
    """(status, optimum) of a peer on a fixed-layout MPS file: 30 and the optimum, or the status alone."""
    if peer == "glpsol":
        import shutil
        import subprocess
        if shutil.which("glpsol") is None:
            pytest.skip("glpsol is not installed")
        out = tmp_path / "glpsol.out"
        subprocess.run(["timeout", "60", "glpsol", "--mps", str(path), "-o", str(out)], capture_output=True, check=True)
        text = out.read_text()
        assert "OPTIMAL" in text, text
        return 30, float(text.split("Objective:")[1].split("=")[1].split()[0])
    pyscipopt = pytest.importorskip("pyscipopt")
    m = pyscipopt.Model()
    m.hideOutput()
    m.readProblem(str(path))
    m.optimize()
    assert m.getStatus() == "optimal", m.getStatus()
    return 30, m.getObjVal()


@pytest.mark.parametrize("name, peers", FIXED_AS_PEERS, ids=[c[0] for c in FIXED_AS_PEERS])
def test_fixed_reader_reads_bound_types_and_sections_as_the_peers(name, peers, tmp_path):
    import csv
    with open(os.path.join(DATA, "answers.csv")) as f:
        recorded = {r["file"]: r["answer"] for r in csv.DictReader(f) if r["kind"] == "mip-status"}
    status, optimum = recorded["repro/" + name].split()
    expected = (int(status), float(optimum))
    path = os.path.join(DATA, "repro", name)
    for peer in peers:
        got = peer_answer(peer, path, tmp_path)
        assert got[0] == expected[0] and math.isclose(got[1], expected[1], abs_tol=1e-9), (peer, got)
    status, objective, _, log = vavo_run(tmp_path, lp=path, **FIXED_READER)
    assert status == expected[0] and math.isclose(objective, expected[1], abs_tol=1e-9), log[-2000:]


def test_fixed_layout_sense_line_and_blank_names_by_every_mps_reader(tmp_path):
    # The sense in columns 3-5 and names with blanks: a fixed-layout file, which the framework's reader
    # tells from the names (the sense line is no field record) and reads maximising: max -x gives 0
    # (read minimising, -3). It keeps a name's inner blank as "_".
    path = tmp_path / "s.mps"
    path.write_text(FIXED_RANGE.replace("x   ", "x 1 ").replace("ROWS", "OBJSENSE\n  MAX\nROWS"))
    for params, name in ((ZR, "x_1"), (OWN, "x 1"), (FIXED_READER, "x 1")):
        status, objective, read, log = vavo_run(tmp_path, lp=path, **params)
        assert status == 30 and objective == 0.0, (params, log[-2000:])
        assert read.get_maximization() and read.get_var_name(0) == name, params
        # said once, naming the line: x_1 was read without a word before
        renamed = [line for line in log.splitlines() if "Fixed-layout MPS file: a blank in a name is read as '_'" in line]
        assert len(renamed) == (1 if params is ZR else 0), (params, renamed)
        assert not renamed or "<x 1> is <x_1>" in renamed[0] and "Line number <8>" in renamed[0], renamed


def test_fixed_layout_integer_markers_by_every_mps_reader(tmp_path):
    # Markers in their fixed fields ('MARKER' from column 15, 'INTORG' from column 40 after an empty
    # value field) in a file with blank names: y is integer, 2 y <= 5 gives y = 2 (continuous, 2.5)
    text = ("NAME          T\nROWS\n N  obj\n L  c 1\nCOLUMNS\n    MARKER    'MARKER'                 'INTORG'\n" +
            fixed("y 1", "obj", "-1") + fixed("y 1", "c 1", "2") + "    MARKER    'MARKER'                 'INTEND'\n" +
            "RHS\n" + fixed("rhs", "c 1", "5") + "BOUNDS\n UP " + fixed("bnd", "y 1", "10")[4:] + "ENDATA\n")
    path = tmp_path / "i.mps"
    for line_end in ("\n", "\r\n"):
        path.write_bytes(text.replace("\n", line_end).encode())
        for params in (ZR, OWN, FIXED_READER):
            status, objective, read, log = vavo_run(tmp_path, lp=path, **params)
            assert status == 30 and objective == -2.0, (params, repr(line_end), log[-2000:])
            assert norm_type(read.get_var_type(0)) == "int"


# Files the readers read with a warning that names the line: text after the last value of a record
# (not read: glpsol reads it so too; VAVO's own free reader ignores it in RHS and BOUNDS without a word),
# an entry for a row ROWS does not declare (VAVO's readers skip it; the framework's refuses the file),
# OBJSENSE followed by blanks (the sense on the next line). (name, text, readers, the optimum worked out
# by hand or None for 22, fragments of the warning per reader family, None: read with no warning)
ONE = "NAME T\nROWS\n N obj\n L c1\n L c2\nCOLUMNS\n x obj -1 c1 1\nRHS\n rhs c1 4\nBOUNDS\n UP bnd x 100\nENDATA\n"
WARNED = [
    ("a third pair", ONE.replace(" x obj -1 c1 1", " x obj -1 c1 1 c2 3"), (ZR, OWN), -4.0,
     {"zr": ("Text <c2> after the last value of a <COLUMNS> record in MPS file is ignored.", "Line number <7>"),
      "own": ('Text "c2" after the last value of a COLUMNS record is ignored (line 7)',)}),
    ("a word after a bound", ONE.replace("UP bnd x 100", "UP bnd x 3 e1"), (ZR, OWN), -3.0,
     {"zr": ("Text <e1> after the last value of a <BOUNDS> record in MPS file is ignored.", "Line number <11>"),
      "own": None}),
    ("a word after a bound without value", ONE.replace("UP bnd x 100", "UP bnd x 3\n MI bnd x abc"), (ZR, OWN), -3.0,
     {"zr": ("Text <abc> after the last value of a <BOUNDS> record in MPS file is ignored.", "Line number <12>"),
      "own": None}),
    ("a third RHS pair", ONE.replace("rhs c1 4", "rhs c1 4 c2 5 c1 1"), (ZR, OWN), -4.0,
     {"zr": ("Text <c1> after the last value of a <RHS> record in MPS file is ignored.", "Line number <9>"),
      "own": None}),
    # no vector name: a word after the two pairs is ignored, not read as a vector c1 of rows 4 and 5
    ("a word after two RHS pairs", ONE.replace(" rhs c1 4", " c1 4 c2 5 9"), (OWN,), -4.0, {"own": None}),
    # y's entry keeps a cell in the model: one without cells is refused as empty
    ("an undeclared row", ONE.replace(" x obj -1 c1 1", " x obj -1 c3 1\n y c2 1"), (OWN,), -100.0,
     {"own": ('Row name "c3" in COLUMNS section is not defined: ignored (line 7)',)}),
    ("an undeclared row without a bound",
     ONE.replace(" x obj -1 c1 1", " x obj -1 c3 1\n y c2 1").replace(" UP bnd x 100\n", ""),
     (OWN,), None, {"own": ('Row name "c3" in COLUMNS section is not defined: ignored (line 7)',)}),
    ("OBJSENSE and blanks", ONE.replace("ROWS", "OBJSENSE   \n    MIN\nROWS"), (ZR,), -4.0,
     {"zr": ("First word not found!", "Line number <2>")}),
    # a record written without its leading blank is a header line: "RHS" and a side it does not read
    ("text after a section word", ONE.replace("RHS\n rhs c1 4", "RHS c1 5\n rhs c1 4"), (ZR,), -4.0,
     {"zr": ("Text <c1> after the section word <RHS> in MPS file is ignored.", "Line number <8>")}),
    # a value given twice (a RANGES header lost makes the ranges second sides): the first holds
    ("a repeated side", ONE.replace("rhs c1 4", "rhs c1 4\n rhs c1 6"), (OWN,), -4.0,
     {"own": ('Row name "c1" in RHS section has duplicate value 6: ignored',)}),
    ("a repeated cell", ONE.replace(" x obj -1 c1 1", " x obj -1 c1 1\n x c1 2"), (OWN,), -4.0,
     {"own": ('Column "x" has duplicate nonzero 2 in row "c1": ignored (line 8)',)}),
    # ranges apply to the sides as they stand when read, RHS after RANGES without a word: c1 in [-2, 4]
    # (the range taken from the side 0 it had then), x <= 4
    ("RHS after RANGES", ONE.replace("RHS\n rhs c1 4\n", "RANGES\n rng c1 2\nRHS\n rhs c1 4\n"), (OWN,), -4.0,
     {"own": None}),
    # a G row's range stays measured from the side 0 it had then: 2 <= x <= 3, not 2 <= x <= 5
    ("RHS after RANGES, G row", ONE.replace(" L c1", " G c1").replace("RHS\n rhs c1 4\n", "RANGES\n rng c1 3\nRHS\n rhs c1 2\n"),
     (OWN,), -3.0, {"own": None}),
    # the fixed reader sums up the entries it skips
    ("entries for a row ROWS does not give, fixed layout",
     FIXED_RANGE.replace(fixed("y", "c1", "1"), fixed("y", "c1", "1") + fixed("y", "c9", "1")), (FIXED_READER,), -3.0,
     {"own": ("COLUMNS section entries contain        1 with row not in ROWS    section: ignored",)}),
]


@pytest.mark.parametrize("name, text, readers, optimum, fragments", WARNED, ids=[c[0] for c in WARNED])
def test_ignored_text_is_read_with_a_warning_naming_its_line(name, text, readers, optimum, fragments, tmp_path):
    path = tmp_path / "w.mps"
    path.write_text(text)
    for params in readers:
        family = "zr" if params is ZR else "own"  # VAVO's free and fixed readers
        status, objective, _, log = vavo_run(tmp_path, lp=path, **params)
        assert status == (22 if optimum is None else 30) and objective == optimum, (family, log[-2000:])
        warnings = [line for line in log.splitlines() if "{WARNG}" in line]
        if fragments[family] is None:
            assert not warnings, (family, warnings)
            continue
        assert any(all(f in line for f in fragments[family]) for line in warnings), (family, log[-3000:])


def test_an_rhs_line_of_a_lone_row_name_is_refused_naming_the_row(tmp_path):
    path = tmp_path / "lone.mps"
    path.write_text(ONE.replace(" rhs c1 4", " c1"))
    status, _, _, log = vavo_run(tmp_path, lp=path, **OWN)
    assert status == 101 and 'No bound given for row "c1"' in log, log[-2000:]


# RHS and RANGES entries VAVO's own free reader skips: each warning and the section's summary end their log
# lines as worded, without a line number (x <= 4 stays: -4). (text, warning, summary)
SKIPPED_ROW_ENTRIES = [
    (ONE.replace("rhs c1 4", "rhs c1 4\n rhs c9 1"), 'Row name "c9" in RHS section is not defined: ignored',
     "RHS section: ignored 1 undefined rows and 0 duplicate values"),
    (ONE.replace("rhs c1 4", "rhs c1 4\n rhs c1 6"), 'Row name "c1" in RHS section has duplicate value 6: ignored',
     "RHS section: ignored 0 undefined rows and 1 duplicate values"),
    (ONE.replace("BOUNDS", "RANGES\n rng c9 2\nBOUNDS"), 'Row name "c9" in RANGES section is not defined: ignored',
     "RANGES section: ignored 1 undefined/illegal rows and 0 duplicate values"),
    (ONE.replace("BOUNDS", "RANGES\n rng obj 2\nBOUNDS"), 'Row name "obj" in RANGES section is not valid: ignored',
     "RANGES section: ignored 1 undefined/illegal rows and 0 duplicate values"),
    (ONE.replace("BOUNDS", "RANGES\n rng c1 9\n rng c1 3\nBOUNDS"),
     'Row name "c1" in RANGES section has duplicate value 3: ignored',
     "RANGES section: ignored 0 undefined/illegal rows and 1 duplicate values"),
]


@pytest.mark.parametrize("text, warning, summary", SKIPPED_ROW_ENTRIES, ids=[c[1] for c in SKIPPED_ROW_ENTRIES])
def test_skipped_rhs_and_ranges_entries_are_warned_as_worded(text, warning, summary, tmp_path):
    path = tmp_path / "s.mps"
    path.write_text(text)
    status, objective, _, log = vavo_run(tmp_path, lp=path, **OWN)
    assert status == 30 and objective == -4.0, log[-2000:]
    ends = [line.rstrip() for line in log.splitlines() if "{WARNG}" in line]
    assert any(line.endswith("] " + warning) for line in ends), ends
    assert any(line.endswith("] " + summary) for line in ends), ends


def test_header_lines_after_endata_are_read_its_records_are_not(tmp_path):
    # NAME after ENDATA names the model; the record after it, and a section header's records, stay out
    path = tmp_path / "e.mps"
    path.write_text(ONE + "NAME other\nBOUNDS\n UP bnd x 1\n")
    status, objective, read, log = vavo_run(tmp_path, lp=path)
    assert status == 30 and objective == -4.0, log[-2000:]
    assert read.get_model_name() == "other" and read.get_upper_var_bound(0) == 100
    assert "parsed <1> cells" in log and "{OK}" in log


@pytest.mark.parametrize("ext", ["mps", "lp", "zrlp"])
@pytest.mark.parametrize("kind", ["quadratic only", "zero", "no rows"])
def test_writing_a_model_file_never_withdraws_the_answer(kind, ext, tmp_path):
    """A model without linear objective terms, with a zero objective or without rows is written (and
    reads back); the one a format cannot hold (a quadratic objective in zrlp) is not written, and the
    run keeps its answer either way."""
    import numpy as np
    from trellan import LinearModel
    out = tmp_path / ("m." + ext)
    logs = tmp_path / "log"
    m = kve.manager()
    assert m.init({"c": "(no)", "log_file_folder": str(logs), "log_console_enable": "false",
                   "vavo.algorithm_enable": "true", "vavo.write_model_file": str(out)})
    lp = LinearModel(m, "w")
    x = lp.create_variable("x", shape=(2,), lb=-10)
    if kind != "no rows":
        lp.add_constraint(x.sum() >= 1)
    if kind == "quadratic only":
        lp.minimize(x @ np.array([[1.0, 0.5], [0.5, 1.0]]) @ x)  # 0.75 at x = (0.5, 0.5)
        optimum = 0.75
    elif kind == "zero":
        lp.minimize(0 * x[0])
        optimum = 0.0
    else:
        lp.minimize(x[0] + x[1])
        optimum = -20.0
    assert lp.solve() == 30
    assert math.isclose(lp.get_objective_value(), optimum, abs_tol=1e-6)
    m.stop()
    log = read_logs(logs)
    assert "withdrawn" not in log
    if ext == "zrlp" and kind == "quadratic only":
        assert not out.exists() and "holds no quadratic objective terms" in log
        return
    assert out.exists()
    status, objective, _, _ = vavo_run(tmp_path, lp=out)
    assert status == 30 and math.isclose(objective, optimum, abs_tol=1e-6)
    if kind == "no rows" and ext != "zrlp":
        # Read by VAVO's own reader, the model of bounds alone goes back to a framework model whole
        # (called empty for want of rows, it answered 101 where it has an optimum).
        status, objective, _, _ = vavo_run(tmp_path, lp=out, **{"vavo.use_zr_reader": "false"})
        assert status == 30 and math.isclose(objective, optimum, abs_tol=1e-6)
