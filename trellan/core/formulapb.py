import plivex.korvel.bxpr as bx
import plivex.korvel.pbct as pb

from .tl_logger import *

# Where a comparison stands in its constraint: under no negation, under one, or both (^, ==, if).
POSITIVE, NEGATIVE, BOTH = 1, 2, 3


class FormulaPB:

    def __init__(self, expression, comparator, *border):
        self.expression = expression
        self.comparator = comparator
        self.border = border

    def to_bx(self, manager):
        log_d("FormulaPB before to_bx: " + str(self.expression))
        # The clauses hold auxiliary variables, which only a positive occurrence may leave free: under a
        # negation their formula is no longer the constraint's (~(2 x + 2 y == 2) would hold at x = 1,
        # y = 0). The manager tells where this occurrence stands (Manager.comparison_polarity).
        polarity = manager.comparison_polarity()
        if polarity == 0:
            return manager.comparison_probe()
        pb_expression = self.expression.to_pb()
        if polarity == POSITIVE:
            bx_formula = self._clauses(manager, pb_expression, self.comparator, self.border)
        else:
            complement = self._complement(manager, pb_expression)
            if polarity == NEGATIVE:
                bx_formula = ~complement
            else:
                # r <-> constraint, each side a positive occurrence at the top of the constraint
                r = manager.get_pb_var(manager.pb_var_manager.get_variable())
                holds = self._clauses(manager, pb_expression, self.comparator, self.border)
                manager.side_formulas.append(bx.or_s([~r, holds]))
                manager.side_formulas.append(bx.or_s([r, complement]))
                bx_formula = r
        log_d("Bx formula from FormulaPB: " + str(bx_formula))
        return bx_formula

    @staticmethod
    def _clauses(manager, pb_expression, comparator, border):
        pb_constraint = pb.PBConstraint(pb_expression, comparator, *border)
        formula = pb.VectorClauseDatabase(manager.pb_config)
        pb2cnf = pb.pb2cnf(manager.pb_config)
        pb2cnf.encode2(pb_constraint, formula, manager.pb_var_manager)
        get_pb_var = manager.get_pb_var
        clauses = []
        for clause in formula.get_clauses():
            clauses.append(bx.or_s([get_pb_var(n) if n > 0 else ~get_pb_var(-n) for n in clause]))
        return bx.and_s(clauses)

    def _complement(self, manager, pb_expression):
        """The negated constraint as clauses that may stand positively: not (S <= k) is S >= k + 1."""
        if len(self.border) != 1 or isinstance(self.border[0], bool) or not isinstance(self.border[0], int):
            pb.PBConstraint(pb_expression, self.comparator, *self.border)  # refuses what it refuses
            raise TypeError(f"a negated comparison takes one integer bound, not {self.border}")
        k = self.border[0]
        leq, geq = pb.Comparator_type.LEQ, pb.Comparator_type.GEQ
        if self.comparator == leq:
            return self._clauses(manager, pb_expression, geq, (k + 1,))
        if self.comparator == geq:
            return self._clauses(manager, pb_expression, leq, (k - 1,))
        return bx.or_s([self._clauses(manager, pb_expression, leq, (k - 1,)),
                        self._clauses(manager, pb_expression, geq, (k + 1,))])

    def to_maxsat(self, manager, minimization):
        log_d("FormulaPB before to_maxsat: " + str(self.expression))
        # A variable named twice is one term (-3 x + x is -2 x): two units of opposite literals would
        # cost the cancelled weight at every assignment, and the reported optimum would be off by it.
        terms = {}
        for var_idx, weight in self.expression.to_maxsat():
            terms[var_idx] = terms.get(var_idx, 0) + weight
        weights = []
        maxsat_formula = []
        for var_idx, weight in terms.items():
            weights.append(abs(weight))
            x = manager.get_pb_var(var_idx)
            if (weight > 0) == bool(minimization):
                maxsat_formula.append(~x)
            else:
                maxsat_formula.append(x)
        return bx.and_(maxsat_formula), weights
