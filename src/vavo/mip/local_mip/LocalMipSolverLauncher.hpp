#pragma once
// Launcher of the local-search MIP heuristic over an HgLp: one search with a fixed seed (run), or
// one search per seed on named framework threads keeping the best result (run_parallel).
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "vavo/mip/local_mip/LocalMipSettings.hpp"

namespace vavo {

class HgLp;

struct lm_task_result {
  int status = 0;
  double obj_value = std::numeric_limits<double>::max();
  std::vector<double> solution;
};

class local_mip_solver_launcher {
 public:
  local_mip_solver_launcher(const HgLp& lp, const common_settings& settings) : lp(&lp), settings(settings) {}

  // 0: a point was found (both outputs written); 13: none was found; 1: the model cannot be loaded.
  int run(double& obj_value, std::vector<double>& solution);
  // One search per seed; the outputs get the best point when any was found. Result as for run,
  // except that no point found gives 0 with the outputs untouched; an empty seed list gives 13.
  int run_parallel(double& obj_value, std::vector<double>& solution, const std::vector<uint64_t>& seeds);

  // Threads the last run_parallel started.
  size_t started_threads() const { return startedThreads; }

 private:
  void run_task(size_t i, uint64_t seed, lm_task_result& result) const;

  const HgLp* lp;
  common_settings settings;
  size_t startedThreads = 0;
};

}  // namespace vavo
