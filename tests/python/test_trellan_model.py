"""LinearModel: building, solving with ULMO, reading results, and the refusals of bad input."""
import itertools
import math
import os
import pathlib
import re
import signal

import numpy as np
import pytest

import plivex.korvel as kve
from trellan import LinearExpression, LinearExpressionArray, LinearModel, QuadExpression, Variable, VariableArray, quicksum
from trellan._exceptions import BuildError, FormulaError, SolverError, VariableError
from lp_file_writer import glpsol_objective, write_free_mps
from trellan_support import make_manager, storage_snapshot
from conftest import DATA

ULMO = kve.algorithm_type.ulmo
VAVO = kve.algorithm_type.vavo
# min 2 x0 + 3 x1 + x2 + 1 s.t. x0 + x1 >= 2, x1 + x2 <= 4, x0 - x2 == 0.5, 1 <= x0 + x2 <= 6, 0 <= x <= 10
A = np.array([[1.0, 1.0, 0.0], [0.0, 1.0, 1.0], [1.0, 0.0, -1.0], [1.0, 0.0, 1.0]])
COST = np.array([2.0, 3.0, 1.0])


def build(manager, way):
    model = LinearModel(manager, way, ULMO)
    x = model.create_variable("x", shape=(3,), ub=10)
    names = ["r0", "r1", "r2", "r3"]
    if way == "operators":
        model.add_constraint(x[0] + x[1] >= 2, "r0")
        model.add_constraint(x[1] + x[2] <= 4, "r1")
        model.add_constraint(x[0] - x[2] == 0.5, "r2")
        model.add_range_constraint(x[0] + x[2], 1, 6, "r3")
        model.minimize(2 * x[0] + 3 * x[1] + x[2] + 1)
    elif way == "quicksum":
        rows = [quicksum(A[i, j] * x[j] for j in range(3) if A[i, j]) for i in range(4)]
        model.add_constraints([rows[0] >= 2, rows[1] <= 4, rows[2] == 0.5], names[:3])
        model.add_range_constraint(rows[3], 1, 6, "r3")
        model.minimize(quicksum([quicksum(c * v for c, v in zip(COST, x)), 1]))
    else:
        rows = A @ x
        model.add_constraints(rows[0:1] >= 2, "r0")
        model.add_constraints(rows[1:2] <= 4, "r1")
        model.add_constraints(rows[2:3] == 0.5, "r2")
        model.add_range_constraints(rows[3:], 1, 6, ["r3"])
        model.minimize(x @ COST + 1)
    return model, x


@pytest.fixture
def manager(tmp_path):
    m = make_manager(tmp_path)
    yield m
    m.stop()


def test_three_ways_build_equal_models_with_the_glpsol_optimum(manager, tmp_path):
    built = [build(manager, way) for way in ("operators", "quicksum", "arrays")]
    snapshots = [storage_snapshot(model.storage) for model, _ in built]
    assert snapshots[0] == snapshots[1] == snapshots[2]
    sign, offset = write_free_mps(built[0][0].storage, tmp_path / "small.mps", glpk=True)
    status, expected = glpsol_objective(tmp_path / "small.mps", tmp_path / "small.out", False, sign, offset)
    assert status == "OPTIMAL"
    for model, x in built:
        assert model.solve() == 30 and model.is_solved()
        assert model.get_objective_value() == pytest.approx(expected)
        v = x.values
        # the optimum is feasible and its objective is the reported one
        assert (A[:2] @ v)[0] >= 2 - 1e-9 and (A @ v)[1] <= 4 + 1e-9 and abs((A @ v)[2] - 0.5) < 1e-9
        assert COST @ v + 1 == pytest.approx(expected)
        assert model.get_result("x") == pytest.approx(v)
        assert model.block_values_to_string("x", 3) == "x (3,) = " + ", ".join(format(t, ".3g") for t in v)


@pytest.mark.parametrize("rows, cost, status", [
    ([(np.array([1.0, 1.0]), -math.inf, -1.0)], np.array([1.0, 1.0]), 20),  # x + y <= -1 with x, y >= 0
    ([(np.array([1.0, -1.0]), -math.inf, 1.0)], np.array([-1.0, 0.0]), 22),  # min -x with x - y <= 1
])
def test_infeasible_and_unbounded_give_no_values(manager, rows, cost, status):
    model = LinearModel(manager, "m", ULMO)
    x = model.create_variable("x", shape=(2,))
    for coefs, lo, up in rows:
        model.add_range_constraint(x.dot(coefs), lo, up)
    model.minimize(x @ cost)
    assert model.solve() == status
    assert model.get_result_code() == status and not model.is_solved()
    assert model.get_status() is None and model.get_witness_data() is None  # an LP family keeps no witness
    assert model.get_solution_values() is None and model.get_objective_value() is None
    assert x.values is None and x[0].value is None and model.get_results() == {}
    assert model.solution_to_strings() == ["x (2,) = <no solution>"]


@pytest.mark.parametrize("limit", [{"vavo.mip_max_nodes": "3"}, {"vavo.time_limit": "0.5"}])
def test_an_incumbent_at_a_limit_is_read_back_and_a_later_lp_has_the_limit_to_itself(tmp_path, limit):
    # a multi-dimensional knapsack that no limit above lets the search prove: the run ends 102 with the
    # best point found, and that point is read like an optimum
    m = make_manager(tmp_path, ulmo=False, **{"vavo.algorithm_enable": "true"})
    rng = np.random.default_rng(1)
    weights = rng.integers(5, 40, size=(15, 150)).astype(float)
    caps = np.floor(weights.sum(axis=1) / 3)
    gains = rng.integers(10, 60, size=150).astype(float)
    model = LinearModel(m, "knapsack")
    x = model.create_variable("x", shape=(150,), vtype=kve.var_type.binary)
    model.add_constraints(weights @ x <= caps)
    model.maximize(x @ gains)
    model.set_params(limit)
    assert model.solve() == 102 and model.is_solved()
    assert model.get_result_code() == 102 and model.get_status() is None
    v = x.values
    assert v is not None and np.all(np.abs(v - np.round(v)) <= 1e-6) and np.all(weights @ v <= caps + 1e-6)
    assert model.get_objective_value() == pytest.approx(gains @ v) and gains @ v > 0
    assert model.get_result("x") == pytest.approx(v)
    # A later LP on the same manager, with the same limit in force, has the limit to itself: the time
    # of the run above used to count against it, so it ended 102 at once without values.
    lp = LinearModel(m, "after the limit")
    y = lp.create_variable("y", ub=3)
    lp.add_constraint(y <= 2)
    lp.maximize(y)
    assert lp.solve() == 30 and lp.get_objective_value() == pytest.approx(2.0) and y.value == pytest.approx(2.0)
    m.stop()


def test_solver_errors_name_the_family(manager, tmp_path):
    model = LinearModel(manager, "mip", ULMO)
    x = model.create_variable("x", shape=(2,), vtype=kve.var_type.integer, ub=3)
    model.add_constraint(x.sum() >= 1)
    model.minimize(x.sum())
    with pytest.raises(SolverError, match="<ulmo> solves continuous linear programs only, but the model has 2 "):
        model.solve()
    assert model.get_result_code() is None  # refused before the run
    x.set_continuous()
    model.minimize(x.dot(x))
    with pytest.raises(SolverError, match="the objective is quadratic"):
        model.solve()
    model.minimize(x.sum())  # a linear objective keeps the quadratic part: the message's advice drops it
    with pytest.raises(SolverError, match="the objective is quadratic"):
        model.solve()
    model.clear_objective_quad()
    assert model.solve() == 30
    default = LinearModel(manager, "default")
    y = default.add_var("y")
    default.add_constraint(y >= 1)
    default.minimize(y)
    # vavo never ran: the model's code is its family's, not the run's 30 from ulmo
    assert default.solve() == 0
    assert default.get_result_code() == 0 and default.get_solution_values() is None
    # a value text is read as far as it is a number (never refused): the run answers
    assert model.set_params({"ulmo.time_limit": "100 seconds"}) and model.solve() == 30
    # the first model's values survive the other model's run on the same manager
    assert model.get_objective_value() == 1.0 and sum(model.get_solution_values()) == 1.0


WRONG_FAMILIES = [
    # (case, algorithm_type, the exception and its text); construction takes any value. A SAT family is
    # refused before the run: with VAVO enabled beside it the run answered VAVO's 30 with no values.
    ("sat_family", kve.algorithm_type.cdst, SolverError, "Algorithm family <cdst> solves SAT and MaxSAT problems, "
                                                         "not linear programs"),
    ("maxsat_family", kve.algorithm_type.msat, SolverError, "<msat> solves SAT and MaxSAT problems"),
    # a value that is no family shows when the results are read, from the binding that reads them
    ("word", "ulmo", TypeError, "get_result_status(): incompatible function arguments"),
    ("number", 4, TypeError, "get_result_status(): incompatible function arguments"),
]


@pytest.mark.parametrize("case, family, error, text", WRONG_FAMILIES, ids=[c[0] for c in WRONG_FAMILIES])
def test_a_family_that_cannot_answer_is_refused(tmp_path, case, family, error, text):
    m = make_manager(tmp_path, **{"cdst.algorithm_enable": "true", "msat.algorithm_enable": "true",
                                  "vavo.algorithm_enable": "true"})
    model = LinearModel(m, "wrong", family)
    y = model.create_variable("y")
    model.add_constraint(y >= 1)
    model.minimize(y)
    with pytest.raises(error) as e:
        model.solve()
    assert text in str(e.value)
    assert model.get_result_code() is None and model.get_solution_values() is None
    if error is SolverError:
        assert m.get_result_status(kve.algorithm_type.vavo) == 0  # nothing ran
    m.stop()


def test_models_sharing_a_manager_keep_their_own_results(manager):
    models = []
    for k in (1.0, 2.0):
        model = LinearModel(manager, f"m{k}", ULMO)
        v = model.create_variable("v", shape=(2,))
        model.add_constraint(v[0] + v[1] >= k)
        model.minimize(v[0] + 2 * v[1])
        models.append((model, v))
    for model, _ in models:
        assert model.solve() == 30
    for (model, v), k in zip(models, (1.0, 2.0)):
        assert model.get_objective_value() == k
        assert model.get_result("v") == pytest.approx([k, 0.0]) and v[0].value == k
    manager.stop()  # cached results stay readable
    assert models[0][0].get_solution_values() == pytest.approx([1.0, 0.0])


def test_no_values_come_back_after_a_solve_without_a_solution(tmp_path):
    # The interpreter still holds the last optimum's values: read after an infeasible solve, they
    # would be handed out as this solve's answer.
    model = LinearModel(make_manager(tmp_path), "then infeasible", ULMO)
    v = model.create_variable("v", shape=(2,), ub=5)
    model.add_constraint(v.sum() >= 2)
    model.minimize(v @ np.array([1.0, 2.0]))
    assert model.solve() == 30 and model.get_result("v") == pytest.approx([2.0, 0.0])
    model.add_constraint(v.sum() <= 1)
    assert model.solve() == 20
    assert model.get_result("v") is None


def test_a_model_answers_for_its_own_family_beside_a_sat_family(tmp_path):
    # A SAT family enabled on the same manager wins the run with 10: an infeasible model was reported
    # feasible, and get_result() kept the values of the model's solve before the SAT family came.
    m = make_manager(tmp_path)
    model = LinearModel(m, "two costs", ULMO)
    v = model.create_variable("v", shape=(2,), ub=5)
    model.add_constraint(v.sum() >= 2)
    model.minimize(v @ np.array([1.0, 2.0]))
    assert model.solve() == 30 and model.get_result("v") == pytest.approx([2.0, 0.0])
    assert m.set_params({"cdst.algorithm_enable": "true"})
    cnf = kve.cnf_storage()
    cnf.add_clause([1, 2])
    m.set_input_cnf_storage(cnf)
    model.minimize(v @ np.array([2.0, 1.0]))
    assert model.solve() == 30
    assert v.values == pytest.approx([0.0, 2.0]) and model.get_result("v") == pytest.approx([0.0, 2.0])
    infeasible = LinearModel(m, "infeasible", ULMO)
    x = infeasible.create_variable("x", shape=(2,))
    infeasible.add_constraint(x.sum() <= -1)  # x >= 0
    infeasible.minimize(x.sum())
    assert infeasible.solve() == 20 and x.values is None
    assert infeasible.get_result_code() == 20 and model.get_result_code() == 30
    m.stop()


@pytest.mark.parametrize("kind", ["lp", "mip", "qp"])
def test_lp_families_answer_by_the_code_and_keep_no_witness(tmp_path, kind):
    # min (x - 0.3)^2 + (y - 0.3)^2 over x + y >= 1: 0.08 at x = y = 0.5; the LP and MIP keep its row
    # with the costs 1 and 2: 1 at (1, 0) either way.
    m = make_manager(tmp_path, ulmo=False, **{"vavo.algorithm_enable": "true"})
    model = LinearModel(m, kind)
    vtype = kve.var_type.integer if kind == "mip" else kve.var_type.floating
    x, y = model.create_variable("x", vtype=vtype, ub=4), model.create_variable("y", vtype=vtype, ub=4)
    model.add_constraint(x + y >= 1)
    if kind == "qp":
        model.minimize(x * x + y * y - 0.6 * x - 0.6 * y + 0.18)
    else:
        model.minimize(x + 2 * y)
    assert model.get_status() is None and model.get_witness_data() is None  # nothing solved yet
    assert model.solve() == 30 and model.get_result_code() == 30
    assert model.get_objective_value() == pytest.approx(0.08 if kind == "qp" else 1.0, abs=1e-6)
    assert model.get_status() is None and model.get_witness_data() is None
    model.add_constraint(x + y <= 0.5)
    assert model.solve() == 20 and model.get_result_code() == 20
    assert model.get_status() is None and model.get_witness_data() is None
    m.stop()
    assert model.get_result_code() == 20 and model.get_status() is None


def objective_at(model, point):
    """The stored objective's value at a point: offset, linear terms and the quadratic items."""
    snap = storage_snapshot(model.storage)
    value = snap["offset"] + sum(c * v for c, v in zip(snap["objective"], point))
    return value + sum(q * point[r] * point[c] for (r, c), q in snap["quad"].items())


def test_objective_setters_merge_into_the_objective(manager):
    """Each objective call sets the offset and the columns it names; the other columns keep their
    coefficients and a quadratic part stays until another one replaces it or it is cleared."""
    model = LinearModel(manager, "obj", ULMO)
    x = model.create_variable("x", shape=(3,))
    points = [(0, 0, 0), (1, 0, 0), (0, 1, 0), (0, 0, 1), (2, 1, 3)]
    steps = [  # (what is done, the objective's value at each point, worked out by hand)
        ("2x0 + 3x1 + x2", lambda: model.minimize(2 * x[0] + 3 * x[1] + x.dot([0, 0, 1])), [0, 2, 3, 1, 10]),
        # x0 + 5 over it: x1 and x2 keep 3 and 1 -> x0 + 3x1 + x2 + 5
        ("x0 + 5", lambda: model.set_objective(x[0] + 5, maximize=False), [5, 6, 8, 6, 13]),
        # 0*x0 names no column: the offset goes, x0 keeps 1 -> x0 + 3x1 + x2
        ("0*x0", lambda: model.minimize(0 * x[0]), [0, 1, 3, 1, 8]),
        # x.x + 4: the quadratic part x0^2 + x1^2 + x2^2 and the offset 4 over the linear terms
        ("x.x + 4", lambda: model.maximize(x.dot(x) + 4), [4, 6, 8, 6, 26]),
        # a linear objective keeps the quadratic part: x0 + 2x1 + x2 + x.x
        ("2x1", lambda: model.minimize(2 * x[1]), [0, 2, 3, 2, 21]),
        # x0*x1 replaces the whole quadratic part: x0 + 2x1 + x2 + x0x1
        ("x0*x1", lambda: model.minimize(x[0] * x[1]), [0, 1, 2, 1, 9]),
        ("clear_objective_quad", lambda: model.clear_objective_quad(), [0, 1, 2, 1, 7]),
        ("add_objective_item(2, 4)", lambda: model.add_objective_item(2, 4.0), [0, 1, 2, 4, 16]),
    ]
    for label, step, values in steps:
        assert step() is not False, label
        assert [objective_at(model, p) for p in points] == values, label
    assert model.sense == "min" and not model.is_objective_quadratic()
    with pytest.raises(BuildError, match="must not have boundaries"):
        model.add_target(x[1] + 0 <= 3)
    assert [objective_at(model, p) for p in points] == [0, 1, 2, 4, 16]  # a refused objective changes none


def test_objective_name_offset_direction_and_text(manager):
    model = LinearModel(manager, "obj2", ULMO)
    x, y = model.add_var("x"), model.add_var("y", lower_bound=-5)
    assert model.get_objective_name() == "" and model.sense == "min"
    model.add_target(x)
    assert model.get_objective_name() == "target"
    model.add_target(x + y, "cost")
    model.add_target(y)
    assert model.get_objective_name() == "cost"
    model.add_target(y, None)
    assert model.get_objective_name() == "None"
    model.set_objective_offset(7)
    model.add_target(x)
    assert model.get_objective_offset() == 0.0  # the expression's constant is the offset
    model.set_objective_offset(7)
    model.add_objective_offset(2)
    assert model.get_objective_offset() == 9.0
    model.set_objective_offset(math.inf)
    assert model.maximize() and model.sense == "max" and model.get_maximization()
    assert model.set_objective(x, maximize=0) is not None and model.sense == "min"
    model.set_maximization(True)
    model.set_objective(x)
    assert model.sense == "max" and model.minimize() and model.sense == "min"
    ranged = 2 * x - y + 1
    ranged.set_bounds(1, 4)
    assert model.expr_to_string(ranged) == "1 <= 2*x[0] - y[0] + 1 <= 4"
    assert model.expr_to_string(1.2345 * x, 2) == "1.2*x[0]" and model.expr_to_string(x - x) == "0"
    assert model.expr_to_string(x * x - y * x) == "x[0]^2 - y[0]*x[0]"
    with pytest.raises(BuildError, match=r"Unknown type of constraint: <class 'int'> \(expr_to_string\)"):
        model.expr_to_string(3)


def test_constraint_blocks_are_all_or_nothing(manager):
    model = LinearModel(manager, "rows", ULMO)
    x = model.create_variable("x", shape=(2, 2))
    model.add_constraints(x.sum(axis=0) <= [3, 4], "cap")
    assert model.get_constraint_names() == ["cap[0]", "cap[1]"]
    bad = [x[0, 0] >= 1, x[0, 1] + x[1, 1], x[1, 0] <= 2]
    with pytest.raises(BuildError, match=re.escape("Constraint <> has no relational operator: use '==', '<=', "
                                                   "'>=' or add_range_constraint()")):
        model.add_constraints(bad)
    with pytest.raises(BuildError, match=r"Only 0 of 4 constraints were added to the model: check the relational "):
        model.add_constraints(x)
    assert model.get_constraint_count() == 2
    with pytest.raises(BuildError, match=r"Constraint count \(3\) != name count \(2\)"):
        model.add_constraints([x[0, 0] >= 1, x[0, 1] >= 1, x[1, 1] >= 1], ["a", "b"])
    assert model.add_range_constraints(x, 0, [1, 2, 3, 4], "rng") == [2, 3, 4, 5]
    assert model.get_constraint_bounds(5) == (0.0, 4.0)
    # a range row is a less_equal row with both borders: a right-hand side keeps the upper border only
    assert model.get_constraint_type(5) == kve.ineq_type.less_equal
    assert model.set_constraint_rhs(5, 1) and model.get_constraint_bounds(5) == (-math.inf, 1.0)
    assert model.set_constraint_rhs(0, 7) and model.get_constraint_bounds(0) == (-math.inf, 7.0)
    assert model.add_constraints([]) == []


def test_a_raw_row_array_wider_than_the_model_is_refused_whole(manager):
    # the array's own count is its first row's: a later, wider row would lose its last terms to the resize
    model = LinearModel(manager, "wide", ULMO)
    model.create_variable("x", shape=(5,))
    rows = kve.linear_expression_array()
    for count, column in ((2, 1), (7, 6)):
        line = kve.linear_expression()
        line.set_var_count(count)
        line.set_var(column, 1.0)
        line.set_borders(-math.inf, 1.0)
        line.set_ineq_type(kve.ineq_type.less_equal)
        rows.add_linear_expression(line)
    for given in (rows, LinearExpressionArray(rows)):  # wrapped, its rows are still another's
        with pytest.raises(BuildError, match=r"The array of constraints uses 7 variables, but the model has only 5"):
            model.add_constraints(given)
    assert model.get_constraint_count() == 0 and model.get_nonzero_count() == 0


def test_type_and_bound_setters_reach_exactly_their_columns(manager):
    model = LinearModel(manager, "setters", ULMO)
    st = model.storage
    bounds = lambda cols: [(st.get_lower_var_bound(j), st.get_upper_var_bound(j)) for j in cols]
    types = lambda cols: [st.get_var_type(j) for j in cols]
    FL, INT, BIN, SEMI, SEMI_INT = (kve.var_type.floating, kve.var_type.integer, kve.var_type.binary,
                                    kve.var_type.semi, kve.var_type.semi_int)
    # per-item values: a 2x3 bound matrix in C order, item types where only the first differs
    a = model.create_variable("a", shape=(2, 3), lb=np.arange(6.0).reshape(2, 3), ub=10,
                              vtype=[INT, FL, FL, FL, FL, FL])
    cols = a.get_indexes()
    assert bounds(cols) == [(float(k), 10.0) for k in range(6)] and types(cols) == [INT] + [FL] * 5
    assert a.get_type() == INT and a.lower_bound() == 0.0  # the block record keeps the first item
    row = a[1]
    assert row.set_lower_bound(7) and row.set_integer()
    assert bounds(cols) == [(0.0, 10.0), (1.0, 10.0), (2.0, 10.0)] + [(7.0, 10.0)] * 3
    assert row.get_lower_bounds() == [7.0] * 3 and a.lb == 0.0 and types(cols)[3:] == [INT] * 3
    assert row.set_free() and bounds(cols[3:]) == [(-math.inf, math.inf)] * 3 and types(cols[3:]) == [INT] * 3
    assert a.T[0].set_bounds(3, 3) and [st.get_lower_var_bound(j) for j in (cols[0], cols[3])] == [3.0, 3.0]
    empty = a[0, 0:0]  # no column: nothing reaches the storage, not even a wrong type
    assert empty.set_type("not a type") and empty.set_lower_bound(1) and empty.get_lower_bounds() == []
    with pytest.raises(VariableError, match=r"Lower bound \(4.0\) > upper bound \(3.0\) for variable array <a>"):
        a[0].set_bounds(4, 3)
    assert a[0].set_binary() and bounds(cols[:3]) == [(3.0, 3.0), (1.0, 10.0), (2.0, 10.0)]
    assert a[0].set_type(BIN) and bounds(cols[:3]) == [(0.0, 1.0)] * 3
    # one variable: the setters by name leave the bounds, set_type(binary) resets them
    v = model.add_var("v", upper_bound=5)
    assert v.set_lower_bound(10) and (v.lb, v.ub) == (10.0, 5.0)
    with pytest.raises(VariableError, match=r"Lower bound \(10.0\) > upper bound \(5.0\) for variable <v\[0\]>"):
        v.set_bounds(10, 5)
    assert v.fix(3) and (v.lb, v.ub) == (3.0, 3.0) and v.set_free() and (v.lb, v.ub) == (-math.inf, math.inf)
    v.ub = 10
    v.lb = 0
    assert v.set_binary() and (v.lb, v.ub) == (0.0, 10.0) and v.set_type(BIN) and (v.lb, v.ub) == (0.0, 1.0)
    kinds = []
    for setter in (v.set_continuous, v.set_integer, v.set_binary, v.set_semi, v.set_semi_int):
        assert setter()
        kinds.append((v.type, v.is_integer(), v.is_continuous(), v.is_binary()))
    assert kinds == [(FL, False, True, False), (INT, True, False, False), (BIN, True, False, True),
                     (SEMI, False, True, False), (SEMI_INT, True, False, False)]
    loose = Variable(st)
    loose._wrap(v.get_var_block_index(), v.index)
    assert loose.get_value() is None and loose.name == "v[0]"  # no model reference: a warning, no value
    # by index: no order check, the binary type resets the bounds, a coefficient near zero is not stored
    assert model.set_variable_bounds(0, 5, 2) and bounds([0]) == [(5.0, 2.0)]
    assert model.set_variable_type(0, BIN) and bounds([0]) == [(0.0, 1.0)] and model.get_variable_type(0) == BIN
    assert model.set_variable_type(1, INT) and bounds([1]) == [(0.0, 1.0)]  # binary before: bounds stay
    assert model.set_lower_variable_bound(1, -2) and model.set_upper_variable_bound(1, 4)
    assert (model.get_lower_variable_bound(1), model.get_upper_variable_bound(1)) == (-2.0, 4.0)
    assert model.add_objective_item(2, 3.5) and not model.add_objective_item(2, 1e-17)
    assert model.get_objective_coef(2) == 3.5
    for call, error, text in [(lambda: model.get_objective_coef(0.0), TypeError, "get_objective_coef(), got <float>"),
                              (lambda: model.set_constraint_rhs(-1, 3), IndexError, "set_constraint_rhs(), got -1"),
                              (lambda: model.set_variable_bounds(0, math.nan, 1), ValueError,
                               "Value for set_variable_bounds(lower) is NaN"),
                              (lambda: model.set_variable_type(0, 1), TypeError, "")]:
        with pytest.raises(error) as info:
            call()
        assert text in str(info.value)


def test_array_views_follow_numpy_and_keep_the_block(manager):
    model = LinearModel(manager, "views", ULMO)
    model.add_var("first")
    x = model.create_variable("x", shape=(2, 3))
    ref = np.arange(1, 7).reshape(2, 3)  # the columns of x as numpy lays them out
    views = [(x.T, ref.T), (x.reshape(3, 2), ref.reshape(3, 2)), (x.reshape((3, 2)), ref.reshape(3, 2)),
             (x.reshape([-1, 2]), ref.reshape(3, 2)), (x.transpose(1, 0), ref.T), (x.flatten(), ref.ravel()),
             (x[:, 1], ref[:, 1]), (x[[0, 0]], ref[[0, 0]]), (x[1][..., 0], ref[1][..., 0]), (x[0, 0:0], ref[0, 0:0])]
    for view, expected in views:
        assert view.shape == expected.shape and view.get_indexes() == expected.ravel().tolist()
        assert view.get_block_shape() == (2, 3) and view.name == "x" and view.size == expected.size
        assert len(view) == (expected.shape[0] if expected.ndim else 0) and bool(view)
    scalar = x[1][..., 0]
    assert isinstance(scalar, VariableArray) and list(scalar) == [] and [v.index for v in scalar.tolist()] == [4]
    assert isinstance(x[-1, -1], Variable) and x[-1, -1].index == 6 and x[1, 2].name == "x[1,2]"
    assert [type(item) for item in x] == [VariableArray, VariableArray]
    assert [r.get_indexes() for r in x] == [[1, 2, 3], [4, 5, 6]]
    assert [v.index for v in x.tolist()] == list(range(1, 7)) and x.get_names()[-1] == "x[1,2]"
    assert x[1]._get_all_var_indexes() == list(range(1, 7))
    with pytest.raises(ValueError):
        x.reshape(4, 2)
    with pytest.raises(IndexError):
        x[2]
    # an extent of 1 ends the block's recorded shape; the array keeps the shape it was made with
    for shape, block_shape in [((5, 1), (5,)), ((1, 5), ()), ((3, 1, 2), (3,))]:
        arr = model.create_variable(f"s{len(shape)}{shape[0]}", shape=shape)
        assert arr.shape == shape and arr.get_block_shape() == block_shape
    unbound = VariableArray(model.storage)
    assert (unbound.shape, unbound.ndim, unbound.size, len(unbound), unbound.get_indexes()) == ((0,), 1, 0, 0, [])
    assert unbound.tolist() == [] and bool(unbound)
    with pytest.raises(TypeError):
        unbound.name


def test_lookups_and_reports(manager):
    model = LinearModel(manager, "look", ULMO)
    x = model.create_variable("x", shape=(2, 3))
    t = model.create_variable("t", shape=(3, 1, 2))
    s = model.add_var("s", lower_bound=1)
    assert model.get_variable("x") is x and model.get_variables() == {"x": x, "t": t, "s": s}
    assert model.get_variable_block("x").shape == (2, 3) and model.get_variable_block("t").shape == (6,)
    assert isinstance(model.get_variable_block(2), Variable) and model.get_variable_block("none") is None
    assert model.get_variable_index("x[1,2]") == 5 and model.get_variable_name(12) == "s[0]"
    assert model.get_variable_by_index(7).get_block_name() == "t"
    assert repr(model) == "LinearModel(name=look, vars=13, rows=0, nonzeros=0, sense=min)"
    model.add_constraint(x.sum() + t.sum() + s >= 1)
    model.minimize(s + x.sum())
    assert model.solve() == 30
    lines = []
    model.print_solution(lines.append, 2)
    assert lines == ["x (2, 3) = 0, 0, 0, 0, 0, 0", "t (6,) = 0, 0, 0, 0, 0, 0", "s (1,) = 1"]
    results = model.get_results()
    # get_result keeps the interpreter's shape, (3, 1, 2) as t.values; the block readers the flat form
    assert results["x"].shape == (2, 3) and results["s"].shape == (1,) and results["t"].shape == (3, 1, 2)
    assert model.get_block_values("t").shape == (6,) and s.value == 1.0


def test_bad_input_is_refused_with_the_name_and_leaves_the_model(manager):
    model = LinearModel(manager, "bad", ULMO)
    x = model.create_variable("x", shape=(2,))
    y = model.add_var("y")
    e = x[0] + 2 * y
    before = (storage_snapshot(model.storage), str(e), e.get_var_count())
    cases = [
        (lambda: model.create_variable("x"), VariableError, "Variable with name <x> already exists in the model"),
        (lambda: model.create_variable("", shape=(2,)), VariableError, "Variable array name is empty"),
        (lambda: model.add_var("z", lower_bound=3, upper_bound=1), VariableError,
         "Lower bound (3.0) > upper bound (1.0) for variable <z>"),
        (lambda: model.create_variable("z", shape=(2,), lb=[0, 5], ub=[1, 1]), VariableError,
         "Lower bound (5.0) > upper bound (1.0) for variable <z> item [1]"),
        (lambda: model.create_variable("z", shape=(2,), lb=math.nan), ValueError,
         "Value for create_variable(lower_bound) is NaN"),
        (lambda: model.create_variable("z", shape=(2,), vtype=[kve.var_type.integer, 1]), TypeError,
         "A member of kve.var_type is expected for <z> variable_type, got <int>"),
        # a type given by its word, for one variable, for an array and for an array's first item
        (lambda: model.create_variable("z", vtype="integer"), TypeError,
         "A member of kve.var_type is expected for <z> variable_type, got <str> 'integer': one of "
         "kve.var_type.floating"),
        (lambda: model.add_var("z", "binary"), TypeError,
         "A member of kve.var_type is expected for <z> variable_type, got <str> 'binary'"),
        (lambda: model.create_variable("z", shape=(2,), vtype="integer"), TypeError,
         "A member of kve.var_type is expected for <z> variable_type, got <str> 'integer'"),
        (lambda: model.create_variable("z", shape=(2,), vtype=[1, kve.var_type.integer]), TypeError,
         "A member of kve.var_type is expected for <z> variable_type, got <int> 1"),
        (lambda: y.set_type("binary"), TypeError,
         "A member of kve.var_type is expected for set_type() of <y[0]>, got <str> 'binary'"),
        (lambda: x.set_type("binary"), TypeError, "A member of kve.var_type is expected for set_type() of <x>"),
        (lambda: model.create_variable("z", shape=(2, 0)), VariableError, "Invalid shape [2, 0] for variable array <z>"),
        (lambda: y.set_bounds(2, 1), VariableError, "Lower bound (2.0) > upper bound (1.0) for variable <y[0]>"),
        (lambda: x.set_bounds("a", 1), TypeError, "set_bounds(lower), got <str>"),
        (lambda: model.get_variable_by_index(3), IndexError, "[3] is not a valid variable index ( out of range [0, 3) )"),
        (lambda: model.get_variable_block_info(5), IndexError, "[5] is not a valid block index"),
        (lambda: e.set_var(-1, 1), IndexError, "A non-negative index is expected for set_var(), got -1"),
        (lambda: e.add_terms([0, 1], [1.0]), FormulaError, "Index count (2) != coefficient count (1) for add_terms()"),
        (lambda: e.set_constant(math.nan), ValueError, "Value for set_constant() is NaN"),
        (lambda: e.set_bounds(3, 1), FormulaError, "Lower bound (3.0) > upper bound (1.0) for LinearExpression <"),
        (lambda: y <= math.nan, ValueError, "Value for '<=' is NaN"),
        (lambda: model.add_constraint(e), BuildError, "has no relational operator"),
        (lambda: model.add_constraint(x.dot(x) <= 1), BuildError, "Quadratic constraints are not supported"),
        (lambda: model.add_constraint("x <= 1"), BuildError, "Unknown type of constraint: <class 'str'>"),
        (lambda: model.add_range_constraint(e, 5, 1, "r"), BuildError,
         "Lower bound (5.0) > upper bound (1.0) for the range constraint <r>"),
        (lambda: model.add_target(5), BuildError, "Unknown input data type <class 'int'>"),
        (lambda: model.set_objective_offset("1"), TypeError, "set_objective_offset(), got <str>"),
        (lambda: model.get_solution_value(0), None, None),
        (lambda: 0 <= x <= 5, FormulaError, "A chained comparison of a variable array loses the first bound"),
        (lambda: 1 <= y <= 5, FormulaError, "A chained comparison of the variable <y[0]> loses the first bound"),
        (lambda: model.add_var("z", kve.var_type.binary, 2, 5), VariableError,
         "Bounds [2.0, 5.0] of the binary variable <z> hold neither 0 nor 1"),
        (lambda: model.add_var("z", kve.var_type.binary, 0.25, 0.75), VariableError,
         "Bounds [0.25, 0.75] of the binary variable <z> hold neither 0 nor 1"),
        (lambda: model.create_variable("z", shape=(2,), vtype=kve.var_type.binary, lb=[0, -2], ub=[1, -1]),
         VariableError, "Bounds [-2.0, -1.0] of the binary variable <z> item <[1]> hold neither 0 nor 1"),
        (lambda: LinearModel(None), AttributeError, "set_witness_interpreter"),
    ]
    for call, error, text in cases:
        if error is None:
            assert call() is None
            continue
        with pytest.raises(error) as info:
            call()
        assert text in str(info.value), str(info.value)
    assert (storage_snapshot(model.storage), str(e), e.get_var_count()) == before
    assert model.get_variables() == {"x": x, "y": y}
    # the quadratic product of a bounded row with a variable and other misuse never change the row
    c = e <= 4
    with pytest.raises(FormulaError):
        c * y
    assert str(c) == "x0 + 2*x2 <= 4"


B, F = kve.var_type.binary, kve.var_type.floating
BINARY_BOUNDS = [
    (None, B, 1, 1), (None, B, 0, 0), (None, B, 0, 0.5), (None, B, 0, 10), (None, B, -3, 0),
    ((3,), B, 1, 1), ((3,), B, 0, 0), ((3,), B, [0, 1, 0], [0, 1, 1]), ((2,), [B, F], 0, 10), ((2,), [F, B], 1, 10),
    ((2,), B, 0, [1, 10]), ((2,), [F, B], [3, 0], [5, 10]),
    # bounds a rounding off 1 or 0 still hold that value
    (None, B, 1 - 2**-52, 1 - 2**-52), ((2,), B, [0, 1 + 2**-52], [1, 3]), (None, B, -1, -2**-53),
]


@pytest.mark.parametrize("shape, vtype, lb, ub", BINARY_BOUNDS)
def test_a_binary_column_keeps_the_values_its_bounds_allow(tmp_path, shape, vtype, lb, ub):
    n = 1 if shape is None else shape[0]
    types = vtype if isinstance(vtype, list) else [vtype] * n
    lows = lb if isinstance(lb, list) else [lb] * n
    upps = ub if isinstance(ub, list) else [ub] * n
    # by hand: a binary column takes 0 or 1 within its bounds, a floating one its bounds' ends
    allowed = [[w for w in (0, 1) if lo - 1e-12 <= w <= up + 1e-12] if t == B else [lo, up]
               for t, lo, up in zip(types, lows, upps)]
    m = make_manager(tmp_path, ulmo=False, **{"vavo.algorithm_enable": "true"})
    try:
        model = LinearModel(m, "binary")
        x = model.create_variable("x", vtype=vtype, lb=lb, ub=ub, shape=shape)
        total = x if shape is None else x.sum()
        for sense, pick in ((model.minimize, min), (model.maximize, max)):
            sense(total)
            assert model.solve() == 30
            assert model.get_objective_value() == pytest.approx(sum(pick(a) for a in allowed), abs=1e-9)
    finally:
        m.stop()


def test_names_longer_than_the_limit_stay_readable(manager):
    model = LinearModel(manager, "names", ULMO)
    long_name = "é" * 200  # 400 bytes: cut on a character boundary, never inside one
    var = model.add_var(long_name)
    assert var.get_block_name() == "é" * 125
    e = LinearExpression.from_terms([0], [1], name="€" * 100)
    assert e.get_name() == "€" * 83
    assert (e * var).get_name().startswith("€")


def test_integer_model_solved_by_vavo_reaches_the_enumerated_optimum(tmp_path):
    # max 5 a + 4 b + 3 c - 2 d over integers a, b, c in [0, 3] and d in [-2, 2]; the relaxation's optimum
    # is fractional, so a relaxed or wrongly rounded answer shows.
    rows = [([2, 3, 1, 0], -math.inf, 5.5), ([4, 1, 2, -1], -math.inf, 11), ([1, 1, 1, 1], 1, math.inf),
            ([1, 0, -1, 1], -1.5, 1.5)]
    cost = [5, 4, 3, -2]
    domains = [range(4), range(4), range(4), range(-2, 3)]
    feasible = [p for p in itertools.product(*domains)
                if all(lo <= sum(a * v for a, v in zip(row, p)) <= up for row, lo, up in rows)]
    best = max(sum(c * v for c, v in zip(cost, p)) for p in feasible)
    m = make_manager(tmp_path, ulmo=False, **{"vavo.algorithm_enable": "true"})
    try:
        model = LinearModel(m, "knapsack")
        x = model.create_variable("x", shape=(4,), vtype=kve.var_type.integer, lb=[0, 0, 0, -2], ub=[3, 3, 3, 2])
        for row, lo, up in rows:
            expr = quicksum(a * x[j] for j, a in enumerate(row) if a)
            if lo == -math.inf:
                model.add_constraint(expr <= up)
            elif up == math.inf:
                model.add_constraint(expr >= lo)
            else:
                model.add_range_constraint(expr, lo, up)
        model.maximize(quicksum(c * x[j] for j, c in enumerate(cost)))
        assert model.solve() == 30
        values = model.get_solution_values()
        point = tuple(int(round(v)) for v in values)
        assert all(abs(v - p) <= 1e-9 for v, p in zip(values, point)) and point in feasible
        assert model.get_objective_value() == pytest.approx(best, abs=1e-9)
        assert sum(c * v for c, v in zip(cost, point)) == best
    finally:
        m.stop()


def test_a_mip_that_presolve_cannot_call_infeasible_or_unbounded_is_decided(tmp_path):
    # min -y, x - y <= 2, x in [0, 5] integer, y >= 0: unbounded along y from (0, 0). Its "infeasible
    # or unbounded" once ended the solve with a SolverError saying VAVO is not enabled. A MIP may leave
    # that verdict open (0); it never says infeasible.
    m = make_manager(tmp_path, ulmo=False, **{"vavo.algorithm_enable": "true"})
    try:
        model = LinearModel(m, "ray")
        x = model.create_variable("x", vtype=kve.var_type.integer, lb=0, ub=5)
        y = model.create_variable("y", lb=0)
        model.add_constraint(x - y <= 2)
        model.minimize(-1 * y)
        assert model.solve() in (22, 0) and model.get_solution_values() is None
        # left open on request, the run says that it ran and decided nothing
        model.set_params({"vavo.allow_unbounded_or_infeasible": "true"})
        assert model.solve() == 0 and model.get_solution_values() is None
        model.set_params({"vavo.allow_unbounded_or_infeasible": "false"})
        model.add_constraint(x + y <= -1)  # now no point at all (x, y >= 0)
        assert model.solve() == 20
    finally:
        m.stop()


@pytest.mark.parametrize("name_it", ["set_lp_file", "input_lp_file"])
def test_a_file_named_after_a_model_is_the_model_that_runs(tmp_path, name_it):
    # A13: after a LinearModel ran on the manager, the file named next (min x + y, x + y >= 2.5 over
    # integers: 3 by enumeration) once ran the LinearModel's storage again (3.5, one column).
    path = tmp_path / "A13.lp"
    path.write_text(open(os.path.join(DATA, "mip", "status", "A13.lp")).read())
    optimum = min(a + b for a in range(4) for b in range(4) if a + b >= 2.5)
    m = make_manager(tmp_path, ulmo=False, **{"vavo.algorithm_enable": "true"})
    try:
        model = LinearModel(m, "first")
        z = model.create_variable("z", lb=0, ub=3)
        model.maximize(z + 0.5)
        assert model.solve() == 30 and model.get_objective_value() == 3.5
        if name_it == "set_lp_file":
            m.set_lp_file(str(path))
        else:
            assert model.set_params({"input_lp_file": str(path)})
        assert m.run() == 30
        assert m.get_lp_storage(VAVO).get_col_count() == 2
        assert m.get_lp_solution(VAVO).get_objective_value() == optimum
        assert model.get_objective_value() == 3.5  # read once, after the model's own run
        assert model.solve() == 30 and model.get_objective_value() == 3.5  # the model names itself again
    finally:
        m.stop()


def log_text(folder):
    return "".join(p.read_text(errors="replace") for p in pathlib.Path(folder).rglob("*") if p.is_file())


class InterruptedManager:
    """A manager whose run is hit by a signal (as by Ctrl-C) while it runs."""

    def __init__(self, manager):
        self._m = manager

    def __getattr__(self, name):
        return getattr(self._m, name)

    def run(self):
        code = self._m.run()
        # The run holds the interpreter, so a signal that came while it ran is handled as it returns
        # (a run of a few ms ends before any timer could be set to hit it for sure).
        signal.raise_signal(signal.SIGALRM)
        return code


def test_an_interrupted_solve_shows_what_the_family_holds(tmp_path):
    m = make_manager(tmp_path, ulmo=False, **{"vavo.algorithm_enable": "true"})

    def interrupt(*_):
        raise KeyboardInterrupt

    previous = signal.signal(signal.SIGALRM, interrupt)
    try:
        model = LinearModel(InterruptedManager(m), "stopped")
        x = model.create_variable("x", shape=(2,), ub=4)
        model.add_constraint(x[0] + 2 * x[1] <= 6)
        model.maximize(x[0] + x[1])  # vertices (0,0) (4,0) (4,1) (0,3): 5 at (4, 1)
        with pytest.raises(KeyboardInterrupt):
            model.solve()
    finally:
        signal.signal(signal.SIGALRM, previous)
    held = m.get_lp_solution(VAVO)
    assert held.is_valid() and held.get_objective_value() == pytest.approx(5.0)
    assert model.get_result_code() is None  # the run returned no code
    assert model.get_status() is None and model.is_solved()
    assert model.get_objective_value() == pytest.approx(5.0)
    assert x.values == pytest.approx([4.0, 1.0]) and model.get_result("x") == pytest.approx([4.0, 1.0])
    m.stop()


@pytest.mark.parametrize("shape, kind, values_shape, result_shape", [
    (None, Variable, None, (1,)), ((1,), Variable, None, (1,)), ([1], Variable, None, (1,)),
    ((1, 1), VariableArray, (1, 1), (1,)), ((2,), VariableArray, (2,), (2,)),
    ((2, 3), VariableArray, (2, 3), (2, 3)), ((3, 1, 2), VariableArray, (3, 1, 2), (3, 1, 2)),
])
def test_a_shape_of_one_item_in_one_dimension_is_a_single_variable(manager, shape, kind, values_shape,
                                                                   result_shape):
    model = LinearModel(manager, "shape", ULMO)
    x = model.create_variable("x", shape=shape, lb=1, ub=5)
    assert type(x) is kind
    model.minimize(x.sum() if kind is VariableArray else 1 * x)
    assert model.solve() == 30
    if kind is Variable:
        assert x.value == 1.0
    else:
        assert x.values.shape == values_shape and np.all(x.values == 1.0)
    # get_result gives the interpreter's array: the block's shape, (3, 1, 2) kept whole; one item
    # (which the interpreter gives without a dimension) as one value that code for shape=(n,) iterates
    result = model.get_result("x")
    assert result.shape == result_shape and np.all(result == 1.0)
    if kind is Variable:
        assert list(result) == [1.0]


def failed_write(model, x, m, tmp_path):
    model.add_constraint(x.sum() >= 1)
    model.minimize(x.sum())
    (tmp_path / "a_file").write_text("")  # no folder can be made under a file
    m.set_params({"vavo.write_model_file": str(tmp_path / "a_file" / "m.mps")})


def unwritten_file(name):
    # a model file no writer takes: an error line, and the run's own answer stands
    def setup(model, x, m, tmp_path):
        model.add_constraint(x.sum() >= 1)
        model.minimize(x.sum())
        m.set_params({"vavo.write_model_file": str(tmp_path / name)})
    return setup


SOLVE_CODES = [
    # (case, how the model and the manager are set, the code; None: whatever the family says)
    ("family_not_enabled", lambda model, x, m, p: (model.add_constraint(x.sum() >= 1), model.minimize(x.sum()),
                                                    m.set_params({"vavo.algorithm_enable": "false"})), 0),
    # a text without a number reads as 0: a time limit of 0 ends the run at its limit
    ("wordy_time_limit", lambda model, x, m, p: (model.add_constraint(x.sum() >= 1), model.minimize(x.sum()),
                                                 m.set_params({"vavo.time_limit": "abc"})), 102),
    ("non_convex_qp", lambda model, x, m, p: (model.add_constraint(x.sum() >= 1),
                                              model.minimize(-1 * x.dot(x))), 101),
    ("mixed_integer_qp", lambda model, x, m, p: (model.add_constraint(x.sum() >= 1), x.set_integer(),
                                                 model.minimize(x.dot(x))), 101),
    ("infeasible", lambda model, x, m, p: (model.add_constraint(x.sum() >= 9), model.minimize(x.sum())), 20),
    ("unwritable_model_file", failed_write, None),
    ("read_only_format_mtx", unwritten_file("m.mtx"), 30),
    ("read_only_format_mpsc", unwritten_file("m.mpsc"), 30),
    ("no_writer_txt", unwritten_file("m.txt"), 30),
]


@pytest.mark.parametrize("case, setup, code", SOLVE_CODES, ids=[c[0] for c in SOLVE_CODES])
def test_solve_answers_every_run_with_its_code(tmp_path, case, setup, code):
    m = make_manager(tmp_path / "log", ulmo=False, **{"vavo.algorithm_enable": "true"})
    model = LinearModel(m, case)
    x = model.create_variable("x", shape=(2,), ub=4)
    setup(model, x, m, tmp_path)
    got = model.solve()  # never a SolverError: the code is the answer
    assert got == model.get_result_code() and isinstance(got, int)
    assert got == (code if code is not None else m.get_result_status(VAVO))
    if got != 30:
        assert model.get_solution_values() is None
    if case.startswith(("read_only", "no_writer")):
        assert model.get_objective_value() == pytest.approx(1.0)  # x0 + x1 >= 1 at its least
        assert not any(p.name.startswith("m.") for p in tmp_path.iterdir())
    m.stop()
    if case.startswith(("read_only", "no_writer")):
        assert "{ERROR}" in log_text(tmp_path / "log")


EMPTY_LOOKING = [
    # (case, build, optimum) with the optimum worked out by hand
    ("pure_quadratic", lambda model, x: (model.add_constraint(x.sum() >= 1),
                                         model.minimize(x @ np.array([[1.0, 0.5], [0.5, 1.0]]) @ x)), 0.75),
    ("zero_objective", lambda model, x: (model.add_constraint(x.sum() >= 1), model.minimize(0 * x[0])), 0.0),
    ("no_objective", lambda model, x: model.add_constraint(x.sum() >= 1), 0.0),
    ("no_rows", lambda model, x: model.minimize(x[0] + 2 * x[1]), -30.0),
    ("no_rows_quadratic", lambda model, x: model.minimize(x.dot(x) - 2 * x[0]), -1.0),
]


@pytest.mark.parametrize("case, build, optimum", EMPTY_LOOKING, ids=[c[0] for c in EMPTY_LOOKING])
def test_models_without_rows_or_linear_terms_are_not_empty(tmp_path, case, build, optimum):
    written = tmp_path / f"{case}.mps"
    m = make_manager(tmp_path / "log", ulmo=False, **{"vavo.algorithm_enable": "true",
                                                      "vavo.write_model_file": str(written)})
    model = LinearModel(m, case)
    x = model.create_variable("x", shape=(2,), lb=-10, ub=10)
    build(model, x)
    assert model.solve() == 30 and model.get_objective_value() == pytest.approx(optimum, abs=1e-6)
    assert model.get_result("x") is not None and model.get_constraint_count() == (0 if "no_rows" in case else 1)
    m.stop()
    assert "is empty" not in log_text(tmp_path / "log")
    again = make_manager(tmp_path / "log2", ulmo=False, **{"vavo.algorithm_enable": "true", "lp": str(written)})
    assert again.run() == 30
    assert again.get_lp_solution(VAVO).get_objective_value() == pytest.approx(optimum, abs=1e-6)
    again.stop()


@pytest.mark.parametrize("ext, written", [("qps", True), ("mps", True), ("lp", True), ("zrlp", False)])
def test_a_qp_is_written_whole_or_not_at_all(tmp_path, ext, written):
    # min x Q x over x0 + x1 >= 1, Q = [[1, .5], [.5, 1]]: the optimum is 0.75 at (.5, .5) by hand; the
    # linear part alone (0) would be another model's optimum. zrlp has no quadratic terms: no file, an
    # error line, and the run's own answer stands.
    path = tmp_path / f"qp.{ext}"
    m = make_manager(tmp_path / "log", ulmo=False, **{"vavo.algorithm_enable": "true",
                                                      "vavo.write_model_file": str(path)})
    model = LinearModel(m, "qp")
    x = model.create_variable("x", shape=(2,), ub=4)
    model.add_constraint(x.sum() >= 1)
    model.minimize(x @ np.array([[1.0, 0.5], [0.5, 1.0]]) @ x)
    assert model.solve() == 30 and model.get_objective_value() == pytest.approx(0.75, abs=1e-6)
    m.stop()
    assert path.exists() == written
    refusal = "ZRLP format holds no quadratic objective terms: model <qp> has"
    assert (refusal in log_text(tmp_path / "log")) != written
    if written:
        again = make_manager(tmp_path / "log2", ulmo=False, **{"vavo.algorithm_enable": "true", "lp": str(path)})
        assert again.run() == 30
        assert again.get_lp_solution(VAVO).get_objective_value() == pytest.approx(0.75, abs=1e-6)
        again.stop()


@pytest.mark.parametrize("pmip", ["false", "true"])
def test_a_time_limit_ends_either_mip_road_102_with_its_point(tmp_path, pmip):
    # Five rows of 50 binaries whose right-hand sides are half their sums: no proof within two seconds.
    # The parallel road once answered 10 here, where the serial one answers 102.
    rng = np.random.default_rng(11)
    a = rng.integers(0, 100, size=(5, 50))
    b = a.sum(axis=1) // 2
    c = rng.integers(1, 50, size=50)
    m = make_manager(tmp_path / "log", ulmo=False, **{"vavo.algorithm_enable": "true", "vavo.time_limit": "2",
                                                      "vavo.pmip_use": pmip, "vavo.pmip_threads": "4"})
    model = LinearModel(m, "limit")
    x = model.create_variable("x", shape=(50,), vtype=kve.var_type.binary)
    s = model.create_variable("s", shape=(5,), lb=-1000, ub=1000)
    sp = model.create_variable("sp", shape=(5,), ub=1000)
    model.add_constraints(a @ x + s == b)
    model.add_constraints(sp >= s)
    model.add_constraints(sp >= -1 * s)
    model.maximize(c @ x - 1000 * sp.sum())
    assert model.solve() == 102
    xv, sv, spv = x.values, s.values, sp.values
    assert np.all(np.abs(xv - np.round(xv)) <= 1e-6)
    assert np.allclose(a @ xv + sv, b, atol=1e-6) and np.all(spv >= np.abs(sv) - 1e-6)
    assert model.get_objective_value() == pytest.approx(c @ xv - 1000 * spv.sum(), abs=1e-6)
    m.stop()


@pytest.mark.parametrize("name, value, text, taken", [
    ("vavo.time_limit", 180, "180", True), ("vavo.time_limit", 2.5, "2.5", True),
    ("vavo.mip_max_nodes", 7, "7", True), ("vavo.gap_best_use", True, "true", True),
    ("vavo.time_limit", True, "0", True),  # "True" holds no number: it reads as 0
    ("vavo.time_limit", None, "0", True),  # and "None" too
    ("vavo.mip_max_nodes", None, "0", True),
])
def test_model_parameters_are_passed_as_their_text(tmp_path, name, value, text, taken):
    m = make_manager(tmp_path / "log", ulmo=False, **{"vavo.algorithm_enable": "true"})
    with pytest.raises(TypeError, match=name):
        m.set_params({name: value})  # the manager itself takes texts only
    model = LinearModel(m, "texts")
    assert model.set_params({name: value}) == taken
    path = tmp_path / "all.cfg"
    m.save_config_file(str(path), False)
    assert [line.split("=", 1)[1].strip() for line in open(path)
            if line.split("=", 1)[0].strip() == name] == [text]
    m.stop()


def test_indexes_beyond_the_model_get_the_storage_answers(manager):
    model = LinearModel(manager, "beyond", ULMO)
    x = model.create_variable("x", shape=(3,))
    model.add_constraint(x.sum() <= 3)
    model.add_constraint(x[0] >= 0)
    answers = [
        (model.get_lower_variable_bound(7), 0.0), (model.get_upper_variable_bound(7), math.inf),
        (model.get_variable_type(7), kve.var_type.floating), (model.get_objective_coef(7), 0.0),
        (model.set_variable_bounds(7, 0, 1), False), (model.set_variable_type(7, kve.var_type.integer), False),
        (model.get_constraint_name(5), ""), (model.get_constraint_bounds(5), (-math.inf, math.inf)),
        (model.get_constraint_type(5), kve.ineq_type.unknown), (model.set_constraint_rhs(5, 1), False),
        (model.get_variable_name(3), "invalid_column_name"),
    ]
    for got, expected in answers:
        assert got == expected
    # a block index past the blocks: the placeholder block, whose name the array reports
    ghost = VariableArray(model.storage, model)
    ghost._wrap(99, np.arange(2))
    assert ghost.get_name() == "invalid_column_name" and ghost.shape == (2,)
    # a variable whose column is gone: the storage's values for a missing column, setters False
    v = model.create_variable("v", lb=2)
    model.storage.reset_data()
    assert (v.lb, v.ub, v.get_type(), v.set_lower_bound(1), v.fix(2)) == (0.0, math.inf, kve.var_type.floating,
                                                                           False, False)
