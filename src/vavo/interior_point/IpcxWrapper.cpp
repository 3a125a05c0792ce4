/*
 * Solves an LP with the interior-point library: the LP is converted to the library's form, solved,
 * and its statuses and solution are translated back. fillInIpcxData drops free rows and adds a
 * slack column per boxed row, so the model's sizes can differ from the LP's, and the right-hand
 * sides and row types it builds are needed again when a solution is mapped back. ipcxOutcome
 * reduces the solver's statuses to a return status, a model status and the kind of solution to
 * fetch, without touching the solution itself. solveLpIpcx runs these steps in order and fetches
 * what the outcome chose.
 */
#include "vavo/interior_point/IpcxWrapper.hpp"

#include <algorithm>
#include <cmath>

#include "vavo/io/HgIO.hpp"
#include "vavo/lp_data/HgConst.hpp"
#include "vavo/solver/HgCallback.hpp"
#include "vavo/solver/HgTimer.hpp"

namespace vavo {

namespace {

// One-sided tests against the largest finite double: minus infinity and NaN fail the lower test,
// plus infinity and NaN the upper one. A lower bound of plus infinity therefore counts as finite
// here.
bool LowerFinite(double v) { return v >= -1.7976931348623157e308; }
bool UpperFinite(double v) { return v <= 1.7976931348623157e308; }

// Names the statuses that the illegal-status lists below contain. A status added to one of those
// lists needs a case here too, or its error line ends in an empty name.
const char* StatusName(ipcx::Int status) {
  switch (status) {
    case ipcx::IPCX_STATUS_optimal: return "IPCX_STATUS_optimal";
    case ipcx::IPCX_STATUS_imprecise: return "IPCX_STATUS_imprecise";
    case ipcx::IPCX_STATUS_primal_infeas: return "IPCX_STATUS_primal_infeas";
    case ipcx::IPCX_STATUS_dual_infeas: return "IPCX_STATUS_dual_infeas";
    case ipcx::IPCX_STATUS_time_limit: return "IPCX_STATUS_time_limit";
    case ipcx::IPCX_STATUS_iter_limit: return "IPCX_STATUS_iter_limit";
    case ipcx::IPCX_STATUS_no_progress: return "IPCX_STATUS_no_progress";
    case ipcx::IPCX_STATUS_failed: return "IPCX_STATUS_failed";
    case ipcx::IPCX_STATUS_debug: return "IPCX_STATUS_debug";
    default: return "";
  }
}

// Error line for the first listed value the status takes.
bool IllegalStatus(const HgOptions& options, const std::string& prefix, const char* which, ipcx::Int status,
                   std::initializer_list<ipcx::Int> values) {
  // Stops at the first match, so one call logs at most one line.
  for (ipcx::Int v : values) {
    if (status == v) {
      const std::string message = prefix + " " + which + " should not be " + StatusName(v);
      hgLogUser(options.log_options, HgLogType::kError, "%s: %s\n", "Ipm solver", message.c_str());
      return true;
    }
  }
  return false;
}

}  // namespace

// Appends one entry per row that is not free, in row order, so both vectors must be empty on entry
// and their positions equal the new row numbers of fillInIpcxData. Bounds [2, inf) give 2 and '>',
// (-inf, 7] give 7 and '<', [4, 4] gives 4 and '='. A boxed row [1, 5] gives 0 and '=', because
// its bounds move to a slack column.
void fillInRhsAndConstraints(const HgLp& lp, std::vector<double>& rhs, std::vector<char>& constraint_type) {
  for (int i = 0; i < lp.num_row_; i++) {
    const double lower = lp.row_lower_[i], upper = lp.row_upper_[i];
    const bool lf = LowerFinite(lower), uf = UpperFinite(upper);
    if (lf && !uf) {
      rhs.push_back(lower);
      constraint_type.push_back('>');
    } else if (!lf && uf) {
      rhs.push_back(upper);
      constraint_type.push_back('<');
    } else if (lower == upper) {
      rhs.push_back(upper);
      constraint_type.push_back('=');
    } else if (lf && uf) {
      rhs.push_back(0.0);
      constraint_type.push_back('=');
    }
  }
}

// Builds the column-wise model. Take three columns and rows [1, 5], free, and (-inf, 7]: the model
// has two rows and four columns, the LP's rows map to 0, -1 and 1, and column 3 has the single
// entry -1 in row 0, bounds [1, 5] and cost 0. Ai, Ax, rhs and constraint_type are appended to and
// must come in empty; the other vectors are resized. A false result still leaves the arrays
// filled, but they no longer describe the LP.
bool fillInIpcxData(const HgLp& lp, ipcx::Int& num_col, ipcx::Int& num_row, double& offset,
                    std::vector<double>& obj, std::vector<double>& col_lb, std::vector<double>& col_ub,
                    std::vector<ipcx::Int>& Ap, std::vector<ipcx::Int>& Ai, std::vector<double>& Ax,
                    std::vector<double>& rhs, std::vector<char>& constraint_type) {
  num_col = lp.num_col_;
  num_row = lp.num_row_;
  // A row whose lower bound exceeds its upper bound would become the equation a.x = 0; crossed
  // column bounds are left to the load, which refuses them.
  bool consistent = true;
  std::vector<int> boxed_rows, free_rows;
  for (int i = 0; i < lp.num_row_; i++) {
    const double lower = lp.row_lower_[i], upper = lp.row_upper_[i];
    const bool lf = LowerFinite(lower), uf = UpperFinite(upper);
    if (lf && uf && lower > upper) consistent = false;
    // An equation lands in neither list: it stays a row and needs no slack column.
    if (lf && uf && lower < upper)
      boxed_rows.push_back(i);
    else if (!lf && !uf)
      free_rows.push_back(i);
  }
  fillInRhsAndConstraints(lp, rhs, constraint_type);
  // Non-free rows keep their order under new numbers.
  std::vector<int> new_row(lp.num_row_, -1);
  int next = 0;
  for (int i = 0; i < lp.num_row_; i++) {
    const bool is_free = !LowerFinite(lp.row_lower_[i]) && !UpperFinite(lp.row_upper_[i]);
    if (!is_free) new_row[i] = next++;
  }
  const int num_boxed = static_cast<int>(boxed_rows.size());
  // Both sizes must be final before Ap is sized and before the slack columns are numbered from
  // num_col_ upwards.
  num_row -= static_cast<ipcx::Int>(free_rows.size());
  num_col += num_boxed;
  const HgSparseMatrix& a = lp.a_matrix_;
  Ap.resize(num_col + 1);
  Ap[0] = 0;
  // Counts just the entries that survive the loss of the free rows, so that Ap agrees with what
  // the loop over the entries appends. With entries in rows 0, 1 and 2 and row 1 free, the
  // column's count is 2.
  for (int j = 0; j < lp.num_col_; j++) {
    int count = 0;
    for (int k = a.start_[j]; k < a.start_[j + 1]; k++)
      if (new_row[a.index_[k]] >= 0) count++;
    Ap[j + 1] = Ap[j] + count;
  }
  for (int k = 0; k < num_boxed; k++) Ap[lp.num_col_ + k + 1] = Ap[lp.num_col_ + k] + 1;
  // With no columns start_ is not read at all.
  const int nnz = lp.num_col_ > 0 ? a.start_[lp.num_col_] : 0;
  // Walks the entries in storage order without looking at column borders. This matches Ap because
  // the columns lie one after another from position 0.
  for (int k = 0; k < nnz; k++) {
    const int r = new_row[a.index_[k]];
    if (r < 0) continue;
    Ai.push_back(r);
    Ax.push_back(a.value_[k]);
  }
  // Slack entries follow the entries of the LP's columns, in the order of boxed_rows. The bounds
  // and costs of the slack columns are filled in that same order, so the three loops must stay in
  // step.
  for (int i : boxed_rows) {
    Ai.push_back(new_row[i]);
    Ax.push_back(-1.0);
  }
  col_lb.resize(num_col);
  col_ub.resize(num_col);
  for (int j = 0; j < lp.num_col_; j++) {
    // Values beyond the finite range become true infinities, and so does a NaN bound, which fails
    // both finite tests.
    col_lb[j] = LowerFinite(lp.col_lower_[j]) ? lp.col_lower_[j] : -INFINITY;
    col_ub[j] = UpperFinite(lp.col_upper_[j]) ? lp.col_upper_[j] : INFINITY;
  }
  for (int k = 0; k < num_boxed; k++) {
    col_lb[lp.num_col_ + k] = lp.row_lower_[boxed_rows[k]];
    col_ub[lp.num_col_ + k] = lp.row_upper_[boxed_rows[k]];
  }
  // The numeric value of sense_ multiplies the offset and the costs alike, so objective values
  // from the solver carry that factor as well.
  const double sense = static_cast<int>(lp.sense_);
  offset = sense * lp.offset_;
  obj.resize(num_col);
  for (int j = 0; j < lp.num_col_; j++) obj[j] = sense * lp.col_cost_[j];
  for (int k = 0; k < num_boxed; k++) obj[lp.num_col_ + k] = 0.0;
  return consistent;
}

// Translates the options into solver parameters. The order counts: the general tolerances come
// first, kkt_tolerance may replace them, and the crossover choice at the end may replace the
// crossover tolerance once more.
ipcx::Parameters ipcxParameters(const HgOptions& options, const HgInfo& info) {
  ipcx::Parameters p;
  p.console_output = options.output_flag && options.log_to_console ? 1 : 0;
  p.debug_verbosity = options.log_dev_level == 1 ? 2 : options.log_dev_level == 3 ? 4 : 0;
  p.vavo_logging = true;
  p.timeless_log = options.timeless_log;
  // The address is stored, not a copy, so options must outlive the solver's use of these
  // parameters.
  p.log_options = &options.log_options;
  // Other strategy values keep the library's own default for dualize.
  switch (options.ipcx_dualize_strategy) {
    case 1: p.dualize = 1; break;
    case -1: p.dualize = 0; break;
    case 3: p.dualize = -2; break;
    default: break;
  }
  p.ipm_feasibility_tolerance = std::min(options.primal_feasibility_tolerance, options.dual_feasibility_tolerance);
  p.ipm_optimality_tolerance = options.ipm_optimality_tolerance;
  p.start_crossover_tolerance = options.start_crossover_tolerance;
  // The test is exact, so any other value of kkt_tolerance overrides the three separate
  // tolerances. A value of 1e-4 gives feasibility 1e-4 and both optimality and crossover start
  // 1e-5.
  if (!(options.kkt_tolerance == 1e-7)) {
    p.ipm_feasibility_tolerance = options.kkt_tolerance;
    p.ipm_optimality_tolerance = 0.1 * options.kkt_tolerance;
    p.start_crossover_tolerance = 0.1 * options.kkt_tolerance;
  }
  p.report_basis_data = (options.analysis_level & 16) != 0;
  p.time_limit = options.time_limit;
  // Iterations already counted in earlier solves of the same run use up the limit.
  const long long used = std::max(0, info.ipm_iteration_count);
  // With a limit of 100 and 30 iterations used, 70 remain. Once more are used than allowed the
  // result is negative and is passed on as such, not as zero. The subtraction is done in long long
  // and bounded from below, so the cast to the solver's integer does not wrap.
  p.ipm_iteration_limit = static_cast<ipcx::Int>(std::max<long long>(options.ipm_iteration_limit - used, -2147483647LL));
  // Centring switches the crossover off whatever run_crossover says, so that option is read in the
  // other branch alone.
  if (options.run_centring) {
    p.run_centring = 1;
    p.run_crossover = 0;
    p.start_crossover_tolerance = -1;
  } else {
    p.run_centring = 0;
    if (options.run_crossover == kHgTrueString) {
      p.run_crossover = 1;
    } else if (options.run_crossover == kHgFalseString) {
      p.run_crossover = 0;
      p.start_crossover_tolerance = -1;
    } else {
      // A text that is neither the true nor the false string leaves the choice to the solver as -1
      // and keeps the start tolerance set above.
      p.run_crossover = -1;
    }
  }
  p.max_centring_steps = options.max_centring_steps;
  p.centring_ratio_tolerance = options.centring_ratio_tolerance;
  return p;
}

// Fetches the interior point in the converted model's sizes and lets ipcxSolutionToHgSolution map
// it back to the LP. That step needs the same rhs and constraint_type that the model was loaded
// with. xl and xu are received but not handed on.
HgStatus getHgNonVertexSolution(const HgOptions& options, const HgLp& lp, ipcx::Int num_col, ipcx::Int num_row,
                                const std::vector<double>& rhs, const std::vector<char>& constraint_type,
                                const ipcx::LpSolver& lp_solver, HgSolution& solution) {
  std::vector<double> x(num_col, 0.0), xl(num_col, 0.0), xu(num_col, 0.0), zl(num_col, 0.0), zu(num_col, 0.0);
  std::vector<double> slack(num_row, 0.0), y(num_row, 0.0);
  lp_solver.GetInteriorSolution(x.data(), xl.data(), xu.data(), slack.data(), y.data(), zl.data(), zu.data());
  return ipcxSolutionToHgSolution(options, lp, rhs, constraint_type, num_col, num_row, x, slack, y, zl, zu, solution);
}

// Logs how the solver run as a whole ended and grades it: solved is Ok, stopped is a Warning, and
// the rest are Errors. errflag matters for an internal error, where it is printed, and for a
// missing model, where it selects the message.
HgStatus reportIpcxSolveStatus(const HgOptions& options, ipcx::Int solve_status, ipcx::Int errflag) {
  const HgLogOptions& lo = options.log_options;
  switch (solve_status) {
    case ipcx::IPCX_STATUS_solved:
      hgLogUser(lo, HgLogType::kInfo, "Ipm: Solved\n");
      return HgStatus::Ok;
    case ipcx::IPCX_STATUS_out_of_memory:
      hgLogUser(lo, HgLogType::kError, "Ipm: Out of memory\n");
      return HgStatus::Error;
    case ipcx::IPCX_STATUS_internal_error:
      hgLogUser(lo, HgLogType::kError, "Ipm: Internal error %d\n", errflag);
      return HgStatus::Error;
    case ipcx::IPCX_STATUS_stopped:
      hgLogUser(lo, HgLogType::kWarning, "Ipm: Stopped\n");
      return HgStatus::Warning;
    case ipcx::IPCX_STATUS_no_model:
      switch (errflag) {
        case ipcx::IPCX_ERROR_argument_null: hgLogUser(lo, HgLogType::kError, "Ipm: Invalid input - argument_null\n"); break;
        case ipcx::IPCX_ERROR_invalid_dimension:
          hgLogUser(lo, HgLogType::kError, "Ipm: Invalid input - invalid dimension\n");
          break;
        case ipcx::IPCX_ERROR_invalid_matrix: hgLogUser(lo, HgLogType::kError, "Ipm: Invalid input - invalid matrix\n"); break;
        case ipcx::IPCX_ERROR_invalid_vector: hgLogUser(lo, HgLogType::kError, "Ipm: Invalid input - invalid vector\n"); break;
        case ipcx::IPCX_ERROR_invalid_basis: hgLogUser(lo, HgLogType::kError, "Ipm: Invalid input - invalid basis\n"); break;
        default: hgLogUser(lo, HgLogType::kError, "Ipm: Invalid input - unrecognised error\n"); break;
      }
      return HgStatus::Error;
    default:
      hgLogUser(lo, HgLogType::kError, "Ipm: unrecognised solve status = %d\n", solve_status);
      return HgStatus::Error;
  }
}

// Logs and grades the status of one phase, the interior-point method or the crossover. ipcxOutcome
// looks at the result just to see whether it is Error; the finer meaning of a status is worked out
// there from the status itself.
HgStatus reportIpcxIpmCrossoverStatus(const HgOptions& options, ipcx::Int status, bool is_ipm) {
  const HgLogOptions& lo = options.log_options;
  const char* label = is_ipm ? "IPM      " : "Crossover";
  switch (status) {
    case ipcx::IPCX_STATUS_not_run:
      // A crossover that did not run is worth a warning if the options asked for it outright;
      // otherwise it passes silently. An interior-point phase that did not run gets the warning in
      // either case.
      if (is_ipm || options.run_crossover == kHgTrueString) {
        hgLogUser(lo, HgLogType::kWarning, "Ipm solver: %s not run\n", label);
        return HgStatus::Warning;
      }
      return HgStatus::Ok;
    case ipcx::IPCX_STATUS_optimal: hgLogUser(lo, HgLogType::kInfo, "Ipm: %s optimal\n", label); return HgStatus::Ok;
    case ipcx::IPCX_STATUS_imprecise:
      hgLogUser(lo, HgLogType::kWarning, "Ipm: %s imprecise\n", label);
      return HgStatus::Warning;
    case ipcx::IPCX_STATUS_primal_infeas:
      hgLogUser(lo, HgLogType::kWarning, "Ipm: %s primal infeasible\n", label);
      return HgStatus::Warning;
    case ipcx::IPCX_STATUS_dual_infeas:
      hgLogUser(lo, HgLogType::kWarning, "Ipm: %s dual infeasible\n", label);
      return HgStatus::Warning;
    // Graded Ok although a warning is logged; ipcxOutcome is what turns an interrupted
    // interior-point phase into kInterrupt.
    case ipcx::IPCX_STATUS_user_interrupt:
      hgLogUser(lo, HgLogType::kWarning, "Ipm: %s user interrupt\n", label);
      return HgStatus::Ok;
    case ipcx::IPCX_STATUS_time_limit:
      hgLogUser(lo, HgLogType::kWarning, "Ipm: %s reached time limit\n", label);
      return HgStatus::Warning;
    case ipcx::IPCX_STATUS_iter_limit:
      hgLogUser(lo, HgLogType::kWarning, "Ipm: %s reached iteration limit\n", label);
      return HgStatus::Warning;
    case ipcx::IPCX_STATUS_no_progress:
      hgLogUser(lo, HgLogType::kWarning, "Ipm: %s no progress\n", label);
      return HgStatus::Warning;
    case ipcx::IPCX_STATUS_failed: hgLogUser(lo, HgLogType::kError, "Ipm: %s failed\n", label); return HgStatus::Error;
    case ipcx::IPCX_STATUS_debug: hgLogUser(lo, HgLogType::kError, "Ipm: %s debug\n", label); return HgStatus::Error;
    default: hgLogUser(lo, HgLogType::kError, "Ipm: %s unrecognised status\n", label); return HgStatus::Error;
  }
}

// Hands is_error back so that a caller can log and branch in one condition. A negative value means
// there is no number to print and is left out of the message.
bool ipcxStatusError(bool is_error, const HgOptions& options, const std::string& solver_name,
                     const std::string& message, int value) {
  if (is_error) {
    if (value < 0)
      hgLogUser(options.log_options, HgLogType::kError, "%s: %s\n", solver_name.c_str(), message.c_str());
    else
      hgLogUser(options.log_options, HgLogType::kError, "%s: %s %d\n", solver_name.c_str(), message.c_str(), value);
  }
  return is_error;
}

// True when a phase reports something that contradicts a solved run. Infeasibility is a proper
// answer of the interior-point phase but not of the crossover, so it appears in the second list
// alone. The crossover is not examined once the first status has failed.
bool illegalIpcxSolvedStatus(const ipcx::Info& info, const HgOptions& options) {
  using namespace ipcx;
  return IllegalStatus(options, "solved ", "status_ipm", info.status_ipm,
                       {IPCX_STATUS_time_limit, IPCX_STATUS_iter_limit, IPCX_STATUS_no_progress, IPCX_STATUS_failed,
                        IPCX_STATUS_debug}) ||
         IllegalStatus(options, "solved ", "status_crossover", info.status_crossover,
                       {IPCX_STATUS_primal_infeas, IPCX_STATUS_dual_infeas, IPCX_STATUS_time_limit,
                        IPCX_STATUS_iter_limit, IPCX_STATUS_no_progress, IPCX_STATUS_failed, IPCX_STATUS_debug});
}

// A stopped run cannot have finished its interior-point phase with an answer, so optimal,
// imprecise and infeasible are refused here. Time limit, iteration limit, no progress and user
// interrupt pass.
bool illegalIpcxStoppedIpmStatus(const ipcx::Info& info, const HgOptions& options) {
  using namespace ipcx;
  return IllegalStatus(options, "stopped", "status_ipm", info.status_ipm,
                       {IPCX_STATUS_optimal, IPCX_STATUS_imprecise, IPCX_STATUS_primal_infeas, IPCX_STATUS_dual_infeas,
                        IPCX_STATUS_failed, IPCX_STATUS_debug});
}

// Unlike the interior-point check, this one also refuses the iteration limit and no progress; the
// time limit passes and is handled by ipcxOutcome.
bool illegalIpcxStoppedCrossoverStatus(const ipcx::Info& info, const HgOptions& options) {
  using namespace ipcx;
  return IllegalStatus(options, "stopped", "status_crossover", info.status_crossover,
                       {IPCX_STATUS_optimal, IPCX_STATUS_imprecise, IPCX_STATUS_primal_infeas, IPCX_STATUS_dual_infeas,
                        IPCX_STATUS_iter_limit, IPCX_STATUS_no_progress, IPCX_STATUS_failed, IPCX_STATUS_debug});
}

void reportIpmNoProgress(const HgOptions& options, const ipcx::Info& info) {
  const HgLogOptions& lo = options.log_options;
  hgLogUser(lo, HgLogType::kWarning, "No progress: primal objective value       = %11.4g\n", info.pobjval);
  hgLogUser(lo, HgLogType::kWarning, "No progress: max absolute primal residual = %11.4g\n", info.abs_presidual);
  hgLogUser(lo, HgLogType::kWarning, "No progress: max absolute   dual residual = %11.4g\n", info.abs_dresidual);
}

// Writes the solver's full statistics to the development log. solveLpIpcx calls it when bit 2 of
// analysis_level is set.
void reportSolveData(const HgLogOptions& lo, const ipcx::Info& info) {
  // The generic parameter keeps each field's own type, and the format reaches the logger as a
  // plain pointer. A new line must therefore pair %d with integer fields and %f or %g with
  // floating-point ones, since a mismatch may go unnoticed when compiling.
  auto line = [&](const char* format, auto value) { hgLogDev(lo, HgLogType::kInfo, format, value); };
  hgLogDev(lo, HgLogType::kInfo, "IPM Solve data\n");
  line("    IPM-A     status = %4d\n", info.status);
  line("    IPM       status = %4d\n", info.status_ipm);
  line("    Crossover status = %4d\n", info.status_crossover);
  line("    IPM errflag      = %4d\n", info.errflag);
  line("    LP variables   = %8d\n", info.num_var);
  line("    LP constraints = %8d\n", info.num_constr);
  line("    LP entries     = %8d\n", info.num_entries);
  line("    Solver columns = %8d\n", info.num_cols_solver);
  line("    Solver rows    = %8d\n", info.num_rows_solver);
  line("    Solver entries = %8d\n", info.num_entries_solver);
  line("    Dualized = %d\n", info.dualized);
  line("    Number of dense columns detected = %d\n", info.dense_cols);
  line("    Dependent rows    = %d\n", info.dependent_rows);
  line("    Dependent cols    = %d\n", info.dependent_cols);
  line("    Inconsistent rows = %d\n", info.rows_inconsistent);
  line("    Inconsistent cols = %d\n", info.cols_inconsistent);
  line("    Primal dropped    = %d\n", info.primal_dropped);
  line("    Dual   dropped    = %d\n", info.dual_dropped);
  line("    |Absolute primal residual| = %11.4g\n", info.abs_presidual);
  line("    |Absolute   dual residual| = %11.4g\n", info.abs_dresidual);
  line("    |Relative primal residual| = %11.4g\n", info.rel_presidual);
  line("    |Relative   dual residual| = %11.4g\n", info.rel_dresidual);
  line("    Primal objective value     = %11.4g\n", info.pobjval);
  line("    Dual   objective value     = %11.4g\n", info.dobjval);
  line("    Relative objective gap     = %11.4g\n", info.rel_objgap);
  line("    Complementarity            = %11.4g\n", info.complementarity);
  line("    |x| = %11.4g\n", info.normx);
  line("    |y| = %11.4g\n", info.normy);
  line("    |z| = %11.4g\n", info.normz);
  line("    Objective value       = %11.4g\n", info.objval);
  line("    Primal infeasibility = %11.4g\n", info.primal_infeas);
  line("    Dual infeasibility   = %11.4g\n", info.dual_infeas);
  line("    IPM iter   = %d\n", info.iter);
  line("    KKT iter 1 = %d\n", info.kktiter1);
  line("    KKT iter 2 = %d\n", info.kktiter2);
  line("    Basis repairs = %d\n", info.basis_repairs);
  line("    Updates start     = %d\n", info.updates_start);
  line("    Updates ipm       = %d\n", info.updates_ipm);
  line("    Updates crossover = %d\n", info.updates_crossover);
  line("    Time total          = %8.2f\n", info.time_total);
  line("    Time IPM 1          = %8.2f\n", info.time_ipm1);
  line("    Time IPM 2          = %8.2f\n", info.time_ipm2);
  line("    Time starting basis = %8.2f\n", info.time_starting_basis);
  line("    Time crossover      = %8.2f\n", info.time_crossover);
  // The crossover time is printed above but is not part of this sum.
  line("    Sum                 = %8.2f\n", info.time_ipm1 + info.time_ipm2 + info.time_starting_basis);
  line("    Time kkt_factorize  = %8.2f\n", info.time_kkt_factorize);
  line("    Time kkt_solve      = %8.2f\n", info.time_kkt_solve);
  line("    Sum                 = %8.2f\n", info.time_kkt_factorize + info.time_kkt_solve);
  line("    Time maxvol         = %8.2f\n", info.time_maxvol);
  line("    Time cr1            = %8.2f\n", info.time_cr1);
  line("    Time cr2            = %8.2f\n", info.time_cr2);
  line("    Sum                 = %8.2f\n", info.time_maxvol + info.time_cr1 + info.time_cr2);
  line("    Time cr1_AAt        = %8.2f\n", info.time_cr1_AAt);
  line("    Time cr1_pre        = %8.2f\n", info.time_cr1_pre);
  line("    Sum  cr1            = %8.2f\n", info.time_cr1_AAt + info.time_cr1_pre);
  line("    Time cr2_NNt        = %8.2f\n", info.time_cr2_NNt);
  line("    Time cr2_B          = %8.2f\n", info.time_cr2_B);
  line("    Time cr2_Bt         = %8.2f\n", info.time_cr2_Bt);
  line("    Sum  cr2            = %8.2f\n", info.time_cr2_NNt + info.time_cr2_B + info.time_cr2_Bt);
  line("    Proportion of sparse FTRAN = %11.4g\n", info.ftran_sparse);
  line("    Proportion of sparse BTRAN = %11.4g\n", info.btran_sparse);
  line("    Time FTRAN       = %8.2f\n", info.time_ftran);
  line("    Time BTRAN       = %8.2f\n", info.time_btran);
  line("    Time LU INVERT   = %8.2f\n", info.time_lu_invert);
  line("    Time LU UPDATE   = %8.2f\n", info.time_lu_update);
  line("    Mean fill-in     = %11.4g\n", info.mean_fill);
  line("    Max fill-in      = %11.4g\n", info.max_fill);
  line("    Time symb INVERT = %11.4g\n", info.time_symb_invert);
  line("    Maxvol updates       = %d\n", info.maxvol_updates);
  line("    Maxvol skipped       = %d\n", info.maxvol_skipped);
  line("    Maxvol passes        = %d\n", info.maxvol_passes);
  line("    Tableau num nonzeros = %d\n", info.tbl_nnz);
  line("    Tbl max?             = %11.4g\n", info.tbl_max);
  line("    Frobnorm squared     = %11.4g\n", info.frobnorm_squared);
  line("    Lambda max           = %11.4g\n", info.lambdamax);
  line("    Volume increase      = %11.4g\n", info.volume_increase);
}

// Decides by elimination, so the order of the tests carries meaning. Errors of the run or of a
// phase come first, then the stopped cases, then the solved ones. A time limit in the
// interior-point phase, for example, ends as Warning, kTimeLimit and an interior solution; optimal
// in both phases ends as Ok, kOptimal and a basic solution.
IpcxOutcome ipcxOutcome(const HgOptions& options, ipcx::Int solve_status, const ipcx::Info& info) {
  using namespace ipcx;
  using Solution = IpcxOutcome::Solution;
  IpcxOutcome out;
  auto result = [&out](HgStatus status, HgModelStatus model_status, Solution solution) {
    out.return_status = status;
    out.model_status = model_status;
    out.solution = solution;
    return out;
  };
  // Past this test the run is either solved or stopped, the two statuses that are not graded
  // Error.
  if (solve_status != IPCX_STATUS_solved &&
      reportIpcxSolveStatus(options, solve_status, info.errflag) == HgStatus::Error)
    return result(HgStatus::Error, HgModelStatus::kSolveError, Solution::kNone);
  // Both phases are reported before either result is tested, so the log shows both lines even when
  // the first is an error.
  const HgStatus ipm_report = reportIpcxIpmCrossoverStatus(options, info.status_ipm, true);
  const HgStatus crossover_report = reportIpcxIpmCrossoverStatus(options, info.status_crossover, false);
  if (ipm_report == HgStatus::Error || crossover_report == HgStatus::Error)
    return result(HgStatus::Error, HgModelStatus::kSolveError, Solution::kNone);
  if (solve_status == IPCX_STATUS_stopped) {
    if (illegalIpcxStoppedCrossoverStatus(info, options))
      return result(HgStatus::Error, HgModelStatus::kNotset, Solution::kInterior);
    // Must precede the check of the interior-point status. A crossover that runs out of time can
    // follow an interior-point phase that ended optimal, and that status would be refused below as
    // illegal for a stopped run.
    if (info.status_crossover == IPCX_STATUS_time_limit)
      return result(HgStatus::Warning, HgModelStatus::kTimeLimit, Solution::kInterior);
    if (illegalIpcxStoppedIpmStatus(info, options))
      return result(HgStatus::Error, HgModelStatus::kNotset, Solution::kInterior);
    switch (info.status_ipm) {
      case IPCX_STATUS_user_interrupt:
        return result(HgStatus::Warning, HgModelStatus::kInterrupt, Solution::kInterior);
      case IPCX_STATUS_time_limit: return result(HgStatus::Warning, HgModelStatus::kTimeLimit, Solution::kInterior);
      case IPCX_STATUS_iter_limit:
        return result(HgStatus::Warning, HgModelStatus::kIterationLimit, Solution::kInterior);
      // No progress arrives here, as does any other status the check above let through; the point
      // reached is still handed back, marked kUnknown.
      default:
        reportIpmNoProgress(options, info);
        return result(HgStatus::Warning, HgModelStatus::kUnknown, Solution::kInterior);
    }
  }
  if (illegalIpcxSolvedStatus(info, options)) return result(HgStatus::Error, HgModelStatus::kNotset, Solution::kNone);
  // An infeasible LP is a valid answer, hence Ok, and the last interior point goes with it.
  if (info.status_ipm == IPCX_STATUS_primal_infeas)
    return result(HgStatus::Ok, HgModelStatus::kInfeasible, Solution::kInterior);
  // Dual infeasibility does not tell an unbounded LP from an infeasible one, so the model status
  // names both.
  if (info.status_ipm == IPCX_STATUS_dual_infeas)
    return result(HgStatus::Ok, HgModelStatus::kUnboundedOrInfeasible, Solution::kInterior);
  // Past this test the interior-point status is optimal or imprecise, which the final choice below
  // relies on.
  if (ipcxStatusError(info.status_ipm != IPCX_STATUS_optimal && info.status_ipm != IPCX_STATUS_imprecise, options,
                      "Ipm solver", "ipm status should be not run, optimal or imprecise but value is",
                      info.status_ipm))
    return result(HgStatus::Error, HgModelStatus::kNotset, Solution::kNone);
  if (ipcxStatusError(info.status_crossover != IPCX_STATUS_not_run && info.status_crossover != IPCX_STATUS_optimal &&
                          info.status_crossover != IPCX_STATUS_imprecise,
                      options, "Ipm solver", "crossover status should be not run, optimal or imprecise but value is",
                      info.status_crossover))
    return result(HgStatus::Error, HgModelStatus::kNotset, Solution::kNone);
  // One imprecise phase is enough to withhold kOptimal. An optimal interior-point phase with an
  // imprecise crossover gives Warning and kUnknown, yet still a basic solution, since the kind of
  // solution depends on the crossover alone.
  const bool imprecise =
      info.status_crossover == IPCX_STATUS_imprecise || info.status_ipm == IPCX_STATUS_imprecise;
  const Solution solution = info.status_crossover == IPCX_STATUS_optimal ||
                                    info.status_crossover == IPCX_STATUS_imprecise
                                ? Solution::kBasic
                                : Solution::kInterior;
  if (imprecise) return result(HgStatus::Warning, HgModelStatus::kUnknown, solution);
  return result(HgStatus::Ok, HgModelStatus::kOptimal, solution);
}

HgStatus solveLpIpcx(HgLpSolverObject& so) {
  return solveLpIpcx(so.options_, so.timer_, so.lp_, so.basis_, so.solution_, so.model_status_, so.info_,
                     so.callback_);
}

HgStatus solveLpIpcx(const HgOptions& options, HgTimer& timer, const HgLp& lp, HgBasis& basis, HgSolution& solution,
                     HgModelStatus& model_status, HgInfo& info, HgCallback& callback) {
  const HgLogOptions& lo = options.log_options;
  // The flags are cleared before anything can fail, so an early return does not leave an older
  // basis or solution marked as valid.
  basis.valid = false;
  solution.value_valid = false;
  solution.dual_valid = false;
  resetModelStatusAndHgInfo(model_status, info);

  ipcx::LpSolver lp_solver;
  // Gives the solver the run time already spent, read before the model is built.
  lp_solver.SetTimerOffset(timer.read(timer.run_clock));
  lp_solver.SetParameters(ipcxParameters(options, info));
  lp_solver.SetCallback(&callback);

  ipcx::Int num_col = 0, num_row = 0;
  double offset = 0;
  std::vector<double> obj, col_lb, col_ub, Ax, rhs;
  std::vector<ipcx::Int> Ap, Ai;
  std::vector<char> constraint_type;
  // A model without entries or rows is valid input: its arrays must not be null pointers.
  Ai.reserve(1);
  Ax.reserve(1);
  rhs.reserve(1);
  constraint_type.reserve(1);
  if (!fillInIpcxData(lp, num_col, num_row, offset, obj, col_lb, col_ub, Ap, Ai, Ax, rhs, constraint_type)) {
    // A row whose lower bound exceeds its upper bound: no point satisfies the LP.
    hgLogUser(lo, HgLogType::kWarning, "IPM: some row's lower bound exceeds its upper bound: the LP is infeasible\n");
    // Infeasibility found this early is a result and not a failure, so the call returns Ok without
    // loading a model.
    model_status = HgModelStatus::kInfeasible;
    return HgStatus::Ok;
  }
  hgLogUser(lo, HgLogType::kInfo, "IPM model has %d rows, %d columns and %d nonzeros\n", num_row, num_col,
            Ap[num_col]);
  if (num_row == 0) {
    // Every row is free: the columns alone decide (the interior-point model would have no rows).
    HgLp columns_only = lp;
    // The copy loses its rows and matrix entries but keeps the columns, with start_ holding
    // num_col_ + 1 zeros so that each column reads as empty.
    columns_only.num_row_ = 0;
    columns_only.row_lower_.clear();
    columns_only.row_upper_.clear();
    columns_only.a_matrix_.num_row_ = 0;
    columns_only.a_matrix_.start_.assign(lp.num_col_ + 1, 0);
    columns_only.a_matrix_.index_.clear();
    columns_only.a_matrix_.value_.clear();
    const HgStatus status = solveUnconstrainedLp(options, columns_only, model_status, info, solution, basis);
    // The column solve knew no rows, so the row parts are filled in afterwards at the LP's own
    // size. A free row cannot bind: its dual is zero, it is basic, and its value is simply the
    // activity of the column values.
    solution.row_value.assign(lp.num_row_, 0.0);
    solution.row_dual.assign(lp.num_row_, 0.0);
    basis.row_status.assign(lp.num_row_, HgBasisStatus::kBasic);
    const HgSparseMatrix& a = lp.a_matrix_;
    for (int j = 0; j < lp.num_col_; j++)
      for (int k = a.start_[j]; k < a.start_[j + 1]; k++)
        solution.row_value[a.index_[k]] += a.value_[k] * solution.col_value[j];
    return status;
  }
  const ipcx::Int load_status = lp_solver.LoadModel(num_col, offset, obj.data(), col_lb.data(), col_ub.data(), num_row,
                                                    Ap.data(), Ai.data(), Ax.data(), rhs.data(),
                                                    constraint_type.data());
  // Crossed column bounds also end here, because fillInIpcxData passes them on unchecked.
  if (load_status != 0) {
    model_status = HgModelStatus::kSolveError;
    return HgStatus::Error;
  }
  const ipcx::Int solve_status = lp_solver.Solve();
  const ipcx::Info ipcx_info = lp_solver.GetInfo();
  if (options.analysis_level & 2) reportSolveData(lo, ipcx_info);
  // A negative count is taken as zero before adding: -1 with 12 new iterations gives 12, not 11.
  info.ipm_iteration_count = std::max(0, info.ipm_iteration_count) + ipcx_info.iter;
  info.crossover_iteration_count = std::max(0, info.crossover_iteration_count) + ipcx_info.updates_crossover;

  // With the kind kNone neither branch below runs, and the validity flags stay false.
  const IpcxOutcome outcome = ipcxOutcome(options, solve_status, ipcx_info);
  if (outcome.solution == IpcxOutcome::Solution::kInterior)
    getHgNonVertexSolution(options, lp, num_col, num_row, rhs, constraint_type, lp_solver, solution);
  if (outcome.solution == IpcxOutcome::Solution::kBasic) {
    IpcxSolution ipcx_solution;
    ipcx_solution.ipcx_num_col = num_col;
    ipcx_solution.ipcx_num_row = num_row;
    // The solver writes through raw pointers, so each array must have its converted size before
    // the call; slack columns and dropped rows are sorted out by the conversion that follows.
    ipcx_solution.ipcx_col_value.resize(num_col);
    ipcx_solution.ipcx_col_dual.resize(num_col);
    ipcx_solution.ipcx_row_value.resize(num_row);
    ipcx_solution.ipcx_row_dual.resize(num_row);
    ipcx_solution.ipcx_col_status.resize(num_col);
    ipcx_solution.ipcx_row_status.resize(num_row);
    const ipcx::Int flag = lp_solver.GetBasicSolution(
        ipcx_solution.ipcx_col_value.data(), ipcx_solution.ipcx_row_value.data(), ipcx_solution.ipcx_row_dual.data(),
        ipcx_solution.ipcx_col_dual.data(), ipcx_solution.ipcx_row_status.data(), ipcx_solution.ipcx_col_status.data());
    if (flag != 0) {
      hgLogUser(lo, HgLogType::kError, "IPM big crossover getting basic solution: flag = %d\n", flag);
      // Returning here or after a failed conversion skips the assignment of model_status below, so
      // the caller sees the value left by the reset.
      return HgStatus::Error;
    }
    if (ipcxBasicSolutionToHgBasicSolution(lo, lp, rhs, constraint_type, ipcx_solution, basis, solution) !=
        HgStatus::Ok) {
      hgLogUser(lo, HgLogType::kError, "Failed to convert IPM basic solution to VAVO solver basic solution\n");
      return HgStatus::Error;
    }
  }
  model_status = outcome.model_status;
  // A solved run that gave an interior solution records 0, because basis.valid is still false from
  // the start. For other outcomes basis_validity is left as the reset set it.
  if (solve_status == ipcx::IPCX_STATUS_solved &&
      (outcome.model_status == HgModelStatus::kOptimal || outcome.model_status == HgModelStatus::kUnknown))
    info.basis_validity = basis.valid ? 1 : 0;
  return outcome.return_status;
}

}  // namespace vavo
