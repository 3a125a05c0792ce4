// Singleton columns: taken out through their equation, fixed by their cost, or stuffed into rows.
#include <cmath>

#include "core/math/pdqsort.hpp"
#include "presolve/dizo_param.hpp"
#include "presolve/methods/presolve_methods.hpp"

namespace ppl {

// Takes out singleton columns in two passes and holds helpers that sibling methods share. The
// first pass treats each column alone: substitution through an equation, fixing at the bound its
// cost prefers, or turning a one-sided row into an equation. Continuous columns it cannot settle
// are counted per row, and rows with at least two go to the second pass, which fixes the
// best-paying ones if the row has room. The substitution helper replaces x_j by (v - rest) / a,
// turns bounds that are not implied into row sides, and returns false only when it records
// nothing.
bool singleton_substitution_step(const Problem& problem, const ProblemUpdate& update, Reductions& reductions, int j,
                                 bool L, bool U, double a, int r, bool forced, double v) {
  const ConstraintMatrix& cm = problem.constraintMatrix;
  const SparseVectorView row = cm.getRowCoefficients(r);
  if (!forced && row.length < 2) return false;
  const VariableDomains& d = problem.variableDomains;
  TransactionGuard tg(reductions);
  reductions.lockColBounds(j);
  reductions.lockRow(r);
  if (forced) {
    // A forced row is one-sided with finite side v; giving the infinite side the same value makes
    // it an equation. If j is its only entry there is no rest to carry on, and the equation alone
    // is the reduction.
    if (cm.rowFlags[r].test(RowFlag::LeftSideInfinite)) reductions.changeRowLHS(r, v);
    else reductions.changeRowRHS(r, v);
    if (row.length < 2) return true;
  }
  // Stands before the edits of the row, so a list applied in order reaches it while the row still
  // has its coefficient of j.
  reductions.reductions.emplace_back(static_cast<double>(r), SUBSTITUTE_SINGLETON, j);
  // Both bounds are implied, so the rest of the row needs no limits and the row can go.
  if (L && U) {
    reductions.markRowRedundant(r);
    return true;
  }
  reductions.changeMatrixEntry(r, j, 0.0);
  const bool rescale = !update.postsolveStorage.full();
  const double absA = std::fabs(a);
  const double lb = d.lowerBounds[j];
  const double ub = d.upperBounds[j];
  // E and W are the left and right side of the row without j. For 2 x + y = 10 with x in [0, 3]
  // they are 4 and 10, or 2 and 5 after division by |a|. A negative a swaps the roles of the two
  // bounds.
  double E;
  double W;
  if (rescale) {
    const double vs = v / absA;
    if (a > 0) {
      E = vs - ub;
      W = vs - lb;
    } else {
      E = vs + lb;
      W = vs + ub;
    }
  } else if (a >= 0) {
    E = v - a * ub;
    W = v - a * lb;
  } else {
    E = v - a * lb;
    W = v - a * ub;
  }
  // A side that comes from an implied bound is dropped; the dropped side counts as v below.
  const bool dropRhs = a >= 0 ? L : U;
  const bool dropLhs = a >= 0 ? U : L;
  const double vs = rescale ? v / absA : v;
  if (dropRhs) {
    reductions.reductions.emplace_back(0.0, r, RHS_TO_INFINITY);
    W = vs;
  }
  if (dropLhs) {
    reductions.reductions.emplace_back(0.0, r, LHS_TO_INFINITY);
    E = vs;
  }
  // Both sides stand at v (unscaled) now: a rescaled side differs from it even where E or W equals v / |a|.
  if (!dropRhs || !dropLhs) {
    // The order keeps the left side from passing the right one between the two changes. With v =
    // 10, E = 2 and W = 5 the left side drops to 2 first; a right side of 5 set first would stand
    // below the left side of 10. When v < E the right side has to move up first.
    if (v < E) {
      if (!dropRhs && W != v) reductions.changeRowRHS(r, W);
      if (!dropLhs) reductions.changeRowLHS(r, E);
    } else {
      if (!dropLhs && E != v) reductions.changeRowLHS(r, E);
      if (!dropRhs && W != v) reductions.changeRowRHS(r, W);
    }
  }
  // The sides were divided by |a|, so the other coefficients must follow; the entry of j is
  // already zeroed.
  if (rescale && absA != 1.0) {
    for (int k = 0; k < row.length; ++k)
      if (row.indices[k] != j) reductions.changeMatrixEntry(r, row.indices[k], row.values[k] / absA);
  }
  return true;
}

// Tests whether v * h is whole, h being the reciprocal of the divisor. For a divisor above 1 the
// tolerance shrinks with h, so the miss stays within epsilon in the units of v and not just in the
// quotient.
bool integral_ratio(const Num& num, double v, double h) {
  const double q = v * h;
  return std::fabs(q - safe_round(q)) <= num.epsilon * std::fmin(1.0, std::fabs(h));
}

// True if x_col comes out integral for integral values of the others: they must all be integral
// columns, and a must divide the side and their coefficients. 2 x + 4 y + 6 z = 8 passes for x,
// since x = 4 - 2 y - 3 z.
bool substitution_keeps_integral(const Num& num, const ConstraintMatrix& matrix, const VariableDomains& domains,
                                 int row, int col, double a, double rhs) {
  // The side too: otherwise the substituted column's value is fractional. In
  // 7e10 x0 - 69999999999 x1 = -0.5 the ratio 0.99999999998571 is within epsilon of 1, yet x0 = -1,
  // x1 = -1 miss the row by 0.5.
  const double h = 1.0 / a;
  if (!integral_ratio(num, rhs, h)) return false;
  const SparseVectorView r = matrix.getRowCoefficients(row);
  for (int k = 0; k < r.length; ++k) {
    if (r.indices[k] == col) continue;
    if (!domains.columnFlags[r.indices[k]].test(ColFlag::IntegralColumn) || !integral_ratio(num, r.values[k], h))
      return false;
  }
  return true;
}

SingletonStuffing::SingletonStuffing() : PresolveMethod("stuffing") {
  setup(TimingClass::TIMING_MEDIUM, ColumnScope::ANY_COLUMNS, SingletonColumnReasoning);
}

PresolveStatus SingletonStuffing::execute(const Problem& problem, const ProblemUpdate& update, const Num& num,
                                          Reductions& reductions, const Timer&, int&) {
  const ConstraintMatrix& cm = problem.constraintMatrix;
  const VariableDomains& d = problem.variableDomains;
  const std::vector<double>& c = problem.objective.coefficients;
  const int mode = dizo_param::get_int(dizo_param::dual_reduct_mode);
  const bool removeSlack = dizo_param::get_bool(dizo_param::remove_slack_vars);
  const int limit = dizo_param::get_int(dizo_param::max_reduction_seq);
  const double tol = num.feasibilityTolerance;
  const int m = problem.getNRows();
  std::vector<uint8_t> rowState(static_cast<size_t>(m), 0);
  std::vector<int> stuffRows;
  bool reduced = false;
  for (int j : update.singletonColumns) {
    if (reductions.size() >= limit) break;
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
    auto impliesLB = [&](double l, double h, RowFlags flags) { return row_implies_LB(num, l, h, flags, act, a, lb, ub, cf); };
    auto impliesUB = [&](double l, double h, RowFlags flags) { return row_implies_UB(num, l, h, flags, act, a, lb, ub, cf); };
    if (rf.test(RowFlag::EqualityRow)) {
      if (cm.rowSizes[r] < 2) continue;
      const bool L = impliesLB(lhs, rhs, rf);
      if (!removeSlack && !L) continue;
      const bool U = impliesUB(lhs, rhs, rf);
      if (!(U || (removeSlack && (L || c[j] == 0)))) continue;
      if (cf.test(ColFlag::IntegralColumn) && !substitution_keeps_integral(num, cm, d, r, j, a, rhs)) continue;
      if (singleton_substitution_step(problem, update, reductions, j, L, U, a, r, false, rhs)) reduced = true;
      continue;
    }
    if (mode == 0 || (mode == 1 && c[j] == 0)) continue;
    const bool lhsInf = rf.test(RowFlag::LeftSideInfinite);
    const bool rhsInf = rf.test(RowFlag::RightSideInfinite);
    if (!lhsInf && !rhsInf) continue;
    // Directions in which the column can move without bringing the row closer to a finite side. If
    // the cost agrees, fixing at that bound loses nothing.
    const bool downOk = (a >= 0 && lhsInf) || (a < 0 && rhsInf);
    const bool upOk = (a >= 0 && rhsInf) || (a < 0 && lhsInf);
    const bool bothFree = lhsInf && rhsInf;
    if (downOk && c[j] >= 0) {
      if (cf.test(ColFlag::LowerBoundInfinite)) {
        if (c[j] == 0) continue;
        return PresolveStatus::UNBOUNDED_OR_INFEASIBLE;
      }
      TransactionGuard tg(reductions);
      reductions.lockColBounds(j);
      reductions.reductions.emplace_back(lb, FIX_COL, j);
      reduced = true;
      continue;
    }
    if (upOk && (bothFree ? c[j] < 0 : c[j] <= 0)) {
      if (cf.test(ColFlag::UpperBoundInfinite)) {
        if (c[j] == 0) continue;
        return PresolveStatus::UNBOUNDED_OR_INFEASIBLE;
      }
      TransactionGuard tg(reductions);
      reductions.lockColBounds(j);
      reductions.reductions.emplace_back(ub, FIX_COL, j);
      reduced = true;
      continue;
    }
    bool counted = false;
    if (!cf.test(ColFlag::IntegralColumn)) {
      double rho = c[j] / a;
      // Clamping to [-1, 1] equals the relative form rho / max(1, |rho|); only the sign beyond the
      // tolerance is used.
      if (!num.useAbsoluteFeasibility && std::fabs(rho) > 1) rho = rho > 0 ? 1.0 : -1.0;
      const bool positive = rho > tol;
      const bool negative = rho < -tol;
      const bool L = impliesLB(lhs, rhs, rf);
      const bool U = impliesUB(lhs, rhs, rf);
      // An implied lower bound helps when the cost pulls the column down, that is rho > 0 for a >
      // 0 and rho < 0 for a < 0. For an implied upper bound the signs are reversed.
      int test = 0;  // 1 positive only, -1 negative only, 2 either, 0 none
      if (L && U) test = 2;
      else if (L) test = a > 0 ? 1 : -1;
      else if (U) test = a <= 0 ? 1 : -1;
      const bool useLhs = positive && (test == 1 || test == 2);
      const bool useRhs = negative && (test == -1 || test == 2);
      if (useLhs || useRhs) {
        const double side = useLhs ? lhs : rhs;
        RowFlags eq;
        eq.set(RowFlag::EqualityRow);
        const bool Lp = L || impliesLB(side, side, eq);
        auto equation = [&]() {
          TransactionGuard tg(reductions);
          reductions.lockColBounds(j);
          reductions.lockRow(r);
          if (useLhs) reductions.changeRowRHS(r, lhs);
          else reductions.changeRowLHS(r, rhs);
        };
        if (!removeSlack && !Lp) {
          equation();
        } else {
          const bool Up = U || impliesUB(side, side, eq);
          // Substitution needs the same conditions as in an equation; where they fail, the row
          // still becomes an equation and the column stays.
          if (!Up && (!removeSlack || (!Lp && c[j] != 0))) equation();
          else singleton_substitution_step(problem, update, reductions, j, Lp, Up, a, r, true, side);
        }
        reduced = true;
      } else {
        counted = true;
      }
    }
    // An integral singleton is not stuffed and does not count its row.
    if (counted && rowState[r] < 2) {
      // The count stops at 2 and the row is queued on reaching it, hence once at most.
      if (++rowState[r] == 2) stuffRows.push_back(r);
    }
  }
  if (mode >= 2) {
    std::vector<std::pair<int, double>> candidates;
    for (int r : stuffRows) {
      candidates.clear();
      const RowFlags rf = cm.rowFlags[r];
      // Brings the row into the form s * row <= b, so a row with only a left side is negated.
      double s;
      double b;
      if (!rf.test(RowFlag::RightSideInfinite)) {
        s = 1.0;
        b = cm.rightSides[r];
      } else {
        s = -1.0;
        b = -cm.leftSides[r];
      }
      const SparseVectorView row = cm.getRowCoefficients(r);
      bool giveUp = false;
      // Reduces b to the slack left when candidates sit at the bound their cost prefers, other
      // continuous singletons at the cheap bound that also relieves the row, and the remaining
      // columns at their largest activity. If a bound needed for that largest activity is
      // unusable, the row is given up.
      for (int k = 0; k < row.length && !giveUp; ++k) {
        const int col = row.indices[k];
        const double w = s * row.values[k];
        const ColFlags cf = d.columnFlags[col];
        const bool singletonCont = cm.columnSizes[col] == 1 && !cf.test(ColFlag::IntegralColumn);
        if (singletonCont && w > 0 && c[col] < 0 && !cf.test_mask(kUbUseless)) {
          b -= w * d.upperBounds[col];
          candidates.emplace_back(col, w);
        } else if (singletonCont && w < 0 && c[col] > 0 && !cf.test_mask(kLbUseless)) {
          b -= w * d.lowerBounds[col];
          candidates.emplace_back(col, w);
        } else if (singletonCont && w > 0 && c[col] >= 0 && !cf.test(ColFlag::LowerBoundInfinite)) {
          b -= w * d.lowerBounds[col];
        } else if (singletonCont && w < 0 && c[col] <= 0 && !cf.test(ColFlag::UpperBoundInfinite)) {
          b -= w * d.upperBounds[col];
        } else if (w > 0) {
          if (cf.test_mask(kUbUseless)) giveUp = true;
          else b -= w * d.upperBounds[col];
        } else {
          if (cf.test_mask(kLbUseless)) giveUp = true;
          else b -= w * d.lowerBounds[col];
        }
      }
      if (giveUp || candidates.empty()) continue;
      // These ratios are negative, so descending order puts the column with the least gain per
      // unit of row first, the one to sacrifice when room is short.
      zr::math::pdqsort(candidates.begin(), candidates.end(),
                        [&](const std::pair<int, double>& x, const std::pair<int, double>& y) {
                          return c[x.first] / x.second > c[y.first] / y.second;
                        });
      auto negative = [&](double x) {
        double v = x;
        if (!num.useAbsoluteFeasibility && std::fabs(v) > 1) v /= std::fabs(v);
        return v < -tol;
      };
      size_t pos = 0;
      bool failed = false;
      // Moves candidates to their opposite bound until the slack is no longer negative. Take x1 +
      // x2 + y <= 5, all in [0, 2], with costs -1 and -3 for the singletons x1 and x2 and y in
      // other rows too: b starts at -1, releasing x1 gives 1, and x2 is fixed at 2.
      while (pos < candidates.size() && negative(b)) {
        const auto [col, w] = candidates[pos];
        const ColFlags cf = d.columnFlags[col];
        if (w > 0) {
          if (cf.test_mask(kLbUseless)) {
            failed = true;
            break;
          }
          b += w * (d.upperBounds[col] - d.lowerBounds[col]);
        } else {
          if (cf.test_mask(kUbUseless)) {
            failed = true;
            break;
          }
          b -= w * (d.upperBounds[col] - d.lowerBounds[col]);
        }
        ++pos;
      }
      if (failed || negative(b)) continue;
      // Candidates before pos stay open, as the room left in the row decides their value; the
      // others fit at their preferred bound even in the worst case counted in b.
      for (; pos < candidates.size(); ++pos) {
        const auto [col, w] = candidates[pos];
        TransactionGuard tg(reductions);
        reductions.lockColBounds(col);
        reductions.fixCol(col, w >= 0 ? d.upperBounds[col] : d.lowerBounds[col], r);
        reduced = true;
      }
    }
  }
  return reduced ? PresolveStatus::REDUCED : PresolveStatus::UNCHANGED;
}

}  // namespace ppl
