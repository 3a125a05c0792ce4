// The simplex engine's factor: the linear-algebra layer's pointers, the build with the repair of a
// rank-deficient basis, the update, the solves on a model's LP, the reinversion on numerical
// trouble, backtracking to the last nonsingular basis and the accuracy checks.
#include <algorithm>
#include <cmath>

#include "vavo/io/HgIO.hpp"
#include "vavo/simplex/SimplexDataK.hpp"

namespace vavo {

// ----------------------------------------------------------------------------------------------
// Linear algebra layer

// The factor holds the basis of the scaled LP: the solves for an LP held unscaled go through its
// scale factors.
void SimplexDataK::setNlaPointersForLpAndScale(const HgLp& lp) { simplex_nla_.setLpAndScalePointers(&lp); }

void SimplexDataK::setNlaPointersForTrans(const HgLp& lp) {
  setNlaPointersForLpAndScale(lp);
  simplex_nla_.setBasicIndexPointers(basis_.basicIndex_.data());
}

void SimplexDataK::setNlaRefactorInfo() {
  RefactorInfo& to = simplex_nla_.factor_.refactor_info;
  const RefactorInfo& from = factor_record_.refactor_info;
  to.pivot_var = from.pivot_var;
  to.pivot_row = from.pivot_row;
  to.pivot_type = from.pivot_type;
  to.build_synthetic_tick = from.build_synthetic_tick;
  to.use = true;
}

const HgSparseMatrix* SimplexDataK::getScaledAMatrixPointer() {
  // An LP held unscaled that has scale factors is factored through a scaled copy of its matrix.
  if (lp_.scale_.has_scaling && !lp_.is_scaled_) {
    scaled_a_matrix_ = lp_.a_matrix_;
    scaled_a_matrix_.applyScale(lp_.scale_);
    return &scaled_a_matrix_;
  }
  return &lp_.a_matrix_;
}

int SimplexDataK::computeFactor() {
  if (status_.has_fresh_invert) return 0;
  clearBadBasisChange();
  hgAssert(lpFactorRowCompatible(), "SimplexDataK::computeFactor: lpFactorRowCompatible");
  simplex_nla_.factor_.update_method = info_.update_method;
  analysis_.simplexTimerStart(InvertClock);
  const int deficiency = simplex_nla_.invert();
  analysis_.simplexTimerStop(InvertClock);
  factor_record_.refactor_info = simplex_nla_.factor_.refactor_info;
  factor_record_.nonbasicMove = basis_.nonbasicMove_;
  factor_record_.valid = true;
  if (analysis_.analyse_factor_data) analysis_.updateInvertFormData(simplex_nla_.factor_);
  pivots_at_build_ = basis_.debug_update_count;
  debug_invert_error_ = false;
  // Held before the check below, which looks only at a factor that is held; a rank-deficient build
  // is checked at the deeper level, its repair being the callers'.
  status_.has_invert = true;
  debugNlaCheckOwnInvert("SimplexDataK::computeFactor - original", deficiency > 0 ? 2 : -1);
  info_.update_count = 0;
  simplex_stats_.num_invert++;
  status_.has_invert = deficiency == 0;
  status_.has_fresh_invert = deficiency == 0;
  return deficiency;
}

HgStatus SimplexDataK::initialiseSimplexLpBasisAndFactor(bool only_from_known_basis) {
  if (!status_.has_basis) setBasis();
  lp_.a_matrix_.ensureColwise();
  const HgSparseMatrix* factor_a_matrix = getScaledAMatrixPointer();
  if (status_.has_nla) {
    simplex_nla_.setPointers(&lp_, factor_a_matrix, nullptr, options_, timer_, &analysis_);
    // The basis storage may have moved since the factor was set up.
    simplex_nla_.setBasicIndexPointers(basis_.basicIndex_.data());
    simplex_nla_.factor_.update_method = info_.update_method;
  } else {
    simplex_nla_.setup(&lp_, basis_.basicIndex_.data(), options_, timer_, &analysis_, factor_a_matrix,
                       info_.factor_pivot_threshold, info_.update_method);
    status_.has_nla = true;
    clearNlaInvertStatus();
  }
  if (status_.has_invert) return HgStatus::Ok;
  const int deficiency = computeFactor();
  if (deficiency) {
    hgLogDev(options_->log_options, HgLogType::kInfo,
             "SimplexDataK::initialiseSimplexLpBasisAndFactor (%s) Rank_deficiency %d: Id = %d; UpdateCount = %d\n",
             basis_.debug_origin_name.c_str(), deficiency, basis_.debug_id, basis_.debug_update_count);
    if (only_from_known_basis) {
      hgLogDev(options_->log_options, HgLogType::kError, "Supposed to be a full-rank basis, but incorrect\n");
      return HgStatus::Error;
    }
    // The build put logicals in place of the dependent basic variables: the flags follow.
    handleRankDeficiency();
    status_.has_basis = false;
    invalidateBasisArtifacts();
    setNonbasicMove();
    status_.has_basis = true;
    status_.has_invert = true;
    status_.has_fresh_invert = true;
  }
  resetSyntheticClock();
  return HgStatus::Ok;
}

void SimplexDataK::updateFactor(HVector* column, HVector* row_ep, int* iRow, int* hint) {
  analysis_.simplexTimerStart(UpdateFactorClock);
  // The alternate product form takes the leaving variable's column from the factor's basic index,
  // which updatePivots has already given to the entering one.
  const bool restore_leaving = simplex_nla_.factor_.update_method == kUpdateMethodApf && column->next == nullptr &&
                               *iRow == last_update_row_out_ && last_update_variable_out_ >= 0;
  if (restore_leaving) std::swap(basis_.basicIndex_[*iRow], last_update_variable_out_);
  simplex_nla_.update(column, row_ep, iRow, hint);
  if (restore_leaving) std::swap(basis_.basicIndex_[*iRow], last_update_variable_out_);
  last_update_row_out_ = -1;
  analysis_.simplexTimerStop(UpdateFactorClock);
  status_.has_invert = true;
  status_.has_fresh_invert = false;
  status_.has_fresh_rebuild = false;
  if (info_.update_count >= info_.update_limit) *hint = kRebuildReasonUpdateLimitReached;
  // Once the solves since the factorization have cost as much as it did, a fresh one is cheaper.
  if (total_synthetic_tick_ >= build_synthetic_tick_ && info_.update_count >= 50)
    *hint = kRebuildReasonSyntheticClockSaysInvert;
  // An updated factor found inaccurate asks for a fresh one. The check needs the basis the factor
  // represents: the serial algorithms change the basis after the factor, so their check is made
  // by updatePivots and acted on at the next update.
  if (options_->debug_level > 0) {
    if (factorMatchesBasis() &&
        debugNlaCheckOwnInvert("SimplexDataK::updateFactor", options_->debug_level - 1) == HgDebugStatus::kError)
      debug_invert_error_ = true;
    if (debug_invert_error_) *hint = kRebuildReasonPossiblySingularBasis;
    debug_invert_error_ = false;
  }
}

void SimplexDataK::lpUnitBtran(const HgLp& lp, int row, double value, HVector& row_ep) {
  const int num_row = lp.num_row_;
  setNlaPointersForLpAndScale(lp);
  if (row_ep.size != num_row) row_ep.setup(num_row);
  row_ep.clear();
  if (num_row == 0) return;
  row_ep.array[row] = value;
  row_ep.index[0] = row;
  row_ep.count = 1;
  row_ep.pack_flag = true;
  simplex_nla_.btran(row_ep, info_.row_ep_density);
}

void SimplexDataK::ftran(HVector& column, double expected_density) { simplex_nla_.ftran(column, expected_density); }

bool SimplexDataK::reinvertOnNumericalTrouble(const std::string& method_name, double& measure, double alpha_from_col,
                                              double alpha_from_row, double tolerance) {
  const double abs_col = std::fabs(alpha_from_col), abs_row = std::fabs(alpha_from_row);
  const double min_abs = std::min(abs_col, abs_row);
  const double diff = std::fabs(abs_col - abs_row);
  measure = diff / min_abs;
  const bool trouble = info_.update_count > 0 && measure > tolerance;
  debugReportReinvertOnNumericalTrouble(method_name, measure, alpha_from_col, alpha_from_row, tolerance, trouble);
  if (trouble) {
    // Pivots that disagree ask for a more stable factorization: raise the Markowitz threshold.
    const double t = info_.factor_pivot_threshold;
    double cap = t;
    if (t < 0.1)
      cap = 0.1;
    else if (t < 0.5 && info_.update_count < 10)
      cap = 0.5;
    const double new_threshold = std::min(5 * t, cap);
    if (new_threshold > t) {
      hgLogUser(options_->log_options, HgLogType::kWarning, "   Increasing Markowitz threshold to %g\n",
                new_threshold);
      info_.factor_pivot_threshold = new_threshold;
      simplex_nla_.setPivotThreshold(new_threshold);
    }
  }
  return trouble;
}

void SimplexDataK::putBacktrackingBasis() {
  const int nr = lp_.num_row_, nt = lp_.num_col_ + nr;
  analysis_.simplexTimerStart(PermWtClock);
  scattered_dual_edge_weight_.resize(nt);
  if (static_cast<int>(dual_edge_weight_.size()) >= nr)
    for (int i = 0; i < nr; i++) scattered_dual_edge_weight_[basis_.basicIndex_[i]] = dual_edge_weight_[i];
  analysis_.simplexTimerStop(PermWtClock);
  putBacktrackingBasis(basis_.basicIndex_);
}

void SimplexDataK::putBacktrackingBasis(const std::vector<int>& basic_index) {
  const int nt = lp_.num_col_ + lp_.num_row_;
  info_.backtracking_basis_valid = true;
  info_.backtracking_basis = basis_;
  info_.backtracking_basis.basicIndex_ = basic_index;
  info_.backtracking_costs_shifted = info_.costs_shifted;
  info_.backtracking_costs_perturbed = info_.costs_perturbed;
  info_.backtracking_bounds_shifted = info_.bounds_shifted;
  info_.backtracking_bounds_perturbed = info_.bounds_perturbed;
  info_.backtrackingWorkShift_ = info_.workShift_;
  scattered_dual_edge_weight_.resize(nt);
  info_.backtrackingEdgeWeight_.assign(scattered_dual_edge_weight_.begin(), scattered_dual_edge_weight_.begin() + nt);
}

bool SimplexDataK::getBacktrackingBasis() {
  if (!info_.backtracking_basis_valid) return false;
  const int nt = lp_.num_col_ + lp_.num_row_;
  basis_ = info_.backtracking_basis;
  info_.costs_shifted = info_.backtracking_costs_shifted != 0;
  info_.costs_perturbed = info_.backtracking_costs_perturbed != 0;
  info_.bounds_shifted = info_.backtracking_bounds_shifted != 0;
  info_.bounds_perturbed = info_.backtracking_bounds_perturbed != 0;
  info_.workShift_ = info_.backtrackingWorkShift_;
  scattered_dual_edge_weight_.resize(nt);
  std::copy(info_.backtrackingEdgeWeight_.begin(), info_.backtrackingEdgeWeight_.begin() + nt,
            scattered_dual_edge_weight_.begin());
  return true;
}

bool SimplexDataK::getNonsingularInverse(int) {
  const int nr = lp_.num_row_, nt = lp_.num_col_ + nr;
  const std::vector<int> basic_index = basis_.basicIndex_;
  const int k = info_.update_count;
  // Dual edge weights follow their basic variable through the row permutation of the build and
  // through backtracking.
  const bool weights = static_cast<int>(dual_edge_weight_.size()) >= nr;
  {
    SimplexClockScope clock_scope(analysis_, PermWtClock);
    scattered_dual_edge_weight_.resize(nt);
    if (weights)
      for (int i = 0; i < nr; i++) scattered_dual_edge_weight_[basis_.basicIndex_[i]] = dual_edge_weight_[i];
  }
  const int deficiency = computeFactor();
  if (deficiency == 0) {
    putBacktrackingBasis(basic_index);
    info_.backtracking_ = false;
    info_.update_limit = options_->simplex_update_limit;
  } else {
    hgLogDev(options_->log_options, HgLogType::kInfo,
             "SimplexDataK::getNonsingularInverse Rank_deficiency: solve %d (Iteration %d)\n", debug_solve_call_num_,
             iteration_count_);
    const uint64_t deficient_hash = basis_.hash;
    if (!info_.backtracking_basis_valid || !getBacktrackingBasis()) return false;
    info_.backtracking_ = true;
    visited_bases_.clear();
    visited_bases_.insert(basis_.hash);
    visited_bases_.insert(deficient_hash);
    status_.has_ar_matrix = false;
    status_.has_fresh_rebuild = false;
    status_.has_dual_objective = false;
    status_.has_primal_objective = false;
    if (computeFactor() != 0 || k <= 1) return false;
    const int old_limit = info_.update_limit;
    info_.update_limit = k / 2;
    hgLogDev(options_->log_options, HgLogType::kWarning,
             "Rank deficiency of %d after %d simplex updates, so backtracking: max updates reduced from %d to %d\n",
             deficiency, k, old_limit, info_.update_limit);
  }
  if (weights) {
    SimplexClockScope clock_scope(analysis_, PermWtClock);
    for (int i = 0; i < nr; i++) dual_edge_weight_[i] = scattered_dual_edge_weight_[basis_.basicIndex_[i]];
  }
  return true;
}

// The factor against the engine's own LP, which it was built from, in the middle of a solve.
HgDebugStatus SimplexDataK::debugNlaCheckOwnInvert(const std::string& message, int alt_debug_level) {
  const HgLp* lp = simplex_nla_.lp_;
  const HgScale* scale = simplex_nla_.scale_;
  setNlaPointersForLpAndScale(lp_);
  const HgDebugStatus status = debugNlaCheckInvert(message, alt_debug_level);
  simplex_nla_.lp_ = lp;
  simplex_nla_.scale_ = scale;
  return status;
}

// Accuracy of the factor: B x = b and B^T x = b for a random x, with B formed from the LP the
// linear-algebra layer points at (so in that LP's units); at level 3 also every column and row of B.
HgDebugStatus SimplexDataK::debugNlaCheckInvert(const std::string& message, int alt_debug_level) const {
  if (options_ == nullptr || !status_.has_invert) return HgDebugStatus::kNotChecked;
  return simplex_nla_.debugCheckInvert(message, alt_debug_level);
}

}  // namespace vavo
