// Dense solves with the current factorization L R U (R the row etas of the updates).
#include <cstring>

#include "vavo/interior_point/sparse_lu/lu_internal.hpp"

namespace ipcx {

// Solves with B, or with its transpose for trans 't' or 'T'. lu_garbage_perm comes first because
// the sweeps over U take exactly m pivot positions. The right-hand side is copied to work1 before
// lhs is written, so both may be the same array. work1 is left holding intermediate values.
void lu_solve_dense(lu_state* self, const double* rhs, double* lhs, char trans) {
  lu_garbage_perm(self);
  const Int m = self->m;
  const Int* pivot_col = self->pivot_col;
  const Int* pivot_row = self->pivot_row;
  const Int* pivot_row_initial = self->pivot_row_initial;
  const Int* Lbegin_p = self->l_begin_p;
  const Int* Ltbegin_p = self->lt_begin_p;
  const Int* Ubegin = self->u_begin;
  const Int* Rbegin = self->eta_begin;
  const Int* eta_row = self->eta_row;
  const Int* Wbegin = self->w_begin;
  const Int* Wend = self->w_end;
  const double* col_pivot = self->col_pivot;
  const double* row_pivot = self->row_pivot;
  const Int* Li = self->Li;
  const double* Lx = self->Lx;
  const Int* Ui = self->Ui;
  const double* Ux = self->Ux;
  const Int* Wi = self->Wi;
  const double* Wx = self->Wx;
  double* work = self->work1;
  const Int nforrest = self->row_etas;

  if ((trans | 0x20) == 't') {
    // U'
    std::memcpy(work, rhs, sizeof(double) * m);
    // Line jpivot of W holds a row of U without its pivot, so each solved x is subtracted from the
    // later columns at once. The input is indexed by columns, the result by pivot rows.
    for (Int k = 0; k < m; k++) {
      const Int jpivot = pivot_col[k];
      const Int ipivot = pivot_row[k];
      const double x = work[jpivot] / col_pivot[jpivot];
      for (Int p = Wbegin[jpivot]; p < Wend[jpivot]; p++) work[Wi[p]] -= x * Wx[p];
      lhs[ipivot] = x;
    }
    // R'
    for (Int t = nforrest - 1; t >= 0; t--) {
      const double x = lhs[eta_row[t]];
      for (Int p = Rbegin[t]; p < Rbegin[t + 1]; p++) lhs[Li[p]] -= x * Lx[p];
    }
    // L'
    for (Int k = m - 1; k >= 0; k--) {
      double d = 0;
      for (Int p = Lbegin_p[k]; Li[p] >= 0; p++) d += lhs[Li[p]] * Lx[p];
      // L keeps the pivot order of the factorization, so pivot_row_initial is used here, while the
      // sweeps over U follow the current order.
      lhs[pivot_row_initial[k]] -= d;
    }
  } else {
    // L
    std::memcpy(work, rhs, sizeof(double) * m);
    for (Int k = 0; k < m; k++) {
      double d = 0;
      for (Int p = Ltbegin_p[k]; Li[p] >= 0; p++) d += work[Li[p]] * Lx[p];
      work[pivot_row_initial[k]] -= d;
    }
    // R
    for (Int t = 0; t < nforrest; t++) {
      // Etas are applied oldest first here and newest first in the transposed solve, as the
      // transpose of a product reverses its factors.
      double d = 0;
      for (Int p = Rbegin[t]; p < Rbegin[t + 1]; p++) d += work[Li[p]] * Lx[p];
      work[eta_row[t]] -= d;
    }
    // U
    for (Int k = m - 1; k >= 0; k--) {
      const Int ipivot = pivot_row[k];
      const Int jpivot = pivot_col[k];
      const double x = work[ipivot] / row_pivot[ipivot];
      for (Int p = Ubegin[ipivot]; Ui[p] >= 0; p++) work[Ui[p]] -= x * Ux[p];
      lhs[jpivot] = x;
    }
  }
}

}  // namespace ipcx
