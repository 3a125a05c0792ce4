// Semi-continuous and semi-integer columns: the assessment that repairs or refuses them (and is
// undone after a solve), the relaxation, the reformulation with binary columns, and the removal of
// rows with a single entry (checked against a solve of the original LP).
#include <gtest/gtest.h>

#include <cmath>

#include "vavo/lp_data/HgLpEdit.hpp"
#include "vavo/solver/vavo_main.hpp"

namespace vavo_semi_variables_test {

namespace {

using vavo::HgStatus;
using vavo::HgVarType;
using vavo::kHgInf;

// Three rows over four columns, column-wise.
vavo::HgLp smallLp() {
  vavo::HgLp lp;
  lp.num_col_ = 4;
  lp.num_row_ = 3;
  lp.col_cost_ = {1, -2, 3, -1};
  lp.col_lower_ = {0, 0, 0, 0};
  lp.col_upper_ = {10, 10, 10, 10};
  lp.row_lower_ = {-kHgInf, 1, -5};
  lp.row_upper_ = {8, kHgInf, 5};
  lp.a_matrix_.num_col_ = 4;
  lp.a_matrix_.num_row_ = 3;
  lp.a_matrix_.start_ = {0, 2, 4, 5, 7};
  lp.a_matrix_.index_ = {0, 1, 0, 2, 1, 0, 2};
  lp.a_matrix_.value_ = {1, 2, 1, -1, 1, 3, 1};
  return lp;
}

TEST(VavoSemiVariables, AssessmentRepairsOrRefusesAndIsUndone) {
  vavo::HgOptions options;
  options.output_flag = false;
  struct Case {
    const char* name;
    HgVarType type;
    double lower, upper;
    HgStatus status;
    bool mods;
    double lower_after, upper_after;
    HgVarType type_after;
    bool rows_open = false;  // no row bounds column 1 from above
  };
  const Case cases[] = {
      {"zero lower bound: plain continuous", HgVarType::kSemiContinuous, 0, 5, HgStatus::Warning, true, 0, 5,
       HgVarType::kContinuous},
      {"zero lower bound: plain integer", HgVarType::kSemiInteger, 0, 5, HgStatus::Warning, true, 0, 5,
       HgVarType::kInteger},
      {"inconsistent bounds: fixed at zero", HgVarType::kSemiContinuous, 4, 2, HgStatus::Warning, true, 0, 0,
       HgVarType::kContinuous},
      {"huge upper bound tightened", HgVarType::kSemiContinuous, 2, 1e7, HgStatus::Warning, true, 2, 1e5,
       HgVarType::kSemiContinuous},
      // Every point may need the column past 1e5: y >= 2e5 with y's bound 1e9 was called infeasible at 1e5.
      {"huge upper bound that no row bounds kept", HgVarType::kSemiContinuous, 2, 1e7, HgStatus::Ok, false, 2, 1e7,
       HgVarType::kSemiContinuous, true},
      {"negative lower bound refused", HgVarType::kSemiContinuous, -1, 5, HgStatus::Error, false, -1, 5,
       HgVarType::kSemiContinuous},
      {"huge upper bound with a large lower bound refused", HgVarType::kSemiInteger, 2e4, 1e7, HgStatus::Error, false,
       2e4, 1e7, HgVarType::kSemiInteger},
      {"proper semi-continuous column kept", HgVarType::kSemiContinuous, 2, 6, HgStatus::Ok, false, 2, 6,
       HgVarType::kSemiContinuous},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vavo::HgLp lp = smallLp();
    lp.integrality_.assign(4, HgVarType::kContinuous);
    lp.integrality_[0] = HgVarType::kInteger;  // keeps the model integer-like
    lp.integrality_[1] = c.type;
    lp.col_lower_[1] = c.lower;
    lp.col_upper_[1] = c.upper;
    if (c.rows_open) {
      lp.row_upper_[0] = kHgInf;
      lp.row_lower_[2] = -kHgInf;
    }
    const vavo::HgLp original = lp;
    bool mods = false;
    EXPECT_EQ(vavo::assessSemiVariables(lp, options, mods), c.status);
    EXPECT_EQ(mods, c.mods);
    EXPECT_EQ(lp.col_lower_[1], c.lower_after);
    EXPECT_EQ(lp.col_upper_[1], c.upper_after);
    EXPECT_EQ(lp.integrality_[1], c.type_after);
    lp.unapplyMods();
    EXPECT_TRUE(lp == original);
  }
}

TEST(VavoSemiVariables, RelaxationAndBinaryReformulation) {
  vavo::HgLp lp = smallLp();
  lp.integrality_ = {HgVarType::kContinuous, HgVarType::kSemiContinuous, HgVarType::kInteger,
                     HgVarType::kSemiInteger};
  lp.col_lower_[1] = 2;
  lp.col_lower_[3] = 3;
  lp.col_upper_[3] = 7;
  {
    vavo::HgLp relaxed = lp;
    bool mods = false;
    vavo::relaxSemiVariables(relaxed, mods);
    EXPECT_TRUE(mods);
    EXPECT_EQ(relaxed.col_lower_[1], 0);
    EXPECT_EQ(relaxed.col_lower_[3], 0);
    EXPECT_EQ(relaxed.integrality_[3], HgVarType::kSemiInteger);
    relaxed.unapplyMods();
    EXPECT_TRUE(relaxed == lp);
  }
  // Column 1 below its tolerance maps to 0 with its binary off; column 3 between 0 and its lower bound
  // is raised to the lower bound with its binary on.
  vavo::HgSolution solution;
  solution.value_valid = true;
  solution.col_value = {1, 1e-9, 2, 1.5};
  solution.row_value.assign(3, 0.0);
  lp.a_matrix_.product(solution.row_value, solution.col_value);
  const vavo::HgLp reformulated = vavo::withoutSemiVariables(lp, solution, 1e-7);
  ASSERT_EQ(reformulated.num_col_, 6);
  ASSERT_EQ(reformulated.num_row_, 7);
  EXPECT_EQ(reformulated.integrality_[1], HgVarType::kContinuous);
  EXPECT_EQ(reformulated.integrality_[3], HgVarType::kInteger);
  EXPECT_EQ(reformulated.integrality_[4], HgVarType::kInteger);
  EXPECT_EQ(reformulated.col_lower_[3], 0);
  EXPECT_EQ(lp.col_lower_[3], 3);  // the given LP is not changed
  EXPECT_EQ(solution.col_value, (std::vector<double>{1, 0, 2, 3, 0, 1}));
  // The mapped point satisfies every row of the new LP, old and new, with its recorded activities.
  std::vector<double> activity(reformulated.num_row_, 0.0);
  reformulated.a_matrix_.product(activity, solution.col_value);
  ASSERT_EQ(solution.row_value.size(), activity.size());
  for (int i = 0; i < reformulated.num_row_; i++) {
    EXPECT_NEAR(solution.row_value[i], activity[i], 1e-12) << "row " << i;
    if (i >= lp.num_row_) {
      EXPECT_GE(activity[i], reformulated.row_lower_[i] - 1e-12);
      EXPECT_LE(activity[i], reformulated.row_upper_[i] + 1e-12);
    }
  }
}

TEST(VavoSemiVariables, RowsOfOneEntryBecomeBoundsWithTheSameOptimum) {
  vavo::HgLp lp = smallLp();
  // Two singleton rows: 2 x1 <= 6 and -x2 <= -1.5 (x2 >= 1.5).
  lp.num_row_ = 5;
  lp.row_lower_.insert(lp.row_lower_.end(), {-kHgInf, -kHgInf});
  lp.row_upper_.insert(lp.row_upper_.end(), {6, -1.5});
  lp.a_matrix_.num_row_ = 5;
  lp.a_matrix_.start_ = {0, 2, 5, 7, 9};
  lp.a_matrix_.index_ = {0, 1, 0, 2, 3, 1, 4, 0, 2};
  lp.a_matrix_.value_ = {1, 2, 1, -1, 2, 1, -1, 3, 1};
  vavo::HgLp reduced = lp;
  vavo::HgOptions options;
  options.output_flag = false;
  vavo::removeRowsOfCountOne(options.log_options, reduced);
  EXPECT_EQ(reduced.num_row_, 3);
  EXPECT_EQ(reduced.col_upper_[1], 3);
  EXPECT_EQ(reduced.col_lower_[2], 1.5);
  auto solve = [](const vavo::HgLp& model) {
    vavo::vavo_solver s;
    s.setOptionValue("output_flag", false);
    EXPECT_EQ(s.passModel(model), HgStatus::Ok);
    EXPECT_EQ(s.run(), HgStatus::Ok);
    EXPECT_EQ(s.getModelStatus(), vavo::HgModelStatus::kOptimal);
    return s.getInfo().objective_function_value;
  };
  EXPECT_NEAR(solve(reduced), solve(lp), 1e-9);
}

// A solved model's point has the model's own columns, not those of its reformulation with binaries:
// one semi column in a row that keeps it off zero, the optimum at its lower bound (2) or, for a
// semi-integer column, at the first integer above 2.5 (3).
TEST(VavoSemiVariables, SolvedPointHasTheModelsColumns) {
  for (HgVarType type : {HgVarType::kSemiContinuous, HgVarType::kSemiInteger}) {
    const bool integer = type == HgVarType::kSemiInteger;
    const double row = integer ? 2.5 : 1, optimum = integer ? 3 : 2;
    SCOPED_TRACE(integer ? "semi-integer" : "semi-continuous");
    vavo::HgLp lp;
    lp.num_col_ = 1;
    lp.num_row_ = 1;
    lp.col_cost_ = {1};
    lp.col_lower_ = {2};
    lp.col_upper_ = {6};
    lp.integrality_ = {type};
    lp.row_lower_ = {row};
    lp.row_upper_ = {kHgInf};
    lp.a_matrix_.num_col_ = 1;
    lp.a_matrix_.num_row_ = 1;
    lp.a_matrix_.start_ = {0, 1};
    lp.a_matrix_.index_ = {0};
    lp.a_matrix_.value_ = {1};
    vavo::vavo_solver s;
    s.setOptionValue("output_flag", false);
    ASSERT_EQ(s.passModel(lp), HgStatus::Ok);
    s.run();
    ASSERT_EQ(s.getModelStatus(), vavo::HgModelStatus::kOptimal) << vavo::utilModelStatusToString(s.getModelStatus());
    ASSERT_EQ(s.getSolution().col_value.size(), 1u);
    EXPECT_NEAR(s.getSolution().col_value[0], optimum, 1e-9);
    EXPECT_NEAR(s.getInfo().objective_function_value, optimum, 1e-9);
  }
}

}  // namespace

}  // namespace vavo_semi_variables_test
