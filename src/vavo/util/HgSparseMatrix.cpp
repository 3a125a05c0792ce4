/*
 * Converts, edits, checks, scales and multiplies a start/index/value matrix whose layout is fixed
 * by format_, which nearly every routine tests before it reads the arrays. Layout changes go
 * through a copy of the matrix and the create routines, which count entries per target vector,
 * turn the counts into starts, then scatter. The deletions first force the column-wise layout and
 * then compact the arrays in place. Pricing by row accumulates sparsely until the result gets too
 * full, then passes its partial sums to a dense loop. Cancelled sums are held at a tiny nonzero
 * value, so an index list never receives the same position twice.
 */
#include "vavo/util/HgSparseMatrix.hpp"

#include "vavo/util/HgMatrixUtils.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "vavo/io/HgIO.hpp"
#include "vavo/util/HgUtils.hpp"
#include "vavo/lp_data/HgLp.hpp"

namespace vavo {

// Compares storage rather than mathematical content: the same entries held in another order within
// a vector compare unequal. p_end_ takes no part in the test.
bool HgSparseMatrix::operator==(const HgSparseMatrix& m) const {
  if (format_ != m.format_ || num_col_ != m.num_col_ || num_row_ != m.num_row_) return false;
  if (start_ != m.start_ || index_ != m.index_ || value_.size() != m.value_.size()) return false;
  // Values are tested one by one with ==, so a NaN makes the matrices unequal while 0.0 and -0.0
  // match.
  for (size_t k = 0; k < value_.size(); k++)
    if (!(value_[k] == m.value_[k])) return false;
  return true;
}

void HgSparseMatrix::clear() {
  num_col_ = 0;
  num_row_ = 0;
  // Even the empty matrix keeps one start, because numNz() reads start_[numVec()], which is
  // start_[0] here.
  start_.assign(1, 0);
  p_end_.clear();
  index_.clear();
  value_.clear();
  format_ = MatrixFormat::kColwise;
}

// Widens the bounds the caller passes in rather than setting them, so both must be initialised
// first, and several matrices can be folded into one range. With no entries they come back
// unchanged.
void HgSparseMatrix::range(double& min_value, double& max_value) const {
  const int nnz = start_[num_col_];
  for (int k = 0; k < nnz; k++) {
    const double v = std::fabs(value_[k]);
    min_value = std::min(min_value, v);
    max_value = std::max(max_value, v);
  }
}

// Either output pointer may be null, in which case that part is skipped; with both null the call
// just counts the entries in num_nz.
void HgSparseMatrix::getCol(int col, int& num_nz, int* index, double* value) const {
  num_nz = 0;
  if (isColwise()) {
    for (int k = start_[col]; k < start_[col + 1]; k++) {
      if (index) index[num_nz] = index_[k];
      if (value) value[num_nz] = value_[k];
      num_nz++;
    }
    return;
  }
  // The matrix is row-wise here, so every row has to be searched, at a cost proportional to the
  // whole matrix. The break takes the first match in a row, which relies on a column occurring at
  // most once per row.
  for (int r = 0; r < num_row_; r++)
    for (int k = start_[r]; k < start_[r + 1]; k++)
      if (index_[k] == col) {
        if (index) index[num_nz] = r;
        if (value) value[num_nz] = value_[k];
        num_nz++;
        break;
      }
}

void HgSparseMatrix::getRow(int row, int& num_nz, int* index, double* value) const {
  num_nz = 0;
  if (isRowwise()) {
    for (int k = start_[row]; k < start_[row + 1]; k++) {
      if (index) index[num_nz] = index_[k];
      if (value) value[num_nz] = value_[k];
      num_nz++;
    }
    return;
  }
  // The mirror of the search in getCol: each column is scanned for the row and left at its first
  // match, so the entries come out in increasing column order.
  for (int c = 0; c < num_col_; c++)
    for (int k = start_[c]; k < start_[c + 1]; k++)
      if (index_[k] == row) {
        if (index) index[num_nz] = c;
        if (value) value[num_nz] = value_[k];
        num_nz++;
        break;
      }
}

void HgSparseMatrix::setFormat(MatrixFormat format) {
  if (format == MatrixFormat::kColwise)
    ensureColwise();
  else
    ensureRowwise();
}

// Reads m as column-wise and distributes its entries by row. m must not be this matrix, since
// start_ is overwritten while m.start_ is still needed; ensureRowwise takes a copy for that
// reason.
void HgSparseMatrix::createRowwise(const HgSparseMatrix& m) {
  const int nnz = m.numNz();
  std::vector<int> count(m.num_row_ + 1, 0);
  // Counts are stored one place up, so the count of row r is in count[r + 1] and the next loop can
  // form the starts by a running sum. Row counts 2, 0, 3 give starts 0, 2, 2, 5.
  for (int k = 0; k < nnz; k++) count[m.index_[k] + 1]++;
  start_.assign(m.num_row_ + 1, 0);
  for (int r = 0; r < m.num_row_; r++) start_[r + 1] = start_[r] + count[r + 1];
  index_.resize(nnz);
  value_.resize(nnz);
  // fill[r] is the next free position of row r. It is a separate copy because it advances with
  // each entry, while start_ must keep the row beginnings.
  std::vector<int> fill(start_.begin(), start_.end() - 1);
  // Visiting the columns in order leaves the column indices of each row increasing, whatever the
  // order of rows within the columns of m.
  for (int c = 0; c < m.num_col_; c++)
    for (int k = m.start_[c]; k < m.start_[c + 1]; k++) {
      const int p = fill[m.index_[k]]++;
      index_[p] = c;
      value_[p] = m.value_[k];
    }
  num_col_ = m.num_col_;
  num_row_ = m.num_row_;
  format_ = MatrixFormat::kRowwise;
  p_end_.clear();
}

// The same count, sum and scatter with rows and columns exchanged. The entries are walked through
// the row starts of m, so the order within a row, partitioned or not, doesn't matter: the rows of
// each resulting column are increasing.
void HgSparseMatrix::createColwise(const HgSparseMatrix& m) {
  std::vector<int> count(m.num_col_ + 1, 0);
  for (int r = 0; r < m.num_row_; r++)
    for (int k = m.start_[r]; k < m.start_[r + 1]; k++) count[m.index_[k] + 1]++;
  start_.assign(m.num_col_ + 1, 0);
  for (int c = 0; c < m.num_col_; c++) start_[c + 1] = start_[c] + count[c + 1];
  const int nnz = start_[m.num_col_];
  index_.resize(nnz);
  value_.resize(nnz);
  std::vector<int> fill(start_.begin(), start_.end() - 1);
  for (int r = 0; r < m.num_row_; r++)
    for (int k = m.start_[r]; k < m.start_[r + 1]; k++) {
      const int p = fill[m.index_[k]]++;
      index_[p] = r;
      value_[p] = m.value_[k];
    }
  num_col_ = m.num_col_;
  num_row_ = m.num_row_;
  format_ = MatrixFormat::kColwise;
  p_end_.clear();
}

void HgSparseMatrix::ensureColwise() {
  if (isColwise()) return;
  // Without entries there is nothing to scatter, but start_ still has to change length, from one
  // per row to one per column plus the end.
  if (numNz() == 0) {
    start_.assign(num_col_ + 1, 0);
    index_.clear();
    value_.clear();
    format_ = MatrixFormat::kColwise;
    return;
  }
  // createColwise overwrites the arrays it would be reading, so it needs a separate source.
  HgSparseMatrix copy = *this;
  createColwise(copy);
}

void HgSparseMatrix::ensureRowwise() {
  // isRowwise() is also true for the partitioned format, so a partitioned matrix stays as it is,
  // split included.
  if (isRowwise()) return;
  HgSparseMatrix copy = *this;
  createRowwise(copy);
}

// Trims the arrays to what the dimensions and starts call for. start_ is sized first because the
// number of entries is read from its last element. p_end_ is kept, one per row, just for the
// partitioned format.
void HgSparseMatrix::exactResize() {
  start_.resize(numVec() + 1, 0);
  if (format_ == MatrixFormat::kRowwisePartitioned)
    p_end_.resize(num_row_, 0);
  else
    p_end_.clear();
  const int nnz = start_[numVec()];
  index_.resize(nnz, 0);
  value_.resize(nnz, 0.0);
}

// The bound itself counts as large. The search stops at the first hit, and an empty matrix gives
// false.
bool HgSparseMatrix::hasLargeValue(double large_matrix_value) const {
  const int nnz = numNz();
  for (int k = 0; k < nnz; k++)
    if (std::fabs(value_[k]) >= large_matrix_value) return true;
  return false;
}

// The checks are ordered so that each one makes the next read valid: the length of start_ comes
// before start_[0] and start_[num_vec]. The first failure is logged and ends the check.
HgStatus HgSparseMatrix::assessStart(const HgLogOptions& log_options) const {
  const int num_vec = numVec();
  if (start_.empty() || static_cast<int>(start_.size()) < num_vec + 1) {
    hgLogUser(log_options, HgLogType::kError, "Matrix start vector has %d entries, not %d\n",
              static_cast<int>(start_.size()), num_vec + 1);
    return HgStatus::Error;
  }
  if (start_[0] != 0) {
    hgLogUser(log_options, HgLogType::kError, "Matrix start[0] = %d, not 0\n", start_[0]);
    return HgStatus::Error;
  }
  const int nnz = start_[num_vec];
  // The loop stops short of start_[num_vec]. The last vector is still covered, because each
  // earlier start is also compared with nnz, which is that final element. With a single vector the
  // loop doesn't run, and the later test for a negative nnz does the work.
  for (int i = 1; i < num_vec; i++) {
    if (start_[i] < start_[i - 1]) {
      hgLogUser(log_options, HgLogType::kError, "Matrix start[%d] = %d < %d = start[%d]\n", i, start_[i],
                start_[i - 1], i - 1);
      return HgStatus::Error;
    }
    if (start_[i] > nnz) {
      hgLogUser(log_options, HgLogType::kError, "Matrix start[%d] = %d > %d = number of nonzeros\n", i, start_[i],
                nnz);
      return HgStatus::Error;
    }
  }
  if (nnz < 0 || static_cast<int>(index_.size()) < nnz || static_cast<int>(value_.size()) < nnz) {
    hgLogUser(log_options, HgLogType::kError, "Matrix has %d entries but index and value hold %d and %d\n", nnz,
              static_cast<int>(index_.size()), static_cast<int>(value_.size()));
    return HgStatus::Error;
  }
  return HgStatus::Ok;
}

HgStatus HgSparseMatrix::assessIndexBounds(const HgLogOptions& log_options) const {
  // Indices are rows in a column-wise matrix and columns in a row-wise one, so the limit is the
  // dimension that is not numVec(). numNz() and the arrays are read without checks here, so the
  // starts must already be valid.
  const int bound = isColwise() ? num_row_ : num_col_;
  const int nnz = numNz();
  for (int k = 0; k < nnz; k++)
    if (index_[k] < 0 || index_[k] >= bound) {
      hgLogUser(log_options, HgLogType::kError, "Matrix index[%d] = %d is not in legal range of [0, %d)\n", k,
                index_[k], bound);
      return HgStatus::Error;
    }
  return HgStatus::Ok;
}

HgStatus HgSparseMatrix::assess(const HgLogOptions& log_options, const std::string& matrix_name,
                                double small_matrix_value, double large_matrix_value) {
  // Dimensions are tested before numVec() and vec_dim are derived from them and passed on.
  if (num_col_ < 0 || num_row_ < 0) {
    hgLogUser(log_options, HgLogType::kError, "%s matrix has negative dimension\n", matrix_name.c_str());
    return HgStatus::Error;
  }
  const int vec_dim = isColwise() ? num_row_ : num_col_;
  return assessMatrix(log_options, matrix_name, vec_dim, numVec(), format_ == MatrixFormat::kRowwisePartitioned,
                      start_, p_end_, index_, value_, small_matrix_value, large_matrix_value, false);
}

// Compacts in place. Kept columns move towards the front and put never passes the entry being
// read, so nothing is overwritten before it has been copied. With starts 0, 2, 3, 5 and column 1
// deleted, entries 3 and 4 move to 2 and 3 and the starts become 0, 2, 4.
void HgSparseMatrix::deleteCols(const HgIndexCollection& collection) {
  ensureColwise();
  std::vector<int> new_index;
  const int new_num_col = newIndicesAfterDelete(collection, new_index);
  if (new_num_col == num_col_) return;
  int put = 0, col = 0;
  for (int j = 0; j < num_col_; j++) {
    // Both ends are read before start_[col++] is written, since col equals j until the first
    // deleted column and the write then lands on start_[j].
    const int from = start_[j], to = start_[j + 1];
    if (new_index[j] < 0) continue;
    start_[col++] = put;
    for (int e = from; e < to; e++) {
      index_[put] = index_[e];
      value_[put++] = value_[e];
    }
  }
  start_[col] = put;
  start_.resize(col + 1);
  index_.resize(put);
  value_.resize(put);
  num_col_ = new_num_col;
}

// Works on the column-wise form, where a row deletion means filtering each column. Columns that
// lose all their entries stay, as empty vectors. new_index gives the new number of a kept row and
// is negative for a deleted one.
void HgSparseMatrix::deleteRows(const HgIndexCollection& collection) {
  ensureColwise();
  std::vector<int> new_index;
  const int new_num_row = newIndicesAfterDelete(collection, new_index);
  if (new_num_row == num_row_) return;
  int put = 0;
  int from = start_[0];
  for (int j = 0; j < num_col_; j++) {
    // The old end is taken before any start is changed and becomes the next column's beginning, so
    // the old extents remain known while start_ is rewritten with the compacted positions.
    const int to = start_[j + 1];
    start_[j] = put;
    for (int e = from; e < to; e++) {
      const int r = new_index[index_[e]];
      if (r < 0) continue;
      index_[put] = r;
      value_[put++] = value_[e];
    }
    from = to;
  }
  start_[num_col_] = put;
  index_.resize(put);
  value_.resize(put);
  num_row_ = new_num_row;
}

// Chooses for each column a power of two that brings its largest magnitude near 1, records it in
// col_scale and applies it. If the matrix is not column-wise it returns with neither the values
// nor col_scale touched.
void HgSparseMatrix::considerColScaling(int e, double* col_scale) {
  if (!isColwise()) return;
  const double max_allow = std::pow(2.0, e), min_allow = 1.0 / max_allow;
  for (int c = 0; c < num_col_; c++) {
    double m = 0;
    for (int k = start_[c]; k < start_[c + 1]; k++) m = std::max(m, std::fabs(value_[k]));
    double s = 1;
    if (m > 0) {
      // Dividing by ln 2 gives log2(1/m), and adding 0.5 before floor rounds it to the nearest
      // integer. For m = 10, log2(0.1) is about -3.32, rounded to -3, so s = 0.125 and the largest
      // entry becomes 1.25. A power of two changes just the exponent, so scaling adds no rounding
      // error short of overflow or underflow.
      s = std::pow(2.0, std::floor(std::log(1.0 / m) / 0.6931471805599453 + 0.5));
      // The factor is held within [2^-e, 2^e]. With e = 5 and m = 1000 the unclamped factor would
      // be 2^-10, and 2^-5 is used instead.
      s = std::min(std::max(min_allow, s), max_allow);
    }
    col_scale[c] = s;
    for (int k = start_[c]; k < start_[c + 1]; k++) value_[k] *= s;
  }
}

// The row-wise counterpart of considerColScaling, with the same rounding and clamping. Both parts
// of a partitioned row count towards the maximum and are scaled. Empty or all-zero rows get factor
// 1.
void HgSparseMatrix::considerRowScaling(int e, double* row_scale) {
  if (!isRowwise()) return;
  const double max_allow = std::pow(2.0, e), min_allow = 1.0 / max_allow;
  for (int r = 0; r < num_row_; r++) {
    double m = 0;
    for (int k = start_[r]; k < start_[r + 1]; k++) m = std::max(m, std::fabs(value_[k]));
    double s = 1;
    if (m > 0) {
      s = std::pow(2.0, std::floor(std::log(1.0 / m) / 0.6931471805599453 + 0.5));
      s = std::min(std::max(min_allow, s), max_allow);
    }
    row_scale[r] = s;
    for (int k = start_[r]; k < start_[r + 1]; k++) value_[k] *= s;
  }
}

// Column-wise, the entries are contiguous; otherwise the whole matrix is scanned for the index.
// Other vectors are not changed, and the factor is not recorded here, so the caller must keep it.
void HgSparseMatrix::scaleCol(int col, double f) {
  if (isColwise()) {
    for (int k = start_[col]; k < start_[col + 1]; k++) value_[k] *= f;
  } else {
    for (int r = 0; r < num_row_; r++)
      for (int k = start_[r]; k < start_[r + 1]; k++)
        if (index_[k] == col) value_[k] *= f;
  }
}

void HgSparseMatrix::scaleRow(int row, double f) {
  if (isRowwise()) {
    for (int k = start_[row]; k < start_[row + 1]; k++) value_[k] *= f;
  } else {
    for (int c = 0; c < num_col_; c++)
      for (int k = start_[c]; k < start_[c + 1]; k++)
        if (index_[k] == row) value_[k] *= f;
  }
}

// Each entry a_ij becomes a_ij * row[i] * col[j] in either layout; just the source of i and j
// differs. Calling it twice scales twice, as nothing in the matrix records that it has been
// scaled.
void HgSparseMatrix::applyScale(const HgScale& scale) {
  if (isColwise()) {
    for (int c = 0; c < num_col_; c++)
      for (int k = start_[c]; k < start_[c + 1]; k++) value_[k] *= scale.row[index_[k]] * scale.col[c];
  } else {
    for (int r = 0; r < num_row_; r++)
      for (int k = start_[r]; k < start_[r + 1]; k++) value_[k] *= scale.col[index_[k]] * scale.row[r];
  }
}

void HgSparseMatrix::applyColScale(const HgScale& scale) {
  if (isColwise()) {
    for (int c = 0; c < num_col_; c++)
      for (int k = start_[c]; k < start_[c + 1]; k++) value_[k] *= scale.col[c];
  } else {
    for (int r = 0; r < num_row_; r++)
      for (int k = start_[r]; k < start_[r + 1]; k++) value_[k] *= scale.col[index_[k]];
  }
}

// Row factors alone: in the column-wise layout the factor is looked up per entry through index_,
// in the row-wise layout it is the same for the whole vector.
void HgSparseMatrix::applyRowScale(const HgScale& scale) {
  if (isColwise()) {
    for (int c = 0; c < num_col_; c++)
      for (int k = start_[c]; k < start_[c + 1]; k++) value_[k] *= scale.row[index_[k]];
  } else {
    for (int r = 0; r < num_row_; r++)
      for (int k = start_[r]; k < start_[r + 1]; k++) value_[k] *= scale.row[r];
  }
}

// Divides by the same product that applyScale multiplies by, so the factors must be unchanged
// since then and nonzero. The round trip is exact for powers of two, barring overflow and
// underflow, but may differ in the last bits for other factors.
void HgSparseMatrix::unapplyScale(const HgScale& scale) {
  if (isColwise()) {
    for (int c = 0; c < num_col_; c++)
      for (int k = start_[c]; k < start_[c + 1]; k++) value_[k] /= (scale.row[index_[k]] * scale.col[c]);
  } else {
    for (int r = 0; r < num_row_; r++)
      for (int k = start_[r]; k < start_[r + 1]; k++) value_[k] /= (scale.col[index_[k]] * scale.row[r]);
  }
}

// Requires the column-wise layout and a column whose nonzero array positions are exactly those
// listed in index. The call keeps that true.
void HgSparseMatrix::collectAj(HVector& column, int var, double multiplier) const {
  if (var < num_col_) {
    for (int k = start_[var]; k < start_[var + 1]; k++) {
      const int i = index_[k];
      const double v0 = column.array[i];
      const double v1 = v0 + multiplier * value_[k];
      // A zero in array means the position is not listed yet. This is why a cancelled sum is
      // stored as kHgZero and not 0: adding 2 and then -2 leaves the position nonzero, so a third
      // addition doesn't list it again.
      if (v0 == 0) column.index[column.count++] = i;
      column.array[i] = std::fabs(v1) < kHgTiny ? kHgZero : v1;
    }
  } else {
    // Variables from num_col_ upwards are columns of the identity, with a single 1 in row var -
    // num_col_.
    const int i = var - num_col_;
    const double v0 = column.array[i];
    const double v1 = v0 + multiplier;
    if (v0 == 0) column.index[column.count++] = i;
    column.array[i] = std::fabs(v1) < kHgTiny ? kHgZero : v1;
  }
}

// result is cleared before x is read, so the two must be different vectors. x needs one value per
// column.
void HgSparseMatrix::product(std::vector<double>& result, const std::vector<double>& x) const {
  result.assign(num_row_, 0.0);
  if (isColwise()) {
    for (int c = 0; c < num_col_; c++)
      for (int k = start_[c]; k < start_[c + 1]; k++) result[index_[k]] += value_[k] * x[c];
  } else {
    for (int r = 0; r < num_row_; r++)
      for (int k = start_[r]; k < start_[r + 1]; k++) result[r] += value_[k] * x[index_[k]];
  }
}

void HgSparseMatrix::productTranspose(std::vector<double>& result, const std::vector<double>& y) const {
  result.assign(num_col_, 0.0);
  if (isColwise()) {
    for (int c = 0; c < num_col_; c++)
      for (int k = start_[c]; k < start_[c + 1]; k++) result[c] += value_[k] * y[index_[k]];
  } else {
    for (int r = 0; r < num_row_; r++)
      for (int k = start_[r]; k < start_[r + 1]; k++) result[index_[k]] += value_[k] * y[r];
  }
}

// Products and sums are carried in HgCDouble and rounded to double once per row at the end, so
// terms that nearly cancel keep more of their accuracy than in product(). The unnamed last
// argument has no effect.
void HgSparseMatrix::productQuad(std::vector<double>& result, const std::vector<double>& x, int) const {
  std::vector<HgCDouble> sum(num_row_, HgCDouble(0.0));
  if (isColwise()) {
    for (int c = 0; c < num_col_; c++)
      for (int k = start_[c]; k < start_[c + 1]; k++) sum[index_[k]] += HgCDouble(x[c]) * value_[k];
  } else {
    for (int r = 0; r < num_row_; r++)
      for (int k = start_[r]; k < start_[r + 1]; k++) sum[r] += HgCDouble(x[index_[k]]) * value_[k];
  }
  result.resize(num_row_);
  for (int r = 0; r < num_row_; r++) result[r] = sum[r].value();
}

// As productQuad, with one accumulator per column, which y, indexed by row, feeds.
void HgSparseMatrix::productTransposeQuad(std::vector<double>& result, const std::vector<double>& y, int) const {
  std::vector<HgCDouble> sum(num_col_, HgCDouble(0.0));
  if (isColwise()) {
    for (int c = 0; c < num_col_; c++)
      for (int k = start_[c]; k < start_[c + 1]; k++) sum[c] += HgCDouble(y[index_[k]]) * value_[k];
  } else {
    for (int r = 0; r < num_row_; r++)
      for (int k = start_[r]; k < start_[r + 1]; k++) sum[index_[k]] += HgCDouble(y[r]) * value_[k];
  }
  result.resize(num_col_);
  for (int c = 0; c < num_col_; c++) result[c] = sum[c].value();
}

void HgSparseMatrix::priceByColumn(bool quad_precision, HVector& result, const HVector& row_ep,
                                   int debug_report) const {
  if (debug_report >= -1) std::puts("\nHgSparseMatrix::priceByColumn:");
  // Only the list is reset, and small values are skipped without being written. result.array must
  // therefore be zero on entry, or old values would remain at unlisted positions.
  result.count = 0;
  for (int c = 0; c < num_col_; c++) {
    const double value = dot(c, row_ep.array.data(), quad_precision);
    if (std::fabs(value) > kHgTiny) {
      result.array[c] = value;
      result.index[result.count++] = c;
    }
  }
}

void HgSparseMatrix::priceByRow(bool quad_precision, HVector& result, const HVector& row_ep, int debug_report) const {
  if (debug_report >= -1) std::puts("\nHgSparseMatrix::priceByRow:");
  // The infinite bounds pass the expected-density test and rule out a switch on density. The other
  // switch, taken when a row could fill the list up to num_col_, still applies.
  priceByRowWithSwitch(quad_precision, result, row_ep, -kHgInf, 0, kHgInf, -2);
}

void HgSparseMatrix::priceByRowWithSwitch(bool quad_precision, HVector& result, const HVector& row_ep,
                                          double expected_density, int from_index, double switch_density,
                                          int debug_report) const {
  HgSparseVectorSum sum;
  if (quad_precision) sum.setDimension(num_col_);
  if (debug_report >= -1) std::puts("\nHgSparseMatrix::priceByRowWithSwitch");
  int next_index = from_index;
  if (expected_density <= 0.1) {
    // next_index outlives the loop and marks the first row of the list not yet applied, which is
    // where the dense stage takes over.
    for (; next_index < row_ep.count; next_index++) {
      const int r = row_ep.index[next_index];
      const int end = rowEnd(r);
      // Tested before the row is applied, so the row that triggers the switch is left whole for
      // the dense loop. With 10 columns, 6 listed and a row of 4 entries, 6 + 4 >= 10 leaves the
      // loop. The first condition also bounds how far the index list can grow.
      if (result.count + end - start_[r] >= num_col_ ||
          static_cast<double>(result.count) / num_col_ > switch_density)
        break;
      // Must come before the update, because the report adds the row's contribution to the values
      // it is given.
      if (debug_report == -1 || debug_report == r) debugReportRowPrice(r, row_ep.array[r], end, result.array);
      const double multiplier = row_ep.array[r];
      if (multiplier == 0) continue;
      if (quad_precision) {
        for (int k = start_[r]; k < end; k++) sum.add(index_[k], multiplier * value_[k]);
      } else {
        double* array = result.array.data();
        int* index = result.index.data();
        int count = result.count;
        for (int k = start_[r]; k < end; k++) {
          const int c = index_[k];
          const double v0 = array[c];
          const double v1 = v0 + multiplier * value_[k];
          // Same marking as in collectAj: cancelled positions stay nonzero and listed, so they
          // aren't appended again.
          if (v0 == 0) index[count++] = c;
          array[c] = std::fabs(v1) < kHgTiny ? kHgZero : v1;
        }
        result.count = count;
      }
    }
  }
  if (next_index < row_ep.count) {
    if (quad_precision) {
      sum.cleanup();
      // The dense stage starts from the partial sums of the rows already handled. Starting from
      // zeros would lose those rows.
      std::vector<HgCDouble> dense = sum.values;
      priceByRowDenseResult(dense, row_ep, next_index, debug_report);
      result.count = 0;
      // The dense loop keeps no index list, so it is rebuilt by scanning all columns. The scan
      // also turns cancelled or negligible values into true zeros.
      for (int c = 0; c < num_col_; c++) {
        const double v = dense[c].value();
        if (std::fabs(v) >= kHgTiny) {
          result.array[c] = v;
          result.index[result.count++] = c;
        } else {
          result.array[c] = 0;
        }
      }
    } else {
      priceByRowDenseResult(result.array, row_ep, next_index, debug_report);
      result.count = 0;
      for (int c = 0; c < num_col_; c++) {
        if (std::fabs(result.array[c]) < kHgTiny)
          result.array[c] = 0;
        else
          result.index[result.count++] = c;
      }
    }
  } else if (quad_precision) {
    sum.cleanup();
    result.count = static_cast<int>(sum.nonzeroinds.size());
    for (int k = 0; k < result.count; k++) {
      const int c = sum.nonzeroinds[k];
      result.index[k] = c;
      result.array[c] = sum.values[c].value();
    }
  } else {
    // No dense scan has run on this path, so the list can still hold cancelled positions stored at
    // kHgZero.
    result.tight();
  }
}

// Adds the rows from list position from_index onwards to what result already holds. It keeps no
// list of nonzeros, so the caller must find them afterwards. rowEnd() limits a partitioned row to
// its first part.
void HgSparseMatrix::priceByRowDenseResult(std::vector<double>& result, const HVector& row_ep, int from_index,
                                           int debug_report) const {
  double* array = result.data();
  for (int p = from_index; p < row_ep.count; p++) {
    const int r = row_ep.index[p];
    const int end = rowEnd(r);
    if (debug_report == -1 || debug_report == r) debugReportRowPrice(r, row_ep.array[r], end, result);
    const double multiplier = row_ep.array[r];
    for (int k = start_[r]; k < end; k++) {
      const int c = index_[k];
      const double v = array[c] + multiplier * value_[k];
      array[c] = std::fabs(v) < kHgTiny ? kHgZero : v;
    }
  }
}

// The double-double form of the same loop. The threshold is tested on the rounded value, while the
// running sum keeps its full pair.
void HgSparseMatrix::priceByRowDenseResult(std::vector<HgCDouble>& result, const HVector& row_ep, int from_index,
                                           int) const {
  for (int p = from_index; p < row_ep.count; p++) {
    const int r = row_ep.index[p];
    const int end = rowEnd(r);
    const double multiplier = row_ep.array[r];
    for (int k = start_[r]; k < end; k++) {
      HgCDouble& v = result[index_[k]];
      v += multiplier * value_[k];
      if (std::fabs(v.value()) < kHgTiny) v = HgCDouble(kHgZero);
    }
  }
}

// Shows, for each entry of the row, the value its position will have once multiplier times the row
// is added. result is not modified, so it has to be the state before that row.
void HgSparseMatrix::debugReportRowPrice(int iRow, double multiplier, int to_iEl,
                                         const std::vector<double>& result) const {
  if (start_[iRow] >= to_iEl) return;
  inner_log_d(hgFormatToString("Row %d: value = %11.4g", iRow, multiplier).c_str());
  std::string line;
  for (int k = start_[iRow]; k < to_iEl; k++) {
    const int c = index_[k];
    double v = multiplier * value_[k] + result[c];
    if (std::fabs(v) < kHgTiny) v = kHgZero;
    char piece[250];
    std::snprintf(piece, sizeof(piece), "[%4d %11.4g] ", c, v);
    line += piece;
  }
  inner_log_d(hgFormatToString("%s", line.c_str()).c_str());
}

void HgSparseMatrix::debugReportRowPrice(int iRow, double multiplier, int to_iEl,
                                         const std::vector<HgCDouble>& result) const {
  if (start_[iRow] >= to_iEl) return;
  inner_log_d(hgFormatToString("Row %d: value = %11.4g", iRow, multiplier).c_str());
  std::string line;
  for (int k = start_[iRow]; k < to_iEl; k++) {
    const int c = index_[k];
    double v = multiplier * value_[k] + result[c].value();
    if (std::fabs(v) < kHgTiny) v = kHgZero;
    char piece[250];
    std::snprintf(piece, sizeof(piece), "[%4d %11.4g] ", c, v);
    line += piece;
  }
  inner_log_d(hgFormatToString("%s", line.c_str()).c_str());
}

// Here the row really is added to result, so passing the sum used for the computation would count
// it twice. A zero multiplier returns early, since add() would otherwise list the untouched
// positions of the row.
void HgSparseMatrix::debugReportRowPrice(int iRow, double multiplier, int to_iEl, HgSparseVectorSum& result) const {
  if (start_[iRow] >= to_iEl || multiplier == 0) return;
  inner_log_d(hgFormatToString("Row %d: value = %11.4g", iRow, multiplier).c_str());
  std::string line;
  for (int k = start_[iRow]; k < to_iEl; k++) {
    const int c = index_[k];
    result.add(c, multiplier * value_[k]);
    char piece[250];
    std::snprintf(piece, sizeof(piece), "[%4d %11.4g] ", c, result.getValue(c));
    line += piece;
  }
  inner_log_d(hgFormatToString("%s", line.c_str()).c_str());
}

// Reads x.array by row number and ignores the index list of x, so the array must be valid at every
// row. Column-wise, the indices found are increasing; row-wise, they follow the accumulator's list
// and need not be sorted.
void HgSparseMatrix::productTransposeQuad(std::vector<double>& result_value, std::vector<int>& result_index,
                                          const HVector& x, int debug_report) const {
  if (debug_report >= -1) inner_log_d("HgSparseMatrix productTranspose:");
  if (isColwise()) {
    result_value.reserve(num_col_);
    result_index.reserve(num_col_);
    for (int c = 0; c < num_col_; c++) {
      HgCDouble v(0.0);
      for (int k = start_[c]; k < start_[c + 1]; k++) v += HgCDouble(x.array[index_[k]]) * value_[k];
      if (std::fabs(v.value()) > kHgTiny) {
        result_value.push_back(v.value());
        result_index.push_back(c);
      }
    }
    return;
  }
  HgSparseVectorSum sum, report_sum;
  sum.setDimension(num_col_);
  if (debug_report >= -1) report_sum.setDimension(num_col_);
  for (int r = 0; r < num_row_; r++) {
    const double multiplier = x.array[r];
    // Each product is taken exactly, as the column-wise form takes it: a rounded product of a
    // huge entry would leave its rounding in a sum that should cancel.
    for (int k = start_[r]; k < start_[r + 1]; k++) sum.add(index_[k], HgCDouble(multiplier) * value_[k]);
    if (debug_report == -1 || debug_report == r) debugReportRowPrice(r, multiplier, start_[r + 1], report_sum);
  }
  // Cancelled positions are still listed with a tiny placeholder, so they must be dropped before
  // the list is copied.
  sum.cleanup();
  result_index = sum.nonzeroinds;
  result_value.clear();
  for (int c : result_index) result_value.push_back(sum.values[c].value());
}

// y is added to, not cleared, and must already have its full length: one per row, or one per
// column when transposed. x and y must be distinct, as later terms would otherwise read updated
// values.
void HgSparseMatrix::alphaProductPlusY(double alpha, const std::vector<double>& x, std::vector<double>& y,
                                       bool transpose) const {
  const int num_vec = numVec();
  for (int v = 0; v < num_vec; v++)
    for (int k = start_[v]; k < start_[v + 1]; k++) {
      const double a = value_[k] * alpha;
      const bool vector_is_row = isRowwise();
      // A entry (row, col): the packed vector is the column when column-wise.
      const int row = vector_is_row ? v : index_[k];
      const int col = vector_is_row ? index_[k] : v;
      if (transpose)
        y[col] += a * x[row];
      else
        y[row] += a * x[col];
    }
}

// Reads m column by column, so m must be column-wise and not this matrix. A first pass counts, for
// each row, the entries in flagged and unflagged columns; a second places them. For a row with
// columns 0, 1, 2, 3 and flags 1, 0, 1, 0 the order is 0, 2, 1, 3 and p_end_ is two past the row's
// start.
void HgSparseMatrix::createRowwisePartitioned(const HgSparseMatrix& m, const int8_t* in_partition) {
  const int nr = m.num_row_, nc = m.num_col_;
  std::vector<int> first(nr, 0), second(nr, 0);
  for (int c = 0; c < nc; c++) {
    const bool in = in_partition == nullptr || in_partition[c];
    for (int k = m.start_[c]; k < m.start_[c + 1]; k++) (in ? first : second)[m.index_[k]]++;
  }
  start_.assign(nr + 1, 0);
  p_end_.assign(nr, 0);
  for (int r = 0; r < nr; r++) start_[r + 1] = start_[r] + first[r] + second[r];
  const int nnz = start_[nr];
  index_.resize(nnz);
  value_.resize(nnz);
  std::vector<int> fill_first(nr), fill_second(nr);
  for (int r = 0; r < nr; r++) {
    fill_first[r] = start_[r];
    // The second part begins where the counted first part ends, so the two fill positions never
    // run into each other.
    fill_second[r] = start_[r] + first[r];
  }
  for (int c = 0; c < nc; c++) {
    const bool in = in_partition == nullptr || in_partition[c];
    for (int k = m.start_[c]; k < m.start_[c + 1]; k++) {
      const int r = m.index_[k];
      const int put = in ? fill_first[r]++ : fill_second[r]++;
      index_[put] = c;
      value_[put] = m.value_[k];
    }
  }
  for (int r = 0; r < nr; r++) p_end_[r] = start_[r] + first[r];
  num_col_ = nc;
  num_row_ = nr;
  format_ = MatrixFormat::kRowwisePartitioned;
}

// m must be column-wise and a different matrix, as the arrays here are resized while m is read.
// Both ends are included, so columns 2 to 4 give three.
void HgSparseMatrix::createSlice(const HgSparseMatrix& m, int from_col, int to_col) {
  num_col_ = to_col - from_col + 1;
  num_row_ = m.num_row_;
  const int base = m.start_[from_col];
  start_.resize(num_col_ + 1);
  // Subtracting the start of the first column makes the slice begin at 0, as every matrix here
  // must.
  for (int k = 0; k <= num_col_; k++) start_[k] = m.start_[from_col + k] - base;
  const int nnz = start_[num_col_];
  index_.assign(m.index_.begin() + base, m.index_.begin() + base + nnz);
  value_.assign(m.value_.begin() + base, m.value_.begin() + base + nnz);
  format_ = MatrixFormat::kColwise;
  p_end_.clear();
}

// Converts a copy of m to this matrix's orientation and compares again, leaving both originals
// unchanged. A conversion sorts the indices within each vector, and the comparison still depends
// on that order.
bool HgSparseMatrix::equivalent(const HgSparseMatrix& m) const {
  if (*this == m) return true;
  HgSparseMatrix copy = m;
  if (isColwise())
    copy.ensureColwise();
  else
    copy.ensureRowwise();
  return *this == copy;
}

// Moves just the entries of the two columns, found through matrix, instead of rebuilding the
// partition. var_in must be in the first part of its rows and var_out in the second, because the
// searches have no end test. Variables from num_col_ upwards have no entries here and are skipped.
void HgSparseMatrix::update(int var_in, int var_out, const HgSparseMatrix& matrix) {
  if (var_in < num_col_) {
    for (int e = matrix.start_[var_in]; e < matrix.start_[var_in + 1]; e++) {
      const int r = matrix.index_[e];
      // Shrinking the first part by one frees its last place, and the swap puts var_in there. A
      // row 3, 5, 7 | 1 that loses 5 becomes 3, 7 | 5, 1.
      const int swap = --p_end_[r];
      int k = start_[r];
      while (index_[k] != var_in) k++;
      std::swap(index_[k], index_[swap]);
      std::swap(value_[k], value_[swap]);
    }
  }
  if (var_out < num_col_) {
    for (int e = matrix.start_[var_out]; e < matrix.start_[var_out + 1]; e++) {
      const int r = matrix.index_[e];
      int k = p_end_[r];
      while (index_[k] != var_out) k++;
      // The first place of the second part takes var_out, and p_end_ then moves past it.
      // Continuing with 3, 7 | 5, 1, a leaving column 1 gives 3, 7, 1 | 5. Order within a part is
      // not kept.
      const int swap = p_end_[r]++;
      std::swap(index_[k], index_[swap]);
      std::swap(value_[k], value_[swap]);
    }
  }
}

// Checks both directions: no unflagged column before p_end_ and no flagged one after it. The
// matrix must be partitioned and, unlike in createRowwisePartitioned, the flags may not be null.
bool HgSparseMatrix::debugPartitionOk(const int8_t* in_partition) const {
  for (int r = 0; r < num_row_; r++) {
    for (int k = start_[r]; k < p_end_[r]; k++)
      if (!in_partition[index_[k]]) return false;
    for (int k = p_end_[r]; k < start_[r + 1]; k++)
      if (in_partition[index_[k]]) return false;
  }
  return true;
}

void HgSparseMatrix::assessSmallValues(const HgLogOptions& log_options, double small_matrix_value) {
  // Starting from kHgInf means that a matrix without values normally returns at the test below.
  // The analysis runs just when the smallest magnitude is at or below the threshold.
  double min_abs = kHgInf;
  for (double v : value_) min_abs = std::min(min_abs, std::fabs(v));
  if (min_abs > small_matrix_value) return;
  analyseVectorValues(&log_options, "Small values in matrix", static_cast<int>(value_.size()), value_, false, "");
}

}  // namespace vavo
