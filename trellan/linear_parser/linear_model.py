from __future__ import annotations

from typing import Dict, List, Optional, Sequence, Tuple, Union, overload

import numpy as np

import plivex.korvel as kve

from ..core.tl_logger import *
from .._exceptions import *
from .lp_variable import Variable, VariableArray
from .linear_expression import LinearExpression
from .linear_expression_array import LinearExpressionArray, _max_var_count, _rows_of
from .quad_expression import QuadExpression
from ._lp_common import *
from ._lp_common import _number_list

_ROW_INEQ_TYPES = (kve.ineq_type.equality, kve.ineq_type.less_equal, kve.ineq_type.greater_equal)
_ROW_INEQ_VALUES = frozenset(int(t) for t in _ROW_INEQ_TYPES)  # integer test: cheaper than enum equality

_NO_SOLUTION = "There is no solution to the problem. Run 'solve()' to find it"
_NON_CONTINUOUS = (kve.var_type.integer, kve.var_type.binary, kve.var_type.semi, kve.var_type.semi_int)
_SAT_FAMILIES = (kve.algorithm_type.cdst, kve.algorithm_type.glcs, kve.algorithm_type.ksat, kve.algorithm_type.msat)


def _fail(exc_class, msg):
    log_e(msg)
    raise exc_class(msg)


class LinearModel:
    """An interface for initializing and solving a MILP problem with a quadratic objective function"""

    def __init__(self, kmanager: kve.manager, name: str = "", algorithm_type: kve.algorithm_type = None) -> None:
        self._korv_manager = kmanager
        self._lp_storage = kve.lp_storage()
        self._lp_storage.set_model_name(name)
        self._algo_type = algorithm_type if algorithm_type is not None else kve.algorithm_type.vavo
        # The model keeps its own interpreter and hands it over again at every solve, so models
        # that share a manager never read each other's values.
        self._witness = kve.witness_interpreter()
        kmanager.set_witness_interpreter(self._witness)
        self._variables = {}
        self._result_code = None
        self._solution = None
        self._solution_x = None
        self._witness_data = None
        self._solver_storage = None
        self._run_storage = None
        log_i(" python version : " + kve.get_python_version())
        log_i("  LP model name : " + self._lp_storage.get_model_name())

    # ---- model state
    def get_name(self) -> str:
        return self._lp_storage.get_model_name()

    def set_name(self, name: str) -> None:
        self._lp_storage.set_model_name(str(name))

    @property
    def name(self) -> str:
        return self.get_name()

    @name.setter
    def name(self, value: str):
        self.set_name(value)

    @property
    def storage(self):
        """the wrapped korvel <lp_storage>: the whole input model"""
        return self._lp_storage

    def get_storage(self):
        return self._lp_storage

    @property
    def manager(self):
        return self._korv_manager

    def get_variable_count(self) -> int:
        "number of variables (columns)"
        return int(self._lp_storage.get_col_count())

    def get_constraint_count(self) -> int:
        "number of constraints (rows)"
        return int(self._lp_storage.get_row_count())

    def get_variable_block_count(self) -> int:
        return int(self._lp_storage.get_var_block_info_count())

    def get_nonzero_count(self) -> int:
        "number of non-zero cells of the constraint matrix"
        return int(self._lp_storage.get_cell_count())

    def is_mip(self) -> bool:
        return self._lp_storage.is_mip()

    def is_empty(self) -> bool:
        return self._lp_storage.is_empty()

    def validate(self) -> bool:
        "check the whole model data (bounds, counters, column infos)"
        return self._lp_storage.validate_data()

    def show_data(self) -> str:
        return self._lp_storage.to_string_ex()

    def to_string(self) -> str:
        return self._lp_storage.to_string()

    def __repr__(self) -> str:
        return (f"LinearModel(name={self.get_name()}, vars={self.get_variable_count()}, "
                f"rows={self.get_constraint_count()}, nonzeros={self.get_nonzero_count()}, "
                f"sense={self._lp_storage.get_objective_sense_str()})")

    # ---- variables
    @overload
    def create_variable(self, name: str, variable_type: kve.var_type = ..., lower_bound: float = ...,
                        upper_bound: float = ..., shape: None = ..., vtype: Optional[kve.var_type] = ...,
                        lb: Optional[float] = ..., ub: Optional[float] = ...) -> Variable:
        ...

    @overload
    def create_variable(self, name: str, variable_type: kve.var_type = ..., lower_bound: float = ...,
                        upper_bound: float = ..., *, shape: Sequence[int], vtype: Optional[kve.var_type] = ...,
                        lb: Optional[float] = ..., ub: Optional[float] = ...) -> VariableArray:
        ...

    def create_variable(self, name: str, variable_type=kve.var_type.floating, lower_bound=0.0, upper_bound=INFINITY,
                        shape: Optional[Sequence[int]] = None, vtype=None, lb=None,
                        ub=None) -> Union[Variable, VariableArray]:
        """create one variable (shape is None) or an array of variables.

        <vtype>, <lb>, <ub> are short aliases of <variable_type>, <lower_bound>, <upper_bound>.
        For an array every one of them may be a single value for the whole array or a sequence
        with an individual value for every variable (in the C order of the shape)
        """
        vt = vtype if vtype is not None else variable_type
        lower = lb if lb is not None else lower_bound
        upper = ub if ub is not None else upper_bound
        dims = [1] if shape is None else [int(d) for d in shape]
        log_i(f"New variable: name = <{name}>, shape = {dims}, type = {vt}, bounds = [{lower}, {upper}]")
        if len(dims) == 1 and dims[0] == 1:
            t = to_value_list(vt, 1, "variable_type")[0]
            low = to_value_list(lower, 1, "lower_bound")[0]
            upp = to_value_list(upper, 1, "upper_bound")[0]
            var = Variable(self._lp_storage, self)
            var._create(name, t, low, upp)
        else:
            var = VariableArray(self._lp_storage, self)
            var._create(name, dims, vt, lower, upper)
        self._variables[name] = var
        return var

    def add_var(self, name: str, variable_type: kve.var_type = kve.var_type.floating, lower_bound: float = 0.0,
                upper_bound: float = INFINITY) -> Variable:
        return self.create_variable(name, variable_type, lower_bound, upper_bound)

    def add_vars(self, name: str, shape: Sequence[int], variable_type=kve.var_type.floating, lower_bound=0.0,
                 upper_bound=INFINITY) -> VariableArray:
        return self.create_variable(name, variable_type, lower_bound, upper_bound, shape=shape)

    create_variables = create_variable

    def get_variable(self, name: str) -> Optional[Union[Variable, VariableArray]]:
        "created variable (or variable array) by its block name"
        found = self._variables.get(name)
        if found is not None:
            return found
        info = self._lp_storage.get_var_block_by_name(name)
        if info.get_var_block_index() == NO_INDEX:
            log_w(f"Variable with name <{name}> is not found in the model")
            return None
        block = int(info.get_var_block_index())
        shift = int(info.get_initial_shift())
        count = int(info.get_item_count())
        if count == 1:
            var = Variable(self._lp_storage, self)
            var._wrap(block, shift)
            return var
        arr = VariableArray(self._lp_storage, self)
        arr._wrap(block, np.arange(shift, shift + count, dtype=np.uint64))
        return arr

    def get_variable_by_index(self, var_index: int) -> Variable:
        "variable wrapper by its column index"
        index = check_index(var_index, "get_variable_by_index()")
        if index >= self.get_variable_count():
            _fail(IndexError, f"[{index}] is not a valid variable index ( out of range [0, "
                              f"{self.get_variable_count()}) )")
        var = Variable(self._lp_storage, self)
        var._wrap(int(self._lp_storage.get_col_info(index).get_var_block_index()), index)
        return var

    def get_variable_index(self, full_var_name: str) -> Optional[int]:
        """column index by the full variable name, for example "x[1,3,7]" """
        index = int(self._lp_storage.get_var_index_by_full_name(str(full_var_name)))
        if index == NO_INDEX:
            log_w(f"Variable with full name <{full_var_name}> is not found in the model")
            return None
        return index

    def get_variable_name(self, var_index: int) -> str:
        return self._lp_storage.get_var_name(check_index(var_index, "get_variable_name()"))

    def get_variable_names(self) -> List[str]:
        get = self._lp_storage.get_var_name
        return [get(i) for i in range(self.get_variable_count())]

    def expr_to_string(self, expr, precision: int = 6) -> str:
        if is_quad(expr):
            q = expr.quad_expr if isinstance(expr, QuadExpression) else expr
            return expr_to_string(q, self.get_variable_name, precision, True)
        lin = self._to_constraint_expr(expr, "expr_to_string")
        return expr_to_string(lin, self.get_variable_name, precision)

    def get_variables(self) -> Dict[str, Union[Variable, VariableArray]]:
        "all variables (and variable arrays) created by this model, by name"
        return dict(self._variables)

    def get_variable_block_names(self) -> List[str]:
        "names of all variable blocks in the order of their creation"
        get = self._lp_storage.get_var_block_info
        return [get(i).get_name() for i in range(self.get_variable_block_count())]

    def get_variable_block_info(self, block: Union[int, str]):
        """korvel's <variable_block_info> of a block, by the block index or by the block name"""
        if isinstance(block, str):
            info = self._lp_storage.get_var_block_by_name(block)
            if info.get_var_block_index() == NO_INDEX:
                log_w(f"Variable block with name <{block}> is not found in the model")
                return None
            return info
        index = check_index(block, "get_variable_block_info()")
        if index >= self.get_variable_block_count():
            _fail(IndexError, f"[{index}] is not a valid block index ( out of range [0, "
                              f"{self.get_variable_block_count()}) )")
        return self._lp_storage.get_var_block_info(index)

    @staticmethod
    def _block_shape(block_info) -> Tuple[int, ...]:
        "shape of the block; the flat form is used when the stored shape info is not complete"
        count = int(block_info.get_item_count())
        dims = tuple(int(d) for d in block_info.get_shape().get_shape_info())
        product = 1
        for d in dims:
            product *= d
        if dims and product == count:
            return dims
        return (count,)

    def get_variable_block(self, block: Union[int, str]) -> Optional[Union[Variable, VariableArray]]:
        "Variable / VariableArray wrapper of the whole block by its index or name"
        info = self.get_variable_block_info(block)
        if info is None:
            return None
        index = int(info.get_var_block_index())
        shift = int(info.get_initial_shift())
        count = int(info.get_item_count())
        if count == 1:
            var = Variable(self._lp_storage, self)
            var._wrap(index, shift)
            return var
        arr = VariableArray(self._lp_storage, self)
        arr._wrap(index, np.arange(shift, shift + count, dtype=np.uint64).reshape(self._block_shape(info)))
        return arr

    # ---- result reporting
    def get_block_values(self, block: Union[int, str]) -> Optional[np.ndarray]:
        "values of all variables of the block in the found solution (with the shape of the block)"
        info = self.get_variable_block_info(block)
        if info is None:
            return None
        values = self.get_solution_values()
        if values is None:
            return None
        shift = int(info.get_initial_shift())
        count = int(info.get_item_count())
        if shift + count > values.size:
            _fail(IndexError, f"Variable block <{info.get_name()}> [{shift}, {shift + count}) is out of the solution "
                              f"vector size ({values.size})")
        return values[shift:shift + count].reshape(self._block_shape(info))

    def get_all_block_values(self) -> Dict[str, np.ndarray]:
        "values of every variable block of the model, by the block name"
        result = {}
        for i in range(self.get_variable_block_count()):
            values = self.get_block_values(i)
            if values is not None:
                result[self._lp_storage.get_var_block_info(i).get_name()] = values
        return result

    def block_values_to_string(self, block: Union[int, str], precision: int = 6) -> str:
        "one line for one variable block: 'prod (3) = 200, 150, 240'"
        info = self.get_variable_block_info(block)
        if info is None:
            return "<" + str(block) + "> : variable block is not found"
        head = info.get_name() + " " + str(self._block_shape(info))
        values = self.get_block_values(block)
        if values is None:
            return head + " = <no solution>"
        return head + " = " + ", ".join(format_number(v, precision) for v in values.ravel())

    def solution_to_strings(self, precision: int = 6) -> List[str]:
        "the found solution as one text line per variable block"
        return [self.block_values_to_string(i, precision) for i in range(self.get_variable_block_count())]

    def print_solution(self, log_func=None, precision: int = 6) -> None:
        "print the value of every variable block - one line per block created by create_variable()"
        out = log_i if log_func is None else log_func
        for line in self.solution_to_strings(precision):
            out(line)

    # ---- columns, rows and objective by index
    def set_variable_bounds(self, var_index: int, lower: _CoefType, upper: _CoefType) -> bool:
        index = check_index(var_index, "set_variable_bounds()")
        low = check_number(lower, "set_variable_bounds(lower)")
        upp = check_number(upper, "set_variable_bounds(upper)")
        return self._lp_storage.set_var_bound_info(index, low, upp)

    def set_lower_variable_bound(self, var_index: int, lower: _CoefType) -> bool:
        index = check_index(var_index, "set_lower_variable_bound()")
        return self._lp_storage.set_lower_var_bound(index, check_number(lower, "set_lower_variable_bound()"))

    def set_upper_variable_bound(self, var_index: int, upper: _CoefType) -> bool:
        index = check_index(var_index, "set_upper_variable_bound()")
        return self._lp_storage.set_upper_var_bound(index, check_number(upper, "set_upper_variable_bound()"))

    def get_lower_variable_bound(self, var_index: int) -> float:
        return self._lp_storage.get_lower_var_bound(check_index(var_index, "get_lower_variable_bound()"))

    def get_upper_variable_bound(self, var_index: int) -> float:
        return self._lp_storage.get_upper_var_bound(check_index(var_index, "get_upper_variable_bound()"))

    def set_variable_type(self, var_index: int, variable_type: kve.var_type) -> bool:
        return self._lp_storage.set_spec_var_type(check_index(var_index, "set_variable_type()"), variable_type)

    def get_variable_type(self, var_index: int) -> kve.var_type:
        return self._lp_storage.get_var_type(check_index(var_index, "get_variable_type()"))

    def calc_variables_by_type_count(self, variable_type: kve.var_type) -> int:
        return int(self._lp_storage.calc_vars_by_type_count(variable_type))

    # ---- constraints
    def _sync_var_count(self, expr) -> None:
        columns = self.get_variable_count()
        used = int(expr.get_var_count())
        if used == columns:
            return
        if used > columns:
            _fail(BuildError, f"Expression <{expr.get_name()}> uses {used} variables, but the model has only "
                              f"{columns} variables (columns)")
        set_expr_var_count(expr, columns)

    @staticmethod
    def _to_constraint_expr(constraint, ctx: str):
        """the raw korvel expression of a constraint given as a Variable or a LinearExpression"""
        if constraint.__class__ is LinearExpression:
            return constraint.lin_expr
        if is_quad(constraint):
            _fail(BuildError, f"Quadratic constraints are not supported ({ctx}); the quadratic part is allowed "
                              f"for the objective function only")
        expr = to_lin_expr(constraint)
        if expr is None:
            _fail(BuildError, f"Unknown type of constraint: {type(constraint)} ({ctx})")
        return expr

    @staticmethod
    def _check_row_ineq_type(expr) -> None:
        "a row of the constraint matrix must be an equality or an inequality"
        if int(expr.get_ineq_type()) not in _ROW_INEQ_VALUES:
            _fail(BuildError, f"Constraint <{expr.get_name()}> has no relational operator: use '==', '<=', '>=' "
                              f"or add_range_constraint()")

    def add_constraint(self, constraint: LinearExpression, name: str = "") -> int:
        check_owner(constraint, self._lp_storage, "add_constraint()")
        expr = self._to_constraint_expr(constraint, "add_constraint")
        self._check_row_ineq_type(expr)
        self._sync_var_count(expr)
        index = int(self._lp_storage.add_row_from_expression(expr, str(name)))
        if index == NO_INDEX:
            _fail(BuildError, f"Constraint <{name if name else expr.get_name()}> was not added to the model")
        return index

    def add_constraints(self, constraints, names: Union[str, Sequence[str], None] = None) -> List[int]:
        "add all rows of the array (or of the sequence of expressions) in one call to the solver"
        check_owner(constraints, self._lp_storage, "add_constraints()")
        array, known_rows = _rows_of(constraints)
        if array is not None:
            count = int(array.size())
            self._sync_array_var_count(array, known_rows)
            rows = array
        else:
            if not isinstance(constraints, (list, tuple, np.ndarray)):
                _fail(BuildError, f"Unknown type of constraints array: {type(constraints)}")
            items = constraints.ravel().tolist() if isinstance(constraints, np.ndarray) else list(constraints)
            for item in items:
                check_owner(item, self._lp_storage, "add_constraints()")
            rows = [self._to_constraint_expr(item, "add_constraints") for item in items]
            for expr in rows:
                self._check_row_ineq_type(expr)
                self._sync_var_count(expr)
            count = len(rows)
        if count == 0:
            log_w("The array of constraints is empty: nothing was added to the model")
            return []
        name_list = [] if names is None else self._build_names(names, count)
        first = self.get_constraint_count()
        ok = self._lp_storage.add_rows_from_expressions(rows, name_list)
        added = self.get_constraint_count() - first
        if not ok or added != count:
            _fail(BuildError, f"Only {added} of {count} constraints were added to the model: check the relational "
                              f"operator ('==', '<=', '>=') of every expression")
        return list(range(first, first + count))

    def _sync_array_var_count(self, expr_array, known_rows=None) -> None:
        columns = self.get_variable_count()
        used = _max_var_count(expr_array, known_rows)
        if used > columns:
            _fail(BuildError, f"The array of constraints uses {used} variables, but the model has only {columns} "
                              f"variables (columns)")
        if used < columns or int(expr_array.get_var_count()) != columns:
            expr_array.set_var_count(columns)
            if known_rows is not None:
                known_rows.even = True

    @staticmethod
    def _build_names(names, count: int) -> List[str]:
        if isinstance(names, str):
            if count > 1:
                return [f"{names}[{i}]" for i in range(count)]
            return [names]
        name_list = [str(n) for n in names]
        if len(name_list) != count:
            _fail(BuildError, f"Constraint count ({count}) != name count ({len(name_list)})")
        return name_list

    def add_range_constraint(self, expr, lower: _CoefType, upper: _CoefType, name: str = "") -> int:
        low = check_number(lower, "add_range_constraint(lower)")
        upp = check_number(upper, "add_range_constraint(upper)")
        if low > upp:
            _fail(BuildError, f"Lower bound ({low}) > upper bound ({upp}) for the range constraint <{name}>")
        check_owner(expr, self._lp_storage, "add_range_constraint()")
        raw = self._to_constraint_expr(expr, "add_range_constraint")
        row = LinearExpression(kve.linear_expression(raw))
        row.set_bounds(low, upp)
        return self.add_constraint(row, name)

    def add_range_constraints(self, constraints, lower, upper,
                              names: Union[str, Sequence[str], None] = None) -> List[int]:
        check_owner(constraints, self._lp_storage, "add_range_constraints()")
        array = to_lin_expr_array(constraints)
        if array is None:
            _fail(BuildError, f"Unknown type of constraints array: {type(constraints)} (add_range_constraints)")
        count = int(array.size())
        lows = _number_list(lower, count, "lower bound", "add_range_constraints(lower)")
        upps = _number_list(upper, count, "upper bound", "add_range_constraints(upper)")
        lines = array.get_linear_expression_vector()  # copies: the caller's rows keep their bounds
        equality, less, greater = kve.ineq_type.equality, kve.ineq_type.less_equal, kve.ineq_type.greater_equal
        for line, low, upp in zip(lines, lows, upps):
            if low > upp:
                _fail(FormulaError, f"Lower bound ({low}) > upper bound ({upp}) for LinearExpression "
                                    f"<{line.get_name()}>")
            line.set_borders(low, upp)
            line.set_ineq_type(equality if low == upp else greater if upp == INFINITY else less)
        return self.add_constraints(LinearExpressionArray._wrap_lines(lines, (count,), None, False), names)

    def get_constraint_name(self, row_index: int) -> str:
        return self._lp_storage.get_row_name(check_index(row_index, "get_constraint_name()"))

    def get_constraint_names(self) -> List[str]:
        get = self._lp_storage.get_row_name
        return [get(i) for i in range(self.get_constraint_count())]

    def get_constraint_bounds(self, row_index: int) -> Tuple[float, float]:
        index = check_index(row_index, "get_constraint_bounds()")
        return (self._lp_storage.get_row_left_border(index), self._lp_storage.get_row_right_border(index))

    def set_constraint_bounds(self, row_index: int, lower: _CoefType, upper: _CoefType) -> bool:
        index = check_index(row_index, "set_constraint_bounds()")
        low = check_number(lower, "set_constraint_bounds(lower)")
        upp = check_number(upper, "set_constraint_bounds(upper)")
        return self._lp_storage.set_row_borders(index, low, upp)

    def set_constraint_rhs(self, row_index: int, rhs: _CoefType) -> bool:
        index = check_index(row_index, "set_constraint_rhs()")
        value = check_number(rhs, "set_constraint_rhs()")
        return self._lp_storage.set_row_rhs(index, value)

    def get_constraint_type(self, row_index: int) -> kve.ineq_type:
        return self._lp_storage.get_ineq_type(check_index(row_index, "get_constraint_type()"))

    # ---- objective
    def add_target(self, expr: Union[LinearExpression, QuadExpression], name: str = "") -> bool:
        check_owner(expr, self._lp_storage, "the objective")
        if is_quad(expr):
            return self._add_quad_target(expr, name)
        lin = to_lin_expr(expr)
        if lin is None:
            _fail(BuildError, f"Unknown input data type {type(expr)} for target (objective function)")
        if not lin.is_border_free():
            _fail(BuildError, "The objective function must not have boundaries (it is not a constraint)")
        self._sync_var_count(lin)
        return self._lp_storage.add_objective_from_expression(lin, str(name))

    def _add_quad_target(self, expr, name: str) -> bool:
        q = expr.quad_expr if isinstance(expr, QuadExpression) else expr
        if not q.is_border_free():
            _fail(BuildError, "The objective function must not have boundaries (it is not a constraint)")
        self._sync_var_count(q)
        return bool(self._lp_storage.add_objective_from_quad_expression(q, str(name)))

    def set_objective(self, expr, maximize: Optional[bool] = None, name: str = "") -> bool:
        "set the objective function (and, optionally, the optimization direction)"
        if maximize is not None:
            self.set_maximization(bool(maximize))
        return self.add_target(expr, name)

    def minimize(self, expr=None, name: str = "") -> bool:
        self.set_maximization(False)
        if expr is None:
            return True
        return self.add_target(expr, name)

    def maximize(self, expr=None, name: str = "") -> bool:
        self.set_maximization(True)
        if expr is None:
            return True
        return self.add_target(expr, name)

    def set_maximization(self, value: bool) -> None:
        self._lp_storage.set_maximization(bool(value))

    def get_maximization(self) -> bool:
        return self._lp_storage.get_maximization()

    @property
    def sense(self) -> str:
        return self._lp_storage.get_objective_sense_str()

    def get_objective_name(self) -> str:
        return self._lp_storage.get_objective_name()

    def set_objective_name(self, name: str) -> None:
        self._lp_storage.set_objective_name(str(name))

    def get_objective_offset(self) -> float:
        return self._lp_storage.get_objective_offset()

    def set_objective_offset(self, value: _CoefType) -> None:
        self._lp_storage.set_objective_offset(check_number(value, "set_objective_offset()"))

    def add_objective_offset(self, value: _CoefType) -> None:
        self._lp_storage.add_objective_offset(check_number(value, "add_objective_offset()"))

    def get_objective_coef(self, var_index: int) -> float:
        return self._lp_storage.get_objective_coef(check_index(var_index, "get_objective_coef()"))

    def add_objective_item(self, var_index: int, value: _CoefType) -> bool:
        index = check_index(var_index, "add_objective_item()")
        return self._lp_storage.add_objective_item(index, check_number(value, "add_objective_item()"))

    def is_objective_quadratic(self) -> bool:
        return self._lp_storage.is_objective_quadratic()

    def clear_objective_quad(self) -> None:
        self._lp_storage.clear_objective_quad()

    # ---- solving and solution access
    def set_params(self, params: Dict[str, str]) -> bool:
        """solver parameters: {"vavo.time_limit": "180", ...}"""
        return self._korv_manager.set_params({str(k): str(v) for k, v in params.items()})

    def save_config_file(self, config_file_name: str, show_param_help: bool = False) -> bool:
        return self._korv_manager.save_config_file(str(config_file_name), bool(show_param_help))

    def _apply_storage(self) -> None:
        storage = self._lp_storage
        columns = storage.get_col_count()
        # As the file readers do: the objective spans every column (zeros where no linear term is), and a
        # model without rows or cells runs with one free row, added to the copy that runs; korvel counts
        # a storage without objective entries, rows or cells as empty and would write or map none of it.
        storage.update_objective_size(columns)
        if columns and (storage.get_row_count() == 0 or storage.get_cell_count() == 0):
            storage = kve.lp_storage(storage)
            row = storage.add_row_info(kve.ineq_type.less_equal, "dummy_row")
            storage.set_row_rhs(row, INFINITY)
            storage.add_cell(row, 0, 1.0)
        self._run_storage = storage
        manager = self._korv_manager
        manager.set_witness_interpreter(self._witness)
        manager.use_witness_interpreter(True)
        manager.set_input_lp_storage(storage)

    def set_input_solution(self, solution: kve.lp_solution) -> bool:
        """warm start: seeds a primal solution (the full column vector x and the objective) as the initial
        MIP incumbent, consumed by the solver when <vavo.use_warm_start> is true.
        Call it after the model is fully built (all variables and constraints added) and before solve();
        the solution is a <kve.lp_solution> whose x size equals the model's column count, for example the
        result of an earlier get_vavo_solution(). It travels with the storage and is restored into the
        solver model's input slot when the model is loaded."""
        self._lp_storage.set_input_solution(solution)
        return True

    def _check_family(self) -> None:
        family = self._algo_type
        if family in _SAT_FAMILIES:
            # a SAT family has no LP input: its run would fail on an empty CNF input
            _fail(SolverError, f"Algorithm family <{family.name}> solves SAT and MaxSAT problems, not linear "
                               f"programs: choose vavo, ulmo or scip with LinearModel(..., algorithm_type=...)")
        # ULMO is a simplex for continuous LPs: it would answer the relaxation of anything else.
        if family != kve.algorithm_type.ulmo:
            return
        storage = self._lp_storage
        discrete = sum(int(storage.calc_vars_by_type_count(t)) for t in _NON_CONTINUOUS)
        if discrete:
            _fail(SolverError, f"Algorithm family <ulmo> solves continuous linear programs only, but the model has "
                               f"{discrete} integer, binary or semi-continuous columns: it would answer the "
                               f"relaxation. Choose a MIP family with LinearModel(..., algorithm_type=...) or "
                               f"make the columns continuous")
        if storage.is_objective_quadratic():
            _fail(SolverError, "Algorithm family <ulmo> solves linear programs only, but the objective is "
                               "quadratic. Choose a QP family with LinearModel(..., algorithm_type=...) or "
                               "drop the quadratic part (clear_objective_quad())")

    def solve(self) -> int:
        """build the model in the solver and run it. Result: feasible = 10, infeasible = 20, optimum = 30"""
        # The answer is the family's status code, also 0 (not enabled, undecided), 101 and 102; only a
        # model the family cannot answer at all raises, before any run. An exception out of the run
        # (Ctrl-C) leaves the family's results readable.
        self._solution = None
        self._solution_x = None
        self._witness_data = None
        self._solver_storage = None
        self._check_family()
        self._apply_storage()
        log_i(f"Model <{self.get_name()}> building is complete: variables = {self.get_variable_count()}, "
              f"constraints = {self.get_constraint_count()}, non-zeros = {self.get_nonzero_count()}. "
              f"Start of solution.")
        manager = self._korv_manager
        family = self._algo_type
        try:
            manager.run()
        except BaseException:
            # Ctrl-C is noticed when the run returns: what the family holds is this run's, and readable
            self._take_results()
            raise
        # The run answers the smallest status of every enabled family: with a SAT family enabled on the
        # same manager an infeasible model would read as feasible (10). The model's answer is its family's.
        code = int(manager.get_result_status(family))
        self._result_code = code
        log_i(f"Solution finished. Result = {code}")
        self._take_results()
        return code

    def _take_results(self) -> None:
        # Results are read once, right after this model's run: a later run of another model over the
        # same manager cannot change what this model reports.
        manager = self._korv_manager
        family = self._algo_type
        self._solution = manager.get_lp_solution(family)
        self._witness_data = manager.get_witness_data(family)
        self._solver_storage = manager.get_lp_storage(family)
        if self._solution is not None and self._solution.is_valid():
            # The run hands the winning family's answer to the interpreter; when another family won,
            # it would still hold the values of an earlier solve.
            self._witness.apply_lp_solution(self._run_storage, self._solution)

    def stop(self) -> None:
        self._korv_manager.stop()

    def get_result_code(self) -> Optional[int]:
        "the code returned by the last solve(): feasible = 10, infeasible = 20, optimum = 30"
        return self._result_code

    def _has_values(self) -> bool:
        # Values come with a valid solution whatever the status: an incumbent at a limit (102) is one.
        return self._solution is not None and self._solution.is_valid()

    def _warn_no_values(self) -> None:
        if self._solution is None:
            log_w(_NO_SOLUTION)
        else:
            log_w(f"There is no solution to the problem: the last run ended with status {self._result_code} "
                  f"and its solution is not valid")

    def is_solved(self) -> bool:
        return self._has_values()

    def get_solution(self):
        """the korvel <lp_solution> of the last run, None if there is no solution"""
        return self._solution

    get_vavo_solution = get_solution

    def get_witness_data(self):
        """the korvel <witness_data> of the last run (result status, optimum value, algorithm name);
        the LP families (vavo, ulmo, scip) write none, so after their runs it is None"""
        return self._witness_data

    def get_status(self):
        """result status of the last run (kve.result_status) or None"""
        # the LP families leave their witness data None: their status is solve()'s answer
        witness = self.get_witness_data()
        return None if witness is None else witness.get_res_status()

    def get_solver_storage(self):
        "the input <kve.lp_storage> of the solver itself (it may differ from the model storage)"
        return self._solver_storage

    def get_solution_values(self) -> Optional[np.ndarray]:
        "all X values of the found solution (None if there is no solution)"
        if self._solution_x is not None:
            return self._solution_x
        if not self._has_values():
            self._warn_no_values()
            return None
        self._solution_x = np.asarray(self._solution.get_full_x().get_ndarray())
        return self._solution_x

    def get_solution_value(self, var_index: int) -> Optional[float]:
        "value of one variable (by column index) in the found solution"
        values = self.get_solution_values()
        if values is None:
            return None
        index = check_index(var_index, "get_solution_value()")
        if index >= values.size:
            _fail(IndexError, f"[{index}] is out of the solution vector size ({values.size})")
        return float(values[index])

    def get_objective_value(self) -> Optional[float]:
        if not self._has_values():
            self._warn_no_values()
            return None
        return self._solution.get_objective_value()

    def get_result(self, var_name: str) -> Optional[np.ndarray]:
        "values of the variable block <var_name> in the found solution"
        if not self._has_values():
            self._warn_no_values()
            return None
        values = self._witness.get_lp_var_values(str(var_name))
        if values is not None and len(values) > 0:
            found = values.get_ndarray()
            # A block of one item comes back without a dimension; code written for shape=(n,) that
            # meets n = 1 iterates what it gets, and a 0-d array cannot be iterated.
            return found.reshape(1) if found.ndim == 0 else found
        var = self.get_variable(var_name)
        if isinstance(var, VariableArray):
            return var.get_values()
        if isinstance(var, Variable):
            value = var.get_value()
            return None if value is None else np.asarray([value])
        return None

    def get_results(self) -> Dict[str, np.ndarray]:
        "values of all created variable blocks in the found solution"
        result = {}
        for name in self._variables:
            values = self.get_result(name)
            if values is not None:
                result[name] = values
        return result
