// GLCS time limits: the local search limit, the shared "global_timer" (only a running timer
// with a spent limit stops anything), and what a stopped solver answers afterwards.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <random>
#include <thread>

#include "../../runtime/runtime_test_util.hpp"
#include "common/memory_cap.hpp"
#include "common/test_files.hpp"
#include "glcs_util.hpp"
#include "runtime/i_dispatcher.hpp"
#include "sat/glcs/glcs_param.hpp"
#include "sat/glcs/solver_wrapper.hpp"

namespace sat_glcs_limits_test {

namespace {

using namespace glcs_test;
using glcs::gs_solver;

class glcs_limits : public rt_test::root_fixture {
 protected:
  void SetUp() override {
    rt_test::root_fixture::SetUp();
    glcs::glcs_param::init_map(params());
  }
  void TearDown() override {
    root->dispatcher()->delete_timer("global_timer");
    rt_test::root_fixture::TearDown();
  }
  std::shared_ptr<zr::events::timer> spent_global_timer() {
    auto t = root->dispatcher()->create_timer("global_timer");
    t->set_limit(1000);  // 1 ms
    t->start();
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    return t;
  }
  // A stopped solver: no answer, no clauses, no facts from its probes.
  static void expect_stopped(gs_solver& s) {
    EXPECT_TRUE(s.is_aborted());
    EXPECT_FALSE(s.okay());
    EXPECT_EQ(s.solve_(true, false), 102u);
    EXPECT_EQ(s.solve_(true, false), 102u);
    EXPECT_FALSE(s.addClause2(to_lit(1), to_lit(2)));
    zr::zr_vector<Lit> as{to_lit(1), to_lit(-1)}, implied;
    EXPECT_TRUE(s.prop_check(as, implied, 2));
    EXPECT_TRUE(implied.empty());
    EXPECT_TRUE(s.prop_confl_check(as, 2));
  }
};

TEST_F(glcs_limits, local_limit_stops_the_solve) {
  Cnf php = cnf_oracle::pigeonhole(10);
  gs_solver s("t");
  s.init();
  load(s, php.num_vars, php.clauses);
  s.set_search_time_limit(0.02);
  EXPECT_EQ(s.get_search_time_limit(), 0.02);
  const auto lines = rt_test::file_log_lines(params(), log(), [&] { EXPECT_EQ(s.solve_(true, false), 102u); });
  // the record, from the search or between its restarts, carries its fixed line
  EXPECT_EQ(rt_test::count_containing(lines, "search(2055)|[glcs] GLCS search aborted after <local search>") +
                rt_test::count_containing(lines, "solve_(2458)|[glcs] GLCS solution aborted after <local>"),
            1u);
  expect_stopped(s);
}

// The solve call's limit holds inside a search that began before it. Luby restarts with a huge
// increase run searches of F, F, then without end; with F a quarter of the conflicts the limit
// allows, the third search begins near half the limit and, the limit checked between restarts
// alone, ran on to its own limit: about 1.5 times the call's.
TEST_F(glcs_limits, solve_limit_holds_inside_a_later_search) {
  constexpr double limit = 0.6;
  Cnf php = cnf_oracle::pigeonhole(10);
  gs_solver probe("p");
  probe.init();
  load(probe, php.num_vars, php.clauses);
  probe.adapt = false;
  probe.luby_restart = true;
  probe.set_search_time_limit(limit);
  ASSERT_EQ(probe.solve_(true, false), 102u);
  ASSERT_GT(probe.conflicts, 40u);

  gs_solver s("t");
  s.init();
  load(s, php.num_vars, php.clauses);
  s.adapt = false;
  s.luby_restart = true;
  s.luby_restart_factor = static_cast<int>(probe.conflicts / 4);
  s.restart_inc = INT_MAX;
  s.set_search_time_limit(limit);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(s.solve_(true, false), 102u);
  const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(spent, limit + 0.1);
  EXPECT_EQ(s.starts, 3u);
  expect_stopped(s);
}

// The learnt-clause minimisation at the start of a search runs under the solve call's limit: the
// search's own timer has just started, so a pass over many clauses ran a quarter of a second past a
// spent solve limit (pigeonhole 11/10 under 2 s ended at 2.27 s). Past the limit the pass leaves the
// clauses of its second half unprobed.
TEST_F(glcs_limits, clause_minimisation_stops_at_a_spent_solve_limit) {
  Cnf php = cnf_oracle::pigeonhole(9);
  gs_solver s("t");
  s.init();
  load(s, php.num_vars, php.clauses);
  s.lcm = true;
  s.conflict_budget = 3000;
  ASSERT_EQ(s.solve_(true, false), 0u);
  const size_t learnts = s.learnt_refs.size();
  ASSERT_GT(learnts, 256u);
  s.solve_limit_timer.set_limit(1000);  // 1 ms, spent below
  s.solve_limit_timer.start();
  std::this_thread::sleep_for(std::chrono::milliseconds(3));
  const auto tested = s.stats[glcs::st::lcm_tested];
  ASSERT_TRUE(s.simplifyAll());
  // the clauses up to the first check past the half may be probed, no more
  EXPECT_LT(s.stats[glcs::st::lcm_tested] - tested, 32u);
  EXPECT_LE(s.learnt_refs.size(), learnts);
  EXPECT_GT(s.learnt_refs.size(), learnts / 2);
}

TEST_F(glcs_limits, running_spent_global_timer_stops_solve_and_clause_addition) {
  Cnf php = cnf_oracle::pigeonhole(10);
  gs_solver s("t");
  s.init();
  load(s, php.num_vars, php.clauses);
  EXPECT_TRUE(s.check_global_timer("x"));  // bound at the first solve only
  auto t = spent_global_timer();
  EXPECT_EQ(s.solve_(true, false), 102u);
  expect_stopped(s);

  t->stop();
  gs_solver u("u");
  u.init();
  load(u, 3, {});
  EXPECT_EQ(u.solve_(true, false), 10u);  // binds the timer, which is stopped: no limit
  t->start();
  std::this_thread::sleep_for(std::chrono::milliseconds(3));
  rt_test::stdout_capture cap;
  log().set_console_output_level(zr::logs::level_type::info);
  EXPECT_FALSE(u.addClause3(to_lit(1), to_lit(2), to_lit(3)));
  EXPECT_EQ(u.problem_refs.size(), 1u);  // stored and attached all the same
  EXPECT_TRUE(u.is_aborted());
  EXPECT_EQ(rt_test::count_containing(cap.lines(), "Adding clauses aborted after <global> timeout"), 1u);
}

TEST_F(glcs_limits, stopped_or_unlimited_global_timer_changes_nothing) {
  Cnf php = cnf_oracle::pigeonhole(5);
  auto t = spent_global_timer();
  t->stop();
  gs_solver s("t");
  s.init();
  load(s, php.num_vars, php.clauses);
  EXPECT_EQ(s.solve_(true, false), 20u);
  EXPECT_FALSE(s.is_aborted());
  EXPECT_TRUE(s.check_global_timer("x"));
  t->set_limit(0);
  t->start();
  gs_solver u("u");
  u.init();
  load(u, php.num_vars, php.clauses);
  EXPECT_EQ(u.solve_(true, false), 20u);
}

TEST_F(glcs_limits, wrapper_sees_the_time_out) {
  glcs::solver_wrapper w("Preprocessor");
  ASSERT_TRUE(w.init());
  Cnf php = cnf_oracle::pigeonhole(10);
  for (const auto& c : php.clauses) {
    zr::zr_vector<int> lits;
    for (int d : c) lits.push_back(to_lit(d));
    w.addClause(lits);
  }
  auto t = spent_global_timer();
  EXPECT_EQ(w.solve(), 102u);
  zr::zr_vector<int> as{to_lit(1)}, implied;
  EXPECT_EQ(w.propagate(as, implied, 0), 1);
  EXPECT_TRUE(implied.empty());
  EXPECT_EQ(w.testUPConflict(as, 0), 1);
  EXPECT_EQ(w.solve(), 102u);
}

TEST_F(glcs_limits, budgets_end_a_call_without_an_answer) {
  Cnf php = cnf_oracle::pigeonhole(9);
  gs_solver s("t");
  s.init();
  load(s, php.num_vars, php.clauses);
  s.conflict_budget = 100;
  EXPECT_EQ(s.solve_(true, false), 0u);
  EXPECT_TRUE(s.okay());
  s.budgetOff();
  s.propagation_budget = static_cast<int64_t>(s.propagations) + 1000;
  EXPECT_EQ(s.solve_(true, false), 0u);
  s.setTimeBudget(10);
  s.budgetOff();
  EXPECT_EQ(s.time_budget, -1);
  EXPECT_EQ(s.conflict_budget, -1);
  EXPECT_EQ(s.propagation_budget, -1);
  EXPECT_FALSE(s.is_aborted());
}

TEST_F(glcs_limits, options_configure_a_new_solver) {
  params().set_bool(glcs::opt::velkoran_use, true);
  params().set_int64(glcs::opt::inc_reduce_db, 777);
  params().set_double(glcs::opt::search_time_limit, 12.5);
  params().set_int64(glcs::opt::size_lbd_queue, 70);
  auto s = std::static_pointer_cast<gs_solver>(glcs::solver_wrapper::create_solver(""));
  EXPECT_EQ(s->get_sat_name(), "glu_solver");
  EXPECT_TRUE(s->velkoran_use);
  EXPECT_EQ(s->inc_reduce_db, 0);
  EXPECT_EQ(s->spec_inc_reduce_db, 0);
  EXPECT_EQ(s->get_search_time_limit(), 12.5);
  EXPECT_EQ(s->lbd_queue.max_size, 70);
  EXPECT_TRUE(s->lcm);
}

// The queue average is that of the last max_size values pushed since the last clear.
TEST(glcs_bounded_queue, averages_the_last_values_it_holds) {
  std::mt19937 rng(3041);
  for (const int capacity : {1, 3, 7, 50}) {
    glcs::BoundedQueue q;
    q.initSize(capacity);
    std::deque<uint32_t> window;
    for (int k = 0; k < 2000; ++k) {
      if (rng() % 97 == 0) {
        q.clear();
        window.clear();
        continue;
      }
      const uint32_t x = rng() % 1000;
      q.push(x);
      window.push_back(x);
      if (window.size() > size_t(capacity)) window.pop_front();
      ASSERT_EQ(q.isvalid(), window.size() == size_t(capacity)) << capacity << " " << k;
      uint64_t sum = 0;
      for (uint32_t v : window) sum += v;
      ASSERT_EQ(q.getavg(), uint32_t(sum / window.size())) << capacity << " " << k;
    }
    EXPECT_LE(q.elements.size(), size_t(capacity));
  }
}

// Both queues at the table's largest capacity, 2e9: the solver took 7.8 GB for a 46-variable formula
// and 3.7 s of a 1 s limit before its first decision. In a child capped 200 MB above what it uses it
// answers (picosat: satisfiable) with a model of the clauses.
TEST_F(glcs_limits, largest_queue_capacities_take_what_the_queues_hold) {
  if (memory_cap::sanitized) GTEST_SKIP() << "the sanitizer reserves more address space than the cap";
  Cnf cnf;
  ASSERT_TRUE(cnf_oracle::read_dimacs(test_files::data_dir() + "/repro/sat/r3_46_queue_capacity.cnf", cnf));
  params().set_int64(glcs::opt::size_lbd_queue, 2000000000);
  params().set_int64(glcs::opt::size_trail_queue, 2000000000);
  params().set_double(glcs::opt::search_time_limit, 1.0);
  const int code = memory_cap::run_capped(200ul << 20, [&] {
    auto s = std::static_pointer_cast<gs_solver>(glcs::solver_wrapper::create_solver(""));
    if (s->lbd_queue.max_size != 2000000000 || s->trail_queue.max_size != 2000000000) return 4;
    if (!load(*s, cnf.num_vars, cnf.clauses)) return 5;
    const auto start = std::chrono::steady_clock::now();
    if (s->solve_(true, false) != 10u) return 6;
    if (!model_satisfies(s->model, cnf.clauses)) return 7;
    return std::chrono::steady_clock::now() - start < std::chrono::milliseconds(500) ? 0 : 8;
  });
  EXPECT_EQ(code, 0);
}

}  // namespace

}  // namespace sat_glcs_limits_test
