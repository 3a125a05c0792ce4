// The MIP driver: construction, the run from presolve through the root node and the tree search to
// the cleanup, the start heuristics' launch, the solving report and the concurrency terminator.
#include "vavo/mip/HgMipSolver.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "core/base_time.hpp"
#include "core/ssb.hpp"
#include "vavo/io/HgIO.hpp"
#include "model/point_check.hpp"
#include "vavo/lp_data/HgLpUtils.hpp"
#include "vavo/mip/HgSearch.hpp"
#include "vavo/mip/HgSeparation.hpp"
#include "vavo/mip/local_mip/LocalMipSolverLauncher.hpp"

namespace vavo {

namespace {

constexpr double kMaxFinite = std::numeric_limits<double>::max();

// Whether every entry of the row is an integer coefficient on an integer column (a scan of the
// column-wise matrix: only for a row that a point misses).
bool integerTermsOnly(const HgLp& lp, int row) {
  if (lp.integrality_.empty() || !lp.a_matrix_.isColwise()) return false;
  const HgSparseMatrix& a = lp.a_matrix_;
  for (int j = 0; j < lp.num_col_; ++j)
    for (int k = a.start_[j]; k < a.start_[j + 1]; ++k)
      if (a.index_[k] == row && (lp.integrality_[j] != HgVarType::kInteger || a.value_[k] != std::trunc(a.value_[k])))
        return false;
  return true;
}

// Whether some term a x over the column boxes, or some side, is so large that its last bits exceed the
// tolerance: the presolve's arithmetic on such a row may move it by more than the tolerance.
bool roundingReachesTolerance(const HgLp& lp, double tol) {
  auto reaches = [tol](double v) {
    return std::isfinite(v) && v != 0.0 && 4.0 * std::ldexp(1.0, std::ilogb(v) - 52) > tol;
  };
  for (int i = 0; i < lp.num_row_; ++i)
    if (reaches(lp.row_lower_[i]) || reaches(lp.row_upper_[i])) return true;
  const HgSparseMatrix& a = lp.a_matrix_;
  const int outer = a.isColwise() ? lp.num_col_ : lp.num_row_;
  for (int o = 0; o < outer; ++o)
    for (int k = a.start_[o]; k < a.start_[o + 1]; ++k) {
      const int col = a.isColwise() ? o : a.index_[k];
      for (const double bound : {lp.col_lower_[col], lp.col_upper_[col]})
        if (reaches(std::fabs(a.value_[k] * bound))) return true;
    }
  return false;
}

// Whether a row divided by its smallest coefficient, as substituting that column out does, has a side or a
// term over the column boxes so large that its last bits exceed the tolerance: 1e6 x1 + 1e-5 x2 = 3e6 turns
// into x2 = 3e11 - 1e11 x1, and the rounding of those ratios took the point (3, 0) away.
bool substitutionReachesTolerance(const HgLp& lp, double tol) {
  auto reaches = [tol](double v) {
    return std::isfinite(v) && v != 0.0 && 4.0 * std::ldexp(1.0, std::ilogb(v) - 52) > tol;
  };
  const HgSparseMatrix& a = lp.a_matrix_;
  const int outer = a.isColwise() ? lp.num_col_ : lp.num_row_;
  std::vector<double> smallest(lp.num_row_, kHgInf), largest_term(lp.num_row_, 0.0);
  for (int o = 0; o < outer; ++o)
    for (int k = a.start_[o]; k < a.start_[o + 1]; ++k) {
      const int row = a.isColwise() ? a.index_[k] : o;
      const int col = a.isColwise() ? o : a.index_[k];
      const double v = std::fabs(a.value_[k]);
      if (v == 0.0) continue;
      smallest[row] = std::min(smallest[row], v);
      for (const double bound : {lp.col_lower_[col], lp.col_upper_[col]})
        if (std::isfinite(bound)) largest_term[row] = std::max(largest_term[row], v * std::fabs(bound));
    }
  for (int i = 0; i < lp.num_row_; ++i) {
    if (!(smallest[i] < kHgInf)) continue;
    if (reaches(largest_term[i] / smallest[i])) return true;
    for (const double side : {lp.row_lower_[i], lp.row_upper_[i]})
      if (std::isfinite(side) && reaches(std::fabs(side) / smallest[i])) return true;
  }
  return false;
}

}  // namespace

HgMipSolver::HgMipSolver(HgCallback& cb, const HgOptions& opts, const HgLp& lp, const HgSolution& start,
                         bool isSubmip, int level)
    : callback(cb), options(opts), model(&lp), origModel(&lp), submip(isSubmip), submipLevel(level) {
  timer.report_flag = options.output_flag && options.log_to_console;
  timer.clock_def("Run VEravud");
  timer.clock_def("Presolve");
  timer.clock_def("Solve");
  timer.clock_def("Postsolve");
  terminator.clear();
  if (start.value_valid) {
    if (static_cast<int>(start.col_value.size()) != lp.num_col_) {
      hgLogUser(options.log_options, HgLogType::kWarning,
                "MIP start solution has %d values for %d columns: it is ignored\n",
                static_cast<int>(start.col_value.size()), lp.num_col_);
      return;
    }
    const bool rowsGiven = static_cast<int>(start.row_value.size()) == lp.num_row_;
    HgCDouble obj(0.0);
    const bool feasible = solutionFeasible(origModel, start.col_value, rowsGiven ? &start.row_value : nullptr,
                                           boundViolation, rowViolation, integralityViolation, obj);
    solutionObjective = static_cast<double>(obj);
    solution = start.col_value;
    // A start within the tolerance is held, valued and handed back at its integers, as the search's
    // own points are: y = 1 + 9e-7 came back as it was, 900 above its value at a cost of 1e9.
    if (feasible && !lp.integrality_.empty()) {
      for (int j = 0; j < lp.num_col_; ++j)
        if (lp.integrality_[j] == HgVarType::kInteger && std::isfinite(solution[j])) solution[j] = std::round(solution[j]);
      integralityViolation = 0;
    }
  }
}

HgMipSolver::~HgMipSolver() = default;

std::vector<HgModelStatus> HgMipSolver::initialiseTerminatorRecord(int numInstance) const {
  return std::vector<HgModelStatus>(numInstance, HgModelStatus::kNotset);
}

void HgMipSolver::initialiseTerminator(int numInstance, int myInstance, HgModelStatus* record) {
  terminationStatus = HgModelStatus::kNotset;
  terminator.clear();
  terminator.initialise(numInstance, myInstance, record);
}

void HgMipSolver::initialiseTerminator(const HgMipSolver& parent) {
  terminator.clear();
  if (parent.terminator.instanceCount > 0) {
    terminationStatus = HgModelStatus::kNotset;
    terminator.initialise(parent.terminator.instanceCount, parent.terminator.myInstance, parent.terminator.record);
  }
}

void HgTerminator::report(HgLogOptions logOptions) const {
  hgLogUser(logOptions, HgLogType::kInfo, "Terminator:        ");
  for (int i = 0; i < instanceCount; ++i)
    hgLogUser(logOptions, HgLogType::kInfo, " %20d", static_cast<int>(std::atomic_ref<HgModelStatus>(record[i]).load()));
}

void HgMipSolver::run() {
  modelStatus = HgModelStatus::kNotset;
  hgLogDev(options.log_options, HgLogType::kDetailed, "Mip solver run  : <%zu> call (global restart)\n", runCallCount);
  ++runCallCount;
  if (!submip) {
    analysis.bind(&timer, &subSolverCallTime);
    analysis.setup(*origModel, options);
  } else {
    analysis.switchOff();
  }
  if (!timer.running(0)) timer.start(0);
  improvingSolutionFile = nullptr;
  if (!submip && !options.mip_improving_solution_file.empty())
    improvingSolutionFile = std::fopen(options.mip_improving_solution_file.c_str(), "w");
  {
    auto fresh = std::make_unique<HgMipSolverData>(*this);
    mipData.swap(fresh);
  }
  analysis.mipTimerStart(1);
  mipData->init();
  mipData->runMipPresolve(options.presolve_reduction_limit);
  analysis.mipTimerStop(1);
  if (modelStatus == HgModelStatus::kNotset && timer.read(0) >= options.time_limit)
    modelStatus = HgModelStatus::kTimeLimit;
  if (modelStatus != HgModelStatus::kNotset) {
    hgLogUser(options.log_options, HgLogType::kInfo, "Presolve: %s\n", utilModelStatusToString(modelStatus).c_str());
    if (modelStatus == HgModelStatus::kOptimal) {
      mipData->lowerBound = 0;
      mipData->upperBound = 0;
      mipData->transformNewIntegerFeasibleSolution(std::vector<double>(), true);
      mipData->saveReportMipSolution(-kHgInf);
    }
    cleanupSolve();
    return;
  }
  analysis.mipTimerStart(2);
  mipData->runSetup();
  size_t localRestarts = 0;
  for (;;) {
    if (modelStatus == HgModelStatus::kNotset) {
      HgMipSolverData& d = *mipData;
      if (d.checkLimits()) {
        cleanupSolve();
        return;
      }
      if (!submip) d.queryExternalSolution(solutionObjective, kExternalMipSolutionQueryOriginBeforeSetup);
      const HgModelStatus trivial = d.trivialHeuristics();
      if (modelStatus == HgModelStatus::kNotset && trivial == HgModelStatus::kInfeasible) {
        modelStatus = HgModelStatus::kInfeasible;
        cleanupSolve();
        return;
      }
      if (d.checkLimits()) {
        cleanupSolve();
        return;
      }
      if (options.mip_heuristic_run_local_mip) localMIP();
      if (d.checkLimits()) {
        cleanupSolve();
        return;
      }
      if (options.mip_heuristic_run_feasibility_jump) {
        feasibilityJump();
        // Its proof of infeasibility ended the solve with the cleanup.
        if (modelStatus == HgModelStatus::kInfeasible) return;
      }
      if (d.checkLimits()) {
        cleanupSolve();
        return;
      }
      chooseLmFj();
      if (d.checkLimits()) {
        cleanupSolve();
        return;
      }
      if (options.mip_heuristic_run_feasibility_jump) {
        const HgModelStatus fj = d.feasibilityJump();
        if (modelStatus == HgModelStatus::kNotset && fj == HgModelStatus::kInfeasible) {
          modelStatus = HgModelStatus::kInfeasible;
          cleanupSolve();
          return;
        }
      }
      d.evaluateRootNode();
      if (terminationStatus != HgModelStatus::kNotset) {
        modelStatus = terminationStatus;
        cleanupSolve();
        return;
      }
      for (int i = 0; i < 5; ++i) d.cutPool.performAging();
    }
    if (mipData->nodeQueue.numActiveNodes() == 0 || mipData->checkLimits()) {
      cleanupSolve();
      return;
    }
    if (treeSearch()) return;
    ++localRestarts;
    hgLogUser(options.log_options, HgLogType::kInfo, "MIP solver run  : local restarts = %zd\n",
              static_cast<ssize_t>(localRestarts));
  }
}

void HgMipSolver::runMipPresolve(int presolveReductionLimit) {
  {
    auto fresh = std::make_unique<HgMipSolverData>(*this);
    mipData.swap(fresh);
  }
  mipData->init();
  mipData->runMipPresolve(presolveReductionLimit);
}

bool HgMipSolver::treeSearch() {
  HgMipSolverData& d = *mipData;
  HgSearch search(*this, d.pseudocost);
  search.setLpRelaxation(&d.lpRelaxation);
  HgSeparation sepa(*this);
  sepa.setLpRelaxation(&d.lpRelaxation);
  d.updateLowerBound(d.nodeQueue.getBestLowerBound());
  d.printDisplayLine(kSolutionSourceNone);
  search.installNode(d.nodeQueue.popBestBoundNode());
  int64_t queuePicks = 0, lastBestBoundPick = 0, stallNodes = 0;
  int64_t nextCheck = d.nodeCount, nodesAtLastCheck = d.nodeCount;
  double treeWeightAtLastCheck = 0.0, upperLimitAtLastCheck = d.upperLimit, lowerBoundAtLastCheck = d.lowerBound;
  int hugeTreeCount = 0;
  const double feastol = d.feasibilityTolerance;
  auto finish = [&]() {
    cleanupSolve();
    return true;
  };
  auto globalBoundChanges = [&]() {
    if (d.domain.boundChangedCols.empty()) return;
    hgLogDev(options.log_options, HgLogType::kInfo, "added %d global bound changes\n",
             static_cast<int>(d.domain.boundChangedCols.size()));
    d.cliqueTable.cleanupFixed(d.domain);
    for (int col : d.domain.boundChangedCols) d.implications.cleanupVarbounds(col);
    d.domain.setDomainChangeStack(std::vector<HgDomainChange>());
    search.resetLocalDomain();
    d.domain.clearChangedCols();
    d.removeFixedIndices();
  };
  auto globalInfeasible = [&]() {
    d.nodeQueue.clear();
    d.prunedTreeWeight = HgCDouble(1.0);
    d.updateLowerBound(std::min(kHgInf, d.upperBound));
  };
  while (search.hasNode()) {
    // Plunge.
    if (!submip) d.queryExternalSolution(solutionObjective, kExternalMipSolutionQueryOriginBeforeDive);
    d.conflictPool.performAging();
    const int64_t iterationLimit =
        std::max<int64_t>({10000, static_cast<int>(3 * d.firstRootLpIterations / 2),
                           static_cast<int>(10 * std::max(d.averageRootLpIterations, d.lpRelaxation.getAvgSolveIters()))});
    d.lpRelaxation.setIterationLimit(static_cast<int>(std::min<int64_t>(iterationLimit, std::numeric_limits<int>::max())));
    const int64_t plungeStart = d.nodeCount;
    bool limitReached = false;
    bool diveLoop = true;
    if (d.moreHeuristicsAllowed()) {
      const HgSearch::NodeOutcome r = search.evaluateNode();
      if (r == HgSearch::kAboveOptimalityLimit) {
        diveLoop = false;
      } else if (search.getNumOpenSubtrees() == 0) {
        ++d.leafCount;
        search.flushStatistics();
      } else {
        const std::vector<double> point = d.lpRelaxation.getSolution().col_value;
        if (d.incumbent.empty()) {
          d.heuristics.randomizedRounding(point);
          if (d.incumbent.empty()) {
            if (options.mip_heuristic_run_rens) d.heuristics.RENS(point);
          } else if (options.mip_heuristic_run_rins) {
            d.heuristics.RINS(point);
          }
        } else if (options.mip_heuristic_run_rins) {
          d.heuristics.RINS(point);
        }
        d.heuristics.flushStatistics();
        if (d.terminatorTerminated()) return finish();
      }
    }
    while (diveLoop) {
      if (d.domain.infeasible) break;
      if (search.getNumOpenSubtrees() > 0) {
        const HgSearch::NodeOutcome r = search.dive();
        if (r == HgSearch::kAboveOptimalityLimit) break;
        ++d.leafCount;
        search.flushStatistics();
      }
      if (d.checkLimits()) {
        limitReached = true;
        break;
      }
      if (d.nodeCount - plungeStart >= 100) break;
      if (!search.backtrackPlunge(d.nodeQueue)) break;
      if (d.conflictPool.getNumConflicts() > options.mip_pool_soft_limit) d.conflictPool.performAging();
      search.flushStatistics();
      d.printDisplayLine(kSolutionSourceNone);
    }
    // At a limit the open nodes serve only the bound: a dive 310,484 levels deep along an integer column
    // of unbounded domain stored each level's node with its whole stack of bound changes, 32 s and
    // 1.5 GB past a 5 s limit. Past a thousand levels their bounds are read off the stack instead.
    double stackLower = kHgInf;
    if (limitReached && search.getCurrentDepth() > 1000)
      stackLower = search.dropOpenNodes();
    else
      search.openNodesToQueue(d.nodeQueue);
    search.flushStatistics();
    if (limitReached) {
      d.updateLowerBound(std::min({d.nodeQueue.getBestLowerBound(), stackLower, d.upperBound}));
      d.printDisplayLine(kSolutionSourceNone);
      return finish();
    }
    d.domain.propagate();
    d.prunedTreeWeight += d.nodeQueue.pruneInfeasibleNodes(d.domain, feastol);
    if (d.domain.infeasible) {
      globalInfeasible();
      d.printDisplayLine(kSolutionSourceNone);
      return finish();
    }
    d.updateLowerBound(std::min(d.nodeQueue.getBestLowerBound(), d.upperBound));
    d.printDisplayLine(kSolutionSourceNone);
    if (d.nodeQueue.numActiveNodes() == 0) return finish();
    globalBoundChanges();
    // Restart test: is the remaining tree predicted to be huge?
    if (!submip && d.nodeCount >= nextCheck) {
      const double delta = std::max(static_cast<double>(d.prunedTreeWeight - treeWeightAtLastCheck), d.smallValueTolerance);
      const double inactive = 1.0 - d.percentageInactiveIntegers() / 100.0;
      const double ratio = inactive * inactive;
      const double gapReduction = d.upperLimit == kHgInf ? 1.0
                                                         : (upperLimitAtLastCheck - lowerBoundAtLastCheck) /
                                                               (d.upperLimit - d.lowerBound);
      const double estimate = static_cast<double>(nodesAtLastCheck - d.nodeCountBeforeRun) +
                              static_cast<double>(d.nodeCount - nodesAtLastCheck) *
                                  (1.0 - static_cast<double>(d.prunedTreeWeight)) / delta;
      if (gapReduction < 1.0 + 0.05 / ratio &&
          estimate >= 20.0 * ratio * static_cast<double>(d.nodeCount - d.nodeCountBeforeRun)) {
        ++hugeTreeCount;
        nextCheck = d.nodeCount + 100;
      } else {
        hugeTreeCount = 0;
        treeWeightAtLastCheck = static_cast<double>(d.prunedTreeWeight);
        nodesAtLastCheck = d.nodeCount;
        upperLimitAtLastCheck = d.upperLimit;
        lowerBoundAtLastCheck = d.lowerBound;
      }
      if (options.mip_allow_restart) {
        const double limit =
            std::round(static_cast<double>(10 + (d.leafCount - d.leafCountBeforeRun) / 1000) * ratio *
                       std::pow(1.5, d.restartCount - d.rootRestartCount));
        if (hugeTreeCount >= limit) {
          hgLogDev(options.log_options, HgLogType::kInfo, "Restarting search from the root node\n");
          d.performRestart();
          return false;
        }
      }
    }
    // Node selection.
    while (d.nodeQueue.numActiveNodes() > 0) {
      if (queuePicks - lastBestBoundPick >= 10) {
        search.installNode(d.nodeQueue.popBestBoundNode());
        lastBestBoundPick = queuePicks;
      } else {
        const int bestSize = d.nodeQueue.getBestBoundDomchgStackSize();
        const double bestLower = d.nodeQueue.getBestLowerBound();
        HgNodeQueue::OpenNode&& node = d.nodeQueue.popBestNode();
        if (node.lowerBound == bestLower && static_cast<int>(node.domchgStack.size()) == bestSize)
          lastBestBoundPick = queuePicks;
        search.installNode(std::move(node));
      }
      ++queuePicks;
      if (search.getCurrentEstimate() >= d.upperLimit) {
        ++stallNodes;
        if (options.mip_max_stall_nodes != std::numeric_limits<int>::max() &&
            stallNodes >= options.mip_max_stall_nodes) {
          if (modelStatus == HgModelStatus::kNotset) modelStatus = HgModelStatus::kSolutionLimit;
          limitReached = true;
          break;
        }
      } else {
        stallNodes = 0;
      }
      const HgSearch::NodeOutcome r = search.evaluateNode();
      if (r == HgSearch::kAboveOptimalityLimit) search.currentNodeToQueue(d.nodeQueue);
      if (search.getNumOpenSubtrees() > 0) {
        if (options.mip_allow_cut_separation_at_nodes)
          sepa.separate(search.getDomain());
        else
          d.cutPool.performAging();
        if (d.domain.infeasible) {
          search.cutoffNode();
          search.openNodesToQueue(d.nodeQueue);
          globalInfeasible();
          break;
        }
        const HgLpRelaxation::Status st = d.lpRelaxation.getStatus();
        if (st != HgLpRelaxation::Status::kNoStatus && st != HgLpRelaxation::Status::kError) d.lpRelaxation.storeBasis();
        const std::shared_ptr<const HgBasis> stored = d.lpRelaxation.getStoredBasis();
        if ((!stored || !isBasisConsistent(d.lpRelaxation.getLp(), *stored)) && d.firstRootLpBasis.valid) {
          HgBasis b = d.firstRootLpBasis;
          b.row_status.resize(d.lpRelaxation.numRows(), HgBasisStatus::kBasic);
          d.lpRelaxation.setStoredBasis(std::make_shared<const HgBasis>(std::move(b)));
        }
        break;
      }
      search.backtrack(true);
      ++d.nodeCount;
      ++d.leafCount;
      search.flushStatistics();
      d.domain.propagate();
      d.prunedTreeWeight += d.nodeQueue.pruneInfeasibleNodes(d.domain, feastol);
      if (d.domain.infeasible) {
        globalInfeasible();
        break;
      }
      if (d.checkLimits()) {
        limitReached = true;
        break;
      }
      d.updateLowerBound(std::min(d.nodeQueue.getBestLowerBound(), d.upperBound));
      d.printDisplayLine(kSolutionSourceNone);
      globalBoundChanges();
    }
    if (limitReached) return finish();
  }
  return finish();
}

// ---------------------------------------------------------------------------------------------------
// Local MIP and feasibility jump

void HgMipSolver::localMIP() {
  if (localMipCallCount >= static_cast<size_t>(std::max(0, options.mip_heuristic_local_mip_repeat))) return;
  ++localMipCallCount;
  if (options.log_options.output_flag != nullptr) *options.log_options.output_flag = true;
  hgLogDev(options.log_options, HgLogType::kInfo, "Starting local MIP heuristics <%zd>\n",
           static_cast<ssize_t>(localMipCallCount));
  analysis.mipTimerStart(8);
  common_settings settings;
  settings.feasibility_tol = options.mip_feasibility_tolerance;
  settings.relative_cutoff = options.mip_heuristic_local_mip_rel_timeout;
  settings.absolute_cutoff = options.mip_heuristic_local_mip_abs_timeout;
  settings.speed_lb = options.mip_heuristic_local_mip_speed_lb;
  local_mip_solver_launcher launcher(*model, settings);
  const int result = launcher.run(mipData->localMipObjective, mipData->localMipSolution);
  analysis.mipTimerStop(8);
  if (result == 1)
    hgLogDev(options.log_options, HgLogType::kWarning, "Failed to load model for localMIP\n");
  else if (result == 13)
    hgLogDev(options.log_options, HgLogType::kInfo, "Time limit reached for localMIP\n");
}

void HgMipSolver::feasibilityJump() {
  ++feasibilityJumpCallCount;
  hgLogDev(options.log_options, HgLogType::kInfo, "Feasibilty Jump : starting <%zd> heuristics\n",
           static_cast<ssize_t>(feasibilityJumpCallCount));
  const uint64_t t0 = zr::get_system_time();
  analysis.mipTimerStart(7);
  const HgModelStatus status = mipData->feasibilityJump();
  analysis.mipTimerStop(7);
  const uint64_t t1 = zr::get_system_time();
  const double d = static_cast<double>(t1 - t0);
  double value = d;
  const char* unit = "mks";
  if (d / 60000000.0 > 3) {
    value = d / 60000000.0;
    unit = "min";
  } else if (d / 1000000.0 > 1) {
    value = d / 1000000.0;
    unit = "sec";
  } else if (d / 1000.0 > 1) {
    value = d / 1000.0;
    unit = "ms";
  }
  const auto& text = zr::ssb("%.3f (%s)", value, unit);
  hgLogDev(options.log_options, HgLogType::kInfo, "Feasibilty Jump : execution time = %s\n", text.c_str());
  if (modelStatus == HgModelStatus::kNotset && status == HgModelStatus::kInfeasible) {
    modelStatus = HgModelStatus::kInfeasible;
    cleanupSolve();
  }
}

void HgMipSolver::chooseLmFj() {
  HgMipSolverData& d = *mipData;
  std::vector<double>& fj = d.jumpSolution;
  std::vector<double>& lm = d.localMipSolution;
  const bool lmOn = options.mip_heuristic_run_local_mip;
  const bool fjOn = options.mip_heuristic_run_feasibility_jump;
  if (!lmOn && fjOn) {
    if (!fj.empty()) d.trySolution(fj, kSolutionSourceNone);
  } else if (lmOn && !fjOn) {
    if (!lm.empty()) d.trySolution(lm, kSolutionSourceNone);
  } else if (lmOn && fjOn) {
    if (lm.size() != fj.size()) {
      hgLogUser(options.log_options, HgLogType::kInfo, "Different solution sizes lm_sol.size = %zu, fj_sol.size = %zu\n",
                lm.size(), fj.size());
    } else if (!lm.empty()) {
      HgCDouble D(0.0), F(0.0), L(0.0);
      for (size_t j = 0; j < fj.size(); ++j) {
        D += HgCDouble(fj[j] - lm[j]) * (fj[j] - lm[j]);
        F += HgCDouble(fj[j]) * fj[j];
        L += HgCDouble(lm[j]) * lm[j];
      }
      const double m = std::max(static_cast<double>(L), static_cast<double>(F));
      const double relNorm = m == 0 ? std::nan("") : 100.0 * std::sqrt(static_cast<double>(D) / m);
      const double objDiff = 100.0 * std::fabs(d.localMipObjective - d.jumpObjective) /
                             std::fabs(std::max(d.jumpObjective, d.localMipObjective));
      if (d.localMipObjective > d.jumpObjective) {
        hgLogUser(options.log_options, HgLogType::kInfo,
                  "FJ found better solution fj_obj_value = %f, lm_obj_value = %f, tolerance = %f %%, rel_norm = %f %%\n",
                  d.jumpObjective, d.localMipObjective, objDiff, relNorm);
        d.trySolution(fj, kSolutionSourceNone);
      } else {
        hgLogUser(options.log_options, HgLogType::kInfo,
                  "LM found better solution fj_obj_value = %f, lm_obj_value = %f, tolerance = %f %%, rel_norm = %f %%\n",
                  d.jumpObjective, d.localMipObjective, objDiff, relNorm);
        d.trySolution(lm, kSolutionSourceNone);
      }
    }
  }
  fj.clear();
  lm.clear();
}

// ---------------------------------------------------------------------------------------------------
// Cleanup and report

std::array<char, 128> getGapString(double gap, double primalBound, const HgOptions* options) {
  std::array<char, 128> text{};
  if (gap == kHgInf) {
    std::snprintf(text.data(), text.size(), "inf");
    return text;
  }
  auto tolerance = [](double v) {
    const double t = 0.1 * v;
    return t < 1e-6 ? 1e-6 : (t > 0.01 ? 0.01 : t);
  };
  const auto gapText = hgDoubleToString(100.0 * gap, tolerance(gap));
  double rel = options->mip_rel_gap;
  if (options->mip_abs_gap > options->mip_feasibility_tolerance) {
    if (primalBound == 0) {
      std::snprintf(text.data(), text.size(), "%s %% (tolerance: inf)", gapText.data());
      return text;
    }
    rel = std::max(options->mip_abs_gap / std::fabs(primalBound), rel);
  }
  if (rel == 0) {
    std::snprintf(text.data(), text.size(), "%s %%", gapText.data());
  } else if (rel == kHgInf) {
    std::snprintf(text.data(), text.size(), "%s %% (tolerance: inf)", gapText.data());
  } else {
    const auto relText = hgDoubleToString(100.0 * rel, tolerance(rel));
    std::snprintf(text.data(), text.size(), "%s %% (tolerance: %s %%)", gapText.data(), relText.data());
  }
  return text;
}

bool HgMipSolver::solutionFeasible(const HgLp* lp, const std::vector<double>& colValue,
                                   const std::vector<double>* rowValue, double& boundViol, double& rowViol,
                                   double& integralityViol, HgCDouble& objective) const {
  boundViol = rowViol = integralityViol = 0;
  objective = HgCDouble(lp->offset_);
  const double tol = options.mip_feasibility_tolerance;
  const bool integrality = !lp->integrality_.empty();
  // The rows and the objective are those of the point with its integers rounded, the point handed
  // back: a value within the tolerance of an integer may still carry a large coefficient (a big-M row
  // x <= M y holds at y = 5e-7 with x = 5e-7 M, and fails at y = 0; a cost of 1e9 at y = 1 - 3e-9
  // gains 3 that the rounded point does not have).
  std::vector<double> rounded;
  for (int j = 0; j < lp->num_col_; ++j) {
    const double x = colValue[j];
    double v = x;
    if (integrality && lp->integrality_[j] == HgVarType::kInteger) {
      const double r = std::round(x);
      integralityViol = std::max(integralityViol, std::fabs(x - r));
      if (r != x && std::isfinite(r)) {
        if (rounded.empty()) rounded = colValue;
        rounded[j] = r;
        v = r;
      }
    }
    objective += HgCDouble(lp->col_cost_[j]) * v;
    if (x < lp->col_lower_[j] - tol)
      boundViol = std::max(boundViol, lp->col_lower_[j] - x);
    else if (x > lp->col_upper_[j] + tol)
      boundViol = std::max(boundViol, x - lp->col_upper_[j]);
  }
  if (lp->num_row_ > 0 && integrality) {
    // Each row summed without loss at the point with its integers rounded, allowed only the rounding
    // its terms can have: integer terms at exact products have none (1e12 x - 1e12 y = 1 is missed by
    // 1 at x = y = 2252, however large the terms).
    std::vector<double> activity, rounding;
    exactRowActivities(*lp, rounded.empty() ? colValue : rounded, activity, rounding);
    for (int i = 0; i < lp->num_row_; ++i) {
      const double under = lp->row_lower_[i] - activity[i], over = activity[i] - lp->row_upper_[i];
      const double p = std::max(under, over);
      if (p <= tol) continue;
      // A side of 1.5e10 a few 1e-6 off an integer is itself known only to its last bits; an integer
      // side below 2^53 beside exact terms is known exactly (x2 >= 2^52 + 2 held at 2^52 by 2 units).
      const double side = std::fabs(under >= over ? lp->row_lower_[i] : lp->row_upper_[i]);
      const bool exactRow = rounding[i] == 0.0 && side == std::trunc(side) && side <= 0x1p53 &&
                            integerTermsOnly(*lp, i);
      if (p > tol + (exactRow ? 0.0 : std::max(rounding[i], zr::lp::term_rounding(side))))
        rowViol = std::max(rowViol, p);
    }
  } else if (lp->num_row_ > 0) {
    std::vector<double> computed;
    const std::vector<double>* rows = rounded.empty() ? rowValue : nullptr;
    if (rows == nullptr) {
      calculateRowValuesQuad(*lp, rounded.empty() ? colValue : rounded, computed, -1);
      rows = &computed;
    }
    // A row fails beyond the tolerance plus what rounding can leave, as in the final check: a free
    // column substituted out of an inequality and its multiple by 7000 (terms of 1.9e11) leaves the
    // postsolved point 3.1e-5 past the multiple's side.
    std::vector<double> allowance;
    for (int i = 0; i < lp->num_row_; ++i) {
      const double r = (*rows)[i];
      const double p = std::max(lp->row_lower_[i] - r, r - lp->row_upper_[i]);
      if (p <= tol) continue;
      if (allowance.empty()) allowance = rowRoundingAllowances(*lp, rounded.empty() ? colValue : rounded);
      if (p > tol + allowance[i]) rowViol = std::max(rowViol, p);
    }
  }
  return tol >= boundViol && tol >= integralityViol && tol >= rowViol;
}

void HgMipSolver::cleanupSolve() {
  HgMipSolverData& d = *mipData;
  if (terminator.instanceCount > 0) {
    if (d.terminatorTerminated())
      modelStatus = HgModelStatus::kSolverInterrupt;
    else if (!submip)
      d.terminatorTerminate();
  }
  d.printDisplayLine(kSolutionSourceCleanup);
  if (analysis.mipTimerRunning(2)) analysis.mipTimerStop(2);
  d.updatePrimalDualIntegral(d.lowerBound, d.lowerBound, d.upperBound, d.upperBound, false, true);
  analysis.mipTimerStart(3);
  const double tol = options.mip_feasibility_tolerance;
  const bool feasible = solutionObjective <= kMaxFinite && boundViolation <= tol && integralityViolation <= tol &&
                        rowViolation <= tol;
  const double offset = model->offset_;
  // With an objective bound that no point found beats, the search pruned every node against the bound:
  // it proved no point below it, and the incumbent's value is no bound (10.5 was reported as proved
  // where 15/2 is optimal under a bound of 5.5).
  // An optimum closed under the bound is no proof either: the root's bound of 6, drawn with the cutoff at
  // 33, was taken for the optimum where 32 is (maximised).
  // Whether the point beats the bound is read off its own objective in the model's terms: the presolved
  // value and offset, added, may round across a bound one ulp from it.
  const double sense = origModel->sense_ == ObjSense::kMaximize ? -1.0 : 1.0;
  const bool endsAtBound = !submip && options.objective_bound < kHgInf &&
                           (modelStatus == HgModelStatus::kNotset || modelStatus == HgModelStatus::kInfeasible ||
                            modelStatus == HgModelStatus::kOptimal) &&
                           !(feasible && sense * solutionObjective < options.objective_bound);
  const double proved = endsAtBound ? std::min(d.lowerBound, d.upperLimit) : d.lowerBound;
  double dual = proved;
  const double s = d.objectiveFunction.objectiveScale;
  if (s != 0.0) {
    double x = proved * s - d.feasibilityTolerance;
    if (std::fabs(x) < 0x1p52) x = std::ceil(x);
    dual = std::max(x / s, proved);
  }
  dualBound = dual + offset;
  primalBound = d.upperBound + offset;
  dualBound = std::min(dualBound, primalBound);
  nodeCount = d.nodeCount;
  totalLpIterations = d.lpIterations;
  primalDualIntegral = d.primalDualIntegralRecord.value;
  if (origModel->sense_ == ObjSense::kMaximize) {
    dualBound = -dualBound;
    primalBound = -primalBound;
  }
  analysis.mipTimerStop(3);
  if (endsAtBound) modelStatus = HgModelStatus::kNotset;
  if (modelStatus == HgModelStatus::kNotset || modelStatus == HgModelStatus::kInfeasible) {
    // With an objective bound the search cuts off every point not below it: unless the incumbent
    // beats the bound, the search proved only that no point lies below it, not optimality or
    // infeasibility. A sub-MIP's bound is its parent's cutoff, where that is the answer sought.
    if (endsAtBound)
      modelStatus = HgModelStatus::kObjectiveBound;
    else
      modelStatus = feasible ? HgModelStatus::kOptimal : HgModelStatus::kInfeasible;
  }
  // A presolved model whose points fail the model as given (a better one refused, or the optimum's own
  // point), or whose infeasibility rests on rows that rounding reaches, or whose substitution rounding
  // reaches, proves nothing about the model. Nor does an optimum whose postsolved point misses the
  // presolved objective by more than the tolerance: x0 = (b - 1e9 x1) / 3e-5 came back at 0.99897 for
  // the presolved x0 = 1 (5.9938 where 6 is optimal), the rounding of x1 times 1e9 / 3e-5.
  const bool presolved = d.presolveStatus == static_cast<int>(HgPresolveStatus::kReduced) ||
                         d.presolveStatus == static_cast<int>(HgPresolveStatus::kReducedToEmpty) ||
                         d.presolveStatus == static_cast<int>(HgPresolveStatus::kInfeasible);
  // Below an objective bound, no point is the infeasible verdict kept to the bound: it rests on the
  // same reductions (a presolve "Infeasible" on 1e11 terms became 102 under a bound of 1e9 that cut nothing).
  const bool noPoint = modelStatus == HgModelStatus::kInfeasible ||
                       (modelStatus == HgModelStatus::kObjectiveBound && !feasible);
  const bool postsolveMovedObjective =
      modelStatus == HgModelStatus::kOptimal && feasible && std::isfinite(primalBound) &&
      std::fabs(solutionObjective - primalBound) > tol * std::max(1.0, std::fabs(primalBound));
  if (!submip && presolved && options.presolve != kHgFalseString &&
      (d.refusedObjective < d.upperBound || (modelStatus == HgModelStatus::kOptimal && !feasible) ||
       postsolveMovedObjective ||
       (noPoint &&
        (roundingReachesTolerance(*origModel, options.mip_feasibility_tolerance) ||
         substitutionReachesTolerance(*origModel, options.mip_feasibility_tolerance)))))
    presolveDoubtful = true;
  // Without presolve, a refused point better than the verdict's (an LP point that met 5e10 x0 + ... = b
  // only with x0 1e-11 past its bound), or rows whose rounding reaches the tolerance (the search's
  // propagation of 1e-5 x0 - 3e10 x1 <= b through x1's rounded bound took x0 = -2 away), leave the search's
  // verdict open as well: the other road checks it. So does no point below an objective bound, that
  // verdict kept to the bound (a bound of 1e18 that cut nothing left 102 without a point beside 1e12 rows).
  if (!submip && options.presolve == kHgFalseString && (modelStatus == HgModelStatus::kOptimal || noPoint) &&
      (d.refusedObjective < d.upperBound || roundingReachesTolerance(*origModel, options.mip_feasibility_tolerance)))
    presolveDoubtful = true;
  timer.stop(0);
  const char* solutionStatus = solutionObjective > kMaxFinite ? "-" : (feasible ? "feasible" : "infeasible");
  if (std::fabs(primalBound) == kHgInf)
    gap = kHgInf;
  else if (primalBound == 0)
    gap = dualBound == 0 ? 0 : kHgInf;
  else
    gap = std::fabs(primalBound - dualBound) / std::fabs(primalBound);
  const HgLogOptions& log = options.log_options;
  hgLogUser(log, HgLogType::kInfo,
            "************************************************** Solving report "
            "**************************************************\n");
  hgLogUser(log, HgLogType::kInfo, "       Solver name = %s\n", solverName.c_str());
  if (!origModel->model_name_.empty())
    hgLogUser(log, HgLogType::kInfo, "        Model name = %s\n", origModel->model_name_.c_str());
  hgLogUser(log, HgLogType::kInfo, "      Model status = %s(%d)\n", utilModelStatusToString(modelStatus).c_str(),
            static_cast<int>(modelStatus));
  hgLogUser(log, HgLogType::kInfo, "      Primal bound = %.12g\n", primalBound);
  hgLogUser(log, HgLogType::kInfo, "        Dual bound = %.12g;  Gap = %s\n", dualBound,
            getGapString(gap, primalBound, &options).data());
  if (!options.timeless_log) hgLogUser(log, HgLogType::kInfo, "Prim-Dual integral = %.12g\n", primalDualIntegral);
  hgLogUser(log, HgLogType::kInfo, "   Solution status = %s\n", solutionStatus);
  if (std::strcmp(solutionStatus, "-") != 0) {
    hgLogUser(log, HgLogType::kInfo, "   Objective value = %.9f\n", solutionObjective);
    hgLogUser(log, HgLogType::kInfo,
              "   Bound violation = %.12g;  integrality violation = %.12g;  row violation = %.12g\n", boundViolation,
              integralityViolation, rowViolation);
  }
  if (!options.timeless_log)
    hgLogUser(log, HgLogType::kInfo,
              "   Total node time = %.3f (sec);  {presolve time = %.3f;  solve time = %.3f;  postsolve time = %.3f "
              "(sec)}\n",
              timer.read(0), analysis.mipTimerRead(1), analysis.mipTimerRead(2), analysis.mipTimerRead(3));
  hgLogUser(log, HgLogType::kInfo,
            " Max sub-MIP depth = %d; Nodes = %zu; Repair LPs = %zu (%zu feasible; %zu iterations); LP total iter = "
            "%zu; strong br. iter = %zu; separation iter = %zu; heuristics iter = %zu\n",
            maxSubmipLevel, static_cast<size_t>(d.nodeCount), static_cast<size_t>(d.repairLpCount),
            static_cast<size_t>(d.repairLpFeasibleCount), static_cast<size_t>(d.repairLpIterations),
            static_cast<size_t>(d.lpIterations), static_cast<size_t>(d.strongBranchLpIterations),
            static_cast<size_t>(d.separationLpIterations), static_cast<size_t>(d.heuristicLpIterations));
  if (improvingSolutionFile != nullptr) {
    std::fclose(improvingSolutionFile);
    improvingSolutionFile = nullptr;
  }
}

void HgMipSolver::callbackGetCutPool() const {
  HgMipSolverData& d = *mipData;
  callback.clearHgCallbackOutput();
  HgSparseMatrix matrix;
  d.lpRelaxation.getCutPool(callback.output.cut_pool_num_col, callback.output.cut_pool_num_cut,
                            callback.output.cut_pool_lower, callback.output.cut_pool_upper, matrix);
  callback.output.cut_pool_start = std::move(matrix.start_);
  callback.output.cut_pool_index = std::move(matrix.index_);
  callback.output.cut_pool_value = std::move(matrix.value_);
  d.interruptFromCallbackWithData(7, solutionObjective, "MIP cut pool");
}

}  // namespace vavo
