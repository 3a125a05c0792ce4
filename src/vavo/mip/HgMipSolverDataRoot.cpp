// The root node: root LP evaluation, separation rounds with the cheap roundings, the root heuristics,
// the restart tests and the background tasks (symmetry detection and the analytic centre).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "vavo/io/HgIO.hpp"
#include "vavo/mip/HgMipSolver.hpp"
#include "vavo/mip/HgSeparation.hpp"
#include "vavo/solver/HgTaskExecutor.hpp"

namespace vavo {

using Status = HgLpRelaxation::Status;

// Repeats propagation, LP solve and reduced cost fixing until no bound change is left.
// kLpInfeasible means that the root is closed, not just that the LP has no solution: it is also
// returned when the LP point proves optimal or the bound passes optimalityLimit. Callers therefore
// stop on it without looking further.
Status HgMipSolverData::evaluateRootLp() {
  HgMipSolver& mip = mipSolver;
  for (;;) {
    domain.propagate();
    if (stabilizerOrbits && !domain.infeasible) stabilizerOrbits->orbitalFixing(domain);
    // With no point left to find, the lower bound rises to the incumbent's value, or to infinity
    // if there is none. The integral is updated with the old bound before the root is closed.
    auto closeInfeasible = [&]() {
      const double old = lowerBound;
      lowerBound = upperBound < kHgInf ? upperBound : kHgInf;
      if (!mip.submip && lowerBound != old) updatePrimalDualIntegral(old, lowerBound, upperBound, upperBound);
      closeRootNode();
    };
    if (domain.infeasible) {
      closeInfeasible();
      return Status::kLpInfeasible;
    }
    Status status;
    bool solved = false;
    const bool changed = !domain.boundChangedCols.empty();
    // An LP that already has a status and no pending bound changes is not solved again, so
    // repeated calls cost little when nothing has happened.
    if (changed || lpRelaxation.getLpSolver().getModelStatus() == HgModelStatus::kNotset) {
      if (changed) {
        removeFixedIndices();
        lpRelaxation.flushDomain(domain);
      }
      // The relaxation's counter runs on over all solves, so only the difference is added to the
      // total.
      const int64_t it0 = lpRelaxation.getNumLpIterations();
      status = lpRelaxation.resolveLp(&domain);
      lpIterations += lpRelaxation.getNumLpIterations() - it0;
      averageRootLpIterations = lpRelaxation.getAvgSolveIters();
      solved = true;
      if (status == Status::kLpUnbounded) {
        // An unbounded LP ray proves the MIP unbounded only if a feasible point is known; without
        // one, the MIP may still be infeasible.
        mip.modelStatus = mip.solutionObjective <= std::numeric_limits<double>::max()
                              ? HgModelStatus::kUnbounded
                              : HgModelStatus::kUnboundedOrInfeasible;
        closeRootNode();
        return Status::kLpUnbounded;
      }
      if (status == Status::kOptimumFound) {
        bool accepted = false;
        // An LP point without fractional integers is a candidate solution and is offered as an
        // incumbent before any rounding is tried.
        if (lpRelaxation.getFractionalIntegers().empty())
          accepted = addIncumbent(lpRelaxation.getSolution().col_value, lpRelaxation.getObjective(),
                                  kSolutionSourceEvaluateNode, true, false);
        // An integral point closes the root only when the LP's bound is its value: duals of wrong
        // sign on rows of 3e9 left the point of 24 with a bound of 29, and 29 was the optimum.
        if (accepted && !lpRelaxation.objectiveBelowPoint()) {
          mip.modelStatus = HgModelStatus::kOptimal;
          updateLowerBound(upperBound);
          closeRootNode();
          return Status::kLpInfeasible;
        }
        if (mip.options.mip_heuristic_run_zi_round) heuristics.ziRound(lpRelaxation.getSolution().col_value);
      }
    } else {
      status = lpRelaxation.getStatus();
    }
    if (status == Status::kLpInfeasible) {
      closeInfeasible();
      return Status::kLpInfeasible;
    }
    if (HgLpRelaxation::dualFeasible(lpRelaxation.getStatus())) {
      const double old = lowerBound;
      // The maximum keeps the bound from falling when a later LP objective is lower, and the dual
      // feasibility test keeps out objectives that prove nothing.
      lowerBound = std::max(lowerBound, lpRelaxation.getObjective());
      if (!mip.submip && lowerBound != old) updatePrimalDualIntegral(old, lowerBound, upperBound, upperBound);
    }
    // Only duals that prove the LP's bound fix columns: a failed solve after new cuts on rows of 1e11
    // terms left duals that, beside the previous objective, set x2 >= 3 and cut the optimum off.
    if (solved && HgLpRelaxation::dualFeasible(status)) {
      redcostFixing.addRootRedcost(mip, lpRelaxation.getSolution().col_dual, lpRelaxation.getObjective());
      // Fixing by reduced cost needs a finite upperLimit to compare with. The bounds it changes
      // are found by the test at the end of the loop and lead to another pass.
      if (upperLimit < kHgInf) redcostFixing.propagateRootRedcost(mip);
    }
    if (lowerBound > optimalityLimit) {
      closeRootNode();
      return Status::kLpInfeasible;
    }
    // A status is handed back from here only when no changes are pending, so on return the LP
    // matches the domain. Callers that need to know whether the domain had changed must look
    // before calling.
    if (domain.boundChangedCols.empty()) return status;
  }
}

// Adds one round of cuts, re-solves and, if useful, tries cheap roundings. Returns true when the
// root is closed and the caller must stop; ncuts lets the caller end the rounds when nothing was
// separated.
bool HgMipSolverData::rootSeparationRound(HgSeparation& sepa, int& ncuts, Status& status) {
  const int64_t it0 = lpRelaxation.getNumLpIterations();
  ncuts = sepa.separationRound(domain, status);
  const int64_t used = lpRelaxation.getNumLpIterations() - it0;
  // These iterations belong to the separator's own solves; evaluateRootLp counts its own, so none
  // is counted twice.
  lpIterations += used;
  separationLpIterations += used;
  averageRootLpIterations = lpRelaxation.getAvgSolveIters();
  status = evaluateRootLp();
  if (status == Status::kLpInfeasible) return true;
  // The main MIP skips the roundings once it has an incumbent, while a sub-MIP tries them in each
  // round.
  if (!mipSolver.submip && !incumbent.empty()) return false;
  // A copy, so that both roundings start from the same point whatever they do to the relaxation.
  const std::vector<double> x = lpRelaxation.getSolution().col_value;
  heuristics.randomizedRounding(x);
  if (mipSolver.options.mip_heuristic_run_shifting) heuristics.shifting(x);
  heuristics.flushStatistics();
  // A new incumbent or tightened bounds from the roundings take effect through this second
  // evaluation.
  status = evaluateRootLp();
  return status == Status::kLpInfeasible;
}

// Builds the graph in the calling thread and leaves only the search to the background task. If the
// detection declines to start, symmetry handling stays off and symData is null.
void HgMipSolverData::startSymmetryDetection(const linhg::parallel::TaskGroup& taskGroup,
                                             std::unique_ptr<SymmetryDetectionData>& symData) {
  symData = std::make_unique<SymmetryDetectionData>();
  symData->detection.loadModelAsGraph(presolvedModel, smallValueTolerance);
  symmetryDetectionEnabled = symData->detection.initializeDetection();
  if (!symmetryDetectionEnabled) {
    symData.reset();
    return;
  }
  // The task holds a bare pointer, so symData must not be reset or destroyed until the task group
  // has been waited for.
  SymmetryDetectionData* data = symData.get();
  taskGroup.spawn([data]() {
    const auto t0 = std::chrono::steady_clock::now();
    data->detection.run(data->symmetries);
    data->detectionSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  });
}

// Waits for the search and takes over its result. With no task started, symData is null and
// nothing changes. Finding no generators also turns detection off for later passes of the root
// loop.
void HgMipSolverData::finishSymmetryDetection(const linhg::parallel::TaskGroup& taskGroup,
                                              std::unique_ptr<SymmetryDetectionData>& symData) {
  taskGroup.sync();
  if (!symData) return;
  symmetries = std::move(symData->symmetries);
  std::string text;
  if (symmetries.numFoundGenerators == 0) {
    text = "No symmetry present";
    symmetryDetectionEnabled = false;
  } else if (symmetries.fullOrbitopes.empty()) {
    text = hgFormatToString("Found generators = %d", symmetries.numFoundGenerators);
  } else if (symmetries.numStoredGenerators != 0) {
    text = hgFormatToString("Found generators = %d;  full orbitopes = %d;  acting on %d columns",
                            symmetries.numStoredGenerators, static_cast<int>(symmetries.fullOrbitopes.size()),
                            static_cast<int>(symmetries.orbitopeOfColumn.size()));
  } else {
    text = hgFormatToString("Found full orbitopes = %d  acting on %d columns",
                            static_cast<int>(symmetries.fullOrbitopes.size()),
                            static_cast<int>(symmetries.orbitopeOfColumn.size()));
  }
  hgLogDev(mipSolver.options.log_options, HgLogType::kInfo, "Symmetry detection completed: %s\n", text.c_str());
  symData.reset();
  // The orbitopes are classified after the move into the member, since the search data is gone by
  // now.
  for (HgOrbitopeMatrix& orbitope : symmetries.fullOrbitopes) orbitope.determineOrbitopeType(cliqueTable);
  if (symmetries.numStoredGenerators != 0) {
    StabilizerOrbitWorkspace workspace;
    // From here on evaluateRootLp applies orbital fixing, so the caller evaluates the LP again
    // right after this method.
    stabilizerOrbits = symmetries.computeStabilizerOrbits(domain, workspace);
  }
}

// Runs in the background and writes only to the analyticCenter members, which
// finishAnalyticCenterComputation reads after the sync. The solver is a local object, apart from
// the one that holds the root LP.
void HgMipSolverData::analyticCenterTask() {
  vavo_solver lpSolver;
  lpSolver.setOptionValue("output_flag", false);
  lpSolver.setOptionValue("presolve", "false");
  lpSolver.setOptionValue("solver", "ipm2");
  lpSolver.setOptionValue("ipm_iteration_limit", 200);
  // Crossover would move the result to a vertex, while the centre is meant to lie inside the
  // feasible region.
  lpSolver.setOptionValue("run_crossover", "false");
  lpSolver.setOptionValue("run_centring", true);
  // The LP is moved out, so the member is used up and has to be filled again before another run.
  lpSolver.passModel(std::move(analyticCenterLp));
  lpSolver.copy_callback_data(analyticCenterCallback);
  lpSolver.optimizeLp();
  analyticCenterCallTime = lpSolver.sub_solver_call_time_;
  analyticCenterTaskRan = true;
  // An answer without a value for each column is dropped; status and point then keep what they had
  // before.
  if (static_cast<int>(lpSolver.getSolution().col_value.size()) == mipSolver.model->num_col_) {
    analyticCenterStatus = lpSolver.getModelStatus();
    analyticCenterPoint = lpSolver.getSolution().col_value;
  }
}

// Prepares everything the task needs before the spawn, so that it does not read the live model.
// Zero costs leave only the feasible region to find a centre of, and without integrality the copy
// is a pure LP.
void HgMipSolverData::startAnalyticCenterComputation(const linhg::parallel::TaskGroup& taskGroup) {
  analyticCenterLp = *mipSolver.model;
  analyticCenterLp.col_cost_.assign(analyticCenterLp.num_col_, 0.0);
  analyticCenterLp.integrality_.clear();
  analyticCenterCallback = mipSolver.callback;
  analyticCenterTaskRan = false;
  HgMipSolverData* self = this;
  taskGroup.spawn([self]() { self->analyticCenterTask(); });
}

// Waits for the centre and fixes columns that sit at a bound there. The result counts as done even
// if no centre was found, so it is not awaited again. Timing is recorded here, after the sync, and
// not in the task.
void HgMipSolverData::finishAnalyticCenterComputation(const linhg::parallel::TaskGroup& taskGroup) {
  taskGroup.sync();
  analyticCenterDone = true;
  if (analyticCenterTaskRan && !mipSolver.submip) {
    mipSolver.analysis.addSubSolverCallTime(analyticCenterCallTime, true);
    mipSolver.analysis.mipTimerUpdate(analyticCenterCallTime, false, false, true);
  }
  if (analyticCenterStatus != HgModelStatus::kOptimal) return;
  const HgLp& model = *mipSolver.model;
  int numFixed = 0, numIntFixed = 0;
  for (int j = 0; j < model.num_col_; ++j) {
    const double r = domain.colUpper[j] - domain.colLower[j];
    if (r == 0) continue;
    // The tolerance shrinks with narrow domains: a range of 0.01 uses a hundredth of it. Otherwise
    // a small range could lie wholly within the tolerance and each point would count as being at a
    // bound.
    const double t = r > 1 ? feasibilityTolerance : feasibilityTolerance * r;
    const double c = analyticCenterPoint[j];
    const double l = model.col_lower_[j], u = model.col_upper_[j];
    // The centre is an interior point's estimate: a column that the first root LP point holds off
    // the bound is not fixed there (beside rows of 1e12 terms the centre put x3 at 1e-12 while the
    // LP reached x3 = 1, and fixing x3 = 0 cut the optimum off).
    const bool witness = firstLpSolution.size() == static_cast<size_t>(model.num_col_);
    bool changedCol = false;
    if (c <= l + t) {
      if (witness && firstLpSolution[j] > l + t) continue;
      // Setting the upper bound to the lower one fixes the column; the branch below does the same
      // from the other side.
      domain.changeBound(HgDomainChange{l, j, HgBoundType::kUpper}, HgDomain::Reason::unspecified());
      changedCol = true;
    } else if (c >= u - t) {
      if (witness && firstLpSolution[j] < u - t) continue;
      domain.changeBound(HgDomainChange{u, j, HgBoundType::kLower}, HgDomain::Reason::unspecified());
      changedCol = true;
    }
    if (changedCol) {
      ++numFixed;
      if (model.integrality_[j] == HgVarType::kInteger) ++numIntFixed;
    }
    // An empty domain ends the loop early; the next evaluateRootLp sees the flag and closes the
    // root.
    if (domain.infeasible) return;
  }
  if (numFixed > 0)
    hgLogDev(mipSolver.options.log_options, HgLogType::kInfo,
             "Fixing %d columns (%d integers) sitting at bound at analytic center\n", numFixed, numIntFixed);
  domain.propagate();
}

// Each pass of the main loop handles one version of the model: background tasks, first LP, cheap
// roundings, cut rounds, heavier heuristics and the restart tests. A restart begins the next pass.
// Only the end of the loop puts a root node into the queue; the earlier returns leave without one
// because the root is settled or a limit stops the search.
void HgMipSolverData::evaluateRootNode() {
  HgMipSolver& mip = mipSolver;
  const HgOptions& options = mip.options;
  // The background tasks need a scheduler, and one is started only if this thread does not already
  // belong to one.
  if (HgTaskExecutor::getThisWorkerDeque() == nullptr) HgTaskExecutor::startGlobalScheduler(1);
  linhg::parallel::TaskGroup taskGroup;
  // Declared before joinTasks and so destroyed after it, which keeps the search data alive until
  // the task that writes to it has ended.
  std::unique_ptr<SymmetryDetectionData> symData;
  // Every return joins the background tasks while the data they write still exists.
  struct TaskJoin {
    linhg::parallel::TaskGroup& group;
    ~TaskJoin() {
      group.cancelAll();
      // A task that ends by an interrupt throws out of the wait: wait again for the others.
      for (int attempt = 0; attempt < 4; ++attempt) {
        try {
          group.waitAll();
          return;
        } catch (...) {
        }
      }
    }
  } joinTasks{taskGroup};
  vavo_solver& lpSolver = lpRelaxation.getLpSolver();
  const int sepaBase = static_cast<int>(2 * std::sqrt(static_cast<double>(logTreeSizeBound)));
  // The first pass gets 2 sqrt(logTreeSizeBound) rounds, so a bound of 100 gives 20, or 5 in a
  // sub-MIP. After a restart the main MIP has no cap at first, but the late restart test below can
  // lower it.
  int maxSepaRounds = !mip.submip ? (restartCount == 0 ? sepaBase : std::numeric_limits<int>::max())
                                  : (restartCount == 0 ? std::min(5, sepaBase) : 5);
  auto iterationLimit = [&]() {
    // Ten times the average solve, but at least 10000: an average of 500 gives 10000 and one of
    // 3000 gives 30000. The upper clamp comes before the cast because a larger double does not fit
    // an int.
    return static_cast<int>(std::max(10000.0, std::min(10.0 * averageRootLpIterations, 2147483647.0)));
  };
  auto restart = [&]() {
    taskGroup.cancelAll();
    hgLogDev(options.log_options, HgLogType::kInfo, "%.1f%% inactive integer columns, restarting\n",
             percentageInactiveIntegers());
    // The wait must come before the reset, as the symmetry task writes into symData, and before
    // the restart, so that no task is running meanwhile.
    taskGroup.waitAll();
    symData.reset();
    performRestart();
  };
  for (;;) {
    int nSepaRounds = 0;
    // Counts cut rounds in a row with little progress; 3 ends the rounds. The value -1 marks an
    // exit because many integer columns became inactive.
    int stall = 0;
    double smoothProgress = 0, prevSmooth = 0;
    // Read again in each pass, since a restart can change the number of columns.
    const int numCol = mip.model->num_col_;
    std::vector<double> avgDirection(numCol, 0.0);
    if (symmetryDetectionEnabled) startSymmetryDetection(taskGroup, symData);
    if (!analyticCenterDone) startAnalyticCenterComputation(taskGroup);
    lpSolver.setOptionValue("simplex_iteration_limit", std::numeric_limits<int>::max());
    lpRelaxation.loadModel();
    // The list is emptied after loading, so the first evaluation does not pass on changes from
    // before.
    domain.clearChangedCols();
    lpRelaxation.setObjectiveLimit(upperLimit);
    const HgDomain::ObjectivePropagation& op = domain.objectivePropagation;
    // The activity of the objective row bounds the optimum from below only if none of its terms is
    // infinite.
    if (op.isActive() && op.infiniteContributions == 0 && op.getObjectiveLower() > lowerBound) {
      const double old = lowerBound;
      lowerBound = op.getObjectiveLower();
      if (!mip.submip) updatePrimalDualIntegral(old, lowerBound, upperBound, upperBound);
    }
    printDisplayLine(kSolutionSourceNone);
    if (!mip.submip) queryExternalSolution(mip.solutionObjective, kExternalMipSolutionQueryOriginEvaluateRootNode1);
    // A stored basis gives a warm start. Without one the LP is solved from scratch, with LP
    // presolve unless the options reserve presolve for the MIP root.
    if (firstRootLpBasis.valid)
      lpSolver.setBasis(firstRootLpBasis, "HgMipSolverData::evaluateRootNode");
    else
      lpSolver.setOptionValue("presolve", options.mip_root_presolve_only ? "false" : "true");
    if (options.debug_level != 0) lpSolver.setOptionValue("output_flag", options.output_flag);
    Status status = evaluateRootLp();
    if (restartCount == 0) firstRootLpIterations = lpIterations;
    // The settings for the first solve are taken back, because the later solves start from the
    // basis at hand and should run quietly.
    lpSolver.setOptionValue("output_flag", false);
    lpSolver.setOptionValue("presolve", "false");
    lpSolver.setOptionValue("parallel", "false");
    if (status == Status::kLpInfeasible || status == Status::kLpUnbounded) return;
    firstLpSolution = lpRelaxation.getSolution().col_value;
    firstLpObjective = rootLpObjective = lpRelaxation.getObjective();
    // The basis is kept only while the LP has no cut rows, as it must fit the bare model when it
    // is loaded again. Otherwise a slack basis takes its place, with all rows basic and all
    // columns nonbasic.
    if (lpSolver.getBasis().valid && lpRelaxation.numRows() == mip.model->num_row_) {
      firstRootLpBasis = lpSolver.getBasis();
      firstRootLpBasis.valid = true;
    } else {
      firstRootLpBasis = HgBasis();
      firstRootLpBasis.col_status.assign(numCol, HgBasisStatus::kNonbasic);
      firstRootLpBasis.row_status.assign(mip.model->num_row_, HgBasisStatus::kBasic);
      firstRootLpBasis.valid = true;
      firstRootLpBasis.useful = true;
    }
    // Cuts that outlived a restart come back only now, after the basis without cuts has been
    // stored.
    if (cutPool.getNumCuts() > 0) {
      HgCutSet cutset;
      cutPool.separateLpCutsAfterRestart(cutset);
      lpRelaxation.addCuts(cutset);
      status = evaluateRootLp();
      lpRelaxation.removeObsoleteRows(true);
      if (status == Status::kLpInfeasible) return;
    }
    lpSolver.setOptionValue("simplex_iteration_limit", iterationLimit());
    displayTime = 0;
    // An interval counted from -infinity is always long enough, so the next table row is printed.
    lastDisplayTime = -kHgInf;
    if (options.mip_heuristic_run_zi_round) heuristics.ziRound(firstLpSolution);
    heuristics.randomizedRounding(firstLpSolution);
    if (options.mip_heuristic_run_shifting) heuristics.shifting(firstLpSolution);
    heuristics.flushStatistics();
    status = evaluateRootLp();
    if (status == Status::kLpInfeasible) return;
    // The first objective is the baseline from which the stall test below measures its gain.
    rootLpObjective = firstLpObjective;
    removeFixedIndices();
    // With at least 10% of the integer columns inactive, presolving the smaller model again is
    // tried before any cuts are made.
    if (options.mip_allow_restart && options.presolve != "false" && percentageInactiveIntegers() >= 10) {
      restart();
      ++rootRestartCount;
      // The restart itself may have settled the model; only an open status leads to another pass.
      if (mip.modelStatus == HgModelStatus::kNotset) continue;
      return;
    }
    HgSeparation sepa(mip);
    sepa.setLpRelaxation(&lpRelaxation);
    // One evaluation of the LP and, when the domain changed, one more separation round; -1: stop.
    auto evaluateAndMaybeSeparate = [&]() -> int {
      // Read before the evaluation, which returns normally only with an empty list of changes.
      const bool changed = !domain.boundChangedCols.empty();
      status = evaluateRootLp();
      if (status == Status::kLpInfeasible) return -1;
      if (changed && HgLpRelaxation::scaledOptimal(status)) {
        int ncuts = 0;
        if (rootSeparationRound(sepa, ncuts, status)) return -1;
        ++nSepaRounds;
        printDisplayLine(kSolutionSourceNone);
        return 1;
      }
      return 0;
    };
    // Cut rounds go on while the LP is optimal, some integer is fractional and progress has not
    // stalled three times running.
    while (HgLpRelaxation::scaledOptimal(status) && !lpRelaxation.getFractionalIntegers().empty() && stall != 3) {
      printDisplayLine(kSolutionSourceNone);
      if (checkLimits()) return;
      if (nSepaRounds == maxSepaRounds) break;
      removeFixedIndices();
      if (!mip.submip && options.presolve != "false" && percentageInactiveIntegers() >= 10) {
        // Records why the rounds ended, so that the restart test below does not take this early
        // exit as a sign that few rounds are enough.
        stall = -1;
        break;
      }
      ++nSepaRounds;
      int ncuts = 0;
      if (rootSeparationRound(sepa, ncuts, status)) return;
      // From the fifth round on the main MIP waits for the centre. The wait can be long, so the
      // limits are checked before and after it.
      if (nSepaRounds >= 5 && !mip.submip && !analyticCenterDone) {
        if (checkLimits()) return;
        finishAnalyticCenterComputation(taskGroup);
        if (checkLimits()) return;
        heuristics.centralRounding();
        heuristics.flushStatistics();
        if (checkLimits()) return;
        status = evaluateRootLp();
        if (status == Status::kLpInfeasible) return;
      }
      const std::vector<double>& x = lpRelaxation.getSolution().col_value;
      // Compensated sums keep small differences from being lost among large ones.
      HgCDouble sumSq(0.0);
      for (int j = 0; j < numCol; ++j) {
        const double d = firstLpSolution[j] - x[j];
        sumSq += HgCDouble(d) * d;
      }
      const double s = 1.0 / std::sqrt(static_cast<double>(sumSq));
      HgCDouble dot(0.0), avgSq(0.0);
      for (int j = 0; j < numCol; ++j) {
        const double d = firstLpSolution[j] - x[j];
        avgDirection[j] = (s * d - avgDirection[j]) / nSepaRounds;
        dot += HgCDouble(avgDirection[j]) * d;
        avgSq += HgCDouble(avgDirection[j]) * avgDirection[j];
      }
      // The length of the move from the first LP point along avgDirection. In round 1 a move of
      // (3, 4) gives the direction (0.6, 0.8) and a progress of 5.
      const double progress = static_cast<double>(dot) / std::sqrt(static_cast<double>(avgSq));
      if (nSepaRounds == 1) {
        smoothProgress = progress;
      } else {
        // Two thirds of the old value and one third of the new one, so a single weak round does
        // not count as a stall by itself.
        smoothProgress = 0.6666666666666667 * prevSmooth + 0.3333333333333333 * progress;
        // A round stalls if the smoothed progress grew by less than 1% and the objective gain by
        // no more than 0.1%. After a gain of 10, a gain of 10.005 counts as a stall and one of
        // 10.02 sets the counter back to 0.
        if (smoothProgress < 1.01 * prevSmooth)
          stall = (rootLpObjective - firstLpObjective) * 1.001 >= (lpRelaxation.getObjective() - firstLpObjective)
                      ? stall + 1
                      : 0;
        else
          stall = 0;
      }
      // Updated only after the stall test, which needs the objective of the round before.
      rootLpObjective = lpRelaxation.getObjective();
      lpSolver.setOptionValue("simplex_iteration_limit", iterationLimit());
      if (ncuts == 0) break;
      if (!mip.submip) queryExternalSolution(mip.solutionObjective, kExternalMipSolutionQueryOriginEvaluateRootNode2);
      prevSmooth = smoothProgress;
    }
    lpSolver.setOptionValue("simplex_iteration_limit", std::numeric_limits<int>::max());
    // Solved once more without the iteration limit, so that rootLpSolution does not come from a
    // solve that was cut short.
    status = evaluateRootLp();
    if (status == Status::kLpInfeasible) return;
    rootLpSolution = lpRelaxation.getSolution().col_value;
    rootLpObjective = lpRelaxation.getObjective();
    lpSolver.setOptionValue("simplex_iteration_limit", iterationLimit());
    if (options.mip_heuristic_run_zi_round) {
      heuristics.ziRound(firstLpSolution);
      heuristics.flushStatistics();
    }
    if (options.mip_heuristic_run_shifting) {
      heuristics.shifting(rootLpSolution);
      heuristics.flushStatistics();
    }
    // Reached when the rounds ended too early to collect the centre, and in sub-MIPs, which do not
    // collect it during the rounds.
    if (!analyticCenterDone) {
      if (checkLimits()) return;
      finishAnalyticCenterComputation(taskGroup);
      heuristics.centralRounding();
      heuristics.flushStatistics();
      if (checkLimits()) return;
      if (evaluateAndMaybeSeparate() < 0) return;
    }
    printDisplayLine(kSolutionSourceNone);
    if (!mip.submip) {
      queryExternalSolution(mip.solutionObjective, kExternalMipSolutionQueryOriginEvaluateRootNode3);
      if (mip.callback.user_callback && mip.callback.callbackActive(7)) mip.callbackGetCutPool();
    }
    if (checkLimits()) return;
    // The costlier heuristics run freely while no upperLimit exists; after that
    // moreHeuristicsAllowed must grant the iterations. Each is followed by a new evaluation, so
    // the next one works with the tightened domain and limits.
    if (!rootLpSolution.empty() && (upperLimit == kHgInf || moreHeuristicsAllowed())) {
      if (options.mip_heuristic_run_root_reduced_cost) {
        heuristics.rootReducedCost();
        heuristics.flushStatistics();
      }
      if (checkLimits()) return;
      if (evaluateAndMaybeSeparate() < 0) return;
      if (upperLimit == kHgInf || moreHeuristicsAllowed()) {
        if (checkLimits()) return;
        if (options.mip_heuristic_run_rens) {
          heuristics.RENS(rootLpSolution);
          heuristics.flushStatistics();
        }
        if (checkLimits()) return;
        const int separated = evaluateAndMaybeSeparate();
        if (separated < 0) return;
        if (separated > 0 && !mip.submip)
          queryExternalSolution(mip.solutionObjective, kExternalMipSolutionQueryOriginEvaluateRootNode4);
        // The pump is tried only while upperLimit is infinite; an objective_bound makes it finite
        // even without an incumbent, and so rules the pump out.
        if (upperLimit == kHgInf && !mip.submip) {
          if (checkLimits()) return;
          heuristics.feasibilityPump();
          heuristics.flushStatistics();
          if (checkLimits()) return;
          status = evaluateRootLp();
          if (status == Status::kLpInfeasible) return;
        }
      }
    }
    // The bound has passed the limit that a better solution would have to meet, so the search is
    // over before any node exists.
    if (lowerBound > upperLimit) {
      mip.modelStatus = HgModelStatus::kOptimal;
      closeRootNode();
      return;
    }
    if (evaluateAndMaybeSeparate() < 0) return;
    if (!mip.submip) queryExternalSolution(mip.solutionObjective, kExternalMipSolutionQueryOriginAfterRootNode);
    removeFixedIndices();
    if (lpRelaxation.isBasisValid()) lpRelaxation.removeObsoleteRows(true);
    rootLpObjective = lpRelaxation.getObjective();
    printDisplayLine(kSolutionSourceNone);
    if (upperLimit < lowerBound) return;
    if (!mip.submip && options.mip_allow_restart && options.presolve != "false") {
      // Columns fixed at the centre count as inactive, so the result is collected before the share
      // is measured.
      if (!analyticCenterDone) finishAnalyticCenterComputation(taskGroup);
      const double p = percentageInactiveIntegers();
      // In the first pass any inactive integer column is reason enough to restart; later passes
      // need at least 2.5%.
      if (p >= 2.5 || (p > 0 && restartCount == 0)) {
        // If 7 of 20 permitted rounds were used before they ran dry, the next pass gets at most 7.
        if (stall != -1) maxSepaRounds = std::min(maxSepaRounds, nSepaRounds);
        restart();
        // Another instance may have ended the run during the restart, which shows in
        // terminationStatus and not in modelStatus.
        if (mip.terminationStatus != HgModelStatus::kNotset) return;
        ++rootRestartCount;
        if (mip.modelStatus == HgModelStatus::kNotset) continue;
        return;
      }
    }
    // Symmetry is collected only after the restart test, because a restart throws the search away.
    if (symmetryDetectionEnabled) {
      finishSymmetryDetection(taskGroup, symData);
      status = evaluateRootLp();
      if (status == Status::kLpInfeasible) return;
    }
    // The root node carries no branching changes, and takes the lower bound and an estimate from
    // the final LP; the tree search starts from it.
    nodeQueue.emplaceNode(std::vector<HgDomainChange>(), std::vector<int>(), lowerBound,
                          lpRelaxation.computeBestEstimate(pseudocost), 1);
    return;
  }
}

}  // namespace vavo
