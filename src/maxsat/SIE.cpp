// Literal pair fixing (letter i): when every clause with a also holds g and every clause with ~g
// also holds ~a, g true and a false satisfy every clause of both variables. A literal in no
// clause is fixed false (pure literal) on the same road.
#include "core/log.hpp"
#include "maxsat/technique_util.hpp"

namespace mxpr {

using namespace tech;

namespace {

int trySIE(Preprocessor& p, int a) {
  ProblemInstance& in = p.instance;
  if ((a >> 1) >= in.varCount || in.isVarRemoved(a >> 1)) return 0;
  const auto& occA = in.litClauses[a];
  if (occA.empty()) return fixLiteral(p, a ^ 1) + 1;
  for (int g : in.clauses[occA[0]].lits) {
    if ((g >> 1) == (a >> 1)) continue;
    bool ok = true;
    for (int c : occA)
      if (!hasLit(in.clauses[c].lits, g)) {
        ok = false;
        break;
      }
    if (!ok) continue;
    for (int c : in.litClauses[g ^ 1])
      if (!hasLit(in.clauses[c].lits, a ^ 1)) {
        ok = false;
        break;
      }
    if (!ok) continue;
    int r = fixLiteral(p, g);
    r += fixLiteral(p, a ^ 1);
    return r + 1;
  }
  return 0;
}

}  // namespace

int Preprocessor::doSIE() {
  TechniqueScope scope(*this, kSIE);
  zr::zr_vector<int> cand = instance.touchedList.getTouchedLiterals("SIE");
  int count = 0;
  for (int a : cand) count += trySIE(*this, a) > 0 ? 1 : 0;
  return count;
}

bool Preprocessor::doSIE2() {
  for (int a = 0; a < 2 * instance.varCount; ++a)
    if (trySIE(*this, a) != 0) {
      ZR_LOGF(error, mxpr, "doSIE2", "fail SIE = %d", printedLit(a));
      return false;
    }
  return true;
}

}  // namespace mxpr
