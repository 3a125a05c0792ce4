// KKT measures of a solution: primal and dual infeasibilities, residuals, complementarity and the
// objective gap into HgInfo; errors against a basis; the report and the check after an LP solve.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "model/point_check.hpp"
#include "vavo/io/HgIO.hpp"
#include "vavo/lp_data/HgSolution.hpp"
#include "vavo/util/HgCDouble.hpp"

namespace vavo {

namespace {

// A kkt_tolerance of exactly this value is taken as not set.
constexpr double kDefaultKktTolerance = 1e-7;

// The order of the members matters, since the sets are built by position in brace lists.
struct Tolerances {
  double primal, dual, primal_residual, dual_residual, optimality;
};

// One general tolerance replaces all five when it differs from the default: kkt_tolerance = 1e-4
// gives 1e-4 throughout, whatever the separate options say. Setting it to 1e-7 explicitly looks
// the same as leaving it alone, so the separate options then apply.
Tolerances effectiveTolerances(const HgOptions& options) {
  if (options.kkt_tolerance != kDefaultKktTolerance) {
    const double t = options.kkt_tolerance;
    return {t, t, t, t, t};
  }
  return {options.primal_feasibility_tolerance, options.dual_feasibility_tolerance,
          options.primal_residual_tolerance, options.dual_residual_tolerance, options.optimality_tolerance};
}

// Types for which zero is allowed in addition to the range between the bounds.
bool isSemi(HgVarType type) { return type == HgVarType::kSemiContinuous || type == HgVarType::kSemiInteger; }

// An empty integrality vector means that every column is continuous, so it must not be indexed.
HgVarType colType(const HgLp& lp, int j) {
  return lp.integrality_.empty() ? HgVarType::kContinuous : lp.integrality_[j];
}

// Variable v of the LP: columns first, then rows.
struct Var {
  // The dual is 0 when the solution has no usable duals, so a zero here does not show that a dual
  // was measured.
  double lower, upper, value, dual;
  HgVarType type;
};

// Values and duals are read only when flagged valid and of the LP's sizes: a record that claims more
// than it holds is measured as not holding it.
bool hasValues(const HgLp& lp, const HgSolution& solution) {
  return solution.value_valid && isPrimalSolutionRightSize(lp, solution);
}
bool hasDuals(const HgLp& lp, const HgSolution& solution) {
  return solution.dual_valid && isDualSolutionRightSize(lp, solution);
}

// Gathers the data of one variable, where index v below num_col_ is a column and the rest are
// rows: with 3 columns, v = 4 is row 1. The primal values are read unchecked, so callers must have
// passed hasValues first; missing duals are replaced by 0.
Var variable(const HgLp& lp, const HgSolution& solution, int v) {
  const int nc = lp.num_col_;
  const bool dual = hasDuals(lp, solution);
  if (v < nc)
    return {lp.col_lower_[v], lp.col_upper_[v], solution.col_value[v], dual ? solution.col_dual[v] : 0.0,
            colType(lp, v)};
  const int i = v - nc;
  return {lp.row_lower_[i], lp.row_upper_[i], solution.row_value[i], dual ? solution.row_dual[i] : 0.0,
          HgVarType::kContinuous};
}

}  // namespace

// Measures one variable on its own. The primal infeasibility is the distance outside the bounds,
// without regard to the tolerance. The dual one is the part of the dual with the wrong sign for
// the nearer bound, under the convention of minimisation, so callers that use it multiply the dual
// by the sense first. at_bound says whether the value rests on a bound (-1 lower, 1 upper, 0
// neither), while side names the bound the dual was judged against, however far away it is, or 0
// if there was none.
void getVariableKktFailures(double primal_tolerance, double /*dual_tolerance*/, double lower, double upper,
                            double value, double dual, HgVarType type, double& primal_infeasibility,
                            double& dual_infeasibility, int8_t& at_bound, int8_t& side, int /*index*/) {
  primal_infeasibility = 0;
  if (value < lower) primal_infeasibility = lower - value;
  if (value > upper) primal_infeasibility = value - upper;
  // Off within the tolerance, the tolerance itself included: the search leaves 1e-6 there.
  if (isSemi(type) && std::fabs(value) <= primal_tolerance) primal_infeasibility = 0;
  // The squared distance is held against the tolerance, so the window is its square root: with
  // 1e-7 a value within about 3.2e-4 of a bound counts as being at it. The lower bound is tested
  // first and wins when both are that close.
  const double below = lower - value, above = value - upper;
  at_bound = below * below <= primal_tolerance ? -1 : above * above <= primal_tolerance ? 1 : 0;
  const double range = upper - lower;
  // A fixed variable accepts a dual of either sign. This has to precede the midpoint test, which
  // would pick a side and reject one of the signs.
  if (upper <= lower) {
    dual_infeasibility = 0;
    side = 0;
  } else if (hg_isInfinity(-lower) && hg_isInfinity(upper)) {
    // A free variable has no bound to carry a dual, so the whole of it is infeasibility.
    dual_infeasibility = std::fabs(dual);
    side = 0;
  } else if (range * range <= primal_tolerance ||
             range <= zr::lp::few_ulps(std::max(std::fabs(lower), std::fabs(upper)))) {
    // A box no wider than the rounding of its own bounds holds its column as fixed: across it the
    // objective moves by no more than its cost's share of that rounding. One unit wide at 2^52, its
    // midpoint rounded to the lower bound, and a column at that bound was priced as at its upper (a
    // cost of 1.25 read as a dual infeasibility, the QP's optimum ended 101).
    dual_infeasibility = 0;
    side = 0;
  } else if (value < (lower + upper) * 0.5) {
    // Nearer the lower bound the dual must be nonnegative: with bounds [0, 10], value 2 and dual
    // -0.5 the infeasibility is 0.5, with dual 0.5 it is 0. If only the lower bound is finite the
    // midpoint is infinite, so any finite value lands here.
    dual_infeasibility = std::max(0.0, -dual);
    side = -1;
  } else {
    // Nearer the upper bound, or exactly at the midpoint, the dual must be nonpositive. With only
    // the upper bound finite the midpoint is minus infinity and every finite value comes here.
    dual_infeasibility = std::max(0.0, dual);
    side = 1;
  }
}

// Complementarity asks that a variable away from its bounds has no dual, so the violation is
// |dual| times the distance to the nearer bound. With bounds [0, 10], value 3 and dual 2 it is 2 *
// 3 = 6. Since absolute values are used, the objective sense plays no part.
bool getComplementarityViolations(const HgLp& lp, const HgSolution& solution, double tolerance, int& num,
                                  double& max) {
  if (!hasDuals(lp, solution) || !hasValues(lp, solution)) {
    // Without both values and duals nothing can be multiplied, so the results are the not-measured
    // sentinels.
    num = -1;
    max = kHgInf;
    return false;
  }
  num = 0;
  max = 0;
  const int nt = lp.num_col_ + lp.num_row_;
  for (int v = 0; v < nt; v++) {
    const Var x = variable(lp, solution, v);
    // A free variable has no distance to a bound; a distance of 1 makes its violation |dual|
    // itself.
    double distance = 1;
    if (!(hg_isInfinity(-x.lower) && hg_isInfinity(x.upper)))
      distance = x.value < (x.lower + x.upper) * 0.5 ? std::fabs(x.value - x.lower) : std::fabs(x.value - x.upper);
    const double violation = std::fabs(x.dual) * distance;
    // The count respects the tolerance, the maximum takes in violations below it as well.
    if (violation > tolerance) num++;
    max = std::max(max, violation);
  }
  return true;
}

// Fills the KKT part of info for an LP or, with the objective gradient at the solution in place of
// the costs, for a QP. A first pass over all variables finds the norms, and a second one measures
// against them. The caller must set info.objective_function_value beforehand: it is read for the
// relative objective error and is not computed here. Unless get_residuals is set, the residual
// fields stay at their sentinels, -1 and kHgInf.
void getKktFailures(const HgOptions& options, bool is_qp, const HgLp& lp, const std::vector<double>& gradient,
                    const HgSolution& solution, HgInfo& info, bool get_residuals) {
  const Tolerances tol = effectiveTolerances(options);
  const bool have_duals = hasDuals(lp, solution);
  info.primal_solution_status = kSolutionStatusNone;
  info.dual_solution_status = kSolutionStatusNone;
  // Everything starts as not measured, so each early return or skipped part leaves sentinels and
  // no stale figures from an earlier solve.
  info.invalidateKkt();
  // Turns the dual sentinels into zeros, from which the counts, sums and maxima can grow; adding
  // to a count of -1 or taking the maximum with kHgInf would spoil them.
  auto zeroDuals = [&] {
    info.num_dual_infeasibilities = 0;
    info.max_dual_infeasibility = 0;
    info.sum_dual_infeasibilities = 0;
    info.num_relative_dual_infeasibilities = 0;
    info.max_relative_dual_infeasibility = 0;
    if (get_residuals) {
      info.num_dual_residual_errors = 0;
      info.max_dual_residual_error = 0;
      info.num_relative_dual_residual_errors = 0;
      info.max_relative_dual_residual_error = 0;
    }
  };
  // variable reads col_value and the loops read gradient for every column, so neither may be
  // shorter than the LP. Both solution statuses stay at none on this path.
  if (!hasValues(lp, solution) || static_cast<int>(gradient.size()) < lp.num_col_) {
    if (have_duals) zeroDuals();
    return;
  }
  info.num_primal_infeasibilities = 0;
  info.max_primal_infeasibility = 0;
  info.sum_primal_infeasibilities = 0;
  info.num_relative_primal_infeasibilities = 0;
  info.max_relative_primal_infeasibility = 0;
  if (get_residuals) {
    info.num_primal_residual_errors = 0;
    info.max_primal_residual_error = 0;
    info.num_relative_primal_residual_errors = 0;
    info.max_relative_primal_residual_error = 0;
  }
  if (have_duals) zeroDuals();
  const int nc = lp.num_col_, nt = nc + lp.num_row_;
  std::vector<double> activity, aty;
  // The residuals compare the solution with products formed afresh from the matrix: the row
  // activities Ax and, given duals, A'y.
  if (get_residuals) {
    lp.a_matrix_.productQuad(activity, solution.col_value);
    if (have_duals) lp.a_matrix_.productTransposeQuad(aty, solution.row_dual);
  }
  // First pass: the cost and bound norms that scale the relative measures.
  double cost_norm = 0, bound_norm = 0;
  for (int v = 0; v < nt; v++) {
    const Var x = variable(lp, solution, v);
    if (v < nc) {
      // The cost norm takes in only columns whose dual is close to zero (its square below the
      // tolerance, so under about 3.2e-4 for 1e-7), or all columns when there are no duals. The
      // costs left out come back one at a time in the second pass.
      if (!have_duals || x.dual * x.dual < tol.dual) cost_norm = std::max(cost_norm, std::fabs(gradient[v]));
      // Turns A'y into A'y - c in place. The subtraction is done in HgCDouble and rounded once at
      // the end, since the two terms nearly cancel where the dual is small.
      if (get_residuals && have_duals) aty[v] = static_cast<double>(HgCDouble(aty[v]) - gradient[v]);
    }
    double p, d;
    int8_t at_bound, side;
    // The dual goes in without the sense because only at_bound is used from this call.
    getVariableKktFailures(tol.primal, tol.dual, x.lower, x.upper, x.value, x.dual, x.type, p, d, at_bound, side);
    // Bounds count towards the norm only where a variable rests on them, so a huge bound that is
    // not active does not loosen the relative measures.
    if (at_bound == -1) bound_norm = std::max(bound_norm, std::fabs(x.lower));
    if (at_bound == 1) bound_norm = std::max(bound_norm, std::fabs(x.upper));
  }
  // Brings the duals of a maximisation to the sign convention getVariableKktFailures expects.
  const double sense = static_cast<double>(static_cast<int>(lp.sense_));
  // Index 0 gathers columns and 1 rows; they are kept apart for the log and merged after the loop.
  double max_p[2] = {0, 0}, max_rel_p[2] = {0, 0}, max_d[2] = {0, 0}, max_rel_d[2] = {0, 0};
  // Needs the finished norms, so it cannot be folded into the first pass: early variables would be
  // scaled by a norm still too small.
  for (int v = 0; v < nt; v++) {
    const int part = v < nc ? 0 : 1;
    const Var x = variable(lp, solution, v);
    double p, q;
    int8_t at_bound, side;
    getVariableKktFailures(tol.primal, tol.dual, x.lower, x.upper, x.value, x.dual * sense, x.type, p, q, at_bound,
                           side);
    const bool semi_at_zero = isSemi(x.type) && std::fabs(x.value) <= tol.primal;
    if (!semi_at_zero && p > 0) {
      // The count takes only violations beyond the tolerance, but the maximum and the sum take
      // every positive one: 5e-8 under a tolerance of 1e-7 adds to the sum and is not counted.
      if (p > tol.primal) info.num_primal_infeasibilities++;
      max_p[part] = std::max(max_p[part], p);
      info.sum_primal_infeasibilities += p;
      double scale = bound_norm;
      // A variable off its bounds did not contribute to bound_norm, so the bound it was judged
      // against is brought in here.
      if (at_bound == 0) scale = std::max(bound_norm, side == 1 ? std::fabs(x.upper) : std::fabs(x.lower));
      // The 1 keeps the division defined when the norm is zero. A violation of 1e-5 beside a bound
      // norm of 999 becomes 1e-8, so it passes a tolerance of 1e-7 relatively and fails it
      // absolutely.
      const double rel = p / (1 + scale);
      if (rel > tol.primal) info.num_relative_primal_infeasibilities++;
      max_rel_p[part] = std::max(max_rel_p[part], rel);
    }
    if (have_duals && q > 0) {
      if (q > tol.dual) info.num_dual_infeasibilities++;
      max_d[part] = std::max(max_d[part], q);
      info.sum_dual_infeasibilities += q;
      double scale = cost_norm;
      // The complement of the test in the first pass: a column whose dual is large enough to be
      // left out of cost_norm is scaled by at least its own cost.
      if (v < nc && gradient[v] != 0 && x.dual * x.dual >= tol.dual) scale = std::max(cost_norm, std::fabs(gradient[v]));
      const double rel = q / (1 + scale);
      if (rel > tol.dual) info.num_relative_dual_infeasibilities++;
      max_rel_d[part] = std::max(max_rel_d[part], rel);
    }
    // The primal residual belongs to rows: how far the stored row value is from the activity
    // recomputed from the columns. It can be large while both lie within their bounds.
    if (get_residuals && part == 1) {
      const int i = v - nc;
      const double r = std::fabs(activity[i] - solution.row_value[i]);
      if (r > tol.primal_residual) info.num_primal_residual_errors++;
      info.max_primal_residual_error = std::max(info.max_primal_residual_error, r);
      const double rel = r / (1 + bound_norm);
      if (rel > tol.primal_residual) info.num_relative_primal_residual_errors++;
      info.max_relative_primal_residual_error = std::max(info.max_relative_primal_residual_error, rel);
    }
    if (get_residuals && have_duals && part == 0) {
      // aty holds A'y - c by now, so adding the reduced cost gives zero when c = A'y + z holds.
      // The signs are those of the solution, so no sense is applied.
      const double r = std::fabs(aty[v] + solution.col_dual[v]);
      if (r > tol.dual_residual) info.num_dual_residual_errors++;
      info.max_dual_residual_error = std::max(info.max_dual_residual_error, r);
      const double rel = r / (1 + cost_norm);
      if (rel > tol.dual_residual) info.num_relative_dual_residual_errors++;
      info.max_relative_dual_residual_error = std::max(info.max_relative_dual_residual_error, rel);
    }
  }
  info.max_primal_infeasibility = std::max(max_p[0], max_p[1]);
  info.max_relative_primal_infeasibility = std::max(max_rel_p[0], max_rel_p[1]);
  if (have_duals) {
    info.max_dual_infeasibility = std::max(max_d[0], max_d[1]);
    info.max_relative_dual_infeasibility = std::max(max_rel_d[0], max_rel_d[1]);
    // Uses the optimality tolerance and writes straight into info; the returned flag is not needed
    // because the duals and values have already been tested.
    getComplementarityViolations(lp, solution, tol.optimality, info.num_complementarity_violations,
                                 info.max_complementarity_violation);
    double dual_objective;
    computeDualObjectiveValue(is_qp ? gradient.data() : nullptr, lp, solution, dual_objective);
    // Both objectives serve only to scale the gap below; their difference is not taken.
    const double obj = info.objective_function_value;
    // The difference of the objectives is taken as the sum of dual x (value - active bound) it
    // equals: formed from both objectives, it is lost in the rounding of their terms when a dual
    // is huge beside a fixed column or an equation of huge sides (a reduced cost of 1.2e17 on a
    // column fixed at -3 moved the dual objective by 10), and the terms of a variable at its
    // bound are exactly zero.
    long double gap = 0;
    for (int v = 0; v < nt; v++) {
      const Var x = variable(lp, solution, v);
      if (x.lower == -kHgInf && x.upper == kHgInf) {
        // A free variable has no active bound, and 1 stands in for it, giving dual * (value - 1).
        gap += static_cast<long double>(x.dual) * x.value - x.dual;
        continue;
      }
      // The active bound is the nearer one by the midpoint rule used elsewhere here. With bounds
      // [0, 10], value 3 and dual 2 the term is 2 * (3 - 0) = 6; at value 0 it vanishes. Positive
      // and negative terms may cancel, unlike in the complementarity measure.
      const double active = x.value < (x.lower + x.upper) * 0.5 ? x.lower : x.upper;
      gap += static_cast<long double>(x.dual) * (static_cast<long double>(x.value) - active);
    }
    info.primal_dual_objective_error =
        static_cast<double>(std::fabs(gap)) / (1 + std::fabs(obj) + std::fabs(dual_objective));
  }
  // The norms and the split into columns and rows are kept nowhere in info, so this log is the
  // place where they can be seen.
  if (options.log_dev_level > 0) {
    const HgLogOptions& lo = options.log_options;
    hgLogDev(lo, HgLogType::kInfo, "LP data failures: cost norm = %.3g; bound norm = %.3g\n", cost_norm, bound_norm);
    hgLogDev(lo, HgLogType::kInfo,
             "   data failures: prim infeasibility LP_abs = %.3g; LP_rel = %.3g; Col_abs = %.3g; Col_rel = %.3g; "
             "Row_abs = %.3g; Row_rel = %.3g\n",
             info.max_primal_infeasibility, info.max_relative_primal_infeasibility, max_p[0], max_rel_p[0], max_p[1],
             max_rel_p[1]);
    if (have_duals)
      hgLogDev(lo, HgLogType::kInfo,
               "   data failures: dual infeasibility LP_abs = %.3g; LP_rel = %.3g; Col_abs = %.3g; Col_rel = %.3g; "
               "Row_abs = %.3g; Row_rel = %.3g\n",
               info.max_dual_infeasibility, info.max_relative_dual_infeasibility, max_d[0], max_rel_d[0], max_d[1],
               max_rel_d[1]);
    if (get_residuals) {
      hgLogDev(lo, HgLogType::kInfo, "   data failures: prim residual _ abs = %.3g; rel = %.3g\n",
               info.max_primal_residual_error, info.max_relative_primal_residual_error);
      if (have_duals)
        hgLogDev(lo, HgLogType::kInfo, "   data failures: dual residual _ abs = %.3g; rel = %.3g\n",
                 info.max_dual_residual_error, info.max_relative_dual_residual_error);
    }
    if (!is_qp && have_duals)
      hgLogDev(lo, HgLogType::kInfo, "   data failures: objective gap = %.3g\n", info.primal_dual_objective_error);
  }
  // The statuses follow the absolute counts, not the relative ones. lpKktCheck may later replace
  // them by a more lenient verdict.
  info.primal_solution_status =
      info.num_primal_infeasibilities == 0 ? kSolutionStatusFeasible : kSolutionStatusInfeasible;
  // Without duals the dual status stays at none.
  if (have_duals)
    info.dual_solution_status =
        info.num_dual_infeasibilities == 0 ? kSolutionStatusFeasible : kSolutionStatusInfeasible;
}

// Measures how well the solution agrees with the basis: basic variables should have a zero dual,
// nonbasic ones should sit on a bound. No tolerance is applied, so a basic dual of 1e-15 is
// counted; the maxima and sums show whether the counts matter.
void getPrimalDualBasisErrors(const HgOptions& options, const HgLp& lp, const HgSolution& solution,
                              const HgBasis& basis, HgPrimalDualErrors& errors) {
  // Without a valid basis there is nothing to compare with, and the sentinels keep that apart from
  // a perfect match.
  if (!basis.valid) {
    errors.num_nonzero_basic_duals = -1;
    errors.max_nonzero_basic_dual = kHgInf;
    errors.sum_nonzero_basic_duals = kHgInf;
    errors.num_off_bound_nonbasic = -1;
    errors.max_off_bound_nonbasic = kHgInf;
    errors.sum_off_bound_nonbasic = kHgInf;
    return;
  }
  errors.num_nonzero_basic_duals = 0;
  errors.max_nonzero_basic_dual = 0;
  errors.sum_nonzero_basic_duals = 0;
  errors.num_off_bound_nonbasic = 0;
  errors.max_off_bound_nonbasic = 0;
  errors.sum_off_bound_nonbasic = 0;
  if (!hasValues(lp, solution) || !isBasisRightSize(lp, basis)) return;
  const int nc = lp.num_col_, nt = nc + lp.num_row_;
  const double ptol = options.primal_feasibility_tolerance;
  for (int v = 0; v < nt; v++) {
    const Var x = variable(lp, solution, v);
    // Rows have their own status vector, indexed from 0, hence the shift by the number of columns.
    const HgBasisStatus status = v < nc ? basis.col_status[v] : basis.row_status[v - nc];
    if (status == HgBasisStatus::kBasic) {
      const double d = std::fabs(x.dual);
      if (d > 0) errors.num_nonzero_basic_duals++;
      errors.max_nonzero_basic_dual = std::max(errors.max_nonzero_basic_dual, d);
      errors.sum_nonzero_basic_duals += d;
      continue;
    }
    // A free nonbasic variable rests at zero: measured from its bounds, a right basis would count
    // as an infinite error.
    const bool free = x.lower == -kHgInf && x.upper == kHgInf;
    // The smaller of the distances to the two bounds, whichever the status names: value 0.5 in [0,
    // 10] is off by 0.5. An infinite bound gives an infinite distance and so loses to the finite
    // one.
    const double distance =
        free ? std::fabs(x.value) : std::min(std::fabs(x.value - x.upper), std::fabs(x.lower - x.value));
    if (distance > 0) errors.num_off_bound_nonbasic++;
    errors.max_off_bound_nonbasic = std::max(errors.max_off_bound_nonbasic, distance);
    errors.sum_off_bound_nonbasic += distance;
    // A value off the bound its status names, for bounds small enough that the tolerance means something.
    if (status == HgBasisStatus::kLower || status == HgBasisStatus::kUpper) {
      const double bound = status == HgBasisStatus::kLower ? x.lower : x.upper;
      if (std::fabs(bound) / ptol < 1e-16 && (x.value < bound - ptol || x.value > bound + ptol))
        hgLogUser(options.log_options, HgLogType::kError,
                  "getPrimalDualBasisErrors: %s %d status-value error: [%23.18g; %23.18g; %23.18g] has residual %g\n",
                  v < nc ? "Column" : "Row   ", v < nc ? v : v - nc, x.lower, x.value, x.upper, distance);
    }
  }
}

// Finds the largest absolute and relative infeasibilities together with the variable at which each
// occurs. Here every violation is scaled by its own bound, not by a norm over the whole LP as in
// getKktFailures. Indices run over columns first and then rows. The absolute and relative maxima
// are tracked separately and may lie at different variables.
void getPrimalDualGlpsolErrors(const HgOptions& options, const HgLp& lp, const std::vector<double>& /*gradient*/,
                               const HgSolution& solution, HgPrimalDualErrors& errors) {
  const double ptol = options.primal_feasibility_tolerance, dtol = options.dual_feasibility_tolerance;
  // Invalidated first so that the early return, or a solution without duals, leaves these marked
  // as not measured.
  errors.max_primal_infeasibility.invalidate();
  errors.max_dual_infeasibility.invalidate();
  const bool have_duals = hasDuals(lp, solution);
  if (!hasValues(lp, solution)) {
    errors.num_primal_residual = -1;
    errors.max_primal_residual.invalidate();
    if (have_duals) {
      errors.num_dual_residual = 0;
      errors.max_dual_residual.reset();
    } else {
      errors.num_dual_residual = -1;
      errors.max_dual_residual.invalidate();
    }
    return;
  }
  errors.max_primal_infeasibility.reset();
  errors.num_primal_residual = 0;
  errors.max_primal_residual.reset();
  if (have_duals) {
    errors.max_dual_infeasibility.reset();
    errors.num_dual_residual = 0;
    errors.max_dual_residual.reset();
  } else {
    errors.num_dual_residual = -1;
    errors.max_dual_residual.invalidate();
  }
  const double sense = static_cast<double>(static_cast<int>(lp.sense_));
  const int nt = lp.num_col_ + lp.num_row_;
  for (int v = 0; v < nt; v++) {
    const Var x = variable(lp, solution, v);
    double p, q;
    int8_t at_bound, side;
    getVariableKktFailures(ptol, dtol, x.lower, x.upper, x.value, x.dual * sense, x.type, p, q, at_bound, side);
    const double range = x.upper - x.lower;
    const bool free = hg_isInfinity(-x.lower) && hg_isInfinity(x.upper);
    const bool wide = range * range > ptol && x.lower < x.upper && !free;
    // The upper bound is the reference only for a variable with a real range whose value is in the
    // upper half. Fixed and nearly fixed variables use the lower bound.
    const bool use_upper = wide && x.value >= (x.lower + x.upper) * 0.5;
    const double bound = use_upper ? x.upper : x.lower;
    // With bounds [0, 10] and value 12 the violation is 2 and the relative one 2 / 11, about 0.18.
    const double rel = !use_upper && hg_isInfinity(-x.lower) ? 0.0 : p / (1 + std::fabs(bound));
    HgError& pe = errors.max_primal_infeasibility;
    // The comparison is strict, so among equal violations the first variable is the one recorded.
    if (p > pe.absolute_value) {
      pe.absolute_value = p;
      pe.absolute_index = v;
    }
    if (rel > pe.relative_value) {
      pe.relative_value = rel;
      pe.relative_index = v;
    }
    if (have_duals && q > errors.max_dual_infeasibility.absolute_value) {
      errors.max_dual_infeasibility.absolute_value = q;
      errors.max_dual_infeasibility.absolute_index = v;
    }
  }
  // The dual infeasibility is not scaled, so its relative entry repeats the absolute one. This
  // also carries the invalidated state across when there are no duals.
  errors.max_dual_infeasibility.relative_value = errors.max_dual_infeasibility.absolute_value;
  errors.max_dual_infeasibility.relative_index = errors.max_dual_infeasibility.absolute_index;
}

// Measures a model with or without a Hessian. info.objective_function_value must already hold the
// objective of this solution, as the inner function reads it.
void getKktFailures(const HgOptions& options, const HgModel& model, const HgSolution& solution,
                    const HgBasis& basis, HgInfo& info, HgPrimalDualErrors& errors, bool get_residuals) {
  std::vector<double> gradient;
  // The gradient at the solution plays the part the cost vector has in an LP, in the dual residual
  // and in the cost norm.
  model.objectiveGradient(solution.col_value, gradient);
  getKktFailures(options, model.isQp(), model.lp_, gradient, solution, info, get_residuals);
  getPrimalDualBasisErrors(options, model.lp_, solution, basis, errors);
  getPrimalDualGlpsolErrors(options, model.lp_, gradient, solution, errors);
}

// For callers that want only info: the basis and per-variable errors are computed and dropped, and
// no residuals are measured.
void getKktFailures(const HgOptions& options, const HgModel& model, const HgSolution& solution,
                    const HgBasis& basis, HgInfo& info) {
  HgPrimalDualErrors errors;
  getKktFailures(options, model, solution, basis, info, errors, false);
}

// The LP form: the gradient is the cost vector itself, so no model is needed. The precondition on
// info.objective_function_value is the same.
void getLpKktFailures(const HgOptions& options, const HgLp& lp, const HgSolution& solution, const HgBasis& basis,
                      HgInfo& info, HgPrimalDualErrors& errors, bool get_residuals) {
  getKktFailures(options, false, lp, lp.col_cost_, solution, info, get_residuals);
  getPrimalDualBasisErrors(options, lp, solution, basis, errors);
  getPrimalDualGlpsolErrors(options, lp, lp.col_cost_, solution, errors);
}

// As above, with the errors dropped and the residual fields left at their sentinels.
void getLpKktFailures(const HgOptions& options, const HgLp& lp, const HgSolution& solution, const HgBasis& basis,
                      HgInfo& info) {
  HgPrimalDualErrors errors;
  getLpKktFailures(options, lp, solution, basis, info, errors, false);
}

// Logs the measures held in info and returns whether any breaks its tolerance; it measures nothing
// itself, so info must have been filled before. A failed solution is reported as a warning, while
// one that passes is reported only when development logging is on.
bool reportKktFailures(const HgLp& lp, const HgOptions& options, const HgInfo& info, const std::string& message) {
  const bool is_mip = lp.isMip();
  Tolerances tol = effectiveTolerances(options);
  // For a MIP the general kkt_tolerance is set aside: the separate options apply, and primal
  // feasibility is judged by the MIP feasibility tolerance.
  if (is_mip) {
    tol = {options.primal_feasibility_tolerance, options.dual_feasibility_tolerance,
           options.primal_residual_tolerance, options.dual_residual_tolerance, options.optimality_tolerance};
    tol.primal = options.mip_feasibility_tolerance;
  }
  // Testing for greater than zero lets the sentinel -1 through, so a measure that was not taken
  // does not count as a failure here.
  bool failure = info.num_primal_infeasibilities > 0 || info.num_dual_infeasibilities > 0 ||
                 info.num_primal_residual_errors > 0 || info.num_dual_residual_errors > 0;
  if (is_mip)
    failure = failure || info.max_integrality_violation >= options.mip_feasibility_tolerance;
  else
    failure = failure || info.primal_dual_objective_error > tol.optimality;
  if (!failure && options.log_dev_level <= 0) return false;
  const HgLogOptions& lo = options.log_options;
  hgLogUser(lo, failure ? HgLogType::kWarning : HgLogType::kInfo, "Solution optimality conditions%s%s\n",
            message.empty() ? "" : ": ", message.c_str());
  if (is_mip && info.max_integrality_violation >= 0)
    hgLogUser(lo, HgLogType::kInfo,
              "    max      %8.3g                                  integrality violations     (tolerance = %4.0e)\n",
              info.max_integrality_violation, options.mip_feasibility_tolerance);
  // Each line below appears only if its measure was taken; the sentinel would otherwise be printed
  // as a count of -1.
  if (info.num_primal_infeasibilities != -1)
    hgLogUser(lo, HgLogType::kInfo,
              "{num = %6d; max = %8.3g}       (relative num = %6d; max = %8.3g) Primal infeasibilities     "
              "(tolerance = %4.0e)\n",
              info.num_primal_infeasibilities, info.max_primal_infeasibility, info.num_relative_primal_infeasibilities,
              info.max_relative_primal_infeasibility, tol.primal);
  if (info.num_dual_infeasibilities != -1)
    hgLogUser(lo, HgLogType::kInfo,
              "{num = %6d; max = %8.3g}       (relative num = %6d; max = %8.3g) Dual infeasibilities       "
              "(tolerance = %4.0e)\n",
              info.num_dual_infeasibilities, info.max_dual_infeasibility, info.num_relative_dual_infeasibilities,
              info.max_relative_dual_infeasibility, tol.dual);
  if (info.num_primal_residual_errors != -1)
    hgLogUser(lo, HgLogType::kInfo,
              "{num = %6d; max = %8.3g}       (relative num = %6d; max = %8.3g) Primal residual errors     "
              "(tolerance = %4.0e)\n",
              info.num_primal_residual_errors, info.max_primal_residual_error,
              info.num_relative_primal_residual_errors, info.max_relative_primal_residual_error, tol.primal_residual);
  if (info.num_dual_residual_errors != -1)
    hgLogUser(lo, HgLogType::kInfo,
              "{num = %6d; max = %8.3g}       (relative num = %6d; max = %8.3g) Dual residual errors       "
              "(tolerance = %4.0e)\n",
              info.num_dual_residual_errors, info.max_dual_residual_error, info.num_relative_dual_residual_errors,
              info.max_relative_dual_residual_error, tol.dual_residual);
  // kHgInf marks the objective error as not measured. Otherwise the line shows 1 or 0 for over or
  // within the tolerance, then the value.
  if (info.primal_dual_objective_error != kHgInf)
    hgLogUser(lo, HgLogType::kInfo,
              "                                         %1d / %8.3g  Prim-Dual object deviation  (tolerance = %4.0e)\n",
              info.primal_dual_objective_error > tol.optimality ? 1 : 0, info.primal_dual_objective_error,
              tol.optimality);
  return failure;
}

// Measures an LP solution and then settles the model status and the solution statuses by how many
// times over tolerance the worst violation is. P is that ratio for the primal side, Q for the dual
// side and R for the objective error. With a valid basis the absolute infeasibilities are used;
// without one, the relative infeasibilities and residuals.
void lpKktCheck(HgModelStatus& model_status, HgInfo& info, const HgLp& lp, const HgSolution& solution,
                const HgBasis& basis, const HgOptions& options, const std::string& message) {
  // With no usable primal values the status and info are left exactly as they came.
  if (!hasValues(lp, solution)) return;
  const Tolerances tol = effectiveTolerances(options);
  const HgLogOptions& lo = options.log_options;
  // Has to come before getKktFailures, which scales the objective error by this value.
  info.objective_function_value = lp.objectiveValue(solution.col_value);
  // Residuals are asked for only without a basis, so with one their counts remain -1.
  getKktFailures(options, false, lp, lp.col_cost_, solution, info, !basis.valid);
  HgPrimalDualErrors errors;
  getPrimalDualBasisErrors(options, lp, solution, basis, errors);
  getPrimalDualGlpsolErrors(options, lp, lp.col_cost_, solution, errors);
  if (model_status == HgModelStatus::kOptimal) reportKktFailures(lp, options, info, message);
  // A feasible point rules out infeasibility, which leaves unbounded. Without a basis the row
  // values must also agree with the activities, or the point would only look feasible; with a
  // basis the residual count is -1 and is not consulted.
  if (model_status == HgModelStatus::kUnboundedOrInfeasible && info.num_primal_infeasibilities == 0 &&
      (basis.valid || info.num_primal_residual_errors == 0))
    model_status = HgModelStatus::kUnbounded;
  const bool optimal = model_status == HgModelStatus::kOptimal;
  bool header_written = false;
  // Writes a warning only if the solver claimed optimality, and puts the common header in front of
  // the first one. Statuses other than optimal change nothing in the log here.
  auto failureLine = [&](const char* format, auto... args) {
    if (!optimal) return;
    if (!header_written) hgLogUser(lo, HgLogType::kWarning, "LP solver claims optimality, but with\n");
    header_written = true;
    hgLogUser(lo, HgLogType::kWarning, format, args...);
  };
  double P = 0, Q = 0, R = 0;
  if (basis.valid) {
    if (info.num_primal_infeasibilities > 0) {
      // A maximum infeasibility of 3e-6 under a tolerance of 1e-7 gives a ratio of 30.
      P = std::max(0.0, info.max_primal_infeasibility / tol.primal);
      failureLine("{num = %6d; max = %8.3g; sum = %8.3g} Primal infeasibilities      (tolerance = %4.0e)\n",
                  info.num_primal_infeasibilities, info.max_primal_infeasibility, info.sum_primal_infeasibilities,
                  tol.primal);
    }
    if (info.num_dual_infeasibilities > 0) {
      Q = std::max(0.0, info.max_dual_infeasibility / tol.dual);
      failureLine("{num = %6d; max = %8.3g; sum = %8.3g} Dual infeasibilities        (tolerance = %4.0e)\n",
                  info.num_dual_infeasibilities, info.max_dual_infeasibility, info.sum_dual_infeasibilities, tol.dual);
    }
    // Without duals the error is still kHgInf, so R is far above 100 and an optimal claim cannot
    // stand.
    R = info.primal_dual_objective_error / tol.optimality;
    double dual_objective = 0;
    bool line_due = info.num_complementarity_violations != 0;
    if (info.primal_dual_objective_error > tol.optimality) {
      computeDualObjectiveValue(nullptr, lp, solution, dual_objective);
      const double primal_objective = info.objective_function_value;
      // A relative error says little when an objective is almost zero, so this line needs both to
      // be clear of it: for a tolerance of 1e-7, above about 3.2e-4 in size. R is not affected by
      // this test.
      if (primal_objective * primal_objective > tol.optimality && dual_objective * dual_objective > tol.optimality)
        line_due = true;
    }
    if (line_due)
      failureLine("Optimal basic solution has %d complementarity violations and %g primal dual objective error from "
                  "primal (dual) objective = %g (%g)\n",
                  info.num_complementarity_violations, info.primal_dual_objective_error,
                  info.objective_function_value, dual_objective);
    if (info.num_primal_infeasibilities == 0) info.primal_solution_status = kSolutionStatusFeasible;
    if (info.num_dual_infeasibilities == 0) info.dual_solution_status = kSolutionStatusFeasible;
    if (P > 100) info.primal_solution_status = kSolutionStatusInfeasible;
    if (Q > 100) info.dual_solution_status = kSolutionStatusInfeasible;
  } else {
    // The worse of infeasibility and residual decides. Both are relative, since a solution without
    // a basis is expected to meet its bounds only approximately.
    P = std::max({0.0, info.max_relative_primal_infeasibility / tol.primal,
                  info.max_relative_primal_residual_error / tol.primal_residual});
    Q = std::max({0.0, info.max_relative_dual_infeasibility / tol.dual,
                  info.max_relative_dual_residual_error / tol.dual_residual});
    // Unlike in the branch with a basis, an error within the tolerance counts as 0 here, not as a
    // ratio below 1.
    R = info.primal_dual_objective_error > tol.optimality ? info.primal_dual_objective_error / tol.optimality : 0;
    if (info.num_relative_primal_infeasibilities > 0)
      failureLine("{num = %6d; max = %8.3g}       relative primal infeasibilities (tolerance = %4.0e)\n",
                  info.num_relative_primal_infeasibilities, info.max_relative_primal_infeasibility, tol.primal);
    if (info.num_relative_dual_infeasibilities > 0)
      failureLine("{num = %6d; max = %8.3g}         relative dual infeasibilities (tolerance = %4.0e)\n",
                  info.num_relative_dual_infeasibilities, info.max_relative_dual_infeasibility, tol.dual);
    if (info.num_relative_primal_residual_errors > 0)
      failureLine("{num = %6d; max = %8.3g}       relative primal residual errors (tolerance = %4.0e)\n",
                  info.num_relative_primal_residual_errors, info.max_relative_primal_residual_error,
                  tol.primal_residual);
    if (info.num_relative_dual_residual_errors > 0)
      failureLine("{num = %6d; max = %8.3g}       relative   dual residual errors (tolerance = %4.0e)\n",
                  info.num_relative_dual_residual_errors, info.max_relative_dual_residual_error, tol.dual_residual);
    if (info.primal_dual_objective_error > tol.optimality)
      failureLine("                 %8.3g relative Prim-Dual object deviation (tolerance = %4.0e)\n",
                  info.primal_dual_objective_error, tol.optimality);
    // Up to a hundred times the tolerance still counts as feasible, overriding the strict count
    // used by getKktFailures: a relative violation of 5e-6 under 1e-7 gives P = 50 and a feasible
    // status, even though violations were counted.
    info.primal_solution_status = P <= 100 ? kSolutionStatusFeasible : kSolutionStatusInfeasible;
    if (solution.dual_valid)
      info.dual_solution_status = Q <= 100 ? kSolutionStatusFeasible : kSolutionStatusInfeasible;
  }
  // One number for the whole solution, so a single bad measure is enough to lose the optimal
  // status.
  const double J = std::max({R, P, Q});
  if (model_status == HgModelStatus::kOptimal) {
    // A violation of 2e-5 under a tolerance of 1e-7 gives 200 and the claim is withdrawn; exactly
    // 100 is still accepted.
    if (J > 100) {
      model_status = HgModelStatus::kUnknown;
      hgLogUser(lo, HgLogType::kWarning,
                "Model status changed from \"Optimal\" to \"Unknown\" since relative violation of tolerances is "
                "%8.3g\n",
                J);
    } else if (J > 1) {
      // Between 1 and 100 the status stands, and the log records how far the tolerances were
      // exceeded.
      hgLogUser(lo, HgLogType::kInfo,
                "Model status is \"Optimal\" since relative violation of tolerances is no more than %8.3g\n", J);
    }
  } else if (model_status == HgModelStatus::kUnknown && J <= 100) {
    // The same limit works in the other direction, so a solver that stopped without a claim is
    // promoted if its solution measures well enough. That needs duals, as R is otherwise too
    // large. Any other status is left alone.
    model_status = HgModelStatus::kOptimal;
    hgLogUser(lo, HgLogType::kWarning, "Model status changed from \"Unknown\" to \"Optimal\"\n");
  }
}

// Runs the same check with a default-constructed basis, for callers that have none to give.
void lpNoBasisKktCheck(HgModelStatus& model_status, HgInfo& info, const HgLp& lp, const HgSolution& solution,
                       const HgOptions& options, const std::string& message) {
  const HgBasis basis;
  lpKktCheck(model_status, info, lp, solution, basis, options, message);
}

}  // namespace vavo
