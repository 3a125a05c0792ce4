// Pivot search of the bump elimination: columns (and rows) by increasing count, Markowitz cost
// (row count - 1)(column count - 1) under threshold pivoting, at most search_limit lines examined.
#include <cmath>
#include <cstdint>

#include "vavo/interior_point/sparse_lu/lu_internal.hpp"

namespace ipcx {

// Walks the count lists upward from the smallest count that may be in use and keeps the cheapest
// entry that passes the threshold test. The result is left in search_row and search_col: both set
// for a pivot, row -1 with a valid column for a column to drop, both -1 when nothing was found.
void lu_markowitz(lu_state* self) {
  const Int m = self->m;
  const Int* Wbegin = self->w_begin;
  const Int* Wend = self->w_end;
  const Int* Windex = self->Wi;
  const double* Wvalue = self->Wx;
  const Int* colcount_flink = self->colcount_next;
  Int* rowcount_flink = self->rowcount_next;
  Int* rowcount_blink = self->rowcount_prev;
  const double* colmax = self->col_pivot;
  const double abstol = self->abs_pivot_tol;
  const double reltol = self->rel_pivot_tol;
  const Int search_limit = self->search_limit;
  const bool search_rows = self->search_rows != 0;

  // A column whose maximum is too small is dropped at once.
  if (colcount_flink[m] != m) {
    self->search_col = colcount_flink[m];
    self->search_row = -1;
    return;
  }
  Int start = self->min_col_count;
  if (search_rows && self->min_row_count < start) start = self->min_row_count;
  if (start > m) {
    self->search_row = self->search_col = -1;
    return;
  }
  // Exceeds the largest possible cost, (m - 1)^2, so the first acceptable entry is taken.
  int64_t best = static_cast<int64_t>(m) * m;
  Int pivot_row = -1, pivot_col = -1;
  Int examined = 0;
  Int new_min_col = -1, new_min_row = -1;
  bool done = false;

  for (Int count = start; count <= m && !done; count++) {
    // Columns of this count.
    for (Int j = colcount_flink[m + count]; j < m && !done; j = colcount_flink[j]) {
      if (new_min_col < 0) new_min_col = count;
      const double cmx = colmax[j];
      if (cmx == 0.0 || cmx < abstol) continue;
      // With reltol 0.1 and a column maximum of 5, entries below 0.5 are refused even if they are
      // cheap.
      const double tol = std::fmax(abstol, reltol * cmx);
      for (Int p = Wbegin[j]; p < Wend[j]; p++) {
        const double x = Wvalue[p];
        if (x == 0.0 || std::fabs(x) < tol) continue;
        const Int i = Windex[p];
        const int64_t rlen = Wend[m + i] - Wbegin[m + i];
        const int64_t cost = (rlen - 1) * static_cast<int64_t>(count - 1);
        if (cost < best) {
          pivot_row = i;
          pivot_col = j;
          // Shorter columns and rows have been passed, so no remaining entry costs less than
          // (count - 1)^2; at count 3, a cost of 4 ends the search. Without the row search a short
          // row may still turn up in a later column, so the search goes on.
          if (search_rows && cost <= static_cast<int64_t>(count - 1) * (count - 1)) {
            done = true;
            break;
          }
          best = cost;
        }
      }
      if (done) break;
      if (++examined >= search_limit) done = true;
    }
    if (done || !search_rows) continue;
    // Rows of this count.
    for (Int i = rowcount_flink[m + count]; i < m && !done;) {
      // Saved first because moving row i to another list overwrites its links.
      const Int inext = rowcount_flink[i];
      if (new_min_row < 0) new_min_row = count;
      bool considered = false, accepted = false;
      for (Int p = Wbegin[m + i]; p < Wend[m + i]; p++) {
        const Int j = Windex[p];
        const int64_t clen = Wend[j] - Wbegin[j];
        const int64_t cost = (clen - 1) * static_cast<int64_t>(count - 1);
        if (!(cost < best)) continue;
        considered = true;
        const double cmx = colmax[j];
        if (cmx == 0.0 || cmx < abstol) continue;
        // Row lines carry only the pattern, so the value has to be found in the column.
        Int where = Wbegin[j];
        while (Windex[where] != i) where++;
        const double x = std::fabs(Wvalue[where]);
        if (x < abstol || x < reltol * cmx) continue;
        pivot_row = i;
        pivot_col = j;
        accepted = true;
        // Columns of this count are done and the others are longer, so at count 2 a cost of (3 -
        // 1)(2 - 1) = 2 cannot be beaten.
        if (cost <= static_cast<int64_t>(count) * (count - 1)) {
          done = true;
          break;
        }
        best = cost;
      }
      if (done) break;
      if (considered && !accepted) {
        // No search looks at this row again until its count changes.
        lu_list_move(i, m + 1, rowcount_flink, rowcount_blink, m);
      } else if (++examined >= search_limit) {
        done = true;
      }
      i = inext;
    }
  }
  self->pivot_searches += examined;
  self->search_row = pivot_row;
  self->search_col = pivot_col;
  // Raises the starting count for the next search; lu_pivot lowers it again when a line gets
  // shorter.
  if (new_min_col >= 0) self->min_col_count = new_min_col;
  if (new_min_row >= 0) self->min_row_count = new_min_row;
}

}  // namespace ipcx
