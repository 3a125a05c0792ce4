// Stage 1 of a factorization: pivots from column and row singletons of B, found by the XOR parity
// of the remaining indices, without arithmetic on the rest of the matrix.
#include <cmath>

#include "vavo/interior_point/sparse_lu/lu_internal.hpp"

namespace ipcx {

namespace {

// Pivots on columns with one entry in the unpivoted rows. Uses iwork1[0..m) as parity by column
// and iwork1[m..2m) as queue.
Int singleton_cols(lu_state* self, const Int* Bbegin, const Int* Bend, const Int* Bi, const double* Bx, Int rank) {
  (void)Bx;
  const Int m = self->m;
  const double abstol = self->abs_pivot_tol;
  const Int* Btp = self->w_begin;  // row copy of B in W
  const Int* Bti = self->Wi;
  const double* Btx = self->Wx;
  Int* Up = self->u_begin;
  Int* Lp = self->l_begin_p;
  Int* Ui = self->Ui;
  double* Ux = self->Ux;
  Int* Li = self->Li;
  double* col_pivot = self->col_pivot;
  Int* pinv = self->row_pivot_index;
  Int* qinv = self->col_pivot_index;
  Int* parity = self->iwork1;
  Int* queue = self->iwork1 + m;

  Int qhead = 0, qtail = 0;
  for (Int j = 0; j < m; j++) {
    if (qinv[j] >= 0) continue;
    Int count = 0, par = 0;
    for (Int p = Bbegin[j]; p < Bend[j]; p++) {
      const Int i = Bi[p];
      if (pinv[i] >= 0) continue;
      par ^= i;
      count++;
    }
    parity[j] = par;
    qinv[j] = -(count + 1);
    if (count == 1) queue[qtail++] = j;
  }
  Int put = Up[rank];
  Int lput = Lp[rank];
  while (qhead < qtail) {
    const Int j = queue[qhead++];
    if (qinv[j] != -2) continue;  // none or several entries left, or refused
    const Int i = parity[j];
    Int where = Btp[i];
    while (Bti[where] != j) where++;
    const double piv = Btx[where];
    if (piv == 0.0 || std::fabs(piv) < abstol) continue;
    qinv[j] = rank;
    pinv[i] = rank;
    for (Int p = Btp[i]; p < Btp[i + 1]; p++) {
      const Int j2 = Bti[p];
      if (qinv[j2] >= 0 || j2 == j) continue;
      Ui[put] = j2;
      Ux[put++] = Btx[p];
      parity[j2] ^= i;
      if (++qinv[j2] == -2) queue[qtail++] = j2;
    }
    Up[rank + 1] = put;
    col_pivot[j] = piv;
    Li[lput++] = -1;  // empty L column
    Lp[rank + 1] = lput;
    rank++;
  }
  return rank;
}

// Pivots on rows with one entry in the unpivoted columns. Uses iwork1[0..m) as parity by row and
// iwork1[m..2m) as queue.
Int singleton_rows(lu_state* self, const Int* Bbegin, const Int* Bend, const Int* Bi, const double* Bx, Int rank) {
  const Int m = self->m;
  const double abstol = self->abs_pivot_tol;
  const Int* Btp = self->w_begin;
  const Int* Bti = self->Wi;
  Int* Up = self->u_begin;
  Int* Lp = self->l_begin_p;
  Int* Li = self->Li;
  double* Lx = self->Lx;
  double* col_pivot = self->col_pivot;
  Int* pinv = self->row_pivot_index;
  Int* qinv = self->col_pivot_index;
  Int* parity = self->iwork1;
  Int* queue = self->iwork1 + m;

  Int qhead = 0, qtail = 0;
  for (Int i = 0; i < m; i++) {
    if (pinv[i] >= 0) continue;
    Int count = 0, par = 0;
    for (Int p = Btp[i]; p < Btp[i + 1]; p++) {
      const Int j = Bti[p];
      if (qinv[j] >= 0) continue;
      par ^= j;
      count++;
    }
    parity[i] = par;
    pinv[i] = -(count + 1);
    if (count == 1) queue[qtail++] = i;
  }
  Int put = Lp[rank];
  while (qhead < qtail) {
    const Int i = queue[qhead++];
    if (pinv[i] != -2) continue;
    const Int j = parity[i];
    Int where = Bbegin[j];
    while (Bi[where] != i) where++;
    const double piv = Bx[where];
    if (piv == 0.0 || std::fabs(piv) < abstol) continue;
    qinv[j] = rank;
    pinv[i] = rank;
    for (Int p = Bbegin[j]; p < Bend[j]; p++) {
      const Int i2 = Bi[p];
      if (pinv[i2] >= 0 || i2 == i) continue;
      Li[put] = i2;
      Lx[put++] = Bx[p] / piv;
      parity[i2] ^= j;
      if (++pinv[i2] == -2) queue[qtail++] = i2;
    }
    Li[put++] = -1;
    Lp[rank + 1] = put;
    col_pivot[j] = piv;
    Up[rank + 1] = Up[rank];  // empty U row
    rank++;
  }
  return rank;
}

}  // namespace

Int lu_singletons(lu_state* self, const Int* Bbegin, const Int* Bend, const Int* Bi, const double* Bx) {
  const Int m = self->m;
  Int* Btp = self->w_begin;
  Int* Bti = self->Wi;
  double* Btx = self->Wx;
  Int* pinv = self->row_pivot_index;
  Int* qinv = self->col_pivot_index;

  Int nz = 0;
  for (Int j = 0; j < m; j++) {
    if (Bend[j] < Bbegin[j]) return BASICLU_ERROR_invalid_argument;
    nz += Bend[j] - Bbegin[j];
  }
  bool realloc = false;
  if (self->l_capacity < nz) {
    self->l_extra = nz - self->l_capacity;
    realloc = true;
  }
  if (self->u_capacity < nz) {
    self->u_extra = nz - self->u_capacity;
    realloc = true;
  }
  if (self->w_capacity < nz) {
    self->w_extra = nz - self->w_capacity;
    realloc = true;
  }
  if (realloc) return BASICLU_REALLOCATE;

  // Row copy of B in W.
  for (Int i = 0; i <= m; i++) Btp[i] = 0;
  for (Int j = 0; j < m; j++)
    for (Int p = Bbegin[j]; p < Bend[j]; p++) {
      const Int i = Bi[p];
      if (i < 0 || i >= m) return BASICLU_ERROR_invalid_argument;
      Btp[i + 1]++;
    }
  for (Int i = 0; i < m; i++) Btp[i + 1] += Btp[i];
  // Btp[i] is used as the fill position of row i and shifted back afterwards.
  bool duplicate = false;
  for (Int j = 0; j < m; j++)
    for (Int p = Bbegin[j]; p < Bend[j]; p++) {
      const Int i = Bi[p];
      const Int put = Btp[i]++;
      Bti[put] = j;
      Btx[put] = Bx[p];
    }
  for (Int i = m; i > 0; i--) Btp[i] = Btp[i - 1];
  Btp[0] = 0;
  // Columns are visited in order, so a duplicate entry of B shows as the same column twice in a row.
  for (Int i = 0; i < m && !duplicate; i++)
    for (Int p = Btp[i] + 1; p < Btp[i + 1]; p++)
      if (Bti[p] == Bti[p - 1]) {
        duplicate = true;
        break;
      }
  if (duplicate) return BASICLU_ERROR_invalid_argument;

  for (Int i = 0; i < m; i++) pinv[i] = -1;
  for (Int j = 0; j < m; j++) qinv[j] = -1;
  self->l_begin_p[0] = 0;
  self->u_begin[0] = 0;
  Int rank = 0;
  if (self->singleton_order < 0) {
    rank = singleton_rows(self, Bbegin, Bend, Bi, Bx, rank);
    rank = singleton_cols(self, Bbegin, Bend, Bi, Bx, rank);
  } else {
    rank = singleton_cols(self, Bbegin, Bend, Bi, Bx, rank);
    rank = singleton_rows(self, Bbegin, Bend, Bi, Bx, rank);
  }
  for (Int i = 0; i < m; i++)
    if (pinv[i] < 0) pinv[i] = -1;
  for (Int j = 0; j < m; j++)
    if (qinv[j] < 0) qinv[j] = -1;
  self->matrix_nonzeros = nz;
  self->rank = rank;
  return BASICLU_OK;
}

}  // namespace ipcx
