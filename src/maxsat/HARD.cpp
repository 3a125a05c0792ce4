// Hardening (letter H): a label whose objective-0 weight exceeds the cost of a known model is
// satisfied in every optimal solution, so its label literal is fixed true.
#include "core/log.hpp"
#include "maxsat/technique_util.hpp"

namespace mxpr {

using namespace tech;

int Preprocessor::doHARD() {
  TechniqueScope scope(*this, kHARD);
  // The bound is a cost of objective 0 only; with more objectives it proves nothing.
  if (instance.objectiveCount != 1 || !scope.more()) return 0;
  zr::zr_vector<bool> model;
  uint64_t ub = findGoodModel(model, opt.HARD_asearchIterLimit, opt.HARD_improveTimeLimit, opt.HARD_lsMaxsatTries,
                              opt.HARD_lsMaxsatTimeLimit);
  if (ub == c_hard_weight) return 0;
  zr::zr_vector<int> fix;
  for (int v = 0; v < instance.varCount; ++v) {
    int l = labelLiteral(instance, v);
    if (l < 0) continue;
    int c = labelClauseOf(instance, l);
    if (c < 0) continue;
    if (instance.clauses[c].weight(0) > ub) fix.push_back(l);  // one literal per variable
  }
  int count = 0;
  for (int l : fix) {
    if (instance.isVarRemoved(l >> 1)) continue;
    fixLiteral(*this, l);
    ++count;
  }
  return count;
}

}  // namespace mxpr
