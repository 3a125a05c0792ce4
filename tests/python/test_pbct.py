"""The pbct submodule: enums, shared configuration, Python clause sinks and error reporting."""
import itertools
import os

import pytest

import plivex.korvel as kve
from conftest import DATA

pb = kve.pbct
OPB_DIR = os.path.join(DATA, "opb")


def wl(pairs):
    return [pb.WeightedLit(lit, w) for lit, w in pairs]


def satisfiable(clauses, assignment):
    """Tiny DPLL: can the partial assignment (var -> bool) be extended to satisfy the clauses?"""
    val = dict(assignment)
    while True:
        unit = None
        for c in clauses:
            free = [l for l in c if abs(l) not in val]
            if any(val.get(abs(l)) == (l > 0) for l in c if abs(l) in val):
                continue
            if not free:
                return False
            if len(free) == 1:
                unit = free[0]
                break
        if unit is None:
            break
        val[abs(unit)] = unit > 0
    for c in clauses:
        if not any(val.get(abs(l)) == (l > 0) for l in c if abs(l) in val):
            v = abs(next(l for l in c if abs(l) not in val))
            return satisfiable(clauses, {**val, v: True}) or satisfiable(clauses, {**val, v: False})
    return True


def brute_equivalent(clauses, n, holds):
    """For every assignment of variables 1..n the clauses extend exactly when holds() says so."""
    for bits in itertools.product([False, True], repeat=n):
        val = {v + 1: b for v, b in enumerate(bits)}
        assert satisfiable(clauses, val) == holds(val), (bits, clauses)


def test_version_and_enums():
    assert pb.get_version() == "1.2.6"
    assert pb.__version__ == "1.2.6"
    assert int(pb.PB_Encoder_type.ADDER) == 4
    assert int(pb.Comparator_type.BOTH) == 2
    assert int(pb.AMO_Encoder_type.PAIRWISE) == 7
    assert int(pb.Sorting_Impl_Dir.OUTPUT_TO_INPUT) == 1
    assert not hasattr(pb, "ADDER") and not hasattr(pb, "BOTH")


def test_config_defaults_and_sharing():
    cfg = pb.PBConfig()
    assert cfg.max_clauses_per_constraint == 1000000
    assert cfg.binary_merge_no_support_for_single_bits is True
    assert cfg.pb_encoder == pb.PB_Encoder_type.BEST
    cfg.cmd_line_options = {"a", "b"}
    assert cfg.cmd_line_options == {"a", "b"}
    stat = pb.Statistic()
    p = pb.pb2cnf(cfg, stat)
    c = pb.PBConstraint(wl([(1, 3), (2, 2), (3, 2)]), pb.Comparator_type.LEQ, 4)
    # A change made after the front end got the configuration is seen by it.
    cfg.pb_encoder = pb.PB_Encoder_type.ADDER
    p.encode2(c, pb.VectorClauseDatabase(cfg), pb.AuxVarManager(4))
    assert stat.adder_encodings == 1 and stat.pb == 1
    with pytest.raises(AttributeError):
        stat.trivial = 3


def test_python_clause_database_receives_clauses():
    class Sink(pb.ClauseDatabase):
        def __init__(self, cfg):
            pb.ClauseDatabase.__init__(self, cfg)
            self.got = []

        def addClauseIntern(self, clause):
            self.got.append(list(clause))

    cfg = pb.PBConfig()
    sink = Sink(cfg)
    sink.add_clause([1, 2])
    assert sink.got == [[1, 2]]
    sink.got = []
    c = pb.PBConstraint(wl([(1, 1), (2, 1), (3, 1)]), pb.Comparator_type.GEQ, 2)
    c.add_conditional(4)
    pb.pb2cnf(cfg).encode2(c, sink, pb.AuxVarManager(5))
    brute_equivalent(sink.got, 4, lambda v: not v[4] or v[1] + v[2] + v[3] >= 2)
    assert sink.get_conditionals() == []


def test_missing_sink_and_raising_sink():
    db = pb.ClauseDatabase(pb.PBConfig())
    with pytest.raises(RuntimeError, match='Tried to call pure virtual function "ClauseDatabase::addClauseIntern"'):
        db.add_clause([1, 2])

    class Failing(pb.ClauseDatabase):
        def addClauseIntern(self, clause):
            raise ValueError("sink full")

    sink = Failing(pb.PBConfig())
    c = pb.PBConstraint(wl([(1, 1), (2, 1), (3, 1), (4, 1)]), pb.Comparator_type.LEQ, 2)
    c.add_conditionals([7, 8])
    with pytest.raises(ValueError, match="sink full"):
        pb.pb2cnf().encode2(c, sink, pb.AuxVarManager(9))
    assert sink.get_conditionals() == []


def test_list_entry_points_return_and_store_clauses():
    p = pb.pb2cnf()
    formula = [[9]]
    assert p.encode_at_most_k([1, 2], 1, formula, 10) == 9
    assert formula[0] == [9] and sorted(formula[1]) == [-2, -1] and len(formula) == 2
    formula = []
    top = p.encode_leq([3, 2, 2, 1], [1, 2, 3, 4], 4, formula, 5)
    assert top >= 4
    brute_equivalent(formula, 4, lambda v: 3 * v[1] + 2 * v[2] + 2 * v[3] + v[4] <= 4)
    formula = []
    p.encode_both([1, 1, 1, 1], [1, -2, 3, 4], 3, 2, formula, 5)
    brute_equivalent(formula, 4, lambda v: 2 <= v[1] + (not v[2]) + v[3] + v[4] <= 3)
    formula = []
    p.encode_at_least_K([1, 2, 3], 2, formula, 4)
    brute_equivalent(formula, 3, lambda v: v[1] + v[2] + v[3] >= 2)
    formula = [[1]]
    assert p.encode_geq([1, 2, 3], [1, 2], 2, formula, 3) == 0
    assert formula == [[1]]
    with pytest.raises(TypeError):
        p.encode_leq([1], [1], 2**70, [], 2)


def test_best_failure_is_raised():
    cfg = pb.PBConfig()
    cfg.max_clauses_per_constraint = 0
    c = pb.PBConstraint(wl([(1, 5), (2, 3), (3, 2), (4, 7)]), pb.Comparator_type.BOTH, 10, 4)
    db = pb.VectorClauseDatabase(cfg)
    with pytest.raises(RuntimeError, match="could not encode"):
        pb.pb2cnf(cfg).encode2(c, db, pb.AuxVarManager(5))


def test_incremental_constraint():
    cfg = pb.PBConfig()
    p = pb.pb2cnf(cfg)
    db = pb.VectorClauseDatabase(cfg)
    aux = pb.AuxVarManager(5)
    inc = pb.IncPBConstraint(wl([(1, 2), (2, 3), (3, 1), (4, 1)]), pb.Comparator_type.LEQ, 6)
    with pytest.raises(RuntimeError, match="never encoded"):
        inc.encode_new_leq(3, db, aux)
    p.encode_inc_inital(inc, db, aux)
    inc.encode_new_leq(4, db, aux)
    inc.encode_new_geq(2, db, aux)  # a lower bound on an at-most constraint
    brute_equivalent(db.get_clauses(), 4, lambda v: 2 <= 2 * v[1] + 3 * v[2] + v[3] + v[4] <= 4)
    assert inc.get_leq() == 4 and inc.get_geq() == 2


def test_aux_var_manager_remembers_in_its_own_list():
    aux = pb.AuxVarManager(5)
    given = [1]
    aux.start_remember_returned_variables(given)
    assert [aux.get_variable() for _ in range(3)] == [5, 6, 7]
    aux.stop_rememer_returned_variables()
    aux.get_variable()
    assert aux.get_remembered_variables() == [1, 5, 6, 7]
    assert given == [1]
    aux.free_variable(6)
    assert aux.get_variable() == 6
    assert aux.get_biggest_returned_aux_var() == 8


def test_weighted_literals_and_texts():
    assert pb.WeightedLit(3, 1) == pb.WeightedLit(3, 2)
    assert pb.WeightedLit(-2, 5) < pb.WeightedLit(1, 5)
    lits = sorted([pb.WeightedLit(3, 1), pb.WeightedLit(-4, 1), pb.WeightedLit(1, 9)])
    assert [x.lit for x in lits] == [-4, 1, 3]
    assert str(pb.WeightedLit(3, -1)) == "-1 ~3"
    c = pb.PBConstraint(wl([(1, 2), (-2, 3), (3, -1), (4, 1)]), pb.Comparator_type.BOTH, 4, 1)
    assert repr(c) == "1 <= +2x1+3x-2-1x3+x4 <= 4"
    assert c.to_string("") is None
    db = pb.VectorClauseDatabase()
    db.add_clauses([[1, -2], [3]])
    snapshot = db.get_clauses()
    db.add_clause([4])
    assert snapshot == [[1, -2], [3]]
    assert str(db) == "1 -2 0\n3 0\n4 0\n"
    assert db.print_formula() == " 1 -2 0\n 3 0\n 4 0\n"


def test_opb_reader(tmp_path):
    parser = pb.PBParser()
    cons = parser.parse_file(os.path.join(OPB_DIR, "php-7-6.opb"))
    assert parser.is_ok() and len(cons) == 13 and parser.get_max_var_id() == 42
    assert not parser.has_objective_function()
    bad = tmp_path / "bad.opb"
    bad.write_text("* #variable= 2 #constraint= 1\n+1 x1 > 1 ;\n")
    assert parser.parse_file(str(bad)) == [] and not parser.is_ok()
    assert parser.parse_file(str(tmp_path / "missing.opb")) == [] and not parser.is_ok()
