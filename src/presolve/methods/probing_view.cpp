#include "presolve/methods/probing_view.hpp"

#include <cmath>

namespace ppl {

namespace {

double rel_diff(double a, double b) { return (a - b) / std::fmax(1.0, std::fmax(std::fabs(a), std::fabs(b))); }

}  // namespace

ProbingView::ProbingView(const Problem& p, const Num& n, double minContinuous)
    : problem(p),
      num(n),
      minIntegralReduction(1000 * n.feasibilityTolerance),
      minContinuousReduction(minContinuous),
      probingLowerBounds(p.variableDomains.lowerBounds),
      probingUpperBounds(p.variableDomains.upperBounds),
      probingColFlags(p.variableDomains.columnFlags),
      probingActivities(p.rowActivities) {}

bool ProbingView::exceedsTol(double a, double b) const {
  return num.useAbsoluteFeasibility ? a - b > num.feasibilityTolerance : rel_diff(a, b) > num.feasibilityTolerance;
}

void ProbingView::updateActivities(int col, bool lower, double oldValue, double newValue, bool oldUseless) {
  const SparseVectorView column = problem.constraintMatrix.getColumnCoefficients(col);
  for (int k = 0; k < column.length; ++k) {
    const int r = column.indices[k];
    const double a = column.values[k];
    RowActivity& act = probingActivities[r];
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

void ProbingView::changeLb(int col, double value) {
  ColFlags& f = probingColFlags[col];
  bool oldUseless = false;
  if (f.test_mask(kLbUseless)) {
    f.unset(ColFlag::LowerBoundInfinite, ColFlag::LowerBoundHuge);
    changedLowerBounds.push_back(~col);
    oldUseless = true;
  } else if (probingLowerBounds[col] == problem.variableDomains.lowerBounds[col] &&
             !problem.variableDomains.columnFlags[col].test_mask(kLbUseless)) {
    changedLowerBounds.push_back(col);
  }
  const double old = probingLowerBounds[col];
  probingLowerBounds[col] = value;
  updateActivities(col, true, old, value, oldUseless);
}

void ProbingView::changeUb(int col, double value) {
  ColFlags& f = probingColFlags[col];
  bool oldUseless = false;
  if (f.test_mask(kUbUseless)) {
    f.unset(ColFlag::UpperBoundInfinite, ColFlag::UpperBoundHuge);
    changedUpperBounds.push_back(~col);
    oldUseless = true;
  } else if (probingUpperBounds[col] == problem.variableDomains.upperBounds[col] &&
             !problem.variableDomains.columnFlags[col].test_mask(kUbUseless)) {
    changedUpperBounds.push_back(col);
  }
  const double old = probingUpperBounds[col];
  probingUpperBounds[col] = value;
  updateActivities(col, false, old, value, oldUseless);
}

void ProbingView::activityChanged(ActivityChange side, int row, RowActivity& act) {
  if (act.lastChange > -2) changedRows.push_back(row);
  if (act.lastChange != passStamp) queuedRows.push_back(row);
  act.lastChange = passStamp;
  const ConstraintMatrix& cm = problem.constraintMatrix;
  const RowFlags rf = cm.rowFlags[row];
  const RowActivity& orig = problem.rowActivities[row];
  auto recompute = [&]() {
    const SparseVectorView v = cm.getRowCoefficients(row);
    act = compute_row_activity(v.values, v.indices, v.length, probingLowerBounds, probingUpperBounds, probingColFlags, passStamp);
  };
  if (side == ActivityChange::kMin) {
    if (act.minInfiniteCount > 1) return;
    if (act.minActivity != 0 && orig.minActivity != 0 && std::fabs(act.minActivity / orig.minActivity) <= num.epsilon)
      recompute();
    if (act.minInfiniteCount == 0 && !rf.test(RowFlag::RightSideInfinite)) {
      const double rhs = cm.rightSides[row];
      if (exceedsTol(act.minActivity, rhs) && rel_diff(rhs, act.minActivity) < -kSafeMargin) infeasible = true;
    }
  } else {
    if (act.maxInfiniteCount > 1) return;
    if (act.maxActivity != 0 && orig.maxActivity != 0 && std::fabs(act.maxActivity / orig.maxActivity) <= num.epsilon)
      recompute();
    if (act.maxInfiniteCount == 0 && !rf.test(RowFlag::LeftSideInfinite)) {
      const double lhs = cm.leftSides[row];
      if (exceedsTol(lhs, act.maxActivity) && rel_diff(lhs, act.maxActivity) > kSafeMargin) infeasible = true;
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
  auto tryUpper = [&](int c, double u) {
    const ColFlags f = probingColFlags[c];
    if (!f.test(ColFlag::UpperBoundInfinite) && probingUpperBounds[c] <= u) return;
    if (std::fabs(u) >= huge) return;
    const bool intValued = f.test_mask(kIntegral);
    if (intValued) u = safe_floor(u + ftol);
    const double threshold = intValued ? minIntegralReduction : minContinuousReduction;
    const bool ubUseless = f.test_mask(kUbUseless);
    if (f.test(ColFlag::LowerBoundInfinite)) {
      if (ubUseless) changeUb(c, u);
      return;
    }
    const double L = probingLowerBounds[c];
    if (L > u) {
      if (exceedsTol(L, u)) {
        infeasible = true;
        return;
      }
      u = L;
    }
    if (ubUseless) {
      changeUb(c, u);
      return;
    }
    const double U = probingUpperBounds[c];
    const double dd = U - u;
    if (dd > 0 && dd / (U - L) >= threshold) changeUb(c, u);
  };
  auto tryLower = [&](int c, double l) {
    const ColFlags f = probingColFlags[c];
    if (!f.test(ColFlag::LowerBoundInfinite) && l <= probingLowerBounds[c]) return;
    if (std::fabs(l) >= huge) return;
    const bool intValued = f.test_mask(kIntegral);
    if (intValued) l = safe_ceil(l - ftol);
    const double threshold = intValued ? minIntegralReduction : minContinuousReduction;
    const bool lbUseless = f.test_mask(kLbUseless);
    if (f.test(ColFlag::UpperBoundInfinite)) {
      if (lbUseless) changeLb(c, l);
      return;
    }
    const double U = probingUpperBounds[c];
    if (l > U) {
      if (exceedsTol(l, U)) {
        infeasible = true;
        return;
      }
      l = U;
    }
    if (lbUseless) {
      changeLb(c, l);
      return;
    }
    const double L = probingLowerBounds[c];
    const double dd = l - L;
    if (dd > 0 && dd / (U - L) >= threshold) changeLb(c, l);
  };
  auto violated = [&](double side, double reached, bool rhsSide) {
    return rhsSide ? exceedsTol(reached, side) : exceedsTol(side, reached);
  };
  const RowActivity& A = probingActivities[row];
  // right-hand side
  if (!rf.test(RowFlag::RightSideInfinite) && A.minInfiniteCount <= 1 &&
      (A.maxInfiniteCount > 0 || A.maxActivity - rhs > eps)) {
    for (int k = 0; k < v.length; ++k) {
      if (infeasible) return;
      const double a = v.values[k];
      const int c = v.indices[k];
      if (a == 0) continue;
      const ColFlags f = probingColFlags[c];
      double residual;
      bool last = false;
      if (A.minInfiniteCount == 0) {
        residual = a > 0 ? A.minActivity - a * probingLowerBounds[c] : A.minActivity - a * probingUpperBounds[c];
      } else if (A.minInfiniteCount == 1) {
        const bool contributes = a > 0 ? f.test_mask(kLbUseless) : f.test_mask(kUbUseless);
        if (!contributes) continue;
        residual = A.minActivity;
        last = true;
      } else {
        break;
      }
      double t = (rhs - residual) / a;
      if (f.test(ColFlag::IntegralColumn) && std::fabs(t) < kIntegralMagnitude) {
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
  if (infeasible) return;
  if (!rf.test(RowFlag::LeftSideInfinite) && A.maxInfiniteCount <= 1 &&
      (A.minInfiniteCount > 0 || lhs - A.minActivity > eps)) {
    for (int k = 0; k < v.length; ++k) {
      if (infeasible) return;
      const double a = v.values[k];
      const int c = v.indices[k];
      if (a == 0) continue;
      const ColFlags f = probingColFlags[c];
      double residual;
      bool last = false;
      if (A.maxInfiniteCount == 0) {
        residual = a > 0 ? A.maxActivity - a * probingUpperBounds[c] : A.maxActivity - a * probingLowerBounds[c];
      } else if (A.maxInfiniteCount == 1) {
        const bool contributes = a > 0 ? f.test_mask(kUbUseless) : f.test_mask(kLbUseless);
        if (!contributes) continue;
        residual = A.maxActivity;
        last = true;
      } else {
        break;
      }
      double t = (lhs - residual) / a;
      if (f.test(ColFlag::IntegralColumn) && std::fabs(t) < kIntegralMagnitude) {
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
  propagatedRows.swap(queuedRows);
  queuedRows.clear();
  while (!propagatedRows.empty()) {
    if (outOfTime && outOfTime()) {
      interrupted = true;
      return;
    }
    --passStamp;
    for (int r : propagatedRows) {
      propagateRow(r);
      if (infeasible) return;
    }
    propagatedRows.swap(queuedRows);
    queuedRows.clear();
  }
}

void ProbingView::storeImplications() {
  firstProbeInfeasible = infeasible;
  if (firstProbeInfeasible) return;
  firstProbeChanges.clear();
  for (int e : changedLowerBounds) {
    const int c = e < 0 ? ~e : e;
    if (c == probedCol) continue;
    firstProbeChanges.emplace_back(probingLowerBounds[c], c, false, -1);
  }
  for (int e : changedUpperBounds) {
    const int c = e < 0 ? ~e : e;
    if (c == probedCol) continue;
    firstProbeChanges.emplace_back(probingUpperBounds[c], c, true, -1);
  }
}

bool ProbingView::analyzeImplications() {
  const VariableDomains& d = problem.variableDomains;
  if (firstProbeInfeasible) {
    if (infeasible) return true;
    for (int e : changedLowerBounds) {
      const int c = e < 0 ? ~e : e;
      impliedBoundChanges.emplace_back(probingLowerBounds[c], c, false, -1);
    }
    for (int e : changedUpperBounds) {
      const int c = e < 0 ? ~e : e;
      impliedBoundChanges.emplace_back(probingUpperBounds[c], c, true, -1);
    }
    return false;
  }
  if (infeasible) {
    impliedBoundChanges.emplace_back(1.0, probedCol, false, -1);
    for (const ProbingBoundChg& h : firstProbeChanges) impliedBoundChanges.push_back(h);
    return false;
  }
  for (const ProbingBoundChg& h : firstProbeChanges) {
    const int c = static_cast<int>(h.col);
    const double b = h.bound;
    const ColFlags vf = probingColFlags[c];
    const ColFlags pf = d.columnFlags[c];
    const double L = probingLowerBounds[c];
    const double U = probingUpperBounds[c];
    const bool fixedAtOne = h.upper ? (!pf.test_mask(kLbUseless) && d.lowerBounds[c] == b)
                                    : (!pf.test_mask(kUbUseless) && d.upperBounds[c] == b);
    if (!vf.test_mask(kSomeInf) && L == U && fixedAtOne) {
      const double v = L;
      const double diff = num.useAbsoluteFeasibility ? std::fabs(v - b) : std::fabs(rel_diff(v, b));
      if (diff > num.feasibilityTolerance) {
        ProbingSubstitution s{b - v, v, c, probedCol};
        const bool selfInverse = (s.factor == -1 && (s.offset == 0 || s.offset == 1)) || (s.factor == 1 && s.offset == 0);
        if (c < probedCol && vf.test(ColFlag::IntegralColumn) && selfInverse) {
          s.col = probedCol;
          s.implCol = c;
        }
        impliedSubstitutions.push_back(s);
        continue;
      }
    }
    if (h.upper) {
      if (!vf.test(ColFlag::UpperBoundInfinite) &&
          (pf.test(ColFlag::UpperBoundInfinite) || d.upperBounds[c] > U))
        impliedBoundChanges.emplace_back(std::fmax(b, U), c, true, probedCol);
    } else {
      if (!vf.test(ColFlag::LowerBoundInfinite) &&
          (pf.test(ColFlag::LowerBoundInfinite) || d.lowerBounds[c] < L))
        impliedBoundChanges.emplace_back(std::fmin(b, L), c, false, probedCol);
    }
  }
  return false;
}

void ProbingView::reset() {
  const VariableDomains& d = problem.variableDomains;
  // A bound that was infinite or huge gets the problem's flag bits back.
  for (int e : changedLowerBounds) {
    const int c = e < 0 ? ~e : e;
    if (e < 0) probingColFlags[c].set_mask(static_cast<uint8_t>(d.columnFlags[c].bits() & kLbUseless));
    probingLowerBounds[c] = d.lowerBounds[c];
  }
  changedLowerBounds.clear();
  for (int e : changedUpperBounds) {
    const int c = e < 0 ? ~e : e;
    if (e < 0) probingColFlags[c].set_mask(static_cast<uint8_t>(d.columnFlags[c].bits() & kUbUseless));
    probingUpperBounds[c] = d.upperBounds[c];
  }
  changedUpperBounds.clear();
  for (int r : changedRows) {
    probingWork += problem.constraintMatrix.rowSizes[r];
    probingActivities[r] = problem.rowActivities[r];
  }
  changedRows.clear();
  interrupted = false;
  passStamp = -2;
  propagatedRows.clear();
  queuedRows.clear();
  infeasible = false;
  probedCol = -1;
}

}  // namespace ppl
