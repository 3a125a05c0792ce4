// One-sided rows over integer columns: divisibility drops small terms and rounds the side.
#include <cmath>
#include <numeric>

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>

#include "core/math/pdqsort.hpp"
#include "presolve/dizo_param.hpp"
#include "presolve/methods/presolve_methods.hpp"

namespace ppl {

// Tightens rows with one finite side when their largest integral coefficients share a divisor g
// above 1. The per-row task filters the rows and calls the analysis, which orders the entries,
// extends the divisor one coefficient at a time and asks whether the remaining terms can still
// influence the row. If they cannot, they are deleted and the side is rounded to a multiple of g.
// The work buffers belong to the driver, one pair for a serial run and one pair per range in
// parallel, and are cleared before each analysis.
SimplifyInequalities::SimplifyInequalities() : PresolveMethod("simplifyineq") {
  setup(TimingClass::TIMING_MEDIUM, ColumnScope::NEEDS_INTEGRAL, InequalitySimplification);
}

namespace {

// Strips powers of two and subtracts; a zero argument yields the magnitude of the other. For 12
// and 18 the shared shift is 1, u becomes 3, v runs through 9, 6, 3 and 0, and 3 << 1 gives 6.
int64_t binary_gcd(int64_t a, int64_t b) {
  uint64_t u = static_cast<uint64_t>(a < 0 ? -a : a);
  uint64_t v = static_cast<uint64_t>(b < 0 ? -b : b);
  if (u == 0) return static_cast<int64_t>(v);
  if (v == 0) return static_cast<int64_t>(u);
  const int shift = __builtin_ctzll(u | v);
  u >>= __builtin_ctzll(u);
  do {
    v >>= __builtin_ctzll(v);
    if (u > v) std::swap(u, v);
    // Both are odd here, so the difference is even and the next shift makes progress. The loop has
    // to end at zero, where __builtin_ctzll is undefined.
    v -= u;
  } while (v != 0);
  return static_cast<int64_t>(u << shift);
}

// Integral within eps and equal to its truncation to a 64-bit integer.
bool integral_64(double x, const Num& num) {
  // The limit keeps the cast to int64_t defined.
  if (!(std::fabs(x) < 9.2e18)) return false;
  return num.isIntegral(x) && static_cast<double>(static_cast<int64_t>(x)) == x;
}

}  // namespace

// Tries an integer gcd, then the smaller magnitude if it divides the larger, then a gcd in units
// of 1/600. For 2.5 and 3.75 the ratio is 1.5, so the last step takes gcd(1500, 2250) = 750 and
// returns 1.25. Zero means that no divisor was found, which makes the caller stop.
double SimplifyInequalities::divisor(double x, double y, const Num& num) {
  const double eps = num.epsilon;
  if (std::fabs(x) <= eps || std::fabs(y) <= eps) return 0.0;
  if (integral_64(x, num) && integral_64(y, num))
    return static_cast<double>(binary_gcd(static_cast<int64_t>(x), static_cast<int64_t>(y)));
  // Multiples within epsilon in the units of x and y: 50000000000.5 / 5e10 is 1 + 1e-11, yet
  // 5e10 does not divide it.
  if (std::fabs(x) > std::fabs(y)) {
    if (integral_ratio(num, x, 1.0 / y)) return std::fabs(y);
  } else if (integral_ratio(num, y, 1.0 / x)) {
    return std::fabs(x);
  }
  const double x6 = 600 * x;
  const double y6 = 600 * y;
  if (integral_64(x6, num) && integral_64(y6, num))
    return static_cast<double>(binary_gcd(static_cast<int64_t>(x6), static_cast<int64_t>(y6))) / 600.0;
  return 0.0;
}

void SimplifyInequalities::simplify(const double* values, const int* columns, int length, const RowActivity& activity,
                                    RowFlags rowFlags, const std::vector<ColFlags>& colFlags, double lhs, double rhs,
                                    const std::vector<double>& lowerBounds, const std::vector<double>& upperBounds,
                                    std::vector<int>& colOrder, std::vector<int>& coeffDelete, double& gcd,
                                    bool& change, const Num& num) {
  for (int k = 0; k < length; ++k) colOrder.push_back(k);
  auto integral = [&](int pos) { return colFlags[columns[pos]].test(ColFlag::IntegralColumn); };
  // Partitions the positions in place, integral columns before continuous ones, so that only the
  // integral prefix is sorted.
  int front = 0;
  int back = length - 1;
  while (true) {
    while (front < length && integral(colOrder[front])) ++front;
    while (back >= 0 && !integral(colOrder[back])) --back;
    if (front >= back) break;
    std::swap(colOrder[front], colOrder[back]);
  }
  const int integralCount = front;
  zr::math::pdqsort(colOrder.begin(), colOrder.begin() + integralCount,
                    [&](int a, int b) { return std::fabs(values[a]) > std::fabs(values[b]); });
  // Seeds the divisor with the largest integral coefficient; without an integral column the loop
  // returns before using it.
  gcd = values[colOrder[0]];
  // A and B shrink to the activity range of the entries after position i, continuous ones
  // included. They have to start finite, which the caller checks.
  double A = activity.minActivity;
  double B = activity.maxActivity;
  const double eps = num.epsilon;
  const double tol = num.feasibilityTolerance;
  auto scaled = [&](double x, double y) {
    const double d = x - y;
    if (num.useAbsoluteFeasibility) return d;
    const double mx = std::fmax(std::fabs(x), std::fabs(y));
    return mx > 1 ? d / mx : d;
  };
  for (int i = 0; i < length; ++i) {
    const int pos = colOrder[i];
    if (!integral(pos)) return;
    const double a = values[pos];
    const double g = divisor(gcd, a, num);
    gcd = g;
    if (g <= 1 + eps) return;
    const int c = columns[pos];
    if (a > 0) {
      A -= a * lowerBounds[c];
      B -= a * upperBounds[c];
    } else {
      A -= a * upperBounds[c];
      B -= a * lowerBounds[c];
    }
    // The remainder is taken from the multiple of g that the side rounds to (within the tolerance in
    // the row's terms, tol / g in multiples of g), so that dropping the rest and rounding the side agree:
    // with g = 1e10 a right side 3e10 - 5 is no multiple, its remainder is 1e10 - 5, not -5.
    bool drop;
    if (!rowFlags.test(RowFlag::RightSideInfinite)) {
      // The tail goes when its maximum fits in the remainder and even its minimum cannot make the
      // next multiple possible. For 10 x + 10 y + 3 z <= 25 with z binary and x, y integral in [0,
      // 5], g = 10 leaves rest = 5: 3 fits and 5 - 10 < 0, so the row becomes 10 x + 10 y <= 20.
      const double rest = rhs - safe_floor(rhs / g + tol / g) * g;
      drop = rest >= B && scaled(rest - g, A) < -tol;
    } else {
      // Mirror case: 10 x + 3 z >= 14 with z binary rounds up to 20, so rest = 4. The tail minimum
      // 0 is at least 4 - 10 and its maximum 3 is below 4, so 10 x >= 20 remains.
      const double rest = lhs - safe_ceil(lhs / g - tol / g) * g + g;
      drop = A >= rest - g && scaled(rest, B) > tol;
    }
    if (drop) {
      change = true;
      // After the last entry nothing is left to delete, yet change is set for the sake of the
      // side: 6 x + 9 y <= 10 has g = 3 and becomes <= 9.
      for (int q = i + 1; q < length; ++q) coeffDelete.push_back(colOrder[q]);
      return;
    }
  }
}

PresolveStatus SimplifyInequalities::perform_simplify_ineq_task(
    const Num& num, const ConstraintMatrix& matrix, const std::vector<RowActivity>& activities,
    const std::vector<RowFlags>& rowFlags, const std::vector<ColFlags>& colFlags, const std::vector<double>& lhs,
    const std::vector<double>& rhs, const std::vector<double>& lowerBounds, const std::vector<double>& upperBounds,
    int row, Reductions& reductions, std::vector<int>& coeffDelete, std::vector<int>& colOrder) const {
  const RowFlags f = rowFlags[row];
  const RowActivity& act = activities[row];
  const SparseVectorView view = matrix.getRowCoefficients(row);
  // Exactly one side must be finite, because simplify picks the side to work on by a single flag.
  if (f.test(RowFlag::RedundantRow) || !f.test(RowFlag::LeftSideInfinite, RowFlag::RightSideInfinite) ||
      f.all(RowFlag::LeftSideInfinite, RowFlag::RightSideInfinite) || act.maxInfiniteCount != 0 ||
      act.minInfiniteCount != 0 || view.length < 2)
    return PresolveStatus::UNCHANGED;
  coeffDelete.clear();
  colOrder.clear();
  double g = 0.0;
  bool change = false;
  simplify(view.values, view.indices, view.length, act, f, colFlags, lhs[row], rhs[row], lowerBounds, upperBounds,
           colOrder, coeffDelete, g, change, num);
  if (!change) return PresolveStatus::UNCHANGED;
  // The side gives way by the tolerance in the row's terms, that is tol / g in multiples of g (g > 1):
  // 1e8 x0 - 1e8 x1 >= 3 is x0 - x1 >= 3e-8, that is >= 1, never >= 0.
  const double tol = num.feasibilityTolerance / g;
  bool lhsChange = false;
  bool rhsChange = false;
  double L = lhs[row];
  double R = rhs[row];
  // A zero side is a multiple of g already and needs no rounding.
  if (f.test(RowFlag::RightSideInfinite) || rhs[row] == 0) {
    if (!f.test(RowFlag::LeftSideInfinite) && lhs[row] != 0) {
      L = g * safe_ceil(lhs[row] / g - tol);
      lhsChange = L != lhs[row];
    }
  } else {
    R = g * safe_floor(rhs[row] / g + tol);
    rhsChange = R != rhs[row];
  }
  if (!lhsChange && !rhsChange && coeffDelete.empty()) return PresolveStatus::UNCHANGED;
  TransactionGuard tg(reductions);
  reductions.lockRow(row);
  // The divisor is recorded ahead of the edits it justifies. The deleted entries are positions in
  // the row view, hence the lookup of the column index.
  reductions.reductions.emplace_back(g, row, PROOF_GCD);
  for (int p : coeffDelete) reductions.changeMatrixEntry(row, view.indices[p], 0.0);
  if (rhsChange) reductions.changeRowRHS(row, R);
  if (lhsChange) reductions.changeRowLHS(row, L);
  return PresolveStatus::REDUCED;
}

PresolveStatus SimplifyInequalities::execute(const Problem& problem, const ProblemUpdate&, const Num& num,
                                             Reductions& reductions, const Timer&, int&) {
  const ConstraintMatrix& cm = problem.constraintMatrix;
  const VariableDomains& d = problem.variableDomains;
  const int m = problem.getNRows();
  if (!method_parallel(dizo_param::simplify_inequalit_parall)) {
    const int limit = dizo_param::get_int(dizo_param::max_reduction_seq);
    std::vector<int> del;
    std::vector<int> order;
    bool any = false;
    for (int r = 0; r < m; ++r) {
      if (reductions.size() >= limit) break;
      if (perform_simplify_ineq_task(num, cm, problem.rowActivities, cm.rowFlags, d.columnFlags, cm.leftSides,
                                     cm.rightSides, d.lowerBounds, d.upperBounds, r, reductions, del, order) ==
          PresolveStatus::REDUCED)
        any = true;
    }
    return any ? PresolveStatus::REDUCED : PresolveStatus::UNCHANGED;
  }
  if (m == 0) return PresolveStatus::UNCHANGED;
  std::vector<Reductions> local(static_cast<size_t>(m));
  std::vector<char> yielded(static_cast<size_t>(m), 0);
  oneapi::tbb::parallel_for(oneapi::tbb::blocked_range<int>(0, m, 1), [&](const oneapi::tbb::blocked_range<int>& range) {
    std::vector<int> del;
    std::vector<int> order;
    for (int r = range.begin(); r != range.end(); ++r)
      yielded[r] = perform_simplify_ineq_task(num, cm, problem.rowActivities, cm.rowFlags, d.columnFlags, cm.leftSides,
                                              cm.rightSides, d.lowerBounds, d.upperBounds, r, local[r], del, order) ==
                   PresolveStatus::REDUCED;
  });
  bool any = false;
  for (char y : yielded) any = any || y;
  if (!any) return PresolveStatus::UNCHANGED;
  for (int r = 0; r < m; ++r) reductions.append(local[r]);
  return PresolveStatus::REDUCED;
}

}  // namespace ppl
