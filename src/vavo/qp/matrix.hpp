#pragma once
// Column-wise sparse matrices of the active-set QP solver, and the QP instance.
//
// Constraint numbers: c in 0 .. m-1 is row c of A (bounds constraint_lower/upper[c]); c in
// m .. m+n-1 is the bound of variable j = c - m (bounds variable_lower/upper[j]), whose normal is e_j.
// Once constraint_matrix is transposed, extractcol(c) of its transposed form is the normal of any c.
#include <cmath>
#include <vector>

#include "vavo/qp/qpvector.hpp"

namespace vavo {

struct MatrixBase {
  int row_count = 0;
  int column_count = 0;
  std::vector<int> column_starts{0};  // column_count + 1 entries; column j at [starts[j], starts[j+1])
  std::vector<int> row_indices;       // row of each stored entry
  std::vector<double> entries;        // value of each stored entry

  // y = M x over x's listed positions; y's dimension (at least row_count) is kept.
  QpVector& mat_vec_seq(const QpVector& x, QpVector& y) const;
  QpVector& mat_vec(const QpVector& x, QpVector& y) const { return mat_vec_seq(x, y); }
  // Column col in stored order; col >= column_count gives the unit vector e_(col - column_count).
  QpVector& extractcol(int col, QpVector& out) const;
};

struct Matrix {
  MatrixBase transposed;  // valid only while transpose_ready
  bool transpose_ready = false;
  MatrixBase given;

  // Fills transposed from given unless transpose_ready; callers set the flag themselves.
  void transpose();
};

// min 1/2 x'Qx + c'x + offset subject to constraint_lower <= Ax <= constraint_upper and
// variable_lower <= x <= variable_upper. Always a minimisation: for objective_sense -1 the filler has
// negated linear_cost and hessian.given already.
struct Instance {
  int objective_sense = 1;
  int variable_count = 0;
  int constraint_count = 0;
  double objective_offset = 0.0;
  QpVector linear_cost;  // dimension n; lists the nonzero costs ascending
  Matrix hessian;        // given is n x n with both triangles
  std::vector<double> constraint_lower;
  std::vector<double> constraint_upper;
  Matrix constraint_matrix;  // given is m x n
  std::vector<double> variable_lower;
  std::vector<double> variable_upper;
  // Row i as the loop sees it is the row as written divided by 2^row_exponent[i] (empty: every row
  // as written). Feasibility is judged in the user's units: a tolerance t on row i's activity is
  // in_row_units(i, t) there.
  std::vector<int> row_exponent;
  double in_row_units(int i, double v) const { return row_exponent.empty() ? v : std::ldexp(v, -row_exponent[i]); }
  double as_written(int i, double v) const { return row_exponent.empty() ? v : std::ldexp(v, row_exponent[i]); }
};

}  // namespace vavo
