#include "vavo/pdlp/pdlp_check.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "model/point_check.hpp"
#include "vavo/io/HgIO.hpp"

namespace vavo {

PdlpKktMeasures measurePdlpAnswer(const HgLp& lp, const HgSolution& sol) {
  PdlpKktMeasures k;
  const double s = lp.sense_ == ObjSense::kMaximize ? -1.0 : 1.0;
  const int n = lp.num_col_, m = lp.num_row_;
  HgSparseMatrix a = lp.a_matrix_;
  a.ensureColwise();
  std::vector<long double> ax(m, 0.0L), aty(n, 0.0L);
  for (int j = 0; j < n; ++j)
    for (int e = a.start_[j]; e < a.start_[j + 1]; ++e) {
      ax[a.index_[e]] += static_cast<long double>(a.value_[e]) * sol.col_value[j];
      aty[j] += static_cast<long double>(a.value_[e]) * s * sol.row_dual[a.index_[e]];
    }
  long double p2 = 0, d2 = 0, b2 = 0, c2 = 0, dual_obj = s * lp.offset_, primal_obj = s * lp.offset_;
  // Duals in double give the dual function of sides of 1.2e10 only to some 1e-6: the gap is known no
  // closer than the rounding of the largest term of either objective.
  double largest_term = std::fabs(lp.offset_);
  auto dual_term = [&](double side, double multiplier) {
    if (!std::isfinite(side)) {
      d2 += static_cast<long double>(multiplier) * multiplier;
      return;
    }
    largest_term = std::max(largest_term, std::fabs(side * multiplier));
    dual_obj += static_cast<long double>(side) * multiplier;
  };
  for (int i = 0; i < m; ++i) {
    const double lo = lp.row_lower_[i], up = lp.row_upper_[i], y = s * sol.row_dual[i];
    const long double v = std::max({lo - ax[i], ax[i] - up, 0.0L});
    p2 += v * v;
    if (!(std::isfinite(lo) && std::isfinite(up) && lo != up)) {
      const double rhs = std::isfinite(lo) ? lo : std::isfinite(up) ? up : 0.0;
      b2 += static_cast<long double>(rhs) * rhs;
    }
    if (y > 0) dual_term(lo, y);
    if (y < 0) dual_term(up, y);
  }
  for (int j = 0; j < n; ++j) {
    const double c = s * lp.col_cost_[j], z = s * sol.col_dual[j], x = sol.col_value[j];
    const double lo = lp.col_lower_[j], up = lp.col_upper_[j];
    const long double bv = std::max({static_cast<long double>(lo) - x, static_cast<long double>(x) - up, 0.0L});
    p2 += bv * bv;
    c2 += static_cast<long double>(c) * c;
    primal_obj += static_cast<long double>(c) * x;
    largest_term = std::max(largest_term, std::fabs(c * x));
    const long double r = c - aty[j] - z;
    d2 += r * r;
    if (z > 0) dual_term(lo, z);
    if (z < 0) dual_term(up, z);
  }
  k.primal = static_cast<double>(std::sqrt(p2));
  k.dual = static_cast<double>(std::sqrt(d2));
  k.rhs_norm = static_cast<double>(std::sqrt(b2));
  k.cost_norm = static_cast<double>(std::sqrt(c2));
  const long double scale = 1.0L + std::fabs(primal_obj) + std::fabs(dual_obj);
  k.gap = static_cast<double>(std::fabs(primal_obj - dual_obj) / scale);
  k.gap_rounding = static_cast<double>(zr::lp::term_rounding(largest_term) / scale);
  return k;
}

double pdlpPrimalTolerance(const HgOptions& options) {
  return options.kkt_tolerance != 1e-7 ? options.kkt_tolerance : options.primal_feasibility_tolerance;
}

double pdlpLargestViolation(const HgLp& lp, const std::vector<double>& x) {
  HgSparseMatrix a = lp.a_matrix_;
  a.ensureColwise();
  std::vector<long double> ax(lp.num_row_, 0.0L);
  std::vector<double> largest(lp.num_row_, 0.0);
  // A side or a term in double stands for its value only to some units in its last place: three of
  // each, as the answer handed back to the user is checked.
  using zr::lp::few_ulps;
  auto below = [&](long double value, double lower) -> long double {
    return std::isfinite(lower) ? lower - value - few_ulps(lower) : -INFINITY;
  };
  auto above = [&](long double value, double upper) -> long double {
    return std::isfinite(upper) ? value - upper - few_ulps(upper) : -INFINITY;
  };
  long double worst = 0;
  for (int j = 0; j < lp.num_col_; ++j) {
    for (int e = a.start_[j]; e < a.start_[j + 1]; ++e) {
      ax[a.index_[e]] += static_cast<long double>(a.value_[e]) * x[j];
      largest[a.index_[e]] = std::max(largest[a.index_[e]], std::fabs(a.value_[e] * x[j]));
    }
    worst = std::max({worst, below(x[j], lp.col_lower_[j]), above(x[j], lp.col_upper_[j])});
  }
  // A row is known from a point in double no closer than the rounding of its largest term and of its
  // side: terms of 1e10 place the activity of the exact optimum 1.1e-7 off its side, and x = -3 three
  // units in its last place high (presolve's) misses 3e9 x <= -9e9 by 4e-6.
  for (int i = 0; i < lp.num_row_; ++i)
    worst = std::max({worst, below(ax[i], lp.row_lower_[i]) - few_ulps(largest[i]),
                      above(ax[i], lp.row_upper_[i]) - few_ulps(largest[i])});
  return static_cast<double>(worst);
}

bool pdlpPointMeetsRows(const HgLp& lp, const std::vector<double>& x, const HgOptions& options, std::string& failure) {
  if (x.size() != static_cast<size_t>(lp.num_col_)) {
    failure = "no primal solution";
    return false;
  }
  const double worst = pdlpLargestViolation(lp, x), tolerance = pdlpPrimalTolerance(options);
  // The same margin as for the relative measures.
  if (worst <= (1.0 + 1e-6) * tolerance) return true;
  char text[120];
  std::snprintf(text, sizeof text, "a row or bound is violated by %.3g, beyond the primal tolerance %.3g", worst,
                tolerance);
  failure = text;
  return false;
}

void pdlpConfirmOptimal(const char* solver, const HgLp& lp, const HgSolution& solution, const HgOptions& options,
                        HgModelStatus& model_status) {
  std::string failure;
  if (model_status != HgModelStatus::kOptimal || pdlpPointMeetsRows(lp, solution.col_value, options, failure)) return;
  hgLogUser(options.log_options, HgLogType::kWarning,
            "%s: the optimal point fails its check (%s): the model status is left unknown\n", solver, failure.c_str());
  model_status = HgModelStatus::kUnknown;
}

bool pdlpAnswerMeetsTolerance(const HgLp& lp, const HgSolution& sol, const HgOptions& options,
                              std::string& failure) {
  if (!sol.value_valid || !sol.dual_valid || sol.col_value.size() != static_cast<size_t>(lp.num_col_) ||
      sol.col_dual.size() != static_cast<size_t>(lp.num_col_) ||
      sol.row_dual.size() != static_cast<size_t>(lp.num_row_)) {
    failure = "no primal and dual solution";
    return false;
  }
  const bool kkt = options.kkt_tolerance != 1e-7;
  const double tp = pdlpPrimalTolerance(options);
  const double td = kkt ? options.kkt_tolerance : options.dual_feasibility_tolerance;
  const double tg = kkt ? options.kkt_tolerance : options.pdlp_optimality_tolerance;
  const PdlpKktMeasures k = measurePdlpAnswer(lp, sol);
  // A small margin for the rounding between the solver's sums and these.
  constexpr double kMargin = 1.0 + 1e-6;
  const bool ok = k.primal <= kMargin * tp * (1.0 + k.rhs_norm) && k.dual <= kMargin * td * (1.0 + k.cost_norm) &&
                  k.gap <= kMargin * tg + k.gap_rounding;
  if (ok) return pdlpPointMeetsRows(lp, sol.col_value, options, failure);
  char text[200];
  std::snprintf(text, sizeof text, "relative primal residual %.3g, dual residual %.3g, gap %.3g",
                k.primal / (1.0 + k.rhs_norm), k.dual / (1.0 + k.cost_norm), k.gap);
  failure = text;
  return false;
}

}  // namespace vavo
