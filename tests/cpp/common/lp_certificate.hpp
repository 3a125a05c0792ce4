#pragma once
// Certificates of LP results over plain column-wise arrays, checked in long double:
// - optimality: primal feasibility, dual signs against the bounds, complementary slackness and equal
//   primal and dual objectives (reduced costs d = c - A^T y);
// - infeasibility: a Farkas ray y with min over the column box of (A^T y).x > max over the row box of y.r;
// - unboundedness: a direction r of the recession cone with c.r < 0 (minimising).
// A maximising LP is checked as the minimisation of -c with the row duals negated.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace lp_certificate {

struct lp_view {
  int rows = 0;
  int cols = 0;
  const int* start = nullptr;  // cols + 1 entries
  const int* index = nullptr;  // row of each entry
  const double* value = nullptr;
  const double* cost = nullptr;
  const double* col_lower = nullptr;
  const double* col_upper = nullptr;
  const double* row_lower = nullptr;
  const double* row_upper = nullptr;
  bool maximize = false;
};

inline bool finite(long double v) { return std::isfinite(static_cast<double>(v)); }

// The side allows tol * max(1, |side|); a row also the rounding of its own terms: two units in the last
// place of its largest |a_ij x_j| (a point in double places a sum no closer), plus what summing them in
// long double may lose.
inline long double side_allowance(double side, double tol) {
  return tol * std::max(1.0L, std::fabs(static_cast<long double>(side)));
}

// x meets the column bounds and row sides as above.
inline ::testing::AssertionResult primal_feasible(const lp_view& p, const double* x, double tol,
                                                  std::vector<long double>& act) {
  act.assign(p.rows, 0.0L);
  std::vector<long double> largest(p.rows, 0.0L), total(p.rows, 0.0L);
  std::vector<int> count(p.rows, 0);
  for (int j = 0; j < p.cols; ++j) {
    if (!std::isfinite(x[j])) return ::testing::AssertionFailure() << "column " << j << " value " << x[j];
    if (x[j] < p.col_lower[j] - side_allowance(p.col_lower[j], tol) ||
        x[j] > p.col_upper[j] + side_allowance(p.col_upper[j], tol))
      return ::testing::AssertionFailure() << "column " << j << " out of bounds: " << x[j] << " not in ["
                                           << p.col_lower[j] << ", " << p.col_upper[j] << "]";
    for (int e = p.start[j]; e < p.start[j + 1]; ++e) {
      const long double t = static_cast<long double>(p.value[e]) * x[j];
      act[p.index[e]] += t;
      largest[p.index[e]] = std::max(largest[p.index[e]], std::fabs(t));
      total[p.index[e]] += std::fabs(t);
      count[p.index[e]]++;
    }
  }
  for (int i = 0; i < p.rows; ++i) {
    const long double rounding = 0x1p-51L * largest[i] + (count[i] + 1) * 0x1p-63L * total[i];
    if (act[i] < p.row_lower[i] - side_allowance(p.row_lower[i], tol) - rounding ||
        act[i] > p.row_upper[i] + side_allowance(p.row_upper[i], tol) + rounding)
      return ::testing::AssertionFailure() << "row " << i << " violated: " << static_cast<double>(act[i]) << " not in ["
                                           << p.row_lower[i] << ", " << p.row_upper[i] << "]";
  }
  return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult feasible(const lp_view& p, const double* x, double tol = 1e-6) {
  std::vector<long double> act;
  return primal_feasible(p, x, tol, act);
}

inline ::testing::AssertionResult optimal(const lp_view& p, const double* x, const double* row_dual,
                                          double tol = 1e-6) {
  const long double sign = p.maximize ? -1.0L : 1.0L;
  std::vector<long double> act;
  if (auto ok = primal_feasible(p, x, tol, act); !ok) return ok;
  long double cmax = 1.0L;
  for (int j = 0; j < p.cols; ++j) cmax = std::max(cmax, std::fabs(static_cast<long double>(p.cost[j])));
  const long double dtol = tol * cmax * 10;
  long double primal = 0.0L, dual = 0.0L;
  for (int j = 0; j < p.cols; ++j) {
    const long double c = sign * p.cost[j];
    primal += c * x[j];
    long double d = c;
    for (int e = p.start[j]; e < p.start[j + 1]; ++e) d -= static_cast<long double>(p.value[e]) * sign * row_dual[p.index[e]];
    if (d > dtol) {
      if (!std::isfinite(p.col_lower[j])) return ::testing::AssertionFailure() << "dual infeasible column " << j;
      dual += d * p.col_lower[j];
    } else if (d < -dtol) {
      if (!std::isfinite(p.col_upper[j])) return ::testing::AssertionFailure() << "dual infeasible column " << j;
      dual += d * p.col_upper[j];
    } else {
      dual += d * x[j];
    }
  }
  for (int i = 0; i < p.rows; ++i) {
    const long double y = sign * row_dual[i];
    if (y > dtol) {
      if (!std::isfinite(p.row_lower[i])) return ::testing::AssertionFailure() << "dual infeasible row " << i;
      dual += y * p.row_lower[i];
    } else if (y < -dtol) {
      if (!std::isfinite(p.row_upper[i])) return ::testing::AssertionFailure() << "dual infeasible row " << i;
      dual += y * p.row_upper[i];
    } else {
      dual += y * act[i];
    }
  }
  if (!finite(primal) || !finite(dual) ||
      std::fabs(primal - dual) > 1e-6L * std::max(1.0L, std::fabs(primal)))
    return ::testing::AssertionFailure() << "duality gap: primal " << static_cast<double>(primal) << " dual "
                                         << static_cast<double>(dual);
  return ::testing::AssertionSuccess();
}

// y proves infeasibility when every x within the row bounds has y.Ax at least y.r (r: the row's lower
// bound where y > 0, its upper bound where y < 0) while the column box caps y.Ax below that.
inline ::testing::AssertionResult farkas(const lp_view& p, const double* y) {
  long double cap = 0.0L, floor = 0.0L, scale = 0.0L;
  for (int j = 0; j < p.cols; ++j) {
    long double a = 0.0L;
    for (int e = p.start[j]; e < p.start[j + 1]; ++e) a += static_cast<long double>(p.value[e]) * y[p.index[e]];
    if (std::fabs(a) < 1e-11L) continue;
    if (a > 0) {
      if (!std::isfinite(p.col_upper[j])) return ::testing::AssertionFailure() << "ray meets free upper bound of column " << j;
      cap += a * p.col_upper[j];
    } else {
      if (!std::isfinite(p.col_lower[j])) return ::testing::AssertionFailure() << "ray meets free lower bound of column " << j;
      cap += a * p.col_lower[j];
    }
    scale = std::max(scale, std::fabs(a));
  }
  for (int i = 0; i < p.rows; ++i) {
    if (y[i] > 0) {
      if (!std::isfinite(p.row_lower[i])) return ::testing::AssertionFailure() << "ray meets free lower bound of row " << i;
      floor += static_cast<long double>(y[i]) * p.row_lower[i];
    } else if (y[i] < 0) {
      if (!std::isfinite(p.row_upper[i])) return ::testing::AssertionFailure() << "ray meets free upper bound of row " << i;
      floor += static_cast<long double>(y[i]) * p.row_upper[i];
    }
    scale = std::max(scale, std::fabs(static_cast<long double>(y[i])));
  }
  if (scale == 0.0L) return ::testing::AssertionFailure() << "zero ray";
  if (!(floor - cap > 1e-9L * scale))
    return ::testing::AssertionFailure() << "not a proof: max (A^T y).x = " << static_cast<double>(cap)
                                         << " >= min y.r = " << static_cast<double>(floor);
  return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult improving_ray(const lp_view& p, const double* r, double tol = 1e-7) {
  const long double sign = p.maximize ? -1.0L : 1.0L;
  long double scale = 0.0L, obj = 0.0L;
  for (int j = 0; j < p.cols; ++j) {
    scale = std::max(scale, std::fabs(static_cast<long double>(r[j])));
    obj += sign * p.cost[j] * static_cast<long double>(r[j]);
  }
  if (scale == 0.0L) return ::testing::AssertionFailure() << "zero ray";
  const long double t = tol * scale;
  for (int j = 0; j < p.cols; ++j) {
    if (std::isfinite(p.col_lower[j]) && r[j] < -t) return ::testing::AssertionFailure() << "ray leaves lower bound of column " << j;
    if (std::isfinite(p.col_upper[j]) && r[j] > t) return ::testing::AssertionFailure() << "ray leaves upper bound of column " << j;
  }
  std::vector<long double> ar(p.rows, 0.0L);
  for (int j = 0; j < p.cols; ++j)
    for (int e = p.start[j]; e < p.start[j + 1]; ++e) ar[p.index[e]] += static_cast<long double>(p.value[e]) * r[j];
  for (int i = 0; i < p.rows; ++i) {
    if (std::isfinite(p.row_lower[i]) && ar[i] < -t) return ::testing::AssertionFailure() << "ray leaves lower bound of row " << i;
    if (std::isfinite(p.row_upper[i]) && ar[i] > t) return ::testing::AssertionFailure() << "ray leaves upper bound of row " << i;
  }
  if (!(obj < -t)) return ::testing::AssertionFailure() << "ray does not improve: c.r = " << static_cast<double>(obj);
  return ::testing::AssertionSuccess();
}

}  // namespace lp_certificate
