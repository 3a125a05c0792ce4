// Dense vectors, dense matrices and n-dimensional arrays, with their numpy export.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/math/mat.hpp"
#include "core/math/mdn_array.hpp"
#include "core/math/vec.hpp"
#include "python/containers_common.hpp"

namespace plivex::containers {

namespace {

template <class T>
py::array_t<T, py::array::c_style | py::array::forcecast> make_array(const std::vector<py::ssize_t>& shape,
                                                                      const T* items) {
  py::array_t<T, py::array::c_style | py::array::forcecast> out(shape);
  const py::ssize_t n = out.size();
  if (n > 0) std::memcpy(out.mutable_data(), items, static_cast<size_t>(n) * sizeof(T));
  return out;
}

}  // namespace

// The full shape: every extent up to the last one that is not 1, so (1, 4) keeps its 4
// items, (3, 1, 4) its 12, and an extent of 0 gives an empty array.
template <class T>
py::array_t<T, py::array::c_style | py::array::forcecast> get_ndarray(const zr::math::mdn_array_t<T>& a) {
  const auto& ext = a.get_shape().get_ushape();
  size_t last = 0;
  for (size_t k = 0; k < ext.size(); ++k)
    if (ext[k] != 1) last = k + 1;
  std::vector<py::ssize_t> shape(ext.begin(), ext.begin() + static_cast<std::ptrdiff_t>(last));
  return make_array<T>(shape, a.get_data().data());
}

template <class T>
py::array_t<T, py::array::c_style | py::array::forcecast> get_ndarray_mat(const zr::math::mat_t<T>& m) {
  return make_array<T>({static_cast<py::ssize_t>(m.get_rows()), static_cast<py::ssize_t>(m.get_cols())},
                       m.get_data());
}

template <class T>
py::array_t<T, py::array::c_style | py::array::forcecast> get_ndarray_vec(const zr::math::vec_t<T>& v) {
  return make_array<T>({static_cast<py::ssize_t>(v.get_item_count())}, v.get_data());
}

namespace {

template <class T>
void check_count(uint64_t n) {
  if (n > std::vector<T>().max_size()) throw py::value_error("item count exceeds the maximum size");
}

// Decimals beyond 17 show nothing a double holds; negative ones count as 0.
inline int clamp_decimals(int d) { return d < 0 ? 0 : (d > 17 ? 17 : d); }

template <class T>
std::string vec_text(const zr::math::vec_t<T>& v, const std::optional<std::string>& delimiter, int decimals) {
  if (v.is_empty()) return "{empty}";
  constexpr size_t piece_max = 42;
  char number_format[16];
  std::snprintf(number_format, sizeof number_format, "%%.%dg", clamp_decimals(decimals));
  std::string delim = delimiter ? *delimiter : std::string();
  const size_t room = piece_max - std::strlen(number_format);
  if (delim.size() > room) delim.resize(room);
  std::string text;
  char buf[64];
  const size_t n = v.size();
  for (size_t i = 0; i < n; ++i) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    int r = std::snprintf(buf, sizeof buf, number_format, static_cast<double>(v.get(i)));
#pragma GCC diagnostic pop
    std::string piece(buf, r > 0 ? std::min<size_t>(static_cast<size_t>(r), sizeof buf - 1) : 0);
    if (i + 1 < n) piece += delim;
    if (piece.size() > piece_max) piece.resize(piece_max);
    text += piece;
  }
  return text;
}

template <class T>
py::tuple find_extreme(const zr::math::vec_t<T>& v, bool want_max, bool absolute) {
  const T big = std::numeric_limits<T>::max();
  T best = want_max ? -big : big;
  uint64_t at = no_index;
  for (size_t i = 0; i < v.size(); ++i) {
    T x = absolute ? std::fabs(v.get(i)) : v.get(i);
    if (want_max ? x > best : x < best) {
      best = x;
      at = i;
    }
  }
  return py::make_tuple(static_cast<double>(best), at);
}

template <class T>
void declare_vec(py::module_& m, const std::string& suffix) {
  using V = zr::math::vec_t<T>;
  py::class_<V, std::shared_ptr<V>> c(m, ("vec_" + suffix).c_str());
  c.def(py::init<>())
      .def(py::init([](uint64_t n) {
        check_count<T>(n);
        return V(n);
      }))
      .def(py::init([](uint64_t n, T value) {
        check_count<T>(n);
        return V(n, value);
      }))
      .def("__len__", &V::get_item_count)
      .def("__str__", &vec_text<T>, py::arg("delimiter") = " ", py::arg("decimals") = 5)
      .def("__repr__", &vec_text<T>, py::arg("delimiter") = " ", py::arg("decimals") = 5)
      .def("__getitem__",
           [](const V& v, int32_t i) {
             if (i < 0) throw py::index_error("negative index");
             check_index(static_cast<uint64_t>(i), v.size(), "vector");
             return v.get(static_cast<uint64_t>(i));
           })
      .def("__setitem__",
           [](V& v, uint64_t i, T x) {
             check_index(i, v.size(), "vector");
             v.set(i, x);
           })
      .def("__add__", &V::add_new)
      .def("__sub__", &V::sub_new)
      .def("__mul__", &V::mul_by_item_new)
      .def("to_string", &vec_text<T>, py::arg("delimiter") = " ", py::arg("decimals") = 5)
      .def("get_data",
           [](const V& v) -> py::object {
             if (v.is_empty()) return py::none();
             return py::float_(static_cast<double>(v.get(0)));
           })
      .def("clear", &V::clear)
      .def("assign",
           [](V& v, uint64_t n, T x) {
             check_count<T>(n);
             v.assign(n, x);
           })
      .def("resize",
           [](V& v, uint64_t n, T x) {
             check_count<T>(n);
             v.resize(n, x);
           })
      .def("expand",
           [](V& v, uint64_t n, T x) {
             if (n > v.values.max_size() - v.size()) throw py::value_error("item count exceeds the maximum size");
             v.expand(n, x);
           })
      .def("insert_to_end", &V::insert_to_end)
      .def("insert_at",
           [](V& v, uint64_t i, T x) {
             check_index(i, v.size() + 1, "insert");
             v.insert_at(i, x);
           })
      .def("insert_at",
           [](V& v, uint64_t i, uint64_t n, T x) {
             check_index(i, v.size() + 1, "insert");
             if (n > v.values.max_size() - v.size()) throw py::value_error("item count exceeds the maximum size");
             v.insert_at(i, n, x);
           })
      .def("get_item_count", &V::get_item_count)
      .def("size", &V::size)
      .def("is_empty", &V::is_empty)
      .def("get",
           [](const V& v, uint64_t i) {
             check_index(i, v.size(), "vector");
             return v.get(i);
           })
      .def("set",
           [](V& v, uint64_t i, T x) {
             check_index(i, v.size(), "vector");
             v.set(i, x);
           })
      .def("mul_item_value",
           [](V& v, uint64_t i, T x) {
             check_index(i, v.size(), "vector");
             v.mul_item_value(i, x);
           })
      .def("add_one",
           [](V& v, uint64_t i, T x) {
             check_index(i, v.size(), "vector");
             v.add_one(i, x);
           })
      .def("mul_one",
           [](V& v, uint64_t i, T x) {
             check_index(i, v.size(), "vector");
             v.mul_one(i, x);
           })
      .def("assign_from", &V::assign_from)
      .def("set_data",
           [](V& v, const py::sequence& seq) {
             std::vector<T> items = sequence_items<T>(seq);
             v.values.swap(items);
           })
      .def("set_data_part",
           [](V& v, uint64_t i, uint64_t n, const V& src, uint64_t si) {
             check_range(i, n, v.size(), "target");
             check_range(si, n, src.size(), "source");
             v.set_data_part(i, n, src, si);
           })
      .def("fill_from", &V::fill_from)
      .def("get_part",
           [](const V& v, uint64_t i, uint64_t n) {
             check_range(i, n, v.size(), "part");
             return v.get_part(i, n);
           })
      .def("is_equal", &V::is_equal)
      .def("fill_all_zeros", &V::fill_all_zeros)
      .def("fill_all_ones", &V::fill_all_ones)
      .def("set_value_to_all", &V::set_value_to_all)
      .def("is_all_zero", &V::is_all_zero)
      .def("sum_items", &V::sum_items)
      .def("sum_abs_items", &V::sum_abs_items)
      .def("sum_positive_items", &V::sum_positive_items)
      .def("sum_negative_items", &V::sum_negative_items)
      .def("length_sq", &V::length_sq)
      .def("length", &V::length)
      .def("dot", &V::dot)
      .def("get_nonzero_item_count", &V::calc_nonzero_item_count)
      .def("calc_1_item_count", &V::calc_1_item_count)
      .def("calc_integer_item_count", &V::calc_integer_item_count)
      .def("are_all_items_integers", &V::are_all_items_integers)
      .def("add_num", &V::add_num, py::return_value_policy::reference_internal)
      .def("add_num_new", &V::add_num_new)
      .def("sub_num", &V::sub_num, py::return_value_policy::reference_internal)
      .def("sub_num_new", &V::sub_num_new)
      .def("mul_num", &V::mul_num, py::return_value_policy::reference_internal)
      .def("mul_num_new", &V::mul_num_new)
      .def("div_num", &V::div_num, py::return_value_policy::reference_internal)
      .def("div_num_new", &V::div_num_new)
      .def("minus", &V::minus, py::return_value_policy::reference_internal)
      .def("minus_new", &V::minus_new)
      .def("add", &V::add, py::return_value_policy::reference_internal)
      .def("sub", &V::sub, py::return_value_policy::reference_internal)
      .def("mul_by_item", &V::mul_by_item, py::return_value_policy::reference_internal)
      .def("div_by_item", &V::div_by_item, py::return_value_policy::reference_internal)
      .def("add_new", &V::add_new)
      .def("sub_new", &V::sub_new)
      .def("mul_by_item_new", &V::mul_by_item_new)
      .def("div_by_item_new", &V::div_by_item_new)
      .def("normalize", &V::normalize, py::return_value_policy::reference_internal)
      .def("is_normalized", &V::is_normalized)
      .def("find_min", [](const V& v) { return find_extreme(v, false, false); })
      .def("find_max", [](const V& v) { return find_extreme(v, true, false); })
      .def("find_abs_min", [](const V& v) { return find_extreme(v, false, true); })
      .def("find_abs_max", [](const V& v) { return find_extreme(v, true, true); })
      .def("find_min_max",
           [](const V& v) {
             const T big = std::numeric_limits<T>::max();
             T lo = big, hi = -big;
             bool found = false;
             for (size_t i = 0; i < v.size(); ++i) {
               const T x = v.get(i);
               if (x > hi) hi = x, found = true;
               if (x < lo) lo = x, found = true;
             }
             return py::make_tuple(found, static_cast<double>(lo), static_cast<double>(hi));
           })
      .def("get_ndarray", &get_ndarray_vec<T>);
  bind_index_iterator<V>(
      c, [](const V& v) { return v.size(); }, [](const V& v, size_t i) { return v.get(i); });
}

// rows × cols must not overflow and must fit the storage.
template <class T>
void check_shape(uint64_t rows, uint64_t cols) {
  if (cols != 0 && rows > std::numeric_limits<uint64_t>::max() / cols)
    throw py::value_error("rows x columns overflows");
  check_count<T>(rows * cols);
}

template <class T>
py::tuple mat_extreme(const zr::math::mat_t<T>& m, bool want_max) {
  const T big = std::numeric_limits<T>::max();
  T best = want_max ? -big : big;
  uint64_t at = no_index;
  const T* d = m.get_data();
  for (uint64_t i = 0; i < m.size(); ++i)
    if (want_max ? d[i] > best : d[i] < best) best = d[i], at = i;
  return py::make_tuple(static_cast<double>(best), at);
}

template <class T>
void declare_mat(py::module_& m, const std::string& suffix) {
  using M = zr::math::mat_t<T>;
  using V = zr::math::vec_t<T>;
  auto in_shape = [](const M& a, uint64_t r, uint64_t col) {
    check_index(r, a.get_rows(), "row");
    check_index(col, a.get_cols(), "column");
  };
  const auto ref = py::return_value_policy::reference_internal;
  py::class_<M, std::shared_ptr<M>> c(m, ("mat_" + suffix).c_str());
  c.def(py::init<>())
      .def(py::init([](uint64_t r, uint64_t col, T v) {
        check_shape<T>(r, col);
        return M(r, col, v);
      }))
      .def("__len__", &M::get_item_count)
      .def("__add__", &M::add_new)
      .def("__sub__", &M::sub_new)
      .def("get_data",
           [](const M& a) -> py::object {
             if (a.size() == 0) return py::none();
             return py::float_(static_cast<double>(a.get_data()[0]));
           })
      .def("set_data",
           [](M& a, const py::sequence& seq) {
             std::vector<T> items = sequence_items<T>(seq);
             if (items.size() != a.size()) return false;
             a.values.swap(items);
             return true;
           })
      .def("clear", &M::clear)
      .def("init",
           [](M& a, uint64_t r, uint64_t col) {
             check_shape<T>(r, col);
             M fresh;
             fresh.init(r, col);  // a failed allocation leaves the receiver as it was
             a = std::move(fresh);
           })
      .def("get_rows", &M::get_rows)
      .def("get_cols", &M::get_cols)
      .def("get_index", &M::get_index)
      .def("get_row_col_from_index",
           [](const M& a, uint64_t i) -> py::tuple {
             if (i >= a.size() || a.get_cols() == 0) return py::make_tuple(false, no_index, no_index);
             return py::make_tuple(true, i / a.get_cols(), i % a.get_cols());
           })
      .def("get_item_count", &M::get_item_count)
      .def("size", &M::size)
      .def("is_empty", &M::is_empty)
      .def("is_square", &M::is_square)
      .def("get",
           [in_shape](const M& a, uint64_t r, uint64_t col) {
             in_shape(a, r, col);
             return a.get(r, col);
           })
      .def("get_idx",
           [](const M& a, uint64_t i) {
             check_index(i, a.size(), "item");
             return a.get_idx(i);
           })
      .def("set",
           [in_shape](M& a, uint64_t r, uint64_t col, T v) {
             in_shape(a, r, col);
             a.set(r, col, v);
           })
      .def("set_idx",
           [](M& a, uint64_t i, T v) {
             check_index(i, a.size(), "item");
             a.set_idx(i, v);
           })
      .def("assign_from", &M::assign_from)
      .def("mul_item_value",
           [in_shape](M& a, uint64_t r, uint64_t col, T v) {
             in_shape(a, r, col);
             a.mul_item_value(r, col, v);
           })
      .def("is_same_size", &M::is_same_size)
      .def("is_equal", &M::is_equal)
      .def("is_all_zero", &M::is_all_zero)
      .def("fill_all_zeros", &M::fill_all_zeros)
      .def("fill_all_ones", &M::fill_all_ones)
      .def("set_value_to_all", &M::set_value_to_all)
      .def("get_nonzero_cell_count_in_column", &M::get_nonzero_cell_count_in_column)
      .def("get_nonzero_cell_count_in_row", &M::get_nonzero_cell_count_in_row)
      .def("create_identity",
           [](M& a, uint64_t n) {
             check_shape<T>(n, n);
             M fresh;
             fresh.create_identity(n);
             a = std::move(fresh);
           })
      .def("do_identity", &M::do_identity)
      .def("is_identity", &M::is_identity)
      .def("are_all_items_integers", &M::are_all_items_integers)
      .def("sum_items", &M::sum_items)
      .def("sum_items_sq", &M::sum_items_sq)
      .def("ability_multiplicated", &M::ability_multiplicated)
      .def("mult", [](const M& a, M& res, const M& b) { return a.mult(res, b); })
      .def("multv", &M::multv)
      .def("mult_tr", &M::mult_tr)
      .def("get_transposed", &M::get_transposed)
      .def("add_num", &M::add_num, ref)
      .def("add_num_new", &M::add_num_new)
      .def("sub_num", &M::sub_num, ref)
      .def("sub_num_new", &M::sub_num_new)
      .def("mul_num", &M::mul_num, ref)
      .def("mul_num_new", &M::mul_num_new)
      .def("div_num", &M::div_num, ref)
      .def("div_num_new", &M::div_num_new)
      .def("add", &M::add, ref)
      .def("add_ex", &M::add_ex, ref)
      .def("sub", &M::sub, ref)
      .def("sub_ex", &M::sub_ex, ref)
      .def("mul_by_item", &M::mul_by_item, ref)
      .def("mul_by_item_ex", &M::mul_by_item_ex, ref)
      .def("div_by_item", &M::div_by_item, ref)
      .def("div_by_item_ex", &M::div_by_item_ex, ref)
      .def("add_new", &M::add_new)
      .def("sub_new", &M::sub_new)
      .def("mul_by_item_new", &M::mul_by_item_new)
      .def("div_by_item_new", &M::div_by_item_new)
      .def("resize",
           [](M& a, uint64_t r, uint64_t col) {
             check_shape<T>(r, col);
             a.resize(r, col);
           })
      .def("find_min",
           [](const M& a) -> py::tuple {
             py::tuple t = mat_extreme(a, false);
             const uint64_t i = t[1].cast<uint64_t>();
             if (i == no_index) return py::make_tuple(t[0], no_index, no_index);
             return py::make_tuple(t[0], i / a.get_cols(), i % a.get_cols());
           })
      .def("find_max",
           [](const M& a) -> py::tuple {
             py::tuple t = mat_extreme(a, true);
             const uint64_t i = t[1].cast<uint64_t>();
             if (i == no_index) return py::make_tuple(t[0], no_index, no_index);
             return py::make_tuple(t[0], i / a.get_cols(), i % a.get_cols());
           })
      .def("find_min_idx", [](const M& a) { return mat_extreme(a, false); })
      .def("find_max_idx", [](const M& a) { return mat_extreme(a, true); })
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
      .def("add_value_row", &M::add_value_row)
      .def("sub_value_row", &M::sub_value_row)
      .def("mul_value_row", &M::mul_value_row)
      .def("div_value_row", &M::div_value_row)
      .def("add_value_col", &M::add_value_col)
      .def("sub_value_col", &M::sub_value_col)
      .def("mul_value_col", &M::mul_value_col)
      .def("div_value_col", &M::div_value_col)
      .def("get_row_data", [](const M& a, uint64_t r, V& out) { return a.get_row_data(r, out); })
      .def("get_column_data", [](const M& a, uint64_t col, V& out) { return a.get_column_data(col, out); })
      .def("calc_sum_of_row",
           [](const M& a, uint64_t r) {
             check_index(r, a.get_rows(), "row");
             return a.calc_sum_of_row(r);
           })
      .def("calc_sum_of_column",
           [](const M& a, uint64_t col) {
             check_index(col, a.get_cols(), "column");
             return a.calc_sum_of_column(col);
           })
      .def("get_ndarray", &get_ndarray_mat<T>);
}

using shape_list = std::vector<py::ssize_t>;

zr::math::shape_t to_shape(const std::vector<uint32_t>& v, const char* what) {
  if (v.size() != 9) throw py::type_error(std::string(what) + " must be a sequence of exactly nine ints");
  zr::math::shape_t s;
  for (size_t k = 0; k < 9; ++k) s[k] = v[k];
  return s;
}

// The shape keeps 32-bit strides, so an array is limited to 2^32 - 1 items.
void check_mdn_shape(const zr::math::shape_t& s) {
  unsigned __int128 n = 1;
  for (uint32_t e : s) {
    n *= e;
    if (n > 0xffffffffu) throw py::value_error("array item count exceeds 2^32 - 1");
  }
}

template <class T>
void declare_mdn_array(py::module_& m, const std::string& suffix) {
  using A = zr::math::mdn_array_t<T>;
  py::class_<A, std::shared_ptr<A>> c(m, ("mdn_array_" + suffix).c_str());
  c.def(py::init([](const zr::math::mdn_shape& s) {
     check_mdn_shape(s.get_ushape());
     return std::make_shared<A>(s);
   }))
      .def(py::init([](const std::vector<uint32_t>& ext) {
        const zr::math::shape_t s = to_shape(ext, "extents");
        check_mdn_shape(s);
        return std::make_shared<A>(s);
      }))
      .def("__len__", &A::get_item_count)
      .def("__str__", [](const A& a) { return std::string(a.to_string()); })
      .def("to_string", [](const A& a) { return std::string(a.to_string()); })
      .def("get_shape", [](const A& a) { return std::make_shared<zr::math::mdn_shape>(a.get_shape()); })
      .def("get_data", [](const A& a) { return a.get_data(); })
      .def("get_dimension", &A::get_dimension)
      .def("get_item_size", [](const A&) { return A::get_item_size(); })
      .def("get_item_count", &A::get_item_count)
      .def("get_full_size", &A::get_full_size)
      .def("clear", &A::clear)
      .def("set_all", &A::set_all)
      .def("set", [](A& a, T v, const std::vector<uint32_t>& idx) { return a.set(v, to_shape(idx, "indexes")); })
      .def("set_by_index",
           [](A& a, T v, uint32_t i0, uint32_t i1, uint32_t i2, uint32_t i3, uint32_t i4, uint32_t i5, uint32_t i6,
              uint32_t i7, uint32_t i8) { return a.set_by_index(v, i0, i1, i2, i3, i4, i5, i6, i7, i8); })
      .def("set_by_pos", [](A& a, T v, uint64_t pos) { return a.set_by_pos(v, pos); })
      .def("get", [](const A& a, const std::vector<uint32_t>& idx) { return a.get(to_shape(idx, "indexes")); })
      .def("get_by_index", &A::get_by_index)
      .def("get_by_pos", &A::get_by_pos)
      .def("is_equal", &A::is_equal)
      .def("swap", &A::swap)
      .def("swap_data", &A::swap_data)
      .def("copy_from", &A::copy_from)
      .def("add", &A::add)
      .def("sub", &A::sub)
      .def("mul", &A::mul)
      .def("get_ndarray", &get_ndarray<T>);
}

}  // namespace

void declare_mdn_arrays(py::module_& m) {
  declare_mdn_array<signed char>(m, "s8");
  declare_mdn_array<int>(m, "int");
  declare_mdn_array<float>(m, "float");
  declare_mdn_array<double>(m, "double");
}

void declare_vecs(py::module_& m) {
  declare_vec<float>(m, "float");
  declare_vec<double>(m, "double");
}

void declare_mats(py::module_& m) {
  declare_mat<float>(m, "float");
  declare_mat<double>(m, "double");
}

}  // namespace plivex::containers
