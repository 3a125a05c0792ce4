// Whether a QP's Hessian is clearly not positive semidefinite, for Hessians of any size: a sparse
// symmetric elimination of the diagonally scaled Hessian that tests every pivot.
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <queue>
#include <utility>
#include <vector>

#include "vavo/qp/a_quass.hpp"
#include "vavo/util/HgCDouble.hpp"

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
// A curvature v'Qv of the Hessian as given, summed exactly, more negative than this share of the sum of
// its terms' magnitudes: reading the decimals of a semidefinite matrix into doubles moves v'Qv by at
// most half a unit in the last place of its terms, so beyond that the matrix itself is indefinite.
// Such a curvature can lie far below kNegative on the scaled matrix, while along an open v the QP has
// no minimum (Hessians of 1e7 and 4e7 curved -4e-12 and -1.5e-13 of their scale: a local point was
// answered optimal).
constexpr double kInputRounding = 32 * std::numeric_limits<double>::epsilon();

// The smallest eigenvalue of [[a, b], [b, c]].
double smallest_eigenvalue(double a, double b, double c) {
  const double mean = 0.5 * (a + c), half = 0.5 * (a - c);
  return mean - std::hypot(half, b);
}

// One eliminated column of the scaled matrix: its pivot and its row over the columns left then.
struct Elimination {
  int column;
  double pivot;
  std::vector<std::pair<int, double>> row;
};

// The most negative 1 x 1 or 2 x 2 principal minor of the numerically zero block an elimination ends
// in: its smallest eigenvalue and an eigenvector (columns of the scaled matrix).
struct Candidate {
  double value = 0.0;
  std::vector<std::pair<int, double>> w;
  void diagonal(int a, double da) {
    if (!(da < value)) return;
    value = da;
    w = {{a, 1.0}};
  }
  void pair(int a, double da, int b, double db, double ab) {
    const double lambda = smallest_eigenvalue(da, ab, db);
    if (!(lambda < value) || ab == 0) return;
    value = lambda;
    // (ab, lambda - da) and (lambda - db, ab) both solve the 2 x 2 system; the longer one is taken
    const double ua = lambda - da, ub = lambda - db;
    if (std::fabs(ua) >= std::fabs(ub))
      w = {{a, ab}, {b, ua}};
    else
      w = {{a, ub}, {b, ab}};
  }
};

// Whether the candidate's direction, carried back through the eliminations (each eliminated column
// takes the value that minimises v'Sv given the later ones, so v'Sv is the candidate's value) and
// unscaled, has a curvature v'Qv in the Hessian as given below its input rounding, summed exactly.
bool certifiedNegative(const MatrixBase& q, const std::vector<double>& d, const std::vector<Elimination>& steps,
                       const Candidate& candidate) {
  if (!(candidate.value < 0)) return false;
  const int n = static_cast<int>(d.size());
  std::vector<double> v(n, 0.0);
  for (const auto& [a, wa] : candidate.w) v[a] = wa;
  for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
    double sum = 0.0;
    for (const auto& [i, value] : step->row) sum += value * v[i];
    v[step->column] = -sum / step->pivot;
  }
  for (int j = 0; j < n; j++) {
    v[j] *= d[j];
    if (!std::isfinite(v[j])) return false;
  }
  HgCDouble curvature = 0.0;
  double terms = 0.0;
  for (int j = 0; j < n; j++) {
    if (v[j] == 0) continue;
    for (int e = q.column_starts[j]; e < q.column_starts[j + 1]; e++) {
      const int i = q.row_indices[e];
      if (i < 0 || i >= n || v[i] == 0) continue;
      curvature += HgCDouble(q.entries[e]) * v[i] * v[j];
      terms += std::fabs(q.entries[e] * v[i] * v[j]);
    }
  }
  return terms > 0 && static_cast<double>(curvature) < -kInputRounding * terms;
}

// Dense elimination with diagonal pivoting (the largest remaining diagonal entry first) of the
// symmetric k x k matrix s (row-major) over the columns members: true when it meets a clearly negative
// pivot, or when the numerically zero block it ends in has a 2 x 2 principal minor with a clearly
// negative eigenvalue. Its eliminations are appended to steps, and the zero block's most negative
// minor is left in candidate.
bool denseIndefinite(std::vector<double>& s, int k, const std::vector<int>& members, std::vector<Elimination>& steps,
                     Candidate& candidate) {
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
        candidate.diagonal(members[left[a]], da);
        for (int b = a + 1; b < k; b++) {
          const double ab = at(left[a], left[b]), db = at(left[b], left[b]);
          if (smallest_eigenvalue(da, ab, db) < -kNegative) return true;
          candidate.pair(members[left[a]], da, members[left[b]], db, ab);
        }
      }
      return false;
    }
    Elimination done{members[p], pivot, {}};
    for (int a = step + 1; a < k; a++)
      if (at(left[a], p) != 0) done.row.push_back({members[left[a]], at(left[a], p)});
    steps.push_back(std::move(done));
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

  // The eliminations so far, and the zero block's most negative minor: a curvature too small to be a
  // clear failure is checked on the Hessian as given.
  std::vector<Elimination> steps;
  Candidate candidate;
  auto certified = [&]() { return certifiedNegative(q, d, steps, candidate); };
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
    steps.push_back({p, pivot, std::move(np)});
    np.clear();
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
    return denseIndefinite(dense, k, members, steps, candidate) || certified();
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
        candidate.diagonal(j, s[j]);
        compact(rows[j]);
        for (const auto& [i, v] : rows[j]) {
          if (smallest_eigenvalue(s[j], v, s[i]) < -kNegative) return true;
          candidate.pair(j, s[j], i, s[i], v);
        }
      }
      return certified();
    }
    eliminate(p);
  }
  return false;
}

}  // namespace vavo
