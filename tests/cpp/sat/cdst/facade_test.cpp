// The facade's state machine, option access, answers and the extension stack.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "common/cnf_oracle.hpp"
#include "common/log_capture.hpp"
#include "sat/cdst/cd_solver.hpp"
#include "sat/cdst/external.hpp"
#include "sat/cdst/internal.hpp"

namespace sat_cdst_facade_test {

namespace {

TEST(CdstFacade, LifeCycleAndStates) {
  cdst::cd_solver s;
  EXPECT_EQ(s.get_state(), 0);
  EXPECT_FALSE(s.add(1));  // not initialised
  s.init();
  EXPECT_EQ(s.get_state(), cdst::CONFIGURING);
  EXPECT_TRUE(s.set("cdst.restart_interval", 5));
  EXPECT_EQ(s.get("cdst.restart_interval"), 5);
  EXPECT_FALSE(s.set("cdst.no_such_option", 1));
  EXPECT_FALSE(s.add(INT_MIN));
  EXPECT_EQ(s.get_state(), cdst::CONFIGURING);
  s.add(1);
  EXPECT_EQ(s.get_state(), cdst::ADDING);
  EXPECT_EQ(s.solve(), 0);  // clause still open
  EXPECT_FALSE(s.set("cdst.restart_interval", 6));  // only right after init
  s.add(-2);
  s.add(0);
  EXPECT_EQ(s.get_state(), cdst::UNKNOWN);
  EXPECT_EQ(s.solve(), 10);
  EXPECT_EQ(s.get_state(), cdst::SATISFIED);
  EXPECT_EQ(std::abs(s.val(1)), 1);
  EXPECT_EQ(s.val(-1), -s.val(1));
  EXPECT_EQ(s.val(0), 0);
  EXPECT_EQ(s.val(5), -5);  // beyond the largest variable: false
  EXPECT_EQ(s.val(-5), 5);
  EXPECT_FALSE(s.failed(1));  // only in UNSATISFIED
  s.assume(-1);
  s.assume(2);
  EXPECT_EQ(s.solve(), 20);
  EXPECT_EQ(s.get_state(), cdst::UNSATISFIED);
  EXPECT_TRUE(s.failed(-1));
  EXPECT_TRUE(s.failed(2));
  s.add_clause({3, 4});
  EXPECT_EQ(s.get_state(), cdst::UNKNOWN);
  EXPECT_FALSE(s.failed(-1));
  EXPECT_EQ(s.solve(), 10);
  EXPECT_FALSE(s.assume(0));
  EXPECT_FALSE(s.add_clause(nullptr, 3));
  int none = 0;
  EXPECT_FALSE(s.add_clause(&none, 0));
  const int two_clauses[] = {5, 0, 6};
  EXPECT_TRUE(s.add_clause(two_clauses, 3));
  EXPECT_EQ(s.solve(), 10);
  EXPECT_GT(s.val(5), 0);
  EXPECT_GT(s.val(6), 0);
  EXPECT_EQ(s.fixed(5), 1);
  s.reserve_vars(100);
  EXPECT_EQ(s.vars(), 100);
  EXPECT_TRUE(cdst::cd_solver::is_valid_limit("conflicts"));
  EXPECT_FALSE(cdst::cd_solver::is_valid_limit("seconds"));
  EXPECT_FALSE(s.configure("plain"));  // not in CONFIGURING any more
  s.init();
  EXPECT_TRUE(s.configure("plain"));
  EXPECT_TRUE(s.configure("default"));
  EXPECT_FALSE(s.configure("nonsense"));
  EXPECT_FALSE(s.set_state(cdst::READY));
}

// The one- to four-literal forms of add_clause each add one whole clause: random formulas built
// with them answer as brute force does; a refused literal leaves the others and the clause.
TEST(CdstFacade, FixedArityClauses) {
  std::mt19937 gen(3);
  for (int round = 0; round < 40; round++) {
    cnf_oracle::Cnf cnf = cnf_oracle::random_cnf(gen, 8, 14 + int(gen() % 20), 1, 4);
    cdst::cd_solver s;
    s.init();
    EXPECT_TRUE(s.reserve_vars(cnf.num_vars));
    for (const auto& c : cnf.clauses) {
      switch (c.size()) {
        case 1: EXPECT_TRUE(s.add_clause(c[0])); break;
        case 2: EXPECT_TRUE(s.add_clause(c[0], c[1])); break;
        case 3: EXPECT_TRUE(s.add_clause(c[0], c[1], c[2])); break;
        default: EXPECT_TRUE(s.add_clause(c[0], c[1], c[2], c[3])); break;
      }
      EXPECT_EQ(s.get_state(), cdst::UNKNOWN);
    }
    EXPECT_EQ(s.solve(), cnf_oracle::brute_force_sat(cnf.num_vars, cnf.clauses) ? 10 : 20);
  }
  cdst::cd_solver s;
  s.init();
  EXPECT_FALSE(s.add_clause(INT_MIN, -1));  // (-1) is added all the same
  EXPECT_TRUE(s.add_clause(1, 2, 3));
  EXPECT_EQ(s.solve(), 10);
  EXPECT_LT(s.val(1), 0);
}

// The clause database as text: root units, live clauses with sorted literals (negative before
// positive of one variable), then the assumptions; the clause text names glue, id and size.
TEST(CdstFacade, DatabaseTexts) {
  cdst::cd_solver s;
  s.init();
  s.add_clause({2, 1});
  s.add_clause({3, -2, -1, 2});
  s.add_clause({-4, 3});
  s.add_clause({4});
  cdst::InternalState* in = s.get_internal();
  in->assume(-1);
  s.dump_cnf();
  // the tautology is dropped; 4 and, through -4 | 3, 3 are root units
  EXPECT_EQ(in->dump(), "p cnf 4 5\n3 0\n4 0\n1 2 0\n3 -4 0\n-1 0\n");
  std::string all;
  in->all_clauses_to_string(all);
  EXPECT_EQ(all, "p cnf 4 2 \n1 2 0\n3 -4 0\n");
  EXPECT_STREQ(in->clauses[0]->to_string(true), " [ci=1] {size=2}: 1 2 ");
  in->clauses[0]->redundant = true;
  in->clauses[0]->glue = 2;
  EXPECT_STREQ(in->clauses[0]->to_string(false), "glue <2> redundant [ci=1] {size=2}: 2 1 ");
  in->clauses[0]->redundant = false;
  in->reset_assumptions();
}

// Which entries of the extension stack come back: tainted ones (all with cdst.restore_all),
// and with cdst.restore_flush an entry whose clause is satisfied at the root is dropped even
// when tainted. Entries: A = {5, 6} (5 is a root unit) with witness 6, B = {1, 7} with
// witness 7, C = {2, 8} with witness 8; the new clause {-6, -7, 9} taints A and B.
TEST(CdstFacade, RestoringExtensionStackEntries) {
  struct row {
    int all;
    bool flush;
    std::vector<int> kept_witnesses;
    bool b_back, c_back;
  };
  const row rows[] = {
      {0, false, {8}, true, false},
      {0, true, {8}, true, false},
      {1, false, {}, true, true},
      {1, true, {}, true, true},
  };
  for (const row& r : rows) {
    cdst::Options o;
    o.restore_all = r.all;
    o.restore_flush = r.flush;
    cdst::cd_solver s(o);
    s.init();
    s.add_clause({1, 2});
    s.add_clause({3, 4});
    s.add_clause({5});
    s.reserve_vars(9);
    ASSERT_EQ(s.solve(), 10);
    cdst::External& ext = *s.get_external();
    for (const auto& [lits, w] : std::vector<std::pair<std::vector<int>, int>>{{{5, 6}, 6}, {{1, 7}, 7}, {{2, 8}, 8}}) {
      cdst::raw_clause c, wit;
      c.literals = lits;
      wit.literals = {w};
      ext.push_external_clause_and_witness_on_extension_stack(c, wit);
    }
    s.add_clause({-6, -7, 9});
    ext.do_restore_clauses();
    std::vector<int> witnesses;
    for (size_t k = 0; k < ext.extension_stack.size();) {
      k++;
      while (ext.extension_stack[k]) witnesses.push_back(ext.extension_stack[k++]);
      k++;
      while (k < ext.extension_stack.size() && ext.extension_stack[k]) k++;
    }
    EXPECT_EQ(witnesses, r.kept_witnesses) << r.all << r.flush;
    std::string text;
    cdst::ClauseStringWriter writer(text);
    s.traverse_clauses(writer);
    EXPECT_EQ(text.find("1 7 0") != std::string::npos || text.find("7 1 0") != std::string::npos, r.b_back) << text;
    EXPECT_EQ(text.find("2 8 0") != std::string::npos || text.find("8 2 0") != std::string::npos, r.c_back) << text;
    EXPECT_FALSE(ext.is_witness(6));
    EXPECT_FALSE(ext.is_witness(7));
    EXPECT_EQ(ext.is_witness(8), !r.kept_witnesses.empty());
    EXPECT_EQ(s.solve(), 10);
  }
}

// A restored clause that uses the negation of a kept entry's witness brings that entry back
// too: {3} (witness 3) and {-3, 4} (witness 4) were removed; the new clause {-4} restores
// {-3, 4}, whose -3 then needs {3} back, and the formula is unsatisfiable.
TEST(CdstFacade, RestoringFollowsTaintOfRestoredClauses) {
  cdst::cd_solver s;
  s.init();
  s.add_clause({1, 2});
  s.reserve_vars(4);
  ASSERT_EQ(s.solve(), 10);
  cdst::External& ext = *s.get_external();
  for (const auto& [lits, w] : std::vector<std::pair<std::vector<int>, int>>{{{3}, 3}, {{-3, 4}, 4}}) {
    cdst::raw_clause c, wit;
    c.literals = lits;
    wit.literals = {w};
    ext.push_external_clause_and_witness_on_extension_stack(c, wit);
  }
  s.add_clause({-4});
  EXPECT_EQ(s.solve(), 20);
  EXPECT_TRUE(ext.extension_stack.empty());
}

// With frozen semantics checked, an eliminated variable is molten after the solve; a clause the
// solver restores later (here all of them, restore_all 2) still holds it. Refusing it there
// restored (2) instead of (1 2), and with (-2) added the formula was answered 20.
TEST(CdstFacade, RestoredClausesKeepTheirMoltenLiterals) {
  const std::vector<std::vector<int>> cnf = {{1, 2}, {-1, 3}, {2, 3, 4}, {-2, -3, 4}, {-2}};
  ASSERT_TRUE(cnf_oracle::brute_force_sat(4, cnf));
  cdst::Options o;
  o.check_frozen = true;
  o.restore_all = 2;
  cdst::cd_solver s(o);
  s.init();
  for (size_t i = 0; i + 1 < cnf.size(); i++) s.add_clause(cnf[i]);
  for (int v : {2, 3, 4}) s.freeze(v);
  s.limit("preprocessing", 2);
  ASSERT_EQ(s.solve(), 10);
  ASSERT_EQ(s.get_internal()->stats.eliminated, 1);  // variable 1
  s.add_clause(cnf.back());
  ASSERT_EQ(s.solve(), 10);
  std::vector<int8_t> value(5, 0);
  for (int v = 1; v <= 4; v++) value[size_t(v)] = s.val(v) > 0 ? 1 : -1;
  EXPECT_TRUE(cnf_oracle::satisfies(cnf, value));
}

TEST(CdstFacade, HugeVariableIndexIsRefused) {
  cdst::cd_solver s;
  s.init();
  EXPECT_FALSE(s.add(INT_MAX));
  s.add(0);
  EXPECT_FALSE(s.get_external()->max_var > cdst::External::max_external_var);
  s.add_clause({1, 2});
  EXPECT_EQ(s.solve(), 101);  // the formula is incomplete: an error, never an answer

  cdst::cd_solver t;
  t.init();
  t.add_clause({1, 2});
  t.assume(cdst::External::max_external_var + 1);
  EXPECT_EQ(t.solve(), 101);  // a refused assumption is an error for that solve only
  EXPECT_EQ(t.solve(), 10);
}

TEST(CdstFacade, FlipKeepsModels) {
  std::mt19937 gen(8);
  for (int round = 0; round < 30; round++) {
    cnf_oracle::Cnf cnf = cnf_oracle::random_cnf(gen, 12, 30, 2, 3);
    cdst::cd_solver s;
    s.init();
    for (auto& c : cnf.clauses) s.add_clause(c);
    if (s.solve() != 10) continue;
    for (int v = 1; v <= 12; v++) {
      bool can = s.flippable(v);
      int before = s.val(v);
      bool did = s.flip(v);
      EXPECT_EQ(can, did);
      std::vector<int8_t> value(13);
      for (int u = 1; u <= 12; u++) value[size_t(u)] = s.val(u) > 0 ? 1 : -1;
      EXPECT_TRUE(cnf_oracle::satisfies(cnf.clauses, value));
      if (did) {
        EXPECT_EQ(s.val(v), -before);
      }
    }
  }
}

// A flip moves the watches of the literal that turns false to a true literal: left on two false
// literals, (1 2 3) in the model 1 -2 3 let 3 be flipped after 1 as well, and the "model" -1 -2 -3
// falsified it.
TEST(CdstFacade, FlipsInARowKeepTheModel) {
  cdst::Options o;
  o.lucky = false;
  cdst::cd_solver s(o);
  s.init();
  s.add_clause({1, 2, 3});
  for (int lit : {1, -2, 3}) s.do_phase(lit);
  ASSERT_EQ(s.solve(), 10);
  ASSERT_EQ(std::vector<int>({s.val(1), s.val(2), s.val(3)}), std::vector<int>({1, -2, 3}));
  EXPECT_TRUE(s.flip(1));
  EXPECT_FALSE(s.flippable(3));
  EXPECT_FALSE(s.flip(3));
  std::vector<int8_t> value{0};
  for (int v = 1; v <= 3; v++) value.push_back(int8_t(s.val(v) > 0 ? 1 : -1));
  EXPECT_TRUE(cnf_oracle::satisfies({{1, 2, 3}}, value));
}

TEST(CdstFacade, ExtensionStackReplay) {
  cdst::cd_solver s;
  s.init();
  s.add_clause({-1, -2});  // gives variables 1 and 2 internal counterparts
  ASSERT_EQ(s.solve(), 10);
  cdst::External& ext = *s.get_external();
  // entry 0, a, 0, a, b with a = 1, b = 2: flips 1 when both are false
  cdst::raw_clause clause, witness;
  clause.literals = {1, 2};
  witness.literals = {1};
  ext.push_external_clause_and_witness_on_extension_stack(clause, witness);
  ext.reset_extended();
  ext.extend();
  EXPECT_TRUE(ext.literal_value(1) > 0 || ext.literal_value(2) > 0);
  EXPECT_TRUE(ext.is_witness(1));

  struct Collect : cdst::WitnessIterator {
    std::vector<std::pair<std::vector<int>, std::vector<int>>> seen;
    bool witness(const cdst::raw_clause& c, const cdst::raw_clause& w) override {
      seen.emplace_back(c.literals, w.literals);
      return true;
    }
  };
  cdst::raw_clause c2, w2;
  c2.literals = {3};
  w2.literals = {4};
  ext.push_external_clause_and_witness_on_extension_stack(c2, w2);
  Collect fwd, bwd;
  EXPECT_TRUE(ext.traverse_witnesses_forward(fwd));
  EXPECT_TRUE(ext.traverse_witnesses_backward(bwd));
  ASSERT_EQ(fwd.seen.size(), 2u);
  ASSERT_EQ(bwd.seen.size(), 2u);
  EXPECT_EQ(fwd.seen[0].first, (std::vector<int>{1, 2}));
  EXPECT_EQ(fwd.seen[0].second, (std::vector<int>{1}));
  EXPECT_EQ(bwd.seen[0].first, (std::vector<int>{3}));
  EXPECT_EQ(bwd.seen[1].second, (std::vector<int>{1}));
}

TEST(CdstFacade, ClauseTraversalSkipsRootSatisfied) {
  cdst::cd_solver s;
  s.init();
  s.add_clause({1});
  s.add_clause({1, 2, 3});
  s.add_clause({-1, 2, 3});
  s.add_clause({4, 5});
  ASSERT_EQ(s.solve(), 10);
  struct Collect : cdst::ClauseIterator {
    std::vector<std::vector<int>> seen;
    bool clause(const cdst::raw_clause& c) override {
      seen.push_back(c.literals);
      return true;
    }
  } it;
  EXPECT_TRUE(s.traverse_clauses(it));
  for (auto& c : it.seen) {
    for (int lit : c) EXPECT_NE(std::abs(lit), 1);
  }
}

TEST(CdstInternal, RadixHeapPopsInOrder) {
  cdst::Reap r;
  for (unsigned v : {5u, 3u, 7u}) r.push(v);
  EXPECT_EQ(r.pop(), 3u);
  EXPECT_EQ(r.pop(), 5u);
  r.push(5);
  EXPECT_EQ(r.pop(), 5u);
  EXPECT_EQ(r.pop(), 7u);
  EXPECT_TRUE(r.empty());
  r.clear();
  r.push(1);
  EXPECT_EQ(r.pop(), 1u);
}

TEST(CdstInternal, CapacityGrowth) {
  cdst::InternalState s;
  s.init_vars(1);
  EXPECT_EQ(s.var_capacity, 2);
  s.init_vars(1);
  cdst::InternalState t;
  t.init_vars(9);  // capacity 10
  ASSERT_EQ(t.var_capacity, 10);
  t.init_vars(20);
  EXPECT_EQ(t.var_capacity, 28);
  // a capacity of 1 (compaction leaves it when no variable survives) must still grow: 1.4
  // rounds back to 1
  cdst::InternalState u;
  u.enlarge(0);
  ASSERT_EQ(u.var_capacity, 1);
  u.init_vars(1);
  EXPECT_GT(u.var_capacity, 1);
}

}  // namespace

// Sizing the tables and watch lists for the whole input before adding it must not change the
// search: same internal numbering, same answer and counters; a stream naming an undeclared
// variable leaves the sizing to growth.
TEST(CdstFacade, WatchReservationKeepsTheSearch) {
  std::mt19937 gen(11);
  for (int round = 0; round < 6; round++) {
    const int n = 40 + 10 * round;
    cnf_oracle::Cnf cnf = cnf_oracle::random_cnf(gen, n, int(4.2 * n), 2, 4);
    // variables first seen out of order: internal numbers differ from the external ones
    std::vector<int> stream;
    for (auto it = cnf.clauses.rbegin(); it != cnf.clauses.rend(); ++it) {
      stream.insert(stream.end(), it->begin(), it->end());
      stream.push_back(0);
    }
    if (round == 5) stream.insert(stream.begin(), {n + 3, 0});  // undeclared: no sizing
    std::vector<int64_t> conflicts;
    std::vector<std::vector<int>> numbering;
    for (int reserve = 0; reserve < 2; reserve++) {
      cdst::cd_solver s;
      s.init();
      s.reserve_vars(n);
      if (reserve) s.reserve_watches(stream.data(), stream.size());
      for (int lit : stream) ASSERT_TRUE(s.add(lit));
      // sized once: no growth slack in the variable tables
      if (reserve && round < 5) EXPECT_LE(s.get_internal()->var_capacity, n + 1);
      const int res = s.solve();
      ASSERT_TRUE(res == 10 || res == 20);
      if (res == 10) {
        std::vector<int8_t> value(size_t(n) + 4, -1);
        for (int v = 1; v <= s.vars(); v++) value[size_t(v)] = s.val(v) > 0 ? 1 : -1;
        EXPECT_TRUE(cnf_oracle::satisfies(cnf.clauses, value));
      }
      conflicts.push_back(s.get_internal()->stats.conflicts);
      const cdst::InternalState* in = s.get_internal();
      numbering.emplace_back(in->i2e.begin(), in->i2e.begin() + in->max_var + 1);
    }
    EXPECT_EQ(conflicts[0], conflicts[1]) << "round " << round;
    EXPECT_EQ(numbering[0], numbering[1]) << "round " << round;
  }
}

// Reserving millions of variables fills the unit's tables for a quarter of a second: a stop asked
// between the steps of that filling ends it there, with the variables of the steps done declared,
// and the unit then takes clauses on any variable and searches as one never stopped.
TEST(CdstFacade, ReservationStopsWhereAsked) {
  const int n = 300000;
  int asks = 0;  // the stop's questions over a whole reservation
  {
    cdst::cd_solver s;
    s.init();
    ASSERT_TRUE(s.reserve_vars(n, [&] { return ++asks < 0; }));
    ASSERT_EQ(s.vars(), n);
    ASSERT_GT(asks, 4);
  }
  // 8 variables: 1-4 as they are, 5-8 the last four of the reservation
  std::mt19937 gen(5);
  const cnf_oracle::Cnf cnf = cnf_oracle::random_cnf(gen, 8, 30, 1, 3);
  auto lit = [&](int l) { return std::abs(l) <= 4 ? l : (l > 0 ? l + n - 8 : l - n + 8); };
  struct stopped {
    int declared;  // variables reserved before, without a stop
    int stop_at;   // the question answered true
  };
  const stopped cases[] = {{0, 1}, {0, asks / 2}, {0, asks}, {0, asks + 1}, {1000, 1}};
  for (const stopped& c : cases) {
    SCOPED_TRACE("declared " + std::to_string(c.declared) + ", stopped at question " + std::to_string(c.stop_at));
    cdst::cd_solver s;
    s.init();
    if (c.declared) s.reserve_vars(c.declared);
    int asked = 0;
    const bool whole = s.reserve_vars(n, [&] { return ++asked >= c.stop_at; });
    EXPECT_LE(asked, c.stop_at);
    if (c.declared == 0 && c.stop_at > asks) {
      EXPECT_TRUE(whole);
      EXPECT_EQ(s.vars(), n);
    } else {
      EXPECT_FALSE(whole);
      EXPECT_GE(s.vars(), c.declared);
      EXPECT_LT(s.vars(), n);
    }
    for (const auto& cl : cnf.clauses) {
      for (int l : cl) ASSERT_TRUE(s.add(lit(l)));
      ASSERT_TRUE(s.add(0));
    }
    EXPECT_EQ(s.vars(), n);
    const int res = s.solve();
    EXPECT_EQ(res, cnf_oracle::brute_force_sat(cnf.num_vars, cnf.clauses) ? 10 : 20);
    if (res == 10) {
      std::vector<int8_t> value(9, -1);
      for (int v = 1; v <= 8; v++) value[size_t(v)] = s.val(lit(v)) > 0 ? 1 : -1;
      EXPECT_TRUE(cnf_oracle::satisfies(cnf.clauses, value));
    }
  }
}

// A reservation stopped between two of its tables leaves none longer than another: with the saved
// phases grown and the walk's phases not, the first walk of a search over the variables declared
// before copied 66,537 entries into a table of 1,001 (a heap overflow). Each question in turn stops
// it; walks come early and often.
TEST(CdstFacade, AStoppedReservationLeavesTheUnitSearchable) {
  const int n = 300000;
  int asks = 0;
  {
    cdst::cd_solver s;
    s.init();
    s.reserve_vars(1000);
    ASSERT_TRUE(s.reserve_vars(n, [&] { return ++asks < 0; }));
  }
  // 150 variables, 630 3-clauses each met by a hidden assignment: satisfiable, and hard enough to rephase
  std::mt19937 gen(7);
  std::vector<int8_t> hidden(151);
  for (int v = 1; v <= 150; v++) hidden[size_t(v)] = gen() % 2 ? 1 : -1;
  std::vector<std::vector<int>> clauses;
  while (clauses.size() < 630) {
    std::vector<int> c;
    for (int i = 0; i < 3; i++) c.push_back(int(1 + gen() % 150) * (gen() % 2 ? 1 : -1));
    if (cnf_oracle::satisfies({c}, hidden)) clauses.push_back(c);
  }
  for (int k = 1; k <= asks; ++k) {
    SCOPED_TRACE("stopped at question " + std::to_string(k));
    cdst::cd_solver s;
    s.init();
    ASSERT_TRUE(s.set("rephase_interval", 1) && s.set("walk_min_eff", 1000000));
    s.reserve_vars(1000);
    int asked = 0;
    EXPECT_FALSE(s.reserve_vars(n, [&] { return ++asked >= k; }));
    const auto* in = s.get_internal();
    EXPECT_EQ(in->phases_saved.size(), in->phases_walk.size());
    EXPECT_EQ(in->phases_saved.size(), in->vtab.size());
    for (const auto& cl : clauses) {
      for (int l : cl) ASSERT_TRUE(s.add(l));
      ASSERT_TRUE(s.add(0));
    }
    ASSERT_EQ(s.solve(), 10);
    std::vector<int8_t> value(151, -1);
    for (int v = 1; v <= 150; v++) value[size_t(v)] = s.val(v) > 0 ? 1 : -1;
    EXPECT_TRUE(cnf_oracle::satisfies(clauses, value));
  }
}

// The counts of active variables and of irredundant and redundant clauses: before a search they
// follow the added clauses and units; after one they match the search core's clause list.
TEST(CdstFacade, ActiveAndClauseCounts) {
  cdst::cd_solver s;
  EXPECT_EQ(s.active(), 0);  // not initialised: the invalid-state message and 0
  ASSERT_TRUE(s.init());
  for (const auto& c : std::vector<std::vector<int>>{{1, 2, 3}, {-1, 2}, {2, -3}, {1, -2, 3}}) s.add_clause(c);
  EXPECT_EQ(s.active(), 3);
  EXPECT_EQ(s.irredundant(), 4);
  EXPECT_EQ(s.redundant(), 0);
  s.add_clause(std::vector<int>{-4});  // a unit: variable 4 is fixed, not active
  EXPECT_EQ(s.active(), 3);
  EXPECT_EQ(s.irredundant(), 4);

  std::mt19937 gen(12);
  cdst::cd_solver h;
  ASSERT_TRUE(h.init());
  for (const auto& c : cnf_oracle::random_cnf(gen, 120, 500, 3, 3).clauses) h.add_clause(c);
  ASSERT_NE(h.solve(), 0);
  int64_t redundant = 0, irredundant = 0;
  for (const cdst::Clause* c : h.get_internal()->clauses)
    if (!c->garbage) (c->redundant ? redundant : irredundant)++;
  EXPECT_GT(h.get_internal()->stats.conflicts, 0);
  EXPECT_EQ(h.redundant(), redundant);
  EXPECT_EQ(h.irredundant(), irredundant);
  int64_t active = 0;
  for (int v = 1; v <= h.get_internal()->max_var; v++) active += h.get_internal()->flags(v).active();
  EXPECT_EQ(h.active(), active);
}

// A literal whose own slot is a witness literal is not flipped: the model's extension decides
// its value, so a flip reported as done would be undone there.
TEST(CdstFacade, WitnessLiteralsAreNotFlipped) {
  cdst::cd_solver s;
  ASSERT_TRUE(s.init());
  s.add_clause(1, 2);
  s.add_clause(2);
  ASSERT_EQ(s.solve(), 10);
  const int l = s.val(1);
  ASSERT_TRUE(s.flippable(l));  // variable 1 is free in the formula
  cdst::raw_clause c, w;
  c.literals = {l, 2};
  w.literals = {l};
  s.get_external()->push_external_clause_and_witness_on_extension_stack(c, w);
  ASSERT_TRUE(s.is_witness(l));
  EXPECT_FALSE(s.flippable(l));
  EXPECT_FALSE(s.flip(l));
  EXPECT_EQ(s.val(1), l);
}

// Deleting an irredundant clause marks its variables for elimination and the opposite literals
// for blocking; each mark counts once, when it is newly set, and makes those steps due again.
TEST(CdstInternal, DeletedClausesCountNewMarks) {
  cdst::cd_solver s;
  ASSERT_TRUE(s.init());
  s.add_clause(1, 2, 3);
  s.add_clause(1, -2);
  cdst::InternalState& in = *s.get_internal();
  for (int v = 1; v <= 3; v++) in.flags(v).elim = false, in.flags(v).block = 0;
  std::vector<cdst::Clause*> cs;
  for (cdst::Clause* c : in.clauses) cs.push_back(c);
  ASSERT_EQ(cs.size(), 2u);
  if (cs[0]->size != 3) std::swap(cs[0], cs[1]);
  const int64_t elim = in.stats.mark_elim, block = in.stats.mark_block;
  in.mark_garbage(*cs[0]);  // 1 2 3: three new elimination and three new blocking marks
  EXPECT_EQ(in.stats.mark_elim - elim, 3);
  EXPECT_EQ(in.stats.mark_block - block, 3);
  in.mark_garbage(*cs[1]);  // 1 -2: only the blocking mark of -2's opposite side is new
  EXPECT_EQ(in.stats.mark_elim - elim, 3);
  EXPECT_EQ(in.stats.mark_block - block, 4);
}

// A clause added while an expected solution is held and shortened by root-level units is
// checked against that solution: the shortened clause can be false where the given one is not.
TEST(CdstInternal, ShortenedClausesMeetTheHeldSolution) {
  struct Row {
    std::vector<int> clause;
    bool error;
  };
  const Row rows[] = {
      {{1, 2}, true},    // shortened to (2), false in the solution
      {{1, 4}, false},   // shortened to (4), true in it
      {{2, 3}, false},   // not shortened: not checked here
  };
  for (const Row& r : rows) {
    cdst::cd_solver s;
    ASSERT_TRUE(s.init());
    s.add_clause(-1);
    s.reserve_vars(4);
    cdst::External& ext = *s.get_external();
    ext.create_solution_vector(5);
    for (int v : {1, 4}) ext.set_solution_value(uint64_t(v), 1);
    for (int v : {2, 3}) ext.set_solution_value(uint64_t(v), -1);
    test_log::warnings log;
    s.add_clause(r.clause);
    EXPECT_EQ(!log.errors.empty(), r.error) << r.clause[0] << " " << r.clause[1];
  }
}

}  // namespace sat_cdst_facade_test
