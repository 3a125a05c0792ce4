// glu: incremental mode with selectors, copied solvers and purgatory clauses,
// all checked against brute force.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "bxpr/glu.hpp"
#include "helpers.hpp"

namespace bxpr_glu_extra_test {

namespace {

using Clause = std::vector<glu::Lit>;
using Clauses = std::vector<Clause>;

// Tests the glu SAT solver on random formulas small enough to decide by trying every assignment,
// plus one set of larger formulas compared with a second solver. Clauses are kept twice, in the
// solver and in a plain list, and the list is what the brute-force oracle judges. checkSolve
// compares a single answer, including its model or its failed assumptions, while the purgatory
// tests enumerate models by adding blocking clauses. Fixed seeds make the runs repeatable, and
// several tests end by checking that the behaviour they target really occurred.
bool bruteSat(const Clauses& cs, int n) { return cnf_oracle::brute_force_sat(n, bxtest::dimacs(cs)); }

// k distinct variables with random signs
Clause randomClause(std::mt19937_64& rng, int nvars, int k) {
  Clause c;
  // Draws that repeat a variable are thrown away, so k must not exceed nvars or the loop would
  // never end. Distinct variables also rule out tautologies and repeated literals.
  while (static_cast<int>(c.size()) < k) {
    const int v = static_cast<int>(rng() % static_cast<uint64_t>(nvars));
    bool dup = false;
    for (glu::Lit l : c) dup = dup || glu::var(l) == v;
    if (!dup) c.push_back(glu::mkLit(v, (rng() & 1u) != 0));
  }
  return c;
}

bool add(glu::Solver& s, const Clause& c) {
  // addBuffer is a member of the solver that is reused for each clause, so leftovers have to be
  // cleared first. The returned false means that the clauses have become contradictory.
  s.addBuffer.clear();
  for (glu::Lit l : c) s.addBuffer.push(l);
  return s.addClause_(s.addBuffer);
}

// Checks one solve against brute force over the clauses plus the assumptions.
void checkSolve(glu::Solver& s, const Clauses& cs, int n, const std::vector<glu::Lit>& assume) {
  // Assumptions stay in the solver between calls, so the previous set is removed first. For the
  // oracle each assumption is simply added as a unit clause.
  s.assumptions.clear();
  for (glu::Lit a : assume) s.assumptions.push(a);
  Clauses with = cs;
  for (glu::Lit a : assume) with.push_back({a});
  const glu::lbool r = s.solve_(true, false);
  ASSERT_NE(r, glu::l_Undef);
  ASSERT_EQ(r == glu::l_True, bruteSat(with, n));
  if (r == glu::l_True) {
    ASSERT_TRUE(bxtest::model_satisfies(with, s.model));
    return;
  }
  // the failed assumptions alone must already be contradictory
  Clauses core = cs;
  // conflict holds the negations of the assumptions that failed, so each entry is negated back
  // before it joins the core. If it is empty, the clauses must be unsatisfiable on their own.
  for (glu::Lit q : s.conflict) {
    const bool assumed = std::find(assume.begin(), assume.end(), glu::neg(q)) != assume.end();
    ASSERT_TRUE(assumed) << "conflict names a literal that was not assumed";
    core.push_back({glu::neg(q)});
  }
  EXPECT_FALSE(bruteSat(core, n));
}

TEST(GluIncremental, SelectorGuardedClausesMatchBruteForce) {
  std::mt19937_64 rng(7);
  uint64_t conflicts = 0;
  for (int round = 0; round < 40; ++round) {
    // base is 5 to 8, so with the four selectors there are at most 12 variables and 4096
    // assignments to try.
    const int base = 5 + static_cast<int>(rng() % 4);
    const int groups = 4;
    const int n = base + groups;
    glu::Solver s;
    s.setIncrementalMode();
    ASSERT_TRUE(s.isIncremental());
    for (int v = 0; v < n; ++v) s.newVar(true, true);
    // Variables from base upwards are the selectors; the first base variables are the ordinary
    // ones.
    s.initNbInitialVars(base);
    Clauses cs;
    for (int step = 0; step < 8; ++step) {
      // plain clauses and clauses guarded by a selector: (c or sel_g)
      for (int i = 0; i < base / 2; ++i) {
        cs.push_back(randomClause(rng, base, 3));
        add(s, cs.back());
      }
      for (int i = 0; i < base; ++i) {
        Clause c = randomClause(rng, base, 2 + static_cast<int>(rng() % 2));
        // The selector appears positively, so assuming it false switches the clause on and
        // assuming it true satisfies the clause.
        c.push_back(glu::mkLit(base + static_cast<int>(rng() % groups)));
        cs.push_back(c);
        add(s, c);
      }
      for (int t = 0; t < 3; ++t) {
        std::vector<glu::Lit> assume;
        for (int g = 0; g < groups; ++g) {
          const uint64_t pick = rng() % 3;  // on, off, or left free
          // The second argument of mkLit negates the literal: pick 0 assumes the selector false
          // (group on), 1 assumes it true (group off), and 2 adds no assumption.
          if (pick < 2) assume.push_back(glu::mkLit(base + g, pick == 0));
        }
        // An ASSERT inside checkSolve leaves just that function, so this wrapper is needed to stop
        // the test as well.
        ASSERT_NO_FATAL_FAILURE(checkSolve(s, cs, n, assume));
        if (!s.okay()) break;
      }
      // Once okay is false the solver is inconsistent even without assumptions, so the clauses
      // alone must be unsatisfiable and the round ends.
      if (!s.okay()) {
        EXPECT_FALSE(bruteSat(cs, n));
        break;
      }
    }
    conflicts += s.conflicts;
  }
  EXPECT_GT(conflicts, 100u);  // analysis with selectors did run
}

TEST(GluIncremental, CopySolvesIndependently) {
  std::mt19937_64 rng(11);
  int diverged = 0;
  for (int round = 0; round < 60; ++round) {
    const int n = 10;
    glu::Solver a;
    if (round % 2) a.setIncrementalMode();
    for (int v = 0; v < n; ++v) a.newVar(true, true);
    Clauses cs;
    for (int i = 0; i < 30; ++i) {
      cs.push_back(randomClause(rng, n, 3));
      add(a, cs.back());
    }
    // The original is solved before it is copied, so the copy starts from a solver that has
    // already searched and not from a fresh one.
    ASSERT_NO_FATAL_FAILURE(checkSolve(a, cs, n, {}));
    glu::Solver b(a);
    EXPECT_EQ(b.nVars(), a.nVars());
    EXPECT_EQ(b.isIncremental(), a.isIncremental());
    EXPECT_EQ(b.okay(), a.okay());
    // extend each with its own clauses: neither may see the other's
    Clauses ca = cs, cb = cs;
    for (int i = 0; i < 12; ++i) {
      ca.push_back(randomClause(rng, n, 3));
      add(a, ca.back());
      cb.push_back(randomClause(rng, n, 2));
      add(b, cb.back());
    }
    // The solves alternate between b and a, so state shared by accident would show up as a wrong
    // answer in one of them. The shorter clauses given to b make the two formulas differ in
    // satisfiability in some rounds, which the final check requires.
    ASSERT_NO_FATAL_FAILURE(checkSolve(b, cb, n, {glu::mkLit(0)}));
    ASSERT_NO_FATAL_FAILURE(checkSolve(a, ca, n, {glu::mkLit(1, true)}));
    ASSERT_NO_FATAL_FAILURE(checkSolve(b, cb, n, {}));
    ASSERT_NO_FATAL_FAILURE(checkSolve(a, ca, n, {}));
    diverged += (bruteSat(ca, n) != bruteSat(cb, n)) ? 1 : 0;
  }
  EXPECT_GT(diverged, 0);
}

TEST(GluIncremental, CopyOfUnsatisfiableSolverStaysUnsatisfiable) {
  glu::Solver a;
  a.newVar(true, true);
  add(a, {glu::mkLit(0)});
  EXPECT_FALSE(add(a, {glu::mkLit(0, true)}));
  glu::Solver b(a);
  EXPECT_FALSE(b.okay());
  EXPECT_EQ(b.solve_(true, false), glu::l_False);
}

// Places clauses in the purgatory (watched by their first literal only).
struct PurgatorySolver : glu::Solver {
  // This bypasses addClause_, so the clause is stored exactly as given, with no simplification
  // against current assignments. It therefore has to be called while nothing is assigned.
  void addPurgatory(const Clause& c) {
    const glu::CRef cr = allocClause(c.data(), static_cast<uint32_t>(c.size()), false);
    cl(cr).oneWatched(true);
    purgatoryClauses.push(cr);
    attachClausePurgatory(cr);
  }
  using glu::Solver::garbageCollect;
};

TEST(GluPurgatory, EnumerationMatchesBruteForce) {
  std::mt19937_64 rng(23);
  uint64_t promoted = 0;
  for (bool promote : {true, false}) {
    for (int round = 0; round < 120; ++round) {
      const int n = 5 + static_cast<int>(rng() % 6);
      PurgatorySolver s;
      s.useUnaryWatches = true;
      s.promoteOneWatched = promote;
      for (int v = 0; v < n; ++v) s.newVar(true, true);
      Clauses cs;
      // purgatory clauses go in first, while nothing is assigned
      const int m = 3 * n + static_cast<int>(rng() % (2 * n));
      for (int i = 0; i < m; ++i) {
        const int k = 2 + static_cast<int>(rng() % 3);
        cs.push_back(randomClause(rng, n, k));
        if (i % 2 == 0) s.addPurgatory(cs.back());
      }
      for (int i = 0; i < m; ++i)
        if (i % 2 == 1) add(s, cs[static_cast<size_t>(i)]);
      if (round % 3 == 0) {
        cs.push_back({glu::mkLit(static_cast<int>(rng() % static_cast<uint64_t>(n)), (rng() & 1u) != 0)});
        add(s, cs.back());
      }
      uint64_t found = 0;
      while (s.solve_(true, false) == glu::l_True) {
        ASSERT_TRUE(bxtest::model_satisfies(cs, s.model));
        ++found;
        ASSERT_LE(found, uint64_t{1} << n) << "models repeat";
        Clause block;
        // Each literal is the opposite of the model's value, so the clause is false for exactly
        // this model and excludes nothing else.
        for (int v = 0; v < n; ++v) block.push_back(glu::mkLit(v, s.model[static_cast<uint64_t>(v)] == glu::l_True));
        cs.push_back(block);
        add(s, block);
        // Collecting during the enumeration moves clauses while watches and the purgatory list
        // refer to them; a stale reference would spoil the later models or the final count.
        if (found % 4 == 0) s.garbageCollect();
      }
      // The blocking clauses were appended last, one per model, so cutting off found entries
      // restores the formula whose models are to be counted.
      cs.resize(cs.size() - found);
      EXPECT_EQ(found, cnf_oracle::count_models(n, bxtest::dimacs(cs))) << "round " << round;
      promoted += s.promoted;
    }
  }
  EXPECT_GT(promoted, 0u);
}

TEST(GluPurgatory, LargerFormulasGiveValidModels) {
  std::mt19937_64 rng(5);
  for (int round = 0; round < 20; ++round) {
    // With 60 variables brute force is out of reach, so a model is checked directly and the answer
    // is compared with a plain solver holding the same clauses. Each clause has three distinct
    // variables, so adding them in mixed order assigns nothing before the purgatory clauses are
    // attached.
    const int n = 60;
    PurgatorySolver s;
    s.useUnaryWatches = true;
    for (int v = 0; v < n; ++v) s.newVar(true, true);
    Clauses cs;
    for (int i = 0; i < 250; ++i) {
      cs.push_back(randomClause(rng, n, 3));
      if (i % 3 == 0)
        s.addPurgatory(cs.back());
      else
        add(s, cs.back());
    }
    const glu::lbool r = s.solve_(true, false);
    ASSERT_NE(r, glu::l_Undef);
    if (r == glu::l_True) {
      ASSERT_TRUE(bxtest::model_satisfies(cs, s.model));
    }
    // the same formula without the purgatory must agree
    glu::Solver plain;
    for (int v = 0; v < n; ++v) plain.newVar(true, true);
    for (const auto& c : cs) add(plain, c);
    EXPECT_EQ(plain.solve_(true, false), r);
  }
}

}  // namespace

}  // namespace bxpr_glu_extra_test
