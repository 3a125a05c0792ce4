// The solves of several objectives of the solver object: the objectives passed and added, and
// the blended and lexicographic solves.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "vavo/solver/vavo_main.hpp"
#include "vavo/util/HgSort.hpp"

namespace vavo {

// ---------------------------------------------------------------------------------------------------
// Several objectives.

HgStatus vavo_solver::addLinearObjective(const HgLinearObjective& linear_objective, int iObj) {
  // A Hessian of nonzero dimension makes the model quadratic, and such a model is refused a
  // further linear objective before the list is touched.
  if (model_.hessian_.dim_ != 0) {
    hgLogUser(options_.log_options, HgLogType::kError, "Cannot define additional linear objective for QP\n");
    return HgStatus::Error;
  }
  // The check compares the newcomer's priority with those already stored, so it must come before
  // push_back: once stored, the objective would match itself and count as a repeat.
  if (!validLinearObjective(linear_objective, iObj)) return HgStatus::Error;
  multi_linear_objective_.push_back(linear_objective);
  return HgStatus::Ok;
}

// Replaces the stored list instead of extending it. A negative count returns before the clear and
// keeps the old list, while a count of zero empties it. If entry i is rejected, entries 0 to i - 1
// stay stored.
HgStatus vavo_solver::passLinearObjectives(int num_linear_objective, const HgLinearObjective* linear_objective) {
  if (num_linear_objective < 0) return HgStatus::Ok;
  multi_linear_objective_.clear();
  if (num_linear_objective > 0 && linear_objective == nullptr) {
    hgLogUser(options_.log_options, HgLogType::kError, "User-supplied linear objectives are NULL\n");
    return HgStatus::Error;
  }
  // Adding one at a time lets each entry be checked against the earlier ones of the same array, so
  // a repeated priority is caught at its second appearance.
  for (int i = 0; i < num_linear_objective; i++)
    if (addLinearObjective(linear_objective[i], i) != HgStatus::Ok) return HgStatus::Error;
  return HgStatus::Ok;
}

HgStatus vavo_solver::clearLinearObjectives() {
  multi_linear_objective_.clear();
  return HgStatus::Ok;
}

// A negative iObj leaves the index out of the size message; the value has no effect on the result.
bool vavo_solver::validLinearObjective(const HgLinearObjective& linear_objective, int iObj) const {
  const int num_col = model_.lp_.num_col_;
  if (static_cast<int>(linear_objective.coefficients.size()) != num_col) {
    const std::string index = iObj >= 0 ? std::to_string(iObj) : "";
    hgLogUser(options_.log_options, HgLogType::kError,
              "Coefficient vector for linear objective %s has size %d != %d = lp.num_col_\n", index.c_str(),
              static_cast<int>(linear_objective.coefficients.size()), num_col);
    return false;
  }
  // Priorities matter just for the lexicographic solve. A blended solve sums by weight and ignores
  // them, so equal priorities pass while blending is switched on.
  if (!options_.blend_multi_objectives && hasRepeatedLinearObjectivePriorities(&linear_objective)) {
    hgLogUser(options_.log_options, HgLogType::kError, "Repeated priorities for lexicographic optimization is illegal\n");
    return false;
  }
  return true;
}

// Compares the stored priorities pairwise, and also with the candidate if one is given. With 3 and
// 1 stored, a candidate of priority 1 gives true; a null candidate checks the stored ones alone.
bool vavo_solver::hasRepeatedLinearObjectivePriorities(const HgLinearObjective* linear_objective) const {
  const int num = static_cast<int>(multi_linear_objective_.size());
  if (num == 0 || (num == 1 && linear_objective == nullptr)) return false;
  for (int i = 0; i < num; i++) {
    const int priority = multi_linear_objective_[i].priority;
    for (int k = i + 1; k < num; k++)
      if (multi_linear_objective_[k].priority == priority) return true;
    if (linear_objective && linear_objective->priority == priority) return true;
  }
  return false;
}

namespace {
std::string objectiveText(const HgLp& lp) {
  std::string text;
  // Ten columns or more give an empty text, which keeps the log line short. Two columns with costs
  // 1 and 2 and offset 3 give ": min 3 + (1) x[0] + (2) x[1]".
  if (lp.num_col_ >= 10) return text;
  text += hgFormatToString(": %s %g", lp.sense_ == ObjSense::kMinimize ? "min" : "max", lp.offset_);
  for (int j = 0; j < lp.num_col_; j++) text += hgFormatToString(" + (%g) x[%d]", lp.col_cost_[j], j);
  return text;
}
}  // namespace

// Overwrites the model's own costs, offset and sense with the stored objectives. Blending needs
// one solve of their weighted sum; otherwise there is one solve per objective, and each optimum
// becomes a row that limits the later solves.
HgStatus vavo_solver::multiobjectiveSolve() {
  const HgLogOptions& lo = options_.log_options;
  HgLp& lp = model_.lp_;
  const int num_objective = static_cast<int>(multi_linear_objective_.size());
  // Lengths were checked when the objectives were added, but the column count may have changed
  // since, and the loops below index coefficients up to num_col_.
  for (int i = 0; i < num_objective; i++) {
    if (static_cast<int>(multi_linear_objective_[i].coefficients.size()) != lp.num_col_) {
      hgLogUser(lo, HgLogType::kError, "Multiple linear objective coefficient vector %d has size incompatible with model\n",
                i);
      return HgStatus::Error;
    }
  }
  hgLogUser(lo, HgLogType::kInfo, "Solving with %d multiple linear objectives, %s\n", num_objective,
            options_.blend_multi_objectives ? "blending objectives by weight"
                                            : "using lexicographic optimization by priority");
  hgLogUser(lo, HgLogType::kInfo, "Ix      weight      offset     abs_tol     rel_tol    priority%s\n",
            lp.num_col_ < 10 ? "   coefficients" : "");
  for (int i = 0; i < num_objective; i++) {
    const HgLinearObjective& o = multi_linear_objective_[i];
    std::string line = hgFormatToString("%2d %11.6g %11.6g %11.6g %11.6g %11d  ", i, o.weight, o.offset, o.abs_tol,
                                        o.rel_tol, o.priority);
    if (lp.num_col_ > 0 && lp.num_col_ < 10)
      for (int j = 0; j < lp.num_col_; j++)
        line += hgFormatToString("%s c_{%1d} = %g", j == 0 ? "" : ",", j, o.coefficients[j]);
    hgLogUser(lo, HgLogType::kInfo, "%s\n", line.c_str());
  }
  clearSolverDualData();
  if (options_.blend_multi_objectives) {
    // The sums start from zero, so the model's former costs play no part. Weights 1 and -2 with
    // offsets 3 and 1 give the offset 3 - 2 = 1, and the costs combine in the same way.
    lp.offset_ = 0;
    lp.col_cost_.assign(lp.num_col_, 0.0);
    for (const HgLinearObjective& o : multi_linear_objective_) {
      lp.offset_ += o.weight * o.offset;
      for (int j = 0; j < lp.num_col_; j++) lp.col_cost_[j] += o.weight * o.coefficients[j];
    }
    // The direction of each objective lies in the sign of its weight: a negative weight turns
    // minimizing the sum into maximizing that objective.
    lp.sense_ = ObjSense::kMinimize;
    hgLogUser(lo, HgLogType::kInfo, "Solving with blended objective%s\n", objectiveText(lp).c_str());
    return optimizeModel();
  }
  // A single objective passes, since no objective row is then added to the quadratic model.
  if (model_.hessian_.dim_ != 0 && num_objective > 1) {
    hgLogUser(lo, HgLogType::kError, "Cannot perform non-trivial lexicographic optimization for QP\n");
    return HgStatus::Error;
  }
  // Checked again here because objectives stored while blending was on skipped the priority check.
  if (hasRepeatedLinearObjectivePriorities()) {
    hgLogUser(lo, HgLogType::kError, "Repeated priorities for lexicographic optimization is illegal\n");
    return HgStatus::Error;
  }
  std::vector<std::pair<int, int>> order;
  for (int i = 0; i < num_objective; i++) order.push_back({multi_linear_objective_[i].priority, i});
  // The largest priority is solved first. The priorities are distinct at this point, so the order
  // doesn't depend on how the sort treats ties.
  std::sort(order.begin(), order.end(),
            [](const std::pair<int, int>& a, const std::pair<int, int>& b) { return a.first > b.first; });
  lp.offset_ = 0;
  lp.col_cost_.assign(lp.num_col_, 0.0);
  const int original_num_row = lp.num_row_;
  HgSolution saved_solution;
  for (int pass = 0; pass < num_objective; pass++) {
    const int i = order[pass].second;
    const HgLinearObjective& o = multi_linear_objective_[i];
    lp.offset_ = o.offset;
    lp.col_cost_ = o.coefficients;
    // Only the sign of the weight counts here, not its size: weights 1 and 5 give the same solve.
    lp.sense_ = o.weight > 0 ? ObjSense::kMinimize : ObjSense::kMaximize;
    // The previous optimum meets the row just added for it, up to tolerances, so it can start the
    // next MIP. The first pass has no saved solution and skips this.
    if (lp.isMip() && saved_solution.value_valid) {
      if (setSolution(saved_solution) == HgStatus::Error) {
        hgLogUser(lo, HgLogType::kError, "Failure to use one MIP to provide an integer feasible solution of the next\n");
        return returnFromLexicographicOptimization(HgStatus::Error, original_num_row);
      }
      bool valid = false, integral = false, feasible = false;
      assessPrimalSolution(valid, integral, feasible);
      if (!valid || !integral || !feasible)
        hgLogUser(lo, HgLogType::kWarning,
                  "Failure to use one MIP to provide an integer feasible solution of the next: status is valid = %s, "
                  "integral = %s, feasible = %s\n",
                  hgBoolToString(valid).c_str(), hgBoolToString(integral).c_str(), hgBoolToString(feasible).c_str());
    }
    hgLogUser(lo, HgLogType::kInfo, "Solving with objective %d%s\n", i, objectiveText(lp).c_str());
    if (optimizeModel() == HgStatus::Error) return returnFromLexicographicOptimization(HgStatus::Error, original_num_row);
    // Without an optimum there is no value to hold the later objectives to, so the sequence stops
    // here with a warning.
    if (model_status_ != HgModelStatus::kOptimal) {
      hgLogUser(lo, HgLogType::kWarning, "After priority %d solve, model status is %s\n", o.priority,
                utilModelStatusToString(model_status_).c_str());
      return returnFromLexicographicOptimization(HgStatus::Warning, original_num_row);
    }
    // Nothing follows the last objective, so it needs no row.
    if (pass == num_objective - 1) return returnFromLexicographicOptimization(HgStatus::Ok, original_num_row);
    if (lp.isMip()) {
      saved_solution.col_value = solution_.col_value;
      saved_solution.value_valid = true;
    }
    std::vector<int> index;
    std::vector<double> value;
    for (int j = 0; j < lp.num_col_; j++)
      if (lp.col_cost_[j] != 0 || std::isnan(lp.col_cost_[j])) {
        index.push_back(j);
        value.push_back(lp.col_cost_[j]);
      }
    // This value includes the offset, whereas the activity of the new row will not.
    const double f = info_.objective_function_value;
    double lower = -kHgInf, upper = kHgInf;
    bool bounded;
    if (lp.sense_ == ObjSense::kMinimize) {
      // A negative tolerance switches its limit off. If both apply, the tighter one wins: f = 10,
      // abs_tol = 1 and rel_tol = 0.05 give min(11, 10.5) = 10.5, and an offset of 2 then leaves
      // the row bound 8.5.
      if (o.abs_tol >= 0) upper = f + o.abs_tol;
      // The factor depends on the sign of f so that the limit moves to the worse side: f = -10
      // with rel_tol = 0.1 gives -9, not -11.
      if (o.rel_tol >= 0) upper = std::min(upper, f >= 0 ? f * (1 + o.rel_tol) : f * (1 - o.rel_tol));
      upper -= lp.offset_;
      bounded = upper < kHgInf;
    } else {
      // Mirror image for maximizing: the limit lies below f, and the larger of the two candidates
      // is the tighter.
      if (o.abs_tol >= 0) lower = f - o.abs_tol;
      if (o.rel_tol >= 0) lower = std::max(lower, f >= 0 ? f * (1 - o.rel_tol) : f * (1 + o.rel_tol));
      lower -= lp.offset_;
      bounded = lower > -kHgInf;
    }
    if (!bounded)
      hgLogUser(lo, HgLogType::kWarning,
                "After priority %d solve, no objective constraint due to absolute tolerance being %g < 0, and relative "
                "tolerance being %g < 0\n",
                o.priority, o.abs_tol, o.rel_tol);
    std::string line = hgFormatToString("Add constraint for objective %d: ", i);
    if (index.size() < 10) {
      line += hgFormatToString("%g <= ", lower);
      for (size_t k = 0; k < index.size(); k++)
        line += hgFormatToString("%s(%g) x[%d]", k == 0 ? "" : " + ", value[k], index[k]);
      line += hgFormatToString(" <= %g", upper);
    } else {
      line += hgFormatToString("Bounds [%g, %g]", lower, upper);
    }
    hgLogUser(lo, HgLogType::kInfo, "%s\n", line.c_str());
    // The row is added even when both its sides are infinite, in which case it restricts nothing.
    addRow(lower, upper, static_cast<int>(index.size()), index.data(), value.data());
  }
  // Reached only with no objectives at all, since the last pass returns from inside the loop.
  return returnFromLexicographicOptimization(HgStatus::Ok, original_num_row);
}

// Common exit of the lexicographic solve: takes out the objective rows, which lie after the
// original ones, and passes the given status through.
HgStatus vavo_solver::returnFromLexicographicOptimization(HgStatus return_status, int original_lp_num_row) {
  // With one objective no row was added, so its costs, value and duals still fit the model and are
  // kept.
  if (multi_linear_objective_.size() <= 1) return return_status;
  // Copied before the deletion so that the outcome of the last solve survives whatever deleteRows
  // does to these members.
  const HgModelStatus kept_model_status = model_status_;
  const HgInfo kept_info = info_;
  HgLp& lp = model_.lp_;
  if (lp.num_row_ > original_lp_num_row) deleteRows(original_lp_num_row, lp.num_row_ - 1);
  model_status_ = kept_model_status;
  info_ = kept_info;
  // The costs are zeroed below and the objective rows are gone, so the value, basis and dual
  // figures of the last solve no longer describe the model.
  info_.objective_function_value = 0;
  info_.basis_validity = 0;
  info_.invalidateDualKkt();
  solution_.value_valid = true;
  lp.col_cost_.assign(lp.num_col_, 0.0);
  return return_status;
}

}  // namespace vavo
