// Parity gates in variable elimination, group subsumed label elimination and label redundancy:
// worked instances where each must act (or must not), and the brute-force oracle on random
// instances built so that these techniques find something to do.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "mxpr_oracle.hpp"
#include "maxsat/mxpr_preprocessor.hpp"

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
