/*
 * Holds a model as lists in which a row or column is known by its index, and cells and objective
 * entries refer to it by that index. Callers create rows and columns first, then set borders,
 * bounds and coefficients. The const info getters check the index, while the getters that return a
 * non-const reference go straight to the vector. Cell, linear and quadratic coefficients share one
 * tracked minimum and maximum. The cell list can be released on its own once it has been used,
 * leaving rows, columns and objective readable.
 */
#pragma once
// Editable LP/MIP/QP model: named rows and columns, coefficient cells, linear and quadratic
// objective, variable blocks and the name-to-column map.
#include <string>
#include <unordered_map>
#include <vector>

#include "core/math/cells.hpp"
#include "core/math/sparse_matrix.hpp"
#include "core/math/vec.hpp"
#include "core/zr_vector.hpp"
#include "model/linear_expression.hpp"
#include "model/lp_solution.hpp"
#include "model/lp_types.hpp"
#include "model/quad_expression.hpp"

namespace zr::lp {

// Hashes exactly the bytes that name_string_equal compares, so equal names get equal hashes, as
// unordered_map requires.
struct name_string_hash {
  size_t operator()(const name_string& s) const noexcept {
    return std::hash<std::string_view>()(std::string_view(s.c_str(), s.size()));
  }
};
// The sizes are compared first, so memcmp cannot run past the end of the shorter name.
struct name_string_equal {
  bool operator()(const name_string& a, const name_string& b) const noexcept {
    return a.size() == b.size() && std::memcmp(a.c_str(), b.c_str(), a.size()) == 0;
  }
};

// An index is a position in row_infos or col_infos; add_row and add_var append, so indices handed
// out earlier stay right.
class lp_storage {
 public:
  using cell_type = zr::math::matrix_cell_t<double>;
  using var_map_type = std::unordered_map<name_string, size_t, name_string_hash, name_string_equal>;

  lp_storage() = default;
  lp_storage(const lp_storage&) = default;
  lp_storage& operator=(const lp_storage&) = default;

  // rows
  size_t get_row_count() const { return row_infos.size(); }
  // Changes the row count itself, not just the reserved memory: new entries are default rows, and
  // add_row appends after them. Shrinking does not remove cells that refer to the dropped rows.
  void resize_row_infos_memory(size_t n) { row_infos.resize(n); }
  const row_info& get_row_info(size_t i) const;
  ineq_type get_ineq_type(size_t i) const { return get_row_info(i).get_ineq_type(); }
  double get_row_left_border(size_t i) const { return get_row_info(i).get_left_border(); }
  double get_row_right_border(size_t i) const { return get_row_info(i).get_right_border(); }
  bool set_row_left_border(size_t i, double v);
  bool set_row_right_border(size_t i, double v);
  bool set_row_borders(size_t i, double left, double right);
  bool set_row_rhs(size_t i, double v);
  bool set_row_range(size_t i, double r);
  double get_row_range(size_t i) { return i < row_infos.size() ? row_infos[i].get_range() : 0.0; }
  bool is_row_border_fixed(size_t i) const { return i < row_infos.size() && row_infos[i].is_border_fixed(); }
  size_t calc_non_zero_inf_left_border_count() const;
  size_t calc_non_zero_inf_right_border_count() const;
  bool create_ineq_type_by_borders();
  // Appends a row; returns its index (used by the expression members and the file readers).
  size_t add_row(const name_string& name, ineq_type t, double left, double right);
  // There is no index check, so i must be below get_row_count(). A later add_row or resize may
  // move the vector, so do not hold the reference across one.
  row_info& row_info_ref(size_t i) { return row_infos[i]; }

  // columns
  size_t get_col_count() const { return col_infos.size(); }
  void resize_col_infos_memory(size_t n) { col_infos.resize(n); }
  size_t add_var(const name_string& name);
  const column_info& get_col_info(size_t i) const;
  // The same rule as for row_info_ref applies: i must be below get_col_count(), and add_var may
  // invalidate the reference.
  column_info& col_info(size_t i) { return col_infos[i]; }
  var_type get_var_type(size_t i) const { return get_col_info(i).get_var_type(); }
  double get_lower_var_bound(size_t i) const { return get_col_info(i).get_lower_var_bound(); }
  double get_upper_var_bound(size_t i) const { return get_col_info(i).get_upper_var_bound(); }
  bool set_lower_var_bound(size_t i, double v);
  bool set_upper_var_bound(size_t i, double v);
  bool set_var_bound_info(size_t i, double lower, double upper);
  bool set_var_as_free(size_t i) { return set_var_bound_info(i, -c_infinity, c_infinity); }
  bool set_var_as_positive(size_t i) { return set_var_bound_info(i, 0.0, c_infinity); }
  bool set_var_as_negative(size_t i) { return set_var_bound_info(i, -c_infinity, 0.0); }
  // Fixing a variable only makes its two bounds equal; the column stays in the model and keeps its
  // index.
  bool set_var_as_fixed(size_t i, double v) { return set_var_bound_info(i, v, v); }
  bool set_spec_var_type(size_t i, var_type t);
  bool set_var_as_double(size_t i) { return set_plain_type(i, var_type::floating); }
  bool set_var_as_integer(size_t i) { return set_plain_type(i, var_type::integer); }
  bool set_var_as_binary(size_t i) { return set_plain_type(i, var_type::binary); }
  bool set_var_as_semi(size_t i) { return set_plain_type(i, var_type::semi); }
  bool set_var_as_semi_int(size_t i) { return set_plain_type(i, var_type::semi_int); }
  size_t calc_vars_by_type_count(var_type t) const;
  bool is_mip() const;
  size_t calc_var_bound_count() const;
  bool check_column_infos() const;

  // variable blocks
  size_t get_var_block_info_count() const { return var_block_infos.size(); }
  const variable_block_info& get_var_block_info(size_t i) const;
  // Unlike get_var_block_info, this has no fallback for a bad index, so i must be below
  // get_var_block_info_count().
  variable_block_info& var_block_info(size_t i) { return var_block_infos[i]; }
  size_t create_variable_block(const name_string& name, const zr::zr_vector<int>& dims, var_type t, double lower,
                               double upper);
  bool create_variables_from_block(const variable_block_info& block);
  bool build_var_map();
  const var_map_type& get_var_map() const { return var_map; }

  // cells
  bool add_cell(size_t row, size_t col, double value);
  // Takes the same path as add_cell, so a cell copied from elsewhere is refused if it is near zero
  // or its row or column does not exist here.
  bool add_mat_cell(const cell_type& cell) { return add_cell(cell.row, cell.col, cell.value); }
  size_t get_cell_count() const { return cells.size(); }
  const cell_type& get_cell(size_t i) const;
  const std::vector<cell_type>& get_cells() const { return cells; }
  size_t get_common_cell_count() const { return row_infos.size() * col_infos.size(); }
  // Swapping with an empty temporary gives the memory back, whereas clear() would keep the
  // capacity.
  void clear_cells() { std::vector<cell_type>().swap(cells); }
  // With cleaning_cells at its default of true this drops the whole list, so code that needs the
  // cells has to run earlier; is_empty() returns true afterwards.
  void check_cleaning_cells() {
    if (cleaning_cells) clear_cells();
  }

  // linear objective
  const zr::math::vec_t<double>& get_objective() const { return objective; }
  size_t get_objective_count() const { return objective.size(); }
  // Only grows: coefficients already set are kept, and new entries are 0. With size 3, a request
  // for 5 adds two zeros and a request for 2 does nothing.
  void update_objective_size(size_t n) {
    if (objective.size() < n) objective.resize(n, 0.0);
  }
  bool add_objective_item(size_t i, double value);
  // The objective vector can be shorter than the column list, since add_var does not extend it; a
  // column past its end simply has coefficient 0.
  double get_objective_coef(size_t i) const {
    return i < col_infos.size() && i < objective.size() ? objective.get(i) : 0.0;
  }
  size_t calc_non_zero_objective_cell_count() const;
  double get_objective_offset() const { return objective_offset; }
  void set_objective_offset(double v) { objective_offset = v; }
  void add_objective_offset(double v) { objective_offset += v; }
  double get_objective_scale_factor() const { return objective_scale_factor; }
  void set_objective_scale_factor(double v) { objective_scale_factor = v; }
  bool get_maximization() const { return maximization; }
  void set_maximization(bool b) { maximization = b; }
  const char* get_objective_sense_str() const { return maximization ? "max" : "min"; }
  double get_variable_min() const { return variable_min; }
  double get_variable_max() const { return variable_max; }
  // Overrides the tracked limit; coefficients added later still widen the range from the value
  // given here.
  void set_variable_min(double v) { variable_min = v; }
  void set_variable_max(double v) { variable_max = v; }

  // quadratic objective
  void init_objective_quad(size_t n) { objective_quad.init(0, n, n); }
  bool set_objective_quad_item(size_t i, size_t j, double value);
  double get_objective_quad_item(size_t i, size_t j) const;
  const zr::math::sparse_matrix_t<double>& get_objective_quad() const { return objective_quad; }
  size_t get_objective_quad_count() const { return objective_quad.get_cell_count(); }
  bool is_objective_quadratic() const {
    return objective_quad.get_cell_count() > 0 && objective_quad.get_rows() > 0 && objective_quad.get_cols() > 0;
  }
  void clear_objective_quad() { objective_quad.clear(); }

  // expressions
  size_t add_row_from_expression(const linear_expression& expr, const name_string& name);
  bool add_rows_from_expressions(const zr::zr_vector<linear_expression>& exprs, const std::vector<std::string>& names);
  bool add_objective_from_expression(const linear_expression& expr, const std::string& name);
  bool add_objective_from_quad_expression(const quad_expression& qexpr, const std::string& name);

  // names, sizes, input solution
  const std::string& get_file_name() const { return file_name; }
  const std::string& get_model_name() const { return model_name; }
  const std::string& get_objective_name() const { return objective_name; }
  void set_file_name(const std::string& s) { file_name = s; }
  void set_model_name(const std::string& s) { model_name = s; }
  void set_objective_name(const std::string& s) { objective_name = s; }
  uint64_t get_file_size() const { return file_size; }
  void set_input_solution(const lp_solution& sol) { input_solution.set(sol); }
  // set_full_x marks the point as valid but does not touch the objective, so the second call is
  // needed to keep an older objective from staying with the new values.
  void set_input_solutionv(const zr::math::vec_t<double>& values, double objective_value) {
    input_solution.set_full_x(values);
    input_solution.set_objective_value(objective_value);
  }
  void clear_input_solution() { input_solution.clear(); }
  const lp_solution& get_input_solution() const { return input_solution; }

  // One absent part is enough: a model with rows, columns and cells still counts as empty until
  // the objective vector has a length, though its entries may all be 0.
  bool is_empty() const { return row_infos.empty() || col_infos.empty() || cells.empty() || objective.size() == 0; }
  bool is_input_infeasible() const { return input_infeasible; }
  bool is_cleaning_cells() const { return cleaning_cells; }
  void reset_data();
  bool validate_data();
  bool save_input_statistics() const;
  const char* to_string() const;
  const char* to_string_ex() const;

  // written directly by the LP file readers
  uint64_t file_size = 0;

 private:
  bool set_plain_type(size_t i, var_type t);
  // The tests are separate because the first value has to set both limits: 3 gives 3 and 3, then
  // -1 gives -1 and 3. The range does not shrink, so it still covers a coefficient that was
  // overwritten later.
  void widen(double v) {
    if (v < variable_min) variable_min = v;
    if (v > variable_max) variable_max = v;
  }

  std::string file_name;
  std::string model_name;
  std::string objective_name;
  // Starts above variable_max, so a minimum greater than the maximum means that no coefficient has
  // been recorded yet.
  double variable_min = c_infinity;
  double variable_max = -c_infinity;
  double objective_offset = 0.0;
  double objective_scale_factor = 1.0;
  bool maximization = false;
  bool cleaning_cells = true;
  bool input_infeasible = false;
  // Dense and indexed by column, with zeros for columns that have no objective term.
  zr::math::vec_t<double> objective;
  // set_objective_quad_item writes only where the row index is at least the column index, so code
  // that needs the full symmetric matrix must mirror the entries or read through
  // get_objective_quad_item.
  zr::math::sparse_matrix_t<double> objective_quad;
  std::vector<row_info> row_infos;
  std::vector<column_info> col_infos;
  std::vector<variable_block_info> var_block_infos;
  // add_var and resize_col_infos_memory do not touch this map, so it can lag behind col_infos
  // after columns are added.
  var_map_type var_map;
  // Kept in order of arrival, possibly with repeated positions. The order matters, because
  // resolved_cells lets the later value win; sorting the list by position alone could change the
  // model.
  std::vector<cell_type> cells;
  lp_solution input_solution;
};

// The storage's cells with a repeated row/column position resolved by the later value, each
// position kept at its first place, as the LP model reads a storage: every reader of the cells
// that does not go through the model (a writer, SCIP) takes them from here, so that one storage
// gives one model everywhere. Cells of value 0 are kept (a later 0 clears an earlier value).
std::vector<lp_storage::cell_type> resolved_cells(const lp_storage& storage);

}  // namespace zr::lp
