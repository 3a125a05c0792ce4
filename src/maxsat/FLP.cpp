// Failed label probing (letter p): a hard clause with relaxation literals r1..rk and other
// literals shrinks to (r1 .. rk) when propagation refutes all its labels together; with k = 1
// the single relaxation literal is fixed true.
#include "core/log.hpp"
#include "maxsat/technique_util.hpp"

namespace mxpr {

using namespace tech;

bool Preprocessor::tryFLP(const zr::zr_vector<int>& relaxationLiterals, int clause) {
  // Propagation rarely refutes labels that meet no clause of two literals: no probe then.
  bool short2 = false;
  for (int r : relaxationLiterals) {
    for (int c : instance.litClauses[r])
      if (instance.clauses[c].lits.size() <= 2) {
        short2 = true;
        break;
      }
    if (short2) break;
  }
  if (!short2) return false;
  zr::zr_vector<int> as;
  for (int r : relaxationLiterals) as.push_back(r ^ 1);
  if (satSolver->testUPConflict(as, 2) != 0) return false;
  if (relaxationLiterals.size() == 1) {
    fixLiteral(*this, relaxationLiterals[0]);
    return true;
  }
  const zr::zr_vector<int> lits = instance.clauses[clause].lits;
  for (int l : lits) {
    if (instance.isLitLabel(l ^ 1)) continue;
    instance.removeLiteralFromClause(l, clause, true);
    log.removeLiteral(1);
  }
  return true;
}

int Preprocessor::doFLP() {
  TechniqueScope scope(*this, kFLP);
  if (!scope.more()) return 0;
  prepareSatSolver();
  int count = 0;
  const size_t n = instance.clauses.size();
  zr::zr_vector<int> relax;
  for (size_t c = 0; c < n; ++c) {
    if (!scope.more()) break;
    if (instance.clauseRemoved[c] || !instance.clauses[c].isHard()) continue;
    relax.clear();
    for (int l : instance.clauses[c].lits)
      if (instance.isLitLabel(l ^ 1)) relax.push_back(l);
    if (relax.empty() || relax.size() == instance.clauses[c].lits.size()) continue;
    count += tryFLP(relax, static_cast<int>(c)) ? 1 : 0;
  }
  return count;
}

}  // namespace mxpr
