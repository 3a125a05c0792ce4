/*
 * Solves an LP with ZPDH-C and carries the outcome back into the caller's solution, info and model
 * status. solveLpZpdh turns the options into flagged parameter arrays, has formulateLP_hg rewrite
 * the rows as equalities followed by >= rows, and then builds the scaling, matrix, problem and
 * work records in that order, since the later ones take earlier ones as input. The row permutation
 * and row kinds go along with the run, because the results are wanted in the caller's row order
 * and signs. analysePdlpSolution stands apart: it reads a finished solution and logs its
 * violations.
 */
#include "vavo/pdlp/ZpdhWrapper.hpp"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>

#include "vavo/io/HgIO.hpp"
#include "vavo/pdlp/pdlp_check.hpp"
#include "vavo/pdlp/zpdh_solver.hpp"
#include "vavo/solver/HgCallback.hpp"
#include "vavo/solver/HgTimer.hpp"

namespace vavo {

using namespace zpdh;

int getZpdhLogLevel(const HgOptions& options) {
  if (!options.output_flag) return 0;
  return options.log_dev_level ? 2 : 1;
}

// Works in three stages: classify the rows, number them with the equality block first, then copy
// the matrix under the new numbers. For rows x0 <= 3, x0 = 1 and 2 <= x1 <= 5 the kinds are LEQ,
// EQ and BOUND, so nEqs is 2, rowNewIndex is {2, 0, 1} and one slack column is added.
int formulateLP_hg(int /*log_level*/, const HgLp& lp, ZpdhFormulation& f) {
  const int n = lp.num_col_, m = lp.num_row_;
  const HgSparseMatrix& a = lp.a_matrix_;
  f.nCallerCols = n;
  f.nCols = n;
  f.nRows = m;
  f.nnz = a.numNz();
  f.nEqs = 0;
  f.offset = lp.offset_;
  // The costs are multiplied by this sign, so a maximisation is minimised with negated costs; the
  // offset above keeps the caller's sign.
  f.sense = lp.sense_ == ObjSense::kMaximize ? -1.0 : 1.0;
  f.rowKind.assign(m, EQ);
  f.rowNewIndex.assign(m, 0);
  for (int i = 0; i < m; ++i) {
    // Limits at or beyond 1e20 in magnitude count as absent, so a row with lower 2 and upper 1e30
    // is a plain GEQ row and needs no slack.
    const bool hasLower = lp.row_lower_[i] > -1e20, hasUpper = lp.row_upper_[i] < 1e20;
    if (hasLower && hasUpper && lp.row_lower_[i] == lp.row_upper_[i]) {
      f.rowKind[i] = EQ;
      f.nEqs++;
    } else if (hasLower && !hasUpper) {
      f.rowKind[i] = GEQ;
    } else if (!hasLower && hasUpper) {
      f.rowKind[i] = LEQ;
    } else {
      // A row without limits takes the slack path too: the slack takes over the missing limits, so
      // the equality a'x - s = 0 leaves a'x as free as before.
      if (!hasLower) inner_log_w(("Warning: constraint " + std::to_string(i) + " has no lower and upper bound").c_str());
      f.rowKind[i] = BOUND;
      f.nCols++;
      f.nnz++;
      f.nEqs++;
    }
  }
  f.cost.resize(f.nCols);
  f.lower.resize(f.nCols);
  f.upper.resize(f.nCols);
  for (int j = 0; j < n; ++j) {
    f.cost[j] = lp.col_cost_[j] * f.sense;
    f.lower[j] = lp.col_lower_[j];
    f.upper[j] = lp.col_upper_[j];
  }
  // Slack columns follow the caller's row order. The loop that writes their matrix entries walks
  // the rows in the same order, which is what ties the bounds set here to the right column.
  int k = n;
  for (int i = 0; i < m; ++i)
    if (f.rowKind[i] == BOUND) {
      f.cost[k] = 0.0;
      f.lower[k] = lp.row_lower_[i];
      f.upper[k] = lp.row_upper_[i];
      ++k;
    }
  for (int j = 0; j < f.nCols; ++j) {
    if (f.lower[j] < -1e20) f.lower[j] = -INFINITY;
    if (f.upper[j] > 1e20) f.upper[j] = INFINITY;
  }
  f.rhs.resize(m);
  int next = 0;
  for (int i = 0; i < m; ++i)
    if (f.rowKind[i] == EQ || f.rowKind[i] == BOUND) {
      f.rowNewIndex[i] = next++;
      f.rhs[f.rowNewIndex[i]] = f.rowKind[i] == EQ ? lp.row_lower_[i] : 0.0;
    }
  for (int i = 0; i < m; ++i)
    if (f.rowKind[i] == LEQ || f.rowKind[i] == GEQ) {
      f.rowNewIndex[i] = next++;
      // A LEQ row is negated to become >=: x0 <= 3 turns into -x0 >= -3. The matrix copy flips the
      // entries of the same row, and the two must agree.
      f.rhs[f.rowNewIndex[i]] = f.rowKind[i] == LEQ ? -lp.row_upper_[i] : lp.row_lower_[i];
    }
  f.colStart.resize(f.nCols + 1);
  f.rowIndex.resize(f.nnz);
  f.value.resize(f.nnz);
  // Renumbering and sign changes leave a column's entry count as it was, so the caller's starts
  // serve for the first n columns.
  for (int j = 0; j <= n; ++j) f.colStart[j] = a.start_[j];
  for (int j = 0; j < n; ++j) {
    int pos = a.start_[j];
    // Two passes put a column's equality-block entries ahead of its inequality entries. New
    // numbers rise with the old ones within a block, so a column whose row indices ascend in the
    // caller's matrix still ascends here.
    for (int pass = 0; pass < 2; ++pass)
      for (int e = a.start_[j]; e < a.start_[j + 1]; ++e) {
        const int i = a.index_[e];
        const bool eqBlock = f.rowKind[i] == EQ || f.rowKind[i] == BOUND;
        if (eqBlock != (pass == 0)) continue;
        f.rowIndex[pos] = f.rowNewIndex[i];
        f.value[pos] = f.rowKind[i] == LEQ ? -a.value_[e] : a.value_[e];
        ++pos;
      }
  }
  k = n;
  for (int i = 0; i < m; ++i)
    if (f.rowKind[i] == BOUND) {
      const int at = f.colStart[n] + (k - n);
      f.rowIndex[at] = f.rowNewIndex[i];
      f.value[at] = -1.0;
      f.colStart[k + 1] = at + 1;
      ++k;
    }
  return 0;
}

// The flags are cleared first, so that parameters not set here are not marked as changed. In
// pdlp_off_flags, 1 turns scaling off, 2 restarts and 4 the adaptive line search: a value of 5
// switches off scaling and line search and leaves restarts alone.
void getUserParamsFromOptions(const HgOptions& options, HgTimer& /*timer*/, bool* ci, int* ip, bool* cf, double* fp) {
  for (int i = 0; i < N_INT_PARAMS; ++i) ci[i] = false;
  for (int i = 0; i < N_FLOAT_PARAMS; ++i) cf[i] = false;
  const HgLogOptions& lo = options.log_options;
  ci[N_ITER_LIM] = true;
  ip[N_ITER_LIM] = options.pdlp_iteration_limit;
  ci[N_LOG_LEVEL] = true;
  ip[N_LOG_LEVEL] = getZpdhLogLevel(options);
  ci[IF_SCALING] = true;
  ip[IF_SCALING] = 1;
  if (options.pdlp_off_flags & 1) {
    ip[IF_SCALING] = 0;
    hgLogUser(lo, HgLogType::kInfo, "PDLP: Scaling off\n");
  }
  ci[E_LINE_SEARCH_METHOD] = true;
  ip[E_LINE_SEARCH_METHOD] = 2;
  if (options.pdlp_off_flags & 4) {
    ip[E_LINE_SEARCH_METHOD] = 0;
    hgLogUser(lo, HgLogType::kInfo, "PDLP: Adaptive line search off\n");
  }
  // A kkt_tolerance other than 1e-7 overrides the three separate tolerances: 1e-4 gives 1e-4 for
  // primal, dual and gap, while 1e-7 itself reads as not set.
  const bool kkt = options.kkt_tolerance != 1e-7;
  cf[D_PRIMAL_TOL] = cf[D_DUAL_TOL] = cf[D_GAP_TOL] = true;
  fp[D_PRIMAL_TOL] = kkt ? options.kkt_tolerance : options.primal_feasibility_tolerance;
  fp[D_DUAL_TOL] = kkt ? options.kkt_tolerance : options.dual_feasibility_tolerance;
  fp[D_GAP_TOL] = kkt ? options.kkt_tolerance : options.pdlp_optimality_tolerance;
  cf[D_TIME_LIM] = true;
  fp[D_TIME_LIM] = options.time_limit;
  ci[E_RESTART_METHOD] = true;
  ip[E_RESTART_METHOD] = 1;
  if (options.pdlp_zpdhc_restart_method == 0 || (options.pdlp_off_flags & 2)) {
    ip[E_RESTART_METHOD] = 0;
    hgLogUser(lo, HgLogType::kInfo, "PDLP: Restart off\n");
  }
}

HgStatus solveLpZpdh(HgLpSolverObject& so) {
  return solveLpZpdh(so.options_, so.timer_, so.lp_, so.basis_, so.solution_, so.model_status_, so.info_,
                     so.callback_);
}

// Ok means that the solver ran to an end, not that the LP was solved; that verdict is in
// model_status.
HgStatus solveLpZpdh(const HgOptions& options, HgTimer& timer, const HgLp& lp, HgBasis& basis, HgSolution& solution,
                     HgModelStatus& model_status, HgInfo& info, HgCallback& /*callback*/) {
  resetModelStatusAndHgInfo(model_status, info);
  if (lp.a_matrix_.isRowwise()) {
    hgLogUser(options.log_options, HgLogType::kError, "ZPDH-C needs a column-wise matrix\n");
    model_status = HgModelStatus::kSolveError;
    return HgStatus::Error;
  }
  bool ci[N_INT_PARAMS];
  int ip[N_INT_PARAMS] = {};
  bool cf[N_FLOAT_PARAMS];
  double fp[N_FLOAT_PARAMS] = {};
  getUserParamsFromOptions(options, timer, ci, ip, cf, fp);
  const int logLevel = getZpdhLogLevel(options);
  if (options.output_flag) inner_log_d("Solving with ZPDH-C");
  // rc starts as failure, so a build step that stops the chain early ends as a solve error. The
  // validity flags start from the solution's own, and those go back if the solver is not reached.
  int rc = 1, status = FEASIBLE, iters = 0, valuesValid = solution.value_valid, dualsValid = solution.dual_valid;
  // Declared outside the try so that the release calls after it can reach whatever was built.
  ZPDH_SCALING* scaling = nullptr;
  ZPDH_CSC* csc = nullptr;
  ZPDH_PROBLEM* problem = nullptr;
  ZPDH_WORK* work = nullptr;
  try {
    ZpdhFormulation f;
    formulateLP_hg(logLevel, lp, f);
    // Every record is checked as it is built; whatever was built is released below.
    scaling = new (std::nothrow) ZPDH_SCALING();
    // The chain stops at the first call that returns nonzero, so no later step runs on a record
    // that could not be built.
    if (scaling && !Init_Scaling(logLevel, scaling, f.nCols, f.nRows, f.cost.data(), f.rhs.data()) &&
        !csc_create(&csc) &&
        !csc_alloc(csc, f.nRows, f.nCols, f.nnz, f.colStart.data(), f.rowIndex.data(), f.value.data())) {
      const double t0 = getTimeStamp();
      // The deadline is on getTimeStamp's clock, so the time left on the run clock is added to t0:
      // with a limit of 60 s and 12 s used it is t0 + 48.
      scaling->dDeadline = t0 + (options.time_limit - timer.read(timer.run_clock));
      PDHG_Scale_Data(logLevel, csc, 1, scaling, f.cost.data(), f.lower.data(), f.upper.data(),
                      f.rhs.data());
      const double t1 = getTimeStamp();
      if (!problem_create(&problem) &&
          !problem_alloc(problem, f.nRows, f.nCols, f.nEqs, f.cost.data(), f.offset, f.sense, csc, CSC, CSR_CSC,
                         f.rhs.data(), f.lower.data(), f.upper.data(), nullptr, nullptr) &&
          !PDHG_Create(&work, problem, scaling) && !PDHG_Alloc(work)) {
        std::copy(scaling->rowScale.begin(), scaling->rowScale.end(), work->rowScale.begin());
        std::copy(scaling->colScale.begin(), scaling->colScale.end(), work->colScale.begin());
        work->timers.dScalingTime = t1 - t0;
        work->timers.dPresolveTime = 0;
        // The loop times itself from its own start: it gets what the run's limit leaves after
        // reading, presolve and scaling (45 ms of a 0.05 s limit on pilot87).
        fp[D_TIME_LIM] = options.time_limit - timer.read(timer.run_clock);
        solution.col_value.resize(lp.num_col_);
        solution.col_dual.resize(lp.num_col_);
        solution.row_value.resize(lp.num_row_);
        solution.row_dual.resize(lp.num_row_);
        rc = LP_SolvePDHG(work, ci, ip, cf, fp, nullptr, f.nCallerCols, solution.col_value.data(),
                          solution.col_dual.data(), solution.row_value.data(), solution.row_dual.data(), &valuesValid,
                          &dualsValid, 0, nullptr, f.rowNewIndex.data(), f.rowKind.data(), &status, &iters);
      }
    }
    if (!work || !problem) hgLogUser(options.log_options, HgLogType::kError, "ZPDH-C: out of memory\n");
  } catch (const std::bad_alloc&) {
    hgLogUser(options.log_options, HgLogType::kError, "ZPDH-C: out of memory\n");
    rc = 1;
  }
  info.pdlp_iteration_count = iters;
  // Reached after an exception too, so some of these pointers may still be null.
  PDHG_Destroy(&work);
  scaling_clear(scaling);
  csc_clear(csc);
  problem_clear(problem);
  model_status = HgModelStatus::kUnknown;
  solution.value_valid = valuesValid;
  solution.dual_valid = dualsValid;
  // No simplex basis comes out of this method, and an older one must not pass as belonging to the
  // new point.
  basis.valid = false;
  if (rc) {
    model_status = HgModelStatus::kSolveError;
    return HgStatus::Error;
  }
  switch (status) {
    case OPTIMAL: model_status = HgModelStatus::kOptimal; break;
    case INFEASIBLE: model_status = HgModelStatus::kInfeasible; break;
    case UNBOUNDED: model_status = HgModelStatus::kUnbounded; break;
    case INFEASIBLE_OR_UNBOUNDED: model_status = HgModelStatus::kUnboundedOrInfeasible; break;
    case TIMELIMIT_OR_ITERLIMIT:
      // One status covers both limits, and the iteration count tells them apart: with a limit of
      // 1000, a stop at 999 or later is the iteration limit and a stop at 640 the time limit.
      model_status = iters >= ip[N_ITER_LIM] - 1 ? HgModelStatus::kIterationLimit : HgModelStatus::kTimeLimit;
      break;
    // Values that grew without bound are no point to hand back.
    case DIVERGED: solution.value_valid = solution.dual_valid = false; break;
    default: model_status = HgModelStatus::kUnknown;
  }
  // Runs last, because it takes the status and the validity flags as the switch has settled them.
  pdlpConfirmOptimal("ZPDH-C", lp, solution, options, model_status);
  return HgStatus::Ok;
}

void analysePdlpSolution(const HgOptions& options, const HgLp& lp, const HgSolution& solution) {
  const HgLogOptions& lo = options.log_options;
  const double pTol = options.primal_feasibility_tolerance, dTol = options.dual_feasibility_tolerance;
  const double sense = lp.sense_ == ObjSense::kMaximize ? -1.0 : 1.0;
  const int n = lp.num_col_, m = lp.num_row_;
  // A solution shorter than the LP has nothing to say about the missing entries.
  if (solution.col_value.size() < static_cast<size_t>(n) || solution.col_dual.size() < static_cast<size_t>(n) ||
      solution.row_value.size() < static_cast<size_t>(m) || solution.row_dual.size() < static_cast<size_t>(m)) {
    hgLogUser(lo, HgLogType::kError, "PDLP solution analysis: the solution does not match the LP's dimensions\n");
    return;
  }
  for (int j = 0; j < n; ++j) hgLogUser(lo, HgLogType::kInfo, "x[%2d] = %11.5g\n", j, solution.col_value[j]);
  for (int i = 0; i < m; ++i) hgLogUser(lo, HgLogType::kInfo, "y[%2d] = %11.5g\n", i, solution.row_dual[i]);
  int nPrimal = 0, nDual = 0;
  double sumPrimal = 0, maxPrimal = 0, sumDual = 0, maxDual = 0, maxComplementary = 0;
  // Columns and rows go through the same tests, as both have a value, a dual and two bounds.
  for (int pass = 0; pass < 2; ++pass) {
    const bool col = pass == 0;
    const int count = col ? n : m;
    for (int k = 0; k < count; ++k) {
      const double lower = col ? lp.col_lower_[k] : lp.row_lower_[k];
      const double upper = col ? lp.col_upper_[k] : lp.row_upper_[k];
      const double value = col ? solution.col_value[k] : solution.row_value[k];
      const double dual = col ? solution.col_dual[k] : solution.row_dual[k];
      double primalInfeas = 0;
      // The full distance to the bound counts once it exceeds the tolerance: with lower 0 and
      // tolerance 1e-7, -1e-6 gives 1e-6 and -5e-8 gives 0.
      if (value < lower - pTol) primalInfeas = lower - value;
      else if (value > upper + pTol) primalInfeas = value - upper;
      const double d = sense * dual;
      // With one infinite bound the midpoint lies at that infinity, so the finite bound is taken
      // as the near one: on [0, inf) a finite value stays below mid. With both infinite it is NaN,
      // but a finite value then takes the interior branch first.
      const double mid = 0.5 * (lower + upper);
      double dualInfeas;
      // In minimisation signs a dual must vanish between the bounds, be at least 0 at the lower
      // and at most 0 at the upper bound; a fixed entry may have either sign. At the lower bound,
      // d = -0.3 is an infeasibility of 0.3.
      if (value > lower + pTol && value < upper - pTol) dualInfeas = std::fabs(d);
      else if (lower >= upper) dualInfeas = 0;
      else if (value >= mid) dualInfeas = std::max(d, 0.0);
      else dualInfeas = std::max(-d, 0.0);
      if (primalInfeas > pTol) nPrimal++;
      if (dualInfeas > dTol) nDual++;
      sumPrimal += primalInfeas;
      maxPrimal = std::max(maxPrimal, primalInfeas);
      sumDual += dualInfeas;
      maxDual = std::max(maxDual, dualInfeas);
      const double r = value < mid ? std::fabs(value - lower) : std::fabs(upper - value);
      const double complementary = r * std::fabs(dual);
      // The running maximum comes first in std::max, so a NaN product (an infinite distance times
      // a zero dual, as on a free column) leaves it unchanged.
      maxComplementary = std::max(maxComplementary, complementary);
      hgLogUser(lo, HgLogType::kInfo,
                "%s %2d [%11.5g, %11.5g, %11.5g] has (primal_residual, dual) values (%11.6g, %11.6g) so "
                "complementary_violation = %11.6g\n",
                col ? "Column" : "Row   ", k, lower, value, upper, r, std::fabs(dual), complementary);
    }
  }
  hgLogUser(lo, HgLogType::kInfo, "PDLP max complementary violation = %g\n", maxComplementary);
  hgLogUser(lo, HgLogType::kInfo, "     primal infeasibilities (%d, %11.6g, %11.6g)\n", nPrimal, sumPrimal, maxPrimal);
  hgLogUser(lo, HgLogType::kInfo, "     dual   infeasibilities (%d, %11.6g, %11.6g)\n", nDual, sumDual, maxDual);
}

}  // namespace vavo
