// Single tries of variable elimination, failed label probing, literal pair fixing and label
// extension on worked instances, and their settings on the random brute-force oracle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/log.hpp"
#include "maxsat/mxpr_preprocessor.hpp"
#include "mxpr_oracle.hpp"

namespace maxsat_test_mxpr_single_tries {

namespace {

using mxpr_test::wclause;
using mxpr_test::winstance;

constexpr uint64_t kTop = 1ull << 40;
constexpr uint64_t H = kTop;

// The engine with its labels made and nothing else run.
void labelled(mxpr::Preprocessor& p, const winstance& in) {
  zr::zr_vector<zr::zr_vector<int>> clauses;
  zr::zr_vector<uint64_t> weights;
  for (const wclause& c : in.clauses) {
    clauses.push_back(zr::zr_vector<int>(c.lits));
    weights.push_back(c.weight);
  }
  p.init1(clauses, weights, in.top);
  ASSERT_TRUE(p.preprocess("", 1e9, false, false, true, false));
}

int lit(int x) { return x > 0 ? 2 * (x - 1) : 2 * (-x - 1) + 1; }

zr::zr_vector<int> lits(const std::vector<int>& xs) {
  zr::zr_vector<int> out;
  for (int x : xs) out.push_back(lit(x));
  std::sort(out.begin(), out.end());
  return out;
}

// The live clause with exactly these literals, or -1.
int findClause(const mxpr::Preprocessor& p, const zr::zr_vector<int>& want) {
  for (size_t c = 0; c < p.instance.clauses.size(); ++c)
    if (!p.instance.clauseRemoved[c] && p.instance.clauses[c].lits == want) return static_cast<int>(c);
  return -1;
}

// Log lines of level error, captured while the object lives.
struct ErrorLines : zr::logs::log_sink {
  std::vector<std::string> lines;
  zr::logs::log_sink* saved = zr::logs::installed_log_sink();
  ErrorLines() { zr::logs::install_log_sink(this); }
  ~ErrorLines() { zr::logs::install_log_sink(saved); }
  void print_log(zr::logs::level_type level, zr::logs::module_type, int32_t, const char* function, int32_t,
                 const std::function<const char*()>& message) override {
    if (level == zr::logs::level_type::error) lines.push_back(std::string(function) + ": " + message());
  }
};

// A pair of signatures without a common bit holds no complementary pair besides the pivot's.
TEST(MxprBveSignature, DisjointSignaturesMeanAResolvent) {
  std::mt19937 g(5);
  int disjoint = 0;
  for (int round = 0; round < 400; ++round) {
    winstance in{40, kTop, {}};
    auto rnd = [&] { return (2 + static_cast<int>(g() % 39)) * ((g() & 1) ? 1 : -1); };
    for (int side : {1, -1})
      for (int k = 0; k < 4; ++k) {
        std::vector<int> c{side};
        const int len = 1 + static_cast<int>(g() % 5);
        for (int j = 0; j < len; ++j) c.push_back(rnd());
        in.clauses.push_back({c, H});
      }
    in.clauses.push_back({{-2}, 1});
    mxpr::Preprocessor p;
    labelled(p, in);
    const zr::zr_vector<int>& P = p.instance.litClauses[0];
    const zr::zr_vector<int>& N = p.instance.litClauses[1];
    zr::zr_vector<uint64_t> hp, hn;
    p.getBVEHash(P, 0, 0, hp);
    p.getBVEHash(N, 0, 1, hn);
    ASSERT_EQ(hp.size(), P.size());
    ASSERT_EQ(hn.size(), N.size());
    for (size_t i = 0; i < P.size(); ++i)
      for (size_t j = 0; j < N.size(); ++j) {
        bool clash = false;
        for (int a : p.instance.clauses[P[i]].lits)
          if ((a >> 1) != 0 && std::binary_search(p.instance.clauses[N[j]].lits.begin(),
                                                  p.instance.clauses[N[j]].lits.end(), a ^ 1))
            clash = true;
        if ((hp[i] & hn[j]) == 0) {
          ++disjoint;
          EXPECT_FALSE(clash) << "round " << round;
        }
        if (clash) {
          EXPECT_NE(hp[i] & hn[j], 0u) << "round " << round;
        }
      }
  }
  EXPECT_GT(disjoint, 1000);
}

// Failed label probing on its worked cases; r, r1, r2 are relaxation literals (their labels are
// the soft units of their complements).
TEST(MxprFlp, ProbesOnlyNearTwoLiteralClauses) {
  {
    // (x r) (r y) (r -y): assuming -r conflicts, r is fixed at the first clause probed.
    mxpr::Preprocessor p;
    labelled(p, winstance{3, kTop, {{{1, 2}, H}, {{2, 3}, H}, {{2, -3}, H}, {{-2}, 4}}});
    EXPECT_EQ(p.doFLP(), 1);
    EXPECT_TRUE(p.instance.isVarRemoved(1));
    EXPECT_EQ(p.log.techniqueStats[mxpr::Log::FLP].removedLabels, 1);
  }
  {
    // (x r1 r2) with (r1 r2): x goes.
    mxpr::Preprocessor p;
    labelled(p, winstance{3, kTop, {{{1, 2, 3}, H}, {{2, 3}, H}, {{-2}, 4}, {{-3}, 5}}});
    EXPECT_EQ(p.doFLP(), 1);
    EXPECT_GE(findClause(p, lits({2, 3})), 0);
    EXPECT_LT(findClause(p, lits({1, 2, 3})), 0);
  }
  {
    // The same refutation through three-literal clauses only: no probe, nothing changes.
    mxpr::Preprocessor p;
    labelled(p, winstance{4, kTop, {{{1, 2, 3}, H}, {{2, 3, 4}, H}, {{2, 3, -4}, H}, {{-2}, 4}, {{-3}, 5}}});
    EXPECT_EQ(p.doFLP(), 0);
    EXPECT_GE(findClause(p, lits({1, 2, 3})), 0);
    // A clause of relaxation literals only is never probed, though assuming its labels conflicts.
    mxpr::Preprocessor q;
    labelled(q, winstance{3, kTop, {{{2, 3}, H}, {{-2}, 4}, {{-3}, 5}}});
    EXPECT_EQ(q.doFLP(), 0);
  }
}

// Pair fixing on its worked case: (a g x), (-g -a y), (-x z): x fails the partner test, g does.
TEST(MxprSie, FixesThePairAndTheCheckNamesWhatIsLeft) {
  // a = 1, g = 2, x = 3, y = 4, z = 5
  const winstance in{5, kTop, {{{1, 2, 3}, H}, {{-2, -1, 4}, H}, {{-3, 5}, H}, {{-4}, 2}, {{-5}, 3}, {{3}, 1}}};
  {
    mxpr::Preprocessor p;
    labelled(p, in);
    const int counted = p.log.techniqueStats[p.log.currentTechnique].removedVariables;
    EXPECT_EQ(p.trySIE(lit(1)), 2);
    EXPECT_TRUE(p.instance.isVarRemoved(0));
    EXPECT_TRUE(p.instance.isVarRemoved(1));
    EXPECT_GE(findClause(p, lits({-3, 5})), 0);
    EXPECT_EQ(p.log.techniqueStats[p.log.currentTechnique].removedVariables, counted + 2);
  }
  {
    // The check finds the pair, fixes it and names it in signed form.
    mxpr::Preprocessor p;
    labelled(p, in);
    ErrorLines errors;
    EXPECT_FALSE(p.doSIE2());
    ASSERT_EQ(errors.lines.size(), 1u);
    EXPECT_EQ(errors.lines[0], "doSIE2: fail SIE = {1, 2}");
    EXPECT_TRUE(p.instance.isVarRemoved(0));
  }
  {
    // After the pass nothing is left to find.
    mxpr::Preprocessor p;
    labelled(p, in);
    while (p.doSIE() > 0) {
    }
    ErrorLines errors;
    EXPECT_TRUE(p.doSIE2());
    EXPECT_TRUE(errors.lines.empty());
  }
  // A literal in no clause is fixed false without counting in the log.
  mxpr::Preprocessor p;
  labelled(p, winstance{3, kTop, {{{-1, 2}, H}, {{-1, 3}, H}, {{-2}, 1}, {{-3}, 1}}});
  const int counted = p.log.techniqueStats[p.log.currentTechnique].removedVariables;
  EXPECT_EQ(p.trySIE(lit(1)), 2);
  EXPECT_TRUE(p.instance.isVarRemoved(0));
  EXPECT_EQ(p.log.techniqueStats[p.log.currentTechnique].removedVariables, counted);
}

// Label extension grows its set: (x b) holds the relaxation literal b of the label -b; (-x y) is
// blocked on -x once (x b) is set aside, and then (-y z) on -y. Both get b.
TEST(MxprLs, SwitchedOffSetGrowsClauseByClause) {
  // b = 1, x = 2, y = 3, z = 4; z is a relaxation literal of its own label, so nothing is pure
  const winstance in{4, kTop, {{{2, 1}, H}, {{-2, 3}, H}, {{-3, 4}, H}, {{-1}, 5}, {{-4}, 1}}};
  mxpr::Preprocessor p;
  labelled(p, in);
  const size_t steps = p.trace.operations.size();
  EXPECT_EQ(p.tryLS(lit(-1)), 2);
  EXPECT_EQ(p.trace.operations.size(), steps + 2);
  EXPECT_GE(findClause(p, lits({-2, 3, 1})), 0);
  EXPECT_GE(findClause(p, lits({-3, 4, 1})), 0);
  // Through the letter, on the instance as loaded: optimum and reconstruction kept.
  std::mt19937 g(1);
  mxpr_test::check_counts counts;
  mxpr_test::check_run(in, "#t", false, false, g, counts);

  // A collected clause that holds the label literal takes m all the same: (x | ~b) is blocked on
  // x outside (~x | b | y) and becomes a tautology, which every model satisfies.
  const winstance tauto{3, kTop, {{{-2, 1, 3}, H}, {{2, -1}, H}, {{-1}, 4}, {{-3}, 2}}};
  mxpr::Preprocessor q;
  labelled(q, tauto);
  EXPECT_EQ(q.tryLS(lit(-1)), 1);
  EXPECT_GE(findClause(q, lits({2, -1, 1})), 0);
  mxpr_test::check_run(tauto, "#t", false, false, g, counts);
}

// Live clauses of the store over the first `vars` variables and the fresh ones: for every
// assignment of the loaded variables, the loaded hard clauses hold exactly when some values of
// the fresh variables satisfy the store.
bool sameOnLoadedVariables(const mxpr::Preprocessor& p, const std::vector<std::vector<int>>& loaded, int vars) {
  const int all = p.instance.varCount;
  auto holds = [](const std::vector<int>& c, uint32_t bits) {
    for (int x : c)
      if ((((bits >> (std::abs(x) - 1)) & 1) != 0) == (x > 0)) return true;
    return false;
  };
  for (uint32_t bits = 0; bits < (1u << vars); ++bits) {
    bool want = true;
    for (const auto& c : loaded) want = want && holds(c, bits);
    bool got = false;
    for (uint32_t extra = 0; extra < (1u << (all - vars)) && !got; ++extra) {
      const uint32_t b = bits | (extra << vars);
      bool ok = true;
      for (size_t c = 0; c < p.instance.clauses.size() && ok; ++c) {
        if (p.instance.clauseRemoved[c]) continue;
        bool sat = false;
        for (int l : p.instance.clauses[c].lits) sat = sat || ((((b >> (l >> 1)) & 1) != 0) == ((l & 1) == 0));
        ok = sat;
      }
      got = ok;
    }
    if (want != got) return false;
  }
  return true;
}

// One variable-addition try on the worked instances (a..e = 1..5, the fresh variable is 6).
TEST(MxprBva, WorkedTries) {
  using Clauses = std::vector<std::vector<int>>;
  struct Case {
    const char* what;
    Clauses hard;
    int result;
    Clauses after;  // live clauses afterwards, all of them
    int removedClauses, removedVariables;
    bool copyFirst = false;  // the first clause is added once more after loading
  };
  const std::vector<Case> cases = {
      {"{a, b} x {c, d, e}: six clauses become five",
       {{1, 3}, {1, 4}, {1, 5}, {2, 3}, {2, 4}, {2, 5}}, 1,
       {{1, 6}, {2, 6}, {3, -6}, {4, -6}, {5, -6}}, 1, -1},
      {"two clauses per literal: no reduction", {{1, 3}, {1, 4}, {2, 3}, {2, 4}}, 0,
       {{1, 3}, {1, 4}, {2, 3}, {2, 4}}, 0, 0},
      // the copy of (a c) joins the store after loading: counted twice, b would pair three times
      {"a duplicate goes first, then two per literal are left", {{1, 3}, {1, 4}, {2, 3}, {2, 4}}, 0,
       {{1, 3}, {1, 4}, {2, 3}, {2, 4}}, 0, 0, true},
      {"(a c d) beside (-a c d) strengthens", {{1, 3, 4}, {1, 5}, {-1, 3, 4}}, 1, {{3, 4}, {1, 5}}, 0, 0},
  };
  for (const Case& k : cases) {
    winstance in{5, kTop, {}};
    for (const auto& c : k.hard) in.clauses.push_back({c, H});
    mxpr::Preprocessor p;
    labelled(p, in);
    const int loadedVars = p.instance.varCount;
    if (k.copyFirst) p.instance.addClause(lits({k.hard[0][0], k.hard[0][1]}), {});
    p.log.startTechnique(mxpr::Log::BVA);
    std::unordered_map<uint64_t, int> none;
    EXPECT_EQ(p.tryBVA(lit(1), none), k.result) << k.what;
    p.log.stopTechnique(mxpr::Log::BVA);
    int live = 0;
    for (size_t c = 0; c < p.instance.clauses.size(); ++c) live += p.instance.clauseRemoved[c] == 0;
    EXPECT_EQ(live, static_cast<int>(k.after.size())) << k.what;
    for (const auto& c : k.after) {
      zr::zr_vector<int> want;
      for (int x : c) want.push_back(lit(x));
      std::sort(want.begin(), want.end());
      EXPECT_GE(findClause(p, want), 0) << k.what;
    }
    EXPECT_EQ(p.log.techniqueStats[mxpr::Log::BVA].removedClauses, k.removedClauses) << k.what;
    EXPECT_EQ(p.log.techniqueStats[mxpr::Log::BVA].removedVariables, k.removedVariables) << k.what;
    EXPECT_TRUE(sameOnLoadedVariables(p, k.hard, loadedVars)) << k.what;
  }
}

// The partner test and the remainder counts: canBVA against the clause pairs, addBVAHash against
// the remainders hashed one by one, and a remainder counted once keeps its clause unmatched.
TEST(MxprBva, PartnersAndRemainderCounts) {
  winstance in{5, kTop, {{{1, 3}, H}, {{1, 4}, H}, {{1, 5}, H}, {{2, 3}, H}, {{2, 4}, H}, {{2, 5}, H},
                         {{1, 3, 4}, H}, {{-1, 3}, H}}};
  mxpr::Preprocessor p;
  labelled(p, in);
  auto at = [&](const std::vector<int>& xs) { return findClause(p, lits(xs)); };
  struct Pair {
    std::vector<int> c, d;  // owned: a list's array would end with the braces that made it
    int partner;  // signed, 0 for none
  };
  const std::vector<Pair> pairs = {
      {{1, 3}, {2, 3}, 2}, {{1, 3}, {1, 3}, 0}, {{1, 3}, {2, 4}, 0}, {{1, 3}, {1, 3, 4}, 0},
      {{1, 3}, {-1, 3}, -1}, {{1, 3}, {1, 4}, 0},
  };
  for (const Pair& q : pairs) {
    const int got = p.canBVA(at(q.c), at(q.d), lit(1));
    EXPECT_EQ(got, q.partner == 0 ? -1 : lit(q.partner));
  }

  // Remainders of a four-literal clause, hashed as a number in base 1000000007 (wrapping).
  const zr::zr_vector<int> clause = lits({1, -2, 4, 5});
  std::unordered_map<uint64_t, int> counts;
  p.addBVAHash(clause, counts);
  p.addBVAHash(lits({3}), counts);  // too short: nothing
  std::unordered_map<uint64_t, int> want;
  for (size_t skip = 0; skip < clause.size(); ++skip) {
    uint64_t h = 0;
    for (size_t i = 0; i < clause.size(); ++i)
      if (i != skip) h = h * 1000000007ULL + static_cast<uint64_t>(static_cast<int64_t>(clause[i]));
    ++want[h];
  }
  EXPECT_EQ(counts, want);

  // Counted once, the remainders {c}, {d}, {e} of a's clauses leave nothing to match; counted
  // twice, the six clauses are replaced.
  for (int times : {1, 2}) {
    mxpr::Preprocessor q;
    winstance six{5, kTop, {{{1, 3}, H}, {{1, 4}, H}, {{1, 5}, H}, {{2, 3}, H}, {{2, 4}, H}, {{2, 5}, H}}};
    labelled(q, six);
    std::unordered_map<uint64_t, int> seen;
    for (int x : {3, 4, 5}) seen[static_cast<uint64_t>(lit(x))] = times;
    EXPECT_EQ(q.tryBVA(lit(1), seen), times == 1 ? 0 : 1) << times;
  }
}

// Equivalent literals on worked components (a, b, c = 1, 2, 3; d = 4 a label when soft).
TEST(MxprBig, WorkedComponents) {
  using Clauses = std::vector<std::vector<int>>;
  struct Case {
    const char* what;
    Clauses hard;
    Clauses soft;  // unit soft clauses, weight 1
    int result;
    Clauses after;  // live hard clauses afterwards
    int removedVariables;
  };
  const std::vector<Case> cases = {
      {"a = b: b goes, (a b c) loses b, the two given clauses go",
       {{-1, 2}, {-2, 1}, {1, 2, 3}, {-2, 3}}, {}, 1, {{1, 3}, {-1, 3}}, 1},
      {"a cycle of three adds 2", {{-1, 2}, {-2, 3}, {-3, 1}, {1, 4}}, {}, 2, {{1, 4}}, 2},
      {"a, -a, b, -b, c, -c in one component: two contradicting units",
       {{-1, 2}, {-2, -1}, {1, 3}, {-3, 1}, {2, 4}}, {}, 0, {{1}, {-1}}, 5},
      {"a label gives no edge", {{-1, 4}, {-4, 1}}, {{-4}}, 0, {{-1, 4}, {-4, 1}}, 0},
  };
  for (const Case& k : cases) {
    winstance in{4, kTop, {}};
    for (const auto& c : k.hard) in.clauses.push_back({c, H});
    for (const auto& c : k.soft) in.clauses.push_back({c, 1});
    mxpr::Preprocessor p;
    labelled(p, in);
    EXPECT_EQ(p.doBIG(false), k.result) << k.what;
    int live = 0;
    for (size_t c = 0; c < p.instance.clauses.size(); ++c)
      live += p.instance.clauseRemoved[c] == 0 && p.instance.clauses[c].isHard();
    EXPECT_EQ(live, static_cast<int>(k.after.size())) << k.what;
    for (const auto& c : k.after) {
      zr::zr_vector<int> want;
      for (int x : c) want.push_back(lit(x));
      std::sort(want.begin(), want.end());
      EXPECT_GE(findClause(p, want), 0) << k.what;
    }
    EXPECT_EQ(p.log.techniqueStats[mxpr::Log::BIG].removedVariables, k.removedVariables) << k.what;
  }
  // The check names the first literal whose component still changes.
  winstance cyc{2, kTop, {{{-1, 2}, H}, {{-2, 1}, H}}};
  mxpr::Preprocessor p;
  labelled(p, cyc);
  ErrorLines errors;
  EXPECT_FALSE(p.doBIG2(false));
  EXPECT_EQ(errors.lines, std::vector<std::string>{"doBIG2: fail BIG = 1"});
}

// A substitution can join a component treated earlier in the pass to a later one: x2 := x1 turns
// (-x2 -x1 x3) and (-x2 -x1 x4) into (-x1 x3) and (-x1 x4), and x1, a literal of the component of
// x1 and x2, keeps its node number there. Taken into the graph of the component of -x1, that stale
// number closed a cycle through -x1 and x1, and the satisfiable formula (x1 = x2 false, x5 true)
// was replaced by the units {x1} and {-x1}.
TEST(MxprBig, EdgesIntoAComponentTreatedEarlierStayOut) {
  const winstance in{6, kTop, {{{-1, 2}, H}, {{-2, 1}, H}, {{-2, -1, 3}, H}, {{-2, -1, 4}, H}, {{5, 3}, H},
                               {{5, -4}, H}, {{6}, 3}}};
  ASSERT_EQ(mxpr_test::optimum(in), 0);
  std::mt19937 g(1);
  mxpr_test::check_counts counts;
  mxpr_test::check_run(in, "e", false, false, g, counts);
  EXPECT_EQ(counts.checked, 1);
}

// The checks of blocked clauses and subsumed labels report in their own words.
TEST(MxprChecks, BlockedClauseAndSubsumedLabel) {
  // Only (-c -a) is blocked, on -c (literal 5): every clause of c holds a.
  winstance bce{3, kTop, {{{1, 2}, H}, {{-1, -2}, H}, {{1, -2}, H}, {{-1, 2}, H}, {{3, 1}, H}, {{-3, -1}, H},
                          {{-3, 1}, H}}};
  mxpr::Preprocessor p;
  labelled(p, bce);
  ErrorLines errors;
  EXPECT_FALSE(p.doBCE2());
  EXPECT_EQ(errors.lines, std::vector<std::string>{"doBCE2: tryBCE != 0   (lit = 5)"});
  EXPECT_LT(findClause(p, lits({-3, -1})), 0);

  // Labels x (soft -1) and y (soft -2): every clause with 1 holds 2, and 2 stands in one more.
  struct Case {
    uint64_t wx, wy;
    int result;
  };
  for (const Case& k : std::vector<Case>{{5, 3, 1}, {3, 5, 0}}) {
    winstance in{4, kTop, {{{1, 2, 3}, H}, {{2, 4}, H}, {{-1}, k.wx}, {{-2}, k.wy}}};
    mxpr::Preprocessor q;
    labelled(q, in);
    EXPECT_EQ(q.trySLESlow(0, 1), k.result) << k.wx;
    EXPECT_EQ(q.instance.isVarRemoved(0), k.result == 1) << k.wx;
    EXPECT_EQ(findClause(q, lits({2, 3})) >= 0, k.result == 1) << k.wx;
  }
}

// Identical clauses met by subsumption: the copy with the smaller index goes; two soft copies
// add up on the one that stays, a hard copy beats a soft one.
TEST(MxprSe, IdenticalCopies) {
  struct Case {
    const char* what;
    std::vector<uint64_t> first, second;  // weights of the two copies of (a b c); empty = hard
    std::vector<uint64_t> kept;           // weights of the copy left
    bool secondKept;
  };
  const std::vector<Case> cases = {
      {"soft 3 and soft 5", {3}, {5}, {8}, true},
      {"hard and hard", {}, {}, {}, true},
      {"hard then soft", {}, {5}, {}, false},
      {"soft then hard", {3}, {}, {}, true},
  };
  for (const Case& k : cases) {
    mxpr::Preprocessor p;
    labelled(p, winstance{3, kTop, {{{1, 2}, H}, {{-3}, 1}}});
    p.instance.addClause(lits({1, 2, 3}), zr::zr_vector<uint64_t>(k.first));
    p.instance.addClause(lits({1, 2, 3}), zr::zr_vector<uint64_t>(k.second));
    EXPECT_EQ(p.doSE(), 2) << k.what;  // both copies go under the hard (a b)
    // without the hard (a b) the copy alone goes
    mxpr::Preprocessor q;
    labelled(q, winstance{3, kTop, {{{-3}, 1}}});
    const int d1 = q.instance.addClause(lits({1, 2, 3}), zr::zr_vector<uint64_t>(k.first));
    const int d2 = q.instance.addClause(lits({1, 2, 3}), zr::zr_vector<uint64_t>(k.second));
    EXPECT_EQ(q.doSE(), 1) << k.what;
    const int kept = k.secondKept ? d2 : d1;
    EXPECT_EQ(q.instance.clauseRemoved[kept], 0) << k.what;
    EXPECT_NE(q.instance.clauseRemoved[k.secondKept ? d1 : d2], 0) << k.what;
    EXPECT_EQ(q.instance.clauses[kept].isHard(), k.kept.empty()) << k.what;
    if (!k.kept.empty()) EXPECT_EQ(q.instance.clauses[kept].weight(0), k.kept[0]) << k.what;
  }
}

// The settings of these techniques on the random oracle: signature pre-count always on, grow
// limits, random trials, label extension over both polarities, the verifying runs.
TEST(MxprSingleTries, SettingsKeepTheOptimum) {
  struct Setting {
    const char* techniques;
    mxpr_test::run_options options;
  };
  std::vector<Setting> settings(5);
  settings[0] = {"[u]#[uv]", {}};
  settings[0].options.ints = {{"BVE_sizelimit", 0}};
  settings[1] = {"[u]#[uv]", {}};
  settings[1].options.ints = {{"BVE_sizelimit", 1}, {"skipTechnique", 1}, {"skipSkipConstant", 1}};
  settings[1].options.bveLocalGrow = 2;
  settings[1].options.bveGlobalGrow = 1;
  settings[2] = {"[u]#[upi]", {}};
  settings[3] = {"[u]#[uvsr]t[ui]", {}};
  settings[4] = {"[u]#[uv]t", {}};
  settings[4].options.bools = {{"BVEsortMaxFirst", true}};
  std::mt19937 gi(31), g(32);
  mxpr_test::check_counts counts;
  for (int i = 0; i < 300; ++i) {
    const winstance in = mxpr_test::random_instance(gi, 9);
    const int64_t opt = mxpr_test::optimum(in);
    for (const Setting& s : settings) {
      mxpr_test::check_run(in, opt, s.techniques, i % 2 == 0, i % 3 == 0, g, counts, 1e9, s.options);
      ASSERT_FALSE(::testing::Test::HasFatalFailure()) << s.techniques << " instance " << i;
    }
  }
  EXPECT_GT(counts.checked, 1200);
}

}  // namespace

}  // namespace maxsat_test_mxpr_single_tries
