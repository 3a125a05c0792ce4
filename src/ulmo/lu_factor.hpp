#pragma once
// Sparse LU factorization of a simplex basis, kept valid between refactorizations by
// product-form etas, by Forrest-Tomlin updates of U with row etas, or by rank-one factors
// between L and U (middle product form). Vectors are dense: rows index the right-hand side of
// ftran and the result of btran, basis positions index the result of ftran and the input of
// btran.
#include <cstdint>
#include <vector>

namespace zr::ulmo {

// Column-compressed sparse matrix (the LP matrix with its logical columns).
struct csc_matrix {
  int32_t rows = 0;
  int32_t cols = 0;
  std::vector<int32_t> start;  // cols + 1 entries
  std::vector<int32_t> index;
  std::vector<double> value;
};

// The alternative product form is known by its words and not built: every update fails.
enum class lu_update : uint8_t { product_form, forrest_tomlin, middle_product_form, alternative_product_form };

class lu_factor {
 public:
  // Factorizes the columns basis[0..m-1] of a. Returns false for a (numerically) singular
  // basis; then the factors are cleared and every positions that could not be pivoted is
  // reported in singular_positions with the row left without pivot in singular_rows.
  bool factorize(const csc_matrix& a, const std::vector<int32_t>& basis);
  // The Forrest-Tomlin form given instead of factorized, rows and basis positions in natural
  // order: B = I of order n, or B = F V with F unit lower triangular (its cells below the
  // diagonal), V upper triangular (its cells above the diagonal) and V's diagonal in pivots.
  // Up to capacity (at least 1) updates with a row eta may follow, as after a factorization.
  // False, with the factors cleared, when F or V is not a matrix of that order or holds a cell on
  // the wrong side of its diagonal or twice: the solves would read their entries in the wrong
  // order. A negligible pivot is taken; the solves that meet it fail.
  bool create_identity(int32_t n, int32_t capacity);
  bool create_from_lu(int32_t capacity, const csc_matrix& f, const csc_matrix& v, const std::vector<double>& pivots);
  // Solves B x = b in place (b indexed by rows on entry, by basis positions on exit). False only
  // for a Forrest-Tomlin form with a negligible pivot (b is then partly solved).
  bool ftran(std::vector<double>& b) const;
  // Two ftran at once, each with the same result as its own ftran: the factors are read once.
  void ftran2(std::vector<double>& b, std::vector<double>& c) const;
  // Solves B^T y = c in place (c indexed by basis positions on entry, by rows on exit); false as ftran.
  bool btran(std::vector<double>& c) const;
  // The two halves of the factorized basis' solves (without the updates since): P B Q = L U with
  // step k pivoting row prow[k] and position pcol[k]. ftran_for_lower: b (by rows) := L^-1 P b
  // by steps; ftran_for_upper: x (by steps) := Q U^-1 x by positions, so that the two in turn
  // are ftran. btran_for_upper: c (by positions) := U^-T Q^T c by steps; btran_for_lower: z
  // (by steps) := P^T L^-T z by rows. A zero diagonal of U fails (false, vector unchanged).
  bool ftran_for_lower(std::vector<double>& b) const;
  bool ftran_for_upper(std::vector<double>& x) const;
  bool btran_for_upper(std::vector<double>& c) const;
  bool btran_for_lower(std::vector<double>& z) const;
  // U as a dense m x m matrix by steps (row i, column j >= i), row-major; zeros below.
  bool get_upper_mat(std::vector<double>& dense) const;
  // The products with the Forrest-Tomlin factors B = F H V (false without that form): F and H
  // act on vectors by rows, V takes a vector by basis positions to one by rows, V^T back.
  bool f_mult(std::vector<double>& x) const;
  bool ft_mult(std::vector<double>& x) const;
  bool h_mult(std::vector<double>& x) const;
  bool ht_mult(std::vector<double>& x) const;
  bool v_mult(const std::vector<double>& x, std::vector<double>& y) const;
  bool vt_mult(const std::vector<double>& x, std::vector<double>& y) const;
  // Records the replacement of basis position r by column q of a, whose ftran (taken before
  // the exchange) is d. False when the update is numerically unsafe: the factors are then
  // cleared and the basis must be factorized again. An update rule that cannot update at all
  // (not built, or unknown) fails it: failed() is then true until the next factorize.
  bool update(int32_t r, const std::vector<double>& d, const csc_matrix& a, int32_t q);
  bool failed() const { return update_failed; }
  int32_t update_count() const { return updates; }
  bool valid() const { return ok; }
  void clear();
  // Stored entries of L and U, the diagonal included (0 without factors).
  int64_t nonzeros() const { return ok ? static_cast<int64_t>(l_index.size() + u_index.size()) + m : 0; }
  // max |x| * max |y| for |L| x = 1 and |U| y = 1 in pivot order: with the infinity norm of
  // the basis, the bound of its condition number; +infinity without factors or with m = 0.
  double compute_upper_bound_inverse_infinity_norm() const;
  // Compares the Forrest-Tomlin solves with those of the LU they were built from on unit
  // vectors: every one when full, else every (m / 16 + 1)-th. Gives the largest relative
  // differences of ftran and btran; false when there is no Forrest-Tomlin form.
  bool forrest_tomlin_self_check(bool full, double& ftran_error, double& btran_error);

  // The pivots in order: step k pivots row row_order()[k] at basis position col_order()[k].
  const std::vector<int32_t>& row_order() const { return prow; }
  const std::vector<int32_t>& col_order() const { return pcol; }

  std::vector<int32_t> singular_positions;
  std::vector<int32_t> singular_rows;
  double pivot_tolerance = 1e-9;
  // Markowitz candidates must reach this fraction of their column's largest magnitude.
  double relative_threshold = 0.1;
  // Non-empty columns one Markowitz search examines.
  int32_t markowitz_columns = 3;
  // Negligible entries (at most 2^-51) left in L and U are removed once they number at least
  // this many (0: always).
  int64_t zero_count_limit = 1000;
  // Takes effect at the next factorize.
  lu_update rule = lu_update::product_form;
  // Row etas the Forrest-Tomlin form holds between two factorizations (the refactorization
  // period; at least 1).
  int32_t eta_capacity = 100;
  // The Forrest-Tomlin form at info level (tag names the occasion): its permutations, its
  // V-rows and its row etas.
  void print_state(const char* tag) const;

 private:
  bool check_elimination_step(int32_t step, int32_t row_states, int32_t col_states, double pv) const;
  // Stores the row eta of row r from the multipliers from h_index[h0] on; false when the form
  // holds eta_capacity of them already.
  bool add_eta_factor(int32_t r, int32_t h0);
  void build_dynamic_u();
  void drop_negligible_entries();
  bool update_product_form(int32_t r, const std::vector<double>& d);
  bool update_forrest_tomlin(int32_t r, const std::vector<double>& d, const csc_matrix& a, int32_t q);
  // Middle product form (lu_mpf.cpp).
  bool update_middle_product_form(int32_t r, const csc_matrix& a, int32_t q);
  void rank_one_ftran(std::vector<double>& b) const;
  void rank_one_btran(std::vector<double>& z) const;
  void clear_rank_one();
  void lower_solve(std::vector<double>& b) const;
  void lower_transposed_solve(std::vector<double>& z) const;

  bool ok = false;
  bool update_failed = false;
  bool ft = false;  // the factors are in Forrest-Tomlin form
  int32_t m = 0;
  int32_t updates = 0;
  // Elimination in pivot order k: pivot row prow[k], basis position pcol[k].
  std::vector<int32_t> prow, pcol;
  std::vector<double> pivot;
  // L: per pivot the multipliers (row, l) applied as b[row] -= l * b[prow[k]].
  std::vector<int32_t> l_start, l_index;
  std::vector<double> l_value;
  // U: per pivot the off-diagonal entries (basis position, u) of the pivot row.
  std::vector<int32_t> u_start, u_index;
  std::vector<double> u_value;
  // The same factors the other way round, so that the solves can skip zeros: U per basis
  // position (pivot row, u), L per row (pivot row of the multiplier's column, l).
  std::vector<int32_t> ut_start, ut_row, lt_start, lt_row;
  std::vector<double> ut_value, lt_value;
  // The pivot steps with multipliers in L, in order, and the rows with multipliers, in reverse
  // pivot order.
  std::vector<int32_t> l_steps, lt_rows;
  // ut_* padded to groups of four for ftran (lu_factor.cpp says why).
  std::vector<int32_t> utp_start, utp_row;
  std::vector<double> utp_value;
  void build_transposes();
  // Product-form etas: position, then the ftran column entries (index, value), diagonal apart.
  std::vector<int32_t> eta_pos, eta_start, eta_index;
  std::vector<double> eta_diag, eta_value;
  // Forrest-Tomlin form: U held by rows (V-rows) and by basis positions, both with the
  // off-diagonal entries only; diag by row; row i's diagonal sits in position col_of[i].
  // seq lists the rows in triangular order (rank is its inverse).
  struct cell { int32_t idx; double value; };
  std::vector<std::vector<cell>> urow, ucol;
  std::vector<double> diag;
  std::vector<int32_t> col_of, row_of, seq, rank;
  // Row etas: row h_pos[e] of the transformed vector loses sum(value * x[index]).
  std::vector<int32_t> h_pos, h_start, h_index;
  std::vector<double> h_value;
  // Middle product form: B = P^T L R_1 ... R_k U Q^T with R_t = I + u_t v_t^T acting on the
  // row-indexed vectors between the two triangular solves; sigma_t = 1 + v_t^T u_t.
  bool mpf = false;
  std::vector<int32_t> r1_ustart, r1_uindex, r1_vstart, r1_vindex;
  std::vector<double> r1_uvalue, r1_vvalue, r1_sigma;
  // U by basis positions (row, value, diagonal included) and the pivot step of each position,
  // built at the first update after a factorization.
  std::vector<int32_t> uc_start, uc_index, step_of;
  std::vector<double> uc_value;
  std::vector<double> spike, wrow;
  std::vector<int32_t> wmark;
  std::vector<char> marked;
  mutable std::vector<double> work, work2;
  // The active submatrix of factorize by columns (row, value) and by rows (columns).
  struct active_entry { int32_t row; double value; };
  std::vector<std::vector<active_entry>> active_cols;
  std::vector<std::vector<int32_t>> active_rows;
};

}  // namespace zr::ulmo
