/*
 * Multiplies by a column-wise sparse matrix, extracts single columns and builds the transposed
 * copy. Both vector routines clear their output before filling it and return that same vector, so
 * a product's input and output must be distinct. The transposition does nothing while
 * transpose_ready is set, so a change to given reaches transposed only once the flag is cleared.
 */
#include "vavo/qp/matrix.hpp"

namespace vavo {

QpVector& MatrixBase::mat_vec_seq(const QpVector& x, QpVector& y) const {
  y.clear_entries();
  for (int i = 0; i < x.nonzero_count; i++) {
    const int col = x.indices[i];
    const double xv = x.values[col];
    for (int k = column_starts[col]; k < column_starts[col + 1]; k++) {
      const int row = row_indices[k];
      y.values[row] = entries[k] * xv + y.values[row];
    }
  }
  y.rebuild_index();
  return y;
}

QpVector& MatrixBase::extractcol(int col, QpVector& out) const {
  out.clear_entries();
  if (col < column_count) {
    int count = 0;
    for (int k = column_starts[col]; k < column_starts[col + 1]; k++) {
      out.indices[count++] = row_indices[k];
      out.values[row_indices[k]] = entries[k];
    }
    out.nonzero_count = count;
  } else {
    out.indices[0] = col - column_count;
    out.values[col - column_count] = 1.0;
    out.nonzero_count = 1;
  }
  return out;
}

void Matrix::transpose() {
  if (transpose_ready) return;
  const int rows = given.row_count, cols = given.column_count;
  // Bucket the entries by row; each row's columns come out ascending.
  std::vector<int> count(rows + 1, 0);
  const int num_nz = given.column_starts[cols];
  for (int k = 0; k < num_nz; k++) count[given.row_indices[k] + 1]++;
  for (int r = 0; r < rows; r++) count[r + 1] += count[r];
  // Copied before the fill loop, which advances count as it hands out slots. With three rows,
  // entries in rows 0, 2, 0 give starts 0, 2, 2, 3.
  transposed.column_starts = count;
  transposed.row_indices.assign(num_nz, 0);
  transposed.entries.assign(num_nz, 0.0);
  for (int j = 0; j < cols; j++)
    for (int k = given.column_starts[j]; k < given.column_starts[j + 1]; k++) {
      const int slot = count[given.row_indices[k]]++;
      transposed.row_indices[slot] = j;
      transposed.entries[slot] = given.entries[k];
    }
  transposed.row_count = cols;
  transposed.column_count = rows;
}

}  // namespace vavo
