// Answers of the search against independent oracles: every model is checked against every
// clause, every unsatisfiable answer against exhaustive enumeration or a known answer.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "common/cnf_oracle.hpp"
#include "sat/cdst/cd_solver.hpp"
#include "sat/cdst/internal.hpp"

namespace sat_cdst_solve_test {

namespace {

using cnf_oracle::Cnf;

// The name goes into failure messages. The function edits an Options object that the caller has
// just default-constructed, so a table row states only its differences from the defaults.
struct Config {
  const char* name;
  void (*apply)(cdst::Options&);
};

// The lambdas capture nothing, which is what lets them convert to the plain function pointer in
// Config. The first random test picks a row by round number modulo the table size, so adding or
// moving a row changes which formula meets which configuration there.
const Config kConfigs[] = {
    {"default", [](cdst::Options&) {}},
    {"no_chrono", [](cdst::Options& o) { o.chrono_use = false; }},
    {"chrono_always", [](cdst::Options& o) { o.chrono_always = true; }},
    {"stable_only", [](cdst::Options& o) { o.stabilize_only = true; }},
    {"focused_only", [](cdst::Options& o) { o.stabilize = false; }},
    {"no_minimize_no_lucky", [](cdst::Options& o) {
       o.minimize = false;
       o.lucky = false;
       o.bump_reason = false;
     }},
    {"busy", [](cdst::Options& o) {  // restarts, reductions and rephases all the time
       o.lucky = false;
       o.reduce_interval = 3;
       o.rephase_interval = 5;
       o.stabilize_interval = 20;
       o.restart_interval = 1;
       o.restart_margin = 0;
       o.reluctant_period = 4;
       o.shuffle = true;
       o.arena_type = 1;
     }},
    {"busy_arena_queue", [](cdst::Options& o) {
       o.lucky = false;
       o.reduce_interval = 2;
       o.flush_use = true;
       o.flush_init = 10;
       o.rephase_interval = 7;
       o.chrono_level_limit = 1;
       o.phase_use = false;
       o.shuffle = true;
       o.shuffle_random = true;
     }},
};

// Solves through the facade; checks a SAT model against the clauses and returns the status.
int solve_and_check(const Cnf& cnf, const cdst::Options& opts, std::vector<int8_t>* model_out = nullptr) {
  cdst::cd_solver s(opts);
  s.init();
  // Variables are reserved before the clauses because some may occur in no clause at all, yet the
  // model check below asks for a value for each number up to num_vars.
  s.reserve_vars(cnf.num_vars);
  for (const auto& c : cnf.clauses) {
    if (c.empty()) s.add(0);  // add_clause of nothing adds nothing
    else s.add_clause(c);
  }
  int res = s.solve();
  if (res == 10) {
    // Indexed by variable, so slot 0 is padding. Entries are 1 for true and -1 for false.
    std::vector<int8_t> value(size_t(cnf.num_vars) + 1, -1);
    for (int v = 1; v <= cnf.num_vars; v++) {
      // val answers with a signed literal: for variable 3 it must be 3 or -3, and asking for -3
      // must give the opposite sign. Zero would fail the first check, so a model has to be total.
      int x = s.val(v);
      EXPECT_EQ(std::abs(x), v);
      EXPECT_EQ(s.val(-v), -x);
      value[size_t(v)] = x > 0 ? 1 : -1;
    }
    EXPECT_TRUE(cnf_oracle::satisfies(cnf.clauses, value)) << "model falsifies a clause";
    if (model_out) *model_out = value;
  }
  // The status follows the usual SAT convention, 10 for satisfiable and 20 for unsatisfiable. For
  // 20 nothing is checked here; callers must compare it with an oracle.
  return res;
}

TEST(CdstSolve, RandomSmallFormulasAgainstBruteForce) {
  std::mt19937 gen(12345);
  int disagreements = 0, sat = 0, unsat = 0;
  for (int round = 0; round < 2000; round++) {
    int n = 3 + int(gen() % 10);
    // The ratio of clauses to variables runs from 3.00 to 5.99, on both sides of the region where
    // random 3-SAT turns unsatisfiable. With n = 10 and a draw of 126 the product is 42.6, cut to
    // 42 clauses.
    int m = int(double(n) * (3.0 + double(gen() % 300) / 100.0));
    Cnf cnf = cnf_oracle::random_cnf(gen, n, m, 1 + int(gen() % 2), 3 + int(gen() % 2));
    bool expected = cnf_oracle::brute_force_sat(n, cnf.clauses);
    const Config& cfg = kConfigs[size_t(round) % std::size(kConfigs)];
    cdst::Options opts;
    cfg.apply(opts);
    int res = solve_and_check(cnf, opts);
    if (res != (expected ? 10 : 20)) disagreements++;
    EXPECT_EQ(res, expected ? 10 : 20) << "config " << cfg.name << " round " << round;
    (expected ? sat : unsat)++;
  }
  EXPECT_EQ(disagreements, 0);
  // Both answers must turn up often, otherwise a generator that drifted to one side would leave
  // half of the comparison untested.
  EXPECT_GT(sat, 300);
  EXPECT_GT(unsat, 300);
}

TEST(CdstSolve, MediumRandomFormulasEveryConfiguration) {
  // Near the threshold, large enough for restarts, reductions and mode switches to happen.
  std::mt19937 gen(777);
  // One generator serves all rows, so each configuration gets its own six formulas and a new row
  // shifts the formulas of the rows after it.
  for (const Config& cfg : kConfigs) {
    for (int round = 0; round < 6; round++) {
      Cnf cnf = cnf_oracle::random_cnf(gen, 15, 64, 3, 3);
      bool expected = cnf_oracle::brute_force_sat(15, cnf.clauses);
      cdst::Options opts;
      cfg.apply(opts);
      EXPECT_EQ(solve_and_check(cnf, opts), expected ? 10 : 20) << cfg.name;
    }
  }
}

// Frequent rephasing runs the local-search walker inside the search; answers stay right
// (models checked, unsatisfiable answers against the search without the walker).
TEST(CdstSolve, WalkerRephasing) {
  std::mt19937 gen(4711);
  int64_t walks = 0;
  for (int round = 0; round < 12; round++) {
    Cnf cnf = cnf_oracle::random_cnf(gen, 60, 256, 3, 3);
    cdst::Options opts;
    opts.lucky = false;
    opts.rephase_interval = 2;
    opts.stabilize_interval = 30;
    opts.walk_min_eff = 2000;
    // Copied after the other options are set, so the two solvers differ in walk_use alone. With 60
    // variables enumeration is out of reach, and the run without the walker supplies the expected
    // answer.
    cdst::Options plain = opts;
    plain.walk_use = false;
    int expected = solve_and_check(cnf, plain);
    cdst::cd_solver s(opts);
    s.init();
    for (const auto& c : cnf.clauses) s.add_clause(c);
    int res = s.solve();
    EXPECT_EQ(res, expected);
    if (res == 10) {
      std::vector<int8_t> value(61);
      for (int v = 1; v <= 60; v++) value[size_t(v)] = s.val(v) > 0 ? 1 : -1;
      EXPECT_TRUE(cnf_oracle::satisfies(cnf.clauses, value));
    }
    walks += s.get_internal()->stats.walk_count;
  }
  // Without at least one walk the comparison above would say nothing about the walker.
  EXPECT_GT(walks, 0);
}

TEST(CdstSolve, PigeonholeIsUnsatisfiableInEveryConfiguration) {
  for (const Config& cfg : kConfigs) {
    cdst::Options opts;
    cfg.apply(opts);
    EXPECT_EQ(solve_and_check(cnf_oracle::pigeonhole(6), opts), 20) << cfg.name;
  }
}

TEST(CdstSolve, EdgeFormulas) {
  cdst::Options opts;
  Cnf empty;
  EXPECT_EQ(solve_and_check(empty, opts), 10);  // no clauses: satisfiable
  Cnf vars_only;
  vars_only.num_vars = 5;
  EXPECT_EQ(solve_and_check(vars_only, opts), 10);
  Cnf empty_clause;
  empty_clause.num_vars = 2;
  empty_clause.clauses = {{1, 2}, {}};
  EXPECT_EQ(solve_and_check(empty_clause, opts), 20);
  Cnf units;
  units.num_vars = 3;
  // Propagation alone refutes this: 1 forces 2, 2 forces 3, and then both literals of the last
  // clause are false.
  units.clauses = {{1}, {-1, 2}, {-2, 3}, {-3, -1}};
  EXPECT_EQ(solve_and_check(units, opts), 20);
  Cnf taut;
  taut.num_vars = 2;
  // The first clause is always true and the second repeats a literal. The unit makes 2 false,
  // which leaves -1 as the only way to satisfy the second clause, so the model is both variables
  // false.
  taut.clauses = {{1, -1}, {2, 2, -1}, {-2}};
  EXPECT_EQ(solve_and_check(taut, opts), 10);
}

// The public instances with known answers; only the quick ones (the hard set is benched).
TEST(CdstSolve, SharedInstancesMatchKnownAnswers) {
  std::string dir = PLIVEX_TEST_DATA_DIR;
  std::ifstream answers(dir + "/answers.csv");
  ASSERT_TRUE(answers.good());
  std::string line;
  int checked = 0;
  while (std::getline(answers, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::stringstream ss(line);
    std::string file, kind, answer;
    std::getline(ss, file, ',');
    std::getline(ss, kind, ',');
    std::getline(ss, answer, ',');
    // rfind with start position 0 is a prefix test, so rows outside sat/ are passed over, as is a
    // heading row that does not begin that way.
    if (file.rfind("sat/", 0) != 0 || file.find("/hard/") != std::string::npos) continue;
    // the larger random instances take seconds each: they are benched, not tested
    bool slow = false;
    for (const char* big : {"250", "225", "200", "175", "php-10-9"}) slow |= file.find(big) != std::string::npos;
    if (slow) continue;
    if (answer != "SAT" && answer != "UNSAT") continue;
    Cnf cnf;
    ASSERT_TRUE(cnf_oracle::read_dimacs(dir + "/" + file, cnf)) << file;
    EXPECT_EQ(solve_and_check(cnf, cdst::Options()), answer == "SAT" ? 10 : 20) << file;
    checked++;
  }
  // A lower bound on the instances solved, so that a changed list or filter cannot empty the test
  // unnoticed.
  EXPECT_GE(checked, 14);
}

}  // namespace

}  // namespace sat_cdst_solve_test
