// The bridge from VAVO's LP solve to DaVIVU.
#include <algorithm>
#include <string>

#include "vavo/io/HgIO.hpp"
#include "vavo/pdlp/ZpdhWrapper.hpp"
#include "vavo/pdlp/pdhg.hpp"
#include "vavo/pdlp/pdlp_check.hpp"
#include "vavo/solver/HgCallback.hpp"
#include "vavo/solver/HgTimer.hpp"

namespace vavo {

namespace {

// status and iterations carry a result only when postprocess is 0; after a failed recovery they
// keep their defaults.
struct DaVivuRun {
  int postprocess = 0;  // 0, or the failure of the recovery step
  TerminationStatus status = TerminationStatus::NOT_SET;
  int iterations = 0;
  HgSolution solution;
};

// The order is fixed: the problem is set before preprocessing, scaling follows it, and after the
// solve the scaling is undone before the recovery step. The solver borrows lp by pointer, and
// being local it does not outlive it.
DaVivuRun runDaVivu(const HgOptions& options, HgTimer& timer, const HgLp& lp) {
  DaVivuRun run;
  PDLPSolver solver;
  solver.setup(options, timer);
  solver.input_lp_ = &lp;
  solver.preprocessLp();
  solver.scaleProblem();
  // Sized from the processed problem, whose dimensions can differ from those of lp, so this has to
  // follow preprocessing.
  std::vector<double> x(solver.getProcessedLp().num_col_, 0.0), y(solver.getProcessedLp().num_row_, 0.0);
  solver.solve(x, y);
  solver.unscaleSolution(x, y);
  run.postprocess = solver.postprocess(run.solution);
  if (run.postprocess != 0) return run;
  solver.logSummary();
  run.status = solver.getResults().termination_status;
  run.iterations = solver.getIterationCount();
  return run;
}

}  // namespace

HgStatus solveLpDaVivu(HgLpSolverObject& so) {
  return solveLpDaVivu(so.options_, so.timer_, so.lp_, so.basis_, so.solution_, so.model_status_, so.info_,
                       so.callback_);
}

// A failed recovery returns before solution and basis are written, though model status and info
// are already reset.
HgStatus solveLpDaVivu(const HgOptions& options, HgTimer& timer, const HgLp& lp, HgBasis& basis,
                       HgSolution& solution, HgModelStatus& model_status, HgInfo& info, HgCallback& /*callback*/) {
  resetModelStatusAndHgInfo(model_status, info);
  DaVivuRun run = runDaVivu(options, timer, lp);
  if (run.postprocess != 0) return HgStatus::Error;
  int iterations = run.iterations;
  info.pdlp_iteration_count = iterations;
  model_status = HgModelStatus::kUnknown;
  solution.clear();
  // The flags are copied and the vectors moved, as run is not used for them again.
  solution.value_valid = run.solution.value_valid;
  solution.dual_valid = run.solution.dual_valid;
  solution.col_value = std::move(run.solution.col_value);
  solution.col_dual = std::move(run.solution.col_dual);
  solution.row_value = std::move(run.solution.row_value);
  solution.row_dual = std::move(run.solution.row_dual);
  // The solve delivers a point and no basis, so one left from earlier must not pass as belonging
  // to it.
  basis.valid = false;
  // Stays true for optimal, iteration limit and time limit, where both flags are then set whatever
  // the recovery reported. Infeasible, unbounded and no progress keep the reported flags.
  bool forceValid = true;
  switch (run.status) {
    case TerminationStatus::OPTIMAL: model_status = HgModelStatus::kOptimal; break;
    case TerminationStatus::INFEASIBLE:
      model_status = HgModelStatus::kInfeasible;
      forceValid = false;
      break;
    case TerminationStatus::UNBOUNDED:
      model_status = HgModelStatus::kUnbounded;
      forceValid = false;
      break;
    case TerminationStatus::NO_PROGRESS:
      model_status = HgModelStatus::kUnknown;
      forceValid = false;
      break;
    case TerminationStatus::MAXITER: model_status = HgModelStatus::kIterationLimit; break;
    case TerminationStatus::TIMEOUT: model_status = HgModelStatus::kTimeLimit; break;
    // Reached by NOT_SET and other unlisted statuses, with the solution already replaced and the
    // model status unknown.
    default: return HgStatus::Error;
  }
  if (forceValid) solution.value_valid = solution.dual_valid = true;
  // Comes last because it is handed the final solution, its flags and the model status.
  pdlpConfirmOptimal("DaVIVU", lp, solution, options, model_status);
  return HgStatus::Ok;
}

}  // namespace vavo
