/*
 * Searches for an approximate LP point by folding the row residual into a quadratic objective and
 * minimising it one column at a time, with the weight mu cut between rounds. callICrash drives it
 * all on one Quadratic, which holds the working LP, the point xk, the multipliers lambda, mu and
 * the figures derived from them. Each round adjusts mu or lambda, sweeps the columns to move xk,
 * then calls update, without which the derived figures would still describe the previous point.
 * Every round also leaves a details entry, and the final summary is read back from those entries.
 */
#include "vavo/icrash/ICrash.hpp"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <iomanip>
#include <sstream>

#include "vavo/icrash/ICrashUtil.hpp"
#include "vavo/io/LoadOptions.hpp"
#include "vavo/lp_data/HgLpUtils.hpp"
#include "vavo/util/HgUtils.hpp"

namespace vavo {

namespace {

// Compared with the absolute residual norm, so it is not scaled by the size of the LP or of its
// row bounds.
constexpr double kExitTolerance = 1e-8;

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

// Surrounding whitespace and letter case are ignored, so " Update_ADMM " matches "update_admm".
// Without a match the result is false and strategy keeps the value it came in with.
bool parseICrashStrategy(const std::string& strategy_text, ICrashStrategy& strategy) {
  std::string lower = strategy_text;
  trim(lower, "\t\n\v\f\r ");
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  static const struct {
    const char* text;
    ICrashStrategy strategy;
  } kTable[] = {{"penalty", ICrashStrategy::kPenalty},
                {"admm", ICrashStrategy::kAdmm},
                {"ica", ICrashStrategy::kIca},
                {"update_penalty", ICrashStrategy::kUpdatePenalty},
                {"update_admm", ICrashStrategy::kUpdateAdmm}};
  for (const auto& entry : kTable)
    if (lower == entry.text) {
      strategy = entry.strategy;
      return true;
    }
  return false;
}

// Text for the log, not for reading back: "UpdatePenalty" lowercases to "updatepenalty", which
// parseICrashStrategy does not accept because its table has an underscore there.
std::string ICrashtrategyToString(ICrashStrategy strategy) {
  switch (strategy) {
    case ICrashStrategy::kPenalty: return "Penalty";
    case ICrashStrategy::kAdmm: return "ADMM";
    case ICrashStrategy::kIca: return "ICA";
    case ICrashStrategy::kUpdatePenalty: return "UpdatePenalty";
    case ICrashStrategy::kUpdateAdmm: return "UpdateAdmm";
  }
  return "ICrashError: Unknown strategy.\n";
}

bool checkOptions(const HgLp& /*lp*/, ICrashOptions options) {
  if (options.exact) {
    hgLogUser(options.log_options, HgLogType::kInfo, "ICrashError: exact subproblem solution not available at the moment.\n");
    return false;
  }
  if (options.breakpoints) {
    if (options.dualize)
      hgLogUser(options.log_options, HgLogType::kInfo, "ICrashError: breakpoints does not support dualize option.\n");
    else
      hgLogUser(options.log_options, HgLogType::kInfo, "ICrashError: breakpoints not implemented yet.\n");
    return false;
  }
  return true;
}

// Works on a copy of the LP, so the conversion to minimisation leaves the caller's LP alone.
// Objective values reported later come from the converted costs.
Quadratic parseOptions(const HgLp& lp, ICrashOptions options) {
  Quadratic idata;
  idata.lp = lp;
  convertToMinimization(idata.lp);
  idata.options = options;
  return idata;
}

bool initialize(Quadratic& idata, const ICrashOptions& options) {
  if (!initialize(idata.lp, idata.xk, idata.lambda)) return false;
  idata.mu = options.starting_weight;
  return true;
}

// Computes c'x + lambda'r + r'r / (2 mu) from the stored objective and residual, so both must be
// current. With c'x = 10, lambda = (1, 0), r = (3, 4) and mu = 0.5 this is 10 + 3 + 25 = 38; a
// smaller mu makes the same residual cost more.
double getQuadraticObjective(const Quadratic& idata) {
  return idata.lp_objective + vectorProduct(idata.lambda, idata.residual) +
         vectorProduct(idata.residual, idata.residual) / (2 * idata.mu);
}

// The order matters: row values follow from xk, the residual from the row values, and the norm and
// quadratic objective from the residual.
void update(Quadratic& idata) {
  idata.lp_objective = vectorProduct(idata.lp.col_cost_, idata.xk.col_value);
  calculateRowValuesQuad(idata.lp, idata.xk);
  updateResidual(idata.options.breakpoints, idata.lp, idata.xk, idata.residual);
  idata.residual_norm_2 = getNorm2(idata.residual);
  idata.quadratic_objective = getQuadraticObjective(idata);
}

void updateParameters(Quadratic& idata, const ICrashOptions& options, int iteration) {
  // The first iteration runs with the starting weight and the initial lambda.
  if (iteration == 1) return;
  HgLp& lp = idata.lp;
  switch (options.strategy) {
    // A starting weight of 1000 gives 100 in iteration 2 and 10 in iteration 3.
    case ICrashStrategy::kPenalty: idata.mu = 0.1 * idata.mu; break;
    case ICrashStrategy::kAdmm:
      hgLogUser(options.log_options, HgLogType::kInfo, "ICrashError: ADMM parameter update not implemented yet.");
      break;
    case ICrashStrategy::kIca:
      // Iterations 3, 6, 9 and so on cut mu; those between keep mu and replace lambda outright.
      // The row values are the ones update left after the previous iteration. With mu = 10, an
      // upper bound of 4 and a row value of 3.5, lambda becomes 5.
      if (iteration % 3 == 0) {
        idata.mu = 0.1 * idata.mu;
      } else {
        for (int row = 0; row < lp.num_row_; row++)
          idata.lambda[row] = idata.mu * (lp.row_upper_[row] - idata.xk.row_value[row]);
      }
      break;
    case ICrashStrategy::kUpdatePenalty:
      // Lambda is not touched under this strategy, so it keeps its initial values throughout.
      if (iteration % 3 == 0) idata.mu = 0.1 * idata.mu;
      break;
    case ICrashStrategy::kUpdateAdmm:
      if (iteration % 3 == 0) {
        idata.mu = 0.1 * idata.mu;
      } else {
        calculateRowValuesQuad(lp, idata.xk);
        for (int row = 0; row < lp.num_row_; row++)
          idata.lambda[row] = idata.lambda[row] + idata.mu * std::fabs(lp.row_upper_[row] - idata.xk.row_value[row]);
      }
      break;
  }
}

// Moves idata.xk only. The residual and objective here are local working values dropped on return,
// so the caller must run update before reading any figure in idata. False means the strategy has
// no solver here.
bool solveSubproblem(Quadratic& idata, const ICrashOptions& options) {
  HgLp& lp = idata.lp;
  std::vector<double> residual(lp.num_row_, 0.0);
  double objective = 0;
  switch (options.strategy) {
    case ICrashStrategy::kPenalty:
      calculateRowValuesQuad(lp, idata.xk);
      updateResidualFast(lp, idata.xk, residual);
      // Each pass visits the columns in index order. A column without entries has equal
      // neighbouring starts and is skipped, keeping its value: with starts 0, 2, 2, 5 that is
      // column 1.
      for (int k = 0; k < options.approximate_minimization_iterations; k++)
        for (int col = 0; col < lp.num_col_; col++)
          if (lp.a_matrix_.start_[col] != lp.a_matrix_.start_[col + 1])
            minimizeComponentQP(col, idata.mu, lp, objective, residual, idata.xk);
      return true;
    case ICrashStrategy::kIca:
    case ICrashStrategy::kUpdatePenalty:
    case ICrashStrategy::kUpdateAdmm:
      updateResidualIca(lp, idata.xk, residual);
      // Same sweep as for the penalty strategy, but lambda also enters each one-column step.
      for (int k = 0; k < options.approximate_minimization_iterations; k++)
        for (int col = 0; col < lp.num_col_; col++)
          if (lp.a_matrix_.start_[col] != lp.a_matrix_.start_[col + 1])
            minimizeComponentIca(col, idata.mu, idata.lambda, lp, objective, residual, idata.xk);
      return true;
    default:
      hgLogUser(options.log_options, HgLogType::kInfo, "ICrashError: not implemented yet.\n");
      return false;
  }
}

ICrashIterationDetails fillDetails(int num_iterations, const Quadratic& idata) {
  ICrashIterationDetails d;
  d.iteration = num_iterations;
  d.weight = idata.mu;
  d.lambda_norm_2 = getNorm2(idata.lambda);
  d.lp_objective = idata.lp_objective;
  d.quadratic_objective = idata.quadratic_objective;
  d.residual_norm_2 = idata.residual_norm_2;
  // callICrash overwrites this with the measured time for each iteration; the entry for the
  // starting point keeps 0.
  d.time = 0;
  return d;
}

// Needs result.details filled beforehand. Entry 0 is the starting point, so three iterations leave
// four entries and the final figures come from details[3].
void fillICrashInfo(int num_iterations, ICrashInfo& result) {
  result.num_iterations = num_iterations;
  result.final_lp_objective = result.details[num_iterations].lp_objective;
  result.final_quadratic_objective = result.details[num_iterations].quadratic_objective;
  result.final_residual_norm_2 = result.details[num_iterations].residual_norm_2;
  result.starting_weight = result.details[0].weight;
  result.final_weight = result.details[num_iterations].weight;
}

void reportOptions(const ICrashOptions& options) {
  std::stringstream ss;
  ss << "ICrashOptions \n"
     << "dualize: " << (options.dualize ? "true" : "false") << "\n"
     << "strategy: " << ICrashtrategyToString(options.strategy) << "\n"
     << "starting_weight: " << std::scientific << options.starting_weight << "\n"
     << "iterations: " << options.iterations << "\n";
  if (options.exact)
    ss << "exact: true\n";
  else
    ss << "approximate_minimization_iterations: " << options.approximate_minimization_iterations << "\n"
       << "breakpoints: " << (options.breakpoints ? "true" : "false") << "\n";
  ss << "\n";
  hgLogUser(options.log_options, HgLogType::kInfo, "%s", ss.str().c_str());
}

void reportSubproblem(ICrashOptions options, const Quadratic& idata, int iteration) {
  std::stringstream ss;
  if (iteration == 0) {
    ss << "Iteration " << std::setw(3) << 0 << ": objective " << std::setw(3) << std::fixed << std::setprecision(2)
       << idata.lp_objective << " residual " << std::setw(5) << std::scientific << idata.residual_norm_2 << "\n";
  } else {
    ss << "Iter " << std::setw(3) << iteration << ", mu " << idata.mu << std::scientific << std::setprecision(5)
       << ", c'x " << idata.lp_objective << ", res " << idata.residual_norm_2 << ", quad_obj "
       << idata.quadratic_objective << "\n";
  }
  hgLogUser(options.log_options, HgLogType::kInfo, "%s", ss.str().c_str());
}

// Ok means the loop ended without an error, not that the point is feasible: running out of
// iterations also returns Ok, so callers should look at final_residual_norm_2. On an Error return,
// result is left unwritten.
HgStatus callICrash(const HgLp& lp, const ICrashOptions& options, ICrashInfo& result) {
  if (!checkOptions(lp, options)) return HgStatus::Error;
  Quadratic idata = parseOptions(lp, options);
  reportOptions(options);
  if (!initialize(idata, options)) idata.mu = 0;
  update(idata);
  reportSubproblem(options, idata, 0);
  idata.details.push_back(fillDetails(0, idata));
  const double residual_start = idata.residual_norm_2;
  const auto start = std::chrono::steady_clock::now();
  // Stays 0 when no iteration is requested, and the summary then describes the starting point.
  int last = 0;
  for (int k = 1; k <= options.iterations; k++) {
    last = k;
    updateParameters(idata, options, k);
    const auto t0 = std::chrono::steady_clock::now();
    if (!solveSubproblem(idata, options)) return HgStatus::Error;
    // Covers the column sweeps only, not the refresh and logging below.
    const double spent = seconds_since(t0);
    update(idata);
    reportSubproblem(options, idata, k);
    idata.details.push_back(fillDetails(k, idata));
    idata.details.back().time = spent;
    // Tested after the details entry is stored, so details[last] exists when the loop breaks here.
    if (idata.residual_norm_2 < kExitTolerance) {
      hgLogUser(options.log_options, HgLogType::kInfo, "Solution feasible within exit tolerance: %g\n", kExitTolerance);
      break;
    }
    // Growth is judged against the starting point, not the previous iteration: from a residual of
    // 2, anything above 10 stops the run. From a residual of exactly 0, any result that misses the
    // exit tolerance ends in Error.
    if (idata.residual_norm_2 > 5 * residual_start) {
      hgLogUser(options.log_options, HgLogType::kInfo, "Residual growing too large: exit iCrash\n");
      return HgStatus::Error;
    }
  }
  // Must come before fillICrashInfo, which reads the entries from result.
  result.details = std::move(idata.details);
  fillICrashInfo(last, result);
  result.x_values = idata.xk.col_value;
  result.total_time = seconds_since(start);
  hgLogUser(options.log_options, HgLogType::kInfo, "\nICrash finished successfully after: %.3g sec.\n",
            result.total_time);
  return HgStatus::Ok;
}

}  // namespace vavo
