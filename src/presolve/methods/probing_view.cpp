/*
 * Carries out one probe at a time on a scratch copy of bounds, flags and row activities, then
 * undoes it. A bound change logs the column, shifts the activities of its rows and queues those
 * rows; propagateDomains works through the queue in passes, and bounds derived there queue further
 * rows. The caller propagates and stores the probe at 1, resets, propagates the probe at 0,
 * analyzes and resets again. Findings pile up in foundBounds and foundSubstitutions until the
 * caller empties them.
 */
#include "presolve/methods/probing_view.hpp"

#include <cmath>

namespace ppl {

namespace {

// Signed difference scaled by the larger magnitude, but by no less than 1: 200 against 100 gives
// 0.5, while 0.5 against 0.25 gives 0.25.
double rel_diff(double a, double b) { return (a - b) / std::fmax(1.0, std::fmax(std::fabs(a), std::fabs(b))); }

}  // namespace

ProbingView::ProbingView(const Problem& p, const Num& n, double minContinuousReduction)
    : problem(p),
      num(n),
      minIntegralShrink(1000 * n.feasibilityTolerance),
      minContinuousShrink(minContinuousReduction),
      viewLower(p.variableDomains.lowerBounds),
      viewUpper(p.variableDomains.upperBounds),
      viewColFlags(p.variableDomains.columnFlags),
      viewActivities(p.rowActivities) {}

bool ProbingView::exceedsTol(double a, double b) const {
  return num.useAbsoluteFeasibility ? a - b > num.feasibilityTolerance : rel_diff(a, b) > num.feasibilityTolerance;
}

// A lower bound feeds the minimum activity where the coefficient is positive and the maximum where
// it is negative; an upper bound does the reverse. With a = -3, cutting an upper bound from 5 to 2
// raises the minimum by -3 * (2 - 5) = 9. A useless old bound was counted, not summed, so the
// count drops and the full a * newValue is added.
void ProbingView::updateActivities(int col, bool lower, double oldValue, double newValue, bool oldUseless) {
  const SparseVectorView column = problem.constraintMatrix.getColumnCoefficients(col);
  for (int k = 0; k < column.length; ++k) {
    const int r = column.indices[k];
    const double a = column.values[k];
    RowActivity& act = viewActivities[r];
    const bool minSide = lower ? a > 0 : a < 0;
    if (a == 0) continue;
    if (minSide) {
      if (oldUseless) {
        --act.minInfiniteCount;
        act.minActivity += a * newValue;
      } else {
        act.minActivity += a * (newValue - oldValue);
      }
      activityChanged(ActivityChange::kMin, r, act);
    } else {
      if (oldUseless) {
        --act.maxInfiniteCount;
        act.maxActivity += a * newValue;
      } else {
        act.maxActivity += a * (newValue - oldValue);
      }
      activityChanged(ActivityChange::kMax, r, act);
    }
  }
}

// The column is logged on its first change only. ~col marks a bound that was useless; it turns
// column 0 into -1, where a plain minus sign would leave 0. Later changes to a formerly useless
// bound skip both branches, because the original flags still say useless.
void ProbingView::changeLb(int col, double value) {
  ColFlags& f = viewColFlags[col];
  bool oldUseless = false;
  if (f.test_mask(kLbUseless)) {
    f.unset(ColFlag::LowerBoundInfinite, ColFlag::LowerBoundHuge);
    lowerUndo.push_back(~col);
    oldUseless = true;
  } else if (viewLower[col] == problem.variableDomains.lowerBounds[col] &&
             !problem.variableDomains.columnFlags[col].test_mask(kLbUseless)) {
    lowerUndo.push_back(col);
  }
  const double old = viewLower[col];
  viewLower[col] = value;
  updateActivities(col, true, old, value, oldUseless);
}

void ProbingView::changeUb(int col, double value) {
  ColFlags& f = viewColFlags[col];
  bool oldUseless = false;
  if (f.test_mask(kUbUseless)) {
    f.unset(ColFlag::UpperBoundInfinite, ColFlag::UpperBoundHuge);
    upperUndo.push_back(~col);
    oldUseless = true;
  } else if (viewUpper[col] == problem.variableDomains.upperBounds[col] &&
             !problem.variableDomains.columnFlags[col].test_mask(kUbUseless)) {
    upperUndo.push_back(col);
  }
  const double old = viewUpper[col];
  viewUpper[col] = value;
  updateActivities(col, false, old, value, oldUseless);
}

void ProbingView::activityChanged(ActivityChange side, int row, RowActivity& act) {
  // Stamps start at -2 and fall by one per pass, so a lastChange above -2 means that the row is
  // untouched in this probe and needs an undo entry. The comparison with the current stamp queues
  // a row once per pass, however many of its columns change.
  if (act.lastChange > -2) activityUndo.push_back(row);
  if (act.lastChange != stamp) nextRowQueue.push_back(row);
  act.lastChange = stamp;
  const ConstraintMatrix& cm = problem.constraintMatrix;
  const RowFlags rf = cm.rowFlags[row];
  const RowActivity& orig = problem.rowActivities[row];
  auto recompute = [&]() {
    const SparseVectorView v = cm.getRowCoefficients(row);
    act = compute_row_activity(v.values, v.indices, v.length, viewLower, viewUpper, viewColFlags, stamp);
  };
  if (side == ActivityChange::kMin) {
    if (act.minInfiniteCount > 1) return;
    // When an activity falls to a tiny fraction of its original value, cancellation may have eaten
    // its digits, so it is summed afresh from the view's bounds.
    if (act.minActivity != 0 && orig.minActivity != 0 && std::fabs(act.minActivity / orig.minActivity) <= num.epsilon)
      recompute();
    if (act.minInfiniteCount == 0 && !rf.test(RowFlag::RightSideInfinite)) {
      const double rhs = cm.rightSides[row];
      if (exceedsTol(act.minActivity, rhs) && rel_diff(rhs, act.minActivity) < -kSafeMargin) probeInfeasible = true;
    }
  } else {
    if (act.maxInfiniteCount > 1) return;
    if (act.maxActivity != 0 && orig.maxActivity != 0 && std::fabs(act.maxActivity / orig.maxActivity) <= num.epsilon)
      recompute();
    if (act.maxInfiniteCount == 0 && !rf.test(RowFlag::LeftSideInfinite)) {
      const double lhs = cm.leftSides[row];
      if (exceedsTol(lhs, act.maxActivity) && rel_diff(lhs, act.maxActivity) > kSafeMargin) probeInfeasible = true;
    }
  }
}

void ProbingView::propagateRow(int row) {
  const ConstraintMatrix& cm = problem.constraintMatrix;
  const SparseVectorView v = cm.getRowCoefficients(row);
  const RowFlags rf = cm.rowFlags[row];
  const double lhs = cm.leftSides[row];
  const double rhs = cm.rightSides[row];
  const double eps = num.epsilon;
  const double ftol = num.feasibilityTolerance;
  const double huge = num.hugeValue;
  // Rounds an integral candidate down and lifts one that undershoots the lower bound within
  // tolerance up to it; a larger undershoot makes the probe infeasible. A finite domain must
  // shrink by a minimum share: in [0, 10], u = 8 saves 2 / 10 = 0.2. Testing dd > 0 first keeps a
  // fixed column, with U - L = 0, away from the division.
  auto tryUpper = [&](int c, double u) {
    const ColFlags f = viewColFlags[c];
    if (!f.test(ColFlag::UpperBoundInfinite) && viewUpper[c] <= u) return;
    if (std::fabs(u) >= huge) return;
    const bool intValued = f.test_mask(kIntegral);
    if (intValued) u = safe_floor(u + ftol);
    const double threshold = intValued ? minIntegralShrink : minContinuousShrink;
    const bool ubUseless = f.test_mask(kUbUseless);
    if (f.test(ColFlag::LowerBoundInfinite)) {
      if (ubUseless) changeUb(c, u);
      return;
    }
    const double L = viewLower[c];
    if (L > u) {
      if (exceedsTol(L, u)) {
        probeInfeasible = true;
        return;
      }
      u = L;
    }
    if (ubUseless) {
      changeUb(c, u);
      return;
    }
    const double U = viewUpper[c];
    const double dd = U - u;
    if (dd > 0 && dd / (U - L) >= threshold) changeUb(c, u);
  };
  auto tryLower = [&](int c, double l) {
    const ColFlags f = viewColFlags[c];
    if (!f.test(ColFlag::LowerBoundInfinite) && l <= viewLower[c]) return;
    if (std::fabs(l) >= huge) return;
    const bool intValued = f.test_mask(kIntegral);
    if (intValued) l = safe_ceil(l - ftol);
    const double threshold = intValued ? minIntegralShrink : minContinuousShrink;
    const bool lbUseless = f.test_mask(kLbUseless);
    if (f.test(ColFlag::UpperBoundInfinite)) {
      if (lbUseless) changeLb(c, l);
      return;
    }
    const double U = viewUpper[c];
    if (l > U) {
      if (exceedsTol(l, U)) {
        probeInfeasible = true;
        return;
      }
      l = U;
    }
    if (lbUseless) {
      changeLb(c, l);
      return;
    }
    const double L = viewLower[c];
    const double dd = l - L;
    if (dd > 0 && dd / (U - L) >= threshold) changeLb(c, l);
  };
  auto violated = [&](double side, double reached, bool rhsSide) {
    return rhsSide ? exceedsTol(reached, side) : exceedsTol(side, reached);
  };
  const RowActivity& A = viewActivities[row];
  // right-hand side
  if (!rf.test(RowFlag::RightSideInfinite) && A.minInfiniteCount <= 1 &&
      (A.maxInfiniteCount > 0 || A.maxActivity - rhs > eps)) {
    for (int k = 0; k < v.length; ++k) {
      const double a = v.values[k];
      const int c = v.indices[k];
      if (a == 0) continue;
      const ColFlags f = viewColFlags[c];
      double residual;
      bool last = false;
      if (A.minInfiniteCount == 0) {
        residual = a > 0 ? A.minActivity - a * viewLower[c] : A.minActivity - a * viewUpper[c];
      } else if (A.minInfiniteCount == 1) {
        // The sum already leaves out the one useless contribution, so it is the residual for that
        // column. The other columns still face an unlimited rest and get no bound.
        const bool contributes = a > 0 ? f.test_mask(kLbUseless) : f.test_mask(kUbUseless);
        if (!contributes) continue;
        residual = A.minActivity;
        last = true;
      } else {
        break;
      }
      double t = (rhs - residual) / a;
      // Rounds outward first and steps back only if the row is then violated beyond tolerance, so
      // noise in the division does not cost an integer. For 3x + 2y <= 4 with x = 1 and y binary,
      // t = (4 - 3) / 2 = 0.5 becomes 1, 2 * 1 + 3 = 5 breaks the row, and y <= 0 results.
      if (f.test(ColFlag::IntegralColumn)) {
        if (a > 0) {
          t = std::ceil(t);
          if (violated(rhs, a * t + residual, true)) t -= 1;
        } else {
          t = std::floor(t);
          if (violated(rhs, a * t + residual, true)) t += 1;
        }
      }
      if (a > 0) tryUpper(c, t);
      else tryLower(c, t);
      if (last) break;
    }
  }
  if (!rf.test(RowFlag::LeftSideInfinite) && A.maxInfiniteCount <= 1 &&
      (A.minInfiniteCount > 0 || lhs - A.minActivity > eps)) {
    for (int k = 0; k < v.length; ++k) {
      const double a = v.values[k];
      const int c = v.indices[k];
      if (a == 0) continue;
      const ColFlags f = viewColFlags[c];
      double residual;
      bool last = false;
      if (A.maxInfiniteCount == 0) {
        residual = a > 0 ? A.maxActivity - a * viewUpper[c] : A.maxActivity - a * viewLower[c];
      } else if (A.maxInfiniteCount == 1) {
        const bool contributes = a > 0 ? f.test_mask(kUbUseless) : f.test_mask(kLbUseless);
        if (!contributes) continue;
        residual = A.maxActivity;
        last = true;
      } else {
        break;
      }
      double t = (lhs - residual) / a;
      // The same rounding with directions reversed: for 2x >= 3 and residual 0, t = 1.5 is floored
      // to 1, 2 * 1 falls short of 3, and the bound becomes 2.
      if (f.test(ColFlag::IntegralColumn)) {
        if (a > 0) {
          t = std::floor(t);
          if (violated(lhs, a * t + residual, false)) t += 1;
        } else {
          t = std::ceil(t);
          if (violated(lhs, a * t + residual, false)) t -= 1;
        }
      }
      if (a > 0) tryLower(c, t);
      else tryUpper(c, t);
      if (last) break;
    }
  }
}

void ProbingView::propagateDomains() {
  rowQueue.swap(nextRowQueue);
  nextRowQueue.clear();
  while (!rowQueue.empty()) {
    if (outOfTime && outOfTime()) {
      interrupted = true;
      return;
    }
    // The new stamp lets a row that was queued for this pass be queued again for the next one.
    --stamp;
    for (int r : rowQueue) {
      propagateRow(r);
      if (probeInfeasible) return;
    }
    rowQueue.swap(nextRowQueue);
    nextRowQueue.clear();
  }
}

void ProbingView::storeImplications() {
  heldInfeasible = probeInfeasible;
  if (heldInfeasible) return;
  heldImplications.clear();
  // The log names a column once per side and the view holds its final value, so repeated
  // tightening still gives one implication.
  for (int e : lowerUndo) {
    const int c = e < 0 ? ~e : e;
    if (c == probeCol) continue;
    heldImplications.emplace_back(viewLower[c], c, false, -1);
  }
  for (int e : upperUndo) {
    const int c = e < 0 ? ~e : e;
    if (c == probeCol) continue;
    heldImplications.emplace_back(viewUpper[c], c, true, -1);
  }
}

// If only one probe fails, the column takes the other value and everything derived under that
// value holds outright, hence -1 as probingCol. If neither fails, only what both probes support is
// kept.
bool ProbingView::analyzeImplications() {
  const VariableDomains& d = problem.variableDomains;
  if (heldInfeasible) {
    if (probeInfeasible) return true;
    for (int e : lowerUndo) {
      const int c = e < 0 ? ~e : e;
      foundBounds.emplace_back(viewLower[c], c, false, -1);
    }
    for (int e : upperUndo) {
      const int c = e < 0 ? ~e : e;
      foundBounds.emplace_back(viewUpper[c], c, true, -1);
    }
    return false;
  }
  if (probeInfeasible) {
    foundBounds.emplace_back(1.0, probeCol, false, -1);
    for (const ProbingBoundChg& h : heldImplications) foundBounds.push_back(h);
    return false;
  }
  for (const ProbingBoundChg& h : heldImplications) {
    const int c = static_cast<int>(h.col);
    const double b = h.bound;
    const ColFlags vf = viewColFlags[c];
    const ColFlags pf = d.columnFlags[c];
    const double L = viewLower[c];
    const double U = viewUpper[c];
    const bool fixedAtOne = h.upper ? (!pf.test_mask(kLbUseless) && d.lowerBounds[c] == b)
                                    : (!pf.test_mask(kUbUseless) && d.upperBounds[c] == b);
    if (!vf.test_mask(kSomeInf) && L == U && fixedAtOne) {
      const double v = L;
      const double diff = num.useAbsoluteFeasibility ? std::fabs(v - b) : std::fabs(rel_diff(v, b));
      if (diff > num.feasibilityTolerance) {
        // Fixed to b at 1 and to v at 0, c equals (b - v) * probeCol + v. With b = 0 and v = 1
        // this gives factor -1 and offset 1, so c = 1 - probeCol.
        ProbingSubstitution s{b - v, v, c, probeCol};
        const bool selfInverse = (s.factor == -1 && (s.offset == 0 || s.offset == 1)) || (s.factor == 1 && s.offset == 0);
        // These forms read the same in both directions, so the larger index is made col. Probing
        // either column then yields the same pair, which execute stores once.
        if (c < probeCol && vf.test(ColFlag::IntegralColumn) && selfInverse) {
          s.col = probeCol;
          s.implCol = c;
        }
        foundSubstitutions.push_back(s);
        continue;
      }
    }
    if (h.upper) {
      // Either value may occur, so the weaker of the two bounds is the one that holds: with a
      // global upper bound of 10, at most 4 at 1 and at most 6 at 0 give 6.
      if (!vf.test(ColFlag::UpperBoundInfinite) &&
          (pf.test(ColFlag::UpperBoundInfinite) || d.upperBounds[c] > U))
        foundBounds.emplace_back(std::fmax(b, U), c, true, probeCol);
    } else {
      if (!vf.test(ColFlag::LowerBoundInfinite) &&
          (pf.test(ColFlag::LowerBoundInfinite) || d.lowerBounds[c] < L))
        foundBounds.emplace_back(std::fmin(b, L), c, false, probeCol);
    }
  }
  return false;
}

// Works from the undo logs, so the cost follows what the probe touched, not the problem size. The
// held implications are left alone, since the probe at 0 is compared with them after this call.
void ProbingView::reset() {
  const VariableDomains& d = problem.variableDomains;
  // A bound that was infinite or huge is useless again (both bits); its tentative value means nothing.
  for (int e : lowerUndo) {
    if (e < 0) viewColFlags[~e].set_mask(kLbUseless);
    else viewLower[e] = d.lowerBounds[e];
  }
  lowerUndo.clear();
  for (int e : upperUndo) {
    if (e < 0) viewColFlags[~e].set_mask(kUbUseless);
    else viewUpper[e] = d.upperBounds[e];
  }
  upperUndo.clear();
  for (int r : activityUndo) {
    // The row sizes added here are the effort that execute charges to its budget. Copying the
    // whole activity back also restores lastChange, on which the undo test in activityChanged
    // relies, and drops rounding drift.
    workDone += problem.constraintMatrix.rowSizes[r];
    viewActivities[r] = problem.rowActivities[r];
  }
  activityUndo.clear();
  interrupted = false;
  stamp = -2;
  rowQueue.clear();
  nextRowQueue.clear();
  probeInfeasible = false;
  probeCol = -1;
}

}  // namespace ppl
