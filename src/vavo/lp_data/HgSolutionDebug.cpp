/*
 * Recomputes the quality measures of a solution and checks them against what the solver reported.
 * The main debugHgSolution builds a fresh info record from the point, compares it with the given
 * one or derives a model status from it, then reports it and grades the primal-dual errors; the
 * other overloads and debugHgLpSolution prepare its arguments. The comparison functions log each
 * difference they find and combine results with debugWorseStatus, so a late match does not hide an
 * earlier mismatch. Size checks and debugInfo stand apart and test records without recomputing
 * anything. A debug level of 0 or less makes the size checks, the main check and debugInfo return
 * kNotChecked.
 */
#include "vavo/lp_data/HgSolutionDebug.hpp"

#include <cmath>

#include "vavo/io/HgIO.hpp"
#include "vavo/util/HgUtils.hpp"

namespace vavo {

namespace {

// Shared by the residual grading and the comparison of reported numbers. A measure above this one
// is an error, one between the two limits is a warning, and a value equal to a limit falls in the
// milder class.
constexpr double kExcessiveDifference = 1e-6;
constexpr double kLargeDifference = 1e-12;

bool debugOff(const HgOptions& options) { return options.debug_level <= 0; }

// Turns a test result into a debug status. The caller has evaluated ok before the debug level is
// looked at, so with debugging off the message is suppressed but the cost of the test remains.
HgDebugStatus sizeCheck(const HgOptions& options, bool ok, const char* message) {
  if (debugOff(options)) return HgDebugStatus::kNotChecked;
  if (ok) return HgDebugStatus::kOk;
  hgLogUser(options.log_options, HgLogType::kError, "%s", message);
  return HgDebugStatus::kLogicalError;
}

}  // namespace

HgDebugStatus debugHgBasisConsistent(const HgOptions& options, const HgLp& lp, const HgBasis& basis) {
  // A basis not marked valid passes, since it makes no claim to be consistent; the count of basic
  // variables is tested just for valid ones.
  return sizeCheck(options, !basis.valid || isBasisConsistent(lp, basis), "VAVO Solver basis inconsistency");
}

HgDebugStatus debugBasisRightSize(const HgOptions& options, const HgLp& lp, const HgBasis& basis) {
  return sizeCheck(options, isBasisRightSize(lp, basis), "VAVO Solver basis size error\n");
}

HgDebugStatus debugPrimalSolutionRightSize(const HgOptions& options, const HgLp& lp, const HgSolution& solution) {
  return sizeCheck(options, isPrimalSolutionRightSize(lp, solution), "VEravud primal solution size error\n");
}

HgDebugStatus debugDualSolutionRightSize(const HgOptions& options, const HgLp& lp, const HgSolution& solution) {
  return sizeCheck(options, isDualSolutionRightSize(lp, solution), "VEravud dual solution size error\n");
}

// With check_model_status_and_info set, info and model_status are claims to be verified. Without
// it info is not read and model_status is an output, set from the recomputed infeasibilities.
HgDebugStatus debugHgSolution(const std::string& message, const HgOptions& options, const HgLp& lp,
                              const HgHessian& hessian, const HgSolution& solution, const HgBasis& basis,
                              HgModelStatus& model_status, const HgInfo& info, bool check_model_status_and_info) {
  if (debugOff(options)) return HgDebugStatus::kNotChecked;
  // Vectors longer than the model are accepted here, shorter ones are not, because the code below
  // indexes by the model's sizes. The test does not depend on value_valid, so an emptied solution
  // of a nonempty model ends here with kError.
  if (static_cast<int>(solution.col_value.size()) < lp.num_col_ ||
      static_cast<int>(solution.row_value.size()) < lp.num_row_) {
    inner_log_w(hgFormatToString("Solution cols (%zd) < LP cols (%d) or solution rows (%zd) < LP rows (%d); valid = %d",
                                 solution.col_value.size(), lp.num_col_, solution.row_value.size(), lp.num_row_,
                                 solution.value_valid ? 1 : 0)
                    .c_str());
    return HgDebugStatus::kError;
  }
  HgInfo fresh;
  // Starts from an invalidated record, so a measure that is not computed below cannot pass for a
  // real result.
  fresh.invalidate();
  const bool is_qp = hessian.dim_ > 0;
  // The objective is needed just for the comparison. Without valid values it is taken as 0, and a
  // reported objective other than 0 then shows up as a difference.
  if (check_model_status_and_info)
    fresh.objective_function_value = solution.value_valid
                                         ? lp.objectiveValue(solution.col_value) +
                                               (is_qp ? hessian.objectiveValue(solution.col_value) : 0.0)
                                         : 0.0;
  // Builds the gradient of the objective at the point: the Hessian product plus the costs for a
  // QP, the costs alone for an LP. The dual measures below are taken against it.
  std::vector<double> gradient;
  if (is_qp)
    hessian.product(solution.col_value, gradient);
  else
    gradient.assign(lp.num_col_, 0.0);
  for (int j = 0; j < lp.num_col_; j++) gradient[j] += lp.col_cost_[j];
  // The counts start at -1, meaning not measured, and debugAnalysePrimalDualErrors skips such
  // entries. The basis errors and the residuals go into this same record before it is analysed.
  HgPrimalDualErrors errors;
  getKktFailures(options, is_qp, lp, gradient, solution, fresh, true);
  getPrimalDualBasisErrors(options, lp, solution, basis, errors);
  getPrimalDualGlpsolErrors(options, lp, gradient, solution, errors);
  if (check_model_status_and_info) {
    const HgDebugStatus status = debugCompareHgInfo(options, info, fresh);
    // Even a warning from the comparison returns here, so the solution report and the error
    // analysis at the end run just when the two records agree.
    if (status != HgDebugStatus::kOk) return status;
    if (model_status == HgModelStatus::kOptimal) {
      const std::string text = utilModelStatusToString(model_status);
      // Both counts are tested before returning, so a point that is infeasible on both sides gets
      // both messages.
      bool error = false;
      if (fresh.num_primal_infeasibilities > 0) {
        hgLogDev(options.log_options, HgLogType::kError,
                 "debugHgLpSolution: %d primal infeasibilities but model status is %s\n",
                 fresh.num_primal_infeasibilities, text.c_str());
        error = true;
      }
      if (fresh.num_dual_infeasibilities > 0) {
        hgLogDev(options.log_options, HgLogType::kError,
                 "debugHgLpSolution: %d dual infeasibilities but model status is %s\n",
                 fresh.num_dual_infeasibilities, text.c_str());
        error = true;
      }
      if (error) return HgDebugStatus::kLogicalError;
    }
  } else {
    // Both counts must be exactly 0 for kOptimal. A negative count, meaning not measured, gives
    // kNotset just as a positive one does.
    model_status = fresh.num_primal_infeasibilities == 0 && fresh.num_dual_infeasibilities == 0
                       ? HgModelStatus::kOptimal
                       : HgModelStatus::kNotset;
  }
  debugReportHgSolution(message, options.log_options, fresh, model_status);
  return debugAnalysePrimalDualErrors(options, errors);
}

HgDebugStatus debugHgLpSolution(const std::string& message, const HgLpSolverObject& solver_object) {
  // A default Hessian stands for the absence of a quadratic term; the LP path relies on its dim_
  // being 0.
  const HgHessian hessian;
  // The main check takes the status by reference, while the solver object is const here, hence the
  // local copy.
  HgModelStatus model_status = solver_object.model_status_;
  return debugHgSolution(message, solver_object.options_, solver_object.lp_, hessian, solver_object.solution_,
                         solver_object.basis_, model_status, solver_object.info_, true);
}

// The status comes by value, so the caller's own copy is not changed. The final true asks for the
// reported status and info to be verified.
HgDebugStatus debugHgSolution(const std::string& message, const HgOptions& options, const HgModel& model,
                              const HgSolution& solution, const HgBasis& basis, HgModelStatus model_status,
                              const HgInfo& info) {
  const HgInfo info_copy = info;
  return debugHgSolution(message, options, model.lp_, model.hessian_, solution, basis, model_status, info_copy, true);
}

// For callers that have a point but no reported results. The reset info and status just fill the
// parameters: the final false turns the comparison off, and the derived status appears in the
// report but is not returned.
HgDebugStatus debugHgSolution(const std::string& message, const HgOptions& options, const HgModel& model,
                              const HgSolution& solution, const HgBasis& basis) {
  HgInfo info;
  HgModelStatus model_status;
  resetModelStatusAndHgInfo(model_status, info);
  return debugHgSolution(message, options, model.lp_, model.hessian_, solution, basis, model_status, info, false);
}

void debugReportHgSolution(const std::string& message, const HgLogOptions& log_options, const HgInfo& info,
                           HgModelStatus model_status) {
  hgLogDev(log_options, HgLogType::kInfo, "VAVO Solver solution: %s\n", message.c_str());
  // A negative count means the measure is absent. The heading is written if at least one side has
  // a count, and a side without one is left out: primal 2 and dual -1 prints the primal part
  // alone.
  if (info.num_primal_infeasibilities >= 0 || info.num_dual_infeasibilities >= 0) {
    hgLogDev(log_options, HgLogType::kInfo, "Infeasibilities: ");
    if (info.num_primal_infeasibilities >= 0)
      hgLogDev(log_options, HgLogType::kInfo, "Prim = %d (max = %.6g; sum = %.6g); ", info.num_primal_infeasibilities,
               info.max_primal_infeasibility, info.sum_primal_infeasibilities);
    if (info.num_dual_infeasibilities >= 0)
      hgLogDev(log_options, HgLogType::kInfo, "Dual = %d (max = %.6g; sum = %.6g); ", info.num_dual_infeasibilities,
               info.max_dual_infeasibility, info.sum_dual_infeasibilities);
  }
  hgLogDev(log_options, HgLogType::kInfo, "Status = %s\n", utilModelStatusToString(model_status).c_str());
}

// Grades the measures one after another and returns the worst grade, without stopping at the first
// bad one, so the log shows the full picture.
HgDebugStatus debugAnalysePrimalDualErrors(const HgOptions& options, const HgPrimalDualErrors& errors) {
  const bool verbose = options.debug_level >= 2;
  HgDebugStatus result = HgDebugStatus::kOk;
  // From debug level 2 on, messages go out as kInfo whatever their grade. This changes how they
  // are logged, not the status returned.
  auto typeOf = [&](HgLogType type) { return verbose ? HgLogType::kInfo : type; };
  // For measures where a single occurrence is an inconsistency: a count above 0 is a logical error
  // however small the largest value is. The maximum and the sum are logged but do not affect the
  // grade.
  auto countMeasure = [&](int num, double max, double sum, const char* format) {
    if (num < 0) return;
    const bool error = num > 0;
    hgLogDev(options.log_options, typeOf(error ? HgLogType::kError : HgLogType::kVerbose), format,
             error ? "Error" : "", num, max, sum);
    if (error) result = debugWorseStatus(result, HgDebugStatus::kLogicalError);
  };
  // Residuals are graded by size, not by count: a largest residual of 1e-13 is fine, 3e-9 is a
  // warning and 1e-5 an error. The count is merely logged, and a negative one skips the measure.
  auto residualMeasure = [&](int num, double max, const char* format) {
    if (num < 0) return;
    const double value = std::fabs(max);
    const char* label = "";
    HgLogType type = HgLogType::kVerbose;
    HgDebugStatus status = HgDebugStatus::kOk;
    if (value > kExcessiveDifference) {
      label = "Excessive";
      type = HgLogType::kError;
      status = HgDebugStatus::kError;
    } else if (value > kLargeDifference) {
      label = "Large";
      type = HgLogType::kDetailed;
      status = HgDebugStatus::kWarning;
    }
    hgLogDev(options.log_options, typeOf(type), format, label, num, value);
    result = debugWorseStatus(result, status);
  };
  countMeasure(errors.num_nonzero_basic_duals, errors.max_nonzero_basic_dual, errors.sum_nonzero_basic_duals,
               "Prim-Dual errors : %-9s Nonzero basic duals:       num = %7d; max = %9.4g; sum = %9.4g\n");
  countMeasure(errors.num_off_bound_nonbasic, errors.max_off_bound_nonbasic, errors.sum_off_bound_nonbasic,
               "Prim-Dual errors : %-9s Off-bound nonbasic values: num = %7d; max = %9.4g; sum = %9.4g\n");
  residualMeasure(errors.num_primal_residual, errors.max_primal_residual.absolute_value,
                  "Prim-Dual errors : %-9s Primal residual:           num = %7d; max = %9.4g\n");
  residualMeasure(errors.num_dual_residual, errors.max_dual_residual.absolute_value,
                  "Prim-Dual errors : %-9s Dual residual:             num = %7d; max = %9.4g\n");
  return result;
}

HgDebugStatus debugCompareHgInfoDouble(const std::string& name, const HgOptions& options, double value,
                                       double value2) {
  // Equal values, two equal infinities included, leave before the relative difference is taken, so
  // no arithmetic on infinities is needed for them.
  if (value == value2) return HgDebugStatus::kOk;
  // The grade rests on the relative difference, so large objectives may differ by more in absolute
  // terms. A difference too small to matter is still logged, as kVerbose with the label OK.
  const double difference = hgRelativeDifference(value, value2);
  const char* label = "OK";
  HgLogType type = HgLogType::kVerbose;
  HgDebugStatus status = HgDebugStatus::kOk;
  if (difference > kExcessiveDifference) {
    label = "Excessive";
    type = HgLogType::kError;
    status = HgDebugStatus::kError;
  } else if (difference > kLargeDifference) {
    label = "Large";
    type = HgLogType::kDetailed;
    status = HgDebugStatus::kWarning;
  }
  hgLogDev(options.log_options, type, "SolutionPar:  %-9s relative difference of %9.4g for %s\n", label, difference,
           name.c_str());
  return status;
}

// Integers have no tolerance. The logged number is the second value minus the first: a reported 3
// against a recomputed 5 prints 2.
HgDebugStatus debugCompareHgInfoInteger(const std::string& name, const HgOptions& options, int value, int value2) {
  if (value == value2) return HgDebugStatus::kOk;
  hgLogDev(options.log_options, HgLogType::kError, "SolutionPar:  difference of %d for %s\n", value2 - value,
           name.c_str());
  return HgDebugStatus::kLogicalError;
}

HgDebugStatus debugCompareHgInfoObjective(const HgOptions& options, const HgInfo& info, const HgInfo& info2) {
  return debugCompareHgInfoDouble("objective_function_value", options, info.objective_function_value,
                                  info2.objective_function_value);
}

HgDebugStatus debugCompareHgInfoStatus(const HgOptions& options, const HgInfo& info, const HgInfo& info2) {
  // Both comparisons are arguments of one call, so both run and log even if one fails. C++ leaves
  // their order open, so either message may come first.
  return debugWorseStatus(
      debugCompareHgInfoInteger("primal_status", options, info.primal_solution_status, info2.primal_solution_status),
      debugCompareHgInfoInteger("dual_status", options, info.dual_solution_status, info2.dual_solution_status));
}

HgDebugStatus debugCompareHgInfoInfeasibility(const HgOptions& options, const HgInfo& info, const HgInfo& info2) {
  // The comparison stands inside debugWorseStatus and runs whatever s already is, so one pass logs
  // the differences in counts, sums and maxima together.
  HgDebugStatus s = HgDebugStatus::kOk;
  s = debugWorseStatus(s, debugCompareHgInfoInteger("num_primal_infeasibility", options,
                                                    info.num_primal_infeasibilities, info2.num_primal_infeasibilities));
  s = debugWorseStatus(s, debugCompareHgInfoDouble("sum_primal_infeasibility", options,
                                                   info.sum_primal_infeasibilities, info2.sum_primal_infeasibilities));
  s = debugWorseStatus(s, debugCompareHgInfoDouble("max_primal_infeasibility", options, info.max_primal_infeasibility,
                                                   info2.max_primal_infeasibility));
  s = debugWorseStatus(s, debugCompareHgInfoInteger("num_dual_infeasibility", options, info.num_dual_infeasibilities,
                                                    info2.num_dual_infeasibilities));
  s = debugWorseStatus(s, debugCompareHgInfoDouble("sum_dual_infeasibility", options, info.sum_dual_infeasibilities,
                                                   info2.sum_dual_infeasibilities));
  s = debugWorseStatus(s, debugCompareHgInfoDouble("max_dual_infeasibility", options, info.max_dual_infeasibility,
                                                   info2.max_dual_infeasibility));
  return s;
}

// In the main check info is the reported record and info2 the recomputed one; the signs of logged
// integer differences follow from this order. Of the compared fields, an integer mismatch gives
// kLogicalError, while a floating-point one gives at worst kError.
HgDebugStatus debugCompareHgInfo(const HgOptions& options, const HgInfo& info, const HgInfo& info2) {
  HgDebugStatus s = debugCompareHgInfoDouble("objective_function_value", options, info.objective_function_value,
                                             info2.objective_function_value);
  s = debugWorseStatus(s, debugCompareHgInfoStatus(options, info, info2));
  s = debugWorseStatus(s, debugCompareHgInfoInfeasibility(options, info, info2));
  return s;
}

// Tests that the info record agrees with the validity flags of the solution, without looking at
// the values themselves. It stops at the first contradiction, so dual messages appear just when
// the primal side is consistent.
HgDebugStatus debugInfo(const HgOptions& options, const HgLp&, const HgBasis&, const HgSolution& solution,
                        const HgInfo& info, HgModelStatus model_status) {
  if (options.debug_level < 1) return HgDebugStatus::kNotChecked;
  const int status = static_cast<int>(model_status);
  // These statuses are handed to debugNoInfo instead of the checks below. The ranges are plain
  // numbers tied to the enumerator values of HgModelStatus, so inserting or reordering an
  // enumerator there means revisiting them.
  if ((status >= 0 && status <= 6) || status == 18) return debugNoInfo(options.log_options, info);
  // Values outside 0 to 19 are accepted without a check, which leaves 7 to 17 and 19 for the tests
  // below.
  if (status < 0 || status > 19) return HgDebugStatus::kOk;
  auto fail = [&](const char* format, int value) {
    hgLogDev(options.log_options, HgLogType::kError, format, value);
    return HgDebugStatus::kLogicalError;
  };
  // With valid values the count must be known and must match the status: 0 goes with feasible, 3
  // with infeasible, and -1 is a contradiction whatever the status says. Without valid values the
  // status must be kSolutionStatusNone.
  if (solution.value_valid) {
    if (info.num_primal_infeasibilities < 0)
      return fail("Have primal solution but num_primal_infeasibilities = %d\n", info.num_primal_infeasibilities);
    if (info.num_primal_infeasibilities > 0 && info.primal_solution_status != kSolutionStatusInfeasible)
      return fail("Have primal solution and infeasibilities but primal status = %d\n", info.primal_solution_status);
    if (info.num_primal_infeasibilities == 0 && info.primal_solution_status != kSolutionStatusFeasible)
      return fail("Have primal solution and no infeasibilities but primal status = %d\n", info.primal_solution_status);
  } else if (info.primal_solution_status != kSolutionStatusNone) {
    return fail("Have no primal solution but primal status = %d", info.primal_solution_status);
  }
  // The same rule for the duals, judged by dual_valid on its own, so a solution with values but no
  // duals passes if its dual status is kSolutionStatusNone.
  if (solution.dual_valid) {
    if (info.num_dual_infeasibilities < 0)
      return fail("Have dual solution but num_dual_infeasibilities = %d\n", info.num_dual_infeasibilities);
    if (info.num_dual_infeasibilities > 0 && info.dual_solution_status != kSolutionStatusInfeasible)
      return fail("Have dual solution and infeasibilities but dual status = %d\n", info.dual_solution_status);
    if (info.num_dual_infeasibilities == 0 && info.dual_solution_status != kSolutionStatusFeasible)
      return fail("Have dual solution and no infeasibilities but dual status = %d\n", info.dual_solution_status);
  } else if (info.dual_solution_status != kSolutionStatusNone) {
    return fail("Have no dual solution but dual status = %d\n", info.dual_solution_status);
  }
  return HgDebugStatus::kOk;
}

}  // namespace vavo
