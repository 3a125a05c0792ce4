// The bridge from VAVO's LP solve to DaVIVU.
#include <new>

#include "vavo/io/HgIO.hpp"
#include "vavo/pdlp/ZpdhWrapper.hpp"
#include "vavo/pdlp/pdhg.hpp"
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
  TerminationStatus status = TerminationStatus::NOT_SET;
  bool certified = false;
  HgSolution local;
  try {
    PDLPSolver solver;
    solver.setup(options, timer);
    solver.input_lp_ = &lp;
    solver.preprocessLp();
    solver.scaleProblem();
    std::vector<double> x(solver.getProcessedLp().num_col_, 0.0), y(solver.getProcessedLp().num_row_, 0.0);
    solver.solve(x, y);
    status = solver.getResults().termination_status;
    certified = solver.infeasibilityCertified();
    info.pdlp_iteration_count = solver.getIterationCount();
    if (status == TerminationStatus::ERROR) {
      hgLogUser(options.log_options, HgLogType::kError, "DaVIVU: the iterate is not finite or diverges\n");
      model_status = HgModelStatus::kSolveError;
      basis.valid = false;
      return HgStatus::Error;
    }
    if (!certified) {
      solver.unscaleSolution(x, y);
      if (solver.postprocess(local) != 0) {
        model_status = HgModelStatus::kSolveError;
        return HgStatus::Error;
      }
    }
    solver.logSummary();
  } catch (const std::bad_alloc&) {
    hgLogUser(options.log_options, HgLogType::kError, "DaVIVU: out of memory\n");
    model_status = HgModelStatus::kSolveError;
    return HgStatus::Error;
  }
  model_status = HgModelStatus::kUnknown;
  solution.clear();
  basis.valid = false;
  if (certified) {
    // A certificate proves that no optimum exists; the iterate is no answer.
    model_status = HgModelStatus::kUnboundedOrInfeasible;
    return HgStatus::Ok;
  }
  solution.value_valid = local.value_valid;
  solution.dual_valid = local.dual_valid;
  solution.col_value = std::move(local.col_value);
  solution.col_dual = std::move(local.col_dual);
  solution.row_value = std::move(local.row_value);
  solution.row_dual = std::move(local.row_dual);
  switch (status) {
    case TerminationStatus::OPTIMAL: model_status = HgModelStatus::kOptimal; break;
    case TerminationStatus::MAXITER: model_status = HgModelStatus::kIterationLimit; break;
    case TerminationStatus::TIMEOUT: model_status = HgModelStatus::kTimeLimit; break;
    default: model_status = HgModelStatus::kSolveError; return HgStatus::Error;
  }
  solution.value_valid = solution.dual_valid = true;
  return HgStatus::Ok;
}

}  // namespace vavo
