/*
 * Drives HPresolve in two ways and maps results back. PresolveComponent keeps its state between
 * init, run and clear, while presolveLp returns everything in one result. postsolveLp then takes
 * the stack that presolve filled and rebuilds values, row activities and duals for the original
 * model. In both routes the index maps are initialised from the same LP that is presolved, before
 * HPresolve runs.
 */
#include "vavo/presolve/PresolveComponent.hpp"

#include <memory>

#include "vavo/presolve/HPresolve.hpp"

namespace vavo {

// Keeps the address of the timer, which must therefore outlive run. It does not set options, which
// run dereferences, so the owner has to assign that pointer first.
int PresolveComponent::init(const HgLp& lp, HgTimer& timer_, bool) {
  data.postsolveStack.initializeIndexMaps(lp.num_row_, lp.num_col_);
  data.reducedLp = lp;
  timer = &timer_;
  return 0;
}

// When the input is refused, the presolve log keeps its earlier contents, since it is copied on
// the other branch. The model status that HPresolve returns is not kept here; callers read
// presolveStatus.
HgPresolveStatus PresolveComponent::run() {
  auto presolver = std::make_unique<presolve::HPresolve>();
  HgPresolveStatus status;
  if (!presolver->okSetInput(data.reducedLp, *options, options->presolve_reduction_limit, timer)) {
    status = HgPresolveStatus::kOutOfMemory;
  } else {
    presolver->solverName = modelName;
    presolver->run(data.postsolveStack);
    data.presolveLog = presolver->getPresolveLog();
    status = presolver->getPresolveStatus();
  }
  presolveStatus = status;
  return status;
}

// Leaves the stack without index maps, so init must come before the next run.
void PresolveComponent::clear() {
  data.isValid = false;
  data.postsolveStack = presolve::HgPostsolveStack();
  data.reducedLp.clear();
  data.postsolvedSolution.clear();
  data.postsolvedBasis.clear();
}

// The smaller of the two sizes bounds the loop: with 5 columns and an empty col_dual nothing is
// touched.
void PresolveComponent::negateReducedLpColDuals() {
  const int n = std::min<int>(data.reducedLp.num_col_, static_cast<int>(data.postsolvedSolution.col_dual.size()));
  for (int j = 0; j < n; ++j) data.postsolvedSolution.col_dual[j] = -data.postsolvedSolution.col_dual[j];
}

namespace presolve {

LpPresolveResult presolveLp(const HgLp& lp, const HgOptions& options, HgTimer* timer, int reductionLimit,
                            const std::string& modelName) {
  LpPresolveResult result;
  result.reducedLp = lp;
  result.reducedLp.ensureColwise();
  result.postsolveStack.initializeIndexMaps(lp.num_row_, lp.num_col_);
  // Without the caller's clock the time limit counts from here.
  HgTimer localTimer;
  if (timer == nullptr) localTimer.start(localTimer.run_clock);
  HPresolve presolver;
  if (!presolver.okSetInput(result.reducedLp, options, reductionLimit, timer ? timer : &localTimer)) {
    result.presolveStatus = HgPresolveStatus::kOutOfMemory;
    result.reducedLp = lp;
    result.postsolveStack = HgPostsolveStack();
    result.postsolveStack.initializeIndexMaps(lp.num_row_, lp.num_col_);
    return result;
  }
  presolver.solverName = modelName;
  result.modelStatus = presolver.run(result.postsolveStack);
  result.presolveStatus = presolver.getPresolveStatus();
  result.presolveLog = presolver.getPresolveLog();
  if (result.presolveStatus == HgPresolveStatus::kNotPresolved) {
    // Presolve gave up on the reduced form: hand back the original model with an identity stack.
    result.reducedLp = lp;
    result.reducedLp.ensureColwise();
    result.postsolveStack = HgPostsolveStack();
    result.postsolveStack.initializeIndexMaps(lp.num_row_, lp.num_col_);
    result.modelStatus = HgModelStatus::kNotset;
  }
  return result;
}

// All size checks come before the first write, so on false the output solution and basis are
// unchanged.
bool postsolveLp(const HgLp& originalLp, HgPostsolveStack& postsolveStack, const HgOptions& options,
                 const HgSolution& reducedSolution, const HgBasis& reducedBasis, HgSolution& solution,
                 HgBasis& basis) {
  const size_t nCol = postsolveStack.originalColIndex.size(), nRow = postsolveStack.originalRowIndex.size();
  if (reducedSolution.col_value.size() != nCol || reducedSolution.row_value.size() != nRow) return false;
  if (reducedSolution.dual_valid &&
      (reducedSolution.col_dual.size() != nCol || reducedSolution.row_dual.size() != nRow))
    return false;
  if (reducedBasis.valid && (reducedBasis.col_status.size() != nCol || reducedBasis.row_status.size() != nRow))
    return false;
  solution = reducedSolution;
  basis = reducedBasis;
  // Replays on the caller's stack itself, as onCopies keeps its default of false.
  postsolveStack.undo(options, solution, basis);
  // Row activities from the original matrix: the replay leaves residuals in some rows.
  HgLp colwise = originalLp;
  // Column starts are needed below, and the original is const, so a copy is converted.
  colwise.ensureColwise();
  const HgSparseMatrix& a = colwise.a_matrix_;
  // Compensated sums keep small activities accurate where large terms cancel.
  std::vector<HgCDouble> act(originalLp.num_row_, HgCDouble(0.0));
  for (int j = 0; j < originalLp.num_col_; ++j)
    for (int k = a.start_[j]; k < a.start_[j + 1]; ++k) act[a.index_[k]] += a.value_[k] * solution.col_value[j];
  solution.row_value.resize(originalLp.num_row_);
  for (int i = 0; i < originalLp.num_row_; ++i) solution.row_value[i] = static_cast<double>(act[i]);
  // Presolve minimised the negated objective of a maximisation.
  if (solution.dual_valid && originalLp.sense_ == ObjSense::kMaximize) {
    // Both kinds of dual change sign together: a row dual of 3 becomes -3.
    for (double& z : solution.col_dual) z = -z;
    for (double& y : solution.row_dual) y = -y;
  }
  solution.value_valid = true;
  return true;
}

}  // namespace presolve
}  // namespace vavo
