// Benchmark hooks, run only on request (--gtest_also_run_disabled_tests) by bench/glcs:
//   GLCS_BENCH_FILE=<dimacs[.gz]> [GLCS_BENCH_TIME=<s>]  one solve, prints
//       "result R time T conflicts C decisions D propagations P"
//   GlcsBench.DISABLED_unit_calls    limited solves with assumptions on a satisfiable formula
//   GlcsBench.DISABLED_reader_speed  the own DIMACS reader on a generated file (GLCS_BENCH_MB)
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "../../runtime/runtime_test_util.hpp"
#include "common/test_files.hpp"
#include "glcs_util.hpp"
#include "model/cnf_parser.hpp"
#include "model/cnf_storage.hpp"
#include "sat/glcs/solver_wrapper.hpp"

namespace {

using namespace glcs_test;
using clock_type = std::chrono::steady_clock;

// Uses the steady clock, so adjustments of the system time cannot distort a measurement.
double seconds_since(clock_type::time_point t0) {
  return std::chrono::duration<double>(clock_type::now() - t0).count();
}

TEST(GlcsBench, DISABLED_solve_file) {
  const char* file = std::getenv("GLCS_BENCH_FILE");
  if (file == nullptr) GTEST_SKIP();
  const char* limit = std::getenv("GLCS_BENCH_TIME");
  Cnf cnf;
  ASSERT_TRUE(cdst_test::read_dimacs(file, cnf));
  // The clock starts before the solver is built, so the reported time includes setup and loading
  // of the clauses but not reading the file.
  const auto t0 = clock_type::now();
  glcs::gs_solver s("bench");
  s.init();
  // atof yields 0 for text that is not a number; without the variable no limit is set at all.
  if (limit != nullptr) s.set_search_time_limit(std::atof(limit));
  load(s, cnf.num_vars, cnf.clauses);
  const unsigned r = s.solve_(true, false);
  const double t = seconds_since(t0);
  // Checked after the time was taken, so the check does not count. Any status other than 10 is
  // printed unchecked.
  if (r == 10) ASSERT_TRUE(model_satisfies(s.get_model(), cnf.clauses)) << "wrong model";
  std::printf("result %u time %.3f conflicts %llu decisions %llu propagations %llu\n", r, t,
              static_cast<unsigned long long>(s.conflicts), static_cast<unsigned long long>(s.decisions),
              static_cast<unsigned long long>(s.propagations));
}

// 10^4 limited solves of 1..20 assumptions on a satisfiable formula of 10^4 clauses.
TEST(GlcsBench, DISABLED_unit_calls) {
  std::mt19937 rng(7);
  const int vars = 3000;
  // planted solution: every clause keeps a literal true under it
  std::vector<bool> planted(vars + 1);
  for (int v = 1; v <= vars; ++v) planted[v] = rng() % 2;
  glcs::solver_wrapper w("unit");
  ASSERT_TRUE(w.init());
  for (int i = 0; i < 10000; ++i) {
    zr::zr_vector<int> c;
    bool sat = false;
    for (int j = 0; j < 3; ++j) {
      const int v = static_cast<int>(rng() % vars) + 1;
      const bool pos = rng() % 2;
      // One literal whose sign agrees with the planted value is enough to make the clause true.
      sat |= pos == planted[v];
      // Literals are coded as twice the zero-based variable, plus one for negative: variable 3
      // gives 4 or 5.
      c.push_back(2 * (v - 1) + (pos ? 0 : 1));
    }
    // No literal agreed with the plan, so inverting the sign bit of the first makes it agree, for
    // example 5 becomes 4. This keeps the whole formula satisfiable.
    if (!sat) c[0] ^= 1;
    w.addClause(c);
  }
  int answers[3] = {0, 0, 0};
  const auto t0 = clock_type::now();
  for (int call = 0; call < 10000; ++call) {
    zr::zr_vector<int> as;
    const int n = 1 + static_cast<int>(rng() % 20);
    // Drawn from all 6000 literal codes, so assumptions can contradict the clauses or each other.
    // Answers of 20 are therefore normal although the formula itself is satisfiable.
    for (int i = 0; i < n; ++i) as.push_back(static_cast<int>(rng() % (2 * vars)));
    const unsigned r = w.solve_limited(as, 10.0);
    // Slot 0 counts satisfiable, slot 1 unsatisfiable and slot 2 every other status.
    ++answers[r == 10 ? 0 : r == 20 ? 1 : 2];
  }
  const double t = seconds_since(t0);
  std::printf("unit calls 10000 total %.3f s mean %.3f ms sat %d unsat %d other %d\n", t, t * 1000.0 / 10000,
              answers[0], answers[1], answers[2]);
}

TEST(GlcsBench, DISABLED_reader_speed) {
  const char* mb_env = std::getenv("GLCS_BENCH_MB");
  // The shift turns megabytes into bytes: the default of 100 becomes 104857600.
  const size_t target = static_cast<size_t>(mb_env ? std::atoi(mb_env) : 100) << 20;
  std::mt19937 rng(3);
  std::string text;
  text.reserve(target + 1024);
  const int vars = 1000000;
  size_t clauses = 0;
  std::string body;
  // The loop below stops only after the target is reached, so the text can run past it by part of
  // one clause; the extra 1024 bytes cover that without a reallocation.
  body.reserve(target + 1024);
  char buf[64];
  while (body.size() < target) {
    for (int j = 0; j < 3; ++j) {
      const int v = static_cast<int>(rng() % vars) + 1;
      const int n = std::snprintf(buf, sizeof buf, "%d ", rng() % 2 ? v : -v);
      body.append(buf, static_cast<size_t>(n));
    }
    body += "0\n";
    ++clauses;
  }
  // The header needs the clause count, which is known only once the body has been filled.
  text = "p cnf " + std::to_string(vars) + " " + std::to_string(clauses) + "\n" + body;
  const std::string path = test_files::write_file(test_files::temp_dir("glcs_bench") / "big.cnf", text);
  auto parser = std::make_shared<zr::sat::cnf_parser>();
  parser->cnf_file_name = path;
  parser->cnf_data = text;  // loaded already: the timing is the reader's alone
  glcs::gs_solver s("reader");
  s.set_dimacs_parser(parser);
  const auto t0 = clock_type::now();
  ASSERT_TRUE(s.parse_dimacs());
  const double t = seconds_since(t0);
  // The size includes the header and is counted in units of 1048576 bytes, matching the shift used
  // for the target.
  std::printf("reader %.1f MB in %.3f s: %.1f MB/s (%zu clauses)\n", static_cast<double>(text.size()) / 1048576.0, t,
              static_cast<double>(text.size()) / 1048576.0 / t, clauses);
  std::remove(path.c_str());
}

}  // namespace
