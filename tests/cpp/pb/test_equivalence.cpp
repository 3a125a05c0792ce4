// Every encoder against brute force: for each assignment of the original variables the clauses
// are satisfiable over the auxiliaries exactly when the guarded constraint holds.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <random>

#include "common/cnf_oracle.hpp"
#include "pb/pb2cnf.hpp"

namespace pb_test_equivalence {

using PBL::Comparator;
using PBL::PBConstraint;
using PBL::WeightedLit;

namespace {

// With at most eight numbered variables plus two guards, random_cases yields n_vars of at most 10,
// so a full enumeration visits at most 1024 masks. Auxiliaries start at n_vars + 1, so a count
// that is too small would let them collide with a guard.
struct Case {
  PBConstraint c;
  int n_vars = 0;  // original variables 1..n_vars, guards included
};

// Each term counts separately when its literal is true, so a variable listed twice contributes
// through both terms.
int64_t sum_of(const std::vector<WeightedLit>& lits, uint32_t mask) {
  int64_t s = 0;
  for (const auto& wl : lits)
    if (cnf_oracle::lit_true(wl.lit, mask)) s += wl.weight;
  return s;
}

// The guards form a conjunction: one false guard makes the constraint vacuously true, whatever the
// sum is. Both bounds are inclusive.
bool holds(const PBConstraint& c, uint32_t mask) {
  for (int32_t g : c.getConditionals())
    if (!cnf_oracle::lit_true(g, mask)) return true;
  int64_t s = sum_of(c.getWeightedLiterals(), mask);
  switch (c.getComparator()) {
    case Comparator::LEQ: return s <= c.getLeq();
    case Comparator::GEQ: return s >= c.getGeq();
    default: return s >= c.getGeq() && s <= c.getLeq();
  }
}

// Random constraints: n <= 8 distinct variables with random signs, weights <= 20, 0-2 guards.
// Every fifth case adds a repeated variable and negative or zero weights for the pre-encoder.
std::vector<Case> random_cases(int count, uint32_t seed) {
  // The engine's sequence is fixed by the seed, but the standard leaves the algorithm of
  // uniform_int_distribution open, so another standard library may generate different cases.
  // Adding or removing one draw also shifts every case after it.
  std::mt19937 rng(seed);
  auto uni = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  std::vector<Case> out;
  for (int t = 0; t < count; ++t) {
    int n = uni(1, 8);
    std::vector<WeightedLit> lits;
    bool messy = t % 5 == 4;
    for (int v = 1; v <= n; ++v) lits.emplace_back(uni(0, 1) ? v : -v, messy ? uni(-6, 20) : uni(1, 20));
    // The extra term reuses variable 1 with either sign, so it may repeat the first literal or
    // oppose it.
    if (messy && n > 1) lits.emplace_back(uni(0, 1) ? 1 : -1, uni(1, 7));
    int64_t total = 0;
    for (const auto& wl : lits) total += std::abs(wl.weight);
    // The range reaches slightly past the largest possible sum, so trivially true and impossible
    // constraints occur as well. Weights 3 and 4 give bounds from -2 to 9.
    auto bound = [&] { return static_cast<int64_t>(uni(-2, static_cast<int>(total) + 2)); };
    Comparator comp = static_cast<Comparator>(uni(0, 2));
    PBConstraint c;
    if (comp == Comparator::BOTH) {
      // The two-sided constructor takes the upper bound first. Sorting the two draws keeps the
      // interval non-empty, and equal draws give an equality.
      int64_t a = bound(), b = bound();
      c = PBConstraint(lits, comp, std::max(a, b), std::min(a, b));
    } else {
      c = PBConstraint(lits, comp, bound());
    }
    int guards = uni(0, 2);
    // Guards are numbered after the constraint's own variables, so they never overlap: with n = 5
    // they are 6 and 7, each with a random sign.
    for (int g = 0; g < guards; ++g) c.addConditional(uni(0, 1) ? n + 1 + g : -(n + 1 + g));
    out.push_back({c, n + guards});
  }
  // Cardinality and at-most-one shapes, which random weights rarely give.
  for (int t = 0; t < count / 2; ++t) {
    int n = uni(2, 8);
    std::vector<WeightedLit> lits;
    for (int v = 1; v <= n; ++v) lits.emplace_back(uni(0, 1) ? v : -v, 1);
    Comparator comp = static_cast<Comparator>(uni(0, 2));
    int64_t k = uni(0, n);
    // The upper bound is at least 1 and the lower is 0 or 1, so they cannot cross; 1 and 1 means
    // exactly one. LEQ draws its own bound from 1 to 3 to make at-most-one frequent, while GEQ
    // uses k, which may be 0 and hence trivially true.
    PBConstraint c = comp == Comparator::BOTH ? PBConstraint(lits, comp, std::max<int64_t>(k, 1), uni(0, 1))
                                              : PBConstraint(lits, comp, comp == Comparator::LEQ ? uni(1, 3) : k);
    int guards = uni(0, 2);
    for (int g = 0; g < guards; ++g) c.addConditional(n + 1 + g);
    out.push_back({c, n + guards});
  }
  return out;
}

// Fixes the original variables to each mask in turn and lets the solver choose the auxiliaries. A
// wanted but unsatisfiable mask means the clauses are too strong; an unwanted but satisfiable one
// means they are too weak.
void expect_equivalent(const std::vector<std::vector<int32_t>>& clauses, const Case& k, const std::string& what) {
  cnf_oracle::Dpll dpll(clauses);
  // The shift needs n_vars below 32, and each further variable doubles the number of solver calls.
  for (uint32_t mask = 0; mask < (1u << k.n_vars); ++mask) {
    bool want = holds(k.c, mask);
    bool got = dpll.solve(cnf_oracle::assignment(mask, k.n_vars));
    if (want != got) {
      ADD_FAILURE() << what << ": " << k.c.to_string2_bind() << " guards " << k.c.getConditionals().size()
                    << " mask " << mask << " want " << want;
      // Stopping at the first mismatch gives one failure per call, which EXPECT_NONFATAL_FAILURE
      // depends on in OracleCatchesWrongEncodings.
      return;
    }
  }
}

using Tweak = std::function<void(PBConfigClass&)>;

// Each tweak is applied to a fresh default configuration, so entries do not build on one another.
// The names appear in failure messages, and tests also compare them to skip "approximate" and
// "swc/card/nested", so a rename must be carried over there.
const std::vector<std::pair<std::string, Tweak>>& front_end_configs() {
  static const std::vector<std::pair<std::string, Tweak>> configs = {
      {"best", [](PBConfigClass&) {}},
      {"bdd", [](PBConfigClass& c) {
         c.pb_encoder = PB2CNF_PB_Encoder::BDD;
         c.amk_encoder = PB2CNF_AMK_Encoder::BDD;
         c.amo_encoder = PB2CNF_AMO_Encoder::BDD;
       }},
      {"swc/card/nested", [](PBConfigClass& c) {
         c.pb_encoder = PB2CNF_PB_Encoder::SWC;
         c.amk_encoder = PB2CNF_AMK_Encoder::CARD;
         c.amo_encoder = PB2CNF_AMO_Encoder::NESTED;
       }},
      {"sorting/bimander", [](PBConfigClass& c) {
         c.pb_encoder = PB2CNF_PB_Encoder::SORTINGNETWORKS;
         c.amo_encoder = PB2CNF_AMO_Encoder::BIMANDER;
         c.use_formula_cache = true;
       }},
      {"adder/commander", [](PBConfigClass& c) {
         c.pb_encoder = PB2CNF_PB_Encoder::ADDER;
         c.amo_encoder = PB2CNF_AMO_Encoder::COMMANDER;
         c.commander_encoding_k = 2;
       }},
      {"binary-merge/kproduct", [](PBConfigClass& c) {
         c.pb_encoder = PB2CNF_PB_Encoder::BINARY_MERGE;
         c.amo_encoder = PB2CNF_AMO_Encoder::KPRODUCT;
         c.k_product_minimum_lit_count_for_splitting = 2;
       }},
      {"gac-merge/binary", [](PBConfigClass& c) {
         c.pb_encoder = PB2CNF_PB_Encoder::BINARY_MERGE;
         c.use_gac_binary_merge = true;
         c.amo_encoder = PB2CNF_AMO_Encoder::BINARY;
       }},
      {"gac-merge-all/pairwise", [](PBConfigClass& c) {
         c.pb_encoder = PB2CNF_PB_Encoder::BINARY_MERGE;
         c.use_gac_binary_merge = true;
         c.binary_merge_no_support_for_single_bits = false;
         c.amo_encoder = PB2CNF_AMO_Encoder::PAIRWISE;
       }},
      {"watchdog/kproduct3", [](PBConfigClass& c) {
         c.pb_encoder = PB2CNF_PB_Encoder::BINARY_MERGE;
         c.use_watch_dog_encoding_in_binary_merger = true;
         c.amo_encoder = PB2CNF_AMO_Encoder::KPRODUCT;
         c.k_product_k = 3;
         c.k_product_minimum_lit_count_for_splitting = 3;
       }},
      {"recursive-bdd/no-robdd", [](PBConfigClass& c) {
         c.pb_encoder = PB2CNF_PB_Encoder::BDD;
         c.use_recursive_bdd_test = true;
         c.use_real_robdds = false;
         c.check_for_dup_literals = true;
       }},
      {"approximate", [](PBConfigClass& c) {
         c.just_approximate = true;
         c.approximate_max_value = 20;  // weights are at most 20: scaling is exact here
       }},
  };
  return configs;
}

}  // namespace

TEST(PbEquivalence, FrontEndEveryConfiguration) {
  auto cases = random_cases(60, 7);
  for (const auto& [name, tweak] : front_end_configs()) {
    for (const auto& k : cases) {
      if (name == "approximate") {
        // Rescaling by A/M is exact only when the largest weight is A.
        int64_t m = 0;
        for (const auto& wl : k.c.getWeightedLiterals()) m = std::max<int64_t>(m, std::abs(wl.weight));
        // With a largest weight of 20 the factor is 20/20 = 1. A case whose largest weight is 19,
        // and every unit-weight case, is skipped for this configuration.
        if (m != 20) continue;
      }
      // Configuration, encoder, clause list and variable counter are new for each case, so a
      // failure can be traced to a single constraint.
      auto cfg = std::make_shared<PBConfigClass>();
      tweak(*cfg);
      PB2CNF pb(cfg);
      VectorClauseDatabase db(cfg);
      AuxVarManager aux(k.n_vars + 1);
      EXPECT_TRUE(pb.encode2(k.c, db, aux)) << name;
      // Guards left on the database after the call could weaken clauses added later for another
      // constraint.
      EXPECT_TRUE(db.getConditionals().empty());
      expect_equivalent(db.getClauses(), k, name);
    }
  }
}

// Bypasses the front end's choice of encoder: every case is pre-encoded and then given to each
// encoder that accepts its type. The encoder objects live across all cases, so state left over
// from one constraint would show up as a wrong encoding of a later one.
TEST(PbEquivalence, EveryEncoderDirectly) {
  auto cases = random_cases(60, 11);
  auto cfg = std::make_shared<PBConfigClass>();
  BDD_Encoder bdd(cfg);
  AdderEncoding adder(cfg);
  AMO_Encoder nested(cfg);
  Binary_AMO_Encoder binary(cfg);
  k_Product kprod(cfg);
  commander_encoding commander(cfg);
  Naive_amo_encoder naive(cfg);
  Bimander_amo_encoding bimander(cfg);
  BDD_Seq_Amo seq(cfg);
  CardEncoding card(cfg);
  SortingNetworks sorting(cfg);
  BinaryMerge merge(cfg);
  SWC_Encoder swc(cfg);
  struct Entry {
    const char* name;
    Encoder* enc;
    int kinds;  // bit per PBTYPE it accepts
  };
  // The shifts must match the numeric values of PBTYPE, because the loop tests 1 << type. For type
  // 2 the tested bit is 4: card's mask of 6 contains it, while naive's mask of 2 does not and the
  // pair is skipped.
  const int amo = 1 << 1, amk = 1 << 2, pb = 1 << 3, any = amo | amk | pb;
  std::vector<Entry> encoders = {{"bdd", &bdd, any},           {"adder", &adder, any},
                                 {"nested", &nested, amo},     {"binary", &binary, amo},
                                 {"kproduct", &kprod, amo},    {"commander", &commander, amo},
                                 {"naive", &naive, amo},       {"bimander", &bimander, amo},
                                 {"bdd-seq", &seq, amo},       {"card", &card, amo | amk},
                                 {"sorting", &sorting, any},   {"binary-merge", &merge, any},
                                 {"swc", &swc, any}};
  int encoded = 0;
  for (const auto& k : cases) {
    for (const auto& e : encoders) {
      VectorClauseDatabase db(cfg);
      AuxVarManager aux(k.n_vars + 1);
      PreEncoder pre(cfg, nullptr);
      // The pre-encoder receives the database too and may write clauses itself. The check below
      // therefore compares its clauses and the encoder's together against the original constraint,
      // not against the simplified one.
      SimplePBConstraint s = pre.preEncodePBConstraint(k.c, db);
      // DONTCARE is ruled out before the type is used as a shift count, and such a case is not
      // checked against the oracle in this test.
      if (s.getType() == PBTYPE::DONTCARE || !(e.kinds & (1 << static_cast<int>(s.getType())))) continue;
      // A negative value means the encoder declines this constraint, so encode must not be called.
      if (e.enc->encodingValue(s) < 0) continue;
      e.enc->encode(s, db, aux);
      EXPECT_TRUE(db.getConditionals().empty());
      expect_equivalent(db.getClauses(), k, e.name);
      ++encoded;
    }
  }
  // The skips above could leave the test passing with almost nothing checked. There are 90 cases
  // and 13 encoders, so 1170 pairs at most, and more than 250 of them must really be encoded.
  EXPECT_GT(encoded, 250);
}

// Bounds past 2^53: the binary merge splits the bound into bits in exact integers (in doubles
// 2^60 + 3 rounds to 2^60, the constant offset turns negative and the encoding is unsatisfiable).
TEST(PbEquivalence, BinaryMergeKeepsBoundsPast2To53) {
  const int64_t big = int64_t{1} << 60;
  // The low bits decide each case. In the first, variables 1 and 2 sum to 2^60 + 3, one above the
  // bound, while variable 1 alone fits. In the second, 1 and 3 reach the bound exactly but 1 and 2
  // exceed it. In the third, every pair is too large and every single variable fits.
  const std::vector<Case> cases = {
      {PBConstraint({{1, big + 1}, {2, 2}, {3, 2}}, Comparator::LEQ, big + 2), 3},
      {PBConstraint({{1, big + 1}, {2, 2}, {3, 1}}, Comparator::LEQ, big + 2), 3},
      {PBConstraint({{1, big - 1}, {2, big - 1}, {3, 5}}, Comparator::LEQ, big + 3), 3},
  };
  for (const Tweak& tweak : std::vector<Tweak>{[](PBConfigClass&) {},
                                               [](PBConfigClass& c) { c.use_gac_binary_merge = true; },
                                               [](PBConfigClass& c) { c.use_watch_dog_encoding_in_binary_merger = true; }}) {
    for (const auto& k : cases) {
      auto cfg = std::make_shared<PBConfigClass>();
      tweak(*cfg);
      VectorClauseDatabase db(cfg);
      PreEncoder pre(cfg, nullptr);
      const SimplePBConstraint s = pre.preEncodePBConstraint(k.c, db);
      // If pre-encoding reduced a case to a simpler type, the merge would no longer be tested on a
      // general constraint with a large bound, so the test stops here.
      ASSERT_EQ(s.getType(), PBTYPE::PB) << k.c.to_string2_bind();
      AuxVarManager aux(k.n_vars + 1);
      BinaryMerge(cfg).encode(s, db, aux);
      expect_equivalent(db.getClauses(), k, "binary merge");
    }
  }
}

// Incremental constraints: after the first encoding and after every tightening the clauses
// must match the constraint with all bounds given so far.
TEST(PbEquivalence, IncrementalTightening) {
  auto cases = random_cases(60, 23);
  std::vector<std::pair<std::string, Tweak>> configs = {
      {"best", [](PBConfigClass&) {}},
      {"adder", [](PBConfigClass& c) {
         c.pb_encoder = PB2CNF_PB_Encoder::ADDER;
         c.max_clauses_per_constraint = 1;  // cardinality goes to the adder too
       }},
      {"swc", [](PBConfigClass& c) { c.pb_encoder = PB2CNF_PB_Encoder::SWC; }},
  };
  // One generator runs through all configurations, so the same case gets different tightenings
  // under each of them.
  std::mt19937 rng(5);
  for (const auto& [name, tweak] : configs) {
    for (const auto& k : cases) {
      auto cfg = std::make_shared<PBConfigClass>();
      tweak(*cfg);
      PB2CNF pb(cfg);
      VectorClauseDatabase db(cfg);
      AuxVarManager aux(k.n_vars + 1);
      const auto& lits = k.c.getWeightedLiterals();
      // The two-sided form takes the upper bound first; the one-sided form takes a single bound,
      // read from the getter that matches the comparator.
      IncPBConstraint inc = k.c.getComparator() == Comparator::BOTH
                                ? IncPBConstraint(lits, Comparator::BOTH, k.c.getLeq(), k.c.getGeq())
                                : IncPBConstraint(lits, k.c.getComparator(),
                                                  k.c.getComparator() == Comparator::LEQ ? k.c.getLeq() : k.c.getGeq());
      inc.addConditionals(k.c.getConditionals());
      // This must come before any new bound. The same inc, db and aux then serve all the steps,
      // because tightening adds to the clauses already there and draws further auxiliaries.
      ASSERT_TRUE(pb.encodeIncInital(inc, db, aux));
      // The expected constraint as a two-sided one over the same terms.
      int64_t lo = INT64_MIN / 4, hi = INT64_MAX / 4;
      if (k.c.getComparator() != Comparator::GEQ) hi = k.c.getLeq();
      if (k.c.getComparator() != Comparator::LEQ) lo = k.c.getGeq();
      // Captures by reference, so every call sees the current bounds and all clauses gathered so
      // far.
      auto check = [&](const std::string& step) {
        Case e{PBConstraint(lits, Comparator::BOTH, hi, lo), k.n_vars};
        e.c.addConditionals(k.c.getConditionals());
        expect_equivalent(db.getClauses(), e, name + " " + step);
      };
      check("initial");
      int64_t minsum = 0, maxsum = 0;
      // The conditional selects which total to add to: weights 5, -3 and 2 give minsum -3 and
      // maxsum 7. New bounds are then drawn from -4 to 8, from impossible to trivial on either
      // side.
      for (const auto& wl : lits) (wl.weight < 0 ? minsum : maxsum) += wl.weight;
      for (int step = 0; step < 3; ++step) {
        int64_t b = std::uniform_int_distribution<int64_t>(minsum - 1, maxsum + 1)(rng);
        // The side is chosen regardless of the original comparator, so an at-most constraint can
        // gain a lower bound and become two-sided.
        if (std::uniform_int_distribution<int>(0, 1)(rng)) {
          ASSERT_TRUE(inc.encodeNewLeq(b, db, aux));
          // A looser bound must not undo a tighter one: 6 followed by 9 stays 6. The two sides may
          // cross, and then the clauses must be unsatisfiable wherever all guards are true.
          hi = std::min(hi, b);
        } else {
          ASSERT_TRUE(inc.encodeNewGeq(b, db, aux));
          lo = std::max(lo, b);
        }
        EXPECT_TRUE(db.getConditionals().empty());
        check("step " + std::to_string(step));
      }
    }
  }
}

// The oracle itself must notice a missing clause and an extra one.
TEST(PbEquivalence, OracleCatchesWrongEncodings) {
  Case k{PBConstraint({{1, 1}, {2, 1}}, Comparator::LEQ, 1), 2};
  // Without clauses only the mask with both variables true is wrong. In the next call the unit
  // clause wrongly forbids variable 1 alone.
  EXPECT_NONFATAL_FAILURE(expect_equivalent({}, k, "missing"), "missing");
  EXPECT_NONFATAL_FAILURE(expect_equivalent({{-1, -2}, {-1}}, k, "extra"), "extra");
  expect_equivalent({{-1, -2}}, k, "exact");
}

namespace {

// Runs one list entry point on a list that already holds a clause; -1 must leave the list as
// it was, anything else must add exactly the constraint over auxiliaries from `first` on.
void check_list_entry(PB2CNF& pb, const Case& k, const std::string& what, int& failures) {
  const auto& wl = k.c.getWeightedLiterals();
  std::vector<int64_t> w;
  std::vector<int32_t> lits;
  // All weights being 1 selects the cardinality entry points, which take no weights. Two-sided
  // constraints go through encodeBoth either way.
  bool unit = true;
  for (const auto& x : wl) {
    w.push_back(x.weight);
    lits.push_back(x.lit);
    unit = unit && x.weight == 1;
  }
  // The seed clause is a tautology, so it restricts nothing, but its place at the front reveals
  // whether the call appended to the list or replaced it.
  const std::vector<std::vector<int32_t>> seed = {{1, -1}};
  auto list = seed;
  const int first = k.n_vars + 1;
  int r;
  switch (k.c.getComparator()) {
    case Comparator::LEQ:
      r = unit ? pb.encodeAtMostK(lits, k.c.getLeq(), list, first) : pb.encodeLeq(w, lits, k.c.getLeq(), list, first);
      break;
    case Comparator::GEQ:
      r = unit ? pb.encodeAtLeastK(lits, k.c.getGeq(), list, first) : pb.encodeGeq(w, lits, k.c.getGeq(), list, first);
      break;
    default: r = pb.encodeBoth(w, lits, k.c.getLeq(), k.c.getGeq(), list, first); break;
  }
  if (r < 0) {
    EXPECT_EQ(r, -1) << what;
    EXPECT_EQ(list, seed) << what << ": a failed encoding must leave the list alone";
    // A refusal is only counted here; the caller decides whether the clause limit in use permits
    // it.
    ++failures;
    return;
  }
  // The calls to front() below need a non-empty list. A failed ASSERT leaves only this helper, not
  // the calling test.
  ASSERT_GE(list.size(), 1u);
  EXPECT_EQ(list.front(), seed.front()) << what;
  // The result is the highest variable in use. With three original variables first is 4, and an
  // encoding without auxiliaries may return 3.
  EXPECT_GE(r, first - 1) << what;
  std::vector<std::vector<int32_t>> added(list.begin() + 1, list.end());
  for (const auto& c : added)
    for (int32_t l : c) {
      const int v = std::abs(l);
      EXPECT_TRUE(v <= k.n_vars || (v >= first && v <= r)) << what << ": variable " << v << " outside 1.."
                                                           << k.n_vars << " and " << first << ".." << r;
    }
  expect_equivalent(added, k, what);
}

}  // namespace

// The list entry points under every configuration and tiny clause limits: each call either
// encodes the constraint exactly or reports -1 with the caller's list untouched.
TEST(PbEquivalence, ListEntryPointsEncodeOrRefuse) {
  std::vector<Case> cases;
  // These entry points have no parameter for guards, so only unguarded cases can be used.
  for (auto& k : random_cases(60, 31))
    if (k.c.getConditionals().empty()) cases.push_back(k);
  int refused_small = 0;
  for (const auto& [name, tweak] : front_end_configs()) {
    if (name == "approximate") continue;
    for (int64_t limit : {int64_t{0}, int64_t{1}, int64_t{3}, int64_t{1000000}}) {
      int failures = 0;
      for (const auto& k : cases) {
        auto cfg = std::make_shared<PBConfigClass>();
        tweak(*cfg);
        // Set after the tweak so that the limit under test wins over any the configuration chose.
        cfg->max_clauses_per_constraint = limit;
        PB2CNF pb(cfg);
        check_list_entry(pb, k, name + " limit " + std::to_string(limit), failures);
      }
      if (limit == 1000000)
        EXPECT_EQ(failures, 0) << name << ": the default limit encodes everything here";
      else
        refused_small += failures;
    }
  }
  // Without at least one refusal the untouched-list check would never have run.
  EXPECT_GT(refused_small, 0) << "small limits must make some encodings fail";
  std::vector<std::vector<int32_t>> list = {{7}};
  EXPECT_EQ(PB2CNF().encodeLeq({1, 2}, {1}, 2, list, 5), -1) << "weights and literals of different lengths";
  EXPECT_EQ(list, (std::vector<std::vector<int32_t>>{{7}}));
}

// The counter has n*k cells: with weights near 10^6 (or from 2^25 on) it is refused within the
// clause limit instead of writing tens of millions of clauses; the incremental form takes the
// adder network instead.
TEST(PbEquivalence, SequentialCounterKeepsTheClauseLimit) {
  auto cfg = std::make_shared<PBConfigClass>();
  cfg->pb_encoder = PB2CNF_PB_Encoder::SWC;
  PB2CNF pb(cfg);
  // With a bound of 3000000 the counter would need 6 * 3000000 = 18 million cells. The bound also
  // separates similar triples: the first three weights sum to 2999965 and fit, while 1000003,
  // 1000033 and 1000037 sum to 3000073 and do not.
  const std::vector<int64_t> w = {999983, 1000003, 999979, 1000033, 999961, 1000037};
  const std::vector<int32_t> lits = {1, 2, 3, 4, 5, 6};
  std::vector<std::vector<int32_t>> list;
  EXPECT_EQ(pb.encodeLeq(w, lits, 3000000, list, 7), -1);
  EXPECT_TRUE(list.empty());
  std::vector<int64_t> big;
  // The four smallest weights sum to 2^27 + 6, just over the bound, so the constraint is not
  // trivial; its counter would have 8 * 2^27 = 2^30 cells.
  for (int i = 0; i < 8; ++i) big.push_back((int64_t{1} << 25) + i);
  EXPECT_EQ(pb.encodeLeq(big, {1, 2, 3, 4, 5, 6, 7, 8}, int64_t{1} << 27, list, 9), -1);
  EXPECT_TRUE(list.empty());
  // Within the limit the counter is still used.
  EXPECT_GT(pb.encodeLeq({3, 5, 7}, {1, 2, 3}, 9, list, 4), 3);

  std::vector<WeightedLit> terms;
  for (size_t i = 0; i < w.size(); ++i) terms.emplace_back(lits[i], w[i]);
  IncPBConstraint inc(terms, Comparator::LEQ, 3000000);
  VectorClauseDatabase db(cfg);
  AuxVarManager aux(7);
  ASSERT_TRUE(pb.encodeIncInital(inc, db, aux));
  EXPECT_LT(static_cast<int64_t>(db.getClauses().size()), cfg->max_clauses_per_constraint);
  expect_equivalent(db.getClauses(), Case{PBConstraint(terms, Comparator::LEQ, 3000000), 6}, "incremental");
  ASSERT_TRUE(inc.encodeNewLeq(2000000, db, aux));
  expect_equivalent(db.getClauses(), Case{PBConstraint(terms, Comparator::LEQ, 2000000), 6}, "tightened");
}

// Weights near the 64-bit range: sums and normalised bounds once overflowed into wrong
// clauses ("always true" for an at-most-one). Up to 2^61 in total they encode exactly; past it,
// and for literals without a negation, the constraint is refused.
TEST(PbEquivalence, HugeWeightsAndExtremeBounds) {
  std::mt19937_64 rng(41);
  auto pick = [&](int64_t lo, int64_t hi) { return std::uniform_int_distribution<int64_t>(lo, hi)(rng); };
  std::vector<Case> cases;
  for (int t = 0; t < 24; ++t) {
    const int n = static_cast<int>(pick(1, 5));
    const int64_t unit = int64_t{1} << pick(40, 57);
    std::vector<WeightedLit> lits;
    // Five weights of at most 3 * 2^57 + 5 total less than 2^61, so the constraint stays within
    // the accepted range and sum_of cannot overflow. The small offsets make the low bits matter.
    for (int v = 1; v <= n; ++v) lits.emplace_back(pick(0, 1) ? v : -v, pick(-3, 3) * unit + pick(-5, 5));
    const int64_t extremes[] = {INT64_MIN, INT64_MAX, -unit, unit, 2 * unit + 1};
    // Two draws in three land near a small multiple of unit, where sums cluster; the rest take one
    // of the extremes, including both ends of the 64-bit range.
    auto bound = [&] { return pick(0, 2) ? pick(-4, 4) * unit + pick(-5, 5) : extremes[pick(0, 4)]; };
    const auto comp = static_cast<Comparator>(pick(0, 2));
    const int64_t a = bound(), b = bound();
    PBConstraint c = comp == Comparator::BOTH ? PBConstraint(lits, comp, std::max(a, b), std::min(a, b))
                                              : PBConstraint(lits, comp, a);
    if (pick(0, 3) == 0) c.addConditional(n + 1);
    cases.push_back({c, n + static_cast<int>(c.getConditionals().size())});
  }
  for (const auto& [name, tweak] : front_end_configs()) {
    if (name == "approximate" || name == "swc/card/nested") continue;  // scaling; a counter of 2^58 cells
    for (const auto& k : cases) {
      auto cfg = std::make_shared<PBConfigClass>();
      tweak(*cfg);
      PB2CNF pb(cfg);
      VectorClauseDatabase db(cfg);
      AuxVarManager aux(k.n_vars + 1);
      ASSERT_TRUE(pb.encode2(k.c, db, aux)) << name << " " << k.c.to_string2_bind();
      expect_equivalent(db.getClauses(), k, name + " huge");
    }
  }
  // Just over half the limit, so the first refused pair exceeds it by magnitude although its
  // signed sum is zero.
  const int64_t half = PB2CNF::kMaxWeightSum / 2 + 1;
  struct Refused {
    std::vector<WeightedLit> lits;
    std::vector<int32_t> conditionals;
  } refused[] = {
      {{{1, half}, {2, -half}}, {}},
      {{{1, INT64_MIN}}, {}},
      {{{1, 1}, {0, 1}}, {}},
      {{{1, 1}, {std::numeric_limits<int32_t>::min(), 1}}, {}},
      {{{1, 1}, {2, 1}}, {0}},
  };
  for (const auto& r : refused) {
    PBConstraint c(r.lits, Comparator::LEQ, 1);
    c.addConditionals(r.conditionals);
    // The reason text and the refusal by encode2 are checked together: input reported as a problem
    // must return false and add no clauses.
    EXPECT_FALSE(PB2CNF::inputProblem(r.lits, r.conditionals).empty());
    VectorClauseDatabase db(std::make_shared<PBConfigClass>());
    AuxVarManager aux(10);
    EXPECT_FALSE(PB2CNF().encode2(c, db, aux));
    EXPECT_TRUE(db.getClauses().empty());
  }
}

// New incremental bounds at the ends of the 64-bit range are tightenings like any other.
TEST(PbEquivalence, IncrementalExtremeBounds) {
  // The sums run from 0 to 10, and the second term counts when variable 2 is false. INT64_MIN as
  // an upper bound is therefore impossible and INT64_MAX changes nothing; for a lower bound the
  // roles swap.
  std::vector<WeightedLit> lits = {{1, 3}, {-2, 5}, {3, 2}};
  for (auto comp : {Comparator::LEQ, Comparator::GEQ, Comparator::BOTH}) {
    for (int64_t nb : {INT64_MIN, INT64_MAX}) {
      for (bool upper : {true, false}) {
        auto cfg = std::make_shared<PBConfigClass>();
        PB2CNF pb(cfg);
        VectorClauseDatabase db(cfg);
        AuxVarManager aux(4);
        IncPBConstraint inc = comp == Comparator::BOTH ? IncPBConstraint(lits, comp, 8, 2) : IncPBConstraint(lits, comp, 5);
        ASSERT_TRUE(pb.encodeIncInital(inc, db, aux));
        int64_t lo = comp == Comparator::LEQ ? INT64_MIN / 4 : (comp == Comparator::GEQ ? 5 : 2);
        int64_t hi = comp == Comparator::GEQ ? INT64_MAX / 4 : (comp == Comparator::LEQ ? 5 : 8);
        if (upper) {
          ASSERT_TRUE(inc.encodeNewLeq(nb, db, aux));
          hi = std::min(hi, nb);
        } else {
          ASSERT_TRUE(inc.encodeNewGeq(nb, db, aux));
          lo = std::max(lo, nb);
        }
        // Clamp the expected bounds into a range the oracle can add without overflow.
        Case e{PBConstraint(lits, Comparator::BOTH, std::clamp<int64_t>(hi, -100, 100), std::clamp<int64_t>(lo, -100, 100)),
               3};
        // Clamping to plus or minus 100 keeps the verdict, since both values lie outside the sums
        // 0 to 10: an upper bound of INT64_MIN becomes -100 and still rejects every assignment.
        expect_equivalent(db.getClauses(), e, "incremental extreme");
      }
    }
  }
}

}  // namespace pb_test_equivalence
