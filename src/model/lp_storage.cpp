/*
 * Fills, queries and summarises the model held by lp_storage. Edits check the index first, and a
 * bad one returns false and changes nothing, while the info and cell getters fall back to shared
 * default objects. Coefficients arrive through add_cell, add_objective_item and
 * set_objective_quad_item, which refuse near-zero values and widen one common value range. Rows
 * and columns have to exist before a coefficient can refer to them. resolved_cells turns the raw
 * cell list, where positions may repeat, into one entry per position.
 */
#include "model/lp_storage.hpp"

#include <unordered_map>

#include "core/log.hpp"
#include "core/ssb.hpp"

namespace zr::lp {

namespace {
// A function-local static is built on first use and outlives the call, so an out-of-range read can
// still return a reference.
const row_info& dummy_row() {
  static const row_info r;
  return r;
}
const column_info& dummy_col() {
  static const column_info c;
  return c;
}
const variable_block_info& dummy_block() {
  static const variable_block_info b;
  return b;
}
// Both indices are SIZE_MAX, which no stored row or column can have, so a caller can tell this
// fallback from a real cell.
const lp_storage::cell_type& dummy_cell() {
  static const lp_storage::cell_type c(SIZE_MAX, SIZE_MAX, 0.0);
  return c;
}
}  // namespace

const row_info& lp_storage::get_row_info(size_t i) const { return i < row_infos.size() ? row_infos[i] : dummy_row(); }

bool lp_storage::set_row_left_border(size_t i, double v) {
  if (i >= row_infos.size()) return false;
  row_infos[i].set_left_border(v);
  return true;
}
bool lp_storage::set_row_right_border(size_t i, double v) {
  if (i >= row_infos.size()) return false;
  row_infos[i].set_right_border(v);
  return true;
}
bool lp_storage::set_row_borders(size_t i, double left, double right) {
  if (i >= row_infos.size()) return false;
  row_infos[i].set_borders(left, right);
  return true;
}

// The row type decides which borders v replaces, so it must be set first. A less_equal row with v
// = 10 gets the borders -c_infinity and 10, which also drops a range set earlier.
bool lp_storage::set_row_rhs(size_t i, double v) {
  if (i >= row_infos.size()) return false;
  row_info& r = row_infos[i];
  switch (r.get_ineq_type()) {
    case ineq_type::equality: r.set_borders(v, v); return true;
    case ineq_type::less_equal: r.set_borders(-c_infinity, v); return true;
    case ineq_type::greater_equal: r.set_borders(v, c_infinity); return true;
    case ineq_type::objective:
      // The constant changes sign as it moves to the objective: v = 5 gives an offset of -5. The
      // row itself is left free, so it restricts nothing.
      objective_offset = -v;
      r.set_borders(-c_infinity, c_infinity);
      return true;
    default: return false;
  }
}

// The range is measured from the current border, so the right-hand side has to be in place
// already. A less_equal row with right border 10 and rng = -4 gets left border 6; a greater_equal
// row with left border 2 and rng = 3 gets right border 5.
bool lp_storage::set_row_range(size_t i, double rng) {
  if (i >= row_infos.size()) return false;
  row_info& r = row_infos[i];
  const double a = std::fabs(rng);
  switch (r.get_ineq_type()) {
    case ineq_type::less_equal: r.set_left_border(r.get_right_border() - a); return true;
    case ineq_type::greater_equal: r.set_right_border(r.get_left_border() + a); return true;
    case ineq_type::equality:
      // For an equality the sign picks the side that opens, so rng is passed on with its sign
      // instead of a; zero leaves both borders alone.
      if (rng > 0) r.add_right_border(rng);
      else if (rng < 0) r.add_left_border(rng);
      return true;
    default:
      ZR_LOG(warning, core, "Row info has invalid equality type: <%s> (%d)!", r.get_ineq_char(),
             static_cast<int>(r.get_ineq_type()));
      return false;
  }
}

size_t lp_storage::calc_non_zero_inf_left_border_count() const {
  size_t n = 0;
  for (const auto& r : row_infos)
    if (r.get_left_border() != 0.0 && r.get_left_border() != -c_infinity) ++n;
  return n;
}
size_t lp_storage::calc_non_zero_inf_right_border_count() const {
  size_t n = 0;
  for (const auto& r : row_infos)
    if (r.get_right_border() != 0.0 && r.get_right_border() != c_infinity) ++n;
  return n;
}

// Two finite borders within c_zero_eps of each other make an equality; otherwise the row becomes
// less_equal and its left border still carries the range, as with 2 and 8. A row without a finite
// border keeps the type it had, and the result is false if a row is still unknown at the end.
bool lp_storage::create_ineq_type_by_borders() {
  bool ok = true;
  for (auto& r : row_infos) {
    const double a = r.get_left_border(), b = r.get_right_border();
    const bool af = !is_neg_inf(a) && !is_pos_inf(a), bf = !is_neg_inf(b) && !is_pos_inf(b);
    if (af && bf) {
      if (a - c_zero_eps <= b && b <= a + c_zero_eps) r.set_ineq_type(ineq_type::equality);
      else r.set_ineq_type(ineq_type::less_equal);
    } else if (a == -c_infinity && bf) {
      r.set_ineq_type(ineq_type::less_equal);
    } else if (af && b == c_infinity) {
      r.set_ineq_type(ineq_type::greater_equal);
    }
    if (r.get_ineq_type() == ineq_type::unknown) ok = false;
  }
  return ok;
}

size_t lp_storage::add_row(const name_string& name, ineq_type t, double left, double right) {
  row_infos.emplace_back(name, t, left, right);
  return row_infos.size() - 1;
}

// A new variable starts continuous, with bounds 0 and c_infinity and no block. The name is not
// checked for duplicates and var_map is not updated.
size_t lp_storage::add_var(const name_string& name) {
  col_infos.emplace_back(name, 0.0, c_infinity, c_unknown_var_block, var_type::floating);
  return col_infos.size() - 1;
}

const column_info& lp_storage::get_col_info(size_t i) const { return i < col_infos.size() ? col_infos[i] : dummy_col(); }

bool lp_storage::set_lower_var_bound(size_t i, double v) {
  if (i >= col_infos.size()) return false;
  col_infos[i].set_lower_var_bound(v);
  return true;
}
bool lp_storage::set_upper_var_bound(size_t i, double v) {
  if (i >= col_infos.size()) return false;
  col_infos[i].set_upper_var_bound(v);
  return true;
}
bool lp_storage::set_var_bound_info(size_t i, double lower, double upper) {
  if (i >= col_infos.size()) return false;
  col_infos[i].set_var_bound(lower, upper);
  return true;
}
bool lp_storage::set_spec_var_type(size_t i, var_type t) {
  if (i >= col_infos.size()) return false;
  col_infos[i].set_var_type(t);
  return true;
}
bool lp_storage::set_plain_type(size_t i, var_type t) {
  if (i >= col_infos.size()) return false;
  switch (t) {
    case var_type::floating: col_infos[i].set_double(); break;
    case var_type::integer: col_infos[i].set_integer(); break;
    case var_type::binary: col_infos[i].set_binary(); break;
    case var_type::semi: col_infos[i].set_semi(); break;
    case var_type::semi_int: col_infos[i].set_semi_int(); break;
  }
  return true;
}

size_t lp_storage::calc_vars_by_type_count(var_type t) const {
  size_t n = 0;
  for (const auto& c : col_infos)
    if (c.get_var_type() == t) ++n;
  return n;
}
bool lp_storage::is_mip() const {
  for (const auto& c : col_infos)
    if (c.is_integer() || c.is_binary()) return true;
  return false;
}
// Counts the columns whose bounds differ from the default 0 to c_infinity; a column with both
// bounds changed counts once.
size_t lp_storage::calc_var_bound_count() const {
  size_t n = 0;
  for (const auto& c : col_infos)
    if (!is_near_zero(c.get_lower_var_bound()) || c.get_upper_var_bound() != c_infinity) ++n;
  return n;
}
bool lp_storage::check_column_infos() const {
  for (const auto& c : col_infos)
    if (!c.is_valid()) return false;
  return true;
}

const variable_block_info& lp_storage::get_var_block_info(size_t i) const {
  return i < var_block_infos.size() ? var_block_infos[i] : dummy_block();
}

// Appends without looking for an earlier cell at the same position, so repeats can build up here
// and are settled in resolved_cells.
bool lp_storage::add_cell(size_t row, size_t col, double value) {
  if (row >= row_infos.size() || col >= col_infos.size() || is_near_zero(value)) return false;
  cells.emplace_back(row, col, value);
  widen(value);
  return true;
}

const lp_storage::cell_type& lp_storage::get_cell(size_t i) const { return i < cells.size() ? cells[i] : dummy_cell(); }

bool lp_storage::add_objective_item(size_t i, double value) {
  if (i >= col_infos.size()) return false;
  // Growing comes before the zero test, so a near-zero coefficient returns false yet still leaves
  // the vector long enough to cover column i.
  update_objective_size(i + 1);
  if (is_near_zero(value)) return false;
  objective.set(i, value);
  widen(value);
  return true;
}

size_t lp_storage::calc_non_zero_objective_cell_count() const {
  size_t n = 0;
  for (size_t i = 0; i < objective.size(); ++i)
    if (!is_near_zero(objective.get(i))) ++n;
  return n;
}

bool lp_storage::set_objective_quad_item(size_t i, size_t j, double value) {
  // The pair is folded into the lower triangle, so (1,3) and (3,1) both mean row 3, column 1.
  // Checking r against the column count covers both indices, since r is the larger.
  const size_t r = std::max(i, j), c = std::min(i, j);
  if (r >= col_infos.size() || is_near_zero(value)) return false;
  // Counts are one more than the highest index: the cell at row 3, column 1 asks for 2 columns and
  // 4 rows.
  objective_quad.update_column_count(c + 1);
  objective_quad.update_row_count(r + 1);
  objective_quad.set_cell_value(r, c, value, true);
  widen(value);
  return true;
}

double lp_storage::get_objective_quad_item(size_t i, size_t j) const {
  const size_t r = std::max(i, j), c = std::min(i, j);
  // The matrix may be smaller than the column count, because setting an item asks only for the
  // size that item needs; a position outside it reads as 0.
  if (r >= col_infos.size() || r >= objective_quad.get_rows() || c >= objective_quad.get_cols()) return 0.0;
  return objective_quad.get(r, c);
}

// The value range goes back to inverted infinities so that the next coefficient sets both ends.
// The names, file_size, maximization, cleaning_cells and input_solution keep their values.
void lp_storage::reset_data() {
  input_infeasible = false;
  variable_min = c_infinity;
  variable_max = -c_infinity;
  objective_offset = 0.0;
  objective_scale_factor = 1.0;
  objective.clear(false);
  objective_quad.clear();
  row_infos.clear();
  col_infos.clear();
  var_block_infos.clear();
  var_map.clear();
  clear_cells();
}

const char* lp_storage::to_string() const {
  const size_t rows = row_infos.size(), cols = col_infos.size(), common = rows * cols;
  // Share of the full matrix that is filled: 50 cells in 10 rows and 20 columns give 0.25.
  // Repeated positions count each time, and a model without rows or columns gives 0 instead of a
  // division by zero.
  const double occ = common == 0 ? 0.0 : static_cast<double>(cells.size()) / static_cast<double>(common);
  return zr::ssb("<%s>[rows=%zd; cols=%zd]; cells=%zd; non-zero objs=%zd {obj_sense=%s}; (min_v=%.1f; max_v=%.1f); "
                 "{common=%zd; occupancy=%g}",
                 model_name.c_str(), rows, cols, cells.size(), calc_non_zero_objective_cell_count(),
                 get_objective_sense_str(), variable_min, variable_max, common, occ)
      .c_str();
}

const char* lp_storage::to_string_ex() const {
  const size_t rows = row_infos.size(), cols = col_infos.size(), common = rows * cols;
  const double occ = common == 0 ? 0.0 : static_cast<double>(cells.size()) / static_cast<double>(common);
  return zr::ssb("<%s>[rows=%zd; cols=%zd]; cells=%zd; non-zero objs=%zd (quad_obj=%zd) {obj_sense=%s}; "
                 "(min_v=%.1f; max_v=%.1f); {common=%zd; occupancy=%g; var bounds=%zd; non-zero LHS=%zd, non-zero "
                 "RHS=%zd} (int vars=%zd, bin vars=%zd)",
                 model_name.c_str(), rows, cols, cells.size(), calc_non_zero_objective_cell_count(),
                 get_objective_quad_count(), get_objective_sense_str(), variable_min, variable_max, common, occ,
                 calc_var_bound_count(), calc_non_zero_inf_left_border_count(),
                 calc_non_zero_inf_right_border_count(), calc_vars_by_type_count(var_type::integer),
                 calc_vars_by_type_count(var_type::binary))
      .c_str();
}

std::vector<lp_storage::cell_type> resolved_cells(const lp_storage& storage) {
  const auto& cells = storage.get_cells();
  std::vector<lp_storage::cell_type> out;
  out.reserve(cells.size());
  struct position_hash {
    size_t operator()(const std::pair<size_t, size_t>& p) const {
      // Multiplying only the row makes the two indices count differently; a plain xor would give
      // (1,2) and (2,1) the same input.
      return std::hash<size_t>()(p.first * 0x9E3779B97F4A7C15ULL ^ p.second);
    }
  };
  std::unordered_map<std::pair<size_t, size_t>, size_t, position_hash> at;  // position -> place in out
  at.reserve(cells.size());
  for (const auto& cell : cells) {
    // out.size() is read before the push, so a new position records the slot its cell is about to
    // take. Cells (0,1)=5, (2,0)=3, (0,1)=7 come out as (0,1)=7, (2,0)=3.
    const auto [it, fresh] = at.try_emplace({cell.row, cell.col}, out.size());
    if (fresh)
      out.push_back(cell);
    else
      out[it->second].value = cell.value;
  }
  return out;
}

}  // namespace zr::lp
