/*
 * Computes norms, dot products and largest entries of dense vectors, and builds, applies and
 * inverts permutations. The functions share no state. For a true permutation, PermuteBack undoes
 * Permute with the same index vector, and gathering with the result of InversePerm equals
 * scattering with the original.
 */
#include "vavo/interior_point/utils.hpp"

#include <algorithm>
#include <cmath>

namespace ipcx {

bool AllFinite(const Vector& x) {
  for (double v : x)
    if (!IsFinite(v)) return false;
  return true;
}

double Onenorm(const Vector& x) {
  double s = 0;
  for (double v : x) s += std::fabs(v);
  return s;
}

double Twonorm(const Vector& x) {
  double s = 0;
  for (double v : x) s += v * v;
  return std::sqrt(s);
}

double Infnorm(const Vector& x) {
  double m = 0;
  for (double v : x) {
    const double a = std::fabs(v);
    if (a > m) m = a;
  }
  return m;
}

double Dot(const Vector& x, const Vector& y) {
  double s = 0;
  for (size_t i = 0; i < x.size(); i++) s += x[i] * y[i];
  return s;
}

Int FindMaxAbs(const Vector& x) {
  Int best = 0;
  double m = 0;
  for (size_t i = 0; i < x.size(); i++) {
    const double a = std::fabs(x[i]);
    // The strict comparison keeps the earlier of two equal magnitudes: {1, -3, 3} gives index 1.
    if (a > m) {
      m = a;
      best = static_cast<Int>(i);
    }
  }
  return best;
}

void Permute(const std::vector<Int>& perm, const Vector& src, Vector& dst) {
  // With perm {2, 0, 1}, src {a, b, c} becomes {b, c, a}. dst must already have its full size and
  // be another vector than src, whose entries would otherwise be overwritten before they are read.
  for (size_t i = 0; i < perm.size(); i++) dst[perm[i]] = src[i];
}

void PermuteBack(const std::vector<Int>& perm, const Vector& src, Vector& dst) {
  for (size_t i = 0; i < perm.size(); i++) dst[i] = src[perm[i]];
}

std::vector<Int> InversePerm(const std::vector<Int>& perm) {
  std::vector<Int> inv(perm.size());
  for (size_t i = 0; i < perm.size(); i++) inv.at(static_cast<size_t>(perm[i])) = static_cast<Int>(i);
  return inv;
}

std::vector<Int> Sortperm(Int n, const double* values, bool reverse) {
  std::vector<Int> perm(std::max<Int>(n, 0));
  for (Int i = 0; i < n; i++) perm[i] = i;
  if (!values) return perm;
  // A strict total order on indices for every non-NaN input; NaN values only make the order
  // unspecified, the comparison still never leaves the array.
  auto key = [values](Int i) { return std::isnan(values[i]) ? -INFINITY : values[i]; };
  if (reverse)
    std::sort(perm.begin(), perm.end(), [&](Int i, Int j) {
      const double a = key(i), b = key(j);
      // The tie rule is turned round too: {5, 5, 1} sorts to 2, 0, 1 ascending and to 1, 0, 2
      // here.
      return a > b || (a == b && i > j);
    });
  else
    std::sort(perm.begin(), perm.end(), [&](Int i, Int j) {
      const double a = key(i), b = key(j);
      return a < b || (a == b && i < j);
    });
  return perm;
}

}  // namespace ipcx
