// Label extension by blocked clauses (letter t): for a label with relaxation literal m, the
// clauses holding m are switched off; a hard clause blocked on a non-label literal once the
// switched-off clauses are set aside is switched off too, and the set grows clause by clause.
// Every clause so collected gets m: paying the label switches it off as well. The trace repairs
// such a clause by its blocking literal when a model makes m true and leaves the clause false.
#include <unordered_set>
#include <utility>

#include "core/log.hpp"
#include "maxsat/technique_util.hpp"

namespace mxpr {

using namespace tech;

void Preprocessor::tryLSBCE(int x, std::unordered_set<int>& switchedOff, std::unordered_set<int>& work,
                            zr::zr_vector<std::pair<int, int>>& extensions) {
  const zr::zr_vector<int>& occ = instance.litClauses[x];
  for (int c : occ) {
    if (switchedOff.count(c) || !instance.clauses[c].isHard()) continue;
    const zr::zr_vector<int>& lits = instance.clauses[c].lits;
    bool blocked = true;
    for (int d : instance.litClauses[x ^ 1]) {
      if (switchedOff.count(d)) continue;
      if (!instance.clauses[d].isHard()) {
        blocked = false;
        break;
      }
      const zr::zr_vector<int>& dl = instance.clauses[d].lits;
      bool tautology = false;
      for (int b : lits)
        if (b != x && hasLit(dl, b ^ 1)) {
          tautology = true;
          break;
        }
      if (!tautology) {
        blocked = false;
        break;
      }
    }
    if (!blocked) continue;
    switchedOff.insert(c);
    extensions.push_back({c, x});
    for (int b : lits) work.insert(b >> 1);
  }
}

int Preprocessor::tryLS(int l) {
  const int m = l ^ 1;
  if (instance.litClauses[m].empty()) return 0;
  std::unordered_set<int> switchedOff, work;
  zr::zr_vector<std::pair<int, int>> extensions;
  for (int c : instance.litClauses[m]) {
    switchedOff.insert(c);
    for (int b : instance.clauses[c].lits) work.insert(b >> 1);
  }
  while (!work.empty()) {
    const int e = *work.begin();
    work.erase(work.begin());
    if (instance.labelMask[e] != 0) continue;
    tryLSBCE(2 * e, switchedOff, work, extensions);
    tryLSBCE(2 * e + 1, switchedOff, work, extensions);
  }
  int n = 0;
  for (const auto& [c, x] : extensions) {
    trace.LS(m, x, instance.clauses[c].lits);
    instance.addLiteralToClause(m, c, true);
    ++n;
  }
  log.removeLiteral(-n);
  return n;
}

int Preprocessor::doLS() {
  while (doBCE() > 0) {
  }
  TechniqueScope scope(*this, kLS);
  if (!scope.more()) return 0;
  const zr::zr_vector<int> vars = instance.touchedList.getTouchedVariables("LS");
  int count = 0;
  for (int v : vars) {
    if (instance.labelMask[v] == 0 || instance.isVarRemoved(v)) continue;
    if (!scope.more()) break;
    const int polarity = instance.slabelPolarity(v);
    if (polarity != 2) count += tryLS(2 * v);
    if (polarity != 1) count += tryLS(2 * v + 1);
  }
  return count;
}

}  // namespace mxpr
