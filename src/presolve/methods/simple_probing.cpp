// Equations in which one binary column decides every other column: those become affine in it.
#include <cmath>

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>

#include "presolve/dizo_param.hpp"
#include "presolve/methods/presolve_methods.hpp"

namespace ppl {

// Looks for equations whose right side lies midway between the row's activity limits and in which
// one 0/1 column spans half of that range, so that either value of it drives the other columns to
// a bound. The row step tests one equation and records an affine replacement for the columns that
// are not already fixed within the tolerance. The driver runs the step over the rows, writing
// straight into the shared list when serial. In parallel each row fills a list of its own, and
// these are joined in row order afterwards, independent of thread timing.
SimpleProbing::SimpleProbing() : PresolveMethod("simpleprobing") {
  setup(TimingClass::TIMING_MEDIUM, ColumnScope::NEEDS_INTEGRAL, PrimalReasoning);
}

bool SimpleProbing::perform_simple_probing_step(const Num& num, Reductions& reductions, const VariableDomains& domains,
                                                const std::vector<ColFlags>& colFlags,
                                                const std::vector<RowActivity>& activities,
                                                const ConstraintMatrix& matrix, const std::vector<double>& rhs,
                                                const std::vector<int>& rowSizes,
                                                const std::vector<RowFlags>& rowFlags, int row) const {
  const RowFlags f = rowFlags[row];
  if (!f.test(RowFlag::EqualityRow) || f.test(RowFlag::RedundantRow) || rowSizes[row] < 3) return false;
  const RowActivity& a = activities[row];
  // An infinite contribution would make the midpoint test below meaningless.
  if (a.minInfiniteCount != 0 || a.maxInfiniteCount != 0) return false;
  // The negated comparison also turns away NaN. With 2p + x + y = 2 over binaries the activities
  // are 0 and 4, their sum is twice the side, and half is 2, the coefficient of p.
  if (!(std::fabs(a.minActivity + a.maxActivity - 2 * rhs[row]) <= num.epsilon)) return false;
  const double half = a.maxActivity - rhs[row];
  const SparseVectorView view = matrix.getRowCoefficients(row);
  const std::vector<double>& lb = domains.lowerBounds;
  const std::vector<double>& ub = domains.upperBounds;
  bool found = false;
  for (int k = 0; k < view.length; ++k) {
    const int p = view.indices[k];
    const double ap = view.values[k];
    if (!colFlags[p].test(ColFlag::IntegralColumn) || colFlags[p].test_mask(kSomeInf) || lb[p] != 0.0 ||
        ub[p] != 1.0 || !(std::fabs(std::fabs(ap) - half) <= num.epsilon))
      continue;
    found = true;
    for (int q = 0; q < view.length; ++q) {
      const int c = view.indices[q];
      if (c == p) continue;
      const double width = std::fabs(lb[c] - ub[c]);
      const double scaled = num.useAbsoluteFeasibility
                                ? width
                                : width / std::fmax(1.0, std::fmax(std::fabs(lb[c]), std::fabs(ub[c])));
      if (scaled <= num.feasibilityTolerance) continue;
      const double b = view.values[q];
      const bool sameSign = (b > 0 && ap > 0) || (b < 0 && ap < 0);
      // With equal signs p = 1 pushes c to its lower bound and p = 0 to its upper one, so c = ub +
      // (lb - ub) p; with opposite signs c = lb + (ub - lb) p. In 2p + x + y = 2 this gives x = 1
      // - p.
      const double factor = sameSign ? lb[c] - ub[c] : ub[c] - lb[c];
      const double offset = sameSign ? ub[c] : lb[c];
      // Head and tail form one replacement and stay adjacent in their own transaction: the first
      // entry holds the factor and c, the second the offset and p.
      TransactionGuard tg(reductions);
      reductions.reductions.emplace_back(factor, AFFINE_REPLACE, c);
      reductions.reductions.emplace_back(offset, PAIR_TAIL, p);
    }
  }
  return found;
}

PresolveStatus SimpleProbing::execute(const Problem& problem, const ProblemUpdate&, const Num& num,
                                      Reductions& reductions, const Timer&, int&) {
  const ConstraintMatrix& cm = problem.constraintMatrix;
  const VariableDomains& d = problem.variableDomains;
  const int m = problem.getNRows();
  if (!method_parallel(dizo_param::simple_probing_parall)) {
    const int limit = dizo_param::get_int(dizo_param::max_reduction_seq);
    bool any = false;
    for (int r = 0; r < m; ++r) {
      if (reductions.size() >= limit) break;
      if (perform_simple_probing_step(num, reductions, d, d.columnFlags, problem.rowActivities, cm, cm.rightSides,
                                      cm.rowSizes, cm.rowFlags, r))
        any = true;
    }
    return any ? PresolveStatus::REDUCED : PresolveStatus::UNCHANGED;
  }
  if (m == 0) return PresolveStatus::UNCHANGED;
  std::vector<Reductions> local(static_cast<size_t>(m));
  // One char per row lets threads write neighbouring slots; std::vector<bool> would pack them into
  // shared words and race.
  std::vector<char> found(static_cast<size_t>(m), 0);
  oneapi::tbb::parallel_for(oneapi::tbb::blocked_range<int>(0, m, 1), [&](const oneapi::tbb::blocked_range<int>& range) {
    for (int r = range.begin(); r != range.end(); ++r)
      found[r] = perform_simple_probing_step(num, local[r], d, d.columnFlags, problem.rowActivities, cm, cm.rightSides,
                                             cm.rowSizes, cm.rowFlags, r);
  });
  bool any = false;
  for (char f : found) any = any || f;
  if (!any) return PresolveStatus::UNCHANGED;
  for (int r = 0; r < m; ++r) reductions.append(local[r]);
  return PresolveStatus::REDUCED;
}

}  // namespace ppl
