// Tightens coefficients of integer columns in one-sided rows whose activity exceeds the side.
#include <algorithm>
#include <cmath>

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>

#include "presolve/dizo_param.hpp"
#include "presolve/methods/presolve_methods.hpp"

namespace ppl {

CoefficientStrengthening::CoefficientStrengthening() : PresolveMethod("coeffstrengt") {
  setup(TimingClass::TIMING_FAST, ColumnScope::NEEDS_INTEGRAL, StrengtheningReasoning);
}

PresolveStatus CoefficientStrengthening::perform_coefficient_tightening(
    const Num& num, const VariableDomains& domains, const std::vector<RowActivity>& activities, int row,
    const ConstraintMatrix& matrix, const std::vector<double>& lhs, const std::vector<double>& rhs,
    const std::vector<RowFlags>& rowFlags, const std::vector<ColFlags>& colFlags, Reductions& reductions,
    std::vector<std::pair<double, int>>& candidates) const {
  candidates.clear();
  const SparseVectorView view = matrix.getRowCoefficients(row);
  const int n = view.length;
  const RowFlags f = rowFlags[row];
  const RowActivity& act = activities[row];
  if (f.test(RowFlag::RedundantRow) || n <= 1) return PresolveStatus::UNCHANGED;
  double s;
  double b;
  double maxAct;
  if (f.test(RowFlag::LeftSideInfinite)) {
    if (f.test(RowFlag::RightSideInfinite) || act.maxInfiniteCount != 0) return PresolveStatus::UNCHANGED;
    s = 1.0;
    b = rhs[row];
    maxAct = act.maxActivity;
  } else if (f.test(RowFlag::RightSideInfinite)) {
    if (act.minInfiniteCount != 0) return PresolveStatus::UNCHANGED;
    s = -1.0;
    b = -lhs[row];
    maxAct = -act.minActivity;
  } else {
    return PresolveStatus::UNCHANGED;
  }
  // The new coefficients and side are rounded. Beside terms of 5e9 the rounding is a twentieth of a
  // coefficient 1e-5 (5e9 x0 + 1e-5 x1 >= -4999999999.99997 lost x1 = -1 at x0 = 0): only a row whose
  // rounding stays below the tolerance in the units of its smallest coefficient, or whose numbers
  // are integers that double holds exactly, is strengthened.
  double largest = std::fabs(b), smallest = kIntegralMagnitude;
  bool integral = b == safe_round(b);
  for (int k = 0; k < n; ++k) {
    const int j = view.indices[k];
    const double a = std::fabs(view.values[k]);
    smallest = std::min(smallest, a);
    integral = integral && view.values[k] == safe_round(view.values[k]);
    for (const double bound : {domains.lowerBounds[j], domains.upperBounds[j]})
      if (std::isfinite(bound)) largest = std::max(largest, a * std::fabs(bound));
  }
  const double rounding = largest > 0 ? 4.0 * std::ldexp(1.0, std::ilogb(largest) - 52) : 0.0;
  const bool exact = integral && largest < kIntegralMagnitude;
  double d = maxAct - b;
  if (std::fabs(d) <= num.epsilon) {
    d = 0.0;
  } else {
    // The strengthened row holds the points one unit off a candidate's bound with the slack the
    // exact d exceeds d by: d is taken up by its rounding, else a d 4e-8 short beside terms of 3e8
    // cut off a point that met the row by 1e5 and lost the optimum.
    if (d > 0 && !exact) d += rounding;
    const double c = safe_ceil(d);
    if (num.feasEqual(d, c)) d = c;
  }
  // A row the activity cannot violate is redundant: strengthening it would cut off solutions.
  if (d <= 0) return PresolveStatus::UNCHANGED;
  if (!exact && rounding > num.feasibilityTolerance * std::min(1.0, smallest)) return PresolveStatus::UNCHANGED;
  for (int k = 0; k < n; ++k) {
    const int j = view.indices[k];
    const ColFlags cf = colFlags[j];
    if (!cf.test_mask(kIntegral) || cf.test(ColFlag::FixedColumn)) continue;
    if (num.feasLess(d, std::fabs(view.values[k]))) candidates.emplace_back(s * view.values[k], j);
  }
  if (candidates.empty()) return PresolveStatus::UNCHANGED;
  for (auto& [v, j] : candidates) {
    if (v < 0) {
      b -= (v + d) * domains.lowerBounds[j];
      v = -d;
    } else {
      b += (d - v) * domains.upperBounds[j];
      v = d;
    }
  }
  TransactionGuard tg(reductions);
  reductions.lockRow(row);
  for (const auto& [v, j] : candidates) reductions.changeMatrixEntry(row, j, s * v);
  if (s > 0) {
    if (b != rhs[row]) reductions.changeRowRHS(row, b);
  } else {
    const double l = -b;
    if (l != lhs[row]) reductions.changeRowLHS(row, l);
  }
  return PresolveStatus::REDUCED;
}

PresolveStatus CoefficientStrengthening::execute(const Problem& problem, const ProblemUpdate& update, const Num& num,
                                                 Reductions& reductions, const Timer&, int&) {
  const ConstraintMatrix& cm = problem.constraintMatrix;
  const VariableDomains& d = problem.variableDomains;
  const std::vector<int>& rows = update.changedActivities;
  const int limit = dizo_param::get_int(dizo_param::max_reduction_seq);
  if (!method_parallel(dizo_param::coef_strengthening_parall)) {
    std::vector<std::pair<double, int>> candidates;
    bool reduced = false;
    for (int r : rows) {
      if (reductions.size() >= limit) break;
      if (perform_coefficient_tightening(num, d, problem.rowActivities, r, cm, cm.leftSides, cm.rightSides,
                                         cm.rowFlags, d.columnFlags, reductions, candidates) ==
          PresolveStatus::REDUCED)
        reduced = true;
    }
    return reduced ? PresolveStatus::REDUCED : PresolveStatus::UNCHANGED;
  }
  const unsigned k = static_cast<unsigned>(rows.size());
  if (k == 0) return PresolveStatus::UNCHANGED;
  std::vector<Reductions> local(k);
  std::vector<char> yielded(k, 0);
  oneapi::tbb::parallel_for(oneapi::tbb::blocked_range<unsigned>(0, k, 1),
                            [&](const oneapi::tbb::blocked_range<unsigned>& range) {
                              std::vector<std::pair<double, int>> candidates;
                              for (unsigned i = range.begin(); i != range.end(); ++i)
                                yielded[i] = perform_coefficient_tightening(num, d, problem.rowActivities, rows[i], cm,
                                                                            cm.leftSides, cm.rightSides, cm.rowFlags,
                                                                            d.columnFlags, local[i], candidates) ==
                                             PresolveStatus::REDUCED;
                            });
  bool any = false;
  for (char y : yielded) any = any || y;
  if (!any) return PresolveStatus::UNCHANGED;
  for (unsigned i = 0; i < k; ++i) reductions.append(local[i]);
  return PresolveStatus::REDUCED;
}

}  // namespace ppl
