// The MIP and QP calls of the solver object, the completion of a partial discrete assignment,
// crossover from a user's solution and the saved iterate.
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/point_check.hpp"
#include "vavo/icrash/ICrashX.hpp"
#include "vavo/lp_data/HgFiles.hpp"
#include "vavo/lp_data/HgLpEdit.hpp"
#include "vavo/mip/HgMipSolver.hpp"
#include "vavo/solver/vavo_main.hpp"

namespace vavo {


// ---------------------------------------------------------------------------------------------------
// MIP and QP: the MIP goes to the MIP solver, the QP to the QP solver.

HgStatus vavo_solver::callSolveMip() {
  const HgLogOptions& lo = options_.log_options;
  std::vector<double> kept_col_value, kept_row_value;
  const bool kept = solution_.value_valid;
  if (kept) {
    kept_col_value = std::move(solution_.col_value);
    kept_row_value = std::move(solution_.row_value);
  }
  invalidateSolverData();
  if (kept) {
    solution_.col_value = std::move(kept_col_value);
    solution_.row_value = std::move(kept_row_value);
    solution_.value_valid = true;
  }
  const int saved_log_dev_level = options_.log_dev_level;
  HgLp& incumbent_lp = model_.lp_;
  const bool semi = incumbent_lp.hasSemiVariables();
  // The run's own limit: a part of a split gets the time left as its limit, and a check inside it measures
  // against this one, not against the time left less the time spent once more.
  const double run_time_limit = options_.time_limit;
  // One MIP solve of a model; a verdict that rests on doubtful presolve is checked by a second one.
  auto solveOne = [&](const HgLp& model, HgSolution& start) {
    HgLp reformulated;
    const bool own_semi = model.hasSemiVariables();
    if (own_semi) reformulated = withoutSemiVariables(model, start, options_.primal_feasibility_tolerance);
    const HgLp& lp = own_semi ? reformulated : model;
    auto mip = std::make_unique<HgMipSolver>(callback_, options_, lp, start, false, 0);
    mip->solverName = solver_name_;
    mip->run();
    if (mip->presolveDoubtful) {
      // The verdict of a presolved model that rounding may have made unsound is checked on the model itself,
      // one without presolve that rounding may have misled with presolve. The better point that meets
      // the model stands; without one, the check's verdict.
      const bool presolved = options_.presolve != kHgFalseString;
      hgLogUser(lo, HgLogType::kWarning,
                presolved
                    ? "The MIP verdict \"%s\" rests on a presolved model that rounding may have made unsound: "
                      "the MIP is solved again without presolve\n"
                    : "The MIP verdict \"%s\" rests on rows that rounding reaches or beside a refused better point: "
                      "the MIP is solved again with presolve\n",
                utilModelStatusToString(mip->modelStatus).c_str());
      const std::string saved_presolve = options_.presolve;
      const double saved_time_limit = options_.time_limit;
      options_.presolve = presolved ? kHgFalseString : kHgAutoString;
      options_.time_limit = std::max(0.0, run_time_limit - timer_.read(timer_.run_clock));
      sub_solver_call_time_.add(mip->subSolverCallTime, false);
      auto again = std::make_unique<HgMipSolver>(callback_, options_, lp, start, false, 0);
      again->solverName = solver_name_;
      again->run();
      options_.presolve = saved_presolve;
      options_.time_limit = saved_time_limit;
      const double tol = options_.mip_feasibility_tolerance;
      auto clean = [tol](const HgMipSolver& s) {
        return s.solutionObjective <= std::numeric_limits<double>::max() && s.boundViolation <= tol &&
               s.integralityViolation <= tol && s.rowViolation <= tol;
      };
      const double sense = lp.sense_ == ObjSense::kMaximize ? -1.0 : 1.0;
      // The check with presolve stands only with a point that meets the model: its optimum at a point off a
      // bound by 0.5 turned the search's right 20 into 101.
      const bool keep_first =
          (clean(*mip) && (!clean(*again) || sense * mip->solutionObjective < sense * again->solutionObjective)) ||
          (!presolved && !clean(*again));
      if (!keep_first) mip = std::move(again);
    }
    return mip;
  };
  // A semi column whose upper bound stays infinite (no row bounds it within 1e5) has no binary form: x <= u y needs
  // a finite u, and -inf there lost its off value (x - y <= -1 beside x semi-continuous in [1, inf] was
  // called infeasible where x = 0 meets it). Up to kMaxOpenSemiVariables such columns are solved off (fixed
  // at 0) and on (a plain column from its lower bound) in every combination, and the best of these models
  // is the model's answer. More are searched in a tree whose nodes take the columns not yet chosen as plain
  // columns from 0 (a relaxation): a node's point with each of them at 0 or past its lower bound is the
  // model's, and one between splits the node on that column (five such columns in max x0, xk >= k + 1,
  // each semi-continuous in [k + 1, inf], were capped at 1e5 and answered 30 at 1 where the model is unbounded).
  std::vector<int> open;
  if (semi)
    for (int j = 0; j < incumbent_lp.num_col_; j++)
      if ((incumbent_lp.integrality_[j] == HgVarType::kSemiContinuous ||
           incumbent_lp.integrality_[j] == HgVarType::kSemiInteger) &&
          incumbent_lp.col_upper_[j] >= kHgInf)
        open.push_back(j);
  const HgSolution start = solution_;
  const double sense = incumbent_lp.sense_ == ObjSense::kMaximize ? -1.0 : 1.0;
  auto has_point = [](const HgMipSolver& s) { return s.solutionObjective <= std::numeric_limits<double>::max(); };
  // A part: each open column off (fixed at 0), on (a plain column from its lower bound) or free (a plain
  // column from 0).
  enum : signed char { kFree = 0, kOff = 1, kOn = 2 };
  auto makePart = [&](const std::vector<signed char>& state) {
    HgLp part = incumbent_lp;
    part.mods_.clear();
    for (size_t k = 0; k < open.size(); k++) {
      const int j = open[k];
      const bool integer = part.integrality_[j] == HgVarType::kSemiInteger;
      part.integrality_[j] = integer && state[k] != kOff ? HgVarType::kInteger : HgVarType::kContinuous;
      if (state[k] == kOff) part.col_lower_[j] = part.col_upper_[j] = 0;
      if (state[k] == kFree) part.col_lower_[j] = 0;
    }
    return part;
  };
  // A part without costs, in the time left: whether it has a point at all, and one.
  auto solveLevel = [&](const HgLp& part) {
    HgLp level = part;
    std::fill(level.col_cost_.begin(), level.col_cost_.end(), 0.0);
    HgSolution level_start = start;
    options_.time_limit = std::max(0.0, run_time_limit - timer_.read(timer_.run_clock));
    std::unique_ptr<HgMipSolver> got = solveOne(level, level_start);
    options_.time_limit = run_time_limit;
    sub_solver_call_time_.add(got->subSolverCallTime, false);
    return got;
  };
  // Solves a part in the time left; an "infeasible or unbounded" verdict is decided without costs, that
  // solve handed back through level where asked for.
  auto solvePart = [&](const HgLp& part, HgSolution& part_start, std::unique_ptr<HgMipSolver>* level = nullptr) {
    options_.time_limit = std::max(0.0, run_time_limit - timer_.read(timer_.run_clock));
    std::unique_ptr<HgMipSolver> got = solveOne(part, part_start);
    options_.time_limit = run_time_limit;
    if (got->modelStatus == HgModelStatus::kUnboundedOrInfeasible) {
      // The part on has a free direction its presolve cannot tell from an empty model: without costs
      // its points decide (x3 >= 100 pulled up, the part infeasible and x3 off infeasible: 0 where the
      // model is infeasible).
      std::unique_ptr<HgMipSolver> feasible = solveLevel(part);
      if (feasible->modelStatus == HgModelStatus::kInfeasible)
        got->modelStatus = HgModelStatus::kInfeasible;
      else if (has_point(*feasible))
        got->modelStatus = HgModelStatus::kUnbounded;
      if (level) *level = std::move(feasible);
    }
    return got;
  };
  std::unique_ptr<HgMipSolver> mip;
  bool settled = open.empty();
  int64_t capped_nodes = 0, capped_iterations = 0;
  if (open.empty()) {
    mip = solveOne(incumbent_lp, solution_);
  } else if (static_cast<int>(open.size()) > kMaxOpenSemiVariables) {
    // Before the tree, each open column capped at kMaxSemiVariableUpper, whose points are the model's. Its
    // optimum is the model's where the rows and an objective no worse than it prove every open column within
    // the cap (24 columns off in min x + 1.5 z, x + z >= 0.5, z <= 1, each x semi-continuous in [1, inf], took
    // the tree past 20 s), and a ray of it is the model's. Else its point is where the tree starts.
    HgLp capped = incumbent_lp;
    capped.mods_.clear();
    for (const int j : open) capped.col_upper_[j] = kMaxSemiVariableUpper;
    HgSolution capped_start = start;
    mip = solvePart(capped, capped_start);
    solution_ = std::move(capped_start);
    capped_nodes = mip->nodeCount;
    capped_iterations = mip->totalLpIterations;
    settled = mip->modelStatus == HgModelStatus::kUnbounded ||
              (mip->modelStatus == HgModelStatus::kOptimal && has_point(*mip) &&
               semiUppersProvenBelowCutoff(incumbent_lp, open, mip->solutionObjective,
                                           options_.primal_feasibility_tolerance)
                       .size() == open.size());
    if (!settled && !has_point(*mip)) {
      sub_solver_call_time_.add(mip->subSolverCallTime, false);
      mip.reset();
    }
  }
  if (!settled && static_cast<int>(open.size()) <= kMaxOpenSemiVariables) {
    hgLogUser(lo, HgLogType::kInfo,
              "%d semi-continuous/integer variable(s) have an infinite upper bound that no row bounds within 1e5: each is "
              "solved off and on in turn (%d MIP solves)\n",
              static_cast<int>(open.size()), 1 << open.size());
    HgModelStatus undecided = HgModelStatus::kNotset;  // a part that ended neither optimal nor infeasible
    double bound = kHgInf;                              // the least dual bound of the parts, in the sense's terms
    int64_t nodes = capped_nodes, iterations = capped_iterations;
    for (int pick = 0; pick < (1 << open.size()); pick++) {
      std::vector<signed char> state(open.size());
      for (size_t k = 0; k < open.size(); k++) state[k] = pick >> k & 1 ? kOn : kOff;
      HgSolution part_start = start;
      std::unique_ptr<HgMipSolver> got = solvePart(makePart(state), part_start);
      nodes += got->nodeCount;
      iterations += got->totalLpIterations;
      const HgModelStatus status = got->modelStatus;
      if (status != HgModelStatus::kInfeasible) bound = std::min(bound, sense * got->dualBound);
      const bool decided = status == HgModelStatus::kOptimal || status == HgModelStatus::kInfeasible;
      if (!decided && undecided == HgModelStatus::kNotset) undecided = status;
      const bool better = has_point(*got) && (!mip || !has_point(*mip) ||
                                             sense * got->solutionObjective < sense * mip->solutionObjective);
      const bool unbounded = status == HgModelStatus::kUnbounded;
      if (!mip || better || unbounded) {
        if (mip) sub_solver_call_time_.add(mip->subSolverCallTime, false);
        mip = std::move(got);
        solution_ = std::move(part_start);
      } else {
        sub_solver_call_time_.add(got->subSolverCallTime, false);
      }
      // A part's ray is the model's: the part's points are the model's.
      if (unbounded) break;
      if (timer_.read(timer_.run_clock) >= run_time_limit) {
        if (undecided == HgModelStatus::kNotset) undecided = HgModelStatus::kTimeLimit;
        break;
      }
    }
    if (mip->modelStatus != HgModelStatus::kUnbounded) {
      if (undecided != HgModelStatus::kNotset)
        mip->modelStatus = undecided;
      else if (has_point(*mip))
        mip->modelStatus = HgModelStatus::kOptimal;
      if (bound < kHgInf) mip->dualBound = sense * bound;
    }
    mip->nodeCount = nodes;
    mip->totalLpIterations = iterations;
  } else if (!settled) {
    hgLogUser(lo, HgLogType::kInfo,
              "%d semi-continuous/integer variable(s) have an infinite upper bound that no row bounds within 1e5: they "
              "are searched off and on in a tree\n",
              static_cast<int>(open.size()));
    const double tol = options_.mip_feasibility_tolerance;
    struct Node {
      std::vector<signed char> state;
      double bound;  // the parent's dual bound, in the sense's terms
    };
    std::vector<Node> queue{{std::vector<signed char>(open.size(), kFree), -kHgInf}};
    HgModelStatus undecided = HgModelStatus::kNotset;
    double bound = kHgInf;  // the least dual bound of the nodes closed, in the sense's terms
    int64_t nodes = capped_nodes, iterations = capped_iterations;
    std::unique_ptr<HgMipSolver> last;  // a node's solve without a point of the model, for its verdict
    bool unbounded = false;
    auto pruned = [&](double node_bound) {
      if (!mip) return false;
      const double best = sense * mip->solutionObjective;
      return node_bound >= best - std::max(options_.mip_abs_gap, options_.mip_rel_gap * std::fabs(best));
    };
    while (!queue.empty()) {
      if ((last || mip) && timer_.read(timer_.run_clock) >= run_time_limit) {
        undecided = HgModelStatus::kTimeLimit;
        break;
      }
      // Best first: the node of least bound.
      size_t at = 0;
      for (size_t q = 1; q < queue.size(); q++)
        if (queue[q].bound < queue[at].bound) at = q;
      Node node = std::move(queue[at]);
      queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(at));
      if (pruned(node.bound)) {
        bound = std::min(bound, node.bound);
        continue;
      }
      HgSolution part_start = start;
      const HgLp part = makePart(node.state);
      std::unique_ptr<HgMipSolver> level_got;
      std::unique_ptr<HgMipSolver> got = solvePart(part, part_start, &level_got);
      nodes += got->nodeCount;
      iterations += got->totalLpIterations;
      const HgModelStatus status = got->modelStatus;
      // The first such solve is kept for the verdict, the times of the others are added.
      auto keep = [&] {
        if (last)
          sub_solver_call_time_.add(got->subSolverCallTime, false);
        else
          last = std::move(got);
      };
      if (status == HgModelStatus::kInfeasible) {
        keep();
        continue;
      }
      // The free column of the point farthest inside its gap (0, lower bound), if any.
      int split = -1;
      double depth = 0;
      // An unbounded node without a point: its point without costs is the one to judge, as its free columns
      // may have no value outside their gaps (s0 >= 1, s0 - t <= 1, t <= 0.8, s0 in [2, inf], beside a column
      // free above was called unbounded where the model is infeasible).
      const std::vector<double>* point = has_point(*got) ? &got->solution : nullptr;
      if (status == HgModelStatus::kUnbounded && !point) {
        if (!level_got) level_got = solveLevel(part);
        if (level_got->modelStatus == HgModelStatus::kInfeasible) {
          keep();
          continue;
        }
        if (has_point(*level_got)) point = &level_got->solution;
      }
      if (point)
        for (size_t k = 0; k < open.size(); k++) {
          if (node.state[k] != kFree) continue;
          const double x = (*point)[open[k]], l = incumbent_lp.col_lower_[open[k]];
          const double inside = std::min(x, l - x) / l;
          if (x > tol && l - x > tol && inside > depth) {
            depth = inside;
            split = static_cast<int>(k);
          }
        }
      const double node_bound = status == HgModelStatus::kUnbounded ? -kHgInf : sense * got->dualBound;
      if (point && split < 0) {
        // The point is the model's.
        if (status != HgModelStatus::kOptimal && status != HgModelStatus::kUnbounded &&
            undecided == HgModelStatus::kNotset)
          undecided = status;
        bound = std::min(bound, node_bound);
        const bool better = !mip || sense * got->solutionObjective < sense * mip->solutionObjective;
        if (better || status == HgModelStatus::kUnbounded) {
          if (mip) sub_solver_call_time_.add(mip->subSolverCallTime, false);
          mip = std::move(got);
          solution_ = std::move(part_start);
        } else {
          sub_solver_call_time_.add(got->subSolverCallTime, false);
        }
        // Its ray is the model's too: far enough along it every free column is past its lower bound.
        if (mip->modelStatus == HgModelStatus::kUnbounded) {
          unbounded = true;
          break;
        }
        continue;
      }
      if (split < 0 || (status != HgModelStatus::kOptimal && status != HgModelStatus::kUnbounded)) {
        // Neither a point of the model nor one to split on: the node is undecided.
        if (undecided == HgModelStatus::kNotset)
          undecided = status == HgModelStatus::kOptimal ? HgModelStatus::kSolveError : status;
        bound = std::min(bound, node_bound);
        keep();
        break;
      }
      keep();
      if (pruned(node_bound)) {
        bound = std::min(bound, node_bound);
        continue;
      }
      for (const signed char side : {kOff, kOn}) {
        Node child{node.state, node_bound};
        child.state[static_cast<size_t>(split)] = side;
        queue.push_back(std::move(child));
      }
    }
    for (const Node& node : queue) bound = std::min(bound, node.bound);
    if (mip && last) sub_solver_call_time_.add(last->subSolverCallTime, false);
    if (!mip) {
      mip = std::move(last);
      // A point between a free column's bounds is no point of the model.
      mip->solutionObjective = kHgInf;
      mip->savedSolutions.clear();
      if (undecided == HgModelStatus::kNotset) mip->modelStatus = HgModelStatus::kInfeasible;
    }
    if (!unbounded) {
      if (undecided != HgModelStatus::kNotset)
        mip->modelStatus = undecided;
      else if (has_point(*mip))
        mip->modelStatus = HgModelStatus::kOptimal;
      if (bound < kHgInf && has_point(*mip)) mip->dualBound = sense * std::min(bound, sense * mip->solutionObjective);
    }
    mip->nodeCount = nodes;
    mip->totalLpIterations = iterations;
  }
  HgMipSolver& solver = *mip;
  options_.log_dev_level = saved_log_dev_level;
  HgStatus return_status = hgStatusFromHgModelStatus(solver.modelStatus);
  model_status_ = solver.modelStatus;
  sub_solver_call_time_.add(solver.subSolverCallTime, false);
  const double tol = options_.mip_feasibility_tolerance;
  if (semi) {
    // The reformulation's binaries follow the model's columns: the point is the model's own.
    solver.solution.resize(incumbent_lp.num_col_);
    // A semi-continuous column that the search took as off, within the tolerance and the rounding of
    // its value, is handed back at the tolerance, where every check of the model takes it as off:
    // x1 = 1e-5 / 10 lies 2e-22 past 1e-6, met x1 - 3 y <= 0 at y = 0 by that rounding, and the
    // final check judged it against x1 >= 0.5 (101 where the model has an answer).
    for (int j = 0; j < incumbent_lp.num_col_; j++) {
      const HgVarType type = incumbent_lp.integrality_[j];
      if (type != HgVarType::kSemiContinuous && type != HgVarType::kSemiInteger) continue;
      double& x = solver.solution[j];
      if (std::fabs(x) > tol && std::fabs(x) <= tol + zr::lp::term_rounding(tol)) x = std::copysign(tol, x);
      // One that the search took as on, below its lower bound by the tolerance and the rounding of the
      // bound, moves the last bits up to where the model's check reads the tolerance: x6 = 0.999999 met
      // x6 - y >= 0 at y = 1 by that rounding and failed x6 >= 1 by 1e-6 and 3e-17 (101 at the optimum).
      const double lower = incumbent_lp.col_lower_[j];
      if (std::fabs(x) > tol && lower - x > tol && lower - x <= tol + zr::lp::term_rounding(lower))
        while (lower - x > tol) x = std::nextafter(x, lower);
      // The same above its upper bound: postsolve took x3 = 2.000001 and 3e-17 from a row that the
      // tolerance meets at x3's bound 2 (101 where the model has an answer).
      const double upper = incumbent_lp.col_upper_[j];
      if (std::fabs(x) > tol && x - upper > tol && x - upper <= tol + zr::lp::term_rounding(upper))
        while (x - upper > tol) x = std::nextafter(x, upper);
    }
    for (HgObjectiveSolution& saved : solver.savedSolutions) saved.col_value.resize(incumbent_lp.num_col_);
  }
  if (solver.solutionObjective <= std::numeric_limits<double>::max()) {
    saved_objective_and_solution_ = solver.savedSolutions;
    solution_.col_value = solver.solution;
    incumbent_lp.a_matrix_.productQuad(solution_.row_value, solution_.col_value);
    solution_.value_valid = true;
  }
  if (solution_.value_valid && activeModifiedUpperBounds(options_, incumbent_lp, solution_.col_value)) {
    solution_.value_valid = false;
    model_status_ = HgModelStatus::kSolveError;
    return_status = HgStatus::Error;
  }
  info_.objective_function_value = solver.solutionObjective;
  const double saved_primal_tolerance = options_.primal_feasibility_tolerance;
  options_.primal_feasibility_tolerance = tol;
  getKktFailures(options_, model_, solution_, basis_, info_);
  if (solution_.value_valid && info_.num_primal_infeasibilities > 0)
    info_.num_primal_infeasibilities -= violationsWithinRounding(incumbent_lp, solution_, tol);
  info_.valid = true;
  info_.mip_node_count = solver.nodeCount;
  info_.mip_dual_bound = solver.dualBound;
  info_.mip_gap = solver.gap;
  info_.primal_dual_integral = solver.primalDualIntegral;
  info_.simplex_iteration_count =
      solver.totalLpIterations <= std::numeric_limits<int>::max() ? static_cast<int>(solver.totalLpIterations) : -1;
  if (model_status_ == HgModelStatus::kOptimal) return_status = checkOptimality("MIP");
  if (solver.solutionObjective <= std::numeric_limits<double>::max()) {
    const double m = std::max(solver.boundViolation, solver.rowViolation);
    if (std::fabs(m - info_.max_primal_infeasibility) > 1e-12)
      hgLogDev(lo, HgLogType::kWarning,
               "Inconsistent max bound violation: MIP solver (%.4g); LP (%.4g); Difference of %.4g\n", m,
               info_.max_primal_infeasibility, std::fabs(m - info_.max_primal_infeasibility));
    info_.max_integrality_violation = solver.integralityViolation;
    if (solver.integralityViolation > tol) info_.primal_solution_status = kSolutionStatusInfeasible;
  }
  options_.primal_feasibility_tolerance = saved_primal_tolerance;
  return return_status;
}

HgStatus vavo_solver::completeSolutionFromDiscreteAssignment() {
  const HgLogOptions& lo = options_.log_options;
  HgLp& lp = model_.lp_;
  if (!solution_.hasUndefined()) {
    bool valid = false, integral = false, feasible = false;
    assessLpPrimalSolution("", options_, lp, solution_, valid, integral, feasible);
    if (feasible) return HgStatus::Ok;
  }
  const std::vector<double> saved_lower = lp.col_lower_, saved_upper = lp.col_upper_;
  const std::vector<HgVarType> saved_integrality = lp.integrality_;
  int num_fixed = 0, num_unfixed = 0;
  bool all_discrete = true;
  for (int j = 0; j < lp.num_col_; j++) {
    const double v = j < static_cast<int>(solution_.col_value.size()) ? solution_.col_value[j] : kHgInf;
    if (j < static_cast<int>(solution_.col_value.size())) solution_.col_value[j] = lp.col_lower_[j];
    const HgVarType type = lp.integrality_.empty() ? HgVarType::kContinuous : lp.integrality_[j];
    if (type == HgVarType::kContinuous) {
      all_discrete = false;
      continue;
    }
    if (v == kHgInf) {
      num_unfixed++;
      continue;
    }
    double col_infeasibility = 0, integer_infeasibility = 0;
    assessColPrimalSolution(options_, v, lp.col_lower_[j], lp.col_upper_[j], type, col_infeasibility,
                            integer_infeasibility);
    if (integer_infeasibility <= options_.mip_feasibility_tolerance) {
      // An integer column is fixed at its integer: fixed at 4.0000005, the LP fitted the other columns to
      // that value and the point came back off its integers, its row missed by 2e-6 once they were rounded.
      const bool integer = type == HgVarType::kInteger || type == HgVarType::kSemiInteger;
      const double at = integer ? std::round(v) : v;
      lp.col_lower_[j] = at;
      lp.col_upper_[j] = at;
      lp.integrality_[j] = HgVarType::kContinuous;
      num_fixed++;
    } else {
      num_unfixed++;
    }
  }
  const int num_discrete = num_fixed + num_unfixed;
  HgStatus status = HgStatus::Ok;
  bool solve = true;
  if (num_unfixed > 0) {
    if (10 * num_fixed < num_discrete)
      hgLogUser(lo, HgLogType::kWarning,
                "User-supplied values fix only %d / %d discrete variables, so attempt to complete a feasible solution "
                "may be expensive\n",
                num_fixed, num_discrete);
    else
      hgLogUser(lo, HgLogType::kInfo,
                "Attempting to find feasible solution by solving MIP for user-supplied values of %d / %d discrete "
                "variables\n",
                num_fixed, num_discrete);
  } else if (all_discrete) {
    hgLogUser(lo, HgLogType::kInfo, "User-supplied values of discrete variables cannot yield feasible solution\n");
    solution_.clear();
    solve = false;
  } else {
    lp.integrality_.clear();
    hgLogUser(lo, HgLogType::kInfo,
              "Attempting to find feasible solution by solving LP for user-supplied values of discrete variables\n");
  }
  if (solve) {
    solution_.clear();
    const int saved_max_nodes = options_.mip_max_nodes;
    options_.mip_max_nodes = options_.mip_max_start_nodes;
    basis_.clear();
    const HgSubSolverCallTime saved_call_time = sub_solver_call_time_;
    const double saved_mip_time = sub_solver_call_time_.times[kSubSolverMip];
    status = optimizeModel();
    if (lp.isMip()) {
      const double growth = sub_solver_call_time_.times[kSubSolverMip] - saved_mip_time;
      sub_solver_call_time_ = saved_call_time;
      sub_solver_call_time_.call_counts[kSubSolverSubMip]++;
      sub_solver_call_time_.times[kSubSolverSubMip] += growth;
    }
    options_.mip_max_nodes = saved_max_nodes;
  }
  lp.col_lower_ = saved_lower;
  lp.col_upper_ = saved_upper;
  lp.integrality_ = saved_integrality;
  if (status == HgStatus::Error) {
    hgLogUser(lo, HgLogType::kError, "vavo_solver::optimizeModel() error trying to find feasible solution\n");
    return HgStatus::Error;
  }
  return HgStatus::Ok;
}

HgStatus vavo_solver::crossover(const HgSolution& user_solution) {
  const HgLogOptions& lo = options_.log_options;
  if (model_.lp_.isMip()) {
    hgLogUser(lo, HgLogType::kError, "Cannot apply crossover to solve MIP\n");
    return returnFromHg(HgStatus::Error);
  }
  if (model_.hessian_.dim_ != 0) {
    hgLogUser(lo, HgLogType::kError, "Cannot apply crossover to solve QP\n");
    return returnFromHg(HgStatus::Error);
  }
  clearSolver();
  solution_ = user_solution;
  const HgStatus status = callCrossover(options_, model_.lp_, basis_, solution_, model_status_, info_, callback_);
  if (status == HgStatus::Error) return status;
  info_.objective_function_value = model_.lp_.objectiveValue(solution_.col_value);
  getLpKktFailures(options_, model_.lp_, solution_, basis_, info_);
  return returnFromHg(status);
}

HgStatus vavo_solver::putIterate() {
  if (!simplex_engine_.status_.has_invert) {
    hgLogUser(options_.log_options, HgLogType::kError, "putIterate: no simplex iterate to put\n");
    return HgStatus::Error;
  }
  simplex_engine_.putIterate();
  return returnFromHg(HgStatus::Ok);
}

HgStatus vavo_solver::getIterate() {
  if (!simplex_engine_.simplex_nla_.saved_iterate_.valid) {
    hgLogUser(options_.log_options, HgLogType::kError, "getIterate: no simplex iterate to get\n");
    return HgStatus::Error;
  }
  const HgStatus status = simplex_engine_.getIterate();
  if (status != HgStatus::Ok) return status;
  basis_ = simplex_engine_.getHgBasis(model_.lp_);
  invalidateModelStatusSolutionAndInfo();
  return returnFromHg(HgStatus::Ok);
}

}  // namespace vavo
