// The bridge from VAVO's LP solve to DaVIVU.
#include "vavo/io/HgIO.hpp"
#include "vavo/pdlp/ZpdhWrapper.hpp"
#include "vavo/pdlp/pdhg.hpp"
#include "vavo/pdlp/pdlp_check.hpp"
#include "vavo/solver/HgCallback.hpp"
#include "vavo/solver/HgTimer.hpp"

namespace vavo {

HgStatus solveLpDaVivu(HgLpSolverObject& so) {
  return solveLpDaVivu(so.options_, so.timer_, so.lp_, so.basis_, so.solution_, so.model_status_, so.info_,
                       so.callback_);
}

HgStatus solveLpDaVivu(const HgOptions& options, HgTimer& timer, const HgLp& lp, HgBasis& basis,
                       HgSolution& solution, HgModelStatus& model_status, HgInfo& info, HgCallback& /*callback*/) {
  resetModelStatusAndHgInfo(model_status, info);
  PDLPSolver solver;
  solver.setup(options, timer);
  solver.input_lp_ = &lp;
  solver.preprocessLp();
  solver.scaleProblem();
  std::vector<double> x(solver.getProcessedLp().num_col_, 0.0), y(solver.getProcessedLp().num_row_, 0.0);
  solver.solve(x, y);
  solver.unscaleSolution(x, y);
  HgSolution local;
  if (solver.postprocess(local) != 0) return HgStatus::Error;
  solver.logSummary();
  info.pdlp_iteration_count = solver.getIterationCount();
  model_status = HgModelStatus::kUnknown;
  solution.clear();
  solution.value_valid = local.value_valid;
  solution.dual_valid = local.dual_valid;
  solution.col_value = std::move(local.col_value);
  solution.col_dual = std::move(local.col_dual);
  solution.row_value = std::move(local.row_value);
  solution.row_dual = std::move(local.row_dual);
  basis.valid = false;
  bool forceValid = true;
  switch (solver.getResults().termination_status) {
    case TerminationStatus::OPTIMAL: model_status = HgModelStatus::kOptimal; break;
    case TerminationStatus::INFEASIBLE:
      model_status = HgModelStatus::kInfeasible;
      forceValid = false;
      break;
    case TerminationStatus::UNBOUNDED:
      model_status = HgModelStatus::kUnbounded;
      forceValid = false;
      break;
    case TerminationStatus::MAXITER: model_status = HgModelStatus::kIterationLimit; break;
    case TerminationStatus::TIMEOUT: model_status = HgModelStatus::kTimeLimit; break;
    default: return HgStatus::Error;
  }
  if (forceValid) solution.value_valid = solution.dual_valid = true;
  pdlpConfirmOptimal("DaVIVU", lp, solution, options, model_status);
  return HgStatus::Ok;
}

}  // namespace vavo
