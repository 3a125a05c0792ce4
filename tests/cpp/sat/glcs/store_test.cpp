// GLCS solver state and clause store: normalisation of added clauses, counters, watches,
// removal and collection, reduction, clones and the small state queries.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include "../../runtime/runtime_test_util.hpp"
#include "glcs_util.hpp"
#include "sat/glcs/solver_wrapper.hpp"

namespace sat_glcs_store_test {

namespace {

using namespace glcs_test;
using glcs::gs_solver;

// Every attached clause has exactly its two watchers; every watcher names a live clause that
// is listed; the literal counters match the attached clauses.
void expect_store_invariants(const gs_solver& s) {
  const ClauseAllocator& ca = s.arena();
  std::map<ClauseRef, int> listed;  // 0 problem / kept, 1 learnt
  for (ClauseRef cr : s.problem_refs) listed[cr] = 0;
  for (ClauseRef cr : s.kept_refs) listed[cr] = 0;
  for (ClauseRef cr : s.learnt_refs) listed[cr] = 1;
  ASSERT_EQ(listed.size(), s.problem_refs.size() + s.kept_refs.size() + s.learnt_refs.size()) << "listed twice";
  uint64_t plain = 0, learnt = 0, words = 0;
  std::map<ClauseRef, int> seen_watchers;
  for (const auto* ws : {&s.watches_long(), &s.watches_binary()})
    for (size_t l = 0; l < ws->size(); ++l)
      for (const auto& w : (*ws)[static_cast<Lit>(l)]) {
        const Clause& c = ca[w.cref];
        if (c.mark() == 1) continue;  // dropped lazily
        ASSERT_TRUE(listed.count(w.cref)) << "watcher of an unlisted clause";
        ASSERT_TRUE(neg(c[0]) == static_cast<Lit>(l) || neg(c[1]) == static_cast<Lit>(l));
        ASSERT_EQ(ws == &s.watches_binary(), c.size() == 2);
        ++seen_watchers[w.cref];
      }
  for (const auto& [cr, kind] : listed) {
    const Clause& c = ca[cr];
    ASSERT_EQ(c.mark(), 0u);
    ASSERT_EQ(c.learnt(), kind == 1);
    ASSERT_GE(c.size(), 2u);
    ASSERT_EQ(seen_watchers[cr], 2) << "clause " << cr;
    (c.learnt() ? learnt : plain) += c.size();
    words += c.size() + 3 + c.extra_words();
  }
  EXPECT_EQ(s.stats[st::clause_lits], plain);
  EXPECT_EQ(s.stats[st::learnt_lits], learnt);
  EXPECT_LE(words, ca.size());
}

TEST(glcs_store, added_clauses_are_normalised) {
  struct row {
    const char* name;
    std::vector<int> level0;  // unit clauses added first
    std::vector<int> clause;
    bool result;
    size_t stored_size;  // 0: nothing stored
    unsigned degenerate, units;
  };
  const row rows[] = {
      {"tautology", {}, {1, -1}, true, 0, 1, 0},
      {"satisfied at level 0", {1}, {1, 2}, true, 0, 1, 1},
      {"duplicates", {}, {1, 1, 2}, true, 2, 0, 0},
      {"false literal dropped to a unit", {-1}, {1, 2}, true, 0, 0, 2},
      {"all false", {-1, -2}, {1, 2}, false, 0, 0, 2},
      {"empty", {}, {}, false, 0, 0, 0},
      {"long", {}, {3, -1, 2, 3}, true, 3, 0, 0},
  };
  for (const row& r : rows) {
    gs_solver s("t");
    s.init();
    load(s, 3, {});
    for (int u : r.level0) ASSERT_TRUE(s.addClause1(to_lit(u)));
    zr::zr_vector<Lit> ps;
    for (int d : r.clause) ps.push_back(to_lit(d));
    EXPECT_EQ(s.addClause_g(ps), r.result) << r.name;
    EXPECT_EQ(s.okay(), r.result) << r.name;
    EXPECT_EQ(s.degenerate_clauses(), r.degenerate) << r.name;
    EXPECT_EQ(s.unit_clauses(), r.units) << r.name;
    if (r.stored_size == 0) {
      EXPECT_TRUE(s.problem_refs.empty()) << r.name;
    } else {
      ASSERT_EQ(s.problem_refs.size(), 1u) << r.name;
      const Clause& c = s.arena()[s.problem_refs[0]];
      EXPECT_EQ(c.size(), r.stored_size) << r.name;
      for (uint32_t i = 1; i < c.size(); ++i) EXPECT_LT(c[i - 1], c[i]) << r.name << ": sorted, no duplicates";
    }
    if (!r.result) {
      EXPECT_FALSE(s.addClause2(to_lit(1), to_lit(2))) << "an inconsistent solver refuses clauses";
      EXPECT_EQ(s.solve_(true, false), 20u);
    }
  }
}

TEST(glcs_store, binary_clause_watches_and_counters) {
  gs_solver s("t");
  s.init();
  load(s, 3, {{2, 1}});
  const Lit a = to_lit(1), b = to_lit(2);
  ASSERT_EQ(s.problem_refs.size(), 1u);
  const Clause& c = s.arena()[s.problem_refs[0]];
  EXPECT_EQ(c[0], a);
  EXPECT_EQ(c[1], b);
  ASSERT_EQ(s.watches_binary()[neg(a)].size(), 1u);
  EXPECT_EQ(s.watches_binary()[neg(a)][0].blocker, b);
  EXPECT_EQ(s.watches_binary()[neg(b)][0].blocker, a);
  EXPECT_EQ(s.stats[st::clause_lits], 2u);

  gs_solver t("t");
  t.init();
  load(t, 4, {{1}, {2, -2}, {-1, 2, 3}, {-1, 3, 4}});
  EXPECT_EQ(t.clauses(), 4u);
  EXPECT_EQ(t.unit_clauses(), 1u);
  EXPECT_EQ(t.degenerate_clauses(), 1u);
}

TEST(glcs_store, removal_counts_waste_and_clears_reasons) {
  gs_solver s("t");
  s.init();
  load(s, 6, {{1, 2, 3, 4, 5}, {-1, 6}});
  const uint32_t w0 = s.arena().wasted();
  s.removeClause(s.problem_refs[0], false);
  EXPECT_EQ(s.arena().wasted() - w0, 8u);
  // a binary clause that is the reason of its implied literal loses that role on removal
  ASSERT_TRUE(s.addClause1(to_lit(1)));
  EXPECT_EQ(s.get_value_v(to_lit(6)), l_True);
  const ClauseRef bin = s.problem_refs[1];
  EXPECT_EQ(s.reason(5), bin);
  s.removeClause(bin, false);
  EXPECT_EQ(s.reason(5), ClauseRef_Undef);
  // a learnt record carries its activity word
  ClauseAllocator& ca = s.arena();
  const Lit lits[5] = {0, 2, 4, 6, 8};
  const ClauseRef lr = ca.alloc(lits, 5, true, 1);
  const uint32_t w1 = ca.wasted();
  ca.free(lr);
  EXPECT_EQ(ca.wasted() - w1, 9u);
}

TEST(glcs_store, arena_grows_as_documented) {
  RegionAllocator<uint32_t> ra;
  std::vector<uint32_t> steps;
  for (uint32_t want = 1; steps.size() < 6; ++want) {
    ra.capacity(want);
    if (steps.empty() || steps.back() != ra.get_capacity()) steps.push_back(ra.get_capacity());
  }
  EXPECT_EQ(steps, (std::vector<uint32_t>{2, 4, 8, 14, 24, 40}));
  gs_solver s("t");
  EXPECT_EQ(s.arena().capacity(), 1048576u);
  // a step past 2^32 words wraps: taken, a fresh arena's growth towards 2^32 - 1 cycles for ever
  // below it (its steps never pass 4,294,814,370 nor fall to the start)
  RegionAllocator<uint32_t> big;
  EXPECT_THROW(big.capacity(4294967295u), OutOfMemoryException);
  EXPECT_EQ(big.get_capacity(), 0u);
}

// Frequent reductions and collections during real searches; the store stays consistent and
// the answers right.
TEST(glcs_store, invariants_hold_after_reductions_and_collections) {
  std::mt19937 rng(3);
  for (int k = 0; k < 10; ++k) {
    Cnf cnf = cnf_oracle::random_cnf(rng, 100, 426, 3, 3);
    gs_solver s("t");
    s.init();
    s.reduce_interval = 40;
    s.garbage_frac = 0.01;
    s.velkoran_use = k % 2 == 1;
    load(s, cnf.num_vars, cnf.clauses);
    unsigned r = 0;
    for (int round = 0; round < 30 && r == 0; ++round) {
      s.conflict_budget = static_cast<int64_t>(s.conflicts) + 150;
      r = s.solve_(true, false);
      if (r == 0) expect_store_invariants(s);
    }
    if (r == 0) {
      s.budgetOff();
      r = s.solve_(true, false);
    }
    ASSERT_EQ(static_cast<int>(r), cdst_answer(cnf.num_vars, cnf.clauses));
    if (r == 10) EXPECT_TRUE(model_satisfies(s.get_model(), cnf.clauses));
    s.garbageCollect();
    EXPECT_EQ(s.arena().wasted(), 0u);
  }
}

TEST(glcs_store, collection_keeps_clause_contents) {
  Cnf cnf = cnf_oracle::pigeonhole(8);
  gs_solver s("t");
  s.init();
  s.glu_reduction = false;
  s.lcm = false;
  load(s, cnf.num_vars, cnf.clauses);
  s.conflict_budget = 400;
  ASSERT_EQ(s.solve_(true, false), 0u);
  ASSERT_FALSE(s.learnt_refs.empty());
  struct snap {
    std::vector<Lit> lits;
    uint32_t lbd;
    float act;
    bool learnt;
  };
  auto take = [&]() {
    std::vector<snap> out;
    for (const auto* refs : {&s.problem_refs, &s.learnt_refs, &s.kept_refs})
      for (ClauseRef cr : *refs) {
        const Clause& c = s.arena()[cr];
        out.push_back({std::vector<Lit>(c.lits(), c.lits() + c.size()), c.learnt() ? c.lbd() : 0,
                       c.learnt() ? c.activity() : 0.0f, c.learnt()});
      }
    return out;
  };
  // remove every third problem clause, then collect
  for (size_t i = 0; i < s.problem_refs.size(); i += 3) s.removeClause(s.problem_refs[i], false);
  zr::zr_vector<ClauseRef> kept;
  for (size_t i = 0; i < s.problem_refs.size(); ++i)
    if (i % 3 != 0) kept.push_back(s.problem_refs[i]);
  s.problem_refs = kept;
  const auto before = take();
  s.garbageCollect();
  const auto after = take();
  ASSERT_EQ(before.size(), after.size());
  uint32_t words = 0;
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(before[i].lits, after[i].lits);
    EXPECT_EQ(before[i].lbd, after[i].lbd);
    EXPECT_EQ(before[i].act, after[i].act);
    words += static_cast<uint32_t>(before[i].lits.size()) + 3 + (before[i].learnt ? 1 : 0);
  }
  EXPECT_EQ(s.arena().size(), words);
  EXPECT_EQ(s.arena().wasted(), 0u);
  expect_store_invariants(s);
}

TEST(glcs_store, reduction_keeps_binary_low_lbd_and_locked_clauses) {
  std::mt19937 rng(21);
  int removed_total = 0;
  for (int k = 0; k < 6; ++k) {
    Cnf cnf = cnf_oracle::random_cnf(rng, 200, 852, 3, 3);
    gs_solver s("t");
    s.init();
    s.glu_reduction = false;  // the test reduces by hand
    s.lcm = false;
    load(s, cnf.num_vars, cnf.clauses);
    s.conflict_budget = 600;
    if (s.solve_(true, false) != 0) continue;
    std::set<ClauseRef> must_stay;
    for (ClauseRef cr : s.learnt_refs) {
      const Clause& c = s.arena()[cr];
      if (c.size() == 2 || c.lbd() <= 2 || s.locked(c, cr)) must_stay.insert(cr);
    }
    const size_t before = s.learnt_refs.size();
    s.garbage_frac = 1e9;  // keep references stable
    s.reduceDB();
    std::set<ClauseRef> now(s.learnt_refs.begin(), s.learnt_refs.end());
    for (ClauseRef cr : must_stay) EXPECT_TRUE(now.count(cr)) << "clause " << cr << " was removed";
    removed_total += static_cast<int>(before - s.learnt_refs.size());
    expect_store_invariants(s);
    s.budgetOff();
    const unsigned r = s.solve_(true, false);
    ASSERT_EQ(static_cast<int>(r), cdst_answer(cnf.num_vars, cnf.clauses));
  }
  EXPECT_GT(removed_total, 0);
}

TEST(glcs_state, variables_phases_and_queries) {
  gs_solver s("t");
  s.init();
  s.reserve_vars(100);
  s.newVar(true, true);
  s.newVar(true, false);
  EXPECT_EQ(s.nVars(), 2);
  EXPECT_EQ(s.watches_long().size(), 4u);
  EXPECT_EQ(s.watches_binary().size(), 4u);
  EXPECT_EQ(s.stats[st::dec_vars], 1u);
  EXPECT_EQ(s.get_model_item(0), l_Undef);  // no model yet
  ASSERT_TRUE(s.addClause1(to_lit(1)));
  // unassignedLiterals / isUnsatisfied: x1 true, x2 undefined
  struct row {
    std::vector<int> lits;
    int unassigned;
    bool unsat;
  };
  const row rows[] = {{{}, 0, true}, {{1, 2}, 0, false}, {{-1, 2}, 1, false}, {{2, -2}, 2, false}, {{-1}, 0, true}};
  for (const row& r : rows) {
    zr::zr_vector<Lit> ps;
    for (int d : r.lits) ps.push_back(to_lit(d));
    EXPECT_EQ(s.unassignedLiterals(ps), r.unassigned);
    EXPECT_EQ(s.isUnsatisfied(ps), r.unsat);
  }
  s.resetActivity(2);  // out of range: nothing
  s.setIncrementalMode();
  EXPECT_FALSE(s.isIncremental());
  EXPECT_EQ(s.get_stat(26), s.stats[26]);
  EXPECT_EQ(s.get_stat(27), 0u);
}

TEST(glcs_state, fixed_polarity_survives_phase_saving) {
  gs_solver s("t");
  s.init();
  load(s, 3, {{1, 2, 3}});
  s.setPolarity(0, false);  // x1 positive first
  EXPECT_EQ(s.solve_(true, false), 10u);
  EXPECT_EQ(s.get_model()[0], l_True);
  EXPECT_FALSE(s.saved_phase_of(0));
  s.resetFixes();
  EXPECT_FALSE(s.user_fixed_phase[0]);
}

TEST(glcs_state, clone_is_independent_and_keeps_settings) {
  std::mt19937 rng(44);
  Cnf cnf = cnf_oracle::random_cnf(rng, 80, 340, 3, 3);
  gs_solver s("orig");
  s.init();
  s.ccmin_mode = 1;
  load(s, cnf.num_vars, cnf.clauses);
  const unsigned r = s.solve_(true, false);
  auto c = std::static_pointer_cast<gs_solver>(s.clone());
  EXPECT_EQ(c->get_sat_name(), "orig");
  EXPECT_EQ(c->ccmin_mode, 1);
  EXPECT_EQ(c->get_solves(), 0u);
  EXPECT_TRUE(c->get_model().empty());
  EXPECT_NE(c->witness, s.witness);
  EXPECT_EQ(c->problem_refs.size(), s.problem_refs.size());
  EXPECT_EQ(c->learnt_refs.size(), s.learnt_refs.size());
  EXPECT_EQ(c->solve_(true, false), r);
  if (r == 10) EXPECT_TRUE(model_satisfies(c->get_model(), cnf.clauses));
  // the copy's clauses are its own
  c->addClause1(to_lit(1));
  c->addClause1(to_lit(-1));
  EXPECT_FALSE(c->okay());
  EXPECT_EQ(s.solve_(true, false), r);

  // a solver made inconsistent by its clauses stays so in its clone
  gs_solver bad("bad");
  bad.init();
  load(bad, 2, {{1}});
  bad.addEmptyClause();
  ASSERT_FALSE(bad.okay());
  auto bc = bad.clone();
  EXPECT_FALSE(bc->okay());
  EXPECT_EQ(bc->solve_(true, false), 20u);
}

// A unit of 30,000 variables holds its watch tables in blocks of pages of their own (60,000 lists
// each, past a megabyte): its clone copies them, and grows past its room without the original (the
// block moved by remapping); each answers by its own clauses, x1 forced true in the clone and false
// in the original, and each model meets every clause of the formula.
TEST(glcs_state, clone_of_a_large_unit_is_independent) {
  std::mt19937 rng(45);
  const int n = 30000;
  Cnf cnf = cnf_oracle::random_cnf(rng, n, 3 * n, 3, 3);
  gs_solver s("orig");
  s.init();
  s.reserve_vars(static_cast<size_t>(n));
  load(s, cnf.num_vars, cnf.clauses);
  auto c = std::static_pointer_cast<gs_solver>(s.clone());
  const int extra = c->newVar(true, true);
  c->addClause1(mkLit(extra, true));
  c->addClause2(mkLit(extra), to_lit(1));
  s.addClause1(to_lit(-1));
  EXPECT_EQ(s.nVars(), n);
  ASSERT_EQ(c->solve_(true, false), 10u);
  EXPECT_TRUE(model_satisfies(c->get_model(), cnf.clauses));
  EXPECT_EQ(c->get_model()[0], l_True);
  ASSERT_EQ(s.solve_(true, false), 10u);
  EXPECT_TRUE(model_satisfies(s.get_model(), cnf.clauses));
  EXPECT_EQ(s.get_model()[0], l_False);
}

// A unit whose watch tables hold watchers grows by newVar past a megabyte of lists (43,690 at
// variable 16,384): the lists move into pages of their own with what they hold. A chain x1 -> x2
// -> ... -> x16000 with x1 and -x16000 is unsatisfiable; with the lists lost in the move it was
// answered satisfiable by a model breaking a clause of the chain.
TEST(glcs_state, watch_tables_keep_their_watchers_as_they_pass_a_megabyte) {
  gs_solver s("cross");
  s.init();
  const int k = 16000;
  for (int v = 0; v < k; ++v) s.newVar(true, true);
  for (int v = 0; v + 1 < k; ++v) {
    if (v % 2) {
      s.addClause2(mkLit(v, true), mkLit(v + 1));
    } else {
      s.addClause3(mkLit(v, true), mkLit(v + 1), mkLit((v + 7) % k, true));
      s.addClause3(mkLit(v, true), mkLit(v + 1), mkLit((v + 7) % k));
    }
  }
  const size_t before = s.watches_binary().occs.capacity();
  for (int v = k; v < k + 1000; ++v) s.newVar(true, true);
  ASSERT_GT(s.watches_binary().occs.capacity() * sizeof(s.watches_binary().occs[0]), size_t{1} << 20);
  ASSERT_LE(before * sizeof(s.watches_binary().occs[0]), size_t{1} << 20);
  s.addClause1(mkLit(0));
  s.addClause1(mkLit(k - 1, true));
  EXPECT_EQ(s.solve_(true, false), 20u);
}

// The flag only records that a caller's encoding failed; the caller answers for it.
TEST(glcs_state, build_error_is_stored_only) {
  gs_solver s("t");
  s.init();
  load(s, 2, {{1, 2}});
  s.set_build_error(true);
  EXPECT_EQ(s.solve_(true, false), 10u);
  load(s, 2, {{-1}, {-2}});
  EXPECT_EQ(s.solve_(true, false), 20u);
}

class glcs_bad_input : public rt_test::root_fixture {};

// A literal or variable naming no variable, negative codes through the wrapper included, would
// index the per-variable tables out of range: the solver refuses it with an error line naming
// it and stays as it was.
TEST_F(glcs_bad_input, literals_naming_no_variable_are_refused) {
  rt_test::stdout_capture cap;
  log().set_console_output_level(zr::logs::level_type::error);
  gs_solver s("t");
  s.init();
  load(s, 2, {{1, 2}});
  EXPECT_FALSE(s.addClause2(to_lit(1), to_lit(5)));
  EXPECT_FALSE(s.addClause1(-3));
  EXPECT_TRUE(s.okay());
  zr::zr_vector<Lit> as{to_lit(9)};
  EXPECT_EQ(s.solveLimited(as, true, false), 101u);
  zr::zr_vector<Lit> implied;
  EXPECT_TRUE(s.prop_check(as, implied, 0));
  EXPECT_TRUE(implied.empty());
  as.clear();
  EXPECT_EQ(s.solveLimited(as, true, false), 10u);
  s.setPolarity(2, true);
  s.setPolarity(-1, true);
  EXPECT_EQ(s.solve_(true, false), 10u);

  glcs::solver_wrapper w("w");
  ASSERT_TRUE(w.init());
  w.addClause2(0, 2);
  w.addClause1(-1);
  w.addClause(zr::zr_vector<int>{-1, 0, 2, 4});
  EXPECT_EQ(w.get_solver()->nVars(), 3);
  EXPECT_TRUE(w.get_solver()->okay());
  zr::zr_vector<int> neg_code{-1}, got;
  EXPECT_EQ(w.propagate(neg_code, got, 0), 1);
  EXPECT_TRUE(got.empty());
  EXPECT_EQ(w.testUPConflict(neg_code, 0), 1);
  EXPECT_EQ(w.solve(neg_code), 101u);
  EXPECT_EQ(w.solve(), 10u);
  const auto lines = cap.lines();
  EXPECT_EQ(rt_test::count_containing(lines, "Literal 8 names no variable of the solver (2 variables)."), 1u);
  EXPECT_EQ(rt_test::count_containing(lines, "Literal -1 names no variable of the solver (2 variables)."), 1u);
  EXPECT_EQ(rt_test::count_containing(lines, "Literal -1 names no variable of the solver (3 variables)."), 3u);
  EXPECT_EQ(rt_test::count_containing(lines, "Assumption -1 names no variable"), 1u);
  EXPECT_EQ(rt_test::count_containing(lines, "Variable 2 is not a variable of the solver (2 variables)."), 1u);
  EXPECT_EQ(rt_test::count_containing(lines, "Variable -1 is not a variable of the solver (2 variables)."), 1u);
}

}  // namespace

// Sizing the watch lists for the input before adding it keeps the search (same answer and
// counters) and leaves room for every watcher the input attaches; duplicate literals, units,
// tautologies and a literal naming no variable are only hints gone wrong, never a fault.
TEST(glcs_store, watch_reservation_keeps_the_search) {
  std::mt19937 gen(5);
  for (int round = 0; round < 4; ++round) {
    const int n = 60 + 20 * round;
    Clauses clauses = cnf_oracle::random_cnf(gen, n, static_cast<int>(4.2 * n), 2, 4).clauses;
    clauses.push_back({1, 1, 2});
    clauses.push_back({3, -3});
    clauses.push_back({4});
    std::vector<int> stream;
    for (const auto& c : clauses) {
      stream.insert(stream.end(), c.begin(), c.end());
      stream.push_back(0);
    }
    if (round == 3) stream.push_back(n + 5);  // no such variable: the sizing stops there
    uint64_t conflicts[2] = {0, 0};
    for (int reserve = 0; reserve < 2; ++reserve) {
      gs_solver s("reserve");
      s.init();
      while (s.nVars() < n) s.newVar(true, true);
      if (reserve) s.reserve_watches(stream.data(), stream.size());
      size_t capacity = 0;
      for (int i = 0; i < 2 * n; ++i) capacity += s.watches_long()[i].capacity();
      ASSERT_TRUE(load(s, n, clauses) || s.solve_(true, false) == 20);
      if (reserve && round < 3) {
        size_t used = 0;
        for (int i = 0; i < 2 * n; ++i) used += s.watches_long()[i].size();
        EXPECT_GE(capacity, used);  // reserved up front: adding needed no growth
      }
      const unsigned r = s.solve_(true, false);
      ASSERT_TRUE(r == 10 || r == 20);
      if (r == 10) EXPECT_TRUE(model_satisfies(s.get_model(), clauses));
      conflicts[reserve] = s.conflicts;
    }
    EXPECT_EQ(conflicts[0], conflicts[1]) << "round " << round;
  }
}

}  // namespace sat_glcs_store_test
