// Subsumption, vivification and conditioning: exact results on small fixtures, logical
// equivalence of the simplified formula to the original (exhaustive enumeration), and end-to-end
// answers with each technique forced on, checked against brute force and the original clauses.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <set>

#include "common/cnf_oracle.hpp"
#include "sat/cdst/cd_solver.hpp"
#include "sat/cdst/external.hpp"
#include "sat/cdst/internal.hpp"

namespace sat_cdst_subsume_test {

namespace {

using cnf_oracle::Cnf;
using cnf_oracle::Clauses;
using cnf_oracle::equivalent;
using cnf_oracle::satisfies;

// The live irredundant clauses and the root units of the state, in external literals.
Clauses current_formula(const cdst::cd_solver& s) {
  cdst::InternalState* in = s.get_internal();
  Clauses res;
  for (const cdst::Clause* c : in->clauses) {
    // Clauses marked garbage are already removed logically though still in the list, and redundant
    // ones follow from the rest, so neither belongs to the formula being compared.
    if (c->garbage || c->redundant) continue;
    std::vector<int> lits;
    for (int lit : *c) lits.push_back(in->externalize(lit));
    res.push_back(lits);
  }
  // Literals fixed at the root do not appear among the clauses collected above. Leaving them out
  // would make the formula look weaker than the state really is, so each is added as a clause of
  // one literal.
  for (int v = 1; v <= in->max_var; v++)
    if (int t = in->fixed(v)) res.push_back({in->externalize(t > 0 ? v : -v)});
  return res;
}

// Takes its argument by value so that sorting leaves the caller's clauses alone. The result
// ignores literal order, clause order and repeated clauses: {3, 2, 1} and {1, 2, 3} become one
// entry.
std::set<std::vector<int>> normalized(Clauses cs) {
  std::set<std::vector<int>> res;
  for (auto& c : cs) {
    std::sort(c.begin(), c.end());
    res.insert(c);
  }
  return res;
}

void add_all(cdst::cd_solver& s, int n, const Clauses& clauses) {
  // Reserving all n variables first lets tests speak about variables that no clause mentions.
  s.reserve_vars(n);
  for (int v = 1; v <= n; v++) s.freeze(v), s.melt(v);  // fixes the variable order
  for (const auto& c : clauses) s.add_clause(c);
  // phases called directly, outside a solve, measure their time from here
  s.get_internal()->search_timer.start();
}

// Repairs an assignment with the extension stack read as documented: entries from the last to
// the first; an entry whose clause is false sets each of its witness literals to true.
void extend(const std::vector<int>& stack, uint64_t& m) {
  // The flat stack holds, for each entry, a zero, the witness literals, another zero and the
  // clause literals. For example 0 1 0 1 2 is one entry with witness {1} and clause {1, 2}; if
  // both variables are false the clause fails and the repair sets variable 1 to true.
  struct Entry {
    std::vector<int> witness, clause;
  };
  std::vector<Entry> entries;
  size_t i = 0;
  while (i < stack.size()) {
    Entry e;
    i++;
    while (i < stack.size() && stack[i]) e.witness.push_back(stack[i++]);
    i++;
    while (i < stack.size() && stack[i]) e.clause.push_back(stack[i++]);
    entries.push_back(e);
  }
  // The order matters: a clause was removed on the strength of the formula left at that moment, so
  // the latest removal has to be repaired first. The decrement inside the condition lets the
  // unsigned index stop after 0 and makes an empty stack a no-op.
  for (size_t k = entries.size(); k-- > 0;) {
    if (satisfies({entries[k].clause}, m)) continue;
    for (int lit : entries[k].witness) {
      // Assignments are bit masks with variable v at bit v - 1, so a witness literal -3 clears bit
      // 2.
      uint64_t bit = uint64_t(1) << (std::abs(lit) - 1);
      m = lit > 0 ? (m | bit) : (m & ~bit);
    }
  }
}

// Meaningful only right after a solve that answered 10. The vector is indexed by variable with
// slot 0 unused, the form the satisfies oracle takes beside the bit mask.
std::vector<int8_t> model_of(cdst::cd_solver& s, int n) {
  std::vector<int8_t> value(size_t(n) + 1, -1);
  for (int v = 1; v <= n; v++) value[size_t(v)] = s.val(v) > 0 ? 1 : -1;
  return value;
}

cdst::Options quiet_options() {
  cdst::Options o;
  o.lucky = false;
  return o;
}

// ------------------------------------------------------------------------------------------
// Fixtures with one expected result

struct Case {
  const char* name;
  Clauses input;
  // Root units count as clauses here, because current_formula reports them that way; a row that
  // ends in a unit must list it.
  Clauses expected;
  void (*apply)(cdst::Options&);
};

// These three setters switch off the other technique, so that a fixture's result can be put down
// to a single one.
void only_subsume(cdst::Options& o) { o.vivify = false; }
void no_strengthen(cdst::Options& o) {
  o.vivify = false;
  o.subsume_strengthen = false;
}
void only_vivify(cdst::Options& o) { o.subsume = false; }

// In long_strengthens, resolving the two clauses on 3 gives {1, 2, 4}, which replaces the longer
// one. In vivify_implied_true, assuming -1 forces 2 and then 3, so {1, 3, 4} already follows from
// the binaries. In vivify_instantiation, 3 true would force both 4 and -4, so 3 can be dropped. In
// vivify_to_unit, assuming -1 makes 2 and 3 false and leaves {1}; the two binaries it satisfies
// are still live afterwards and stay in the expected list.
const Case kCases[] = {
    {"binary_subsumes", {{1, 2}, {1, 2, 3}}, {{1, 2}}, only_subsume},
    {"long_subsumes", {{1, 2, 3}, {1, 2, 3, 4}}, {{1, 2, 3}}, only_subsume},
    {"duplicate", {{1, 2, 3}, {3, 2, 1}}, {{1, 2, 3}}, only_subsume},
    {"binary_strengthens", {{1, -2}, {1, 2, 3}}, {{1, -2}, {1, 3}}, only_subsume},
    {"negated_binary_strengthens", {{-1, 2}, {1, 2, 3}}, {{-1, 2}, {2, 3}}, only_subsume},
    {"long_strengthens", {{1, 2, -3}, {1, 2, 3, 4}}, {{1, 2, -3}, {1, 2, 4}}, only_subsume},
    {"strengthening_off", {{1, 2, -3}, {1, 2, 3, 4}}, {{1, 2, -3}, {1, 2, 3, 4}}, no_strengthen},
    {"vivify_implied_true", {{1, 2}, {-2, 3}, {1, 3, 4}}, {{1, 2}, {-2, 3}}, only_vivify},
    {"vivify_conflict", {{1, 2}, {1, -2}, {1, 3, 4}}, {{1, 2}, {1, -2}}, only_vivify},
    {"vivify_implied_false", {{1, -2}, {1, 2, 3}}, {{1, -2}, {1, 3}}, only_vivify},
    {"vivify_instantiation", {{-3, 4}, {-3, -4}, {1, 2, 3}}, {{-3, 4}, {-3, -4}, {1, 2}}, only_vivify},
    {"vivify_to_unit", {{1, -2}, {1, -3}, {1, 2, 3}}, {{1, -2}, {1, -3}, {1}}, only_vivify},
    {"vivify_root_satisfied", {{1, 2, 3}, {1}}, {{1}}, only_vivify},
};

TEST(CdstSubsume, FixturesGiveTheExpectedClauses) {
  for (const Case& tc : kCases) {
    cdst::Options o = quiet_options();
    tc.apply(o);
    cdst::cd_solver s(o);
    s.init();
    // Four variables are set up for every row, so literals in the table have to stay between -4
    // and 4.
    add_all(s, 4, tc.input);
    s.get_internal()->subsume(false);
    EXPECT_EQ(normalized(current_formula(s)), normalized(tc.expected)) << tc.name;
  }
}

TEST(CdstSubsume, FlagsAndLimits) {
  cdst::Options o = quiet_options();
  o.condition_use = true;
  cdst::cd_solver s(o);
  s.init();
  add_all(s, 4, {{1, 2}, {1, 2, 3}});
  cdst::InternalState* in = s.get_internal();
  // with reductions on the phase waits for the conflict count of the last reduction
  in->lim_subsume = 0;
  // Any count different from the current number of conflicts will do; with no search run yet this
  // stores -1.
  in->last_reduce_conflicts = in->stats.conflicts - 1;
  EXPECT_FALSE(in->subsuming());
  in->last_reduce_conflicts = in->stats.conflicts;
  EXPECT_TRUE(in->subsuming());
  in->subsume(true);
  // The phase moves its own limit past the present conflict count, so it does not become due again
  // at once.
  EXPECT_GT(in->lim_subsume, in->stats.conflicts);
  // a completed round clears the candidate flags of all variables
  for (int v = 1; v <= in->max_var; v++) EXPECT_FALSE(in->ftab[size_t(v)].subsume) << v;
  EXPECT_EQ(in->sstats.subsume_rounds, 1);
  // The single removal is {1, 2, 3}, subsumed by {1, 2}.
  EXPECT_EQ(in->stats.subsumed_irredundant, 1);
  EXPECT_FALSE(in->conditioning());  // never at level 0
}

TEST(CdstSubsume, RoundCutShortKeepsCandidates) {
  cdst::cd_solver s(quiet_options());
  s.init();
  // The first clause subsumes the second. The third takes part in no subsumption but brings in
  // variable 5, so that the flag checks on all five variables have a clause behind each of them.
  add_all(s, 5, {{1, 2, 3}, {1, 2, 3, 4}, {2, 3, 5}});
  cdst::InternalState* in = s.get_internal();
  in->lim_terminate = 2;  // the round stops before its first clause
  in->subsume_round();
  EXPECT_EQ(in->stats.subsumed, 0);
  for (int v = 1; v <= 5; v++) EXPECT_TRUE(in->ftab[size_t(v)].subsume) << v;
  // The stop request has to be withdrawn before the round is repeated. The second round then finds
  // {1, 2, 3, 4} because the interrupted one left the candidate flags set; had it cleared them,
  // there would be nothing to try.
  in->terminate_requested = false;
  in->subsume_round();
  EXPECT_EQ(in->stats.subsumed, 1);
  for (int v = 1; v <= 5; v++) EXPECT_FALSE(in->ftab[size_t(v)].subsume) << v;
}

// ------------------------------------------------------------------------------------------
// Random formulas: the phase keeps the irredundant formula equivalent

TEST(CdstSubsume, PhaseKeepsRandomFormulasEquivalent) {
  std::mt19937 gen(2026);
  int64_t subsumed = 0, strengthened = 0, vivified = 0, instantiated = 0;
  for (int round = 0; round < 300; round++) {
    int n = 5 + int(gen() % 8);
    Cnf cnf = cnf_oracle::random_cnf(gen, n, int(n * (2.5 + double(gen() % 250) / 100.0)), 2, 4 + int(gen() % 3));
    cdst::Options o = quiet_options();
    o.vivify_redundant_eff = 1000;  // the redundant round vivifies too
    // The periods 2, 3, 5 and 7 used in this loop share no factor, so 210 rounds run through every
    // combination of learning first, a second phase, no instantiation and no strengthening; 300
    // rounds cover them all.
    o.subsume_strengthen = round % 7 != 0;
    o.vivify_instant = round % 5 != 0;
    cdst::cd_solver s(o);
    s.init();
    add_all(s, n, cnf.clauses);
    cdst::InternalState* in = s.get_internal();
    if (round % 2) {  // learn some clauses first, stop in the middle of the search
      in->lim_kept_glue = in->lim_kept_size = 100;
      s.limit("conflicts", 1 + int(gen() % 20));
      // A nonzero status means the search finished within its few conflicts. Such rounds are
      // dropped, since the point is to run the phase on a state stopped halfway with learned
      // clauses in it.
      if (s.solve() != 0) continue;
    }
    in->subsume(false);
    if (round % 3 == 0) in->subsume(false);  // a second phase starts from the kept marks
    // Once the state is known to be unsatisfiable its clause list need not show the contradiction,
    // so the claim is checked against enumeration and the lists are not compared.
    if (in->unsat) EXPECT_FALSE(cnf_oracle::brute_force_sat(n, cnf.clauses)) << "round " << round;
    else EXPECT_TRUE(equivalent(n, cnf.clauses, current_formula(s))) << "round " << round;
    subsumed += in->stats.subsumed;
    strengthened += in->stats.strengthened;
    vivified += in->sstats.vivify_checked;
    instantiated += in->sstats.vivify_instantiated;
    // The solver must still be usable after the phase was called from outside. The conflict limit
    // set above is expected to cover one solve only, so this call has to reach a definite answer.
    int expected = cnf_oracle::brute_force_sat(n, cnf.clauses) ? 10 : 20;
    EXPECT_EQ(s.solve(), expected) << "round " << round;
  }
  // Each counter has to move at least once over all rounds, or the equivalence checks would hold
  // trivially for a technique that did nothing.
  EXPECT_GT(subsumed, 0);
  EXPECT_GT(strengthened, 0);
  EXPECT_GT(vivified, 0);
  EXPECT_GT(instantiated, 0);
}

// Learned clauses in the middle of a search: the redundant round shortens them by analysis;
// the answer and the model stay right.
TEST(CdstSubsume, RedundantRoundOnLearnedClauses) {
  std::mt19937 gen(515);
  int64_t analyzed = 0, promoted_or_strengthened = 0;
  for (int round = 0; round < 8; round++) {
    const int n = 150;
    Cnf cnf = cnf_oracle::random_cnf(gen, n, 640, 3, 3);
    cdst::Options o = quiet_options();
    o.vivify_redundant_eff = 1000;
    cdst::Options plain = o;
    // With 150 variables enumeration is impossible, so a solver with both techniques off provides
    // the expected answer for the same clauses.
    plain.subsume = plain.vivify = false;
    cdst::cd_solver reference(plain);
    reference.init();
    add_all(reference, n, cnf.clauses);
    int expected = reference.solve();
    cdst::cd_solver s(o);
    s.init();
    add_all(s, n, cnf.clauses);
    cdst::InternalState* in = s.get_internal();
    s.limit("conflicts", 40);
    int first = s.solve();
    // Zero means the 40 conflicts ran out. If the first call already answered, the phase is
    // skipped and the second solve just has to repeat the answer.
    if (first == 0) {
      in->lim_kept_glue = in->lim_kept_size = 1000;  // every learned clause is worth a try
      in->subsume(false);
      analyzed += in->sstats.vivify_true_analyzed + in->sstats.vivify_conflict_analyzed;
      promoted_or_strengthened += in->stats.strengthened;
    }
    int res = s.solve();
    ASSERT_EQ(res, expected) << "round " << round;
    if (res == 10) {
      EXPECT_TRUE(cnf_oracle::satisfies(cnf.clauses, model_of(s, n))) << "round " << round;
    }
  }
  EXPECT_GT(analyzed, 0);
  EXPECT_GT(promoted_or_strengthened, 0);
}

// ------------------------------------------------------------------------------------------
// Conditioning inside the search: the assignment survives, removed clauses extend back

TEST(CdstSubsume, ConditionRoundRestoresStateAndModelsExtend) {
  std::mt19937 gen(99);
  int64_t removed = 0;
  for (int round = 0; round < 200; round++) {
    int n = 6 + int(gen() % 7);
    Cnf cnf = cnf_oracle::random_cnf(gen, n, int(n * (1.0 + double(gen() % 300) / 100.0)), 2, 4);
    cdst::cd_solver s(quiet_options());
    s.init();
    add_all(s, n, cnf.clauses);
    const int frozen_var = 1 + int(gen() % unsigned(n));
    s.freeze(frozen_var);
    cdst::InternalState* in = s.get_internal();
    // Clauses that already contradict each other at the root leave no assignment to condition on.
    if (in->unsat) continue;
    bool ok = true;
    for (int d = 0; d < 3 && ok; d++) {
      int v = 1 + int(gen() % unsigned(in->max_var));
      // A variable that propagation has already assigned cannot be decided, so this step is
      // skipped and a round may end up with fewer than three decisions.
      if (in->val(v)) continue;
      in->search_assume_decision(gen() % 2 ? v : -v);
      ok = in->propagate();
    }
    // The round is tried only on an assignment without conflict and above the root level; anything
    // else is not a state this test is about.
    if (!ok || !in->level()) continue;
    std::vector<int> trail = in->trail;
    // vals points at the middle of its array and is indexed by signed literal, so the copy runs
    // from -max_var to max_var, 2 * max_var + 1 entries in all.
    std::vector<signed char> vals(in->vals - in->max_var, in->vals + in->max_var + 1);
    size_t levels = in->control.size();
    removed += in->condition_round(INT64_MAX);
    EXPECT_EQ(in->trail, trail);
    EXPECT_EQ(in->control.size(), levels);
    EXPECT_EQ(std::vector<signed char>(in->vals - in->max_var, in->vals + in->max_var + 1), vals);
    for (int v = 1; v <= in->max_var; v++) EXPECT_EQ(in->marks[size_t(v)], 0);
    for (int lit : in->trail) {  // reasons stay, unless satisfied at the root
      const cdst::Clause* r = in->var(lit).reason;
      // Root literals, and decisions, whose reason is null or the special decision_reason, have no
      // clause that must be kept.
      if (!in->level_of(lit) || !r || r == in->decision_reason) continue;
      bool root_satisfied = false;
      for (int other : *r) root_satisfied |= in->fixed(other) > 0;
      EXPECT_TRUE(root_satisfied || !r->garbage) << "round " << round;
    }

    // The same layout as in extend: the first inner loop passes over a witness, the second over a
    // clause. Only witnesses are searched, because a frozen variable may well occur in a removed
    // clause but must never be flipped by the repair.
    const std::vector<int>& stack = s.get_external()->extension_stack;
    bool in_witness = false;
    for (size_t i = 0; i < stack.size();) {
      i++;
      while (i < stack.size() && stack[i]) in_witness |= std::abs(stack[i++]) == frozen_var;
      i++;
      while (i < stack.size() && stack[i]) i++;
    }
    EXPECT_FALSE(in_witness) << "frozen variable used as witness, round " << round;
    Clauses reduced = current_formula(s);
    // All 2^n assignments are tried, at most 4096 with n up to 12. Each model of the reduced
    // formula, once repaired, must satisfy the original clauses.
    for (uint64_t m = 0; m < (uint64_t(1) << n); m++) {
      if (!satisfies(reduced, m)) continue;
      // Repair works on a copy because m is also the loop counter.
      uint64_t e = m;
      extend(stack, e);
      ASSERT_TRUE(satisfies(cnf.clauses, e)) << "round " << round;
    }
  }
  EXPECT_GT(removed, 0);
}

// ------------------------------------------------------------------------------------------
// End to end: each technique forced on in the default search

struct Forced {
  const char* name;
  void (*apply)(cdst::Options&);
  // Reads the statistic which shows that the technique really ran; its sum over the rounds must be
  // positive for every row.
  int64_t (*count)(const cdst::InternalState&);
};

// Rows that set reducing to false do so because with reductions on the subsumption phase waits for
// one, as FlagsAndLimits shows. The others keep reductions and, where they force subsumption,
// shorten the reduction interval as well.
const Forced kForced[] = {
    {"subsume",
     [](cdst::Options& o) {
       o.vivify = false;
       o.subsume_interval = 1;
       o.reducing = false;
     },
     [](const cdst::InternalState& in) { return in.sstats.subsume_tried; }},
    {"subsume_after_reduce",
     [](cdst::Options& o) {
       o.subsume_interval = 1;
       o.reduce_interval = 2;
     },
     [](const cdst::InternalState& in) { return in.sstats.subsume_rounds; }},
    {"vivify",
     [](cdst::Options& o) {
       o.subsume = false;
       o.subsume_interval = 1;
       o.reducing = false;
       o.vivify_redundant_eff = 1000;
     },
     [](const cdst::InternalState& in) { return in.sstats.vivify_checked; }},
    {"condition",
     [](cdst::Options& o) {
       o.condition_use = true;
       o.condition_interval = 1;
     },
     [](const cdst::InternalState& in) { return in.sstats.conditioned; }},
    {"all",
     [](cdst::Options& o) {
       o.condition_use = true;
       o.condition_interval = 1;
       o.subsume_interval = 1;
       o.reduce_interval = 3;
       o.vivify_redundant_eff = 1000;
       o.chrono_always = true;
     },
     [](const cdst::InternalState& in) { return in.sstats.subsume_rounds + in.sstats.condition_phases; }},
};

TEST(CdstSubsume, ForcedTechniquesAnswerRightOnRandomFormulas) {
  for (const Forced& f : kForced) {
    // Seeded anew for each row, so every technique faces the same 120 formulas and a failure can
    // be compared across rows.
    std::mt19937 gen(31337);
    int64_t ran = 0;
    for (int round = 0; round < 120; round++) {
      int n = 8 + int(gen() % 9);
      Cnf cnf = cnf_oracle::random_cnf(gen, n, int(n * (3.6 + double(gen() % 120) / 100.0)), 3, 3 + int(gen() % 2));
      cdst::Options o = quiet_options();
      f.apply(o);
      cdst::cd_solver s(o);
      s.init();
      add_all(s, n, cnf.clauses);
      int res = s.solve();
      bool expected = cnf_oracle::brute_force_sat(n, cnf.clauses);
      ASSERT_EQ(res, expected ? 10 : 20) << f.name << " round " << round;
      if (res == 10) {
        EXPECT_TRUE(cnf_oracle::satisfies(cnf.clauses, model_of(s, n))) << f.name << " round " << round;
      }
      ran += f.count(*s.get_internal());
    }
    EXPECT_GT(ran, 0) << f.name;
  }
}

// Clauses and assumptions added after a conditioned solve: models still satisfy every clause
// given so far and answers agree with brute force.
TEST(CdstSubsume, IncrementalAfterConditioning) {
  std::mt19937 gen(8080);
  int64_t conditioned = 0, restored_sat = 0;
  for (int round = 0; round < 80; round++) {
    int n = 12 + int(gen() % 5);
    Cnf cnf = cnf_oracle::random_cnf(gen, n, int(n * 3.8), 3, 3);
    cdst::Options o = quiet_options();
    o.condition_use = true;
    o.condition_interval = 1;
    o.subsume_interval = 1;
    cdst::cd_solver s(o);
    s.init();
    add_all(s, n, cnf.clauses);
    Clauses all = cnf.clauses;
    for (int step = 0; step < 4; step++) {
      // Odd steps solve under up to two assumptions and even steps under none, so an answer that
      // depended on assumptions is followed by one that must not.
      std::vector<int> assumed;
      if (step % 2) {
        for (int k = 0; k < 2; k++) {
          int v = 1 + int(gen() % unsigned(n));
          int lit = gen() % 2 ? v : -v;
          // A literal whose negation is already assumed is left out, since the pair would make the
          // answer trivially unsatisfiable. The same literal may still be assumed twice.
          if (std::find(assumed.begin(), assumed.end(), -lit) != assumed.end()) continue;
          assumed.push_back(lit);
          s.assume(lit);
        }
      }
      // The oracle sees assumptions as unit clauses. They go into a copy, because they bind one
      // solve only, while the clauses in all remain for later steps.
      Clauses with_assumptions = all;
      for (int lit : assumed) with_assumptions.push_back({lit});
      bool expected = cnf_oracle::brute_force_sat(n, with_assumptions);
      int res = s.solve();
      ASSERT_EQ(res, expected ? 10 : 20) << "round " << round << " step " << step;
      if (res == 10) {
        auto value = model_of(s, n);
        EXPECT_TRUE(cnf_oracle::satisfies(with_assumptions, value)) << "round " << round << " step " << step;
        // From the second step on the model comes from a solver that has already searched and then
        // received new clauses, which is the situation this test needs to reach.
        if (step) restored_sat++;
      }
      // The new clauses draw on any variable, none of them frozen, so they may touch one that
      // served as a witness for a removed clause. Literals may repeat or contradict each other
      // within a clause. Solver and oracle list get the same clause, which keeps the two in step.
      for (int k = 0; k < 3; k++) {
        std::vector<int> c;
        for (int j = 0; j < 3; j++) {
          int v = 1 + int(gen() % unsigned(n));
          c.push_back(gen() % 2 ? v : -v);
        }
        s.add_clause(c);
        all.push_back(c);
      }
    }
    conditioned += s.get_internal()->sstats.conditioned;
  }
  EXPECT_GT(conditioned, 0);
  EXPECT_GT(restored_sat, 0);
}

}  // namespace

}  // namespace sat_cdst_subsume_test
