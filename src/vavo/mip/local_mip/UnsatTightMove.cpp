// The main move while constraints are violated (or the objective is above its cut-off): tight
// changes from a sample of the violated records, with the sat tight and flip moves as fallbacks.
#include "vavo/mip/local_mip/LocalMIP.hpp"

namespace vavo {

bool local_mip::UnsatTightMove() {
  localVarUtil.tempVarIdxs.clear();
  localVarUtil.tempDeltas.clear();
  visitedBinaries.clear();
  std::vector<size_t>& unsat = localConUtil.unsatConIdxs;
  if (!unsat.empty()) {
    const size_t n = unsat.size();
    if (sampleUnsat < n) {
      std::vector<size_t>& sample = localConUtil.tempUnsatConIdxs;
      sample = unsat;
      for (size_t k = 0; k < sampleUnsat; ++k) std::swap(sample[k], sample[k + Pick(n - k)]);
      for (size_t k = 0; k < sampleUnsat; ++k) AddCandidates(sample[k], Side::Unsat, Tabu::Allow);
    } else {
      for (size_t k = 0; k < n; ++k) AddCandidates(unsat[k], Side::Unsat, Tabu::Allow);
    }
  }
  const local_con& obj = localConUtil.conSet[0];
  if (isFoundFeasible && obj.UNSAT() && modelConUtil->conSet[0].termNum > 0)
    AddCandidates(0, Side::Unsat, Tabu::Allow);
  const size_t m = SampleCandidates(isFoundFeasible ? bmsUnsatFeas : bmsUnsatInfeas);
  std::vector<bool>& scoreTable = localVarUtil.scoreTable;
  bool moved = false;
  if (m > 0) {
    int64_t bestScore;
    const size_t best = SelectCandidate(m, 0, &scoreTable, &visitedBinaries, bestScore);
    if (bestScore > 0) {
      ++tightStepUnsat;
      ApplyMove(localVarUtil.tempVarIdxs[best], localVarUtil.tempDeltas[best]);
      moved = true;
    }
  }
  if (!moved) {
    if (isFoundFeasible)
      moved = SatTightMove(scoreTable, visitedBinaries) || FlipMove(scoreTable, visitedBinaries);
    else
      moved = FlipMove(scoreTable, visitedBinaries);
  }
  for (size_t v : visitedBinaries) scoreTable[v] = false;
  return moved;
}

}  // namespace vavo
