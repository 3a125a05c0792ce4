/*
 * Implements the LP container and its model wrapper: exact comparison, name lookup, row and column
 * deletion, objective evaluation, scaling and validation. Column and row data sit in parallel
 * vectors indexed up to num_col_ and num_row_, next to a sparse matrix that keeps its own copy of
 * both counts, so edits must keep them all in step. Scaling runs from considerScaling to scaleLp
 * and on to one of two matrix scalers; scale_ holds the factors, while is_scaled_ tells whether
 * the data currently carry them. Factors must therefore be unapplied before they are dropped.
 * assessLp checks the dimensions first, because the cost, bound and matrix checks after it index
 * the vectors directly.
 */
#include "vavo/lp_data/HgLp.hpp"

#include <algorithm>
#include <cmath>

#include "vavo/io/HgIO.hpp"
#include "vavo/lp_data/HgLpUtils.hpp"
#include "vavo/lp_data/HgOptions.hpp"
#include "vavo/lp_data/HgStatus.hpp"
#include "vavo/util/HgMatrixUtils.hpp"
#include "vavo/lp_data/HgSolution.hpp"

namespace vavo {

// Assigning a default-constructed object resets each member at once, so a new list needs no extra
// line here, whereas isClear has to name the lists it tests.
void HgLpMods::clear() { *this = HgLpMods(); }

bool HgLpMods::isClear() const {
  // The four infinite-cost lists are left out here; hasMods looks at their index list.
  return semi_to_plain_index.empty() && inconsistent_semi_index.empty() && inconsistent_semi_lower.empty() &&
         inconsistent_semi_upper.empty() && inconsistent_semi_type.empty() && relaxed_semi_lower_index.empty() &&
         relaxed_semi_lower_value.empty() && tightened_semi_upper_index.empty() && tightened_semi_upper_value.empty();
}

// Builds the map from scratch. A name that occurs more than once maps to -1 instead of to one of
// its positions: for a, b, a the result is a to -1 and b to 1, so a lookup can tell an ambiguous
// name from a unique one.
void HgNameHash::form(const std::vector<std::string>& names) {
  index_by_name.clear();
  for (size_t i = 0; i < names.size(); i++) {
    auto [it, added] = index_by_name.emplace(names[i], static_cast<int>(i));
    if (!added) it->second = -1;  // duplicate name
  }
}

// Borrows index_by_name as scratch space and stops at the first repeat. The map is empty on
// return, so form must be called again before names can be looked up.
bool HgNameHash::hasDuplicate(const std::vector<std::string>& names) {
  index_by_name.clear();
  bool dup = false;
  for (size_t i = 0; i < names.size() && !dup; i++)
    dup = !index_by_name.emplace(names[i], static_cast<int>(i)).second;
  index_by_name.clear();
  return dup;
}

// The old entry goes before the new one is added. Renaming an entry to its own name therefore
// finds the slot free and keeps its index; the other order would mark it as a duplicate of itself.
void HgNameHash::update(int index, const std::string& old_name, const std::string& new_name) {
  index_by_name.erase(old_name);
  auto [nit, added] = index_by_name.emplace(new_name, index);
  if (!added) nit->second = -1;
}

// Floating-point data are compared exactly, without a tolerance. model_name_ is part of this test
// and so counts in equalButForNames too; the names that method leaves out are those in equalNames.
bool HgLp::equalVectors(const HgLp& lp) const {
  return num_col_ == lp.num_col_ && num_row_ == lp.num_row_ && sense_ == lp.sense_ && offset_ == lp.offset_ &&
         model_name_ == lp.model_name_ && col_cost_ == lp.col_cost_ && col_upper_ == lp.col_upper_ &&
         col_lower_ == lp.col_lower_ && row_upper_ == lp.row_upper_ && row_lower_ == lp.row_lower_;
}

bool HgLp::equalButForScalingAndNames(const HgLp& lp) const { return equalVectors(lp) && a_matrix_ == lp.a_matrix_; }

bool HgLp::equalScaling(const HgLp& lp) const {
  return scale_.scale_strategy == lp.scale_.scale_strategy && scale_.has_scaling == lp.scale_.has_scaling &&
         scale_.num_col == lp.scale_.num_col && scale_.num_row == lp.scale_.num_row && scale_.cost == lp.scale_.cost &&
         scale_.col == lp.scale_.col && scale_.row == lp.scale_.row;
}

bool HgLp::equalButForNames(const HgLp& lp) const {
  return equalVectors(lp) && a_matrix_ == lp.a_matrix_ && equalScaling(lp);
}

bool HgLp::equalNames(const HgLp& lp) const {
  return objective_name_ == lp.objective_name_ && row_names_ == lp.row_names_ && col_names_ == lp.col_names_;
}

bool HgLp::operator==(const HgLp& lp) const { return equalButForNames(lp) && equalNames(lp); }

// Everything except kContinuous counts, so an LP whose sole special columns are semi-continuous is
// reported as a MIP as well. The scan stops at the shorter of num_col_ and the type vector, so an
// empty integrality_ gives false.
bool HgLp::isMip() const {
  const int n = std::min<int>(num_col_, static_cast<int>(integrality_.size()));
  for (int j = 0; j < n; j++)
    if (integrality_[j] != HgVarType::kContinuous) return true;
  return false;
}

bool HgLp::hasSemiVariables() const {
  const int n = std::min<int>(num_col_, static_cast<int>(integrality_.size()));
  for (int j = 0; j < n; j++)
    if (integrality_[j] == HgVarType::kSemiContinuous || integrality_[j] == HgVarType::kSemiInteger) return true;
  return false;
}

int HgLp::non_zero_cost_count(bool integer_only) const {
  // When this is true the type test below is short-circuited, which keeps integrality_ from being
  // read past its end if it has fewer than num_col_ entries. Costs of magnitude up to kHgTiny
  // count as zero in either case.
  const bool all = !integer_only || static_cast<int>(integrality_.size()) < num_col_;
  int count = 0;
  for (int j = 0; j < num_col_; j++)
    if (std::fabs(col_cost_[j]) > kHgTiny && (all || integrality_[j] != HgVarType::kContinuous)) count++;
  return count;
}

bool HgLp::needsMods(double) const { return has_infinite_cost_ || hasSemiVariables(); }

// Stricter than dimensionsOk, which accepts missing names: here both vectors must be complete, and
// an empty name or one containing a space fails the whole LP.
bool HgLp::okNames() const {
  if (static_cast<int>(col_names_.size()) != num_col_ || static_cast<int>(row_names_.size()) != num_row_) return false;
  for (const auto* names : {&col_names_, &row_names_})
    for (const std::string& name : *names)
      if (name.empty() || name.find(' ') != std::string::npos) return false;
  return true;
}

void HgLp::addColNames(std::string, int) {}
void HgLp::addRowNames(std::string, int) {}

// Undoes the recorded changes from mods_ and then empties it, so a second call finds nothing to
// do. The value lists are read at the position of the matching index list, so each such pair must
// have equal length.
void HgLp::unapplyMods() {
  // The recorded columns had their semi type replaced by a plain one, and the plain type tells
  // which: kContinuous goes back to kSemiContinuous, anything else to kSemiInteger.
  for (int j : mods_.semi_to_plain_index)
    integrality_[j] =
        integrality_[j] != HgVarType::kContinuous ? HgVarType::kSemiInteger : HgVarType::kSemiContinuous;
  // These columns get their saved bounds and type back outright. Running after the loop above, the
  // saved type wins should a column be in both lists.
  for (size_t k = 0; k < mods_.inconsistent_semi_index.size(); k++) {
    const int j = mods_.inconsistent_semi_index[k];
    col_lower_[j] = mods_.inconsistent_semi_lower[k];
    col_upper_[j] = mods_.inconsistent_semi_upper[k];
    integrality_[j] = mods_.inconsistent_semi_type[k];
  }
  for (size_t k = 0; k < mods_.relaxed_semi_lower_index.size(); k++)
    col_lower_[mods_.relaxed_semi_lower_index[k]] = mods_.relaxed_semi_lower_value[k];
  for (size_t k = 0; k < mods_.tightened_semi_upper_index.size(); k++)
    col_upper_[mods_.tightened_semi_upper_index[k]] = mods_.tightened_semi_upper_value[k];
  mods_.clear();
}

namespace {
// Keeps the entries of v whose new index is not -1, in order; an empty v stays empty.
template <typename T>
void compactByNewIndex(std::vector<T>& v, const std::vector<int>& new_index, int new_size) {
  // Names and types are optional, and dimensionsOk accepts them when empty. Resizing an empty
  // vector would turn "not given" into a full set of default values.
  if (v.empty()) return;
  const int n = std::min<int>(static_cast<int>(v.size()), static_cast<int>(new_index.size()));
  // Copying forward in place works because a kept entry never moves to a higher position, so no
  // unread value is overwritten. With new_index 0, -1, 1, 2 the entries 2 and 3 move to 1 and 2,
  // and the resize to 3 drops the leftover tail.
  for (int i = 0; i < n; i++)
    if (new_index[i] >= 0) v[new_index[i]] = v[i];
  v.resize(new_size);
}
}  // namespace

// Shrinks the row vectors but leaves num_row_ as it was, handing the new count back through the
// reference. deleteRows needs the old count to see whether anything was removed. A collection made
// for a different number of rows changes nothing.
void HgLp::deleteRowsFromVectors(int& new_num_row, const HgIndexCollection& collection) {
  new_num_row = num_row_;
  if (collection.dimension_ != num_row_) return;
  std::vector<int> new_index;
  new_num_row = newIndicesAfterDelete(collection, new_index);
  if (new_num_row == num_row_) return;
  compactByNewIndex(row_lower_, new_index, new_num_row);
  compactByNewIndex(row_upper_, new_index, new_num_row);
  compactByNewIndex(row_names_, new_index, new_num_row);
}

// Column counterpart of deleteRowsFromVectors, with costs and types compacted along with bounds
// and names. All of them must use the same new_index, or the entries of one column would end up at
// different positions.
void HgLp::deleteColsFromVectors(int& new_num_col, const HgIndexCollection& collection) {
  new_num_col = num_col_;
  if (collection.dimension_ != num_col_) return;
  std::vector<int> new_index;
  new_num_col = newIndicesAfterDelete(collection, new_index);
  if (new_num_col == num_col_) return;
  compactByNewIndex(col_cost_, new_index, new_num_col);
  compactByNewIndex(col_lower_, new_index, new_num_col);
  compactByNewIndex(col_upper_, new_index, new_num_col);
  compactByNewIndex(col_names_, new_index, new_num_col);
  compactByNewIndex(integrality_, new_index, new_num_col);
}

void HgLp::deleteRows(const HgIndexCollection& collection) {
  int new_num_row;
  deleteRowsFromVectors(new_num_row, collection);
  // Equal counts mean that nothing was deleted or that the collection did not fit, so the matrix
  // must stay untouched too. num_row_ is set last, once vectors and matrix have both shrunk.
  if (new_num_row == num_row_) return;
  a_matrix_.deleteRows(collection);
  num_row_ = new_num_row;
}

void HgLp::deleteCols(const HgIndexCollection& collection) {
  int new_num_col;
  deleteColsFromVectors(new_num_col, collection);
  if (new_num_col == num_col_) return;
  a_matrix_.deleteCols(collection);
  num_col_ = new_num_col;
}

bool HgModel::equalButForNames(const HgModel& model) const {
  return lp_.equalButForNames(model.lp_) && hessian_ == model.hessian_;
}

bool HgModel::operator==(const HgModel& model) const {
  const bool equal = equalButForNames(model);
  const bool names = lp_.equalNames(model.lp_);
  return equal && names;
}

void HgModel::clear() {
  lp_.clear();
  hessian_.clear();
}

double HgModel::objectiveValue(const std::vector<double>& col_value) const {
  // The constant offset_ comes in through the LP part, so it must not be added again here.
  return lp_.objectiveValue(col_value) + hessian_.objectiveValue(col_value);
}

void HgModel::objectiveGradient(const std::vector<double>& col_value, std::vector<double>& gradient) const {
  // The gradient is the Hessian product plus the linear costs. Without a Hessian the vector is
  // sized and zeroed here; with one, the loop below relies on product having left at least
  // num_col_ entries in it.
  if (hessian_.dim_ > 0)
    hessian_.product(col_value, gradient);
  else
    gradient.assign(lp_.num_col_, 0.0);
  for (int j = 0; j < lp_.num_col_; j++) gradient[j] += lp_.col_cost_[j];
}

// Scans the costs themselves against the given threshold, in contrast to needsMods, which reads
// the stored has_infinite_cost_ flag. A cost equal to the threshold counts, with either sign.
bool HgLp::hasInfiniteCost(double infinite_cost) const {
  for (int j = 0; j < num_col_; j++)
    if (std::fabs(col_cost_[j]) >= infinite_cost) return true;
  return false;
}

// Looking at the index lists is enough, because the value and type lists run parallel to them.
bool HgLp::hasMods() const {
  return !mods_.semi_to_plain_index.empty() || !mods_.inconsistent_semi_index.empty() ||
         !mods_.relaxed_semi_lower_index.empty() || !mods_.tightened_semi_upper_index.empty() ||
         !mods_.inf_cost_index.empty();
}

// Quiet check that wants exact vector lengths, while lpDimensionsOk accepts longer vectors and
// logs what fails. Names and types may be empty or full length, nothing in between.
bool HgLp::dimensionsOk(const std::string&) const {
  // Must come before the conversion to size_t below, where a count of -1 would turn into a huge
  // positive number.
  if (num_col_ < 0 || num_row_ < 0) return false;
  const size_t nc = num_col_, nr = num_row_;
  if (col_cost_.size() != nc || col_lower_.size() != nc || col_upper_.size() != nc) return false;
  if (row_lower_.size() != nr || row_upper_.size() != nr) return false;
  if (!integrality_.empty() && integrality_.size() != nc) return false;
  if (!col_names_.empty() && col_names_.size() != nc) return false;
  if (!row_names_.empty() && row_names_.size() != nr) return false;
  if (a_matrix_.num_col_ != num_col_ || a_matrix_.num_row_ != num_row_) return false;
  const int num_vec = a_matrix_.numVec();
  // numVec vectors need numVec + 1 starts, the last one being the entry count. The length is
  // tested before start_[num_vec] is read. index_ and value_ may be longer than that count, but
  // not shorter.
  if (static_cast<int>(a_matrix_.start_.size()) < num_vec + 1) return false;
  const int nnz = a_matrix_.start_[num_vec];
  if (nnz < 0 || static_cast<int>(a_matrix_.index_.size()) < nnz || static_cast<int>(a_matrix_.value_.size()) < nnz)
    return false;
  if (scale_.has_scaling && (static_cast<int>(scale_.col.size()) != num_col_ ||
                             static_cast<int>(scale_.row.size()) != num_row_))
    return false;
  return true;
}

double HgLp::objectiveValue(const std::vector<double>& col_value) const {
  double v = offset_;
  for (int j = 0; j < num_col_; j++) v += col_cost_[j] * col_value[j];
  return v;
}

HgCDouble HgLp::objectiveCDoubleValue(const std::vector<double>& col_value) const {
  // The running sum is kept in HgCDouble, but each cost-times-value product is formed in plain
  // double before it is added.
  HgCDouble v = offset_;
  for (int j = 0; j < num_col_; j++) v += col_cost_[j] * col_value[j];
  return v;
}

// Copies the two counts and leaves the entries alone. Both dimension checks fail when the matrix
// and the LP disagree on them.
void HgLp::setMatrixDimensions() {
  a_matrix_.num_col_ = num_col_;
  a_matrix_.num_row_ = num_row_;
}

void HgLp::setFormat(MatrixFormat format) { a_matrix_.setFormat(format); }

void HgLp::resetScale() {
  clearScale();
}

// Forgets the factors without touching the LP data or is_scaled_. If the data are still scaled,
// call clearScaling instead, since the original values cannot be recovered once the factors are
// gone.
void HgLp::clearScale() {
  scale_.clear();
}

// Powers of two only, so applying and removing change no bits.
void HgLp::applyScale() {
  // has_scaling says that factors exist, is_scaled_ that the data carry them now. Testing both
  // makes repeated calls harmless, where scaling twice would square the factors.
  if (is_scaled_ || !scale_.has_scaling) return;
  // A scaled column variable is the original divided by its factor, so bounds are divided and the
  // cost multiplied, which leaves the objective unchanged. With factor 4, bounds 0 to 8 and cost 3
  // become 0 to 2 and cost 12; at the upper bound both give 24.
  for (int j = 0; j < num_col_; j++) {
    col_lower_[j] /= scale_.col[j];
    col_upper_[j] /= scale_.col[j];
    col_cost_[j] *= scale_.col[j];
  }
  for (int i = 0; i < num_row_; i++) {
    row_lower_[i] *= scale_.row[i];
    row_upper_[i] *= scale_.row[i];
  }
  a_matrix_.applyScale(scale_);
  is_scaled_ = true;
}

// Mirror image of applyScale using the same stored factors, so scale_ must not have changed in
// between. It keeps the factors, which lets applyScale put the scaling back later.
void HgLp::unapplyScale() {
  if (!is_scaled_) return;
  for (int j = 0; j < num_col_; j++) {
    col_lower_[j] *= scale_.col[j];
    col_upper_[j] *= scale_.col[j];
    col_cost_[j] /= scale_.col[j];
  }
  for (int i = 0; i < num_row_; i++) {
    row_lower_[i] /= scale_.row[i];
    row_upper_[i] /= scale_.row[i];
  }
  a_matrix_.unapplyScale(scale_);
  is_scaled_ = false;
}

void HgLp::clearScaling() {
  // The order matters: unapplyScale reads the factors that clearScale drops.
  unapplyScale();
  clearScale();
}

// Takes the data back from lp together with scale_ and is_scaled_, then returns them to unscaled
// form. lp is left as a moved-from object, so its contents should not be relied on. Unscaling
// comes last because it works on the data that have just arrived.
void HgLp::moveBackLpAndUnapplyScaling(HgLp& lp) {
  *this = std::move(lp);
  lp.is_moved_ = false;
  is_moved_ = false;
  unapplyScale();
}

// Brings the vectors to the length given by the counts, which lpDimensionsOk lets them exceed.
// Optional vectors that are empty stay empty, so absent names or types are not replaced by
// defaults.
void HgLp::exactResize() {
  col_cost_.resize(num_col_);
  col_lower_.resize(num_col_);
  col_upper_.resize(num_col_);
  row_lower_.resize(num_row_);
  row_upper_.resize(num_row_);
  a_matrix_.exactResize();
  if (!col_names_.empty()) col_names_.resize(num_col_);
  if (!row_names_.empty()) row_names_.resize(num_row_);
  if (!integrality_.empty()) integrality_.resize(num_col_);
}

void HgLp::clear() {
  num_col_ = 0;
  num_row_ = 0;
  col_cost_.clear();
  col_lower_.clear();
  col_upper_.clear();
  row_lower_.clear();
  row_upper_.clear();
  a_matrix_.clear();
  sense_ = ObjSense::kMinimize;
  offset_ = 0;
  model_name_.clear();
  aux_name_.clear();
  objective_name_.clear();
  col_name_prefix_.clear();
  row_name_prefix_.clear();
  col_name_suffix_ = 0;
  row_name_suffix_ = 0;
  col_names_.clear();
  row_names_.clear();
  integrality_.clear();
  col_hash_.clear();
  row_hash_.clear();
  // The data are already gone, so the factors can be dropped without unapplying them. clearScale
  // leaves is_scaled_ alone, hence the separate reset; a stale true would make a later applyScale
  // return without doing anything.
  clearScale();
  is_scaled_ = false;
  is_moved_ = false;
  cost_row_location_ = -1;
  has_infinite_cost_ = false;
  mods_.clear();
}

// ---------------------------------------------------------------------------------------------
// Scaling

namespace {
// Rounds to the nearest power of two, measured in the exponent. For 3 the base-2 logarithm is
// about 1.585, adding 0.5 and taking the floor gives 2, and the result is 4; 0.3 becomes 0.25. The
// argument must be positive.
double powerOfTwo(double f) { return std::pow(2.0, std::floor(0.5 + std::log(f) / 0.6931471805599453)); }
double clampFactor(double f, double lo, double hi) { return std::min(std::max(f, lo), hi); }
}  // namespace

// Decides whether to drop, reuse or recompute the scaling. It returns true when existing factors
// are removed because scaling is not allowed, or when newly computed ones are kept. Putting stored
// factors back on the data returns false.
bool considerScaling(const HgOptions& options, HgLp& lp) {
  const int strategy = options.simplex_scale_strategy;
  const bool allowed = lp.num_col_ > 0 && strategy != 0;
  if (!allowed) {
    if (lp.scale_.has_scaling) {
      lp.clearScaling();
      return true;
    }
    return false;
  }
  // scale_strategy records the last strategy tried, even if it led to no scaling, so a fruitless
  // attempt is not repeated on each call. scaleLp stores strategy 1 as 3, so for a request of 1
  // any nonzero record counts as tried; a request of 2 with 3 on record is computed afresh.
  const bool tried = lp.scale_.scale_strategy == strategy || (strategy == 1 && lp.scale_.scale_strategy != 0);
  if (tried) {
    if (lp.scale_.has_scaling) lp.applyScale();
    return false;
  }
  // Back to original values first, so that the first analysis describes the unscaled LP.
  lp.unapplyScale();
  const bool analyse = options.analysis_level & 1;
  if (analyse) analyseLp(options.log_options, lp);
  scaleLp(options, lp, false);
  if (analyse && lp.is_scaled_) analyseLp(options.log_options, lp);
  return lp.is_scaled_;
}

// Discards earlier factors, computes new ones and leaves the LP either fully scaled or fully
// unscaled. force_scaling skips just the early exit for matrices with a narrow range of values;
// the scaler may still reject its own result.
void scaleLp(const HgOptions& options, HgLp& lp, bool force_scaling) {
  lp.clearScaling();
  int strategy = options.simplex_scale_strategy;
  if (strategy == 1) strategy = 3;
  double min_value = kHgInf, max_value = 0;
  // The scalers walk the matrix by column through start_[j], so it has to be column-wise from here
  // on.
  lp.a_matrix_.ensureColwise();
  lp.a_matrix_.range(min_value, max_value);
  // Entries this close to 1 gain little from scaling: a range of 0.5 to 4 is left alone, 0.5 to 40
  // goes on. The strategy is still recorded, so that considerScaling treats this LP as tried.
  if (!force_scaling && min_value >= 0.2 && max_value <= 5) {
    if (options.analysis_level)
      hgLogDev(options.log_options, HgLogType::kInfo,
               "Scaling: Matrix has [min, max] values of [%g, %g] within [%g, %g] so no scaling performed\n",
               min_value, max_value, 0.2, 5.0);
    lp.scale_.scale_strategy = strategy;
    return;
  }
  // Factors start at 1 because the first equilibration pass already reads the row factors, and
  // because the maximum-value method skips empty rows and columns and leaves theirs as they are.
  lp.scale_.col.assign(lp.num_col_, 1.0);
  lp.scale_.row.assign(lp.num_row_, 1.0);
  // Both methods change the matrix in place and, when they return false, have already restored it.
  // Bounds and costs are scaled below, and only on success, so matrix and vectors cannot get out
  // of step.
  const bool ok = (strategy == 2 || strategy == 3) ? equilibrationScaleMatrix(options, lp, strategy)
                                                   : maxValueScaleMatrix(options, lp, strategy);
  if (ok) {
    for (int j = 0; j < lp.num_col_; j++) {
      lp.col_lower_[j] /= lp.scale_.col[j];
      lp.col_upper_[j] /= lp.scale_.col[j];
      lp.col_cost_[j] *= lp.scale_.col[j];
    }
    for (int i = 0; i < lp.num_row_; i++) {
      lp.row_lower_[i] *= lp.scale_.row[i];
      lp.row_upper_[i] *= lp.scale_.row[i];
    }
    lp.scale_.has_scaling = true;
    lp.is_scaled_ = true;
    lp.scale_.num_col = lp.num_col_;
    lp.scale_.num_row = lp.num_row_;
    lp.scale_.cost = 1.0;
  } else {
    // is_scaled_ is still false here, so this drops the rejected factors without dividing bounds
    // or costs that were never scaled.
    lp.clearScaling();
  }
  // Set last so that the record holds for both outcomes, whatever clearing did to scale_.
  lp.scale_.scale_strategy = strategy;
}

namespace {
// Summarises how well balanced a matrix is. The col and row fields describe 1 / sqrt(min * max)
// over the absolute entries of each column or row, where 1 is ideal; value_min and value_max are
// the overall magnitudes. The means stay at 1 for a matrix without columns or rows.
struct EquilibrationMeasures {
  double col_min = kHgInf, col_max = 0, col_mean = 1, row_min = kHgInf, row_max = 0, row_mean = 1;
  double value_min = 1e200, value_max = 0;
};

// One sweep over a column-wise matrix: column figures are finished as each column ends, row
// figures gather in rmin and rmax until all columns are done.
EquilibrationMeasures measure(const HgSparseMatrix& a) {
  EquilibrationMeasures m;
  std::vector<double> rmin(a.num_row_, 1e200), rmax(a.num_row_, 1e-200);
  double col_log = 0, row_log = 0;
  for (int j = 0; j < a.num_col_; j++) {
    double cmin = 1e200, cmax = 1e-200;
    for (int k = a.start_[j]; k < a.start_[j + 1]; k++) {
      const double v = std::fabs(a.value_[k]);
      cmin = std::min(cmin, v);
      cmax = std::max(cmax, v);
      rmin[a.index_[k]] = std::min(rmin[a.index_[k]], v);
      rmax[a.index_[k]] = std::max(rmax[a.index_[k]], v);
      m.value_min = std::min(m.value_min, v);
      m.value_max = std::max(m.value_max, v);
    }
    // Entries 4 and 100 give 1 / sqrt(400) = 0.05, the factor that would bring them to 0.2 and 5,
    // evenly spread around 1. An empty column counts as already balanced.
    const double e = a.start_[j] == a.start_[j + 1] ? 1.0 : 1.0 / std::sqrt(cmin * cmax);
    m.col_min = std::min(m.col_min, e);
    m.col_max = std::max(m.col_max, e);
    col_log += std::log(e);
  }
  for (int i = 0; i < a.num_row_; i++) {
    // A row without entries still has its start values 1e200 and 1e-200, whose product is about 1,
    // so it needs no special case.
    const double e = 1.0 / std::sqrt(rmin[i] * rmax[i]);
    m.row_min = std::min(m.row_min, e);
    m.row_max = std::max(m.row_max, e);
    row_log += std::log(e);
  }
  // Averaging logarithms gives the geometric mean, in which a factor of 4 and one of 0.25 cancel
  // out to 1.
  if (a.num_col_) m.col_mean = std::exp(col_log / a.num_col_);
  if (a.num_row_) m.row_mean = std::exp(row_log / a.num_row_);
  return m;
}
}  // namespace

// Scales the matrix in place by alternately balancing columns and rows, then measures the effect
// and may undo it. Expects a column-wise matrix and factor vectors already set to 1. Costs can
// influence the column factors, but scaling them is left to scaleLp.
bool equilibrationScaleMatrix(const HgOptions& options, HgLp& lp, int scale_strategy) {
  HgSparseMatrix& a = lp.a_matrix_;
  const int nc = lp.num_col_, nr = lp.num_row_;
  std::vector<double>& cs = lp.scale_.col;
  std::vector<double>& rs = lp.scale_.row;
  double min_cost = kHgInf;
  for (int j = 0; j < nc; j++)
    if (lp.col_cost_[j]) min_cost = std::min(min_cost, std::fabs(lp.col_cost_[j]));
  // Costs take part only if the smallest nonzero one is below 0.1: costs of 0.05 and 3 are
  // included, 1 and 200 are not. If they are all zero, min_cost stays at kHgInf and the answer is
  // no.
  const bool include_cost = min_cost < 0.1;
  const double max_allow = std::pow(2.0, options.allowed_matrix_scale_factor), min_allow = 1.0 / max_allow;
  std::vector<double> rmin(nr, 1e200), rmax(nr, 1e-200);
  // Each pass fits the columns to the current row factors and then the rows to the new column
  // factors. One disturbs the other, so the sweep is repeated a fixed number of times, with no
  // test for convergence.
  for (int pass = 0; pass < 6; pass++) {
    for (int j = 0; j < nc; j++) {
      double cmax = 1e-200, cmin = 1e200;
      const double cost = lp.col_cost_[j];
      const bool use_cost = include_cost && cost != 0;
      if (use_cost) {
        cmax = std::max(std::fabs(cost), 1e-200);
        cmin = std::min(std::fabs(cost), 1e200);
      }
      for (int k = a.start_[j]; k < a.start_[j + 1]; k++) {
        const double v = std::fabs(a.value_[k]) * rs[a.index_[k]];
        cmin = std::min(cmin, v);
        cmax = std::max(cmax, v);
      }
      const bool empty = a.start_[j] == a.start_[j + 1];
      // An empty column that has a cost in use still gets a factor, derived from that cost alone.
      // With neither, cmin and cmax hold just their start values and the factor is simply 1.
      if (empty && !use_cost)
        cs[j] = 1;
      else
        cs[j] = clampFactor(1.0 / std::sqrt(cmin * cmax), min_allow, max_allow);
      for (int k = a.start_[j]; k < a.start_[j + 1]; k++) {
        const double v = std::fabs(a.value_[k]) * cs[j];
        const int i = a.index_[k];
        rmin[i] = std::min(rmin[i], v);
        rmax[i] = std::max(rmax[i], v);
      }
    }
    for (int i = 0; i < nr; i++) {
      // rmax still at its start value means that the row received no entries in this pass. Both
      // extremes are reset right after use, as the next pass has to measure with new column
      // factors.
      rs[i] = rmax[i] <= 1e-200 ? 1.0 : clampFactor(1.0 / std::sqrt(rmin[i] * rmax[i]), min_allow, max_allow);
      rmin[i] = 1e200;
      rmax[i] = 1e-200;
    }
  }
  double min_col_scale = 1e200, max_col_scale = 1e-200, min_row_scale = 1e200, max_row_scale = 1e-200;
  // The passes work with unrounded factors; rounding at the end avoids piling up rounding in every
  // pass. The extremes collected here serve the log alone.
  for (double& f : cs) {
    f = powerOfTwo(f);
    min_col_scale = std::min(min_col_scale, f);
    max_col_scale = std::max(max_col_scale, f);
  }
  for (double& f : rs) {
    f = powerOfTwo(f);
    min_row_scale = std::min(min_row_scale, f);
    max_row_scale = std::max(max_row_scale, f);
  }
  // The trial scaling is done on the real matrix, so the first measurement has to be taken before
  // applyScale and the second after it.
  const EquilibrationMeasures before = measure(a);
  a.applyScale(lp.scale_);
  const EquilibrationMeasures after = measure(a);
  // A mean of 0.25 is as far from balance as one of 4, so both are treated as 4 and the result is
  // at least 1.
  auto fold = [](double g) { return std::max(g, 1.0 / g); };
  const double before_col_mean = fold(before.col_mean), before_row_mean = fold(before.row_mean);
  const double after_col_mean = fold(after.col_mean), after_row_mean = fold(after.row_mean);
  // Above 1 means better balance: means of 4 and 4 that both drop to 1 give sqrt(16 / 1) = 4.
  const double mean_improvement =
      std::sqrt((before_col_mean * before_row_mean) / (after_col_mean * after_row_mean));
  const double before_col_ratio = before.col_max / before.col_min, before_row_ratio = before.row_max / before.row_min;
  const double after_col_ratio = after.col_max / after.col_min, after_row_ratio = after.row_max / after.row_min;
  const double extreme_improvement =
      (before_col_ratio + before_row_ratio) / (after_col_ratio + after_row_ratio);
  const double value_improvement =
      (before.value_max / before.value_min) / (after.value_max / after.value_min);
  // The three measures are multiplied, so a gain in one can make up for a loss in another: 0.8 * 2
  // * 1 = 1.6 still passes, while 0.9 * 1.5 * 0.5 = 0.675 does not.
  const double improvement = extreme_improvement * mean_improvement * value_improvement;
  const double required = 1.0;
  const bool dev = options.log_dev_level != 0;
  const HgLogOptions& lo = options.log_options;
  if (dev) {
    hgLogDev(lo, HgLogType::kInfo,
             "Scaling: Original equilibration: min = %.4f;  mean = %.4f;  max = %.4f (cols);   min = %.4f;  mean = "
             "%.4f;  max = %.4f (rows)\n",
             before.col_min, before.col_mean, before.col_max, before.row_min, before.row_mean, before.row_max);
    hgLogDev(lo, HgLogType::kInfo,
             "Scaling:    Final equilibration: min = %.4f;  mean = %.4f;  max = %.4f (cols);   min = %.4f;  mean = "
             "%.4f;  max = %.4f (rows)\n",
             after.col_min, after.col_mean, after.col_max, after.row_min, after.row_mean, after.row_max);
    hgLogDev(lo, HgLogType::kInfo,
             "Scaling: Extreme equilibration improvement = ( %.4f + %.4f) / ( %.4f + %.4f) = %.4f / %.4f = %.4f\n",
             before_col_ratio, before_row_ratio, after_col_ratio, after_row_ratio, before_col_ratio + before_row_ratio,
             after_col_ratio + after_row_ratio, extreme_improvement);
    hgLogDev(lo, HgLogType::kInfo,
             "Scaling:    Mean equilibration improvement = sqrt(( %.4f * %.4f) / ( %.4f * %.4f)) = sqrt(%.4f / %.4f) = "
             "%.4f\n",
             before_col_mean, before_row_mean, after_col_mean, after_row_mean, before_col_mean * before_row_mean,
             after_col_mean * after_row_mean, mean_improvement);
    hgLogDev(lo, HgLogType::kInfo,
             "Scaling: Yields [min, max, ratio] matrix values of [%0.4g, %0.4g, %0.4g]; Originally [%0.4g, %0.4g, "
             "%0.4g]: Improvement of %0.4g\n",
             after.value_min, after.value_max, after.value_max / after.value_min, before.value_min,
             before.value_max, before.value_max / before.value_min, value_improvement);
    hgLogDev(lo, HgLogType::kInfo, "Scaling:    Improves mean equilibration by factor = %0.4g\n", mean_improvement);
    hgLogDev(lo, HgLogType::kInfo, "Scaling: Improves extreme equilibration by factor = %0.4g\n",
             extreme_improvement);
    hgLogDev(lo, HgLogType::kInfo, "Scaling: Improves max/min matrix values by factor = %0.4g\n", value_improvement);
  }
  // Strategy 3, which scaleLp also uses for strategy 1, keeps the scaling whatever the measures
  // say. For the others the matrix is restored before returning false, as scaleLp expects.
  if (scale_strategy != 3 && improvement < required) {
    a.unapplyScale(lp.scale_);
    if (dev)
      hgLogDev(lo, HgLogType::kInfo, "Scaling: Improvement factor %0.4g < %0.4g required, so no scaling applied\n",
               improvement, required);
    return false;
  }
  if (dev) {
    hgLogDev(lo, HgLogType::kInfo, "Scaling: Factors are in [%0.4g, %0.4g] for columns and in [%0.4g, %0.4g] for rows\n",
             min_col_scale, max_col_scale, min_row_scale, max_row_scale);
    hgLogDev(lo, HgLogType::kInfo, "Scaling: Improvement factor is (%0.4f >= %0.4f) so scale LP\n", improvement,
             required);
    // The combined factor can be high enough although a single measure got worse, and under
    // strategy 3 it need not be high at all, so each shortfall is logged separately.
    if (extreme_improvement < 1.0)
      hgLogDev(lo, HgLogType::kWarning, "Scaling: Applying scaling with extreme improvement of %0.4g\n",
               extreme_improvement);
    if (mean_improvement < 1.0)
      hgLogDev(lo, HgLogType::kWarning, "Scaling: Applying scaling with mean improvement of %0.4g (1.0)\n",
               mean_improvement);
    if (value_improvement < 1.0)
      hgLogDev(lo, HgLogType::kWarning, "Scaling: Applying scaling with matrix value ratio improvement of %0.4g\n",
               value_improvement);
    if (improvement < 10 * required)
      hgLogDev(lo, HgLogType::kWarning, "Scaling: Applying scaling with improvement factor %0.4g < 10*(%0.4g) improvement\n",
               improvement, required);
  }
  return true;
}

// Brings the largest entry of each row close to 1, then does the same for each column of the
// row-scaled matrix, in one sweep without iteration. Costs play no part. Like the equilibration,
// it leaves bounds and costs to scaleLp.
bool maxValueScaleMatrix(const HgOptions& options, HgLp& lp, int) {
  HgSparseMatrix& a = lp.a_matrix_;
  const double max_allow = std::pow(2.0, options.allowed_matrix_scale_factor), min_allow = 1.0 / max_allow;
  std::vector<double> rmax(lp.num_row_, 0.0);
  double orig_min = kHgInf, orig_max = 0;
  for (int j = 0; j < lp.num_col_; j++)
    for (int k = a.start_[j]; k < a.start_[j + 1]; k++) {
      const double v = std::fabs(a.value_[k]);
      rmax[a.index_[k]] = std::max(rmax[a.index_[k]], v);
      orig_min = std::min(orig_min, v);
      orig_max = std::max(orig_max, v);
    }
  // For a largest entry of 10, log2(0.1) is about -3.32, adding 0.5 and taking the floor gives -3,
  // and the factor 0.125 turns 10 into 1.25. Rows without nonzeros are skipped, as 1 / 0 would
  // have no usable logarithm, and keep factor 1.
  for (int i = 0; i < lp.num_row_; i++)
    if (rmax[i] != 0)
      lp.scale_.row[i] = clampFactor(std::pow(2.0, std::floor(std::log2(1.0 / rmax[i]) + 0.5)), min_allow, max_allow);
  double new_min = kHgInf, new_max = 0;
  for (int j = 0; j < lp.num_col_; j++) {
    double w = 0;
    for (int k = a.start_[j]; k < a.start_[j + 1]; k++) {
      // The row factor is written into the entry right away, so w is the column maximum after row
      // scaling and the second loop has just the column factor left to apply.
      a.value_[k] *= lp.scale_.row[a.index_[k]];
      w = std::max(w, std::fabs(a.value_[k]));
    }
    if (w == 0) continue;
    const double c = clampFactor(std::pow(2.0, std::floor(std::log2(1.0 / w) + 0.5)), min_allow, max_allow);
    lp.scale_.col[j] = c;
    for (int k = a.start_[j]; k < a.start_[j + 1]; k++) {
      a.value_[k] *= c;
      new_min = std::min(new_min, std::fabs(a.value_[k]));
      new_max = std::max(new_max, std::fabs(a.value_[k]));
    }
  }
  const double improvement = (orig_max / orig_min) / (new_max / new_min);
  // Written as a negated comparison so that NaN is rejected as well: without entries both ranges
  // are 0 and the quotient is 0 / 0. An improvement of exactly 1 is also undone, unless
  // force_value_scaling is set.
  if (!(improvement > 1.0) && !options.force_value_scaling) {
    a.unapplyScale(lp.scale_);
    if (options.log_dev_level)
      hgLogDev(options.log_options, HgLogType::kInfo,
               "Scaling: Improvement factor %0.4g < %0.4g required, so no scaling applied\n", improvement, 1.0);
    return false;
  }
  if (options.log_dev_level) {
    double min_col = 1e200, max_col = 1e-200, min_row = 1e200, max_row = 1e-200;
    for (double f : lp.scale_.col) min_col = std::min(min_col, f), max_col = std::max(max_col, f);
    for (double f : lp.scale_.row) min_row = std::min(min_row, f), max_row = std::max(max_row, f);
    hgLogDev(options.log_options, HgLogType::kInfo,
             "Scaling: Factors are in [%0.4g, %0.4g] for columns and in [%0.4g, %0.4g] for rows\n", min_col, max_col,
             min_row, max_row);
    hgLogDev(options.log_options, HgLogType::kInfo,
             "Scaling: Yields [min, max, ratio] matrix values of [%0.4g, %0.4g, %0.4g]; Originally [%0.4g, %0.4g, "
             "%0.4g]: Improvement of %0.4g\n",
             new_min, new_max, new_max / new_min, orig_min, orig_max, orig_max / orig_min, improvement);
  }
  return true;
}

void unscaleSolution(HgSolution& solution, const HgScale& scale) {
  for (int j = 0; j < scale.num_col; j++) {
    solution.col_value[j] *= scale.col[j];
    solution.col_dual[j] /= (scale.col[j] / scale.cost);
  }
  for (int i = 0; i < scale.num_row; i++) {
    solution.row_value[i] /= scale.row[i];
    solution.row_dual[i] *= (scale.row[i] * scale.cost);
  }
}

// Rescales one column as a direct change to the LP. The factor is not recorded in scale_, so
// unapplyScale will not reverse it. A zero factor or an index out of range is refused before
// anything is modified.
HgStatus applyScalingToLpCol(HgLp& lp, int col, double s) {
  if (col < 0 || col >= lp.num_col_ || s == 0) return HgStatus::Error;
  lp.a_matrix_.scaleCol(col, s);
  lp.col_cost_[col] *= s;
  if (s > 0) {
    lp.col_lower_[col] /= s;
    lp.col_upper_[col] /= s;
  } else {
    // Dividing by a negative number reverses the order of the bounds, so they also swap places: 2
    // to 6 with s = -2 becomes -3 to -1. The old lower bound is saved because it is overwritten
    // first.
    const double lo = lp.col_lower_[col];
    lp.col_lower_[col] = lp.col_upper_[col] / s;
    lp.col_upper_[col] = lo / s;
  }
  return HgStatus::Ok;
}

// Row version of applyScalingToLpCol. Row bounds are multiplied instead of divided, because the
// row activity itself grows by the factor.
HgStatus applyScalingToLpRow(HgLp& lp, int row, double s) {
  if (row < 0 || row >= lp.num_row_ || s == 0) return HgStatus::Error;
  lp.a_matrix_.scaleRow(row, s);
  if (s > 0) {
    lp.row_lower_[row] *= s;
    lp.row_upper_[row] *= s;
  } else {
    // Here too a negative factor swaps the sides: bounds 2 to 6 with s = -2 become -12 to -4.
    const double lo = lp.row_lower_[row];
    lp.row_lower_[row] = s * lp.row_upper_[row];
    lp.row_upper_[row] = lo * s;
  }
  return HgStatus::Ok;
}

// ---------------------------------------------------------------------------------------------
// Assessment

bool lpDimensionsOk(const std::string& message, const HgLp& lp, const HgLogOptions& log_options) {
  // Logs each failed check under the caller's message instead of stopping at the first, so one run
  // shows all mismatches. Only negative counts end it early, since the later comparisons make no
  // sense with them.
  const char* m = message.c_str();
  auto fail = [&](const char* format, auto... args) {
    hgLogUser(log_options, HgLogType::kError, format, m, args...);
  };
  const int num_col = lp.num_col_, num_row = lp.num_row_;
  if (num_col < 0) fail("LP dimension validation (%s) fails on num_col = %d >= 0\n", num_col);
  if (num_row < 0) fail("LP dimension validation (%s) fails on num_row = %d >= 0\n", num_row);
  if (num_col < 0 || num_row < 0) return false;
  bool ok = true;
  // Returns true when the condition fails, so that each if below reads as "if this is broken,
  // report it", and remembers the failure in ok.
  auto check = [&](bool holds) {
    ok = ok && holds;
    return !holds;
  };
  auto size = [](const auto& v) { return static_cast<int>(v.size()); };
  if (check(size(lp.col_cost_) >= num_col))
    fail("LP dimension validation (%s) fails on col_cost.size() = %d < %d = num_col\n", size(lp.col_cost_), num_col);
  if (check(size(lp.col_lower_) >= num_col))
    fail("LP dimension validation (%s) fails on col_lower.size() = %d < %d = num_col\n", size(lp.col_lower_), num_col);
  if (check(size(lp.col_upper_) >= num_col))
    fail("LP dimension validation (%s) fails on col_upper.size() = %d < %d = num_col\n", size(lp.col_upper_), num_col);
  // A MIP's type vector is read column by column: a short one would be read past its end.
  if (check(lp.integrality_.empty() || size(lp.integrality_) >= num_col))
    fail("LP dimension validation (%s) fails on integrality.size() = %d < %d = num_col\n", size(lp.integrality_),
         num_col);
  const MatrixFormat format = lp.a_matrix_.format_;
  if (check(format == MatrixFormat::kColwise || format == MatrixFormat::kRowwise))
    fail("LP dimension validation (%s) fails on a_matrix_.format\n");
  // The number of stored vectors follows the format: columns for column-wise storage, rows
  // otherwise. Using the wrong count would test start_ against the wrong length.
  const int num_vec = format == MatrixFormat::kColwise ? num_col : num_row;
  if (check(assessMatrixDimensions(log_options, num_vec, false, lp.a_matrix_.start_, std::vector<int>(),
                                   lp.a_matrix_.index_, lp.a_matrix_.value_) == HgStatus::Ok))
    fail("LP dimension validation (%s) fails on a_matrix dimensions\n");
  if (check(size(lp.row_lower_) >= num_row))
    fail("LP dimension validation (%s) fails on row_lower.size() = %d < %d = num_row\n", size(lp.row_lower_), num_row);
  if (check(size(lp.row_upper_) >= num_row))
    fail("LP dimension validation (%s) fails on row_upper.size() = %d < %d = num_row\n", size(lp.row_upper_), num_row);
  if (check(lp.a_matrix_.num_col_ == num_col))
    fail("LP dimension validation (%s) fails on a_matrix.num_col_ = %d != %d = num_col\n", lp.a_matrix_.num_col_,
         num_col);
  if (check(lp.a_matrix_.num_row_ == num_row))
    fail("LP dimension validation (%s) fails on a_matrix.num_row_ = %d != %d = num_row\n", lp.a_matrix_.num_row_,
         num_row);
  const HgScale& scale = lp.scale_;
  if (check(scale.scale_strategy >= 0)) fail("LP dimension validation (%s) fails on scale_.scale_strategy\n");
  const bool scaled = scale.has_scaling;
  // Without scaling the counts must be 0 and the factor vectors empty, so leftovers from an
  // earlier scaling are caught. With scaling, the counts must match the LP exactly, while the
  // vectors may be longer.
  const int want_col = scaled ? num_col : 0, want_row = scaled ? num_row : 0;
  if (check(scale.num_col == want_col))
    fail("LP dimension validation (%s) fails on scale_.num_col = %d != %d\n", scale.num_col, want_col);
  if (check(scale.num_row == want_row))
    fail("LP dimension validation (%s) fails on scale_.num_row = %d != %d\n", scale.num_row, want_row);
  const char* relation = scaled ? ">=" : "==";
  if (check(scaled ? size(scale.col) >= num_col : scale.col.empty()))
    fail("LP dimension validation (%s) fails on scale_.col.size() = %d %s %d\n", size(scale.col), relation, want_col);
  if (check(scaled ? size(scale.row) >= num_row : scale.row.empty()))
    fail("LP dimension validation (%s) fails on scale_.row.size() = %d %s %d\n", size(scale.row), relation, want_row);
  if (!ok) fail("LP dimension validation (%s) fails\n");
  return ok;
}

// Validates the LP in stages and returns as soon as one reports an error. It is not a read-only
// check: lp is taken by non-const reference and its matrix vectors may be shortened.
HgStatus assessLp(HgLp& lp, const HgOptions& options) {
  const HgLogOptions& log_options = options.log_options;
  HgStatus return_status = HgStatus::Ok;
  HgStatus call_status = lpDimensionsOk("assessLp", lp, log_options) ? HgStatus::Ok : HgStatus::Error;
  return_status = interpretCallStatus(log_options, call_status, return_status, "assessLpDimensions");
  if (return_status == HgStatus::Error) return return_status;
  if (lp.num_col_ != 0) {
    HgIndexCollection collection;
    create(collection, 0, lp.num_col_ - 1, lp.num_col_);
    call_status = assessCosts(options, 0, collection, lp.col_cost_, lp.has_infinite_cost_, options.infinite_cost);
    return_status = interpretCallStatus(log_options, call_status, return_status, "assessCosts");
    if (return_status == HgStatus::Error) return return_status;
    // The type vector is passed only if some column is not continuous; otherwise a null pointer
    // stands for "all continuous", the same as for the row bounds below.
    call_status = assessBounds(options, "Col", 0, collection, lp.col_lower_, lp.col_upper_, options.infinite_bound,
                               lp.isMip() ? lp.integrality_.data() : nullptr);
    return_status = interpretCallStatus(log_options, call_status, return_status, "assessBounds");
    if (return_status == HgStatus::Error) return return_status;
  }
  if (lp.num_row_ != 0) {
    HgIndexCollection collection;
    create(collection, 0, lp.num_row_ - 1, lp.num_row_);
    call_status = assessBounds(options, "Row", 0, collection, lp.row_lower_, lp.row_upper_, options.infinite_bound,
                               nullptr);
    return_status = interpretCallStatus(log_options, call_status, return_status, "assessBounds");
    if (return_status == HgStatus::Error) return return_status;
  }
  if (lp.num_col_ == 0) return HgStatus::Ok;
  call_status = lp.a_matrix_.assess(log_options, "LP", options.small_matrix_value, options.large_matrix_value);
  return_status = interpretCallStatus(log_options, call_status, return_status, "assessMatrix");
  if (return_status == HgStatus::Error) return return_status;
  // The vectors may hold more entries than the matrix counts as nonzeros, so the surplus at the
  // end is cut off. They are never lengthened here.
  const size_t num_nz = lp.a_matrix_.numNz();
  if (lp.a_matrix_.index_.size() > num_nz) lp.a_matrix_.index_.resize(num_nz);
  if (lp.a_matrix_.value_.size() > num_nz) lp.a_matrix_.value_.resize(num_nz);
  if (return_status != HgStatus::Ok)
    hgLogDev(log_options, HgLogType::kInfo, "assessLp returns HgStatus = %s\n", hgStatusToString(return_status).c_str());
  return return_status;
}

}  // namespace vavo
