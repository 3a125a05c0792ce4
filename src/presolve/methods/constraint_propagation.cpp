// Tightens column bounds from the activities of the rows whose activity changed.
#include <cmath>

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/task_group.h>

#include "presolve/dizo_param.hpp"
#include "presolve/methods/presolve_methods.hpp"

namespace ppl {

// Setting max_threads to 1 forces the serial path whatever the switch says;
// CoefficientStrengthening::execute asks here too.
bool method_parallel(zr::store::param parallelSwitch) {
  return dizo_param::get_int(dizo_param::max_threads) != 1 && dizo_param::get_bool(parallelSwitch);
}

ConstraintPropagation::ConstraintPropagation() : PresolveMethod("propagation") {
  setup(TimingClass::TIMING_FAST, ColumnScope::ANY_COLUMNS, PropagationReasoning);
}

namespace {

// Filled once by execute and then only read, so the tasks of the parallel path share one instance.
struct PropagationSettings {
  bool keepBasis;     // finite bounds are never tightened; new ones move outwards by `offset`
  double weaken;      // subtracted from lower and added to upper candidates
  // Serves as an absolute and a relative margin: with 0.01, a candidate of 0.5 moves out by 0.01
  // and one of 500 by 5.
  double offset;
};

// Records a candidate bound of column j from row r; status 1 when recorded, 4 on infeasibility.
void bound_step(const Problem& problem, const Num& num, const PropagationSettings& ps, BoundChange kind, int j,
                double v, int r, Reductions& out, int& status) {
  if (std::fabs(v) >= num.hugeValue) return;
  const VariableDomains& d = problem.variableDomains;
  const ColFlags f = d.columnFlags[j];
  const double tol = num.feasibilityTolerance;
  const bool lower = kind == BoundChange::kLower;
  // The tolerance is applied before rounding so that noise does not cost a whole unit: with 1e-6,
  // a lower candidate 3.0000001 becomes 3, not 4, while 2.3 becomes 3. Values of
  // kIntegralMagnitude or more stay unrounded.
  if (f.test_mask(kIntegral)) {
    if (lower && std::fabs(v - tol) < kIntegralMagnitude) v = std::ceil(v - tol);
    if (!lower && std::fabs(v + tol) < kIntegralMagnitude) v = std::floor(v + tol);
  }
  const bool oppositeFinite = lower ? !f.test(ColFlag::UpperBoundInfinite) : !f.test(ColFlag::LowerBoundInfinite);
  if (oppositeFinite) {
    const double opposite = lower ? d.upperBounds[j] : d.lowerBounds[j];
    const double gap = lower ? opposite - v : v - opposite;
    // A candidate past the opposite bound by more than the tolerance leaves the column an empty
    // domain, so the problem is infeasible.
    if (num.feasScaled(gap) < -tol) {
      status = 4;
      return;
    }
    bool fix = gap <= 0;
    // A tiny positive gap closes only if the column's largest coefficient cannot turn it into a
    // row change above the tolerance. With tolerance 1e-6, a gap of 1e-9 is closed for a
    // coefficient of 500 (5e-7) but not for 5000 (5e-6).
    if (!fix && gap <= num.epsilon) {
      const SparseVectorView col = problem.constraintMatrix.getColumnCoefficients(j);
      double m = 0.0;
      for (int k = 0; k < col.length; ++k) m = std::fmax(m, std::fabs(col.values[k]));
      double t = std::fabs(gap * m);
      if (!num.useAbsoluteFeasibility && t > 1) t = 1;
      fix = t <= tol;
    }
    if (fix) {
      // The column is fixed at its existing bound rather than at v, which may lie slightly outside
      // the domain.
      out.fixCol(j, opposite, r);
      status = std::max(status, 1);
      return;
    }
  }
  // Weakening comes after the infeasibility and fixing tests, which must see the candidate as the
  // row implied it.
  v = lower ? v - ps.weaken : v + ps.weaken;
  const bool ownInfinite = lower ? f.test(ColFlag::LowerBoundInfinite) : f.test(ColFlag::UpperBoundInfinite);
  if (ownInfinite) {
    if (ps.keepBasis) v = lower ? v - std::fmax(ps.offset, std::fabs(v) * ps.offset) : v + std::fmax(ps.offset, std::fabs(v) * ps.offset);
  } else {
    const double own = lower ? d.lowerBounds[j] : d.upperBounds[j];
    // Replacing a finite bound takes a gain of about a thousand tolerances, otherwise rows could
    // keep trading ever smaller improvements. A whole unit on an integral column passes with a
    // tolerance of 1e-6, since 1/1000 exceeds it.
    const double t = num.feasScaled((v - own) / 1000);
    if (ps.keepBasis || (lower ? !(t > tol) : !(t < -tol))) return;
  }
  if (lower) out.changeColLB(j, v, r);
  else out.changeColUB(j, v, r);
  status = std::max(status, 1);
}

// Propagates one changed row; false when the row proved the problem infeasible.
void propagate_one(const Problem& problem, const Num& num, const PropagationSettings& ps, int r, Reductions& out,
                   int& status) {
  const ConstraintMatrix& cm = problem.constraintMatrix;
  const SparseVectorView row = cm.getRowCoefficients(r);
  const RowFlags f = cm.rowFlags[r];
  // An empty row has activity 0, so it holds exactly when its left side is at most 0 and its right
  // side at least 0, within the tolerance.
  if (row.length == 0) {
    const double tol = num.feasibilityTolerance;
    if ((!f.test(RowFlag::LeftSideInfinite) && num.feasScaled(cm.leftSides[r]) > tol) ||
        (!f.test(RowFlag::RightSideInfinite) && num.feasScaled(cm.rightSides[r]) < -tol)) {
      status = 4;
      return;
    }
    out.markRowRedundant(r);
    return;
  }
  if (row.length == 1) return;
  const VariableDomains& d = problem.variableDomains;
  propagate_row(num, r, row.values, row.indices, row.length, problem.rowActivities[r], cm.leftSides[r],
                cm.rightSides[r], f, d.lowerBounds, d.upperBounds, d.columnFlags,
                [&](BoundChange kind, int col, double value, int reason) {
                  // Once the row is known to be infeasible, its remaining candidates are ignored.
                  if (status != 4) bound_step(problem, num, ps, kind, col, value, reason, out, status);
                });
}

}  // namespace

PresolveStatus ConstraintPropagation::execute(const Problem& problem, const ProblemUpdate& update, const Num& num,
                                              Reductions& reductions, const Timer&, int&) {
  const bool lp = problem.integralColumnCount == 0;
  PropagationSettings ps;
  ps.keepBasis = lp && dizo_param::get_bool(dizo_param::calculate_basis_for_dual);
  ps.weaken = lp ? dizo_param::get_int(dizo_param::weaken_lp_var_bounds) * num.feasibilityTolerance : 0.0;
  const double feas = dizo_param::get_double(dizo_param::feasibility_tolerance);
  const double off = dizo_param::get_double(dizo_param::bound_tightening_offset);
  // The offset has to exceed the feasibility tolerance: with a tolerance of 1e-6 and a setting of
  // 1e-7, 1e-5 is used.
  ps.offset = off > feas ? off : 10 * feas;
  const int limit = dizo_param::get_int(dizo_param::max_reduction_seq);
  const std::vector<int>& rows = update.changedActivities;
  const ConstraintMatrix& cm = problem.constraintMatrix;
  int status = 0;
  if (!method_parallel(dizo_param::constraint_propagat_parall)) {
    for (int r : rows) {
      // The limit is tested between rows, so the last row may carry the count past it.
      if (reductions.size() >= limit) break;
      if (cm.rowFlags[r].test(RowFlag::RedundantRow)) continue;
      propagate_one(problem, num, ps, r, reductions, status);
      if (status == 4) return PresolveStatus::INFEASIBLE;
    }
    // Here status is 0 or 1, and the cast relies on PresolveStatus using the same numbers.
    return static_cast<PresolveStatus>(status);
  }
  const unsigned n = static_cast<unsigned>(rows.size());
  if (n == 0) return PresolveStatus::UNCHANGED;
  // Each row has its own reduction list and status slot, so tasks write without locking.
  std::vector<Reductions> local(n);
  std::vector<int> rowStatus(n, 0);
  oneapi::tbb::task_group_context context;
  oneapi::tbb::parallel_for(
      oneapi::tbb::blocked_range<unsigned>(0, n, 1),
      [&](const oneapi::tbb::blocked_range<unsigned>& range) {
        for (unsigned i = range.begin(); i != range.end(); ++i)
          propagate_one(problem, num, ps, rows[i], local[i], rowStatus[i]);
      },
      oneapi::tbb::auto_partitioner(), context);
  bool any = false;
  // All statuses are checked before anything is appended, so an infeasible row leaves the caller's
  // reductions untouched. Appending in row order keeps the result independent of thread
  // scheduling.
  for (unsigned i = 0; i < n; ++i) {
    if (rowStatus[i] == 4) return PresolveStatus::INFEASIBLE;
    if (rowStatus[i] == 1) any = true;
  }
  if (!any) return PresolveStatus::UNCHANGED;
  for (unsigned i = 0; i < n; ++i) reductions.append(local[i]);
  return PresolveStatus::REDUCED;
}

}  // namespace ppl
