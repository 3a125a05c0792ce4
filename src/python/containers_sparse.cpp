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

// Registers the cell type of a sparse vector for one value type T. The suffix goes into both the
// Python class name and the help text, so "float" yields sp_cell_float. Each suffix can be used
// only once per module, because pybind11 refuses a second registration of the same C++ type.
template <class T>
void declare_sp_cell(py::module_& m, const std::string& suffix) {
  using C = zr::math::sparse_cell_t<T>;
  // The strings built here are temporaries, yet both c_str() pointers stay valid: temporaries live
  // until the end of the full chained statement, and pybind11 has built the type by then. The
  // shared_ptr holder lets Python and C++ code share ownership of one cell.
  py::class_<C, std::shared_ptr<C>>(m, ("sp_cell_" + suffix).c_str(),
                                    ("A cell of a sparse vector: index and " + item_words(suffix) + " value.").c_str())
      .def(py::init<>(), "A cell at index 0 of value 0.")
      .def(py::init([](uint64_t i, T v) { return C(i, v); }),
           py::arg("idx"), py::arg("value"), "A cell of the given index and value.")
      .def_readwrite("idx", &C::idx, "The index of the cell in its sparse vector.")
      .def_readwrite("value", &C::value, "The value of the cell.")
      .def("value_to_str", &C::value_to_str, "The value as text ('%g').");
}

// Registers a cell that carries both of its coordinates, so it makes sense on its own, apart from
// any matrix. A default cell points at no_index rather than at (0, 0), which keeps an unset cell
// distinct from a real one in the corner. The unsigned parameters make pybind11 reject negative
// Python integers with a TypeError.
template <class T>
void declare_mat_cell(py::module_& m, const std::string& suffix) {
  using C = zr::math::matrix_cell_t<T>;
  py::class_<C, std::shared_ptr<C>>(m, ("mat_cell_" + suffix).c_str(),
                                    ("A matrix cell: row, column and " + item_words(suffix) + " value.").c_str())
      .def(py::init<>(), "A cell at row and column no_index of value 0.")
      .def(py::init([](uint64_t r, uint64_t c, T v) { return C(r, c, v); }),
           py::arg("row"), py::arg("col"), py::arg("value"), "A cell of the given row, column and value.")
      .def_readwrite("row", &C::row, "The row of the cell.")
      .def_readwrite("col", &C::col, "The column of the cell.")
      .def_readwrite("value", &C::value, "The value of the cell.")
      .def("reset", &C::reset, "Back to row and column no_index, value 0.")
      .def("value_to_str", &C::value_to_str, "The value as text ('%g').");
}

// Registers the cell as a matrix column stores it: with a row but no column, which is known only
// from the list the cell sits in. Once get_block has copied such cells out, the caller has to
// remember which column they came from.
template <class T>
void declare_sp_mcell(py::module_& m, const std::string& suffix) {
  using C = zr::math::sparse_mcell_t<T>;
  py::class_<C, std::shared_ptr<C>>(
      m, ("sp_mcell_" + suffix).c_str(),
      ("A cell of a sparse-matrix column: row and " + item_words(suffix) + " value.").c_str())
      .def(py::init<>(), "A cell at row 0 of value 0.")
      .def(py::init([](uint64_t r, T v) { return C(r, v); }),
           py::arg("row"), py::arg("value"), "A cell of the given row and value.")
      .def(py::init([](const zr::math::sparse_cell_t<T>& cell) { return C(cell); }),
           py::arg("cell"), "A cell from a sparse-vector cell (its index becomes the row).")
      .def_readwrite("row", &C::row, "The row of the cell (the column is the list that holds it).")
      .def_readwrite("value", &C::value, "The value of the cell.")
      .def("value_to_str", &C::value_to_str, "The value as text ('%g').");
}

// Does one linear scan for all four find_ methods; the two flags choose the direction and whether
// signs count. Only stored cells take part, so the implied zeros of the full size are ignored: a
// vector of full size 10 with the single cell (3, 4.0) has the minimum 4.0, not 0. For cells (2,
// -5) and (7, 3), find_max gives (3.0, 7) and find_abs_max gives (5.0, 2), the absolute value
// rather than the signed one.
template <class T>
py::tuple sp_extreme(const zr::math::sparse_vector_t<T>& s, bool want_max, bool absolute) {
  // The lowest start value is written as -max because numeric_limits<T>::min() is the smallest
  // positive normal number for floating-point types, and a scan starting there would pass over
  // every negative cell.
  const T big = std::numeric_limits<T>::max();
  T best = want_max ? -big : big;
  // Stays no_index when there are no cells, and that is how a caller recognises an empty result;
  // the value returned beside it is then just the start value.
  uint64_t at = no_index;
  for (const auto& c : s.cells) {
    const T x = absolute ? std::fabs(c.value) : c.value;
    // The strict comparison keeps the first of several equal cells: with -4 at index 1 and 4 at
    // index 6, the absolute maximum is reported at index 1. A NaN fails either comparison and so
    // is never chosen. The comma operator joins both assignments into one statement under the if,
    // so value and index change together.
    if (want_max ? x > best : x < best) best = x, at = c.idx;
  }
  // Widening to double gives Python the same result type for both instantiations. A float cell
  // shows its rounding in the process: 0.1 comes back as 0.10000000149011612.
  return py::make_tuple(static_cast<double>(best), at);
}

// Registers the sparse vector for one value type. Methods whose C++ signature already suits Python
// are bound directly. Lambdas stand in where an argument has to be checked first, where an output
// parameter becomes a return value, or where the storage is read without a member function.
template <class T>
void declare_sp_vec(py::module_& m, const std::string& suffix) {
  using S = zr::math::sparse_vector_t<T>;
  using V = zr::math::vec_t<T>;
  // Used by the in-place operations that return the vector itself. It asks pybind11 for a
  // reference instead of a copy and keeps the owner alive as long as the result, so
  // v.mul_num(2).minus() changes v both times.
  const auto ref = py::return_value_policy::reference_internal;
  auto text = [](const S& s) { return std::string(s.to_string()); };
  // The __getitem__ below takes a signed 32-bit index and sign-extends it before the cast to
  // size_t. A negative index therefore does not count from the end as in a Python list: with a
  // 64-bit size_t, -1 becomes 2^64 - 1 and falls under the case of an index beyond the full size.
  py::class_<S, std::shared_ptr<S>>(
      m, ("sp_vec_" + suffix).c_str(),
      ("A sparse vector of " + item_words(suffix) + " values: cells (index, value) by index, and a full size.").c_str())
      .def(py::init<>(), "An empty sparse vector of full size 0.")
      .def(py::init([](const S& o) { return S(o); }), py::arg("other"), "A copy of another sparse vector.")
      .def(py::init([](const V& d) { return S(d); }),
           py::arg("dense"), "The non-zero items of a dense vector, of its full size.")
      .def("__len__", &S::get_full_size, "The full size.")
      .def("__str__", text, "A one-line summary (cells, full size, occupancy).")
      .def("__repr__", text, "A one-line summary (cells, full size, occupancy).")
      .def("__getitem__", [](const S& s, int32_t i) { return s.get(static_cast<size_t>(static_cast<int64_t>(i))); },
           py::arg("index"), "The value at the index; 0 without a cell or beyond the full size.")
      .def("__setitem__",
           [](S& s, uint64_t i, T v) {
             // no_index means "no position" in results such as those of find_min, so a cell stored
             // under it could not be told apart from that marker. The check comes before set_cell,
             // so a refused assignment leaves the vector as it was.
             if (i == no_index) throw py::value_error("index too large");
             // The last argument allows growth, which makes item assignment differ from a Python
             // list: on a vector of full size 4, v[9] = 2 raises no error but extends the full
             // size to 10, the smallest size that contains index 9.
             s.set_cell(i, v, true);
           },
           py::arg("index"), py::arg("value"), "Sets the value at the index (0 removes the cell), growing the full "
           "size as needed.")
      .def("__add__", &S::add_new,
           py::arg("other"), "A new vector, the sum (both of one full size; otherwise a copy).")
      .def("__sub__", &S::sub_new,
           py::arg("other"), "A new vector, the difference (both of one full size; otherwise a copy).")
      .def("to_string", text, "A one-line summary (cells, full size, occupancy).")
      .def("data_with_index_to_str", &S::data_with_index_to_str, "The non-zero cells as text, with their indexes.")
      .def("full_data_to_string",
           [](const S& s) {
             // Expands the vector into a temporary dense one, so time and memory follow the full
             // size and not the number of cells. Three cells in a vector of full size one billion
             // still need a billion items here; data_with_index_to_str is the choice for such
             // vectors.
             V d;
             s.get_full_vector(d);
             return d.to_string(" ", 5);
           },
           "All items, zeros included, as text.")
      .def("reserve_cells",
           [](S& s, uint64_t n) {
             // Compares with the container's own limit, so an impossible count ends in a
             // ValueError before any reservation is tried. Passing the check does not promise that
             // the memory is available.
             if (n > s.cells.max_size()) throw py::value_error("count exceeds the maximum size");
             s.reserve_cells(n);
           },
           py::arg("count"), "Reserves room for count cells.")
      .def("get_cell_count", &S::get_cell_count, "The number of stored cells.")
      .def("get_full_size", &S::get_full_size, "The full size (the length of the dense vector it stands for).")
      .def("set_full_size", &S::set_full_size,
           py::arg("size"), "Sets the full size; shrinking drops the cells beyond it.")
      .def("assign_from", &S::assign_from, py::arg("other"), "Makes this vector a copy of another one.")
      .def("set_data", &S::set_data,
           py::arg("dense"), "Replaces the content by the non-zero items of a dense vector, of its full size.")
      .def("is_empty", &S::is_empty, "True without cells or with full size 0.")
      .def("get_nonzero_cell_count", &S::get_nonzero_cell_count, "The number of non-zero cells.")
      .def("get_1_cell_count", &S::get_1_cell_count, "The number of cells equal to 1.")
      .def("get_integer_cell_count", &S::get_integer_cell_count, "The number of integral cells.")
      .def("are_all_cells_integers", &S::are_all_cells_integers, "True when every cell is integral.")
      .def("get_nonzero_indexes",
           [](const S& s) {
             // A stored cell may hold the value 0, so the cell list cannot simply be copied. For
             // cells (1, 2.0), (4, 0) and (6, 3.5) the result is [1, 6]. Its length can thus be
             // smaller than get_cell_count.
             std::vector<uint64_t> out;
             for (const auto& c : s.cells)
               if (!zr::math::is_zero_value(c.value)) out.push_back(c.idx);
             return out;
           },
           "The indexes of the non-zero cells, in order.")
      .def("get_nonzero_values",
           [](const S& s) {
             // Has to apply the same zero test in the same order as get_nonzero_indexes, since
             // callers can pair the two lists by position: the cells (1, 2.0), (4, 0) and (6, 3.5)
             // give [2.0, 3.5] here, matching [1, 6] there. Changing the test in one method alone
             // would shift the pairs.
             std::vector<double> out;
             for (const auto& c : s.cells)
               if (!zr::math::is_zero_value(c.value)) out.push_back(c.value);
             return out;
           },
           "The values of the non-zero cells, in index order.")
      .def("get_full_sp_vector", [](const S& s, V& out) { return s.get_full_vector(out); },
           py::arg("out"), "Writes the dense form into the vector out; False (out emptied) when there is nothing.")
      .def("get_data", [](const S& s) { return s.cells; }, "Copies of the cells, in index order.")
      .def("sum_items", &S::sum_items, "The sum of the values.")
      .def("sum_abs_items", &S::sum_abs_items, "The sum of the absolute values.")
      .def("sum_positive_items", &S::sum_positive_items, "The sum of the positive values.")
      .def("sum_negative_items", &S::sum_negative_items, "The sum of the negative values.")
      .def("length_sq", &S::length_sq, "The squared Euclidean length.")
      .def("length", &S::length, "The Euclidean length.")
      .def("dot", &S::dot,
           py::arg("other"), "The dot product with another sparse vector of the same full size; 0 otherwise.")
      .def("dot_dense", &S::dot_dense,
           py::arg("dense"), "The dot product with a dense vector of the full size; 0 otherwise.")
      .def("is_equal", &S::is_equal,
           py::arg("other"), "True when both have one full size and equal cells (within a small tolerance).")
      .def("get_cell",
           [](const S& s, uint64_t i) {
             // A binary search that depends on the cells being sorted by index; unsorted cells
             // would make it miss entries that exist. It stops at the first cell whose index is
             // not below i. With cells at 2, 5 and 9, looking up 5 stops at 5, looking up 6 stops
             // at 9, and looking up 10 reaches the end.
             auto it = std::lower_bound(s.cells.begin(), s.cells.end(), i,
                                        [](const auto& c, uint64_t k) { return c.idx < k; });
             // The end test must come before the iterator is dereferenced. The index comparison is
             // needed as well, because the search also stops at the next larger cell when i has
             // none.
             if (i < s.full_size && it != s.cells.end() && it->idx == i)
               return py::make_tuple(true, static_cast<double>(it->value));
             // The flag separates a missing cell from a stored cell of value 0, which the plain
             // get cannot do, as it returns 0 for both.
             return py::make_tuple(false, 0.0);
           },
           py::arg("index"), "(True, value) of the cell at the index, or (False, 0.0).")
      .def("get", &S::get, py::arg("index"), "The value at the index; 0 without a cell or beyond the full size.")
      .def("set_cell",
           [](S& s, uint64_t i, T v, bool extend) {
             // The marker value is refused only when the vector may grow to reach the index.
             // Without extend the full size stays fixed, so the call goes straight to set_cell,
             // which answers through its return value.
             if (extend && i == no_index) throw py::value_error("index too large");
             return s.set_cell(i, v, extend);
           },
           py::arg("index"), py::arg("value"), py::arg("extend"), "Sets the value at the index (0 removes the cell; "
           "with extend, the full size grows to reach it); False when nothing was stored.")
      .def("delete_cell", &S::delete_cell,
           py::arg("index"), "Removes the cell at the index; False when there is none.")
      .def("delete_zero_cells", &S::delete_zero_cells, "Removes the cells of value 0; True when some were removed.")
      .def("mul_cell_value", &S::mul_cell_value,
           py::arg("index"), py::arg("value"), "Multiplies the cell at the index by the value; False when there is "
           "none.")
      .def("clear", &S::clear, py::arg("reset_size"), "Removes every cell (with reset_size, the full size becomes 0).")
      .def("mul_num", &S::mul_num, ref,
           py::arg("value"), "Multiplies every cell by the value (0 removes them all); returns this vector.")
      .def("mul_num_new", &S::mul_num_new, py::arg("value"), "A new vector with every cell multiplied by the value.")
      .def("div_num", &S::div_num, ref,
           py::arg("value"), "Divides every cell by the value (nothing for 0); returns this vector.")
      .def("div_num_new", &S::div_num_new,
           py::arg("value"), "A new vector with every cell divided by the value (a copy for 0).")
      .def("minus", &S::minus, ref, "Negates every cell; returns this vector.")
      .def("minus_new", &S::minus_new, "A new vector of the negated cells.")
      .def("add", &S::add, ref,
           py::arg("other"), "Adds another sparse vector (both of one full size; otherwise unchanged); returns this "
           "vector.")
      .def("add_new", &S::add_new,
           py::arg("other"), "A new vector, the sum (both of one full size; otherwise a copy).")
      .def("sub", &S::sub, ref,
           py::arg("other"), "Subtracts another sparse vector (both of one full size; otherwise unchanged); returns "
           "this vector.")
      .def("sub_new", &S::sub_new,
           py::arg("other"), "A new vector, the difference (both of one full size; otherwise a copy).")
      .def("add_new_dense", &S::add_new_dense,
           py::arg("out"), py::arg("dense"), "Writes this vector plus a dense vector into the vector out; False for "
           "a wrong length.")
      .def("sub_new_dense", &S::sub_new_dense,
           py::arg("out"), py::arg("dense"), "Writes this vector minus a dense vector into the vector out; False "
           "for a wrong length.")
      .def("mul_by_item_new", &S::mul_by_item_new,
           py::arg("other"), "A new vector of the cell-wise products (empty for different full sizes).")
      .def("mul_by_item_new_dense", &S::mul_by_item_new_dense,
           py::arg("dense"), "A new vector of the products with a dense vector's items (empty for a wrong length).")
      .def("find_min", [](const S& s) { return sp_extreme(s, false, false); },
           "(smallest cell value, its index); index no_index without cells.")
      .def("find_max", [](const S& s) { return sp_extreme(s, true, false); },
           "(largest cell value, its index); index no_index without cells.")
      .def("find_abs_min", [](const S& s) { return sp_extreme(s, false, true); },
           "(smallest absolute cell value, its index); index no_index without cells.")
      .def("find_abs_max", [](const S& s) { return sp_extreme(s, true, true); },
           "(largest absolute cell value, its index); index no_index without cells.");
}

// Row lists keep 32-bit column numbers and positions, so a shape stays below 2^32.
inline constexpr uint64_t max_extent = 0xffffffffu;

// Checks a position against the current shape, for callers that must not grow the matrix. Valid
// indexes run from 0 to the count minus 1, so a 0 x 0 matrix accepts none. The row is tested
// first, so a position outside in both directions is reported as a row error.
template <class M>
void check_cell(const M& a, uint64_t r, uint64_t c) {
  check_index(r, a.get_rows(), "row");
  check_index(c, a.get_cols(), "column");
}

// Registers the sparse matrix for one value type. The cells live in the columns, and a separate
// row index refers to them, so an operation that changes cells has to keep both in step. The
// lambdas add two kinds of guard: an index outside the current shape raises IndexError, while a
// request for a shape that 32-bit row lists cannot describe raises ValueError.
template <class T>
void declare_sp_mat(py::module_& m, const std::string& suffix) {
  using M = zr::math::sparse_matrix_t<T>;
  using S = zr::math::sparse_vector_t<T>;
  using V = zr::math::vec_t<T>;
  auto text = [](const M& a) { return std::string(a.to_string()); };
  // This guard and the two after it are captured by value in the lambdas below. That matters,
  // because the bound lambdas live on inside the Python module after this function has returned,
  // and a reference to a local guard would dangle.
  auto col_ok = [](const M& a, uint64_t c) { check_index(c, a.get_cols(), "column"); };
  auto row_ok = [](const M& a, uint64_t r) { check_index(r, a.get_rows(), "row"); };
  // Takes indexes, not counts, hence >= where the count checks use >. Index r needs r + 1 rows:
  // 4294967294 is accepted and leads to 4294967295 rows, exactly max_extent, while index
  // 4294967295 would need one row more and is refused.
  auto grow_ok = [](uint64_t r, uint64_t c) {
    if (r >= max_extent || c >= max_extent) throw py::value_error("row or column index too large");
  };
  py::class_<M, std::shared_ptr<M>>(
      m, ("sp_mat_" + suffix).c_str(),
      ("A sparse matrix of " + item_words(suffix) + " values, stored by columns with a row index.").c_str())
      .def(py::init<>(), "An empty 0 x 0 matrix.")
      .def(py::init([](const M& o) { return M(o); }), py::arg("other"), "A copy of another sparse matrix.")
      .def("__str__", text, "A one-line summary of the matrix.")
      .def("__repr__", text, "A one-line summary of the matrix.")
      .def("to_string", text, "A one-line summary of the matrix.")
      .def("assign_from", &M::assign_from, py::arg("other"), "Makes this matrix a copy of another one.")
      .def("init",
           [](M& a, uint64_t n, uint64_t rows, uint64_t cols) {
             // These are counts, so max_extent itself is still allowed. Testing before anything is
             // built means that a refused call leaves the matrix alone.
             if (rows > max_extent || cols > max_extent) throw py::value_error("row or column count too large");
             // The new shape is set up in a separate matrix and moved into place only on success.
             // If init returns False, as it does for 0 rows, or throws, the old cells and shape
             // are still there.
             M fresh;
             if (!fresh.init(n, rows, cols)) return false;
             a = std::move(fresh);
             return true;
           },
           py::arg("initial_cells"), py::arg("rows"), py::arg("cols"), "Makes the matrix an empty rows x cols one "
           "(initial_cells is a memory hint); False (logged) for 0 rows or columns.")
      .def("clear", &M::clear, "Removes every cell; the shape stays.")
      .def("destroy", &M::destroy, "Removes every cell, row and column and frees the memory.")
      .def("get_cols", &M::get_cols, "The number of columns.")
      .def("get_rows", &M::get_rows, "The number of rows.")
      .def("get_common_cell_count", &M::get_common_cell_count, "Rows times columns.")
      .def("set_initial_cell_count", &M::set_initial_cell_count,
           py::arg("count"), "Sets the expected cell count (a memory hint).")
      .def("get_initial_cell_count", &M::get_initial_cell_count, "The expected cell count.")
      .def("set_zero_count_threshold", &M::set_zero_count_threshold,
           py::arg("count"), "Sets how many zeroed cells are kept before they are removed (0: at once).")
      .def("get_zero_count_threshold", &M::get_zero_count_threshold,
           "How many zeroed cells are kept before they are removed.")
      .def("set_default_zero_count_threshold", &M::set_default_zero_count_threshold,
           "Back to the default zero-count threshold (1000).")
      .def("is_empty", &M::is_empty,
           py::arg("quick"), "True without cells (quick: by the counter and the shape only; otherwise also counting "
           "by rows and columns).")
      .def("are_all_cells_integers", &M::are_all_cells_integers, "True when every cell is integral.")
      .def("get_cell_count", &M::get_cell_count, "The number of stored cells.")
      .def("get_nonzero_cell_count_in_column", &M::get_nonzero_cell_count_in_column,
           py::arg("col"), "The cells of a column; 0 beyond the columns.")
      .def("get_nonzero_cell_count_in_row", &M::get_nonzero_cell_count_in_row,
           py::arg("row"), "The cells of a row; 0 beyond the rows.")
      .def("get_block",
           [col_ok](const M& a, uint64_t c) {
             // The column list is subscripted directly on the next line, so the range check has to
             // come first.
             col_ok(a, c);
             // The lambda returns by value, so Python receives a copy of the cells. Changing a
             // cell in the result does not change the matrix; that takes set_cell_value or set.
             return a.columns[c].cells;
           },
           py::arg("col"), "Copies of the cells (sp_mcell) of a column; IndexError beyond the columns.")
      .def("is_column_empty",
           [col_ok](const M& a, uint64_t c) {
             col_ok(a, c);
             return a.is_column_empty(c);
           },
           py::arg("col"), "True when a column has no cell; IndexError beyond the columns.")
      .def("is_row_empty",
           [row_ok](const M& a, uint64_t r) {
             row_ok(a, r);
             return a.is_row_empty(r);
           },
           py::arg("row"), "True when a row has no cell; IndexError beyond the rows.")
      .def("get_row_data", [](const M& a, uint64_t r, V& out) { return a.get_row_data(r, out); },
           py::arg("row"), py::arg("out"), "Writes a row into the dense vector out; False beyond the rows.")
      .def("get_row_sp_data", [](const M& a, uint64_t r, S& out) { return a.get_row_sp_data(r, out); },
           py::arg("row"), py::arg("out"), "Writes a row into the sparse vector out; False beyond the rows.")
      .def("get_column_data", [](const M& a, uint64_t c, V& out) { return a.get_column_data(c, out); },
           py::arg("col"), py::arg("out"), "Writes a column into the dense vector out; False beyond the columns.")
      .def("get_column_sp_data", [](const M& a, uint64_t c, S& out) { return a.get_column_sp_data(c, out); },
           py::arg("col"), py::arg("out"), "Writes a column into the sparse vector out; False beyond the columns.")
      .def("set_column_data", &M::set_column_data,
           py::arg("col"), py::arg("values"), "Replaces a column by the non-zero items of a dense vector of one "
           "item per row; False (logged) otherwise.")
      .def("get_cell_value",
           [col_ok](const M& a, uint64_t r, uint64_t c) {
             // Only the column needs a check, since it is used as a subscript. The row is merely a
             // search key: a row beyond the shape matches no cell and gives (False, 0.0).
             col_ok(a, c);
             const auto& cells = a.columns[c].cells;
             // Relies on each column keeping its cells sorted by row. For cells in rows 1, 4 and
             // 8, searching row 4 stops at its cell, row 5 stops at 8 and is rejected by the
             // comparison after it, and row 20 reaches the end. The cost is logarithmic in the
             // column's cells.
             auto it = std::lower_bound(cells.begin(), cells.end(), r,
                                        [](const auto& cell, uint64_t k) { return cell.row < k; });
             // The value is not examined, so a cell that has been zeroed but is still stored
             // reports (True, 0.0). Code that cares about non-zero entries must test the number as
             // well as the flag.
             if (it != cells.end() && it->row == r) return py::make_tuple(true, static_cast<double>(it->value));
             return py::make_tuple(false, 0.0);
           },
           py::arg("row"), py::arg("col"), "(True, value) of the cell at (row, col), or (False, 0.0); IndexError "
           "beyond the columns.")
      .def("set_cell_value",
           [grow_ok](M& a, uint64_t r, uint64_t c, T v, bool grow) {
             // The grow flag decides which limit applies. On a 3 x 3 matrix, position (5, 1) is
             // fine with grow, as it only has to stay below the 32-bit limit, and the matrix ends
             // up with 6 rows; without grow the same position fails the check against the current
             // shape.
             if (grow) grow_ok(r, c);
             else check_cell(a, r, c);
             return a.set_cell_value(r, c, v, grow);
           },
           py::arg("row"), py::arg("col"), py::arg("value"), py::arg("grow"), "Sets the cell at (row, col) (0 "
           "removes it); with grow the shape grows to reach it, without it IndexError outside.")
      .def("get",
           [col_ok](const M& a, uint64_t r, uint64_t c) {
             col_ok(a, c);
             return a.get(r, c);
           },
           py::arg("row"), py::arg("col"), "The value at (row, col); 0 without a cell; IndexError beyond the columns.")
      .def("set",
           [grow_ok](M& a, uint64_t r, uint64_t c, T v) {
             // This call may always enlarge the matrix, so the current shape is not consulted and
             // only the extent limit applies. A mistyped large index therefore grows the matrix
             // instead of raising IndexError; set_cell_value without grow is the stricter form.
             grow_ok(r, c);
             a.set(r, c, v);
           },
           py::arg("row"), py::arg("col"), py::arg("value"), "Sets the cell at (row, col) (0 removes it), growing "
           "the shape as needed.")
      .def("mul_cell_value",
           [col_ok](M& a, uint64_t r, uint64_t c, T v) {
             col_ok(a, c);
             return a.mul_cell_value(r, c, v);
           },
           py::arg("row"), py::arg("col"), py::arg("value"), "Multiplies the cell at (row, col) by the value; False "
           "without a cell; IndexError beyond the columns.")
      .def("update_column_count",
           [](M& a, uint64_t n) {
             // A count equal to max_extent passes, because its highest index is then still one
             // below it.
             if (n > max_extent) throw py::value_error("column count too large");
             a.update_column_count(n);
           },
           py::arg("count"), "Grows the matrix to count columns (never shrinks).")
      .def("update_row_count",
           [](M& a, uint64_t n) {
             if (n > max_extent) throw py::value_error("row count too large");
             a.update_row_count(n);
           },
           py::arg("count"), "Grows the matrix to count rows (never shrinks).")
      .def("calc_cell_count_by_columns", &M::calc_cell_count_by_columns, "The cell count, counted over the columns.")
      .def("calc_cell_count_by_rows", &M::calc_cell_count_by_rows, "The cell count, counted over the rows.")
      .def("add_new_column",
           [](M& a, const S& s) {
             // Appending makes one more column, so the present count must be strictly below the
             // limit. The cells are sorted by index, so the last one has the largest row and
             // testing it covers them all. The empty test has to come first, since back() on an
             // empty list is undefined.
             if (a.get_cols() >= max_extent || (!s.cells.empty() && s.cells.back().idx >= max_extent))
               throw py::value_error("matrix shape too large");
             return a.add_new_column(s);
           },
           py::arg("column"), "Appends a column from a sparse vector; returns its index, or no_index.")
      .def("clear_column", &M::clear_column,
           py::arg("col"), "Removes the cells of a column; False (logged) beyond the columns.")
      .def("delete_column", &M::delete_column,
           py::arg("col"), "Removes a column, the later ones moving down; False (logged) beyond the columns.")
      .def("add_new_row",
           [](M& a, const S& s) {
             if (a.get_rows() >= max_extent) throw py::value_error("matrix shape too large");
             return a.add_new_row(s);
           },
           py::arg("row"), "Appends a row from a sparse vector; returns its index, or no_index.")
      .def("clear_row", &M::clear_row, py::arg("row"), "Removes the cells of a row; False (logged) beyond the rows.")
      .def("delete_row", &M::delete_row,
           py::arg("row"), "Removes a row, the later ones moving up; False (logged) beyond the rows.")
      .def("delete_cell",
           [col_ok](M& a, uint64_t r, uint64_t c) {
             // With a threshold above 0 the cell may stay in its column with value 0 for a while.
             // Until it is removed, get_cell_value still finds it and answers (True, 0.0), and it
             // still occupies storage. delete_zero_cells ends that state on demand.
             col_ok(a, c);
             return a.delete_cell(r, c);
           },
           py::arg("row"), py::arg("col"), "Zeroes the cell at (row, col), removed once the zero-count threshold is "
           "reached; False without a cell; IndexError beyond the columns.")
      .def("delete_cell_now",
           [col_ok](M& a, uint64_t r, uint64_t c) {
             // Unlike delete_cell this leaves no zeroed entry behind, so a later get_cell_value
             // for the position answers (False, 0.0).
             col_ok(a, c);
             return a.delete_cell_now(r, c);
           },
           py::arg("row"), py::arg("col"), "Removes the cell at (row, col) at once; False without a cell; "
           "IndexError beyond the columns.")
      .def("check_for_excess_zeros", &M::check_for_excess_zeros,
           "Removes the zeroed cells when there are as many as the threshold; True then.")
      .def("delete_zero_cells", &M::delete_zero_cells, "Removes every zeroed cell.")
      .def("swap_rows", &M::swap_rows,
           py::arg("a"), py::arg("b"), "Exchanges two rows; False when one does not exist.")
      .def("swap_cols", &M::swap_cols,
           py::arg("a"), py::arg("b"), "Exchanges two columns; False when one does not exist.")
      .def("mul_row_by_value",
           [row_ok](M& a, uint64_t r, T v) {
             // The lambda returns nothing, so the exception is the only way a caller learns that
             // the row does not exist.
             row_ok(a, r);
             a.mul_row_by_value(r, v);
           },
           py::arg("row"), py::arg("value"), "Multiplies every cell of a row by the value; IndexError beyond the "
           "rows.")
      .def("mul_col_by_value",
           [col_ok](M& a, uint64_t c, T v) {
             col_ok(a, c);
             a.mul_col_by_value(c, v);
           },
           py::arg("col"), py::arg("value"), "Multiplies every cell of a column by the value; IndexError beyond the "
           "columns.")
      .def("mul_num", &M::mul_num, py::arg("value"), "Multiplies every cell by the value.")
      .def("mul_num_new", &M::mul_num_new, py::arg("value"), "A new matrix with every cell multiplied by the value.")
      .def("add_with",
           [](M& a, const M& b, bool subtract) { return a.add_with(b, subtract); },
           py::arg("other"), py::arg("subtract"), "Adds (with subtract, subtracts) another matrix, growing the "
           "shape to hold it.")
      .def("add_new", &M::add_new, py::arg("other"), "A new matrix, the sum of both.")
      .def("sub_new", &M::sub_new, py::arg("other"), "A new matrix, this one minus other.")
      .def("mult", [](const M& a, V& out, const V& b) { return a.mult(out, b); },
           py::arg("result"), py::arg("vec"), "Writes this matrix times a dense vector into the vector result; "
           "False (logged) for a wrong length.")
      .def("mul_mat_new", &M::mul_mat_new,
           py::arg("other"), "A new matrix, this one times other; empty when the shapes do not fit.")
      .def("ftran", [](const M& a, V& out, const V& b) { return a.ftran(out, b); },
           py::arg("result"), py::arg("vec"), "As mult(): writes this matrix times a dense vector into result.")
      .def("btran", [](const M& a, V& out, const V& b) { return a.btran(out, b); },
           py::arg("result"), py::arg("vec"), "Writes the row vector vec times this matrix into result; False "
           "(logged) for a wrong length.")
      .def("btran_ex1", [](const M& a, V& out, const V& b, T tol) { return a.btran_ex1(out, b, tol); },
           py::arg("result"), py::arg("vec"), py::arg("tolerance"), "As btran(), skipping the items of vec not "
           "above the tolerance in absolute value.")
      .def("dot_by_row", &M::dot_by_row,
           py::arg("row"), py::arg("vec"), "The dot product of a row with a dense vector.")
      .def("dot_by_column", &M::dot_by_column,
           py::arg("col"), py::arg("vec"), "The dot product of a column with a dense vector.")
      .def(
          "rectangular_product",
          [](M& a, const S& u, const S& v) -> M& {
            // The outer product has one row per item of u and one column per item of v, zeros
            // included, so it is the full sizes that must fit the limit and not the numbers of
            // cells.
            if (u.full_size > max_extent || v.full_size > max_extent)
              throw py::value_error("row or column count too large");
            // Building the product aside keeps the old content intact if the computation throws.
            // As an example, u of full size 3 with cells (0, 2) and (2, 3), and v of full size 2
            // with the cell (1, 4), give a 3 x 2 matrix holding 8 at (0, 1) and 12 at (2, 1).
            M fresh;
            fresh.rectangular_product(u, v);
            a = std::move(fresh);
            // The explicit M& return type of the lambda is needed here: with a deduced type the
            // matrix would be returned by value, and chained calls would work on a copy.
            return a;
          },
          py::return_value_policy::reference_internal,
          py::arg("u"), py::arg("v"), "Makes this matrix the outer product u v^T of two sparse vectors; returns "
          "this matrix.")
      .def("set_values_row", &M::set_values_row,
           py::arg("row"), py::arg("values"), "Writes the non-zero items of a dense vector into a row; False when "
           "the row or the length does not fit.")
      .def("add_values_row", &M::add_values_row,
           py::arg("row"), py::arg("values"), "Adds a dense vector's items to a row; False when the row or the "
           "length does not fit.")
      .def("sub_values_row", &M::sub_values_row,
           py::arg("row"), py::arg("values"), "Subtracts a dense vector's items from a row; False when the row or "
           "the length does not fit.")
      .def("mul_values_row", &M::mul_values_row,
           py::arg("row"), py::arg("values"), "Multiplies the cells of a row by a dense vector's items; False when "
           "the row or the length does not fit.")
      .def("div_values_row", &M::div_values_row,
           py::arg("row"), py::arg("values"), "Divides the cells of a row by a dense vector's items; False when the "
           "row or the length does not fit.")
      .def("set_values_col", &M::set_values_col,
           py::arg("col"), py::arg("values"), "Writes the non-zero items of a dense vector into a column; False "
           "when the column or the length does not fit.")
      .def("add_values_col", &M::add_values_col,
           py::arg("col"), py::arg("values"), "Adds a dense vector's items to a column; False when the column or "
           "the length does not fit.")
      .def("sub_values_col", &M::sub_values_col,
           py::arg("col"), py::arg("values"), "Subtracts a dense vector's items from a column; False when the "
           "column or the length does not fit.")
      .def("mul_values_col", &M::mul_values_col,
           py::arg("col"), py::arg("values"), "Multiplies the cells of a column by a dense vector's items; False "
           "when the column or the length does not fit.")
      .def("div_values_col", &M::div_values_col,
           py::arg("col"), py::arg("values"), "Divides the cells of a column by a dense vector's items; False when "
           "the column or the length does not fit.")
      .def("load_cell",
           [](M& a, uint64_t r, uint64_t c, T v) {
             // Loading never grows the matrix, so the shape must be set beforehand. The order is
             // init, then load_cell for each cell, then one rebuild_mesh_from_column_data. Until
             // that last step the row index does not reflect the loaded cells, and anything that
             // reads by rows cannot be relied on.
             check_cell(a, r, c);
             return a.load_cell(r, c, v);
           },
           py::arg("row"), py::arg("col"), py::arg("value"), "Stores a non-zero cell while loading (call "
           "rebuild_mesh_from_column_data() after); False for 0, and (logged) for a cell already there, whose value "
           "is replaced; IndexError outside the matrix.")
      .def("rebuild_mesh_from_column_data", &M::rebuild_mesh_from_column_data,
           "Rebuilds the row index from the columns.")
      .def("create_identity",
           [](M& a, uint64_t n) {
             if (n > max_extent) throw py::value_error("identity size too large");
             // As in init, the result is built separately, so running out of memory for a large
             // identity does not destroy the existing matrix.
             M fresh;
             fresh.create_identity(n);
             a = std::move(fresh);
           },
           py::arg("size"), "Makes the matrix the size x size identity.")
      .def("sum_items", &M::sum_items, "The sum of the cells.")
      .def("sum_items_sq", &M::sum_items_sq, "The sum of the squared cells.")
      .def("row_to_string",
           [](const M& a, uint64_t r, bool by_columns) {
             // The C++ method writes into a string passed by reference; the lambda supplies an
             // empty one and returns it, as Python strings cannot be changed in place.
             std::string t;
             a.row_to_string(t, r, by_columns);
             return t;
           },
           py::arg("row"), py::arg("by_columns"), "A row as text (read through the columns with by_columns, else "
           "through the row index).")
      .def("data_to_string",
           [](const M& a, bool by_columns) {
             std::string t;
             // All rows go into the same string, so this loop depends on row_to_string appending
             // to its argument rather than replacing it. Every row is followed by a newline, the
             // last one too, and a matrix without rows gives an empty string. Comparing the output
             // for both values of by_columns shows whether the columns and the row index agree.
             for (size_t r = 0; r < a.get_rows(); ++r) {
               a.row_to_string(t, r, by_columns);
               t += "\n";
             }
             return t;
           },
           py::arg("by_columns"), "Every row as text, one per line.")
      .def("storage_column_to_string",
           [](const M& a) {
             std::string t;
             a.storage_column_to_string(t);
             return t;
           },
           "The cells column by column, as text.")
      .def("check_cell_counters", &M::check_cell_counters,
           "True when the cell counter, the initial cell count and the counts by rows and by columns agree.");
}

}  // namespace

// The sparse-vector cells are registered before the matrix-column cells because a constructor of
// the latter takes one of the former. pybind11 writes signatures into the help text at
// registration, and a type not yet known would appear there under its C++ name.
void declare_cells(py::module_& m) {
  declare_sp_cell<float>(m, "float");
  declare_sp_cell<double>(m, "double");
  declare_mat_cell<float>(m, "float");
  declare_mat_cell<double>(m, "double");
  declare_sp_mcell<float>(m, "float");
  declare_sp_mcell<double>(m, "double");
}

// Many of these signatures mention dense vectors, which are not registered here. pybind11 can
// convert such arguments only once their types are registered too, and calls fail with a TypeError
// until then. Float and double vectors are separate Python classes, and nothing here declares a
// conversion between them.
void declare_sp_vecs(py::module_& m) {
  declare_sp_vec<float>(m, "float");
  declare_sp_vec<double>(m, "double");
}

// The matrix methods take and fill dense and sparse vectors and return column cells, so those
// types must also be registered before such calls can work. Registering them first gives the help
// text their Python names as well.
void declare_sp_mats(py::module_& m) {
  declare_sp_mat<float>(m, "float");
  declare_sp_mat<double>(m, "double");
}

}  // namespace plivex::containers
