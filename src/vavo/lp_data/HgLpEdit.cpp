// In-place edits and reads of an HgLp, and the semi-variable reformulations.
#include "vavo/lp_data/HgLpEdit.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "vavo/io/HgIO.hpp"

namespace vavo {

namespace {

// Calls f(lp_index, value_position) for every selected entry: an interval's values start at position 0,
// a set's follow the set, a mask's are indexed like the LP.
template <typename F>
void forEachSelected(const HgIndexCollection& collection, F&& f) {
  // Both limits are inclusive, so from_k > to_k selects nothing. The interval 3..5 gives f(3,0),
  // f(4,1), f(5,2); the set {2,7} gives f(2,0), f(7,1); a mask true at 1 and 3 gives f(1,1),
  // f(3,3).
  int from_k, to_k;
  limits(collection, from_k, to_k);
  for (int k = from_k; k <= to_k; k++) {
    if (collection.is_interval_) {
      f(k, k - from_k);
    } else if (collection.is_set_) {
      f(collection.set_[k], k);
    } else if (collection.mask_[k]) {
      f(k, k);
    }
  }
}

// The selected indices in increasing order.
std::vector<int> selectedIndices(const HgIndexCollection& collection) {
  std::vector<int> indices;
  // A set is passed on in its own order, so the result is increasing only if the set is sorted.
  forEachSelected(collection, [&](int ix, int) { indices.push_back(ix); });
  return indices;
}

}  // namespace

void changeLpCosts(HgLp& lp, const HgIndexCollection& collection, const std::vector<double>& new_col_cost,
                   double infinite_cost) {
  forEachSelected(collection, [&](int ix, int k) { lp.col_cost_[ix] = new_col_cost[k]; });
  // The overwritten cost may have been the last infinite one, so a raised flag is worked out again
  // from all costs.
  if (lp.has_infinite_cost_) lp.has_infinite_cost_ = lp.hasInfiniteCost(infinite_cost);
}

// Lower and upper are written as given, with no check that lower <= upper. Both new vectors follow
// the value positions of forEachSelected, so for a mask they need full LP length.
void changeBounds(std::vector<double>& lower, std::vector<double>& upper, const HgIndexCollection& collection,
                  const std::vector<double>& new_lower, const std::vector<double>& new_upper) {
  forEachSelected(collection, [&](int ix, int k) {
    lower[ix] = new_lower[k];
    upper[ix] = new_upper[k];
  });
}

void changeLpColBounds(HgLp& lp, const HgIndexCollection& collection, const std::vector<double>& new_col_lower,
                       const std::vector<double>& new_col_upper) {
  changeBounds(lp.col_lower_, lp.col_upper_, collection, new_col_lower, new_col_upper);
}

void changeLpRowBounds(HgLp& lp, const HgIndexCollection& collection, const std::vector<double>& new_row_lower,
                       const std::vector<double>& new_row_upper) {
  changeBounds(lp.row_lower_, lp.row_upper_, collection, new_row_lower, new_row_upper);
}

HgStatus changeLpIntegrality(HgLp& lp, const HgIndexCollection& collection,
                             const std::vector<HgVarType>& new_integrality, HgOptions /*options*/) {
  int from_k, to_k;
  limits(collection, from_k, to_k);
  // Leaving before the next step keeps an empty integrality_ empty when nothing is selected.
  if (from_k > to_k) return HgStatus::Ok;
  // An LP without integrality data needs a full vector before single entries can be set; the
  // unselected columns stay continuous.
  if (lp.integrality_.empty()) lp.integrality_.assign(lp.num_col_, HgVarType::kContinuous);
  forEachSelected(collection, [&](int ix, int k) { lp.integrality_[ix] = new_integrality[k]; });
  // Goes back to the empty form once no column makes the LP a MIP, since other code takes a
  // non-empty vector as a sign of discrete columns.
  if (!lp.isMip()) lp.integrality_.clear();
  return HgStatus::Ok;
}

// Sets, inserts or removes one entry. The matrix must be column-wise, as start_ is indexed by col.
// With zero_new_value an existing entry is taken out of the matrix instead of being stored as
// zero, and a missing one leaves the matrix as it was.
void changeLpMatrixCoefficient(HgLp& lp, int row, int col, double new_value, bool zero_new_value) {
  HgSparseMatrix& a = lp.a_matrix_;
  int found = -1;
  for (int k = a.start_[col]; k < a.start_[col + 1]; k++)
    if (a.index_[k] == row) {
      found = k;
      break;
    }
  const int num_col = a.num_col_;
  if (found >= 0) {
    if (!zero_new_value) {
      a.value_[found] = new_value;
      return;
    }
    const int num_nz = a.start_[num_col];
    // Closes the gap by moving later entries down one place, front to back, so that each is read
    // before it is overwritten.
    for (int k = found; k < num_nz - 1; k++) {
      a.index_[k] = a.index_[k + 1];
      a.value_[k] = a.value_[k + 1];
    }
    // Columns after col now begin one place earlier. With starts 0,2,3 and an entry removed from
    // column 0, they become 0,1,2. The index and value vectors keep their length, so the last
    // start, not size(), gives the number of nonzeros.
    for (int j = col + 1; j <= num_col; j++) a.start_[j]--;
    return;
  }
  if (zero_new_value) return;
  const int num_nz = a.start_[num_col];
  a.index_.resize(num_nz + 1);
  a.value_.resize(num_nz + 1);
  // The new entry goes to the end of its column, so row indices within a column need not be
  // increasing afterwards.
  const int insert = a.start_[col + 1];
  // Runs from the back, because a forward shift would copy the first moved entry over all the
  // others.
  for (int k = num_nz; k > insert; k--) {
    a.index_[k] = a.index_[k - 1];
    a.value_[k] = a.value_[k - 1];
  }
  a.index_[insert] = row;
  a.value_[insert] = new_value;
  for (int j = col + 1; j <= num_col; j++) a.start_[j]++;
}

// Extends only the vectors. lp.num_col_ stays at the old count, which serves here as the offset of
// the first new entry, so the caller must raise it after this call and not before. The matrix is
// not extended either.
void appendColsToLpVectors(HgLp& lp, int num_new_col, const std::vector<double>& col_cost,
                           const std::vector<double>& col_lower, const std::vector<double>& col_upper) {
  if (num_new_col == 0) return;
  const int new_num_col = lp.num_col_ + num_new_col;
  lp.col_cost_.resize(new_num_col);
  lp.col_lower_.resize(new_num_col);
  lp.col_upper_.resize(new_num_col);
  for (int k = 0; k < num_new_col; k++) {
    lp.col_cost_[lp.num_col_ + k] = col_cost[k];
    lp.col_lower_[lp.num_col_ + k] = col_lower[k];
    lp.col_upper_[lp.num_col_ + k] = col_upper[k];
  }
  // Empty integrality or name vectors have a meaning of their own and stay empty. Otherwise they
  // grow with the columns, which start as continuous and with an empty name.
  if (!lp.integrality_.empty()) lp.integrality_.resize(new_num_col, HgVarType::kContinuous);
  if (!lp.col_names_.empty()) lp.col_names_.resize(new_num_col);
}

// Row counterpart of appendColsToLpVectors: lp.num_row_ and the matrix are left to the caller, and
// the count must still be the old one during this call.
void appendRowsToLpVectors(HgLp& lp, int num_new_row, const std::vector<double>& row_lower,
                           const std::vector<double>& row_upper) {
  if (num_new_row == 0) return;
  const int new_num_row = lp.num_row_ + num_new_row;
  lp.row_lower_.resize(new_num_row);
  lp.row_upper_.resize(new_num_row);
  for (int k = 0; k < num_new_row; k++) {
    lp.row_lower_[lp.num_row_ + k] = row_lower[k];
    lp.row_upper_[lp.num_row_ + k] = row_upper[k];
  }
  if (!lp.row_names_.empty()) lp.row_names_.resize(new_num_row);
}

// Packs the factors of the kept entries to the front. The vector is not shortened: {2,4,8} with
// entry 1 deleted becomes {2,8,8}, where the last value is a leftover.
void deleteScale(std::vector<double>& scale_factors, const HgIndexCollection& collection) {
  std::vector<int> new_index;
  newIndicesAfterDelete(collection, new_index);
  // The factors may be fewer or more than the collection's entries, for instance none at all, so
  // only the common part is walked.
  const int n = std::min<int>(static_cast<int>(scale_factors.size()), static_cast<int>(new_index.size()));
  for (int i = 0; i < n; i++)
    if (new_index[i] >= 0) scale_factors[new_index[i]] = scale_factors[i];
}

// Counts plain integer columns only; semi-integer ones are left out. An empty or short
// integrality_ counts as continuous beyond its end.
int getNumInt(const HgLp& lp) {
  int count = 0;
  for (int j = 0; j < lp.num_col_ && j < static_cast<int>(lp.integrality_.size()); j++)
    if (lp.integrality_[j] == HgVarType::kInteger) count++;
  return count;
}

// The range is inclusive and the output starts at position 0, so costs needs room for to_col -
// from_col + 1 values.
void getLpCosts(const HgLp& lp, int from_col, int to_col, double* costs) {
  for (int j = from_col; j <= to_col; j++) costs[j - from_col] = lp.col_cost_[j];
}

// Either output may be null when the caller wants only the other bound.
void getLpColBounds(const HgLp& lp, int from_col, int to_col, double* col_lower, double* col_upper) {
  for (int j = from_col; j <= to_col; j++) {
    if (col_lower) col_lower[j - from_col] = lp.col_lower_[j];
    if (col_upper) col_upper[j - from_col] = lp.col_upper_[j];
  }
}

void getLpRowBounds(const HgLp& lp, int from_row, int to_row, double* row_lower, double* row_upper) {
  for (int i = from_row; i <= to_row; i++) {
    if (row_lower) row_lower[i - from_row] = lp.row_lower_[i];
    if (row_upper) row_upper[i - from_row] = lp.row_upper_[i];
  }
}

// Searches one column of a column-wise matrix. The result is 0 when there is no entry, so a
// missing entry and a stored zero look the same to the caller.
void getLpMatrixCoefficient(const HgLp& lp, int row, int col, double* value) {
  *value = 0;
  const HgSparseMatrix& a = lp.a_matrix_;
  for (int k = a.start_[col]; k < a.start_[col + 1]; k++)
    if (a.index_[k] == row) {
      *value = a.value_[k];
      return;
    }
}

// Extracts the selected vectors along the direction in which the matrix is stored: columns from a
// column-wise matrix, rows from a row-wise one. Null outputs are skipped while both counts are
// still computed, so a first call can find the sizes to allocate.
void getSubVectors(const HgIndexCollection& collection, int /*data_dim*/, const double* data_cost,
                   const double* data_lower, const double* data_upper, const HgSparseMatrix& matrix,
                   int& num_sub_vector, double* sub_vector_cost, double* sub_vector_lower, double* sub_vector_upper,
                   int& sub_matrix_num_nz, int* sub_matrix_start, int* sub_matrix_index, double* sub_matrix_value) {
  num_sub_vector = 0;
  sub_matrix_num_nz = 0;
  for (int v : selectedIndices(collection)) {
    const int n = num_sub_vector++;
    if (sub_vector_cost && data_cost) sub_vector_cost[n] = data_cost[v];
    if (sub_vector_lower) sub_vector_lower[n] = data_lower[v];
    if (sub_vector_upper) sub_vector_upper[n] = data_upper[v];
    // Gets one start per extracted vector and no closing entry; the end of the last vector is
    // sub_matrix_num_nz.
    if (sub_matrix_start) sub_matrix_start[n] = sub_matrix_num_nz;
    for (int k = matrix.start_[v]; k < matrix.start_[v + 1]; k++) {
      if (sub_matrix_index) sub_matrix_index[sub_matrix_num_nz] = matrix.index_[k];
      if (sub_matrix_value) sub_matrix_value[sub_matrix_num_nz] = matrix.value_[k];
      sub_matrix_num_nz++;
    }
  }
}

// Does the work of getSubVectors across the storage direction, for instance rows out of a
// column-wise matrix. One pass counts the entries of each selected vector, the counts become
// starts, and a second pass puts the entries in place.
void getSubVectorsTranspose(const HgIndexCollection& collection, int data_dim, const double* data_cost,
                            const double* data_lower, const double* data_upper, const HgSparseMatrix& matrix,
                            int& num_sub_vector, double* sub_vector_cost, double* sub_vector_lower,
                            double* sub_vector_upper, int& sub_matrix_num_nz, int* sub_matrix_start,
                            int* sub_matrix_index, double* sub_matrix_value) {
  num_sub_vector = 0;
  sub_matrix_num_nz = 0;
  if (data_dim <= 0) return;
  // Maps an index to its place in the output, or -1 if not selected. Matrix indices look it up
  // directly, so data_dim must be larger than any index in the matrix.
  std::vector<int> position(data_dim, -1);
  for (int v : selectedIndices(collection)) position[v] = num_sub_vector++;
  // The starts below are read at num_sub_vector - 1, which would be -1 here.
  if (num_sub_vector == 0) return;
  for (int v = 0; v < data_dim; v++) {
    const int p = position[v];
    if (p < 0) continue;
    if (sub_vector_cost && data_cost) sub_vector_cost[p] = data_cost[v];
    if (sub_vector_lower) sub_vector_lower[p] = data_lower[v];
    if (sub_vector_upper) sub_vector_upper[p] = data_upper[v];
  }
  const int num_vec = static_cast<int>(matrix.start_.size()) - 1;
  std::vector<int> count(num_sub_vector, 0);
  for (int j = 0; j < num_vec; j++)
    for (int k = matrix.start_[j]; k < matrix.start_[j + 1]; k++)
      if (position[matrix.index_[k]] >= 0) count[position[matrix.index_[k]]]++;
  // Without an array for the starts the entries cannot be placed, so only their number is
  // returned.
  if (!sub_matrix_start) {
    for (int c : count) sub_matrix_num_nz += c;
    return;
  }
  sub_matrix_start[0] = 0;
  // Running sum of the counts: counts 2,0,3 give starts 0,2,2 and a total of 5.
  for (int p = 0; p < num_sub_vector - 1; p++) sub_matrix_start[p + 1] = sub_matrix_start[p] + count[p];
  sub_matrix_num_nz = sub_matrix_start[num_sub_vector - 1] + count[num_sub_vector - 1];
  if (!sub_matrix_index && !sub_matrix_value) return;
  // A separate copy of the starts serves as write positions, so that the returned starts keep
  // their values.
  std::vector<int> next(sub_matrix_start, sub_matrix_start + num_sub_vector);
  for (int j = 0; j < num_vec; j++)
    for (int k = matrix.start_[j]; k < matrix.start_[j + 1]; k++) {
      const int p = position[matrix.index_[k]];
      if (p < 0) continue;
      // As j only grows, the entries of each extracted vector come out in increasing order of j.
      if (sub_matrix_index) sub_matrix_index[next[p]] = j;
      if (sub_matrix_value) sub_matrix_value[next[p]] = matrix.value_[k];
      next[p]++;
    }
}

// ---------------------------------------------------------------------------------------------------
// Semi-variables.

namespace {
bool isSemi(HgVarType type) { return type == HgVarType::kSemiContinuous || type == HgVarType::kSemiInteger; }

// The columns among cols whose rows prove them at most kMaxSemiVariableUpper, with the tolerance and the
// rounding of the other columns' activity, from every column's bounds (a semi column's off value 0
// included). Only those keep every point of the model under the tightened bound: min y with y >= 200000
// and y's bound 1e9 was called infeasible at 1e5, and y - 200000 z = 0.9 left -0.9 for -200000.9.
std::vector<int> semiUppersProvenByRows(const HgLp& lp, const std::vector<int>& cols, double tol,
                                        std::vector<double>* proven_upper = nullptr) {
  std::vector<int> proven;
  // Leaving here also protects the lambdas below, which read integrality_ for every column and
  // need it filled.
  if (cols.empty()) return proven;
  const HgSparseMatrix& a = lp.a_matrix_;
  const bool colwise = a.isColwise();
  const int num_vec = colwise ? lp.num_col_ : lp.num_row_;
  // A semi column may be 0 whatever its bounds say, so its range is widened to include 0. Bounds 5
  // to 8 count as 0 to 8.
  auto colLower = [&](int j) { return isSemi(lp.integrality_[j]) ? std::min(0.0, lp.col_lower_[j]) : lp.col_lower_[j]; };
  auto colUpper = [&](int j) { return isSemi(lp.integrality_[j]) ? std::max(0.0, lp.col_upper_[j]) : lp.col_upper_[j]; };
  // Finite parts of each row's least and largest activity, the count of infinite terms, and the largest
  // term's size for the rounding allowance.
  std::vector<double> min_act(lp.num_row_, 0), max_act(lp.num_row_, 0), big(lp.num_row_, 0);
  std::vector<int> min_inf(lp.num_row_, 0), max_inf(lp.num_row_, 0);
  // Adds (sign 1) or takes out (sign -1) the term of column j in row i. Infinite terms are
  // counted, not summed, since infinity minus infinity would leave a NaN that could not be undone.
  auto term = [&](int i, int j, double v, double sign) {
    // A negative coefficient swaps the bounds: v = -2 with x in 1..4 gives -8 to the least
    // activity and -2 to the largest.
    const double lo = v > 0 ? colLower(j) : colUpper(j), up = v > 0 ? colUpper(j) : colLower(j);
    if (std::isinf(lo)) min_inf[i] += static_cast<int>(sign); else min_act[i] += sign * v * lo;
    if (std::isinf(up)) max_inf[i] += static_cast<int>(sign); else max_act[i] += sign * v * up;
    if (sign > 0) big[i] = std::max({big[i], std::fabs(v * lo) < kHgInf ? std::fabs(v * lo) : 0.0,
                                     std::fabs(v * up) < kHgInf ? std::fabs(v * up) : 0.0});
  };
  for (int k = 0; k < num_vec; k++)
    for (int e = a.start_[k]; e < a.start_[k + 1]; e++)
      term(colwise ? a.index_[e] : k, colwise ? k : a.index_[e], a.value_[e], 1.0);
  for (int j : cols) {
    double implied = kHgInf;
    // Column-wise storage holds all entries of j in one vector. Row-wise storage has to be
    // searched through every row, which the test on c below filters.
    for (int k = colwise ? j : 0; k < (colwise ? j + 1 : num_vec); k++)
      for (int e = a.start_[k]; e < a.start_[k + 1]; e++) {
        const int i = colwise ? a.index_[e] : k, c = colwise ? k : a.index_[e];
        const double v = a.value_[e];
        if (c != j || v == 0) continue;
        // The activity of the row's other columns, without j's own term.
        term(i, j, v, -1.0);
        // Adding and removing terms leaves rounding errors in proportion to the row's largest
        // term, so the allowance grows with it. It makes the bound looser, so rounding is less
        // likely to cut off a valid point.
        const double slack = tol + 1e-12 * big[i];
        double bound = kHgInf;
        // Solves the row for x_j with the other columns at their most favourable values. For 2y +
        // 3x <= 10 with x >= 1, y is at most (10 - 3) / 2 = 3.5. For -y + x >= -5 with x <= 2, it
        // is at most (-5 - 2) / -1 = 7. An infinite term among the others means the row proves
        // nothing.
        if (v > 0 && lp.row_upper_[i] < kHgInf && min_inf[i] == 0)
          bound = (lp.row_upper_[i] - min_act[i] + slack) / v;
        else if (v < 0 && lp.row_lower_[i] > -kHgInf && max_inf[i] == 0)
          bound = (lp.row_lower_[i] - max_act[i] - slack) / v;
        // Puts the term back, because the row's sums are shared by all the other columns tested.
        term(i, j, v, 1.0);
        implied = std::min(implied, bound);
      }
    // The bound stays infinite if no row limits the column, so such a column is not listed. The
    // implied bounds are appended in the same order as the columns.
    if (implied <= kMaxSemiVariableUpper) {
      proven.push_back(j);
      if (proven_upper) proven_upper->push_back(implied);
    }
  }
  return proven;
}
}  // namespace

// Finds the columns of cols whose upper bound is proven for points that also reach the cutoff. It
// works on a copy, so lp_in keeps its bounds and rows. integrality_ must be filled unless cols is
// empty.
std::vector<int> semiUppersProvenBelowCutoff(const HgLp& lp_in, const std::vector<int>& cols, double cutoff,
                                             double tol) {
  // The objective as one more row: a point better than the cutoff meets it.
  HgLp lp = lp_in;
  lp.a_matrix_.ensureColwise();
  HgSparseMatrix& a = lp.a_matrix_;
  const int row = lp.num_row_;
  std::vector<int> start(1, 0), index;
  std::vector<double> value;
  for (int j = 0; j < lp.num_col_; j++) {
    for (int k = a.start_[j]; k < a.start_[j + 1]; k++) {
      index.push_back(a.index_[k]);
      value.push_back(a.value_[k]);
    }
    // The new row has index num_row, and its entry comes last in each column. Costs of zero get no
    // entry.
    if (lp.col_cost_[j] != 0) {
      index.push_back(row);
      value.push_back(lp.col_cost_[j]);
    }
    start.push_back(static_cast<int>(index.size()));
  }
  a.start_ = std::move(start);
  a.index_ = std::move(index);
  a.value_ = std::move(value);
  const bool maximise = lp.sense_ == ObjSense::kMaximize;
  // The activity of the row is c'x without the offset, so the offset is moved to the other side.
  // Minimising with cutoff 20 and offset 5 gives c'x <= 15; maximising gives c'x >= 15.
  lp.row_lower_.push_back(maximise ? cutoff - lp.offset_ : -kHgInf);
  lp.row_upper_.push_back(maximise ? kHgInf : cutoff - lp.offset_);
  lp.num_row_++;
  a.num_row_ = lp.num_row_;
  // A column proven takes its bound into the next round, where it may bound a row's activity that proves
  // another (a column without cost, beside columns the objective bounds, in an equality row of positive
  // terms was left open and searched in the tree).
  std::vector<int> proven, rest = cols;
  // Each round either proves at least one column, which leaves rest, or ends the loop, so there
  // are at most as many proving rounds as columns in cols.
  while (!rest.empty()) {
    std::vector<double> upper;
    const std::vector<int> got = semiUppersProvenByRows(lp, rest, tol, &upper);
    if (got.empty()) break;
    // The implied bound is stored, not the general limit, as a tighter value limits the activities
    // more in the next round. The minimum keeps a bound that is already smaller.
    for (size_t k = 0; k < got.size(); k++) lp.col_upper_[got[k]] = std::min(lp.col_upper_[got[k]], upper[k]);
    proven.insert(proven.end(), got.begin(), got.end());
    std::vector<int> left;
    for (const int j : rest)
      if (std::find(got.begin(), got.end(), j) == got.end()) left.push_back(j);
    rest = std::move(left);
  }
  // The rounds append in order of proof, so the indices are sorted before being returned.
  std::sort(proven.begin(), proven.end());
  return proven;
}

// Checks the semi columns and turns degenerate ones into plain columns. A first pass only sorts
// columns into lists; changes follow once no error has been found, with the old values noted in
// mods_. Returns Warning when a message was logged, and Error for bounds that cannot be handled.
HgStatus assessSemiVariables(HgLp& lp, const HgOptions& options, bool& made_semi_variable_mods) {
  made_semi_variable_mods = false;
  const HgLogOptions& lo = options.log_options;
  if (lp.integrality_.empty()) return HgStatus::Ok;
  if (lp.num_col_ == 0) {
    hgLogUser(lo, HgLogType::kWarning, "No semi-integer/integer variables in model with non-empty integrality\n");
    return HgStatus::Warning;
  }
  HgLpMods& mods = lp.mods_;
  int num_integer_like = 0, num_illegal_lower = 0, num_unmodifiable_upper = 0;
  std::vector<int> inconsistent, non_semi, tighten;
  for (int j = 0; j < lp.num_col_; j++) {
    const HgVarType type = lp.integrality_[j];
    const double l = lp.col_lower_[j], u = lp.col_upper_[j];
    if (!isSemi(type)) {
      if (type == HgVarType::kInteger) num_integer_like++;
      continue;
    }
    // Tested first, so crossed bounds such as 3 and 0 are not taken for another case. Only the
    // value 0 is left for such a column.
    if (l > u) {
      inconsistent.push_back(j);
    } else if (l == 0) {
      non_semi.push_back(j);
      if (type == HgVarType::kSemiInteger) num_integer_like++;
    } else {
      num_integer_like++;
      if (l < 0) {
        num_illegal_lower++;
      } else if (u > kMaxSemiVariableUpper) {
        // The limit must stay at least ten times the lower bound. A lower bound of a fifth of the
        // limit is therefore an error, while a twentieth makes the column a candidate for
        // tightening.
        if (10 * l > kMaxSemiVariableUpper)
          num_unmodifiable_upper++;
        else
          tighten.push_back(j);
      }
    }
  }
  bool warned = false;
  if (!inconsistent.empty()) {
    hgLogUser(lo, HgLogType::kWarning,
              "%d semi-continuous/integer variable(s) have inconsistent bounds so are fixed at zero\n",
              static_cast<int>(inconsistent.size()));
    warned = true;
  }
  if (!non_semi.empty()) {
    hgLogUser(lo, HgLogType::kWarning,
              "%d semi-continuous/integer variable(s) have zero lower bound so are continuous/integer\n",
              static_cast<int>(non_semi.size()));
    warned = true;
  }
  if (num_integer_like == 0) {
    hgLogUser(lo, HgLogType::kWarning, "No semi-integer/integer variables in model with non-empty integrality\n");
    warned = true;
  }
  // Reduces the candidates to those whose rows prove the limit. The others keep their large upper
  // bound, with no message and no change.
  tighten = semiUppersProvenByRows(lp, tighten, options.primal_feasibility_tolerance);
  if (!tighten.empty()) {
    hgLogUser(lo, HgLogType::kWarning,
              "%d semi-continuous/integer variable(s) have upper bounds exceeding %g that can be tightened to %g > "
              "%g*lower)\n",
              static_cast<int>(tighten.size()), kMaxSemiVariableUpper, kMaxSemiVariableUpper, 10.0);
    warned = true;
  }
  // All or nothing: a single error leaves bounds, types and mods_ untouched and
  // made_semi_variable_mods false.
  if (num_illegal_lower == 0 && num_unmodifiable_upper == 0) {
    for (int j : tighten) {
      // The old bound is noted before it is overwritten, as nothing else keeps it.
      mods.tightened_semi_upper_index.push_back(j);
      mods.tightened_semi_upper_value.push_back(lp.col_upper_[j]);
      lp.col_upper_[j] = kMaxSemiVariableUpper;
    }
    for (int j : inconsistent) {
      mods.inconsistent_semi_index.push_back(j);
      mods.inconsistent_semi_lower.push_back(lp.col_lower_[j]);
      mods.inconsistent_semi_upper.push_back(lp.col_upper_[j]);
      mods.inconsistent_semi_type.push_back(lp.integrality_[j]);
      lp.col_lower_[j] = 0;
      lp.col_upper_[j] = 0;
      // With both bounds at 0 the column is fixed, so it needs no discrete type. The old type was
      // saved above, because kContinuous alone does not tell which semi type it was.
      lp.integrality_[j] = HgVarType::kContinuous;
    }
    for (int j : non_semi) {
      mods.semi_to_plain_index.push_back(j);
      lp.integrality_[j] =
          lp.integrality_[j] == HgVarType::kSemiContinuous ? HgVarType::kContinuous : HgVarType::kInteger;
    }
    made_semi_variable_mods = !tighten.empty() || !inconsistent.empty() || !non_semi.empty();
  }
  HgStatus status = warned ? HgStatus::Warning : HgStatus::Ok;
  // Errors are set after the warning status and replace it.
  if (num_illegal_lower) {
    hgLogUser(lo, HgLogType::kError, "%d semi-continuous/integer variable(s) have negative lower bounds\n",
              num_illegal_lower);
    status = HgStatus::Error;
  }
  if (num_unmodifiable_upper) {
    hgLogUser(lo, HgLogType::kError,
              "%d semi-continuous/integer variables have upper bounds exceeding %g that cannot be modified due to "
              "large lower bounds\n",
              num_unmodifiable_upper, kMaxSemiVariableUpper);
    status = HgStatus::Error;
  }
  return status;
}

// Lowers each semi column's lower bound to 0, which joins the off value 0 and the range into one
// interval: 0 or 5..8 becomes 0..8. The types stay semi; only the bounds change, and the old ones
// go to mods_.
void relaxSemiVariables(HgLp& lp, bool& made_semi_variable_mods) {
  made_semi_variable_mods = false;
  if (lp.integrality_.empty()) return;
  for (int j = 0; j < lp.num_col_; j++) {
    if (!isSemi(lp.integrality_[j])) continue;
    lp.mods_.relaxed_semi_lower_index.push_back(j);
    lp.mods_.relaxed_semi_lower_value.push_back(lp.col_lower_[j]);
    lp.col_lower_[j] = 0;
    made_semi_variable_mods = true;
  }
}

// Returns a copy in which each semi column x with bounds l and u gets a binary y and the rows x -
// l*y >= 0 and x - u*y <= 0. With y = 0 they force x to 0, with y = 1 they keep it in l..u. A
// valid solution is extended in place to the new columns and rows.
HgLp withoutSemiVariables(const HgLp& lp_in, HgSolution& solution, double primal_feasibility_tolerance) {
  HgLp lp = lp_in;
  lp.a_matrix_.ensureColwise();
  const int num_col = lp.num_col_, num_row = lp.num_row_;
  std::vector<int> semi;
  for (int j = 0; j < num_col && j < static_cast<int>(lp.integrality_.size()); j++)
    if (isSemi(lp.integrality_[j])) semi.push_back(j);
  const int s = static_cast<int>(semi.size());
  // The copy is returned with its matrix column-wise, and the solution is unchanged.
  if (s == 0) return lp;
  HgSparseMatrix& a = lp.a_matrix_;
  // Rebuild the old columns with two more entries in each semi column.
  std::vector<int> start(1, 0), index;
  std::vector<double> value;
  int k_semi = 0;
  for (int j = 0; j < num_col; j++) {
    for (int k = a.start_[j]; k < a.start_[j + 1]; k++) {
      index.push_back(a.index_[k]);
      value.push_back(a.value_[k]);
    }
    if (k_semi < s && semi[k_semi] == j) {
      // Semi column number k owns the new rows num_row + 2k and num_row + 2k + 1. With 10 rows, k
      // = 1 has rows 12 and 13. The binary's column and the solution below use the same numbering.
      index.push_back(num_row + 2 * k_semi);
      value.push_back(1);
      index.push_back(num_row + 2 * k_semi + 1);
      value.push_back(1);
      k_semi++;
    }
    start.push_back(static_cast<int>(index.size()));
  }
  const bool has_col_names = static_cast<int>(lp.col_names_.size()) == num_col;
  const bool has_row_names = static_cast<int>(lp.row_names_.size()) == num_row;
  if (solution.value_valid) solution.row_value.resize(num_row + 2 * s, 0);
  for (int k = 0; k < s; k++) {
    const int j = semi[k];
    const double l = lp_in.col_lower_[j], u = lp_in.col_upper_[j];
    // The binary's column is appended after all old columns, so it gets index num_col + k and
    // holds -l and -u in the two rows.
    index.push_back(num_row + 2 * k);
    value.push_back(-l);
    index.push_back(num_row + 2 * k + 1);
    value.push_back(-u);
    start.push_back(static_cast<int>(index.size()));
    lp.col_cost_.push_back(0);
    lp.col_lower_.push_back(0);
    lp.col_upper_.push_back(1);
    lp.integrality_.push_back(HgVarType::kInteger);
    lp.row_lower_.push_back(0);
    lp.row_upper_.push_back(kHgInf);
    lp.row_lower_.push_back(-kHgInf);
    lp.row_upper_.push_back(0);
    if (has_col_names) lp.col_names_.push_back("semi_binary_" + std::to_string(k));
    if (has_row_names) {
      lp.row_names_.push_back("semi_lb_" + std::to_string(k));
      lp.row_names_.push_back("semi_ub_" + std::to_string(k));
    }
    // The first new row now enforces l when the binary is 1; the old lower bound would forbid x =
    // 0.
    lp.col_lower_[j] = 0;
    lp.integrality_[j] =
        lp_in.integrality_[j] == HgVarType::kSemiContinuous ? HgVarType::kContinuous : HgVarType::kInteger;
    if (solution.value_valid) {
      const double old_x = solution.col_value[j];
      double x, y;
      // Values up to the tolerance count as off. Larger ones are on and are raised to l if below
      // it: with l = 2, x = 1.5 becomes 2 and y = 1.
      if (old_x <= primal_feasibility_tolerance) {
        x = 0;
        y = 0;
      } else {
        x = std::max(old_x, l);
        y = 1;
      }
      solution.col_value.push_back(y);
      if (x != old_x) {
        // Moving x changes the activity of each old row it appears in. The matrix still has its
        // old columns here, so the two new rows are not touched; they are set directly below.
        for (int e = a.start_[j]; e < a.start_[j + 1]; e++) solution.row_value[a.index_[e]] += a.value_[e] * (x - old_x);
        solution.col_value[j] = x;
      }
      solution.row_value[num_row + 2 * k] = x - l * y;
      solution.row_value[num_row + 2 * k + 1] = x - u * y;
    }
  }
  // The rebuilt arrays replace the old ones only now, since the loop above still reads the old
  // column entries.
  a.start_ = std::move(start);
  a.index_ = std::move(index);
  a.value_ = std::move(value);
  lp.num_col_ = num_col + s;
  lp.num_row_ = num_row + 2 * s;
  a.num_col_ = lp.num_col_;
  a.num_row_ = lp.num_row_;
  // The record copied from lp_in describes changes to that LP, and its semi columns no longer
  // exist in this one.
  lp.mods_.clear();
  return lp;
}

// Turns each row with a single entry into a bound on its column and deletes the row. Column bounds
// can only get tighter.
void removeRowsOfCountOne(const HgLogOptions& log_options, HgLp& lp) {
  lp.a_matrix_.ensureColwise();
  HgSparseMatrix& a = lp.a_matrix_;
  HgSparseMatrix ar;
  // A row-wise copy gives the length and the only entry of a row at once, while the column-wise
  // matrix is compressed at the end.
  ar.createRowwise(a);
  const bool has_names = static_cast<int>(lp.row_names_.size()) == lp.num_row_;
  // New index of each kept row, or -1 for a removed one.
  std::vector<int> new_row(lp.num_row_, -1);
  int num_kept = 0, num_removed = 0;
  for (int i = 0; i < lp.num_row_; i++) {
    if (ar.start_[i + 1] - ar.start_[i] == 1) {
      const int c = ar.index_[ar.start_[i]];
      const double v = ar.value_[ar.start_[i]];
      const double l = lp.row_lower_[i], u = lp.row_upper_[i];
      // Dividing by a negative coefficient turns the inequality round: -2x <= 6 becomes x >= -3,
      // so the row's upper bound gives a lower bound on the column. Infinite sides bound nothing
      // and are skipped.
      if (v > 0) {
        if (l > -kHgInf) lp.col_lower_[c] = std::max(lp.col_lower_[c], l / v);
        if (u < kHgInf) lp.col_upper_[c] = std::min(lp.col_upper_[c], u / v);
      } else if (v < 0) {
        if (l > -kHgInf) lp.col_upper_[c] = std::min(lp.col_upper_[c], l / v);
        if (u < kHgInf) lp.col_lower_[c] = std::max(lp.col_lower_[c], u / v);
      }
      num_removed++;
      continue;
    }
    new_row[i] = num_kept;
    // num_kept is never larger than i, so packing in place overwrites only rows that were already
    // handled.
    lp.row_lower_[num_kept] = lp.row_lower_[i];
    lp.row_upper_[num_kept] = lp.row_upper_[i];
    if (has_names) lp.row_names_[num_kept] = lp.row_names_[i];
    num_kept++;
  }
  int num_nz = 0;
  for (int j = 0; j < a.num_col_; j++) {
    // The old start is saved before it is overwritten. The end, a.start_[j + 1], still has its old
    // value, as it is rewritten in the next step or after the loop.
    const int begin = a.start_[j];
    a.start_[j] = num_nz;
    for (int k = begin; k < a.start_[j + 1]; k++) {
      // Entries of removed rows are dropped, the others get the new row index. Writing never gets
      // ahead of reading, so one pair of arrays is enough.
      if (new_row[a.index_[k]] < 0) continue;
      a.index_[num_nz] = new_row[a.index_[k]];
      a.value_[num_nz] = a.value_[k];
      num_nz++;
    }
  }
  a.start_[a.num_col_] = num_nz;
  a.index_.resize(num_nz);
  a.value_.resize(num_nz);
  // The counts change last, as the loops above rely on the old number of rows. The LP and its
  // matrix must agree on it again here.
  lp.num_row_ = num_kept;
  a.num_row_ = num_kept;
  lp.row_lower_.resize(num_kept);
  lp.row_upper_.resize(num_kept);
  if (has_names) lp.row_names_.resize(num_kept);
  hgLogUser(log_options, HgLogType::kWarning, "Removed %d rows of count 1\n", num_removed);
}

}  // namespace vavo
