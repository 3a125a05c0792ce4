from __future__ import annotations

from typing import List, Optional, Sequence, Tuple, Union

import numpy as np

import plivex.korvel as kve

from ..core.tl_logger import *
from .linear_expression import LinearExpression
from .linear_expression_array import LinearExpressionArray
from .quad_expression import QuadExpression
from .._exceptions import VariableError
from ._lp_common import *
from ._lp_common import _check_sum_args, _float_array, _matmul_terms, _number_list


def _fail(exc_class, msg):
    log_e(msg)
    raise exc_class(msg)


_VAR_TYPE_NAMES = ", ".join(f"kve.var_type.{n}" for n in kve.var_type.__members__)


# the storage's zero tolerance: a bound this near 0 or 1 holds that value
_EPS = 2.0 ** -51


def _holds_binary_value(lower, upper):
    return ((lower - _EPS <= 0.0) & (upper + _EPS >= 0.0)) | ((lower - _EPS <= 1.0) & (upper + _EPS >= 1.0))


def _binary_bounds(lower: float, upper: float, name: str) -> Tuple[float, float]:
    "a binary column takes 0 or 1 within the bounds given: a bound past [0, 1] is that range's own"
    upp = min(upper, 1.0)
    low = min(max(lower, 0.0), upp)  # a bound a rounding past 1 (or below 0) would cross the other
    if not _holds_binary_value(lower, upper):
        _fail(VariableError, f"Bounds [{lower}, {upper}] of the binary variable <{name}> hold neither 0 nor 1")
    return low, upp


def _check_var_type(value, ctx):
    # the storage's binding would answer with its own signature and no word of the variable
    if value.__class__ is not kve.var_type and not isinstance(value, kve.var_type):
        _fail(TypeError, f"A member of kve.var_type is expected for {ctx}, got "
                         f"<{type(value).__name__}> {value!r}: one of {_VAR_TYPE_NAMES}")


def _increasing(cols):
    # columns listed once each, in order: the common case of a block or a slice of it
    return cols.size < 2 or bool((cols[1:] > cols[:-1]).all())


def _row_by_counts(var_count, name, columns):
    # One row whose coefficient on each column is the number of times the column is listed.
    row = kve.linear_expression()
    row.set_var_count(var_count)
    row.set_name(name)
    cols = np.asarray(columns, dtype=np.uint64).ravel()
    if _increasing(cols):
        if cols.size:
            row.set_by_coefs(cols.tolist(), [1.0] * cols.size)
    else:
        uniq, counts = np.unique(cols, return_counts=True)
        row.set_by_coefs(uniq.tolist(), counts.astype(np.float64).tolist())
    return row


def _row_by_sums(var_count, name, columns, coefs):
    # One row with the coefficients of repeated columns added up (zero sums leave no term).
    row = kve.linear_expression()
    row.set_var_count(var_count)
    row.set_name(name)
    cols = np.asarray(columns, dtype=np.uint64).ravel()
    values = np.asarray(coefs, dtype=np.float64).ravel()
    if _increasing(cols):
        if cols.size:
            row.set_by_coefs(cols.tolist(), values.tolist())
    else:
        uniq, inverse = np.unique(cols, return_inverse=True)
        sums = np.zeros(uniq.size, dtype=np.float64)
        np.add.at(sums, inverse, values)
        row.set_by_coefs(uniq.tolist(), sums.tolist())
    return row


class Variable:
    """One task variable (one column {x} of the LP problem).

        Variable is the owner of data (variable_block) - _create()
        or the wrapper of data - _wrap()
    """

    def __init__(self, storage: kve.lp_storage, model=None) -> None:
        self._lp_storage = storage
        self._model = model
        self._var_block_index = -1
        self._index = -1

    def _create(self, name: str, variable_type: kve.var_type = kve.var_type.floating, lower_bound: float = 0.0,
                upper_bound: float = INFINITY) -> None:
        if not name:
            _fail(VariableError, "Variable name is empty")
        if self._lp_storage.exist_block_name(name):
            _fail(VariableError, f"Variable with name <{name}> already exists in the model")
        _check_var_type(variable_type, f"<{name}> variable_type")
        lower = check_number(lower_bound, "create_variable(lower_bound)")
        upper = check_number(upper_bound, "create_variable(upper_bound)")
        if lower > upper:
            _fail(VariableError, f"Lower bound ({lower}) > upper bound ({upper}) for variable <{name}>")
        binary = variable_type == kve.var_type.binary
        if binary:
            lower, upper = _binary_bounds(lower, upper, name)
        self._var_block_index = self._lp_storage.create_variable_block(name, [1], variable_type, lower, upper)
        if self._var_block_index == NO_INDEX:
            _fail(VariableError, f"Variable block <{name}> was not created")
        self._index = int(self._get_var_block().get_initial_shift())
        if binary:
            # the storage gives a binary block [0, 1] whatever it is passed
            self._lp_storage.set_var_bound_info(self._index, lower, upper)

    def _wrap(self, var_block_index: int, col_index: int) -> None:
        all_var_count = int(self._lp_storage.get_col_count())
        if col_index < 0 or col_index >= all_var_count:
            _fail(IndexError, f"[{col_index}] is not valid index ( out of range [0, {all_var_count}) )")
        self._var_block_index = int(var_block_index)
        self._index = int(col_index)

    @property
    def _owner(self):
        return self._lp_storage

    def _get_var_block(self):
        return self._lp_storage.get_var_block_info(self._var_block_index)

    def _get_all_var_indexes(self) -> List[int]:
        return [self._index]

    def _to_expr(self) -> LinearExpression:
        storage = self._lp_storage
        expr = kve.linear_expression()
        expr.set_var_count(int(storage.get_col_count()))
        expr.set_name(storage.get_var_name(self._index))
        expr.set_one(self._index)
        return LinearExpression(expr, from_variable=True, owner=storage)

    def to_expr(self) -> LinearExpression:
        return self._to_expr()

    def get_index(self) -> int:
        return self._index

    @property
    def index(self) -> int:
        return self._index

    def get_var_block_index(self) -> int:
        return self._var_block_index

    def get_var_count(self) -> int:
        return 1

    def __len__(self) -> int:
        return 1

    __hash__ = object.__hash__

    def __bool__(self) -> bool:
        return True

    def get_name(self) -> str:
        return self._lp_storage.get_var_name(self._index)

    @property
    def name(self) -> str:
        return self.get_name()

    def get_block_name(self) -> str:
        return self._get_var_block().get_name()

    # ---- type, bounds and value
    def get_type(self) -> kve.var_type:
        return self._lp_storage.get_var_type(self._index)

    @property
    def type(self) -> kve.var_type:
        return self.get_type()

    def is_integer(self) -> bool:
        return self.get_type() in (kve.var_type.integer, kve.var_type.binary, kve.var_type.semi_int)

    def is_binary(self) -> bool:
        return self.get_type() == kve.var_type.binary

    def is_continuous(self) -> bool:
        return self.get_type() in (kve.var_type.floating, kve.var_type.semi)

    def lower_bound(self) -> float:
        return self._lp_storage.get_lower_var_bound(self._index)

    def upper_bound(self) -> float:
        return self._lp_storage.get_upper_var_bound(self._index)

    @property
    def lb(self) -> float:
        return self.lower_bound()

    @lb.setter
    def lb(self, value: _CoefType):
        self.set_lower_bound(value)

    @property
    def ub(self) -> float:
        return self.upper_bound()

    @ub.setter
    def ub(self, value: _CoefType):
        self.set_upper_bound(value)

    def set_lower_bound(self, value: _CoefType) -> bool:
        return self._lp_storage.set_lower_var_bound(self._index, check_number(value, "set_lower_bound()"))

    def set_upper_bound(self, value: _CoefType) -> bool:
        return self._lp_storage.set_upper_var_bound(self._index, check_number(value, "set_upper_bound()"))

    def set_bounds(self, lower: _CoefType, upper: _CoefType) -> bool:
        low = check_number(lower, "set_bounds(lower)")
        upp = check_number(upper, "set_bounds(upper)")
        if low > upp:
            _fail(VariableError, f"Lower bound ({low}) > upper bound ({upp}) for variable <{self.get_name()}>")
        return self._lp_storage.set_var_bound_info(self._index, low, upp)

    def fix(self, value: _CoefType) -> bool:
        return self._lp_storage.set_var_as_fixed(self._index, check_number(value, "fix()"))

    def set_free(self) -> bool:
        return self._lp_storage.set_var_as_free(self._index)

    def set_positive(self) -> bool:
        return self._lp_storage.set_var_as_positive(self._index)

    def set_negative(self) -> bool:
        return self._lp_storage.set_var_as_negative(self._index)

    def set_type(self, variable_type: kve.var_type) -> bool:
        _check_var_type(variable_type, f"set_type() of <{self._lp_storage.get_var_name(self._index)}>")
        return self._lp_storage.set_spec_var_type(self._index, variable_type)

    def set_continuous(self) -> bool:
        return self._lp_storage.set_var_as_double(self._index)

    def set_integer(self) -> bool:
        return self._lp_storage.set_var_as_integer(self._index)

    def set_binary(self) -> bool:
        return self._lp_storage.set_var_as_binary(self._index)

    def set_semi(self) -> bool:
        return self._lp_storage.set_var_as_semi(self._index)

    def set_semi_int(self) -> bool:
        return self._lp_storage.set_var_as_semi_int(self._index)

    def get_value(self) -> Optional[float]:
        "value of the variable in the found solution (None if there is no solution)"
        if self._model is None:
            log_w(f"Variable <{self.get_name()}> has no model reference: the solution value is unknown")
            return None
        return self._model.get_solution_value(self._index)

    @property
    def value(self) -> Optional[float]:
        return self.get_value()

    # ---- operators: the variable's row does the work
    def __pos__(self):
        return self._to_expr().__pos__()

    def __neg__(self):
        return self._to_expr().__neg__()

    def __add__(self, other):
        return self._to_expr().__add__(other)

    __radd__ = __add__

    def __sub__(self, other):
        return self._to_expr().__sub__(other)

    def __rsub__(self, other):
        return self._to_expr().__rsub__(other)

    def __mul__(self, other):
        cls = other.__class__
        if cls is float or cls is int:
            # c * x directly as its one-term row: what scaling the variable's row gives
            value = float(other)
            if -INFINITY < value < INFINITY:
                storage = self._lp_storage
                expr = kve.linear_expression()
                expr.set_var_count(int(storage.get_col_count()))
                expr.set_name(storage.get_var_name(self._index))
                expr.set_var(self._index, value)
                return LinearExpression(expr, owner=storage)
        return self._to_expr().__mul__(other)

    __rmul__ = __mul__

    def __truediv__(self, other):
        return self._to_expr().__truediv__(other)

    def __eq__(self, other):
        return self._to_expr().__eq__(other)

    def __ne__(self, other):
        return self._to_expr().__ne__(other)

    def __le__(self, other):
        return self._to_expr().__le__(other)

    def __ge__(self, other):
        return self._to_expr().__ge__(other)

    def __repr__(self) -> str:
        return (f"Variable(name={self.get_name()}, index={self._index}, type={self.get_type()}, "
                f"[{self.lower_bound()}, {self.upper_bound()}])")


class VariableArray:
    """Array of task variables (a group of columns {x} with a common variable block).

        VariableArray is the owner of data (variable_block) - _create()
        or the wrapper of data (a subset of the block) - _wrap()
    """
    __array_ufunc__ = None

    def __init__(self, storage: kve.lp_storage, model=None) -> None:
        self._lp_storage = storage
        self._model = model
        self._var_block_index = -1
        self._bshift = 0
        self._item_count = 0
        self._indexes_subset = np.empty(0, dtype=np.uint64)

    def _create(self, name: str, shape: Sequence[int], variable_type=kve.var_type.floating, lower_bound=0.0,
                upper_bound=INFINITY) -> None:
        if not name:
            _fail(VariableError, "Variable array name is empty")
        if self._lp_storage.exist_block_name(name):
            _fail(VariableError, f"Variable with name <{name}> already exists in the model")
        dims = [int(d) for d in shape]
        if not dims or any(d <= 0 for d in dims):
            _fail(VariableError, f"Invalid shape {dims} for variable array <{name}>")
        count = 1
        for d in dims:
            count *= d
        # one bound for all items is checked once: the storage writes it on every column itself
        sequences = (list, tuple, np.ndarray)
        bound_count = count if isinstance(lower_bound, sequences) or isinstance(upper_bound, sequences) else 1
        low_list = _number_list(lower_bound, bound_count, f"<{name}> lower_bound", "create_variable(lower_bound)")
        upp_list = _number_list(upper_bound, bound_count, f"<{name}> upper_bound", "create_variable(upper_bound)")
        per_item_types = isinstance(variable_type, (list, tuple, np.ndarray))
        type_list = to_value_list(variable_type, count, f"<{name}> variable_type") if per_item_types else None
        # the later items are written after the block exists: judged first, so a refused type adds no column
        for t in (type_list if per_item_types else (variable_type,)):
            _check_var_type(t, f"<{name}> variable_type")
        lows = np.asarray(low_list)
        upps = np.asarray(upp_list)
        wrong = np.nonzero(lows > upps)[0]
        if wrong.size:
            p = int(wrong[0])
            _fail(VariableError, f"Lower bound ({low_list[p]}) > upper bound ({upp_list[p]}) for variable <{name}> "
                                 f"item [{p}]")
        t0 = type_list[0] if per_item_types else variable_type
        binary_code = int(kve.var_type.binary)
        codes = np.fromiter((int(t) for t in type_list), dtype=np.int64, count=count) if per_item_types else None
        binary = (codes == binary_code) if per_item_types else np.full(lows.size, int(t0) == binary_code)
        if binary.any():
            # the values 0 and 1 within the bounds given (see _binary_bounds), judged before any column exists
            if lows.size != count:
                lows, upps = np.full(count, lows[0]), np.full(count, upps[0])
                binary = np.full(count, True) if not per_item_types else binary
            want_upp = np.where(binary, np.minimum(upps, 1.0), upps)
            want_low = np.where(binary, np.minimum(np.maximum(lows, 0.0), want_upp), lows)
            empty = np.nonzero(binary & ~_holds_binary_value(lows, upps))[0]
            if empty.size:
                p = int(empty[0])
                _binary_bounds(float(lows[p]), float(upps[p]), f"{name}> item <[{p}]")
        storage = self._lp_storage
        self._var_block_index = storage.create_variable_block(name, dims, t0, low_list[0], upp_list[0])
        if self._var_block_index == NO_INDEX:
            _fail(VariableError, f"Variable block <{name}> was not created")
        info = self._get_var_block()
        self._bshift = int(info.get_initial_shift())
        self._item_count = int(info.get_item_count())
        self._indexes_subset = np.arange(self._bshift, self._bshift + self._item_count, dtype=np.uint64).reshape(dims)
        # only the items that differ from the first one are written again, column by column
        if per_item_types:
            set_type = storage.set_spec_var_type
            for p in np.nonzero(codes != codes[0])[0].tolist():
                set_type(self._bshift + p, type_list[p])
        set_bounds = storage.set_var_bound_info
        for p in np.nonzero((lows != lows[0]) | (upps != upps[0]))[0].tolist():
            set_bounds(self._bshift + p, low_list[p], upp_list[p])
        if binary.any():
            # a binary type, of the block or of an item, gave its columns [0, 1]: the bounds given are written
            # again where they differ from that, and on every column of another type in a binary block
            written = (lows != lows[0]) | (upps != upps[0])
            rewrite = (want_low != 0.0) | (want_upp != 1.0) | ~binary if int(t0) == binary_code else \
                binary & ((want_low != 0.0) | (want_upp != 1.0))
            rewrite |= binary & written
            for p in np.nonzero(rewrite)[0].tolist():
                set_bounds(self._bshift + p, float(want_low[p]), float(want_upp[p]))
        return None

    def _wrap(self, var_block_index: int, subset) -> None:
        self._var_block_index = int(var_block_index)
        self._bshift = int(self._get_var_block().get_initial_shift())
        self._indexes_subset = np.asarray(subset, dtype=np.uint64)
        self._item_count = int(self._indexes_subset.size)

    @property
    def _owner(self):
        return self._lp_storage

    def _get_var_block(self):
        return self._lp_storage.get_var_block_info(self._var_block_index)

    def _get_all_var_indexes(self) -> List[int]:
        n = int(self._get_var_block().get_item_count())
        return list(range(self._bshift, self._bshift + n))

    def _get_indexes(self) -> List[int]:
        return self._indexes_subset.ravel().tolist()

    def _to_expr_array(self) -> LinearExpressionArray:
        arr = kve.linear_expression_array()
        arr.create_individual_expressions_by_one_var(self._get_indexes())
        arr.set_var_count(int(self._lp_storage.get_col_count()))
        out = LinearExpressionArray(arr, from_variable=True, owner=self._lp_storage)
        out._rows.note(arr, True, True)  # one term per row, no borders, the model's column count
        out._set_shape(self.get_shape())
        return out

    def to_expr_array(self) -> LinearExpressionArray:
        return self._to_expr_array()

    def _new_array(self, subset) -> VariableArray:
        out = VariableArray(self._lp_storage, self._model)
        out._wrap(self._var_block_index, subset)
        return out

    def _new_variable(self, col) -> Variable:
        out = Variable(self._lp_storage, self._model)
        out._wrap(self._var_block_index, col)
        return out

    # ---- shape and counts
    def get_shape(self) -> Tuple[int, ...]:
        return tuple(int(d) for d in self._indexes_subset.shape)

    @property
    def shape(self) -> Tuple[int, ...]:
        return self.get_shape()

    @property
    def ndim(self) -> int:
        return int(self._indexes_subset.ndim)

    def get_block_shape(self) -> Tuple[int, ...]:
        return tuple(int(d) for d in self._get_var_block().get_shape().get_shape_info())

    def get_var_block_index(self) -> int:
        return self._var_block_index

    def get_var_count(self) -> int:
        return self._item_count

    def __len__(self) -> int:
        return int(self._indexes_subset.shape[0]) if self._indexes_subset.ndim else 0

    @property
    def size(self) -> int:
        return self._item_count

    def get_indexes(self) -> List[int]:
        return self._get_indexes()

    def get_name(self) -> str:
        return self._get_var_block().get_name()

    @property
    def name(self) -> str:
        return self.get_name()

    def get_names(self) -> List[str]:
        get = self._lp_storage.get_var_name
        return [get(i) for i in self._get_indexes()]

    def get_type(self) -> kve.var_type:
        return self._get_var_block().get_var_type()

    @property
    def type(self) -> kve.var_type:
        return self.get_type()

    __hash__ = object.__hash__

    def __bool__(self) -> bool:
        return True

    # ---- types, bounds and values
    def lower_bound(self) -> float:
        return self._get_var_block().get_lower_var_bound()

    def upper_bound(self) -> float:
        return self._get_var_block().get_upper_var_bound()

    @property
    def lb(self) -> float:
        return self.lower_bound()

    @property
    def ub(self) -> float:
        return self.upper_bound()

    def get_lower_bounds(self) -> List[float]:
        get = self._lp_storage.get_lower_var_bound
        return [get(i) for i in self._get_indexes()]

    def get_upper_bounds(self) -> List[float]:
        get = self._lp_storage.get_upper_var_bound
        return [get(i) for i in self._get_indexes()]

    def _for_columns(self, call, *args) -> bool:
        return all(call(i, *args) for i in self._get_indexes())

    def set_lower_bound(self, value: _CoefType) -> bool:
        return self._for_columns(self._lp_storage.set_lower_var_bound, check_number(value, "set_lower_bound()"))

    def set_upper_bound(self, value: _CoefType) -> bool:
        return self._for_columns(self._lp_storage.set_upper_var_bound, check_number(value, "set_upper_bound()"))

    def set_bounds(self, lower: _CoefType, upper: _CoefType) -> bool:
        low = check_number(lower, "set_bounds(lower)")
        upp = check_number(upper, "set_bounds(upper)")
        if low > upp:
            _fail(VariableError, f"Lower bound ({low}) > upper bound ({upp}) for variable array <{self.get_name()}>")
        return self._for_columns(self._lp_storage.set_var_bound_info, low, upp)

    def set_type(self, variable_type: kve.var_type) -> bool:
        if self._indexes_subset.size:  # an empty slice sets nothing, whatever it is given
            _check_var_type(variable_type, f"set_type() of <{self.get_name()}>")
        return self._for_columns(self._lp_storage.set_spec_var_type, variable_type)

    def set_continuous(self) -> bool:
        return self._for_columns(self._lp_storage.set_var_as_double)

    def set_integer(self) -> bool:
        return self._for_columns(self._lp_storage.set_var_as_integer)

    def set_binary(self) -> bool:
        return self._for_columns(self._lp_storage.set_var_as_binary)

    def set_free(self) -> bool:
        return self._for_columns(self._lp_storage.set_var_as_free)

    # ---- selection and reshaping
    def __getitem__(self, key) -> Union[VariableArray, Variable]:
        subset = self._indexes_subset[key]
        if isinstance(subset, np.integer):
            return self._new_variable(int(subset))
        return self._new_array(subset)

    def __iter__(self):
        for k in range(len(self)):
            yield self[k]

    def tolist(self) -> List[Variable]:
        "flat list of Variable wrappers"
        return [self._new_variable(i) for i in self._get_indexes()]

    def reshape(self, *shape) -> VariableArray:
        if len(shape) == 1 and isinstance(shape[0], (tuple, list)):
            shape = tuple(shape[0])
        return self._new_array(self._indexes_subset.reshape(shape))

    def transpose(self, *axes) -> VariableArray:
        if not axes:
            return self._new_array(self._indexes_subset.T)
        if len(axes) == 1 and isinstance(axes[0], (tuple, list)):
            return self._new_array(np.transpose(self._indexes_subset, axes[0]))
        return self._new_array(np.transpose(self._indexes_subset, axes))

    T = property(lambda self: self.transpose())

    def ravel(self) -> VariableArray:
        return self._new_array(np.ravel(self._indexes_subset))

    flatten = ravel

    def get_values(self) -> Optional[np.ndarray]:
        "values of all variables of THIS (sub)array in the found solution (with the array shape)"
        if self._model is None:
            log_w(f"Variable array <{self.get_name()}> has no model reference: the solution values are unknown")
            return None
        values = self._model.get_solution_values()
        if values is None:
            return None
        return np.asarray(values)[self._indexes_subset.astype(np.intp)]

    @property
    def values(self) -> Optional[np.ndarray]:
        return self.get_values()

    # ---- sums and products
    def sum(self, axis=None, dtype=None, out=None, keepdims=False,
            **numpy_args) -> Union[LinearExpression, LinearExpressionArray]:
        if dtype is not None or out is not None or keepdims is not False or numpy_args:
            _check_sum_args("VariableArray.sum()", dtype, out, keepdims, numpy_args)
        all_var_count = int(self._lp_storage.get_col_count())
        name = f"sum({self.get_name()})" if axis is None else f"sum({self.get_name()}, axis={axis})"

        def sum_indexes(indexes):
            # a column listed twice counts twice
            return _row_by_counts(all_var_count, name, indexes)

        if axis is None:
            return LinearExpression(sum_indexes(self._indexes_subset), owner=self._lp_storage)
        groups, out_shape = group_by_axis(self._indexes_subset, axis)
        rows = [sum_indexes(groups[:, k]) for k in range(groups.shape[1])]
        if not out_shape:
            return LinearExpression(rows[0], owner=self._lp_storage)
        return LinearExpressionArray._wrap_lines(rows, out_shape, self._lp_storage, True)

    def dot(self, coefs) -> Union[LinearExpression, QuadExpression]:
        all_var_count = int(self._lp_storage.get_col_count())
        var_indexes = self._indexes_subset.ravel()
        var_count = int(var_indexes.size)
        name = self.get_name()
        if isinstance(coefs, VariableArray):
            other = coefs._indexes_subset.ravel()
            if var_count != other.size:
                _fail(VariableError, f"Variable count ({var_count}) != right operand variable count ({other.size}) "
                                     f"for dot()")
            joint_owner(self._lp_storage, coefs._lp_storage, "dot()")
            q = kve.quad_expression()
            q.set_var_count(all_var_count)
            q.set_name(f"dot({name}, {coefs.get_name()})")
            if var_count:
                a = var_indexes.astype(np.int64)
                b = other.astype(np.int64)
                pairs = np.stack((np.maximum(a, b), np.minimum(a, b)), axis=1)
                uniq, counts = np.unique(pairs, axis=0, return_counts=True)
                order = np.lexsort((uniq[:, 0], uniq[:, 1]))
                for (row, col), n in zip(uniq[order].tolist(), counts[order].tolist()):
                    q.set_quad_item(row, col, float(n))
            return QuadExpression(q, owner=self._lp_storage)
        if isinstance(coefs, kve.sp_vec_double):
            full = int(coefs.get_full_size())
            label = f"dot({name}, {full})"
            if var_count < full:
                _fail(VariableError, f"Coefficient count ({full}) > variable count ({var_count}) for variable {name}")
            positions = np.asarray(coefs.get_nonzero_indexes(), dtype=np.intp)
            row = _row_by_sums(all_var_count, label, var_indexes[positions], coefs.get_nonzero_values())
            return LinearExpression(row, owner=self._lp_storage)
        coef_array = _float_array(coefs, "dot()")
        label = f"dot({name}, {coef_array.size})"
        if var_count != coef_array.size:
            _fail(VariableError, f"Coefficient count ({coef_array.size}) != variable count ({var_count}) "
                                 f"for variable {name}")
        return LinearExpression(_row_by_sums(all_var_count, label, var_indexes, coef_array), owner=self._lp_storage)

    def matmul(self, num_array) -> Union[LinearExpression, LinearExpressionArray]:
        return self._matmul_numeric(num_array, True)

    def rmatmul(self, num_array) -> Union[LinearExpression, LinearExpressionArray]:
        return self._matmul_numeric(num_array, False)

    def _matmul_numeric(self, num_array, expr_on_left: bool):
        out_shape, starts, positions, coefs = _matmul_terms(self.get_shape(), num_array, expr_on_left)
        all_var_count = int(self._lp_storage.get_col_count())
        columns = self._indexes_subset.ravel()
        name = f"matmul({self.get_name()})"
        term_columns = columns[positions].tolist()
        term_coefs = coefs.tolist()
        bounds = starts.tolist()
        distinct = np.unique(columns).size == columns.size
        rows = []
        for a, b in zip(bounds[:-1], bounds[1:]):
            if distinct:
                # one term per column: written as they are, no sums needed
                row = kve.linear_expression()
                row.set_var_count(all_var_count)
                row.set_name(name)
                if b > a:
                    row.set_by_coefs(term_columns[a:b], term_coefs[a:b])
                rows.append(row)
            else:
                rows.append(_row_by_sums(all_var_count, name, term_columns[a:b], term_coefs[a:b]))
        if not out_shape:
            return LinearExpression(rows[0], owner=self._lp_storage)
        return LinearExpressionArray._wrap_lines(rows, out_shape, self._lp_storage, True)

    # ---- operators: the element expression array does the work
    def __pos__(self) -> LinearExpressionArray:
        return self._to_expr_array()

    def __neg__(self) -> LinearExpressionArray:
        return self._to_expr_array().__neg__()

    def __add__(self, other) -> LinearExpressionArray:
        return self._to_expr_array().__add__(other)

    def __radd__(self, other) -> LinearExpressionArray:
        return self._to_expr_array().__radd__(other)

    def __sub__(self, other) -> LinearExpressionArray:
        return self._to_expr_array().__sub__(other)

    def __rsub__(self, other) -> LinearExpressionArray:
        return self._to_expr_array().__rsub__(other)

    def __mul__(self, other) -> LinearExpressionArray:
        return self._to_expr_array().__mul__(other)

    def __rmul__(self, other) -> LinearExpressionArray:
        return self._to_expr_array().__rmul__(other)

    def __truediv__(self, other) -> LinearExpressionArray:
        return self._to_expr_array().__truediv__(other)

    def __matmul__(self, other):
        if is_expr_array(other) or isinstance(other, kve.sp_vec_double):
            return self.dot(other)
        return self.matmul(other)

    def __rmatmul__(self, other):
        if is_expr_array(other) or isinstance(other, kve.sp_vec_double):
            return self.dot(other)
        return self.rmatmul(other)

    def __eq__(self, other) -> LinearExpressionArray:
        return self._to_expr_array().__eq__(other)

    def __ne__(self, other):
        return self._to_expr_array().__ne__(other)

    def __le__(self, other) -> LinearExpressionArray:
        return self._to_expr_array().__le__(other)

    def __ge__(self, other) -> LinearExpressionArray:
        return self._to_expr_array().__ge__(other)

    def __repr__(self) -> str:
        return (f"VariableArray(name={self.get_name()}, shape={self.shape}, type={self.get_type()}, "
                f"indexes={self.get_indexes()})")
