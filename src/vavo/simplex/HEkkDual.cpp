/*
 * Runs the dual simplex method on the data held by the SimplexDataK engine: solve picks a starting
 * phase and calls solvePhase1 and solvePhase2 until it reaches optimality, a proof of
 * infeasibility, a bailout or an error. Each phase loops over rebuild, which recomputes duals and
 * primals, and then iterates until a step sets rebuild_reason. That field is the shared control
 * signal: once it is nonzero, the remaining update steps of an iteration return at once. Row
 * choice, column choice, FTRANs and updates must run in that order, because they hand row_out,
 * variable_in, the step lengths and the work vectors on as members.
 */
#include "vavo/simplex/HEkkDual.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "vavo/io/HgIO.hpp"
#include "vavo/lp_data/HgLpUtils.hpp"
#include "vavo/simplex/PrimalSimplexK.hpp"
#include "vavo/simplex/SimplexDataK.hpp"
#include "vavo/util/HgUtils.hpp"

namespace vavo {

// The engine is held by reference and must outlive this object, since the destructor still swaps
// vectors with it.
HEkkDual::HEkkDual(SimplexDataK& simplex) : ekk_instance_(simplex), dualRow(simplex), dualRHS(simplex) {
  initialiseInstance();
  // The serial strategy needs none of the parallel structures, so they are set up for the other
  // strategies alone.
  if (simplex.info_.simplex_strategy != kSimplexStrategyDual) initialiseInstanceParallel(simplex);
}

// Caches dimensions and raw views into the engine's vectors. The views stay valid only while those
// vectors keep their storage, so resizing one of them during a solve would leave the pointer
// dangling. This is meant to run once per object: a second call would swap the work vectors back
// out.
void HEkkDual::initialiseInstance() {
  SimplexDataK& ekk = ekk_instance_;
  num_col = ekk.lp_.num_col_;
  num_row = ekk.lp_.num_row_;
  num_tot = num_col + num_row;
  // Turns a nonzero count into a density by one multiplication: a count of 20 in 100 rows gives
  // 0.2. With no rows it is 0, so that densities become 0 instead of a division by zero.
  inv_num_row = num_row > 0 ? 1.0 / num_row : 0;
  a_matrix = &ekk.lp_.a_matrix_;
  simplex_nla = &ekk.simplex_nla_;
  analysis = &ekk.analysis_;
  jMove = ekk.basis_.nonbasicMove_.data();
  workRange = ekk.info_.workRange_.data();
  baseLower = ekk.info_.baseLower_.data();
  baseUpper = ekk.info_.baseUpper_.data();
  baseValue = ekk.info_.baseValue_.data();
  workDual = ekk.info_.workDual_.data();
  workValue = ekk.info_.workValue_.data();
  // The swap comes before the resets, so the vectors being sized and cleared are the ones taken
  // over from the engine, with whatever storage they already own.
  swapWorkVectors();
  SimplexDataK::resetWorkVector(row_ep, num_row);
  SimplexDataK::resetWorkVector(row_ap, num_col);
  SimplexDataK::resetWorkVector(col_aq, num_row);
  SimplexDataK::resetWorkVector(col_BFRT, num_row);
  SimplexDataK::resetWorkVector(col_DSE, num_row);
  dualRow.setup();
  dualRHS.setup();
}

// Swapping a second time restores the original ownership, so the storage of the five vectors
// survives for the next solver object built on the same engine.
HEkkDual::~HEkkDual() { swapWorkVectors(); }

// Trades the five work vectors with the engine's kept ones: taken over at construction, handed back
// at destruction.
void HEkkDual::swapWorkVectors() {
  SimplexDataK::DualSimplexWork& work = ekk_instance_.dual_simplex_work_;
  std::swap(row_ep, work.row_ep);
  std::swap(row_ap, work.row_ap);
  std::swap(col_aq, work.col_aq);
  std::swap(col_BFRT, work.col_BFRT);
  std::swap(col_DSE, work.col_DSE);
}

// Maps the option to edge_weight_mode, the number the rest of the code tests: 0 leaves the weights
// alone, 1 is Devex, 2 is dual steepest edge. The mode is not fixed for the solve: solve may lower
// 2 to 1 for a near-optimal start, and iterationAnalysis may do so between iterations.
void HEkkDual::interpretDualEdgeWeightStrategy(int dual_edge_weight_strategy) {
  if (dual_edge_weight_strategy == kSimplexEdgeWeightStrategyChoose ||
      dual_edge_weight_strategy == kSimplexEdgeWeightStrategySteepestEdge) {
    edge_weight_mode = 2;
  } else if (dual_edge_weight_strategy == kSimplexEdgeWeightStrategyDantzig) {
    edge_weight_mode = 0;
  } else if (dual_edge_weight_strategy == kSimplexEdgeWeightStrategyDevex) {
    edge_weight_mode = 1;
  } else {
    hgLogDev(ekk_instance_.options_->log_options, HgLogType::kInfo,
             "HEkkDual::interpretDualEdgeWeightStrategy: unrecognised dual_edge_weight_strategy = %d - using dual "
             "steepest edge with possible switch to Devex\n",
             dual_edge_weight_strategy);
    // An unknown value is logged and then treated like the default choice, so a bad option does
    // not stop the solve.
    edge_weight_mode = 2;
  }
}

// Clears what an earlier solve on the same engine may have left: model status, bailout flag,
// return flag and rebuild reason. The mode has to be set here, before solve decides how to
// initialise the weights.
void HEkkDual::initialiseSolve() {
  SimplexDataK& ekk = ekk_instance_;
  interpretDualEdgeWeightStrategy(ekk.info_.dual_edge_weight_strategy);
  ekk.model_status_ = HgModelStatus::kNotset;
  ekk.solve_bailout_ = 0;
  ekk.called_return_from_solve_ = false;
  ekk.exit_algorithm_ = SimplexAlgorithm::kDual;
  rebuild_reason = kRebuildReasonNo;
}

// Rows of +-1 matrices with few entries per column choose better by absolute infeasibilities.
void HEkkDual::possiblyUseLiDualSteepestEdge() {
  SimplexDataK& ekk = ekk_instance_;
  const HgOptions& options = *ekk.options_;
  // Squared infeasibilities are the default, set anew for each solve. They change to absolute
  // values only when the check is enabled, the LP qualifies and the row choice option is on as
  // well.
  ekk.info_.store_squared_primal_infeasibility = true;
  if (options.less_infeasible_DSE_check && isLessInfeasibleDSECandidate(options.log_options, ekk.lp_) &&
      options.less_infeasible_DSE_choose_row)
    ekk.info_.store_squared_primal_infeasibility = false;
}

// Guards the cached dimensions: they must match both the engine's LP and the LP that the
// factorisation refers to. A factorisation without an LP pointer passes, because there is nothing
// to compare. A mismatch would mean that the raw views are indexed with wrong ranges.
bool HEkkDual::dualInfoOk(const HgLp& lp) const {
  const SimplexDataK& ekk = ekk_instance_;
  if (lp.num_col_ != num_col || lp.num_row_ != num_row) {
    hgLogDev(ekk.options_->log_options, HgLogType::kError, "LP-Solver dimension incompatibility (%d, %d) != (%d, %d)\n",
             lp.num_col_, num_col, lp.num_row_, num_row);
    return false;
  }
  const HgLp* nla_lp = ekk.simplex_nla_.lp_;
  if (nla_lp != nullptr && (nla_lp->num_col_ != num_col || nla_lp->num_row_ != num_row)) {
    hgLogDev(ekk.options_->log_options, HgLogType::kError, "LP-Factor dimension incompatibility (%d, %d) != (%d, %d)\n",
             lp.num_col_, nla_lp->num_col_, lp.num_row_, nla_lp->num_row_);
    return false;
  }
  return true;
}

// During initialisation the caller gets the status unaltered. Later calls let a logical error
// through and turn every other status into kOk, so milder findings do not stop the iterations.
HgDebugStatus HEkkDual::debugDualSimplex(const std::string& message, bool initialise) {
  const HgDebugStatus status = ekk_instance_.debugSimplex(message, SimplexAlgorithm::kDual, solve_phase, initialise);
  if (initialise) return status;
  return status == HgDebugStatus::kLogicalError ? status : HgDebugStatus::kOk;
}

bool HEkkDual::exitOnBailout() { return ekk_instance_.bailout(); }

// Returns through the engine's returnFromSolve on nearly every path, so that its closing work is
// done. A warning goes with a bailout or a taboo basis, an error with failed preconditions or
// numerical failure. Optimal and infeasible both come back as Ok and are told apart by
// model_status_.
HgStatus HEkkDual::solve(bool pass_force_phase2) {
  SimplexDataK& ekk = ekk_instance_;
  HgSimplexInfo& info = ekk.info_;
  const HgOptions& options = *ekk.options_;
  initialiseSolve();
  if (debugDualSimplex("Initialise", true) == HgDebugStatus::kLogicalError)
    return ekk.returnFromSolve(HgStatus::Error);
  if (ekk.isUnconstrainedLp()) return ekk.returnFromSolve(HgStatus::Error);
  if (!dualInfoOk(ekk.lp_)) {
    hgLogDev(options.log_options, HgLogType::kError, "HPrimalDual::solve has error in dual information\n");
    return ekk.returnFromSolve(HgStatus::Error);
  }
  possiblyUseLiDualSteepestEdge();
  // The first computeDual below already solves with the basis factors, so entering without them is
  // an error and not something repaired here.
  if (!ekk.status_.has_invert) {
    hgLogDev(options.log_options, HgLogType::kError, "HDual:: Should enter solve with INVERT\n");
    return ekk.returnFromSolve(HgStatus::Error);
  }
  // Unperturbed duals decide whether phase 1 is needed and whether the start is near-optimal.
  ekk.initialiseCost(SimplexAlgorithm::kDual, kSolvePhaseUnknown, false);
  ekk.computeDual();
  ekk.computeSimplexDualInfeasible();
  // Phase 2 is also forced when the largest dual infeasibility is small enough that its square is
  // below the tolerance: with 1e-7, a maximum of 3e-4 squares to 9e-8 and qualifies, while 4e-4
  // squares to 1.6e-7 and does not. What remains infeasible is then dealt with by
  // correctDualInfeasibilities.
  force_phase2 = pass_force_phase2 || options.dual_feasibility_tolerance > info.max_dual_infeasibility * info.max_dual_infeasibility;
  bool near_optimal = false;
  if (info.num_dual_infeasibilities == 0 || force_phase2) {
    // Near-optimal needs a start in phase 2, fewer than 1000 primal infeasibilities and none of
    // 1e-3 or more. It has three effects below: costs stay unperturbed, computed steepest edge
    // weights give way to Devex, and the duals found above are not computed again.
    near_optimal = info.num_primal_infeasibilities < 1000 && info.max_primal_infeasibility < 1e-3;
    if (near_optimal) {
      hgLogDev(options.log_options, HgLogType::kDetailed,
               "Dual feasible with unperturbed costs and num / max / sum primal infeasibilities of %d / %g / %g, so "
               "near-optimal\n",
               info.num_primal_infeasibilities, info.max_primal_infeasibility, info.sum_primal_infeasibilities);
      hgLogDev(options.log_options, HgLogType::kDetailed, "Near-optimal, so don't use cost perturbation\n");
    }
  }
  // The costs are set a second time, now with perturbation unless the start is near-optimal. The
  // duals computed above belong to the unperturbed costs, which is why they are recomputed further
  // down when near_optimal is false.
  ekk.initialiseCost(SimplexAlgorithm::kDual, kSolvePhaseUnknown, !near_optimal);
  ekk.bailout_check_point_ = 1;
  const bool callback_active = ekk.callback_ != nullptr && ekk.callback_->callbackActive(kCallbackSimplexInterrupt);
  hgLogDev(options.log_options, HgLogType::kDetailed,
           "DualSimplexDataK solve: bailout = %d, solve_bailout = %d, is_callback_active = %d\n",
           ekk.bailout_check_point_, ekk.solve_bailout_, callback_active ? 1 : 0);
  if (exitOnBailout()) return ekk.returnFromSolve(HgStatus::Warning);

  // Weights that the engine still marks as valid are kept, which spares their computation on a
  // warm start. Otherwise all weights start at 1, and with mode 0 they simply stay there.
  if (ekk.status_.has_dual_steepest_edge_weights) {
    ekk.devDebugDualSteepestEdgeWeights("before solve");
  } else {
    ekk.dual_edge_weight_.assign(num_row, 1.0);
    ekk.scattered_dual_edge_weight_.resize(num_tot);
    if (edge_weight_mode == 2) {
      // For a logical basis the basis matrix is the identity up to signs, so each row of its
      // inverse has norm 1 and the unit weights just assigned are already the exact steepest edge
      // weights.
      if (ekk.logicalBasis()) {
        ekk.status_.has_dual_steepest_edge_weights = true;
      } else if (near_optimal) {
        hgLogDev(options.log_options, HgLogType::kDetailed,
                 "Basis is not logical, but near-optimal, so use Devex rather than compute steepest edge weights\n");
        edge_weight_mode = 1;
      } else {
        hgLogDev(options.log_options, HgLogType::kDetailed, "Basis is not logical, so compute steepest edge weights\n");
        ekk.computeDualSteepestEdgeWeights(true);
        ekk.status_.has_dual_steepest_edge_weights = true;
      }
    }
  }
  // This runs after the weights are settled, since mode may have just been changed to 1. It
  // overwrites the weights with 1, which is the start of a Devex reference framework.
  if (edge_weight_mode == 1) initialiseDevexFramework();
  info.backtrackingEdgeWeight_.resize(num_tot);
  if (!near_optimal) {
    ekk.computeDual();
    computeDualInfeasibilitiesWithFixedVariableFlips();
    dual_infeasibility_count = info.num_dual_infeasibilities;
  }
  // A forced or near-optimal start goes to phase 2 even with some dual infeasibility left.
  // Otherwise a single infeasibility of at least the tolerance is enough to begin in phase 1.
  if (force_phase2 || near_optimal)
    solve_phase = kSolvePhase2;
  else
    solve_phase = dual_infeasibility_count > 0 ? kSolvePhase1 : kSolvePhase2;
  if (ekk.debugOkForSolve(SimplexAlgorithm::kDual, solve_phase) == HgDebugStatus::kLogicalError)
    return ekk.returnFromSolve(HgStatus::Error);

  HgStatus return_status = HgStatus::Ok;
  // Each pass runs one phase, which leaves its verdict in solve_phase. Phase 1 may ask for phase
  // 2, and phase 2 may ask for phase 1 when free variables become infeasible. The loop ends on the
  // optimal value, or on a break or return for the other outcomes.
  while (solve_phase != kSolvePhaseOptimal) {
    const int iteration_count0 = ekk.iteration_count_;
    ekk.status_.has_dual_objective = false;
    // Reached when a rebuild had to fall back to an earlier basis: the phase that was running may
    // no longer suit it. The bounds are set to those without a phase, the infeasibilities are
    // measured against them, and the phase is chosen afresh.
    if (solve_phase == kSolvePhaseUnknown) {
      ekk.initialiseBound(SimplexAlgorithm::kDual, kSolvePhaseUnknown, false);
      ekk.initialiseNonbasicValueAndMove();
      computeDualInfeasibilitiesWithFixedVariableFlips();
      dual_infeasibility_count = info.num_dual_infeasibilities;
      solve_phase = dual_infeasibility_count > 0 ? kSolvePhase1 : kSolvePhase2;
      // The flag must be cleared here: rebuild returns early with the unknown phase while it is
      // set, so leaving it on would send the solve round this branch without an iteration. Before
      // that, the bounds are set again for the phase just chosen.
      if (info.backtracking_) {
        ekk.initialiseBound(SimplexAlgorithm::kDual, solve_phase, false);
        ekk.initialiseNonbasicValueAndMove();
        info.backtracking_ = false;
      }
    }
    if (solve_phase == kSolvePhase1) {
      analysis->simplexTimerStart(SimplexDualPhase1Clock);
      solvePhase1();
      analysis->simplexTimerStop(SimplexDualPhase1Clock);
      info.dual_phase1_iteration_count += ekk.iteration_count_ - iteration_count0;
    } else if (solve_phase == kSolvePhase2) {
      analysis->simplexTimerStart(SimplexDualPhase2Clock);
      solvePhase2();
      analysis->simplexTimerStop(SimplexDualPhase2Clock);
      info.dual_phase2_iteration_count += ekk.iteration_count_ - iteration_count0;
    } else {
      ekk.model_status_ = HgModelStatus::kSolveError;
      return ekk.returnFromSolve(HgStatus::Error);
    }
    // The bailout is tested before the phase value, because a phase that was interrupted leaves
    // solve_phase as it was and the loop would otherwise start it again.
    if (ekk.solve_bailout_) return ekk.returnFromSolve(HgStatus::Warning);
    if (solve_phase == kSolvePhaseTabooBasis) {
      ekk.model_status_ = HgModelStatus::kUnknown;
      return ekk.returnFromSolve(HgStatus::Warning);
    }
    if (solve_phase == kSolvePhaseError) return ekk.returnFromSolve(HgStatus::Error);
    // The phases have already set the model status when they ask for an exit, for example
    // kInfeasible after a successful proof, so the solve ends normally with Ok.
    if (solve_phase == kSolvePhaseExit) break;
    // The unperturbed costs showed dual infeasibilities at an otherwise optimal basis. The primal
    // simplex finishes the work, and the loop is left whatever model status it ends with, provided
    // the call itself was fine.
    if (solve_phase == kSolvePhaseOptimalCleanup) {
      cleanupByPrimal();
      if (ekk.called_return_from_solve_) return HgStatus::Warning;
      return_status = ekk.cleanup_status_;
      if (return_status != HgStatus::Ok) return ekk.returnFromSolve(return_status);
      break;
    }
  }
  if (ekk.debugOkForSolve(SimplexAlgorithm::kDual, solve_phase) == HgDebugStatus::kLogicalError)
    return ekk.returnFromSolve(HgStatus::Error);
  return ekk.returnFromSolve(return_status);
}

// Optimal for the perturbed costs, but dual infeasible once they are removed: the primal simplex
// takes over from this basis, without bound perturbation.
void HEkkDual::cleanupByPrimal() {
  SimplexDataK& ekk = ekk_instance_;
  HgSimplexInfo& info = ekk.info_;
  const HgOptions& options = *ekk.options_;
  ekk.cleanup_status_ = HgStatus::Ok;
  // The level counts the cleanups across calls. Beyond the limit, the basis is accepted as optimal
  // with its remaining dual infeasibilities and a warning, which prevents an endless exchange
  // between dual and primal simplex.
  ekk.dual_simplex_cleanup_level_++;
  if (ekk.dual_simplex_cleanup_level_ > options.max_dual_simplex_cleanup_level) {
    hgLogDev(options.log_options, HgLogType::kWarning,
             "HEkkDual:: Cannot use level %d primal simplex cleanup for %d dual infeasibilities\n",
             ekk.dual_simplex_cleanup_level_, info.num_dual_infeasibilities);
    ekk.model_status_ = HgModelStatus::kOptimal;
    return;
  }
  hgLogDev(options.log_options, HgLogType::kInfo,
           "HEkkDual:: Using primal simplex to try to clean up num / max / sum = %d / %g / %g dual infeasibilities\n",
           info.num_dual_infeasibilities, info.max_dual_infeasibility, info.sum_dual_infeasibilities);
  analysis->simplexTimerStart(SimplexPrimalPhase2Clock);
  // The multiplier is saved, set to zero for this one call and put back directly after it. A
  // perturbed primal run would leave primal infeasibilities of its own to be cleaned up.
  const double saved_multiplier = info.primal_simplex_bound_perturbation_multiplier;
  info.primal_simplex_bound_perturbation_multiplier = 0;
  PrimalSimplexK primal_solver(ekk);
  const HgStatus call_status = primal_solver.solve(true);
  info.primal_simplex_bound_perturbation_multiplier = saved_multiplier;
  analysis->simplexTimerStop(SimplexPrimalPhase2Clock);
  ekk.cleanup_status_ = interpretCallStatus(options.log_options, call_status, HgStatus::Ok, "PrimalSimplexK::solve");
  // solve reads this flag straight after the cleanup and would return a warning if the primal
  // solver had left it set, without passing on the real cleanup status.
  ekk.called_return_from_solve_ = false;
  if (ekk.cleanup_status_ != HgStatus::Ok) return;
  if (ekk.model_status_ == HgModelStatus::kOptimal &&
      (info.num_primal_infeasibilities > 0 || info.num_dual_infeasibilities > 0))
    hgLogDev(options.log_options, HgLogType::kWarning,
             "HEkkDual:: Primal simplex clean up yields optimality, but with %d (max %g) primal infeasibilities and "
             "%d (max %g) dual infeasibilities\n",
             info.num_primal_infeasibilities, info.max_primal_infeasibility, info.num_dual_infeasibilities,
             info.max_dual_infeasibility);
}

// Works on the LP with its phase 1 bounds, where an optimal dual objective of zero means that the
// basis is dual feasible for the LP's own bounds. On return solve_phase holds the next step: phase
// 2, phase 1 again, exit, error, unknown or taboo.
void HEkkDual::solvePhase1() {
  SimplexDataK& ekk = ekk_instance_;
  HgSimplexInfo& info = ekk.info_;
  const HgOptions& options = *ekk.options_;
  ekk.status_.has_dual_objective = false;
  ekk.status_.has_primal_objective = false;
  rebuild_reason = kRebuildReasonNo;
  if (exitOnBailout()) return;
  hgLogDev(options.log_options, HgLogType::kDetailed, "dual-phase-1-start\n");
  ekk.initialiseBound(SimplexAlgorithm::kDual, solve_phase, false);
  ekk.initialiseNonbasicValueAndMove();
  // Phase 1 boxes the free columns: a list of free columns left by an earlier phase 2 would give
  // them a free move in the ratio test and then clear the move of their box (no entering column;
  // the one-row LP of free columns in tests/python/test_answer_points.py ended 101).
  dualRow.createFreelist();
  // A basis to fall back on must exist before the first rebuild, since that rebuild may find the
  // current one singular. One that is still valid is not overwritten.
  if (!info.backtracking_basis_valid) ekk.putBacktrackingBasis();
  for (;;) {
    analysis->simplexTimerStart(DualRebuildClock);
    // Every pass starts from recomputed values. The iterations below update duals, primals and
    // weights step by step, and their errors build up until the next rebuild removes them.
    rebuild();
    analysis->simplexTimerStop(DualRebuildClock);
    if (solve_phase == kSolvePhaseError) {
      ekk.model_status_ = HgModelStatus::kSolveError;
      return;
    }
    // The rebuild went back to an earlier basis. The phase is left without resetting bounds, as
    // solve does that in its own branch for the unknown phase.
    if (solve_phase == kSolvePhaseUnknown) {
      return;
    }
    if (exitOnBailout()) break;
    for (;;) {
      if (debugDualSimplex("Before iteration") == HgDebugStatus::kLogicalError) {
        solve_phase = kSolvePhaseError;
        return;
      }
      const int strategy = info.simplex_strategy;
      analysis->simplexTimerStart(IterateClock);
      if (strategy == kSimplexStrategyDualTasks)
        iterateTasks();
      else if (strategy == kSimplexStrategyDualMulti)
        iterateMulti();
      else
        iterate();
      analysis->simplexTimerStop(IterateClock);
      // The bailout test comes before the test of the reason, so a time or iteration limit stops
      // the phase even when the last iteration asked for a rebuild.
      if (exitOnBailout()) break;
      if (rebuild_reason) break;
    }
    if (ekk.solve_bailout_) break;
    // A conclusion is accepted only just after a rebuild. Say chooseRow finds no row after 40
    // updates: the basis may merely look optimal through drift, so the loop rebuilds and asks
    // again. If the fresh values give the same answer and no new factorisation is wanted, the
    // phase ends, unless changes banned as taboo could have hidden a better choice.
    if (ekk.status_.has_fresh_rebuild && !ekk.rebuildRefactor(rebuild_reason)) {
      if (ekk.tabooBadBasisChange()) {
        solve_phase = kSolvePhaseTabooBasis;
        return;
      }
      break;
    }
  }
  if (ekk.solve_bailout_) return;
  // A row_out of -1 is the mark of chooseRow for no infeasible row left, which is optimality for
  // the phase 1 problem.
  if (row_out == -1) {
    hgLogDev(options.log_options, HgLogType::kDetailed, "dual-phase-1-optimal\n");
    if (info.dual_objective_value == 0) {
      solve_phase = kSolvePhase2;
    } else {
      assessPhase1Optimality();
    }
  } else if (rebuild_reason == kRebuildReasonChooseColumnFail || rebuild_reason == kRebuildReasonExcessivePrimalValue) {
    solve_phase = kSolvePhaseError;
    if (rebuild_reason == kRebuildReasonChooseColumnFail)
      hgLogUser(options.log_options, HgLogType::kError,
                "Dual simplex ratio test failed due to excessive dual values: consider scaling down the LP objective "
                "coefficients\n");
    else
      hgLogUser(options.log_options, HgLogType::kError,
                "Dual simplex detected excessive primal values: consider scaling down the LP bounds\n");
    hgLogDev(options.log_options, HgLogType::kInfo, "dual-phase-1-not-solved\n");
    ekk.model_status_ = HgModelStatus::kSolveError;
  } else if (variable_in == -1) {
    hgLogDev(options.log_options, HgLogType::kInfo, "dual-phase-1-unbounded\n");
    if (info.costs_perturbed) {
      cleanup();
      hgLogDev(options.log_options, HgLogType::kWarning, "Cleaning up cost perturbation when unbounded in phase 1\n");
      if (dual_infeasibility_count == 0) solve_phase = kSolvePhase2;
    } else {
      solve_phase = kSolvePhaseError;
      hgLogDev(options.log_options, HgLogType::kInfo, "dual-phase-1-not-solved\n");
      ekk.model_status_ = HgModelStatus::kSolveError;
    }
  }
  // The check is skipped while dual infeasibilities remain and no model status has been set, which
  // is the ordinary state when phase 1 is about to be run again.
  if (!(info.num_dual_infeasibilities > 0 && ekk.model_status_ == HgModelStatus::kNotset) &&
      debugDualSimplex("End of solvePhase1") == HgDebugStatus::kLogicalError) {
    solve_phase = kSolvePhaseError;
    return;
  }
  if (solve_phase != kSolvePhaseError && solve_phase != kSolvePhaseExit && solve_phase != kSolvePhase1 &&
      solve_phase != kSolvePhase2)
    hgLogDev(options.log_options, HgLogType::kInfo, "HEkkDual::solvePhase1 solve_phase == %d (solve call %d; iter %d)\n",
             solve_phase, ekk.debug_solve_call_num_, ekk.iteration_count_);
  // On leaving phase 1 the artificial phase 1 bounds are replaced by the real ones, and nonbasic
  // values and moves are set to match. The error and exit cases need this as well, so that the
  // values left behind refer to the LP's bounds.
  if (solve_phase == kSolvePhaseError || solve_phase == kSolvePhaseExit || solve_phase == kSolvePhase2) {
    ekk.initialiseBound(SimplexAlgorithm::kDual, kSolvePhase2, false);
    ekk.initialiseNonbasicValueAndMove();
  }
  if (solve_phase == kSolvePhase2) {
    // cleanup switches perturbation off and counts its phase 1 calls in this level. Below the
    // limit phase 2 may perturb and shift again; at the limit the ban stays, so that perturbing
    // and cleaning cannot go on in a circle.
    if (ekk.dual_simplex_phase1_cleanup_level_ < options.max_dual_simplex_phase1_cleanup_level) {
      info.allow_cost_shifting = true;
      info.allow_cost_perturbation = true;
    } else if (!info.allow_cost_perturbation) {
      hgLogDev(options.log_options, HgLogType::kWarning, "Moving to phase 2, but not allowing cost perturbation\n");
    }
  }
}

// Works on the LP's own bounds from a basis that is dual feasible apart from what rebuild can
// correct. It ends with optimality, with a request for cleanup or phase 1, or with exit after a
// proof of primal infeasibility.
void HEkkDual::solvePhase2() {
  SimplexDataK& ekk = ekk_instance_;
  HgSimplexInfo& info = ekk.info_;
  const HgOptions& options = *ekk.options_;
  multi_chooseAgain = 1;
  ekk.status_.has_dual_objective = false;
  ekk.status_.has_primal_objective = false;
  solve_phase = kSolvePhase2;
  rebuild_reason = kRebuildReasonNo;
  ekk.solve_bailout_ = 0;
  if (exitOnBailout()) return;
  hgLogDev(options.log_options, HgLogType::kDetailed, "dual-phase-2-start\n");
  // Free columns have no bound to rest on, so a nonzero dual on one of them is infeasible in
  // either direction. The list lets the row step favour them for entering the basis.
  dualRow.createFreelist();
  if (!info.backtracking_basis_valid) ekk.putBacktrackingBasis();
  for (;;) {
    analysis->simplexTimerStart(DualRebuildClock);
    rebuild();
    analysis->simplexTimerStop(DualRebuildClock);
    if (solve_phase == kSolvePhaseError) {
      ekk.model_status_ = HgModelStatus::kSolveError;
      return;
    }
    if (solve_phase == kSolvePhaseUnknown) {
      return;
    }
    if (exitOnBailout()) break;
    if (bailoutOnDualObjective()) break;
    // After a rebuild this count holds free variables alone, since correctDualInfeasibilities has
    // flipped or shifted the others. They cannot be repaired in that way, so the phase is left and
    // phase 1 takes over.
    if (dual_infeasibility_count > 0) break;
    for (;;) {
      if (debugDualSimplex("Before iteration") == HgDebugStatus::kLogicalError) {
        solve_phase = kSolvePhaseError;
        return;
      }
      const int strategy = info.simplex_strategy;
      analysis->simplexTimerStart(IterateClock);
      if (strategy == kSimplexStrategyDualTasks)
        iterateTasks();
      else if (strategy == kSimplexStrategyDualMulti)
        iterateMulti();
      else
        iterate();
      analysis->simplexTimerStop(IterateClock);
      if (exitOnBailout()) break;
      if (bailoutOnDualObjective()) break;
      // This stands before the test of the reason because it may clear it: if the proof fails, the
      // iterations go on with another row and no rebuild in between.
      if (rebuild_reason == kRebuildReasonPossiblyDualUnbounded) assessPossiblyDualUnbounded();
      if (rebuild_reason) break;
    }
    // A proof of infeasibility stands even when an earlier row of this rebuild failed its proof and
    // left its change taboo (the taboo test below would end the solve unknown instead).
    if (ekk.solve_bailout_ || solve_phase == kSolvePhaseExit) break;
    if (ekk.status_.has_fresh_rebuild && !ekk.rebuildRefactor(rebuild_reason)) {
      if (ekk.tabooBadBasisChange()) {
        solve_phase = kSolvePhaseTabooBasis;
        return;
      }
      break;
    }
  }
  if (ekk.solve_bailout_) return;
  if (dual_infeasibility_count > 0) {
    hgLogDev(options.log_options, HgLogType::kDetailed, "dual-phase-2-found-free\n");
    solve_phase = kSolvePhase1;
  } else if (row_out == -1) {
    hgLogDev(options.log_options, HgLogType::kDetailed, "dual-phase-2-optimal\n");
    cleanup();
    // cleanup has just recomputed the duals with the original costs. If they are all feasible the
    // optimum is genuine; otherwise the basis is optimal for the perturbed costs alone and solve
    // calls cleanupByPrimal.
    if (dual_infeasibility_count > 0) {
      solve_phase = kSolvePhaseOptimalCleanup;
      return;
    }
    solve_phase = kSolvePhaseOptimal;
    hgLogDev(options.log_options, HgLogType::kDetailed, "problem-optimal\n");
    ekk.model_status_ = HgModelStatus::kOptimal;
  } else if (rebuild_reason == kRebuildReasonChooseColumnFail || rebuild_reason == kRebuildReasonExcessivePrimalValue) {
    solve_phase = kSolvePhaseError;
    if (rebuild_reason == kRebuildReasonChooseColumnFail)
      hgLogUser(options.log_options, HgLogType::kError,
                "Dual simplex ratio test failed due to excessive dual values: consider scaling down the LP objective "
                "coefficients\n");
    else
      hgLogUser(options.log_options, HgLogType::kError,
                "Dual simplex detected excessive primal values: consider scaling down the LP bounds\n");
    hgLogDev(options.log_options, HgLogType::kInfo, "dual-phase-2-not-solved\n");
    ekk.model_status_ = HgModelStatus::kSolveError;
  } else {
    hgLogDev(options.log_options, HgLogType::kInfo, "problem-primal-infeasible\n");
  }
  if (debugDualSimplex("End of solvePhase2") == HgDebugStatus::kLogicalError) solve_phase = kSolvePhaseError;
}

// Brings the iteration data back to values computed from the basis itself. The order matters:
// factors first, then duals, then their correction, then primals, because the correction may flip
// nonbasic variables and the basic values depend on where those stand. The infeasibility list and
// the objective come last, as they read the results.
void HEkkDual::rebuild() {
  SimplexDataK& ekk = ekk_instance_;
  HgSimplexInfo& info = ekk.info_;
  ekk.clearBadBasisChangeTabooFlag();
  const bool refactor_basis_matrix = ekk.rebuildRefactor(rebuild_reason);
  // The reason is copied for the report before it is cleared. It must be cleared here, since a
  // nonzero value would make every step of the next iteration return at once.
  const int reason_for_rebuild = rebuild_reason;
  rebuild_reason = kRebuildReasonNo;
  if (refactor_basis_matrix) {
    // A failure here means that neither the current basis nor a fallback could be factorised. A
    // successful fallback is reported through the backtracking flag read below.
    if (!ekk.getNonsingularInverse(solve_phase)) {
      solve_phase = kSolvePhaseError;
      return;
    }
    ekk.resetSyntheticClock();
  }
  ekk.debugNlaCheckInvert("HEkkDual::rebuild", -1);
  if (!ekk.status_.has_ar_matrix) ekk.initialisePartitionedRowwiseMatrix();
  ekk.computeDual();
  // The earlier basis may belong to another phase, so correcting its duals under the present
  // bounds would be premature. Returning here leaves primals and the infeasibility list
  // uncomputed, and the phases must therefore leave without iterating.
  if (info.backtracking_) {
    solve_phase = kSolvePhaseUnknown;
    return;
  }
  analysis->simplexTimerStart(CorrectDualClock);
  correctDualInfeasibilities(dual_infeasibility_count);
  analysis->simplexTimerStop(CorrectDualClock);
  ekk.computePrimal();
  analysis->simplexTimerStart(CollectPrIfsClock);
  dualRHS.createArrayOfPrimalInfeasibilities();
  dualRHS.createInfeasList(info.col_aq_density);
  analysis->simplexTimerStop(CollectPrIfsClock);
  ekk.computeDualObjectiveValue(solve_phase);
  // From here on the updated objective is changed step by step in updateDual, starting from this
  // computed value.
  info.updated_dual_objective_value = info.dual_objective_value;
  reportRebuild(reason_for_rebuild);
  ekk.resetSyntheticClock();
  ekk.invalidatePrimalInfeasibilityRecord();
  ekk.invalidateDualInfeasibilityRecord();
  // Marks that any conclusion drawn now rests on recomputed values. The phase loops and
  // assessPossiblyDualUnbounded rely on it before they end a phase or attempt a proof.
  ekk.status_.has_fresh_rebuild = true;
}

// Decides what a row without an entering column means. If the values are not fresh, the reason is
// kept and the phase loop rebuilds first, so the same row can be judged again on accurate data.
void HEkkDual::assessPossiblyDualUnbounded() {
  SimplexDataK& ekk = ekk_instance_;
  if (solve_phase != kSolvePhase2 || !ekk.status_.has_fresh_rebuild) return;
  if (proofOfPrimalInfeasibility()) {
    solve_phase = kSolvePhaseExit;
    saveDualRay();
    ekk.model_status_ = HgModelStatus::kInfeasible;
    return;
  }
  // The row did not prove infeasibility, probably because small entries were ignored in the ratio
  // test. The change is made taboo, so that chooseRow masks this row, and the reason is cleared to
  // let the iterations go on with another one.
  ekk.addBadBasisChange(row_out, variable_out, variable_in, BadBasisChangeReason::kFailedInfeasibilityProof, true);
  rebuild_reason = kRebuildReasonNo;
}

// The multipliers are the pivotal row of B^-1 that found no entering variable.
bool HEkkDual::proofOfPrimalInfeasibility() {
  return ekk_instance_.proofOfPrimalInfeasibility(row_ep, move_out, row_out);
}

// The ray is known by its row and the leaving move; the ray queries compute its values.
void HEkkDual::saveDualRay() {
  SimplexDataK& ekk = ekk_instance_;
  ekk.dual_ray_record_.clear();
  ekk.dual_ray_record_.index = row_out;
  ekk.dual_ray_record_.sign = move_out;
}

// The multiple-iteration variant chose the row in a vector of its own: the proof reads row_ep.
void HEkkDual::keepRowForProof(const HVector& ep) {
  // The proof takes its multipliers from row_ep in every variant, so a row chosen elsewhere is
  // copied over first. In the serial case both are the same vector and nothing is copied.
  if (&ep != &row_ep) row_ep.copy(&ep);
}

// The engine's report runs under the clock "REPORT_REBUILD".
void HEkkDual::reportRebuild(int reason_for_rebuild) {
  iterationAnalysisData();
  ekk_instance_.reportRebuild(SimplexAlgorithm::kDual, solve_phase, reason_for_rebuild);
}

void HEkkDual::iterationAnalysisData() {
  SimplexDataK& ekk = ekk_instance_;
  HgSimplexAnalysis& a = *analysis;
  const HgSimplexInfo& info = ekk.info_;
  // The dual step is reported in the units of the unscaled costs: an exponent of 3 gives a factor
  // of 0.125.
  const double cost_scale_factor = std::pow(2.0, -ekk.options_->cost_scale_factor);
  a.simplex_strategy = info.simplex_strategy;
  a.edge_weight_mode = edge_weight_mode;
  a.solve_phase = solve_phase;
  a.simplex_iteration_count = ekk.iteration_count_;
  a.devex_iteration_count = num_devex_iterations;
  a.row_out = row_out;
  a.variable_out = variable_out;
  a.variable_in = variable_in;
  a.rebuild_reason = rebuild_reason;
  a.edge_weight_error = ekk.edge_weight_error_;
  a.delta_primal = delta_primal;
  a.theta_primal = theta_primal;
  a.theta_dual = theta_dual * cost_scale_factor;
  a.alpha_col = alpha_col;
  a.alpha_row = alpha_row;
  a.numerical_trouble = numerical_trouble;
  // The phase 2 objective is multiplied by the sense of the LP, so that a maximisation shows the
  // sign the user expects. The phase 1 objective belongs to an auxiliary problem and is shown as
  // it is.
  a.objective_value = solve_phase == kSolvePhase2
                          ? info.updated_dual_objective_value * static_cast<int>(ekk.lp_.sense_)
                          : info.updated_dual_objective_value;
  a.num_primal_infeasibilities = info.num_primal_infeasibilities;
  a.sum_primal_infeasibilities = info.sum_primal_infeasibilities;
  // Infeasibilities under the phase 1 bounds say little about the LP, so in phase 1 the counts
  // against the LP's own bounds are reported instead.
  if (solve_phase == kSolvePhase1) {
    a.num_dual_infeasibilities = a.num_lp_dual_infeasibilities;
    a.sum_dual_infeasibilities = a.sum_lp_dual_infeasibilities;
  } else {
    a.num_dual_infeasibilities = info.num_dual_infeasibilities;
    a.sum_dual_infeasibilities = info.sum_dual_infeasibilities;
  }
  a.copyInfoDensities(info);
  a.col_BFRT_density = info.col_BFRT_density;
  a.num_costly_DSE_iteration = info.num_costly_DSE_iteration;
  a.costly_DSE_measure = info.costly_DSE_measure;
  // A Devex framework with no iterations yet is a new one, and it is counted at this point, when
  // the data are collected.
  if (edge_weight_mode == 1 && num_devex_iterations == 0) a.num_devex_framework++;
}

void HEkkDual::iterationAnalysis() {
  SimplexDataK& ekk = ekk_instance_;
  HgSimplexAnalysis& a = *analysis;
  const bool report = ekk.options_->log_dev_level > 2;
  if (report || a.analyse_simplex_summary_data) {
    if (a.analyse_simplex_runtime_data && report) ekk.computeInfeasibilitiesForReporting(SimplexAlgorithm::kDual, solve_phase);
    iterationAnalysisData();
    if (report) a.iterationReport();
  }
  // The engine judges whether steepest edge has become too costly. The switch happens between two
  // iterations, with the basis already updated, so the new Devex framework refers to the current
  // basis.
  if (edge_weight_mode == 2 && ekk.switchToDevex()) {
    edge_weight_mode = 1;
    initialiseDevexFramework();
  }
  if (a.analyse_simplex_summary_data) a.iterationRecord();
}

// ----------------------------------------------------------------------------------------------
// One serial iteration

void HEkkDual::iterate() {
  // The steps communicate through members and stop doing work as soon as rebuild_reason is set. If
  // updateVerify rejects the pivot, for instance, duals, primals and basis stay unchanged and the
  // phase loop rebuilds.
  SimplexDataK& ekk = ekk_instance_;
  analysis->simplexTimerStart(ChuzrClock);
  chooseRow();
  analysis->simplexTimerStop(ChuzrClock);
  analysis->simplexTimerStart(ChuzcClock);
  if (!rebuild_reason) chooseColumn(&row_ep);
  analysis->simplexTimerStop(ChuzcClock);
  // The basis change is tested before the FTRANs and updates. Returning here skips them all, along
  // with the iteration report, so the pair just chosen does not enter the basis.
  if (ekk.isBadBasisChange(SimplexAlgorithm::kDual, variable_in, row_out, rebuild_reason)) return;
  analysis->simplexTimerStart(FtranClock);
  if (!rebuild_reason) updateFtranBFRT();
  if (!rebuild_reason) updateFtran();
  // This overwrites row_ep with the vector needed for the weight update, so chooseColumn must have
  // finished reading the pivotal row by now.
  if (!rebuild_reason && edge_weight_mode == 2) updateFtranDSE(&row_ep);
  analysis->simplexTimerStop(FtranClock);
  analysis->simplexTimerStart(VerifyClock);
  // Must precede updateDual: it is the last point at which a bad pivot can be refused without
  // undoing anything.
  updateVerify();
  analysis->simplexTimerStop(VerifyClock);
  analysis->simplexTimerStart(DualClock);
  updateDual();
  analysis->simplexTimerStop(DualClock);
  analysis->simplexTimerStart(PrimalClock);
  updatePrimal(&row_ep);
  analysis->simplexTimerStop(PrimalClock);
  ekk.status_.has_primal_objective = false;
  analysis->simplexTimerStart(PivotsClock);
  updatePivots();
  analysis->simplexTimerStop(PivotsClock);
  // A new framework is built after updatePivots, because its reference set is read from the
  // nonbasic flags and has to describe the basis after the exchange.
  if (new_devex_framework) {
    analysis->simplexTimerStart(DevexIzIterateClock);
    initialiseDevexFramework();
    analysis->simplexTimerStop(DevexIzIterateClock);
  }
  iterationAnalysis();
}

// Picks the leaving row, computes that row of the basis inverse into row_ep and sets variable_out,
// delta_primal and move_out. If no row is infeasible, row_out is -1 and the reason becomes
// possibly optimal.
void HEkkDual::chooseRow() {
  SimplexDataK& ekk = ekk_instance_;
  if (rebuild_reason) return;
  // Rows that are taboo get an infeasibility of 0 and so cannot be picked. Their values are
  // restored below once a row is accepted.
  ekk.applyTabooRowOut(dualRHS.work_infeasibility, 0);
  if (edge_weight_mode == 2) ekk.devDebugDualSteepestEdgeWeights("chooseRow");
  for (;;) {
    dualRHS.chooseNormal(&row_out);
    if (row_out == -1) {
      rebuild_reason = kRebuildReasonPossiblyOptimal;
      // The masked rows stay zero until the next rebuild recomputes the array.
      return;
    }
    // BTRAN of the unit vector of row_out; its density is fed in once the row is chosen.
    analysis->simplexTimerStart(BtranClock);
    // Since row_ep is the solution for a unit vector, the result is row row_out of the basis
    // inverse. It serves three times: for pricing, as the multipliers of an infeasibility proof
    // and for the exact steepest edge weight.
    row_ep.clear();
    row_ep.count = 1;
    row_ep.index[0] = row_out;
    row_ep.array[row_out] = 1;
    row_ep.pack_flag = true;
    const bool record = analysis->analyse_simplex_summary_data;
    if (record) analysis->operationRecordBefore(kSimplexOperationTypeBtranEp, row_ep, ekk.info_.row_ep_density);
    simplex_nla->btran(row_ep, ekk.info_.row_ep_density);
    if (record) analysis->operationRecordAfter(kSimplexOperationTypeBtranEp, row_ep);
    analysis->simplexTimerStop(BtranClock);
    // Other modes accept the first row offered, as they have no exact weight to compare with.
    if (edge_weight_mode != 2) break;
    const double updated_edge_weight = ekk.dual_edge_weight_[row_out];
    // The exact steepest edge weight is the squared norm of the row just computed, taken in the
    // scaled space in which the weights are kept. It replaces the updated weight at no cost beyond
    // the norm.
    computed_edge_weight = ekk.simplex_in_scaled_space_ ? row_ep.norm2()
                                                        : simplex_nla->rowEp2NormInScaledSpace(row_out, row_ep);
    ekk.dual_edge_weight_[row_out] = computed_edge_weight;
    // If the updated weight was too small, the row was overrated, and the choice is repeated with
    // the correct weight now stored. Should the same row win again, its weight is accurate and it
    // is accepted, so the loop does not get stuck on it.
    if (acceptDualSteepestEdgeWeight(updated_edge_weight)) break;
  }
  ekk.unapplyTabooRowOut(dualRHS.work_infeasibility);
  variable_out = ekk.basis_.basicIndex_[row_out];
  const double value = baseValue[row_out], lower = baseLower[row_out], upper = baseUpper[row_out];
  // The signed distance to the violated bound: a value of 3 with lower bound 5 gives -2 and
  // move_out -1, a value of 9 with upper bound 7 gives 2 and move_out 1. The sign later tells
  // updatePrimal which bound the leaving variable goes to.
  delta_primal = value < lower ? value - lower : value - upper;
  move_out = delta_primal < 0 ? -1 : 1;
  ekk.updateOperationResultDensity(row_ep.count * inv_num_row, ekk.info_.row_ep_density);
}

bool HEkkDual::acceptDualSteepestEdgeWeight(double updated_edge_weight) {
  ekk_instance_.assessDSEWeightError(computed_edge_weight, updated_edge_weight);
  analysis->dualSteepestEdgeWeightError(computed_edge_weight, updated_edge_weight);
  // Rejects underestimates alone. With a computed weight of 10, an updated weight of 3 passes
  // because it is at least 2.5, while 2 is refused. An overestimate merely made the row look less
  // attractive than it is and does no harm to the choice now made.
  return updated_edge_weight >= 0.25 * computed_edge_weight;
}

// A framework is given up when it has served too many iterations or when the weights have drifted.
// For 40 rows the limit is 4000 iterations. The ratio is taken both ways, so 20 against 2 and 2
// against 20 both give 10, which exceeds 9.
bool HEkkDual::newDevexFramework(double updated_edge_weight) {
  const double weight_ratio = std::max(computed_edge_weight / updated_edge_weight,
                                       updated_edge_weight / computed_edge_weight);
  const int limit = std::max(25, static_cast<int>(num_row / 0.01));
  return num_devex_iterations > limit || weight_ratio > 9.0;
}

// Prices the pivotal row and runs the ratio test on it. On success variable_in, alpha_row and
// theta_dual are set. Without a candidate the reason becomes possibly dual unbounded, and when the
// final choice fails it becomes a column choice failure.
void HEkkDual::chooseColumn(HVector* row_ep_) {
  SimplexDataK& ekk = ekk_instance_;
  if (rebuild_reason) return;
  ekk.tableauRowPrice(false, *row_ep_, row_ap, -2);
  analysis->simplexTimerStart(Chuzc0Clock);
  dualRow.clear();
  // The ratio test needs to know on which side the leaving variable violates its bound, since this
  // decides which signs of row entries can block.
  dualRow.leavingDelta = delta_primal;
  // Free columns get a temporary move suited to this row, as without one they could not take part
  // in the ratio test. It must be in place before packing and is removed again once the pivot is
  // settled.
  dualRow.createFreemove(row_ep_);
  analysis->simplexTimerStop(Chuzc0Clock);
  analysis->simplexTimerStart(Chuzc1Clock);
  dualRow.chooseMakepack(&row_ap, 0);
  // Packed indices refer to all variables: structurals come from row_ap without offset, logicals
  // from row_ep shifted by num_col. With 5 columns, row 2 is therefore variable 7.
  dualRow.chooseMakepack(row_ep_, num_col);
  // A pivot is judged tiny against the entries of the variables that could enter: one that cannot
  // move (a fixed column, an equation's slack) only has its dual updated (6000000002 for a column fixed
  // at -3 made the only candidate of a row, 5e-8, tiny and the row without a pivot).
  double movable_max = 0;
  for (int k = 0; k < dualRow.packedCount; k++)
    if (ekk.basis_.nonbasicMove_[dualRow.packedIndex[k]])
      movable_max = std::max(movable_max, std::fabs(dualRow.packedValue[k]));
  // Computed once from the first packing and kept for later attempts, so the refined row is judged
  // by the same scale.
  const double value_scale = nearestPowerOfTwoScale(movable_max);
  analysis->simplexTimerStop(Chuzc1Clock);
  const double growth_tolerance = ekk.options_->dual_simplex_pivot_growth_tolerance;
  for (int attempt = 0;; attempt++) {
    analysis->simplexTimerStart(Chuzc2Clock);
    dualRow.choosePossible();
    analysis->simplexTimerStop(Chuzc2Clock);
    // Reset on each attempt, so that a return below leaves -1 as the mark of no entering variable,
    // which is what solvePhase1 and the taboo test look at.
    variable_in = -1;
    dualRow.pivotVariable = -1;
    if (dualRow.dualStep <= 0 || dualRow.workCount == 0) {
      keepRowForProof(*row_ep_);
      rebuild_reason = kRebuildReasonPossiblyDualUnbounded;
      return;
    }
    if (dualRow.chooseFinal() < 0) {
      rebuild_reason = kRebuildReasonChooseColumnFail;
      return;
    }
    // The pivot is compared after scaling by the row's largest movable entry, so the test is
    // relative. A pivot small in itself is fine in a row whose entries are all small.
    if (dualRow.pivotVariable < 0 || growth_tolerance < std::fabs(value_scale * dualRow.pivotAlpha)) break;
    // A pivot tiny against the row: first the row is recomputed more accurately, then such pivots
    // are dropped one by one.
    if (attempt == 0) {
      // The row is improved at most once per call, on the first attempt. Later attempts drop
      // candidates from the packed row, which gets shorter each time, so the loop ends at the
      // latest when it is empty.
      analysis->num_improve_choose_column_row_call++;
      improveChooseColumnRow(row_ep_);
    } else {
      analysis->num_remove_pivot_from_pack++;
      for (int i = 0; i < dualRow.packedCount; i++) {
        if (dualRow.packedIndex[i] != dualRow.pivotVariable) continue;
        // The last entry takes the place of the dropped one: of 4 entries with the pivot at
        // position 1, entry 3 moves to position 1 and 3 remain. The order within the packed row
        // changes, which the next selection does not mind, as it starts again from the packed
        // arrays.
        dualRow.packedCount--;
        dualRow.packedIndex[i] = dualRow.packedIndex[dualRow.packedCount];
        dualRow.packedValue[i] = dualRow.packedValue[dualRow.packedCount];
        break;
      }
    }
    dualRow.pivotVariable = -1;
    if (dualRow.packedCount == 0) {
      // Nothing left to pivot on: handled as a row without candidates.
      keepRowForProof(*row_ep_);
      rebuild_reason = kRebuildReasonPossiblyDualUnbounded;
      dualRow.deleteFreemove();
      return;
    }
  }
  analysis->simplexTimerStart(Chuzc5Clock);
  dualRow.deleteFreemove();
  analysis->simplexTimerStop(Chuzc5Clock);
  alpha_row = dualRow.pivotAlpha;
  variable_in = dualRow.pivotVariable;
  theta_dual = dualRow.dualStep;
  // The reference weight of the pivotal row is gathered from the packed entries, so it has to be
  // computed before the next row clears them. It is kept at 1 or above, and updatePrimal stores it
  // as the weight of row_out.
  if (edge_weight_mode == 1 && !new_devex_framework) {
    analysis->simplexTimerStart(DevexWtClock);
    dualRow.computeDevexWeight(-1);
    computed_edge_weight = std::max(1.0, dualRow.devexWeight);
    analysis->simplexTimerStop(DevexWtClock);
  }
}

// The BTRAN refined by one step and the row priced in double-double, then packed again.
void HEkkDual::improveChooseColumnRow(HVector* row_ep_) {
  SimplexDataK& ekk = ekk_instance_;
  analysis->simplexTimerStart(Chuzc5Clock);
  // The free moves were derived from the less accurate row, so they are taken back first and
  // created again from the refined one.
  dualRow.deleteFreemove();
  analysis->simplexTimerStop(Chuzc5Clock);
  ekk.unitBtranIterativeRefinement(row_out, *row_ep_);
  ekk.tableauRowPrice(true, *row_ep_, row_ap, -2);
  analysis->simplexTimerStart(Chuzc0Clock);
  // The packed row is rebuilt from nothing: without the clear, the refined entries would be
  // appended to the old ones. leavingDelta has to be set once more for the same reason.
  dualRow.clear();
  dualRow.leavingDelta = delta_primal;
  dualRow.createFreemove(row_ep_);
  analysis->simplexTimerStop(Chuzc0Clock);
  analysis->simplexTimerStart(Chuzc1Clock);
  dualRow.chooseMakepack(&row_ap, 0);
  dualRow.chooseMakepack(row_ep_, num_col);
  analysis->simplexTimerStop(Chuzc1Clock);
}

// Collects the bound flips of the ratio test into one column and solves with the basis, which
// gives the change they cause in the basic variables. updatePrimal applies it with step 1.
void HEkkDual::updateFtranBFRT() {
  SimplexDataK& ekk = ekk_instance_;
  if (rebuild_reason) return;
  const bool time_updateFtranBFRT = dualRow.workCount > 0;
  if (time_updateFtranBFRT) analysis->simplexTimerStart(FtranBfrtClock);
  dualRow.updateFlip(&col_BFRT);
  // Without flips the column is empty and the solve is skipped; the density estimate is still fed
  // with 0, so it falls while flips are rare.
  if (col_BFRT.count) {
    const bool record = analysis->analyse_simplex_summary_data;
    if (record)
      analysis->operationRecordBefore(kSimplexOperationTypeFtranBfrt, col_BFRT, ekk.info_.col_BFRT_density);
    simplex_nla->ftran(col_BFRT, ekk.info_.col_BFRT_density);
    if (record) analysis->operationRecordAfter(kSimplexOperationTypeFtranBfrt, col_BFRT);
  }
  if (time_updateFtranBFRT) analysis->simplexTimerStop(FtranBfrtClock);
  ekk.updateOperationResultDensity(col_BFRT.count * inv_num_row, ekk.info_.col_BFRT_density);
}

void HEkkDual::updateFtran() {
  SimplexDataK& ekk = ekk_instance_;
  if (rebuild_reason) return;
  ekk.pivotColumnFtran(variable_in, col_aq);
  // The pivot as seen by the column. alpha_row is the same number computed through the row, and
  // updateVerify uses the difference between them as a measure of numerical trouble.
  alpha_col = col_aq.array[row_out];
}

// Solves with the basis for the pivotal row itself, which gives the extra vector the steepest edge
// update needs. The result replaces the input in place.
void HEkkDual::updateFtranDSE(HVector* DSE_Vector) {
  SimplexDataK& ekk = ekk_instance_;
  if (rebuild_reason) return;
  analysis->simplexTimerStart(FtranDseClock);
  const bool record = analysis->analyse_simplex_summary_data;
  if (record) analysis->operationRecordBefore(kSimplexOperationTypeFtranDse, *DSE_Vector, ekk.info_.row_DSE_density);
  // The weights live in the scaled space, so the row is brought there before the solve, and
  // pack_flag, set for the BTRAN, is dropped for this one.
  simplex_nla->unapplyBasisMatrixRowScale(*DSE_Vector);
  DSE_Vector->pack_flag = false;
  simplex_nla->ftranInScaledSpace(*DSE_Vector, ekk.info_.row_DSE_density);
  if (record) analysis->operationRecordAfter(kSimplexOperationTypeFtranDse, *DSE_Vector);
  analysis->simplexTimerStop(FtranDseClock);
  ekk.updateOperationResultDensity(DSE_Vector->count * inv_num_row, ekk.info_.row_DSE_density);
}

void HEkkDual::updateVerify() {
  SimplexDataK& ekk = ekk_instance_;
  if (rebuild_reason) return;
  double measure = -1;
  // Compares the two values of the pivot. Trouble makes the phase loop rebuild with the reason of
  // a possibly singular basis, and none of the later updates are applied to this pivot.
  const bool trouble = ekk.reinvertOnNumericalTrouble("HEkkDual::updateVerify", measure, alpha_col, alpha_row, 1e-7);
  numerical_trouble = measure;
  if (trouble) rebuild_reason = kRebuildReasonPossiblySingularBasis;
}

// Moves the duals of the pivotal row by theta_dual, keeps the updated dual objective in step and
// sets the duals of the two variables that change places.
void HEkkDual::updateDual() {
  SimplexDataK& ekk = ekk_instance_;
  HgSimplexInfo& info = ekk.info_;
  if (rebuild_reason) return;
  if (theta_dual == 0) {
    shiftCost(variable_in, -workDual[variable_in]);
  } else {
    dualRow.updateDual(theta_dual);
    // With a sliced row, each slice holds its own packed entries and must update its own duals as
    // well.
    if (info.simplex_strategy != kSimplexStrategyDual && slice_PRICE)
      for (int i = 0; i < slice_num; i++) slice_dualRow[i].updateDual(theta_dual);
  }
  const int8_t* flag = ekk.basis_.nonbasicFlag_.data();
  double dual_objective_value_change =
      -workValue[variable_in] * workDual[variable_in] * flag[variable_in] * ekk.cost_scale_;
  info.updated_dual_objective_value += dual_objective_value_change;
  if (flag[variable_out]) {
    dual_objective_value_change =
        ekk.cost_scale_ * (workDual[variable_out] - theta_dual) * (-workValue[variable_out]) * flag[variable_out];
    info.updated_dual_objective_value += dual_objective_value_change;
  }
  // The entering variable becomes basic, so its dual is exactly zero, and the leaving one takes
  // the negative dual step. Both are assigned and not computed, which keeps rounding errors out of
  // them. They come after the objective changes, which read the old values.
  workDual[variable_in] = 0;
  workDual[variable_out] = -theta_dual;
  shiftBack(variable_out);
}

// A zero dual step leaves the entering dual where it is: its cost takes the dual, so that the duals
// recomputed at the next rebuild agree with the zero it gets in the basis.
void HEkkDual::shiftCost(int iCol, double amount) {
  SimplexDataK& ekk = ekk_instance_;
  ekk.info_.costs_shifted = true;
  // An amount of zero returns before any bookkeeping, so the statistics count real shifts.
  // costs_shifted has been set by then in either case.
  if (amount == 0) return;
  ekk.info_.workShift_[iCol] = amount;
  analysis->num_single_cost_shift++;
  analysis->net_num_single_cost_shift++;
  analysis->sum_single_cost_shift += std::fabs(amount);
  analysis->max_single_cost_shift = std::max(analysis->max_single_cost_shift, std::fabs(amount));
}

// Leaving the basis, a variable gives its shift back.
void HEkkDual::shiftBack(int iCol) {
  double& shift = ekk_instance_.info_.workShift_[iCol];
  if (shift == 0) return;
  // Runs after updateDual has assigned the leaving dual, since it corrects that value. Clearing
  // the shift ensures that it cannot be taken off twice.
  workDual[iCol] -= shift;
  shift = 0;
  analysis->net_num_single_cost_shift--;
}

// Moves the basic values, the weights and the infeasibility list to the new basis. The flips are
// applied first, since the primal step is measured from the value they leave behind.
void HEkkDual::updatePrimal(HVector* DSE_Vector) {
  SimplexDataK& ekk = ekk_instance_;
  if (rebuild_reason) return;
  if (edge_weight_mode == 1) {
    // The Devex weight gathered by chooseColumn replaces the updated one. How far the two disagree
    // decides whether the framework is renewed, which iterate does after the basis change.
    const double updated_edge_weight = ekk.dual_edge_weight_[row_out];
    ekk.dual_edge_weight_[row_out] = computed_edge_weight;
    new_devex_framework = newDevexFramework(updated_edge_weight);
  }
  dualRHS.updatePrimal(&col_BFRT, 1);
  dualRHS.updateInfeasList(&col_BFRT);
  const double value = baseValue[row_out];
  // The step that brings the leaving variable exactly to its bound: value 3, lower bound 5 and
  // pivot 4 give -0.5, and 3 - (-0.5) * 4 = 5. The side is taken from delta_primal as chosen in
  // chooseRow, and the value is read again after the flips.
  theta_primal = (delta_primal < 0 ? value - baseLower[row_out] : value - baseUpper[row_out]) / alpha_col;
  // A false return means that basic values have become excessive. The weights are not updated
  // then, and the basis is not changed either, as updatePivots sees the reason.
  if (!dualRHS.updatePrimal(&col_aq, theta_primal)) {
    rebuild_reason = kRebuildReasonExcessivePrimalValue;
    return;
  }
  ekk.updateBadBasisChange(col_aq, theta_primal);
  if (edge_weight_mode == 2) {
    const double pivot = simplex_nla->pivotInScaledSpace(&col_aq, variable_in, row_out);
    // The weight of the pivotal row after the exchange: 8 with a pivot of 2 becomes 8 / 4 = 2, and
    // Kai becomes -1. The other rows are updated first, and this row is then assigned directly.
    const double new_pivotal_edge_weight = ekk.dual_edge_weight_[row_out] / (pivot * pivot);
    const double Kai = -2 / pivot;
    ekk.updateDualSteepestEdgeWeights(row_out, variable_in, &col_aq, new_pivotal_edge_weight, Kai,
                                      DSE_Vector->array.data());
    ekk.dual_edge_weight_[row_out] = new_pivotal_edge_weight;
  } else if (edge_weight_mode == 1) {
    const double new_pivotal_edge_weight =
        std::max(1.0, ekk.dual_edge_weight_[row_out] / (alpha_col * alpha_col));
    ekk.updateDualDevexWeights(&col_aq, new_pivotal_edge_weight);
    ekk.dual_edge_weight_[row_out] = new_pivotal_edge_weight;
    num_devex_iterations++;
  }
  // Done after the weights and values are final, since the list ranks rows by both.
  dualRHS.updateInfeasList(&col_aq);
  // The work of the two solves is added to a synthetic clock, which rebuild resets.
  ekk.total_synthetic_tick_ += static_cast<int64_t>(col_aq.synthetic_tick + DSE_Vector->synthetic_tick);
}

// Carries out the basis change in the engine. From here on the iteration counts, even if the
// factor update asks for a rebuild.
void HEkkDual::updatePivots() {
  SimplexDataK& ekk = ekk_instance_;
  if (rebuild_reason) return;
  ekk.simplex_nla_.transformForUpdate(&col_aq, &row_ep, variable_in, row_out);
  // Read before the engine exchanges the two variables, while workValue still holds the nonbasic
  // value of the entering one. A value of 0 with a step of -0.5 makes it -0.5 in the basis.
  const double entering_value = workValue[variable_in] + theta_primal;
  ekk.updatePivots(variable_in, row_out, move_out);
  ekk.iteration_count_++;
  int hint = kRebuildReasonNo;
  ekk.updateFactor(&col_aq, &row_ep, &row_out, &hint);
  // A hint from the factor update ends the inner loop after this iteration. It does not undo the
  // change: the remaining updates below still have to bring matrix, free list and row values into
  // line.
  if (hint) rebuild_reason = hint;
  ekk.updateMatrix(variable_in, variable_out);
  // A free variable that has entered the basis must leave the list, or it would be treated as
  // still waiting to enter.
  dualRow.deleteFreelist(variable_in);
  dualRHS.updatePivots(row_out, entering_value);
}

void HEkkDual::initialiseDevexFramework() {
  SimplexDataK& ekk = ekk_instance_;
  analysis->simplexTimerStart(DevexIzClock);
  std::vector<int>& devex_index = ekk.info_.devex_index_;
  devex_index.resize(num_tot);
  const int8_t* flag = ekk.basis_.nonbasicFlag_.data();
  // The reference framework is the set of variables that are basic now: flag 0 gives 1, flag 1
  // gives 0. Squaring makes the sign of the flag irrelevant.
  for (int v = 0; v < num_tot; v++) devex_index[v] = 1 - flag[v] * flag[v];
  ekk.dual_edge_weight_.assign(num_row, 1.0);
  // The resize may have moved the array, so the serial row and all slices get the pointer again.
  dualRow.devexIndexView = devex_index.data();
  for (HEkkDualRow& slice : slice_dualRow) slice.devexIndexView = devex_index.data();
  num_devex_iterations = 0;
  new_devex_framework = false;
  minor_new_devex_framework = false;
  analysis->simplexTimerStop(DevexIzClock);
}

// ----------------------------------------------------------------------------------------------
// Correction of dual infeasibilities, clean-up, leaving phase 1 and the objective bound

void HEkkDual::correctDualInfeasibilities(int& free_infeasibility_count) {
  SimplexDataK& ekk = ekk_instance_;
  HgSimplexInfo& info = ekk.info_;
  const HgOptions& options = *ekk.options_;
  const double tau_d = options.dual_feasibility_tolerance;
  const int8_t* flag = ekk.basis_.nonbasicFlag_.data();
  free_infeasibility_count = 0;
  int num_flip = 0, num_flip_infeasibility = 0, num_shift = 0, num_shift_infeasibility = 0;
  double max_flip = 0, sum_flip = 0, min_flip_infeasibility = kHgInf, max_flip_infeasibility = 0,
         sum_flip_infeasibility = 0;
  double max_shift = 0, sum_shift = 0, max_shift_infeasibility = 0, sum_shift_infeasibility = 0;
  double flip_objective_change = 0, shift_objective_change = 0;
  for (int j = 0; j < num_tot; j++) {
    if (!flag[j]) continue;
    const double lower = info.workLower_[j], upper = info.workUpper_[j];
    const double dual = workDual[j];
    if (hg_isInfinity(-lower) && hg_isInfinity(upper)) {
      if (std::fabs(dual) >= tau_d) free_infeasibility_count++;
      continue;
    }
    const int move = jMove[j];
    // The move points away from the bound the variable rests on: at a lower bound, move 1 and dual
    // -0.5 give an infeasibility of 0.5. With move 0 the result is 0 and the variable is passed
    // over.
    const double infeasibility = -move * dual;
    if (infeasibility < tau_d) continue;
    const bool fixed = lower == upper;
    const bool boxed = lower >= -kHgInf && upper <= kHgInf && !hg_isInfinity(-lower) && !hg_isInfinity(upper);
    // After a forced start in phase 2, boxed variables are shifted instead of flipped, because
    // flipping many of them could throw the primal values far from a nearly optimal point.
    if (fixed || (!force_phase2 && boxed)) {
      // dual and move were read before the flip, so the objective change refers to the old side:
      // dual -0.5, move 1 and a range of 4 give -2.
      ekk.flipBound(j);
      flip_objective_change += dual * move * (upper - lower) * ekk.cost_scale_;
      const double flip = std::fabs(upper - lower);
      num_flip++;
      max_flip = std::max(max_flip, flip);
      sum_flip += flip;
      if (!fixed) {
        if (infeasibility >= tau_d) num_flip_infeasibility++;
        min_flip_infeasibility = std::min(min_flip_infeasibility, infeasibility);
        max_flip_infeasibility = std::max(max_flip_infeasibility, infeasibility);
        sum_flip_infeasibility += infeasibility;
      }
      continue;
    }
    // Onto the feasible side by one to two tolerances, so that the next ratio tests see it there.
    info.costs_shifted = true;
    const double fraction = ekk.random_.fraction();
    // With tolerance 1e-7 and a fraction of 0.5 the new dual is 1.5e-7 at a lower bound. From a
    // dual of -2e-7 that is a shift of 3.5e-7, and the cost gets the same shift, so that
    // computeDual reproduces the new dual.
    const double new_dual = move == 1 ? (1 + fraction) * tau_d : -(1 + fraction) * tau_d;
    const double shift = new_dual - dual;
    workDual[j] = new_dual;
    info.workCost_[j] += shift;
    const double objective_change = workValue[j] * shift * ekk.cost_scale_;
    shift_objective_change += objective_change;
    hgLogDev(options.log_options, HgLogType::kVerbose, "Move %s: cost shift = %g; objective change = %g\n",
             move == 1 ? "  up" : "down", shift, objective_change);
    num_shift++;
    if (infeasibility >= tau_d) num_shift_infeasibility++;
    max_shift_infeasibility = std::max(max_shift_infeasibility, infeasibility);
    sum_shift_infeasibility += infeasibility;
    max_shift = std::max(max_shift, std::fabs(shift));
    sum_shift += std::fabs(shift);
  }
  analysis->num_correct_dual_primal_flip += num_flip;
  analysis->max_correct_dual_primal_flip = std::max(analysis->max_correct_dual_primal_flip, max_flip);
  analysis->min_correct_dual_primal_flip_dual_infeasibility =
      std::min(analysis->min_correct_dual_primal_flip_dual_infeasibility, min_flip_infeasibility);
  analysis->num_correct_dual_cost_shift += num_shift;
  analysis->max_correct_dual_cost_shift = std::max(analysis->max_correct_dual_cost_shift, max_shift);
  analysis->max_correct_dual_cost_shift_dual_infeasibility =
      std::max(analysis->max_correct_dual_cost_shift_dual_infeasibility, max_shift_infeasibility);
  if (num_flip && force_phase2)
    hgLogDev(options.log_options, HgLogType::kDetailed,
             "Performed num / max / sum = %d / %g / %g flip(s) for num / min / max / sum dual infeasibility of %d / "
             "%g / %g / %g; objective change = %g\n",
             num_flip, max_flip, sum_flip, num_flip_infeasibility, min_flip_infeasibility, max_flip_infeasibility,
             sum_flip_infeasibility, flip_objective_change);
  if (num_shift)
    hgLogDev(options.log_options, HgLogType::kDetailed,
             "Performed num / max / sum = %d / %g / %g shift(s) for num / max / sum dual infeasibility of %d / %g / "
             "%g; objective change = %g\n",
             num_shift, max_shift, sum_shift, num_shift_infeasibility, max_shift_infeasibility,
             sum_shift_infeasibility, shift_objective_change);
  // The special treatment holds for one correction. From the next rebuild on, boxed variables are
  // flipped as usual.
  force_phase2 = false;
}

// Measures the dual infeasibilities and stores number, maximum and sum in info, changing neither
// bounds nor duals. The caller copies the number to dual_infeasibility_count when it needs it to
// choose the phase.
void HEkkDual::computeDualInfeasibilitiesWithFixedVariableFlips() {
  SimplexDataK& ekk = ekk_instance_;
  HgSimplexInfo& info = ekk.info_;
  const double tau_d = ekk.options_->dual_feasibility_tolerance;
  const int8_t* flag = ekk.basis_.nonbasicFlag_.data();
  int num = 0;
  double max_infeasibility = 0, sum_infeasibility = 0;
  for (int j = 0; j < num_tot; j++) {
    if (!flag[j]) continue;
    const double dual = workDual[j];
    const double lower = info.workLower_[j], upper = info.workUpper_[j];
    const double infeasibility =
        hg_isInfinity(upper) && hg_isInfinity(-lower) ? std::fabs(dual) : -jMove[j] * dual;
    // The number counts values of at least the tolerance, but maximum and sum take in smaller ones
    // too: with 1e-7, an infeasibility of 5e-8 raises the maximum and leaves the number at 0.
    if (infeasibility > 0) {
      if (infeasibility >= tau_d) num++;
      max_infeasibility = std::max(max_infeasibility, infeasibility);
      sum_infeasibility += infeasibility;
    }
  }
  info.num_dual_infeasibilities = num;
  info.max_dual_infeasibility = max_infeasibility;
  info.sum_dual_infeasibilities = sum_infeasibility;
}

// Takes the cost perturbation and shifts away and recomputes duals, objective and infeasibilities
// for the basis as it stands. The callers then read dual_infeasibility_count to see whether
// optimality holds for the original costs. No pivot is made.
void HEkkDual::cleanup() {
  SimplexDataK& ekk = ekk_instance_;
  HgSimplexInfo& info = ekk.info_;
  const HgOptions& options = *ekk.options_;
  if (solve_phase == kSolvePhase1) {
    ekk.dual_simplex_phase1_cleanup_level_++;
    if (ekk.dual_simplex_phase1_cleanup_level_ > options.max_dual_simplex_phase1_cleanup_level)
      hgLogDev(options.log_options, HgLogType::kError, "Dual simplex cleanup level has exceeded limit of %d\n",
               options.max_dual_simplex_phase1_cleanup_level);
  }
  hgLogDev(options.log_options, HgLogType::kDetailed, "dual-cleanup-shift\n");
  ekk.initialiseCost(SimplexAlgorithm::kDual, kSolvePhaseUnknown, false);
  // Perturbation stays banned until solvePhase1 allows it again on its way to phase 2, so the runs
  // that follow work with the true costs.
  info.allow_cost_perturbation = false;
  ekk.initialiseBound(SimplexAlgorithm::kDual, solve_phase, false);
  // Follows the new costs and precedes the measurements, which would otherwise describe the
  // perturbed duals.
  ekk.computeDual();
  ekk.computeSimplexDualInfeasible();
  dual_infeasibility_count = info.num_dual_infeasibilities;
  ekk.computeDualObjectiveValue(solve_phase);
  info.updated_dual_objective_value = info.dual_objective_value;
  ekk.computeSimplexPrimalInfeasible();
  if (solve_phase == kSolvePhase1) ekk.computeSimplexLpDualInfeasible();
  reportRebuild(kRebuildReasonCleanup);
}

// Prepares phase 2 after an optimal phase 1: perturbed costs are set up if there are none, and
// free variables get a dual of exactly zero so that they do not send phase 2 straight back to
// phase 1.
void HEkkDual::exitPhase1ResetDuals() {
  SimplexDataK& ekk = ekk_instance_;
  HgSimplexInfo& info = ekk.info_;
  const HgOptions& options = *ekk.options_;
  if (info.costs_perturbed) {
    hgLogDev(options.log_options, HgLogType::kInfo, "Costs are already perturbed in exitPhase1ResetDuals\n");
  } else {
    hgLogDev(options.log_options, HgLogType::kDetailed, "Re-perturbing costs when optimal in phase 1\n");
    ekk.initialiseCost(SimplexAlgorithm::kDual, kSolvePhase2, true);
    ekk.computeDual();
  }
  const HgLp& lp = ekk.lp_;
  const int8_t* flag = ekk.basis_.nonbasicFlag_.data();
  int num_shift = 0;
  double sum_shift = 0;
  for (int j = 0; j < num_tot; j++) {
    if (!flag[j]) continue;
    // The LP's own bounds are consulted and not the working ones, because phase 1 may still have
    // the free variables boxed there. Indices from num_col on are rows.
    const double lower = j < num_col ? lp.col_lower_[j] : lp.row_lower_[j - num_col];
    const double upper = j < num_col ? lp.col_upper_[j] : lp.row_upper_[j - num_col];
    if (!(lower < -kHgInf || hg_isInfinity(-lower)) || !(upper > kHgInf || hg_isInfinity(upper))) continue;
    const double shift = workDual[j];
    workDual[j] = 0;
    // Taking the dual off the cost makes the dual zero: a dual of 0.3 lowers the cost by 0.3. The
    // change is thus part of the working cost and survives the next computeDual.
    info.workCost_[j] -= shift;
    num_shift++;
    sum_shift += std::fabs(shift);
    hgLogDev(options.log_options, HgLogType::kVerbose, "Variable %d is free: shift cost to zero dual of %g\n", j,
             -shift);
  }
  if (num_shift) {
    hgLogDev(options.log_options, HgLogType::kDetailed,
             "Performed %d cost shift(s) for free variables to zero dual values: total = %g\n", num_shift, sum_shift);
    info.costs_shifted = true;
  }
}

// Handles a phase 1 optimum whose objective is not zero. The perturbation may be the cause, so it
// is removed before the verdict. Only if phase 2 is the result with no infeasibilities left are
// the costs perturbed again for it.
void HEkkDual::assessPhase1Optimality() {
  SimplexDataK& ekk = ekk_instance_;
  HgSimplexInfo& info = ekk.info_;
  hgLogDev(ekk.options_->log_options, HgLogType::kInfo,
           "Optimal in phase 1 but not jumping to phase 2 since dual objective is %10.4g: Costs perturbed = %d\n",
           info.dual_objective_value, info.costs_perturbed ? 1 : 0);
  if (info.costs_perturbed) cleanup();
  assessPhase1OptimalityUnperturbed();
  if (dual_infeasibility_count <= 0 && solve_phase == kSolvePhase2) exitPhase1ResetDuals();
}

void HEkkDual::assessPhase1OptimalityUnperturbed() {
  SimplexDataK& ekk = ekk_instance_;
  HgSimplexInfo& info = ekk.info_;
  const HgLogOptions& log = ekk.options_->log_options;
  // Without the perturbation the basis is no longer optimal for phase 1. The phase continues from
  // here, and since cleanup has banned perturbation, it does so with the original costs.
  if (dual_infeasibility_count != 0) {
    hgLogDev(log, HgLogType::kInfo,
             "LP has %d dual feasibilities wrt Phase 1 bounds after removing cost perturbations so return to phase 1\n",
             dual_infeasibility_count);
    solve_phase = kSolvePhase1;
    return;
  }
  if (info.dual_objective_value == 0) {
    hgLogDev(log, HgLogType::kInfo,
             "LP is dual feasible wrt Phase 2 bounds after removing cost perturbations so go to phase 2\n");
    solve_phase = kSolvePhase2;
    return;
  }
  hgLogDev(log, HgLogType::kInfo,
           "LP is dual feasible wrt Phase 1 bounds after removing cost perturbations: dual objective is %10.4g\n",
           info.dual_objective_value);
  // The objective is still nonzero with true costs, so the duals are checked against the LP's own
  // bounds. Infeasibilities there mean that the LP has no dual feasible point, hence it is either
  // unbounded or infeasible, and this phase cannot tell which.
  ekk.computeSimplexLpDualInfeasible();
  if (analysis->num_lp_dual_infeasibilities) {
    reportOnPossibleLpDualInfeasibility();
    ekk.model_status_ = HgModelStatus::kUnboundedOrInfeasible;
    solve_phase = kSolvePhaseExit;
  } else {
    hgLogDev(log, HgLogType::kInfo,
             "LP is dual feasible wrt Phase 2 bounds after removing cost perturbations so go to phase 2\n");
    solve_phase = kSolvePhase2;
  }
}

void HEkkDual::reportOnPossibleLpDualInfeasibility() {
  SimplexDataK& ekk = ekk_instance_;
  hgLogDev(ekk.options_->log_options, HgLogType::kInfo,
           "LP is dual %s with dual phase 1 objective %10.4g and num / max / sum dual infeasibilities = %d / %9.4g / "
           "%9.4g\n",
           analysis->num_lp_dual_infeasibilities ? "infeasible" : "feasible", ekk.info_.dual_objective_value,
           analysis->num_lp_dual_infeasibilities, analysis->max_lp_dual_infeasibility,
           analysis->sum_lp_dual_infeasibilities);
}

// In a minimisation the dual objective is a lower bound on the optimum, so once it passes
// objective_bound the solve can stop. The cheap updated value is a mere trigger: the exact
// objective has the last word. Maximisation and phase 1 never stop here.
bool HEkkDual::bailoutOnDualObjective() {
  SimplexDataK& ekk = ekk_instance_;
  if (ekk.solve_bailout_) return true;
  if (ekk.lp_.sense_ == ObjSense::kMinimize && solve_phase == kSolvePhase2 &&
      ekk.info_.updated_dual_objective_value > ekk.options_->objective_bound)
    ekk.solve_bailout_ = reachedExactObjectiveBound() ? 1 : 0;
  return ekk.solve_bailout_ != 0;
}

// The dual objective from the unperturbed costs, computed exactly every so many updates (more often
// when the pivotal rows are dense), decides whether the bound is reached.
bool HEkkDual::reachedExactObjectiveBound() {
  SimplexDataK& ekk = ekk_instance_;
  HgSimplexInfo& info = ekk.info_;
  const HgOptions& options = *ekk.options_;
  double use_row_ap_density = info.row_ap_density;
  int check_frequency;
  if (use_row_ap_density < 0.01) {
    use_row_ap_density = 0.01;
    check_frequency = 100;
  } else if (use_row_ap_density > 1) {
    use_row_ap_density = 1;
    check_frequency = 1;
  } else {
    // A density of 0.25 gives a check on every 4th update. Densities below 0.01 are treated as
    // 0.01, hence every 100th, and those above 1 as 1, hence each time.
    check_frequency = static_cast<int>(1.0 / use_row_ap_density);
  }
  if (info.update_count % check_frequency != 0) return false;
  const double objective_bound = options.objective_bound;
  const double perturbed_value_residual = info.updated_dual_objective_value - objective_bound;
  HVector dual_row, dual_col;
  const double exact_dual_objective_value = computeExactDualObjectiveValue(dual_row, dual_col);
  // The exact value decides. If perturbation has pushed the updated objective over the bound while
  // the exact one is still below it, the solve simply goes on.
  const double exact_value_residual = exact_dual_objective_value - objective_bound;
  bool reached = false;
  std::string action;
  if (exact_dual_objective_value > objective_bound) {
    hgLogDev(options.log_options, HgLogType::kDetailed, "HEkkDual::solvePhase2: %12g = Objective > ObjectiveUB = %12g\n",
             info.updated_dual_objective_value, objective_bound);
    action = "Have DualUB bailout";
    // The solve is about to end at this point, so the working costs return to the originals and
    // the duals are rebuilt from the exact multipliers: cost minus priced column for structurals,
    // the negated multiplier for logicals.
    if (info.costs_perturbed || info.costs_shifted) ekk.initialiseCost(SimplexAlgorithm::kDual, kSolvePhase2, false);
    for (int j = 0; j < num_col; j++) workDual[j] = info.workCost_[j] - dual_col.array[j];
    for (int i = 0; i < num_row; i++) workDual[num_col + i] = -dual_row.array[i];
    // Clearing the flag first makes the correction flip boxed variables to the side their exact
    // dual asks for, in place of shifting costs that have just been restored.
    force_phase2 = false;
    correctDualInfeasibilities(dual_infeasibility_count);
    ekk.model_status_ = HgModelStatus::kObjectiveBound;
    reached = true;
  } else {
    action = "No   DualUB bailout";
  }
  hgLogDev(options.log_options, HgLogType::kInfo,
           "%s on iteration %d: Density %11.4g; Frequency %d: Residual(Perturbed = %g; Exact = %g)\n", action.c_str(),
           ekk.iteration_count_, use_row_ap_density, check_frequency, perturbed_value_residual, exact_value_residual);
  return reached;
}

// Computes the dual objective from the LP's original costs and bounds, in double-double, without
// using the updated objective. The two vectors are results as well: the caller builds its duals
// from the row multipliers and the priced columns. They are set up here and may come in empty.
double HEkkDual::computeExactDualObjectiveValue(HVector& dual_row, HVector& dual_col) {
  SimplexDataK& ekk = ekk_instance_;
  HgSimplexInfo& info = ekk.info_;
  const HgLp& lp = ekk.lp_;
  const HgOptions& options = *ekk.options_;
  const double sense = static_cast<double>(static_cast<int>(lp.sense_));
  dual_row.setup(num_row);
  dual_row.clear();
  for (int r = 0; r < num_row; r++) {
    const int j = ekk.basis_.basicIndex_[r];
    if (j < num_col) {
      const double cost = sense * lp.col_cost_[j];
      if (cost) {
        dual_row.array[r] = cost;
        dual_row.index[dual_row.count++] = r;
      }
    }
  }
  dual_col.setup(num_col);
  dual_col.clear();
  // When all basic costs are zero the multipliers are zero too, and both vectors can stay cleared
  // without a solve or a pricing.
  if (dual_row.count) {
    ekk.simplex_nla_.btran(dual_row, 1.0);
    lp.a_matrix_.priceByColumn(false, dual_col, dual_row, -2);
  }
  ekk.computeSimplexDualInfeasible();
  if (info.num_dual_infeasibilities > 0)
    hgLogDev(options.log_options, HgLogType::kInfo,
             "When computing exact dual objective, the unperturbed costs yield num / max / sum dual infeasibilities = "
             "%d / %g / %g\n",
             info.num_dual_infeasibilities, info.max_dual_infeasibility, info.sum_dual_infeasibilities);
  const double small = options.small_matrix_value;
  // The offset is divided by the cost scale because the whole sum is multiplied by it at the end:
  // an offset of 12 with scale 4 enters as 3 and comes out as 12.
  HgCDouble dual_objective = sense * lp.offset_ / ekk.cost_scale_;
  double norm_dual = 0, norm_delta_dual = 0;
  const int8_t* flag = ekk.basis_.nonbasicFlag_.data();
  for (int j = 0; j < num_col; j++) {
    if (!flag[j]) continue;
    const double exact_dual = sense * lp.col_cost_[j] - dual_col.array[j];
    double active_value;
    // The dual picks the bound that counts: a positive one the lower bound, a negative one the
    // upper bound. Below the small threshold the product hardly matters and the current value is
    // used, which avoids picking an infinite bound for a dual that is only rounding noise.
    if (exact_dual > small)
      active_value = lp.col_lower_[j];
    else if (exact_dual < -small)
      active_value = lp.col_upper_[j];
    else
      active_value = workValue[j];
    // A clear dual on an infinite bound makes the dual objective minus infinity. Returning that
    // value at once ensures that the caller sees no bound reached, and it keeps infinities out of
    // the sum.
    if (hg_isInfinity(std::fabs(active_value))) return -kHgInf;
    const double residual = std::fabs(exact_dual - workDual[j]);
    norm_dual += std::fabs(exact_dual);
    norm_delta_dual += residual;
    if (residual > 1e10)
      hgLogDev(options.log_options, HgLogType::kWarning, "Col %4d: ExactDual = %11.4g; WorkDual = %11.4g; Residual = %11.4g\n",
               j, exact_dual, workDual[j], residual);
    dual_objective += active_value * exact_dual;
  }
  for (int i = 0; i < num_row; i++) {
    const int j = num_col + i;
    if (!flag[j]) continue;
    // For rows the multiplier itself is the dual of the row, while the logical variable carries
    // the opposite sign in both value and dual. That is why the value is negated here and the
    // residual adds workDual where the column loop subtracts it.
    const double exact_dual = dual_row.array[i];
    double active_value;
    if (exact_dual > small)
      active_value = lp.row_lower_[i];
    else if (exact_dual < -small)
      active_value = lp.row_upper_[i];
    else
      active_value = -workValue[j];
    if (hg_isInfinity(std::fabs(active_value))) return -kHgInf;
    const double residual = std::fabs(workDual[j] + exact_dual);
    norm_dual += std::fabs(exact_dual);
    norm_delta_dual += residual;
    if (residual > 1e10)
      hgLogDev(options.log_options, HgLogType::kWarning, "Row %4d: ExactDual = %11.4g; WorkDual = %11.4g; Residual = %11.4g\n",
               i, exact_dual, workDual[j], residual);
    dual_objective += active_value * exact_dual;
  }
  // The drift is relative once the norm of the exact duals reaches 1 and absolute below that, so
  // tiny duals do not blow up the ratio. It leads to a warning and does not change the result.
  const double relative_delta = norm_dual >= 1 ? norm_delta_dual / norm_dual : norm_delta_dual;
  if (relative_delta > 1e-3)
    hgLogDev(options.log_options, HgLogType::kWarning, "||exact dual vector|| = %g; ||delta dual vector|| = %g: ratio = %g\n",
             norm_dual, norm_delta_dual, relative_delta);
  return dual_objective.value() * ekk.cost_scale_;
}

}  // namespace vavo
