/*
 * Compares the predicted clause count of an encoding with the count from really running it, over
 * 300 random constraints. Each round builds one constraint, encodes it into a counting store, and
 * then asks for the estimate without a cap and under five caps. A run that went over the budget
 * counts as -1.
 */
#include <gtest/gtest.h>

#include <random>

#include "pb/pb2cnf.hpp"

namespace pb_test_bdd_estimate {

// The counting estimate (with and without a cap) must agree with running the encoding itself
// into a counting database under the clause budget.
TEST(BddEstimate, MatchesEncodedCountAndCap) {
  auto cfg = std::make_shared<PBConfigClass>();
  cfg->max_clauses_per_constraint = 400;
  std::mt19937 rng(7);
  BDD_Encoder bdd(cfg);
  for (int round = 0; round < 300; ++round) {
    int n = 2 + static_cast<int>(rng() % 12);
    int64_t maxw = round % 3 == 0 ? 1 : 1 + static_cast<int64_t>(rng() % 200);
    std::vector<PBL::WeightedLit> lits;
    int64_t sum = 0, top = 0;
    for (int v = 1; v <= n; ++v) {
      int64_t w = 1 + static_cast<int64_t>(rng() % maxw);
      lits.emplace_back(rng() % 2 ? v : -v, w);
      sum += w;
      top = std::max(top, w);
    }
    // The bound lies between 0 and sum - 1, so setting all literals true always breaks it.
    int64_t leq = static_cast<int64_t>(rng() % sum);
    bool both = round % 4 == 1;
    SimplePBConstraint c = both ? SimplePBConstraint(sum, top, PBTYPE::PB, lits, PBL::Comparator::BOTH, leq, leq / 2)
                                : SimplePBConstraint(sum, top, PBTYPE::PB, lits, PBL::Comparator::LEQ, leq);
    CountingClauseDatabase counter(cfg);
    AuxVarManager aux(1000000);
    bdd.bddEncode(c, counter, aux, 0, cfg->max_clauses_per_constraint);
    int64_t expect = bdd.wasToBig() ? -1 : static_cast<int64_t>(counter.getNumberOfClauses());
    ASSERT_EQ(bdd.encodingValue(c), expect) << "round " << round;
    for (int64_t cap : {int64_t{0}, int64_t{3}, expect, expect + 1, int64_t{50}}) {
      int64_t got = bdd.encodingValueBelow(c, cap);
      // The cap is exclusive: a count of 7 gives -1 under cap 7 and 7 under cap 8.
      if (expect < 0 || expect >= cap) {
        EXPECT_EQ(got, -1) << "round " << round << " cap " << cap;
      } else {
        EXPECT_EQ(got, expect) << "round " << round << " cap " << cap;
      }
    }
  }
}

}  // namespace pb_test_bdd_estimate
