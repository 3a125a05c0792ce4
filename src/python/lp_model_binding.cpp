// Python classes lp_solution_info and lp_model.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <memory>
#include <string>

#include "model/lp_model.hpp"
#include "model/lp_solution.hpp"
#include "model/lp_storage.hpp"
#include "python/bindings.hpp"

namespace py = pybind11;

namespace plivex {

namespace {

using zr::lp::ineq_type;
using zr::lp::lp_model;
using zr::lp::lp_solution;
using zr::lp::lp_solution_info;
using zr::lp::lp_storage;
using zr::lp::var_scope_type;
using vec_d = zr::math::vec_t<double>;
using sp_vec_d = zr::math::sparse_vector_t<double>;
using sp_mat_d = zr::math::sparse_matrix_t<double>;

// The model's accessors do not test indexes; every index from Python is tested here.
void check(size_t i, size_t n, const char* what) {
  if (i >= n)
    throw py::index_error(std::string(what) + " index " + std::to_string(i) + " out of range (count " +
                          std::to_string(n) + ")");
}
// Column arrays (limits, objective, scope types) have one entry per column, slacks included.
void check_col(const lp_model& m, size_t i) { check(i, m.get_lower_limits().size(), "column"); }
void check_row(const lp_model& m, size_t i) { check(i, m.get_left_border_values().size(), "row"); }
void check_x(const lp_model& m, size_t i) { check(i, m.get_solution().get_x_size(), "solution value"); }

}  // namespace

void bind_lp_solution_info(py::module_& m) {
  py::class_<lp_solution_info>(m, "lp_solution_info")
      .def(py::init<>())
      .def(py::init<const lp_solution_info&>())
      .def("reset", &lp_solution_info::reset)
      .def("set", &lp_solution_info::set)
      .def_readwrite("result_status", &lp_solution_info::result_status)
      .def_readwrite("solving_time", &lp_solution_info::solving_time)
      .def_readwrite("solve_gap", &lp_solution_info::solve_gap)
      .def_readwrite("dual_bound", &lp_solution_info::dual_bound)
      .def_readwrite("total_iterations", &lp_solution_info::total_iterations)
      .def("to_string", [](const lp_solution_info& s) { return std::string(s.to_string()); });
}

void bind_lp_model(py::module_& m) {
  py::class_<lp_model, std::shared_ptr<lp_model>>(m, "lp_model")
      .def(py::init<>())
      .def(py::init<const lp_model&>())
      .def("assign_from", &lp_model::assign_from)
      .def("fill_data_from", &lp_model::fill_data_from)
      .def("clear_data", &lp_model::clear_data)
      .def("fill_solution", &lp_model::fill_solution)
      .def("init_memory", &lp_model::init_memory)
      .def("init_from_storage",
           [](lp_model& md, const std::shared_ptr<lp_storage>& s, bool check_data) {
             if (!s) throw py::type_error("lp_model.init_from_storage: a storage is required");
             return md.init_from_storage(s, check_data);
           })
      .def("show_data", &lp_model::show_data)
      .def("get_model_name", [](const lp_model& md) { return md.get_model_name(); })
      .def("get_objective_name", [](const lp_model& md) { return md.get_objective_name(); })
      .def("get_rows", &lp_model::get_rows)
      .def("get_cols", &lp_model::get_cols)
      .def("get_fucols", &lp_model::get_fucols)
      .def("calc_average_cell_count", &lp_model::calc_average_cell_count)
      .def("get_nonzero_cell_count_in_col", &lp_model::get_nonzero_cell_count_in_col)
      .def("get_storage", [](const lp_model& md) { return md.get_storage(); })
      .def("check_sizes", &lp_model::check_sizes)
      .def("get_constraint_matrix", [](const lp_model& md) { return sp_mat_d(md.get_constraint_matrix()); })
      .def("get_maximization", &lp_model::get_maximization)
      .def("set_maximization", &lp_model::set_maximization)
      .def("get_objective_sense_str", [](const lp_model& md) { return std::string(md.get_objective_sense_str()); })
      .def("is_empty", &lp_model::is_empty)
      // As the storage's own getters: an index beyond the storage's rows or columns (or a model
      // without storage) is an IndexError, not a type that no row or column has.
      .def("get_inequality_type",
           [](const lp_model& md, size_t i) {
             const auto& s = md.get_storage();
             check(i, s ? s->get_row_count() : 0, "row");
             return md.get_inequality_type(i);
           })
      .def("get_var_type",
           [](const lp_model& md, size_t i) {
             const auto& s = md.get_storage();
             check(i, s ? s->get_col_count() : 0, "column");
             return md.get_var_type(i);
           })
      .def("get_var_scope_type",
           [](const lp_model& md, size_t i) {
             check_col(md, i);
             return md.get_var_scope_type(i);
           })
      .def("set_var_scope_type",
           [](lp_model& md, size_t i, var_scope_type t) {
             check_col(md, i);
             md.set_var_scope_type(i, t);
           })
      .def("find_var_scope_type",
           [](const lp_model& md, size_t i) {
             check_col(md, i);
             return md.find_var_scope_type(i);
           })
      .def("is_var_free",
           [](const lp_model& md, size_t i) {
             check_col(md, i);
             return md.is_var_free(i);
           })
      .def("is_var_positive",
           [](const lp_model& md, size_t i) {
             check_col(md, i);
             return md.is_var_positive(i);
           })
      .def("is_var_negative",
           [](const lp_model& md, size_t i) {
             check_col(md, i);
             return md.is_var_negative(i);
           })
      .def("is_var_fixed",
           [](const lp_model& md, size_t i) {
             check_col(md, i);
             return md.is_var_fixed(i);
           })
      .def("is_var_boxed",
           [](const lp_model& md, size_t i) {
             check_col(md, i);
             return md.is_var_boxed(i);
           })
      .def("get_lower_limit",
           [](const lp_model& md, size_t i) {
             check_col(md, i);
             return md.get_lower_limit(i);
           })
      .def("set_lower_limit",
           [](lp_model& md, size_t i, double v) {
             check_col(md, i);
             md.set_lower_limit(i, v);
           })
      .def("get_upper_limit",
           [](const lp_model& md, size_t i) {
             check_col(md, i);
             return md.get_upper_limit(i);
           })
      .def("set_upper_limit",
           [](lp_model& md, size_t i, double v) {
             check_col(md, i);
             md.set_upper_limit(i, v);
           })
      .def("get_lower_limits", [](const lp_model& md) { return vec_d(md.get_lower_limits()); })
      .def("get_upper_limits", [](const lp_model& md) { return vec_d(md.get_upper_limits()); })
      .def("get_objective_coef",
           [](const lp_model& md, size_t i) {
             check(i, md.get_objective_vector().size(), "objective");
             return md.get_objective_coef(i);
           })
      .def("set_objective_coef",
           [](lp_model& md, size_t i, double v) {
             check(i, md.get_objective_vector().size(), "objective");
             md.set_objective_coef(i, v);
           })
      .def("get_objective_vector", [](const lp_model& md) { return vec_d(md.get_objective_vector()); })
      .def("set_objective_vector", &lp_model::set_objective_vector)
      .def("calc_non_zero_objective_cell_count", &lp_model::calc_non_zero_objective_cell_count)
      .def("get_objective_quad_item", &lp_model::get_objective_quad_item)
      .def("set_objective_quad_item",
           [](lp_model& md, size_t i, size_t j, double v) {
             check(i, md.get_fucols(), "column");
             check(j, md.get_fucols(), "column");
             md.set_objective_quad_item(i, j, v);
           })
      .def("get_objective_quad", [](const lp_model& md) { return sp_mat_d(md.get_objective_quad()); })
      .def("get_objective_quad_count", &lp_model::get_objective_quad_count)
      .def("get_objective_quad_dim", &lp_model::get_objective_quad_dim)
      .def("set_to_zero_objective_vector", &lp_model::set_to_zero_objective_vector)
      .def("get_objective_scale_factor", &lp_model::get_objective_scale_factor)
      .def("clear_objective_quad", &lp_model::clear_objective_quad)
      .def("invert_objective_function", &lp_model::invert_objective_function)
      .def("is_inverted_objective_function", &lp_model::is_inverted_objective_function)
      .def("get_objective_offset", &lp_model::get_objective_offset)
      .def("get_left_border",
           [](const lp_model& md, size_t i) {
             check_row(md, i);
             return md.get_left_border(i);
           })
      .def("get_right_border",
           [](const lp_model& md, size_t i) {
             check_row(md, i);
             return md.get_right_border(i);
           })
      .def("get_left_border_values", [](const lp_model& md) { return vec_d(md.get_left_border_values()); })
      .def("get_right_border_values", [](const lp_model& md) { return vec_d(md.get_right_border_values()); })
      .def("set_left_border",
           [](lp_model& md, size_t i, double v) {
             check_row(md, i);
             md.set_left_border(i, v);
           })
      .def("set_right_border",
           [](lp_model& md, size_t i, double v) {
             check_row(md, i);
             md.set_right_border(i, v);
           })
      .def("get_non_zero_inf_left_borders", &lp_model::get_non_zero_inf_left_borders)
      .def("get_non_zero_inf_right_borders", &lp_model::get_non_zero_inf_right_borders)
      // These three answer false or 0 themselves for an index beyond the model.
      .def("get_a_column_data", &lp_model::get_a_column_data)
      .def("get_a_column_sp_data", &lp_model::get_a_column_sp_data)
      .def("get_cell_value", &lp_model::get_cell_value)
      .def("set_scaling", &lp_model::set_scaling)
      .def("get_row_scale", [](const lp_model& md) { return vec_d(md.get_row_scale()); })
      .def("get_col_scale", [](const lp_model& md) { return vec_d(md.get_col_scale()); })
      .def("reset_scaling", &lp_model::reset_scaling)
      .def("apply_scaling", &lp_model::apply_scaling)
      .def("restore_solution_after_scaling", &lp_model::restore_solution_after_scaling)
      .def("get_cells", &lp_model::get_cells)
      .def("clear_constraint_matrix", &lp_model::clear_constraint_matrix)
      .def("add_row_to_constraint_matrix", &lp_model::add_row_to_constraint_matrix)
      .def("add_column_to_constraint_matrix", &lp_model::add_column_to_constraint_matrix)
      .def("load_cell_to_constraint_matrix",
           [](lp_model& md, size_t r, size_t j, double v) {
             check(r, md.get_rows(), "row");
             check(j, md.get_cols(), "column");
             return md.load_cell_to_constraint_matrix(r, j, v);
           })
      .def("set_initial_constraint_cell_count", &lp_model::set_initial_constraint_cell_count)
      .def("rebuild_constraint_matrix_mesh", &lp_model::rebuild_constraint_matrix_mesh)
      .def("get_solution", [](const lp_model& md) { return std::make_shared<lp_solution>(md.get_solution()); })
      .def("get_objective_value", &lp_model::get_objective_value)
      .def("calc_objective_value", &lp_model::calc_objective_value)
      .def("calc_var_scope_type_count", &lp_model::calc_var_scope_type_count)
      .def("calc_row_count_by_type", &lp_model::calc_row_count_by_type)
      .def("calc_equality_count", &lp_model::calc_equality_count)
      .def("calc_less_inequality_count", &lp_model::calc_less_inequality_count)
      .def("calc_greater_inequality_count", &lp_model::calc_greater_inequality_count)
      .def("check_inequality_counters", &lp_model::check_inequality_counters)
      .def("get_input_solution", [](const lp_model& md) { return std::make_shared<lp_solution>(md.get_input_solution()); })
      .def("set_input_solution", &lp_model::set_input_solution)
      .def("set_solution", &lp_model::set_solution)
      .def("check_solution_size", &lp_model::check_solution_size)
      .def("is_solution_valid", &lp_model::is_solution_valid)
      .def("calc_own_objective_value", &lp_model::calc_own_objective_value)
      .def("calc_objective_quad_part", &lp_model::calc_objective_quad_part)
      .def("get_solution_info", [](const lp_model& md) { return md.get_solution_info(); })
      .def("solution_info", [](const lp_model& md) { return md.get_solution_info(); })
      .def("set_solution_info", &lp_model::set_solution_info)
      .def("get_solution_x",
           [](const lp_model& md, size_t i) {
             check_x(md, i);
             return md.get_solution_x(i);
           })
      .def("set_solution_x",
           [](lp_model& md, size_t i, double v) {
             check_x(md, i);
             md.set_solution_x(i, v);
           })
      .def("add_solution_x",
           [](lp_model& md, size_t i, double v) {
             check_x(md, i);
             md.add_solution_x(i, v);
           })
      .def("reset_solution", &lp_model::reset_solution)
      .def("get_result_status", &lp_model::get_result_status)
      .def("save_output_statistics", &lp_model::save_output_statistics)
      .def("save_solution", &lp_model::save_solution)
      .def("solution_verification", &lp_model::solution_verification, py::arg("show"), py::arg("in_eps") = 1e-06)
      .def("column_info_to_string", [](const lp_model& md) {
        std::string text;
        md.column_info_to_string(text);
        return text;
      });
}

}  // namespace plivex
