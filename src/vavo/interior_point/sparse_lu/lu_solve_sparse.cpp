// Sparse solves: a depth-first symbolic phase and a numeric phase per triangular factor, switching
// to a dense sweep when the intermediate result fills in.
#include <cmath>

#include "vavo/interior_point/sparse_lu/lu_internal.hpp"

namespace ipcx {

// Solves with B or, for trans 't' or 'T', with its transpose. The transposed solve subtracts into
// rows of lhs not listed before, so lhs must be zero on entry. work0 must be zero on entry too and
// is zero again on return, which lets a solve load just its own nonzeros. ilhs receives the
// indices of the entries kept and *p_nzlhs their number. Values of an index repeated in irhs do
// not add up: the last one counts.
void lu_solve_sparse(lu_state* self, Int nzrhs, const Int* irhs, const double* xrhs, Int* p_nzlhs, Int* ilhs,
                     double* lhs, char trans) {
  const Int m = self->m;
  const Int nforrest = self->row_etas;
  const Int* pivot_col = self->pivot_col;
  const Int* pivot_row = self->pivot_row;
  const Int* Lbegin = self->l_begin;
  const Int* Ltbegin = self->lt_begin;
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
  const Int* col_of_row = self->col_of_row;
  const Int* row_of_col = self->row_of_col;
  const Int* pivot_row_initial = self->pivot_row_initial;
  const double droptol = self->drop_tol;
  Int* marked = self->marked;
  Int* pattern_symb = self->iwork1;
  Int* pattern = self->iwork1 + m;
  double* work = self->work0;
  Int* pstack = reinterpret_cast<Int*>(self->work1);
  // Largest pattern still handled by the sparse phase: with m = 1000 and a ratio of 0.25, 250
  // entries are solved sparsely and 251 by the dense sweep.
  const Int nz_sparse = static_cast<Int>(m * self->sparse_ratio);
  double lwork = 0, uwork = 0, rwork = 0;
  Int nz = 0;

  if ((trans | 0x20) == 't') {
    // U': symbolic and numeric phase over the lines of W.
    Int M = ++self->marker;
    // The search fills pattern_symb from the back, so positions top to m - 1 hold the pattern in
    // the order the numeric phase needs.
    Int top = lu_solve_symbolic(m, Wbegin, Wend, Wi, nzrhs, irhs, pattern_symb, pstack, marked, M);
    for (Int n = 0; n < nzrhs; n++) work[irhs[n]] = xrhs[n];
    nz = lu_solve_triangular(m - top, pattern_symb + top, Wbegin, Wend, Wi, Wx, col_pivot, droptol, work, pattern,
                             &uwork);
    // Move into lhs, indexed by rows.
    M = ++self->marker;
    for (Int n = 0; n < nz; n++) {
      const Int j = pattern[n];
      const Int i = row_of_col[j];
      pattern[n] = i;
      lhs[i] = work[j];
      work[j] = 0;
      marked[i] = M;
    }
    // R'
    for (Int t = nforrest - 1; t >= 0; t--) {
      const double x = lhs[eta_row[t]];
      if (x == 0.0) continue;
      for (Int p = Rbegin[t]; p < Rbegin[t + 1]; p++) {
        const Int i = Li[p];
        // An eta may fill a row that is not listed yet. The mark adds it to pattern once, however
        // many etas touch it.
        if (marked[i] != M) {
          marked[i] = M;
          pattern[nz++] = i;
        }
        lhs[i] -= x * Lx[p];
      }
      rwork += Rbegin[t + 1] - Rbegin[t];
    }
    // L'
    if (nz <= nz_sparse) {
      M = ++self->marker;
      top = lu_solve_symbolic(m, Ltbegin, nullptr, Li, nz, pattern, pattern_symb, pstack, marked, M);
      nz = lu_solve_triangular(m - top, pattern_symb + top, Ltbegin, nullptr, Li, Lx, nullptr, droptol, lhs, ilhs,
                               &lwork);
    } else {
      nz = 0;
      // Ltbegin_p is addressed by pivot position, while Ltbegin in the sparse branch is addressed
      // by row. In both cases a negative index ends the list.
      for (Int k = m - 1; k >= 0; k--) {
        const Int i = pivot_row_initial[k];
        const double x = lhs[i];
        if (x == 0.0) continue;
        Int p = Ltbegin_p[k];
        for (; Li[p] >= 0; p++) lhs[Li[p]] -= x * Lx[p];
        lwork += p - Ltbegin_p[k];
        if (std::fabs(x) > droptol)
          ilhs[nz++] = i;
        else
          lhs[i] = 0;
      }
    }
  } else {
    // L
    Int M = ++self->marker;
    Int top = lu_solve_symbolic(m, Lbegin, nullptr, Li, nzrhs, irhs, pattern_symb, pstack, marked, M);
    for (Int n = 0; n < nzrhs; n++) work[irhs[n]] = xrhs[n];
    nz = lu_solve_triangular(m - top, pattern_symb + top, Lbegin, nullptr, Li, Lx, nullptr, droptol, work, pattern,
                             &lwork);
    // Entries the numeric phase dropped lose their mark, so that a row eta may bring them back.
    for (Int n = top; n < m; n++) {
      const Int i = pattern_symb[n];
      // The lowered mark cannot match the next search either, which runs with M + 1.
      if (work[i] == 0.0) marked[i]--;
    }
    // R
    for (Int t = 0; t < nforrest; t++) {
      double d = 0;
      for (Int p = Rbegin[t]; p < Rbegin[t + 1]; p++) d += work[Li[p]] * Lx[p];
      rwork += Rbegin[t + 1] - Rbegin[t];
      const Int i = eta_row[t];
      work[i] -= d;
      // A row that cancels to zero stays in pattern, which is harmless: both U branches pass over
      // zero values.
      if (d != 0.0 && marked[i] != M) {
        marked[i] = M;
        pattern[nz++] = i;
      }
    }
    // U
    if (nz <= nz_sparse) {
      M = ++self->marker;
      top = lu_solve_symbolic(m, Ubegin, nullptr, Ui, nz, pattern, pattern_symb, pstack, marked, M);
      nz = lu_solve_triangular(m - top, pattern_symb + top, Ubegin, nullptr, Ui, Ux, row_pivot, droptol, work, ilhs,
                               &uwork);
      // The solve ran on pivot rows, but the solution belongs to columns, so the indices are
      // mapped and work is cleared along the way. Dropped entries are already zero in work.
      for (Int n = 0; n < nz; n++) {
        const Int i = ilhs[n];
        const Int j = col_of_row[i];
        ilhs[n] = j;
        lhs[j] = work[i];
        work[i] = 0;
      }
    } else {
      nz = 0;
      // The stored sequence is used as it stands, without compressing it to m positions first.
      // Clearing work[i] before the updates also leaves work0 zero at the end.
      for (Int k = self->pivot_sequence_length - 1; k >= 0; k--) {
        const Int i = pivot_row[k];
        if (work[i] == 0.0) continue;
        const Int j = pivot_col[k];
        const double x = work[i] / row_pivot[i];
        work[i] = 0;
        Int p = Ubegin[i];
        for (; Ui[p] >= 0; p++) work[Ui[p]] -= x * Ux[p];
        uwork += p - Ubegin[i];
        if (std::fabs(x) > droptol) {
          ilhs[nz++] = j;
          lhs[j] = x;
        }
      }
    }
  }
  *p_nzlhs = nz;
  // The counters grow by the factor entries used in numeric updates; the symbolic searches and the
  // tests for zero are not included.
  self->solve_l_work += lwork;
  self->solve_u_work += uwork;
  self->solve_eta_work += rwork;
  self->update_work += rwork;
}

}  // namespace ipcx
