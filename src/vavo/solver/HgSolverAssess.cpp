// The solver object's assessment around a solve: the model's statistics, infeasible bounds,
// infinite costs, the optimality check of an answer and the clean-up choices.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "vavo/solver/vavo_main.hpp"

namespace vavo {

// ---------------------------------------------------------------------------------------------------
// Solve assessment.

void vavo_solver::reportModelStats() const {
  if (!options_.output_flag) return;
  const HgLogOptions& lo = options_.log_options;
  const HgLp& lp = model_.lp_;
  int num_integer = 0, num_binary = 0, num_semi_continuous = 0, num_semi_integer = 0;
  // integrality_ may be empty or shorter than the column count, so its size bounds the loop too;
  // columns without an entry are not counted as discrete.
  for (int j = 0; j < static_cast<int>(lp.integrality_.size()) && j < lp.num_col_; j++) {
    switch (lp.integrality_[j]) {
      case HgVarType::kInteger: {
        num_integer++;
        const double l = lp.col_lower_[j], u = lp.col_upper_[j];
        // An integer column is also counted as binary when its bounds are [0, 0], [0, 1] or [1,
        // 1]: [0, 1] raises both counters, [0, 2] only num_integer.
        if ((l == 0 && (u == 0 || u == 1)) || (l == 1 && u == 1)) num_binary++;
        break;
      }
      case HgVarType::kSemiContinuous: num_semi_continuous++; break;
      case HgVarType::kSemiInteger: num_semi_integer++; break;
      default: break;
    }
  }
  // A Hessian with a dimension but no nonzeros still gives the label [QP] or [MIQP], while its
  // nonzero count is left out of both report forms below.
  const bool has_hessian = model_.hessian_.dim_ != 0;
  const bool discrete = num_integer + num_semi_continuous + num_semi_integer > 0;
  const std::string kind = has_hessian ? (discrete ? "[MIQP]" : "[QP]") : (discrete ? "[MIP]" : "[LP]");
  const int a_num_nz = lp.a_matrix_.numNz();
  const int q_num_nz = has_hessian ? model_.hessian_.numNz() : 0;
  // A development log level gets one aligned line per statistic and returns here; otherwise the
  // same figures are joined into a single user line.
  if (options_.log_dev_level) {
    hgLogDev(lo, HgLogType::kInfo, "   %6s model = %s\n", kind.c_str(), lp.model_name_.c_str());
    hgLogDev(lo, HgLogType::kInfo, "           Rows = %d\n", lp.num_row_);
    hgLogDev(lo, HgLogType::kInfo, "        Columns = %d\n", lp.num_col_);
    if (q_num_nz) {
      hgLogDev(lo, HgLogType::kInfo, "Matrix Non-zero = %d\n", a_num_nz);
      hgLogDev(lo, HgLogType::kInfo, "Hessian Non-zer = %d\n", q_num_nz);
    } else {
      hgLogDev(lo, HgLogType::kInfo, "      Non-zeros = %d\n", a_num_nz);
    }
    if (num_integer) hgLogDev(lo, HgLogType::kInfo, "   Integer vars = %d (including %d binary)\n", num_integer, num_binary);
    if (num_semi_continuous) hgLogDev(lo, HgLogType::kInfo, " SemiConts vars = %d\n", num_semi_continuous);
    if (num_semi_integer) hgLogDev(lo, HgLogType::kInfo, "  Semi-int vars = %d\n", num_semi_integer);
    return;
  }
  std::string text = "Solution method : " + kind + "; algorithm param <" + options_.solver + ">";
  if (!lp.model_name_.empty())
    text += " Model <" + lp.model_name_ + "> has " + std::to_string(lp.num_row_) + " rows, " +
            std::to_string(lp.num_col_) + " cols";
  if (q_num_nz)
    text += ", " + std::to_string(a_num_nz) + " matrix nonzeros, " + std::to_string(q_num_nz) + " Hessian nonzeros";
  else
    text += ", " + std::to_string(a_num_nz) + " nonzeros";
  if (num_integer)
    text += ", " + std::to_string(num_integer) + " integer variables (including " + std::to_string(num_binary) +
            " binary)";
  if (num_semi_continuous) text += ", " + std::to_string(num_semi_continuous) + " semi-continuous variables";
  if (num_semi_integer) text += ", " + std::to_string(num_semi_integer) + " semi-integer variables";
  hgLogUser(lo, HgLogType::kInfo, "%s\n", text.c_str());
}

// Repairs bounds that cross by less than the primal feasibility tolerance in the model itself, and
// returns false only if some pair crosses by more. The lambda receives the bounds by reference, so
// a repair reaches the LP directly; it works on local copies until then.
bool vavo_solver::infeasibleBoundsOk() {
  const HgLogOptions& lo = options_.log_options;
  HgLp& lp = model_.lp_;
  const double tolerance = options_.primal_feasibility_tolerance;
  int num_small = 0, num_significant = 0;
  const bool has_integrality = !lp.integrality_.empty();
  auto assess = [&](const char* name, int index, double& lower_ref, double& upper_ref, bool integer) {
    double lower = lower_ref, upper = upper_ref;
    bool inward = false;
    if (integer && !options_.solve_relaxation) {
      // Integer bounds are tested after rounding inward, with the MIP tolerance keeping nearly
      // integral bounds in place. With a tolerance of 1e-6, [0.2, 0.8] becomes [1, 0]: the
      // original bounds do not cross, but no integer lies between them, so the column counts as
      // infeasible by -1.
      const double rounded_lower = std::ceil(lower - options_.mip_feasibility_tolerance);
      const double rounded_upper = std::floor(upper + options_.mip_feasibility_tolerance);
      inward = rounded_lower > lower || rounded_upper < upper;
      lower = rounded_lower;
      upper = rounded_upper;
    }
    // Bounds that do not cross are left as they were; the rounded values are not written back.
    if (upper >= lower) return;
    const double infeasibility = upper - lower;
    if (infeasibility > -tolerance) {
      num_small++;
      const char* format;
      double value;
      // Both bounds collapse to one value, and an integral bound is preferred so that the repair
      // does not replace a whole number by a fraction. With a tolerance of 1e-7, [3, 2.99999999]
      // becomes [3, 3]; if neither bound is integral the midpoint is taken.
      if (lower == std::floor(lower + 0.5)) {
        value = lower;
        format = "%s %d bounds [%g, %g] have infeasibility = %g so set upper bound to %g\n";
      } else if (upper == std::floor(upper + 0.5)) {
        value = upper;
        format = "%s %d bounds [%g, %g] have infeasibility = %g so set lower bound to %g\n";
      } else {
        value = (lower + upper) / 2;
        format = "%s %d bounds [%g, %g] have infeasibility = %g so set both bounds to %g\n";
      }
      // Only the first ten cases of each kind are logged, but counting goes on, so the totals at
      // the end cover the whole model.
      if (num_small <= 10) hgLogUser(lo, HgLogType::kInfo, format, name, index, lower, upper, infeasibility, value);
      lower_ref = value;
      upper_ref = value;
    } else {
      num_significant++;
      if (num_significant <= 10)
        hgLogUser(lo, HgLogType::kInfo, "%s %d bounds [%g, %g] have excessive infeasibility = %g%s\n", name, index,
                  lower, upper, infeasibility, integer && inward ? " due to inward integer rounding" : "");
    }
  };
  for (int j = 0; j < lp.num_col_; j++) {
    bool integer = false;
    if (has_integrality) {
      const HgVarType type = lp.integrality_[j];
      // Semi-continuous and semi-integer columns may also take the value zero, so crossing bounds
      // alone do not make them infeasible.
      if (type == HgVarType::kSemiContinuous || type == HgVarType::kSemiInteger) continue;
      integer = type == HgVarType::kInteger;
    }
    assess("Column", j, lp.col_lower_[j], lp.col_upper_[j], integer);
  }
  for (int i = 0; i < lp.num_row_; i++) assess("Row", i, lp.row_lower_[i], lp.row_upper_[i], false);
  if (num_small) hgLogUser(lo, HgLogType::kInfo, "Model has %d small inconsistent bound(s): rectified\n", num_small);
  if (num_significant)
    hgLogUser(lo, HgLogType::kInfo, "Model has %d significant inconsistent bound(s): infeasible\n", num_significant);
  return num_significant == 0;
}

// Removes infinite costs before a solve by fixing each such column at the bound its cost drives it
// to and zeroing the cost. restoreInfCost undoes this afterwards from the records in mods_.
HgStatus vavo_solver::handleInfCost() {
  HgLp& lp = model_.lp_;
  if (!lp.has_infinite_cost_) return HgStatus::Ok;
  const double inf_cost = options_.infinite_cost;
  const bool minimise = lp.sense_ == ObjSense::kMinimize;
  const bool mip = lp.isMip();
  // The first pass only checks and the second one edits, so an error on a late column returns with
  // the LP and mods_ untouched by this call.
  for (int pass = 0; pass < 2; pass++) {
    for (int j = 0; j < lp.num_col_; j++) {
      const double cost = lp.col_cost_[j];
      if (cost > -inf_cost && cost < inf_cost) continue;
      double lower = lp.col_lower_[j], upper = lp.col_upper_[j];
      if (mip && lp.integrality_[j] == HgVarType::kInteger) {
        // An integer column has to be fixed at an integer, so its bounds are rounded inward first:
        // an upper bound of 4.7 would fix it at 4.
        lower = std::ceil(lower);
        upper = std::floor(upper);
      }
      // The cheap direction picks the bound. When minimising with infinite_cost at 1e20, a column
      // in [0, 4] with cost -1e20 is fixed at 4 and one with cost 1e20 at 0; maximising swaps the
      // two.
      const bool at_upper = (minimise && cost <= -inf_cost) || (!minimise && cost >= inf_cost);
      const double bound = at_upper ? upper : lower;
      // Fixing needs a finite bound. Without one the column would have to run to infinity at
      // infinite cost, so the model is refused.
      if (std::fabs(bound) > std::numeric_limits<double>::max()) {
        const char* message =
            at_upper ? (minimise ? "Cannot minimize with a cost on variable %d of %g and upper bound of %g\n"
                                 : "Cannot maximize with a cost on variable %d of %g and upper bound of %g\n")
                     : (minimise ? "Cannot minimize with a cost on variable %d of %g and lower bound of %g\n"
                                 : "Cannot maximize with a cost on variable %d of %g and lower bound of %g\n");
        hgLogUser(options_.log_options, HgLogType::kError, message, j, cost, bound);
        return HgStatus::Error;
      }
      if (pass == 0) continue;
      // The four arrays are parallel: restoreInfCost reads index, cost and bounds from the same
      // position, so entries must be pushed together and before the LP is overwritten below.
      lp.mods_.inf_cost_index.push_back(j);
      lp.mods_.inf_cost_value.push_back(cost);
      lp.mods_.inf_cost_lower.push_back(lower);
      lp.mods_.inf_cost_upper.push_back(upper);
      lp.col_lower_[j] = bound;
      lp.col_upper_[j] = bound;
      lp.col_cost_[j] = 0;
    }
  }
  // With the flag cleared, a further call before the restore returns at once instead of scanning
  // the columns again.
  lp.has_infinite_cost_ = false;
  return HgStatus::Ok;
}

// Puts the costs and bounds recorded by handleInfCost back and adapts the basis, objective and
// status of the solve to them. The order inside the loop matters, since the first step still needs
// the fixed bounds.
void vavo_solver::restoreInfCost(HgStatus& return_status) {
  HgLp& lp = model_.lp_;
  HgLpMods& mods = lp.mods_;
  const int num = static_cast<int>(mods.inf_cost_index.size());
  for (int k = 0; k < num; k++) {
    const int j = mods.inf_cost_index[k];
    // Here col_lower_ still holds the value the column was fixed at, so comparing it with the
    // recorded lower bound tells which bound was used. For recorded bounds [0, 4], a fixed value
    // of 4 gives kUpper; if both recorded bounds are equal the result is kLower.
    if (basis_.valid)
      basis_.col_status[j] = lp.col_lower_[j] == mods.inf_cost_lower[k] ? HgBasisStatus::kLower : HgBasisStatus::kUpper;
    // The solve saw a cost of zero, so the column's share of the objective is added now: value 4
    // at cost 1e20 adds 4e20. A value of zero is skipped because zero times an infinite cost would
    // turn the objective into NaN.
    if (solution_.value_valid && solution_.col_value[j] != 0)
      info_.objective_function_value += solution_.col_value[j] * mods.inf_cost_value[k];
    lp.col_cost_[j] = mods.inf_cost_value[k];
    lp.col_lower_[j] = mods.inf_cost_lower[k];
    lp.col_upper_[j] = mods.inf_cost_upper[k];
  }
  if (num == 0) return;
  // Setting the flag again makes the next handleInfCost treat these columns once more.
  lp.has_infinite_cost_ = true;
  if (model_status_ == HgModelStatus::kInfeasible) {
    // Fixing may have caused the infeasibility.
    setHgModelStatusAndClearSolutionAndBasis(HgModelStatus::kUnknown);
    return_status = hgStatusFromHgModelStatus(HgModelStatus::kUnknown);
  }
}

// Cross-checks a claim of optimality against the infeasibility counts in info_. On a mismatch the
// model status is replaced by kSolveError, so the claim does not survive. A negative dual count
// passes, whereas the primal count must be exactly zero.
HgStatus vavo_solver::checkOptimality(const std::string& solver_name) {
  if (info_.num_primal_infeasibilities == 0 && info_.num_dual_infeasibilities <= 0) return HgStatus::Ok;
  model_status_ = HgModelStatus::kSolveError;
  std::string text = hgFormatToString("%s solver claims optimality, but with primal {num = %d; max = %g; sum = %g}",
                                      solver_name.c_str(), info_.num_primal_infeasibilities,
                                      info_.max_primal_infeasibility, info_.sum_primal_infeasibilities);
  if (info_.num_dual_infeasibilities > 0)
    text += hgFormatToString("and dual {num = %d; max = %g; sum = %g}", info_.num_dual_infeasibilities,
                             info_.max_dual_infeasibility, info_.sum_dual_infeasibilities);
  text += " infeasibilities\n";
  // The finished text is passed as an argument to "%s", so a percent sign in the solver name is
  // not read as a format directive.
  hgLogUser(options_.log_options, HgLogType::kError, "%s", text.c_str());
  hgLogUser(options_.log_options, HgLogType::kError, "Setting model status to %s\n",
            utilModelStatusToString(model_status_).c_str());
  return HgStatus::Error;
}

// The LP is the caller's choice, but status, info, solution and basis are the object's own, so
// they must belong to the LP passed in.
void vavo_solver::callLpKktCheck(const HgLp& lp, const std::string& message) {
  lpKktCheck(model_status_, info_, lp, solution_, basis_, options_, message);
}

// Decides whether an answer is close enough to optimal for a PDLP clean-up to be tried. The error
// measures come from the member info_, while the parameter info supplies only the iteration count.
// When the answer is false, pdlp_iteration_limit is not written.
bool vavo_solver::tryPdlpCleanup(int& pdlp_iteration_limit, const HgInfo& info) const {
  const double kkt = options_.kkt_tolerance;
  // A kkt_tolerance other than 1e-7 overrides all five separate tolerances; at exactly 1e-7 each
  // measure keeps its own.
  const bool use_kkt = kkt != 1e-7;
  struct Measure {
    double value, tolerance;
    const char* name;
  };
  const Measure measures[] = {
      {info_.max_relative_primal_infeasibility, use_kkt ? kkt : options_.primal_feasibility_tolerance,
       "Max relative primal infeasibility"},
      {info_.max_relative_dual_infeasibility, use_kkt ? kkt : options_.dual_feasibility_tolerance,
       "Max relative dual infeasibility"},
      {info_.max_relative_primal_residual_error, use_kkt ? kkt : options_.primal_residual_tolerance,
       "Max relative primal residual error"},
      {info_.max_relative_dual_residual_error, use_kkt ? kkt : options_.dual_residual_tolerance,
       "Max relative dual residual error"},
      {info_.primal_dual_objective_error, use_kkt ? kkt : options_.optimality_tolerance, "Primal-dual objective error"}};
  constexpr double kAllowedMargin = 100;
  double max_ratio = 0;
  for (const Measure& m : measures) {
    // The ratio tells how many times a measure exceeds its tolerance. An error of 5e-5 against
    // 1e-6 gives 50 and is within the margin; 2e-4 gives 200 and rules the clean-up out. The loop
    // does not stop there, so each measure beyond the margin is logged.
    const double ratio = m.value / m.tolerance;
    if (ratio > kAllowedMargin)
      hgLogUser(options_.log_options, HgLogType::kInfo, "KKT measure (%11.4g, %11.4g) gives relative violation of %11.4g for %s\n",
                m.value, m.tolerance, ratio, m.name);
    max_ratio = std::max(max_ratio, ratio);
  }
  if (max_ratio > kAllowedMargin) {
    hgLogUser(options_.log_options, HgLogType::kInfo,
              "No PDLP cleanup due to KKT errors exceeding tolerances by a max factor = %g > %g = allowed margin\n",
              max_ratio, kAllowedMargin);
    return false;
  }
  const int k = info.pdlp_iteration_count;
  // The limit is a tenth of the iterations already spent, but at least 10000: 50000 iterations
  // give 10000 and 250000 give 25000. With no iterations recorded it is 1000.
  pdlp_iteration_limit = k < 1 ? 1000 : std::max(10000, k / 10);
  return true;
}

HgStatus vavo_solver::optionChangeAction() {
  // A stored IIS belongs to the strategy it was found with, so it is dropped once the option names
  // another one.
  if (iis_.valid && iis_.strategy != options_.iis_strategy) clearIis();
  return HgStatus::Ok;
}

// Reports the missing factorization and always returns Error, so a caller can return its result
// directly.
HgStatus vavo_solver::invertRequirementError(const std::string& method_name) const {
  hgLogUser(options_.log_options, HgLogType::kError, "No invertible representation for %s\n", method_name.c_str());
  return HgStatus::Error;
}

}  // namespace vavo
