/*
 * Computes the products, norms and projections that DaVIVU runs on, directly on the LP's
 * column-wise arrays. ax scatters columns into rows and aTy gathers a column into one sum, so
 * neither needs a transposed matrix. The norm functions share one convention for q, with infinity
 * giving the largest magnitude. Nothing is kept between calls, and the products write into vectors
 * the caller has already sized.
 */
#include "vavo/pdlp/linalg.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "vavo/lp_data/HgLp.hpp"

namespace vavo::linalg {

namespace {
constexpr double kMaxFinite = std::numeric_limits<double>::max();
// True for both infinities and false for NaN, whose comparison fails.
bool infinite(double v) { return std::fabs(v) > kMaxFinite; }
void sameSize(size_t a, size_t b, const char* message) {
  if (a != b) throw std::invalid_argument(message);
}
double sumSquares(const double* v, size_t n) {
  double s = 0;
  for (size_t i = 0; i < n; ++i) s += v[i] * v[i];
  return s;
}
}  // namespace

// Capped at hi, then raised to lo: NaN becomes lo.
double projectBox(double x, double lo, double hi) {
  const double v = hi < x ? hi : x;
  return v >= lo ? v : lo;
}
double projectNonNegative(double x) { return x >= 0.0 ? x : 0.0; }

// The upper bound is applied first, so the lower one wins if the two cross. Unlike in projectBox,
// a NaN entry stays NaN.
void projectBounds(const HgLp& lp, std::vector<double>& x) {
  for (int j = 0; j < lp.num_col_; ++j) x[j] = std::max(std::min(x[j], lp.col_upper_[j]), lp.col_lower_[j]);
}

void ax(const HgLp& lp, const std::vector<double>& x, std::vector<double>& out) {
  const auto& a = lp.a_matrix_;
  // The columns add into out, so it has to start at zero; for the same reason out must not be x
  // itself.
  std::fill(out.begin(), out.end(), 0.0);
  for (int j = 0; j < a.num_col_; ++j) {
    const double xj = x[j];
    if (xj == 0.0) continue;
    for (int k = a.start_[j]; k < a.start_[j + 1]; ++k) out[a.index_[k]] += a.value_[k] * xj;
  }
}

void aTy(const HgLp& lp, const std::vector<double>& y, std::vector<double>& out) {
  const auto& a = lp.a_matrix_;
  for (int j = 0; j < a.num_col_; ++j) {
    double s = 0;
    for (int k = a.start_[j]; k < a.start_[j + 1]; ++k) s += a.value_[k] * y[a.index_[k]];
    out[j] = s;
  }
  // Entries past the matrix's columns would otherwise keep values from an earlier call.
  if (out.size() > static_cast<size_t>(a.num_col_)) std::fill(out.begin() + a.num_col_, out.end(), 0.0);
}

double dot(const std::vector<double>& a, const std::vector<double>& b) {
  sameSize(a.size(), b.size(), "Vectors must be of the same size for Dot product.");
  double s = 0;
  for (size_t i = 0; i < a.size(); ++i) s += a[i] * b[i];
  return s;
}

double norm2(const std::vector<double>& v) { return std::sqrt(sumSquares(v.data(), v.size())); }
double vectorNormSquared(const std::vector<double>& v) { return sumSquares(v.data(), v.size()); }

// For p = (3, -4), an infinite q gives 4, q = 1 gives 7 and q = 2 gives 5 by way of pow. An empty
// range gives 0 for positive q.
double vectorNorm(const double* p, int n, double q) {
  if (infinite(q)) {
    double m = 0;
    for (int i = 0; i < n; ++i) m = std::max(m, std::fabs(p[i]));
    return m;
  }
  double s = 0;
  if (q == 1.0) {
    for (int i = 0; i < n; ++i) s += std::fabs(p[i]);
    return s;
  }
  for (int i = 0; i < n; ++i) s += std::pow(std::fabs(p[i]), q);
  return std::pow(s, 1.0 / q);
}

double vectorNorm(const std::vector<double>& v, double q) {
  if (q == 2.0) return norm2(v);
  return vectorNorm(v.data(), static_cast<int>(v.size()), q);
}

void scale(std::vector<double>& v, double factor) {
  for (double& e : v) e *= factor;
}

void normalize(std::vector<double>& v) {
  const double n = norm2(v);
  if (n > 1e-9) scale(v, 1.0 / n);
}

double diffTwoNorm(const std::vector<double>& a, const std::vector<double>& b) {
  sameSize(a.size(), b.size(), "Vectors must have the same dimension.");
  double s = 0;
  for (size_t i = 0; i < a.size(); ++i) s += (a[i] - b[i]) * (a[i] - b[i]);
  return std::sqrt(s);
}

std::vector<double> vectorSubtract(const std::vector<double>& a, const std::vector<double>& b) {
  sameSize(a.size(), b.size(), "Vectors must be of the same size for subtraction.");
  std::vector<double> r(a.size());
  for (size_t i = 0; i < a.size(); ++i) r[i] = a[i] - b[i];
  return r;
}

double computeCostNorm(const HgLp& lp, double q) { return vectorNorm(lp.col_cost_, q); }

double computeRhsNorm(const HgLp& lp, double q) {
  const bool maxNorm = infinite(q);
  double s = 0;
  for (double b : lp.row_lower_) {
    // A row without a lower limit would make the norm infinite. Lower limits (3, -inf, 4) give 5
    // for q = 2.
    if (infinite(b)) continue;
    const double a = std::fabs(b);
    if (maxNorm) s = std::max(s, a);
    else if (q == 1.0) s += a;
    else if (q == 2.0) s += b * b;
    else s += std::pow(a, q);
  }
  if (maxNorm || q == 1.0) return s;
  return q == 2.0 ? std::sqrt(s) : std::pow(s, 1.0 / q);
}

std::vector<double> computeColumnNorms(const HgLp& lp, double q) {
  const auto& a = lp.a_matrix_;
  std::vector<double> norms(lp.num_col_, 0.0);
  // A column's values lie side by side, so the slice goes to vectorNorm as it is.
  for (int j = 0; j < lp.num_col_; ++j)
    norms[j] = vectorNorm(a.value_.data() + a.start_[j], a.start_[j + 1] - a.start_[j], q);
  return norms;
}

std::vector<double> computeRowNorms(const HgLp& lp, double q) {
  const auto& a = lp.a_matrix_;
  const bool maxNorm = infinite(q);
  std::vector<double> norms(lp.num_row_, 0.0);
  for (int j = 0; j < lp.num_col_; ++j)
    for (int k = a.start_[j]; k < a.start_[j + 1]; ++k) {
      const double v = std::fabs(a.value_[k]);
      // A row's entries are spread over the columns, so r gathers powers and the root waits until
      // the last column is done: entries 3 and 4 with q = 2 gather 25 and end as 5.
      double& r = norms[a.index_[k]];
      if (maxNorm) r = std::max(r, v);
      else if (q == 1.0) r += v;
      else r += std::pow(v, q);
    }
  if (!maxNorm && q != 1.0)
    for (double& r : norms) r = std::pow(r, 1.0 / q);
  return norms;
}

}  // namespace vavo::linalg
