#include "vavo/mip/local_mip/LocalMipSolverLauncher.hpp"

#include <algorithm>
#include <memory>
#include <string>
#include <thread>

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

size_t local_mip_solver_launcher::parallel_thread_count(size_t seeds) {
  const size_t machine = std::max<size_t>(1, std::thread::hardware_concurrency());
  return std::min(seeds, machine);
}

void local_mip_solver_launcher::run_task(size_t i, uint64_t seed, lm_task_result& result) const {
  auto solver = std::make_unique<LocalMIPSolver>(settings);
  result.status = 13;
  if (!solver->load_model(lp)) {
    inner_log_w(zr::ssb("LM: Failed to load model for LocalMIP heuristics, task #%zu", i).c_str());
    result.status = 1;
    return;
  }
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
  std::vector<lm_task_result> results(n);
  // At most one thread per hardware thread; thread t runs the tasks t, t + k, t + 2k, ...
  const size_t k = parallel_thread_count(n);
  auto work = [this, &seeds, &results, n, k](size_t t) {
    for (size_t i = t; i < n; i += k) run_task(i, seeds[i], results[i]);
  };
  zr::global_root* root = zr::global_root::s_instance;
  zr::threads::i_thread_manager* threads = root != nullptr ? root->thread_manager() : nullptr;
  if (threads == nullptr) {
    // No service root: the searches run one after the other on this thread.
    for (size_t i = 0; i < n; ++i) run_task(i, seeds[i], results[i]);
  } else {
    std::vector<std::string> started;
    for (size_t t = 0; t < k; ++t) {
      const std::string name = "lm_node_" + std::to_string(t);
      if (threads->create_thread(name, true, zr::threads::create_work_function(work, t)) != nullptr)
        started.push_back(name);
    }
    startedThreads = started.size();
    for (const std::string& name : started) threads->waiting_thread_end(name, false);
  }
  double best = std::numeric_limits<double>::max();
  size_t bestIndex = 0;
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
