#pragma once
// Dense vectors of doubles and permutations (vectors of int) with their small functions.
#include <valarray>
#include <vector>

#include "vavo/interior_point/ipcx_status.hpp"

namespace ipcx {

using Vector = std::valarray<double>;

constexpr double kMaxFinite = 1.7976931348623157e308;
inline bool IsFinite(double v) { return v >= -kMaxFinite && v <= kMaxFinite; }
// Pointer to the first entry, null for an empty vector.
inline double* Data(Vector& v) { return v.size() ? &v[0] : nullptr; }
inline const double* Data(const Vector& v) { return v.size() ? &v[0] : nullptr; }

bool AllFinite(const Vector& x);
double Onenorm(const Vector& x);
double Twonorm(const Vector& x);
double Infnorm(const Vector& x);  // NaN entries never win
double Dot(const Vector& x, const Vector& y);
// Index of the first entry of largest magnitude; 0 for an empty or all-zero vector.
Int FindMaxAbs(const Vector& x);
void Permute(const std::vector<Int>& perm, const Vector& src, Vector& dst);      // dst[perm[i]] = src[i]
void PermuteBack(const std::vector<Int>& perm, const Vector& src, Vector& dst);  // dst[i] = src[perm[i]]
// q[perm[i]] = i; an entry outside [0, size) raises std::out_of_range.
std::vector<Int> InversePerm(const std::vector<Int>& perm);
// Permutation sorting values ascending (equal values by increasing index), or exactly the reverse;
// the identity when values is null.
std::vector<Int> Sortperm(Int n, const double* values, bool reverse);

}  // namespace ipcx
