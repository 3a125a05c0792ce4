#pragma once
// The bridge between VAVO's LP solve and the interior-point solver: VAVO's LP and options in, its
// model status, solution and basis out.
#include <string>
#include <vector>

#include "vavo/interior_point/lp_solver.hpp"
#include "vavo/lp_data/HgSolution.hpp"

namespace vavo {

class HgTimer;

HgStatus solveLpIpcx(HgLpSolverObject& solver_object);
HgStatus solveLpIpcx(const HgOptions& options, HgTimer& timer, const HgLp& lp, HgBasis& basis, HgSolution& solution,
                     HgModelStatus& model_status, HgInfo& info, HgCallback& callback);

// The interior-point input of an LP: free rows left out, one slack column per boxed row after the
// LP's columns, the objective times the sense. The output vectors must be empty. False when some row
// has a finite lower bound above its finite upper bound (the LP is infeasible); crossed column bounds
// are the load's to refuse.
bool fillInIpcxData(const HgLp& lp, ipcx::Int& num_col, ipcx::Int& num_row, double& offset,
                    std::vector<double>& obj, std::vector<double>& col_lb, std::vector<double>& col_ub,
                    std::vector<ipcx::Int>& Ap, std::vector<ipcx::Int>& Ai, std::vector<double>& Ax,
                    std::vector<double>& rhs, std::vector<char>& constraint_type);
void fillInRhsAndConstraints(const HgLp& lp, std::vector<double>& rhs, std::vector<char>& constraint_type);
// The interior-point parameters from VAVO's options.
ipcx::Parameters ipcxParameters(const HgOptions& options, const HgInfo& info);
HgStatus getHgNonVertexSolution(const HgOptions& options, const HgLp& lp, ipcx::Int num_col, ipcx::Int num_row,
                                const std::vector<double>& rhs, const std::vector<char>& constraint_type,
                                const ipcx::LpSolver& lp_solver, HgSolution& solution);
HgStatus reportIpcxSolveStatus(const HgOptions& options, ipcx::Int solve_status, ipcx::Int errflag);
HgStatus reportIpcxIpmCrossoverStatus(const HgOptions& options, ipcx::Int status, bool is_ipm);
bool ipcxStatusError(bool is_error, const HgOptions& options, const std::string& solver_name,
                     const std::string& message, int value = -1);
bool illegalIpcxSolvedStatus(const ipcx::Info& info, const HgOptions& options);
bool illegalIpcxStoppedIpmStatus(const ipcx::Info& info, const HgOptions& options);
bool illegalIpcxStoppedCrossoverStatus(const ipcx::Info& info, const HgOptions& options);
void reportIpmNoProgress(const HgOptions& options, const ipcx::Info& info);
void reportSolveData(const HgLogOptions& log_options, const ipcx::Info& info);

// The status decision of a finished interior-point solve (model status and return status) and
// whether the basic or the interior solution is to be returned; for the bridge and its tests.
struct IpcxOutcome {
  HgStatus return_status = HgStatus::Error;
  HgModelStatus model_status = HgModelStatus::kNotset;
  enum class Solution { kNone, kInterior, kBasic } solution = Solution::kNone;
};
IpcxOutcome ipcxOutcome(const HgOptions& options, ipcx::Int solve_status, const ipcx::Info& info);

}  // namespace vavo
