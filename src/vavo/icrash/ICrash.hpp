#pragma once
// ICrash: an approximate LP solution from a sequence of subproblems in which only the column bounds stay
// constraints and the rows enter the objective through a quadratic penalty of weight 1/(2 mu) (and,
// for some strategies, a multiplier term). Each subproblem gets a few sweeps of exact one-variable
// minimisation; mu and the multipliers change between subproblems. Row residuals are measured against
// the upper bounds, which is exact for equations.
#include <string>
#include <vector>

#include "vavo/io/HgIO.hpp"
#include "vavo/lp_data/HgLp.hpp"
#include "vavo/lp_data/HgSolution.hpp"
#include "vavo/lp_data/HgStatus.hpp"

namespace vavo {

enum class ICrashStrategy : int { kPenalty = 0, kAdmm = 1, kIca = 2, kUpdatePenalty = 3, kUpdateAdmm = 4 };

struct ICrashOptions {
  bool dualize = false;  // only words the breakpoints refusal
  ICrashStrategy strategy = ICrashStrategy::kIca;
  double starting_weight = 0.001;  // the first mu
  int iterations = 30;
  int approximate_minimization_iterations = 50;
  bool exact = false;        // refused: no exact subproblem solver
  bool breakpoints = false;  // refused: not implemented
  HgLogOptions log_options;
};

struct ICrashIterationDetails {
  int iteration = 0;
  double weight = 0;
  double lambda_norm_2 = 0;
  double lp_objective = 0;
  double quadratic_objective = 0;
  double residual_norm_2 = 0;
  double time = 0;  // seconds of this iteration's subproblem solve
};

struct ICrashInfo {
  int num_iterations = 0;
  double final_lp_objective = 0;
  double final_quadratic_objective = 0;
  double final_residual_norm_2 = 0;
  double starting_weight = 0;
  double final_weight = 0;
  std::vector<ICrashIterationDetails> details;
  std::vector<double> x_values;
  double total_time = 0;
};

// The working state of one run.
struct Quadratic {
  HgLp lp;  // minimisation costs (the sense field is left as it was)
  ICrashOptions options;
  std::vector<ICrashIterationDetails> details;
  HgSolution xk;
  double lp_objective = 0;
  double quadratic_objective = 0;
  std::vector<double> residual;
  double residual_norm_2 = 0;
  double mu = 0;
  std::vector<double> lambda;
};

// Trimmed and lower-cased text to strategy; false (strategy unchanged) when nothing matches.
bool parseICrashStrategy(const std::string& strategy_text, ICrashStrategy& strategy);
std::string ICrashtrategyToString(ICrashStrategy strategy);

// Ok or Error; info is written only on Ok.
HgStatus callICrash(const HgLp& lp, const ICrashOptions& options, ICrashInfo& result);

bool checkOptions(const HgLp& lp, ICrashOptions options);
Quadratic parseOptions(const HgLp& lp, ICrashOptions options);
bool initialize(Quadratic& idata, const ICrashOptions& options);
void update(Quadratic& idata);
double getQuadraticObjective(const Quadratic& idata);
void updateParameters(Quadratic& idata, const ICrashOptions& options, int iteration);
bool solveSubproblem(Quadratic& idata, const ICrashOptions& options);
ICrashIterationDetails fillDetails(int num_iterations, const Quadratic& idata);
void fillICrashInfo(int num_iterations, ICrashInfo& result);
void reportOptions(const ICrashOptions& options);
void reportSubproblem(ICrashOptions options, const Quadratic& idata, int iteration);

}  // namespace vavo
