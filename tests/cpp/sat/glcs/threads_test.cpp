// Solvers on different threads: eight threads with their own solvers give the answers of one
// (right by a test-side DPLL, every model satisfying its clauses). All solvers draw from the
// process-wide C generator, which every construction, copy and init seeds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <thread>

#include "glcs_util.hpp"

namespace sat_glcs_threads_test {

namespace {

using namespace glcs_test;

struct run_record {
  unsigned status;
  uint64_t conflicts, decisions;
};

std::vector<run_record> run_all(const std::vector<Cnf>& formulas) {
  std::vector<run_record> out;
  for (const Cnf& cnf : formulas) {
    glcs::gs_solver s("worker");
    s.init();
    s.rand_var_freq = 0.1;  // random decisions and activities
    s.rnd_init_act = true;
    load(s, cnf.num_vars, cnf.clauses);
    const unsigned r = s.solve_(true, false);
    if (r == 10) EXPECT_TRUE(model_satisfies(s.get_model(), cnf.clauses));
    out.push_back({r, s.conflicts, s.decisions});
  }
  return out;
}

TEST(glcs_threads, eight_threads_give_the_answers_of_one) {
  std::mt19937 rng(17);
  std::vector<Cnf> formulas;
  for (int k = 0; k < 6; ++k) formulas.push_back(cnf_oracle::random_cnf(rng, 70 + 5 * k, (70 + 5 * k) * 426 / 100, 3, 3));
  const std::vector<run_record> reference = run_all(formulas);
  // the reference answers themselves, against the test-side DPLL
  ASSERT_EQ(reference.size(), formulas.size());
  int unsat = 0;
  for (size_t i = 0; i < formulas.size(); ++i) {
    EXPECT_EQ(static_cast<int>(reference[i].status), oracle_answer(formulas[i].clauses)) << i;
    unsat += reference[i].status == 20;
  }
  EXPECT_GT(unsat, 0);
  // one run after another, each with a fresh solver, repeats the search exactly
  const std::vector<run_record> again = run_all(formulas);
  for (size_t i = 0; i < again.size(); ++i) {
    EXPECT_EQ(again[i].conflicts, reference[i].conflicts) << i;
    EXPECT_EQ(again[i].decisions, reference[i].decisions) << i;
  }
  std::vector<std::vector<run_record>> results(8);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) threads.emplace_back([&, t] { results[static_cast<size_t>(t)] = run_all(formulas); });
  for (auto& th : threads) th.join();
  for (const auto& r : results) {
    ASSERT_EQ(r.size(), reference.size());
    for (size_t i = 0; i < r.size(); ++i) EXPECT_EQ(r[i].status, reference[i].status) << i;
  }
}

TEST(glcs_threads, solvers_draw_from_the_process_generator) {
  std::srand(91648253);
  const int first = std::rand();
  // a construction and a copy seed the shared generator, whatever it held
  std::srand(7);
  glcs::gs_solver a("a");
  EXPECT_EQ(std::rand(), first);
  std::srand(7);
  auto b = a.clone();
  EXPECT_EQ(std::rand(), first);
  EXPECT_EQ(b->get_sat_name(), "a");
  // the search draws from it
  std::mt19937 rng(3);
  const Cnf cnf = cnf_oracle::random_cnf(rng, 60, 240, 3, 3);
  glcs::gs_solver s("drawer");
  s.init();
  s.rand_var_freq = 0.3;
  load(s, cnf.num_vars, cnf.clauses);
  std::srand(11);
  const int untouched = std::rand();
  std::srand(11);
  const unsigned r = s.solve_(true, false);
  ASSERT_TRUE(r == 10 || r == 20);
  EXPECT_GT(s.decisions, 0u);
  EXPECT_NE(std::rand(), untouched);
}

}  // namespace

}  // namespace sat_glcs_threads_test
