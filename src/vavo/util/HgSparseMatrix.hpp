#pragma once
// Sparse matrix of a VAVO model: start/index/value arrays, column-wise (indices are rows) or row-wise
// (indices are columns). Vector k occupies [start_[k], start_[k+1]); numNz = start_[num_vec].
#include <cstdint>
#include <string>
#include <vector>

#include "vavo/lp_data/HgConst.hpp"
#include "vavo/lp_data/HgStatus.hpp"
#include "vavo/util/HVector.hpp"
#include "vavo/util/HgCDouble.hpp"

namespace vavo {

struct HgScale;
struct HgLogOptions;
struct HgIndexCollection;

struct HgSparseVectorSum;

class HgSparseMatrix {
 public:
  HgSparseMatrix() { clear(); }

  MatrixFormat format_ = MatrixFormat::kColwise;
  int num_col_ = 0;
  int num_row_ = 0;
  std::vector<int> start_;
  std::vector<int> p_end_;
  std::vector<int> index_;
  std::vector<double> value_;

  bool operator==(const HgSparseMatrix& matrix) const;
  void clear();
  bool isColwise() const { return format_ == MatrixFormat::kColwise; }
  bool isRowwise() const { return !isColwise(); }
  int numVec() const { return isColwise() ? num_col_ : num_row_; }
  int numNz() const { return start_[numVec()]; }
  void range(double& min_value, double& max_value) const;
  void getCol(int col, int& num_nz, int* index, double* value) const;
  void getRow(int row, int& num_nz, int* index, double* value) const;
  void setFormat(MatrixFormat format);
  void ensureColwise();
  void ensureRowwise();
  void createColwise(const HgSparseMatrix& matrix);
  void createRowwise(const HgSparseMatrix& matrix);
  // Row-wise with each row split: first the columns with a nonzero flag (all when the flags are
  // null), then the others; p_end_ marks the split.
  void createRowwisePartitioned(const HgSparseMatrix& matrix, const int8_t* in_partition = nullptr);
  // Columns from_col to to_col (inclusive) of a column-wise matrix, numbered from 0.
  void createSlice(const HgSparseMatrix& matrix, int from_col, int to_col);
  bool equivalent(const HgSparseMatrix& matrix) const;
  // Keeps a partitioned copy of the column-wise matrix in step with a basis change: the entering
  // column leaves the first part of its rows, the leaving one joins it.
  void update(int var_in, int var_out, const HgSparseMatrix& matrix);
  bool debugPartitionOk(const int8_t* in_partition) const;
  void assessSmallValues(const HgLogOptions& log_options, double small_matrix_value);
  void exactResize();
  // Removes the selected columns or rows (the collection's dimension must be the matrix's), renumbering
  // the rest in order.
  void deleteCols(const HgIndexCollection& index_collection);
  void deleteRows(const HgIndexCollection& index_collection);
  // Appends columns (given column-wise) or rows (given row-wise). The flags mark the columns that lead
  // each row of a partitioned matrix; they are needed only for that format.
  void addCols(HgSparseMatrix new_cols, const int8_t* partition = nullptr);
  void addRows(HgSparseMatrix new_rows, const int8_t* partition = nullptr);
  // Appends one packed vector with its values times multiplier.
  void addVec(int num_nz, const int* index, const double* value, double multiplier = 1.0);
  bool hasLargeValue(double large_matrix_value) const;
  HgStatus assessStart(const HgLogOptions& log_options) const;
  HgStatus assessIndexBounds(const HgLogOptions& log_options) const;
  HgStatus assess(const HgLogOptions& log_options, const std::string& matrix_name, double small_matrix_value,
                  double large_matrix_value);
  void considerColScaling(int max_scale_factor_exponent, double* col_scale);
  void considerRowScaling(int max_scale_factor_exponent, double* row_scale);
  void scaleCol(int col, double colScale);
  void scaleRow(int row, double rowScale);
  void applyScale(const HgScale& scale);
  void applyColScale(const HgScale& scale);
  void applyRowScale(const HgScale& scale);
  void unapplyScale(const HgScale& scale);

  // column += multiplier * (column var of [A I]); a sum that cancels stays listed as 1e-50.
  void collectAj(HVector& column, int var, double multiplier) const;
  // result = A x (one per row) / A^T y (one per column).
  void product(std::vector<double>& result, const std::vector<double>& x) const;
  void productTranspose(std::vector<double>& result, const std::vector<double>& y) const;
  void productQuad(std::vector<double>& result, const std::vector<double>& x, int debug_report = -2) const;
  void productTransposeQuad(std::vector<double>& result, const std::vector<double>& y, int debug_report = -2) const;

  // Vector k (a column of a column-wise matrix) against the dense y, in double-double.
  HgCDouble dotQuad(int k, const double* y) const {
    HgCDouble s(0.0);
    for (int e = start_[k]; e < start_[k + 1]; e++) s += HgCDouble(y[index_[e]]) * value_[e];
    return s;
  }
  // The same in double unless asked for double-double.
  double dot(int k, const double* y, bool quad_precision) const {
    if (quad_precision) return dotQuad(k, y).value();
    double v = 0;
    for (int e = start_[k]; e < start_[k + 1]; e++) v += y[index_[e]] * value_[e];
    return v;
  }
  // Column var of [A I] against the dense x.
  double computeDot(const double* x, int var) const {
    if (var >= num_col_) return x[var - num_col_];
    double v = 0;
    for (int e = start_[var]; e < start_[var + 1]; e++) v += x[index_[e]] * value_[e];
    return v;
  }
  double computeDot(const std::vector<double>& x, int var) const { return computeDot(x.data(), var); }
  // y += alpha A x (or A^T x).
  void alphaProductPlusY(double alpha, const std::vector<double>& x, std::vector<double>& y,
                         bool transpose = false) const;
  // The nonzeros of A^T x in double-double.
  void productTransposeQuad(std::vector<double>& result_value, std::vector<int>& result_index, const HVector& x,
                            int debug_report = -2) const;
  // Pricing (this matrix column-wise): result_j = column_j . row_ep for every column.
  void priceByColumn(bool quad_precision, HVector& result, const HVector& row_ep, int debug_report = -2) const;
  // Pricing with this matrix row-wise (the first part of each row when partitioned): result =
  // row_ep^T A over the rows listed in row_ep.
  void priceByRow(bool quad_precision, HVector& result, const HVector& row_ep, int debug_report = -2) const;
  // Hyper-sparse accumulation from list position from_index while the result stays below
  // switch_density (and the expected density is at most 0.1), then dense accumulation.
  void priceByRowWithSwitch(bool quad_precision, HVector& result, const HVector& row_ep, double expected_density,
                            int from_index, double switch_density, int debug_report = -2) const;
  void priceByRowDenseResult(std::vector<double>& result, const HVector& row_ep, int from_index,
                             int debug_report = -2) const;
  void priceByRowDenseResult(std::vector<HgCDouble>& result, const HVector& row_ep, int from_index,
                             int debug_report = -2) const;
  void debugReportRowPrice(int iRow, double multiplier, int to_iEl, const std::vector<double>& result) const;
  void debugReportRowPrice(int iRow, double multiplier, int to_iEl, const std::vector<HgCDouble>& result) const;
  // Adds the row into the report's own sum, so that the values shown are the running ones.
  void debugReportRowPrice(int iRow, double multiplier, int to_iEl, HgSparseVectorSum& result) const;

 private:
  int rowEnd(int r) const { return format_ == MatrixFormat::kRowwisePartitioned ? p_end_[r] : start_[r + 1]; }
};

// Compensated sparse accumulator.
struct HgSparseVectorSum {
  std::vector<HgCDouble> values;
  std::vector<int> nonzeroinds;
  void setDimension(int dimension) {
    values.assign(dimension, HgCDouble(0.0));
    nonzeroinds.clear();
  }
  void add(int index, double value) { add(index, HgCDouble(value)); }
  // A compensated term (an exact product, say) added as the pair it is.
  void add(int index, const HgCDouble& value) {
    if (values[index].value() != 0.0) {
      values[index] += value;
    } else {
      values[index] = value;
      nonzeroinds.push_back(index);
    }
    // The smallest normal double keeps a cancelled position marked as used.
    if (values[index].value() == 0.0) values[index] = HgCDouble(2.2250738585072014e-308);
  }
  double getValue(int index) const { return values[index].value(); }
  void clear() {
    for (int i : nonzeroinds) values[i] = HgCDouble(0.0);
    nonzeroinds.clear();
  }
  // Drops the positions whose value is at most 1e-14 in magnitude.
  void cleanup() {
    int live = static_cast<int>(nonzeroinds.size());
    for (int k = live - 1; k >= 0; k--) {
      const int i = nonzeroinds[k];
      if (std::fabs(values[i].value()) <= 1e-14) {
        values[i] = HgCDouble(0.0);
        nonzeroinds[k] = nonzeroinds[--live];
      }
    }
    nonzeroinds.resize(live);
  }
};

}  // namespace vavo
