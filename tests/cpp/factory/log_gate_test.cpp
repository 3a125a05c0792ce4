/*
 * Checks that a log line below the active level costs almost nothing: its producer is not called,
 * and formatting arguments reach the heap not once. Replaced global allocation operators feed a
 * counter that the second test reads before and after its loop.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>

#include "core/log.hpp"
#include "factory/base_factory.hpp"
#include "framework/test_support.hpp"
#include "runtime/i_log_manager.hpp"

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// With either sanitizer macro defined, the operators stay unreplaced and the second test only
// measures time.
#define PLIVEX_COUNT_ALLOCATIONS 1
namespace {
std::atomic<long> g_allocations{0};
}
void* operator new(std::size_t n) {
  ++g_allocations;
  // malloc(0) may return null, which would look like exhaustion here, so a zero-size request asks
  // for one byte.
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#endif

// The producer of a line runs exactly once when the line is written and never otherwise.
TEST(log_gate, producer_runs_once_or_never) {
  zr::base_factory m;
  ASSERT_TRUE(m.init({{"c", "(no)"}, {"log_file_enable", "false"}}));
  int calls = 0;
  auto producer = [&]() -> const char* {
    ++calls;
    return "counted line";
  };
  log_capture cap;
  zr::log_line(zr::logs::level_type::trace, zr::logs::module_type::core, 0, "f", 1, producer);
  EXPECT_EQ(calls, 0);
  zr::log_line(zr::logs::level_type::warning, zr::logs::module_type::core, 0, "f", 1, producer);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(count_of(cap.take(), "counted line"), 1);
}

TEST(log_gate, filtered_line_costs_no_allocation) {
  zr::base_factory m;
  ASSERT_TRUE(m.init({{"c", "(no)"}, {"log_file_enable", "false"}}));
  // At 100 characters the text outgrows the usual in-object string buffer, so even one copy per
  // call would show up as 200000 allocations.
  std::string big(100, 'x');
  const int n = 200000;
#ifdef PLIVEX_COUNT_ALLOCATIONS
  const long before = g_allocations.load();
#endif
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < n; ++i) ZR_LOG(trace, core, "value %d of %s and %s %s", i, big, big, big);
  const auto t1 = std::chrono::steady_clock::now();
#ifdef PLIVEX_COUNT_ALLOCATIONS
  // The counter is process-wide, so an allocation on another thread during the loop would also
  // fail this.
  EXPECT_EQ(g_allocations.load() - before, 0);
#endif
  const double ns = std::chrono::duration<double, std::nano>(t1 - t0).count() / n;
  RecordProperty("filtered_log_ns", std::to_string(ns));
  std::printf("filtered ZR_LOG: %.1f ns per call\n", ns);
}
