// Cost of a log call that no output takes: the gate alone, no formatting.
#include <benchmark/benchmark.h>

#include "core/log.hpp"
#include "framework/global_root.hpp"

namespace {

void filtered_log_call(benchmark::State& state) {
  std::unique_ptr<zr::global_root> root(zr::global_root::create_instance(nullptr));
  root->init();
  int v = 7;
  int i = 0;
  for (auto _ : state) {
    ZR_LOG(debug, core, "filtered %d %d", v, i);
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(filtered_log_call);

}  // namespace

BENCHMARK_MAIN();
