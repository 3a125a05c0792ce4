"""Shared helpers for the LP model wrappers of the <linear_parser> package.

The module works with korvel's own objects only (kve.linear_expression,
kve.quad_expression, kve.linear_expression_array) and never imports the wrapper
classes (LinearExpression, Variable, ...), so every wrapper module may use it without any circular import.
"""
from __future__ import annotations

import math
from numbers import Real, Integral
from typing import Any, List, Optional, Union

import numpy as np

import plivex.korvel as kve

from ..core.tl_logger import *
from .._exceptions import FormulaError, VariableError

__all__ = ["_CoefType", "_IndexType", "_COEF_TYPES", "INFINITY", "NO_INDEX", "is_number", "is_nan", "check_number",
           "check_index", "to_float_list", "to_index_list", "to_value_list", "is_quad", "is_expr_array", "to_lin_expr",
           "to_lin_expr_array", "set_expr_var_count", "align_var_count", "get_quad_items", "make_quad_expr",
           "check_border_free", "calc_expr_value", "ineq_type_to_str", "group_by_axis", "matmul_plan",
           "var_name_getter", "format_number", "expr_to_string", "owner_of", "joint_owner", "check_owner"]

_CoefType = Union[int, float, np.integer, np.floating]
_IndexType = Union[int, np.integer]
_COEF_TYPES = (Integral, Real, np.integer, np.floating)
INFINITY = kve.infin
NO_INDEX = kve.no_index

_INDEX_LIMIT = 2.0 ** 64  # the first float that no unsigned 64-bit index holds


def _reject(exc_class, msg):
    log_e(msg)
    raise exc_class(msg)


def is_number(value) -> bool:
    return isinstance(value, _COEF_TYPES)


def is_nan(value) -> bool:
    try:
        return math.isnan(value)
    except (TypeError, OverflowError):
        return False


def check_number(value, ctx: str) -> float:
    "validate a scalar coefficient / bound and return it as float"
    if not isinstance(value, _COEF_TYPES):
        _reject(TypeError, f"A float or integer number is expected for {ctx}, got <{type(value).__name__}>")
    val = float(value)
    if math.isnan(val):
        _reject(ValueError, f"Value for {ctx} is NaN")
    return val


def check_index(value, ctx: str) -> int:
    "validate a non-negative index and return it as int"
    if not isinstance(value, (Integral, np.integer)):
        _reject(TypeError, f"An integer index is expected for {ctx}, got <{type(value).__name__}>")
    idx = int(value)
    if idx < 0:
        _reject(IndexError, f"A non-negative index is expected for {ctx}, got {idx}")
    return idx


def to_float_list(values, ctx: str) -> list:
    "convert any numeric sequence (list, tuple, ndarray) to a flat list of float"
    return _float_array(values, ctx).tolist()


def _float_array(values, ctx):
    # to_float_list without the list: the flat float64 array, for callers that stay in numpy
    try:
        arr = np.asarray(values)
        if arr.dtype.kind == "c":
            # numpy would drop the imaginary parts with a warning only
            raise TypeError(f"items of type <{arr.dtype}> are not real numbers")
        arr = arr.astype(np.float64, copy=False).ravel()
    except (TypeError, ValueError) as exc:
        _reject(TypeError, f"A sequence of numbers is expected for {ctx}: {exc}")
    if np.isnan(arr).any():
        _reject(ValueError, f"A sequence for {ctx} contains NaN")
    return arr


def to_index_list(values, ctx: str) -> list:
    "convert any integer sequence (list, tuple, ndarray) to a flat list of int"
    try:
        arr = np.asarray(values)
        kind = arr.dtype.kind
        # numpy's cast would truncate 2.7 and wrap a negative array item around: such items are judged first
        if kind == "f":
            _check_whole(arr)
        elif kind == "O":
            _check_whole(np.asarray([float(v) for v in arr.flat if not isinstance(v, (Integral, str, bytes))
                                     and hasattr(v, "__float__")], dtype=np.float64))
        elif kind == "c":
            raise TypeError(f"items of type <{arr.dtype}> are not real numbers")
        elif kind == "i" and arr.size and arr.min() < 0:
            np.asarray([int(arr.min())], dtype=np.uint64)  # raises numpy's own overflow text
        arr = (np.asarray(values, dtype=np.uint64) if kind == "O" else arr.astype(np.uint64)).ravel()
    except (TypeError, ValueError, OverflowError) as exc:
        _reject(TypeError, f"A sequence of non-negative indexes is expected for {ctx}: {exc}")
    return arr.tolist()


def _check_whole(arr):
    bad = arr[~((arr == np.floor(arr)) & (arr >= 0) & (arr < _INDEX_LIMIT))]
    if bad.size:
        raise ValueError(f"{float(bad.flat[0])!r} is no index")


def owner_of(obj):
    """the storage of the model whose columns an operand refers to; None for numbers, korvel objects
        and expressions built from numbers alone"""
    return getattr(obj, "_owner", None)


def _model_text(storage) -> str:
    name = storage.get_model_name()
    return f"<{name}>" if name else "(unnamed)"


def joint_owner(first, second, ctx: str):
    """the one model of two operands; columns of two models never mix (column 0 of one model is not
        column 0 of another)"""
    if first is None or first is second:
        return second
    if second is None:
        return first
    _reject(VariableError, f"{ctx}: the operands belong to two models, {_model_text(first)} and "
                           f"{_model_text(second)}: variables and expressions of one model cannot be used in another")


def check_owner(obj, storage, ctx: str) -> None:
    "refuses an expression of another model than the one that holds <storage>"
    owner = getattr(obj, "_owner", None)
    if owner is not None and owner is not storage:
        _reject(VariableError, f"{ctx}: the expression belongs to model {_model_text(owner)}, not to model "
                               f"{_model_text(storage)}: variables and expressions of one model cannot be used "
                               f"in another")


def is_quad(obj) -> bool:
    "true for korvel's <quad_expression> and for the QuadExpression wrapper"
    if isinstance(obj, kve.quad_expression):
        return True
    return isinstance(getattr(obj, "quad_expr", None), kve.quad_expression)


def to_lin_expr(obj) -> Optional[Any]:
    """a duck-typed conversion to korvel's <kve.linear_expression>, None if impossible
        accepts: kve.linear_expression, LinearExpression, QuadExpression, Variable"""
    if isinstance(obj, kve.linear_expression):
        return obj
    lin = getattr(obj, "lin_expr", None)
    if isinstance(lin, kve.linear_expression):
        return lin
    conv = getattr(obj, "_to_expr", None)
    if callable(conv):
        return conv().lin_expr
    return None


def to_lin_expr_array(obj) -> Optional[Any]:
    """a duck-typed conversion to korvel's <kve.linear_expression_array>, None if impossible
        accepts: kve.linear_expression_array, LinearExpressionArray, VariableArray"""
    if isinstance(obj, kve.linear_expression_array):
        return obj
    arr = getattr(obj, "lin_expr_array", None)
    if isinstance(arr, kve.linear_expression_array):
        return arr
    conv = getattr(obj, "_to_expr_array", None)
    if callable(conv):
        return conv().lin_expr_array
    return None


def is_expr_array(obj) -> bool:
    "true for LinearExpressionArray / VariableArray / korvel's linear_expression_array"
    return to_lin_expr_array(obj) is not None


def set_expr_var_count(expr, var_count: int) -> None:
    """set_var_count() for both <linear_expression> and <quad_expression>.
        the quad_expression override re-creates an empty Hessian, so its items are saved and restored"""
    if not isinstance(expr, kve.quad_expression):
        expr.set_var_count(var_count)
        return
    if expr.get_var_count() == var_count and expr.get_quad_var_count() == var_count:
        return
    items = get_quad_items(expr)
    expr.set_var_count(var_count)
    for row, col, value in items:
        expr.set_quad_item(row, col, value)


def align_var_count(*exprs) -> int:
    """grow the logical variable count of all expressions up to the common maximum.
        growing never drops coefficients, so all operands stay valid"""
    count = 0
    for e in exprs:
        n = int(e.get_var_count())
        if n > count:
            count = n
    for e in exprs:
        if int(e.get_var_count()) < count:
            set_expr_var_count(e, count)
    return count


def get_quad_items(qexpr) -> List[tuple]:
    "all non-zero items [(row, col, value), ...] of the low-left triangular Hessian"
    items = []
    if qexpr.get_quad_count() == 0:
        return items
    hessian = qexpr.get_quad_coefficients()
    for col in range(hessian.get_cols()):
        for cell in hessian.get_block(col):
            items.append((int(cell.row), col, float(cell.value)))
    return items


def make_quad_expr(lin_expr) -> Any:
    "create a new korvel <quad_expression> (with an empty quadratic part) from a <linear_expression>"
    if isinstance(lin_expr, kve.quad_expression):
        return kve.quad_expression(lin_expr)
    q = kve.quad_expression()
    q.set_var_count(lin_expr.get_var_count())
    q.set_by_sp_coefs(0, lin_expr.get_linear_coefficients())
    q.set_constant(lin_expr.get_constant())
    q.set_name(lin_expr.get_name())
    q.set_ineq_type(lin_expr.get_ineq_type())
    q.set_borders(lin_expr.get_left_border(), lin_expr.get_right_border())
    return q


def check_border_free(expr, op_name: str, side: str = "") -> None:
    "an expression with defined boundaries is already a constraint, arithmetic over it is forbidden"
    if expr.is_border_free():
        return None
    side_part = " " + side if side else ""
    _reject(FormulaError, f"Operation ('{op_name}') with an expression{side_part} "
                          f"having defined boundaries (lower, upper) is not allowed.")


def calc_expr_value(expr, x_values) -> float:
    "value of the expression for the given solution vector {x}: sum(coef * x[i]) + constant"
    x = np.asarray(x_values, dtype=np.float64).ravel()
    size = x.size
    total = float(expr.get_constant())
    for cell in expr.get_linear_coefficients().get_data():
        idx = int(cell.idx)
        if idx >= size:
            _reject(IndexError, f"Variable index ({idx}) is out of the solution vector size ({size})")
        total += float(cell.value) * float(x[idx])
    return total


def ineq_type_to_str(iet) -> str:
    if iet == kve.ineq_type.equality:
        return "=="
    if iet == kve.ineq_type.less_equal:
        return "<="
    if iet == kve.ineq_type.greater_equal:
        return ">="
    if iet == kve.ineq_type.objective:
        return "objective"
    return "unknown"


def to_value_list(value, count: int, ctx: str) -> List[Any]:
    "one value for all items, or an individual value for every item"
    if isinstance(value, np.ndarray):
        items = list(value.ravel())
    elif isinstance(value, (list, tuple)):
        items = list(value)
    else:
        return [value] * count
    if len(items) != count:
        _reject(ValueError, f"{ctx}: value count ({len(items)}) != item count ({count})")
    return items


def _number_list(value, count, list_ctx, item_ctx):
    # to_value_list followed by check_number on every item; numeric arrays are converted in one pass
    if not isinstance(value, (list, tuple, np.ndarray)):
        return [check_number(value, item_ctx)] * count if count else []
    if not isinstance(value, np.ndarray) and value and value[0].__class__ in (float, int):
        plain = np.asarray(value)
        if plain.dtype.kind in "iuf" and plain.ndim == 1:
            value = plain  # a flat list of plain numbers takes the one-pass road
    if isinstance(value, np.ndarray) and value.dtype.kind in "iuf":
        flat = value.ravel().astype(np.float64)
        if flat.size != count:
            to_value_list(value, count, list_ctx)
        if np.isnan(flat).any():
            check_number(math.nan, item_ctx)
        return flat.tolist()
    out = []
    for v in to_value_list(value, count, list_ctx):
        cls = v.__class__
        if cls is float and v == v:
            out.append(v)
        elif cls is int:
            out.append(float(v))
        else:
            out.append(check_number(v, item_ctx))
    return out


def _shape_text(shape) -> str:
    return str(tuple(int(d) for d in shape))


def _check_sum_args(ctx, dtype, out, keepdims, others) -> None:
    """numpy's sum functions hand their own arguments on (np.sum(x) calls x.sum(axis=None, dtype=None,
        out=None)): a sum of expressions is a new expression, so only their defaults mean anything"""
    for name, value, default in (("dtype", dtype, None), ("out", out, None), ("keepdims", keepdims, False)):
        if value is not default:
            _reject(TypeError, f"{ctx} takes no {name}={value!r}: a sum of expressions is a new expression, "
                               f"summed over axis only ({name} is taken at its default {default!r} only)")
    for name, value in others.items():
        _reject(TypeError, f"{ctx} takes no {name}={value!r}: a sum of expressions is a new expression, "
                           f"summed over axis only")


def group_by_axis(index_array, axis):
    """group the items of a multi-dimensional index array along <axis>.
        returns (groups[axis_size, out_count], out_shape) - one column per resulting item"""
    arr = np.asarray(index_array)
    if arr.ndim == 0:
        _reject(ValueError, "Axis is not applicable to a scalar array")
    axes = (axis,) if isinstance(axis, (int, np.integer)) else tuple(axis)
    ndim = arr.ndim
    try:
        for a in axes:
            if not -ndim <= int(a) < ndim:
                raise ValueError(f"axis {a} is out of range for {ndim} dimension(s)")
        axes = tuple(int(a) % ndim for a in axes)
        moved = np.moveaxis(arr, axes, tuple(range(len(axes))))
    except (TypeError, ValueError, IndexError) as exc:
        _reject(ValueError, f"Invalid axis {axis} for an array of shape {_shape_text(arr.shape)}: {exc}")
    group_size = 1
    for a in axes:
        group_size *= int(arr.shape[a])
    out_shape = tuple(int(d) for d in moved.shape[len(axes):])
    if group_size == 0:
        # an empty summed axis: every result item is the sum of nothing
        count = 1
        for d in out_shape:
            count *= d
        return np.empty((0, count), dtype=arr.dtype), out_shape
    groups = moved.reshape(group_size, -1)
    return groups, out_shape


def matmul_plan(expr_shape, num_array, expr_on_left: bool):
    """numpy-like matrix product of an array of expressions (shape <expr_shape>) and a numeric array.

        returns (out_shape, plans), where plans[i] = [(item_position, coefficient), ...]
        is the linear combination of the source items for the i-th resulting item.
        The zero coefficients are dropped, so a sparse matrix costs nothing extra.
    """
    out_shape, starts, positions, coefs = _matmul_terms(expr_shape, num_array, expr_on_left)
    pos = positions.tolist()
    cf = coefs.tolist()
    bounds = starts.tolist()
    plans = [list(zip(pos[a:b], cf[a:b])) for a, b in zip(bounds[:-1], bounds[1:])]
    return out_shape, plans


def _matmul_terms(expr_shape, num_array, expr_on_left):
    # The plan of matmul_plan as flat arrays: result item r sums positions[starts[r]:starts[r + 1]]
    # times the matching coefs, in increasing summation index; zero coefficients are left out.
    num = np.asarray(num_array, dtype=np.float64)
    dims = tuple(int(d) for d in expr_shape)
    if not (1 <= num.ndim <= 2 and 1 <= len(dims) <= 2):
        if np.isnan(num).any():
            _reject(ValueError, "The numeric operand of the matrix product contains NaN")
        _reject(ValueError, f"The matrix product supports 1D and 2D operands only: "
                            f"{_shape_text(dims)} and {_shape_text(num.shape)}")
    # NaN is not zero: the non-zero entries hold every NaN, so one scan serves both tests
    flat = np.flatnonzero(num != 0)
    if np.isnan(num.ravel()[flat]).any():
        _reject(ValueError, "The numeric operand of the matrix product contains NaN")
    nonzero = np.divmod(flat, num.shape[1]) if num.ndim == 2 else (flat,)
    item_count = 1
    for d in dims:
        item_count *= d
    idx = np.arange(item_count, dtype=np.intp).reshape(dims)
    left, right = (idx, num) if expr_on_left else (num, idx)
    drop_first = left.ndim == 1
    drop_last = right.ndim == 1
    if drop_first:
        left = left.reshape(1, -1)
    if drop_last:
        right = right.reshape(-1, 1)
    if left.shape[1] != right.shape[0]:
        _reject(ValueError, f"Shapes are not aligned for the matrix product: "
                            f"{_shape_text(left.shape)} and {_shape_text(right.shape)}")
    rows = int(left.shape[0])
    cols = int(right.shape[1])
    if expr_on_left:
        # item (i, j) = sum over k of left[i, k] (a position) times right[k, j]
        k_nz, j_nz = nonzero if not drop_last else (nonzero[0], np.zeros_like(nonzero[0]))
        out = (np.arange(rows)[:, None] * cols + j_nz[None, :]).ravel()
        positions = left[:, k_nz].ravel()
        coefs = np.broadcast_to(right[k_nz, j_nz], (rows, k_nz.size)).ravel()
        order_key = np.broadcast_to(k_nz, (rows, k_nz.size)).ravel()
    else:
        # item (i, j) = sum over k of left[i, k] (a number) times right[k, j] (a position)
        i_nz, k_nz = nonzero if not drop_first else (np.zeros_like(nonzero[0]), nonzero[0])
        out = (i_nz[:, None] * cols + np.arange(cols)[None, :]).ravel()
        positions = right[k_nz, :].ravel()
        coefs = np.repeat(left[i_nz, k_nz], cols)
        order_key = np.repeat(k_nz, cols)
    order = np.lexsort((order_key, out))
    out = out[order]
    starts = np.searchsorted(out, np.arange(rows * cols + 1))
    out_shape = ((rows,) if not drop_first else ()) + ((cols,) if not drop_last else ())
    return out_shape, starts, positions[order], coefs[order]


def var_name_getter(var_names=None):
    "<var_names> may be None (x0, x1, ...), a callable, a dict or a sequence of names"
    if var_names is None:
        return lambda i: f"x{i}"
    if callable(var_names):
        return var_names
    if isinstance(var_names, dict):
        return lambda i: str(var_names.get(i, f"x{i}"))
    seq = list(var_names)
    return lambda i: str(seq[i]) if 0 <= i < len(seq) else f"x{i}"


def format_number(value, precision: int = 6) -> str:
    return format(float(value), "." + str(precision) + "g")


def expr_to_string(expr, var_names=None, precision: int = 6, with_quad: bool = False) -> str:
    "human-readable form of a korvel expression, for example '2*x0 + 3*x1 - 4 <= 10'"
    get_name = var_name_getter(var_names)
    parts = []

    def term(value, name):
        mag = abs(value)
        text = name if mag == 1.0 else format_number(mag, precision) + "*" + name
        parts.append((value < 0.0, text))

    if with_quad:
        for row, col, value in get_quad_items(expr):
            name = get_name(row) + "^2" if row == col else get_name(row) + "*" + get_name(col)
            term(value, name)
    for cell in expr.get_linear_coefficients().get_data():
        value = float(cell.value)
        if value == 0.0:
            continue
        term(value, get_name(int(cell.idx)))
    constant = float(expr.get_constant())
    if constant != 0.0:
        parts.append((constant < 0.0, format_number(abs(constant), precision)))
    if not parts:
        body = "0"
    else:
        is_negative, text = parts[0]
        body = "-" + text if is_negative else text
        for is_negative, text in parts[1:]:
            body += (" - " if is_negative else " + ") + text
    left = expr.get_left_border()
    right = expr.get_right_border()
    if left == -INFINITY and right == INFINITY:
        return body
    if expr.get_ineq_type() == kve.ineq_type.equality or left == right:
        return body + " == " + format_number(right, precision)
    if left != -INFINITY and right != INFINITY:
        return format_number(left, precision) + " <= " + body + " <= " + format_number(right, precision)
    if right != INFINITY:
        return body + " <= " + format_number(right, precision)
    return body + " >= " + format_number(left, precision)
