// Dual inference: bounds on the row duals from the dual constraints of the continuous columns give
// rows that must hold with equality and columns whose reduced cost has a fixed sign.
#include <climits>
#include <cmath>
#include <limits>

#include "core/math/pdqsort.hpp"
#include "presolve/dizo_param.hpp"
#include "presolve/methods/presolve_methods.hpp"

namespace ppl {

DualInfer::DualInfer() : PresolveMethod("dualinfer") {
  setup(TimingClass::TIMING_EXHAUSTIVE, ColumnScope::NEEDS_CONTINUOUS, PrimalReasoning);
}

bool DualInfer::initialize(const Problem&) {
  if (dizo_param::get_int(dizo_param::dual_reduct_mode) == 0) enabled = false;
  return false;
}

namespace {

// Passes of dual propagation with a zero minimum reduction, which could go on for ever; any other
// minimum ends them by itself.
constexpr int kMaxPropagationRounds = 1000;

}  // namespace

// Treats each continuous column as a constraint on the row duals y. The steps build on each other:
// sign bounds on y from the row sides, the sides of the dual constraints from implied column
// bounds, propagation until little changes, and then row and column reductions from the final
// bounds on y. The dual side reuses the primal types, so ColFlags describe a dual variable and
// RowFlags a dual constraint.
PresolveStatus DualInfer::execute(const Problem& problem, const ProblemUpdate& update, const Num& num,
                                  Reductions& reductions, const Timer&, int&) {
  skip_rounds += ncalls;
  const ConstraintMatrix& cm = problem.constraintMatrix;
  const VariableDomains& d = problem.variableDomains;
  const std::vector<double>& c = problem.objective.coefficients;
  const int m = problem.getNRows();
  const int n = problem.getNCols();
  const double tol = num.feasibilityTolerance;
  const double eps = num.epsilon;
  const double minBoundReduction = dizo_param::get_double(dizo_param::dualinfer_min_bound_red);
  // A copy, because the search for implied bounds relaxes column bounds in it. The row test near
  // the end needs the problem's own activities.
  std::vector<RowActivity> acts = problem.rowActivities;
  // A dual starts at [0, 0], and the flags below open the sides it may take. A redundant row keeps
  // its dual at zero.
  std::vector<double> dualLower(static_cast<size_t>(m), 0.0);
  std::vector<double> dualUpper(static_cast<size_t>(m), 0.0);
  std::vector<ColFlags> dualFlags(static_cast<size_t>(m));
  std::vector<double> rowMaxAbs(static_cast<size_t>(m), 0.0);
  for (int i = 0; i < m; ++i) {
    const RowFlags rf = cm.rowFlags[i];
    if (rf.test(RowFlag::RedundantRow)) continue;
    // In a minimisation a finite right side allows a negative dual and a finite left side a
    // positive one. A row with just a left side thus has y >= 0, and an equality has a free y.
    if (!rf.test(RowFlag::RightSideInfinite)) dualFlags[i].set(ColFlag::LowerBoundInfinite);
    if (!rf.test(RowFlag::LeftSideInfinite)) dualFlags[i].set(ColFlag::UpperBoundInfinite);
    const SparseVectorView row = cm.getRowCoefficients(i);
    // The largest coefficient tells how far a small shift of this dual can move a dual constraint;
    // boundCallback uses it before snapping two bounds together.
    for (int k = 0; k < row.length; ++k) rowMaxAbs[i] = std::fmax(rowMaxAbs[i], std::fabs(row.values[k]));
  }
  std::vector<RowFlags> dualConsFlags(static_cast<size_t>(n));
  std::vector<RowActivity> dualActivities(static_cast<size_t>(n));
  std::vector<std::pair<int, int>> order;
  order.reserve(static_cast<size_t>(n));
  RowFlags redundantCons;
  redundantCons.set(RowFlag::LeftSideInfinite, RowFlag::RightSideInfinite, RowFlag::RedundantRow);
  for (int j = 0; j < n; ++j) {
    const ColFlags f = d.columnFlags[j];
    // These columns give no dual constraint to propagate: the argument needs a column that can
    // move continuously and appears in some row.
    if (f.test(ColFlag::IntegralColumn, ColFlag::FixedColumn, ColFlag::EliminatedColumn) || cm.columnSizes[j] <= 0) {
      dualConsFlags[j] = redundantCons;
      continue;
    }
    // Columns with fewer finite bounds and fewer entries go first, with the permutation value to
    // separate equals. For n = 100, one finite bound, 3 entries and a permutation value of 42 the
    // score is 342; with two finite bounds it is 642.
    const int finite = (f.test(ColFlag::LowerBoundInfinite) ? 0 : 1) + (f.test(ColFlag::UpperBoundInfinite) ? 0 : 1);
    const int64_t score = static_cast<int64_t>(finite) * cm.columnSizes[j] * n + update.randomColPerm[j];
    // The product is formed in 64 bits and capped: two finite bounds, 50000 entries and 50000
    // columns give 5e9, more than an int holds. Capped columns compare as equal.
    order.emplace_back(static_cast<int>(std::min<int64_t>(score, INT_MAX)), j);
  }
  zr::math::pdqsort(order.begin(), order.end(),
                    [](const std::pair<int, int>& a, const std::pair<int, int>& b) { return a.first < b.first; });
  // Finds which column bounds the rows imply and treats those as infinite from then on. Doing so
  // at once prevents circular proofs: with x - y = 0 and both in [0, 5], y's bound implies x <= 5,
  // after which x counts as unbounded and can no longer imply y <= 5. The order of the columns
  // therefore affects the result.
  for (const auto& [score, j] : order) {
    ColFlags wf = d.columnFlags[j];
    const double lb = d.lowerBounds[j];
    const double ub = d.upperBounds[j];
    const SparseVectorView col = cm.getColumnCoefficients(j);
    // A bound that is infinite to begin with needs no row to imply it.
    bool ubImplied = wf.test(ColFlag::UpperBoundInfinite);
    bool lbImplied = wf.test(ColFlag::LowerBoundInfinite);
    for (int k = 0; k < col.length && !(ubImplied && lbImplied); ++k) {
      const int r = col.indices[k];
      const double a = col.values[k];
      if (!ubImplied &&
          row_implies_UB(num, cm.leftSides[r], cm.rightSides[r], cm.rowFlags[r], acts[r], a, lb, ub, wf)) {
        ubImplied = true;
        // Read before the flag changes. Only a bound not flagged huge has its share taken out of
        // the sums and added to the infinite counts.
        const bool huge = wf.test(ColFlag::UpperBoundHuge);
        wf.set(ColFlag::UpperBoundInfinite);
        if (!huge) {
          for (int q = 0; q < col.length; ++q) {
            RowActivity& t = acts[col.indices[q]];
            // The upper bound enters the minimum activity through a negative coefficient and the
            // maximum through a positive one. The lower bound below does the opposite.
            if (col.values[q] < 0) {
              t.minActivity -= col.values[q] * ub;
              ++t.minInfiniteCount;
            } else {
              t.maxActivity -= col.values[q] * ub;
              ++t.maxInfiniteCount;
            }
          }
        }
      }
      // Uses wf and acts as just updated, so the column's own relaxed upper bound cannot help to
      // prove its lower bound.
      if (!lbImplied &&
          row_implies_LB(num, cm.leftSides[r], cm.rightSides[r], cm.rowFlags[r], acts[r], a, lb, ub, wf)) {
        lbImplied = true;
        const bool huge = wf.test(ColFlag::LowerBoundHuge);
        wf.set(ColFlag::LowerBoundInfinite);
        if (!huge) {
          for (int q = 0; q < col.length; ++q) {
            RowActivity& t = acts[col.indices[q]];
            if (col.values[q] < 0) {
              t.maxActivity -= col.values[q] * lb;
              ++t.maxInfiniteCount;
            } else {
              t.minActivity -= col.values[q] * lb;
              ++t.minInfiniteCount;
            }
          }
        }
      }
    }
    // A column without a real upper bound needs a reduced cost >= 0, so its dual constraint is
    // A_j'y <= c_j and has no left side. Without a real lower bound it is A_j'y >= c_j, and
    // without either it is an equality, with no flag set. If both bounds are real the reduced cost
    // may have any sign and nothing is left to propagate.
    RowFlags& cf = dualConsFlags[j];
    if (!lbImplied && ubImplied) cf.set(RowFlag::LeftSideInfinite);
    else if (!lbImplied && !ubImplied) cf = redundantCons;
    else if (lbImplied && !ubImplied) cf.set(RowFlag::RightSideInfinite);
  }
  // Relative once a value exceeds 1, unless absolute feasibility is asked for: 1000.001 against
  // 1000 gives about 1e-6, not 1e-3.
  auto scaledDiff = [&](double x, double y) {
    const double dd = x - y;
    if (num.useAbsoluteFeasibility) return dd;
    const double mx = std::fmax(std::fabs(x), std::fabs(y));
    return mx > 1 ? dd / mx : dd;
  };
  // True when every y within the present bounds satisfies the dual constraint, so that it can
  // tighten nothing more. A missing side counts as satisfied.
  auto settled = [&](int j) {
    const RowFlags cf = dualConsFlags[j];
    const RowActivity& a = dualActivities[j];
    const bool left = cf.test(RowFlag::LeftSideInfinite) || (a.minInfiniteCount == 0 && scaledDiff(a.minActivity, c[j]) >= -tol);
    const bool right =
        cf.test(RowFlag::RightSideInfinite) || (a.maxInfiniteCount == 0 && scaledDiff(a.maxActivity, c[j]) <= tol);
    return left && right;
  };
  std::vector<int> queue;
  std::vector<int> nextQueue;
  for (int j = 0; j < n; ++j) {
    const SparseVectorView col = cm.getColumnCoefficients(j);
    if (dualConsFlags[j].test(RowFlag::RedundantRow)) {
      // A placeholder with all terms infinite; the column loop at the end computes the real
      // activity.
      dualActivities[j] = RowActivity{0.0, 0.0, col.length, col.length, -1};
      continue;
    }
    dualActivities[j] =
        compute_row_activity(col.values, col.indices, col.length, dualLower, dualUpper, dualFlags, -1);
    if (settled(j)) {
      dualConsFlags[j].set(RowFlag::RedundantRow);
      continue;
    }
    const RowFlags cf = dualConsFlags[j];
    const RowActivity& a = dualActivities[j];
    // A finite side can bound a dual only if the opposite activity has at most one infinite term.
    // With exactly one, just that term's dual can get a bound.
    if ((!cf.test(RowFlag::LeftSideInfinite) && a.maxInfiniteCount <= 1) ||
        (!cf.test(RowFlag::RightSideInfinite) && a.minInfiniteCount <= 1))
      queue.push_back(j);
  }
  int inferStatus = 0;
  int round = 0;
  // Carries a changed bound of dual i into the activities of the dual constraints that contain it,
  // and queues those that may now propagate. A constraint that has become settled is retired
  // instead, and its activity is not updated any more.
  auto afterChange = [&](int i, bool lowerChanged, double x, double old, bool wasInf) {
    const SparseVectorView row = cm.getRowCoefficients(i);
    for (int k = 0; k < row.length; ++k) {
      const int j = row.indices[k];
      if (dualConsFlags[j].test(RowFlag::RedundantRow)) continue;
      const double a = row.values[k];
      RowActivity& act = dualActivities[j];
      // A lower bound feeds the minimum activity through a nonnegative coefficient, an upper bound
      // through a negative one.
      const bool minSide = lowerChanged ? a >= 0 : a < 0;
      if (minSide) {
        // A bound that was infinite is not in the sum, so its full term enters and the count
        // drops. Otherwise the difference is enough: a = 2 and a lower bound going from 1 to 3 add
        // 4.
        if (wasInf) {
          act.minActivity += a * x;
          --act.minInfiniteCount;
        } else {
          act.minActivity += a * (x - old);
        }
      } else {
        if (wasInf) {
          act.maxActivity += a * x;
          --act.maxInfiniteCount;
        } else {
          act.maxActivity += a * (x - old);
        }
      }
      if (settled(j)) {
        dualConsFlags[j].set(RowFlag::RedundantRow);
        continue;
      }
      // The round number stored here keeps a constraint from entering nextQueue twice in one
      // round.
      if (act.lastChange != round) {
        const RowFlags cf = dualConsFlags[j];
        if ((!minSide && !cf.test(RowFlag::LeftSideInfinite) && act.maxInfiniteCount <= 1) ||
            (minSide && !cf.test(RowFlag::RightSideInfinite) && act.minInfiniteCount <= 1)) {
          act.lastChange = round;
          nextQueue.push_back(j);
        }
      }
    }
  };
  // Receives the bounds that propagate_row derives. It rejects contradictions, snaps nearly equal
  // bounds together, drops small gains and passes the rest to afterChange. Status 2 means the dual
  // bounds contradict each other, and later calls then do nothing.
  auto boundCallback = [&](BoundChange kind, int i, double x, int) {
    if (inferStatus == 2) return;
    ColFlags& df = dualFlags[i];
    if (kind == BoundChange::kLower) {
      if (!df.test(ColFlag::UpperBoundInfinite)) {
        const double dd = dualUpper[i] - x;
        if (dd < -eps) {
          inferStatus = 2;
          return;
        }
        // Snaps to the upper bound when the gap is too small to matter in any dual constraint.
        // With tol = 1e-6 a gap of 1e-9 closes if the largest coefficient is 10, but stays if it
        // is 1e6, where it is worth 1e-3.
        if (dd <= tol && !(dd > 0 && dd * rowMaxAbs[i] > tol)) x = dualUpper[i];
      }
      // A finite bound must improve by more than the minimum, scaled by its size: with a minimum
      // of 0.1 and a lower bound of 20, x has to exceed 22. A first finite bound is accepted
      // without this test.
      if (!df.test(ColFlag::LowerBoundInfinite) &&
          dualLower[i] + minBoundReduction * std::fmax(1.0, std::fabs(dualLower[i])) >= x)
        return;
      // The old state has to be saved before the flag and the value are overwritten, as
      // afterChange needs it to choose between a full term and a difference.
      const bool wasInf = df.test(ColFlag::LowerBoundInfinite);
      df.unset(ColFlag::LowerBoundInfinite);
      const double old = dualLower[i];
      dualLower[i] = x;
      afterChange(i, true, x, old, wasInf);
    } else {
      if (!df.test(ColFlag::LowerBoundInfinite)) {
        const double dd = x - dualLower[i];
        if (dd < -tol) {
          inferStatus = 2;
          return;
        }
        if (dd <= tol && !(dd > 0 && dd * rowMaxAbs[i] > tol)) x = dualLower[i];
      }
      if (!df.test(ColFlag::UpperBoundInfinite) &&
          x >= dualUpper[i] - minBoundReduction * std::fmax(1.0, std::fabs(dualUpper[i])))
        return;
      const bool wasInf = df.test(ColFlag::UpperBoundInfinite);
      df.unset(ColFlag::UpperBoundInfinite);
      const double old = dualUpper[i];
      dualUpper[i] = x;
      afterChange(i, false, x, old, wasInf);
    }
  };
  while (!queue.empty() && (minBoundReduction > 0 || round < kMaxPropagationRounds)) {
    for (int j : queue) {
      // An earlier column of this round may have settled it since it was queued.
      if (dualConsFlags[j].test(RowFlag::RedundantRow)) continue;
      const SparseVectorView col = cm.getColumnCoefficients(j);
      // Both sides are passed as c[j]; the flags decide which of them count.
      propagate_row(num, j, col.values, col.indices, col.length, dualActivities[j], c[j], c[j], dualConsFlags[j],
                    dualLower, dualUpper, dualFlags, boundCallback);
      // Contradictory dual bounds mean there is no dual solution, so the primal is unbounded or
      // infeasible.
      if (inferStatus == 2) return PresolveStatus::UNBOUNDED_OR_INFEASIBLE;
    }
    ++round;
    queue.swap(nextQueue);
    nextQueue.clear();
  }
  bool reduced = false;
  enum class RowState { kUnchecked, kRefused, kAllowed };
  RowState state = RowState::kUnchecked;
  // Complementary slackness needs a finite optimum. This checks, on first use and then from the
  // stored state, that no active column can improve the objective without limit through an
  // infinite bound.
  auto objectiveAllows = [&]() {
    if (state == RowState::kUnchecked) {
      state = RowState::kAllowed;
      for (int j = 0; j < n; ++j) {
        const ColFlags f = d.columnFlags[j];
        if (f.test_mask(kInactive)) continue;
        if ((c[j] > eps && f.test(ColFlag::LowerBoundInfinite)) || (c[j] < -eps && f.test(ColFlag::UpperBoundInfinite))) {
          state = RowState::kRefused;
          break;
        }
      }
    }
    return state != RowState::kRefused;
  };
  // A dual that cannot be zero makes its row tight in an optimal solution: a positive one at the
  // left side, a negative one at the right side. The row becomes an equality by moving the other
  // side, so 2 <= x + y <= 9 with y_r >= 0.5 turns into x + y = 2.
  for (int r = 0; r < m; ++r) {
    const RowFlags rf = cm.rowFlags[r];
    if (rf.test(RowFlag::RedundantRow) || rf.test(RowFlag::EqualityRow)) continue;
    const RowActivity& act = problem.rowActivities[r];
    if (!dualFlags[r].test(ColFlag::LowerBoundInfinite) && dualLower[r] > tol) {
      if (std::isinf(dualLower[r]) && std::fabs(cm.leftSides[r]) > eps) return PresolveStatus::UNBOUNDED_OR_INFEASIBLE;
      if (rf.test(RowFlag::LeftSideInfinite)) continue;
      if (!objectiveAllows()) continue;
      // If the activity cannot rise above the left side anyway, the row is already tight and the
      // change would bring nothing.
      if (act.maxInfiniteCount == 0 && scaledDiff(cm.leftSides[r], act.maxActivity) >= -tol) continue;
      TransactionGuard tg(reductions);
      reductions.lockRow(r);
      reductions.changeRowRHS(r, cm.leftSides[r]);
      reduced = true;
    } else if (!dualFlags[r].test(ColFlag::UpperBoundInfinite) && dualUpper[r] < -tol) {
      if (std::isinf(dualUpper[r]) && std::fabs(cm.rightSides[r]) > eps) return PresolveStatus::UNBOUNDED_OR_INFEASIBLE;
      if (rf.test(RowFlag::RightSideInfinite)) continue;
      if (!objectiveAllows()) continue;
      if (act.minInfiniteCount == 0 && scaledDiff(cm.rightSides[r], act.minActivity) <= tol) continue;
      TransactionGuard tg(reductions);
      reductions.lockRow(r);
      reductions.changeRowLHS(r, cm.rightSides[r]);
      reduced = true;
    }
  }
  // The reduced cost is c_j - A_j'y. With c_j = 5 and a maximum activity of 3 it is at least 2, so
  // the column belongs at its lower bound; a minimum activity above c_j sends it to the upper
  // bound.
  for (int j = 0; j < n; ++j) {
    const SparseVectorView col = cm.getColumnCoefficients(j);
    if (col.length == 0 || d.columnFlags[j].test_mask(kInactive)) continue;
    // Retired constraints missed the later bound changes, so their activities are computed afresh
    // from the final dual bounds.
    if (dualConsFlags[j].test(RowFlag::RedundantRow))
      dualActivities[j] =
        compute_row_activity(col.values, col.indices, col.length, dualLower, dualUpper, dualFlags, -1);
    const RowActivity& a = dualActivities[j];
    auto rel = [&](double act) {
      const double dd = act - c[j];
      const double mx = std::fmax(std::fabs(act), std::fabs(c[j]));
      return mx > 1 ? dd / mx : dd;
    };
    if (a.maxInfiniteCount == 0) {
      const double dd = a.maxActivity - c[j];
      const double dr = rel(a.maxActivity);
      // Besides the usual tolerance the relative gap must exceed kSafeMargin, since a fixing based
      // on a reduced cost that is zero up to rounding could cut off the optimum.
      if ((num.useAbsoluteFeasibility ? dd : dr) < -tol && dr < -kSafeMargin) {
        if (d.columnFlags[j].test(ColFlag::LowerBoundInfinite)) return PresolveStatus::UNBOUNDED_OR_INFEASIBLE;
        TransactionGuard tg(reductions);
        reductions.lockColBounds(j);
        reductions.reductions.emplace_back(d.lowerBounds[j], FIX_COL, j);
        reduced = true;
        // The column is fixed now, so the opposite test must not fix it a second time.
        continue;
      }
    }
    if (a.minInfiniteCount == 0) {
      const double dd = a.minActivity - c[j];
      const double dr = rel(a.minActivity);
      if ((num.useAbsoluteFeasibility ? dd : dr) > tol && dr > kSafeMargin) {
        if (d.columnFlags[j].test(ColFlag::UpperBoundInfinite)) return PresolveStatus::UNBOUNDED_OR_INFEASIBLE;
        TransactionGuard tg(reductions);
        reductions.lockColBounds(j);
        reductions.reductions.emplace_back(d.upperBounds[j], FIX_COL, j);
        reduced = true;
      }
    }
  }
  return reduced ? PresolveStatus::REDUCED : PresolveStatus::UNCHANGED;
}

}  // namespace ppl
