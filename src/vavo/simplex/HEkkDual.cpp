#include "vavo/simplex/HEkkDual.hpp"

#include <algorithm>
#include <cmath>

#include "vavo/io/HgIO.hpp"
#include "vavo/simplex/PrimalSimplexK.hpp"
#include "vavo/simplex/SimplexDataK.hpp"

namespace vavo {

HEkkDual::HEkkDual(SimplexDataK& ekk) : ekk_instance_(ekk), dualRHS(ekk), dualRow(ekk) {
  initialiseInstance();
  initialiseInstanceParallel();
}

void HEkkDual::initialiseInstance() {
  num_col = ekk_instance_.lp_.num_col_;
  num_row = ekk_instance_.lp_.num_row_;
  num_tot = num_col + num_row;
  row_ep.setup(num_row);
  row_ep_refined.setup(num_row);
  row_ap.setup(num_col);
  col_aq.setup(num_row);
  col_BFRT.setup(num_row);
  col_DSE.setup(num_row);
  dualRHS.setup();
  dualRow.setup();
}

int HEkkDual::edgeWeightMode() const {
  const int s = ekk_instance_.info_.dual_edge_weight_strategy;
  if (s == kSimplexEdgeWeightStrategyDantzig) return 0;
  if (s == kSimplexEdgeWeightStrategyDevex) return 1;
  return 2;
}

int HEkkDual::countNonBoxedDualInfeasibilities() {
  const HgSimplexInfo& info = ekk_instance_.info_;
  const double tol = ekk_instance_.options_->dual_feasibility_tolerance;
  int count = 0;
  for (int v = 0; v < num_tot; v++) {
    if (!ekk_instance_.basis_.nonbasicFlag_[v]) continue;
    const double lo = info.workLower_[v], up = info.workUpper_[v];
    const double d = info.workDual_[v];
    if (lo == -kHgInf && up == kHgInf) {
      if (std::fabs(d) > tol) count++;
    } else if (lo == -kHgInf) {
      if (d > tol) count++;  // at upper: needs d <= 0
    } else if (up == kHgInf) {
      if (d < -tol) count++;  // at lower: needs d >= 0
    }
  }
  return count;
}

void HEkkDual::initialiseSolve(bool force_phase2) {
  force_phase2_ = force_phase2;
  edge_weight_mode = edgeWeightMode();
  SimplexDataK& ekk = ekk_instance_;
  const bool perturb = !force_phase2 && ekk.options_->dual_simplex_cost_perturbation_multiplier > 0;
  ekk.initialiseCost(SimplexAlgorithm::kDual, kSolvePhase2, perturb);
  ekk.initialiseBound(SimplexAlgorithm::kDual, kSolvePhase2);
  ekk.initialiseNonbasicValueAndMove();
  ekk.computeFactor();
  if (edge_weight_mode == 2) {
    if (!ekk.status_.has_dual_steepest_edge_weights) ekk.computeDualSteepestEdgeWeights();
  } else {
    ekk.dual_edge_weight_.assign(num_row, 1.0);
    ekk.status_.has_dual_steepest_edge_weights = false;
  }
  ekk.computeDual();
  HgSimplexAnalysis& analysis = ekk.analysis_;
  analysis.simplex_strategy = simplex_strategy;
  analysis.edge_weight_mode = edge_weight_mode;
  // Per-iteration analysis only when a record or the verbose iteration log asks for it.
  analyse_iterations_ = analysis.analyse_simplex_summary_data || ekk.options_->log_dev_level > 2;
}

void HEkkDual::iterationAnalysisData() {
  SimplexDataK& ekk = ekk_instance_;
  HgSimplexAnalysis& a = ekk.analysis_;
  const HgSimplexInfo& info = ekk.info_;
  a.simplex_strategy = simplex_strategy;
  a.edge_weight_mode = edge_weight_mode;
  a.solve_phase = solve_phase;
  a.simplex_iteration_count = ekk.iteration_count_;
  a.row_out = row_out;
  a.variable_out = variable_out;
  a.variable_in = variable_in;
  a.rebuild_reason = rebuild_reason;
  a.delta_primal = delta_primal;
  a.theta_primal = theta_primal;
  a.theta_dual = theta_dual;
  a.alpha_col = alpha_col;
  a.alpha_row = alpha_row;
  a.numerical_trouble = numerical_trouble;
  a.objective_value = info.dual_objective_value;
  a.copyInfoDensities(info);
  a.min_concurrency = info.min_concurrency;
  a.num_concurrency = info.num_concurrency;
  a.max_concurrency = info.max_concurrency;
}

void HEkkDual::iterationAnalysis() {
  SimplexDataK& ekk = ekk_instance_;
  HgSimplexAnalysis& a = ekk.analysis_;
  const bool log_iteration = ekk.options_->log_dev_level > 2;
  iterationAnalysisData();
  if (log_iteration) ekk.computeInfeasibilitiesForReporting(SimplexAlgorithm::kDual, solve_phase);
  if (log_iteration) a.iterationReport();
  if (a.analyse_simplex_summary_data) a.iterationRecord();
}

void HEkkDual::reportRebuild(int reason_for_rebuild) {
  iterationAnalysisData();
  ekk_instance_.reportRebuild(SimplexAlgorithm::kDual, solve_phase, reason_for_rebuild);
}

bool HEkkDual::exitOnBailout() { return ekk_instance_.bailout(); }

HgStatus HEkkDual::solve(bool force_phase2) {
  SimplexDataK& ekk = ekk_instance_;
  initialiseSolve(force_phase2);
  if (ekk.debugOkForSolve(SimplexAlgorithm::kDual, kSolvePhase2) == HgDebugStatus::kLogicalError)
    return HgStatus::Error;
  if (exitOnBailout()) return HgStatus::Warning;
  solve_phase = countNonBoxedDualInfeasibilities() > 0 ? kSolvePhase1 : kSolvePhase2;
  int phase1_rounds = 0;
  int free_phase1_returns = 0;
  while (true) {
    if (solve_phase == kSolvePhase1) {
      ekk.initialiseBound(SimplexAlgorithm::kDual, kSolvePhase1);
      ekk.initialiseNonbasicValueAndMove();
      solvePhase(kSolvePhase1);
      if (solve_phase == kSolvePhaseExit) return HgStatus::Warning;
      if (solve_phase == kSolvePhaseError) return HgStatus::Error;
      // Back to the real bounds: any remaining non-boxed dual infeasibility proves the LP is not
      // dual feasible, and the primal simplex settles unbounded or infeasible.
      ekk.initialiseBound(SimplexAlgorithm::kDual, kSolvePhase2);
      ekk.initialiseNonbasicValueAndMove();
      ekk.computeDual();
      shiftFreeDualsIntoCosts();
      if (countNonBoxedDualInfeasibilities() > 0) {
        // Costs as given, then the primal simplex settles unbounded or infeasible.
        if (ekk.info_.costs_perturbed && phase1_rounds++ == 0) {
          ekk.initialiseCost(SimplexAlgorithm::kDual, kSolvePhase2, false);
          ekk.computeDual();
          if (countNonBoxedDualInfeasibilities() > 0) continue;
        }
        PrimalSimplexK primal(ekk);
        return primal.solve(false);
      }
      solve_phase = kSolvePhase2;
    }
    solvePhase(kSolvePhase2);
    if (solve_phase == kSolvePhaseExit) return HgStatus::Warning;
    if (solve_phase == kSolvePhaseError) return HgStatus::Error;
    if (solve_phase == kSolvePhase1) {
      // A free variable lost dual feasibility. Each return shifts the free duals to zero, so
      // endless returns mean numerical trouble.
      if (++free_phase1_returns > 100) {
        ekk.model_status_ = HgModelStatus::kUnknown;
        return HgStatus::Warning;
      }
      continue;
    }
    break;
  }
  if (ekk.model_status_ == HgModelStatus::kInfeasible || ekk.model_status_ == HgModelStatus::kObjectiveBound)
    return HgStatus::Ok;
  return cleanup();
}

// Optimal for the perturbed costs: remove the perturbation; remaining dual infeasibilities are
// removed by the primal simplex from this basis.
HgStatus HEkkDual::cleanup() {
  SimplexDataK& ekk = ekk_instance_;
  ekk.initialiseCost(SimplexAlgorithm::kDual, kSolvePhase2, false);
  ekk.initialiseBound(SimplexAlgorithm::kDual, kSolvePhase2);
  ekk.computeDual();
  ekk.computePrimal();
  ekk.computeSimplexInfeasible();
  if (ekk.info_.num_dual_infeasibilities == 0 && ekk.info_.num_primal_infeasibilities == 0) {
    ekk.model_status_ = HgModelStatus::kOptimal;
    return HgStatus::Ok;
  }
  if (ekk.cleanup_depth_ > 0) {
    ekk.model_status_ = HgModelStatus::kUnknown;
    return HgStatus::Warning;
  }
  ekk.cleanup_depth_++;
  HgStatus status;
  if (ekk.info_.num_primal_infeasibilities == 0) {
    PrimalSimplexK primal(ekk);
    status = primal.solve(true);
  } else {
    // Primal infeasible after the clean-up: the dual without perturbation settles it.
    HEkkDual dual(ekk);
    status = dual.solve(true);
  }
  ekk.cleanup_depth_--;
  return status;
}

// Leaving phase 1: the dual of every nonbasic free variable goes into its cost, so that phase 2
// starts with those duals at zero.
void HEkkDual::shiftFreeDualsIntoCosts() {
  SimplexDataK& ekk = ekk_instance_;
  HgSimplexInfo& info = ekk.info_;
  const HgLp& lp = ekk.lp_;
  for (int v = 0; v < num_tot; v++) {
    if (!ekk.basis_.nonbasicFlag_[v]) continue;
    const double lo = v < num_col ? lp.col_lower_[v] : lp.row_lower_[v - num_col];
    const double up = v < num_col ? lp.col_upper_[v] : lp.row_upper_[v - num_col];
    if (lo != -kHgInf || up != kHgInf) continue;
    const double d = info.workDual_[v];
    if (d == 0) continue;
    info.workCost_[v] -= d;
    info.workDual_[v] = 0;
    info.costs_shifted = true;
  }
}

void HEkkDual::correctDualInfeasibilities() {
  // Boxed variables flip to the bound their dual sign asks for; one-sided ones get their cost
  // shifted; a dual infeasible free variable is only counted: it sends the solve back to phase 1.
  SimplexDataK& ekk = ekk_instance_;
  HgSimplexInfo& info = ekk.info_;
  const double tol = ekk.options_->dual_feasibility_tolerance;
  ekk.computeDualInfeasibleWithFlips();
  dual_infeasibility_count = 0;
  for (int v = 0; v < num_tot; v++) {
    if (!ekk.basis_.nonbasicFlag_[v]) continue;
    const double lo = info.workLower_[v], up = info.workUpper_[v];
    if (lo == up) continue;
    if (lo > -kHgInf && up < kHgInf) continue;
    const double d = info.workDual_[v];
    const int8_t move = ekk.basis_.nonbasicMove_[v];
    double shift = 0;
    if (lo == -kHgInf && up == kHgInf) {
      if (std::fabs(d) >= tol) dual_infeasibility_count++;
    } else if (move * d < -tol) {
      // Onto the feasible side by one to two tolerances, so that the next ratio tests see it there.
      shift = move * (1 + ekk.random_.fraction()) * tol - d;
    }
    if (shift != 0) {
      // Into the cost itself: the shift of a zero dual step is the one a leaving variable gives back.
      info.workCost_[v] += shift;
      info.workDual_[v] += shift;
      info.costs_shifted = true;
    }
  }
}

void HEkkDual::rebuild() {
  SimplexDataK& ekk = ekk_instance_;
  HgSimplexAnalysis& analysis = ekk.analysis_;
  analysis.simplexTimerStart(DualRebuildClock);
  const int reason_for_rebuild = rebuild_reason;
  ekk.clearBadBasisChangeTabooFlag();
  if (ekk.info_.update_count > 0 || !ekk.status_.has_invert) {
    // A singular basis goes back to the last nonsingular one (or is repaired with logicals).
    if (!ekk.getNonsingularInverse() || ekk.info_.backtracking_) {
      num_singular_rebuilds++;
      if (edge_weight_mode == 2 && !ekk.info_.backtracking_) ekk.computeDualSteepestEdgeWeights();
    }
  }
  analysis.simplexTimerStart(ComputeDualClock);
  ekk.computeDual();
  analysis.simplexTimerStop(ComputeDualClock);
  analysis.simplexTimerStart(CorrectDualClock);
  if (solve_phase == kSolvePhase2) {
    correctDualInfeasibilities();
  } else {
    ekk.computeDualInfeasibleWithFlips();
  }
  analysis.simplexTimerStop(CorrectDualClock);
  analysis.simplexTimerStart(ComputePrimalClock);
  ekk.computePrimal();
  analysis.simplexTimerStop(ComputePrimalClock);
  analysis.simplexTimerStart(CollectPrIfsClock);
  dualRHS.createArrayOfPrimalInfeasibilities();
  analysis.simplexTimerStop(CollectPrIfsClock);
  analysis.simplexTimerStart(ComputeDuObjClock);
  ekk.computeDualObjectiveValue(solve_phase);
  analysis.simplexTimerStop(ComputeDuObjClock);
  ekk.status_.has_fresh_rebuild = true;
  if (ekk.options_->debug_level > 0) {
    ekk.debugSimplex("HEkkDual::rebuild", SimplexAlgorithm::kDual, solve_phase);
    if (edge_weight_mode == 2) ekk.devDebugDualSteepestEdgeWeights("HEkkDual::rebuild");
  }
  reportRebuild(reason_for_rebuild);
  rebuild_reason = kRebuildReasonNo;
  analysis.simplexTimerStop(DualRebuildClock);
}

void HEkkDual::solvePhase(int phase) {
  SimplexDataK& ekk = ekk_instance_;
  const int phase_clock = phase == kSolvePhase1 ? SimplexDualPhase1Clock : SimplexDualPhase2Clock;
  ekk.analysis_.simplexTimerStart(phase_clock);
  solvePhaseRun(phase);
  ekk.analysis_.simplexTimerStop(phase_clock);
}

void HEkkDual::solvePhaseRun(int phase) {
  SimplexDataK& ekk = ekk_instance_;
  solve_phase = phase;
  rebuild_reason = kRebuildReasonNo;
  int optimal_checks = 0;
  int unbounded_checks = 0;
  int stalled_rebuilds = 0;  // rebuilds in a row without an iteration: numerical trouble
  int last_iteration_count = -1;
  while (true) {
    if (ekk.iteration_count_ == last_iteration_count) {
      if (++stalled_rebuilds > 20) {
        hgLogDev(ekk.options_->log_options, HgLogType::kWarning, "Dual simplex stalled: %s\n",
                 SimplexDataK::rebuildReason(rebuild_reason).c_str());
        ekk.model_status_ = HgModelStatus::kUnknown;
        solve_phase = kSolvePhaseExit;
        return;
      }
    } else {
      stalled_rebuilds = 0;
      last_iteration_count = ekk.iteration_count_;
    }
    rebuild();
    if (phase == kSolvePhase2 && dual_infeasibility_count > 0) {
      solve_phase = kSolvePhase1;
      return;
    }
    // Bound on the objective: the dual objective only grows in phase 2 without perturbation.
    if (phase == kSolvePhase2 && ekk.options_->objective_bound < kHgInf && !ekk.info_.costs_perturbed &&
        !ekk.info_.costs_shifted && ekk.lp_.sense_ == ObjSense::kMinimize &&
        ekk.info_.dual_objective_value > ekk.options_->objective_bound) {
      ekk.model_status_ = HgModelStatus::kObjectiveBound;
      solve_phase = kSolvePhaseOptimal;
      return;
    }
    if (simplex_strategy == kSimplexStrategyDualMulti) multi_chooseAgain = 1;
    while (true) {
      if (exitOnBailout()) {
        // Minor iterations still pending are completed first: the basis, factor and primal values
        // then agree again.
        if (simplex_strategy == kSimplexStrategyDualMulti && !multi_chooseAgain && multi_nFinish > 0) {
          multi_chooseAgain = 1;
          majorUpdate();
        }
        solve_phase = kSolvePhaseExit;
        return;
      }
      if (simplex_strategy == kSimplexStrategyDualTasks)
        iterateTasks();
      else if (simplex_strategy == kSimplexStrategyDualMulti)
        iterateMulti();
      else
        iterate();
      if (rebuild_reason == kRebuildReasonPossiblyDualUnbounded && phase == kSolvePhase2 &&
          simplex_strategy != kSimplexStrategyDualMulti) {
        assessPossiblyDualUnbounded();
        if (solve_phase != kSolvePhase2) return;
      }
      if (rebuild_reason) break;
    }
    if (rebuild_reason == kRebuildReasonPossiblyOptimal) {
      if (ekk.status_.has_fresh_rebuild && ekk.tabooBadBasisChange()) {
        // Fresh data and every row left is taboo: no move remains.
        ekk.model_status_ = HgModelStatus::kUnknown;
        solve_phase = kSolvePhaseExit;
        return;
      }
      if (ekk.status_.has_fresh_rebuild || optimal_checks++ > 2) {
        solve_phase = kSolvePhaseOptimal;
        return;
      }
      continue;
    }
    if (rebuild_reason == kRebuildReasonPossiblyDualUnbounded) {
      // Phase 2 checks the row once the rebuild has made the data fresh.
      if (phase == kSolvePhase2 && simplex_strategy != kSimplexStrategyDualMulti) continue;
      if (ekk.status_.has_fresh_rebuild || unbounded_checks++ > 2) {
        if (phase == kSolvePhase2 && ekk.proofOfPrimalInfeasibility()) {
          ekk.model_status_ = HgModelStatus::kInfeasible;
          solve_phase = kSolvePhaseOptimal;
          return;
        }
        // Not a proof on the LP itself: treat the row as unusable for now.
        if (unbounded_checks > 4) {
          ekk.model_status_ = HgModelStatus::kUnknown;
          solve_phase = kSolvePhaseExit;
          return;
        }
        ekk.status_.has_dual_ray = false;
      }
      continue;
    }
    if (num_singular_rebuilds > 50) {
      ekk.model_status_ = HgModelStatus::kSolveError;
      solve_phase = kSolvePhaseError;
      return;
    }
  }
}

// On fresh data the row either proves the LP primal infeasible or is made taboo, and iterating
// goes on without it; on updated data the rebuild comes first.
void HEkkDual::assessPossiblyDualUnbounded() {
  SimplexDataK& ekk = ekk_instance_;
  if (!ekk.status_.has_fresh_rebuild || row_out < 0) return;
  if (ekk.proofOfPrimalInfeasibility()) {
    ekk.model_status_ = HgModelStatus::kInfeasible;
    solve_phase = kSolvePhaseOptimal;
    return;
  }
  ekk.status_.has_dual_ray = false;
  ekk.addBadBasisChange(row_out, variable_out, variable_in, BadBasisChangeReason::kFailedInfeasibilityProof, true);
  rebuild_reason = kRebuildReasonNo;
}

void HEkkDual::iterate() {
  HgSimplexAnalysis& analysis = ekk_instance_.analysis_;
  analysis.simplexTimerStart(IterateClock);
  iterateSteps();
  analysis.simplexTimerStop(IterateClock);
}

void HEkkDual::iterateSteps() {
  HgSimplexAnalysis& analysis = ekk_instance_.analysis_;
  analysis.simplexTimerStart(ChuzrClock);
  chooseRow();
  analysis.simplexTimerStop(ChuzrClock);
  if (rebuild_reason) return;
  analysis.simplexTimerStart(ChuzcClock);
  chooseColumn();
  analysis.simplexTimerStop(ChuzcClock);
  if (rebuild_reason) return;
  // A change that cycles or was found bad is made taboo: the iteration ends and the next row choice
  // passes over its row.
  if (ekk_instance_.isBadBasisChange(SimplexAlgorithm::kDual, variable_in, row_out, rebuild_reason)) return;
  analysis.simplexTimerStart(FtranClock);
  updateFtran();
  analysis.simplexTimerStop(FtranClock);
  analysis.simplexTimerStart(VerifyClock);
  updateVerify();
  analysis.simplexTimerStop(VerifyClock);
  if (rebuild_reason) return;
  analysis.simplexTimerStart(FtranDseClock);
  if (edge_weight_mode == 2) updateFtranDSE();
  analysis.simplexTimerStop(FtranDseClock);
  analysis.simplexTimerStart(FtranBfrtClock);
  updateFtranBFRT();
  analysis.simplexTimerStop(FtranBfrtClock);
  analysis.simplexTimerStart(UpdateDualClock);
  updateDual();
  analysis.simplexTimerStop(UpdateDualClock);
  analysis.simplexTimerStart(UpdatePrimalClock);
  updatePrimal();
  analysis.simplexTimerStop(UpdatePrimalClock);
  analysis.simplexTimerStart(UpdatePivotsClock);
  updatePivots();
  analysis.simplexTimerStop(UpdatePivotsClock);
  countIteration();
  if (analyse_iterations_) iterationAnalysis();
}

void HEkkDual::countIteration() {
  SimplexDataK& ekk = ekk_instance_;
  ekk.iteration_count_++;
  if (solve_phase == kSolvePhase1)
    ekk.info_.dual_phase1_iteration_count++;
  else
    ekk.info_.dual_phase2_iteration_count++;
}

void HEkkDual::chooseRow() {
  SimplexDataK& ekk = ekk_instance_;
  ekk.applyTabooRowOut(dualRHS.work_infeasibility, 0);
  dualRHS.chooseNormal(&row_out);
  ekk.unapplyTabooRowOut(dualRHS.work_infeasibility);
  if (row_out < 0) {
    rebuild_reason = kRebuildReasonPossiblyOptimal;
    return;
  }
  variable_out = ekk.basis_.basicIndex_[row_out];
  const double x = ekk.info_.baseValue_[row_out];
  if (x < ekk.info_.baseLower_[row_out]) {
    delta_primal = x - ekk.info_.baseLower_[row_out];
    move_out = -1;
  } else {
    delta_primal = x - ekk.info_.baseUpper_[row_out];
    move_out = 1;
  }
  row_ep.clear();
  row_ep.count = 1;
  row_ep.index[0] = row_out;
  row_ep.array[row_out] = 1;
  row_ep.packFlag = true;
  HgSimplexAnalysis& analysis = ekk.analysis_;
  analysis.simplexTimerStart(BtranClock);
  if (analysis.analyse_simplex_summary_data)
    analysis.operationRecordBefore(kSimplexOperationTypeBtranEp, row_ep, ekk.info_.row_ep_density);
  ekk.simplex_nla_.btran(row_ep, ekk.info_.row_ep_density);
  if (analysis.analyse_simplex_summary_data) analysis.operationRecordAfter(kSimplexOperationTypeBtranEp, row_ep);
  analysis.simplexTimerStop(BtranClock);
  ekk.updateOperationResultDensity(static_cast<double>(row_ep.count) / num_row, ekk.info_.row_ep_density);
  if (edge_weight_mode == 2) {
    computed_edge_weight = row_ep.norm2();
    ekk.dual_edge_weight_[row_out] = computed_edge_weight;
  }
}

void HEkkDual::chooseColumn(const HVector& ep) {
  SimplexDataK& ekk = ekk_instance_;
  ekk.tableauRowPrice(false, ep, row_ap);
  dualRow.clear();
  dualRow.workDelta = delta_primal;
  dualRow.chooseMakepack(&row_ap, 0);
  chooseColumnFinish(ep);
}

void HEkkDual::chooseColumnFinish(const HVector& ep) {
  SimplexDataK& ekk = ekk_instance_;
  dualRow.chooseMakepack(&ep, num_col);
  const double value_scale = ekk.getValueScale(dualRow.packCount, dualRow.packValue);
  const double growth_tolerance = ekk.options_->dual_simplex_pivot_growth_tolerance;
  const HVector* row = &ep;
  for (int attempt = 0;; attempt++) {
    dualRow.choosePossible();
    variable_in = -1;
    // No candidate, or one already dual infeasible beyond the tolerance: the row may be a dual ray.
    if (dualRow.workTheta <= 0 || dualRow.workCount == 0) {
      recordDualRay(*row);
      rebuild_reason = kRebuildReasonPossiblyDualUnbounded;
      return;
    }
    if (dualRow.chooseFinal() < 0 || dualRow.workPivot < 0) {
      rebuild_reason = kRebuildReasonChooseColumnFail;
      return;
    }
    if (growth_tolerance < std::fabs(value_scale * dualRow.workAlpha)) break;
    // A pivot tiny against the row: first the row is recomputed more accurately, then such pivots
    // are dropped one by one.
    if (attempt == 0) {
      ekk.analysis_.num_improve_choose_column_row_call++;
      row = &improveChooseColumnRow(ep);
    } else {
      ekk.analysis_.num_remove_pivot_from_pack++;
      for (int k = 0; k < dualRow.packCount; k++) {
        if (dualRow.packIndex[k] != dualRow.workPivot) continue;
        dualRow.packCount--;
        dualRow.packIndex[k] = dualRow.packIndex[dualRow.packCount];
        dualRow.packValue[k] = dualRow.packValue[dualRow.packCount];
        break;
      }
    }
    dualRow.workPivot = -1;
    if (dualRow.packCount == 0) {
      // Nothing left to pivot on: handled as a row without candidates.
      recordDualRay(*row);
      rebuild_reason = kRebuildReasonPossiblyDualUnbounded;
      return;
    }
  }
  variable_in = dualRow.workPivot;
  alpha_row = dualRow.workAlpha;
  theta_dual = dualRow.workTheta;
}

// The BTRAN refined by one step and the row priced in double-double, then packed again. While
// tasks may still read row_ep the refinement works on a copy.
const HVector& HEkkDual::improveChooseColumnRow(const HVector& ep) {
  SimplexDataK& ekk = ekk_instance_;
  HVector* refined = &row_ep;
  if (&ep != &row_ep || simplex_strategy == kSimplexStrategyDualTasks) {
    row_ep_refined.copy(&ep);
    refined = &row_ep_refined;
  }
  ekk.unitBtranIterativeRefinement(row_out, *refined);
  ekk.tableauRowPrice(true, *refined, row_ap);
  dualRow.clear();
  dualRow.workDelta = delta_primal;
  dualRow.chooseMakepack(&row_ap, 0);
  dualRow.chooseMakepack(refined, num_col);
  return *refined;
}

void HEkkDual::recordDualRay(const HVector& row_ep) {
  SimplexDataK& ekk = ekk_instance_;
  ekk.dual_ray_record_.index = row_out;
  ekk.dual_ray_record_.sign = delta_primal < 0 ? 1 : -1;
  ekk.dual_ray_record_.value.assign(num_row, 0.0);
  const double sign = ekk.dual_ray_record_.sign;
  for (int k = 0; k < row_ep.count; k++) {
    const int i = row_ep.index[k];
    ekk.dual_ray_record_.value[i] = sign * row_ep.array[i];
  }
  ekk.dual_ray_record_.scaled = ekk.lp_.is_scaled_;
  ekk.status_.has_dual_ray = true;
}

void HEkkDual::updateFtran() {
  SimplexDataK& ekk = ekk_instance_;
  col_aq.clear();
  col_aq.packFlag = true;
  ekk.lp_.a_matrix_.collectAj(col_aq, variable_in, 1);
  HgSimplexAnalysis& analysis = ekk.analysis_;
  if (analysis.analyse_simplex_summary_data)
    analysis.operationRecordBefore(kSimplexOperationTypeFtran, col_aq, ekk.info_.col_aq_density);
  ekk.simplex_nla_.ftran(col_aq, ekk.info_.col_aq_density);
  if (analysis.analyse_simplex_summary_data) analysis.operationRecordAfter(kSimplexOperationTypeFtran, col_aq);
  ekk.updateOperationResultDensity(static_cast<double>(col_aq.count) / num_row, ekk.info_.col_aq_density);
  alpha_col = col_aq.array[row_out];
}

void HEkkDual::updateVerify() {
  SimplexDataK& ekk = ekk_instance_;
  double measure = 0;
  const bool trouble = std::fabs(alpha_col) < 1e-11 ||
                       ekk.reinvertOnNumericalTrouble("HEkkDual::updateVerify", measure, alpha_col, alpha_row, 1e-7);
  numerical_trouble = measure;
  if (trouble) {
    rebuild_reason = kRebuildReasonPossiblySingularBasis;
    if (!ekk.status_.has_fresh_invert) return;
    // Fresh factor and still no agreement: take the column's value.
    if (std::fabs(alpha_col) < 1e-11) return;
    rebuild_reason = kRebuildReasonNo;
  }
}

void HEkkDual::updateFtranDSE() {
  SimplexDataK& ekk = ekk_instance_;
  col_DSE.copy(&row_ep);
  col_DSE.packFlag = false;
  ekk.simplex_nla_.ftran(col_DSE, ekk.info_.row_DSE_density);
  ekk.updateOperationResultDensity(static_cast<double>(col_DSE.count) / num_row, ekk.info_.row_DSE_density);
}

void HEkkDual::updateFtranBFRT() {
  SimplexDataK& ekk = ekk_instance_;
  dualRow.updateFlip(&col_BFRT);
  if (col_BFRT.count > 0) {
    ekk.simplex_nla_.ftran(col_BFRT, ekk.info_.col_aq_density);
    dualRHS.updatePrimal(&col_BFRT, 1);
  }
}

void HEkkDual::updateDual() {
  SimplexDataK& ekk = ekk_instance_;
  if (theta_dual == 0)
    shiftCost(variable_in, -ekk.info_.workDual_[variable_in]);
  else
    dualRow.updateDual(theta_dual);
  ekk.info_.workDual_[variable_out] = -theta_dual;
  ekk.info_.workDual_[variable_in] = 0;
  shiftBack(variable_out);
}

// A zero dual step leaves the entering dual where it is: its cost takes the dual, so that the duals
// recomputed at the next rebuild agree with the zero it gets in the basis.
void HEkkDual::shiftCost(int variable, double amount) {
  SimplexDataK& ekk = ekk_instance_;
  if (amount == 0) return;
  ekk.info_.costs_shifted = true;
  ekk.info_.workShift_[variable] += amount;
  HgSimplexAnalysis& a = ekk.analysis_;
  a.num_single_cost_shift++;
  a.net_num_single_cost_shift++;
  a.sum_single_cost_shift += std::fabs(amount);
  a.max_single_cost_shift = std::max(a.max_single_cost_shift, std::fabs(amount));
}

// Leaving the basis, a variable gives its shift back.
void HEkkDual::shiftBack(int variable) {
  SimplexDataK& ekk = ekk_instance_;
  double& shift = ekk.info_.workShift_[variable];
  if (shift == 0) return;
  ekk.info_.workDual_[variable] -= shift;
  shift = 0;
  ekk.analysis_.net_num_single_cost_shift--;
}

void HEkkDual::updatePrimal() {
  SimplexDataK& ekk = ekk_instance_;
  HgSimplexInfo& info = ekk.info_;
  const double x = info.baseValue_[row_out];
  const double bound = move_out < 0 ? info.baseLower_[row_out] : info.baseUpper_[row_out];
  delta_primal = x - bound;
  theta_primal = delta_primal / alpha_col;
  dualRHS.updatePrimal(&col_aq, theta_primal);
  ekk.updateBadBasisChange(col_aq, theta_primal);
  // Edge weights before the basis changes.
  if (edge_weight_mode == 2) {
    const double new_pivotal_edge_weight = std::max(computed_edge_weight / (alpha_col * alpha_col), 1e-4);
    const double Kai = -2 / alpha_col;
    ekk.updateDualSteepestEdgeWeights(row_out, variable_in, &col_aq, new_pivotal_edge_weight, Kai,
                                      col_DSE.array.data());
    ekk.dual_edge_weight_[row_out] = new_pivotal_edge_weight;
  } else if (edge_weight_mode == 1) {
    const double new_pivotal_edge_weight =
        std::max(1.0, ekk.dual_edge_weight_[row_out] / (alpha_col * alpha_col));
    ekk.updateDualDevexWeights(&col_aq, new_pivotal_edge_weight);
    ekk.dual_edge_weight_[row_out] = new_pivotal_edge_weight;
  }
}

void HEkkDual::updatePivots() {
  SimplexDataK& ekk = ekk_instance_;
  HgSimplexInfo& info = ekk.info_;
  const double entering_value = info.workValue_[variable_in] + theta_primal;
  int hint = 0;
  ekk.updateFactor(&col_aq, &row_ep, &row_out, &hint);
  ekk.updatePivots(variable_in, row_out, move_out);
  dualRHS.updatePivots(row_out, entering_value);
  ekk.status_.has_fresh_rebuild = false;
  if (hint) rebuild_reason = kRebuildReasonUpdateLimitReached;
}

}  // namespace vavo
