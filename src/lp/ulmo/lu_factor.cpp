/*
 * Turns a basis into triangular factors by sparse Gaussian elimination and solves with them in
 * both directions. factorize must succeed before a solve or an update, because it sizes the shared
 * work vector and sets ok, which neither solve checks. update then appends one eta per basis
 * change, so ftran runs L, U and the etas oldest first, while btran runs the transposed steps in
 * the opposite order. Both solves write to work although they are const, so two of them must not
 * run on one object at the same time.
 */
#include "lp/ulmo/lu_factor.hpp"

#include <cmath>
#include <utility>

namespace zr::ulmo {

// Each start array keeps a leading 0, so entry k always spans start[k] to start[k + 1]. The
// singular lists are left alone, which lets factorize clear the factors and still report them.
void lu_factor::clear() {
  ok = false;
  prow.clear(); pcol.clear(); pivot.clear();
  l_start.assign(1, 0); l_index.clear(); l_value.clear();
  u_start.assign(1, 0); u_index.clear(); u_value.clear();
  eta_pos.clear(); eta_start.assign(1, 0); eta_index.clear(); eta_diag.clear(); eta_value.clear();
}

bool lu_factor::factorize(const csc_matrix& a, const std::vector<int32_t>& basis) {
  clear();
  singular_positions.clear();
  singular_rows.clear();
  m = a.rows;
  if (static_cast<int32_t>(basis.size()) != m) return false;
  struct entry { int32_t row; double value; };
  std::vector<std::vector<entry>> cols(m);
  std::vector<std::vector<int32_t>> rows(m);
  for (int32_t k = 0; k < m; ++k) {
    const int32_t j = basis[k];
    if (j < 0 || j >= a.cols) return false;
    for (int32_t e = a.start[j]; e < a.start[j + 1]; ++e) {
      if (a.value[e] == 0.0) continue;
      cols[k].push_back({a.index[e], a.value[e]});
      // rows[i] lists the positions with an entry in row i. Positions already pivoted are not
      // taken out, so its size is an upper estimate of the active count and readers must test
      // col_active.
      rows[a.index[e]].push_back(k);
    }
  }
  std::vector<char> row_active(m, 1), col_active(m, 1);
  std::vector<int32_t> where(m, -1);
  std::vector<std::pair<int32_t, double>> mult, urow;
  prow.reserve(m); pcol.reserve(m); pivot.reserve(m);
  for (int32_t step = 0; step < m; ++step) {
    // Markowitz choice: sparsest column, then among acceptable pivots the sparsest row.
    int32_t q = -1;
    size_t best = SIZE_MAX;
    for (int32_t k = 0; k < m; ++k) {
      if (!col_active[k]) continue;
      const size_t c = cols[k].size();
      if (c > 0 && c < best) { best = c; q = k; if (c == 1) break; }
    }
    int32_t p = -1;
    double pv = 0.0;
    if (q >= 0) {
      double maxabs = 0.0;
      for (const entry& e : cols[q]) maxabs = std::max(maxabs, std::fabs(e.value));
      if (maxabs > pivot_tolerance) {
        size_t best_row = SIZE_MAX;
        for (const entry& e : cols[q]) {
          // Accepts entries of at least a tenth of the column's largest, trading some pivot size
          // for sparsity. With a largest entry of 4, a 0.5 may be the pivot and a 0.3 may not.
          if (std::fabs(e.value) < 0.1 * maxabs) continue;
          const size_t rc = rows[e.row].size();
          if (rc < best_row) { best_row = rc; p = e.row; pv = e.value; }
        }
      }
    }
    if (p < 0) {
      // Each finished step retires one row and one column, so both lists get the same length,
      // which a caller can use to pair them.
      for (int32_t k = 0; k < m; ++k) if (col_active[k]) singular_positions.push_back(k);
      for (int32_t i = 0; i < m; ++i) if (row_active[i]) singular_rows.push_back(i);
      clear();
      return false;
    }
    prow.push_back(p); pcol.push_back(q); pivot.push_back(pv);
    mult.clear();
    // For a basis with rows (2, 1) and (4, 5) and pivot 2, the multiplier of the second row is 4 /
    // 2 = 2, and the second column's 5 later becomes 5 - 2 * 1 = 3.
    for (const entry& e : cols[q]) if (e.row != p) mult.push_back({e.row, e.value / pv});
    for (const auto& [i, l] : mult) { l_index.push_back(i); l_value.push_back(l); }
    l_start.push_back(static_cast<int32_t>(l_index.size()));
    col_active[q] = 0;
    row_active[p] = 0;
    std::vector<entry>().swap(cols[q]);
    // Pivot row: take its entries out of the active columns.
    urow.clear();
    for (int32_t j : rows[p]) {
      if (!col_active[j]) continue;
      auto& cj = cols[j];
      for (size_t t = 0; t < cj.size(); ++t) {
        if (cj[t].row == p) {
          urow.push_back({j, cj[t].value});
          cj[t] = cj.back();
          cj.pop_back();
          break;
        }
      }
    }
    std::vector<int32_t>().swap(rows[p]);
    for (const auto& [j, u] : urow) {
      u_index.push_back(j);
      u_value.push_back(u);
      if (mult.empty()) continue;
      auto& cj = cols[j];
      // where maps a row to its slot in this column, so each multiplier finds its target without a
      // search. Fill-in is entered too, and the map must be back at -1 before the next column.
      for (size_t t = 0; t < cj.size(); ++t) where[cj[t].row] = static_cast<int32_t>(t);
      for (const auto& [i, l] : mult) {
        const int32_t w = where[i];
        if (w >= 0) {
          cj[w].value -= l * u;
        } else {
          where[i] = static_cast<int32_t>(cj.size());
          cj.push_back({i, -l * u});
          rows[i].push_back(j);
        }
      }
      for (const entry& e : cj) where[e.row] = -1;
    }
    u_start.push_back(static_cast<int32_t>(u_index.size()));
  }
  work.assign(m, 0.0);
  ok = true;
  return true;
}

void lu_factor::ftran(std::vector<double>& b) const {
  const int32_t n = static_cast<int32_t>(prow.size());
  for (int32_t k = 0; k < n; ++k) {
    const double bp = b[prow[k]];
    if (bp == 0.0) continue;
    for (int32_t e = l_start[k]; e < l_start[k + 1]; ++e) b[l_index[e]] -= l_value[e] * bp;
  }
  std::vector<double>& x = work;
  // Backward order works because a U row refers only to positions pivoted later, whose x is
  // already set; stale values in work are never read.
  for (int32_t k = n - 1; k >= 0; --k) {
    double s = b[prow[k]];
    for (int32_t e = u_start[k]; e < u_start[k + 1]; ++e) s -= u_value[e] * x[u_index[e]];
    x[pcol[k]] = s / pivot[k];
  }
  // Each eta divides at its position, then corrects the rest. With d = (2, 0.5), r = 0 and x = (4,
  // 3), x becomes (2, 3 - 0.5 * 2) = (2, 2).
  for (size_t t = 0; t < eta_pos.size(); ++t) {
    const int32_t r = eta_pos[t];
    const double xr = x[r] / eta_diag[t];
    x[r] = xr;
    if (xr == 0.0) continue;
    for (int32_t e = eta_start[t]; e < eta_start[t + 1]; ++e) x[eta_index[e]] -= eta_value[e] * xr;
  }
  // The swap hands the old b over as the next scratch vector, so b must have m entries.
  b.swap(work);
}

void lu_factor::btran(std::vector<double>& c) const {
  for (size_t t = eta_pos.size(); t-- > 0;) {
    const int32_t r = eta_pos[t];
    double s = c[r];
    for (int32_t e = eta_start[t]; e < eta_start[t + 1]; ++e) s -= eta_value[e] * c[eta_index[e]];
    c[r] = s / eta_diag[t];
  }
  const int32_t n = static_cast<int32_t>(prow.size());
  std::vector<double>& z = work;
  for (int32_t k = 0; k < n; ++k) {
    const double zk = c[pcol[k]] / pivot[k];
    z[prow[k]] = zk;
    if (zk == 0.0) continue;
    for (int32_t e = u_start[k]; e < u_start[k + 1]; ++e) c[u_index[e]] -= u_value[e] * zk;
  }
  for (int32_t k = n - 1; k >= 0; --k) {
    double s = z[prow[k]];
    for (int32_t e = l_start[k]; e < l_start[k + 1]; ++e) s -= l_value[e] * z[l_index[e]];
    z[prow[k]] = s;
  }
  c.swap(work);
}

bool lu_factor::update(int32_t r, const std::vector<double>& d) {
  // A refusal records nothing. A tiny d[r] would become a divisor in every later solve, so the
  // caller has to refactorize instead.
  if (!ok || r < 0 || r >= m || std::fabs(d[r]) < 1e-11) return false;
  eta_pos.push_back(r);
  eta_diag.push_back(d[r]);
  for (int32_t i = 0; i < m; ++i) {
    if (i != r && std::fabs(d[i]) > 1e-13) { eta_index.push_back(i); eta_value.push_back(d[i]); }
  }
  eta_start.push_back(static_cast<int32_t>(eta_index.size()));
  return true;
}

}  // namespace zr::ulmo
