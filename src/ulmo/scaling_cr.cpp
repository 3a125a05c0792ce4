#include "ulmo/scaling_cr.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace zr::ulmo {
namespace {

constexpr double negligible = 0x1.0p-51;

// |x| <= tol, written so that a NaN fails it.
bool within(double x, double tol) { return x + tol >= 0.0 && x - tol <= 0.0; }

double dot_weighted(const std::vector<double>& x, const std::vector<double>& w) {
  double s = 0.0;
  for (size_t i = 0; i < x.size(); ++i) s += x[i] * (w[i] * x[i]);
  return s;
}

}  // namespace

bool curtis_reid_scale(const csc_matrix& a, double tolerance, uint64_t pass_limit, std::vector<double>& row_factor,
                       std::vector<double>& col_factor) {
  const int32_t m = a.rows, n = a.cols;
  // Cell counts (every stored cell) and the log sums (non-negligible cells only).
  std::vector<double> w(m, 0.0), v(n, 0.0), sigma(m, 0.0), tau(n, 0.0);
  std::vector<double> logv(a.value.size(), 0.0);
  std::vector<char> nz(a.value.size(), 0);
  for (int32_t j = 0; j < n; ++j) {
    for (int32_t e = a.start[j]; e < a.start[j + 1]; ++e) {
      const int32_t i = a.index[e];
      w[i] += 1.0;
      v[j] += 1.0;
      const double x = std::fabs(a.value[e]);
      if (x <= negligible) continue;
      nz[e] = 1;
      logv[e] = std::log(x);
      sigma[i] += logv[e];
      tau[j] += logv[e];
    }
  }
  for (double& x : w) x = x > 0.0 ? 1.0 / x : 1.0;
  for (double& x : v) x = x > 0.0 ? 1.0 / x : 1.0;
  // Z x (rows) and Z^T y (columns) over the pattern.
  auto z_mult = [&](const std::vector<double>& x, std::vector<double>& out) {
    std::fill(out.begin(), out.end(), 0.0);
    for (int32_t j = 0; j < n; ++j) {
      if (x[j] == 0.0) continue;
      for (int32_t e = a.start[j]; e < a.start[j + 1]; ++e)
        if (nz[e]) out[a.index[e]] += x[j];
    }
  };
  auto z_tmult = [&](const std::vector<double>& y, std::vector<double>& out) {
    for (int32_t j = 0; j < n; ++j) {
      double s = 0.0;
      for (int32_t e = a.start[j]; e < a.start[j + 1]; ++e)
        if (nz[e]) s += y[a.index[e]];
      out[j] = s;
    }
  };
  std::vector<double> c(n), p(n), r(m, 0.0), g_old(n, 0.0), g_cur(n, 0.0), g_new(n, 0.0), tm(m), tn(n);
  for (int32_t i = 0; i < m; ++i) tm[i] = w[i] * sigma[i];
  z_tmult(tm, tn);
  for (int32_t j = 0; j < n; ++j) c[j] = tau[j] - tn[j];
  double s = dot_weighted(c, v);
  if (pass_limit > 0) {
    double q = 1.0, e = 0.0, e_prev = 0.0;
    uint64_t pass = 0;
    for (;;) {
      g_old.swap(g_cur);
      g_cur = g_new;
      // Row half-step.
      for (int32_t j = 0; j < n; ++j) p[j] = v[j] * c[j];
      z_mult(p, tm);
      for (int32_t i = 0; i < m; ++i) r[i] = -(e * r[i] + tm[i]) / q;
      const double s_r = dot_weighted(r, w);
      const double e1 = q * s_r / s;
      const double q1 = 1.0 - e1;
      const double f = 1.0 / (q * q1);
      if (within(f, tolerance) || within(s_r, tolerance)) break;
      for (int32_t j = 0; j < n; ++j) g_new[j] = g_cur[j] + f * ((g_cur[j] - g_old[j]) * (e * e_prev) + p[j]);
      // Column half-step.
      for (int32_t i = 0; i < m; ++i) tm[i] = w[i] * r[i];
      z_tmult(tm, tn);
      double s_new = 0.0;
      for (int32_t j = 0; j < n; ++j) {
        c[j] = -(e1 * c[j] + tn[j]) / q1;
        p[j] = v[j] * c[j];
        s_new += p[j] * c[j];
      }
      e = q1 * s_new / s_r;
      q = 1.0 - e;
      s = s_new;
      if (within(q, tolerance)) break;
      if (++pass == pass_limit) break;
      e_prev = e1;
    }
  }
  // Row logs from the column logs, then the balanced exponentials.
  z_mult(g_new, tm);
  std::vector<double> rf(m), cf(n);
  double big_r = -DBL_MAX, big_c = -DBL_MAX;
  for (int32_t i = 0; i < m; ++i) {
    rf[i] = std::exp(w[i] * (sigma[i] - tm[i]));
    big_r = std::max(big_r, rf[i]);
  }
  for (int32_t j = 0; j < n; ++j) {
    cf[j] = std::exp(g_new[j]);
    big_c = std::max(big_c, cf[j]);
  }
  if (n > 0 && !(std::fabs(big_c) > negligible)) return false;
  const double ratio = big_r / big_c;
  const double zf = ratio > 0.0 ? std::sqrt(ratio) : 0.0;
  for (double& x : cf) x *= zf;
  if (std::fabs(zf) > negligible)
    for (double& x : rf) x *= 1.0 / zf;
  // The exponentials are taken before the balance, so a long staircase of large and small
  // cells overflows them (inf, then 0 and NaN after the balance), and a matrix without rows
  // balances its columns to 0: such factors would wreck the scaled model, so refuse them.
  for (double x : rf)
    if (!(x > 0.0) || !std::isfinite(x)) return false;
  for (double x : cf)
    if (!(x > 0.0) || !std::isfinite(x)) return false;
  row_factor.swap(rf);
  col_factor.swap(cf);
  return true;
}

bool curtis_reid_multipliers(const csc_matrix& a, std::vector<double>& rs, std::vector<double>& cs) {
  std::vector<double> rf, cf;
  rs.assign(a.rows, 1.0);
  cs.assign(a.cols, 1.0);
  if (!curtis_reid_scale(a, 1e-10, 100, rf, cf)) return false;
  for (int32_t i = 0; i < a.rows; ++i) rs[i] = 1.0 / rf[i];
  for (int32_t j = 0; j < a.cols; ++j) cs[j] = 1.0 / cf[j];
  return true;
}

}  // namespace zr::ulmo
