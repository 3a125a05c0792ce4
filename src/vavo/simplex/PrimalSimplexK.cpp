/*
 * Solves a linear program with the two-phase primal simplex method, working on the bounds, costs,
 * basis and factor held by a shared engine object. The main loop runs whichever phase the current
 * phase value names, and a phase alternates a rebuild, which recomputes values and duals from the
 * factor, with iterations that go on until a rebuild is requested. An iteration prices an entering
 * variable, forms its tableau column, runs a ratio test, decides between a pivot and a bound flip,
 * checks the pivot and then updates. These steps hand results to one another through members such
 * as the entering variable, the leaving row and the primal step, so their order matters. Phase 1
 * prices a sum of infeasibilities; phase 2 prices the real costs and moves bounds outwards to keep
 * small violations feasible, and a cleanup later restores those bounds.
 */
#include "vavo/simplex/PrimalSimplexK.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "vavo/io/HgIO.hpp"
#include "vavo/simplex/HEkkDual.hpp"
#include "vavo/simplex/SimplexDataK.hpp"

namespace vavo {

PrimalSimplexK::PrimalSimplexK(SimplexDataK& simplex) : ekk_instance_(simplex) { initialiseInstance(); }

// The work vectors and sets are its own; the engine is left as the solve made it.
PrimalSimplexK::~PrimalSimplexK() = default;

// Sizes are read from the engine once, so the object fits just the LP dimensions present at
// construction, and the work bounds must already be filled. Variables are numbered columns first,
// then one logical per row: with 3 columns and 2 rows, var_count is 5 and variable 3 is the
// logical of row 0.
void PrimalSimplexK::initialiseInstance() {
  SimplexDataK& ekk = ekk_instance_;
  analysis = &ekk.analysis_;
  col_count = ekk.lp_.num_col_;
  row_count = ekk.lp_.num_row_;
  var_count = col_count + row_count;
  // Vectors set up with row_count are indexed by row or basis position, those with col_count by
  // structural column. The logical part of a tableau row therefore has no place in row_ap and is
  // read from row_ep instead.
  col_aq.setup(row_count);
  row_ep.setup(row_count);
  row_ap.setup(col_count);
  col_feasibility_change.setup(row_count);
  row_feasibility_change.setup(col_count);
  col_steepest_edge.setup(row_count);
  phase1_relaxed_breaks.reserve(row_count);
  phase1_tight_breaks.reserve(row_count);
  free_col_count = 0;
  // Basic variables are counted too, so free_col_count bounds the number of free variables that
  // can be nonbasic at one time. Zero switches off the handling of the set throughout.
  for (int j = 0; j < var_count; j++)
    if (hg_isInfinity(-ekk.info_.workLower_[j]) && hg_isInfinity(ekk.info_.workUpper_[j])) free_col_count++;
  if (free_col_count > 0) {
    hgLogDev(ekk.options_->log_options, HgLogType::kInfo, "PrimalSimplex: LP has %d free columns\n", free_col_count);
    free_col_set.setup(free_col_count, var_count, ekk.options_->output_flag, nullptr, ekk.options_->debug_level > 1);
  }
}

// Clears what an earlier solve may have left in the engine, then prepares pricing weights. The
// tolerances are copied into members here, so a later change of the options has no effect on a
// running solve.
void PrimalSimplexK::initialiseSolve() {
  SimplexDataK& ekk = ekk_instance_;
  primal_tolerance = ekk.options_->primal_feasibility_tolerance;
  dual_tolerance = ekk.options_->dual_feasibility_tolerance;
  ekk.status_.has_primal_objective = false;
  ekk.status_.has_dual_objective = false;
  ekk.model_status_ = HgModelStatus::kNotset;
  ekk.solve_bailout_ = 0;
  ekk.called_return_from_solve_ = false;
  ekk.exit_algorithm_ = SimplexAlgorithm::kPrimal;
  rebuild_reason = kRebuildReasonNo;
  // The weights become ones but the status flag is not raised here, so update() leaves them alone
  // unless valid dual weights came in with the engine.
  if (!ekk.status_.has_dual_steepest_edge_weights) {
    ekk.dual_edge_weight_.assign(row_count, 1.0);
    ekk.scattered_dual_edge_weight_.resize(var_count);
  }
  const int strategy = ekk.options_->simplex_primal_edge_weight_strategy;
  if (strategy == kSimplexEdgeWeightStrategyChoose || strategy == kSimplexEdgeWeightStrategyDevex) {
    edge_weight_kind = 1;
    initialiseDevexFramework();
  } else if (strategy == kSimplexEdgeWeightStrategyDantzig) {
    // With unit weights the pricing measure d * d / weight is the squared dual, which gives the
    // Dantzig rule without a separate pricing loop.
    edge_weight_kind = 0;
    primal_edge_weight.assign(var_count, 1.0);
  } else {
    // Any other strategy value ends up here. From a basis that is not purely logical this costs
    // one solve with the factor per nonbasic variable.
    edge_weight_kind = 2;
    computePrimalSteepestEdgeWeights();
  }
}

// Needs an INVERT for the current basis. Each exit goes through returnFromSolve(), and the phase
// methods report what to do next by changing solve_phase, which this method then reads.
HgStatus PrimalSimplexK::solve(bool pass_force_phase2) {
  SimplexDataK& ekk = ekk_instance_;
  HgSimplexInfo& info = ekk.info_;
  const HgOptions& options = *ekk.options_;
  initialiseSolve();
  ekk.num_primal_bound_shift_ = 0;
  if (ekk.isUnconstrainedLp()) return ekk.returnFromSolve(HgStatus::Error);
  if (!ekk.status_.has_invert) {
    hgLogDev(options.log_options, HgLogType::kError, "PrimalSimplex: solve called without INVERT\n");
    return ekk.returnFromSolve(HgStatus::Error);
  }
  if (debugPrimalSimplex("Initialise", true) == HgDebugStatus::kLogicalError)
    return ekk.returnFromSolve(HgStatus::Error);
  // The set holds nonbasic free variables, and update() removes one when it enters the basis. It
  // is refilled from the starting basis here because construction merely reserves its space.
  if (free_col_count > 0) {
    free_col_set.clear();
    for (int j = 0; j < var_count; j++)
      if (ekk.basis_.nonbasicFlag_[j] && hg_isInfinity(-info.workLower_[j]) && hg_isInfinity(info.workUpper_[j]))
        free_col_set.add(j);
  }
  // The largest infeasibility is squared before the comparison, so small violations skip phase 1:
  // with a tolerance of 1e-7, a violation of 3e-4 gives 9e-8 and passes, while 4e-4 gives 1.6e-7
  // and does not. The first phase-2 rebuild then moves bounds out to such values where that is
  // allowed.
  const bool force_phase2 =
      pass_force_phase2 || primal_tolerance > info.max_primal_infeasibility * info.max_primal_infeasibility;
  const bool no_simplex_primal_infeasibilities = info.num_primal_infeasibilities == 0 || force_phase2;
  const bool near_optimal =
      info.num_dual_infeasibilities < 1000 && info.max_dual_infeasibility < 1e-3 && no_simplex_primal_infeasibilities;
  if (near_optimal) {
    hgLogDev(options.log_options, HgLogType::kDetailed,
             "Primal feasible and num / max / sum dual infeasibilities of %d / %g / %g, so near-optimal\n",
             info.num_dual_infeasibilities, info.max_dual_infeasibility, info.sum_dual_infeasibilities);
    hgLogDev(options.log_options, HgLogType::kDetailed, "Near-optimal, so don't use bound perturbation\n");
  } else if (info.primal_simplex_bound_perturbation_multiplier != 0) {
    // The order matters: new bounds first, then nonbasic values placed on them, then the basic
    // values that follow from those, and last the infeasibility count. The phase choice below
    // reads that new count.
    ekk.initialiseBound(SimplexAlgorithm::kPrimal, kSolvePhaseUnknown, true);
    ekk.initialiseNonbasicValueAndMove();
    ekk.computePrimal();
    ekk.computeSimplexPrimalInfeasible();
  }
  if (ekk.bailout()) return ekk.returnFromSolve(HgStatus::Warning);
  solve_phase = force_phase2 || info.num_primal_infeasibilities == 0 ? kSolvePhase2 : kSolvePhase1;
  if (ekk.debugOkForSolve(SimplexAlgorithm::kPrimal, solve_phase) == HgDebugStatus::kLogicalError)
    return ekk.returnFromSolve(HgStatus::Error);
  info.backtrackingEdgeWeight_.resize(var_count);
  max_correction_reported = 0;
  // A phase method may return without a verdict, for instance after a cleanup or a switch of
  // phase. The loop then simply enters the phase that solve_phase names now.
  while (solve_phase != kSolvePhaseOptimal) {
    const int iteration_count0 = ekk.iteration_count_;
    ekk.status_.has_primal_objective = false;
    // rebuild() sets this phase when it finds the backtracking flag raised. Costs and nonbasic
    // values are set afresh for the chosen phase, and the flag must be cleared, or the next
    // rebuild() would return here without making progress.
    if (solve_phase == kSolvePhaseUnknown) {
      ekk.computeSimplexPrimalInfeasible();
      solve_phase = info.num_primal_infeasibilities > 0 ? kSolvePhase1 : kSolvePhase2;
      if (info.backtracking_) {
        ekk.initialiseCost(SimplexAlgorithm::kPrimal, solve_phase, false);
        ekk.initialiseNonbasicValueAndMove();
        info.backtracking_ = false;
      }
    }
    if (solve_phase == kSolvePhase1) {
      solvePhase1();
      info.primal_phase1_iteration_count += ekk.iteration_count_ - iteration_count0;
    } else if (solve_phase == kSolvePhase2) {
      solvePhase2();
      info.primal_phase2_iteration_count += ekk.iteration_count_ - iteration_count0;
    } else {
      ekk.model_status_ = HgModelStatus::kSolveError;
      return ekk.returnFromSolve(HgStatus::Error);
    }
    if (ekk.solve_bailout_) return ekk.returnFromSolve(HgStatus::Warning);
    if (solve_phase == kSolvePhaseTabooBasis) {
      hgLogDev(options.log_options, HgLogType::kInfo, "PrimalSimplex: solve Only basis change is taboo\n");
      ekk.model_status_ = HgModelStatus::kUnknown;
      return ekk.returnFromSolve(HgStatus::Warning);
    }
    if (solve_phase == kSolvePhaseError) {
      ekk.model_status_ = HgModelStatus::kSolveError;
      return ekk.returnFromSolve(HgStatus::Error);
    }
    if (solve_phase == kSolvePhaseExit) {
      // workDual_ still holds the phase-1 duals at this point, so they are kept before
      // returnFromSolve() runs. An exit with another status copies nothing.
      if (ekk.model_status_ == HgModelStatus::kInfeasible) ekk.phase1_dual_ = info.workDual_;
      break;
    }
    if (solve_phase == kSolvePhaseOptimalCleanup) {
      // Optimal once the shifts and perturbations are gone, but primal infeasible: the dual simplex
      // cleans up from this basis, without cost perturbation.
      hgLogDev(options.log_options, HgLogType::kInfo,
               "PrimalSimplex: Using dual simplex to try to clean up num / max / sum = %d / %g / %g primal "
               "infeasibilities\n",
               info.num_primal_infeasibilities, info.max_primal_infeasibility, info.sum_primal_infeasibilities);
      ekk.computePrimalObjectiveValue();
      // Both settings live in the shared info_ and are changed just for the nested solve. They are
      // put back before its status is examined, so an early return cannot leave the dual settings
      // behind.
      const double saved_multiplier = info.dual_simplex_cost_perturbation_multiplier;
      const int saved_strategy = info.simplex_strategy;
      info.dual_simplex_cost_perturbation_multiplier = 0;
      info.simplex_strategy = kSimplexStrategyDual;
      HgStatus dual_status;
      {
        HEkkDual dual_solver(ekk);
        dual_status = dual_solver.solve(true);
      }
      info.dual_simplex_cost_perturbation_multiplier = saved_multiplier;
      info.simplex_strategy = saved_strategy;
      const HgStatus status = interpretCallStatus(options.log_options, dual_status, HgStatus::Ok, "HEkkDual::solve");
      // The nested solve works on the same engine, so the flag is put back to the value
      // initialiseSolve() gave it before this solve makes its own call of returnFromSolve().
      ekk.called_return_from_solve_ = false;
      if (status != HgStatus::Ok) return ekk.returnFromSolve(status);
      // Leftover infeasibilities are reported but do not alter the status: the model stays optimal
      // as the dual simplex left it.
      if (ekk.model_status_ == HgModelStatus::kOptimal &&
          (info.num_primal_infeasibilities > 0 || info.num_dual_infeasibilities > 0))
        hgLogDev(options.log_options, HgLogType::kWarning,
                 "PrimalSimplex:: Dual simplex clean up yields optimality, but with %d (max %g) primal "
                 "infeasibilities and %d (max %g) dual infeasibilities\n",
                 info.num_primal_infeasibilities, info.max_primal_infeasibility, info.num_dual_infeasibilities,
                 info.max_dual_infeasibility);
      break;
    }
    if (solve_phase == kSolvePhaseOptimal) ekk.model_status_ = HgModelStatus::kOptimal;
  }
  if (ekk.debugOkForSolve(SimplexAlgorithm::kPrimal, solve_phase) == HgDebugStatus::kLogicalError)
    return ekk.returnFromSolve(HgStatus::Error);
  return ekk.returnFromSolve(HgStatus::Ok);
}

// Minimises the sum of basic infeasibilities. It ends with solve_phase at phase 2 once a rebuild
// finds the point feasible, at exit with a verdict, at an error, taboo or unknown phase, or still
// at phase 1 after a cleanup, in which case solve() calls it again with the restored bounds.
void PrimalSimplexK::solvePhase1() {
  SimplexDataK& ekk = ekk_instance_;
  HgSimplexInfo& info = ekk.info_;
  const HgOptions& options = *ekk.options_;
  ekk.status_.has_primal_objective = false;
  ekk.status_.has_dual_objective = false;
  if (ekk.bailout()) return;
  hgLogDev(options.log_options, HgLogType::kDetailed, "primal-phase1-start\n");
  if (!info.backtracking_basis_valid) ekk.putBacktrackingBasis();
  analysis->simplexTimerStart(SimplexPrimalPhase1Clock);
  for (;;) {
    rebuild();
    if (solve_phase == kSolvePhaseError || solve_phase == kSolvePhaseUnknown || ekk.bailout()) break;
    if (solve_phase == kSolvePhase2) break;
    // Iterations go on without a rebuild until one sets rebuild_reason or a phase that ends the
    // solve. An iteration that rejects its candidate may set neither, and the next pass then
    // prices again.
    for (;;) {
      iterate();
      if (ekk.bailout() || solve_phase == kSolvePhaseError || solve_phase == kSolvePhaseTabooBasis) break;
      if (rebuild_reason) break;
    }
    if (ekk.solve_bailout_ || solve_phase == kSolvePhaseError) break;
    if (solve_phase == kSolvePhaseTabooBasis) {
      analysis->simplexTimerStop(SimplexPrimalPhase1Clock);
      return;
    }
    // A stop is believed only if it arose straight from recomputed data: no pivot or flip since
    // the rebuild and no refactorisation wanted. Flips need their own counter because they change
    // primal values without changing the basis. Otherwise the outer loop rebuilds and looks again.
    if (ekk.status_.has_fresh_rebuild && !flips_since_rebuild && !ekk.rebuildRefactor(rebuild_reason)) {
      // The lack of a candidate may be due to basis changes that were refused earlier. That is not
      // an optimum, so the solve ends as taboo rather than with a verdict on the model.
      if (ekk.tabooBadBasisChange()) {
        solve_phase = kSolvePhaseTabooBasis;
        analysis->simplexTimerStop(SimplexPrimalPhase1Clock);
        return;
      }
      break;
    }
  }
  analysis->simplexTimerStop(SimplexPrimalPhase1Clock);
  if (ekk.solve_bailout_ || solve_phase == kSolvePhaseError || solve_phase == kSolvePhaseUnknown) return;
  if (debugPrimalSimplex("End of solvePhase1") == HgDebugStatus::kLogicalError) {
    solve_phase = kSolvePhaseError;
    return;
  }
  // An entering_variable of -1 means that pricing found no dual infeasibility above the tolerance,
  // so the sum of infeasibilities cannot be lowered from this basis.
  if (solve_phase == kSolvePhase1 && entering_variable == -1) {
    // A phase-1 optimum with infeasibilities: infeasible unless shifts or perturbations blur it.
    if (!info.bounds_shifted && !info.bounds_perturbed) {
      // Infeasible only with a proof: an infeasibility left by round-off on huge values (the
      // phase-1 duals then separate nothing) leaves the verdict open.
      ekk.model_status_ = phase1DualsProveInfeasibility() ? HgModelStatus::kInfeasible : HgModelStatus::kUnknown;
      // Set for both verdicts: solve() leaves its loop on this phase and keeps the model status
      // chosen here.
      solve_phase = kSolvePhaseExit;
    } else {
      // The phase stays at 1, so solve() starts phase 1 again, now on bounds that can support a
      // verdict.
      cleanup();
    }
  }
  if (solve_phase == kSolvePhase2 && !info.allow_bound_perturbation)
    hgLogDev(options.log_options, HgLogType::kWarning, "Moving to phase 2, but not allowing bound perturbation\n");
}

// Minimises the real objective from a feasible basis. The loop matches that of phase 1; the code
// after it reads entering_variable and row_out of the last iteration to tell an optimum from an
// unbounded direction.
void PrimalSimplexK::solvePhase2() {
  SimplexDataK& ekk = ekk_instance_;
  HgSimplexInfo& info = ekk.info_;
  const HgOptions& options = *ekk.options_;
  ekk.status_.has_primal_objective = false;
  ekk.status_.has_dual_objective = false;
  if (ekk.bailout()) return;
  hgLogDev(options.log_options, HgLogType::kDetailed, "primal-phase2-start\n");
  if (!info.backtracking_basis_valid) ekk.putBacktrackingBasis();
  analysis->simplexTimerStart(SimplexPrimalPhase2Clock);
  for (;;) {
    rebuild();
    if (solve_phase == kSolvePhaseError || solve_phase == kSolvePhaseUnknown || ekk.bailout()) break;
    // rebuild() found violations that bound shifts did not absorb and has already set up phase-1
    // costs, so control goes back to solve() to run that phase.
    if (solve_phase == kSolvePhase1) break;
    for (;;) {
      iterate();
      if (ekk.bailout() || solve_phase == kSolvePhaseError || solve_phase == kSolvePhaseTabooBasis) break;
      if (rebuild_reason) break;
    }
    if (ekk.solve_bailout_ || solve_phase == kSolvePhaseError) break;
    if (ekk.status_.has_fresh_rebuild && !flips_since_rebuild && !ekk.rebuildRefactor(rebuild_reason)) {
      if (ekk.tabooBadBasisChange()) {
        solve_phase = kSolvePhaseTabooBasis;
        analysis->simplexTimerStop(SimplexPrimalPhase2Clock);
        return;
      }
      break;
    }
  }
  analysis->simplexTimerStop(SimplexPrimalPhase2Clock);
  if (ekk.solve_bailout_ || solve_phase == kSolvePhaseError || solve_phase == kSolvePhaseUnknown) return;
  if (debugPrimalSimplex("End of solvePhase2") == HgDebugStatus::kLogicalError) {
    solve_phase = kSolvePhaseError;
    return;
  }
  if (solve_phase == kSolvePhase1) {
    hgLogDev(options.log_options, HgLogType::kDetailed, "primal-return-phase1\n");
    return;
  }
  if (entering_variable == -1) {
    hgLogDev(options.log_options, HgLogType::kDetailed, "primal-phase-2-optimal\n");
    // Optimality was reached on possibly moved bounds. cleanup() restores them and recounts the
    // infeasibilities; with unmoved bounds it returns at once and the count from the last rebuild
    // is the one tested next.
    cleanup();
    if (info.num_primal_infeasibilities > 0) {
      solve_phase = kSolvePhaseOptimalCleanup;
    } else {
      solve_phase = kSolvePhaseOptimal;
      hgLogDev(options.log_options, HgLogType::kDetailed, "problem-optimal\n");
      ekk.model_status_ = HgModelStatus::kOptimal;
      ekk.computeDualObjectiveValue(kSolvePhase2);
    }
    return;
  }
  // The value -2 is written at the start of iterate(), so seeing it here means that the last
  // iteration stopped before its ratio test. The phase is left as it is and solve() runs phase 2
  // again.
  if (row_out == -2) {
    std::printf("PrimalSimplex: solvePhase2 row_out = %d solve %d\n", row_out, ekk.debug_solve_call_num_);
    return;
  }
  if (row_out >= 0) std::printf("PrimalSimplex: solvePhase2 row_out = %d solve %d\n", row_out, ekk.debug_solve_call_num_);
  hgLogDev(options.log_options, HgLogType::kInfo, "primal-phase-2-unbounded\n");
  // A direction found on moved bounds is not yet proof of unboundedness. After the cleanup the
  // solve goes on, in phase 1 if the restored bounds are violated and otherwise in phase 2 again.
  if (info.bounds_shifted || info.bounds_perturbed) {
    cleanup();
    if (info.num_primal_infeasibilities > 0) solve_phase = kSolvePhase1;
  } else {
    solve_phase = kSolvePhaseExit;
    // Must run while entering_variable, entering_move and col_aq still belong to the iteration
    // that found no blocking row.
    savePrimalRay();
    hgLogDev(options.log_options, HgLogType::kInfo, "problem-primal-unbounded\n");
    ekk.model_status_ = HgModelStatus::kUnbounded;
  }
}

// Recomputes primal values, duals, infeasibility counts and the objective for the current basis,
// refactorising first if the reason calls for it. It also settles the phase: it can move from 1 to
// 2 or back again, and the phase loops act on that when it returns.
void PrimalSimplexK::rebuild() {
  SimplexDataK& ekk = ekk_instance_;
  HgSimplexInfo& info = ekk.info_;
  analysis->simplexTimerStart(PrimalRebuildClock);
  ekk.clearBadBasisChangeTabooFlag();
  // The reason is copied before it is cleared, because the refactor decision and the report need
  // it while the coming iterations must start with no rebuild pending.
  const int reason_for_rebuild = rebuild_reason;
  rebuild_reason = kRebuildReasonNo;
  if (ekk.rebuildRefactor(reason_for_rebuild)) {
    if (!ekk.getNonsingularInverse(solve_phase)) {
      solve_phase = kSolvePhaseError;
      analysis->simplexTimerStop(PrimalRebuildClock);
      return;
    }
    ekk.resetSyntheticClock();
  }
  if (!ekk.status_.has_ar_matrix) ekk.initialisePartitionedRowwiseMatrix();
  // Nothing below is computed in this case: solve() first has to choose a phase and reset costs
  // and nonbasic values. The early return also leaves has_fresh_rebuild unset.
  if (info.backtracking_) {
    solve_phase = kSolvePhaseUnknown;
    analysis->simplexTimerStop(PrimalRebuildClock);
    return;
  }
  ekk.computePrimal();
  // The result is not tested here. If shifts are not allowed, the violations remain and the count
  // taken next sends the solve back to phase 1.
  if (solve_phase == kSolvePhase2) correctPrimal();
  getBasicPrimalInfeasibility();
  if (info.num_primal_infeasibilities > 0) {
    if (solve_phase == kSolvePhase2) {
      hgLogDev(ekk.options_->log_options, HgLogType::kWarning,
               "PrimalSimplex: rebuild switching back to phase 1 from phase 2\n");
      solve_phase = kSolvePhase1;
    }
    // The phase-1 costs depend on which basic values violate their bounds, so they can be formed
    // only after the primal values and any corrections.
    phase1ComputeDual();
  } else {
    if (solve_phase == kSolvePhase1) {
      // Phase 1 has overwritten workCost_ with infeasibility costs. The real costs must be back
      // before computeDual() forms the phase-2 duals from them.
      ekk.initialiseCost(SimplexAlgorithm::kPrimal, kSolvePhase1, false);
      solve_phase = kSolvePhase2;
    }
    ekk.computeDual();
  }
  ekk.computeSimplexDualInfeasible();
  ekk.computePrimalObjectiveValue();
  // Phase-2 steps add their change to the updated value, so it is set to the recomputed objective
  // here to drop the accumulated drift.
  info.updated_primal_objective_value = info.primal_objective_value;
  reportRebuild(reason_for_rebuild);
  ekk.resetSyntheticClock();
  hyperChooseColumnClear();
  flips_since_rebuild = 0;
  // Together with a zero flip count this tells the phase loops that a stop in the very next
  // iteration rests on recomputed data.
  ekk.status_.has_fresh_rebuild = true;
  analysis->simplexTimerStop(PrimalRebuildClock);
}

// Performs one step: choice of column, ratio test, flip decision, pivot check, update. An early
// return before update() leaves basis and primal values unchanged; the caller learns the cause
// from rebuild_reason or solve_phase, or just prices again.
void PrimalSimplexK::iterate() {
  SimplexDataK& ekk = ekk_instance_;
  analysis->simplexTimerStart(IterateClock);
  if (ekk.debug_solve_report_) {
    ekk.debug_iteration_report_ = ekk.iteration_count_ >= 15 && ekk.iteration_count_ <= 25;
    if (ekk.debug_iteration_report_) std::printf("KDual::iterate Debug iteration %d\n", ekk.iteration_count_);
  }
  if (debugPrimalSimplex("Before iteration") == HgDebugStatus::kLogicalError) {
    solve_phase = kSolvePhaseError;
    analysis->simplexTimerStop(IterateClock);
    return;
  }
  // Marks that no ratio test has run yet. The ratio tests write a row or -1, so solvePhase2() can
  // tell an iteration that stopped early from one that found no blocking row.
  row_out = -2;
  chuzc();
  if (entering_variable == -1) {
    // Merely possible, as the duals may have drifted. The phase loop rebuilds, and accepts the
    // result only if pricing again finds nothing.
    rebuild_reason = kRebuildReasonPossiblyOptimal;
    analysis->simplexTimerStop(IterateClock);
    return;
  }
  // The rejected candidate now carries its recomputed dual, so the next pricing judges it by that
  // value even when no rebuild was asked for.
  if (!useVariableIn()) {
    analysis->simplexTimerStop(IterateClock);
    return;
  }
  if (solve_phase == kSolvePhase1) {
    phase1ChooseRow();
    // The sum of infeasibilities cannot fall below zero, so a direction that lowers it must meet a
    // breakpoint. Finding none points to numerical trouble and ends the solve as an error.
    if (row_out < 0) {
      hgLogDev(ekk.options_->log_options, HgLogType::kError, "Primal phase 1 choose row failed\n");
      solve_phase = kSolvePhaseError;
      analysis->simplexTimerStop(IterateClock);
      return;
    }
  } else {
    chooseRow();
  }
  // Runs for both phases, and may turn a chosen row into a flip by resetting row_out to -1; the
  // code below therefore tests row_out again.
  considerBoundSwap();
  if (solve_phase == kSolvePhase1 && row_out < 0) {
    // With the basis fixed each flip lowers a convex sum of infeasibilities, so flips between two pivots never
    // return to a set of flipped bounds seen before: when they do, the updated prices are round-off (values
    // near 3e16 toggle a basic variable's side; a box of [-0.75, 2.5] swapped 40 M times to the time limit).
    // Fresh prices once; if the flips close a loop again, phase 1 has no way forward.
    if (flipped_sets_seen.empty()) flipped_sets_seen.insert(flipped_set);
    // The variable number is mixed into a 64-bit key and XORed into the running value, so a second
    // flip of the same variable cancels the first. Flipping 5, then 7, then 5 leaves just the key
    // of 7, whatever the order, and undoing the flips returns to the starting value, which is in
    // the seen set as well.
    uint64_t key = static_cast<uint64_t>(entering_variable) + 0x9e3779b97f4a7c15ULL;
    key = (key ^ (key >> 30)) * 0xbf58476d1ce4e5b9ULL;
    key = (key ^ (key >> 27)) * 0x94d049bb133111ebULL;
    const uint64_t after = flipped_set ^ key ^ (key >> 31);
    // The repeating flip is not applied. The first time, the history is dropped and a rebuild
    // asked for; a second loop without a pivot in between, since update() resets the marker at a
    // pivot, gives up as taboo.
    if (flipped_sets_seen.count(after)) {
      if (flip_loop_refreshed) solve_phase = kSolvePhaseTabooBasis;
      flip_loop_refreshed = true;
      flipped_sets_seen.clear();
      rebuild_reason = kRebuildReasonUpdateLimitReached;
      analysis->simplexTimerStop(IterateClock);
      return;
    }
    flipped_set = after;
    flipped_sets_seen.insert(after);
  }
  // Returning before update() keeps the primal values finite, since the step is infinite here, and
  // leaves the column in place for the ray.
  if (rebuild_reason == kRebuildReasonPossiblyPrimalUnbounded) {
    analysis->simplexTimerStop(IterateClock);
    return;
  }
  // A flip has no pivot row, so the row of the inverse, the tableau row and the comparison of the
  // two pivot values are needed only when a row was chosen.
  if (row_out >= 0) {
    assessPivot();
    if (rebuild_reason) {
      analysis->simplexTimerStop(IterateClock);
      return;
    }
  }
  if (isBadBasisChange()) {
    analysis->simplexTimerStop(IterateClock);
    return;
  }
  update();
  // The phase-1 update keeps this count current, so feasibility is noticed without a
  // recomputation. The rebuild requested here confirms it and changes the phase.
  if (ekk.info_.num_primal_infeasibilities == 0 && solve_phase == kSolvePhase1)
    rebuild_reason = kRebuildReasonPossiblyPhase1Feasible;
  if (rebuild_reason != kRebuildReasonNo && rebuild_reason != kRebuildReasonUpdateLimitReached &&
      rebuild_reason != kRebuildReasonSyntheticClockSaysInvert &&
      rebuild_reason != kRebuildReasonPossiblyPhase1Feasible &&
      rebuild_reason != kRebuildReasonPrimalInfeasibleInPrimalSimplex)
    inner_log_i(hgFormatToString("PrimalSimplex: rebuild Solve %d; Iter %d: rebuild_reason = %d\n",
                                 ekk.debug_solve_call_num_, ekk.iteration_count_, rebuild_reason)
                    .c_str());
  analysis->simplexTimerStop(IterateClock);
}

// Applies the chosen step. A flip changes values and, in phase 1, duals; a pivot goes on to duals,
// weights, basis, factor and matrix. Steps that read the old basis or the vectors as computed
// stand before those that replace them.
void PrimalSimplexK::update() {
  SimplexDataK& ekk = ekk_instance_;
  HgSimplexInfo& info = ekk.info_;
  const bool flipped = row_out < 0;
  // In a flip the entering variable stays nonbasic and moves to its opposite bound. It is recorded
  // as leaving too, and its move is negated because it can now go only the other way.
  if (flipped) {
    leaving_variable = entering_variable;
    alpha_col = 0;
    pivot_discrepancy = 0;
    info.workValue_[entering_variable] = entering_value;
    ekk.basis_.nonbasicMove_[entering_variable] = static_cast<int8_t>(-entering_move);
  } else {
    // May change primal_step and entering_value, so it has to come before the primal values are
    // updated with them.
    adjustPerturbedEquationOut();
  }
  hyperChooseColumnStart();
  if (solve_phase == kSolvePhase1) {
    phase1UpdatePrimal();
    // The primal update just before collects the changes of the phase-1 costs, and this turns them
    // into changes of the duals. Reversed, it would use the collection of an earlier step.
    basicFeasibilityChangeUpdateDual();
  } else {
    phase2UpdatePrimal();
  }
  if (flipped) {
    info.primal_bound_swap++;
    // No basis change, so neither the factor nor iteration_count_ moves. The counter below is what
    // stops a phase loop from accepting a verdict as fresh after flips.
    ekk.invalidateDualInfeasibilityRecord();
    iterationAnalysis();
    flips_since_rebuild++;
    ekk.total_synthetic_tick_ += static_cast<int64_t>(col_aq.synthetic_tick);
    return;
  }
  // A pivot: a new basis, whose flips start afresh.
  flipped_set = 0;
  flipped_sets_seen.clear();
  flip_loop_refreshed = false;
  // The primal update has just written the leaving variable's new value into this position, so the
  // entering variable's value goes in afterwards.
  info.baseValue_[row_out] = entering_value;
  // In phase 1 this can add a cost to the entering variable's dual, so it must come before the
  // dual step is formed from that dual.
  considerInfeasibleValueIn();
  dual_step = info.workDual_[entering_variable];
  updateDual();
  if (edge_weight_kind == 1) {
    updateDevex();
  } else if (edge_weight_kind == 2) {
    // The spot checks compare with the factor: before the update, and after the basis change below.
    debugPrimalSteepestEdgeWeights("before update");
    updatePrimalSteepestEdgeWeights();
  }
  // A move of 0 at this point means a free variable, as pricing cannot pick another variable with
  // move 0. It is about to become basic and must leave the set, which lists nonbasic ones.
  if (ekk.basis_.nonbasicMove_[entering_variable] == 0 && free_col_count > 0) {
    if (!free_col_set.remove(entering_variable))
      hgLogDev(ekk.options_->log_options, HgLogType::kError,
               "PrimalSimplex: phase1update failed to remove nonbasic free column %d\n", entering_variable);
  }
  if (ekk.status_.has_dual_steepest_edge_weights) {
    ekk.devDebugDualSteepestEdgeWeights("before update");
    updateDualSteepestEdgeWeights();
  }
  // Gets col_aq and row_ep by pointer ahead of the factor update. The dual and weight updates
  // above need both as the solves delivered them, so they cannot be moved below this call.
  ekk.simplex_nla_.transformForUpdate(&col_aq, &row_ep, entering_variable, row_out);
  ekk.updatePivots(entering_variable, row_out, leaving_move);
  int hint = kRebuildReasonNo;
  ekk.updateFactor(&col_aq, &row_ep, &row_out, &hint);
  if (hint) rebuild_reason = hint;
  if (ekk.status_.has_dual_steepest_edge_weights) ekk.devDebugDualSteepestEdgeWeights("after update");
  if (edge_weight_kind == 2) debugPrimalSteepestEdgeWeights("after update");
  ekk.updateMatrix(entering_variable, leaving_variable);
  // Tested after the hint from the factor, so when both apply the update limit is the reason that
  // stands.
  if (info.update_count >= info.update_limit) rebuild_reason = kRebuildReasonUpdateLimitReached;
  ekk.iteration_count_++;
  // The fourth bad weight triggers a new reference framework. It is built from the nonbasic flags,
  // so this has to wait until the basis change is done.
  if (edge_weight_kind == 1 && bad_devex_weight_count > 3) initialiseDevexFramework();
  iterationAnalysis();
  ekk.total_synthetic_tick_ += static_cast<int64_t>(col_aq.synthetic_tick + row_ep.synthetic_tick);
}

// Goes back to the unperturbed bounds and recomputes what depends on them: nonbasic values, basic
// values, infeasibilities and objective. Bounds do not enter the duals, so these stay, but which
// of them are infeasible depends on the nonbasic moves and is counted again.
void PrimalSimplexK::cleanup() {
  SimplexDataK& ekk = ekk_instance_;
  HgSimplexInfo& info = ekk.info_;
  if (!info.bounds_shifted && !info.bounds_perturbed) return;
  hgLogDev(ekk.options_->log_options, HgLogType::kDetailed, "primal-cleanup-shift\n");
  ekk.initialiseBound(SimplexAlgorithm::kPrimal, solve_phase, false);
  ekk.initialiseNonbasicValueAndMove();
  // From here on correctPrimal() no longer moves bounds but reports misses, so a later rebuild
  // with violations goes to phase 1 instead of hiding them.
  info.allow_bound_perturbation = false;
  ekk.computePrimal();
  ekk.computeSimplexPrimalInfeasible();
  ekk.computePrimalObjectiveValue();
  info.updated_primal_objective_value = info.primal_objective_value;
  ekk.computeSimplexDualInfeasible();
  reportRebuild(kRebuildReasonCleanup);
}

// Stores the unbounded direction found by the last iteration, with values for structural columns
// only. Whether it refers to the scaled LP is kept alongside, as the entries come from the matrix
// in its current scaling.
void PrimalSimplexK::savePrimalRay() {
  SimplexDataK& ekk = ekk_instance_;
  ekk.primal_ray_record_.clear();
  ekk.primal_ray_record_.index = entering_variable;
  ekk.primal_ray_record_.sign = -entering_move;
  // The direction itself, for the ray queries: the entering variable moves, the basic ones follow.
  ekk.primal_ray_record_.value.assign(col_count, 0.0);
  if (entering_variable < col_count) ekk.primal_ray_record_.value[entering_variable] = entering_move;
  for (int i = 0; i < row_count; i++) {
    const int var = ekk.basis_.basicIndex_[i];
    // Basic values change by -step * entry. For a variable entering upwards with a column entry of
    // 2, the basic variable in that row falls by 2 per unit step, so -2 is stored.
    if (var < col_count) ekk.primal_ray_record_.value[var] = -entering_move * col_aq.array[i];
  }
  ekk.primal_ray_record_.scaled = ekk.lp_.is_scaled_;
}

// At a phase-1 optimum the row duals y of the infeasibility costs are the multipliers of the
// engine's proof.
bool PrimalSimplexK::phase1DualsProveInfeasibility() {
  SimplexDataK& ekk = ekk_instance_;
  const HgSimplexInfo& info = ekk.info_;
  HVector row_ep;
  row_ep.setup(row_count);
  row_ep.clear();
  for (int i = 0; i < row_count; i++) {
    const int v = col_count + i;
    // A logical's column is a unit vector, so its reduced cost is cost minus y, and y follows by
    // rearranging. A nonbasic logical with cost 0 and dual -0.5 gives 0.5; a basic one with cost 1
    // and dual 0 gives 1.
    const double y = info.workCost_[v] + info.workShift_[v] - info.workDual_[v];
    if (y == 0) continue;
    row_ep.array[i] = y;
    row_ep.index[row_ep.count++] = i;
  }
  // Without a proof nothing is stored, and solvePhase1() reports the status as unknown rather than
  // infeasible.
  if (!ekk.proofOfPrimalInfeasibility(row_ep, 1, -1)) return false;
  // The multipliers are the run's certificate of infeasibility, as a dual simplex's ray is.
  ekk.phase1_proof_.assign(row_count, 0.0);
  for (int i = 0; i < row_ep.count; i++) ekk.phase1_proof_[row_ep.index[i]] = row_ep.array[row_ep.index[i]];
  ekk.phase1_proof_scaled_ = ekk.lp_.is_scaled_;
  return true;
}

// Copies the state of the current step into the analysis object, from which iteration and rebuild
// reports are made. It has to run after the members hold their final values for that step.
void PrimalSimplexK::iterationAnalysisData() {
  SimplexDataK& ekk = ekk_instance_;
  HgSimplexAnalysis& a = *analysis;
  const HgSimplexInfo& info = ekk.info_;
  if (a.analyse_simplex_runtime_data) ekk.computeInfeasibilitiesForReporting(SimplexAlgorithm::kPrimal, solve_phase);
  a.simplex_strategy = kSimplexStrategyPrimal;
  a.edge_weight_mode = edge_weight_kind;
  a.solve_phase = solve_phase;
  a.simplex_iteration_count = ekk.iteration_count_;
  a.devex_iteration_count = devex_iteration_count;
  a.row_out = row_out;
  a.variable_out = leaving_variable;
  a.variable_in = entering_variable;
  a.rebuild_reason = rebuild_reason;
  a.delta_primal = 0;
  a.theta_primal = primal_step;
  a.theta_dual = dual_step;
  a.alpha_col = alpha_col;
  a.alpha_row = alpha_row;
  a.numerical_trouble = pivot_discrepancy;
  a.objective_value = info.updated_primal_objective_value;
  a.num_primal_infeasibilities = info.num_primal_infeasibilities;
  a.sum_primal_infeasibilities = info.sum_primal_infeasibilities;
  a.num_dual_infeasibilities = info.num_dual_infeasibilities;
  a.sum_dual_infeasibilities = info.sum_dual_infeasibilities;
  a.copyInfoDensities(info);
  a.col_basic_feasibility_change_density = info.col_basic_feasibility_change_density;
  a.row_basic_feasibility_change_density = info.row_basic_feasibility_change_density;
  a.col_BFRT_density = info.col_BFRT_density;
  if (edge_weight_kind == 1 && devex_iteration_count == 0) a.num_devex_framework++;
}

// Runs after each flip and pivot, so it returns before copying anything when neither the detailed
// log nor the summary data is wanted.
void PrimalSimplexK::iterationAnalysis() {
  SimplexDataK& ekk = ekk_instance_;
  const bool report = ekk.options_->log_dev_level > 2;
  if (!report && !analysis->analyse_simplex_summary_data) return;
  iterationAnalysisData();
  if (report) analysis->iterationReport();
  if (analysis->analyse_simplex_summary_data) analysis->iterationRecord();
}

void PrimalSimplexK::reportRebuild(int reason_for_rebuild) {
  iterationAnalysisData();
  ekk_instance_.reportRebuild(SimplexAlgorithm::kPrimal, solve_phase, reason_for_rebuild);
}

HgDebugStatus PrimalSimplexK::debugPrimalSimplex(const std::string& message, bool initialise) {
  SimplexDataK& ekk = ekk_instance_;
  HgDebugStatus status = ekk.debugSimplex(message, SimplexAlgorithm::kPrimal, solve_phase, initialise);
  // The initial call comes before solve() has filled the free column set, so the check of that set
  // is left out then.
  if (status == HgDebugStatus::kLogicalError || initialise) return status;
  status = ekk.debugNonbasicFreeColumnSet(free_col_count, free_col_set);
  return status == HgDebugStatus::kLogicalError ? status : HgDebugStatus::kOk;
}

bool PrimalSimplexK::isBadBasisChange() {
  return ekk_instance_.isBadBasisChange(SimplexAlgorithm::kPrimal, entering_variable, row_out, rebuild_reason);
}

// The developer trace of single iterations is switched off.
void PrimalSimplexK::localReportIterHeader() {}
void PrimalSimplexK::localReportIter(bool) {}

// ----------------------------------------------------------------------------------------------
// Column choice and edge weights

void PrimalSimplexK::chuzc() {
  SimplexDataK& ekk = ekk_instance_;
  // Taboo variables are masked in the duals for the choice alone, 0 being a dual that fails the
  // tolerance test. The matching call below has to run before useVariableIn() reads the duals.
  ekk.applyTabooVariableIn(ekk.info_.workDual_, 0);
  chooseColumn(false);
  ekk.unapplyTabooVariableIn(ekk.info_.workDual_);
}

// Picks the variable with the largest d * d / weight among those whose dual infeasibility exceeds
// the tolerance, or -1. Multiplying the best measure by the weight saves a division per candidate:
// d = -3 with weight 9 measures 1 and loses to d = 2 with weight 1, which measures 4. On a tie the
// one met first stays.
void PrimalSimplexK::chooseColumn(bool) {
  SimplexDataK& ekk = ekk_instance_;
  analysis->simplexTimerStart(ChuzcPrimalClock);
  const double* dual = ekk.info_.workDual_.data();
  const int8_t* move = ekk.basis_.nonbasicMove_.data();
  const double* weight = primal_edge_weight.data();
  entering_variable = -1;
  double best_measure = 0;
  // Free variables can move either way, so the size of the dual decides. They need a loop of their
  // own because their move of 0 makes the measure of the next loop zero.
  if (free_col_count > 0) {
    const std::vector<int>& entry = free_col_set.entry();
    for (int k = 0; k < free_col_set.count(); k++) {
      const int j = entry[k];
      const double d = dual[j];
      if (std::fabs(d) > dual_tolerance && d * d > best_measure * weight[j]) {
        best_measure = d * d / weight[j];
        entering_variable = j;
      }
    }
  }
  for (int j = 0; j < var_count; j++) {
    // Positive when moving off the bound lowers the objective: move 1 with dual -2 gives 2, while
    // the same move with dual 2 gives -2 and is passed over.
    const double infeasibility = -move[j] * dual[j];
    if (infeasibility > dual_tolerance && infeasibility * infeasibility > best_measure * weight[j]) {
      best_measure = infeasibility * infeasibility / weight[j];
      entering_variable = j;
    }
  }
  analysis->simplexTimerStop(ChuzcPrimalClock);
}

// Checks the chosen variable against a dual recomputed from its tableau column. On true,
// entering_move, dual_step and col_aq are ready for the ratio test; on false the column must not
// be used.
bool PrimalSimplexK::useVariableIn() {
  SimplexDataK& ekk = ekk_instance_;
  HgSimplexInfo& info = ekk.info_;
  const double updated_theta_dual = info.workDual_[entering_variable];
  // The nonbasic move of a free variable is 0: the direction comes from the dual's sign.
  entering_move = updated_theta_dual > 0 ? -1 : 1;
  ekk.pivotColumnFtran(entering_variable, col_aq);
  const double computed_theta_dual = ekk.computeDualForTableauColumn(entering_variable, col_aq);
  ekk.debugUpdatedDual(updated_theta_dual, computed_theta_dual);
  // The recomputed dual replaces the updated one even if the variable is then rejected. Keeping
  // the old value would let the next pricing choose the same variable on the same wrong figure.
  info.workDual_[entering_variable] = computed_theta_dual;
  dual_step = computed_theta_dual;
  const bool theta_dual_small = std::fabs(computed_theta_dual) <= dual_tolerance;
  // The direction was taken from the updated dual. If the recomputed one has the other sign, say
  // 1e-3 against -2e-3, moving that way would worsen the objective. A product of zero counts as an
  // error as well.
  const bool theta_dual_sign_error = updated_theta_dual * computed_theta_dual <= 0;
  if (theta_dual_small) info.num_dual_infeasibilities--;
  if (theta_dual_small || theta_dual_sign_error) {
    hgLogDev(ekk.options_->log_options, HgLogType::kInfo,
             "Chosen entering variable %d (Iter = %d; Update = %d) has computed (updated) dual of %10.4g (%10.4g) so "
             "don't use it%s%s\n",
             entering_variable, ekk.iteration_count_, info.update_count, computed_theta_dual, updated_theta_dual,
             theta_dual_small ? "; too small" : "", theta_dual_sign_error ? "; sign error" : "");
    // A clear sign error after updates casts doubt on the factor. With a dual that is merely too
    // small, or no updates since the factorisation, pricing just tries the next candidate.
    if (!theta_dual_small && info.update_count > 0) rebuild_reason = kRebuildReasonPossiblySingularBasis;
    hyperChooseColumnClear();
    return false;
  }
  return true;
}

void PrimalSimplexK::hyperChooseColumnStart() {
  max_changed_measure_value = 0;
  max_changed_measure_column = -1;
  done_next_chuzc = false;
}

void PrimalSimplexK::hyperChooseColumnClear() {
  initialise_hyper_chuzc = use_hyper_chuzc;
  max_hyper_chuzc_non_candidate_measure = -1;
  done_next_chuzc = false;
}

// Makes the variables that are nonbasic now the reference set, with entry 1 for them and 0 for
// basic ones, and restarts the weights at 1, which is their correct value relative to that set.
void PrimalSimplexK::initialiseDevexFramework() {
  const int8_t* flag = ekk_instance_.basis_.nonbasicFlag_.data();
  primal_edge_weight.assign(var_count, 1.0);
  devex_reference.resize(var_count);
  for (int j = 0; j < var_count; j++) devex_reference[j] = flag[j] * flag[j];
  devex_iteration_count = 0;
  bad_devex_weight_count = 0;
  hyperChooseColumnClear();
}

// Updates the Devex weights from the pivotal column and row. It reads basicIndex_ as it was before
// the pivot, so it must run before the basis change.
void PrimalSimplexK::updateDevex() {
  SimplexDataK& ekk = ekk_instance_;
  analysis->simplexTimerStart(DevexUpdateWeightClock);
  const int* basic = ekk.basis_.basicIndex_.data();
  int to_entry;
  // The engine decides whether to follow the index list or to run over all positions, and sets the
  // loop length to match. With a dense loop, k itself is the position.
  const bool use_indices = ekk.simplex_nla_.sparseLoopStyle(col_aq.count, row_count, to_entry);
  double pivotal_norm = 0;
  for (int k = 0; k < to_entry; k++) {
    const int i = use_indices ? col_aq.index[k] : k;
    const double value = devex_reference[basic[i]] * col_aq.array[i];
    pivotal_norm += value * value;
  }
  // Compares the stored weight with the reference norm just computed from the column. A weight
  // more than three times too large counts as bad, and update() resets the framework when such
  // cases add up.
  if (primal_edge_weight[entering_variable] > 3 * (devex_reference[entering_variable] + pivotal_norm))
    bad_devex_weight_count++;
  const double alpha = col_aq.array[row_out];
  // With a reference entry of 1, a pivotal norm of 3 and a pivot of 2 this is 4 / 4 = 1. A tableau
  // row entry of 3 then lifts that variable's weight to at least 9 plus its reference entry.
  const double ratio = (devex_reference[entering_variable] + pivotal_norm) / (alpha * alpha);
  for (int k = 0; k < row_ap.count; k++) {
    const int j = row_ap.index[k];
    const double a = row_ap.array[j];
    primal_edge_weight[j] = std::max(primal_edge_weight[j], devex_reference[j] + ratio * a * a);
  }
  // The tableau row entries of logicals are the entries of row_ep itself, because their columns
  // are unit vectors.
  for (int k = 0; k < row_ep.count; k++) {
    const int i = row_ep.index[k];
    const int j = col_count + i;
    const double a = row_ep.array[i];
    primal_edge_weight[j] = std::max(primal_edge_weight[j], devex_reference[j] + ratio * a * a);
  }
  // The loops may have touched both variables of the exchange, so their weights are set
  // afterwards. The leaving variable joins the nonbasic ones with a weight of at least 1.
  primal_edge_weight[leaving_variable] = std::max(ratio, 1.0);
  primal_edge_weight[entering_variable] = 1.0;
  devex_iteration_count++;
  analysis->simplexTimerStop(DevexUpdateWeightClock);
}

// Sets the weights to 1 + |B^-1 a_j|^2 for nonbasic variables. The factor must represent the
// current basis, unless the basis is purely logical.
void PrimalSimplexK::computePrimalSteepestEdgeWeights() {
  SimplexDataK& ekk = ekk_instance_;
  primal_edge_weight.resize(var_count, 1.0);
  // With a logical basis B is the identity, so the matrix column is the tableau column and no
  // solve is needed: a column with entries 3 and 4 gets 1 + 9 + 16 = 26.
  if (ekk.logicalBasis()) {
    const HgSparseMatrix& a = ekk.lp_.a_matrix_;
    for (int j = 0; j < col_count; j++) {
      double weight = 1;
      for (int e = a.start_[j]; e < a.start_[j + 1]; e++) weight += a.value_[e] * a.value_[e];
      primal_edge_weight[j] = weight;
    }
    return;
  }
  HVector local_col_aq;
  local_col_aq.setup(row_count);
  for (int j = 0; j < var_count; j++)
    if (ekk.basis_.nonbasicFlag_[j]) primal_edge_weight[j] = computePrimalSteepestEdgeWeight(j, local_col_aq);
}

// Solves for one tableau column in the caller's buffer, which is overwritten, and returns its
// steepest-edge weight. The spot check shares it, so that check also feeds the density estimate
// used for the solves.
double PrimalSimplexK::computePrimalSteepestEdgeWeight(int iVar, HVector& local_col_aq) {
  SimplexDataK& ekk = ekk_instance_;
  local_col_aq.clear();
  ekk.lp_.a_matrix_.collectAj(local_col_aq, iVar, 1);
  local_col_aq.pack_flag = false;
  ekk.simplex_nla_.ftran(local_col_aq, ekk.info_.col_aq_density);
  // A negative count means that the index list does not describe the vector. The list has to be
  // rebuilt before the count can serve for the density.
  if (local_col_aq.count < 0) local_col_aq.reIndex();
  ekk.updateOperationResultDensity(static_cast<double>(local_col_aq.count) / row_count, ekk.info_.col_aq_density);
  return 1 + local_col_aq.norm2();
}

// Goldfarb-Reid update after the duals and before the basis change: for nonbasic j with pivotal row
// entry a_j and r = a_j / alpha, w_j += r^2 (1 + |B^-1 a_q|^2) - 2 r a_j^T B^-T B^-1 a_q.
void PrimalSimplexK::updatePrimalSteepestEdgeWeights() {
  SimplexDataK& ekk = ekk_instance_;
  // This copy becomes B^-T B^-1 a_q through one more solve with the old factor. Its product with a
  // column a_j is the cross term kappa of the update, so no extra solve per variable is needed.
  col_steepest_edge.copy(&col_aq);
  updateBtranPSE(col_steepest_edge);
  const double col_aq_norm2 = col_aq.norm2();
  const double* cse = col_steepest_edge.array.data();
  const HgSparseMatrix& a = ekk.lp_.a_matrix_;
  const int8_t* flag = ekk.basis_.nonbasicFlag_.data();
  double* weight = primal_edge_weight.data();
  auto update = [&](int j, double alpha_j, double kappa) {
    // With a ratio of 0.5, a squared column norm of 3, a kappa of 1 and an old weight of 4, the
    // new weight is 4 + 0.75 - 1 + 0.25 = 4.
    const double ratio = alpha_j / alpha_col;
    const double ratio2 = ratio * ratio;
    weight[j] += ratio2 * col_aq_norm2 - 2 * ratio * kappa + ratio2;
    // After the pivot the variable's tableau column contains the ratio as its entry in the pivot
    // row, so the true weight is at least 1 + ratio2. The floor keeps cancellation from pushing
    // the weight below that, or below zero.
    weight[j] = std::max(weight[j], ratio2 + 1);
  };
  for (int k = 0; k < row_ap.count; k++) {
    const int j = row_ap.index[k];
    if (j == entering_variable || !flag[j]) continue;
    double kappa = 0;
    for (int e = a.start_[j]; e < a.start_[j + 1]; e++) kappa += a.value_[e] * cse[a.index_[e]];
    update(j, row_ap.array[j], kappa);
  }
  for (int k = 0; k < row_ep.count; k++) {
    const int i = row_ep.index[k];
    const int j = col_count + i;
    if (j == entering_variable || !flag[j]) continue;
    update(j, row_ep.array[i], cse[i]);
  }
  // The leaving variable's new column is the pivotal one divided by the pivot, with 1 / alpha in
  // the pivot row, and its weight reduces to this form: a norm of 7 and a pivot of 2 give 8 / 4 =
  // 2. The entering variable becomes basic and has no weight.
  weight[leaving_variable] = (col_aq_norm2 + 1) / (alpha_col * alpha_col);
  weight[entering_variable] = 0;
}

// Solves with the transposed basis in place, so the caller passes a copy of col_aq rather than the
// column itself. The measured density steers the next solve of this kind.
void PrimalSimplexK::updateBtranPSE(HVector& col_steepest_edge_) {
  SimplexDataK& ekk = ekk_instance_;
  analysis->simplexTimerStart(BtranPseClock);
  const bool record = analysis->analyse_simplex_summary_data;
  if (record)
    analysis->operationRecordBefore(kSimplexOperationTypeBtranPse, col_steepest_edge_,
                                    ekk.info_.col_steepest_edge_density);
  col_steepest_edge_.pack_flag = false;
  ekk.simplex_nla_.btran(col_steepest_edge_, ekk.info_.col_steepest_edge_density);
  if (col_steepest_edge_.count < 0) col_steepest_edge_.reIndex();
  if (record) analysis->operationRecordAfter(kSimplexOperationTypeBtranPse, col_steepest_edge_);
  ekk.updateOperationResultDensity(static_cast<double>(col_steepest_edge_.count) / row_count,
                                   ekk.info_.col_steepest_edge_density);
  analysis->simplexTimerStop(BtranPseClock);
}

void PrimalSimplexK::updateFtranDSE(HVector& col_steepest_edge_) {
  SimplexDataK& ekk = ekk_instance_;
  analysis->simplexTimerStart(FtranDseClock);
  const bool record = analysis->analyse_simplex_summary_data;
  if (record)
    analysis->operationRecordBefore(kSimplexOperationTypeFtranDse, col_steepest_edge_, ekk.info_.row_DSE_density);
  // The dual weights are kept in scaled space, so the row scaling is taken off the right-hand side
  // before the solve that works in that space.
  ekk.simplex_nla_.unapplyBasisMatrixRowScale(col_steepest_edge_);
  col_steepest_edge_.pack_flag = false;
  ekk.simplex_nla_.ftranInScaledSpace(col_steepest_edge_, ekk.info_.row_DSE_density);
  if (record) analysis->operationRecordAfter(kSimplexOperationTypeFtranDse, col_steepest_edge_);
  ekk.updateOperationResultDensity(static_cast<double>(col_steepest_edge_.count) / row_count,
                                   ekk.info_.row_DSE_density);
  analysis->simplexTimerStop(FtranDseClock);
}

// Carries the dual simplex weights along during primal pivots, so that valid weights are not lost.
// It needs col_aq and row_ep of this pivot, hence its place before the factor update.
void PrimalSimplexK::updateDualSteepestEdgeWeights() {
  SimplexDataK& ekk = ekk_instance_;
  col_steepest_edge.copy(&row_ep);
  updateFtranDSE(col_steepest_edge);
  std::vector<double>& weight = ekk.dual_edge_weight_;
  // The pivotal row's weight is the squared norm of row_ep, which is at hand anyway, so it is
  // computed afresh instead of using the updated figure with its drift.
  weight[row_out] = ekk.simplex_in_scaled_space_ ? row_ep.norm2()
                                                 : ekk.simplex_nla_.rowEp2NormInScaledSpace(row_out, row_ep);
  const double pivot = ekk.simplex_nla_.pivotInScaledSpace(&col_aq, entering_variable, row_out);
  // A weight of 8 with a pivot of 2 becomes 2, and the factor passed for the cross term is then
  // -1.
  const double new_pivotal_edge_weight = weight[row_out] / (pivot * pivot);
  ekk.updateDualSteepestEdgeWeights(row_out, entering_variable, &col_aq, new_pivotal_edge_weight, -2 / pivot,
                                    col_steepest_edge.array.data());
  // Written after the call, so the pivotal row ends with this value whatever the call stores
  // there.
  weight[row_out] = new_pivotal_edge_weight;
}

HgDebugStatus PrimalSimplexK::debugPrimalSteepestEdgeWeights(const std::string&) {
  // Passes a fixed level of 2, so the spot checks around a steepest-edge pivot run whatever debug
  // level the options set.
  return debugPrimalSteepestEdgeWeights(2);
}

// Spot check of the steepest-edge weights against weights computed afresh for a few randomly drawn
// nonbasic variables; a report only when the relative error grew tenfold.
HgDebugStatus PrimalSimplexK::debugPrimalSteepestEdgeWeights(int alt_debug_level) {
  SimplexDataK& ekk = ekk_instance_;
  // A negative argument means that the level comes from the options.
  const int level = alt_debug_level >= 0 ? alt_debug_level : ekk.options_->debug_level;
  if (level < 2) return HgDebugStatus::kNotChecked;
  double weight_norm = 0;
  for (int j = 0; j < var_count; j++) weight_norm += std::fabs(ekk.basis_.nonbasicFlag_[j] * primal_edge_weight[j]);
  // A tenth of the variables, kept between 1 and 10: 5 variables give 1 check, 35 give 3 and 500
  // give 10. Each check costs a solve with the factor.
  const int num_check = std::max(1, std::min(10, var_count / 10));
  double weight_error = 0;
  HVector local_col_aq;
  local_col_aq.setup(row_count);
  for (int k = 0; k < num_check; k++) {
    int j = 0;
    if (var_count > 1) {
      // Draws again until a nonbasic variable turns up, so the loop relies on there being at least
      // one, that is, on a basis that leaves some variable out.
      do j = weight_check_random.integer(var_count);
      while (!ekk.basis_.nonbasicFlag_[j]);
    }
    weight_error += std::fabs(primal_edge_weight[j] - computePrimalSteepestEdgeWeight(j, local_col_aq));
  }
  const double relative_error = weight_error / weight_norm;
  ekk.debug_max_relative_pse_weight_error_ = std::max(ekk.debug_max_relative_pse_weight_error_, relative_error);
  if (relative_error > 10 * max_weight_error_reported) {
    std::printf(
        "SimplexDataK::debugPrimalSteepestEdgeWeights Iteration %5d: Checked %2d weights: error = %10.4g; norm = "
        "%10.4g; relative error = %10.4g\n",
        ekk.iteration_count_, num_check, weight_error, weight_norm, relative_error);
    max_weight_error_reported = relative_error;
    return relative_error > 1e-3 ? HgDebugStatus::kLargeError : HgDebugStatus::kOk;
  }
  return HgDebugStatus::kOk;
}

// ----------------------------------------------------------------------------------------------
// Ratio tests, updates, bound shifting and the phase-1 duals

double PrimalSimplexK::pivotTolerance() const {
  // The more updates the factor has taken, the larger an entry must be to count as a pivot: 1e-9
  // up to 9 updates, 1e-8 from 10 to 19 and 1e-7 from 20 on.
  const int updates = ekk_instance_.info_.update_count;
  return updates < 10 ? 1e-9 : updates < 20 ? 1e-8 : 1e-7;
}

// -1 below the lower bound, +1 above the upper one, 0 within the tolerance; perturbed slightly when
// the phase-1 cost perturbation is on.
double PrimalSimplexK::phase1Cost(double value, double lower, double upper, int random_position) const {
  const SimplexDataK& ekk = ekk_instance_;
  double cost = 0;
  if (value < lower - primal_tolerance)
    cost = -1;
  else if (value > upper + primal_tolerance)
    cost = 1;
  const double multiplier = ekk.info_.primal_simplex_phase1_cost_perturbation_multiplier;
  // The change is tiny and relative, so the sign stays: with a multiplier of 1 and a random value
  // of 0.4 the cost 1 becomes 1.0000002. The random value belongs to the row, so a basic variable
  // that stays on the same side keeps the same cost and adds no change.
  if (cost != 0 && multiplier != 0)
    cost *= 1 + 5e-7 * multiplier * ekk.info_.randomValue_[random_position];
  return cost;
}

// Phase-2 ratio test in two passes. It leaves row_out at -1 if no bound blocks the move, which
// considerBoundSwap() resolves into a flip or a possibly unbounded direction.
void PrimalSimplexK::chooseRow() {
  SimplexDataK& ekk = ekk_instance_;
  const HgSimplexInfo& info = ekk.info_;
  const double* base_value = info.baseValue_.data();
  const double* base_lower = info.baseLower_.data();
  const double* base_upper = info.baseUpper_.data();
  const double alpha_tolerance = pivotTolerance();
  row_out = -1;
  // Pass 1: the step allowed by the bounds relaxed by the tolerance.
  analysis->simplexTimerStart(Chuzr1Clock);
  double relax_theta = 1e100;
  for (int k = 0; k < col_aq.count; k++) {
    const int i = col_aq.index[k];
    const double alpha = col_aq.array[i] * entering_move;
    if (alpha > alpha_tolerance) {
      // For a value of 1, a lower bound of 0, a tolerance of 1e-7 and alpha = 2 the relaxed step
      // is 0.50000005. The comparison is multiplied out, so a division happens only on
      // improvement, and an infinite bound never wins it.
      const double relax_space = base_value[i] - base_lower[i] + primal_tolerance;
      if (relax_space < relax_theta * alpha) relax_theta = relax_space / alpha;
    } else if (alpha < -alpha_tolerance) {
      const double relax_space = base_value[i] - base_upper[i] - primal_tolerance;
      if (relax_space > relax_theta * alpha) relax_theta = relax_space / alpha;
    }
  }
  analysis->simplexTimerStop(Chuzr1Clock);
  // Pass 2: the largest pivot among the rows that become tight within that step.
  analysis->simplexTimerStart(Chuzr2Clock);
  // Among rows whose exact step lies below the relaxed one, size of pivot beats size of step.
  // Exact steps of 0.5 with alpha 0.01 and 0.50000004 with alpha 3 may both qualify, and the
  // second is taken; the first row then passes its bound by less than the tolerance.
  double best_alpha = 0;
  for (int k = 0; k < col_aq.count; k++) {
    const int i = col_aq.index[k];
    const double alpha = col_aq.array[i] * entering_move;
    if (alpha > alpha_tolerance) {
      const double tight_space = base_value[i] - base_lower[i];
      if (tight_space < relax_theta * alpha && best_alpha < alpha) {
        best_alpha = alpha;
        row_out = i;
      }
    } else if (alpha < -alpha_tolerance) {
      const double tight_space = base_value[i] - base_upper[i];
      if (tight_space > relax_theta * alpha && best_alpha < -alpha) {
        best_alpha = -alpha;
        row_out = i;
      }
    }
  }
  analysis->simplexTimerStop(Chuzr2Clock);
}

// The breakpoints of the sum of infeasibilities along the entering direction, in ratio order: the
// step goes on past breakpoints while the gradient stays negative, and the leaving row is the largest
// pivot (not below a tenth of the largest met) among the breakpoints up to that step.
void PrimalSimplexK::phase1ChooseRow() {
  SimplexDataK& ekk = ekk_instance_;
  const HgSimplexInfo& info = ekk.info_;
  const double* base_value = info.baseValue_.data();
  const double* base_lower = info.baseLower_.data();
  const double* base_upper = info.baseUpper_.data();
  const double alpha_tolerance = pivotTolerance();
  analysis->simplexTimerStart(Chuzr1Clock);
  // The relaxed list fixes how far the step may go, the tight list supplies the candidate rows.
  // Both name a bound by a signed row: i for the upper and i - row_count for the lower bound, so
  // with 5 rows the lower bound of row 2 is -3, decoded as -3 + 5 = 2.
  phase1_relaxed_breaks.clear();
  phase1_tight_breaks.clear();
  for (int k = 0; k < col_aq.count; k++) {
    const int i = col_aq.index[k];
    const double alpha = col_aq.array[i] * entering_move;
    const double value = base_value[i], lower = base_lower[i], upper = base_upper[i];
    if (alpha > alpha_tolerance) {
      // The basic value falls.
      if (value > upper + primal_tolerance) {
        const double ratio = (value - upper - primal_tolerance) / alpha;
        phase1_relaxed_breaks.emplace_back(ratio, i);
        phase1_tight_breaks.emplace_back(ratio, i);
      }
      // A falling value that starts above its upper bound gets two breakpoints: the upper bound,
      // where it becomes feasible, and the lower one, where it would become infeasible again. An
      // infinite bound yields none.
      if (value > lower - primal_tolerance && lower > -kHgInf) {
        phase1_relaxed_breaks.emplace_back((value - lower + primal_tolerance) / alpha, i - row_count);
        phase1_tight_breaks.emplace_back((value - lower) / alpha, i - row_count);
      }
    } else if (alpha < -alpha_tolerance) {
      // The basic value rises.
      if (value < lower - primal_tolerance) {
        const double ratio = (value - lower + primal_tolerance) / alpha;
        phase1_relaxed_breaks.emplace_back(ratio, i - row_count);
        phase1_tight_breaks.emplace_back(ratio, i - row_count);
      }
      if (value < upper + primal_tolerance && upper < kHgInf) {
        phase1_relaxed_breaks.emplace_back((value - upper - primal_tolerance) / alpha, i);
        phase1_tight_breaks.emplace_back((value - upper) / alpha, i);
      }
    }
  }
  analysis->simplexTimerStop(Chuzr1Clock);
  if (phase1_relaxed_breaks.empty()) {
    row_out = -1;
    leaving_variable = -1;
    return;
  }
  analysis->simplexTimerStart(Chuzr2Clock);
  std::sort(phase1_relaxed_breaks.begin(), phase1_relaxed_breaks.end());
  double max_theta = phase1_relaxed_breaks[0].first;
  // Starts from the recomputed dual that useVariableIn() left in dual_step, and loses the size of
  // the entry at each breakpoint. A dual of 5 and entries 2, 2 and 3 give 3, 1 and -2, so the step
  // may reach the second breakpoint.
  double gradient = std::fabs(dual_step);
  if (!ekk.primal_phase1_first_breakpoint_only_) {
    for (const auto& [ratio, signed_row] : phase1_relaxed_breaks) {
      const int i = signed_row >= 0 ? signed_row : signed_row + row_count;
      gradient -= std::fabs(col_aq.array[i]);
      if (gradient <= 0) break;
      max_theta = ratio;
    }
  }
  std::sort(phase1_tight_breaks.begin(), phase1_tight_breaks.end());
  double max_alpha = 0;
  int num_candidate = 0;
  // A tight ratio never exceeds its relaxed partner, so at least one candidate lies within
  // max_theta once a breakpoint exists.
  for (const auto& [ratio, signed_row] : phase1_tight_breaks) {
    if (ratio > max_theta) break;
    const int i = signed_row >= 0 ? signed_row : signed_row + row_count;
    max_alpha = std::max(max_alpha, std::fabs(col_aq.array[i]));
    num_candidate++;
  }
  leaving_move = 0;
  row_out = -1;
  leaving_variable = -1;
  // Searched from the far end, so the longest step with an acceptable pivot wins. With pivots 4,
  // 0.3 and 1 in ratio order, the last one exceeds 0.4 and is taken although 4 is larger.
  for (int k = num_candidate - 1; k >= 0; k--) {
    const int signed_row = phase1_tight_breaks[k].second;
    const int i = signed_row >= 0 ? signed_row : signed_row + row_count;
    if (std::fabs(col_aq.array[i]) > 0.1 * max_alpha) {
      row_out = i;
      // Records which bound the leaving variable reaches. considerBoundSwap() relies on this in
      // phase 1, because the side cannot be told there from the sign of the pivot alone.
      leaving_move = signed_row >= 0 ? 1 : -1;
      break;
    }
  }
  analysis->simplexTimerStop(Chuzr2Clock);
}

// Turns the ratio test result into primal_step and entering_value, and replaces the pivot by a
// flip if the entering variable meets its own opposite bound first.
void PrimalSimplexK::considerBoundSwap() {
  SimplexDataK& ekk = ekk_instance_;
  const HgSimplexInfo& info = ekk.info_;
  if (row_out < 0) {
    leaving_move = 0;
    // Without a blocking row the step is infinite in the direction of entry. A finite opposite
    // bound cuts it back below; otherwise phase 2 reports possible unboundedness.
    primal_step = entering_move * kHgInf;
  } else {
    alpha_col = col_aq.array[row_out];
    // In phase 2 the basic values start feasible, so the sign decides: a pivot of 2 with an upward
    // move makes the basic value fall to its lower bound.
    if (solve_phase == kSolvePhase2) leaving_move = alpha_col * entering_move > 0 ? -1 : 1;
    const double value = info.baseValue_[row_out];
    primal_step = leaving_move == 1 ? (value - info.baseUpper_[row_out]) / alpha_col
                                    : (value - info.baseLower_[row_out]) / alpha_col;
  }
  const double lower_in = info.workLower_[entering_variable];
  const double upper_in = info.workUpper_[entering_variable];
  entering_value = info.workValue_[entering_variable] + primal_step;
  bool flipped = false;
  if (entering_move >= 1) {
    // With the variable at 0 in a box of [0, 3] and a step of 5, the value 5 passes 3, so it flips
    // to 3 with a step of 3. Within the tolerance the pivot is kept.
    if (entering_value > upper_in + primal_tolerance) {
      flipped = true;
      entering_value = upper_in;
      primal_step = upper_in - lower_in;
    }
  } else if (entering_value < lower_in - primal_tolerance) {
    flipped = true;
    entering_value = lower_in;
    primal_step = lower_in - upper_in;
  }
  // Giving up the row here is what makes iterate() skip the pivot check and update() take its flip
  // branch.
  if (flipped) row_out = -1;
  if (solve_phase == kSolvePhase2 && row_out < 0 && !flipped) rebuild_reason = kRebuildReasonPossiblyPrimalUnbounded;
}

// Prepares the data of a pivot: the leaving variable, the row of the inverse in row_ep and the
// structural part of the tableau row in row_ap. The dual and weight updates read both vectors.
void PrimalSimplexK::assessPivot() {
  SimplexDataK& ekk = ekk_instance_;
  alpha_col = col_aq.array[row_out];
  leaving_variable = ekk.basis_.basicIndex_[row_out];
  ekk.unitBtran(row_out, row_ep);
  ekk.tableauRowPrice(false, row_ep, row_ap, -2);
  updateVerify();
}

// Compares the pivot from the column solve with the same entry taken from the row. Two independent
// routes to one number show how far the updated factor has drifted.
void PrimalSimplexK::updateVerify() {
  SimplexDataK& ekk = ekk_instance_;
  pivot_discrepancy = 0;
  const bool from_col = entering_variable < col_count;
  alpha_row = from_col ? row_ap.array[entering_variable] : row_ep.array[entering_variable - col_count];
  const double abs_alpha_from_col = std::fabs(alpha_col), abs_alpha_from_row = std::fabs(alpha_row);
  const double abs_alpha_diff = std::fabs(abs_alpha_from_col - abs_alpha_from_row);
  const double min_abs_alpha = std::min(abs_alpha_from_col, abs_alpha_from_row);
  // Relative to the smaller pivot: 2 against 2.0000004 gives 2e-7, which is reported. If either
  // value is zero the measure is infinite.
  pivot_discrepancy = min_abs_alpha > 0 ? abs_alpha_diff / min_abs_alpha : kHgInf;
  if (pivot_discrepancy > 1e-7) {
    hgLogDev(ekk.options_->log_options, HgLogType::kInfo,
             "Numerical check: Iter %4d: alpha_col = %12g, (From %3s alpha_row = %12g), aDiff = %12g: measure = %12g\n",
             ekk.iteration_count_, alpha_col, from_col ? "Col" : "Row", alpha_row, abs_alpha_diff, pivot_discrepancy);
    // iterate() then drops the step before anything is changed. With no updates since the
    // factorisation a rebuild would gain nothing, so the step goes ahead.
    if (ekk.info_.update_count > 0) rebuild_reason = kRebuildReasonPossiblySingularBasis;
  }
}

// Moves the duals along the tableau row so that the entering variable's becomes zero. A dual of -6
// and a pivot of 2 give a step of -3, so a variable with row entry 4 gains 12 and the leaving one
// ends at 3.
void PrimalSimplexK::updateDual() {
  SimplexDataK& ekk = ekk_instance_;
  analysis->simplexTimerStart(UpdateDualClock);
  double* dual = ekk.info_.workDual_.data();
  dual_step = dual[entering_variable] / alpha_col;
  for (int k = 0; k < row_ap.count; k++) {
    const int j = row_ap.index[k];
    dual[j] -= dual_step * row_ap.array[j];
  }
  for (int k = 0; k < row_ep.count; k++) {
    const int i = row_ep.index[k];
    dual[col_count + i] -= dual_step * row_ep.array[i];
  }
  // Set after the loops, which would leave a round-off remainder on the entering variable instead
  // of an exact zero.
  dual[entering_variable] = 0;
  dual[leaving_variable] = -dual_step;
  ekk.invalidateDualInfeasibilityRecord();
  ekk.status_.has_dual_objective = false;
  analysis->simplexTimerStop(UpdateDualClock);
}

// Moves the basic values and compares their infeasibility costs before and after. The differences
// are collected by row in col_feasibility_change for the dual update that must follow.
void PrimalSimplexK::phase1UpdatePrimal() {
  SimplexDataK& ekk = ekk_instance_;
  HgSimplexInfo& info = ekk.info_;
  analysis->simplexTimerStart(UpdatePrimalClock);
  col_feasibility_change.clear();
  const int* basic = ekk.basis_.basicIndex_.data();
  for (int k = 0; k < col_aq.count; k++) {
    const int i = col_aq.index[k];
    info.baseValue_[i] -= primal_step * col_aq.array[i];
    const int j = basic[i];
    const double was_cost = info.workCost_[j];
    // The leaving variable goes to the bound it reached, where it is feasible: its value may miss
    // that bound by more than the tolerance when the bound's last place is coarser.
    const double cost = i == row_out ? 0.0 : phase1Cost(info.baseValue_[i], info.baseLower_[i], info.baseUpper_[i], i);
    // The count changes only when a value crosses between feasible and infeasible. Going from
    // below the lower bound to above the upper one alters the cost but not the count.
    if (was_cost != 0) {
      if (cost == 0) info.num_primal_infeasibilities--;
    } else if (cost != 0) {
      info.num_primal_infeasibilities++;
    }
    info.workCost_[j] = cost;
    const double delta_cost = cost - was_cost;
    if (delta_cost) {
      col_feasibility_change.array[i] = delta_cost;
      col_feasibility_change.index[col_feasibility_change.count++] = i;
      // The dual update that follows subtracts the solved change from the logical entries, basic
      // ones included. For a basic logical that is exactly this delta, so adding it first leaves
      // its dual at zero.
      if (j >= col_count) info.workDual_[j] += delta_cost;
    }
  }
  // The number of infeasibilities was kept current above; just their maximum and sum are out of
  // date.
  ekk.invalidatePrimalMaxSumInfeasibilityRecord();
  analysis->simplexTimerStop(UpdatePrimalClock);
}

// A change in basic costs changes the row multipliers by a solve with the transposed basis, and
// the duals by minus the product of that with the matrix. This keeps phase-1 duals right between
// rebuilds, on flips as well as pivots.
void PrimalSimplexK::basicFeasibilityChangeUpdateDual() {
  SimplexDataK& ekk = ekk_instance_;
  analysis->simplexTimerStart(UpdateDualBasicFeasibilityChangeClock);
  basicFeasibilityChangeBtran();
  basicFeasibilityChangePrice();
  double* dual = ekk.info_.workDual_.data();
  int to_entry;
  bool use_indices = ekk.simplex_nla_.sparseLoopStyle(row_feasibility_change.count, col_count, to_entry);
  for (int k = 0; k < to_entry; k++) {
    const int j = use_indices ? row_feasibility_change.index[k] : k;
    dual[j] -= row_feasibility_change.array[j];
  }
  // By now the solve has overwritten this vector with the multipliers. A logical's column is a
  // unit vector, so its entry is subtracted directly.
  use_indices = ekk.simplex_nla_.sparseLoopStyle(col_feasibility_change.count, row_count, to_entry);
  for (int k = 0; k < to_entry; k++) {
    const int i = use_indices ? col_feasibility_change.index[k] : k;
    dual[col_count + i] -= col_feasibility_change.array[i];
  }
  ekk.invalidateDualInfeasibilityRecord();
  analysis->simplexTimerStop(UpdateDualBasicFeasibilityChangeClock);
}

void PrimalSimplexK::basicFeasibilityChangeBtran() {
  SimplexDataK& ekk = ekk_instance_;
  analysis->simplexTimerStart(BtranBasicFeasibilityChangeClock);
  const bool record = analysis->analyse_simplex_summary_data;
  HgSimplexInfo& info = ekk.info_;
  if (record)
    analysis->operationRecordBefore(kSimplexOperationTypeBtranBasicFeasibilityChange, col_feasibility_change,
                                    info.col_basic_feasibility_change_density);
  // The solve is in place: cost changes go in and multiplier changes come out, so the input is
  // gone afterwards.
  ekk.simplex_nla_.btran(col_feasibility_change, info.col_basic_feasibility_change_density);
  if (col_feasibility_change.count < 0) col_feasibility_change.reIndex();
  if (record) analysis->operationRecordAfter(kSimplexOperationTypeBtranBasicFeasibilityChange, col_feasibility_change);
  ekk.updateOperationResultDensity(static_cast<double>(col_feasibility_change.count) / row_count,
                                   info.col_basic_feasibility_change_density);
  analysis->simplexTimerStop(BtranBasicFeasibilityChangeClock);
}

void PrimalSimplexK::basicFeasibilityChangePrice() {
  SimplexDataK& ekk = ekk_instance_;
  HgSimplexInfo& info = ekk.info_;
  analysis->simplexTimerStart(PriceBasicFeasibilityChangeClock);
  // The density of the solved vector steers the choice between column-wise and row-wise products,
  // so the solve has to come first.
  const double local_density = static_cast<double>(col_feasibility_change.count) / row_count;
  bool use_col_price, use_row_price_w_switch;
  ekk.choosePriceTechnique(info.price_strategy, local_density, use_col_price, use_row_price_w_switch);
  const bool record = analysis->analyse_simplex_summary_data;
  if (record) {
    analysis->operationRecordBefore(kSimplexOperationTypePriceBasicFeasibilityChange, col_feasibility_change,
                                    use_col_price ? 1.0 : info.row_basic_feasibility_change_density);
    if (use_col_price)
      analysis->num_col_price++;
    else if (use_row_price_w_switch)
      analysis->num_row_price_with_switch++;
    else
      analysis->num_row_price++;
  }
  row_feasibility_change.clear();
  if (use_col_price) {
    ekk.lp_.a_matrix_.priceByColumn(false, row_feasibility_change, col_feasibility_change, -2);
    // Basic columns get no change.
    const int8_t* flag = ekk.basis_.nonbasicFlag_.data();
    // The column product is formed without regard to the basis, so entries of basic columns are
    // zeroed through their flag of 0; their duals must stay zero.
    for (int k = 0; k < row_feasibility_change.count; k++) {
      const int j = row_feasibility_change.index[k];
      row_feasibility_change.array[j] *= flag[j];
    }
  } else {
    if (!ekk.status_.has_ar_matrix) ekk.initialisePartitionedRowwiseMatrix();
    if (use_row_price_w_switch)
      ekk.ar_matrix_.priceByRowWithSwitch(false, row_feasibility_change, col_feasibility_change,
                                          info.row_basic_feasibility_change_density, 0, 0.1, -2);
    else
      ekk.ar_matrix_.priceByRow(false, row_feasibility_change, col_feasibility_change, -2);
  }
  if (record) analysis->operationRecordAfter(kSimplexOperationTypePriceBasicFeasibilityChange, row_feasibility_change);
  ekk.updateOperationResultDensity(static_cast<double>(row_feasibility_change.count) / col_count,
                                   info.row_basic_feasibility_change_density);
  analysis->simplexTimerStop(PriceBasicFeasibilityChangeClock);
}

// Moves the basic values and, where one ends outside its bound, moves the bound instead, so that
// phase 2 stays feasible without stopping.
void PrimalSimplexK::phase2UpdatePrimal(bool) {
  SimplexDataK& ekk = ekk_instance_;
  HgSimplexInfo& info = ekk.info_;
  analysis->simplexTimerStart(UpdatePrimalClock);
  const int* basic = ekk.basis_.basicIndex_.data();
  int to_entry;
  const bool use_indices = ekk.simplex_nla_.sparseLoopStyle(col_aq.count, row_count, to_entry);
  for (int k = 0; k < to_entry; k++) {
    const int i = use_indices ? col_aq.index[k] : k;
    info.baseValue_[i] -= primal_step * col_aq.array[i];
    const double value = info.baseValue_[i];
    const int j = basic[i];
    // The base arrays mirror the work bounds of the basic variables, so both copies, the
    // accumulated shift and the range are changed together. The flag raised below makes cleanup()
    // undo the shift in the end.
    if (value < info.baseLower_[i] - primal_tolerance) {
      double shift;
      shiftBound(true, j, value, info.randomValue_[j], info.workLower_[j], shift);
      info.baseLower_[i] = info.workLower_[j];
      info.workLowerShift_[j] += shift;
      info.workRange_[j] = info.workUpper_[j] - info.workLower_[j];
      info.bounds_shifted = true;
    } else if (value > info.baseUpper_[i] + primal_tolerance) {
      double shift;
      shiftBound(false, j, value, info.randomValue_[j], info.workUpper_[j], shift);
      info.baseUpper_[i] = info.workUpper_[j];
      info.workUpperShift_[j] += shift;
      info.workRange_[j] = info.workUpper_[j] - info.workLower_[j];
      info.bounds_shifted = true;
    }
  }
  // A dual of -2 and a step of 3 change the objective by -6. This needs the entering variable's
  // dual before updateDual() sets it to zero.
  info.updated_primal_objective_value += info.workDual_[entering_variable] * primal_step;
  analysis->simplexTimerStop(UpdatePrimalClock);
}

// Basic values outside their bounds after a recomputation: the bounds move out to them.
bool PrimalSimplexK::correctPrimal(bool initialise) {
  SimplexDataK& ekk = ekk_instance_;
  HgSimplexInfo& info = ekk.info_;
  if (initialise) {
    max_correction_reported = 0;
    return true;
  }
  const int* basic = ekk.basis_.basicIndex_.data();
  int num_correction = 0, num_missed = 0;
  double max_correction = 0, sum_correction = 0;
  for (int i = 0; i < row_count; i++) {
    const double value = info.baseValue_[i];
    const bool below = value < info.baseLower_[i] - primal_tolerance;
    const bool above = value > info.baseUpper_[i] + primal_tolerance;
    if (!below && !above) continue;
    // After a cleanup the bounds must stay put. The violations are then counted and the result is
    // false, instead of feasibility being bought by another shift.
    if (!info.allow_bound_perturbation) {
      num_missed++;
      continue;
    }
    const int j = basic[i];
    double shift;
    if (below) {
      shiftBound(true, j, value, info.randomValue_[j], info.workLower_[j], shift);
      info.baseLower_[i] = info.workLower_[j];
      info.workLowerShift_[j] += shift;
    } else {
      shiftBound(false, j, value, info.randomValue_[j], info.workUpper_[j], shift);
      info.baseUpper_[i] = info.workUpper_[j];
      info.workUpperShift_[j] += shift;
    }
    info.workRange_[j] = info.workUpper_[j] - info.workLower_[j];
    num_correction++;
    max_correction = std::max(max_correction, shift);
    sum_correction += shift;
    info.bounds_perturbed = true;
  }
  if (num_missed) {
    hgLogDev(ekk.options_->log_options, HgLogType::kError, "correctPrimal: Missed %d bound shifts\n", num_missed);
    return false;
  }
  // Logs only when the largest correction has more than doubled since the last report, so repeated
  // rebuilds do not fill the log.
  if (max_correction > 2 * max_correction_reported) {
    hgLogDev(ekk.options_->log_options, HgLogType::kInfo,
             "phase2CorrectPrimal: num / max / sum primal corrections = %d / %g / %g\n", num_correction, max_correction,
             sum_correction);
    max_correction_reported = max_correction;
  }
  return true;
}

// Moves one bound just past a value that violates it and returns the size of the move in shift.
// The base copy, the accumulated shift, the range and the flags are left to the caller.
void PrimalSimplexK::shiftBound(bool lower, int iVar, double value, double random_value, double& bound,
                                double& shift) {
  ekk_instance_.num_primal_bound_shift_++;
  // The random part keeps moved bounds from all lying equally far from their values, which would
  // create ties. A lower bound of 0, a value of -0.001, a random value of 0.5 and a tolerance of
  // 1e-7 give a shift of 0.00100015, so the value ends 1.5e-7 inside.
  const double feasibility = (1 + random_value) * primal_tolerance;
  double infeasibility, new_infeasibility;
  if (lower) {
    infeasibility = bound - value;
    shift = infeasibility + feasibility;
    bound -= shift;
    new_infeasibility = bound - value;
  } else {
    infeasibility = value - bound;
    shift = infeasibility + feasibility;
    bound += shift;
    new_infeasibility = value - bound;
  }
  // The new bound should lie beyond the value by the margin. A positive remainder means that
  // rounding, as with very large numbers, has swallowed it, and this is only logged.
  if (new_infeasibility > 0)
    hgLogDev(ekk_instance_.options_->log_options, HgLogType::kInfo,
             "PrimalSimplex: shiftBound Value(%4d) = %10.4g exceeds %s: random_value = %g; value = %g; feasibility = "
             "%g; infeasibility = %g; shift = %g; bound = %g; new_infeasibility = %g with error %g\n",
             iVar, value, lower ? "lower" : "upper", random_value, value, feasibility, infeasibility, shift, bound,
             new_infeasibility, std::fabs(feasibility + new_infeasibility));
}

// The entering variable takes a value outside its bounds: in phase 1 it is infeasible with a cost,
// in phase 2 its bound moves out to the value.
void PrimalSimplexK::considerInfeasibleValueIn() {
  SimplexDataK& ekk = ekk_instance_;
  HgSimplexInfo& info = ekk.info_;
  const double lower = info.workLower_[entering_variable];
  const double upper = info.workUpper_[entering_variable];
  const double value = entering_value;
  const bool below = value < lower - primal_tolerance;
  const bool above = value > upper + primal_tolerance;
  if (!below && !above) return;
  if (solve_phase == kSolvePhase1) {
    info.num_primal_infeasibilities++;
    double cost = below ? -1 : 1;
    const double multiplier = info.primal_simplex_phase1_cost_perturbation_multiplier;
    // Uses the random value of the row being entered, as phase1Cost() does for a basic variable.
    // The next primal update then finds the same cost and sees no false change.
    if (multiplier != 0) cost *= 1 + 5e-7 * multiplier * info.randomValue_[row_out];
    info.workCost_[entering_variable] = cost;
    // The duals were computed with cost 0 for this nonbasic variable, so its new cost goes
    // straight into its dual, which update() uses next for the dual step.
    info.workDual_[entering_variable] += cost;
  } else {
    double shift;
    if (below) {
      shiftBound(true, entering_variable, value, info.randomValue_[entering_variable],
                 info.workLower_[entering_variable], shift);
      info.workLowerShift_[entering_variable] += shift;
    } else {
      shiftBound(false, entering_variable, value, info.randomValue_[entering_variable],
                 info.workUpper_[entering_variable], shift);
      info.workUpperShift_[entering_variable] += shift;
    }
    info.workRange_[entering_variable] = info.workUpper_[entering_variable] - info.workLower_[entering_variable];
    // Without this flag cleanup() would not know that bounds were moved, and an optimum or
    // unbounded direction on them would be taken as final.
    info.bounds_perturbed = true;
  }
  ekk.invalidatePrimalMaxSumInfeasibilityRecord();
}

// A fixed leaving variable (or equation) leaves at its true value, not at a perturbed bound.
void PrimalSimplexK::adjustPerturbedEquationOut() {
  SimplexDataK& ekk = ekk_instance_;
  HgSimplexInfo& info = ekk.info_;
  if (!info.bounds_perturbed) return;
  const HgLp& lp = ekk.lp_;
  double lp_lower, lp_upper;
  if (leaving_variable < col_count) {
    lp_lower = lp.col_lower_[leaving_variable];
    lp_upper = lp.col_upper_[leaving_variable];
  } else {
    const int i = leaving_variable - col_count;
    // A logical carries the negated row activity, so its bounds are swapped and negated: a row in
    // [2, 5] has a logical in [-5, -2].
    lp_lower = -lp.row_upper_[i];
    lp_upper = -lp.row_lower_[i];
  }
  if (lp_lower != lp_upper) return;
  const double true_fixed_value = lp_lower;
  // The step is formed again so that the leaving variable lands on its true value: from 4.1 to 4
  // with a pivot of 0.5 it is 0.2. The entering value follows and may now break its own bounds,
  // which considerInfeasibleValueIn() handles later.
  primal_step = (info.baseValue_[row_out] - true_fixed_value) / alpha_col;
  info.workLower_[leaving_variable] = true_fixed_value;
  info.workUpper_[leaving_variable] = true_fixed_value;
  info.workRange_[leaving_variable] = 0;
  entering_value = info.workValue_[entering_variable] + primal_step;
}

// Counts the basic variables alone and fills the shared record that rebuild() uses to choose the
// phase. The sizes recorded are full distances to the bound, while the tolerance merely decides
// what counts.
void PrimalSimplexK::getBasicPrimalInfeasibility() {
  SimplexDataK& ekk = ekk_instance_;
  HgSimplexInfo& info = ekk.info_;
  analysis->simplexTimerStart(ComputePrIfsClock);
  int num = 0;
  double max_infeasibility = 0, sum_infeasibility = 0;
  for (int i = 0; i < row_count; i++) {
    const double value = info.baseValue_[i];
    double infeasibility = 0;
    if (value < info.baseLower_[i] - primal_tolerance)
      infeasibility = info.baseLower_[i] - value;
    else if (value > info.baseUpper_[i] + primal_tolerance)
      infeasibility = value - info.baseUpper_[i];
    if (infeasibility > 0) {
      if (infeasibility > primal_tolerance) num++;
      max_infeasibility = std::max(max_infeasibility, infeasibility);
      sum_infeasibility += infeasibility;
    }
  }
  info.num_primal_infeasibilities = num;
  info.max_primal_infeasibility = max_infeasibility;
  info.sum_primal_infeasibilities = sum_infeasibility;
  analysis->simplexTimerStop(ComputePrIfsClock);
}

// Builds phase-1 costs from the current violations and computes the duals from them: solve for
// multipliers, multiply by the matrix, negate. The real costs in workCost_ are lost, so rebuild()
// restores them before phase 2.
void PrimalSimplexK::phase1ComputeDual() {
  SimplexDataK& ekk = ekk_instance_;
  HgSimplexInfo& info = ekk.info_;
  std::fill(info.workCost_.begin(), info.workCost_.end(), 0.0);
  std::fill(info.workDual_.begin(), info.workDual_.end(), 0.0);
  std::fill(info.workShift_.begin(), info.workShift_.end(), 0.0);
  HVector buffer;
  buffer.setup(row_count);
  buffer.clear();
  for (int i = 0; i < row_count; i++) {
    const double cost = phase1Cost(info.baseValue_[i], info.baseLower_[i], info.baseUpper_[i], i);
    if (cost == 0) continue;
    buffer.array[i] = cost;
    buffer.index[buffer.count++] = i;
  }
  // With no violations all costs are zero, and so are the duals, which were already cleared above.
  if (buffer.count == 0) return;
  const int* basic = ekk.basis_.basicIndex_.data();
  // Must come before the solve, which overwrites the buffer with the multipliers.
  for (int i = 0; i < row_count; i++) info.workCost_[basic[i]] = buffer.array[i];
  ekk.fullBtran(buffer);
  HVector price;
  price.setup(col_count);
  ekk.fullPrice(buffer, price);
  const int8_t* flag = ekk.basis_.nonbasicFlag_.data();
  // Nonbasic variables have cost 0 here, so their dual is minus the product. The flag makes the
  // duals of basic variables exactly zero. For logicals the product is the multiplier of their own
  // row.
  for (int j = 0; j < col_count; j++) info.workDual_[j] = -flag[j] * price.array[j];
  for (int i = 0; i < row_count; i++) info.workDual_[col_count + i] = -flag[col_count + i] * buffer.array[i];
}

}  // namespace vavo
