// Local search before the search (limit "localsearch"), and the checks of a solve's answer:
// assumptions and constraint in the model, failed assumptions as a core, molten literals and
// the checks against a held expected solution.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "../../runtime/runtime_test_util.hpp"
#include "common/cnf_oracle.hpp"
#include "sat/cdst/cd_solver.hpp"
#include "sat/cdst/cdst_param.hpp"
#include "sat/cdst/external.hpp"
#include "sat/cdst/internal.hpp"

namespace sat_cdst_local_search_test {

namespace {

using Clauses = std::vector<std::vector<int>>;

class cdst_local_search : public rt_test::root_fixture {
 protected:
  void SetUp() override {
    rt_test::root_fixture::SetUp();
    cdst::cdst_param::init_map(params());
    log().set_console_output_level(zr::logs::level_type::info);
  }
};

bool model_satisfies(cdst::cd_solver& s, const Clauses& clauses, int vars) {
  std::vector<int8_t> value(size_t(vars) + 1, -1);
  for (int v = 1; v <= vars; v++) value[size_t(v)] = s.val(v) > 0 ? 1 : -1;
  return cnf_oracle::satisfies(clauses, value);
}

// A solver holding the formula, with the molten-literal checks as asked and the given literals frozen.
std::unique_ptr<cdst::cd_solver> frozen_solver(const Clauses& formula, std::initializer_list<int> frozen,
                                               bool check_frozen = true) {
  cdst::Options o;
  o.check_frozen = check_frozen;
  auto s = std::make_unique<cdst::cd_solver>(o);
  EXPECT_TRUE(s->init());
  for (const auto& c : formula) s->add_clause(c);
  for (int lit : frozen) s->freeze(lit);
  return s;
}

// Random 3-SAT below the threshold, satisfiable (checked by a plain search).
Clauses satisfiable_formula(int vars, double ratio, uint32_t seed) {
  std::mt19937 gen(seed);
  for (;;) {
    cnf_oracle::Cnf cnf = cnf_oracle::random_cnf(gen, vars, int(ratio * vars), 3, 3);
    cdst::cd_solver s;
    s.init();
    for (const auto& c : cnf.clauses) s.add_clause(c);
    if (s.solve() == 10) return cnf.clauses;
  }
}

TEST_F(cdst_local_search, rounds_before_the_search_answer_satisfiable_formulas) {
  const int vars = 150;
  const Clauses clauses = satisfiable_formula(vars, 3.0, 11);
  struct row {
    int rounds;
    bool by_walk;  // answered by local search, before any conflict
  };
  const row rows[] = {{0, false}, {1, true}, {3, true}, {-2, false}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.rounds);
    cdst::Options o;
    o.lucky = false;
    o.check_internal = true;  // the answer's model is checked by the solver too
    cdst::cd_solver s(o);
    ASSERT_TRUE(s.init());
    for (const auto& c : clauses) s.add_clause(c);
    ASSERT_TRUE(s.limit("localsearch", r.rounds));
    rt_test::stdout_capture cap;
    ASSERT_EQ(s.solve(), 10);
    const auto lines = cap.lines();
    cap.restore();
    EXPECT_TRUE(model_satisfies(s, clauses, vars));
    const cdst::InternalState& in = *s.get_internal();
    EXPECT_EQ(rt_test::contains(lines, "Local search determined formula to be satisfiable: SAT (10)"), r.by_walk);
    if (r.by_walk) {
      EXPECT_EQ(in.stats.conflicts, 0);
      EXPECT_GE(in.stats.walk_count, 1);
      EXPECT_GT(in.stats.walk_broken, 0);
      EXPECT_GT(in.stats.walk_ticks, 0);
    } else {
      EXPECT_GT(in.stats.conflicts, 0);
    }
    // The limit holds for one solve only.
    const int64_t walks = in.stats.walk_count;
    s.add_clause(std::vector<int>{1, 2, 3, 4});
    rt_test::stdout_capture again;
    EXPECT_EQ(s.solve(), 10);
    EXPECT_FALSE(rt_test::contains(again.lines(), "Local search determined"));
    EXPECT_GE(in.stats.walk_count, walks);
  }
}

TEST_F(cdst_local_search, inconsistent_assumptions_end_with_their_core) {
  // (-1) fixes 1 false at the root; the assumptions 1 and 2 cannot hold together with it.
  const Clauses clauses = {{-1}, {2, 3}, {-2, 4}, {3, 4, 5}};
  cdst::Options o;
  o.lucky = false;
  o.check_internal = true;  // the core is checked with a fresh solver
  cdst::cd_solver s(o);
  ASSERT_TRUE(s.init());
  for (const auto& c : clauses) s.add_clause(c);
  s.limit("localsearch", 2);
  s.assume(2);
  s.assume(1);
  rt_test::stdout_capture cap;
  EXPECT_EQ(s.solve(), 20);
  const auto lines = cap.lines();
  EXPECT_TRUE(rt_test::contains(lines, "Local search determined assumptions to be inconsistent: UNSAT (20)"));
  EXPECT_TRUE(rt_test::contains(lines, "producing failing assumptions"));
  EXPECT_FALSE(rt_test::contains(lines, "Wrong assumptions do not form a core"));
  EXPECT_TRUE(s.failed(1));
  EXPECT_FALSE(s.failed(2));
  // A constraint turns local search off.
  s.constrain(4);
  s.constrain(5);
  s.constrain(0);
  s.limit("localsearch", 2);
  rt_test::stdout_capture with_constraint;
  EXPECT_EQ(s.solve(), 10);
  EXPECT_FALSE(rt_test::contains(with_constraint.lines(), "Local search determined"));
}

TEST_F(cdst_local_search, walk_over_redundant_clauses_too) {
  // After a search the kept learned clauses take part in the walk only with walk_redundant.
  const Clauses clauses = satisfiable_formula(120, 4.2, 7);
  int64_t broken[2] = {0, 0};
  for (int redundant = 0; redundant < 2; redundant++) {
    cdst::Options o;
    o.lucky = false;
    o.walk_redundant = redundant != 0;
    cdst::cd_solver s(o);
    ASSERT_TRUE(s.init());
    for (const auto& c : clauses) s.add_clause(c);
    ASSERT_EQ(s.solve(), 10);
    const cdst::InternalState& in = *s.get_internal();
    ASSERT_GT(in.stats.learned_clauses, 0);
    const int64_t before = in.stats.walk_broken;
    // Clauses the model falsifies: the walk starts with broken clauses.
    for (int first = 1; first + 2 <= 60; first += 3) {
      std::vector<int> block;
      for (int v = first; v < first + 3; v++) block.push_back(s.val(v) > 0 ? -v : v);
      s.add_clause(block);
    }
    s.limit("localsearch", 1);
    ASSERT_EQ(s.solve(), 10);
    EXPECT_TRUE(model_satisfies(s, clauses, 120));
    broken[redundant] = in.stats.walk_broken - before;
  }
  EXPECT_NE(broken[0], broken[1]);
}

// Planted faults: a model that falsifies an assumption or misses the constraint, and a set
// of failed assumptions that is no core.
TEST_F(cdst_local_search, answer_checks_catch_planted_faults) {
  cdst::Options o;
  o.check_internal = true;
  cdst::cd_solver s(o);
  ASSERT_TRUE(s.init());
  const Clauses clauses = {{1, 2}, {-1, 3}, {2, 3, 4}};
  for (const auto& c : clauses) s.add_clause(c);
  s.assume(-2);
  s.constrain(3);
  s.constrain(4);
  s.constrain(0);
  {
    rt_test::stdout_capture cap;
    ASSERT_EQ(s.solve(), 10);
    EXPECT_FALSE(rt_test::contains(cap.lines(), "falsified"));
  }
  cdst::External& ext = *s.get_external();
  EXPECT_TRUE(ext.check_solve_result(10));
  // The model with variable 2 flipped: the assumption -2 fails.
  ext.model_bits[2] = !ext.model_bits[2];
  {
    rt_test::stdout_capture cap;
    EXPECT_FALSE(ext.check_assumptions_satisfied());
    EXPECT_FALSE(ext.check_solve_result(10));
    EXPECT_TRUE(rt_test::contains(cap.lines(), "assumption <-2> falsified"));
  }
  ext.model_bits[2] = !ext.model_bits[2];
  // Both constraint literals false.
  const bool b3 = ext.model_bits[3], b4 = ext.model_bits[4];
  ext.model_bits[3] = ext.model_bits[4] = false;
  {
    rt_test::stdout_capture cap;
    EXPECT_FALSE(ext.check_constraint_satisfied());
    EXPECT_TRUE(rt_test::contains(cap.lines(), "constraint not satisfied"));
  }
  ext.model_bits[3] = b3;
  ext.model_bits[4] = b4;
  EXPECT_TRUE(ext.check_solve_result(10));

  // Unsatisfiable under the assumptions 1, -3, 4: the core is {1, -3}.
  s.assume(4);
  s.assume(1);
  s.assume(-3);
  ASSERT_EQ(s.solve(), 20);
  EXPECT_TRUE(s.failed(1) && s.failed(-3));
  EXPECT_FALSE(s.failed(4));
  EXPECT_TRUE(ext.check_failing());
  // Planted: only 4 failed, which the original clauses satisfy.
  cdst::InternalState& in = *s.get_internal();
  for (int lit : {1, -3}) in.flags(ext.internal_literal(lit)).failed = 0;
  in.flags(ext.internal_literal(4)).failed |= 1;
  rt_test::stdout_capture cap;
  EXPECT_FALSE(ext.check_failing());
  EXPECT_FALSE(ext.check_solve_result(20));
  EXPECT_TRUE(rt_test::contains(cap.lines(), "Wrong assumptions do not form a core: (10)"));
}

TEST_F(cdst_local_search, molten_literals_are_refused_with_frozen_checks) {
  for (bool check : {false, true}) {
    SCOPED_TRACE(check);
    auto solver = frozen_solver({{1, 2}, {-1, 3}}, {3}, check);
    cdst::cd_solver& s = *solver;
    ASSERT_EQ(s.solve(), 10);
    rt_test::stdout_capture cap;
    s.add_clause(std::vector<int>{3, 4});  // 3 stayed frozen: fine
    EXPECT_FALSE(rt_test::contains(cap.lines(), "molten"));
    s.add_clause(std::vector<int>{-2, 4});  // 2 was not frozen at the solve
    const auto lines = cap.lines();
    EXPECT_EQ(rt_test::contains(lines, "can not reuse molten literal <2>"), check);
    // A formula with a refused literal is never answered. Handing the refused literal on as 0
    // would close the clause before it (here the empty clause): 20 for a satisfiable formula.
    ASSERT_TRUE(cnf_oracle::brute_force_sat(4, {{1, 2}, {-1, 3}, {3, 4}, {-2, 4}}));
    EXPECT_EQ(s.solve(), check ? 101 : 10);
  }
}

// A lookahead or a cube generation melts the unfrozen variables as a solve does: 2, not frozen
// then, is refused afterwards; without the marking (2 4) went in unchecked.
TEST_F(cdst_local_search, lookahead_and_cubes_melt_like_a_solve) {
  for (bool cubes : {false, true}) {
    SCOPED_TRACE(cubes);
    auto solver = frozen_solver({{1, 2}, {-1, 3}}, {3});
    cdst::cd_solver& s = *solver;
    cdst::CubesWithStatus result;
    if (cubes) s.generate_cubes(result, 1, 0);
    else (void)s.lookahead();
    rt_test::stdout_capture cap;
    s.add_clause(std::vector<int>{3, 4});
    s.add_clause(std::vector<int>{-2, 4});
    const auto lines = cap.lines();
    EXPECT_FALSE(rt_test::contains(lines, "can not reuse molten literal <3>"));
    EXPECT_TRUE(rt_test::contains(lines, "can not reuse molten literal <2>"));
  }
}

// A refused assumption or constraint literal reaches the search core as 0, which cuts a
// constraint short: (-1 2) would become (-1), false under the formula's forced 1. The solve that
// refuses takes its assumptions and constraint along, so the next one answers the formula alone.
TEST_F(cdst_local_search, refused_assumptions_go_with_the_refused_solve) {
  const Clauses formula = {{1, 2}, {1, 3}, {1, -3}};  // 1 forced; 2 molten after a solve
  ASSERT_TRUE(cnf_oracle::brute_force_sat(3, {{1, 2}, {1, 3}, {1, -3}, {-1, 2}}));  // the constraint holds
  for (bool constraint : {false, true}) {
    SCOPED_TRACE(constraint);
    auto solver = frozen_solver(formula, {1});
    cdst::cd_solver& s = *solver;
    ASSERT_EQ(s.solve(), 10);
    for (int lit : {-1, 2}) constraint ? s.constrain(lit) : s.assume(lit);
    if (constraint) s.constrain(0);
    EXPECT_EQ(s.solve(), 101);
    ASSERT_EQ(s.solve(), 10);
    EXPECT_TRUE(model_satisfies(s, formula, 3));
  }
}

// A refused constraint literal keeps its constraint's solve refused until that constraint goes, and
// no longer: clearing the assumptions between left the cut constraint (-1) to answer 20 for a
// satisfiable formula plus (-1 2); a cleared or replaced constraint was still refused (101 for 10).
TEST_F(cdst_local_search, a_refused_constraint_literal_goes_with_its_constraint) {
  const Clauses formula = {{1, 2}, {1, 3}, {1, -3}};  // 1 forced; 2 molten after a solve
  for (int step : {0, 1, 2}) {
    SCOPED_TRACE(step);
    auto solver = frozen_solver(formula, {1});
    cdst::cd_solver& s = *solver;
    ASSERT_EQ(s.solve(), 10);
    for (int lit : {-1, 2, 0}) s.constrain(lit);
    if (step == 0) s.reset_assumptions();
    if (step == 1) s.reset_constraint();
    if (step == 2) for (int lit : {1, 0}) s.constrain(lit);
    EXPECT_EQ(s.solve(), step == 0 ? 101 : 10);
  }
}

// The check switches are taken when variables are declared: a switch turned on later counts
// only from the next declaration of a new variable, not from a declaration of known ones.
TEST_F(cdst_local_search, check_switches_are_taken_when_variables_are_declared) {
  for (int declare : {2, 5}) {
    SCOPED_TRACE(declare);
    cdst::cd_solver s;
    ASSERT_TRUE(s.init());
    s.add_clause(std::vector<int>{1, 2});
    s.add_clause(std::vector<int>{-1, 3});
    s.get_internal()->opts.check_frozen = true;
    s.reserve_vars(declare);
    ASSERT_EQ(s.solve(), 10);
    rt_test::stdout_capture cap;
    s.add_clause(std::vector<int>{-2, 4});  // 2 was not frozen at the solve
    EXPECT_EQ(rt_test::contains(cap.lines(), "can not reuse molten literal <2>"), declare > 3);
  }
}

TEST_F(cdst_local_search, learned_clauses_are_checked_against_a_held_solution) {
  // Every model has 1 true: (1 2) (1 -2); the assumption -1 makes the search learn the unit 1.
  const Clauses clauses = {{1, 2}, {1, -2}, {-1, 3}, {3, 4, 5}, {-4, -5}};
  struct row {
    std::vector<signed char> solution;  // by variable 0..5
    bool contradicts;
  };
  const row rows[] = {{{0, 1, 1, 1, -1, 1}, false}, {{0, -1, 1, 1, -1, 1}, true}};
  for (const row& r : rows) {
    ASSERT_EQ(cnf_oracle::satisfies(clauses, std::vector<int8_t>(r.solution.begin(), r.solution.end())),
              !r.contradicts);
    cdst::Options o;
    o.lucky = false;
    cdst::cd_solver s(o);
    ASSERT_TRUE(s.init());
    for (const auto& c : clauses) s.add_clause(c);
    s.get_external()->solution_vector = r.solution;
    s.assume(-1);
    rt_test::stdout_capture cap;
    ASSERT_EQ(s.solve(), 20);
    const auto lines = cap.lines();
    EXPECT_EQ(rt_test::contains(lines, "learned unit <1> contradicts solution"), r.contradicts);
    EXPECT_FALSE(rt_test::contains(lines, "unsatisfied by solution"));
  }
  // An unsatisfiable formula with a held solution: the empty clause is reported.
  cdst::cd_solver u;
  ASSERT_TRUE(u.init());
  for (const auto& c : Clauses{{1, 2}, {1, -2}, {-1, 2}, {-1, -2}}) u.add_clause(c);
  u.get_external()->solution_vector = {0, 1, 1};
  rt_test::stdout_capture cap;
  EXPECT_EQ(u.solve(), 20);
  EXPECT_TRUE(rt_test::contains(cap.lines(), "learned empty clause but got solution"));
}

TEST_F(cdst_local_search, clause_texts_of_the_checks_follow_log_sort) {
  for (bool sorted : {false, true}) {
    cdst::Options o;
    o.log_sort = sorted;
    cdst::cd_solver s(o);
    ASSERT_TRUE(s.init());
    s.add_clause(std::vector<int>{1, 2, 3});
    cdst::External& ext = *s.get_external();
    ext.solution_vector = {0, 1, -1, -1};  // falsifies 3, -1 and 2
    const int lits[] = {ext.internal_literal(3), ext.internal_literal(-1), ext.internal_literal(2)};
    rt_test::stdout_capture cap;
    EXPECT_FALSE(ext.check_solution_on_learned_clause(lits, 3));
    const std::string text = cap.text();
    const std::string expected = sorted ? "{size=3}: -1 2 3 " : "{size=3}: 3 -1 2 ";
    EXPECT_NE(text.find(expected), std::string::npos) << text;
    // a clause beyond the solution's range fails as well
    ext.solution_vector = {0};
    EXPECT_FALSE(ext.check_solution_on_learned_clause(lits, 1));
  }
}

// An assumption on a molten variable reaches the search core as 0, and the search decides that
// 0 as an assumption without end: assuming 2 (molten) and -3 on (1 2) (-1 3) never returned.
// The refused solve takes its limits along as a solve does: the next one is not stopped by them.
TEST_F(cdst_local_search, a_refused_assumption_ends_the_solve_instead_of_the_search) {
  const Clauses formula = {{1, 2}, {-1, 3}};
  auto solver = frozen_solver(formula, {1, 3});
  cdst::cd_solver& s = *solver;
  ASSERT_EQ(s.solve(), 10);
  s.assume(2);
  s.assume(-3);
  ASSERT_TRUE(s.limit("conflicts", 0));  // asked for the refused solve only
  EXPECT_EQ(s.solve(), 101);
  EXPECT_EQ(s.get_internal()->inc.inc_conflicts, -1);
  ASSERT_EQ(s.solve(), 10);
  EXPECT_TRUE(model_satisfies(s, formula, 3));
}

}  // namespace

}  // namespace sat_cdst_local_search_test
