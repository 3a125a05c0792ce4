// What the engine reports: the deviations of its point, the iteration log, and the result in the
// problem's own scale with its certificates.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include "core/log.hpp"
#include "ulmo/simplex_engine.hpp"

namespace zr::ulmo::engine_internal {

const char* status_word(simplex_status s) {
  switch (s) {
    case simplex_status::abnormal: return "abnormal";
    case simplex_status::optimal: return "optimal";
    case simplex_status::primal_infeasible: return "primal infeasible";
    case simplex_status::dual_infeasible: return "dual infeasible";
    case simplex_status::infeasible_or_unbounded: return "infeasible or unbounded";
    case simplex_status::primal_unbounded: return "primal unbounded";
    case simplex_status::dual_unbounded: return "dual unbounded";
    case simplex_status::init: return "init";
    case simplex_status::primal_feasible: return "primal feasible";
    case simplex_status::dual_feasible: return "dual feasible";
    case simplex_status::invalid_problem: return "invalid problem";
  }
  return "unknown";
}

// The largest signed bound violation max(l_j - x_j, x_j - u_j) over all columns: negative when
// every value lies strictly inside its bounds, the most negative double without columns.
double simplex_engine::max_primal_infeasibility() const {
  double v = -std::numeric_limits<double>::max();
  for (int32_t j = 0; j < nt; ++j) v = std::max(v, std::max(lo[j] - x[j], x[j] - up[j]));
  return v;
}

double simplex_engine::max_dual_infeasibility(bool boxed) const {
  double v = 0.0;
  for (int32_t j = 0; j < nt; ++j) {
    if (pos[j] >= 0 || lo[j] == up[j]) continue;
    const bool fl = std::isfinite(lo[j]), fu = std::isfinite(up[j]);
    if (fl && fu) {
      if (!boxed) continue;
      if (x[j] == lo[j]) v = std::max(v, -d[j]);
      else if (x[j] == up[j]) v = std::max(v, d[j]);
      else v = std::max(v, std::fabs(d[j]));
      continue;
    }
    if (!fu) v = std::max(v, -d[j]);
    if (!fl) v = std::max(v, d[j]);
  }
  return v;
}

// The ray [A | I] v = 0 of the basis refined against its residual in long double: an entry that
// is zero in exact terms then comes out at the round-off of the residual, not of the first solve,
// so that the check can tell a blocked direction from a ray.
void simplex_engine::refine_ray() {
  if (!lu.valid() && !refactor()) return;
  std::vector<double>& r = work_col;
  std::vector<long double> sum(m);
  for (int pass = 0; pass < 3; ++pass) {
    std::fill(sum.begin(), sum.end(), 0.0L);
    for (int32_t j = 0; j < nt; ++j) {
      if (cert[j] == 0.0) continue;
      for (int32_t e = a.start[j]; e < a.start[j + 1]; ++e)
        sum[a.index[e]] += static_cast<long double>(a.value[e]) * cert[j];
    }
    bool zero = true;
    for (int32_t i = 0; i < m; ++i) {
      r[i] = static_cast<double>(sum[i]);
      zero = zero && r[i] == 0.0;
    }
    if (zero) return;
    lu.ftran(r);
    for (int32_t k = 0; k < m; ++k) cert[head[k]] -= r[k];
  }
}

// y = B^-T c_B of the working costs.
void simplex_engine::duals_of(std::vector<double>& y) const {
  y.resize(m);
  for (int32_t r = 0; r < m; ++r) y[r] = cwork[head[r]];
  lu.btran(y);
}

// max |A x + s| over the rows.
double simplex_engine::max_primal_residual() const {
  std::vector<double> act(m, 0.0);
  for (int32_t j = 0; j < nt; ++j) {
    if (x[j] == 0.0) continue;
    for (int32_t e = a.start[j]; e < a.start[j + 1]; ++e) act[a.index[e]] += a.value[e] * x[j];
  }
  double v = 0.0;
  for (double r : act) v = std::max(v, std::fabs(r));
  return v;
}

// max |c_B - B^T y| over the basis positions.
double simplex_engine::max_dual_residual() const {
  if (!lu.valid()) return 0.0;
  std::vector<double> y;
  duals_of(y);
  double v = 0.0;
  for (int32_t r = 0; r < m; ++r) v = std::max(v, std::fabs(cwork[head[r]] - column_dot(head[r], y)));
  return v;
}

double simplex_engine::compute_sum_of_primal_infeasibilities() const {
  double s = 0.0;
  for (int32_t j = 0; j < nt; ++j) s += std::max(0.0, std::max(lo[j] - x[j], x[j] - up[j]));
  return s;
}

// -c^T x: on the box problem, the dual infeasibilities weighted by their box bound.
double simplex_engine::compute_sum_of_dual_infeasibilities() const {
  double s = 0.0;
  for (int32_t j = 0; j < nt; ++j) s -= cwork[j] * x[j];
  return s;
}

double simplex_engine::sum_of_dual_infeasible_boxed_costs() const {
  double s = 0.0;
  for (int32_t j = 0; j < nt; ++j) {
    if (pos[j] >= 0 || lo[j] == up[j] || !std::isfinite(lo[j]) || !std::isfinite(up[j])) continue;
    if ((x[j] == up[j] && d[j] > 0.0) || (x[j] == lo[j] && d[j] < 0.0)) s += std::fabs(cost[j]);
  }
  return s;
}

bool simplex_engine::compute_primal_residuals(std::vector<double>& out, std::span<const int32_t> columns) const {
  out.assign(m, 0.0);
  if (columns.size() > 1) {
    std::vector<int32_t> sorted(columns.begin(), columns.end());
    std::sort(sorted.begin(), sorted.end());
    if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) {
      ZR_LOG(error, ulmo, "All column indexes should be unique!");
      return false;
    }
  }
  const auto add = [&](int32_t j) {
    for (int32_t e = a.start[j]; e < a.start[j + 1]; ++e) out[a.index[e]] -= a.value[e] * x[j];
  };
  if (columns.empty()) {
    for (int32_t j = 0; j < nt; ++j) add(j);
  } else {
    for (int32_t j : columns) add(j);
  }
  return true;
}

double simplex_engine::shown_value(int kind) const {
  if (phase == 1) return kind == 1 ? compute_sum_of_primal_infeasibilities() : compute_sum_of_dual_infeasibilities();
  // The minimising objective with its constant (a fixed column's term is part of it here).
  double obj = prob.objective_offset;
  for (int32_t j = 0; j < n; ++j) obj += cost[j] * x[j] + prob.cost[j] * fixed_value[j];
  return obj;
}

void simplex_engine::log_iteration(int kind, int64_t leave, int64_t enter, const char* reason, bool header) {
  if (!opt.show_progress) return;
  static const char* const bar = "|----------------------------------------------------------------------------|------------";
  const int k = phase;
  if (log_lines % 30 == 0 || header) {
    ZR_LOG(info, ulmo, "%s", bar);
    ZR_LOG(info, ulmo, "| iteration | %24s |   leave_var |   enter_var |   phase | reason",
           k == 1 ? "infeasibilities_sum" : "objective_value");
    ZR_LOG(info, ulmo, "%s", bar);
    ++log_lines;
    if (header) return;
  }
  const int64_t freq = std::max<int64_t>(1, opt.display_frequency);
  const bool counted = iter % freq == 0 || leave < 0;
  if (counted) ++log_lines;
  const char* label = kind == 1 ? "prim" : "dual";
  ZR_LOGL(counted ? logs::level_type::info : logs::level_type::debug, ulmo, "print_iteration",
          "| %9zd   %24.9f   %11zd   %11zd   %5s-%d | %s", static_cast<std::ptrdiff_t>(iter), shown_value(kind),
          static_cast<std::ptrdiff_t>(leave), static_cast<std::ptrdiff_t>(enter), label, k, reason);
}

// Bound violations, row residuals |A x + s|, wrong-signed reduced costs and basic reduced
// costs after a phase (written at info level; the solve itself is left as it was).
void simplex_engine::show_deviations() {
  // The duals need factors of the current basis (a report repairs none).
  if (!lu.valid()) refactor(nullptr, false);
  std::vector<double> y(m, 0.0);
  if (lu.valid()) duals_of(y);
  double dinf = 0.0, dres = 0.0;
  for (int32_t j = 0; j < nt; ++j) {
    const double dj = cwork[j] - column_dot(j, y);
    if (pos[j] >= 0) {
      dres = std::max(dres, std::fabs(dj));
      continue;
    }
    if (lo[j] == up[j]) continue;
    if (x[j] == lo[j]) dinf = std::max(dinf, -dj);
    else if (x[j] == up[j]) dinf = std::max(dinf, dj);
    else dinf = std::max(dinf, std::fabs(dj));
  }
  ZR_LOG(info, ulmo, "Current status            = %s (%d)", status_word(status), static_cast<int>(status));
  ZR_LOG(info, ulmo, "Primal infeasib (bounds)  = %.12e", max_primal_infeasibility());
  ZR_LOG(info, ulmo, "Primal residual           = %.12e", max_primal_residual());
  ZR_LOG(info, ulmo, "Dual infeasib (reduced)   = %.12e", dinf);
  ZR_LOG(info, ulmo, "Dual residual             = %.12e", dres);
}

void simplex_engine::log_basic_variable_statistics() const {
  const double tol = opt.primal_tolerance;
  size_t infeasible = 0, slack = 0, at_bound = 0, fixed = 0, free_cols = 0;
  for (int32_t r = 0; r < m; ++r) {
    const int32_t j = head[r];
    if (x[j] > up[j] + tol || x[j] < lo[j] - tol) ++infeasible;
    if (j >= n) ++slack;
    if (lo[j] == up[j]) ++fixed;
    else if (std::fabs(x[j] - lo[j]) < tol || std::fabs(x[j] - up[j]) < tol) ++at_bound;
    else if (!std::isfinite(lo[j]) && !std::isfinite(up[j])) ++free_cols;
  }
  ZR_LOG(info, ulmo, "A matrix: %zd rows, %zd (%zd) columns, %zd non-zero cells", static_cast<size_t>(m),
         static_cast<size_t>(n), static_cast<size_t>(nt), static_cast<size_t>(a.start[n]));
  ZR_LOG(info, ulmo, "Basic infeasibl variables = %zd", infeasible);
  ZR_LOG(info, ulmo, "Basic slack variables     = %zd", slack);
  ZR_LOG(info, ulmo, "Basic variables at bound  = %zd", at_bound);
  ZR_LOG(info, ulmo, "Basic fixed variables     = %zd", fixed);
  ZR_LOG(info, ulmo, "Basic free variables      = %zd", free_cols);
  ZR_LOG(info, ulmo, "Super-basic variables     = %zd", static_cast<size_t>(0));
}

void simplex_engine::log_bar() const {
  ZR_LOG(notice, ulmo, "%s", "|============================================================================|============");
}

simplex_result simplex_engine::finish(simplex_outcome out) {
  res.outcome = out;
  res.row_dual.clear();
  res.reduced_cost.clear();
  res.farkas.clear();
  res.ray.clear();
  res.basis.clear();
  // Duals only from an optimal basis with sound factors.
  if (res.outcome == simplex_outcome::optimal && (lu.valid() || refactor())) {
    refine_basic_values();
    res.basis = head;
    std::vector<double>& y = work_y;
    for (int32_t r = 0; r < m; ++r) y[r] = cost[head[r]];
    lu.btran(y);
    res.row_dual.resize(m);
    for (int32_t i = 0; i < m; ++i) res.row_dual[i] = y[i] * rs[i];
    res.reduced_cost.resize(n);
    for (int32_t j = 0; j < n; ++j) res.reduced_cost[j] = (cost[j] - column_dot(j, y)) / cs[j];
  }
  // Unscaled values (also for the non-optimal ends, for diagnostics).
  res.x.resize(n);
  double obj = 0.0;
  for (int32_t j = 0; j < n; ++j) {
    res.x[j] = x[j] * cs[j] + fixed_value[j];
    obj += prob.cost[j] * res.x[j];
  }
  res.objective = obj;
  // Certificates in the problem's own scale: scaled row i is rs_i times row i, scaled x_j is
  // x_j / cs_j.
  if (res.outcome == simplex_outcome::infeasible && static_cast<int32_t>(cert.size()) == m) {
    res.farkas.resize(m);
    for (int32_t i = 0; i < m; ++i) res.farkas[i] = cert[i] * rs[i];
  } else if (res.outcome == simplex_outcome::unbounded && static_cast<int32_t>(cert.size()) == nt) {
    refine_ray();
    res.ray.resize(n);
    for (int32_t j = 0; j < n; ++j) res.ray[j] = cert[j] * cs[j];
  }
  return res;
}

}  // namespace zr::ulmo::engine_internal
