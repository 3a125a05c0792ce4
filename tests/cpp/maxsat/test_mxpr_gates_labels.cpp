// Parity gates in variable elimination, group subsumed label elimination and label redundancy:
// worked instances where each must act (or must not), and the brute-force oracle on random
// instances built so that these techniques find something to do.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "maxsat/mxpr_preprocessor.hpp"
#include "maxsat/red_check.hpp"
#include "mxpr_oracle.hpp"

namespace maxsat_test_mxpr_gates_labels {

namespace {

using mxpr_test::wclause;
using mxpr_test::winstance;

constexpr uint64_t kTop = 1ull << 40;

winstance make(int vars, const std::vector<std::pair<uint64_t, std::vector<int>>>& rows) {
  winstance in;
  in.vars = vars;
  in.top = kTop;
  for (const auto& [w, c] : rows) in.clauses.push_back({c, w});
  return in;
}

// Runs `techniques` straight on the engine and hands it back for inspection.
void runEngine(mxpr::Preprocessor& p, const winstance& in, const std::string& techniques, bool gates) {
  zr::zr_vector<zr::zr_vector<int>> clauses;
  zr::zr_vector<uint64_t> weights;
  for (const wclause& c : in.clauses) {
    clauses.push_back(zr::zr_vector<int>(c.lits));
    weights.push_back(c.weight);
  }
  p.init1(clauses, weights, in.top);
  ASSERT_TRUE(p.preprocess(techniques, 1e9, false, gates, true, false));
}

void oracle(const winstance& in, const std::string& techniques, bool gates, std::mt19937& g) {
  mxpr_test::check_counts counts;
  mxpr_test::check_run(in, techniques, false, gates, g, counts);
}

// All 2^k clauses of x = XOR of the inputs (signed, from 1): x is variable `x`.
std::vector<std::vector<int>> parityClauses(int x, const std::vector<int>& inputs) {
  std::vector<std::vector<int>> out;
  const int k = static_cast<int>(inputs.size());
  for (int m = 0; m < (1 << k); ++m) {
    // Inputs set by m; the clause forbids x != parity(m).
    int parity = 0;
    std::vector<int> c;
    for (int j = 0; j < k; ++j) {
      bool val = (m >> j) & 1;
      parity ^= val;
      c.push_back(val ? -inputs[j] : inputs[j]);
    }
    c.push_back(parity ? x : -x);
    out.push_back(c);
  }
  return out;
}

TEST(MxprGates, ParityGateLetsEliminationThrough) {
  const uint64_t H = kTop;
  // x = a XOR b with two more clauses on each side of x; every other variable is a label.
  std::vector<std::pair<uint64_t, std::vector<int>>> rows;
  for (const auto& c : parityClauses(1, {2, 3})) rows.push_back({H, c});
  rows.insert(rows.end(), {{H, {1, 4}}, {H, {1, 5}}, {H, {-1, 6}}, {H, {-1, 7}}});
  for (int v = 2; v <= 7; ++v) rows.push_back({static_cast<uint64_t>(v), {-v}});
  const winstance withGate = make(7, rows);
  // The same with one parity clause missing: no gate, too many resolvents.
  std::vector<std::pair<uint64_t, std::vector<int>>> broken = rows;
  broken.erase(broken.begin() + 1);
  const winstance noGate = make(7, broken);

  struct Case {
    const winstance* in;
    bool gates;
    bool eliminated;
  };
  for (const Case& k : {Case{&withGate, true, true}, Case{&withGate, false, false}, Case{&noGate, true, false},
                        Case{&noGate, false, false}}) {
    mxpr::Preprocessor p;
    runEngine(p, *k.in, "#v", k.gates);
    EXPECT_EQ(p.instance.isVarRemoved(0), k.eliminated) << "gates " << k.gates;
    std::mt19937 g(1);
    oracle(*k.in, "#v", k.gates, g);
  }
}

TEST(MxprGates, ThreeInputParityGate) {
  const uint64_t H = kTop;
  std::vector<std::pair<uint64_t, std::vector<int>>> rows;
  for (const auto& c : parityClauses(1, {2, 3, 4})) rows.push_back({H, c});
  rows.insert(rows.end(), {{H, {1, 5}}, {H, {-1, 6}}});
  for (int v = 2; v <= 6; ++v) rows.push_back({static_cast<uint64_t>(10 + v), {v}});
  const winstance in = make(6, rows);
  // With the gate only gate x non-gate resolvents (4 + 4) replace the 10 clauses of x; without
  // it the non-gate pair adds a ninth. (No three-literal clauses: not an if-then-else.)
  for (const auto& [gates, expected] : {std::pair{true, 8}, std::pair{false, 9}}) {
    mxpr::Preprocessor p;
    runEngine(p, in, "#v", gates);
    EXPECT_TRUE(p.instance.isVarRemoved(0));
    int hard = 0;
    for (size_t c = 0; c < p.instance.clauses.size(); ++c)
      if (!p.instance.clauseRemoved[c] && p.instance.clauses[c].isHard()) ++hard;
    EXPECT_EQ(hard, expected) << "gates " << gates;
    std::mt19937 g(2);
    oracle(in, "#v", gates, g);
  }
}

// Random instances with planted parity definitions (2 or 3 inputs) among random clauses.
TEST(MxprGates, PlantedParityGatesKeepTheOptimum) {
  std::mt19937 g(404);
  for (int round = 0; round < 150; ++round) {
    winstance in = mxpr_test::random_instance(g, 8);
    const int n = std::max(in.vars, 4 + static_cast<int>(g() % 4));
    in.vars = n;
    const int gates = 1 + static_cast<int>(g() % 2);
    for (int t = 0; t < gates; ++t) {
      const int x = 1 + static_cast<int>(g() % n);
      std::vector<int> inputs;
      const int k = 2 + static_cast<int>(g() % 2);
      while (static_cast<int>(inputs.size()) < k) {
        int v = 1 + static_cast<int>(g() % n);
        if (v != x && std::find(inputs.begin(), inputs.end(), v) == inputs.end()) inputs.push_back(v);
      }
      for (auto& c : parityClauses(x, inputs)) in.clauses.push_back({c, in.top});
    }
    for (const char* s : {"[u]#[uv]", "[u]#[uvsrgVGc]"})
      for (bool gatesOn : {false, true}) {
        oracle(in, s, gatesOn, g);
        if (testing::Test::HasFatalFailure()) return;
      }
  }
}

}  // namespace

namespace {

using mxpr_test::wclause;
using mxpr_test::winstance;

// Label-heavy instances: most variables carry a soft unit with a small weight and the hard
// clauses are made mostly of relaxation literals, so that label techniques find covers.
winstance labelHeavy(std::mt19937& g, unsigned labelsInFour = 3) {
  winstance in;
  in.vars = 3 + static_cast<int>(g() % 6);
  uint64_t sum = 1;
  std::vector<int> label(in.vars + 1, 0);
  for (int v = 1; v <= in.vars; ++v)
    if (g() % 4 < labelsInFour) {
      label[v] = (g() & 1) ? 1 : -1;
      const uint64_t w = g() % 10 == 0 ? (uint64_t{1} << 50) + g() % 7 : 1 + g() % (labelsInFour == 3 ? 6 : 20);
      in.clauses.push_back({{label[v] * v}, w});
      sum += w;
    }
  const int hard = 2 + static_cast<int>(g() % (2 * in.vars));
  for (int h = 0; h < hard; ++h) {
    std::vector<int> c;
    const int len = 1 + static_cast<int>(g() % 3) + (g() % 3 != 0);
    for (int k = 0; k < len; ++k) {
      const int v = 1 + static_cast<int>(g() % in.vars);
      // relaxation literals mostly, now and then the other sign
      c.push_back(label[v] != 0 && g() % 5 != 0 ? -label[v] * v : ((g() & 1) ? v : -v));
    }
    in.clauses.push_back({c, 0});
  }
  in.top = sum;
  for (wclause& c : in.clauses)
    if (c.weight == 0) c.weight = in.top;
  return in;
}

TEST(MxprGsle, WorkedCovers) {
  const uint64_t H = kTop;
  struct Case {
    const char* what;
    winstance in;
    int var;  // 0-based variable of the label under test
    bool gone;
  };
  const std::vector<Case> cases = {
      {"one lighter label in every clause", make(4, {{5, {1}}, {3, {2}}, {H, {-1, -2, 3}}, {H, {-1, -2, 4}}}), 0,
       true},
      {"the only cover is heavier", make(4, {{5, {1}}, {6, {2}}, {H, {-1, -2, 3}}, {H, {-1, -2, 4}}}), 0, false},
      {"two forced labels above the weight",
       make(4, {{5, {1}}, {3, {2}}, {3, {3}}, {H, {-1, -2, 4}}, {H, {-1, -3, -4}}}), 0, false},
      {"two forced labels exactly the weight",
       make(4, {{6, {1}}, {3, {2}}, {3, {3}}, {H, {-1, -2, 4}}, {H, {-1, -3, -4}}}), 0, true},
      {"the cover's label literal stands in a clause without ours",
       make(4, {{5, {1}}, {3, {2}}, {H, {-1, -2, 3}}, {H, {-1, -2, 4}}, {H, {2, 3, 4}}}), 0, false},
      {"beside ours it may stand",
       make(4, {{5, {1}}, {3, {2}}, {H, {-1, -2, 3}}, {H, {-1, -2, 4}}, {H, {1, 2, 3}}}), 0, true},
      {"relaxation literal nowhere", make(2, {{5, {-1}}, {H, {-1, 2}}, {1, {2}}}), 0, true},
      {"two of three labels hit all pairs",
       make(4, {{5, {1}}, {2, {2}}, {2, {3}}, {2, {4}}, {H, {-1, -2, -3}}, {H, {-1, -3, -4}}, {H, {-1, -2, -4}}}), 0,
       true},
      {"two of three labels are too heavy",
       make(4, {{5, {1}}, {3, {2}}, {3, {3}}, {3, {4}}, {H, {-1, -2, -3}}, {H, {-1, -3, -4}}, {H, {-1, -2, -4}}}), 0,
       false},
      {"a clause without any other label", make(3, {{5, {1}}, {1, {2}}, {H, {-1, -2}}, {H, {-1, 3}}}), 0, false},
  };
  for (const Case& k : cases) {
    mxpr::Preprocessor p;
    runEngine(p, k.in, "#g", false);
    EXPECT_EQ(p.instance.isVarRemoved(k.var), k.gone) << k.what;
    std::mt19937 g(3);
    oracle(k.in, "#g", false, g);
    oracle(k.in, "[u]#[ug]", false, g);
  }
}

TEST(MxprGsle, LabelHeavyInstancesKeepTheOptimum) {
  std::mt19937 g(515);
  for (int round = 0; round < 300; ++round) {
    const winstance in = labelHeavy(g);
    for (const char* s : {"#g", "[u]#[ug]", "[u]#[uvsrgVGc]"}) {
      oracle(in, s, true, g);
      if (testing::Test::HasFatalFailure()) return;
    }
  }
}

}  // namespace
namespace {

// Engine literal of a signed input literal.
int lit(int x) { return x > 0 ? 2 * (x - 1) : 2 * (-x - 1) + 1; }

zr::zr_vector<int> lits(std::initializer_list<int> xs) {
  zr::zr_vector<int> out;
  for (int x : xs) out.push_back(lit(x));
  std::sort(out.begin(), out.end());
  return out;
}

// The engine after set-up, with its internal solver built from the hard clauses.
void setUp(mxpr::Preprocessor& p, const winstance& in) {
  runEngine(p, in, "#", false);
  p.prepareSatSolver();
}

TEST(MxprReduct, ChecksAndTrimming) {
  const uint64_t H = kTop;
  {
    // (~1 | 2), (~2 | 3): the negation of (~1 | 3) propagates to a conflict.
    mxpr::Preprocessor p;
    setUp(p, make(4, {{H, {-1, 2}}, {H, {-2, 3}}, {H, {1, 4}}, {1, {-4}}}));
    EXPECT_TRUE(mxpr::tech::checkExtendedPositiveReduct(p, lits({-1, 3}), {}));
  }
  {
    // (1 | 2) where 1 occurs nowhere else: redundant; (1) alone is too (1 is pure).
    mxpr::Preprocessor p;
    setUp(p, make(4, {{H, {-2, 3}}, {H, {-3, 4, 2}}, {H, {1, 3, 4}}, {1, {-4}}}));
    EXPECT_TRUE(mxpr::tech::checkFilteredPositiveReduct(p, lits({1, 2}), {}));
    EXPECT_TRUE(mxpr::tech::checkFilteredPositiveReduct(p, lits({1}), {}));
    // (~3): (~2 | 3) is touched only in 3, a unit of the reduct against (~3).
    EXPECT_FALSE(mxpr::tech::checkFilteredPositiveReduct(p, lits({-3}), {}));
    EXPECT_FALSE(mxpr::tech::checkFilteredPositiveReduct(p, {}, {}));
  }
  {
    // Both signs of 1 needed: (1 | 2), (~1 | 2), (1 | ~2), (~1 | ~2) is unsatisfiable, so no
    // clause over 1 alone can be redundant against a satisfiable part without it ...
    mxpr::Preprocessor p;
    setUp(p, make(3, {{H, {1, 2}}, {H, {-1, 3}}, {H, {-2, -3}}, {1, {2}}}));
    // (~1): the reduct holds (1 | 2) touched as (1), with (~1): unsatisfiable.
    EXPECT_FALSE(mxpr::tech::checkFilteredPositiveReduct(p, lits({-1}), {}));
  }
  {
    // Trimming (1 | 2) with (~2 | 1): 2 implies 1, so 2 goes.
    mxpr::Preprocessor p;
    setUp(p, make(3, {{H, {-2, 1}}, {H, {2, 3}}, {H, {-1, 3}}, {1, {-3}}}));
    zr::zr_vector<int> C = lits({1, 2});
    EXPECT_EQ(mxpr::tech::trimReductClause(p, C), 0);
    EXPECT_EQ(C, lits({1}));
  }
  {
    // Trimming a clause with a forced literal fixes it and empties the clause.
    mxpr::Preprocessor p;
    setUp(p, make(3, {{H, {1, 2}}, {H, {1, -2}}, {H, {-1, 3}}, {H, {2, 3}}, {1, {-3}}}));
    zr::zr_vector<int> C = lits({1, 3});
    mxpr::tech::trimReductClause(p, C);
    EXPECT_TRUE(C.empty());
    EXPECT_TRUE(p.instance.isVarRemoved(0));
  }
  EXPECT_EQ(mxpr::hasMoreInCommon(lits({1, 2, 3}), lits({1, 2, 4}), 0), 2u);
  EXPECT_EQ(mxpr::hasMoreInCommon(lits({1, 2, 3}), lits({1, 2, 4}), 1), 2u);
  EXPECT_EQ(mxpr::hasMoreInCommon(lits({1, 2, 3}), lits({1, 2, 4}), 2), 0u);
  EXPECT_EQ(mxpr::hasMoreInCommon(lits({1}), lits({2}), 0), 0u);
  EXPECT_EQ(mxpr::hasMoreInCommon({}, lits({2}), 0), 0u);
}

TEST(MxprLabelRed, WorkedLabels) {
  const uint64_t H = kTop;
  struct Case {
    const char* what;
    winstance in;
    int var;
    bool gone;
    int maxChecks;
    int minPartitions = 1;
  };
  const std::vector<Case> cases = {
      // (~1 | 2 | 3) with 2 free of cost: (2 | 3) takes its place and label 1 goes.
      {"a part of free literals", make(5, {{5, {1}}, {H, {-1, 2, 3}}, {H, {-3, 4, 5}}, {2, {-4}}, {3, {-5}}}), 0, true,
       20},
      {"the same without checks", make(5, {{5, {1}}, {H, {-1, 2, 3}}, {H, {-3, 4, 5}}, {2, {-4}}, {3, {-5}}}), 0,
       false, 0},
      {"one other literal cannot be paid", make(3, {{5, {1}}, {H, {-1, 2}}, {H, {-2, 3}}, {1, {-3}}}), 0, false, 20},
      {"relaxation literal nowhere", make(2, {{5, {1}}, {H, {2, -2}}, {1, {2}}}), 0, false, 20},
      // Fixing either new label here would leave (1 | 2)(~1 | 2) against ~2: the hard clauses
      // force ~2, and the optimum pays 70 and 75. (Each check would also pass if the clauses
      // holding the label literal 2 were left out of the reduct because 2 is in the part.)
      {"labels the hard clauses do not let go",
       make(2, {{H, {-2, 1}}, {H, {-1, -2}}, {78, {2, 1}}, {75, {2, -1}}, {70, {2}}}), 0, false, 20},
      // Zero parts would leave the clauses of ~1 no part to join (the search runs off its
      // partition): at least one part is made. ~2 forces ~1, which pays 5.
      {"at least one part", make(2, {{5, {1}}, {H, {-1, 2}}, {H, {-2}}}), 0, false, 20, 0},
  };
  for (const Case& k : cases) {
    mxpr::Preprocessor p;
    zr::zr_vector<zr::zr_vector<int>> clauses;
    zr::zr_vector<uint64_t> weights;
    for (const wclause& c : k.in.clauses) {
      clauses.push_back(zr::zr_vector<int>(c.lits));
      weights.push_back(c.weight);
    }
    p.init1(clauses, weights, k.in.top);
    p.opt.LRED_maxUNSATReductChecksPerLabel = k.maxChecks;
    p.opt.LRED_minPartitions = k.minPartitions;
    ASSERT_TRUE(p.preprocess("#d", 1e9, false, false, true, false));
    EXPECT_EQ(p.instance.isVarRemoved(k.var), k.gone) << k.what;
    std::mt19937 g(4);
    oracle(k.in, "[u]#ud", false, g);
    oracle(k.in, "[u]#[uvsrgVGc]d", false, g);
  }
}

// Instances with fewer labels and heavier weights, where parts can be paid: label, literal and
// model-cutting redundancy against brute force.
TEST(MxprLabelRed, RandomInstancesKeepTheOptimum) {
  std::mt19937 g(616);
  for (int round = 0; round < 300; ++round) {
    const winstance in = labelHeavy(g, 2);
    for (const char* s : {"[u]#ud", "[u]#[uvsrgVGc]d", "[u]#uL", "[u]#uM", "[u]#dLd"}) {
      oracle(in, s, false, g);
      if (testing::Test::HasFatalFailure()) return;
    }
  }
}

}  // namespace

namespace {

uint64_t removedWeight(const mxpr::Preprocessor& p) {
  return p.trace.removedWeight.empty() ? 0 : p.trace.removedWeight[0];
}

// Equivalent literals found by probing take their label weights along.
TEST(MxprEquivalences, LabelWeightsMoveToTheRepresentative) {
  const uint64_t H = kTop;
  struct Case {
    const char* what;
    winstance in;
    uint64_t removed;  // paid for good by the substitution
  };
  const std::vector<Case> cases = {
      // 1 <-> 2; soft (1) and soft (~2) cannot both hold: 3 is paid, 2 stays on one side.
      {"opposite labels", make(4, {{H, {-1, 2}}, {H, {1, -2}}, {H, {2, 3, 4}}, {5, {1}}, {3, {-2}}, {1, {-3}}}), 3},
      // 1 <-> 2 with soft (1) and soft (2): one label of weight 8.
      {"labels of one side", make(4, {{H, {-1, 2}}, {H, {1, -2}}, {H, {2, 3, 4}}, {5, {1}}, {3, {2}}, {1, {-3}}}), 0},
      // 1 <-> ~2: soft (1) and soft (2) are opposite.
      {"through a negation", make(4, {{H, {1, 2}}, {H, {-1, -2}}, {H, {2, 3, 4}}, {4, {1}}, {4, {2}}, {1, {-3}}}), 4},
  };
  for (const Case& k : cases) {
    mxpr::Preprocessor p;
    runEngine(p, k.in, "#U", false);
    EXPECT_TRUE(p.instance.isVarRemoved(0) != p.instance.isVarRemoved(1)) << k.what;
    EXPECT_EQ(removedWeight(p), k.removed) << k.what;
    std::mt19937 g(5);
    oracle(k.in, "#U", false, g);
    oracle(k.in, "[u]#[uR]", false, g);
  }
}

TEST(MxprEquivalences, PlantedEquivalencesKeepTheOptimum) {
  std::mt19937 g(717);
  for (int round = 0; round < 300; ++round) {
    winstance in = labelHeavy(g, 2 + round % 2);
    for (int e = 0; e < 2; ++e) {
      const int a = 1 + static_cast<int>(g() % in.vars), b = 1 + static_cast<int>(g() % in.vars);
      if (a == b) continue;
      const int sb = (g() & 1) ? b : -b;
      in.clauses.push_back({{-a, sb}, in.top});
      in.clauses.push_back({{a, -sb}, in.top});
    }
    for (const char* s : {"[u]#uU", "[u]#[uR]", "[u]#[uvsrgVGc]U"}) {
      oracle(in, s, false, g);
      if (testing::Test::HasFatalFailure()) return;
    }
  }
}

}  // namespace

}  // namespace maxsat_test_mxpr_gates_labels
