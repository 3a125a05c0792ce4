// The dual simplex's cost perturbation: each column moves away from the bound it rests on by a
// random multiple of the base, free and fixed columns stay, and every logical, equality rows
// included, gets a spread of at most half of 1e-12 times the multiplier. Checked against the
// formula entry by entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "vavo/util/HgHash.hpp"

#include "vavo/simplex/SimplexDataK.hpp"

namespace vavo_cost_perturbation_test {

namespace {

using vavo::kHgInf;

TEST(VavoCostPerturbation, ColumnsByBoundKindAndEveryLogical) {
  vavo::HgOptions options;
  options.output_flag = false;
  options.dual_simplex_cost_perturbation_multiplier = 2;
  vavo::SimplexDataK ekk;
  ekk.setPointers(&options, nullptr, nullptr);
  vavo::HgLp& lp = ekk.lp_;
  // upper only, lower only, boxed with cost >= 0, boxed with cost < 0, fixed, free
  lp.num_col_ = 6;
  lp.num_row_ = 3;
  lp.col_cost_ = {-3, 2, 5, -4, 7, 1};
  lp.col_lower_ = {-kHgInf, 0, 0, -1, 2, -kHgInf};
  lp.col_upper_ = {0, kHgInf, 1, 1, 2, kHgInf};
  lp.row_lower_ = {1, -kHgInf, 0};  // an equality, a one-sided and a ranged row
  lp.row_upper_ = {1, 4, 3};
  const int nt = 9;
  ekk.info_.workCost_.assign(nt, 0);
  ekk.info_.workShift_.assign(nt, 0);
  // The boxed rate reads the working ranges, which a solve sets from the bounds first.
  ekk.info_.workRange_.assign(nt, 0);
  for (int j = 0; j < 6; j++) ekk.info_.workRange_[j] = lp.col_upper_[j] - lp.col_lower_[j];
  for (int i = 0; i < 3; i++) ekk.info_.workRange_[6 + i] = lp.row_upper_[i] - lp.row_lower_[i];
  ekk.info_.randomValue_ = {0.1, 0.9, 0.5, 0.25, 0.75, 0.3, 0.05, 0.6, 0.95};
  // A solve copies the multiplier from the options into the engine's info.
  ekk.info_.dual_simplex_cost_perturbation_multiplier = options.dual_simplex_cost_perturbation_multiplier;
  ekk.initialiseCost(vavo::SimplexAlgorithm::kDual, vavo::kSolvePhase2, true);
  ASSERT_TRUE(ekk.info_.costs_perturbed);
  const std::vector<double>& r = ekk.info_.randomValue_;
  const double base = 5e-7 * 2 * 7;  // the largest cost is 7
  auto xpert = [&](int j) { return (1 + r[j]) * (std::fabs(lp.col_cost_[j]) + 1) * base; };
  const std::vector<double> expected = {-3 - xpert(0), 2 + xpert(1), 5 + xpert(2), -4 - xpert(3), 7, 1,
                                        (0.5 - r[6]) * 2e-12, (0.5 - r[7]) * 2e-12, (0.5 - r[8]) * 2e-12};
  for (int v = 0; v < nt; v++) EXPECT_DOUBLE_EQ(ekk.info_.workCost_[v], expected[v]) << "variable " << v;

  // Without perturbation the costs are the LP's and the logicals' are zero.
  ekk.initialiseCost(vavo::SimplexAlgorithm::kDual, vavo::kSolvePhase2, false);
  EXPECT_FALSE(ekk.info_.costs_perturbed);
  for (int v = 0; v < nt; v++) EXPECT_EQ(ekk.info_.workCost_[v], v < 6 ? lp.col_cost_[v] : 0.0) << "variable " << v;
}

// The simplex's generator, worked out from its rules by a separate calculation: seeding by the
// repeated multiply-shift hash, the three xorshifts, a fraction ((a XOR b) + 1) / (2^52 + 1) from
// pair hashes 0 and 1, a draw from [0, sup) as the first top-bits candidate below sup over the
// pairs 0 to 31 without pair 8, and the shuffle from the last entry down.
TEST(VavoSimplexRandom, KnownDrawsOfTheSeededGenerator) {
  EXPECT_EQ(vavo::HgRandom().state(), 0x9eefcacfa6167af6ULL);
  EXPECT_EQ(vavo::HgRandom(1).state(), 0x1fb8610bdae196beULL);
  EXPECT_EQ(vavo::HgRandom(7).state(), 0x246be673e0a56376ULL);
  EXPECT_EQ(vavo::HgRandom(12345).state(), 0xe7c478e0e8707376ULL);
  struct Fractions {
    uint32_t seed;
    std::vector<uint64_t> numerators;
  };
  for (const Fractions& c : std::vector<Fractions>{
           {0, {1991811002173342ULL, 2200189256917896ULL, 2956107596917246ULL, 541781265838160ULL}},
           {1, {1562361517213355ULL, 2146399269795574ULL, 1596446789397292ULL}}}) {
    vavo::HgRandom g(c.seed);
    for (uint64_t n : c.numerators) EXPECT_EQ(g.fraction(), static_cast<double>(n) / 4503599627370497.0) << c.seed;
  }
  struct Draws {
    uint32_t seed;
    int sup;
    std::vector<int> draws;
  };
  for (const Draws& c : std::vector<Draws>{{0, 2, {0, 0, 1, 0, 1, 1, 0, 0}},
                                           {0, 3, {1, 1, 2, 0, 1, 2, 0, 1, 0, 0}},
                                           {0, 1024, {452, 500, 672, 123, 968, 758}},
                                           {12345, 1000, {687, 33, 578, 394, 57}}}) {
    vavo::HgRandom g(c.seed);
    std::vector<int> got;
    for (size_t i = 0; i < c.draws.size(); i++) got.push_back(g.integer(c.sup));
    EXPECT_EQ(got, c.draws) << "seed " << c.seed << " sup " << c.sup;
  }
  // From seed 0 the 204th draw from [0, 9) finds no candidate in pairs 0 to 7: pair 8 would give 4,
  // pair 9 gives 8.
  vavo::HgRandom g;
  std::vector<int> nine;
  for (int i = 0; i < 204; i++) nine.push_back(g.integer(9));
  EXPECT_EQ(nine.back(), 8);
  EXPECT_EQ(g.state(), 0xd5809c740236f4d0ULL);
  // A draw from [0, 1) is 0 and leaves the state alone.
  EXPECT_EQ(g.integer(1), 0);
  EXPECT_EQ(g.state(), 0xd5809c740236f4d0ULL);
  std::vector<int> v{0, 1, 2, 3, 4, 5, 6, 7};
  vavo::HgRandom s;
  s.shuffle(v.data(), 8);
  EXPECT_EQ(v, (std::vector<int>{1, 4, 2, 6, 0, 5, 7, 3}));
  // Fractions stay strictly inside (0, 1), draws inside [0, sup).
  vavo::HgRandom r(3);
  for (int i = 0; i < 20000; i++) {
    const double f = r.fraction();
    ASSERT_GT(f, 0.0);
    ASSERT_LT(f, 1.0);
    const int k = r.integer(7);
    ASSERT_GE(k, 0);
    ASSERT_LT(k, 7);
  }
}

}  // namespace

}  // namespace vavo_cost_perturbation_test
