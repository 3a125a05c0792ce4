// Middle product form update of lu_factor: U stays fixed and every basis change appends a
// rank-one factor R = I + u v^T between L and U, applied by the Sherman-Morrison formula.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/log.hpp"
#include "ulmo/lu_factor.hpp"

namespace zr::ulmo {

namespace {

// Factor entries at most this large are not stored.
constexpr double mpf_drop_tol = 1e-14;
// A factor whose sigma is this small would divide by round-off: refactorize instead.
constexpr double mpf_sigma_tol = 1e-11;

}  // namespace

void lu_factor::clear_rank_one() {
  mpf = false;
  r1_ustart.assign(1, 0); r1_uindex.clear(); r1_uvalue.clear();
  r1_vstart.assign(1, 0); r1_vindex.clear(); r1_vvalue.clear();
  r1_sigma.clear();
  uc_start.clear(); uc_index.clear(); uc_value.clear(); step_of.clear();
}

// b (row-indexed, after L) := R_k^-1 ... R_1^-1 b.
void lu_factor::rank_one_ftran(std::vector<double>& b) const {
  const size_t count = r1_sigma.size();
  for (size_t t = 0; t < count; ++t) {
    double s = 0.0;
    if (std::fabs(r1_sigma[t]) <= 0x1p-51) {
      ZR_LOGF(error, ulmo, "ftran", "Rank-one elementary matrix is singular!");
      return;
    }
    for (int32_t e = r1_vstart[t]; e < r1_vstart[t + 1]; ++e) s += r1_vvalue[e] * b[r1_vindex[e]];
    if (s == 0.0) continue;
    const double f = s / r1_sigma[t];
    for (int32_t e = r1_ustart[t]; e < r1_ustart[t + 1]; ++e) b[r1_uindex[e]] -= f * r1_uvalue[e];
  }
}

// z (row-indexed, after U^-T) := R_1^-T ... R_k^-T z.
void lu_factor::rank_one_btran(std::vector<double>& z) const {
  for (size_t t = r1_sigma.size(); t-- > 0;) {
    double s = 0.0;
    if (std::fabs(r1_sigma[t]) <= 0x1p-51) {
      ZR_LOGF(error, ulmo, "btran", "Rank-one elementary matrix is singular!");
      return;
    }
    for (int32_t e = r1_ustart[t]; e < r1_ustart[t + 1]; ++e) s += r1_uvalue[e] * z[r1_uindex[e]];
    if (s == 0.0) continue;
    const double f = s / r1_sigma[t];
    for (int32_t e = r1_vstart[t]; e < r1_vstart[t + 1]; ++e) z[r1_vindex[e]] -= f * r1_vvalue[e];
  }
}

// Replacing column r of B = P^T L M U Q^T (M the product of the factors so far) by a gives
// P^T L M (I + w v^T) U Q^T with w = M^-1 L^-1 P a - U Q^T e_r and v = U^-T Q^T e_r, so the
// new factor's sigma equals the pivot element (B^-1 a)_r.
bool lu_factor::update_middle_product_form(int32_t r, const csc_matrix& a, int32_t q) {
  const int32_t steps = static_cast<int32_t>(prow.size());
  if (a.rows != m) return false;
  if (uc_start.empty()) {
    // U by positions; every position has its pivot, so the diagonal is the first entry.
    step_of.assign(m, -1);
    uc_start.assign(m + 1, 0);
    for (int32_t k = 0; k < steps; ++k) {
      step_of[pcol[k]] = k;
      ++uc_start[pcol[k] + 1];
      for (int32_t e = u_start[k]; e < u_start[k + 1]; ++e) ++uc_start[u_index[e] + 1];
    }
    for (int32_t p = 0; p < m; ++p) uc_start[p + 1] += uc_start[p];
    uc_index.resize(uc_start[m]);
    uc_value.resize(uc_start[m]);
    std::vector<int32_t> fill(uc_start.begin(), uc_start.end() - 1);
    for (int32_t k = 0; k < steps; ++k) {
      uc_index[fill[pcol[k]]] = prow[k];
      uc_value[fill[pcol[k]]++] = pivot[k];
      for (int32_t e = u_start[k]; e < u_start[k + 1]; ++e) {
        uc_index[fill[u_index[e]]] = prow[k];
        uc_value[fill[u_index[e]]++] = u_value[e];
      }
    }
    spike.assign(m, 0.0);
    wrow.assign(m, 0.0);
  }
  const int32_t k0 = step_of[r];
  if (k0 < 0) return false;
  // w: the entering column through L and the factors so far, less U's column of position r.
  std::vector<double>& w = spike;
  std::fill(w.begin(), w.end(), 0.0);
  for (int32_t e = a.start[q]; e < a.start[q + 1]; ++e) {
    if (a.index[e] < 0 || a.index[e] >= m) return false;
    w[a.index[e]] += a.value[e];
  }
  lower_solve(w);
  rank_one_ftran(w);
  for (int32_t e = uc_start[r]; e < uc_start[r + 1]; ++e) w[uc_index[e]] -= uc_value[e];
  // v = U^-T e_r: only the pivot steps from k0 on can be reached.
  std::vector<double>& c = wrow;  // position-indexed right-hand side, consumed in step order
  c[r] = 1.0;
  const int32_t v0 = static_cast<int32_t>(r1_vindex.size());
  double sigma = 1.0;
  for (int32_t k = k0; k < steps; ++k) {
    const int32_t p = pcol[k];
    const double ck = c[p];
    if (ck == 0.0) continue;
    c[p] = 0.0;
    const double zk = ck / pivot[k];
    if (std::fabs(zk) <= mpf_drop_tol) continue;
    for (int32_t e = u_start[k]; e < u_start[k + 1]; ++e) c[u_index[e]] -= u_value[e] * zk;
    r1_vindex.push_back(prow[k]);
    r1_vvalue.push_back(zk);
    sigma += zk * w[prow[k]];
  }
  if (!(std::fabs(sigma) > mpf_sigma_tol)) {
    r1_vindex.resize(v0);
    r1_vvalue.resize(v0);
    return false;
  }
  r1_vstart.push_back(static_cast<int32_t>(r1_vindex.size()));
  for (int32_t i = 0; i < m; ++i) {
    if (std::fabs(w[i]) > mpf_drop_tol) {
      r1_uindex.push_back(i);
      r1_uvalue.push_back(w[i]);
    }
  }
  r1_ustart.push_back(static_cast<int32_t>(r1_uindex.size()));
  r1_sigma.push_back(sigma);
  return true;
}

}  // namespace zr::ulmo
