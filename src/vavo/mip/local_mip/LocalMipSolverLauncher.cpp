/*
 * Runs the local search on one linear program, either once on the calling thread or once per seed
 * on framework threads. Each search loads the model into a solver of its own, so parallel tasks
 * share only data they read and write to separate result slots. The parallel form blocks until its
 * threads have ended, then hands out the point with the lowest objective.
 */
#include "vavo/mip/local_mip/LocalMipSolverLauncher.hpp"

#include <algorithm>
#include <memory>
#include <string>

#include "core/ssb.hpp"
#include "framework/global_root.hpp"
#include "runtime/i_thread_manager.hpp"
#include "vavo/io/HgIO.hpp"
#include "vavo/mip/local_mip/LocalMIPSolver.hpp"

namespace vavo {

namespace {
constexpr size_t kSingleSeed = 2823;
constexpr double kMinusInf = -std::numeric_limits<double>::infinity();
}  // namespace

// Both failure returns come before the outputs are touched, so the caller's values survive them.
int local_mip_solver_launcher::run(double& obj_value, std::vector<double>& solution) {
  auto solver = std::make_unique<LocalMIPSolver>(settings);
  if (!solver->load_model(lp)) {
    inner_log_w("LM: Failed to load model for LocalMIP heuristics");
    return 1;
  }
  if (!solver->run(kSingleSeed, kMinusInf)) return 13;
  solver->get_solution(solution);
  obj_value = solver->get_obj_value();
  return 0;
}

void local_mip_solver_launcher::run_task(size_t i, uint64_t seed, lm_task_result& result) const {
  auto solver = std::make_unique<LocalMIPSolver>(settings);
  // Set ahead of the search, so that the early return after a failed one already carries the right
  // code.
  result.status = 13;
  if (!solver->load_model(lp)) {
    inner_log_w(zr::ssb("LM: Failed to load model for LocalMIP heuristics, task #%zu", i).c_str());
    result.status = 1;
    return;
  }
  // Returning here leaves the objective at its maximum and the solution empty; run_parallel relies
  // on both to pass over this task.
  if (!solver->run(static_cast<size_t>(seed), kMinusInf)) return;
  result.status = 0;
  solver->get_solution(result.solution);
  result.obj_value = solver->get_obj_value();
  inner_log_i(zr::ssb("LM #%zu: Found solution in parallel mode %f", i, result.obj_value).c_str());
}

int local_mip_solver_launcher::run_parallel(double& obj_value, std::vector<double>& solution,
                                            const std::vector<uint64_t>& seeds) {
  startedThreads = 0;
  const size_t n = seeds.size();
  if (n == 0) return 13;
  // Sized once before any thread starts: the tasks hold references to the elements, which a later
  // resize would invalidate.
  std::vector<lm_task_result> results(n);
  zr::global_root* root = zr::global_root::s_instance;
  zr::threads::i_thread_manager* threads = root != nullptr ? root->thread_manager() : nullptr;
  // Without a thread manager no thread starts, as when the manager refuses one: no task runs.
  std::vector<std::string> started;
  if (threads != nullptr) {
    auto work = [this, &seeds, &results](size_t i) { run_task(i, seeds[i], results[i]); };
    for (size_t i = 0; i < n; ++i) {
      const std::string name = "lm_node_" + std::to_string(i);
      if (threads->create_thread(name, true, zr::threads::create_work_function(work, i)) != nullptr)
        started.push_back(name);
    }
    // The work refers to locals of this method, so every started thread must end before the
    // results are read or the method returns.
    for (const std::string& name : started) threads->waiting_thread_end(name, false);
  }
  startedThreads = started.size();
  double best = std::numeric_limits<double>::max();
  size_t bestIndex = 0;
  // The strict comparison gives ties to the lowest index: objectives max, 5, 5 choose index 1. If
  // no task found a point, bestIndex stays 0 and slot 0 has an empty solution.
  for (size_t j = 0; j < n; ++j) {
    inner_log_i(zr::ssb("#%zu i, obj_value = %f", j, results[j].obj_value).c_str());
    if (results[j].obj_value < best) {
      best = results[j].obj_value;
      bestIndex = j;
    }
  }
  if (results[bestIndex].solution.empty()) return 0;
  inner_log_i(zr::ssb("Parallel LM: #%zu result was chosen, obj_value = %f", bestIndex, best).c_str());
  solution = results[bestIndex].solution;
  obj_value = best;
  return results[bestIndex].status;
}

}  // namespace vavo
