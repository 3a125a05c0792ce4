// Redundancy techniques on the positive reduct: a clause C may be added to the hard clauses when
// the reduct of the hard clauses under the assignment falsifying C is satisfiable; label literals
// that assignment makes true must stay true, so no objective grows. Letters L (literals),
// d (labels) and D (long clauses, removed only when implied by the other hard clauses).
#include <algorithm>
#include <unordered_set>

#include "core/log.hpp"
#include "maxsat/technique_util.hpp"
#include "maxsat/red_check.hpp"

namespace mxpr {

using namespace tech;

namespace {

bool labelledFormOnly(const ProblemInstance& in) {
  for (size_t c = 0; c < in.clauses.size(); ++c)
    if (!in.clauseRemoved[c] && !in.clauses[c].isHard() && in.clauses[c].lits.size() != 1) return false;
  return true;
}

}  // namespace

namespace tech {

int reductCheck(Preprocessor& p, const zr::zr_vector<int>& clause) {
  ProblemInstance& in = p.instance;
  ++p.reductChecks;
  // Extend the falsifying assignment by unit propagation on the hard clauses.
  zr::zr_vector<int> alpha;
  for (int l : clause) alpha.push_back(l ^ 1);
  if (p.satSolver && !p.satSolver->get_solver()->is_aborted()) {
    zr::zr_vector<int> as = alpha, implied;
    if (p.satSolver->propagate(as, implied, 0) == 0) return 1;  // the hard clauses imply the clause
    // Variables gone from the store (substituted or fixed since the solver was built) are free
    // there: the witness could flip them alone, so they stay out of the assignment.
    for (int l : implied)
      if (!in.isVarRemoved(l >> 1) && !std::binary_search(alpha.begin(), alpha.end(), l)) alpha.push_back(l);
  }
  std::sort(alpha.begin(), alpha.end());
  alpha.erase(std::unique(alpha.begin(), alpha.end()), alpha.end());
  for (size_t k = 1; k < alpha.size(); ++k)
    if ((alpha[k] >> 1) == (alpha[k - 1] >> 1)) return 1;  // contradictory: implied
  std::unordered_set<int> assigned;
  for (int l : alpha) assigned.insert(l >> 1);
  glcs::solver_wrapper s("Reduct");
  s.init();
  if (p.log.isTimeLimit()) s.set_time_limit(std::max(0.01, std::min(p.satTimeLimit, p.log.allocatedTimeLeft(p.log.currentTechnique))));
  else s.set_time_limit(p.satTimeLimit);
  // The witness must satisfy the clause blocked by alpha ...
  zr::zr_vector<int> blocked;
  for (int l : alpha) blocked.push_back(l ^ 1);
  s.addClause(blocked);
  std::unordered_set<int> seen;
  zr::zr_vector<int> part;
  for (int l : alpha) {
    // ... the touched part of every hard clause alpha satisfies ...
    for (int c : in.litClauses[l]) {
      if (!seen.insert(c).second) continue;
      const ClauseMP& cl = in.clauses[c];
      if (!cl.isHard()) continue;
      part.clear();
      for (int x : cl.lits)
        if (assigned.count(x >> 1)) part.push_back(x);
      s.addClause(part);
    }
    // ... and keep every label literal alpha makes true.
    if (in.isLitLabel(l)) s.addClause1(l);
  }
  zr::zr_vector<int> none;
  unsigned r = s.solve(none);
  if (s.get_solver()->is_aborted()) return 0;
  return r == 10 ? 2 : 0;
}

}  // namespace tech

int Preprocessor::doUPLitRED() {
  TechniqueScope scope(*this, kULRED);
  if (!scope.more() || !labelledFormOnly(instance)) return 0;
  prepareSatSolver();
  int count = 0;
  for (int a = 0; a < 2 * instance.varCount; ++a) {
    if (!scope.more()) break;
    if (instance.isVarRemoved(a >> 1)) continue;
    if (reductCheck(*this, {a}) == 0) continue;
    fixLiteral(*this, a);
    prepareSatSolver();  // propagation must see the instance the next reduct is built from
    ++count;
  }
  return count;
}

int Preprocessor::doLabelRED() {
  TechniqueScope scope(*this, kLRED);
  if (!scope.more() || !labelledFormOnly(instance)) return 0;
  prepareSatSolver();
  int count = 0;
  for (int v = 0; v < instance.varCount; ++v) {
    if (!scope.more()) break;
    int l = labelLiteral(instance, v);
    if (l < 0 || labelClauseOf(instance, l) < 0) continue;
    if (reductCheck(*this, {l}) == 0) continue;
    fixLiteral(*this, l);
    prepareSatSolver();
    ++count;
  }
  return count;
}

int Preprocessor::doClauseRED() {
  TechniqueScope scope(*this, kCRED);
  if (!scope.more()) return 0;
  int count = 0;
  for (size_t c = 0; c < instance.clauses.size(); ++c) {
    if (!scope.more()) break;
    if (instance.clauseRemoved[c] || !instance.clauses[c].isHard() || instance.clauses[c].lits.size() < 20) continue;
    // Implied by the other hard clauses: those and the clause's negation are unsatisfiable.
    glcs::solver_wrapper s("ClauseRED");
    s.init();
    s.set_time_limit(log.isTimeLimit() ? std::max(0.01, std::min(satTimeLimit, log.allocatedTimeLeft(tv(kCRED))))
                                       : satTimeLimit);
    for (size_t d = 0; d < instance.clauses.size(); ++d)
      if (d != c && !instance.clauseRemoved[d] && instance.clauses[d].isHard()) s.addClause(instance.clauses[d].lits);
    zr::zr_vector<int> neg;
    for (int l : instance.clauses[c].lits) neg.push_back(l ^ 1);
    unsigned r = s.solve(neg);
    if (r != 20 || s.get_solver()->is_aborted()) continue;
    instance.removeClause(static_cast<int>(c));
    log.removeClause(1);
    ++count;
  }
  return count;
}

int Preprocessor::doModelCuttingRED() {
  TechniqueScope scope(*this, kMRED);
  if (!scope.more() || !labelledFormOnly(instance)) return 0;
  zr::zr_vector<bool> model;
  if (findGoodModel(model, opt.MRED_asearchIterLimit, opt.MRED_improveTimeLimit, opt.MRED_lsMaxsatTries,
                    opt.MRED_lsMaxsatTimeLimit) == c_hard_weight)
    return 0;
  prepareSatSolver();
  // Literals the model makes false, on live variables that are no labels, most frequent first.
  zr::zr_vector<int> falseLits;
  for (int v = 0; v < instance.varCount; ++v)
    if (!instance.isVarRemoved(v) && instance.labelMask[v] == 0) falseLits.push_back(model[v] ? 2 * v + 1 : 2 * v);
  std::stable_sort(falseLits.begin(), falseLits.end(), [&](int a, int b) {
    return instance.litClauses[a ^ 1].size() > instance.litClauses[b ^ 1].size();
  });
  int added = 0;
  const int maxLen = std::max(1, opt.MRED_maxLitsInClause);
  for (int len = std::max(1, opt.MRED_minLitsInClause); len <= maxLen && added == 0; len *= 2) {
    if (static_cast<size_t>(len) > falseLits.size()) break;
    for (size_t start = 0; start + len <= falseLits.size(); start += len) {
      if (!scope.more()) return added;
      zr::zr_vector<int> cut(std::vector<int>(falseLits.begin() + start, falseLits.begin() + start + len));
      std::sort(cut.begin(), cut.end());
      if (reductCheck(*this, cut) != 2) continue;  // implied clauses add nothing
      instance.addClause(cut, {});
      log.removeClause(-1);
      ++added;
    }
  }
  return added;
}

}  // namespace mxpr
