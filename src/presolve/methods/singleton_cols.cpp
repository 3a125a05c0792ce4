// Singleton columns: the whole singleton-column list. The fast round's set-up marks every listed
// column seen before this method, the first of the round, runs: a scan from the engine's start
// position would find nothing, in the first round or any later one.
#include <cmath>

#include "presolve/dizo_param.hpp"
#include "presolve/methods/presolve_methods.hpp"

namespace ppl {

// Uses the fact that a column with a single entry meets the other columns in one row only. In an
// equation it substitutes the column out when enough of its bounds are implied by the row. In a
// one-sided row it weighs the cost against the sign of the coefficient: either the column can move
// to a bound without harming the row, or the cost presses against the finite side and the row may
// become an equation. Each listed column is checked again against the current matrix, and the
// substitution itself is shared with the stuffing method.
SingletonCols::SingletonCols() : PresolveMethod("colsingleton") {
  setup(TimingClass::TIMING_FAST, ColumnScope::ANY_COLUMNS, SingletonColumnReasoning);
}

PresolveStatus SingletonCols::execute(const Problem& problem, const ProblemUpdate& update, const Num& num,
                                      Reductions& reductions, const Timer&, int&) {
  const ConstraintMatrix& cm = problem.constraintMatrix;
  const VariableDomains& d = problem.variableDomains;
  const std::vector<double>& c = problem.objective.coefficients;
  const bool removeSlack = dizo_param::get_bool(dizo_param::remove_slack_vars);
  const int limit = dizo_param::get_int(dizo_param::max_reduction_seq);
  const double eps = num.epsilon;
  bool reduced = false;
  const std::vector<int>& list = update.singletonColumns;
  for (size_t i = 0; i < list.size(); ++i) {
    if (reductions.size() >= limit) break;
    const int j = list[i];
    if (cm.columnSizes[j] != 1 || d.columnFlags[j].test_mask(kInactive)) continue;
    const SparseVectorView col = cm.getColumnCoefficients(j);
    if (col.length != 1) continue;
    const int r = col.indices[0];
    const double a = col.values[0];
    const RowFlags rf = cm.rowFlags[r];
    if (rf.test(RowFlag::RedundantRow)) continue;
    const double lhs = cm.leftSides[r];
    const double rhs = cm.rightSides[r];
    const RowActivity& act = problem.rowActivities[r];
    const ColFlags cf = d.columnFlags[j];
    const double lb = d.lowerBounds[j];
    const double ub = d.upperBounds[j];
    auto impliesLB = [&](double l, double h, RowFlags f) { return row_implies_LB(num, l, h, f, act, a, lb, ub, cf); };
    auto impliesUB = [&](double l, double h, RowFlags f) { return row_implies_UB(num, l, h, f, act, a, lb, ub, cf); };
    if (rf.test(RowFlag::EqualityRow)) {
      if (cm.rowSizes[r] < 2) continue;
      const bool L = impliesLB(lhs, rhs, rf);
      if (!removeSlack && !L) continue;
      const bool U = impliesUB(lhs, rhs, rf);
      // With slack removal on, one implied bound is enough, and with neither the cost must be
      // about zero; a bound that is not implied lives on as a side of the row. With it off, both
      // must be implied.
      if (!U && (!removeSlack || (!L && std::fabs(c[j]) > eps))) continue;
      if (cf.test(ColFlag::IntegralColumn) && !substitution_keeps_integral(num, cm, d, r, j, a, rhs)) continue;
      if (singleton_substitution_step(problem, update, reductions, j, L, U, a, r, false, rhs)) reduced = true;
      continue;
    }
    const int mode = dizo_param::get_int(dizo_param::dual_reduct_mode);
    if (mode == 0 || (mode == 1 && std::fabs(c[j]) <= eps)) continue;
    const bool lhsInf = rf.test(RowFlag::LeftSideInfinite);
    const bool rhsInf = rf.test(RowFlag::RightSideInfinite);
    if (!lhsInf && !rhsInf) continue;
    enum class Act { kLower, kUpper, kImplied };
    const bool costNonNeg = c[j] >= -eps;
    Act act2;
    // For a >= 0 and no left side, lowering the column only loosens the row, so a non-negative
    // cost, which is minimised, sends it to its lower bound. A cost against the row, as in min 2x
    // with x + y >= 3, gives kImplied.
    if (a >= 0) {
      if (lhsInf && rhsInf) act2 = costNonNeg ? Act::kLower : Act::kUpper;
      else if (lhsInf) act2 = costNonNeg ? Act::kLower : Act::kImplied;
      else act2 = costNonNeg ? (c[j] <= eps ? Act::kUpper : Act::kImplied) : Act::kUpper;
    } else {
      if (lhsInf && rhsInf) act2 = costNonNeg ? Act::kLower : Act::kUpper;
      else if (rhsInf) act2 = costNonNeg ? Act::kLower : Act::kImplied;
      else act2 = costNonNeg ? (c[j] <= eps ? Act::kUpper : Act::kImplied) : Act::kUpper;
    }
    if (act2 != Act::kImplied) {
      const bool lower = act2 == Act::kLower;
      // The bound to move to is infinite: at zero cost the column is left alone, otherwise the
      // objective could improve without end if the problem is feasible at all.
      if (lower ? cf.test(ColFlag::LowerBoundInfinite) : cf.test(ColFlag::UpperBoundInfinite)) {
        if (std::fabs(c[j]) <= eps) continue;
        return PresolveStatus::UNBOUNDED_OR_INFEASIBLE;
      }
      TransactionGuard tg(reductions);
      reductions.lockCol(j);
      reductions.reductions.emplace_back(lower ? lb : ub, FIX_COL, j);
      reduced = true;
      continue;
    }
    // An equation may force a fractional value on the column, so integral ones stop here.
    if (cf.test(ColFlag::IntegralColumn)) continue;
    // The sign of rho names the side the cost pushes the row onto, positive the left and negative
    // the right. In min 2x with x + y >= 3, rho is 2 and the row ends up as x + y = 3, provided
    // the lower bound of x does not stop it first.
    const double rho = c[j] / a;
    const bool L = impliesLB(lhs, rhs, rf);
    const bool U = impliesUB(lhs, rhs, rf);
    // Stands for the row once it is an equation; the missing bound is tested again under it,
    // because an equation can imply more than an inequality.
    RowFlags eq;
    eq.set(RowFlag::EqualityRow);
    auto equation = [&](bool rhsBecomesLhs, double value) {
      TransactionGuard tg(reductions);
      reductions.lockColBounds(j);
      reductions.lockRow(r);
      if (rhsBecomesLhs) reductions.changeRowRHS(r, value);
      else reductions.changeRowLHS(r, value);
      reduced = true;
    };
    if (L && U) {
      if (rho > eps) reduced |= singleton_substitution_step(problem, update, reductions, j, true, true, a, r, true, lhs);
      else if (rho < -eps)
        reduced |= singleton_substitution_step(problem, update, reductions, j, true, true, a, r, true, rhs);
    } else if (L) {
      if (a > eps && rho > eps) {
        // The cost lowers the column until the row stops it, as its lower bound is implied. If
        // even the equation does not imply the upper bound, substitution must keep that bound as a
        // row side, which needs slack removal; otherwise only the equation is recorded.
        if (impliesUB(lhs, lhs, eq)) reduced |= singleton_substitution_step(problem, update, reductions, j, true, true, a, r, true, lhs);
        else if (removeSlack) reduced |= singleton_substitution_step(problem, update, reductions, j, true, false, a, r, true, lhs);
        else equation(true, lhs);
      } else if (a <= eps && rho < -eps) {
        if (impliesUB(rhs, rhs, eq)) reduced |= singleton_substitution_step(problem, update, reductions, j, true, true, a, r, true, rhs);
        else if (removeSlack) reduced |= singleton_substitution_step(problem, update, reductions, j, true, false, a, r, true, rhs);
        else equation(false, rhs);
      }
    } else if (U) {
      if (a > eps && rho < -eps) {
        const bool Lp = impliesLB(rhs, rhs, eq);
        if (removeSlack || Lp) reduced |= singleton_substitution_step(problem, update, reductions, j, Lp, true, a, r, true, rhs);
        else equation(false, rhs);
      } else if (a <= eps && rho > eps) {
        const bool Lp = impliesLB(lhs, lhs, eq);
        if (removeSlack || Lp) reduced |= singleton_substitution_step(problem, update, reductions, j, Lp, true, a, r, true, lhs);
        else equation(true, lhs);
      }
    }
  }
  return reduced ? PresolveStatus::REDUCED : PresolveStatus::UNCHANGED;
}

}  // namespace ppl
