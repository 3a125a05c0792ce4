// glu against brute force: satisfiability, enumeration, assumptions, reduction and GC.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "bxpr/glu.hpp"
#include "helpers.hpp"

namespace bxpr_glu_test {

namespace {

using Clauses = std::vector<std::vector<glu::Lit>>;
using bxtest::model_satisfies;

Clauses random_ksat(std::mt19937_64& rng, int nvars, int nclauses, int k) {
  Clauses cs;
  for (int i = 0; i < nclauses; ++i) {
    std::vector<glu::Lit> c;
    for (int j = 0; j < k; ++j) c.push_back(glu::mkLit(static_cast<int>(rng() % nvars), rng() & 1u));
    cs.push_back(c);
  }
  return cs;
}

// Counts GC runs and checks the arena is compact afterwards.
struct CountingSolver : glu::Solver {
  int collections = 0;
  void garbageCollect() override {
    glu::Solver::garbageCollect();
    ++collections;
    EXPECT_EQ(arenaWasted(), 0u);
  }
};

void load(glu::Solver& s, int nvars, const Clauses& cs) {
  while (s.nVars() < nvars) s.newVar(true, true);
  for (const auto& c : cs) {
    s.addBuffer.clear();
    for (glu::Lit l : c) s.addBuffer.push(l);
    s.addClause_(s.addBuffer);
  }
}

TEST(Glu, EnumerationMatchesBruteForce) {
  std::mt19937_64 rng(42);
  for (int round = 0; round < 300; ++round) {
    const int n = 3 + static_cast<int>(rng() % 8);
    const int m = static_cast<int>(rng() % (5 * n));
    Clauses cs = random_ksat(rng, n, m, 1 + static_cast<int>(rng() % 3));
    std::set<uint64_t> expected;
    const cnf_oracle::Clauses d = bxtest::dimacs(cs);
    for (uint64_t x = 0; x < (uint64_t{1} << n); ++x)
      if (cnf_oracle::satisfies(d, x)) expected.insert(x);
    glu::Solver s;
    load(s, n, cs);
    std::set<uint64_t> found;
    while (s.solve_(true, false) == glu::l_True) {
      ASSERT_TRUE(model_satisfies(cs, s.model));
      uint64_t x = 0;
      s.addBuffer.clear();
      for (int v = 0; v < n; ++v) {
        const bool t = s.model[static_cast<uint64_t>(v)] == glu::l_True;
        if (t) x |= uint64_t{1} << v;
        s.addBuffer.push(glu::mkLit(v, t));
      }
      ASSERT_TRUE(found.insert(x).second) << "model repeated";
      s.addClause_(s.addBuffer);
    }
    EXPECT_EQ(found, expected);
  }
}

TEST(Glu, AssumptionsAndConflicts) {
  glu::Solver s;
  load(s, 3, {{glu::mkLit(0, true)}, {glu::mkLit(1), glu::mkLit(2)}});
  s.assumptions.push(glu::mkLit(0));
  EXPECT_EQ(s.solve_(true, false), glu::l_False);
  ASSERT_EQ(s.conflict.size(), 1u);
  EXPECT_EQ(s.conflict[0], glu::mkLit(0, true));
  EXPECT_TRUE(s.okay());
  s.assumptions.clear();
  s.assumptions.push(glu::mkLit(1, true));
  EXPECT_EQ(s.solve_(true, false), glu::l_True);
  EXPECT_EQ(s.model[2], glu::l_True);
  // two assumptions that clash through a clause: both negations are named
  s.assumptions.clear();
  s.assumptions.push(glu::mkLit(1, true));
  s.assumptions.push(glu::mkLit(2, true));
  EXPECT_EQ(s.solve_(true, false), glu::l_False);
  std::set<glu::Lit> conf(s.conflict.begin(), s.conflict.end());
  EXPECT_EQ(conf, (std::set<glu::Lit>{glu::mkLit(1), glu::mkLit(2)}));
  s.assumptions.clear();
  EXPECT_EQ(s.solve_(true, false), glu::l_True);
  // tautologies, satisfied and all-false clauses
  s.addBuffer.clear();
  s.addBuffer.push(glu::mkLit(1));
  s.addBuffer.push(glu::mkLit(1, true));
  EXPECT_TRUE(s.addClause_(s.addBuffer));
  s.addBuffer.clear();
  s.addBuffer.push(glu::mkLit(0));
  EXPECT_FALSE(s.addClause_(s.addBuffer));
  EXPECT_FALSE(s.okay());
  EXPECT_EQ(s.solve_(true, false), glu::l_False);
}

TEST(Glu, ContainerRules) {
  glu::vec<glu::Lit> v;
  v.reserve(1);
  EXPECT_EQ(v.capacity(), 2u);
  glu::vec<glu::Lit> w;
  w.reserve(10);
  w.reserve(11);
  EXPECT_EQ(w.capacity(), 16u);
  glu::vec<glu::Lit> u;
  u.reserve(10);
  u.reserve(40);
  EXPECT_EQ(u.capacity(), 40u);
  glu::BoundedQueue q;
  q.init(3);
  for (uint32_t x : {1u, 2u, 3u, 4u}) q.push(x);
  EXPECT_TRUE(q.full());
  EXPECT_EQ(q.getSum(), 9u);
  EXPECT_EQ(q.average(), 3u);
  q.push(5);  // the oldest value (2) leaves the window
  EXPECT_EQ(q.getSum(), 12u);
  EXPECT_EQ(q.getCount(), 3);
  std::vector<glu::Lit> lits{31, 5, 17, 2, 9, 40, 1, 33, 8, 12, 7, 19, 22, 3, 4, 11, 6, 0, 25};
  glu::sort(lits.data(), static_cast<int64_t>(lits.size()), glu::LessThan_default<glu::Lit>());
  EXPECT_TRUE(std::is_sorted(lits.begin(), lits.end()));
  // watcher lists: a list smudged twice is cleaned once, the survivors keep their order
  struct Odd {
    int* calls;
    bool operator()(int x) const { return ++*calls, x % 2 != 0; }
  };
  int calls = 0;
  glu::OccLists<glu::Lit, glu::vec<int>, Odd> occ(Odd{&calls});
  occ.init(3);
  for (int x : {4, 1, 6, 3, 8}) occ[2].push(x);
  occ.smudge(2);
  occ.smudge(2);
  occ.cleanAll();
  EXPECT_EQ(calls, 5);
  EXPECT_EQ(std::vector<int>(occ[2].begin(), occ[2].end()), (std::vector<int>{4, 6, 8}));
  // decision heap: the highest activity first, also after a raise
  glu::vec<double> act;
  for (double a : {0.5, 2.0, 1.0, 0.1}) act.push(a);
  glu::Heap<glu::Solver::VarOrderLt> heap(glu::Solver::VarOrderLt{&act});
  for (int v = 0; v < 4; ++v) heap.insert(v);
  act[3] = 5.0;
  heap.decrease(3);
  std::vector<int> order;
  while (!heap.empty()) order.push_back(heap.removeMin());
  EXPECT_EQ(order, (std::vector<int>{3, 1, 2, 0}));
}

// Exposes the inner operations the edge cases are about.
struct Inner : glu::Solver {
  using glu::Solver::allocClause;
  using glu::Solver::analyzeFinal;
  using glu::Solver::cancelUntil;
  using glu::Solver::newDecisionLevel;
  using glu::Solver::pickBranchLit;
  using glu::Solver::propagate;
  using glu::Solver::uncheckedEnqueue;
  using glu::Solver::analyze;
  using glu::Solver::attachClause;
  using glu::Solver::varBumpActivity;
  using glu::Solver::varActivity;
  using glu::Solver::varBump;
  using glu::Solver::learntClauses;
  uint64_t head() const { return propagationHead; }
  glu::CRef reasonOf(int v) const { return reason(v); }
  glu::Clause clause(glu::CRef r) { return cl(r); }
  void add(std::initializer_list<glu::Lit> ls) {
    addBuffer.clear();
    for (glu::Lit l : ls) addBuffer.push(l);
    addClause_(addBuffer);
  }
};

TEST(Glu, FreshSolverRecordsAndInnerSteps) {
  Inner s;
  EXPECT_EQ(s.arenaCapacity(), 1114192u);
  EXPECT_EQ(s.arenaSize(), 0u);
  EXPECT_EQ(s.newVar(true, true), 0);
  for (int v = 1; v < 6; ++v) s.newVar(true, true);
  EXPECT_EQ(s.value(0), glu::l_Undef);
  const glu::Lit five[] = {0, 2, 4, 6, 8};
  s.allocClause(five, 5, true);
  EXPECT_EQ(s.arenaSize(), 10u);  // three header words, five literals, the activity, a spare word
  s.allocClause(five, 5, false);
  EXPECT_EQ(s.arenaSize(), 19u);  // no tail word for a problem clause
  // a repeated literal is stored once
  s.addBuffer.clear();
  for (glu::Lit l : {glu::mkLit(4), glu::mkLit(5), glu::mkLit(4)}) s.addBuffer.push(l);
  EXPECT_TRUE(s.addClause_(s.addBuffer));
  EXPECT_EQ(s.arenaSize(), 19u + 6u);
  // a binary conflict ends propagation at once: no propagation counted, head just past p
  s.addBuffer.clear();
  for (glu::Lit l : {glu::mkLit(0, true), glu::mkLit(1)}) s.addBuffer.push(l);
  s.addClause_(s.addBuffer);
  s.addBuffer.clear();
  for (glu::Lit l : {glu::mkLit(0, true), glu::mkLit(1, true)}) s.addBuffer.push(l);
  s.addClause_(s.addBuffer);
  s.newDecisionLevel();
  s.uncheckedEnqueue(glu::mkLit(0), glu::CRef_Undef);
  EXPECT_NE(s.propagate(), glu::CRef_Undef);
  EXPECT_EQ(s.propagations, 0u);
  EXPECT_EQ(s.head(), 1u);
  s.cancelUntil(0);
  glu::vec<glu::Lit> out;
  s.analyzeFinal(glu::mkLit(3), out);  // at level 0: only the literal itself
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], glu::mkLit(3));
  // new variables are decided negative first; a backtracked one keeps the sign it had
  Inner t;
  t.newVar(true, true);
  EXPECT_EQ(t.pickBranchLit(), glu::mkLit(0, true));
  t.newDecisionLevel();
  t.uncheckedEnqueue(glu::mkLit(0), glu::CRef_Undef);
  EXPECT_EQ(t.pickBranchLit(), glu::lit_Undef);  // every decision variable assigned
  t.cancelUntil(0);
  EXPECT_EQ(t.pickBranchLit(), glu::mkLit(0));
}

// A learnt reason met in analysis gets its LBD recomputed: stored 5 over three levels now
// becomes 3 and loses its deletable bit (5 <= 30); stored 4 stays (3 + 1 is not below 4).
TEST(Glu, AnalysisUpdatesTheLbdOfALearntReason) {
  using glu::mkLit;
  for (const uint32_t stored : {5u, 4u}) {
    Inner s;
    for (int v = 0; v < 6; ++v) s.newVar(true, true);
    s.add({mkLit(4, true), mkLit(5, true)});             // x4 -> ~x5
    s.add({mkLit(2, true), mkLit(4, true), mkLit(5)});  // x2 & x4 -> x5: the conflict
    const glu::Lit learnt[] = {mkLit(4), mkLit(0, true), mkLit(1, true), mkLit(2, true)};
    const glu::CRef cr = s.allocClause(learnt, 4, true);  // x0 & x1 & x2 -> x4
    s.clause(cr).lbd(stored);
    s.learntClauses.push(cr);
    s.attachClause(cr);
    for (int v = 0; v < 3; ++v) {  // x0, x1, x2 decided on levels 1, 2, 3
      s.newDecisionLevel();
      s.uncheckedEnqueue(mkLit(v), glu::CRef_Undef);
      const glu::CRef confl = s.propagate();
      if (v < 2) {
        ASSERT_EQ(confl, glu::CRef_Undef);
        continue;
      }
      ASSERT_NE(confl, glu::CRef_Undef);
      ASSERT_EQ(s.reasonOf(4), cr);  // the learnt clause implied x4
      glu::vec<glu::Lit> out, selectors;
      int bt = -1;
      uint32_t lbd = 0, core = 0;
      s.analyze(confl, out, selectors, bt, lbd, core);
      EXPECT_EQ(out.size(), 3u);
      EXPECT_EQ(out[0], mkLit(2, true));  // the decision x2 is the first unique implication point
      EXPECT_EQ(bt, 2);
    }
    EXPECT_EQ(s.clause(cr).lbd(), stored == 5 ? 3u : 4u);
    EXPECT_EQ(s.clause(cr).deletable(), stored != 5);
  }
}

// Activities past 1e100 are all scaled by 1e-100 with the bump; the decision order stays.
TEST(Glu, ActivityRescalingKeepsTheOrder) {
  Inner s;
  for (int v = 0; v < 4; ++v) s.newVar(true, true);
  s.varBumpActivity(2);  // 1
  s.varBumpActivity(1);
  s.varBumpActivity(1);  // 2
  s.varBump = 1e100;
  s.varBumpActivity(3);  // 1e100: at the limit, not past it
  s.varBumpActivity(3);  // 2e100: rescaled
  EXPECT_DOUBLE_EQ(s.varBump, 1.0);
  EXPECT_DOUBLE_EQ(s.varActivity[3], 2.0);
  EXPECT_DOUBLE_EQ(s.varActivity[1], 2e-100);
  EXPECT_DOUBLE_EQ(s.varActivity[2], 1e-100);
  std::vector<int> order;
  for (glu::Lit p = s.pickBranchLit(); p != glu::lit_Undef; p = s.pickBranchLit()) {
    order.push_back(glu::var(p));
    s.newDecisionLevel();
    s.uncheckedEnqueue(p, glu::CRef_Undef);
  }
  EXPECT_EQ(order, (std::vector<int>{3, 1, 2, 0}));
}

// Simplification removes a satisfied two-literal clause that is the reason of its second
// literal: the reason is cleared, and the collection that follows leaves nothing wasted.
TEST(Glu, RemovingASatisfiedReasonClearsItAndCollects) {
  using glu::mkLit;
  struct Watched : CountingSolver {
    glu::CRef reasonOf(int v) const { return reason(v); }
  } s;
  load(s, 2, {{mkLit(0), mkLit(1)}, {mkLit(0, true)}});  // x0 | x1, then ~x0 implies x1
  EXPECT_EQ(s.value(1), glu::l_True);
  EXPECT_NE(s.reasonOf(1), glu::CRef_Undef);
  EXPECT_EQ(s.nClauses(), 1u);
  EXPECT_TRUE(s.simplify());
  EXPECT_EQ(s.nClauses(), 0u);
  EXPECT_EQ(s.reasonOf(1), glu::CRef_Undef);
  EXPECT_EQ(s.collections, 1);
  EXPECT_EQ(s.arenaWasted(), 0u);
  EXPECT_EQ(s.arenaSize(), 0u);
  EXPECT_EQ(s.solve_(true, false), glu::l_True);
  EXPECT_EQ(s.model[1], glu::l_True);
}

// Watches reductions: none before 2000 conflicts; what they must keep survives, deletable again.
struct ReductionWatch : glu::Solver {
  std::vector<uint64_t> at;
  bool kept_all = true, all_deletable = true;
  void reduceDB() override {
    at.push_back(conflicts);
    std::multiset<std::vector<glu::Lit>> keep;
    for (glu::CRef cr : learntClauses) {
      const glu::Clause c = cl(cr);
      if (c.size() == 2 || c.lbd() <= 2 || !c.deletable() || locked(cr))
        keep.insert(std::vector<glu::Lit>(c.lits(), c.lits() + c.size()));
    }
    glu::Solver::reduceDB();
    std::multiset<std::vector<glu::Lit>> after;
    for (glu::CRef cr : learntClauses) {
      const glu::Clause c = cl(cr);
      after.insert(std::vector<glu::Lit>(c.lits(), c.lits() + c.size()));
      all_deletable = all_deletable && c.deletable();
    }
    kept_all = kept_all && std::includes(after.begin(), after.end(), keep.begin(), keep.end());
  }
};

TEST(Glu, ReductionScheduleAndWhatItKeeps) {
  std::mt19937_64 rng(3);
  Clauses cs = random_ksat(rng, 200, 852, 3);
  ReductionWatch s;
  load(s, 200, cs);
  const glu::lbool r = s.solve_(true, false);
  ASSERT_NE(r, glu::l_Undef);
  if (r == glu::l_True) EXPECT_TRUE(model_satisfies(cs, s.model));
  ASSERT_GE(s.at.size(), 2u) << s.conflicts << " conflicts";
  EXPECT_GE(s.at[0], 2000u);
  EXPECT_LT(s.at[0], 4000u);
  // then the interval is 2300, plus 1000 once or twice for good clauses, times the index 2
  EXPECT_TRUE(s.at[1] >= 4600u) << s.at[1];
  EXPECT_TRUE(s.kept_all);
  EXPECT_TRUE(s.all_deletable);
  if (s.conflicts < 10000) EXPECT_EQ(s.blockedRestarts, 0u);
  // an inconsistent solver answers at once and counts no solve
  glu::Solver u;
  load(u, 1, {{glu::mkLit(0)}, {glu::mkLit(0, true)}});
  const uint64_t solves = u.solves;
  EXPECT_EQ(u.solve_(true, false), glu::l_False);
  EXPECT_EQ(u.solves, solves);
}

// Harder random 3-SAT near the threshold: enough conflicts for reductions and
// collections; every model is checked, every UNSAT answer cross-checked by a
// second solver run with shuffled clause order.
TEST(Glu, ReductionAndCollectionKeepAnswersRight) {
  std::mt19937_64 rng(7);
  int collections = 0;
  uint64_t reductions = 0;
  for (int round = 0; round < 6; ++round) {
    const int n = 150;
    Clauses cs = random_ksat(rng, n, static_cast<int>(n * 4.26), 3);
    CountingSolver s;
    load(s, n, cs);
    const glu::lbool r = s.solve_(true, false);
    reductions += s.reductions;
    collections += s.collections;
    if (r == glu::l_True) {
      EXPECT_TRUE(model_satisfies(cs, s.model));
      // enumerate a few more models after learning: each satisfies the clauses
      for (int k = 0; k < 5 && s.okay(); ++k) {
        s.addBuffer.clear();
        for (int v = 0; v < n; ++v) s.addBuffer.push(glu::mkLit(v, s.model[static_cast<uint64_t>(v)] == glu::l_True));
        s.addClause_(s.addBuffer);
        if (s.solve_(true, false) != glu::l_True) break;
        EXPECT_TRUE(model_satisfies(cs, s.model));
      }
    } else {
      Clauses shuffled = cs;
      std::shuffle(shuffled.begin(), shuffled.end(), rng);
      glu::Solver t;
      load(t, n, shuffled);
      EXPECT_EQ(t.solve_(true, false), glu::l_False);
    }
  }
  EXPECT_GT(reductions, 0u);
  EXPECT_GT(collections, 0);
}

TEST(Glu, PigeonholeIsUnsat) {
  const int holes = 6, pigeons = 7;
  auto x = [&](int p, int h) { return glu::mkLit(p * holes + h); };
  Clauses cs;
  for (int p = 0; p < pigeons; ++p) {
    std::vector<glu::Lit> c;
    for (int h = 0; h < holes; ++h) c.push_back(x(p, h));
    cs.push_back(c);
  }
  for (int h = 0; h < holes; ++h)
    for (int p = 0; p < pigeons; ++p)
      for (int q = p + 1; q < pigeons; ++q) cs.push_back({glu::neg(x(p, h)), glu::neg(x(q, h))});
  glu::Solver s;
  load(s, pigeons * holes, cs);
  EXPECT_EQ(s.solve_(true, false), glu::l_False);
  EXPECT_FALSE(s.okay());
}

}  // namespace

}  // namespace bxpr_glu_test
