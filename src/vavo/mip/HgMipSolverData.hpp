#pragma once
// The shared state of one MIP run: the branch-and-cut components, the presolved model with its
// postsolve stack, the row-wise matrix and column classes, global bounds, incumbent and counters.
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "vavo/lp_data/HgLp.hpp"
#include "vavo/lp_data/HgSolution.hpp"
#include "vavo/mip/HgCliqueTable.hpp"
#include "vavo/mip/HgConflictPool.hpp"
#include "vavo/mip/HgCutPool.hpp"
#include "vavo/mip/HgDomain.hpp"
#include "vavo/mip/HgImplications.hpp"
#include "vavo/mip/HgLpRelaxation.hpp"
#include "vavo/mip/HgNodeQueue.hpp"
#include "vavo/mip/HgObjectiveFunction.hpp"
#include "vavo/mip/HgPseudocost.hpp"
#include "vavo/mip/HgRedcostFixing.hpp"
#include "vavo/mip/HgSymmetry.hpp"
#include "vavo/mip/HgSymmetryDetection.hpp"
#include "vavo/mip/heuristics/HgPrimalHeuristics.hpp"
#include "vavo/presolve/HgPostsolveStack.hpp"
#include "vavo/solver/HgCallback.hpp"
#include "vavo/solver/HgTimer.hpp"
#include "vavo/util/HgCDouble.hpp"

namespace linhg::parallel {
class TaskGroup;
}

namespace vavo {

class HgMipSolver;
class HgSeparation;

// The time integral of the gap: value (-infinity: not started), the bounds and gap of the last
// update and the run time of the last accumulation.
struct HgPrimaDualIntegral {
  double value = -kHgInf;
  double prevLowerBound = -kHgInf;
  double prevUpperBound = kHgInf;
  double prevGap = kHgInf;
  double prevTime = 0;
  void initialise() { value = -kHgInf; }
};

// Where a user solution is asked for.
enum ExternalMipSolutionQueryOrigin : int {
  kExternalMipSolutionQueryOriginBeforeSetup = 0,
  kExternalMipSolutionQueryOriginBeforeDive = 1,
  kExternalMipSolutionQueryOriginEvaluateRootNode1 = 2,
  kExternalMipSolutionQueryOriginEvaluateRootNode2 = 3,
  kExternalMipSolutionQueryOriginEvaluateRootNode3 = 4,
  kExternalMipSolutionQueryOriginEvaluateRootNode4 = 5,
  kExternalMipSolutionQueryOriginAfterRootNode = 6
};

// Solution sources: the code passed with every candidate and every display request.
enum MipSolutionSource : int {
  kSolutionSourceNone = -1,
  kSolutionSourceBranching = 0,
  kSolutionSourceCentralRounding = 1,
  kSolutionSourceFeasibilityPump = 2,
  kSolutionSourceHeuristic = 3,
  kSolutionSourceShifting = 4,
  kSolutionSourceFeasibilityJump = 5,
  kSolutionSourceSubMip = 6,
  kSolutionSourceEmptyMip = 7,
  kSolutionSourceRandomizedRounding = 8,
  kSolutionSourceLocalMip = 9,
  kSolutionSourceSolveLp = 10,
  kSolutionSourceEvaluateNode = 11,
  kSolutionSourceUnbounded = 12,
  kSolutionSourceUserSolution = 13,
  kSolutionSourceVeravud = 14,
  kSolutionSourceZiRound = 15,
  kSolutionSourceTrivialL = 16,
  kSolutionSourceTrivialP = 17,
  kSolutionSourceTrivialU = 18,
  kSolutionSourceTrivialZ = 19,
  kSolutionSourceCleanup = 20
};

class HgMipSolverData {
 public:
  struct SymmetryDetectionData {
    HgSymmetryDetection detection;
    HgSymmetries symmetries;
    double detectionSeconds = 0.0;
  };

  explicit HgMipSolverData(HgMipSolver& mipsolver);
  HgMipSolverData(const HgMipSolverData&) = delete;
  HgMipSolverData& operator=(const HgMipSolverData&) = delete;

  // ---- setup ----
  void init();
  void runMipPresolve(int presolveReductionLimit);
  void runSetup();
  void setupDomainPropagation();
  void removeFixedIndices();
  void basisTransfer();
  void checkObjIntegrality();
  double percentageInactiveIntegers() const;
  HgModelStatus trivialHeuristics();
  HgModelStatus feasibilityJump();

  // ---- root node, restart and background tasks ----
  HgLpRelaxation::Status evaluateRootLp();
  bool rootSeparationRound(HgSeparation& sepa, int& ncuts, HgLpRelaxation::Status& status);
  void evaluateRootNode();
  void performRestart();
  void startSymmetryDetection(const linhg::parallel::TaskGroup& taskGroup,
                              std::unique_ptr<SymmetryDetectionData>& symData);
  void finishSymmetryDetection(const linhg::parallel::TaskGroup& taskGroup,
                               std::unique_ptr<SymmetryDetectionData>& symData);
  void startAnalyticCenterComputation(const linhg::parallel::TaskGroup& taskGroup);
  void finishAnalyticCenterComputation(const linhg::parallel::TaskGroup& taskGroup);

  // ---- incumbents and solution checks ----
  bool trySolution(const std::vector<double>& solution, int source);
  bool addIncumbent(const std::vector<double>& sol, double solobj, int source, bool print_display_line,
                    bool is_user_solution);
  double transformNewIntegerFeasibleSolution(const std::vector<double>& sol, bool possibly_store_as_new_incumbent);
  bool checkSolution(const std::vector<double>& solution) const;
  bool solutionRowFeasible(const std::vector<double>& solution) const;
  std::vector<std::tuple<int, int, double>> getInfeasibleRows(const std::vector<double>& solution) const;
  void saveReportMipSolution(double new_upper_limit);
  void queryExternalSolution(double objective, int origin);
  const std::vector<double>& getSolution() const { return incumbent; }

  // ---- limits, gap and termination ----
  bool checkLimits(int64_t nodeOffset = 0) const;
  double limitsToGap(double lb, double ub, double& lowerBoundOut, double& upperBoundOut) const;
  void limitsToBounds(double& dualBoundOut, double& primalBoundOut, double& gapOut) const;
  double computeNewUpperLimit(double ub, double mipAbsGap, double mipRelGap) const;
  double objectiveBoundLimit() const;
  void limitToObjectiveBound();
  bool moreHeuristicsAllowed() const;
  void updatePrimalDualIntegral(double fromLb, double toLb, double fromUb, double toUb, bool checkGap = true,
                                bool checkTime = true);
  void updateLowerBound(double newLowerBound);
  void setCallbackDataOut(double objectiveValue) const;
  bool interruptFromCallbackWithData(int callbackType, double objectiveValue, const std::string& message) const;
  int terminatorConcurrency() const;
  int terminatorMyInstance() const;
  void terminatorTerminate();
  bool terminatorTerminated() const;
  void terminatorReport() const;

  // ---- display ----
  void printDisplayLine(int source = kSolutionSourceNone);
  std::string solutionSourceToString(int source, bool code = true) const;
  void printSolutionSourceKey() const;

  // ---- members, in construction order ----
  HgMipSolver& mipSolver;
  HgCutPool cutPool;
  HgConflictPool conflictPool;
  HgDomain domain;
  HgLpRelaxation lpRelaxation;
  HgPseudocost pseudocost;
  HgCliqueTable cliqueTable;
  HgImplications implications;
  HgPrimalHeuristics heuristics;
  HgRedcostFixing redcostFixing;
  HgObjectiveFunction objectiveFunction;
  presolve::HgPostsolveStack postsolveStack;
  int presolveStatus = 8;
  HgLp presolvedModel;
  bool cliqueExtractionDone = false;
  bool rowMatrixBuilt = false;
  bool inMipPresolve = false;
  bool analyticCenterDone = false;
  HgModelStatus analyticCenterStatus = HgModelStatus::kNotset;
  bool symmetryDetectionEnabled = false;
  int restartCount = 0;
  int rootRestartCount = 0;
  int cliqueEntriesAfterPresolve = 0;
  int cliqueEntriesAfterFirstPresolve = 0;
  std::vector<int> rowStart;
  std::vector<int> rowIndex;
  std::vector<double> rowValue;
  std::vector<double> rowMaxAbsValue;
  // Per model row, the rounding its side's own double carries (2 ulp) where that passes the tolerance,
  // else 0: propagation and the LP relaxation widen the row's sides by it.
  std::vector<double> rowSideRounding;
  void computeRowSideRounding();
  std::vector<uint8_t> rowIsIntegral;
  std::vector<int> upLocks;
  std::vector<int> downLocks;
  std::vector<int> integerCols;
  std::vector<int> impliedIntegerCols;
  std::vector<int> integralCols;
  std::vector<int> continuousCols;
  HgSymmetries symmetries;
  std::shared_ptr<const StabilizerOrbits> stabilizerOrbits;
  double feasibilityTolerance = 0;
  double smallValueTolerance = 0;
  double heuristicEffort = 0;
  std::vector<double> analyticCenterPoint;
  std::vector<double> firstLpSolution;
  std::vector<double> rootLpSolution;
  double firstLpObjective = -kHgInf;
  HgBasis firstRootLpBasis;
  double rootLpObjective = -kHgInf;
  int integerColCount = 0;
  int logTreeSizeBound = 0;
  HgCDouble prunedTreeWeight = HgCDouble(0.0);
  double averageRootLpIterations = 0;
  double displayTime = 0;
  double lastDisplayTime = 0;
  int displayFrequency = 0;
  int64_t firstRootLpIterations = 0;
  int64_t nodeCount = 0;
  int64_t leafCount = 0;
  int64_t leafCountBeforeRun = 0;
  int64_t nodeCountBeforeRun = 0;
  int64_t repairLpCount = 0;
  int64_t repairLpFeasibleCount = 0;
  int64_t repairLpIterations = 0;
  int64_t lpIterations = 0;
  int64_t heuristicLpIterations = 0;
  int64_t separationLpIterations = 0;
  int64_t strongBranchLpIterations = 0;
  int64_t lpIterationsBeforeRun = 0;
  int64_t heuristicLpIterationsBeforeRun = 0;
  int64_t separationLpIterationsBeforeRun = 0;
  int64_t strongBranchLpIterationsBeforeRun = 0;
  int64_t displayLineCount = 0;
  int improvingSolutionCount = 0;
  // The best objective of a presolved point whose postsolved form breaks the model.
  double refusedObjective = kHgInf;
  // Whether addIncumbent's last false came from the check refusing the point, not from a checked
  // value that does not improve the incumbent.
  bool lastOfferRefused = false;
  double lowerBound = -kHgInf;
  double upperBound = kHgInf;
  double upperLimit = kHgInf;
  double optimalityLimit = kHgInf;
  std::vector<double> incumbent;
  mutable double largestPrimalBound = 0.0001;
  HgNodeQueue nodeQueue;
  HgPrimaDualIntegral primalDualIntegralRecord;
  std::vector<double> jumpSolution;
  double jumpObjective = 0;
  std::vector<double> localMipSolution;
  double localMipObjective = 0;
  // What the analytic-centre task reads and writes, apart from the state the search uses: its model
  // and callback copies are made before it starts, its call times are added after its wait.
  HgLp analyticCenterLp;
  HgCallback analyticCenterCallback;
  HgSubSolverCallTime analyticCenterCallTime;
  bool analyticCenterTaskRan = false;

 private:
  void analyticCenterTask();
  void closeRootNode() {
    prunedTreeWeight = HgCDouble(1.0);
    ++nodeCount;
    ++leafCount;
  }
};

}  // namespace vavo
