from __future__ import annotations

from typing import Iterable, Union

import numpy as np

import plivex.korvel as kve

from ..core.tl_logger import *
from .._exceptions import FormulaError
from .quad_expression import QuadExpression
from ._lp_common import *


def _fail(exc_class, msg):
    log_e(msg)
    raise exc_class(msg)


def _num(value, ctx):
    # Plain floats and ints skip the generic number test; everything else goes through check_number.
    cls = value.__class__
    if cls is float:
        if value == value:
            return value
    elif cls is int:
        return float(value)
    return check_number(value, ctx)


_variable_class = None


def _variable_type():
    # lp_variable imports this module, so the class is looked up once the package is loaded
    global _variable_class
    if _variable_class is None:
        from .lp_variable import Variable
        _variable_class = Variable
    return _variable_class


_KVE_ROW = kve.linear_expression

_UNSUPPORTED_OPERAND = "Type 'float', 'int', 'Variable' or 'LinearExpression' is expected for the operand of '"

# Operand kinds of the binary operators, tested in the order quadratic or array (left to the operand's
# own class), number, linear operand; anything else counts as linear and is refused there.
_OTHER, _NUMBER, _LINEAR = object(), object(), object()


def _operand_kind(other):
    cls = other.__class__
    if cls is float or cls is int:
        return _NUMBER
    if cls is LinearExpression or cls is _variable_type():
        return _LINEAR
    if is_quad(other) or is_expr_array(other):
        return _OTHER
    return _NUMBER if is_number(other) else _LINEAR


class LinearExpression:
    """An expression specifying a single row of the constraint matrix.

    {left_bound} <= sum( coef[i] * x[i] ) + constant <= {right_bound}
    Without bounds it is a plain linear expression that takes part in arithmetic;
    the relational operators ==, <=, >= turn it into a constraint row.
    """
    # _owner: the storage of the model whose columns the row refers to (None: built from numbers alone)
    __slots__ = ("_expr", "_from_variable", "_owner")
    __array_ufunc__ = None

    def __init__(self, lin_expression=None, from_variable=False, owner=None):
        self._owner = owner
        if lin_expression.__class__ is _KVE_ROW:
            self._expr = lin_expression
        elif lin_expression is None:
            self._expr = kve.linear_expression()
        elif isinstance(lin_expression, LinearExpression):
            self._expr = kve.linear_expression(lin_expression._expr)
            if owner is None:
                self._owner = lin_expression._owner
        elif isinstance(lin_expression, kve.linear_expression):
            self._expr = lin_expression
        else:
            _fail(TypeError, "Type 'kve.linear_expression' is expected for LinearExpression(), got <"
                  + type(lin_expression).__name__ + ">")
        self._from_variable = bool(from_variable)

    @classmethod
    def from_terms(cls, indexes, coefs, constant=0.0, var_count=None, name=""):
        idx = to_index_list(indexes, "LinearExpression.from_terms(indexes)")
        values = to_float_list(coefs, "LinearExpression.from_terms(coefs)")
        if len(idx) != len(values):
            _fail(FormulaError, f"Index count ({len(idx)}) != coefficient count ({len(values)}) "
                                f"for LinearExpression.from_terms()")
        row = kve.linear_expression()
        top = max(idx) + 1 if idx else 0
        count = top if var_count is None else int(var_count)
        row.set_var_count(count)  # korvel refuses a negative count
        if name:
            row.set_name(name)
        if idx:
            # A term at or past an explicit count: korvel logs its error and keeps the terms before it.
            row.set_by_coefs(idx, values)
        row.set_constant(check_number(constant, "LinearExpression.from_terms(constant)"))
        return cls(row)

    @property
    def lin_expr(self):
        return self._expr

    def get_linear_coeffs(self):
        "sparse vector (a copy) of all linear coefficients"
        return self._expr.get_linear_coefficients()

    # ---- text
    def show_data(self) -> str:
        return self._expr.get_linear_coefficients().data_with_index_to_str()

    def to_string(self) -> str:
        return self._expr.to_string() + " : " + self.show_data() + " + (" + str(self.get_constant()) + ")"

    def to_expr_string(self, var_names=None, precision: int = 6) -> str:
        return expr_to_string(self._expr, var_names, precision)

    def __repr__(self) -> str:
        return self.to_string()

    def __str__(self) -> str:
        return self.to_expr_string()

    # ---- terms
    def __len__(self) -> int:
        return int(self._expr.get_var_count())

    def __bool__(self) -> bool:
        if not self._from_variable:
            return True
        row = self._expr
        if (row.get_left_border() == -INFINITY) != (row.get_right_border() == INFINITY):
            # lo <= x <= hi on a variable builds two rows and would keep only the second
            _fail(FormulaError, "A chained comparison of the variable <" + self.get_name()
                  + "> loses the first bound: use model.add_range_constraint(variable, lower, upper) instead")
        return True

    __hash__ = object.__hash__

    def __getitem__(self, idx: _IndexType) -> float:
        return self._expr.get_var(check_index(idx, "LinearExpression[]"))

    def __setitem__(self, idx: _IndexType, val: _CoefType) -> None:
        i = check_index(idx, "LinearExpression[]")
        self._expr.set_var(i, check_number(val, "LinearExpression[]"))

    def __iter__(self):
        return iter(self.lin_terms())

    def get_nonzero_indexes(self) -> list:
        return self._expr.get_linear_coefficients().get_nonzero_indexes()

    def get_nonzero_coefficients(self) -> list:
        return self._expr.get_linear_coefficients().get_nonzero_values()

    def lin_terms(self) -> list:
        return [(int(c.idx), float(c.value)) for c in self._expr.get_linear_coefficients().get_data()]

    def size(self) -> int:
        return int(self._expr.get_linear_coefficients().get_cell_count())

    def get_term_count(self) -> int:
        return self.size()

    def set_var(self, idx: _IndexType, val: _CoefType):
        i = check_index(idx, "set_var()")
        return self._expr.set_var(i, check_number(val, "set_var()"))

    def get_var(self, idx: _IndexType) -> float:
        return self._expr.get_var(check_index(idx, "get_var()"))

    def update_var(self, idx: _IndexType, k: _CoefType):
        i = check_index(idx, "update_var()")
        return self._expr.update_var(i, check_number(k, "update_var()"))

    def add_term(self, idx: _IndexType, coef: _CoefType) -> LinearExpression:
        i = check_index(idx, "add_term()")
        old = self._expr.get_var(i)
        c = check_number(coef, "add_term()")
        self._expr.set_var(i, old + c)
        return self

    def add_terms(self, indexes, coefs) -> LinearExpression:
        idx = to_index_list(indexes, "add_terms(indexes)")
        values = to_float_list(coefs, "add_terms(coefs)")
        if len(idx) != len(values):
            _fail(FormulaError, f"Index count ({len(idx)}) != coefficient count ({len(values)}) for add_terms()")
        row = self._expr
        for i, c in zip(idx, values):
            row.set_var(i, row.get_var(i) + c)
        return self

    def set_by_coefs(self, indexes, coefs) -> bool:
        idx = to_index_list(indexes, "set_by_coefs(indexes)")
        return self._expr.set_by_coefs(idx, to_float_list(coefs, "set_by_coefs(coefs)"))

    def mul_by_coefs(self, indexes, coefs) -> bool:
        idx = to_index_list(indexes, "mul_by_coefs(indexes)")
        return self._expr.mul_by_coefs(idx, to_float_list(coefs, "mul_by_coefs(coefs)"))

    def set_one(self, idx: _IndexType):
        return self._expr.set_one(check_index(idx, "set_one()"))

    def set_ones(self, indexes, shift: int = 0):
        idx = to_index_list(indexes, "set_ones()")
        return self._expr.set_ones(idx, int(shift))

    def remove_var(self, idx: _IndexType) -> LinearExpression:
        self._expr.set_var(check_index(idx, "remove_var()"), 0.0)
        return self

    def get_var_count(self) -> int:
        return int(self._expr.get_var_count())

    def set_var_count(self, var_count: int):
        return self._expr.set_var_count(int(var_count))

    def is_empty(self) -> bool:
        return self._expr.is_empty()

    def are_all_coefficients_integers(self) -> bool:
        return self._expr.are_all_coefficients_integers()

    def all_coefficients_equal_to_one(self) -> bool:
        return self._expr.all_coefficients_equal_to_one()

    def clear(self) -> LinearExpression:
        self._expr.clear_data()
        return self

    clear_data = clear

    def get_value(self, x_values) -> float:
        return calc_expr_value(self._expr, x_values)

    # ---- bounds, sense and name
    def get_ineq_type(self):
        return self._expr.get_ineq_type()

    def set_ineq_type(self, iet):
        return self._expr.set_ineq_type(iet)

    @property
    def sense(self) -> str:
        return ineq_type_to_str(self._expr.get_ineq_type())

    def get_name(self) -> str:
        return self._expr.get_name()

    def set_name(self, name: str):
        return self._expr.set_name(str(name))

    @property
    def name(self) -> str:
        return self._expr.get_name()

    @name.setter
    def name(self, value: str):
        self._expr.set_name(str(value))

    def set_constant(self, constant: _CoefType):
        self._expr.set_constant(check_number(constant, "set_constant()"))

    def get_constant(self) -> float:
        return self._expr.get_constant()

    @property
    def constant(self) -> float:
        return self._expr.get_constant()

    @constant.setter
    def constant(self, value: _CoefType):
        self.set_constant(value)

    def get_left_bound(self) -> float:
        return self._expr.get_left_border()

    def set_left_bound(self, bound: _CoefType):
        return self._expr.set_left_border(check_number(bound, "set_left_bound()"))

    def get_right_bound(self) -> float:
        return self._expr.get_right_border()

    def set_right_bound(self, bound: _CoefType):
        return self._expr.set_right_border(check_number(bound, "set_right_bound()"))

    def set_bounds(self, left_bound: _CoefType, right_bound: _CoefType) -> LinearExpression:
        left = check_number(left_bound, "set_bounds(left)")
        right = check_number(right_bound, "set_bounds(right)")
        if left > right:
            _fail(FormulaError, f"Lower bound ({left}) > upper bound ({right}) for LinearExpression <{self.get_name()}>")
        row = self._expr
        row.set_borders(left, right)
        if left == right:
            row.set_ineq_type(kve.ineq_type.equality)
        elif right == INFINITY:
            row.set_ineq_type(kve.ineq_type.greater_equal)
        else:
            row.set_ineq_type(kve.ineq_type.less_equal)
        return self

    set_range = set_bounds

    def reset_bounds(self) -> LinearExpression:
        self._expr.reset_borders()
        return self

    def get_range(self) -> float:
        return self._expr.get_range()

    def is_bound_free(self) -> bool:
        return self._expr.is_border_free()

    def is_constraint(self) -> bool:
        return not self._expr.is_border_free()

    def is_equality(self) -> bool:
        return self._expr.is_border_fixed()

    def validate_bounds(self) -> bool:
        return self._expr.validate_border()

    # ---- copies
    def __copy__(self) -> LinearExpression:
        return LinearExpression(kve.linear_expression(self._expr), owner=self._owner)

    def __deepcopy__(self, memo) -> LinearExpression:
        return self.__copy__()

    copy = __copy__

    # ---- arithmetic
    def _check_arith_allowed(self, other, op_name: str, check_operand: bool = True) -> None:
        check_border_free(self._expr, op_name)
        if check_operand:
            other_expr = to_lin_expr(other)
            if other_expr is not None:
                check_border_free(other_expr, op_name, "as the right operand")
        return None

    def _operand_expr(self, other, op_name: str):
        other_expr = to_lin_expr(other)
        if other_expr is None:
            _fail(TypeError, _UNSUPPORTED_OPERAND + op_name + "'")
        align_var_count(self._expr, other_expr)
        return other_expr

    def _linear_operand(self, other, check_name, op_text):
        # One conversion serves the bound check and the operation (a Variable builds its row once).
        # Returns the operand's row and the model of the result.
        owner = joint_owner(self._owner, owner_of(other), "'" + op_text + "'")
        row = self._expr
        if not row.is_border_free():
            check_border_free(row, check_name)
        if other.__class__ is LinearExpression:
            other_expr = other._expr
        else:
            other_expr = to_lin_expr(other)
            if other_expr is None:
                _fail(TypeError, _UNSUPPORTED_OPERAND + op_text + "'")
        if not other_expr.is_border_free():
            check_border_free(other_expr, check_name, "as the right operand")
        if row.get_var_count() != other_expr.get_var_count():
            align_var_count(row, other_expr)
        return other_expr, owner

    def __pos__(self) -> LinearExpression:
        return self.copy()

    def __neg__(self) -> LinearExpression:
        return LinearExpression(self._expr.mul_num_new(-1), owner=self._owner)

    def __iadd__(self, other) -> LinearExpression:
        kind = _operand_kind(other)
        if kind is _OTHER:
            return NotImplemented
        if kind is _LINEAR:
            other_expr, self._owner = self._linear_operand(other, "iadd", "+=")
            _merge_into(self._expr, other_expr, 1.0)
            return self
        check_border_free(self._expr, "iadd")
        self._expr.add_num(_num(other, "'+='"))
        return self

    def __add__(self, other) -> LinearExpression:
        kind = _operand_kind(other)
        if kind is _OTHER:
            return NotImplemented
        if kind is _LINEAR:
            other_expr, owner = self._linear_operand(other, "add", "+")
            return LinearExpression(self._expr.add_expr_new(other_expr), owner=owner)
        check_border_free(self._expr, "add")
        return LinearExpression(self._expr.add_num_new(_num(other, "'+'")), owner=self._owner)

    __radd__ = __add__

    def __isub__(self, other) -> LinearExpression:
        kind = _operand_kind(other)
        if kind is _OTHER:
            return NotImplemented
        if kind is _LINEAR:
            other_expr, self._owner = self._linear_operand(other, "isub", "-=")
            _merge_into(self._expr, other_expr, -1.0)
            return self
        check_border_free(self._expr, "isub")
        self._expr.sub_num(_num(other, "'-='"))
        return self

    def __sub__(self, other) -> LinearExpression:
        kind = _operand_kind(other)
        if kind is _OTHER:
            return NotImplemented
        if kind is _LINEAR:
            other_expr, owner = self._linear_operand(other, "sub", "-")
            return LinearExpression(self._expr.sub_expr_new(other_expr), owner=owner)
        check_border_free(self._expr, "sub")
        return LinearExpression(self._expr.sub_num_new(_num(other, "'-'")), owner=self._owner)

    def __rsub__(self, other) -> LinearExpression:
        result = self.__sub__(other)
        if result is NotImplemented:
            return result
        return result.__neg__()

    def __imul__(self, other) -> LinearExpression:
        if not is_number(other):
            return NotImplemented
        self._check_arith_allowed(other, "imul", False)
        self._expr.mul_num(_num(other, "'*='"))
        return self

    def __mul__(self, other) -> Union[LinearExpression, QuadExpression]:
        kind = _operand_kind(other)
        if kind is _OTHER:
            return NotImplemented
        if kind is _LINEAR:
            other_expr, owner = self._linear_operand(other, "mul", "*")
            product = QuadExpression(owner=owner)
            product.quad_expr.set_as_product(self._expr, other_expr)
            return product
        check_border_free(self._expr, "mul")
        return LinearExpression(self._expr.mul_num_new(_num(other, "'*'")), owner=self._owner)

    __rmul__ = __mul__

    def __itruediv__(self, other) -> LinearExpression:
        if not is_number(other):
            _fail(TypeError, "Cannot divide LinearExpression by <" + type(other).__name__ + ">")
        self._check_arith_allowed(other, "itruediv", False)
        self._expr.mul_num(1.0 / self._check_divisor(other, "/="))
        return self

    def __truediv__(self, other) -> LinearExpression:
        if not is_number(other):
            _fail(TypeError, "Cannot divide LinearExpression by <" + type(other).__name__ + ">")
        self._check_arith_allowed(other, "truediv", False)
        return LinearExpression(self._expr.mul_num_new(1.0 / self._check_divisor(other, "/")), owner=self._owner)

    @staticmethod
    def _check_divisor(value, op_name: str) -> float:
        divisor = check_number(value, "'" + op_name + "'")
        if divisor == 0.0:
            _fail(ZeroDivisionError, "Coefficient for '" + op_name + "' is zero (division by zero)")
        return divisor

    # ---- comparisons into constraints
    def _check_compare_rhs(self, rhs_expr, op_name: str):
        # Returns the right-hand row, grown with the left row to their common variable count, or None for a number.
        cls = rhs_expr.__class__
        if cls is float or cls is int:
            _num(rhs_expr, "'" + op_name + "'")
            return None
        rhs_row = rhs_expr._expr if cls is LinearExpression else to_lin_expr(rhs_expr)
        if rhs_row is not None:
            owner = joint_owner(self._owner, owner_of(rhs_expr), "'" + op_name + "'")
            check_border_free(rhs_row, op_name, "as the right operand")
            align_var_count(self._expr, rhs_row)
            self._owner = owner
            return rhs_row
        check_number(rhs_expr, "'" + op_name + "'")
        return None

    def __eq__(self, rhs_expr: Union[_CoefType, LinearExpression]) -> LinearExpression:
        if _operand_kind(rhs_expr) is _OTHER:
            return NotImplemented
        rhs_row = self._check_compare_rhs(rhs_expr, "==")
        row = self._expr
        if not row.is_border_free():
            _fail(FormulaError, "The expression <" + row.get_name() + "> already has one of the boundaries set.")
        if rhs_row is None:
            bound = _num(rhs_expr, "'=='")
        else:
            row.sub_expr(rhs_row)
            bound = 0.0
        row.set_ineq_type(kve.ineq_type.equality)
        row.set_borders(bound, bound)
        return self

    def __ne__(self, rhs_expr):
        _fail(FormulaError, "Operator '!=' is not supported for LinearExpression (use '==', '<=', '>=')")

    def __ge__(self, rhs_expr: Union[_CoefType, LinearExpression]) -> LinearExpression:
        if _operand_kind(rhs_expr) is _OTHER:
            return NotImplemented
        rhs_row = self._check_compare_rhs(rhs_expr, ">=")
        row = self._expr
        left = row.get_left_border()
        if left != -INFINITY:
            _fail(FormulaError, f"The expression <{row.get_name()}> already has a lower bound = {left}")
        if rhs_row is None:
            bound = _num(rhs_expr, "'>='")
        else:
            _keep_bound(row, ">=")
            row.sub_expr(rhs_row)
            bound = 0.0
        row.set_ineq_type(kve.ineq_type.greater_equal)
        row.set_left_border(bound)
        return self

    def __le__(self, rhs_expr: Union[_CoefType, LinearExpression]) -> LinearExpression:
        if _operand_kind(rhs_expr) is _OTHER:
            return NotImplemented
        rhs_row = self._check_compare_rhs(rhs_expr, "<=")
        row = self._expr
        right = row.get_right_border()
        if right != INFINITY:
            _fail(FormulaError, f"The expression <{row.get_name()}> already has an upper bound = <{right}>")
        if rhs_row is None:
            bound = _num(rhs_expr, "'<='")
        else:
            _keep_bound(row, "<=")
            row.sub_expr(rhs_row)
            bound = 0.0
        row.set_ineq_type(kve.ineq_type.less_equal)
        row.set_right_border(bound)
        return self


def _keep_bound(row, op_name):
    # Moving an expression across a row that already has the other bound would reset that bound.
    if not row.is_border_free():
        _fail(FormulaError, f"The expression <{row.get_name()}> already has a bound: it cannot also be compared "
                            f"with an expression ('{op_name}'); compare with numbers or use add_range_constraint()")


def _merge_into(row, other, sign):
    # In place without the copy that korvel's add_expr returns: small operands go term by term.
    cells = other.get_linear_coefficients()
    if cells.get_cell_count() > 16:
        if sign > 0:
            row.add_expr(other)
        else:
            row.sub_expr(other)
        return
    row.add_num(sign * other.get_constant())
    for c in cells.get_data():
        i = c.idx
        row.set_var(i, row.get_var(i) + sign * c.value)


_QUICKSUM_BLOCK = 64  # rows merged by korvel into one partial sum: each merge costs the partial sum's length


def quicksum(items: Iterable) -> LinearExpression:
    # Rows are merged into short partial sums (a merge into one growing row would cost the row's length
    # at every step), variables are listed; both are summed per column once at the end. The constant is
    # added item by item in iteration order.
    variable = _variable_type()
    columns = []
    values = []
    add_column = columns.append
    add_value = values.append
    partials = []
    partial = None
    partial_count = -1
    in_partial = 0
    constant = 0.0
    var_count = 0
    owner = None
    for item in items:
        cls = item.__class__
        if cls is LinearExpression:
            row = item._expr
            if item._owner is not owner:
                owner = joint_owner(owner, item._owner, "quicksum()")
        elif cls is float or cls is int:
            constant += _num(item, "quicksum()")
            continue
        elif cls is variable and item._index >= 0:
            if item._lp_storage is not owner:
                owner = joint_owner(owner, item._lp_storage, "quicksum()")
            add_column(item._index)
            add_value(1.0)
            n = item._lp_storage.get_col_count()
            if n > var_count:
                var_count = n
            continue
        elif is_number(item):
            constant += check_number(item, "quicksum()")
            continue
        else:
            row = to_lin_expr(item)
            if row is None:
                _fail(TypeError, "Type 'float', 'int', 'Variable' or 'LinearExpression' is expected for quicksum(), "
                      "got <" + type(item).__name__ + ">")
            owner = joint_owner(owner, owner_of(item), "quicksum()")
        if not row.is_border_free():
            check_border_free(row, "quicksum")
        n = row.get_var_count()
        if n > var_count:
            var_count = n
        elif n < var_count:
            # an item narrower than the sum so far is sized to it, as adding it to the total would
            set_expr_var_count(row, var_count)
            n = var_count
        constant += row.get_constant()
        if n != partial_count or in_partial == _QUICKSUM_BLOCK:
            # korvel merges the terms of rows of equal width only
            partial = kve.linear_expression()
            partial.set_var_count(n)
            partials.append(partial)
            partial_count = n
            in_partial = 0
        partial.add_expr(row)
        in_partial += 1
    for partial in partials:
        cells = partial.get_linear_coefficients()
        columns.extend(cells.get_nonzero_indexes())
        values.extend(cells.get_nonzero_values())
    total = kve.linear_expression()
    total.set_var_count(var_count)
    if columns:
        unique, inverse = np.unique(np.asarray(columns, dtype=np.uint64), return_inverse=True)
        sums = np.zeros(unique.size)
        np.add.at(sums, inverse, np.asarray(values, dtype=np.float64))
        total.set_by_coefs(unique.tolist(), sums.tolist())
    total.set_constant(constant)
    return LinearExpression(total, owner=owner)
