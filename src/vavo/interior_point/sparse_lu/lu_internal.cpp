// Loading the working record from the stores, saving it back, and resetting it.
#include <cmath>
#include <cstring>

#include "vavo/interior_point/sparse_lu/lu_internal.hpp"

namespace ipcx {

namespace {
// Four below the largest 32-bit integer, which leaves room for a few increments of the marker
// after a load.
constexpr Int kMarkerMax = 2147483643;

Int ToInt(double v) { return static_cast<Int>(v); }  // truncation toward zero

// Divides the stores into arrays by offsets that depend on m. Several views share memory because
// they are in use at different stages; writing one destroys the other. The integer views take 21m
// + 14 entries after the tag.
void SetViews(lu_state* self, Int* istore, double* xstore) {
  const Int m = self->m;
  Int* base = istore + 1;
  // Each count list takes 2m + 2 entries: m columns and the list heads m to 2m + 1. The pivot
  // sequence takes over this memory when the factors are built, and can grow beyond m entries
  // until lu_garbage_perm compacts it.
  self->colcount_next = self->pivot_col = base;
  self->colcount_prev = self->pivot_row = base + 2 * m + 2;
  self->rowcount_next = self->eta_begin = base + 4 * m + 4;
  // eta_begin has m + 1 entries and eta_row follows it, both inside the area of rowcount_next.
  self->eta_row = self->eta_begin + m + 1;
  self->rowcount_prev = self->iwork1 = base + 6 * m + 6;
  // During factorization W has 2m lines and its four arrays take 2m + 1 entries each. Afterwards
  // it has m lines, and the upper part of each area goes to another array.
  self->w_begin = base + 8 * m + 8;
  self->l_begin = self->w_begin + m + 1;
  // Here w_end[2m] and lt_begin[m - 1] are the same element: with m = 3 both are at offset 45.
  // This is why the place of the W capacity depends on update_count; the wrong one would overwrite
  // a row start of L or a line end.
  self->w_end = base + 10 * m + 9;
  self->lt_begin = self->w_end + m + 1;
  self->w_next = base + 12 * m + 10;
  self->lt_begin_p = self->w_next + m + 1;
  self->w_prev = base + 14 * m + 11;
  self->pivot_row_initial = self->w_prev + m + 1;
  // The inverse permutations and the pivot pairing share memory, so lu_build_factors writes the
  // pairing after its last use of the inverses.
  self->row_pivot_index = self->row_of_col = base + 16 * m + 12;
  self->col_pivot_index = self->col_of_row = base + 17 * m + 12;
  self->l_begin_p = base + 18 * m + 12;
  self->u_begin = base + 19 * m + 13;
  // iwork and marked are one array. Code that uses it as workspace must leave no value that a
  // later marker could equal; lu_build_factors clears it at its end.
  self->iwork = self->marked = base + 20 * m + 14;
  // The first 512 entries of xstore are scalar slots; four arrays of length m follow.
  double* xbase = xstore + 512;
  self->work0 = xbase;
  self->work1 = xbase + m;
  self->col_pivot = xbase + 2 * m;
  self->row_pivot = xbase + 3 * m;
}
}  // namespace

// Scalars are copied into the record and reach the stores again through lu_save, while arrays are
// changed in place through the views. The six factor pointers are taken as they are and may be
// null, as lu_initialize passes them.
Int lu_load(lu_state* self, Int* istore, double* xstore, Int* Li, double* Lx, Int* Ui, double* Ux, Int* Wi,
            double* Wx) {
  // The null tests come first so that the tags are read from existing stores; a failure leaves
  // record and stores unchanged.
  if (!istore || !xstore || istore[0] != BASICLU_HASH || xstore[0] != BASICLU_HASH) return BASICLU_ERROR_invalid_store;
  self->l_capacity = ToInt(xstore[BASICLU_L_CAPACITY]);
  self->u_capacity = ToInt(xstore[BASICLU_U_CAPACITY]);
  self->w_capacity = ToInt(xstore[BASICLU_W_CAPACITY]);
  self->drop_tol = xstore[BASICLU_DROP_TOLERANCE];
  self->abs_pivot_tol = xstore[BASICLU_ABS_PIVOT_TOLERANCE];
  // Values above 1 are cut to 1, and NaN also becomes 1. lu_save does not write parameters back,
  // so the stored value stays as the user set it.
  self->rel_pivot_tol = std::fmin(xstore[BASICLU_REL_PIVOT_TOLERANCE], 1.0);
  self->singleton_order = ToInt(xstore[BASICLU_SINGLETON_ORDER]);
  self->search_limit = ToInt(xstore[BASICLU_SEARCH_LIMIT]);
  self->line_pad = ToInt(xstore[BASICLU_LINE_PAD]);
  self->line_stretch = xstore[BASICLU_LINE_STRETCH];
  self->compress_ratio = xstore[BASICLU_COMPRESS_RATIO];
  self->sparse_ratio = xstore[BASICLU_SPARSE_RATIO];
  self->search_rows = xstore[BASICLU_SEARCH_ROWS] != 0.0 ? 1 : 0;  // NaN counts as set
  self->m = ToInt(xstore[BASICLU_DIM]);
  // Requests of the last call are dropped here, so the next save writes 0 unless the kernel asks
  // again.
  self->l_extra = self->u_extra = self->w_extra = 0;

  self->update_count = ToInt(xstore[BASICLU_NUPDATE]);
  self->row_etas = ToInt(xstore[BASICLU_NFORREST]);
  self->factorizations = ToInt(xstore[BASICLU_NFACTORIZE]);
  self->updates_total = ToInt(xstore[BASICLU_NUPDATE_TOTAL]);
  self->eta_updates_total = ToInt(xstore[BASICLU_NFORREST_TOTAL]);
  self->perm_updates_total = ToInt(xstore[BASICLU_NSYMPERM_TOTAL]);
  self->l_nonzeros = ToInt(xstore[BASICLU_LNZ]);
  self->u_nonzeros = ToInt(xstore[BASICLU_UNZ]);
  self->eta_nonzeros = ToInt(xstore[BASICLU_RNZ]);
  self->pivot_min = xstore[BASICLU_MIN_PIVOT];
  self->pivot_max = xstore[BASICLU_MAX_PIVOT];
  for (int k = 0; k < 6; k++) self->carried_82_87[k] = xstore[82 + k];
  self->solve_l_work = xstore[BASICLU_TIME_SOLVE_L];
  self->solve_u_work = xstore[BASICLU_TIME_SOLVE_U];
  self->solve_eta_work = xstore[BASICLU_TIME_SOLVE_ETA];
  self->cond_l = xstore[BASICLU_CONDEST_L];
  self->cond_u = xstore[BASICLU_CONDEST_U];
  self->eta_max = xstore[BASICLU_MAX_ETA];
  self->norm_l = xstore[BASICLU_NORM_L];
  self->norm_u = xstore[BASICLU_NORM_U];
  self->norm_l_inv = xstore[BASICLU_NORMEST_LINV];
  self->norm_u_inv = xstore[BASICLU_NORMEST_UINV];
  self->matrix_norm_one = xstore[BASICLU_MATRIX_ONENORM];
  self->matrix_norm_inf = xstore[BASICLU_MATRIX_INFNORM];
  self->matrix_nonzeros = ToInt(xstore[BASICLU_MATRIX_NZ]);
  self->rank = ToInt(xstore[BASICLU_RANK]);
  self->bump_size = ToInt(xstore[BASICLU_BUMP_SIZE]);
  self->bump_nonzeros = ToInt(xstore[BASICLU_BUMP_NZ]);
  // These counters stay doubles, truncated to whole numbers, so they can exceed the range of Int.
  self->pivot_searches = std::trunc(xstore[BASICLU_NSEARCH_PIVOT]);
  self->line_moves = std::trunc(xstore[BASICLU_NEXPAND]);
  self->file_compressions = std::trunc(xstore[BASICLU_NGARBAGE]);
  self->elimination_work = std::trunc(xstore[BASICLU_FACTOR_FLOPS]);
  for (int k = 0; k < 3; k++) self->carried_108_110[k] = xstore[108 + k];
  self->residual_test = xstore[BASICLU_RESIDUAL_TEST];
  self->pivot_error = xstore[BASICLU_PIVOT_ERROR];
  self->task_stage = ToInt(xstore[256]);
  self->spike_state = ToInt(xstore[257]);
  self->eta_column = ToInt(xstore[258]);
  self->search_row = ToInt(xstore[259]);
  self->search_col = ToInt(xstore[260]);
  self->dropped_columns = ToInt(xstore[261]);
  self->min_col_count = ToInt(xstore[262]);
  self->min_row_count = ToInt(xstore[263]);
  self->marker = ToInt(xstore[266]);
  self->update_work = xstore[267];
  self->factor_cost = xstore[268];
  self->pivot_sequence_length = ToInt(xstore[269]);

  // Needs self->m, so it comes after the scalars; the code below writes through the views.
  SetViews(self, istore, xstore);
  self->Li = Li;
  self->Lx = Lx;
  self->Ui = Ui;
  self->Ux = Ux;
  self->Wi = Wi;
  self->Wx = Wx;

  const Int m = self->m;
  // Old marks could equal a marker that starts again from 0, so they are erased together with the
  // restart.
  if (self->marker > kMarkerMax) {
    std::memset(self->marked, 0, sizeof(Int) * m);
    self->marker = 0;
  }
  // A reallocated W takes effect through the capacity sentinel of its line file.
  if (self->update_count < 0)
    self->w_end[2 * m] = self->w_capacity;
  else
    self->w_end[m] = self->w_capacity;
  return BASICLU_OK;
}

// The integer store needs no writing, since its arrays were changed in place. Capacities and
// parameters are not written either. The status is returned unchanged, so that callers can save
// and return in one statement.
Int lu_save(const lu_state* self, Int* /*istore*/, double* xstore, Int status) {
  xstore[BASICLU_STATUS] = status;
  xstore[BASICLU_ADD_MEMORYL] = self->l_extra;
  xstore[BASICLU_ADD_MEMORYU] = self->u_extra;
  xstore[BASICLU_ADD_MEMORYW] = self->w_extra;
  xstore[BASICLU_NUPDATE] = self->update_count;
  xstore[BASICLU_NFORREST] = self->row_etas;
  xstore[BASICLU_NFACTORIZE] = self->factorizations;
  xstore[BASICLU_NUPDATE_TOTAL] = self->updates_total;
  xstore[BASICLU_NFORREST_TOTAL] = self->eta_updates_total;
  xstore[BASICLU_NSYMPERM_TOTAL] = self->perm_updates_total;
  xstore[BASICLU_LNZ] = self->l_nonzeros;
  xstore[BASICLU_UNZ] = self->u_nonzeros;
  xstore[BASICLU_RNZ] = self->eta_nonzeros;
  xstore[BASICLU_MIN_PIVOT] = self->pivot_min;
  xstore[BASICLU_MAX_PIVOT] = self->pivot_max;
  // Work of the updates relative to the factorization; factor_cost is 1 after a reset, which keeps
  // the quotient defined.
  xstore[BASICLU_UPDATE_COST] = self->update_work / self->factor_cost;
  for (int k = 0; k < 6; k++) xstore[82 + k] = self->carried_82_87[k];
  xstore[BASICLU_TIME_SOLVE_L] = self->solve_l_work;
  xstore[BASICLU_TIME_SOLVE_U] = self->solve_u_work;
  xstore[BASICLU_TIME_SOLVE_ETA] = self->solve_eta_work;
  xstore[BASICLU_CONDEST_L] = self->cond_l;
  xstore[BASICLU_CONDEST_U] = self->cond_u;
  xstore[BASICLU_MAX_ETA] = self->eta_max;
  xstore[BASICLU_NORM_L] = self->norm_l;
  xstore[BASICLU_NORM_U] = self->norm_u;
  xstore[BASICLU_NORMEST_LINV] = self->norm_l_inv;
  xstore[BASICLU_NORMEST_UINV] = self->norm_u_inv;
  xstore[BASICLU_MATRIX_ONENORM] = self->matrix_norm_one;
  xstore[BASICLU_MATRIX_INFNORM] = self->matrix_norm_inf;
  xstore[BASICLU_MATRIX_NZ] = self->matrix_nonzeros;
  xstore[BASICLU_RANK] = self->rank;
  xstore[BASICLU_BUMP_SIZE] = self->bump_size;
  xstore[BASICLU_BUMP_NZ] = self->bump_nonzeros;
  xstore[BASICLU_NSEARCH_PIVOT] = self->pivot_searches;
  xstore[BASICLU_NEXPAND] = self->line_moves;
  xstore[BASICLU_NGARBAGE] = self->file_compressions;
  xstore[BASICLU_FACTOR_FLOPS] = self->elimination_work;
  for (int k = 0; k < 3; k++) xstore[108 + k] = self->carried_108_110[k];
  xstore[BASICLU_RESIDUAL_TEST] = self->residual_test;
  xstore[BASICLU_PIVOT_ERROR] = self->pivot_error;
  // The stage and the pending pivot are kept as well, so a factorization interrupted for memory
  // can go on after the next load.
  xstore[256] = self->task_stage;
  xstore[257] = self->spike_state;
  xstore[258] = self->eta_column;
  xstore[259] = self->search_row;
  xstore[260] = self->search_col;
  xstore[261] = self->dropped_columns;
  xstore[262] = self->min_col_count;
  xstore[263] = self->min_row_count;
  xstore[266] = self->marker;
  xstore[267] = self->update_work;
  xstore[268] = self->factor_cost;
  xstore[269] = self->pivot_sequence_length;
  return status;
}

// Returns the record to the state before a factorization. The views must be set, so lu_load has to
// run first. Parameters, capacities and the running totals of factorizations and updates are kept.
void lu_reset(lu_state* self) {
  const Int m = self->m;
  self->update_count = -1;
  self->row_etas = 0;
  self->pivot_min = self->pivot_max = 0;
  self->eta_max = 0;
  self->update_work = 0;
  // Clears the first three of the six values; the other three carry over.
  for (int k = 0; k < 3; k++) self->carried_82_87[k] = 0;
  self->solve_l_work = self->solve_u_work = self->solve_eta_work = 0;
  self->cond_l = self->cond_u = 0;
  self->norm_l = self->norm_u = self->norm_l_inv = self->norm_u_inv = 0;
  self->matrix_norm_one = self->matrix_norm_inf = 0;
  self->matrix_nonzeros = self->rank = self->bump_size = self->bump_nonzeros = 0;
  self->pivot_searches = self->line_moves = self->file_compressions = self->elimination_work = 0;
  for (int k = 0; k < 3; k++) self->carried_108_110[k] = 0;
  self->residual_test = 0;
  self->pivot_error = 0;
  self->factor_cost = 1.0;
  self->task_stage = 0;
  // -1 means that no pivot is pending; lu_factorize_bump then searches for one.
  self->search_row = self->search_col = -1;
  self->spike_state = self->eta_column = -1;
  self->marker = 0;
  self->pivot_sequence_length = 0;
  self->dropped_columns = 0;
  self->l_nonzeros = self->u_nonzeros = self->eta_nonzeros = 0;
  self->min_col_count = self->min_row_count = 1;
  // With update_count at -1, W is in its form of 2m lines, whose capacity belongs in element 2m.
  self->w_end[2 * m] = self->w_capacity;
  // Marks and marker go to 0 together, so the marker must be raised before its first use, as
  // lu_garbage_perm does; otherwise every node would look marked.
  std::memset(self->marked, 0, sizeof(Int) * m);
  std::memset(self->work0, 0, sizeof(double) * m);
}

}  // namespace ipcx
