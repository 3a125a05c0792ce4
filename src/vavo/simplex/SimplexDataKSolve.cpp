// The simplex engine's solve: its limits and exits, the reports of rebuilds, the choice of the
// strategy and its threads, the run of the dual or primal simplex and the return with the LP's
// own costs and bounds.
#include <algorithm>
#include <cmath>

#include "vavo/io/HgIO.hpp"
#include "vavo/simplex/HEkkDual.hpp"
#include "vavo/simplex/PrimalSimplexK.hpp"
#include "vavo/simplex/SimplexDataK.hpp"
#include "vavo/solver/HgTaskExecutor.hpp"
#include "vavo/util/HgUtils.hpp"

namespace vavo {

// ----------------------------------------------------------------------------------------------
// Limits and exits

double SimplexDataK::runTime() const {
  // The run clock counts only while it is running. Otherwise the time is measured from
  // solve_start_time_, which solve() sets near its start, so a time limit still works without a
  // timer.
  if (timer_ != nullptr && timer_->running(timer_->run_clock)) return timer_->read(timer_->run_clock);
  return HgTimer::getWallTime() - solve_start_time_;
}

// Once a limit is hit the answer stays true until solve() clears solve_bailout_, and model_status_
// keeps the first reason found. Time is tested before iterations and iterations before the
// callback, so a solve past both limits reports the time limit.
bool SimplexDataK::bailout() {
  if (solve_bailout_) return true;
  // An infinite limit skips the clock reading. The time must exceed its limit, while the iteration
  // count only has to reach its own: with an iteration limit of 100 the solve stops at 100, and
  // with 0 at the first call.
  if (!hg_isInfinity(options_->time_limit) && runTime() > options_->time_limit) {
    solve_bailout_ = 1;
    model_status_ = HgModelStatus::kTimeLimit;
  } else if (iteration_count_ >= options_->simplex_iteration_limit) {
    solve_bailout_ = 1;
    model_status_ = HgModelStatus::kIterationLimit;
  } else if (callback_ != nullptr && callback_->callbackActive(kCallbackSimplexInterrupt)) {
    // The output is cleared before the count is set, so that the callback is not handed values
    // left by an earlier callback of another type.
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

// With output_flag set, a report does more than print: it recomputes the infeasibility records and
// the dual objective in info_. With output off, only the reason is stored and info_ stays as it
// was.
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

// Fills the analysis record that invertReport() prints. The values come from the work arrays as
// they stand, so the primal values and duals must be up to date before the call.
void SimplexDataK::computeInfeasibilitiesForReporting(SimplexAlgorithm algorithm, int solve_phase) {
  computeSimplexPrimalInfeasible();
  HgSimplexAnalysis& a = analysis_;
  a.num_primal_infeasibilities = info_.num_primal_infeasibilities;
  a.sum_primal_infeasibilities = info_.sum_primal_infeasibilities;
  // Dual phase 1 works with boxes of its own: its dual infeasibilities are measured on the LP's bounds.
  if (algorithm == SimplexAlgorithm::kDual && solve_phase == kSolvePhase1) {
    computeSimplexLpDualInfeasible();
    a.num_dual_infeasibilities = a.num_lp_dual_infeasibilities;
    a.sum_dual_infeasibilities = a.sum_lp_dual_infeasibilities;
  } else {
    computeSimplexDualInfeasible();
    a.num_dual_infeasibilities = info_.num_dual_infeasibilities;
    a.sum_dual_infeasibilities = info_.sum_dual_infeasibilities;
  }
  computeDualObjectiveValue(solve_phase);
  // The log shows the phase-2 objective in the LP's own sense.
  const double dual_sense = solve_phase == kSolvePhase2 ? static_cast<double>(static_cast<int>(lp_.sense_)) : 1.0;
  // The dual objective is kept in the minimising sense, so multiplying by the sense restores the
  // LP's own. With a sense of -1, a working value of -12 is shown as 12. Phase 1 is shown
  // unchanged.
  a.objective_value =
      algorithm == SimplexAlgorithm::kDual ? dual_sense * info_.dual_objective_value : info_.primal_objective_value;
  if (algorithm == SimplexAlgorithm::kPrimal) {
    // For the primal simplex the stored objective may be older than the present basic values, so
    // it is computed here and then copied again.
    computePrimalObjectiveValue();
    a.objective_value = info_.primal_objective_value;
  }
}

// The timer is handed over before setup(). The linear algebra object gets a pointer to the
// analysis_ member of this engine, so the pointer is good only as long as this engine stays where
// it is; each solve sets it again.
void SimplexDataK::initialiseAnalysis() {
  analysis_.timer_ = timer_;
  analysis_.setup(lp_name_, lp_, *options_, iteration_count_);
  simplex_nla_.analysis_ = &analysis_;
}

// Reached only when an algorithm has run without error. The other exits of solve() go straight to
// returnFromEkkSolve() and print none of these summaries.
void SimplexDataK::finishAnalysis() {
  if (analysis_.analyse_simplex_summary_data) {
    analysis_.simplex_iteration_count = iteration_count_;
    analysis_.summaryReport();
  }
  if (analysis_.analyse_factor_data) analysis_.reportInvertFormData();
  if (analysis_.analyse_factor_time) analysis_.reportFactorTimer();
}

// Leaves values, duals, infeasibility records and solution statuses that agree with each other. An
// optimal solve keeps the records it already has; any other accepted status has its duals and
// records computed anew. On Error the statuses stay 0 and the values are left alone.
HgStatus SimplexDataK::returnFromSolve(HgStatus return_status) {
  called_return_from_solve_ = true;
  info_.backtracking_basis_valid = false;
  return_primal_solution_status_ = 0;
  return_dual_solution_status_ = 0;
  if (return_status == HgStatus::Error) return return_status;
  // The status is 2 when no infeasibility is counted and 1 when there is at least one. The 0 set
  // above therefore remains only on the error returns.
  auto solutionStatus = [](int num_infeasibilities) { return num_infeasibilities == 0 ? 2 : 1; };
  if (model_status_ != HgModelStatus::kOptimal) {
    invalidatePrimalInfeasibilityRecord();
    invalidateDualInfeasibilityRecord();
    // The two flags must be dropped together with the bounds: once the work bounds are the LP's
    // again, nothing shifted or perturbed is left in them.
    auto resetBounds = [this]() {
      initialiseLpColBound();
      initialiseLpRowBound();
      info_.bounds_shifted = false;
      info_.bounds_perturbed = false;
    };
    switch (model_status_) {
      case HgModelStatus::kInfeasible:
        // The duals computed below read workCost_ and workShift_. After a primal run the costs are
        // therefore set up again first; after a dual run they stay as that run left them.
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
        // The order matters. The nonbasic values are chosen from the restored bounds,
        // computePrimal() then reads those values and copies the bounds of the basic variables,
        // and the costs must be in place before computeDual() below.
        initialiseNonbasicValueAndMove();
        computePrimal();
        initialiseCost(SimplexAlgorithm::kDual, kSolvePhase2, false);
        break;
      default:
        // An unexpected status ends as an error with both solution statuses at 0 and both
        // infeasibility records invalidated, because the computations below are skipped.
        hgLogDev(options_->log_options, HgLogType::kError, "%s simplex solver returns status %s\n",
                 exit_algorithm_ == SimplexAlgorithm::kPrimal ? "primal" : "dual",
                 utilModelStatusToString(model_status_).c_str());
        return HgStatus::Error;
    }
    // The duals come first, since the dual infeasibilities are measured on them. The primal count
    // reads the bounds and basic values left by the case chosen above.
    computeDual();
    computeSimplexPrimalInfeasible();
    computeSimplexDualInfeasible();
  }
  return_primal_solution_status_ = solutionStatus(info_.num_primal_infeasibilities);
  return_dual_solution_status_ = solutionStatus(info_.num_dual_infeasibilities);
  // The duals of basic variables are zero in theory, but computeDual() gets them by subtraction
  // and can leave rounding residue. They are set to zero after the infeasibilities have been
  // counted.
  zeroBasicDuals();
  // The objective is summed from the LP's costs and not from the working costs, so perturbed or
  // shifted costs do not enter it.
  computePrimalObjectiveValue();
  if (options_->log_dev_level == 0) analysis_.userInvertReport(true);
  return return_status;
}

// Each return of solve() after the total clock has started passes through here; a new exit must do
// the same or the clock keeps running. The iteration count is added to the statistics, while the
// element counts and densities replace the former ones.
HgStatus SimplexDataK::returnFromEkkSolve(HgStatus return_status) {
  analysis_.simplexTimerStop(SimplexTotalClock);
  if (debug_solve_report_) debugReporting(1, 2);
  if (time_report_) timeReporting(1);
  if (analysis_.analyse_simplex_time) analysis_.reportSimplexTimer();
  simplex_stats_.valid = true;
  simplex_stats_.iteration_count += iteration_count_;
  simplex_stats_.last_invert_num_el = simplex_nla_.factor_.invert_num_el;
  simplex_stats_.last_factored_basis_num_el = simplex_nla_.factor_.basis_matrix_num_el;
  simplex_stats_.col_aq_density = analysis_.col_aq_density;
  simplex_stats_.row_ep_density = analysis_.row_ep_density;
  simplex_stats_.row_ap_density = analysis_.row_ap_density;
  simplex_stats_.row_DSE_density = analysis_.row_DSE_density;
  return return_status;
}

// ----------------------------------------------------------------------------------------------
// The solve

HgStatus SimplexDataK::solve(bool force_phase2) {
  // Everything an earlier solve could have left behind is reset before any work. A solve_bailout_
  // still set would make the first bailout() call stop the new solve at once.
  solve_bailout_ = 0;
  solve_start_time_ = HgTimer::getWallTime();
  clearRayRecords();
  // The status must be cleared here: the test further down takes kOptimal to mean that the start
  // is already optimal, and an old kOptimal would end the solve without running an algorithm.
  model_status_ = HgModelStatus::kNotset;
  debugInitialise();
  initialiseAnalysis();
  analysis_.simplexTimerStart(SimplexTotalClock);
  initialiseControl();
  dual_simplex_cleanup_level_ = 0;
  dual_simplex_phase1_cleanup_level_ = 0;
  previous_cycling_iteration_ = -2147483647;
  // Each solve starts with shifting and perturbation allowed, whatever the last one left in these
  // switches, and takes the multipliers afresh from the options.
  info_.allow_cost_shifting = true;
  info_.allow_cost_perturbation = true;
  info_.allow_bound_perturbation = true;
  info_.dual_simplex_cost_perturbation_multiplier = options_->dual_simplex_cost_perturbation_multiplier;
  info_.primal_simplex_bound_perturbation_multiplier = options_->primal_simplex_bound_perturbation_multiplier;
  info_.store_squared_primal_infeasibility = true;
  initialiseForSolve();
  if (debug_basis_report_) debugReportInitialBasis();
  if (simplex_nla_.debugCheckData("Before SimplexDataK::solve()") != HgDebugStatus::kOk) {
    hgLogUser(options_->log_options, HgLogType::kError, "Error in simplex NLA data\n");
    return returnFromEkkSolve(HgStatus::Error);
  }
  // A start that is primal and dual feasible is optimal: no algorithm runs.
  if (model_status_ == HgModelStatus::kOptimal) return returnFromEkkSolve(HgStatus::Ok);
  clearRayRecords();
  chooseSimplexStrategyThreads();
  // Read from info_ and not from the options, because the chooser has just turned an open choice
  // into dual or primal and may have turned the serial dual into a parallel one.
  const int strategy = info_.simplex_strategy;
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
      // The inner scope destroys the dual engine before a primal engine is built on the same data
      // for the follow-up run.
      HEkkDual dual(*this);
      status = dual.solve(force_phase2);
    }
    status = interpretCallStatus(options_->log_options, status, HgStatus::Ok, "HEkkDual::solve");
    // Dual infeasible: the primal simplex tells infeasible from unbounded.
    if (model_status_ == HgModelStatus::kUnboundedOrInfeasible && !options_->allow_unbounded_or_infeasible) {
      // The follow-up continues from the basis and values the dual left, and is never forced into
      // phase 2. The dual's status is passed along when the primal's is interpreted. The closing
      // log line still names the dual as the algorithm.
      PrimalSimplexK primal(*this);
      status = interpretCallStatus(options_->log_options, primal.solve(false), status, "PrimalSimplexK::solve");
    }
  }
  // Printed before the error test, so a failed run also shows its iterations.
  reportSimplexPhaseIterations(options_->log_options, iteration_count_, info_, false);
  if (status == HgStatus::Error) return returnFromEkkSolve(HgStatus::Error);
  hgLogDev(options_->log_options, HgLogType::kInfo,
           "%s simplex solver returns %d primal and %d dual infeasibilities: Status %s\n", algorithm_name,
           info_.num_primal_infeasibilities, info_.num_dual_infeasibilities,
           utilModelStatusToString(model_status_).c_str());
  finishAnalysis();
  return returnFromEkkSolve(status);
}

// Writes the strategy and the concurrency to info_ and leaves the options untouched. The choice
// depends on the primal infeasibility record, so it has to come after initialiseForSolve().
void SimplexDataK::chooseSimplexStrategyThreads() {
  int strategy = options_->simplex_strategy;
  // A primal infeasible start suits the dual simplex; a record not yet computed (-1) does not.
  if (strategy == kSimplexStrategyChoose)
    strategy = info_.num_primal_infeasibilities > 0 ? kSimplexStrategyDual : kSimplexStrategyPrimal;
  info_.min_concurrency = 1;
  info_.max_concurrency = 1;
  const int min_opt = options_->simplex_min_concurrency;
  const int max_opt = options_->simplex_max_concurrency;
  // The threads of the executor the calling thread belongs to (the solver starts it before a solve).
  const int threads = HgTaskExecutor::getNumWorkers();
  // Only the serial dual is raised to the multi strategy. An explicit tasks strategy is kept, and
  // a primal choice stays serial even with the parallel option on.
  if (options_->parallel == kHgTrueString && strategy == kSimplexStrategyDual && threads >= 1)
    strategy = kSimplexStrategyDualMulti;
  if (strategy == kSimplexStrategyDualTasks || strategy == kSimplexStrategyDualMulti) {
    // The tasks strategy needs at least 3. With options of minimum 1 and maximum 8 it gets the
    // range 3 to 8 and uses 8; with a maximum of 2 the range becomes 3 to 3, and the option is
    // overruled with a warning below.
    info_.min_concurrency = std::max(strategy == kSimplexStrategyDualTasks ? 3 : 1, min_opt);
    info_.max_concurrency = std::max(info_.min_concurrency, max_opt);
  }
  info_.num_concurrency = info_.max_concurrency;
  info_.simplex_strategy = strategy;
  const HgLogOptions& log = options_->log_options;
  // Can only happen for a serial strategy, where the concurrency is 1 and a minimum of, say, 2 is
  // ignored. For the parallel ones the range above already starts at min_opt or higher.
  if (min_opt > info_.num_concurrency)
    hgLogUser(log, HgLogType::kWarning,
              "Using concurrency of %d for parallel strategy rather than minimum number (%d) specified in options\n",
              info_.num_concurrency, min_opt);
  if (max_opt < info_.num_concurrency)
    hgLogUser(log, HgLogType::kWarning,
              "Using concurrency of %d for parallel strategy rather than maximum number (%d) specified in options\n",
              info_.num_concurrency, max_opt);
  // Too few threads bring a warning only. With 4 threads and a concurrency of 8 the solve still
  // uses 8.
  if (threads < info_.num_concurrency)
    hgLogUser(log, HgLogType::kWarning,
              "Number of threads available = %d < %d = Simplex concurrency to be used: Parallel performance may "
              "be less than anticipated\n",
              threads, info_.num_concurrency);
}

// The names of the actual solvers repeat the texts that solve() logs, so a change of wording has
// to be made in both places.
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

// The texts go into the rebuild report. A reason code without a case here still gives a printable
// string, so a new code needs its own line to be recognisable in the log.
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

}  // namespace vavo
