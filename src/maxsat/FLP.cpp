// Failed label probing (letter p): a hard clause with relaxation literals r1..rk and other
// literals shrinks to (r1 .. rk) when propagation refutes all its labels together; with k = 1
// the single relaxation literal is fixed true.
#include "core/log.hpp"
#include "maxsat/technique_util.hpp"

namespace mxpr {

using namespace tech;

int Preprocessor::doFLP() {
  TechniqueScope scope(*this, kFLP);
  if (!scope.more()) return 0;
  if (!prepareSatSolver()) return 0;
  int count = 0;
  const size_t n = instance.clauses.size();
  for (size_t c = 0; c < n; ++c) {
    if (instance.clauseRemoved[c] || !instance.clauses[c].isHard()) continue;
    if (!scope.more() || satSolver->get_solver()->is_aborted()) break;
    zr::zr_vector<int> relax, others;
    for (int l : instance.clauses[c].lits) {
      int ll = l ^ 1;
      if (labelLiteral(instance, ll >> 1) == ll && labelClauseOf(instance, ll) >= 0)
        relax.push_back(l);
      else
        others.push_back(l);
    }
    if (relax.empty() || others.empty()) continue;
    zr::zr_vector<int> as, implied;
    for (int r : relax) as.push_back(r ^ 1);
    if (satSolver->propagate(as, implied, 0) != 0) continue;
    if (relax.size() == 1) {
      fixLiteral(*this, relax[0]);
    } else {
      for (int l : others) instance.removeLiteralFromClause(l, static_cast<int>(c), true);
      log.removeLiteral(static_cast<int>(others.size()));
    }
    ++count;
  }
  return count;
}

}  // namespace mxpr
