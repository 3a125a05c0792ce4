#pragma once
// Helpers of the QP tests: dense descriptions of small QPs, the KKT certificate of a QP solution in
// long double (the LP certificate with the gradient Qx + c in place of the costs, plus the reported
// column duals against Qx + c - A'y), and one solve through the solver object.
#include <algorithm>
#include <cmath>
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
};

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

inline bool close_to(double value, double expected, double tol = 1e-6) {
  return std::fabs(value - expected) <= tol * std::max(1.0, std::fabs(expected));
}

}  // namespace vavo_test
