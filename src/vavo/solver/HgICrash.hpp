#pragma once
// What the solver object needs of the approximate LP solver until it is built.
#include <string>
#include <vector>

#include "vavo/lp_data/HgLp.hpp"
#include "vavo/lp_data/HgOptions.hpp"

namespace vavo {

// Approximate LP solver options and result record; the solver is not built, so a run asking for it
// ends with an error.
struct ICrashOptions {
  bool dualize = false;
  int strategy = 0;
  double starting_weight = 2e-3;
  int iterations = 30;
  int approximate_minimization_iterations = 50;
  bool exact = false;
  bool breakpoints = false;
  HgLogOptions log_options;
};

struct ICrashInfo {
  int num_iterations = 0;
  double final_lp_objective = 0;
  double final_quadratic_objective = 0;
  double final_residual_norm_2 = 0;
  double starting_weight = 0;
  double final_weight = 0;
  double total_time = 0;
  std::vector<double> x_values;
};

bool parseICrashStrategy(const std::string& text, int& strategy);
HgStatus callICrash(const HgLp& lp, const ICrashOptions& options, ICrashInfo& info);

}  // namespace vavo
