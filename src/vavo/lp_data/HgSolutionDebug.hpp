#pragma once
// Debug checks of solutions and bases (debug_level 1 or more): sizes, consistency, the KKT measures
// recomputed and compared with what the solver reported. With debug_level 0 every check is free.
#include <string>

#include "vavo/lp_data/HgSolution.hpp"

namespace vavo {

HgDebugStatus debugHgBasisConsistent(const HgOptions& options, const HgLp& lp, const HgBasis& basis);
HgDebugStatus debugBasisRightSize(const HgOptions& options, const HgLp& lp, const HgBasis& basis);
HgDebugStatus debugPrimalSolutionRightSize(const HgOptions& options, const HgLp& lp, const HgSolution& solution);
HgDebugStatus debugDualSolutionRightSize(const HgOptions& options, const HgLp& lp, const HgSolution& solution);

// The core check: with check_model_status_and_info the recomputed measures are compared with info
// and model_status; without, model_status is set from them.
HgDebugStatus debugHgSolution(const std::string& message, const HgOptions& options, const HgLp& lp,
                              const HgHessian& hessian, const HgSolution& solution, const HgBasis& basis,
                              HgModelStatus& model_status, const HgInfo& info, bool check_model_status_and_info);
HgDebugStatus debugHgLpSolution(const std::string& message, const HgLpSolverObject& solver_object);
HgDebugStatus debugHgSolution(const std::string& message, const HgOptions& options, const HgModel& model,
                              const HgSolution& solution, const HgBasis& basis, HgModelStatus model_status,
                              const HgInfo& info);
HgDebugStatus debugHgSolution(const std::string& message, const HgOptions& options, const HgModel& model,
                              const HgSolution& solution, const HgBasis& basis);

void debugReportHgSolution(const std::string& message, const HgLogOptions& log_options, const HgInfo& info,
                           HgModelStatus model_status);
HgDebugStatus debugAnalysePrimalDualErrors(const HgOptions& options, const HgPrimalDualErrors& errors);
HgDebugStatus debugCompareHgInfo(const HgOptions& options, const HgInfo& info, const HgInfo& info2);
HgDebugStatus debugCompareHgInfoObjective(const HgOptions& options, const HgInfo& info, const HgInfo& info2);
HgDebugStatus debugCompareHgInfoStatus(const HgOptions& options, const HgInfo& info, const HgInfo& info2);
HgDebugStatus debugCompareHgInfoInfeasibility(const HgOptions& options, const HgInfo& info, const HgInfo& info2);
HgDebugStatus debugCompareHgInfoDouble(const std::string& name, const HgOptions& options, double value,
                                       double value2);
HgDebugStatus debugCompareHgInfoInteger(const std::string& name, const HgOptions& options, int value, int value2);

// The info's solution statuses and infeasibility counts against the solution's validity flags (the
// LP and basis are not read); an info that should have been invalidated is checked by debugNoInfo.
HgDebugStatus debugInfo(const HgOptions& options, const HgLp& lp, const HgBasis& basis, const HgSolution& solution,
                        const HgInfo& info, HgModelStatus model_status);

}  // namespace vavo
