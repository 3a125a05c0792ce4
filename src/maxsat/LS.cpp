// Label extension by blocked clauses (letter t): for a label with relaxation literal m, a hard
// clause that is blocked once the clauses already holding m are set aside gets m added: paying
// the label switches it off too. The trace repairs such a clause by its blocking literal when a
// model makes m true and leaves the clause false.
#include <unordered_set>

#include "core/log.hpp"
#include "maxsat/technique_util.hpp"

namespace mxpr {

using namespace tech;

namespace {

// A non-label literal a of clause c on which c is blocked, ignoring the clauses that hold m.
int blockingLiteral(const ProblemInstance& in, int c, int m) {
  const auto& lits = in.clauses[c].lits;
  for (int a : lits) {
    if (in.labelMask[a >> 1] != 0) continue;
    bool blocked = true;
    for (int d : in.litClauses[a ^ 1]) {
      const auto& dl = in.clauses[d].lits;
      if (hasLit(dl, m)) continue;
      if (!in.clauses[d].isHard()) {
        blocked = false;
        break;
      }
      bool clash = false;
      for (int l : lits)
        if (l != a && hasLit(dl, l ^ 1)) {
          clash = true;
          break;
        }
      if (!clash) {
        blocked = false;
        break;
      }
    }
    if (blocked) return a;
  }
  return -1;
}

}  // namespace

int Preprocessor::doLS() {
  while (doBCE() > 0) {
  }
  TechniqueScope scope(*this, kLS);
  if (!scope.more()) return 0;
  int count = 0;
  for (int v = 0; v < instance.varCount; ++v) {
    int l = labelLiteral(instance, v);
    if (l < 0 || labelClauseOf(instance, l) < 0) continue;
    if (!scope.more()) break;
    const int m = l ^ 1;
    std::unordered_set<int> tried;
    const zr::zr_vector<int> relaxed = instance.litClauses[m];
    for (int e : relaxed) {
      for (int y : instance.clauses[e].lits) {
        if (y == m || instance.labelMask[y >> 1] != 0) continue;
        const zr::zr_vector<int> cands = instance.litClauses[y ^ 1];
        for (int c : cands) {
          if (!tried.insert(c).second) continue;
          if (instance.clauseRemoved[c] || !instance.clauses[c].isHard()) continue;
          const auto& lits = instance.clauses[c].lits;
          if (hasLit(lits, m) || hasLit(lits, l)) continue;
          int a = blockingLiteral(instance, c, m);
          if (a < 0) continue;
          const zr::zr_vector<int> before = lits;
          instance.addLiteralToClause(m, c, true);
          trace.LS(m, a, before);
          ++count;
        }
      }
    }
  }
  return count;
}

}  // namespace mxpr
