// The dual simplex's cost perturbation: each column moves away from the bound it rests on by a
// random multiple of the base, free and fixed columns stay, and every logical, equality rows
// included, gets a spread of at most half of 1e-12 times the multiplier. Checked against the
// formula entry by entry.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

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

}  // namespace

}  // namespace vavo_cost_perturbation_test
