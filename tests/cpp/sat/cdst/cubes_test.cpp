// Lookahead and cube generation: the cubes must cover every model of the formula.
#include <gtest/gtest.h>

#include "common/cnf_oracle.hpp"
#include "sat/cdst/cd_solver.hpp"
#include "sat/cdst/internal.hpp"

namespace sat_cdst_cubes_test {

namespace {

TEST(CdstCubes, CubesCoverEveryModel) {
  std::mt19937 gen(1234);
  for (int round = 0; round < 60; round++) {
    int n = 8 + int(gen() % 5);
    cnf_oracle::Cnf cnf = cnf_oracle::random_cnf(gen, n, int(n * 3.5), 2, 3);
    cdst::cd_solver s;
    s.init();
    for (auto& c : cnf.clauses) s.add_clause(c);
    int look = s.lookahead();
    EXPECT_LE(std::abs(look), n);
    cdst::CubesWithStatus cubes;
    int depth = 1 + int(gen() % 3);
    if (!s.generate_cubes(cubes, depth, 0)) {  // nothing left to split (all fixed)
      EXPECT_TRUE(cubes.cubes.empty());
      cubes.cubes.emplace_back();
    }
    bool sat = cnf_oracle::brute_force_sat(n, cnf.clauses);
    if (cubes.status == 20) {
      EXPECT_FALSE(sat);
      continue;
    }
    EXPECT_LE(cubes.cubes.size(), size_t(1) << depth);
    std::vector<int8_t> value(size_t(n) + 1);
    for (unsigned m = 0; m < (1u << n); m++) {
      for (int v = 1; v <= n; v++) value[size_t(v)] = (m >> (v - 1)) & 1 ? 1 : -1;
      if (!cnf_oracle::satisfies(cnf.clauses, value)) continue;
      bool covered = false;
      for (auto& cube : cubes.cubes) {
        bool all = true;
        for (int lit : cube.literals) all = all && (value[size_t(std::abs(lit))] > 0) == (lit > 0);
        covered = covered || all;
      }
      ASSERT_TRUE(covered) << "round " << round;
    }
    // solving under each cube agrees with the formula's answer
    bool any = false;
    for (auto& cube : cubes.cubes) {
      for (int lit : cube.literals) s.assume(lit);
      any = any || s.solve() == 10;
    }
    EXPECT_EQ(any, sat);
  }
}

TEST(CdstCubes, SplitChoices) {
  // a tie between the polarities goes to the negative literal, an earlier variable keeps a tie
  cdst::cd_solver s;
  s.init();
  s.add_clause({1, 2});
  s.add_clause({-1, 3});
  EXPECT_EQ(s.get_internal()->most_occurring_literal(), -1);
  // one round without assumptions: the chosen literal and its negation
  cdst::CubesWithStatus cubes;
  ASSERT_TRUE(s.generate_cubes(cubes, 1, 0));
  EXPECT_EQ(cubes.status, 0);
  ASSERT_EQ(cubes.cubes.size(), 2u);
  ASSERT_EQ(cubes.cubes[0].literals.size(), 1u);
  ASSERT_EQ(cubes.cubes[1].literals.size(), 1u);
  EXPECT_EQ(cubes.cubes[0].literals[0], -cubes.cubes[1].literals[0]);
  EXPECT_NE(cubes.cubes[0].literals[0], 0);
}

TEST(CdstCubes, NothingToSplit) {
  cdst::cd_solver s;
  s.init();
  cdst::CubesWithStatus cubes;
  EXPECT_FALSE(s.generate_cubes(cubes, 2, 0));
  s.add_clause({1, 2});
  EXPECT_FALSE(s.generate_cubes(cubes, 0, 0));
  s.add_clause({4, 5});  // keeps variables to split on
  s.add_clause({-1});
  s.add_clause({-2, 3});
  s.add_clause({-2, -3});  // refuted by root propagation
  EXPECT_TRUE(s.generate_cubes(cubes, 2, 0));
  EXPECT_EQ(cubes.status, 20);
  EXPECT_TRUE(cubes.cubes.empty());
}

}  // namespace

}  // namespace sat_cdst_cubes_test
