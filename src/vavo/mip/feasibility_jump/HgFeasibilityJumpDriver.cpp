// The feasibility-jump driver of a MIP solve: the model handed to the search, the start point, the
// effort limits and the slot that keeps the last improving point.
#include <cmath>
#include <limits>

#include "vavo/io/HgIO.hpp"
#include "vavo/mip/HgMipSolver.hpp"
#include "vavo/mip/feasibility_jump/HgFeasibilityJump.hpp"

namespace vavo {

namespace fj = external_feasibilityjump;

// Every column becomes a search variable and every finite row side a one-sided constraint. The
// result is kInfeasible when a column's bounds admit no value and kNotset otherwise, whether or
// not a point was found; a found point is handed over through jumpSolution and jumpObjective.
HgModelStatus HgMipSolverData::feasibilityJump() {
  const HgLp& model = *mipSolver.model;
  const HgOptions& options = mipSolver.options;
  const int n = model.num_col_;
  const double sense = static_cast<double>(static_cast<int>(model.sense_));
  const double maxDouble = std::numeric_limits<double>::max();
  fj::FeasibilityJumpSolver solver(static_cast<uint32_t>(options.random_seed), mipSolver.submip ? 0 : options.log_dev_level,
                                   smallValueTolerance, feasibilityTolerance, &options.log_options);
  std::vector<double> point(n, 0.0);
  for (int j = 0; j < n; ++j) {
    double lower = model.col_lower_[j], upper = model.col_upper_[j];
    const bool integer = !model.integrality_.empty() && model.integrality_[j] != HgVarType::kContinuous;
    if (integer) {
      // Rounding goes inward with a tolerance, so a lower bound just above 2 still gives 2 while
      // 2.3 gives 3. Integer bounds [2.3, 2.7] become [3, 2] and fail the test below.
      lower = std::ceil(lower - feasibilityTolerance);
      upper = std::floor(upper + feasibilityTolerance);
    }
    // An infinite bound on the open side passes; a lower bound of +inf, an upper bound of -inf or
    // a NaN does not.
    const bool legal = lower <= upper && lower <= maxDouble && upper >= -maxDouble && !std::isnan(lower) &&
                       !std::isnan(upper);
    if (!legal) {
      hgLogUser(options.log_options, HgLogType::kInfo,
                "HgMipSolverData feasibilityJump has detected infeasible/illegal bounds [%g, %g] for column %d: MIP is "
                "infeasible\n",
                lower, upper, j);
      return HgModelStatus::kInfeasible;
    }
    solver.addVariable(integer ? fj::VarKind::Integer : fj::VarKind::Continuous, lower, upper,
                       sense * model.col_cost_[j]);
    // The start value is finite in each branch: the clamped incumbent, else the lower bound, else
    // the upper bound, else 0. The comparison with maxDouble is false for infinities and NaN.
    if (!incumbent.empty() && std::fabs(incumbent[j]) <= maxDouble)
      point[j] = std::max(std::min(incumbent[j], upper), lower);
    else if (std::fabs(lower) <= maxDouble)
      point[j] = lower;
    else if (std::fabs(upper) <= maxDouble)
      point[j] = upper;
    else
      point[j] = 0.0;
  }
  HgSparseMatrix rowwise = model.a_matrix_;
  rowwise.ensureRowwise();
  fj::Problem& problem = solver.getProblem();
  for (int i = 0; i < model.num_row_; ++i) {
    const int start = rowwise.start_[i], count = rowwise.start_[i + 1] - start;
    // An equality or ranged row enters as two constraints over the same terms, a free row as none.
    if (std::fabs(model.row_lower_[i]) <= maxDouble)
      problem.addConstraint(fj::RowType::GreaterEqual, model.row_lower_[i], count, rowwise.index_.data() + start,
                            rowwise.value_.data() + start, 0);
    if (std::fabs(model.row_upper_[i]) <= maxDouble)
      problem.addConstraint(fj::RowType::LessEqual, model.row_upper_[i], count, rowwise.index_.data() + start,
                            rowwise.value_.data() + start, 0);
  }
  const uint64_t nnz = static_cast<uint64_t>(rowwise.numNz());
  // Both limits scale with the matrix: 1000 nonzeros allow an effort of 256000 since the last
  // improvement and 1024000 in total.
  const uint64_t maxEffortSinceImprovement = 256 * nnz;
  const uint64_t maxTotalEffort = 1024 * nnz;
  bool found = false;
  double resultObjective = 0;
  const HgLogOptions logOptions = options.log_options;
  const double offset = model.offset_;
  auto callback = [&point, &found, &resultObjective, sense, logOptions, this, maxEffortSinceImprovement, maxTotalEffort,
                   offset](fj::FJStatus status) {
    // A null solution means the call only asks whether to go on, so the stored point must stay
    // untouched.
    if (status.solution != nullptr) {
      found = true;
      point.assign(status.solution, status.solution + status.numVars);
      // The costs were multiplied by sense on entry; multiplying again restores the model's sign,
      // and the offset, which the search never saw, is added here.
      resultObjective = status.objective * sense + offset;
      hgLogUser(logOptions, HgLogType::kInfo, "Feasibilty Jump : result obj value = %f\n", resultObjective);
    }
    if (!checkLimits(0) && status.effortSinceImprovement <= maxEffortSinceImprovement &&
        status.totalEffort <= maxTotalEffort)
      return fj::CallbackControlFlow::Continue;
    return fj::CallbackControlFlow::Stop;
  };
  solver.solve(point.data(), callback);
  // Without a reported point, point still holds the start values, which must not be published as a
  // solution.
  if (found) {
    jumpSolution = point;
    jumpObjective = resultObjective;
  }
  return HgModelStatus::kNotset;
}

}  // namespace vavo
