// The engine's basis: its factorization and repair, the basic values and reduced costs solved
// from it, and the pivot row.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <vector>

#include "core/log.hpp"
#include "ulmo/simplex_engine.hpp"
#include "ulmo/singular_dump.hpp"

namespace zr::ulmo::engine_internal {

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

bool simplex_engine::refactor(bool* repaired, bool repair) {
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
        ZR_LOG(error, ulmo, "FTS: factorization self-check failed (ftran rel = %g, btran rel = %g%s); LU->FT mapping mismatch.",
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
      ZR_LOG(error, ulmo, "Singular-basis repair: re-factorization still singular after substituting %zd logical column(s).",
             repaired_count);
      return false;
    }
    dump_singular_basis_once(a, n, head, lu.singular_positions);
    if (!repair) return false;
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
    if (repaired != nullptr) *repaired = true;
    for (size_t t = 0; t < cnt; ++t) {
      const int32_t r = sp[t];
      const int32_t slack = n + sr[t];
      if (pos[slack] >= 0) {
        ZR_LOG(warning, ulmo, "Singular-basis repair: slack var %zd (row %zd) already basic at pos %zd; cannot repair safely.",
               static_cast<size_t>(slack), static_cast<size_t>(sr[t]), static_cast<size_t>(pos[slack]));
        return false;
      }
      // The removed column becomes non-basic at its finite lower bound, else at its finite
      // upper bound, else (free) at 0.
      const int32_t old = head[r];
      pos[old] = -1;
      x[old] = std::isfinite(lo[old]) ? lo[old] : std::isfinite(up[old]) ? up[old] : 0.0;
      head[r] = slack;
      pos[slack] = r;
      beta_dse = false;
      steepest_fresh = devex_fresh = false;  // the primal weights were those of the old basis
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
  // Non-basic values of at most 2^-51 count as zero.
  for (int32_t j = 0; j < nt; ++j) {
    if (pos[j] >= 0 || std::fabs(x[j]) <= 0x1p-51) continue;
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

}  // namespace zr::ulmo::engine_internal
