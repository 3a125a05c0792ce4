// Consistency checks of the simplex engine: basis, work arrays, recorded infeasibilities, edge
// weights and the dual ratio test. They only read the engine's data (the sampled edge-weight check
// draws from its generator) and leave the decision to the caller.
#include <algorithm>
#include <cmath>
#include <mutex>

#include "vavo/io/HgIO.hpp"
#include "vavo/lp_data/HgSolution.hpp"
#include "vavo/simplex/SimplexDataK.hpp"
#include "vavo/util/HgUtils.hpp"

namespace vavo {

namespace {

// Running maxima of debugSimplex and the duals kept by debugComputeDual: one set per process.
std::mutex debug_mutex;
// Zero means that nothing has been reported yet. debugSimplex() logs one of these quantities when
// it is more than double its stored maximum, then raises the maximum, so the log shows growth and
// not each iteration's value.
double max_max_basic_dual = 0;
double max_max_primal_residual = 0;
double max_max_dual_residual = 0;
// Baseline that debugComputeDual() stores when called with initialise and compares against on
// later calls, indexed by variable with columns first and rows after them.
std::vector<double> previous_dual;

// How one measured size is reported: the word printed in the log line, the status handed back to
// the caller, and the log level of the message.
struct Grade {
  const char* word;
  HgDebugStatus status;
  HgLogType type;
};

// Grades the size of something that would be zero in exact arithmetic, here a basic dual or a
// residual. Both limits are strict: 3e-9 is "Large" with a warning, 2e-6 is "Excessive" and an
// error, while exactly 1e-12 is still "OK".
Grade gradeBasicValue(double value) {
  if (value > 1e-6) return {"Excessive", HgDebugStatus::kError, HgLogType::kInfo};
  if (value > 1e-12) return {"Large", HgDebugStatus::kWarning, HgLogType::kDetailed};
  return {"OK", HgDebugStatus::kOk, HgLogType::kVerbose};
}

// The bound is negated so that one test for plus infinity serves lower bounds as well: a lower
// bound of minus infinity becomes plus infinity, while a lower bound of plus infinity is not
// matched.
bool lowerInfinite(double lower) { return hg_isInfinity(-lower); }

// The LP's vectors and column-wise matrix cover its dimensions (an LP handed back by the engine is
// left empty).
bool lpSized(const HgLp& lp) {
  // Negative dimensions are raised to zero before the cast, since a negative int would otherwise
  // turn into a huge size_t.
  const size_t nc = static_cast<size_t>(std::max(lp.num_col_, 0)), nr = static_cast<size_t>(std::max(lp.num_row_, 0));
  // Column j of the matrix runs from start_[j] up to start_[j + 1], so nc columns need nc + 1
  // starts. The column-wise test matters too: in row-wise storage the starts would delimit rows
  // and the loops over columns would read the wrong entries.
  return lp.col_cost_.size() >= nc && lp.col_lower_.size() >= nc && lp.col_upper_.size() >= nc &&
         lp.row_lower_.size() >= nr && lp.row_upper_.size() >= nr && lp.a_matrix_.isColwise() &&
         lp.a_matrix_.start_.size() >= nc + 1;
}

// The engine's basis and work arrays cover the LP's variables.
bool engineSized(const SimplexDataK& e) {
  const size_t nt = static_cast<size_t>(e.lp_.num_col_ + e.lp_.num_row_);
  const HgSimplexInfo& i = e.info_;
  // Longer arrays pass, because this guard only has to keep the loops over variables and rows
  // within bounds. Exact sizes of the basis vectors are tested in debugBasisConsistent(). A new
  // work array read by the checks should be added here as well.
  return e.basis_.nonbasicFlag_.size() >= nt && e.basis_.nonbasicMove_.size() >= nt &&
         e.basis_.basicIndex_.size() >= static_cast<size_t>(e.lp_.num_row_) && i.workLower_.size() >= nt &&
         i.workUpper_.size() >= nt && i.workValue_.size() >= nt && i.workDual_.size() >= nt &&
         i.workCost_.size() >= nt && i.workRange_.size() >= nt && i.workShift_.size() >= nt &&
         i.baseValue_.size() >= static_cast<size_t>(e.lp_.num_row_) &&
         i.baseLower_.size() >= static_cast<size_t>(e.lp_.num_row_) &&
         i.baseUpper_.size() >= static_cast<size_t>(e.lp_.num_row_);
}

}  // namespace

// Recomputes from the work arrays what the engine has recorded and stops at the first
// contradiction with kLogicalError. The order is flags, nonbasic variables, basic variables,
// recorded infeasibilities, then the feasibility expected for this algorithm and phase. From debug
// level 2 the primal and dual residuals are computed too. If nothing contradicts, the result
// reflects only the sizes of the basic duals and residuals.
HgDebugStatus SimplexDataK::debugSimplex(const std::string& message, SimplexAlgorithm algorithm, int phase,
                                         bool initialise) const {
  if (options_ == nullptr || options_->debug_level < 1) return HgDebugStatus::kNotChecked;
  // This call only resets the running maxima and checks nothing. Without a reset, large values
  // from an earlier solve would keep smaller ones of the next solve out of the log.
  if (initialise) {
    std::lock_guard<std::mutex> lock(debug_mutex);
    max_max_basic_dual = max_max_primal_residual = max_max_dual_residual = 0;
    return HgDebugStatus::kOk;
  }
  if (!engineSized(*this) || !lpSized(lp_)) return HgDebugStatus::kNotChecked;
  const HgLogOptions& log = options_->log_options;
  const int nc = lp_.num_col_, nr = lp_.num_row_, nt = nc + nr;
  const char* msg = message.c_str();
  const int iter = iteration_count_;
  const double tol_p = options_->primal_feasibility_tolerance, tol_d = options_->dual_feasibility_tolerance;
  const HgSimplexInfo& info = info_;
  // The loops below use the flag as a plain true or false, so values other than 0 and 1 are ruled
  // out first; a flag of 2, for example, would pass as nonbasic.
  for (int v = 0; v < nt; v++) {
    const int flag = basis_.nonbasicFlag_[v];
    if (flag != 0 && flag != 1) {
      hgLogDev(log, HgLogType::kError, "debugSimplex - %s: Iteration %d Variable %d has nonbasic flag = %d\n", msg,
               iter, v, flag);
      return HgDebugStatus::kLogicalError;
    }
  }
  int num_dual_inf = 0;
  double max_dual_inf = 0, sum_dual_inf = 0;
  for (int v = 0; v < nt; v++) {
    if (!basis_.nonbasicFlag_[v]) continue;
    const double lower = info.workLower_[v], upper = info.workUpper_[v], value = info.workValue_[v];
    const double dual = info.workDual_[v];
    // A nonbasic variable has to sit exactly on a bound, or at zero if it is free, and its move
    // has to point away from that bound into the range. The branches derive the expected move, the
    // distance from the required value and the dual infeasibility from the bounds and the value
    // alone.
    int expected_move;
    double primal_error = 0, dual_inf = 0;
    // Fixed variables come first because their value also equals the lower bound and would
    // otherwise be expected to move up. A dual of either sign is acceptable for them, so no dual
    // infeasibility is added.
    if (lower == upper) {
      expected_move = kNonbasicMoveZe;
      primal_error = std::fabs(lower - value);
    } else if (value == lower) {
      expected_move = kNonbasicMoveUp;
      // At a lower bound the variable can only increase, which improves a minimisation when the
      // dual is negative. A dual of -0.3 is thus an infeasibility of 0.3; at an upper bound the
      // sign is reversed.
      if (dual < 0) dual_inf = -dual;
    } else if (value == upper) {
      expected_move = kNonbasicMoveDn;
      if (dual > 0) dual_inf = dual;
    } else {
      expected_move = kNonbasicMoveZe;
      // A free variable is expected at zero, so its distance from zero is the error. A variable
      // with bounds [-5, 10] and value 3 also ends up here and is reported with a primal error of
      // 3.
      primal_error = std::fabs(value);
      // A free variable could move in either direction, so a nonzero dual of either sign counts as
      // infeasible.
      dual_inf = std::fabs(dual);
    }
    if (dual_inf > 0) {
      // The sum and maximum take in infeasibilities below the tolerance, but the count does not.
      // With a tolerance of 1e-7, a dual of -1e-9 at a lower bound adds 1e-9 to the sum and leaves
      // the count alone. The recorded figures are compared on this basis.
      sum_dual_inf += dual_inf;
      max_dual_inf = std::max(max_dual_inf, dual_inf);
      if (dual_inf > tol_d) num_dual_inf++;
    }
    // There is no tolerance here: nonbasic values are expected to be copies of their bounds, so
    // the smallest difference is a logical error.
    if (primal_error != 0) {
      hgLogDev(log, HgLogType::kError,
               "debugSimplex - %s: Iteration %d Nonbasic variable %d has primal error = %g for [%g, %g, %g]\n", msg,
               iter, v, primal_error, lower, value, upper);
      return HgDebugStatus::kLogicalError;
    }
    if (basis_.nonbasicMove_[v] != expected_move) {
      hgLogDev(log, HgLogType::kError,
               "debugSimplex - %s: Iteration %d Nonbasic variable %d has move error [%d <> %d] for [%g, %g, %g]\n",
               msg, iter, v, expected_move, static_cast<int>(basis_.nonbasicMove_[v]), lower, value, upper);
      return HgDebugStatus::kLogicalError;
    }
  }
  int num_primal_inf = 0;
  double max_primal_inf = 0, sum_primal_inf = 0, max_basic_dual = 0;
  const double f = 5e-7 * info.primal_simplex_phase1_cost_perturbation_multiplier;
  for (int r = 0; r < nr; r++) {
    // The entry is used directly as an index into the flags and work arrays, so basicIndex_ has to
    // hold valid variable numbers; debugBasisConsistent() is the check that tests this.
    const int v = basis_.basicIndex_[r];
    if (basis_.nonbasicFlag_[v] == kNonbasicFlagTrue) {
      hgLogDev(log, HgLogType::kError, "debugSimplex - %s: Iteration %d Basic variable %d has nonbasicFlag = %d\n",
               msg, iter, v, 1);
      return HgDebugStatus::kLogicalError;
    }
    if (basis_.nonbasicMove_[v] != 0) {
      hgLogDev(log, HgLogType::kError, "debugSimplex - %s: Iteration %d Basic variable %d has nonbasicMove = %d\n",
               msg, iter, v, static_cast<int>(basis_.nonbasicMove_[v]));
      return HgDebugStatus::kLogicalError;
    }
    // Bounds of a basic variable are held twice, by row in baseLower_ and baseUpper_ and by
    // variable in workLower_ and workUpper_. Code that changes one copy must change the other, as
    // they are compared exactly.
    const double lower = info.baseLower_[r], upper = info.baseUpper_[r];
    if (info.workLower_[v] != lower || info.workUpper_[v] != upper) {
      hgLogDev(log, HgLogType::kError,
               "debugSimplex - %s: Iteration %d Basic variable %d (in row %d) has baseBound [%g, %g] and workBound "
               "[%g, %g]\n",
               msg, iter, v, r, lower, upper, info.workLower_[v], info.workUpper_[v]);
      return HgDebugStatus::kLogicalError;
    }
    // The dual of a basic variable is zero in theory, so its size shows how much numerical error
    // has built up.
    max_basic_dual = std::max(max_basic_dual, std::fabs(info.workDual_[v]));
    const double x = info.baseValue_[r];
    double primal_inf = 0;
    int sign = 0;
    // The tolerance decides whether the row is infeasible, but the amount is measured from the
    // bound itself. With a lower bound of 0 and a tolerance of 1e-7, a value of -3e-7 gives 3e-7,
    // not 2e-7. Unlike the dual sums above, amounts within the tolerance are left out.
    if (x < lower - tol_p) {
      primal_inf = lower - x;
      sign = -1;
    } else if (x > upper + tol_p) {
      primal_inf = x - upper;
      sign = 1;
    }
    if (primal_inf > 0) {
      num_primal_inf++;
      sum_primal_inf += primal_inf;
      max_primal_inf = std::max(max_primal_inf, primal_inf);
    }
    if (algorithm == SimplexAlgorithm::kPrimal && phase == kSolvePhase1) {
      // The phase 1 objective is the sum of infeasibilities, so the cost is -1 below the lower
      // bound, 1 above the upper bound and 0 in between. With perturbation the cost is scaled by
      // the row's random value: a multiplier of 1 and a random value of 0.4 turn -1 into
      // -1.0000002.
      double cost = sign;
      if (f != 0 && static_cast<int>(info.randomValue_.size()) > r)
        cost = sign * (1 + info.randomValue_[r] * f);
      // The comparison is exact, so the perturbation formula here must be kept identical to the
      // one that sets the phase 1 costs.
      if (info.workCost_[v] != cost) {
        hgLogDev(log, HgLogType::kError,
                 "debugSimplex - %s: Iteration %d Basic variable %d (in row %d) has primal phase 1 cost %g for [%g, "
                 "%g, %g]\n",
                 msg, iter, v, r, info.workCost_[v], lower, x, upper);
        return HgDebugStatus::kLogicalError;
      }
    }
  }
  HgDebugStatus status;
  {
    // The grade goes into the status on each call, whether or not a line is logged. Only the
    // message depends on the running maximum: after 3e-9 was logged, 5e-9 stays silent and 7e-9 is
    // logged.
    const Grade g = gradeBasicValue(max_basic_dual);
    status = g.status;
    // The maxima are shared by all engines in the process, so the comparison and the update have
    // to happen under one lock.
    std::lock_guard<std::mutex> lock(debug_mutex);
    if (max_basic_dual > 2 * max_max_basic_dual) {
      hgLogDev(log, g.type, "debugSimplex - %s: Iteration %d %-9s max   basic dual = %9.4g\n", msg, iter, g.word,
               max_basic_dual);
      max_max_basic_dual = max_basic_dual;
    }
  }
  // A negative recorded count means that the engine holds no current figure, and there is nothing
  // to compare.
  auto count_differs = [&](int computed, int recorded, const char* format) {
    if (recorded < 0 || computed == recorded) return false;
    hgLogDev(log, HgLogType::kError, format, msg, iter, computed, recorded);
    return true;
  };
  // A recorded infinity likewise means that there is no figure. The allowed difference of 1e-3 is
  // absolute, because the engine may have summed the terms in another order or updated them step
  // by step.
  auto value_differs = [&](double computed, double recorded, const char* format) {
    if (hg_isInfinity(recorded) || std::fabs(computed - recorded) <= 1e-3) return false;
    hgLogDev(log, HgLogType::kError, format, msg, iter, computed, recorded);
    return true;
  };
  // The conditions are joined by short-circuit operators, so only the first mismatch is logged.
  // Maximum and sum are looked at only when the matching count is recorded, since without it they
  // have no meaning.
  if (count_differs(num_primal_inf, info.num_primal_infeasibilities,
                    "debugSimplex - %s: Iteration %d Should have %d not %d primal infeasibilities\n") ||
      (info.num_primal_infeasibilities >= 0 &&
       (value_differs(max_primal_inf, info.max_primal_infeasibility,
                      "debugSimplex - %s: Iteration %d Should have %g not %g max primal infeasibility\n") ||
        value_differs(sum_primal_inf, info.sum_primal_infeasibilities,
                      "debugSimplex - %s: Iteration %d Should have %g not %g sum primal infeasibilities\n"))) ||
      count_differs(num_dual_inf, info.num_dual_infeasibilities,
                    "debugSimplex - %s: Iteration %d Should have %d not %d dual infeasibilities\n") ||
      (info.num_dual_infeasibilities >= 0 &&
       (value_differs(max_dual_inf, info.max_dual_infeasibility,
                      "debugSimplex - %s: Iteration %d Should have %g not %g max dual infeasibility\n") ||
        value_differs(sum_dual_inf, info.sum_dual_infeasibilities,
                      "debugSimplex - %s: Iteration %d Should have %g not %g sum dual infeasibilities\n"))))
    return HgDebugStatus::kLogicalError;
  // Phase 0 here asks for both kinds of feasibility. The primal algorithm must also be primal
  // feasible throughout phase 2, whereas the dual algorithm is not held to primal feasibility in
  // its phases 1 and 2.
  const bool primal = algorithm == SimplexAlgorithm::kPrimal;
  const bool expect_primal_feasible = primal ? (phase == 0 || phase == 2) : phase == 0;
  // Outside phase 0, dual feasibility is demanded only of the dual algorithm, and only straight
  // after a rebuild with cost perturbation allowed. In other states dual infeasibilities may
  // legitimately be present.
  const bool expect_dual_feasible =
      phase == 0 || (!primal && status_.has_fresh_rebuild && info.allow_cost_perturbation);
  if (expect_primal_feasible && num_primal_inf > 0) {
    hgLogDev(log, HgLogType::kError,
             "debugSimplex - %s: Iteration %d Should be primal feasible, but num / max / sum primal infeasibility is "
             "%d / %g / %g\n",
             msg, iter, num_primal_inf, max_primal_inf, sum_primal_inf);
    return HgDebugStatus::kLogicalError;
  }
  if (expect_dual_feasible && num_dual_inf > 0) {
    hgLogDev(log, HgLogType::kError,
             "debugSimplex - %s: Iteration %d Should be dual feasible, but num / max / sum dual infeasibility is %d / "
             "%g / %g; Phase = %d; status = %s\n",
             msg, iter, num_dual_inf, max_dual_inf, sum_dual_inf, phase,
             utilModelStatusToString(model_status_).c_str());
    return HgDebugStatus::kLogicalError;
  }
  // At level 1 the status therefore carries only the grade of the basic duals; the residuals need
  // a pass over the whole matrix.
  if (options_->debug_level < 2) return status;
  // Residuals of B x = 0 over all variables and of the duals against the costs.
  std::vector<double> x(info.workValue_.begin(), info.workValue_.begin() + nt);
  // Only the entries of the row variables are read in the loop below, where they act as
  // multipliers of the rows.
  std::vector<double> y(info.workDual_.begin(), info.workDual_.begin() + nt);
  for (int r = 0; r < nr; r++) {
    const int v = basis_.basicIndex_[r];
    // workValue_ supplies the values of nonbasic variables; for basic ones the current value is
    // the one in baseValue_, so it replaces the copied entry.
    x[v] = info.baseValue_[r];
    // The dual of a basic variable is zero, so a basic row variable contributes minus its cost as
    // the row's multiplier. For a nonbasic row variable the work dual copied above serves
    // directly.
    y[v] = -info.workCost_[v];
  }
  const HgSparseMatrix& a = lp_.a_matrix_;
  std::vector<double> row_activity(nr, 0.0);
  double max_dual_residual = 0;
  for (int j = 0; j < nc; j++) {
    // Rebuilds the column's dual as its cost plus the row multipliers times the column's entries.
    // With cost 4, one entry of 2 and a multiplier of -1.5 the dual is 1, and a workDual_ of 1.001
    // would leave a residual of 0.001. Row activities are gathered in the same pass, so the matrix
    // is read once.
    double d = info.workCost_[j];
    for (int e = a.start_[j]; e < a.start_[j + 1]; e++) {
      d += a.value_[e] * y[nc + a.index_[e]];
      row_activity[a.index_[e]] += a.value_[e] * x[j];
    }
    max_dual_residual = std::max(max_dual_residual, std::fabs(d - info.workDual_[j]));
  }
  double max_primal_residual = 0;
  // A row variable equals minus the row's activity, so the two must cancel. For a row 2a + b with
  // a = 1 and b = 3 the activity is 5 and the row variable should be -5. This sign convention is
  // also why row bounds appear negated and swapped in the work arrays.
  for (int i = 0; i < nr; i++)
    max_primal_residual = std::max(max_primal_residual, std::fabs(x[nc + i] + row_activity[i]));
  // Held until the return, as both residual maxima are read and updated below. The earlier lock
  // has already been released at the end of its block, which matters because std::mutex cannot be
  // locked twice by the same thread.
  std::lock_guard<std::mutex> lock(debug_mutex);
  const Grade gp = gradeBasicValue(max_primal_residual);
  status = debugWorseStatus(status, gp.status);
  if (max_primal_residual > 2 * max_max_primal_residual) {
    hgLogDev(log, gp.type, "debugSimplex - %s: Iteration %d %-9s max primal residual = %9.4g\n", msg, iter, gp.word,
             max_primal_residual);
    max_max_primal_residual = max_primal_residual;
  }
  const Grade gd = gradeBasicValue(max_dual_residual);
  status = debugWorseStatus(status, gd.status);
  if (max_dual_residual > 2 * max_max_dual_residual) {
    hgLogDev(log, gd.type, "debugSimplex - %s: Iteration %d %-9s max   dual residual = %9.4g\n", msg, iter, gd.word,
             max_dual_residual);
    max_max_dual_residual = max_dual_residual;
  }
  return status;
}

// Compares the pivot entry as computed from the column with the same entry computed from the row.
// The two should agree, so the caller's measure of their difference indicates the accuracy of the
// factor. This only logs; whether to reinvert has been decided by the caller and is passed in.
void SimplexDataK::debugReportReinvertOnNumericalTrouble(const std::string& method, double measure, double alpha_col,
                                                         double alpha_row, double tolerance, bool reinvert) const {
  if (options_ == nullptr || options_->debug_level < 1) return;
  // A zero on either side counts as a wrong sign too, since a pivot cannot be zero.
  const bool wrong_sign = alpha_col * alpha_row <= 0;
  // With a tolerance of 1e-7, a measure of 2e-8 is reported as "almost exceeds", while 5e-9
  // returns silently unless the signs disagree. The wording "clearly satisfies" therefore appears
  // only together with a wrong sign.
  if (!(10 * measure > tolerance) && !wrong_sign) return;
  const char* word = measure > tolerance ? "       exceeds" : 10 * measure > tolerance ? "almost exceeds" : "clearly satisfies";
  const HgLogOptions& log = options_->log_options;
  const double ac = std::fabs(alpha_col), ar = std::fabs(alpha_row);
  hgLogDev(log, HgLogType::kWarning,
           "%s (%s) [Iter %d; Update %d] Col: %11.4g; Row: %11.4g; Diff = %11.4g: Measure %11.4g %s %11.4g\n",
           method.c_str(), lp_.model_name_.c_str(), iteration_count_, info_.update_count, ac, ar, std::fabs(ac - ar),
           measure, word, tolerance);
  if (wrong_sign)
    hgLogDev(log, HgLogType::kWarning, "   Incompatible signs for Col: %11.4g and Row: %11.4g\n", alpha_col, alpha_row);
  if ((measure > tolerance || wrong_sign) && !reinvert)
    hgLogDev(log, HgLogType::kWarning, "   Numerical trouble or wrong sign and not reinverting\n");
}

// Compares a dual carried along by updates with one computed afresh, and grades the difference
// both absolutely and relative to the computed value.
HgDebugStatus SimplexDataK::debugUpdatedDual(double updated, double computed) const {
  if (options_ == nullptr || options_->debug_level < 1) return HgDebugStatus::kNotChecked;
  const double absolute = std::fabs(updated - computed);
  // Dividing only when the computed value is at least 1 in size keeps tiny duals from producing
  // huge relative errors and avoids division by zero. For 2000.0002 against 2000 the absolute
  // error is 2e-4 and the relative one 1e-7, which is graded "Small".
  const double relative = std::fabs(computed) >= 1 ? absolute / std::fabs(computed) : absolute;
  // A product of zero counts as a sign error, so a dual of exactly zero on either side is reported
  // even if both are zero.
  const bool sign_error = updated * computed <= 0;
  if (!sign_error && absolute <= 1e-6 && relative <= 1e-12) return HgDebugStatus::kOk;
  const char* word;
  HgDebugStatus status;
  HgLogType type;
  // Either limit is enough for the grade, so the size is judged by the worse of the two errors.
  if (relative > 1e-6 || absolute > 1e-3) {
    word = "Large";
    status = HgDebugStatus::kLargeError;
    type = HgLogType::kInfo;
  } else if (relative > 1e-12 || absolute > 1e-6) {
    word = "Small";
    status = HgDebugStatus::kSmallError;
    type = HgLogType::kDetailed;
  } else {
    word = "OK";
    status = HgDebugStatus::kOk;
    type = HgLogType::kVerbose;
  }
  // A sign error overrides the grade by size: 1e-13 against -1e-13 differs by next to nothing but
  // is still returned as a large error, as the sign decides whether the dual is feasible.
  if (sign_error) {
    status = HgDebugStatus::kLargeError;
    type = HgLogType::kInfo;
  }
  std::string text = hgFormatToString("UpdatedDual:  %-9s absolute (%9.4g) or relative (%9.4g) error in updated dual value",
                                      word, absolute, relative);
  if (sign_error) text += hgFormatToString(": Also sign error with (%9.4g, %9.4g)\n", updated, computed);
  hgLogDev(options_->log_options, type, "%s", text.c_str());
  return status;
}

// Tests two facts that a basis needs: one flag for each column and row, and exactly as many basic
// variables as rows. Both tests run even if the first fails, so one call logs both problems.
HgDebugStatus debugNonbasicFlagConsistent(const HgOptions& options, const HgLp& lp, const SimplexBasis& basis) {
  if (options.debug_level < 1) return HgDebugStatus::kNotChecked;
  const int nr = lp.num_row_, nt = lp.num_col_ + nr;
  HgDebugStatus status = HgDebugStatus::kOk;
  if (static_cast<int>(basis.nonbasicFlag_.size()) != nt) {
    hgLogDev(options.log_options, HgLogType::kError, "nonbasicFlag size error\n");
    status = HgDebugStatus::kLogicalError;
  }
  // Counted over the vector as it is, so a wrong size still gets its basic count reported.
  const int num_basic = static_cast<int>(std::count(basis.nonbasicFlag_.begin(), basis.nonbasicFlag_.end(), 0));
  if (num_basic != nr) {
    hgLogDev(options.log_options, HgLogType::kError, "nonbasicFlag has %d, not %d basic variables\n", num_basic, nr);
    status = HgDebugStatus::kLogicalError;
  }
  return status;
}

HgDebugStatus SimplexDataK::debugNonbasicFlagConsistent() const {
  if (options_ == nullptr) return HgDebugStatus::kNotChecked;
  // The qualifier is needed because inside the class the unqualified name finds this member and
  // not the free function.
  return vavo::debugNonbasicFlagConsistent(*options_, lp_, basis_);
}

// Checks that the flags and basicIndex_ describe the same basis. The flags must mark exactly one
// basic variable per row, and basicIndex_ must name nr different variables that are marked basic;
// together these make the two descriptions match one to one.
HgDebugStatus SimplexDataK::debugBasisConsistent() const {
  if (options_ == nullptr || options_->debug_level < 1) return HgDebugStatus::kNotChecked;
  const int nr = lp_.num_row_, nt = lp_.num_col_ + nr;
  const HgLogOptions& log = options_->log_options;
  HgDebugStatus status = HgDebugStatus::kOk;
  if (debugNonbasicFlagConsistent() == HgDebugStatus::kLogicalError) {
    hgLogDev(log, HgLogType::kError, "nonbasicFlag inconsistent\n");
    status = HgDebugStatus::kLogicalError;
  }
  // Returns at once, unlike the flag errors, because the loop below indexes basicIndex_ by row.
  if (static_cast<int>(basis_.basicIndex_.size()) != nr) {
    hgLogDev(log, HgLogType::kError, "basicIndex size error\n");
    return HgDebugStatus::kLogicalError;
  }
  // A working copy, so that variables already seen can be marked without touching the basis.
  std::vector<int> flag(basis_.nonbasicFlag_.begin(), basis_.nonbasicFlag_.end());
  for (int r = 0; r < nr; r++) {
    const int v = basis_.basicIndex_[r];
    // The size of the copy is tested separately from nt, since a wrong flag size has been reported
    // above without returning.
    if (v < 0 || v >= nt || v >= static_cast<int>(flag.size())) {
      hgLogDev(log, HgLogType::kError, "Entry basicIndex_[%d] = %d is not basic\n", r, v);
      status = HgDebugStatus::kLogicalError;
      continue;
    }
    // The old mark is read before it is overwritten with -1, which tells three cases apart: 0 is a
    // basic variable met for the first time, 1 a nonbasic one, and -1 a repeated entry. With
    // basicIndex_ = {2, 2} and variable 2 basic, row 0 reads 0 and passes, row 1 reads -1 and is
    // logged as already basic.
    const int read = flag[v];
    flag[v] = -1;
    if (read == 0) continue;
    if (read == 1)
      hgLogDev(log, HgLogType::kError, "Entry basicIndex_[%d] = %d is not basic\n", r, v);
    else
      hgLogDev(log, HgLogType::kError, "Entry basicIndex_[%d] = %d is already basic\n", r, v);
    status = HgDebugStatus::kLogicalError;
  }
  return status;
}

// Checks the moves against the bounds of an LP, the given one or the engine's own, and not against
// the work arrays, which may hold perturbed or phase 1 bounds. Errors are counted by type of
// bound, so one message sums up the whole basis.
HgDebugStatus SimplexDataK::debugNonbasicMove(const HgLp* given) const {
  if (options_ == nullptr || options_->debug_level < 2) return HgDebugStatus::kNotChecked;
  const HgLp& lp = given != nullptr ? *given : lp_;
  if (!lpSized(lp)) return HgDebugStatus::kNotChecked;
  const int nc = lp.num_col_, nr = lp.num_row_, nt = nc + nr;
  const HgLogOptions& log = options_->log_options;
  if (static_cast<int>(basis_.nonbasicMove_.size()) != nt || static_cast<int>(basis_.nonbasicFlag_.size()) != nt) {
    hgLogDev(log, HgLogType::kError, "nonbasicMove size error\n");
    return HgDebugStatus::kLogicalError;
  }
  int num_free = 0, num_lower = 0, num_upper = 0, num_boxed = 0, num_fixed = 0;
  for (int v = 0; v < nt; v++) {
    if (!basis_.nonbasicFlag_[v]) continue;
    // Row variables carry the negated activity, so their bounds are negated and swapped: a row
    // with bounds [2, 5] becomes a variable with bounds [-5, -2].
    const double lower = v < nc ? lp.col_lower_[v] : -lp.row_upper_[v - nc];
    const double upper = v < nc ? lp.col_upper_[v] : -lp.row_lower_[v - nc];
    const int move = basis_.nonbasicMove_[v];
    const bool lo_inf = lowerInfinite(lower), up_inf = hg_isInfinity(upper);
    // The type of bound decides which move is legal. A variable bounded on one side must move away
    // from its finite bound, a free or fixed one has move zero, and a boxed one may point up or
    // down, as both of its bounds are possible resting places.
    if (lo_inf && up_inf) {
      if (move != kNonbasicMoveZe) num_free++;
    } else if (up_inf) {
      if (move != kNonbasicMoveUp) num_lower++;
    } else if (lo_inf) {
      if (move != kNonbasicMoveDn) num_upper++;
    } else if (lower != upper) {
      if (move == kNonbasicMoveZe) num_boxed++;
    } else if (move != kNonbasicMoveZe) {
      num_fixed++;
    }
  }
  const int errors = num_free + num_lower + num_upper + num_boxed + num_fixed;
  if (errors) {
    hgLogDev(log, HgLogType::kError,
             "There are %d nonbasicMove errors: %d free; %d lower; %d upper; %d boxed; %d fixed\n", errors, num_free,
             num_lower, num_upper, num_boxed, num_fixed);
    return HgDebugStatus::kLogicalError;
  }
  return HgDebugStatus::kOk;
}

// Joins the consistency of the basis with the moves for the given LP. The second check is made
// even after the first has failed, so that both messages reach the log.
HgDebugStatus SimplexDataK::debugBasisCorrect(const HgLp* lp) const {
  if (options_ == nullptr || options_->debug_level < 1) return HgDebugStatus::kNotChecked;
  const HgLogOptions& log = options_->log_options;
  HgDebugStatus status = HgDebugStatus::kOk;
  if (debugBasisConsistent() == HgDebugStatus::kLogicalError) {
    hgLogDev(log, HgLogType::kError, "Supposed to be a Simplex basis, but not consistent\n");
    status = HgDebugStatus::kLogicalError;
  }
  if (options_->debug_level >= 2 && debugNonbasicMove(lp) == HgDebugStatus::kLogicalError) {
    hgLogDev(log, HgLogType::kError, "Supposed to be a Simplex basis, but nonbasicMove is incorrect\n");
    status = HgDebugStatus::kLogicalError;
  }
  return status;
}

// Compares the address and not the scale factors: the factor has to refer to the scale object of
// this very LP, so a copy with equal factors is rejected. If the factor has no scale, the LP must
// be unscaled too.
bool SimplexDataK::debugNlaScalingOk(const HgLp& lp) const {
  if (simplex_nla_.scale_ != nullptr) return simplex_nla_.scale_ == &lp.scale_ && lp.scale_.has_scaling;
  return !lp.scale_.has_scaling;
}

// For data kept from an earlier solve: the basis and the inverse are tested only if the status
// flags claim that they exist. A bad basis is noted and the inverse is still tested, so both
// faults can be logged in one call; warnings are merged into the status returned.
HgDebugStatus SimplexDataK::debugRetainedDataOk(const HgLp& lp) const {
  if (options_ == nullptr || !status_.lp_initialised || options_->debug_level < 2)
    return HgDebugStatus::kNotChecked;
  const HgLogOptions& log = options_->log_options;
  HgDebugStatus status = HgDebugStatus::kOk;
  if (status_.has_basis) {
    const HgDebugStatus basis = debugBasisCorrect(&lp);
    if (debugDebugToHgStatus(basis) == HgStatus::Error) {
      hgLogDev(log, HgLogType::kError, "Supposed to be a Simplex basis, but incorrect\n");
      status = HgDebugStatus::kLogicalError;
    } else {
      status = debugWorseStatus(status, basis);
    }
  }
  if (status_.has_invert) {
    const HgDebugStatus invert = debugNlaCheckInvert("debugRetainedDataOk", -1);
    if (debugDebugToHgStatus(invert) == HgStatus::Error) {
      hgLogDev(log, HgLogType::kError, "Supposed to be a simplex basis inverse, but too inaccurate\n");
      return HgDebugStatus::kLogicalError;
    }
    status = debugWorseStatus(status, invert);
  }
  return status;
}

// Compares the work bounds, ranges and costs with the LP they were derived from, in those phases
// and states where they should be equal. True means that no difference was found, which includes
// the cases where a comparison does not apply.
bool SimplexDataK::debugWorkArraysOk(SimplexAlgorithm algorithm, int phase) const {
  if (!engineSized(*this) || !lpSized(lp_)) return true;
  const HgLogOptions& log = options_->log_options;
  const int nc = lp_.num_col_, nr = lp_.num_row_, nt = nc + nr;
  const HgSimplexInfo& info = info_;
  // Phase 1 of the dual algorithm works with artificial bounds, so they cannot be compared with
  // the LP's.
  const bool dual_phase1 = algorithm == SimplexAlgorithm::kDual && phase == kSolvePhase1;
  if (!dual_phase1 && !info.bounds_perturbed) {
    for (int j = 0; j < nc; j++) {
      // Only finite work bounds are compared, and they must match exactly; infinite ones are
      // passed over.
      if (!lowerInfinite(info.workLower_[j]) && info.workLower_[j] != lp_.col_lower_[j]) {
        hgLogDev(log, HgLogType::kError, "For col %d, info.workLower_ should be %g but is %g\n", j, lp_.col_lower_[j],
                 info.workLower_[j]);
        return false;
      }
      if (!hg_isInfinity(info.workUpper_[j]) && info.workUpper_[j] != lp_.col_upper_[j]) {
        hgLogDev(log, HgLogType::kError, "For col %d, info.workUpper_ should be %g but is %g\n", j, lp_.col_upper_[j],
                 info.workUpper_[j]);
        return false;
      }
    }
    for (int i = 0; i < nr; i++) {
      const int v = nc + i;
      // The lower work bound of a row variable comes from the row's upper bound and the other way
      // round, both with the sign changed.
      if (!lowerInfinite(info.workLower_[v]) && info.workLower_[v] != -lp_.row_upper_[i]) {
        hgLogDev(log, HgLogType::kError, "For row %d, info.workLower_ should be %g but is %g\n", i, -lp_.row_upper_[i],
                 info.workLower_[v]);
        return false;
      }
      if (!hg_isInfinity(info.workUpper_[v]) && info.workUpper_[v] != -lp_.row_lower_[i]) {
        hgLogDev(log, HgLogType::kError, "For row %d, info.workUpper_ should be %g but is %g\n", i, -lp_.row_lower_[i],
                 info.workUpper_[v]);
        return false;
      }
    }
    for (int v = 0; v < nt; v++) {
      const double range = info.workUpper_[v] - info.workLower_[v];
      // Infinite ranges compare equal; NaN from inf - inf on both sides is accepted.
      if (info.workRange_[v] != range && !(std::isnan(range) && std::isnan(info.workRange_[v]))) {
        hgLogDev(log, HgLogType::kError, "For variable %d, info.workRange_ should be %g = %g - %g but is %g\n", v,
                 range, info.workUpper_[v], info.workLower_[v], info.workRange_[v]);
        return false;
      }
    }
  }
  const bool primal_phase1 = algorithm == SimplexAlgorithm::kPrimal && phase == kSolvePhase1;
  // The costs are comparable only if nothing has altered them on purpose: perturbation, shifts, or
  // the primal phase 1 costs, which stand for infeasibility and not for the objective. The
  // comparison is also skipped once the model is found infeasible.
  if (!info.costs_perturbed && !info.costs_shifted && !primal_phase1 && model_status_ != HgModelStatus::kInfeasible) {
    const double sense = static_cast<double>(lp_.sense_);
    for (int j = 0; j < nc; j++) {
      // Work costs are those of a minimisation, so the LP's cost is multiplied by the objective
      // sense: with a sense of -1 a column cost of 3 has to appear as -3.
      if (info.workCost_[j] != sense * lp_.col_cost_[j]) {
        hgLogDev(log, HgLogType::kError, "For col %d, info.workCost_ should be %g but is %g\n", j,
                 sense * lp_.col_cost_[j], info.workCost_[j]);
        return false;
      }
    }
    for (int i = 0; i < nr; i++) {
      // Row variables do not appear in the objective, so their unperturbed cost is zero.
      if (info.workCost_[nc + i] != 0) {
        hgLogDev(log, HgLogType::kError, "For row %d, info.workCost_ should be zero but is %g\n", i,
                 info.workCost_[nc + i]);
        return false;
      }
    }
  }
  return true;
}

// Checks one variable's move and value against its work bounds. Unlike debugNonbasicMove() it uses
// the bounds the engine is working with and also requires the value to lie exactly on the bound
// that the move implies. The index must be valid and the arrays must cover it, which
// debugOkForSolve() makes sure of before calling.
bool SimplexDataK::debugOneNonbasicMoveVsWorkArraysOk(int var) const {
  if (!basis_.nonbasicFlag_[var]) return true;
  const HgLogOptions& log = options_->log_options;
  const int nc = lp_.num_col_;
  const double lower = info_.workLower_[var], upper = info_.workUpper_[var], value = info_.workValue_[var];
  const int move = basis_.nonbasicMove_[var];
  const bool lo_inf = lowerInfinite(lower), up_inf = hg_isInfinity(upper);
  if (lo_inf && up_inf) {
    if (move != 0) {
      hgLogDev(log, HgLogType::kError,
               "Free variable %d (lp.num_col_ = %d) [%11g, %11g, %11g] so nonbasic move should be zero but is  %d\n",
               var, nc, lower, value, upper, move);
      return false;
    }
    if (value != 0) {
      hgLogDev(log, HgLogType::kError, "Free variable %d (lp.num_col_ = %d) so work value should be zero but is %g\n",
               var, nc, value);
      return false;
    }
    return true;
  }
  // With a single finite bound the variable can rest only there, so both the move and the value
  // are determined.
  if (lo_inf) {
    if (move == kNonbasicMoveDn) {
      if (value == upper) return true;
      hgLogDev(log, HgLogType::kError,
               "Finite upper bound and infinite lower bound variable %d (lp.num_col_ = %d) so work value should be %g "
               "but is %g\n",
               var, nc, upper, value);
      return false;
    }
    hgLogDev(log, HgLogType::kError,
             "Finite upper bound and infinite lower bound variable %d (lp.num_col_ = %d) [%11g, %11g, %11g] so "
             "nonbasic move should be down but is  %d\n",
             var, nc, lower, value, upper, move);
    return false;
  }
  if (up_inf) {
    if (move == kNonbasicMoveUp) {
      if (value == lower) return true;
      hgLogDev(log, HgLogType::kError,
               "Finite lower bound and infinite upper bound variable %d (lp.num_col_ = %d) so work value should be %g "
               "but is %g\n",
               var, nc, lower, value);
      return false;
    }
    hgLogDev(log, HgLogType::kError,
             "Finite lower bound and infinite upper bound variable %d (lp.num_col_ = %d) [%11g, %11g, %11g] so "
             "nonbasic move should be up=%2d but is  %d\n",
             var, nc, lower, value, upper, 1, move);
    return false;
  }
  // For a boxed variable the move tells which bound it rests on. With bounds [0, 4], a downward
  // move requires the value 4 and an upward move the value 0; a zero move would leave this
  // undecided and is an error.
  if (lower != upper) {
    if (move == kNonbasicMoveUp) {
      if (value == lower) return true;
      hgLogDev(log, HgLogType::kError,
               "Boxed variable %d (lp.num_col_ = %d) with kNonbasicMoveUp so work value should be %g but is %g\n", var,
               nc, lower, value);
      return false;
    }
    if (move == kNonbasicMoveDn) {
      if (value == upper) return true;
      hgLogDev(log, HgLogType::kError,
               "Boxed variable %d (lp.num_col_ = %d) with kNonbasicMoveDn so work value should be %g but is %g\n", var,
               nc, upper, value);
      return false;
    }
    hgLogDev(log, HgLogType::kError,
             "Boxed variable %d (lp.num_col_ = %d) [%11g, %11g, %11g] range %g so nonbasic move should be up/down but "
             "is  %d\n",
             var, nc, lower, value, upper, upper - lower, move);
    return false;
  }
  if (move != 0) {
    hgLogDev(log, HgLogType::kError,
             "Fixed variable %d (lp.num_col_ = %d) [%11g, %11g, %11g] so nonbasic move should be zero but is %d\n", var,
             nc, lower, value, upper, move);
    return false;
  }
  if (value != lower) {
    hgLogDev(log, HgLogType::kError,
             "Fixed variable %d (lp.num_col_ = %d) so info.work value should be %g but is %g\n", var, nc, lower, value);
    return false;
  }
  return true;
}

// Gate before a solve. At level 1 only the status flags are looked at; from level 2 the basis, the
// work arrays and the nonbasic moves follow, each relying on the ones before it, and the first
// failure ends the check.
HgDebugStatus SimplexDataK::debugOkForSolve(SimplexAlgorithm algorithm, int phase) const {
  if (options_ == nullptr || options_->debug_level < 1) return HgDebugStatus::kNotChecked;
  const HgLogOptions& log = options_->log_options;
  const SimplexStatusFlags& s = status_;
  // These four are required. Missing edge weights do not block the solve by themselves; they are
  // only mentioned when one of the four is missing as well.
  if (!s.has_basis || !s.has_ar_matrix || !s.has_nla || !s.has_invert) {
    if (!s.has_basis) hgLogDev(log, HgLogType::kError, "Not OK to solve since status.has_basis = %d\n", 0);
    if (!s.has_ar_matrix) hgLogDev(log, HgLogType::kError, "Not OK to solve since status.has_ar_matrix = %d\n", 0);
    if (!s.has_nla) hgLogDev(log, HgLogType::kError, "Not OK to solve since status.has_nla = %d\n", 0);
    if (!s.has_dual_steepest_edge_weights)
      hgLogDev(log, HgLogType::kError, "Not OK to solve since status.has_dual_steepest_edge_weights = %d\n", 0);
    if (!s.has_invert) hgLogDev(log, HgLogType::kError, "Not OK to solve since status.has_invert = %d\n", 0);
    return HgDebugStatus::kLogicalError;
  }
  if (options_->debug_level < 2) return HgDebugStatus::kOk;
  if (debugBasisConsistent() == HgDebugStatus::kLogicalError) return HgDebugStatus::kLogicalError;
  // The remaining checks index the work arrays directly, so they are left out if those arrays do
  // not cover the LP.
  if (!engineSized(*this)) return HgDebugStatus::kOk;
  if (!debugWorkArraysOk(algorithm, phase)) return HgDebugStatus::kLogicalError;
  const int nt = lp_.num_col_ + lp_.num_row_;
  for (int v = 0; v < nt; v++)
    if (!debugOneNonbasicMoveVsWorkArraysOk(v)) return HgDebugStatus::kLogicalError;
  return HgDebugStatus::kOk;
}

// Checks the set of nonbasic free variables kept beside the basis, so that it cannot drift from
// the flags unnoticed. Rows without bounds count as well as columns.
HgDebugStatus SimplexDataK::debugNonbasicFreeColumnSet(int num_free_col, const HSet& set) const {
  if (options_ == nullptr || options_->debug_level < 1 || !engineSized(*this)) return HgDebugStatus::kNotChecked;
  const HgLogOptions& log = options_->log_options;
  const int nt = lp_.num_col_ + lp_.num_row_;
  // The largest finite double, so the strict comparisons in is_free hold only for true infinities.
  // A huge finite bound does not make a variable free here.
  const double big = 1.7976931348623157e308;
  auto is_free = [&](int v) { return info_.workLower_[v] < -big && info_.workUpper_[v] > big; };
  int num_free = 0, num_nonbasic_free = 0;
  for (int v = 0; v < nt; v++) {
    if (!is_free(v)) continue;
    num_free++;
    if (basis_.nonbasicFlag_[v]) num_nonbasic_free++;
  }
  if (num_free != num_free_col) {
    hgLogDev(log, HgLogType::kInfo, "NonbasicFreeColumnData: Number of free columns should be %d, not %d\n", num_free,
             num_free_col);
    return HgDebugStatus::kLogicalError;
  }
  // Without free variables there is nothing for the set to hold, so it is not looked at.
  if (num_free_col == 0) return HgDebugStatus::kOk;
  // The set's own consistency is tested before its count and entries are used below.
  if (!set.debug()) {
    hgLogDev(log, HgLogType::kInfo, "NonbasicFreeColumnData: HSet error\n");
    return HgDebugStatus::kLogicalError;
  }
  if (set.count() != num_nonbasic_free) {
    hgLogDev(log, HgLogType::kInfo, "NonbasicFreeColumnData: Set should have %d entries, not %d\n", num_nonbasic_free,
             set.count());
    return HgDebugStatus::kLogicalError;
  }
  // With the count already equal to the number of nonbasic free variables, it is enough to check
  // that each entry is one of them: if the entries are distinct, none can be missing.
  for (int k = 0; k < set.count(); k++) {
    const int v = set.entry()[k];
    // The range test has to come first, since the later conditions use v as an index. The message
    // needs the same guard and prints -1 and zero bounds for an entry out of range.
    if (v < 0 || v >= nt || !basis_.nonbasicFlag_[v] || !is_free(v)) {
      const bool in_range = v >= 0 && v < nt;
      hgLogDev(log, HgLogType::kInfo,
               "NonbasicFreeColumnData: Variable %d in nonbasic free set has nonbasicFlag = %d and bounds [%g, %g]\n",
               v, in_range ? static_cast<int>(basis_.nonbasicFlag_[v]) : -1, in_range ? info_.workLower_[v] : 0.0,
               in_range ? info_.workUpper_[v] : 0.0);
      return HgDebugStatus::kLogicalError;
    }
  }
  return HgDebugStatus::kOk;
}

// Measures how far the stored edge weights have drifted from recomputed ones. A non-negative
// argument replaces the debug level from the options. Level 2 samples a few rows, higher levels
// recompute the weights of all rows at much greater cost.
HgDebugStatus SimplexDataK::debugDualSteepestEdgeWeights(int alt_debug_level) {
  if (options_ == nullptr) return HgDebugStatus::kNotChecked;
  const int level = alt_debug_level >= 0 ? alt_debug_level : options_->debug_level;
  const int nr = lp_.num_row_;
  // Nothing to compare without rows or without a factor to recompute the weights with.
  if (level < 2 || nr <= 0 || !status_.has_invert || static_cast<int>(dual_edge_weight_.size()) < nr)
    return HgDebugStatus::kNotChecked;
  double norm = 0, error = 0;
  int num_checked;
  if (level == 2) {
    for (int r = 0; r < nr; r++) norm += std::fabs(dual_edge_weight_[r]);
    // About a tenth of the rows, but at least one and at most ten: 5 rows give 1 check, 37 give 3,
    // and 250 give 10.
    num_checked = nr >= 100 ? 10 : std::max(1, nr / 10);
    HVector row_ep;
    row_ep.setup(nr);
    for (int k = 0; k < num_checked; k++) {
      // Rows are drawn with repetition, so one row may be checked twice. With a single row no
      // number is drawn.
      const int r = nr == 1 ? 0 : random_.integer(nr);
      const double computed = computeDualSteepestEdgeWeight(r, row_ep);
      error += std::fabs(dual_edge_weight_[r] - computed);
    }
  } else {
    num_checked = nr;
    // The full recomputation writes into dual_edge_weight_, so the weights and their status flag
    // are saved and then put back. Without this, turning on the check would change the weights the
    // solver goes on to use.
    const std::vector<double> saved = dual_edge_weight_;
    const bool saved_flag = status_.has_dual_steepest_edge_weights;
    computeDualSteepestEdgeWeights();
    for (int r = 0; r < nr; r++) {
      norm += std::fabs(dual_edge_weight_[r]);
      error += std::fabs(saved[r] - dual_edge_weight_[r]);
    }
    dual_edge_weight_ = saved;
    status_.has_dual_steepest_edge_weights = saved_flag;
  }
  // If the norm is zero the plain error is used, which avoids dividing by zero.
  const double relative = norm > 0 ? error / norm : error;
  // A message needs an error more than ten times the last one reported: after 1e-5 the next must
  // exceed 1e-4. The large-error result lies inside this branch, so it too is returned only when
  // the error has grown that much and is above 1e-3.
  if (relative > 10 * debug_max_relative_dse_weight_error_) {
    hgLogDev(options_->log_options, HgLogType::kInfo,
             "Call %2d; Tick %8d: debugDualSteepestEdgeWeights   Iteration %5d: Checked %2d weights: error = %10.4g; "
             "norm = %10.4g; relative error = %10.4g\n",
             debug_solve_call_num_, debug_initial_build_synthetic_tick_, iteration_count_, num_checked, error, norm,
             relative);
    debug_max_relative_dse_weight_error_ = relative;
    if (relative > 1e-3) return HgDebugStatus::kLargeError;
  }
  return HgDebugStatus::kOk;
}

// The message is ignored; the level of -1 selects the debug level from the options.
HgDebugStatus SimplexDataK::devDebugDualSteepestEdgeWeights(const std::string&) {
  return debugDualSteepestEdgeWeights(-1);
}

// Shows how the duals have changed since a baseline. A call with initialise stores the current
// duals and returns; a later call compares with them and logs the differences. That comparison
// leaves the stored nonbasic entries as they are, so a new baseline needs another call with
// initialise.
HgDebugStatus SimplexDataK::debugComputeDual(bool initialise) const {
  if (!engineSized(*this)) return HgDebugStatus::kNotChecked;
  const int nt = lp_.num_col_ + lp_.num_row_;
  std::lock_guard<std::mutex> lock(debug_mutex);
  if (initialise) {
    previous_dual.assign(info_.workDual_.begin(), info_.workDual_.begin() + nt);
    return HgDebugStatus::kOk;
  }
  // Variables without a stored value are compared with zero, so a call without a baseline reports
  // the duals themselves as changes.
  if (static_cast<int>(previous_dual.size()) < nt) previous_dual.resize(nt, 0.0);
  double max_basic_cost = 0, max_nonbasic_cost = 0;
  for (int v = 0; v < nt; v++) {
    const double c = std::fabs(info_.workCost_[v] + info_.workShift_[v]);
    if (basis_.nonbasicFlag_[v])
      max_nonbasic_cost = std::max(max_nonbasic_cost, c);
    else
      max_basic_cost = std::max(max_basic_cost, c);
  }
  // Changes below the rounding level of the costs are ignored. The limit is the mean of the
  // largest basic and nonbasic cost times 1e-16, but at least 1e-16: costs of 4000 and 6000 give
  // 5e-13.
  const double zero_delta = std::max(1e-16, (max_basic_cost + max_nonbasic_cost) * 0.5 * 1e-16);
  const double tol_d = options_->dual_feasibility_tolerance;
  std::vector<double> delta(nt, 0.0);
  int num_delta = 0, num_sign_change = 0;
  for (int v = 0; v < nt; v++) {
    if (!basis_.nonbasicFlag_[v]) {
      // Basic variables have a zero dual, so one that turns nonbasic later is compared with zero
      // and not with an outdated value.
      previous_dual[v] = 0;
      continue;
    }
    const double before = previous_dual[v], now = info_.workDual_[v];
    if (std::fabs(now - before) < zero_delta) continue;
    delta[v] = now - before;
    num_delta++;
    // A sign change counts only if both values exceed the feasibility tolerance, as a flip between
    // 1e-9 and -1e-9 is mere rounding noise.
    if (std::fabs(before) > tol_d && std::fabs(now) > tol_d && before * now < 0) num_sign_change++;
  }
  if (num_delta) {
    inner_log_d(hgFormatToString("debugComputeDual Iteration %d: Number of dual sign changes = %d", iteration_count_,
                                 num_sign_change)
                    .c_str());
    inner_log_d(hgFormatToString("   |cB| = %g; |cN| = %g; zero delta dual = %g", max_basic_cost, max_nonbasic_cost,
                                 zero_delta)
                    .c_str());
    analyseVectorValues(&options_->log_options, "Delta duals", nt, delta, false, "Unknown");
  }
  return HgDebugStatus::kOk;
}

HgDebugStatus SimplexDataK::debugSimplexDualInfeasible(const std::string& message, bool force) {
  // Has to run before the message is built, so that the figures read from info_ belong to the
  // current duals. The return value is kOk whatever is found; the caller learns of infeasibilities
  // from info_ and the log.
  computeSimplexDualInfeasible();
  if (info_.num_dual_infeasibilities > 0 || force)
    inner_log_d(hgFormatToString("Iteration %6d: %s num / max / sum dual infeasibilities is %d / %g / %g",
                                 iteration_count_, message.c_str(), info_.num_dual_infeasibilities,
                                 info_.max_dual_infeasibility, info_.sum_dual_infeasibilities)
                    .c_str());
  return HgDebugStatus::kOk;
}

// Tells whether the model status still holds for the original problem, given which data the solver
// has altered. An optimum depends on costs and bounds, so neither may be modified.
bool SimplexDataK::debugNoShiftsOrPerturbations() const {
  const bool costs = info_.costs_shifted || info_.costs_perturbed;
  const bool bounds = info_.bounds_shifted || info_.bounds_perturbed;
  switch (model_status_) {
    case HgModelStatus::kOptimal: return !costs && !bounds;
    // Primal infeasibility follows from the bounds and constraints alone, so altered costs do not
    // matter.
    case HgModelStatus::kInfeasible: return !bounds;
    // This conclusion rests on dual infeasibility, which depends on the costs, so here they are
    // what must be unaltered.
    case HgModelStatus::kUnboundedOrInfeasible: return !costs;
    default: return true;
  }
}

// ----------------------------------------------------------------------------------------------
// Failed passes of the dual ratio test

void debugDualChuzcFailNorms(int work_count, const std::vector<std::pair<int, double>>& work_data,
                             double& work_data_norm, int num_var, const double* work_dual, double& work_dual_norm) {
  // Both results are Euclidean norms and are overwritten, whatever the caller passed in. Candidate
  // entries of 3 and 4 give a data norm of 5, and no entries give 0.
  work_data_norm = 0;
  for (int k = 0; k < work_count && k < static_cast<int>(work_data.size()); k++)
    work_data_norm += work_data[k].second * work_data[k].second;
  work_data_norm = std::sqrt(work_data_norm);
  work_dual_norm = 0;
  // The pointer carries no length, so the caller must supply at least num_var values.
  for (int v = 0; v < num_var; v++) work_dual_norm += work_dual[v] * work_dual[v];
  work_dual_norm = std::sqrt(work_dual_norm);
}

namespace {

// Shared report for the three failures of the ratio test below: the reason, the caller's line on
// the step lengths, then the norms that show the scale of the data. A kOk means that the report
// was written, not that the ratio test succeeded. With force it is written at any debug level.
HgDebugStatus dualChuzcFail(const HgOptions& options, const char* what, const std::string& theta_line, int work_count,
                            const std::vector<std::pair<int, double>>& work_data, int num_var,
                            const double* work_dual, bool force) {
  if (options.debug_level < 2 && !force) return HgDebugStatus::kNotChecked;
  const HgLogOptions& log = options.log_options;
  hgLogDev(log, HgLogType::kInfo, "%s", what);
  hgLogDev(log, HgLogType::kInfo, "%s", theta_line.c_str());
  double data_norm = 0, dual_norm = 0;
  debugDualChuzcFailNorms(work_count, work_data, data_norm, num_var, work_dual, dual_norm);
  hgLogDev(log, HgLogType::kInfo, "DualChuzC:     workDataNorm = %g; workDualNorm = %g\n", data_norm, dual_norm);
  return HgDebugStatus::kOk;
}

}  // namespace

// For a pass that no longer makes progress. This is the only one of the three reports that
// includes the remaining step, which shows how much was left to cover when the search stalled.
HgDebugStatus debugDualChuzcFailQuad0(const HgOptions& options, int work_count,
                                      const std::vector<std::pair<int, double>>& work_data, int num_var,
                                      const double* work_dual, double select_theta, double remain_theta, bool force) {
  return dualChuzcFail(options, "DualChuzC:     No change in loop 2 so return error\n",
                       hgFormatToString("DualChuzC:     workCount = %d; selectTheta=%g; remainTheta=%g\n", work_count,
                                        select_theta, remain_theta),
                       work_count, work_data, num_var, work_dual, force);
}

// For a search that ends without forming a group of candidates to choose from; the number of
// candidates and the step reached are logged.
HgDebugStatus debugDualChuzcFailQuad1(const HgOptions& options, int work_count,
                                      const std::vector<std::pair<int, double>>& work_data, int num_var,
                                      const double* work_dual, double select_theta, bool force) {
  return dualChuzcFail(options, "DualChuzC:     No group identified in quad search so return error\n",
                       hgFormatToString("DualChuzC:     workCount = %d; selectTheta=%g\n", work_count, select_theta),
                       work_count, work_data, num_var, work_dual, force);
}

// The counterpart for the search based on a heap, when the heap holds no candidate.
HgDebugStatus debugDualChuzcFailHeap(const HgOptions& options, int work_count,
                                     const std::vector<std::pair<int, double>>& work_data, int num_var,
                                     const double* work_dual, double select_theta, bool force) {
  return dualChuzcFail(options, "DualChuzC:     No entries in heap so return error\n",
                       hgFormatToString("DualChuzC:     workCount = %d; selectTheta=%g\n", work_count, select_theta),
                       work_count, work_data, num_var, work_dual, force);
}

}  // namespace vavo
