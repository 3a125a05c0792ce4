// The two halves of a column replacement. Without transposition: the new column transformed by L
// and the row etas (the spike), stored at the end of U. With transposition: the row eta of the
// position being replaced, stored after the last row eta in L.
#include <cmath>

#include "vavo/interior_point/sparse_lu/lu_internal.hpp"

namespace ipcx {

// With trans 't' or 'T', irhs[0] alone names the column to be replaced; nzrhs and xrhs are not
// read. A solution is computed only if p_nzlhs, ilhs and lhs are all given, and the transposed one
// accumulates into lhs, which must then be zero on entry. work0 must be zero on entry and is zero
// again on return. If L or U is too small, l_extra or u_extra gets the shortfall and
// BASICLU_REALLOCATE is returned with the work counters unchanged, so the call can be repeated.
Int lu_solve_for_update(lu_state* self, Int nzrhs, const Int* irhs, const double* xrhs, Int* p_nzlhs, Int* ilhs,
                        double* lhs, char trans) {
  const Int m = self->m;
  const Int nforrest = self->row_etas;
  const Int* pivot_col = self->pivot_col;
  const Int* pivot_row = self->pivot_row;
  const Int* Lbegin = self->l_begin;
  const Int* Ltbegin = self->lt_begin;
  const Int* Ltbegin_p = self->lt_begin_p;
  const Int* Ubegin = self->u_begin;
  Int* Rbegin = self->eta_begin;
  Int* eta_row = self->eta_row;
  const Int* Wbegin = self->w_begin;
  const Int* Wend = self->w_end;
  const double* col_pivot = self->col_pivot;
  const double* row_pivot = self->row_pivot;
  Int* Li = self->Li;
  double* Lx = self->Lx;
  Int* Ui = self->Ui;
  double* Ux = self->Ux;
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
  // The stack of the depth-first search borrows the memory of work1, so no values can be kept
  // there during a search.
  Int* pstack = reinterpret_cast<Int*>(self->work1);
  const Int nz_sparse = static_cast<Int>(m * self->sparse_ratio);
  const bool want_solution = p_nzlhs && ilhs && lhs;
  double lwork = 0, uwork = 0, rwork = 0;

  if ((trans | 0x20) == 't') {
    const Int j = irhs[0];
    const Int i = row_of_col[j];
    // Symbolic phase over W from the entries of line j (the row of U without its pivot).
    Int M = ++self->marker;
    marked[j] = M;  // the row itself is not part of the eta
    Int top = m;
    for (Int p = Wbegin[j]; p < Wend[j]; p++)
      if (marked[Wi[p]] != M) top = lu_dfs(Wi[p], Wbegin, Wend, Wi, top, pattern_symb, pstack, marked, M);
    const Int n = m - top;
    const Int put0 = Rbegin[nforrest];
    // The symbolic count n is known before any value is loaded, so work is still zero on this
    // return.
    if (self->l_capacity - put0 < n) {
      self->l_extra = n - (self->l_capacity - put0);
      return BASICLU_REALLOCATE;
    }
    for (Int p = Wbegin[j]; p < Wend[j]; p++) work[Wi[p]] = Wx[p];
    // Solves with U' over the reached lines only. The returned count is ignored, since the next
    // loop copies the whole symbolic pattern and clears work along it.
    lu_solve_triangular(n, pattern_symb + top, Wbegin, Wend, Wi, Wx, col_pivot, 0.0, work, pattern, &uwork);
    // The eta in topological order, zero values included.
    Int put = put0;
    for (Int k = top; k < m; k++) {
      const Int j2 = pattern_symb[k];
      Li[put] = row_of_col[j2];
      Lx[put++] = work[j2];
      work[j2] = 0;
    }
    // row_etas is not raised here, so the solves do not apply this eta yet, and another transposed
    // call before that writes over it.
    Rbegin[nforrest + 1] = put;
    eta_row[nforrest] = i;
    self->eta_column = j;
    if (want_solution) {
      // B' y = e_j: y_i = 1/pivot and the eta scaled, then the older etas and L'.
      M = ++self->marker;
      const double piv = col_pivot[j];
      Int nz = 0;
      lhs[i] = 1.0 / piv;
      pattern[nz++] = i;
      marked[i] = M;
      for (Int p = put0; p < put; p++) {
        // The same test as |Lx[p] / piv| > droptol, without the division. With piv 4 and an eta
        // entry of 2, lhs[i] is 0.25 and lhs[r] becomes -0.5.
        if (std::fabs(Lx[p]) > std::fabs(piv) * droptol) {
          const Int r = Li[p];
          lhs[r] = -Lx[p] / piv;
          pattern[nz++] = r;
          marked[r] = M;
        }
      }
      // Starts below the new eta, whose effect is already contained in lhs.
      for (Int t = nforrest - 1; t >= 0; t--) {
        const double x = lhs[eta_row[t]];
        if (x == 0.0) continue;
        for (Int p = Rbegin[t]; p < Rbegin[t + 1]; p++) {
          const Int r = Li[p];
          if (marked[r] != M) {
            marked[r] = M;
            pattern[nz++] = r;
          }
          lhs[r] -= x * Lx[p];
        }
        rwork += Rbegin[t + 1] - Rbegin[t];
      }
      if (nz <= nz_sparse) {
        M = ++self->marker;
        top = lu_solve_symbolic(m, Ltbegin, nullptr, Li, nz, pattern, pattern_symb, pstack, marked, M);
        nz = lu_solve_triangular(m - top, pattern_symb + top, Ltbegin, nullptr, Li, Lx, nullptr, droptol, lhs, ilhs,
                                 &lwork);
      } else {
        nz = 0;
        // Above the threshold all pivot positions are swept in reverse and ilhs is built from the
        // values, so pattern is no longer needed. A value not above droptol in magnitude is zeroed
        // only after its updates have been made.
        for (Int k = m - 1; k >= 0; k--) {
          const Int r = pivot_row_initial[k];
          const double x = lhs[r];
          if (x == 0.0) continue;
          Int p = Ltbegin_p[k];
          for (; Li[p] >= 0; p++) lhs[Li[p]] -= x * Lx[p];
          lwork += p - Ltbegin_p[k];
          if (std::fabs(x) > droptol)
            ilhs[nz++] = r;
          else
            lhs[r] = 0;
        }
      }
      *p_nzlhs = nz;
    }
  } else {
    // L
    Int M = ++self->marker;
    Int top = lu_solve_symbolic(m, Lbegin, nullptr, Li, nzrhs, irhs, pattern_symb, pstack, marked, M);
    for (Int n = 0; n < nzrhs; n++) work[irhs[n]] = xrhs[n];
    Int nz = lu_solve_triangular(m - top, pattern_symb + top, Lbegin, nullptr, Li, Lx, nullptr, droptol, work,
                                 pattern, &lwork);
    for (Int n = top; n < m; n++) {
      const Int i = pattern_symb[n];
      // A zero here is not in pattern. Lowering its mark lets an eta that fills the row append it
      // again; otherwise the spike would lose that entry.
      if (work[i] == 0.0) marked[i]--;
    }
    // R
    for (Int t = 0; t < nforrest; t++) {
      double d = 0;
      for (Int p = Rbegin[t]; p < Rbegin[t + 1]; p++) d += work[Li[p]] * Lx[p];
      rwork += Rbegin[t + 1] - Rbegin[t];
      const Int i = eta_row[t];
      work[i] -= d;
      if (d != 0.0 && marked[i] != M) {
        marked[i] = M;
        pattern[nz++] = i;
      }
    }
    // The spike at the end of U.
    const Int put0 = Ubegin[m];
    // One slot more than nz is needed for the -1 that ends the spike. work is cleared before
    // returning because the next solve expects it to be zero.
    if (self->u_capacity - put0 < nz + 1) {
      for (Int n = 0; n < nz; n++) work[pattern[n]] = 0;
      self->u_extra = nz + 1 - (self->u_capacity - put0);
      return BASICLU_REALLOCATE;
    }
    // Ubegin[m] is not advanced here, so a further call without transposition would write its
    // spike to the same place.
    Int put = put0;
    for (Int n = 0; n < nz; n++) {
      Ui[put] = pattern[n];
      Ux[put++] = work[pattern[n]];
    }
    Ui[put] = -1;
    self->spike_state = 0;
    if (want_solution) {
      if (nz <= nz_sparse) {
        M = ++self->marker;
        top = lu_solve_symbolic(m, Ubegin, nullptr, Ui, nz, pattern, pattern_symb, pstack, marked, M);
        nz = lu_solve_triangular(m - top, pattern_symb + top, Ubegin, nullptr, Ui, Ux, row_pivot, droptol, work,
                                 ilhs, &uwork);
        for (Int n = 0; n < nz; n++) {
          const Int i = ilhs[n];
          const Int j = col_of_row[i];
          ilhs[n] = j;
          lhs[j] = work[i];
          work[i] = 0;
        }
      } else {
        nz = 0;
        // Runs over pivot_sequence_length rather than m, as lu_garbage_perm is not called here.
        // work[i] is cleared once read, so a row met a second time is passed over while its entry
        // is still zero.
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
      *p_nzlhs = nz;
    } else {
      for (Int n = 0; n < nz; n++) work[pattern[n]] = 0;
    }
  }
  self->solve_l_work += lwork;
  self->solve_u_work += uwork;
  self->solve_eta_work += rwork;
  self->update_work += rwork;
  return BASICLU_OK;
}

}  // namespace ipcx
