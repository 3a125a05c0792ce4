// The work-stealing executor: loops cover every index once, nested spawns join, one worker runs
// everything on the caller, the thread count of a thread's executor is fixed until it is reset,
// and a forked child (which inherits an executor without workers) still solves in parallel.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "vavo/lp_data/HgOptions.hpp"
#include "vavo/solver/HgTaskExecutor.hpp"
#include "vavo_test_util.hpp"

namespace vavo_executor_test {

namespace {

using vavo::HgTaskExecutor;

// A fresh executor of n workers on the calling thread.
void restart(int n) {
  HgTaskExecutor::shutdown(true);
  ASSERT_EQ(HgTaskExecutor::startGlobalScheduler(n), n);
}

int64_t fib(int n) {
  if (n < 2) return n;
  int64_t a = 0;
  linhg::parallel::TaskGroup tg;
  tg.spawn([&a, n]() { a = fib(n - 1); });
  const int64_t b = fib(n - 2);
  tg.sync();
  return a + b;
}

TEST(VavoExecutor, ForEachCoversEveryIndexOnce) {
  for (int workers : {1, 2, 4}) {
    SCOPED_TRACE(workers);
    restart(workers);
    for (auto [n, grain] : std::vector<std::pair<int, int>>{{0, 1}, {1, 1}, {10, 2}, {1000, 1}, {100000, 37}}) {
      std::vector<std::atomic<int>> hits(n);
      linhg::parallel::for_each(
          0, n,
          [&](int from, int to) {
            EXPECT_LE(to - from, grain);
            for (int i = from; i < to; i++) hits[i].fetch_add(1, std::memory_order_relaxed);
          },
          grain);
      for (int i = 0; i < n; i++) ASSERT_EQ(hits[i].load(), 1) << "index " << i << " of " << n;
    }
  }
}

TEST(VavoExecutor, ForEachSplitsByHalves) {
  restart(1);
  std::vector<std::pair<int, int>> pieces;
  linhg::parallel::for_each(0, 10, [&](int a, int b) { pieces.push_back({a, b}); }, 2);
  // One worker: the caller runs its lowest piece first, then joins the spawned halves newest first.
  const std::set<std::pair<int, int>> expected{{0, 2}, {2, 3}, {3, 5}, {5, 7}, {7, 8}, {8, 10}};
  const std::set<std::pair<int, int>> got(pieces.begin(), pieces.end());
  EXPECT_EQ(got, expected);
  EXPECT_EQ(pieces.size(), expected.size());
  EXPECT_EQ(pieces.front(), (std::pair<int, int>{0, 2}));
}

TEST(VavoExecutor, NestedSpawnsJoin) {
  for (int workers : {1, 2, 4}) {
    SCOPED_TRACE(workers);
    restart(workers);
    EXPECT_EQ(fib(22), 17711);
    // Nested loops: every (i, j) once.
    std::vector<std::atomic<int>> hits(64 * 64);
    linhg::parallel::for_each(
        0, 64,
        [&](int a, int b) {
          for (int i = a; i < b; i++)
            linhg::parallel::for_each(
                0, 64,
                [&](int c, int d) {
                  for (int j = c; j < d; j++) hits[i * 64 + j].fetch_add(1);
                },
                3);
        },
        1);
    for (auto& h : hits) ASSERT_EQ(h.load(), 1);
  }
}

TEST(VavoExecutor, OneWorkerRunsOnTheCaller) {
  restart(1);
  const auto me = std::this_thread::get_id();
  std::atomic<int> elsewhere{0};
  linhg::parallel::for_each(
      0, 1000,
      [&](int, int) {
        if (std::this_thread::get_id() != me) elsewhere++;
      },
      1);
  EXPECT_EQ(elsewhere.load(), 0);
  EXPECT_EQ(vavo::max_threads(), 1);
}

TEST(VavoExecutor, ManyOutstandingTasksAndCancelledGroup) {
  for (int workers : {1, 4}) {
    SCOPED_TRACE(workers);
    restart(workers);
    // More tasks than the deque holds: the overflow runs at once, every task once.
    std::vector<std::atomic<int>> hits(9000);
    {
      linhg::parallel::TaskGroup tg;
      for (int i = 0; i < 9000; i++) tg.spawn([&hits, i]() { hits[i]++; });
      tg.waitAll();
    }
    for (auto& h : hits) ASSERT_EQ(h.load(), 1);
  }
  // A group closed with unjoined tasks drops those nobody started.
  restart(1);
  std::atomic<int> ran{0};
  {
    linhg::parallel::TaskGroup tg;
    for (int i = 0; i < 10; i++) tg.spawn([&ran]() { ran++; });
  }
  EXPECT_EQ(ran.load(), 0);
  EXPECT_EQ(HgTaskExecutor::getThisWorkerDeque()->getCurrentHead(), 0u);
}

TEST(VavoExecutor, ThreadCountFixedUntilReset) {
  HgTaskExecutor::shutdown(true);
  HgTaskExecutor::shutdown(true);  // nothing to reset
  vavo::HgOptions options;
  options.output_flag = false;
  options.threads = 4;
  int n = 0;
  EXPECT_EQ(vavo::startSchedulerForSolve(options, &n), vavo::HgStatus::Ok);
  EXPECT_EQ(n, 4);
  options.threads = 0;
  EXPECT_EQ(vavo::startSchedulerForSolve(options, &n), vavo::HgStatus::Ok);
  options.threads = 2;
  EXPECT_EQ(vavo::startSchedulerForSolve(options, &n), vavo::HgStatus::Error);
  EXPECT_EQ(n, 4);
  HgTaskExecutor::shutdown(true);
  EXPECT_EQ(vavo::startSchedulerForSolve(options, &n), vavo::HgStatus::Ok);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(HgTaskExecutor::automaticWorkerCount(0), 1);
  EXPECT_EQ(HgTaskExecutor::automaticWorkerCount(1), 1);
  EXPECT_EQ(HgTaskExecutor::automaticWorkerCount(7), 4);
  EXPECT_EQ(HgTaskExecutor::automaticWorkerCount(8), 4);
}

TEST(VavoExecutor, ApplicationThreadsOwnSeparateExecutors) {
  restart(2);
  std::atomic<int> total{0};
  auto work = [&](int n) {
    EXPECT_EQ(HgTaskExecutor::startGlobalScheduler(n), n);
    linhg::parallel::for_each(0, 5000, [&](int a, int b) { total += b - a; }, 10);
  };
  std::thread t1(work, 3), t2(work, 1);
  t1.join();
  t2.join();
  EXPECT_EQ(total.load(), 10000);
  EXPECT_EQ(vavo::max_threads(), 2);
}

TEST(VavoExecutor, ForkedChildSolvesInParallel) {
  restart(4);
  linhg::parallel::for_each(0, 100, [](int, int) {}, 1);  // the workers exist in the parent
  auto storage = vavo_test::load_shared("lp/sc50b.mps.gz");
  ASSERT_TRUE(storage);
  vavo::HgLp lp;
  ASSERT_TRUE(vavo_test::to_hglp(*storage, lp));
  fflush(nullptr);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    alarm(60);  // a child stuck on workers it does not have fails instead of hanging
    int code = 0;
    for (int strategy : {2, 3}) {
      vavo_test::lp_run run;
      run.options.simplex_strategy = strategy;
      // As many threads as the parent's executor: the child must not take that executor for its own.
      run.options.threads = 4;
      run.solve(lp);
      if (run.model_status != vavo::HgModelStatus::kOptimal || vavo::max_threads() != 4) code = 1;
    }
    _exit(code);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "child ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace

}  // namespace vavo_executor_test
