// The LP relaxation: rows and cuts over the embedded solver object, solving with its fallbacks and
// statuses, fractional columns, dual proofs and LP measures.
#include "vavo/mip/HgLpRelaxation.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/point_check.hpp"
#include "vavo/io/HgIO.hpp"
#include "vavo/mip/HgIntegers.hpp"
#include "vavo/mip/HgMipSolver.hpp"
#include "vavo/util/HgHash.hpp"

namespace vavo {

namespace {

bool isBasic(HgBasisStatus s) { return s == HgBasisStatus::kBasic; }

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Rows

void HgLpRelaxation::LpRow::get(const HgMipSolver& mip, int& len, const int*& inds, const double*& vals) const {
  const HgMipSolverData& data = *mip.mipData;
  // The pointers handed out refer to the storage of the model rows or of the cut pool; nothing is
  // copied, and the caller must not free them.
  if (source == kModelRow) {
    const int start = data.rowStart[sourceIndex];
    len = data.rowStart[sourceIndex + 1] - start;
    inds = data.rowIndex.data() + start;
    vals = data.rowValue.data() + start;
  } else {
    data.cutPool.getCut(sourceIndex, len, inds, vals);
  }
}

int HgLpRelaxation::LpRow::getRowLen(const HgMipSolver& mip) const {
  int len;
  const int* inds;
  const double* vals;
  get(mip, len, inds, vals);
  return len;
}

bool HgLpRelaxation::LpRow::isIntegral(const HgMipSolver& mip) const {
  const HgMipSolverData& data = *mip.mipData;
  return source == kModelRow ? data.rowIsIntegral[sourceIndex] != 0 : data.cutPool.cutIsIntegral[sourceIndex] != 0;
}

double HgLpRelaxation::LpRow::getMaxAbsVal(const HgMipSolver& mip) const {
  const HgMipSolverData& data = *mip.mipData;
  // Both maxima are stored per row or cut, so callers can scale a tolerance without reading the
  // row.
  return source == kModelRow ? data.rowMaxAbsValue[sourceIndex] : data.cutPool.largestCoefficient[sourceIndex];
}

HgLpRelaxation::HgLpRelaxation(const HgMipSolver& mip) : ownerMip(mip) {
  const HgOptions& options = mip.options;
  lpEngine.setOptionValue("output_flag", false);
  lpEngine.setOptionValue("random_seed", options.random_seed);
  lpEngine.setOptionValue("primal_feasibility_tolerance", options.mip_feasibility_tolerance);
  // The duals are held ten times tighter than the primal side: a MIP tolerance of 1e-6 gives 1e-7
  // here.
  lpEngine.setOptionValue("dual_feasibility_tolerance", 0.1 * options.mip_feasibility_tolerance);
  // The relaxation keeps the entries the MIP keeps: the MIP's row scaling holds them above its own limit,
  // and with a limit of 1e-12 the engine's 1e-9 dropped a row's 1000 x2 and 1e-5 x3 scaled to 9e-10 and
  // 1.2e-12 (r1 then asked x0 > 5.5 beside x0 <= 5.5, and the root LP proved a feasible MIP infeasible).
  lpEngine.setOptionValue("small_matrix_value", options.small_matrix_value);
  lpEngine.copy_callback_data(mip.callback);
  if (options.debug_level > 0) {
    lpEngine.setOptionValue("output_flag", options.output_flag);
    lpEngine.setOptionValue("log_to_console", options.log_to_console);
    lpEngine.setOptionValue("log_dev_level", options.log_dev_level);
    lpEngine.setOptionValue("debug_level", options.debug_level);
    lpEngine.setLogOptionsFromGlobal();
  }
}

// Copies the rows, the fractional columns and the saved basis, and gives the new engine the
// options, model and basis of the other one. Proofs, iteration counts and the last status are not
// taken over.
HgLpRelaxation::HgLpRelaxation(const HgLpRelaxation& other)
    : ownerMip(other.ownerMip),
      rowOrigins(other.rowOrigins),
      fractionalColumns(other.fractionalColumns),
      savedBasis(other.savedBasis),
      basisSaved(other.basisSaved),
      useOrbitopeBranchingColumn(other.useOrbitopeBranchingColumn) {
  lpEngine.setOptionValue("output_flag", false);
  lpEngine.passOptions(other.lpEngine.getOptions());
  lpEngine.passModel(other.lpEngine.getLp());
  // The basis has one status per row and column, so it follows the model it belongs to.
  lpEngine.setBasis(other.lpEngine.getBasis(), "");
  lpEngine.copy_callback_data(ownerMip.callback);
  const int numCol = ownerMip.model->num_col_;
  // flushDomain fills these from the front, with at most one entry per column.
  colLowerScratch.resize(numCol);
  colUpperScratch.resize(numCol);
}

int HgLpRelaxation::getNumModelRows() const { return ownerMip.model->num_row_; }

// Starts the LP afresh from the model rows and the global bounds. All cuts are gone afterwards,
// since both the engine's model and rowOrigins are rebuilt.
void HgLpRelaxation::loadModel() {
  HgLp lp = *ownerMip.model;
  const HgDomain& dom = ownerMip.mipData->domain;
  lp.col_lower_ = dom.colLower;
  lp.col_upper_ = dom.colUpper;
  // Objective values of the relaxation leave the offset out; resolveLp sums the costs alone as
  // well.
  lp.offset_ = 0;
  // The model rows' sides widened as in propagation: an infeasible LP is a proof only beyond the
  // rounding of the row's own numbers.
  const std::vector<double>& widen = ownerMip.mipData->rowSideRounding;
  if (static_cast<int>(widen.size()) == lp.num_row_)
    for (int i = 0; i < lp.num_row_; ++i) {
      if (widen[i] == 0.0) continue;
      lp.row_lower_[i] -= widen[i];
      lp.row_upper_[i] += widen[i];
    }
  // Without integrality marks the engine solves a plain LP.
  lp.integrality_.clear();
  lp.clearScale();
  // Other methods here walk the LP matrix by columns, so it has to be stored that way.
  lp.a_matrix_.ensureColwise();
  // rowOrigins runs parallel to the LP rows: the model rows come first in model order, then the
  // cuts. Code that starts a loop at getNumModelRows relies on this to see cuts alone.
  rowOrigins.clear();
  rowOrigins.reserve(lp.num_row_);
  for (int i = 0; i < lp.num_row_; ++i) rowOrigins.push_back(LpRow::model(i));
  lpEngine.clearSolver();
  lpEngine.clearModel();
  lpEngine.passModel(std::move(lp));
  colLowerScratch.resize(ownerMip.model->num_col_);
  colUpperScratch.resize(ownerMip.model->num_col_);
}

void HgLpRelaxation::addCuts(HgCutSet& cuts) {
  const int n = cuts.numCuts();
  if (n <= 0) return;
  // A basis saved earlier has no status for the new rows, so it is dropped together with the last
  // status.
  basisSaved = false;
  lastStatus = Status::kNoStatus;
  savedBasis.reset();
  // The origins are appended in the order in which addRows appends the rows, which keeps both
  // lists parallel.
  for (int slot : cuts.cutSlots) rowOrigins.push_back(LpRow::cut(slot));
  lpEngine.addRows(n, cuts.lowerBounds.data(), cuts.upperBounds.data(), static_cast<int>(cuts.columnIndices.size()),
                   cuts.rowStarts.data(), cuts.columnIndices.data(), cuts.coefficients.data());
  cuts.cutSlots.clear();
  cuts.upperBounds.clear();
  cuts.rowStarts.clear();
  cuts.columnIndices.clear();
  cuts.coefficients.clear();
}

void HgLpRelaxation::addCallTimes(bool basisValid, bool presolveOn) {
  // The calls of a sub-MIP are left out of these statistics.
  if (ownerMip.submip) return;
  HgMipSolver& mip = const_cast<HgMipSolver&>(ownerMip);
  mip.analysis.addSubSolverCallTime(lpEngine.sub_solver_call_time_, false);
  mip.analysis.mipTimerUpdate(lpEngine.sub_solver_call_time_, basisValid, presolveOn, false);
}

// Deletes the rows marked 1 and solves again. The callers here mark basic cut rows alone; taking
// out a row together with its basic slack leaves a basis for the remaining rows.
void HgLpRelaxation::removeCuts(int count, std::vector<int>& deleteMask) {
  if (count <= 0) return;
  // A copy is taken before the deletion, because the old row statuses are needed afterwards to
  // build the new ones.
  HgBasis basis = lpEngine.getBasis();
  const int numModelRows = getNumModelRows();
  const int oldNumRows = numRows();
  // The call overwrites the mask with new row positions, negative for deleted rows. With two model
  // rows and three cuts of which the middle one goes, 0 0 0 1 0 turns into 0, 1, 2, -1, 3.
  lpEngine.deleteRows(deleteMask.data());
  // The engine keeps a status per row after every call, with a valid basis or not.
  for (int i = numModelRows; i < oldNumRows; ++i) {
    const int k = deleteMask[i];
    if (k < 0) continue;
    // New positions do not exceed old ones, so moving entries forward in place overwrites nothing
    // that is still to be read.
    rowOrigins[k] = rowOrigins[i];
    basis.row_status[k] = basis.row_status[i];
  }
  rowOrigins.resize(oldNumRows - count);
  basis.row_status.resize(oldNumRows - count);
  basis.debug_origin_name = "HgLpRelaxation::removeCuts";
  lpEngine.setBasis(basis, "");
  // Solving at once gives the caller a solution and a basis that fit the smaller LP.
  lpEngine.optimizeLp();
  addCallTimes(true, false);
}

// Drops all cuts in one go and tells the pool about each. Unlike the version with a mask, it does
// not solve again, so the engine is left without a fresh solution.
void HgLpRelaxation::removeCuts() {
  const int numModelRows = getNumModelRows();
  const int oldNumRows = numRows();
  if (oldNumRows <= numModelRows) return;
  // The range includes its last row. The origins are still complete here, so the loop below can
  // look up which cuts left.
  lpEngine.deleteRows(numModelRows, oldNumRows - 1);
  HgCutPool& pool = ownerMip.mipData->cutPool;
  for (int i = numModelRows; i < oldNumRows; ++i)
    if (rowOrigins[i].source == LpRow::kCutPool) pool.lpCutRemoved(rowOrigins[i].sourceIndex);
  rowOrigins.resize(numModelRows);
}

// Removes each cut whose slack is basic, that is, each cut that does not hold the current vertex
// in place. With notifyPool false the pool is not told that these cuts left the LP.
void HgLpRelaxation::removeObsoleteRows(bool notifyPool) {
  const int numModelRows = getNumModelRows();
  const int nlprows = numRows();
  if (nlprows <= numModelRows) return;
  const HgBasis& basis = lpEngine.getBasis();
  std::vector<int> mask;
  int count = 0;
  for (int i = numModelRows; i < nlprows; ++i) {
    if (!isBasic(basis.row_status[i])) continue;
    // The mask is allocated at the first hit. Without a hit it stays empty, and removeCuts returns
    // on a count of zero before reading it.
    if (mask.empty()) mask.assign(nlprows, 0);
    mask[i] = 1;
    ++count;
    if (notifyPool) ownerMip.mipData->cutPool.lpCutRemoved(rowOrigins[i].sourceIndex);
  }
  removeCuts(count, mask);
}

// Ages the cuts that do not bind and removes the old ones. With useBasis each basic cut grows
// older at every call; without it, just the cuts that have an age already do, and none is removed.
void HgLpRelaxation::performAging(bool useBasis) {
  const HgInfo& info = lpEngine.getInfo();
  const HgMipSolverData& data = *ownerMip.mipData;
  // Ages are judged by basis statuses and dual values, so a solution without usable duals leaves
  // them as they are.
  if (info.basis_validity == 0 || info.max_dual_infeasibility > data.feasibilityTolerance ||
      !lpEngine.getSolution().dual_valid)
    return;
  int ageLimit = std::numeric_limits<int>::max();
  if (useBasis) {
    ++basisAgingCalls;
    const int lpAgeLimit = ownerMip.options.mip_lp_age_limit;
    const int64_t period = std::max(lpAgeLimit / 2, 2);
    // Removal happens on each period-th call; on the others the limit stays at the largest int.
    // With an age limit of 10 the period is 5: call 5 removes cuts older than 5, calls 10 and 15
    // those older than 10.
    if (basisAgingCalls % period == 0) ageLimit = static_cast<int>(std::min<int64_t>(lpAgeLimit, basisAgingCalls));
  } else {
    // Without new simplex iterations the LP has not moved since the last aging, and counting it
    // twice would age the cuts too fast.
    if (iterationsAtLastAging == lpIterations) return;
  }
  iterationsAtLastAging = lpIterations;
  const int numModelRows = getNumModelRows();
  const int nlprows = numRows();
  const HgBasis& basis = lpEngine.getBasis();
  const std::vector<double>& rowDual = lpEngine.getSolution().row_dual;
  const double dualTol = lpEngine.getOptions().dual_feasibility_tolerance;
  std::vector<int> mask;
  int count = 0;
  for (int i = numModelRows; i < nlprows; ++i) {
    // A basic cut has a slack free to move and grows older. A nonbasic cut with a nonzero dual
    // supports the bound and starts again at 0. A nonbasic cut with a zero dual keeps its age.
    if (isBasic(basis.row_status[i])) {
      if (useBasis || rowOrigins[i].age > 0) ++rowOrigins[i].age;
      if (rowOrigins[i].age > ageLimit) {
        if (mask.empty()) mask.assign(nlprows, 0);
        mask[i] = 1;
        ++count;
        // The pool is told while rowOrigins still has the old positions; removeCuts shifts them.
        ownerMip.mipData->cutPool.lpCutRemoved(rowOrigins[i].sourceIndex);
      }
    } else if (std::fabs(rowDual[i]) > dualTol) {
      rowOrigins[i].age = 0;
    }
  }
  removeCuts(count, mask);
}

// The resetting half of performAging: cuts that support the LP bound go back to age 0, no cut
// grows older and none is removed.
void HgLpRelaxation::resetAges() {
  const HgInfo& info = lpEngine.getInfo();
  if (info.basis_validity == 0 || info.max_dual_infeasibility > ownerMip.mipData->feasibilityTolerance ||
      !lpEngine.getSolution().dual_valid)
    return;
  const HgBasis& basis = lpEngine.getBasis();
  const std::vector<double>& rowDual = lpEngine.getSolution().row_dual;
  const double dualTol = lpEngine.getOptions().dual_feasibility_tolerance;
  for (int i = getNumModelRows(); i < numRows(); ++i)
    if (!isBasic(basis.row_status[i]) && std::fabs(rowDual[i]) > dualTol) rowOrigins[i].age = 0;
}

// Copies the cut rows of the LP, with their sides, into a row-wise matrix. The LP is stored by
// columns, so the entries are counted per row first and then placed.
void HgLpRelaxation::getCutPool(int& numCol, int& numCut, std::vector<double>& lower, std::vector<double>& upper,
                                HgSparseMatrix& matrix) const {
  const HgLp& lp = getLp();
  const int numModelRows = getNumModelRows();
  numCol = lp.num_col_;
  numCut = lp.num_row_ - numModelRows;
  lower.resize(numCut);
  upper.resize(numCut);
  std::vector<int> count(numCut + 1, 0);
  const HgSparseMatrix& A = lp.a_matrix_;
  for (int j = 0; j < numCol; ++j)
    for (int k = A.start_[j]; k < A.start_[j + 1]; ++k)
      if (A.index_[k] >= numModelRows) ++count[A.index_[k] - numModelRows + 1];
  // Entry i + 1 held the length of cut i; the running sum turns lengths into starts. Cuts of 2 and
  // 3 entries give 0, 2, 3 and then 0, 2, 5.
  for (int i = 0; i < numCut; ++i) {
    count[i + 1] += count[i];
    lower[i] = lp.row_lower_[numModelRows + i];
    upper[i] = lp.row_upper_[numModelRows + i];
  }
  matrix.clear();
  matrix.format_ = MatrixFormat::kRowwise;
  matrix.num_col_ = numCol;
  matrix.num_row_ = numCut;
  matrix.start_ = count;
  matrix.index_.resize(count[numCut]);
  matrix.value_.resize(count[numCut]);
  // One write position per cut, moved on with each entry. As the columns are visited in ascending
  // order, each cut ends up sorted by column.
  std::vector<int> fill(count.begin(), count.end() - 1);
  for (int j = 0; j < numCol; ++j)
    for (int k = A.start_[j]; k < A.start_[j + 1]; ++k) {
      const int r = A.index_[k] - numModelRows;
      if (r < 0) continue;
      matrix.index_[fill[r]] = j;
      matrix.value_[fill[r]++] = A.value_[k];
    }
}

// Lower bound of the row's slack, which equals the row activity. An infinite row side is replaced
// by the least activity over the global bounds; for a model row that is finite just when no column
// contributes an infinite term.
double HgLpRelaxation::slackLower(int row) const {
  const HgLp& lp = getLp();
  if (lp.row_lower_[row] > -kHgInf) return lp.row_lower_[row];
  const LpRow& origin = rowOrigins[row];
  const HgDomain& dom = ownerMip.mipData->domain;
  if (origin.source == LpRow::kModelRow)
    return dom.rowMinInfCount[origin.sourceIndex] == 0 ? static_cast<double>(dom.rowMinActivity[origin.sourceIndex])
                                                        : -kHgInf;
  return dom.getMinCutActivity(ownerMip.mipData->cutPool, origin.sourceIndex);
}

double HgLpRelaxation::slackUpper(int row) const {
  const HgLp& lp = getLp();
  const LpRow& origin = rowOrigins[row];
  // The side of a cut is returned as stored. A model row with an infinite side falls back to its
  // largest global activity, if that is finite.
  if (origin.source == LpRow::kCutPool) return lp.row_upper_[row];
  if (lp.row_upper_[row] < kHgInf) return lp.row_upper_[row];
  const HgDomain& dom = ownerMip.mipData->domain;
  return dom.rowMaxInfCount[origin.sourceIndex] == 0 ? static_cast<double>(dom.rowMaxActivity[origin.sourceIndex])
                                                      : kHgInf;
}

// Hands the changed column bounds of a domain to the LP and clears the domain's list of changes.
// resolveLp later reads that list to see whether new changes have come up since the flush.
void HgLpRelaxation::flushDomain(HgDomain& domain, bool allColumns) {
  if (domain.boundChangedCols.empty()) return;
  basisSaved = false;
  // For a local domain, changes on continuous columns are dropped unless allColumns is set. The LP
  // keeps its previous bounds for them, and their marks are cleared so that a later change can be
  // listed again.
  if (!allColumns && !domain.isGlobalDomain()) {
    const HgLp& model = *ownerMip.model;
    for (int col : domain.boundChangedCols)
      domain.boundChangedMark[col] = model.integrality_[col] != HgVarType::kContinuous ? 1 : 0;
    domain.boundChangedCols.erase(std::remove_if(domain.boundChangedCols.begin(), domain.boundChangedCols.end(),
                                                 [&](int col) { return domain.boundChangedMark[col] == 0; }),
                                  domain.boundChangedCols.end());
  }
  const int count = static_cast<int>(domain.boundChangedCols.size());
  if (count == 0) return;
  for (int k = 0; k < count; ++k) {
    const int col = domain.boundChangedCols[k];
    // The scratch arrays are indexed by position in the change list, not by column, to match the
    // index array passed along.
    colLowerScratch[k] = domain.colLower[col];
    colUpperScratch[k] = domain.colUpper[col];
  }
  lpEngine.changeColsBounds(count, domain.boundChangedCols.data(), colLowerScratch.data(), colUpperScratch.data());
  domain.clearChangedCols();
}

// Overwrites the bounds of every column with the global ones, whatever node the LP was last set
// to.
void HgLpRelaxation::resetToGlobalDomain() {
  const HgDomain& dom = ownerMip.mipData->domain;
  const int numCol = ownerMip.model->num_col_;
  // The range below includes its last column, so an empty model would ask for 0 to -1.
  if (numCol == 0) return;
  lpEngine.changeColsBounds(0, numCol - 1, dom.colLower.data(), dom.colUpper.data());
}

// ---------------------------------------------------------------------------------------------------
// Solving

HgLpRelaxation::Status HgLpRelaxation::run(bool resolveOnError) {
  const HgOptions& mipOptions = ownerMip.options;
  // The engine's limit counts on its own clock. With 30 seconds used by the engine, a MIP limit of
  // 100 and the MIP at 40, the engine gets 30 + 100 - 40 = 90, which leaves it the 60 seconds the
  // MIP has left.
  const double remaining = lpEngine.getRunTime() + mipOptions.time_limit - ownerMip.runTime();
  lpEngine.setOptionValue("time_limit", std::max(0.0, remaining));
  const bool basisValid = lpEngine.getBasis().valid;
  const bool timeFirstSolve = ownerMip.timingEnabled() && !ownerMip.submip && !firstSolveDone;
  if (timeFirstSolve)
    hgLogDev(mipOptions.log_options, HgLogType::kInfo, "MIP-Timing: %11.2g - start first LP solve (with%s basis)\n",
             ownerMip.runTime(), basisValid ? "" : "out");
  const std::string savedSolver = lpEngine.getOptions().solver;
  // A valid basis is a warm start for the simplex, so the option for the interior point method
  // counts just when there is none.
  const std::string choice = basisValid ? "simplex" : (useIpm(mipOptions.mip_lp_solver) ? "ipm2" : "simplex");
  lpEngine.setOptionValue("solver", choice);
  bool countIterations = true;
  HgStatus callStatus = HgStatus::Ok;
  bool simplexNeeded = true;
  if (useIpm(choice)) {
    callStatus = lpEngine.optimizeLp();
    // When the interior point method fails, the simplex solves the same LP below. When it
    // succeeds, its run is kept out of the iteration counts, which measure simplex work.
    if (callStatus == HgStatus::Error) {
      hgLogDev(mipOptions.log_options, HgLogType::kInfo, "LP relaxation: interior point ends with %s\n",
               lpEngine.modelStatusToString(lpEngine.getModelStatus()).c_str());
      lpEngine.setOptionValue("solver", "simplex");
    } else {
      simplexNeeded = false;
      countIterations = false;
    }
  }
  if (simplexNeeded) callStatus = lpEngine.optimizeLp();
  // The solver option is restored before the status is looked at, so the returns and nested runs
  // below start from the caller's setting.
  lpEngine.setOptionValue("solver", savedSolver);
  addCallTimes(basisValid, lpEngine.getOptions().presolve != "false");
  if (timeFirstSolve)
    hgLogDev(mipOptions.log_options, HgLogType::kInfo, "MIP-Timing: %11.2g - finish first LP solve\n", ownerMip.runTime());
  firstSolveDone = true;
  const int iterations = lpEngine.getInfo().simplex_iteration_count;
  // Counted before the status is examined, so the work of failed solves is included.
  if (countIterations) lpIterations += std::max(0, iterations);
  if (callStatus == HgStatus::Error) {
    lpEngine.clearSolver();
    // One more attempt with presolve and from scratch. The nested call passes false, so a second
    // error ends in the recovery of the saved basis and kError.
    if (resolveOnError) {
      lpEngine.setOptionValue("simplex_strategy", 1);
      lpEngine.setOptionValue("presolve", "true");
      const Status s = run(false);
      lpEngine.setOptionValue("presolve", "false");
      return s;
    }
    recoverBasis();
    return Status::kError;
  }
  auto countSolve = [&]() {
    ++solveCount;
    // Running mean over the solves: after a solve of 10 iterations, one of 20 moves it from 10 to
    // 10 + (20 - 10) / 2 = 15.
    if (countIterations) meanSolveIterations += (iterations - meanSolveIterations) / static_cast<double>(solveCount);
  };
  const HgInfo& info = lpEngine.getInfo();
  const double feastol = ownerMip.mipData->feasibilityTolerance;
  const HgModelStatus ms = lpEngine.getModelStatus();
  switch (ms) {
    case HgModelStatus::kOptimal:
    case HgModelStatus::kUnknown: {
      // An unknown status is still usable when a basis exists. The result is then sorted by the
      // measured infeasibilities against the MIP's tolerance, not by the engine's verdict.
      if (ms == HgModelStatus::kUnknown && info.basis_validity == 0) return Status::kError;
      countSolve();
      if (feastol >= info.max_primal_infeasibility)
        return feastol >= info.max_dual_infeasibility ? Status::kOptimumFound : Status::kPrimalFeasibleOnly;
      if (feastol >= info.max_dual_infeasibility) return Status::kDualFeasibleOnly;
      return ms == HgModelStatus::kOptimal ? Status::kNeitherFeasible : Status::kError;
    }
    case HgModelStatus::kInfeasible: {
      // An infeasibility found with the LP's presolve is checked by the simplex on the rows
      // themselves: on rows of huge cancelling terms (5e10 x0 - 50000000002 x1 - 2 x2 = 49999999998,
      // and 3e9 x0 - 2999999991 x1 = -3000000009 beside two more such equations) the root LP's
      // presolve called a model infeasible whose relaxation has points.
      const std::string presolve = lpEngine.getOptions().presolve;
      // Presolve is switched off for the nested run, so that run cannot enter this branch again.
      // The old setting returns afterwards.
      if (presolve != "false" && presolve != "off") {
        lpEngine.clearSolver();
        lpEngine.setOptionValue("presolve", "false");
        const Status s = run(resolveOnError);
        lpEngine.setOptionValue("presolve", presolve);
        return s;
      }
      countSolve();
      // The proof is built from the dual ray of the LP rows, so it is stored right after a solve
      // without presolve.
      storeDualInfProof();
      return Status::kLpInfeasible;
    }
    // The LP's value passed the objective limit, so the node cannot contain a better solution.
    // Callers see it as infeasible, with a proof built from the duals and the upper limit.
    case HgModelStatus::kObjectiveBound:
      countSolve();
      storeDualUBProof();
      return Status::kLpInfeasible;
    case HgModelStatus::kUnbounded: {
      if (info.basis_validity == 0)
        hgLogUser(mipOptions.log_options, HgLogType::kWarning,
                  "HgLpRelaxation::run LP is unbounded with no basis, but not returning Status::kError\n");
      // Even an unbounded LP may come with a feasible point, which is worth trying as a MIP
      // solution.
      if (info.primal_solution_status == kSolutionStatusFeasible)
        ownerMip.mipData->trySolution(lpEngine.getSolution().col_value, kSolutionSourceUnbounded);
      return Status::kLpUnbounded;
    }
    case HgModelStatus::kTimeLimit:
      return Status::kError;
    case HgModelStatus::kIterationLimit: {
      // A sub-MIP gives up here, and so does a nested run, which keeps the interior point attempt
      // below from repeating itself.
      if (ownerMip.submip || !resolveOnError) return Status::kError;
      // A separate engine solves the same LP with the interior point method, so the state of the
      // main engine stays as it is until a basis comes back.
      vavo_solver ipm;
      ipm.setOptionValue("output_flag", false);
      ipm.setOptionValue("presolve", mipOptions.mip_root_presolve_only ? "false" : "auto");
      ipm.setOptionValue("solver", "ipm2");
      ipm.setOptionValue("ipm_iteration_limit", 200);
      ipm.passModel(lpEngine.getLp());
      // If that engine turns to the simplex, it gets no more iterations than the main one has just
      // used.
      ipm.setOptionValue("simplex_iteration_limit", lpEngine.getInfo().simplex_iteration_count);
      ipm.copy_callback_data(ownerMip.callback);
      ipm.optimizeLp();
      if (!ownerMip.submip) {
        HgMipSolver& mip = const_cast<HgMipSolver&>(ownerMip);
        mip.analysis.addSubSolverCallTime(ipm.sub_solver_call_time_, false);
        mip.analysis.mipTimerUpdate(ipm.sub_solver_call_time_, false, !mipOptions.mip_root_presolve_only, false);
      }
      // A valid basis from there becomes the warm start of the last attempt; without one, the main
      // engine goes on from its own.
      if (ipm.getBasis().valid) lpEngine.setBasis(ipm.getBasis(), "HgLpRelaxation::run IPM basis");
      return run(false);
    }
    default:
      hgLogUser(mipOptions.log_options, HgLogType::kWarning, "LP solved to unexpected status: %s. MIP solver <%s>\n",
                lpEngine.modelStatusToString(ms).c_str(), ownerMip.solverName.c_str());
      return Status::kError;
  }
}

// Solves the LP for the domain, if one is given, and digests the result: fractional columns, a
// rounded incumbent, and an objective value usable as a bound. It starts over whenever reading the
// solution tightens the domain. With a null domain the LP's present bounds are used and nothing is
// tightened.
HgLpRelaxation::Status HgLpRelaxation::resolveLp(HgDomain* domain) {
  fractionalColumns.clear();
  objectiveLowered = false;
  HgMipSolverData& data = *ownerMip.mipData;
  const double feastol = data.feasibilityTolerance;
  const HgLp& model = *ownerMip.model;
  for (;;) {
    if (domain) flushDomain(*domain);
    Status status = run(true);
    lastStatus = status;
    if (status == Status::kLpInfeasible) {
      objectiveValue = kHgInf;
      return status;
    }
    // For the remaining statuses the fractional list stays empty and objectiveValue is not
    // updated, so callers must check the status before using them.
    if (!scaledOptimal(status)) return status;
    const HgLp& lp = getLp();
    const std::vector<double>& x = getSolution().col_value;
    const HgBasis& basis = lpEngine.getBasis();
    // Column -> (sum of values, count); fractionalColumns follows its slot order.
    HgHashTable<int, std::pair<double, int>> sums(static_cast<size_t>(fractionalPeak));
    bool roundable = true;
    for (int c : data.integralCols) {
      // The LP may overstep a bound by its tolerance; clamping first keeps such a value from being
      // taken for fractional.
      const double v = std::max(std::min(x[c], lp.col_upper_[c]), lp.col_lower_[c]);
      const double r = std::round(v);
      if (std::fabs(v - r) > feastol) {
        // A column with locks in both directions cannot be moved without possibly breaking a row.
        // One such fractional column rules out the simple rounding further down.
        if (roundable && data.upLocks[c] != 0) roundable = data.downLocks[c] == 0;
        int k = c;
        double w = v;
        // Clique substitutions: a substituted column equals its replacement, or one minus it.
        for (const HgCliqueTable::Substitution* s = data.cliqueTable.getSubstitution(k); s != nullptr;
             s = data.cliqueTable.getSubstitution(k)) {
          // The walk carries the value along: 0.3 in a column that equals one minus its
          // replacement becomes 0.7 in the replacement.
          const int rcol = static_cast<int>(s->equalLiteral.column);
          const bool positive = s->equalLiteral.value == 1;
          // The replacement is fixed in the LP, so the substituted column has one possible value.
          // Both of its bounds are moved there: a replacement fixed at 1 and used negated gives 0.
          // These changes make the outer loop solve again.
          if (lp.col_lower_[rcol] == lp.col_upper_[rcol]) {
            if (domain == nullptr) break;
            const double u = positive ? lp.col_lower_[rcol] : 1.0 - lp.col_lower_[rcol];
            if (u > domain->colLower[k]) {
              domain->changeBound(HgDomainChange{u, k, HgBoundType::kLower}, HgDomain::Reason::unspecified());
              if (!domain->infeasible) domain->propagate();
            }
            if (!domain->infeasible && u < domain->colUpper[k])
              domain->changeBound(HgDomainChange{u, k, HgBoundType::kUpper}, HgDomain::Reason::unspecified());
            if (domain->infeasible) {
              lastStatus = Status::kLpInfeasible;
              objectiveValue = kHgInf;
              return Status::kLpInfeasible;
            }
          }
          // A carried value outside the replacement's bounds says the LP does not respect the
          // substitution here; the walk stops and the current column is listed itself.
          const double t = positive ? w : 1.0 - w;
          if (domain != nullptr &&
              (t < domain->colLower[rcol] - feastol || t > domain->colUpper[rcol] + feastol))
            break;
          k = rcol;
          w = t;
        }
        // In a full orbitope with packing rows, the column to branch on is chosen by the orbitope,
        // so the value is booked under that column instead.
        if (useOrbitopeBranchingColumn && !data.symmetries.orbitopeOfColumn.empty()) {
          const auto orbitopeIt = data.symmetries.orbitopeOfColumn.find(k);
          if (orbitopeIt != data.symmetries.orbitopeOfColumn.end()) {
            const HgOrbitopeMatrix& orbitope = data.symmetries.fullOrbitopes[orbitopeIt->second];
            if (orbitope.numPackingRows() != 0) k = orbitope.getBranchingColumn(lp.col_lower_, lp.col_upper_, k);
          }
        }
        // Several columns can end up at the same one after the substitutions. Their values are
        // summed and averaged later: 0.3 and 0.5 are listed as 0.4.
        std::pair<double, int>& sum = sums[k];
        sum.first += w;
        sum.second += 1;
      } else if (static_cast<int>(basis.col_status.size()) > c && !isBasic(basis.col_status[c]) &&
                 std::min(x[c] - data.domain.colLower[c], data.domain.colUpper[c] - x[c]) > feastol) {
        // Cut rows through this column that are tight get their age reset.
        const HgSparseMatrix& A = lp.a_matrix_;
        const int numModelRows = getNumModelRows();
        const std::vector<double>& rowValue = getSolution().row_value;
        for (int p = A.start_[c]; p < A.start_[c + 1]; ++p) {
          const int row = A.index_[p];
          if (row < numModelRows) continue;
          // The column is integral but held by a local bound inside its global box. Cuts at their
          // upper side in such a column still shape this node and so count as young.
          if (rowOrigins[row].age != 0 && rowValue[row] >= lp.row_upper_[row] - feastol) rowOrigins[row].age = 0;
        }
      }
    }
    // A point integral within the tolerance is no integer point when rounding it breaks a row (a big-M
    // row x <= M y with y = 5e-7): the columns of such rows stay fractional, so the node is branched
    // rather than closed on a point that no rounding makes feasible.
    if (sums.empty() && (domain == nullptr || domain->boundChangedCols.empty()))
      for (const auto& [c, v] : columnsWhoseRoundingBreaksRows(x)) sums.insert(c, std::make_pair(v, 1));
    // The largest count so far sizes the hash table of the next call.
    fractionalPeak = std::max(fractionalPeak, static_cast<int>(sums.size()));
    // The bounds tightened above are not in the LP yet. The point is given up, and the next round
    // flushes them and solves again.
    if (domain != nullptr && !domain->boundChangedCols.empty()) continue;
    fractionalColumns.reserve(sums.size());
    sums.for_each([&](int k, const std::pair<double, int>& s) { fractionalColumns.emplace_back(k, s.first / s.second); });
    if (roundable && !fractionalColumns.empty()) {
      // Rounds each fractional column in a direction without locks, which keeps the rows satisfied
      // up to the tolerance, and offers the point as an incumbent.
      std::vector<double> rounded = x;
      for (const auto& [k, w] : fractionalColumns) {
        // Upwards needs no up locks and a reason: a negative cost or locks below. With no up locks
        // and cost -1, 2.4 becomes 3, or less if the upper bound asks for it. Otherwise the column
        // is rounded down and kept at or above its lower bound.
        if (data.upLocks[k] == 0 && (model.col_cost_[k] < 0 || data.downLocks[k] != 0)) {
          double value = std::ceil(w - feastol);
          if (lp.col_upper_[k] < kHgInf) value = std::min(std::floor(lp.col_upper_[k] + feastol), value);
          rounded[k] = value;
        } else {
          double value = std::floor(w + feastol);
          if (lp.col_lower_[k] > -kHgInf) value = std::max(std::ceil(lp.col_lower_[k] - feastol), value);
          rounded[k] = value;
        }
      }
      // Substituted columns are derived from their replacements, the last substitution first. If a
      // was replaced by b and later b by c, this sets b from c before a reads b.
      const auto& subs = data.cliqueTable.getSubstitutions();
      for (auto it = subs.rbegin(); it != subs.rend(); ++it) {
        const double rv = rounded[it->equalLiteral.column];
        rounded[it->substitutedCol] = it->equalLiteral.value == 1 ? rv : 1.0 - rv;
      }
      HgCDouble obj(0.0);
      for (int j = 0; j < model.num_col_; ++j) obj += HgCDouble(model.col_cost_[j]) * rounded[j];
      data.addIncumbent(rounded, static_cast<double>(obj), kSolutionSourceSolveLp, true, false);
    }
    // The value is summed again from the model's costs in double-double arithmetic rather than
    // taken from the engine.
    HgCDouble obj(0.0);
    for (int j = 0; j < model.num_col_; ++j) obj += HgCDouble(model.col_cost_[j]) * x[j];
    objectiveValue = static_cast<double>(obj);
    objectiveLowered = false;
    // A dual of -6e-9 on a row with a coefficient of 5e8 is within the dual tolerance, yet its row
    // can move by 1e9 and the objective by 6: only the bound those duals prove is one.
    // Nor is the LP's value known closer than its rows' rounding: on rows of 4e11 terms the
    // optimum 1 came out as 0.99995, and the integral objective's limit then closed the node that
    // held it.
    if (HgLpRelaxation::dualFeasible(status)) {
      // With an objective of 12 and a loss of 0.5 the bound becomes 11.5 and objectiveLowered is
      // set. An infinite loss leaves minus infinity, that is, no bound.
      const double loss = dualInfeasibilityLoss() + rowRoundingLoss();
      if (loss > feastol) {
        objectiveValue -= loss;
        objectiveLowered = true;
      }
    }
    // The point is integral but outside the primal tolerance. It is clamped to the LP's bounds and
    // rounded, and if the model accepts it, it replaces the engine's solution and the status rises
    // to its primal feasible counterpart.
    if (fractionalColumns.empty() && status != Status::kOptimumFound && status != Status::kPrimalFeasibleOnly) {
      std::vector<double> point = x;
      for (int j = 0; j < model.num_col_; ++j) {
        if (point[j] < lp.col_lower_[j])
          point[j] = lp.col_lower_[j];
        else if (point[j] > lp.col_upper_[j])
          point[j] = lp.col_upper_[j];
        else if (model.integrality_[j] != HgVarType::kContinuous)
          point[j] = std::round(point[j]);
      }
      if (data.checkSolution(point)) {
        lpEngine.solution_.col_value = point;
        status = status == Status::kDualFeasibleOnly ? Status::kOptimumFound
                 : status == Status::kNeitherFeasible ? Status::kPrimalFeasibleOnly
                                                      : status;
        lastStatus = status;
      }
    }
    return lastStatus;
  }
}

// Rounds every integral column at once and returns those, with their LP values, whose rounding
// costs too much or lands in a violated model row. An empty result means the rounded point can
// stand for the LP's point.
std::vector<std::pair<int, double>> HgLpRelaxation::columnsWhoseRoundingBreaksRows(const std::vector<double>& x) const {
  std::vector<std::pair<int, double>> result;
  const HgMipSolverData& data = *ownerMip.mipData;
  const HgLp& model = *ownerMip.model;
  const HgLp& lp = getLp();
  const double feastol = data.feasibilityTolerance;
  std::vector<double> rounded;
  std::vector<int> moved;
  for (int c : data.integralCols) {
    const double v = std::max(std::min(x[c], lp.col_upper_[c]), lp.col_lower_[c]);
    const double r = std::round(v);
    // Columns already exactly at their rounded value do not move and need no test.
    if (r == x[c] || !std::isfinite(r)) continue;
    // Only a column that branching at its value splits: x = 3 - 1e-11 with x >= 3 gives the
    // children x <= 2 and x >= 3, the second the node itself, over and over.
    if (std::floor(x[c]) < lp.col_lower_[c] || std::ceil(x[c]) > lp.col_upper_[c]) continue;
    if (rounded.empty()) rounded = x;
    rounded[c] = r;
    moved.push_back(c);
  }
  if (moved.empty()) return result;
  // One mark per row, so a row shared by several moved columns is summed once, and one per column,
  // so that none is listed twice.
  std::vector<uint8_t> rowSeen(model.num_row_, 0), colListed(model.num_col_, 0);
  // Nor is it one whose rounding costs more than the tolerance: y = 1 - 3e-9 beside a cost of 1e9
  // gains 3 that the rounded point, the one handed back, does not have, and its node would close at
  // the LP's value.
  HgCDouble loss(0.0), value(0.0);
  for (int c = 0; c < model.num_col_; ++c) value += HgCDouble(model.col_cost_[c]) * x[c];
  for (int c : moved) loss += HgCDouble(model.col_cost_[c]) * (rounded[c] - x[c]);
  // The limit grows with the objective: at a value of 1000 and a tolerance of 1e-6 the rounding
  // may cost 0.001. Beyond that, the columns whose own rounding raises the cost are listed.
  if (static_cast<double>(loss) > feastol * std::max(1.0, std::fabs(static_cast<double>(value))))
    for (int c : moved)
      if (model.col_cost_[c] * (rounded[c] - x[c]) > 0) {
        colListed[c] = 1;
        result.emplace_back(c, x[c]);
      }
  const HgSparseMatrix& A = model.a_matrix_;
  // Rows without a moved column keep their activity, so just the model rows of moved columns are
  // summed again. Cuts are not looked at.
  for (int c : moved) {
    for (int p = A.start_[c]; p < A.start_[c + 1]; ++p) {
      const int row = A.index_[p];
      if (rowSeen[row]) continue;
      rowSeen[row] = 1;
      HgCDouble activity(0.0);
      for (int k = data.rowStart[row]; k < data.rowStart[row + 1]; ++k)
        activity += HgCDouble(data.rowValue[k]) * rounded[data.rowIndex[k]];
      const double a = static_cast<double>(activity);
      if (a <= model.row_upper_[row] + feastol && a >= model.row_lower_[row] - feastol) continue;
      for (int k = data.rowStart[row]; k < data.rowStart[row + 1]; ++k) {
        const int col = data.rowIndex[k];
        // All moved integral columns of the violated row are listed, not just the one that led
        // here, since each of them may be the cause.
        if (colListed[col] || rounded[col] == x[col] || model.integrality_[col] == HgVarType::kContinuous) continue;
        colListed[col] = 1;
        result.emplace_back(col, x[col]);
      }
    }
  }
  return result;
}

// How much the LP value may overstate the bound its duals prove. Each nonbasic row or column whose
// dual points to a side it does not sit on contributes its dual times the distance. The result is
// 0 without usable duals and infinite when such a side is infinite.
double HgLpRelaxation::dualInfeasibilityLoss() const {
  const HgLp& lp = getLp();
  const HgSolution& sol = getSolution();
  const HgBasis& basis = lpEngine.getBasis();
  if (!sol.dual_valid || static_cast<int>(basis.col_status.size()) != lp.num_col_ ||
      static_cast<int>(basis.row_status.size()) != lp.num_row_)
    return 0.0;
  // For a maximisation the duals change sign, so the rest can think in terms of minimising.
  const double sense = static_cast<double>(static_cast<int>(lp.sense_));
  // A minimising dual d > 0 takes its row or column at the lower side, d < 0 at the upper one; the
  // objective loses |d| times the distance of the activity from that side.
  auto loss = [&](double d, double value, double lower, double upper) {
    // A dual of 0.5 on a value of 4 with lower side 1 costs 1.5.
    if (d > 0) return lower == -kHgInf ? kHgInf : d * std::max(0.0, value - lower);
    return upper == kHgInf ? kHgInf : -d * std::max(0.0, upper - value);
  };
  HgCDouble total(0.0);
  bool rowsWrong = false;
  for (int j = 0; j < lp.num_col_; ++j) {
    const double d = sense * sol.col_dual[j];
    if (isBasic(basis.col_status[j]) || d == 0.0) continue;
    const double l = loss(d, sol.col_value[j], lp.col_lower_[j], lp.col_upper_[j]);
    if (l == kHgInf) return kHgInf;
    total += l;
  }
  // A quick look first: the activity bounds below cost a pass over the whole matrix and are needed
  // just when some row is off the side its dual asks for.
  for (int i = 0; i < lp.num_row_ && !rowsWrong; ++i) {
    const double d = sense * sol.row_dual[i];
    if (isBasic(basis.row_status[i]) || d == 0.0) continue;
    rowsWrong = (d > 0 && sol.row_value[i] > lp.row_lower_[i]) || (d < 0 && sol.row_value[i] < lp.row_upper_[i]);
  }
  if (rowsWrong) {
    // An infinite side stands for the row's activity bound over the column bounds.
    std::vector<HgCDouble> minActivity(lp.num_row_, HgCDouble(0.0)), maxActivity(lp.num_row_, HgCDouble(0.0));
    std::vector<uint8_t> minInf(lp.num_row_, 0), maxInf(lp.num_row_, 0);
    const HgSparseMatrix& A = lp.a_matrix_;
    for (int j = 0; j < lp.num_col_; ++j)
      for (int k = A.start_[j]; k < A.start_[j + 1]; ++k) {
        const int i = A.index_[k];
        // lo is the bound that gives the smallest product and up the one that gives the largest.
        // For a coefficient of -2 and a column in [1, 3] the terms are -6 and -2.
        const double a = A.value_[k], lo = a > 0 ? lp.col_lower_[j] : lp.col_upper_[j],
                     up = a > 0 ? lp.col_upper_[j] : lp.col_lower_[j];
        if (std::isinf(lo)) minInf[i] = 1; else minActivity[i] += HgCDouble(a) * lo;
        if (std::isinf(up)) maxInf[i] = 1; else maxActivity[i] += HgCDouble(a) * up;
      }
    for (int i = 0; i < lp.num_row_; ++i) {
      const double d = sense * sol.row_dual[i];
      if (isBasic(basis.row_status[i]) || d == 0.0) continue;
      // A finite row side is used as it is; an infinite one is replaced by the activity bound,
      // unless a column makes that infinite too.
      const double lower = lp.row_lower_[i] > -kHgInf ? lp.row_lower_[i]
                           : minInf[i]                ? -kHgInf
                                                      : static_cast<double>(minActivity[i]);
      const double upper = lp.row_upper_[i] < kHgInf ? lp.row_upper_[i]
                           : maxInf[i]               ? kHgInf
                                                     : static_cast<double>(maxActivity[i]);
      const double l = loss(d, sol.row_value[i], lower, upper);
      if (l == kHgInf) return kHgInf;
      total += l;
    }
  }
  return static_cast<double>(total);
}

// Estimates how far rounding in the rows can shift the LP value: for each row with a dual, the
// dual's size times the rounding of its largest term. Without a matching solution it returns 0.
double HgLpRelaxation::rowRoundingLoss() const {
  const HgLp& lp = getLp();
  const HgSolution& sol = getSolution();
  if (!sol.dual_valid || static_cast<int>(sol.row_dual.size()) != lp.num_row_ ||
      static_cast<int>(sol.col_value.size()) != lp.num_col_ || static_cast<int>(rowOrigins.size()) != lp.num_row_)
    return 0.0;
  // First a bound from each row's largest coefficient and the largest value: where that stays within
  // the tolerance, as on rows of ordinary numbers, no row is read term by term.
  double largestValue = 0.0;
  for (double x : sol.col_value) largestValue = std::max(largestValue, std::fabs(x));
  HgCDouble bound(0.0);
  for (int i = 0; i < lp.num_row_; ++i)
    if (sol.row_dual[i] != 0.0)
      bound += std::fabs(sol.row_dual[i]) *
               zr::lp::term_rounding(rowOrigins[i].getMaxAbsVal(ownerMip) * largestValue);
  // The coarse bound is returned itself when it is within the tolerance; resolveLp subtracts just
  // a loss beyond that.
  if (static_cast<double>(bound) <= ownerMip.mipData->feasibilityTolerance) return static_cast<double>(bound);
  HgCDouble total(0.0);
  for (int i = 0; i < lp.num_row_; ++i) {
    if (sol.row_dual[i] == 0.0) continue;
    int len;
    const int* inds;
    const double* vals;
    rowOrigins[i].get(ownerMip, len, inds, vals);
    double largest = 0.0;
    // The largest product decides, not the sum: terms of 4e11 that cancel to 1 still carry the
    // rounding of 4e11.
    for (int k = 0; k < len; ++k) largest = std::max(largest, std::fabs(vals[k] * sol.col_value[inds[k]]));
    total += std::fabs(sol.row_dual[i]) * zr::lp::term_rounding(largest);
  }
  return static_cast<double>(total);
}

void HgLpRelaxation::setObjectiveLimit(double limit) {
  const double scale = ownerMip.mipData->objectiveFunction.objectiveScale;
  // With an objective scale the margin is half a step of the scaled objective: scale 1 turns a
  // limit of 10 into 10.5, scale 4 into 10.125. Otherwise it is small: a limit of 500 and a
  // tolerance of 1e-6 give 0.001.
  const double margin = scale != 0.0
                            ? 0.5 / scale
                            : std::max(1e-14 * std::fabs(limit), 1000.0 * ownerMip.mipData->feasibilityTolerance);
  lpEngine.setOptionValue("objective_bound", limit + margin);
}

// Goes back to the last stored basis, for instance after a solve that ended in an error. Without a
// stored one nothing changes.
void HgLpRelaxation::recoverBasis() {
  if (!savedBasis) return;
  lpEngine.setBasis(*savedBasis, "HgLpRelaxation::recoverBasis");
  basisSaved = true;
}

void HgLpRelaxation::storeBasis() {
  // Does nothing while the saved basis is current. addCuts, and flushDomain when it has changes to
  // hand over, clear the flag and so allow a new one to be stored.
  if (basisSaved || !lpEngine.getBasis().valid) return;
  // The stored basis is constant and shared, so copies of the relaxation can hold the same one.
  savedBasis = std::make_shared<const HgBasis>(lpEngine.getBasis());
  basisSaved = true;
}

// ---------------------------------------------------------------------------------------------------
// Dual proofs

void HgLpRelaxation::storeDualInfProof() {
  // Turns the dual ray of an infeasible LP into one row, proofValues x <= proofRhs, that holds for
  // the global domain but not within the node's bounds. The flag is cleared first, so the early
  // returns leave no proof behind.
  proofAvailable = false;
  if (lpEngine.getInfo().basis_validity == 0) return;
  const HgMipSolverData& data = *ownerMip.mipData;
  const int nlprows = numRows();
  const int ncols = numCols();
  bool hasRay = false;
  lpEngine.getDualRaySparse(hasRay, rayRow);
  if (!hasRay) {
    hgLogDev(ownerMip.options.log_options, HgLogType::kVerbose, "no dual ray stored\n");
    return;
  }
  proofAvailable = true;
  proofIndices.clear();
  proofValues.clear();
  HgCDouble rhs(0.0);
  rowCombination.setDimension(ncols);
  const HgLp& lp = getLp();
  for (int i = 0; i < nlprows; ++i) {
    // A weight y > 0 uses the row's lower side and y < 0 its upper one; both are negated to give
    // <=. Weight 2 on x1 + x2 >= 3 adds -2 x1 - 2 x2 <= -6.
    const double y = rayRow.array[i];
    if (y == 0.0) continue;
    // Weights that cannot lift any coefficient of the row above the small-value tolerance are
    // skipped, as are rows whose needed side is infinite.
    if (std::fabs(y) * rowOrigins[i].getMaxAbsVal(ownerMip) <= data.smallValueTolerance) continue;
    const double bound = y > 0 ? lp.row_lower_[i] : lp.row_upper_[i];
    if (std::isinf(bound)) continue;
    rhs -= HgCDouble(y) * bound;
    int len;
    const int* inds;
    const double* vals;
    rowOrigins[i].get(ownerMip, len, inds, vals);
    // Each product enters the sum whole: rounded to a double, 0.824 times a term of 5e10 lost 3e-6,
    // the proof of two rows of 5e10 terms came out as -2 x1 + 2 x2 <= -8.0000045 and cut (-2, 3, -1) off.
    for (int k = 0; k < len; ++k) rowCombination.add(inds[k], HgCDouble(-y) * vals[k]);
  }
  const HgDomain& global = data.domain;
  const HgLp& model = *ownerMip.model;
  const double feastol = data.feasibilityTolerance;
  std::vector<int> cols = rowCombination.nonzeroinds;
  // Sorting makes the order of the proof independent of the order in which the rows touched the
  // columns.
  std::sort(cols.begin(), cols.end());
  for (int j : cols) {
    const double a = rowCombination.getValue(j);
    if (std::fabs(a) <= data.smallValueTolerance) continue;
    const bool fixedOrContinuous =
        global.colLower[j] == global.colUpper[j] || model.integrality_[j] == HgVarType::kContinuous;
    // True when the node has not tightened the bound the proof uses, so that replacing the column
    // by its global bound loses nothing.
    const bool atGlobal = a > 0 ? lp.col_lower_[j] - global.colLower[j] <= feastol
                                : global.colUpper[j] - lp.col_upper_[j] <= feastol;
    // Such a column leaves the row at its global bound, which keeps the row valid for the whole
    // tree: a coefficient of 2 with global lower bound 1 turns a right side of 5 into 3. An
    // infinite bound leaves no valid row, and the proof is given up.
    if (std::fabs(a) <= feastol || (fixedOrContinuous && atGlobal)) {
      const double b = a >= 0 ? global.colLower[j] : global.colUpper[j];
      if (std::isinf(b)) {
        proofAvailable = false;
        return;
      }
      rhs -= HgCDouble(a) * b;
    } else {
      proofIndices.push_back(j);
      proofValues.push_back(a);
    }
  }
  proofRhs = static_cast<double>(rhs);
  // May change the coefficients and the right side in place, so it runs before the cliques are
  // read from the row.
  global.tightenCoefficients(proofIndices.data(), proofValues.data(), static_cast<int>(proofIndices.size()), proofRhs);
  ownerMip.mipData->cliqueTable.extractCliquesFromCut(ownerMip, proofIndices.data(), proofValues.data(),
                                                      static_cast<int>(proofIndices.size()), proofRhs);
}

// The counterpart for an LP stopped by the objective limit: the row says that the objective stays
// within the upper limit. It uses the same members as the infeasibility proof, and a missing proof
// leaves an infinite right side.
void HgLpRelaxation::storeDualUBProof() {
  proofIndices.clear();
  proofValues.clear();
  if (getSolution().dual_valid) {
    proofAvailable = computeDualProof(ownerMip.mipData->domain, ownerMip.mipData->upperLimit, proofIndices,
                                      proofValues, proofRhs, true);
    if (!proofAvailable) proofRhs = kHgInf;
  } else {
    proofAvailable = false;
    proofRhs = kHgInf;
  }
}

// Subtracts the rows, weighted by their duals, from cost x <= upperBound. With cost x, a row x + z
// >= 2 of dual 1 and a bound of 5, this leaves -z <= 3. False means no valid row; inds and vals
// may then be partly filled.
bool HgLpRelaxation::computeDualProof(const HgDomain& global, double upperBound, std::vector<int>& inds,
                                      std::vector<double>& vals, double& rhs, bool extractCliques) const {
  const HgMipSolverData& data = *ownerMip.mipData;
  const HgLp& lp = getLp();
  const HgLp& model = *ownerMip.model;
  const HgSolution& sol = getSolution();
  if (!sol.dual_valid || static_cast<int>(sol.row_dual.size()) != lp.num_row_) return false;
  // A copy, because a dual whose row side is infinite proves nothing and is set to zero, so that
  // the column loop leaves that row out too.
  std::vector<double> y = sol.row_dual;
  HgCDouble r(upperBound);
  for (int i = 0; i < lp.num_row_; ++i) {
    if (y[i] > 0) {
      if (lp.row_lower_[i] == -kHgInf)
        y[i] = 0;
      else
        r -= HgCDouble(y[i]) * lp.row_lower_[i];
    } else if (y[i] < 0) {
      if (lp.row_upper_[i] == kHgInf)
        y[i] = 0;
      else
        r -= HgCDouble(y[i]) * lp.row_upper_[i];
    }
  }
  inds.clear();
  vals.clear();
  const double feastol = data.feasibilityTolerance;
  const double small = ownerMip.options.small_matrix_value;
  const HgSparseMatrix& A = lp.a_matrix_;
  for (int j = 0; j < lp.num_col_; ++j) {
    // What remains of the cost after the weighted rows is the column's reduced cost, summed in
    // double-double since large terms can cancel.
    HgCDouble a(model.col_cost_[j]);
    for (int k = A.start_[j]; k < A.start_[j + 1]; ++k)
      if (y[A.index_[k]] != 0) a -= HgCDouble(A.value_[k]) * y[A.index_[k]];
    const double ad = static_cast<double>(a);
    if (std::fabs(ad) <= small) continue;
    const bool fixedOrContinuous =
        global.colLower[j] == global.colUpper[j] || model.integrality_[j] == HgVarType::kContinuous;
    const double x = sol.col_value[j];
    // Here the LP value itself is compared with the global bound, unlike in the infeasibility
    // proof, which compares the node's bounds.
    const bool atGlobal = ad > 0 ? x - global.colLower[j] <= feastol : global.colUpper[j] - x <= feastol;
    // Nearly zero coefficients, and fixed or continuous columns at their global bound, move to the
    // right side with that bound; the others stay in the row.
    if (std::fabs(ad) <= feastol || (fixedOrContinuous && atGlobal)) {
      const double b = ad < 0 ? global.colUpper[j] : global.colLower[j];
      if (std::isinf(b)) return false;
      r -= a * b;
    } else {
      inds.push_back(j);
      vals.push_back(ad);
    }
  }
  rhs = static_cast<double>(r);
  global.tightenCoefficients(inds.data(), vals.data(), static_cast<int>(inds.size()), rhs);
  if (extractCliques)
    ownerMip.mipData->cliqueTable.extractCliquesFromCut(ownerMip, inds.data(), vals.data(), static_cast<int>(inds.size()), rhs);
  return true;
}

// Hands out a copy of the proof stored by the last infeasible solve, whether it came from a dual
// ray or from the objective limit. The domain is not used.
bool HgLpRelaxation::computeDualInfProof(const HgDomain&, std::vector<int>& inds, std::vector<double>& vals,
                                         double& rhs) const {
  if (!proofAvailable) return false;
  inds = proofIndices;
  vals = proofValues;
  rhs = proofRhs;
  return true;
}

// Tests whether the stored row really rules the node out: its least activity over the LP's present
// bounds must exceed the right side by more than the tolerance. For x1 + x2 <= 3 with both lower
// bounds at 2 the excess is 1. Without a stored proof there is nothing to refute, and the answer
// is true.
bool HgLpRelaxation::checkDualProof() const {
  if (!proofAvailable) return true;
  if (proofRhs == kHgInf) return false;
  const HgLp& lp = getLp();
  HgCDouble viol(-proofRhs);
  for (size_t k = 0; k < proofIndices.size(); ++k) {
    const int j = proofIndices[k];
    const double b = proofValues[k] > 0 ? lp.col_lower_[j] : lp.col_upper_[j];
    if (std::isinf(b)) return false;
    viol += HgCDouble(proofValues[k]) * b;
  }
  return static_cast<double>(viol) > ownerMip.mipData->feasibilityTolerance;
}

// ---------------------------------------------------------------------------------------------------
// Measures

void HgLpRelaxation::computeBasicDegenerateDuals(double threshold, HgDomain* localDomain) {
  // The rows of the basis inverse are read below, so the engine must still hold its factorisation.
  if (!lpEngine.hasInvert()) return;
  HgMipSolverData& data = *ownerMip.mipData;
  const double feastol = data.feasibilityTolerance;
  const HgLp& lp = getLp();
  HgSolution& sol = lpEngine.solution_;
  const HgBasis& basis = lpEngine.getBasis();
  if (!sol.dual_valid || static_cast<int>(basis.col_status.size()) != lp.num_col_) return;
  int marks = 0;
  for (int c : data.integralCols) {
    // Looks for basic integral columns that sit at a bound. Their dual is zero although leaving
    // the bound may cost something. Each gets a temporary mark in col_dual: 1 at the lower bound,
    // -1 at the upper one.
    if (!isBasic(basis.col_status[c]) || lp.col_upper_[c] - lp.col_lower_[c] < feastol) continue;
    const double x = sol.col_value[c];
    if (lp.col_upper_[c] - x > x - lp.col_lower_[c]) {
      if (x <= lp.col_lower_[c] + feastol) {
        sol.col_dual[c] = 1;
        ++marks;
      }
    } else if (x >= lp.col_upper_[c] - feastol) {
      sol.col_dual[c] = -1;
      ++marks;
    }
  }
  if (marks == 0) return;
  const int* basicIndex = lpEngine.getBasicVariablesArray();
  const int numRow = lp.num_row_;
  rowCombination.setDimension(lp.num_col_);
  std::vector<int> proofCols;
  std::vector<double> proofVals;
  for (int k = 0; k < numRow && marks > 0; ++k) {
    const int var = basicIndex[k];
    // Entries from num_col_ upwards stand for row slacks, not columns.
    if (var >= lp.num_col_) continue;
    const int c = var;
    if (std::fabs(sol.col_dual[c]) != 1.0) continue;
    --marks;
    const double s = sol.col_dual[c];
    // The mark is taken back first, so a column given up below ends with a dual of zero.
    sol.col_dual[c] = 0;
    lpEngine.getBasisInverseRowSparse(k, rayRow);
    // f is the largest reduced cost the column could get before the dual of some nonbasic row or
    // column takes the wrong sign. It starts at infinity and shrinks with each one that limits it;
    // below the threshold the column is dropped.
    double f = kHgInf;
    bool giveUp = false;
    for (int i = 0; i < numRow && !giveUp; ++i) {
      const double rho = rayRow.array[i];
      // An equation's dual may have either sign, so it sets no limit.
      if (rho == 0.0 || lp.row_lower_[i] == lp.row_upper_[i]) continue;
      const double a = -s * rho;
      const double act = sol.row_value[i];
      // The shift moves this dual by a per unit of f, and the row is not at the side that a dual
      // of that sign needs. A dual of -3 with a = 1.5 reaches zero at f = 2.
      if ((a > 0 && act - lp.row_lower_[i] > feastol) || (a <= 0 && lp.row_upper_[i] - act > feastol)) {
        f = std::min(f, -sol.row_dual[i] / a);
        if (f < threshold) giveUp = true;
      }
    }
    if (giveUp) continue;
    // Combines the rows with the same weights, which gives the column's row of the simplex tableau
    // on the structural columns.
    rowCombination.clear();
    for (int i = 0; i < numRow; ++i) {
      const double rho = rayRow.array[i];
      if (rho == 0.0) continue;
      int len;
      const int* inds;
      const double* vals;
      rowOrigins[i].get(ownerMip, len, inds, vals);
      for (int p = 0; p < len; ++p) rowCombination.add(inds[p], rho * vals[p]);
    }
    proofCols.clear();
    proofVals.clear();
    for (int j : rowCombination.nonzeroinds) {
      const double v = rowCombination.getValue(j);
      if (std::fabs(v) <= data.smallValueTolerance) continue;
      // Every noticeable entry is collected, including c and fixed columns, since the row may
      // serve as a proof below and must then be complete.
      proofCols.push_back(j);
      proofVals.push_back(v);
      if (j == c || lp.col_lower_[j] == lp.col_upper_[j]) continue;
      const double b = s * v;
      const double x = sol.col_value[j];
      if ((b > data.smallValueTolerance && x - lp.col_lower_[j] > feastol) ||
          (b < -data.smallValueTolerance && lp.col_upper_[j] - x > feastol)) {
        f = std::min(f, -sol.col_dual[j] / b);
        if (f < threshold) {
          giveUp = true;
          break;
        }
      }
    }
    if (giveUp) continue;
    // Nothing limits f, so the other columns already sit where they make the row smallest, and the
    // row forces c to stay at its bound. That is a bound change rather than a reduced cost, and it
    // goes to conflict analysis. Without a domain the infinite value is stored instead.
    if (f == kHgInf && localDomain != nullptr) {
      HgCDouble rhs(0.0);
      for (int i = 0; i < numRow; ++i) {
        const double sr = s * rayRow.array[i];
        if (sr == 0.0) continue;
        double side;
        // A positive weight needs the row's upper side and a negative one its lower side, so that
        // the combination stays a valid <= row. Weights near zero take the current activity.
        if (lp.row_lower_[i] == lp.row_upper_[i] || sr > data.smallValueTolerance)
          side = lp.row_upper_[i];
        else if (sr < -data.smallValueTolerance)
          side = lp.row_lower_[i];
        else
          side = sol.row_value[i];
        rhs += HgCDouble(sr) * side;
      }
      // s is 1 or -1; the coefficients were collected without it, while the right side already
      // includes it.
      for (double& v : proofVals) v *= s;
      const HgDomainChange change = s == 1 ? HgDomainChange{lp.col_lower_[c], c, HgBoundType::kUpper}
                                           : HgDomainChange{lp.col_upper_[c], c, HgBoundType::kLower};
      localDomain->conflictAnalyzeReconvergence(change, proofCols.data(), proofVals.data(),
                                                static_cast<int>(proofCols.size()), static_cast<double>(rhs),
                                                data.conflictPool);
    } else {
      // The stored sign matches the bound: positive for a column at its lower bound, negative at
      // its upper one.
      sol.col_dual[c] = s * f;
    }
  }
}

// Guesses the objective of the best solution below this node: the LP value plus, for each
// fractional column, the cheaper of its two pseudocosts. Without fractional columns it is the LP
// value itself.
double HgLpRelaxation::computeBestEstimate(const HgPseudocost& ps) const {
  if (fractionalColumns.empty()) return objectiveValue;
  const HgMipSolverData& data = *ownerMip.mipData;
  // A small amount per column, passed to the pseudocost queries: a tolerance of 1e-6, an objective
  // of 1000 and 100 integral columns give 1e-5.
  const double offset = data.feasibilityTolerance * std::max(std::fabs(objectiveValue), 1.0) /
                        std::max<size_t>(1, data.integralCols.size());
  HgCDouble estimate(objectiveValue);
  for (const auto& [j, v] : fractionalColumns) {
    const double down = ps.getPseudocostDown(j, v, offset);
    const double up = ps.getPseudocostUp(j, v, offset);
    estimate += std::min(down, up);
  }
  return static_cast<double>(estimate);
}

// Measures how degenerate the LP solution is, as a factor that is 1 for an ordinary one and grows
// with the share of nonbasic variables without a dual value. Missing or unfitting duals or basis
// data give 1 too.
double HgLpRelaxation::computeLPDegneracy(const HgDomain& localDomain) const {
  const HgSolution& sol = getSolution();
  const HgBasis& basis = lpEngine.getBasis();
  if (!sol.dual_valid || !basis.valid) return 1.0;
  const HgLp& lp = getLp();
  // The tolerance is the solution's own dual error, so a dual no larger than that counts as zero.
  const double tol = lpEngine.getInfo().max_dual_infeasibility;
  const int numRow = lp.num_row_, numCol = lp.num_col_;
  if (static_cast<int>(basis.row_status.size()) != numRow || static_cast<int>(basis.col_status.size()) != numCol)
    return 1.0;
  int I = 0, R = 0, E = 0, C = 0, F = 0;
  for (int i = 0; i < numRow; ++i) {
    if (lp.row_lower_[i] != lp.row_upper_[i]) {
      ++I;
      if (!isBasic(basis.row_status[i]) && std::fabs(sol.row_dual[i]) > tol) ++R;
    } else if (isBasic(basis.row_status[i])) {
      ++E;
    }
  }
  for (int j = 0; j < numCol; ++j) {
    if (isBasic(basis.col_status[j])) continue;
    if (std::fabs(sol.col_dual[j]) > tol)
      ++C;
    else if (localDomain.colLower[j] == localDomain.colUpper[j])
      ++F;
  }
  // As many variables are nonbasic as there are columns. Taking off the nonbasic equations, numRow
  // - I - E of them, and the fixed columns F leaves the N whose duals tell something.
  const int N = numCol - F + I + E - numRow;
  double factor1 = 1.0;
  if (N > 0) {
    // d is the share of those without a dual. With N = 100 and R + C = 10 it is 0.9, and the
    // factor is 10 to the power 2, or 100. It starts at about 10 for d = 0.8.
    const double d = 1.0 - static_cast<double>(R + C) / N;
    if (d >= 0.8) factor1 = std::pow(10.0, 10.0 * (d - 0.7));
  }
  double factor2 = 1.0;
  if (numRow > 0) {
    // This equals 1 plus the nonbasic variables without a dual per row. With 50 rows and 100 such
    // variables it is 3, and the factor 30; below 2 it has no effect.
    const double ratio = static_cast<double>(numCol + I + E - C - R - F) / numRow;
    if (ratio >= 2.0) factor2 = 10.0 * ratio;
  }
  return factor1 * factor2;
}

}  // namespace vavo
