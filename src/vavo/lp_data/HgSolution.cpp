#include "vavo/lp_data/HgSolution.hpp"

#include <algorithm>
#include <cmath>

namespace vavo {

bool HgSolution::hasUndefined() const {
  for (double v : col_value)
    if (v == kHgUndefined) return true;
  return false;
}

void HgSolution::clear() {
  invalidate();
  col_value.clear();
  col_dual.clear();
  row_value.clear();
  row_dual.clear();
}

void HgBasis::invalidate() {
  valid = false;
  alien = true;
  useful = false;
  was_alien = true;
  debug_id = -1;
  debug_update_count = -1;
  debug_origin_name = "None";
}

void HgBasis::clear() {
  invalidate();
  col_status.clear();
  row_status.clear();
}

bool isColPrimalSolutionRightSize(const HgLp& lp, const HgSolution& s) {
  return static_cast<int>(s.col_value.size()) == lp.num_col_;
}
bool isRowPrimalSolutionRightSize(const HgLp& lp, const HgSolution& s) {
  return static_cast<int>(s.row_value.size()) == lp.num_row_;
}
bool isPrimalSolutionRightSize(const HgLp& lp, const HgSolution& s) {
  return isColPrimalSolutionRightSize(lp, s) && isRowPrimalSolutionRightSize(lp, s);
}
bool isColDualSolutionRightSize(const HgLp& lp, const HgSolution& s) {
  return static_cast<int>(s.col_dual.size()) == lp.num_col_;
}
bool isRowDualSolutionRightSize(const HgLp& lp, const HgSolution& s) {
  return static_cast<int>(s.row_dual.size()) == lp.num_row_;
}
bool isDualSolutionRightSize(const HgLp& lp, const HgSolution& s) {
  return isColDualSolutionRightSize(lp, s) && isRowDualSolutionRightSize(lp, s);
}
bool isSolutionRightSize(const HgLp& lp, const HgSolution& s) {
  return isPrimalSolutionRightSize(lp, s) && s.col_dual.size() == s.col_value.size() &&
         s.row_dual.size() == s.row_value.size();
}
bool isBasisRightSize(const HgLp& lp, const HgBasis& b) {
  return static_cast<int>(b.col_status.size()) == lp.num_col_ && static_cast<int>(b.row_status.size()) == lp.num_row_;
}

double computeObjectiveValue(const HgLp& lp, const HgSolution& s) {
  double v = 0;
  for (int j = 0; j < lp.num_col_; j++) v += lp.col_cost_[j] * s.col_value[j];
  return v + lp.offset_;
}

bool computeDualObjectiveValue(const double* gradient, const HgLp& lp, const HgSolution& s, double& dual_objective) {
  dual_objective = 0;
  if (!s.dual_valid) return false;
  dual_objective = lp.offset_;
  if (gradient) {
    double q = 0;
    for (int j = 0; j < lp.num_col_; j++) q += (lp.col_cost_[j] - gradient[j]) * s.col_value[j];
    dual_objective += 0.5 * q;
  }
  const int n = lp.num_col_ + lp.num_row_;
  for (int v = 0; v < n; v++) {
    const bool is_col = v < lp.num_col_;
    const int i = is_col ? v : v - lp.num_col_;
    const double value = is_col ? s.col_value[i] : s.row_value[i];
    const double dual = is_col ? s.col_dual[i] : s.row_dual[i];
    const double lower = is_col ? lp.col_lower_[i] : lp.row_lower_[i];
    const double upper = is_col ? lp.col_upper_[i] : lp.row_upper_[i];
    if (lower == -kHgInf && upper == kHgInf) {
      dual_objective += dual;
    } else {
      const double active = value < (lower + upper) * 0.5 ? lower : upper;
      dual_objective += active * dual;
    }
  }
  return true;
}

void resetModelStatusAndHgInfo(HgModelStatus& model_status, HgInfo& info) {
  model_status = HgModelStatus::kNotset;
  info.objective_function_value = 0;
  info.primal_solution_status = kSolutionStatusNone;
  info.dual_solution_status = kSolutionStatusNone;
  info.invalidateKkt();
}

void resetModelStatusAndHgInfo(HgLpSolverObject& so) { resetModelStatusAndHgInfo(so.model_status_, so.info_); }

HgStatus hgStatusFromHgModelStatus(HgModelStatus ms) {
  const int v = static_cast<int>(ms);
  if (v >= 6 && v <= 12) return HgStatus::Ok;
  if ((v >= 13 && v <= 17) || v == 19) return HgStatus::Warning;
  return HgStatus::Error;
}

std::string utilModelStatusToString(HgModelStatus ms) {
  static const char* texts[] = {"Not_set", "Load_error", "Model_error", "Presolve_error", "Solve_error",
                                "Postsolve_error", "Model_empty", "Optimal", "Infeasible",
                                "Primal_infeasible_or_unbounded", "Unbounded", "Bound_on_objective",
                                "Target_for_objective", "Time_limit", "Iteration_limit", "Unknown", "Solution_limit",
                                "Interrupted_by_callback", "Memory_limit", "Interrupted_by_solver"};
  const int v = static_cast<int>(ms);
  if (v < 0 || v > 19) return "Unrecognised Solver model status";
  return texts[v];
}

std::string utilSolutionStatusToString(int s) {
  switch (s) {
    case 0: return "None";
    case 1: return "Infeasible";
    case 2: return "Feasible";
    default: return "Unrecognised solution status";
  }
}

std::string utilBasisStatusToString(HgBasisStatus s) {
  switch (s) {
    case HgBasisStatus::kLower: return "At lower/fixed bound";
    case HgBasisStatus::kBasic: return "Basic";
    case HgBasisStatus::kUpper: return "At upper bound";
    case HgBasisStatus::kZero: return "Free at zero";
    case HgBasisStatus::kNonbasic: return "Nonbasic";
  }
  return "Unrecognised solution status";
}

std::string utilBasisValidityToString(int v) { return v == 0 ? "Not valid" : "Valid"; }

std::string statusToString(HgBasisStatus s, double lower, double upper) {
  switch (s) {
    case HgBasisStatus::kLower: return lower == upper ? "FX" : "LB";
    case HgBasisStatus::kBasic: return "BS";
    case HgBasisStatus::kUpper: return lower == upper ? "FX" : "UB";
    case HgBasisStatus::kZero: return "FR";
    case HgBasisStatus::kNonbasic: return "NB";
  }
  return "";
}

std::string typeToString(HgVarType t) {
  switch (t) {
    case HgVarType::kContinuous: return "Continuous";
    case HgVarType::kInteger: return "Integer   ";
    case HgVarType::kSemiContinuous: return "Semi-conts";
    case HgVarType::kSemiInteger: return "Semi-int  ";
    case HgVarType::kImplicitInteger: return "ImpliedInt";
  }
  return "";
}

void setSolutionStatus(HgInfo& info) {
  info.primal_solution_status = info.num_primal_infeasibilities < 0   ? kSolutionStatusNone
                                : info.num_primal_infeasibilities == 0 ? kSolutionStatusFeasible
                                                                       : kSolutionStatusInfeasible;
  info.dual_solution_status = info.num_dual_infeasibilities < 0   ? kSolutionStatusNone
                              : info.num_dual_infeasibilities == 0 ? kSolutionStatusFeasible
                                                                   : kSolutionStatusInfeasible;
}

void getKktFailures(const HgOptions& options, const HgLp& lp, const HgSolution& solution, const HgBasis& basis,
                    HgInfo& info, HgPrimalDualErrors& errors, bool get_residuals) {
  info.invalidateKkt();
  if (!solution.value_valid) return;
  const double ptol = options.primal_feasibility_tolerance, dtol = options.dual_feasibility_tolerance;
  const bool have_duals = solution.dual_valid;
  const bool have_basis = basis.valid && isBasisRightSize(lp, basis);
  info.num_primal_infeasibilities = 0;
  info.max_primal_infeasibility = 0;
  info.sum_primal_infeasibilities = 0;
  info.num_relative_primal_infeasibilities = 0;
  info.max_relative_primal_infeasibility = 0;
  errors.max_primal_infeasibility.reset();
  if (have_duals) {
    info.num_dual_infeasibilities = 0;
    info.max_dual_infeasibility = 0;
    info.sum_dual_infeasibilities = 0;
    info.num_relative_dual_infeasibilities = 0;
    info.max_relative_dual_infeasibility = 0;
    info.num_complementarity_violations = 0;
    info.max_complementarity_violation = 0;
    errors.max_dual_infeasibility.reset();
  }
  const double sense = static_cast<double>(static_cast<int>(lp.sense_));
  const int n = lp.num_col_ + lp.num_row_;
  for (int v = 0; v < n; v++) {
    const bool is_col = v < lp.num_col_;
    const int i = is_col ? v : v - lp.num_col_;
    const double value = is_col ? solution.col_value[i] : solution.row_value[i];
    const double lower = is_col ? lp.col_lower_[i] : lp.row_lower_[i];
    const double upper = is_col ? lp.col_upper_[i] : lp.row_upper_[i];
    double pinf = 0;
    if (value < lower) pinf = lower - value;
    if (value > upper) pinf = value - upper;
    const double scale = 1.0 + std::max(std::fabs(lower == -kHgInf ? 0 : lower), std::fabs(upper == kHgInf ? 0 : upper));
    if (pinf > ptol) info.num_primal_infeasibilities++;
    if (pinf / scale > ptol) info.num_relative_primal_infeasibilities++;
    info.sum_primal_infeasibilities += pinf;
    if (pinf > info.max_primal_infeasibility) {
      info.max_primal_infeasibility = pinf;
      errors.max_primal_infeasibility.absolute_value = pinf;
      errors.max_primal_infeasibility.absolute_index = v;
    }
    info.max_relative_primal_infeasibility = std::max(info.max_relative_primal_infeasibility, pinf / scale);
    if (!have_duals) continue;
    const double dual = sense * (is_col ? solution.col_dual[i] : solution.row_dual[i]);
    // Minimisation form: a positive dual needs the value at its lower bound, a negative one at its upper.
    double dinf = 0;
    if (lower == upper) {
      dinf = 0;
    } else if (have_basis &&
               (is_col ? basis.col_status[i] : basis.row_status[i]) == HgBasisStatus::kBasic) {
      dinf = std::fabs(dual);
    } else {
      const double mid = lower == -kHgInf ? (upper == kHgInf ? 0 : upper) : (upper == kHgInf ? lower : 0.5 * (lower + upper));
      const bool at_lower_side = lower > -kHgInf && (upper == kHgInf || value <= mid);
      const bool at_upper_side = upper < kHgInf && (lower == -kHgInf || value > mid);
      if (!at_lower_side && dual > 0) dinf = dual;
      if (!at_upper_side && dual < 0) dinf = std::max(dinf, -dual);
      if (!at_lower_side && !at_upper_side) dinf = std::fabs(dual);
    }
    if (dinf > dtol) info.num_dual_infeasibilities++;
    info.sum_dual_infeasibilities += dinf;
    if (dinf > info.max_dual_infeasibility) {
      info.max_dual_infeasibility = dinf;
      errors.max_dual_infeasibility.absolute_value = dinf;
      errors.max_dual_infeasibility.absolute_index = v;
    }
    const double rel_dinf = dinf / (1.0 + std::fabs(is_col ? lp.col_cost_[i] : 0.0));
    if (rel_dinf > dtol) info.num_relative_dual_infeasibilities++;
    info.max_relative_dual_infeasibility = std::max(info.max_relative_dual_infeasibility, rel_dinf);
    double comp = 0;
    if (dual > 0 && lower > -kHgInf) comp = std::fabs(dual * (value - lower));
    if (dual < 0 && upper < kHgInf) comp = std::fabs(dual * (value - upper));
    if (comp > options.optimality_tolerance) info.num_complementarity_violations++;
    info.max_complementarity_violation = std::max(info.max_complementarity_violation, comp);
  }
  if (!get_residuals) return;
  std::vector<double> activity;
  lp.a_matrix_.productQuad(activity, solution.col_value);
  info.num_primal_residual_errors = 0;
  info.max_primal_residual_error = 0;
  info.num_relative_primal_residual_errors = 0;
  info.max_relative_primal_residual_error = 0;
  for (int r = 0; r < lp.num_row_; r++) {
    const double e = std::fabs(activity[r] - solution.row_value[r]);
    const double rel = e / (1.0 + std::fabs(solution.row_value[r]));
    if (e > options.primal_residual_tolerance) info.num_primal_residual_errors++;
    if (rel > options.primal_residual_tolerance) info.num_relative_primal_residual_errors++;
    info.max_primal_residual_error = std::max(info.max_primal_residual_error, e);
    info.max_relative_primal_residual_error = std::max(info.max_relative_primal_residual_error, rel);
  }
  if (!have_duals) return;
  std::vector<double> aty;
  lp.a_matrix_.productTransposeQuad(aty, solution.row_dual);
  info.num_dual_residual_errors = 0;
  info.max_dual_residual_error = 0;
  info.num_relative_dual_residual_errors = 0;
  info.max_relative_dual_residual_error = 0;
  for (int c = 0; c < lp.num_col_; c++) {
    const double e = std::fabs(lp.col_cost_[c] - aty[c] - solution.col_dual[c]);
    const double rel = e / (1.0 + std::fabs(lp.col_cost_[c]));
    if (e > options.dual_residual_tolerance) info.num_dual_residual_errors++;
    if (rel > options.dual_residual_tolerance) info.num_relative_dual_residual_errors++;
    info.max_dual_residual_error = std::max(info.max_dual_residual_error, e);
    info.max_relative_dual_residual_error = std::max(info.max_relative_dual_residual_error, rel);
  }
  double dual_objective;
  if (computeDualObjectiveValue(nullptr, lp, solution, dual_objective)) {
    const double primal_objective = computeObjectiveValue(lp, solution);
    info.primal_dual_objective_error =
        std::fabs(primal_objective - dual_objective) / std::max(1.0, std::fabs(primal_objective));
  }
}

void getLpKktFailures(const HgOptions& options, const HgLp& lp, const HgSolution& solution, const HgBasis& basis,
                      HgInfo& info) {
  HgPrimalDualErrors errors;
  getKktFailures(options, lp, solution, basis, info, errors, true);
}

}  // namespace vavo
