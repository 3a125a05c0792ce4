/*
 * Stores, checks and evaluates the symmetric matrix Q of a quadratic objective 0.5 x'Qx, held by
 * columns in start_, index_ and value_. Column j occupies positions start_[j] up to start_[j + 1],
 * and in triangular format an entry below the diagonal stands for both mirrored entries. Input
 * goes through assessHessian, which checks it, folds it into the lower triangle and fills in
 * missing diagonal entries. Evaluation and expansion to square form then rely on each column
 * beginning with its diagonal.
 */
#include "vavo/lp_data/HgHessian.hpp"

#include <algorithm>
#include <cmath>

#include "vavo/io/HgIO.hpp"
#include "vavo/lp_data/HgOptions.hpp"

namespace vavo {

// start_ keeps one zero because it holds dim_ + 1 entries even for an empty matrix.
void HgHessian::clear() {
  dim_ = 0;
  format_ = HessianFormat::kTriangular;
  start_.assign(1, 0);
  index_.clear();
  value_.clear();
}

// Looks at positions only, so a stored zero off the diagonal still gives false. An empty matrix
// counts as diagonal.
bool HgHessian::isDiagonal() const {
  for (int j = 0; j < dim_; j++)
    for (int e = start_[j]; e < start_[j + 1]; e++)
      if (index_[e] != j) return false;
  return true;
}

// Tests each value times 2^cost_scale, e.g. a scale of -3 multiplies by 0.125. Both limits are
// exclusive, and the negated test makes a NaN fail too.
bool HgHessian::scaleOk(int cost_scale, double small_matrix_value, double large_matrix_value) const {
  if (dim_ == 0) return true;
  const double f = std::ldexp(1.0, cost_scale);
  for (int e = 0; e < numNz(); e++) {
    const double v = std::fabs(value_[e] * f);
    if (!(v > small_matrix_value && v < large_matrix_value)) return false;
  }
  return true;
}

// Compares the stored arrays, so the same matrix with its entries in another order, or with extra
// stored zeros, is unequal.
bool HgHessian::operator==(const HgHessian& h) const {
  return dim_ == h.dim_ && start_ == h.start_ && index_ == h.index_ && value_ == h.value_;
}

void HgHessian::exactResize() {
  if (dim_ == 0) {
    clear();
    return;
  }
  // start_ is trimmed first, since its last entry then gives the length for the other two arrays.
  start_.resize(dim_ + 1);
  index_.resize(start_[dim_]);
  value_.resize(start_[dim_]);
}

// Removes rows and columns together by compacting in place; a negative new index marks a deleted
// one. With three columns and column 1 deleted, the map is {0, -1, 1}, so an entry at row 2 of
// column 0 moves to row 1. A collection of another dimension changes nothing.
void HgHessian::deleteCols(const HgIndexCollection& collection) {
  if (dim_ == 0 || collection.dimension_ != dim_) return;
  std::vector<int> new_index;
  const int new_dim = newIndicesAfterDelete(collection, new_index);
  if (new_dim == dim_) return;
  int put = 0, num_nonzero = 0, new_col = 0;
  for (int j = 0; j < dim_; j++) {
    // Read both ends before start_[new_col] is written, as that can be the same element as
    // start_[j].
    const int from = start_[j], to = start_[j + 1];
    if (new_index[j] < 0) continue;
    start_[new_col] = put;
    for (int e = from; e < to; e++) {
      const int r = new_index[index_[e]];
      if (r < 0) continue;
      index_[put] = r;
      value_[put] = value_[e];
      if (value_[put] != 0) num_nonzero++;
      put++;
    }
    new_col++;
  }
  start_[new_col] = put;
  dim_ = new_dim;
  // Stored zeros are kept while some nonzero survives. If none does, the matrix becomes empty with
  // dimension 0, even though columns remain in the model.
  if (num_nonzero == 0)
    clear();
  else
    exactResize();
}

void HgHessian::product(const std::vector<double>& x, std::vector<double>& y) const {
  if (dim_ <= 0) return;
  y.assign(dim_, 0.0);
  alphaProductPlusY(1.0, x, y);
}

// Adds alpha Q x to y, which must already have dim_ entries. In triangular format an off-diagonal
// entry is applied twice, once for each mirrored position, and a diagonal entry once. x and y must
// be different vectors, because y changes while x is still being read.
void HgHessian::alphaProductPlusY(double alpha, const std::vector<double>& x, std::vector<double>& y) const {
  if (dim_ <= 0) return;
  const bool triangular = format_ == HessianFormat::kTriangular;
  for (int j = 0; j < dim_; j++)
    for (int e = start_[j]; e < start_[j + 1]; e++) {
      const int i = index_[e];
      y[i] += alpha * value_[e] * x[j];
      if (triangular && i != j) y[j] += alpha * value_[e] * x[i];
    }
}

// Needs the diagonal entry first in every column, stored even when zero: the first value gets the
// factor 0.5, and the others get none because each stands for two mirrored entries. With columns
// {2, 1} and {4} and x = (1, 2), the sum is 1 + 2 + 8 = 11.
double HgHessian::objectiveValue(const std::vector<double>& x) const {
  double v = 0;
  for (int j = 0; j < dim_; j++) {
    const int first = start_[j];
    v += x[j] * 0.5 * value_[first] * x[j];
    for (int e = first + 1; e < start_[j + 1]; e++) v += value_[e] * x[j] * x[index_[e]];
  }
  return v;
}

// Same sum as objectiveValue, but accumulated in HgCDouble; each product is still formed in
// double.
HgCDouble HgHessian::objectiveCDoubleValue(const std::vector<double>& x) const {
  HgCDouble v = 0.0;
  for (int j = 0; j < dim_; j++) {
    const int first = start_[j];
    v += x[j] * 0.5 * value_[first] * x[j];
    for (int e = first + 1; e < start_[j + 1]; e++) v += value_[e] * x[j] * x[index_[e]];
  }
  return v;
}

void HgHessian::print1() const {
  inner_log_i(hgFormatToString("%s Hessian of dimension %d and %d entries",
                               format_ == HessianFormat::kTriangular ? "Triangular" : "Square", dim_, numNz())
                  .c_str());
  inner_log_i(hgFormatToString("Start; Index; Value of sizes %d; %d; %d", static_cast<int>(start_.size()),
                               static_cast<int>(index_.size()), static_cast<int>(value_.size()))
                  .c_str());
  if (dim_ <= 0) return;
  std::string line = " Row|";
  for (int j = 0; j < dim_; j++) line += hgFormatToString(" %4d", j);
  inner_log_i(line.c_str());
  line.clear();
  for (int j = 0; j <= dim_; j++) line += "-----";
  inner_log_i(line.c_str());
  std::vector<std::string> cell(dim_);
  // Each printed line shows one stored column, so a lower triangular matrix appears as an upper
  // triangle.
  for (int j = 0; j < dim_; j++) {
    std::fill(cell.begin(), cell.end(), std::string());
    for (int e = start_[j]; e < start_[j + 1]; e++) cell[index_[e]] = hgFormatToString("%4g", value_[e]);
    line = hgFormatToString("%4d|", j);
    for (int i = 0; i < dim_; i++) line += hgFormatToString(" %4s", cell[i].c_str());
    inner_log_i(line.c_str());
  }
}

void reportHessian(const HgLogOptions& log_options, int dim, int num_nz, const int* start, const int* index,
                   const double* value) {
  if (dim <= 0) return;
  hgLogUser(log_options, HgLogType::kInfo, "Hessian Index              Value\n");
  for (int j = 0; j < dim; j++) {
    hgLogUser(log_options, HgLogType::kInfo, "    %8d Start   %10d\n", j, start[j]);
    // The last column ends at num_nz, so start needs only dim entries here.
    const int to = j < dim - 1 ? start[j + 1] : num_nz;
    for (int e = start[j]; e < to; e++)
      hgLogUser(log_options, HgLogType::kInfo, "          %8d %12g\n", index[e], value[e]);
  }
  hgLogUser(log_options, HgLogType::kInfo, "             Start   %10d\n", num_nz);
}

HgStatus assessHessianDimensions(const HgOptions& options, HgHessian& hessian) {
  if (hessian.dim_ == 0) return HgStatus::Ok;
  std::vector<int> p_end;
  return assessMatrixDimensions(options.log_options, hessian.dim_, false, hessian.start_, p_end, hessian.index_,
                                hessian.value_);
}

// Only errors stop the sequence. A warning from a step, such as upper entries being folded down,
// does not reach the caller: the final result is Ok.
HgStatus assessHessian(HgHessian& hessian, const HgOptions& options) {
  HgStatus return_status = HgStatus::Ok;
  HgStatus call_status = assessHessianDimensions(options, hessian);
  return_status = interpretCallStatus(options.log_options, call_status, return_status, "assessHessianDimensions");
  if (return_status == HgStatus::Error) return return_status;
  if (hessian.dim_ == 0) {
    hessian.clear();
    return HgStatus::Ok;
  }
  if (hessian.start_[0] != 0) {
    hgLogUser(options.log_options, HgLogType::kError, "Hessian has nonzero value (%d) for the start of column 0\n",
              hessian.start_[0]);
    return HgStatus::Error;
  }
  call_status = assessMatrix(options.log_options, "Hessian", hessian.dim_, hessian.dim_, hessian.start_,
                             hessian.index_, hessian.value_, 0, kHgInf, true);
  return_status = interpretCallStatus(options.log_options, call_status, return_status, "assessMatrix");
  if (return_status == HgStatus::Error) return return_status;
  // Normalising precedes the check against large_matrix_value because it can add two entries: with
  // a limit of 10, a mirrored pair of 6 and 6 passes singly but sums to 12.
  call_status = normaliseHessian(options, hessian);
  return_status = interpretCallStatus(options.log_options, call_status, return_status, "normaliseHessian");
  if (return_status == HgStatus::Error) return return_status;
  // Small values are kept: a curvature dropped there changes the optimum (or makes the QP unbounded)
  // and the objective reported at the solution; only large values are refused.
  call_status = assessMatrix(options.log_options, "Hessian", hessian.dim_, hessian.dim_, hessian.start_,
                             hessian.index_, hessian.value_, 0, options.large_matrix_value, false);
  return_status = interpretCallStatus(options.log_options, call_status, return_status, "assessMatrix");
  if (return_status == HgStatus::Error) return return_status;
  if (hessian.numNz() > 0) {
    completeHessianDiagonal(options, hessian);
    // Trims any spare entries beyond the last column's end, which are left when no diagonal had to
    // be inserted.
    hessian.index_.resize(hessian.numNz());
    hessian.value_.resize(hessian.numNz());
  } else {
    hessian.index_.clear();
    hessian.value_.clear();
  }
  return HgStatus::Ok;
}

// Rewrites the matrix as a lower triangle, with nonzero diagonals first. In triangular format an
// upper entry is added to its mirror: 2 at (1, 0) and 3 at (0, 1) become 5 at (1, 0). In square
// format the two must be equal and one is kept.
HgStatus normaliseHessian(const HgOptions& options, HgHessian& hessian) {
  const int dim = hessian.dim_;
  const bool triangular = hessian.format_ == HessianFormat::kTriangular;
  if (dim == 0) {
    if (!triangular) {
      hessian.format_ = HessianFormat::kTriangular;
      hessian.start_.assign(1, 0);
      hessian.index_.clear();
      hessian.value_.clear();
    }
    return HgStatus::Ok;
  }
  int num_upper = 0, num_lower = 0;
  for (int j = 0; j < dim; j++)
    for (int e = hessian.start_[j]; e < hessian.start_[j + 1]; e++) {
      if (hessian.index_[e] < j) num_upper++;
      if (hessian.index_[e] > j) num_lower++;
    }
  // With nothing above the diagonal the arrays stay exactly as they are, including entry order and
  // stored zeros.
  if (triangular && num_upper == 0) return HgStatus::Ok;
  // Equal counts are necessary but not sufficient for symmetry, so values are compared further
  // down. Without duplicates or stored zeros, equal counts also mean that a lower entry lacking a
  // partner implies an upper one lacking its own, so checking the upper entries covers both.
  if (!triangular && num_lower != num_upper) {
    hgLogUser(options.log_options, HgLogType::kError,
              "Hessian has %d / %d lower / upper triangular entries so is not symmetric\n", num_lower, num_upper);
    return HgStatus::Error;
  }
  // Upper entries (i, j), i < j, move to column i of a transposed store as (j, q).
  std::vector<std::vector<std::pair<int, double>>> transposed(dim);
  int put = 0;
  for (int j = 0; j < dim; j++) {
    // Take the old bounds before start_[j] is overwritten. put never passes the read position, so
    // compacting in place loses no entry.
    const int from = hessian.start_[j], to = hessian.start_[j + 1];
    hessian.start_[j] = put;
    for (int e = from; e < to; e++) {
      const int i = hessian.index_[e];
      if (i < j) {
        transposed[i].push_back({j, hessian.value_[e]});
      } else {
        hessian.index_[put] = i;
        hessian.value_[put++] = hessian.value_[e];
      }
    }
  }
  hessian.start_[dim] = put;
  const std::vector<int> src_start = hessian.start_;
  const std::vector<int> src_index(hessian.index_.begin(), hessian.index_.begin() + put);
  const std::vector<double> src_value(hessian.value_.begin(), hessian.value_.begin() + put);
  // Dense work column indexed by row. It must be all zero again before the next column, or old
  // values would leak into it.
  std::vector<double> w(dim, 0.0);
  int num_summation = 0, num_upper_entries = 0, num_non_symmetry = 0;
  std::vector<int> new_start(dim + 1, 0), new_index;
  std::vector<double> new_value;
  new_index.reserve(put + num_upper);
  new_value.reserve(put + num_upper);
  for (int j = 0; j < dim; j++) {
    for (int e = src_start[j]; e < src_start[j + 1]; e++) w[src_index[e]] = src_value[e];
    for (auto [i, q] : transposed[j]) {
      if (triangular) {
        // Counted before adding, so only an upper entry that meets a nonzero value is reported as
        // a summation.
        if (w[i] != 0) num_summation++;
        w[i] += q;
        num_upper_entries++;
      } else if (!(q == w[i])) {
        num_non_symmetry++;
      }
    }
    new_start[j] = static_cast<int>(new_index.size());
    // Writes a row and clears it at once, so a row found in both the lower column and the
    // transposed list is written only once. Sums that cancel, such as 2 and -2, are dropped.
    auto write = [&](int i) {
      if (w[i] != 0) {
        new_index.push_back(i);
        new_value.push_back(w[i]);
      }
      w[i] = 0;
    };
    // Puts the diagonal first. A zero diagonal writes nothing here, and completeHessianDiagonal
    // inserts it later.
    write(j);
    for (int e = src_start[j]; e < src_start[j + 1]; e++)
      if (src_index[e] != j) write(src_index[e]);
    if (triangular)
      for (auto [i, q] : transposed[j]) write(i);
    else
      for (auto [i, q] : transposed[j]) w[i] = 0;
  }
  new_start[dim] = static_cast<int>(new_index.size());
  hessian.format_ = HessianFormat::kTriangular;
  hessian.start_ = std::move(new_start);
  hessian.index_ = std::move(new_index);
  hessian.value_ = std::move(new_value);
  // The matrix has already been replaced by its lower triangle at this point, so the caller does
  // not get the square input back with the error.
  if (!triangular && num_non_symmetry) {
    hgLogUser(options.log_options, HgLogType::kError, "Square Hessian contains %d non-symmetr%s\n", num_non_symmetry,
              num_non_symmetry == 1 ? "y" : "ies");
    return HgStatus::Error;
  }
  if (triangular && num_upper_entries) {
    hgLogUser(options.log_options, HgLogType::kWarning,
              "Triangular Hessian contains %d entr%s in upper triangle: added to lower triangle, requiring %d "
              "non-trivial summation%s\n",
              num_upper_entries, num_upper_entries == 1 ? "y" : "ies", num_summation, num_summation == 1 ? "" : "s");
    return HgStatus::Warning;
  }
  return HgStatus::Ok;
}

// Inserts a stored zero wherever a column does not begin with its diagonal. With 5 at row 1 of
// column 0 and 4 at row 1 of column 1, the values become 0, 5, 4 and the starts 0, 2, 3.
void completeHessianDiagonal(const HgOptions& options, HgHessian& hessian) {
  const int dim = hessian.dim_;
  if (dim < 1) return;
  int num_missing = 0;
  for (int j = 0; j < dim; j++) {
    const int first = hessian.start_[j];
    if (first == hessian.start_[j + 1] || hessian.index_[first] != j) num_missing++;
  }
  if (num_missing == 0) return;
  const int num_nz = hessian.numNz();
  hgLogDev(options.log_options, HgLogType::kInfo,
           "Hessian has dimension %d and %d nonzeros: inserting %d zeros onto the diagonal\n", dim, num_nz,
           num_missing);
  hessian.index_.resize(num_nz + num_missing);
  hessian.value_.resize(num_nz + num_missing);
  // A copy is needed because, going backwards, start_[j + 1] already holds its shifted value when
  // column j is read.
  const std::vector<int> old_start = hessian.start_;
  int to = num_nz + num_missing;
  hessian.start_[dim] = to;
  // From the last column back, entries move right by the zeros still to be inserted before them.
  for (int j = dim - 1; j >= 0; j--) {
    const int from = old_start[j], end = old_start[j + 1];
    const bool missing = from == end || hessian.index_[from] != j;
    for (int e = end - 1; e >= from; e--) {
      to--;
      hessian.index_[to] = hessian.index_[e];
      hessian.value_[to] = hessian.value_[e];
    }
    if (missing) {
      to--;
      hessian.index_[to] = j;
      hessian.value_[to] = 0.0;
    }
    hessian.start_[j] = to;
  }
}

// Keeps the lower triangle and discards upper entries without adding them to their mirrors, unlike
// normaliseHessian.
HgStatus extractTriangularHessian(const HgOptions& options, HgHessian& hessian) {
  int put = 0, num_dropped = 0;
  for (int j = 0; j < hessian.dim_; j++) {
    const int from = hessian.start_[j], to = hessian.start_[j + 1];
    hessian.start_[j] = put;
    for (int e = from; e < to; e++) {
      const int i = hessian.index_[e];
      if (i < j) {
        num_dropped++;
        continue;
      }
      hessian.index_[put] = i;
      hessian.value_[put] = hessian.value_[e];
      // Moves the diagonal to the front as it arrives: rows 2, 1 of column 1 end up as 1, 2.
      if (i == j && put > hessian.start_[j]) {
        std::swap(hessian.index_[hessian.start_[j]], hessian.index_[put]);
        std::swap(hessian.value_[hessian.start_[j]], hessian.value_[put]);
      }
      put++;
    }
  }
  hessian.start_[hessian.dim_] = put;
  const bool was_triangular = hessian.format_ == HessianFormat::kTriangular;
  hessian.format_ = HessianFormat::kTriangular;
  // Dropping is expected for a square matrix, which holds both halves; only a matrix marked
  // triangular gives a warning.
  if (num_dropped && was_triangular) {
    hgLogUser(options.log_options, HgLogType::kWarning, "Ignored %d entries of Hessian in opposite triangle\n",
              num_dropped);
    return HgStatus::Warning;
  }
  return HgStatus::Ok;
}

// A necessary test only: a matrix with diagonal 1, 1 and off-diagonal 2 passes yet is indefinite.
// Zero diagonals are accepted. For maximization the sign is flipped, so a diagonal of 3 becomes -3
// and is reported as lying in (0, 3].
bool okHessianDiagonal(const HgOptions& options, HgHessian& hessian, ObjSense sense) {
  if (hessian.dim_ < 1) return true;
  const double s = static_cast<int>(sense);
  int num_illegal = 0;
  double min_diagonal = kHgInf;
  for (int j = 0; j < hessian.dim_; j++) {
    const double d = s * hessian.diag(j);
    min_diagonal = std::min(min_diagonal, d);
    if (d < 0) num_illegal++;
  }
  if (num_illegal == 0) return true;
  if (sense == ObjSense::kMinimize)
    hgLogUser(options.log_options, HgLogType::kError,
              "Hessian has %d diagonal entries in [%g, 0) so is not positive semidefinite for minimization\n",
              num_illegal, min_diagonal);
  else
    hgLogUser(options.log_options, HgLogType::kError,
              "Hessian has %d diagonal entries in (0, %g] so is not negative semidefinite for maximization\n",
              num_illegal, -min_diagonal);
  return false;
}

// Pads the matrix with zero diagonals for variables that have no quadratic term; full_dim must not
// be below the current dimension.
void completeHessian(int full_dim, HgHessian& hessian) {
  if (hessian.dim_ == full_dim) return;
  // Spare entries must go first, or the pushed ones would not follow the last column. Growing from
  // dimension 2 with 3 entries to dimension 4 then appends starts 4 and 5.
  hessian.exactResize();
  for (int j = hessian.dim_; j < full_dim; j++) {
    hessian.index_.push_back(j);
    hessian.value_.push_back(0.0);
    hessian.start_.push_back(static_cast<int>(hessian.index_.size()));
  }
  hessian.dim_ = full_dim;
}

void triangularToSquareHessian(const HgHessian& hessian, std::vector<int>& start, std::vector<int>& index,
                               std::vector<double>& value) {
  const int dim = hessian.dim_;
  if (dim <= 0) {
    start.assign(1, 0);
    return;
  }
  const int nnz = hessian.numNz();
  // Every entry is mirrored except the dim diagonals, so each column must hold its diagonal: 3
  // entries in dimension 2 give 2 * 3 - 2 = 4.
  const int square_nnz = 2 * nnz - dim;
  start.assign(dim + 1, 0);
  index.resize(square_nnz);
  value.resize(square_nnz);
  std::vector<int> count(dim, 0);
  for (int j = 0; j < dim; j++) {
    count[j]++;
    for (int e = hessian.start_[j] + 1; e < hessian.start_[j + 1]; e++) {
      count[j]++;
      count[hessian.index_[e]]++;
    }
  }
  for (int j = 0; j < dim; j++) start[j + 1] = start[j] + count[j];
  // Next free position in each output column, advanced as entries are placed.
  std::vector<int> fill(start.begin(), start.end() - 1);
  for (int j = 0; j < dim; j++) {
    const int first = hessian.start_[j];
    index[fill[j]] = hessian.index_[first];
    value[fill[j]++] = hessian.value_[first];
    // Mirrors go to later columns only, so column i receives its upper part before its own
    // diagonal. Rows come out ascending if the input columns are sorted.
    for (int e = first + 1; e < hessian.start_[j + 1]; e++) {
      const int i = hessian.index_[e];
      index[fill[i]] = j;
      value[fill[i]++] = hessian.value_[e];
      index[fill[j]] = i;
      value[fill[j]++] = hessian.value_[e];
    }
  }
}

}  // namespace vavo
