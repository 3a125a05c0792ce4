// The LP solve path of the solver object: the LP's own solve, with the fixed columns moved into
// the rows' sides and back, and the presolved solve with its postsolve and clean-up.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "vavo/icrash/ICrashX.hpp"
#include "vavo/lp_data/HgSolutionDebug.hpp"
#include "vavo/solver/vavo_main.hpp"

namespace vavo {

namespace {

// The parts of fixed columns moved into the rows' sides for a solve, and back. They are data: kept in a
// row, a huge part (6000000002 x0 with x0 = -3 beside -18000000034) hides in its rounding a break of
// the rest of the row (-4 x3 = -16 broken by 1e-7 made the vertex of objective -37 of a model whose
// only point has -39 look feasible to the simplex).
struct FixedColumnShift {
  // cols[k] and values[k] belong together: a column's index and the value it was fixed at. The
  // lists are only added to, so one object serves one apply and one undo.
  std::vector<int> cols;
  // The row sides and the offset are kept as whole copies, so that undo gives back the exact
  // doubles; adding the parts back would round them again.
  std::vector<double> values, row_lower, row_upper, offset;
  std::vector<long double> parts;  // per row: the fixed columns' share of its activity

  // Returns true only when it changed the LP. After false, undo must not be called: the offset
  // copy is then empty and offset[0] would be out of range.
  bool apply(HgLp& lp) {
    // The loops below read start_ as column starts, so a row-wise matrix is refused untouched.
    if (!lp.a_matrix_.isColwise()) return false;
    const HgSparseMatrix& a = lp.a_matrix_;
    for (int j = 0; j < lp.num_col_; j++) {
      const double v = lp.col_lower_[j];
      // A column is moved only if that changes a row: a value of 0 has no share in any activity,
      // and a column without entries touches no row. The finite test keeps an infinite pair of
      // equal bounds out of the sums.
      if (v != lp.col_upper_[j] || v == 0 || !std::isfinite(v) || a.start_[j] == a.start_[j + 1]) continue;
      cols.push_back(j);
      values.push_back(v);
    }
    // Leaving before the copies are made spares their cost on an LP with no such column.
    if (cols.empty()) return false;
    row_lower = lp.row_lower_;
    row_upper = lp.row_upper_;
    offset.assign(1, lp.offset_);
    parts.assign(lp.num_row_, 0.0L);
    long double cost = 0;
    // With the numbers above, the part is 6000000002 * -3 = -18000000006, and the side
    // -18000000034 becomes -18000000034 + 18000000006 = -28, a size at which a break of 1e-7
    // shows.
    for (size_t k = 0; k < cols.size(); k++) {
      const int j = cols[k];
      for (int p = a.start_[j]; p < a.start_[j + 1]; p++)
        parts[a.index_[p]] += static_cast<long double>(a.value_[p]) * values[k];
      // At value 0 the column no longer adds to the objective, so its cost goes into the offset: a
      // cost of 5 at value -3 lowers the offset by 15.
      cost += static_cast<long double>(lp.col_cost_[j]) * values[k];
      // The column stays in the LP, fixed at 0, so indices, dimensions and the basis keep their
      // meaning for the undo and for later solves.
      lp.col_lower_[j] = lp.col_upper_[j] = 0;
    }
    lp.offset_ = static_cast<double>(lp.offset_ + cost);
    for (int i = 0; i < lp.num_row_; i++) {
      // This also skips a row whose parts cancel, such as 2 * 3 and -3 * 2: its sides need no
      // change.
      if (parts[i] == 0) continue;
      // The difference is formed in long double and rounded once, at the end. An infinite side
      // stays as it is, since it stands for no limit.
      if (std::isfinite(lp.row_lower_[i])) lp.row_lower_[i] = static_cast<double>(lp.row_lower_[i] - parts[i]);
      if (std::isfinite(lp.row_upper_[i])) lp.row_upper_[i] = static_cast<double>(lp.row_upper_[i] - parts[i]);
    }
    return true;
  }

  // Restores the LP first and without condition, so that it is whole again after a failed solve
  // too; the solution is mapped back only if it holds values.
  void undo(HgLp& lp, HgSolution& solution) const {
    for (size_t k = 0; k < cols.size(); k++) lp.col_lower_[cols[k]] = lp.col_upper_[cols[k]] = values[k];
    lp.row_lower_ = row_lower;
    lp.row_upper_ = row_upper;
    lp.offset_ = offset[0];
    if (!solution.value_valid) return;
    // The size tests guard against a solution whose vectors were not filled for this LP. The solve
    // saw these columns at 0, so their true values are put back.
    if (static_cast<int>(solution.col_value.size()) == lp.num_col_)
      for (size_t k = 0; k < cols.size(); k++) solution.col_value[cols[k]] = values[k];
    // The activities gain the parts again: -28 in the shifted LP becomes -18000000034 in the
    // original row.
    if (static_cast<int>(solution.row_value.size()) == lp.num_row_)
      for (int i = 0; i < lp.num_row_; i++)
        if (parts[i] != 0) solution.row_value[i] = static_cast<double>(solution.row_value[i] + parts[i]);
  }
};

}  // namespace

// ---------------------------------------------------------------------------------------------------
// LP solve path.

HgStatus vavo_solver::callSolveLp(HgLp& lp, const std::string& message) {
  HgLpSolverObject solver_object(lp, basis_, solution_, info_, simplex_engine_, callback_, options_, timer_,
                                 sub_solver_call_time_);
  const HgStatus status = solveLp(solver_object, message);
  // Copied back whatever the call returned, so that the branches in lpSolvePath that test
  // model_status_ judge this solve and not an earlier one.
  model_status_ = solver_object.model_status_;
  // The engine keeps borrowed pointers; they must name this object's records after any solve.
  simplex_engine_.setPointers(&options_, &timer_, &callback_);
  return status;
}

HgStatus vavo_solver::timedSolveLp(HgLp& lp, const std::string& message, double& time) {
  // The clock adds up over all solves, so the reading before is subtracted from the one after: 2.0
  // before and 3.5 after give 1.5 for this call alone.
  time = -timer_.read(timer_.solve_clock);
  timer_.start(timer_.solve_clock);
  const HgStatus call_status = callSolveLp(lp, message);
  // The flag is only raised here, so a later solve that succeeds does not hide an earlier failure.
  if (call_status == HgStatus::Error) lp_solve_failed_ = true;
  timer_.stop(timer_.solve_clock);
  time += timer_.read(timer_.solve_clock);
  return call_status;
}

// Chooses between a direct solve, for simplex or auto when presolve would not help or is off, and
// the way through presolve. There the reduced solution is mapped back, and if it has a basis a
// short simplex solve on the original LP finishes it.
HgStatus vavo_solver::lpSolvePath(HgStatus return_status, bool undo_modifications) {
  const HgLogOptions& lo = options_.log_options;
  HgLp& lp = model_.lp_;
  // Each return goes through this lambda, so that returnFromOptimizeModel gets undo_modifications
  // on failures as well; a plain return would skip that step.
  auto finish = [&](HgStatus status) { return returnFromOptimizeModel(status, undo_modifications); };
  const double start_time = timer_.read(timer_.run_clock);
  // -1 marks a stage that did not run; the report at the end prints only the positive times.
  double presolve_time = -1, presolved_lp_time = -1, postsolve_time = -1, incumbent_lp_time = -1;
  int postsolve_iteration_count = -1;
  // Interior point without crossover and the first-order solver end with a point but no basis. The
  // flag relaxes what presolve must keep and drops the basis before postsolve.
  const bool no_basis_solver =
      (useIpm(options_.solver) && options_.run_crossover == kHgFalseString) || usePdlp(options_.solver);

  if (options_.icrash) {
    ICrashStrategy strategy = ICrashStrategy::kIca;
    if (!parseICrashStrategy(options_.icrash_strategy, strategy)) {
      hgLogUser(lo, HgLogType::kError, "ICrash error: unknown strategy.\n");
      return finish(HgStatus::Error);
    }
    ICrashOptions icrash_options;
    icrash_options.dualize = options_.icrash_dualize;
    icrash_options.strategy = strategy;
    icrash_options.starting_weight = options_.icrash_starting_weight;
    icrash_options.iterations = options_.icrash_iterations;
    icrash_options.approximate_minimization_iterations = options_.icrash_approx_iter;
    icrash_options.exact = options_.icrash_exact;
    icrash_options.breakpoints = options_.icrash_breakpoints;
    icrash_options.log_options = lo;
    const HgStatus status = callICrash(lp, icrash_options, icrash_info_);
    // Unlike the crossover below, where only an Error ends the run, here a Warning ends it as
    // well.
    if (status != HgStatus::Ok) return finish(status);
    // Crossover starts from the point in solution_, so the crash values must be in place before
    // the call.
    solution_.col_value = icrash_info_.x_values;
    const HgStatus crossover_status =
        callCrossover(options_, lp, basis_, solution_, model_status_, info_, callback_);
    hgLogUser(lo, HgLogType::kInfo, "Crossover following iCrash has return status of %s, and problem status is %s",
              hgStatusToString(crossover_status).c_str(), utilModelStatusToString(model_status_).c_str());
    if (crossover_status == HgStatus::Error) return finish(HgStatus::Error);
  }

  const bool basis_usable = options_.solver == kSimplexString || options_.solver == kHgAutoString;
  if (basis_usable) {
    // A point without a basis is turned into a basis for the simplex to start from. This has to
    // come before basis_.useful is read below, which decides whether presolve is used at all.
    if (!basis_.valid && solution_.value_valid) {
      return_status = interpretCallStatus(lo, basisForSolution(), return_status, "basisForSolution");
      if (return_status == HgStatus::Error) return finish(HgStatus::Error);
    }
  } else {
    basis_.clear();
  }
  const bool unconstrained = lp.a_matrix_.numNz() == 0;
  const bool presolve_off = options_.presolve == kHgFalseString;
  const bool useful = basis_.useful;
  bool reduced_result_final = false;

  // A useful basis fits the original LP only, so presolve is passed over for it. A solver that
  // cannot start from a basis takes the other branch, even with presolve off.
  if (basis_usable && (presolve_off || unconstrained || useful)) {
    std::string message;
    if (unconstrained)
      message = "Solving unconstrained LP";
    else if (!useful)
      message = "Solving LP without presolve or useful basis";
    else if (!presolve_off)
      message = "Solving LP with useful basis so presolve not used";
    else
      message = "Solving LP with useful basis";
    simplex_engine_.lp_name_ = message;
    if (useful) refineBasis(lp, solution_, basis_);
    // Without presolve, the simplex sees the fixed columns' parts of the rows in their sides, as a
    // presolve would; a solve from a useful basis (the MIP's node LPs) keeps the LP as it stands.
    FixedColumnShift shift;
    // apply comes last because it alters the LP: the && runs it only when the other conditions
    // hold, and shifted records whether an undo is due.
    const bool shifted = presolve_off && !unconstrained && !useful && shift.apply(lp);
    const HgStatus call_status = timedSolveLp(lp, message, incumbent_lp_time);
    if (shifted) {
      // Undone before the call status is looked at, so that the return on Error below does not
      // leave the user's model with shifted sides.
      shift.undo(lp, solution_);
      // The engine's values and objectives were those of the shifted LP; its basis, factor and rays stay.
      simplex_engine_.status_.has_fresh_rebuild = false;
      simplex_engine_.status_.has_dual_objective = false;
      simplex_engine_.status_.has_primal_objective = false;
    }
    return_status = interpretCallStatus(lo, call_status, return_status, "callSolveLp");
    if (return_status == HgStatus::Error) return finish(HgStatus::Error);
  } else {
    const bool saved_requires_basis = options_.lp_presolve_requires_basis_postsolve;
    // A run that ends without a basis does not need presolve to keep what is required for mapping
    // one back. The user's setting returns right after presolve, before any exit of the switch.
    if (no_basis_solver) options_.lp_presolve_requires_basis_postsolve = false;
    const double t0 = timer_.read(timer_.presolve_clock);
    timer_.start(timer_.presolve_clock);
    model_presolve_status_ = runPresolve(true, false);
    timer_.stop(timer_.presolve_clock);
    presolve_time = timer_.read(timer_.presolve_clock) - t0;
    presolve_info_.presolve_time = presolve_time;
    options_.lp_presolve_requires_basis_postsolve = saved_requires_basis;
    // A reference into presolve's data, not a copy: the cleaning of the reduced LP below changes
    // what presolve itself holds.
    HgLp& reduced_lp = presolve_.data.reducedLp;
    reportPresolveReductions(lo, model_presolve_status_, lp, reduced_lp, solver_name_);
    double final_pivot_threshold = -1;
    switch (model_presolve_status_) {
      case HgPresolveStatus::kNotPresolved:
      case HgPresolveStatus::kNotReduced: {
        // Both cases solve the original LP itself, so no postsolve follows: run_postsolve asks for
        // a reduced or an emptied LP.
        const bool not_presolved = model_presolve_status_ == HgPresolveStatus::kNotPresolved;
        simplex_engine_.lp_name_ = not_presolved ? "Original LP" : "Unreduced LP";
        const HgStatus call_status =
            timedSolveLp(lp, not_presolved ? "Not presolved: solving the LP" : "Problem not reduced by presolve: solving the LP",
                         incumbent_lp_time);
        return_status = interpretCallStatus(lo, call_status, return_status, "callSolveLp");
        if (return_status == HgStatus::Error) return finish(HgStatus::Error);
        break;
      }
      case HgPresolveStatus::kInfeasible:
        // Presolve's finding is the answer, so no solve follows, and any old solution or basis is
        // cleared with it.
        setHgModelStatusAndClearSolutionAndBasis(HgModelStatus::kInfeasible);
        hgLogUser(lo, HgLogType::kInfo, "Problem status detected on presolve: %s\n",
                  utilModelStatusToString(model_status_).c_str());
        return finish(return_status);
      case HgPresolveStatus::kUnboundedOrInfeasible:
        hgLogUser(lo, HgLogType::kInfo, "Problem status detected on presolve: %s\n",
                  utilModelStatusToString(HgModelStatus::kUnboundedOrInfeasible).c_str());
        // Presolve cannot tell the two apart. Unless the user accepts the joint status, primal
        // simplex solves the original LP, and the model_status_ set in callSolveLp carries the
        // answer.
        if (!options_.allow_unbounded_or_infeasible) {
          const HgOptions saved_options = options_;
          options_.solver = kSimplexString;
          options_.simplex_strategy = kSimplexStrategyPrimal;
          double time = 0;
          timedSolveLp(lp, "Solving the original LP with primal simplex to determine infeasible or unbounded", time);
          options_ = saved_options;
          info_.valid = true;
        } else {
          setHgModelStatusAndClearSolutionAndBasis(HgModelStatus::kUnboundedOrInfeasible);
        }
        return finish(return_status);
      case HgPresolveStatus::kReduced: {
        reduced_lp.aux_name_ = "Reduced LP";
        reduced_lp.setMatrixDimensions();
        reduced_lp.a_matrix_.assessSmallValues(lo, options_.small_matrix_value);
        return_status = interpretCallStatus(lo, cleanBounds(options_, reduced_lp), return_status, "cleanBounds");
        if (return_status == HgStatus::Error) return finish(HgStatus::Error);
        // The engine may still hold data of the original LP, whose dimensions differ from the
        // reduced one. After a clear the borrowed pointers are set again before the next solve.
        simplex_engine_.clear();
        simplex_engine_.setPointers(&options_, &timer_, &callback_);
        simplex_engine_.lp_name_ = "Presolved LP";
        // With an infinite bound the objective cannot cut this solve short. The user's bound is
        // back before the call status is tested, so that an error exit does not lose it.
        const double saved_objective_bound = options_.objective_bound;
        options_.objective_bound = kHgInf;
        const HgStatus call_status = timedSolveLp(reduced_lp, "Solving the presolved LP", presolved_lp_time);
        options_.objective_bound = saved_objective_bound;
        // Taken now because the engine's data is discarded before the clean-up solve. If the
        // simplex was not initialised, the threshold stays -1 and the option is left alone.
        if (simplex_engine_.status_.solve_initialised)
          final_pivot_threshold = simplex_engine_.info_.factor_pivot_threshold;
        return_status = interpretCallStatus(lo, call_status, return_status, "callSolveLp");
        if (return_status == HgStatus::Error) return finish(HgStatus::Error);
        // An end left unknown without a point (first-order iterates that diverged) has nothing to map
        // back: postsolve would fail on it and turn an undecided run into an error.
        const bool unknown_without_point = model_status_ == HgModelStatus::kUnknown && !solution_.value_valid;
        // None of these ends gives a point to map back, so the status itself is the result. The
        // engine is cleared because it still describes the reduced LP, and the final flag skips
        // postsolve and the KKT check.
        if (model_status_ == HgModelStatus::kInfeasible || model_status_ == HgModelStatus::kUnboundedOrInfeasible ||
            model_status_ == HgModelStatus::kUnbounded || model_status_ == HgModelStatus::kTimeLimit ||
            model_status_ == HgModelStatus::kIterationLimit || model_status_ == HgModelStatus::kInterrupt ||
            unknown_without_point) {
          simplex_engine_.clear();
          simplex_engine_.setPointers(&options_, &timer_, &callback_);
          setHgModelStatusAndClearSolutionAndBasis(model_status_);
          reduced_result_final = true;
        }
        break;
      }
      case HgPresolveStatus::kReducedToEmpty:
        // With no rows or columns left, the empty solution is optimal. The flags are set by hand
        // so that postsolve gets a valid point and basis to build the original ones from.
        solution_.clear();
        basis_.clear();
        basis_.debug_origin_name = "Presolve to empty";
        basis_.valid = true;
        basis_.alien = false;
        basis_.was_alien = false;
        basis_.useful = true;
        solution_.value_valid = true;
        solution_.dual_valid = true;
        model_status_ = HgModelStatus::kOptimal;
        break;
      case HgPresolveStatus::kTimeout:
        setHgModelStatusAndClearSolutionAndBasis(HgModelStatus::kTimeLimit);
        hgLogDev(lo, HgLogType::kWarning, "Presolve reached timeout\n");
        // Running out of time is a Warning to the caller, while running out of memory, below, is
        // an Error.
        return finish(HgStatus::Warning);
      case HgPresolveStatus::kOutOfMemory:
        setHgModelStatusAndClearSolutionAndBasis(HgModelStatus::kMemoryLimit);
        hgLogUser(lo, HgLogType::kError, "Presolve fails due to memory allocation error\n");
        return finish(HgStatus::Error);
      default:
        setHgModelStatusAndClearSolutionAndBasis(HgModelStatus::kPresolveError);
        hgLogDev(lo, HgLogType::kError, "Presolve returned status %d\n", static_cast<int>(model_presolve_status_));
        return finish(HgStatus::Error);
    }
    // This comes after the switch, so it also takes back the valid basis set for an LP reduced to
    // empty, and the run then ends without a clean-up solve.
    if (no_basis_solver) invalidateBasis();
    const bool reduced = model_presolve_status_ == HgPresolveStatus::kReduced;
    const bool run_postsolve =
        !reduced_result_final &&
        (model_presolve_status_ == HgPresolveStatus::kReducedToEmpty ||
         (reduced && (model_status_ == HgModelStatus::kOptimal || model_status_ == HgModelStatus::kUnknown)));
    if (run_postsolve) {
      if (reduced && model_status_ == HgModelStatus::kUnknown)
        hgLogUser(lo, HgLogType::kWarning, "Running postsolve on non-optimal solution of reduced LP");
      // Postsolve works on these copies inside presolve's data, while solution_ and basis_ keep
      // the reduced LP's results until the mapping has succeeded.
      presolve_.data.postsolvedSolution = solution_;
      presolve_.data.postsolvedBasis = basis_;
      // Has to be done before solution_ is replaced, while its dimensions are still those of the
      // reduced LP.
      if (reduced) callLpKktCheck(reduced_lp, "Before postsolve");
      const double t1 = timer_.read(timer_.postsolve_clock);
      timer_.start(timer_.postsolve_clock);
      const HgSolution& recovered = presolve_.data.postsolvedSolution;
      const bool mapped = runPostsolve() == 1;
      timer_.stop(timer_.postsolve_clock);
      postsolve_time = timer_.read(timer_.postsolve_clock) - t1;
      presolve_info_.postsolve_time = postsolve_time;
      if (!mapped) {
        hgLogUser(lo, HgLogType::kError, "Postsolve return status is %d\n", 0);
        setHgModelStatusAndClearSolutionAndBasis(HgModelStatus::kPostsolveError);
        return finish(HgStatus::Error);
      }
      hgLogUser(lo, HgLogType::kInfo, "Performed postsolve");
      solution_ = recovered;
      solution_.value_valid = true;
      solution_.dual_valid = true;
      // Without a basis the simplex has nothing to start from, so the postsolved point is the
      // result as it stands, and the count of -1 shows that no clean-up ran.
      if (!basis_.valid) {
        invalidateBasis();
        postsolve_iteration_count = -1;
      } else {
        const HgBasis& recovered_basis = presolve_.data.postsolvedBasis;
        basis_.valid = true;
        basis_.useful = true;
        basis_.col_status = recovered_basis.col_status;
        basis_.row_status = recovered_basis.row_status;
        basis_.debug_origin_name += ": after postsolve";
        // The information holds no measures of the postsolved solution yet (after a presolve that emptied
        // the LP none at all): compared with it, every such right solution was an error.
        if (debugHgSolution("After returning from postsolve", options_, model_, solution_, basis_) ==
            HgDebugStatus::kLogicalError)
          return finish(HgStatus::Error);
        // Only these options change for the clean-up solve: saving them alone spares a copy of the
        // whole option table on every run.
        const std::string saved_solver = options_.solver;
        const int saved_strategy = options_.simplex_strategy;
        const int saved_min_concurrency = options_.simplex_min_concurrency;
        const int saved_max_concurrency = options_.simplex_max_concurrency;
        const double saved_pivot_threshold = options_.factor_pivot_threshold;
        // The clean-up should need few iterations or none, so it runs as a simplex solve with both
        // concurrency limits at 1, whichever solver handled the reduced LP.
        options_.solver = kSimplexString;
        options_.simplex_strategy = kSimplexStrategyChoose;
        options_.simplex_min_concurrency = 1;
        options_.simplex_max_concurrency = 1;
        // Carries over the pivot threshold with which the engine ended the reduced solve; -1 means
        // that none was recorded.
        if (final_pivot_threshold > 0) options_.factor_pivot_threshold = final_pivot_threshold;
        refineBasis(lp, solution_, basis_);
        // The engine still holds the reduced LP's data, which must not be taken for the original
        // LP that is solved next.
        invalidateEkk();
        simplex_engine_.lp_name_ = "Postsolve LP";
        // A negative count stands for no count yet and is taken as 0, so that the difference is
        // right: from -1 to 5 gives 5 iterations, from 40 to 43 gives 3.
        const int iterations_before = std::max(0, info_.simplex_iteration_count);
        const HgStatus call_status =
            timedSolveLp(lp, "Solving original LP from solution after postsolve", incumbent_lp_time);
        postsolve_iteration_count = info_.simplex_iteration_count - iterations_before;
        const HgStatus status = interpretCallStatus(lo, call_status, HgStatus::Ok, "callSolveLp");
        // The options go back before the status is tested, so that the return on Error leaves the
        // user's settings as they were.
        options_.solver = saved_solver;
        options_.simplex_strategy = saved_strategy;
        options_.simplex_min_concurrency = saved_min_concurrency;
        options_.simplex_max_concurrency = saved_max_concurrency;
        options_.factor_pivot_threshold = saved_pivot_threshold;
        if (status == HgStatus::Error) return finish(HgStatus::Error);
        if (postsolve_iteration_count > 0)
          hgLogUser(lo, HgLogType::kInfo, "Required %d simplex iterations after postsolve\n", postsolve_iteration_count);
      }
    }
  }
  // When the reduced LP's status was final the solution has been cleared, so there is nothing to
  // check against the original LP.
  if (!reduced_result_final) {
    callLpKktCheck(lp, "");
    info_.valid = true;
  }
  const double total_time = timer_.read(timer_.run_clock) - start_time;
  if (postsolve_iteration_count >= 0)
    hgLogDev(lo, HgLogType::kInfo, "Postsolve  : %d", postsolve_iteration_count);
  else
    hgLogDev(lo, HgLogType::kInfo, "Postsolve  : \n");
  if (total_time > 0) hgLogUser(lo, HgLogType::kInfo, "Time all              = %.3f sec", total_time);
  if (presolve_time > 0) hgLogUser(lo, HgLogType::kInfo, "Time Presolve         = %.3f sec", presolve_time);
  if (presolved_lp_time > 0) hgLogUser(lo, HgLogType::kInfo, "Time Presolve LP      = %.3f sec", presolved_lp_time);
  if (incumbent_lp_time > 0) hgLogUser(lo, HgLogType::kInfo, "Time Original LP      = %.3f sec", incumbent_lp_time);
  if (total_time > 0) {
    hgLogDev(lo, HgLogType::kInfo, "For LP model          = <%s>", lp.model_name_.c_str());
    double sum = 0;
    // Logs one stage, adds it to the sum and passes over stages that did not run. The share is cut
    // to a whole number: 0.5 of 1.5 seconds is shown as 33%.
    auto line = [&](const char* format, double time) {
      if (time <= 0) return;
      sum += time;
      hgLogDev(lo, HgLogType::kInfo, format, time, static_cast<int>(100 * time / total_time));
    };
    line("| Presolve time       = %.3f sec (%d%%)", presolve_time);
    line("| Solve presolved LP  = %.3f sec (%d%%)", presolved_lp_time);
    line("| Postsolve           = %.3f sec (%d%%)", postsolve_time);
    line("| Solve original LP   = %.3f sec (%d%%)", incumbent_lp_time);
    // Compares the timed stages with the whole: a sum of 1.7 against a total of 2.0 is a gap of
    // 0.15 and is reported. Time spent in iCrash and its crossover belongs to no stage and widens
    // the gap.
    const double relative = std::fabs(sum - total_time) / total_time;
    if (relative > 0.1)
      hgLogDev(lo, HgLogType::kInfo, "Strange: Solve time = %g sec; Sum times = %g: relative difference = %g ",
               total_time, sum, relative);
  }
  return finish(hgStatusFromHgModelStatus(model_status_));
}

}  // namespace vavo
