// Manual timing hook for bench/ksat: run with --gtest_also_run_disabled_tests and the instance
// path in KSAT_BENCH_FILE; prints status, time and search counters.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/cnf_util.hpp"
#include "sat/ksat/ksat_harness.hpp"

TEST(KsatBench, DISABLED_SolveFileFromEnvironment) {
  const char* path = std::getenv("KSAT_BENCH_FILE");
  ASSERT_NE(path, nullptr);
  cdst_test::Cnf cnf;
  ASSERT_TRUE(cdst_test::read_dimacs(path, cnf));
  ksat_test::options opts;
  // KSAT_BENCH_OPTS="name=value,name=value" with option names without the "ksat." prefix
  if (const char* o = std::getenv("KSAT_BENCH_OPTS")) {
    std::string all(o);
    size_t start = 0;
    while (start < all.size()) {
      size_t end = all.find(',', start);
      if (end == std::string::npos) end = all.size();
      const std::string item = all.substr(start, end - start);
      const size_t eq = item.find('=');
      if (eq != std::string::npos) {
        const std::string name = "ksat." + item.substr(0, eq);
        for (size_t i = 0; i < kis::ksat_params::table_size(); i++)
          if (name == kis::ksat_params::table()[i].name)
            opts.push_back({static_cast<kis::ksat_param>(kis::ksat_params::table()[i].id), std::atoll(item.c_str() + eq + 1)});
      }
      start = end + 1;
    }
  }
  if (const char* lim = std::getenv("KSAT_BENCH_TIME")) opts.push_back({kis::search_time_limit, std::atoll(lim)});
  auto begin = std::chrono::steady_clock::now();
  ksat_test::solved r = ksat_test::solve(cnf, opts);
  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  if (r.status == 10) EXPECT_TRUE(cdst_test::satisfies(cnf.clauses, r.model));
  const kis::statistic_store& st = r.solver->statistics;
  std::printf("result %d time %.3f conflicts %llu decisions %llu propagations %llu restarts %llu reductions %llu "
              "ticks %llu\n",
              r.status, secs, (unsigned long long)st.get(kis::st::conflicts),
              (unsigned long long)st.get(kis::st::decisions), (unsigned long long)st.get(kis::st::propagations),
              (unsigned long long)st.get(kis::st::restarts), (unsigned long long)st.get(kis::st::reductions),
              (unsigned long long)st.get(kis::st::search_ticks));
}
