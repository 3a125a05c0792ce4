// vavo_executor_bench [workers...]: cost of the task executor in ns
//   for_each item: for_each over 2^20 indices, grain 1, an empty body;
//   spawn: spawn and join of an empty task by one worker (no thief);
//   steal: an empty task taken and run by another worker while the owner waits without running it.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "vavo/solver/HgTaskExecutor.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double ns_since(Clock::time_point t0, long count) {
  return std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / static_cast<double>(count);
}

double for_each_item(int items) {
  std::atomic<long> sink{0};
  const auto t0 = Clock::now();
  linhg::parallel::for_each(
      0, items, [&](int a, int b) { sink.fetch_add(b - a, std::memory_order_relaxed); }, 1);
  if (sink.load() != items) std::abort();
  return ns_since(t0, items);
}

double spawn_join(int count) {
  long sink = 0;
  const auto t0 = Clock::now();
  for (int i = 0; i < count; i++) {
    linhg::parallel::TaskGroup tg;
    tg.spawn([&sink]() { sink++; });
    tg.sync();
  }
  if (sink != count) std::abort();
  return ns_since(t0, count);
}

// Batches of tasks that the owner does not run itself: each one runs at a thief.
double steal(int batches, int batch) {
  std::atomic<int> done{0};
  long stolen = 0;
  const auto t0 = Clock::now();
  for (int b = 0; b < batches; b++) {
    done.store(0, std::memory_order_relaxed);
    linhg::parallel::TaskGroup tg;
    for (int i = 0; i < batch; i++) tg.spawn([&done]() { done.fetch_add(1, std::memory_order_acq_rel); });
    // Each join finds its task already finished at the thief.
    while (done.load(std::memory_order_acquire) < batch) linhg::cpuPause();
    tg.waitAll();
    stolen += batch;
  }
  return ns_since(t0, stolen);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> workers;
  for (int a = 1; a < argc; a++) workers.push_back(std::atoi(argv[a]));
  if (workers.empty()) workers = {1, 2, 4};
  std::printf("%-8s %14s %10s %10s\n", "workers", "for_each_item", "spawn", "steal");
  for (int n : workers) {
    if (n < 1) continue;
    vavo::HgTaskExecutor::shutdown(true);
    vavo::HgTaskExecutor::startGlobalScheduler(n);
    for_each_item(1 << 16);  // warm-up: the workers are running
    const double fe = for_each_item(1 << 20);
    const double sp = spawn_join(1 << 20);
    char st[32] = "-";
    if (n > 1) std::snprintf(st, sizeof st, "%.0f", steal(2000, 64));
    std::printf("%-8d %14.1f %10.1f %10s\n", n, fe, sp, st);
  }
  vavo::HgTaskExecutor::shutdown(true);
  return 0;
}
