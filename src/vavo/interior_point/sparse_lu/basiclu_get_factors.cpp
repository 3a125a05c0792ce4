// The permutations and L, U of a fresh factorization in compressed column form, in pivot
// coordinates: L with its unit diagonal first in each column, U with its pivot last.
#include "vavo/interior_point/sparse_lu/lu_internal.hpp"

namespace ipcx {

Int basiclu_get_factors(Int* istore, double* xstore, Int* Li, double* Lx, Int* Ui, double* Ux, Int* Wi, double* Wx,
                        Int* rowperm, Int* colperm, Int* Lcolptr, Int* Lrowidx, double* Lvalue, Int* Ucolptr,
                        Int* Urowidx, double* Uvalue) {
  lu_state self;
  const Int status = lu_load(&self, istore, xstore, Li, Lx, Ui, Ux, Wi, Wx);
  if (status != BASICLU_OK) return status;
  if (self.update_count != 0) return lu_save(&self, istore, xstore, BASICLU_ERROR_invalid_call);
  const Int m = self.m;
  const Int* pivot_row = self.pivot_row;
  const Int* pivot_col = self.pivot_col;
  Int* colptr = self.iwork;  // fill positions, cleared afterwards
  if (rowperm)
    for (Int k = 0; k < m; k++) rowperm[k] = pivot_row[k];
  if (colperm)
    for (Int k = 0; k < m; k++) colperm[k] = pivot_col[k];

  if (Lcolptr && Lrowidx && Lvalue) {
    const Int* Lbegin_p = self.l_begin_p;
    const Int* Ltbegin_p = self.lt_begin_p;
    // pivot index of each row
    Int* rownumber = reinterpret_cast<Int*>(self.work1);
    for (Int k = 0; k < m; k++) rownumber[pivot_row[k]] = k;
    Int put = 0;
    for (Int k = 0; k < m; k++) {
      Lcolptr[k] = put;
      Lrowidx[put] = k;
      Lvalue[put++] = 1.0;
      colptr[k] = put;
      Int p = Lbegin_p[k];
      while (Li[p] >= 0) p++;
      put += p - Lbegin_p[k];
    }
    Lcolptr[m] = put;
    // Walk the rows of L in pivot order so that the row indices of each column increase.
    for (Int k = 0; k < m; k++) {
      for (Int p = Ltbegin_p[k]; Li[p] >= 0; p++) {
        const Int col = rownumber[Li[p]];
        const Int where = colptr[col]++;
        Lrowidx[where] = k;
        Lvalue[where] = Lx[p];
      }
    }
  }
  if (Ucolptr && Urowidx && Uvalue) {
    const Int* Wbegin = self.w_begin;
    const Int* Wend = self.w_end;
    const double* col_pivot = self.col_pivot;
    Int* colnumber = reinterpret_cast<Int*>(self.work1);
    for (Int k = 0; k < m; k++) colnumber[pivot_col[k]] = k;
    for (Int k = 0; k < m; k++) colptr[k] = 0;
    for (Int k = 0; k < m; k++) {
      const Int j = pivot_col[k];
      for (Int p = Wbegin[j]; p < Wend[j]; p++) colptr[colnumber[Wi[p]]]++;
    }
    Int put = 0;
    for (Int k = 0; k < m; k++) {
      Ucolptr[k] = put;
      const Int count = colptr[k];
      colptr[k] = put;
      put += count;
      Urowidx[put] = k;
      Uvalue[put++] = col_pivot[pivot_col[k]];
    }
    Ucolptr[m] = put;
    for (Int k = 0; k < m; k++) {
      const Int j = pivot_col[k];
      for (Int p = Wbegin[j]; p < Wend[j]; p++) {
        const Int where = colptr[colnumber[Wi[p]]]++;
        Urowidx[where] = k;
        Uvalue[where] = Wx[p];
      }
    }
  }
  for (Int k = 0; k < m; k++) colptr[k] = 0;
  return BASICLU_OK;
}

}  // namespace ipcx
