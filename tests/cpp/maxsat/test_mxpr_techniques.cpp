// The preprocessing techniques against brute force: on small random weighted instances the
// optimum of the preprocessed instance plus the removed weight equals the optimum of the input,
// and reconstructed models are models of the input's hard clauses with the claimed cost.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "maxsat/mxpr_amslex.hpp"
#include "maxsat/mxpr_preprocessor.hpp"
#include "maxsat/technique_util.hpp"
#include "sat/glcs/solver_wrapper.hpp"

namespace maxsat_test_mxpr_techniques {

namespace {

using Clauses = zr::zr_vector<zr::zr_vector<int>>;
constexpr uint64_t kTop = 1ull << 62;
constexpr uint64_t kNone = UINT64_MAX;

struct Input {
  int vars = 0;
  Clauses clauses;
  zr::zr_vector<uint64_t> weights;  // kTop: hard
};

bool satisfied(const zr::zr_vector<int>& clause, const std::vector<bool>& val) {
  for (int x : clause) {
    int v = std::abs(x) - 1;
    if ((x > 0) == val[v]) return true;
  }
  return false;
}

// Cost of an assignment of the input, kNone when a hard clause is false.
uint64_t inputCost(const Input& in, const std::vector<bool>& val) {
  uint64_t cost = 0;
  for (size_t i = 0; i < in.clauses.size(); ++i) {
    if (satisfied(in.clauses[i], val)) continue;
    if (in.weights[i] >= kTop) return kNone;
    cost += in.weights[i];
  }
  return cost;
}

// The optimum over every assignment m (variable v true when bit v is set); each clause is held as
// the masks of its positive and negative variables, as fixtures go up to 22 variables.
uint64_t bruteInput(const Input& in) {
  std::vector<std::pair<uint32_t, uint32_t>> masks;
  for (const auto& c : in.clauses) {
    uint32_t pos = 0, neg = 0;
    for (int x : c) (x > 0 ? pos : neg) |= 1u << (std::abs(x) - 1);
    masks.push_back({pos, neg});
  }
  uint64_t best = kNone;
  for (uint32_t m = 0; m < (1u << in.vars); ++m) {
    uint64_t cost = 0;
    for (size_t i = 0; i < masks.size() && cost != kNone; ++i) {
      if ((m & masks[i].first) != 0 || (~m & masks[i].second) != 0) continue;
      cost = in.weights[i] >= kTop ? kNone : cost + in.weights[i];
    }
    best = std::min(best, cost);
  }
  return best;
}

// The engine's live instance: cost of an assignment (engine variables), kNone when infeasible.
uint64_t engineCost(const mxpr::Preprocessor& p, const std::vector<bool>& val) {
  const mxpr::ProblemInstance& in = p.instance;
  uint64_t cost = p.trace.removedWeight.empty() ? 0 : p.trace.removedWeight[0];
  for (size_t c = 0; c < in.clauses.size(); ++c) {
    if (in.clauseRemoved[c]) continue;
    const auto& cl = in.clauses[c];
    bool sat = false;
    for (int l : cl.lits)
      if (val[l >> 1] == ((l & 1) == 0)) sat = true;
    if (sat) continue;
    if (cl.isHard()) return kNone;
    cost += cl.weight(0);
  }
  return cost;
}

zr::zr_vector<int> signedModel(const std::vector<bool>& val) {
  zr::zr_vector<int> m;
  for (size_t v = 0; v < val.size(); ++v) m.push_back(val[v] ? static_cast<int>(v) + 1 : -static_cast<int>(v) - 1);
  return m;
}

Input randomInput(std::mt19937& rng) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  Input in;
  in.vars = pick(2, 8);
  auto lit = [&]() { return pick(1, in.vars) * (pick(0, 1) ? 1 : -1); };
  auto clause = [&](int len) {
    zr::zr_vector<int> c;
    for (int k = 0; k < len; ++k) c.push_back(lit());
    return c;
  };
  int hard = pick(0, 12);
  for (int i = 0; i < hard; ++i) {
    in.clauses.push_back(clause(pick(1, 4)));
    in.weights.push_back(kTop);
  }
  int soft = pick(1, 6);
  for (int i = 0; i < soft; ++i) {
    int len = pick(0, 10) == 0 ? 0 : pick(1, 3);
    in.clauses.push_back(clause(len));
    uint64_t w = pick(0, 15) == 0 ? (1ull << 56) + pick(0, 1000) : static_cast<uint64_t>(pick(1, 100));
    in.weights.push_back(w);
    if (pick(0, 5) == 0) {  // a duplicate or a complementary unit
      in.clauses.push_back(len == 1 && pick(0, 1) ? zr::zr_vector<int>{-in.clauses.back()[0]} : in.clauses.back());
      in.weights.push_back(static_cast<uint64_t>(pick(1, 100)));
    }
  }
  return in;
}

struct Outcome {
  bool ran = false;
  std::string failure;
};

// Runs one technique string and compares everything with brute force; `opt` is the input's optimum.
void checkString(const Input& input, uint64_t opt, const std::string& techniques, bool gates, bool matching,
                 bool verify, std::string& failure, const std::function<void(mxpr::Preprocessor&)>& setup = {}) {
  mxpr::Preprocessor p;
  p.init1(input.clauses, input.weights, kTop);
  if (setup) setup(p);
  p.opt.HARD_improveTimeLimit = 0.001;  // the local search only polishes; keep the table fast
  bool ok = p.preprocess(techniques, 1e9, verify, gates, true, matching);
  if (!ok) {
    failure = "preprocess returned false";
    return;
  }
  const mxpr::ProblemInstance& in = p.instance;
  std::vector<int> live;
  for (int v = 0; v < in.varCount; ++v)
    if (!in.isVarRemoved(v)) live.push_back(v);
  if (live.size() > 18) return;  // beyond brute force; not a failure
  // Assignments are kept as their masks over the live variables (the others stay true), not as
  // copies of the whole assignment.
  std::vector<bool> val(in.varCount, true);
  auto assign = [&](uint32_t m) {
    for (size_t k = 0; k < live.size(); ++k) val[live[k]] = (m >> k) & 1;
  };
  uint64_t best = kNone;
  std::vector<uint32_t> optimal;
  std::vector<std::pair<uint32_t, uint64_t>> feasible;
  for (uint32_t m = 0; m < (1u << live.size()); ++m) {
    assign(m);
    uint64_t c = engineCost(p, val);
    if (c == kNone) continue;
    if (feasible.size() < 8 || m % 7 == 0) feasible.push_back({m, c});
    if (c < best) {
      best = c;
      optimal.clear();
    }
    if (c == best && optimal.size() < 4) optimal.push_back(m);
  }
  if (best != opt) {
    failure = "optimum " + std::to_string(best) + " instead of " + std::to_string(opt);
    return;
  }
  auto mapBack = [&](uint32_t m, uint64_t claimed, bool exact) {
    assign(m);
    uint64_t w = 0;
    zr::zr_vector<int> out;
    p.trace.getSolution(signedModel(val), 0, in.varCount, input.vars, w, out);
    std::vector<bool> orig(input.vars);
    for (int k = 0; k < input.vars; ++k) orig[k] = out[k] > 0;
    uint64_t c = inputCost(input, orig);
    if (c == kNone) failure = "reconstructed model breaks a hard clause";
    else if (exact ? c != claimed : c > claimed)
      failure = "reconstructed cost " + std::to_string(c) + " against " + std::to_string(claimed);
  };
  for (uint32_t m : optimal) {
    mapBack(m, opt, true);
    if (!failure.empty()) return;
  }
  for (const auto& [m, c] : feasible) {
    mapBack(m, c, false);
    if (!failure.empty()) return;
  }
}

void checkString(const Input& input, const std::string& techniques, bool gates, bool matching, bool verify,
                 std::string& failure, const std::function<void(mxpr::Preprocessor&)>& setup = {}) {
  checkString(input, bruteInput(input), techniques, gates, matching, verify, failure, setup);
}

std::string describe(const Input& in) {
  std::string s = "p wcnf " + std::to_string(in.vars) + "\n";
  for (size_t i = 0; i < in.clauses.size(); ++i) {
    s += in.weights[i] >= kTop ? "h" : std::to_string(in.weights[i]);
    for (int x : in.clauses[i]) s += " " + std::to_string(x);
    s += " 0\n";
  }
  return s;
}

void runTable(const std::vector<std::string>& strings, int instances, uint32_t seed, bool verify) {
  std::mt19937 rng(seed);
  for (int i = 0; i < instances; ++i) {
    Input input = randomInput(rng);
    const uint64_t opt = bruteInput(input);
    for (const std::string& s : strings)
      for (int flags = 0; flags < 4; ++flags) {
        std::string failure;
        checkString(input, opt, s, flags & 1, flags & 2, verify, failure);
        ASSERT_TRUE(failure.empty()) << "string " << s << " gates " << (flags & 1) << " matching " << (flags & 2)
                                     << ": " << failure << "\n" << describe(input);
      }
  }
}

const std::vector<std::string> kSingleLetters = {
    "[u]#[uv]", "[u]#[us]", "[u]#[ur]", "[u]#[ub]", "[u]#[uc]", "[u]#[ue]", "[u]#[uh]", "[u]#[ua]",
    "[u]#[up]", "[u]#[ui]", "[u]#[ul]", "[u]#[ug]", "[u]#um",   "[u]#uG",   "[u]#uS",   "[u]#[uQ]",
    "[u]#uR",   "[u]#uU",   "[u]#ut",   "[u]#uT",   "[u]#[uV]", "[u]#uH",   "[u]#ud",   "[u]#uL",
    "[u]#uD",   "[u]#uM",   "#v",       "#s",       "b#",       "s#",       "U#u"};

// One test per string (each on the same instances), so that sharded runs spread them.
class MxprEachLetter : public ::testing::TestWithParam<std::string> {};

TEST_P(MxprEachLetter, KeepsTheOptimum) { runTable({GetParam()}, 600, 11, false); }

INSTANTIATE_TEST_SUITE_P(MxprTechniques, MxprEachLetter, ::testing::ValuesIn(kSingleLetters));

TEST(MxprTechniques, DefaultAndCombinedStringsKeepTheOptimum) {
  runTable({"[u]#[uvsrgVGc]", "[u]#[uvsrgVGcbeahpilmSQRUtTHdLDM]", "[ub]#[uvsrbcehaplgi]G[uVT]HMD"}, 400, 23,
           false);
}

TEST(MxprTechniques, VerifyingRunsFindNothingLeft) {
  runTable({"[u]#[uvsrbcehail]", "[u]#[uvsrgVGc]"}, 150, 37, true);
}

TEST(MxprTechniques, RandomStringsKeepTheOptimum) {
  std::mt19937 rng(99);
  const std::string letters = "vsrbceahpilgmGSQRUtTVHdDLMu";
  for (int i = 0; i < 300; ++i) {
    Input input = randomInput(rng);
    std::string s = "[u]#";
    int n = std::uniform_int_distribution<int>(1, 6)(rng);
    bool group = rng() & 1;
    if (group) s += "[";
    for (int k = 0; k < n; ++k) s += letters[rng() % letters.size()];
    if (group) s += "]";
    std::string failure;
    checkString(input, s, rng() & 1, rng() & 1, false, failure);
    ASSERT_TRUE(failure.empty()) << "string " << s << ": " << failure << "\n" << describe(input);
  }
}

// AMS-Lex against brute-force subset search, on both sides of the renumbering switch.
// The optimum of the engine's live instance (plus the removed weight), kNone when infeasible.
uint64_t engineOptimum(const mxpr::Preprocessor& p) {
  uint64_t best = kNone;
  std::vector<bool> val(static_cast<size_t>(p.instance.varCount));
  for (uint32_t m = 0; m < (1u << p.instance.varCount); ++m) {
    for (size_t v = 0; v < val.size(); ++v) val[v] = (m >> v) & 1;
    best = std::min(best, engineCost(p, val));
  }
  return best;
}

// Two equal label units after labelling (here a second one added to the labelled instance) merge
// their weights into the unit the label reads, which stays first in its literal's list (pouring
// into the later unit and removing the first moves the hard clause to the front, and the label
// reads its empty weights); fixing the label's literal, as for a unit equal to a hard clause,
// would claim the soft clause for free: with x1 forced true the optimum is 7, and fixing x1
// false empties the hard unit.
TEST(MxprTechniques, EqualLabelUnitsMergeWithoutFixingTheLabel) {
  mxpr::Preprocessor p;
  p.init1({{1, 2}, {1}, {-1}}, {kTop, kTop, 3}, kTop);
  ASSERT_TRUE(p.preprocess("", 1e9, false, false, true, false));
  ASSERT_TRUE(p.instance.isLitLabel(1));
  p.instance.addClause({1}, {4});
  p.instance.addClause({1, 2}, {});  // listed after both units
  EXPECT_EQ(p.removeDuplicateClauses(), 1);
  EXPECT_EQ(engineOptimum(p), 7u);
  EXPECT_EQ(p.instance.labelWeight(0, 0), 7u);
}

TEST(MxprTechniques, AmsLexFindsExactlyTheClausesWithASubset) {
  std::mt19937 rng(5);
  for (int round = 0; round < 40; ++round) {
    mxpr::ProblemInstance in;
    Clauses cls;
    zr::zr_vector<uint64_t> w;
    int n = round < 20 ? 5 + static_cast<int>(rng() % 60) : (round % 2 ? 700 : 701);
    int vars = 6 + static_cast<int>(rng() % 10);
    for (int i = 0; i < n; ++i) {
      zr::zr_vector<int> c{1};  // all share literal 1, as an occurrence list does
      int len = 1 + static_cast<int>(rng() % 4);
      for (int k = 0; k < len; ++k) c.push_back(2 + static_cast<int>(rng() % vars));
      cls.push_back(c);
      w.push_back(kTop);
    }
    in.init1(cls, w, kTop);
    zr::zr_vector<int> list = in.litClauses[0];
    mxpr::AMSLEX ams(in);
    zr::zr_vector<int> got = ams.amsLexSE(list);
    std::vector<char> flagged(in.clauses.size(), 0);
    for (int c : got) flagged[c] = 1;
    for (int a : list) {
      bool properSubset = false;
      for (int b : list) {
        if (a == b) continue;
        const auto& A = in.clauses[a].lits;
        const auto& B = in.clauses[b].lits;
        if (B.size() < A.size() && std::includes(A.begin(), A.end(), B.begin(), B.end())) properSubset = true;
      }
      // Every clause with a proper subset is reported; a report without one is an identical copy.
      if (properSubset) {
        EXPECT_TRUE(flagged[a]) << "round " << round << " clause " << a;
      }
      if (flagged[a] && !properSubset) {
        bool copy = false;
        for (int b : list)
          if (b != a && in.clauses[b].lits == in.clauses[a].lits) copy = true;
        EXPECT_TRUE(copy) << "round " << round << " clause " << a;
      }
    }
  }
}

}  // namespace

namespace {

Input fixture(int vars, const std::vector<std::pair<uint64_t, std::vector<int>>>& rows) {
  Input in;
  in.vars = vars;
  for (const auto& [w, c] : rows) {
    in.clauses.push_back(zr::zr_vector<int>(c));
    in.weights.push_back(w);
  }
  return in;
}

// Small instances built so that one technique must act; the brute-force check runs on each,
// and the technique has to have changed the instance (fewer live clauses or removed weight).
// Letter U before the labels are made finds equivalent literals whose variables hold soft clauses
// of two literals; those variables stay as they are: substituting them away loses the optimum 2.
TEST(MxprTechniques, EquivalencesBeforeLabelsLeaveLongSoftClausesAlone) {
  const uint64_t H = kTop;
  const Input in = fixture(4, {{H, {1, 2, -3, -1}}, {H, {4, -1, -3, 2}}, {H, {2, -1}}, {H, {-4, -1, 4}},
                               {H, {3, -4}}, {H, {-3, 4}}, {H, {3, -2, 4}}, {1, {1}}, {50, {-1}}, {1, {2}},
                               {74, {1, 4, 3}}, {50, {-2, -4}}, {28, {3, -2}}});
  ASSERT_EQ(bruteInput(in), 2u);
  for (const char* s : {"U#[u]", "U#u"}) {
    std::string failure;
    checkString(in, s, false, false, false, failure);
    EXPECT_TRUE(failure.empty()) << s << ": " << failure;
  }
}

// Once b is replaced by a, (a | b | z) is the binary (a | z), and a, stamped by the component
// treated first, is no node of the later component {-z, s}. Read through a's old node number
// (1, which is s there) it faked the edge -z -> s, the cycle {-z, s} and s = -z: optimum 1, not 0.
TEST(MxprTechniques, SubstitutionLeavesLaterComponentsTheirOwnEdges) {
  const uint64_t H = kTop;
  // w = 1, a = 2, b = 3, z = 4, s = 5, g = 6
  const Input in = fixture(6, {{H, {-1, 2}}, {H, {-3, 2}}, {H, {-2, 3}}, {H, {2, 3, 4}}, {H, {-5, -4}}, {H, {-6}},
                               {1, {-5, 6}}, {1, {-4, 6}}});
  ASSERT_EQ(bruteInput(in), 0u);
  std::string failure;
  checkString(in, "e", false, false, false, failure);
  EXPECT_TRUE(failure.empty()) << failure;
}

// The active reduction mask grows towards the requested one bit by bit; a request changed to a bit
// set the active mask is no subset of gives the growth step nothing to add, and it looped for ever.
TEST(MxprTechniques, FailedLiteralMaskFollowsAChangedRequest) {
  const uint64_t H = kTop;
  const Input in = fixture(4, {{H, {-1, 2}}, {H, {1, 2, 3}}, {H, {1, 2, 4}}, {H, {-2, 3, 4}}, {2, {-3}}, {3, {-4}}});
  mxpr::Preprocessor p;
  p.init1(in.clauses, in.weights, kTop);
  p.opt.FLE_redTechniquesActivate = 2.0;
  p.opt.FLE_redTechniques = 1;
  ASSERT_TRUE(p.preprocess("R", 1e9, false, false, true, false));
  EXPECT_EQ(p.fleRedMask, 1);
  p.opt.FLE_redTechniques = 2;
  ASSERT_TRUE(p.preprocess("R", 1e9, false, false, false, false));
}

TEST(MxprTechniques, FixturesWhereTheTechniqueActs) {
  const uint64_t H = kTop;
  struct Case {
    std::string techniques;
    Input input;
  };
  const std::vector<Case> cases = {
      // variable addition: (a|c)(a|d)(a|e)(b|c)(b|d)(b|e)
      {"#a", fixture(6, {{H, {1, 3}}, {H, {1, 4}}, {H, {1, 5}}, {H, {2, 3}}, {H, {2, 4}}, {H, {2, 5}}, {7, {-1}},
                         {5, {-3, 6}}})},
      // equivalent literals 1 <-> 2 <-> 3
      {"#e", fixture(4, {{H, {-1, 2}}, {H, {-2, 3}}, {H, {-3, 1}}, {H, {1, 4}}, {4, {-4}}, {3, {-2, -4}}})},
      // x = a AND b eliminated through its gate
      {"#v", fixture(5, {{H, {3, -1, -2}}, {H, {-3, 1}}, {H, {-3, 2}}, {H, {3, 4, 5}}, {2, {-3}}, {3, {-4}}, {1, {-5}}})},
      // at most one of three labels: a pairwise exclusion by hard binaries
      {"#G", fixture(3, {{H, {-1, -2}}, {H, {-1, -3}}, {H, {-2, -3}}, {5, {1}}, {7, {2}}, {9, {3}}})},
      // two relaxation literals joined by a hard binary with equal weights
      {"#c", fixture(4, {{H, {1, 2}}, {H, {1, 3}}, {H, {2, 4}}, {6, {-1}}, {6, {-2}}, {1, {-3}}, {1, {-4}}})},
      // a long clause implied by the others
      {"#D", fixture(22, {{H, {1}}, {H, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}},
                          {3, {-1, 22}}, {2, {-22}}})},
      // failed literal: x implies y and -y
      {"#U", fixture(4, {{H, {-1, 2}}, {H, {-1, -2}}, {H, {1, 3, 4}}, {2, {-3}}, {3, {-4}}, {1, {-2, 3}}})},
      // forced value: y follows from x and from -x
      {"#U", fixture(4, {{H, {-1, 2}}, {H, {1, 2}}, {H, {2, 3, 4}}, {2, {-3}}, {3, {-4}}, {1, {-2, 3}}})},
      // equivalent literals found by the two probes
      {"#R", fixture(4, {{H, {-1, 2}}, {H, {1, -2}}, {H, {1, 3, 4}}, {H, {-2, -3, 4}}, {2, {-3}}, {3, {-4}}})},
      // redundant literal: x only occurs where its own implication y is
      {"#R", fixture(4, {{H, {-1, 2}}, {H, {1, 2, 3}}, {H, {1, 2, 4}}, {H, {-2, 3, 4}}, {2, {-3}}, {3, {-4}}})},
      // hardening: a label heavier than a known model's cost
      {"#H", fixture(3, {{H, {1, 2}}, {100, {-1}}, {1, {-2}}, {1, {3}}})},
      // backbone: 1 is forced by the hard clauses
      {"#V", fixture(3, {{H, {1, 2}}, {H, {1, -2}}, {H, {2, 3}}, {4, {-3}}})},
  };
  for (const Case& k : cases) {
    const uint64_t opt = bruteInput(k.input);
    for (bool gates : {false, true}) {
      std::string failure;
      checkString(k.input, opt, k.techniques, gates, false, false, failure);
      EXPECT_TRUE(failure.empty()) << k.techniques << ": " << failure;
      mxpr::Preprocessor p;
      p.init1(k.input.clauses, k.input.weights, kTop);
      p.opt.HARD_improveTimeLimit = 0.001;
      ASSERT_TRUE(p.preprocess(k.techniques, 1e9, false, gates, true, false));
      mxpr::Preprocessor q;  // the same set-up without the technique
      q.init1(k.input.clauses, k.input.weights, kTop);
      ASSERT_TRUE(q.preprocess("#", 1e9, false, gates, true, false));
      uint64_t rp = p.trace.removedWeight.empty() ? 0 : p.trace.removedWeight[0];
      uint64_t rq = q.trace.removedWeight.empty() ? 0 : q.trace.removedWeight[0];
      EXPECT_TRUE(p.stats["final_clauses"] < q.stats["final_clauses"] || rp > rq)
          << k.techniques << " changed nothing (gates " << gates << ")";
    }
  }
}

}  // namespace

namespace {

// The reachability labels never show an implication that the graph does not have, on random
// directed graphs (cycles included) in all three edge orders; and they do show some.
TEST(MxprTechniques, ReachabilityLabelsNeverClaimAMissingPath) {
  std::mt19937 rng(41);
  int shown = 0;
  for (int round = 0; round < 300; ++round) {
    const int n = 2 + static_cast<int>(rng() % 11);
    zr::zr_vector<zr::zr_vector<int>> succ(n), pred(n);
    const int edges = static_cast<int>(rng() % (2 * n));
    for (int e = 0; e < edges; ++e) {
      int a = static_cast<int>(rng() % n), b = static_cast<int>(rng() % n);
      if (a == b) continue;
      succ[a].push_back(b);
      pred[b].push_back(a);
    }
    std::vector<std::vector<char>> reach(n, std::vector<char>(n, 0));
    for (int s = 0; s < n; ++s) {
      std::vector<int> queue{s};
      reach[s][s] = 1;
      for (size_t k = 0; k < queue.size(); ++k)
        for (int w : succ[queue[k]])
          if (!reach[s][w]) {
            reach[s][w] = 1;
            queue.push_back(w);
          }
    }
    mxpr::Preprocessor p;
    p.bigReachSeed = 1 + round;
    zr::zr_vector<int> L(n), R(n), B(n), D(n);
    int counter = 1;
    for (int mode = 0; mode < 3; ++mode) {
      p.bigMark.assign(n, 0);
      for (int r = n - 1; r >= 0; --r) p.genIndex(succ, pred, r, r, r, counter, L, R, B, D, mode);
      for (int u = 0; u < n; ++u)
        for (int w = 0; w < n; ++w) {
          if (!mxpr::Preprocessor::BIGisPath(u, w, L, R, B, D)) continue;
          ASSERT_TRUE(reach[u][w]) << "round " << round << " mode " << mode << ": " << u << " -> " << w;
          shown += u != w;
        }
    }
  }
  EXPECT_GT(shown, 300);
}

// Letter h on its worked example: (-a|b)(-b|-a) make a fail; a long clause with a loses a, one
// with -a and b goes; b stays free. Every seed keeps the optimum, and the labels find the path.
TEST(MxprTechniques, ReachabilityStageFixesAndShortens) {
  const uint64_t H = kTop;
  const Input input = fixture(5, {{H, {-1, 2}}, {H, {-2, -1}}, {H, {1, 2, 3}}, {H, {-1, 2, 4}}, {H, {3, 4, 5}},
                                  {3, {-3}}, {2, {-4}}, {4, {-5}}});
  int fixedA = 0;
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    std::string failure;
    checkString(input, "#h", false, false, false, failure, [seed](mxpr::Preprocessor& p) { p.bigReachSeed = seed; });
    ASSERT_TRUE(failure.empty()) << "seed " << seed << ": " << failure;
    mxpr::Preprocessor p;
    p.init1(input.clauses, input.weights, kTop);
    p.bigReachSeed = seed;
    ASSERT_TRUE(p.preprocess("#h", 1e9, false, false, true, false));
    EXPECT_TRUE(p.bigReachDone);
    if (p.instance.isVarRemoved(0)) ++fixedA;
  }
  EXPECT_GT(fixedA, 6);
  // No tries: the stage counts as run and changes nothing.
  mxpr::Preprocessor q;
  q.init1(input.clauses, input.weights, kTop);
  q.opt.BIG_tries = 0;
  ASSERT_TRUE(q.preprocess("#h", 1e9, false, false, true, false));
  EXPECT_TRUE(q.bigReachDone);
  EXPECT_FALSE(q.instance.isVarRemoved(0));
}

// Random instances through letter h with fixed seeds for the stage.
TEST(MxprTechniques, ReachabilityStageKeepsTheOptimum) {
  std::mt19937 rng(43);
  for (int i = 0; i < 300; ++i) {
    Input input = randomInput(rng);
    std::string failure;
    const uint32_t seed = 1 + static_cast<uint32_t>(i);
    checkString(input, i % 2 ? "[u]#[uh]" : "#h", i % 3 == 0, i % 4 == 0, false, failure,
                [seed](mxpr::Preprocessor& p) { p.bigReachSeed = seed; });
    ASSERT_TRUE(failure.empty()) << "seed " << seed << ": " << failure << "\n" << describe(input);
  }
}

}  // namespace

namespace {

// Failed literals with every set of redundancy tests switched on, against brute force.
TEST(MxprTechniques, FailedLiteralsWithRedundancyTestsKeepTheOptimum) {
  std::mt19937 rng(47);
  const std::vector<int> masks = {0, 1, 3, 7, 8, 15, 16, 0x1F, 0x3F, 0x80, 0xFF};
  for (int i = 0; i < 500; ++i) {
    Input input = randomInput(rng);
    for (int mask : masks) {
      std::string failure;
      auto setup = [mask](mxpr::Preprocessor& p) {
        p.opt.FLE_redTechniques = mask;
        p.opt.FLE_redTechniquesActivate = 8;
      };
      checkString(input, i % 2 ? "[u]#[uR]" : "#R", i % 3 == 0, i % 4 == 0, false, failure, setup);
      ASSERT_TRUE(failure.empty()) << "instance " << i << " mask " << mask << ": " << failure << "\n"
                                   << describe(input);
    }
  }
}

// The binary clause tests on their worked cases.
TEST(MxprTechniques, BinaryClauseRedundancyTests) {
  const uint64_t H = kTop;
  // 1: a, 2: b, 3: c, 4: d (codes 2v, 2v+1 for variable v = index - 1)
  const Input input = fixture(4, {{H, {-1, 2}}, {H, {-3, 4}}, {H, {-4, 2, 1}}, {3, {-2}}, {2, {3}}});
  mxpr::Preprocessor p;
  p.init1(input.clauses, input.weights, kTop);
  ASSERT_TRUE(p.preprocess("", 1e9, false, false, true, false));
  p.prepareSatSolver();
  auto implied = [&](int lit) {
    zr::zr_vector<int> as{lit}, out;
    p.satSolver->propagate(as, out, 0);
    std::sort(out.begin(), out.end());
    return out;
  };
  const int a = 0, b = 2, c = 4, d = 6;
  // (-a | b): b is implied by a, so the FPR test holds at once.
  EXPECT_TRUE(p.testBinaryFPR(a ^ 1, b, implied(a), implied(b ^ 1), false));
  // No occurrence of -e: the unit-propagation test holds with any mask.
  const int unused = 2 * p.instance.addVar();
  EXPECT_TRUE(p.testBinaryRedundancy(a, unused, implied(a ^ 1), {}, 0));
  // (c | -b): b stands in (-a | b) and (-d | a | b), and -c implies nothing of them.
  EXPECT_FALSE(p.testBinaryRedundancy(c, b ^ 1, implied(c ^ 1), {}, 0));
  EXPECT_GE(p.stats["FLE_binRED_UP"], 1.0);
  // (d | b): -b stands alone in the soft unit (-b), so making b true may cost.
  EXPECT_FALSE(p.testBinaryRedundancy(d, b, implied(d ^ 1), {}, 0));
}

}  // namespace

namespace {

// An engine with its labels made and nothing else run, so a technique can be called on it directly.
struct Labelled {
  mxpr::Preprocessor p;
  explicit Labelled(const Input& in) {
    p.init1(in.clauses, in.weights, kTop);
    EXPECT_TRUE(p.preprocess("", 1e9, false, false, true, false));
  }
  uint64_t removed() const { return p.trace.removedWeight.empty() ? 0 : p.trace.removedWeight[0]; }
  int liveClauses() const {
    int n = 0;
    for (size_t c = 0; c < p.instance.clauses.size(); ++c) n += p.instance.clauseRemoved[c] == 0;
    return n;
  }
};

// At-most-one groups on worked cases: the group weight, flips, the threshold stages and overlap.
TEST(MxprTechniques, AtMostOneGroupsFollowTheirSwitches) {
  const uint64_t H = kTop;
  struct Case {
    const char* what;
    Input input;
    bool overlap, stratify, maxGroups;
    int result;
    uint64_t removed;
    double flips;
  };
  // a, b, c are variables 1, 2, 3; hard binaries exclude pairs of labels
  const Input two11 = fixture(2, {{H, {-1, -2}}, {1, {1}}, {1, {2}}});
  const Input two35 = fixture(2, {{H, {-1, -2}}, {3, {1}}, {5, {2}}});
  const Input three = fixture(3, {{H, {-1, -2}}, {H, {-1, -3}}, {H, {-2, -3}}, {5, {1}}, {7, {2}}, {9, {3}}});
  const Input heavy = fixture(3, {{H, {-1, -2}}, {H, {-1, -3}}, {H, {-2, -3}}, {1, {1}}, {8, {2}}, {8, {3}}});
  const Input star = fixture(3, {{H, {-1, -2}}, {H, {-1, -3}}, {2, {1}}, {1, {2}}, {1, {3}}});
  const std::vector<Case> cases = {
      {"two unit labels, least weight", two11, true, false, false, 2, 1, 0},
      {"two unit labels, stratified: threshold 0, no stage", two11, true, true, true, 0, 0, 0},
      {"weights 3 and 5, group weight 5: the lighter flips", two35, true, false, true, 1, 3, 1},
      // 5, 7, 9 at weight 5, then the remaining 2 and 4 at weight 2: 21 - 9 in all
      {"three labels, least weight", three, true, false, false, 2, 12, 0},
      {"three labels, least weight, no overlap", three, false, false, false, 1, 10, 0},
      {"three labels, heaviest weight", three, true, false, true, 1, 12, 2},
      {"heavy labels first", heavy, true, true, true, 2, 8, 0},
      {"all at once, heaviest weight", heavy, true, false, true, 2, 9, 1},
      {"overlap lets a member join a second group", star, true, false, false, 3, 2, 0},
      {"without overlap a member joins one group", star, false, false, false, 1, 1, 0},
  };
  for (const Case& k : cases) {
    Labelled l(k.input);
    const int result = l.p.doAM1(k.overlap, k.stratify, k.maxGroups);
    EXPECT_EQ(result, k.result) << k.what;
    EXPECT_EQ(l.removed(), k.removed) << k.what;
    EXPECT_EQ(l.p.stats["AM1_litFlips"], k.flips) << k.what;
  }
  // The extra weight of the heaviest-weight groups over the least-weight ones is counted.
  Labelled l(three);
  l.p.doAM1(true, false, true);
  EXPECT_EQ(l.p.stats["AM1G_extra"], 2.0);
  // A label that propagation refutes is fixed false: its weight is paid (its soft clause is
  // left empty until the run's end takes its weight out).
  Labelled f(fixture(3, {{H, {-1, 3}}, {H, {-1, -3}}, {4, {1}}, {2, {2}}}));
  f.p.doAM1(true, false, false);
  f.p.removeEmptyClauses();
  EXPECT_EQ(f.removed(), 4u);
  EXPECT_TRUE(f.p.instance.isVarRemoved(0));
  // Each worked case keeps the optimum through every AM1 letter.
  for (const Input& in : {two11, two35, three, heavy, star})
    for (const char* s : {"#m", "#G", "#S", "#Q"}) {
      std::string failure;
      checkString(in, s, false, false, false, failure);
      EXPECT_TRUE(failure.empty()) << s << ": " << failure << "\n" << describe(in);
    }
}

// Heaviest-weight groups turn every lighter member into a flipped label of the group weight's
// difference and add one label of the group weight: with weights 1, 1 and 2^63 - 10 the soft
// weights would sum to about 3 * 2^63, which no 64-bit total holds (loading refuses sums from
// 2^63 - 1 on). Such a group is left as it is.
TEST(MxprTechniques, HeavyAtMostOneGroupsKeepTheWeightsSummable) {
  const uint64_t big = (uint64_t{1} << 63) - 10;
  mxpr::Preprocessor p;
  p.init1({{-1, -2}, {-1, -3}, {-2, -3}, {1}, {2}, {3}}, {UINT64_MAX, UINT64_MAX, UINT64_MAX, 1, 1, big},
          UINT64_MAX);
  ASSERT_TRUE(p.preprocess("", 1e9, false, false, true, false));
  p.doAM1(true, false, true);
  unsigned __int128 total = p.trace.removedWeight.empty() ? 0 : p.trace.removedWeight[0];
  for (size_t c = 0; c < p.instance.clauses.size(); ++c)
    if (!p.instance.clauseRemoved[c] && !p.instance.clauses[c].isHard()) total += p.instance.clauses[c].weight(0);
  EXPECT_LT(total, static_cast<unsigned __int128>(mxpr::c_hard_weight));
}

TEST(MxprTechniques, ModelSearchGroupCounts) {
  const std::vector<std::tuple<int, double, int>> table = {
      {0, 0.5, 1}, {2, 0.5, 1}, {3, 0.5, 1}, {4, 0.5, 2}, {10, 0.5, 3}, {100, 0.5, 10},
      {100, 0.25, 20}, {100, 0.75, 5}, {1000, 0.5, 31}, {1000, 0.01, 1000}, {50, 0.99, 1}};
  for (const auto& [n, r, m] : table) EXPECT_EQ(mxpr::getM(n, r), m) << n << " " << r;
}

// Brute force over the live variables of the engine's instance: which literals some model of the
// hard clauses makes true; false when there is no model or too many variables.
bool satisfiableLiterals(const mxpr::Preprocessor& p, std::vector<char>& canBeTrue) {
  const mxpr::ProblemInstance& in = p.instance;
  std::vector<int> live;
  for (int v = 0; v < in.varCount; ++v)
    if (!in.isVarRemoved(v)) live.push_back(v);
  if (live.size() > 14) return false;
  canBeTrue.assign(2 * in.varCount, 0);
  std::vector<bool> val(in.varCount, false);
  bool any = false;
  for (uint32_t m = 0; m < (1u << live.size()); ++m) {
    for (size_t k = 0; k < live.size(); ++k) val[live[k]] = (m >> k) & 1;
    bool ok = true;
    for (size_t c = 0; c < in.clauses.size() && ok; ++c) {
      if (in.clauseRemoved[c] || !in.clauses[c].isHard()) continue;
      bool sat = false;
      for (int l : in.clauses[c].lits) sat |= val[l >> 1] == ((l & 1) == 0);
      ok = sat;
    }
    if (!ok) continue;
    any = true;
    for (int v : live) canBeTrue[2 * v + (val[v] ? 0 : 1)] = 1;
  }
  return any;
}

// After T no live label literal is one that no model can make true; after V (no variable cap)
// no live variable is a backbone. Both keep the optimum.
TEST(MxprTechniques, GroupedModelSearchLeavesNoUnsatisfiableCandidate) {
  std::mt19937 rng(71);
  int fixedSome = 0;
  for (int i = 0; i < 250; ++i) {
    const Input input = randomInput(rng);
    for (const char* s : {"[u]#T", "[u]#[V]"}) {
      auto setup = [](mxpr::Preprocessor& p) { p.opt.BBTMS_maxVars = -1; };
      std::string failure;
      checkString(input, s, false, false, false, failure, setup);
      ASSERT_TRUE(failure.empty()) << s << ": " << failure << "\n" << describe(input);
      mxpr::Preprocessor p;
      p.init1(input.clauses, input.weights, kTop);
      setup(p);
      ASSERT_TRUE(p.preprocess(s, 1e9, false, false, true, false));
      std::vector<char> canBeTrue;
      if (!satisfiableLiterals(p, canBeTrue)) continue;
      fixedSome += p.stats["TMS_Vars_removed"] > 0 || p.trace.removedWeight.size() > 0;
      const mxpr::ProblemInstance& in = p.instance;
      for (int v = 0; v < in.varCount; ++v) {
        if (in.isVarRemoved(v)) continue;
        if (s[4] == 'T') {
          for (int l : {2 * v, 2 * v + 1}) {
            if (in.isLitLabel(l)) {
              EXPECT_TRUE(canBeTrue[l]) << "label " << l << " left\n" << describe(input);
            }
          }
        } else {
          EXPECT_TRUE(canBeTrue[2 * v] && canBeTrue[2 * v + 1]) << "backbone " << v << " left\n" << describe(input);
        }
      }
    }
  }
  EXPECT_GT(fixedSome, 0);
}

// The hash and AMS-Lex routes of SE and SSR, forced on small lists: the optimum is kept and the
// check passes find nothing that the routes left.
TEST(MxprTechniques, SubsumptionRoutesFindWhatPairsFind) {
  const std::vector<std::pair<const char*, std::function<void(mxpr::Preprocessor&)>>> routes = {
      {"hash",
       [](mxpr::Preprocessor& p) {
         p.opt.SE_Lim = 0;
         p.opt.SE_HashLim = 1000;
         p.opt.SSR_Lim = 0;
         p.opt.SSR_HashLim = 1000;
       }},
      {"ams-lex",
       [](mxpr::Preprocessor& p) {
         p.opt.SE_Lim = 0;
         p.opt.SE_HashLim = 0;
         p.opt.SE_AmsLexLim = 0;
         p.opt.SSR_Lim = 0;
         p.opt.SSR_HashLim = 0;
         p.opt.SSR_AmsLexLim = 0;
       }},
  };
  std::mt19937 rng(83);
  for (int i = 0; i < 200; ++i) {
    const Input input = randomInput(rng);
    for (const auto& [name, setup] : routes)
      for (const char* s : {"[u]#[us]", "[u]#[ur]", "[u]#[uvsr]"}) {
        std::string failure;
        checkString(input, s, false, false, true, failure, setup);
        ASSERT_TRUE(failure.empty()) << name << " " << s << ": " << failure << "\n" << describe(input);
      }
  }
  const uint64_t H = kTop;
  struct Case {
    const char* techniques;
    Input input;
    int clausesGone;
  };
  const std::vector<Case> cases = {
      // (a, b) hard takes (a, b, c) and (a, b, -d) away
      {"#s", fixture(5, {{H, {1, 2}}, {H, {1, 2, 3}}, {H, {1, 2, -4}}, {H, {1, 3, 4}}, {H, {-1, 5}}, {2, {-5}}}), 2},
      // (x, a, b) and (-x, a): x leaves the first
      {"#r", fixture(4, {{H, {1, 2, 3}}, {H, {-1, 2}}, {H, {-2, 4}}, {H, {-3, 4}}, {2, {-4}}, {1, {-2}}}), 0},
  };
  for (const Case& k : cases) {
    Labelled base(k.input);
    mxpr::Preprocessor p;
    p.init1(k.input.clauses, k.input.weights, kTop);
    routes[0].second(p);
    ASSERT_TRUE(p.preprocess(k.techniques, 1e9, true, false, true, false));
    int live = 0, lits = 0, baseLits = 0;
    for (size_t c = 0; c < p.instance.clauses.size(); ++c)
      if (!p.instance.clauseRemoved[c]) {
        ++live;
        lits += static_cast<int>(p.instance.clauses[c].lits.size());
      }
    for (size_t c = 0; c < base.p.instance.clauses.size(); ++c)
      if (!base.p.instance.clauseRemoved[c]) baseLits += static_cast<int>(base.p.instance.clauses[c].lits.size());
    EXPECT_EQ(base.liveClauses() - live, k.clausesGone) << k.techniques;
    EXPECT_LT(lits, baseLits) << k.techniques;
  }
}

// Variable addition: a clause holding the complement of a partner literal needs no partner of its
// own, and R v l beside R v -l strengthens to R.
TEST(MxprTechniques, VariableAdditionWithTautologiesAndStrengthening) {
  const uint64_t H = kTop;
  struct Case {
    const char* what;
    Input input;
    int clausesGone;
  };
  // a..g = 1..7: {a, b, g} x {c, d, (-g v e)} with (g v -g v e) a tautology
  const Input taut = fixture(7, {{H, {1, 3}}, {H, {1, 4}}, {H, {1, -7, 5}}, {H, {2, 3}}, {H, {2, 4}}, {H, {2, -7, 5}},
                                 {H, {7, 3}}, {H, {7, 4}}, {3, {-1}}, {2, {-5}}, {1, {6}}});
  const Input strengthen = fixture(5, {{H, {1, 3, 4}}, {H, {1, 5}}, {H, {-1, 3, 4}}, {2, {-3}}, {3, {-4}}, {1, {-5}}});
  const std::vector<Case> cases = {
      {"tautological partner: 8 clauses become 6", taut, 2},
      {"strengthening: (a c d) and (-a c d) become (c d)", strengthen, 1},
  };
  for (const Case& k : cases) {
    Labelled l(k.input);
    const int before = l.liveClauses();
    int total = 0;
    while (int r = l.p.doBVA()) total += r;
    EXPECT_GT(total, 0) << k.what;
    EXPECT_EQ(before - l.liveClauses(), k.clausesGone) << k.what;
    EXPECT_TRUE(l.p.doBVA2()) << k.what;
    std::string failure;
    checkString(k.input, "#a", false, false, true, failure);
    EXPECT_TRUE(failure.empty()) << k.what << ": " << failure;
  }
}

}  // namespace

}  // namespace maxsat_test_mxpr_techniques
