// The check of a run's answer against the model as given: the point and duals of an optimum, the
// ray or certificate of an unbounded or infeasible verdict, the first-order measures, and the
// refinements of a ray and of the row duals the checks rest on.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "model/point_check.hpp"
#include "vavo/lp_data/HgResultCheck.hpp"
#include "vavo/util/HgCDouble.hpp"
#include "vavo/pdlp/pdlp_check.hpp"
#include "vavo/solver/vavo_main.hpp"

namespace vavo {

// ---------------------------------------------------------------------------------------------------
// Run checks.

namespace {

// A column in no row whose cost favours an infinite bound is a ray by itself.
bool loneColumnRay(const HgLp& lp, std::vector<double>& ray) {
  HgSparseMatrix copy;
  const HgSparseMatrix& a = colwise(lp, copy);
  if (static_cast<int>(a.start_.size()) <= lp.num_col_) return false;
  const double sense = lp.sense_ == ObjSense::kMaximize ? -1.0 : 1.0;
  for (int j = 0; j < lp.num_col_; j++) {
    if (a.start_[j + 1] > a.start_[j]) continue;
    const double c = sense * lp.col_cost_[j];
    if ((c < 0 && lp.col_upper_[j] == kHgInf) || (c > 0 && lp.col_lower_[j] == -kHgInf)) {
      ray.assign(lp.num_col_, 0.0);
      ray[j] = c < 0 ? 1.0 : -1.0;
      return true;
    }
  }
  return false;
}

}  // namespace

HgStatus vavo_solver::checkRunResult(HgStatus status) {
  // A failed LP solve is checked as an answer that fails; other errors stand.
  const bool failed = status == HgStatus::Error;
  if (checking_result_ || (failed && !lp_solve_failed_)) return status;
  const HgLp& lp = model_.lp_;
  // The checks know linear objectives over continuous columns; semi-variables, quadratic and
  // several objectives keep the solver's own verdict.
  bool semi = false;
  for (const HgVarType type : lp.integrality_)
    semi = semi || type == HgVarType::kSemiContinuous || type == HgVarType::kSemiInteger;
  if (!multi_linear_objective_.empty() || model_.hessian_.dim_ != 0 || lp.has_infinite_cost_ || semi ||
      (lp.isMip() && !options_.solve_relaxation))
    return status;
  if (usePdlp(options_.solver)) return failed ? status : checkFirstOrderRunResult(status);
  // An undecided end is tried again like an answer that fails its check.
  auto undecided = [this]() {
    return model_status_ == HgModelStatus::kUnknown || model_status_ == HgModelStatus::kUnboundedOrInfeasible;
  };
  const HgLogOptions& lo = options_.log_options;
  exact_verdict_ = HgModelStatus::kNotset;
  // An end left unknown with a point and its duals is an optimum when they pass the check of one (the
  // simplex's own measures after unscaling can miss what the check settles in the user's units).
  auto passes = [&](std::string& why) {
    if (model_status_ == HgModelStatus::kUnknown && solution_.value_valid && solution_.dual_valid) {
      model_status_ = HgModelStatus::kOptimal;
      if (runResultPasses(why)) {
        hgLogUser(lo, HgLogType::kInfo, "The answer \"Unknown\" passes the check of an optimum on the model as given\n");
        return true;
      }
      model_status_ = HgModelStatus::kUnknown;
      why = "no answer";
      return false;
    }
    return !undecided() && runResultPasses(why);
  };
  std::string failure = failed ? "the solve failed" : "no answer";
  if (!failed && passes(failure)) return model_status_ == HgModelStatus::kOptimal ? HgStatus::Ok : status;
  // A column in no row whose cost improves toward an infinite bound leaves the simplex "infeasible or
  // unbounded", or failing, or certifying an infeasibility through a row of huge terms whose contradiction
  // lies within the tolerance, solve after solve. Whether the rows contradict does not depend on the
  // costs: without them the simplex's certificate comes from the rows alone.
  std::vector<double> lone_ray;
  const bool lone_column_ray = loneColumnRay(lp, lone_ray) && checkLpRay(lp, lone_ray).ok;
  if (lone_column_ray) {
    hgLogUser(lo, HgLogType::kWarning, "The answer \"%s\" fails its check on the model as given (%s): %s\n",
              utilModelStatusToString(model_status_).c_str(), failure.c_str(),
              "solving again without costs, as a column in no row improves without end");
    const HgModelStatus claimed = model_status_;
    const std::vector<double> cost = lp.col_cost_;
    const std::vector<double> zeros(lp.num_col_, 0.0);
    checking_result_ = true;
    changeColsCost(0, lp.num_col_ - 1, zeros.data());
    const HgStatus found = optimizeModel();
    const bool infeasible =
        found != HgStatus::Error && model_status_ == HgModelStatus::kInfeasible && runResultPasses(failure);
    // A point of the rows alone is a start for the lone column's ray: the model is unbounded. Every solve
    // with the costs kept called x1 in no row with cost 1.75 "infeasible" beside an E row of 2.8e15, whose
    // certificate separated by 8.9e-10, while the costless solve met every row.
    const bool feasible = found != HgStatus::Error && model_status_ == HgModelStatus::kOptimal &&
                          solution_.value_valid && static_cast<int>(solution_.col_value.size()) == lp.num_col_ &&
                          checkLpPoint(lp, solution_.col_value, options_.primal_feasibility_tolerance).ok &&
                          lpPointMeetsRowsInTheirUnits(lp, solution_.col_value, options_.primal_feasibility_tolerance);
    changeColsCost(0, lp.num_col_ - 1, cost.data());
    checking_result_ = false;
    if (infeasible) {
      setHgModelStatusAndClearSolutionAndBasis(HgModelStatus::kInfeasible);
      return HgStatus::Ok;
    }
    if (feasible) {
      hgLogUser(lo, HgLogType::kInfo,
                "A point of the model without costs meets every row and a column in no row improves without end: "
                "the model is unbounded\n");
      setHgModelStatusAndClearSolutionAndBasis(HgModelStatus::kUnbounded);
      return HgStatus::Ok;
    }
    model_status_ = claimed;
  }
  // Solved again from scratch, in turn: as asked and with the largest value of each row and column
  // scaled to one, both at a tight dual tolerance (an absolute tolerance hides a dual infeasibility
  // that a huge coefficient makes costly, which the check measures in equilibrated units: even the
  // option's least, 1e-10, hid a reduced cost of 2e-11 in the simplex's units that was worth 1.4e-5
  // through a row of 7e11, where the point stopped 4e-6 short of the optimum); then
  // without presolve: with the scaling asked for, without scaling (where a row of huge coefficients
  // turns a tiny dual into a large change of the costs, so with a tighter dual tolerance, and without
  // the dual's cost perturbation, which can turn a cost of 1e-5 round), scaled to
  // the largest values (which suits a few huge coefficients), and both by the primal simplex; last, the
  // dual simplex taking pivots down to the least growth tolerance. The first answer that passes stands.
  constexpr double kTightDualTolerance = 1e-12;
  constexpr double kLeastPivotGrowthTolerance = 1e-12;  // the option's least value
  // The option's default: unscaled, or scaled to the largest values, that row still failed its proof.
  constexpr int kSimplexScaleStrategyDefault = 2;
  struct Attempt {
    int scale, strategy;
    bool tight_dual, presolve, perturb = true;
    const char* text;
    bool least_growth = false;
  };
  const Attempt attempts[] = {
      {options_.simplex_scale_strategy, kSimplexStrategyChoose, true, true, true,
       "solving again at a tight dual tolerance"},
      {4, kSimplexStrategyChoose, true, true, true,
       "solving again at a tight dual tolerance with each row and column scaled to its largest value"},
      {options_.simplex_scale_strategy, kSimplexStrategyChoose, false, false, true, "solving again without presolve"},
      {0, kSimplexStrategyChoose, true, false, false,
       "solving again without presolve, scaling or cost perturbation"},
      {4, kSimplexStrategyChoose, false, false, true,
       "solving again without presolve, with each row and column scaled to its largest value"},
      {4, kSimplexStrategyPrimal, false, false, true,
       "solving again by the primal simplex, scaled to the largest values"},
      {0, kSimplexStrategyPrimal, false, false, true, "solving again by the primal simplex without scaling"},
      // Beside rows of 6e8 terms the dual dropped a row's only candidate, 1.3e-9 in its units, as a tiny
      // pivot: the row then failed its proof of infeasibility on every way above, and an infeasible LP
      // ended unknown. Taken down to the least growth tolerance, the pivot leads to the proof.
      {kSimplexScaleStrategyDefault, kSimplexStrategyDual, false, false, true,
       "solving again by the dual simplex without presolve, taking pivots down to the least growth tolerance", true},
  };
  const int saved_scale = options_.simplex_scale_strategy;
  const int saved_strategy = options_.simplex_strategy;
  const std::string saved_presolve = options_.presolve;
  const bool saved_warm_start = options_.use_warm_start;
  const double saved_dual_tolerance = options_.dual_feasibility_tolerance;
  const double saved_perturbation = options_.dual_simplex_cost_perturbation_multiplier;
  const double saved_growth = options_.dual_simplex_pivot_growth_tolerance;
  // The ways are the simplex's: an interior point without crossover ends "infeasible or unbounded"
  // again however it is scaled.
  const std::string saved_solver = options_.solver;
  HgStatus again = status;
  bool passed = false;
  checking_result_ = true;
  for (const Attempt& attempt : attempts) {
    hgLogUser(lo, HgLogType::kWarning, "The answer \"%s\" fails its check on the model as given (%s): %s\n",
              utilModelStatusToString(model_status_).c_str(), failure.c_str(), attempt.text);
    options_.simplex_scale_strategy = attempt.scale;
    options_.force_value_scaling = attempt.scale == 4;
    options_.simplex_strategy = attempt.strategy;
    options_.solver = kSimplexString;
    if (!attempt.presolve) options_.presolve = kHgFalseString;
    options_.use_warm_start = false;
    if (attempt.tight_dual) options_.dual_feasibility_tolerance = std::min(saved_dual_tolerance, kTightDualTolerance);
    if (!attempt.perturb) options_.dual_simplex_cost_perturbation_multiplier = 0;
    if (attempt.least_growth) options_.dual_simplex_pivot_growth_tolerance = kLeastPivotGrowthTolerance;
    again = optimizeModel();
    options_.dual_simplex_pivot_growth_tolerance = saved_growth;
    options_.simplex_scale_strategy = saved_scale;
    options_.force_value_scaling = false;
    options_.simplex_strategy = saved_strategy;
    options_.presolve = saved_presolve;
    options_.use_warm_start = saved_warm_start;
    options_.dual_feasibility_tolerance = saved_dual_tolerance;
    options_.dual_simplex_cost_perturbation_multiplier = saved_perturbation;
    options_.solver = saved_solver;
    // A solve that fails on the way is one more answer that does not pass: the next way may still
    // give one that does.
    failure = again == HgStatus::Error ? "the solve failed" : "no answer";
    passed = again != HgStatus::Error && passes(failure);
    if (passed) break;
  }
  checking_result_ = false;
  if (passed) return model_status_ == HgModelStatus::kOptimal ? HgStatus::Ok : again;
  // No answer passes against the tolerance, but a solve's certificate holds in exact terms: the model is
  // infeasible, or unbounded, over its own doubles, though only by less than the tolerance could bridge
  // (r0 and r4 kept x2 2.9e-6 apart beside a row of 1e11 terms; 3 x0 - 3 x3 fell by 3e-10 along a ray).
  // A certificate that fails in exact terms too proves nothing, and the model may have points: near 2^52,
  // without presolve, every solve called x0 + x1 = 4503599627374289, 1.5 x0 + 0.75 x1 = 5066549580796000
  // infeasible with one of separation 0, where x = (2251799813687044 1/3, 2251799813687244 2/3) meets both,
  // and the model was left unknown. Either way the widened model's optimum is the answer when its point
  // meets the model within the tolerance.
  const bool exactly_infeasible = exact_verdict_ == HgModelStatus::kInfeasible;
  const bool maybe_infeasible =
      exactly_infeasible || (exact_verdict_ == HgModelStatus::kNotset && model_status_ == HgModelStatus::kInfeasible);
  // With a column in no row that improves without end the widened model has no optimum, only rays: its
  // rows alone are widened, without costs, and a point of them within the tolerance of the model as given
  // starts that column's ray. With x2 in no row at cost 1, beside E rows of 1.4e16 and 3.4e15 that a point
  // misses by 1 and 0.5 within their allowances, the model was left infeasible. As for the solve without
  // costs above, a row of tiny numbers is met in its own units: 1e-11 x0 >= 7e-11 is not met at x0 = 0.
  if (maybe_infeasible && lone_column_ray) {
    const std::vector<double> cost = lp.col_cost_;
    const std::vector<double> zeros(lp.num_col_, 0.0);
    changeColsCost(0, lp.num_col_ - 1, zeros.data());
    const bool met = optimumWithinTolerance() &&
                     lpPointMeetsRowsInTheirUnits(lp, solution_.col_value, options_.primal_feasibility_tolerance);
    changeColsCost(0, lp.num_col_ - 1, cost.data());
    if (met) {
      hgLogUser(lo, HgLogType::kInfo,
                "A point within the tolerance of the model as given meets every row and a column in no row improves "
                "without end: the model is unbounded\n");
      setHgModelStatusAndClearSolutionAndBasis(HgModelStatus::kUnbounded);
      return HgStatus::Ok;
    }
  } else if (maybe_infeasible && optimumWithinTolerance()) {
    hgLogUser(lo, HgLogType::kInfo, "%s",
              exactly_infeasible
                  ? "The answer \"Infeasible\" holds only in exact terms: a point within the tolerance of the model as "
                    "given is optimal\n"
                  : "The answer \"Infeasible\" fails its check in exact terms too: a point within the tolerance of the "
                    "model as given is optimal\n");
    return HgStatus::Ok;
  }
  if (exact_verdict_ != HgModelStatus::kNotset) {
    hgLogUser(lo, HgLogType::kInfo,
              "The answer \"%s\" of a solve again holds in exact terms on the model as given: it stands\n",
              utilModelStatusToString(exact_verdict_).c_str());
    setHgModelStatusAndClearSolutionAndBasis(exact_verdict_);
    return HgStatus::Ok;
  }
  hgLogUser(lo, HgLogType::kWarning,
            "The answer \"%s\" of the solves again fails its check too (%s): the model status is left unknown\n",
            utilModelStatusToString(model_status_).c_str(), failure.c_str());
  setHgModelStatusAndClearSolutionAndBasis(HgModelStatus::kUnknown);
  return HgStatus::Warning;
}

// A first-order optimum is checked by the relative measures it stops at, on the model as given;
// one that fails is solved again without presolve, and its status is left unknown if it fails again.
// So is an end left unknown after presolve (postsolve gave the duals of an optimum of the presolved LP
// that fail on the model), and an infeasibility presolve found that the simplex does not certify
// (presolve's dual reductions called an unbounded LP infeasible). Limits and the solvers' own
// certificates keep the solver's verdict.
HgStatus vavo_solver::checkFirstOrderRunResult(HgStatus status) {
  std::string failure;
  auto passes = [&]() {
    return model_status_ != HgModelStatus::kOptimal ||
           pdlpAnswerMeetsTolerance(model_.lp_, solution_, options_, failure);
  };
  const bool presolved = options_.presolve != kHgFalseString;
  const bool unknown_after_presolve = presolved && model_status_ == HgModelStatus::kUnknown &&
                                      (model_presolve_status_ == HgPresolveStatus::kReduced ||
                                       model_presolve_status_ == HgPresolveStatus::kReducedToEmpty);
  bool presolve_infeasibility_fails = false;
  if (presolved && model_status_ == HgModelStatus::kInfeasible &&
      model_presolve_status_ == HgPresolveStatus::kInfeasible) {
    checking_result_ = true;
    presolve_infeasibility_fails = !runResultPasses(failure);
    checking_result_ = false;
  }
  if (!unknown_after_presolve && !presolve_infeasibility_fails && passes()) return status;
  // After presolve's "infeasible or unbounded" the answer is the primal simplex's, on the model as given:
  // on rows of 1e10 terms it stopped "optimal" with a row dual of -3 / 4.5e10, of the wrong sign within its
  // tolerance, where a column of cost -3 beside 4.5e10 rises without end, and the gap of that dual refused
  // it on every try. The simplex's own check proves such an edge a ray; any other outcome leaves the
  // answer to the checks below.
  if (presolved && model_status_ == HgModelStatus::kOptimal &&
      model_presolve_status_ == HgPresolveStatus::kUnboundedOrInfeasible) {
    const HgSolution saved_solution = solution_;
    const HgBasis saved_basis = basis_;
    const HgInfo saved_info = info_;
    std::string why;
    checking_result_ = true;
    const bool ray = runResultPasses(why) && model_status_ == HgModelStatus::kUnbounded;
    checking_result_ = false;
    if (ray) return status;
    model_status_ = HgModelStatus::kOptimal;
    solution_ = saved_solution;
    basis_ = saved_basis;
    info_ = saved_info;
  }
  const HgLogOptions& lo = options_.log_options;
  if (presolved) {
    if (unknown_after_presolve) failure = "no answer";
    hgLogUser(lo, HgLogType::kWarning, "The answer \"%s\" fails its check on the model as given (%s): %s\n",
              utilModelStatusToString(model_status_).c_str(), failure.c_str(), "solving again without presolve");
    const std::string saved_presolve = options_.presolve;
    options_.presolve = kHgFalseString;
    // The point of an undecided end is a poor start: from it a first-order run on rows of 1e12 terms
    // crept past 1.6e8 iterations to no answer, where it finds the optimum from scratch in 1.3e7.
    if (unknown_after_presolve) setHgModelStatusAndClearSolutionAndBasis(HgModelStatus::kUnknown);
    checking_result_ = true;
    HgStatus again = optimizeModel();
    checking_result_ = false;
    options_.presolve = saved_presolve;
    if (again == HgStatus::Error || passes()) return again;
  }
  hgLogUser(lo, HgLogType::kWarning,
            "The answer \"Optimal\" fails its check on the model as given (%s): the model status is left unknown\n",
            failure.c_str());
  setHgModelStatusAndClearSolutionAndBasis(HgModelStatus::kUnknown);
  return HgStatus::Warning;
}

// The doubles of the rows leave no point, but the certificate does not separate them beyond the tolerance:
// (-1, 4503599627370499) misses a side of 1e16 by 0.5, where the last place of the row's terms is 2, and
// stood as infeasible. The model with each side moved out by half of what a point may miss it by is
// solved; its optimum is the answer when that point meets the model as given within the tolerance.
bool vavo_solver::optimumWithinTolerance() {
  HgLp& lp = model_.lp_;
  const int num_row = lp.num_row_, num_col = lp.num_col_;
  if (num_row == 0) return false;
  const double tolerance = options_.primal_feasibility_tolerance;
  const std::vector<double> lower = lp.row_lower_, upper = lp.row_upper_;
  const std::vector<double> col_lower = lp.col_lower_, col_upper = lp.col_upper_;
  HgSparseMatrix copy;
  const HgSparseMatrix& a = colwise(lp, copy);
  // What a point may miss a side by in the user's units, as the answer's check allows it: the tolerance
  // and the rounding of the side's double and of the row's largest term (beside terms of 4.5e15 a side of
  // 10.4375 is known only to their rounding). The largest term is first the largest the columns' finite
  // bounds allow, then, if that point misses, the one at the point.
  std::vector<double> largest(num_row, 0.0);
  for (int j = 0; j < num_col; j++) {
    double reach = 0.0;
    for (const double bound : {col_lower[j], col_upper[j]})
      if (std::isfinite(bound)) reach = std::max(reach, std::fabs(bound));
    for (int e = a.start_[j]; e < a.start_[j + 1]; e++)
      largest[a.index_[e]] = std::max(largest[a.index_[e]], std::fabs(a.value_[e]) * reach);
  }
  auto allowed = [&](double side, double term) {
    return zr::lp::row_miss_allowed(tolerance, zr::lp::term_rounding(term), side);
  };
  // The bounds a point is taken back into: the model's, or, in the last passes, those moved out by their share
  // of what a point may miss them by. Each moved one is checked against that allowance in the user's units.
  std::vector<double> into_lower = col_lower, into_upper = col_upper;
  bool bounds_moved = false;
  auto within_bounds = [&](const std::vector<double>& x) {
    if (!bounds_moved) return true;
    for (int j = 0; j < num_col; j++)
      if ((x[j] < col_lower[j] && col_lower[j] - x[j] > zr::lp::bound_miss_allowed(tolerance, col_lower[j])) ||
          (x[j] > col_upper[j] && x[j] - col_upper[j] > zr::lp::bound_miss_allowed(tolerance, col_upper[j])))
        return false;
    return true;
  };
  // Whether a point of the widened model, moved back by the shift into the bounds, meets every side of the
  // model as given as the check below measures it (the model's bounds are the widened ones while it is asked).
  const HgLp given = lp;
  std::vector<double> shift(num_col, 0.0);
  auto meets_as_given = [&](const std::vector<double>& widened) {
    std::vector<double> x(num_col);
    for (int j = 0; j < num_col; j++) x[j] = std::min(std::max(shift[j] + widened[j], into_lower[j]), into_upper[j]);
    if (!within_bounds(x) || !checkLpPoint(given, x, tolerance).ok) return false;
    std::vector<zr::lp::exact_activity> sum(num_row);
    for (int j = 0; j < num_col; j++)
      for (int e = a.start_[j]; e < a.start_[j + 1]; e++) sum[a.index_[e]].add(a.value_[e], x[j]);
    for (int i = 0; i < num_row; i++) {
      const double term = sum[i].largest_term();
      if ((std::isfinite(lower[i]) && -sum[i].minus(lower[i]) > allowed(lower[i], term)) ||
          (std::isfinite(upper[i]) && sum[i].minus(upper[i]) > allowed(upper[i], term)))
        return false;
    }
    return true;
  };
  const std::string saved_presolve = options_.presolve, saved_solver = options_.solver;
  const bool saved_warm_start = options_.use_warm_start, saved_checking = checking_result_;
  const int saved_scale = options_.simplex_scale_strategy, saved_strategy = options_.simplex_strategy;
  // The sides lie a few units in their last place from where the simplex's tolerances end: as asked,
  // the dual left such a model unknown, where unscaled or by the primal it ends optimal. An optimum
  // counts when it passes the check on the widened model.
  const std::pair<int, int> ways[] = {{saved_scale, saved_strategy},
                                      {0, kSimplexStrategyChoose},
                                      {4, kSimplexStrategyPrimal},
                                      {0, kSimplexStrategyPrimal}};
  // Near 2^52 the simplex's values are known only to their last place, and the activities it derives
  // from them to a unit or two: with x2, x3 near 2^52 it left x3 - x2 - 2.5 x0 = -7.9375 unknown with the
  // sides moved out by 1.5, and elsewhere ended optimal 2 off a side it believed met within 1.5. The last
  // two rounds solve for the distance from a point (the last solve's, else each column's finite bound of
  // the largest size), the sides moved by that shift in exact terms: the simplex then works on small numbers.
  // Moved out by half, the sides can shut out every point that meets the model within the tolerance: the
  // points the roads found for one near 2^52 missed an E row of 2.3e15 by 4.4 against an allowance of 7.5,
  // and it stood as infeasible. A model whose widened rounds find no such point is widened again by seven
  // eighths.
  // The bounds as given can shut out every such point too: beside terms of 2e6 two fixed columns left
  // r0 = 664259.9115834961 short by 1e-3, which x0 moved 5e-10 off its bound, well within the tolerance,
  // meets. The last passes move each finite bound out by the same share of its allowance.
  struct Pass {
    bool any_way;
    double share;
    bool bounds;
  };
  const Pass passes[] = {{false, 0.5, false}, {false, 0.875, false}, {true, 0.5, false},
                         {true, 0.875, false}, {true, 0.5, true},    {true, 0.875, true}};
  const std::vector<double> reach_largest = largest;
  for (const auto& [any_way, share, bounds] : passes) {
    largest = reach_largest;
    std::fill(shift.begin(), shift.end(), 0.0);
    bounds_moved = bounds;
    for (int j = 0; j < num_col; j++) {
      into_lower[j] = col_lower[j];
      into_upper[j] = col_upper[j];
      if (!bounds) continue;
      if (std::isfinite(col_lower[j])) into_lower[j] -= share * zr::lp::bound_miss_allowed(tolerance, col_lower[j]);
      if (std::isfinite(col_upper[j])) into_upper[j] += share * zr::lp::bound_miss_allowed(tolerance, col_upper[j]);
    }
    std::vector<double> last_point;
    std::vector<zr::lp::exact_activity> moved(num_row);
    std::vector<double> shifted_col_lower = into_lower, shifted_col_upper = into_upper;
    for (int round = 0; round < 4; round++) {
      if (round == 2) {
        for (int j = 0; j < num_col; j++) {
          if (!last_point.empty() && std::isfinite(last_point[j])) {
            shift[j] = last_point[j];
            continue;
          }
          for (const double bound : {col_lower[j], col_upper[j]})
            if (std::isfinite(bound) && std::fabs(bound) > std::fabs(shift[j])) shift[j] = bound;
        }
        for (int j = 0; j < num_col; j++) {
          const double out_lower = col_lower[j] - into_lower[j], out_upper = into_upper[j] - col_upper[j];
          if (std::isfinite(col_lower[j])) shifted_col_lower[j] = (col_lower[j] - shift[j]) - out_lower;
          if (std::isfinite(col_upper[j])) shifted_col_upper[j] = (col_upper[j] - shift[j]) + out_upper;
          for (int e = a.start_[j]; e < a.start_[j + 1]; e++) moved[a.index_[e]].add(a.value_[e], shift[j]);
        }
      }
      // Each side moved out by its share of what a point may miss it by (and by the shift).
      std::vector<double> wide_lower = lower, wide_upper = upper;
      for (int i = 0; i < num_row; i++) {
        if (std::isfinite(lower[i])) wide_lower[i] = -moved[i].minus(lower[i]) - share * allowed(lower[i], largest[i]);
        if (std::isfinite(upper[i])) wide_upper[i] = -moved[i].minus(upper[i]) + share * allowed(upper[i], largest[i]);
      }
      bool changed = changeRowsBounds(0, num_row - 1, wide_lower.data(), wide_upper.data()) != HgStatus::Error;
      if (changed && (round >= 2 || bounds))
        changed =
            changeColsBounds(0, num_col - 1, shifted_col_lower.data(), shifted_col_upper.data()) != HgStatus::Error;
      options_.presolve = kHgFalseString;
      options_.solver = kSimplexString;
      options_.use_warm_start = false;
      checking_result_ = true;
      // The first way's optimum is the round's. Its point may miss the model as given where another way's
      // meets it: by the primal simplex each round's optimum missed a row near 2^52 beyond its allowance and
      // the LP stood as infeasible, where the dual's point of the same widened model is an answer. When the
      // rounds find no point so, they run once more with the other ways tried for a point that meets it.
      bool optimal = false, met = false;
      HgSolution first_solution;
      HgBasis first_basis;
      HgInfo first_info;
      for (const auto& [scale, strategy] : ways) {
        if (!changed) break;
        options_.simplex_scale_strategy = scale;
        options_.force_value_scaling = scale == 4;
        options_.simplex_strategy = strategy;
        const HgStatus found = optimizeModel();
        std::string why;
        const bool passes = found != HgStatus::Error && model_status_ == HgModelStatus::kOptimal &&
                            solution_.value_valid && static_cast<int>(solution_.col_value.size()) == num_col &&
                            runResultPasses(why);
        if (!passes) continue;
        met = any_way && meets_as_given(solution_.col_value);
        if (!optimal) {
          optimal = true;
          first_solution = solution_;
          first_basis = basis_;
          first_info = info_;
        }
        if (met || !any_way) break;
      }
      if (optimal && !met) {
        solution_ = first_solution;
        basis_ = first_basis;
        info_ = first_info;
      }
      options_.simplex_scale_strategy = saved_scale;
      options_.force_value_scaling = false;
      options_.simplex_strategy = saved_strategy;
      options_.presolve = saved_presolve;
      options_.solver = saved_solver;
      options_.use_warm_start = saved_warm_start;
      checking_result_ = saved_checking;
      HgSolution solution = solution_;
      const HgBasis basis = basis_;
      const HgInfo info = info_;
      changeColsBounds(0, num_col - 1, col_lower.data(), col_upper.data());
      changeRowsBounds(0, num_row - 1, lower.data(), upper.data());
      if (!changed) return false;
      const bool point = solution.value_valid && static_cast<int>(solution.col_value.size()) == num_col;
      if (point)
        for (int j = 0; j < num_col; j++)
          solution.col_value[j] = std::min(std::max(shift[j] + solution.col_value[j], into_lower[j]), into_upper[j]);
      if (!optimal) {
        // Without an optimum the widened model as it stands has no answer; the shifted rounds start from
        // the point the simplex stopped at.
        if (round >= 2) break;
        if (point) last_point = solution.col_value;
        round = 1;
        continue;
      }
      last_point = solution.col_value;
      // The point must meet each side as the answer's check in the user's units measures it. One that
      // fails either check is tried again with the largest terms at the point.
      bool meets = within_bounds(solution.col_value) && checkLpPoint(lp, solution.col_value, tolerance).ok;
      std::vector<zr::lp::exact_activity> sum(num_row);
      for (int j = 0; j < num_col; j++)
        for (int e = a.start_[j]; e < a.start_[j + 1]; e++) sum[a.index_[e]].add(a.value_[e], solution.col_value[j]);
      for (int i = 0; i < num_row; i++) {
        const double term = sum[i].largest_term();
        if ((std::isfinite(lower[i]) && -sum[i].minus(lower[i]) > allowed(lower[i], term)) ||
            (std::isfinite(upper[i]) && sum[i].minus(upper[i]) > allowed(upper[i], term)))
          meets = false;
        largest[i] = std::min(largest[i], term);
      }
      if (!meets) continue;
      solution_ = solution;
      basis_ = basis;
      info_ = info;
      lp.a_matrix_.productQuad(solution_.row_value, solution_.col_value);
      info_.objective_function_value = computeObjectiveValue(lp, solution_);
      model_status_ = HgModelStatus::kOptimal;
      return true;
    }
  }
  return false;
}

bool vavo_solver::runResultPasses(std::string& failure) {
  const HgLp& lp = model_.lp_;
  const HgModelStatus claimed = model_status_;
  HgResultTolerances tolerances;
  tolerances.primal = options_.primal_feasibility_tolerance;
  tolerances.dual = options_.dual_feasibility_tolerance;
  tolerances.gap = options_.optimality_tolerance;
  // A failure tells the figures its check measures: an unboundedness's point has no duals, gap or separation.
  enum class Measured { optimum, certificate, point };
  auto verdict = [&](const HgResultCheck& c, Measured measured) {
    if (c.ok) return true;
    if (measured == Measured::optimum)
      failure = hgFormatToString("%s: primal %.3g, dual %.3g, gap %.3g", c.failed.c_str(), c.primal_violation,
                                 c.dual_violation, c.gap);
    else if (measured == Measured::certificate)
      failure = hgFormatToString("%s: separation %.3g", c.failed.c_str(), c.separation);
    else
      failure = hgFormatToString("%s: primal %.3g", c.failed.c_str(), c.primal_violation);
    return false;
  };
  // The solves that find a ray are not checked in turn, and leave the records of the run as they
  // were (a basis the run did not have would otherwise stand as the run's). They run the simplex,
  // the one solver that keeps a ray: an interior-point verdict is certified by it.
  auto ray_solve = [&](auto&& get) {
    const bool saved = checking_result_;
    const HgSolution saved_solution = solution_;
    const HgBasis saved_basis = basis_;
    const HgInfo saved_info = info_;
    const HgPresolveStatus saved_presolve_status = model_presolve_status_;
    const std::string saved_solver = options_.solver;
    const bool saved_centring = options_.run_centring;
    checking_result_ = true;
    options_.solver = kSimplexString;
    options_.run_centring = false;
    get();
    options_.solver = saved_solver;
    options_.run_centring = saved_centring;
    checking_result_ = saved;
    solution_ = saved_solution;
    basis_ = saved_basis;
    info_ = saved_info;
    model_presolve_status_ = saved_presolve_status;
    if (!basis_.valid) {
      simplex_engine_.clear();
      simplex_engine_.setPointers(&options_, &timer_, &callback_);
    }
  };
  switch (model_status_) {
    case HgModelStatus::kOptimal:
      if (!solution_.value_valid || !solution_.dual_valid) {
        failure = "no point or no duals";
        return false;
      }
      {
        const std::vector<double> low = refinedRowDualLow();
        const HgResultCheck optimum =
            checkLpOptimum(lp, solution_.col_value, solution_.row_dual, tolerances, low.empty() ? nullptr : &low);
        if (verdict(optimum, Measured::optimum)) {
          // A point that passes may still sit off its vertex by the solve's round-off times the rows'
          // condition: the vertex of -(1e11 + 1) x0 + 1e11 x1 beside 1e12 x0 - (1e12 + 9) x1 came out 1e-5
          // along the rows, within their tolerance, and 9.3e-6 worse than the optimum. The point of the
          // same basis refined against its residual replaces it when it passes too and is better.
          std::vector<double> refined = solution_.col_value;
          if (refinedBasicPoint(refined)) {
            const HgResultCheck again =
                checkLpOptimum(lp, refined, solution_.row_dual, tolerances, low.empty() ? nullptr : &low);
            const double sense = lp.sense_ == ObjSense::kMaximize ? -1.0 : 1.0;
            HgCDouble gain = 0.0;
            for (int j = 0; j < lp.num_col_; j++)
              gain += HgCDouble(lp.col_cost_[j]) * (solution_.col_value[j] - refined[j]);
            if (again.ok && sense * gain.value() > 0.0) {
              solution_.col_value = std::move(refined);
              lp.a_matrix_.productQuad(solution_.row_value, solution_.col_value);
              info_.objective_function_value = computeObjectiveValue(lp, solution_);
              return edgesKeepOptimum(again.open_moves, tolerances.gap, failure);
            }
          }
          return edgesKeepOptimum(optimum.open_moves, tolerances.gap, failure);
        }
        // The point of a basis whose rows nearly cancel is known in double only to the solve's round-off
        // times their condition: the one point of 1e11 x0 - (1e11 + 0.5) x1 = b0 beside 3e9 x0 - 3e9 x1 = b1
        // came out 6e-5 along x0 = x1 from it, 4.6e-5 off the bound its duals prove, solve after solve.
        // Refined against its residual, the point of the same basis stands when it passes.
        std::vector<double> refined = solution_.col_value;
        if (refinedBasicPoint(refined)) {
          const HgResultCheck again =
              checkLpOptimum(lp, refined, solution_.row_dual, tolerances, low.empty() ? nullptr : &low);
          if (again.ok) {
            solution_.col_value = std::move(refined);
            lp.a_matrix_.productQuad(solution_.row_value, solution_.col_value);
            failure.clear();
            return edgesKeepOptimum(again.open_moves, tolerances.gap, failure);
          }
        }
        // Duals that fail beside an infinite bound may belong to an LP without optimum (a row dual that the
        // simplex's units hide, worth much through rows of 3e9 terms, solve after solve, while the ray solve
        // ends "optimal" again): an edge of the basis that such a reduced cost favours and that no bound or
        // row border ends is a ray, and the point is one of the model.
        if (optimum.primal_violation <= 1.0 && openEdgeIsRay(optimum.open_moves)) {
          hgLogUser(options_.log_options, HgLogType::kInfo,
                    "The answer \"Optimal\" has an edge that improves without end: the model is unbounded\n");
          model_status_ = HgModelStatus::kUnbounded;
          solution_.dual_valid = false;
          return true;
        }
        // An edge that such a reduced cost favours and that a bound ends leads to a better basis, which the
        // simplex may not reach on its own: where x1 is free beside -1e9 x1 and bounded only by 1e-5 x1 in r2,
        // every solve without presolve stopped with r0 off the basis and x1 basic through -1e9, its duals
        // off by 1e7. Solved again from the basis at the end of the edge, its answer is checked in turn.
        constexpr int kMaxEdgesFollowed = 8;
        HgBasis next;
        if (optimum.primal_violation <= 1.0 && edges_followed_ < kMaxEdgesFollowed &&
            basisAtEndOfOpenEdge(optimum.open_moves, next) && setBasis(next, "the end of an open edge") == HgStatus::Ok) {
          const std::string saved_presolve = options_.presolve, saved_solver = options_.solver;
          const bool saved_warm_start = options_.use_warm_start, saved_checking = checking_result_;
          options_.presolve = kHgFalseString;
          options_.solver = kSimplexString;
          options_.use_warm_start = true;
          checking_result_ = true;
          const HgStatus again = optimizeModel();
          options_.presolve = saved_presolve;
          options_.solver = saved_solver;
          options_.use_warm_start = saved_warm_start;
          checking_result_ = saved_checking;
          edges_followed_++;
          const bool passed = again != HgStatus::Error && model_status_ == HgModelStatus::kOptimal &&
                              runResultPasses(failure);
          edges_followed_--;
          if (passed) return true;
          model_status_ = claimed;
        }
        return false;
      }
    case HgModelStatus::kInfeasible: {
      if (hasContradictoryBounds(lp, tolerances.primal)) return true;
      std::vector<double> ray(lp.num_row_, 0.0);
      bool has = false;
      if (lp.a_matrix_.numNz() > 0) {
        ray_solve([&] { getDualRay(has, ray.data()); });
      } else {
        // Without cells every row's activity is zero: a row whose borders exclude zero proves it.
        for (int i = 0; i < lp.num_row_ && !has; i++)
          if (lp.row_lower_[i] > 0 || lp.row_upper_[i] < 0) {
            ray[i] = lp.row_lower_[i] > 0 ? -1.0 : 1.0;
            has = true;
          }
      }
      model_status_ = claimed;
      if (!has) {
        failure = "no certificate of infeasibility";
        return false;
      }
      const HgResultCheck certificate = checkLpInfeasibility(lp, ray, tolerances.primal);
      if (!certificate.ok && checkLpInfeasibilityExactly(lp, ray)) exact_verdict_ = HgModelStatus::kInfeasible;
      return verdict(certificate, Measured::certificate);
    }
    case HgModelStatus::kUnbounded: {
      std::vector<double> ray(lp.num_col_, 0.0);
      bool has = false;
      if (lp.a_matrix_.numNz() > 0) {
        ray_solve([&] {
          getPrimalRay(has, ray.data());
          if (has) refinePrimalRay(ray);
        });
      } else {
        has = loneColumnRay(lp, ray);
      }
      if (model_status_ != claimed) {
        failure = "the solve for a ray ends " + utilModelStatusToString(model_status_);
        model_status_ = claimed;
        return false;
      }
      if (!has) {
        failure = "no ray";
        return false;
      }
      // The ray check's text carries its own figures: a point's, duals' and certificate's read 0 for it.
      // A ray that holds only in exact terms is kept for the end of the check, with a point of the model.
      bool only_exact = false;
      if (const HgResultCheck along = checkLpRay(lp, ray); !along.ok) {
        failure = along.failed;
        // The simplex's ray may leave a row's border (beside rows of huge terms it once moved a
        // column the rows block, while a column in no row grew alone): a lone column's ray needs no rows.
        std::vector<double> lone;
        if (!loneColumnRay(lp, lone) || !checkLpRay(lp, lone).ok) {
          if (!checkLpRayExactly(lp, ray)) return false;
          only_exact = true;
        }
      }
      auto holds = [&](bool point_passes) {
        if (point_passes && only_exact) exact_verdict_ = HgModelStatus::kUnbounded;
        return point_passes && !only_exact;
      };
      auto point_of_model = [&](const std::vector<double>& x) {
        return checkLpPoint(lp, x, tolerances.primal).ok && lpPointMeetsRowsInTheirUnits(lp, x, tolerances.primal);
      };
      if (solution_.value_valid && point_of_model(solution_.col_value)) return holds(true);
      // The point the simplex stopped at may be off the model where the ray left it: a point of
      // the model with no objective proves it feasible instead.
      const std::vector<double> cost = lp.col_cost_;
      const std::vector<double> zeros(lp.num_col_, 0.0);
      bool feasible = false;
      std::vector<double> point;
      ray_solve([&] {
        changeColsCost(0, lp.num_col_ - 1, zeros.data());
        optimizeModel();
        feasible = model_status_ == HgModelStatus::kOptimal && solution_.value_valid;
        point = solution_.col_value;
        changeColsCost(0, lp.num_col_ - 1, cost.data());
      });
      model_status_ = claimed;
      if (!feasible) {
        failure = "no feasible point";
        return false;
      }
      HgResultCheck at = checkLpPoint(lp, point, tolerances.primal);
      if (at.ok && !lpPointMeetsRowsInTheirUnits(lp, point, tolerances.primal)) {
        at.ok = false;
        at.failed = "the point misses a row of tiny terms beyond the tolerance in the row's units";
      }
      return holds(verdict(at, Measured::point));
    }
    default:
      return true;
  }
}

// The ray of the basis it was found at, refined against its residual in long double: the rows the
// basis keeps (nonbasic, other than the one the ray moves) must not change along it. Out of a solve
// in double an entry that is zero in exact terms comes out at the round-off of that solve; refined,
// at the round-off of the residual, so that the check can tell an entry that blocks the ray from one
// that should be zero.
void vavo_solver::refinePrimalRay(std::vector<double>& ray) {
  const HgLp& lp = model_.lp_;
  const int num_col = lp.num_col_, num_row = lp.num_row_;
  if (!basis_.valid || !hasInvert() || simplex_engine_.lp_.num_row_ != num_row ||
      static_cast<int>(basis_.row_status.size()) != num_row || static_cast<int>(ray.size()) != num_col)
    return;
  std::vector<int> basic(num_row);
  if (getBasicVariablesInterface(basic.data()) != HgStatus::Ok) return;
  const int moving_row = simplex_engine_.primal_ray_record_.index - num_col;
  HgSparseMatrix copy;
  const HgSparseMatrix* a = &colwise(lp, copy);
  std::vector<long double> sum(num_row);
  std::vector<double> residual(num_row), correction(num_row);
  for (int pass = 0; pass < 3; pass++) {
    std::fill(sum.begin(), sum.end(), 0.0L);
    for (int j = 0; j < num_col; j++)
      for (int e = a->start_[j]; e < a->start_[j + 1]; e++)
        sum[a->index_[e]] += static_cast<long double>(a->value_[e]) * ray[j];
    bool zero = true;
    for (int i = 0; i < num_row; i++) {
      const bool kept = basis_.row_status[i] != HgBasisStatus::kBasic && i != moving_row;
      residual[i] = kept ? static_cast<double>(sum[i]) : 0.0;
      zero = zero && residual[i] == 0.0;
    }
    if (zero || getBasisSolve(residual.data(), correction.data()) != HgStatus::Ok) return;
    for (int p = 0; p < num_row; p++)
      if (basic[p] >= 0) ray[basic[p]] -= correction[p];
  }
}

// The basic columns of the point corrected in double-double against the residual of the rows the basis
// keeps at a border (the nonbasic ones): false when there is no factored basis of this model or nothing
// to correct.
bool vavo_solver::refinedBasicPoint(std::vector<double>& col_value) {
  const HgLp& lp = model_.lp_;
  const int num_col = lp.num_col_, num_row = lp.num_row_;
  if (num_row == 0 || !basis_.valid || !hasInvert() || simplex_engine_.lp_.num_row_ != num_row ||
      static_cast<int>(basis_.row_status.size()) != num_row || static_cast<int>(col_value.size()) != num_col)
    return false;
  std::vector<int> basic(num_row);
  if (getBasicVariablesInterface(basic.data()) != HgStatus::Ok) return false;
  std::vector<double> border(num_row, 0.0);
  for (int i = 0; i < num_row; i++) {
    const HgBasisStatus status = basis_.row_status[i];
    if (status == HgBasisStatus::kLower) border[i] = lp.row_lower_[i];
    else if (status == HgBasisStatus::kUpper) border[i] = lp.row_upper_[i];
    else if (status != HgBasisStatus::kBasic) return false;
    if (!std::isfinite(border[i])) return false;
  }
  HgSparseMatrix copy;
  const HgSparseMatrix* a = &colwise(lp, copy);
  // Summed in double-double: terms of 1e11 leave long double's last place at 4e-8, above the residual.
  std::vector<HgCDouble> sum(num_row);
  std::vector<double> residual(num_row), correction(num_row);
  bool moved = false;
  for (int pass = 0; pass < 3; pass++) {
    for (int i = 0; i < num_row; i++) sum[i] = HgCDouble(-border[i]);
    for (int j = 0; j < num_col; j++)
      for (int e = a->start_[j]; e < a->start_[j + 1]; e++) sum[a->index_[e]] += HgCDouble(a->value_[e]) * col_value[j];
    bool zero = true;
    for (int i = 0; i < num_row; i++) {
      residual[i] = basis_.row_status[i] != HgBasisStatus::kBasic ? sum[i].value() : 0.0;
      zero = zero && residual[i] == 0.0;
    }
    if (zero || getBasisSolve(residual.data(), correction.data()) != HgStatus::Ok) break;
    for (int p = 0; p < num_row; p++)
      if (basic[p] >= 0 && std::isfinite(correction[p]) && correction[p] != 0.0) {
        col_value[basic[p]] -= correction[p];
        moved = true;
      }
  }
  return moved;
}

// Duals in double are known no closer than their last place, which beside a side of 1e10 moves the bound
// they prove by 1e-6 (an exact optimum of 7.67 fails an optimality tolerance of 1e-7 so). Refined in long
// double against the basis they belong to, they prove their bound to its own precision instead.
std::vector<double> vavo_solver::refinedRowDualLow() {
  const HgLp& lp = model_.lp_;
  const int num_col = lp.num_col_, num_row = lp.num_row_;
  std::vector<double> low;
  if (num_row == 0 || !basis_.valid || !hasInvert() || simplex_engine_.lp_.num_row_ != num_row ||
      static_cast<int>(solution_.row_dual.size()) != num_row)
    return low;
  std::vector<int> basic(num_row);
  if (getBasicVariablesInterface(basic.data()) != HgStatus::Ok) return low;
  HgSparseMatrix copy;
  const HgSparseMatrix* a = &colwise(lp, copy);
  low.assign(num_row, 0.0);
  std::vector<double> residual(num_row), correction(num_row);
  for (int pass = 0; pass < 2; pass++) {
    bool zero = true;
    double largest = 0.0;
    for (int p = 0; p < num_row; p++) {
      const int k = basic[p];
      long double r;
      if (k >= 0) {
        r = lp.col_cost_[k];
        for (int e = a->start_[k]; e < a->start_[k + 1]; e++)
          r -= static_cast<long double>(a->value_[e]) *
               (static_cast<long double>(solution_.row_dual[a->index_[e]]) + low[a->index_[e]]);
      } else {
        const int i = -1 - k;
        r = -(static_cast<long double>(solution_.row_dual[i]) + low[i]);
      }
      residual[p] = static_cast<double>(r);
      zero = zero && residual[p] == 0.0;
      largest = std::max(largest, std::fabs(residual[p]));
    }
    if (zero) break;
    // The solve drops entries below 1e-14 of its own units: a residual of 3e-5 through a row of 5e11
    // gives a dual of 6e-17, which is all the bound it proves. Solved for the residual scaled to one
    // by a power of two, the correction is scaled back exactly.
    int exponent = 0;
    std::frexp(largest, &exponent);
    for (double& v : residual) v = std::ldexp(v, -exponent);
    if (getBasisTransposeSolve(residual.data(), correction.data(), nullptr, nullptr) != HgStatus::Ok) break;
    for (int i = 0; i < num_row; i++) low[i] += std::ldexp(correction[i], exponent);
  }
  return low;
}

// The direction of the columns along the edge of the basis on which nonbasic column or row k moves the
// way `sign` asks (a row's move as the basis solve gives it): the basic columns follow, the other
// nonbasic ones stay.
bool vavo_solver::edgeOfMove(const std::vector<int>& basic, int k, int sign, std::vector<double>& direction) {
  const int num_col = model_.lp_.num_col_, num_row = model_.lp_.num_row_;
  const bool is_col = k < num_col;
  std::vector<double> solved(num_row);
  const HgStatus status = is_col ? getReducedColumn(k, solved.data()) : getBasisInverseCol(k - num_col, solved.data());
  if (status != HgStatus::Ok) return false;
  direction.assign(num_col, 0.0);
  for (int p = 0; p < num_row; p++)
    if (basic[p] >= 0) direction[basic[p]] = is_col ? -sign * solved[p] : solved[p];
  if (is_col) direction[k] = sign;
  // Refined against the rows the edge keeps (the nonbasic ones but a moving row): the solve drops entries
  // below 1e-14 of its own units, and x0's share of -1.4e-17 beside x1's -1.4e-10 (through -1e7 x0 + x1
  // kept fixed) was lost, so the edge of a G row with a dual of -1.4e-17 seemed to gain nothing where it
  // gains 0.5. Each correction is solved for its residual scaled to one by a power of two.
  const HgLp& lp = model_.lp_;
  HgSparseMatrix copy;
  const HgSparseMatrix* a = &colwise(lp, copy);
  const int moving_row = is_col ? -1 : k - num_col;
  std::vector<HgCDouble> sum(num_row);
  std::vector<double> residual(num_row), correction(num_row);
  for (int pass = 0; pass < 2; pass++) {
    std::fill(sum.begin(), sum.end(), HgCDouble(0.0));
    for (int j = 0; j < num_col; j++)
      if (direction[j] != 0.0)
        for (int e = a->start_[j]; e < a->start_[j + 1]; e++) sum[a->index_[e]] += HgCDouble(a->value_[e]) * direction[j];
    double largest = 0.0;
    for (int i = 0; i < num_row; i++) {
      const bool kept = basis_.row_status[i] != HgBasisStatus::kBasic && i != moving_row;
      residual[i] = kept ? sum[i].value() : 0.0;
      largest = std::max(largest, std::fabs(residual[i]));
    }
    if (!(largest > 0.0) || !std::isfinite(largest)) break;
    int exponent = 0;
    std::frexp(largest, &exponent);
    for (double& v : residual) v = std::ldexp(v, -exponent);
    if (getBasisSolve(residual.data(), correction.data()) != HgStatus::Ok) break;
    for (int p = 0; p < num_row; p++)
      if (basic[p] >= 0 && std::isfinite(correction[p])) direction[basic[p]] -= std::ldexp(correction[p], exponent);
  }
  return true;
}

// The basic variables of the basis the solver holds, when its factor belongs to that basis and the model.
bool vavo_solver::basicListOfInvert(std::vector<int>& basic) {
  const HgLp& lp = model_.lp_;
  const int num_col = lp.num_col_, num_row = lp.num_row_;
  if (!basis_.valid || !hasInvert() || simplex_engine_.lp_.num_row_ != num_row ||
      static_cast<int>(basis_.col_status.size()) != num_col || static_cast<int>(basis_.row_status.size()) != num_row)
    return false;
  basic.assign(num_row, 0);
  return getBasicVariablesInterface(basic.data()) == HgStatus::Ok;
}

// The basis at the end of the edge of the first open move that a bound ends: the move's column or row
// basic, and the first basic one that meets a bound along the edge nonbasic at it (or the move's own
// other bound, when that comes first, flipped to). False when no edge ends.
bool vavo_solver::basisAtEndOfOpenEdge(const std::vector<std::pair<int, int>>& open_moves, HgBasis& next) {
  const HgLp& lp = model_.lp_;
  const int num_col = lp.num_col_, num_row = lp.num_row_;
  std::vector<int> basic;
  if (open_moves.empty() || !basicListOfInvert(basic) || !solution_.value_valid ||
      static_cast<int>(solution_.col_value.size()) != num_col)
    return false;
  HgSparseMatrix copy;
  const HgSparseMatrix* a = &colwise(lp, copy);
  std::vector<HgCDouble> change(num_row), activity(num_row);
  std::vector<long double> terms(num_row);
  for (int j = 0; j < num_col; j++)
    for (int e = a->start_[j]; e < a->start_[j + 1]; e++)
      activity[a->index_[e]] += HgCDouble(a->value_[e]) * solution_.col_value[j];
  std::vector<double> direction;
  for (const auto& [k, sign] : open_moves) {
    const bool is_col = k < num_col;
    if ((is_col ? basis_.col_status[k] : basis_.row_status[k - num_col]) == HgBasisStatus::kBasic) continue;
    if (!edgeOfMove(basic, k, sign, direction)) return false;
    std::fill(change.begin(), change.end(), HgCDouble(0.0));
    std::fill(terms.begin(), terms.end(), 0.0L);
    for (int j = 0; j < num_col; j++)
      if (direction[j] != 0.0)
        for (int e = a->start_[j]; e < a->start_[j + 1]; e++) {
          change[a->index_[e]] += HgCDouble(a->value_[e]) * direction[j];
          terms[a->index_[e]] += std::fabs(static_cast<long double>(a->value_[e]) * direction[j]);
        }
    // Per unit of the move: a row's edge as the basis solve leaves it moves that row by its change.
    long double unit = 1.0L;
    if (!is_col) {
      const long double moved = change[k - num_col].value();
      if (!(std::fabs(moved) > 1e-12L * terms[k - num_col])) continue;
      unit = sign / moved;
    }
    long double step = INFINITY;
    int block = -1;
    bool at_upper = false;
    auto limit = [&](int var, long double value, long double rate, double l, double u) {
      long double t = INFINITY;
      if (rate > 0.0L && std::isfinite(u)) t = std::max(0.0L, (u - value) / rate);
      else if (rate < 0.0L && std::isfinite(l)) t = std::max(0.0L, (l - value) / rate);
      if (t < step) step = t, block = var, at_upper = rate > 0.0L;
    };
    if (is_col)
      limit(k, solution_.col_value[k], sign, lp.col_lower_[k], lp.col_upper_[k]);
    else
      limit(k, activity[k - num_col].value(), sign, lp.row_lower_[k - num_col], lp.row_upper_[k - num_col]);
    for (int p = 0; p < num_row; p++) {
      if (basic[p] >= 0) {
        const int j = basic[p];
        limit(j, solution_.col_value[j], direction[j] * unit, lp.col_lower_[j], lp.col_upper_[j]);
      } else {
        // A basic row's change within the round-off of its terms moves nothing.
        const int i = -1 - basic[p];
        const long double moved = change[i].value();
        if (std::fabs(moved) <= 1e-12L * terms[i]) continue;
        limit(num_col + i, activity[i].value(), moved * unit, lp.row_lower_[i], lp.row_upper_[i]);
      }
    }
    if (block < 0) continue;
    next = basis_;
    const HgBasisStatus end = at_upper ? HgBasisStatus::kUpper : HgBasisStatus::kLower;
    (block < num_col ? next.col_status[block] : next.row_status[block - num_col]) = end;
    if (block != k) (is_col ? next.col_status[k] : next.row_status[k - num_col]) = HgBasisStatus::kBasic;
    next.valid = true;
    next.alien = false;
    return true;
  }
  return false;
}

// Whether the edge of an open move of a nonbasic column or row is a ray of the model (either way a
// row's edge runs, as the basis solve leaves its sign).
bool vavo_solver::openEdgeIsRay(const std::vector<std::pair<int, int>>& open_moves) {
  const HgLp& lp = model_.lp_;
  const int num_col = lp.num_col_;
  std::vector<int> basic;
  if (open_moves.empty() || !basicListOfInvert(basic)) return false;
  std::vector<double> direction;
  for (const auto& [k, sign] : open_moves) {
    const bool is_col = k < num_col;
    if ((is_col ? basis_.col_status[k] : basis_.row_status[k - num_col]) == HgBasisStatus::kBasic) continue;
    if (!edgeOfMove(basic, k, sign, direction)) return false;
    if (checkLpRay(lp, direction).ok) return true;
    for (double& v : direction) v = -v;
    if (!is_col && checkLpRay(lp, direction).ok) return true;
  }
  return false;
}

// The optimum check prices a reduced cost of the wrong sign beside an infinite bound at the point:
// below the dual tolerance it passes, though the move it favours may go on for long enough to gain
// much (a tiny row dual through a huge coefficient). Each such nonbasic column or row of the basis is
// followed along its edge on the model to the first bound it meets; an edge that gains more than the
// optimality tolerance, or never ends, shows that the point is no optimum.
bool vavo_solver::edgesKeepOptimum(const std::vector<std::pair<int, int>>& open_moves, double gap_tolerance,
                                   std::string& failure) {
  const HgLp& lp = model_.lp_;
  const int num_col = lp.num_col_, num_row = lp.num_row_;
  std::vector<int> basic;
  if (open_moves.empty() || !basicListOfInvert(basic)) return true;
  long double objective = lp.offset_;
  for (int j = 0; j < num_col; j++) objective += static_cast<long double>(lp.col_cost_[j]) * solution_.col_value[j];
  const double allowed = gap_tolerance * std::max(1.0, static_cast<double>(std::fabs(objective)));
  std::vector<bool> fixed_row(num_row);
  for (int i = 0; i < num_row; i++) fixed_row[i] = basis_.row_status[i] != HgBasisStatus::kBasic;
  std::vector<double> direction(num_col);
  for (const auto& [k, sign] : open_moves) {
    const bool is_col = k < num_col;
    if ((is_col ? basis_.col_status[k] : basis_.row_status[k - num_col]) == HgBasisStatus::kBasic) continue;
    if (!edgeOfMove(basic, k, sign, direction)) return true;
    const double fall =
        lpFallAlong(lp, solution_.col_value, direction, fixed_row, is_col ? -1 : k - num_col, sign, allowed);
    if (fall > allowed) {
      failure = hgFormatToString(
          "the %s %d of the basis, whose reduced cost the tolerance hides, improves the objective by %g along its edge",
          is_col ? "column" : "row", is_col ? k : k - num_col, fall);
      return false;
    }
  }
  return true;
}

}  // namespace vavo
