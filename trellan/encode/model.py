import typing as tp
import traceback
import re
from functools import reduce
from numbers import Integral
from operator import mul
from datetime import datetime

import plivex.korvel as kve
import plivex.korvel.bxpr as bx
import plivex.korvel.pbct as pb

from .variables import Variable, Index
from .expressions import Expression
from ..core.formula_container import FormulaContainer
from ..core import pboperations, formulapb, manager, variable
from ..core.dumper import safe_eval, valid_identifier, BASE_NAMES, \
    MAX_VARIABLE, _refuse
from .._exceptions import VariableError, FormulaError, TargetError, BuildError
from ..core.tl_logger import *



def _error(message: str, error):
    log_e(message)
    raise error(message)


# Words of the texts that put an operand under a negation (~, ^, ==, ->, if-then-else and bxpr's own).
_NON_MONOTONE_WORDS = ("~", "not", "xor", "eq", "impl", "ite", "nand", "nor", "onehot")


def _comparison_polarities(formula, probes):
    """For each probe variable, where it stands in the formula: 1 positive, 2 negated, 3 both."""
    K = bx.Kind
    index = {p.get_id() >> 1: k for k, p in enumerate(probes)}
    found = [0] * len(probes)
    flip = (0, 2, 1, 3)
    stack = [(formula, 1)]
    while stack:
        e, pol = stack.pop()
        kind = e.kind
        if kind in (K.VAR, K.COMP):
            k = index.get(e.get_id() >> 1)
            if k is not None:
                found[k] |= pol if kind == K.VAR else flip[pol]
            continue
        if kind in (K.ZERO, K.ONE, K.LOG, K.ILL):
            continue
        args = e.get_args()
        if kind in (K.AND, K.OR):
            pols = [pol] * len(args)
        elif kind in (K.NAND, K.NOR):
            pols = [flip[pol]] * len(args)
        elif kind == K.IMPL:
            pols = [flip[pol], pol]
        elif kind == K.NIMPL:
            pols = [pol, flip[pol]]
        elif kind == K.ITE:
            pols = [3, pol, pol]
        elif kind == K.NITE:
            pols = [3, flip[pol], flip[pol]]
        else:  # XOR, XNOR, EQ, NEQ and anything else: both ways
            pols = [3] * len(args)
        stack.extend(zip(args, pols))
    # a probe that simplifying dropped stands nowhere: its comparison is encoded as it was
    return [p or 1 for p in found]


class Model:
    """Main class of pseudo-boolean model
    """
    __EXPRESSION_FORMULA_RE = re.compile(r"(.*),\sline\s(\d+),(.*)\n(.*)")
    __BXPR_AUX: str = "_bxpr_aux"
    __PBCT_AUX: str = "_pbct_aux"
    __DUMMY_VAR: str = "dummy_var"

    def __init__(self, kmanager, name: str, use_formula_encoder: bool = False) -> None:
        """Initializes an instance of model.
        :param kmanager: korvel manager is singleton
        """
        self._korv_manager = kmanager
        self._model_name = name
        self._use_formula_encoder = use_formula_encoder
        log_i(" python version : " + kve.get_python_version())
        log_i("     model name : " + name)
        log_i("           zrfe : " + str(use_formula_encoder))
        self._formula_encoder = None
        self._formula_container = None
        self._used_vars = set()
        self._manager = manager.Manager()
        self._variables = {}
        self._indexes = {}
        self._formulas_dir = {"Sum": pboperations.Sum, "FormulaPB": formulapb.FormulaPB, "bx": bx, "pb": pb,
                              "manager": self._manager}
        self._shift_target_variable = 0
        self._is_wcnf = None
        self._template_target = None
        self._start_time = datetime.now()
        self._encoder_names = set()  # the encoder path's variable names: the encoder keeps the rest
        if not use_formula_encoder:
            self.create_variables(self.__DUMMY_VAR, d=1)

    def get_name(self) -> str:
        return self._model_name

    # ----------------------------------------------------------------------------------------------
    # variables and indexes

    def create_variables(self, name: str, **dims: int) -> Variable:
        """Provides variables for writing expressions.
        :param name: name for variable.
        :param dims: dimensions of a variable with index names.
        :return: variable for writing expression.
        """
        if not isinstance(name, str) or not name or not (name.isalpha() or name == self.__DUMMY_VAR):
            _error("Variable must have a non-empty name containing only letters", ValueError)
        if not valid_identifier(name) or name in BASE_NAMES:
            _error(f"Variable name {name} is reserved", ValueError)
        for dim, size in dims.items():
            if isinstance(size, bool) or not isinstance(size, int):
                _error(f"Size of dimension {dim} of {name} must be an int, not {type(size).__name__}", TypeError)
            if size < 0:
                _error(f"Size of dimension {dim} of {name} must not be negative: {size}", ValueError)
        count = reduce(mul, dims.values(), 1)
        if self._shift_target_variable + count - 1 > MAX_VARIABLE:
            _error(f"Variable {name} takes the model beyond {MAX_VARIABLE} variables", ValueError)
        if name in self._used_vars:
            _error("Variable named " + name + " is already in use", VariableError)
        if not self._use_formula_encoder and self._formula_container is not None:
            # the container numbers its auxiliaries right after the variables it was made with
            _error("Variable " + name + " cannot be added once the model holds constraints", VariableError)
        if self._use_formula_encoder:
            self.__init_formula_encoder()
            self._formula_encoder.create_variables(name, list(dims.values()))
            var = Variable(name, dims, 0)
            self._encoder_names.add(name)
        else:
            self._used_vars.add(name)
            self._manager.registration_generator_variables(name)
            var = Variable(name, dims, self._shift_target_variable)
            self._variables[name] = var
        var._model = self
        var._family_set = frozenset((var,))
        self._shift_target_variable += count
        log_i("    add new var : " + name + str(dims) + " = [" + str(count) + "]")
        self._start_time = datetime.now()
        return var

    def get_indexes(self, indexes: tp.Sequence[str]) -> tp.Union[Index, tp.Sequence[Index]]:
        """Provides indexes for writing expressions.
        :param indexes: sequence of index names.
        :return: sequence of indexes or single index.
        """
        if len(indexes) == 0:
            _error("The indexes parameter must contain a non-empty sequence of index names", ValueError)
        result = []
        for name in indexes:
            if not isinstance(name, str):
                _error(f"Index name must be a str, not {type(name).__name__}", TypeError)
            if name in (self.__BXPR_AUX, self.__PBCT_AUX):
                _error("Names '" + self.__BXPR_AUX + "' and '" + self.__PBCT_AUX
                       + "' are reserved. Change the name to a valid one", VariableError)
            if name in self._used_vars:
                _error("Index named " + name + " is already in use", VariableError)
            if not valid_identifier(name) or name in BASE_NAMES:
                _error(f"Index name {name!r} must be an identifier not starting with '_' and no keyword "
                       "or bound name", FormulaError)
            index = Index(name)
            self._indexes[name] = index
            result.append(index)
        return result if len(result) > 1 else result[0]

    # ----------------------------------------------------------------------------------------------
    # constraints

    def __namespace(self):
        return self._formulas_dir | self._indexes | self._manager.name2genvar

    def __own_variables(self, expression, text):
        """Refuses a variable of another model whose name this model's variable has: its text would
        name this model's variable instead."""
        own = self._encoder_names if self._use_formula_encoder else self._used_vars
        clash = [f for f in expression._families
                 if f._model is not None and f._model is not self and f.name in own]
        if not clash:
            return
        family = min(clash, key=lambda f: (f.name, f._model._model_name))
        name, owner = family.name, family._model._model_name
        _refuse(f"{name} is a variable of model <{owner}>; model <{self._model_name}> takes only its own "
                f"variables, and its variable {name} is another one", text)

    def __evaluate(self, text, foralls):
        """Evaluates one text into a Tseytin-transformed template with its two auxiliary counts."""
        manager = self._manager
        polarities = ()
        if "to_bx(manager)" in text and any(word in text for word in _NON_MONOTONE_WORDS):
            # A first evaluation tells where each comparison stands (FormulaPB.to_bx).
            manager.start_comparisons(None)
            probe = safe_eval(text, self.__namespace(), self._indexes.keys())
            if isinstance(probe, bx.BaseExpr):
                polarities = _comparison_polarities(probe, manager.probes)
            manager.reset()
        manager.start_comparisons(polarities)
        result = safe_eval(text, self.__namespace(), self._indexes.keys())
        if isinstance(result, variable.Variable):
            result = result.to_bx()
        if manager.side_formulas and isinstance(result, bx.BaseExpr):
            result = bx.and_s([result] + manager.side_formulas)
        template = result.tseytin(self._manager.bx_context, self.__BXPR_AUX)
        shift_pb_variable = self._manager.cnt_pbvar
        shift_bx_variable = sum(1 for v in template.support() if self.__BXPR_AUX in str(v))
        return template, shift_pb_variable, shift_bx_variable

    def __statement(self):
        entry = traceback.format_stack(limit=4)[0]
        m = self.__EXPRESSION_FORMULA_RE.match(entry)
        if m is None:
            return "", ""
        return m.group(4).strip(), m.group(2).strip()

    def add_constraint(self, constraint: Expression, **foralls: tp.Sequence[int]) -> None:
        """Adds hard constraint to the model.
        :param constraint: valid expression for constraint.
        :param foralls: indexes by which the substitution of expressions of the type 'for all' occurs.
        """
        if not isinstance(constraint, Expression):
            _error("Variable 'constraint' must contain only objects of type 'Expression'", TypeError)
        if self._is_wcnf is not None:
            _error(" - Soft constraint has already been defined." if self._is_wcnf else "Target has already been defined ",
                   TargetError)
        self.__own_variables(constraint, str(constraint))
        log_d("     constraint : " + str(constraint) + "___" + str(foralls))
        if self._use_formula_encoder:
            self.__init_formula_encoder()
            self._formula_encoder.add_constraint(str(constraint), "Foralls: " + str(foralls))
        else:
            self.__fill_hard_constraint(constraint, foralls)

    def __fill_hard_constraint(self, constraint, foralls: tp.Dict[str, tp.Sequence[int]]):
        self.__init_formula_container()
        try:
            template, shift_pb_variable, shift_bx_variable = self.__evaluate(str(constraint), foralls)
            log_t("Enumerating hard utility variables")
            if isinstance(template, bx.Zero):
                statement, line = self.__statement()
                _error("Contradiction was detected in formula " + statement + ", line " + line, FormulaError)
            elif isinstance(template, bx.One):
                statement, line = self.__statement()
                log_w("Redundant constraint was detected in formula " + statement + ", line " + line)
            else:
                self._formula_container.add_hard_constraint(template, foralls, shift_pb_variable, shift_bx_variable)
        finally:
            self._manager.reset()

    def add_soft_constraint(self, constraint: Expression, weight: int = 1, minimization: bool = False,
                            **foralls: tp.Sequence[int]) -> None:
        """Adds soft constraint to the model.
        :param constraint: valid expression for constraint.
        :param weight: weight for soft constraint.
        :param minimization: flag for the task type.
        :param foralls: indexes by which the substitution of expressions of the type 'for all' occurs.
        """
        if self._is_wcnf is False:
            _error("Current model already works with CNF", FormulaError)
        if not isinstance(constraint, Expression):
            _error("Variable 'constraint' must contain only objects of type 'Expression'", TypeError)
        if not constraint.soft:
            _error("Input constraint cannot be converted to a soft constraints", FormulaError)
        self.__own_variables(constraint, str(constraint))
        weighted = weight * constraint  # a weight of another kind is refused here, by the expression
        if isinstance(weight, Integral) and abs(weight) >= 2 ** 53:
            # the storage keeps weights as doubles: a larger one would lose its last bits
            _error(f"Soft constraint weight must lie in -(2**53 - 1) .. 2**53 - 1: {weight}", ValueError)
        minimization = bool(minimization)
        if self._use_formula_encoder:
            self.__init_formula_encoder()
            self._is_wcnf = True
            if weight:
                # The encoder's soft kind relaxes a Boolean formula; a weighted sum is its objective
                # form, which takes the weight as a factor and the for-alls as loops of one sum.
                body = str(weighted)
                if foralls:
                    loops = " ".join(f"for {k} in {v if isinstance(v, str) else repr(v)}" for k, v in foralls.items())
                    body = f"Sum(*[{body} {loops}])"
                self._formula_encoder.add_target(f"FormulaPB({body}, None, None).to_maxsat(manager, {minimization})")
        else:
            self.__fill_soft_constraint(constraint, weighted, minimization, foralls)

    def __fill_soft_constraint(self, constraint, weighted, minimization: bool,
                               foralls: tp.Dict[str, tp.Sequence[int]]):
        self.__init_formula_container()
        soft_template = weighted.maxsat(minimization)
        log_d("Building soft constraint: " + str(constraint))
        try:
            result = safe_eval(str(soft_template), self.__namespace(), self._indexes.keys())
            formula, weights = result
            if weights:
                self._formula_container.add_soft_formula(formula, weights, foralls, 0, 0)
            self._is_wcnf = True
        finally:
            self._manager.reset()

    @property
    def use_target(self) -> bool:
        """Is the target set in the model"""
        return self._template_target is not None

    def add_target(self, target) -> None:
        """Adds target to the model.
        :param target: valid expression for target.
        """
        if not isinstance(target, Expression):
            _error("Variable 'target' must contain only objects of type 'Expression'", TypeError)
        if self._is_wcnf:
            _error("Current model already works with WCNF", FormulaError)
        self.__own_variables(target, str(target))
        if self._use_formula_encoder:
            self.__init_formula_encoder()
            # the encoder reads an objective in its objective form only
            self._formula_encoder.add_target(f"FormulaPB({target}, None, None).to_maxsat(manager, True)"
                                             if target.soft else str(target))
        else:
            self.__fill_target(target)

    def __reset_target(self) -> None:
        if self.use_target:
            self._template_target = None

    def __build_target(self, border: int, minimization: bool):
        self.__init_formula_container()
        target = self._template_target <= border if minimization else self._template_target >= border
        log_i("Building target")
        # the previous bound goes whatever becomes of this one
        self._formula_container.reset_target()
        try:
            template, shift_pb_variable, shift_bx_variable = self.__evaluate(str(target), {})
            log_d("Enumerating target utility variables")
            if isinstance(template, bx.Zero):
                _error("Contradiction was detected in target", FormulaError)
            elif isinstance(template, bx.One):
                log_w("Redundant constraint was detected in target")
            else:
                self._formula_container.add_target_constraint(template, {}, shift_pb_variable, shift_bx_variable)
        finally:
            self._manager.reset()

    def __fill_target(self, target):
        self.__init_formula_container()
        if target.soft:
            if self.use_target:
                log_w("Target already used")
            self.__reset_target()
            self._template_target = target
            self._is_wcnf = False
        else:
            _error("Target is not a pseudo-boolean function without border", TargetError)

    # ----------------------------------------------------------------------------------------------
    # back ends

    def __init_formula_container(self):
        if self._formula_container is None:
            self._formula_container = FormulaContainer(self._variables, self._shift_target_variable)

    def __init_formula_encoder(self):
        if self._formula_encoder is None:
            self._formula_encoder = self._korv_manager.create_formula_encoder(self._model_name)
            if self._formula_encoder is None:
                _error("Unable to create formula encoder <" + self._model_name + ">", BuildError)

    # ----------------------------------------------------------------------------------------------
    # builds

    def build_cnf(self, border: tp.Optional[int] = None, minimization: tp.Optional[bool] = None) -> bool:
        """Creation CNF
        _model_name - name
        :param border: current boundary for target
        :param minimization: flag for the task type.
        """
        if self._is_wcnf:
            _error("Unable to build CNF storage because this model has WCNF format", BuildError)
        if self.use_target:
            if border is None or minimization is None:
                _error("Border or minimization arguments are not defined, but target is set", BuildError)
            self.__build_target(border, minimization)
        log_i("      CNF build : started. Model <" + self._model_name + ">; Target variables = "
              + str(self._shift_target_variable - 1))
        storage = self.__build_storage(False, "CNF")
        interpreter = self.__interpreter(storage)
        if interpreter is None:
            return False
        result = interpreter.build_mapping_tables(True)
        self._is_wcnf = False
        if result:
            self._korv_manager.set_witness_interpreter(interpreter)
        duration = (datetime.min + (datetime.now() - self._start_time)).strftime("%H:%M:%S.%f")[:-3]
        log_i("         action : CNF build finished" + (" (formula encoder)." if self._use_formula_encoder else ".")
              + " Duration = " + duration)
        return result

    def build_wcnf(self) -> bool:
        if not self._is_wcnf:
            _error("Unable to build WCNF storage because this model has CNF format", BuildError)
        log_i("     WCNF build : started. Model <" + self._model_name + ">; Target variables = "
              + str(self._shift_target_variable - 1))
        storage = self.__build_storage(True, "WCNF")
        interpreter = self.__interpreter(storage)
        if interpreter is None:
            return False
        result = interpreter.build_mapping_tables(True)
        if result:
            self._korv_manager.set_witness_interpreter(interpreter)
        log_i("         action : WCNF build finished" + ("(formula encoder)." if self._use_formula_encoder else "."))
        return result

    def __build_storage(self, weighted, kind):
        if self._use_formula_encoder:
            self.__init_formula_encoder()
            if not self._formula_encoder.generate_cnf():
                # a storage the encoder could not finish is never handed to a solver; the message
                # carries the encoder's reasons itself, since its log may be off or not yet written
                failures = list(self._formula_encoder.get_failures())
                reasons = "; ".join(failures[:3]) + (f"; and {len(failures) - 3} more" if len(failures) > 3 else "")
                _error(f"{kind} build failed in the formula encoder: " + (reasons or "see its log lines"), BuildError)
            storage = self._formula_encoder.get_cnf_storage()
        else:
            if self._formula_container is None:
                _error("The model doesn't contain any formula container", BuildError)
            if weighted:
                self._formula_container.build_wcnf_formula(self._model_name)
            else:
                self._formula_container.build_cnf_formula(self._model_name)
            storage = self._formula_container.cnf_storage()
        if storage is None:
            _error("WCNF storage is empty" if weighted else "CNF storage is empty", BuildError)
        if self._korv_manager is None:
            _error("Korv manager is not set or empty", BuildError)
        if storage.is_empty():
            # the SAT solvers' own refusal of such a storage names neither the model nor the cause
            log_w(f"{kind} storage of model <{self._model_name}> holds no clause: no constraint restricts its "
                  "variables, so every assignment satisfies it"
                  + (" and costs nothing (MSAT answers any assignment as optimal)" if weighted
                     else ", and the SAT solvers refuse the empty storage"))
        return storage

    def __interpreter(self, storage):
        """Makes the storage the manager's input, then a witness interpreter over the model's mapping
        (None when there is no mapping); its tables are built by the caller."""
        self._korv_manager.set_input_cnf_storage(storage)
        mapping = self.get_var_mapping()
        if mapping is None:
            log_e("Variable mapping is empty")
            return None
        interpreter = kve.witness_interpreter()
        interpreter.set_var_mapping(mapping)
        interpreter.set_auxiliary_vars([self.__BXPR_AUX, self.__PBCT_AUX])
        return interpreter

    def get_cnf_storage(self) -> kve.wcnf_storage:
        if self._use_formula_encoder:
            return None if self._formula_encoder is None else self._formula_encoder.get_cnf_storage()
        return None if self._formula_container is None else self._formula_container.cnf_storage()

    def get_var_mapping(self) -> kve.var_mapping:
        if self._use_formula_encoder:
            return None if self._formula_encoder is None else self._formula_encoder.get_var_mapping()
        if self._formula_container is None:
            return None
        names = self._formula_container.mapping
        if not names:
            return None
        mapping = kve.var_mapping()
        mapping.set_var_map(names)
        mapping.build_inverse_map()
        return mapping

    # ----------------------------------------------------------------------------------------------
    # outputs

    def save_to_file(self, filename, file_format=""):
        fmt = kve.input_sat_format.wcnf if self._is_wcnf else kve.input_sat_format.cnf
        if len(filename) == 0:
            filename = self._model_name
        interpreter = self._korv_manager.get_witness_interpreter()
        storage = self.get_cnf_storage()
        if storage:
            storage.save_to_file(filename, fmt, None if interpreter is None else interpreter.get_var_mapping())

    def __with_encoder(self):
        return self._use_formula_encoder and self._formula_encoder is not None

    def save_metrics_json(self, filename: str):
        return self._formula_encoder.save_metrics_json(filename) if self.__with_encoder() else False

    def save_metrics_csv(self, filename: str):
        return self._formula_encoder.save_metrics_csv(filename) if self.__with_encoder() else False

    def reset(self) -> None:
        if self.__with_encoder():
            self._formula_encoder.reset()

    def set_witness(self, witness) -> None:
        if self.__with_encoder():
            self._formula_encoder.set_witness(witness)

    def set_another_witness(self, witness) -> None:
        if self.__with_encoder():
            self._formula_encoder.set_another_witness(witness)

    def check_another_witness(self) -> bool:
        return self._formula_encoder.check_another_witness() if self.__with_encoder() else False

    def get_var_index(self, var: int) -> int:
        return var

    def add_preliminary_var_value(self, var: int, negative=False):
        literal = -var if negative else var
        log_d("Preliminary variable value was added: " + str(literal))
        storage = self._korv_manager.get_input_cnf_storage()
        if storage is not None:
            storage.insert_prefatory_value(literal)


# Python 3.13 strips the common indentation of docstrings; these keep the text they are written with.
for _method in (Model.__init__, Model.create_variables, Model.get_indexes, Model.add_constraint,
                Model.add_soft_constraint, Model.add_target, Model.build_cnf):
    if not _method.__doc__.endswith("\n        "):
        _method.__doc__ = _method.__doc__.replace("\n", "\n        ")
del _method
