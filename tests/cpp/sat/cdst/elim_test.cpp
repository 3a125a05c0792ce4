// Bounded variable elimination and its companions (gates, backward subsumption,
// instantiation, blocked and covered clause elimination): every model is checked against the
// caller's original clauses, every unsatisfiable answer against exhaustive enumeration, also
// when clauses over removed variables arrive between incremental solves.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <thread>
#include <chrono>

#include "../../runtime/runtime_test_util.hpp"
#include "common/cnf_oracle.hpp"
#include "sat/cdst/cd_solver.hpp"
#include "sat/cdst/cdst_param.hpp"
#include "sat/cdst/external.hpp"
#include "sat/cdst/elim.hpp"
#include "sat/cdst/internal.hpp"

namespace sat_cdst_elim_test {

namespace {

using cnf_oracle::Cnf;
using Clauses = std::vector<std::vector<int>>;

struct Technique {
  const char* name;
  void (*apply)(cdst::Options&);
};

// Keeps the other inprocessing techniques from removing the clauses a case is about.
void only_elimination(cdst::Options& o) {
  o.probe_use = o.subsume = o.vivify = false;
  o.decompose_use = o.ternary_mode = o.trans_reduct_mode = false;
}

// Each entry forces its technique on early; elimination also runs inside the search.
const Technique kTechniques[] = {
    {"elim", [](cdst::Options& o) {
       o.elim_interval = 1;
       o.lucky = false;
       o.lrat_use = true;  // the option alone (no proof) must not change elimination
     }},
    {"elim_no_gates_no_backward", [](cdst::Options& o) {
       o.elim_substitut = false;
       o.elim_backward = false;
       o.elim_interval = 1;
     }},
    {"elim_bound_grows", [](cdst::Options& o) {
       o.elim_bound_min = -1;
       o.elim_bound_max = 8;
       o.elim_rounds = 4;
       o.elim_interval = 1;
       o.lucky = false;
     }},
    {"block", [](cdst::Options& o) {
       only_elimination(o);
       o.block_use = true;
       o.elim_rounds = 3;
       o.elim_bound_min = -1;
       o.elim_bound_max = -1;
     }},
    {"cover", [](cdst::Options& o) {
       only_elimination(o);
       o.cover_use = true;
       o.elim_rounds = 3;
       o.elim_bound_min = -1;
       o.elim_bound_max = -1;
     }},
    {"instantiate", [](cdst::Options& o) {
       only_elimination(o);
       o.instantiate = true;
       o.instant_occur_limit = 3;
       o.elim_bound_min = -1;
       o.elim_bound_max = -1;
       o.lrat_use = true;  // the option alone (no proof) must not change instantiation
     }},
    {"everything", [](cdst::Options& o) {
       o.block_use = o.cover_use = o.instantiate = true;
       o.instant_occur_limit = 2;
       o.elim_rounds = 4;
       o.elim_interval = 1;
       o.lucky = false;
       o.compact_int = o.compact_min = 1;  // renumbering right after elimination
     }},
};

// Random clauses mixed with gate definitions over fresh variables, so that equivalences,
// AND, if-then-else and XOR gates occur.
Cnf random_formula(std::mt19937& gen, int n) {
  Cnf cnf = cnf_oracle::random_cnf(gen, n, int(double(n) * (2.5 + double(gen() % 200) / 100.0)), 1 + int(gen() % 2), 4);
  int gates = int(gen() % 3);
  std::uniform_int_distribution<int> var(1, n);
  auto lit = [&] { return gen() % 2 ? var(gen) : -var(gen); };
  for (int g = 0; g < gates && cnf.num_vars < 16; g++) {
    int p = ++cnf.num_vars;
    int a = lit(), b = lit(), c = lit();
    if (std::abs(a) == std::abs(b) || std::abs(a) == std::abs(c) || std::abs(b) == std::abs(c)) continue;
    auto& cl = cnf.clauses;
    switch (gen() % 4) {
      case 0: cl.insert(cl.end(), {{-p, a}, {p, -a}}); break;
      case 1: cl.insert(cl.end(), {{-p, a, b}, {p, -a}, {p, -b}}); break;
      case 2: cl.insert(cl.end(), {{p, a, b}, {p, -a, c}, {-p, a, -b}, {-p, -a, -c}}); break;
      default: cl.insert(cl.end(), {{p, a, b}, {p, -a, -b}, {-p, a, -b}, {-p, -a, b}}); break;
    }
    // the definition is used elsewhere
    cl.push_back({gen() % 2 ? p : -p, lit(), lit()});
  }
  return cnf;
}

std::vector<int8_t> model_of(cdst::cd_solver& s, int n) {
  std::vector<int8_t> value(size_t(n) + 1, -1);
  for (int v = 1; v <= n; v++) value[size_t(v)] = s.val(v) > 0 ? 1 : -1;
  return value;
}

void add_all(cdst::cd_solver& s, const Clauses& clauses) {
  for (const auto& c : clauses) {
    if (c.empty()) s.add(0);
    else s.add_clause(c);
  }
}

struct Counts {
  int64_t eliminated = 0, resolutions = 0, gates = 0, backward = 0, blocked = 0, pure = 0;
  int64_t covered = 0, cover_blocked = 0, instantiated = 0, phases = 0, otf = 0;
  void add(const cdst::InternalState& in) {
    const auto& e = in.elim_stats;
    eliminated += in.stats.eliminated;
    resolutions += e.resolutions;
    gates += e.gates_found;
    backward += e.backward_subsumed + e.backward_strengthened;
    blocked += e.blocked;
    pure += e.block_pure;
    covered += e.covered;
    cover_blocked += e.cover_blocked;
    instantiated += e.instantiated;
    phases += e.phases;
    otf += e.otf_strengthened;
  }
};

// Solves with preprocessing rounds; checks the answer against brute force and the model
// against the original clauses.
void check_formula(const Cnf& cnf, const cdst::Options& opts, Counts& counts, const char* name,
                   void (*before_solve)() = nullptr) {
  const bool expected = cnf_oracle::brute_force_sat(cnf.num_vars, cnf.clauses);
  cdst::cd_solver s(opts);
  s.init();
  s.reserve_vars(cnf.num_vars);
  add_all(s, cnf.clauses);
  if (before_solve) before_solve();
  s.limit("preprocessing", 3);
  int res = s.solve();
  ASSERT_EQ(res, expected ? 10 : 20) << name;
  if (res == 10) {
    EXPECT_TRUE(cnf_oracle::satisfies(cnf.clauses, model_of(s, cnf.num_vars))) << name;
  }
  counts.add(*s.get_internal());
}

// Status transitions move the current and the ever counts; reactivation takes back only the
// current count of the state it leaves.
// Occurrence lists of every clause, as elimination holds them.
void fill_occurrences(cdst::InternalState* in) {
  in->reset_watches();
  in->init_noccs();
  in->init_occs();
  for (cdst::Clause* c : in->clauses)
    for (int l : *c) in->occs(l).push_back(c);
}

TEST(CdstElim, StatusTransitionCounters) {
  cdst::InternalState in;
  in.init_vars(4);
  for (int v = 1; v <= 4; v++) in.mark_active(v);
  in.mark_eliminated(1);
  in.mark_substituted(2);
  in.mark_pure(-3);
  EXPECT_EQ(in.stats.active, 1);
  EXPECT_EQ(in.stats.inactive, 3);
  struct Row {
    int64_t now, ever;
  };
  const Row before[] = {{in.stats.eliminated, in.stats.eliminated_total},
                        {in.stats.substituted, in.stats.substituted_total},
                        {in.stats.pure, in.stats.pure_total}};
  for (const Row& r : before) {
    EXPECT_EQ(r.now, 1);
    EXPECT_EQ(r.ever, 1);
  }
  for (int v = 1; v <= 3; v++) in.reactivate(v);
  const Row after[] = {{in.stats.eliminated, in.stats.eliminated_total},
                       {in.stats.substituted, in.stats.substituted_total},
                       {in.stats.pure, in.stats.pure_total}};
  for (const Row& r : after) {
    EXPECT_EQ(r.now, 0);
    EXPECT_EQ(r.ever, 1);
  }
  EXPECT_EQ(in.stats.reactivated, 3);
  EXPECT_EQ(in.stats.active, 4);
}

TEST(CdstElim, RandomFormulasEveryTechniqueAgainstBruteForce) {
  std::mt19937 gen(2026);
  for (const Technique& t : kTechniques) {
    Counts counts;
    for (int round = 0; round < 120; round++) {
      Cnf cnf = random_formula(gen, 5 + int(gen() % 9));
      cdst::Options opts;
      t.apply(opts);
      check_formula(cnf, opts, counts, t.name);
      if (HasFatalFailure()) return;
    }
    EXPECT_GT(counts.phases, 0) << t.name;
    const std::string name = t.name;
    if (name.rfind("elim", 0) == 0 || name == "everything") {
      EXPECT_GT(counts.eliminated, 0) << t.name;
      EXPECT_GT(counts.resolutions, 0) << t.name;
      EXPECT_GT(counts.otf, 0) << t.name;
    }
    if (name == "elim" || name == "everything") {
      EXPECT_GT(counts.gates, 0) << t.name;
      EXPECT_GT(counts.backward, 0) << t.name;
    }
    if (name == "block") {
      EXPECT_GT(counts.blocked, 0) << t.name;
      EXPECT_GT(counts.pure, 0) << t.name;
    }
    if (name == "cover") {
      EXPECT_GT(counts.cover_blocked, 0) << t.name;
    }
    if (name == "instantiate") {
      EXPECT_GT(counts.instantiated, 0) << t.name;
    }
  }
}

// Larger formulas reach elimination (and compaction after it) inside the search, not only in
// preprocessing; answers are compared with the search without elimination, also after
// clauses and assumptions over all variables are added between solves.
TEST(CdstElim, InprocessingAgreesWithPlainSearch) {
  std::mt19937 gen(99);
  Counts counts;
  int64_t compacts = 0, reactivated = 0;
  for (int round = 0; round < 24; round++) {
    const int n = 40;
    Cnf cnf = cnf_oracle::random_cnf(gen, n, 150 + int(gen() % 30), 3, 3);
    cdst::Options plain;
    plain.elim_use = false;
    cdst::cd_solver ref(plain);
    ref.init();
    add_all(ref, cnf.clauses);
    cdst::Options opts;
    kTechniques[std::size(kTechniques) - 1].apply(opts);
    only_elimination(opts);
    cdst::cd_solver s(opts);
    s.init();
    add_all(s, cnf.clauses);
    Clauses all = cnf.clauses;
    for (int step = 0; step < 4; step++) {
      std::vector<int> assumed;
      if (step) {
        std::vector<int> c;
        for (int k = 0; k < 3; k++) c.push_back(gen() % 2 ? 1 + int(gen() % n) : -1 - int(gen() % n));
        all.push_back(c);
        ref.add_clause(c);
        s.add_clause(c);
        int a = gen() % 2 ? 1 + int(gen() % n) : -1 - int(gen() % n);
        assumed.push_back(a);
        ref.assume(a);
        s.assume(a);
      }
      const int expected = ref.solve();
      ASSERT_EQ(s.solve(), expected) << "round " << round << " step " << step;
      if (expected == 10) {
        Clauses with_assumptions = all;
        for (int a : assumed) with_assumptions.push_back({a});
        EXPECT_TRUE(cnf_oracle::satisfies(with_assumptions, model_of(s, n)));
      } else if (assumed.empty()) {
        break;
      }
    }
    counts.add(*s.get_internal());
    compacts += s.get_internal()->stats.compacts;
    reactivated += s.get_internal()->stats.reactivated;
  }
  EXPECT_GT(counts.phases, 0);
  EXPECT_GT(counts.eliminated, 0);
  EXPECT_GT(compacts, 0);
  EXPECT_GT(reactivated, 0);
}

// Clauses, assumptions and freezes over removed variables between solves: the removed
// clauses come back and every answer stays right.
TEST(CdstElim, IncrementalUseOfEliminatedVariables) {
  std::mt19937 gen(31337);
  int64_t reactivated = 0, sat = 0, unsat = 0;
  for (int round = 0; round < 150; round++) {
    const Technique& t = kTechniques[size_t(round) % std::size(kTechniques)];
    cdst::Options opts;
    t.apply(opts);
    Cnf cnf = random_formula(gen, 6 + int(gen() % 7));
    const int n = cnf.num_vars;
    Clauses all = cnf.clauses;
    cdst::cd_solver s(opts);
    s.init();
    s.reserve_vars(n);
    add_all(s, cnf.clauses);
    for (int step = 0; step < 5; step++) {
      std::vector<int> assumed;
      if (step) {
        std::uniform_int_distribution<int> var(1, n);
        int extra = 1 + int(gen() % 2);
        for (int i = 0; i < extra; i++) {
          std::vector<int> c;
          for (int k = 0, len = 2 + int(gen() % 2); k < len; k++) c.push_back(gen() % 2 ? var(gen) : -var(gen));
          all.push_back(c);
          s.add_clause(c);
        }
        if (gen() % 3 == 0) {
          int a = gen() % 2 ? var(gen) : -var(gen);
          assumed.push_back(a);
          s.assume(a);
        }
      }
      s.limit("preprocessing", 2);
      const int res = s.solve();
      Clauses with_assumptions = all;
      for (int a : assumed) with_assumptions.push_back({a});
      const bool expected = cnf_oracle::brute_force_sat(n, with_assumptions);
      ASSERT_EQ(res, expected ? 10 : 20) << t.name << " round " << round << " step " << step;
      if (res == 10) {
        EXPECT_TRUE(cnf_oracle::satisfies(with_assumptions, model_of(s, n))) << t.name << " round " << round;
        sat++;
      } else {
        unsat++;
      }
      if (!expected && assumed.empty()) break;
    }
    reactivated += s.get_internal()->stats.reactivated;
  }
  EXPECT_GT(reactivated, 20);
  EXPECT_GT(sat, 100);
  EXPECT_GT(unsat, 20);
}

// Elimination can leave no active variable; compaction then shrinks the tables to nothing
// and new variables must still fit.
TEST(CdstElim, EverythingEliminatedThenCompacted) {
  cdst::cd_solver s;
  s.init();
  Clauses all = {{1, 2}, {1, 3}, {-1, 2, 3}};
  add_all(s, all);
  s.limit("preprocessing", 2);
  ASSERT_EQ(s.solve(), 10);
  cdst::InternalState* in = s.get_internal();
  EXPECT_EQ(in->stats.active, 0);
  in->backtrack(0);
  in->compact();
  EXPECT_LE(in->var_capacity, 1);
  for (Clauses more : {Clauses{{-1, 4}, {-4, 5}}, Clauses{{-3, -5}, {6, 1}}}) {
    for (const auto& c : more) {
      all.push_back(c);
      s.add_clause(c);
    }
    ASSERT_EQ(s.solve(), cnf_oracle::brute_force_sat(6, all) ? 10 : 20);
    if (cnf_oracle::brute_force_sat(6, all)) {
      EXPECT_TRUE(cnf_oracle::satisfies(all, model_of(s, 6)));
    }
  }
}

// Frozen variables keep their clauses; the others may go.
TEST(CdstElim, FrozenVariablesAreNeverEliminated) {
  std::mt19937 gen(5);
  int64_t eliminated = 0;
  for (int round = 0; round < 60; round++) {
    cdst::Options opts;
    kTechniques[std::size(kTechniques) - 1].apply(opts);
    Cnf cnf = random_formula(gen, 8 + int(gen() % 5));
    const int n = cnf.num_vars;
    cdst::cd_solver s(opts);
    s.init();
    s.reserve_vars(n);
    add_all(s, cnf.clauses);
    std::vector<int> frozen;
    for (int v = 1; v <= n; v++)
      if (gen() % 3 == 0) {
        s.freeze(v);
        frozen.push_back(v);
      }
    s.limit("preprocessing", 3);
    const int res = s.solve();
    ASSERT_EQ(res, cnf_oracle::brute_force_sat(n, cnf.clauses) ? 10 : 20);
    cdst::InternalState* in = s.get_internal();
    for (int v : frozen) {
      int ilit = s.get_external()->internal_literal(v);
      ASSERT_NE(ilit, 0);
      const uint8_t status = in->flags(ilit).status;
      EXPECT_NE(status, cdst::Flags::ELIMINATED) << "frozen " << v;
      EXPECT_NE(status, cdst::Flags::PURE) << "frozen " << v;
      EXPECT_FALSE(s.get_external()->is_witness(v)) << "frozen " << v;
    }
    eliminated += in->stats.eliminated;
  }
  EXPECT_GT(eliminated, 0);
}

// Small formulas whose effect is known exactly. Unless 'all_free', every variable but 1 is
// frozen so that variable 1 is the only elimination candidate.
struct Case {
  const char* name;
  Clauses clauses;
  bool all_free;
  void (*apply)(cdst::Options&);
  bool (*expect)(const cdst::InternalState&, const cdst::External&);
};

void bound(cdst::Options& o, int b) { o.elim_bound_min = o.elim_bound_max = b; }
bool var1_eliminated(const cdst::InternalState& in, const cdst::External&) { return in.stats.eliminated == 1; }
bool nothing_eliminated(const cdst::InternalState& in, const cdst::External& ex) {
  return in.stats.eliminated == 0 && !ex.is_witness(1);
}

const Case kCases[] = {
    {"pure literal eliminated with its clauses on the stack",
     {{1, 2}, {1, 3}, {2, 3, 4}, {-2, -3, -4}}, true, [](cdst::Options&) {},
     [](const cdst::InternalState& in, const cdst::External& ex) {
       return in.stats.eliminated >= 1 && ex.is_witness(1);
     }},
    {"negative bound keeps a pure literal", {{1, 2, 3}, {1, -2, 4}, {2, -3, -4}, {-2, 3, -4}}, false,
     [](cdst::Options& o) { bound(o, -1); }, nothing_eliminated},
    {"pure literal with bound zero", {{1, 2, 3}, {1, -2, 4}, {2, -3, -4}, {-2, 3, -4}}, false,
     [](cdst::Options& o) { bound(o, 0); }, var1_eliminated},
    {"equivalence gate", {{-1, 2}, {1, -2}, {1, 3, 4}, {-1, -3, 5}, {2, 4, -5}, {-2, 3, 5}}, false,
     [](cdst::Options& o) {
       bound(o, 0);
       o.elim_xor_gates = o.elim_and_gates = o.elim_if_then_gates = false;
     },
     [](const cdst::InternalState& in, const cdst::External&) { return in.elim_stats.equivalences > 0; }},
    {"and gate", {{-1, 2, 3}, {1, -2}, {1, -3}, {1, 4, 5}, {-1, -4, 5}, {-4, -5, 2}}, false,
     [](cdst::Options& o) {
       bound(o, 0);
       o.elim_equiv_gates = false;
     },
     [](const cdst::InternalState& in, const cdst::External&) { return in.elim_stats.ands > 0 && in.stats.eliminated == 1; }},
    {"xor gate", {{1, 2, 3}, {1, -2, -3}, {-1, 2, -3}, {-1, -2, 3}, {1, 4, 5}, {-1, -4, 5}, {2, 4, -5}}, false,
     [](cdst::Options& o) { bound(o, 0); },
     [](const cdst::InternalState& in, const cdst::External&) { return in.elim_stats.xors > 0 && in.stats.eliminated == 1; }},
    {"if-then-else gate", {{1, 2, 3}, {1, -2, 4}, {-1, 2, -3}, {-1, -2, -4}, {1, 5, 6}, {-1, -5, 6}, {3, 4, -6}}, false,
     [](cdst::Options& o) {
       bound(o, 0);
       o.elim_xor_gates = o.elim_and_gates = o.elim_equiv_gates = false;
     },
     [](const cdst::InternalState& in, const cdst::External&) { return in.elim_stats.ites > 0 && in.stats.eliminated == 1; }},
    {"occurrence limit refuses the elimination", {{1, 2, 3}, {-1, 2, 4}, {-1, 3, 4}, {-1, -2, -4}}, false,
     [](cdst::Options& o) {
       o.elim_occur_limit = 2;
       bound(o, -1);
     },
     nothing_eliminated},
    {"occurrence limit reached exactly", {{1, 2, 3}, {-1, 2, 4}, {-1, 3, 4}, {-1, -2, -4}}, false,
     [](cdst::Options& o) {
       o.elim_occur_limit = 3;
       bound(o, -1);
     },
     var1_eliminated},
    {"clause limit refuses long resolvents", {{1, 2, 3}, {-1, 4, 5}, {2, -4, 6}, {-2, -3, -5}}, false,
     [](cdst::Options& o) {
       o.elim_clause_limit = 3;
       bound(o, 0);
     },
     nothing_eliminated},
    {"resolvent at the clause limit", {{1, 2, 3}, {-1, 4, 5}, {2, -4, 6}, {-2, -3, -5}}, false,
     [](cdst::Options& o) {
       o.elim_clause_limit = 4;
       bound(o, 0);
     },
     var1_eliminated},
    {"blocked clauses removed", {{1, 2}, {-1, -2}, {1, 3, 4}, {-3, -4, 2}, {3, -4, -1}, {-3, 4, -2}}, true,
     [](cdst::Options& o) {
       o.block_use = true;
       o.elim_occur_limit = 0;  // leave the clauses to blocking
       bound(o, -1);
     },
     [](const cdst::InternalState& in, const cdst::External&) { return in.elim_stats.blocked > 0; }},
    {"asymmetric tautology removed without witness", {{1, 2}, {-2, 3}, {1, 3}, {-1, -3, 4}, {-4, -1, 2}, {-3, -2, -4}}, true,
     [](cdst::Options& o) {
       o.cover_use = true;
       o.elim_occur_limit = 0;
       bound(o, -1);
     },
     [](const cdst::InternalState& in, const cdst::External&) { return in.elim_stats.cover_asymmetric > 0; }},
};

TEST(CdstElim, KnownEffects) {
  for (const Case& k : kCases) {
    cdst::Options opts;
    opts.elim_rounds = 2;
    only_elimination(opts);
    k.apply(opts);
    int n = 0;
    for (const auto& c : k.clauses)
      for (int l : c) n = std::max(n, std::abs(l));
    cdst::cd_solver s(opts);
    s.init();
    add_all(s, k.clauses);
    if (!k.all_free)
      for (int v = 2; v <= n; v++) s.freeze(v);
    s.limit("preprocessing", 1);
    const int res = s.solve();
    ASSERT_EQ(res, cnf_oracle::brute_force_sat(n, k.clauses) ? 10 : 20) << k.name;
    if (res == 10) {
      EXPECT_TRUE(cnf_oracle::satisfies(k.clauses, model_of(s, n))) << k.name;
    }
    EXPECT_TRUE(k.expect(*s.get_internal(), *s.get_external())) << k.name;
  }
}

// A literal removed from an irredundant clause by backward subsumption or by instantiation makes
// its variable an elimination candidate and its negation a blocking candidate (counted marks);
// the literals that stay get no elimination mark from the removal. All marks are cleared first.
TEST(CdstElim, StrengtheningMarksTheRemovedLiteral) {
  struct Row {
    const char* name;
    Clauses clauses;
    std::vector<int> strengthened;  // the clause that loses literal 'removed'
    int removed;
    bool backward;  // else instantiation of 'removed'
  };
  const Row rows[] = {
      // (-2 3) resolves with (2 3 4) on 2; (-2 ...) occurs more often than 3, so (2 3 4) is met
      {"backward", {{-2, 3}, {2, 3, 4}, {-2, 4, 5}, {-2, 5, 6}}, {2, 3, 4}, 2, true},
      // 1 true, 2 and 3 false propagate 4 and then a conflict: (1 2 3) loses 1
      {"instantiation", {{1, 2, 3}, {-1, 2, 4}, {-1, 3, -4}}, {1, 2, 3}, 1, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    cdst::cd_solver s;
    ASSERT_TRUE(s.init());
    add_all(s, r.clauses);
    cdst::InternalState* in = s.get_internal();
    const auto internal = [&](int elit) { return s.get_external()->internal_literal(elit); };
    cdst::Clause* target = nullptr;
    std::vector<int> want;
    for (int l : r.strengthened) want.push_back(internal(l));
    std::sort(want.begin(), want.end());
    for (cdst::Clause* c : in->clauses) {
      std::vector<int> lits(c->begin(), c->end());
      std::sort(lits.begin(), lits.end());
      if (lits == want) target = c;
    }
    ASSERT_TRUE(target);
    for (int v = 1; v <= in->max_var; v++) {
      in->flags(v).elim = false;
      in->flags(v).block = 0;
    }
    const int64_t marked = in->stats.mark_elim;
    const int removed = internal(r.removed);
    if (r.backward) {
      fill_occurrences(in);
      cdst::Eliminator e(in, true);
      e.enqueue(in->clauses[0]);
      in->elim_backward_clauses(e);
      in->reset_occs();
      in->reset_noccs();
    } else {
      ASSERT_TRUE(in->instantiate_candidate(removed, target));
    }
    ASSERT_EQ(target->size, 2u);
    EXPECT_TRUE(in->flags(removed).elim);
    EXPECT_EQ(in->stats.mark_elim, marked + 1);
    EXPECT_TRUE(in->flags(removed).block & (removed > 0 ? 2 : 1)) << "the block mark of the negation";
    for (int l : *target) EXPECT_FALSE(in->flags(l).elim) << l;
  }
}

// The backward check of queued resolvents stops at a spent time limit: with the elimination
// bounds at their maxima one variable's resolvents kept a 185-variable formula 4 s past a 2 s
// limit. The clauses left in the queue are not checked, and leave it.
TEST(CdstElim, BackwardQueueStopsAtASpentTimeLimit) {
  for (const bool spent : {false, true}) {
    SCOPED_TRACE(spent ? "spent limit" : "no limit reached");
    std::mt19937 gen(4242);
    Clauses clauses;
    for (int k = 0; k < 400; k++) {
      std::vector<int> c;
      while (c.size() < 3) {
        const int v = 1 + int(gen() % 40);
        if (std::find(c.begin(), c.end(), v) == c.end() && std::find(c.begin(), c.end(), -v) == c.end())
          c.push_back(gen() % 2 ? v : -v);
      }
      clauses.push_back(c);
    }
    cdst::cd_solver s;
    ASSERT_TRUE(s.init());
    add_all(s, clauses);
    cdst::InternalState* in = s.get_internal();
    fill_occurrences(in);
    cdst::Eliminator e(in, true);
    for (cdst::Clause* c : in->clauses) e.enqueue(c);
    const size_t queued = e.backward.size();
    ASSERT_GT(queued, 300u);
    in->set_search_time_limit(spent ? 0.001 : 3600);
    in->search_timer.start();
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    in->elim_backward_clauses(e);
    // stopped or not, the queue ends empty: a garbage collection later in the round frees clauses
    // that it would still point at
    EXPECT_TRUE(e.backward.empty());
    for (cdst::Clause* c : in->clauses) EXPECT_FALSE(c->enqueued);
    EXPECT_EQ(in->termination_requested(), spent);
    in->search_timer.stop();
    in->reset_occs();
    in->reset_noccs();
  }
}

// The default options leave the companions off and elimination to its schedule.
TEST(CdstElim, CompanionsOffByDefault) {
  cdst::cd_solver s;
  s.init();
  add_all(s, {{1, 2}, {-1, 2}, {1, -2, 3}});
  cdst::InternalState* in = s.get_internal();
  EXPECT_FALSE(in->block());
  EXPECT_FALSE(in->cover());
  EXPECT_FALSE(in->eliminating());  // not due before its conflict interval
  EXPECT_EQ(s.solve(), 10);
  EXPECT_EQ(in->elim_stats.phases, 0);
}

// The gate switches and backward subsumption follow the manager at each use: values written to it
// after the solver took its copy of the options decide, and the answers stay right either way.
class CdstElimLiveOptions : public rt_test::root_fixture {};

// The switches are written to the manager after the solver took its copies and before it solves.
TEST_F(CdstElimLiveOptions, GateAndBackwardSwitchesAreReadFromTheManager) {
  cdst::cdst_param::init_map(params());
  static zr::store::i_param_manager* pm = nullptr;
  static bool switch_on = false;
  pm = &params();
  for (bool on : {false, true}) {
    SCOPED_TRACE(on);
    std::mt19937 gen(2026);
    Counts counts;
    for (int round = 0; round < 120; round++) {
      Cnf cnf = random_formula(gen, 5 + int(gen() % 9));
      params().set_bool(cdst::opt::elim_substitut, !on);
      params().set_bool(cdst::opt::elim_backward, !on);
      cdst::Options opts = cdst::cdst_param::make_options(params());
      kTechniques[0].apply(opts);
      switch_on = on;
      check_formula(cnf, opts, counts, "live", [] {
        pm->set_bool(cdst::opt::elim_substitut, switch_on);
        pm->set_bool(cdst::opt::elim_backward, switch_on);
      });
      if (HasFatalFailure()) return;
    }
    EXPECT_GT(counts.eliminated, 0);
    EXPECT_EQ(counts.gates > 0, on);
    EXPECT_EQ(counts.backward > 0, on);
  }
}

}  // namespace

}  // namespace sat_cdst_elim_test
