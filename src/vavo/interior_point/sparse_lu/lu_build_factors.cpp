// Stage 4 of a factorization: the permutation completed (dependent columns paired with the rows
// left without pivot, in increasing index order) and L, U and W laid out in their factored form.
#include <algorithm>
#include <cmath>

#include "vavo/interior_point/sparse_lu/lu_internal.hpp"

namespace ipcx {

Int lu_build_factors(lu_state* self) {
  const Int m = self->m;
  const Int rank = self->rank;
  const double stretch = self->line_stretch;
  const Int pad = self->line_pad;
  Int* pinv = self->row_pivot_index;
  Int* qinv = self->col_pivot_index;
  Int* pivot_col = self->pivot_col;
  Int* pivot_row = self->pivot_row;
  Int* Lbegin_p = self->l_begin_p;
  Int* Ubegin = self->u_begin;
  Int* Li = self->Li;
  double* Lx = self->Lx;
  Int* Ui = self->Ui;
  double* Ux = self->Ux;
  Int* Wi = self->Wi;
  double* Wx = self->Wx;
  Int* iwork = self->iwork;
  double* col_pivot = self->col_pivot;
  double* row_pivot = self->row_pivot;

  const Int lnz = Lbegin_p[rank] - rank;
  const Int unz = Ubegin[rank];
  const Int need_l = 2 * (m + lnz);
  const Int need_u = m + 1 + unz;
  const Int need_w = static_cast<Int>(stretch * unz + unz + m * pad);
  bool realloc = false;
  if (self->l_capacity < need_l) {
    self->l_extra = need_l - self->l_capacity;
    realloc = true;
  }
  if (self->u_capacity < need_u) {
    self->u_extra = need_u - self->u_capacity;
    realloc = true;
  }
  if (self->w_capacity < need_w) {
    self->w_extra = need_w - self->w_capacity;
    realloc = true;
  }
  if (realloc) return BASICLU_REALLOCATE;

  // Complete the permutation.
  Int rk = rank;
  for (Int i = 0; i < m; i++)
    if (pinv[i] < 0) pinv[i] = rk++;
  rk = rank;
  for (Int j = 0; j < m; j++)
    if (qinv[j] < 0) qinv[j] = rk++;
  for (Int i = 0; i < m; i++) pivot_row[pinv[i]] = i;
  for (Int j = 0; j < m; j++) pivot_col[qinv[j]] = j;
  // Dependent columns become the unit columns of their paired rows.
  Int put = Lbegin_p[rank];
  for (Int k = rank; k < m; k++) {
    col_pivot[pivot_col[k]] = 1.0;
    Li[put++] = -1;
    Lbegin_p[k + 1] = put;
  }

  // Rows of L after its columns, in pivot order, each terminated.
  Int* Lbegin = self->l_begin;
  Int* Ltbegin = self->lt_begin;
  Int* Ltbegin_p = self->lt_begin_p;
  for (Int i = 0; i < m; i++) Lbegin[i] = Lbegin_p[pinv[i]];
  for (Int i = 0; i < m; i++) iwork[i] = 0;
  for (Int p = 0; p < Lbegin_p[m]; p++)
    if (Li[p] >= 0) iwork[Li[p]]++;
  put = Lbegin_p[m];
  for (Int k = 0; k < m; k++) {
    const Int i = pivot_row[k];
    Ltbegin_p[k] = put;
    Ltbegin[i] = put;
    put += iwork[i];
    Li[put++] = -1;
    iwork[i] = Ltbegin_p[k];  // fill position
  }
  for (Int k = 0; k < m; k++) {
    for (Int p = Lbegin_p[k]; Li[p] >= 0; p++) {
      const Int where = iwork[Li[p]]++;
      Li[where] = pivot_row[k];
      Lx[where] = Lx[p];
    }
  }
  for (Int i = 0; i < m; i++) iwork[i] = 0;
  self->eta_begin[0] = put;

  // W as an m-line file of the rows of U in pivot order; with rank < m only entries in pivot
  // columns. The U rows are in Ui/Ux by pivot index from the elimination.
  Int* Wbegin = self->w_begin;
  Int* Wend = self->w_end;
  Int* Wflink = self->w_next;
  Int* Wblink = self->w_prev;
  put = 0;
  Int unz_kept = 0;
  for (Int k = 0; k < m; k++) {
    const Int j = pivot_col[k];
    Wbegin[j] = put;
    Int count = 0;
    if (k < rank) {
      for (Int p = Ubegin[k]; p < Ubegin[k + 1]; p++) {
        const Int j2 = Ui[p];
        if (qinv[j2] >= rank) continue;
        Wi[put] = j2;
        Wx[put++] = Ux[p];
        count++;
      }
    }
    Wend[j] = put;
    put += k < rank ? static_cast<Int>(count * stretch + pad) : pad;
    unz_kept += count;
  }
  // Lines linked in pivot order (memory order), head m.
  Int prev_line = m;
  for (Int k = 0; k < m; k++) {
    const Int j = pivot_col[k];
    Wflink[prev_line] = j;
    Wblink[j] = prev_line;
    prev_line = j;
  }
  Wflink[prev_line] = m;
  Wblink[m] = prev_line;
  Wbegin[m] = put;
  Wend[m] = self->w_capacity;

  // U column-wise: the column of pivot (i, j) starts at Ubegin[i]; entries are (pivot row, value).
  for (Int k = 0; k < m; k++) {
    const Int j = pivot_col[k];
    for (Int p = Wbegin[j]; p < Wend[j]; p++) iwork[Wi[p]]++;
  }
  Ui[0] = -1;
  put = 1;
  for (Int k = 0; k < m; k++) {
    const Int j = pivot_col[k];
    const Int i = pivot_row[k];
    const Int count = iwork[j];
    if (count == 0) {
      Ubegin[i] = 0;
      iwork[j] = 0;
    } else {
      Ubegin[i] = put;
      iwork[j] = put;  // fill position
      put += count;
      Ui[put++] = -1;
    }
  }
  Ubegin[m] = put;
  for (Int k = 0; k < m; k++) {
    const Int j = pivot_col[k];
    const Int i = pivot_row[k];
    for (Int p = Wbegin[j]; p < Wend[j]; p++) {
      const Int where = iwork[Wi[p]]++;
      Ui[where] = i;
      Ux[where] = Wx[p];
    }
  }
  for (Int j = 0; j < m; j++) iwork[j] = 0;

  // Pivot pairing and values.
  double pmin = INFINITY, pmax = 0;
  for (Int k = 0; k < m; k++) {
    self->row_of_col[pivot_col[k]] = pivot_row[k];
    self->col_of_row[pivot_row[k]] = pivot_col[k];
  }
  for (Int i = 0; i < m; i++) {
    row_pivot[i] = col_pivot[self->col_of_row[i]];
    pmin = std::min(pmin, std::fabs(row_pivot[i]));
    pmax = std::max(pmax, std::fabs(row_pivot[i]));
  }
  self->pivot_min = m > 0 ? pmin : 0;
  self->pivot_max = pmax;
  for (Int k = 0; k < m; k++) self->pivot_row_initial[k] = pivot_row[k];
  self->eta_nonzeros = 0;
  self->pivot_sequence_length = m;
  self->l_nonzeros = lnz;
  self->u_nonzeros = unz_kept;
  return BASICLU_OK;
}

}  // namespace ipcx
