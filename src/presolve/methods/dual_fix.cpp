// Dual fixing: a column that nothing stops in the direction its cost prefers is fixed there; a column
// locked both ways gets the bound the rows pushing it back imply.
#include <cmath>
#include <limits>

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>

#include "presolve/dizo_param.hpp"
#include "presolve/methods/presolve_methods.hpp"

namespace ppl {

namespace {
// The rounding error of a worst-case bound: a few units in its last place.
double roundingNoise(double v) { return 16 * std::numeric_limits<double>::epsilon() * std::fabs(v); }
}  // namespace

DualFix::DualFix() : PresolveMethod("dualfix") {
  setup(TimingClass::TIMING_MEDIUM, ColumnScope::ANY_COLUMNS, DualReasoning);
}

// With dual reductions turned off (mode 0) the method disables itself, because dual fixing may cut
// off feasible points and keeps just enough of them for the optimum to survive. The result is
// false either way.
bool DualFix::initialize(const Problem&) {
  if (dizo_param::get_int(dizo_param::dual_reduct_mode) == 0) enabled = false;
  return false;
}

// Handles one column and writes to nothing but the given reductions, which lets execute run it for
// many columns at once. It first counts what stops the column from moving down or up, the cost
// included. If one direction is free, fixDown or fixUp finishes the job; otherwise the row
// activities yield a new upper bound (c >= 0) or lower bound (c <= 0).
PresolveStatus DualFix::perform_dual_fix_step(const Num& num, Reductions& reductions, const ConstraintMatrix& matrix,
                                              const std::vector<RowActivity>& activities,
                                              const std::vector<ColFlags>& colFlags,
                                              const std::vector<double>& objective,
                                              const std::vector<double>& lowerBounds,
                                              const std::vector<double>& upperBounds,
                                              const std::vector<RowFlags>& rowFlags, const std::vector<double>& lhs,
                                              const std::vector<double>& rhs, const int& col, bool skipZeroCost,
                                              bool keepBasis, double offset) const {
  const int j = col;
  const ColFlags f = colFlags[j];
  if (f.test(ColFlag::FixedColumn, ColFlag::EliminatedColumn)) return PresolveStatus::UNCHANGED;
  const double c = objective[j];
  // A zero cost leaves ties: fixing such a column keeps one optimal solution but may drop others,
  // so the weaker dual mode passes it over.
  if (skipZeroCost && c == 0) return PresolveStatus::UNCHANGED;
  const SparseVectorView column = matrix.getColumnCoefficients(j);
  // Called when neither the cost nor a row objects to a smaller value, so c >= 0 holds here.
  auto fixDown = [&]() {
    if (!f.test(ColFlag::LowerBoundInfinite)) {
      TransactionGuard tg(reductions);
      reductions.lockCol(j);
      reductions.reductions.emplace_back(lowerBounds[j], FIX_COL, j);
      return PresolveStatus::REDUCED;
    }
    // A positive cost with no lower bound and no row in the way lets the objective fall for ever,
    // unless the problem has no feasible point at all.
    if (c != 0) return PresolveStatus::UNBOUNDED_OR_INFEASIBLE;
    if (!dizo_param::get_bool(dizo_param::dual_fix_infinity_allowed)) return PresolveStatus::UNCHANGED;
    TransactionGuard tg(reductions);
    reductions.lockCol(j);
    // At zero cost the column can go as low as its rows need, which satisfies them whatever the
    // other columns do. That is why they can be dropped. The rows are locked before they are
    // marked, and the value -1.0 gives the direction of the infinity, 1.0 in fixUp.
    for (int k = 0; k < column.length; ++k) reductions.lockRow(column.indices[k]);
    for (int k = 0; k < column.length; ++k) reductions.markRowRedundant(column.indices[k]);
    reductions.reductions.emplace_back(-1.0, FIX_AT_INFINITY, j);
    return PresolveStatus::REDUCED;
  };
  // The mirror of fixDown for c <= 0: the column goes to its upper bound, or to plus infinity at
  // zero cost.
  auto fixUp = [&]() {
    if (!f.test(ColFlag::UpperBoundInfinite)) {
      TransactionGuard tg(reductions);
      reductions.lockCol(j);
      for (int k = 0; k < column.length; ++k) reductions.lockRow(column.indices[k]);
      reductions.reductions.emplace_back(upperBounds[j], FIX_COL, j);
      return PresolveStatus::REDUCED;
    }
    if (c != 0) return PresolveStatus::UNBOUNDED_OR_INFEASIBLE;
    if (!dizo_param::get_bool(dizo_param::dual_fix_infinity_allowed)) return PresolveStatus::UNCHANGED;
    TransactionGuard tg(reductions);
    reductions.lockCol(j);
    for (int k = 0; k < column.length; ++k) reductions.lockRow(column.indices[k]);
    for (int k = 0; k < column.length; ++k) reductions.markRowRedundant(column.indices[k]);
    reductions.reductions.emplace_back(1.0, FIX_AT_INFINITY, j);
    return PresolveStatus::REDUCED;
  };
  // With no rows the sign of the cost decides alone; a zero cost goes down.
  if (column.length == 0) return c < 0 ? fixUp() : fixDown();
  // The cost acts as a lock too: a negative one objects to moving down, a positive one to moving
  // up. The scan stops once both locks are set, since more rows cannot change the outcome.
  bool downLock = c < 0;
  bool upLock = c > 0;
  for (int k = 0; k < column.length && !(downLock && upLock); ++k) {
    const RowFlags rf = rowFlags[column.indices[k]];
    const bool lf = !rf.test(RowFlag::LeftSideInfinite);
    const bool rf2 = !rf.test(RowFlag::RightSideInfinite);
    // Lowering a column with a positive coefficient lowers the activity, so a finite left side
    // stops it: 2x + y >= 3 locks x downwards. A negative coefficient swaps the sides: -x + y <= 4
    // locks x downwards as well.
    if (column.values[k] >= 0) {
      downLock = downLock || lf;
      upLock = upLock || rf2;
    } else {
      downLock = downLock || rf2;
      upLock = upLock || lf;
    }
  }
  if (!downLock) return fixDown();
  if (!upLock) return fixUp();
  const bool integral = f.test(ColFlag::IntegralColumn);
  const double huge = num.hugeValue;
  const double eps = num.epsilon;
  // Upper bound from the rows that push the column up; keeping a basis leaves finite bounds alone.
  if (c >= 0 && keepBasis && !f.test(ColFlag::UpperBoundInfinite)) return PresolveStatus::UNCHANGED;
  // The cost does not reward a larger value, so the column need not exceed the point where the
  // rows pushing it up hold for all values of the other columns. That point is the largest of the
  // per-row values, so one row without a usable value spoils the whole bound and sets abandoned.
  if (c >= 0) {
    bool abandoned = false;
    bool haveValue = false;
    double best = -std::numeric_limits<double>::infinity();
    int bestRow = -1;
    for (int k = 0; k < column.length && !abandoned; ++k) {
      const int r = column.indices[k];
      const RowFlags rf = rowFlags[r];
      if (rf.test(RowFlag::RedundantRow)) continue;
      const double a = column.values[k];
      const RowActivity& act = activities[r];
      double value;
      // Take -x + y <= 0 with x in [1, 10] and y in [0, 4]. The maximum activity is 3, of which x
      // gives -1 at its lower bound, so rest is 4 and value is (0 - 4) / -1 = 4. From x = 4 on the
      // row holds for every y.
      if (a < 0 && !rf.test(RowFlag::RightSideInfinite)) {
        double rest;
        // The column's own share must come out of the activity. If its lower bound is infinite,
        // that share is the single infinite count and is not in the sum, so the sum is used as it
        // is. Any further infinity comes from another column and leaves no finite worst case.
        if (act.maxInfiniteCount == 0) rest = act.maxActivity - a * lowerBounds[j];
        else if (act.maxInfiniteCount == 1 && f.test(ColFlag::LowerBoundInfinite)) rest = act.maxActivity;
        else {
          abandoned = true;
          break;
        }
        value = (rhs[r] - rest) / a;
      } else if (a >= 0 && !rf.test(RowFlag::LeftSideInfinite)) {
        double rest;
        if (act.minInfiniteCount == 0) rest = act.minActivity - a * lowerBounds[j];
        else if (act.minInfiniteCount == 1 && f.test(ColFlag::LowerBoundInfinite)) rest = act.minActivity;
        else {
          abandoned = true;
          break;
        }
        value = (lhs[r] - rest) / a;
      } else {
        // This row does not push the column up, so it has no say in how far the column must rise.
        continue;
      }
      // Rounded with no tolerance: x = ceil(value - eps) gives the rows only what rounding gives,
      // and value - eps misses a row by eps |a| (0.1 against a coefficient of 1e8).
      if (integral) value = safe_ceil(value - roundingNoise(value));
      // Just a new maximum needs the tests below. If it reaches the present upper bound there is
      // nothing to tighten, and later rows can only raise it further.
      if (!haveValue || value > best) {
        if ((!f.test(ColFlag::UpperBoundInfinite) && value - upperBounds[j] >= -eps) || std::fabs(value) >= huge) {
          abandoned = true;
          break;
        }
        best = value;
        bestRow = r;
        haveValue = true;
      }
    }
    // No value is left when every row that pushes is redundant, because the lock scan above counts
    // those rows and this loop skips them.
    if (!abandoned && haveValue && std::fabs(best) < huge) {
      // Rows may be satisfied below the lower bound already. With a lower bound of 2 and best = 1
      // the new upper bound is 2, not an empty domain.
      if (!f.test(ColFlag::LowerBoundInfinite)) best = std::fmax(best, lowerBounds[j]);
      TransactionGuard tg(reductions);
      reductions.lockCol(j);
      reductions.lockColBounds(j);
      // When a basis must be kept, the bound is loosened by offset so that it lies beyond the
      // value the rows imply.
      reductions.changeColUB(j, keepBasis ? best + offset : best, bestRow);
      return PresolveStatus::REDUCED;
    }
    // A positive cost rules out the lower bound argument below; a zero cost may still try it.
    if (c > 0) return PresolveStatus::UNCHANGED;
  }
  // The mirror case: the column gains nothing from being small, so it can be raised to the
  // smallest per-row value. Here an unusable row returns at once, as no other case follows.
  if (c <= 0 && (!keepBasis || f.test(ColFlag::LowerBoundInfinite))) {
    bool haveValue = false;
    double best = std::numeric_limits<double>::infinity();
    int bestRow = -1;
    for (int k = 0; k < column.length; ++k) {
      const int r = column.indices[k];
      const RowFlags rf = rowFlags[r];
      if (rf.test(RowFlag::RedundantRow)) continue;
      const double a = column.values[k];
      const RowActivity& act = activities[r];
      double value;
      // For 2x + y <= 10 with x in [0, 8] and y in [0, 4] the maximum activity is 20. Without the
      // 16 from x, rest is 4 and value is (10 - 4) / 2 = 3, so x can be at least 3 whatever y is.
      if (a > 0 && !rf.test(RowFlag::RightSideInfinite)) {
        double rest;
        if (act.maxInfiniteCount == 0) rest = act.maxActivity - a * upperBounds[j];
        else if (act.maxInfiniteCount == 1 && f.test(ColFlag::UpperBoundInfinite)) rest = act.maxActivity;
        else return PresolveStatus::UNCHANGED;
        value = (rhs[r] - rest) / a;
      } else if (a <= 0 && !rf.test(RowFlag::LeftSideInfinite)) {
        double rest;
        if (act.minInfiniteCount == 0) rest = act.minActivity - a * upperBounds[j];
        else if (act.minInfiniteCount == 1 && f.test(ColFlag::UpperBoundInfinite)) rest = act.minActivity;
        else return PresolveStatus::UNCHANGED;
        value = (lhs[r] - rest) / a;
      } else {
        continue;
      }
      if (integral) value = safe_floor(value + roundingNoise(value));
      if (!haveValue || value < best) {
        if ((!f.test(ColFlag::LowerBoundInfinite) && value - lowerBounds[j] <= eps) || std::fabs(value) >= huge)
          return PresolveStatus::UNCHANGED;
        best = value;
        bestRow = r;
        haveValue = true;
      }
    }
    if (haveValue) {
      // The new lower bound must not pass the upper bound; where the rows allow more, the two meet
      // and the column is fixed.
      if (!f.test(ColFlag::UpperBoundInfinite)) best = std::fmin(best, upperBounds[j]);
      TransactionGuard tg(reductions);
      reductions.lockCol(j);
      reductions.lockColBounds(j);
      reductions.changeColLB(j, keepBasis ? best - offset : best, bestRow);
      return PresolveStatus::REDUCED;
    }
  }
  return PresolveStatus::UNCHANGED;
}

// Runs the step on every column, either in sequence with a limit on the reductions or in parallel
// with a buffer for each column.
PresolveStatus DualFix::execute(const Problem& problem, const ProblemUpdate&, const Num& num, Reductions& reductions,
                                const Timer&, int&) {
  const int mode = dizo_param::get_int(dizo_param::dual_reduct_mode);
  const bool skipZero = mode < 2;
  // A dual basis matters for purely continuous problems, so one integral column is enough to
  // switch this off. Rounding and the offset therefore never meet in one bound.
  const bool keepBasis =
      problem.integralColumnCount == 0 && dizo_param::get_bool(dizo_param::calculate_basis_for_dual);
  const double feas = dizo_param::get_double(dizo_param::feasibility_tolerance);
  const double off = dizo_param::get_double(dizo_param::bound_tightening_offset);
  // Keeps the offset above a positive feasibility tolerance: with feas = 1e-6 and off = 1e-7 it
  // becomes 1e-5.
  const double offset = off > feas ? off : 10 * feas;
  const ConstraintMatrix& cm = problem.constraintMatrix;
  const VariableDomains& d = problem.variableDomains;
  const int n = problem.getNCols();
  auto step = [&](Reductions& out, int j) {
    return perform_dual_fix_step(num, out, cm, problem.rowActivities, d.columnFlags, problem.objective.coefficients,
                                 d.lowerBounds, d.upperBounds, cm.rowFlags, cm.leftSides, cm.rightSides, j, skipZero,
                                 keepBasis, offset);
  };
  if (!method_parallel(dizo_param::dual_fix_parall)) {
    const int limit = dizo_param::get_int(dizo_param::max_reduction_seq);
    bool any = false;
    for (int j = 0; j < n; ++j) {
      // Tested between columns, so the transaction of one column is not cut short, though it may
      // carry the total past the limit.
      if (reductions.size() >= limit) break;
      const PresolveStatus s = step(reductions, j);
      if (s == PresolveStatus::UNBOUNDED_OR_INFEASIBLE) return s;
      if (s == PresolveStatus::REDUCED) any = true;
    }
    return any ? PresolveStatus::REDUCED : PresolveStatus::UNCHANGED;
  }
  if (n == 0) return PresolveStatus::UNCHANGED;
  // Each task writes to the entries of its own columns, so no locking is needed.
  std::vector<Reductions> local(static_cast<size_t>(n));
  std::vector<PresolveStatus> status(static_cast<size_t>(n), PresolveStatus::UNCHANGED);
  oneapi::tbb::parallel_for(oneapi::tbb::blocked_range<int>(0, n, 1), [&](const oneapi::tbb::blocked_range<int>& r) {
    for (int j = r.begin(); j != r.end(); ++j) status[j] = step(local[j], j);
  });
  bool any = false;
  // Read after all tasks have ended. One unbounded or infeasible column outweighs the reductions,
  // and then none of them is handed over.
  for (PresolveStatus s : status) {
    if (s == PresolveStatus::UNBOUNDED_OR_INFEASIBLE) return s;
    if (s == PresolveStatus::REDUCED) any = true;
  }
  if (!any) return PresolveStatus::UNCHANGED;
  // Appending in column order makes the result independent of how the threads were scheduled.
  for (int j = 0; j < n; ++j) reductions.append(local[j]);
  return PresolveStatus::REDUCED;
}

}  // namespace ppl
