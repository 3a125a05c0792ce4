// A fallback of the unsat tight move: tight changes towards the boundary of a sample of the
// satisfied records.
#include "vavo/mip/local_mip/LocalMIP.hpp"

namespace vavo {

// The table and the visited list come from UnsatTightMove, so binaries already scored there are
// skipped here; that caller also resets the marks.
bool local_mip::SatTightMove(std::vector<bool>& scoreTable, std::vector<size_t>& visited) {
  const size_t conNum = modelConUtil->conNum;
  if (conNum <= 1) return false;
  localVarUtil.tempVarIdxs.clear();
  localVarUtil.tempDeltas.clear();
  localConUtil.tempSatConIdxs.clear();
  localConUtil.sampleSet.clear();
  // Repeated and violated picks use up a draw, so the sample may hold fewer than sampleSat
  // records. The offset of 1 skips the objective.
  for (size_t k = 0; k < sampleSat; ++k) {
    const size_t c = 1 + Pick(conNum - 1);
    if (localConUtil.sampleSet.count(c) != 0) continue;
    if (localConUtil.conSet[c].SAT() && !modelConUtil->conSet[c].inferSAT) {
      localConUtil.sampleSet.insert(c);
      localConUtil.tempSatConIdxs.push_back(c);
    }
  }
  for (size_t c : localConUtil.tempSatConIdxs) AddCandidates(c, Side::Sat, Tabu::Allow);
  const size_t m = SampleCandidates(bmsSat);
  if (m == 0) return false;
  int64_t bestScore;
  const size_t best = SelectCandidate(m, 0, &scoreTable, &visited, bestScore);
  // A candidate scoring 0 can be selected through its subscore, so bestScore decides, not best.
  if (bestScore <= 0) return false;
  ++tightStepSat;
  ApplyMove(localVarUtil.tempVarIdxs[best], localVarUtil.tempDeltas[best]);
  return true;
}

}  // namespace vavo
