"""CPLEX LP texts written with the format's line forms (labels on a line of their own, a sign ending its
line, sections in another order, ranged rows, bound forms, type sections) read by korvel's reader and
solved; glpsol, reading the same model as a black box (the same text, or the same rows in the usual
order and forms where its reader asks for them), gives the optimum they are compared with."""
import math
import re
import subprocess

import pytest

import plivex.korvel as kve
from conftest import make_manager
from lp_file_writer import glpsol_objective

VAVO = kve.algorithm_type.vavo

TEXTS = {
    "lines": "\\ every line form\n"
             "Maximize\n"
             " value: 3 x + 2 y\n"
             " + 4 z\n"
             "Subject To\n"
             " cap:\n"
             "   x + y + z <=\n"
             "   10\n"
             " mix: 2 x - y >= -4\n"
             " x - z >= -2\n"
             " band: y - z >= -3\n"
             " y - z <= 5\n"
             "Bounds\n"
             " x <= 6\n"
             " -inf <= z <= 4\n"
             " 1 <= y <= 8\n"
             "End\n",
    # sections in another order, a ranged row, exponents joined to names
    "order": "Bounds\n"
             " 0 <= a <= 4\n"
             " b free\n"
             "Subject To\n"
             " r1: a + b >= 2\n"
             " r2: a - b >= -3\n"
             " r3: 2e-1a + 1.5E+1 b <= 40\n"
             " r4: -1 <= a - 2 b <= 3\n"
             "Minimize\n"
             " cost: 2 a + 3 b\n"
             "End\n",
    "order@glpsol": "Minimize\n"
                    " cost: 2 a + 3 b\n"
                    "Subject To\n"
                    " r1: a + b >= 2\n"
                    " r2: a - b >= -3\n"
                    " r3: 0.2 a + 15 b <= 40\n"
                    " r4a: a - 2 b >= -1\n"
                    " r4b: a - 2 b <= 3\n"
                    "Bounds\n"
                    " 0 <= a <= 4\n"
                    " b free\n"
                    "End\n",
    "mip": "Minimize\n"
           " obj: 5 u + 4 v + 3 w - 2 k\n"
           "Subject To\n"
           " c1: u + v + w >= 3.5\n"
           " c2: 2 u - v + w <= 7\n"
           " c3: k - 2 u <= 0\n"
           "Bounds\n"
           " v <= 2\n"
           " 0 <= k <= 5\n"
           "Generals\n"
           " u v\n"
           "Binaries\n"
           " w\n"
           "End\n",
}


@pytest.mark.parametrize("name", sorted(n for n in TEXTS if "@" not in n))
def test_texts_read_as_glpsol_reads_them(name, tmp_path):
    path = tmp_path / (name + ".lp")
    path.write_text(TEXTS[name])
    peer = tmp_path / (name + "_glpsol.lp")
    peer.write_text(TEXTS.get(name + "@glpsol", TEXTS[name]))
    expected_status, expected = glpsol_objective(peer, tmp_path / "glpsol.out", True)
    assert expected_status in ("OPTIMAL", "INTEGER OPTIMAL"), expected_status
    m = make_manager(tmp_path, **{"vavo.algorithm_enable": "true", "vavo.output_flag": "false",
                                  "vavo.use_zr_reader": "true", "lp": str(path)})
    assert m.run() == 30
    got = m.get_lp_solution(VAVO).get_objective_value()
    m.stop()
    assert math.isclose(got, expected, rel_tol=1e-9, abs_tol=1e-9), (got, expected)


# Texts both LP readers (the framework's and VAVO's own, `vavo.use_zr_reader` true and false) read as
# one model: (name, text, the same model in the forms glpsol reads, the readers, the columns read).
# glpsol --exact on the second text gives the optimum.
BOTH = ("true", "false")
CBC = "cbc"  # the peer's text: the file itself, solved by cbc
READS = [
    # a term over two lines: the next line begins with its sign, or a coefficient ends a line and its
    # name begins the next; each line's first name stays apart from the last one before it
    ("continued",
     "Minimize\n obj: - x - y\n - z\nSubject To\n c1: x + 2\n y <= 4\n c2: x + y\n + z <= 3\n"
     "Bounds\n x <= 10\n y <= 10\n z <= 10\nEnd\n",
     "Minimize\n obj: - x - y - z\nSubject To\n c1: x + 2 y <= 4\n c2: x + y + z <= 3\n"
     "Bounds\n x <= 10\n y <= 10\n z <= 10\nEnd\n", BOTH, ["x", "y", "z"]),
    # binary means 0 or 1 whatever the bounds section said (x <= 3 there, x >= -1 for y): read as an
    # integer in [0, 3] by one reader it was another model than the other's (-4 where -1); cbc reads the
    # file itself as binaries
    ("binary_bounded",
     "Minimize\n obj: - x + y\nSubject To\n c1: x - y <= 5\nBounds\n x <= 3\n y >= -1\nBinary\n x y\nEnd\n",
     CBC, BOTH, ["x", "y"]),
    # an unnamed row beside a row whose name has the prefix of VAVO's made-up names: all names kept
    ("prefix_names", "min\n obj: x + y\nst\n c1: x + y <= 4\n y >= 1\n VAVO_R5: y <= 10\nend\n", None, BOTH,
     ["x", "y"]),
    # rows without one cell: the framework's readers refused the file as empty (VAVO's own reader
    # still hands on a storage without cells, refused as empty: test_rows_without_cells_are_read)
    ("no_cells", "Minimize\n obj: 5 x0 - 4 x1\nSubject To\n r0: 0 x0 >= 0\nBounds\n x0 <= 1\n x1 <= 1\nEnd\n",
     None, ("true",), ["x0", "x1"]),
    # a finite cost of 1e21: solved as infinite, the objective was -inf, and a row keeping y off its
    # bound left the model undecided
    ("huge_cost", "Minimize\n obj: - x + 1e21 y\nSubject To\n c1: x <= 4\nBounds\n -2 <= y <= 1\nEnd\n", None,
     BOTH, ["x", "y"]),
    ("huge_cost_off_bound",
     "Minimize\n obj: - x + 1e21 y\nSubject To\n c1: x <= 4\n c2: y - 0.5 x >= 0\nBounds\n -2 <= y <= 1\nEnd\n",
     None, BOTH, ["x", "y"]),
    # entries at or below vavo.small_matrix_value: the verdict without them (unbounded) does not hold
    ("tiny_coefficient", "Minimize\n obj: - x\nSubject To\n c1: 1e-10 x <= 1e-9\nEnd\n", None, BOTH, ["x"]),
    ("tiny_beside_huge", "Minimize\n obj: - 1e15 x\nSubject To\n c1: 1e-15 x <= 4e-15\nEnd\n", None, BOTH, ["x"]),
    # infinities with a sign, one value each
    ("signed_infinity",
     "Maximize\n obj: x + y\nSubject To\n c1: x + y <= 4\n c2: x - y <= 2\nBounds\n -inf <= x <= 3\n"
     " -infinity <= y\nEnd\n",
     "Maximize\n obj: x + y\nSubject To\n c1: x + y <= 4\n c2: x - y <= 2\nBounds\n -inf <= x <= 3\n"
     " y free\nEnd\n", BOTH, ["x", "y"]),
    # a hexadecimal number as strtod reads it, in VAVO's reader (the framework's format has none)
    ("hexadecimal", "Minimize\n obj: x + 0x10 y\nSubject To\n c1: x + y >= 1\nBounds\n x <= 0x1p-1\nEnd\n",
     "Minimize\n obj: x + 16 y\nSubject To\n c1: x + y >= 1\nBounds\n x <= 0.5\nEnd\n", ("false",), ["x", "y"]),
]


@pytest.mark.parametrize("name, text, peer_text, readers, columns", READS, ids=[c[0] for c in READS])
def test_texts_both_readers_read_as_one_model(name, text, peer_text, readers, columns, tmp_path):
    path = tmp_path / (name + ".lp")
    path.write_text(text)
    if peer_text == CBC:
        run = subprocess.run(["cbc", str(path), "solve", "solu", str(tmp_path / "cbc.sol")],
                             capture_output=True, text=True, timeout=120)
        first = (tmp_path / "cbc.sol").read_text().splitlines()[0]
        assert first.startswith("Optimal"), run.stdout
        expected = float(first.split()[-1])
    else:
        peer = tmp_path / (name + "_glpsol.lp")
        peer.write_text(peer_text or text)
        run = subprocess.run(["glpsol", "--lp", str(peer), "--exact", "-o", str(tmp_path / "glpsol.out")],
                             capture_output=True, text=True, timeout=120)
        assert run.returncode == 0, run.stdout
        report = (tmp_path / "glpsol.out").read_text()
        if "INTEGER" not in report:
            assert re.search(r"^Status:\s+OPTIMAL", report, re.M), report
            expected = float(re.search(r"^Objective:\s+\S+ = (\S+)", report, re.M).group(1))
        else:  # --exact solves the relaxation only: the integer optimum of the same run without it
            _, expected = glpsol_objective(peer, tmp_path / "glpsol_mip.out", True)
    for reader in readers:
        m = make_manager(tmp_path / ("log_" + reader), **{"vavo.algorithm_enable": "true", "vavo.output_flag": "false",
                                                           "vavo.use_zr_reader": reader, "lp": str(path)})
        assert m.run() == 30, reader
        got = m.get_lp_solution(VAVO).get_objective_value()
        read = kve.lp_storage(m.get_lp_storage(VAVO))
        m.stop()
        assert math.isclose(got, expected, rel_tol=1e-9, abs_tol=1e-9), (reader, got, expected)
        assert [read.get_var_name(j) for j in range(read.get_col_count())] == columns, reader
