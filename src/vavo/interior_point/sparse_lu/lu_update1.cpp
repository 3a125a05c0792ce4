// Column replacement: the column of B at eta_column is replaced by the stored spike. A pure
// reordering of pivots when the structure allows it (the permutation and the cycle case), else a
// Forrest-Tomlin step that keeps the stored row eta.
#include <algorithm>
#include <cmath>

#include "vavo/interior_point/sparse_lu/lu_internal.hpp"

namespace ipcx {

namespace {

void AppendPivot(lu_state* self, Int i, Int j) {
  if (self->pivot_sequence_length + 1 > 2 * self->m) lu_garbage_perm(self);
  self->pivot_row[self->pivot_sequence_length] = i;
  self->pivot_col[self->pivot_sequence_length] = j;
  self->pivot_sequence_length++;
}

void NotePivot(lu_state* self, double p) {
  self->pivot_min = std::min(self->pivot_min, std::fabs(p));
  self->pivot_max = std::max(self->pivot_max, std::fabs(p));
}

// Swaps the storage and the memory-order positions of two lines of the m-line file.
void SwapLines(lu_state* self, Int a, Int b) {
  if (a == b) return;
  Int* begin = self->w_begin;
  Int* end = self->w_end;
  Int* next = self->w_next;
  Int* prev = self->w_prev;
  std::swap(begin[a], begin[b]);
  std::swap(end[a], end[b]);
  const Int an = next[a], ap = prev[a], bn = next[b], bp = prev[b];
  if (an == b) {
    next[ap] = b;
    prev[b] = ap;
    next[b] = a;
    prev[a] = b;
    next[a] = bn;
    prev[bn] = a;
  } else if (bn == a) {
    next[bp] = a;
    prev[a] = bp;
    next[a] = b;
    prev[b] = a;
    next[b] = an;
    prev[an] = b;
  } else {
    next[ap] = b;
    prev[b] = ap;
    next[b] = an;
    prev[an] = b;
    next[bp] = a;
    prev[a] = bp;
    next[a] = bn;
    prev[bn] = a;
  }
}

Int FindInLine(const lu_state* self, Int line, Int j) {
  Int p = self->w_begin[line];
  while (self->Wi[p] != j) p++;
  return p;
}

Int FindInColumnList(const lu_state* self, Int row, Int i) {
  Int p = self->u_begin[row];
  while (self->Ui[p] != i) p++;
  return p;
}

// Tries to replace column j (pivot row i, no spike entry in row i) by shifting pivots around a
// cycle instead of storing a row eta. False when the structure does not allow it; nothing is
// changed then.
bool TryCycle(lu_state* self, Int j, Int i, Int nzs) {
  const Int m = self->m;
  Int* Wbegin = self->w_begin;
  Int* Wend = self->w_end;
  Int* Wi = self->Wi;
  double* Wx = self->Wx;
  Int* Ui = self->Ui;
  double* Ux = self->Ux;
  Int* marked = self->marked;
  Int* row_of_col = self->row_of_col;
  Int* col_of_row = self->col_of_row;
  Int* queue = self->iwork1;
  Int* parent = self->iwork1 + m;
  Int* path = reinterpret_cast<Int*>(self->work1);  // c_0 .. c_k
  Int* rows = path + m;                              // their old pivot rows
  const Int spike = self->u_begin[i];

  // The columns whose line contains j: the pivot columns of the spike's rows.
  const Int Mtarget = ++self->marker;
  for (Int p = spike; p < spike + nzs; p++) marked[col_of_row[Ui[p]]] = Mtarget;
  // Breadth-first search over the rows of U from j.
  const Int Mvisit = ++self->marker;
  Int qhead = 0, qtail = 0;
  queue[qtail++] = j;
  marked[j] = Mvisit;
  Int found = -1;
  while (qhead < qtail && found < 0) {
    const Int c = queue[qhead++];
    for (Int p = Wbegin[c]; p < Wend[c]; p++) {
      const Int c2 = Wi[p];
      if (marked[c2] == Mvisit) continue;
      parent[c2] = c;
      if (marked[c2] == Mtarget) {
        found = c2;
        break;
      }
      marked[c2] = Mvisit;
      queue[qtail++] = c2;
    }
  }
  if (found < 0) return false;
  Int k = 0;
  for (Int c = found; c != j; c = parent[c]) k++;
  for (Int c = found, t = k; t >= 0; t--) {
    path[t] = c;
    if (t > 0) c = parent[c];
  }
  for (Int t = 0; t <= k; t++) rows[t] = row_of_col[path[t]];

  // The new order must stay triangular: a depth-first search from each c_t without the edge to
  // c_{t+1} must not reach c_{t+1}.
  Int* xi = self->iwork1;
  Int* pstack = self->iwork1 + m;
  const Int M = ++self->marker;
  Int top = m;
  for (Int t = 0; t < k; t++) {
    const Int where = FindInLine(self, path[t], path[t + 1]);
    Wi[where] = path[t];
    top = lu_dfs(path[t], Wbegin, Wend, Wi, top, xi, pstack, marked, M);
    Wi[where] = path[t + 1];
    xi[top] = path[t + 1];
    if (marked[path[t + 1]] == M) return false;
  }
  top = lu_dfs(path[k], Wbegin, Wend, Wi, top, xi, pstack, marked, M);
  xi[top] = j;
  for (Int p = spike; p < spike + nzs; p++) {
    const Int c = col_of_row[Ui[p]];
    if (c != path[k] && marked[c] == M) return false;
  }

  // Shift the pivots around the cycle, first the entries (old identities), then the identities.
  double newpiv_j = 0;
  for (Int t = k; t >= 1; t--) {
    const Int c = path[t];
    const double oldpiv = self->col_pivot[c];
    // Column c: its entry in row r_{t-1} becomes the pivot; (r_t, old pivot) takes its place.
    const Int q = FindInColumnList(self, rows[t], rows[t - 1]);
    Ui[q] = rows[t];
    Ux[q] = oldpiv;
    // Line c: the entry of the next column on the cycle becomes that column's pivot.
    const Int next = t == k ? j : path[t + 1];
    const Int p = FindInLine(self, c, next);
    const double value = Wx[p];
    Wi[p] = c;
    Wx[p] = oldpiv;
    if (t == k)
      newpiv_j = value;
    else
      self->col_pivot[next] = value;
  }
  {
    // Row i's line loses the entry of c_1, whose value becomes c_1's pivot.
    const Int p = FindInLine(self, j, path[1]);
    self->col_pivot[path[1]] = Wx[p];
    const Int last = --Wend[j];
    Wi[p] = Wi[last];
    Wx[p] = Wx[last];
  }
  self->col_pivot[j] = newpiv_j;
  {
    // Column j loses its entry in row r_k (its new pivot).
    const Int q = FindInColumnList(self, i, rows[k]);
    Int last = q;
    while (Ui[last + 1] >= 0) last++;
    Ui[q] = Ui[last];
    Ux[q] = Ux[last];
    Ui[last] = -1;
  }
  for (Int t = 1; t <= k; t++) SwapLines(self, path[0], path[t]);
  const Int ubegin0 = self->u_begin[rows[0]];
  for (Int t = 1; t <= k; t++) self->u_begin[rows[t - 1]] = self->u_begin[rows[t]];
  self->u_begin[rows[k]] = ubegin0;
  for (Int t = 1; t <= k; t++) {
    row_of_col[path[t]] = rows[t - 1];
    col_of_row[rows[t - 1]] = path[t];
  }
  row_of_col[j] = rows[k];
  col_of_row[rows[k]] = j;
  for (Int t = 0; t <= k; t++) {
    const Int r = rows[t];
    self->row_pivot[r] = self->col_pivot[col_of_row[r]];
    NotePivot(self, self->row_pivot[r]);
  }
  self->u_nonzeros -= 1;
  for (Int n = top; n < m; n++) AppendPivot(self, row_of_col[xi[n]], xi[n]);
  return true;
}

}  // namespace

Int lu_update(lu_state* self, double xtbl) {
  const Int m = self->m;
  const Int j = self->eta_column;
  const Int i = self->row_of_col[j];
  const double pivot_old = self->col_pivot[j];
  Int* Ubegin = self->u_begin;
  Int* Wbegin = self->w_begin;
  Int* Wend = self->w_end;
  Int* Wnext = self->w_next;
  Int* Ui = self->Ui;
  double* Ux = self->Ux;
  Int* Wi = self->Wi;
  double* Wx = self->Wx;
  Int* Li = self->Li;
  double* Lx = self->Lx;
  Int* marked = self->marked;
  const Int* col_of_row = self->col_of_row;
  const Int* row_of_col = self->row_of_col;
  double* work1 = self->work1;
  const Int* Rbegin = self->eta_begin;
  const Int eta_beg = Rbegin[self->row_etas];
  const Int eta_end = Rbegin[self->row_etas + 1];

  // The spike's entry in row i and the new pivot: d minus the product of the new eta and the spike.
  const Int spike = Ubegin[m];
  Int spike_end = spike;
  double d = 0;
  bool has_diag = false;
  for (; Ui[spike_end] >= 0; spike_end++)
    if (Ui[spike_end] == i) {
      d = Ux[spike_end];
      has_diag = true;
    }
  const Int M = ++self->marker;
  for (Int p = eta_beg; p < eta_end; p++) {
    marked[Li[p]] = M;
    work1[Li[p]] = Lx[p];
  }
  double pivot = d;
  Int overlap = 0;
  for (Int p = spike; p < spike_end; p++) {
    const Int r = Ui[p];
    if (r != i && marked[r] == M) {
      pivot -= work1[r] * Ux[p];
      overlap++;
    }
  }
  if (pivot == 0.0 || std::fabs(pivot) < self->abs_pivot_tol) return BASICLU_ERROR_singular_update;

  // W must have room for one more entry in the line of every spike row.
  Int need = 0;
  for (Int p = spike; p < spike_end; p++) {
    const Int r = Ui[p];
    if (r == i) continue;
    const Int line = col_of_row[r];
    if (Wend[line] == Wbegin[Wnext[line]]) {
      const Int n = Wend[line] - Wbegin[line] + 1;
      need += static_cast<Int>(n * self->line_stretch + self->line_pad + n);
    }
  }
  const Int room = Wend[m] - Wbegin[m];
  if (room < need) {
    self->w_extra = need - room;
    return BASICLU_REALLOCATE;
  }

  // Compact the spike (without row i).
  Int nzs = 0;
  for (Int p = spike; p < spike_end; p++)
    if (Ui[p] != i) {
      Ui[spike + nzs] = Ui[p];
      Ux[spike + nzs] = Ux[p];
      nzs++;
    }
  Ui[spike + nzs] = -1;

  // Replace the column: the old U column of row i leaves the lines, the spike enters them.
  Int removed = 0;
  for (Int p = Ubegin[i]; Ui[p] >= 0; p++) {
    const Int line = col_of_row[Ui[p]];
    const Int where = FindInLine(self, line, j);
    const Int last = --Wend[line];
    Wi[where] = Wi[last];
    Wx[where] = Wx[last];
    Ui[p] = -1;
    removed++;
  }
  self->u_nonzeros -= removed;
  Ubegin[i] = spike;
  Ubegin[m] = spike + nzs + 1;
  for (Int p = spike; p < spike + nzs; p++) {
    const Int line = col_of_row[Ui[p]];
    if (Wend[line] == Wbegin[Wnext[line]]) {
      const Int n = Wend[line] - Wbegin[line];
      lu_file_reappend(line, m, Wbegin, Wend, Wnext, self->w_prev, Wi, Wx,
                       static_cast<Int>((n + 1) * self->line_stretch + 1 + self->line_pad));
    }
    Wi[Wend[line]] = j;
    Wx[Wend[line]++] = Ux[p];
  }
  self->u_nonzeros += nzs;
  self->col_pivot[j] = self->row_pivot[i] = d;

  const Int eta_length = eta_end - eta_beg;
  if (has_diag && overlap == 0) {
    // Permutation case: (i, j) and the pivots its row of U reaches move to the end of the order.
    NotePivot(self, pivot);
    AppendPivot(self, i, j);
    for (Int p = eta_beg; p < eta_end; p++) AppendPivot(self, Li[p], col_of_row[Li[p]]);
    self->perm_updates_total++;
  } else if (!has_diag && TryCycle(self, j, i, nzs)) {
    // pivots shifted around a cycle; no row eta
  } else {
    // Forrest-Tomlin step: row i leaves U and the row eta is kept.
    for (Int p = Wbegin[j]; p < Wend[j]; p++) {
      const Int row = row_of_col[Wi[p]];
      const Int where = FindInColumnList(self, row, i);
      Int last = where;
      while (Ui[last + 1] >= 0) last++;
      Ui[where] = Ui[last];
      Ux[where] = Ux[last];
      Ui[last] = -1;
    }
    self->u_nonzeros -= Wend[j] - Wbegin[j];
    Wend[j] = Wbegin[j];
    self->col_pivot[j] = self->row_pivot[i] = pivot;
    NotePivot(self, pivot);
    Int put = eta_beg;
    double etamax = 0;
    for (Int p = eta_beg; p < eta_end; p++) {
      if (Lx[p] == 0.0) continue;
      etamax = std::max(etamax, std::fabs(Lx[p]));
      Li[put] = Li[p];
      Lx[put++] = Lx[p];
    }
    self->eta_begin[self->row_etas + 1] = put;
    self->eta_nonzeros += put - eta_beg;
    self->eta_max = std::max(self->eta_max, etamax);
    self->row_etas++;
    self->eta_updates_total++;
    AppendPivot(self, i, j);
  }

  // Compaction of U and W when their garbage outgrows their content.
  if (Ubegin[m] * self->compress_ratio < Ubegin[m] - self->u_nonzeros - m) {
    for (Int r = 0; r < m; r++) {
      const Int b = Ubegin[r];
      if (b > 0 && Ui[b] >= 0) {
        Ubegin[r] = Ui[b];  // first index saved
        Ui[b] = -2 - r;
      } else {
        Ubegin[r] = 0;
      }
    }
    Int put = 1;
    bool open = false;
    const Int end = Ubegin[m];
    for (Int p = 1; p < end; p++) {
      const Int idx = Ui[p];
      if (idx <= -2) {
        if (open) Ui[put++] = -1;
        const Int r = -2 - idx;
        const Int first = Ubegin[r];
        Ubegin[r] = put;
        Ui[put] = first;
        Ux[put++] = Ux[p];
        open = true;
      } else if (idx >= 0) {
        Ui[put] = idx;
        Ux[put++] = Ux[p];
      }
    }
    if (open) Ui[put++] = -1;
    Ubegin[m] = put;
  }
  const Int wneed = static_cast<Int>(self->line_stretch * self->u_nonzeros + self->u_nonzeros + m * self->line_pad);
  if (Wbegin[m] * self->compress_ratio < Wbegin[m] - wneed)
    lu_file_compress(m, Wbegin, Wend, Wnext, Wi, Wx, self->line_stretch, self->line_pad);

  self->update_count++;
  self->updates_total++;
  self->spike_state = -1;
  self->eta_column = -1;
  self->pivot_error = std::fabs(pivot - pivot_old * xtbl) / (std::fabs(pivot) + 1.0);
  self->update_work += eta_length;
  return BASICLU_OK;
}

}  // namespace ipcx
