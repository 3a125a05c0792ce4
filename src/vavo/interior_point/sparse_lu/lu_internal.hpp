#pragma once
// The working record of the kernel: every public routine loads it from the stores, works on it and
// saves the scalars back. Array views point into istore (from element 1), xstore (from element
// 512) and the six L/U/W arrays; several views share memory and mean one thing while a
// factorization is built and another in the factored state.
#include "vavo/interior_point/sparse_lu/basiclu.hpp"

namespace ipcx {

struct lu_state {
  // Capacities (slots 1-3) and parameters (slots 4-14).
  Int l_capacity = 0, u_capacity = 0, w_capacity = 0;
  double drop_tol = 0, abs_pivot_tol = 0, rel_pivot_tol = 0;
  Int singleton_order = 0, search_limit = 0, line_pad = 0;
  double line_stretch = 0, compress_ratio = 0, sparse_ratio = 0;
  Int search_rows = 0;
  Int m = 0;
  Int l_extra = 0, u_extra = 0, w_extra = 0;  // shortfalls requested by a status 1

  // State and result slots.
  Int update_count = 0;           // 70: -1 while no valid factorization exists
  Int row_etas = 0;               // 71
  Int factorizations = 0;         // 72
  Int updates_total = 0;          // 73
  Int eta_updates_total = 0;      // 74
  Int perm_updates_total = 0;     // 75
  Int l_nonzeros = 0;             // 76: entries of L without the unit diagonal
  Int u_nonzeros = 0;             // 77: entries of U without the diagonal
  Int eta_nonzeros = 0;           // 78
  double pivot_min = 0;           // 79
  double pivot_max = 0;           // 80
  double carried_82_87[6] = {};   // never computed
  double solve_l_work = 0;        // 88
  double solve_u_work = 0;        // 89
  double solve_eta_work = 0;      // 90
  double cond_l = 0;              // 91
  double cond_u = 0;              // 92
  double eta_max = 0;             // 93
  double norm_l = 0;              // 94
  double norm_u = 0;              // 95
  double norm_l_inv = 0;          // 96
  double norm_u_inv = 0;          // 97
  double matrix_norm_one = 0;     // 98
  double matrix_norm_inf = 0;     // 99
  Int matrix_nonzeros = 0;        // 100
  Int rank = 0;                   // 101
  Int bump_size = 0;              // 102
  Int bump_nonzeros = 0;          // 103
  double pivot_searches = 0;      // 104
  double line_moves = 0;          // 105
  double file_compressions = 0;   // 106
  double elimination_work = 0;    // 107
  double carried_108_110[3] = {}; // never computed
  double residual_test = 0;       // 111
  double pivot_error = 0;         // 120
  Int task_stage = 0;             // 256: 0 none, 1-4 stage of an interrupted factorization
  Int spike_state = -1;           // 257: 0 when the spike of a pending update is stored
  Int eta_column = -1;            // 258: column of the stored row eta, -1 if none
  Int search_row = -1;            // 259: pivot chosen and not yet eliminated
  Int search_col = -1;            // 260
  Int dropped_columns = 0;        // 261
  Int min_col_count = 1;          // 262
  Int min_row_count = 1;          // 263
  Int marker = 0;                 // 266
  double update_work = 0;         // 267
  double factor_cost = 1.0;       // 268
  Int pivot_sequence_length = 0;  // 269
  const basiclu_stop_test* stop = nullptr;  // the caller's, for one call; never stored

  // istore views (positions counted from element 1).
  Int* colcount_next = nullptr;  // 0, 2m+2   | pivot_col
  Int* colcount_prev = nullptr;  // 2m+2      | pivot_row
  Int* rowcount_next = nullptr;  // 4m+4      | eta_begin (m+1), eta_row (from m+1)
  Int* rowcount_prev = nullptr;  // 6m+6      | pattern work of the solves (two lists of m)
  Int* pivot_col = nullptr;
  Int* pivot_row = nullptr;
  Int* eta_begin = nullptr;
  Int* eta_row = nullptr;
  Int* iwork1 = nullptr;         // 6m+6: parity/queue while factorizing; solve patterns afterwards
  Int* w_begin = nullptr;        // 8m+8, 2m+1 | m+1, then l_begin
  Int* w_end = nullptr;          // 10m+9      | m+1, then lt_begin
  Int* w_next = nullptr;         // 12m+10     | m+1, then lt_begin_p
  Int* w_prev = nullptr;         // 14m+11     | m+1, then pivot_row_initial
  Int* l_begin = nullptr;
  Int* lt_begin = nullptr;
  Int* lt_begin_p = nullptr;
  Int* pivot_row_initial = nullptr;
  Int* row_pivot_index = nullptr;  // 16m+12 | row_of_col
  Int* col_pivot_index = nullptr;  // 17m+12 | col_of_row
  Int* row_of_col = nullptr;
  Int* col_of_row = nullptr;
  Int* l_begin_p = nullptr;        // 18m+12, m+1
  Int* u_begin = nullptr;          // 19m+13, m+1: by pivot index while factorizing, by pivot row after
  Int* iwork = nullptr;            // 20m+14: zero between uses while factorizing
  Int* marked = nullptr;           // the same memory in the factored state
  // xstore views (from element 512), m each.
  double* work0 = nullptr;      // dense work vector, zero between calls
  double* work1 = nullptr;      // scratch; also the stack of the depth-first searches
  double* col_pivot = nullptr;  // column maxima while factorizing; pivot by column afterwards
  double* row_pivot = nullptr;  // 64-bit masks while factorizing; pivot by row afterwards
  // The caller's arrays.
  Int* Li = nullptr;
  double* Lx = nullptr;
  Int* Ui = nullptr;
  double* Ux = nullptr;
  Int* Wi = nullptr;
  double* Wx = nullptr;
};

// Load, save, reset and initialize.
Int lu_load(lu_state* self, Int* istore, double* xstore, Int* Li, double* Lx, Int* Ui, double* Ux, Int* Wi,
            double* Wx);
Int lu_save(const lu_state* self, Int* istore, double* xstore, Int status);
void lu_reset(lu_state* self);
void lu_initialize(Int m, Int* istore, double* xstore);

// Factorization stages.
Int lu_singletons(lu_state* self, const Int* Bbegin, const Int* Bend, const Int* Bi, const double* Bx);
Int lu_setup_bump(lu_state* self, const Int* Bbegin, const Int* Bend, const Int* Bi, const double* Bx);
Int lu_factorize_bump(lu_state* self);
void lu_markowitz(lu_state* self);
Int lu_pivot(lu_state* self);
Int lu_build_factors(lu_state* self);
double lu_condest(Int m, const Int* Ubegin, const Int* Ui, const double* Ux, const double* pivot, const Int* perm,
                  int upper, double* work, double* norm, double* norminv);
double lu_normest(Int m, const Int* Ubegin, const Int* Ui, const double* Ux, const double* pivot, const Int* perm,
                  int upper, double* work);
void lu_residual_test(lu_state* self, const Int* Bbegin, const Int* Bend, const Int* Bi, const double* Bx);
void lu_matrix_norm(lu_state* self, const Int* Bbegin, const Int* Bend, const Int* Bi, const double* Bx);

// Solves and update.
void lu_solve_dense(lu_state* self, const double* rhs, double* lhs, char trans);
void lu_solve_sparse(lu_state* self, Int nzrhs, const Int* irhs, const double* xrhs, Int* p_nzlhs, Int* ilhs,
                     double* lhs, char trans);
Int lu_solve_for_update(lu_state* self, Int nzrhs, const Int* irhs, const double* xrhs, Int* p_nzlhs, Int* ilhs,
                        double* lhs, char trans);
Int lu_update(lu_state* self, double xtbl);
Int lu_solve_symbolic(Int m, const Int* begin, const Int* end, const Int* index, Int nrhs, const Int* irhs, Int* xi,
                      Int* pstack, Int* marked, Int M);
Int lu_dfs(Int i, const Int* begin, const Int* end, const Int* index, Int top, Int* xi, Int* pstack, Int* marked,
           Int M);
Int lu_solve_triangular(Int nz_symb, const Int* pattern_symb, const Int* begin, const Int* end, const Int* index,
                        const double* value, const double* pivot, double droptol, double* lhs, Int* pattern,
                        double* work_count);
void lu_garbage_perm(lu_state* self);

// The line file.
void lu_file_empty(Int nlines, Int* begin, Int* end, Int* next, Int* prev, Int fmem);
void lu_file_reappend(Int line, Int nlines, Int* begin, Int* end, Int* next, Int* prev, Int* index, double* value,
                      Int extra_space);
Int lu_file_compress(Int nlines, Int* begin, Int* end, const Int* next, Int* index, double* value, double stretch,
                     Int pad);
Int lu_file_diff(Int nlines, const Int* begin, const Int* end, const Int* begin2, const Int* end2, const Int* index,
                 const double* value);

// Count lists: circular doubly linked lists with heads m + c over the m elements.
inline void lu_list_init(Int* flink, Int* blink, Int nelem, Int nlist, const Int* count) {
  for (Int l = 0; l < nlist; l++) flink[nelem + l] = blink[nelem + l] = nelem + l;
  if (count)
    for (Int i = 0; i < nelem; i++) {
      const Int head = nelem + count[i];
      const Int last = blink[head];
      flink[last] = i;
      blink[i] = last;
      flink[i] = head;
      blink[head] = i;
    }
}
inline void lu_list_add(Int elem, Int list, Int* flink, Int* blink, Int nelem) {
  const Int head = nelem + list;
  const Int last = blink[head];
  flink[last] = elem;
  blink[elem] = last;
  flink[elem] = head;
  blink[head] = elem;
}
inline void lu_list_remove(Int* flink, Int* blink, Int elem) {
  flink[blink[elem]] = flink[elem];
  blink[flink[elem]] = blink[elem];
  flink[elem] = blink[elem] = elem;
}
inline void lu_list_move(Int elem, Int list, Int* flink, Int* blink, Int nelem) {
  lu_list_remove(flink, blink, elem);
  lu_list_add(elem, list, flink, blink, nelem);
}

}  // namespace ipcx
