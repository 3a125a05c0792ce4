// The dual simplex's cost perturbation: each column moves away from the bound it rests on by a
// random multiple of the base, free and fixed columns stay, and every logical, equality rows
// included, gets a spread of at most half of 1e-12 times the multiplier. Checked against the
// formula entry by entry. The random fractions and permutations behind it come from the engine's
// seeded generator, whose draws are checked against values worked out apart from the code.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "vavo/simplex/SimplexDataK.hpp"
#include "vavo/util/HgHash.hpp"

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

// The first draws of seeds 0 and 7, computed with exact integers from the generator's definition
// (seed loop, xorshift advance, products of the state's halves with the constant pairs).
TEST(VavoRandom, DrawsOfTwoSeeds) {
  vavo::HgRandom zero(0);
  EXPECT_EQ(zero.fraction(), 1991811002173342.0 / 4503599627370497.0);
  EXPECT_EQ(zero.fraction(), 2200189256917896.0 / 4503599627370497.0);
  EXPECT_EQ(zero.fraction(), 2956107596917246.0 / 4503599627370497.0);
  const int sups[] = {2, 3, 7, 1000, 1000003};
  const int zero_integers[] = {0, 1, 5, 66, 475736};
  for (int k = 0; k < 5; k++) EXPECT_EQ(zero.integer(sups[k]), zero_integers[k]) << sups[k];
  vavo::HgRandom seven(7);
  EXPECT_EQ(seven.fraction(), 1001474080596504.0 / 4503599627370497.0);
  EXPECT_EQ(seven.fraction(), 1247674519018861.0 / 4503599627370497.0);
  EXPECT_EQ(seven.fraction(), 800184212476867.0 / 4503599627370497.0);
  const int seven_integers[] = {0, 2, 2, 34, 587989};
  for (int k = 0; k < 5; k++) EXPECT_EQ(seven.integer(sups[k]), seven_integers[k]) << sups[k];
}

// The column permutation, the total permutation and the fractions are drawn in that order from the
// engine's generator, which the simplex options reseed; every rebuild, for the same dimensions too,
// goes on with the sequence.
TEST(VavoRandom, VectorsFollowTheEnginesSequenceOnEveryRebuild) {
  vavo::HgOptions options;
  options.random_seed = 5;
  vavo::SimplexDataK ekk;
  ekk.setPointers(&options, nullptr, nullptr);
  ekk.lp_.num_col_ = 4;
  ekk.lp_.num_row_ = 3;
  const int nc = 4, nt = 7;
  vavo::HgRandom reference(5);
  auto shuffled = [&](int n) {
    std::vector<int> v(n);
    for (int i = 0; i < n; i++) v[i] = i;
    for (int i = n; i > 1; i--) std::swap(v[reference.integer(i)], v[i - 1]);
    return v;
  };
  ekk.setSimplexOptions();
  for (int rebuild = 0; rebuild < 2; rebuild++) {
    SCOPED_TRACE(rebuild);
    ekk.initialiseSimplexLpRandomVectors();
    EXPECT_EQ(ekk.info_.columnPermutation_, shuffled(nc));
    EXPECT_EQ(ekk.info_.totalPermutation_, shuffled(nt));
    ASSERT_EQ(static_cast<int>(ekk.info_.randomValue_.size()), nt);
    for (int v = 0; v < nt; v++) EXPECT_EQ(ekk.info_.randomValue_[v], reference.fraction()) << v;
  }
  // Reseeding starts the sequence again.
  ekk.setSimplexOptions();
  ekk.initialiseSimplexLpRandomVectors();
  reference = vavo::HgRandom(5);
  EXPECT_EQ(ekk.info_.columnPermutation_, shuffled(nc));
  EXPECT_EQ(ekk.info_.totalPermutation_, shuffled(nt));
}

// The costs are divided by the power of two nearest their largest magnitude (the exponent of its
// log2 rounded half up), at most 2^allowed_cost_scale_factor, when that magnitude lies outside
// [1/16, 16].
TEST(VavoCostScaling, DividesByThePowerOfTwoNearestTheLargestCost) {
  struct Case {
    double max_cost;
    int allowed;
    double scale;
  };
  // 45.254833995939023 lies a hair below 32 sqrt(2): its log2 is just short of 5.5.
  for (const Case& c : {Case{100, 20, 128}, Case{0.01, 20, 0.0078125}, Case{16, 20, 1}, Case{0.0625, 20, 1},
                        Case{100, 0, 1}, Case{45.254833995939023, 20, 32}, Case{0, 20, 1}}) {
    SCOPED_TRACE(c.max_cost);
    vavo::HgOptions options;
    options.output_flag = false;
    options.allowed_cost_scale_factor = c.allowed;
    vavo::HgLp lp;
    lp.num_col_ = 2;
    lp.col_cost_ = {-c.max_cost / 4, c.max_cost};
    double scale = -1;
    vavo::scaleSimplexCost(options, lp, scale);
    EXPECT_EQ(scale, c.scale);
    EXPECT_EQ(lp.col_cost_[1], c.max_cost / c.scale);
  }
}

}  // namespace

}  // namespace vavo_cost_perturbation_test
