#include <gtest/gtest.h>

#include <random>

#include "sat/ksat/ksat_harness.hpp"

TEST(KsatSmoke, RandomSmall) {
  std::mt19937 gen(1);
  int disagreements = 0;
  for (int round = 0; round < 300; round++) {
    const int n = 3 + round % 10;
    const int m = 2 + static_cast<int>(gen() % static_cast<unsigned>(5 * n));
    cdst_test::Cnf cnf = cdst_test::random_cnf(gen, n, m, 1, 4);
    const bool expected = cdst_test::brute_force_sat(n, cnf.clauses);
    ksat_test::solved r = ksat_test::solve(cnf, {{kis::simplify_use, 0}, {kis::on_fly_strengthen_use, 0}});
    if (r.status == 10) EXPECT_TRUE(cdst_test::satisfies(cnf.clauses, r.model)) << round;
    if ((r.status == 10) != expected || (r.status != 10 && r.status != 20)) {
      ++disagreements;
      ADD_FAILURE() << "round " << round << " status " << r.status << " expected " << expected;
    }
  }
  EXPECT_EQ(disagreements, 0);
}
