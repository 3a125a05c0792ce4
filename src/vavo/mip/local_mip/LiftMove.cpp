// The lift move, made while every constraint holds: the objective variable whose change within its
// safe range lowers the objective most, older moves winning near-ties. The safe ranges are kept
// between lift moves and recomputed only for the variables sharing a record with the moved one.
#include <cmath>
#include <limits>

#include "vavo/mip/local_mip/LocalMIP.hpp"

namespace vavo {

// Lowers the objective while keeping the constraints satisfied, by moving one objective variable
// to an end of its safe range. LiftRange starts from the variable's bounds and narrows the range
// constraint by constraint, storing it by position in the objective. LiftMoveWithoutBreak picks
// the best move from these ranges, applies it and refreshes the ranges it may have changed.
// isKeepFeas tells the next call that the stored ranges can be reused; when no move is found it is
// cleared, which forces a full recomputation.
void local_mip::LiftRange(size_t objPos) {
  const model_con& obj = modelConUtil->conSet[0];
  const size_t v = obj.varIdxSet[objPos];
  const model_var& mv = modelVarUtil->varSet[v];
  const double x = localVarUtil.varSet[v].nowValue;
  const double tol = settings->feasibility_tol;
  double lo = mv.lowerBound - x;
  double hi = mv.upperBound - x;
  for (size_t k = 0; k < mv.termNum; ++k) {
    const size_t c = mv.conIdxSet[k];
    if (c == 0) continue;
    const model_con& mc = modelConUtil->conSet[c];
    const local_con& lc = localConUtil.conSet[c];
    const size_t pos = mv.posInCon[k];
    const double a = mc.coeffSet[pos];
    if (tol > std::fabs(lc.lhs - lc.rhs)) {
      if (a > 0)
        hi = 0;
      else
        lo = 0;
    } else {
      double t;
      if (TightDelta(lc, mc, pos, t)) {
        if (a > 0 && hi > t) hi = t;
        if (a < 0 && t > lo) lo = t;
      }
    }
    if (lo >= hi) break;
  }
  localVarUtil.lowerDeltaInLiftMove[objPos] = lo;
  localVarUtil.upperDeltaInLifiMove[objPos] = hi;
}

bool local_mip::LiftMoveWithoutBreak() {
  const model_con& obj = modelConUtil->conSet[0];
  const size_t terms = obj.termNum;
  if (!isKeepFeas)
    for (size_t i = 0; i < terms; ++i) LiftRange(i);
  if (terms == 0) {
    isKeepFeas = false;
    return false;
  }
  std::vector<double>& lo = localVarUtil.lowerDeltaInLiftMove;
  std::vector<double>& hi = localVarUtil.upperDeltaInLifiMove;
  double bestChange = 0;
  size_t bestLast = std::numeric_limits<size_t>::max();
  size_t bestVar = kLmNone;
  double bestDelta = 0;
  for (size_t i = 0; i < terms; ++i) {
    // Equal ends leave no room to move in either direction.
    if (lo[i] == hi[i]) continue;
    const size_t v = obj.varIdxSet[i];
    const model_var& mv = modelVarUtil->varSet[v];
    const local_var& lv = localVarUtil.varSet[v];
    const double c0 = obj.coeffSet[i];
    // A moved variable that occurs in no constraint is not refreshed below, so its range can be
    // stale. After a step of -5 from 5 to its lower bound 0, another -5 would leave the bounds,
    // and the step is set to 0 here.
    if (!mv.InBound(lv.nowValue + lo[i])) lo[i] = 0;
    if (!mv.InBound(lv.nowValue + hi[i])) hi[i] = 0;
    const double d = c0 > 0 ? lo[i] : hi[i];
    const double change = c0 * d;
    const size_t last = d < 0 ? lv.lastDecStep : lv.lastIncStep;
    // A clearly better change wins; within optimal_tol the variable moved longest ago in that
    // direction does. With a tolerance of 1e-4, a change of -4.99995 can replace one of -5 if its
    // last step is older.
    if (change < bestChange || (change < bestChange + settings->optimal_tol && last < bestLast)) {
      bestChange = change;
      bestLast = last;
      bestVar = v;
      bestDelta = d;
    }
  }
  // A zero change also passes the near-tie test above, so a chosen variable alone does not prove
  // that there is a move.
  if (bestVar == kLmNone || bestDelta == 0) {
    isKeepFeas = false;
    return false;
  }
  ++liftStep;
  ApplyMove(bestVar, bestDelta);
  isKeepFeas = true;
  // Moving one variable changes the slack of its constraints, and with it the range of each
  // variable in them, itself included. Record 0 is skipped because the objective does not limit
  // the ranges, and variables outside the objective have no stored range.
  std::unordered_set<size_t>& affected = localVarUtil.affectedVar;
  affected.clear();
  const model_var& moved = modelVarUtil->varSet[bestVar];
  for (size_t k = 0; k < moved.termNum; ++k) {
    const size_t c = moved.conIdxSet[k];
    if (c == 0) continue;
    const model_con& mc = modelConUtil->conSet[c];
    for (size_t t = 0; t < mc.termNum; ++t) affected.insert(mc.varIdxSet[t]);
  }
  for (size_t u : affected) {
    const size_t pos = modelVarUtil->varIdx2ObjIdx[u];
    if (pos != kLmNone) LiftRange(pos);
  }
  return true;
}

}  // namespace vavo
