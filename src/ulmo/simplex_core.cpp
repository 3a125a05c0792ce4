#include "ulmo/simplex_core.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <span>
#include <utility>

#include "core/log.hpp"
#include "core/math/value_text.hpp"
#include "ulmo/simplex_engine.hpp"
#include "ulmo/crash.hpp"
#include "ulmo/scaling_cr.hpp"
#include "ulmo/singular_dump.hpp"
#include "ulmo/solution_check.hpp"

namespace zr::ulmo {


void geometric_scaling(const lp_problem& p, std::vector<double>& rs, std::vector<double>& cs) {
  rs.assign(p.rows, 1.0);
  cs.assign(p.cols, 1.0);
  std::vector<double> rmin(p.rows), rmax(p.rows);
  for (int pass = 0; pass < 6; ++pass) {
    std::fill(rmin.begin(), rmin.end(), engine_internal::inf);
    std::fill(rmax.begin(), rmax.end(), 0.0);
    for (int32_t j = 0; j < p.cols; ++j) {
      for (int32_t e = p.a.start[j]; e < p.a.start[j + 1]; ++e) {
        const double v = std::fabs(p.a.value[e]) * cs[j];
        if (v == 0.0) continue;
        const int32_t i = p.a.index[e];
        rmin[i] = std::min(rmin[i], v);
        rmax[i] = std::max(rmax[i], v);
      }
    }
    for (int32_t i = 0; i < p.rows; ++i)
      rs[i] = rmax[i] > 0.0 ? 1.0 / std::sqrt(rmin[i] * rmax[i]) : 1.0;
    for (int32_t j = 0; j < p.cols; ++j) {
      double lo = engine_internal::inf, hi = 0.0;
      for (int32_t e = p.a.start[j]; e < p.a.start[j + 1]; ++e) {
        const double v = std::fabs(p.a.value[e]) * rs[p.a.index[e]];
        if (v == 0.0) continue;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
      }
      cs[j] = hi > 0.0 ? 1.0 / std::sqrt(lo * hi) : 1.0;
    }
  }
  // Powers of two keep the scaled data exact.
  for (double& v : rs) v = std::exp2(std::round(std::log2(v)));
  for (double& v : cs) v = std::exp2(std::round(std::log2(v)));
}

void max_value_scaling(const lp_problem& p, std::vector<double>& rs, std::vector<double>& cs) {
  geometric_scaling(p, rs, cs);
  std::vector<double> rmax(p.rows, 0.0);
  for (int32_t j = 0; j < p.cols; ++j)
    for (int32_t e = p.a.start[j]; e < p.a.start[j + 1]; ++e) {
      const int32_t i = p.a.index[e];
      rmax[i] = std::max(rmax[i], std::fabs(p.a.value[e]) * rs[i] * cs[j]);
    }
  for (int32_t i = 0; i < p.rows; ++i)
    if (rmax[i] > 0.0) rs[i] *= std::exp2(-std::round(std::log2(rmax[i])));
  for (int32_t j = 0; j < p.cols; ++j) {
    double cmax = 0.0;
    for (int32_t e = p.a.start[j]; e < p.a.start[j + 1]; ++e)
      cmax = std::max(cmax, std::fabs(p.a.value[e]) * rs[p.a.index[e]] * cs[j]);
    if (cmax > 0.0) cs[j] *= std::exp2(-std::round(std::log2(cmax)));
  }
}

bool shift_if_needed(bool nonpositive, double margin, double& d, double& cost) {
  const double target = nonpositive ? -margin : margin;
  if (nonpositive ? !(d > target) : !(d < target)) return false;
  cost -= d - target;
  d = target;
  return true;
}

namespace engine_internal {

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


void simplex_engine::apply_scaling() {
  if (opt.scaling && opt.scale_method == scaling_method::curtis_reid) {
    if (curtis_reid_multipliers(prob.a, rs, cs)) {
      // The column factors C of the scaled model are the reciprocals of the multipliers.
      double lo_c = std::numeric_limits<double>::max(), hi_c = -std::numeric_limits<double>::max();
      for (double v : cs) {
        lo_c = std::min(lo_c, 1.0 / v);
        hi_c = std::max(hi_c, 1.0 / v);
      }
      ZR_LOG(info, ulmo, "Curtis-Reid scaling applied (coefficient equilibration). {column min val = %s, column max val = %s}",
             math::value_to_string(lo_c, "%g"), math::value_to_string(hi_c, "%g"));
    }
  } else if (opt.scaling && opt.scale_method == scaling_method::max_value) {
    max_value_scaling(prob, rs, cs);
  } else if (opt.scaling) {
    geometric_scaling(prob, rs, cs);
  } else {
    rs.assign(m, 1.0);
    cs.assign(n, 1.0);
  }
}

bool simplex_engine::setup() {
  m = prob.rows;
  n = prob.cols;
  nt = n + m;
  apply_scaling();
  a.rows = m;
  a.cols = nt;
  a.start.assign(1, 0);
  a.index.clear();
  a.value.clear();
  for (int32_t j = 0; j < n; ++j) {
    for (int32_t e = prob.a.start[j]; e < prob.a.start[j + 1]; ++e) {
      if (prob.a.value[e] == 0.0) continue;
      a.index.push_back(prob.a.index[e]);
      a.value.push_back(prob.a.value[e] * rs[prob.a.index[e]] * cs[j]);
    }
    a.start.push_back(static_cast<int32_t>(a.index.size()));
  }
  for (int32_t i = 0; i < m; ++i) {
    a.index.push_back(i);
    a.value.push_back(1.0);
    a.start.push_back(static_cast<int32_t>(a.index.size()));
  }
  // Row copy for pivot rows computed from sparse B^-T e_r.
  ar_start.assign(m + 1, 0);
  const int32_t nz = a.start[n];
  for (int32_t e = 0; e < nz; ++e) ++ar_start[a.index[e] + 1];
  for (int32_t i = 0; i < m; ++i) ar_start[i + 1] += ar_start[i];
  ar_index.resize(nz);
  ar_value.resize(nz);
  {
    std::vector<int32_t> fill(ar_start.begin(), ar_start.end() - 1);
    for (int32_t j = 0; j < n; ++j)
      for (int32_t e = a.start[j]; e < a.start[j + 1]; ++e) {
        const int32_t k = fill[a.index[e]]++;
        ar_index[k] = j;
        ar_value[k] = a.value[e];
      }
  }
  ap_start.assign(1, 0);
  ap_index.clear();
  ap_value.clear();
  for (int32_t j = 0; j < n; ++j) {
    for (int32_t e = a.start[j]; e < a.start[j + 1]; ++e) {
      ap_index.push_back(a.index[e]);
      ap_value.push_back(a.value[e]);
    }
    while (ap_index.size() % 2 != 0) {
      ap_index.push_back(0);
      ap_value.push_back(0.0);
    }
    ap_start.push_back(static_cast<int32_t>(ap_index.size()));
  }
  cost.assign(nt, 0.0);
  lo.assign(nt, 0.0);
  up.assign(nt, 0.0);
  // A fixed column's part of a row is a constant: kept in the slack, it would be as large as the
  // row's biggest term and hide the change of its other terms below that term's last digit
  // (6000000002 x0 - 4 x3 = -18000000034 with x0 = -3 let -4 x3 miss -16 by 1e-7 unseen), so
  // it moves the row's sides.
  fixed_value.assign(n, 0.0);
  std::vector<long double> held(m, 0.0L);
  for (int32_t j = 0; j < n; ++j) {
    cost[j] = prob.cost[j] * cs[j];
    if (prob.col_lower[j] == prob.col_upper[j] && std::isfinite(prob.col_lower[j]) && prob.col_lower[j] != 0.0) {
      fixed_value[j] = prob.col_lower[j];
      for (int32_t e = prob.a.start[j]; e < prob.a.start[j + 1]; ++e)
        held[prob.a.index[e]] += static_cast<long double>(prob.a.value[e]) * fixed_value[j];
      continue;
    }
    lo[j] = prob.col_lower[j] / cs[j];
    up[j] = prob.col_upper[j] / cs[j];
  }
  for (int32_t i = 0; i < m; ++i) {
    lo[n + i] = -static_cast<double>(prob.row_upper[i] - held[i]) * rs[i];
    up[n + i] = -static_cast<double>(prob.row_lower[i] - held[i]) * rs[i];
  }
  lo_orig = lo;
  up_orig = up;
  cwork = cost;
  d.assign(nt, 0.0);
  work_y.assign(m, 0.0);
  work_col.assign(m, 0.0);
  rho.assign(m, 0.0);
  tau.assign(m, 0.0);
  dse_tau.assign(m, 0.0);
  row_val.assign(nt, 0.0);
  row_mark.assign(nt, 0);
  col_state.assign(nt, 0);
  row_nz.clear();
  weight.assign(nt, 1.0);
  beta.assign(m, 1.0);
  initialize_prices();
  for (int32_t j = 0; j < nt; ++j)
    if (!(lo[j] <= up[j])) {
      ZR_LOG(error, ulmo, "Variable lower bounds should (%f) be smaller than variable upper bounds (%f)!", lo[j], up[j]);
      return false;
    }
  return true;
}

// All-slack basis; every structural column at the bound nearest to zero.
void simplex_engine::initial_basis() {
  x.assign(nt, 0.0);
  for (int32_t j = 0; j < n; ++j) {
    if (std::isfinite(lo[j]) && std::isfinite(up[j]))
      x[j] = std::fabs(lo[j]) < std::fabs(up[j]) ? lo[j] : up[j];  // a symmetric box: its upper bound
    else if (std::isfinite(lo[j]))
      x[j] = lo[j];
    else if (std::isfinite(up[j]))
      x[j] = up[j];
  }
  head.resize(m);
  pos.assign(nt, -1);
  for (int32_t i = 0; i < m; ++i) {
    head[i] = n + i;
    pos[n + i] = i;
  }
  // Primal: a singleton column whose cost pulls it to its other bound starts there.
  if (!opt.dual && opt.singleton_columns) {
    for (int32_t j = 0; j < n; ++j) {
      if (a.start[j + 1] - a.start[j] != 1 || lo[j] == up[j]) continue;
      if (cost[j] > 0.0 && std::isfinite(lo[j]) && x[j] == up[j]) x[j] = lo[j];
      else if (cost[j] < 0.0 && std::isfinite(up[j]) && x[j] == lo[j]) x[j] = up[j];
    }
  }
  // The dual keeps the crash away from columns with a cost, so the start stays dual feasible.
  if (opt.crash) triangular_crash(a, n, cost, lo, up, opt.dual, head, pos, x);
  lu.rule = opt.update_rule;
  lu.pivot_tolerance = opt.lu_singular_threshold;
  lu.relative_threshold = opt.lu_pivot_threshold;
  lu.markowitz_columns = opt.markowitz_columns;
  lu.zero_count_limit = opt.zero_count_limit;
  lu.eta_capacity = std::max(1, opt.refactor_period);
}

// |B|_inf times the bound of |B^-1|_inf from the factors: the condition-number bound of the
// basis (1 for the all-slack basis), +infinity without factors.
double simplex_engine::compute_upper_bound_condition_number() const {
  if (lu.update_count() != 0) {
    ZR_LOG(error, ulmo, "Basis should be refactorized! (updates = %zd)", static_cast<size_t>(lu.update_count()));
    return std::numeric_limits<double>::infinity();
  }
  if (m == 0) return 0.0;
  std::vector<double> row_sum(m, 0.0);
  for (int32_t r = 0; r < m; ++r) {
    const int32_t j = head[r];
    for (int32_t e = a.start[j]; e < a.start[j + 1]; ++e) row_sum[a.index[e]] += std::fabs(a.value[e]);
  }
  const double norm = *std::max_element(row_sum.begin(), row_sum.end());
  return norm == 0.0 ? 0.0 : norm * lu.compute_upper_bound_inverse_infinity_norm();
}

bool simplex_engine::refactor(bool* repaired) {
  if (repaired != nullptr) *repaired = false;
  if (nt == 0 || static_cast<int32_t>(a.start.size()) != nt + 1 || cost.size() != static_cast<size_t>(nt)) {
    ZR_LOG(error, ulmo, "LP model not initialized");
    return false;
  }
  size_t repaired_count = 0;
  // A basis that fails to factorize is repaired once; the repaired basis must factorize.
  for (int attempt = 0; attempt < 2; ++attempt) {
    ++res.refactorizations;
    if (lu.factorize(a, head)) {
      if (opt.update_rule != lu_update::forrest_tomlin) return true;
      // The Forrest-Tomlin form against the LU it was built from: every column the first time
      // in the process, about sixteen after that.
      static std::atomic<bool> full_check_done{false};
      const bool full = !full_check_done.load();
      double fe = 0.0, be = 0.0;
      lu.forrest_tomlin_self_check(full, fe, be);
      if (full) full_check_done.store(true);
      if (std::max(fe, be) > 1e-3) {
        ZR_LOG(warning, ulmo, "FTS: factorization self-check failed (ftran rel = %g, btran rel = %g%s); LU->FT mapping mismatch.",
               fe, be, full ? ", full sweep" : "");
        lu.clear();
        return false;
      }
      if (full)
        ZR_LOG(info, ulmo, "FTS: factorization full self-check passed (ftran rel = %g, btran rel = %g over %zd columns).",
               fe, be, static_cast<size_t>(m));
      else if (std::max(fe, be) > 1e-6)
        ZR_LOG(warning, ulmo, "FTS: factorization probe relative error (ftran = %g, btran = %g); numerical drift, continuing.",
               fe, be);
      return true;
    }
    if (attempt > 0) {
      // A warning: the caller may still answer (another method or setting); an error logged
      // here would withdraw that answer.
      ZR_LOG(warning, ulmo, "Singular-basis repair: re-factorization still singular after substituting %zd logical column(s).",
             repaired_count);
      return false;
    }
    dump_singular_basis_once(a, n, head, lu.singular_positions, opt.singular_basis_dump);
    // Replace the columns left without pivot by the logicals of the rows left without pivot.
    const auto& sp = lu.singular_positions;
    const auto& sr = lu.singular_rows;
    const size_t cnt = std::min(sp.size(), sr.size());
    if (cnt == 0) return false;
    // A method that keeps pivoting its way back into a singular basis makes no progress: after
    // a few repairs it gives up, and the caller moves on to the next method or settings.
    if (++method_repairs > max_method_repairs) {
      ZR_LOG(warning, ulmo, "Basis turned singular %d times in this run of the simplex; giving up on it.",
             max_method_repairs);
      lu.clear();
      return false;
    }
    // Each repair makes the factorization choose steadier pivots (less growth, so fewer
    // pivots mistaken for zero), up to 0.9 of the column's largest entry.
    lu.relative_threshold = std::min(0.9, std::max(0.1, 3.0 * lu.relative_threshold));
    if (repaired != nullptr) *repaired = true;
    for (size_t t = 0; t < cnt; ++t) {
      const int32_t r = sp[t];
      const int32_t slack = n + sr[t];
      if (pos[slack] >= 0) {
        ZR_LOG(warning, ulmo, "Singular-basis repair: slack var %zd (row %zd) already basic at pos %zd; cannot repair safely.",
               static_cast<size_t>(slack), static_cast<size_t>(sr[t]), static_cast<size_t>(pos[slack]));
        return false;
      }
      const int32_t old = head[r];
      pos[old] = -1;
      if (x[old] < lo[old]) x[old] = lo[old];
      if (x[old] > up[old]) x[old] = up[old];
      if (!std::isfinite(x[old])) x[old] = 0.0;
      head[r] = slack;
      pos[slack] = r;
      beta_dse = false;
    }
    repaired_count = cnt;
    if (in_dual)
      ZR_LOG(warning, ulmo, "Dual: repaired singular basis at iteration <%zd> (substituted %zd logical column(s)).",
             static_cast<size_t>(iter), cnt);
    else
      ZR_LOG(warning, ulmo, "Repaired singular basis at iteration <%lld> (substituted %zu logical column(s)).",
             static_cast<long long>(iter), cnt);
  }
  return false;
}

void simplex_engine::compute_basic_values() {
  // The values of a basis with updates would mix the old factors with the new basis.
  if (lu.update_count() != 0) {
    ZR_LOG(error, ulmo, "Basis should be refactorized!");
    return;
  }
  std::vector<double>& rhs = work_col;
  std::fill(rhs.begin(), rhs.end(), 0.0);
  for (int32_t j = 0; j < nt; ++j) {
    if (pos[j] >= 0 || x[j] == 0.0) continue;
    for (int32_t e = a.start[j]; e < a.start[j + 1]; ++e) rhs[a.index[e]] -= a.value[e] * x[j];
  }
  lu.ftran(rhs);
  for (int32_t r = 0; r < m; ++r) x[head[r]] = rhs[r];
}

void simplex_engine::refine_basic_values() {
  std::vector<double>& r = work_col;
  std::vector<long double> sum(m);
  long double previous = INFINITY;
  for (int pass = 0; pass < 3; ++pass) {
    std::fill(sum.begin(), sum.end(), 0.0L);
    for (int32_t j = 0; j < nt; ++j) {
      if (x[j] == 0.0) continue;
      for (int32_t e = a.start[j]; e < a.start[j + 1]; ++e)
        sum[a.index[e]] += static_cast<long double>(a.value[e]) * x[j];
    }
    long double norm = 0.0L;
    for (int32_t i = 0; i < m; ++i) {
      r[i] = static_cast<double>(-sum[i]);
      norm = std::max(norm, std::fabs(sum[i]));
    }
    if (norm == 0.0L || !(norm < previous)) return;
    previous = norm;
    lu.ftran(r);
    for (int32_t k = 0; k < m; ++k) x[head[k]] += r[k];
  }
}

// d := c - A^T y with B^T y = c_B; basic entries 0.
void simplex_engine::compute_reduced_costs(const std::vector<double>& c) {
  std::vector<double>& y = work_y;
  for (int32_t r = 0; r < m; ++r) y[r] = c[head[r]];
  lu.btran(y);
  for (int32_t j = 0; j < nt; ++j) d[j] = pos[j] >= 0 ? 0.0 : c[j] - column_dot(j, y);
  reduced_cost_listeners.notify();
  d_precise = lu.valid() && lu.update_count() == 0;
  adapt_dual_tolerance(c);
}

// The reduced costs of the basic columns (zero in exact arithmetic) measure the error of the
// duals in work_y; no reduced cost is more precise, so a larger one raises the dual
// feasibility tolerance to it, up to 1e-4.
void simplex_engine::adapt_dual_tolerance(const std::vector<double>& c) {
  double r = 0.0;
  for (int32_t i = 0; i < m; ++i) {
    const int32_t j = head[i];
    r = std::max(r, std::fabs(c[j] - column_dot(j, work_y)));
  }
  if (!(r > opt.dual_tolerance)) return;
  const double t = std::min(r, 1e-4);
  if (t <= opt.dual_tolerance) return;
  ZR_LOG(notice, ulmo, "Changing dual feasibility tolerance to %g (residual = %g)", t, r);
  opt.dual_tolerance = t;
}

bool simplex_engine::fresh_state() {
  if (!refactor()) return false;
  compute_basic_values();
  compute_reduced_costs(cwork);
  return true;
}

// Pivot row alpha_j = rho^T a_j over the non-basic columns that can move; row-wise when rho
// is sparse, column-wise otherwise.
bool simplex_engine::pivot_row_input_ok(const std::vector<double>& r) const {
  if (static_cast<int32_t>(r.size()) == m) return true;
  ZR_LOG(error, ulmo, "Compute update row: input row-vector size(%zd) != rows(%zd)", r.size(), static_cast<size_t>(m));
  return false;
}

void simplex_engine::compute_pivot_row(const std::vector<double>& r) {
  // Row-wise costs the lengths of the rows rho touches (scattered), column-wise about every
  // entry of the matrix: the cheaper one is taken.
  int64_t row_work = 0;
  for (int32_t i = 0; i < m; ++i)
    if (r[i] != 0.0) row_work += ar_start[i + 1] - ar_start[i] + 1;
  // row_val is zero outside row_nz between calls: the row-wise pass accumulates into it, the
  // column-wise pass writes every entry.
  // Once the column arrays outgrow the core's own cache (64k columns: half a megabyte of
  // values), most of the row-wise pass's scattered loads miss while the column-wise pass
  // streams: the row-wise pass then pays only while it does a tenth of the work (measured on
  // transportation models of 90 000 and 1 000 000 columns).
  const double row_share = nt > 65536 ? 0.1 : 0.5;
  if (static_cast<double>(row_work) < row_share * static_cast<double>(ar_start[m] + m)) {
    for (int32_t j : row_nz) row_val[j] = 0.0;
    row_nz.clear();
    if (active_ok) {
      // The same entries, sums and order as below, with the one-byte column states.
      uint8_t* st = col_state.data();
      double* val = row_val.data();
      for (int32_t i = 0; i < m; ++i) {
        const double ri = r[i];
        if (ri == 0.0) continue;
        for (int32_t e = ar_start[i]; e < ar_start[i + 1]; ++e) {
          const int32_t j = ar_index[e];
          const uint8_t c = st[j];
          if (!(c & in_list)) continue;
          if (!(c & gathered)) {
            st[j] = c | gathered;
            row_nz.push_back(j);
          }
          val[j] += ri * ar_value[e];
        }
        const int32_t sl = n + i;
        if ((st[sl] & (in_list | gathered)) == in_list) {
          st[sl] |= gathered;
          row_nz.push_back(sl);
          val[sl] = ri;
        }
      }
      size_t k = 0;
      const double drop = opt.drop_tolerance;
      for (int32_t j : row_nz) {
        st[j] &= static_cast<uint8_t>(~gathered);
        if (std::fabs(val[j]) > drop) row_nz[k++] = j;
        else val[j] = 0.0;
      }
      row_nz.resize(k);
      return;
    }
    for (int32_t i = 0; i < m; ++i) {
      const double ri = r[i];
      if (ri == 0.0) continue;
      for (int32_t e = ar_start[i]; e < ar_start[i + 1]; ++e) {
        const int32_t j = ar_index[e];
        if (pos[j] >= 0) continue;
        if (!row_mark[j]) { row_mark[j] = 1; row_nz.push_back(j); }
        row_val[j] += ri * ar_value[e];
      }
      const int32_t s = n + i;
      if (pos[s] < 0 && !row_mark[s]) { row_mark[s] = 1; row_nz.push_back(s); row_val[s] = ri; }
    }
    size_t k = 0;
    for (int32_t j : row_nz) {
      row_mark[j] = 0;
      if (std::fabs(row_val[j]) > opt.drop_tolerance && lo[j] != up[j]) row_nz[k++] = j;
      else row_val[j] = 0.0;
    }
    row_nz.resize(k);
  } else {
    // Written through raw pointers without a branch on the value: the drop test is
    // unpredictable, and the support never exceeds nt.
    row_nz.resize(nt);
    int32_t* out = row_nz.data();
    double* val = row_val.data();
    const double drop = opt.drop_tolerance;
    const int32_t* pi = ap_index.data();
    const double* pv = ap_value.data();
    const double* y = r.data();
    size_t k = 0;
    const auto entry = [&](int32_t j) {
      double v;
      if (j < n) {
        // Summed in the order of the column's cells, as column_dot does.
        v = 0.0;
        for (int32_t e = ap_start[j]; e < ap_start[j + 1]; e += 2) {
          v += pv[e] * y[pi[e]];
          v += pv[e + 1] * y[pi[e + 1]];
        }
      } else {
        v = y[j - n];
      }
      const bool keep = std::fabs(v) > drop;
      val[j] = keep ? v : 0.0;
      out[k] = j;
      k += keep;
    };
    if (active_ok) {
      // The columns outside the list are zero already (see rebuild_active and the dual's pivot).
      for (int32_t j : active) entry(j);
    } else {
      for (int32_t j = 0; j < nt; ++j) {
        if (pos[j] >= 0 || lo[j] == up[j]) {
          val[j] = 0.0;
          continue;
        }
        entry(j);
      }
    }
    row_nz.resize(k);
  }
}

bool simplex_engine::time_reached(simplex_outcome& out) const {
  if (opt.time_limit > 0.0 &&
      std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() > opt.time_limit) {
    out = simplex_outcome::time_limit;
    return true;
  }
  return false;
}

bool simplex_engine::limit_reached(simplex_outcome& out) const {
  if (opt.iteration_limit > 0 && iter >= opt.iteration_limit) {
    out = simplex_outcome::iteration_limit;
    return true;
  }
  if (opt.time_limit > 0.0 && (iter & 15) == 0) {
    const double el = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (el > opt.time_limit) {
      out = simplex_outcome::time_limit;
      return true;
    }
  }
  return false;
}

double simplex_engine::max_primal_infeasibility() const {
  double v = 0.0;
  for (int32_t r = 0; r < m; ++r) {
    const int32_t j = head[r];
    v = std::max(v, std::max(lo[j] - x[j], x[j] - up[j]));
  }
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

// Moves boxed non-basic columns to the bound their reduced cost asks for; true when any moved
// (the basic values are then stale).
bool simplex_engine::flip_boxed_to_dual_feasible() {
  const double tol = opt.dual_tolerance;
  bool moved = false;
  for (int32_t j = 0; j < nt; ++j) {
    if (pos[j] >= 0 || lo[j] == up[j] || !std::isfinite(lo[j]) || !std::isfinite(up[j])) continue;
    if (d[j] > tol && x[j] != lo[j]) { x[j] = lo[j]; moved = true; }
    else if (d[j] < -tol && x[j] != up[j]) { x[j] = up[j]; moved = true; }
  }
  return moved;
}

// ---------------------------------------------------------------- primal simplex

void simplex_engine::primal_perturb() {
  // Seeded from the solver's seed when the random generator is on, else always the same.
  const uint64_t seed = opt.random_ties ? 0xd1b54a32d192ed03ULL * (opt.random_seed + 1) : 0;
  uint64_t s = 0x9e3779b97f4a7c15ULL ^ seed;
  cwork = cost;
  for (int32_t j = 0; j < n; ++j) {
    s ^= s << 13; s ^= s >> 7; s ^= s << 17;
    const double r = static_cast<double>(s >> 11) * 0x1.0p-53;
    const double mag = (1.0 + std::fabs(cost[j])) * 1e-7 * (0.5 + r);
    // Push each cost towards keeping the variable at its current bound.
    if (x[j] == up[j] && std::isfinite(up[j]) && !(x[j] == lo[j]))
      cwork[j] -= mag;
    else
      cwork[j] += mag;
  }
  // Widening the bounds of the basic columns by a small random amount breaks ties of the
  // ratio test on primal-degenerate models; the widening is removed before the end. The
  // non-basic columns keep their bounds: moving them with their bounds would shift the basic
  // values and could push a feasible basis back into phase one.
  s = 0x2545f4914f6cdd1dULL ^ seed;
  for (int32_t j = 0; j < nt; ++j) {
    if (lo_orig[j] == up_orig[j] || pos[j] < 0) continue;
    s ^= s << 13; s ^= s >> 7; s ^= s << 17;
    const double r = 0.5 + static_cast<double>(s >> 11) * 0x1.0p-53;
    if (std::isfinite(lo[j])) lo[j] = lo_orig[j] - 1e-7 * r * (1.0 + std::fabs(lo_orig[j]));
    s ^= s << 13; s ^= s >> 7; s ^= s << 17;
    const double r2 = 0.5 + static_cast<double>(s >> 11) * 0x1.0p-53;
    if (std::isfinite(up[j])) up[j] = up_orig[j] + 1e-7 * r2 * (1.0 + std::fabs(up_orig[j]));
    if (pos[j] < 0) {
      if (x[j] == lo_orig[j]) x[j] = lo[j];
      else if (x[j] == up_orig[j]) x[j] = up[j];
    }
  }
}

void simplex_engine::remove_bound_perturbation() {
  for (int32_t j = 0; j < nt; ++j) {
    if (pos[j] < 0) {
      if (x[j] == lo[j]) x[j] = lo_orig[j];
      else if (x[j] == up[j]) x[j] = up_orig[j];
      else x[j] = std::min(std::max(x[j], lo_orig[j]), up_orig[j]);
    }
  }
  lo = lo_orig;
  up = up_orig;
}

// Steepest edge: gamma_j = 1 + |B^-1 a_j|^2 (cheap for the all-slack basis). Dantzig: the
// squared column norms |a_j|^2 (1 for a slack; an empty column counts 1). Devex: its reference
// weights start from the squared column norms, or from 1.
bool simplex_engine::init_primal_weights(primal_state& st, pricing_rule rule) {
  // Steepest-edge weights solve with the factors: those of a basis with updates would not do.
  if (rule == pricing_rule::steepest_edge && lu.update_count() != 0) {
    ZR_LOG(error, ulmo, "Basis should be refactorized!");
    return false;
  }
  std::fill(weight.begin(), weight.end(), 1.0);
  // Steepest-edge weights are thrown away when they lost their precision: the prices go stale.
  // A devex reset and the other rules' weights leave the prices to their next repricing.
  if (rule == pricing_rule::steepest_edge) primal_norm_listeners.notify();
  st.devex_updates = 0;
  if (rule == pricing_rule::dantzig || (rule == pricing_rule::devex && opt.devex_from_column_norms)) {
    for (int32_t j = 0; j < n; ++j) {
      double s = 0.0;
      for (int32_t e = a.start[j]; e < a.start[j + 1]; ++e) s += a.value[e] * a.value[e];
      if (s > 0.0) weight[j] = s;
    }
    return true;
  }
  if (rule != pricing_rule::steepest_edge) return true;
  bool slack_basis = true;
  for (int32_t r = 0; r < m && slack_basis; ++r) slack_basis = head[r] == n + r;
  for (int32_t j = 0; j < nt; ++j) {
    if (pos[j] >= 0) continue;
    double s = 1.0;
    if (slack_basis) {
      for (int32_t e = a.start[j]; e < a.start[j + 1]; ++e) s += a.value[e] * a.value[e];
    } else {
      load_column(j, work_col);
      lu.ftran(work_col);
      for (int32_t i = 0; i < m; ++i) s += work_col[i] * work_col[i];
    }
    weight[j] = s;
  }
  return true;
}

// Refactorizes when the update count reaches the period or the factors are gone; the basic
// values are then recomputed and the phase-two reduced costs must be priced afresh.
bool simplex_engine::primal_refactor(primal_state& st) {
  if (lu.update_count() < opt.refactor_period && lu.valid() && !st.refactor_request) return true;
  st.refactor_request = false;
  bool repaired = false;
  if (!refactor(&repaired)) {
    ZR_LOG(warning, ulmo, "Primal: basis refactorization failed at iteration <%lld>", static_cast<long long>(iter));
    return false;
  }
  if (repaired) st.weights_ready = false;
  compute_basic_values();
  st.d_valid = false;
  log_iteration(1, -1, -1, st.reason, false);
  st.reason = "default";
  return true;
}

// The composite phase one: basic costs -1 / +1 for values below / above their bounds (in
// work_y); phase two when there are none. Sets the pricing rule and its weights. False when
// round-off has sent the basis back to phase one too often (a cycle between the phases).
bool simplex_engine::primal_phase_costs(primal_state& st) {
  constexpr int max_phase_returns = 10000;
  const double ftol = opt.primal_tolerance;
  std::vector<double>& y = work_y;
  st.phase_one = false;
  for (int32_t r = 0; r < m; ++r) {
    const int32_t j = head[r];
    if (x[j] < lo[j] - ftol) { y[r] = -1.0; st.phase_one = true; }
    else if (x[j] > up[j] + ftol) { y[r] = 1.0; st.phase_one = true; }
    else y[r] = 0.0;
  }
  if (st.phase_one && phase == 2 && ++st.phase_returns > max_phase_returns) {
    ZR_LOG(warning, ulmo, "Primal: phase one re-entered %d times; giving up at iteration <%lld>.", st.phase_returns,
           static_cast<long long>(iter));
    return false;
  }
  phase = st.phase_one ? 1 : 2;
  const pricing_rule want = st.phase_one ? opt.feasibility_pricing : opt.pricing;
  if (!st.weights_ready || want != st.rule) {
    // Steepest-edge weights are computed on fresh factors: refactorize first.
    if (want == pricing_rule::steepest_edge && lu.update_count() != 0) {
      st.refactor_request = true;
      st.reason = "norm";
      if (!primal_refactor(st)) return false;
      return primal_phase_costs(st);
    }
    st.rule = want;
    st.weights_ready = init_primal_weights(st, st.rule);
  }
  return true;
}

// Before q replaces the basic column at position leave: the pivot row alpha_r = rho^T [A | I]
// with rho = B^-T e_leave updates the phase-two reduced costs (when they are kept) and the
// devex or steepest-edge weights (gamma_j = 1 + |B^-1 a_j|^2, with tau = B^-T B^-1 a_q for
// the cross term). Devex: s = max(1, |alpha| / |alpha_r|), w_j = max(w_j, (alpha_rj s)^2) and
// the leaving column gets s; after devex_reset_period updates the weights start again.
// Returns the row's entry of q (0 when no row was computed).
double simplex_engine::primal_update_weights(primal_state& st, int32_t q, int32_t leave,
                                             const std::vector<double>& alpha) {
  const int32_t out_col = head[leave];
  const double ar = alpha[leave];
  // The reduced costs and the weights are updated only for a real exchange.
  const bool exchange_ok = basis_exchange_ok(q, out_col);
  const bool update_d = st.d_valid && exchange_ok && reduced_cost_pivot_ok(q, out_col, ar);
  bool devex = st.rule == pricing_rule::devex;
  bool steepest = st.rule == pricing_rule::steepest_edge;
  if ((devex || steepest) && !edge_norm_pivot_ok(q, out_col, leave, steepest ? ar : 1.0)) devex = steepest = false;
  if (!devex && !steepest && !update_d) return 0.0;
  std::fill(rho.begin(), rho.end(), 0.0);
  rho[leave] = 1.0;
  lu.btran(rho);
  if (!pivot_row_input_ok(rho)) return 0.0;
  compute_pivot_row(rho);
  const double row_pivot = row_val[q];
  const double wq = weight[q];
  const double step = d[q] / ar;
  if (steepest) {
    std::copy(alpha.begin(), alpha.end(), tau.begin());
    lu.btran(tau);
  }
  const double g = wq / (ar * ar);
  double devex_s = 0.0;
  bool devex_update = false;
  if (devex) {
    if (++st.devex_updates > opt.devex_reset_period) {
      st.weights_ready = false;  // reset at the next pass
    } else {
      double norm = 0.0;
      for (int32_t r = 0; r < m; ++r) norm += alpha[r] * alpha[r];
      devex_s = std::max(1.0, std::sqrt(norm) / std::fabs(ar));
      devex_update = true;
    }
  }
  // The row's columns are repriced here, while their reduced costs and weights are at hand:
  // the pivot changes no other column's price but those of q and of the leaving column.
  const bool reprice = !primal_prices.stale;
  double* pr = primal_prices.prices.data();
  size_t k = 0;
  bool failed = false;
  for (int32_t j : row_nz) {
    if (j == q) continue;
    const double arj = row_val[j];
    if (update_d) d[j] -= step * arj;
    if (devex_update) {
      const double w = arj * devex_s * arj * devex_s;
      if (w > weight[j]) weight[j] = w;
    } else if (steepest) {
      const double tj = j < n ? column_dot(j, tau) : tau[j - n];
      const double ratio = arj / ar;
      weight[j] = std::max(weight[j] + arj * (arj * g - 2.0 * tj / ar), ratio * ratio + 1.0);
    }
    if (reprice) pr[j] = failed ? 0.0 : candidate_price(j, k, failed);
  }
  if (update_d || !st.d_valid) {
    d[out_col] = -step;
    d[q] = 0.0;
  }
  if (devex_update) weight[out_col] = devex_s;
  else if (steepest) weight[out_col] = std::max(g, 1.0);
  return row_pivot;
}

bool simplex_engine::basis_exchange_ok(int32_t q, int32_t p) const {
  if (pos[q] >= 0) {
    ZR_LOG(error, ulmo, "Entering column should not be in basis! (entering_col = %zd)", static_cast<size_t>(q));
    return false;
  }
  if (pos[p] < 0) {
    ZR_LOG(error, ulmo, "Leaving column should be in basis! (leaving_col = %zd)", static_cast<size_t>(p));
    return false;
  }
  return true;
}

bool simplex_engine::reduced_cost_pivot_ok(int32_t q, int32_t p, double alpha) const {
  if (q == p) {
    ZR_LOG(error, ulmo, "Entering column (%d) must be different from leaving column!", static_cast<int>(q));
    return false;
  }
  if (std::fabs(alpha) < 1e-14) {
    ZR_LOG(error, ulmo, "Pivot (%g) mmustn't be zero!", alpha);
    return false;
  }
  return true;
}

bool simplex_engine::edge_norm_pivot_ok(int32_t q, int32_t p, int32_t r, double alpha) const {
  if (p == q) {
    ZR_LOG(error, ulmo, "Leaving and entering columns (%zd) don't have to match", static_cast<size_t>(q));
    return false;
  }
  if (std::fabs(alpha) <= 0x1p-51) {
    ZR_LOG(error, ulmo, "Pivot cannot be zero! Leaving row = %zd", static_cast<size_t>(r));
    return false;
  }
  return true;
}

// Basis change at position r; a row pivot (0: none computed) that disagrees with the column
// pivot makes the next pass refactorize instead of updating the factors.
void simplex_engine::update_basis(int32_t r, int32_t q, const std::vector<double>& alpha, double row_pivot) {
  const int32_t p = head[r];
  const double col_pivot = alpha[r];
  // A warning only: the step is taken and the answer is checked at the end.
  if (std::fabs(col_pivot) < opt.min_acceptable_pivot)
    ZR_LOG(warning, ulmo,
           "Pivot leaves row uncovered: iter = %zd; leaving_row = %zd; leaving_col = %zd; entering_col = %zd; "
           "true_pivot(direction) = %g; update_row_pivot = %g (min acceptable = %g).",
           static_cast<size_t>(iter), static_cast<size_t>(r), static_cast<size_t>(p), static_cast<size_t>(q), col_pivot,
           row_pivot, opt.min_acceptable_pivot);
  pos[p] = -1;
  head[r] = q;
  pos[q] = r;
  const bool agree = row_pivot == 0.0 || std::fabs(row_pivot - col_pivot) <=
                                             (1.0 + std::min(std::fabs(col_pivot), std::fabs(row_pivot))) *
                                                 opt.refactor_threshold;
  if (!agree || !lu.update(r, alpha, a, q)) lu.clear();
}

// The perturbation is taken out before any final verdict (optimal or unbounded): the basis
// is then priced again with the true costs and bounds. False when there was none.
bool simplex_engine::primal_drop_perturbation(primal_state& st) {
  if (!st.perturbed) return false;
  st.perturbed = false;
  remove_bound_perturbation();
  cwork = cost;
  lu.clear();
  st.reason = "check";
  return true;
}

simplex_outcome simplex_engine::primal() {
  const int64_t first = iter;
  method_repairs = 0;
  beta_dse = false;  // the primal's pivots leave the dual weights behind
  d_precise = false;  // and update the reduced costs
  lu.clear();  // start from fresh factors and values
  primal_prices.recompute();
  primal_state st;
  st.perturbed = opt.perturbation && price_tol.empty();
  if (st.perturbed) primal_perturb();
  else cwork = cost;
  st.rule = opt.feasibility_pricing;
  phase = 1;
  log_iteration(1, -1, -1, "", true);
  simplex_outcome out = simplex_outcome::failure;
  for (;;) {
    if (limit_reached(out)) break;
    const bool was_phase_one = phase == 1;
    if (!primal_refactor(st) || !primal_phase_costs(st)) {
      out = simplex_outcome::failure;
      break;
    }
    if (was_phase_one && !st.phase_one && !st.feasible_reported) {
      st.feasible_reported = true;
      const simplex_status before = status;
      status = simplex_status::primal_feasible;
      show_deviations();
      status = before;
    }
    const bool fresh_d = st.phase_one || !st.d_valid;
    const int32_t q = primal_price(st, fresh_d);
    st.d_valid = !st.phase_one;
    if (q < 0) {
      if (!fresh_d) {
        ZR_LOG(info, ulmo, "Primal optimal reached, double checking.");
        st.d_valid = false;  // confirm the end with reduced costs computed afresh
        continue;
      }
      if (primal_drop_perturbation(st)) continue;
      if (st.phase_one) {
        ZR_LOG(info, ulmo, "Infeasible problem! infeasibility = %f", max_primal_infeasibility());
        cert = work_y;  // B^-T of the phase-one costs: the Farkas multipliers
        out = simplex_outcome::infeasible;
      } else {
        out = simplex_outcome::optimal;
      }
      break;
    }
    std::vector<double>& alpha = work_col;
    load_column(q, alpha);
    lu.ftran(alpha);
    if (st.rule == pricing_rule::steepest_edge) {
      // The exact weight replaces the updated one; one far off means all are.
      double g = 1.0;
      for (int32_t r = 0; r < m; ++r) g += alpha[r] * alpha[r];
      const double old = weight[q];
      weight[q] = g;
      if (std::fabs(std::sqrt(g) - std::sqrt(std::max(old, 0.0))) / std::sqrt(g) > opt.recompute_edge_norm_threshold) {
        st.weights_ready = false;
        st.refactor_request = true;
        st.reason = "norm";
      }
      primal_recompute_at(q);
      if (old < 0.25 * g) continue;  // its price was overstated: choose again
    }
    if (!fresh_d) {
      // The updated reduced cost against the one recomputed from the column.
      double exact = cwork[q];
      for (int32_t r = 0; r < m; ++r)
        if (alpha[r] != 0.0) exact -= alpha[r] * cwork[head[r]];
      const double err = std::fabs(d[q] - exact);
      if (err / std::max(std::fabs(exact), 1.0) > opt.recompute_reduced_cost_threshold) {
        ZR_LOG(info, ulmo, "Recomputing reduced costs, value = %f;  error = %f", exact, err);
        st.refactor_request = true;
        st.reason = "reduced_costs";
        const double tq = price_tol.empty() ? opt.dual_tolerance : price_tol[q];
        d[q] = exact;
        primal_recompute_at(q);
        if (!((exact < -tq && x[q] < up[q]) || (exact > tq && x[q] > lo[q]))) continue;
      }
    }
    const double dir = d[q] < 0.0 ? 1.0 : -1.0;
    const double room = entering_room(q, dir);
    primal_step step = !st.phase_one       ? primal_ratio_test(alpha, dir, room)
                       : opt.phase_one_walk ? primal_phase_one_ratio_test(alpha, dir, room, d[q])
                                            : primal_first_bound_ratio_test(alpha, dir, room);
    if (step.leave >= 0 && step.theta > room) {
      // A ministep beyond the entering column's own room: it flips instead.
      step.leave = -1;
      step.theta = room;
    }
    if (step.refactor) {
      st.reason = "small_pivot";
      st.refactor_request = true;
      continue;
    }
    if (step.leave < 0 && !std::isfinite(step.theta)) {
      if (!(step.theta > 0.0)) ZR_LOG(error, ulmo, "Step_length (%f) cannot be negative!", step.theta);
      if (!st.phase_one && !fresh_d) {
        ZR_LOG(info, ulmo, "Infinite step length, double checking...");
        st.d_valid = false;
        continue;
      }
      // The ray may descend only for the perturbed costs: decide with the true ones.
      if (!st.phase_one && primal_drop_perturbation(st)) continue;
      if (!st.phase_one) {
        cert.assign(nt, 0.0);
        for (int32_t r = 0; r < m; ++r) cert[head[r]] = -dir * alpha[r];
        cert[q] = dir;
        out = simplex_outcome::unbounded;
        break;
      }
      // Phase one cannot descend without end: on fresh factors this is a numerical fault.
      if (lu.update_count() != 0) {
        ZR_LOG(info, ulmo, "Infinite step length, double checking...");
        st.reason = "check";
        st.refactor_request = true;
        continue;
      }
      ZR_LOG(warning, ulmo, "Unbounded feasibility problem!?");
      out = simplex_outcome::abnormal;
      break;
    }
    if (!std::isfinite(step.theta)) {
      ZR_LOG(error, ulmo, "Primal step should be finite!");
    } else if (step.theta != 0.0) {
      for (int32_t r = 0; r < m; ++r)
        if (alpha[r] != 0.0) x[head[r]] -= dir * step.theta * alpha[r];
      x[q] += dir * step.theta;
    }
    ++iter;
    if (st.phase_one) ++res.phase_one_iterations; else ++res.phase_two_iterations;
    if (step.leave < 0) {
      // Bound flip of the entering variable.
      x[q] = dir > 0 ? up[q] : lo[q];
      primal_recompute_at(q);
      log_iteration(1, -1, q, "", false);
      continue;
    }
    const int32_t out_col = head[step.leave];
    const double row_pivot = primal_update_weights(st, q, step.leave, alpha);
    x[out_col] = step.bound;
    update_basis(step.leave, q, alpha, row_pivot);
    // Phase one prices the basic columns only: the leaving column's cost falls to zero.
    if (st.phase_one && pos[out_col] >= 0)
      ZR_LOG(error, ulmo, "Variable (%zd) should be non-basic!", static_cast<size_t>(out_col));
    // The weights' update repriced the pivot row's columns.
    primal_recompute_at(q);
    primal_recompute_at(out_col);
    log_iteration(1, out_col, q, "", false);
  }
  if (st.perturbed) {
    remove_bound_perturbation();
    cwork = cost;
  }
  ZR_LOG(info, ulmo, "Primal: %lld iterations.", static_cast<long long>(iter - first));
  log_bar();
  return out;
}

// An optimum within the dual tolerance may still be far from the optimal objective: a
// wrong-signed reduced cost below the tolerance gains its value times the distance to the
// column's other bound, which may be huge or infinite (and through a huge cell a tiny reduced
// cost stands for a large one). When that could move the objective by more than 1e-9 of
// itself (or always, after a failed check), the primal prices again with tolerances at the
// round-off level of each reduced cost; its answer is kept only when it ends optimal.
// The counterpart for the values: a basic value outside its bounds by less than the tolerance
// is an optimum of the model with that bound moved, and putting it back costs its violation
// times the dual ratio test of its row, which through a huge cell may be large. When those
// costs could move the objective by more than 1e-9 of itself, the dual removes the violations
// at the round-off level of each bound; its answer is kept only when it ends optimal.
simplex_outcome simplex_engine::polish_values(simplex_outcome out) {
  if (out != simplex_outcome::optimal || !refactor()) return out;
  cwork = cost;
  compute_basic_values();
  compute_reduced_costs(cwork);
  double objective = 0.0;
  for (int32_t j = 0; j < nt; ++j) objective += cost[j] * x[j];
  const double scale = std::max(1.0, std::fabs(objective));
  constexpr int max_rows = 500;
  int rows = 0;
  double gain = 0.0;
  for (int32_t r = 0; r < m && rows < max_rows; ++r) {
    const int32_t p = head[r];
    const double below = lo[p] - x[p], above = x[p] - up[p];
    const double v = std::max(below, above);
    if (!(v > 0.0)) continue;
    ++rows;
    std::fill(rho.begin(), rho.end(), 0.0);
    rho[r] = 1.0;
    lu.btran(rho);
    compute_pivot_row(rho);
    // The dual step that makes p leave at its bound: the smallest ratio of the row.
    const double s = below > 0.0 ? 1.0 : -1.0;
    double step = inf;
    for (int32_t j : row_nz) {
      const double aj = s * row_val[j];
      const bool fl = std::isfinite(lo[j]), fu = std::isfinite(up[j]);
      const bool enters_up = fu ? x[j] == up[j] : !fl, enters_down = fl ? x[j] == lo[j] : !fu;
      if ((aj > 0.0 && enters_up) || (aj < 0.0 && enters_down)) step = std::min(step, std::max(0.0, -d[j] / aj));
    }
    gain += v * step;
  }
  for (int32_t j : row_nz) row_val[j] = 0.0;
  row_nz.clear();
  if (!(gain > 1e-9 * scale)) return out;
  polish_start start{head, pos, x};
  const int64_t keep_limit = opt.iteration_limit;
  const int64_t cap = iter + std::max<int64_t>(1000, 10 * static_cast<int64_t>(m));
  if (opt.iteration_limit == 0 || cap < opt.iteration_limit) opt.iteration_limit = cap;
  bound_tol.assign(nt, 0.0);
  for (int32_t j = 0; j < nt; ++j) bound_tol[j] = 1e-12 * std::max({1.0, std::fabs(lo[j]) < inf ? std::fabs(lo[j]) : 0.0,
                                                                   std::fabs(up[j]) < inf ? std::fabs(up[j]) : 0.0});
  ZR_LOG(info, ulmo, "Polishing the optimum's values with the dual simplex at round-off tolerances (possible cost %g, objective %g).",
         gain, objective);
  beta_dse = false;
  // The repair pivots on the small entries that make it costly: the pivot filter goes down to
  // where the factors still hold (the answer is checked afterwards).
  const double keep_pivot = opt.min_acceptable_pivot;
  opt.min_acceptable_pivot = std::min(keep_pivot, 1e-12);
  const simplex_outcome polished = dual(false);
  opt.min_acceptable_pivot = keep_pivot;
  bound_tol.clear();
  opt.iteration_limit = keep_limit;
  cwork = cost;
  has_shifts = false;
  return restore_unless_optimal(polished, start, out);
}

simplex_outcome simplex_engine::polish(simplex_outcome out, bool always) {
  out = polish_values(out);
  if (out != simplex_outcome::optimal || !refactor()) return out;
  cwork = cost;
  compute_basic_values();
  compute_reduced_costs(cwork);
  const std::vector<double>& y = work_y;
  std::vector<double> tol(nt, 0.0);
  double objective = 0.0, gain = 0.0;
  for (int32_t j = 0; j < nt; ++j) objective += cost[j] * x[j];
  const double scale = std::max(1.0, std::fabs(objective));
  constexpr int max_ratio_tests = 500;
  int ratio_tests = 0;
  std::vector<double> alpha(m);
  for (int32_t j = 0; j < nt; ++j) {
    if (pos[j] >= 0 || lo[j] == up[j]) continue;
    double terms = std::fabs(cost[j]);
    if (j < n) {
      for (int32_t e = a.start[j]; e < a.start[j + 1]; ++e) terms += std::fabs(a.value[e] * y[a.index[e]]);
    } else {
      terms += std::fabs(y[j - n]);
    }
    tol[j] = std::min(opt.dual_tolerance, 1e-12 * terms);
    // The distance the column can still go in the direction its reduced cost favours: up to
    // its other bound, and (for the first few hundred that matter) no further than the
    // first basic value it drives to a bound.
    double room = 0.0;
    if (d[j] < -tol[j]) room = up[j] - x[j];
    else if (d[j] > tol[j]) room = x[j] - lo[j];
    if (!(room > 0.0)) continue;
    if (std::fabs(d[j]) * room > 1e-12 * scale && ratio_tests < max_ratio_tests) {
      ++ratio_tests;
      load_column(j, alpha);
      lu.ftran(alpha);
      const double dj_dir = d[j] < 0.0 ? 1.0 : -1.0;
      room = std::min(room, primal_ratio_test(alpha, dj_dir, entering_room(j, dj_dir), false).theta);
    }
    gain += std::fabs(d[j]) * room;
  }
  if (!always && !(gain > 1e-9 * scale)) return out;
  polish_start start{head, pos, x};
  const int64_t keep_limit = opt.iteration_limit;
  const int64_t cap = iter + std::max<int64_t>(1000, 10 * static_cast<int64_t>(m));
  if (opt.iteration_limit == 0 || cap < opt.iteration_limit) opt.iteration_limit = cap;
  price_tol.swap(tol);
  ZR_LOG(info, ulmo, "Polishing the optimum with the primal simplex at round-off tolerances (possible gain %g, objective %g).", gain, objective);
  const simplex_outcome polished = primal();
  price_tol.clear();
  opt.iteration_limit = keep_limit;
  return restore_unless_optimal(polished, start, out);
}

// ---------------------------------------------------------------- dual simplex

void simplex_engine::init_dual_weights(bool steepest) {
  std::fill(beta.begin(), beta.end(), 1.0);
  dual_norm_listeners.notify();
  if (!steepest) return;
  bool slack_basis = true;
  for (int32_t r = 0; r < m && slack_basis; ++r) slack_basis = head[r] == n + r;
  if (slack_basis) return;
  for (int32_t r = 0; r < m; ++r) {
    std::fill(rho.begin(), rho.end(), 0.0);
    rho[r] = 1.0;
    lu.btran(rho);
    double s = 0.0;
    for (int32_t i = 0; i < m; ++i) s += rho[i] * rho[i];
    beta[r] = std::max(s, beta_floor);
  }
}

// Dual devex: reference weights from 1; the pivot column (pivot entry alpha_r) gives
// beta_i = max(beta_i, (alpha_i / alpha_r)^2 beta_r) and beta_r = max(beta_r / alpha_r^2, 1).
// After devex_reset_period updates the weights start again from 1.
void simplex_engine::dual_devex_update(int32_t r, const std::vector<double>& col, std::span<const int32_t> support,
                                       double pivot) {
  if (++dual_devex_updates > opt.devex_reset_period) {
    init_dual_weights(false);
    dual_devex_updates = 0;
    dual_norm_listeners.notify();
    return;
  }
  const double br = beta[r];
  for (const int32_t i : support) {
    if (i == r) continue;
    const double ratio = col[i] / pivot;
    beta[i] = std::max(beta[i], ratio * ratio * br);
  }
  beta[r] = std::max(br / (pivot * pivot), 1.0);
}

void simplex_engine::make_boxed_variable_dual_feasibility() {
  const double tol = opt.dual_tolerance;
  for (int32_t j = 0; j < nt; ++j) {
    if (pos[j] >= 0 || lo[j] == up[j]) continue;
    const bool fl = std::isfinite(lo[j]), fu = std::isfinite(up[j]);
    if (fl && fu) {
      if (x[j] != lo[j] && x[j] != up[j]) x[j] = lo[j];
      if (d[j] > tol && x[j] != lo[j]) x[j] = lo[j];
      else if (d[j] < -tol && x[j] != up[j]) x[j] = up[j];
      continue;
    }
    if (fl && x[j] != lo[j]) x[j] = lo[j];
    else if (fu && !fl && x[j] != up[j]) x[j] = up[j];
    else if (!fl && !fu) x[j] = 0.0;
  }
}

void simplex_engine::shift_if_needed(bool nonpositive, int32_t q) {
  if (zr::ulmo::shift_if_needed(nonpositive, opt.ministep_factor * opt.dual_tolerance, d[q], cwork[q])) {
    has_shifts = true;
    ++dstat.shifts;
  }
}

// The perturbation asked for before the dual starts: structural costs move away from the
// bound their column starts from, by relative * f * |c_j| + absolute * max |c| with one draw
// f in [1, 2) (1.5 without the generator); free and fixed columns keep their costs.
void simplex_engine::perturb_by_bound_type() {
  double cmax = 0.0;
  for (int32_t j = 0; j < n; ++j) cmax = std::max(cmax, std::fabs(cost[j]));
  const double f = opt.random_ties ? 1.0 + next_unit() : 1.5;
  for (int32_t j = 0; j < n; ++j) {
    const bool fl = std::isfinite(lo_orig[j]), fu = std::isfinite(up_orig[j]);
    if (lo_orig[j] == up_orig[j] || (!fl && !fu)) continue;
    const double v = opt.perturb_relative * f * std::fabs(cost[j]) + opt.perturb_absolute * cmax;
    if (fl && fu) cwork[j] += cost[j] > 0.0 ? v : (cost[j] < 0.0 ? -v : 0.0);
    else cwork[j] += fl ? v : -v;
  }
  has_shifts = true;
  dual_perturbed = true;
  d_precise = false;
}

// The perturbation of a stalling dual: every column that can move, the logicals and basic
// ones too, by a random fraction of the same magnitudes.
void simplex_engine::perturb_dual_costs() {
  uint64_t s = 0x51a3c2b7e94d8f01ULL ^ (opt.random_ties ? 0xd1b54a32d192ed03ULL * (opt.random_seed + 1) : 0);
  double cmax = 0.0;
  for (int32_t j = 0; j < n; ++j) cmax = std::max(cmax, std::fabs(cost[j]));
  // Logical columns too: on models whose rows carry zero duals the slacks are the degenerate
  // candidates of the ratio test.
  for (int32_t j = 0; j < nt; ++j) {
    if (lo[j] == up[j]) continue;
    s ^= s << 13; s ^= s >> 7; s ^= s << 17;
    const double r = 0.5 + static_cast<double>(s >> 11) * 0x1.0p-53;
    // Well above the round-off of the reduced costs: smaller shifts drown in the Harris
    // tolerance and the dual can still cycle.
    const double mag = (opt.perturb_relative * std::fabs(cost[j]) + opt.perturb_absolute * (1.0 + cmax)) * r;
    const bool fl = std::isfinite(lo[j]), fu = std::isfinite(up[j]);
    if (pos[j] >= 0) {
      // Basic columns too (those that cycle in and out of the basis would otherwise keep
      // their degenerate costs), towards the bound they are nearer to.
      if (fl && (!fu || x[j] - lo[j] <= up[j] - x[j])) cwork[j] += mag;
      else if (fu) cwork[j] -= mag;
      continue;
    }
    // Away from zero on the side the reduced cost already has.
    if (x[j] == lo[j] && fl) cwork[j] += mag;
    else if (x[j] == up[j] && fu) cwork[j] -= mag;
  }
  has_shifts = true;
  dual_perturbed = true;
  d_precise = false;
}

simplex_outcome simplex_engine::dual(bool phase_one) {
  dstat = dual_counts{};
  const int64_t first = iter;
  method_repairs = 0;
  in_dual = true;
  const simplex_outcome out = dual_loop(phase_one);
  in_dual = false;
  active_ok = false;
  ZR_LOG(info, ulmo, "Dual phase %d: %lld iterations (%lld degenerate), %lld bound flips, %lld cost shifts, %lld refactorizations.",
         phase_one ? 1 : 2, static_cast<long long>(iter - first), static_cast<long long>(dstat.degenerate),
         static_cast<long long>(dstat.flips), static_cast<long long>(dstat.shifts), static_cast<long long>(dstat.refactors));
  return out;
}

simplex_outcome simplex_engine::dual_loop(bool phase_one) {
  phase = phase_one ? 1 : 2;
  const pricing_rule rule = phase_one ? opt.feasibility_pricing : opt.pricing;
  const bool dse = rule == pricing_rule::steepest_edge;
  // Devex: reference weights from 1, updated by the pivot column (dual_devex_update).
  const bool devex = rule == pricing_rule::devex;
  // The bounds or the values may have changed since the last run.
  dual_prices.recompute();
  const double min_pivot = opt.min_acceptable_pivot;
  log_iteration(2, -1, -1, "", true);
  // The request: the next pass factorizes the basis (when it has updates) and computes the
  // reduced costs afresh. A factorization without the request (a refused update, the
  // refactorization period) keeps the updated reduced costs.
  bool request = !d_precise;
  const char* reason = "default";
  // Steepest-edge weights of the same basis carry over from the previous dual run.
  bool weights_ready = dse && beta_dse;
  if (!dse) {
    init_dual_weights(false);
    beta_dse = false;
    weights_ready = true;
    dual_devex_updates = 0;
  }
  std::vector<int32_t> excluded;
  // The objective of the basic solution is the dual objective and never falls; when it has
  // not risen over a stretch of iterations the dual is cycling and the costs get perturbed.
  double last_obj = -inf;
  int64_t last_check = iter, stall_start = iter;
  int stalled_checks = 0;
  simplex_outcome out = simplex_outcome::failure;
  for (;;) {
    if (limit_reached(out)) return out;
    bool full = lu.valid() && lu.update_count() == 0;
    if (request || !lu.valid() || !weights_ready) {
      if (!full) {
        ++dstat.refactors;
        bool repaired = false;
        if (!refactor(&repaired)) {
          ZR_LOG(warning, ulmo, "Dual: basis refactorization failed at iteration <%lld>", static_cast<long long>(iter));
          return simplex_outcome::failure;
        }
        if (repaired) {
          beta_dse = false;
          weights_ready = false;
          request = true;
          reason = "check";
        }
      }
      if (!weights_ready) {
        init_dual_weights(dse);
        beta_dse = dse;
        weights_ready = true;
      }
      if (iter - last_check >= 50) {
        double obj = 0.0;
        for (int32_t j = 0; j < nt; ++j) obj += cwork[j] * x[j];
        if (obj > last_obj + 1e-9 * (1.0 + std::fabs(obj))) {
          stalled_checks = 0;
        } else if (!dual_perturbed) {
          perturb_dual_costs();
          request = true;
        } else if (++stalled_checks >= 40) {
          // Still no progress with perturbed costs: leave the basis to the primal.
          ZR_LOG(warning, ulmo, "Dual: no progress over %lld iterations at iteration <%lld>.",
                 static_cast<long long>(iter - stall_start), static_cast<long long>(iter));
          return simplex_outcome::failure;
        }
        if (stalled_checks == 0) stall_start = iter;
        last_obj = std::max(last_obj, obj);
        last_check = iter;
      }
      if (request && !d_precise) compute_reduced_costs(cwork);
      full = true;
    }
    if (full) {
      make_boxed_variable_dual_feasibility();
      compute_basic_values();
      dual_prices.recompute();
      rebuild_active();
      log_iteration(2, -1, -1, reason, false);
      reason = "default";
      request = false;
    }
    // Leaving row: the largest price.
    const int32_t r = static_cast<int32_t>(get_best_leaving_row());
    if (r < 0) {
      if (lu.valid() && lu.update_count() == 0 && !has_shifts) return simplex_outcome::optimal;
      // The end is confirmed on fresh factors with the true costs: without the shifts some
      // boxed columns may belong at their other bound, and the run goes on from there.
      ZR_LOG(info, ulmo, "Dual optimal reached, double checking.");
      if (has_shifts) {
        cwork = cost;
        has_shifts = false;
        d_precise = false;
      }
      request = true;
      reason = "check";
      continue;
    }
    const int32_t p = head[r];
    const double target = x[p] < lo[p] ? lo[p] : up[p];
    const double delta = target - x[p];
    const double s = delta > 0.0 ? 1.0 : -1.0;
    std::fill(rho.begin(), rho.end(), 0.0);
    rho[r] = 1.0;
    lu.btran(rho);
    if (dse) {
      // The exact weight replaces the updated one; one far off means all are.
      double exact = 0.0;
      for (int32_t i = 0; i < m; ++i) exact += rho[i] * rho[i];
      const double old = beta[r];
      if (exact > 0.0 && std::fabs(std::sqrt(exact) - std::sqrt(old)) / std::sqrt(exact) > opt.recompute_edge_norm_threshold) {
        weights_ready = false;
        beta_dse = false;
        reason = "norm";
      }
      beta[r] = std::max(exact, beta_floor);
    }
    if (!pivot_row_input_ok(rho)) {
      ZR_LOG(warning, ulmo, "Unable to get update_row");
      continue;
    }
    compute_pivot_row(rho);
    excluded.clear();
    // Reduced costs computed afresh take the pivot filter and no small-pivot test; on a basis
    // without updates an unsafe column pivot is excluded and the choice made again.
    const bool precise = d_precise;
    int32_t q = -1;
    std::vector<double>& dcol = work_col;
    double a_col = 0.0;
    bool retry = false;
    bool tau_ready = false;  // dse_tau holds B^-1 rho
    for (;;) {
      q = dual_ratio_test(s, delta, precise, excluded);
      if (q < 0) break;
      const double a_row = row_val[q];
      if (!precise && std::fabs(a_row) < opt.dual_small_pivot) {
        reason = "small_pivot";
        retry = true;
        break;
      }
      load_column(q, dcol);
      if (dse && !tau_ready) {
        // The weight update's B^-1 rho comes with the first column's solve.
        std::copy(rho.begin(), rho.end(), dse_tau.begin());
        lu.ftran2(dcol, dse_tau);
        tau_ready = true;
      } else {
        lu.ftran(dcol);
      }
      a_col = dcol[r];
      if (!precise) {
        double largest = 0.0;
        for (int32_t i = 0; i < m; ++i) largest = std::max(largest, std::fabs(dcol[i]));
        if (largest * opt.primal_small_pivot > std::fabs(a_col)) {
          reason = "small_pivot";
          retry = true;
          break;
        }
      }
      if (lu.update_count() == 0) {
        if (std::fabs(a_col) >= min_pivot) break;
        ZR_LOG(info, ulmo, "Dual: excluding unsafe entering col %zd (|alpha| = %e < %e); re-selecting.",
               static_cast<size_t>(q), std::fabs(a_col), min_pivot);
        excluded.push_back(q);
        continue;
      }
      const double rel = std::fabs(a_row - a_col) / std::max({1.0, std::fabs(a_col), std::fabs(a_row)});
      if (rel > 1e-6) {
        ZR_LOG(info, ulmo, "Dual: pivot estimates disagree (btran %e vs ftran %e, rel %e); refactorizing.", a_row, a_col,
               rel);
        reason = "check";
        retry = true;
      } else if (std::fabs(a_col) < min_pivot) {
        reason = "small_pivot";
        retry = true;
      }
      break;
    }
    if (retry) {
      request = true;
      continue;
    }
    if (q < 0) {
      if (!precise) {
        request = true;
        reason = "check";
        continue;
      }
      if (!excluded.empty() || q == -2) {
        ZR_LOG(warning, ulmo,
               "Dual: no numerically safe pivot for the chosen leaving variable at iteration <%lld> (all candidates < %e).",
               static_cast<long long>(iter), min_pivot);
        return simplex_outcome::failure;
      }
      if (lu.update_count() != 0) ZR_LOG(error, ulmo, "Basis should be refactorized!");
      // The dual ray along this row is unbounded: no primal point meets the row's bound. A
      // violation at round-off size is no proof; the primal then decides.
      if (phase_one || std::fabs(delta) <= 1e-7 * (1.0 + std::fabs(target))) return simplex_outcome::failure;
      cert = rho;
      return simplex_outcome::infeasible;
    }
    // Dual step, at least the margin of the shifted reduced cost: d moves by theta times the
    // pivot row, theta from the column's pivot.
    const double aq = s * row_val[q];
    shift_if_needed(aq > 0.0, q);
    const double theta_d = -d[q] / a_col;
    if (!basis_exchange_ok(q, p) || !reduced_cost_pivot_ok(q, p, a_col)) {
      // The reduced costs stay as they were.
    } else if (std::fabs(d[q]) < 1e-14) {
      // The entering reduced cost has vanished: all are computed afresh instead.
      ++dstat.degenerate;
      request = true;
      reason = "reduced_costs";
      d[q] = 0.0;
    } else {
      for (int32_t j : row_nz) d[j] += theta_d * row_val[j];
      d[p] = theta_d;
      d[q] = 0.0;
    }
    d_precise = false;
    // Bound flips of the boxed columns passed by the step whose reduced cost now asks for the
    // other bound beyond the tolerance.
    const double dtol = opt.dual_tolerance;
    bool flipped = false;
    // A flip sets a non-basic value from its other bound; the entering column is left alone.
    for (int32_t j : flips)
      if (j != q && pos[j] >= 0) {
        ZR_LOG(error, ulmo, "This operation can be performed only for non-basic variables! (status = %d)", 0);
        flips.clear();
        break;
      }
    if (!flips.empty()) std::fill(tau.begin(), tau.end(), 0.0);
    for (int32_t j : flips) {
      if (j == q) continue;
      double dx;
      if (x[j] == lo[j] && d[j] < -dtol) dx = up[j] - lo[j];
      else if (x[j] == up[j] && d[j] > dtol) dx = lo[j] - up[j];
      else continue;
      x[j] = dx > 0.0 ? up[j] : lo[j];
      col_state[j] = entering_state(j);
      ++dstat.flips;
      for (int32_t e = a.start[j]; e < a.start[j + 1]; ++e) tau[a.index[e]] += a.value[e] * dx;
      flipped = true;
    }
    if (flipped) {
      lu.ftran(tau);
      for (int32_t i = 0; i < m; ++i)
        if (tau[i] != 0.0) x[head[i]] -= tau[i];
    }
    // The support of the pivot column, gathered without a branch per entry: both updates below
    // visit only it, in increasing order.
    // dcol_nz keeps m entries, so that no resize clears them each iteration.
    dcol_nz.resize(m);
    size_t dcol_cnt = 0;
    for (int32_t i = 0; i < m; ++i) {
      dcol_nz[dcol_cnt] = i;
      dcol_cnt += dcol[i] != 0.0;
    }
    const std::span<const int32_t> dcol_support(dcol_nz.data(), dcol_cnt);
    // Primal step: the leaving column lands on its violated bound.
    const double theta = (x[p] - target) / a_col;
    if (!std::isfinite(theta)) {
      ZR_LOG(error, ulmo, "Primal step should be finite!");
    } else if (theta != 0.0) {
      for (int32_t i : dcol_support) x[head[i]] -= theta * dcol[i];
      x[q] += theta;
    }
    x[p] = target;
    if (devex && weights_ready) dual_devex_update(r, dcol, dcol_support, a_col);
    if (dse) {
      // beta_i += a_i (b a_i - 2 tau_i / alpha) with tau = B^-1 rho, b = beta_r / alpha^2.
      const double b = beta[r] / (a_col * a_col);
      for (int32_t i : dcol_support) {
        if (i == r) continue;
        const double di = dcol[i];
        beta[i] = std::max(beta_floor, beta[i] + di * (b * di - 2.0 * dse_tau[i] / a_col));
      }
      beta[r] = std::max(b, beta_floor);
    }
    head[r] = q;
    pos[q] = r;
    pos[p] = -1;
    {
      // q leaves the list (its pivot-row entry cleared, as a pass over the list no longer
      // writes it), p joins it unless fixed.
      const auto at = std::lower_bound(active.begin(), active.end(), q);
      if (at != active.end() && *at == q) active.erase(at);
      row_val[q] = 0.0;
      col_state[q] = 0;
      if (lo[p] != up[p]) {
        active.insert(std::lower_bound(active.begin(), active.end(), p), p);
        col_state[p] = entering_state(p);
      }
    }
    if (phase_one) relax_phase_one_bounds(q);
    // The pivot moved the values and weights of the pivot column's rows only; flips moved
    // every basic value.
    if (flipped) dual_prices.recompute();
    else dual_recompute_at(dcol_support);
    const double row_pivot = s * aq;  // row_val[q], kept before the list update cleared it
    const bool agree = std::fabs(row_pivot - a_col) <=
                       (1.0 + std::min(std::fabs(a_col), std::fabs(row_pivot))) * opt.refactor_threshold;
    // Pivots that disagree, the refactorization period reached, or a refused update: the new
    // basis is factorized at the top of the next pass.
    if (!agree || lu.update_count() >= opt.refactor_period || !lu.update(r, dcol, a, q)) lu.clear();
    ++iter;
    if (phase_one) {
      ++res.phase_one_iterations;
      ++res.dual_phase_one_iterations;
    } else {
      ++res.phase_two_iterations;
      ++res.dual_phase_two_iterations;
    }
    log_iteration(2, p, q, "", false);
  }
}

// Dual phase one on the auxiliary problem whose bounds are boxes around zero: lower-bounded
// columns [0, 1], upper-bounded [-1, 0], free [-1000, 1000], boxed and fixed [0, 0]. Any
// basis is dual feasible there, and its optimum is dual feasible for the model unless the
// model's dual is infeasible. A basic column keeps only its zero bounds (its reduced cost is
// zero whatever its value), so the phase removes only the violations that matter.
simplex_outcome simplex_engine::dual_phase_one() {
  // A non-basic column goes to the bound its reduced cost asks for beyond the tolerance, and
  // otherwise stays at the bound it is at: 0, or for a free column the upper end of its box.
  const double tol = opt.dual_tolerance;
  if (phase_one_bounds) {
    ZR_LOG(error, ulmo, "Task was previously transformed for phase one!");
    return simplex_outcome::failure;
  }
  phase_one_bounds = true;
  for (int32_t j = 0; j < nt; ++j) {
    const bool fl = std::isfinite(lo_orig[j]), fu = std::isfinite(up_orig[j]);
    if (fl && fu) { lo[j] = 0.0; up[j] = 0.0; }
    else if (fl) { lo[j] = 0.0; up[j] = 1.0; }
    else if (fu) { lo[j] = -1.0; up[j] = 0.0; }
    else { lo[j] = -1000.0; up[j] = 1000.0; }
    if (pos[j] >= 0) relax_phase_one_bounds(j);
    else if (d[j] > tol) x[j] = lo[j];
    else if (d[j] < -tol) x[j] = up[j];
    else x[j] = fl || fu ? 0.0 : up[j];
  }
  const simplex_outcome out = dual(true);
  log_bar();
  if (!phase_one_bounds) {
    ZR_LOG(error, ulmo, "Task was not previously transformed for phase one!");
    return simplex_outcome::failure;
  }
  phase_one_bounds = false;
  lo = lo_orig;
  up = up_orig;
  for (int32_t j = 0; j < nt; ++j) {
    if (pos[j] >= 0) continue;
    const bool fl = std::isfinite(lo[j]), fu = std::isfinite(up[j]);
    if (fl && fu) x[j] = d[j] > tol ? lo[j] : d[j] < -tol ? up[j] : std::fabs(lo[j]) < std::fabs(up[j]) ? lo[j] : up[j];
    else if (fl) x[j] = lo[j];
    else if (fu) x[j] = up[j];
    else x[j] = 0.0;
  }
  return out;
}

// The solve from the starting basis: phase one by the chosen method, then the phase-two runs.
// After every phase-two run the non-basic values come from their bounds, the basis is
// factorized afresh with the basic values, the cost shifts are removed, and an optimum is
// checked: a primal violation goes back to the dual, a dual one to the primal, until the check
// passes or the reoptimization limit is reached (the run then ends feasible, undecided).
simplex_outcome simplex_engine::drive() {
  status = simplex_status::init;
  phase = 1;
  simplex_outcome out = simplex_outcome::failure;
  // The primal runs both phases in one call: its end is the first phase-two run to check.
  bool ran = false;
  // The driver's failure lines are warnings: the solve goes on with other settings, and an
  // error logged on the way would withdraw the answer it then finds (an infeasible model's
  // too, whose phase one is not feasible).
  const auto is_limit = [](simplex_outcome o) {
    return o == simplex_outcome::iteration_limit || o == simplex_outcome::time_limit;
  };
  if (!opt.dual) {
    out = primal();
    if (out == simplex_outcome::failure) {
      ZR_LOG(warning, ulmo, "A critical error occurred during {phase %d} of primal simplex", phase);
      return out;
    }
    if (is_limit(out)) return out;
    if (out == simplex_outcome::infeasible || out == simplex_outcome::abnormal) {
      status = out == simplex_outcome::infeasible ? simplex_status::primal_infeasible : simplex_status::abnormal;
      show_deviations();
      ZR_LOG(warning, ulmo, "Problem should be feasible after {phase 1}");
      return out;
    }
    status = simplex_status::primal_feasible;
    ran = true;
  } else {
    cwork = cost;
    has_shifts = false;
    // The perturbation asked for moves the costs before the dual decides on its phase one.
    if (opt.dual_cost_perturbation) perturb_by_bound_type();
    compute_reduced_costs(cwork);
    if (flip_boxed_to_dual_feasible()) compute_basic_values();
    status = simplex_status::dual_feasible;
    if (max_dual_infeasibility(false) >= opt.dual_tolerance) {
      out = dual_phase_one();
      if (is_limit(out)) return out;
      if (out == simplex_outcome::failure) {
        ZR_LOG(warning, ulmo, "A critical error occurred during phase I");
        return out;
      } else {
        if (!fresh_state()) return simplex_outcome::failure;
        if (out == simplex_outcome::optimal) {
          // A dual still infeasible after the phase says that the model is infeasible or
          // unbounded, or that round-off kept a dual feasible basis out of reach: the primal
          // tells which, or solves the model.
          const double left = max_dual_infeasibility(true);
          if (left >= opt.dual_tolerance + 1e-6) {
            ZR_LOG(warning, ulmo, "Infeasible after first phase.");
            ZR_LOG(info, ulmo, "Dual phase one left dual infeasibilities (%g); finishing with the primal simplex.", left);
            status = simplex_status::primal_feasible;
          }
        } else {
          status = out == simplex_outcome::unbounded  ? simplex_status::primal_unbounded
                   : out == simplex_outcome::abnormal ? simplex_status::abnormal
                                                      : simplex_status::dual_unbounded;
        }
      }
    }
    show_deviations();
    if (status != simplex_status::primal_feasible && status != simplex_status::dual_feasible)
      ZR_LOG(warning, ulmo, "Problem should be feasible after {phase 1}");
  }
  phase = 2;
  const int64_t limit = std::max<int64_t>(1, opt.reoptimization_limit);
  for (int64_t cycle = 0;;) {
    if (!ran) {
      if (status != simplex_status::primal_feasible && status != simplex_status::dual_feasible) break;
      const bool by_primal = status == simplex_status::primal_feasible;
      out = by_primal ? primal() : dual(false);
      // Costs perturbed once are not perturbed again after their removal.
      if (!by_primal) dual_perturbed = true;
      if (!by_primal) log_bar();
      if (out == simplex_outcome::failure) {
        ZR_LOG(warning, ulmo, "A critical error occurred during {phase 2} of %s simplex", by_primal ? "primal" : "dual");
        return out;
      }
      if (is_limit(out)) return out;
      status = out == simplex_outcome::optimal      ? simplex_status::optimal
               : out == simplex_outcome::unbounded  ? simplex_status::primal_unbounded
               : out == simplex_outcome::abnormal   ? simplex_status::abnormal
               : by_primal                          ? simplex_status::primal_infeasible
                                                    : simplex_status::dual_unbounded;
    } else {
      status = out == simplex_outcome::optimal ? simplex_status::optimal : simplex_status::primal_unbounded;
      ran = false;
    }
    reset_nonbasic_values();
    cwork = cost;
    has_shifts = false;
    if (!lu.valid() || lu.update_count() != 0) {
      // A failed refactorization goes on with the factors the run ended with.
      lu_factor kept = lu;
      std::vector<int32_t> kept_head = head, kept_pos = pos;
      std::vector<double> kept_x = x;
      if (!refactor()) {
        ZR_LOG(warning, ulmo, "Post-phase-II basis refactorization failed; solution validity may be reduced.");
        lu = std::move(kept);
        head = std::move(kept_head);
        pos = std::move(kept_pos);
        x = std::move(kept_x);
      }
    }
    compute_basic_values();
    dual_prices.recompute();
    show_deviations();
    if (status == simplex_status::optimal) {
      const double pr = max_primal_residual(), dr = max_dual_residual();
      const double tol = opt.solution_tolerance;
      if (pr > tol || dr > tol) {
        ZR_LOG(warning, ulmo,
               "OPTIMAL reported, yet residuals above tolerance after shift removal: primal residual (%f) or "
               "dual_residual(%f) more than solution_feasibility_tolerance (%f)",
               pr, dr, tol);
        ++cycle;
      } else {
        const double ptol = std::max(opt.primal_tolerance, pr), dtol = std::max(opt.dual_tolerance, pr);
        compute_reduced_costs(cwork);
        const double pi = max_primal_infeasibility(), di = max_dual_infeasibility(true);
        if (pi > ptol && di > dtol) {
          ZR_LOG(warning, ulmo, "OPTIMAL reported, yet both infeasibilities above tolerance.");
          ++cycle;
        } else if (pi > ptol || di > dtol) {
          // A primal violation goes back to the dual, a dual one to the primal.
          const bool primal_side = pi > ptol;
          if (cycle >= limit) {
            if (primal_side) ZR_LOG(warning, ulmo, "Primal infeasibility still high, max reoptimizations reached.");
            else ZR_LOG(warning, ulmo, "Dual infeasibility still high, max reoptimizations reached.");
            break;
          }
          if (primal_side) ZR_LOG(info, ulmo, "Re-optimizing with dual simplex ...");
          else ZR_LOG(info, ulmo, "Re-optimizing with primal simplex ...");
          status = primal_side ? simplex_status::dual_feasible : simplex_status::primal_feasible;
          ++cycle;
        } else {
          ++cycle;
        }
      }
    }
    simplex_outcome limit_out;
    if (time_reached(limit_out)) return limit_out;
    if (cycle >= limit) break;
  }
  switch (status) {
    case simplex_status::optimal: return simplex_outcome::optimal;
    case simplex_status::primal_feasible:
    case simplex_status::dual_feasible: return simplex_outcome::feasible;
    case simplex_status::primal_unbounded: return simplex_outcome::unbounded;
    case simplex_status::primal_infeasible:
    case simplex_status::dual_infeasible:
    case simplex_status::dual_unbounded: return simplex_outcome::infeasible;
    default: return simplex_outcome::abnormal;
  }
}

// Each non-basic value from its bounds: at the bound it sits on, else (a column left between
// its bounds by a repair) at its finite lower bound, its finite upper bound, or 0 when free.
void simplex_engine::reset_nonbasic_values() {
  for (int32_t j = 0; j < nt; ++j) {
    if (pos[j] >= 0 || x[j] == lo[j] || x[j] == up[j]) continue;
    x[j] = std::isfinite(lo[j]) ? lo[j] : std::isfinite(up[j]) ? up[j] : 0.0;
  }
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

// ---------------------------------------------------------------- iteration log

double simplex_engine::shown_value(int kind) const {
  if (phase == 1) {
    double s = 0.0;
    if (kind == 1) {
      for (int32_t r = 0; r < m; ++r) {
        const int32_t j = head[r];
        s += std::max(0.0, std::max(lo[j] - x[j], x[j] - up[j]));
      }
    } else {
      // -c^T x: on the box problem, the dual infeasibilities weighted by their box bound.
      for (int32_t j = 0; j < nt; ++j) s -= cwork[j] * x[j];
    }
    return s;
  }
  double obj = 0.0;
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
void simplex_engine::show_deviations() const {
  if (!lu.valid()) return;
  std::vector<double> y;
  duals_of(y);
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

simplex_result simplex_engine::run() {
  if (prob.rows == 0 || prob.cols == 0 || prob.a.value.empty()) {
    ZR_LOG(error, ulmo, "Unable to initialization Dual model");
    ZR_LOG(error, ulmo, "Initial dual model is empty!");
    res.outcome = simplex_outcome::failure;
    return res;
  }
  if (!setup()) {
    res.outcome = simplex_outcome::failure;
    return res;
  }
  initial_basis();
  if (!refactor()) {
    // A warning: the next attempt may still answer, and an error would withdraw its answer.
    ZR_LOG(warning, ulmo, "Initial basis refactorization failed");
    res.outcome = simplex_outcome::failure;
    return res;
  }
  res.condition_bound = compute_upper_bound_condition_number();
  if (res.condition_bound > opt.initial_condition_threshold) {
    ZR_LOG(warning, ulmo, "Matrix condition number upper bound is too high: %.6f", res.condition_bound);
    res.outcome = simplex_outcome::failure;
    return res;
  }
  compute_basic_values();
  const double residual = max_primal_residual();
  if (residual > opt.primal_tolerance)
    ZR_LOG(warning, ulmo, "Primal residual of initial basis above tolerance: %.6f vs. %.6f", residual, opt.primal_tolerance);
  log_basic_variable_statistics();
  return finish(polish(drive(), false));
}

simplex_result simplex_engine::run_polish() {
  if (res.outcome != simplex_outcome::optimal) return res;
  return finish(polish(res.outcome, true));
}

simplex_result simplex_engine::finish(simplex_outcome out) {
  res.outcome = out;
  res.row_dual.clear();
  res.reduced_cost.clear();
  res.farkas.clear();
  res.ray.clear();
  // Duals only from an optimal basis with sound factors.
  if (res.outcome == simplex_outcome::optimal && (lu.valid() || refactor())) {
    refine_basic_values();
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

// The check of an answer against the unscaled problem; limits and failures need none.
// An infeasibility is proven at the simplex's own feasibility tolerance (no point comes that
// close); an optimum and a ray are accepted at the solution tolerance.
answer_check check_answer(const lp_problem& p, const simplex_result& r, const simplex_options& o) {
  const double tol = o.solution_tolerance;
  switch (r.outcome) {
    case simplex_outcome::optimal: return check_optimal(p, r.x, r.row_dual, tol);
    case simplex_outcome::infeasible: return check_infeasible(p, r.farkas, std::min(tol, o.primal_tolerance));
    case simplex_outcome::unbounded: return check_unbounded(p, r.x, r.ray, tol);
    default: {
      answer_check c;
      c.ok = true;
      return c;
    }
  }
}

const char* outcome_word(simplex_outcome o) {
  switch (o) {
    case simplex_outcome::optimal: return "optimal";
    case simplex_outcome::infeasible: return "infeasible";
    case simplex_outcome::unbounded: return "unbounded";
    case simplex_outcome::iteration_limit: return "iteration limit";
    case simplex_outcome::time_limit: return "time limit";
    case simplex_outcome::failure: return "failure";
    case simplex_outcome::feasible: return "feasible";
    case simplex_outcome::abnormal: return "abnormal";
  }
  return "unknown";
}

// A problem without cells: every row's activity is zero and each column goes to the bound its
// cost favours (the one nearest zero when it has no cost).
simplex_result solve_without_cells(const lp_problem& p) {
  simplex_result r;
  for (int32_t i = 0; i < p.rows; ++i)
    if (p.row_lower[i] > 0.0 || p.row_upper[i] < 0.0) {
      r.outcome = simplex_outcome::infeasible;
      r.farkas.assign(p.rows, 0.0);
      r.farkas[i] = p.row_lower[i] > 0.0 ? -1.0 : 1.0;
      r.x.assign(p.cols, 0.0);
      return r;
    }
  r.x.assign(p.cols, 0.0);
  int32_t ray_column = -1;
  for (int32_t j = 0; j < p.cols; ++j) {
    const double c = p.cost[j], l = p.col_lower[j], u = p.col_upper[j];
    const double nearest = std::isfinite(l) && std::isfinite(u) ? (std::fabs(l) <= std::fabs(u) ? l : u)
                           : std::isfinite(l)                   ? l
                           : std::isfinite(u)                   ? u
                                                                : 0.0;
    r.x[j] = c > 0.0 && std::isfinite(l) ? l : c < 0.0 && std::isfinite(u) ? u : nearest;
    if (ray_column < 0 && ((c > 0.0 && !std::isfinite(l)) || (c < 0.0 && !std::isfinite(u)))) ray_column = j;
    r.objective += c * r.x[j];
  }
  if (ray_column >= 0) {
    r.outcome = simplex_outcome::unbounded;
    r.ray.assign(p.cols, 0.0);
    r.ray[ray_column] = p.cost[ray_column] > 0.0 ? -1.0 : 1.0;
    return r;
  }
  r.outcome = simplex_outcome::optimal;
  r.row_dual.assign(p.rows, 0.0);
  r.reduced_cost = p.cost;
  return r;
}

}  // namespace engine_internal



simplex_result solve_lp(const lp_problem& problem, const simplex_options& options) {
  // Every vector of the problem sized by its rows and columns, the matrix's cells inside them.
  const size_t rows = static_cast<size_t>(std::max(problem.rows, 0)), cols = static_cast<size_t>(std::max(problem.cols, 0));
  const csc_matrix& pa = problem.a;
  bool sizes_ok = problem.rows >= 0 && problem.cols >= 0 && pa.rows == problem.rows && pa.cols == problem.cols &&
                  pa.start.size() == cols + 1 && problem.cost.size() == cols && problem.col_lower.size() == cols &&
                  problem.col_upper.size() == cols && problem.row_lower.size() == rows &&
                  problem.row_upper.size() == rows;
  if (sizes_ok) {
    sizes_ok = pa.start.front() == 0 && pa.index.size() == pa.value.size() &&
               static_cast<size_t>(pa.start.back()) == pa.index.size() && std::is_sorted(pa.start.begin(), pa.start.end()) &&
               std::all_of(pa.index.begin(), pa.index.end(), [&](int32_t i) { return i >= 0 && i < problem.rows; });
  }
  if (!sizes_ok) {
    size_t objs = 0;
    for (double c : problem.cost) objs += c != 0.0;
    ZR_LOG(error, ulmo, "Initial dual model has invalid sizes! LP model: %s",
           ssb("[rows=%zd; cols=%zd]; cells=%zd; non-zero objs=%zd", rows, cols, pa.value.size(), objs));
    return simplex_result{};
  }
  // Tolerances outside their ranges would silently break the tests they steer.
  const struct { const char* name; double value, lo, hi; } tol[] = {
      {"primal feasibility tolerance", options.primal_tolerance, 1e-20, 1.0},
      {"dual feasibility tolerance", options.dual_tolerance, 1e-20, 1.0},
      {"drop tolerance", options.drop_tolerance, 1e-20, 1.0},
      {"Harris ratio", options.harris_ratio, 0.0, 1.0},
      {"minimum acceptable pivot", options.min_acceptable_pivot, 1e-20, 1.0},
      {"ratio test zero threshold", options.ratio_test_zero, 1e-20, 1.0},
      {"LU singular threshold", options.lu_singular_threshold, 1e-20, 1.0},
      {"LU pivot threshold", options.lu_pivot_threshold, 1e-20, 1.0},
      {"solution tolerance", options.solution_tolerance, 1e-20, 1.0},
      {"initial condition threshold", options.initial_condition_threshold, 1.0, 1e100},
      {"ministep factor", options.ministep_factor, 0.0, 1.0},
      {"dual small pivot threshold", options.dual_small_pivot, 1e-20, 1.0},
      {"primal small pivot threshold", options.primal_small_pivot, 1e-20, 1.0},
      {"refactor threshold", options.refactor_threshold, 1e-20, 1.0},
      {"reduced cost recompute threshold", options.recompute_reduced_cost_threshold, 1e-20, 1.0},
      {"edge norm recompute threshold", options.recompute_edge_norm_threshold, 0.0, 1e10},
      {"relative cost perturbation", options.perturb_relative, 1e-20, 1.0},
      {"absolute cost perturbation", options.perturb_absolute, 1e-20, 1.0},
  };
  for (const auto& t : tol)
    if (!(t.value >= t.lo && t.value <= t.hi)) {
      ZR_LOG(error, ulmo, "Simplex option <%s> = %g is outside [%g, %g].", t.name, t.value, t.lo, t.hi);
      return simplex_result{};
    }
  if (std::all_of(problem.a.value.begin(), problem.a.value.end(), [](double v) { return v == 0.0; })) {
    simplex_result r = engine_internal::solve_without_cells(problem);
    const answer_check c = engine_internal::check_answer(problem, r, options);
    if (c.ok) return r;
    ZR_LOG(error, ulmo, "The answer <%s> of a problem without cells failed its check (%s).", engine_internal::outcome_word(r.outcome),
           c.failed);
    return simplex_result{};
  }
  // The given settings first; then, while the answer fails its check (or the solve fails),
  // the other scaling, the other method, and both; last, both methods on the problem scaled to
  // the largest value of each row and column.
  const auto start = std::chrono::steady_clock::now();
  constexpr int kAttempts = 6;
  simplex_options attempts[kAttempts] = {options, options, options, options, options, options};
  attempts[1].scaling = !options.scaling;
  attempts[2].dual = !options.dual;
  attempts[3].scaling = !options.scaling;
  attempts[3].dual = !options.dual;
  for (int k = 4; k < kAttempts; ++k) {
    attempts[k].scaling = true;
    attempts[k].scale_method = scaling_method::max_value;
    attempts[k].dual = k == 4 ? options.dual : !options.dual;
  }
  int64_t phase_one = 0, phase_two = 0, dual_one = 0, dual_two = 0, refactorizations = 0;
  simplex_result res;
  bool any_end = false;  // a run ended with an answer or abnormally, not in a failure
  for (int k = 0; k < kAttempts; ++k) {
    simplex_options o = attempts[k];
    if (options.iteration_limit > 0) {
      o.iteration_limit = options.iteration_limit - (phase_one + phase_two);
      if (o.iteration_limit <= 0) break;
    }
    engine_internal::simplex_engine s(problem, o, start);
    res = s.run();
    answer_check c = engine_internal::check_answer(problem, res, options);
    // An optimum that fails only for want of precision is polished first.
    if (res.outcome == simplex_outcome::optimal && !c.ok) {
      ZR_LOG(info, ulmo, "Simplex answer <optimal> failed its check (%s): polishing it.", c.failed);
      res = s.run_polish();
      c = engine_internal::check_answer(problem, res, options);
    }
    phase_one += res.phase_one_iterations;
    phase_two += res.phase_two_iterations;
    dual_one += res.dual_phase_one_iterations;
    dual_two += res.dual_phase_two_iterations;
    refactorizations += res.refactorizations;
    res.phase_one_iterations = phase_one;
    res.phase_two_iterations = phase_two;
    res.dual_phase_one_iterations = dual_one;
    res.dual_phase_two_iterations = dual_two;
    res.refactorizations = refactorizations;
    res.attempts = k + 1;
    if (res.outcome == simplex_outcome::iteration_limit || res.outcome == simplex_outcome::time_limit ||
        res.outcome == simplex_outcome::feasible)
      return res;
    // Failures on the way are warnings: another attempt may still answer; only the end of
    // all attempts is an error.
    const bool answered = res.outcome != simplex_outcome::failure && res.outcome != simplex_outcome::abnormal;
    any_end = any_end || res.outcome != simplex_outcome::failure;
    if (answered && c.ok) {
      ZR_LOG(info, ulmo, "Simplex answer <%s> checked: primal violation %g, dual violation %g, gap %g, separation %g.",
             engine_internal::outcome_word(res.outcome), c.primal_violation, c.dual_violation, c.gap, c.separation);
      return res;
    }
    if (answered)
      ZR_LOG(warning, ulmo,
             "Simplex answer <%s> failed its check (%s): primal violation %g, dual violation %g, gap %g, "
             "separation %g.",
             engine_internal::outcome_word(res.outcome), c.failed, c.primal_violation, c.dual_violation, c.gap, c.separation);
    if (k + 1 < kAttempts)
      ZR_LOG(info, ulmo, "Solving again: %s simplex, scaling %s.", attempts[k + 1].dual ? "dual" : "primal",
             !attempts[k + 1].scaling                                          ? "off"
             : attempts[k + 1].scale_method == scaling_method::max_value ? "to the largest values"
                                                                                 : "on");
  }
  // Undecided, not an error, when some run ended with an answer that did not hold: a critical
  // failure of every run is an error.
  if (any_end) {
    ZR_LOG(warning, ulmo, "No simplex answer passed its check against the model; the solve ends undecided.");
    res.outcome = simplex_outcome::abnormal;
  } else {
    ZR_LOG(error, ulmo, "No simplex answer passed its check against the model; the solve has failed.");
    res.outcome = simplex_outcome::failure;
  }
  res.farkas.clear();
  res.ray.clear();
  return res;
}

}  // namespace zr::ulmo
