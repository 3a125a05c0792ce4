// Stage 2 of a factorization: the active submatrix after the singletons (the bump) copied into the
// 2m-line file W (columns 0..m-1 with values, rows m..2m-1 with column indices only) and entered
// into the count lists.
#include <algorithm>
#include <cmath>

#include "vavo/interior_point/sparse_lu/lu_internal.hpp"

namespace ipcx {

// Copies the columns first while counting entries per row in iwork, then reserves the row lines
// and fills their patterns from the column lines. iwork must be zero on entry and is zero again on
// return. If W is too small, the shortfall goes to w_extra and BASICLU_REALLOCATE is returned
// before W, the lists or the counts are touched, so the call can be repeated once W has grown.
Int lu_setup_bump(lu_state* self, const Int* Bbegin, const Int* Bend, const Int* Bi, const double* Bx) {
  const Int m = self->m;
  const Int rank = self->rank;
  const double abstol = self->abs_pivot_tol;
  const double stretch = self->line_stretch;
  const Int pad = self->line_pad;
  Int* colcount_flink = self->colcount_next;
  Int* colcount_blink = self->colcount_prev;
  Int* rowcount_flink = self->rowcount_next;
  Int* rowcount_blink = self->rowcount_prev;
  const Int* pinv = self->row_pivot_index;
  const Int* qinv = self->col_pivot_index;
  Int* Wbegin = self->w_begin;
  Int* Wend = self->w_end;
  Int* Wflink = self->w_next;
  Int* Wblink = self->w_prev;
  double* col_pivot = self->col_pivot;
  Int* iwork = self->iwork;
  Int* Windex = self->Wi;
  double* Wvalue = self->Wx;

  // Nonzeros left after the singletons. L carries one terminator per pivot, hence the rank inside
  // the parentheses; the last rank takes off the pivots themselves. With 20 nonzeros, rank 3, 5
  // slots used in L and 4 in U, 20 - 2 - 4 - 3 = 11 remain.
  Int bump_nz = self->matrix_nonzeros - (self->l_begin_p[rank] - rank) - self->u_begin[rank] - rank;
  const Int need = 2 * static_cast<Int>(stretch * bump_nz + bump_nz + (m - rank) * pad);
  if (self->w_capacity < need) {
    self->w_extra = need - self->w_capacity;
    return BASICLU_REALLOCATE;
  }

  lu_file_empty(2 * m, Wbegin, Wend, Wflink, Wblink, self->w_capacity);
  lu_list_init(colcount_flink, colcount_blink, m, m + 2, nullptr);
  lu_list_init(rowcount_flink, rowcount_blink, m, m + 2, nullptr);
  Int min_colnz = m + 2, min_rownz = m + 2;

  Int put = 0;
  for (Int j = 0; j < m; j++) {
    if (qinv[j] >= 0) continue;
    Int count = 0;
    double cmx = 0;
    for (Int p = Bbegin[j]; p < Bend[j]; p++) {
      if (pinv[Bi[p]] >= 0) continue;
      cmx = std::max(cmx, std::fabs(Bx[p]));
      count++;
    }
    // A column that is empty or too small throughout goes to list 0 with a zero pivot. Its entries
    // stay out of W and iwork, so the row counts do not include them.
    if (cmx == 0.0 || cmx < abstol) {
      bump_nz -= count;
      col_pivot[j] = 0.0;
      lu_list_add(j, 0, colcount_flink, colcount_blink, m);
    } else {
      col_pivot[j] = cmx;
      lu_list_add(j, count, colcount_flink, colcount_blink, m);
      min_colnz = std::min(min_colnz, count);
      Wbegin[j] = put;
      for (Int p = Bbegin[j]; p < Bend[j]; p++) {
        const Int i = Bi[p];
        if (pinv[i] >= 0) continue;
        Windex[put] = i;
        Wvalue[put++] = Bx[p];
        iwork[i]++;
      }
      Wend[j] = put;
      // put already stands past the entries, so only the slack is added: with stretch 0.5, pad 4
      // and 4 entries the line takes 4 + 6 = 10 slots.
      put += static_cast<Int>(stretch * count + pad);
      // Line j moves to the end of the file list.
      Wflink[Wblink[j]] = Wflink[j];
      Wblink[Wflink[j]] = Wblink[j];
      const Int last = Wblink[2 * m];
      Wblink[2 * m] = j;
      Wblink[j] = last;
      Wflink[last] = j;
      Wflink[j] = 2 * m;
    }
  }
  for (Int i = 0; i < m; i++) {
    if (pinv[i] >= 0) continue;
    const Int count = iwork[i];
    iwork[i] = 0;
    lu_list_add(i, count, rowcount_flink, rowcount_blink, m);
    if (count > 0) min_rownz = std::min(min_rownz, count);
    // A row line starts empty with room for count indices plus slack; the last loop fills it by
    // advancing Wend.
    Wbegin[m + i] = Wend[m + i] = put;
    put += static_cast<Int>(stretch * count + pad + count);
    const Int line = m + i;
    Wflink[Wblink[line]] = Wflink[line];
    Wblink[Wflink[line]] = Wblink[line];
    const Int last = Wblink[2 * m];
    Wblink[2 * m] = line;
    Wblink[line] = last;
    Wflink[last] = line;
    Wflink[line] = 2 * m;
  }
  // Row patterns.
  for (Int j = 0; j < m; j++)
    for (Int p = Wbegin[j]; p < Wend[j]; p++) {
      const Int i = Windex[p];
      Windex[Wend[m + i]++] = j;
    }
  Wbegin[2 * m] = put;
  self->bump_size = m - rank;
  self->bump_nonzeros = bump_nz;
  self->min_col_count = min_colnz;
  self->min_row_count = min_rownz;
  return BASICLU_OK;
}

}  // namespace ipcx
