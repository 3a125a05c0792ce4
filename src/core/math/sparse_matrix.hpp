/*
 * Holds the values by column and their positions by row, and keeps the two in step while single
 * cells are written, zeroed or removed. A single-cell write searches its column by row; inserting
 * or erasing there then renumbers the row items of the cells behind it. Bulk loading leaves that
 * upkeep out: init() sets the size, load_cell() fills the columns, and one
 * rebuild_mesh_from_column_data() makes row-wise reads valid. Zeroed cells stay stored until
 * zero_count reaches zero_count_threshold, when one sweep over the columns drops them. Indices are
 * taken as given by the single-cell functions, so ranges are the caller's duty unless growing is
 * asked for.
 */
#pragma once
// Column-wise sparse matrix with a row index (the mesh). Every column keeps its cells
// sorted by row; every row lists {column, position} of its cells, sorted by column.
// Setting a value to zero only marks the cell (+0, counted in zero_count); marked cells
// are removed in batches so that a column is not shifted for every zeroing.
//
// The members are split over several headers by concern; this header includes them all:
//   sparse_matrix_values.hpp     row and column values
//   sparse_matrix_structure.hpp  clearing, deleting, swapping and appending rows/columns
//   sparse_matrix_products.hpp   products, sums, scaling, identity, column blocks
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/types.h>
#include <type_traits>
#include <vector>

#include "core/log.hpp"
#include "core/math/cells.hpp"
#include "core/math/sparse_vector.hpp"
#include "core/math/tolerance.hpp"
#include "core/math/vec.hpp"
#include "core/ssb.hpp"
#include "core/zr_vector.hpp"

namespace zr::math {

template <class T>
struct sparse_block_t {
  std::vector<sparse_mcell_t<T>> cells;  // ascending by row
};

// Has to follow its cell: for a cell of row r at columns[c].cells[p], rows[r] holds {c, p}. The
// 32-bit fields keep an item at eight bytes and limit columns and positions to values below 2^32.
struct mesh_item {
  uint32_t column;    // column of the cell
  uint32_t position;  // index of the cell inside that column's cells
};

struct indexed_mesh_row {
  std::vector<mesh_item> items;  // ascending by column
};

// Code that edits columns directly must either update the row items itself, as insert_cell() and
// delete_cell_now() do, or end with rebuild_mesh_from_column_data(); otherwise the index points at
// the wrong cells.
template <class T, class = std::enable_if_t<std::is_floating_point_v<T>>>
class sparse_matrix_t {
 public:
  using value_type = T;
  using cell_type = sparse_mcell_t<T>;
  using block_type = sparse_block_t<T>;
  using dense_type = vec_t<T>;
  using sparse_type = sparse_vector_t<T>;

  static constexpr T zero = T(0);
  static constexpr T one = T(1);
  static constexpr size_t default_zero_count_threshold = 1000;
  // Returned by find_cell() and find_item() when nothing matches; it cannot collide with a real
  // index.
  static constexpr size_t no_index = SIZE_MAX;

  size_t cell_count = 0;          // stored cells, zeroed ones waiting for removal included
  size_t initial_cell_count = 0;  // announced by the creator; only compared by the checks
  size_t zero_count = 0;          // zeroed cells still stored
  // With 0, set_cell_value() and delete_cell() erase at once instead of marking.
  size_t zero_count_threshold = default_zero_count_threshold;
  std::vector<block_type> columns;
  std::vector<indexed_mesh_row> rows;

  sparse_matrix_t() = default;
  sparse_matrix_t(const sparse_matrix_t&) = default;
  // A move hands over the vectors but merely copies the counters, so the source needs init() or
  // destroy() before it is used again.
  sparse_matrix_t(sparse_matrix_t&&) noexcept = default;
  sparse_matrix_t& operator=(const sparse_matrix_t&) = default;
  sparse_matrix_t& operator=(sparse_matrix_t&&) noexcept = default;

  // ---- life cycle ----
  void assign_from(const sparse_matrix_t& other) {
    if (&other != this) *this = other;
  }

  // A threshold set earlier falls back to the default here, so set_zero_count_threshold() belongs
  // after this call.
  bool init(size_t initial_cells, size_t row_count, size_t column_count) {
    if (row_count == 0 || column_count == 0) {
      ZR_LOG(error, core, "Amount of rows (%zd) or columns (%zd) is zero.", row_count, column_count);
      return false;
    }
    cell_count = 0;
    zero_count = 0;
    initial_cell_count = initial_cells;
    zero_count_threshold = default_zero_count_threshold;
    // Swapping with an empty vector gives the memory back, which clear() on the vector would keep;
    // the resizes below then start from nothing and create empty columns and rows.
    std::vector<block_type>().swap(columns);
    std::vector<indexed_mesh_row>().swap(rows);
    resize_by_cols(column_count);
    resize_by_rows(row_count);
    return true;
  }

  // Drops the cells but keeps the dimensions, the threshold and the room already reserved in the
  // columns and rows, whereas destroy() ends at 0 x 0.
  void clear() {
    cell_count = 0;
    initial_cell_count = 0;
    zero_count = 0;
    for (block_type& col : columns) col.cells.clear();
    for (indexed_mesh_row& row : rows) row.items.clear();
  }

  void destroy() {
    std::vector<block_type>().swap(columns);
    std::vector<indexed_mesh_row>().swap(rows);
    cell_count = 0;
    initial_cell_count = 0;
    zero_count = 0;
    zero_count_threshold = default_zero_count_threshold;
  }

  // ---- single cells ----
  bool set_cell_value(size_t r, size_t c, const T& value, bool grow) {
    // Growth happens before the value is looked at, so writing a zero outside the matrix still
    // enlarges it: row 4, column 2 in a 3 x 2 matrix gives 5 x 3. Without grow, r and c must
    // already be in range.
    if (grow) {
      if (c + 1 > columns.size()) resize_by_cols(c + 1);
      if (r + 1 > rows.size()) resize_by_rows(r + 1);
    }
    std::vector<cell_type>& cells = columns[c].cells;
    // In this branch false means that the zero hit a stored cell, which is now marked or erased;
    // true means that nothing was stored there and nothing changed.
    if (is_zero_value(value)) {
      if (zero_count_threshold == 0) return !delete_cell_now(r, c);
      const size_t p = find_cell(cells, r);
      if (p == no_index) return true;
      mark_zero(cells[p]);
      // The sweep can move or remove cells in any column, so p is stale after it.
      if (zero_count >= zero_count_threshold) delete_zero_cells();
      return false;
    }
    const size_t p = lower_row(cells, r);
    if (p < cells.size() && cells[p].row == r) {
      // A marked cell is revived in place with its row item still valid, so it no longer waits for
      // removal.
      if (cells[p].value == T(0) && zero_count > 0) --zero_count;
      cells[p].value = value;
      return true;
    }
    insert_cell(r, c, p, value);
    return true;
  }

  void set(size_t r, size_t c, const T& value) { set_cell_value(r, c, value, true); }

  // An absent cell and a marked one both read as 0. The row is only searched for, so one beyond
  // the matrix also gives 0, whereas c must be a valid column.
  T get(size_t r, size_t c) const {
    const std::vector<cell_type>& cells = columns[c].cells;
    const size_t p = find_cell(cells, r);
    return p == no_index ? T(0) : cells[p].value;
  }

  // False has two meanings: no cell is stored, or the product counted as zero and set_cell_value()
  // marked or erased the cell.
  bool mul_cell_value(size_t r, size_t c, const T& factor) {
    const std::vector<cell_type>& cells = columns[c].cells;
    const size_t p = find_cell(cells, r);
    if (p == no_index) return false;
    return set_cell_value(r, c, factor * cells[p].value, true);
  }

  // Bulk loading: the column only; rebuild_mesh_from_column_data() once afterwards.
  bool load_cell(size_t r, size_t c, const T& value) {
    // The row is not checked against rows here, yet the later rebuild uses it as an index, so the
    // matrix must already have its full size.
    if (is_zero_value(value)) return false;
    std::vector<cell_type>& cells = columns[c].cells;
    if (cells.empty() || cells.back().row < r) {  // loaders come in row order: append
      cells.emplace_back(r, value);
      ++cell_count;
      return true;
    }
    // The last cell has a row of at least r here, so the search ends inside the vector and
    // cells[p] needs no bound check.
    const size_t p = lower_row(cells, r);
    if (cells[p].row == r) {
      ZR_LOG(error, core, "Loading: cell[%zd, %zd] is duplicated: value %s is replaced by %s", r, c,
             value_to_string(static_cast<double>(cells[p].value), "%g"),
             value_to_string(static_cast<double>(value), "%g"));
      cells[p].value = value;
      return false;
    }
    cells.insert(cells.begin() + static_cast<std::ptrdiff_t>(p), cell_type(r, value));
    ++cell_count;
    return true;
  }

  // ---- deleting cells ----
  bool delete_cell(size_t r, size_t c) {
    // True means that a cell was found, not that it is gone: unless the threshold is 0 or the
    // sweep runs, it stays stored with value 0 and the row and column keep their sizes.
    if (zero_count_threshold == 0) return delete_cell_now(r, c);
    std::vector<cell_type>& cells = columns[c].cells;
    const size_t p = find_cell(cells, r);
    if (p == no_index) return false;
    mark_zero(cells[p]);
    if (zero_count >= zero_count_threshold) delete_zero_cells();
    return true;
  }

  bool delete_cell_now(size_t r, size_t c) {
    std::vector<cell_type>& cells = columns[c].cells;
    const size_t p = find_cell(cells, r);
    if (p == no_index) return false;
    // Read before the erase, because cells[p] is afterwards the following cell or past the end.
    const bool was_zero = is_zero_value(cells[p].value);
    cells.erase(cells.begin() + static_cast<std::ptrdiff_t>(p));
    if (cell_count > 0) {
      --cell_count;
    } else {
      ZR_LOG(error, core, "Cell deletion: cell counter(%zd) is invalid! ", cell_count);
    }
    if (was_zero) {
      if (zero_count > 0) {
        --zero_count;
      } else {
        ZR_LOG(error, core, "Cell deletion: zero cell counter(%zd) is invalid!", zero_count);
      }
    }
    erase_item(rows[r].items, c);
    // The cells behind the gap have moved up by one. Erasing index 1 from rows 2, 5, 9 leaves row
    // 9 at index 1, and its item position goes from 2 to 1.
    shift_positions(c, p, cells.size(), -1);
    return true;
  }

  // Compacts each column in place with a read and a write index. For rows 1, 4, 7 with a zero in
  // row 4, row 1 stays at index 0, row 4 loses its row item, and row 7 moves from index 2 to 1
  // with its item updated.
  bool delete_zero_cells() {
    size_t removed = 0;
    for (size_t c = 0; c < columns.size(); ++c) {
      std::vector<cell_type>& cells = columns[c].cells;
      size_t out = 0;
      for (size_t in = 0; in < cells.size(); ++in) {
        cell_type& cell = cells[in];
        if (is_zero_value(cell.value)) {
          erase_item(rows[cell.row].items, c);
          ++removed;
          continue;
        }
        if (out != in) {
          set_item_position(rows[cell.row].items, c, out);
          cells[out] = cell;
        }
        ++out;
      }
      cells.resize(out);
    }
    // Cells are removed by value, not by mark, so the counter can restart at 0 whatever it held.
    cell_count -= removed;
    zero_count = 0;
    return true;
  }

  // With a threshold of 0 the early return is not taken, so each call sweeps and returns true.
  bool check_for_excess_zeros() {
    if (zero_count < zero_count_threshold) return false;
    delete_zero_cells();
    return true;
  }

  // Lowering the threshold does not sweep by itself; it takes effect at the next zeroing or at
  // check_for_excess_zeros().
  void set_zero_count_threshold(size_t n) { zero_count_threshold = n; }
  size_t get_zero_count_threshold() const { return zero_count_threshold; }
  void set_default_zero_count_threshold() { zero_count_threshold = default_zero_count_threshold; }
  size_t get_zero_count() const { return zero_count; }

  // ---- size ----
  size_t get_rows() const { return rows.size(); }
  size_t get_cols() const { return columns.size(); }
  void resize_by_cols(size_t n) {
    columns.resize(n);
    // Memory is offered back once less than half is used: with room for 100 columns, 40 asks for a
    // shrink and 50 does not.
    if (n < columns.capacity() / 2) columns.shrink_to_fit();
  }
  void resize_by_rows(size_t n) {
    rows.resize(n);
    if (n < rows.capacity() / 2) rows.shrink_to_fit();
  }
  void update_column_count(size_t n) {
    if (n > columns.size()) resize_by_cols(n);
  }
  void update_row_count(size_t n) {
    if (n > rows.size()) resize_by_rows(n);
  }

  // Derives the row index from the columns alone, so its earlier content, stale or not, does not
  // matter. Returns false just when there are no rows.
  bool rebuild_mesh_from_column_data() {
    // Count first so that every row gets its exact room: one pass over the cells each.
    std::vector<uint32_t> counts(rows.size(), 0);
    for (const block_type& col : columns)
      for (const cell_type& cell : col.cells) ++counts[cell.row];
    for (size_t r = 0; r < rows.size(); ++r) {
      std::vector<mesh_item>& items = rows[r].items;
      items.clear();
      // Room is replaced when it is too small or far too large: for a row of 3 cells a capacity of
      // 14 is kept and 15 is not. Either way the appends below do not reallocate.
      if (items.capacity() < counts[r] || items.capacity() > 2 * size_t(counts[r]) + 8) {
        std::vector<mesh_item> fresh;
        fresh.reserve(counts[r]);
        items.swap(fresh);
      }
    }
    // Visiting the columns in ascending order leaves the items of a row sorted by column without a
    // sort, as lower_item() needs.
    for (size_t c = 0; c < columns.size(); ++c) {
      const std::vector<cell_type>& cells = columns[c].cells;
      for (size_t p = 0; p < cells.size(); ++p)
        rows[cells[p].row].items.push_back({static_cast<uint32_t>(c), static_cast<uint32_t>(p)});
    }
    return !rows.empty();
  }

  // ---- counters and queries ----
  size_t get_cell_count() const { return cell_count; }
  size_t get_initial_cell_count() const { return initial_cell_count; }
  void set_initial_cell_count(size_t n) { initial_cell_count = n; }
  size_t get_common_cell_count() const { return rows.size() * columns.size(); }
  // Counts stored cells, marked zeros included, so the result can exceed the number of nonzero
  // values until the next sweep.
  size_t get_nonzero_cell_count_in_column(size_t c) const {
    return c < columns.size() ? columns[c].cells.size() : 0;
  }
  size_t get_nonzero_cell_count_in_row(size_t r) const { return r < rows.size() ? rows[r].items.size() : 0; }
  // A marked cell still counts as present, so zeroing the last value of a column does not by
  // itself make this true.
  bool is_column_empty(size_t c) const { return columns[c].cells.empty(); }
  bool is_row_empty(size_t r) const { return rows[r].items.empty(); }
  size_t calc_cell_count_by_columns() const {
    size_t n = 0;
    for (const block_type& col : columns) n += col.cells.size();
    return n;
  }
  size_t calc_cell_count_by_rows() const {
    size_t n = 0;
    for (const indexed_mesh_row& row : rows) n += row.items.size();
    return n;
  }
  // The quick form relies on cell_count and also calls a matrix without rows or columns empty. The
  // full form counts both structures, so it also notices cells that the counter does not reflect.
  bool is_empty(bool quick) const {
    if (quick) return cell_count == 0 || rows.empty() || columns.empty();
    return cell_count == 0 && calc_cell_count_by_rows() == 0 && calc_cell_count_by_columns() == 0;
  }

  // ---- checks and text ----
  bool check_values(bool is_row, size_t r, size_t c, const dense_type& v, bool exact) const {
    const size_t n = v.size();
    // An empty matrix, an index out of range or an empty vector is refused silently; only a wrong
    // length is logged. With 5 columns, a row vector of size 3 passes when exact is false and
    // fails when it is true.
    if (rows.size() * columns.size() == 0 || r >= rows.size() || c >= columns.size() || n == 0) return false;
    if (is_row) {
      if (exact ? n == columns.size() : n <= columns.size()) return true;
      ZR_LOG(error, core, "Opration in row [%zd] is invalid: A-columns(%zd) != or < row-vector size(%zd)", r,
             columns.size(), n);
      return false;
    }
    if (exact ? n == rows.size() : n <= rows.size()) return true;
    ZR_LOG(error, core, "Operation in column [%zd] is invalid: A-rows(%zd) != or < column-vector size(%zd)", c,
           rows.size(), n);
    return false;
  }

  bool check_cell_counters() const {
    const size_t by_rows = calc_cell_count_by_rows();
    const size_t by_columns = calc_cell_count_by_columns();
    // The reason is composed for a debugger's eye only; callers go by the result.
    char reason[2042];
    bool same = true;
    // The announced count takes part in the result: after init(0, ...) and some insertions the
    // check fails until set_initial_cell_count() receives the current count.
    if (cell_count != initial_cell_count) {
      same = false;
      std::snprintf(reason, sizeof reason,
                    "Values of cell counts are different: cell count (%zd) != initial cell count (%zd)\n",
                    cell_count, initial_cell_count);
    }
    // This also fails between load_cell() and the rebuild, since the row index does not know the
    // new cells yet.
    if (cell_count != by_rows) {
      same = false;
      std::snprintf(reason, sizeof reason,
                    "Values of cell counts are different: cell count (%zd) != row cell count (%zd)\n", cell_count,
                    by_rows);
    }
    if (cell_count != by_columns) {
      same = false;
      std::snprintf(reason, sizeof reason,
                    "Values of cell counts are different: cell count (%zd) != column cell count (%zd)\n", cell_count,
                    by_columns);
    }
    if (by_rows != by_columns) {
      same = false;
      std::snprintf(reason, sizeof reason,
                    "Values of cell counts are different: row cell count (%zd) != column cell count (%zd)\n", by_rows,
                    by_columns);
    }
    (void)reason;
    return same;
  }

  const char* to_string() const {
    const size_t common = rows.size() * columns.size();
    // Stored cells are measured against all places, so 3 cells in a 2 x 5 matrix give 0.3; the
    // test avoids dividing by zero for an empty matrix.
    const double occupancy = common == 0 ? 0.0 : static_cast<double>(cell_count) / static_cast<double>(common);
    return ssb("[rows=%zd; cols=%zd]; cells=%zd; {common=%zd; occupancy=%g}", rows.size(), columns.size(),
               cell_count, common, occupancy)
        .c_str();
  }

  void row_to_string(std::string& text, size_t r, bool from_columns) const {
    char buf[194];
    std::snprintf(buf, sizeof buf, "[%2zd] ", r);
    text += buf;
    std::vector<T> values(columns.size(), zero);
    // The two paths read the same row from different structures, so comparing their texts shows
    // whether the row index matches the columns. A row outside the matrix prints as zeros on both.
    if (from_columns) {
      for (size_t c = 0; c < columns.size(); ++c) {
        const size_t p = find_cell(columns[c].cells, r);
        if (p != no_index) values[c] = columns[c].cells[p].value;
      }
    } else if (r < rows.size()) {
      for (const mesh_item& item : rows[r].items) {
        // Items ascend by column, so after the first one beyond the matrix no valid one can
        // follow.
        if (item.column >= columns.size()) break;
        values[item.column] = columns[item.column].cells[item.position].value;
      }
    }
    for (const T& x : values) append_number(text, x, "%8zd  ", "%8.3f  ");
  }

  void storage_column_to_string(std::string& text) const {
    char buf[194];
    text += "\n";
    size_t written = 0;
    for (size_t c = 0; c < columns.size(); ++c) {
      const std::vector<cell_type>& cells = columns[c].cells;
      std::snprintf(buf, sizeof buf, "column %zd:  (size=%zd) \n", c, cells.size());
      text += buf;
      for (const cell_type& cell : cells) {
        std::snprintf(buf, sizeof buf, "       [%2zd, %2zd] = ", cell.row, c);
        text += buf;
        append_number(text, cell.value, "%zd", "%.3f");
        text += " \n";
        ++written;
      }
    }
    // The closing word compares the cells walked here with cell_count, so the dump also tells
    // whether the counter fits.
    std::snprintf(buf, sizeof buf, "----------> %s \n", written == cell_count ? "ok" : "invalid number of cells");
    text += buf;
  }

  // ---- row and column values (sparse_matrix_values.hpp) ----
  bool get_row_data(size_t r, dense_type& v) const;
  bool get_column_data(size_t c, dense_type& v) const;
  bool get_row_sp_data(size_t r, sparse_type& s) const;
  bool get_column_sp_data(size_t c, sparse_type& s) const;
  bool set_values_row(size_t r, const dense_type& v);
  bool add_values_row(size_t r, const dense_type& v);
  bool sub_values_row(size_t r, const dense_type& v);
  bool mul_values_row(size_t r, const dense_type& v);
  bool div_values_row(size_t r, const dense_type& v);
  bool set_values_col(size_t c, const dense_type& v);
  bool add_values_col(size_t c, const dense_type& v);
  bool sub_values_col(size_t c, const dense_type& v);
  bool mul_values_col(size_t c, const dense_type& v);
  bool div_values_col(size_t c, const dense_type& v);
  void mul_row_by_value(size_t r, const T& x);
  void mul_col_by_value(size_t c, const T& x);
  T dot_by_row(size_t r, const dense_type& v) const;
  T dot_by_column(size_t c, const dense_type& v) const;
  T sum_items() const;
  T sum_items_sq() const;
  bool are_all_cells_integers() const;

  // ---- row and column structure (sparse_matrix_structure.hpp) ----
  bool clear_row(size_t r);
  bool clear_column(size_t c);
  bool delete_row(size_t r);
  bool delete_column(size_t c);
  bool swap_rows(size_t a, size_t b);
  bool swap_cols(size_t a, size_t b);
  size_t add_new_row(const sparse_type& s);
  size_t add_new_column(const sparse_type& s);
  bool set_column_data(size_t c, const dense_type& v);

  // ---- products and whole-matrix arithmetic (sparse_matrix_products.hpp) ----
  bool mult(dense_type& res, const dense_type& b) const;
  bool ftran(dense_type& res, const dense_type& b) const { return mult(res, b); }
  bool btran(dense_type& res, const dense_type& b) const;
  bool btran_ex1(dense_type& res, const dense_type& b, const T& tolerance) const;
  sparse_matrix_t& rectangular_product(const sparse_type& u, const sparse_type& v);
  sparse_matrix_t mul_mat_new(const sparse_matrix_t& b) const;
  bool add_with(const sparse_matrix_t& b, bool subtract);
  sparse_matrix_t add_new(const sparse_matrix_t& b) const;
  sparse_matrix_t sub_new(const sparse_matrix_t& b) const;
  void mul_num(const T& k);
  sparse_matrix_t mul_num_new(const T& k) const;
  void create_identity(size_t n);

  // Replaces a whole column by cells sorted by strictly ascending row, merging the
  // change into the row index (used by the LU updates of the simplex basis).
  void set_column_block_with_mesh(size_t column, const zr_vector<cell_type>& cells)
    requires std::is_same_v<T, double>;

 protected:
  // ---- internal helpers (no logging, no allocation beyond the containers) ----
  static size_t lower_row(const std::vector<cell_type>& cells, size_t r) {
    // Gives the first index whose row is not below r, or the size if there is none. For rows 1, 4,
    // 7 and r = 5, mid 1 moves lo to 2, mid 2 moves hi to 2, and the result is 2, the place where
    // row 5 belongs.
    size_t lo = 0, hi = cells.size();
    while (lo < hi) {
      const size_t mid = (lo + hi) / 2;
      if (cells[mid].row < r)
        lo = mid + 1;
      else
        hi = mid;
    }
    return lo;
  }
  static size_t find_cell(const std::vector<cell_type>& cells, size_t r) {
    const size_t p = lower_row(cells, r);
    return p < cells.size() && cells[p].row == r ? p : no_index;
  }
  static size_t lower_item(const std::vector<mesh_item>& items, size_t c) {
    const uint32_t key = static_cast<uint32_t>(c);
    size_t lo = 0, hi = items.size();
    while (lo < hi) {
      const size_t mid = (lo + hi) / 2;
      if (items[mid].column < key)
        lo = mid + 1;
      else
        hi = mid;
    }
    return lo;
  }
  static size_t find_item(const std::vector<mesh_item>& items, size_t c) {
    const size_t k = lower_item(items, c);
    return k < items.size() && items[k].column == static_cast<uint32_t>(c) ? k : no_index;
  }
  static void erase_item(std::vector<mesh_item>& items, size_t c) {
    const size_t k = find_item(items, c);
    if (k != no_index) items.erase(items.begin() + static_cast<std::ptrdiff_t>(k));
  }
  // The column must not be in the row yet, since a second item for it would be inserted beside the
  // first, and p must be the final position of the cell.
  static void insert_item(std::vector<mesh_item>& items, size_t c, size_t p) {
    const size_t k = lower_item(items, c);
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(k),
                 mesh_item{static_cast<uint32_t>(c), static_cast<uint32_t>(p)});
  }
  static void set_item_position(std::vector<mesh_item>& items, size_t c, size_t p) {
    const size_t k = find_item(items, c);
    if (k != no_index) items[k].position = static_cast<uint32_t>(p);
  }
  // Cells [from, to) of column c moved by delta: fix their row-index items.
  void shift_positions(size_t c, size_t from, size_t to, int delta) {
    // Called after the vector has changed: q is already the new index, while the row item still
    // holds the old one.
    const std::vector<cell_type>& cells = columns[c].cells;
    for (size_t q = from; q < to; ++q) {
      std::vector<mesh_item>& items = rows[cells[q].row].items;
      const size_t k = find_item(items, c);
      if (k != no_index) items[k].position = static_cast<uint32_t>(static_cast<int64_t>(items[k].position) + delta);
    }
  }
  void insert_cell(size_t r, size_t c, size_t p, const T& value) {
    std::vector<cell_type>& cells = columns[c].cells;
    cells.insert(cells.begin() + static_cast<std::ptrdiff_t>(p), cell_type(r, value));
    ++cell_count;
    // Starts behind p because the new cell has no item yet. Inserting row 3 between rows 2 and 5
    // puts row 5 at index 2, so its item goes from 1 to 2; then row 3 receives {c, 1}.
    shift_positions(c, p + 1, cells.size(), +1);
    insert_item(rows[r].items, c, p);
  }
  void mark_zero(cell_type& cell) {
    if (cell.value != T(0)) {  // NaN included; an exact 0 is not counted twice
      cell.value = T(0);
      ++zero_count;
    }
  }
  // Cells reached through the row index sit behind two dependent loads (column header,
  // then the cell); prefetch both levels a few rows ahead so the misses overlap.
  void prefetch_row_cells(const indexed_mesh_row* mesh, size_t row_count, size_t r) const {
    // Finding the address of a cell reads its column header, so the header is requested four rows
    // earlier than the cell. Near the end the bounds only drop the hints; results do not depend on
    // them.
    constexpr size_t header_distance = 8, cell_distance = 4;
    if (r + header_distance < row_count)
      for (const mesh_item& item : mesh[r + header_distance].items) __builtin_prefetch(&columns[item.column]);
    if (r + cell_distance < row_count)
      for (const mesh_item& item : mesh[r + cell_distance].items)
        __builtin_prefetch(columns[item.column].cells.data() + item.position);
  }
  // Infinity and NaN give NaN here and so count as not integral, which keeps them away from the
  // integer cast in append_number(). 3.0 gives 0 and passes, 2.5 gives 0.5 and does not.
  static bool is_integral_exact(const T& x) { return x - std::trunc(x) == T(0); }
  static void append_number(std::string& text, const T& x, const char* int_format, const char* real_format) {
    char buf[194];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    // Integral values beyond the signed 64-bit range use the fixed-point form.
    if (is_integral_exact(x) && std::fabs(static_cast<double>(x)) < 0x1p63)
      std::snprintf(buf, sizeof buf, int_format, static_cast<ssize_t>(x));
    else
      std::snprintf(buf, sizeof buf, real_format, static_cast<double>(x));
#pragma GCC diagnostic pop
    text += buf;
  }
};

}  // namespace zr::math

#include "core/math/sparse_matrix_products.hpp"
#include "core/math/sparse_matrix_structure.hpp"
#include "core/math/sparse_matrix_values.hpp"
