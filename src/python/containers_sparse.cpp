// Cells, sparse vectors and sparse matrices.
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/math/cells.hpp"
#include "core/math/sparse_matrix.hpp"
#include "core/math/sparse_vector.hpp"
#include "core/math/vec.hpp"
#include "python/containers_common.hpp"

namespace plivex::containers {

namespace {

template <class T>
void declare_sp_cell(py::module_& m, const std::string& suffix) {
  using C = zr::math::sparse_cell_t<T>;
  py::class_<C, std::shared_ptr<C>>(m, ("sp_cell_" + suffix).c_str())
      .def(py::init<>())
      .def(py::init([](uint64_t i, T v) { return C(i, v); }))
      .def_readwrite("idx", &C::idx)
      .def_readwrite("value", &C::value)
      .def("value_to_str", &C::value_to_str);
}

template <class T>
void declare_mat_cell(py::module_& m, const std::string& suffix) {
  using C = zr::math::matrix_cell_t<T>;
  py::class_<C, std::shared_ptr<C>>(m, ("mat_cell_" + suffix).c_str())
      .def(py::init<>())
      .def(py::init([](uint64_t r, uint64_t c, T v) { return C(r, c, v); }))
      .def_readwrite("row", &C::row)
      .def_readwrite("col", &C::col)
      .def_readwrite("value", &C::value)
      .def("reset", &C::reset)
      .def("value_to_str", &C::value_to_str);
}

template <class T>
void declare_sp_mcell(py::module_& m, const std::string& suffix) {
  using C = zr::math::sparse_mcell_t<T>;
  py::class_<C, std::shared_ptr<C>>(m, ("sp_mcell_" + suffix).c_str())
      .def(py::init<>())
      .def(py::init([](uint64_t r, T v) { return C(r, v); }))
      .def(py::init([](const zr::math::sparse_cell_t<T>& cell) { return C(cell); }))
      .def_readwrite("row", &C::row)
      .def_readwrite("value", &C::value)
      .def("value_to_str", &C::value_to_str);
}

template <class T>
py::tuple sp_extreme(const zr::math::sparse_vector_t<T>& s, bool want_max, bool absolute) {
  const T big = std::numeric_limits<T>::max();
  T best = want_max ? -big : big;
  uint64_t at = no_index;
  for (const auto& c : s.cells) {
    const T x = absolute ? std::fabs(c.value) : c.value;
    if (want_max ? x > best : x < best) best = x, at = c.idx;
  }
  return py::make_tuple(static_cast<double>(best), at);
}

template <class T>
void declare_sp_vec(py::module_& m, const std::string& suffix) {
  using S = zr::math::sparse_vector_t<T>;
  using V = zr::math::vec_t<T>;
  const auto ref = py::return_value_policy::reference_internal;
  auto text = [](const S& s) { return std::string(s.to_string()); };
  py::class_<S, std::shared_ptr<S>>(m, ("sp_vec_" + suffix).c_str())
      .def(py::init<>())
      .def(py::init([](const S& o) { return S(o); }))
      .def(py::init([](const V& d) { return S(d); }))
      .def("__len__", &S::get_full_size)
      .def("__str__", text)
      .def("__repr__", text)
      .def("__getitem__", [](const S& s, int32_t i) { return s.get(static_cast<size_t>(static_cast<int64_t>(i))); })
      .def("__setitem__",
           [](S& s, uint64_t i, T v) {
             if (i == no_index) throw py::value_error("index too large");
             s.set_cell(i, v, true);
           })
      .def("__add__", &S::add_new)
      .def("__sub__", &S::sub_new)
      .def("to_string", text)
      .def("data_with_index_to_str", &S::data_with_index_to_str)
      .def("full_data_to_string",
           [](const S& s) {
             V d;
             s.get_full_vector(d);
             return d.to_string(" ", 5);
           })
      .def("reserve_cells",
           [](S& s, uint64_t n) {
             if (n > s.cells.max_size()) throw py::value_error("count exceeds the maximum size");
             s.reserve_cells(n);
           })
      .def("get_cell_count", &S::get_cell_count)
      .def("get_full_size", &S::get_full_size)
      .def("set_full_size", &S::set_full_size)
      .def("assign_from", &S::assign_from)
      .def("set_data", &S::set_data)
      .def("is_empty", &S::is_empty)
      .def("get_nonzero_cell_count", &S::get_nonzero_cell_count)
      .def("get_1_cell_count", &S::get_1_cell_count)
      .def("get_integer_cell_count", &S::get_integer_cell_count)
      .def("are_all_cells_integers", &S::are_all_cells_integers)
      .def("get_nonzero_indexes",
           [](const S& s) {
             std::vector<uint64_t> out;
             for (const auto& c : s.cells)
               if (!zr::math::is_zero_value(c.value)) out.push_back(c.idx);
             return out;
           })
      .def("get_nonzero_values",
           [](const S& s) {
             std::vector<double> out;
             for (const auto& c : s.cells)
               if (!zr::math::is_zero_value(c.value)) out.push_back(c.value);
             return out;
           })
      .def("get_full_sp_vector", [](const S& s, V& out) { return s.get_full_vector(out); })
      .def("get_data", [](const S& s) { return s.cells; })
      .def("sum_items", &S::sum_items)
      .def("sum_abs_items", &S::sum_abs_items)
      .def("sum_positive_items", &S::sum_positive_items)
      .def("sum_negative_items", &S::sum_negative_items)
      .def("length_sq", &S::length_sq)
      .def("length", &S::length)
      .def("dot", &S::dot)
      .def("dot_dense", &S::dot_dense)
      .def("is_equal", &S::is_equal)
      .def("get_cell",
           [](const S& s, uint64_t i) {
             auto it = std::lower_bound(s.cells.begin(), s.cells.end(), i,
                                        [](const auto& c, uint64_t k) { return c.idx < k; });
             if (i < s.full_size && it != s.cells.end() && it->idx == i)
               return py::make_tuple(true, static_cast<double>(it->value));
             return py::make_tuple(false, 0.0);
           })
      .def("get", &S::get)
      .def("set_cell",
           [](S& s, uint64_t i, T v, bool extend) {
             if (extend && i == no_index) throw py::value_error("index too large");
             return s.set_cell(i, v, extend);
           })
      .def("delete_cell", &S::delete_cell)
      .def("delete_zero_cells", &S::delete_zero_cells)
      .def("mul_cell_value", &S::mul_cell_value)
      .def("clear", &S::clear)
      .def("mul_num", &S::mul_num, ref)
      .def("mul_num_new", &S::mul_num_new)
      .def("div_num", &S::div_num, ref)
      .def("div_num_new", &S::div_num_new)
      .def("minus", &S::minus, ref)
      .def("minus_new", &S::minus_new)
      .def("add", &S::add, ref)
      .def("add_new", &S::add_new)
      .def("sub", &S::sub, ref)
      .def("sub_new", &S::sub_new)
      .def("add_new_dense", &S::add_new_dense)
      .def("sub_new_dense", &S::sub_new_dense)
      .def("mul_by_item_new", &S::mul_by_item_new)
      .def("mul_by_item_new_dense", &S::mul_by_item_new_dense)
      .def("find_min", [](const S& s) { return sp_extreme(s, false, false); })
      .def("find_max", [](const S& s) { return sp_extreme(s, true, false); })
      .def("find_abs_min", [](const S& s) { return sp_extreme(s, false, true); })
      .def("find_abs_max", [](const S& s) { return sp_extreme(s, true, true); });
}

// Row lists keep 32-bit column numbers and positions, so a shape stays below 2^32.
inline constexpr uint64_t max_extent = 0xffffffffu;

template <class M>
void check_cell(const M& a, uint64_t r, uint64_t c) {
  check_index(r, a.get_rows(), "row");
  check_index(c, a.get_cols(), "column");
}

template <class T>
void declare_sp_mat(py::module_& m, const std::string& suffix) {
  using M = zr::math::sparse_matrix_t<T>;
  using S = zr::math::sparse_vector_t<T>;
  using V = zr::math::vec_t<T>;
  auto text = [](const M& a) { return std::string(a.to_string()); };
  auto col_ok = [](const M& a, uint64_t c) { check_index(c, a.get_cols(), "column"); };
  auto row_ok = [](const M& a, uint64_t r) { check_index(r, a.get_rows(), "row"); };
  auto grow_ok = [](uint64_t r, uint64_t c) {
    if (r >= max_extent || c >= max_extent) throw py::value_error("row or column index too large");
  };
  py::class_<M, std::shared_ptr<M>>(m, ("sp_mat_" + suffix).c_str())
      .def(py::init<>())
      .def(py::init([](const M& o) { return M(o); }))
      .def("__str__", text)
      .def("__repr__", text)
      .def("to_string", text)
      .def("assign_from", &M::assign_from)
      .def("init",
           [](M& a, uint64_t n, uint64_t rows, uint64_t cols) {
             if (rows > max_extent || cols > max_extent) throw py::value_error("row or column count too large");
             M fresh;
             if (!fresh.init(n, rows, cols)) return false;
             a = std::move(fresh);
             return true;
           })
      .def("clear", &M::clear)
      .def("destroy", &M::destroy)
      .def("get_cols", &M::get_cols)
      .def("get_rows", &M::get_rows)
      .def("get_common_cell_count", &M::get_common_cell_count)
      .def("set_initial_cell_count", &M::set_initial_cell_count)
      .def("get_initial_cell_count", &M::get_initial_cell_count)
      .def("set_zero_count_threshold", &M::set_zero_count_threshold)
      .def("get_zero_count_threshold", &M::get_zero_count_threshold)
      .def("set_default_zero_count_threshold", &M::set_default_zero_count_threshold)
      .def("is_empty", &M::is_empty)
      .def("are_all_cells_integers", &M::are_all_cells_integers)
      .def("get_cell_count", &M::get_cell_count)
      .def("get_nonzero_cell_count_in_column", &M::get_nonzero_cell_count_in_column)
      .def("get_nonzero_cell_count_in_row", &M::get_nonzero_cell_count_in_row)
      .def("get_block",
           [col_ok](const M& a, uint64_t c) {
             col_ok(a, c);
             return a.columns[c].cells;
           })
      .def("is_column_empty",
           [col_ok](const M& a, uint64_t c) {
             col_ok(a, c);
             return a.is_column_empty(c);
           })
      .def("is_row_empty",
           [row_ok](const M& a, uint64_t r) {
             row_ok(a, r);
             return a.is_row_empty(r);
           })
      .def("get_row_data", [](const M& a, uint64_t r, V& out) { return a.get_row_data(r, out); })
      .def("get_row_sp_data", [](const M& a, uint64_t r, S& out) { return a.get_row_sp_data(r, out); })
      .def("get_column_data", [](const M& a, uint64_t c, V& out) { return a.get_column_data(c, out); })
      .def("get_column_sp_data", [](const M& a, uint64_t c, S& out) { return a.get_column_sp_data(c, out); })
      .def("set_column_data", &M::set_column_data)
      .def("get_cell_value",
           [](const M& a, uint64_t r, uint64_t c) {
             check_cell(a, r, c);
             const auto& cells = a.columns[c].cells;
             auto it = std::lower_bound(cells.begin(), cells.end(), r,
                                        [](const auto& cell, uint64_t k) { return cell.row < k; });
             if (it != cells.end() && it->row == r) return py::make_tuple(true, static_cast<double>(it->value));
             return py::make_tuple(false, 0.0);
           })
      .def("set_cell_value",
           [grow_ok](M& a, uint64_t r, uint64_t c, T v, bool grow) {
             if (grow) grow_ok(r, c);
             else check_cell(a, r, c);
             return a.set_cell_value(r, c, v, grow);
           })
      .def("get",
           [](const M& a, uint64_t r, uint64_t c) {
             check_cell(a, r, c);
             return a.get(r, c);
           })
      .def("set",
           [grow_ok](M& a, uint64_t r, uint64_t c, T v) {
             grow_ok(r, c);
             a.set(r, c, v);
           })
      .def("mul_cell_value",
           [](M& a, uint64_t r, uint64_t c, T v) {
             check_cell(a, r, c);
             return a.mul_cell_value(r, c, v);
           })
      .def("update_column_count",
           [](M& a, uint64_t n) {
             if (n > max_extent) throw py::value_error("column count too large");
             a.update_column_count(n);
           })
      .def("update_row_count",
           [](M& a, uint64_t n) {
             if (n > max_extent) throw py::value_error("row count too large");
             a.update_row_count(n);
           })
      .def("calc_cell_count_by_columns", &M::calc_cell_count_by_columns)
      .def("calc_cell_count_by_rows", &M::calc_cell_count_by_rows)
      .def("add_new_column",
           [](M& a, const S& s) {
             if (a.get_cols() >= max_extent || s.full_size > max_extent)
               throw py::value_error("matrix shape too large");
             return a.add_new_column(s);
           })
      .def("clear_column", &M::clear_column)
      .def("delete_column", &M::delete_column)
      .def("add_new_row",
           [](M& a, const S& s) {
             if (a.get_rows() >= max_extent) throw py::value_error("matrix shape too large");
             return a.add_new_row(s);
           })
      .def("clear_row", &M::clear_row)
      .def("delete_row", &M::delete_row)
      .def("delete_cell",
           [](M& a, uint64_t r, uint64_t c) {
             check_cell(a, r, c);
             return a.delete_cell(r, c);
           })
      .def("delete_cell_now",
           [](M& a, uint64_t r, uint64_t c) {
             check_cell(a, r, c);
             return a.delete_cell_now(r, c);
           })
      .def("check_for_excess_zeros", &M::check_for_excess_zeros)
      .def("delete_zero_cells", &M::delete_zero_cells)
      .def("swap_rows", &M::swap_rows)
      .def("swap_cols", &M::swap_cols)
      .def("mul_row_by_value",
           [row_ok](M& a, uint64_t r, T v) {
             row_ok(a, r);
             a.mul_row_by_value(r, v);
           })
      .def("mul_col_by_value",
           [col_ok](M& a, uint64_t c, T v) {
             col_ok(a, c);
             a.mul_col_by_value(c, v);
           })
      .def("mul_num", &M::mul_num)
      .def("mul_num_new", &M::mul_num_new)
      .def("add_with",
           [](M& a, const M& b, bool subtract) { return a.add_with(b, subtract); })
      .def("add_new", &M::add_new)
      .def("sub_new", &M::sub_new)
      .def("mult", [](const M& a, V& out, const V& b) { return a.mult(out, b); })
      .def("mul_mat_new", &M::mul_mat_new)
      .def("ftran", [](const M& a, V& out, const V& b) { return a.ftran(out, b); })
      .def("btran", [](const M& a, V& out, const V& b) { return a.btran(out, b); })
      .def("btran_ex1", [](const M& a, V& out, const V& b, T tol) { return a.btran_ex1(out, b, tol); })
      .def("dot_by_row", &M::dot_by_row)
      .def("dot_by_column", &M::dot_by_column)
      .def(
          "rectangular_product",
          [](M& a, const S& u, const S& v) -> M& {
            if (u.full_size > max_extent || v.full_size > max_extent)
              throw py::value_error("row or column count too large");
            M fresh;
            fresh.rectangular_product(u, v);
            a = std::move(fresh);
            return a;
          },
          py::return_value_policy::reference_internal)
      .def("set_values_row", &M::set_values_row)
      .def("add_values_row", &M::add_values_row)
      .def("sub_values_row", &M::sub_values_row)
      .def("mul_values_row", &M::mul_values_row)
      .def("div_values_row", &M::div_values_row)
      .def("set_values_col", &M::set_values_col)
      .def("add_values_col", &M::add_values_col)
      .def("sub_values_col", &M::sub_values_col)
      .def("mul_values_col", &M::mul_values_col)
      .def("div_values_col", &M::div_values_col)
      .def("load_cell",
           [](M& a, uint64_t r, uint64_t c, T v) {
             check_cell(a, r, c);
             return a.load_cell(r, c, v);
           })
      .def("rebuild_mesh_from_column_data", &M::rebuild_mesh_from_column_data)
      .def("create_identity",
           [](M& a, uint64_t n) {
             if (n > max_extent) throw py::value_error("identity size too large");
             M fresh;
             fresh.create_identity(n);
             a = std::move(fresh);
           })
      .def("sum_items", &M::sum_items)
      .def("sum_items_sq", &M::sum_items_sq)
      .def("row_to_string",
           [](const M& a, uint64_t r, bool by_columns) {
             std::string t;
             a.row_to_string(t, r, by_columns);
             return t;
           })
      .def("data_to_string",
           [](const M& a, bool by_columns) {
             std::string t;
             for (size_t r = 0; r < a.get_rows(); ++r) {
               a.row_to_string(t, r, by_columns);
               t += "\n";
             }
             return t;
           })
      .def("storage_column_to_string",
           [](const M& a) {
             std::string t;
             a.storage_column_to_string(t);
             return t;
           })
      .def("check_cell_counters", &M::check_cell_counters);
}

}  // namespace

void declare_cells(py::module_& m) {
  declare_sp_cell<float>(m, "float");
  declare_sp_cell<double>(m, "double");
  declare_mat_cell<float>(m, "float");
  declare_mat_cell<double>(m, "double");
  declare_sp_mcell<float>(m, "float");
  declare_sp_mcell<double>(m, "double");
}

void declare_sp_vecs(py::module_& m) {
  declare_sp_vec<float>(m, "float");
  declare_sp_vec<double>(m, "double");
}

void declare_sp_mats(py::module_& m) {
  declare_sp_mat<float>(m, "float");
  declare_sp_mat<double>(m, "double");
}

}  // namespace plivex::containers
