// GLCS search under every settings row: small formulas against brute force, medium ones
// against a test-side DPLL; every model is checked against the original clauses.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "glcs_util.hpp"

namespace sat_glcs_solve_test {

namespace {

using namespace glcs_test;
using glcs::gs_solver;

class glcs_settings : public testing::TestWithParam<settings> {};

TEST_P(glcs_settings, small_random_formulas_match_brute_force) {
  std::mt19937 rng(1234);
  int sat = 0, unsat = 0;
  for (int k = 0; k < 150; ++k) {
    const int vars = 4 + k % 13;
    const int clauses = vars * (3 + k % 3) + static_cast<int>(rng() % 5);
    Cnf cnf = cnf_oracle::random_cnf(rng, vars, clauses, 1 + k % 2, 3 + k % 3);
    gs_solver s("t");
    apply(s, GetParam(), 30);
    load(s, cnf.num_vars, cnf.clauses);
    const unsigned r = s.solve_(true, false);
    const bool expected = brute_force(cnf.num_vars, cnf.clauses);
    ASSERT_EQ(r, expected ? 10u : 20u) << GetParam().name << " formula " << k;
    if (r == 10) {
      ASSERT_TRUE(model_satisfies(s.get_model(), cnf.clauses)) << k;
      ++sat;
    } else {
      EXPECT_FALSE(s.okay());
      EXPECT_FALSE(s.is_aborted());
      ++unsat;
    }
  }
  EXPECT_GT(sat, 10);
  EXPECT_GT(unsat, 10);
}

// Formulas at the threshold with their answers, decided once for every settings row.
struct answered {
  Cnf cnf;
  int answer;
};
const std::vector<answered>& threshold_formulas() {
  static const std::vector<answered> formulas = [] {
    std::vector<answered> out;
    std::mt19937 rng(77);
    for (int k = 0; k < 12; ++k) {
      const int vars = 60 + 5 * k;
      Cnf cnf = cnf_oracle::random_cnf(rng, vars, static_cast<int>(vars * 4.26), 3, 3);
      const int answer = oracle_answer(cnf.clauses);
      out.push_back({std::move(cnf), answer});
    }
    return out;
  }();
  return formulas;
}

TEST_P(glcs_settings, threshold_formulas_match_the_oracle) {
  int unsat = 0;
  for (size_t k = 0; k < threshold_formulas().size(); ++k) {
    const Cnf& cnf = threshold_formulas()[k].cnf;
    gs_solver s("t");
    apply(s, GetParam(), 60);
    s.garbage_frac = 0.05;  // collect often
    load(s, cnf.num_vars, cnf.clauses);
    const unsigned r = s.solve_(true, false);
    ASSERT_EQ(static_cast<int>(r), threshold_formulas()[k].answer) << GetParam().name << " " << k;
    if (r == 10) EXPECT_TRUE(model_satisfies(s.get_model(), cnf.clauses));
    unsat += r == 20;
  }
  EXPECT_GT(unsat, 2);  // the refutations are the part that needs the oracle
}

TEST_P(glcs_settings, pigeonhole_is_unsatisfiable) {
  Cnf cnf = cnf_oracle::pigeonhole(6);
  gs_solver s("t");
  apply(s, GetParam(), 100);
  load(s, cnf.num_vars, cnf.clauses);
  EXPECT_EQ(s.solve_(true, false), 20u);
  EXPECT_TRUE(s.get_conflict_list().empty());
}

INSTANTIATE_TEST_SUITE_P(table, glcs_settings, testing::ValuesIn(settings_table()),
                         [](const testing::TestParamInfo<settings>& i) { return std::string(i.param.name); });

// The adaptation fires at a fixed conflict count; a small count makes it run here.
TEST(glcs_search, adaptation_keeps_answers_right) {
  std::mt19937 rng(5);
  for (int k = 0; k < 8; ++k) {
    Cnf cnf = cnf_oracle::random_cnf(rng, 90, 383, 3, 3);
    gs_solver s("t");
    s.init();
    s.adapt_conflicts = 50 + 30 * k;
    load(s, cnf.num_vars, cnf.clauses);
    const unsigned r = s.solve_(true, false);
    ASSERT_EQ(static_cast<int>(r), oracle_answer(cnf.clauses)) << k;
    if (r == 10) EXPECT_TRUE(model_satisfies(s.get_model(), cnf.clauses));
    if (s.conflicts >= s.adapt_conflicts) EXPECT_FALSE(s.adapt);
  }
}

TEST(glcs_search, same_seed_same_run) {
  std::mt19937 rng(9);
  Cnf cnf = cnf_oracle::random_cnf(rng, 120, 510, 3, 3);
  const int answer = oracle_answer(cnf.clauses);
  uint64_t first[3] = {0, 0, 0};
  std::vector<lbool> first_model;
  for (int run = 0; run < 2; ++run) {
    gs_solver s("t");
    s.init();
    s.rand_var_freq = 0.2;
    s.rand_phase_restart = true;
    load(s, cnf.num_vars, cnf.clauses);
    const unsigned r = s.solve_(true, false);
    ASSERT_EQ(static_cast<int>(r), answer) << run;
    if (r == 10) ASSERT_TRUE(model_satisfies(s.get_model(), cnf.clauses)) << run;
    const std::vector<lbool> model(s.get_model().begin(), s.get_model().end());
    const uint64_t now[3] = {s.conflicts, s.decisions, s.propagations};
    if (run == 0) {
      std::copy(now, now + 3, first);
      first_model = model;
    } else {
      for (int i = 0; i < 3; ++i) EXPECT_EQ(first[i], now[i]);
      EXPECT_TRUE(model == first_model);
    }
  }
}

// Probing a learnt clause: each literal assumed false in turn at level 0; a conflict or a later
// literal made true ends the walk and the analysis keeps only what the probe depended on. The
// result must be the expected clause, satisfied by every model of the problem clauses and the
// learnt clause (brute force), and the probe must leave the trail as it found it.
TEST(glcs_search, probing_shortens_learnt_clauses) {
  struct row {
    const char* name;
    Clauses problem;
    std::vector<int> learnt, expected;  // expected as a set
  };
  const row rows[] = {
      {"binary_implication", {{1, 3}}, {1, 2, 3}, {1, 3}},
      {"long_implication", {{1, 2, 5}}, {1, 2, 3, 5}, {1, 2, 5}},
      {"binary_conflict", {{1, 4}, {1, -4}}, {1, 2, 3}, {1}},
      {"long_conflict", {{1, 2, 4}, {1, 2, -4}}, {1, 2, 3}, {1, 2}},
      {"chain_through_both", {{1, 4}, {-4, 2, 5}, {-5, 6}}, {1, 2, 3, 6}, {1, 2, 6}},
      {"level0_false_dropped", {{-2}, {4, 5, 6}}, {1, 2, 3}, {1, 3}},
      {"nothing_to_find", {{4, 5, 6}}, {1, 2, 3}, {1, 2, 3}},
  };
  const int vars = 6;
  for (const row& r : rows) {
    gs_solver s("t");
    s.init();
    ASSERT_TRUE(load(s, vars, r.problem)) << r.name;
    zr::zr_vector<Lit> lits;
    for (int d : r.learnt) lits.push_back(to_lit(d));
    const ClauseRef cr = s.arena().alloc(lits.data(), static_cast<uint32_t>(lits.size()), true, 1);
    const size_t trail_before = s.assign_trail.size();
    s.simplifyLearnt(s.arena()[cr]);
    const Clause& c = s.arena()[cr];
    std::vector<int> got;
    for (uint32_t k = 0; k < c.size(); ++k) got.push_back((sign(c[k]) ? -1 : 1) * (var(c[k]) + 1));
    std::vector<int> want = r.expected;
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want) << r.name;
    EXPECT_EQ(s.assign_trail.size(), trail_before) << r.name;
    for (int v = 0; v < vars; ++v)
      if ((s.value_var(v) & 2) == 0) EXPECT_EQ(s.level(v), 0) << r.name << " var " << v;
    // implied: every model of the problem clauses and the learnt clause satisfies the result
    for (unsigned m = 0; m < (1u << vars); ++m) {
      auto t = [m](int d) { return (((m >> ((d < 0 ? -d : d) - 1)) & 1u) != 0) == (d > 0); };
      bool model = true;
      for (const auto& pc : r.problem) model = model && std::any_of(pc.begin(), pc.end(), t);
      model = model && std::any_of(r.learnt.begin(), r.learnt.end(), t);
      if (model) EXPECT_TRUE(std::any_of(got.begin(), got.end(), t)) << r.name << " model " << m;
    }
  }
}

}  // namespace

}  // namespace sat_glcs_solve_test
