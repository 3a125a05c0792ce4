// Failed-literal probing, equivalent-literal substitution, hyper ternary resolution,
// transitive reduction and deduplication: small fixtures show each step, random formulas
// check answers against exhaustive enumeration and models against the original clauses.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <random>

#include "common/cnf_oracle.hpp"
#include "common/memory_cap.hpp"
#include "sat/cdst/cd_solver.hpp"
#include "sat/cdst/external.hpp"
#include "sat/cdst/internal.hpp"

namespace sat_cdst_probe_test {

namespace {

using cnf_oracle::Cnf;
using Clauses = std::vector<std::vector<int>>;

// Inprocessing as often as possible: probing after every conflict and every reduction.
cdst::Options eager_options() {
  cdst::Options o;
  o.lucky = false;
  o.probe_interval = 1;
  o.reduce_interval = 2;
  o.probe_min_eff = 2000;
  return o;
}

struct Loaded {
  cdst::cd_solver s;
  explicit Loaded(const Clauses& clauses, const cdst::Options& o = cdst::Options()) : s(o) {
    s.init();
    for (const auto& c : clauses) s.add_clause(c);
    in().search_timer.start();  // techniques called outside a solve
  }
  cdst::InternalState& in() { return *s.get_internal(); }
  int ilit(int elit) { return s.get_external()->internal_literal(elit); }
  int live_clauses_with_size(size_t n) {
    int count = 0;
    for (const cdst::Clause* c : in().clauses)
      if (!c->garbage && c->size == n) count++;
    return count;
  }
  bool has_clause(std::vector<int> lits) {
    for (int& l : lits) l = ilit(l);
    for (const cdst::Clause* c : in().clauses) {
      if (c->garbage || c->size != lits.size()) continue;
      bool all = true;
      for (int l : lits) all &= std::find(c->begin(), c->end(), l) != c->end();
      if (all) return true;
    }
    return false;
  }
};

// Checks a SAT answer's model against the clauses; returns the status.
int solve_checked(cdst::cd_solver& s, int n, const Clauses& clauses) {
  int res = s.solve();
  if (res == 10) {
    std::vector<int8_t> value(size_t(n) + 1, -1);
    for (int v = 1; v <= n; v++) value[size_t(v)] = s.val(v) > 0 ? 1 : -1;
    EXPECT_TRUE(cnf_oracle::satisfies(clauses, value)) << "model falsifies an original clause";
  }
  return res;
}

TEST(CdstProbe, FailedLiteralYieldsDominatorAndItsAncestors) {
  // 1 -> 2 -> 3 -> 4 and (-2 -3 -4) conflicts: the dominator 2 fails, then its ancestor 1.
  Loaded l({{-1, 2}, {-2, 3}, {-3, 4}, {-3, -4, -2}, {1, 5, 6}});
  cdst::InternalState& in = l.in();
  in.probe(false);
  EXPECT_FALSE(in.unsat);
  EXPECT_GT(in.probe_stats.failed, 0);
  for (int e : {1, 2}) EXPECT_EQ(in.fixed(l.ilit(e)), -1) << e;
  EXPECT_EQ(in.lim_probe, 0);  // preprocessing does not move the schedule
  EXPECT_EQ(in.level(), 0);
  EXPECT_EQ(in.propagated, in.trail.size());
}

TEST(CdstProbe, HyperBinaryResolventsAndScheduleTable) {
  // Probe 1 implies 2 and 3 through binaries; (-2 -3 4) then gives the resolvent (-1 4).
  struct Case {
    bool hbr;
    bool expect_resolvent;
  } cases[] = {{true, true}, {false, false}};
  for (const Case& k : cases) {
    cdst::Options o;
    o.probe_hbr = k.hbr;
    Loaded l({{-1, 2}, {-1, 3}, {-2, -3, 4}, {4, 5, 6}, {-4, 5, -6}}, o);
    l.in().probe(false);
    EXPECT_GT(l.in().probe_stats.hbrs, 0);
    EXPECT_EQ(l.has_clause({-1, 4}), k.expect_resolvent) << k.hbr;
  }
  // a variable with binary occurrences of both signs is no root, hence no probe
  Loaded both({{-1, 2}, {1, 3}, {-2, 3, 4}});
  both.in().propfixed.assign(2 * size_t(both.in().max_var + 1), -1);
  both.in().generate_probes();
  for (int p : both.in().probes) EXPECT_NE(cdst::InternalState::vidx(p), both.ilit(1));
}

TEST(CdstProbe, DueOnlyAfterConflictsAndReductions) {
  Loaded l({{1, 2}});
  cdst::InternalState& in = l.in();
  in.opts.probe_interval = 10;
  in.init_preprocessing_limits();  // the schedule of a first solve
  EXPECT_FALSE(in.probing());
  in.stats.conflicts = 10;
  EXPECT_TRUE(in.probing());
  in.probe(true);
  EXPECT_EQ(in.lim_probe, 10 + 10 * 2);
  in.stats.conflicts = 1000;
  EXPECT_FALSE(in.probing());  // no reduction since the last phase
  in.stats.reductions++;
  EXPECT_TRUE(in.probing());
  in.opt_probe = false;
  EXPECT_FALSE(in.probing());
}

TEST(CdstDecompose, EquivalentLiteralsAreSubstitutedAndModelsExtended) {
  // 1 <-> 2 <-> 3; 2 and 3 are replaced by 1 everywhere
  Clauses cnf = {{-1, 2}, {-2, 3}, {-3, 1}, {2, 4, 5}, {-3, -4, 5}, {3, -5, 6}, {-6, -2}};
  Loaded l(cnf);
  cdst::InternalState& in = l.in();
  EXPECT_TRUE(in.decompose());
  EXPECT_EQ(in.flags(l.ilit(2)).status, cdst::Flags::SUBSTITUTED);
  EXPECT_EQ(in.flags(l.ilit(3)).status, cdst::Flags::SUBSTITUTED);
  EXPECT_TRUE(in.flags(l.ilit(1)).active());
  EXPECT_TRUE(l.has_clause({1, 4, 5}));
  EXPECT_EQ(l.s.get_external()->extension_stack.size(), 2u * 2u * 5u);
  for (const cdst::Clause* c : in.clauses) {
    if (c->garbage) continue;
    for (int lit : *c) EXPECT_EQ(in.flags(lit).status, cdst::Flags::ACTIVE);
  }
  EXPECT_EQ(solve_checked(l.s, 6, cnf), 10);
  // the replaced variables come back when the caller uses them again
  l.s.add_clause({2});
  l.s.add_clause({-3, -1});
  EXPECT_EQ(l.s.solve(), 20);
}

TEST(CdstDecompose, FrozenKeptComplementaryUnsat) {
  Clauses cnf = {{-1, 2}, {-2, 1}, {1, 3, 4}, {-2, -3, 4}};
  Loaded frozen(cnf);
  frozen.s.freeze(2);
  frozen.in().decompose();
  EXPECT_TRUE(frozen.in().flags(frozen.ilit(2)).active());
  // a constraint literal keeps its variable as well, and the constraint still holds
  Loaded constrained(cnf);
  constrained.s.constrain(-2);
  constrained.s.constrain(0);
  constrained.in().decompose();
  EXPECT_TRUE(constrained.in().flags(constrained.ilit(2)).active());
  EXPECT_EQ(solve_checked(constrained.s, 4, cnf), 10);
  EXPECT_LT(constrained.s.val(2), 0);
  Loaded kept_smaller(cnf);
  kept_smaller.s.freeze(1);
  kept_smaller.in().decompose();
  EXPECT_EQ(kept_smaller.in().flags(kept_smaller.ilit(2)).status, cdst::Flags::SUBSTITUTED);
  // 1 -> 2 -> -1 -> -2 -> 1: one component with both signs
  Loaded contradiction({{-1, 2}, {-2, -1}, {1, -2}, {2, 1}, {3, 4}});
  EXPECT_TRUE(contradiction.in().decompose());
  EXPECT_TRUE(contradiction.in().unsat);
}

TEST(CdstDecompose, DuplicatedBinariesAndUnits) {
  Loaded l({{1, 2}, {3, 4, 5}, {-3, 4}, {1, 2}, {6, 7}, {6, -7}, {8, 9, 10}});
  cdst::InternalState& in = l.in();
  in.mark_duplicated_binary_clauses_as_garbage();
  EXPECT_EQ(in.probe_stats.deduplicated, 1);
  EXPECT_EQ(l.live_clauses_with_size(2), 4);  // (1 2) once, (-3 4), (6 +-7)
  EXPECT_EQ(in.probe_stats.deduplicated_units, 1);
  EXPECT_EQ(in.fixed(l.ilit(6)), 1);
  // of an irredundant and a redundant copy the irredundant one stays
  Loaded mixed({{1, 2}, {3, 4, 5}});
  cdst::InternalState& m = mixed.in();
  m.clause_buffer = {mixed.ilit(1), mixed.ilit(2)};
  cdst::Clause* red = m.new_hyper_binary_resolved_clause(true, 2);
  m.mark_duplicated_binary_clauses_as_garbage();
  EXPECT_TRUE(red->garbage);
  EXPECT_TRUE(mixed.has_clause({1, 2}));
}

TEST(CdstTernary, ResolventsTable) {
  struct Case {
    Clauses cnf;
    std::vector<int> resolvent;  // empty: none expected
    bool antecedents_removed;
  } cases[] = {
      {{{1, 2, 3}, {-1, 2, 3}}, {2, 3}, true},          // binary resolvent subsumes both
      {{{1, 2, 3}, {-1, 2, 4}}, {2, 3, 4}, false},       // ternary resolvent, antecedents kept
      {{{1, 2, 3}, {-1, -2, 4}}, {}, false},             // tautology
      {{{1, 2, 3}, {-1, 4, 5}}, {}, false},              // four literals
      {{{1, 2, 3}, {-1, 2, 4}, {2, 3, 4}}, {}, false},   // already present
  };
  for (const Case& k : cases) {
    Loaded l(k.cnf);
    cdst::InternalState& in = l.in();
    const int64_t before = in.stats.added_clauses;
    in.ternary();
    if (k.resolvent.empty()) {
      EXPECT_EQ(in.stats.added_clauses, before);
      continue;
    }
    EXPECT_TRUE(l.has_clause(k.resolvent));
    EXPECT_EQ(l.has_clause(k.cnf[0]), !k.antecedents_removed);
    // the watches are back: the resolvent propagates
    EXPECT_EQ(l.s.solve(), 10);
  }
  // no new ternary mark since a call that left candidates: nothing to do
  Loaded l({{1, 2, 3}, {-1, 2, 3}});
  l.in().last_ternary_marked = l.in().sstats.mark_ternary;
  EXPECT_FALSE(l.in().ternary());
  EXPECT_TRUE(l.has_clause({1, 2, 3}));
}

TEST(CdstTransred, TransitiveBinariesAndFailedLiterals) {
  Loaded l({{-1, 2}, {-2, 3}, {-1, 3}, {4, 5, 6}});
  l.in().transred();
  EXPECT_EQ(l.in().probe_stats.transitive, 1);
  EXPECT_FALSE(l.has_clause({-1, 3}));
  EXPECT_TRUE(l.has_clause({-1, 2}));
  // an irredundant clause is not removed through a redundant chain
  Loaded r({{-1, 3}, {4, 5, 6}, {-2, 3, 6}});
  cdst::InternalState& in = r.in();
  for (auto lits : {std::vector<int>{-1, 2}, std::vector<int>{-2, 3}}) {
    in.clause_buffer = {r.ilit(lits[0]), r.ilit(lits[1])};
    in.new_learned_redundant_clause(2);
    in.clause_buffer.clear();
  }
  in.transred();
  EXPECT_TRUE(r.has_clause({-1, 3}));
  // the search for (-1 5) reaches 3 through 2 and -3 through 4: 1 fails
  Loaded f({{-1, 2}, {-2, 3}, {-1, 4}, {-4, -3}, {-1, 5}, {1, 6, 7}});
  f.in().transred();
  EXPECT_EQ(f.in().probe_stats.transred_units, 1);
  EXPECT_EQ(f.in().fixed(f.ilit(1)), -1);
}

// Random formulas rich in binary clauses (equivalences, failed literals, duplicates), solved
// with every technique forced before and during the search; answers against enumeration,
// then a second incremental call with more clauses and assumptions.
TEST(CdstProbe, RandomFormulasAgainstBruteForce) {
  std::mt19937 gen(2024);
  cdst::InternalState::ProbeStats total;
  int sat = 0, unsat = 0;
  for (int round = 0; round < 300; round++) {
    const int n = 4 + int(gen() % 11);
    Cnf cnf = cnf_oracle::random_cnf(gen, n, n + int(gen() % (2 * n)), 2, 2);
    Cnf longer = cnf_oracle::random_cnf(gen, n, int(gen() % (3 * n)), 3, 4);
    cnf.clauses.insert(cnf.clauses.end(), longer.clauses.begin(), longer.clauses.end());
    if (gen() % 4 == 0) cnf.clauses.push_back(cnf.clauses[0]);  // duplicates
    const bool expected = cnf_oracle::brute_force_sat(n, cnf.clauses);
    cdst::Options o = eager_options();
    o.probe_hbr = gen() % 2;
    o.lrat_use = round % 5 == 0;  // antecedent chains are built along
    Loaded l(cnf.clauses, o);
    cdst::InternalState& in = l.in();
    if (round % 2) in.probe(false);
    if (round % 3 == 0) in.transred();
    const int res = solve_checked(l.s, n, cnf.clauses);
    ASSERT_EQ(res, expected ? 10 : 20) << "round " << round;
    (expected ? sat : unsat)++;
    if (res == 10) {
      Cnf more = cnf_oracle::random_cnf(gen, n, 1 + int(gen() % 3), 1, 3);
      Clauses all = cnf.clauses;
      for (const auto& c : more.clauses) {
        l.s.add_clause(c);
        all.push_back(c);
      }
      int a = 1 + int(gen() % unsigned(n));
      if (gen() % 2) a = -a;
      l.s.assume(a);
      Clauses with_assumption = all;
      with_assumption.push_back({a});
      const bool expected2 = cnf_oracle::brute_force_sat(n, with_assumption);
      EXPECT_EQ(solve_checked(l.s, n, with_assumption), expected2 ? 10 : 20) << "round " << round;
    }
    const auto& p = in.probe_stats;
    total.probings += p.probings;
    total.failed += p.failed;
    total.hbrs += p.hbrs;
    total.decompose_substituted += p.decompose_substituted;
    total.htrs_added += p.htrs_added;
    total.transitive += p.transitive;
    total.deduplicated += p.deduplicated;
  }
  EXPECT_GT(sat, 50);
  EXPECT_GT(unsat, 50);
  EXPECT_GT(total.probings, 100);
  EXPECT_GT(total.failed, 0);
  EXPECT_GT(total.hbrs, 0);
  EXPECT_GT(total.decompose_substituted, 0);
  EXPECT_GT(total.htrs_added, 0);
  EXPECT_GT(total.transitive, 0);
  EXPECT_GT(total.deduplicated, 0);
}

// Larger formulas than enumeration allows: the answer must not depend on the techniques.
TEST(CdstProbe, MediumFormulasAgreeWithTechniquesOff) {
  std::mt19937 gen(99);
  int64_t probings = 0;
  for (int round = 0; round < 16; round++) {
    Cnf cnf = cnf_oracle::random_cnf(gen, 60, 90, 2, 2);
    Cnf longer = cnf_oracle::random_cnf(gen, 60, 150, 3, 3);
    cnf.clauses.insert(cnf.clauses.end(), longer.clauses.begin(), longer.clauses.end());
    cdst::Options off;
    off.probe_use = false;
    Loaded plain(cnf.clauses, off);
    Loaded eager(cnf.clauses, eager_options());
    const int expected = solve_checked(plain.s, 60, cnf.clauses);
    EXPECT_EQ(solve_checked(eager.s, 60, cnf.clauses), expected);
    probings += eager.in().probe_stats.probings;
  }
  EXPECT_GT(probings, 0);
  Cnf php = cnf_oracle::pigeonhole(6);
  Loaded hole(php.clauses, eager_options());
  EXPECT_EQ(solve_checked(hole.s, php.num_vars, php.clauses), 20);
}

// Without resolvents added as clauses, the proof keeps the chains of the implications it used
// while one probe runs; on 20000 variables a table over all pairs of literals would need
// 38 GB. The child runs with its address space capped 1 GB above what it already uses.
TEST(CdstProbe, ChainsWithoutResolventsFitLargeFormulas) {
  if (memory_cap::sanitized) GTEST_SKIP() << "the sanitizer reserves more address space than the cap";
  const int code = memory_cap::run_capped(1ul << 30, [] {
    // groups of five: probe a implies b and c, (-b -c d) gives the resolvent (-a d)
    const int n = 20000;
    Clauses clauses;
    for (int v = 1; v + 4 <= n; v += 5) {
      clauses.push_back({-v, v + 1});
      clauses.push_back({-v, v + 2});
      clauses.push_back({-(v + 1), -(v + 2), v + 3});
      clauses.push_back({-(v + 3), -(v + 1), v + 4});
      clauses.push_back({-(v + 4), -(v + 2), -(v + 3)});
    }
    cdst::Options o;
    o.probe_hbr = false;
    o.lrat_use = true;  // with the internal checkers the proof is built and checked
    o.check_internal = o.check_proof = o.check_proof_lrat = true;
    Loaded l(clauses, o);
    l.in().probe(false);
    if (l.in().probe_stats.failed == 0) return 2;
    if (solve_checked(l.s, n, clauses) != 10 || ::testing::Test::HasFailure()) return 4;
    return 0;
  });
  EXPECT_EQ(code, 0) << "2: no failed probe, 3: out of memory, 4: wrong answer, -1: killed";
}

}  // namespace

}  // namespace sat_cdst_probe_test
