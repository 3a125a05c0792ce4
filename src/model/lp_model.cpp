/*
 * Holds an LP model as a column-wise matrix with a row mesh pointing into it, plus costs, variable
 * limits, row borders, an optional quadratic objective and solutions. Data usually arrives through
 * init_from_storage, which sizes everything with init_memory and then fills matrix, limits and
 * borders in one load. Later edits must keep three things in step: the cells of a column in
 * ascending row order, the mesh positions, and the vector lengths tested by check_sizes. With
 * logical columns, the per-variable vectors carry one extra entry per row behind the real columns.
 * Objective values are computed in double-double arithmetic.
 */
#include "model/lp_model.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "core/log.hpp"
#include "core/math/value_text.hpp"

namespace zr::lp {

// The copy shares the storage object with the source, since the pointer is copied and not what it
// points to.
bool lp_model::assign_from(const lp_model& other) {
  if (&other != this) *this = other;
  return true;
}

// Copies into vectors that keep their present size. A target shorter than its source is skipped
// whole, and a longer one keeps its tail: 5 entries filled from 3 leave the last 2 as they were.
// Matrices and solutions are taken over whole, and logical_columns stays as it is.
bool lp_model::fill_data_from(const lp_model& other) {
  storage = other.storage;
  maximization = other.maximization;
  objective_offset = other.objective_offset;
  objective_scale_factor = other.objective_scale_factor;
  auto fill = [](vector_type& dst, const vector_type& src) {
    if (dst.size() >= src.size())
      for (size_t i = 0; i < src.size(); ++i) dst.set(i, src.get(i));
  };
  fill(objective, other.objective);
  fill(lower_limits, other.lower_limits);
  fill(upper_limits, other.upper_limits);
  if (var_scope_types.size() >= other.var_scope_types.size())
    std::copy(other.var_scope_types.begin(), other.var_scope_types.end(), var_scope_types.begin());
  fill(left_borders, other.left_borders);
  fill(right_borders, other.right_borders);
  fill(row_scale, other.row_scale);
  fill(col_scale, other.col_scale);
  constraint_matrix.assign_from(other.constraint_matrix);
  objective_quad.assign_from(other.objective_quad);
  input_solution.set(other.input_solution);
  solution.set(other.solution);
  solution_info_.set(other.solution_info_);
  return true;
}

void lp_model::clear_data() {
  storage.reset();
  maximization = false;
  logical_columns = false;
  objective_offset = 0.0;
  objective_scale_factor = 1.0;
  objective.clear(false);
  lower_limits.clear(false);
  upper_limits.clear(false);
  var_scope_types.clear();
  left_borders.clear(false);
  right_borders.clear(false);
  constraint_matrix.clear();
  objective_quad.clear();
  row_scale.clear(true);
  col_scale.clear(true);
  input_solution.clear();
  solution.clear();
  solution_info_.reset();
}

// Sizes the model and gives every variable cost 0 and limits [0, infinity), and every row open
// borders. With logical set, 4 columns and 3 rows give vectors of 7, where entry 4 + i belongs to
// row i. Zero rows or columns are refused before anything changes. The direction flag, the scale
// factors and the input solution are not reset here.
bool lp_model::init_memory(size_t rows, size_t cols, bool logical) {
  if (rows == 0 || cols == 0) {
    ZR_LOG(warning, core, "Invalid number of rows (%zd) or columns (%zd) in LP model for <memory initialization>.",
           rows, cols);
    return false;
  }
  logical_columns = logical;
  objective_offset = 0.0;
  objective_scale_factor = 1.0;
  const size_t n = logical ? cols + rows : cols;
  objective.assign(n, 0.0);
  objective_quad.clear();
  lower_limits.assign(n, 0.0);
  upper_limits.assign(n, c_infinity);
  var_scope_types.assign(n, var_scope_type::positive);
  left_borders.assign(rows, -c_infinity);
  right_borders.assign(rows, c_infinity);
  constraint_matrix.init(2 * rows, rows, cols);
  solution.init(cols);
  solution_info_.reset();
  return true;
}

// The length rule of the model: per-variable vectors cover the logical columns too if there are
// any, while borders have one entry per row.
bool lp_model::check_sizes() const {
  const size_t n = logical_columns ? get_cols() + get_rows() : get_cols();
  return objective.size() == n && lower_limits.size() == n && upper_limits.size() == n &&
         var_scope_types.size() == n && left_borders.size() == get_rows() && right_borders.size() == get_rows();
}

bool lp_model::is_empty() const {
  if (objective.size() == 0 || constraint_matrix.get_cell_count() == 0 || get_rows() == 0 || get_cols() == 0)
    return true;
  if (storage) return storage->is_empty();
  return false;
}

// ---- matrix ----

size_t lp_model::get_nonzero_cell_count_in_col(size_t j) const {
  if (j < get_cols()) return constraint_matrix.columns[j].cells.size();
  if (j < get_fucols()) return 1;
  return 0;
}

double lp_model::get_cell_value(size_t row, size_t j) const {
  if (j < get_cols()) {
    const auto& cells = constraint_matrix.columns[j].cells;
    // Binary search, which works because the cells of a column are in ascending row order. Code
    // that adds cells has to keep that order.
    auto it = std::lower_bound(cells.begin(), cells.end(), row,
                               [](const auto& c, size_t r) { return c.row < r; });
    return it != cells.end() && it->row == row ? it->value : 0.0;
  }
  // A logical column is a unit column computed on the fly and not stored: with 4 real columns,
  // column 6 has its 1 in row 2.
  if (j < get_fucols()) return row == j - get_cols() ? 1.0 : 0.0;
  return 0.0;
}

bool lp_model::get_a_column_data(size_t j, vector_type& out) const {
  if (j >= get_fucols()) return false;
  // The whole column is zeroed first, since the loop below writes just the stored cells.
  out.assign(get_rows(), 0.0);
  if (j < get_cols()) {
    for (const auto& c : constraint_matrix.columns[j].cells)
      if (c.row < get_rows()) out.set(c.row, c.value);
  } else {
    out.set(j - get_cols(), 1.0);
  }
  return true;
}

bool lp_model::get_a_column_sp_data(size_t j, sparse_vector_type& out) const {
  if (j >= get_fucols()) return false;
  out.clear(true);
  out.set_full_size(get_rows());
  if (j < get_cols()) {
    for (const auto& c : constraint_matrix.columns[j].cells) out.set_cell(c.row, c.value, false);
  } else {
    out.set_cell(j - get_cols(), 1.0, false);
  }
  return true;
}

void lp_model::calc_average_cell_count() const {
  if (get_rows() == 0 || get_cols() == 0)
    ZR_LOG(error, core, "A-matrix is empty (cols = %zd; rows = %zd)", get_cols(), get_rows());
}

void lp_model::clear_constraint_matrix() {
  constraint_matrix.clear();
  constraint_matrix.set_initial_cell_count(0);
}

bool lp_model::load_cell_to_constraint_matrix(size_t row, size_t j, double value) {
  // False also comes back for a value near zero, which is simply not stored, so it does not have
  // to mean an error.
  if (is_near_zero(value) || j >= get_cols()) return false;
  return constraint_matrix.load_cell(row, j, value);
}

bool lp_model::add_column_to_constraint_matrix(const sparse_vector_type& column, double lower, double upper) {
  const size_t rows = get_rows(), cols = get_cols();
  bool fits = column.get_cell_count() > 0 && column.get_full_size() > 0;
  // Every check runs first: a refused column leaves the model as it was.
  for (const auto& c : column.cells)
    if (c.idx >= rows) fits = false;
  if (!fits) {
    ZR_LOG(error, core, "Unable to add new column to constraint matrix. Old matrix size: [rows = %zd, cols = %zd]",
           rows, cols);
    return false;
  }
  if (lower_limits.size() != upper_limits.size()) {
    ZR_LOG(error, core, "Unable to add new lower and upper variable limits. Lower count (%zd) != upper count (%zd)",
           lower_limits.size(), upper_limits.size());
    return false;
  }
  // The new column takes the index right behind the last real one. Near-zero cells are dropped
  // below, but the column itself is still added.
  const size_t j = cols;
  constraint_matrix.resize_by_cols(cols + 1);
  for (const auto& c : column.cells)
    if (!is_near_zero(c.value)) constraint_matrix.set_cell_value(c.idx, j, c.value, true);
  if (logical_columns) {
    // Inserting in the middle moves the logical entries up by one: with 4 columns and 3 rows,
    // entries 4 to 6 become 5 to 7. Appending at the end would mix the new variable with the
    // logical ones.
    objective.insert_at(j, 0.0);
    lower_limits.insert_at(j, 0.0);
    upper_limits.insert_at(j, c_infinity);
    var_scope_types.insert(var_scope_types.begin() + static_cast<std::ptrdiff_t>(j), var_scope_type::free);
  } else {
    objective.resize(j + 1, 0.0);
    lower_limits.resize(j + 1, 0.0);
    upper_limits.resize(j + 1, c_infinity);
    var_scope_types.resize(j + 1, var_scope_type::free);
  }
  lower_limits.set(j, lower);
  upper_limits.set(j, upper);
  // The type is derived from the limits, so this must follow the two set calls above. The type put
  // in while resizing is a placeholder.
  var_scope_types[j] = find_var_scope_type(j);
  // The solution must have one value per real column, or the size checks in the objective and
  // solution methods would refuse it.
  solution.resize_x(j + 1);
  return true;
}

// Stricter than adding a column: one near-zero value refuses the whole row. As there, all checks
// come before the first change.
bool lp_model::add_row_to_constraint_matrix(const sparse_vector_type& row, double left, double right) {
  const size_t rows = get_rows(), cols = get_cols();
  bool fits = row.get_cell_count() > 0 && row.get_full_size() > 0;
  for (const auto& c : row.cells)
    if (c.idx >= cols || is_near_zero(c.value)) fits = false;
  if (!fits) {
    ZR_LOG(error, core, "Unable to add new row to constraint matrix. Old matrix size: [rows = %zd, cols = %zd]", rows,
           cols);
    return false;
  }
  if (left_borders.size() != right_borders.size()) {
    ZR_LOG(error, core, "Unable to add new left and right borders. Left count (%zd) != right count (%zd)",
           left_borders.size(), right_borders.size());
    return false;
  }
  const size_t i = rows;
  constraint_matrix.resize_by_rows(rows + 1);
  for (const auto& c : row.cells) {
    auto& cells = constraint_matrix.columns[c.idx].cells;
    // The new row has the highest index, so appending keeps the column in ascending row order.
    cells.emplace_back(i, c.value);
    // The mesh entry records where the cell lies in its column, which is its last place at this
    // moment.
    constraint_matrix.rows[i].items.push_back(
        {static_cast<uint32_t>(c.idx), static_cast<uint32_t>(cells.size() - 1)});
    // Counted by hand because the cell was written straight into the column.
    ++constraint_matrix.cell_count;
  }
  left_borders.resize(i + 1, -c_infinity);
  right_borders.resize(i + 1, c_infinity);
  if (logical_columns) {
    // The logical column of the last row is the last of all, so growing at the end is enough and
    // no entry has to move.
    const size_t n = cols + i + 1;
    objective.resize(n, 0.0);
    lower_limits.resize(n, 0.0);
    upper_limits.resize(n, c_infinity);
    var_scope_types.resize(n, var_scope_type::positive);
  }
  left_borders.set(i, left);
  right_borders.set(i, right);
  return true;
}

// ---- limits ----

bool lp_model::is_var_free(size_t i) const {
  return lower_limits.get(i) == -c_infinity && upper_limits.get(i) == c_infinity;
}
bool lp_model::is_var_positive(size_t i) const {
  return is_near_zero(lower_limits.get(i)) && upper_limits.get(i) == c_infinity;
}
bool lp_model::is_var_negative(size_t i) const {
  return lower_limits.get(i) == -c_infinity && is_near_zero(upper_limits.get(i));
}
bool lp_model::is_var_fixed(size_t i) const {
  const double l = lower_limits.get(i), u = upper_limits.get(i);
  // Two-sided comparison with a tolerance, which also holds when both limits are the same
  // infinity.
  return l - c_zero_eps <= u && u <= l + c_zero_eps;
}
bool lp_model::is_var_boxed(size_t i) const {
  const double l = lower_limits.get(i), u = upper_limits.get(i);
  // Limits that differ by less than the tolerance count as boxed here and as fixed in
  // is_var_fixed; find_var_scope_type settles this by testing fixed first.
  return l >= -c_dbl_max && u <= c_dbl_max && u > l;
}

// The order of the tests decides the result, and positive is also the fallback. Limits [3,
// infinity), an upper limit of 5 with no lower one, and crossed limits all give positive, so the
// type alone does not prove a lower limit of zero.
var_scope_type lp_model::find_var_scope_type(size_t i) const {
  const double l = lower_limits.get(i), u = upper_limits.get(i);
  if (l == -c_infinity) {
    if (is_near_zero(u)) return var_scope_type::negative;
    if (u == c_infinity) return var_scope_type::free;
    if (u < -c_dbl_max) return var_scope_type::fixed;
    return var_scope_type::positive;
  }
  if (l - c_zero_eps <= u && u <= l + c_zero_eps) return var_scope_type::fixed;
  if (u > c_dbl_max) return var_scope_type::positive;
  if (u > l) return var_scope_type::boxed;
  return var_scope_type::positive;
}

// ---- solution state ----

namespace {
// hi + lo += a * b, the product exact (fused multiply-add) and the sum by an error-free two-sum.
void add_product(double& hi, double& lo, double a, double b) {
  const double p = a * b;
  if (!std::isfinite(p) || !std::isfinite(hi)) {  // no error term past the largest double
    hi += p;
    return;
  }
  // The fused operation rounds once, so e is exactly what the rounding of p lost, barring
  // underflow.
  const double e = std::fma(a, b, -p);
  const double s = hi + p;
  const double bb = s - hi;
  // Recovers what the rounding of s lost: with hi = 2^53 and p = 1, s stays 2^53, bb is 0 and lo
  // gains the 1. The order of these operations is the method itself; floating-point reassociation
  // would cancel the correction.
  lo += (hi - (s - bb)) + (p - bb) + e;
  hi = s;
}
}  // namespace

// Each stored cell counts once as value * x_row * x_col, with no factor of one half and no
// doubling off the diagonal. A solution whose length differs from the column count is reported and
// yields 0.
double lp_model::calc_objective_quad_part(const lp_solution& sol) const {
  if (sol.get_x_size() != get_cols()) {
    ZR_LOG(error, core, "LP solution X count (%zd) != model vars (%zd) (for quad part of objective function)",
           sol.get_x_size(), get_cols());
    return 0.0;
  }
  if (objective_quad.get_cell_count() == 0 || objective_quad.get_rows() == 0 || objective_quad.get_cols() == 0)
    return 0.0;
  const auto& x = sol.get_full_x();
  // Summed as sum_c x_c (sum of the column's value * x_row) in double-double with exact products: far
  // out along a flat direction (columns of 1e9 against coefficients of 1e5) the terms x_r q x_c cancel
  // and, summed in doubles, left the objective off by 1.4e6.
  double q_hi = 0.0, q_lo = 0.0;
  for (size_t c = 0; c < objective_quad.get_cols() && c < x.size(); ++c) {
    double h_hi = 0.0, h_lo = 0.0;
    for (const auto& cell : objective_quad.columns[c].cells)
      if (cell.row < x.size()) add_product(h_hi, h_lo, cell.value, x.get(cell.row));
    // Both halves of the column sum are multiplied by x_c, so the small part reaches the outer sum
    // and is not rounded away.
    add_product(q_hi, q_lo, h_hi, x.get(c));
    add_product(q_hi, q_lo, h_lo, x.get(c));
  }
  return q_hi + q_lo;
}

double lp_model::calc_objective_value(const lp_solution& sol) const {
  const auto& x = sol.get_full_x();
  const size_t n = std::min<size_t>(x.size(), objective.size());
  // In double-double: the value is right to the resolution of the result, not of its terms (3 x at
  // x = 2^52 + 1 is no double, and x0 + 2 x1 - 3 x2 = 2997 at columns near 2^52 summed to 2996). A
  // column at zero adds nothing, whatever its cost (a huge cost is held as infinite).
  double hi = 0.0, lo = 0.0;
  for (size_t i = 0; i < n; ++i)
    if (x.get(i) != 0.0) add_product(hi, lo, x.get(i), objective.get(i));
  // The offset joins the sum before scaling: terms of 5, offset 10 and factor 2 give 30.
  add_product(hi, lo, objective_offset, 1.0);
  const double quad = calc_objective_quad_part(sol);  // also reports a solution of another length
  if (objective_quad.get_cell_count() != 0) add_product(hi, lo, quad, 1.0);
  // If a sum of finite terms overflows, the error term turns into NaN, so lo is left out once hi
  // is not finite.
  return (std::isfinite(hi) ? hi + lo : hi) * objective_scale_factor;
}

// With recalc an invalid solution is accepted too and its objective value is replaced. Without it
// the solution must be valid and is stored with the value it brings. The length must equal the
// column count in both cases.
bool lp_model::set_solution(const lp_solution& sol, bool recalc) {
  if (sol.get_x_size() != get_cols()) {
    ZR_LOG(error, core, "LP solution X count (%zd) != model vars (%zd)", sol.get_x_size(), get_cols());
    return false;
  }
  if (recalc) {
    // The objective value is recomputed in this model's terms; the validity stays as the caller gave it.
    solution.set(sol);
    solution.set_objective_value(calc_objective_value(solution));
    return true;
  }
  if (!sol.is_valid()) {
    ZR_LOG(error, core, "LP solution is invalid: obj_value = %s; {all X count = %zd; non-zero X count = %zd}; valid = %s",
           zr::math::value_to_string(sol.get_objective_value(), "%g").c_str(), sol.get_x_size(),
           sol.calc_non_zero_x_count(), "false");
    return false;
  }
  solution.set(sol);
  return true;
}

bool lp_model::fill_solution(const vector_type& values) {
  if (values.size() != get_cols()) {
    ZR_LOG(error, core, "LP solution X count (%zd) != model vars (%zd) during filling of solution.", values.size(),
           get_cols());
    return false;
  }
  // The values go in first because the objective is computed from the stored solution.
  solution.set_full_x(values);
  solution.set_objective_value(calc_objective_value(solution));
  return true;
}

void lp_model::reset_solution() { solution.init(get_cols()); }

bool lp_model::set_input_solution(const lp_solution& sol) {
  if (sol.get_x_size() != get_cols()) {
    ZR_LOG(error, core, "Input LP solution X count (%zd) != model vars (%zd)", sol.get_x_size(), get_cols());
    return false;
  }
  input_solution.set(sol);
  // The storage gets it as well, since load_data_from_storage takes the input solution from there.
  // Models sharing this storage share that change.
  if (storage) storage->set_input_solution(sol);
  return true;
}

// ---- objective and scaling ----

void lp_model::invert_objective_function() {
  // Costs, quadratic cells, offset and direction change together, so minimizing f turns into
  // maximizing -f with the same optimal points. The scale factor keeps its sign, and an objective
  // value already held in solution is not recomputed.
  objective.minus();
  for (auto& col : objective_quad.columns)
    for (auto& cell : col.cells) cell.value = -cell.value;
  maximization = !maximization;
  objective_offset = -objective_offset;
}

double lp_model::get_objective_quad_item(size_t i, size_t j) const {
  // Pairs are stored once, with the larger index as the row, so (1, 3) and (3, 1) both read row 3,
  // column 1. A position outside the stored size reads as 0.
  const size_t r = std::max(i, j), c = std::min(i, j);
  if (r >= objective_quad.get_rows() || c >= objective_quad.get_cols()) return 0.0;
  return objective_quad.get(r, c);
}

void lp_model::set_objective_quad_item(size_t i, size_t j, double v) {
  const size_t r = std::max(i, j), c = std::min(i, j);
  // r is the larger of the two indexes, so this one test covers both.
  if (r >= get_cols()) return;
  if (!is_near_zero(v)) {
    // The matrix is sized for the position before the write: item (0, 2) needs 3 rows and 1
    // column. A near-zero value takes the other branch and does not enlarge it.
    objective_quad.update_column_count(c + 1);
    objective_quad.update_row_count(r + 1);
    objective_quad.set_cell_value(r, c, v, true);
  } else if (r < objective_quad.get_rows() && c < objective_quad.get_cols()) {
    objective_quad.set_cell_value(r, c, 0.0, false);
  }
}

// Merely stores the factors. Their lengths and values are checked in apply_scaling, which does the
// work.
void lp_model::set_scaling(const vector_type& row_factors, const vector_type& col_factors) {
  row_scale.assign_from(row_factors);
  col_scale.assign_from(col_factors);
}

bool lp_model::apply_scaling() {
  const size_t rows = get_rows(), cols = get_cols();
  if (rows == 0 || cols == 0) {
    ZR_LOG(error, core, "A-matrix is empty (rows = %zd; cols = %zd)", rows, cols);
    return false;
  }
  // Having no factors at all is an ordinary case, so it returns false without a message.
  if (row_scale.size() == 0 && col_scale.size() == 0) return false;
  if (row_scale.size() != rows || col_scale.size() != cols) {
    ZR_LOG(warning, core,
           "Row or column scale has invalid size (row scale size = %zd (rows = %zd); column scale size = %zd (cols = "
           "%zd))",
           row_scale.size(), rows, col_scale.size(), cols);
    return false;
  }
  // A zero or non-finite factor would turn the model into infinities or NaNs: refuse before touching it.
  auto usable = [](double f) { return std::isfinite(f) && !is_near_zero(f); };
  for (size_t i = 0; i < rows; ++i)
    if (!usable(row_scale.get(i))) {
      ZR_LOG(warning, core, "Row scale factor [%zd] = %g is zero or not finite; model is not scaled", i,
             row_scale.get(i));
      return false;
    }
  for (size_t j = 0; j < cols; ++j)
    if (!usable(col_scale.get(j))) {
      ZR_LOG(warning, core, "Column scale factor [%zd] = %g is zero or not finite; model is not scaled", j,
             col_scale.get(j));
      return false;
    }
  for (size_t i = 0; i < rows; ++i) {
    const double r = row_scale.get(i), inv = 1.0 / r;
    // The mesh leads straight to the cells of a row, with no search in the columns. A cell of 12
    // with row factor 2 and column factor 3 ends as 2 after both loops.
    for (const auto& item : constraint_matrix.rows[i].items)
      constraint_matrix.columns[item.column].cells[item.position].value *= inv;
    left_borders.set(i, left_borders.get(i) / r);
    right_borders.set(i, right_borders.get(i) / r);
  }
  for (size_t j = 0; j < cols; ++j) {
    const double c = col_scale.get(j), inv = 1.0 / c;
    for (auto& cell : constraint_matrix.columns[j].cells) cell.value *= inv;
    if (j < objective.size()) objective.set(j, objective.get(j) / c);
  }
  return true;
}

bool lp_model::restore_solution_after_scaling() {
  const size_t cols = get_cols();
  if (col_scale.size() < cols) {
    ZR_LOG(warning, core, "Column_scale is invalid after model scaling. Valid cols = %zd", cols);
    return false;
  }
  // Coefficients were divided by the column factor, so the values are divided by it too: with
  // factor 4, (a / 4) * 8 equals a * 2, and 8 is restored to 2.
  for (size_t j = 0; j < cols && j < solution.get_x_size(); ++j) {
    const double c = col_scale.get(j);
    if (!is_near_zero(c)) solution.mul_x(j, 1.0 / c);
  }
  return true;
}

// ---- loading ----

bool lp_model::init_from_storage(const std::shared_ptr<lp_storage>& s, bool check) {
  // Tested before the member is replaced, so a null or empty argument leaves the current storage
  // in place.
  if (!s || s->is_empty()) {
    ZR_LOG(error, core, "LP storage is empty for model initialization.");
    return false;
  }
  storage = s;
  return load_data_from_storage(check);
}

bool lp_model::load_data_from_storage(bool check) {
  if (!storage || storage->is_empty()) {
    ZR_LOG(warning, core, "LP storage is empty.");
    return false;
  }
  if (!storage->check_column_infos()) {
    ZR_LOG(warning, core, "Invalid column infos in LP storage.");
    return false;
  }
  const size_t rows = storage->get_row_count(), cols = storage->get_col_count();
  // Loading gives a model without logical columns. This call resets offset and scale factor, so it
  // has to come before they are read from the storage.
  if (!init_memory(rows, cols, false)) return false;
  objective_offset = storage->get_objective_offset();
  objective_scale_factor = storage->get_objective_scale_factor();
  objective.assign_from(storage->get_objective());
  objective_quad.assign_from(storage->get_objective_quad());
  maximization = storage->get_maximization();

  // Cells are taken row by row: the storage usually lists them so; otherwise they are first bucketed by
  // row (a stable counting sort, list order kept inside a row). Every row then appends to its columns,
  // which therefore get ascending rows, and writes its own mesh whole: no per-cell column search and no
  // transposition. A repeated position keeps the value listed last; its messages follow the cell list.
  const auto& cells = storage->get_cells();
  constraint_matrix.set_initial_cell_count(cells.size());
  auto& columns = constraint_matrix.columns;
  auto& mesh = constraint_matrix.rows;

  std::vector<uint32_t> col_count(cols, 0), row_count(rows, 0);
  bool row_major = true;
  size_t nonzero = 0;
  constexpr size_t ahead = 48;  // target columns are known early: fetch their counters and columns in advance
  for (size_t k = 0, prev_row = 0; k < cells.size(); ++k) {
    if (k + ahead < cells.size()) __builtin_prefetch(&col_count[cells[k + ahead].col], 1);
    const auto& c = cells[k];
    // The later passes skip cells by this same test. The counts taken here size the columns and
    // the buckets, so a different test in one pass would break the positions.
    if (is_near_zero(c.value)) continue;
    ++col_count[c.col];
    ++row_count[c.row];
    ++nonzero;
    // Notes whether the kept cells come in non-decreasing row order: rows 0, 0, 2, 1 clear the
    // flag at the last one. Skipped near-zero cells have no influence.
    row_major &= c.row >= prev_row;
    prev_row = c.row;
  }
  // Each column gets its exact room once, so appending below never reallocates.
  for (size_t j = 0; j < cols; ++j) columns[j].cells.reserve(col_count[j]);
  // Swapping with an empty vector gives the memory back at once, which clear() would not.
  std::vector<uint32_t>().swap(col_count);

  struct row_entry {
    uint32_t col;
    double value;
  };
  struct duplicate {
    size_t row, col;
  };
  std::vector<duplicate> duplicates;
  // Counts cells after repeats are merged, unlike nonzero: three entries with one repeated
  // position give nonzero 3 and stored 2.
  size_t stored = 0;
  auto by_col = [](const row_entry& a, const row_entry& b) { return a.col < b.col; };
  // Sorts one row by column, merges repeated columns and appends the rest to the matrix. Entries
  // (3, 1.0), (1, 2.0), (3, 4.0) end as (1, 2.0), (3, 4.0). Calls must come in ascending row
  // order, since each one appends to the ends of the columns.
  auto store_row = [&](size_t i, row_entry* first, row_entry* last) {
    if (first == last) return;
    if (!std::is_sorted(first, last, by_col)) {
      if (last - first <= 32) {  // short rows: insertion sort, stable
        for (row_entry* a = first + 1; a != last; ++a) {
          const row_entry e = *a;
          row_entry* b = a;
          // The strict comparison keeps equal columns in list order. The merge below depends on
          // it, as the last of them wins.
          for (; b != first && (b - 1)->col > e.col; --b) *b = *(b - 1);
          *b = e;
        }
      } else {
        std::stable_sort(first, last, by_col);
      }
    }
    // m is the end of the merged part. It does not overtake the read position, so the row is
    // compacted in place.
    size_t m = 0;
    for (row_entry* e = first; e != last; ++e) {
      if (m > 0 && first[m - 1].col == e->col) {
        // A position listed three times is recorded twice here; the list is made unique before it
        // is used.
        duplicates.push_back({i, e->col});
        first[m - 1].value = e->value;
      } else {
        first[m++] = *e;
      }
    }
    auto& items = mesh[i].items;
    items.resize(m);
    for (size_t q = 0; q < m; ++q) {
      const uint32_t j = first[q].col;
      auto& col = columns[j].cells;
      // The column's size before the append is the position the new cell will take, so this line
      // must come before emplace_back.
      items[q] = {j, static_cast<uint32_t>(col.size())};
      col.emplace_back(i, first[q].value);
    }
    stored += m;
  };
  auto prefetch_column = [&](uint32_t far, uint32_t near) {
    // A hint to the processor that does not affect the result: first the column header is fetched,
    // then, half a window later, the place where its next cell goes.
    __builtin_prefetch(&columns[far], 1);
    const auto& col = columns[near].cells;  // its header was fetched half a window ago
    __builtin_prefetch(col.data() + col.size(), 1);
  };
  if (row_major) {
    std::vector<row_entry> entries;
    size_t row = 0;
    for (size_t k = 0; k < cells.size(); ++k) {
      if (k + ahead < cells.size())
        prefetch_column(static_cast<uint32_t>(cells[k + ahead].col), static_cast<uint32_t>(cells[k + ahead / 2].col));
      const auto& c = cells[k];
      if (is_near_zero(c.value)) continue;
      // A change of row means the collected one is complete. Rows without cells are passed over,
      // and an empty first batch returns at once from store_row.
      if (c.row != row) {
        store_row(row, entries.data(), entries.data() + entries.size());
        entries.clear();
        row = c.row;
      }
      entries.push_back({static_cast<uint32_t>(c.col), c.value});
    }
    // No further row change follows the last row, so it is stored here.
    store_row(row, entries.data(), entries.data() + entries.size());
  } else {
    std::vector<size_t> row_start(rows + 1, 0);
    // Running totals give each row its slice of the bucket: counts {2, 0, 3} give starts {0, 2, 2,
    // 5}, so row 1 is empty and row 2 takes 2 to 4.
    for (size_t i = 0; i < rows; ++i) row_start[i + 1] = row_start[i] + row_count[i];
    std::vector<row_entry> bucket(nonzero);
    {
      // A copy, because these positions move forward while filling and row_start is still needed
      // to cut out the rows. The block frees it early.
      std::vector<size_t> fill_pos(row_start.begin(), row_start.end() - 1);
      for (size_t k = 0; k < cells.size(); ++k) {
        if (k + ahead < cells.size()) __builtin_prefetch(&fill_pos[cells[k + ahead].row], 1);
        const auto& c = cells[k];
        if (!is_near_zero(c.value)) bucket[fill_pos[c.row]++] = {static_cast<uint32_t>(c.col), c.value};
      }
    }
    for (size_t i = 0, p = 0; i < rows; ++i) {
      // p carries over from row to row and runs to the end of the current slice, so that columns
      // are fetched before store_row appends to them.
      for (; p < row_start[i + 1] && p + ahead < nonzero; ++p)
        prefetch_column(bucket[p + ahead].col, bucket[p + ahead / 2].col);
      store_row(i, bucket.data() + row_start[i], bucket.data() + row_start[i + 1]);
    }
  }
  std::vector<uint32_t>().swap(row_count);
  if (!duplicates.empty()) {
    // Only a model with repeated positions pays for this: the cell list is walked again in its own
    // order, so each repetition is reported where loading cell by cell meets it.
    std::sort(duplicates.begin(), duplicates.end(),
              [](const duplicate& a, const duplicate& b) { return a.row != b.row ? a.row < b.row : a.col < b.col; });
    duplicates.erase(std::unique(duplicates.begin(), duplicates.end(),
                                 [](const duplicate& a, const duplicate& b) { return a.row == b.row && a.col == b.col; }),
                     duplicates.end());
    // Runs parallel to duplicates, which is why that list must hold each position once.
    std::vector<std::pair<bool, double>> last(duplicates.size(), {false, 0.0});  // value loaded so far
    for (const auto& c : cells) {
      if (is_near_zero(c.value)) continue;
      auto it = std::lower_bound(duplicates.begin(), duplicates.end(), duplicate{c.row, c.col},
                                 [](const duplicate& a, const duplicate& b) {
                                   return a.row != b.row ? a.row < b.row : a.col < b.col;
                                 });
      if (it == duplicates.end() || it->row != c.row || it->col != c.col) continue;
      auto& [seen, value] = last[static_cast<size_t>(it - duplicates.begin())];
      // The first value at a position is just remembered and each later one is reported: values 1,
      // 2, 3 give the messages 1 to 2 and 2 to 3, and the matrix holds 3.
      if (seen) {
        const double old = value, now = c.value;
        zr::log_line(zr::logs::level_type::error, zr::logs::module_type::core, 0, "load_cell", __LINE__,
                     [&]() -> const char* {
                       return zr::ssb("Loading: cell[%zd, %zd] is duplicated: value %s is replaced by %s", c.row,
                                      c.col, zr::math::value_to_string(old, "%g").c_str(),
                                      zr::math::value_to_string(now, "%g").c_str())
                           .c_str();
                     });
      }
      seen = true;
      value = c.value;
    }
  }
  // Set by hand, since store_row wrote straight into the columns.
  constraint_matrix.cell_count = stored;

  for (size_t i = 0; i < cols; ++i) {
    const auto& ci = storage->get_col_info(i);
    const double l = ci.get_lower_var_bound(), u = ci.get_upper_var_bound();
    lower_limits.set(i, l);
    upper_limits.set(i, u);
    var_scope_type t;
    // Close to find_var_scope_type, but fixed needs exactly equal bounds here, with no tolerance.
    // The cases without a lower bound are tested first, and positive again takes what is left.
    if (l == -c_infinity && std::fabs(u) <= c_zero_eps) t = var_scope_type::negative;
    else if (l == -c_infinity && u == c_infinity) t = var_scope_type::free;
    else if (u == l) t = var_scope_type::fixed;
    else if (u > c_dbl_max || l < -c_dbl_max) t = var_scope_type::positive;
    else if (u > l) t = var_scope_type::boxed;
    else t = var_scope_type::positive;
    var_scope_types[i] = t;
  }
  for (size_t i = 0; i < rows; ++i) {
    const auto& ri = storage->get_row_info(i);
    left_borders.set(i, ri.get_left_border());
    right_borders.set(i, ri.get_right_border());
  }
  if (storage->is_input_infeasible()) {
    ZR_LOG(warning, core, "Model <%s> is infeasible by its input data (contradictory bounds or borders).",
           storage->get_model_name().c_str());
    // Must come after init_memory, which resets this record. Loading still goes on and can return
    // true, so callers learn of the contradiction from the status.
    solution_info_.result_status = zr::result_status::unsat;
  }
  const lp_solution& in = storage->get_input_solution();
  // Taken over if valid and of matching length; otherwise input_solution keeps what it held.
  if (in.is_valid() && in.get_x_size() == cols) input_solution.set(in);
  return check ? check_model_data() : true;
}

}  // namespace zr::lp
