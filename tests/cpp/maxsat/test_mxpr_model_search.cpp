// The model search and model-cutting redundancy against brute force: every model the search
// returns is a model of the hard clauses with the cost it claims, the labels it hardens stay
// inside the search, and the clauses that cut a model off keep the optimum and map back.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "maxsat/mxpr_preprocessor.hpp"
#include "maxsat/red_check.hpp"
#include "maxsat/technique_util.hpp"
#include "mxpr_oracle.hpp"
#include "sat/glcs/solver_wrapper.hpp"

namespace maxsat_test_mxpr_model_search {

namespace {

using mxpr_test::wclause;
using mxpr_test::winstance;

constexpr uint64_t kNone = UINT64_MAX;
constexpr uint64_t kTop = 1ull << 40;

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

bool holds(int lit, const std::vector<char>& val) { return (val[lit >> 1] != 0) == ((lit & 1) == 0); }

// Brute force over the live variables of the engine's instance.
struct Brute {
  bool feasible = false;
  uint64_t optimum = kNone;
  std::vector<std::vector<char>> optimal;  // engine assignments, one entry per variable
};

bool hardOk(const mxpr::Preprocessor& p, const std::vector<char>& val) {
  const mxpr::ProblemInstance& in = p.instance;
  for (size_t c = 0; c < in.clauses.size(); ++c) {
    if (in.clauseRemoved[c] || !in.clauses[c].isHard()) continue;
    bool sat = false;
    for (int l : in.clauses[c].lits) sat |= holds(l, val);
    if (!sat) return false;
  }
  return true;
}

uint64_t softCost(const mxpr::Preprocessor& p, const std::vector<char>& val) {
  const mxpr::ProblemInstance& in = p.instance;
  uint64_t cost = 0;
  for (size_t c = 0; c < in.clauses.size(); ++c) {
    if (in.clauseRemoved[c] || in.clauses[c].isHard() || in.clauses[c].lits.empty()) continue;
    bool sat = false;
    for (int l : in.clauses[c].lits) sat |= holds(l, val);
    if (!sat) cost += in.clauses[c].weight(0);
  }
  return cost;
}

bool brute(const mxpr::Preprocessor& p, Brute& b) {
  const mxpr::ProblemInstance& in = p.instance;
  std::vector<int> live;
  for (int v = 0; v < in.varCount; ++v)
    if (!in.isVarRemoved(v)) live.push_back(v);
  if (live.size() > 16) return false;
  std::vector<char> val(in.varCount, 0);
  for (uint32_t m = 0; m < (1u << live.size()); ++m) {
    for (size_t k = 0; k < live.size(); ++k) val[live[k]] = (m >> k) & 1;
    if (!hardOk(p, val)) continue;
    b.feasible = true;
    const uint64_t c = softCost(p, val);
    if (c < b.optimum) {
      b.optimum = c;
      b.optimal.clear();
    }
    if (c == b.optimum) b.optimal.push_back(val);
  }
  return true;
}

bool anyLabel(const mxpr::Preprocessor& p) {
  for (int l = 0; l < 2 * p.instance.varCount; ++l)
    if (!p.instance.isVarRemoved(l >> 1) && p.instance.isLitLabel(l, 0)) return true;
  return false;
}

// Up to 16 variables, random three-literal hard clauses and up to 30 soft units: more labels
// than the oracle's instances carry, so that the search has several blocks.
winstance manyLabels(std::mt19937& g) {
  winstance in;
  in.vars = 12 + static_cast<int>(g() % 5);
  in.top = kTop;
  auto lit = [&] { return (1 + static_cast<int>(g() % in.vars)) * ((g() & 1) ? 1 : -1); };
  const int hard = in.vars * (1 + static_cast<int>(g() % 3));
  for (int k = 0; k < hard; ++k) in.clauses.push_back({{lit(), lit(), lit()}, kTop});
  const int softs = 4 + static_cast<int>(g() % 26);
  const uint64_t spread = g() % 2 ? 10 : 1000;
  for (int k = 0; k < softs; ++k) in.clauses.push_back({{lit()}, 1 + g() % spread});
  return in;
}

// Every kind of search returns a model of the hard clauses whose falsified soft weight is what
// it returns, never below the optimum, and the engine keeps the cheapest model it saw.
TEST(MxprModelSearch, ModelsAreModelsWithTheirCost) {
  std::mt19937 g(101);
  int searched = 0;
  for (int i = 0; i < 160; ++i) {
    const winstance in = i % 2 ? manyLabels(g) : mxpr_test::random_instance(g, 10);
    Brute b;
    {
      mxpr::Preprocessor p;  // labelling is deterministic: every engine below is this one
      labelled(p, in);
      if (!brute(p, b)) continue;
    }
    for (int type : {0, 1, -1})
      for (bool harden : {false, true})
        for (int passes : {-1, 1, 2}) {
          mxpr::Preprocessor p;
          labelled(p, in);
          p.opt.modelSearchAsearchType = type;
          p.opt.hardenInModelSearch = harden;
          zr::zr_vector<bool> model;
          const uint64_t cost = p.findGoodModel(model, passes, 0.0, 0, 0.0);
          const std::string where = "instance " + std::to_string(i) + " type " + std::to_string(type) + " harden " +
                                    std::to_string(harden) + " passes " + std::to_string(passes) + "\n" +
                                    mxpr_test::describe(in);
          if (!b.feasible || !anyLabel(p)) {
            EXPECT_EQ(cost, kNone) << where;
            EXPECT_EQ(p.stats["no_best_model"], 1.0) << where;
            continue;
          }
          ++searched;
          ASSERT_NE(cost, kNone) << where;
          std::vector<char> val(p.instance.varCount, 0);
          for (int v = 0; v < p.instance.varCount; ++v) val[v] = static_cast<size_t>(v) < model.size() && model[v];
          ASSERT_TRUE(hardOk(p, val)) << where;
          ASSERT_EQ(cost, softCost(p, val)) << where;
          ASSERT_GE(cost, b.optimum) << where;
          EXPECT_LE(p.bestCost, cost) << where;
          EXPECT_EQ(p.stats["best_model_from_asearch"], 1.0) << where;
          EXPECT_GE(p.stats["asearch_sat_solver_calls"], 1.0) << where;
        }
  }
  EXPECT_GT(searched, 700);
}

// Labels 1 and 2 (weight 1) and 3 (weight 5), all satisfiable together: two blocks, [1 2] and [3].
TEST(MxprModelSearch, BlockSearchesOnAWorkedCase) {
  const winstance in{4, kTop, {{{1, 4}, kTop}, {{3, -4}, kTop}, {{1}, 1}, {{2}, 1}, {{3}, 5}}};
  struct Case {
    int type;
    int asearchIterLimit;
    double calls;
    const char* what;
  };
  const std::vector<Case> cases = {
      // block [3], then block [1 2]: both satisfiable, no core phase, no deeper pass
      {0, -1, 2, "linear: every block satisfiable"},
      // block 1 satisfiable: the pass ends without trying block 0
      {1, -1, 1, "binary: block 1 satisfiable ends the pass"},
      {-1, -1, 1, "adaptive starts binary"},
  };
  for (const Case& k : cases) {
    mxpr::Preprocessor p;
    labelled(p, in);
    p.opt.modelSearchAsearchType = k.type;
    zr::zr_vector<bool> model;
    const uint64_t cost = p.findGoodModel(model, k.asearchIterLimit, 0.0, 0, 0.0);
    EXPECT_EQ(p.stats["asearch_sat_solver_calls"], k.calls) << k.what;
    if (k.type == 0) {
      EXPECT_EQ(cost, 0u) << k.what;
    }
    EXPECT_TRUE(model[2]) << k.what;  // the heaviest label holds
  }
  // No A-search: nothing found without local-search tries.
  mxpr::Preprocessor p;
  labelled(p, in);
  zr::zr_vector<bool> model;
  EXPECT_EQ(p.findGoodModel(model, 0, 1.0, 0, 0.0), kNone);
  EXPECT_TRUE(model.empty());
  EXPECT_EQ(p.stats["no_best_model"], 1.0);
  EXPECT_EQ(p.stats["asearch_sat_solver_calls"], 0.0);
  // The cost counts soft clauses only: all false breaks (1 4) and costs 1 + 1 + 5.
  zr::zr_vector<bool> allFalse(p.instance.varCount, false);
  EXPECT_EQ(p.modelCostCheck(allFalse), 7u);

  // Unsatisfiable hard clauses give the core phase an empty core: relaxing nothing, it would
  // solve the same assumptions again for ever (no time limit ends it); it ends without a model.
  mxpr::Preprocessor u;
  labelled(u, winstance{2, kTop, {{{1}, kTop}, {{-1}, kTop}, {{2}, 3}}});
  zr::zr_vector<bool> none;
  EXPECT_EQ(u.findGoodModel(none, -1, 0.0, 0, 0.0), kNone);
  EXPECT_TRUE(none.empty());
}

// The search's own local-search runs are costed over the label list and stay with the search:
// the preprocessor's best known model (the instance text's "c UB") moves with the models of the
// block search and of its improvement only.
TEST(MxprModelSearch, LocalSearchRunsLeaveTheKnownModel) {
  mxpr::Preprocessor p;
  labelled(p, winstance{2, kTop, {{{1, 2}, kTop}, {{-1}, 3}, {{-2}, 5}}});
  zr::zr_vector<bool> model;
  EXPECT_NE(p.findGoodModel(model, 0, 0.0, 2, 0.01), kNone);
  EXPECT_EQ(p.stats["best_model_from_lsmaxsat"], 1.0);
  EXPECT_EQ(p.bestCost, mxpr::c_hard_weight);
}

// A (weight 10) excludes each of B1..B11 (weight 1): the optimum gives A up. The blocks are
// [B1..B11] and [A]; the linear search satisfies [A] and, hardening, makes A a unit of the
// internal solver: a guess that no optimal model shares. The search may follow its guess; the
// solver it leaves behind must not, as the techniques after it reason with that solver.
TEST(MxprModelSearch, HardenedLabelsStayInsideTheSearch) {
  winstance in{12, kTop, {{{1}, 10}}};
  for (int b = 2; b <= 12; ++b) {
    in.clauses.push_back({{-1, -b}, kTop});
    in.clauses.push_back({{b}, 1});
  }
  for (int type : {0, 1, -1}) {
    mxpr::Preprocessor p;
    labelled(p, in);
    Brute b;
    ASSERT_TRUE(brute(p, b));
    ASSERT_EQ(b.optimum, 10u);
    p.opt.modelSearchAsearchType = type;
    p.opt.hardenInModelSearch = true;
    zr::zr_vector<bool> model;
    p.findGoodModel(model, -1, 0.0, 0, 0.0);
    if (type == 0) {
      ASSERT_EQ(p.modelSearchHardened.size(), 1u);
      const int a = p.modelSearchHardened[0];
      for (const auto& m : b.optimal) EXPECT_FALSE(holds(a, m)) << "type " << type;
    }
    for (int a : p.modelSearchHardened) {
      zr::zr_vector<int> assumptions{a ^ 1};
      EXPECT_EQ(p.satSolver->solve(assumptions), 10u) << "a hardened unit stayed in the solver, type " << type;
    }
  }
  // Hardening and model cutting after it keep the optimum, with every kind of search; the first
  // instance lost 2 of its optimum 8 when cutting trusted the hardened units.
  const winstance trap{13, kTop, {{{1, 8, 4}, kTop}, {{2, -8, 1}, kTop}, {{-10, 8, -4}, kTop}, {{12}, 7},
                                  {{13}, 5}, {{10}, 3}, {{-2}, 5}, {{10}, 5}, {{-8}, 5}, {{5}, 4}, {{7}, 5}, {{-1}, 10}}};
  std::mt19937 g(103);
  mxpr_test::check_counts counts;
  for (int i = 0; i < 150; ++i) {
    const winstance r = i == 0 ? trap : i % 2 ? manyLabels(g) : mxpr_test::random_instance(g, 10);
    if (r.vars > 14) continue;
    const int64_t opt = mxpr_test::optimum(r);
    for (int type : {0, 1, -1}) {
      mxpr_test::run_options o;
      o.doubles = {{"HARD_improveTimeLimit", 0.0}};
      o.bools = {{"hardenInModelSearch", true}, {"MRED_trimBefore", type == 0}};
      o.ints = {{"modelSearchAsearchType", type}, {"MRED_asearchIterLimit", -1}};
      o.mredSeed = 7 + i;
      mxpr_test::check_run(r, opt, "[u]#[uHM]", false, false, g, counts, 1e9, o);
      ASSERT_FALSE(::testing::Test::HasFatalFailure()) << "instance " << i << " type " << type;
    }
  }
  EXPECT_GT(counts.checked, 300);
}

// The clauses model cutting adds in the former way: the model's false literals, most frequent
// first, in consecutive groups of 3, 6, 12 ... literals until a length gives a redundant group.
int chunkCuts(mxpr::Preprocessor& p) {
  mxpr::ProblemInstance& in = p.instance;
  zr::zr_vector<bool> model;
  if (p.findGoodModel(model, p.opt.MRED_asearchIterLimit, 0.0, 0, 0.0) == kNone) return 0;
  model.resize(in.varCount, false);
  zr::zr_vector<int> lits;
  for (int v = 0; v < in.varCount; ++v)
    if (!in.isVarRemoved(v) && in.labelMask[v] == 0) lits.push_back(model[v] ? 2 * v + 1 : 2 * v);
  std::stable_sort(lits.begin(), lits.end(),
                   [&](int a, int b) { return in.litClauses[a ^ 1].size() > in.litClauses[b ^ 1].size(); });
  int added = 0;
  for (size_t len = 3; len < 100 && added == 0 && len <= lits.size(); len *= 2)
    for (size_t start = 0; start + len <= lits.size(); start += len) {
      zr::zr_vector<int> cut(std::vector<int>(lits.begin() + start, lits.begin() + start + len));
      std::sort(cut.begin(), cut.end());
      if (!mxpr::tech::checkExtendedPositiveReduct(p, cut, {})) continue;
      in.addClause(cut, {});
      ++added;
    }
  return added;
}

// Every way of growing the cuts keeps the optimum and maps back (200 random instances), and
// each proves at least as many cuts over them as the fixed groups did.
TEST(MxprModelCutting, CutsKeepTheOptimumAndOutnumberFixedGroups) {
  struct Way {
    int tries;
    bool trim;
  };
  const std::vector<Way> ways = {{0, false}, {3, false}, {0, true}, {3, true}};
  std::mt19937 g(107), gc(108);
  std::vector<long> cuts(ways.size(), 0);
  long chunks = 0;
  mxpr_test::check_counts counts;
  for (int i = 0; i < 200; ++i) {
    const winstance in = i % 2 ? manyLabels(g) : mxpr_test::random_instance(g, 10);
    const int64_t opt = mxpr_test::optimum(in);
    {
      mxpr::Preprocessor p;
      labelled(p, in);
      chunks += chunkCuts(p);
    }
    for (size_t w = 0; w < ways.size(); ++w) {
      mxpr_test::run_options o;
      o.ints = {{"MRED_randomizedTries", ways[w].tries}};
      o.bools = {{"MRED_trimBefore", ways[w].trim}};
      o.mredSeed = 11 + i;
      mxpr_test::check_run(in, opt, "[u]#uM", false, false, gc, counts, 1e9, o);
      ASSERT_FALSE(::testing::Test::HasFatalFailure()) << "instance " << i << " way " << w;
      mxpr::Preprocessor p;
      labelled(p, in);
      p.opt.MRED_randomizedTries = ways[w].tries;
      p.opt.MRED_trimBefore = ways[w].trim;
      p.mredSeed = 11 + i;
      cuts[w] += p.doModelCuttingRED();
    }
  }
  EXPECT_GT(chunks, 0);
  for (size_t w = 0; w < ways.size(); ++w)
    EXPECT_GE(cuts[w], chunks) << "tries " << ways[w].tries << " trim " << ways[w].trim;
  EXPECT_GT(counts.checked, 600);
}

// Lengths, counters and the cut's way into the internal solver on a worked instance: x1..x6
// occur only positively, in (x1 x2 x7), (x3 x4 x7) and (x5 x6 x7), and the label (-x7) pays
// for x7. Any three of x1..x6 that a model makes false form a redundant clause.
TEST(MxprModelCutting, LengthsAndCounters) {
  winstance in{7, kTop, {{{-7}, 3}}};
  for (int x = 1; x <= 5; x += 2) in.clauses.push_back({{x, x + 1, 7}, kTop});
  {
    mxpr::Preprocessor p;
    labelled(p, in);
    p.opt.MRED_minLitsInClause = 3;
    p.opt.MRED_maxLitsInClause = 3;  // no length below the bound
    EXPECT_EQ(p.doModelCuttingRED(), 0);
    EXPECT_EQ(p.stats["tryModelCuttingRED_modelFound"], 1.0);
    EXPECT_EQ(p.stats["modelcutting_clauses"], 0.0);
  }
  mxpr::Preprocessor p;
  labelled(p, in);
  const size_t before = p.instance.clauses.size();
  const int found = p.doModelCuttingRED();
  ASSERT_GT(found, 0);
  EXPECT_EQ(p.stats["modelcutting_models"], 1.0);
  EXPECT_EQ(p.stats["modelcutting_clauses"], static_cast<double>(found));
  EXPECT_EQ(p.stats["redundant_clauses"], static_cast<double>(found));
  // Each added cut is false in the model and already known to the internal solver.
  zr::zr_vector<int> none;
  for (size_t c = before; c < p.instance.clauses.size(); ++c) {
    if (p.instance.clauseRemoved[c]) continue;
    const zr::zr_vector<int>& cut = p.instance.clauses[c].lits;
    EXPECT_LE(cut.size(), 3u);
    zr::zr_vector<int> negation;
    for (int l : cut) negation.push_back(l ^ 1);
    EXPECT_EQ(p.satSolver->testUPConflict(negation, 0), 0) << "cut missing from the internal solver";
  }
}

// A first length of 0 is taken as 1: doubling 0 would never reach the bound. On the worked
// instance the cuts are single literals; on one whose model leaves no candidate (every variable
// a label) every length yields nothing and the call returns well within its budget.
TEST(MxprModelCutting, FirstLengthZeroStartsAtOne) {
  winstance worked{7, kTop, {{{-7}, 3}}};
  for (int x = 1; x <= 5; x += 2) worked.clauses.push_back({{x, x + 1, 7}, kTop});
  const winstance labels{2, kTop, {{{1}, 3}, {{2}, 2}, {{-1, -2}, kTop}}};
  struct row {
    const char* name;
    const winstance& in;
    bool cuts;
  };
  for (const row& r : {row{"worked", worked, true}, row{"labels only", labels, false}}) {
    SCOPED_TRACE(r.name);
    mxpr::Preprocessor p;
    labelled(p, r.in);
    p.opt.MRED_minLitsInClause = 0;
    // a budget of its own, which a call that returns leaves nearly whole
    p.log.timeLimit = 0;
    p.log.timePlan(20.0, "M");
    const size_t before = p.instance.clauses.size();
    const auto start = std::chrono::steady_clock::now();
    const int found = p.doModelCuttingRED();
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 10.0);
    EXPECT_EQ(p.stats["tryModelCuttingRED_modelFound"], 1.0);
    EXPECT_EQ(found > 0, r.cuts);
    for (size_t c = before; c < p.instance.clauses.size(); ++c)
      if (!p.instance.clauseRemoved[c]) EXPECT_EQ(p.instance.clauses[c].lits.size(), 1u);
  }
}

// Hardening fixes exactly the labels heavier than the model it found, and each of them holds in
// every optimal model (brute force); without a model nothing is hardened.
TEST(MxprHardening, FixesExactlyTheLabelsHeavierThanTheBound) {
  std::mt19937 g(109);
  int hardened = 0, kept = 0;
  for (int i = 0; i < 120; ++i) {
    const winstance in = i % 2 ? manyLabels(g) : mxpr_test::random_instance(g, 10);
    mxpr::Preprocessor p;
    labelled(p, in);
    Brute b;
    if (!brute(p, b) || !b.feasible) continue;
    p.opt.HARD_improveTimeLimit = 0.0;  // the bound of the A-search alone: no clock in the test
    p.opt.modelSearchAsearchType = static_cast<int>(i % 3) - 1;
    std::vector<std::pair<uint64_t, int>> labels;
    for (int l = 0; l < 2 * p.instance.varCount; ++l) {
      if (p.instance.isVarRemoved(l >> 1) || !p.instance.isLitLabel(l)) continue;
      const int c = mxpr::tech::labelClauseOf(p.instance, l);
      ASSERT_GE(c, 0);
      labels.push_back({p.instance.clauses[c].weight(0), l});
    }
    p.doHARD();
    ASSERT_EQ(p.stats["doHARD"], 1.0);
    const uint64_t bound = p.bestCost;
    for (const auto& [w, l] : labels) {
      const std::string where = "instance " + std::to_string(i) + " label " + std::to_string(l) + " weight " +
                                std::to_string(w) + " bound " + std::to_string(bound);
      if (w > bound) {
        ++hardened;
        EXPECT_TRUE(p.instance.isVarRemoved(l >> 1)) << where;
        for (const auto& m : b.optimal) ASSERT_TRUE(holds(l, m)) << where;
      } else {
        kept += w == bound;
        EXPECT_FALSE(p.instance.isVarRemoved(l >> 1)) << where;
      }
    }
  }
  EXPECT_GT(hardened, 20);
  EXPECT_GT(kept, 0);  // some label weighs exactly the bound and stays

  // The hard clauses alone are unsatisfiable: no model, no bound, nothing fixed.
  const winstance unsat{2, kTop, {{{1}, kTop}, {{-1}, kTop}, {{2}, 3}}};
  mxpr::Preprocessor q;
  labelled(q, unsat);
  q.opt.HARD_improveTimeLimit = 0.0;
  EXPECT_EQ(q.doHARD(), 0);
  EXPECT_FALSE(q.instance.isVarRemoved(1));
}

}  // namespace

}  // namespace maxsat_test_mxpr_model_search
