// The search against oracles over a table of configurations: every model is checked against the
// clauses, every small formula against brute force, every UNSAT answer against a DRAT proof
// (text or binary) checked by the independent checker, larger formulas against CDST.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "common/cnf_oracle.hpp"
#include "common/proof_check.hpp"
#include "common/test_files.hpp"
#include "sat/cdst/cd_solver.hpp"
#include "sat/ksat/ksat_configs.hpp"
#include "sat/ksat/ksat_harness.hpp"

namespace sat_ksat_search_test {

namespace {

using kis::ksat_param;
using ksat_test::options;
using ksat_test::config;
using ksat_test::configurations;

std::string read_all(const std::string& path) {
  std::string text;
  test_files::read_text(path, text);
  return text;
}

// Solves under one configuration and checks the answer; 'expected' is 10 or 20.
void check_one(const cnf_oracle::Cnf& cnf, int expected, const config& c, bool binary_proof, const std::string& where) {
  // a fresh name per proof: truncating one file over and over is slow on some file systems
  static int serial = 0;
  const std::string proof =
      (test_files::temp_dir("ksat_search") / ("proof" + std::to_string(++serial) + ".drat")).string();
  ksat_test::run_setup setup;
  setup.mode = c.mode;
  if (expected == 20) setup.proof_path = proof;
  setup.binary_proof = binary_proof;
  ksat_test::solved r = ksat_test::solve(cnf, c.opts, setup);
  ASSERT_EQ(r.status, expected) << where << " config " << c.name;
  if (r.status == 10) {
    EXPECT_TRUE(cnf_oracle::satisfies(cnf.clauses, r.model)) << where << " config " << c.name;
  } else {
    std::string why;
    EXPECT_TRUE(proof_check::check_drat(cnf.clauses, read_all(proof), binary_proof, &why))
        << where << " config " << c.name << ": " << why;
    std::remove(proof.c_str());
  }
}

int cdst_status(const cnf_oracle::Cnf& cnf) {
  cdst::cd_solver s;
  s.init();
  s.reserve_vars(cnf.num_vars);
  for (const auto& c : cnf.clauses) {
    if (c.empty()) s.add(0);
    else s.add_clause(c);
  }
  return s.solve();
}

TEST(KsatSearch, SmallFormulasAgainstBruteForce) {
  const std::vector<config> configs = configurations();
  std::mt19937 gen(12345);
  for (int round = 0; round < 240; round++) {
    const int n = 3 + round % 12;
    const int m = 1 + static_cast<int>(gen() % static_cast<unsigned>(6 * n));
    cnf_oracle::Cnf cnf = cnf_oracle::random_cnf(gen, n, m, 1, round % 3 == 0 ? 5 : 3);
    const int expected = cnf_oracle::brute_force_sat(n, cnf.clauses) ? 10 : 20;
    for (size_t k = 0; k < configs.size(); k++)
      check_one(cnf, expected, configs[k], (round + k) % 2 == 1, "round " + std::to_string(round));
  }
}

TEST(KsatSearch, StructuredFormulasAgainstCdst) {
  const std::vector<config> configs = configurations();
  std::mt19937 gen(777);
  std::vector<cnf_oracle::Cnf> formulas = {cnf_oracle::pigeonhole(4), cnf_oracle::pigeonhole(5)};
  for (int i = 0; i < 6; i++) formulas.push_back(cnf_oracle::random_cnf(gen, 40 + 5 * i, 4 * (40 + 5 * i) + 10, 3, 3));
  for (size_t f = 0; f < formulas.size(); f++) {
    const int expected = cdst_status(formulas[f]);
    ASSERT_TRUE(expected == 10 || expected == 20);
    for (size_t k = 0; k < configs.size(); k++)
      check_one(formulas[f], expected, configs[k], (f + k) % 2 == 0, "formula " + std::to_string(f));
  }
}

// A run with the internal checker on (debug mode, check level 2) checks every derived clause
// and the model; it must never log a failure.
TEST(KsatSearch, InternalCheckerFindsNoFault) {
  const std::vector<config> configs = configurations();
  std::mt19937 gen(99);
  for (int round = 0; round < 60; round++) {
    const int n = 4 + round % 10;
    cnf_oracle::Cnf cnf = cnf_oracle::random_cnf(gen, n, 4 * n + round % 5, 2, 4);
    const int expected = cnf_oracle::brute_force_sat(n, cnf.clauses) ? 10 : 20;
    for (const config& c : configs) {
      options o = c.opts;
      o.push_back({kis::debug_mode_use, 1});
      o.push_back({kis::check_level, 2});
      ksat_test::run_setup setup;
      setup.mode = c.mode;
      ksat_test::solved r = ksat_test::solve(cnf, o, setup);
      ASSERT_EQ(r.status, expected) << c.name;
      EXPECT_EQ(r.solver->checker_failures(), 0u) << "round " << round << " config " << c.name;
      if (r.status == 10) {
        EXPECT_TRUE(r.solver->doveru_check_satisfying_assignment());
      }
    }
  }
}

// An outside stop request ends the search at its next quiet pass with the error line of the
// check and the closing warning, and is cleared; the portfolio's stop flag ends it with 103 at the
// head of the pass and writes neither line.
TEST(KsatSearch, StopRequestsAndTheirLines) {
  const cnf_oracle::Cnf php = cnf_oracle::pigeonhole(6);
  struct row {
    bool request;
    bool stop;
    int status;
  };
  for (const row& r : {row{true, false, 0}, row{false, true, 103}, row{true, true, 103}}) {
    auto s = ksat_test::load(php, {});
    s->terminate_request.store(r.request);
    s->terminate.store(r.stop);
    ksat_test::Lines log;
    EXPECT_EQ(s->doveru_solve(), r.status);
    EXPECT_EQ(log.place_of("Terminated triggered (bit = 7)"), r.request && !r.stop ? "check_terminate(534)" : "");
    EXPECT_EQ(log.has("3 check_terminate: Terminated triggered (bit = 7)"), r.request && !r.stop);
    EXPECT_EQ(log.has("4 stop_search: Termination forced externally"), r.request);
    EXPECT_FALSE(s->terminate_request.load());
    EXPECT_EQ(s->statistics.get(kis::st::decisions), 0u);
  }
}

// The pass line comes at every multiple of the option's period, counted from the first pass of
// the search; period 0 writes none.
TEST(KsatSearch, PassLinesFollowTheirPeriod) {
  const cnf_oracle::Cnf php = cnf_oracle::pigeonhole(5);
  for (int period : {3, 0}) {
    ksat_test::Lines log;
    const ksat_test::solved r = ksat_test::solve(php, {{kis::glob_search_tick_counter, period}});
    ASSERT_EQ(r.status, 20);
    size_t lines = 0;
    for (const std::string& l : log.lines) lines += l.find("doveru_search: global search ticks = ") != std::string::npos;
    if (period == 0) {
      EXPECT_EQ(lines, 0u);
      continue;
    }
    EXPECT_TRUE(log.has("doveru_search: global search ticks = 3 (0.0 mln)"));
    EXPECT_TRUE(log.has("doveru_search: global search ticks = 6 (0.0 mln)"));
    EXPECT_FALSE(log.has("doveru_search: global search ticks = 4 "));
    EXPECT_GT(lines, 2u);
  }
}

// Collections during the search shorten clauses by root-falsified literals: the checker hears of
// every shortened clause, also when no proof is written, and so never misses one it is asked to
// remove later.
TEST(KsatSearch, CheckerFollowsCollectionsWithoutAProof) {
  std::mt19937 gen(7);
  uint64_t collections = 0;
  for (int round = 0; round < 20; round++) {
    const int n = 120 + round;
    const cnf_oracle::Cnf cnf = cnf_oracle::random_cnf(gen, n, 426 * n / 100, 3, 3);
    const options o = {{kis::debug_mode_use, 1}, {kis::check_level, 1}, {kis::reduce_interval, 2}};
    ksat_test::Lines log;
    const ksat_test::solved r = ksat_test::solve(cnf, o);
    EXPECT_EQ(log.errors(), 0u) << "round " << round << ": " << (log.lines.empty() ? "" : log.lines.back());
    EXPECT_EQ(r.solver->checker_failures(), 0u) << "round " << round;
    collections += r.solver->statistics.get(kis::st::sparse_garbage_colls);
  }
  EXPECT_GT(collections, 0u);
}

}  // namespace

}  // namespace sat_ksat_search_test
