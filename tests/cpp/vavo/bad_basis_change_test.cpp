// The bad-basis-change list of the simplex engine: records, taboo masking and restoring, removal
// once a row moves, and a revisited basis flagged as cycling only on consecutive iterations.
#include <gtest/gtest.h>

#include <vector>

#include "vavo/simplex/SimplexDataK.hpp"

namespace vavo_bad_basis_change_test {

namespace {

using vavo::BadBasisChangeReason;
using vavo::SimplexDataK;

struct Engine {
  vavo::HgOptions options;
  SimplexDataK ekk;
  Engine() {
    options.output_flag = false;
    ekk.setPointers(&options, nullptr, nullptr);
    // Three rows, two columns; the logicals 2, 3, 4 basic.
    ekk.lp_.num_col_ = 2;
    ekk.lp_.num_row_ = 3;
    ekk.basis_.setup(2, 3);
    for (int i = 0; i < 3; i++) ekk.basis_.basicIndex_[i] = 2 + i;
    ekk.basis_.nonbasicFlag_ = {1, 1, 0, 0, 0};
    ekk.basis_.hash = 0;
    for (int v = 2; v < 5; v++)
      ekk.basis_.hash = vavo::HgHashHelpers::addMod61(ekk.basis_.hash, vavo::HgHashHelpers::basisTerm(v));
    vavo::HgSimplexInfo& info = ekk.info_;
    info.workLower_.assign(5, 0);
    info.workUpper_.assign(5, 1);
    info.workValue_.assign(5, 0);
    info.workDual_.assign(5, 0);
    info.baseLower_.assign(3, 0);
    info.baseUpper_.assign(3, 1);
  }
};

TEST(VavoBadBasisChange, RecordsAndMasking) {
  Engine e;
  SimplexDataK& ekk = e.ekk;
  EXPECT_EQ(ekk.addBadBasisChange(1, 3, 0, BadBasisChangeReason::kSingular, true), 0);
  EXPECT_EQ(ekk.addBadBasisChange(1, 3, 1, BadBasisChangeReason::kCycling, true), 1);
  EXPECT_EQ(ekk.addBadBasisChange(2, 4, 0, BadBasisChangeReason::kCycling, false), 2);
  // The same change and reason only sets the flag.
  EXPECT_EQ(ekk.addBadBasisChange(1, 3, 0, BadBasisChangeReason::kSingular, true), 0);
  EXPECT_EQ(ekk.bad_basis_change_.size(), 3u);
  EXPECT_TRUE(ekk.tabooBadBasisChange());

  // Two taboo records on row 1: masked, then restored to the value from before.
  std::vector<double> rows{5, 6, 7};
  ekk.applyTabooRowOut(rows, 0);
  EXPECT_EQ(rows, (std::vector<double>{5, 0, 7}));
  ekk.unapplyTabooRowOut(rows);
  EXPECT_EQ(rows, (std::vector<double>{5, 6, 7}));
  std::vector<double> duals{-1, -2, -3, -4, -5};
  ekk.applyTabooVariableIn(duals, 0);
  EXPECT_EQ(duals, (std::vector<double>{0, 0, -3, -4, -5}));
  ekk.unapplyTabooVariableIn(duals);
  EXPECT_EQ(duals, (std::vector<double>{-1, -2, -3, -4, -5}));

  ekk.clearBadBasisChangeTabooFlag();
  EXPECT_FALSE(ekk.tabooBadBasisChange());
  ekk.applyTabooRowOut(rows, 0);
  EXPECT_EQ(rows, (std::vector<double>{5, 6, 7}));

  // A row whose basic value moves by the tolerance or more drops its records, the rest keep order.
  vavo::HVector col;
  col.setup(3);
  col.array = {0, 1e-3, 1e-12};
  ekk.updateBadBasisChange(col, 1.0);
  ASSERT_EQ(ekk.bad_basis_change_.size(), 1u);
  EXPECT_EQ(ekk.bad_basis_change_[0].row_out, 2);

  ekk.addBadBasisChange(0, 2, 1, BadBasisChangeReason::kSingular, false);
  ekk.clearBadBasisChange(BadBasisChangeReason::kCycling);
  ASSERT_EQ(ekk.bad_basis_change_.size(), 1u);
  EXPECT_EQ(ekk.bad_basis_change_[0].reason, BadBasisChangeReason::kSingular);
  ekk.clearBadBasisChange();
  EXPECT_TRUE(ekk.bad_basis_change_.empty());
}

TEST(VavoBadBasisChange, CyclingNeedsConsecutiveRevisits) {
  Engine e;
  SimplexDataK& ekk = e.ekk;
  EXPECT_FALSE(ekk.isBadBasisChange(vavo::SimplexAlgorithm::kDual, -1, 0, 0));
  EXPECT_FALSE(ekk.isBadBasisChange(vavo::SimplexAlgorithm::kDual, 0, 0, 3));
  // Column 0 into row 0 and back: the basis of the logicals is visited.
  ekk.visited_bases_.insert(ekk.basis_.hash);
  ekk.info_.num_basic_logicals = 3;
  ekk.status_.has_invert = true;
  ekk.updatePivots(0, 0, 1);
  // A column in for a logical; the factor is the old basis's until it is updated.
  EXPECT_EQ(ekk.info_.num_basic_logicals, 2);
  EXPECT_FALSE(ekk.status_.has_invert);
  ekk.iteration_count_ = 10;
  // Back to the start: visited, but not in two consecutive iterations yet.
  EXPECT_FALSE(ekk.isBadBasisChange(vavo::SimplexAlgorithm::kPrimal, 2, 0, 0));
  EXPECT_EQ(ekk.analysis_.num_primal_cycling_detections, 0);
  ekk.iteration_count_ = 11;
  EXPECT_TRUE(ekk.isBadBasisChange(vavo::SimplexAlgorithm::kPrimal, 2, 0, 0));
  // Counted for the algorithm that met it, for the summary report.
  EXPECT_EQ(ekk.analysis_.num_primal_cycling_detections, 1);
  EXPECT_EQ(ekk.analysis_.num_dual_cycling_detections, 0);
  ASSERT_EQ(ekk.bad_basis_change_.size(), 1u);
  EXPECT_EQ(ekk.bad_basis_change_[0].reason, BadBasisChangeReason::kCycling);
  EXPECT_TRUE(ekk.bad_basis_change_[0].taboo);
  // A recorded change stays bad after the taboo flags are cleared.
  ekk.clearBadBasisChangeTabooFlag();
  ekk.iteration_count_ = 20;
  EXPECT_TRUE(ekk.isBadBasisChange(vavo::SimplexAlgorithm::kPrimal, 2, 0, 0));
  EXPECT_TRUE(ekk.tabooBadBasisChange());
  // Another change is not.
  EXPECT_FALSE(ekk.isBadBasisChange(vavo::SimplexAlgorithm::kPrimal, 1, 1, 0));
  // A column for a column leaves the basic logicals as they are; the logical back for the column
  // makes one more.
  ekk.updatePivots(1, 0, 1);
  EXPECT_EQ(ekk.info_.num_basic_logicals, 2);
  ekk.updatePivots(2, 0, -1);
  EXPECT_EQ(ekk.info_.num_basic_logicals, 3);
}

}  // namespace

}  // namespace vavo_bad_basis_change_test
