// TMS (letter T) and BBTMS (letter V): candidate literals that no model of the hard clauses can
// make true are fixed false. The candidates are dealt into groups, each group's clause is switched
// on by a selector, and the SAT solver is asked for a model making one literal of every group
// true: a model strikes what it makes true (and halves the group size), an unsatisfiable answer
// merges groups, and an unsatisfiable single group fixes all that remain.
#include <algorithm>
#include <cmath>

#include "core/log.hpp"
#include "maxsat/technique_util.hpp"

namespace mxpr {

using namespace tech;

int getM(int n, double r) {
  if (n <= 2) return 1;
  const double s = std::sqrt(static_cast<double>(n));
  const int d = static_cast<int>(s + s);
  const int k = static_cast<int>((d - 1) * r) + 1;
  if (s > k) return n / k;
  return d - k;
}

int Preprocessor::tryTMS(zr::zr_vector<int>& cand) {
  for (size_t i = 0; i < cand.size();) {
    if (seenLiterals.count(cand[i])) {
      cand[i] = cand.back();
      cand.pop_back();
    } else {
      ++i;
    }
  }
  if (cand.empty()) return 0;
  const Log::Technique t = log.currentTechnique;
  double r = 0.5;
  zr::zr_vector<bool> model;
  while (true) {
    if (!log.requestTime(t)) {
      stats["TMS_interrupted"] += 1;
      return 0;
    }
    const int M = getM(static_cast<int>(cand.size()), r);
    zr::zr_vector<zr::zr_vector<int>> groups(M);
    for (size_t j = 0; j < cand.size(); ++j) groups[j % M].push_back(cand[j]);
    zr::zr_vector<int> assumptions;
    zr::zr_vector<int> selectors;
    for (auto& g : groups) {
      const int s = 2 * instance.addVar();
      g.push_back(s);
      satSolver->addClause(g);
      assumptions.push_back(s ^ 1);
      selectors.push_back(s);
    }
    const unsigned answer = satSolver->solve_limited(assumptions, log.allocatedTimeLeft(t));
    if (answer == 10) {
      satModel(*this, model);
      modelCostCheck(model);
      for (int v = 0; v < static_cast<int>(model.size()); ++v) seenLiterals.insert(model[v] ? 2 * v : 2 * v + 1);
      cand.erase(std::remove_if(cand.begin(), cand.end(), [&](int l) { return model[l >> 1] == ((l & 1) == 0); }),
                 cand.end());
      r -= 0.5 * r;
    } else if (answer == 20) {
      if (M <= 1) {
        satSolver->addClause1(selectors[0]);
        int fixed = 0;
        for (int l : cand) {
          const int v = l >> 1;
          if (instance.labelMask[v] != 0) {
            log.removeLabel(1);
          } else {
            log.removeVariable(1);
            stats["TMS_Vars_removed"] += 1;
          }
          setVariable(v, (l & 1) != 0);
          ++fixed;
        }
        return fixed;
      }
      r += 0.5 * (1 - r);
    } else {
      return 0;  // no answer within the budget
    }
    for (int s : selectors) satSolver->addClause1(s);
    if (cand.empty()) return 0;
  }
}

int Preprocessor::doTMS() {
  TechniqueScope scope(*this, kTMS);
  if (!scope.more()) return 0;
  stats["doTMS"] += 1;
  stats["TMS_interrupted"] += 0;
  prepareSatSolver();
  zr::zr_vector<int> cand;
  for (int v = 0; v < instance.varCount; ++v) {
    if (instance.labelMask[v] == 0 || instance.isVarRemoved(v)) continue;
    const int pol = instance.slabelPolarity(v);
    if (pol == 1) {
      if (!seenLiterals.count(2 * v)) cand.push_back(2 * v);
    } else if (pol == 2) {
      if (!seenLiterals.count(2 * v + 1)) cand.push_back(2 * v + 1);
    } else if (!seenLiterals.count(2 * v + 1)) {
      cand.push_back(2 * v + 1);
    } else if (!seenLiterals.count(2 * v)) {
      cand.push_back(2 * v);
    }
  }
  if (!scope.more()) return 0;
  return tryTMS(cand);
}

int Preprocessor::doBBTMS(int maxVars) {
  TechniqueScope scope(*this, kBBTMS);
  if (!scope.more()) return 0;
  prepareSatSolver();
  stats["doBBTMS"] += 1;
  stats["TMS_Vars_removed"] += 0;
  zr::zr_vector<std::pair<int, int>> order;
  for (int v = 0; v < instance.varCount; ++v) {
    if (instance.isVarRemoved(v) || (seenLiterals.count(2 * v) && seenLiterals.count(2 * v + 1))) continue;
    order.push_back({-occCount(instance, v), v});
  }
  std::sort(order.begin(), order.end());
  zr::zr_vector<int> pos, neg;
  const size_t cap = maxVars < 0 ? SIZE_MAX : static_cast<size_t>(maxVars);
  for (const auto& entry : order) {
    const int v = entry.second;
    if (pos.size() < cap) {
      if (!seenLiterals.count(2 * v)) pos.push_back(2 * v);
      if (maxVars >= 0 && neg.size() >= cap) continue;
    } else if (neg.size() >= cap) {
      break;
    }
    if (!seenLiterals.count(2 * v + 1)) neg.push_back(2 * v + 1);
  }
  int result = 0;
  if (scope.more()) result += tryTMS(pos);
  if (scope.more()) result += tryTMS(neg);
  return result;
}

}  // namespace mxpr
