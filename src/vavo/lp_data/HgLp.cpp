#include "vavo/lp_data/HgLp.hpp"

#include <algorithm>
#include <cmath>

#include "vavo/io/HgIO.hpp"
#include "vavo/lp_data/HgOptions.hpp"
#include "vavo/lp_data/HgSolution.hpp"

namespace vavo {

void HgLpMods::clear() { *this = HgLpMods(); }

bool HgLpMods::isClear() const {
  return semi_to_plain_index.empty() && inconsistent_semi_index.empty() && relaxed_semi_lower_index.empty() &&
         tightened_semi_upper_index.empty() && inf_cost_index.empty();
}

void HgNameHash::form(const std::vector<std::string>& names) {
  index_by_name.clear();
  for (size_t i = 0; i < names.size(); i++) {
    auto [it, added] = index_by_name.emplace(names[i], static_cast<int>(i));
    if (!added) it->second = -1;  // duplicate name
  }
}

bool HgNameHash::hasDuplicate(const std::vector<std::string>& names) {
  index_by_name.clear();
  bool dup = false;
  for (size_t i = 0; i < names.size() && !dup; i++)
    dup = !index_by_name.emplace(names[i], static_cast<int>(i)).second;
  index_by_name.clear();
  return dup;
}

void HgNameHash::update(int index, const std::string& old_name, const std::string& new_name) {
  auto it = index_by_name.find(old_name);
  if (it != index_by_name.end() && it->second == index) index_by_name.erase(it);
  auto [nit, added] = index_by_name.emplace(new_name, index);
  if (!added) nit->second = -1;
}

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
  const bool all = !integer_only || static_cast<int>(integrality_.size()) < num_col_;
  int count = 0;
  for (int j = 0; j < num_col_; j++)
    if (std::fabs(col_cost_[j]) > kHgTiny && (all || integrality_[j] != HgVarType::kContinuous)) count++;
  return count;
}

bool HgLp::needsMods(double) const { return has_infinite_cost_ || hasSemiVariables(); }

bool HgLp::okNames() const {
  if (static_cast<int>(col_names_.size()) != num_col_ || static_cast<int>(row_names_.size()) != num_row_) return false;
  for (const auto* names : {&col_names_, &row_names_})
    for (const std::string& name : *names)
      if (name.empty() || name.find(' ') != std::string::npos) return false;
  return true;
}

void HgLp::addColNames(std::string, int) {}
void HgLp::addRowNames(std::string, int) {}

void HgLp::unapplyMods() {
  for (int j : mods_.semi_to_plain_index)
    integrality_[j] =
        integrality_[j] != HgVarType::kContinuous ? HgVarType::kSemiInteger : HgVarType::kSemiContinuous;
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
  if (v.empty()) return;
  const int n = std::min<int>(static_cast<int>(v.size()), static_cast<int>(new_index.size()));
  for (int i = 0; i < n; i++)
    if (new_index[i] >= 0) v[new_index[i]] = v[i];
  v.resize(new_size);
}
}  // namespace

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
  return lp_.objectiveValue(col_value) + hessian_.objectiveValue(col_value);
}

void HgModel::objectiveGradient(const std::vector<double>& col_value, std::vector<double>& gradient) const {
  if (hessian_.dim_ > 0)
    hessian_.product(col_value, gradient);
  else
    gradient.assign(lp_.num_col_, 0.0);
  for (int j = 0; j < lp_.num_col_; j++) gradient[j] += lp_.col_cost_[j];
}

bool HgLp::hasInfiniteCost(double infinite_cost) const {
  for (int j = 0; j < num_col_; j++)
    if (std::fabs(col_cost_[j]) >= infinite_cost) return true;
  return false;
}

bool HgLp::hasMods() const { return !mods_.isClear(); }

bool HgLp::dimensionsOk(const std::string&) const {
  if (num_col_ < 0 || num_row_ < 0) return false;
  const size_t nc = num_col_, nr = num_row_;
  if (col_cost_.size() != nc || col_lower_.size() != nc || col_upper_.size() != nc) return false;
  if (row_lower_.size() != nr || row_upper_.size() != nr) return false;
  if (!integrality_.empty() && integrality_.size() != nc) return false;
  if (!col_names_.empty() && col_names_.size() != nc) return false;
  if (!row_names_.empty() && row_names_.size() != nr) return false;
  if (a_matrix_.num_col_ != num_col_ || a_matrix_.num_row_ != num_row_) return false;
  const int num_vec = a_matrix_.numVec();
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
  HgCDouble v = offset_;
  for (int j = 0; j < num_col_; j++) v += HgCDouble(col_cost_[j]) * col_value[j];
  return v;
}

void HgLp::setMatrixDimensions() {
  a_matrix_.num_col_ = num_col_;
  a_matrix_.num_row_ = num_row_;
}

void HgLp::setFormat(MatrixFormat format) { a_matrix_.setFormat(format); }

void HgLp::resetScale() {
  clearScale();
}

void HgLp::clearScale() {
  scale_.clear();
}

// Powers of two only, so applying and removing change no bits.
void HgLp::applyScale() {
  if (is_scaled_ || !scale_.has_scaling) return;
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

void HgLp::unapplyScale() {
  if (!is_scaled_ || !scale_.has_scaling) {
    is_scaled_ = false;
    return;
  }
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
  unapplyScale();
  clearScale();
}

void HgLp::moveBackLpAndUnapplyScaling(HgLp& lp) {
  *this = std::move(lp);
  lp.is_moved_ = false;
  is_moved_ = false;
  unapplyScale();
}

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
double powerOfTwo(double f) { return std::pow(2.0, std::floor(0.5 + std::log(f) / 0.6931471805599453)); }
double clampFactor(double f, double lo, double hi) { return std::min(std::max(f, lo), hi); }
}  // namespace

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
  const bool tried = lp.scale_.scale_strategy == strategy || (strategy == 1 && lp.scale_.scale_strategy != 0);
  if (tried) {
    if (lp.scale_.has_scaling) lp.applyScale();
    return false;
  }
  lp.unapplyScale();
  scaleLp(options, lp, false);
  return lp.is_scaled_;
}

void scaleLp(const HgOptions& options, HgLp& lp, bool force_scaling) {
  lp.clearScaling();
  int strategy = options.simplex_scale_strategy;
  if (strategy == 1) strategy = 3;
  double min_value = kHgInf, max_value = 0;
  lp.a_matrix_.ensureColwise();
  lp.a_matrix_.range(min_value, max_value);
  if (!force_scaling && min_value >= 0.2 && max_value <= 5) {
    if (options.analysis_level)
      hgLogDev(options.log_options, HgLogType::kInfo,
               "Scaling: Matrix has [min, max] values of [%g, %g] within [%g, %g] so no scaling performed",
               min_value, max_value, 0.2, 5.0);
    lp.scale_.scale_strategy = strategy;
    return;
  }
  lp.scale_.col.assign(lp.num_col_, 1.0);
  lp.scale_.row.assign(lp.num_row_, 1.0);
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
    lp.clearScaling();
  }
  lp.scale_.scale_strategy = strategy;
}

namespace {
struct EquilibrationMeasures {
  double col_min = kHgInf, col_max = 0, col_mean = 1, row_min = kHgInf, row_max = 0, row_mean = 1;
  double value_min = 1e200, value_max = 0;
};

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
    const double e = a.start_[j] == a.start_[j + 1] ? 1.0 : 1.0 / std::sqrt(cmin * cmax);
    m.col_min = std::min(m.col_min, e);
    m.col_max = std::max(m.col_max, e);
    col_log += std::log(e);
  }
  for (int i = 0; i < a.num_row_; i++) {
    const double e = 1.0 / std::sqrt(rmin[i] * rmax[i]);
    m.row_min = std::min(m.row_min, e);
    m.row_max = std::max(m.row_max, e);
    row_log += std::log(e);
  }
  if (a.num_col_) m.col_mean = std::exp(col_log / a.num_col_);
  if (a.num_row_) m.row_mean = std::exp(row_log / a.num_row_);
  return m;
}
}  // namespace

bool equilibrationScaleMatrix(const HgOptions& options, HgLp& lp, int scale_strategy) {
  HgSparseMatrix& a = lp.a_matrix_;
  const int nc = lp.num_col_, nr = lp.num_row_;
  std::vector<double>& cs = lp.scale_.col;
  std::vector<double>& rs = lp.scale_.row;
  double min_cost = kHgInf;
  for (int j = 0; j < nc; j++)
    if (lp.col_cost_[j]) min_cost = std::min(min_cost, std::fabs(lp.col_cost_[j]));
  const bool include_cost = min_cost < 0.1;
  const double max_allow = std::pow(2.0, options.allowed_matrix_scale_factor), min_allow = 1.0 / max_allow;
  std::vector<double> rmin(nr, 1e200), rmax(nr, 1e-200);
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
      rs[i] = rmax[i] <= 1e-200 ? 1.0 : clampFactor(1.0 / std::sqrt(rmin[i] * rmax[i]), min_allow, max_allow);
      rmin[i] = 1e200;
      rmax[i] = 1e-200;
    }
  }
  for (double& f : cs) f = powerOfTwo(f);
  for (double& f : rs) f = powerOfTwo(f);
  const EquilibrationMeasures before = measure(a);
  a.applyScale(lp.scale_);
  const EquilibrationMeasures after = measure(a);
  auto fold = [](double g) { return std::max(g, 1.0 / g); };
  const double mean_improvement =
      std::sqrt((fold(before.col_mean) * fold(before.row_mean)) / (fold(after.col_mean) * fold(after.row_mean)));
  const double extreme_improvement = (before.col_max / before.col_min + before.row_max / before.row_min) /
                                     (after.col_max / after.col_min + after.row_max / after.row_min);
  const double value_improvement =
      (before.value_max / before.value_min) / (after.value_max / after.value_min);
  const double improvement = extreme_improvement * mean_improvement * value_improvement;
  if (options.log_dev_level)
    hgLogDev(options.log_options, HgLogType::kInfo,
             "Scaling: Yields [min, max, ratio] matrix values of [%0.4g, %0.4g, %0.4g]; Originally [%0.4g, %0.4g, "
             "%0.4g]: Improvement of %0.4g",
             after.value_min, after.value_max, after.value_max / after.value_min, before.value_min,
             before.value_max, before.value_max / before.value_min, value_improvement);
  if (scale_strategy != 3 && improvement < 1.0) {
    a.unapplyScale(lp.scale_);
    if (options.log_dev_level)
      hgLogDev(options.log_options, HgLogType::kInfo,
               "Scaling: Improvement factor %0.4g < %0.4g required, so no scaling applied", improvement, 1.0);
    return false;
  }
  return true;
}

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
  for (int i = 0; i < lp.num_row_; i++)
    if (rmax[i] != 0)
      lp.scale_.row[i] = clampFactor(std::pow(2.0, std::floor(std::log2(1.0 / rmax[i]) + 0.5)), min_allow, max_allow);
  double new_min = kHgInf, new_max = 0;
  for (int j = 0; j < lp.num_col_; j++) {
    double w = 0;
    for (int k = a.start_[j]; k < a.start_[j + 1]; k++) {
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
  if (!(improvement > 1.0)) {
    a.unapplyScale(lp.scale_);
    if (options.log_dev_level)
      hgLogDev(options.log_options, HgLogType::kInfo,
               "Scaling: Improvement factor %0.4g < %0.4g required, so no scaling applied", improvement, 1.0);
    return false;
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

HgStatus applyScalingToLpCol(HgLp& lp, int col, double s) {
  if (col < 0 || col >= lp.num_col_ || s == 0) return HgStatus::Error;
  lp.a_matrix_.scaleCol(col, s);
  lp.col_cost_[col] *= s;
  if (s > 0) {
    lp.col_lower_[col] /= s;
    lp.col_upper_[col] /= s;
  } else {
    const double lo = lp.col_lower_[col];
    lp.col_lower_[col] = lp.col_upper_[col] / s;
    lp.col_upper_[col] = lo / s;
  }
  return HgStatus::Ok;
}

HgStatus applyScalingToLpRow(HgLp& lp, int row, double s) {
  if (row < 0 || row >= lp.num_row_ || s == 0) return HgStatus::Error;
  lp.a_matrix_.scaleRow(row, s);
  if (s > 0) {
    lp.row_lower_[row] *= s;
    lp.row_upper_[row] *= s;
  } else {
    const double lo = lp.row_lower_[row];
    lp.row_lower_[row] = s * lp.row_upper_[row];
    lp.row_upper_[row] = lo * s;
  }
  return HgStatus::Ok;
}

// ---------------------------------------------------------------------------------------------
// Assessment

bool lpDimensionsOk(const std::string& message, const HgLp& lp, const HgLogOptions& log_options) {
  const bool ok = lp.dimensionsOk(message);
  if (!ok)
    hgLogUser(log_options, HgLogType::kError, "LP Dimension error in %s: vector sizes do not match %d columns and %d rows\n",
              message.c_str(), lp.num_col_, lp.num_row_);
  return ok;
}

namespace {
HgStatus assessBoundsOf(const HgOptions& options, const char* type, std::vector<double>& lower,
                        std::vector<double>& upper) {
  HgStatus status = HgStatus::Ok;
  const double inf = options.infinite_bound;
  for (size_t k = 0; k < lower.size(); k++) {
    if (std::isnan(lower[k]) || std::isnan(upper[k])) {
      hgLogUser(options.log_options, HgLogType::kError, "%-3s %12d has NaN bound\n", type, static_cast<int>(k));
      return HgStatus::Error;
    }
    if (lower[k] <= -inf) lower[k] = -kHgInf;
    if (upper[k] >= inf) upper[k] = kHgInf;
    if (lower[k] >= inf) {
      hgLogUser(options.log_options, HgLogType::kError, "%-3s  %12d has lower bound of %12g >= %12g\n", type,
                static_cast<int>(k), lower[k], inf);
      status = HgStatus::Error;
    }
    if (upper[k] <= -inf) {
      hgLogUser(options.log_options, HgLogType::kError, "%-3s  %12d has upper bound of %12g <= %12g\n", type,
                static_cast<int>(k), upper[k], -inf);
      status = HgStatus::Error;
    }
    if (lower[k] > upper[k] && status != HgStatus::Error) {
      hgLogUser(options.log_options, HgLogType::kWarning, "%-3s  %12d has inconsistent bounds [%12g, %12g]\n", type,
                static_cast<int>(k), lower[k], upper[k]);
      status = worseStatus(status, HgStatus::Warning);
    }
  }
  return status;
}
}  // namespace

HgStatus assessLp(HgLp& lp, const HgOptions& options) {
  if (!lpDimensionsOk("assessLp", lp, options.log_options)) return HgStatus::Error;
  HgStatus status = HgStatus::Ok;
  for (int j = 0; j < lp.num_col_; j++) {
    if (std::isnan(lp.col_cost_[j])) {
      hgLogUser(options.log_options, HgLogType::kError, "Col  %12d has NaN cost\n", j);
      return HgStatus::Error;
    }
    if (std::fabs(lp.col_cost_[j]) >= options.infinite_cost) {
      lp.col_cost_[j] = lp.col_cost_[j] > 0 ? kHgInf : -kHgInf;
      lp.has_infinite_cost_ = true;
    }
  }
  status = worseStatus(status, assessBoundsOf(options, "Col", lp.col_lower_, lp.col_upper_));
  if (status == HgStatus::Error) return status;
  status = worseStatus(status, assessBoundsOf(options, "Row", lp.row_lower_, lp.row_upper_));
  if (status == HgStatus::Error) return status;
  const HgStatus m = lp.a_matrix_.assess(options.log_options, "LP", options.small_matrix_value, options.large_matrix_value);
  status = worseStatus(status, m);
  if (status == HgStatus::Error) return status;
  lp.a_matrix_.exactResize();
  return status;
}

}  // namespace vavo
