/*
 * Edits the shape of a matrix kept in two linked forms: each column owns its cells in ascending
 * row order, and each row holds items giving a column and the position of the cell inside it. An
 * insert, erase or move in a column therefore has to be matched in the items of the rows whose
 * cells shift, and cell_count follows the number of stored cells. Deleting builds on clearing, and
 * swaps rearrange both forms without changing cell_count.
 */
#pragma once
// Row and column structure of sparse_matrix_t; included by sparse_matrix.hpp.
#include "core/math/sparse_matrix.hpp"

namespace zr::math {

template <class T, class E>
bool sparse_matrix_t<T, E>::clear_row(size_t r) {
  if (r >= rows.size()) {
    ZR_LOG(error, core, "Unable to clear row <%zd> because number of rows = %zd", r, rows.size());
    return false;
  }
  for (const mesh_item& item : rows[r].items) {
    std::vector<cell_type>& cells = columns[item.column].cells;
    cells.erase(cells.begin() + item.position);
    --cell_count;
    // Cells after the erased one moved up a slot, so their rows' items must follow. With rows 1,
    // 4, 6 in the column, erasing row 1 takes row 4 from position 1 to 0 and row 6 from 2 to 1.
    shift_positions(item.column, item.position, cells.size(), -1);
  }
  rows[r].items.clear();
  return true;
}

template <class T, class E>
bool sparse_matrix_t<T, E>::clear_column(size_t c) {
  if (c >= columns.size()) {
    ZR_LOG(error, core, "Unable to clear column <%zd> because number of columns = %zd", c, columns.size());
    return false;
  }
  std::vector<cell_type>& cells = columns[c].cells;
  cell_count -= cells.size();
  for (const cell_type& cell : cells) erase_item(rows[cell.row].items, c);
  cells.clear();
  return true;
}

template <class T, class E>
bool sparse_matrix_t<T, E>::delete_row(size_t r) {
  if (r >= rows.size()) {
    ZR_LOG(error, core, "Unable to delete row <%zd> because number of rows = %zd", r, rows.size());
    return false;
  }
  // Clearing first leaves no cell with row == r, so lowering the rows greater than r cannot make
  // two rows collide.
  clear_row(r);
  rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(r));
  for (block_type& col : columns)
    for (cell_type& cell : col.cells)
      if (cell.row > r) --cell.row;
  rebuild_mesh_from_column_data();
  return true;
}

template <class T, class E>
bool sparse_matrix_t<T, E>::delete_column(size_t c) {
  if (c >= columns.size()) {
    ZR_LOG(error, core, "Unable to delete column <%zd> because number of columns = %zd", c, columns.size());
    return false;
  }
  clear_column(c);
  columns.erase(columns.begin() + static_cast<std::ptrdiff_t>(c));
  const uint32_t key = static_cast<uint32_t>(c);
  // Positions inside the remaining columns are unchanged, so only column numbers drop: deleting
  // column 2 turns items {0, 3, 5} into {0, 2, 4}.
  for (indexed_mesh_row& row : rows)
    for (mesh_item& item : row.items)
      if (item.column > key) --item.column;
  return true;
}

// Merges the items of both rows by column, so each affected column is handled once and both new
// lists come out ascending.
template <class T, class E>
bool sparse_matrix_t<T, E>::swap_rows(size_t a, size_t b) {
  if (a >= rows.size() || b >= rows.size()) {
    ZR_LOG(error, core, "Unable to swap rows: <%zd> and <%zd>", a, b);
    return false;
  }
  if (a == b) return true;
  const size_t lo = std::min(a, b), hi = std::max(a, b);
  const std::vector<mesh_item>& lo_items = rows[lo].items;
  const std::vector<mesh_item>& hi_items = rows[hi].items;
  std::vector<mesh_item> new_lo, new_hi;
  new_lo.reserve(hi_items.size());
  new_hi.reserve(lo_items.size());
  size_t i = 0, j = 0;
  while (i < lo_items.size() || j < hi_items.size()) {
    // An exhausted list reads as UINT64_MAX, which no column number held in 32 bits can equal, so
    // the other list is taken.
    const uint64_t clo = i < lo_items.size() ? lo_items[i].column : UINT64_MAX;
    const uint64_t chi = j < hi_items.size() ? hi_items[j].column : UINT64_MAX;
    if (clo == chi) {
      std::vector<cell_type>& cells = columns[clo].cells;
      const uint32_t p = lo_items[i].position, q = hi_items[j].position;
      // Both rows have a cell here, so swapping values is enough; row numbers and positions in the
      // column stay as they are.
      std::swap(cells[p].value, cells[q].value);
      new_lo.push_back({static_cast<uint32_t>(clo), p});
      new_hi.push_back({static_cast<uint32_t>(chi), q});
      ++i;
      ++j;
    } else if (chi < clo) {
      // Only row hi has a cell here: it becomes row lo and moves up past the rows between.
      const size_t c = chi;
      std::vector<cell_type>& cells = columns[c].cells;
      const size_t q = hi_items[j].position;
      cells[q].row = lo;
      size_t k = q;
      while (k > 0 && cells[k - 1].row > lo) --k;
      if (k != q) {
        std::rotate(cells.begin() + static_cast<std::ptrdiff_t>(k), cells.begin() + static_cast<std::ptrdiff_t>(q),
                    cells.begin() + static_cast<std::ptrdiff_t>(q) + 1);
        // The cells between slid down one slot, and their rows need the new position. Swapping
        // rows 2 and 5 in a column with rows 3, 4, 5 has q = 2 and k = 0: the cells become rows 2,
        // 3, 4, and rows 3 and 4 now sit at positions 1 and 2.
        for (size_t m = k + 1; m <= q; ++m) set_item_position(rows[cells[m].row].items, c, m);
      }
      new_lo.push_back({static_cast<uint32_t>(c), static_cast<uint32_t>(k)});
      ++j;
    } else {
      // Only row lo has a cell here: it becomes row hi and moves down past the rows between.
      const size_t c = clo;
      std::vector<cell_type>& cells = columns[c].cells;
      const size_t p = lo_items[i].position;
      cells[p].row = hi;
      size_t k = p;
      while (k + 1 < cells.size() && cells[k + 1].row < hi) ++k;
      if (k != p) {
        std::rotate(cells.begin() + static_cast<std::ptrdiff_t>(p), cells.begin() + static_cast<std::ptrdiff_t>(p) + 1,
                    cells.begin() + static_cast<std::ptrdiff_t>(k) + 1);
        // The cells after slot p slid up one. Slot k is left out because it holds the moved cell,
        // whose item goes into new_hi.
        for (size_t m = p; m < k; ++m) set_item_position(rows[cells[m].row].items, c, m);
      }
      new_hi.push_back({static_cast<uint32_t>(c), static_cast<uint32_t>(k)});
      ++i;
    }
  }
  // Installed only now, because lo_items and hi_items refer to these vectors and the loop reads
  // them to the end.
  rows[lo].items.swap(new_lo);
  rows[hi].items.swap(new_hi);
  return true;
}

template <class T, class E>
bool sparse_matrix_t<T, E>::swap_cols(size_t a, size_t b) {
  if (a >= columns.size() || b >= columns.size()) {
    ZR_LOG(error, core, "Unable to swap columns: <%zd> and <%zd>", a, b);
    return false;
  }
  if (a == b) return true;
  const size_t lo = std::min(a, b), hi = std::max(a, b);
  const std::vector<cell_type>& lo_cells = columns[lo].cells;
  const std::vector<cell_type>& hi_cells = columns[hi].cells;
  // Rows with a cell in either column, ascending, each once.
  std::vector<size_t> touched;
  touched.reserve(lo_cells.size() + hi_cells.size());
  size_t i = 0, j = 0;
  while (i < lo_cells.size() || j < hi_cells.size()) {
    const size_t rl = i < lo_cells.size() ? lo_cells[i].row : SIZE_MAX;
    const size_t rh = j < hi_cells.size() ? hi_cells[j].row : SIZE_MAX;
    touched.push_back(std::min(rl, rh));
    if (rl <= rh) ++i;
    if (rh <= rl) ++j;
  }
  for (size_t r : touched) {
    std::vector<mesh_item>& items = rows[r].items;
    const size_t k_lo = find_item(items, lo);
    const size_t k_hi = find_item(items, hi);
    if (k_lo != no_index && k_hi != no_index) {
      // The cell vectors are swapped whole below, so a cell keeps its position and only the column
      // it is found under changes.
      std::swap(items[k_lo].position, items[k_hi].position);
    } else if (k_hi != no_index) {
      const uint32_t pos = items[k_hi].position;
      items.erase(items.begin() + static_cast<std::ptrdiff_t>(k_hi));
      // Erased and inserted again, not renumbered in place, because the item may have to pass
      // columns between lo and hi for the list to stay ascending.
      insert_item(items, lo, pos);
    } else if (k_lo != no_index) {
      const uint32_t pos = items[k_lo].position;
      items.erase(items.begin() + static_cast<std::ptrdiff_t>(k_lo));
      insert_item(items, hi, pos);
    }
  }
  columns[a].cells.swap(columns[b].cells);
  return true;
}

template <class T, class E>
size_t sparse_matrix_t<T, E>::add_new_row(const sparse_type& s) {
  if (s.cells.empty() || s.full_size == 0) return no_index;
  const size_t n = rows.size();
  resize_by_rows(n + 1);
  std::vector<mesh_item>& items = rows[n].items;
  for (const auto& sc : s.cells) {
    if (is_zero_value(sc.value)) continue;
    if (sc.idx >= columns.size()) return no_index;
    std::vector<cell_type>& cells = columns[sc.idx].cells;
    // Row n is greater than any row already present, so each cell goes to the end of its column
    // and no other position shifts.
    items.push_back({static_cast<uint32_t>(sc.idx), static_cast<uint32_t>(cells.size())});
    cells.emplace_back(n, sc.value);
    ++cell_count;
  }
  return items.size() == s.cells.size() ? n : no_index;
}

template <class T, class E>
size_t sparse_matrix_t<T, E>::add_new_column(const sparse_type& s) {
  if (s.cells.empty() || s.full_size == 0) return no_index;
  const size_t n = columns.size();
  resize_by_cols(n + 1);
  for (const auto& sc : s.cells) {
    if (rows.size() <= sc.idx) resize_by_rows(sc.idx + 1);
    if (is_zero_value(sc.value)) continue;  // the new column has no cell to zero
    std::vector<cell_type>& cells = columns[n].cells;
    insert_cell(sc.idx, n, lower_row(cells, sc.idx), sc.value);
  }
  return n;
}

template <class T, class E>
bool sparse_matrix_t<T, E>::set_column_data(size_t c, const dense_type& v) {
  if (v.size() != rows.size()) {
    ZR_LOG(error, core, "Input column data size(%zd) != rows (%zd)", v.size(), rows.size());
    return false;
  }
  if (!clear_column(c)) return false;
  std::vector<cell_type>& cells = columns[c].cells;
  for (size_t i = 0; i < v.size(); ++i) {
    if (is_zero_value(v[i])) continue;
    // cells.size() is the position the next cell will take, so the item has to be added before
    // emplace_back.
    insert_item(rows[i].items, c, cells.size());
    cells.emplace_back(i, v[i]);
    ++cell_count;
  }
  return true;
}

}  // namespace zr::math
