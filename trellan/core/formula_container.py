import typing as tp
from functools import reduce
from operator import mul

import plivex.korvel as kve
import plivex.korvel.bxpr as bx

from .dumper import DumpArgs, One2OneDumper, reduce_ex, expand_record, static_instances, _FLUSH


class FormulaContainer:
    """Assembles the clauses of one Boolean model. Every constraint is expanded when it is added, so
    a faulty one is refused at once and leaves the container as it was; every build hands out a new
    storage, so a storage given away earlier never changes."""

    def __init__(self, target_variables, shift_target_variable: int):
        self._target_variables = target_variables
        self._shift_target_variable = shift_target_variable
        self._cur_init_shift_variable = shift_target_variable
        self._num_formula = 0
        self._num_clauses = 0
        self._target_num_clauses = 0
        self._cnf_stor = self.__create_cnf_storage()
        self._mappings = [v.map for v in target_variables.values()]
        self._merged = reduce_ex(self._mappings)
        # one copy per family for every clause namespace: the families are fixed once this exists
        self._family_copies = {name: var.copy() for name, var in target_variables.items()}
        self._largest = max(self._merged.values(), default=0)
        self._target_stor = None
        self._target_mapping = {}
        self._built = None
        self.hard_weight = 1

    @property
    def mapping(self) -> tp.Dict[str, int]:
        out = dict(self._merged)
        out.update(self._target_mapping)
        return out

    @property
    def num_clauses(self) -> int:
        return self._num_clauses

    def cnf_storage(self) -> tp.Optional[kve.wcnf_storage]:
        return self._built if self._built is not None else self._cnf_stor

    def add_hard_constraint(self, template_constraint, foralls: tp.Dict[str, tp.Sequence[int]],
                            shift_pb_variable: int, shift_bx_variable: int) -> None:
        self.__add(template_constraint, None, foralls, shift_pb_variable, shift_bx_variable)

    def add_soft_formula(self, template_constraint, weights: tp.Sequence[int], foralls: tp.Dict[str, tp.Sequence[int]],
                         shift_pb_variable: int, shift_bx_variable: int) -> None:
        # once per formula: every soft clause of every instance stays below the hard weight
        self.hard_weight += sum(weights)
        self.__add(template_constraint, weights, foralls, shift_pb_variable, shift_bx_variable)

    def add_target_constraint(self, template_constraint, foralls: tp.Dict[str, tp.Sequence[int]],
                              shift_pb_variable: int, shift_bx_variable: int) -> None:
        # The target is replaced, not added: its clauses, numbers and names stay apart from the rest,
        # numbered after every other variable, so a new border never meets an old one.
        record, _ = self.__inner_add_constraint(template_constraint, None, foralls, shift_pb_variable,
                                                shift_bx_variable, self.__create_cnf_storage())
        mapping, _, written = expand_record(record)
        self._target_stor = record.cnf_stor
        self._target_mapping = mapping
        self._target_num_clauses = written

    def reset_target(self) -> None:
        self._target_stor = None
        self._target_mapping = {}
        self._target_num_clauses = 0

    def build_cnf_formula(self, name_formula: str) -> None:
        out = self.__create_cnf_storage()
        out.merge(self._cnf_stor)
        if self._target_stor is not None:
            out.merge(self._target_stor)
        self.__finish(out, name_formula)
        out.set_clause_count(out.get_hard_clause_count())
        self._built = out

    def build_wcnf_formula(self, name_formula: str) -> None:
        out = self.__create_cnf_storage()
        out.merge(self._cnf_stor)
        self.__finish(out, name_formula)
        out.set_clause_count(out.get_all_clause_count())
        out.set_weight_limit(self.hard_weight)
        self._built = out

    def __finish(self, out, name_formula):
        out.set_model_name(name_formula)
        out.set_variable_count(max(self._largest, max(self._target_mapping.values(), default=0)))

    def __add(self, template_constraint, weights, foralls, shift_pb_variable, shift_bx_variable):
        record, direct = self.__inner_add_constraint(template_constraint, weights, foralls, shift_pb_variable,
                                                     shift_bx_variable, None)
        mapping, instances, written = expand_record(record)
        if not direct:
            self.__cnf_stor_merge([record])
        self._merged.update(mapping)
        if mapping:
            self._largest = max(self._largest, max(mapping.values()))
        self._cur_init_shift_variable += instances * (shift_pb_variable + shift_bx_variable)
        self._num_clauses += written
        self._num_formula += 1
        return instances

    def __inner_add_constraint(self, template_constraint, weights, foralls, shift_pb_variable,
                               shift_bx_variable, part):
        clauses = self.__bx2list_clauses(template_constraint)
        eval_state = dict(self._family_copies)
        # A record that fits one batch goes straight into the assembled storage (it is written in
        # one piece after all its clauses are made); a larger one gets a part storage of its own.
        direct = False
        if part is None:
            static = static_instances(foralls)
            literals = sum(len(c) for c in clauses)
            direct = static is not None and static * (literals + len(clauses)) < _FLUSH
            part = self._cnf_stor if direct else self.__create_cnf_storage()
        record = DumpArgs(template_constraint=clauses, weights=weights, foralls=dict(foralls),
                          num_formula=self._num_formula, init_shift_variable=self._cur_init_shift_variable,
                          shift_pb_variable=shift_pb_variable, shift_bx_variable=shift_bx_variable,
                          offset_shift_for_formula=0, eval_state=eval_state, cnf_stor=part)
        return record, direct

    @staticmethod
    def __bx2list_clauses(bx_clauses) -> tp.Sequence[tp.Sequence[str]]:

        def parsing_clause(clause) -> tp.Sequence[str]:
            args = clause.get_args() if isinstance(clause, bx.Or) else [clause]
            out = []
            for a in args:
                t = str(a)
                out.append(t.replace("~", "-") if "(" in t else "'" + t + "'")
            return out

        if isinstance(bx_clauses, bx.And):
            return [parsing_clause(c) for c in bx_clauses.get_args()]
        return [parsing_clause(bx_clauses)]

    @staticmethod
    def __create_cnf_storage():
        return kve.wcnf_storage()

    def __cnf_stor_merge(self, list_dump_args):
        for a in list_dump_args:
            if a.cnf_stor is not None:
                self._cnf_stor.merge(a.cnf_stor)
