/*
 * Builds sparse square test matrices and answers rank and solve questions about them with plain
 * dense elimination. A generator fills a SquareMatrix column by column; dense() turns it into a
 * row-major array, from which DenseLu gets a rank and dense_solve a solution. relative_residual
 * goes back to the sparse columns through multiply, so it judges a solution without any
 * factorization. Each seeded generator draws from a single engine, so adding or reordering a draw
 * changes the values that later draws give.
 */
#pragma once
// The oracle of the LU tests: square matrices as columns of (row, value) lists, their dense copy,
// Gaussian elimination with partial pivoting (numerical rank and solves), and the generators of the
// test matrices.
#include <algorithm>
#include <cmath>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace ipm_test {

struct SquareMatrix;
inline void PrintTo(const SquareMatrix& m, std::ostream* os);

struct SquareMatrix {
  std::string name;
  int dim = 0;
  // Both ends are stored because columns need not be adjacent or in order once replace_column has
  // run. index.size() can then exceed the number of entries in use.
  std::vector<int> begin, end, index;  // column j at [begin[j], end[j]) of index/value
  std::vector<double> value;

  // The first call makes column 0, the next column 1. dim is not touched: the caller sets it, and
  // dense(), multiply() and infnorm() need dim columns with rows in [0, dim).
  void add_column(const std::vector<std::pair<int, double>>& col) {
    begin.push_back(static_cast<int>(index.size()));
    for (auto [i, v] : col) {
      index.push_back(i);
      value.push_back(v);
    }
    end.push_back(static_cast<int>(index.size()));
  }
  std::vector<std::pair<int, double>> column(int j) const {
    std::vector<std::pair<int, double>> c;
    for (int p = begin[j]; p < end[j]; p++) c.push_back({index[p], value[p]});
    return c;
  }
  // Replaces column j (appended at the end of the arrays).
  void replace_column(int j, const std::vector<std::pair<int, double>>& col) {
    // The old entries stay in the arrays, outside every column's range. With 5 entries stored, a
    // new column of 2 gets the range [5, 7).
    begin[j] = static_cast<int>(index.size());
    for (auto [i, v] : col) {
      index.push_back(i);
      value.push_back(v);
    }
    end[j] = static_cast<int>(index.size());
  }
  std::vector<double> dense() const {
    std::vector<double> a(static_cast<size_t>(dim) * dim, 0.0);
    // Adding rather than assigning makes repeated rows in a column sum up, as they do in
    // multiply().
    for (int j = 0; j < dim; j++)
      for (int p = begin[j]; p < end[j]; p++) a[static_cast<size_t>(index[p]) * dim + j] += value[p];
    return a;
  }
  std::vector<double> multiply(const std::vector<double>& x, bool trans) const {
    std::vector<double> y(dim, 0.0);
    for (int j = 0; j < dim; j++)
      for (int p = begin[j]; p < end[j]; p++) {
        // Column j dotted with x gives entry j of B'x, so the transposed product needs no
        // transposed copy.
        if (trans)
          y[j] += value[p] * x[index[p]];
        else
          y[index[p]] += value[p] * x[j];
      }
    return y;
  }
  // Largest row sum of absolute values. Repeated entries count separately: 3 and -1 at one
  // position add 4 here, while dense() holds 2.
  double infnorm() const {
    std::vector<double> rowsum(dim, 0.0);
    for (int j = 0; j < dim; j++)
      for (int p = begin[j]; p < end[j]; p++) rowsum[index[p]] += std::fabs(value[p]);
    double n = 0;
    for (double s : rowsum) n = std::max(n, s);
    return n;
  }
};

// GoogleTest finds this overload by argument-dependent lookup and prints the matrix name instead
// of its raw bytes.
inline void PrintTo(const SquareMatrix& m, std::ostream* os) { *os << m.name; }

// Dense LU with partial pivoting of a row-major matrix; pivots below tol count as rank deficiency.
struct DenseLu {
  int n = 0;
  // Ends as a row echelon form only; the multipliers are not kept, so it cannot replay the
  // elimination on a right-hand side.
  std::vector<double> lu;
  // perm[k] is the original row that now stands at position k.
  std::vector<int> perm;
  int rank = 0;

  explicit DenseLu(const std::vector<double>& a, int dim, double tol = 1e-9) : n(dim), lu(a), perm(dim) {
    for (int i = 0; i < n; i++) perm[i] = i;
    double scale = 0;
    for (double v : a) scale = std::max(scale, std::fabs(v));
    int row = 0;
    for (int col = 0; col < n && row < n; col++) {
      int best = row;
      for (int i = row + 1; i < n; i++)
        if (std::fabs(lu[i * n + col]) > std::fabs(lu[best * n + col])) best = i;
      // A column without a usable pivot is skipped while row stays put, so the next column looks
      // for its pivot in the same row. For rows (0, 1) and (0, 2), column 0 is skipped, column 1
      // pivots on 2, and the rank is 1. The threshold is relative only for entries above 1: a
      // largest entry of 10 gives 1e-8, one of 0.001 still gives 1e-9.
      if (std::fabs(lu[best * n + col]) <= tol * std::max(1.0, scale)) continue;
      for (int k = 0; k < n; k++) std::swap(lu[row * n + k], lu[best * n + k]);
      std::swap(perm[row], perm[best]);
      for (int i = row + 1; i < n; i++) {
        const double f = lu[i * n + col] / lu[row * n + col];
        if (f == 0) continue;
        for (int k = col; k < n; k++) lu[i * n + k] -= f * lu[row * n + k];
      }
      row++;
    }
    rank = row;
  }
};

// Solves a nonsingular dense system (row-major) by Gaussian elimination with partial pivoting.
inline std::vector<double> dense_solve(std::vector<double> a, std::vector<double> b, int n) {
  for (int col = 0; col < n; col++) {
    int best = col;
    for (int i = col + 1; i < n; i++)
      if (std::fabs(a[i * n + col]) > std::fabs(a[best * n + col])) best = i;
    for (int k = 0; k < n; k++) std::swap(a[col * n + k], a[best * n + k]);
    // b takes the same swaps and subtractions as the rows of a, which keeps the solution
    // unchanged. Both are by-value copies, so the caller's data stays intact.
    std::swap(b[col], b[best]);
    for (int i = col + 1; i < n; i++) {
      const double f = a[i * n + col] / a[col * n + col];
      if (f == 0) continue;
      for (int k = col; k < n; k++) a[i * n + k] -= f * a[col * n + k];
      b[i] -= f * b[col];
    }
  }
  std::vector<double> x(n);
  // Bottom row first: row i needs x[i + 1] to x[n - 1] already solved.
  for (int i = n - 1; i >= 0; i--) {
    double s = b[i];
    for (int k = i + 1; k < n; k++) s -= a[i * n + k] * x[k];
    x[i] = s / a[i * n + i];
  }
  return x;
}

// Passing the result to dense_solve solves the system with the transposed matrix.
inline std::vector<double> transpose(const std::vector<double>& a, int n) {
  std::vector<double> t(a.size());
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++) t[j * n + i] = a[i * n + j];
  return t;
}

// max|B x - b| / (|B| |x| + |b|), in the infinity norm.
inline double relative_residual(const SquareMatrix& B, const std::vector<double>& x, const std::vector<double>& b,
                                bool trans) {
  const std::vector<double> bx = B.multiply(x, trans);
  double r = 0, xn = 0, bn = 0;
  for (int i = 0; i < B.dim; i++) {
    r = std::max(r, std::fabs(bx[i] - b[i]));
    xn = std::max(xn, std::fabs(x[i]));
    bn = std::max(bn, std::fabs(b[i]));
  }
  // The transposed system's norm is the 1-norm of B; the inf-norm of B' differs, take the larger.
  double onenorm = 0;
  for (int j = 0; j < B.dim; j++) {
    double s = 0;
    for (int p = B.begin[j]; p < B.end[j]; p++) s += std::fabs(B.value[p]);
    onenorm = std::max(onenorm, s);
  }
  // Needs a nonzero x or b, otherwise the denominator is zero.
  return r / (std::max(B.infnorm(), onenorm) * xn + bn);
}

inline SquareMatrix identity(int n) {
  SquareMatrix m;
  m.name = "identity" + std::to_string(n);
  m.dim = n;
  for (int j = 0; j < n; j++) m.add_column({{j, 1.0}});
  return m;
}

inline SquareMatrix permutation(int n, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<int> p(n);
  for (int i = 0; i < n; i++) p[i] = i;
  // The engine's sequence is fixed by the standard but std::shuffle's use of it is not, so one
  // seed can give different permutations under different standard libraries.
  std::shuffle(p.begin(), p.end(), rng);
  SquareMatrix m;
  m.name = "permutation" + std::to_string(n);
  m.dim = n;
  for (int j = 0; j < n; j++) m.add_column({{p[j], j % 3 == 0 ? -2.0 : 0.5}});
  return m;
}

// Random sparse with a dominant diagonal placed by a random permutation: nonsingular.
inline SquareMatrix random_sparse(int n, double density, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::uniform_real_distribution<double> coin(0.0, 1.0);
  std::vector<int> p(n);
  for (int i = 0; i < n; i++) p[i] = i;
  std::shuffle(p.begin(), p.end(), rng);
  SquareMatrix m;
  m.name = "random" + std::to_string(n) + "_" + std::to_string(seed);
  m.dim = n;
  for (int j = 0; j < n; j++) {
    std::vector<std::pair<int, double>> col;
    for (int i = 0; i < n; i++) {
      // Exactly one entry per column is large, with magnitude from 4 to 5; the others lie between
      // -1 and 1. As p is a permutation, the large entries also fall in distinct rows.
      if (i == p[j])
        col.push_back({i, (coin(rng) < 0.5 ? -1.0 : 1.0) * (4.0 + coin(rng))});
      else if (coin(rng) < density)
        col.push_back({i, u(rng)});
    }
    std::shuffle(col.begin(), col.end(), rng);  // unsorted row indices
    m.add_column(col);
  }
  return m;
}

// Full first row and column, unit diagonal scaled.
inline SquareMatrix arrow(int n) {
  SquareMatrix m;
  m.name = "arrow" + std::to_string(n);
  m.dim = n;
  std::vector<std::pair<int, double>> first;
  // The corner keeps the matrix nonsingular: eliminating the other columns first leaves at least
  // 2n - (n - 1)/3 there. Pivoting on the corner first would instead fill in the whole remainder.
  for (int i = 0; i < n; i++) first.push_back({i, i == 0 ? 2.0 * n : 1.0});
  m.add_column(first);
  for (int j = 1; j < n; j++) m.add_column({{0, 1.0}, {j, 3.0 + j % 5}});
  return m;
}

inline SquareMatrix banded(int n, int bandwidth) {
  SquareMatrix m;
  m.name = "banded" + std::to_string(n) + "_" + std::to_string(bandwidth);
  m.dim = n;
  for (int j = 0; j < n; j++) {
    std::vector<std::pair<int, double>> col;
    // The band is clipped at the edges: for n = 5 and bandwidth 2, column 0 has rows 0 to 2 with
    // 10, 1/2 and 1/3.
    for (int i = std::max(0, j - bandwidth); i <= std::min(n - 1, j + bandwidth); i++)
      col.push_back({i, i == j ? 10.0 : 1.0 / (1 + std::abs(i - j))});
    m.add_column(col);
  }
  return m;
}

// A random matrix whose listed columns are linear combinations of others, or empty.
inline SquareMatrix planted_dependent(int n, const std::vector<int>& dependent, bool zero, unsigned seed) {
  // A density of 3/n gives about three small entries per column beside the large one.
  SquareMatrix base = random_sparse(n, 3.0 / n, seed);
  SquareMatrix m;
  m.name = std::string(zero ? "zero_cols" : "dependent") + std::to_string(n) + "_" + std::to_string(seed);
  m.dim = n;
  for (int j = 0; j < n; j++) {
    if (std::find(dependent.begin(), dependent.end(), j) == dependent.end()) {
      m.add_column(base.column(j));
      continue;
    }
    if (zero) {
      m.add_column({});
      continue;
    }
    // 2*col(a) - col(b) of two independent columns.
    const int a = (j + 1) % n, b = (j + 2) % n;
    // The two columns may share rows, so they are summed densely first; entries that cancel to
    // exactly zero are then left out.
    std::vector<double> dense(n, 0.0);
    for (auto [i, v] : base.column(a)) dense[i] += 2.0 * v;
    for (auto [i, v] : base.column(b)) dense[i] -= v;
    std::vector<std::pair<int, double>> col;
    for (int i = 0; i < n; i++)
      if (dense[i] != 0.0) col.push_back({i, dense[i]});
    m.add_column(col);
  }
  return m;
}

}  // namespace ipm_test
