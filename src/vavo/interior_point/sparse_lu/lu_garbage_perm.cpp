// Compaction of the pivot sequence: each column keeps only its most recent pivot.
#include "vavo/interior_point/sparse_lu/lu_internal.hpp"

namespace ipcx {

void lu_garbage_perm(lu_state* self) {
  const Int m = self->m;
  Int* pivot_col = self->pivot_col;
  Int* pivot_row = self->pivot_row;
  Int* marked = self->marked;
  Int length = self->pivot_sequence_length;
  if (length <= m) return;
  const Int marker = ++self->marker;
  Int put = length;
  for (Int get = length - 1; get >= 0; get--) {
    const Int j = pivot_col[get];
    if (marked[j] != marker) {
      marked[j] = marker;
      put--;
      pivot_col[put] = j;
      pivot_row[put] = pivot_row[get];
    }
  }
  for (Int k = 0; k < m; k++) {
    pivot_col[k] = pivot_col[put + k];
    pivot_row[k] = pivot_row[put + k];
  }
  self->pivot_sequence_length = m;
}

}  // namespace ipcx
