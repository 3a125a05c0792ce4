#pragma once
// VAVO's branch-and-bound solver for one mixed-integer model: it owns the solve state of the
// current run and drives a run from presolve through the root node and the tree search to the
// cleanup and the solving report.
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "vavo/lp_data/HgConst.hpp"
#include "vavo/lp_data/HgLp.hpp"
#include "vavo/lp_data/HgOptions.hpp"
#include "vavo/lp_data/HgSolution.hpp"
#include "vavo/mip/HgMipAnalysis.hpp"
#include "vavo/mip/HgMipSolverData.hpp"
#include "vavo/solver/HgCallback.hpp"
#include "vavo/solver/HgTimer.hpp"

namespace vavo {

class HgPseudocostInitialization;
class HgCliqueTable;
class HgImplications;

// The stop record shared by concurrent instances of one MIP: one status per instance.
struct HgTerminator {
  int instanceCount = 0;
  int myInstance = -1;
  HgModelStatus* record = nullptr;
  void clear() {
    instanceCount = 0;
    myInstance = -1;
    record = nullptr;
  }
  void initialise(int count, int instance, HgModelStatus* shared) {
    instanceCount = count;
    myInstance = instance;
    record = shared;
  }
  int concurrency() const { return instanceCount; }
  void terminate() {
    if (record && myInstance >= 0) std::atomic_ref<HgModelStatus>(record[myInstance]).store(HgModelStatus::kSolverInterrupt);
  }
  HgModelStatus terminationStatus() const {
    if (instanceCount < 1 || record == nullptr) return HgModelStatus::kNotset;
    for (int i = 0; i < instanceCount; ++i) {
      const HgModelStatus s = std::atomic_ref<HgModelStatus>(record[i]).load();
      if (s != HgModelStatus::kNotset) return s;
    }
    return HgModelStatus::kNotset;
  }
  void report(HgLogOptions logOptions) const;
};

std::array<char, 128> getGapString(double gap, double primalBound, const HgOptions* options);

class HgMipSolver {
 public:
  HgMipSolver(HgCallback& callback, const HgOptions& options, const HgLp& lp, const HgSolution& solution,
              bool submip = false, int submipLevel = 0);
  ~HgMipSolver();
  HgMipSolver(const HgMipSolver&) = delete;
  HgMipSolver& operator=(const HgMipSolver&) = delete;

  void run();
  void runMipPresolve(int presolveReductionLimit);
  const HgLp& getPresolvedModel() const { return mipData->presolvedModel; }
  HgPresolveStatus getPresolveStatus() const { return static_cast<HgPresolveStatus>(mipData->presolveStatus); }
  presolve::HgPostsolveStack getPostsolveStack() const { return mipData->postsolveStack; }
  void callbackGetCutPool() const;
  std::vector<HgModelStatus> initialiseTerminatorRecord(int numInstance) const;
  void initialiseTerminator(int numInstance, int myInstance, HgModelStatus* record);
  void initialiseTerminator(const HgMipSolver& parent);
  void cleanupSolve();
  bool solutionFeasible(const HgLp* lp, const std::vector<double>& colValue, const std::vector<double>* rowValue,
                        double& boundViolation, double& rowViolation, double& integralityViolation,
                        HgCDouble& objective) const;
  void localMIP();
  void feasibilityJump();
  void chooseLmFj();
  double runTime() const { return timer.read(0); }
  // The "MIP-Timing" developer lines follow the MIP timing switch.
  bool timingEnabled() const { return analysis.timingOn; }

  HgCallback& callback;
  const HgOptions& options;
  const HgLp* model;
  const HgLp* origModel;
  HgModelStatus modelStatus = HgModelStatus::kNotset;
  std::vector<double> solution;
  double solutionObjective = kHgInf;
  double boundViolation = 0;
  double integralityViolation = 0;
  double rowViolation = 0;
  double dualBound = 0;
  double primalBound = 0;
  double gap = 0;
  int64_t nodeCount = 0;
  int64_t totalLpIterations = 0;
  double primalDualIntegral = 0;
  // The verdict rests on a presolved model that rounding may have made unsound, or, without presolve, on
  // rows that rounding reaches or beside a refused better point: it is checked on the other road.
  bool presolveDoubtful = false;
  FILE* improvingSolutionFile = nullptr;
  std::vector<HgObjectiveSolution> savedSolutions;
  bool submip;
  int submipLevel;
  int maxSubmipLevel = 0;
  const HgBasis* rootBasis = nullptr;
  const HgPseudocostInitialization* pscostInit = nullptr;
  const HgCliqueTable* cliqueTableInit = nullptr;
  const HgImplications* implicationsInit = nullptr;
  std::unique_ptr<HgMipSolverData> mipData;
  HgMipAnalysis analysis;
  std::string solverName;
  size_t runCallCount = 0;
  size_t feasibilityJumpCallCount = 0;
  size_t localMipCallCount = 0;
  HgModelStatus terminationStatus = HgModelStatus::kNotset;
  HgTerminator terminator;
  HgTimer timer;
  HgSubSolverCallTime subSolverCallTime;

 private:
  // The tree search phase; false when it ended with a global restart.
  bool treeSearch();
};

}  // namespace vavo
