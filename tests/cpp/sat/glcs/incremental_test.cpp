// GLCS as a MaxSAT unit: many limited solves with changing assumptions, clauses and variables,
// cores re-solved alone, budgets, caller phases, and the integer-literal wrapper, all against
// brute force.
#include <gtest/gtest.h>

#include <random>

#include "glcs_util.hpp"
#include "sat/glcs/solver_wrapper.hpp"

namespace sat_glcs_incremental_test {

namespace {

using namespace glcs_test;
using glcs::gs_solver;
using glcs::solver_wrapper;

// Brute force with assumptions given as unit clauses.
bool sat_under(int vars, Clauses clauses, const std::vector<int>& assumptions) {
  // The clause list is taken by value, so the added units never reach the caller's formula; an
  // empty assumption list leaves the plain formula to decide.
  for (int a : assumptions) clauses.push_back({a});
  return brute_force(vars, clauses);
}

// Inverse of to_lit: -3 becomes variable 2 with the sign set, and comes back as -(2 + 1) = -3.
int to_dimacs(Lit p) { return glcs::sign(p) ? -(glcs::var(p) + 1) : glcs::var(p) + 1; }

TEST(glcs_incremental, limited_solves_with_changing_assumptions_and_clauses) {
  std::mt19937 rng(2024);
  int answered = 0, cores = 0;
  for (int round = 0; round < 8; ++round) {
    int vars = 10;
    Cnf cnf = cnf_oracle::random_cnf(rng, vars, 22, 3, 3);
    gs_solver s("unit");
    s.init();
    s.reduce_interval = 20;  // reductions and minimisation between calls
    load(s, vars, cnf.clauses);
    for (int call = 0; call < 60 && s.okay(); ++call) {
      // Calls 3, 10, 17 and so on add a variable until there are 17, which keeps the brute-force
      // check affordable.
      if (call % 7 == 3 && vars < 17) {  // a new variable and clauses using it
        ++vars;
        s.newVar(true, true);
        // vars is already raised, so the second literal is drawn from 1 to vars - 1 and names an
        // older variable, never the new one.
        std::vector<int> c{vars, static_cast<int>(rng() % (vars - 1)) + 1};
        if (rng() % 2) c[1] = -c[1];
        cnf.clauses.push_back(c);
        load(s, vars, {c});
      }
      if (call % 5 == 4) {
        std::vector<int> c = cnf_oracle::random_cnf(rng, vars, 1, 3, 4).clauses[0];
        cnf.clauses.push_back(c);
        load(s, vars, {c});
      }
      std::vector<int> assumptions;
      zr::zr_vector<Lit> as;
      // One to five literals are drawn independently, so repeats and opposite pairs such as 3 and
      // -3 can occur; a pair makes the expected answer 20 whatever the clauses say.
      const int n = 1 + static_cast<int>(rng() % 5);
      for (int i = 0; i < n; ++i) {
        const int d = (static_cast<int>(rng() % vars) + 1) * (rng() % 2 ? 1 : -1);
        assumptions.push_back(d);
        as.push_back(to_lit(d));
      }
      const bool expected = sat_under(vars, cnf.clauses, assumptions);
      const unsigned r = s.solveLimited(as, true, false);
      ASSERT_EQ(r, expected ? 10u : 20u) << "round " << round << " call " << call;
      ++answered;
      if (r == 10) {
        ASSERT_TRUE(model_satisfies(s.get_model(), cnf.clauses));
        for (int a : assumptions) ASSERT_TRUE(model_satisfies(s.get_model(), {{a}}));
      } else if (!s.get_conflict_list().empty()) {
        // the core: negations of assumptions that cannot hold together with the clauses
        std::vector<int> core;
        for (Lit p : s.get_conflict_list()) {
          // The list holds negated assumptions: a failed assumption 4 appears as -4, and negating
          // it again gives the 4 to look for among those passed in.
          const int d = -to_dimacs(p);
          ASSERT_NE(std::find(assumptions.begin(), assumptions.end(), d), assumptions.end());
          core.push_back(d);
        }
        // The core is solved without the other assumptions, so one that left out a needed literal
        // would be satisfiable here.
        ASSERT_FALSE(sat_under(vars, cnf.clauses, core));
        EXPECT_TRUE(s.okay());
        ++cores;
      } else {
        // With no assumption to blame, the clauses alone are contradictory; okay() turns false and
        // ends this round's loop early.
        EXPECT_FALSE(s.okay());
      }
    }
  }
  // At most 8 * 60 = 480 calls are made and rounds may end early; these floors keep the test from
  // passing with hardly any answers or cores checked.
  EXPECT_GT(answered, 300);
  EXPECT_GT(cores, 30);
}

TEST(glcs_incremental, budgets_end_calls_and_the_solver_stays_usable) {
  Cnf php = cnf_oracle::pigeonhole(8);
  gs_solver s("unit");
  s.init();
  load(s, php.num_vars, php.clauses);
  zr::zr_vector<Lit> none;
  for (int i = 0; i < 5; ++i) {
    // The budget is measured against the solver's running conflict total, so 50 is added to the
    // current count; a bare 50 would already be used up after the first call.
    s.conflict_budget = static_cast<int64_t>(s.conflicts) + 50;
    EXPECT_EQ(s.solveLimited(none, true, false), 0u);
    EXPECT_TRUE(s.okay());
  }
  // assumptions that decide the question quickly still get a real answer
  zr::zr_vector<Lit> as{to_lit(1), to_lit(9)};  // pigeon 0 in holes 0 and 0+8... two holes per pigeon are fine
  // The last round's conflict budget is spent, so it has to be lifted before a call can reach a
  // real answer.
  s.budgetOff();
  EXPECT_EQ(s.solveLimited(as, true, false), 20u);  // the formula is unsatisfiable anyway
}

TEST(glcs_incremental, caller_phases_steer_decisions) {
  gs_solver s("unit");
  s.init();
  load(s, 6, {{1, 2, 3, 4, 5, 6}});
  s.setSolutionBasedPhaseSaving(true);
  auto& phases = s.get_user_phase_saving();
  // Entries are indexed from variable 0, which is DIMACS 1. These phases satisfy the single
  // clause, so no conflict disturbs them; the l_Undef entry states no preference, and the model's
  // value at index 3 is left unchecked.
  phases = {l_True, l_False, l_True, l_Undef, l_False, l_True};
  ASSERT_EQ(s.solve_(true, false), 10u);
  EXPECT_EQ(s.get_model()[0], l_True);
  EXPECT_EQ(s.get_model()[1], l_False);
  EXPECT_EQ(s.get_model()[2], l_True);
  EXPECT_EQ(s.get_model()[4], l_False);
  EXPECT_EQ(s.get_model()[5], l_True);
  s.user_phase_clear();
  EXPECT_TRUE(s.get_user_phase_saving().empty());
}

TEST(glcs_wrapper, variables_are_created_on_demand) {
  solver_wrapper w("");
  EXPECT_EQ(w.get_solver()->get_sat_name(), "");
  ASSERT_TRUE(w.init());
  // A wrapper literal is twice the variable index plus the sign: 7 is variable 3 negated, so
  // variables 0 to 3 must exist, four in all.
  w.addClause1(7);
  EXPECT_EQ(w.get_solver()->nVars(), 4);
  EXPECT_EQ(w.get_solver()->get_value_v(7), l_True);
  w.addClause2(2, 5);
  EXPECT_EQ(w.get_solver()->nVars(), 4);
  // The largest code decides the count: 11 belongs to variable 5, which makes six variables.
  w.addClause(zr::zr_vector<int>{0, 2, 4, 11});
  EXPECT_EQ(w.get_solver()->nVars(), 6);
  w.addClause1(-4);  // names no variable: the solver refuses it
  EXPECT_EQ(w.get_solver()->nVars(), 6);
  zr::zr_vector<bool> bools;
  // The conversion loses information: l_Undef becomes false, just like l_False.
  solver_wrapper::lboolsToBools({l_True, l_False, l_Undef}, bools);
  EXPECT_EQ(bools, (zr::zr_vector<bool>{true, false, false}));
  zr::zr_vector<lbool> lb;
  solver_wrapper::bools_to_lbools({true, false}, lb);
  EXPECT_EQ(lb, (zr::zr_vector<lbool>{l_True, l_False}));
}

TEST(glcs_wrapper, time_budgets_follow_the_last_solve) {
  solver_wrapper w("P");
  ASSERT_TRUE(w.init());
  w.addClause2(0, 2);
  auto* s = static_cast<gs_solver*>(w.get_solver().get());
  zr::zr_vector<int> none;
  EXPECT_EQ(w.solve_limited(none, 10.0), 10u);
  // The seconds given are turned into conflict and propagation budgets that remain set after the
  // call; the plain solve below puts both back to -1, meaning no budget.
  EXPECT_EQ(s->conflict_budget, 99999);
  EXPECT_EQ(s->propagation_budget, 10000000);
  EXPECT_EQ(w.solve(), 10u);
  EXPECT_EQ(s->conflict_budget, -1);
  EXPECT_EQ(s->propagation_budget, -1);
  // huge times saturate instead of overflowing
  EXPECT_EQ(w.solve_limited(1e300), 10u);
  EXPECT_GT(s->conflict_budget, 0);
}

// The wrapper's answers, cores and propagation results against brute force.
TEST(glcs_wrapper, answers_cores_and_propagation_match_brute_force) {
  std::mt19937 rng(99);
  for (int k = 0; k < 40; ++k) {
    // Sizes run from 6 to 13 variables, small enough to brute-force each query; k = 9 gives 7
    // variables and 14 + 4 = 18 clauses.
    const int vars = 6 + k % 8;
    Cnf cnf = cnf_oracle::random_cnf(rng, vars, vars * 2 + k % 5, 2, 3);
    solver_wrapper w("Preprocessor");
    ASSERT_TRUE(w.init());
    w.reserve_vars(static_cast<size_t>(vars));
    zr::zr_vector<zr::zr_vector<int>> cls;
    for (const auto& c : cnf.clauses) {
      zr::zr_vector<int> lits;
      for (int d : c) lits.push_back(to_lit(d));
      cls.push_back(lits);
    }
    w.addClauses(cls);
    for (int q = 0; q < 10; ++q) {
      std::vector<int> assumptions;
      zr::zr_vector<int> codes;
      for (int i = 0; i < 3; ++i) {
        const int d = (static_cast<int>(rng() % vars) + 1) * (rng() % 2 ? 1 : -1);
        assumptions.push_back(d);
        codes.push_back(to_lit(d));
      }
      const bool sat = sat_under(vars, cnf.clauses, assumptions);
      // propagation: a conflict proves unsatisfiability, implied literals are entailed
      zr::zr_vector<int> implied;
      // A result of 0 means propagation hit a conflict and 1 that it did not, which alone does not
      // prove satisfiability. Even queries pass mode 0 and odd ones mode 2.
      const int up = w.propagate(codes, implied, q % 2 == 0 ? 0 : 2);
      if (up == 0) EXPECT_FALSE(sat);
      // Under unsatisfiable assumptions every literal is entailed, so the check on implied
      // literals would pass without testing anything.
      if (up == 1 && sat)
        for (int code : implied) EXPECT_FALSE(sat_under(vars, cnf.clauses, [&] {
          auto a = assumptions;
          // An implied literal is entailed exactly when the clauses and assumptions become
          // unsatisfiable once its negation is added.
          a.push_back(-to_dimacs(code));
          return a;
        }()));
      // Repeating the probe must give the same result, so the first one may not leave assignments
      // behind that change the second.
      EXPECT_EQ(w.testUPConflict(codes, 0), up);
      const unsigned r = q % 3 == 0 ? w.solve(codes) : w.solve_limited(codes, 5.0);
      ASSERT_EQ(r, sat ? 10u : 20u);
      if (r == 10) {
        zr::zr_vector<bool> model;
        w.getModel(model);
        // Slot 0 is unused because DIMACS variables start at 1; a variable beyond the end of the
        // model keeps -1, false.
        std::vector<int8_t> value(static_cast<size_t>(vars) + 1, -1);
        for (int v = 1; v <= vars && static_cast<size_t>(v - 1) < model.size(); ++v) value[v] = model[v - 1] ? 1 : -1;
        EXPECT_TRUE(cnf_oracle::satisfies(cnf.clauses, value));
      } else {
        zr::zr_vector<int> core;
        w.getCore(core);
        if (!core.empty()) {
          std::vector<int> neg_core;
          // As with the conflict list, core literals are negated assumptions, so each is flipped
          // back before the brute-force check.
          for (int code : core) neg_core.push_back(-to_dimacs(code));
          EXPECT_FALSE(sat_under(vars, cnf.clauses, neg_core));
        } else {
          break;  // the clauses alone are unsatisfiable: the unit is finished
        }
      }
    }
  }
}

}  // namespace

}  // namespace sat_glcs_incremental_test
