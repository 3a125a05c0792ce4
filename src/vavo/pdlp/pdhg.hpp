#pragma once
// DaVIVU: restarted Halpern PDHG with reflection on a processed copy of the LP (equality rows first,
// then >= rows, one slack column per two-sided or free row), scaled in place.
#include <vector>

#include "vavo/lp_data/HgLp.hpp"
#include "vavo/lp_data/HgSolution.hpp"
#include "vavo/pdlp/logger.hpp"
#include "vavo/pdlp/pdlp_types.hpp"
#include "vavo/pdlp/restart.hpp"
#include "vavo/pdlp/scaling1.hpp"

namespace vavo {

class HgTimer;
struct HgOptions;

class PDLPSolver {
 public:
  PDLPSolver();
  void setup(const HgOptions& options, HgTimer& timer);
  void preprocessLp();
  void scaleProblem();
  void solve(std::vector<double>& x, std::vector<double>& y);
  void unscaleSolution(std::vector<double>& x, std::vector<double>& y);
  // 0 success, 1 empty iterate, 3 size mismatch or no LP, 4 non-finite value.
  int postprocess(HgSolution& solution);
  void logSummary();
  void initialize();
  void solveReturn(TerminationStatus status) { results_.termination_status = status; }

  const SolverResults& getResults() const { return results_; }
  int getIterationCount() const { return total_iterations_; }
  const HgLp& getProcessedLp() const { return lp_; }

  HgLp lp_;
  const HgLp* input_lp_ = nullptr;

 private:
  void printConstraintInfo() const;
  void initializeStepSizes();
  double powerMethod();
  bool timeLimitReached() const;
  void performHalpernPdhgStep(bool major, int k);
  bool runConvergenceCheck(size_t iteration, std::vector<double>& x, std::vector<double>& y,
                           TerminationStatus& status);
  bool checkConvergence(int iteration, const std::vector<double>& x, const std::vector<double>& y,
                        const std::vector<double>& Ax, const std::vector<double>& ATy, double tolerance,
                        SolverResults& results, const char* label, std::vector<double>& slackPos,
                        std::vector<double>& slackNeg);
  // 2-norm of the unscaled row violations; largest, when given, receives the largest of them.
  double computePrimalFeasibility(const std::vector<double>& Ax, double* largest = nullptr) const;
  double computeDualFeasibility(const std::vector<double>& ATy, std::vector<double>& slackPos,
                                std::vector<double>& slackNeg);
  void computeDualSlacks(const std::vector<double>& reducedCost, std::vector<double>& slackPos,
                         std::vector<double>& slackNeg);
  double computeDualObjective(const std::vector<double>& y, const std::vector<double>& slackPos,
                              const std::vector<double>& slackNeg) const;
  void computeAverageIterate(std::vector<double>& Ax_avg, std::vector<double>& ATy_avg);
  double computeFixedPointError();
  // The power method's estimate can lie below the norm: its start of ones may miss the leading
  // eigenvector (rows x1 + x2 = 1 and -x1 + x3 = 0 give 1 against 3), and 20 passes stop short where
  // the leading eigenvalues lie close together (0.9939 against 1 on a processed LP); steps sized by
  // it grew until the iterates were not finite. ||A'dy||^2 / ||dy||^2 of the last step's dual
  // movement (left by computeFixedPointError) bounds the norm from below; one beyond the estimate
  // replaces it and the step sizes shrink to match.
  void raiseNormEstimate();
  bool checkRestartCriteria(double current_error, double restart_error, double last_error, int inner_iterations,
                            int iterations) const;
  void updatePrimalWeightAtRestart(const SolverResults& results);

  PrimalDualParams params_;
  double primal_step_size_ = 0, dual_step_size_ = 0, power_method_lambda_ = 0;
  Logger logger_;
  SolverResults results_;
  Scaling scaling_;
  RestartScheme restart_scheme_;
  int input_num_col_ = 0, num_eq_rows_ = 0, objective_sense_ = 1;
  double unscaled_rhs_norm_ = 0, unscaled_cost_norm_ = 0;
  std::vector<bool> is_equality_row_;
  std::vector<int> constraint_new_idx_;
  std::vector<ConstraintType> constraint_types_;
  std::vector<double> x_current_, y_current_, x_next_, y_next_, x_avg_, y_avg_, x_sum_, y_sum_, x_reflect_,
      y_reflect_, x_anchor_, y_anchor_;
  std::vector<double> Ax_current_, ATy_current_, Ax_reflect_, Ax_avg_, ATy_avg_;
  std::vector<double> dSlackPos_, dSlackNeg_, dSlackPosAvg_, dSlackNegAvg_;
  std::vector<double> x_proj_residual_;
  bool x_proj_residual_valid_ = false;
  double restart_fixed_point_error_ = 0, current_fixed_point_error_ = 0;
  double check_error_ = 0;  // the smaller error of the current and the averaged iterate at the last check
  int total_iterations_ = 0, inner_iterations_ = 0;
  double sum_weights_ = 0;
  double primal_weight_ = 1.0, best_primal_weight_ = 1.0, pid_integral_ = 0, pid_last_error_ = 0;
  double best_balance_ = 0;
  HgTimer* timer_ = nullptr;
  std::vector<double> scratch_m_, scratch_n_, scratch_n2_;
};

}  // namespace vavo
