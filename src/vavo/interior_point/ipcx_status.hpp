#pragma once
// Status and error codes of the interior-point solver, and the basis status codes of its basic
// solutions. Integers of the solver are signed 32-bit.
#include <cstdint>

namespace ipcx {

using Int = std::int32_t;

// Solve status (Info::status).
constexpr Int IPCX_STATUS_solved = 1000;
constexpr Int IPCX_STATUS_out_of_memory = 1003;
constexpr Int IPCX_STATUS_internal_error = 1004;
constexpr Int IPCX_STATUS_stopped = 1005;
constexpr Int IPCX_STATUS_no_model = 1006;

// Interior-point and crossover status (Info::status_ipm, Info::status_crossover).
constexpr Int IPCX_STATUS_not_run = 0;
constexpr Int IPCX_STATUS_optimal = 1;
constexpr Int IPCX_STATUS_imprecise = 2;
constexpr Int IPCX_STATUS_primal_infeas = 3;
constexpr Int IPCX_STATUS_dual_infeas = 4;
constexpr Int IPCX_STATUS_user_interrupt = 5;
constexpr Int IPCX_STATUS_time_limit = 6;
constexpr Int IPCX_STATUS_iter_limit = 7;
constexpr Int IPCX_STATUS_no_progress = 8;
constexpr Int IPCX_STATUS_failed = 9;
constexpr Int IPCX_STATUS_debug = 10;

// Error flags (Info::errflag); 0 means no error.
constexpr Int IPCX_ERROR_argument_null = 102;
constexpr Int IPCX_ERROR_invalid_dimension = 103;
constexpr Int IPCX_ERROR_invalid_matrix = 104;
constexpr Int IPCX_ERROR_invalid_vector = 105;
constexpr Int IPCX_ERROR_invalid_basis = 107;
constexpr Int IPCX_ERROR_cr_not_converged = 201;
constexpr Int IPCX_ERROR_cr_matrix_not_posdef = 202;
constexpr Int IPCX_ERROR_cr_precond_not_posdef = 203;
constexpr Int IPCX_ERROR_cr_residual_increased = 204;
constexpr Int IPCX_ERROR_cr_step_not_finite = 205;
constexpr Int IPCX_ERROR_basis_singular = 301;
constexpr Int IPCX_ERROR_pivot_tolerance_exhausted = 306;
constexpr Int IPCX_ERROR_starting_point_dualized = 901;
constexpr Int IPCX_ERROR_user_interrupt = 998;
constexpr Int IPCX_ERROR_time_limit = 999;

// Basis statuses of a basic solution in user space.
constexpr Int IPCX_basic = 0;
constexpr Int IPCX_nonbasic_lb = -1;
constexpr Int IPCX_nonbasic_ub = -2;
constexpr Int IPCX_superbasic = -3;

}  // namespace ipcx
