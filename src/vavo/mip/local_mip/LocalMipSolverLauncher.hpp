#pragma once
// Launcher of the local-search MIP heuristic. This build has no local-search model: loading the
// model fails, so a launch reports 1 and leaves its outputs unchanged.
#include <vector>

namespace vavo {

class HgLp;

struct common_settings {
  double feasibility_tolerance = 1e-6;
  double relative_timeout = 0.5;
  double absolute_timeout = 60.0;
  double speed_lower_bound = 0.05;
};

class local_mip_solver_launcher {
 public:
  local_mip_solver_launcher(const HgLp& model, const common_settings& settings) : model_(model), settings_(settings) {}
  // 1: the model could not be loaded; 13: the time limit was reached; other values otherwise.
  int run(double&, std::vector<double>&) { return 1; }

 private:
  const HgLp& model_;
  common_settings settings_;
};

}  // namespace vavo
