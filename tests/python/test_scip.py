"""The SCIP family through the manager, with the SCIP library the pyscipopt package ships (found by a
glob under the installed package; the package itself is never imported here): model files by either
reader and Python storages reach their known optima, every point is checked against the model the
framework's reader built, and the statuses of small models."""
import csv
import glob
import gzip
import importlib.util
import math
import os
import shutil

import pytest

import plivex.korvel as kve
from conftest import DATA, make_manager, small_lp
from lp_check import check_point, column_names, values_by_name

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
        # SCIP's own reader gives SCIP's column order (binaries first): points are matched by name.
        check_point(parsed, values_by_name(solved, sol, column_names(parsed)), sol.get_objective_value())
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
    cases = [
        ("min\n obj: x + y\nst\n c1: x + y >= 4\n c2: x + y <= 3\nend\n", 20, None),
        # An unbounded model is never reported infeasible.
        ("max\n obj: x + y\nst\n c1: x - y <= 1\nend\n", 22, None),
        ("min\n obj: x + y\nst\n c1: x + y >= 1\nbounds\n 3 <= x <= 2\nend\n", 20, None),
        ("min\n obj: x + y\nst\n c1: x + y >= 1.5\ngeneral\n x\n y\nend\n", 30, 2.0),
        ("max\n obj: 2 x + 3 y + 4\nst\n c1: x + y <= 4\n c2: x + 3 y <= 6\nbounds\n x <= 3\nend\n", 30, 13.0),
        ("this is not a model\n", 101, None),
    ]
    for k, (text, status, objective) in enumerate(cases):
        sol, storage = run_file(tmp_path, write(tmp_path, "case%d.lp" % k, text), zr_reader, status)
        if objective is not None:
            assert math.isclose(sol.get_objective_value(), objective, abs_tol=1e-9), k
            check_point(storage, [sol.get_x(j) for j in range(storage.get_col_count())], objective)
    run_file(tmp_path, str(tmp_path / "missing.lp"), zr_reader, 101)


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

    def nan_cost():
        s = small_lp((1.0, 1.0))
        assert s.add_objective_item(1, float("nan"))
        return s

    cases = [
        (lambda: small_lp((2.0, 1.0)), 30, 2.0),
        (lambda: small_lp(None), 30, 0.0),  # no objective: a feasibility problem
        (lambda: small_lp((-3.0, 1.0)), 22, None),
        (contradictory, 20, None),
        (nan_cost, 101, None),
        (kve.lp_storage, 101, None),
    ]
    m = manager(tmp_path)  # one manager for all: each run takes the storage handed over last
    for k, (make, status, objective) in enumerate(cases):
        s = make()
        m.set_input_lp_storage(s)
        assert m.run() == status, k
        if objective is not None:
            sol = m.get_lp_solution(SCIP)
            assert math.isclose(sol.get_objective_value(), objective, abs_tol=1e-9), k
            check_point(s, [sol.get_x(j) for j in range(s.get_col_count())], objective)
    m.stop()
