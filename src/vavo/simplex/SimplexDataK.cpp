// The simplex engine's state: its basis record, the clear and invalidate family, the status kept
// through changes of the LP, its options and random vectors, taking over an LP, setting a basis
// and the statistics of its solves.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "vavo/io/HgIO.hpp"
#include "vavo/simplex/SimplexDataK.hpp"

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

// Resizing keeps old entries when the sizes match, so whoever calls this must write each flag,
// move and basic index afterwards, as both setBasis overloads do.
void SimplexBasis::setup(int num_col, int num_row) {
  hash = 0;
  basicIndex_.resize(num_row);
  nonbasicFlag_.resize(num_col + num_row);
  nonbasicMove_.resize(num_col + num_row);
  debug_id = -1;
  debug_update_count = -1;
  debug_origin_name = "None";
}

// ----------------------------------------------------------------------------------------------
// State and lifecycle

void SimplexDataK::clear() {
  // Afterwards the engine holds no LP and no options pointer. moveLp has to supply both again
  // before anything that reads options_, such as setSimplexOptions or the logging in setBasis.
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

// Resets the solve-related part of info_. The densities and the factor settings are not touched
// here: clearEkkControlInfo and clearEkkNlaInfo reset those. The permutations and random values
// are emptied, and initialiseSimplexLpRandomVectors has to build them again.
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
  // A multiplier of 1 leaves a perturbation at its normal size. setSimplexOptions later overwrites
  // the dual cost and primal bound multipliers from the options; the phase-1 cost multiplier is
  // not among those it sets.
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
  // A count of -1 with infinite maximum and sum means the infeasibilities are not known. Zeros
  // would read as a feasible point.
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
  phase1_proof_.clear();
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
}

// Only the arrays go. The flag has_dual_steepest_edge_weights is separate, so code that calls this
// on its own has to drop the flag as well; clear does so through clearEkkAllStatus.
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

// The pointers are borrowed, not owned: moveLp aims them at members of the solver object. They are
// therefore just nulled, and that object must outlive their use here.
void SimplexDataK::clearEkkPointers() {
  callback_ = nullptr;
  options_ = nullptr;
  timer_ = nullptr;
}

// Assigning a default-built struct resets flags added later too. The two flags saved around it
// describe the form the LP is in, which a loss of solve data does not change; unpermute still
// relies on lp_permuted.
void SimplexDataK::clearEkkAllStatus() {
  const bool dualized = status_.lp_dualized, permuted = status_.lp_permuted;
  status_ = SimplexStatusFlags();
  status_.lp_dualized = dualized;
  status_.lp_permuted = permuted;
}

// Drops what is derived from the basis and the LP values, but leaves the flags for the basis, the
// NLA and the factor standing. Use clearNlaStatus for those.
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
  phase1_proof_.clear();
}

// Only flags, ray records and statistics are reset. The LP, the basis vectors and the option
// pointers stay in memory, unlike after clear.
void SimplexDataK::invalidate() {
  clearEkkAllStatus();
  clearRayRecords();
  simplex_stats_ = HgSimplexStats();
}

// For changes that alter the matrix itself, such as its dimensions or scaling. The NLA flag falls
// together with the basis, whereas invalidateBasis keeps has_nla because only the choice of basic
// variables has changed.
void SimplexDataK::invalidateBasisMatrix() {
  status_.has_basis = false;
  status_.has_nla = false;
  invalidateBasisArtifacts();
}

void SimplexDataK::invalidateBasis() {
  status_.has_basis = false;
  invalidateBasisArtifacts();
}

// Withdraws everything computed from a particular basis: the factor, edge weights, row-wise
// matrix, objective values and rays. has_basis is deliberately outside this list, so setBasis can
// call it and then raise has_basis for the new basis.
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

// Translates a change of the LP or basis into the smallest set of flags to drop. Keeping a flag
// too many would let a solve reuse stale data; dropping one too many only costs recomputation.
void SimplexDataK::updateStatus(LpAction action) {
  switch (action) {
    case kLpActionDimensions:
    case kLpActionScaledCol:
    case kLpActionScaledRow:
      invalidateBasisMatrix();
      break;
    case kLpActionNewCosts:
    case kLpActionNewBounds:
      // The basis, its factor and its edge weights stay valid: only the values are stale.
      status_.has_fresh_rebuild = false;
      status_.has_dual_objective = false;
      status_.has_primal_objective = false;
      break;
    case kLpActionNewBasis:
      invalidateBasis();
      break;
    // These go through the full clear, so the LP and the pointers are lost too, and moveLp is
    // needed before the next solve.
    case kLpActionNewCols:
    case kLpActionNewCoefficient:
    case kLpActionNewRows:
    case kLpActionDelCols:
    case kLpActionDelRows:
      clear();
      break;
    // The flags for the basis, its factor and its edge weights survive. Compared with new costs or
    // bounds, the row-wise matrix is dropped in addition.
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

// The arguments are ignored: the engine does not extend or shrink its own copy but discards it,
// with the same effect as the matching actions in updateStatus.
void SimplexDataK::addCols(const HgLp&, const HgSparseMatrix&) { clear(); }
void SimplexDataK::addRows(const HgLp&, const HgSparseMatrix&) { clear(); }
void SimplexDataK::deleteCols(const HgIndexCollection&) { clear(); }
void SimplexDataK::deleteRows(const HgIndexCollection&) { clear(); }

// Needs options_ to be set. Reseeding random_ here makes the permutations and random values drawn
// afterwards repeatable for a given random_seed.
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

// Refreshes just the two perturbation multipliers. Unlike setSimplexOptions it does not reseed
// random_, nor does it change the pivot threshold or update limit.
void SimplexDataK::updateSimplexOptions() {
  info_.dual_simplex_cost_perturbation_multiplier = options_->dual_simplex_cost_perturbation_multiplier;
  info_.primal_simplex_bound_perturbation_multiplier = options_->primal_simplex_bound_perturbation_multiplier;
}

// Runs once until lp_initialised is dropped. The options come first because they seed random_,
// which the random vectors then draw from; lp_ must already be in place, since its dimensions size
// those vectors.
void SimplexDataK::initialiseEkk() {
  if (status_.lp_initialised) return;
  setSimplexOptions();
  initialiseControl();
  initialiseSimplexLpRandomVectors();
  simplex_nla_.clear();
  bad_basis_change_.clear();
  status_.lp_initialised = true;
}

// The fill value applies only to entries that resize adds. Arrays that already have the right
// length keep their contents, so this does not zero old work values.
void SimplexDataK::allocateWorkAndBaseArrays() {
  const int nt = lp_.num_col_ + lp_.num_row_, nr = lp_.num_row_;
  HgSimplexInfo& info = info_;
  for (std::vector<double>* v : {&info.workCost_, &info.workDual_, &info.workShift_, &info.workLower_, &info.workUpper_,
                                 &info.workRange_, &info.workValue_, &info.workLowerShift_, &info.workUpperShift_})
    v->resize(nt, 0.0);
  info.devex_index_.resize(nt, 0);
  info.baseLower_.resize(nr, 0.0);
  info.baseUpper_.resize(nr, 0.0);
  info.baseValue_.resize(nr, 0.0);
}

void SimplexDataK::initialiseSimplexLpRandomVectors() {
  const int nc = lp_.num_col_, nt = nc + lp_.num_row_;
  if (nt == 0) return;
  HgSimplexInfo& info = info_;
  // Shuffles from the last position down, swapping each with a randomly drawn one, and stops at i
  // = 1 because one entry has nothing to swap with. The order of the draws is part of the result:
  // columns, then all variables, then fractions. Reordering them changes each vector for the same
  // seed.
  auto shuffle = [&](std::vector<int>& v) {
    for (int i = static_cast<int>(v.size()); i > 1; i--) std::swap(v[random_.integer(i)], v[i - 1]);
  };
  // Every rebuild goes on with the engine's sequence; only setting the simplex options reseeds it.
  if (nc > 0) {
    info.columnPermutation_.resize(nc);
    for (int j = 0; j < nc; j++) info.columnPermutation_[j] = j;
    shuffle(info.columnPermutation_);
  }
  info.totalPermutation_.resize(nt);
  for (int v = 0; v < nt; v++) info.totalPermutation_[v] = v;
  shuffle(info.totalPermutation_);
  info.randomValue_.resize(nt);
  for (int v = 0; v < nt; v++) info.randomValue_[v] = random_.fraction();
}

// Takes the LP out of the solver object by move, so so.lp_ is marked as moved and must not be read
// as a model until it is given back. The pointers are set before initialiseEkk, which reads
// options_. On a later call with lp_initialised still set, the options and random vectors are not
// rebuilt, but the row-wise matrix is dropped because the matrix may differ.
void SimplexDataK::moveLp(HgLpSolverObject& so) {
  HgLp& lp = so.lp_;
  lp_ = std::move(lp);
  lp.is_moved_ = true;
  lp_.is_moved_ = false;
  simplex_in_scaled_space_ = lp_.is_scaled_;
  setPointers(&so.options_, &so.timer_, &so.callback_);
  initialiseEkk();
  status_.has_ar_matrix = false;
}

// Variables are numbered with the columns first and the row logicals after them: with 3 columns
// and 2 rows, variable 4 is the logical of row 1. The basis is accepted only if both status
// vectors have the LP's dimensions and exactly num_row_ variables are basic.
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
      // basicIndex_ has nr entries, so the surplus basic variable has to be caught before the
      // write rather than by the count after the loop.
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
    const double lower = is_col ? lp_.col_lower_[v] : lp_.row_lower_[v - nc];
    const double upper = is_col ? lp_.col_upper_[v] : lp_.row_upper_[v - nc];
    // The logical is the negated row activity: a row at its lower bound has its logical moving down.
    const int8_t sign = is_col ? 1 : -1;
    int8_t move = kNonbasicMoveZe;
    // A fixed variable cannot move, whichever bound its status names. Otherwise a column at its
    // lower bound moves up, while a row at its lower bound gets -1 times up, which is down. Any
    // other nonbasic status keeps the zero move.
    if (lower != upper) {
      if (s == HgBasisStatus::kLower)
        move = static_cast<int8_t>(sign * kNonbasicMoveUp);
      else if (s == HgBasisStatus::kUpper)
        move = static_cast<int8_t>(sign * kNonbasicMoveDn);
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
    // Accumulated from 0 over basicIndex_ just as in the overload without arguments, so an
    // all-logical basis passed in here gets the same hash as the one built there.
    basis_.hash = HgHashHelpers::addMod61(basis_.hash, HgHashHelpers::basisTerm(basis_.basicIndex_[i]));
    if (basis_.basicIndex_[i] >= nc) num_basic_logicals++;
  }
  info_.num_basic_logicals = num_basic_logicals;
  // Results belonging to the previous basis must not be paired with this one. has_basis is raised
  // only after all the checks have passed.
  invalidateBasisArtifacts();
  status_.has_basis = true;
  return HgStatus::Ok;
}

// Builds the all-logical starting basis: row i has its own logical nc + i as basic variable, and
// each column is nonbasic. It needs no basis from outside, only the LP's dimensions and column
// bounds.
HgStatus SimplexDataK::setBasis() {
  const int nc = lp_.num_col_, nr = lp_.num_row_;
  basis_.setup(nc, nr);
  for (int j = 0; j < nc; j++) {
    basis_.nonbasicFlag_[j] = kNonbasicFlagTrue;
    const double lower = lp_.col_lower_[j], upper = lp_.col_upper_[j];
    int8_t move;
    // Bounds [-1, 5] give an upward move from -1, [-5, 1] a downward move from 1, and [-2, 2] a
    // downward move from 2. The equality test comes first because [3, 3] would otherwise count as
    // a tie and be given a downward move.
    if (lower == upper) move = kNonbasicMoveZe;
    // A boxed column sits at the bound of smaller magnitude, the upper one on a tie.
    else if (lower > -kHgInf) move = (upper < kHgInf && std::fabs(upper) <= std::fabs(lower)) ? kNonbasicMoveDn : kNonbasicMoveUp;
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

void HgSimplexStats::initialise(int iteration_count_) {
  valid = false;
  // Stores the starting count negated, so that adding the final count leaves the iterations of
  // this solve alone: from 120, adding 150 gives 30.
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

// Compares lengths only. A basis that passes may still hold inconsistent flags or basic indices.
bool isBasisRightSize(const HgLp& lp, const SimplexBasis& basis) {
  const size_t num_tot = static_cast<size_t>(lp.num_col_ + lp.num_row_);
  return basis.nonbasicFlag_.size() == num_tot && basis.nonbasicMove_.size() == num_tot &&
         basis.basicIndex_.size() == static_cast<size_t>(lp.num_row_);
}

// lp.num_col_ must still be the old column count while col_lower_ and col_upper_ already hold the
// new columns. The new columns become nonbasic, so the number of basic variables stays equal to
// the number of rows.
void appendNonbasicColsToBasis(HgLp& lp, SimplexBasis& basis, int num_new_col) {
  if (num_new_col == 0) return;
  const int nc = lp.num_col_, nr = lp.num_row_, new_nc = nc + num_new_col;
  basis.nonbasicFlag_.resize(new_nc + nr);
  basis.nonbasicMove_.resize(new_nc + nr);
  // The logicals follow the columns: each moves up by the new column count.
  for (int i = nr - 1; i >= 0; i--) {
    // Runs from the last row down because source and target ranges can overlap. With 2 columns, 3
    // rows and 1 new column, slots 2, 3, 4 move to 3, 4, 5; going upwards would overwrite slot 3
    // before it was read. A basic logical numbered 4 becomes 5, while basic columns keep their
    // numbers.
    if (basis.basicIndex_[i] >= nc) basis.basicIndex_[i] += num_new_col;
    basis.nonbasicFlag_[new_nc + i] = basis.nonbasicFlag_[nc + i];
    basis.nonbasicMove_[new_nc + i] = basis.nonbasicMove_[nc + i];
  }
  // Written only after the logicals have moved out of these slots. The bound is chosen as in
  // setBasis without arguments: the smaller magnitude, the upper bound on a tie, and no move for
  // fixed or free columns.
  for (int j = nc; j < new_nc; j++) {
    const double lower = lp.col_lower_[j], upper = lp.col_upper_[j];
    int8_t move;
    if (lower == upper)
      move = kNonbasicMoveZe;
    else if (lower <= -kHgInf)
      move = upper >= kHgInf ? kNonbasicMoveZe : kNonbasicMoveDn;
    else
      move = (upper >= kHgInf || std::fabs(upper) > std::fabs(lower)) ? kNonbasicMoveUp : kNonbasicMoveDn;
    basis.nonbasicFlag_[j] = kNonbasicFlagTrue;
    basis.nonbasicMove_[j] = move;
  }
}

// lp.num_row_ must still be the old row count. Each new row brings its own basic logical, which
// keeps the basis square, and since logicals come last no existing index has to shift.
void appendBasicRowsToBasis(HgLp& lp, SimplexBasis& basis, int num_new_row) {
  if (num_new_row == 0) return;
  const int nc = lp.num_col_, nr = lp.num_row_, new_nr = nr + num_new_row;
  basis.nonbasicFlag_.resize(nc + new_nr);
  basis.nonbasicMove_.resize(nc + new_nr);
  basis.basicIndex_.resize(new_nr);
  for (int i = nr; i < new_nr; i++) {
    basis.nonbasicFlag_[nc + i] = kNonbasicFlagFalse;
    basis.nonbasicMove_[nc + i] = kNonbasicMoveZe;
    basis.basicIndex_[i] = nc + i;
  }
}

// An invalid basis is reported but still extended. Rows have their own status vector here, so
// nothing needs shifting. A finite lower bound wins whatever its size: [-5, 1] is put at its lower
// bound, where the SimplexBasis overload picks the upper one.
void appendNonbasicColsToBasis(HgLp& lp, HgBasis& basis, int num_new_col) {
  if (num_new_col == 0) return;
  if (!basis.valid) std::printf("\n!!Appending columns to invalid basis!!");
  const int nc = lp.num_col_, new_nc = nc + num_new_col;
  basis.col_status.resize(new_nc);
  for (int j = nc; j < new_nc; j++) {
    if (lp.col_lower_[j] > -kHgInf)
      basis.col_status[j] = HgBasisStatus::kLower;
    else if (lp.col_upper_[j] < kHgInf)
      basis.col_status[j] = HgBasisStatus::kUpper;
    else
      basis.col_status[j] = HgBasisStatus::kZero;
  }
}

void appendBasicRowsToBasis(HgLp& lp, HgBasis& basis, int num_new_row) {
  if (num_new_row == 0) return;
  // The fill value reaches only the added rows. One more basic variable per row keeps the total
  // equal to the row count, which setBasis insists on.
  basis.row_status.resize(lp.num_row_ + num_new_row, HgBasisStatus::kBasic);
}

HgStatus SimplexDataK::permute() { return HgStatus::Error; }
// Succeeds only when there is no permutation to undo.
HgStatus SimplexDataK::unpermute() { return status_.lp_permuted ? HgStatus::Error : HgStatus::Ok; }

}  // namespace vavo
