"""The shared LP helpers: value checks, index plans for reductions and matrix products (against numpy)
and the text form of expressions."""
import math
from fractions import Fraction

import numpy as np
import pytest

import plivex.korvel as kve
from trellan._exceptions import FormulaError
from trellan.linear_parser import _lp_common as c
from trellan_support import make_manager


@pytest.fixture(scope="module", autouse=True)
def manager(tmp_path_factory):
    # the error paths write through korvel's log, which lives in a manager
    m = make_manager(tmp_path_factory.mktemp("log"), ulmo=False)
    yield m
    m.stop()


@pytest.mark.parametrize("call, expected", [
    (lambda: c.check_number(True, "x"), 1.0),
    (lambda: c.check_number(np.float32(2.5), "x"), 2.5),
    (lambda: c.check_number(Fraction(1, 4), "x"), 0.25),
    (lambda: c.check_number(-math.inf, "x"), -math.inf),
    (lambda: c.check_index(np.int64(7), "x"), 7),
    (lambda: c.check_index(True, "x"), 1),
    (lambda: c.check_index(2 ** 70, "x"), 2 ** 70),
    (lambda: c.to_float_list(5, "x"), [5.0]),
    (lambda: c.to_float_list([[1, 2], [3, 4]], "x"), [1.0, 2.0, 3.0, 4.0]),
    (lambda: c.to_float_list([], "x"), []),
    (lambda: c.to_index_list(5, "x"), [5]),
    (lambda: c.to_index_list(np.arange(4).reshape(2, 2), "x"), [0, 1, 2, 3]),
    (lambda: c.to_index_list([], "x"), []),
    (lambda: c.to_index_list([2 ** 64 - 1], "x"), [2 ** 64 - 1]),
    # numpy's cast reads texts and whole floats
    (lambda: c.to_float_list(["1.5"], "x"), [1.5]),
    (lambda: c.to_index_list(["3"], "x"), [3]),
    (lambda: c.to_index_list([2.0, 3], "x"), [2, 3]),
    (lambda: c.to_value_list(0.5, 3, "x"), [0.5, 0.5, 0.5]),
    (lambda: c.to_value_list("abc", 2, "x"), ["abc", "abc"]),
    (lambda: c.is_number(np.bool_(True)), False),
    (lambda: c.is_nan(10 ** 400), False),
    (lambda: c.is_nan("nan"), False),
])
def test_accepted_values(call, expected):
    assert call() == expected


@pytest.mark.parametrize("call, error, text", [
    (lambda: c.check_number("1", "set_constant()"), TypeError,
     "A float or integer number is expected for set_constant(), got <str>"),
    (lambda: c.check_number(math.nan, "set_constant()"), ValueError, "Value for set_constant() is NaN"),
    (lambda: c.check_number(np.ones(1), "x"), TypeError, "got <ndarray>"),
    (lambda: c.check_index(-1, "get_var()"), IndexError, "A non-negative index is expected for get_var(), got -1"),
    (lambda: c.check_index(2.0, "get_var()"), TypeError, "An integer index is expected for get_var(), got <float>"),
    (lambda: c.to_float_list([1, None], "f"), ValueError, "A sequence for f contains NaN"),
    (lambda: c.to_float_list([[1, 2], [3]], "f"), TypeError, "A sequence of numbers is expected for f: "),
    (lambda: c.to_float_list(["abc"], "f"), TypeError, "A sequence of numbers is expected for f: "),
    (lambda: c.to_index_list([3, -1], "i"), TypeError,
     "A sequence of non-negative indexes is expected for i: Python integer -1 out of bounds for uint64"),
    (lambda: c.to_index_list(["1.5"], "i"), TypeError, "A sequence of non-negative indexes is expected for i: "),
    (lambda: c.to_index_list([2 ** 64], "i"), TypeError, "A sequence of non-negative indexes is expected for i: "),
    # numpy's cast would make these other indexes (2.7 -> 2, nan and -1 -> numbers far off) and would drop
    # an imaginary part with a warning only: they are refused first
    (lambda: c.to_index_list([1, 2.7], "i"), TypeError, "2.7 is no index"),
    (lambda: c.to_index_list([math.nan], "i"), TypeError, "nan is no index"),
    (lambda: c.to_index_list(np.array([4, -1]), "i"), TypeError, "Python integer -1 out of bounds for uint64"),
    (lambda: c.to_index_list([Fraction(5, 2)], "i"), TypeError, "2.5 is no index"),
    (lambda: c.to_float_list(np.array([1 + 2j]), "f"), TypeError, "are not real numbers"),
    (lambda: c.to_index_list(np.array([1 + 2j]), "i"), TypeError, "are not real numbers"),
    (lambda: c.to_value_list([1, 2], 3, "<x> lower_bound"), ValueError,
     "<x> lower_bound: value count (2) != item count (3)"),
    (lambda: c.to_value_list(np.array(1.0), 2, "v"), ValueError, "value count (1) != item count (2)"),
])
def test_refused_values(call, error, text):
    with pytest.raises(error) as info:
        call()
    assert text in str(info.value)


@pytest.mark.parametrize("value, precision, text", [
    (3, 6, "3"), (2.5, 6, "2.5"), (1234567, 6, "1.23457e+06"), (10000000, 6, "1e+07"), (0.00001, 6, "1e-05"),
    (0.0001, 6, "0.0001"), (-0.0, 6, "-0"), (123, 0, "1e+02"), (0.125, 2, "0.12"), (1 / 3, 12, "0.333333333333"),
    (math.inf, 6, "inf"),
])
def test_format_number(value, precision, text):
    assert c.format_number(value, precision) == text


@pytest.mark.parametrize("shape, axis", [((2, 3), 0), ((2, 3), -1), ((2, 3), (1, 0)), ((2, 3), ()), ((2, 3, 4), (0, 2)),
                                         ((2, 3, 4), [2, 0]), ((3,), np.int64(0)), ((2, 0), 0), ((2, 0), 1)])
def test_group_by_axis_matches_numpy_sums(shape, axis):
    rng = np.random.default_rng(1)
    values = rng.normal(size=shape)
    groups, out_shape = c.group_by_axis(np.arange(values.size).reshape(shape), axis)
    expected = values.sum(axis=tuple(np.atleast_1d(axis)) if not isinstance(axis, tuple) or axis else ())
    flat = values.ravel()
    got = np.array([flat[groups[:, k]].sum() for k in range(groups.shape[1])]).reshape(out_shape)
    assert got.shape == np.shape(expected)
    assert np.allclose(got, expected)


@pytest.mark.parametrize("axis, message", [
    (2, "Invalid axis 2 for an array of shape (2, 3): axis 2 is out of range for 2 dimension(s)"),
    ((0, -2), "Invalid axis (0, -2) for an array of shape (2, 3): "),
    (["a"], "Invalid axis ['a'] for an array of shape (2, 3): "),
])
def test_group_by_axis_refusals(axis, message):
    with pytest.raises(ValueError) as info:
        c.group_by_axis(np.arange(6).reshape(2, 3), axis)
    assert str(info.value).startswith(message)
    with pytest.raises(ValueError, match="Axis is not applicable to a scalar array"):
        c.group_by_axis(np.array(5), 0)


@pytest.mark.parametrize("expr_shape, num_shape, expr_on_left", [
    ((4,), (4,), True), ((4,), (4, 3), True), ((2, 4), (4,), True), ((2, 4), (4, 3), True),
    ((4,), (4,), False), ((4,), (3, 4), False), ((4, 2), (4,), False), ((4, 2), (3, 4), False), ((0,), (0,), True),
])
def test_matmul_plan_matches_numpy(expr_shape, num_shape, expr_on_left):
    rng = np.random.default_rng(2)
    items = rng.normal(size=expr_shape)
    num = rng.integers(-2, 3, size=num_shape).astype(float)  # zeros must be left out of the plans
    out_shape, plans = c.matmul_plan(expr_shape, num, expr_on_left)
    expected = items @ num if expr_on_left else num @ items
    flat = items.ravel()
    got = np.array([sum(coef * flat[pos] for pos, coef in plan) for plan in plans]).reshape(out_shape)
    assert out_shape == np.shape(expected)
    assert np.allclose(got, expected)
    assert all(coef != 0 for plan in plans for _, coef in plan)


@pytest.mark.parametrize("expr_shape, num, message", [
    ((2, 3), [[1, np.nan]], "The numeric operand of the matrix product contains NaN"),
    ((2, 3), np.ones((2, 3, 4)), "The matrix product supports 1D and 2D operands only: (2, 3) and (2, 3, 4)"),
    ((3,), 2.0, "The matrix product supports 1D and 2D operands only: (3,) and ()"),
    ((2, 3), np.ones(2), "Shapes are not aligned for the matrix product: (2, 3) and (2, 1)"),
])
def test_matmul_plan_refusals(expr_shape, num, message):
    with pytest.raises(ValueError) as info:
        c.matmul_plan(expr_shape, num, True)
    assert str(info.value) == message


def row(coefs, constant=0.0, left=-math.inf, right=math.inf, iet=kve.ineq_type.unknown):
    e = kve.linear_expression()
    e.set_var_count(8)
    for i, v in coefs.items():
        e.set_var(i, v)
    e.set_constant(constant)
    e.set_borders(left, right)
    e.set_ineq_type(iet)
    return e


@pytest.mark.parametrize("expr, names, text", [
    (row({0: 2, 1: 3}, -4, right=10), None, "2*x0 + 3*x1 - 4 <= 10"),
    (row({0: -1, 2: 0.5}), None, "-x0 + 0.5*x2"),
    (row({1: 1}, left=1, right=1), None, "x1 == 1"),
    (row({0: 1, 1: 1}, left=2, right=5), None, "2 <= x0 + x1 <= 5"),
    (row({3: -2.5}, 1, left=0), None, "-2.5*x3 + 1 >= 0"),
    (row({}), None, "0"),
    (row({}, -3, right=0), None, "-3 <= 0"),
    (row({0: 1, 2: 1}), ["a", "b"], "a + x2"),
    (row({0: 1, 3: 1}), {3: "y"}, "x0 + y"),
    (row({0: 1}, left=1, right=5, iet=kve.ineq_type.equality), None, "x0 == 5"),
    (row({0: 1.0000001}), None, "1*x0"),
])
def test_expression_text(expr, names, text):
    assert c.expr_to_string(expr, names) == text


def test_quadratic_text_value_and_var_counts():
    q = kve.quad_expression()
    q.set_var_count(3)
    q.set_quad_item(0, 0, 2.0)
    q.set_quad_item(0, 1, -1.0)
    q.set_var(0, 1.0)
    assert c.expr_to_string(q, with_quad=True) == "2*x0^2 - x1*x0 + x0"
    assert c.get_quad_items(q) == [(0, 0, 2.0), (1, 0, -1.0)]
    c.set_expr_var_count(q, 5)  # growing keeps every item
    assert c.get_quad_items(q) == [(0, 0, 2.0), (1, 0, -1.0)] and q.get_quad_var_count() == 5
    c.set_expr_var_count(q, 1)  # shrinking drops what no longer fits
    assert c.get_quad_items(q) == [(0, 0, 2.0)]
    copy = c.make_quad_expr(row({0: 1, 2: 3}, -4, right=10))
    assert copy.get_quad_var_count() == 8 and copy.get_var(2) == 3 and copy.get_right_border() == 10
    with pytest.raises(IndexError, match=r"Variable index \(2\) is out of the solution vector size \(2\)"):
        c.calc_expr_value(row({0: 2, 2: 3}), [1, 1])
    assert c.calc_expr_value(row({0: 2, 1: 3}, 1), [[1], [2]]) == 9.0
    with pytest.raises(FormulaError, match=r"Operation \('add'\) with an expression as the right operand having"):
        c.check_border_free(row({}, left=0), "add", "as the right operand")
