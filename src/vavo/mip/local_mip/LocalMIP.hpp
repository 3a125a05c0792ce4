#pragma once
// The local search of the local-MIP heuristic: one assignment of all variables, one variable moved
// per step. Violated constraints are repaired by tight moves (a change that makes a record hold with
// equality), scored against weighted records; weights rise on the violated records when no move
// helps. While all constraints hold the objective is lowered by lift moves that keep them holding,
// and after the first feasible point the objective is a record of its own whose right-hand side is
// the best objective minus optimal_tol.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/base_random.hpp"
#include "runtime/timer.hpp"
#include "vavo/mip/local_mip/LocalMipModel.hpp"
#include "vavo/mip/local_mip/LocalMipSettings.hpp"
#include "vavo/mip/local_mip/LocalMipState.hpp"

namespace vavo {

class local_mip {
 public:
  local_mip(const model_con_util* modelConUtil, const model_var_util* modelVarUtil, const common_settings* settings);

  void Allocate(size_t seed);
  bool LocalSearch(size_t seed, double objectiveTarget);
  void InitSolution();
  void InitState();
  void UpdateBestSolution();
  bool VerifySolution() const;
  void Restart();
  bool timeout() const;
  int mt() const { return randomGenerator.generate_int(); }
  double GetObjValue(double v) const { return (v + modelVarUtil->objBias) * modelConUtil->MIN; }
  double GetObjValue() const { return GetObjValue(bestOBJ); }
  double get_obj_value() const { return GetObjValue(bestOBJ); }
  void get_solution(std::vector<double>& values) const;
  void PrintSol() const;
  void print() const;
  void clear();

  // Moves and scoring.
  void ApplyMove(size_t var, double delta);
  bool TightDelta(const local_con& lc, const model_con& mc, size_t pos, double& delta) const;
  int64_t TightScore(const model_var& var, double delta);
  bool UnsatTightMove();
  bool SatTightMove(std::vector<bool>& scoreTable, std::vector<size_t>& visited);
  bool FlipMove(std::vector<bool>& scoreTable, std::vector<size_t>& visited);
  bool RandomTightMove();
  bool LiftMoveWithoutBreak();
  void UpdateWeight();
  void SmoothWeight();

  const model_con_util* modelConUtil;
  const model_var_util* modelVarUtil;
  const common_settings* settings;
  local_var_util localVarUtil;
  local_con_util localConUtil;
  size_t curStep = 0;
  zr::random_generator randomGenerator;
  size_t smoothProbability = 0;
  size_t tabuBase = 0;
  size_t tabuVariation = 0;
  bool isFoundFeasible = false;
  bool isVerified = false;
  bool isBest = false;
  size_t liftStep = 0;
  size_t breakStep = 0;
  size_t tightStepUnsat = 0;
  size_t tightStepSat = 0;
  size_t flipStep = 0;
  size_t randomStep = 0;
  size_t lastImproveStep = 0;
  size_t restartTimes = 0;
  bool isBin = false;
  bool isKeepFeas = false;
  size_t sampleUnsat = 0;
  size_t bmsUnsatInfeas = 0;
  size_t bmsUnsatFeas = 0;
  size_t sampleSat = 0;
  size_t bmsSat = 0;
  size_t bmsFlip = 0;
  size_t bmsRandom = 0;
  size_t restartStep = 0;
  double bestOBJ;  // minimisation form, without objBias
  int64_t subscore = 0;
  double lastImproveTime = 0;
  statistics speedStats;
  zr::events::timer timer;

 private:
  enum class Side { Unsat, Sat };
  enum class Tabu { Allow, LastStep };
  // A pick below n: the draw sign-extended to 64 bits, read unsigned, modulo n.
  size_t Pick(size_t n) const {
    return static_cast<size_t>(static_cast<uint64_t>(static_cast<int64_t>(mt())) % static_cast<uint64_t>(n));
  }
  double SearchTime() const { return static_cast<double>(timer.elapsed()) / 1e6; }
  // Candidates of record c: its tight changes, or a bound step when the tight change leaves the bounds.
  void AddCandidates(size_t c, Side side, Tabu tabu);
  // Partial shuffle of the candidate list; returns the sample length.
  size_t SampleCandidates(size_t m);
  // Best candidate of the first n: index or kLmNone, with its score.
  // Binaries already in scoreTable are skipped when it is given, and the others are marked there
  // and listed in visited.
  size_t SelectCandidate(size_t n, int64_t startScore, std::vector<bool>* scoreTable, std::vector<size_t>* visited,
                         int64_t& bestScore);
  void LiftRange(size_t objPos);
  bool StopTest(bool afterLift);

  std::vector<size_t> visitedBinaries;  // scratch of one unsat tight move
};

}  // namespace vavo
