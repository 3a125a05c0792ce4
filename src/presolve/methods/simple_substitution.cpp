// Doubleton equations a_J x_J + a_K x_K = b: x_J is substituted out, its bounds carried to x_K.
#include <cmath>

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/task_group.h>

#include "core/log.hpp"
#include "presolve/dizo_param.hpp"
#include "presolve/methods/presolve_methods.hpp"

namespace ppl {

// Eliminates one column of a two-entry equation, or proves that the equation has no solution. The
// row step chooses the column J to remove, checks integrality and the size of the resulting
// coefficients, moves the bounds of J onto its partner K and then records the aggregation. When
// both columns are integral but the coefficient ratio is not, it eliminates nothing and uses the
// Euclidean helper to look for an integral point within the bounds. The driver visits rows through
// a random permutation; an infeasible row ends the method, at once when serial and after the
// parallel loop otherwise.
std::tuple<int64_t, int64_t, int64_t> extended_euclidean(int64_t m, int64_t n) {
  // Non-positive input is logged and answered with the larger argument, factor 1 on it and 0 on
  // the other.
  if (m <= 0 || n <= 0) {
    ZR_LOG(error, dizo, "extended_euclidean: arguments must be strictly positive (m = %f, n = %f)",
           static_cast<double>(m), static_cast<double>(n));
    if (m < n) return {n, 0, 1};
    return {m, 1, 0};
  }
  const bool swapped = m < n;
  int64_t a = swapped ? n : m;
  int64_t c = swapped ? m : n;
  int64_t sOld = 1;
  int64_t s = 0;
  int64_t tOld = 0;
  int64_t t = 1;
  // Each pass keeps larger * sOld + smaller * tOld == a and larger * s + smaller * t == c. For m =
  // 3, n = 5 the arguments are swapped and the result is {1, 2, -1}, as 3 * 2 + 5 * (-1) = 1.
  while (c != 0) {
    const int64_t q = a / c;
    const int64_t rem = a - q * c;
    int64_t tmp = s;
    s = sOld - q * s;
    sOld = tmp;
    tmp = t;
    t = tOld - q * t;
    tOld = tmp;
    a = c;
    c = rem;
  }
  // sOld belongs to the larger argument, tOld to the smaller.
  if (swapped) return {a, tOld, sOld};
  return {a, sOld, tOld};
}

SimpleSubstitution::SimpleSubstitution() : PresolveMethod("doubletoneq") {
  setup(TimingClass::TIMING_MEDIUM, ColumnScope::ANY_COLUMNS, PrimalReasoning);
}

PresolveStatus SimpleSubstitution::perform_simple_substitution_step(
    const ProblemUpdate& update, const Num& num, Reductions& reductions, const VariableDomains&,
    const std::vector<ColFlags>& colFlags, const ConstraintMatrix& matrix, const std::vector<double>&,
    const std::vector<double>& rhs, const std::vector<double>& lowerBounds, const std::vector<double>& upperBounds,
    const std::vector<RowFlags>& rowFlags, const std::vector<int>& rowPerm, int i) const {
  const int r = rowPerm[i];
  const RowFlags rf = rowFlags[r];
  if (rf.test(RowFlag::RedundantRow) || !rf.test(RowFlag::EqualityRow) || matrix.rowSizes[r] != 2)
    return PresolveStatus::UNCHANGED;
  const SparseVectorView row = matrix.getRowCoefficients(r);
  if (row.length != 2) return PresolveStatus::UNCHANGED;
  const double b = rhs[r];
  const int c0 = row.indices[0];
  const int c1 = row.indices[1];
  const double a0 = row.values[0];
  const double a1 = row.values[1];
  if (colFlags[c0].test_mask(kInactive) || colFlags[c1].test_mask(kInactive)) return PresolveStatus::UNCHANGED;
  const bool int0 = colFlags[c0].test(ColFlag::IntegralColumn);
  const bool int1 = colFlags[c1].test(ColFlag::IntegralColumn);
  const double mtol = dizo_param::get_double(dizo_param::markowitz_tolerance);
  auto feasEq = [&](double x, double y) {
    const double d = std::fabs(x - y);
    if (num.useAbsoluteFeasibility) return d <= num.feasibilityTolerance;
    return d / std::fmax(1.0, std::fmax(std::fabs(x), std::fabs(y))) <= num.feasibilityTolerance;
  };
  int J;
  if (int0 != int1) {
    // The continuous column goes: replacing the integral one by an expression in a continuous
    // column would lose its integrality.
    J = int0 ? c1 : c0;
  } else if (!int0) {
    // Two continuous columns: divide by the coefficient that is a multiple of the other, or that
    // dominates by the Markowitz tolerance, which keeps aK / aJ small. In 4 x0 + 2 x1 = b only q0
    // = 2 is integral, so x0 goes with factor -0.5. The sparsification test settles the rest.
    const double q0 = std::fabs(a0) / std::fabs(a1);
    const double q1 = std::fabs(a1) / std::fabs(a0);
    const bool i0 = num.isIntegral(q0);
    const bool i1 = num.isIntegral(q1);
    if (i0 && !i1) J = c0;
    else if (i1 && !i0) J = c1;
    else if (std::fabs(a1) < mtol * std::fabs(a0)) J = c0;
    else if (std::fabs(a0) < mtol * std::fabs(a1)) J = c1;
    else J = update.check_sparsification_condition_on_substitution(c0, c1) ? c0 : c1;
  } else {
    // Two integral columns: dividing by the smaller coefficient is what can make aK / aJ integral.
    // 2 x0 + 6 x1 = 8 gives x0 = 4 - 3 x1, while with a right side of 7 no integral p reproduces b
    // and the row is infeasible.
    if (std::fabs(a1) > std::fabs(a0)) J = c0;
    else if (std::fabs(a1) < std::fabs(a0)) J = c1;
    else J = update.check_sparsification_condition_on_substitution(c0, c1) ? c0 : c1;
    const double aJ = J == c0 ? a0 : a1;
    const double aK = J == c0 ? a1 : a0;
    if (num.isIntegral(aK / aJ)) {
      const double p = safe_round(b / aJ);
      if (!feasEq(b, aJ * p)) return PresolveStatus::INFEASIBLE;
    } else {
      // No elimination: only whether an integral solution exists within the bounds.
      if (!num.isIntegral(a0) || !num.isIntegral(a1)) return PresolveStatus::UNCHANGED;
      const double h0 = safe_round(a0);
      const double h1 = safe_round(a1);
      // Keeps the casts to int64_t in range, whose largest value is about 9.22e18.
      if (std::fmax(std::fabs(h0), std::fabs(h1)) > 9.2e18) return PresolveStatus::UNCHANGED;
      const int K = J == c0 ? c1 : c0;
      const int64_t hatJ = static_cast<int64_t>(J == c0 ? h0 : h1);
      const int64_t hatK = static_cast<int64_t>(J == c0 ? h1 : h0);
      // The factors belong to the absolute values; the signs come back in xK0 and xJ0. 4 x0 + 6 x1
      // = 10 has J = x0, g = 2, x = 1, y = -1 and t = 5, hence the point x1 = 5, x0 = -5. A right
      // side of 9 is no multiple of 2 and is infeasible.
      const auto [g, x, y] = extended_euclidean(std::llabs(hatK), std::llabs(hatJ));
      const double t = safe_round(b / static_cast<double>(g));
      if (!feasEq(b, static_cast<double>(g) * t)) return PresolveStatus::INFEASIBLE;
      const double alphaJ = static_cast<double>(hatJ / g);
      const double alphaK = static_cast<double>(hatK / g);
      const double xK0 = static_cast<double>(x) * t * (alphaK < 0 ? -1.0 : 1.0);
      const double xJ0 = static_cast<double>(y) * t * (alphaJ < 0 ? -1.0 : 1.0);
      constexpr double kInf = std::numeric_limits<double>::infinity();
      // The solutions are xK = xK0 + alphaJ * s and xJ = xJ0 - alphaK * s for integral s; lo and
      // hi close in on s. With both columns in [0, 1] the example above leaves only s = -2, the
      // point (1, 1).
      double lo = -kInf;
      double hi = kInf;
      auto clip = [&](double e1, double e2, bool has1, bool has2) {
        // [e1, e2] in the orientation of a positive divisor
        if (has1) lo = std::fmax(lo, e1);
        if (has2) hi = std::fmin(hi, e2);
      };
      {
        const bool lInf = colFlags[J].test(ColFlag::LowerBoundInfinite);
        const bool uInf = colFlags[J].test(ColFlag::UpperBoundInfinite);
        const double e1 = (xJ0 - upperBounds[J]) / alphaK;
        const double e2 = (xJ0 - lowerBounds[J]) / alphaK;
        // Dividing by a negative alphaK reverses the inequality, so the ends swap and each
        // finiteness flag moves with its bound. An end computed from an infinite bound is ignored.
        if (alphaK > 0) clip(e1, e2, !uInf, !lInf);
        else clip(e2, e1, !lInf, !uInf);
      }
      {
        const bool lInf = colFlags[K].test(ColFlag::LowerBoundInfinite);
        const bool uInf = colFlags[K].test(ColFlag::UpperBoundInfinite);
        const double e1 = (lowerBounds[K] - xK0) / alphaJ;
        const double e2 = (upperBounds[K] - xK0) / alphaJ;
        if (alphaJ > 0) clip(e1, e2, !lInf, !uInf);
        else clip(e2, e1, !uInf, !lInf);
      }
      // Rounds inward to whole s; epsilon lets an end that misses a whole number by rounding error
      // still count as that number.
      const double sHi = std::isfinite(hi) ? std::floor(hi + num.epsilon) : hi;
      const double sLo = std::isfinite(lo) ? std::ceil(lo - num.epsilon) : lo;
      if (std::isfinite(sHi) && std::isfinite(sLo)) {
        const double d = sLo - sHi;
        const double scaledD =
            num.useAbsoluteFeasibility ? d : d / std::fmax(1.0, std::fmax(std::fabs(sLo), std::fabs(sHi)));
        if (scaledD > num.feasibilityTolerance) return PresolveStatus::INFEASIBLE;
      }
      return PresolveStatus::UNCHANGED;
    }
  }
  const int K = J == c0 ? c1 : c0;
  const double aJ = J == c0 ? a0 : a1;
  const double aK = J == c0 ? a1 : a0;
  const SparseVectorView colJ = matrix.getColumnCoefficients(J);
  // Eliminating J adds v / aJ * aK to K in the other rows of J, so the largest entry must keep
  // this below hugeValue and the smallest must keep it above epsilon.
  double Amax = 0.0;
  double amax = 0.0;
  double Amin = std::numeric_limits<double>::infinity();
  for (int k = 0; k < colJ.length; ++k) {
    const double v = std::fabs(colJ.values[k]);
    if (v > Amax) {
      Amax = v;
      amax = colJ.values[k];
    }
    Amin = std::fmin(Amin, v);
  }
  const double huge = num.hugeValue;
  if (std::fabs(aJ) >= huge || Amax >= huge || std::fabs(aK) >= huge || std::fabs(amax / aJ * aK) >= huge ||
      std::fabs(Amin / aJ * aK) <= num.epsilon)
    return PresolveStatus::UNCHANGED;
  TransactionGuard tg(reductions);
  reductions.lockRow(r);
  reductions.lockColBounds(J);
  // x_K = (b - aJ x_J) / aK rises with x_J when aJ * aK < 0, so the lower bound of J then bounds K
  // from below, and otherwise from above. For x_J - 2 x_K = 0 with x_J in [0, 10], v = 0 and w = 5
  // give x_K in [0, 5].
  const double pi = aJ * aK;
  if (!colFlags[J].test(ColFlag::LowerBoundInfinite)) {
    const double v = (b - aJ * lowerBounds[J]) / aK;
    if (pi < 0) {
      if (colFlags[K].test(ColFlag::LowerBoundInfinite) || v - lowerBounds[K] > num.epsilon)
        reductions.reductions.emplace_back(v, CHANGE_LOWER, K);
    } else {
      if (colFlags[K].test(ColFlag::UpperBoundInfinite) || v - upperBounds[K] < -num.epsilon)
        reductions.reductions.emplace_back(v, CHANGE_UPPER, K);
    }
  }
  if (!colFlags[J].test(ColFlag::UpperBoundInfinite)) {
    const double w = (b - aJ * upperBounds[J]) / aK;
    if (pi > 0) {
      if (colFlags[K].test(ColFlag::LowerBoundInfinite) || w > lowerBounds[K])
        reductions.reductions.emplace_back(w, CHANGE_LOWER, K);
    } else {
      if (colFlags[K].test(ColFlag::UpperBoundInfinite) || w < upperBounds[K])
        reductions.reductions.emplace_back(w, CHANGE_UPPER, K);
    }
  }
  // Comes after the bound changes, since the bounds of x_J live on only in x_K once it is gone.
  // The value field carries the row index.
  reductions.reductions.emplace_back(static_cast<double>(r), AGGREGATE, J);
  return PresolveStatus::REDUCED;
}

PresolveStatus SimpleSubstitution::execute(const Problem& problem, const ProblemUpdate& update, const Num& num,
                                           Reductions& reductions, const Timer&, int&) {
  const ConstraintMatrix& cm = problem.constraintMatrix;
  const VariableDomains& d = problem.variableDomains;
  const int n = problem.getNRows();
  const std::vector<int>& perm = update.randomRowPerm;
  if (!method_parallel(dizo_param::simple_substitut_parall)) {
    // The cast turns a negative limit such as -1 into a huge one, which in effect lifts it.
    const unsigned limit = static_cast<unsigned>(dizo_param::get_int(dizo_param::max_reduction_seq));
    bool any = false;
    for (int i = 0; i < n; ++i) {
      if (static_cast<unsigned>(reductions.size()) >= limit) break;
      const PresolveStatus s = perform_simple_substitution_step(update, num, reductions, d, d.columnFlags, cm,
                                                                cm.leftSides, cm.rightSides, d.lowerBounds,
                                                                d.upperBounds, cm.rowFlags, perm, i);
      if (s == PresolveStatus::INFEASIBLE) return s;
      if (s == PresolveStatus::REDUCED) any = true;
    }
    return any ? PresolveStatus::REDUCED : PresolveStatus::UNCHANGED;
  }
  if (n == 0) return PresolveStatus::UNCHANGED;
  std::vector<Reductions> local(static_cast<size_t>(n));
  std::vector<PresolveStatus> status(static_cast<size_t>(n), PresolveStatus::UNCHANGED);
  oneapi::tbb::task_group_context context;
  oneapi::tbb::parallel_for(
      oneapi::tbb::blocked_range<int>(0, n, 1),
      [&](const oneapi::tbb::blocked_range<int>& range) {
        for (int i = range.begin(); i != range.end(); ++i)
          status[i] = perform_simple_substitution_step(update, num, local[i], d, d.columnFlags, cm, cm.leftSides,
                                                       cm.rightSides, d.lowerBounds, d.upperBounds, cm.rowFlags, perm,
                                                       i);
      },
      oneapi::tbb::auto_partitioner(), context);
  bool any = false;
  for (PresolveStatus s : status) {
    // Checked before the local lists are joined, so an infeasible row adds nothing to the caller's
    // list.
    if (s == PresolveStatus::INFEASIBLE) return s;
    if (s == PresolveStatus::REDUCED) any = true;
  }
  if (!any) return PresolveStatus::UNCHANGED;
  for (int i = 0; i < n; ++i) reductions.append(local[i]);
  return PresolveStatus::REDUCED;
}

}  // namespace ppl
