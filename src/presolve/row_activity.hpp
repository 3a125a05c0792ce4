/*
 * Keeps limits on what a row can add up to, so that bounds can be tested and tightened without
 * summing the row again. compute_row_activity builds the record, and the update functions carry it
 * through bound and coefficient changes and tell a callback which side moved. The row_implies
 * tests and propagate_row then take one column's share out of the sum to see what the other
 * columns leave for it. This holds only while activities, bounds and column flags agree, so a
 * change to one must be carried into the others.
 */
#pragma once
// Row activities: the smallest and largest value a row can take within the column bounds, each as a
// finite part plus a count of infinite contributions, and the tests that a row implies a column bound.
#include <cmath>
#include <cstdint>
#include <vector>

#include "presolve/num.hpp"

namespace ppl {

// A finite part is the true limit only while its counter is 0. With a counter of 1 it is still
// exact for the row without the one column that lacks a usable bound.
struct RowActivity {
  double minActivity = 0.0;
  double maxActivity = 0.0;
  int minInfiniteCount = 0;
  int maxInfiniteCount = 0;
  int lastChange = -1;  // round of the last change
};

enum class BoundChange : int { kLower = 0, kUpper = 1 };
enum class ActivityChange : int { kMin = 0, kMax = 1 };

using ColFlags = Flags<ColFlag>;
using RowFlags = Flags<RowFlag>;

// A positive coefficient takes its minimum at the lower bound and its maximum at the upper one; a
// negative coefficient swaps them. For 2x - 3y with x in [0, 4] and y in [1, 5] the minimum is 0 -
// 15 = -15 and the maximum 8 - 3 = 5.
inline RowActivity compute_row_activity(const double* values, const int* indices, int length,
                                        const std::vector<double>& lowerBounds, const std::vector<double>& upperBounds,
                                        const std::vector<ColFlags>& columnFlags, int round) {
  RowActivity a;
  a.lastChange = round;
  for (int k = 0; k < length; ++k) {
    const int c = indices[k];
    const double v = values[k];
    const ColFlags f = columnFlags[c];
    if (v < 0) {
      if (f.test_mask(kUbUseless)) ++a.minInfiniteCount; else a.minActivity += v * upperBounds[c];
      if (f.test_mask(kLbUseless)) ++a.maxInfiniteCount; else a.maxActivity += v * lowerBounds[c];
    } else {
      if (f.test_mask(kLbUseless)) ++a.minInfiniteCount; else a.minActivity += v * lowerBounds[c];
      if (f.test_mask(kUbUseless)) ++a.maxInfiniteCount; else a.maxActivity += v * upperBounds[c];
    }
  }
  return a;
}

// Returns the finite part alone: columns without a usable bound are skipped and not counted, so a
// caller needs the counter in RowActivity to know whether the result is the real minimum.
inline double compute_minimal_row_activity(const double* values, const int* indices, int length,
                                           const std::vector<double>& lowerBounds,
                                           const std::vector<double>& upperBounds,
                                           const std::vector<ColFlags>& columnFlags) {
  double s = 0.0;
  for (int k = 0; k < length; ++k) {
    const int c = indices[k];
    const double v = values[k];
    if (v < 0 && !columnFlags[c].test_mask(kUbUseless)) s += v * upperBounds[c];
    else if (v > 0 && !columnFlags[c].test_mask(kLbUseless)) s += v * lowerBounds[c];
  }
  return s;
}

inline double compute_maximal_row_activity(const double* values, const int* indices, int length,
                                           const std::vector<double>& lowerBounds,
                                           const std::vector<double>& upperBounds,
                                           const std::vector<ColFlags>& columnFlags) {
  double s = 0.0;
  for (int k = 0; k < length; ++k) {
    const int c = indices[k];
    const double v = values[k];
    if (v > 0 && !columnFlags[c].test_mask(kUbUseless)) s += v * upperBounds[c];
    else if (v < 0 && !columnFlags[c].test_mask(kLbUseless)) s += v * lowerBounds[c];
  }
  return s;
}

// The new bound must be usable; the caller sets the flags and decides what to report.
inline ActivityChange update_activity_after_boundchange(double a, BoundChange kind, double oldBound, double newBound,
                                                        bool oldBoundUnusable, RowActivity& activity) {
  // The sign of a decides which side the bound feeds, so one bound change touches exactly one side
  // of the row.
  const bool minSide = (kind == BoundChange::kLower && a >= 0) || (kind == BoundChange::kUpper && a < 0);
  if (minSide) {
    // An unusable old bound was never in the sum, so the whole new product goes in and the counter
    // drops. Otherwise the difference is enough: with a = -3 and an upper bound going from 5 to 4,
    // the minimum rises by (4 - 5) * -3 = 3.
    if (oldBoundUnusable) {
      --activity.minInfiniteCount;
      activity.minActivity += newBound * a;
    } else {
      activity.minActivity += (newBound - oldBound) * a;
    }
    return ActivityChange::kMin;
  }
  if (oldBoundUnusable) {
    --activity.maxInfiniteCount;
    activity.maxActivity += newBound * a;
  } else {
    activity.maxActivity += (newBound - oldBound) * a;
  }
  return ActivityChange::kMax;
}

// oldBoundUnusable must describe the bound as it was before the change, or the counters of all
// rows of the column drift.
template <class OnChange>
void update_activities_after_boundchange(const double* columnValues, const int* columnRows, int columnLength,
                                         BoundChange kind, double oldBound, double newBound, bool oldBoundUnusable,
                                         std::vector<RowActivity>& activities, OnChange&& onActivityChange,
                                         bool reportAlways) {
  for (int k = 0; k < columnLength; ++k) {
    const int r = columnRows[k];
    RowActivity& act = activities[r];
    const ActivityChange side =
        update_activity_after_boundchange(columnValues[k], kind, oldBound, newBound, oldBoundUnusable, act);
    const int count = side == ActivityChange::kMin ? act.minInfiniteCount : act.maxInfiniteCount;
    // Without reportAlways a side that is still infinite stays silent, although a counter of 1 is
    // already enough for propagate_row.
    if (reportAlways || count == 0) onActivityChange(side, r, act);
  }
}

struct VariableDomains;

// A coefficient of a column in a row changes from oldCoef to newCoef; the row is passed as stored.
template <class OnChange>
void update_activity_after_coeffchange(double lb, double ub, ColFlags flags, double oldCoef, double newCoef,
                                       RowActivity& activity, int rowLength, const int* rowIndices,
                                       const double* rowValues, const std::vector<double>& lowerBounds,
                                       const std::vector<double>& upperBounds,
                                       const std::vector<ColFlags>& columnFlags, const Num& num,
                                       OnChange&& onActivityChange) {
  const bool lbUsable = !flags.test_mask(kLbUseless);
  const bool ubUsable = !flags.test_mask(kUbUseless);
  // When the coefficient changes sign, appears or vanishes, its bounds swap sides or enter or
  // leave the sums. The old contributions are taken out and the new ones put in, counters
  // included.
  if (oldCoef * newCoef <= 0) {
    const RowActivity before = activity;
    auto contribute = [&](double a, double sign) {
      // sign +1 adds the contributions of coefficient a, -1 removes them
      if (a < 0) {
        if (ubUsable) activity.minActivity += sign * a * ub; else activity.minInfiniteCount += static_cast<int>(sign);
        if (lbUsable) activity.maxActivity += sign * a * lb; else activity.maxInfiniteCount += static_cast<int>(sign);
      } else {
        if (lbUsable) activity.minActivity += sign * a * lb; else activity.minInfiniteCount += static_cast<int>(sign);
        if (ubUsable) activity.maxActivity += sign * a * ub; else activity.maxInfiniteCount += static_cast<int>(sign);
      }
    };
    if (oldCoef != 0) contribute(oldCoef, -1.0);
    if (newCoef != 0) contribute(newCoef, 1.0);
    if (activity.minInfiniteCount == 0 &&
        (before.minInfiniteCount != 0 || activity.minActivity != before.minActivity))
      onActivityChange(ActivityChange::kMin, activity);
    if (activity.maxInfiniteCount == 0 &&
        (before.maxInfiniteCount != 0 || activity.maxActivity != before.maxActivity))
      onActivityChange(ActivityChange::kMax, activity);
    return;
  }
  // With the sign unchanged, each bound stays on its side and the counters stay valid. Going from
  // 2 to 5 with the column in [1, 4] gives delta 3: the minimum grows by 1 * 3, the maximum by 4 *
  // 3.
  const double delta = newCoef - oldCoef;
  // After a huge change the side is summed afresh; the row as passed still holds the old coefficient,
  // so the change is added to that sum (a sum of the old row alone would keep the activity of before).
  const bool recompute = std::fabs(delta) >= num.hugeValue;
  auto minimal = [&](double bound) {
    return recompute ? compute_minimal_row_activity(rowValues, rowIndices, rowLength, lowerBounds, upperBounds,
                                                    columnFlags) + bound * delta
                     : activity.minActivity + bound * delta;
  };
  auto maximal = [&](double bound) {
    return recompute ? compute_maximal_row_activity(rowValues, rowIndices, rowLength, lowerBounds, upperBounds,
                                                    columnFlags) + bound * delta
                     : activity.maxActivity + bound * delta;
  };
  if (lbUsable && lb != 0) {
    if (newCoef < 0) {
      activity.maxActivity = maximal(lb);
      if (activity.maxInfiniteCount == 0) onActivityChange(ActivityChange::kMax, activity);
    } else {
      activity.minActivity = minimal(lb);
      if (activity.minInfiniteCount == 0) onActivityChange(ActivityChange::kMin, activity);
    }
  }
  if (ubUsable && ub != 0) {
    if (newCoef > 0) {
      activity.maxActivity = maximal(ub);
      if (activity.maxInfiniteCount == 0) onActivityChange(ActivityChange::kMax, activity);
    } else {
      activity.minActivity = minimal(ub);
      if (activity.minInfiniteCount == 0) onActivityChange(ActivityChange::kMin, activity);
    }
  }
}

// The row forces the column's value to at least lb.
inline bool row_implies_LB(const Num& num, double lhs, double rhs, RowFlags rowFlags, const RowActivity& activity,
                           double a, double lb, double ub, ColFlags colFlags) {
  if (colFlags.test(ColFlag::LowerBoundInfinite)) return true;
  double h;
  double s;
  // h is the most the other columns can contribute. For 2x + y >= 6 with x <= 5 and y <= 2 the
  // maximum is 12, h = 12 - 10 = 2 and x >= (6 - 2) / 2 = 2, so an lb up to 2 is implied. For a
  // negative a, dividing turns the inequality round, hence rhs and the minimum.
  if (a > 0 && !rowFlags.test(RowFlag::LeftSideInfinite)) {
    // A single infinite share must be this column's own, and then the sum already leaves it out.
    // If another column is the unbounded one, the row implies nothing.
    if (activity.maxInfiniteCount == 0) h = activity.maxActivity - ub * a;
    else if (activity.maxInfiniteCount == 1 && colFlags.test_mask(kUbUseless)) h = activity.maxActivity;
    else return false;
    s = lhs;
  } else if (a < 0 && !rowFlags.test(RowFlag::RightSideInfinite)) {
    if (activity.minInfiniteCount == 0) h = activity.minActivity - ub * a;
    else if (activity.minInfiniteCount == 1 && colFlags.test_mask(kUbUseless)) h = activity.minActivity;
    else return false;
    s = rhs;
  } else {
    return false;
  }
  return num.feasGreaterEqual((s - h) / a, lb);
}

// Counterpart for the upper bound, which removes the share of the column's lower bound instead.
// For 2x + y <= 10 with x >= 0 and y >= 4 the rest is 4 and x <= (10 - 4) / 2 = 3, so an ub of 3
// or more is implied.
inline bool row_implies_UB(const Num& num, double lhs, double rhs, RowFlags rowFlags, const RowActivity& activity,
                           double a, double lb, double ub, ColFlags colFlags) {
  if (colFlags.test(ColFlag::UpperBoundInfinite)) return true;
  double h;
  double s;
  if (a > 0 && !rowFlags.test(RowFlag::RightSideInfinite)) {
    if (activity.minInfiniteCount == 0) h = activity.minActivity - lb * a;
    else if (activity.minInfiniteCount == 1 && colFlags.test_mask(kLbUseless)) h = activity.minActivity;
    else return false;
    s = rhs;
  } else if (a < 0 && !rowFlags.test(RowFlag::LeftSideInfinite)) {
    if (activity.maxInfiniteCount == 0) h = activity.maxActivity - lb * a;
    else if (activity.maxInfiniteCount == 1 && colFlags.test_mask(kLbUseless)) h = activity.maxActivity;
    else return false;
    s = lhs;
  } else {
    return false;
  }
  return num.feasLessEqual((s - h) / a, ub);
}

// Derives bounds for the variables of one constraint from its activity and reports each candidate
// through boundChange(kind, column, value, row). The activity is read afresh for every entry, since
// the callback may change it.
template <class BoundCallback>
void propagate_row(const Num& num, int row, const double* values, const int* columns, int length,
                   const RowActivity& activity, double lhs, double rhs, RowFlags rowFlags,
                   const std::vector<double>& lowerBounds, const std::vector<double>& upperBounds,
                   const std::vector<ColFlags>& colFlags, BoundCallback&& boundChange) {
  if (length == 0) return;
  const double tol = num.feasibilityTolerance;
  auto scaled = [&](double side, double reached) {
    const double d = side - reached;
    if (num.useAbsoluteFeasibility) return d;
    const double m = std::fmax(std::fabs(side), std::fabs(reached));
    return m > 1 ? d / m : d;
  };
  auto report = [&](int c, bool upper, double t) {
    if (upper) {
      if (colFlags[c].test(ColFlag::UpperBoundInfinite) || upperBounds[c] > t) boundChange(BoundChange::kUpper, c, t, row);
    } else {
      if (colFlags[c].test(ColFlag::LowerBoundInfinite) || lowerBounds[c] < t) boundChange(BoundChange::kLower, c, t, row);
    }
  };
  // This side can tighten something only if at most one column makes the minimum infinite and the
  // row is able to exceed rhs at all.
  if (!rowFlags.test(RowFlag::RightSideInfinite) && activity.minInfiniteCount <= 1 &&
      !(activity.maxInfiniteCount == 0 && activity.maxActivity - rhs <= num.epsilon)) {
    for (int k = 0; k < length; ++k) {
      const double a = values[k];
      const int c = columns[k];
      if (a == 0) continue;
      const double m = activity.minActivity;
      double r;
      bool last = false;
      // The activity is read anew but the share removed comes from the bound vectors, so a
      // callback that tightens a bound must update vector, flag and activity together.
      if (activity.minInfiniteCount == 0) {
        r = m - a * (a < 0 ? upperBounds[c] : lowerBounds[c]);
      } else {
        if (activity.minInfiniteCount != 1) break;
        // While one share is infinite, only the column that causes it can get a bound; for the
        // others the rest of the row is still unbounded.
        const bool responsible = a < 0 ? colFlags[c].test_mask(kUbUseless) : colFlags[c].test_mask(kLbUseless);
        if (!responsible) continue;
        r = m;
        last = true;
      }
      double t = (rhs - r) / a;
      const bool upper = a >= 0;
      // Rounds outwards first, then steps back if the row would miss its side by more than the
      // tolerance. For 2x <= 7, t = 3.5 becomes 4, 8 exceeds 7 and the bound ends at 3. A t that
      // falls short of 3 by mere rounding becomes 3 and stays, where rounding down at once would
      // give 2.
      if (colFlags[c].test(ColFlag::IntegralColumn) && std::fabs(t) < kIntegralMagnitude) {
        if (upper) {
          t = std::ceil(t);
          if (scaled(rhs, a * t + r) < -tol) t -= 1;
        } else {
          t = std::floor(t);
          if (scaled(rhs, a * t + r) < -tol) t += 1;
        }
      }
      report(c, upper, t);
      if (last) break;
    }
  }
  // Runs after the loop for rhs, so it works with whatever activity the callbacks left behind. If
  // even the minimum reaches lhs, the side cannot bind and nothing is derived.
  if (!rowFlags.test(RowFlag::LeftSideInfinite) && activity.maxInfiniteCount <= 1) {
    if (activity.minInfiniteCount == 0 && activity.minActivity - lhs >= -num.epsilon) return;
    for (int k = 0; k < length; ++k) {
      const double a = values[k];
      const int c = columns[k];
      if (a == 0) continue;
      const double M = activity.maxActivity;
      double r;
      bool last = false;
      if (activity.maxInfiniteCount == 0) {
        r = M - a * (a < 0 ? lowerBounds[c] : upperBounds[c]);
      } else {
        if (activity.maxInfiniteCount != 1) break;
        const bool responsible = a < 0 ? colFlags[c].test_mask(kLbUseless) : colFlags[c].test_mask(kUbUseless);
        if (!responsible) continue;
        r = M;
        last = true;
      }
      // Here a positive a gives a lower bound. For 3x + y >= 7 with y <= 2 the rest is 2 and t = 5
      // / 3; an integral x starts at 1, where the row reaches 5 and misses 7, so the bound becomes
      // 2.
      double t = (lhs - r) / a;
      const bool upper = a < 0;
      if (colFlags[c].test(ColFlag::IntegralColumn) && std::fabs(t) < kIntegralMagnitude) {
        if (upper) {
          t = std::ceil(t);
          if (scaled(lhs, a * t + r) > tol) t -= 1;
        } else {
          t = std::floor(t);
          if (scaled(lhs, a * t + r) > tol) t += 1;
        }
      }
      report(c, upper, t);
      if (last) break;
    }
  }
}

}  // namespace ppl
