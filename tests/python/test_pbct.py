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
    with pytest.raises(TypeError, match="incompatible function arguments"):
        p.encode_leq([1], [1], 1.5, [], 2)


# Each call is refused with the exception named; the caller's list must stay as it was.
BAD_LIST_CALLS = [
    (lambda p, f: p.encode_geq([1, 2, 3], [1, 2], 2, f, 3), ValueError, "differ in length"),
    (lambda p, f: p.encode_leq([1, 2], [1, 0], 2, f, 3), ValueError, "literal 0"),
    (lambda p, f: p.encode_at_most_k([1, -(2**31)], 1, f, 3), ValueError, "literal -2147483648"),
    (lambda p, f: p.encode_both([1, 1], [1, -5], 1, 0, f, 3), ValueError, "above every literal"),
    (lambda p, f: p.encode_at_least_K([], 0, f, 0), ValueError, "above every literal"),
    (lambda p, f: p.encode_at_most_k(list(range(1, 9)), 3, f, 2**31 - 2), OverflowError, "no variable id is left"),
    (lambda p, f: p.encode_leq([2**62] * 3, [1, 2, 3], 2**62, f, 4), ValueError, "add up to more than"),
    # the limit is 2^61, the magnitudes of either sign counted
    (lambda p, f: p.encode_leq([2**60, -(2**60), 1], [1, 2, 3], 1, f, 4), ValueError,
     "add up to more than 2305843009213693952$"),
    # weights and bounds beyond 64 bits do not fit the library's integers: TypeError, naming the
    # argument and the limit
    (lambda p, f: p.encode_leq([1], [1], 2**70, f, 2), TypeError,
     r"^bound = 1180591620717411303424 is beyond 64 bits: bounds lie in -9223372036854775808 to 9223372036854775807$"),
    (lambda p, f: p.encode_geq([2**61, 2**61], [1, 2], 11818574620661907456, f, 3), TypeError, "^bound = "),
    (lambda p, f: p.encode_both([1, 1], [1, 2], 1, -(2**63) - 1, f, 3), TypeError, "^geq = -9223372036854775809 "),
    (lambda p, f: p.encode_at_most_k([1, 2], 2**63, f, 3), TypeError, "^k = 9223372036854775808 "),
    (lambda p, f: p.encode_at_least_K([1, 2], -(2**64), f, 3), TypeError, "^k = "),
    (lambda p, f: p.encode_leq([1, 2**64], [1, 2], 1, f, 3), TypeError,
     r"^weights\[1\] = 18446744073709551616 is beyond 64 bits: the weights' magnitudes add up to at most "
     r"2305843009213693952 \(2\^61\)$"),
    (lambda p, f: pb.WeightedLit(1, 2**63), TypeError, r"^weight = 9223372036854775808 .* at most 2305843009213693952"),
    (lambda p, f: pb.PBConstraint(wl([(1, 1)]), pb.Comparator_type.LEQ, 2**63), TypeError, "^bound = "),
    (lambda p, f: pb.IncPBConstraint(wl([(1, 1)]), pb.Comparator_type.BOTH, 1, -(2**64)), TypeError, "^geq = "),
    (lambda p, f: p.encode2(pb.PBConstraint(wl([(0, 1), (2, 1)]), pb.Comparator_type.LEQ, 1), pb.VectorClauseDatabase(),
                            pb.AuxVarManager(3)), ValueError, "literal 0"),
    (lambda p, f: p.encode_inc_inital(pb.IncPBConstraint(wl([(1, -(2**63)), (2, 1)]), pb.Comparator_type.GEQ, 1),
                                      pb.VectorClauseDatabase(), pb.AuxVarManager(3)), ValueError, "add up"),
]


def test_weights_near_the_64_bit_range_encode_exactly():
    # 3 * 2^59 fits; the sums of the normalisation once overflowed and dropped the constraint
    for call, holds in [
        (lambda f: pb.pb2cnf().encode_leq([2**59] * 3, [1, 2, 3], 2**59, f, 4), lambda v: sum(v.values()) <= 1),
        (lambda f: pb.pb2cnf().encode_geq([2**59] * 3, [1, -2, 3], 2**59 + 1, f, 4),
         lambda v: v[1] + (not v[2]) + v[3] >= 2),
        (lambda f: pb.pb2cnf().encode_both([5, 3], [1, 2], 2**63 - 1, -(2**63), f, 3), lambda v: True),
        (lambda f: pb.pb2cnf().encode_geq([5, 3], [1, 2], 2**63 - 1, f, 3), lambda v: False),
        # magnitudes adding up to 2^61 exactly are taken
        (lambda f: pb.pb2cnf().encode_leq([2**60, 2**60], [1, 2], 2**60, f, 3), lambda v: v[1] + v[2] <= 1),
    ]:
        formula = []
        call(formula)
        brute_equivalent(formula, 3, holds)


@pytest.mark.parametrize("call, exc, text", BAD_LIST_CALLS)
def test_list_entry_points_refuse_bad_arguments(call, exc, text):
    formula = [[1, 2]]
    with pytest.raises(exc, match=text):
        call(pb.pb2cnf(), formula)
    assert formula == [[1, 2]]


def swc_config(limit=None):
    cfg = pb.PBConfig()
    cfg.pb_encoder = pb.PB_Encoder_type.SWC
    if limit is not None:
        cfg.max_clauses_per_constraint = limit
    return cfg


def small_limit(limit):
    cfg = pb.PBConfig()
    cfg.max_clauses_per_constraint = limit
    return cfg


# Encodings that fail: before, the list came back empty or partial, which reads as "always true".
FAILING_LIST_CALLS = [
    (small_limit(0), lambda p, f: p.encode_both([5, 3, 2, 7], [1, 2, 3, 4], 10, 4, f, 5)),
    (swc_config(), lambda p, f: p.encode_leq([999983, 1000003, 999979, 1000033, 999961, 1000037],
                                             [1, 2, 3, 4, 5, 6], 3000000, f, 7)),
    (swc_config(), lambda p, f: p.encode_leq([2**25 + i for i in range(8)], list(range(1, 9)), 2**27, f, 9)),
    (swc_config(10), lambda p, f: p.encode_geq([3, 5, 7, 9], [1, 2, 3, 4], 12, f, 5)),
]


@pytest.mark.parametrize("cfg, call", FAILING_LIST_CALLS)
def test_list_entry_points_raise_when_the_encoding_fails(cfg, call):
    formula = [[-1, 2]]
    with pytest.raises(RuntimeError, match="could not encode"):
        call(pb.pb2cnf(cfg), formula)
    assert formula == [[-1, 2]]


def encoder_configs():
    for enc in pb.PB_Encoder_type.__members__.values():
        for limit in (0, 3, 1000000):
            cfg = pb.PBConfig()
            cfg.pb_encoder = enc
            cfg.max_clauses_per_constraint = limit
            yield f"{enc.name}-{limit}", cfg


@pytest.mark.parametrize("name, cfg", list(encoder_configs()))
def test_list_entry_points_encode_exactly_or_raise(name, cfg):
    rng = __import__("random").Random(name)
    encoded = trivial = 0
    for _ in range(12):
        n = rng.randint(1, 4)
        lits = [v if rng.random() < 0.5 else -v for v in range(1, n + 1)]
        w = [rng.randint(1, 9) for _ in lits]
        lo, hi = sorted(rng.randint(-1, sum(w) + 1) for _ in range(2))

        def value(v):
            return sum(wi for wi, l in zip(w, lits) if v[abs(l)] == (l > 0))

        calls = [
            (lambda f: pb.pb2cnf(cfg).encode_leq(w, lits, hi, f, n + 1), lambda v: value(v) <= hi),
            (lambda f: pb.pb2cnf(cfg).encode_geq(w, lits, lo, f, n + 1), lambda v: value(v) >= lo),
            (lambda f: pb.pb2cnf(cfg).encode_both(w, lits, hi, lo, f, n + 1), lambda v: lo <= value(v) <= hi),
            (lambda f: pb.pb2cnf(cfg).encode_at_most_k(lits, hi % (n + 1), f, n + 1),
             lambda v: sum(v[abs(l)] == (l > 0) for l in lits) <= hi % (n + 1)),
        ]
        for call, holds in calls:
            # A constraint that every assignment meets needs no clause, so no limit excuses a refusal.
            always = all(holds({v + 1: b for v, b in enumerate(bits)})
                         for bits in itertools.product([False, True], repeat=n))
            trivial += always
            formula = [[n + 50]]
            try:
                top = call(formula)
            except RuntimeError:
                assert formula == [[n + 50]]
                assert not always, "a constraint that always holds was refused"
                continue
            encoded += 1
            assert formula[0] == [n + 50] and top >= n
            added = formula[1:]
            assert all(abs(l) <= n or n < abs(l) <= top for c in added for l in c)
            brute_equivalent(added, n, holds)
    assert trivial > 0
    if name.endswith("1000000"):
        assert encoded == 48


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


# A constraint no point meets makes the database unsatisfiable only when no conditional guards it:
# under conditionals its empty clause is the clause of their negations, met wherever one fails.
# The flag must say whether the clauses can hold, judged by enumerating variables 1..4.
UNSAT_FLAG_CASES = [
    # (lits, comparator, bounds, conditionals)
    ([(-1, 1)], "LEQ", (-1,), [2]),
    ([(-1, 1)], "LEQ", (-1,), []),
    ([(1, 2), (2, 3)], "GEQ", (6,), [3, -4]),
    ([(1, 2), (2, 3)], "GEQ", (6,), []),
    ([(1, 1), (2, 1), (3, 1)], "BOTH", (1, 2), [4]),
    ([(1, 1), (2, 1), (3, 1)], "BOTH", (1, 2), []),
    ([(1, 1), (2, 1)], "LEQ", (1,), [3]),
]


@pytest.mark.parametrize("lits,comparator,bounds,conditionals", UNSAT_FLAG_CASES)
def test_unsat_flag_only_for_clauses_that_cannot_hold(lits, comparator, bounds, conditionals):
    def holds(v):
        total = sum(w for l, w in lits if v[abs(l)] == (l > 0))
        met = {"LEQ": lambda: total <= bounds[0], "GEQ": lambda: total >= bounds[0],
               "BOTH": lambda: bounds[1] <= total <= bounds[0]}[comparator]()
        return not all(v[abs(c)] == (c > 0) for c in conditionals) or met
    for incremental in (False, True):
        cls = pb.IncPBConstraint if incremental else pb.PBConstraint
        c = cls(wl(lits), getattr(pb.Comparator_type, comparator), *bounds)
        c.add_conditionals(conditionals)
        db = pb.VectorClauseDatabase(pb.PBConfig())
        aux = pb.AuxVarManager(5)
        if incremental:
            pb.pb2cnf().encode_inc_inital(c, db, aux)
        else:
            pb.pb2cnf().encode2(c, db, aux)
        clauses = db.get_clauses()
        brute_equivalent(clauses, 4, holds)
        points = [dict(enumerate(bits, 1)) for bits in itertools.product([False, True], repeat=4)]
        assert db.is_set_to_unsat() == (not any(holds(v) for v in points)), (incremental, clauses)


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
    # A malformed or a missing file gives no constraint, and is_ok() says that the read failed.
    head = "* #variable= 3 #constraint= 2\nmin: +1 x1 ;\n+1 x1 +1 x2 >= 1 ;\n"
    for line in ("+1 x1 > 1 ;", "+1 x2 +1 x3 <= 1 ;", "+1 x2 < 1 ;", "+1 x1 +99999999999999999999 x2 >= 1 ;",
                 "+1 x0 >= 1 ;"):
        bad = tmp_path / "bad.opb"
        bad.write_text(head + "* a comment\n" + line + "\n")
        assert parser.parse_file(str(bad)) == [] and not parser.is_ok(), line
    assert parser.parse_file(str(tmp_path / "missing.opb")) == [] and not parser.is_ok()
    assert len(parser.parse_file(os.path.join(OPB_DIR, "php-7-6.opb"))) == 13 and parser.is_ok()


def test_aux_var_manager_frees_only_what_it_handed_out():
    aux = pb.AuxVarManager(5)
    assert [aux.get_variable() for _ in range(3)] == [5, 6, 7]
    for bad in (lambda: aux.free_variables(0, 2**31 - 1), lambda: aux.free_variable(4),
                lambda: aux.free_variable(8), lambda: aux.free_variables2([6, 0]), lambda: aux.free_variables(7, 9)):
        with pytest.raises(ValueError, match="only variables it handed out"):
            bad()
    aux.free_variables(9, 8)  # an empty range
    aux.free_variables(5, 6)
    assert sorted([aux.get_variable(), aux.get_variable()]) == [5, 6] and aux.get_variable() == 8
    aux.reset_aux_vars_to(20)
    with pytest.raises(ValueError):
        aux.free_variable(8)  # before the reset: the counter restarted at 20
    assert aux.get_variable() == 20
    aux.free_variable(20)
    for bad in (lambda: pb.AuxVarManager(0), lambda: pb.AuxVarManager(-3), lambda: aux.reset_aux_vars_to(0)):
        with pytest.raises(ValueError, match="from 1 up"):
            bad()


def test_every_to_string_returns_none():
    lits = wl([(1, 2), (-2, 3)])
    objects = [
        pb.WeightedLit(1, 2),
        pb.PBConstraint(lits, pb.Comparator_type.LEQ, 4),
        pb.SimplePBConstraint(5, 3, pb.PBTYPE.PB, lits, pb.Comparator_type.LEQ, 4),
        pb.IncSimplePBConstraint(5, 3, 0, pb.PBTYPE.PB, lits, pb.Comparator_type.LEQ, 4),
        pb.IncPBConstraint(lits, pb.Comparator_type.BOTH, 4, 1),
        pb.VectorClauseDatabase(),
        pb.ClauseDatabase(pb.PBConfig()),
    ]
    for obj in objects:
        text = ""
        assert obj.to_string(text) is None and text == "", type(obj).__name__
    for obj in objects[1:2] + objects[4:5]:
        assert obj.to_string2("") is None
    # The texts themselves come back through str() and repr().
    assert str(objects[2]) == repr(objects[2]) == "[1, 2]  [-2, 3]  "
    assert str(pb.SimplePBConstraint()) == "DONTCARE\n"
    assert repr(objects[4]) == "2 x1, +3 -x2, >= 1  =< 4,"
    assert str(objects[6]) == "0"
