// The one entry of a plain LP solve and the driver around the simplex engine.
#include <cmath>
#include <exception>

#include "vavo/io/HgIO.hpp"
#include "vavo/lp_data/HgSolution.hpp"
#include "vavo/lp_data/HgSolutionDebug.hpp"
#include "vavo/simplex/SimplexDataK.hpp"

namespace vavo {

namespace {

// Error for sizes, indices or values the solvers cannot take; Warning (with model status Infeasible)
// when some lower bound exceeds its upper bound; Ok otherwise.
HgStatus checkLpData(const HgLp& lp, const HgOptions& options, HgModelStatus& model_status) {
  // The order of the checks matters: sizes first, then matrix starts, then indices, then values,
  // because each later step reads arrays through what the earlier one accepted.
  const HgLogOptions& lo = options.log_options;
  if (!lpDimensionsOk("solveLp", lp, lo)) return HgStatus::Error;
  // solveLp converts a row-wise matrix only when its starts and indices pass their checks, so a
  // matrix that still is not column-wise here is refused rather than converted.
  if (!lp.a_matrix_.isColwise()) {
    hgLogUser(lo, HgLogType::kError, "solveLp: the constraint matrix must be column-wise\n");
    return HgStatus::Error;
  }
  if (lp.a_matrix_.assessStart(lo) == HgStatus::Error || lp.a_matrix_.assessIndexBounds(lo) == HgStatus::Error)
    return HgStatus::Error;
  const int nnz = lp.a_matrix_.numNz();
  for (int k = 0; k < nnz; k++)
    if (!std::isfinite(lp.a_matrix_.value_[k])) {
      hgLogUser(lo, HgLogType::kError, "solveLp: matrix entry %d is %g\n", k, lp.a_matrix_.value_[k]);
      return HgStatus::Error;
    }
  if (!std::isfinite(lp.offset_)) {
    hgLogUser(lo, HgLogType::kError, "solveLp: objective offset is %g\n", lp.offset_);
    return HgStatus::Error;
  }
  // Crossed bounds are only noted, so that an unusable value further on still wins: column 0 with
  // [2, 1] followed by a NaN cost in column 1 ends as Error, not as infeasible.
  bool inconsistent = false;
  // Columns come first and rows after them in one numbering: with 3 columns and 2 rows, v = 4 is
  // row 1.
  for (int v = 0; v < lp.num_col_ + lp.num_row_; v++) {
    const bool is_col = v < lp.num_col_;
    const int i = is_col ? v : v - lp.num_col_;
    const double l = is_col ? lp.col_lower_[i] : lp.row_lower_[i];
    const double u = is_col ? lp.col_upper_[i] : lp.row_upper_[i];
    if (is_col && !std::isfinite(lp.col_cost_[i])) {
      hgLogUser(lo, HgLogType::kError, "solveLp: column %d has cost %g\n", i, lp.col_cost_[i]);
      return HgStatus::Error;
    }
    // An infinite bound is accepted only on its own side. A lower bound of +infinity or an upper
    // bound of -infinity leaves no finite value, and is an Error rather than a crossed pair.
    if (std::isnan(l) || std::isnan(u) || l == kHgInf || u == -kHgInf) {
      hgLogUser(lo, HgLogType::kError, "solveLp: %s %d has bounds [%g, %g]\n", is_col ? "column" : "row", i, l, u);
      return HgStatus::Error;
    }
    if (l > u) inconsistent = true;
  }
  if (inconsistent) {
    hgLogUser(lo, HgLogType::kWarning, "solveLp: some lower bound exceeds its upper bound: the LP is infeasible\n");
    model_status = HgModelStatus::kInfeasible;
    return HgStatus::Warning;
  }
  return HgStatus::Ok;
}

}  // namespace

bool useIpm(const std::string& s) { return s == kIpmString || s == kZipoString || s == kIpcxString; }
bool usePdlp(const std::string& s) { return s == kPdlpString || s == kDaVivuString; }
bool useZipo(const HgOptions&, const std::string&, const HgLp&, bool) { return false; }

// Resets the results in so, checks the data, then takes one route: the closed-form solve when
// nothing links the columns, the interior point solver, a first-order solver, or the simplex for
// any other solver name. The simplex also takes over when the interior point run ends without a
// usable status. The answer is left in so; the return value tells only how the call went.
HgStatus solveLp(HgLpSolverObject& so, const std::string& message) {
  HgStatus return_status = HgStatus::Ok;
  HgOptions& options = so.options_;
  HgLp& lp = so.lp_;
  resetModelStatusAndHgInfo(so);
  hgLogDev(options.log_options, HgLogType::kDetailed, "%s\n", message.c_str());
  // Data that would corrupt the solvers are refused here, whatever the debug level.
  if (lp.a_matrix_.isRowwise() && lp.a_matrix_.assessStart(options.log_options) == HgStatus::Ok &&
      lp.a_matrix_.assessIndexBounds(options.log_options) == HgStatus::Ok)
    lp.a_matrix_.ensureColwise();
  const HgStatus data_status = checkLpData(lp, options, so.model_status_);
  // For crossed bounds the infeasible model status is already the full answer, so the Warning
  // becomes Ok and no solver is started.
  if (data_status != HgStatus::Ok) return data_status == HgStatus::Warning ? HgStatus::Ok : data_status;
  if (options.debug_level > 0) {
    return_status = interpretCallStatus(options.log_options, assessLp(lp, options), HgStatus::Ok, "assessLp");
    if (return_status == HgStatus::Error) return return_status;
  }
  const bool use_ipm = useIpm(options.solver) || options.run_centring;
  bool simplex_ran = false;
  bool first_order_ran = false;
  // This test precedes the choice of solver, so the solver option has no influence on such an LP,
  // and solveLpSimplex, which refuses an LP without rows, is not reached with one.
  if (lp.num_row_ == 0 || lp.a_matrix_.numNz() == 0) {
    return_status = interpretCallStatus(options.log_options, solveUnconstrainedLp(so), return_status,
                                        "solveUnconstrainedLp");
    if (return_status == HgStatus::Error) return return_status;
  } else if (use_ipm) {
    so.sub_solver_call_time_.call_counts[kSubSolverIpm]++;
    // The negated start time is stored and the end time added later: a start at 3.0 and an end at
    // 5.5 leave 2.5. The assignment replaces an earlier time, while the call count accumulates.
    so.sub_solver_call_time_.times[kSubSolverIpm] = -so.timer_.read(so.timer_.run_clock);
    HgStatus status;
    // An exception is turned into an Error status here, so that control still reaches the
    // statement that closes the timing.
    try {
      status = solveLpIpcx(so);
    } catch (const std::exception& e) {
      hgLogDev(options.log_options, HgLogType::kError, "Exception %s in solveLpIpcx\n", e.what());
      status = HgStatus::Error;
    }
    so.sub_solver_call_time_.times[kSubSolverIpm] += so.timer_.read(so.timer_.run_clock);
    return_status = interpretCallStatus(options.log_options, status, return_status, "solveLpIpcx");
    if (return_status == HgStatus::Error) return return_status;
    // Unknown is unwelcome in any case; "unbounded or infeasible" only when the options do not
    // allow it as a final answer.
    const bool unwelcome = so.model_status_ == HgModelStatus::kUnknown ||
                           (so.model_status_ == HgModelStatus::kUnboundedOrInfeasible &&
                            !options.allow_unbounded_or_infeasible);
    if (unwelcome) {
      hgLogUser(options.log_options, HgLogType::kWarning,
                "Unwelcome IPM status of %s: basis is %svalid; solution is %svalid; run_crossover is <%s>",
                utilModelStatusToString(so.model_status_).c_str(), so.basis_.valid ? "" : "not ",
                so.solution_.value_valid ? "" : "not ",
                options.run_centring ? kHgFalseString.c_str() : options.run_crossover.c_str());
      // Any crossover setting other than off leads to the simplex clean-up. A centring run is
      // excluded, since a simplex solve would replace the point it was run for.
      if (options.run_crossover != kHgFalseString && !options.run_centring) {
        hgLogUser(options.log_options, HgLogType::kWarning, "IPM solution is imprecise, so clean up with simplex\n");
        // Folding from Ok rather than from return_status drops a Warning of the interior point
        // run, whose model status solveLpSimplex resets and replaces.
        return_status = interpretCallStatus(options.log_options, solveLpSimplex(so), HgStatus::Ok, "solveLpSimplex");
        if (return_status == HgStatus::Error) return return_status;
        simplex_ran = true;
      } else if (so.model_status_ == HgModelStatus::kUnboundedOrInfeasible && !options.run_centring) {
        // Without crossover "infeasible or unbounded" is no answer the run may end with (an unbounded
        // LP ended in an error): the simplex tells the two apart.
        hgLogUser(options.log_options, HgLogType::kInfo, "IPM: infeasible or unbounded, so the simplex tells which\n");
        return_status = interpretCallStatus(options.log_options, solveLpSimplex(so), HgStatus::Ok, "solveLpSimplex");
        if (return_status == HgStatus::Error) return return_status;
        simplex_ran = true;
      }
    }
  } else if (usePdlp(options.solver)) {
    so.sub_solver_call_time_.call_counts[kSubSolverPdlp]++;
    so.sub_solver_call_time_.times[kSubSolverPdlp] = -so.timer_.read(so.timer_.run_clock);
    HgStatus status;
    const bool zpdh = options.solver == kPdlpString;
    try {
      status = zpdh ? solveLpZpdh(so) : solveLpDaVivu(so);
    } catch (const std::exception& e) {
      hgLogDev(options.log_options, HgLogType::kError, zpdh ? "Exception %s in solveLpZpdh\n" : "Exception %s in solveDaVivu\n",
               e.what());
      status = HgStatus::Error;
    }
    // Reached after a normal return and after a caught exception alike, so the entry does not stay
    // negative.
    so.sub_solver_call_time_.times[kSubSolverPdlp] += so.timer_.read(so.timer_.run_clock);
    return_status = interpretCallStatus(options.log_options, status, return_status, "solveLp-Pdlp");
    if (return_status == HgStatus::Error) return return_status;
    first_order_ran = true;
  } else {
    // Folding starts from Ok here too, so a Warning from assessLp is not carried into the simplex
    // result, whereas the other routes fold it in.
    return_status = interpretCallStatus(options.log_options, solveLpSimplex(so), HgStatus::Ok, "solveLpSimplex");
    if (return_status == HgStatus::Error) return return_status;
    simplex_ran = true;
  }
  // Checked before the debug comparison below, which goes through the solution's vectors.
  if (simplex_ran && !isSolutionRightSize(lp, so.solution_)) {
    hgLogUser(options.log_options, HgLogType::kError, "Inconsistent solution returned from solver\n");
    return HgStatus::Error;
  }
  // With debugging on, a model status the recomputed infeasibilities contradict is an error. The
  // first-order methods leave the information's measures unset, and against that empty record every
  // one of their answers was an error: their point's measures are taken first, so that the check
  // compares nothing the method did not report and still refuses an optimum its point contradicts.
  if (first_order_ran && options.debug_level > 0) {
    // The measures go into a copy, and the model status is copied as well, so the check leaves
    // so.info_ and so.model_status_ as the solver set them.
    HgInfo measured = so.info_;
    if (so.solution_.value_valid) measured.objective_function_value = lp.objectiveValue(so.solution_.col_value);
    getKktFailures(options, false, lp, lp.col_cost_, so.solution_, measured, true);
    HgModelStatus status = so.model_status_;
    if (debugHgSolution(message, options, lp, HgHessian(), so.solution_, so.basis_, status, measured, true) ==
        HgDebugStatus::kLogicalError)
      return HgStatus::Error;
  } else if (debugHgLpSolution(message, so) == HgDebugStatus::kLogicalError) {
    return HgStatus::Error;
  }
  return return_status;
}

HgStatus solveUnconstrainedLp(HgLpSolverObject& so) {
  return solveUnconstrainedLp(so.options_, so.lp_, so.model_status_, so.info_, so.solution_, so.basis_);
}

// Without matrix entries each column can be settled alone: its cost picks the bound it goes to.
// Rows have activity zero and are only tested against their bounds. An LP with both rows and
// entries is refused with Error, after the status and information have been reset.
HgStatus solveUnconstrainedLp(const HgOptions& options, const HgLp& lp, HgModelStatus& model_status, HgInfo& info,
                              HgSolution& solution, HgBasis& basis) {
  resetModelStatusAndHgInfo(model_status, info);
  if (lp.num_row_ > 0 && lp.a_matrix_.numNz() > 0) return HgStatus::Error;
  hgLogUser(options.log_options, HgLogType::kInfo, "Solving an unconstrained LP with %d columns\n", lp.num_col_);
  const double tp = options.primal_feasibility_tolerance, td = options.dual_feasibility_tolerance;
  solution.col_value.assign(lp.num_col_, 0.0);
  solution.col_dual.assign(lp.num_col_, 0.0);
  basis.col_status.assign(lp.num_col_, HgBasisStatus::kNonbasic);
  solution.row_value.clear();
  solution.row_dual.clear();
  basis.row_status.clear();
  info.num_primal_infeasibilities = 0;
  info.max_primal_infeasibility = 0;
  info.sum_primal_infeasibilities = 0;
  info.num_dual_infeasibilities = 0;
  info.max_dual_infeasibility = 0;
  info.sum_dual_infeasibilities = 0;
  double objective = lp.offset_;
  // The count takes only violations above the tolerance, but sum and maximum take each one, so
  // they can be positive while the count is zero. The dual counterpart below does the same.
  auto primal = [&](double pi) {
    if (pi > tp) info.num_primal_infeasibilities++;
    info.sum_primal_infeasibilities += pi;
    info.max_primal_infeasibility = std::max(info.max_primal_infeasibility, pi);
  };
  auto dual = [&](double di) {
    if (di > td) info.num_dual_infeasibilities++;
    info.sum_dual_infeasibilities += di;
    info.max_dual_infeasibility = std::max(info.max_dual_infeasibility, di);
  };
  for (int i = 0; i < lp.num_row_; i++) {
    solution.row_value.push_back(0);
    solution.row_dual.push_back(0);
    basis.row_status.push_back(HgBasisStatus::kBasic);
    const double l = lp.row_lower_[i], u = lp.row_upper_[i];
    // A row without entries has activity 0, so its violation is the distance from 0 to its
    // interval: [2, 5] gives 2 and [-5, -3] gives 3. A distance within the tolerance gives 0.
    primal(l > tp ? l : (u < -tp ? -u : 0.0));
  }
  const double s = static_cast<double>(static_cast<int>(lp.sense_));
  for (int j = 0; j < lp.num_col_; j++) {
    const double c = lp.col_cost_[j], l = lp.col_lower_[j], u = lp.col_upper_[j];
    // With the sense multiplied in, the tests below can treat d as a cost to be minimised: a
    // positive d pulls towards the lower bound, a negative one towards the upper.
    const double d = s * c;
    double value, pi = 0, di = 0;
    HgBasisStatus status;
    // Crossed bounds arrive only from direct callers, because solveLp ends before this for them.
    // The column is put on one of its bounds and the gap becomes the primal violation: [3, 1]
    // gives value 3 and violation 2.
    if (l > u) {
      if (l == kHgInf && u == -kHgInf) {
        value = 0;
        status = HgBasisStatus::kZero;
        pi = kHgInf;
        di = std::fabs(d);
      } else if (l == kHgInf) {
        value = u;
        status = HgBasisStatus::kUpper;
        pi = l - u;
        di = std::max(0.0, d);
      } else {
        value = l;
        status = HgBasisStatus::kLower;
        pi = l - u;
        di = d > 0 ? 0 : -d;
      }
    } else if (l == -kHgInf && u == kHgInf) {
      // A free column has no bound to rest on, so it stays at 0 and a cost of either sign counts
      // as a dual infeasibility of its full size.
      value = 0;
      status = HgBasisStatus::kZero;
      di = std::fabs(d);
    } else if (d >= td) {
      // The cost pulls downwards. Without a finite lower bound the upper one only supplies a
      // finite point, and d is recorded as the infeasibility: bounds (-infinity, 4] with d = 3
      // give value 4 and dual infeasibility 3, hence unbounded.
      if (l > -kHgInf) {
        value = l;
        status = HgBasisStatus::kLower;
      } else {
        value = u;
        status = HgBasisStatus::kUpper;
        di = d;
      }
    } else if (d > -td) {
      // The cost is below the tolerance in size, so either bound will do and the lower one is
      // preferred. The small cost still enters the sum and maximum, but not the count.
      if (l > -kHgInf) {
        value = l;
        status = HgBasisStatus::kLower;
      } else {
        value = u;
        status = HgBasisStatus::kUpper;
      }
      di = std::fabs(d);
    } else {
      // Mirror case of the downward pull: a missing upper bound makes -d the infeasibility, with
      // the lower bound as the point.
      if (u < kHgInf) {
        value = u;
        status = HgBasisStatus::kUpper;
      } else {
        value = l;
        status = HgBasisStatus::kLower;
        di = -d;
      }
    }
    solution.col_value[j] = value;
    // The sense factor is applied a second time, so the stored dual is s * s * c, which is c
    // itself for a factor of 1 or -1.
    solution.col_dual[j] = s * d;
    basis.col_status[j] = status;
    objective += value * c;
    primal(pi);
    dual(di);
  }
  info.objective_function_value = objective;
  solution.value_valid = true;
  solution.dual_valid = true;
  basis.valid = true;
  basis.useful = true;
  info.basis_validity = 1;
  setSolutionStatus(info);
  // Primal infeasibility is tested first: an LP with a row that excludes 0 and a column that could
  // improve forever is infeasible, not unbounded.
  if (info.num_primal_infeasibilities > 0)
    model_status = HgModelStatus::kInfeasible;
  else if (info.num_dual_infeasibilities > 0)
    model_status = HgModelStatus::kUnbounded;
  else
    model_status = HgModelStatus::kOptimal;
  return HgStatus::Ok;
}

namespace {

// Infeasibilities of the simplex point measured on the unscaled LP: the engine's working values
// and reduced costs taken back through the scale factors.
void getUnscaledInfeasibilities(const HgOptions& options, const HgScale& scale, const SimplexBasis& basis,
                                const HgSimplexInfo& simplex_info, HgInfo& info) {
  const double tp = options.primal_feasibility_tolerance, td = options.dual_feasibility_tolerance;
  info.num_primal_infeasibilities = 0;
  info.max_primal_infeasibility = 0;
  info.sum_primal_infeasibilities = 0;
  info.num_dual_infeasibilities = 0;
  info.max_dual_infeasibility = 0;
  info.sum_dual_infeasibilities = 0;
  const int nc = scale.num_col, nr = scale.num_row;
  // Positions beyond the stored factors count as scaled by 1, so an LP without scale vectors
  // passes through unchanged.
  auto col_scale = [&](int j) { return j < static_cast<int>(scale.col.size()) ? scale.col[j] : 1.0; };
  auto row_scale = [&](int i) { return i < static_cast<int>(scale.row.size()) ? scale.row[i] : 1.0; };
  for (int v = 0; v < nc + nr; v++) {
    if (basis.nonbasicFlag_[v] == kNonbasicFlagFalse) continue;
    const double lower = simplex_info.workLower_[v], upper = simplex_info.workUpper_[v];
    // Only nonbasic variables are examined, and a fixed one may have a reduced cost of either
    // sign, so it cannot be dual infeasible.
    if (lower == upper) continue;
    // Reduced costs scale opposite to values: with a cost scale of 1, a working dual of 2 becomes
    // 0.5 for a column factor of 4, but 8 for a row factor of 4.
    const double f = v < nc ? scale.cost / col_scale(v) : scale.cost * row_scale(v - nc);
    const double d = simplex_info.workDual_[v] * f;
    // Apart from free variables, the sign is judged by the allowed direction of movement: d = -0.3
    // with move 1 gives an infeasibility of 0.3, while d = 0.3 gives -0.3 and is ignored.
    const double di = lower == -kHgInf && upper == kHgInf ? std::fabs(d) : -d * basis.nonbasicMove_[v];
    if (di > 0) {
      if (di >= td) info.num_dual_infeasibilities++;
      info.max_dual_infeasibility = std::max(info.max_dual_infeasibility, di);
      info.sum_dual_infeasibilities += di;
    }
  }
  for (int i = 0; i < nr; i++) {
    const int v = basis.basicIndex_[i];
    // Values and bounds take the inverse of the factor used for the duals, up to the cost scale: a
    // row activity of 8 under a row factor of 4 is 2 in the unscaled LP.
    const double g = v < nc ? col_scale(v) : 1.0 / row_scale(v - nc);
    const double lower = simplex_info.baseLower_[i] * g, value = simplex_info.baseValue_[i] * g,
                 upper = simplex_info.baseUpper_[i] * g;
    // The tolerance is applied after unscaling, and here a violation within it becomes 0. So,
    // unlike for the duals, whatever enters the sum is also counted.
    const double pi = lower - tp > value ? lower - value : value > upper + tp ? value - upper : 0.0;
    if (pi > 0) {
      info.num_primal_infeasibilities++;
      info.max_primal_infeasibility = std::max(info.max_primal_infeasibility, pi);
      info.sum_primal_infeasibilities += pi;
    }
  }
  setSolutionStatus(info);
}

// These figures belong to the LP the engine solved last, so they may be reported only when that
// was the LP as the user gave it; otherwise getUnscaledInfeasibilities supplies them.
void copyEngineInfeasibilities(const SimplexDataK& ekk, HgInfo& info) {
  info.num_primal_infeasibilities = ekk.info_.num_primal_infeasibilities;
  info.max_primal_infeasibility = ekk.info_.max_primal_infeasibility;
  info.sum_primal_infeasibilities = ekk.info_.sum_primal_infeasibilities;
  info.num_dual_infeasibilities = ekk.info_.num_dual_infeasibilities;
  info.max_dual_infeasibility = ekk.info_.max_dual_infeasibility;
  info.sum_dual_infeasibilities = ekk.info_.sum_dual_infeasibilities;
}

int callKind(const HgOptions& options, const HgBasis& basis) {
  // Maps to the timing entries 1 to 4: 1 and 2 for strategies other than primal, 3 and 4 for
  // primal, the lower of each pair when a valid basis exists. Primal without a basis gives 4 - 0 =
  // 4.
  const int valid = basis.valid ? 1 : 0;
  return options.simplex_strategy == kSimplexStrategyPrimal ? 4 - valid : 2 - valid;
}

}  // namespace

// Moves the LP from so into the engine, solves it by one of three roads and brings it back. Each
// way out after the move has to return the LP to so.lp_ before the engine is cleared. An engine
// that already has a basis continues from it; otherwise so.basis_ is used, and failing that a
// start without a basis.
HgStatus solveLpSimplex(HgLpSolverObject& so) {
  HgOptions& options = so.options_;
  HgLp& lp = so.lp_;
  SimplexDataK& ekk = so.simplex_data_;
  HgInfo& info = so.info_;
  hgLogUser(options.log_options, HgLogType::kInfo, "LP Simplex method starts for <%s>", ekk.lp_name_.c_str());
  if (ekk.debugRetainedDataOk(lp) == HgDebugStatus::kLogicalError)
    hgLogUser(options.log_options, HgLogType::kError, "solveLpSimplex: Retained Ekk data not OK on entry\n");
  // Chosen before the basis is touched, since a repaired basis is marked valid further down and
  // would change the entry.
  const int kind = callKind(options, so.basis_);
  so.sub_solver_call_time_.times[kind] = -so.timer_.read(so.timer_.run_clock);
  // Finds the running entry by its negative time instead of recomputing the kind, because basis
  // and strategy may have changed meanwhile. Once closed, no entry is negative, and another call
  // would count nothing.
  auto closeTiming = [&]() {
    info.simplex_iteration_count = ekk.iteration_count_;
    int k = 0;
    for (int t = 1; t <= 4; t++)
      if (so.sub_solver_call_time_.times[t] < 0) k = t;
    if (k) {
      so.sub_solver_call_time_.call_counts[k]++;
      so.sub_solver_call_time_.times[k] += so.timer_.read(so.timer_.run_clock);
    }
  };
  // Does not bring the LP back: code that fails after moveLp must do that first, as clearing comes
  // next.
  auto earlyFailure = [&]() {
    closeTiming();
    ekk.clear();
    return HgStatus::Error;
  };
  // Taken before the information is reset below, so that counting goes on from the caller's
  // figure; a negative one counts as 0.
  ekk.iteration_count_ = std::max(0, info.simplex_iteration_count);
  resetModelStatusAndHgInfo(so);
  ekk.simplex_stats_.initialise(ekk.iteration_count_);
  if (lp.num_row_ <= 0) {
    hgLogUser(options.log_options, HgLogType::kError,
              "solveLpSimplex called for LP with non-positive (%d) number of constraints\n", lp.num_row_);
    return earlyFailure();
  }
  // Scaling is settled while so still owns the LP; whether the LP ends up scaled decides the road
  // taken below.
  considerScaling(options, lp);
  if (!ekk.status_.has_basis && !so.basis_.valid && so.basis_.useful) {
    // A useful basis that is not valid (alien or not square) becomes square and serves as the start.
    if (formSimplexLpBasisAndFactor(so, false) != HgStatus::Ok) return earlyFailure();
    refineBasis(lp, so.solution_, so.basis_);
    so.basis_.valid = true;
  }
  ekk.moveLp(so);
  // A basis held by the engine has precedence, so so.basis_ is not even looked at then.
  if (!ekk.status_.has_basis) {
    if (so.basis_.valid) {
      if (ekk.setBasis(so.basis_) == HgStatus::Error) {
        lp.moveBackLpAndUnapplyScaling(ekk.lp_);
        return earlyFailure();
      }
    } else {
      // Only a start without any basis may be dualized or permuted, since a given basis refers to
      // the LP's own columns and rows. With strategy 0 an LP of 5 columns is dualized from 50 rows
      // on.
      const bool dualize = options.simplex_dualize_strategy == 1 ||
                           (options.simplex_dualize_strategy == 0 && lp.num_row_ >= 10 * lp.num_col_);
      if (dualize) ekk.dualize();
      if (options.simplex_permute_strategy == 0 || options.simplex_permute_strategy == 1) ekk.permute();
    }
  }
  HgStatus call_status = HgStatus::Ok;
  HgModelStatus result_status = HgModelStatus::kNotset;
  bool copy_infeasibilities = true;
  // Solution and basis are read while the engine still holds the LP; only then is the LP moved
  // out. The engine's pointers are set last, because they must refer to the LP at its new place.
  auto transfer = [&]() {
    info.simplex_iteration_count = ekk.iteration_count_;
    info.objective_function_value = ekk.info_.primal_objective_value;
    so.solution_ = ekk.getSolution();
    so.basis_ = ekk.getHgBasis(ekk.lp_);
    info.basis_validity = 1;
    lp = std::move(ekk.lp_);
    lp.is_moved_ = false;
    ekk.setNlaPointersForLpAndScale(lp);
  };
  // Solves whatever LP the engine now holds, with the dual or the primal simplex, starting from
  // the basis of the previous solve if there is one. The callers have put the unscaled LP there
  // beforehand. Result, status and LP are transferred back before it returns.
  auto cleanupSolve = [&](bool dual, bool target_message, HgModelStatus scaled_status) {
    const int saved_strategy = options.simplex_strategy;
    const double saved_multiplier = options.dual_simplex_cost_perturbation_multiplier;
    const int saved_weight = ekk.info_.dual_edge_weight_strategy;
    if (dual) {
      if (options.simplex_strategy != kSimplexStrategyDual)
        hgLogDev(options.log_options, HgLogType::kInfo, "Forcing change from %s to %s\n",
                 SimplexDataK::simplexStrategyToString(options.simplex_strategy).c_str(),
                 SimplexDataK::simplexStrategyToString(kSimplexStrategyDual).c_str());
      options.simplex_strategy = kSimplexStrategyDual;
      // Exact steepest edge weights for an arbitrary starting basis would need a solve per row, so
      // a basis without stored weights is priced with Devex, which can start from simple reference
      // weights.
      if ((ekk.status_.has_basis || so.basis_.valid) && !ekk.status_.has_dual_steepest_edge_weights)
        ekk.info_.dual_edge_weight_strategy = kSimplexEdgeWeightStrategyDevex;
    } else {
      options.simplex_strategy = kSimplexStrategyPrimal;
      if (target_message)
        hgLogDev(options.log_options, HgLogType::kInfo,
                 "solveLpSimplex: Calling primal simplex after scaled_model_status == HgModelStatus::kObjectiveTarget: "
                 "solve = %d; tick = %d; iter = %d\n",
                 ekk.debug_solve_call_num_, static_cast<int>(ekk.total_synthetic_tick_), ekk.iteration_count_);
    }
    // Phase 2 is forced for a clean-up that follows a scaled solve, but not on road C, where no
    // scaled solve came first, nor after a stop at the objective target.
    const bool force_phase2 = options.simplex_unscaled_solution_strategy != 2 && !target_message;
    call_status = ekk.solve(force_phase2);
    // A dual objective is a bound only at a dual feasible point, so a new stop at the objective
    // bound with dual infeasibilities left proves nothing, and the primal simplex goes on from
    // there.
    if (scaled_status != HgModelStatus::kObjectiveBound && ekk.model_status_ == HgModelStatus::kObjectiveBound &&
        ekk.info_.num_dual_infeasibilities >= 1) {
      options.simplex_strategy = kSimplexStrategyPrimal;
      call_status = ekk.solve(force_phase2);
    }
    // options refers to the caller's own settings, so the temporary strategy is undone whatever
    // the solve returned.
    options.simplex_strategy = saved_strategy;
    options.dual_simplex_cost_perturbation_multiplier = saved_multiplier;
    ekk.info_.dual_edge_weight_strategy = saved_weight;
    result_status = ekk.model_status_;
    transfer();
  };

  // Set when the information already holds the unscaled measures of road B, which the engine's
  // figures for the scaled LP must not overwrite.
  bool finish_without_copy = false;
  if (!lp.is_scaled_ && !ekk.lp_.is_scaled_) {
    // Road A: the LP is solved as it stands.
    call_status = ekk.solve(false);
    // Undone in the reverse order of application, as the permutation was laid over the dualized
    // LP.
    ekk.unpermute();
    ekk.undualize();
    // With a cost scale in use only the rescaled objective is logged, 80 with factor 3 giving 10,
    // and the call ends in Error without a model status. The transfer below still returns the LP.
    if (options.cost_scale_factor != 0) {
      hgLogDev(options.log_options, HgLogType::kInfo, "Objective = %11.4g\n",
               std::pow(2.0, -options.cost_scale_factor) * ekk.info_.dual_objective_value);
      ekk.model_status_ = HgModelStatus::kNotset;
      result_status = HgModelStatus::kNotset;
      call_status = HgStatus::Error;
    } else {
      result_status = ekk.model_status_;
    }
    transfer();
  } else if (options.simplex_unscaled_solution_strategy != 2) {
    // Road B: solve the scaled LP, then judge the result on the unscaled one.
    call_status = ekk.solve(false);
    ekk.unpermute();
    ekk.undualize();
    if (options.cost_scale_factor != 0 || call_status == HgStatus::Error) {
      if (options.cost_scale_factor != 0) {
        hgLogDev(options.log_options, HgLogType::kInfo, "Objective = %11.4g\n",
                 std::pow(2.0, -options.cost_scale_factor) * ekk.info_.dual_objective_value);
        ekk.model_status_ = HgModelStatus::kNotset;
      }
      // The LP goes back to so and loses its scaling before earlyFailure clears the engine.
      lp.moveBackLpAndUnapplyScaling(ekk.lp_);
      return earlyFailure();
    }
    const HgModelStatus scaled = ekk.model_status_;
    info.objective_function_value = ekk.info_.primal_objective_value;
    info.simplex_iteration_count = ekk.iteration_count_;
    // Solution and basis are copied before the LP leaves the engine. The solution is still in
    // scaled terms and is converted below with the factors kept in lp.scale_.
    so.solution_ = ekk.getSolution();
    so.basis_ = ekk.getHgBasis(ekk.lp_);
    info.basis_validity = 1;
    lp.moveBackLpAndUnapplyScaling(ekk.lp_);
    ekk.setNlaPointersForLpAndScale(lp);
    unscaleSolution(so.solution_, lp.scale_);
    getUnscaledInfeasibilities(options, lp.scale_, ekk.basis_, ekk.info_, info);
    const int np = info.num_primal_infeasibilities, nd = info.num_dual_infeasibilities;
    // A scaled optimum can miss the tolerance once unscaled: a violation of 5e-8 on a column with
    // factor 1000 becomes 5e-5, above a tolerance of 1e-7.
    const bool optimal_but_infeasible = scaled == HgModelStatus::kOptimal && np + nd > 0;
    // A target stop relies on a primal feasible point and a bound stop on a dual feasible one, so
    // only the matching kind of infeasibility puts each in doubt.
    const bool target_or_bound_infeasible = (scaled == HgModelStatus::kObjectiveTarget && np > 0) ||
                                            (scaled == HgModelStatus::kObjectiveBound && nd > 0);
    if (optimal_but_infeasible || target_or_bound_infeasible)
      hgLogDev(options.log_options, HgLogType::kInfo,
               "Scaled model status is %s: unscaled primal (%d, %g, %g) dual (%d, %g, %g) infeasibilities\n",
               utilModelStatusToString(scaled).c_str(), np, info.max_primal_infeasibility,
               info.sum_primal_infeasibilities, nd, info.max_dual_infeasibility, info.sum_dual_infeasibilities);
    result_status = scaled;
    // Any setting besides 1 and 2 keeps the scaled verdict, with the unscaled infeasibilities
    // reported beside it.
    if (options.simplex_unscaled_solution_strategy != 1) {
      finish_without_copy = true;
    } else if (scaled == HgModelStatus::kInfeasible) {
      // The factor of the scaled basis stays; the ray queries reach it through the scale factors.
      ekk.moveLp(so);
      bool proved = false;
      std::vector<double> multipliers;
      if (ekk.dual_ray_record_.index != -1) {
        // The engine now holds the unscaled LP; the ray is checked against it with the scale factors.
        ekk.setNlaPointersForLpAndScale(ekk.lp_);
        proved = ekk.proofOfPrimalInfeasibility();
      } else if (!ekk.phase1_proof_.empty()) {
        // The primal's phase-1 multipliers are checked the same way: without them the verdict went to a
        // clean-up of the unscaled LP, whose phase 1 stopped short on rows of 1e9 terms beside free
        // columns and ended unknown beside a row that misses a column's bound by 0.25.
        ekk.setNlaPointersForLpAndScale(ekk.lp_);
        ekk.getPhase1Proof(multipliers);
        // The proof takes a vector with its nonzero positions listed: multipliers {0, 2, 0, -1}
        // give count 2 and index {1, 3}.
        HVector row_ep;
        row_ep.setup(ekk.lp_.num_row_);
        row_ep.clear();
        for (int i = 0; i < ekk.lp_.num_row_ && i < static_cast<int>(multipliers.size()); i++) {
          if (multipliers[i] == 0) continue;
          row_ep.array[i] = multipliers[i];
          row_ep.index[row_ep.count++] = i;
        }
        proved = ekk.proofOfPrimalInfeasibility(row_ep, 1, -1);
      }
      if (proved) {
        // The verdict holds for the unscaled LP, so no second solve is needed. Solution, basis and
        // measures from the scaled run stay, which is why the copy is switched off.
        lp = std::move(ekk.lp_);
        lp.is_moved_ = false;
        ekk.setNlaPointersForLpAndScale(lp);
        copy_infeasibilities = false;
      } else {
        cleanupSolve(np > 0, false, scaled);
      }
    } else if (optimal_but_infeasible || scaled == HgModelStatus::kUnboundedOrInfeasible ||
               scaled == HgModelStatus::kUnbounded || target_or_bound_infeasible) {
      ekk.moveLp(so);
      // A primal feasible point lets the primal simplex continue directly. Otherwise the dual is
      // used, except after a target stop, which goes to the primal in either case.
      if (np == 0)
        cleanupSolve(false, false, scaled);
      else if (scaled != HgModelStatus::kObjectiveTarget)
        cleanupSolve(true, false, scaled);
      else
        cleanupSolve(false, true, scaled);
    } else if (scaled == HgModelStatus::kUnknown) {
      ekk.moveLp(so);
      cleanupSolve(np > 0, false, scaled);
    } else {
      finish_without_copy = true;
    }
  } else {
    // Road C: the unscaled LP is solved directly.
    lp.moveBackLpAndUnapplyScaling(ekk.lp_);
    ekk.moveLp(so);
    cleanupSolve(true, false, HgModelStatus::kUnknown);
  }

  if (!finish_without_copy) {
    // The LP is already back in so through transfer, so clearing the engine does not lose it.
    if (call_status == HgStatus::Error) {
      so.model_status_ = result_status;
      closeTiming();
      ekk.clear();
      return HgStatus::Error;
    }
    if (copy_infeasibilities) copyEngineInfeasibilities(ekk, info);
    setSolutionStatus(info);
  }
  so.model_status_ = result_status;
  HgStatus return_status = hgStatusFromHgModelStatus(so.model_status_);
  closeTiming();
  if (return_status == HgStatus::Error) {
    ekk.clear();
    return HgStatus::Error;
  }
  ekk.setNlaPointersForLpAndScale(lp);
  // A failed check changes only the returned status: the model status and solution stay in so, and
  // the engine is not cleared.
  if (ekk.debugNlaCheckInvert("HApp: returnFromSolveLpSimplex", -1) == HgDebugStatus::kError) {
    hgLogUser(options.log_options, HgLogType::kError, "Error in basis matrix inverse after solving the LP\n");
    return_status = HgStatus::Error;
  }
  // At an optimal basis nonbasic variables sit at a bound and basic ones have zero reduced cost,
  // so the violations are set to zero without being measured.
  if (so.model_status_ == HgModelStatus::kOptimal) {
    info.num_complementarity_violations = 0;
    info.max_complementarity_violation = 0;
  }
  return return_status;
}

}  // namespace vavo
