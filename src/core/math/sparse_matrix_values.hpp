/*
 * Reads, updates and reduces the values of one row or column, or of the whole matrix. Column work
 * walks the cells directly, while row work goes through the row's mesh items and reaches each cell
 * by column and position. Scaling writes into cells already stored and leaves the structure alone,
 * whereas the set, add and sub functions go through set_cell_value. Functions with a dense operand
 * ask check_values first and give false, or zero for a dot product, when it refuses.
 */
#pragma once
// Row and column values of sparse_matrix_t; included by sparse_matrix.hpp.
#include "core/math/sparse_matrix.hpp"

namespace zr::math {

template <class T, class E>
bool sparse_matrix_t<T, E>::get_row_data(size_t r, dense_type& v) const {
  if (r >= rows.size()) return false;
  // Positions with no cell must read as zero, so the whole output is filled before stored values
  // are laid over it.
  v.assign(columns.size(), zero);
  for (const mesh_item& item : rows[r].items) {
    if (item.column >= columns.size()) return false;
    v[item.column] = columns[item.column].cells[item.position].value;
  }
  return true;
}

template <class T, class E>
bool sparse_matrix_t<T, E>::get_column_data(size_t c, dense_type& v) const {
  if (c >= columns.size()) return false;
  v.assign(rows.size(), zero);
  for (const cell_type& cell : columns[c].cells) v[cell.row] = cell.value;
  return true;
}

template <class T, class E>
bool sparse_matrix_t<T, E>::get_row_sp_data(size_t r, sparse_type& s) const {
  if (r >= rows.size()) return false;
  s.clear(false);
  // The length comes from the matrix, so trailing columns without a cell in this row still count.
  s.full_size = columns.size();
  s.reserve_cells(rows[r].items.size());
  for (const mesh_item& item : rows[r].items) {
    if (item.column >= columns.size()) return false;
    s.set_cell(item.column, columns[item.column].cells[item.position].value, true);
  }
  return true;
}

template <class T, class E>
bool sparse_matrix_t<T, E>::get_column_sp_data(size_t c, sparse_type& s) const {
  if (c >= columns.size()) return false;
  s.clear(false);
  s.full_size = rows.size();
  s.reserve_cells(columns[c].cells.size());
  for (const cell_type& cell : columns[c].cells) s.set_cell(cell.row, cell.value, true);
  return true;
}

namespace detail {
enum class combine_kind { set, add, sub };
}

// Defines one update function per name; is_row decides whether k counts columns or rows. At most n
// entries are used, the shorter of v and the matrix side. The set kind passes over near-zero
// entries, so a cell opposite a zero keeps its value. The add and sub kinds write each result, so
// a sum that comes to zero still reaches set_cell_value.
#define ZR_SPARSE_COMBINE(name, is_row, kind)                                  \
  template <class T, class E>                                                  \
  bool sparse_matrix_t<T, E>::name(size_t index, const dense_type& v) {        \
    if (is_row ? !check_values(true, index, 0, v, false)                       \
               : !check_values(false, 0, index, v, false))                     \
      return false;                                                            \
    const size_t n = std::min(v.size(), is_row ? columns.size() : rows.size()); \
    for (size_t k = 0; k < n; ++k) {                                           \
      const size_t r = is_row ? index : k;                                     \
      const size_t c = is_row ? k : index;                                     \
      const T y = v[k];                                                        \
      if constexpr (kind == detail::combine_kind::set) {                       \
        if (!is_zero_value(y)) set_cell_value(r, c, y, true);                  \
      } else {                                                                 \
        const T x = get(r, c);                                                 \
        set_cell_value(r, c, kind == detail::combine_kind::add ? x + y : x - y, true); \
      }                                                                        \
    }                                                                          \
    return true;                                                               \
  }

// With v = {0, 3} and a row holding {5, 4}, set gives {5, 3}, add gives {5, 7} and sub gives {5,
// 1}.
ZR_SPARSE_COMBINE(set_values_row, true, detail::combine_kind::set)
ZR_SPARSE_COMBINE(add_values_row, true, detail::combine_kind::add)
ZR_SPARSE_COMBINE(sub_values_row, true, detail::combine_kind::sub)
ZR_SPARSE_COMBINE(set_values_col, false, detail::combine_kind::set)
ZR_SPARSE_COMBINE(add_values_col, false, detail::combine_kind::add)
ZR_SPARSE_COMBINE(sub_values_col, false, detail::combine_kind::sub)
#undef ZR_SPARSE_COMBINE

template <class T, class E>
bool sparse_matrix_t<T, E>::mul_values_row(size_t r, const dense_type& v) {
  if (!check_values(true, r, 0, v, false)) return false;
  for (const mesh_item& item : rows[r].items) {
    // Items ascend by column, so the first one past the end of v ends the work; it and the cells
    // after it keep their values.
    if (item.column >= v.size()) break;
    T& x = columns[item.column].cells[item.position].value;
    // A product of zero stays stored as a cell, so positions and cell_count remain valid.
    x = x * v[item.column];
  }
  return true;
}

template <class T, class E>
bool sparse_matrix_t<T, E>::div_values_row(size_t r, const dense_type& v) {
  if (!check_values(true, r, 0, v, false)) return false;
  for (const mesh_item& item : rows[r].items) {
    if (item.column >= v.size()) break;
    T& x = columns[item.column].cells[item.position].value;
    // Only stored cells are divided, so a zero divisor has no effect where the row has no cell.
    x = x / v[item.column];
  }
  return true;
}

template <class T, class E>
bool sparse_matrix_t<T, E>::mul_values_col(size_t c, const dense_type& v) {
  if (!check_values(false, 0, c, v, false)) return false;
  for (cell_type& cell : columns[c].cells) {
    // Cells ascend by row, so nothing after this one can have a factor in v either.
    if (cell.row >= v.size()) break;
    cell.value = cell.value * v[cell.row];
  }
  return true;
}

template <class T, class E>
bool sparse_matrix_t<T, E>::div_values_col(size_t c, const dense_type& v) {
  if (!check_values(false, 0, c, v, false)) return false;
  for (cell_type& cell : columns[c].cells) {
    if (cell.row >= v.size()) break;
    cell.value = cell.value / v[cell.row];
  }
  return true;
}

// The caller must pass r below rows.size().
template <class T, class E>
void sparse_matrix_t<T, E>::mul_row_by_value(size_t r, const T& x) {
  // x may refer to a cell of this same row, so its value is copied before the loop. For cells {2,
  // 3} scaled by the first one, the copy gives {4, 6}; reading x again would give {4, 12}.
  const T k = x;
  for (const mesh_item& item : rows[r].items) columns[item.column].cells[item.position].value *= k;
}

template <class T, class E>
void sparse_matrix_t<T, E>::mul_col_by_value(size_t c, const T& x) {
  const T k = x;
  for (cell_type& cell : columns[c].cells) cell.value *= k;
}

template <class T, class E>
T sparse_matrix_t<T, E>::dot_by_row(size_t r, const dense_type& v) const {
  // A refused vector gives 0 as well, so the result alone does not tell it from a true zero
  // product.
  if (!check_values(true, r, 0, v, false)) return T(0);
  T s = T(0);
  for (const mesh_item& item : rows[r].items) {
    if (item.column >= v.size()) break;
    s += columns[item.column].cells[item.position].value * v[item.column];
  }
  return s;
}

template <class T, class E>
T sparse_matrix_t<T, E>::dot_by_column(size_t c, const dense_type& v) const {
  if (!check_values(false, 0, c, v, false)) return T(0);
  T s = T(0);
  for (const cell_type& cell : columns[c].cells) {
    if (cell.row >= v.size()) break;
    s += v[cell.row] * cell.value;
  }
  return s;
}

template <class T, class E>
T sparse_matrix_t<T, E>::sum_items() const {
  T s = T(0);
  for (const block_type& col : columns)
    for (const cell_type& cell : col.cells) s += cell.value;
  return s;
}

template <class T, class E>
T sparse_matrix_t<T, E>::sum_items_sq() const {
  T s = T(0);
  for (const block_type& col : columns)
    for (const cell_type& cell : col.cells) s += cell.value * cell.value;
  return s;
}

template <class T, class E>
bool sparse_matrix_t<T, E>::are_all_cells_integers() const {
  // Positions without a cell are zero and so count as integers; a matrix with no cells gives true.
  for (const block_type& col : columns)
    for (const cell_type& cell : col.cells)
      if (!is_integer_value(cell.value)) return false;
  return true;
}

}  // namespace zr::math
