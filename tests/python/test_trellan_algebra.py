"""Expression algebra against numpy: every expression is evaluated at a random point and compared with
the same formula computed by numpy on the variables' values."""
import copy
import math
import time

import numpy as np
import pytest

import plivex.korvel as kve
from trellan import LinearExpression, LinearExpressionArray, LinearModel, QuadExpression, quicksum
from trellan._exceptions import FormulaError, VariableError
from trellan_support import make_manager


@pytest.fixture(scope="module")
def setup(tmp_path_factory):
    m = make_manager(tmp_path_factory.mktemp("log"), ulmo=False)
    model = LinearModel(m, "algebra")
    x = model.create_variable("x", shape=(3, 4), lb=-10)
    y = model.create_variable("y", shape=(5,))
    z = model.add_var("z")
    rng = np.random.default_rng(7)
    point = rng.normal(size=model.get_variable_count())
    yield model, x, y, z, point, rng
    m.stop()


def val(expr, point):
    return expr.get_value(point)


def vals(point, arr):
    return point[np.asarray(arr.get_indexes())].reshape(arr.shape)


def values_of(expr_array, point):
    return np.array(expr_array.get_values(point)).reshape(expr_array.shape)


def test_operator_chains(setup):
    model, x, y, z, p, rng = setup
    xv, yv, zv = vals(p, x), vals(p, y), p[z.index]
    cases = [
        (2 * x[0, 1] - x[1, 2] / 4 + 3, 2 * xv[0, 1] - xv[1, 2] / 4 + 3),
        (5 - (y[2] - 1) * 0.5 + z, 5 - (yv[2] - 1) * 0.5 + zv),
        (-(x[2, 3] + y[0]) + np.float64(2.5) * z, -(xv[2, 3] + yv[0]) + 2.5 * zv),
        (+x[0, 0] - x[0, 0] + y[1] * 0, 0.0),
        (quicksum([x[0, 0], 2, y[4] * 3, x[0, 0]]), 2 * xv[0, 0] + 2 + 3 * yv[4]),
        (quicksum(c * v for c, v in zip(range(5), y)), float(np.arange(5) @ yv)),
        (LinearExpression.from_terms([z.index, y[1].index, z.index], [1, 2, 3], constant=4),
         3 * zv + 2 * yv[1] + 4),  # a repeated index keeps the last coefficient
    ]
    for expr, expected in cases:
        assert isinstance(expr, LinearExpression)
        assert val(expr, p) == pytest.approx(expected)
    e = LinearExpression()
    e += x[1, 1]
    e -= 2 * y[3]
    e *= 3
    e /= 2
    assert val(e, p) == pytest.approx(1.5 * (xv[1, 1] - 2 * yv[3]))
    assert val(sum(y), p) == pytest.approx(yv.sum())


def test_a_term_past_an_explicit_variable_count_is_korvels_error_and_is_left_out():
    # korvel logs the index and the count; the terms before it stay written
    e = LinearExpression.from_terms([0, 5], [1, 1], var_count=3)
    assert e.get_var_count() == 3
    assert [e.lin_expr.get_var(j) for j in range(3)] == [1.0, 0.0, 0.0]


@pytest.mark.parametrize("first, second, sizes_after", [(5, 3, (5, 5)), (3, 5, (3, 5)), (4, 4, (4, 4))])
def test_quicksum_sizes_an_item_narrower_than_the_sum_so_far(first, second, sizes_after):
    a = LinearExpression.from_terms([0], [1.0], var_count=first)
    b = LinearExpression.from_terms([1], [2.0], var_count=second)
    total = quicksum([a, b])
    assert total.get_var_count() == max(first, second) and (total.get_var(0), total.get_var(1)) == (1.0, 2.0)
    assert (a.get_var_count(), b.get_var_count()) == sizes_after


def test_quicksum_of_many_items_takes_time_linear_in_their_number():
    # one growing accumulator would merge its whole length at every item: 10^5 items take about 16 s so
    n = 100_000
    order = np.random.default_rng(3).permutation(n).tolist()
    rows = [LinearExpression.from_terms([j], [1.5], var_count=n) for j in order]
    start = time.process_time()
    total = quicksum(rows)
    assert time.process_time() - start < 4.0
    assert total.size() == n and total.get_var(order[0]) == 1.5


def test_array_reductions_products_and_indexing(setup):
    model, x, y, z, p, rng = setup
    xv, yv = vals(p, x), vals(p, y)
    A = rng.integers(-3, 4, size=(6, 3)).astype(float)
    B = rng.normal(size=(4, 2))
    c12 = rng.normal(size=12)
    # numeric products in every arrangement numpy allows
    checks = [
        (x @ B, xv @ B), (A[:2] @ x, A[:2] @ xv), (x @ B[:, 0], xv @ B[:, 0]), (x.T @ A[:3, 0], xv.T @ A[:3, 0]),
        (np.ones(3) @ x, np.ones(3) @ xv), (x.matmul(B), xv @ B), (y.matmul(np.ones(5)), yv.sum()),
        (x.sum(axis=0), xv.sum(axis=0)), (x.sum(axis=(1, 0)), xv.sum()), (x.sum(axis=-1), xv.sum(axis=-1)),
        (x.sum(), xv.sum()), (x.dot(c12), c12 @ xv.ravel()), (x.dot(c12.reshape(3, 4)), c12 @ xv.ravel()),
    ]
    for expr, expected in checks:
        got = val(expr, p) if isinstance(expr, LinearExpression) else values_of(expr, p)
        assert np.allclose(got, expected)
    # selections map to numpy's selections of the values
    for key in [(1, slice(None)), (slice(None), 2), ([2, 0], [1, 3]), np.s_[..., None],
                np.array([[True, False, True, False]] * 3), ([0, 0], slice(1, 3))]:
        assert np.allclose(vals(p, x[key]), xv[key])
    assert x[2, 3].index == x.get_indexes()[-1]
    # repeated columns add up in sum, dot and matmul alike
    rep = y[[1, 1, 4]]
    for expr, expected in [(rep.sum(), 2 * yv[1] + yv[4]), (rep.dot([1, 2, 3]), 3 * yv[1] + 3 * yv[4]),
                           (rep @ np.array([1, 2, 3]), 3 * yv[1] + 3 * yv[4])]:
        assert val(expr, p) == pytest.approx(expected)
    assert np.allclose(values_of(x.reshape(2, 6).sum(axis=1), p), xv.reshape(2, 6).sum(axis=1))


NUMPY_SUMS = [
    # (numpy's spelling, the same sum of the values)
    (lambda x, c: np.sum(x), lambda xv, c: xv.sum()),
    (lambda x, c: np.sum(x, axis=0), lambda xv, c: xv.sum(axis=0)),
    (lambda x, c: np.sum(x, axis=(1,)), lambda xv, c: xv.sum(axis=1)),
    (lambda x, c: np.sum(c * x), lambda xv, c: (c * xv).sum()),
    (lambda x, c: np.sum(c * x, axis=-1), lambda xv, c: (c * xv).sum(axis=-1)),
    (lambda x, c: np.sum(x.T, axis=0), lambda xv, c: xv.T.sum(axis=0)),
]


@pytest.mark.parametrize("spelling, oracle", NUMPY_SUMS)
def test_numpy_sum_of_arrays_of_variables_and_expressions(setup, spelling, oracle):
    model, x, y, z, p, rng = setup
    c = rng.normal(size=(3, 4))
    got, expected = spelling(x, c), oracle(vals(p, x), c)
    if np.ndim(expected) == 0:
        assert isinstance(got, LinearExpression) and val(got, p) == pytest.approx(expected)
    else:
        assert got.shape == expected.shape and values_of(got, p) == pytest.approx(expected)


@pytest.mark.parametrize("extra", [{"keepdims": True}, {"out": np.zeros(4)}, {"dtype": float}, {"initial": 1.0},
                                   {"where": np.ones((3, 4), bool)}])
def test_numpy_sum_arguments_other_than_their_defaults_are_refused(setup, extra):
    model, x, y, z, p, rng = setup
    name = next(iter(extra))
    for operand in (x, 2 * x):
        with pytest.raises(TypeError, match=f"Array.sum\\(\\) takes no {name}="):
            np.sum(operand, axis=0, **extra)


def test_broadcasting(setup):
    model, x, y, z, p, rng = setup
    xv, yv, zv = vals(p, x), vals(p, y), p[z.index]
    k = rng.normal(size=(3, 4))
    checks = [
        (x + k, xv + k), (k - x, k - xv), (x * k, xv * k), (list(k.ravel()) * x, k * xv), (x / 4, xv / 4),
        (x - z, xv - zv), (2 * x + x.T.T, 3 * xv), (-x + 1, 1 - xv), (x.to_expr_array() * 2 - x, xv),
        (y + y[::-1], yv + yv[::-1]), (x + x.reshape(4, 3), xv + xv),  # pairs by flat position
    ]
    for expr, expected in checks:
        assert isinstance(expr, LinearExpressionArray)
        assert np.allclose(values_of(expr, p), expected)
    e = x.to_expr_array()
    e += 1
    e -= k
    e *= 2
    e /= 4
    assert np.allclose(values_of(e, p), (xv + 1 - k) / 2)
    arr = (x * k).ravel()
    assert np.allclose(val(arr.sum(), p), (xv * k).sum())
    assert np.allclose(values_of((x * k).sum(axis=0), p), (xv * k).sum(axis=0))
    assert np.allclose(val(arr.dot(np.arange(12)), p), np.arange(12) @ (xv * k).ravel())
    assert np.allclose(values_of(arr.reshape(3, 4) @ k.T, p), (xv * k) @ k.T)
    assert np.allclose(values_of(k.T @ arr.reshape(3, 4), p), k.T @ (xv * k))
    assert np.allclose([val(item, p) for item in arr], (xv * k).ravel())
    assert np.allclose(values_of(arr.reshape(3, 4)[1:, ::2].T, p), (xv * k)[1:, ::2].T)


def test_quadratic_products_against_xQx(setup):
    model, x, y, z, p, rng = setup
    n = model.get_variable_count()
    xv, yv = vals(p, x), vals(p, y)
    a = rng.normal(size=n)
    b = rng.normal(size=n)
    la = LinearExpression.from_terms(range(n), a, constant=1.5, var_count=n)
    lb = LinearExpression.from_terms(range(n), b, constant=-2.0, var_count=n)
    prod = la * lb
    assert isinstance(prod, QuadExpression)
    assert prod.get_value(p) == pytest.approx((a @ p + 1.5) * (b @ p - 2.0))
    # the stored triangle is the symmetric Q of the product: value = x'Qx + linear + constant
    Q = np.zeros((n, n))
    for r, col, v in prod.quad_terms():
        Q[r, col] += v
    lin = np.array([prod.get_var(i) for i in range(n)])
    assert p @ Q @ p + lin @ p + prod.get_constant() == pytest.approx(prod.get_value(p))
    sq = x.dot(x)
    assert sq.get_value(p) == pytest.approx((xv ** 2).sum())
    cross = x[1, :].dot(x[2, :])
    assert cross.get_value(p) == pytest.approx(xv[1] @ xv[2])
    arr_dot = (x[0] * 2 + 1).dot(x[1] - 3)
    assert arr_dot.get_value(p) == pytest.approx((2 * xv[0] + 1) @ (xv[1] - 3))
    q = QuadExpression.from_linear(x[0, 0]) + 2 * prod - y[1] * y[2]
    q -= 3
    q *= 0.5
    assert q.get_value(p) == pytest.approx(0.5 * (xv[0, 0] + 2 * prod.get_value(p) - yv[1] * yv[2] - 3))
    assert (3 - q).get_value(p) == pytest.approx(3 - q.get_value(p))
    assert (q / 4).get_value(p) == pytest.approx(q.get_value(p) / 4)
    assert copy.deepcopy(q).get_value(p) == q.get_value(p)


def test_misuse_of_expressions_raises_and_leaves_operands(setup):
    model, x, y, z, p, rng = setup
    c = y[0] + 0 <= 5
    before = str(c)
    other = model.create_variable("w", shape=(2,))
    cases = [
        (lambda: c + 1, FormulaError, "Operation ('add') with an expression having defined boundaries"),
        (lambda: z + c, FormulaError, "as the right operand"),
        (lambda: c * 2, FormulaError, "('mul')"),
        (lambda: (x == 1) + (x == 2), FormulaError, "item [0] <> has defined boundaries"),
        (lambda: (x <= 5).sum(), FormulaError, "('sum')"),
        (lambda: (y >= 0) @ np.ones(5), FormulaError, "('matmul')"),
        (lambda: (x <= 5).dot(np.ones(12)), FormulaError, "('dot')"),
        (lambda: x != 0, FormulaError, "Operator '!=' is not supported for LinearExpressionArray"),
        (lambda: z != 0, FormulaError, "Operator '!=' is not supported for LinearExpression"),
        (lambda: c <= z, FormulaError, "already has an upper bound = <5.0>"),
        # a second bound is refused, not put in place of the first (a row without a name shows "<>")
        (lambda: 2 <= y[1] + y[2] >= 1, FormulaError, "The expression <> already has a lower bound = 2.0"),
        (lambda: (y[1] * y[1] + y[2] >= 1) >= 2, FormulaError, "The expression <> already has a lower bound = 1.0"),
        (lambda: (y[1] * y[1] + y[2] <= 1) <= 2, FormulaError, "The expression <> already has an upper bound = <1.0>"),
        (lambda: (y[1] + 0 >= 1) <= z, FormulaError, "cannot also be compared with an expression"),
        (lambda: x * z, FormulaError, "Multiplication of an expression array by a variable"),
        (lambda: x * ([z] * 12), FormulaError, "Multiplication of an expression array by a variable"),
        (lambda: x + np.ones(5), FormulaError, "Array size (12) != right operand sequence size (5) for '__add__'"),
        (lambda: x + y, FormulaError, "Array size (12) != right operand array size (5)"),
        (lambda: x / 0, ZeroDivisionError, "Coefficient for '/' is zero"),
        (lambda: z / y[0], TypeError, "Cannot divide LinearExpression by <Variable>"),
        (lambda: z + "a", TypeError, "is expected for the operand of '+'"),
        (lambda: z * np.nan, ValueError, "Value for '*' is NaN"),
        (lambda: x.dot([1, 2]), VariableError, "Coefficient count (2) != variable count (12) for variable x"),
        (lambda: y.dot(other), VariableError, "Variable count (5) != right operand variable count (2)"),
        (lambda: quicksum([z, c]), FormulaError, "('quicksum')"),
        (lambda: quicksum([z, [1]]), TypeError, "got <list>"),
        (lambda: LinearExpression.from_terms([0, 1.5], [1, 1]), TypeError, "non-negative indexes"),
        # the steps run in their order: the count first (korvel refuses a negative one), then the name
        (lambda: LinearExpression.from_terms([], [], var_count=-1), TypeError, "set_var_count()"),
        (lambda: LinearExpression.from_terms([0], [1], var_count=-1, constant="a"), TypeError, "set_var_count()"),
        (lambda: LinearExpression.from_terms([0], [1], constant="a", name=5), TypeError, "set_name()"),
        (lambda: QuadExpression() * z, FormulaError, "(cubic term)"),
    ]
    for call, error, text in cases:
        with pytest.raises(error) as info:
            call()
        assert text in str(info.value), str(info.value)
    assert str(c) == before
    # a product of two arrays ignores the rows' bounds
    assert (x <= 5).dot(x).get_value(p) == pytest.approx(x.dot(x).get_value(p))
    # a number moves the constants of constraint rows and keeps their bounds
    shifted = [(row.get_constant(), row.get_right_bound(), row.sense) for row in ((x <= 5) + 1).to_list()]
    assert shifted == [(1.0, 5.0, (x[0, 0] <= 5).sense)] * 12
    model.manager.set_witness_interpreter(model._witness)


def test_array_sums_read_the_rows_that_trellan_did_not_make(setup):
    # Rows that reach an array past trellan (through its korvel object) are read before a sum:
    # their bounds refuse it, and their counts set the common width.
    model, x, y, z, p, rng = setup
    bounded = (y[0] + 0 <= 1).lin_expr
    thirteen = LinearExpressionArray([z] * 13)

    def raw_row_added():
        a = x + 0
        a.lin_expr_array.add_linear_expression(bounded)
        return a

    def appended_to_a_view():
        view = (x + 0).ravel()
        view.append(bounded)
        return view

    for make in (raw_row_added, appended_to_a_view):
        with pytest.raises(FormulaError, match=r"item \[12\] <.*> has defined boundaries"):
            make() + thirteen
        with pytest.raises(FormulaError, match=r"as the right operand whose item \[12\]"):
            thirteen - make()
    # a narrow first row and a wide second one: the sum keeps the wide row's last term
    raw = kve.linear_expression_array()
    for count, column in ((2, 1), (model.get_variable_count(), 17)):
        line = kve.linear_expression()
        line.set_var_count(count)
        line.set_var(column, 1.0)
        raw.add_linear_expression(line)
    total = LinearExpressionArray(raw) + LinearExpressionArray(kve.linear_expression_array(raw))
    assert total.get_values(p) == pytest.approx([2 * p[1], 2 * p[17]])


def test_variables_of_another_model_are_refused_everywhere(tmp_path):
    # Column 0 of one model is not column 0 of another: every way of mixing them is refused, naming both.
    m = make_manager(tmp_path, ulmo=False)
    a, b = LinearModel(m, "A"), LinearModel(m, "B")
    ax, av = a.add_var("ax"), a.create_variable("av", shape=(2,))
    bu, bv = b.add_var("bu"), b.create_variable("bv", shape=(2,))
    mixes = {
        "scalar +": lambda: ax + bu, "scalar -": lambda: bu - ax, "scalar *": lambda: ax * bu,
        "expression +": lambda: (2 * ax + 1) + bu, "expression +=": lambda: _iadd(ax + 0, bu),
        "expression -=": lambda: _isub(ax + 0, bu), "comparison ==": lambda: (ax + 0) == bu,
        "comparison <=": lambda: ax <= bu + 1, "comparison >=": lambda: (bu + 0) >= ax,
        "array +": lambda: av + bv, "array + scalar": lambda: av + bu, "array - list": lambda: av - [bu, ax],
        "array +=": lambda: _iadd(av + 0, bv), "array <=": lambda: av <= bv, "array ==": lambda: bv == av[0],
        "array dot": lambda: av.dot(bv), "array @": lambda: av @ bv, "expression array dot": lambda: (av + 0).dot(bv),
        "quicksum": lambda: quicksum([ax, bu]), "quicksum of rows": lambda: quicksum([ax + 1, bu + 1]),
        "array of rows": lambda: LinearExpressionArray([ax + 0, bu + 0]),
        "array from expressions": lambda: LinearExpressionArray.from_expressions([ax, bu]),
        "array append": lambda: (av + 0).append(bu), "quadratic +": lambda: ax * ax + bu,
        "quadratic from linear": lambda: QuadExpression.from_linear(ax) - bu * bu,
        "quadratic <=": lambda: (ax * ax) <= bu,
    }
    for what, mix in mixes.items():
        with pytest.raises(VariableError) as info:
            mix()
        assert "<A>" in str(info.value) and "<B>" in str(info.value), what
    # one model's expressions cannot become another model's rows or objective
    uses = {
        "add_constraint": lambda: b.add_constraint(ax >= 1), "add_constraints": lambda: b.add_constraints(av >= 1),
        "add_constraints of a list": lambda: b.add_constraints([bu >= 0, ax >= 1]),
        "add_range_constraint": lambda: b.add_range_constraint(ax + 0, 0, 1),
        "add_range_constraints": lambda: b.add_range_constraints(av + 0, 0, 1),
        "minimize": lambda: b.minimize(ax), "maximize quadratic": lambda: b.maximize(ax * ax),
    }
    for what, use in uses.items():
        with pytest.raises(VariableError) as info:
            use()
        assert "<A>" in str(info.value) and "<B>" in str(info.value), what
    assert b.get_constraint_count() == 0 and b.get_objective_coef(0) == 0.0
    # within one model, and with expressions of numbers alone, nothing changes
    b.add_constraint(bu + bv.sum() + LinearExpression() >= 1)
    b.add_constraints(bv <= [1, 2])
    assert b.minimize(bu + 2 * bv[0]) and b.get_constraint_count() == 3
    m.stop()


def _iadd(left, right):
    left += right
    return left


def _isub(left, right):
    left -= right
    return left


def test_texts_copies_and_containers(setup):
    model, x, y, z, p, rng = setup
    n = model.get_variable_count()
    e = LinearExpression.from_terms([0, 3], [2, -1.5], constant=4, var_count=n, name="c1") <= 10
    assert str(e) == "2*x0 - 1.5*x3 + 4 <= 10" and e.sense == "<="
    assert repr(e) == "<c1>    -inf  <=      10 : [0] 2.000000; [3] -1.500000;  + (4.0)"
    assert e.to_expr_string(lambda i: f"col{i}") == "2*col0 - 1.5*col3 + 4 <= 10"
    c = copy.copy(e)
    c.set_var(0, 5)
    assert e.get_var(0) == 2.0 and c.get_var(0) == 5.0 and str(copy.deepcopy(e)) == str(e)
    table = {e: "row", x: "array", z: "variable"}  # identity hashes although == builds constraints
    assert table[e] == "row" and table[x] == "array" and table[z] == "variable"
    assert repr(z) == "Variable(name=z[0], index=17, type=var_type.floating, [0.0, inf])"
    assert repr(x[0]) == "VariableArray(name=x, shape=(4,), type=var_type.floating, indexes=[0, 1, 2, 3])"
    # expression arrays: item access copies, assignment takes one item, reshape shares the rows
    a = (x * 2).reshape(4, 3)
    first = a[0, 0]
    first.set_constant(9)
    assert a[0, 0].get_constant() == 0.0
    a[0, 0] = y[1] + 1
    assert str(a[0, 0]) == "x13 + 1" and a.shape == (4, 3)
    with pytest.raises(FormulaError, match="Only a single item of LinearExpressionArray may be assigned"):
        a[0:1] = z
    with pytest.raises(TypeError, match=r"expected for LinearExpressionArray\[\], got <int>"):
        a[1, 1] = 5
    flat = a.ravel()
    flat.reset_bounds()
    assert flat.lin_expr_array is a.lin_expr_array
    assert a.set_names(f"r{i}" for i in range(12)) is a and a.get_names()[:2] == ["r0", "r1"]
    with pytest.raises(FormulaError, match=r"Array size \(12\) != name count \(2\) for set_names\(\)"):
        a.set_names(["a", "b"])
    b = LinearExpressionArray().create_by_one_var([[0, 2], [1, 3]])
    assert b.shape == (2, 2) and b.get_var_count() == 4 and str(b[1, 0]) == "x1"
    assert b.append(z).shape == (5,) and b.get_var_count() == n
    assert str(LinearExpressionArray([x[0, 0], y[0] + 1])).splitlines() == ["x0", "x12 + 1"]
    # iteration reads each item when it is asked for: a row assigned during the loop is the one seen
    rows = LinearExpressionArray([x[0, 0], x[0, 1], x[0, 2]])
    seen = []
    for item in rows:
        seen.append(str(item))
        if len(seen) == 1:
            rows[1] = z * 3
    assert seen == ["x0", "3*x17", "x2"]
    q = x[0, 0] * y[0]
    with pytest.raises(FormulaError, match="cannot also be compared with an expression"):
        (q <= 5) >= z  # the upper bound would be lost
    assert q.get_ineq_type() == kve.ineq_type.less_equal and q.get_left_bound() == -math.inf
    # the relation is set before the operand is read: a refused operand leaves it, the bounds stay
    fresh = x[0, 1] * y[1]
    with pytest.raises(TypeError, match="A float or integer bound"):
        fresh >= "a"
    assert fresh.get_ineq_type() == kve.ineq_type.greater_equal and fresh.is_bound_free()
    assert (2 <= (x[0, 0] * y[1]) <= 5).get_right_bound() == 5.0
