// The simplex engine's linear-algebra layer: the factor of the basis matrix, the conversions between
// the scaled and the unscaled space, the saved factor, its reports and its accuracy checks.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "vavo/io/HgIO.hpp"
#include "vavo/simplex/SimplexDataK.hpp"
#include "vavo/util/HgUtils.hpp"

namespace vavo {

// Wraps the basis factor so that callers can work in the units of the LP pointed at while the
// factor belongs to a scaled matrix. With R the row scales and C the scales of the basic
// variables, the factored matrix is R B C, and the conversions multiply or divide by these
// factors; without a scale pointer they change nothing. The LP, basic indices, options, timer and
// analysis are borrowed pointers, which must stay valid or be reset when their owners move. The
// checks compare solves with a B formed afresh from the LP, and the saved iterate lets the engine
// return to an earlier factor, basis and edge weights together.
void HSimplexNla::setup(const HgLp* lp, int* basic_index, const HgOptions* options, HgTimer* timer,
                        HgSimplexAnalysis* analysis, const HgSparseMatrix* a, double pivot_threshold,
                        int update_method) {
  setLpAndScalePointers(lp);
  num_row_ = lp->num_row_;
  num_col_ = lp->num_col_;
  basic_index_ = basic_index;
  options_ = options;
  timer_ = timer;
  analysis_ = analysis;
  report_ = false;
  factor_.setup(a->num_col_, a->num_row_, a->start_.data(), a->index_.data(), a->value_.data(), basic_index,
                pivot_threshold, options->factor_pivot_tolerance, options->debug_level, &options->log_options, true,
                update_method);
}

// A null argument keeps the pointer already held, but for_lp is dereferenced and must be given.
// The dimensions stay those of setup and the factor is not rebuilt.
void HSimplexNla::setPointers(const HgLp* for_lp, const HgSparseMatrix* factor_a_matrix, int* basic_index,
                              const HgOptions* options, HgTimer* timer, HgSimplexAnalysis* analysis) {
  setLpAndScalePointers(for_lp);
  if (factor_a_matrix) factor_.setupMatrix(factor_a_matrix);
  if (basic_index) basic_index_ = basic_index;
  if (options) options_ = options;
  if (timer) timer_ = timer;
  if (analysis) analysis_ = analysis;
}

// Afterwards the scale conversions do nothing and both debug checks return kNotChecked, until an
// LP and options are set again.
void HSimplexNla::clear() {
  // The factor, the product-form record and the saved iterate stay: only the borrowed pointers go.
  lp_ = nullptr;
  scale_ = nullptr;
  basic_index_ = nullptr;
  options_ = nullptr;
  timer_ = nullptr;
  analysis_ = nullptr;
  report_ = false;
  build_synthetic_tick_ = 0;
}

void HSimplexNla::setLpAndScalePointers(const HgLp* for_lp) {
  lp_ = for_lp;
  // Conversion is needed only when scale factors exist and the LP is held unscaled. If the LP has
  // been scaled already, its units are the factor's and the pointer stays null.
  scale_ = for_lp->scale_.has_scaling && !for_lp->is_scaled_ ? &for_lp->scale_ : nullptr;
}

// The layer and the factor each hold a pointer to the basic indices; both must move together when
// the array is reallocated, or the factor would read the old storage.
void HSimplexNla::setBasicIndexPointers(int* basic_index) {
  basic_index_ = basic_index;
  factor_.basic_index = basic_index;
}

void HSimplexNla::addCols(const HgLp* updated_lp) { setLpAndScalePointers(updated_lp); }

void HSimplexNla::addRows(const HgLp* updated_lp, int* basic_index, const HgSparseMatrix* new_rows) {
  setLpAndScalePointers(updated_lp);
  setBasicIndexPointers(basic_index);
  factor_.addRows(new_rows);
}

// Returns the rank deficiency reported by the factor, zero for a nonsingular basis. The synthetic
// tick is copied after the build because the build sets it.
int HSimplexNla::invert() {
  const int rank_deficiency = factor_.build(factorClocks());
  build_synthetic_tick_ = factor_.build_synthetic_tick;
  return rank_deficiency;
}

void HSimplexNla::update(HVector* aq, HVector* ep, int* row_out, int* hint) {
  reportPackValue("  pack: aq Bf ", aq, false);
  reportPackValue("  pack: ep Bf ", ep, false);
  // Cleared before the basis changes, so that a record from an earlier build does not outlive it.
  factor_.refactor_info.clear();
  factor_.update(aq, ep, row_out, hint);
}

bool HSimplexNla::sparseLoopStyle(int count, int dim, int& to_entry) const {
  // Indices are used only for a valid and sparse enough list: in dimension 100, a count of 39
  // walks 39 indices, while 40 or a negative count loops over all 100 positions. Position and
  // index then coincide.
  const bool use_indices = count >= 0 && count < 0.4 * dim;
  to_entry = use_indices ? count : dim;
  return use_indices;
}

// A unscaled column b of the LP maps to R b in the scaled system.
void HSimplexNla::applyBasisMatrixRowScale(HVector& rhs) const {
  if (!scale_) return;
  int to_entry;
  const bool use_indices = sparseLoopStyle(rhs.count, num_row_, to_entry);
  for (int k = 0; k < to_entry; k++) {
    const int i = use_indices ? rhs.index[k] : k;
    rhs.array[i] *= scale_->row[i];
  }
}

// Exact counterpart of applyBasisMatrixRowScale: divides by R, over whichever entries the same
// sparse or full loop selects.
void HSimplexNla::unapplyBasisMatrixRowScale(HVector& rhs) const {
  if (!scale_) return;
  int to_entry;
  const bool use_indices = sparseLoopStyle(rhs.count, num_row_, to_entry);
  for (int k = 0; k < to_entry; k++) {
    const int i = use_indices ? rhs.index[k] : k;
    rhs.array[i] /= scale_->row[i];
  }
}

// Here the entries are indexed by basis position, not by constraint row, so the factor comes from
// the variable basic in that position.
void HSimplexNla::applyBasisMatrixColScale(HVector& rhs) const {
  if (!scale_) return;
  int to_entry;
  const bool use_indices = sparseLoopStyle(rhs.count, num_row_, to_entry);
  for (int k = 0; k < to_entry; k++) {
    const int r = use_indices ? rhs.index[k] : k;
    rhs.array[r] *= basicColScaleFactor(r);
  }
}

double HSimplexNla::variableScaleFactor(int iVar) const {
  if (!scale_) return 1;
  // A logical has a unit column, and it must remain one after its row is scaled. With row scale 4
  // its column factor is therefore 0.25, as 4 * 0.25 = 1.
  return iVar < num_col_ ? scale_->col[iVar] : 1.0 / scale_->row[iVar - num_col_];
}

// Reads the current basic_index_, so for the leaving variable's factor it must be called before
// the basis change is entered there.
double HSimplexNla::basicColScaleFactor(int iRow) const {
  if (!scale_) return 1;
  return variableScaleFactor(basic_index_[iRow]);
}

// Squared norm of the row of the scaled inverse, computed without changing row_ep. Unscaled LPs,
// or LPs already in the factor's units, take the plain norm.
double HSimplexNla::rowEp2NormInScaledSpace(int iRow, const HVector& row_ep) const {
  if (!scale_) return row_ep.norm2();
  const double basic_col_scale_factor = basicColScaleFactor(iRow);
  int to_entry;
  const bool use_indices = sparseLoopStyle(row_ep.count, num_row_, to_entry);
  double norm = 0;
  for (int k = 0; k < to_entry; k++) {
    const int i = use_indices ? row_ep.index[k] : k;
    // The inverse of R B C is the inverse of B divided by C on the left and R on the right, hence
    // the two divisors. A value of 6 with row scale 2 and basic scale 3 becomes 1.
    const double value = row_ep.array[i] / (scale_->row[i] * basic_col_scale_factor);
    norm += value * value;
  }
  return norm;
}

// The pivot is multiplied by the entering variable's factor and divided by that of the variable
// basic in row_out: 2 with factors 6 and 3 becomes 4. The column itself is not changed.
double HSimplexNla::pivotInScaledSpace(const HVector* aq, int variable_in, int row_out) const {
  if (!scale_) return aq->array[row_out];
  return aq->array[row_out] * variableScaleFactor(variable_in) / basicColScaleFactor(row_out);
}

// Takes the entering column and the pivotal row into the factor's units in place, ready for an
// update. It must run once per basis change, as a second call would scale again.
void HSimplexNla::transformForUpdate(HVector* column, HVector* row_ep, int variable_in, int row_out) {
  if (!scale_) return;
  reportPackValue("pack aq Bf ", column, false);
  const double scale_factor = variableScaleFactor(variable_in);
  // The packed values take only the entering variable's factor, unlike the pivot in array, which
  // is also divided by the leaving variable's factor.
  for (int k = 0; k < column->pack_count; k++) column->pack_value[k] *= scale_factor;
  reportPackValue("pack aq Af ", column, false);
  // Only the pivot entry of array is converted; the other entries keep the LP's units.
  column->array[row_out] *= scale_factor / basicColScaleFactor(row_out);
  const double out_factor = basicColScaleFactor(row_out);
  // The row scales are not applied to the packed row here, only the factor of the variable basic
  // in row_out.
  for (int k = 0; k < row_ep->pack_count; k++) row_ep->pack_value[k] /= out_factor;
}

// Each call replaces the factor saved before. The valid flag is what getIterate tests before it
// restores anything.
void HSimplexNla::putInvert() {
  saved_iterate_.valid = true;
  saved_iterate_.invert = factor_.getInvert();
}

// Does not test the valid flag itself; the caller has to know that a factor was saved.
void HSimplexNla::getInvert() { factor_.setInvert(saved_iterate_.invert); }

namespace {
// Vectors with more entries than this are passed to analyseVectorValues instead of being printed
// entry by entry.
constexpr int kReportLimit = 25;
}

// Prints nothing unless reporting is on or forced. The entries appear in the order given, five to
// a line, each with its index.
void HSimplexNla::reportVector(const std::string& message, int num_index, const std::vector<double>& vector_value,
                               const std::vector<int>& vector_index, bool force) const {
  if (!(report_ || force) || num_index <= 0) return;
  if (num_index > kReportLimit) {
    analyseVectorValues(nullptr, message, num_index, vector_value, true, "Unknown");
    return;
  }
  std::printf("%s", message.c_str());
  for (int k = 0; k < num_index; k++) {
    if (k % 5 == 0) std::printf("\n");
    std::printf("[%4d %11.4g] ", vector_index[k], vector_value[k]);
  }
  std::printf("\n");
}

void HSimplexNla::reportArraySparse(const std::string& message, int offset, const HVector* vector, bool force) const {
  if (!(report_ || force)) return;
  const int num_row = num_row_;
  if (vector->count > kReportLimit) {
    analyseVectorValues(nullptr, message, num_row, vector->array, true, "Unknown");
    return;
  }
  if (vector->count < num_row) {
    // A copy of the indices is sorted, so that the order inside the vector, which later solves may
    // walk, is left alone.
    std::vector<int> sorted(vector->index.begin(), vector->index.begin() + vector->count);
    std::sort(sorted.begin(), sorted.end());
    std::printf("%s", message.c_str());
    for (size_t k = 0; k < sorted.size(); k++) {
      if (k % 5 == 0) std::printf("\n");
      std::printf("[%4d ", sorted[k]);
      // A nonzero offset adds a second number to each entry: with offset 100, row 7 is shown as 7
      // and (107).
      if (offset) std::printf("(%4d)", offset + sorted[k]);
      std::printf("%11.4g] ", vector->array[sorted[k]]);
    }
  } else {
    std::printf("%s", message.c_str());
    for (int i = 0; i < num_row; i++) {
      if (i % 5 == 0) std::printf("\n");
      std::printf("%11.4g ", vector->array[i]);
    }
  }
  std::printf("\n");
}

// Prints every position, zeros included, when there are at most 25 rows; larger vectors go to the
// sparse report, which decides by the number of nonzeros.
void HSimplexNla::reportArray(const std::string& message, int offset, const HVector* vector, bool force) const {
  if (!(report_ || force)) return;
  const int num_row = num_row_;
  if (num_row > kReportLimit) {
    reportArraySparse(message, offset, vector, force);
    return;
  }
  std::printf("%s", message.c_str());
  for (int i = 0; i < num_row; i++) {
    if (i > 0 && i % 10 == 0) std::printf("\n%33s", "");
    std::printf("%11.4g ", vector->array[i]);
  }
  std::printf("\n");
}

void HSimplexNla::reportPackValue(const std::string& message, const HVector* vector, bool force) const {
  if (!(report_ || force)) return;
  if (vector->pack_count > kReportLimit) {
    analyseVectorValues(nullptr, message, vector->pack_count, vector->pack_value, true, "Unknown");
    return;
  }
  // Pairs keep each value with its index while sorting, and the packed arrays themselves stay in
  // their order.
  std::vector<std::pair<int, double>> sorted;
  for (int k = 0; k < vector->pack_count; k++) sorted.emplace_back(vector->pack_index[k], vector->pack_value[k]);
  std::sort(sorted.begin(), sorted.end());
  std::printf("%s", message.c_str());
  for (size_t k = 0; k < sorted.size(); k++) {
    if (k % 5 == 0) std::printf("\n");
    std::printf("[%4d %11.4g] ", sorted[k].first, sorted[k].second);
  }
  std::printf("\n");
}

// Checks that the factor's matrix agrees with the LP, not that the factorization is accurate.
// Without an LP or a column-wise matrix it gives kNotChecked.
HgDebugStatus HSimplexNla::debugCheckData(const std::string& message) const {
  if (lp_ == nullptr) return HgDebugStatus::kNotChecked;
  const char* scale_status = scale_ ? "non-NULL" : "NULL";
  const HgLogOptions& log = options_->log_options;
  const HgSparseMatrix& a = lp_->a_matrix_;
  if (!a.isColwise()) return HgDebugStatus::kNotChecked;
  if (scale_ == nullptr) {
    // Without scaling the factor must use the LP's own arrays, so the addresses are compared. An
    // equal copy elsewhere fails too, since it would miss later changes to the LP.
    const bool start_ok = factor_.a_start == a.start_.data();
    const bool index_ok = factor_.a_index == a.index_.data();
    const bool value_ok = factor_.a_value == a.value_.data();
    if (start_ok && index_ok && value_ok) return HgDebugStatus::kOk;
    hgLogUser(log, HgLogType::kError, "CheckNlaData: (%s) scale_ is %s lp_ - factor_ matrix pointer errors\n",
              message.c_str(), scale_status);
    if (!start_ok)
      std::printf("a_matrix_.start_ pointer error: %p vs %p\n", static_cast<const void*>(factor_.a_start),
                  static_cast<const void*>(a.start_.data()));
    if (!index_ok) std::printf("a_matrix_.index pointer error\n");
    if (!value_ok) std::printf("a_matrix_.value pointer error\n");
    return HgDebugStatus::kLogicalError;
  }
  // With scaling the factor has a matrix of its own, so the LP is copied, scaled and compared by
  // content. The copy costs as much memory as the whole LP.
  HgLp check_lp = *lp_;
  check_lp.applyScale();
  const HgSparseMatrix& m = check_lp.a_matrix_;
  // The starts are compared first, the final one included, so the entry loop below runs over the
  // same number of entries in both matrices.
  for (int j = 0; j <= m.num_col_; j++)
    if (m.start_[j] != factor_.a_start[j]) {
      hgLogUser(log, HgLogType::kError,
                "CheckNlaData: (%s) scale_ is %s check_lp.a_matrix_.start_ != factor_Astart for col %d (%d != %d)\n",
                message.c_str(), scale_status, j, m.start_[j], factor_.a_start[j]);
      return HgDebugStatus::kLogicalError;
    }
  for (int e = 0; e < m.numNz(); e++) {
    if (m.index_[e] != factor_.a_index[e]) {
      hgLogUser(log, HgLogType::kError,
                "CheckNlaData: (%s) scale_ is %s check_lp.a_matrix_.index_ != factor_Aindex for el %d (%d != %d)\n",
                message.c_str(), scale_status, e, m.index_[e], factor_.a_index[e]);
      return HgDebugStatus::kLogicalError;
    }
    // The comparison is exact, with no tolerance, and written as a negated equality so that a NaN
    // counts as a mismatch.
    if (!(m.value_[e] == factor_.a_value[e])) {
      hgLogUser(log, HgLogType::kError,
                "CheckNlaData: (%s) scale_ is %s check_lp.a_matrix_.value_ != factor_Avalue for el %d (%g != %g)\n",
                message.c_str(), scale_status, e, m.value_[e], factor_.a_value[e]);
      return HgDebugStatus::kLogicalError;
    }
  }
  return HgDebugStatus::kOk;
}

// residual -= B solution (or B^T solution), B formed from the LP pointed at; the largest entry left.
double HSimplexNla::debugInvertResidualError(bool transposed, const std::vector<double>& solution,
                                             std::vector<double>& residual) const {
  const HgSparseMatrix& a = lp_->a_matrix_;
  const int nr = num_row_, nc = num_col_;
  // Position k of the basis gives column k of B. Plain products spread solution[k] over the
  // column's rows, while transposed ones gather the column's dot product into residual[k].
  for (int k = 0; k < nr; k++) {
    const int var = basic_index_[k];
    if (var < nc) {
      for (int e = a.start_[var]; e < a.start_[var + 1]; e++) {
        if (transposed)
          residual[k] -= a.value_[e] * solution[a.index_[e]];
        else
          residual[a.index_[e]] -= a.value_[e] * solution[k];
      }
    } else if (transposed) {
      // A logical is a unit column, so one entry of 1 is subtracted, with the constraint row found
      // by taking num_col_ from the variable number.
      residual[k] -= solution[var - nc];
    } else {
      residual[var - nc] -= solution[k];
    }
  }
  double error = 0;
  for (int i = 0; i < nr; i++) error = std::max(error, std::fabs(residual[i]));
  return error;
}

HgDebugStatus HSimplexNla::debugReportInvertSolutionError(const std::string& name, bool transposed, double solve_error,
                                                          double residual_error, bool force) const {
  const HgLogOptions& log_options = options_->log_options;
  HgDebugStatus status = HgDebugStatus::kOk;
  // Both errors are logged, but only the residual sets the status. An ill-conditioned basis can
  // give a solve error of 1e-3 with a residual of 1e-9, which is logged as excessive yet returns
  // kOk.
  auto grade = [&](double error, bool sets_status) {
    if (error == 0) return;
    const char* word = error > 1e-4 ? "Excessive" : error > 1e-8 ? "Large" : "Small";
    HgLogType type = error > 1e-4 ? HgLogType::kError : error > 1e-8 ? HgLogType::kWarning : HgLogType::kInfo;
    // Forcing lowers the log type to information only; the wording and the returned status stay
    // the same.
    if (force) type = HgLogType::kInfo;
    if (sets_status)
      hgLogDev(log_options, type, "CheckINVERT:   %-9s (%9.4g) norm for %s%s residual error\n", word, error,
               name.c_str(), transposed ? "transposed " : "");
    else
      hgLogDev(log_options, type, "CheckINVERT:   %-9s (%9.4g) norm for %s%s solve error\n", word, error,
               name.c_str(), transposed ? "transposed " : "");
    if (sets_status)
      status = error > 1e-4 ? HgDebugStatus::kError : error > 1e-8 ? HgDebugStatus::kWarning : HgDebugStatus::kOk;
  };
  grade(solve_error, false);
  grade(residual_error, true);
  return status;
}

// Accuracy of the factor: B x = b and B^T x = b for a random x, with B formed from the LP the layer
// points at (so in that LP's units); at level 3 also every column and row of B.
HgDebugStatus HSimplexNla::debugCheckInvert(const std::string& message, int alt_debug_level) const {
  if (options_ == nullptr || lp_ == nullptr) return HgDebugStatus::kNotChecked;
  // A nonnegative argument replaces the option in both directions: 0 switches the check off even
  // when the option is 3, and a negative one leaves the option in charge.
  const int level = alt_debug_level >= 0 ? alt_debug_level : options_->debug_level;
  if (level < 2) return HgDebugStatus::kNotChecked;
  const int nr = lp_->num_row_, nc = lp_->num_col_;
  const HgSparseMatrix& a = lp_->a_matrix_;
  // The pointed-at LP must be the one the factor was built for and hold its matrix column-wise.
  if (nr == 0 || nr != num_row_ || nc != num_col_ || !a.isColwise() || static_cast<int>(a.start_.size()) < nc + 1 ||
      basic_index_ == nullptr)
    return HgDebugStatus::kNotChecked;
  // True when the argument asks for more than the options do, for example 2 against 0; errors are
  // then logged as information.
  const bool forced = options_->debug_level < level;
  const HgLogOptions& log = options_->log_options;
  if (forced) hgLogDev(log, HgLogType::kInfo, "CheckNlaINVERT:   Forcing debug\n");
  hgLogDev(log, HgLogType::kInfo, "CheckINVERT: %s\n", message.c_str());
  if (options_->log_dev_level > 1 && nr < 20) {
    hgLogDev(log, HgLogType::kInfo, "Basis:");
    for (int k = 0; k < nr; k++) hgLogDev(log, HgLogType::kInfo, " %1d", basic_index_[k]);
    hgLogDev(log, HgLogType::kInfo, "\n");
  }
  // b = B x (or B^T x) in the pointed-at LP's units.
  auto multiply = [&](bool transposed, const std::vector<double>& x, std::vector<double>& b) {
    b.assign(nr, 0.0);
    // The residual routine subtracts, so from a zero b and a negated x it leaves the product
    // itself: an entry 3 with x = 2 gives 0 - 3 * (-2) = 6.
    std::vector<double> minus(nr);
    for (int i = 0; i < nr; i++) minus[i] = -x[i];
    debugInvertResidualError(transposed, minus, b);
  };
  auto solve = [&](bool transposed, const std::vector<double>& b, double density, std::vector<double>& x) {
    HVector v;
    v.setup(nr);
    v.count = 0;
    // Values and indices are filled together, so count matches the nonzeros and the solve can rely
    // on the index list.
    for (int i = 0; i < nr; i++)
      if (b[i] != 0) {
        v.array[i] = b[i];
        v.index[v.count++] = i;
      }
    if (!transposed)
      ftran(v, density);
    else
      btran(v, density);
    x.assign(v.array.begin(), v.array.begin() + nr);
  };
  HgRandom random(1);
  std::vector<double> x(nr), b, solution;
  for (int k = 0; k < nr; k++) x[k] = random.fraction();
  HgDebugStatus status = HgDebugStatus::kOk;
  for (bool transposed : {false, true}) {
    multiply(transposed, x, b);
    // Starts as a copy of b and is turned in place into b minus the product with the computed
    // solution.
    std::vector<double> residual = b;
    solve(transposed, b, 1.0, solution);
    double solve_error = 0;
    // The random x is known exactly, so the solution can be compared with it directly as well as
    // through the residual.
    for (int i = 0; i < nr; i++) solve_error = std::max(solve_error, std::fabs(solution[i] - x[i]));
    const double residual_error = debugInvertResidualError(transposed, solution, residual);
    const HgDebugStatus report =
        debugReportInvertSolutionError("random solution", transposed, solve_error, residual_error, forced);
    if (transposed) status = report;
  }
  if (level < 3) return status;
  for (bool transposed : {false, true}) {
    // Two full sweeps with one solve per basis position each, so this level is far dearer than the
    // random test above.
    double inverse_error = 0, residual_error = 0;
    std::vector<double> unit(nr, 0.0);
    for (int k = 0; k < nr; k++) {
      // Multiplying by a unit vector picks out column k of B, or row k when transposed, and
      // solving with it should give the unit vector back. The entry is reset before the next k.
      unit[k] = 1;
      multiply(transposed, unit, b);
      unit[k] = 0;
      std::vector<double> residual = b;
      solve(transposed, b, 0.0, solution);
      for (int j = 0; j < nr; j++) inverse_error = std::max(inverse_error, std::fabs(solution[j] - (j == k ? 1 : 0)));
      residual_error = std::max(residual_error, debugInvertResidualError(transposed, solution, residual));
    }
    const HgDebugStatus report = debugReportInvertSolutionError("inverse", transposed, inverse_error, residual_error, forced);
    if (transposed) status = report;
  }
  return status;
}

// ----------------------------------------------------------------------------------------------
// The engine's saved iterate

void SimplexDataK::putIterate() {
  // Factor, basis and weights must be saved at the same moment, as each describes the same basis.
  simplex_nla_.putInvert();
  simplex_nla_.saved_iterate_.basis = basis_;
  if (status_.has_dual_steepest_edge_weights)
    simplex_nla_.saved_iterate_.dual_edge_weight = dual_edge_weight_;
  else
    simplex_nla_.saved_iterate_.dual_edge_weight.clear();
}

HgStatus SimplexDataK::getIterate() {
  // Nothing has been changed yet at this point, so a failed call leaves the current iterate as it
  // was.
  if (!simplex_nla_.saved_iterate_.valid) return HgStatus::Error;
  simplex_nla_.getInvert();
  basis_ = simplex_nla_.saved_iterate_.basis;
  // Weights belong to one particular basis, so when none were saved the current ones must be
  // declared invalid rather than kept with the restored basis.
  if (!simplex_nla_.saved_iterate_.dual_edge_weight.empty())
    dual_edge_weight_ = simplex_nla_.saved_iterate_.dual_edge_weight;
  else
    status_.has_dual_steepest_edge_weights = false;
  status_.has_invert = true;
  status_.has_fresh_invert = false;  // the saved factors may carry updates
  // A row-wise matrix prepared for the basis being replaced must not be taken as current for the
  // restored one.
  status_.has_ar_matrix = false;
  return HgStatus::Ok;
}

}  // namespace vavo
