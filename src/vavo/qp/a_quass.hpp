#pragma once
// Entry of the active-set QP solver: regularisation, the starting working set (closed form for a
// strictly convex box-constrained problem, hot start, or the optimal basis of an auxiliary LP), the
// loop, and the mapping of its result onto the solver object's status, basis and solution.
#include <vector>

#include "vavo/lp_data/HgLp.hpp"
#include "vavo/lp_data/HgSolution.hpp"
#include "vavo/qp/qp_records.hpp"
#include "vavo/solver/HgTimer.hpp"

namespace vavo {

enum class QpSolveResult : int { kOk = 0, kWarning = 1, kError = 2 };

// Largest column count of a problem without rows that starts from the closed-form box start.
inline constexpr int kQpBoxStartLimit = 15000;

// The minimisation instance of a model: costs and the square Hessian negated for a maximisation.
void qpInstanceFromModel(const HgModel& model, Instance& instance);

// True when the Hessian (square, both triangles) is clearly not positive semidefinite: a symmetric
// elimination of the diagonally scaled Hessian (sparse, least connected columns first, the rest
// pivoted by size) meets a negative pivot, or a zero pivot whose row still couples to others. The
// active-set loop finds only a local point of such a problem. Every size is examined.
bool hessianIndefinite(const Instance& instance);

QpSolveResult solveqp(Instance& instance, Settings& settings, Statistics& statistics, HgModelStatus& model_status,
                      HgBasis& basis, HgSolution& solution, HgTimer& timer);

// Bound and row infeasibilities of (col_value, row_value) beyond tolerance, and the residuals
// |row_value - A col_value|; all eight outputs are overwritten.
void assessQpPrimalFeasibility(const Instance& instance, double primal_feasibility_tolerance,
                               const std::vector<double>& var_value, const std::vector<double>& con_value,
                               int& num_var_infeasibilities, double& max_var_infeasibility,
                               double& sum_var_infeasibilities, int& num_con_infeasibilities,
                               double& max_con_infeasibility, double& sum_con_infeasibilities,
                               double& max_con_residual, double& sum_con_residuals);

}  // namespace vavo
