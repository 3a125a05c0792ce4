// Sub-MIP solve: a restricted copy of the running MIP solved by a nested MIP solver one level
// deeper, with effort and outcome statistics for the fixing rate of later neighbourhoods.
#include <algorithm>
#include <cmath>

#include "core/base_time.hpp"
#include "vavo/io/HgIO.hpp"
#include "vavo/mip/HgMipSolver.hpp"
#include "vavo/mip/heuristics/HgPrimalHeuristics.hpp"

namespace vavo {

// Solves a copy of the given LP under tighter column bounds as a nested MIP and feeds the outcome
// back to the parent. The copy takes its integrality from the parent's model, and the nested
// solver starts from the supplied basis and the parent's pseudocosts, cliques and implications.
// Afterwards its effort is scaled and added to the counters, and the fixing rate is recorded as
// infeasible or successful where that applies. The result is false when the run was terminated or
// proved infeasible within one node, and true otherwise, even if no better solution was found.
bool HgPrimalHeuristics::solveSubMip(const HgLp& lp, const HgBasis& basis, double fixing_rate,
                                     std::vector<double> col_lower, std::vector<double> col_upper, int max_leaves,
                                     int max_nodes, int stall_nodes) {
  HgMipSolver& parent = mipsolver;
  HgMipSolverData& data = *parent.mipData;
  HgOptions options = parent.options;
  HgLp submodel = lp;
  submodel.col_lower_ = std::move(col_lower);
  submodel.col_upper_ = std::move(col_upper);
  submodel.integrality_ = parent.model->integrality_;
  submodel.offset_ = 0;
  options.output_flag = false;
  options.mip_max_leaves = max_leaves;
  options.mip_pscost_minreliable = 0;
  options.mip_max_nodes = max_nodes;
  options.mip_max_stall_nodes = stall_nodes;
  // The parent's remaining time, 0 or less once it is used up.
  options.time_limit = parent.options.time_limit - parent.runTime();
  options.objective_bound = data.upperLimit;
  // A parent that is not itself a sub-MIP replaces the gap limits: the relative one is switched
  // off and the absolute one scales with the parent's gap. With a tolerance of 1e-6 and bounds
  // 5000 and 2000 it is 0.003, and never below 0.001. An infinite gap falls back to the size of
  // the lower bound, then to 0, which keeps the limit finite.
  if (!parent.submip) {
    options.mip_rel_gap = 0;
    double g = data.upperLimit - data.lowerBound;
    if (g == kHgInf) g = std::fabs(data.lowerBound);
    if (g == kHgInf) g = 0;
    options.mip_abs_gap = data.feasibilityTolerance * std::max(g, 1000.0);
  }
  options.presolve = parent.options.mip_root_presolve_only ? "false" : "true";
  options.mip_detect_symmetry = false;
  options.mip_heuristic_effort = 0.8;
  HgSolution emptySolution;
  if (!parent.submip) {
    parent.analysis.mipTimerStart(73);
    // Subtracting the run time now and adding it after the solve leaves the elapsed time in the
    // total. Nested calls skip this, as their time already falls within the outer call's span.
    parent.subSolverCallTime.times[kSubSolverSubMip] -= parent.runTime();
  }
  HgPseudocostInitialization pscostInit(data.pseudocost, 1);
  HgMipSolver sub(parent.callback, options, submodel, emptySolution, true, parent.submipLevel + 1);
  sub.initialiseTerminator(parent);
  // The nested solver is given addresses, so the basis, pscostInit and the parent's tables must
  // stay alive and in place until run has returned.
  sub.rootBasis = &basis;
  sub.pscostInit = &pscostInit;
  sub.cliqueTableInit = &data.cliqueTable;
  sub.implicationsInit = &data.implications;
  sub.solverName = parent.solverName + "^sub";
  hgLogDev(parent.options.log_options, HgLogType::kInfo,
           "Sub-MIP heuristic START : parent = <%s>; level = %d; rows = %d; cols = %d; time_limit = %.1f (sec)\n",
           parent.solverName.c_str(), sub.submipLevel, submodel.num_row_, submodel.num_col_, options.time_limit);
  const double t0 = zr::get_system_time_sec();
  sub.run();
  const double t1 = zr::get_system_time_sec();
  hgLogDev(parent.options.log_options, HgLogType::kInfo,
           "Sub-MIP heuristic END   : parent = <%s>; duration = %.3f (sec); status = %d; nodes = %d\n",
           parent.solverName.c_str(), t1 - t0, static_cast<int>(sub.modelStatus), static_cast<int>(sub.nodeCount));
  parent.maxSubmipLevel = std::max(parent.maxSubmipLevel, sub.maxSubmipLevel + 1);
  if (!parent.submip) {
    parent.analysis.mipTimerStop(73);
    parent.subSolverCallTime.call_counts[kSubSolverSubMip] += 1;
    parent.subSolverCallTime.times[kSubSolverSubMip] += parent.runTime();
  }
  if (!sub.mipData) inner_log_i("HgPrimalHeuristics::solveSubMip: submipsolver mipdata is null");
  // A termination is handed up to the parent, and the statistics below are skipped for the
  // interrupted run.
  if (sub.terminationStatus != HgModelStatus::kNotset) {
    parent.terminationStatus = sub.terminationStatus;
    return false;
  }
  if (sub.mipData) {
    const double I = static_cast<double>(data.integralCols.size());
    const double C = static_cast<double>(data.continuousCols.size());
    // Scales the effort by the share of columns left free. With 80 integral and 20 continuous
    // columns and a fixing rate of 0.75, f is (20 + 20) / 100 = 0.4, so 1000 LP iterations count
    // as 400. The test before the division also avoids dividing by zero.
    double f = (1 - fixing_rate) * I + C;
    if (I + C > 1) f /= (I + C);
    heuristic_lp_iterations += static_cast<uint64_t>(static_cast<double>(sub.mipData->lpIterations) * f);
    repair_lp_count += static_cast<uint64_t>(sub.mipData->repairLpCount);
    feasible_repair_lp_count += static_cast<uint64_t>(sub.mipData->repairLpFeasibleCount);
    repair_lp_iterations += static_cast<uint64_t>(sub.mipData->repairLpIterations);
    // Nodes are charged just when the parent is itself a sub-MIP, and then at least one per call,
    // even if f scales them to zero.
    if (parent.submip)
      data.nodeCount += std::max<int64_t>(1, static_cast<int64_t>(static_cast<double>(sub.nodeCount) * f));
  }
  if (sub.modelStatus == HgModelStatus::kInfeasible) {
    infeasible_rate_sum += fixing_rate;
    ++infeasible_count;
    return sub.nodeCount > 1;
  }
  // Read after the nested run, so a success means that submitting its solution raised the parent's
  // count of improving solutions.
  const int before = data.improvingSolutionCount;
  if (!sub.solution.empty()) data.trySolution(sub.solution, kSolutionSourceSubMip);
  if (data.improvingSolutionCount != before) {
    success_rate_sum += fixing_rate;
    ++success_count;
  }
  return true;
}

}  // namespace vavo
