/*
 * Gives a penalty method on an LP its starting point, row residuals and one-column minimisation
 * steps. initialize sets column values and multipliers; the row values must be filled in before a
 * residual function reads them. The two minimize functions gather one column's entries, let
 * moveComponent choose the new value, then correct the touched rows, so a sweep needs no fresh
 * matrix product. minimizeComponentQP stores absolute residuals and minimizeComponentIca reads
 * signed ones, so the two must not share a residual vector.
 */
#include "vavo/icrash/ICrashUtil.hpp"

#include <algorithm>
#include <cmath>

#include "vavo/io/HgIO.hpp"

namespace vavo {

// The sense field is not changed, so a second call on a maximisation LP would turn the costs back.
void convertToMinimization(HgLp& lp) {
  if (lp.sense_ != ObjSense::kMinimize)
    for (double& c : lp.col_cost_) c = -c;
}

bool initialize(const HgLp& lp, HgSolution& solution, std::vector<double>& lambda) {
  solution.clear();
  solution.col_value.assign(lp.num_col_, 0.0);
  // Bounds [-1, 4] give 0, [2, 5] give 2 and [-5, -2] give -2.
  for (int col = 0; col < lp.num_col_; col++) {
    const double lower = lp.col_lower_[col], upper = lp.col_upper_[col];
    if (lower <= 0 && upper >= 0) {
      solution.col_value[col] = 0;
    } else if (lower > 0) {
      solution.col_value[col] = lower;
    } else if (upper < 0) {
      solution.col_value[col] = upper;
    } else {
      inner_log_e(hgFormatToString("ICrash error: setting initial value for column %d\n", col).c_str());
      return false;
    }
  }
  lambda.assign(lp.num_row_, 0.0);
  return true;
}

double vectorProduct(const std::vector<double>& v1, const std::vector<double>& v2) {
  double sum = 0;
  for (size_t i = 0; i < v1.size(); i++) sum += v1[i] * v2[i];
  return sum;
}

void updateResidual(bool piecewise, const HgLp& lp, const HgSolution& sol, std::vector<double>& residual) {
  residual.assign(lp.num_row_, 0.0);
  for (int row = 0; row < lp.num_row_; row++) {
    const double v = sol.row_value[row];
    // For a row [1, 3] the piecewise form gives 1 at v = 0, 0 at v = 2 and 2 at v = 5.
    if (!piecewise) {
      residual[row] = std::fabs(lp.row_upper_[row] - v);
    } else if (v <= lp.row_lower_[row]) {
      residual[row] = lp.row_lower_[row] - v;
    } else if (v >= lp.row_upper_[row]) {
      residual[row] = v - lp.row_upper_[row];
    }
  }
}

// Writes in place without sizing, so residual must already hold num_row_ entries.
void updateResidualFast(const HgLp& lp, const HgSolution& sol, std::vector<double>& residual) {
  for (int row = 0; row < lp.num_row_; row++) residual[row] = std::fabs(lp.row_upper_[row] - sol.row_value[row]);
}

void updateResidualIca(const HgLp& lp, const HgSolution& sol, std::vector<double>& residual) {
  for (int row = 0; row < lp.num_row_; row++) residual[row] = lp.row_upper_[row] - sol.row_value[row];
}

namespace {

// The minimiser of the column's penalty term clipped by the bound on its side; moves the point.
void moveComponent(int col, double mu, double b, double a, const HgLp& lp, double& objective, HgSolution& sol,
                   double& delta) {
  const double x0 = sol.col_value[col];
  const double h = 0.5 / mu;
  // Zero of the derivative of c x + h (a x^2 + 2 b x); a must not be zero. With c = 1, mu = 0.5,
  // one entry 2 in a row with U = 4 and a zero start, h = 1, b = -8 and a = 4, so theta = 7.5 / 4
  // = 1.875.
  double theta = -(0.5 * lp.col_cost_[col] + h * b) / (h * a);
  if (theta > 0)
    theta = std::min(lp.col_upper_[col], theta);
  else
    theta = std::max(lp.col_lower_[col], theta);
  delta = theta - x0;
  sol.col_value[col] = x0 + delta;
  // Tracks the linear cost alone; the penalty is not part of this objective.
  objective += lp.col_cost_[col] * delta;
}

}  // namespace

void minimizeComponentQP(int col, double mu, const HgLp& lp, double& objective, std::vector<double>& residual,
                         HgSolution& sol) {
  const HgSparseMatrix& a = lp.a_matrix_;
  const double x0 = sol.col_value[col];
  double b = 0, a2 = 0;
  for (int k = a.start_[col]; k < a.start_[col + 1]; k++) {
    const int row = a.index_[k];
    const double v = a.value_[k];
    // The signed residual: its absolute value (the stored one) points the step the wrong way for rows
    // above their bound, and the penalty iterations then drift away from the rows.
    b += v * (-(lp.row_upper_[row] - sol.row_value[row]) - v * x0);
    a2 += v * v;
  }
  double delta = 0;
  moveComponent(col, mu, b, a2, lp, objective, sol, delta);
  for (int k = a.start_[col]; k < a.start_[col + 1]; k++) {
    const int row = a.index_[k];
    sol.row_value[row] += a.value_[k] * delta;
    residual[row] = std::fabs(lp.row_upper_[row] - sol.row_value[row]);
  }
}

void minimizeComponentIca(int col, double mu, const std::vector<double>& lambda, const HgLp& lp, double& objective,
                          std::vector<double>& residual, HgSolution& sol) {
  const HgSparseMatrix& a = lp.a_matrix_;
  const double x0 = sol.col_value[col];
  double b = 0, a2 = 0;
  for (int k = a.start_[col]; k < a.start_[col + 1]; k++) {
    const int row = a.index_[k];
    const double v = a.value_[k];
    // Taking out v * x0 leaves the row without this column. lambda shifts the residual inside the
    // square, so the term minimised is |Ax - U + lambda|^2 / (2 mu).
    b += v * (-residual[row] - v * x0 + lambda[row]);
    a2 += v * v;
  }
  double delta = 0;
  moveComponent(col, mu, b, a2, lp, objective, sol, delta);
  for (int k = a.start_[col]; k < a.start_[col + 1]; k++) {
    const int row = a.index_[k];
    residual[row] -= a.value_[k] * delta;
    sol.row_value[row] += a.value_[k] * delta;
  }
}

}  // namespace vavo
