#include "vavo/simplex/SimplexDataK.hpp"

#include <algorithm>
#include <cmath>

#include "vavo/io/HgIO.hpp"
#include "vavo/simplex/HEkkDual.hpp"
#include "vavo/simplex/PrimalSimplexK.hpp"
#include "vavo/solver/HgTaskExecutor.hpp"
#include "vavo/util/HgUtils.hpp"

namespace vavo {

void SimplexBasis::clear() {
  basicIndex_.clear();
  nonbasicFlag_.clear();
  nonbasicMove_.clear();
  hash = 0;
  debug_id = -1;
  debug_update_count = -1;
  debug_origin_name = "None";
}

void SimplexBasis::setup(int num_col, int num_row) {
  basicIndex_.resize(num_row);
  nonbasicFlag_.resize(num_col + num_row);
  nonbasicMove_.resize(num_col + num_row);
}

// ----------------------------------------------------------------------------------------------
// Linear algebra layer

// ----------------------------------------------------------------------------------------------
// State and lifecycle

void SimplexDataK::clear() {
  clearEkkLp();
  clearEkkDualize();
  clearEkkData();
  clearEkkDualEdgeWeightData();
  clearEkkPointers();
  basis_.clear();
  simplex_nla_.clear();
  clearEkkAllStatus();
  clearRayRecords();
}

void SimplexDataK::clearEkkLp() {
  lp_.clear();
  lp_name_.clear();
}

void SimplexDataK::clearEkkDualize() {
  saved_col_cost_.clear();
  saved_col_lower_.clear();
  saved_col_upper_.clear();
  saved_row_lower_.clear();
  saved_row_upper_.clear();
  saved_a_matrix_.clear();
  boxed_variables_.clear();
  boxed_constraints_.clear();
}

void SimplexDataK::clearEkkDataInfo() {
  HgSimplexInfo& info = info_;
  for (std::vector<double>* v :
       {&info.workCost_, &info.workDual_, &info.workShift_, &info.workLower_, &info.workUpper_, &info.workRange_,
        &info.workValue_, &info.workLowerShift_, &info.workUpperShift_, &info.baseLower_, &info.baseUpper_,
        &info.baseValue_, &info.randomValue_, &info.backtrackingWorkShift_, &info.backtrackingEdgeWeight_})
    v->clear();
  info.totalPermutation_.clear();
  info.columnPermutation_.clear();
  info.devex_index_.clear();
  info.backtracking_basis.clear();
  info.backtracking_ = false;
  info.backtracking_basis_valid = false;
  info.backtracking_costs_shifted = 0;
  info.backtracking_costs_perturbed = 0;
  info.backtracking_bounds_shifted = 0;
  info.backtracking_bounds_perturbed = 0;
  info.simplex_strategy = 0;
  info.dual_edge_weight_strategy = 0;
  info.price_strategy = 0;
  info.dual_simplex_cost_perturbation_multiplier = 1;
  info.primal_simplex_phase1_cost_perturbation_multiplier = 1;
  info.primal_simplex_bound_perturbation_multiplier = 1;
  info.allow_dual_steepest_edge_to_devex_switch = false;
  info.dual_steepest_edge_weight_log_error_threshold = 0;
  info.report_suppressed = false;
  info.store_squared_primal_infeasibility = false;
  info.allow_cost_shifting = true;
  info.allow_cost_perturbation = true;
  info.allow_bound_perturbation = true;
  info.costs_shifted = false;
  info.costs_perturbed = false;
  info.bounds_shifted = false;
  info.bounds_perturbed = false;
  info.num_primal_infeasibilities = -1;
  info.max_primal_infeasibility = kHgInf;
  info.sum_primal_infeasibilities = kHgInf;
  info.num_dual_infeasibilities = -1;
  info.max_dual_infeasibility = kHgInf;
  info.sum_dual_infeasibilities = kHgInf;
  info.dual_phase1_iteration_count = 0;
  info.dual_phase2_iteration_count = 0;
  info.primal_phase1_iteration_count = 0;
  info.primal_phase2_iteration_count = 0;
  info.primal_bound_swap = 0;
  info.min_concurrency = 1;
  info.num_concurrency = 1;
  info.max_concurrency = 8;
  info.update_count = 0;
  info.dual_objective_value = 0;
  info.primal_objective_value = 0;
  info.updated_dual_objective_value = 0;
  info.updated_primal_objective_value = 0;
  info.num_basic_logicals = 0;
}

void SimplexDataK::clearEkkData() {
  clearEkkDataInfo();
  model_status_ = HgModelStatus::kNotset;
  simplex_in_scaled_space_ = false;
  ar_matrix_.clear();
  scaled_a_matrix_.clear();
  cost_scale_ = 1;
  iteration_count_ = 0;
  dual_simplex_cleanup_level_ = 0;
  dual_simplex_phase1_cleanup_level_ = 0;
  previous_cycling_iteration_ = -2147483647;
  solve_bailout_ = 0;
  called_return_from_solve_ = false;
  exit_algorithm_ = SimplexAlgorithm::kNone;
  return_primal_solution_status_ = 0;
  return_dual_solution_status_ = 0;
  proof_index_.clear();
  proof_value_.clear();
  dual_ray_record_.clear();
  primal_ray_record_.clear();
  build_synthetic_tick_ = 0;
  total_synthetic_tick_ = 0;
  debug_solve_call_num_ = 0;
  time_report_ = false;
  debug_initial_build_synthetic_tick_ = 0;
  debug_solve_report_ = false;
  debug_iteration_report_ = false;
  debug_basis_report_ = false;
  debug_dual_feasible_ = false;
  debug_max_relative_dse_weight_error_ = 0;
  bad_basis_change_.clear();
  factor_lp_scaled_ = false;
  factor_from_earlier_solve_ = false;
  factor_col_scale_.clear();
  factor_row_scale_.clear();
}

void SimplexDataK::clearEkkDualEdgeWeightData() {
  dual_edge_weight_.clear();
  scattered_dual_edge_weight_.clear();
}

void SimplexDataK::clearEkkControlInfo() {
  HgSimplexInfo& info = info_;
  info.control_iteration_count0 = 0;
  info.col_aq_density = 0;
  info.row_ep_density = 0;
  info.row_ap_density = 0;
  info.row_DSE_density = 0;
  info.col_steepest_edge_density = 0;
  info.col_basic_feasibility_change_density = 0;
  info.row_basic_feasibility_change_density = 0;
  info.col_BFRT_density = 0;
  info.primal_col_density = 0;
  info.dual_col_density = 0;
  info.costly_DSE_frequency = 0;
  info.num_costly_DSE_iteration = 0;
  info.costly_DSE_measure = 0;
  info.average_log_low_DSE_weight_error = 0;
  info.average_log_high_DSE_weight_error = 0;
}

void SimplexDataK::clearEkkNlaInfo() {
  info_.factor_pivot_threshold = 0;
  info_.update_limit = 0;
}

void SimplexDataK::clearEkkPointers() {
  callback_ = nullptr;
  options_ = nullptr;
  timer_ = nullptr;
}

void SimplexDataK::clearEkkAllStatus() {
  const bool dualized = status_.lp_dualized, permuted = status_.lp_permuted;
  status_ = SimplexStatusFlags();
  status_.lp_dualized = dualized;
  status_.lp_permuted = permuted;
}

void SimplexDataK::clearEkkDataStatus() {
  status_.has_ar_matrix = false;
  status_.has_dual_steepest_edge_weights = false;
  status_.has_fresh_rebuild = false;
  status_.has_dual_objective = false;
  status_.has_primal_objective = false;
}

void SimplexDataK::clearNlaStatus() {
  status_.has_basis = false;
  status_.has_nla = false;
  clearNlaInvertStatus();
}

void SimplexDataK::clearNlaInvertStatus() {
  status_.has_invert = false;
  status_.has_fresh_invert = false;
}

void SimplexDataK::clearRayRecords() {
  dual_ray_record_.clear();
  primal_ray_record_.clear();
  status_.has_dual_ray = false;
  status_.has_primal_ray = false;
}

void SimplexDataK::invalidate() {
  clearEkkAllStatus();
  clearRayRecords();
  simplex_stats_ = HgSimplexStats();
}

void SimplexDataK::invalidateBasisMatrix() {
  status_.has_basis = false;
  status_.has_nla = false;
  invalidateBasisArtifacts();
}

void SimplexDataK::invalidateBasis() {
  status_.has_basis = false;
  invalidateBasisArtifacts();
}

void SimplexDataK::invalidateBasisArtifacts() {
  status_.has_ar_matrix = false;
  status_.has_dual_steepest_edge_weights = false;
  status_.has_invert = false;
  status_.has_fresh_invert = false;
  status_.has_fresh_rebuild = false;
  status_.has_dual_objective = false;
  status_.has_primal_objective = false;
  clearRayRecords();
}

void SimplexDataK::updateStatus(LpAction action) {
  switch (action) {
    case kLpActionDimensions:
    case kLpActionScaledCol:
    case kLpActionScaledRow:
      invalidateBasisMatrix();
      break;
    case kLpActionNewCosts:
    case kLpActionNewBounds:
      // The basis, its factor and its edge weights stay valid: only the values are stale, and a ray
      // proves nothing about the changed LP.
      status_.has_fresh_rebuild = false;
      status_.has_dual_objective = false;
      status_.has_primal_objective = false;
      clearRayRecords();
      break;
    case kLpActionNewBasis:
      invalidateBasis();
      break;
    case kLpActionNewCols:
    case kLpActionNewCoefficient:
    case kLpActionNewRows:
    case kLpActionDelCols:
    case kLpActionDelRows:
      clear();
      break;
    case kLpActionBacktracking:
      status_.has_ar_matrix = false;
      status_.has_fresh_rebuild = false;
      status_.has_dual_objective = false;
      status_.has_primal_objective = false;
      break;
    default:
      break;
  }
}

void SimplexDataK::addCols(const HgLp&, const HgSparseMatrix&) { clear(); }
void SimplexDataK::addRows(const HgLp&, const HgSparseMatrix&) { clear(); }
void SimplexDataK::deleteCols(const HgIndexCollection&) { clear(); }
void SimplexDataK::deleteRows(const HgIndexCollection&) { clear(); }

void SimplexDataK::setSimplexOptions() {
  HgSimplexInfo& info = info_;
  info.dual_edge_weight_strategy = options_->simplex_dual_edge_weight_strategy;
  info.price_strategy = options_->simplex_price_strategy;
  info.dual_simplex_cost_perturbation_multiplier = options_->dual_simplex_cost_perturbation_multiplier;
  info.primal_simplex_bound_perturbation_multiplier = options_->primal_simplex_bound_perturbation_multiplier;
  info.factor_pivot_threshold = options_->factor_pivot_threshold;
  info.update_limit = options_->simplex_update_limit;
  random_.setSeed(static_cast<uint32_t>(options_->random_seed));
  info.store_squared_primal_infeasibility = true;
}

void SimplexDataK::updateSimplexOptions() {
  info_.dual_simplex_cost_perturbation_multiplier = options_->dual_simplex_cost_perturbation_multiplier;
  info_.primal_simplex_bound_perturbation_multiplier = options_->primal_simplex_bound_perturbation_multiplier;
}

void SimplexDataK::initialiseEkk() {
  if (status_.lp_initialised) return;
  setSimplexOptions();
  initialiseControl();
  initialiseSimplexLpRandomVectors();
  simplex_nla_.clear();
  bad_basis_change_.clear();
  status_.lp_initialised = true;
}

void SimplexDataK::allocateWorkAndBaseArrays() {
  const int nt = lp_.num_col_ + lp_.num_row_, nr = lp_.num_row_;
  HgSimplexInfo& info = info_;
  for (std::vector<double>* v : {&info.workCost_, &info.workDual_, &info.workShift_, &info.workLower_, &info.workUpper_,
                                 &info.workRange_, &info.workValue_, &info.workLowerShift_, &info.workUpperShift_})
    v->resize(nt, 0.0);
  // devex_index_ is sized by the Devex framework when one is set up: empty, it says there is none.
  info.baseLower_.resize(nr, 0.0);
  info.baseUpper_.resize(nr, 0.0);
  info.baseValue_.resize(nr, 0.0);
}

void SimplexDataK::initialiseSimplexLpRandomVectors() {
  const int nc = lp_.num_col_, nt = nc + lp_.num_row_;
  if (nt == 0) return;
  HgSimplexInfo& info = info_;
  auto shuffle = [&](std::vector<int>& v) {
    for (int i = static_cast<int>(v.size()); i > 1; i--) std::swap(v[random_.integer(i)], v[i - 1]);
  };
  // Drawn anew only for new dimensions: a warm re-solve breaks its ties as the solve before it did,
  // and the thousands of re-solves of a MIP do not pay for a shuffle each.
  if (nc > 0 && static_cast<int>(info.columnPermutation_.size()) != nc) {
    info.columnPermutation_.resize(nc);
    for (int j = 0; j < nc; j++) info.columnPermutation_[j] = j;
    shuffle(info.columnPermutation_);
  }
  if (static_cast<int>(info.totalPermutation_.size()) != nt) {
    info.totalPermutation_.resize(nt);
    for (int v = 0; v < nt; v++) info.totalPermutation_[v] = v;
    shuffle(info.totalPermutation_);
  }
  // The perturbation fractions depend on the seed and the dimensions alone, so that the costs of a
  // warm re-solve are perturbed as those of the solve before it and its basis stays dual feasible.
  if (static_cast<int>(info.randomValue_.size()) != nt) {
    HgRandom fractions(static_cast<uint32_t>(options_ != nullptr ? options_->random_seed : 0));
    info.randomValue_.resize(nt);
    for (int v = 0; v < nt; v++) info.randomValue_[v] = fractions.fraction();
  }
}

void SimplexDataK::moveLp(HgLpSolverObject& so) {
  HgLp& lp = so.lp_;
  lp_ = std::move(lp);
  lp.is_moved_ = true;
  lp_.is_moved_ = false;
  simplex_in_scaled_space_ = lp_.is_scaled_;
  setPointers(&so.options_, &so.timer_, &so.callback_);
  initialiseEkk();
  status_.has_ar_matrix = false;
  // The factor belongs to the matrix it was built from: the LP held scaled when it was held unscaled
  // then, or with other scale factors, needs a new one. Held as before (a re-solve after new bounds
  // or costs), the matrix is the same and it stays. The edge weights stay in any case, as estimates.
  const bool same_matrix =
      factor_lp_scaled_ == lp_.is_scaled_ &&
      (!lp_.is_scaled_ || (factor_col_scale_ == lp_.scale_.col && factor_row_scale_ == lp_.scale_.row));
  if (!same_matrix) clearNlaInvertStatus();
}

// The factor holds the basis of the LP as the engine held it at the build: of the scaled LP, whose
// solves for an LP held unscaled go through the scale factors, or of the unscaled LP of a clean-up
// solve, whose solves need none.
void SimplexDataK::setNlaPointersForLpAndScale(const HgLp& lp) {
  simplex_nla_.setLpAndScalePointers(&lp);
  if (!factor_lp_scaled_) simplex_nla_.scale_ = nullptr;
}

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
  // The factor works on lp_'s own matrix; an unscaled LP with scaling gets a scaled copy.
  if (lp_.scale_.has_scaling && !lp_.is_scaled_) {
    scaled_a_matrix_ = lp_.a_matrix_;
    scaled_a_matrix_.applyScale(lp_.scale_);
    return &scaled_a_matrix_;
  }
  return &lp_.a_matrix_;
}

HgStatus SimplexDataK::setBasis(const HgBasis& basis) {
  const int nc = lp_.num_col_, nr = lp_.num_row_;
  if (static_cast<int>(basis.col_status.size()) != nc || static_cast<int>(basis.row_status.size()) != nr) {
    hgLogDev(options_->log_options, HgLogType::kError, "Supposed to be a vavo_solver basis, but not valid\n");
    return HgStatus::Error;
  }
  basis_.setup(nc, nr);
  int num_basic = 0;
  for (int v = 0; v < nc + nr; v++) {
    const bool is_col = v < nc;
    const HgBasisStatus s = is_col ? basis.col_status[v] : basis.row_status[v - nc];
    if (s == HgBasisStatus::kBasic) {
      if (num_basic >= nr) {
        hgLogDev(options_->log_options, HgLogType::kError, "Supposed to be a vavo_solver basis, but not valid\n");
        return HgStatus::Error;
      }
      basis_.basicIndex_[num_basic++] = v;
      basis_.nonbasicFlag_[v] = kNonbasicFlagFalse;
      basis_.nonbasicMove_[v] = kNonbasicMoveZe;
      continue;
    }
    basis_.nonbasicFlag_[v] = kNonbasicFlagTrue;
    // Moves over the logical's bounds [-upper, -lower].
    const double lower = is_col ? lp_.col_lower_[v] : -lp_.row_upper_[v - nc];
    const double upper = is_col ? lp_.col_upper_[v] : -lp_.row_lower_[v - nc];
    int8_t move = kNonbasicMoveZe;
    if (lower == upper) {
      move = kNonbasicMoveZe;
    } else if (is_col) {
      if (s == HgBasisStatus::kLower) move = lower > -kHgInf ? kNonbasicMoveUp : (upper < kHgInf ? kNonbasicMoveDn : kNonbasicMoveZe);
      else if (s == HgBasisStatus::kUpper) move = upper < kHgInf ? kNonbasicMoveDn : (lower > -kHgInf ? kNonbasicMoveUp : kNonbasicMoveZe);
      else move = lower > -kHgInf ? kNonbasicMoveUp : (upper < kHgInf ? kNonbasicMoveDn : kNonbasicMoveZe);
    } else {
      // A row at its lower activity bound has its logical at the upper bound.
      if (s == HgBasisStatus::kLower) move = upper < kHgInf ? kNonbasicMoveDn : (lower > -kHgInf ? kNonbasicMoveUp : kNonbasicMoveZe);
      else if (s == HgBasisStatus::kUpper) move = lower > -kHgInf ? kNonbasicMoveUp : (upper < kHgInf ? kNonbasicMoveDn : kNonbasicMoveZe);
      else move = lower > -kHgInf ? kNonbasicMoveUp : (upper < kHgInf ? kNonbasicMoveDn : kNonbasicMoveZe);
    }
    basis_.nonbasicMove_[v] = move;
  }
  if (num_basic != nr) {
    hgLogDev(options_->log_options, HgLogType::kError, "Supposed to be a vavo_solver basis, but not valid\n");
    return HgStatus::Error;
  }
  basis_.debug_id = basis.debug_id;
  basis_.debug_update_count = basis.debug_update_count;
  basis_.debug_origin_name = basis.debug_origin_name;
  basis_.hash = 0;
  int num_basic_logicals = 0;
  for (int i = 0; i < nr; i++) {
    basis_.hash = HgHashHelpers::addMod61(basis_.hash, HgHashHelpers::basisTerm(basis_.basicIndex_[i]));
    if (basis_.basicIndex_[i] >= nc) num_basic_logicals++;
  }
  info_.num_basic_logicals = num_basic_logicals;
  invalidateBasisArtifacts();
  status_.has_basis = true;
  return HgStatus::Ok;
}

HgStatus SimplexDataK::setBasis() {
  const int nc = lp_.num_col_, nr = lp_.num_row_;
  basis_.setup(nc, nr);
  for (int j = 0; j < nc; j++) {
    basis_.nonbasicFlag_[j] = kNonbasicFlagTrue;
    const double lower = lp_.col_lower_[j], upper = lp_.col_upper_[j];
    int8_t move;
    if (lower == upper) move = kNonbasicMoveZe;
    else if (lower > -kHgInf) move = (upper < kHgInf && std::fabs(upper) < std::fabs(lower)) ? kNonbasicMoveDn : kNonbasicMoveUp;
    else if (upper < kHgInf) move = kNonbasicMoveDn;
    else move = kNonbasicMoveZe;
    basis_.nonbasicMove_[j] = move;
  }
  for (int i = 0; i < nr; i++) {
    basis_.basicIndex_[i] = nc + i;
    basis_.nonbasicFlag_[nc + i] = kNonbasicFlagFalse;
    basis_.nonbasicMove_[nc + i] = kNonbasicMoveZe;
  }
  basis_.debug_origin_name = "SimplexDataK::setBasis - logical";
  basis_.hash = 0;
  for (int i = 0; i < nr; i++) basis_.hash = HgHashHelpers::addMod61(basis_.hash, HgHashHelpers::basisTerm(nc + i));
  info_.num_basic_logicals = nr;
  invalidateBasisArtifacts();
  status_.has_basis = true;
  return HgStatus::Ok;
}

// ----------------------------------------------------------------------------------------------
// Set-up for a solve

void SimplexDataK::initialiseForSolve() {
  const int nr = lp_.num_row_;
  lp_.a_matrix_.ensureColwise();
  if (!status_.has_basis) setBasis();
  // A factor updated by one method cannot go on with another.
  if (status_.has_invert && simplex_nla_.factor_.update_method != info_.update_method && info_.update_count > 0)
    clearNlaInvertStatus();
  if (!status_.has_nla) {
    simplex_nla_.setup(&lp_, basis_.basicIndex_.data(), options_, timer_, &analysis_, &lp_.a_matrix_,
                       info_.factor_pivot_threshold, info_.update_method);
    status_.has_nla = true;
    clearNlaInvertStatus();
  } else {
    simplex_nla_.setPointers(&lp_, &lp_.a_matrix_, nullptr, options_, timer_, &analysis_);
    // The basis storage may have moved since the factor was set up.
    simplex_nla_.setBasicIndexPointers(basis_.basicIndex_.data());
    simplex_nla_.factor_.update_method = info_.update_method;
  }
  updateSimplexOptions();
  initialiseSimplexLpRandomVectors();
  if (!status_.has_ar_matrix) initialisePartitionedRowwiseMatrix();
  allocateWorkAndBaseArrays();
  if (static_cast<int>(dual_edge_weight_.size()) != nr) {
    dual_edge_weight_.assign(nr, 1.0);
    status_.has_dual_steepest_edge_weights = false;
  }
  info_.update_limit = std::min(100 + nr / 100, 1000);
  info_.update_limit = std::min(info_.update_limit, std::max(1, options_->simplex_update_limit));
  update_limit_option_ = info_.update_limit;
  info_.factor_pivot_threshold = options_->factor_pivot_threshold;
  simplex_nla_.setPivotThreshold(info_.factor_pivot_threshold);
  info_.backtracking_basis_valid = false;
  info_.backtracking_ = false;
  info_.price_strategy = options_->simplex_price_strategy;
  info_.dual_edge_weight_strategy = options_->simplex_dual_edge_weight_strategy;
  info_.primal_edge_weight_strategy = options_->simplex_primal_edge_weight_strategy;
  // The working form of the LP as given: its costs, its bounds, the nonbasic values at their bounds.
  initialiseCost(SimplexAlgorithm::kPrimal, kSolvePhaseUnknown, false);
  initialiseBound(SimplexAlgorithm::kDual, kSolvePhase2, false);
  initialiseNonbasicValueAndMove();
  // Bad basis changes belong to the LP they were met on; a kept basis passed through every earlier
  // solve, and a fresh set of visited bases starts from it.
  bad_basis_change_.clear();
  visited_bases_.clear();
  visited_bases_.insert(basis_.hash);
  status_.solve_initialised = true;
}

void SimplexDataK::initialiseLpColCost() {
  const double sense = static_cast<double>(static_cast<int>(lp_.sense_));
  const double cost_scale = std::ldexp(1.0, options_ != nullptr ? options_->cost_scale_factor : 0);
  for (int j = 0; j < lp_.num_col_; j++) {
    info_.workCost_[j] = sense * cost_scale * lp_.col_cost_[j];
    info_.workShift_[j] = 0;
  }
}

void SimplexDataK::initialiseLpRowCost() {
  const int nc = lp_.num_col_;
  for (int i = 0; i < lp_.num_row_; i++) {
    info_.workCost_[nc + i] = 0;
    info_.workShift_[nc + i] = 0;
  }
}

void SimplexDataK::initialiseLpColBound() {
  for (int j = 0; j < lp_.num_col_; j++) {
    info_.workLower_[j] = lp_.col_lower_[j];
    info_.workUpper_[j] = lp_.col_upper_[j];
    info_.workRange_[j] = info_.workUpper_[j] - info_.workLower_[j];
    info_.workLowerShift_[j] = 0;
    info_.workUpperShift_[j] = 0;
  }
}

void SimplexDataK::initialiseLpRowBound() {
  const int nc = lp_.num_col_;
  for (int i = 0; i < lp_.num_row_; i++) {
    const int v = nc + i;
    info_.workLower_[v] = -lp_.row_upper_[i];
    info_.workUpper_[v] = -lp_.row_lower_[i];
    info_.workRange_[v] = info_.workUpper_[v] - info_.workLower_[v];
    info_.workLowerShift_[v] = 0;
    info_.workUpperShift_[v] = 0;
  }
}

void SimplexDataK::zeroBasicDuals() {
  for (int i = 0; i < lp_.num_row_; i++) info_.workDual_[basis_.basicIndex_[i]] = 0;
}

double SimplexDataK::getMaxAbsRowValue(int row) {
  if (!status_.has_ar_matrix) initialisePartitionedRowwiseMatrix();
  double max_abs = -1;
  for (int k = ar_matrix_.start_[row]; k < ar_matrix_.start_[row + 1]; k++)
    max_abs = std::max(max_abs, std::fabs(ar_matrix_.value_[k]));
  return max_abs;
}

void SimplexDataK::initialiseCost(SimplexAlgorithm algorithm, int solve_phase, bool perturb) {
  const int nc = lp_.num_col_, nr = lp_.num_row_;
  initialiseLpColCost();
  initialiseLpRowCost();
  info_.costs_perturbed = false;
  info_.costs_shifted = false;
  if (algorithm == SimplexAlgorithm::kPrimal || !perturb || solve_phase == kSolvePhase1 ||
      !info_.allow_cost_perturbation)
    return;
  const double multiplier = info_.dual_simplex_cost_perturbation_multiplier;
  if (multiplier == 0) return;
  // Perturb the costs of the columns away from the bound they sit on, with a base that follows the
  // largest cost (damped when large, capped when few variables are boxed), so that ties in the dual
  // ratio test break.
  const bool report = options_->output_flag;
  const HgLogOptions& log = options_->log_options;
  double max_abs_cost = 0, min_abs_cost = kHgInf, sum_abs_cost = 0;
  int num_nonzero_cost = 0;
  for (int j = 0; j < nc; j++) {
    const double abs_cost = std::fabs(info_.workCost_[j]);
    if (abs_cost == 0) continue;
    num_nonzero_cost++;
    max_abs_cost = std::max(max_abs_cost, abs_cost);
    min_abs_cost = std::min(min_abs_cost, abs_cost);
    sum_abs_cost += abs_cost;
  }
  if (report) {
    hgLogDev(log, HgLogType::kInfo, "Cost perturbation for %s\n", lp_.model_name_.c_str());
    const int percent = nc > 0 ? (100 * num_nonzero_cost) / nc : 0;
    if (num_nonzero_cost)
      hgLogDev(log, HgLogType::kInfo, "   Initially have %d nonzero costs (%3d%%) with min = %g; average = %g; max = %g\n",
               num_nonzero_cost, percent, min_abs_cost, sum_abs_cost / num_nonzero_cost, max_abs_cost);
    else
      hgLogDev(log, HgLogType::kInfo, "   Initially have %d nonzero costs (%3d%%) but perturb as if max cost was 1\n",
               num_nonzero_cost, percent);
  }
  if (num_nonzero_cost == 0) max_abs_cost = 1;
  if (max_abs_cost > 100) {
    max_abs_cost = std::sqrt(std::sqrt(max_abs_cost));
    if (report)
      hgLogDev(log, HgLogType::kInfo, "   Large so set max_abs_cost = sqrt(sqrt(max_abs_cost)) = %g\n", max_abs_cost);
  }
  int num_boxed = 0;
  for (int v = 0; v < nc + nr; v++)
    if (info_.workRange_[v] < 1e30) num_boxed++;
  const double boxed_rate = nc + nr > 0 ? static_cast<double>(num_boxed) / (nc + nr) : 0;
  if (boxed_rate < 0.01) {
    max_abs_cost = std::min(max_abs_cost, 1.0);
    if (report)
      hgLogDev(log, HgLogType::kInfo, "   Small boxedRate (%g) so set max_abs_cost = min(max_abs_cost, 1.0) = %g\n",
               boxed_rate, max_abs_cost);
  }
  const double base = 5e-7 * multiplier * max_abs_cost;
  cost_perturbation_base_ = base;
  cost_perturbation_max_abs_cost_ = max_abs_cost;
  if (report) {
    hgLogDev(log, HgLogType::kInfo, "   Perturbation column base = %g\n", base);
    hgLogDev(log, HgLogType::kInfo, "   Perturbation row    base = %g\n", 1e-12 * multiplier);
  }
  for (int j = 0; j < nc; j++) {
    const double lower = lp_.col_lower_[j], upper = lp_.col_upper_[j];
    const double c = info_.workCost_[j];
    if (lower == upper) continue;
    const double perturbation = base * (1 + info_.randomValue_[j]) * (1 + std::fabs(c));
    if (lower > -kHgInf && upper == kHgInf) {
      info_.workCost_[j] += perturbation;
    } else if (lower == -kHgInf && upper < kHgInf) {
      info_.workCost_[j] -= perturbation;
    } else if (lower > -kHgInf && upper < kHgInf) {
      info_.workCost_[j] += c >= 0 ? perturbation : -perturbation;
    }
  }
  // Every logical, those of equality rows too: a tiny spread that breaks ties among them.
  for (int i = 0; i < nr; i++) info_.workCost_[nc + i] += (0.5 - info_.randomValue_[nc + i]) * 1e-12 * multiplier;
  info_.costs_perturbed = true;
}

void SimplexDataK::initialiseBound(SimplexAlgorithm algorithm, int solve_phase, bool perturb) {
  const int nc = lp_.num_col_, nr = lp_.num_row_, nt = nc + nr;
  initialiseLpColBound();
  initialiseLpRowBound();
  info_.bounds_shifted = false;
  info_.bounds_perturbed = false;
  if (algorithm == SimplexAlgorithm::kPrimal) {
    const double multiplier = info_.primal_simplex_bound_perturbation_multiplier;
    if (!perturb || multiplier == 0 || !info_.allow_bound_perturbation) return;
    // Bounds move outward by a small random relative amount so that degenerate vertices are left.
    const double base = 5e-7 * multiplier;
    for (int v = 0; v < nt; v++) {
      double& lower = info_.workLower_[v];
      double& upper = info_.workUpper_[v];
      const bool nonbasic = basis_.nonbasicFlag_[v] != 0;
      if (nonbasic && lower == upper) continue;
      const double p = info_.randomValue_[v] * base;
      if (lower > -kHgInf) {
        if (lower < -1)
          lower += p * lower;
        else if (lower < 1)
          lower -= p;
        else
          lower -= p * lower;
      }
      if (upper < kHgInf) {
        if (upper < -1)
          upper -= p * upper;
        else if (upper < 1)
          upper += p;
        else
          upper += p * upper;
      }
      info_.workRange_[v] = upper - lower;
      if (!nonbasic) continue;
      if (basis_.nonbasicMove_[v] == kNonbasicMoveUp)
        info_.workValue_[v] = lower;
      else if (basis_.nonbasicMove_[v] == kNonbasicMoveDn)
        info_.workValue_[v] = upper;
    }
    for (int i = 0; i < nr; i++) {
      const int var = basis_.basicIndex_[i];
      info_.baseLower_[i] = info_.workLower_[var];
      info_.baseUpper_[i] = info_.workUpper_[var];
    }
    info_.bounds_perturbed = true;
    return;
  }
  if (solve_phase == kSolvePhase2) return;
  // Dual phase 1: every variable gets a box, so that flips keep the duals feasible; the optimum
  // of this problem is dual feasible for the original bounds exactly when its objective is zero.
  for (int v = 0; v < nt; v++) {
    double& lo = info_.workLower_[v];
    double& up = info_.workUpper_[v];
    if (lo == -kHgInf && up == kHgInf) {
      lo = -1000;
      up = 1000;
    } else if (lo == -kHgInf) {
      lo = -1;
      up = 0;
    } else if (up == kHgInf) {
      lo = 0;
      up = 1;
    } else {
      lo = 0;
      up = 0;
    }
    info_.workRange_[v] = up - lo;
  }
}

void SimplexDataK::initialiseNonbasicValueAndMove() {
  const int nt = lp_.num_col_ + lp_.num_row_;
  for (int v = 0; v < nt; v++) {
    if (!basis_.nonbasicFlag_[v]) {
      basis_.nonbasicMove_[v] = kNonbasicMoveZe;
      continue;
    }
    const double lo = info_.workLower_[v], up = info_.workUpper_[v];
    int8_t move = basis_.nonbasicMove_[v];
    double value;
    if (lo == up) {
      value = lo;
      move = kNonbasicMoveZe;
    } else if (lo > -kHgInf && up < kHgInf) {
      if (move != kNonbasicMoveDn) move = kNonbasicMoveUp;
      value = move == kNonbasicMoveUp ? lo : up;
    } else if (lo > -kHgInf) {
      move = kNonbasicMoveUp;
      value = lo;
    } else if (up < kHgInf) {
      move = kNonbasicMoveDn;
      value = up;
    } else {
      move = kNonbasicMoveZe;
      value = 0;
    }
    basis_.nonbasicMove_[v] = move;
    info_.workValue_[v] = value;
  }
}

int SimplexDataK::computeFactor() {
  if (status_.has_fresh_invert) return 0;
  // Dual edge weights follow their basic variable through the row permutation of the build.
  const int nr = lp_.num_row_, nc = lp_.num_col_;
  std::vector<double>& w = scattered_dual_edge_weight_;
  const bool keep_weights = status_.has_dual_steepest_edge_weights;
  if (keep_weights) {
    SimplexClockScope clock_scope(analysis_, PermWtClock);
    w.assign(nc + nr, 0.0);
    for (int i = 0; i < nr; i++) w[basis_.basicIndex_[i]] = dual_edge_weight_[i];
  }
  hgAssert(lpFactorRowCompatible(), "SimplexDataK::computeFactor: lpFactorRowCompatible");
  simplex_nla_.factor_.update_method = info_.update_method;
  analysis_.simplexTimerStart(InvertClock);
  const int deficiency = simplex_nla_.invert();
  analysis_.simplexTimerStop(InvertClock);
  if (analysis_.analyse_factor_data) analysis_.updateInvertFormData(simplex_nla_.factor_);
  clearBadBasisChange();
  visited_bases_.insert(basis_.hash);
  simplex_stats_.num_invert++;
  factor_from_earlier_solve_ = false;
  build_synthetic_tick_ = static_cast<int64_t>(simplex_nla_.build_synthetic_tick_);
  factor_record_.refactor_info = simplex_nla_.factor_.refactor_info;
  factor_record_.nonbasicMove = basis_.nonbasicMove_;
  factor_record_.valid = true;
  factor_lp_scaled_ = lp_.is_scaled_;
  if (lp_.is_scaled_) {
    factor_col_scale_ = lp_.scale_.col;
    factor_row_scale_ = lp_.scale_.row;
  } else {
    factor_col_scale_.clear();
    factor_row_scale_.clear();
  }
  if (deficiency > 0) {
    // The build put logicals in place of dependent columns: those columns become nonbasic.
    handleRankDeficiency();
    ZErevor& f = simplex_nla_.factor_;
    for (int k = 0; k < deficiency; k++) {
      const int var_out = f.var_with_no_pivot[k];
      const int var_in = nc + f.row_with_no_pivot[k];
      if (var_out >= 0) {
        const double lo = info_.workLower_[var_out], up = info_.workUpper_[var_out];
        if (lo == up) {
          basis_.nonbasicMove_[var_out] = kNonbasicMoveZe;
          info_.workValue_[var_out] = lo;
        } else if (lo > -kHgInf) {
          basis_.nonbasicMove_[var_out] = kNonbasicMoveUp;
          info_.workValue_[var_out] = lo;
        } else if (up < kHgInf) {
          basis_.nonbasicMove_[var_out] = kNonbasicMoveDn;
          info_.workValue_[var_out] = up;
        } else {
          basis_.nonbasicMove_[var_out] = kNonbasicMoveZe;
          info_.workValue_[var_out] = 0;
        }
      }
      if (keep_weights) w[var_in] = 1.0;
    }
    hgLogDev(options_->log_options, HgLogType::kInfo,
             "SimplexDataK::initialiseSimplexLpBasisAndFactor (%s) Rank_deficiency %d: Id = %d; UpdateCount = %d\n",
             lp_name_.c_str(), deficiency, basis_.debug_id, basis_.debug_update_count);
  }
  if (keep_weights) {
    SimplexClockScope clock_scope(analysis_, PermWtClock);
    for (int i = 0; i < nr; i++) dual_edge_weight_[i] = w[basis_.basicIndex_[i]];
  }
  info_.update_count = 0;
  pivots_at_build_ = basis_.debug_update_count;
  debug_invert_error_ = false;
  status_.has_invert = true;
  status_.has_fresh_invert = true;
  // A repaired basis is worth a costly accuracy check of its factor.
  debugNlaCheckOwnInvert("SimplexDataK::computeFactor - original", deficiency > 0 ? 2 : -1);
  return deficiency;
}

int SimplexDataK::initialiseSimplexLpBasisAndFactor(bool only_from_known_basis) {
  if (!status_.has_basis) setBasis();
  // The set-up for a solve points the linear-algebra layer at the LP where it is held now.
  initialiseForSolve();
  if (status_.has_invert) return 0;
  const int deficiency = computeFactor();
  if (deficiency && only_from_known_basis) {
    hgLogDev(options_->log_options, HgLogType::kError, "Supposed to be a full-rank basis, but incorrect\n");
    return -1;
  }
  return 0;
}

// ----------------------------------------------------------------------------------------------
// Values, duals and infeasibilities

void SimplexDataK::computePrimal() {
  SimplexClockScope clock_scope(analysis_, ComputePrimalClock);
  const int nc = lp_.num_col_, nr = lp_.num_row_, nt = nc + nr;
  HVector& rhs = primal_work_rhs_;
  resetWorkVector(rhs, nr);
  for (int v = 0; v < nt; v++) {
    if (!basis_.nonbasicFlag_[v]) continue;
    const double x = info_.workValue_[v];
    if (x != 0) lp_.a_matrix_.collectAj(rhs, v, x);
  }
  rhs.tight();
  // All nonbasic values zero: the basic values are zero too, without a solve.
  if (rhs.count > 0) {
    simplex_nla_.ftran(rhs, info_.primal_col_density);
    const double local_density = nr ? static_cast<double>(rhs.count) / nr : 0;
    updateOperationResultDensity(local_density, info_.primal_col_density);
  }
  for (int i = 0; i < nr; i++) {
    const int var = basis_.basicIndex_[i];
    info_.baseValue_[i] = -rhs.array[i];
    info_.baseLower_[i] = info_.workLower_[var];
    info_.baseUpper_[i] = info_.workUpper_[var];
  }
  // New values: the recorded primal infeasibilities describe the old ones.
  info_.num_primal_infeasibilities = -1;
  info_.max_primal_infeasibility = kHgInf;
  info_.sum_primal_infeasibilities = kHgInf;
}

void SimplexDataK::computeDual() {
  SimplexClockScope clock_scope(analysis_, ComputeDualClock);
  const int nc = lp_.num_col_, nr = lp_.num_row_, nt = nc + nr;
  HVector& rhs = dual_work_rhs_;
  resetWorkVector(rhs, nr);
  for (int i = 0; i < nr; i++) {
    const int var = basis_.basicIndex_[i];
    const double c = info_.workCost_[var] + info_.workShift_[var];
    if (c != 0) {
      rhs.array[i] = c;
      rhs.index[rhs.count++] = i;
    }
  }
  for (int v = 0; v < nt; v++) info_.workDual_[v] = info_.workCost_[v] + info_.workShift_[v];
  if (rhs.count > 0) {
    simplex_nla_.btran(rhs, info_.dual_col_density);
    updateOperationResultDensity(nr ? static_cast<double>(rhs.count) / nr : 0, info_.dual_col_density);
    HVector& row = dual_work_row_;
    resetWorkVector(row, nc);
    fullPrice(rhs, row);
    for (int j = 0; j < nc; j++) info_.workDual_[j] -= row.array[j];
    for (int i = 0; i < nr; i++) info_.workDual_[nc + i] -= rhs.array[i];
  }
  for (int i = 0; i < nr; i++) info_.workDual_[basis_.basicIndex_[i]] = 0;
  info_.num_dual_infeasibilities = -1;
  info_.max_dual_infeasibility = kHgInf;
  info_.sum_dual_infeasibilities = kHgInf;
}

void SimplexDataK::fullPrice(const HVector& full_col, HVector& full_row) const {
  SimplexClockScope clock_scope(const_cast<HgSimplexAnalysis&>(analysis_), PriceFullClock);
  full_row.clear();
  lp_.a_matrix_.priceByColumn(false, full_row, full_col);
}



double SimplexDataK::getValueScale(int count, const std::vector<double>& values) const {
  if (count <= 0) return 1;
  double max_abs = 0;
  for (int k = 0; k < count; k++) max_abs = std::max(max_abs, std::fabs(values[k]));
  return nearestPowerOfTwoScale(max_abs);
}

void SimplexDataK::flipBound(int v) {
  const int8_t move = basis_.nonbasicMove_[v] = -basis_.nonbasicMove_[v];
  info_.workValue_[v] = move == kNonbasicMoveUp ? info_.workLower_[v] : info_.workUpper_[v];
}

void SimplexDataK::computeDualInfeasibleWithFlips() {
  // Boxed nonbasic variables with a wrong-signed dual move to the other bound.
  const int nt = lp_.num_col_ + lp_.num_row_;
  const double tol = options_->dual_feasibility_tolerance;
  for (int v = 0; v < nt; v++) {
    if (!basis_.nonbasicFlag_[v]) continue;
    const double lo = info_.workLower_[v], up = info_.workUpper_[v];
    if (lo == -kHgInf || up == kHgInf || lo == up) continue;
    const double d = info_.workDual_[v];
    const int8_t move = basis_.nonbasicMove_[v];
    if (move * d < -tol) flipBound(v);
  }
}

void SimplexDataK::computeSimplexPrimalInfeasible() {
  const int nr = lp_.num_row_, nt = lp_.num_col_ + nr;
  const double tol = options_->primal_feasibility_tolerance;
  info_.num_primal_infeasibilities = 0;
  info_.max_primal_infeasibility = 0;
  info_.sum_primal_infeasibilities = 0;
  auto count = [&](double value, double lo, double up) {
    double inf = 0;
    if (value < lo - tol) inf = lo - value;
    else if (value > up + tol) inf = value - up;
    if (inf > 0) {
      info_.num_primal_infeasibilities++;
      info_.max_primal_infeasibility = std::max(info_.max_primal_infeasibility, inf);
      info_.sum_primal_infeasibilities += inf;
    }
  };
  for (int v = 0; v < nt; v++)
    if (basis_.nonbasicFlag_[v]) count(info_.workValue_[v], info_.workLower_[v], info_.workUpper_[v]);
  for (int i = 0; i < nr; i++) count(info_.baseValue_[i], info_.baseLower_[i], info_.baseUpper_[i]);
}

void SimplexDataK::computeSimplexDualInfeasible() {
  SimplexClockScope clock_scope(analysis_, ComputeDuIfsClock);
  const int nt = lp_.num_col_ + lp_.num_row_;
  const double tol = options_->dual_feasibility_tolerance;
  info_.num_dual_infeasibilities = 0;
  info_.max_dual_infeasibility = 0;
  info_.sum_dual_infeasibilities = 0;
  for (int v = 0; v < nt; v++) {
    if (!basis_.nonbasicFlag_[v]) continue;
    const double d = info_.workDual_[v];
    const double lo = info_.workLower_[v], up = info_.workUpper_[v];
    double inf;
    if (lo == -kHgInf && up == kHgInf) inf = std::fabs(d);
    else if (lo == up) inf = 0;
    else inf = -basis_.nonbasicMove_[v] * d;
    if (inf > 0) {
      // Below the tolerance it is measured but not counted.
      if (inf >= tol) info_.num_dual_infeasibilities++;
      info_.max_dual_infeasibility = std::max(info_.max_dual_infeasibility, inf);
      info_.sum_dual_infeasibilities += inf;
    }
  }
}

void SimplexDataK::computeSimplexInfeasible() {
  computeSimplexPrimalInfeasible();
  computeSimplexDualInfeasible();
}

void SimplexDataK::computePrimalObjectiveValue() {
  SimplexClockScope clock_scope(analysis_, ComputePrObjClock);
  const int nc = lp_.num_col_, nr = lp_.num_row_;
  HgCDouble obj = 0.0;
  for (int i = 0; i < nr; i++) {
    const int var = basis_.basicIndex_[i];
    if (var < nc) obj += HgCDouble(info_.baseValue_[i]) * lp_.col_cost_[var];
  }
  for (int j = 0; j < nc; j++)
    if (basis_.nonbasicFlag_[j]) obj += HgCDouble(info_.workValue_[j]) * lp_.col_cost_[j];
  info_.primal_objective_value = obj.value() * cost_scale_ + lp_.offset_;
  status_.has_primal_objective = true;
}

// The dual objective in the minimising sense of the working costs, the sense of its updates in the
// dual simplex. Phase 1 leaves the offset out, so that a phase-1 optimum of exactly zero shows.
void SimplexDataK::computeDualObjectiveValue(int phase) {
  SimplexClockScope clock_scope(analysis_, ComputeDuObjClock);
  const int nt = lp_.num_col_ + lp_.num_row_;
  HgCDouble obj = 0.0;
  for (int v = 0; v < nt; v++)
    if (basis_.nonbasicFlag_[v]) obj += HgCDouble(info_.workValue_[v]) * info_.workDual_[v];
  const double sense = static_cast<double>(static_cast<int>(lp_.sense_));
  const double offset = phase == kSolvePhase1 ? 0.0 : sense * lp_.offset_;
  info_.dual_objective_value = obj.value() * cost_scale_ + offset;
  status_.has_dual_objective = true;
}

double SimplexDataK::getWorkValue(int v) const {
  if (basis_.nonbasicFlag_[v]) return info_.workValue_[v];
  for (int i = 0; i < lp_.num_row_; i++)
    if (basis_.basicIndex_[i] == v) return info_.baseValue_[i];
  return 0;
}

// ----------------------------------------------------------------------------------------------
// Basis changes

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
  status_.has_fresh_invert = false;
  status_.has_fresh_rebuild = false;
  if (info_.update_count >= info_.update_limit) *hint = kRebuildReasonUpdateLimitReached;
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

void SimplexDataK::updatePivots(int variable_in, int row_out, int move_out) {
  SimplexClockScope clock_scope(analysis_, UpdatePivotsClock);
  const int variable_out = basis_.basicIndex_[row_out];
  last_update_row_out_ = row_out;
  last_update_variable_out_ = variable_out;
  basis_.hash = HgHashHelpers::addMod61(basis_.hash, HgHashHelpers::basisTerm(variable_in));
  basis_.hash = (basis_.hash + HgHashHelpers::kM61 - HgHashHelpers::basisTerm(variable_out)) % HgHashHelpers::kM61;
  basis_.basicIndex_[row_out] = variable_in;
  basis_.nonbasicFlag_[variable_in] = kNonbasicFlagFalse;
  basis_.nonbasicMove_[variable_in] = kNonbasicMoveZe;
  info_.baseLower_[row_out] = info_.workLower_[variable_in];
  info_.baseUpper_[row_out] = info_.workUpper_[variable_in];
  basis_.nonbasicFlag_[variable_out] = kNonbasicFlagTrue;
  const double lo = info_.workLower_[variable_out], up = info_.workUpper_[variable_out];
  if (lo == up) {
    info_.workValue_[variable_out] = lo;
    basis_.nonbasicMove_[variable_out] = kNonbasicMoveZe;
  } else if (move_out == -1) {
    info_.workValue_[variable_out] = lo;
    basis_.nonbasicMove_[variable_out] = kNonbasicMoveUp;
  } else {
    info_.workValue_[variable_out] = up;
    basis_.nonbasicMove_[variable_out] = kNonbasicMoveDn;
  }
  info_.workDual_[variable_in] = 0;
  // The leaving variable's dual enters the dual objective now that it is nonbasic.
  info_.updated_dual_objective_value += info_.workValue_[variable_out] * info_.workDual_[variable_out];
  info_.update_count++;
  status_.has_fresh_rebuild = false;
  status_.has_fresh_invert = false;
  basis_.debug_update_count++;
  visited_bases_.insert(basis_.hash);
  if (options_ != nullptr && options_->debug_level > 0 && status_.has_invert && info_.update_count > 0 &&
      factorMatchesBasis() &&
      debugNlaCheckOwnInvert("SimplexDataK::updatePivots", options_->debug_level - 1) == HgDebugStatus::kError)
    debug_invert_error_ = true;
}


// ----------------------------------------------------------------------------------------------
// Bad basis changes

int SimplexDataK::addBadBasisChange(int row_out, int variable_out, int variable_in, BadBasisChangeReason reason,
                                    bool taboo) {
  const int n = static_cast<int>(bad_basis_change_.size());
  for (int k = 0; k < n; k++) {
    HgSimplexBadBasisChangeRecord& r = bad_basis_change_[k];
    if (r.row_out == row_out && r.variable_out == variable_out && r.variable_in == variable_in && r.reason == reason) {
      r.taboo = taboo;
      return k;
    }
  }
  HgSimplexBadBasisChangeRecord r;
  r.taboo = taboo;
  r.row_out = row_out;
  r.variable_out = variable_out;
  r.variable_in = variable_in;
  r.reason = reason;
  bad_basis_change_.push_back(r);
  return n;
}

bool SimplexDataK::isBadBasisChange(SimplexAlgorithm, int variable_in, int row_out, int rebuild_reason) {
  if (rebuild_reason || variable_in < 0 || row_out < 0) return false;
  const int variable_out = basis_.basicIndex_[row_out];
  // The basis hash after the exchange.
  uint64_t hash = HgHashHelpers::addMod61(basis_.hash, HgHashHelpers::basisTerm(variable_in));
  hash = (hash + HgHashHelpers::kM61 - HgHashHelpers::basisTerm(variable_out)) % HgHashHelpers::kM61;
  if (visited_bases_.find(hash)) {
    if (iteration_count_ == previous_cycling_iteration_ + 1) {
      hgLogDev(options_->log_options, HgLogType::kWarning, " basis change (%d out; %d in) is bad\n", variable_out,
               variable_in);
      addBadBasisChange(row_out, variable_out, variable_in, BadBasisChangeReason::kCycling, true);
      return true;
    }
    previous_cycling_iteration_ = iteration_count_;
  }
  for (HgSimplexBadBasisChangeRecord& r : bad_basis_change_) {
    if (r.variable_out == variable_out && r.variable_in == variable_in && r.row_out == row_out) {
      r.taboo = true;
      return true;
    }
  }
  return false;
}

void SimplexDataK::updateBadBasisChange(const HVector& col_aq, double theta_primal) {
  if (bad_basis_change_.empty()) return;
  const double tol = options_->primal_feasibility_tolerance;
  size_t kept = 0;
  for (size_t k = 0; k < bad_basis_change_.size(); k++) {
    // The row's basic value moves by at least the tolerance: the record no longer applies.
    if (std::fabs(col_aq.array[bad_basis_change_[k].row_out] * theta_primal) >= tol) continue;
    bad_basis_change_[kept++] = bad_basis_change_[k];
  }
  bad_basis_change_.resize(kept);
}

void SimplexDataK::clearBadBasisChange(BadBasisChangeReason reason) {
  if (reason == BadBasisChangeReason::kAll) {
    bad_basis_change_.clear();
    return;
  }
  size_t kept = 0;
  for (size_t k = 0; k < bad_basis_change_.size(); k++)
    if (bad_basis_change_[k].reason != reason) bad_basis_change_[kept++] = bad_basis_change_[k];
  bad_basis_change_.resize(kept);
}

void SimplexDataK::clearBadBasisChangeTabooFlag() {
  for (HgSimplexBadBasisChangeRecord& r : bad_basis_change_) r.taboo = false;
}

bool SimplexDataK::tabooBadBasisChange() const {
  for (const HgSimplexBadBasisChangeRecord& r : bad_basis_change_)
    if (r.taboo) return true;
  return false;
}

void SimplexDataK::applyTabooRowOut(std::vector<double>& values, double overwrite_with) {
  for (HgSimplexBadBasisChangeRecord& r : bad_basis_change_) {
    if (!r.taboo) continue;
    r.save_value = values[r.row_out];
    values[r.row_out] = overwrite_with;
  }
}

void SimplexDataK::unapplyTabooRowOut(std::vector<double>& values) {
  for (auto r = bad_basis_change_.rbegin(); r != bad_basis_change_.rend(); ++r)
    if (r->taboo) values[r->row_out] = r->save_value;
}

void SimplexDataK::applyTabooVariableIn(std::vector<double>& values, double overwrite_with) {
  for (HgSimplexBadBasisChangeRecord& r : bad_basis_change_) {
    if (!r.taboo) continue;
    r.save_value = values[r.variable_in];
    values[r.variable_in] = overwrite_with;
  }
}

void SimplexDataK::unapplyTabooVariableIn(std::vector<double>& values) {
  for (auto r = bad_basis_change_.rbegin(); r != bad_basis_change_.rend(); ++r)
    if (r->taboo) values[r->variable_in] = r->save_value;
}

// ----------------------------------------------------------------------------------------------
// Dual edge weights

double SimplexDataK::computeDualSteepestEdgeWeight(int iRow, HVector& row_ep) {
  row_ep.clear();
  row_ep.count = 1;
  row_ep.index[0] = iRow;
  row_ep.array[iRow] = 1;
  row_ep.pack_flag = false;
  simplex_nla_.btranInScaledSpace(row_ep, info_.row_ep_density);
  const int nr = lp_.num_row_;
  updateOperationResultDensity(nr ? static_cast<double>(row_ep.count) / nr : 0, info_.row_ep_density);
  return row_ep.norm2();
}

void SimplexDataK::computeDualSteepestEdgeWeights(bool initial) {
  analysis_.simplexTimerStart(SimplexIzDseWtClock);
  analysis_.simplexTimerStart(DseIzClock);
  const int nr = lp_.num_row_;
  dual_edge_weight_.resize(nr);
  HVector row_ep;
  row_ep.setup(nr);
  for (int i = 0; i < nr; i++) dual_edge_weight_[i] = computeDualSteepestEdgeWeight(i, row_ep);
  analysis_.simplexTimerStop(DseIzClock);
  analysis_.simplexTimerStop(SimplexIzDseWtClock);
  if (analysis_.analyse_simplex_time && initial)
    hgLogDev(options_->log_options, HgLogType::kDetailed, "Computed %d initial DSE weights in %gs\n", nr,
             analysis_.simplexTimerRead(SimplexIzDseWtClock));
  status_.has_dual_steepest_edge_weights = true;
}

void SimplexDataK::updateDualSteepestEdgeWeights(int row_out, int variable_in, const HVector* column,
                                                 double new_pivotal_edge_weight, double Kai,
                                                 const double* dual_steepest_edge_array) {
  analysis_.simplexTimerStart(DseUpdateWeightClock);
  const int nr = lp_.num_row_;
  if (static_cast<int>(dual_edge_weight_.size()) < nr) {
    inner_log_i(hgFormatToString("SimplexDataK::updateDualSteepestEdgeWeights solve %d: dual_edge_weight_.size() = "
                                 "%d < %d\n",
                                 debug_solve_call_num_, static_cast<int>(dual_edge_weight_.size()), nr)
                    .c_str());
    dual_edge_weight_.resize(nr, 1.0);
  }
  int to_entry;
  const bool use_indices = simplex_nla_.sparseLoopStyle(column->count, nr, to_entry);
  const double* col = column->array.data();
  double* weight = dual_edge_weight_.data();
  if (simplex_in_scaled_space_ || simplex_nla_.scale_ == nullptr) {
    for (int k = 0; k < to_entry; k++) {
      const int i = use_indices ? column->index[k] : k;
      const double a = col[i];
      if (a == 0) continue;
      weight[i] = std::max(1e-4, weight[i] + (new_pivotal_edge_weight * a + Kai * dual_steepest_edge_array[i]) * a);
    }
  } else {
    const double in_scale = simplex_nla_.variableScaleFactor(variable_in);
    const double out_scale = simplex_nla_.basicColScaleFactor(row_out);
    for (int k = 0; k < to_entry; k++) {
      const int i = use_indices ? column->index[k] : k;
      double a = col[i];
      if (a == 0) continue;
      a = a / simplex_nla_.basicColScaleFactor(i) * in_scale;
      weight[i] = std::max(
          1e-4, weight[i] + (new_pivotal_edge_weight * a + Kai * dual_steepest_edge_array[i] / out_scale) * a);
    }
  }
  analysis_.simplexTimerStop(DseUpdateWeightClock);
}

void SimplexDataK::updateDualDevexWeights(const HVector* column, double new_pivotal_edge_weight) {
  analysis_.simplexTimerStart(DevexUpdateWeightClock);
  const int nr = lp_.num_row_;
  if (static_cast<int>(dual_edge_weight_.size()) < nr) {
    inner_log_i(hgFormatToString("SimplexDataK::updateDualDevexWeights solve %d: dual_edge_weight_.size() = %d < %d\n",
                                 debug_solve_call_num_, static_cast<int>(dual_edge_weight_.size()), nr)
                    .c_str());
    dual_edge_weight_.resize(nr, 1.0);
  }
  int to_entry;
  const bool use_indices = simplex_nla_.sparseLoopStyle(column->count, nr, to_entry);
  for (int k = 0; k < to_entry; k++) {
    const int i = use_indices ? column->index[k] : k;
    const double a = column->array[i];
    dual_edge_weight_[i] = std::max(dual_edge_weight_[i], new_pivotal_edge_weight * a * a);
  }
  analysis_.simplexTimerStop(DevexUpdateWeightClock);
}

// ----------------------------------------------------------------------------------------------
// Limits and exits

double SimplexDataK::runTime() const {
  if (timer_ != nullptr && timer_->running(timer_->run_clock)) return timer_->read(timer_->run_clock);
  return HgTimer::getWallTime() - solve_start_time_;
}

bool SimplexDataK::bailout() {
  if (solve_bailout_) return true;
  if (!hg_isInfinity(options_->time_limit) && runTime() > options_->time_limit) {
    solve_bailout_ = 1;
    model_status_ = HgModelStatus::kTimeLimit;
  } else if (iteration_count_ >= options_->simplex_iteration_limit) {
    solve_bailout_ = 1;
    model_status_ = HgModelStatus::kIterationLimit;
  } else if (callback_ != nullptr && callback_->callbackActive(kCallbackSimplexInterrupt)) {
    callback_->clearHgCallbackOutput();
    callback_->output.simplex_iteration_count = iteration_count_;
    if (callback_->callbackAction(kCallbackSimplexInterrupt, "Simplex interrupt")) {
      hgLogDev(options_->log_options, HgLogType::kInfo, "External interrupt\n");
      solve_bailout_ = 1;
      model_status_ = HgModelStatus::kInterrupt;
    }
  }
  return solve_bailout_ != 0;
}

bool SimplexDataK::reinvertOnNumericalTrouble(const std::string& method_name, double& measure, double alpha_from_col,
                                              double alpha_from_row, double tolerance) {
  const double abs_col = std::fabs(alpha_from_col), abs_row = std::fabs(alpha_from_row);
  const double min_abs = std::min(abs_col, abs_row);
  const double diff = std::fabs(abs_col - abs_row);
  measure = min_abs > 0 ? diff / min_abs : kHgInf;
  const bool trouble = measure > tolerance && info_.update_count > 0;
  debugReportReinvertOnNumericalTrouble(method_name, measure, alpha_from_col, alpha_from_row, tolerance, trouble);
  if (trouble) {
    hgLogDev(options_->log_options, HgLogType::kDetailed,
             "%s: numerical trouble measure %g with pivot %g / %g: reinvert\n", method_name.c_str(), measure,
             alpha_from_col, alpha_from_row);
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
  info_.backtracking_bounds_shifted = 0;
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
  info_.bounds_perturbed = info_.backtracking_bounds_perturbed != 0;
  info_.workShift_ = info_.backtrackingWorkShift_;
  scattered_dual_edge_weight_.resize(nt);
  std::copy(info_.backtrackingEdgeWeight_.begin(), info_.backtrackingEdgeWeight_.begin() + nt,
            scattered_dual_edge_weight_.begin());
  return true;
}

bool SimplexDataK::getNonsingularInverse() {
  const int nr = lp_.num_row_;
  const int k = info_.update_count;
  const int deficiency = computeFactor();
  if (deficiency == 0) {
    putBacktrackingBasis();
    info_.backtracking_ = false;
    info_.update_limit = update_limit_option_;
    return true;
  }
  hgLogDev(options_->log_options, HgLogType::kInfo,
           "SimplexDataK::getNonsingularInverse Rank_deficiency: solve %d (Iteration %d)\n", debug_solve_call_num_,
           iteration_count_);
   // Without a basis to go back to, the factor's repair (logicals in place of dependent columns) stands.
  if (!getBacktrackingBasis()) return false;
  // The factor is that of the deficient basis: the restored one must be factorized.
  clearNlaInvertStatus();
  if (static_cast<int>(dual_edge_weight_.size()) >= nr) {
    SimplexClockScope clock_scope(analysis_, PermWtClock);
    for (int i = 0; i < nr; i++) dual_edge_weight_[i] = scattered_dual_edge_weight_[basis_.basicIndex_[i]];
  }
  info_.backtracking_ = true;
  status_.has_ar_matrix = false;
  status_.has_fresh_rebuild = false;
  status_.has_dual_objective = false;
  status_.has_primal_objective = false;
  initialiseNonbasicValueAndMove();
  if (computeFactor() != 0 || k <= 1) return false;
  const int old_limit = info_.update_limit;
  info_.update_limit = k / 2;
  hgLogDev(options_->log_options, HgLogType::kWarning,
           "Rank deficiency of %d after %d simplex updates, so backtracking: max updates reduced from %d to %d\n",
           deficiency, k, old_limit, info_.update_limit);
  return true;
}

void SimplexDataK::reportRebuild(SimplexAlgorithm algorithm, int solve_phase, int reason_for_rebuild) {
  HgSimplexAnalysis& a = analysis_;
  a.simplexTimerStart(ReportRebuildClock);
  a.rebuild_reason = reason_for_rebuild;
  a.rebuild_reason_string =
      reason_for_rebuild == kRebuildReasonCleanup ? "Perturbation cleanup" : rebuildReason(reason_for_rebuild);
  if (options_->output_flag) {
    computeInfeasibilitiesForReporting(algorithm, solve_phase);
    a.invertReport();
  }
  a.simplexTimerStop(ReportRebuildClock);
}

void SimplexDataK::computeInfeasibilitiesForReporting(SimplexAlgorithm algorithm, int solve_phase) {
  computeSimplexInfeasible();
  computeDualObjectiveValue(solve_phase);
  HgSimplexAnalysis& a = analysis_;
  a.num_primal_infeasibilities = info_.num_primal_infeasibilities;
  a.sum_primal_infeasibilities = info_.sum_primal_infeasibilities;
  a.num_dual_infeasibilities = info_.num_dual_infeasibilities;
  a.sum_dual_infeasibilities = info_.sum_dual_infeasibilities;
  // The log shows the phase-2 objective in the LP's own sense.
  const double dual_sense = solve_phase == kSolvePhase2 ? static_cast<double>(static_cast<int>(lp_.sense_)) : 1.0;
  a.objective_value =
      algorithm == SimplexAlgorithm::kDual ? dual_sense * info_.dual_objective_value : info_.primal_objective_value;
  if (algorithm == SimplexAlgorithm::kPrimal) {
    computePrimalObjectiveValue();
    a.objective_value = info_.primal_objective_value;
  }
}

void SimplexDataK::initialiseAnalysis() {
  analysis_.timer_ = timer_;
  analysis_.setup(lp_name_, lp_, *options_, iteration_count_);
  simplex_nla_.analysis_ = &analysis_;
}

void SimplexDataK::finishAnalysis() {
  if (analysis_.analyse_simplex_summary_data) {
    analysis_.simplex_iteration_count = iteration_count_;
    analysis_.summaryReport();
  }
  if (analysis_.analyse_factor_data) analysis_.reportInvertFormData();
  if (analysis_.analyse_factor_time) analysis_.reportFactorTimer();
}

HgStatus SimplexDataK::returnFromSolve(HgStatus return_status) {
  called_return_from_solve_ = true;
  info_.backtracking_basis_valid = false;
  return_primal_solution_status_ = 0;
  return_dual_solution_status_ = 0;
  if (return_status == HgStatus::Error) return return_status;
  auto solutionStatus = [](int num_infeasibilities) { return num_infeasibilities == 0 ? 2 : 1; };
  if (model_status_ != HgModelStatus::kOptimal) {
    invalidatePrimalInfeasibilityRecord();
    invalidateDualInfeasibilityRecord();
    auto resetBounds = [this]() {
      initialiseLpColBound();
      initialiseLpRowBound();
      info_.bounds_shifted = false;
      info_.bounds_perturbed = false;
    };
    switch (model_status_) {
      case HgModelStatus::kInfeasible:
        if (exit_algorithm_ == SimplexAlgorithm::kPrimal) initialiseCost(SimplexAlgorithm::kDual, kSolvePhase2, false);
        break;
      case HgModelStatus::kUnboundedOrInfeasible:
        // The primal simplex that tells infeasible from unbounded starts from the dual's last
        // values: reset to the LP's bounds it lost unboundedness (a half-open LP read as bounded).
        break;
      case HgModelStatus::kUnbounded:
        break;
      case HgModelStatus::kObjectiveBound:
      case HgModelStatus::kObjectiveTarget:
      case HgModelStatus::kTimeLimit:
      case HgModelStatus::kIterationLimit:
      case HgModelStatus::kUnknown:
      case HgModelStatus::kInterrupt:
        // A stopped solve, or one whose verdict stays open, hands back the values and duals of its
        // basis on the LP's own bounds and costs: duals of phase-1 costs claimed a dual
        // feasibility the LP's costs lack (a MIP root then fixed columns by them).
        resetBounds();
        initialiseNonbasicValueAndMove();
        computePrimal();
        initialiseCost(SimplexAlgorithm::kDual, kSolvePhase2, false);
        break;
      default:
        hgLogDev(options_->log_options, HgLogType::kError, "%s simplex solver returns status %s\n",
                 exit_algorithm_ == SimplexAlgorithm::kPrimal ? "primal" : "dual",
                 utilModelStatusToString(model_status_).c_str());
        return HgStatus::Error;
    }
    computeDual();
    computeSimplexPrimalInfeasible();
    computeSimplexDualInfeasible();
  }
  return_primal_solution_status_ = solutionStatus(info_.num_primal_infeasibilities);
  return_dual_solution_status_ = solutionStatus(info_.num_dual_infeasibilities);
  zeroBasicDuals();
  computePrimalObjectiveValue();
  // With scaled costs the report waits for the LP's own costs (solve).
  if (options_->log_dev_level == 0 && cost_scale_ == 1) userInvertReport();
  return return_status;
}

void SimplexDataK::userInvertReport() {
  if (!options_->output_flag) return;
  HgSimplexAnalysis& a = analysis_;
  a.simplex_iteration_count = iteration_count_;
  a.objective_value = info_.primal_objective_value;
  a.num_primal_infeasibilities = info_.num_primal_infeasibilities;
  a.sum_primal_infeasibilities = info_.sum_primal_infeasibilities;
  a.num_dual_infeasibilities = info_.num_dual_infeasibilities;
  a.sum_dual_infeasibilities = info_.sum_dual_infeasibilities;
  a.userInvertReport(true);
}

HgStatus SimplexDataK::returnFromEkkSolve(HgStatus return_status) {
  analysis_.simplexTimerStop(SimplexTotalClock);
  if (debug_solve_report_) debugReporting(1, 2);
  if (time_report_) timeReporting(1);
  if (analysis_.analyse_simplex_time) analysis_.reportSimplexTimer();
  simplex_stats_.valid = true;
  simplex_stats_.iteration_count += iteration_count_;
  simplex_stats_.last_invert_num_el = simplex_nla_.factor_.invert_num_el;
  simplex_stats_.last_factored_basis_num_el = simplex_nla_.factor_.basis_matrix_num_el;
  simplex_stats_.col_aq_density = info_.col_aq_density;
  simplex_stats_.row_ep_density = info_.row_ep_density;
  simplex_stats_.row_ap_density = info_.row_ap_density;
  simplex_stats_.row_DSE_density = info_.row_DSE_density;
  return return_status;
}

void HgSimplexStats::initialise(int iteration_count_) {
  valid = false;
  iteration_count = -iteration_count_;
  num_invert = 0;
  last_invert_num_el = 0;
  last_factored_basis_num_el = 0;
  col_aq_density = row_ep_density = row_ap_density = row_DSE_density = 0;
}

void HgSimplexStats::report(FILE* file, const std::string& message) const {
  std::fprintf(file, "\nSimplex stats: %s\n", message.c_str());
  std::fprintf(file, "   valid                      = %d\n", valid ? 1 : 0);
  std::fprintf(file, "   iteration_count            = %d\n", iteration_count);
  std::fprintf(file, "   num_invert                 = %d\n", num_invert);
  std::fprintf(file, "   last_invert_num_el         = %d\n", last_invert_num_el);
  std::fprintf(file, "   last_factored_basis_num_el = %d\n", last_factored_basis_num_el);
  std::fprintf(file, "   col_aq_density             = %g\n", col_aq_density);
  std::fprintf(file, "   row_ep_density             = %g\n", row_ep_density);
  std::fprintf(file, "   row_ap_density             = %g\n", row_ap_density);
  std::fprintf(file, "   row_DSE_density            = %g\n", row_DSE_density);
}

// ----------------------------------------------------------------------------------------------
// The solve

HgStatus SimplexDataK::solve(bool force_phase2) {
  solve_bailout_ = 0;
  solve_start_time_ = HgTimer::getWallTime();
  clearRayRecords();
  model_status_ = HgModelStatus::kNotset;
  if (lp_.num_row_ <= 0) return HgStatus::Error;
  debugInitialise();
  initialiseAnalysis();
  analysis_.simplexTimerStart(SimplexTotalClock);
  initialiseControl();
  dual_simplex_cleanup_level_ = 0;
  dual_simplex_phase1_cleanup_level_ = 0;
  previous_cycling_iteration_ = -2147483647;
  info_.allow_cost_shifting = true;
  info_.allow_cost_perturbation = true;
  info_.allow_bound_perturbation = true;
  info_.dual_simplex_cost_perturbation_multiplier = options_->dual_simplex_cost_perturbation_multiplier;
  info_.primal_simplex_bound_perturbation_multiplier = options_->primal_simplex_bound_perturbation_multiplier;
  info_.store_squared_primal_infeasibility = true;
  // The costs are scaled only when a scale factor is allowed: they go back before the solve returns.
  if (options_->allowed_cost_scale_factor > 0 && cost_scale_ == 1) {
    scaleSimplexCost(*options_, lp_, cost_scale_);
  }
  last_cost_scale_ = cost_scale_;
  const int saved_update_method = info_.update_method;
  // The multiple-iteration dual updates the factor with a chain of Forrest-Tomlin changes.
  const bool parallel_dual = options_->parallel == kHgTrueString && options_->simplex_strategy == kSimplexStrategyDual;
  if (options_->simplex_strategy == kSimplexStrategyDualMulti || parallel_dual) info_.update_method = kUpdateMethodFt;
  initialiseForSolve();
  // The factor is built from lp_'s own matrix, scaled or not: the solves need no scale factors.
  simplex_nla_.lp_ = &lp_;
  simplex_nla_.scale_ = nullptr;
  simplex_in_scaled_space_ = true;
  // A factor kept from the last solve (the LP's bounds or costs changed since) serves as it is; the
  // first rebuild decides whether it is still accurate enough.
  factor_from_earlier_solve_ = status_.has_invert && info_.update_count > 0;
  if (!status_.has_invert) computeFactor();
  if (debug_basis_report_) debugReportInitialBasis();
  if (simplex_nla_.debugCheckData("Before SimplexDataK::solve()") != HgDebugStatus::kOk) {
    hgLogUser(options_->log_options, HgLogType::kError, "Error in simplex NLA data\n");
    info_.update_method = saved_update_method;
    restoreCostScale();
    return returnFromEkkSolve(HgStatus::Error);
  }
  auto computeStartValues = [this]() {
    computePrimal();
    computeDual();
    computeSimplexPrimalInfeasible();
    computeSimplexDualInfeasible();
    computeDualObjectiveValue(kSolvePhase2);
    computePrimalObjectiveValue();
  };
  // The start's values and infeasibilities: the strategy choice and the dual's near-optimality test
  // read them. A start that is already optimal still goes through the algorithm: a warm start's
  // moves are settled by its first rebuild, and a later solve from moves no rebuild settled can
  // cycle between the dual phases.
  computeStartValues();
  clearRayRecords();
  chooseSimplexStrategyThreads();
  const int strategy = info_.simplex_strategy;
  if (strategy == kSimplexStrategyDualMulti && info_.update_method != kUpdateMethodFt) {
    // The choice fell on the multiple-iteration dual only now: its factor is built afresh.
    info_.update_method = kUpdateMethodFt;
    clearNlaInvertStatus();
    computeFactor();
    computeStartValues();
  }
  reportSimplexPhaseIterations(options_->log_options, iteration_count_, info_, true);
  HgStatus status;
  const char* algorithm_name = strategy == kSimplexStrategyPrimal ? "primal" : "dual";
  if (strategy == kSimplexStrategyPrimal) {
    hgLogUser(options_->log_options, HgLogType::kInfo, "Using %s\n", "primal simplex solver");
    PrimalSimplexK primal(*this);
    status = interpretCallStatus(options_->log_options, primal.solve(force_phase2), HgStatus::Ok,
                                 "PrimalSimplexK::solve");
  } else {
    if (strategy == kSimplexStrategyDualTasks || strategy == kSimplexStrategyDualMulti)
      hgLogUser(options_->log_options, HgLogType::kInfo, "Using %s with concurrency of %d\n",
                strategy == kSimplexStrategyDualTasks ? "parallel dual simplex solver - SIP"
                                                      : "parallel dual simplex solver - PAMI",
                info_.num_concurrency);
    else
      hgLogUser(options_->log_options, HgLogType::kInfo, "Using %s\n", "dual simplex solver");
    {
      HEkkDual dual(*this);
      status = dual.solve(force_phase2);
    }
    status = interpretCallStatus(options_->log_options, status, HgStatus::Ok, "HEkkDual::solve");
    // Dual infeasible: the primal simplex tells infeasible from unbounded.
    if (model_status_ == HgModelStatus::kUnboundedOrInfeasible && !options_->allow_unbounded_or_infeasible) {
      PrimalSimplexK primal(*this);
      status = interpretCallStatus(options_->log_options, primal.solve(false), status, "PrimalSimplexK::solve");
    }
  }
  info_.update_method = saved_update_method;
  const bool cost_was_scaled = cost_scale_ != 1;
  restoreCostScale();
  reportSimplexPhaseIterations(options_->log_options, iteration_count_, info_, false);
  if (status == HgStatus::Error) return returnFromEkkSolve(HgStatus::Error);
  if (cost_was_scaled) {
    // The algorithms' last measures were taken on scaled costs.
    computePrimalObjectiveValue();
    computeDualObjectiveValue();
    computeSimplexInfeasible();
    if (options_->log_dev_level == 0) userInvertReport();
  }
  hgLogDev(options_->log_options, HgLogType::kInfo,
           "%s simplex solver returns %d primal and %d dual infeasibilities: Status %s\n", algorithm_name,
           info_.num_primal_infeasibilities, info_.num_dual_infeasibilities,
           utilModelStatusToString(model_status_).c_str());
  finishAnalysis();
  const HgStatus final_status = hgStatusFromHgModelStatus(model_status_) == HgStatus::Error ? HgStatus::Error : status;
  return returnFromEkkSolve(final_status);
}

void SimplexDataK::restoreCostScale() {
  if (cost_scale_ == 1) return;
  // Back to the LP's own costs: the duals and costs of the working form grow by the scale.
  unscaleSimplexCost(lp_, cost_scale_);
  for (double& c : info_.workCost_) c *= cost_scale_;
  for (double& d : info_.workDual_) d *= cost_scale_;
  for (double& shift : info_.workShift_) shift *= cost_scale_;
  info_.updated_dual_objective_value *= cost_scale_;
  info_.dual_objective_value *= cost_scale_;
  cost_scale_ = 1;
}

// ----------------------------------------------------------------------------------------------
// Results

HgSolution SimplexDataK::getSolution() {
  const int nc = lp_.num_col_, nr = lp_.num_row_;
  HgSolution s;
  s.col_value.resize(nc);
  s.col_dual.resize(nc);
  s.row_value.resize(nr);
  s.row_dual.resize(nr);
  std::vector<double>& value = info_.workValue_;
  for (int i = 0; i < nr; i++) {
    value[basis_.basicIndex_[i]] = info_.baseValue_[i];
    info_.workDual_[basis_.basicIndex_[i]] = 0;
  }
  const double sense = static_cast<double>(static_cast<int>(lp_.sense_));
  for (int j = 0; j < nc; j++) {
    s.col_value[j] = value[j];
    s.col_dual[j] = sense * info_.workDual_[j];
  }
  for (int i = 0; i < nr; i++) {
    s.row_value[i] = -value[nc + i];
    s.row_dual[i] = -sense * info_.workDual_[nc + i];
  }
  s.value_valid = true;
  s.dual_valid = true;
  return s;
}

HgBasis SimplexDataK::getHgBasis(HgLp& lp) const {
  const int nc = lp.num_col_, nr = lp.num_row_;
  const double sense = static_cast<double>(static_cast<int>(lp_.sense_));
  HgBasis b;
  b.col_status.resize(nc);
  b.row_status.resize(nr);
  for (int v = 0; v < nc + nr; v++) {
    HgBasisStatus s;
    if (!basis_.nonbasicFlag_[v]) {
      s = HgBasisStatus::kBasic;
    } else {
      const int8_t move = basis_.nonbasicMove_[v];
      const bool is_col = v < nc;
      const double lo = is_col ? lp.col_lower_[v] : lp.row_lower_[v - nc];
      const double up = is_col ? lp.col_upper_[v] : lp.row_upper_[v - nc];
      // The logical is the negated row activity: its moves name the opposite bounds.
      const HgBasisStatus at_up = is_col ? HgBasisStatus::kLower : HgBasisStatus::kUpper;
      const HgBasisStatus at_dn = is_col ? HgBasisStatus::kUpper : HgBasisStatus::kLower;
      if (move == kNonbasicMoveUp) s = at_up;
      else if (move == kNonbasicMoveDn) s = at_dn;
      else if (lo != up) s = HgBasisStatus::kZero;
      else s = sense * info_.workDual_[v] >= 0 ? HgBasisStatus::kLower : HgBasisStatus::kUpper;
    }
    if (v < nc) b.col_status[v] = s; else b.row_status[v - nc] = s;
  }
  b.valid = true;
  b.alien = false;
  b.useful = true;
  b.was_alien = false;
  b.debug_id = static_cast<int>(build_synthetic_tick_ + total_synthetic_tick_);
  b.debug_update_count = info_.update_count;
  b.debug_origin_name = basis_.debug_origin_name;
  return b;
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

bool SimplexDataK::getDualRay(std::vector<double>& row_ray) const {
  if (dual_ray_record_.index == -1 || dual_ray_record_.value.empty()) return false;
  row_ray = dual_ray_record_.value;
  const HgLp* target = simplex_nla_.lp_ ? simplex_nla_.lp_ : &lp_;
  const HgScale* scale =
      dual_ray_record_.scaled && !target->is_scaled_ && target->scale_.has_scaling ? &target->scale_ : nullptr;
  if (scale)
    for (size_t i = 0; i < row_ray.size() && i < scale->row.size(); i++) row_ray[i] *= scale->row[i];
  return true;
}

bool SimplexDataK::getPrimalRay(std::vector<double>& col_ray) const {
  if (!status_.has_primal_ray) return false;
  col_ray = primal_ray_record_.value;
  const HgLp* target = simplex_nla_.lp_ ? simplex_nla_.lp_ : &lp_;
  const HgScale* scale =
      primal_ray_record_.scaled && !target->is_scaled_ && target->scale_.has_scaling ? &target->scale_ : nullptr;
  if (scale)
    for (size_t j = 0; j < col_ray.size() && j < scale->col.size(); j++) col_ray[j] *= scale->col[j];
  return true;
}

// The ray's row of B^-1, with its move, is the multiplier vector of the general proof.
bool SimplexDataK::proofOfPrimalInfeasibility() {
  const int row_out = dual_ray_record_.index;
  const int move_out = dual_ray_record_.sign;
  HVector row_ep;
  row_ep.setup(lp_.num_row_);
  unitBtran(row_out, row_ep);
  return proofOfPrimalInfeasibility(row_ep, move_out, row_out);
}

// With y = move_out row_ep, every x meeting the row bounds has y.Ax at least the implied
// right-hand side of the rows; the column box caps y.Ax at the implied upper bound. A gap between the
// two proves that no such x lies in the box.
bool SimplexDataK::proofOfPrimalInfeasibility(HVector& row_ep, int move_out, int /*row_out*/) {
  const HgOptions& options = *options_;
  const HgLogOptions& log_options = options.log_options;
  const double small_value = options.small_matrix_value;
  const bool report = debug_iteration_report_;
  const int nr = lp_.num_row_;
  const int count = row_ep.count;
  const bool dense = count < 0 || count > nr;
  const int to_entry = dense ? nr : count;
  // Each kind of zeroing is reported at most 25 times, and only for growing magnitudes.
  int num_zeroed[3] = {0, 0, 0};
  double max_zeroed[3] = {0, 0, 0};
  auto reportZeroed = [&](int kind, int r, double v) {
    static const char* format[3] = {"Zeroed row_ep.array[%6d] = %11.4g due to being small in contribution\n",
                                    "Zeroed row_ep.array[%6d] = %11.4g due to infinite lower bound\n",
                                    "Zeroed row_ep.array[%6d] = %11.4g due to infinite upper bound\n"};
    if (!report || num_zeroed[kind] >= 25 || std::fabs(v) <= max_zeroed[kind]) return;
    num_zeroed[kind]++;
    max_zeroed[kind] = std::fabs(v);
    hgLogDev(log_options, HgLogType::kInfo, format[kind], r, v);
  };
  HgCDouble implied_rhs = 0.0;
  for (int k = 0; k < to_entry; k++) {
    const int r = dense ? k : row_ep.index[k];
    const double v = row_ep.array[r];
    if (v == 0) continue;
    if (std::fabs(getMaxAbsRowValue(r) * v) <= small_value) {
      reportZeroed(0, r, v);
      row_ep.array[r] = 0;
      continue;
    }
    const double y = move_out * v;
    row_ep.array[r] = y;
    if (y > 0 && lp_.row_lower_[r] == -kHgInf) {
      reportZeroed(1, r, y);
      row_ep.array[r] = 0;
    } else if (y < 0 && lp_.row_upper_[r] == kHgInf) {
      reportZeroed(2, r, y);
      row_ep.array[r] = 0;
    } else {
      implied_rhs += HgCDouble(y > 0 ? lp_.row_lower_[r] : lp_.row_upper_[r]) * y;
    }
  }
  if (report) simplex_nla_.reportArray("Row e_p", 0, &row_ep, true);
  proof_value_.clear();
  proof_index_.clear();
  if (status_.has_ar_matrix)
    ar_matrix_.productTransposeQuad(proof_value_, proof_index_, row_ep, -2);
  else
    lp_.a_matrix_.productTransposeQuad(proof_value_, proof_index_, row_ep, -2);
  const int proof_num_nz = static_cast<int>(proof_index_.size());
  if (report) {
    simplex_nla_.reportVector("Proof", proof_num_nz, proof_value_, proof_index_, true);
    hgLogDev(log_options, HgLogType::kInfo,
             "SimplexDataK::proofOfPrimalInfeasibility row_ep.count = %d; proof_num_nz = %d; row_ep_scale = %g\n",
             row_ep.count, proof_num_nz, 0.0);
    int num_basic = 0;
    double max_basic = 0;
    for (int k = 0; k < proof_num_nz && num_basic < 25; k++) {
      const int col = proof_index_[k];
      const double a = proof_value_[k];
      if (basis_.nonbasicFlag_[col] || std::fabs(a) <= max_basic) continue;
      num_basic++;
      max_basic = std::fabs(a);
      hgLogDev(log_options, HgLogType::kInfo, "Proof entry %6d (Column %6d) is basic with value %11.4g\n", k, col, a);
    }
  }
  HgCDouble implied_upper = 0.0;
  HgCDouble infinite_weight = 0.0;
  for (int k = 0; k < proof_num_nz; k++) {
    const int col = proof_index_[k];
    const double a = proof_value_[k];
    if (a > 0 && lp_.col_upper_[col] < kHgInf) {
      implied_upper += HgCDouble(a) * lp_.col_upper_[col];
    } else if (a <= 0 && lp_.col_lower_[col] > -kHgInf) {
      implied_upper += HgCDouble(a) * lp_.col_lower_[col];
    } else {
      infinite_weight += std::fabs(a);
      if (infinite_weight.value() > small_value) break;
    }
  }
  const bool infinite_upper = infinite_weight.value() > small_value;
  const HgCDouble gap = implied_rhs - implied_upper;
  const bool proof = !infinite_upper && gap.value() > options.primal_feasibility_tolerance;
  if (report) {
    // One line: the verdict, the gap when the bound is finite, and the outcome.
    char verdict[256];
    int length = std::snprintf(verdict, sizeof(verdict), "SimplexDataK::proofOfPrimalInfeasibility has %sfinite implied upper bound",
                               infinite_upper ? "in" : "");
    if (!infinite_upper)
      length += std::snprintf(verdict + length, sizeof(verdict) - length, " and gap = %g", gap.value());
    std::snprintf(verdict + length, sizeof(verdict) - length, " so proof is %s\n", proof ? "true" : "false");
    hgLogDev(log_options, HgLogType::kInfo, "%s", verdict);
  }
  return proof;
}

void SimplexDataK::ftran(HVector& column, double expected_density) { simplex_nla_.ftran(column, expected_density); }

void SimplexDataK::unscaleSimplex(const HgLp& lp) {
  if (!simplex_in_scaled_space_) return;
  const int nc = lp.num_col_, nr = lp.num_row_;
  const std::vector<double>& cs = lp.scale_.col;
  const std::vector<double>& rs = lp.scale_.row;
  simplex_in_scaled_space_ = false;
  // An LP without scale factors has its work data in its own space already.
  if (!lp.scale_.has_scaling || static_cast<int>(cs.size()) < nc || static_cast<int>(rs.size()) < nr) return;
  HgSimplexInfo& info = info_;
  auto scaleVariable = [&info](int v, double factor) {
    // Duals move opposite to values.
    info.workCost_[v] /= factor;
    info.workDual_[v] /= factor;
    info.workShift_[v] /= factor;
    info.workLower_[v] *= factor;
    info.workUpper_[v] *= factor;
    info.workRange_[v] *= factor;
    info.workValue_[v] *= factor;
    info.workLowerShift_[v] *= factor;
    info.workUpperShift_[v] *= factor;
  };
  for (int j = 0; j < nc; j++) scaleVariable(j, cs[j]);
  for (int i = 0; i < nr; i++) scaleVariable(nc + i, 1 / rs[i]);
  for (int i = 0; i < nr; i++) {
    const int v = basis_.basicIndex_[i];
    const double factor = v < nc ? cs[v] : 1 / rs[v - nc];
    info.baseLower_[i] *= factor;
    info.baseUpper_[i] *= factor;
    info.baseValue_[i] *= factor;
  }
}

HgStatus SimplexDataK::permute() { return HgStatus::Error; }
HgStatus SimplexDataK::unpermute() { return status_.lp_permuted ? HgStatus::Error : HgStatus::Ok; }

void SimplexDataK::chooseSimplexStrategyThreads() {
  int strategy = options_->simplex_strategy;
  // A primal infeasible start suits the dual simplex; a record not yet computed (-1) does not.
  if (strategy == kSimplexStrategyChoose)
    strategy = info_.num_primal_infeasibilities > 0 ? kSimplexStrategyDual : kSimplexStrategyPrimal;
  info_.min_concurrency = 1;
  info_.max_concurrency = 1;
  const int min_opt = options_->simplex_min_concurrency;
  const int max_opt = options_->simplex_max_concurrency;
  int threads = HgTaskExecutor::getNumWorkers();
  // Without an executor the calling thread is the only one.
  if (threads == 0) threads = 1;
  if (options_->parallel == kHgTrueString && strategy == kSimplexStrategyDual && threads >= 1)
    strategy = kSimplexStrategyDualMulti;
  if (strategy == kSimplexStrategyDualTasks || strategy == kSimplexStrategyDualMulti) {
    // Parallel work needs the thread's scheduler; one made elsewhere is used as it is.
    threads = HgTaskExecutor::startGlobalScheduler(options_->threads);
    info_.min_concurrency = std::max(strategy == kSimplexStrategyDualTasks ? 3 : 1, min_opt);
    info_.max_concurrency = std::max(info_.min_concurrency, max_opt);
  }
  info_.num_concurrency = info_.max_concurrency;
  info_.simplex_strategy = strategy;
  const HgLogOptions& log = options_->log_options;
  if (min_opt > info_.num_concurrency)
    hgLogUser(log, HgLogType::kWarning,
              "Using concurrency of %d for parallel strategy rather than minimum number (%d) specified in options\n",
              info_.num_concurrency, min_opt);
  if (max_opt < info_.num_concurrency)
    hgLogUser(log, HgLogType::kWarning,
              "Using concurrency of %d for parallel strategy rather than maximum number (%d) specified in options\n",
              info_.num_concurrency, max_opt);
  if (threads < info_.num_concurrency)
    hgLogUser(log, HgLogType::kWarning,
              "Number of threads available = %d < %d = Simplex concurrency to be used: Parallel performance may "
              "be less than anticipated\n",
              threads, info_.num_concurrency);
}

std::string SimplexDataK::simplexStrategyToString(int strategy) {
  switch (strategy) {
    case kSimplexStrategyChoose: return "choose simplex solver";
    case kSimplexStrategyDual: return "dual simplex solver";
    case kSimplexStrategyDualTasks: return "parallel dual simplex solver - SIP";
    case kSimplexStrategyDualMulti: return "parallel dual simplex solver - PAMI";
    case kSimplexStrategyPrimal: return "primal simplex solver";
  }
  return "Unknown";
}

std::string SimplexDataK::rebuildReason(int reason) {
  switch (reason) {
    case kRebuildReasonCleanup: return "Perturbation cleanup";
    case kRebuildReasonNo: return "No reason";
    case kRebuildReasonUpdateLimitReached: return "Update limit reached";
    case kRebuildReasonSyntheticClockSaysInvert: return "Synthetic clock";
    case kRebuildReasonPossiblyOptimal: return "Possibly optimal";
    case kRebuildReasonPossiblyPhase1Feasible: return "Possibly phase 1 feasible";
    case kRebuildReasonPossiblyPrimalUnbounded: return "Possibly primal unbounded";
    case kRebuildReasonPossiblyDualUnbounded: return "Possibly dual unbounded";
    case kRebuildReasonPossiblySingularBasis: return "Possibly singular basis";
    case kRebuildReasonPrimalInfeasibleInPrimalSimplex: return "Primal infeasible in primal simplex";
    case kRebuildReasonChooseColumnFail: return "Choose column failure";
  }
  return "Unidentified";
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


// ----------------------------------------------------------------------------------------------
// Dualization: lp_ is replaced by the dual LP (rows of the dual are the primal columns); the
// primal comes back with a basis formed by complementarity and is solved from it.

HgStatus SimplexDataK::dualize() {
  const int n = lp_.num_col_, m = lp_.num_row_;
  lp_.a_matrix_.ensureColwise();
  saved_num_col_ = n;
  saved_num_row_ = m;
  saved_num_nz_ = lp_.a_matrix_.numNz();
  saved_offset_ = lp_.offset_;
  saved_col_cost_ = lp_.col_cost_;
  saved_col_lower_ = lp_.col_lower_;
  saved_col_upper_ = lp_.col_upper_;
  saved_row_lower_ = lp_.row_lower_;
  saved_row_upper_ = lp_.row_upper_;
  saved_a_matrix_ = lp_.a_matrix_;
  boxed_variables_.clear();
  boxed_constraints_.clear();
  std::vector<double> shift(n, 0.0);
  std::vector<double> dual_row_lower(n), dual_row_upper(n);
  for (int j = 0; j < n; j++) {
    const double l = saved_col_lower_[j], u = saved_col_upper_[j], c = saved_col_cost_[j];
    if (l == u) {
      dual_row_lower[j] = -kHgInf;
      dual_row_upper[j] = kHgInf;
      shift[j] = l;
    } else if (l == -kHgInf && u == kHgInf) {
      dual_row_lower[j] = c;
      dual_row_upper[j] = c;
    } else if (l == -kHgInf) {
      dual_row_lower[j] = c;
      dual_row_upper[j] = kHgInf;
      shift[j] = u;
    } else {
      dual_row_lower[j] = -kHgInf;
      dual_row_upper[j] = c;
      shift[j] = l;
      if (u < kHgInf) boxed_variables_.push_back(j);
    }
  }
  std::vector<double> cost, lower, upper;
  for (int i = 0; i < m; i++) {
    const double L = saved_row_lower_[i], U = saved_row_upper_[i];
    if (L == U) {
      cost.push_back(L), lower.push_back(-kHgInf), upper.push_back(kHgInf);
    } else if (L == -kHgInf && U == kHgInf) {
      cost.push_back(0), lower.push_back(0), upper.push_back(0);
    } else if (L == -kHgInf) {
      cost.push_back(U), lower.push_back(-kHgInf), upper.push_back(0);
    } else {
      cost.push_back(L), lower.push_back(0), upper.push_back(kHgInf);
      if (U < kHgInf) boxed_constraints_.push_back(i);
    }
  }
  // A^T: the rows of A become the first m dual columns.
  HgSparseMatrix dual;
  dual.createRowwise(saved_a_matrix_);
  dual.format_ = MatrixFormat::kColwise;
  dual.num_col_ = m;
  dual.num_row_ = n;
  const HgSparseMatrix& a = saved_a_matrix_;
  for (int j : boxed_variables_) {
    dual.index_.push_back(j);
    dual.value_.push_back(1.0);
    dual.start_.push_back(static_cast<int>(dual.index_.size()));
    cost.push_back(saved_col_upper_[j]), lower.push_back(-kHgInf), upper.push_back(0);
    dual.num_col_++;
  }
  for (int i : boxed_constraints_) {
    for (int k = dual.start_[i]; k < dual.start_[i + 1]; k++) {
      dual.index_.push_back(dual.index_[k]);
      dual.value_.push_back(dual.value_[k]);
    }
    dual.start_.push_back(static_cast<int>(dual.index_.size()));
    cost.push_back(saved_row_upper_[i]), lower.push_back(-kHgInf), upper.push_back(0);
    dual.num_col_++;
  }
  // Shift the primal columns to their reference bound.
  double offset = saved_offset_;
  for (int j = 0; j < n; j++) {
    if (shift[j] == 0) continue;
    offset += saved_col_cost_[j] * shift[j];
    for (int k = a.start_[j]; k < a.start_[j + 1]; k++) cost[a.index_[k]] -= a.value_[k] * shift[j];
  }
  for (size_t t = 0; t < boxed_variables_.size(); t++) {
    const int j = boxed_variables_[t];
    cost[m + t] -= shift[j];
  }
  for (size_t t = 0; t < boxed_constraints_.size(); t++) {
    const int i = boxed_constraints_[t];
    for (int k = dual.start_[i]; k < dual.start_[i + 1]; k++) cost[m + boxed_variables_.size() + t] -= dual.value_[k] * shift[dual.index_[k]];
  }
  lp_.num_col_ = dual.num_col_;
  lp_.num_row_ = n;
  lp_.col_cost_ = cost;
  lp_.col_lower_ = lower;
  lp_.col_upper_ = upper;
  lp_.row_lower_ = dual_row_lower;
  lp_.row_upper_ = dual_row_upper;
  lp_.a_matrix_ = std::move(dual);
  lp_.offset_ = offset;
  lp_.sense_ = lp_.sense_ == ObjSense::kMinimize ? ObjSense::kMaximize : ObjSense::kMinimize;
  status_.lp_dualized = true;
  status_.has_basis = false;
  status_.has_ar_matrix = false;
  status_.has_nla = false;
  clearNlaInvertStatus();
  status_.has_dual_steepest_edge_weights = false;
  std::string line = hgFormatToString("Solving dual LP with %d columns", lp_.num_col_);
  const int nb = static_cast<int>(boxed_variables_.size()), nr = static_cast<int>(boxed_constraints_.size());
  if (nb + nr) {
    line += hgFormatToString(" [%d extra from", nb + nr);
    if (nb) line += hgFormatToString(" %d boxed variable(s)", nb);
    if (nb && nr) line += " and";
    if (nr) line += hgFormatToString(" %d boxed constraint(s)", nr);
    line += "]";
  }
  line += hgFormatToString(" and %d rows\n", n);
  hgLogUser(options_->log_options, HgLogType::kInfo, "%s", line.c_str());
  return HgStatus::Ok;
}

HgStatus SimplexDataK::undualize() {
  if (!status_.lp_dualized) return HgStatus::Ok;
  const int n = saved_num_col_, m = saved_num_row_;
  const int dual_num_col = lp_.num_col_;
  const std::vector<int8_t> dual_flag = basis_.nonbasicFlag_;
  const bool have_dual_basis = static_cast<int>(dual_flag.size()) == dual_num_col + n;
  basis_.nonbasicFlag_.assign(n + m, kIllegalFlagValue);
  basis_.nonbasicMove_.assign(n + m, kIllegalMoveValue);
  basis_.basicIndex_.clear();
  auto dualBasic = [&](int v) { return have_dual_basis && dual_flag[v] == kNonbasicFlagFalse; };
  size_t next_boxed = 0;
  for (int j = 0; j < n; j++) {
    const double l = saved_col_lower_[j], u = saved_col_upper_[j];
    const bool logical_basic = dualBasic(dual_num_col + j);
    int8_t flag, move = kNonbasicMoveZe;
    if (next_boxed < boxed_variables_.size() && boxed_variables_[next_boxed] == j) {
      const bool extra_basic = dualBasic(m + static_cast<int>(next_boxed));
      next_boxed++;
      if (logical_basic) {
        flag = kNonbasicFlagTrue;
        move = kNonbasicMoveUp;
      } else if (!extra_basic) {
        flag = kNonbasicFlagFalse;
      } else {
        flag = kNonbasicFlagTrue;
        move = kNonbasicMoveDn;
      }
    } else {
      flag = logical_basic ? kNonbasicFlagTrue : kNonbasicFlagFalse;
      if (l == u || (l == -kHgInf && u == kHgInf)) move = kNonbasicMoveZe;
      else if (l == -kHgInf) move = kNonbasicMoveDn;
      else move = kNonbasicMoveUp;
    }
    basis_.nonbasicFlag_[j] = flag;
    basis_.nonbasicMove_[j] = flag ? move : kNonbasicMoveZe;
  }
  const int first_row_extra = m + static_cast<int>(boxed_variables_.size());
  size_t next_constraint = 0;
  for (int i = 0; i < m; i++) {
    const double L = saved_row_lower_[i], U = saved_row_upper_[i];
    const bool column_basic = dualBasic(i);
    int8_t flag, move = kNonbasicMoveZe;
    if (next_constraint < boxed_constraints_.size() && boxed_constraints_[next_constraint] == i) {
      const bool extra_basic = dualBasic(first_row_extra + static_cast<int>(next_constraint));
      next_constraint++;
      if (column_basic) {
        flag = kNonbasicFlagTrue;
        move = kNonbasicMoveDn;
      } else if (!extra_basic) {
        flag = kNonbasicFlagFalse;
      } else {
        flag = kNonbasicFlagTrue;
        move = kNonbasicMoveUp;
      }
    } else {
      flag = column_basic ? kNonbasicFlagTrue : kNonbasicFlagFalse;
      if (L == U || (L == -kHgInf && U == kHgInf)) move = kNonbasicMoveZe;
      else if (L == -kHgInf) move = kNonbasicMoveUp;
      else move = kNonbasicMoveDn;
    }
    basis_.nonbasicFlag_[n + i] = flag;
    basis_.nonbasicMove_[n + i] = flag ? move : kNonbasicMoveZe;
  }
  for (int v = 0; v < n + m; v++)
    if (basis_.nonbasicFlag_[v] == kNonbasicFlagFalse) basis_.basicIndex_.push_back(v);
  lp_.num_col_ = n;
  lp_.num_row_ = m;
  lp_.sense_ = lp_.sense_ == ObjSense::kMinimize ? ObjSense::kMaximize : ObjSense::kMinimize;
  lp_.offset_ = saved_offset_;
  lp_.col_cost_ = std::move(saved_col_cost_);
  lp_.col_lower_ = std::move(saved_col_lower_);
  lp_.col_upper_ = std::move(saved_col_upper_);
  lp_.row_lower_ = std::move(saved_row_lower_);
  lp_.row_upper_ = std::move(saved_row_upper_);
  lp_.a_matrix_ = std::move(saved_a_matrix_);
  saved_a_matrix_.clear();
  boxed_variables_.clear();
  boxed_constraints_.clear();
  status_.lp_dualized = false;
  status_.has_ar_matrix = false;
  status_.has_nla = false;
  clearNlaInvertStatus();
  status_.has_dual_steepest_edge_weights = false;
  if (static_cast<int>(basis_.basicIndex_.size()) != m) {
    inner_log_d(hgFormatToString("SimplexDataK::undualize: Have %d basic variables, not %d\n",
                                 static_cast<int>(basis_.basicIndex_.size()), m).c_str());
    // Not a basis of the primal (kept, it gives a wrong optimum): start from the logical one.
    status_.has_basis = false;
  } else {
    status_.has_basis = true;
  }
  const int iterations = iteration_count_;
  const HgStatus status = solve(false);
  hgLogUser(options_->log_options, HgLogType::kInfo,
            "Solving the primal LP (%s) using the optimal basis of its dual required %d simplex iterations\n",
            lp_.model_name_.c_str(), iteration_count_ - iterations);
  return status;
}

}  // namespace vavo
