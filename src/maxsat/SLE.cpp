// Subsumed label elimination (letter l): when every clause with ~lx also holds ~ly, ly stands
// in no clause but its soft unit, and x weighs at least y in every objective, lx true and ly
// false is never worse; lx is fixed true.
#include "core/log.hpp"
#include "maxsat/technique_util.hpp"

namespace mxpr {

using namespace tech;

namespace {

int trySLE(Preprocessor& p, int v) {
  ProblemInstance& in = p.instance;
  if (in.labelMask[v] == 0 || in.isVarRemoved(v)) return 0;
  int lx = labelLiteral(in, v);
  if (lx < 0 || labelClauseOf(in, lx) < 0) return 0;
  const auto& rel = in.litClauses[lx ^ 1];
  if (rel.empty()) return fixLiteral(p, lx) + 1;  // nothing needs ~lx: the soft clause is free
  for (int m : in.clauses[rel[0]].lits) {
    if (m == (lx ^ 1) || (m >> 1) == v) continue;
    int ly = m ^ 1;
    if (labelLiteral(in, ly >> 1) != ly || labelClauseOf(in, ly) < 0 || in.litClauses[ly].size() != 1) continue;
    if (!in.wDominates(in.labelLitWeights(lx), in.labelLitWeights(ly))) continue;
    bool all = true;
    for (int c : rel)
      if (!hasLit(in.clauses[c].lits, m)) {
        all = false;
        break;
      }
    if (!all) continue;
    return fixLiteral(p, lx) + 1;
  }
  return 0;
}

}  // namespace

int Preprocessor::doSLE() {
  TechniqueScope scope(*this, kSLE);
  if (!scope.more()) return 0;
  zr::zr_vector<int> cand = instance.touchedList.getTouchedVariables("SLE");
  int count = 0;
  for (int v : cand) {
    if (!scope.more()) break;
    if (trySLE(*this, v) > 0) ++count;
  }
  return count;
}

bool Preprocessor::doSLE2() {
  for (int v = 0; v < instance.varCount; ++v)
    if (trySLE(*this, v) != 0) {
      ZR_LOGF(error, mxpr, "doSLE2", "fail SLE = %d", v + 1);
      return false;
    }
  return true;
}

}  // namespace mxpr
