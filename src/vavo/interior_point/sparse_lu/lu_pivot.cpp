// Elimination of one pivot (search_row, search_col) of the bump: the L column and U row of the
// pivot are written, the remaining active submatrix is updated in W and the count lists follow.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "vavo/interior_point/sparse_lu/lu_internal.hpp"

namespace ipcx {

namespace {

// Space a line of n entries needs at the end of W, its slack included.
inline Int LineNeed(const lu_state* self, Int n) { return static_cast<Int>(n * self->line_stretch + n + self->line_pad); }

inline Int LineLength(const lu_state* self, Int line) { return self->w_end[line] - self->w_begin[line]; }

// Room behind a line before its successor in memory order.
inline Int LineRoom(const lu_state* self, Int line) {
  return self->w_begin[self->w_next[line]] - self->w_end[line];
}

// Moves line to the end of W with extra room behind it.
void MoveToEnd(lu_state* self, Int line, Int extra) {
  lu_file_reappend(line, 2 * self->m, self->w_begin, self->w_end, self->w_next, self->w_prev, self->Wi, self->Wx,
                   extra);
  self->line_moves++;
}

// Moves a column to the count list of its length; a shorter nonzero length lowers the minimum.
void ColumnToList(lu_state* self, Int j) {
  const Int m = self->m;
  const Int n = LineLength(self, j);
  lu_list_move(j, n, self->colcount_next, self->colcount_prev, m);
  if (n > 0 && n < self->min_col_count) self->min_col_count = n;
}

void RowToList(lu_state* self, Int i) {
  const Int m = self->m;
  const Int n = LineLength(self, m + i);
  lu_list_move(i, n, self->rowcount_next, self->rowcount_prev, m);
  if (n > 0 && n < self->min_row_count) self->min_row_count = n;
}

// Removes the entry at position p of a line (the last entry takes its place).
inline void RemoveEntry(lu_state* self, Int line, Int p) {
  const Int last = --self->w_end[line];
  self->Wi[p] = self->Wi[last];
  self->Wx[p] = self->Wx[last];
}

// Removes column j from the pattern of row i.
void RemoveFromRow(lu_state* self, Int i, Int j) {
  const Int line = self->m + i;
  Int p = self->w_begin[line];
  while (self->Wi[p] != j) p++;
  const Int last = --self->w_end[line];
  self->Wi[p] = self->Wi[last];
}

// Ensures W has at least need free entries at its end, compressing once; false when it has not.
bool EnsureFreeSpace(lu_state* self, Int need) {
  const Int m = self->m;
  Int room = self->w_end[2 * m] - self->w_begin[2 * m];
  if (room >= need) return true;
  lu_file_compress(2 * m, self->w_begin, self->w_end, self->w_next, self->Wi, self->Wx, self->line_stretch,
                   self->line_pad);
  self->file_compressions++;
  room = self->w_end[2 * m] - self->w_begin[2 * m];
  if (room >= need) return true;
  self->w_extra = need - room;
  return false;
}

double ColumnMax(const lu_state* self, Int j) {
  double cmx = 0;
  for (Int p = self->w_begin[j]; p < self->w_end[j]; p++) cmx = std::max(cmx, std::fabs(self->Wx[p]));
  return cmx;
}

// Puts the entry of row i first in column j and column j first in row i; returns the pivot.
double PivotFirst(lu_state* self, Int i, Int j) {
  const Int m = self->m;
  Int* Wi = self->Wi;
  double* Wx = self->Wx;
  Int p = self->w_begin[j];
  while (Wi[p] != i) p++;
  const Int first = self->w_begin[j];
  std::swap(Wi[p], Wi[first]);
  std::swap(Wx[p], Wx[first]);
  p = self->w_begin[m + i];
  while (Wi[p] != j) p++;
  std::swap(Wi[p], Wi[self->w_begin[m + i]]);
  return Wx[first];
}

// Row singleton: the pivot row has no other entry.
void PivotRowSingleton(lu_state* self, Int i, Int j, double pivot, Int lput) {
  const Int m = self->m;
  const double droptol = self->drop_tol;
  for (Int p = self->w_begin[j]; p < self->w_end[j]; p++) {
    const Int r = self->Wi[p];
    if (r == i) continue;
    const double l = self->Wx[p] / pivot;
    if (std::fabs(l) > droptol) {
      self->Li[lput] = r;
      self->Lx[lput++] = l;
    }
    RemoveFromRow(self, r, j);
    RowToList(self, r);
  }
  self->Li[lput++] = -1;
  self->l_begin_p[self->rank + 1] = lput;
  self->u_begin[self->rank + 1] = self->u_begin[self->rank];
  (void)m;
}

// Column singleton: the pivot column has no other entry.
void PivotColumnSingleton(lu_state* self, Int i, Int j, Int lput) {
  const Int m = self->m;
  const double droptol = self->drop_tol;
  Int uput = self->u_begin[self->rank];
  for (Int p = self->w_begin[m + i]; p < self->w_end[m + i]; p++) {
    const Int j2 = self->Wi[p];
    if (j2 == j) continue;
    Int q = self->w_begin[j2];
    while (self->Wi[q] != i) q++;
    const double u = self->Wx[q];
    RemoveEntry(self, j2, q);
    if (std::fabs(u) > droptol) {
      self->Ui[uput] = j2;
      self->Ux[uput++] = u;
    }
    self->col_pivot[j2] = ColumnMax(self, j2);
    ColumnToList(self, j2);
  }
  self->u_begin[self->rank + 1] = uput;
  self->Li[lput++] = -1;
  self->l_begin_p[self->rank + 1] = lput;
}

// Column doubleton: one other row i2 in the pivot column. Returns BASICLU_REALLOCATE when W is short.
Int PivotColumnDoubleton(lu_state* self, Int i, Int j, double pivot, Int lput) {
  const Int m = self->m;
  const double droptol = self->drop_tol;
  Int* Wi = self->Wi;
  double* Wx = self->Wx;
  Int* Wbegin = self->w_begin;
  Int* Wend = self->w_end;
  Int* iwork = self->iwork;
  const Int i2 = Wi[Wbegin[j] + 1];
  const double x2 = Wx[Wbegin[j] + 1];
  const Int rn = LineLength(self, m + i);
  const Int n = (rn - 1) + LineLength(self, m + i2);
  if (!EnsureFreeSpace(self, LineNeed(self, n))) return BASICLU_REALLOCATE;
  const double l = x2 / pivot;
  Int uput = self->u_begin[self->rank];
  // The other columns of row i; new columns of row i2 are collected in the storage of row i.
  Int nfill = 0;
  bool removed = false;
  const Int rbegin = Wbegin[m + i];
  for (Int pos = rbegin + 1; pos < Wend[m + i]; pos++) {
    const Int j2 = Wi[pos];
    Int where_i = -1, where_i2 = -1;
    for (Int q = Wbegin[j2]; q < Wend[j2]; q++) {
      if (Wi[q] == i)
        where_i = q;
      else if (Wi[q] == i2)
        where_i2 = q;
    }
    const double u = Wx[where_i];
    if (std::fabs(u) > droptol) {
      self->Ui[uput] = j2;
      self->Ux[uput++] = u;
    }
    if (where_i2 < 0) {
      const double f = -u * l;
      if (std::fabs(f) > droptol) {
        Wi[where_i] = i2;
        Wx[where_i] = f;
        Wi[rbegin + nfill++] = j2;
      } else {
        RemoveEntry(self, j2, where_i);
      }
    } else {
      const double v = Wx[where_i2] - u * l;
      // Remove the row-i entry first; the last entry may have been the row-i2 entry.
      RemoveEntry(self, j2, where_i);
      if (where_i2 == Wend[j2]) where_i2 = where_i;
      if (std::fabs(v) > droptol) {
        Wx[where_i2] = v;
      } else {
        RemoveEntry(self, j2, where_i2);
        iwork[j2] = 1;  // flagged for removal from the pattern of row i2
        removed = true;
      }
    }
    self->col_pivot[j2] = ColumnMax(self, j2);
    ColumnToList(self, j2);
  }
  self->u_begin[self->rank + 1] = uput;
  // Row i2 loses j and the flagged columns, then gains the new columns.
  {
    const Int line = m + i2;
    for (Int p = Wbegin[line]; p < Wend[line];) {
      const Int c = Wi[p];
      if (c == j || (removed && iwork[c])) {
        if (c != j) iwork[c] = 0;
        Wi[p] = Wi[--Wend[line]];
      } else {
        p++;
      }
    }
    if (LineRoom(self, line) < nfill) {
      const Int len = LineLength(self, line);
      MoveToEnd(self, line, static_cast<Int>((len + nfill) * self->line_stretch + nfill + self->line_pad));
    }
    for (Int k = 0; k < nfill; k++) Wi[Wend[line]++] = Wi[rbegin + k];
    RowToList(self, i2);
  }
  if (std::fabs(l) > droptol) {
    self->Li[lput] = i2;
    self->Lx[lput++] = l;
  }
  self->Li[lput++] = -1;
  self->l_begin_p[self->rank + 1] = lput;
  return BASICLU_OK;
}

// General case: cn >= 3 entries in the pivot column.
Int PivotGeneral(lu_state* self, Int i, Int j, double pivot, Int lput) {
  const Int m = self->m;
  const double droptol = self->drop_tol;
  Int* Wi = self->Wi;
  double* Wx = self->Wx;
  Int* Wbegin = self->w_begin;
  Int* Wend = self->w_end;
  Int* iwork = self->iwork;
  double* work0 = self->work0;
  const Int cbeg = Wbegin[j];
  const Int cn = LineLength(self, j);
  const Int rn = LineLength(self, m + i);
  const bool use_masks = cn <= 65;

  Int need = 0;
  for (Int p = cbeg + 1; p < cbeg + cn; p++) need += LineNeed(self, LineLength(self, m + Wi[p]) + rn - 1);
  for (Int p = Wbegin[m + i] + 1; p < Wend[m + i]; p++) need += LineNeed(self, LineLength(self, Wi[p]) + cn - 1);
  if (!EnsureFreeSpace(self, need)) return BASICLU_REALLOCATE;

  // The pivot column may have moved while W was compressed.
  const Int colbeg = Wbegin[j];
  for (Int k = 1; k < cn; k++) iwork[Wi[colbeg + k]] = k;

  Int uput = self->u_begin[self->rank];
  for (Int pos = Wbegin[m + i] + 1; pos < Wend[m + i]; pos++) {
    const Int j2 = Wi[pos];
    // Flagged rows go to work0 at their positions; the rest is compacted; row i's entry first.
    {
      Int q = Wbegin[j2];
      while (Wi[q] != i) q++;
      std::swap(Wi[q], Wi[Wbegin[j2]]);
      std::swap(Wx[q], Wx[Wbegin[j2]]);
    }
    const double u = Wx[Wbegin[j2]];
    double cmx = 0;
    Int put = Wbegin[j2] + 1;
    for (Int q = Wbegin[j2] + 1; q < Wend[j2]; q++) {
      const Int r = Wi[q];
      const double x = Wx[q];
      if (iwork[r] > 0) {
        work0[iwork[r]] = x;
      } else {
        cmx = std::max(cmx, std::fabs(x));
        Wi[put] = r;
        Wx[put++] = x;
      }
    }
    Wend[j2] = put;
    if (LineRoom(self, j2) < cn - 1) {
      const Int len = LineLength(self, j2);
      MoveToEnd(self, j2, static_cast<Int>((len + cn - 1) * self->line_stretch + cn - 1 + self->line_pad));
    }
    const double factor = u / pivot;
    uint64_t mask = 0;
    Int wput = Wend[j2];
    for (Int k = 1; k < cn; k++) {
      const double x = work0[k] - factor * Wx[colbeg + k];
      work0[k] = 0;
      if (use_masks && std::fabs(x) <= droptol) {
        mask |= uint64_t{1} << (k - 1);
        continue;
      }
      cmx = std::max(cmx, std::fabs(x));
      Wi[wput] = Wi[colbeg + k];
      Wx[wput++] = x;
    }
    Wend[j2] = wput;
    if (use_masks) self->row_pivot[j2] = std::bit_cast<double>(mask);
    if (std::fabs(u) > droptol) {
      self->Ui[uput] = j2;
      self->Ux[uput++] = u;
    }
    // The row-i entry leaves the active column: the last entry takes its place.
    const Int first = Wbegin[j2];
    const Int last = --Wend[j2];
    Wi[first] = Wi[last];
    Wx[first] = Wx[last];
    self->col_pivot[j2] = cmx;
    ColumnToList(self, j2);
  }
  self->u_begin[self->rank + 1] = uput;

  for (Int k = 1; k < cn; k++) iwork[Wi[colbeg + k]] = 0;
  for (Int pos = Wbegin[m + i]; pos < Wend[m + i]; pos++) iwork[Wi[pos]] = 1;
  for (Int k = 1; k < cn; k++) {
    const Int r = Wi[colbeg + k];
    const Int line = m + r;
    for (Int p = Wbegin[line]; p < Wend[line];) {
      if (iwork[Wi[p]])
        Wi[p] = Wi[--Wend[line]];
      else
        p++;
    }
    if (LineRoom(self, line) < rn - 1) {
      const Int len = LineLength(self, line);
      MoveToEnd(self, line, static_cast<Int>((len + rn - 1) * self->line_stretch + rn - 1 + self->line_pad));
    }
    for (Int pos = Wbegin[m + i] + 1; pos < Wend[m + i]; pos++) {
      const Int j2 = Wi[pos];
      if (use_masks && (std::bit_cast<uint64_t>(self->row_pivot[j2]) >> (k - 1) & 1u)) continue;
      Wi[Wend[line]++] = j2;
    }
    RowToList(self, r);
  }
  for (Int pos = Wbegin[m + i]; pos < Wend[m + i]; pos++) iwork[Wi[pos]] = 0;

  for (Int k = 1; k < cn; k++) {
    const double l = Wx[colbeg + k] / pivot;
    if (std::fabs(l) > droptol) {
      self->Li[lput] = Wi[colbeg + k];
      self->Lx[lput++] = l;
    }
  }
  self->Li[lput++] = -1;
  self->l_begin_p[self->rank + 1] = lput;
  return BASICLU_OK;
}

}  // namespace

Int lu_pivot(lu_state* self) {
  const Int m = self->m;
  const Int i = self->search_row;
  const Int j = self->search_col;
  const Int rank = self->rank;
  const Int cn = LineLength(self, j);
  const Int rn = LineLength(self, m + i);

  // Memory for the L column (with its terminator) and the U row; nothing changes before this.
  bool realloc = false;
  const Int lroom = self->l_capacity - self->l_begin_p[rank];
  const Int uroom = self->u_capacity - self->u_begin[rank];
  if (lroom < cn) {
    self->l_extra = cn - lroom;
    realloc = true;
  }
  if (uroom < rn - 1) {
    self->u_extra = rn - 1 - uroom;
    realloc = true;
  }
  if (realloc) return BASICLU_REALLOCATE;

  const Int lput = self->l_begin_p[rank];
  Int status = BASICLU_OK;
  double pivot;
  if (rn == 1) {
    pivot = PivotFirst(self, i, j);
    PivotRowSingleton(self, i, j, pivot, lput);
  } else if (cn == 1) {
    pivot = PivotFirst(self, i, j);
    PivotColumnSingleton(self, i, j, lput);
  } else if (cn == 2) {
    pivot = PivotFirst(self, i, j);
    status = PivotColumnDoubleton(self, i, j, pivot, lput);
  } else {
    pivot = PivotFirst(self, i, j);
    status = PivotGeneral(self, i, j, pivot, lput);
  }
  self->elimination_work += static_cast<double>(cn - 1) * (rn - 1);
  if (status != BASICLU_OK) return status;

  self->col_pivot[j] = pivot;
  // The pivot column and row become empty and leave their count lists.
  self->w_end[j] = self->w_begin[j];
  self->w_end[m + i] = self->w_begin[m + i];
  lu_list_remove(self->colcount_next, self->colcount_prev, j);
  lu_list_remove(self->rowcount_next, self->rowcount_prev, i);

  // Columns of the pivot row whose entries all fell below the absolute tolerance are dropped.
  for (Int p = self->u_begin[rank]; p < self->u_begin[rank + 1]; p++) {
    const Int j2 = self->Ui[p];
    const double cmx = self->col_pivot[j2];
    if (!(cmx == 0.0 || cmx < self->abs_pivot_tol)) continue;
    for (Int q = self->w_begin[j2]; q < self->w_end[j2]; q++) {
      const Int r = self->Wi[q];
      RemoveFromRow(self, r, j2);
      RowToList(self, r);
    }
    self->w_end[j2] = self->w_begin[j2];
    self->col_pivot[j2] = 0.0;
    lu_list_move(j2, 0, self->colcount_next, self->colcount_prev, m);
  }
  return BASICLU_OK;
}

}  // namespace ipcx
