#include "vavo/simplex/PrimalSimplexK.hpp"

#include <algorithm>
#include <cmath>

#include "vavo/io/HgIO.hpp"
#include "vavo/simplex/SimplexDataK.hpp"

namespace vavo {

PrimalSimplexK::PrimalSimplexK(SimplexDataK& ekk) : ekk_instance_(ekk) { initialiseInstance(); }

void PrimalSimplexK::initialiseInstance() {
  num_col = ekk_instance_.lp_.num_col_;
  num_row = ekk_instance_.lp_.num_row_;
  num_tot = num_col + num_row;
  col_aq.setup(num_row);
  row_ep.setup(num_row);
  row_ap.setup(num_col);
  col_steepest_edge.setup(num_row);
  edge_weight_.assign(num_tot, 1.0);
  devex_reference_.assign(num_tot, 0);
  phase1_cost_.assign(num_row, 0.0);
  const int s = ekk_instance_.info_.primal_edge_weight_strategy;
  edge_weight_mode = s == kSimplexEdgeWeightStrategyDantzig ? 0 : s == kSimplexEdgeWeightStrategySteepestEdge ? 2 : 1;
}

void PrimalSimplexK::initialiseEdgeWeights() {
  if (edge_weight_mode == 2)
    computePrimalSteepestEdgeWeights();
  else
    initialiseDevexFramework();
}

// Dantzig keeps these unit weights for good; Devex measures against the nonbasic variables of now.
void PrimalSimplexK::initialiseDevexFramework() {
  std::fill(edge_weight_.begin(), edge_weight_.end(), 1.0);
  const int8_t* flag = ekk_instance_.basis_.nonbasicFlag_.data();
  for (int v = 0; v < num_tot; v++) devex_reference_[v] = flag[v] ? 1 : 0;
  num_devex_iterations = 0;
  bad_devex_weight_count = 0;
}

HgStatus PrimalSimplexK::solve(bool force_phase2) {
  SimplexDataK& ekk = ekk_instance_;
  const bool perturb = !force_phase2 && ekk.options_->primal_simplex_bound_perturbation_multiplier > 0;
  ekk.initialiseCost(SimplexAlgorithm::kPrimal, kSolvePhase2);
  ekk.initialiseBound(SimplexAlgorithm::kPrimal, kSolvePhase2, perturb);
  ekk.initialiseNonbasicValueAndMove();
  ekk.status_.has_dual_steepest_edge_weights = false;
  initialiseEdgeWeights();
  HgSimplexAnalysis& analysis = ekk.analysis_;
  analysis.simplex_strategy = kSimplexStrategyPrimal;
  analysis.edge_weight_mode = edge_weight_mode;
  analyse_iterations_ = analysis.analyse_simplex_summary_data || ekk.options_->log_dev_level > 2;
  if (ekk.options_->debug_level > 0) {
    // The readiness check wants the factor the first rebuild would make.
    if (!ekk.status_.has_invert && ekk.computeFactor() > 0) initialiseEdgeWeights();
    if (ekk.debugOkForSolve(SimplexAlgorithm::kPrimal, kSolvePhase2) == HgDebugStatus::kLogicalError)
      return HgStatus::Error;
  }
  for (int round = 0; round < 3; round++) {
    rebuild_reason = kRebuildReasonNo;
    int optimal_checks = 0;
    int stalled_rebuilds = 0;  // rebuilds in a row without an iteration: numerical trouble
    int last_iteration_count = -1;
    while (true) {
      if (ekk.iteration_count_ == last_iteration_count) {
        if (++stalled_rebuilds > 20) {
          ekk.model_status_ = HgModelStatus::kUnknown;
          return HgStatus::Warning;
        }
      } else {
        stalled_rebuilds = 0;
        last_iteration_count = ekk.iteration_count_;
      }
      rebuild();
      const int phase_clock = solve_phase == kSolvePhase1 ? SimplexPrimalPhase1Clock : SimplexPrimalPhase2Clock;
      analysis.simplexTimerStart(phase_clock);
      bool bailed_out = false;
      while (true) {
        if (ekk.bailout()) {
          bailed_out = true;
          break;
        }
        iterate();
        if (rebuild_reason) break;
      }
      analysis.simplexTimerStop(phase_clock);
      if (bailed_out) return HgStatus::Warning;
      if (rebuild_reason == kRebuildReasonPossiblyOptimal) {
        if (ekk.status_.has_fresh_rebuild || optimal_checks++ > 2) break;
        continue;
      }
      if (rebuild_reason == kRebuildReasonPossiblyPrimalUnbounded && solve_phase == kSolvePhase1) {
        // Phase 1 is bounded below by zero: only numerical trouble gets here.
        if (optimal_checks++ > 5) {
          ekk.model_status_ = HgModelStatus::kUnknown;
          return HgStatus::Warning;
        }
        continue;
      }
      if (rebuild_reason == kRebuildReasonPossiblyPrimalUnbounded && ekk.status_.has_fresh_rebuild) {
        // Fresh factor, real costs and no limit on the step: unbounded.
        if (ekk.info_.bounds_perturbed) {
          ekk.initialiseBound(SimplexAlgorithm::kPrimal, kSolvePhase2, false);
          ekk.initialiseNonbasicValueAndMove();
          continue;
        }
        recordPrimalRay();
        ekk.model_status_ = HgModelStatus::kUnbounded;
        return HgStatus::Ok;
      }
      if (rebuild_reason == kRebuildReasonPossiblyPrimalUnbounded && optimal_checks++ > 5) {
        recordPrimalRay();
        ekk.model_status_ = HgModelStatus::kUnbounded;
        return HgStatus::Ok;
      }
    }
    if (solve_phase == kSolvePhase1) {
      // No attractive column while infeasible: the phase-1 duals prove infeasibility.
      if (ekk.info_.bounds_perturbed) {
        ekk.initialiseBound(SimplexAlgorithm::kPrimal, kSolvePhase2, false);
        ekk.initialiseNonbasicValueAndMove();
        continue;
      }
      recordFarkasRay();
      ekk.model_status_ = HgModelStatus::kInfeasible;
      return HgStatus::Ok;
    }
    // Optimal: remove the bound perturbation and check that the point stays feasible.
    if (ekk.info_.bounds_perturbed) {
      ekk.initialiseBound(SimplexAlgorithm::kPrimal, kSolvePhase2, false);
      ekk.initialiseNonbasicValueAndMove();
      ekk.computePrimal();
      ekk.computeSimplexPrimalInfeasible();
      if (ekk.info_.num_primal_infeasibilities > 0) continue;
    }
    ekk.computeDual();
    ekk.computeSimplexInfeasible();
    if (ekk.info_.num_dual_infeasibilities > 0 && round < 2) continue;
    ekk.model_status_ = ekk.info_.num_dual_infeasibilities == 0 && ekk.info_.num_primal_infeasibilities == 0
                            ? HgModelStatus::kOptimal
                            : HgModelStatus::kUnknown;
    return ekk.model_status_ == HgModelStatus::kOptimal ? HgStatus::Ok : HgStatus::Warning;
  }
  ekk.model_status_ = HgModelStatus::kUnknown;
  return HgStatus::Warning;
}

void PrimalSimplexK::setPhase1Costs(bool& changed) {
  SimplexDataK& ekk = ekk_instance_;
  HgSimplexInfo& info = ekk.info_;
  const double tol = ekk.options_->primal_feasibility_tolerance;
  changed = false;
  for (int i = 0; i < num_row; i++) {
    const double x = info.baseValue_[i];
    const double c = x < info.baseLower_[i] - tol ? -1.0 : x > info.baseUpper_[i] + tol ? 1.0 : 0.0;
    if (c != phase1_cost_[i]) changed = true;
    phase1_cost_[i] = c;
  }
}

void PrimalSimplexK::rebuild() {
  SimplexDataK& ekk = ekk_instance_;
  ekk.analysis_.simplexTimerStart(PrimalRebuildClock);
  const int reason_for_rebuild = rebuild_reason;
  ekk.clearBadBasisChangeTabooFlag();
  HgSimplexInfo& info = ekk.info_;
  if (info.update_count > 0 || !ekk.status_.has_invert) {
    // A repaired basis has new nonbasic variables: their weights start afresh.
    if (ekk.computeFactor() > 0) initialiseEdgeWeights();
  }
  ekk.computePrimal();
  ekk.computeSimplexPrimalInfeasible();
  int basic_infeasible = 0;
  const double tol = ekk.options_->primal_feasibility_tolerance;
  for (int i = 0; i < num_row; i++)
    if (info.baseValue_[i] < info.baseLower_[i] - tol || info.baseValue_[i] > info.baseUpper_[i] + tol)
      basic_infeasible++;
  solve_phase = basic_infeasible ? kSolvePhase1 : kSolvePhase2;
  if (solve_phase == kSolvePhase1) {
    bool changed;
    setPhase1Costs(changed);
    std::fill(info.workCost_.begin(), info.workCost_.end(), 0.0);
    std::fill(info.workShift_.begin(), info.workShift_.end(), 0.0);
    for (int i = 0; i < num_row; i++) info.workCost_[ekk.basis_.basicIndex_[i]] = phase1_cost_[i];
  } else {
    ekk.initialiseCost(SimplexAlgorithm::kPrimal, kSolvePhase2);
  }
  ekk.computeDual();
  ekk.status_.has_fresh_rebuild = true;
  if (ekk.options_->debug_level > 0) ekk.debugSimplex("PrimalSimplexK::rebuild", SimplexAlgorithm::kPrimal, solve_phase);
  reportRebuild(reason_for_rebuild);
  rebuild_reason = kRebuildReasonNo;
  ekk.analysis_.simplexTimerStop(PrimalRebuildClock);
}

void PrimalSimplexK::iterationAnalysisData() {
  SimplexDataK& ekk = ekk_instance_;
  HgSimplexAnalysis& a = ekk.analysis_;
  const HgSimplexInfo& info = ekk.info_;
  a.simplex_strategy = kSimplexStrategyPrimal;
  a.edge_weight_mode = edge_weight_mode;
  a.solve_phase = solve_phase;
  a.simplex_iteration_count = ekk.iteration_count_;
  a.devex_iteration_count = num_devex_iterations;
  a.row_out = row_out;
  a.variable_out = variable_out;
  a.variable_in = variable_in;
  a.rebuild_reason = rebuild_reason;
  a.delta_primal = 0;
  a.theta_primal = theta_primal;
  a.theta_dual = theta_dual;
  a.alpha_col = alpha_col;
  a.alpha_row = alpha_row;
  a.numerical_trouble = numerical_trouble;
  a.objective_value = info.primal_objective_value;
  a.copyInfoDensities(info);
  if (edge_weight_mode == 1 && num_devex_iterations == 0) a.num_devex_framework++;
}

void PrimalSimplexK::iterationAnalysis() {
  SimplexDataK& ekk = ekk_instance_;
  HgSimplexAnalysis& a = ekk.analysis_;
  iterationAnalysisData();
  if (ekk.options_->log_dev_level > 2) {
    ekk.computeInfeasibilitiesForReporting(SimplexAlgorithm::kPrimal, solve_phase);
    a.iterationReport();
  }
  if (a.analyse_simplex_summary_data) a.iterationRecord();
}

void PrimalSimplexK::reportRebuild(int reason_for_rebuild) {
  iterationAnalysisData();
  ekk_instance_.reportRebuild(SimplexAlgorithm::kPrimal, solve_phase, reason_for_rebuild);
}

void PrimalSimplexK::iterate() {
  SimplexDataK& ekk = ekk_instance_;
  HgSimplexAnalysis& analysis = ekk.analysis_;
  analysis.simplexTimerStart(IterateClock);
  const int before = ekk.iteration_count_;
  iterateSteps();
  if (analyse_iterations_ && ekk.iteration_count_ > before) iterationAnalysis();
  analysis.simplexTimerStop(IterateClock);
}

void PrimalSimplexK::iterateSteps() {
  SimplexDataK& ekk = ekk_instance_;
  HgSimplexAnalysis& analysis = ekk.analysis_;
  analysis.simplexTimerStart(ChuzcPrimalClock);
  chooseColumn();
  analysis.simplexTimerStop(ChuzcPrimalClock);
  if (rebuild_reason) return;
  col_aq.clear();
  col_aq.packFlag = true;
  ekk.lp_.a_matrix_.collectAj(col_aq, variable_in, 1);
  analysis.simplexTimerStart(FtranIterateClock);
  if (analysis.analyse_simplex_summary_data)
    analysis.operationRecordBefore(kSimplexOperationTypeFtran, col_aq, ekk.info_.col_aq_density);
  ekk.simplex_nla_.ftran(col_aq, ekk.info_.col_aq_density);
  if (analysis.analyse_simplex_summary_data) analysis.operationRecordAfter(kSimplexOperationTypeFtran, col_aq);
  analysis.simplexTimerStop(FtranIterateClock);
  ekk.updateOperationResultDensity(static_cast<double>(col_aq.count) / num_row, ekk.info_.col_aq_density);
  analysis.simplexTimerStart(Chuzr1Clock);
  chooseRow();
  analysis.simplexTimerStop(Chuzr1Clock);
  if (rebuild_reason) return;
  HgSimplexInfo& info = ekk.info_;
  if (bound_flip) {
    ekk.flipBound(variable_in);
    updateValues(move_in * theta_primal);
    ekk.iteration_count_++;
    // A bound swap is an iteration of its phase too.
    info.primal_bound_swap++;
    if (solve_phase == kSolvePhase1)
      info.primal_phase1_iteration_count++;
    else
      info.primal_phase2_iteration_count++;
    ekk.status_.has_fresh_rebuild = false;
    if (solve_phase == kSolvePhase1) {
      bool changed;
      setPhase1Costs(changed);
      if (changed) rebuild_reason = kRebuildReasonPossiblyPhase1Feasible;
    }
    return;
  }
  if (ekk.isBadBasisChange(SimplexAlgorithm::kPrimal, variable_in, row_out, rebuild_reason)) return;
  alpha_col = col_aq.array[row_out];
  // Pivotal row for the dual and weight updates.
  row_ep.clear();
  row_ep.count = 1;
  row_ep.index[0] = row_out;
  row_ep.array[row_out] = 1;
  row_ep.packFlag = true;
  analysis.simplexTimerStart(BtranClock);
  if (analysis.analyse_simplex_summary_data)
    analysis.operationRecordBefore(kSimplexOperationTypeBtranEp, row_ep, info.row_ep_density);
  ekk.simplex_nla_.btran(row_ep, info.row_ep_density);
  if (analysis.analyse_simplex_summary_data) analysis.operationRecordAfter(kSimplexOperationTypeBtranEp, row_ep);
  analysis.simplexTimerStop(BtranClock);
  ekk.updateOperationResultDensity(static_cast<double>(row_ep.count) / num_row, info.row_ep_density);
  analysis.simplexTimerStart(PriceClock);
  ekk.tableauRowPrice(false, row_ep, row_ap);
  analysis.simplexTimerStop(PriceClock);
  alpha_row = variable_in < num_col ? row_ap.array[variable_in] : row_ep.array[variable_in - num_col];
  double measure = 0;
  const bool trouble = ekk.reinvertOnNumericalTrouble("PrimalSimplexK::iterate", measure, alpha_col, alpha_row, 1e-7);
  numerical_trouble = measure;
  if (trouble) {
    rebuild_reason = kRebuildReasonPossiblySingularBasis;
    return;
  }
  // Duals.
  analysis.simplexTimerStart(UpdateDualClock);
  theta_dual = info.workDual_[variable_in] / alpha_col;
  for (int k = 0; k < row_ap.count; k++) {
    const int j = row_ap.index[k];
    if (ekk.basis_.nonbasicFlag_[j]) info.workDual_[j] -= theta_dual * row_ap.array[j];
  }
  for (int k = 0; k < row_ep.count; k++) {
    const int i = row_ep.index[k];
    const int v = num_col + i;
    if (ekk.basis_.nonbasicFlag_[v]) info.workDual_[v] -= theta_dual * row_ep.array[i];
  }
  info.workDual_[variable_out] = -theta_dual;
  info.workDual_[variable_in] = 0;
  analysis.simplexTimerStop(UpdateDualClock);
  if (edge_weight_mode == 2) {
    if (ekk.options_->debug_level >= 2) debugPrimalSteepestEdgeWeights();
    updatePrimalSteepestEdgeWeights();
  } else {
    updateDevex();
  }
  // Values.
  const double entering_value = info.workValue_[variable_in] + move_in * theta_primal;
  updateValues(move_in * theta_primal);
  ekk.updateBadBasisChange(col_aq, move_in * theta_primal);
  int hint = 0;
  ekk.updateFactor(&col_aq, &row_ep, &row_out, &hint);
  ekk.updatePivots(variable_in, row_out, move_out);
  info.baseValue_[row_out] = entering_value;
  ekk.iteration_count_++;
  ekk.status_.has_fresh_rebuild = false;
  if (solve_phase == kSolvePhase1)
    info.primal_phase1_iteration_count++;
  else
    info.primal_phase2_iteration_count++;
  if (hint) rebuild_reason = kRebuildReasonUpdateLimitReached;
  if (solve_phase == kSolvePhase1) {
    // The leaving variable's cost and those of rows that became feasible change: recompute duals.
    bool changed;
    setPhase1Costs(changed);
    std::fill(info.workCost_.begin(), info.workCost_.end(), 0.0);
    bool any = false;
    for (int i = 0; i < num_row; i++) {
      info.workCost_[ekk.basis_.basicIndex_[i]] = phase1_cost_[i];
      any = any || phase1_cost_[i] != 0;
    }
    if (!any) {
      rebuild_reason = kRebuildReasonPossiblyPhase1Feasible;
      return;
    }
    ekk.computeDual();
  }
  if (ekk.options_->debug_level >= 2 && edge_weight_mode == 2) debugPrimalSteepestEdgeWeights();
}

void PrimalSimplexK::chooseColumn() {
  SimplexDataK& ekk = ekk_instance_;
  const HgSimplexInfo& info = ekk.info_;
  const double tol = ekk.options_->dual_feasibility_tolerance;
  const int8_t* flag = ekk.basis_.nonbasicFlag_.data();
  const int8_t* move = ekk.basis_.nonbasicMove_.data();
  const double* dual = info.workDual_.data();
  variable_in = -1;
  double best = 0;
  // Entering variables of taboo changes are passed over.
  ekk.applyTabooVariableIn(ekk.info_.workDual_, 0);
  for (int v = 0; v < num_tot; v++) {
    if (!flag[v]) continue;
    const double d = dual[v];
    double infeasibility;
    const int8_t m = move[v];
    if (m == 0) {
      if (info.workLower_[v] == info.workUpper_[v]) continue;
      infeasibility = std::fabs(d);  // free
    } else {
      infeasibility = -m * d;
    }
    if (infeasibility <= tol) continue;
    const double merit = infeasibility * infeasibility;
    if (merit > best * edge_weight_[v]) {
      best = merit / edge_weight_[v];
      variable_in = v;
    }
  }
  ekk.unapplyTabooVariableIn(ekk.info_.workDual_);
  if (variable_in < 0) {
    rebuild_reason = kRebuildReasonPossiblyOptimal;
    return;
  }
  move_in = dual[variable_in] < 0 ? 1 : -1;
}

void PrimalSimplexK::chooseRow() {
  SimplexDataK& ekk = ekk_instance_;
  const HgSimplexInfo& info = ekk.info_;
  const double tol = ekk.options_->primal_feasibility_tolerance;
  const double alpha_tol = info.update_count < 10 ? 1e-9 : info.update_count < 20 ? 1e-8 : 1e-7;
  const double* base = info.baseValue_.data();
  const double* lower = info.baseLower_.data();
  const double* upper = info.baseUpper_.data();
  const bool phase1 = solve_phase == kSolvePhase1;
  // Pass 1: the Harris bound with relaxed bounds.
  double relaxed = kHgInf;
  auto limits = [&](int i, double rate, double& harris, double& exact, int& out_move) -> bool {
    const double x = base[i];
    if (rate > 0) {  // x decreases
      if (phase1 && x < lower[i] - tol) return false;
      const double bound = (phase1 && x > upper[i] + tol) ? upper[i] : lower[i];
      if (bound == -kHgInf) return false;
      harris = (x - bound + tol) / rate;
      exact = (x - bound) / rate;
      out_move = bound == upper[i] && bound != lower[i] ? 1 : -1;
      return true;
    }
    if (phase1 && x > upper[i] + tol) return false;
    const double bound = (phase1 && x < lower[i] - tol) ? lower[i] : upper[i];
    if (bound == kHgInf) return false;
    harris = (bound - x + tol) / -rate;
    exact = (bound - x) / -rate;
    out_move = bound == lower[i] && bound != upper[i] ? -1 : 1;
    return true;
  };
  auto visit = [&](auto&& f) {
    if (col_aq.count < 0 || col_aq.count > 0.4 * num_row) {
      for (int i = 0; i < num_row; i++) f(i);
    } else {
      for (int k = 0; k < col_aq.count; k++) f(col_aq.index[k]);
    }
  };
  visit([&](int i) {
    const double a = col_aq.array[i];
    if (std::fabs(a) < alpha_tol) return;
    double harris, exact;
    int m;
    if (limits(i, move_in * a, harris, exact, m)) relaxed = std::min(relaxed, harris);
  });
  const double range = info.workRange_[variable_in];
  row_out = -1;
  bound_flip = false;
  if (range < relaxed && range < kHgInf) {
    bound_flip = true;
    theta_primal = range;
    return;
  }
  if (relaxed == kHgInf) {
    rebuild_reason = kRebuildReasonPossiblyPrimalUnbounded;
    return;
  }
  // Pass 2: the largest pivot among the rows whose exact ratio is within the Harris bound.
  double best_alpha = 0;
  double best_exact = 0;
  int best_move = 0;
  visit([&](int i) {
    const double a = col_aq.array[i];
    if (std::fabs(a) < alpha_tol) return;
    double harris, exact;
    int m;
    if (!limits(i, move_in * a, harris, exact, m)) return;
    if (exact <= relaxed && std::fabs(a) > best_alpha) {
      best_alpha = std::fabs(a);
      row_out = i;
      best_exact = exact;
      best_move = m;
    }
  });
  if (row_out < 0) {
    rebuild_reason = kRebuildReasonChooseColumnFail;
    return;
  }
  theta_primal = std::max(best_exact, 0.0);
  move_out = best_move;
  variable_out = ekk.basis_.basicIndex_[row_out];
}

void PrimalSimplexK::updateValues(double theta) {
  HgSimplexInfo& info = ekk_instance_.info_;
  if (col_aq.count < 0 || col_aq.count > 0.4 * num_row) {
    for (int i = 0; i < num_row; i++) info.baseValue_[i] -= theta * col_aq.array[i];
  } else {
    for (int k = 0; k < col_aq.count; k++) {
      const int i = col_aq.index[k];
      info.baseValue_[i] -= theta * col_aq.array[i];
    }
  }
}

void PrimalSimplexK::updateDevex() {
  if (edge_weight_mode == 0) return;
  SimplexDataK& ekk = ekk_instance_;
  const int* basic = ekk.basis_.basicIndex_.data();
  const int8_t* ref = devex_reference_.data();
  double p = 0;
  if (col_aq.count < 0 || col_aq.count > 0.4 * num_row) {
    for (int i = 0; i < num_row; i++)
      if (ref[basic[i]]) p += col_aq.array[i] * col_aq.array[i];
  } else {
    for (int k = 0; k < col_aq.count; k++) {
      const int i = col_aq.index[k];
      if (ref[basic[i]]) p += col_aq.array[i] * col_aq.array[i];
    }
  }
  const double in_norm = ref[variable_in] + p;
  if (edge_weight_[variable_in] > 3 * in_norm) bad_devex_weight_count++;
  const double ratio = in_norm / (alpha_col * alpha_col);
  for (int k = 0; k < row_ap.count; k++) {
    const int j = row_ap.index[k];
    const double a = row_ap.array[j];
    edge_weight_[j] = std::max(edge_weight_[j], ref[j] + ratio * a * a);
  }
  for (int k = 0; k < row_ep.count; k++) {
    const int i = row_ep.index[k];
    const int v = num_col + i;
    const double a = row_ep.array[i];
    edge_weight_[v] = std::max(edge_weight_[v], ref[v] + ratio * a * a);
  }
  edge_weight_[variable_out] = std::max(1.0, ratio);
  edge_weight_[variable_in] = 1.0;
  num_devex_iterations++;
  if (bad_devex_weight_count > 3) initialiseDevexFramework();
}

// Weights 1 + |B^-1 a_j|^2 of the nonbasic variables; cheap for a logical basis (B = I).
void PrimalSimplexK::computePrimalSteepestEdgeWeights() {
  SimplexDataK& ekk = ekk_instance_;
  edge_weight_.resize(num_tot, 1.0);
  bool logical_basis = true;
  for (int i = 0; i < num_row && logical_basis; i++) logical_basis = ekk.basis_.basicIndex_[i] >= num_col;
  const HgSparseMatrix& a = ekk.lp_.a_matrix_;
  if (logical_basis) {
    for (int j = 0; j < num_col; j++) {
      double w = 1;
      for (int e = a.start_[j]; e < a.start_[j + 1]; e++) w += a.value_[e] * a.value_[e];
      edge_weight_[j] = w;
    }
    return;
  }
  HVector work;
  work.setup(num_row);
  for (int v = 0; v < num_tot; v++)
    if (ekk.basis_.nonbasicFlag_[v]) edge_weight_[v] = computePrimalSteepestEdgeWeight(v, work);
}

double PrimalSimplexK::computePrimalSteepestEdgeWeight(int variable, HVector& work) {
  SimplexDataK& ekk = ekk_instance_;
  work.clear();
  ekk.lp_.a_matrix_.collectAj(work, variable, 1);
  work.packFlag = false;
  ekk.simplex_nla_.ftran(work, ekk.info_.col_aq_density);
  if (work.count < 0) work.reIndex();
  ekk.updateOperationResultDensity(num_row ? static_cast<double>(work.count) / num_row : 0,
                                   ekk.info_.col_aq_density);
  return 1 + work.norm2();
}

// Goldfarb-Reid update after the duals and before the basis change: for nonbasic j with pivotal row
// entry a_j and r = a_j / alpha, w_j += r^2 (1 + |B^-1 a_q|^2) - 2 r a_j^T B^-T B^-1 a_q.
void PrimalSimplexK::updatePrimalSteepestEdgeWeights() {
  SimplexDataK& ekk = ekk_instance_;
  if (col_aq.count < 0) col_aq.reIndex();
  col_steepest_edge.copy(&col_aq);
  updateBtranPSE(col_steepest_edge);
  const double aq_norm2 = col_aq.norm2();
  const double* cse = col_steepest_edge.array.data();
  const HgSparseMatrix& a = ekk.lp_.a_matrix_;
  const int8_t* flag = ekk.basis_.nonbasicFlag_.data();
  double* weight = edge_weight_.data();
  auto update = [&](int v, double alpha_v, double kappa) {
    const double r = alpha_v / alpha_col;
    const double r2 = r * r;
    const double w = weight[v] + r2 * aq_norm2 - 2 * r * kappa + r2;
    weight[v] = std::max(w, r2 + 1);
  };
  for (int k = 0; k < row_ap.count; k++) {
    const int j = row_ap.index[k];
    if (j == variable_in || !flag[j]) continue;
    double kappa = 0;
    for (int e = a.start_[j]; e < a.start_[j + 1]; e++) kappa += a.value_[e] * cse[a.index_[e]];
    update(j, row_ap.array[j], kappa);
  }
  for (int k = 0; k < row_ep.count; k++) {
    const int i = row_ep.index[k];
    const int v = num_col + i;
    if (v == variable_in || !flag[v]) continue;
    update(v, row_ep.array[i], cse[i]);
  }
  weight[variable_out] = (aq_norm2 + 1) / (alpha_col * alpha_col);
  weight[variable_in] = 0;
}

void PrimalSimplexK::updateBtranPSE(HVector& vector) {
  SimplexDataK& ekk = ekk_instance_;
  vector.packFlag = false;
  ekk.simplex_nla_.btran(vector, ekk.info_.col_steepest_edge_density);
  if (vector.count < 0) vector.reIndex();
  ekk.updateOperationResultDensity(num_row ? static_cast<double>(vector.count) / num_row : 0,
                                   ekk.info_.col_steepest_edge_density);
}

// Direction of unboundedness: the entering variable moves, the basic ones follow.
void PrimalSimplexK::recordPrimalRay() {
  SimplexDataK& ekk = ekk_instance_;
  ekk.primal_ray_record_.index = variable_in;
  ekk.primal_ray_record_.sign = move_in;
  ekk.primal_ray_record_.value.assign(num_col, 0.0);
  if (variable_in < num_col) ekk.primal_ray_record_.value[variable_in] = move_in;
  for (int i = 0; i < num_row; i++) {
    const int var = ekk.basis_.basicIndex_[i];
    if (var < num_col) ekk.primal_ray_record_.value[var] = -move_in * col_aq.array[i];
  }
  ekk.primal_ray_record_.scaled = ekk.lp_.is_scaled_;
  ekk.status_.has_primal_ray = true;
}

// At a phase-1 optimum the row duals y of the infeasibility costs give the proof -y.
void PrimalSimplexK::recordFarkasRay() {
  SimplexDataK& ekk = ekk_instance_;
  const HgSimplexInfo& info = ekk.info_;
  ekk.dual_ray_record_.index = 0;
  ekk.dual_ray_record_.sign = 1;
  ekk.dual_ray_record_.value.assign(num_row, 0.0);
  for (int i = 0; i < num_row; i++) {
    const int v = num_col + i;
    const double y = info.workCost_[v] + info.workShift_[v] - info.workDual_[v];
    ekk.dual_ray_record_.value[i] = -y;
  }
  ekk.dual_ray_record_.scaled = ekk.lp_.is_scaled_;
  ekk.status_.has_dual_ray = true;
}

// Developer spot check of the steepest-edge weights against weights computed afresh for a few
// randomly drawn nonbasic variables; a report goes to the log only when the error grew tenfold.
HgDebugStatus PrimalSimplexK::debugPrimalSteepestEdgeWeights(int alt_debug_level) {
  SimplexDataK& ekk = ekk_instance_;
  const int level = alt_debug_level >= 0 ? alt_debug_level : ekk.options_->debug_level;
  if (level < 2) return HgDebugStatus::kNotChecked;
  double weight_norm = 0;
  int num_nonbasic = 0;
  for (int v = 0; v < num_tot; v++)
    if (ekk.basis_.nonbasicFlag_[v]) {
      weight_norm += std::fabs(edge_weight_[v]);
      num_nonbasic++;
    }
  if (num_nonbasic == 0 || weight_norm == 0) return HgDebugStatus::kOk;
  const int num_check = std::max(1, std::min(10, num_tot / 10));
  double error = 0;
  HVector work;
  work.setup(num_row);
  for (int k = 0; k < num_check; k++) {
    int v = 0;
    if (num_tot > 1) {
      do v = weight_check_random_.integer(num_tot);
      while (!ekk.basis_.nonbasicFlag_[v]);
    }
    error += std::fabs(edge_weight_[v] - computePrimalSteepestEdgeWeight(v, work));
  }
  const double relative = error / weight_norm;
  ekk.debug_max_relative_pse_weight_error_ = std::max(ekk.debug_max_relative_pse_weight_error_, relative);
  if (relative > 10 * max_weight_error_reported_) {
    inner_log_d(hgFormatToString("SimplexDataK::debugPrimalSteepestEdgeWeights Iteration %5d: Checked %2d weights: "
                                 "error = %10.4g; norm = %10.4g; relative error = %10.4g",
                                 ekk.iteration_count_, num_check, error, weight_norm, relative)
                    .c_str());
    max_weight_error_reported_ = relative;
    return relative > 1e-3 ? HgDebugStatus::kLargeError : HgDebugStatus::kOk;
  }
  return HgDebugStatus::kOk;
}

}  // namespace vavo
