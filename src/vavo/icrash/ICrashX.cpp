/*
 * Runs the interior-point library's crossover from a point the caller supplies and returns a basic
 * solution with its basis. The LP is first converted by fillInIpcxData, which may drop rows and
 * add slack columns, so the point is rebuilt in the converted model's shape before the crossover
 * starts. The result is mapped back onto the LP, overwriting solution and basis, when the
 * crossover ends optimal or imprecise.
 */
#include "vavo/icrash/ICrashX.hpp"

#include <algorithm>
#include <vector>

#include "vavo/interior_point/IpcxWrapper.hpp"
#include "vavo/interior_point/ipcx_status.hpp"

namespace vavo {

HgStatus callCrossover(const HgOptions& options, const HgLp& lp, HgBasis& basis, HgSolution& solution,
                       HgModelStatus& model_status, HgInfo& info, HgCallback& callback) {
  const HgLogOptions& lo = options.log_options;
  ipcx::Int num_col = 0, num_row = 0;
  double offset = 0;
  std::vector<double> obj, col_lb, col_ub, Ax, rhs;
  std::vector<ipcx::Int> Ap, Ai;
  std::vector<char> constraint_type;
  if (!fillInIpcxData(lp, num_col, num_row, offset, obj, col_lb, col_ub, Ap, Ai, Ax, rhs, constraint_type)) {
    // Crossed bounds: no point satisfies them.
    model_status = HgModelStatus::kInfeasible;
    return HgStatus::Ok;
  }
  if (static_cast<int>(solution.col_value.size()) < lp.num_col_) {
    hgLogUser(lo, HgLogType::kError, "Crossover needs a value for every column\n");
    return HgStatus::Error;
  }
  ipcx::LpSolver lps;
  ipcx::Parameters parameters;
  parameters.console_output = options.output_flag ? 1 : 0;
  if (options.log_dev_level == 1) parameters.debug_verbosity = 2;
  if (options.log_dev_level == 3) parameters.debug_verbosity = 4;
  parameters.vavo_logging = true;
  parameters.log_options = &lo;
  lps.SetParameters(parameters);
  lps.SetCallback(&callback);
  if (lps.LoadModel(num_col, offset, obj.data(), col_lb.data(), col_ub.data(), num_row, Ap.data(), Ai.data(),
                    Ax.data(), rhs.data(), constraint_type.data()) != 0) {
    hgLogUser(lo, HgLogType::kError, "Error loading ipm model\n");
    return HgStatus::Error;
  }
  // The LP's columns start at their values clipped into the bounds; a boxed row's slack column (entry
  // -1 in its row) at the row activity clipped into the row's bounds.
  std::vector<double> x(num_col, 0.0), activity(lp.num_row_, 0.0);
  for (int j = 0; j < lp.num_col_; j++) {
    // Clipping moves a point outside its bounds to the nearest one, and the activities are summed
    // from the clipped values so that they agree with x.
    x[j] = std::min(col_ub[j], std::max(col_lb[j], solution.col_value[j]));
    for (int k = lp.a_matrix_.start_[j]; k < lp.a_matrix_.start_[j + 1]; k++)
      activity[lp.a_matrix_.index_[k]] += lp.a_matrix_.value_[k] * x[j];
  }
  // The converted rows are the LP's rows without the free ones, in order.
  std::vector<int> lp_row;
  for (int i = 0; i < lp.num_row_; i++)
    if (lp.row_lower_[i] > -kHgInf || lp.row_upper_[i] < kHgInf) lp_row.push_back(i);
  // A boxed row is stored as a.x - s = 0 with s in [L, U], so the activity is the value of s that
  // satisfies it. The fallback for a column with no usable row is the value nearest to zero within
  // its bounds.
  for (int j = lp.num_col_; j < num_col; j++) {
    const ipcx::Int k = Ap[j];
    const int row = k < Ap[j + 1] && Ai[k] < static_cast<int>(lp_row.size()) ? lp_row[Ai[k]] : -1;
    x[j] = row < 0 ? std::max(col_lb[j], std::min(col_ub[j], 0.0))
                   : std::min(col_ub[j], std::max(col_lb[j], activity[row]));
  }
  std::vector<double> slack(num_row, 0.0);
  for (int i = 0; i < num_row; i++) slack[i] = rhs[i];
  for (int j = 0; j < num_col; j++)
    for (ipcx::Int k = Ap[j]; k < Ap[j + 1]; k++) slack[Ai[k]] -= Ax[k] * x[j];
  // The slack is rhs - a.x, so its sign must suit the row type. For a.x >= 3 an activity of 5
  // gives -2, which is kept; an activity of 2 gives 1, which is cut to 0.
  for (int i = 0; i < num_row; i++) {
    if (constraint_type[i] == '=')
      slack[i] = 0;
    else if (constraint_type[i] == '>')
      slack[i] = std::min(slack[i], 0.0);
    else
      slack[i] = std::max(slack[i], 0.0);
  }
  ipcx::Int flag;
  // The duals are passed on if their lengths equal the converted sizes. With one dual per LP
  // column and row, a boxed row (an extra column) or a free row (a dropped row) breaks the match,
  // and the crossover starts from primal values alone.
  if (solution.dual_valid && num_col == static_cast<int>(solution.col_dual.size()) &&
      num_row == static_cast<int>(solution.row_dual.size())) {
    hgLogUser(lo, HgLogType::kInfo, "Calling IPM crossover with primal and dual values\n");
    flag = lps.CrossoverFromStartingPoint(x.data(), slack.data(), solution.row_dual.data(), solution.col_dual.data());
  } else {
    hgLogUser(lo, HgLogType::kInfo, "Calling IPM crossover with only primal values\n");
    flag = lps.CrossoverFromStartingPoint(x.data(), slack.data(), nullptr, nullptr);
  }
  if (flag != 0) {
    hgLogUser(lo, HgLogType::kError, "IPM crossover error: flag = %d\n", flag);
    return HgStatus::Error;
  }
  const ipcx::Info ipcx_info = lps.GetInfo();
  info.crossover_iteration_count += ipcx_info.updates_crossover;
  const ipcx::Int status = ipcx_info.status_crossover;
  // An imprecise result still carries a basis, so it is converted like an optimal one; the
  // difference shows in the kUnknown status and the Warning below.
  if (status == ipcx::IPCX_STATUS_optimal || status == ipcx::IPCX_STATUS_imprecise) {
    IpcxSolution basic;
    basic.ipcx_num_col = num_col;
    basic.ipcx_num_row = num_row;
    basic.ipcx_col_value.resize(num_col);
    basic.ipcx_col_dual.resize(num_col);
    basic.ipcx_row_value.resize(num_row);
    basic.ipcx_row_dual.resize(num_row);
    basic.ipcx_col_status.resize(num_col);
    basic.ipcx_row_status.resize(num_row);
    // Values go in with columns before rows, but duals and statuses with rows before columns.
    flag = lps.GetBasicSolution(basic.ipcx_col_value.data(), basic.ipcx_row_value.data(), basic.ipcx_row_dual.data(),
                                basic.ipcx_col_dual.data(), basic.ipcx_row_status.data(),
                                basic.ipcx_col_status.data());
    if (flag != 0) {
      hgLogUser(lo, HgLogType::kError, "IPM crossover getting basic solution: flag = %d\n", flag);
      return HgStatus::Error;
    }
    if (ipcxBasicSolutionToHgBasicSolution(lo, lp, rhs, constraint_type, basic, basis, solution) != HgStatus::Ok) {
      hgLogUser(lo, HgLogType::kError, "Failed to convert IPM basic solution to vavo_solver basic solution\n");
      return HgStatus::Error;
    }
    info.basis_validity = basis.valid ? 1 : 0;
    if (status == ipcx::IPCX_STATUS_optimal) {
      model_status = HgModelStatus::kOptimal;
      return HgStatus::Ok;
    }
    model_status = HgModelStatus::kUnknown;
    return HgStatus::Warning;
  }
  // Here basis and solution keep what the caller passed in.
  if (status == ipcx::IPCX_STATUS_time_limit) {
    model_status = HgModelStatus::kTimeLimit;
    return HgStatus::Warning;
  }
  hgLogUser(lo, HgLogType::kError, "IPM crossover failed: status = %d\n", status);
  return HgStatus::Error;
}

}  // namespace vavo
