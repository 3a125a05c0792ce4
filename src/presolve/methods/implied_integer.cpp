// Continuous columns that take integral values in every solution (or may, under dual reductions).
#include <cmath>

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>

#include "presolve/dizo_param.hpp"
#include "presolve/methods/presolve_methods.hpp"

namespace ppl {

ImplIntDetection::ImplIntDetection() : PresolveMethod("implint") {
  setup(TimingClass::TIMING_EXHAUSTIVE, ColumnScope::NEEDS_BOTH, PrimalReasoning);
}

// Returns 1 if the column was marked and 0 otherwise. One suitable equality proves integrality in
// every solution; failing that, full dual reductions allow a weaker argument over all the rows. It
// writes to the given reductions alone.
int ImplIntDetection::perform_implied_integer_task(const ProblemUpdate&, const Num& num, Reductions& reductions,
                                                   const std::vector<ColFlags>& colFlags,
                                                   const ConstraintMatrix& matrix, const std::vector<double>& lhs,
                                                   const std::vector<double>& rhs,
                                                   const std::vector<double>& lowerBounds,
                                                   const std::vector<double>& upperBounds,
                                                   const std::vector<RowFlags>& rowFlags, int col) const {
  const ColFlags f = colFlags[col];
  if (f.test(ColFlag::IntegralColumn, ColFlag::FixedColumn, ColFlag::EliminatedColumn,
             ColFlag::ImpliedIntegralColumn))
    return 0;
  bool dualAllowed = dizo_param::get_int(dizo_param::dual_reduct_mode) == 2;
  const SparseVectorView column = matrix.getColumnCoefficients(col);
  // Tests whether the rest of the row, divided by this column's coefficient, is a sum of integers:
  // the other columns must be integral and their scaled coefficients too.
  auto othersIntegral = [&](int row, double h) {
    const SparseVectorView r = matrix.getRowCoefficients(row);
    for (int k = 0; k < r.length; ++k) {
      if (r.indices[k] == col) continue;
      if (!colFlags[r.indices[k]].test_mask(kIntegral) || !integral_ratio(num, r.values[k], h)) return false;
    }
    return true;
  };
  // An equality determines the column from the others. In 2x + 4y = 6 with y integral, h is 0.5
  // and x = 3 - 2y is integral.
  for (int k = 0; k < column.length; ++k) {
    const int row = column.indices[k];
    const RowFlags rf = rowFlags[row];
    if (rf.test(RowFlag::RedundantRow) || !rf.test(RowFlag::EqualityRow)) continue;
    const double h = 1.0 / column.values[k];
    if (integral_ratio(num, rhs[row], h) && othersIntegral(row, h)) {
      reductions.reductions.emplace_back(0.0, MARK_IMPLIED_INTEGER, col);
      return 1;
    }
    // An active equality that failed the test may force a fractional value, so the dual route is
    // closed. The loop goes on, as another equality may still prove the claim.
    dualAllowed = false;
  }
  if (!dualAllowed) return 0;
  // From here the aim is that, for any integral values of the others, the range left for the
  // column has integral ends. An end can then be chosen at no loss. A fractional bound would break
  // this.
  if (!f.test(ColFlag::LowerBoundInfinite) && !num.isIntegral(lowerBounds[col])) return 0;
  if (!f.test(ColFlag::UpperBoundInfinite) && !num.isIntegral(upperBounds[col])) return 0;
  // Every active row must pass: 2x + 4y <= 6 gives x <= 3 - 2y, but a right side of 5 gives x <=
  // 2.5 - 2y and ends the attempt. A column without rows gets through on its bounds alone.
  for (int k = 0; k < column.length; ++k) {
    const int row = column.indices[k];
    const RowFlags rf = rowFlags[row];
    if (rf.test(RowFlag::RedundantRow)) continue;
    const double h = 1.0 / column.values[k];
    if (!rf.test(RowFlag::RightSideInfinite) && !integral_ratio(num, rhs[row], h)) return 0;
    if (!rf.test(RowFlag::LeftSideInfinite) && !integral_ratio(num, lhs[row], h)) return 0;
    if (!othersIntegral(row, h)) return 0;
  }
  reductions.reductions.emplace_back(0.0, MARK_IMPLIED_INTEGER, col);
  return 1;
}

// The column flags stay as they are during the run, so a column marked here does not help to prove
// another one in the same call.
PresolveStatus ImplIntDetection::execute(const Problem& problem, const ProblemUpdate& update, const Num& num,
                                         Reductions& reductions, const Timer&, int&) {
  const ConstraintMatrix& cm = problem.constraintMatrix;
  const VariableDomains& d = problem.variableDomains;
  const int n = problem.getNCols();
  if (!method_parallel(dizo_param::implied_integer_parall)) {
    const int limit = dizo_param::get_int(dizo_param::max_reduction_seq);
    bool found = false;
    for (int j = 0; j < n; ++j) {
      if (reductions.size() >= limit) break;
      if (perform_implied_integer_task(update, num, reductions, d.columnFlags, cm, cm.leftSides, cm.rightSides,
                                       d.lowerBounds, d.upperBounds, cm.rowFlags, j))
        found = true;
    }
    return found ? PresolveStatus::REDUCED : PresolveStatus::UNCHANGED;
  }
  if (n == 0) return PresolveStatus::UNCHANGED;
  std::vector<Reductions> local(static_cast<size_t>(n));
  // Chars and not bools, because std::vector<bool> packs its entries into shared words and
  // parallel writes to neighbours would race.
  std::vector<char> found(static_cast<size_t>(n), 0);
  oneapi::tbb::parallel_for(oneapi::tbb::blocked_range<int>(0, n, 1), [&](const oneapi::tbb::blocked_range<int>& r) {
    for (int j = r.begin(); j != r.end(); ++j)
      found[j] = static_cast<char>(perform_implied_integer_task(update, num, local[j], d.columnFlags, cm,
                                                                cm.leftSides, cm.rightSides, d.lowerBounds,
                                                                d.upperBounds, cm.rowFlags, j));
  });
  bool any = false;
  for (char f : found) any = any || f;
  if (!any) return PresolveStatus::UNCHANGED;
  // Copied in column order, so the thread schedule does not show in the result.
  for (int j = 0; j < n; ++j)
    for (const Reduction& r : local[j].reductions) reductions.reductions.push_back(r);
  return PresolveStatus::REDUCED;
}

}  // namespace ppl
