// The engine's set-up: the scaled working problem with its logical columns, and the starting basis.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "core/log.hpp"
#include "core/math/value_text.hpp"
#include "ulmo/crash.hpp"
#include "ulmo/scaling_cr.hpp"
#include "ulmo/simplex_engine.hpp"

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

namespace engine_internal {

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
  } else if (opt.scaling) {
    // A fixed column's part of a row moves the row's sides (setup): its cells would make the row
    // look as large as that part, and the tolerances of the scaled row would hide a miss of the
    // row's other terms far beyond their own digits.
    lp_problem view;
    const lp_problem* from = &prob;
    bool any_fixed = false;
    for (int32_t j = 0; j < n && !any_fixed; ++j) any_fixed = is_moved_fixed(j);
    if (any_fixed) {
      view = prob;
      view.a.start.assign(1, 0);
      view.a.index.clear();
      view.a.value.clear();
      for (int32_t j = 0; j < n; ++j) {
        if (!is_moved_fixed(j))
          for (int32_t e = prob.a.start[j]; e < prob.a.start[j + 1]; ++e) {
            view.a.index.push_back(prob.a.index[e]);
            view.a.value.push_back(prob.a.value[e]);
          }
        view.a.start.push_back(static_cast<int32_t>(view.a.index.size()));
      }
      from = &view;
    }
    if (opt.scale_method == scaling_method::max_value) max_value_scaling(*from, rs, cs);
    else geometric_scaling(*from, rs, cs);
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
    if (is_moved_fixed(j)) {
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
  for (auto& w : parked_weight) w.assign(nt, 1.0);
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
  crash_basis(opt.initial_rule, opt.scaling, a, n, cost, lo, up, opt.dual, head, pos, x);
  lu.rule = opt.update_rule;
  lu.pivot_tolerance = opt.lu_singular_threshold;
  lu.relative_threshold = opt.lu_pivot_threshold;
  lu.markowitz_columns = opt.markowitz_columns;
  lu.zero_count_limit = opt.zero_count_limit;
  lu.eta_capacity = std::max(1, opt.refactor_period);
}

}  // namespace engine_internal
}  // namespace zr::ulmo
