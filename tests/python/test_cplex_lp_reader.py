"""CPLEX LP texts written with the format's line forms (labels on a line of their own, a sign ending its
line, sections in another order, ranged rows, bound forms, type sections) read by korvel's reader and
solved; glpsol, reading the same model as a black box (the same text, or the same rows in the usual
order and forms where its reader asks for them), gives the optimum they are compared with."""
import math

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
