// A fallback of the unsat tight move: the best flip of a sample of the binaries.
#include <limits>

#include "vavo/mip/local_mip/LocalMIP.hpp"

namespace vavo {

// Draws up to bmsFlip binaries at random, with repeats possible, scores flipping each to its other
// value and applies the best flip if its score is positive. Otherwise it returns false and leaves
// the variable values alone.
bool local_mip::FlipMove(std::vector<bool>& scoreTable, std::vector<size_t>& visited) {
  const std::vector<size_t>& binaries = localVarUtil.binaryIdx;
  if (binaries.empty() || bmsFlip == 0) return false;
  int64_t bestScore = 0;
  int64_t bestSub = std::numeric_limits<int64_t>::min() + 1;
  size_t bestVar = kLmNone;
  double bestDelta = 0;
  for (size_t k = 0; k < bmsFlip; ++k) {
    const size_t v = binaries[Pick(binaries.size())];
    // Variables already marked, by the caller or by an earlier draw, are not scored again. New
    // marks are also listed in visited, so they can be undone without scanning the table.
    if (scoreTable[v]) continue;
    scoreTable[v] = true;
    visited.push_back(v);
    const local_var& lv = localVarUtil.varSet[v];
    const double d = lv.nowValue > 0.5 ? -1.0 : 1.0;
    if ((d < 0 && curStep < lv.allowDecStep) || (d > 0 && curStep < lv.allowIncStep)) continue;
    const int64_t s = TightScore(modelVarUtil->varSet[v], d);
    if (s > bestScore || (s == bestScore && subscore > bestSub)) {
      bestScore = s;
      bestSub = subscore;
      bestVar = v;
      bestDelta = d;
    }
  }
  if (bestVar == kLmNone || bestScore <= 0) return false;
  ++flipStep;
  ApplyMove(bestVar, bestDelta);
  return true;
}

}  // namespace vavo
