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

#include <boost/multiprecision/cpp_int.hpp>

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

// c'x + 1/2 x'Qx + offset in exact arithmetic: far out (x of 1e9 against Q of 1e7) the terms cancel
// beyond long double.
inline boost::multiprecision::cpp_rational exact_qp_objective(const vavo::HgModel& model, const std::vector<double>& x) {
  using boost::multiprecision::cpp_rational;
  const vavo::HgLp& lp = model.lp_;
  cpp_rational value = lp.offset_, quadratic = 0;
  for (int j = 0; j < lp.num_col_; j++) value += cpp_rational(lp.col_cost_[j]) * cpp_rational(x[j]);
  const vavo::HgHessian& h = model.hessian_;
  const bool square = h.format_ == vavo::HessianFormat::kSquare;
  for (int j = 0; j < h.dim_; j++)
    for (int k = h.start_[j]; k < h.start_[j + 1]; k++) {
      const int i = h.index_[k];
      const cpp_rational term = cpp_rational(h.value_[k]) * cpp_rational(x[i]) * cpp_rational(x[j]);
      quadratic += square || i == j ? term : 2 * term;
    }
  return value + quadratic / 2;
}

// Whether x meets every bound and row in exact arithmetic within tol times max(1, |side|).
inline bool exact_feasible(const vavo::HgModel& model, const std::vector<double>& x, double tol = 1e-7) {
  using boost::multiprecision::cpp_rational;
  const vavo::HgLp& lp = model.lp_;
  auto within = [tol](const cpp_rational& v, double lower, double upper) {
    if (lower > -vavo::kHgInf && v < cpp_rational(lower) - cpp_rational(tol * std::max(1.0, std::fabs(lower)))) return false;
    if (upper < vavo::kHgInf && v > cpp_rational(upper) + cpp_rational(tol * std::max(1.0, std::fabs(upper)))) return false;
    return true;
  };
  std::vector<cpp_rational> activity(lp.num_row_, 0);
  for (int j = 0; j < lp.num_col_; j++) {
    if (!within(cpp_rational(x[j]), lp.col_lower_[j], lp.col_upper_[j])) return false;
    for (int e = lp.a_matrix_.start_[j]; e < lp.a_matrix_.start_[j + 1]; e++)
      activity[lp.a_matrix_.index_[e]] += cpp_rational(lp.a_matrix_.value_[e]) * cpp_rational(x[j]);
  }
  for (int i = 0; i < lp.num_row_; i++)
    if (!within(activity[i], lp.row_lower_[i], lp.row_upper_[i])) return false;
  return true;
}

// Qx + c in exact arithmetic: far out (columns of 1e9 against Hessian entries of 1e8) its products
// cancel beyond long double.
inline std::vector<boost::multiprecision::cpp_rational> exact_qp_gradient(const vavo::HgModel& model,
                                                                          const std::vector<double>& x) {
  using boost::multiprecision::cpp_rational;
  const vavo::HgLp& lp = model.lp_;
  std::vector<cpp_rational> g(lp.num_col_);
  for (int j = 0; j < lp.num_col_; j++) g[j] = lp.col_cost_[j];
  const vavo::HgHessian& h = model.hessian_;
  const bool square = h.format_ == vavo::HessianFormat::kSquare;
  for (int j = 0; j < h.dim_; j++)
    for (int k = h.start_[j]; k < h.start_[j + 1]; k++) {
      const int i = h.index_[k];
      const cpp_rational v = h.value_[k];
      g[i] += v * cpp_rational(x[j]);
      if (!square && i != j) g[j] += v * cpp_rational(x[i]);
    }
  return g;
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

// The KKT check in exact arithmetic, for points far out (columns of 1e9 against Hessian entries of
// 1e8, where long double loses the gradient): the stationarity residual r = Qx + c - A'y - z of each
// column, exact, within 10 tol of the largest gradient entry plus what rounding x to doubles leaves
// there by itself, ulps units in the last place of each product (ulps eps |q_ji x_i| summed, with
// |c_j| and |a_ij y_i|); a residual within that rounding counts as none in the LP certificate at the
// gradient (signs, complementarity, gap). Such a point is at most ulps units in the last place off
// a point whose gradient the multipliers balance.
inline ::testing::AssertionResult exact_qp_kkt(const vavo::HgModel& model, const vavo::HgSolution& s, double tol = 1e-6,
                                               double ulps = 4) {
  using boost::multiprecision::cpp_rational;
  const vavo::HgLp& lp = model.lp_;
  const vavo::HgHessian& h = model.hessian_;
  if (!s.value_valid || !s.dual_valid) return ::testing::AssertionFailure() << "solution not valid";
  const int n = lp.num_col_;
  const std::vector<cpp_rational> g = exact_qp_gradient(model, s.col_value);
  std::vector<double> terms(n, 0.0);
  for (int j = 0; j < n; j++) terms[j] = std::fabs(lp.col_cost_[j]);
  const bool square = h.format_ == vavo::HessianFormat::kSquare;
  for (int j = 0; j < h.dim_; j++)
    for (int k = h.start_[j]; k < h.start_[j + 1]; k++) {
      const int i = h.index_[k];
      terms[i] += std::fabs(h.value_[k] * s.col_value[j]);
      if (!square && i != j) terms[j] += std::fabs(h.value_[k] * s.col_value[i]);
    }
  double scale = 1.0;
  for (const cpp_rational& v : g) scale = std::max(scale, std::fabs(static_cast<double>(v)));
  std::vector<double> gradient(n);
  for (int j = 0; j < n; j++) {
    cpp_rational balance = s.col_dual[j];
    for (int e = lp.a_matrix_.start_[j]; e < lp.a_matrix_.start_[j + 1]; e++) {
      const double a = lp.a_matrix_.value_[e], y = s.row_dual[lp.a_matrix_.index_[e]];
      balance += cpp_rational(a) * cpp_rational(y);
      terms[j] += std::fabs(a * y);
    }
    const cpp_rational residual = g[j] - balance;
    const double rounding = ulps * std::numeric_limits<double>::epsilon() * terms[j];
    if (abs(residual) > cpp_rational(10 * tol * scale + rounding))
      return ::testing::AssertionFailure() << "stationarity of column " << j << ": " << static_cast<double>(residual)
                                           << " (rounding " << rounding << ")";
    gradient[j] = static_cast<double>(abs(residual) <= cpp_rational(rounding) ? balance : g[j]);
  }
  lp_certificate::lp_view v = view(lp);
  v.cost = gradient.data();
  return lp_certificate::optimal(v, s.col_value.data(), s.row_dual.data(), tol);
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

// A convex QP with a planted optimum x*: Q the sum of sparse rank-one terms (n of them and a diagonal
// when definite, else n/2), or of `rank` dense integer ones when rank > 0 (semidefinite of that rank);
// active sides and multipliers of the right signs (a share of them zero: degenerate), c = A'y + z - Qx*.
// So x* is a KKT point of a convex QP, hence optimal. scale_spread scales the columns by up to
// 10^spread; q_scale multiplies Q alone before c is set, objective_scale Q and c afterwards (the
// optimal point stays, the optimum scales with it).
struct PlantedQp {
  vavo::HgModel model;
  double optimum = 0;
};

inline PlantedQp planted_qp(std::mt19937& rng, int n, int m, bool definite, double degenerate_share,
                            double scale_spread, double q_scale = 1.0, int rank = 0, double objective_scale = 1.0) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  auto u = [&](double lo, double hi) { return lo + (hi - lo) * unit(rng); };
  const double inf = vavo::kHgInf;
  DenseQp qp;
  DenseLp& lp = qp.lp;
  lp.cost.assign(n, 0.0);
  lp.colLower.assign(n, 0.0);
  lp.colUpper.assign(n, 0.0);
  std::vector<double> colscale(n);
  for (double& s : colscale) s = std::pow(10.0, u(-scale_spread, scale_spread));
  std::vector<double> x(n), z(n, 0.0), y(m, 0.0);
  auto mult = [&](double lo, double hi) { return unit(rng) < degenerate_share ? 0.0 : u(lo, hi); };
  for (int j = 0; j < n; j++) {
    x[j] = std::round(u(-2, 2) * 8) / 8 * colscale[j];
    const int kind = static_cast<int>(u(0, 6));
    if (kind <= 1) {
      lp.colLower[j] = x[j];
      lp.colUpper[j] = kind == 0 ? x[j] + u(1, 3) * colscale[j] : inf;
      z[j] = mult(0.5, 2);
    } else if (kind == 2) {
      lp.colLower[j] = x[j] - u(1, 3) * colscale[j];
      lp.colUpper[j] = x[j];
      z[j] = -mult(0.5, 2);
    } else if (kind == 3) {
      lp.colLower[j] = -inf;
      lp.colUpper[j] = inf;
    } else {
      lp.colLower[j] = x[j] - u(0.5, 2) * colscale[j];
      lp.colUpper[j] = x[j] + u(0.5, 2) * colscale[j];
    }
  }
  lp.a.assign(m, std::vector<double>(n, 0.0));
  for (int i = 0; i < m; i++) {
    for (int t = 0; t < 4; t++) {
      const int j = static_cast<int>(u(0, n)) % n;
      lp.a[i][j] = std::round(u(-3, 3) * 4) / 4 / colscale[j];
    }
    double r = 0;
    for (int j = 0; j < n; j++) r += lp.a[i][j] * x[j];
    const int kind = static_cast<int>(u(0, 6));
    if (kind <= 1) {
      lp.rowLower.push_back(r), lp.rowUpper.push_back(kind == 0 ? r + u(1, 3) : inf);
      y[i] = mult(0.5, 2);
    } else if (kind == 2) {
      lp.rowLower.push_back(-inf), lp.rowUpper.push_back(r);
      y[i] = -mult(0.5, 2);
    } else if (kind == 3) {
      lp.rowLower.push_back(r), lp.rowUpper.push_back(r);
      y[i] = unit(rng) < degenerate_share ? 0.0 : u(-2, 2);
    } else {
      lp.rowLower.push_back(r - u(0.5, 2)), lp.rowUpper.push_back(r + u(0.5, 2));
    }
  }
  qp.q.assign(n, std::vector<double>(n, 0.0));
  const int terms = rank > 0 ? rank : (definite ? n : std::max(1, n / 2));
  for (int t = 0; t < terms; t++) {
    std::vector<std::pair<int, double>> r;
    if (rank > 0) {
      for (int j = 0; j < n; j++) r.push_back({j, std::round(u(-3, 3)) / colscale[j]});
    } else {
      for (int e = 0; e < 3; e++) {
        const int j = static_cast<int>(u(0, n)) % n;
        r.push_back({j, std::round(u(-2, 2) * 4) / 4 / colscale[j]});
      }
    }
    for (auto [i, a] : r)
      for (auto [j, b] : r) qp.q[i][j] += a * b;
  }
  if (definite)
    for (int j = 0; j < n; j++) qp.q[j][j] += 0.5 / (colscale[j] * colscale[j]);
  for (auto& row : qp.q)
    for (double& v : row) v *= q_scale;
  for (int j = 0; j < n; j++) {
    double aty = 0, qx = 0;
    for (int i = 0; i < m; i++) aty += lp.a[i][j] * y[i];
    for (int k = 0; k < n; k++) qx += qp.q[j][k] * x[k];
    lp.cost[j] = aty + z[j] - qx;
  }
  for (auto& row : qp.q)
    for (double& v : row) v *= objective_scale;
  for (double& v : lp.cost) v *= objective_scale;
  PlantedQp planted;
  planted.model = qp.toSparseModel();
  planted.optimum = static_cast<double>(qp_objective(planted.model, x));
  return planted;
}

// One model of the random QP campaign, with what is known of its answer.
struct CampaignCase {
  std::string family;
  vavo::HgModel model;
  int expect = -1;  // 0 optimal, 1 infeasible, 2 unbounded, -1 unknown
  double optimum = 0;
  // The objective's factor: answers are compared, and KKT checked, on the model divided by it when it
  // is above 1.
  double objective_scale = 1.0;
  // A convex, feasible, bounded QP: a solve error counts against it, without regularisation only when
  // Q is definite (a singular reduced Hessian has no factor then).
  bool must_solve = false;
  bool definite = false;
  // A known optimal (or, for an unbounded one, feasible) point, when there is one.
  std::vector<double> point;
  // Flat along one direction only where the answer needs it: no regularisation is needed for an answer.
  bool flat = false;
};

// A small QP: Q the sum of rank one-terms (sparse, integer or continuous), with a diagonal added when
// rank >= n (strictly convex), otherwise semidefinite.
inline DenseQp small_qp(std::mt19937& rng, int n, int m, int rank, bool continuous) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto val = [&](int lo, int hi) {
    return continuous ? std::uniform_real_distribution<double>(lo, hi)(rng) : static_cast<double>(pick(lo, hi));
  };
  DenseQp qp;
  qp.q.assign(n, std::vector<double>(n, 0.0));
  for (int t = 0; t < rank; t++) {
    std::vector<double> r(n);
    for (double& v : r) v = pick(0, 2) ? val(-2, 2) : 0;
    for (int i = 0; i < n; i++)
      for (int j = 0; j < n; j++) qp.q[i][j] += r[i] * r[j];
  }
  if (rank >= n)
    for (int i = 0; i < n; i++) qp.q[i][i] += 0.25 * pick(1, 4);
  random_bounds_and_rows(rng, val, n, m, 6, true, qp.lp);
  return qp;
}

// A QP whose Hessian is flat along d = e_a - e_b (columns a and b of Q equal, and of every row) or along
// d = e_a (column a of Q and of every row empty), with Q scaled by 10^-6 to 10^7 and c'd < 0. Blocked:
// x_a has the upper bound B = 10^1 to 10^9 where the planted optimum x* puts it (with x*_b = w - B), and
// x* is a KKT point (c = A'y + z - Qx*, z_a < 0), so f(x*) is the optimum, exact in doubles since Qx* and
// Ax* see only x*_a + x*_b. Unbounded: x_a has no upper bound and c_a is lowered below its KKT value; x*
// is feasible, d a ray. The other columns and rows are of every kind around x*; Q has 1 to n - 1 integer
// rank-one terms, and a diagonal on the other columns half the time. Maximised half the time.
inline CampaignCase flat_direction_case(std::mt19937& rng, int seed) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const double inf = vavo::kHgInf;
  const int n = 2 + seed % 8, m = pick(0, 3);
  const bool pair = pick(0, 2) != 0, blocked = seed % 3 != 2;
  const double q_scale = std::pow(10.0, -6 + pick(0, 13)), far = std::pow(10.0, pick(1, 9));
  const int a = pick(0, n - 1);
  int b = -1;
  if (pair) {
    b = pick(0, n - 2);
    if (b >= a) b++;
  }
  DenseQp qp;
  DenseLp& lp = qp.lp;
  std::vector<double> x(n), z(n, 0.0), y(m, 0.0);
  lp.colLower.assign(n, 0.0);
  lp.colUpper.assign(n, 0.0);
  for (int j = 0; j < n; j++) {
    x[j] = pick(-16, 16) / 8.0;
    if (j == a || j == b) continue;
    switch (pick(0, 4)) {
      case 0: lp.colLower[j] = x[j], lp.colUpper[j] = x[j] + pick(1, 3), z[j] = pick(0, 3) / 2.0; break;
      case 1: lp.colLower[j] = x[j] - pick(1, 3), lp.colUpper[j] = x[j], z[j] = -pick(0, 3) / 2.0; break;
      case 2: lp.colLower[j] = -inf, lp.colUpper[j] = inf; break;
      default: lp.colLower[j] = x[j] - pick(1, 2), lp.colUpper[j] = x[j] + pick(1, 2);
    }
  }
  // x~: x* with the far part of the flat direction taken out (what Q and the rows see).
  std::vector<double> seen = x;
  if (pair) {
    seen[b] = 0.0;
    x[b] = x[a] - far;
    lp.colLower[b] = -inf;
    lp.colUpper[b] = inf;
  } else {
    seen[a] = 0.0;
  }
  x[a] = far;
  lp.colLower[a] = pick(0, 1) ? -inf : far - pick(1, 3);
  lp.colUpper[a] = blocked ? far : inf;
  if (blocked) z[a] = -pick(1, 4) / 2.0;
  lp.a.assign(m, std::vector<double>(n, 0.0));
  for (int i = 0; i < m; i++) {
    for (int j = 0; j < n; j++) lp.a[i][j] = pick(0, 2) ? pick(-2, 2) : 0;
    lp.a[i][a] = pair ? lp.a[i][b] : 0.0;
    double r = 0;
    for (int j = 0; j < n; j++) r += lp.a[i][j] * seen[j];
    switch (pick(0, 3)) {
      case 0: lp.rowLower.push_back(r), lp.rowUpper.push_back(inf), y[i] = pick(0, 3) / 2.0; break;
      case 1: lp.rowLower.push_back(-inf), lp.rowUpper.push_back(r), y[i] = -pick(0, 3) / 2.0; break;
      case 2: lp.rowLower.push_back(r), lp.rowUpper.push_back(r), y[i] = pick(-3, 3) / 2.0; break;
      default: lp.rowLower.push_back(r - pick(1, 2)), lp.rowUpper.push_back(r + pick(1, 2));
    }
  }
  qp.q.assign(n, std::vector<double>(n, 0.0));
  for (int t = 0, terms = pick(1, std::max(1, n - 1)); t < terms; t++) {
    std::vector<double> r(n);
    for (int j = 0; j < n; j++) r[j] = pick(0, 2) ? pick(-3, 3) : 0;
    if (pair) r[a] = r[b];
    else r[a] = 0;
    for (int i = 0; i < n; i++)
      for (int j = 0; j < n; j++) qp.q[i][j] += r[i] * r[j];
  }
  if (pick(0, 1))
    for (int j = 0; j < n; j++)
      if (j != a && j != b) qp.q[j][j] += pick(1, 4) / 4.0;
  for (auto& row : qp.q)
    for (double& v : row) v *= q_scale;
  lp.cost.assign(n, 0.0);
  for (int j = 0; j < n; j++) {
    double c = z[j];
    for (int i = 0; i < m; i++) c += lp.a[i][j] * y[i];
    for (int k = 0; k < n; k++) c -= qp.q[j][k] * seen[k];
    lp.cost[j] = c;
  }
  if (!blocked) lp.cost[a] -= pick(1, 4) / 2.0;
  CampaignCase c;
  c.family = pair ? "flatpair" : "flatcolumn";
  c.expect = blocked ? 0 : 2;
  c.must_solve = blocked;
  c.flat = true;
  if (pick(0, 1)) {
    lp.maximize = true;
    for (double& v : lp.cost) v = -v;
    for (auto& row : qp.q)
      for (double& v : row) v = -v;
  }
  c.model = qp.toSparseModel();
  c.optimum = static_cast<double>(exact_qp_objective(c.model, x));
  c.point = x;
  return c;
}

// The models of one campaign seed: "small" and "box", strictly convex with the optimum by enumeration;
// "semi", semidefinite with no known answer; every fourth seed "planted" (20 to 220 columns, definite
// or not, degenerate, scaled columns), "plantedbox" and "plantedtiny" (a curvature of 1e-6 to 1e-10);
// and "scaled", a planted optimum of 2 to 40 columns whose objective is scaled by 1e-6 to 1e7, with a
// definite, a semidefinite or a rank 1 to 3 Hessian of dense integer terms.
inline std::vector<CampaignCase> qp_campaign_cases(int seed) {
  std::mt19937 rng(1000 + seed);
  std::vector<CampaignCase> cases;
  auto enumerated = [&](const char* family, int n, int m) {
    CampaignCase c;
    c.family = family;
    const DenseQp qp = small_qp(rng, n, m, n, seed % 2);
    std::vector<double> x;
    c.expect = enumerate_optimum(qp, x, c.optimum) ? 0 : 1;
    c.model = qp.toSparseModel();
    cases.push_back(c);
  };
  auto planted = [&](const char* family, int n, int m, bool definite, double degenerate_share, double scale_spread,
                     double q_scale = 1.0, int rank = 0, double objective_scale = 1.0) {
    PlantedQp qp = planted_qp(rng, n, m, definite, degenerate_share, scale_spread, q_scale, rank, objective_scale);
    CampaignCase c;
    c.family = family;
    c.model = std::move(qp.model);
    c.expect = 0;
    c.optimum = qp.optimum;
    c.objective_scale = objective_scale;
    cases.push_back(c);
  };
  enumerated("small", 1 + seed % 6, (seed / 6) % 5);
  {
    const int n = 2 + seed % 6, m = (seed / 6) % 4;
    CampaignCase c;
    c.family = "semi";
    c.model = small_qp(rng, n, m, 1 + seed % 2, seed % 3 == 0).toSparseModel();
    cases.push_back(c);
  }
  enumerated("box", 1 + seed % 7, 0);
  if (seed % 4 == 0) {
    const int n = 20 + (seed * 7) % 200;
    planted("planted", n, n / 3, seed % 8 != 4, seed % 3 ? 0.3 : 0.0, seed % 5 == 0 ? 2.0 : 0.0);
    planted("plantedbox", n, 0, true, 0.3, 0.0);
    planted("plantedtiny", 10 + seed % 40, (10 + seed % 40) / 3, true, 0.3, 0.0, std::pow(10.0, -6.0 - seed % 5));
  }
  {
    const int n = 2 + seed % 39, kind = (seed / 39) % 3;
    const int m = seed % 3 == 0 ? 0 : (seed / 3) % (n / 2 + 2);
    planted("scaled", n, m, kind == 0, seed % 2 ? 0.3 : 0.0, seed % 5 == 0 ? 1.0 : 0.0, 1.0, kind == 2 ? 1 + seed % 3 : 0,
            std::pow(10.0, -6 + seed % 14));
    cases.back().must_solve = true;
    cases.back().definite = kind == 0;
  }
  cases.push_back(flat_direction_case(rng, seed));
  return cases;
}

// The LP status of the QP's rows and bounds, by the simplex.
inline int lp_status(const vavo::HgLp& lp) {
  vavo::vavo_solver s;
  s.setOptionValue("output_flag", false);
  s.passModel(lp);
  s.run();
  return static_cast<int>(s.getModelStatus());
}

// The least c'r over the rays r of the feasible set with Qr = 0 and -1 <= r <= 1, by the simplex: negative
// where the QP is unbounded.
inline double ray_value(const vavo::HgModel& model) {
  const vavo::HgLp& lp = model.lp_;
  const int n = lp.num_col_, m = lp.num_row_;
  DenseLp r;
  r.cost = lp.col_cost_;
  if (lp.sense_ == vavo::ObjSense::kMaximize)
    for (double& c : r.cost) c = -c;
  for (int j = 0; j < n; j++) {
    r.colLower.push_back(lp.col_lower_[j] > -vavo::kHgInf ? 0.0 : -1.0);
    r.colUpper.push_back(lp.col_upper_[j] < vavo::kHgInf ? 0.0 : 1.0);
  }
  std::vector<std::vector<double>> a(m, std::vector<double>(n, 0.0));
  for (int j = 0; j < n; j++)
    for (int e = lp.a_matrix_.start_[j]; e < lp.a_matrix_.start_[j + 1]; e++) a[lp.a_matrix_.index_[e]][j] = lp.a_matrix_.value_[e];
  for (int i = 0; i < m; i++) {
    r.a.push_back(a[i]);
    r.rowLower.push_back(lp.row_lower_[i] > -vavo::kHgInf ? 0.0 : -vavo::kHgInf);
    r.rowUpper.push_back(lp.row_upper_[i] < vavo::kHgInf ? 0.0 : vavo::kHgInf);
  }
  // Q r = 0 (square from triangle)
  std::vector<std::vector<double>> q(n, std::vector<double>(n, 0.0));
  const vavo::HgHessian& h = model.hessian_;
  for (int j = 0; j < h.dim_; j++)
    for (int k = h.start_[j]; k < h.start_[j + 1]; k++) {
      q[h.index_[k]][j] = h.value_[k];
      q[j][h.index_[k]] = h.value_[k];
    }
  for (int i = 0; i < n; i++) {
    r.a.push_back(q[i]);
    r.rowLower.push_back(0);
    r.rowUpper.push_back(0);
  }
  vavo::vavo_solver s;
  s.setOptionValue("output_flag", false);
  s.passModel(r.toLp());
  s.run();
  if (s.getModelStatus() != vavo::HgModelStatus::kOptimal) return 0;
  return s.getInfo().objective_function_value;
}

// The model with Q and c divided by s, and the solution with its multipliers divided by s.
inline void divide_objective(vavo::HgModel& model, vavo::HgSolution& solution, double s) {
  for (double& v : model.hessian_.value_) v /= s;
  for (double& v : model.lp_.col_cost_) v /= s;
  for (double& v : solution.col_dual) v /= s;
  for (double& v : solution.row_dual) v /= s;
}

inline bool close_to(double value, double expected, double tol = 1e-6) {
  return std::fabs(value - expected) <= tol * std::max(1.0, std::fabs(expected));
}

}  // namespace vavo_test
