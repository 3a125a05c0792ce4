// Fixes continuous columns whose domain is too narrow to change any row or the objective.
#include <cmath>

#include "presolve/dizo_param.hpp"
#include "presolve/methods/presolve_methods.hpp"

namespace ppl {

FixContinuous::FixContinuous() : PresolveMethod("fixcontinuous") {
  setup(TimingClass::TIMING_MEDIUM, ColumnScope::NEEDS_CONTINUOUS, PrimalReasoning);
}

PresolveStatus FixContinuous::execute(const Problem& problem, const ProblemUpdate&, const Num& num,
                                      Reductions& reductions, const Timer&, int&) {
  const int n = problem.getNCols();
  // Without a tolerance no positive width counts as negligible, so there is nothing to look for.
  if (num.epsilon == 0 || n == 0) return PresolveStatus::UNCHANGED;
  const VariableDomains& d = problem.variableDomains;
  const int limit = dizo_param::get_int(dizo_param::max_reduction_seq);
  bool reduced = false;
  for (int j = 0; j < n; ++j) {
    if (reductions.size() >= limit) break;
    if (d.columnFlags[j].test_mask(0x75)) continue;
    const double lb = d.lowerBounds[j];
    const double ub = d.upperBounds[j];
    // Rejects wide domains before the column has to be scanned.
    if (num.feasDifference(lb, ub) < -num.feasibilityTolerance) continue;
    // The largest coefficient, cost included, times the width bounds the change in any row or the
    // objective. A width of 1e-10 with a coefficient of 1e3 can move a row by 1e-7, too much for
    // an epsilon of 1e-9.
    double m = std::fabs(problem.objective.coefficients[j]);
    const SparseVectorView col = problem.constraintMatrix.getColumnCoefficients(j);
    for (int k = 0; k < col.length; ++k) m = std::fmax(m, std::fabs(col.values[k]));
    if (m * (ub - lb) > num.epsilon) continue;
    double value;
    // An integral end is preferred, so [2, 2 + 1e-10] gives exactly 2. Otherwise the midpoint
    // halves the largest possible shift.
    if (safe_floor(ub) == lb) value = lb;
    else if (safe_ceil(lb) == ub) value = ub;
    else value = (ub + lb) * 0.5;
    TransactionGuard tg(reductions);
    reductions.lockColBounds(j);
    reductions.reductions.emplace_back(value, FIX_COL, j);
    reduced = true;
  }
  return reduced ? PresolveStatus::REDUCED : PresolveStatus::UNCHANGED;
}

}  // namespace ppl
