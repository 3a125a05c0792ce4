// The MIP solve state: construction, initialisation, MIP presolve, setup for the search, trivial
// heuristics and the global restart.
#include "vavo/mip/HgMipSolverData.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "vavo/io/HgIO.hpp"
#include "model/point_check.hpp"
#include "vavo/lp_data/HgLpUtils.hpp"
#include "vavo/mip/HgMipSolver.hpp"
#include "vavo/presolve/HPresolve.hpp"
#include "vavo/solver/HgTaskExecutor.hpp"
#include "vavo/util/HgUtils.hpp"

namespace vavo {

namespace {

// Carries a MIP from its input model to a state the search can start from, and back through the
// same steps on a restart. The start values set in init stand until runMipPresolve reduces the
// model; runSetup then derives row data, locks, column classes and root bounds from the result.
// Objective bounds include the model offset between runs and exclude it during one: runSetup
// subtracts it, performRestart adds it back before presolving again. A modelStatus other than
// kNotset after presolve means the problem is already settled, so a restart then skips setup.
constexpr double kMaxFinite = std::numeric_limits<double>::max();

// An equation whose unfixed columns are integers of integer coefficients meets its side only at
// multiples of their gcd: the first one whose side, less the fixed columns' exact parts, lies farther
// from every multiple than the tolerance allows (1e12 x - 1e12 y + z = 1 with z fixed at 0), or -1.
// Integers throughout: the search alone never refutes it when the columns are unbounded.
int equationWithoutIntegerPoint(const HgLp& model, const HgDomain& domain, const std::vector<int>& rowStart,
                                const std::vector<int>& rowIndex, const std::vector<double>& rowValue, double tol) {
  // Without integrality data the columns are continuous, and the gcd argument says nothing about
  // them.
  if (model.integrality_.empty()) return -1;
  // Below this limit the cast to int64_t is exact, and a product of two such values stays under
  // 2^124, so it fits the 128-bit remainder.
  constexpr double kExact = 4611686018427387904.0;  // 2^62
  auto exactInteger = [&](double v) { return std::fabs(v) < kExact && v == std::trunc(v); };
  for (int i = 0; i < model.num_row_; ++i) {
    const double side = model.row_upper_[i];
    if (model.row_lower_[i] != side || !exactInteger(side)) continue;
    // Holds what the unfixed columns must add up to: the side less the part of each fixed column
    // met in the loop.
    __int128 rest = static_cast<int64_t>(side);
    int64_t g = 0;
    bool integral = true;
    for (int k = rowStart[i]; k < rowStart[i + 1] && integral; ++k) {
      const int j = rowIndex[k];
      const double a = rowValue[k], l = domain.colLower[j];
      integral = exactInteger(a);
      if (!integral) break;
      // A fixed column may be of a type other than kInteger, since only its value matters. It
      // moves to the side and leaves the gcd alone.
      if (l == domain.colUpper[j]) {
        integral = exactInteger(l);
        if (integral) rest -= static_cast<__int128>(static_cast<int64_t>(a)) * static_cast<int64_t>(l);
        continue;
      }
      integral = model.integrality_[j] == HgVarType::kInteger;
      // Euclid's algorithm folds the coefficient into g. Starting from g = 0 the first coefficient
      // becomes g itself; with g = 4 and a coefficient of 6 the pairs run (4, 6), (6, 4), (4, 2),
      // (2, 0), which leaves g = 2.
      for (int64_t n = static_cast<int64_t>(std::fabs(a)); n != 0;) {
        const int64_t t = g % n;
        g = n;
        n = t;
      }
    }
    // A g of 0 means that no unfixed column has a nonzero coefficient, so there are no multiples
    // to compare with and the row is not judged here.
    if (!integral || g == 0) continue;
    // The remainder takes the sign of rest, so a negative one is shifted into [0, g) before the
    // distance to the nearer multiple is taken. With g = 6 and rest = -1, r becomes 5 and the miss
    // is min(5, 1) = 1.
    __int128 r = rest % g;
    if (r < 0) r += g;
    const double miss = static_cast<double>(std::min<__int128>(r, g - r));
    // The allowance grows with the side: at a tolerance of 1e-6 and a side of 1e7 a miss of up to
    // 10 is accepted, while sides up to 1 in size use the plain tolerance.
    if (miss > tol * std::max(1.0, std::fabs(side))) return i;
  }
  return -1;
}

}  // namespace

// Members are built in their order of declaration in the class, not in the order of this list.
// Both pools are declared ahead of domain, so they exist before they are attached to it below and
// are destroyed after it.
HgMipSolverData::HgMipSolverData(HgMipSolver& mipsolver)
    : mipSolver(mipsolver),
      cutPool(mipsolver.model->num_col_, mipsolver.options.mip_pool_age_limit, mipsolver.options.mip_pool_soft_limit),
      conflictPool(5 * mipsolver.options.mip_pool_age_limit, mipsolver.options.mip_pool_soft_limit),
      domain(mipsolver),
      lpRelaxation(mipsolver),
      pseudocost(),
      cliqueTable(mipsolver.model->num_col_),
      implications(mipsolver),
      heuristics(mipsolver),
      redcostFixing(),
      objectiveFunction(mipsolver) {
  presolvedModel.clear();
  domain.addCutpool(cutPool);
  domain.addConflictPool(conflictPool);
}

// Puts tolerances, counters and bounds to their start values. Each total and its BeforeRun partner
// start at 0 together, because performRestart later copies one into the other.
void HgMipSolverData::init() {
  const HgOptions& options = mipSolver.options;
  postsolveStack.initializeIndexMaps(mipSolver.model->num_row_, mipSolver.model->num_col_);
  // Keeps hold of the model as it stands before presolve. The reduction report compares against
  // it, and runSetup takes the objective sense of a start solution from it.
  mipSolver.origModel = mipSolver.model;
  feasibilityTolerance = options.mip_feasibility_tolerance;
  smallValueTolerance = options.small_matrix_value;
  if (mipSolver.cliqueTableInit) cliqueTable.buildFrom(*mipSolver.origModel, *mipSolver.cliqueTableInit);
  // With a single worker the threshold is the largest int, which in effect keeps the clique table
  // from working in parallel.
  cliqueTable.setMinEntriesForParallelism(HgTaskExecutor::getNumWorkers() > 1
                                              ? options.mip_min_cliquetable_entries_for_parallelism
                                              : std::numeric_limits<int>::max());
  if (mipSolver.implicationsInit) implications.buildFrom(*mipSolver.implicationsInit);
  heuristicEffort = options.mip_heuristic_effort;
  symmetryDetectionEnabled = options.mip_detect_symmetry;
  // The display frequency by the report level: 2000 for level 1, 100 for level 2, none for level 0.
  displayFrequency = options.mip_report_level == 0 ? 0 : options.mip_report_level == 1 ? 2000 : 100;
  lpIterations = heuristicLpIterations = separationLpIterations = strongBranchLpIterations = 0;
  lpIterationsBeforeRun = heuristicLpIterationsBeforeRun = separationLpIterationsBeforeRun =
      strongBranchLpIterationsBeforeRun = 0;
  nodeCount = leafCount = nodeCountBeforeRun = leafCountBeforeRun = 0;
  repairLpCount = repairLpFeasibleCount = repairLpIterations = 0;
  displayLineCount = 0;
  prunedTreeWeight = HgCDouble(0.0);
  averageRootLpIterations = 0;
  restartCount = rootRestartCount = 0;
  cliqueEntriesAfterPresolve = cliqueEntriesAfterFirstPresolve = 0;
  logTreeSizeBound = 0;
  improvingSolutionCount = 0;
  analyticCenterStatus = HgModelStatus::kNotset;
  cliqueExtractionDone = false;
  analyticCenterDone = false;
  firstLpObjective = rootLpObjective = -kHgInf;
  lowerBound = -kHgInf;
  upperBound = kHgInf;
  // Both limits start at the user's bound, which still counts the offset; runSetup takes the
  // offset off before they are used with presolved objectives.
  upperLimit = optimalityLimit = options.objective_bound;
  primalDualIntegralRecord.value = -kHgInf;
}

// Runs presolve on the current model and leaves its verdict in modelStatus, where kNotset means
// that a problem remains to be searched. The reductions go onto postsolveStack, which carries over
// from earlier runs, so points can still be mapped between the spaces after a restart.
void HgMipSolverData::runMipPresolve(int presolveReductionLimit) {
  mipSolver.timer.start(1);
  inMipPresolve = true;
  {
    // The inner scope destroys the presolver, and frees its working storage, before the flag is
    // cleared and the timer stops.
    presolve::HPresolve presolve;
    if (presolve.okSetInput(mipSolver, presolveReductionLimit)) {
      mipSolver.modelStatus = presolve.run(postsolveStack);
      presolveStatus = static_cast<int>(presolve.getPresolveStatus());
    } else {
      mipSolver.modelStatus = HgModelStatus::kMemoryLimit;
      presolveStatus = static_cast<int>(HgPresolveStatus::kOutOfMemory);
    }
  }
  inMipPresolve = false;
  mipSolver.timer.stop(1);
  // performRestart raises restartCount before it presolves, so this report appears for the first
  // presolve only.
  if (mipSolver.options.presolve != "false" && restartCount == 0)
    reportPresolveReductions(mipSolver.options.log_options, static_cast<HgPresolveStatus>(presolveStatus),
                             *mipSolver.origModel, *mipSolver.model, mipSolver.solverName);
}

// Reads the row-wise matrix, so rowStart, rowIndex and rowValue must match the current model
// first. It has to run again whenever row sides change.
void HgMipSolverData::computeRowSideRounding() {
  // The side's own rounding only: a term's depends on the point (the point's check takes it there),
  // and one taken from the columns' bounds widened rows of 1e10 bounds that no point reached, whose LP
  // points then failed that check.
  // A row of integer terms on integer columns whose sides are integers below 2^53 holds no rounding.
  const HgLp& model = *mipSolver.model;
  rowSideRounding.assign(model.num_row_, 0.0);
  // An infinite side has no rounding of its own and therefore counts as exact.
  auto exactSide = [](double v) { return !std::isfinite(v) || (v == std::trunc(v) && std::fabs(v) <= 0x1p53); };
  for (int i = 0; i < model.num_row_; ++i) {
    double largest = 0.0;
    if (std::isfinite(model.row_lower_[i])) largest = std::fabs(model.row_lower_[i]);
    if (std::isfinite(model.row_upper_[i])) largest = std::max(largest, std::fabs(model.row_upper_[i]));
    const double r = zr::lp::term_rounding(largest);
    // Rounding below the tolerance is already absorbed by it, and the entry stays 0. With a
    // tolerance of 1e-6, two units in the last place of a side of 1e9 are about 2.4e-7 and are
    // dropped, while for 1e10 they are about 3.8e-6 and are kept unless the row proves exact.
    if (r < feasibilityTolerance) continue;
    bool exact = !model.integrality_.empty() && exactSide(model.row_lower_[i]) && exactSide(model.row_upper_[i]);
    for (int k = rowStart[i]; k < rowStart[i + 1] && exact; ++k)
      exact = model.integrality_[rowIndex[k]] == HgVarType::kInteger && rowValue[k] == std::trunc(rowValue[k]);
    if (!exact) rowSideRounding[i] = r;
  }
}

// Prepares row-wise data and a fresh domain for the current model. The transpose comes first
// because the side rounding and the largest coefficients are read from it, and the rounding comes
// before the activities because propagation widens row sides by it.
void HgMipSolverData::setupDomainPropagation() {
  const HgLp& model = *mipSolver.model;
  hgSparseTranspose(model.num_row_, model.num_col_, model.a_matrix_.start_, model.a_matrix_.index_,
                    model.a_matrix_.value_, rowStart, rowIndex, rowValue);
  computeRowSideRounding();
  pseudocost = HgPseudocost(mipSolver);
  rowMaxAbsValue.assign(model.num_row_, 0.0);
  for (int i = 0; i < model.num_row_; ++i)
    for (int k = rowStart[i]; k < rowStart[i + 1]; ++k)
      rowMaxAbsValue[i] = std::max(rowMaxAbsValue[i], std::fabs(rowValue[k]));
  // The assignment replaces the whole domain, so bound changes and propagation state held by the
  // old one are gone. The new one starts without cut or conflict propagators.
  domain = HgDomain(mipSolver);
  domain.cutPoolPropagators.clear();
  domain.conflictPoolPropagators.clear();
  domain.computeRowActivities();
}

// Turns the presolved model into the start state of a search, both for the first run and after
// each restart. It can return early: an exceeded limit leaves the later steps undone, while a
// settled problem has its modelStatus set, so callers must look at the status before going on.
void HgMipSolverData::runSetup() {
  const HgOptions& options = mipSolver.options;
  const HgLp& model = *mipSolver.model;
  displayTime = 0;
  lastDisplayTime = -kHgInf;
  lpRelaxation.firstSolveDone = false;
  const double offset = model.offset_;
  // From here on the bounds leave out the constant of the objective: with an offset of 10 an upper
  // bound of 25 becomes 15. Infinite bounds stay infinite.
  upperLimit -= offset;
  optimalityLimit -= offset;
  lowerBound -= offset;
  upperBound -= offset;
  if (mipSolver.solutionObjective != kHgInf) {
    incumbent = postsolveStack.mapToPresolvedSpace(mipSolver.solution);
    const double tol = options.mip_feasibility_tolerance;
    const bool feasible = mipSolver.boundViolation <= tol && mipSolver.integralityViolation <= tol &&
                          mipSolver.rowViolation <= tol;
    if (restartCount == 0)
      hgLogUser(options.log_options, HgLogType::kInfo, "\nMIP start solution is %s, objective value is %.12g\n",
                feasible ? "feasible" : "infeasible", mipSolver.solutionObjective);
    if (feasible) {
      const double sense = static_cast<double>(static_cast<int>(mipSolver.origModel->sense_));
      // Brings the user's objective into the minimising, offset-free form of the bounds. With a
      // sense of -1, an objective of 40 and an offset of 5 it becomes -45.
      const double presolvedObj = sense * mipSolver.solutionObjective - offset;
      if (presolvedObj < upperBound) {
        const double old = upperBound;
        upperBound = presolvedObj;
        if (!mipSolver.submip) updatePrimalDualIntegral(lowerBound, lowerBound, old, upperBound);
        // With both gaps at zero this is the limit for a strictly useful solution. The optimality
        // limit below applies the user's gaps as well, so nodes can be dropped once they can no
        // longer improve by enough.
        const double L = computeNewUpperLimit(presolvedObj, 0.0, 0.0);
        saveReportMipSolution(L);
        if (L < upperLimit) {
          upperLimit = L;
          optimalityLimit = computeNewUpperLimit(presolvedObj, options.mip_abs_gap, options.mip_rel_gap);
          nodeQueue.setOptimalityLimit(optimalityLimit);
        }
      }
      // The callback hears of a feasible start even when it does not improve upperBound, and it
      // receives the point in the original space.
      if (!mipSolver.submip && mipSolver.callback.user_callback && mipSolver.callback.callbackActive(3)) {
        mipSolver.callback.clearHgCallbackOutput();
        mipSolver.callback.output.mip_solution_values = mipSolver.solution;
        interruptFromCallbackWithData(3, mipSolver.solutionObjective, "Feasible solution");
      }
    }
  }
  // With no columns left the only candidate is the empty point. Its objective is 0 because the
  // offset is kept apart.
  if (model.num_col_ == 0) addIncumbent(std::vector<double>(), 0.0, kSolutionSourceEmptyMip, true, false);
  redcostFixing.clear();
  pseudocost = HgPseudocost(mipSolver);
  nodeQueue.setNumCol(model.num_col_);
  nodeQueue.setOptimalityLimit(optimalityLimit);
  // These lists are filled by push_back further down, so entries from the run before a restart
  // must go first.
  continuousCols.clear();
  integerCols.clear();
  impliedIntegerCols.clear();
  integralCols.clear();
  // The row-wise copy is rebuilt here because the loops below index it by the rows and columns of
  // the current model.
  hgSparseTranspose(model.num_row_, model.num_col_, model.a_matrix_.start_, model.a_matrix_.index_,
                    model.a_matrix_.value_, rowStart, rowIndex, rowValue);
  rowMatrixBuilt = true;
  upLocks.assign(model.num_col_, 0);
  downLocks.assign(model.num_col_, 0);
  for (int j = 0; j < model.num_col_; ++j) {
    for (int k = model.a_matrix_.start_[j]; k < model.a_matrix_.start_[j + 1]; ++k) {
      const int r = model.a_matrix_.index_[k];
      const double a = model.a_matrix_.value_[k];
      // A finite lower side is endangered by a falling activity, so it locks a column with a
      // negative coefficient against rising and one with a positive coefficient against falling.
      // The upper side does the reverse. For 1 <= -3x <= 6 the column x thus gets one lock each
      // way.
      if (model.row_lower_[r] >= -kMaxFinite) {
        if (a < 0)
          ++upLocks[j];
        else
          ++downLocks[j];
      }
      if (model.row_upper_[r] <= kMaxFinite) {
        if (a < 0)
          ++downLocks[j];
        else
          ++upLocks[j];
      }
    }
  }
  HgLp& working = presolvedModel;
  // Row sides may be rewritten only in the model this object owns. When the solver works on
  // another model, the rows are classified but their sides stay as they are.
  const bool ownModel = &working == mipSolver.model;
  rowIsIntegral.assign(model.num_row_, 0);
  rowMaxAbsValue.assign(model.num_row_, 0.0);
  for (int i = 0; i < model.num_row_; ++i) {
    bool integral = true;
    double maxAbs = 0;
    for (int k = rowStart[i]; k < rowStart[i + 1]; ++k) {
      const double a = rowValue[k];
      maxAbs = std::max(maxAbs, std::fabs(a));
      // Implied integers pass this test as well, since their values are integral in a solution
      // too. A coefficient may miss an integer by the small-value tolerance.
      if (integral && (model.integrality_.empty() || model.integrality_[rowIndex[k]] == HgVarType::kContinuous ||
                       std::fabs(a - std::round(a)) > smallValueTolerance))
        integral = false;
    }
    rowMaxAbsValue[i] = maxAbs;
    if (integral) {
      rowIsIntegral[i] = 1;
      // The activity of such a row is an integer, so its sides can move to the nearest integers
      // inside: x + y <= 3.7 becomes 3. The tolerance is applied first so that noise costs
      // nothing: 2.9999999 with a tolerance of 1e-6 becomes 3, not 2.
      if (ownModel) {
        if (working.row_lower_[i] >= -kMaxFinite)
          working.row_lower_[i] = std::ceil(working.row_lower_[i] - feasibilityTolerance);
        if (working.row_upper_[i] <= kMaxFinite)
          working.row_upper_[i] = std::floor(working.row_upper_[i] + feasibilityTolerance);
      }
    }
  }
  // The loop above may have moved row sides, so rounding computed from the old sides no longer
  // applies.
  computeRowSideRounding();
  if (checkLimits()) return;
  cliqueTable.setStopCheck([this]() { return checkLimits(0); });
  objectiveFunction.setupCliquePartition(domain, cliqueTable);
  if (checkLimits()) return;
  domain.objectivePropagation = HgDomain::ObjectivePropagation(&domain);
  domain.computeRowActivities();
  if (checkLimits()) return;
  domain.propagate();
  if (checkLimits()) return;
  // An equation whose integer terms cannot meet its side (1e12 x - 1e12 y = 1) has no leaf that
  // refutes it when its columns are unbounded: the search would split them without end.
  const int noIntegerPoint =
      domain.infeasible ? -1 : equationWithoutIntegerPoint(model, domain, rowStart, rowIndex, rowValue, feasibilityTolerance);
  if (noIntegerPoint >= 0)
    hgLogUser(options.log_options, HgLogType::kInfo,
              "Row %d has no integer point: its side is no multiple of the gcd of its integer coefficients\n",
              noIntegerPoint);
  if (domain.infeasible || noIntegerPoint >= 0) {
    mipSolver.modelStatus = HgModelStatus::kInfeasible;
    // An infinite lower bound and a pruned weight of 1 together say that the whole tree is closed,
    // so gap and progress figures agree with the verdict.
    updateLowerBound(kHgInf);
    prunedTreeWeight = HgCDouble(1.0);
    return;
  }
  if (model.num_col_ == 0) {
    mipSolver.modelStatus = HgModelStatus::kOptimal;
    return;
  }
  if (checkLimits()) return;
  // The changed columns are used to tidy their variable bounds before the list is cleared; the
  // other order would lose track of which ones moved.
  for (int col : domain.boundChangedCols) implications.cleanupVarbounds(col);
  domain.clearChangedCols();
  lpRelaxation.getLpSolver().setOptionValue("presolve", "false");
  lpRelaxation.getLpSolver().setOptionValue("simplex_initial_condition_check", false);
  checkObjIntegrality();
  limitToObjectiveBound();
  rootLpSolution.clear();
  firstLpSolution.clear();
  logTreeSizeBound = 0;
  int numBinary = 0, domainFixed = 0;
  for (int j = 0; j < model.num_col_; ++j) {
    // Fixing is judged by the propagated domain, not by the model's own bounds, so columns settled
    // by propagation stay out of the lists and are only counted.
    const bool fixed = domain.colLower[j] == domain.colUpper[j];
    const HgVarType type = model.integrality_.empty() ? HgVarType::kContinuous : model.integrality_[j];
    switch (type) {
      case HgVarType::kContinuous:
        if (fixed)
          ++domainFixed;
        else
          continuousCols.push_back(j);
        break;
      case HgVarType::kInteger:
        if (fixed) {
          // An integer column fixed at a fractional value admits no solution, which closes the
          // problem on the spot.
          if (std::fabs(domain.colLower[j] - std::round(domain.colLower[j])) > feasibilityTolerance) {
            mipSolver.modelStatus = HgModelStatus::kInfeasible;
            updateLowerBound(kHgInf);
            prunedTreeWeight = HgCDouble(1.0);
            return;
          }
          ++domainFixed;
        } else {
          integerCols.push_back(j);
          integralCols.push_back(j);
          const double l = model.col_lower_[j], u = model.col_upper_[j];
          // Bounds that cross (an integer column in [0.5, 0.7] rounded to [1, 0]) count as one value:
          // the logarithm of 0 or less cast to int is undefined and summed to an overflow.
          logTreeSizeBound += static_cast<int>(std::ceil(std::log2(std::clamp(1.0 + u - l, 1.0, 1024.0))));
          if (l == 0.0 && u == 1.0) ++numBinary;
        }
        break;
      case HgVarType::kSemiContinuous:
      case HgVarType::kSemiInteger:
        hgLogUser(mipSolver.options.log_options, HgLogType::kError,
                  "Semicontinuous or semiinteger variables should have been reformulated away before "
                  "HgMipSolverData::runSetup() is called.\n");
        throw std::logic_error("Unexpected variable type");
      case HgVarType::kImplicitInteger:
        if (fixed) {
          ++domainFixed;
        } else {
          impliedIntegerCols.push_back(j);
          integralCols.push_back(j);
        }
        break;
      default:
        break;
    }
  }
  if (checkLimits()) return;
  basisTransfer();
  // This count is the base for percentageInactiveIntegers and stays put while removeFixedIndices
  // shortens the list.
  integerColCount = static_cast<int>(integerCols.size());
  // Without a free binary column symmetry detection is switched off, and nothing in this setup
  // switches it back on after a later restart.
  if (numBinary == 0) symmetryDetectionEnabled = false;
  cliqueEntriesAfterPresolve = cliqueTable.getNumEntries();
  if (restartCount == 0) cliqueEntriesAfterFirstPresolve = cliqueEntriesAfterPresolve;
  hgLogUser(options.log_options, HgLogType::kInfo,
            "%s %6d rows; %6d cols (%d binaries, %d integers, %d implied integers, %d continuous, %d domain fixed); "
            "%7d nonzeros cells;\n",
            restartCount == 0 ? "Input MIP model :" : "After restart   : MIP model has", model.num_row_, model.num_col_,
            numBinary, static_cast<int>(integerCols.size()) - numBinary, static_cast<int>(impliedIntegerCols.size()),
            static_cast<int>(continuousCols.size()), domainFixed, model.a_matrix_.numNz());
  if (checkLimits()) return;
  heuristics.setupIntCols();
  // Without a finite upper limit the analytic centre is to be computed again for the new model;
  // otherwise the flag keeps its earlier value. The old point is dropped in either case.
  if (upperLimit == kHgInf) analyticCenterDone = false;
  analyticCenterStatus = HgModelStatus::kNotset;
  analyticCenterPoint.clear();
  symmetries.clear();
}

// Drops columns whose domain bounds have met since setup. The order within each list is kept and
// integerColCount is left alone, so the share of inactive integers grows as columns go.
void HgMipSolverData::removeFixedIndices() {
  auto fixed = [&](int col) { return domain.colLower[col] == domain.colUpper[col]; };
  for (std::vector<int>* list : {&integralCols, &integerCols, &impliedIntegerCols, &continuousCols})
    list->erase(std::remove_if(list->begin(), list->end(), fixed), list->end());
}

// Translates a basis given in original indices to the presolved rows and columns. With no root
// basis, firstRootLpBasis stays untouched.
void HgMipSolverData::basisTransfer() {
  const HgBasis* root = mipSolver.rootBasis;
  if (root == nullptr) return;
  const HgLp& model = *mipSolver.model;
  firstRootLpBasis.col_status.assign(model.num_col_, HgBasisStatus::kNonbasic);
  firstRootLpBasis.row_status.assign(model.num_row_, HgBasisStatus::kNonbasic);
  firstRootLpBasis.valid = true;
  // Statuses picked out of a larger basis need not contain exactly one basic entry per row, so the
  // result is marked as alien instead of being passed off as a regular basis.
  firstRootLpBasis.alien = true;
  firstRootLpBasis.useful = true;
  for (int i = 0; i < model.num_col_; ++i) {
    const int orig = postsolveStack.getOrigColIndex(i);
    // Indices beyond the given basis keep the neutral kNonbasic status instead of reading past its
    // end.
    if (orig < static_cast<int>(root->col_status.size())) firstRootLpBasis.col_status[i] = root->col_status[orig];
  }
  for (int i = 0; i < model.num_row_; ++i) {
    const int orig = postsolveStack.getOrigRowIndex(i);
    if (orig < static_cast<int>(root->row_status.size())) firstRootLpBasis.row_status[i] = root->row_status[orig];
  }
}

void HgMipSolverData::checkObjIntegrality() {
  objectiveFunction.checkIntegrality(smallValueTolerance);
  // A scale of 0 means that no integral scaling of the objective was found.
  if (objectiveFunction.objectiveScale != 0.0 && restartCount == 0)
    hgLogUser(mipSolver.options.log_options, HgLogType::kInfo, "Objective function is integral with scale %g\n",
              objectiveFunction.objectiveScale);
}

// Counts columns that were fixed or substituted since setup. With 100 integer columns at setup, 80
// still listed and 5 clique substitutions, 75 are active and the result is 25. It needs an
// integerColCount above 0.
double HgMipSolverData::percentageInactiveIntegers() const {
  const double active =
      static_cast<double>(integerCols.size()) - static_cast<double>(cliqueTable.getSubstitutions().size());
  return 100.0 * (1.0 - active / integerColCount);
}

// Offers up to four cheap points when no free continuous column exists: all zero, all lower
// bounds, all upper bounds, and a mix chosen by coefficient signs. It returns kInfeasible only
// when a column's bounds are contradictory or illegal; finding a solution still gives kNotset, and
// the incumbent carries the news.
HgModelStatus HgMipSolverData::trivialHeuristics() {
  if (!continuousCols.empty()) return HgModelStatus::kNotset;
  const HgLp& model = *mipSolver.model;
  const double tol = feasibilityTolerance;
  std::vector<double> lower = model.col_lower_, upper = model.col_upper_;
  bool lowersNonPositive = true, lowersZero = true, lowersFinite = true, uppersFinite = true, boxed = false;
  bool scannedAll = true;
  for (int c : integerCols) {
    // Rounding works on local copies, so the model keeps its bounds. An integer column in [0.5,
    // 0.7] turns into [1, 0] and is caught by the crossing test below.
    lower[c] = std::ceil(lower[c]);
    upper[c] = std::floor(upper[c]);
    if (upper[c] < lower[c] || lower[c] == kHgInf || upper[c] == -kHgInf || std::isnan(lower[c]) ||
        std::isnan(upper[c])) {
      hgLogUser(mipSolver.options.log_options, HgLogType::kInfo,
                "HgMipSolverData::trivialHeuristics() has detected infeasible/illegal bounds [%g, %g] for column %d: "
                "MIP is infeasible\n",
                lower[c], upper[c], c);
      return HgModelStatus::kInfeasible;
    }
    if (lower[c] > 0) lowersNonPositive = false;
    if (lower[c] != 0) lowersZero = false;
    if (lower[c] < -kMaxFinite) lowersFinite = false;
    if (upper[c] > kMaxFinite) uppersFinite = false;
    // One positive lower bound and one infinite upper bound already rule out the zero, upper and
    // mixed points, so the scan can stop. scannedAll then keeps boxed false, because the flags
    // have not seen every column.
    if (!lowersNonPositive && !lowersZero && !uppersFinite) {
      scannedAll = false;
      break;
    }
  }
  if (scannedAll) boxed = lowersFinite && uppersFinite;
  std::vector<double> point(model.num_col_, 0.0);
  // The objective is summed in extended precision and without the offset, which is the form the
  // bounds have after runSetup.
  auto offer = [&](const std::vector<double>& x, int source) {
    HgCDouble obj(0.0);
    for (int j = 0; j < model.num_col_; ++j) obj += HgCDouble(model.col_cost_[j]) * x[j];
    addIncumbent(x, static_cast<double>(obj), source, true, false);
  };
  if (lowersNonPositive) {
    bool ok = true;
    // At zero every row activity is 0, so comparing the sides with 0 is enough: a lower side of 2
    // rejects the point without touching the matrix.
    for (int i = 0; i < model.num_row_ && ok; ++i)
      if (model.row_lower_[i] > tol || model.row_upper_[i] < -tol) ok = false;
    if (ok) {
      std::fill(point.begin(), point.end(), 0.0);
      offer(point, kSolutionSourceTrivialZ);
    }
  }
  // When the integer columns' lower bounds are all 0, the zero point above takes the place of this
  // one.
  if (!lowersZero && solutionRowFeasible(lower)) {
    point = lower;
    offer(point, kSolutionSourceTrivialL);
  }
  if (uppersFinite && solutionRowFeasible(upper)) {
    point = upper;
    offer(point, kSolutionSourceTrivialU);
  }
  if (boxed) {
    // Columns outside integerCols keep the value of the last point tried above; the loop
    // overwrites the others.
    std::vector<double> lockPoint = point;
    for (int c : integerCols) {
      int up = 0, down = 0;
      for (int k = model.a_matrix_.start_[c]; k < model.a_matrix_.start_[c + 1]; ++k) {
        if (model.a_matrix_.value_[k] > 0)
          ++up;
        else
          ++down;
      }
      // A column with at least as many non-positive as positive coefficients goes to its upper
      // bound, which tends to lower activities and suits rows of the <= kind. With coefficients
      // -1, -1 and 3 it is 2 against 1, so the upper bound is taken. The feasibility test below
      // decides whether the guess holds.
      lockPoint[c] = down >= up ? upper[c] : lower[c];
    }
    if (solutionRowFeasible(lockPoint)) offer(lockPoint, kSolutionSourceTrivialP);
  }
  return HgModelStatus::kNotset;
}

// Presolves again from the root LP, cuts included, and sets the search up anew while keeping
// counters, pseudocosts and the root basis. Index maps are extended before presolve and trimmed
// after setup.
void HgMipSolverData::performRestart() {
  const HgOptions& options = mipSolver.options;
  // This object and rootBasis below are locals that mipSolver points to during the restart. Every
  // return must therefore pass through finishRestart, or the pointers would dangle.
  HgPseudocostInitialization pscostInit(pseudocost, options.mip_pscost_minreliable, postsolveStack);
  mipSolver.pscostInit = &pscostInit;
  ++restartCount;
  // Totals keep running across restarts; the saved copies let the new run's own share be found by
  // subtraction.
  leafCountBeforeRun = leafCount;
  nodeCountBeforeRun = nodeCount;
  lpIterationsBeforeRun = lpIterations;
  heuristicLpIterationsBeforeRun = heuristicLpIterations;
  separationLpIterationsBeforeRun = separationLpIterations;
  strongBranchLpIterationsBeforeRun = strongBranchLpIterations;
  const int numCuts = lpRelaxation.numRows() - mipSolver.model->num_row_;
  // Cut rows in the LP become rows of the model to presolve, so each needs an original index of
  // its own. With 100 original rows and 3 cuts they get 100, 101 and 102, and the row count
  // becomes 103.
  for (int c = 0; c < numCuts; ++c) {
    postsolveStack.originalRowIndex.push_back(postsolveStack.originalNumRow);
    ++postsolveStack.originalNumRow;
  }
  {
    // Integrality and offset are carried over by hand, because the LP copied over the model need
    // not hold them.
    const std::vector<HgVarType> integrality = presolvedModel.integrality_;
    const double offset = presolvedModel.offset_;
    presolvedModel = lpRelaxation.getLp();
    presolvedModel.integrality_ = integrality;
    presolvedModel.offset_ = offset;
  }
  HgBasis rootBasis;
  const bool useRootBasis = firstRootLpBasis.valid;
  if (useRootBasis) {
    // Rows and columns that presolve removed earlier have no status in the current basis, so they
    // start from a slack basis: columns at their lower bound, rows basic. The sizes already
    // include the cut rows added above.
    rootBasis.col_status.assign(postsolveStack.getOrigNumCol(), HgBasisStatus::kLower);
    rootBasis.row_status.assign(postsolveStack.getOrigNumRow(), HgBasisStatus::kBasic);
    rootBasis.valid = true;
    rootBasis.useful = true;
    for (int i = 0; i < mipSolver.model->num_col_ && i < static_cast<int>(firstRootLpBasis.col_status.size()); ++i)
      rootBasis.col_status[postsolveStack.getOrigColIndex(i)] = firstRootLpBasis.col_status[i];
    for (int i = 0; i < static_cast<int>(firstRootLpBasis.row_status.size()) &&
                    i < static_cast<int>(postsolveStack.originalRowIndex.size());
         ++i)
      rootBasis.row_status[postsolveStack.getOrigRowIndex(i)] = firstRootLpBasis.row_status[i];
    mipSolver.rootBasis = &rootBasis;
  }
  // The offset is read before presolve can change it, so exactly what the last setup subtracted is
  // added back.
  const double offset = mipSolver.model->offset_;
  upperLimit += offset;
  optimalityLimit += offset;
  upperBound += offset;
  lowerBound += offset;
  // The incumbent belongs to the old presolved space. runSetup rebuilds it from the solution held
  // in original space.
  incumbent.clear();
  prunedTreeWeight = HgCDouble(0.0);
  nodeQueue.clear();
  stabilizerOrbits.reset();
  const int r = options.restart_presolve_reduction_limit;
  // The presolve limit counts reductions over the whole stack, so those already made are added:
  // 500 on the stack and an option of 100 give 600. A negative option passes -1.
  const int limit = r >= 0 ? r + static_cast<int>(postsolveStack.numReductions()) : -1;
  runMipPresolve(limit);
  auto finishRestart = [&]() {
    if (mipSolver.rootBasis == &rootBasis) mipSolver.rootBasis = nullptr;
    mipSolver.pscostInit = nullptr;
  };
  // Presolve has settled the problem, so only the bounds are brought to the new offset and closed;
  // no setup follows.
  if (mipSolver.modelStatus != HgModelStatus::kNotset) {
    const double newOffset = mipSolver.model->offset_;
    upperLimit -= newOffset;
    optimalityLimit -= newOffset;
    if (mipSolver.modelStatus == HgModelStatus::kOptimal) {
      // An optimum found by presolve is the empty point, whose objective without the offset is 0.
      // Passing it on maps it back to a full solution.
      upperBound = 0;
      transformNewIntegerFeasibleSolution(std::vector<double>(), true);
    } else {
      upperBound -= newOffset;
    }
    const double previous = lowerBound - newOffset;
    // The search is over, so the lower bound closes onto the upper one. The old value is kept in
    // the new offset so the gap integral records a real change and not the shift.
    lowerBound = upperBound;
    if (!mipSolver.submip && lowerBound != previous)
      updatePrimalDualIntegral(previous, lowerBound, upperBound, upperBound);
    // A held point turns an infeasible verdict into optimal only when it passes the checks.
    const double tol = options.mip_feasibility_tolerance;
    const bool clean = mipSolver.solutionObjective <= kMaxFinite && mipSolver.boundViolation <= tol &&
                       mipSolver.integralityViolation <= tol && mipSolver.rowViolation <= tol;
    if (mipSolver.modelStatus == HgModelStatus::kInfeasible && clean) mipSolver.modelStatus = HgModelStatus::kOptimal;
    finishRestart();
    return;
  }
  runSetup();
  if (mipSolver.terminationStatus != HgModelStatus::kNotset) {
    finishRestart();
    return;
  }
  // The cut rows were original rows only for the restart. They have the highest indices, so
  // surviving ones are popped from the end: once the count is back from 103 to 100, entries such
  // as 100 and 102 go. This has to follow runSetup, whose basis transfer looks up the cut rows by
  // these indices.
  postsolveStack.originalNumRow -= numCuts;
  while (!postsolveStack.originalRowIndex.empty() &&
         postsolveStack.originalRowIndex.back() >= postsolveStack.originalNumRow)
    postsolveStack.originalRowIndex.pop_back();
  finishRestart();
}

}  // namespace vavo
