#include "vavo/pdlp/linalg.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "vavo/lp_data/HgLp.hpp"

namespace vavo::linalg {

namespace {
void sameSize(size_t a, size_t b, const char* what) {
  if (a != b) throw std::invalid_argument(std::string(what) + ": vector sizes differ");
}
}  // namespace

// Capped at hi, then raised to lo: NaN becomes lo.
double projectBox(double x, double lo, double hi) {
  const double v = hi < x ? hi : x;
  return v >= lo ? v : lo;
}
double projectNonNegative(double x) { return x >= 0.0 ? x : 0.0; }

void projectBounds(const HgLp& lp, std::vector<double>& x) {
  if (x.size() < static_cast<size_t>(lp.num_col_)) throw std::invalid_argument("projectBounds: vector too short");
  for (int j = 0; j < lp.num_col_; ++j) x[j] = std::max(std::min(x[j], lp.col_upper_[j]), lp.col_lower_[j]);
}

void ax(const HgLp& lp, const std::vector<double>& x, std::vector<double>& out) {
  const auto& a = lp.a_matrix_;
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
}

double dot(const std::vector<double>& a, const std::vector<double>& b) {
  sameSize(a.size(), b.size(), "dot");
  double s = 0;
  for (size_t i = 0; i < a.size(); ++i) s += a[i] * b[i];
  return s;
}

double vectorNorm(const std::vector<double>& v, double p) {
  if (p == std::numeric_limits<double>::infinity()) {
    double m = 0;
    for (double x : v) m = std::max(m, std::fabs(x));
    return m;
  }
  if (p == 2.0) return std::sqrt(dot(v, v));
  double s = 0;
  for (double x : v) s += std::pow(std::fabs(x), p);
  return std::pow(s, 1.0 / p);
}

std::vector<double> vectorSubtract(const std::vector<double>& a, const std::vector<double>& b) {
  sameSize(a.size(), b.size(), "vectorSubtract");
  std::vector<double> r(a.size());
  for (size_t i = 0; i < a.size(); ++i) r[i] = a[i] - b[i];
  return r;
}

double diffNorm(const std::vector<double>& a, const std::vector<double>& b) {
  sameSize(a.size(), b.size(), "diffNorm");
  double s = 0;
  for (size_t i = 0; i < a.size(); ++i) s += (a[i] - b[i]) * (a[i] - b[i]);
  return std::sqrt(s);
}

}  // namespace vavo::linalg
