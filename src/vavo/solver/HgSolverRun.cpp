// The run driver of the solver object: the run with its file steps, the optimization call that
// sends the model to its solver, its exits, and the reports around them.
#include <cmath>
#include <limits>
#include <string>

#include "vavo/lp_data/HgLpEdit.hpp"
#include "vavo/lp_data/HgSolutionDebug.hpp"
#include "vavo/solver/HgTaskExecutor.hpp"
#include "vavo/solver/vavo_main.hpp"

namespace vavo {

// ---------------------------------------------------------------------------------------------------
// Run driver.

HgStatus vavo_solver::run() {
  // The time limit of a run counts from its own start. The run clock kept the time of earlier runs of
  // this object, so after one run ended at its limit every later LP run on it ended at once with no
  // values. The solves within one run (and the MIP's own LP solves) still share the clock.
  const int rc = timer_.run_clock;
  timer_.total_times[rc] = 0.0;
  timer_.call_counts[rc] = 0;
  timer_.start_times[rc] = timer_.initial_start;
  HgStatus status = HgStatus::Ok;
  if (!options_.read_solution_file.empty()) status = readSolution(options_.read_solution_file, 0);
  if (!options_.read_basis_file.empty()) status = readBasis(options_.read_basis_file);
  // Any status but Ok ends the run here, a warning included. The model is not scaled yet, so this
  // exit has nothing to unscale.
  if (status != HgStatus::Ok) return status;
  hgLogUser(options_.log_options, HgLogType::kInfo,
            "VAVO has started ------------------------------------------------------------------------ %s\n",
            solver_name_.c_str());
  reportModelStats();
  HgUserScaleData user_scale_data;
  // User scaling changes the model itself. Both ways out of the solve below therefore call
  // userUnscale with this same record before checkRunResult compares the answer with the model as
  // given.
  if (userScale(user_scale_data) == HgStatus::Error) return HgStatus::Error;
  {
    const HgLogOptions log_options = options_.log_options;
    // The assessment gets its own copy, so whatever it records there, user_scale_data still holds
    // what userUnscale needs after the solve.
    HgUserScaleData assessment = user_scale_data;
    assessExcessiveObjectiveBoundScaling(log_options, model_, assessment);
  }
  status = multi_linear_objective_.empty() ? optimizeModel() : multiobjectiveSolve();
  if (status == HgStatus::Error) {
    // The result of unscaling is dropped here because the status is already Error. On the other
    // branch a failed unscaling is itself the error.
    userUnscale(user_scale_data);
    // An LP solve that failed on the way (a singular basis, model status Not_set) is followed up as
    // an answer that fails its check; refused data or options stay an error.
    if (!lp_solve_failed_ || !multi_linear_objective_.empty()) return HgStatus::Error;
    // The check may turn this Error into Ok, since it solves again in other ways and takes the
    // first answer that passes. It calls optimizeModel and not run, so the file steps below still
    // happen once.
    status = checkRunResult(status);
    if (status == HgStatus::Error) return HgStatus::Error;
  } else {
    if (userUnscale(user_scale_data) == HgStatus::Error) return HgStatus::Error;
    status = checkRunResult(status);
  }
  // Each file step's status replaces the one before, but a failure is not hidden by a later step
  // that succeeds.
  bool file_failed = status == HgStatus::Error;
  // For example, when writeSolution fails and writeBasis then succeeds, status ends as Ok while
  // file_failed is true, and the test after the last step makes the result Error again. A warning
  // is not kept in this way: the next step's status replaces it.
  auto file_step = [&](HgStatus step_status) {
    status = step_status;
    if (step_status == HgStatus::Error) file_failed = true;
  };
  if (!options_.write_iis_model_file.empty()) {
    HgStatus iis_status = getIisInterface();
    // The model is written only when the search for it did not fail. Otherwise the Error of the
    // search is what the file step records.
    if (iis_status != HgStatus::Error) iis_status = writeLocalModel(iis_.model, options_.write_iis_model_file);
    file_step(iis_status);
  }
  if (!options_.write_solution_file.empty())
    file_step(writeSolution(options_.write_solution_file, options_.write_solution_style));
  if (!options_.write_basis_file.empty()) file_step(writeBasis(options_.write_basis_file));
  if (file_failed) status = HgStatus::Error;
  hgLogUser(options_.log_options, HgLogType::kInfo,
            "VAVO is completed ----------------------------------------------------------------------- %s\n",
            solver_name_.c_str());
  return status;
}

// Wraps one solve in its bookkeeping. The failure flag is cleared first, so the value run and
// checkRunResult read afterwards cannot stem from an earlier solve, and the call record starts
// afresh for the report at the end.
HgStatus vavo_solver::optimizeModel() {
  lp_solve_failed_ = false;
  // The retries of checkRunResult set use_warm_start to false and rely on this line to start from
  // scratch.
  if (!options_.use_warm_start) clearSolver();
  sub_solver_call_time_.initialise();
  const HgStatus status = calledOptimizeModel();
  if (options_.log_dev_level >= 1) reportSubSolverCallTime();
  return status;
}

// Solves without looking at multi_linear_objective_; optimizeHg is the entry that chooses between
// one objective and several.
HgStatus vavo_solver::optimizeLp() { return optimizeModel(); }

HgStatus vavo_solver::optimizeHg() { return multi_linear_objective_.empty() ? optimizeModel() : multiobjectiveSolve(); }

// Picks the solver by the first case that fits: no columns, contradictory bounds, quadratic
// objective, MIP, then LP. Up to the point where called_return_from_optimize_model becomes false
// it returns directly. After that point each way out must go through returnFromOptimizeModel or
// lpSolvePath, or the flag stays false and the next solve is refused.
HgStatus vavo_solver::calledOptimizeModel() {
  const HgLogOptions& log_options = options_.log_options;
  if (startSchedulerForSolve(options_, &max_threads_) == HgStatus::Error) return HgStatus::Error;
  if (max_threads_ < 1) hgLogDev(log_options, HgLogType::kWarning, "WARNING: max_threads() returns %d\n", max_threads_);
  hgLogDev(log_options, HgLogType::kInfo, "Running with %d thread(s)\n", max_threads_);
  // The flag is false from the start of a solve until returnFromOptimizeModel sets it again, so
  // false at entry tells that a solve on this object has not gone through its exit.
  if (!called_return_from_optimize_model) {
    hgLogDev(log_options, HgLogType::kError,
             "Linear solver optimizeModel: called with called_return_from_optimize_model false\n");
    return HgStatus::Error;
  }
  HgLp& lp = model_.lp_;
  // Collects whether any step below changed the model. Once true it is never set back, so the exit
  // undoes the changes however many later steps made none.
  bool undo_modifications = false;
  if (lp.has_infinite_cost_) {
    const HgStatus status = handleInfCost();
    if (status != HgStatus::Ok) {
      setHgModelStatusAndClearSolutionAndBasis(HgModelStatus::kUnknown);
      return status;
    }
    undo_modifications = true;
  }
  lp.exactResize();
  model_.hessian_.exactResize();
  if (lp.isMip() && solution_.value_valid) {
    if (completeSolutionFromDiscreteAssignment() != HgStatus::Ok) return HgStatus::Error;
  }
  called_return_from_optimize_model = false;
  model_status_ = HgModelStatus::kNotset;
  // Only the info and the iteration counts are reset here. Invalidating solution_ as well would
  // lose the point that was completed for a MIP just above.
  invalidateInfo();
  zeroIterationCounts();
  // The clock runs until returnFromHg stops it, so the MIP timing and the run time in the closing
  // report are read while it is still going.
  timer_.start(timer_.run_clock);

  if (lp.num_col_ == 0) {
    model_status_ = HgModelStatus::kModelEmpty;
    invalidateSolution();
    invalidateBasis();
    info_.valid = true;
    return returnFromOptimizeModel(HgStatus::Ok, undo_modifications);
  }
  // Contradictory bounds settle the model without a solver. Infeasible is an answer and not a
  // failure, hence the Ok passed to the exit.
  if (!infeasibleBoundsOk()) {
    model_status_ = HgModelStatus::kInfeasible;
    invalidateSolution();
    invalidateBasis();
    info_.valid = true;
    return returnFromOptimizeModel(HgStatus::Ok, undo_modifications);
  }
  lp.a_matrix_.ensureColwise();
  if (lp.a_matrix_.hasLargeValue(options_.large_matrix_value)) {
    hgLogUser(log_options, HgLogType::kError, "Cannot solve a model with a |value| exceeding %g in constraint matrix\n",
              options_.large_matrix_value);
    return returnFromOptimizeModel(HgStatus::Error, undo_modifications);
  }
  HgStatus return_status = HgStatus::Ok;
  if (options_.debug_level >= 1) {
    const HgStatus call_status = assessLp(lp, options_);
    return_status = interpretCallStatus(log_options, call_status, HgStatus::Ok, "assessLp");
    if (return_status == HgStatus::Error || checkOptions(log_options, options_.records) != OptionStatus::kOk)
      return returnFromOptimizeModel(HgStatus::Error, undo_modifications);
  }
  if (!lp.model_name_.empty())
    hgLogDev(log_options, HgLogType::kVerbose, "Solving model: <%s>; rows = %d; cols = %d  \n", lp.model_name_.c_str(),
             lp.num_row_, lp.num_col_);
  // With solve_relaxation the semi-variables skip this assessment and are relaxed further down
  // instead.
  if (!options_.solve_relaxation) {
    bool made_modifications = false;
    const HgStatus call_status = assessSemiVariables(lp, options_, made_modifications);
    if (made_modifications) undo_modifications = true;
    if (call_status == HgStatus::Error) {
      // The status has to be set as well, because the exit derives its return value from
      // model_status_ and not from the Error passed to it.
      setHgModelStatusAndClearSolutionAndBasis(HgModelStatus::kSolveError);
      return returnFromOptimizeModel(HgStatus::Error, undo_modifications);
    }
  }
  // This test comes before the MIP test, so a quadratic objective with integer columns is refused
  // here unless the relaxation is asked for.
  if (!model_.hessian_.empty()) {
    if (lp.isMip()) {
      if (!options_.solve_relaxation) {
        hgLogUser(log_options, HgLogType::kError, "Cannot solve MIQP problems with VAVO Solver\n");
        return returnFromOptimizeModel(HgStatus::Error, undo_modifications);
      }
      bool made_modifications = false;
      relaxSemiVariables(lp, made_modifications);
      if (made_modifications) undo_modifications = true;
    }
    // The sense matters because convexity turns with it: a minimization needs a Hessian diagonal
    // without negative entries, a maximization one without positive entries.
    if (!okHessianDiagonal(options_, model_.hessian_, lp.sense_)) {
      hgLogUser(log_options, HgLogType::kError, "Cannot solve non-convex QP problems with VAVO Solver\n");
      return returnFromOptimizeModel(HgStatus::Error, undo_modifications);
    }
    // A solver option that does not fit the problem class only draws a warning; the QP solver is
    // called all the same. The MIP and LP branches treat the option alike.
    if (!solverValidForQp(options_.solver)) warnSolverInvalid(options_, "QP");
    const HgStatus call_status = callSolveQp();
    return_status = interpretCallStatus(log_options, call_status, return_status, "callSolveQp");
    return returnFromOptimizeModel(return_status, undo_modifications);
  }
  if (lp.isMip()) {
    if (!options_.solve_relaxation) {
      if (!solverValidForMip(options_.solver)) warnSolverInvalid(options_, "MIP");
      sub_solver_call_time_.call_counts[kSubSolverMip]++;
      // Storing the negated start and adding the end leaves the difference: with the clock at 2.0
      // before the call and 7.5 after it, -2.0 + 7.5 gives 5.5 seconds.
      sub_solver_call_time_.times[kSubSolverMip] = -timer_.read(timer_.run_clock);
      const HgStatus call_status = callSolveMip();
      sub_solver_call_time_.times[kSubSolverMip] += timer_.read(timer_.run_clock);
      return_status = interpretCallStatus(log_options, call_status, return_status, "callSolveMip");
      return returnFromOptimizeModel(return_status, undo_modifications);
    }
    bool made_modifications = false;
    relaxSemiVariables(lp, made_modifications);
    if (made_modifications) undo_modifications = true;
    hgLogUser(log_options, HgLogType::kInfo, "Solving LP relaxation since solve_relaxation is true\n");
  }
  if (!solverValidForLp(options_.solver)) warnSolverInvalid(options_, "LP");
  // The undo flag travels along because relaxed or replaced data are still in the model at this
  // point.
  return lpSolvePath(return_status, undo_modifications);
}

// The common exit of a solve: derives the return status, drops results the model status does not
// support, checks the rest, undoes the changes to the model and reports.
HgStatus vavo_solver::returnFromOptimizeModel(HgStatus run_return_status, bool undo_modifications) {
  const HgLogOptions& log_options = options_.log_options;
  // The return status comes from model_status_. The status the solve handed in is only compared
  // with it and logged when they differ.
  HgStatus return_status = hgStatusFromHgModelStatus(model_status_);
  if (return_status != run_return_status)
    hgLogDev(log_options, HgLogType::kWarning,
             "vavo_solver::returnFromOptimizeModel: (return_status = %d) != (%d = run_return_status)  For "
             "model_status_ = %s\n",
             static_cast<int>(return_status), static_cast<int>(run_return_status),
             utilModelStatusToString(model_status_).c_str());
  const int status_code = static_cast<int>(model_status_);
  // This comparison rests on the order of HgModelStatus: a status placed before kModelEmpty loses
  // its info, solution and basis here.
  if (status_code <= static_cast<int>(HgModelStatus::kModelEmpty) || model_status_ == HgModelStatus::kMemoryLimit) {
    invalidateInfo();
    invalidateSolution();
    invalidateBasis();
  } else if (model_status_ == HgModelStatus::kUnboundedOrInfeasible) {
    // An undecided verdict is accepted when the option allows it, for an interior point run with
    // crossover on, for PDLP and for a MIP. Elsewhere the return status becomes Error, while
    // model_status_ keeps the verdict.
    const bool permitted = options_.allow_unbounded_or_infeasible ||
                           (useIpm(options_.solver) && options_.run_crossover == kHgTrueString) ||
                           usePdlp(options_.solver) || model_.lp_.isMip();
    if (!permitted) {
      hgLogUser(log_options, HgLogType::kError, "returnFromHg: HgModelStatus::kUnboundedOrInfeasible is not permitted\n");
      return_status = HgStatus::Error;
    }
  }
  // These checks must come before the changes are undone, as they compare the results with the
  // model that was actually solved.
  if (options_.debug_level >= 1) {
    const HgLp& lp = model_.lp_;
    if (solution_.value_valid && debugPrimalSolutionRightSize(options_, lp, solution_) == HgDebugStatus::kLogicalError)
      return_status = HgStatus::Error;
    if (solution_.dual_valid && debugDualSolutionRightSize(options_, lp, solution_) == HgDebugStatus::kLogicalError)
      return_status = HgStatus::Error;
    if (basis_.valid && debugBasisRightSize(options_, lp, basis_) == HgDebugStatus::kLogicalError)
      return_status = HgStatus::Error;
    if (solution_.value_valid && debugHgSolution("Return from optimizeModel:", options_, model_, solution_, basis_,
                                                 model_status_, info_) == HgDebugStatus::kLogicalError)
      return_status = HgStatus::Error;
    if (debugInfo(options_, model_.lp_, basis_, solution_, info_, model_status_) == HgDebugStatus::kLogicalError)
      return_status = HgStatus::Error;
  }
  // Set before returnFromHg is called, which logs an error when it finds the flag still false.
  called_return_from_optimize_model = true;
  if (undo_modifications) {
    restoreInfCost(return_status);
    model_.lp_.unapplyMods();
  }
  // Only a MIP solved as such with the solver left on auto goes without this report. It comes
  // before returnFromHg, which may clear the simplex engine and stops the clock.
  if (!(options_.solver == kHgAutoString && model_.lp_.isMip() && !options_.solve_relaxation)) reportSolvedLpQpStats();
  return returnFromHg(return_status);
}

// Last consistency checks before control goes back. The status can only get worse here: a failed
// check sets Error and no later one takes it back.
HgStatus vavo_solver::returnFromHg(HgStatus return_status) {
  const HgLogOptions& log_options = options_.log_options;
  HgStatus status = return_status;
  // Sizes are brought into line first, as the basis check below reads the basis against the model.
  forceHgSolutionBasisSize();
  const HgLp& lp = model_.lp_;
  if (debugHgBasisConsistent(options_, lp, basis_) == HgDebugStatus::kLogicalError) {
    hgLogUser(log_options, HgLogType::kError, "returnFromHg: Supposed to be a VEravud basis, but not consistent\n");
    status = HgStatus::Error;
  }
  if (simplex_engine_.debugRetainedDataOk(lp) == HgDebugStatus::kLogicalError) {
    hgLogUser(log_options, HgLogType::kError, "returnFromHg: Retained Ekk data not OK\n");
    status = HgStatus::Error;
  }
  if (!called_return_from_optimize_model)
    hgLogDev(log_options, HgLogType::kError,
             "vavo_solver returnFromHg: called with called_return_from_optimize_model false\n");
  if (timer_.running(timer_.run_clock)) timer_.stop(timer_.run_clock);
  if (!lpDimensionsOk("returnFromHg", lp, log_options)) {
    hgLogDev(log_options, HgLogType::kError, "LP Dimension error in returnFromHg()\n");
    status = HgStatus::Error;
  }
  // A factor made for another number of rows cannot serve this model, so the engine is emptied.
  // This repairs the state and leaves the status alone.
  if (simplex_engine_.status_.has_invert && simplex_engine_.simplex_nla_.factor_.num_row != lp.num_row_) {
    hgLogDev(log_options, HgLogType::kWarning,
             "vavo_solver::returnFromHg(): LP and ZErevor have inconsistent numbers of rows\n");
    simplex_engine_.clear();
    // Pointers are set again after each clear, so that the engine goes on using this object's
    // options, timer and callback.
    simplex_engine_.setPointers(&options_, &timer_, &callback_);
  }
  return status;
}

void vavo_solver::logHeader() {
  // The mark is set only when the header is really written, so a header held back by output_flag
  // still appears once output is turned on.
  if (written_log_header_ || !options_.output_flag) return;
  hgLogUser(options_.log_options, HgLogType::kInfo, "         action : Linear solver <%s> has started\n",
            solver_name_.c_str());
  written_log_header_ = true;
}

void vavo_solver::reportModel(const HgModel& model) {
  reportLp(options_.log_options, model.lp_, HgLogType::kVerbose);
  if (model.hessian_.dim_ != 0) {
    const HgHessian& h = model.hessian_;
    // The entry of start_ at dim_ lies one past the last column's start and so holds the number of
    // stored entries. The test for dimension zero keeps an empty Hessian from being indexed.
    reportHessian(options_.log_options, h.dim_, h.start_[h.dim_], h.start_.data(), h.index_.data(), h.value_.data());
  }
}

void vavo_solver::reportSolvedLpQpStats() {
  if (!options_.output_flag) return;
  const HgLogOptions& lo = options_.log_options;
  const HgLp& lp = model_.lp_;
  if (!lp.model_name_.empty()) hgLogUser(lo, HgLogType::kInfo, "Model name            = %s\n", lp.model_name_.c_str());
  hgLogUser(lo, HgLogType::kInfo, "Model status          = %s (%d)\n", utilModelStatusToString(model_status_).c_str(),
            static_cast<int>(model_status_));
  if (info_.valid) {
    if (info_.simplex_iteration_count)
      hgLogUser(lo, HgLogType::kInfo, "Simplex iterations    = %d\n", info_.simplex_iteration_count);
    if (info_.ipm_iteration_count) hgLogUser(lo, HgLogType::kInfo, "IPM iterations        = %d\n", info_.ipm_iteration_count);
    if (info_.crossover_iteration_count)
      hgLogUser(lo, HgLogType::kInfo, "Crossover iterations  = %d\n", info_.crossover_iteration_count);
    if (info_.pdlp_iteration_count)
      hgLogUser(lo, HgLogType::kInfo, "PDLP iterations       = %d\n", info_.pdlp_iteration_count);
    if (info_.qp_iteration_count) hgLogUser(lo, HgLogType::kInfo, "QP ASM iterations     = %d\n", info_.qp_iteration_count);
    // The comparison is false for an infinite value and for NaN alike, so both are reported as
    // unknown.
    if (std::fabs(info_.objective_function_value) <= std::numeric_limits<double>::max())
      hgLogUser(lo, HgLogType::kInfo, "Objective value       = %.12f\n", info_.objective_function_value);
    else
      hgLogUser(lo, HgLogType::kWarning, "Objective value       = unknown\n");
  }
  if (solution_.dual_valid)
    hgLogUser(lo, HgLogType::kInfo, "P-D objectiv accuracy = %g\n", info_.primal_dual_objective_error);
  if (!options_.timeless_log)
    hgLogUser(lo, HgLogType::kInfo, "VAVO solver run time  = %.3f sec\n", timer_.read(timer_.run_clock));
}

void vavo_solver::reportSubSolverCallTime() const {
  const HgLogOptions& lo = options_.log_options;
  const HgSubSolverCallTime& record = sub_solver_call_time_;
  // The loop below indexes the names by kind, so a record that was never initialised must stop
  // here.
  if (record.names.empty()) return;
  const double mip_time = record.times[kSubSolverMip];
  std::string header = "Sub-solver                  Calls        Time           Time/call";
  if (mip_time > 0) header += "  MIP time";
  hgLogUser(lo, HgLogType::kInfo, "%s\n", header.c_str());
  double sum_time = 0;
  for (int k = 0; k < HgSubSolverCallTime::kNumKinds; k++) {
    const int calls = record.call_counts[k];
    // Skipping kinds without calls also keeps the time per call from dividing by zero.
    if (!calls) continue;
    const double time = record.times[k];
    std::string line = hgFormatToString("%-23s %9d %16.5e %14.5e", record.names[k].c_str(), calls, time, time / calls);
    // Shares are of the MIP time: 2 s of an 8 s MIP solve print as 25.0 %. The MIP's own line
    // carries no share, and without MIP time neither the shares nor the total are printed.
    if (k != kSubSolverMip && mip_time > 0) {
      line += hgFormatToString(" %5.1f %%", 100 * time / mip_time);
      // The two AC kinds show their own share but stay out of the sum, as the label of the total
      // line says.
      if (k != kSubSolverZipoAc && k != kSubSolverIpmAc) sum_time += time;
    }
    hgLogUser(lo, HgLogType::kInfo, "%s\n", line.c_str());
  }
  if (mip_time > 0)
    hgLogUser(lo, HgLogType::kInfo, "Total (excluding AC)                  %12.5e                %5.1f %%\n", sum_time,
              100 * sum_time / mip_time);
}

}  // namespace vavo
