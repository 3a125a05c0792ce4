// Whether a QP's Hessian is clearly not positive semidefinite, for Hessians of any size: a sparse
// symmetric elimination of the diagonally scaled Hessian that tests every pivot.
#include <algorithm>
#include <cmath>
#include <functional>
#include <queue>
#include <utility>
#include <vector>

#include "vavo/qp/a_quass.hpp"

namespace vavo {

namespace {

// Thresholds on the scaled matrix D Q D, whose positive diagonal entries are 1; only a clear failure
// counts, round-off of a semidefinite matrix does not (the Schur complements of a semidefinite matrix
// stay within its unit diagonal, so their round-off stays near machine precision).
constexpr double kNegative = 1e-7;  // a pivot or 2 x 2 eigenvalue below -kNegative shows indefiniteness
constexpr double kZero = 1e-9;      // diagonal entries up to it are numerically zero
// The sparse phase takes pivots of at least this size; smaller ones wait for the pivoted phase, where
// the largest remaining diagonal entry goes first and so bounds every update.
constexpr double kSafePivot = 1e-3;
// The remaining matrix is factored densely once its least connected column meets this share of it.
constexpr double kDenseShare = 0.4;

// The smallest eigenvalue of [[a, b], [b, c]].
double smallest_eigenvalue(double a, double b, double c) {
  const double mean = 0.5 * (a + c), half = 0.5 * (a - c);
  return mean - std::hypot(half, b);
}

// Dense elimination with diagonal pivoting (the largest remaining diagonal entry first) of the
// symmetric k x k matrix s (row-major): true when it meets a clearly negative pivot, or when the
// numerically zero block it ends in has a 2 x 2 principal minor with a clearly negative eigenvalue.
bool denseIndefinite(std::vector<double>& s, int k) {
  std::vector<int> left(k);
  for (int i = 0; i < k; i++) left[i] = i;
  auto at = [&](int a, int b) -> double& { return s[static_cast<size_t>(a) * k + b]; };
  for (int step = 0; step < k; step++) {
    int best = step;
    for (int t = step + 1; t < k; t++)
      if (at(left[t], left[t]) > at(left[best], left[best])) best = t;
    std::swap(left[step], left[best]);
    const int p = left[step];
    const double pivot = at(p, p);
    if (!std::isfinite(pivot)) return true;
    if (pivot <= kZero) {
      for (int a = step; a < k; a++) {
        const double da = at(left[a], left[a]);
        if (da < -kNegative) return true;
        for (int b = a + 1; b < k; b++)
          if (smallest_eigenvalue(da, at(left[a], left[b]), at(left[b], left[b])) < -kNegative) return true;
      }
      return false;
    }
    const double* sp = &s[static_cast<size_t>(p) * k];
    for (int a = step + 1; a < k; a++) {
      const int i = left[a];
      const double factor = at(i, p) / pivot;
      if (factor == 0) continue;
      double* si = &s[static_cast<size_t>(i) * k];
      for (int b = step + 1; b < k; b++) si[left[b]] -= factor * sp[left[b]];
    }
  }
  return false;
}

}  // namespace

bool hessianIndefinite(const Instance& instance) {
  const MatrixBase& q = instance.hessian.given;
  const int n = std::min(q.column_count, instance.variable_count);
  double scale = 0;
  std::vector<double> diagonal(n, 0.0);
  for (int j = 0; j < n; j++)
    for (int e = q.column_starts[j]; e < q.column_starts[j + 1]; e++) {
      if (q.entries[e] == 0) continue;
      scale = std::max(scale, std::abs(q.entries[e]));
      if (q.row_indices[e] == j) diagonal[j] += q.entries[e];
    }
  if (scale == 0) return false;
  if (!std::isfinite(scale)) return true;
  // A diagonally dominant Hessian with a nonnegative diagonal is semidefinite (Gershgorin).
  bool dominant = true;
  for (int j = 0; j < n && dominant; j++) {
    double off = 0;
    for (int e = q.column_starts[j]; e < q.column_starts[j + 1]; e++)
      if (q.row_indices[e] != j) off += std::abs(q.entries[e]);
    dominant = diagonal[j] >= off;
  }
  if (dominant) return false;

  // S = D Q D with D_j = 1 / sqrt(q_jj): a congruence, so S is semidefinite exactly when Q is, and the
  // test no longer depends on the scale of each column. A column without curvature that couples to
  // another is indefinite as given: [[0, b], [b, c]] has the determinant -b^2. The off-diagonal part
  // is kept per column, both triangles.
  std::vector<double> d(n, 0.0);
  for (int j = 0; j < n; j++) {
    bool couples = false;
    for (int e = q.column_starts[j]; e < q.column_starts[j + 1]; e++)
      couples = couples || (q.row_indices[e] != j && q.entries[e] != 0);
    if (diagonal[j] < 0 || (diagonal[j] == 0 && couples)) return true;
    if (diagonal[j] > 0) d[j] = 1.0 / std::sqrt(diagonal[j]);
  }
  std::vector<std::vector<std::pair<int, double>>> rows(n);
  std::vector<double> s(n);
  std::vector<int> position(n, -1);
  for (int j = 0; j < n; j++) {
    s[j] = diagonal[j] * d[j] * d[j];
    std::vector<std::pair<int, double>>& row = rows[j];
    for (int e = q.column_starts[j]; e < q.column_starts[j + 1]; e++) {
      const int i = q.row_indices[e];
      if (i == j || i < 0 || i >= n || q.entries[e] == 0) continue;
      const double v = q.entries[e] * d[i] * d[j];
      if (position[i] < 0) {
        position[i] = static_cast<int>(row.size());
        row.push_back({i, v});
      } else {
        row[position[i]].second += v;
      }
    }
    for (const auto& entry : row) position[entry.first] = -1;
  }

  // 0 waiting, 1 deferred (pivot too small for the sparse phase), 2 eliminated
  std::vector<char> state(n, 0);
  int remaining = 0;
  using Key = std::pair<int, int>;  // (degree, column)
  std::priority_queue<Key, std::vector<Key>, std::greater<Key>> by_degree;
  for (int j = 0; j < n; j++) {
    if (rows[j].empty() && s[j] == 0) {
      state[j] = 2;  // a column without curvature or coupling
      continue;
    }
    remaining++;
    by_degree.push({static_cast<int>(rows[j].size()), j});
  }
  // Drops the eliminated columns from a row.
  auto compact = [&](std::vector<std::pair<int, double>>& row) {
    row.erase(std::remove_if(row.begin(), row.end(), [&](const auto& entry) { return state[entry.first] == 2; }),
              row.end());
  };
  // S := S - s_p s_p' / s_pp on the columns still present, then column p leaves.
  auto eliminate = [&](int p) {
    std::vector<std::pair<int, double>>& np = rows[p];
    compact(np);
    const double pivot = s[p];
    state[p] = 2;
    remaining--;
    for (const auto& [i, vip] : np) {
      std::vector<std::pair<int, double>>& row = rows[i];
      compact(row);
      for (size_t t = 0; t < row.size(); t++) position[row[t].first] = static_cast<int>(t);
      const double factor = vip / pivot;
      s[i] -= factor * vip;
      for (const auto& [j, vjp] : np) {
        if (j == i) continue;
        if (position[j] >= 0) {
          row[position[j]].second -= factor * vjp;
        } else {
          position[j] = static_cast<int>(row.size());
          row.push_back({j, -factor * vjp});
        }
      }
      for (const auto& entry : row) position[entry.first] = -1;
      if (state[i] == 0) by_degree.push({static_cast<int>(row.size()), i});
    }
    std::vector<std::pair<int, double>>().swap(np);
  };
  auto dense_rest = [&]() {
    std::vector<int> members;
    for (int j = 0; j < n; j++)
      if (state[j] != 2) {
        position[j] = static_cast<int>(members.size());
        members.push_back(j);
      }
    const int k = static_cast<int>(members.size());
    std::vector<double> dense(static_cast<size_t>(k) * k, 0.0);
    for (int a = 0; a < k; a++) {
      const int j = members[a];
      dense[static_cast<size_t>(a) * k + a] = s[j];
      for (const auto& [i, v] : rows[j])
        if (state[i] != 2) dense[static_cast<size_t>(a) * k + position[i]] = v;
    }
    return denseIndefinite(dense, k);
  };

  // Sparse phase: the least connected column with a safe pivot first, which keeps the fill small.
  while (!by_degree.empty()) {
    const auto [degree, p] = by_degree.top();
    by_degree.pop();
    if (state[p] != 0) continue;
    compact(rows[p]);
    const int now = static_cast<int>(rows[p].size());
    if (now != degree) {
      by_degree.push({now, p});
      continue;
    }
    if (!std::isfinite(s[p]) || s[p] < -kNegative) return true;
    if (remaining > 1 && now >= kDenseShare * (remaining - 1)) return dense_rest();
    if (s[p] < kSafePivot) {
      state[p] = 1;
      continue;
    }
    eliminate(p);
  }

  // Pivoted phase over the deferred columns: the largest diagonal entry first. Entries only fall
  // (each update subtracts a square over a positive pivot), so a stale key is larger than its entry.
  std::priority_queue<std::pair<double, int>> by_size;
  for (int j = 0; j < n; j++)
    if (state[j] == 1) by_size.push({s[j], j});
  while (!by_size.empty()) {
    const auto [key, p] = by_size.top();
    by_size.pop();
    if (state[p] != 1) continue;
    if (!std::isfinite(s[p])) return true;
    if (key != s[p]) {
      by_size.push({s[p], p});
      continue;
    }
    if (s[p] < -kNegative) return true;
    if (s[p] <= kZero) {
      // What is left is numerically zero on the diagonal: semidefinite only if it is so off it too.
      for (int j = 0; j < n; j++) {
        if (state[j] != 1) continue;
        if (s[j] < -kNegative) return true;
        compact(rows[j]);
        for (const auto& [i, v] : rows[j])
          if (smallest_eigenvalue(s[j], v, s[i]) < -kNegative) return true;
      }
      return false;
    }
    eliminate(p);
  }
  return false;
}

}  // namespace vavo
