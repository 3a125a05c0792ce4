// Stage 3 of a factorization: the bump eliminated one pivot at a time; a chosen pivot survives an
// interruption for memory in search_row/search_col.
#include "vavo/interior_point/sparse_lu/lu_internal.hpp"

namespace ipcx {

Int lu_factorize_bump(lu_state* self) {
  constexpr Int kPivotsPerTest = 1024;
  constexpr double kWorkPerTest = 1 << 20;
  const Int m = self->m;
  Int* colcount_flink = self->colcount_next;
  Int* colcount_blink = self->colcount_prev;
  Int pivots_untested = 0;
  double work_tested = self->elimination_work;
  // A pivot pending here was interrupted for memory. The dense end of an elimination comes back for
  // memory every 1e6 operations or so, and the counts above start again at each entry: without this
  // look it ran to its end unlooked (0.13-0.29 s past a limit).
  if (self->stop && self->search_col >= 0 && self->stop->stop(self->stop->data)) return BASICLU_STOPPED;
  while (self->rank + self->dropped_columns < m) {
    if (self->stop && (pivots_untested >= kPivotsPerTest || self->elimination_work - work_tested >= kWorkPerTest)) {
      pivots_untested = 0;
      work_tested = self->elimination_work;
      if (self->stop->stop(self->stop->data)) return BASICLU_STOPPED;
    }
    if (self->search_col < 0) lu_markowitz(self);
    if (self->search_col < 0) {
      // Neither a pivot nor a column to drop although columns are still active: their maxima fell
      // below the absolute pivot tolerance without them reaching list 0. They are dependent.
      for (Int list = 0; list <= m + 1; list++) {
        while (colcount_flink[m + list] != m + list) {
          const Int j = colcount_flink[m + list];
          lu_list_remove(colcount_flink, colcount_blink, j);
          self->dropped_columns++;
        }
      }
      break;
    }
    if (self->search_row >= 0) {
      const Int status = lu_pivot(self);
      if (status != BASICLU_OK) return status;
      self->row_pivot_index[self->search_row] = self->rank;
      self->col_pivot_index[self->search_col] = self->rank;
      self->search_row = self->search_col = -1;
      self->rank++;
      pivots_untested++;
    } else {
      lu_list_remove(colcount_flink, colcount_blink, self->search_col);
      self->search_col = -1;
      self->dropped_columns++;
    }
  }
  return BASICLU_OK;
}

}  // namespace ipcx
