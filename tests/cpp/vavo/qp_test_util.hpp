#pragma once
// Helpers of the QP tests and the QP campaign: dense descriptions of small QPs, the KKT certificate of a
// QP solution in long double (the LP certificate with the gradient Qx + c in place of the costs, plus
// the reported column duals against Qx + c - A'y), the optimum of a small strictly convex QP by an
// enumeration of active sets, and one solve through the solver object.
#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "vavo/solver/vavo_main.hpp"
#include "vavo_test_util.hpp"

namespace vavo_test {

// Qx + c in long double for the model's Hessian (lower triangle, or square).
inline std::vector<long double> qp_gradient(const vavo::HgModel& model, const std::vector<double>& x) {
  const vavo::HgLp& lp = model.lp_;
  std::vector<long double> g(lp.num_col_, 0.0L);
  for (int j = 0; j < lp.num_col_; j++) g[j] = lp.col_cost_[j];
  const vavo::HgHessian& h = model.hessian_;
  const bool square = h.format_ == vavo::HessianFormat::kSquare;
  for (int j = 0; j < h.dim_; j++)
    for (int k = h.start_[j]; k < h.start_[j + 1]; k++) {
      const int i = h.index_[k];
      const long double v = h.value_[k];
      g[i] += v * x[j];
      if (!square && i != j) g[j] += v * x[i];
    }
  return g;
}

inline long double qp_objective(const vavo::HgModel& model, const std::vector<double>& x) {
  const vavo::HgLp& lp = model.lp_;
  const std::vector<long double> g = qp_gradient(model, x);
  long double value = lp.offset_;
  // c'x + 1/2 x'Qx = 1/2 (c'x + g'x)
  for (int j = 0; j < lp.num_col_; j++) value += 0.5L * (lp.col_cost_[j] + g[j]) * x[j];
  return value;
}

inline ::testing::AssertionResult qp_kkt(const vavo::HgModel& model, const vavo::HgSolution& s, double tol = 1e-6) {
  const vavo::HgLp& lp = model.lp_;
  if (!s.value_valid || !s.dual_valid) return ::testing::AssertionFailure() << "solution not valid";
  const std::vector<long double> g = qp_gradient(model, s.col_value);
  std::vector<double> gradient(g.begin(), g.end());
  lp_certificate::lp_view v = view(lp);
  v.cost = gradient.data();
  auto result = lp_certificate::optimal(v, s.col_value.data(), s.row_dual.data(), tol);
  if (!result) return result;
  // Stationarity of the reported multipliers: Qx + c - A'y - z = 0.
  std::vector<long double> residual(g);
  long double scale = 1.0L;
  for (int j = 0; j < lp.num_col_; j++) {
    scale = std::max(scale, std::fabs(g[j]));
    for (int e = lp.a_matrix_.start_[j]; e < lp.a_matrix_.start_[j + 1]; e++)
      residual[j] -= static_cast<long double>(lp.a_matrix_.value_[e]) * s.row_dual[lp.a_matrix_.index_[e]];
    residual[j] -= s.col_dual[j];
  }
  for (int j = 0; j < lp.num_col_; j++)
    if (std::fabs(residual[j]) > 10 * tol * scale)
      return ::testing::AssertionFailure() << "stationarity of column " << j << ": " << static_cast<double>(residual[j]);
  return ::testing::AssertionSuccess();
}

// min 1/2 x'Qx + c'x over dense rows; Q symmetric.
struct DenseQp {
  std::vector<std::vector<double>> q;
  DenseLp lp;

  vavo::HgModel toModel() const {
    vavo::HgModel model;
    model.lp_ = lp.toLp();
    const int n = lp.cols();
    vavo::HgHessian& h = model.hessian_;
    h.dim_ = n;
    h.format_ = vavo::HessianFormat::kTriangular;
    h.start_.assign(1, 0);
    for (int j = 0; j < n; j++) {
      h.index_.push_back(j);
      h.value_.push_back(q[j][j]);
      for (int i = j + 1; i < n; i++)
        if (q[i][j] != 0) {
          h.index_.push_back(i);
          h.value_.push_back(q[i][j]);
        }
      h.start_.push_back(static_cast<int>(h.index_.size()));
    }
    return model;
  }

  // The same with only the nonzero entries of Q stored.
  vavo::HgModel toSparseModel() const {
    vavo::HgModel model = toModel();
    vavo::HgHessian& h = model.hessian_;
    int put = 0;
    for (int j = 0; j < h.dim_; j++) {
      const int from = h.start_[j], to = h.start_[j + 1];
      h.start_[j] = put;
      for (int k = from; k < to; k++)
        if (h.value_[k] != 0) {
          h.index_[put] = h.index_[k];
          h.value_[put++] = h.value_[k];
        }
    }
    h.start_[h.dim_] = put;
    h.index_.resize(put);
    h.value_.resize(put);
    return model;
  }
};

// Columns and rows of every kind around a random point: boxed, fixed, one-sided (with six kinds also
// [0, inf)) and free columns; <=, >=, equality, ranged and free rows, some shifted off the point.
// value(lo, hi) draws the costs and the widths; sparse rows leave a quarter of their entries zero.
template <typename Value>
void random_bounds_and_rows(std::mt19937& rng, Value value, int n, int m, int column_kinds, bool sparse_rows,
                            DenseLp& lp) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const double inf = vavo::kHgInf;
  std::vector<double> point(n);
  for (int j = 0; j < n; j++) {
    lp.cost.push_back(value(-6, 6));
    const double l = pick(-3, 1);
    point[j] = l + value(0, 2);
    const int kind = pick(0, column_kinds - 1);
    switch (kind == column_kinds - 1 ? -1 : kind) {
      case 0: lp.colLower.push_back(l), lp.colUpper.push_back(l + value(1, 4)); break;
      case 1: lp.colLower.push_back(point[j]), lp.colUpper.push_back(point[j]); break;
      case 2: lp.colLower.push_back(l), lp.colUpper.push_back(inf); break;
      case 3: lp.colLower.push_back(-inf), lp.colUpper.push_back(l + 3); break;
      case 4: lp.colLower.push_back(0), lp.colUpper.push_back(inf); break;
      default: lp.colLower.push_back(-inf), lp.colUpper.push_back(inf);
    }
  }
  for (int i = 0; i < m; i++) {
    std::vector<double> row(n);
    double activity = 0;
    for (int j = 0; j < n; j++) activity += (row[j] = !sparse_rows || pick(0, 3) ? pick(-2, 2) : 0) * point[j];
    lp.a.push_back(row);
    const double shift = pick(0, 3) == 0 ? pick(-3, 3) : 0;
    switch (pick(0, 4)) {
      case 0: lp.rowLower.push_back(-inf), lp.rowUpper.push_back(activity + shift); break;
      case 1: lp.rowLower.push_back(activity + shift), lp.rowUpper.push_back(inf); break;
      case 2: lp.rowLower.push_back(activity + shift), lp.rowUpper.push_back(activity + shift); break;
      case 3: lp.rowLower.push_back(activity - 1 + shift), lp.rowUpper.push_back(activity + pick(0, 2)); break;
      default: lp.rowLower.push_back(-inf), lp.rowUpper.push_back(inf);
    }
  }
}

struct qp_run {
  vavo::vavo_solver solver;
  vavo::HgStatus status = vavo::HgStatus::Error;
  explicit qp_run(const std::vector<std::pair<std::string, std::string>>& options = {}) {
    solver.setOptionValue("output_flag", false);
    for (const auto& [name, value] : options) EXPECT_EQ(solver.setOptionValue(name, value), vavo::HgStatus::Ok) << name;
  }
  vavo::HgStatus solve(vavo::HgModel model) {
    EXPECT_NE(solver.passModel(std::move(model)), vavo::HgStatus::Error);
    status = solver.run();
    return status;
  }
  vavo::HgModelStatus model_status() const { return solver.getModelStatus(); }
  const vavo::HgSolution& solution() const { return solver.getSolution(); }
  double objective() const { return solver.getInfo().objective_function_value; }
};

// Solves the square system in place by Gaussian elimination with partial pivoting; false when singular.
inline bool dense_solve(std::vector<std::vector<long double>> a, std::vector<long double>& b) {
  const int n = static_cast<int>(b.size());
  for (int k = 0; k < n; k++) {
    int p = k;
    for (int i = k + 1; i < n; i++)
      if (std::fabs(a[i][k]) > std::fabs(a[p][k])) p = i;
    if (std::fabs(a[p][k]) < 1e-9L) return false;
    std::swap(a[p], a[k]);
    std::swap(b[p], b[k]);
    for (int i = k + 1; i < n; i++) {
      const long double f = a[i][k] / a[k][k];
      for (int j = k; j < n; j++) a[i][j] -= f * a[k][j];
      b[i] -= f * b[k];
    }
  }
  for (int k = n - 1; k >= 0; k--) {
    for (int j = k + 1; j < n; j++) b[k] -= a[k][j] * b[j];
    b[k] /= a[k][k];
  }
  return true;
}

// The minimiser of a strictly convex QP by enumeration: every set of active sides (rows, then columns;
// each inactive, at its lower or at its upper bound) gives a KKT system; the feasible solution with
// right-signed multipliers and the least objective wins. False when no active set gives one.
inline bool enumerate_optimum(const DenseQp& qp, std::vector<double>& best_x, double& best_value) {
  const DenseLp& lp = qp.lp;
  const int n = lp.cols(), m = lp.rows(), k = n + m;
  std::vector<std::vector<double>> normal(k, std::vector<double>(n, 0.0));
  std::vector<double> lower(k), upper(k);
  for (int i = 0; i < m; i++) {
    normal[i] = lp.a[i];
    lower[i] = lp.rowLower[i];
    upper[i] = lp.rowUpper[i];
  }
  for (int j = 0; j < n; j++) {
    normal[m + j][j] = 1.0;
    lower[m + j] = lp.colLower[j];
    upper[m + j] = lp.colUpper[j];
  }
  bool found = false;
  std::vector<int> side(k, 0);  // 0 inactive, 1 at lower, 2 at upper
  while (true) {
    std::vector<int> active;
    bool usable = true;
    for (int c = 0; c < k && usable; c++) {
      if (side[c] == 1 && !std::isfinite(lower[c])) usable = false;
      if (side[c] == 2 && (!std::isfinite(upper[c]) || lower[c] == upper[c])) usable = false;
      if (side[c] != 0) active.push_back(c);
    }
    if (usable && static_cast<int>(active.size()) <= n) {
      const int s = static_cast<int>(active.size());
      // [Q -N'; N 0] (x, y) = (-c, b)
      std::vector<std::vector<long double>> a(n + s, std::vector<long double>(n + s, 0.0L));
      std::vector<long double> b(n + s, 0.0L);
      for (int i = 0; i < n; i++) {
        for (int j = 0; j < n; j++) a[i][j] = qp.q[i][j];
        b[i] = -lp.cost[i];
      }
      for (int t = 0; t < s; t++) {
        const int c = active[t];
        for (int j = 0; j < n; j++) {
          a[j][n + t] = -normal[c][j];
          a[n + t][j] = normal[c][j];
        }
        b[n + t] = side[c] == 1 ? lower[c] : upper[c];
      }
      if (dense_solve(a, b)) {
        bool ok = true;
        for (int t = 0; t < s && ok; t++) {
          const int c = active[t];
          if (lower[c] == upper[c]) continue;
          if (side[c] == 1 && b[n + t] < -1e-9L) ok = false;
          if (side[c] == 2 && b[n + t] > 1e-9L) ok = false;
        }
        for (int c = 0; c < k && ok; c++) {
          long double v = 0;
          for (int j = 0; j < n; j++) v += normal[c][j] * b[j];
          if (v < lower[c] - 1e-9L || v > upper[c] + 1e-9L) ok = false;
        }
        if (ok) {
          std::vector<double> x(b.begin(), b.begin() + n);
          long double value = 0;
          for (int i = 0; i < n; i++) {
            value += lp.cost[i] * b[i];
            for (int j = 0; j < n; j++) value += 0.5L * b[i] * qp.q[i][j] * b[j];
          }
          if (!found || value < best_value) {
            best_value = static_cast<double>(value);
            best_x = x;
          }
          found = true;
        }
      }
    }
    int c = 0;
    while (c < k && side[c] == 2) side[c++] = 0;
    if (c == k) break;
    side[c]++;
  }
  return found;
}

inline bool close_to(double value, double expected, double tol = 1e-6) {
  return std::fabs(value - expected) <= tol * std::max(1.0, std::fabs(expected));
}

}  // namespace vavo_test
