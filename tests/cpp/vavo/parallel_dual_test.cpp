// The task-parallel (strategy 2) and multiple-iteration (strategy 3) dual simplex on the LPs of the
// test data with 1, 2 and 4 workers, and the serial dual and primal simplex on the same LPs: the
// known optimum, checked by its dual certificate.
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "vavo/solver/HgTaskExecutor.hpp"
#include "vavo_test_util.hpp"

namespace vavo_parallel_dual_test {

namespace {

// Every LP of the test data; the few long ones only with PLIVEX_VAVO_ALL_LPS=1 (minutes).
std::vector<std::string> shared_lps() { return vavo_test::test_lps(); }

void solve_and_check(const std::string& rel, vavo::HgLp lp, int strategy, int threads) {
  SCOPED_TRACE(rel + " strategy " + std::to_string(strategy) + " threads " + std::to_string(threads));
  vavo_test::lp_run run;
  run.options.simplex_strategy = strategy;
  run.options.threads = threads;
  run.solve(lp);
  double expected = 0.0;
  ASSERT_TRUE(vavo_test::known_answer(rel, expected));
  ASSERT_EQ(run.status, vavo::HgStatus::Ok);
  ASSERT_EQ(run.model_status, vavo::HgModelStatus::kOptimal);
  EXPECT_NEAR(run.info.objective_function_value, expected, 1e-6 * std::max(1.0, std::fabs(expected)));
  EXPECT_TRUE(lp_certificate::optimal(vavo_test::view(lp), run.solution.col_value.data(),
                                      run.solution.row_dual.data()));
}

void run_set(const std::vector<std::string>& files, const std::vector<int>& thread_counts) {
  for (int threads : thread_counts) {
    vavo::HgTaskExecutor::shutdown(true);
    for (const auto& rel : files) {
      auto storage = vavo_test::load_shared(rel);
      ASSERT_TRUE(storage) << rel;
      vavo::HgLp lp;
      ASSERT_TRUE(vavo_test::to_hglp(*storage, lp));
      for (int strategy : {2, 3}) solve_and_check(rel, lp, strategy, threads);
      // The serial strategies once, with one worker.
      if (threads == 1)
        for (int strategy : {1, 4}) solve_and_check(rel, lp, strategy, threads);
    }
  }
  vavo::HgTaskExecutor::shutdown(true);
}

// Small enough for the thread sanitizer.
TEST(VavoParallelDual, SmallModels) {
  run_set({"lp/sc50b.mps.gz", "lp/adlittle.mps.gz", "lp/share2b.mps.gz", "lp/scagr7.mps.gz", "lp/israel.mps.gz"},
          {1, 2, 4});
}

// One test per worker count, so that sharded runs spread them.
class VavoParallelDualShared : public ::testing::TestWithParam<int> {};

TEST_P(VavoParallelDualShared, SharedLps) { run_set(shared_lps(), {GetParam()}); }

INSTANTIATE_TEST_SUITE_P(Threads, VavoParallelDualShared, ::testing::Values(1, 2, 4));

// A parallel dual solve with four workers: strategy, dual edge weights, pricing, concurrency.
struct Case {
  int strategy, weights, price, max_concurrency;
};

void load_e226(vavo::HgLp& lp, double& expected) {
  auto storage = vavo_test::load_shared("lp/e226.mps.gz");
  ASSERT_TRUE(storage);
  ASSERT_TRUE(vavo_test::to_hglp(*storage, lp));
  ASSERT_TRUE(vavo_test::known_answer("lp/e226.mps.gz", expected));
}

// A copy of lp solved under the case: the known optimum, checked by its dual certificate.
void solve_case(const vavo::HgLp& lp, double expected, Case c) {
  SCOPED_TRACE("strategy " + std::to_string(c.strategy) + " weights " + std::to_string(c.weights) + " price " +
               std::to_string(c.price) + " concurrency " + std::to_string(c.max_concurrency));
  vavo::HgLp copy = lp;
  vavo_test::lp_run run;
  run.options.simplex_strategy = c.strategy;
  run.options.threads = 4;
  run.options.simplex_dual_edge_weight_strategy = c.weights;
  run.options.simplex_price_strategy = c.price;
  run.options.simplex_max_concurrency = c.max_concurrency;
  run.solve(copy);
  ASSERT_EQ(run.model_status, vavo::HgModelStatus::kOptimal);
  EXPECT_NEAR(run.info.objective_function_value, expected, 1e-6 * std::max(1.0, std::fabs(expected)));
  EXPECT_TRUE(lp_certificate::optimal(vavo_test::view(copy), run.solution.col_value.data(),
                                      run.solution.row_dual.data()));
}

// A few variants on one model: Devex and Dantzig weights, row and column pricing, limited concurrency.
TEST(VavoParallelDual, SettingsAgree) {
  vavo::HgLp lp;
  double expected = 0.0;
  ASSERT_NO_FATAL_FAILURE(load_e226(lp, expected));
  vavo::HgTaskExecutor::shutdown(true);
  for (Case c : std::vector<Case>{{2, 0, 3, 8}, {2, 1, 1, 4}, {2, 2, 0, 3}, {3, 0, 3, 8},
                                  {3, 1, 1, 2}, {3, 2, 0, 1}, {3, 2, 3, 5}})
    solve_case(lp, expected, c);
  vavo::HgTaskExecutor::shutdown(true);
}

// Four workers on one core: a waiting worker that only spins keeps the core from the worker it
// waits for (this solve took a minute instead of half a second).
TEST(VavoParallelDual, WorkersSharingOneCore) {
  vavo::HgLp lp;
  double expected = 0.0;
  ASSERT_NO_FATAL_FAILURE(load_e226(lp, expected));
  cpu_set_t saved, one;
  ASSERT_EQ(pthread_getaffinity_np(pthread_self(), sizeof saved, &saved), 0);
  int cpu = 0;
  while (cpu + 1 < CPU_SETSIZE && !CPU_ISSET(cpu, &saved)) cpu++;
  CPU_ZERO(&one);
  CPU_SET(cpu, &one);
  ASSERT_EQ(pthread_setaffinity_np(pthread_self(), sizeof one, &one), 0);
  // The workers start on this thread's core and keep it.
  vavo::HgTaskExecutor::shutdown(true);
  const auto start = std::chrono::steady_clock::now();
  solve_case(lp, expected, {3, 0, 3, 8});
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  vavo::HgTaskExecutor::shutdown(true);
  pthread_setaffinity_np(pthread_self(), sizeof saved, &saved);
  EXPECT_LT(seconds, 10.0);
}

}  // namespace

}  // namespace vavo_parallel_dual_test
