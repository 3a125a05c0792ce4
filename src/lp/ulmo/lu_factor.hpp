#pragma once
// Sparse LU factorization of a simplex basis with product-form eta updates between
// refactorizations. Vectors are dense: rows index the right-hand side of ftran and the
// result of btran, basis positions index the result of ftran and the input of btran.
#include <cstdint>
#include <vector>

namespace zr::ulmo {

// Column-compressed sparse matrix (the LP matrix with its logical columns).
struct csc_matrix {
  int32_t rows = 0;
  int32_t cols = 0;
  std::vector<int32_t> start;  // cols + 1 entries
  std::vector<int32_t> index;
  std::vector<double> value;
};

class lu_factor {
 public:
  // Factorizes the columns basis[0..m-1] of a. Returns false for a (numerically) singular
  // basis; then the factors are cleared and every positions that could not be pivoted is
  // reported in singular_positions with the row left without pivot in singular_rows.
  bool factorize(const csc_matrix& a, const std::vector<int32_t>& basis);
  // Solves B x = b in place (b indexed by rows on entry, by basis positions on exit).
  void ftran(std::vector<double>& b) const;
  // Solves B^T y = c in place (c indexed by basis positions on entry, by rows on exit).
  void btran(std::vector<double>& c) const;
  // Records the replacement of basis position r by a column whose ftran is d.
  bool update(int32_t r, const std::vector<double>& d);
  int32_t update_count() const { return static_cast<int32_t>(eta_pos.size()); }
  bool valid() const { return ok; }
  void clear();

  std::vector<int32_t> singular_positions;
  std::vector<int32_t> singular_rows;
  double pivot_tolerance = 1e-9;

 private:
  bool ok = false;
  int32_t m = 0;
  // Elimination in pivot order k: pivot row prow[k], basis position pcol[k].
  std::vector<int32_t> prow, pcol;
  std::vector<double> pivot;
  // L: per pivot the multipliers (row, l) applied as b[row] -= l * b[prow[k]].
  std::vector<int32_t> l_start, l_index;
  std::vector<double> l_value;
  // U: per pivot the off-diagonal entries (basis position, u) of the pivot row.
  std::vector<int32_t> u_start, u_index;
  std::vector<double> u_value;
  // Product-form etas: position, then the ftran column entries (index, value), diagonal apart.
  std::vector<int32_t> eta_pos, eta_start, eta_index;
  std::vector<double> eta_diag, eta_value;
  mutable std::vector<double> work;
};

}  // namespace zr::ulmo
