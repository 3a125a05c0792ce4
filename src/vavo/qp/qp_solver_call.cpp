// The solver object's QP call: the instance and settings handed to the active-set solver, its log
// handlers, and what comes back into the solver's status, counters and info.
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "model/point_check.hpp"
#include "vavo/lp_data/HgHessian.hpp"
#include "vavo/lp_data/HgLpUtils.hpp"
#include "vavo/qp/a_quass.hpp"
#include "vavo/qp/qp_records.hpp"
#include "vavo/solver/vavo_main.hpp"
#include "vavo/util/HgCDouble.hpp"

namespace vavo {

namespace {

// c'x + 1/2 x'Qx + offset as sum_j x_j (c_j + (Qx)_j / 2) in compensated arithmetic, Qx with exact
// products: far out along a flat direction the terms of x'Qx (1e26 for entries of 1e8 and columns of
// 1e9) cancel, and summed in doubles they left the objective off by a fifth.
double qpObjective(const HgModel& model, const std::vector<double>& x) {
  const HgLp& lp = model.lp_;
  const HgHessian& h = model.hessian_;
  const int n = lp.num_col_;
  std::vector<HgCDouble> qx(n, HgCDouble(0.0));
  const bool square = h.format_ == HessianFormat::kSquare;
  for (int j = 0; j < h.dim_ && j < n; j++)
    for (int k = h.start_[j]; k < h.start_[j + 1]; k++) {
      const int i = h.index_[k];
      qx[i] += HgCDouble(h.value_[k]) * x[j];
      if (!square && i != j) qx[j] += HgCDouble(h.value_[k]) * x[i];
    }
  HgCDouble value = lp.offset_;
  for (int j = 0; j < n; j++) value += (HgCDouble(qx[j]) * 0.5 + lp.col_cost_[j]) * x[j];
  return static_cast<double>(value);
}

}  // namespace

HgStatus vavo_solver::callSolveQp() {
  const HgLogOptions& lo = options_.log_options;
  HgLp& lp = model_.lp_;
  if (model_.hessian_.dim_ > lp.num_col_) {
    hgLogDev(lo, HgLogType::kError, "Hessian dimension = %d is incompatible with matrix dimension = %d\n",
             model_.hessian_.dim_, lp.num_col_);
    model_status_ = HgModelStatus::kModelError;
    solution_.invalidate();
    return HgStatus::Error;
  }
  if (options_.solver == kZipoString || options_.solver == kIpmString) {
    hgLogUser(lo, HgLogType::kError, "ZiPO is not available in this build.\n");
    model_status_ = HgModelStatus::kModelError;
    solution_.invalidate();
    return HgStatus::Error;
  }
  sub_solver_call_time_.call_counts[kSubSolverQpAsm]++;
  sub_solver_call_time_.times[kSubSolverQpAsm] = -timer_.read(timer_.run_clock);
  lp.a_matrix_.ensureColwise();

  Instance instance;
  qpInstanceFromModel(model_, instance);
  if (hessianIndefinite(instance)) {
    hgLogUser(lo, HgLogType::kError,
              "The Hessian is not positive semidefinite: the QP solver finds optima of convex problems only\n");
    model_status_ = HgModelStatus::kModelError;
    solution_.invalidate();
    sub_solver_call_time_.times[kSubSolverQpAsm] += timer_.read(timer_.run_clock);
    return HgStatus::Error;
  }
  Settings settings;
  settings.reporting_frequency =
      options_.qp_iteration_limit <= 10 ? 1 : (options_.qp_iteration_limit <= 100 ? 10 : 100);
  settings.iteration_limit = options_.qp_iteration_limit;
  settings.nullspace_limit = options_.qp_nullspace_limit;
  settings.hessian_regularization = options_.qp_regularization_value;
  settings.time_limit = options_.time_limit;
  settings.start_lp_output_flag = options_.verbose_presolve_log;
  settings.dual_feasibility_tolerance = options_.dual_feasibility_tolerance;
  settings.primal_feasibility_tolerance =
      options_.kkt_tolerance != 1e-7 ? options_.kkt_tolerance : options_.primal_feasibility_tolerance;
  settings.pricing = options_.simplex_primal_edge_weight_strategy == 0
                         ? kDantzig
                         : (options_.simplex_primal_edge_weight_strategy == 2 ? kSteepestEdge : kDevex);
  settings.log_options = lo;
  settings.model_status_event.subscribe([this](QpModelStatus& status) {
    if (status == QpModelStatus::kNotSet || status == QpModelStatus::kUndetermined ||
        status == QpModelStatus::kLargeNullspace || status == QpModelStatus::kError)
      hgLogUser(options_.log_options, HgLogType::kInfo, "QP solver model status: %s\n",
                qpModelStatusToString(status).c_str());
  });
  settings.end_of_iteration_event.subscribe([this](Statistics& stats) {
    hgLogUser(options_.log_options, HgLogType::kInfo, "%11d  %15.8g           %6d       %d", stats.iteration.back(),
              stats.objective_value.back(), stats.nullspace_dimension.back(),
              stats.num_primal_infeasibilities.back());
  });
  settings.nullspace_limit_event.subscribe([this](int& limit) {
    hgLogUser(options_.log_options, HgLogType::kError, "QP solver has exceeded nullspace limit of %d\n", limit);
  });
  settings.degeneracy_event.subscribe([this](std::pair<int, double>& where) {
    hgLogUser(options_.log_options, HgLogType::kError,
              "QP solver has failed due to degeneracy: cannot find non-active constraint to leave basis. max: "
              "log(d[%d]) = %lf\n",
              where.first, where.second);
  });
  Statistics statistics;
  hgLogUser(lo, HgLogType::kInfo, "  Iteration        Objective     NullspaceDim       PrimInfeas\n");
  const QpSolveResult result = solveqp(instance, settings, statistics, model_status_, basis_, solution_, timer_);
  sub_solver_call_time_.times[kSubSolverQpAsm] += timer_.read(timer_.run_clock);
  if (result == QpSolveResult::kError) return HgStatus::Error;
  HgStatus status = result == QpSolveResult::kWarning ? HgStatus::Warning : HgStatus::Ok;
  info_.simplex_iteration_count += statistics.start_lp_iterations;
  info_.qp_iteration_count += statistics.iteration_count;
  info_.objective_function_value = solution_.value_valid ? qpObjective(model_, solution_.col_value) : 0.0;
  getKktFailures(options_, model_, solution_, basis_, info_);
  // A row is met within the tolerance and the rounding of its own terms: beside terms of 1.2e10 the
  // point's activity is known to 3.8e-6 only, and a miss of that much ended a QP with an optimum 101.
  // (The tolerance is the one the KKT measures took: the KKT tolerance where it was changed.)
  if (solution_.value_valid && info_.num_primal_infeasibilities > 0) {
    const double tol = options_.kkt_tolerance != 1e-7 ? options_.kkt_tolerance : options_.primal_feasibility_tolerance;
    info_.num_primal_infeasibilities -= violationsWithinRounding(lp, solution_, tol);
    // So is a bound, within the tolerance and the rounding of the bound, as the answer check allows:
    // beside a bound of 2e9 (a unit in its last place 2.4e-7) a column two units past it ended a planted
    // QP with an optimum 101. (Columns within the bound plus the tolerance as a double are counted above.)
    for (int j = 0; j < lp.num_col_; j++) {
      const HgVarType type = lp.integrality_.empty() ? HgVarType::kContinuous : lp.integrality_[j];
      if (type == HgVarType::kSemiContinuous || type == HgVarType::kSemiInteger) continue;
      const double x = solution_.col_value[j], lower = lp.col_lower_[j], upper = lp.col_upper_[j];
      const bool below = x < lower - tol, above = x > upper + tol;
      if ((below && lower - x <= zr::lp::bound_miss_allowed(tol, lower)) ||
          (above && x - upper <= zr::lp::bound_miss_allowed(tol, upper)))
        info_.num_primal_infeasibilities--;
    }
  }
  // A ranged row whose point lies within the tolerance and the rounding of its terms of both sides meets
  // either, and its multiplier may carry either side's sign: a range of 2 beside cancelling terms of 9e16
  // (16 to a unit in their last place), the point 6 below the lower side and held at the upper, was read
  // at the lower side by the half of the range it lies in, and an optimum ended 101 for a dual infeasibility.
  if (solution_.value_valid && solution_.dual_valid && info_.num_dual_infeasibilities > 0) {
    const bool kkt = options_.kkt_tolerance != 1e-7;
    const double tol = kkt ? options_.kkt_tolerance : options_.primal_feasibility_tolerance;
    const double dual_tol = kkt ? options_.kkt_tolerance : options_.dual_feasibility_tolerance;
    const std::vector<double> allowance = rowRoundingAllowances(lp, solution_.col_value);
    const double sense = static_cast<double>(static_cast<int>(lp.sense_));
    for (int i = 0; i < lp.num_row_; i++) {
      const double lower = lp.row_lower_[i], upper = lp.row_upper_[i], r = solution_.row_value[i];
      if (!(std::isfinite(lower) && std::isfinite(upper) && lower < upper)) continue;
      double p = 0, q = 0, q_other = 0;
      int8_t at_bound = 0, side = 0;
      const double dual = solution_.row_dual[i] * sense;
      getVariableKktFailures(tol, dual_tol, lower, upper, r, dual, HgVarType::kContinuous, p, q, at_bound, side);
      if (!(q > dual_tol) || side == 0) continue;
      const double other = side == -1 ? upper : lower;
      if (std::fabs(r - other) > zr::lp::row_miss_allowed(tol, allowance[i], std::fabs(other))) continue;
      getVariableKktFailures(tol, dual_tol, lower, upper, other, dual, HgVarType::kContinuous, p, q_other, at_bound,
                             side);
      if (!(q_other > dual_tol)) info_.num_dual_infeasibilities--;
    }
  }
  info_.valid = true;
  if (model_status_ == HgModelStatus::kOptimal) status = checkOptimality("QP");
  return status;
}

}  // namespace vavo
