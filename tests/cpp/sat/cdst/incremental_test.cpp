// Incremental use: assumptions with failed cores, the constraint clause, clauses added
// between solves, freeze/melt, limits and termination from another thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <thread>

#include "common/cnf_oracle.hpp"
#include "sat/cdst/cd_solver.hpp"
#include "sat/cdst/internal.hpp"

namespace sat_cdst_incremental_test {

namespace {

using cnf_oracle::Cnf;

void add_cnf(cdst::cd_solver& s, const Cnf& cnf) {
  for (const auto& c : cnf.clauses) {
    if (c.empty()) s.add(0);
    else s.add_clause(c);
  }
}

std::vector<int8_t> model_of(cdst::cd_solver& s, int n) {
  std::vector<int8_t> value(size_t(n) + 1, -1);
  for (int v = 1; v <= n; v++) value[size_t(v)] = s.val(v) > 0 ? 1 : -1;
  return value;
}

TEST(CdstIncremental, AssumptionsAndFailedCoresAgainstBruteForce) {
  std::mt19937 gen(4242);
  int unsat_cores = 0;
  for (int round = 0; round < 150; round++) {
    int n = 6 + int(gen() % 7);
    Cnf cnf = cnf_oracle::random_cnf(gen, n, int(n * 3.2), 2, 3);
    cdst::cd_solver s;
    s.init();
    add_cnf(s, cnf);
    // several solves on the same solver, each under fresh assumptions
    for (int k = 0; k < 4; k++) {
      std::vector<int> assumed;
      int count = 1 + int(gen() % 4);
      for (int i = 0; i < count; i++) {
        int v = 1 + int(gen() % unsigned(n));
        assumed.push_back(gen() % 2 ? v : -v);
      }
      for (int a : assumed) s.assume(a);
      Cnf with_units = cnf;
      for (int a : assumed) with_units.clauses.push_back({a});
      bool expected = cnf_oracle::brute_force_sat(n, with_units.clauses);
      int res = s.solve();
      ASSERT_EQ(res, expected ? 10 : 20) << "round " << round;
      if (res == 10) {
        EXPECT_TRUE(cnf_oracle::satisfies(with_units.clauses, model_of(s, n)));
        continue;
      }
      // the failed assumptions alone must already be inconsistent with the formula
      std::vector<int> core;
      for (int a : assumed)
        if (s.failed(a)) core.push_back(a);
      Cnf with_core = cnf;
      for (int a : core) with_core.clauses.push_back({a});
      EXPECT_FALSE(cnf_oracle::brute_force_sat(n, with_core.clauses)) << "core is not a core";
      if (!core.empty()) unsat_cores++;
      // re-solving under exactly the core confirms it on the solver itself
      for (int a : core) s.assume(a);
      EXPECT_EQ(s.solve(), 20);
    }
  }
  EXPECT_GT(unsat_cores, 20);
}

TEST(CdstIncremental, AssumeBothPolaritiesAndRootFalsified) {
  cdst::cd_solver s;
  s.init();
  s.add_clause({1, 2});
  s.add_clause({-4});
  s.assume(3);
  s.assume(-3);
  EXPECT_EQ(s.solve(), 20);
  EXPECT_TRUE(s.failed(3));
  EXPECT_TRUE(s.failed(-3));
  s.assume(4);
  s.assume(1);
  EXPECT_EQ(s.solve(), 20);
  EXPECT_TRUE(s.failed(4));
  EXPECT_FALSE(s.failed(1));
  EXPECT_EQ(s.solve(), 10);  // assumptions hold for one solve only
}

TEST(CdstIncremental, ImplicationChainCore) {
  cdst::cd_solver s;
  s.init();
  s.add_clause({-1, -2, 5});
  s.add_clause({-5, -3});
  s.add_clause({6, 7});
  s.assume(1);
  s.assume(6);
  s.assume(2);
  s.assume(3);
  EXPECT_EQ(s.solve(), 20);
  EXPECT_TRUE(s.failed(1));
  EXPECT_TRUE(s.failed(2));
  EXPECT_TRUE(s.failed(3));
  EXPECT_FALSE(s.failed(6));
}

TEST(CdstIncremental, ConstraintClause) {
  cdst::cd_solver s;
  s.init();
  s.add_clause({-1, -2});
  s.add_clause({-2, -3});
  s.add_clause({-1, -3});
  s.constrain(1);
  s.constrain(2);
  s.constrain(0);
  EXPECT_EQ(s.solve(), 10);
  EXPECT_TRUE(s.val(1) > 0 || s.val(2) > 0);
  // the constraint applied once; now force a failure
  s.add_clause({-1});
  s.add_clause({-2});
  s.constrain(1);
  s.constrain(2);
  s.constrain(0);
  EXPECT_EQ(s.solve(), 20);
  EXPECT_TRUE(s.constraint_failed());
  s.constrain(4);
  s.constrain(-4);
  s.constrain(0);  // tautology: dropped
  EXPECT_EQ(s.solve(), 10);
}

TEST(CdstIncremental, ClausesAddedBetweenSolvesEnumerateAllModels) {
  // Blocking every model one by one must find exactly the number of models.
  std::mt19937 gen(99);
  for (int round = 0; round < 20; round++) {
    int n = 7;
    Cnf cnf = cnf_oracle::random_cnf(gen, n, 12, 2, 3);
    int expected = 0;
    std::vector<int8_t> value(size_t(n) + 1);
    for (unsigned m = 0; m < (1u << n); m++) {
      for (int v = 1; v <= n; v++) value[size_t(v)] = (m >> (v - 1)) & 1 ? 1 : -1;
      if (cnf_oracle::satisfies(cnf.clauses, value)) expected++;
    }
    cdst::cd_solver s;
    s.init();
    add_cnf(s, cnf);
    int found = 0;
    while (s.solve() == 10) {
      std::vector<int> block;
      auto model = model_of(s, n);
      ASSERT_TRUE(cnf_oracle::satisfies(cnf.clauses, model));
      for (int v = 1; v <= n; v++) block.push_back(model[size_t(v)] > 0 ? -v : v);
      s.add_clause(block);
      ASSERT_LE(++found, expected);
    }
    EXPECT_EQ(found, expected);
  }
}

TEST(CdstIncremental, MaxSatStyleLoopOfManySolves) {
  // Soft unit clauses guarded by selector variables; hundreds of assume/solve calls.
  std::mt19937 gen(5);
  Cnf cnf = cnf_oracle::random_cnf(gen, 30, 90, 2, 3);
  cdst::cd_solver s;
  s.init();
  add_cnf(s, cnf);
  int sel = 31;
  std::vector<int> selectors;
  for (int v = 1; v <= 30; v++, sel++) {
    s.add_clause({-sel, v});
    selectors.push_back(sel);
  }
  int calls = 0;
  for (int iter = 0; iter < 300; iter++) {
    for (int x : selectors)
      if (gen() % 3 == 0) s.assume(x);
    int res = s.solve();
    ASSERT_TRUE(res == 10 || res == 20);
    if (res == 10) {
      auto m = model_of(s, 30);
      EXPECT_TRUE(cnf_oracle::satisfies(cnf.clauses, m));
    } else {
      int core = 0;
      for (int x : selectors) core += s.failed(x) ? 1 : 0;
      (void)core;
    }
    calls++;
  }
  EXPECT_EQ(calls, 300);
  EXPECT_EQ(s.get_solving_calls(), 300);
}

// Every clause handed to a learner must follow from the formula.
TEST(CdstIncremental, ExportedLearnedClausesAreImplied) {
  struct Collect : cdst::Learner {
    std::vector<std::vector<int>> clauses;
    std::vector<int> current;
    bool wants_clause(int size) override { return size <= 6; }
    void add_literal(int lit) override {
      if (lit) current.push_back(lit);
      else clauses.push_back(std::move(current)), current.clear();
    }
  };
  std::mt19937 gen(77);
  size_t total = 0;
  for (int round = 0; round < 40; round++) {
    Cnf cnf = cnf_oracle::random_cnf(gen, 12, 52, 3, 3);
    cdst::cd_solver s;
    s.init();
    Collect learner;
    ASSERT_TRUE(s.connect_learner(&learner));
    add_cnf(s, cnf);
    s.solve();
    for (const auto& c : learner.clauses) {
      Cnf refute = cnf;
      for (int lit : c) refute.clauses.push_back({-lit});
      EXPECT_FALSE(cnf_oracle::brute_force_sat(12, refute.clauses));
    }
    total += learner.clauses.size();
    EXPECT_TRUE(s.disconnect_learner());
  }
  EXPECT_GT(total, 20u);
}

TEST(CdstIncremental, FreezeAndMelt) {
  cdst::cd_solver s;
  s.init();
  s.add_clause({1, 2});
  EXPECT_TRUE(s.freeze(3));
  EXPECT_TRUE(s.frozen(3));
  EXPECT_TRUE(s.melt(3));
  EXPECT_FALSE(s.melt(3));
  EXPECT_FALSE(s.frozen(3));
}

TEST(CdstIncremental, ConflictLimitGivesUnknownThenSolves) {
  cdst::cd_solver s;
  s.init();
  add_cnf(s, cnf_oracle::pigeonhole(7));
  s.limit("conflicts", 10);
  EXPECT_EQ(s.solve(), 0);
  EXPECT_GE(s.get_internal()->stats.conflicts, 10);
  EXPECT_EQ(s.solve(), 20);  // the limit holds for one solve only
  EXPECT_FALSE(s.limit("bogus", 1));
}

// Requests termination from another thread after `delay` unless stopped first, and tells whether it did.
class watchdog {
 public:
  watchdog(cdst::cd_solver& s, std::chrono::milliseconds delay)
      : thread([this, &s, delay] {
          std::unique_lock<std::mutex> lock(mutex);
          if (!wake.wait_for(lock, delay, [this] { return done; })) {
            fired = true;
            s.mark_terminate();
          }
        }) {}
  ~watchdog() { stop(); }
  bool stop() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      done = true;
    }
    wake.notify_all();
    if (thread.joinable()) thread.join();
    return fired;
  }

 private:
  std::mutex mutex;
  std::condition_variable wake;
  bool done = false;
  std::atomic<bool> fired{false};
  std::thread thread;  // last: starts once the members above exist
};

TEST(CdstIncremental, TerminationFromAnotherThread) {
  cdst::cd_solver s;
  s.init();
  add_cnf(s, cnf_oracle::pigeonhole(11));  // far beyond the test's patience
  // The solver's own time limit is the hang guard: a stop before it can only be the request's.
  const double guard_s = 20;
  s.set_search_time_limit(guard_s);
  const auto start = std::chrono::steady_clock::now();
  watchdog killer(s, std::chrono::milliseconds(200));
  const int res = s.solve();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_TRUE(killer.stop());  // the request came while the search ran
  EXPECT_EQ(res, 102);
  EXPECT_LT(seconds, guard_s) << "the search ran into the time limit: the request was not heard";
}

TEST(CdstIncremental, TimeLimit) {
  cdst::cd_solver s;
  s.init();
  add_cnf(s, cnf_oracle::pigeonhole(11));
  s.set_search_time_limit(0.2);
  watchdog guard(s, std::chrono::seconds(30));  // only against a hang
  EXPECT_EQ(s.solve(), 102);
  EXPECT_FALSE(guard.stop()) << "the limit did not stop the search; the hang guard did";
  // the time-out stopped the search timer, which keeps the spent time of the solve
  const zr::events::timer& t = s.get_internal()->search_timer;
  EXPECT_FALSE(t.is_running());
  EXPECT_GT(t.elapsed(), 200000u);
  EXPECT_EQ(t.get_accumulated(), t.elapsed());
}

// The simple complete assignments tried before the search visit every clause and variable: on a
// million variables they take a tenth of a second, and a solve given less than that ends at its
// own limit, not at a multiple of it (the strategies stopped at ten times it, MaxSAT's calls
// started near the end of its run's limit went past that limit).
TEST(CdstIncremental, LuckyAssignmentsStopAtTheLimit) {
  // a chain x1 -> x2 -> ... -> xn with (x1 or xn) and (-x1 or -xn) at the end: each strategy goes
  // over the whole formula before it fails or finds the model x1 false, xn true
  struct limited {
    int vars;
    double limit_s;
    double cpu_bound_s;
  };
  const limited cases[] = {{1000000, 0.004, 0.03}, {1000000, 0.01, 0.04}};
  for (const limited& c : cases) {
    Cnf cnf;
    cnf.num_vars = c.vars;
    for (int v = 1; v < c.vars; v++) cnf.clauses.push_back({-v, v + 1});
    cnf.clauses.push_back({1, c.vars});
    cnf.clauses.push_back({-1, -c.vars});
    cdst::cd_solver s;
    s.init();
    add_cnf(s, cnf);
    s.set_search_time_limit(c.limit_s);
    const std::clock_t start = std::clock();
    const int res = s.solve();
    const double cpu = double(std::clock() - start) / CLOCKS_PER_SEC;
    SCOPED_TRACE(std::to_string(c.vars) + " variables, limit " + std::to_string(c.limit_s));
    if (std::getenv("CDST_LOG")) std::printf("%d %.3f: %d %.4f s cpu\n", c.vars, c.limit_s, res, cpu);
    // the bound leaves room for the clock's granularity and the first steps of the search
    EXPECT_LT(cpu, c.cpu_bound_s);
    EXPECT_TRUE(res == 102 || res == 10) << res;
    if (res == 10) EXPECT_TRUE(cnf_oracle::satisfies(cnf.clauses, model_of(s, c.vars)));
  }
}

}  // namespace

}  // namespace sat_cdst_incremental_test
