import plivex.korvel.bxpr as bx
import plivex.korvel.pbct as pb

from .tl_logger import *


class FormulaPB:

    def __init__(self, expression, comparator, *border):
        self.expression = expression
        self.comparator = comparator
        self.border = border

    def to_bx(self, manager):
        log_d("FormulaPB before to_bx: " + str(self.expression))
        pb_expression = self.expression.to_pb()
        pb_constraint = pb.PBConstraint(pb_expression, self.comparator, *self.border)
        formula = pb.VectorClauseDatabase(manager.pb_config)
        pb2cnf = pb.pb2cnf(manager.pb_config)
        pb2cnf.encode2(pb_constraint, formula, manager.pb_var_manager)
        get_pb_var = manager.get_pb_var
        clauses = []
        for clause in formula.get_clauses():
            clauses.append(bx.or_s([get_pb_var(n) if n > 0 else ~get_pb_var(-n) for n in clause]))
        bx_formula = bx.and_s(clauses)
        log_d("Bx formula from FormulaPB: " + str(bx_formula))
        return bx_formula

    def to_maxsat(self, manager, minimization):
        log_d("FormulaPB before to_maxsat: " + str(self.expression))
        weights = []
        maxsat_formula = []
        for var_idx, weight in self.expression.to_maxsat():
            weights.append(abs(weight))
            x = manager.get_pb_var(var_idx)
            if (weight > 0) == bool(minimization):
                maxsat_formula.append(~x)
            else:
                maxsat_formula.append(x)
        return bx.and_(maxsat_formula), weights
