from __future__ import annotations

from typing import Iterable, List, Optional, Tuple, Union

import numpy as np

import plivex.korvel as kve

from ..core.tl_logger import *
from .._exceptions import FormulaError
from .linear_expression import LinearExpression
from .quad_expression import QuadExpression
from ._lp_common import *
from ._lp_common import _check_sum_args

_ZERO_TOLERANCE = 2.0 ** -51
_MUL_REFUSED = ("Multiplication of an expression array by a variable or by an expression (quadratic rows) "
                "is not supported.")


def _fail(exc_class, msg):
    log_e(msg)
    raise exc_class(msg)


class _Rows:
    """What trellan knows of the rows of one korvel array without reading them back: reading means a
    copy of every row. Shared by the views of the same array; stale once the array's size is no longer
    the one recorded (rows added through the raw object), and then found out again by reading.
        free: no row has a finite border (False: not known)
        even: every row has the array's variable count (False: not known)"""
    __slots__ = ("free", "even", "size")

    def __init__(self, cpp_array=None, free=False, even=False):
        self.free = free
        self.even = even
        self.size = -1 if cpp_array is None else int(cpp_array.size())

    def note(self, cpp_array, free, even):
        self.free, self.even, self.size = free, even, int(cpp_array.size())


def _rows_of(obj):
    "the korvel array of an operand and what is known of its rows (None: nothing)"
    if isinstance(obj, LinearExpressionArray):
        return obj._expr_array, obj._rows
    if isinstance(obj, kve.linear_expression_array):
        return obj, None
    if getattr(obj, "lin_expr_array", None) is None and callable(getattr(obj, "_to_expr_array", None)):
        wrapper = obj._to_expr_array()
        return wrapper._expr_array, wrapper._rows
    return to_lin_expr_array(obj), None


def _known(rows, cpp_array) -> bool:
    return rows is not None and rows.size == int(cpp_array.size())


def _first_bounded(cpp_array) -> int:
    for i, row in enumerate(cpp_array.get_linear_expression_vector()):
        if not row.is_border_free():
            return i
    return -1


def _max_var_count(cpp_array, rows=None) -> int:
    "the widest row; read row by row only when the rows are not known to share the array's count"
    if _known(rows, cpp_array) and rows.even:
        return int(cpp_array.get_var_count())
    counts = [int(row.get_var_count()) for row in cpp_array.get_linear_expression_vector()]
    widest = max(counts, default=0)
    if rows is not None:
        rows.note(cpp_array, _known(rows, cpp_array) and rows.free, min(counts, default=0) == widest)
    return widest


def _check_rows_free(cpp_array, rows, op_name, side=""):
    # Sums of constraint rows lose their bounds under korvel's bound rule (an error line, then a
    # bound-free row), so sums over arrays and of two arrays refuse them; numbers keep the bounds.
    if _known(rows, cpp_array) and rows.free:
        return
    i = _first_bounded(cpp_array)
    if i < 0:
        if rows is not None:
            rows.note(cpp_array, True, _known(rows, cpp_array) and rows.even)
        return
    name = cpp_array.get_linear_expression(i)[1].get_name()
    side_part = " " + side if side else ""
    _fail(FormulaError, f"Operation ('{op_name}') with an expression array{side_part} whose item [{i}] <{name}> "
                        f"has defined boundaries (lower, upper) is not allowed.")


def _items_owner(items, owner=None):
    "the one model of a sequence of expressions and variables"
    elements = items.ravel().tolist() if isinstance(items, np.ndarray) else items
    for item in elements:
        owner = joint_owner(owner, owner_of(item), "LinearExpressionArray()")
    return owner


def _accumulate(rows_and_factors, var_count):
    # Sums scaled rows into one new row: terms are gathered per column and written once.
    columns = []
    values = []
    constant = 0.0
    for row, k in rows_and_factors:
        cells = row.get_linear_coefficients()
        constant += row.get_constant() * k if k != 1.0 else row.get_constant()
        if k == 1.0:
            columns.extend(cells.get_nonzero_indexes())
            values.extend(cells.get_nonzero_values())
        else:
            for i, v in zip(cells.get_nonzero_indexes(), cells.get_nonzero_values()):
                p = v * k
                if abs(p) > _ZERO_TOLERANCE:  # a scaled row keeps no product within the zero tolerance
                    columns.append(i)
                    values.append(p)
        n = row.get_var_count()
        if n > var_count:
            var_count = n
    total = kve.linear_expression()
    total.set_var_count(var_count)
    if columns:
        unique, inverse = np.unique(np.asarray(columns, dtype=np.uint64), return_inverse=True)
        sums = np.zeros(unique.size)
        np.add.at(sums, inverse, np.asarray(values, dtype=np.float64))
        total.set_by_coefs(unique.tolist(), sums.tolist())
    total.set_constant(constant)
    return total


def _set_equal(line, value):
    line.set_ineq_type(kve.ineq_type.equality)
    line.set_borders(value, value)


def _set_upper(line, value):
    line.set_ineq_type(kve.ineq_type.less_equal)
    line.set_right_border(value)


def _set_lower(line, value):
    line.set_ineq_type(kve.ineq_type.greater_equal)
    line.set_left_border(value)


_BOUND_SETTERS = {"__eq__": _set_equal, "__le__": _set_upper, "__ge__": _set_lower}


class LinearExpressionArray:
    """An array of expressions defining multiple rows of the constraint matrix.

    Every item is an independent LinearExpression (one row); all arithmetic and relational
    operators are applied item by item. The right operand may be:
        a number                               - the same value for every item;
        a sequence of numbers                  - one value per item (sizes must be equal);
        a Variable / LinearExpression          - the same expression for every item;
        a VariableArray / LinearExpressionArray - item by item (sizes must be equal).

    The korvel container is flat: the multi-dimensional shape (shape / ndim / reshape / transpose)
    lives in the wrapper, the same way as in VariableArray.
    """
    # _owner: the storage of the model whose columns the rows refer to (None: numbers alone)
    # _rows: what is known of the rows without reading them (_Rows)
    __slots__ = ("_expr_array", "_shape", "_from_variable", "_owner", "_rows")
    __array_ufunc__ = None

    def __init__(self, lin_expr_arr: kve.linear_expression_array = None, from_variable: bool = False,
                 owner=None) -> None:
        if lin_expr_arr is None:
            arr = kve.linear_expression_array()
            rows = _Rows(arr, True, True)
        elif isinstance(lin_expr_arr, LinearExpressionArray):
            arr = kve.linear_expression_array(lin_expr_arr._expr_array)
            rows = lin_expr_arr._rows_copy(arr)
            if owner is None:
                owner = lin_expr_arr._owner
        elif isinstance(lin_expr_arr, kve.linear_expression_array):
            arr = lin_expr_arr
            rows = _Rows()  # another's array: nothing known until its rows are read
        elif isinstance(lin_expr_arr, (list, tuple, np.ndarray)):
            lines = self._to_cpp_lines(lin_expr_arr)
            arr = self._build_array(lines)
            rows = _Rows(arr, all(line.is_border_free() for line in lines), True)
            owner = _items_owner(lin_expr_arr, owner)
        else:
            _fail(TypeError, "Type 'kve.linear_expression_array' is expected for LinearExpressionArray(), got <"
                  + type(lin_expr_arr).__name__ + ">")
        self._expr_array = arr
        self._shape = (int(arr.size()),)
        self._from_variable = bool(from_variable)
        self._owner = owner
        self._rows = rows

    @classmethod
    def from_expressions(cls, items: Iterable) -> LinearExpressionArray:
        return cls(items if isinstance(items, (list, tuple, np.ndarray)) else list(items))

    @classmethod
    def _wrap(cls, cpp_array, shape, owner=None, rows=None) -> LinearExpressionArray:
        out = cls(cpp_array, owner=owner)
        if rows is not None:
            out._rows = rows
        out._set_shape(shape)
        return out

    @classmethod
    def _wrap_lines(cls, lines, shape, owner, free: bool) -> LinearExpressionArray:
        "a new array of the rows, which _build_array gives one count; free: no row has a finite border"
        arr = cls._build_array(lines)
        return cls._wrap(arr, shape, owner, _Rows(arr, free, True))

    def _rows_copy(self, cpp_array) -> _Rows:
        "the facts of this array for an array of its rows (a copy, a scaled or shifted copy)"
        rows = self._rows
        known = _known(rows, self._expr_array)
        return _Rows(cpp_array, known and rows.free, known and rows.even)

    def _free(self) -> bool:
        return _known(self._rows, self._expr_array) and self._rows.free

    def _set_shape(self, shape) -> None:
        dims = tuple(int(d) for d in shape) if isinstance(shape, (tuple, list)) else (int(shape),)
        count = 1
        for d in dims:
            count *= d
        size = self.size
        if count != size:
            _fail(FormulaError, f"Shape {dims} does not match the item count ({size})")
        self._shape = dims

    @property
    def lin_expr_array(self):
        """the wrapped korvel object <kve.linear_expression_array>"""
        return self._expr_array

    @staticmethod
    def _to_cpp_lines(items) -> List:
        "convert any sequence of expressions / variables to a list of <kve.linear_expression>"
        elements = items.ravel().tolist() if isinstance(items, np.ndarray) else list(items)
        lines = []
        for item in elements:
            row = to_lin_expr(item)
            if row is None:
                _fail(TypeError, "Type 'Variable' or 'LinearExpression' is expected for LinearExpressionArray item, "
                      "got <" + type(item).__name__ + ">")
            lines.append(kve.linear_expression(row))
        return lines

    @staticmethod
    def _build_array(lines: List):
        """a new korvel array of the expressions; all items get a common variable count"""
        arr = kve.linear_expression_array()
        if not lines:
            return arr
        arr.reserve(len(lines))
        count = 0
        add = arr.add_linear_expression
        for row in lines:
            n = row.get_var_count()
            if n > count:
                count = n
            add(row)
        arr.set_var_count(count)
        return arr

    def _cpp_lines(self) -> List:
        """copies of all korvel expressions of the array"""
        arr = self._expr_array
        lines = []
        for i in range(int(arr.size())):
            found, line = arr.get_linear_expression(i)
            if not found:
                _fail(IndexError, f"Linear expression [{i}] is not found in the array of {int(arr.size())} items")
            lines.append(line)
        return lines

    # ---- item-wise arithmetic
    def _broadcast(self, other, op_name: str):
        # the right operand item by item, and the model of the result
        count = self.size
        if is_number(other):
            return [check_number(other, "'" + op_name + "'")] * count, self._owner
        owner = joint_owner(self._owner, owner_of(other), "'" + op_name + "'")
        other_arr = to_lin_expr_array(other)
        if other_arr is not None:
            n = int(other_arr.size())
            if n != count:
                _fail(FormulaError, f"Array size ({count}) != right operand array size ({n}) for '{op_name}'")
            return other_arr.get_linear_expression_vector(), owner
        other_expr = to_lin_expr(other)
        if other_expr is not None:
            return [other_expr] * count, owner
        if isinstance(other, (list, tuple, np.ndarray)):
            seq = other.ravel().tolist() if isinstance(other, np.ndarray) else list(other)
            if len(seq) != count:
                _fail(FormulaError, f"Array size ({count}) != right operand sequence size ({len(seq)}) "
                                    f"for '{op_name}'")
            out = []
            for item in seq:
                if is_number(item):
                    out.append(check_number(item, "'" + op_name + "'"))
                    continue
                item_expr = to_lin_expr(item)
                if item_expr is None:
                    _fail(TypeError, f"Unsupported item type <{type(item).__name__}> in the right operand "
                                     f"of '{op_name}'")
                owner = joint_owner(owner, owner_of(item), "'" + op_name + "'")
                out.append(item_expr)
            return out, owner
        _fail(TypeError, f"Unsupported type <{type(other).__name__}> for the right operand of '{op_name}'")

    def _apply(self, other, op_name: str) -> LinearExpressionArray:
        rhs_list, owner = self._broadcast(other, op_name)
        out_lines = []
        bound_setter = _BOUND_SETTERS.get(op_name)
        for line, rhs in zip(self._cpp_lines(), rhs_list):
            if bound_setter is not None and rhs.__class__ is float and line.is_border_free():
                # a checked number on a bound-free row: what the row's comparison does, without the wrapper
                bound_setter(line, rhs)
                out_lines.append(line)
                continue
            result = getattr(LinearExpression(line), op_name)(rhs)
            if result is NotImplemented:
                _fail(FormulaError, f"Operation '{op_name}' is not supported for the item of LinearExpressionArray")
            if not isinstance(result, LinearExpression):
                # an item times a variable or an expression is quadratic: no row to collect
                _fail(FormulaError, _MUL_REFUSED)
            out_lines.append(result.lin_expr)
        # comparisons give bounded rows; arithmetic refuses bounded operands, so free rows stay free
        free = bound_setter is None and self._free()
        out_array = LinearExpressionArray._wrap_lines(out_lines, self._shape, owner, free)
        out_array._from_variable = self._from_variable
        return out_array

    def _native_operand(self, other):
        "the korvel array of an array operand and what is known of its rows, or None"
        other_arr, other_rows = _rows_of(other)
        if other_arr is None:
            return None
        joint_owner(self._owner, owner_of(other), "expression array operation")
        size = self.size
        n = int(other_arr.size())
        if n != size:
            _fail(FormulaError, f"Array size ({size}) != right operand array size ({n})")
        return other_arr, other_rows

    # ---- shape, counts and conversion
    @property
    def shape(self) -> Tuple[int, ...]:
        return self._shape

    @property
    def ndim(self) -> int:
        return len(self._shape)

    @property
    def size(self) -> int:
        "total number of rows"
        return int(self._expr_array.size())

    def get_item_count(self) -> int:
        return self.size

    def __len__(self) -> int:
        "length of the first dimension (numpy semantics)"
        return self._shape[0] if self._shape else 0

    def is_empty(self) -> bool:
        return self._expr_array.is_empty()

    def __bool__(self) -> bool:
        if not self._from_variable or self._expr_array.is_empty():
            return True
        found, row = self._expr_array.get_linear_expression(0)
        if found and (row.get_left_border() == -INFINITY) != (row.get_right_border() == INFINITY):
            # lo <= x <= hi on a variable array builds two blocks and would keep only the second
            _fail(FormulaError, "A chained comparison of a variable array loses the first bound: "
                                "use model.add_range_constraints(array, lower, upper) instead")
        return True

    __hash__ = object.__hash__

    def get_var_count(self) -> int:
        return int(self._expr_array.get_var_count())

    def set_var_count(self, var_count: int):
        arr = self._expr_array
        out = arr.set_var_count(int(var_count))
        self._rows.note(arr, self._free(), True)
        return out

    # ---- indexing and reshaping
    def _positions(self):
        return np.arange(self.size, dtype=np.intp).reshape(self._shape)

    def _flat_indexes(self, key):
        sel = self._positions()[key]
        if isinstance(sel, np.integer):
            return int(sel), None
        sel = np.asarray(sel)
        return sel.ravel(), tuple(int(d) for d in sel.shape)

    def _pick(self, positions):
        arr = self._expr_array
        if len(positions) * 4 < self.size:
            return [arr.get_linear_expression(int(p))[1] for p in positions]
        lines = arr.get_linear_expression_vector()
        return [lines[p] for p in positions.tolist()]

    def __getitem__(self, key) -> Union[LinearExpression, LinearExpressionArray]:
        positions, shape = self._flat_indexes(key)
        if shape is None:
            found, row = self._expr_array.get_linear_expression(positions)
            if not found:
                _fail(IndexError, f"[{positions}] is not a valid index ( out of range [0, {self.size}) )")
            return LinearExpression(row, owner=self._owner)
        return LinearExpressionArray._wrap_lines(self._pick(positions), shape, self._owner, self._free())

    def __setitem__(self, key, value) -> None:
        position, shape = self._flat_indexes(key)
        if shape is not None:
            _fail(FormulaError, "Only a single item of LinearExpressionArray may be assigned")
        row = to_lin_expr(value)
        if row is None:
            _fail(TypeError, "Type 'Variable' or 'LinearExpression' is expected for LinearExpressionArray[], got <"
                  + type(value).__name__ + ">")
        self._owner = joint_owner(self._owner, owner_of(value), "LinearExpressionArray[]")
        free = self._free() and row.is_border_free()
        lines = self._cpp_lines()
        lines[position] = kve.linear_expression(row)
        shape = self._shape
        self._expr_array = self._build_array(lines)
        self._rows = _Rows(self._expr_array, free, True)
        self._shape = shape

    def __iter__(self):
        # Each item is read when it is asked for, so a row assigned during the loop is the one handed out.
        length = len(self)
        for k in range(length):
            arr = self._expr_array
            if len(self._shape) == 1 and self._shape[0] == int(arr.size()):
                # self[k] of a flat array without building its position array for every item
                found, line = arr.get_linear_expression(k)
                if found:
                    yield LinearExpression(line, owner=self._owner)
                    continue
            yield self[k]

    def to_list(self) -> List[LinearExpression]:
        "flat list of all items"
        return [LinearExpression(line, owner=self._owner) for line in self._cpp_lines()]

    def reshape(self, *shape) -> LinearExpressionArray:
        if len(shape) == 1 and isinstance(shape[0], (tuple, list)):
            shape = tuple(shape[0])
        resolved = np.arange(self.size, dtype=np.intp).reshape(shape).shape
        return LinearExpressionArray._wrap(self._expr_array, tuple(int(d) for d in resolved), self._owner, self._rows)

    def transpose(self, *axes) -> LinearExpressionArray:
        pos = self._positions()
        if not axes:
            moved = pos.T
        elif len(axes) == 1 and isinstance(axes[0], (tuple, list)):
            moved = np.transpose(pos, axes[0])
        else:
            moved = np.transpose(pos, axes)
        lines = self._cpp_lines()
        picked = [lines[p] for p in moved.ravel().tolist()]
        return LinearExpressionArray._wrap_lines(picked, tuple(int(d) for d in moved.shape), self._owner,
                                                 self._free())

    T = property(lambda self: self.transpose())

    def ravel(self) -> LinearExpressionArray:
        return LinearExpressionArray._wrap(self._expr_array, (self.size,), self._owner, self._rows)

    flatten = ravel

    def append(self, expr) -> LinearExpressionArray:
        row = to_lin_expr(expr)
        if row is None:
            _fail(TypeError, "Type 'Variable' or 'LinearExpression' is expected for append(), got <"
                  + type(expr).__name__ + ">")
        self._owner = joint_owner(self._owner, owner_of(expr), "append()")
        arr = self._expr_array
        free = self._free() and row.is_border_free()
        count = max(_max_var_count(arr, self._rows), int(row.get_var_count()))
        arr.add_linear_expression(kve.linear_expression(row))
        arr.set_var_count(count)
        self._rows.note(arr, free, True)
        self._shape = (self.size,)
        return self

    add_expression = append

    def reserve(self, capacity: int):
        return self._expr_array.reserve(int(capacity))

    def clear(self) -> LinearExpressionArray:
        self._expr_array.clear()
        self._rows.note(self._expr_array, True, True)
        self._shape = (0,)
        return self

    def clear_data(self) -> LinearExpressionArray:
        arr = self._expr_array
        even = _known(self._rows, arr) and self._rows.even
        arr.clear_data()
        self._rows.note(arr, True, even)
        return self

    def reset_bounds(self) -> LinearExpressionArray:
        arr = self._expr_array
        even = _known(self._rows, arr) and self._rows.even
        arr.reset_border()
        self._rows.note(arr, True, even)
        return self

    def __copy__(self) -> LinearExpressionArray:
        arr = kve.linear_expression_array(self._expr_array)
        return LinearExpressionArray._wrap(arr, self._shape, self._owner, self._rows_copy(arr))

    def __deepcopy__(self, memo) -> LinearExpressionArray:
        return self.__copy__()

    copy = __copy__

    # ---- names, values and text
    def get_names(self) -> List[str]:
        return [line.get_name() for line in self._cpp_lines()]

    def set_names(self, names: Iterable) -> LinearExpressionArray:
        name_list = [str(n) for n in names]
        size = self.size
        if len(name_list) != size:
            _fail(FormulaError, f"Array size ({size}) != name count ({len(name_list)}) for set_names()")
        lines = self._cpp_lines()
        for line, name in zip(lines, name_list):
            line.set_name(name)
        shape = self._shape
        free = self._free()
        self._expr_array = self._build_array(lines)
        self._rows = _Rows(self._expr_array, free, True)
        self._shape = shape
        return self

    def create_by_one_var(self, var_indexes, var_count: Optional[int] = None) -> LinearExpressionArray:
        arr = np.asarray(var_indexes, dtype=np.uint64)
        idx = arr.ravel().tolist()
        count = (max(idx) + 1 if idx else 0) if var_count is None else int(var_count)
        self._expr_array.create_individual_expressions_by_one_var(idx)
        self._expr_array.set_var_count(count)
        self._rows.note(self._expr_array, True, True)
        self._shape = tuple(int(d) for d in arr.shape) if arr.ndim > 0 else (1,)
        return self

    def get_linear_coeffs(self) -> List:
        "sparse coefficient vector of every item"
        return [line.get_linear_coefficients() for line in self._cpp_lines()]

    def get_values(self, x_values) -> List[float]:
        return [calc_expr_value(line, x_values) for line in self._cpp_lines()]

    def to_expr_string(self, var_names=None, precision: int = 6) -> str:
        return "\n".join(expr_to_string(line, var_names, precision) for line in self._cpp_lines())

    def __repr__(self) -> str:
        return f"LinearExpressionArray(shape={self._shape}, vars={self.get_var_count()})"

    def __str__(self) -> str:
        return self.to_expr_string()

    # ---- arithmetic
    def add_num(self, val: _CoefType) -> LinearExpressionArray:
        v = check_number(val, "add_num()")
        self._expr_array.add_num(v)
        return self

    def sub_num(self, val: _CoefType) -> LinearExpressionArray:
        v = check_number(val, "sub_num()")
        self._expr_array.sub_num(v)
        return self

    def mul_num(self, val: _CoefType) -> LinearExpressionArray:
        v = check_number(val, "mul_num()")
        self._expr_array.mul_num(v)
        return self

    def __pos__(self) -> LinearExpressionArray:
        return self.copy()

    def __neg__(self) -> LinearExpressionArray:
        return self._scaled(self._expr_array.mul_num_new(-1), self._owner)

    def _scaled(self, cpp_array, owner) -> LinearExpressionArray:
        # a factor keeps infinite borders infinite and every row's count
        return LinearExpressionArray._wrap(cpp_array, self._shape, owner, self._rows_copy(cpp_array))

    def _whole(self, other, op_name, ctx, num_op, arr_op):
        # one korvel call over the whole array: numbers and same-size expression arrays; the
        # result's rows and what is known of them (_Rows), or None for other operands
        if is_number(other):
            # a number shifts every row, bounds included: nothing of a constraint row is lost
            res = getattr(self._expr_array, num_op)(check_number(other, ctx))
            return res, self._rows_copy(res)
        operand = self._native_operand(other)
        if operand is None:
            return None
        other_arr, other_rows = operand
        self._check_pair(other_arr, other_rows, op_name)
        res = getattr(self._expr_array, arr_op)(other_arr)
        return res, _Rows(res, True, True)

    def _check_pair(self, other_arr, other_rows, op_name):
        # both sides bound-free, then both at one count
        _check_rows_free(self._expr_array, self._rows, op_name)
        _check_rows_free(other_arr, other_rows, op_name, "as the right operand")
        self._align(other_arr, other_rows)

    def _align(self, other_arr, other_rows):
        # growing only: the widest row of either array sets the count, so no row loses a coefficient
        arr = self._expr_array
        count = max(_max_var_count(arr, self._rows), _max_var_count(other_arr, other_rows))
        arr.set_var_count(count)
        other_arr.set_var_count(count)
        self._rows.note(arr, self._free(), True)
        if other_rows is not None:
            other_rows.note(other_arr, _known(other_rows, other_arr) and other_rows.free, True)

    def __add__(self, other) -> LinearExpressionArray:
        if is_quad(other):
            return NotImplemented
        res = self._whole(other, "add", "'+'", "add_num_new", "add_expr_new")
        if res is None:
            return self._apply(other, "__add__")
        return LinearExpressionArray._wrap(res[0], self._shape, joint_owner(self._owner, owner_of(other), "'+'"),
                                           res[1])

    __radd__ = __add__

    def __iadd__(self, other) -> LinearExpressionArray:
        if is_quad(other):
            return NotImplemented
        if is_number(other):
            return self.add_num(other)
        operand = self._native_operand(other)
        if operand is not None:
            self._check_pair(*operand, "iadd")
            self._expr_array.add_expr(operand[0])
            self._rows.note(self._expr_array, True, True)
            self._owner = joint_owner(self._owner, owner_of(other), "'+='")
            return self
        result = self._apply(other, "__add__")
        self._expr_array, self._owner, self._rows = result._expr_array, result._owner, result._rows
        return self

    def __sub__(self, other) -> LinearExpressionArray:
        if is_quad(other):
            return NotImplemented
        res = self._whole(other, "sub", "'-'", "sub_num_new", "sub_expr_new")
        if res is None:
            return self._apply(other, "__sub__")
        return LinearExpressionArray._wrap(res[0], self._shape, joint_owner(self._owner, owner_of(other), "'-'"),
                                           res[1])

    def __rsub__(self, other) -> LinearExpressionArray:
        result = self.__sub__(other)
        if result is NotImplemented:
            return result
        return result.__neg__()

    def __isub__(self, other) -> LinearExpressionArray:
        if is_quad(other):
            return NotImplemented
        if is_number(other):
            return self.sub_num(other)
        operand = self._native_operand(other)
        if operand is not None:
            self._check_pair(*operand, "isub")
            self._expr_array.sub_expr(operand[0])
            self._rows.note(self._expr_array, True, True)
            self._owner = joint_owner(self._owner, owner_of(other), "'-='")
            return self
        result = self._apply(other, "__sub__")
        self._expr_array, self._owner, self._rows = result._expr_array, result._owner, result._rows
        return self

    def __mul__(self, other) -> LinearExpressionArray:
        if is_quad(other):
            return NotImplemented
        if is_number(other):
            v = check_number(other, "'*'")
            return self._scaled(self._expr_array.mul_num_new(v), self._owner)
        if isinstance(other, (list, tuple, np.ndarray)):
            return self._apply(other, "__mul__")
        _fail(FormulaError, _MUL_REFUSED)

    __rmul__ = __mul__

    def __imul__(self, other) -> LinearExpressionArray:
        if is_number(other):
            return self.mul_num(other)
        if is_quad(other):
            return NotImplemented
        result = self.__mul__(other)
        self._expr_array, self._rows = result._expr_array, result._rows
        return self

    def __truediv__(self, other) -> LinearExpressionArray:
        if not is_number(other):
            _fail(TypeError, "Cannot divide LinearExpressionArray by <" + type(other).__name__ + ">")
        divisor = check_number(other, "'/'")
        if divisor == 0.0:
            _fail(ZeroDivisionError, "Coefficient for '/' is zero (division by zero)")
        return self._scaled(self._expr_array.mul_num_new(1.0 / divisor), self._owner)

    def __itruediv__(self, other) -> LinearExpressionArray:
        result = self.__truediv__(other)
        self._expr_array, self._rows = result._expr_array, result._rows
        return self

    # ---- reductions and matrix products
    def sum(self, axis=None, dtype=None, out=None, keepdims=False,
            **numpy_args) -> Union[LinearExpression, LinearExpressionArray]:
        if dtype is not None or out is not None or keepdims is not False or numpy_args:
            _check_sum_args("LinearExpressionArray.sum()", dtype, out, keepdims, numpy_args)
        _check_rows_free(self._expr_array, self._rows, "sum")
        lines = self._cpp_lines()
        var_count = self.get_var_count()

        def sum_lines(positions):
            return _accumulate(((lines[p], 1.0) for p in positions), var_count)

        if axis is None:
            return LinearExpression(sum_lines(range(len(lines))), owner=self._owner)
        groups, out_shape = group_by_axis(self._positions(), axis)
        out_lines = [sum_lines(groups[:, k].tolist()) for k in range(groups.shape[1])]
        if not out_shape:
            return LinearExpression(out_lines[0], owner=self._owner)
        return LinearExpressionArray._wrap_lines(out_lines, out_shape, self._owner, True)

    def dot(self, other) -> Union[LinearExpression, QuadExpression]:
        other_arr = to_lin_expr_array(other)
        size = self.size
        if other_arr is not None:
            n = int(other_arr.size())
            if n != size:
                _fail(FormulaError, f"Array size ({size}) != right operand array size ({n}) for dot()")
            # a product of rows ignores their bounds: each product starts from a cleared expression
            owner = joint_owner(self._owner, owner_of(other), "dot()")
            count = max(self.get_var_count(), int(other_arr.get_var_count()))
            return _quad_inner_product(self._cpp_lines(), other_arr.get_linear_expression_vector(), count, owner)
        coefs = to_float_list(other, "dot()")
        if len(coefs) != size:
            _fail(FormulaError, f"Array size ({size}) != coefficient count ({len(coefs)}) for dot()")
        _check_rows_free(self._expr_array, self._rows, "dot")
        return LinearExpression(_accumulate(zip(self._cpp_lines(), coefs), self.get_var_count()), owner=self._owner)

    def matmul(self, num_array) -> Union[LinearExpression, LinearExpressionArray]:
        return self._matmul_numeric(num_array, True)

    def rmatmul(self, num_array) -> Union[LinearExpression, LinearExpressionArray]:
        return self._matmul_numeric(num_array, False)

    def _matmul_numeric(self, num_array, expr_on_left: bool):
        out_shape, plans = matmul_plan(self._shape, num_array, expr_on_left)
        _check_rows_free(self._expr_array, self._rows, "matmul")
        lines = self._cpp_lines()
        var_count = self.get_var_count()
        out_lines = [_accumulate(((lines[pos], coef) for pos, coef in plan), var_count) for plan in plans]
        if not out_shape:
            return LinearExpression(out_lines[0], owner=self._owner)
        return LinearExpressionArray._wrap_lines(out_lines, out_shape, self._owner, True)

    def __matmul__(self, other):
        if is_expr_array(other):
            return self.dot(other)
        return self.matmul(other)

    def __rmatmul__(self, other):
        if is_expr_array(other):
            return self.dot(other)
        return self.rmatmul(other)

    # ---- comparisons
    def __eq__(self, other) -> LinearExpressionArray:
        return self._apply(other, "__eq__")

    def __ne__(self, other):
        _fail(FormulaError, "Operator '!=' is not supported for LinearExpressionArray (use '==', '<=', '>=')")

    def __le__(self, other) -> LinearExpressionArray:
        return self._apply(other, "__le__")

    def __ge__(self, other) -> LinearExpressionArray:
        return self._apply(other, "__ge__")


def _quad_inner_product(lines, other_lines, var_count, owner):
    # sum of the products of the rows at equal positions, gathered per item and written once
    quad = {}
    lin = {}
    constant = 0.0
    item = kve.quad_expression()
    for a, b in zip(lines, other_lines):
        item.set_as_product(a, b)
        constant += item.get_constant()
        cells = item.get_linear_coefficients()
        for i, v in zip(cells.get_nonzero_indexes(), cells.get_nonzero_values()):
            lin[i] = lin.get(i, 0.0) + v
        for row, col, v in get_quad_items(item):
            quad[(row, col)] = quad.get((row, col), 0.0) + v
        n = item.get_var_count()
        if n > var_count:
            var_count = n
    total = kve.quad_expression()
    total.set_var_count(var_count)
    if lin:
        columns = sorted(lin)
        total.set_by_coefs(columns, [lin[c] for c in columns])
    for (row, col), v in sorted(quad.items(), key=lambda kv: (kv[0][1], kv[0][0])):
        total.set_quad_item(row, col, v)
    total.set_constant(constant)
    return QuadExpression(total, owner=owner)
