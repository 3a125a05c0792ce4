// Failed literal elimination (letters R and U): both literals of every variable are probed by
// unit propagation on the hard clauses. A literal whose probe conflicts is fixed false; a literal
// implied by both probes is fixed true.
#include <algorithm>

#include "core/log.hpp"
#include "maxsat/technique_util.hpp"

namespace mxpr {

using namespace tech;

int Preprocessor::doFLE(bool rle, bool eqs, bool redEqs, bool forcedValues, bool redForcedValues, int requestedMask) {
  (void)rle;
  (void)eqs;
  (void)redEqs;
  (void)redForcedValues;
  fleRedMask = requestedMask;
  TechniqueScope scope(*this, kFLE);
  if (!scope.more()) return 0;
  prepareSatSolver();
  int count = 0;
  for (int v = 0; v < instance.varCount; ++v) {
    if (instance.isVarRemoved(v)) continue;
    if (!scope.more() || satSolver->get_solver()->is_aborted()) break;
    zr::zr_vector<int> a1{2 * v}, a2{2 * v + 1}, i1, i2;
    bool ok1 = satSolver->propagate(a1, i1, 0) != 0;
    bool ok2 = satSolver->propagate(a2, i2, 0) != 0;
    if (satSolver->get_solver()->is_aborted()) break;
    if (!ok1 && !ok2) continue;  // the hard clauses are unsatisfiable; left to the solver
    if (!ok1 || !ok2) {
      ++fleCounter1;
      fixLiteral(*this, ok1 ? 2 * v : 2 * v + 1);
      ++count;
      continue;
    }
    if (!forcedValues) continue;
    std::sort(i1.begin(), i1.end());
    std::sort(i2.begin(), i2.end());
    zr::zr_vector<int> both;
    std::set_intersection(i1.begin(), i1.end(), i2.begin(), i2.end(), std::back_inserter(both));
    for (int l : both) {
      if (instance.isVarRemoved(l >> 1)) continue;
      ++fleCounter2;
      fixLiteral(*this, l);
      ++count;
    }
  }
  return count;
}

}  // namespace mxpr
