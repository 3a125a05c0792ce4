"""The SCIP family through the manager, with the SCIP library the pyscipopt package ships (found by a
glob under the installed package; the package itself is never imported here): model files by either
reader and Python storages reach their known optima, every point is checked against the model the
framework's reader built, and the statuses of small models."""
import csv
import glob
import gzip
import importlib.util
import itertools
import json
import math
import os
import shutil
import subprocess
import sys
from fractions import Fraction

import pytest

import plivex.korvel as kve
import exact_mip
from conftest import DATA, make_manager, small_lp
from lp_check import check_point, column_names

SCIP = kve.algorithm_type.scip


def scip_library():
    package = importlib.util.find_spec("pyscipopt")
    assert package is not None, "pyscipopt is missing: install requirements-dev.txt"
    site = os.path.dirname(package.submodule_search_locations[0])
    found = sorted(glob.glob(os.path.join(site, "pyscipopt.libs", "libscip-*.so*")))
    assert found, "no libscip-*.so* in " + site
    return os.path.realpath(found[0])


def answers():
    with open(os.path.join(DATA, "answers.csv")) as f:
        return {row["file"]: float(row["answer"]) for row in csv.DictReader(f) if row["kind"] in ("lp-min", "mip-min")}


# Models SCIP solves in well under a tenth of a second; the others run in bench/scip/.
CI_MODELS = ["lp/" + name + ".mps.gz" for name in (
    "adlittle", "agg", "agg3", "beaconfd", "boeing1", "bore3d", "capri", "e226", "gfrd-pnc", "israel", "lotfi",
    "recipe", "sc205", "sc50b", "scagr7", "scorpion", "scsd1", "share2b", "standata", "standmps", "vtpbase")]
CI_MODELS += ["lp/cplex-lp/" + name for name in ("adlittle.lp", "blend.lp", "kb2.lp", "sc50a.lp", "share2b.lp")]
CI_MODELS += ["mip/flugpl.mps.gz", "mip/p0548.mps.gz"]


def local_copy(rel, tmp_path):
    src = os.path.join(DATA, rel)
    if not rel.endswith(".gz"):
        return src
    dst = tmp_path / os.path.basename(rel)[:-3]
    with gzip.open(src, "rb") as fin, open(dst, "wb") as fout:
        shutil.copyfileobj(fin, fout)
    return str(dst)


def manager(tmp_path, **extra):
    params = {"scip.algorithm_enable": "true", "scip.lib_scip_path": scip_library()}
    params.update(extra)
    return make_manager(tmp_path, **params)


def run_file(tmp_path, path, zr_reader, expected_status):
    """Runs one file; returns the solution and a copy of the storage the run solved."""
    m = manager(tmp_path, lp=path, **{"scip.use_zr_reader": zr_reader})
    assert m.run() == expected_status, (path, zr_reader)
    sol = m.get_lp_solution(SCIP)
    storage = m.get_lp_storage(SCIP)
    storage = kve.lp_storage(storage) if storage is not None else None
    m.stop()
    return sol, storage


@pytest.mark.parametrize("rel", CI_MODELS)
def test_known_optimum_by_either_reader_and_from_a_storage(rel, tmp_path):
    expected = answers()[rel]
    path = local_copy(rel, tmp_path)
    parsed = None
    for zr_reader in ("true", "false"):
        sol, solved = run_file(tmp_path, path, zr_reader, 30)
        assert sol.is_valid()
        assert math.isclose(sol.get_objective_value(), expected, rel_tol=1e-6, abs_tol=1e-6), zr_reader
        if parsed is None:
            parsed = solved  # the framework's reader runs first
        # Either reader hands the columns back in the file's order, named as there.
        assert column_names(solved) == column_names(parsed), zr_reader
        check_point(parsed, [sol.get_x(j) for j in range(parsed.get_col_count())], sol.get_objective_value())
    m = manager(tmp_path)
    m.set_input_lp_storage(kve.lp_storage(parsed))
    assert m.run() == 30
    sol = m.get_lp_solution(SCIP)
    assert math.isclose(sol.get_objective_value(), expected, rel_tol=1e-6, abs_tol=1e-6)
    check_point(parsed, [sol.get_x(j) for j in range(parsed.get_col_count())], sol.get_objective_value())
    m.stop()


def write(tmp_path, name, text):
    p = tmp_path / name
    p.write_text(text)
    return str(p)


@pytest.mark.parametrize("zr_reader", ["true", "false"])
def test_statuses_from_files(zr_reader, tmp_path):
    # A file the framework's reader cannot read ends undecided (0), as when no file is named; one
    # SCIP cannot read is an error (101), the missing file included: SCIP then holds no problem,
    # and asking it for the problem's variables would crash the process.
    unread = 0 if zr_reader == "true" else 101
    cases = [
        ("min\n obj: x + y\nst\n c1: x + y >= 4\n c2: x + y <= 3\nend\n", 20, None),
        # An unbounded model is never reported infeasible.
        ("max\n obj: x + y\nst\n c1: x - y <= 1\nend\n", 22, None),
        # SCIP answers "infeasible or unbounded" here, and the model is unbounded: x = 1, y = z = 0
        # meets the row, and z grows without end. Neither answer is given.
        ("min\n obj: - z\nst\n c1: x + y = 1\nbounds\n z free\nend\n", 0, None),
        ("min\n obj: x + y\nst\n c1: x + y >= 1\nbounds\n 3 <= x <= 2\nend\n", 20, None),
        ("min\n obj: x + y\nst\n c1: x + y >= 1.5\ngeneral\n x\n y\nend\n", 30, 2.0),
        ("max\n obj: 2 x + 3 y + 4\nst\n c1: x + y <= 4\n c2: x + 3 y <= 6\nbounds\n x <= 3\nend\n", 30, 13.0),
        ("this is not a model\n", unread, None),
    ]
    for k, (text, status, objective) in enumerate(cases):
        sol, storage = run_file(tmp_path, write(tmp_path, "case%d.lp" % k, text), zr_reader, status)
        if status == 20:
            # No point answers an infeasible model: none is handed back.
            assert not sol.is_valid(), k
        if status == 22 and sol.is_valid():
            # SCIP's last point of an unbounded run comes back as it is: it must meet the model.
            check_point(storage, [sol.get_x(j) for j in range(storage.get_col_count())], sol.get_objective_value())
        if objective is not None:
            assert math.isclose(sol.get_objective_value(), objective, abs_tol=1e-9), k
            check_point(storage, [sol.get_x(j) for j in range(storage.get_col_count())], objective)
    run_file(tmp_path, str(tmp_path / "missing.lp"), zr_reader, unread)


def test_a_cell_stated_twice_takes_its_later_value(tmp_path):
    # min -x, x in [0, 10], r: a x <= 4 with a given as 1 and then as 2: the later value holds, as on
    # the other families (-2 at x = 2, by hand); handed both, SCIP added them up (-4/3)
    sol, _ = run_file(tmp_path, os.path.join(DATA, "repro", "cell-stated-twice.zrlp"), "true", 30)
    assert math.isclose(sol.get_objective_value(), -2.0, abs_tol=1e-9) and math.isclose(sol.get_x(0), 2.0)


def scip_alone(path, settings):
    """SCIP through pyscipopt in a process of its own: status name and number of solutions after
    each (parameter, value) setting, None for no setting."""
    script = (
        "import json, sys\n"
        "from pyscipopt import Model\n"
        "out = []\n"
        "for name, value in json.loads(sys.argv[2]):\n"
        "    m = Model()\n"
        "    m.hideOutput()\n"
        "    m.readProblem(sys.argv[1])\n"
        "    if name is not None:\n"
        "        m.setParam(name, value)\n"
        "    m.optimize()\n"
        "    out.append([m.getStatus(), m.getNSols()])\n"
        "print(json.dumps(out))\n")
    done = subprocess.run([sys.executable, "-c", script, path, json.dumps(settings)], capture_output=True, text=True,
                          check=True)
    return json.loads(done.stdout.splitlines()[-1])


# SCIP 10's limits: the SCIP parameter, a value that ends the solve of misc03 by that limit, the
# status value SCIP gives for it and its name in pyscipopt.
LIMITS = [
    ("limits/nodes", 1, 20, "nodelimit"),
    ("limits/totalnodes", 1, 21, "totalnodelimit"),
    ("limits/stallnodes", 1, 22, "stallnodelimit"),
    ("limits/time", 0, 23, "timelimit"),
    ("limits/memory", 0, 24, "memlimit"),
    ("limits/gap", 0.5, 25, "gaplimit"),
    ("limits/primal", 1e9, 26, "primallimit"),
    ("limits/dual", -1e9, 27, "duallimit"),
    ("limits/solutions", 1, 28, "sollimit"),
    ("limits/bestsol", 1, 29, "bestsollimit"),
    ("limits/restarts", 0, 30, "restartlimit"),
]


def test_limits_end_with_the_limit_status_and_the_incumbent(tmp_path):
    path = local_copy("mip/misc03.mps.gz", tmp_path)
    alone = scip_alone(path, [[name, value] for name, value, _, _ in LIMITS])
    for (name, value, number, meaning), (status, found) in zip(LIMITS, alone):
        assert status == meaning, (name, status)
        cfg = write(tmp_path, "limit.cfg", "scip_%s = %r\n" % (name, value))
        logs = tmp_path / ("log_" + name.replace("/", "_"))
        logs.mkdir()
        m = make_manager(logs, c=cfg, lp=path, **{"scip.algorithm_enable": "true", "scip.lib_scip_path": scip_library()})
        # the time limit is a timeout, every other limit an error
        assert m.run() == (102 if number == 23 else 101), name
        sol = m.get_lp_solution(SCIP)
        storage = kve.lp_storage(m.get_lp_storage(SCIP))
        m.stop()
        text = "".join(p.read_text() for p in logs.iterdir())
        assert "{SCIP_Status = %d}" % number in text, name
        # What SCIP found before the limit is handed out, and it is a point of the model.
        if found > 0:
            assert sol.is_valid(), name
            check_point(storage, [sol.get_x(j) for j in range(storage.get_col_count())], sol.get_objective_value())
            assert sol.get_objective_value() >= answers()["mip/misc03.mps.gz"] - 1e-6, name


def maximisation_copy(text):
    """A fixed-MPS minimisation rewritten as the maximisation of the negated objective."""
    lines = text.splitlines()
    objective = next(line.split()[1] for line in lines[lines.index("ROWS") + 1:] if line.split()[0] == "N")
    out, section = [], None
    for line in lines:
        if line and not line[0].isspace():
            section = line.split()[0]
            out.append(line)
            if section == "NAME":
                out += ["OBJSENSE", "    MAX"]
            continue
        words = line.split()
        if section in ("COLUMNS", "RHS") and "'MARKER'" not in words:
            for p in range(1, len(words) - 1, 2):
                if words[p] == objective:
                    words[p + 1] = repr(-float(words[p + 1]))
            line = "    " + "  ".join(words)
        out.append(line)
    return "\n".join(out) + "\n"


@pytest.mark.parametrize("rel", ["lp/sc50b.mps.gz", "mip/flugpl.mps.gz"])
def test_maximisation_copy_comes_back_in_its_sense(rel, tmp_path):
    with gzip.open(os.path.join(DATA, rel), "rt") as f:
        path = write(tmp_path, "max_" + os.path.basename(rel)[:-3], maximisation_copy(f.read()))
    expected = -answers()[rel]
    for zr_reader in ("true", "false"):
        sol, storage = run_file(tmp_path, path, zr_reader, 30)
        assert storage.get_maximization(), zr_reader
        assert math.isclose(sol.get_objective_value(), expected, rel_tol=1e-6), zr_reader
        check_point(storage, [sol.get_x(j) for j in range(storage.get_col_count())], expected)


def test_python_storages(tmp_path):
    def contradictory():
        s = small_lp((1.0, 1.0))
        assert s.set_lower_var_bound(0, 3.0) and s.set_upper_var_bound(0, 2.0)
        return s

    def changed(change):
        def make():
            s = small_lp((1.0, 1.0))
            assert change(s) is not False
            return s
        return make

    def semi_crossed(integer):
        def make():
            s = contradictory()  # x in [3, 2]: as a semi column it is 0, and y = 2
            assert (s.set_var_as_semi_int if integer else s.set_var_as_semi)(0)
            return s
        return make

    nan, inf = float("nan"), float("inf")
    cases = [
        (lambda: small_lp((2.0, 1.0)), 30, 2.0),
        (lambda: small_lp(None), 30, 0.0),  # no objective: a feasibility problem
        (lambda: small_lp((-3.0, 1.0)), 22, None),
        (contradictory, 20, None),
        (semi_crossed(False), 30, 2.0),
        (semi_crossed(True), 30, 2.0),
        # SCIP would take each of these and answer: unbounded with a NaN objective (a NaN cost), an
        # optimum of an undefined model (a NaN bound or side, a NaN or infinite offset).
        (changed(lambda s: s.add_objective_item(1, nan)), 101, None),
        (changed(lambda s: s.set_upper_var_bound(0, nan)), 101, None),
        (changed(lambda s: s.set_row_rhs(0, nan)), 101, None),
        (changed(lambda s: s.set_objective_offset(nan)), 101, None),
        (changed(lambda s: s.set_objective_offset(inf)), 101, None),
        # An infinite cost SCIP refuses itself.
        (changed(lambda s: s.add_objective_item(1, inf)), 101, None),
        (kve.lp_storage, 101, None),
    ]
    m = manager(tmp_path)  # one manager for all: each run takes the storage handed over last
    for k, (make, status, objective) in enumerate(cases):
        s = make()
        m.set_input_lp_storage(s)
        assert m.run() == status, k
        if status == 22 and m.get_lp_solution(SCIP).is_valid():
            # SCIP's last point of an unbounded run comes back as it is: it must meet the model.
            sol = m.get_lp_solution(SCIP)
            check_point(s, [sol.get_x(j) for j in range(s.get_col_count())], sol.get_objective_value())
        if objective is not None:
            sol = m.get_lp_solution(SCIP)
            assert math.isclose(sol.get_objective_value(), objective, abs_tol=1e-9), k
            check_point(s, [sol.get_x(j) for j in range(s.get_col_count())], objective)
    m.stop()


def grid(lower, upper, step):
    return [lower + step * k for k in range(int(round((upper - lower) / step)) + 1)]


def enumerated(sense, objective, rows, domains):
    """The best objective over every point of the domains (lists of values) that meets the rows."""
    values = [objective(p) for p in itertools.product(*domains) if all(row(p) for row in rows)]
    return max(values) if sense == "max" else min(values)


# Semi-integer and semi-continuous columns and a quadratic objective, each against the optimum of the
# model over every point (the optima lie on the half-unit grid). The bridge gives SCIP a semi-integer
# column as an integer over a domain that holds 0 and refuses a semi domain without 0 or a quadratic
# part: the continuous column over [l, u] with the linear objective alone would be another model,
# whose optimum ("plain") differs.
def semi_case(text, readers, status, sense, objective, rows, domains, plain_objective, plain_domains):
    return dict(text=text, readers=readers, status=status, sense=sense, objective=objective, rows=rows,
                domains=domains, plain_objective=plain_objective, plain_domains=plain_domains)


def x_plus_y(p):
    return p[0] + p[1]


SEMI_AND_QUADRATIC = [
    semi_case("max\n obj: x\nst\n c1: x + y <= 2.5\nbounds\n 0 <= x <= 10\n y <= 1\nsemi-integer\n x\nend\n",
              ("true",), 30, "max", lambda p: p[0], [lambda p: p[0] + p[1] <= 2.5], [range(0, 11), grid(0, 1, 0.5)],
              lambda p: p[0], [grid(0, 10, 0.5), grid(0, 1, 0.5)]),
    semi_case("min\n obj: x + y\nst\n c1: x + y >= 0\n c2: y >= 1\nbounds\n 3 <= x <= 10\nsemi-integer\n x\nend\n",
              ("true",), 101, "min", x_plus_y, [lambda p: p[1] >= 1], [[0] + list(range(3, 11)), grid(0, 4, 0.5)],
              x_plus_y, [grid(3, 10, 0.5), grid(0, 4, 0.5)]),
    # SCIP's own reader takes the semi-continuous column as it is.
    semi_case("min\n obj: x + y\nst\n c1: y >= 1\nbounds\n 2 <= x <= 5\nsemi-continuous\n x\nend\n",
              ("true", "false"), {"true": 101, "false": 30}, "min", x_plus_y, [lambda p: p[1] >= 1],
              [[0] + grid(2, 5, 0.5), grid(0, 4, 0.5)], x_plus_y, [grid(2, 5, 0.5), grid(0, 4, 0.5)]),
    # Neither reader solves a quadratic objective: SCIP's own would hand back an extra column of its
    # making beside the user's.
    semi_case("min\n obj: - 2 x + [ 2 x ^ 2 ] / 2\nst\n c1: x + y <= 3\nend\n", ("true", "false"), 101, "min",
              lambda p: p[0] * p[0] - 2 * p[0], [lambda p: p[0] + p[1] <= 3], [grid(0, 3, 0.5), grid(0, 3, 0.5)],
              lambda p: -2 * p[0], [grid(0, 3, 0.5), grid(0, 3, 0.5)]),
]


@pytest.mark.parametrize("case", range(len(SEMI_AND_QUADRATIC)))
def test_semi_columns_and_quadratic_objectives(case, tmp_path):
    c = SEMI_AND_QUADRATIC[case]
    best = enumerated(c["sense"], c["objective"], c["rows"], c["domains"])
    assert enumerated(c["sense"], c["plain_objective"], c["rows"], c["plain_domains"]) != best
    path = write(tmp_path, "case.lp", c["text"])
    for zr_reader in c["readers"]:
        status = c["status"][zr_reader] if isinstance(c["status"], dict) else c["status"]
        sol, _ = run_file(tmp_path, path, zr_reader, status)
        if status == 30:
            assert math.isclose(sol.get_objective_value(), best, abs_tol=1e-9), zr_reader


QP_MPS = """NAME t1
ROWS
 N obj
 G r1
COLUMNS
 x obj 1 r1 1
 y obj 1 r1 1
RHS
 rhs r1 1
QUADOBJ
 x x 2
 x y 1
 y y 2
ENDATA
"""


@pytest.mark.parametrize("zr_reader", ["true", "false"])
def test_quadratic_model_files_get_one_answer_by_both_readers(zr_reader, tmp_path):
    # min x + y + x^2 + xy + y^2 subject to x + y >= 1 (optimum 1.75 at x = y = 0.5), and a
    # quadratic row, which SCIP reads into the same kind of constraint. Solved, the model handed back
    # would not be the file's: SCIP's reader makes the quadratic part a free column of its own in the
    # objective (the model then unbounded) and the quadratic row a row without cells. Refused, with
    # no point.
    files = [("qp.mps", QP_MPS)]
    if zr_reader == "false":
        files.append(("qc.lp", "min\n obj: x + y\nsubject to\n c1: x + y >= 1\n c2: [ x^2 + y^2 ] <= 4\nend\n"))
    for name, text in files:
        m = manager(tmp_path, lp=write(tmp_path, name, text), **{"scip.use_zr_reader": zr_reader})
        status = m.run()
        sol = m.get_lp_solution(SCIP)
        storage = m.get_lp_storage(SCIP)
        storage = kve.lp_storage(storage) if storage is not None else None
        m.stop()
        if storage is not None:
            assert column_names(storage) == ["x", "y"], name
            filled = {storage.get_cell(k).row for k in range(storage.get_cell_count())}
            assert filled == set(range(storage.get_row_count())), name
        assert status == 101 and not sol.is_valid(), name


def test_trellan_model_on_scip_reports_unbounded(tmp_path):
    from trellan import LinearModel
    m = manager(tmp_path)
    lp = LinearModel(m, "ray", algorithm_type=SCIP)
    x, y = lp.create_variable("x"), lp.create_variable("y")
    lp.add_constraint(x - y <= 1)
    lp.maximize(x + y)  # x = y = t meets the row for every t
    assert lp.solve() == 22
    if x.value is not None:
        # a point handed back with the status meets the row and carries its own objective
        assert x.value - y.value <= 1 + 1e-9
        assert math.isclose(lp.get_objective_value(), x.value + y.value, abs_tol=1e-9)
    m.stop()


def test_scip_s_reader_hands_the_columns_back_in_the_file_s_order(tmp_path):
    """Four integer columns that SCIP keeps in another order (x2, x1, x0, x3): both readers give the
    same (name, value) pairs in the file's order, the point meets the model, and its objective is the
    optimum -29 of an enumeration of every integer point in exact arithmetic. SCIP's reader once handed
    back x2's value as get_x(0)."""
    path = os.path.join(DATA, "repro", "scip-integer-column-order.mps")
    model = exact_mip.read_mps(path)
    exact, _ = exact_mip.optima(model)
    assert exact == -29
    pairs = []
    for zr_reader in ("true", "false"):
        sol, solved = run_file(tmp_path, path, zr_reader, 30)
        assert column_names(solved) == ["x0", "x1", "x2", "x3"], zr_reader
        x = [sol.get_x(j) for j in range(solved.get_col_count())]
        assert exact_mip.judge(model, (exact, exact), 30, sol.get_objective_value(), x) is None, (zr_reader, x)
        pairs.append(list(zip(column_names(solved), x)))
    assert pairs[0] == pairs[1], pairs


def enumerated_optimum(storage):
    """The exact optimum over every integer point of a pure integer storage, None when it has none."""
    n = storage.get_col_count()
    domains = [range(math.ceil(storage.get_lower_var_bound(j)), math.floor(storage.get_upper_var_bound(j)) + 1)
               for j in range(n)]
    cells = [storage.get_cell(k) for k in range(storage.get_cell_count())]
    best = None
    for p in itertools.product(*domains):
        activity = [Fraction(0)] * storage.get_row_count()
        for c in cells:
            activity[c.row] += Fraction(c.value) * p[c.col]
        if any(a < storage.get_row_left_border(i) or a > storage.get_row_right_border(i)
               for i, a in enumerate(activity)):
            continue
        value = Fraction(storage.get_objective_offset()) + sum(Fraction(storage.get_objective_coef(j)) * p[j]
                                                               for j in range(n))
        if best is None or (value > best if storage.get_maximization() else value < best):
            best = value
    return best


BIG_M_FIXTURE = os.path.join(DATA, "repro", "scip-big-m-binary-fixed-off.lp")


def test_a_point_that_misses_a_big_m_row_is_no_answer(tmp_path):
    """SCIP's presolve, on the file as its own reader takes it, fixes the binary x3 of the row
    x2 - 1e7 x3 <= 0 at 0 and calls optimal -47 at a point that misses the row by 3; the bridge
    solves again with a tighter feasibility tolerance and hands back the optimum -33 of every integer
    point, by either reader. Where no tighter tolerance is left (SCIP's epsilon set to 1e-7), the run
    ends undecided and without a point."""
    with open(os.path.join(DATA, "answers.csv")) as f:
        recorded = {r["file"]: r["answer"] for r in csv.DictReader(f)}
    _, parsed = run_file(tmp_path, BIG_M_FIXTURE, "true", 30)
    assert enumerated_optimum(parsed) == -33 and recorded["repro/scip-big-m-binary-fixed-off.lp"] == "30 -33"
    for zr_reader in ("true", "false"):
        sol, _ = run_file(tmp_path, BIG_M_FIXTURE, zr_reader, 30)
        x = [sol.get_x(j) for j in range(parsed.get_col_count())]
        check_point(parsed, x, sol.get_objective_value())
        assert math.isclose(sol.get_objective_value(), -33, abs_tol=1e-9), (zr_reader, x)
    cfg = write(tmp_path, "epsilon.cfg", "scip_numerics/epsilon = 1e-7\n")
    logs = tmp_path / "epsilon"
    logs.mkdir()
    m = make_manager(logs, c=cfg, lp=BIG_M_FIXTURE, **{"scip.algorithm_enable": "true",
                                                       "scip.lib_scip_path": scip_library(),
                                                       "scip.use_zr_reader": "false"})
    assert m.run() == 0
    assert not m.get_lp_solution(SCIP).is_valid()
    m.stop()
    text = "".join(p.read_text() for p in logs.iterdir())
    assert "misses the model (row <r2> is missed by 3" in text
    # Under a time limit the second solve gets what is left of it, and still finds the optimum.
    cfg = write(tmp_path, "time.cfg", "scip_limits/time = 100\n")
    m = make_manager(tmp_path, c=cfg, lp=BIG_M_FIXTURE, **{"scip.algorithm_enable": "true",
                                                           "scip.lib_scip_path": scip_library(),
                                                           "scip.use_zr_reader": "false"})
    assert m.run() == 30
    assert math.isclose(m.get_lp_solution(SCIP).get_objective_value(), -33, abs_tol=1e-9)
    m.stop()


@pytest.mark.parametrize("setting", [
    {"scip.write_solution_dir": "{blocked}"},
    {"scip.saving_statistics": "true", "scip.statistics_dir": "{blocked}", "ulmo.saving_statistics": "true"},
], ids=["solution", "statistics"])
def test_an_output_folder_that_cannot_be_made_is_an_error_line_and_the_optimum_stands(setting, tmp_path):
    blocked = tmp_path / "file"
    blocked.write_text("")
    rel = "lp/adlittle.mps.gz"
    logs = tmp_path / "logs"
    m = manager(logs, lp=local_copy(rel, tmp_path), **{k: v.format(blocked=blocked / "sub") for k, v in setting.items()})
    assert m.run() == 30
    sol = m.get_lp_solution(SCIP)
    assert sol is not None and sol.is_valid()
    assert math.isclose(sol.get_objective_value(), answers()[rel], rel_tol=1e-6)
    m.stop()
    text = "".join(p.read_text() for p in logs.iterdir())
    assert any("{ERROR}" in line and str(blocked / "sub") in line for line in text.splitlines()), text[-2000:]


@pytest.mark.parametrize("zr_reader, reader_record, written", [
    ("true", "false", False), ("true", "true", True), ("false", "false", True)])
def test_the_statistics_file_is_named_after_the_reader_s_record_of_the_input(zr_reader, reader_record, written,
                                                                          tmp_path):
    # The framework's reader keeps the record only under ulmo.saving_statistics, SCIP's read keeps it
    # under scip.saving_statistics; without one the profiler says so, writes no file, and 30 stands.
    stats, logs = tmp_path / "stats", tmp_path / "logs"
    m = manager(logs, lp=local_copy("lp/adlittle.mps.gz", tmp_path),
                **{"scip.use_zr_reader": zr_reader, "scip.saving_statistics": "true", "scip.statistics_dir": str(stats),
                   "ulmo.saving_statistics": reader_record})
    assert m.run() == 30
    m.stop()
    files = list(stats.glob("*.json")) if stats.exists() else []
    if written:
        assert [f.name for f in files] == ["stat_adlittle.json"]
        data = json.loads(files[0].read_text())
        assert data["SCIP"]["solution_result"] == 30 and "input_model" in data, data
    else:
        assert not files
        assert "Unable to get tag <input_model> for statistics file." in "".join(p.read_text() for p in logs.iterdir())
