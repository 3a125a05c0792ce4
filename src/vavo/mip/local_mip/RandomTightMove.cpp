// The move after a change of the weights: the best tight change from one random violated record
// (and the objective), taken even when its score is negative.
#include "vavo/mip/local_mip/LocalMIP.hpp"

namespace vavo {

bool local_mip::RandomTightMove() {
  localVarUtil.tempVarIdxs.clear();
  localVarUtil.tempDeltas.clear();
  const std::vector<size_t>& unsat = localConUtil.unsatConIdxs;
  if (!unsat.empty()) AddCandidates(unsat[Pick(unsat.size())], Side::Unsat, Tabu::LastStep);
  if (isFoundFeasible && localConUtil.conSet[0].UNSAT() && modelConUtil->conSet[0].termNum > 0)
    AddCandidates(0, Side::Unsat, Tabu::Allow);
  const size_t m = SampleCandidates(bmsRandom);
  if (m == 0) return false;
  int64_t bestScore;
  const size_t best = SelectCandidate(m, -100000000000LL, nullptr, nullptr, bestScore);
  if (best == kLmNone || localVarUtil.tempDeltas[best] == 0) return false;
  ++randomStep;
  ApplyMove(localVarUtil.tempVarIdxs[best], localVarUtil.tempDeltas[best]);
  return true;
}

}  // namespace vavo
