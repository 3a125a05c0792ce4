// Relative residual of the fresh factorization in both directions, with right-hand sides of +-1
// chosen on the way to enlarge the solution.
#include <algorithm>
#include <cmath>

#include "vavo/interior_point/sparse_lu/lu_internal.hpp"

namespace ipcx {

void lu_residual_test(lu_state* self, const Int* Bbegin, const Int* Bend, const Int* Bi, const double* Bx) {
  const Int m = self->m;
  const Int rank = self->rank;
  const Int* Lbegin_p = self->l_begin_p;
  const Int* Ltbegin_p = self->lt_begin_p;
  const Int* Ubegin = self->u_begin;
  const double* row_pivot = self->row_pivot;
  const Int* pivot_col = self->pivot_col;
  const Int* pivot_row = self->pivot_row;
  const Int* Li = self->Li;
  const double* Lx = self->Lx;
  const Int* Ui = self->Ui;
  const double* Ux = self->Ux;
  double* rhs = self->work0;
  double* lhs = self->work1;

  // L U x = b; x and b indexed by pivot rows.
  for (Int k = 0; k < m; k++) {
    const Int i = pivot_row[k];
    double d = 0;
    for (Int p = Ltbegin_p[k]; Li[p] >= 0; p++) d += lhs[Li[p]] * Lx[p];
    rhs[i] = d <= 0 ? 1.0 : -1.0;
    lhs[i] = rhs[i] - d;
  }
  for (Int k = m - 1; k >= 0; k--) {
    const Int i = pivot_row[k];
    const double x = lhs[i] /= row_pivot[i];
    for (Int p = Ubegin[i]; Ui[p] >= 0; p++) lhs[Ui[p]] -= x * Ux[p];
  }
  // r = b - B x, with unit columns in the dependent positions.
  for (Int k = 0; k < rank; k++) {
    const Int j = pivot_col[k];
    const double x = lhs[pivot_row[k]];
    for (Int p = Bbegin[j]; p < Bend[j]; p++) rhs[Bi[p]] -= Bx[p] * x;
  }
  for (Int k = rank; k < m; k++) rhs[pivot_row[k]] -= lhs[pivot_row[k]];
  double xnorm = 0, resnorm = 0;
  for (Int i = 0; i < m; i++) {
    xnorm += std::fabs(lhs[i]);
    resnorm += std::fabs(rhs[i]);
  }
  lu_matrix_norm(self, Bbegin, Bend, Bi, Bx);
  const double err1 = resnorm / (xnorm * self->matrix_norm_one + m);

  // (L U)' y = c; y indexed by pivot rows, c by pivot rows of the columns' pivots.
  for (Int i = 0; i < m; i++) lhs[i] = 0;
  for (Int k = 0; k < m; k++) {
    const Int i = pivot_row[k];
    double d = 0;
    for (Int p = Ubegin[i]; Ui[p] >= 0; p++) d += lhs[Ui[p]] * Ux[p];
    rhs[i] = d <= 0 ? 1.0 : -1.0;
    lhs[i] = (rhs[i] - d) / row_pivot[i];
  }
  for (Int k = m - 1; k >= 0; k--) {
    const Int i = pivot_row[k];
    double d = 0;
    for (Int p = Lbegin_p[k]; Li[p] >= 0; p++) d += lhs[Li[p]] * Lx[p];
    lhs[i] -= d;
  }
  for (Int k = 0; k < rank; k++) {
    const Int j = pivot_col[k];
    double d = 0;
    for (Int p = Bbegin[j]; p < Bend[j]; p++) d += Bx[p] * lhs[Bi[p]];
    rhs[pivot_row[k]] -= d;
  }
  for (Int k = rank; k < m; k++) rhs[pivot_row[k]] -= lhs[pivot_row[k]];
  double ynorm = 0;
  resnorm = 0;
  for (Int i = 0; i < m; i++) {
    ynorm += std::fabs(lhs[i]);
    resnorm += std::fabs(rhs[i]);
  }
  const double err2 = resnorm / (ynorm * self->matrix_norm_inf + m);
  self->residual_test = std::max(err1, err2);
  for (Int i = 0; i < m; i++) rhs[i] = 0;
}

}  // namespace ipcx
