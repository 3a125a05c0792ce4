// The presolve core on small hand-checked cases: slot layout, merge buffer orders, matrix operations
// kept consistent in both storages, activities and their incremental updates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "presolve/matrix_buffer.hpp"
#include "presolve/problem.hpp"
#include "presolve/problem_builder.hpp"
#include "presolve/sparse_storage.hpp"
#include "presolve/validation.hpp"
#include "common/huge_row_case.hpp"
#include "common/log_capture.hpp"
#include "presolve_test_util.hpp"

namespace presolve_core_test {

namespace {

using namespace ppl;
using presolve_test::dense_model;
using presolve_test::kInf;

// A storage whose rows lie at the given slot ranges.
SparseStorage storage_of(std::vector<IndexRange> ranges, int slots) {
  SparseStorage s;
  s.rowCount = static_cast<int>(ranges.size());
  s.slotCount = slots;
  s.values.assign(static_cast<size_t>(slots), 0.0);
  s.indices.assign(static_cast<size_t>(slots), 0);
  ranges.push_back({slots, slots});
  s.ranges = std::move(ranges);
  return s;
}

TEST(PresolveStorage, LayoutCompressAndShift) {
  EXPECT_EQ(SparseStorage(3, 5, 7, 2.0, 4).slotCount, 26);
  EXPECT_EQ(SparseStorage(2, 2, 3, 1.5, 0).slotCount, 4);
  // Rows with 2, 0 and 1 entries: [0,2), [8,8), [8,9).
  dense_model d(3, 3);
  d.row(0, {1, 2, 0}, -kInf, 1);
  d.row(1, {0, 0, 0}, -kInf, 1);
  d.row(2, {0, 0, 3}, -kInf, 1);
  Problem p = presolve_test::to_problem(d);
  const SparseStorage& rs = p.constraintMatrix.rowStorage;
  EXPECT_EQ(rs.ranges[0].start, 0);
  EXPECT_EQ(rs.ranges[0].end, 2);
  EXPECT_EQ(rs.ranges[1].start, 8);
  EXPECT_EQ(rs.ranges[1].end, 8);
  EXPECT_EQ(rs.ranges[2].start, 8);
  EXPECT_EQ(rs.ranges[2].end, 9);
  EXPECT_EQ(rs.ranges[3].start, rs.slotCount);
  // compress: a kept row of one entry and an extent of 20 keeps int(1 * 2) + 4 slots; columns of
  // negative size go, a column of size 0 stays.
  SparseStorage s = storage_of({{0, 1}, {20, 21}}, 40);
  s.colCount = 3;
  s.indices[0] = 2;
  s.values[0] = 7.0;
  s.indices[20] = 0;
  s.values[20] = 9.0;
  const std::vector<int> map = s.compress({1, 1}, {3, -1, 0}, false);
  EXPECT_EQ(map, (std::vector<int>{0, -1, 1}));
  EXPECT_EQ(s.ranges[1].start, 6);
  EXPECT_EQ(s.indices[0], 1);
  EXPECT_EQ(s.indices[6], 0);
  EXPECT_EQ(s.values[6], 9.0);
  s.compress({1, 1}, {0, 0}, true);
  EXPECT_EQ(s.spareMinimum, 0);
  EXPECT_EQ(s.ranges[1].start, 1);
  EXPECT_EQ(s.slotCount, 2);
  // shiftRows: row 1 (3 entries) needs one slot; moving it left costs 1/3 per entry, moving row 2
  // (1 entry) right 1/1: row 2 moves.
  SparseStorage t = storage_of({{0, 0}, {2, 5}, {5, 6}, {7, 7}}, 9);
  const int rows[] = {1};
  ASSERT_TRUE(t.shiftRows(rows, 1, 10, {1}));
  EXPECT_EQ(t.ranges[1].start, 2);
  EXPECT_EQ(t.ranges[2].start, 6);
  EXPECT_EQ(t.freeSpace(1), 1);
  EXPECT_TRUE(t.shiftRows(rows, 1, 10, {1}));  // fits already: nothing moves
  EXPECT_EQ(t.ranges[2].start, 6);
  // without budget only empty rows may move
  SparseStorage u = storage_of({{0, 0}, {2, 5}, {6, 7}, {7, 7}}, 9);
  EXPECT_FALSE(u.shiftRows(rows, 1, 0, {2}));
}

TEST(PresolveStorage, ChangeRowMergesSortedEntries) {
  SparseStorage s(1, 5, 2, 2.0, 4);
  s.ranges[0] = {0, 2};
  s.indices[0] = 1;
  s.values[0] = 2.0;
  s.indices[1] = 4;
  s.values[1] = 1.0;
  const int idx[] = {1, 3};
  const double val[] = {-2.0, 5.0};
  std::vector<std::tuple<int, double, double>> seen;
  std::vector<double> vb;
  std::vector<int> ib;
  const int n = s.changeRow(
      0, 0, 2, [&](int i) { return idx[i]; }, [&](int i) { return val[i]; },
      [](double a, double b) { return a + b; },
      [&](int, int index, double o, double nv) { seen.emplace_back(index, o, nv); }, vb, ib);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(s.indices[0], 3);
  EXPECT_EQ(s.values[0], 5.0);
  EXPECT_EQ(s.indices[1], 4);
  EXPECT_EQ(s.nonzeros, 2);
  EXPECT_EQ(seen, (std::vector<std::tuple<int, double, double>>{{1, 2.0, 0.0}, {3, 0.0, 5.0}}));
}

TEST(PresolveStorage, MatrixBufferWalksBothOrders) {
  // random entries come out sorted both ways, equal keys in insertion order
  std::mt19937 gen(7);
  MatrixBuffer buf;
  std::vector<std::tuple<int, int, double>> added;
  for (int k = 0; k < 300; ++k) {
    const int r = static_cast<int>(gen() % 20);
    const int c = static_cast<int>(gen() % 20);
    buf.addEntry(r, c, k);
    added.emplace_back(r, c, k);
  }
  MatrixBuffer::Stack stack;
  std::vector<std::tuple<int, int, double>> rowOrder;
  for (const MatrixEntry* e = buf.begin<true>(stack); e != buf.end(); e = buf.next<true>(stack))
    rowOrder.emplace_back(e->row, e->col, e->value);
  auto want = added;
  std::stable_sort(want.begin(), want.end(), [](const auto& a, const auto& b) {
    return std::make_pair(std::get<0>(a), std::get<1>(a)) < std::make_pair(std::get<0>(b), std::get<1>(b));
  });
  EXPECT_EQ(rowOrder, want);
  std::vector<std::tuple<int, int, double>> colOrder;
  for (const MatrixEntry* e = buf.begin<false>(stack); e != buf.end(); e = buf.next<false>(stack))
    colOrder.emplace_back(e->row, e->col, e->value);
  std::stable_sort(want.begin(), want.end(), [](const auto& a, const auto& b) {
    return std::make_pair(std::get<1>(a), std::get<0>(a)) < std::make_pair(std::get<1>(b), std::get<0>(b));
  });
  EXPECT_EQ(colOrder, want);
  buf.clear();
  EXPECT_TRUE(buf.empty());
  EXPECT_EQ(buf.begin<true>(stack), buf.end());
}

TEST(PresolveProblem, BuilderFlagsAndCompression) {
  dense_model d(3, 3);
  d.row(0, {1, 1, 0}, 3, 3);
  d.row(1, {0, 1, 1}, 2, kInf);
  d.row(2, {1, 0, 1}, -kInf, 5);
  d.integral = {true, false, false};
  d.maximize = true;
  d.c = {3, 2, 0};
  d.offset = 5;
  Problem p = presolve_test::to_problem(d);
  EXPECT_TRUE(p.constraintMatrix.rowFlags[0].test(RowFlag::EqualityRow));
  EXPECT_FALSE(p.constraintMatrix.rowFlags[1].test(RowFlag::EqualityRow));
  EXPECT_EQ(p.objective.offset, -5);
  EXPECT_EQ(p.integralColumnCount, 1);
  EXPECT_FALSE(p.problemFlags.test(ProblemFlag::ContinuousProblem));
  // delete row 1 and column 0, compress: mappings, names follow
  std::vector<int> rows{1};
  std::vector<int> cols{0};
  std::vector<int> sr, sc, ec;
  p.rowActivities.resize(3);
  p.constraintMatrix.deleteRowsAndCols(rows, cols, p.rowActivities, sr, sc, ec);
  // as the update engine does for a removed column; activities are not the subject here
  p.variableDomains.columnFlags[0].set(ColFlag::FixedColumn);
  --p.integralColumnCount;
  p.rowActivities.clear();
  EXPECT_TRUE(presolve_test::problem_invariants(p));
  EXPECT_EQ(p.constraintMatrix.rowStorage.nonzeros, 2);
  const auto [rowMap, colMap] = p.compress(true);
  EXPECT_EQ(rowMap, (std::vector<int>{0, -1, 1}));
  EXPECT_EQ(colMap, (std::vector<int>{-1, 0, 1}));
  EXPECT_EQ(p.columnNames, (std::vector<std::string>{"x1", "x2"}));
  EXPECT_EQ(p.rowNames, (std::vector<std::string>{"r0", "r2"}));
  EXPECT_TRUE(presolve_test::problem_invariants(p));
  // substituteVarInObj: objective (2, 3), row x0 + 2 x1 = 4, col 1 -> (0.5, 0), offset + 6
  dense_model e(1, 2);
  e.row(0, {1, 2}, 4, 4);
  e.c = {2, 3};
  Problem q = presolve_test::to_problem(e);
  q.substituteVarInObj(Num(), 1, 0);
  EXPECT_EQ(q.objective.coefficients, (std::vector<double>{0.5, 0.0}));
  EXPECT_EQ(q.objective.offset, 6.0);
}

TEST(PresolveActivity, IncrementalUpdatesMatchRecomputation) {
  // random bound and coefficient changes applied incrementally agree with a full recomputation
  std::mt19937 gen(11);
  std::uniform_real_distribution<double> coef(-3, 3);
  for (int trial = 0; trial < 50; ++trial) {
    dense_model d(4, 5);
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 5; ++j) d.a[i][j] = (gen() % 3 == 0) ? 0.0 : std::round(coef(gen) * 4) / 4;
    for (int j = 0; j < 5; ++j) {
      d.lb[j] = gen() % 4 == 0 ? -kInf : -2.0;
      d.ub[j] = gen() % 4 == 0 ? kInf : 3.0;
    }
    Problem p = presolve_test::to_problem(d);
    p.rowActivities.resize(4);
    p.recomputeAllActivities();
    Num num;
    for (int step = 0; step < 20; ++step) {
      const int j = static_cast<int>(gen() % 5);
      const SparseVectorView col = p.constraintMatrix.getColumnCoefficients(j);
      ColFlags& f = p.variableDomains.columnFlags[j];
      const bool lower = gen() % 2 == 0;
      const double nb = lower ? -1.0 + 0.25 * static_cast<double>(gen() % 4) : 2.0 - 0.25 * static_cast<double>(gen() % 4);
      const bool useless = lower ? f.test_mask(kLbUseless) : f.test_mask(kUbUseless);
      const double old = lower ? p.variableDomains.lowerBounds[j] : p.variableDomains.upperBounds[j];
      if (!useless && (lower ? nb <= old : nb >= old)) continue;
      update_activities_after_boundchange(col.values, col.indices, col.length,
                                          lower ? BoundChange::kLower : BoundChange::kUpper, old, nb, useless,
                                          p.rowActivities, [](ActivityChange, int, RowActivity&) {}, true);
      (lower ? p.variableDomains.lowerBounds[j] : p.variableDomains.upperBounds[j]) = nb;
      f.unset(lower ? ColFlag::LowerBoundInfinite : ColFlag::UpperBoundInfinite);
      ASSERT_TRUE(presolve_test::problem_invariants(p)) << "trial " << trial << " step " << step;
    }
  }
  // A coefficient change, small or huge (the huge one sums the row afresh), leaves the activity of
  // the changed row: 3e9 x - 300 y with x in [1, 1] or [0.5, 2], y in [-2.5, 6.2], x's coefficient
  // going to 2597 (as coefficient strengthening does) and to 4e9.
  for (double newCoef : {2597.0, 4e9, 3e9 + 1}) {
    for (double xl : {1.0, 0.5}) {
      const std::vector<double> lbs{xl, -2.5};
      const std::vector<double> ubs{xl == 1.0 ? 1.0 : 2.0, 6.2};
      const std::vector<ColFlags> flags(2);
      const int idx[2] = {0, 1};
      const double before[2] = {3e9, -300};
      const double after[2] = {newCoef, -300};
      RowActivity act = compute_row_activity(before, idx, 2, lbs, ubs, flags, -1);
      update_activity_after_coeffchange(lbs[0], ubs[0], flags[0], 3e9, newCoef, act, 2, idx, before, lbs, ubs, flags,
                                        Num{}, [](ActivityChange, RowActivity&) {});
      const RowActivity want = compute_row_activity(after, idx, 2, lbs, ubs, flags, -1);
      EXPECT_NEAR(act.minActivity, want.minActivity, 1e-6 * std::max(1.0, std::fabs(want.minActivity)))
          << newCoef << " " << xl;
      EXPECT_NEAR(act.maxActivity, want.maxActivity, 1e-6 * std::max(1.0, std::fabs(want.maxActivity)))
          << newCoef << " " << xl;
    }
  }
  // row_implies_LB: x + y >= 2, 0 <= y <= 1, x >= 0 implies x >= 1
  dense_model d(1, 2);
  d.row(0, {1, 1}, 2, kInf);
  d.ub = {kInf, 1};
  Problem p = presolve_test::to_problem(d);
  p.rowActivities.resize(1);
  p.recomputeAllActivities();
  const RowActivity& a = p.rowActivities[0];
  const ConstraintMatrix& cm = p.constraintMatrix;
  const ColFlags f = p.variableDomains.columnFlags[0];
  Num num;
  EXPECT_TRUE(row_implies_LB(num, 2, 0, cm.rowFlags[0], a, 1, 0.0, 0, f));
  EXPECT_TRUE(row_implies_LB(num, 2, 0, cm.rowFlags[0], a, 1, 1.0, 0, f));
  EXPECT_FALSE(row_implies_LB(num, 2, 0, cm.rowFlags[0], a, 1, 1.5, 0, f));
}

// A zero coefficient bounds nothing: 0 x0 + x1 <= b with x0 free counts x0's infinite bound in the
// minimal activity, and the rule t = (b - residual) / a would report x0 <= NaN for b = 0 and
// x0 <= +inf for b = 1 (both taken as finite bounds by the update engine).
TEST(PresolveActivity, AZeroCoefficientInAPropagatedRowBoundsNothing) {
  for (const double b : {0.0, 1.0}) {
    const std::vector<double> lbs{0.0, 0.0};
    const std::vector<double> ubs{0.0, 1.0};
    std::vector<ColFlags> flags(2);
    flags[0].set(ColFlag::LowerBoundInfinite, ColFlag::UpperBoundInfinite);
    const int idx[2] = {0, 1};
    const double vals[2] = {0.0, 1.0};
    const RowActivity act = compute_row_activity(vals, idx, 2, lbs, ubs, flags, -1);
    RowFlags rf;
    rf.set(RowFlag::LeftSideInfinite);
    std::vector<std::pair<int, double>> reported;
    propagate_row(Num{}, 0, vals, idx, 2, act, 0.0, b, rf, lbs, ubs, flags,
                  [&](BoundChange, int col, double value, int) { reported.emplace_back(col, value); });
    for (const auto& [col, value] : reported) {
      EXPECT_NE(col, 0) << "b = " << b << ": bound " << value << " for the zero coefficient";
      EXPECT_TRUE(std::isfinite(value)) << "b = " << b;
    }
  }
}

// A bound change whose saved row lacks its column moves its reduced cost by a division by 0: the
// rebuilt duals hold the infinite value, and validation reports the solution. (Skipped, the row dual
// stayed 1 and the reduced cost 1 against the restored bound, as if nothing were there.)
TEST(PresolvePostsolve, BoundChangeFromARowWithoutItsColumnIsReportedByValidation) {
  dense_model d(1, 2);  // min x0 + x1, x1 >= 1, x >= 0
  d.c = {1, 1};
  d.row(0, {0, 1}, 1, kInf);
  PostsolveStorage storage;
  storage.inputProblem = presolve_test::to_problem(d);
  storage.inputColumnCount = 2;
  storage.inputRowCount = 1;
  storage.inputColumnIndex = {0, 1};
  storage.inputRowIndex = {0};
  storage.postsolveType = PostsolveType::FULL;
  const ConstraintMatrix& cm = storage.inputProblem.constraintMatrix;
  storage.storeSavedRow(0, cm.getRowCoefficients(0), 1, 0, cm.rowFlags[0]);
  storage.storeVarBoundChange(true, 0, 0.0, false, 2.0);  // x0 >= 2, said to come from row 0
  Solution reduced;
  reduced.type = SolutionType::PRIMAL_DUAL;
  reduced.primal = {2, 1};  // x0 at its new bound, its reduced cost against it
  reduced.dual = {1};
  reduced.reducedCosts = {1, 0};
  Solution full;
  Postsolve post(storage.num);
  EXPECT_EQ(post.undo(reduced, full, storage), 1);
  ASSERT_EQ(full.dual.size(), 1u);
  EXPECT_FALSE(std::isfinite(full.dual[0]));
  EXPECT_EQ(full.reducedCosts[0], 0.0);
  EXPECT_EQ(full.primal, (std::vector<double>{2, 1}));
}


// The postsolved point's check holds a row to tol plus the rounding a point in double leaves in the
// row's own numbers (two ulp of r1's terms of 4.3e11: 1.2e-4), its activity summed without loss. The
// exact optimum (-3, 2, 3, 1), whose r1 summed in doubles reads 3.8e-5 past its side, passes; a point
// past the rounding fails with the row's warning.
TEST(PresolveValidation, RowsAreJudgedBeyondTheRoundingOfTheirHugeTerms) {
  const test_rows::huge_row_case h;
  const std::vector<double>& e = h.e;
  const std::vector<double>& r1 = h.r;
  const double e_side = h.e_side, r1_side = h.r_side;
  dense_model d(2, 4);
  d.maximize = true;
  d.c = {0, 0, 0, 1};
  d.row(0, e, e_side, e_side);
  d.row(1, r1, -kInf, r1_side);
  d.lb = {-3, -3, -3, 0};
  d.ub = {3, 3, 3, 2};  // x3's bound leaves r1 alone to judge x3 past 1
  d.integral = {true, true, true, true};
  const Problem p = presolve_test::to_problem(d);
  const PrimalDualSolValidation check{Num{}};
  struct vcase {
    double x3, miss;  // r1's exact miss at (-3, 2, 3, x3)
    bool ok;
  };
  for (const vcase& c : std::vector<vcase>{{1.0, 0.0, true},
                                           {1.0 + std::ldexp(1.0, -15), std::ldexp(1.0, -15), true},
                                           {1.0 + std::ldexp(1.0, -12), std::ldexp(1.0, -12), false}}) {
    Solution s;
    s.primal = {-3, 2, 3, c.x3};
    ASSERT_EQ(test_rows::exact_miss(e, s.primal, e_side), 0.0);
    ASSERT_EQ(test_rows::exact_miss(r1, s.primal, r1_side), c.miss);
    double plain = 0;
    for (int j = 0; j < 4; ++j) plain += r1[j] * s.primal[j];
    ASSERT_GT(plain - r1_side, check.num.feasibilityTolerance);  // in plain doubles r1 reads broken
    test_log::warnings logged;
    EXPECT_EQ(check.verifySolutionAndUpdateSlack(s, p), c.ok ? 0 : 1) << c.x3;
    EXPECT_EQ(logged.has("Row <1>(r1) violates row right bounds"), !c.ok) << c.x3;
    EXPECT_EQ(logged.has("Primal feasibility check FAILED."), !c.ok) << c.x3;
  }
}

}  // namespace

}  // namespace presolve_core_test
