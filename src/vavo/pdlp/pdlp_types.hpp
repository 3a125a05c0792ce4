#pragma once
// Shared records of DaVIVU: row classes, statuses, strategies, parameters and check results.
#include <limits>

#include "vavo/io/HgIO.hpp"

namespace vavo {

enum class ConstraintType : int { EQ = 0, LEQ = 1, GEQ = 2, BOUND = 3, FREE = 4 };
// NO_PROGRESS: not converged, and the checks stopped improving (the run ends undecided).
enum class TerminationStatus : int {
  NOT_SET = 0, OPTIMAL = 1, INFEASIBLE = 2, UNBOUNDED = 3, MAXITER = 4, TIMEOUT = 5, ERROR = 6, NO_PROGRESS = 7
};
enum class RestartStrategy : int { NO_RESTART = 0, FIXED_RESTART = 1, ADAPTIVE_RESTART = 2 };
enum class StepSizeStrategy : int { FIXED = 0, ADAPTIVE = 1, MALITSKY_POCK = 2, PID = 3 };

const char* terminationStatusText(TerminationStatus s);
const char* restartStrategyText(RestartStrategy s);
const char* stepSizeStrategyText(StepSizeStrategy s);

struct MalitskyPockParams {
  double step_size_interpolation = 0.5, step_size_downscaling_factor = 0.7, linesearch_contraction_factor = 0.99;
  void initialise() { *this = MalitskyPockParams(); }
};

struct AdaptiveLinesearchParams {
  double step_size_reduction_exponent = 0.3, step_size_growth_exponent = 0.6;
  void initialise() { *this = AdaptiveLinesearchParams(); }
};

struct PrimalDualParams {
  double eta = 0, omega = 0, tolerance = 0;
  int max_iterations = 0;
  double time_limit = std::numeric_limits<double>::infinity();  // seconds on VAVO's run clock
  RestartStrategy restart_strategy = RestartStrategy::NO_RESTART;
  bool use_halpern = false;
  double reflection_weight = 1.0;
  bool use_ruiz_scaling = false, use_pc_scaling = false, use_l2_scaling = false;
  int ruiz_iterations = 10;
  double ruiz_norm = std::numeric_limits<double>::infinity();
  double pc_alpha = 1.0;
  StepSizeStrategy step_size_strategy = StepSizeStrategy::FIXED;
  double pid_kp = 0.99, pid_ki = 0.01, pid_kd = 0.0, pid_integral_decay = 0.3;
  MalitskyPockParams malitsky_pock_params;
  AdaptiveLinesearchParams adaptive_linesearch_params;
  HgLogOptions log_options;
  // Defaults of every field but pid_integral_decay, which only construction sets.
  void initialise();
};

struct SolverResults {
  TerminationStatus termination_status = TerminationStatus::TIMEOUT;
  double primal_objective = 0, dual_objective = 0, duality_gap = 0, primal_feasibility = 0, dual_feasibility = 0,
         relative_obj_gap = 0;
  double largest_violation = 0;  // of a row, unscaled
  // The largest of the four measures that must fall below the tolerance for convergence.
  double error(double rhs_norm, double cost_norm) const;
};

}  // namespace vavo
