// Manual timing hook for bench/cdst: run with --gtest_also_run_disabled_tests and the
// instance path in CDST_BENCH_FILE; prints status, time and search counters.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/cnf_util.hpp"
#include "sat/cdst/cd_solver.hpp"
#include "sat/cdst/internal.hpp"

TEST(CdstBench, DISABLED_SolveFileFromEnvironment) {
  const char* path = std::getenv("CDST_BENCH_FILE");
  // A fatal assertion leaves the test here, so a null path never reaches the reader.
  ASSERT_NE(path, nullptr);
  cdst_test::Cnf cnf;
  ASSERT_TRUE(cdst_test::read_dimacs(path, cnf));
  cdst::cd_solver s;
  s.init();
  // CDST_BENCH_OPTS="name=value,name=value" sets options
  if (const char* o = std::getenv("CDST_BENCH_OPTS")) {
    std::string all(o);
    size_t start = 0;
    while (start < all.size()) {
      size_t end = all.find(',', start);
      // The last item has no comma after it and runs to the end of the string. For "a=1,b=2" the
      // items start at 0 and 4, and start then becomes 8, past the size of 7, which ends the loop.
      if (end == std::string::npos) end = all.size();
      std::string item = all.substr(start, end - start);
      size_t eq = item.find('=');
      // Items without '=' are skipped, and atoi turns a non-numeric value into 0.
      if (eq != std::string::npos) s.set(item.substr(0, eq).c_str(), std::atoi(item.c_str() + eq + 1));
      start = end + 1;
    }
  }
  if (const char* lim = std::getenv("CDST_BENCH_TIME")) s.set_search_time_limit(std::atof(lim));
  s.reserve_vars(cnf.num_vars);
  for (const auto& c : cnf.clauses) {
    // A clause without literals is passed as the bare terminator 0.
    if (c.empty()) s.add(0);
    else s.add_clause(c);
  }
  // The clock starts after parsing and clause loading, so the printed time covers solve() alone.
  auto start = std::chrono::steady_clock::now();
  int res = s.solve();
  double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (res == 10) {
    // Slot 0 is unused because variables count from 1. Only a result of 10 has a model to check;
    // other results are just printed.
    std::vector<int8_t> value(size_t(cnf.num_vars) + 1, -1);
    for (int v = 1; v <= cnf.num_vars; v++) value[size_t(v)] = s.val(v) > 0 ? 1 : -1;
    EXPECT_TRUE(cdst_test::satisfies(cnf.clauses, value));
  }
  const cdst::Stats& st = s.get_internal()->stats;
  std::printf("result %d time %.3f conflicts %lld decisions %lld propagations %lld restarts %lld reductions %lld ticks %lld learned_lits %lld minimized %lld\n",
              res, secs, (long long)st.conflicts, (long long)st.decisions, (long long)st.propagations_search,
              (long long)st.restarts, (long long)st.reductions, (long long)st.ticks, (long long)st.learned_literals, (long long)st.minimized);
}
