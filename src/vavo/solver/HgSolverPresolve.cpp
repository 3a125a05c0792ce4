// Presolve and postsolve calls of the solver object, and the LP with the MIP's columns fixed.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "vavo/mip/HgMipSolver.hpp"
#include "vavo/solver/HgTaskExecutor.hpp"
#include "vavo/solver/vavo_main.hpp"

namespace vavo {

// ---------------------------------------------------------------------------------------------------
// Presolve and postsolve.

HgPresolveStatus vavo_solver::runPresolve(bool force_lp_presolve, bool force_presolve) {
  // Fills presolve_.data with the reduced LP, the postsolve stack and the status that the later
  // postsolve depends on. Earlier results are wiped before the first possible return, so even an
  // early exit leaves nothing of a previous model behind. force_lp_presolve sends a MIP down the
  // LP route, and force_presolve overrides a presolve option set to kHgFalseString.
  const HgLogOptions& lo = options_.log_options;
  presolve_.clear();
  presolve_info_ = HgPresolveInfo();
  presolve_.modelName = solver_name_ + "^pre";
  if (options_.presolve == kHgFalseString && !force_presolve) return HgPresolveStatus::kNotPresolved;
  HgLp& lp = model_.lp_;
  if (lp.num_col_ == 0 && lp.num_row_ == 0) return HgPresolveStatus::kNotReduced;
  lp.a_matrix_.ensureColwise();
  if (!timer_.running(timer_.run_clock)) timer_.start(timer_.run_clock);
  // The limit is measured on the run clock, which may already have been running before this call.
  // With a limit of 60 and 12.5 seconds on the clock, 47.5 are left.
  const double start_presolve = timer_.read(timer_.run_clock);
  // Zero, a negative number and infinity all mean no limit; the comparison with max() is what
  // filters out infinity.
  const bool time_limited = options_.time_limit > 0 && options_.time_limit <= std::numeric_limits<double>::max();
  if (time_limited) {
    const double left = options_.time_limit - start_presolve;
    if (left <= 0) {
      hgLogDev(lo, HgLogType::kError, "Time limit reached while reading in matrix\n");
      return HgPresolveStatus::kTimeout;
    }
    hgLogDev(lo, HgLogType::kVerbose, "Time limit set: reading matrix took %.2g, presolve time left: %.2g\n",
             start_presolve, left);
  }
  HgPresolveStatus status;
  if (lp.isMip() && !force_lp_presolve) {
    HgMipSolver solver(callback_, options_, lp, solution_, false, 0);
    solver.solverName = solver_name_ + "^mip";
    solver.timer.start(0);
    solver.runMipPresolve(options_.presolve_reduction_limit);
    status = solver.getPresolveStatus();
    // The MIP solver is local to this branch, so its results are copied out before it is
    // destroyed. runPostsolve then finds the stack in presolve_.data whichever branch filled it.
    presolve_.data.reducedLp = solver.getPresolvedModel();
    presolve_.data.postsolveStack = solver.getPostsolveStack();
    presolve_.presolveStatus = status;
  } else {
    presolve_.init(lp, timer_, false);
    presolve_.options = &options_;
    if (time_limited) {
      const double time_init = timer_.read(timer_.run_clock) - start_presolve;
      const double left = options_.time_limit - time_init;
      if (left <= 0) {
        hgLogUser(lo, HgLogType::kError, "Time limit reached while copying matrix into presolve.\n");
        return HgPresolveStatus::kTimeout;
      }
      hgLogDev(lo, HgLogType::kVerbose, "Time limit set: copying matrix took %.2g, presolve time left: %.2g\n",
               time_init, left);
    }
    // A forced presolve must not be turned away by presolve's own reading of the option.
    const std::string saved_presolve = options_.presolve;
    if (force_presolve && options_.presolve == kHgFalseString) options_.presolve = kHgAutoString;
    status = presolve_.run();
    // Restored straight after the run whatever the status, so the override cannot leak into a
    // later solve.
    options_.presolve = saved_presolve;
  }
  hgLogDev(lo, HgLogType::kVerbose, "presolve_.run() returns status: %s\n", presolveStatusToString(status).c_str());
  presolve_log_ = presolve_.data.presolveLog;
  HgLp& reduced = presolve_.data.reducedLp;
  if (status == HgPresolveStatus::kReduced) {
    // Removed counts are original minus reduced: 10 columns cut to 7 give 3. The nonzero count can
    // come out negative, since substituting variables may add entries to the matrix.
    presolve_info_.n_cols_removed = lp.num_col_ - reduced.num_col_;
    presolve_info_.n_rows_removed = lp.num_row_ - reduced.num_row_;
    presolve_info_.n_nnz_removed = lp.a_matrix_.numNz() - reduced.a_matrix_.numNz();
    reduced.clearScale();
  } else if (status == HgPresolveStatus::kReducedToEmpty) {
    // Nothing remains, so the full original sizes are the removed counts and the reduced LP is not
    // consulted.
    presolve_info_.n_cols_removed = lp.num_col_;
    presolve_info_.n_rows_removed = lp.num_row_;
    presolve_info_.n_nnz_removed = lp.a_matrix_.numNz();
  }
  // Without integrality the reduced LP of a pure LP cannot be taken for a MIP further on.
  if (!lp.isMip()) reduced.integrality_.clear();
  return status;
}

// Presolves the incumbent model on request, without solving it, and leaves the outcome in
// presolved_model_ and model_presolve_status_. The caller can solve the presolved model elsewhere
// and hand the answer to postsolve().
HgStatus vavo_solver::presolve() {
  const HgLogOptions& lo = options_.log_options;
  // This test comes before clearPresolve, so a rejected model leaves the results of an earlier
  // presolve in place.
  if (model_.lp_.needsMods(options_.infinite_cost)) {
    hgLogUser(lo, HgLogType::kError,
              "Model contains infinite costs or semi-variables, so cannot be presolved independently\n");
    return HgStatus::Error;
  }
  reportModelStats();
  clearPresolve();
  HgPresolveStatus status = HgPresolveStatus::kNotReduced;
  const HgLp& lp = model_.lp_;
  // An empty model needs neither scheduler nor presolve and keeps the status kNotReduced.
  if (lp.num_col_ != 0 || lp.num_row_ != 0) {
    if (startSchedulerForSolve(options_, &max_threads_) == HgStatus::Error) return HgStatus::Error;
    // The second argument forces presolve, because an explicit call outranks an option that turns
    // it off. With solve_relaxation set, a MIP is presolved as an LP.
    status = runPresolve(options_.solve_relaxation, true);
  }
  // Kept for postsolve(), which decides from this status whether there is anything to map back.
  model_presolve_status_ = status;
  reportPresolveReductions(lo, status, lp, presolve_.data.reducedLp, solver_name_);
  HgStatus return_status = HgStatus::Ok;
  switch (status) {
    case HgPresolveStatus::kNotPresolved: return_status = HgStatus::Error; break;
    // With no reductions the presolved model is the whole incumbent, while the reduced cases below
    // replace just its LP.
    case HgPresolveStatus::kNotReduced: presolved_model_ = model_; break;
    case HgPresolveStatus::kInfeasible: setHgModelStatusAndClearSolutionAndBasis(HgModelStatus::kInfeasible); break;
    case HgPresolveStatus::kUnboundedOrInfeasible: break;
    case HgPresolveStatus::kReduced:
    case HgPresolveStatus::kReducedToEmpty:
    case HgPresolveStatus::kTimeout:
      presolved_model_.lp_ = presolve_.data.reducedLp;
      // The copied matrix carries its own dimensions, which have to agree with the LP's row and
      // column counts.
      presolved_model_.lp_.setMatrixDimensions();
      if (status == HgPresolveStatus::kTimeout) return_status = HgStatus::Warning;
      break;
    default:
      hgLogUser(lo, HgLogType::kError, "Presolve fails due to memory allocation error \n");
      setHgModelStatusAndClearSolutionAndBasis(HgModelStatus::kPresolveError);
      return_status = HgStatus::Error;
  }
  hgLogUser(lo, HgLogType::kInfo, "Presolve status : %s (%d); return status = %d\n",
            presolveStatusToString(status).c_str(), static_cast<int>(status), static_cast<int>(return_status));
  return returnFromHg(return_status);
}

// Passes on a cleared basis, which stands for "none supplied" and leads callRunPostsolve to map
// back values, and duals if given, without a simplex clean-up.
HgStatus vavo_solver::postsolve(const HgSolution& solution) {
  HgBasis basis;
  basis.clear();
  return postsolve(solution, basis);
}

HgStatus vavo_solver::postsolve(const HgSolution& solution, const HgBasis& basis) {
  switch (model_presolve_status_) {
    case HgPresolveStatus::kNotPresolved:
    case HgPresolveStatus::kNotReduced:
    case HgPresolveStatus::kReduced:
    case HgPresolveStatus::kReducedToEmpty:
    case HgPresolveStatus::kTimeout:
    case HgPresolveStatus::kOutOfMemory:
      break;
    // Verdicts such as infeasible end up here: they come without a reduced LP whose solution could
    // be mapped back.
    default:
      hgLogUser(options_.log_options, HgLogType::kWarning, "Cannot run postsolve with presolve status: %s\n",
                presolveStatusToString(model_presolve_status_).c_str());
      return HgStatus::Warning;
  }
  return returnFromHg(callRunPostsolve(solution, basis));
}

// Maps presolve_.data.postsolvedSolution and postsolvedBasis back to the original LP in place:
// they enter with the reduced dimensions and leave with the original ones. Returns 1 when done, or
// 0 when there are no valid primal values to start from.
int vavo_solver::runPostsolve() {
  HgSolution& recovered = presolve_.data.postsolvedSolution;
  if (!recovered.value_valid) return 0;
  presolve_.data.postsolveStack.undo(options_, recovered, presolve_.data.postsolvedBasis, -1, false);
  // Row activities are recomputed from the original matrix once the columns are back, which
  // replaces the zeros that callRunPostsolve put there.
  calculateRowValuesQuad(model_.lp_, recovered);
  // The reduced LP minimises the negated objective of a maximisation, so every dual of the mapped-back
  // solution, column and row alike, changes sign (negating only some of them breaks dual feasibility).
  if (recovered.dual_valid && model_.lp_.sense_ == ObjSense::kMaximize) {
    for (double& d : recovered.col_dual) d = -d;
    for (double& d : recovered.row_dual) d = -d;
  }
  presolve_.postsolveStatus = 1;
  return 1;
}

// Checks the caller's solution and basis against the reduced LP, runs the postsolve, then finishes
// in one of three ways: a MIP solution is measured for feasibility, a solution with a basis is
// cleaned up by simplex, and one without a basis is just checked.
HgStatus vavo_solver::callRunPostsolve(const HgSolution& solution, const HgBasis& basis) {
  const HgLogOptions& lo = options_.log_options;
  const HgLp& reduced = presolve_.data.reducedLp;
  HgLp& lp = model_.lp_;
  if (static_cast<int>(solution.col_value.size()) != reduced.num_col_) {
    hgLogUser(lo, HgLogType::kError, "Primal solution provided to postsolve is incorrect size(%d) != presolved vars(%d)\n",
              static_cast<int>(solution.col_value.size()), reduced.num_col_);
    return HgStatus::Error;
  }
  // Any non-empty status array counts as a supplied basis, even if its valid flag is off, and must
  // then fit the reduced LP.
  const bool basis_supplied = !basis.col_status.empty() || !basis.row_status.empty() || basis.valid;
  if (basis_supplied && !isBasisConsistent(reduced, basis)) {
    hgLogUser(lo, HgLogType::kError, "Basis provided to postsolve is incorrect size or inconsistent\n");
    return HgStatus::Error;
  }
  HgSolution& recovered = presolve_.data.postsolvedSolution;
  HgBasis& recovered_basis = presolve_.data.postsolvedBasis;
  recovered = solution;
  // The caller's row values are discarded; zeros of the reduced size hold their place until
  // runPostsolve computes the real ones.
  recovered.row_value.assign(reduced.num_row_, 0);
  recovered.value_valid = true;
  HgStatus status = HgStatus::Ok;
  if (lp.isMip() && !basis.valid) {
    // Duals have no meaning for an integer solution, so they are dropped before the undo instead
    // of being carried through it.
    recovered.dual_valid = false;
    recovered.col_dual.clear();
    recovered.row_dual.clear();
    recovered_basis.valid = false;
    runPostsolve();
    solution_ = recovered;
    model_status_ = HgModelStatus::kUnknown;
    // Old figures must be invalidated first, because the lines below fill in what is known about
    // the new solution.
    invalidateInfo();
    info_.objective_function_value = computeObjectiveValue(lp, solution_);
    getKktFailures(options_, model_.hessian_.dim_ != 0, lp, lp.col_cost_, solution_, info_, true);
    // Distance to the nearest integer, at its largest over the integer columns: a value of 2.75
    // contributes |2.75 - 3| = 0.25.
    double max_violation = 0;
    for (int j = 0; j < lp.num_col_; j++)
      if (lp.integrality_[j] == HgVarType::kInteger)
        max_violation = std::max(max_violation, std::fabs(solution_.col_value[j] - std::round(solution_.col_value[j])));
    info_.max_integrality_violation = max_violation;
    if (options_.pmip_mode && solution_.value_valid && !solution_.col_value.empty())
      model_status_ = HgModelStatus::kTimeLimit;
    else
      hgLogUser(lo, HgLogType::kWarning,
                "Postsolve performed for MIP, but model status cannot be known (solver name = <%s>)\n",
                solver_name_.c_str());
  } else {
    // One dual array is enough to count as supplying duals, and then both must have the reduced
    // sizes; row duals alone end in an error.
    const bool duals_supplied = !recovered.row_dual.empty() || !recovered.col_dual.empty() || recovered.dual_valid;
    if (duals_supplied) {
      if (!isRowDualSolutionRightSize(reduced, recovered)) {
        hgLogUser(lo, HgLogType::kError, "Row dual solution provided to postsolve is of size %d rather than %d\n",
                  static_cast<int>(recovered.row_dual.size()), reduced.num_row_);
        return HgStatus::Error;
      }
      if (!isColDualSolutionRightSize(reduced, recovered)) {
        hgLogUser(lo, HgLogType::kError, "Column dual solution provided to postsolve is of size %d rather than %d\n",
                  static_cast<int>(recovered.col_dual.size()), reduced.num_col_);
        return HgStatus::Error;
      }
      recovered.dual_valid = true;
    }
    recovered_basis = basis;
    // The flag follows basis_supplied rather than the caller's own flag, since the arrays have
    // passed the consistency check by now.
    recovered_basis.valid = basis_supplied;
    runPostsolve();
    hgLogDev(lo, HgLogType::kVerbose, "Postsolve finished\n");
    solution_.clear();
    solution_ = recovered;
    // Zero duals of the original size keep the arrays indexable; dual_valid stays false, so they
    // do not pass for real duals.
    if (!solution_.dual_valid) {
      solution_.col_dual.assign(lp.num_col_, 0);
      solution_.row_dual.assign(lp.num_row_, 0);
    }
    basis_ = recovered_basis;
    basis_.debug_origin_name += ": after postsolve";
    if (basis_.valid) {
      // Simplex starts from the recovered basis to remove what postsolve left unfinished. It runs
      // with concurrency 1, and all options are saved because these settings are for this solve
      // alone.
      const HgOptions saved_options = options_;
      options_.simplex_strategy = kSimplexStrategyChoose;
      options_.simplex_min_concurrency = 1;
      options_.simplex_max_concurrency = 1;
      refineBasis(lp, solution_, basis_);
      // The engine may still hold a basis and factor from another solve, which must not be mixed
      // with the recovered basis.
      invalidateEkk();
      simplex_engine_.lp_name_ = "Postsolve LP";
      sub_solver_call_time_.initialise();
      timer_.start(timer_.solve_clock);
      const HgStatus call_status = callSolveLp(lp, "Solving original LP from solution after postsolve");
      timer_.stop(timer_.solve_clock);
      status = interpretCallStatus(lo, call_status, HgStatus::Ok, "callSolveLp");
      // Options go back before the KKT figures are computed, so these are judged by the caller's
      // settings, and before the error return below.
      options_ = saved_options;
      getKktFailures(options_, model_.hessian_.dim_ != 0, lp, lp.col_cost_, solution_, info_, true);
      if (status == HgStatus::Error) return returnFromOptimizeModel(HgStatus::Error, false);
    } else {
      basis_.clear();
      // Set ahead of callLpKktCheck, as the status before the check must not be one left by an
      // earlier solve.
      model_status_ = lp.isMip() ? HgModelStatus::kNotset : HgModelStatus::kUnknown;
      callLpKktCheck(lp, "");
      info_.valid = true;
      hgLogUser(lo, HgLogType::kInfo, "Pure postsolve yields primal %s basis: model status is %s\n",
                solution_.dual_valid ? "and dual solution, but no" : "but no dual solution or",
                utilModelStatusToString(model_status_).c_str());
    }
  }
  return interpretCallStatus(lo, hgStatusFromHgModelStatus(model_status_), status, "hgStatusFromHgModelStatus");
}

// Builds the LP that remains when the discrete choices of the incumbent solution are frozen, for
// example to obtain duals for a MIP. On either error the caller's lp is left untouched.
HgStatus vavo_solver::getFixedLp(HgLp& lp) const {
  const HgLogOptions& lo = options_.log_options;
  if (!model_.lp_.isMip()) {
    hgLogUser(lo, HgLogType::kError, "Incumbent model is not a MIP, so cannot form fixed LP\n");
    return HgStatus::Error;
  }
  if (!solution_.value_valid) {
    hgLogUser(lo, HgLogType::kError, "Incumbent model does not have a valid solution, so cannot form fixed LP\n");
    return HgStatus::Error;
  }
  lp = model_.lp_;
  // The types are copied before the LP loses them, since the loop below still needs them to decide
  // what to fix.
  const std::vector<HgVarType> integrality = lp.integrality_;
  lp.integrality_.clear();
  int num_fractional = 0;
  double max_fractional = 0;
  for (int j = 0; j < lp.num_col_; j++) {
    const double v = solution_.col_value[j];
    const HgVarType type = integrality[j];
    bool fix = type == HgVarType::kInteger || type == HgVarType::kSemiInteger;
    // A semi-continuous column is fixed when its value lies below half its lower bound, meaning it
    // sits on the zero side. With lower bound 2, value 0 gives 2 > 0 and is fixed; value 3 gives
    // -1 > 3, so the column stays free within its bounds.
    if (type == HgVarType::kSemiContinuous) fix = lp.col_lower_[j] - v > v;
    if (!fix) continue;
    lp.col_lower_[j] = v;
    lp.col_upper_[j] = v;
    const double fractionality = std::fabs(v - std::round(v));
    // Values are fixed as they are, not rounded. One further from an integer than the tolerance is
    // counted, and the LP is still returned, with a warning.
    if (fractionality > options_.mip_feasibility_tolerance) {
      num_fractional++;
      max_fractional = std::max(max_fractional, fractionality);
    }
  }
  if (num_fractional > 0) {
    hgLogUser(lo, HgLogType::kWarning, "Fixed LP has %d variables fixed at max fractional value of %g\n",
              num_fractional, max_fractional);
    return HgStatus::Warning;
  }
  return HgStatus::Ok;
}

}  // namespace vavo
