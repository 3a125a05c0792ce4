from __future__ import annotations

from typing import Optional

import numpy as np

import plivex.korvel as kve

from ..core.tl_logger import *
from .._exceptions import FormulaError
from ._lp_common import *


def _fail(exc_class, msg):
    log_e(msg)
    raise exc_class(msg)


class QuadExpression:
    """A quadratic expression: linear coefficients + quadratic coefficients (Hessian).
    value = sum( q[i,j] * x[i] * x[j] ) + sum( coef[i] * x[i] ) + constant
    The quadratic coefficients are stored in the low-left triangle of a sparse matrix
    (always: var1_index >= var2_index).
    The solver takes the quadratic part in the objective function only:
    quadratic constraints are not supported yet.
    """
    # _owner: the storage of the model whose columns the expression refers to (None: numbers alone)
    __slots__ = ('_quad_expr', '_owner')
    __array_ufunc__ = None

    def __init__(self, quad_expression: kve.quad_expression = None, owner=None) -> None:
        self._owner = owner
        if quad_expression is None:
            self._quad_expr = kve.quad_expression()
        elif isinstance(quad_expression, QuadExpression):
            self._quad_expr = kve.quad_expression(quad_expression._quad_expr)
            if owner is None:
                self._owner = quad_expression._owner
        elif isinstance(quad_expression, kve.quad_expression):
            self._quad_expr = quad_expression
        else:
            _fail(TypeError, "Type 'kve.quad_expression' is expected for QuadExpression(), got <"
                  + type(quad_expression).__name__ + ">")

    @classmethod
    def from_linear(cls, expr) -> QuadExpression:
        lin_expr = to_lin_expr(expr)
        if lin_expr is None:
            _fail(TypeError, "Type 'Variable' or 'LinearExpression' is expected for QuadExpression.from_linear(), got <"
                  + type(expr).__name__ + ">")
        return cls(make_quad_expr(lin_expr), owner=owner_of(expr))

    @property
    def quad_expr(self):
        """the wrapped korvel object <kve.quad_expression>"""
        return self._quad_expr

    def get_linear_coeffs(self):
        return self._quad_expr.get_linear_coefficients()

    def get_quad_coeffs(self):
        return self._quad_expr.get_quad_coefficients()

    # ---- text
    def show_data(self) -> str:
        return self._quad_expr.get_linear_coefficients().data_with_index_to_str()

    def show_quad_data(self) -> str:
        return self._quad_expr.get_quad_coefficients().to_string()

    def to_string(self) -> str:
        return (self._quad_expr.to_string() + " : " + self.show_data() + " + (" + str(self.get_constant())
                + ") | quad: " + self.show_quad_data())

    def to_expr_string(self, var_names=None, precision: int = 6) -> str:
        return expr_to_string(self._quad_expr, var_names, precision, True)

    def __repr__(self) -> str:
        return self.to_string()

    def __str__(self) -> str:
        return self.to_expr_string()

    def __bool__(self) -> bool:
        return True

    __hash__ = object.__hash__

    # ---- variable counts
    def set_var_count(self, var_count: int):
        """set the variable count for both the linear and the quadratic part (the Hessian items are kept)"""
        set_expr_var_count(self._quad_expr, int(var_count))

    def get_var_count(self) -> int:
        return int(self._quad_expr.get_var_count())

    def get_quad_var_count(self) -> int:
        return int(self._quad_expr.get_quad_var_count())

    def __len__(self) -> int:
        return self.get_var_count()

    # ---- linear terms
    def set_var(self, var_idx: _IndexType, val: _CoefType):
        i = check_index(var_idx, "set_var()")
        self._quad_expr.set_var(i, check_number(val, "set_var()"))

    def get_var(self, var_idx: _IndexType) -> float:
        return self._quad_expr.get_var(check_index(var_idx, "get_var()"))

    def __getitem__(self, var_idx: _IndexType) -> float:
        return self.get_var(var_idx)

    def __setitem__(self, var_idx: _IndexType, val: _CoefType) -> None:
        self.set_var(var_idx, val)

    def update_var(self, var_idx: _IndexType, k: _CoefType):
        i = check_index(var_idx, "update_var()")
        self._quad_expr.update_var(i, check_number(k, "update_var()"))

    def add_term(self, var_idx: _IndexType, coef: _CoefType) -> QuadExpression:
        i = check_index(var_idx, "add_term()")
        old = self._quad_expr.get_var(i)
        c = check_number(coef, "add_term()")
        self._quad_expr.set_var(i, old + c)
        return self

    def set_one(self, var_idx: _IndexType):
        self._quad_expr.set_one(check_index(var_idx, "set_one()"))

    def set_by_coefs(self, indexes, coefs) -> bool:
        idx = to_index_list(indexes, "set_by_coefs(indexes)")
        return self._quad_expr.set_by_coefs(idx, to_float_list(coefs, "set_by_coefs(coefs)"))

    def mul_by_coefs(self, indexes, coefs) -> bool:
        idx = to_index_list(indexes, "mul_by_coefs(indexes)")
        return self._quad_expr.mul_by_coefs(idx, to_float_list(coefs, "mul_by_coefs(coefs)"))

    def lin_terms(self) -> list:
        return [(int(c.idx), float(c.value)) for c in self._quad_expr.get_linear_coefficients().get_data()]

    def size(self) -> int:
        return int(self._quad_expr.get_linear_coefficients().get_cell_count())

    def get_nonzero_indexes(self) -> list:
        return self._quad_expr.get_linear_coefficients().get_nonzero_indexes()

    def get_nonzero_coefficients(self) -> list:
        return self._quad_expr.get_linear_coefficients().get_nonzero_values()

    def is_empty(self) -> bool:
        if not self._quad_expr.is_empty():
            return False
        return self.is_empty_quad_part()

    def clear(self) -> QuadExpression:
        self._quad_expr.clear_data()
        return self

    clear_data = clear

    # ---- Hessian terms
    def init_quad(self, var_count: int):
        self._quad_expr.init_quad(int(var_count))

    def clear_quad(self):
        self._quad_expr.clear_quad()

    def reset_quad_part(self):
        self._quad_expr.reset_quad_part()

    def is_empty_quad_part(self) -> bool:
        return self._quad_expr.is_empty_quad_part()

    def get_quad_count(self) -> int:
        return int(self._quad_expr.get_quad_count())

    def quad_terms(self) -> list:
        return get_quad_items(self._quad_expr)

    def set_quad_item(self, var1_index: _IndexType, var2_index: _IndexType, val: _CoefType) -> bool:
        i = check_index(var1_index, "set_quad_item()")
        j = check_index(var2_index, "set_quad_item()")
        return self._quad_expr.set_quad_item(i, j, check_number(val, "set_quad_item()"))

    def get_quad_item(self, var1_index: _IndexType, var2_index: _IndexType) -> float:
        i = check_index(var1_index, "get_quad_item()")
        j = check_index(var2_index, "get_quad_item()")
        return self._quad_expr.get_quad_item(i, j)

    def add_quad_item(self, var1_index: _IndexType, var2_index: _IndexType, val: _CoefType) -> bool:
        i = check_index(var1_index, "add_quad_item()")
        j = check_index(var2_index, "add_quad_item()")
        old = self._quad_expr.get_quad_item(i, j)
        v = check_number(val, "add_quad_item()")
        return self._quad_expr.set_quad_item(i, j, old + v)

    # ---- constant
    def set_constant(self, constant: _CoefType):
        self._quad_expr.set_constant(check_number(constant, "set_constant()"))

    def get_constant(self) -> float:
        return self._quad_expr.get_constant()

    @property
    def constant(self) -> float:
        return self._quad_expr.get_constant()

    @constant.setter
    def constant(self, value: _CoefType):
        self.set_constant(value)

    # ---- bounds, sense and name
    def get_left_bound(self) -> float:
        return self._quad_expr.get_left_border()

    def set_left_bound(self, bound: _CoefType):
        self._quad_expr.set_left_border(check_number(bound, "set_left_bound()"))

    def get_right_bound(self) -> float:
        return self._quad_expr.get_right_border()

    def set_right_bound(self, bound: _CoefType):
        self._quad_expr.set_right_border(check_number(bound, "set_right_bound()"))

    def set_bounds(self, left_bound: _CoefType, right_bound: _CoefType) -> QuadExpression:
        left = check_number(left_bound, "set_bounds(left)")
        right = check_number(right_bound, "set_bounds(right)")
        if left > right:
            _fail(FormulaError, f"Lower bound ({left}) > upper bound ({right}) for QuadExpression <{self.get_name()}>")
        q = self._quad_expr
        q.set_borders(left, right)
        if left == right:
            q.set_ineq_type(kve.ineq_type.equality)
        elif right == INFINITY:
            q.set_ineq_type(kve.ineq_type.greater_equal)
        else:
            q.set_ineq_type(kve.ineq_type.less_equal)
        return self

    set_range = set_bounds

    def reset_bounds(self) -> QuadExpression:
        self._quad_expr.reset_borders()
        return self

    def is_bound_free(self) -> bool:
        return self._quad_expr.is_border_free()

    def is_constraint(self) -> bool:
        return not self._quad_expr.is_border_free()

    def get_ineq_type(self):
        return self._quad_expr.get_ineq_type()

    def set_ineq_type(self, iet):
        self._quad_expr.set_ineq_type(iet)

    @property
    def sense(self) -> str:
        return ineq_type_to_str(self._quad_expr.get_ineq_type())

    def get_name(self) -> str:
        return self._quad_expr.get_name()

    def set_name(self, name: str):
        self._quad_expr.set_name(str(name))

    @property
    def name(self) -> str:
        return self._quad_expr.get_name()

    @name.setter
    def name(self, value: str):
        self._quad_expr.set_name(str(value))

    def get_value(self, x_values) -> float:
        total = calc_expr_value(self._quad_expr, x_values)
        x = np.asarray(x_values, dtype=np.float64).ravel()
        size = x.size
        for row, col, value in get_quad_items(self._quad_expr):
            if row >= size or col >= size:
                _fail(IndexError, f"Quadratic item index ({row}, {col}) is out of the solution vector size ({size})")
            total += value * float(x[row]) * float(x[col])
        return total

    # ---- copies
    def __copy__(self) -> QuadExpression:
        return QuadExpression(kve.quad_expression(self._quad_expr), owner=self._owner)

    def __deepcopy__(self, memo) -> QuadExpression:
        return self.__copy__()

    copy = __copy__

    # ---- arithmetic
    def _check_arith_allowed(self, other, op_name: str, check_operand: bool = True) -> None:
        check_border_free(self._quad_expr, op_name)
        if not check_operand:
            return None
        other_expr = self._peek_operand(other)
        if other_expr is not None:
            check_border_free(other_expr, op_name, "as the right operand")
        return None

    @staticmethod
    def _peek_operand(other):
        if isinstance(other, QuadExpression):
            return other._quad_expr
        return to_lin_expr(other)

    def _operand_quad(self, other, op_name: str):
        if isinstance(other, QuadExpression):
            right = kve.quad_expression(other._quad_expr)
        else:
            lin = to_lin_expr(other)
            if lin is None:
                _fail(TypeError, "Type 'float', 'int', 'Variable', 'LinearExpression' or 'QuadExpression' "
                      "is expected for the operand of '" + op_name + "'")
            right = make_quad_expr(lin)
        q = self._quad_expr
        count = max(int(q.get_var_count()), int(right.get_var_count()), int(q.get_quad_var_count()),
                    int(right.get_quad_var_count()))
        set_expr_var_count(q, count)
        set_expr_var_count(right, count)
        return right

    def __pos__(self) -> QuadExpression:
        return self.copy()

    def __neg__(self) -> QuadExpression:
        return QuadExpression(self._quad_expr.mul_num_new(-1), owner=self._owner)

    def _add_sub(self, other, word, ctx, sym, num_op, expr_op):
        # Returns the korvel result and the model of the result.
        if is_expr_array(other):
            return NotImplemented, None
        owner = joint_owner(self._owner, owner_of(other), "'" + sym + "'")
        self._check_arith_allowed(other, word)
        if is_number(other):
            return num_op(check_number(other, ctx)), owner
        return expr_op(self._operand_quad(other, sym)), owner

    def __iadd__(self, other) -> QuadExpression:
        q = self._quad_expr
        res, owner = self._add_sub(other, "iadd", "'+='", "+=", q.add_num, q.add_expr)
        if res is NotImplemented:
            return NotImplemented
        self._owner = owner
        return self

    def __add__(self, other) -> QuadExpression:
        q = self._quad_expr
        res, owner = self._add_sub(other, "add", "'+'", "+", q.add_num_new, q.add_expr_new)
        return res if res is NotImplemented else QuadExpression(res, owner=owner)

    __radd__ = __add__

    def __isub__(self, other) -> QuadExpression:
        q = self._quad_expr
        res, owner = self._add_sub(other, "isub", "'-='", "-=", q.sub_num, q.sub_expr)
        if res is NotImplemented:
            return NotImplemented
        self._owner = owner
        return self

    def __sub__(self, other) -> QuadExpression:
        q = self._quad_expr
        res, owner = self._add_sub(other, "sub", "'-'", "-", q.sub_num_new, q.sub_expr_new)
        return res if res is NotImplemented else QuadExpression(res, owner=owner)

    def __rsub__(self, other) -> QuadExpression:
        result = self.__sub__(other)
        if result is NotImplemented:
            return NotImplemented
        return result.__neg__()

    def __imul__(self, other) -> QuadExpression:
        self._check_arith_allowed(other, "imul", False)
        self._check_mul_operand(other, "*=")
        self._quad_expr.mul_num(check_number(other, "'*='"))
        return self

    def __mul__(self, other) -> QuadExpression:
        if is_expr_array(other):
            return NotImplemented
        self._check_arith_allowed(other, "mul", False)
        self._check_mul_operand(other, "*")
        return QuadExpression(self._quad_expr.mul_num_new(check_number(other, "'*'")), owner=self._owner)

    __rmul__ = __mul__

    @staticmethod
    def _check_mul_operand(other, op_name: str) -> None:
        if is_number(other):
            return None
        if is_quad(other) or to_lin_expr(other) is not None:
            _fail(FormulaError, "Multiplication ('" + op_name + "') of a quadratic expression by a variable "
                  "or by an expression (cubic term) is not supported.")
        _fail(TypeError, "Type 'float' or 'int' is expected for the operand of '" + op_name + "' with QuadExpression")

    def __itruediv__(self, other) -> QuadExpression:
        self._check_arith_allowed(other, "itruediv", False)
        divisor = self._check_divisor(other, "/=")
        self._quad_expr.mul_num(1.0 / divisor)
        return self

    def __truediv__(self, other) -> QuadExpression:
        self._check_arith_allowed(other, "truediv", False)
        divisor = self._check_divisor(other, "/")
        return QuadExpression(self._quad_expr.mul_num_new(1.0 / divisor), owner=self._owner)

    @staticmethod
    def _check_divisor(value, op_name: str) -> float:
        if not is_number(value):
            _fail(TypeError, "Cannot divide QuadExpression by <" + type(value).__name__ + ">")
        divisor = check_number(value, "'" + op_name + "'")
        if divisor == 0.0:
            _fail(ZeroDivisionError, "Coefficient for '" + op_name + "' is zero (division by zero)")
        return divisor

    # ---- comparisons
    def _apply_rhs(self, rhs_expr, op_name: str) -> Optional[float]:
        if is_number(rhs_expr):
            return check_number(rhs_expr, "'" + op_name + "'")
        other_expr = self._peek_operand(rhs_expr)
        if other_expr is None:
            _fail(TypeError, "A float or integer bound (or an expression) is expected for '" + op_name + "'")
        owner = joint_owner(self._owner, owner_of(rhs_expr), "'" + op_name + "'")
        check_border_free(other_expr, op_name, "as the right operand")
        self._quad_expr.sub_expr(self._operand_quad(rhs_expr, op_name))
        self._owner = owner
        return None

    def _check_bound_kept(self, other, op_name: str) -> None:
        # korvel's subtraction of an expression resets both borders of a bounded receiver: the bound
        # already set would be lost, so the comparison is refused before anything changes
        if is_number(other) or self._quad_expr.is_border_free() or self._peek_operand(other) is None:
            return
        _fail(FormulaError, f"The expression <{self.get_name()}> already has a bound: it cannot also be "
                            f"compared with an expression ('{op_name}'); compare with numbers or use set_bounds()")

    def __eq__(self, other) -> QuadExpression:
        if is_expr_array(other):
            return NotImplemented
        check_border_free(self._quad_expr, "==")
        self._quad_expr.set_ineq_type(kve.ineq_type.equality)
        bound = self._apply_rhs(other, "==")
        bound = 0.0 if bound is None else bound
        self._quad_expr.set_borders(bound, bound)
        return self

    def __ne__(self, rhs_expr):
        _fail(FormulaError, "Operator '!=' is not supported for QuadExpression (use '==', '<=', '>=')")

    def __ge__(self, other) -> QuadExpression:
        if is_expr_array(other):
            return NotImplemented
        left = self._quad_expr.get_left_border()
        if left != -INFINITY:
            _fail(FormulaError, f"The expression <{self.get_name()}> already has a lower bound = {left}")
        self._check_bound_kept(other, ">=")
        self._quad_expr.set_ineq_type(kve.ineq_type.greater_equal)
        bound = self._apply_rhs(other, ">=")
        self._quad_expr.set_left_border(0.0 if bound is None else bound)
        return self

    def __le__(self, other) -> QuadExpression:
        if is_expr_array(other):
            return NotImplemented
        right = self._quad_expr.get_right_border()
        if right != INFINITY:
            _fail(FormulaError, f"The expression <{self.get_name()}> already has an upper bound = <{right}>")
        self._check_bound_kept(other, "<=")
        self._quad_expr.set_ineq_type(kve.ineq_type.less_equal)
        bound = self._apply_rhs(other, "<=")
        self._quad_expr.set_right_border(0.0 if bound is None else bound)
        return self
