/*
 * Multiplies, adds and scales matrices by walking either the column cells or the row index. mult()
 * gathers each result entry along a row and btran() along a column, while btran_ex1() scatters
 * whole rows, so mult() and btran_ex1() need an up-to-date row index and btran() does not.
 * Functions that build a matrix load the columns first and rebuild the index once at the end. The
 * variants ending in _new leave their operands alone and return a fresh matrix.
 */
#pragma once
// Products and whole-matrix arithmetic of sparse_matrix_t; included by sparse_matrix.hpp.
// The products write only into their result vector and allocate nothing else.
#include "core/math/sparse_matrix.hpp"

namespace zr::math {

template <class T, class E>
bool sparse_matrix_t<T, E>::mult(dense_type& res, const dense_type& b) const {
  // An empty operand or a matrix without cells is refused without a log and leaves res untouched,
  // so callers must not read res as a zero vector after false.
  if (rows.empty() || columns.empty() || cell_count == 0 || b.is_empty()) return false;
  if (b.size() != columns.size()) {
    ZR_LOG(error, core, "Matrix multiplication {res = A*b}: A.cols(%zd) != b.size(%zd)", columns.size(), b.size());
    return false;
  }
  if (&res == &b) {
    ZR_LOG(error, core, "Matrix multiplication {res = A*b}:  res == b");
    return false;
  }
  // Comes after the alias check, because it would wipe b if both were the same vector.
  res.assign(rows.size(), zero);
  const block_type* cols = columns.data();
  const T* x = b.get_data();
  T* out = res.get_data();
  const size_t row_count = rows.size();
  const indexed_mesh_row* mesh = rows.data();
  for (size_t r = 0; r < row_count; ++r) {
    prefetch_row_cells(mesh, row_count, r);
    T s = T(0);
    for (const mesh_item& item : mesh[r].items) s = s + cols[item.column].cells[item.position].value * x[item.column];
    out[r] = s;
  }
  return true;
}

template <class T, class E>
bool sparse_matrix_t<T, E>::btran(dense_type& res, const dense_type& b) const {
  if (rows.empty() || columns.empty() || cell_count == 0 || b.is_empty()) return false;
  if (b.size() != rows.size()) {
    ZR_LOG(error, core, "Matrix multiplication {res = b*A} error: A.rows(%zd) != b.size(%zd)", rows.size(), b.size());
    return false;
  }
  if (&res == &b) {
    ZR_LOG(error, core, "Matrix multiplication {res = b*A} error:  res == b");
    return false;
  }
  res.assign(columns.size(), zero);
  const T* y = b.get_data();
  T* out = res.get_data();
  const size_t column_count = columns.size();
  for (size_t c = 0; c < column_count; ++c) {
    T s = T(0);
    for (const cell_type& cell : columns[c].cells) s = s + y[cell.row] * cell.value;
    out[c] = s;
  }
  return true;
}

template <class T, class E>
bool sparse_matrix_t<T, E>::btran_ex1(dense_type& res, const dense_type& b, const T& tolerance) const {
  if (b.size() != rows.size()) {
    ZR_LOG(error, core, "Btran sparse {res = b*A} error: A.rows(%zd) != b.size(%zd)", rows.size(), b.size());
    return false;
  }
  if (&res == &b) {
    ZR_LOG(error, core, "Btran sparse {res = b*A} error:  res == b");
    return false;
  }
  // Copied before res is overwritten, so the limit holds even if tolerance refers to an element of
  // res.
  const T tol = tolerance;
  res.assign(columns.size(), zero);
  const block_type* cols = columns.data();
  const T* y = b.get_data();
  T* out = res.get_data();
  const size_t row_count = rows.size();
  const indexed_mesh_row* mesh = rows.data();
  for (size_t r = 0; r < row_count; ++r) {
    const T t = y[r];
    // Skipping a row saves its whole walk: with b = {0.5, 1e-12} and a tolerance of 1e-9 only row
    // 0 contributes. A tolerance of 0 skips just the exact zeros, and a NaN is not skipped because
    // the comparison is false.
    if (tol >= std::fabs(t)) continue;
    prefetch_row_cells(mesh, row_count, r);
    for (const mesh_item& item : mesh[r].items)
      out[item.column] = cols[item.column].cells[item.position].value * t + out[item.column];
  }
  return true;
}

template <class T, class E>
sparse_matrix_t<T, E>& sparse_matrix_t<T, E>::rectangular_product(const sparse_type& u, const sparse_type& v) {
  // The announced count is the full number of pairs; products that count as zero are not stored,
  // so cell_count can end up lower.
  init(u.cells.size() * v.cells.size(), u.full_size, v.full_size);
  for (const auto& cu : u.cells) {
    if (v.cells.empty()) break;
    for (const auto& cv : v.cells) {
      const T p = cu.value * cv.value;
      if (is_zero_value(p)) continue;
      load_cell(cu.idx, cv.idx, p);  // rows arrive ascending in every column: appends
    }
  }
  rebuild_mesh_from_column_data();
  return *this;
}

template <class T, class E>
sparse_matrix_t<T, E> sparse_matrix_t<T, E>::mul_mat_new(const sparse_matrix_t& b) const {
  // Operands that are empty or do not fit give a 0 x 0 matrix without a log, so the caller has to
  // look at the size of the result.
  if (cell_count == 0 || rows.empty() || columns.empty() || b.cell_count == 0 || b.rows.empty() ||
      b.columns.empty() || columns.size() != b.rows.size())
    return sparse_matrix_t();
  sparse_matrix_t result;
  result.init(0, rows.size(), b.columns.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::vector<mesh_item>& items = rows[i].items;
    if (items.empty()) continue;
    for (size_t j = 0; j < b.columns.size(); ++j) {
      const std::vector<cell_type>& b_cells = b.columns[j].cells;
      if (b_cells.empty()) continue;
      T s = T(0);
      for (const mesh_item& item : items) {
        const std::vector<cell_type>& a_cells = columns[item.column].cells;
        // The cell is searched by row instead of using item.position, so only the column of the
        // item matters here.
        const size_t pa = find_cell(a_cells, i);
        if (pa == no_index) continue;
        const size_t pb = find_cell(b_cells, item.column);
        if (pb == no_index) continue;
        s = s + a_cells[pa].value * b_cells[pb].value;
      }
      // Rows are handled in ascending order, so load_cell() can append to column j each time.
      if (!is_zero_value(s)) result.load_cell(i, j, s);
    }
  }
  result.rebuild_mesh_from_column_data();
  return result;
}

template <class T, class E>
bool sparse_matrix_t<T, E>::add_with(const sparse_matrix_t& b, bool subtract) {
  if (&b == this) {
    // Deletions while reading the same matrix would disturb the read: work from a copy.
    const sparse_matrix_t copy(b);
    return add_with(copy, subtract);
  }
  if (b.columns.size() > columns.size()) resize_by_cols(b.columns.size());
  if (b.rows.size() > rows.size()) resize_by_rows(b.rows.size());
  if (!columns.empty()) {
    // New cells of a column wait here while its stored cells are searched, because appending them
    // at once would break the row order that find_cell() relies on.
    std::vector<cell_type> fresh;
    for (size_t c = 0; c < b.columns.size(); ++c) {
      fresh.clear();
      for (const cell_type& bc : b.columns[c].cells) {
        const T y = bc.value;
        if (is_zero_value(y)) continue;
        std::vector<cell_type>& cells = columns[c].cells;
        const size_t p = find_cell(cells, bc.row);
        if (p == no_index) {
          fresh.emplace_back(bc.row, subtract ? -y : y);
          ++cell_count;
          continue;
        }
        const T x = cells[p].value;
        cells[p].value = subtract ? x - y : x + y;
        // This can erase or compact cells of the column, so p is not used again and the next row
        // is searched afresh.
        if (is_zero_value(cells[p].value)) delete_cell(bc.row, c);
      }
      if (!fresh.empty()) {
        std::vector<cell_type>& cells = columns[c].cells;
        cells.insert(cells.end(), fresh.begin(), fresh.end());
        std::sort(cells.begin(), cells.end());
      }
    }
  }
  if (zero_count >= zero_count_threshold) delete_zero_cells();
  // Needed because the appended cells have no row items yet and sorting changed the positions of
  // others.
  return rebuild_mesh_from_column_data();
}

template <class T, class E>
sparse_matrix_t<T, E> sparse_matrix_t<T, E>::add_new(const sparse_matrix_t& b) const {
  // The result takes the larger size in each direction: 2 x 3 plus 3 x 2 gives 3 x 3.
  sparse_matrix_t result(*this);
  result.add_with(b, false);
  return result;
}

template <class T, class E>
sparse_matrix_t<T, E> sparse_matrix_t<T, E>::sub_new(const sparse_matrix_t& b) const {
  sparse_matrix_t result(*this);
  result.add_with(b, true);
  return result;
}

template <class T, class E>
void sparse_matrix_t<T, E>::mul_num(const T& k) {
  if (is_zero_value(k)) {
    cell_count = 0;
    initial_cell_count = 0;
    zero_count = 0;
    for (block_type& col : columns) col.cells.clear();
    for (indexed_mesh_row& row : rows) row.items.clear();
    return;
  }
  // The copy keeps the factor fixed even if k refers to a cell of this matrix, which the loop
  // overwrites.
  const T f = k;
  for (block_type& col : columns)
    for (cell_type& cell : col.cells) cell.value *= f;
}

template <class T, class E>
sparse_matrix_t<T, E> sparse_matrix_t<T, E>::mul_num_new(const T& k) const {
  sparse_matrix_t result(*this);
  result.mul_num(k);
  return result;
}

template <class T, class E>
void sparse_matrix_t<T, E>::create_identity(size_t n) {
  // A refused init keeps the old matrix as it was: nothing is loaded into it.
  if (!init(n, n, n)) return;
  for (size_t i = 0; i < rows.size(); ++i) load_cell(i, i, one);
  rebuild_mesh_from_column_data();
}

template <class T, class E>
void sparse_matrix_t<T, E>::set_column_block_with_mesh(size_t column, const zr_vector<cell_type>& cells)
  requires std::is_same_v<T, double>
{
  // Merges old and new rows so that only row items that differ are touched. With old rows 1, 4 and
  // new rows 1, 2, row 1 gets position 0, row 2 gains an item with position 1, and row 4 loses its
  // item.
  std::vector<cell_type>& old_cells = columns[column].cells;
  size_t i = 0, j = 0;
  while (i < cells.size() || j < old_cells.size()) {
    // A used-up side reports SIZE_MAX and so loses each comparison; both cannot do so at once, as
    // the loop would have ended.
    const size_t rn = i < cells.size() ? cells[i].row : SIZE_MAX;
    const size_t ro = j < old_cells.size() ? old_cells[j].row : SIZE_MAX;
    if (rn == ro) {
      set_item_position(rows[rn].items, column, i);
      ++i;
      ++j;
    } else if (rn < ro) {
      insert_item(rows[rn].items, column, i);
      ++i;
    } else {
      erase_item(rows[ro].items, column);
      ++j;
    }
  }
  // Both this line and the merge need the old cells, so they are replaced last.
  cell_count = cell_count + cells.size() - old_cells.size();
  old_cells.assign(cells.begin(), cells.end());
}

}  // namespace zr::math
