/*
 * Moves an interior-point solution to a basic one in two phases that share one basis. PushAll
 * builds both work lists, runs the dual phase, and goes on to the primal phase only if the first
 * ended as optimal. In either phase a push takes one variable, asks the basis for a tableau row or
 * column, and lets a two-pass ratio test choose between a full step and a basis exchange. When the
 * basis declines an exchange, the list position stays put and the same variable is tried again.
 * Both phases end in SetPushStatus, which turns the error flag into a status.
 */
#include "vavo/interior_point/crossover.hpp"

#include <cmath>
#include <memory>
#include <stdexcept>

namespace ipcx {

namespace {
std::string Sci(double v) { return Format(v, 0, 2, std::ios_base::scientific); }

// The interrupt codes end a push phase; a user interrupt is recorded in the interior-point status.
void SetPushStatus(Info* info) {
  switch (info->errflag) {
    case IPCX_ERROR_user_interrupt:
      info->status_ipm = IPCX_STATUS_user_interrupt;
      // Both interrupts clear errflag, so the caller sees them only as a status. Other nonzero
      // codes stay in errflag beside the failed status.
      info->errflag = 0;
      break;
    case IPCX_ERROR_time_limit:
      info->status_crossover = IPCX_STATUS_time_limit;
      info->errflag = 0;
      break;
    case 0: info->status_crossover = IPCX_STATUS_optimal; break;
    default: info->status_crossover = IPCX_STATUS_failed; break;
  }
}
}  // namespace

// Only a reference is kept, so the Control object must outlive this one.
Crossover::Crossover(const Control& control) : control_(control) {}

// The dual phase has to come first: it brings the reduced costs of basic variables to zero, after
// which primal pushes can shift basic variables off their bounds without upsetting
// complementarity.
void Crossover::PushAll(Basis* basis, Vector& x, Vector& y, Vector& z, const double* weights, Info* info) {
  const Model& model = basis->model();
  const Int m = model.rows(), n = model.cols();
  const Vector& lb = model.lb();
  const Vector& ub = model.ub();
  const std::vector<Int> perm = Sortperm(n + m, weights, false);
  control_.hLog("Primal residual before push phase: " + Sci(PrimalResidual(model, x)) +
                ";   Dual residual before push phase: " + Sci(DualResidual(model, y, z)));
  std::vector<Int> dual_superbasics;
  for (Int j : perm)
    if (basis->IsBasic(j) && z[j] != 0.0) dual_superbasics.push_back(j);
  control_.hLog("Number of dual pushes required: " + std::to_string(dual_superbasics.size()));
  PushDual(basis, y, z, dual_superbasics, x, info);
  // An interrupted or failed dual phase leaves x untouched, because the primal list is not even
  // built.
  if (info->status_crossover != IPCX_STATUS_optimal) return;

  std::vector<Int> primal_superbasics;
  // Walks the permutation backwards, so the primal list has the opposite weight order to the dual
  // list.
  for (Int k = n + m - 1; k >= 0; k--) {
    const Int j = perm[k];
    // A free variable resting at zero counts as finished, as it does in PushPrimal.
    if (basis->IsNonbasic(j) && x[j] != lb[j] && x[j] != ub[j] && !(x[j] == 0.0 && !IsFinite(lb[j]) && !IsFinite(ub[j])))
      primal_superbasics.push_back(j);
  }
  control_.hLog("Number of primal pushes required: " + std::to_string(primal_superbasics.size()));
  PushPrimal(basis, x, primal_superbasics, nullptr, info);
  if (info->status_crossover == IPCX_STATUS_optimal)
    control_.Debug(1, "Primal residual after push phase: " + Sci(PrimalResidual(model, x)) + "; " +
                          "  Dual residual after push phase: " + Sci(DualResidual(model, y, z)));
}

// Any nonzero entry marks a variable as fixed. The vector needs n+m entries, since the other
// overload indexes the flags by variable.
void Crossover::PushPrimal(Basis* basis, Vector& x, const std::vector<Int>& variables, const Vector& fixed_at_bound,
                           Info* info) {
  std::unique_ptr<bool[]> fixed(new bool[fixed_at_bound.size()]);
  for (size_t j = 0; j < fixed_at_bound.size(); j++) fixed[j] = fixed_at_bound[j] != 0.0;
  PushPrimal(basis, x, variables, fixed.get(), info);
}

// Works on copies of the basic values and bounds, indexed by basis position. Until the copies are
// written back after the loop, the entries of x for basic variables may be stale.
void Crossover::PushPrimal(Basis* basis, Vector& x, const std::vector<Int>& variables, const bool* fixed_at_bound,
                           Info* info) {
  const Model& model = basis->model();
  const Int m = model.rows(), n = model.cols();
  const Vector& lb = model.lb();
  const Vector& ub = model.ub();
  Timer timer;
  IndexedVector ftran(m);
  // In a dualized model the primal and dual tolerances trade places; PushDual makes the mirrored
  // choice.
  const double feastol = model.dualized() ? control_.parameters().crossover_dual_feasibility_tolerance
                                          : control_.parameters().crossover_primal_feasibility_tolerance;
  primal_pushes_ = 0;
  primal_pivots_ = 0;

  for (Int j : variables)
    if (basis->IsBasic(j)) throw std::logic_error("invalid variable in Crossover::PushPrimal");
  // The bounds must hold exactly, without tolerance, because the ratio test measures its steps
  // from a point inside them.
  for (Int j = 0; j < n + m; j++) {
    if (x[j] < lb[j] || x[j] > ub[j]) throw std::logic_error("bound condition violated in Crossover::PushPrimal");
    if (fixed_at_bound && fixed_at_bound[j] && x[j] != lb[j] && x[j] != ub[j])
      throw std::logic_error("bound condition violated in Crossover::PushPrimal");
  }
  Vector xbasic = CopyBasic(x, *basis);
  Vector lbbasic = CopyBasic(lb, *basis);
  Vector ubbasic = CopyBasic(ub, *basis);
  // A flagged basic variable gets its current value as both bounds, so it blocks a move in either
  // direction and clamping holds it in place.
  if (fixed_at_bound)
    for (Int p = 0; p < m; p++)
      if (fixed_at_bound[(*basis)[p]]) lbbasic[p] = ubbasic[p] = xbasic[p];

  control_.ResetPrintInterval();
  Int next = 0;
  while (next < static_cast<Int>(variables.size())) {
    info->errflag = control_.InterruptCheck(-1);
    if (info->errflag) break;
    const Int jn = variables[next];
    if (x[jn] == lb[jn] || x[jn] == ub[jn] || (x[jn] == 0.0 && !IsFinite(lb[jn]) && !IsFinite(ub[jn]))) {
      next++;
      continue;
    }
    // The variable moves from x[jn] to x[jn] - step.
    double target, step;
    if (IsFinite(lb[jn]) && !IsFinite(ub[jn])) {
      target = lb[jn];
    } else if (IsFinite(lb[jn]) && IsFinite(ub[jn])) {
      // The nearer bound wins and a tie goes to the lower one: with bounds 0 and 10, x = 4 heads
      // for 0 with step 4, while x = 7 heads for 10 with step -3.
      target = x[jn] - lb[jn] <= ub[jn] - x[jn] ? lb[jn] : ub[jn];
    } else if (IsFinite(ub[jn])) {
      target = ub[jn];
    } else {
      target = 0.0;
    }
    step = x[jn] - target;
    basis->SolveForUpdate(jn, ftran);
    bool block_at_lb = false;
    const Int pblock = PrimalRatioTest(xbasic, ftran, lbbasic, ubbasic, step, feastol, &block_at_lb);
    if (pblock < 0) {
      for_each_nonzero(ftran, [&](Int p, double pivot) {
        // The ratio test lets values pass a bound by feastol and ignores tiny pivots, so the
        // result is clamped to keep the basic values inside their bounds for the next push.
        xbasic[p] = std::min(ubbasic[p], std::max(lbbasic[p], xbasic[p] + step * pivot));
      });
      // Assigning the target instead of subtracting the step makes later equality tests against
      // the bound hold exactly.
      x[jn] = target;
    } else {
      const Int jb = (*basis)[pblock];
      const double pivot = ftran[pblock];
      if (std::fabs(pivot) < 1e-4) control_.Debug(3, " |pivot| = " + Sci(std::fabs(pivot)));
      bool exchanged = false;
      info->errflag = basis->ExchangeIfStable(jb, jn, pivot, -1, &exchanged);
      if (info->errflag) {
        control_.Debug(1, "Minimum singular value of basis matrix: " + Sci(basis->MinSingularValue()));
        break;
      }
      // Without an exchange, next is not advanced: the loop solves for the same variable again and
      // repeats the ratio test.
      if (!exchanged) continue;
      primal_pivots_++;
      const double bound = block_at_lb ? lbbasic[pblock] : ubbasic[pblock];
      // The step is recomputed to land exactly on the bound, not on the widened one. With xbasic =
      // 1, lower bound 0 and pivot -0.5 it is (0 - 1) / -0.5 = 2, so x[jn] drops by 2.
      const double exact_step = (bound - xbasic[pblock]) / pivot;
      if (exact_step != 0.0) {
        for_each_nonzero(ftran, [&](Int p, double f) {
          xbasic[p] = std::min(ubbasic[p], std::max(lbbasic[p], xbasic[p] + exact_step * f));
        });
        x[jn] -= exact_step;
      }
      x[jb] = bound;
      // Slot pblock now belongs to jn, so its value and bounds replace those of jb. x[jn] must
      // already include the step at this point.
      xbasic[pblock] = x[jn];
      lbbasic[pblock] = lb[jn];
      ubbasic[pblock] = ub[jn];
    }
    next++;
    primal_pushes_++;
    control_.hIntervalLog(" " + std::to_string(variables.size() - next) + " primal pushes remaining (" +
                          std::to_string(primal_pivots_) + " pivots)");
  }
  // Also reached after an interrupt or error, so x reflects the pushes completed so far.
  for (Int p = 0; p < m; p++) x[(*basis)[p]] = xbasic[p];
  SetPushStatus(info);
  time_primal_ = timer.Elapsed();
}

// Derives the sign rules from x. With bounds 0 and 10, x = 0 gives 1, x = 10 gives 2 and x = 4
// gives 3, which forces z to zero; a variable with equal bounds gets 0 and is unrestricted.
void Crossover::PushDual(Basis* basis, Vector& y, Vector& z, const std::vector<Int>& variables, const Vector& x,
                         Info* info) {
  const Model& model = basis->model();
  const Int m = model.rows(), n = model.cols();
  const Vector& lb = model.lb();
  const Vector& ub = model.ub();
  std::vector<int> sign_restrict(n + m);
  for (Int j = 0; j < n + m; j++) {
    sign_restrict[j] = 0;
    if (x[j] != ub[j]) sign_restrict[j] |= 1;
    if (x[j] != lb[j]) sign_restrict[j] |= 2;
  }
  PushDual(basis, y, z, variables, sign_restrict.data(), info);
}

// Each push adds a multiple of the BTRAN result to y and subtracts the same multiple of the
// tableau row from z, so both change together.
void Crossover::PushDual(Basis* basis, Vector& y, Vector& z, const std::vector<Int>& variables,
                         const int* sign_restrict, Info* info) {
  const Model& model = basis->model();
  const Int m = model.rows(), n = model.cols();
  Timer timer;
  IndexedVector btran(m), row(n + m);
  const double feastol = model.dualized() ? control_.parameters().crossover_primal_feasibility_tolerance
                                          : control_.parameters().crossover_dual_feasibility_tolerance;
  dual_pushes_ = 0;
  dual_pivots_ = 0;

  for (Int j : variables)
    if (basis->IsNonbasic(j)) throw std::logic_error("invalid variable in Crossover::PushDual");
  // Checked without tolerance, since the ratio test and the clamping below start from signs that
  // already hold.
  for (Int j = 0; j < n + m; j++)
    if (((sign_restrict[j] & 1) && z[j] < 0.0) || ((sign_restrict[j] & 2) && z[j] > 0.0))
      throw std::logic_error("sign condition violated in Crossover::PushDual");

  control_.ResetPrintInterval();
  Int next = 0;
  while (next < static_cast<Int>(variables.size())) {
    info->errflag = control_.InterruptCheck(-1);
    if (info->errflag) break;
    const Int jb = variables[next];
    if (z[jb] == 0.0) {
      next++;
      continue;
    }
    basis->TableauRow(jb, btran, row, false);
    double step = z[jb];
    const Int jn = DualRatioTest(z, row, sign_restrict, step, feastol);
    bool update = true;
    if (jn >= 0) {
      const double pivot = row[jn];
      if (std::fabs(pivot) < 1e-4) control_.Debug(3, " |pivot| = " + Sci(std::fabs(pivot)));
      bool exchanged = false;
      info->errflag = basis->ExchangeIfStable(jb, jn, pivot, 1, &exchanged);
      if (info->errflag) {
        control_.Debug(1, "Minimum singular value of basis matrix: " + Sci(basis->MinSingularValue()));
        break;
      }
      if (!exchanged) continue;
      dual_pivots_++;
      // The exact ratio puts z[jn] at zero. With z[jb] = 3, z[jn] = 4 and row[jn] = 2 the step
      // shrinks from 3 to 2 and leaves z[jb] = 1, which is acceptable because jb has left the
      // basis.
      step = z[jn] / row[jn];
      if (step == 0.0) {
        z[jn] = 0.0;
        update = false;
      }
    }
    if (update) {
      for_each_nonzero(btran, [&](Int i, double b) { y[i] += step * b; });
      for_each_nonzero(row, [&](Int j, double r) {
        z[j] -= step * r;
        // Removes violations that the tolerance or a skipped tiny pivot let through, so the sign
        // rules hold again for the next push.
        if ((sign_restrict[j] & 1) && z[j] < 0.0) z[j] = 0.0;
        if ((sign_restrict[j] & 2) && z[j] > 0.0) z[j] = 0.0;
      });
      // After a full step this is exactly zero, because step was z[jb] itself.
      z[jb] -= step;
      if (jn >= 0) z[jn] = 0.0;
    }
    next++;
    dual_pushes_++;
    control_.hIntervalLog(" " + std::to_string(variables.size() - next) + " dual pushes remaining (" +
                          std::to_string(dual_pivots_) + " pivots)");
  }
  SetPushStatus(info);
  time_dual_ = timer.Elapsed();
}

// Returns the blocking basis position, or -1 if the full step fits. step is a by-value copy that
// pass 1 shortens, so the caller works out the exact step itself.
Int Crossover::PrimalRatioTest(const Vector& xbasic, const IndexedVector& ftran, const Vector& lbbasic,
                               const Vector& ubbasic, double step, double feastol, bool* block_at_lb) {
  const double kPivotZeroTol = 1e-5;
  Int pblock = -1;
  *block_at_lb = true;
  // Pass 1: the longest step within the bounds widened by the tolerance.
  for_each_nonzero(ftran, [&](Int p, double pivot) {
    if (std::fabs(pivot) <= kPivotZeroTol) return;
    double xnew = xbasic[p] + step * pivot;
    if (xnew < lbbasic[p] - feastol) {
      // With xbasic = 1, lower bound 0, pivot -1, step 2 and tolerance 1e-6, the new value -1 is
      // too low and the step becomes 1.000001.
      step = (lbbasic[p] - xbasic[p] - feastol) / pivot;
      xnew = xbasic[p] + step * pivot;
      *block_at_lb = true;
      pblock = p;
    }
    if (xnew > ubbasic[p] + feastol) {
      step = (ubbasic[p] - xbasic[p] + feastol) / pivot;
      *block_at_lb = false;
      pblock = p;
    }
  });
  if (pblock < 0) return -1;
  // Pass 2: among the variables reaching their exact bound within that step, the largest pivot.
  const double max_step = std::fabs(step);
  // The widened step leaves room for several candidates, and a larger pivot makes for a more
  // stable exchange. Raising max_pivot as the scan goes on keeps the best one so far.
  double max_pivot = kPivotZeroTol;
  pblock = -1;
  for_each_nonzero(ftran, [&](Int p, double pivot) {
    if (std::fabs(pivot) <= max_pivot) return;
    if (pivot * step < 0.0 && std::fabs((lbbasic[p] - xbasic[p]) / pivot) <= max_step) {
      pblock = p;
      *block_at_lb = true;
      max_pivot = std::fabs(pivot);
    }
    if (pivot * step > 0.0 && std::fabs((ubbasic[p] - xbasic[p]) / pivot) <= max_step) {
      pblock = p;
      *block_at_lb = false;
      max_pivot = std::fabs(pivot);
    }
  });
  return pblock;
}

// Same two passes as the primal test, with zero as the only bound and z[j] moving by -step *
// pivot.
Int Crossover::DualRatioTest(const Vector& z, const IndexedVector& row, const int* sign_restrict, double step,
                             double feastol) {
  const double kPivotZeroTol = 1e-5;
  Int jblock = -1;
  for_each_nonzero(row, [&](Int j, double pivot) {
    if (std::fabs(pivot) <= kPivotZeroTol) return;
    if ((sign_restrict[j] & 1) && z[j] - step * pivot < -feastol) {
      step = (z[j] + feastol) / pivot;
      jblock = j;
    }
    if ((sign_restrict[j] & 2) && z[j] - step * pivot > feastol) {
      step = (z[j] - feastol) / pivot;
      jblock = j;
    }
  });
  if (jblock < 0) return -1;
  const double max_step = std::fabs(step);
  double max_pivot = kPivotZeroTol;
  jblock = -1;
  for_each_nonzero(row, [&](Int j, double pivot) {
    if (std::fabs(pivot) <= max_pivot) return;
    if (std::fabs(z[j] / pivot) > max_step) return;
    // With bit 1 set, z[j] can only block while it is falling, which means pivot and step have
    // equal signs; bit 2 is the reverse.
    if ((sign_restrict[j] & 1) && pivot * step > 0.0) {
      jblock = j;
      max_pivot = std::fabs(pivot);
    }
    if ((sign_restrict[j] & 2) && pivot * step < 0.0) {
      jblock = j;
      max_pivot = std::fabs(pivot);
    }
  });
  return jblock;
}

}  // namespace ipcx
