#pragma once
// Sparse matrix with a pending row/column reordering: pivot exchanges only swap two
// permutation entries; the cells move once, in materialize_reordering.
#include <cstddef>
#include <numeric>
#include <utility>
#include <vector>

#include "core/log.hpp"
#include "core/math/sparse_matrix.hpp"

namespace zr::math {

template <class T = double>
  requires std::is_same_v<T, double>
class reorder_sparse_matrix_t {
 public:
  sparse_matrix_t<T> matrix;          // stored layout as of the last materialisation
  std::vector<size_t> column_order;   // logical column j is stored column column_order[j]
  std::vector<size_t> row_order;      // logical row i is stored row row_order[i]
  std::vector<size_t> column_position;  // stored column c is logical column column_position[c]
  std::vector<size_t> row_position;     // stored row r is logical row row_position[r]
  bool reordering_pending = false;

  void swap_rows(size_t a, size_t b) {
    if (a == b) return;
    if (std::max(a, b) >= matrix.get_rows()) {
      ZR_LOG(error, core, "Unable to swap rows: <%zd> and <%zd>", a, b);
      return;
    }
    begin_reordering();
    std::swap(row_order[a], row_order[b]);
    std::swap(row_position[row_order[a]], row_position[row_order[b]]);
  }

  void swap_cols(size_t a, size_t b) {
    if (a == b) return;
    if (std::max(a, b) >= matrix.get_cols()) {
      ZR_LOG(error, core, "Unable to swap columns: <%zd> and <%zd>", a, b);
      return;
    }
    begin_reordering();
    std::swap(column_order[a], column_order[b]);
    std::swap(column_position[column_order[a]], column_position[column_order[b]]);
  }

  void materialize_reordering() {
    if (!reordering_pending) return;
    const size_t row_count = matrix.get_rows(), column_count = matrix.get_cols();
    sparse_matrix_t<T> c;
    // A matrix without rows or columns has no cells to move; only the orders are reset.
    if (c.init(0, row_count, column_count)) {
      for (size_t d = 0; d < column_count; ++d)
        for (const auto& cell : matrix.columns[column_order[d]].cells)
          if (!is_zero_value(cell.value)) c.load_cell(row_position[cell.row], d, cell.value);
      c.rebuild_mesh_from_column_data();
      matrix.assign_from(c);
    }
    reordering_pending = false;
    reset_orders();
  }

 private:
  void reset_orders() {
    column_order.resize(matrix.get_cols());
    column_position.resize(matrix.get_cols());
    row_order.resize(matrix.get_rows());
    row_position.resize(matrix.get_rows());
    std::iota(column_order.begin(), column_order.end(), size_t(0));
    std::iota(column_position.begin(), column_position.end(), size_t(0));
    std::iota(row_order.begin(), row_order.end(), size_t(0));
    std::iota(row_position.begin(), row_position.end(), size_t(0));
  }
  void begin_reordering() {
    if (reordering_pending) return;
    reset_orders();
    reordering_pending = true;
  }
};

}  // namespace zr::math
