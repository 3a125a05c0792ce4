"""The Boolean Model end to end: every encoding checked against plain Python evaluation of the
constraints, on the container path and through the formula encoder; commitments, bad input and
refused texts; solving through the manager with CDST, picosat and clasp as outside judges."""
import functools
import itertools
import math
import operator
import os
import pathlib
import random
import re
import shutil
import subprocess
import sys

import numpy as np
import pytest

import plivex.korvel as kve
import trellan
from trellan import (Model, Sum, SumIt, And, AndIt, Or, OrIt, Xor, XorIt, Equiv, Implication, IfThenElse,
                     pow_expression, One, Zero)
from trellan._exceptions import VariableError, FormulaError, TargetError, BuildError
from trellan.encode.expressions import Expression

from bool_oracle import hard_clauses, soft_clauses, satisfiable, assignments, cost

PATHS = [pytest.param(False, id="container"), pytest.param(True, id="encoder")]


@pytest.fixture(scope="module")
def mgr(tmp_path_factory):
    m = kve.manager()
    assert m.init({"c": "(no)", "log_file_folder": str(tmp_path_factory.mktemp("logs")),
                   "log_console_enable": "false", "cdst.algorithm_enable": "true", "witness_interpreter_use": "true"})
    yield m
    m.stop()


# ---------------------------------------------------------------------------------------------------
# Small models: x[0..3] and y[0..1, 0..2], ten variables, every assignment checked.

NAMES = ["x[%d]" % k for k in range(4)] + ["y[%d,%d]" % (a, b) for a in range(2) for b in range(3)]


class Values:
    def __init__(self, d):
        self.d = d

    def x(self, k):
        return self.d["x[%d]" % k]

    def y(self, a, b):
        return self.d["y[%d,%d]" % (a, b)]


def small_model(mgr, enc, name="small"):
    model = Model(mgr, name, enc)
    x = model.create_variables("x", i=4)
    y = model.create_variables("y", i=2, j=3)
    i, j = model.get_indexes(["i", "j"])
    return model, x, y, i, j


# (name, constraints as (expression, for-alls), Python truth, container only)
HARD = [
    ("or_not", lambda x, y, i, j: [(x[0] | ~x[1], {})], lambda v: v.x(0) or not v.x(1), False),
    ("bare_variable", lambda x, y, i, j: [(x[2], {})], lambda v: v.x(2), False),
    ("and_xor_ops", lambda x, y, i, j: [((x[0] & x[1]) ^ y[1, 2], {})], lambda v: (v.x(0) and v.x(1)) != v.y(1, 2),
     False),
    ("forall_shift", lambda x, y, i, j: [(x[i] | ~x[i + 1], {"i": range(3)})],
     lambda v: all(v.x(k) or not v.x(k + 1) for k in range(3)), False),
    ("index_arithmetic", lambda x, y, i, j: [(~x[(i + 1) + 1] | x[2 * i], {"i": range(2)})],
     lambda v: all(not v.x(k + 2) or v.x(2 * k) for k in range(2)), False),
    ("forall_list_two_keys", lambda x, y, i, j: [(y[i, j] | x[j], {"i": [1, 0], "j": (0, 2)})],
     lambda v: all(v.y(a, b) or v.x(b) for a in (1, 0) for b in (0, 2)), False),
    ("pb_both_signs_and_zero", lambda x, y, i, j: [(2 * x[0] - 3 * x[1] + 0 * x[2] + x[3] <= 1, {})],
     lambda v: 2 * v.x(0) - 3 * v.x(1) + v.x(3) <= 1, False),
    ("pb_equal_negative", lambda x, y, i, j: [(x[0] * -2 + 3 * x[1] - y[0, 0] == 1, {})],
     lambda v: -2 * v.x(0) + 3 * v.x(1) - v.y(0, 0) == 1, False),
    ("pb_ge_right_bracketed", lambda x, y, i, j: [(x[0] - (x[1] + x[2]) >= 0, {})],
     lambda v: v.x(0) - (v.x(1) + v.x(2)) >= 0, False),
    ("pow_coefficients", lambda x, y, i, j: [(Sum(pow_expression(2, i) * x[i], i=range(4)) == 5, {})],
     lambda v: sum(2 ** k * v.x(k) for k in range(4)) == 5, False),
    ("pow_bracketed_exponent", lambda x, y, i, j: [(Sum(pow_expression(2, i + 1) * x[i], i=range(3)) >= 6, {})],
     lambda v: sum(2 ** (k + 1) * v.x(k) for k in range(3)) >= 6, False),
    ("dependent_sum_range", lambda x, y, i, j: [(Sum(y[i, j], i=range(2), j="range(i + 1, 3)") >= 2, {})],
     lambda v: sum(v.y(a, b) for a in range(2) for b in range(a + 1, 3)) >= 2, False),
    ("pb_under_forall", lambda x, y, i, j: [(Sum(y[i, j], j=range(3)) - x[i] >= 1, {"i": range(2)})],
     lambda v: all(sum(v.y(a, b) for b in range(3)) - v.x(a) >= 1 for a in range(2)), False),
    ("nested_implication", lambda x, y, i, j: [(Implication(And(x[i], i=range(2)), Or(y[1, j], j=range(3))), {})],
     lambda v: not (v.x(0) and v.x(1)) or any(v.y(1, b) for b in range(3)), False),
    ("if_then_else", lambda x, y, i, j: [(IfThenElse(x[0], Xor(y[0, j], j=range(3)), Equiv(x[1], x[2], x[3])), {})],
     lambda v: (v.y(0, 0) ^ v.y(0, 1) ^ v.y(0, 2)) if v.x(0) else (v.x(1) == v.x(2) == v.x(3)), False),
    ("sequences_under_forall", lambda x, y, i, j: [(XorIt([y[i, 0], y[i, 1], x[i + 1]]), {"i": range(2)}),
                                                   (OrIt([AndIt([x[0], y[i, 2]]), ~x[3]]), {"i": range(2)})],
     lambda v: all(v.y(a, 0) ^ v.y(a, 1) ^ v.x(a + 1) and ((v.x(0) and v.y(a, 2)) or not v.x(3)) for a in range(2)),
     False),
    ("comparison_inside_or", lambda x, y, i, j: [((SumIt([x[0], x[1], x[2]]) <= 1) | ~(y[0, 0] == 1), {})],
     lambda v: v.x(0) + v.x(1) + v.x(2) <= 1 or not v.y(0, 0), False),
    ("constants", lambda x, y, i, j: [(x[1] | Zero, {}), (Implication(One, y[0, 1]), {})],
     lambda v: v.x(1) and v.y(0, 1), False),
    # a sum over an index that nothing binds is empty: the comparison holds, and the conjunction is x[0]
    # (the encoder refuses the index when it builds)
    ("sum_over_an_unbound_index", lambda x, y, i, j: [(x[0] & (Sum(x[i]) <= 1), {})], lambda v: v.x(0), True),
    ("dependent_forall", lambda x, y, i, j: [(~y[i, j] | x[j], {"i": range(2), "j": "range(i, 3)"})],
     lambda v: all(not v.y(a, b) or v.x(b) for a in range(2) for b in range(a, 3)), True),
    # comparisons under a negation or standing both ways: their clauses hold auxiliaries, so ~(clauses)
    # held where the comparison does (at x0 = 1, x1 = 0 here)
    ("negated_weighted_equality", lambda x, y, i, j: [(~(2 * x[0] + 2 * x[1] == 2), {})],
     lambda v: 2 * v.x(0) + 2 * v.x(1) != 2, False),
    ("negated_comparison_under_forall", lambda x, y, i, j: [(~(x[i] - 3 * x[i + 1] + 2 * y[0, i] <= 0), {"i": range(3)})],
     lambda v: all(v.x(k) - 3 * v.x(k + 1) + 2 * v.y(0, k) > 0 for k in range(3)), False),
    ("comparison_in_xor", lambda x, y, i, j: [((3 * x[1] + y[0, 0] - x[0] <= 2) ^ x[2], {})],
     lambda v: (-v.x(0) + 3 * v.x(1) + v.y(0, 0) <= 2) != v.x(2), False),
    ("comparison_implies", lambda x, y, i, j: [(Implication(2 * x[3] - x[0] + x[1] - 3 * x[2] == 0, y[1, 1]), {})],
     lambda v: 2 * v.x(3) - v.x(0) + v.x(1) - 3 * v.x(2) != 0 or v.y(1, 1), False),
    ("comparisons_as_condition_and_equivalence",
     lambda x, y, i, j: [(IfThenElse(2 * x[0] - 2 * x[1] == 0, y[0, 1], ~y[0, 2]), {}),
                         (Equiv(x[0] + 2 * x[1] + 3 * x[2] <= 3, 2 * y[1, 0] + 2 * y[1, 1] >= 2), {})],
     lambda v: (v.y(0, 1) if 2 * v.x(0) == 2 * v.x(1) else not v.y(0, 2))
     and ((v.x(0) + 2 * v.x(1) + 3 * v.x(2) <= 3) == (2 * v.y(1, 0) + 2 * v.y(1, 1) >= 2)), False),
    # the for-all mapping is taken as given: any keys, any iterable of ints with a length (the encoder
    # reads no set)
    ("forall_set_and_odd_keys", lambda x, y, i, j: [(x[i] | ~x[0], {"i": {3, 1}}), (~y[1, 2], {"x": range(2)}),
                                                    (y[0, 0], {"_i": range(2), "__import__": [0]})],
     lambda v: (v.x(1) or not v.x(0)) and (v.x(3) or not v.x(0)) and not v.y(1, 2) and v.y(0, 0), True),
    # chains of hundreds of operators, as a fold over a list writes them
    ("long_or_chain", lambda x, y, i, j: [(functools.reduce(operator.or_, [x[k % 4] for k in range(300)]), {})],
     lambda v: any(v.x(k) for k in range(4)), False),
    ("long_xor_chain", lambda x, y, i, j: [(functools.reduce(operator.xor, [y[k % 2, k % 3] for k in range(301)]), {})],
     lambda v: v.y(0, 0), False),
    ("long_signed_sum", lambda x, y, i, j: [(functools.reduce(lambda e, k: e - x[k % 4] if k % 3 == 0 else e + x[k % 4],
                                                              range(1, 300), x[0]) <= 70, {})],
     lambda v: v.x(0) + sum(-v.x(k % 4) if k % 3 == 0 else v.x(k % 4) for k in range(1, 300)) <= 70, False),
]


def check_hard(model, truth):
    storage = model.get_cnf_storage()
    numbers = model.get_var_mapping().get_var_map()
    clauses = hard_clauses(storage)
    wrong = []
    for a in assignments(NAMES):
        units = [numbers[n] if v else -numbers[n] for n, v in a.items() if n in numbers]
        if satisfiable(clauses, units) != bool(truth(Values(a))):
            wrong.append(a)
    assert not wrong, f"{len(wrong)} assignments disagree, first {wrong[0]}"
    return clauses


@pytest.mark.parametrize("enc", PATHS)
@pytest.mark.parametrize("name,build,truth,container_only", HARD, ids=[c[0] for c in HARD])
def test_hard_constraints_match_python(mgr, enc, name, build, truth, container_only):
    if enc and container_only:
        pytest.skip("the formula encoder takes no for-all range that depends on another")
    model, x, y, i, j = small_model(mgr, enc, name)
    for expr, foralls in build(x, y, i, j):
        model.add_constraint(expr, **foralls)
    assert model.build_cnf()
    check_hard(model, truth)


# (name, soft constraints as (expression, weight, minimization, for-alls), Python sums per soft instance)
SOFT = [
    ("both_signs_min", lambda x, y, i, j: [(2 * x[0] - 3 * x[1] + 0 * x[2] + x[3], 2, True, {})],
     lambda v: [(2, True, 2 * v.x(0) - 3 * v.x(1) + v.x(3))]),
    ("both_signs_max", lambda x, y, i, j: [(2 * x[0] - 3 * x[1] + x[3], 1, False, {})],
     lambda v: [(1, False, 2 * v.x(0) - 3 * v.x(1) + v.x(3))]),
    ("forall_instances", lambda x, y, i, j: [(y[i, j] - x[j], 3, True, {"i": range(2), "j": range(3)})],
     lambda v: [(3, True, v.y(a, b) - v.x(b)) for a in range(2) for b in range(3)]),
    ("weight_zero_and_sum", lambda x, y, i, j: [(x[0] + x[1], 0, True, {}), (Sum(x[i], i=range(4)), 1, False, {})],
     lambda v: [(0, True, v.x(0) + v.x(1)), (1, False, sum(v.x(k) for k in range(4)))]),
    # a sum without terms weighs nothing and writes no soft clause
    ("empty_sum", lambda x, y, i, j: [(SumIt([]), 3, True, {})], lambda v: [(3, True, 0)]),
    # a negative weight turns the direction: maximising -2 times the sum is minimising it twice
    ("negative_weight", lambda x, y, i, j: [(x[0] + x[1], -2, False, {})],
     lambda v: [(2, True, v.x(0) + v.x(1))]),
    ("pow_weights", lambda x, y, i, j: [(Sum(pow_expression(2, i) * y[1, i], i=range(3)), 1, True, {})],
     lambda v: [(1, True, sum(2 ** k * v.y(1, k) for k in range(3)))]),
    # a variable named twice is one term: its coefficients add up, and cancel to nothing
    ("repeated_variable", lambda x, y, i, j: [(-3 * x[0] + x[0] + x[1], 1, True, {})],
     lambda v: [(1, True, -2 * v.x(0) + v.x(1))]),
    ("repeated_variable_cancels", lambda x, y, i, j: [(x[1] - 2 * x[1] + x[1] + 2 * x[2], 3, False, {})],
     lambda v: [(3, False, 2 * v.x(2))]),
    ("repeated_in_a_sum", lambda x, y, i, j: [(Sum(x[i], i=range(2)) + 2 * x[0] - y[i, 1], 2, True, {"i": range(2)})],
     lambda v: [(2, True, 3 * v.x(0) + v.x(1) - v.y(a, 1)) for a in range(2)]),
]


def expected_costs(sums):
    """Falsified soft weight of each assignment: every soft sum pays its weight times the distance
    from the best value it can take."""
    values = [Values(a) for a in assignments(NAMES)]
    per = [sums(v) for v in values]
    best = [(min if per[0][t][1] else max)(p[t][2] for p in per) for t in range(len(per[0]))]
    return values, [sum(w * abs(p[t][2] - best[t]) for t, (w, _, _) in enumerate(p)) for p in per]


@pytest.mark.parametrize("enc", PATHS)
@pytest.mark.parametrize("name,build,sums", SOFT, ids=[c[0] for c in SOFT])
def test_soft_constraints_match_python(mgr, enc, name, build, sums):
    model, x, y, i, j = small_model(mgr, enc, name)
    model.add_constraint(x[0] | y[0, 0])
    for expr, weight, minimization, foralls in build(x, y, i, j):
        model.add_soft_constraint(expr, weight, minimization, **foralls)
    assert model.build_wcnf()
    storage = model.get_cnf_storage()
    numbers = model.get_var_mapping().get_var_map()
    hard, soft = hard_clauses(storage), soft_clauses(storage)
    assert all(w > 0 for _, w in soft)  # soft units of weight 0 are dropped, never written hard
    values, costs = expected_costs(sums)
    for v, c in zip(values, costs):
        units = [numbers[n] if b else -numbers[n] for n, b in v.d.items() if n in numbers]
        sat = satisfiable(hard, units)
        assert sat == (v.x(0) or v.y(0, 0))
        if sat:
            assert cost(soft, {abs(u): u > 0 for u in units}) == c, v.d
    if not enc:
        # the weight limit is 1 plus the weights of one instance of every soft formula
        instances = [math.prod(len(r) for r in f.values()) for *_, f in build(x, y, i, j)]
        assert max(instances) == 1 or len(instances) == 1
        assert storage.get_weight_limit() == 1 + sum(w for _, w in soft) / max(instances)


def test_auxiliary_blocks_are_disjoint(mgr):
    model, x, y, i, j = small_model(mgr, False)
    model.add_constraint(Sum(y[i, j], j=range(3)) + x[i] == 2, i=range(2))  # pbct auxiliaries per instance
    model.add_constraint(XorIt([x[i], y[0, 0], y[1, 1]]) | x[3], i=range(3))  # Tseytin auxiliaries per instance
    model.add_constraint((x[0] + x[1] + x[2] >= 2) ^ y[1, 0])              # both kinds in one template
    model.build_cnf()
    mapping = model.get_var_mapping().get_var_map()
    aux = {k: v for k, v in mapping.items() if k.startswith("_")}
    assert len(set(aux.values())) == len(aux) and min(aux.values()) == 11  # after dummy_var and ten variables
    assert {v for k, v in mapping.items() if not k.startswith("_")} == set(range(11))
    used = {abs(l) for c in hard_clauses(model.get_cnf_storage()) for l in c}
    assert used <= set(mapping.values()) and model.get_cnf_storage().get_variable_count() == max(mapping.values())
    assert {k.split("[")[1].split(",")[0] for k in aux} == {"0", "1", "2"}
    assert {k[:9] for k in aux} == {"_pbct_aux", "_bxpr_aux"}


# ---------------------------------------------------------------------------------------------------
# Targets: every build bounds the target anew.

def test_each_border_replaces_the_last(mgr):
    model, x, y, i, j = small_model(mgr, False)
    model.add_constraint(Sum(x[i], i=range(4)) >= 1)
    target = 3 * x[0] + Sum(y[0, j], j=range(3)) - x[1]
    model.add_target(target)
    value = lambda v: 3 * v.x(0) + v.y(0, 0) + v.y(0, 1) + v.y(0, 2) - v.x(1)
    # 6 and -1 after a tighter border: the bound holds always and queues nothing, the last one must go too
    for border, minimization in [(1, True), (3, True), (-1, True), (6, True), (2, False), (0, False), (-1, False)]:
        assert model.build_cnf(border, minimization)
        ok = (lambda v, b=border: value(v) <= b) if minimization else (lambda v, b=border: value(v) >= b)
        check_hard(model, lambda v, ok=ok: ok(v) and any(v.x(k) for k in range(4)))


@pytest.mark.parametrize("minimization", [True, False])
def test_target_loop_reaches_the_optimum(mgr, minimization):
    rng = random.Random(5)
    n = 12
    weights = [rng.randint(-4, 6) for _ in range(n)]
    pairs = [tuple(rng.sample(range(n), 2)) for _ in range(14)]
    model = Model(mgr, "loop", False)
    x = model.create_variables("x", i=n)
    for a, b in pairs:
        model.add_constraint(x[a] | x[b])
    model.add_target(SumIt([w * x[k] for k, w in enumerate(weights)]))
    best = None
    border = sum(abs(w) for w in weights) * (1 if minimization else -1)
    while True:
        model.build_cnf(border, minimization)
        status = mgr.run()
        if status == 20:
            break
        assert status == 10
        got = mgr.get_witness_interpreter().get_sat_var_values("x").get_ndarray().reshape(-1)[:n]
        best = sum(w for w, b in zip(weights, got) if b == 1)
        assert all(got[a] or got[b] for a, b in pairs)
        border = best - 1 if minimization else best + 1
    feasible = [sum(w for w, b in zip(weights, bits) if b) for bits in itertools.product((0, 1), repeat=n)
                if all(bits[a] or bits[b] for a, b in pairs)]
    assert best == (min(feasible) if minimization else max(feasible))


# ---------------------------------------------------------------------------------------------------
# Commitment: which operation a model takes after which.

def run_steps(mgr, enc, steps):
    model = Model(mgr, "steps", enc)
    x = model.create_variables("x", i=3)
    do = {
        "hard": lambda: model.add_constraint(x[0] | x[1]),
        "soft": lambda: model.add_soft_constraint(x[0] + x[2], 2, True),
        "target": lambda: model.add_target(x[1] + x[2]),
        "cnf": lambda: model.build_cnf(),
        "cnf_border": lambda: model.build_cnf(1, False),
        "wcnf": lambda: model.build_wcnf(),
        "variable": lambda: model.create_variables("y", i=2),
    }
    for s in steps[:-1]:
        do[s]()
    return do[steps[-1]], model


COMMITMENTS = [
    # steps, container outcome, encoder outcome: None for success, else (exception, message)
    (["soft", "hard"], (TargetError, " - Soft constraint has already been defined."), "same"),
    (["target", "hard"], (TargetError, "Target has already been defined "), None),
    (["hard", "cnf", "hard"], (TargetError, "Target has already been defined "), "same"),
    (["soft", "target"], (FormulaError, "Current model already works with WCNF"), "same"),
    (["target", "soft"], (FormulaError, "Current model already works with CNF"), None),
    (["hard", "cnf", "soft"], (FormulaError, "Current model already works with CNF"), "same"),
    (["hard", "wcnf"], (BuildError, "Unable to build WCNF storage because this model has CNF format"), "same"),
    (["soft", "cnf"], (BuildError, "Unable to build CNF storage because this model has WCNF format"), "same"),
    (["hard", "cnf", "wcnf"], (BuildError, "Unable to build WCNF storage because this model has CNF format"),
     "same"),
    (["hard", "target", "cnf"], (BuildError, "Border or minimization arguments are not defined, but target is set"),
     None),
    (["cnf"], (BuildError, "The model doesn't contain any formula container"), None),
    (["hard", "variable"], (VariableError, "Variable y cannot be added once the model holds constraints"), None),
    (["soft", "soft", "wcnf", "soft", "wcnf"], None, "same"),
    (["hard", "target", "target", "cnf_border", "cnf_border"], None, "same"),
]


@pytest.mark.parametrize("enc", PATHS)
@pytest.mark.parametrize("steps,container,encoder", COMMITMENTS, ids=["-".join(c[0]) for c in COMMITMENTS])
def test_commitment(mgr, enc, steps, container, encoder):
    expected = container if not enc or encoder == "same" else encoder
    step, model = run_steps(mgr, enc, steps)
    if expected is None:
        step()
    else:
        with pytest.raises(expected[0]) as e:
            step()
        assert str(e.value) == expected[1]


def test_use_target_and_a_second_target(mgr):
    model = Model(mgr, "targets", False)
    x = model.create_variables("x", i=3)
    assert not model.use_target
    model.add_target(x[0] + x[1])
    model.add_target(x[2] + 0 * x[0])  # replaces the first
    assert model.use_target
    model.build_cnf(0, True)
    numbers = model.get_var_mapping().get_var_map()
    assert [[-numbers["x[2]"]]] == hard_clauses(model.get_cnf_storage())
    enc = Model(mgr, "targets_enc", True)
    y = enc.create_variables("y", i=2)
    enc.add_target(y[0] + y[1])
    assert not enc.use_target


# ---------------------------------------------------------------------------------------------------
# Bad input: a clear exception, and the model as it was.

def snapshot(model):
    storage = model.get_cnf_storage()
    return (dict(model._variables), dict(model._indexes), model._shift_target_variable, model._is_wcnf,
            model._template_target, model._manager.cnt_pbvar, len(model._manager.name2pb),
            None if storage is None else storage.get_input_lits(),
            None if model._formula_container is None else model._formula_container.num_clauses)


BAD_INPUT = [
    ("name_with_digit", lambda m, x, i: m.create_variables("x1"), ValueError, "only letters"),
    ("empty_name", lambda m, x, i: m.create_variables(""), ValueError, "only letters"),
    ("name_none", lambda m, x, i: m.create_variables(None), ValueError, "only letters"),
    ("keyword_name", lambda m, x, i: m.create_variables("for"), ValueError, "reserved"),
    ("bound_name", lambda m, x, i: m.create_variables("bx"), ValueError, "reserved"),
    ("same_name", lambda m, x, i: m.create_variables("x"), VariableError, "Variable named x is already in use"),
    ("negative_size", lambda m, x, i: m.create_variables("z", k=-1), ValueError, "must not be negative"),
    ("float_size", lambda m, x, i: m.create_variables("z", k=2.0), TypeError, "must be an int"),
    ("bool_size", lambda m, x, i: m.create_variables("z", k=True), TypeError, "must be an int"),
    ("too_many_variables", lambda m, x, i: m.create_variables("z", k=2 ** 31), ValueError, "beyond"),
    ("no_index_names", lambda m, x, i: m.get_indexes([]), ValueError, "non-empty sequence"),
    ("index_names_not_sequence", lambda m, x, i: m.get_indexes(5), TypeError, "has no len()"),
    ("reserved_index", lambda m, x, i: m.get_indexes(["_bxpr_aux", "k"]), VariableError, "are reserved"),
    ("index_on_variable", lambda m, x, i: m.get_indexes(["x", "k"]), VariableError, "Index named x is already"),
    ("index_underscore", lambda m, x, i: m.get_indexes(["_k", "k"]), FormulaError, "identifier"),
    ("index_keyword", lambda m, x, i: m.get_indexes(["in", "k"]), FormulaError, "identifier"),
    ("index_bound_name", lambda m, x, i: m.get_indexes(["range", "k"]), FormulaError, "identifier"),
    ("index_not_text", lambda m, x, i: m.get_indexes([3, "k"]), TypeError, "must be a str"),
    ("constraint_not_expression", lambda m, x, i: m.add_constraint("x(0)"), TypeError, "type 'Expression'"),
    # the model hands its for-all mapping on unchecked: a value that is no index fails where it is used
    ("forall_float_values", lambda m, x, i: m.add_constraint(x[i], i=[0.5]), TypeError, ""),
    ("forall_too_many", lambda m, x, i: m.add_constraint(x[i], i=range(10 ** 12)), FormulaError, "instances"),
    ("index_out_of_range", lambda m, x, i: m.add_constraint(x[i] | x[i + 1], i=range(3)), IndexError, "size 3"),
    ("constant_out_of_range", lambda m, x, i: m.add_constraint(x[0] | x[3]), IndexError, "size 3"),
    ("unbound_index", lambda m, x, i: m.add_constraint(x[i] | x[0]), FormulaError, "not bound"),
    # a sum over an index that nothing binds is empty: a comparison no value meets is a contradiction
    ("unbound_index_always_false", lambda m, x, i: m.add_constraint(Sum(x[i]) <= -1), FormulaError,
     "Contradiction was detected"),
    ("unbound_index_soft", lambda m, x, i: m.add_soft_constraint(x[i] + x[0]), FormulaError, "index i is not bound"),
    # a sum is no Boolean formula: its transform is missing
    ("sum_as_hard", lambda m, x, i: m.add_constraint(x[0] + x[1]), AttributeError, "no attribute 'tseytin'"),
    ("contradiction", lambda m, x, i: m.add_constraint(x[0] & ~x[0]), FormulaError, "Contradiction was detected"),
    ("weight_float", lambda m, x, i: m.add_soft_constraint(x[0], 1.5), TypeError,
     "Type 'Expression' or 'int' is expected"),
    ("weight_beyond_doubles", lambda m, x, i: m.add_soft_constraint(x[0], -2 ** 53), ValueError, "weight"),
    # the storage's doubles would keep 2 ** 53
    ("weight_odd_beyond_doubles", lambda m, x, i: m.add_soft_constraint(x[0], 2 ** 53 + 1), ValueError, "weight"),
    ("soft_not_sum", lambda m, x, i: m.add_soft_constraint(x[0] | x[1]), FormulaError, "soft constraints"),
    ("target_not_expression", lambda m, x, i: m.add_target(3), TypeError, "type 'Expression'"),
    ("target_boolean", lambda m, x, i: m.add_target(x[0] | x[1]), TargetError, "pseudo-boolean function"),
    ("save_name_none", lambda m, x, i: m.save_to_file(None), TypeError, "has no len()"),
    # a Boolean formula as a term of a sum fails with the exception of its evaluation
    ("comparison_times_int", lambda m, x, i: m.add_constraint(3 * (x[0] + x[1] >= 1) <= 1), AttributeError,
     "no attribute 'to_pb'"),
    ("comparison_plus_variable", lambda m, x, i: m.add_constraint((x[0] + x[1] >= 1) + x[2] <= 1), TypeError,
     "__add__(): incompatible function arguments"),
    ("negated_comparison_in_sum", lambda m, x, i: m.add_constraint(-1 * (x[0] <= 0) + x[1] >= 0), TypeError,
     "__rmul__(): incompatible function arguments"),
    ("or_in_sum", lambda m, x, i: m.add_constraint(2 * (x[0] | x[1]) + x[2] <= 2), TypeError,
     "__add__(): incompatible function arguments"),
    ("complement_in_sum", lambda m, x, i: m.add_constraint(3 * ~x[2] + x[1] <= 2), TypeError,
     "__add__(): incompatible function arguments"),
    ("or_in_soft_sum", lambda m, x, i: m.add_soft_constraint((x[0] | x[1]) + x[2], 2), TypeError,
     "__add__(): incompatible function arguments"),
]


# A text of one model handed to another, naming what this model lacks: the evaluation fails as it
# fails on any name its namespace lacks.
OTHER_MODEL = [
    ("hard", lambda m, y, k: m.add_constraint(m.x[0] | y[1]), NameError, "name 'y' is not defined"),
    ("soft", lambda m, y, k: m.add_soft_constraint(y[0] + m.x[1], 2, True), NameError, "name 'y' is not defined"),
    ("index", lambda m, y, k: m.add_constraint(m.x[k] | m.x[2], k=range(2)), NameError, "name 'k' is not defined"),
    ("nobody's", lambda m, y, k: m.add_constraint(m.x[0] | Expression("zz(0).to_bx()")), NameError,
     "name 'zz' is not defined"),
    # their variable y meets this model's index y
    ("index_of_this_name", lambda m, y, k: m.add_constraint(y[0] | m.x[0]), TypeError,
     "'Index' object is not callable"),
]


@pytest.mark.parametrize("case,call,error,text", OTHER_MODEL, ids=[c[0] for c in OTHER_MODEL])
def test_a_name_of_another_model_fails_as_its_evaluation(mgr, case, call, error, text):
    theirs = Model(mgr, "theirs", False)
    y = theirs.create_variables("y", i=2)
    k = theirs.get_indexes(["k"])
    mine = Model(mgr, "mine", False)
    mine.x = mine.create_variables("x", i=3)
    if case == "index_of_this_name":
        mine.get_indexes(["y"])
    with pytest.raises(error) as e:
        call(mine, y, k)
    assert str(e.value) == text


# A variable of another model whose name this model has too: its text alone would name this model's
# variable. (model, the other model, Sum): the refusal and the name it gives.
SAME_NAME = "x is a variable of model <{theirs}>; model <{mine}> takes only its own variables, and its variable x " \
            "is another one"
OTHER_MODEL_VARIABLE = [
    ("hard", lambda m, t: m.add_constraint(~t.x[0]), SAME_NAME),
    ("hard_mixed", lambda m, t: m.add_constraint(m.x[1] | t.x[0]), SAME_NAME),
    # beyond this model's x: refused as another model's, not as an index out of range
    ("beyond_own_dimension", lambda m, t: m.add_constraint(t.x[4]), SAME_NAME),
    ("soft", lambda m, t: m.add_soft_constraint(m.z[0] + 2 * t.x[1], 3, True), SAME_NAME),
    ("target", lambda m, t: m.add_target(Sum(t.x[t.i], i=range(2))), SAME_NAME),
    ("in_a_sequence", lambda m, t: m.add_constraint(OrIt([m.z[0], t.x[1]])), SAME_NAME),
    ("under_a_comparison", lambda m, t: m.add_constraint(IfThenElse(m.z[0], t.x[0] + m.z[1] <= 1, m.z[1])),
     SAME_NAME),
]


@pytest.mark.parametrize("enc", PATHS)
@pytest.mark.parametrize("case,call,text", OTHER_MODEL_VARIABLE, ids=[c[0] for c in OTHER_MODEL_VARIABLE])
def test_a_variable_of_another_model_is_refused(mgr, enc, case, call, text):
    names = {"theirs": f"theirs_{case}_{enc}", "mine": f"mine_{case}_{enc}"}
    theirs = Model(mgr, names["theirs"], enc)
    theirs.x = theirs.create_variables("x", i=5)
    theirs.i = theirs.get_indexes(["i"])
    mine = Model(mgr, names["mine"], enc)
    mine.x = mine.create_variables("x", i=2)
    mine.z = mine.create_variables("z", i=2)
    with pytest.raises(FormulaError) as e:
        call(mine, theirs)
    assert str(e.value).startswith("Text refused (" + text.format(**names) + "): "), str(e.value)
    # its own variables go on working; the other model's stay its own
    mine.add_constraint(mine.x[0] | ~mine.z[1])
    theirs.add_constraint(theirs.x[4] & ~theirs.x[0])
    assert mine.build_cnf() and theirs.build_cnf()


@pytest.mark.parametrize("name,call,error,text", BAD_INPUT, ids=[c[0] for c in BAD_INPUT])
def test_bad_input_leaves_the_model_unchanged(mgr, name, call, error, text):
    model = Model(mgr, "bad", False)
    x = model.create_variables("x", i=3)
    i = model.get_indexes(["i"])
    model.add_constraint(x[0] | x[1])
    before = snapshot(model)
    with pytest.raises(error) as e:
        call(model, x, i)
    assert text in str(e.value)
    assert snapshot(model) == before
    model.add_constraint(x[i] | x[2], i=range(2))  # the model goes on working
    assert model.build_cnf()


def test_boolean_term_of_a_target_fails_in_its_evaluation(mgr):
    model = Model(mgr, "bad_target", False)
    x = model.create_variables("x", i=2)
    model.add_target(x[0] + ~x[1])
    with pytest.raises(AttributeError, match="'plivex.korvel.bxpr.Complement' object has no attribute 'to_pb'"):
        model.build_cnf(1, True)


# The encoder's refusal prints the constraint with the comparison's own brackets: read without
# them, 3 * (x0 + x1) >= 1 would be another row.
ENCODER_TERMS = [
    (lambda x: 3 * (x[0] + x[1] >= 1) <= 1,
     "not a linear expression: (x[0] + x[1]) >= 1 in (3 * ((x[0] + x[1]) >= 1)) <= 1"),
    (lambda x: (x[0] + x[1] >= 1) + x[2] <= 1,
     "not a linear expression: (x[0] + x[1]) >= 1 in (((x[0] + x[1]) >= 1) + x[2]) <= 1"),
    (lambda x: -1 * (x[0] <= 0) + x[1] >= 0,
     "not a linear expression: x[0] <= 0 in ((-1 * (x[0] <= 0)) + x[1]) >= 0"),
]


@pytest.mark.parametrize("build,text", ENCODER_TERMS, ids=["times_int", "plus_variable", "negated"])
def test_encoder_names_a_comparison_in_a_sum_with_its_brackets(mgr, build, text):
    model = Model(mgr, "bad_terms", True)
    x = model.create_variables("x", i=3)
    model.add_constraint(build(x))
    with pytest.raises(BuildError, match=re.escape(text)):
        model.build_cnf()


def test_constructor_arguments_are_taken_as_given(mgr):
    with pytest.raises(TypeError):
        Model(mgr, 3)  # the name goes into a log line
    for name, flag in (("", False), ("m", 1), ("m", 0)):
        model = Model(mgr, name, flag)
        x = model.create_variables("x", i=2)
        model.add_constraint(x[0] | x[1])
        assert model.build_cnf() and model._use_formula_encoder == flag
        assert mgr.run() == 10
    model = Model(None, "m")
    model.add_constraint(model.create_variables("x", i=1)[0])
    with pytest.raises(BuildError, match="Korv manager is not set or empty"):
        model.build_cnf()


def soft_units(model):
    return [(list(c.lits), c.weight) for c in model.get_cnf_storage().get_soft_clauses()]


# What the model takes as it is given, each with what a model written the other way gives.
TAKEN = [
    ("weight_true", lambda m, x: m.add_soft_constraint(x[0] - 2 * x[1], True),
     lambda m, x: m.add_soft_constraint(x[0] - 2 * x[1], 1)),
    ("minimization_by_truth", lambda m, x: m.add_soft_constraint(x[0] - 2 * x[1], 2, "yes"),
     lambda m, x: m.add_soft_constraint(x[0] - 2 * x[1], 2, True)),
    ("minimization_zero", lambda m, x: m.add_soft_constraint(x[0] - 2 * x[1], 2, 0),
     lambda m, x: m.add_soft_constraint(x[0] - 2 * x[1], 2, False)),
]


@pytest.mark.parametrize("name,given,plain", TAKEN, ids=[c[0] for c in TAKEN])
def test_arguments_are_taken_by_their_value(mgr, name, given, plain):
    built = []
    for add in (given, plain):
        model = Model(mgr, name, False)
        x = model.create_variables("x", i=2)
        add(model, x)
        assert model.build_wcnf()
        built.append(soft_units(model))
    assert built[0] == built[1]


def test_names_indexes_and_literals_as_written(mgr):
    model = Model(mgr, "names", False)
    x = model.create_variables("x", i=3)
    k = model.get_indexes(["k"])
    # a variable may bear an index's name (the index itself is then shadowed in texts)
    assert model.create_variables("k", n=1).name == "k"
    # a refused index name keeps the names before it
    with pytest.raises(VariableError, match="Index named x is already in use"):
        model.get_indexes(["i", "x"])
    assert "i" in model._indexes and k is not model._indexes.get("i")
    model.add_constraint(x[0] | x[1])
    assert model.build_cnf()
    storage = mgr.get_input_cnf_storage()
    model.add_preliminary_var_value(-2)  # the literal -2 itself
    model.add_preliminary_var_value(3, True)
    model.add_preliminary_var_value(3)  # a variable keeps its first preliminary literal
    assert sorted(storage.get_prefatory_values()) == [-3, -2]


def test_truth_of_a_comparison_is_refused(mgr):
    model = Model(mgr, "truth", False)
    x = model.create_variables("x", i=2)
    with pytest.raises(FormulaError):
        1 <= x[0] + x[1] <= 1
    with pytest.raises(FormulaError):
        x[0] + x[1] != 1
    assert bool(x[0] + x[1]) and bool(x[0] | x[1])


# ---------------------------------------------------------------------------------------------------
# Refused texts: nothing in them runs.

EVIL = "__import__('os').system('touch CANARY')"
ESCAPE = ("[c for c in ().__class__.__base__.__subclasses__() if c.__name__ == '_wrap_close'][0]"
          ".__init__.__globals__['system']('touch CANARY')")

REFUSED = [
    ("import_in_text", lambda m, x, i: m.add_constraint(Expression(EVIL, False))),
    ("dunder_attribute", lambda m, x, i: m.add_constraint(Expression("x(0).to_bx().__class__", False))),
    ("subclasses_walk", lambda m, x, i: m.add_constraint(
        Expression("bx.or_s([c for c in ().__class__.__base__.__subclasses__()])", False))),
    ("builtin_open", lambda m, x, i: m.add_constraint(Expression("open('CANARY', 'w')", False))),
    ("lambda", lambda m, x, i: m.add_constraint(Expression("(lambda: bx.one())()", False))),
    ("keyword_call", lambda m, x, i: m.add_constraint(Expression("bx.or_s(xs=[])", False))),
    ("string_subscript_index", lambda m, x, i: m.add_constraint(x[EVIL] | x[0])),
    ("forall_string_range", lambda m, x, i: m.add_constraint(x[i], i=EVIL)),
    # a range text reaches the expansion's own evaluation: there it is checked, or it escapes the empty builtins
    ("forall_string_range_escape", lambda m, x, i: m.add_constraint(x[i], i=ESCAPE)),
    ("sum_range_key", lambda m, x, i: m.add_constraint(
        Sum(x[i], **{"i in range(2)] + [" + EVIL + " for i": range(2)}) >= 1)),
    ("sum_string_range", lambda m, x, i: m.add_constraint(Sum(x[i], i=EVIL) >= 1)),
    ("soft_text", lambda m, x, i: m.add_soft_constraint(Expression(EVIL))),
    ("target_text", lambda m, x, i: (m.add_target(Expression(EVIL)), m.build_cnf(1, True))),
    ("index_name", lambda m, x, i: m.get_indexes([EVIL])),
    ("huge_power", lambda m, x, i: m.add_constraint(Sum(pow_expression(2, 10 ** 9) * x[0]) >= 1)),
    ("huge_range", lambda m, x, i: m.add_constraint(Sum(x[0], k="range(10 ** 12)") >= 1)),
    ("sequence_repeat", lambda m, x, i: m.add_constraint(Expression("bx.or_s([x(0).to_bx()] * 10 ** 9)", False))),
]


@pytest.mark.parametrize("name,call", REFUSED, ids=[c[0] for c in REFUSED])
def test_texts_with_code_are_refused(mgr, tmp_path, monkeypatch, name, call):
    monkeypatch.chdir(tmp_path)
    model = Model(mgr, "evil", False)
    x = model.create_variables("x", i=3)
    i = model.get_indexes(["i"])
    with pytest.raises((FormulaError, OverflowError, TypeError, SyntaxError, NameError)):
        call(model, x, i)
    assert not (tmp_path / "CANARY").exists()
    assert model._manager.cnt_pbvar == 0 and not model._manager.name2pb  # reset after the failure


# Powers of powers: each step passes the exponent bound while the number doubles its digits
# 64-fold. Run in a child, so that a text that runs away ends in the time-out.
POWERS_CHILD = r"""
import tempfile
import plivex.korvel as kve
from trellan import Model, Sum, pow_expression
from trellan.encode.expressions import Expression
m = kve.manager()
assert m.init({"c": "(no)", "log_file_folder": tempfile.mkdtemp(), "log_console_enable": "false"})
model = Model(m, "powers", False)
x = model.create_variables("x", i=3)
i = model.get_indexes(["i"])
cases = [
    lambda: model.add_constraint(Expression("FormulaPB(((((10**64)**64)**64)**64)**64 * x(0).to_pb(), "
                                            "pb.Comparator_type.GEQ, 1).to_bx(manager)", False)),
    lambda: model.add_constraint(Sum(pow_expression(pow_expression(pow_expression(10, 64), 64), 64) * x[0]) >= 1),
    lambda: model.add_constraint(x[0], k="range(((7**60)**60)**60)"),
    lambda: model.add_constraint(Sum(x[0], k="range(1 - ((3**64)**64)**64)") >= 1),
]
for case in cases:
    try:
        case()
        print("accepted", flush=True)
    except Exception as e:
        print(type(e).__name__, str(e)[:120], flush=True)
"""


def test_powers_of_powers_are_refused_at_once():
    env = dict(os.environ)
    roots = {str(pathlib.Path(module.__file__).resolve().parents[1]) for module in (kve, trellan)}
    env["PYTHONPATH"] = os.pathsep.join([*roots, env.get("PYTHONPATH", "")])
    r = subprocess.run([sys.executable, "-P", "-X", "faulthandler", "-c", POWERS_CHILD], capture_output=True, text=True,
                       timeout=120, env=env, check=False)
    assert r.returncode == 0, r.stderr[-3000:]
    lines = r.stdout.splitlines()
    assert len(lines) == 4 and all(line.startswith("FormulaError") and "beyond 1024 bits" in line for line in lines), lines


def test_encoder_path_hands_texts_to_its_own_parser(mgr, tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    model = Model(mgr, "evil_enc", True)
    x = model.create_variables("x", i=3)
    model.add_constraint(Expression(EVIL, False))
    model.add_constraint(x["open('CANARY', 'w')"] | x[0])
    with pytest.raises(BuildError):
        model.build_cnf()
    assert not (tmp_path / "CANARY").exists()


# ---------------------------------------------------------------------------------------------------
# Builds hand storage and interpreter over together.

def test_a_failed_build_keeps_what_the_manager_had(mgr):
    good = Model(mgr, "good", False)
    x = good.create_variables("x", i=2)
    good.add_constraint(x[0] | x[1])
    assert good.build_cnf()
    lits, interpreter = mgr.get_input_cnf_storage().get_input_lits(), mgr.get_witness_interpreter()
    bad = Model(mgr, "bad_enc", True)
    y = bad.create_variables("y", i=2)
    bad.add_constraint(Expression("bx.or_s([y(0).to_bx(), y(7).to_bx()])", False))
    with pytest.raises(BuildError, match="formula encoder"):
        bad.build_cnf()
    target = Model(mgr, "contradiction", False)
    z = target.create_variables("z", i=2)
    target.add_constraint(z[0] | z[1])
    target.add_target(z[0] + z[1])
    with pytest.raises(FormulaError, match="Contradiction was detected in target"):
        target.build_cnf(-1, True)
    assert mgr.get_input_cnf_storage().get_input_lits() == lits
    assert mgr.get_witness_interpreter() is interpreter
    assert good.build_cnf() and mgr.run() == 10


@pytest.mark.parametrize("mapping, committed", [(lambda: None, None), (kve.var_mapping, False)],
                         ids=["no_mapping", "tables_not_built"])
def test_a_build_without_an_interpreter_still_hands_its_storage_over(mgr, monkeypatch, mapping, committed):
    other = Model(mgr, "before", False)
    other.add_constraint(other.create_variables("w", i=1)[0])
    assert other.build_cnf()
    interpreter = mgr.get_witness_interpreter()
    model = Model(mgr, "unmapped", False)
    x = model.create_variables("x", i=2)
    model.add_constraint(x[0] | x[1])
    monkeypatch.setattr(model, "get_var_mapping", mapping)
    assert model.build_cnf() is False
    # the manager runs the new storage, with the interpreter it had
    assert mgr.get_input_cnf_storage() is model.get_cnf_storage()
    assert mgr.get_witness_interpreter() is interpreter and model._is_wcnf is committed
    assert mgr.run() == 10


def test_outputs_and_preliminary_values(mgr, tmp_path):
    model = Model(mgr, "out", False)
    x = model.create_variables("x", i=3)
    model.add_constraint(x[0] | ~x[1])
    assert not model.save_metrics_json(str(tmp_path / "m.json")) and not model.check_another_witness()
    assert model.build_cnf()
    model.save_to_file(str(tmp_path / "out"), "wcnf")
    text = (tmp_path / "out.cnf").read_text()
    assert "p cnf 3 1\n1 -2 0" in text
    model.add_preliminary_var_value(2, True)
    model.add_preliminary_var_value(2)
    assert mgr.get_input_cnf_storage().get_prefatory_values() == [-2]
    # 0 names no variable: it is offered as given, and the solvers pass it over
    model.add_preliminary_var_value(0)
    assert mgr.get_input_cnf_storage().get_prefatory_values() == [0, -2]
    assert mgr.run() == 10
    assert model.get_var_index(7) == 7


# ---------------------------------------------------------------------------------------------------
# Solving through the manager.

def solve(mgr, model):
    assert model.build_cnf()
    return mgr.run()


def values(mgr, name):
    return mgr.get_witness_interpreter().get_sat_var_values(name).get_ndarray()


@pytest.mark.parametrize("enc", PATHS)
def test_queens(mgr, enc):
    n = 8
    model = Model(mgr, "queens", enc)
    q = model.create_variables("q", r=n, c=n)
    i, j = model.get_indexes("ij")
    model.add_constraint(Sum(q[i, j], j=range(n)) == 1, i=range(n))
    model.add_constraint(Sum(q[i, j], i=range(n)) <= 1, j=range(n))
    for d in range(-(n - 2), n - 1):
        diag = [q[r, r - d] for r in range(n) if 0 <= r - d < n]
        anti = [q[r, d + n - 1 - r] for r in range(n) if 0 <= d + n - 1 - r < n]
        model.add_constraint(SumIt(diag) <= 1)
        model.add_constraint(SumIt(anti) <= 1)
    assert solve(mgr, model) == 10
    board = values(mgr, "q").reshape(-1)[:n * n].reshape(n, n)
    placed = list(zip(*np.nonzero(board == 1)))
    assert len(placed) == n
    for (a, b), (c, d) in itertools.combinations(placed, 2):
        assert a != c and b != d and abs(a - c) != abs(b - d)


@pytest.mark.parametrize("enc", PATHS)
def test_colouring_added_one_by_one(mgr, enc):
    rng = random.Random(3)
    n, k = 40, 4
    planted = [rng.randrange(k) for _ in range(n)]
    edges = [(a, b) for a, b in itertools.combinations(range(n), 2) if planted[a] != planted[b] and rng.random() < 0.3]
    model = Model(mgr, "colour", enc)
    x = model.create_variables("x", v=n, c=k)
    v, c = model.get_indexes("vc")
    model.add_constraint(Sum(x[v, c], c=range(k)) == 1, v=range(n))
    for a, b in edges:
        model.add_constraint(~x[a, c] | ~x[b, c], c=range(k))
    assert solve(mgr, model) == 10
    colour = values(mgr, "x").reshape(-1)[:n * k].reshape(n, k).argmax(axis=1)
    assert all(colour[a] != colour[b] for a, b in edges)


PUZZLE = ("530070000600195000098000060800060003400803001700020006060000280000419005000080079")


def test_sudoku(mgr):
    model = Model(mgr, "sudoku", False)
    s = model.create_variables("s", r=9, c=9, v=9)
    r, c, v, b = model.get_indexes(["r", "c", "v", "b"])
    model.add_constraint(Sum(s[r, c, v], v=range(9)) == 1, r=range(9), c=range(9))
    model.add_constraint(Sum(s[r, c, v], c=range(9)) == 1, r=range(9), v=range(9))
    model.add_constraint(Sum(s[r, c, v], r=range(9)) == 1, c=range(9), v=range(9))
    for br, bc in itertools.product(range(3), range(3)):
        cells = [s[3 * br + p, 3 * bc + q, v] for p in range(3) for q in range(3)]
        model.add_constraint(SumIt(cells) == 1, v=range(9))
    for k, ch in enumerate(PUZZLE):
        if ch != "0":
            model.add_constraint(s[k // 9, k % 9, int(ch) - 1])
    assert solve(mgr, model) == 10
    grid = values(mgr, "s").reshape(-1)[:729].reshape(9, 9, 9).argmax(axis=2) + 1
    assert all(PUZZLE[k] in ("0", str(grid[k // 9, k % 9])) for k in range(81))
    for line in list(grid) + list(grid.T) + [grid[3 * a:3 * a + 3, 3 * e:3 * e + 3].reshape(-1)
                                             for a in range(3) for e in range(3)]:
        assert sorted(line) == list(range(1, 10))


# Arrays declared last and named in no constraint: the witness must still give a value for each of
# them (the encoder's storage once counted only the variables its clauses name, and no value of any
# array could be read). Oracle: the constraints evaluated in Python on the values read back.
UNNAMED = [
    ("cdst", False, lambda x: ~x[1], lambda v: not v["x"][1], None),
    ("ksat", False, lambda x: ~x[1], lambda v: not v["x"][1], None),
    ("glcs", False, lambda x: x[0] | x[1], lambda v: v["x"][0] or v["x"][1], None),
    # weighted: x[0] costs 3 when true, x[1] 2 when false; optimum 0 at x = (0, 1)
    ("msat", True, lambda x: x[0] | x[1], lambda v: (v["x"][0] or v["x"][1]) and not v["x"][0] and v["x"][1],
     [(lambda x: x[0], 3, True), (lambda x: x[1], 2, False)]),
]


@pytest.mark.parametrize("enc", PATHS)
@pytest.mark.parametrize("family,weighted,hard,holds,soft", UNNAMED, ids=[c[0] for c in UNNAMED])
def test_arrays_in_no_constraint_keep_their_values(tmp_path, enc, family, weighted, hard, holds, soft):
    m = kve.manager()
    assert m.init({"c": "(no)", "log_file_folder": str(tmp_path), "log_console_enable": "false",
                   family + ".algorithm_enable": "true", "witness_interpreter_use": "true"})
    model = Model(m, "unnamed", enc)
    x = model.create_variables("x", i=2)
    model.create_variables("y", i=2)
    model.create_variables("z", i=2, j=2)
    model.add_constraint(hard(x))
    for term, weight, minimization in soft or []:
        model.add_soft_constraint(term(x), weight, minimization)
    assert (model.build_wcnf() if weighted else model.build_cnf())
    status = m.run()
    try:
        assert status == (30 if weighted else 10)
        got = {}
        for name in ("x", "y", "z"):
            a = m.get_witness_interpreter().get_sat_var_values(name)
            assert a is not None, name
            got[name] = a.get_ndarray().reshape(-1).tolist()
        assert [len(got[k]) for k in "xyz"] == [2, 2, 4]
        assert all(b in (0, 1) for k in "xyz" for b in got[k]), got
        assert holds(got), got
    finally:
        m.stop()


@pytest.mark.skipif(shutil.which("picosat") is None, reason="picosat is not installed")
@pytest.mark.parametrize("enc", PATHS)
def test_pigeonhole_unsat_confirmed_by_picosat(mgr, enc, tmp_path):
    model = Model(mgr, "pigeons", enc)
    p = model.create_variables("p", i=6, h=5)
    i, h = model.get_indexes("ih")
    model.add_constraint(Or(p[i, h], h=range(5)), i=range(6))
    model.add_constraint(Sum(p[i, h], i=range(6)) <= 1, h=range(5))
    assert solve(mgr, model) == 20
    model.save_to_file(str(tmp_path / "pigeons"))
    run = subprocess.run(["picosat", str(tmp_path / "pigeons.cnf")], capture_output=True, text=True)
    assert run.returncode == 20 and "s UNSATISFIABLE" in run.stdout


def classic_wcnf(path):
    """The file in the form with a top weight, for a peer that reads that form."""
    lines = path.read_text().splitlines()
    soft = [l for l in lines if l[:1].isdigit()]
    top = 1 + sum(int(l.split()[0]) for l in soft)
    out = []
    for l in lines:
        if l.startswith("p wcnf"):
            out.append(" ".join(l.split()[:4] + [str(top)]))
        elif l.startswith("h "):
            out.append(f"{top} {l[2:]}")
        else:
            out.append(l)
    path.write_text("\n".join(out) + "\n")


@pytest.mark.skipif(shutil.which("clasp") is None, reason="clasp is not installed")
@pytest.mark.parametrize("enc", PATHS)
def test_weighted_model_optimum_matches_clasp_and_brute_force(mgr, enc, tmp_path):
    rng = random.Random(11)
    n = 18
    weights = [rng.randint(1, 9) for _ in range(n)]
    triples = [rng.sample(range(n), 3) for _ in range(30)]
    model = Model(mgr, "cover", enc)
    x = model.create_variables("x", i=n)
    for a, b, c in triples:
        model.add_constraint(x[a] | x[b] | ~x[c])
    model.add_soft_constraint(SumIt([w * x[k] for k, w in enumerate(weights)]), 1, True)
    model.add_soft_constraint(x[0] - x[1], 5, False)
    assert model.build_wcnf()
    model.save_to_file(str(tmp_path / "cover"))
    classic_wcnf(tmp_path / "cover.wcnf")
    run = subprocess.run(["clasp", str(tmp_path / "cover.wcnf")], capture_output=True, text=True)
    assert run.returncode == 30, run.stdout
    optimum = int([l for l in run.stdout.splitlines() if l.startswith("o ")][-1].split()[1])
    bits = ((np.arange(2 ** n)[:, None] >> np.arange(n)) & 1).astype(bool)
    ok = np.ones(2 ** n, dtype=bool)
    for a, b, c in triples:
        ok &= bits[:, a] | bits[:, b] | ~bits[:, c]
    objective = bits.astype(np.int64) @ np.array(weights) + 5 * (1 - (bits[:, 0].astype(int) - bits[:, 1]))
    assert optimum == objective[ok].min()


# An exclusive-or is written as its Tseytin parity expansion, 2^n clauses for n arguments: up to
# 14 arguments (16,385 clauses with the root's unit) it builds, and a model has odd parity; from 15
# on it is refused with the size (20 arguments once took 1,048,577 clauses, 3.4 GB and 46 s to
# build). Folds of ^ and XORs under another connective are the same n-ary exclusive-or.
XOR_FORMS = [("XorIt", lambda x, i, n: XorIt([x[k] for k in range(n)])),
             ("Xor over an index", lambda x, i, n: Xor(x[i], i=range(n))),
             ("fold of ^", lambda x, i, n: functools.reduce(operator.xor, [x[k] for k in range(n)])),
             ("under an or", lambda x, i, n: XorIt([x[k] for k in range(n)]) | x[n])]


@pytest.mark.parametrize("enc", PATHS)
@pytest.mark.parametrize("name,form", XOR_FORMS, ids=[c[0] for c in XOR_FORMS])
def test_exclusive_or_expands_to_a_named_size(tmp_path, enc, name, form):
    m = kve.manager()
    assert m.init({"c": "(no)", "log_file_folder": str(tmp_path), "log_console_enable": "false",
                   "cdst.algorithm_enable": "true", "witness_interpreter_use": "true"})
    for n in (14, 15, 24):
        model = Model(m, f"xor{n}", enc)
        x = model.create_variables("x", i=n + 1)
        i = model.get_indexes(["i"])
        size = f"{n} arguments give 2^{n} Tseytin clauses, above the limit of 16384 (2^14)"
        if n > 14 and not enc:
            # the container transforms the constraint as it takes it: bxpr's refusal comes out there
            with pytest.raises(ValueError, match=re.escape(size)):
                model.add_constraint(form(x, i, n))
            continue
        model.add_constraint(form(x, i, n))
        if n > 14:
            # the encoder logs the refusal (read below) and refuses the build; the exception names
            # the size itself, for a user whose log is off (or not yet written: it was not before stop)
            with pytest.raises(BuildError, match="formula encoder: constraint 0: .*" + re.escape(size)):
                model.build_cnf()
            continue
        assert solve(m, model) == 10
        v = values(m, "x").reshape(-1).tolist()
        assert sum(v[:n]) % 2 == 1 or (name == "under an or" and v[n] == 1)
    m.stop()
    if enc:
        log = "".join(p.read_text(errors="replace") for p in tmp_path.rglob("*.log"))
        for n in (15, 24):
            assert f"{n} arguments give 2^{n} Tseytin clauses, above the limit of 16384 (2^14)" in log
