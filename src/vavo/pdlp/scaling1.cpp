/*
 * Rescales an LP in place by positive row and column factors and maps solutions back to the
 * original units. scaleProblem resets the accumulated factors, then runs the enabled passes in a
 * fixed order, each measuring the matrix that the one before it left. Every pass hands its factors
 * to applyScaling, which changes the LP and multiplies them into col_scale_ and row_scale_, so
 * unscaleSolution needs a single division per entry. The passes walk start_ by column, so the
 * matrix must be stored column-wise on entry.
 */
#include "vavo/pdlp/scaling1.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "vavo/io/HgIO.hpp"
#include "vavo/lp_data/HgLp.hpp"
#include "vavo/pdlp/linalg.hpp"
#include "vavo/pdlp/pdlp_types.hpp"

namespace vavo {

namespace {
constexpr double kMaxFinite = std::numeric_limits<double>::max();
}  // namespace

double Scaling::computeNorm(const double* values, int count, double p) const {
  if (p == std::numeric_limits<double>::infinity()) return linalg::vectorNorm(values, count, p);
  if (p == 2.0) {
    double s = 0;
    for (int k = 0; k < count; ++k) s += values[k] * values[k];
    return std::sqrt(s);
  }
  // Any other p takes the general power sum: p = 1 on {3, -4} gives 7.
  double s = 0;
  for (int k = 0; k < count; ++k) s += std::pow(std::fabs(values[k]), p);
  return std::pow(s, 1.0 / p);
}

void Scaling::scaleProblem(HgLp& lp, const std::function<bool()>& stop) {
  // Factors restart at 1 in the LP's current size, so nothing from an earlier call leaks into this
  // one.
  col_scale_.assign(lp.num_col_, 1.0);
  row_scale_.assign(lp.num_row_, 1.0);
  is_scaled_ = false;
  if (!params_) return;
  auto stopped = [&]() { return stop && stop(); };
  if (params_->use_ruiz_scaling) {
    hgLogDev(params_->log_options, HgLogType::kInfo, "Applying Ruiz scaling...\n");
    applyRuizScaling(lp, stop);
    is_scaled_ = true;
  }
  // A stop between passes leaves the LP and the accumulated factors in step, so unscaleSolution
  // still undoes exactly what was applied.
  if (stopped()) return;
  if (params_->use_pc_scaling) {
    hgLogDev(params_->log_options, HgLogType::kInfo, "Applying Pock-Chambolle scaling...\n");
    applyPockChambolleScaling(lp);
    is_scaled_ = true;
  }
  if (stopped()) return;
  if (params_->use_l2_scaling) {
    hgLogDev(params_->log_options, HgLogType::kInfo, "Applying L2 norm scaling...\n");
    applyL2Scaling(lp);
    is_scaled_ = true;
  }
}

void Scaling::applyRuizScaling(HgLp& lp, const std::function<bool()>& stop) {
  const auto& a = lp.a_matrix_;
  const double p = params_->ruiz_norm;
  const bool infNorm = p == std::numeric_limits<double>::infinity();
  if (!infNorm) hgLogUser(params_->log_options, HgLogType::kError, "Currently only support infinity norm for Ruiz scaling\n");
  std::vector<double> c(lp.num_col_), r(lp.num_row_);
  // a refers to the matrix that applyScaling rewrites, so each sweep measures the result of the
  // last. Row and column factors of one sweep come from the same values: a lone entry 16 gives c =
  // r = 4 and becomes 16 / (4 * 4) = 1.
  for (int sweep = 0; sweep < params_->ruiz_iterations; ++sweep) {
    if (stop && stop()) return;
    std::fill(r.begin(), r.end(), 0.0);
    for (int j = 0; j < lp.num_col_; ++j) {
      const int count = a.start_[j + 1] - a.start_[j];
      const double g = computeNorm(a.value_.data() + a.start_[j], count, p);
      // An empty or all-zero column keeps factor 1, which avoids a division by zero in
      // applyScaling.
      c[j] = count > 0 && g > 0 ? std::sqrt(g) : 1.0;
      for (int k = a.start_[j]; k < a.start_[j + 1]; ++k) r[a.index_[k]] = std::max(r[a.index_[k]], std::fabs(a.value_[k]));
    }
    for (double& v : r) v = infNorm && v > 0 ? std::sqrt(v) : 1.0;
    applyScaling(lp, c, r);
  }
}

void Scaling::applyPockChambolleScaling(HgLp& lp) {
  const auto& a = lp.a_matrix_;
  const double alpha = params_->pc_alpha;
  if (alpha < 0 || alpha > 2) hgLogUser(params_->log_options, HgLogType::kError, "PC alpha must be in [0, 2]\n");
  std::vector<double> c(lp.num_col_), r(lp.num_row_, 0.0);
  // Columns sum |a|^alpha and rows |a|^(2 - alpha), both gathered in one walk over the columns.
  // With alpha = 1, a column {-9, 16} sums to 25 and gets the factor 5.
  for (int j = 0; j < lp.num_col_; ++j) {
    double s = 0;
    for (int k = a.start_[j]; k < a.start_[j + 1]; ++k) {
      const double v = std::fabs(a.value_[k]);
      s += std::pow(v, alpha);
      r[a.index_[k]] += std::pow(v, 2.0 - alpha);
    }
    c[j] = s > 0 ? std::sqrt(std::pow(s, 1.0 / alpha)) : 1.0;
  }
  for (double& v : r) v = v > 0 ? std::sqrt(std::pow(v, 1.0 / (2.0 - alpha))) : 1.0;
  applyScaling(lp, c, r);
}

void Scaling::applyL2Scaling(HgLp& lp) {
  const auto& a = lp.a_matrix_;
  std::vector<double> c(lp.num_col_), r(lp.num_row_, 0.0);
  for (int j = 0; j < lp.num_col_; ++j) {
    double s = 0;
    for (int k = a.start_[j]; k < a.start_[j + 1]; ++k) {
      s += a.value_[k] * a.value_[k];
      r[a.index_[k]] += a.value_[k] * a.value_[k];
    }
    // The inner root gives the 2-norm and the outer one its square root: a lone entry 16 has s =
    // 256, norm 16 and factor 4.
    c[j] = s > 0 ? std::sqrt(std::sqrt(s)) : 1.0;
  }
  for (double& v : r) v = v > 0 ? std::sqrt(std::sqrt(v)) : 1.0;
  applyScaling(lp, c, r);
}

// Substitutes x * c for x: costs are divided by c and column bounds multiplied by it, so each cost
// term keeps its value. Rows are divided by r on both sides. Factors must be positive, or bounds
// would swap sides.
void Scaling::applyScaling(HgLp& lp, const std::vector<double>& c, const std::vector<double>& r) {
  for (int j = 0; j < lp.num_col_; ++j) {
    lp.col_cost_[j] /= c[j];
    // An infinite lower bound of -inf fails this test and stays as it is; the other three tests do
    // likewise for their sides.
    if (lp.col_lower_[j] >= -kMaxFinite) lp.col_lower_[j] *= c[j];
    if (lp.col_upper_[j] <= kMaxFinite) lp.col_upper_[j] *= c[j];
    col_scale_[j] *= c[j];
  }
  for (int i = 0; i < lp.num_row_; ++i) {
    if (lp.row_lower_[i] >= -kMaxFinite) lp.row_lower_[i] /= r[i];
    if (lp.row_upper_[i] <= kMaxFinite) lp.row_upper_[i] /= r[i];
    row_scale_[i] *= r[i];
  }
  auto& a = lp.a_matrix_;
  for (int j = 0; j < lp.num_col_; ++j)
    for (int k = a.start_[j]; k < a.start_[j + 1]; ++k) a.value_[k] /= r[a.index_[k]] * c[j];
}

void Scaling::unscaleSolution(std::vector<double>& x, std::vector<double>& y) const {
  if (!is_scaled_) return;
  // Entries beyond the stored factors are left unchanged. With a column factor of 4, a scaled x of
  // 8 returns as 2.
  for (size_t j = 0; j < x.size() && j < col_scale_.size(); ++j) x[j] /= col_scale_[j];
  for (size_t i = 0; i < y.size() && i < row_scale_.size(); ++i) y[i] /= row_scale_[i];
}

}  // namespace vavo
