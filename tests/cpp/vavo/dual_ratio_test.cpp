// The dual ratio test with bound flipping: entering variable, dual step and flips, checked against a
// step computed by hand on small packed rows, and the duals after the step against dual feasibility.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "vavo/simplex/HEkkDualRow.hpp"
#include "vavo/simplex/SimplexDataK.hpp"

namespace vavo_dual_ratio_test {

namespace {

using vavo::kHgInf;

// One nonbasic structural of the row: its bounds, its move, its dual and its entry in the row.
struct Var {
  double lower, upper;
  int move;
  double dual, alpha;
};

struct Case {
  const char* name;
  double delta;  // primal infeasibility of the leaving row
  std::vector<Var> vars;
  int pivot;        // entering variable
  double theta;     // dual step
  int flips;        // variables passed and flipped
};

// A variable at its lower bound (move +1) is a candidate for a negative delta when its entry is
// negative; at its upper bound (move -1), for a positive delta when its entry is negative.
std::vector<Case> cases() {
  const double inf = kHgInf;
  return {
      {"smallest ratio of two one-sided", -1, {{0, inf, 1, 2, -1}, {0, inf, 1, 3, -2}}, 1, -1.5, 0},
      {"a boxed group passed while the slope stays positive", -10,
       {{0, 1, 1, 1, -1}, {0, inf, 1, 4, -2}}, 1, -2, 1},
      {"a boxed group not passed when its flip uses up the slope", -0.5,
       {{0, 1, 1, 1, -1}, {0, inf, 1, 4, -2}}, 0, -1, 0},
      // The second group (ratio 2) only offers a pivot of 1e-5, below a tenth of the row's largest:
      // the first group's pivot is taken and nothing is flipped.
      {"a group of tiny pivots gives way to an earlier group", -10,
       {{0, 1, 1, 1, -1}, {0, inf, 1, 2e-5, -1e-5}}, 0, -1, 0},
      // The entering dual is already past zero within the tolerance: no step, so that no other dual
      // moves the wrong way, and no flips.
      {"an entering dual on the wrong side gives a zero step", -10,
       {{0, inf, 1, -5e-8, -1e-3}, {0, 1, 1, 1e-9, -1e-6}, {0, inf, 1, 1, -1}, {0, inf, 1, 1e-6, 1}}, 0, 0, 0},
      {"a variable at its upper bound for a positive delta", 3, {{-inf, 0, -1, -2, -1}, {0, inf, 1, 6, -2}}, 0, 2, 0},
  };
}

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class VavoDualRatio : public ::testing::TestWithParam<Case> {};

TEST_P(VavoDualRatio, ChoosesPivotStepAndFlips) {
  const Case& c = GetParam();
  const int n = static_cast<int>(c.vars.size());
  vavo::HgOptions options;
  options.output_flag = false;
  vavo::SimplexDataK ekk;
  ekk.setPointers(&options, nullptr, nullptr);
  // n structurals, one row whose logical is basic.
  ekk.lp_.num_col_ = n;
  ekk.lp_.num_row_ = 1;
  ekk.basis_.setup(n, 1);
  ekk.basis_.basicIndex_[0] = n;
  // The row's entries stand for the matrix column of each structural (the basis is the logical).
  vavo::HgSparseMatrix& a = ekk.lp_.a_matrix_;
  a.num_col_ = n;
  a.num_row_ = 1;
  a.start_.assign(1, 0);
  for (int j = 0; j < n; j++) {
    a.index_.push_back(0);
    a.value_.push_back(c.vars[j].alpha);
    a.start_.push_back(j + 1);
  }
  vavo::HgSimplexInfo& info = ekk.info_;
  info.update_count = 0;
  for (int j = 0; j <= n; j++) {
    const Var v = j < n ? c.vars[j] : Var{0, 0, 0, 0, 0};
    ekk.basis_.nonbasicFlag_[j] = j < n;
    ekk.basis_.nonbasicMove_[j] = static_cast<int8_t>(v.move);
    info.workLower_.push_back(v.lower);
    info.workUpper_.push_back(v.upper);
    info.workRange_.push_back(v.upper - v.lower);
    info.workDual_.push_back(v.dual);
    info.workValue_.push_back(v.move < 0 ? v.upper : v.lower);
  }
  vavo::HEkkDualRow row(ekk);
  row.setup();
  row.leavingDelta = c.delta;
  for (int j = 0; j < n; j++) {
    row.packedIndex[row.packedCount] = j;
    row.packedValue[row.packedCount++] = c.vars[j].alpha;
  }
  row.choosePossible();
  ASSERT_EQ(row.chooseFinal(), 0);
  EXPECT_EQ(row.pivotVariable, c.pivot);
  EXPECT_DOUBLE_EQ(row.pivotAlpha, c.vars[c.pivot].alpha);
  EXPECT_NEAR(row.dualStep, c.theta, 1e-12);
  ASSERT_EQ(row.workCount, c.flips);

  // After the flips and the step no dual is on the wrong side beyond the tolerance (a flipped
  // variable has changed side), and a nonzero step makes the entering dual zero.
  vavo::HVector column;
  column.setup(1);
  row.updateFlip(&column);
  if (row.dualStep != 0) row.updateDual(row.dualStep);
  const double tol = options.dual_feasibility_tolerance;
  for (int j = 0; j < n; j++) {
    if (j != c.pivot) {
      EXPECT_GE(ekk.basis_.nonbasicMove_[j] * info.workDual_[j], -tol) << "variable " << j;
    }
  }
  if (row.dualStep != 0) {
    EXPECT_NEAR(info.workDual_[c.pivot], 0, 1e-12);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, VavoDualRatio, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           std::string name = info.param.name;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

}  // namespace

}  // namespace vavo_dual_ratio_test
