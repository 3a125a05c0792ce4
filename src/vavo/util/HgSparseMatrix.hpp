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
  // Pricing (this matrix column-wise): result_j = column_j . row_ep for every column.
  void priceByColumn(bool quad_precision, HVector& result, const HVector& row_ep) const;
  // Pricing with this matrix row-wise: result = row_ep^T A, accumulated over the rows listed in row_ep.
  void priceByRow(bool quad_precision, HVector& result, const HVector& row_ep) const;
};

// Compensated sparse accumulator.
struct HgSparseVectorSum {
  std::vector<HgCDouble> values;
  std::vector<int> nonzeroinds;
  void setDimension(int dimension) {
    values.assign(dimension, HgCDouble(0.0));
    nonzeroinds.clear();
  }
  void add(int index, double value) {
    if (values[index].hi != 0.0 || values[index].lo != 0.0) {
      values[index] += value;
    } else {
      values[index] = value;
      nonzeroinds.push_back(index);
    }
    if (values[index].hi == 0.0 && values[index].lo == 0.0) values[index] = HgCDouble(kHgZero);
  }
  double getValue(int index) const { return values[index].value(); }
  void clear() {
    for (int i : nonzeroinds) values[i] = HgCDouble(0.0);
    nonzeroinds.clear();
  }
};

}  // namespace vavo
