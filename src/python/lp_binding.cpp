// Python classes of the LP data model: row, column and block records, lp_solution, lp_storage.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstdio>
#include <limits>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "core/math/value_text.hpp"
#include "model/linear_expression_array.hpp"
#include "model/lp_solution.hpp"
#include "model/lp_storage.hpp"
#include "python/bindings.hpp"

namespace py = pybind11;

namespace plivex {

namespace {

using zr::lp::column_info;
using zr::lp::ineq_type;
using zr::lp::lp_solution;
using zr::lp::lp_storage;
using zr::lp::name_string;
using zr::lp::row_info;
using zr::lp::var_type;
using zr::lp::variable_block_info;

name_string to_name(const std::string& s) { return name_string(s.c_str(), 250); }

// Columns and rows added by name refuse a name longer than a name_string holds: cut, two names could
// become one column or row.
name_string checked_name(const std::string& s) {
  if (s.size() > 250)
    throw py::value_error("name of " + std::to_string(s.size()) + " bytes: names are limited to 250 bytes");
  return name_string(s.c_str(), 250);
}

std::string value_text(double v) { return std::string(zr::math::value_to_string(v, "%g").c_str()); }

// Index arguments out of range raise IndexError instead of reaching the native side.
void check_index(size_t i, size_t n, const char* what) {
  if (i >= n) throw py::index_error(std::string(what) + " index " + std::to_string(i) + " out of range (count " +
                                    std::to_string(n) + ")");
}

// What an index argument of the storage counts; each kind names itself in the IndexError.
enum class index_of { row, column, block, cell };

// Checks an index of the storage; returns it.
size_t checked(const lp_storage& s, index_of kind, size_t i) {
  switch (kind) {
    case index_of::row: check_index(i, s.get_row_count(), "row"); break;
    case index_of::column: check_index(i, s.get_col_count(), "column"); break;
    case index_of::block: check_index(i, s.get_var_block_info_count(), "variable block"); break;
    case index_of::cell: check_index(i, s.get_cell_count(), "cell"); break;
  }
  return i;
}

// A member whose first argument is an index of kind K, bound so that the index is checked first;
// the result goes to Python by value.
template <index_of K, class R, class... A>
auto on(R (lp_storage::*f)(size_t, A...)) {
  return [f](lp_storage& s, size_t i, A... a) -> std::remove_cvref_t<R> { return (s.*f)(checked(s, K, i), a...); };
}
template <index_of K, class R, class... A>
auto on(R (lp_storage::*f)(size_t, A...) const) {
  return [f](const lp_storage& s, size_t i, A... a) -> std::remove_cvref_t<R> {
    return (s.*f)(checked(s, K, i), a...);
  };
}
// The same for two leading indices, checked in order.
template <index_of K1, index_of K2, class R, class... A>
auto on(R (lp_storage::*f)(size_t, size_t, A...)) {
  return [f](lp_storage& s, size_t i, size_t j, A... a) -> R {
    checked(s, K1, i);
    checked(s, K2, j);
    return (s.*f)(i, j, a...);
  };
}
template <index_of K1, index_of K2, class R, class... A>
auto on(R (lp_storage::*f)(size_t, size_t, A...) const) {
  return [f](const lp_storage& s, size_t i, size_t j, A... a) -> R {
    checked(s, K1, i);
    checked(s, K2, j);
    return (s.*f)(i, j, a...);
  };
}

constexpr index_of row = index_of::row;
constexpr index_of col = index_of::column;
constexpr index_of block = index_of::block;

}  // namespace

void bind_lp_infos(py::module_& m) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  constexpr uint64_t no_block = std::numeric_limits<uint64_t>::max();
  py::class_<row_info>(m, "row_info")
      .def(py::init<>())
      .def(py::init<const row_info&>())
      .def(py::init([](const std::string& name, ineq_type t, double left, double right) {
             return row_info(to_name(name), t, left, right);
           }),
           py::arg("name"), py::arg("iet"), py::arg("left") = -inf, py::arg("right") = inf)
      .def("get_name", [](const row_info& r) { return std::string(r.get_name().c_str()); })
      .def("set_name", [](row_info& r, const std::string& n) { r.set_name(to_name(n)); })
      .def("get_left_border", &row_info::get_left_border)
      .def("get_right_border", &row_info::get_right_border)
      .def("set_left_border", &row_info::set_left_border)
      .def("set_right_border", &row_info::set_right_border)
      .def("add_left_border", &row_info::add_left_border)
      .def("add_right_border", &row_info::add_right_border)
      .def("set_borders", &row_info::set_borders)
      .def("reset_borders", &row_info::reset_borders)
      .def("get_range", &row_info::get_range)
      .def("is_border_free", &row_info::is_border_free)
      .def("is_border_fixed", &row_info::is_border_fixed)
      .def("validate_border", &row_info::validate_border)
      .def("get_ineq_type", &row_info::get_ineq_type)
      .def("set_ineq_type", &row_info::set_ineq_type)
      .def("get_ineq_char", [](const row_info& r) { return std::string(r.get_ineq_char()); })
      .def("set_name_iet",
           [](row_info& r, const std::string& n, ineq_type t) {
             r.set_name(to_name(n));
             r.set_ineq_type(t);
           })
      .def("left_border_to_string", [](const row_info& r) { return value_text(r.get_left_border()); })
      .def("right_border_to_string", [](const row_info& r) { return value_text(r.get_right_border()); })
      .def("to_string", [](const row_info& r) { return std::string(r.to_string()); });

  // Binary columns get the bounds 0 and 1 whatever was passed (the data model's constructor).
  py::class_<column_info>(m, "column_info")
      .def(py::init<>())
      .def(py::init<const column_info&>())
      .def(py::init([](const std::string& name, double lower, double upper, uint64_t block, var_type t) {
             return column_info(to_name(name), lower, upper, block, t);
           }),
           py::arg("name"), py::arg("lower_var_bound") = 0.0, py::arg("upper_var_bound") = inf,
           py::arg("var_block_index") = no_block, py::arg("var_tp") = var_type::floating)
      .def("get_name", [](const column_info& c) { return std::string(c.get_name().c_str()); })
      .def("set_name", [](column_info& c, const std::string& n) { c.set_name(to_name(n)); })
      .def("set_var_type", &column_info::set_var_type)
      .def("get_var_type", &column_info::get_var_type)
      .def("is_double", &column_info::is_double)
      .def("is_integer", &column_info::is_integer)
      .def("is_binary", &column_info::is_binary)
      .def("is_semi", &column_info::is_semi)
      .def("is_semi_int", &column_info::is_semi_int)
      .def("set_var_block_index", &column_info::set_var_block_index)
      .def("get_var_block_index", &column_info::get_var_block_index)
      .def("get_lower_var_bound", &column_info::get_lower_var_bound)
      .def("get_upper_var_bound", &column_info::get_upper_var_bound)
      .def("set_var_bound", &column_info::set_var_bound)
      .def("set_lower_var_bound", &column_info::set_lower_var_bound)
      .def("set_upper_var_bound", &column_info::set_upper_var_bound)
      .def("set_var_as_free", &column_info::set_var_as_free)
      .def("set_var_as_positive", &column_info::set_var_as_positive)
      .def("set_var_as_negative", &column_info::set_var_as_negative)
      .def("set_var_as_fixed", &column_info::set_var_as_fixed)
      .def("is_var_free", &column_info::is_var_free)
      .def("is_var_fixed", &column_info::is_var_fixed)
      .def("is_var_boxed", &column_info::is_var_boxed)
      .def("is_var_positive", &column_info::is_var_positive)
      .def("is_var_negative", &column_info::is_var_negative)
      .def("is_default_bound", &column_info::is_default_bound)
      .def("is_valid_var_bound", &column_info::is_valid_var_bound)
      .def("validate_bound", &column_info::validate_bound)
      .def("validate_binary", &column_info::validate_binary)
      .def("validate_integer", &column_info::validate_integer)
      .def("add_lower_var_bound", &column_info::add_lower_var_bound)
      .def("add_upper_var_bound", &column_info::add_upper_var_bound)
      .def("set_binary", &column_info::set_binary)
      .def("set_double", &column_info::set_double)
      .def("set_integer", &column_info::set_integer)
      .def("set_semi", &column_info::set_semi)
      .def("set_semi_int", &column_info::set_semi_int)
      .def("lower_var_bound_to_str", [](const column_info& c) { return value_text(c.get_lower_var_bound()); })
      .def("upper_var_bound_to_str", [](const column_info& c) { return value_text(c.get_upper_var_bound()); })
      .def("get_var_scope_type", &column_info::get_var_scope_type)
      .def("is_valid", &column_info::is_valid)
      .def("to_string", [](const column_info& c) { return std::string(c.to_string()); });

  py::class_<variable_block_info, column_info>(m, "variable_block_info")
      .def(py::init<>())
      .def(py::init<const variable_block_info&>())
      .def(py::init([](const std::string& name, const zr::math::mdn_shape& shape, double lower, double upper,
                       uint64_t block, var_type t) {
             return variable_block_info(to_name(name), shape, lower, upper, block, t);
           }),
           py::arg("name"), py::arg("in_shape"), py::arg("lower_bound") = 0.0, py::arg("upper_bound") = inf,
           py::arg("block_index") = no_block, py::arg("var_tp") = var_type::floating)
      .def("get_item_count", &variable_block_info::get_item_count)
      .def("get_initial_shift", &variable_block_info::get_initial_shift)
      .def("set_initial_shift", &variable_block_info::set_initial_shift)
      .def("get_var_index_by_pos", &variable_block_info::get_var_index_by_pos)
      .def("get_shape", [](const variable_block_info& b) { return std::make_shared<zr::math::mdn_shape>(b.get_shape()); })
      .def("get_var_index_by_ushape",
           [](const variable_block_info& b, const std::vector<uint32_t>& idx) {
             if (idx.size() != 9) throw py::type_error("a list of exactly nine indexes is required");
             zr::math::shape_t s;
             for (size_t k = 0; k < 9; ++k) s[k] = idx[k];
             return b.get_var_index_by_ushape(s);
           })
      .def("get_var_index_by_uinfo",
           [](const variable_block_info& b, const std::vector<int64_t>& idx) -> uint64_t {
             zr::math::shape_t s{};
             if (!idx.empty() && idx.size() <= 9)
               for (size_t k = 0; k < idx.size(); ++k) {
                 if (idx[k] > static_cast<int64_t>(std::numeric_limits<uint32_t>::max()))
                   return std::numeric_limits<uint64_t>::max();
                 if (idx[k] > 0) s[k] = static_cast<uint32_t>(idx[k]);
               }
             const auto& shape = b.get_shape();
             const unsigned long pos = shape.get_pos(s);
             return pos < shape.get_item_count() ? b.get_initial_shift() + pos : std::numeric_limits<uint64_t>::max();
           })
      .def("init", [](variable_block_info& b, const std::string& name, const zr::math::mdn_shape& shape, double lower,
                      double upper, uint64_t block, var_type t) {
        // Re-initialised in place with the bounds exactly as passed, also for a binary type.
        b = variable_block_info(to_name(name), shape, lower, upper, block, t);
        b.set_var_bound(lower, upper);
      });

}

void bind_lp_solution(py::module_& m) {
  py::class_<lp_solution, std::shared_ptr<lp_solution>>(m, "lp_solution")
      .def(py::init<>())
      .def(py::init<const lp_solution&>())
      .def("init", &lp_solution::init)
      .def("clear", &lp_solution::clear)
      .def("set", &lp_solution::set)
      .def("resize_x", &lp_solution::resize_x)
      .def("get_x_size", &lp_solution::get_x_size)
      .def("calc_non_zero_x_count", &lp_solution::calc_non_zero_x_count)
      .def("get_x",
           [](const lp_solution& s, size_t i) {
             check_index(i, s.get_x_size(), "solution value");
             return s.get_x(i);
           })
      .def("set_x",
           [](lp_solution& s, size_t i, double v) {
             check_index(i, s.get_x_size(), "solution value");
             s.set_x(i, v);
           })
      .def("get_full_x", [](const lp_solution& s) { return zr::math::vec_t<double>(s.get_full_x()); })
      .def("set_full_x", &lp_solution::set_full_x)
      .def("add_x",
           [](lp_solution& s, size_t i, double v) {
             check_index(i, s.get_x_size(), "solution value");
             s.add_x(i, v);
           })
      .def("mul_x",
           [](lp_solution& s, size_t i, double v) {
             check_index(i, s.get_x_size(), "solution value");
             s.mul_x(i, v);
           })
      .def("is_valid", &lp_solution::is_valid)
      .def("set_valid", &lp_solution::set_valid)
      .def("get_objective_value", &lp_solution::get_objective_value)
      .def("set_objective_value", &lp_solution::set_objective_value);
}

void bind_lp_storage(py::module_& m) {
  py::class_<lp_storage, std::shared_ptr<lp_storage>>(m, "lp_storage")
      .def(py::init<>())
      .def(py::init<const lp_storage&>())
      // rows
      .def("get_row_count", &lp_storage::get_row_count)
      .def("add_row_info",
           [](lp_storage& s, ineq_type t, const std::string& name) {
             return s.add_row(checked_name(name), t, -std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::infinity());
           })
      .def("get_row_info", on<row>(&lp_storage::get_row_info))
      .def("get_row_infos",
           [](const lp_storage& s) {
             std::vector<row_info> out;
             for (size_t i = 0; i < s.get_row_count(); ++i) out.push_back(s.get_row_info(i));
             return out;
           })
      .def("set_row_borders", on<row>(&lp_storage::set_row_borders))
      .def("set_row_left_border", on<row>(&lp_storage::set_row_left_border))
      .def("set_row_right_border", on<row>(&lp_storage::set_row_right_border))
      .def("set_row_rhs", on<row>(&lp_storage::set_row_rhs))
      .def("set_row_range", on<row>(&lp_storage::set_row_range))
      .def("create_ineq_type_by_borders", &lp_storage::create_ineq_type_by_borders)
      .def("calc_non_zero_inf_left_border_count", &lp_storage::calc_non_zero_inf_left_border_count)
      .def("calc_non_zero_inf_right_border_count", &lp_storage::calc_non_zero_inf_right_border_count)
      // columns
      .def("get_col_count", &lp_storage::get_col_count)
      .def("add_var", [](lp_storage& s, const std::string& name) { return s.add_var(checked_name(name)); })
      .def("get_col_info", on<col>(&lp_storage::get_col_info))
      .def("get_col_infos",
           [](const lp_storage& s) {
             std::vector<column_info> out;
             for (size_t i = 0; i < s.get_col_count(); ++i) out.push_back(s.get_col_info(i));
             return out;
           })
      .def("set_lower_var_bound", on<col>(&lp_storage::set_lower_var_bound))
      .def("set_upper_var_bound", on<col>(&lp_storage::set_upper_var_bound))
      .def("set_var_bound_info", on<col>(&lp_storage::set_var_bound_info))
      .def("set_spec_var_type", on<col>(&lp_storage::set_spec_var_type))
      .def("get_var_type", on<col>(&lp_storage::get_var_type))
      .def("calc_vars_by_type_count", &lp_storage::calc_vars_by_type_count)
      .def("is_mip", &lp_storage::is_mip)
      .def("calc_var_bound_count", &lp_storage::calc_var_bound_count)
      .def("check_column_infos", &lp_storage::check_column_infos)
      // variable blocks
      .def("create_variable_block",
           [](lp_storage& s, const std::string& name, const std::vector<int>& dims, var_type t, double lower,
              double upper) {
             zr::zr_vector<int> d;
             for (int v : dims) d.push_back(v);
             return s.create_variable_block(to_name(name), d, t, lower, upper);
           })
      .def("get_var_block_info_count", &lp_storage::get_var_block_info_count)
      .def("get_var_block_info", on<block>(&lp_storage::get_var_block_info))
      .def("build_var_map", &lp_storage::build_var_map)
      // cells
      .def("add_cell", on<row, col>(&lp_storage::add_cell))
      .def("get_cell_count", &lp_storage::get_cell_count)
      .def("get_cell",
           [](const lp_storage& s, size_t i) {
             const auto& c = s.get_cell(checked(s, index_of::cell, i));
             return py::make_tuple(c.row, c.col, c.value);
           })
      .def("get_common_cell_count", &lp_storage::get_common_cell_count)
      .def("clear_cells", &lp_storage::clear_cells)
      // objective
      .def("get_objective", [](const lp_storage& s) { return zr::math::vec_t<double>(s.get_objective()); })
      .def("get_objective_count", &lp_storage::get_objective_count)
      .def("update_objective_size", &lp_storage::update_objective_size)
      .def("add_objective_item", on<col>(&lp_storage::add_objective_item))
      .def("get_objective_coef", on<col>(&lp_storage::get_objective_coef))
      .def("calc_non_zero_objective_cell_count", &lp_storage::calc_non_zero_objective_cell_count)
      .def("get_objective_offset", &lp_storage::get_objective_offset)
      .def("set_objective_offset", &lp_storage::set_objective_offset)
      .def("add_objective_offset", &lp_storage::add_objective_offset)
      .def("get_maximization", &lp_storage::get_maximization)
      .def("set_maximization", &lp_storage::set_maximization)
      .def("get_objective_sense_str", [](const lp_storage& s) { return std::string(s.get_objective_sense_str()); })
      .def("set_objective_quad_item", on<col, col>(&lp_storage::set_objective_quad_item))
      .def("get_objective_quad_item", on<col, col>(&lp_storage::get_objective_quad_item))
      .def("get_objective_quad_count", &lp_storage::get_objective_quad_count)
      .def("is_objective_quadratic", &lp_storage::is_objective_quadratic)
      // names and whole storage
      .def("get_file_name", &lp_storage::get_file_name)
      .def("set_file_name", &lp_storage::set_file_name)
      .def("get_model_name", &lp_storage::get_model_name)
      .def("set_model_name", &lp_storage::set_model_name)
      .def("get_objective_name", &lp_storage::get_objective_name)
      .def("set_objective_name", &lp_storage::set_objective_name)
      .def("get_file_size", &lp_storage::get_file_size)
      .def("get_input_solution", [](const lp_storage& s) { return std::make_shared<lp_solution>(s.get_input_solution()); })
      .def("set_input_solution", &lp_storage::set_input_solution)
      .def("clear_input_solution", &lp_storage::clear_input_solution)
      .def("is_empty", &lp_storage::is_empty)
      .def("reset_data", &lp_storage::reset_data)
      .def("validate_data", &lp_storage::validate_data)
      .def("to_string", [](const lp_storage& s) { return std::string(s.to_string()); })
      .def("to_string_ex", [](const lp_storage& s) { return std::string(s.to_string_ex()); })
      // expressions, names and the rest of the row and column access
      .def("add_row_from_expression",
           [](lp_storage& s, const zr::lp::linear_expression& e, const std::string& name) {
             return static_cast<uint64_t>(s.add_row_from_expression(e, to_name(name)));
           })
      .def(
          "add_rows_from_expressions",
          [](lp_storage& s, const zr::lp::linear_expression_array& a, const std::vector<std::string>& names) {
            return s.add_rows_from_expressions(a.get_items(), names);
          },
          py::arg("expr_array"), py::arg("row_names") = std::vector<std::string>())
      .def(
          "add_rows_from_expressions",
          [](lp_storage& s, const std::vector<zr::lp::linear_expression>& list, const std::vector<std::string>& names) {
            zr::zr_vector<zr::lp::linear_expression> items;
            items.reserve(list.size());
            for (const auto& e : list) items.push_back(e);
            return s.add_rows_from_expressions(items, names);
          },
          py::arg("expr_list"), py::arg("row_names") = std::vector<std::string>())
      .def("add_objective_from_expression", &lp_storage::add_objective_from_expression)
      .def("add_objective_from_quad_expression", &lp_storage::add_objective_from_quad_expression)
      .def("add_mat_cell", &lp_storage::add_mat_cell)
      .def("check_cleaning_cells", &lp_storage::check_cleaning_cells)
      .def("check_counters",
           [](const lp_storage& s, int64_t count) {
             const size_t n_obj = s.calc_non_zero_objective_cell_count();
             const size_t n_mat = s.get_cell_count();
             const int64_t all = static_cast<int64_t>(n_obj + n_mat);
             if (all == count) return py::make_tuple(true, std::string());
             char text[2042];
             std::snprintf(text, sizeof text,
                           "wrong number of non-zero cells: read cells from lines(%lld) != common cell count{ all(%zd) "
                           "= mat(%zd) + objs(%zd) } _ Difference = %lld.",
                           static_cast<long long>(count), static_cast<size_t>(all), n_mat, n_obj,
                           static_cast<long long>(count - all));
             return py::make_tuple(false, std::string(text));
           })
      .def("get_cells", [](const lp_storage& s) { return s.get_cells().size(); })
      .def("clear_objective_quad", &lp_storage::clear_objective_quad)
      .def("clear_objective_linear", &lp_storage::clear_objective_linear)
      .def("init_objective_quad", &lp_storage::init_objective_quad)
      .def("get_objective_quad",
           [](const lp_storage& s) { return zr::math::sparse_matrix_t<double>(s.get_objective_quad()); })
      .def("get_objective_scale_factor", &lp_storage::get_objective_scale_factor)
      .def("set_objective_scale_factor", &lp_storage::set_objective_scale_factor)
      .def("get_variable_min", &lp_storage::get_variable_min)
      .def("set_variable_min", &lp_storage::set_variable_min)
      .def("get_variable_max", &lp_storage::get_variable_max)
      .def("set_variable_max", &lp_storage::set_variable_max)
      .def("get_ineq_type", on<row>(&lp_storage::get_ineq_type))
      .def("get_row_name",
           [](const lp_storage& s, size_t i) { return std::string(s.get_row_info(checked(s, row, i)).get_name().c_str()); })
      .def("get_row_left_border", on<row>(&lp_storage::get_row_left_border))
      .def("get_row_right_border", on<row>(&lp_storage::get_row_right_border))
      .def("get_row_range", on<row>(&lp_storage::get_row_range))
      .def("is_row_border_fixed", on<row>(&lp_storage::is_row_border_fixed))
      .def("set_row_info_by_index",
           [](lp_storage& s, size_t i, ineq_type t, const std::string& name) {
             if (i >= s.get_row_count()) return false;
             row_info& r = s.row_info_ref(i);
             r.set_name(to_name(name));
             r.set_ineq_type(t);
             return true;
           })
      .def("get_new_row_name",
           [](const lp_storage& s, size_t i) {
             if (i < s.get_row_count()) return std::string(s.get_row_info(i).get_name().c_str());
             return "row_" + std::to_string(i);
           })
      .def("get_var_name",
           [](const lp_storage& s, size_t i) { return std::string(s.get_col_info(checked(s, col, i)).get_name().c_str()); })
      .def("get_new_var_name",
           [](const lp_storage& s, size_t i) {
             if (i < s.get_col_count()) return std::string(s.get_col_info(i).get_name().c_str());
             return "var_" + std::to_string(i);
           })
      .def("set_col_name_by_index",
           [](lp_storage& s, size_t i, const std::string& name) {
             if (i >= s.get_col_count()) return false;
             s.col_info(i).set_name(to_name(name));
             return true;
           })
      .def("col_info", on<col>(&lp_storage::col_info))
      .def("get_lower_var_bound", on<col>(&lp_storage::get_lower_var_bound))
      .def("get_upper_var_bound", on<col>(&lp_storage::get_upper_var_bound))
      .def("resize_col_infos_memory",
           [](lp_storage& s, size_t n) {
             // Cutting columns that cells, objective entries or blocks still use would leave
             // the storage pointing past its column list.
             if (n < s.get_col_count()) {
               for (const auto& c : s.get_cells())
                 if (c.col >= n) throw py::value_error("resize_col_infos_memory: a cell uses a column that would be cut");
               for (size_t j = n; j < s.get_objective_count(); ++j)
                 if (s.get_objective().get(j) != 0.0)
                   throw py::value_error("resize_col_infos_memory: the objective uses a column that would be cut");
               if (s.get_objective_quad_count() > 0 && s.get_objective_quad().get_cols() > n)
                 throw py::value_error("resize_col_infos_memory: the quadratic objective uses a column that would be cut");
               for (size_t b = 0; b < s.get_var_block_info_count(); ++b) {
                 const auto& blk = s.get_var_block_info(b);
                 if (blk.get_initial_shift() + blk.get_item_count() > n)
                   throw py::value_error("resize_col_infos_memory: a variable block uses a column that would be cut");
               }
             }
             s.resize_col_infos_memory(n);
           })
      .def("set_var_as_binary", on<col>(&lp_storage::set_var_as_binary))
      .def("set_var_as_double", on<col>(&lp_storage::set_var_as_double))
      .def("set_var_as_integer", on<col>(&lp_storage::set_var_as_integer))
      .def("set_var_as_semi", on<col>(&lp_storage::set_var_as_semi))
      .def("set_var_as_semi_int", on<col>(&lp_storage::set_var_as_semi_int))
      .def("set_var_as_free", on<col>(&lp_storage::set_var_as_free))
      .def("set_var_as_positive", on<col>(&lp_storage::set_var_as_positive))
      .def("set_var_as_negative", on<col>(&lp_storage::set_var_as_negative))
      .def("set_var_as_fixed", on<col>(&lp_storage::set_var_as_fixed))
      .def("set_input_solutionv", &lp_storage::set_input_solutionv)
      .def("get_var_map",
           [](const lp_storage& s) {
             std::map<std::string, uint64_t> out;
             for (const auto& [name, index] : s.get_var_map()) out[std::string(name.c_str())] = index;
             return out;
           })
      .def("get_var_index_by_full_name",
           [](const lp_storage& s, const std::string& name) -> uint64_t {
             const auto it = s.get_var_map().find(to_name(name));
             return it != s.get_var_map().end() ? it->second : std::numeric_limits<uint64_t>::max();
           })
      .def("exist_block_name",
           [](const lp_storage& s, const std::string& name) {
             const name_string n = to_name(name);
             for (size_t i = 0; i < s.get_var_block_info_count(); ++i)
               if (std::string(s.get_var_block_info(i).get_name().c_str()) == n.c_str()) return true;
             return false;
           })
      .def("get_var_block_by_name",
           [](const lp_storage& s, const std::string& name) {
             const name_string n = to_name(name);
             for (size_t i = 0; i < s.get_var_block_info_count(); ++i)
               if (std::string(s.get_var_block_info(i).get_name().c_str()) == n.c_str()) return s.get_var_block_info(i);
             return variable_block_info(to_name("invalid_column_name"), zr::math::mdn_shape(1u), 0.0,
                                        std::numeric_limits<double>::infinity(), std::numeric_limits<uint64_t>::max(),
                                        var_type::floating);
           })
      .def("get_var_block_infos",
           [](const lp_storage& s) {
             std::vector<variable_block_info> out;
             for (size_t i = 0; i < s.get_var_block_info_count(); ++i) out.push_back(s.get_var_block_info(i));
             return out;
           })
      .def("var_block_info", on<block>(&lp_storage::get_var_block_info))
      .def("save_input_statistics", &lp_storage::save_input_statistics)
      .def("resize_row_infos_memory", [](lp_storage& s, size_t n) {
        if (n < s.get_row_count())
          for (const auto& c : s.get_cells())
            if (c.row >= n) throw py::value_error("resize_row_infos_memory: a cell uses a row that would be cut");
        s.resize_row_infos_memory(n);
      });
}

}  // namespace plivex
