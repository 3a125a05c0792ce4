/*
 * Keeps the numbers a solver works on next to a shared storage that supplies names, row types and
 * variable types. The constraint matrix sets the dimensions: limits and scope types are indexed by
 * its columns, borders by its rows, and the checks join them with the storage records at the same
 * index. The solution point and the info about how it was reached are separate members, so code
 * that replaces one has to think of the other. Checks, verification and output are const methods
 * that read this state and report through the log, a file or a statistics unit.
 */
#pragma once
// Solver-side LP/MIP/QP model: column-wise constraint matrix with a row index, column limits
// and scope types, row borders, objective (linear, offset, scale, quadratic), scaling and the
// solution state.
#include <memory>
#include <string>
#include <vector>

#include "core/math/sparse_matrix.hpp"
#include "core/math/sparse_vector.hpp"
#include "core/math/vec.hpp"
#include "model/lp_solution.hpp"
#include "model/lp_storage.hpp"
#include "model/lp_types.hpp"

namespace zr::lp {

// Copying is member by member, and the storage is a shared_ptr, so a copied model points at the
// same storage as its source. A change made through that storage is seen by both models, while the
// sense flag, offset and scale factor are separate in each copy.
class lp_model {
 public:
  using matrix_type = zr::math::sparse_matrix_t<double>;
  using vector_type = zr::math::vec_t<double>;
  using sparse_vector_type = zr::math::sparse_vector_t<double>;

  lp_model() = default;
  lp_model(const lp_model&) = default;
  lp_model& operator=(const lp_model&) = default;
  ~lp_model() = default;

  // data, construction and copying
  bool assign_from(const lp_model& other);
  bool fill_data_from(const lp_model& other);
  void clear_data();
  bool init_memory(size_t rows, size_t cols, bool logical_columns);
  bool check_sizes() const;
  bool is_empty() const;
  const std::shared_ptr<lp_storage>& get_storage() const { return storage; }
  // Names come from the storage; empty without one.
  const std::string& get_model_name() const { return storage ? storage->get_model_name() : empty_text(); }
  const std::string& get_objective_name() const { return storage ? storage->get_objective_name() : empty_text(); }
  bool has_logical_columns() const { return logical_columns; }

  // constraint matrix
  size_t get_rows() const { return constraint_matrix.get_rows(); }
  size_t get_cols() const { return constraint_matrix.get_cols(); }
  // One index range over the columns and then one more entry per row: 5 columns and 3 rows give 8.
  size_t get_fucols() const { return get_cols() + get_rows(); }
  size_t get_cells() const { return constraint_matrix.get_cell_count(); }
  const matrix_type& get_constraint_matrix() const { return constraint_matrix; }
  void set_initial_constraint_cell_count(size_t count) { constraint_matrix.set_initial_cell_count(count); }
  size_t get_nonzero_cell_count_in_col(size_t j) const;
  double get_cell_value(size_t row, size_t j) const;
  bool get_a_column_data(size_t j, vector_type& out) const;
  bool get_a_column_sp_data(size_t j, sparse_vector_type& out) const;
  void calc_average_cell_count() const;
  void clear_constraint_matrix();
  bool load_cell_to_constraint_matrix(size_t row, size_t j, double value);
  // Row items do not hold values; they name a column and a position in that column's cell list, as
  // the row pass of solution_verification shows. Code that moves cells inside a column therefore
  // has to bring the row side back in step before rows are read.
  bool rebuild_constraint_matrix_mesh() { return constraint_matrix.rebuild_mesh_from_column_data(); }
  bool add_column_to_constraint_matrix(const sparse_vector_type& column, double lower, double upper);
  bool add_row_to_constraint_matrix(const sparse_vector_type& row, double left, double right);

  // limits, borders, scope types
  double get_lower_limit(size_t i) const { return lower_limits.get(i); }
  void set_lower_limit(size_t i, double v) { lower_limits.set(i, v); }
  double get_upper_limit(size_t i) const { return upper_limits.get(i); }
  void set_upper_limit(size_t i, double v) { upper_limits.set(i, v); }
  const vector_type& get_lower_limits() const { return lower_limits; }
  const vector_type& get_upper_limits() const { return upper_limits; }
  double get_left_border(size_t i) const { return left_borders.get(i); }
  void set_left_border(size_t i, double v) { left_borders.set(i, v); }
  double get_right_border(size_t i) const { return right_borders.get(i); }
  void set_right_border(size_t i, double v) { right_borders.set(i, v); }
  const vector_type& get_left_border_values() const { return left_borders; }
  const vector_type& get_right_border_values() const { return right_borders; }
  // Plain vector indexing without a range check, so i must be below the size of var_scope_types.
  // The same holds for the setter.
  var_scope_type get_var_scope_type(size_t i) const { return var_scope_types[i]; }
  void set_var_scope_type(size_t i, var_scope_type t) { var_scope_types[i] = t; }
  bool is_var_free(size_t i) const;
  bool is_var_positive(size_t i) const;
  bool is_var_negative(size_t i) const;
  bool is_var_fixed(size_t i) const;
  bool is_var_boxed(size_t i) const;
  var_scope_type find_var_scope_type(size_t i) const;

  // checks, counters, verification
  size_t calc_non_zero_objective_cell_count() const;
  size_t get_non_zero_inf_left_borders() const;
  size_t get_non_zero_inf_right_borders() const;
  size_t calc_var_scope_type_count(var_scope_type scope) const;
  size_t calc_row_count_by_type(ineq_type type) const;
  size_t calc_equality_count() const { return calc_row_count_by_type(ineq_type::equality); }
  size_t calc_less_inequality_count() const { return calc_row_count_by_type(ineq_type::less_equal); }
  size_t calc_greater_inequality_count() const { return calc_row_count_by_type(ineq_type::greater_equal); }
  // Compares the three row counts above with the matrix row count; a row of another type makes the
  // sum fall short.
  bool check_inequality_counters() const;
  ineq_type get_inequality_type(size_t index) const;
  var_type get_var_type(size_t index) const;
  bool check_model_data() const;
  bool solution_verification(bool show, double in_eps) const;

  // output
  bool save_solution(const std::string& dir, const std::string& prefix, bool only_non_zeros) const;
  void show_data(bool show_all) const;
  void column_info_to_string(std::string& text) const;
  bool save_output_statistics(const std::string& unit_name) const;

  // solution state
  const lp_solution& get_solution() const { return solution; }
  bool set_solution(const lp_solution& sol, bool recalc);
  bool fill_solution(const vector_type& values);
  void reset_solution();
  double get_solution_x(size_t i) const { return solution.get_x(i); }
  void set_solution_x(size_t i, double v) { solution.set_x(i, v); }
  void add_solution_x(size_t i, double v) { solution.add_x(i, v); }
  double get_objective_value() const { return solution.get_objective_value(); }
  // A point belongs to this model when it has one value per matrix column. The test does not look
  // at the values.
  bool check_solution_size() const { return solution.get_x_size() == get_cols(); }
  // Needs both the solution's own flag and a matching length, because a point can be flagged valid
  // and still come from a model with another column count.
  bool is_solution_valid() const { return solution.is_valid() && check_solution_size(); }
  const lp_solution& get_input_solution() const { return input_solution; }
  bool set_input_solution(const lp_solution& sol);
  double calc_objective_value(const lp_solution& sol) const;
  double calc_own_objective_value() const { return calc_objective_value(solution); }
  double calc_objective_quad_part(const lp_solution& sol) const;
  const lp_solution_info& get_solution_info() const { return solution_info_; }
  // Gives write access to the info kept beside the solution. Changing it here leaves the solution
  // point and its validity flag as they are.
  lp_solution_info& solution_info() { return solution_info_; }
  void set_solution_info(const lp_solution_info& info) { solution_info_.set(info); }
  // Read from the info record and not from the solution, so it says nothing about whether the
  // stored point is valid.
  zr::result_status get_result_status() const { return solution_info_.result_status; }

  // objective and scaling
  bool get_maximization() const { return maximization; }
  void set_maximization(bool flag) { maximization = flag; }
  const char* get_objective_sense_str() const { return maximization ? "max" : "min"; }
  double get_objective_coef(size_t i) const { return objective.get(i); }
  void set_objective_coef(size_t i, double v) { objective.set(i, v); }
  const vector_type& get_objective_vector() const { return objective; }
  void set_objective_vector(const vector_type& values) { objective.assign_from(values); }
  void set_to_zero_objective_vector() { objective.fill_all_zeros(); }
  double get_objective_offset() const { return objective_offset; }
  double get_objective_scale_factor() const { return objective_scale_factor; }
  void invert_objective_function();
  // True when the sense here differs from that of the storage, for example max here and min there.
  // Without a storage there is nothing to compare with, and the answer is false.
  bool is_inverted_objective_function() const { return storage && storage->get_maximization() != maximization; }
  const matrix_type& get_objective_quad() const { return objective_quad; }
  size_t get_objective_quad_count() const { return objective_quad.get_cell_count(); }
  size_t get_objective_quad_dim() const { return objective_quad.get_cols(); }
  double get_objective_quad_item(size_t i, size_t j) const;
  void set_objective_quad_item(size_t i, size_t j, double v);
  void clear_objective_quad() { objective_quad.clear(); }
  void set_scaling(const vector_type& row_factors, const vector_type& col_factors);
  const vector_type& get_row_scale() const { return row_scale; }
  const vector_type& get_col_scale() const { return col_scale; }
  // Row and column factors are dropped together, so that neither is left to be combined with a
  // missing partner.
  void reset_scaling() {
    row_scale.clear(true);
    col_scale.clear(true);
  }
  bool apply_scaling();
  bool restore_solution_after_scaling();

  // loading from a storage
  bool init_from_storage(const std::shared_ptr<lp_storage>& s, bool check);
  bool load_data_from_storage(bool check);

 private:
  // The name getters return references, so the fallback has to outlive the call. A function-local
  // static does, where a temporary string would leave the caller with a dangling reference.
  static const std::string& empty_text() {
    static const std::string empty;
    return empty;
  }

  // May be null. Methods that need names or types test it first and then fall back to a default or
  // report failure.
  std::shared_ptr<lp_storage> storage;
  // False means minimisation, which is what a default-constructed model starts with.
  bool maximization = false;
  bool logical_columns = false;
  double objective_offset = 0.0;
  double objective_scale_factor = 1.0;
  vector_type objective;
  matrix_type objective_quad;
  // One entry per matrix column, as in upper_limits; solution_verification reads both with the
  // column index.
  vector_type lower_limits;
  vector_type upper_limits;
  // One entry per column. Its length is compared indirectly in check_model_data, where the counts
  // per scope must add up to the column count.
  std::vector<var_scope_type> var_scope_types;
  // One entry per matrix row. A left border of minus infinity or a right border of plus infinity
  // means that the row has no such side.
  vector_type left_borders;
  vector_type right_borders;
  // Source of get_rows() and get_cols(), so a change of its shape also changes the lengths
  // expected of the vectors above and of the solution.
  matrix_type constraint_matrix;
  vector_type row_scale;
  vector_type col_scale;
  lp_solution input_solution;
  lp_solution solution;
  lp_solution_info solution_info_;
};

}  // namespace zr::lp
