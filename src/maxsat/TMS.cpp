// TMS (letter T) and BBTMS (letter V): candidate literals that no model of the hard clauses can
// make true are fixed false. One clause "some remaining candidate is true" under an activation
// literal is solved again and again: a model strikes the candidates it makes true; an
// unsatisfiable answer fixes all that remain.
#include <algorithm>

#include "core/log.hpp"
#include "maxsat/technique_util.hpp"

namespace mxpr {

using namespace tech;

namespace {

int tryTMS(Preprocessor& p, zr::zr_vector<int> cand, int t) {
  ProblemInstance& in = p.instance;
  p.prepareSatSolver();
  zr::zr_vector<int> none;
  if (satQuery(p, none, t) != 10) return 0;  // no model at all: nothing to learn here
  zr::zr_vector<bool> model;
  satModel(p, model);
  auto strike = [&]() {
    cand.erase(std::remove_if(cand.begin(), cand.end(), [&](int l) { return model[l >> 1] == ((l & 1) == 0); }),
               cand.end());
  };
  strike();
  int nextVar = std::max(in.varCount, p.satSolver->get_max_var() + 1);
  while (!cand.empty()) {
    if (!p.log.requestTime(tv(t))) return 0;
    const int act = 2 * nextVar++;
    zr::zr_vector<int> clause{act ^ 1};
    for (int l : cand) clause.push_back(l);
    p.satSolver->addClause(clause);
    zr::zr_vector<int> assumptions{act};
    unsigned r = satQuery(p, assumptions, t);
    if (r == 10) {
      satModel(p, model);
      model.resize(std::max<size_t>(model.size(), in.varCount));
      strike();
      p.satSolver->addClause1(act ^ 1);
      continue;
    }
    if (r != 20) return 0;
    int fixed = 0;
    for (int l : cand) {
      if (in.isVarRemoved(l >> 1)) continue;
      fixLiteral(p, l ^ 1);
      ++fixed;
    }
    return fixed;
  }
  return 0;
}

}  // namespace

int Preprocessor::doTMS() {
  TechniqueScope scope(*this, kTMS);
  if (!scope.more()) return 0;
  zr::zr_vector<int> cand;
  for (int v = 0; v < instance.varCount; ++v) {
    int l = labelLiteral(instance, v);
    if (l >= 0 && labelClauseOf(instance, l) >= 0) cand.push_back(l);
  }
  return tryTMS(*this, cand, kTMS);
}

int Preprocessor::doBBTMS(int maxVars) {
  TechniqueScope scope(*this, kBBTMS);
  if (!scope.more() || maxVars <= 0) return 0;
  zr::zr_vector<int> vars;
  for (int v = 0; v < instance.varCount; ++v)
    if (!instance.isVarRemoved(v)) vars.push_back(v);
  std::stable_sort(vars.begin(), vars.end(), [&](int a, int b) { return occCount(instance, a) > occCount(instance, b); });
  if (vars.size() > static_cast<size_t>(maxVars)) vars.resize(maxVars);
  zr::zr_vector<int> cand;
  for (int v : vars) {
    cand.push_back(2 * v);
    cand.push_back(2 * v + 1);
  }
  return tryTMS(*this, cand, kBBTMS);
}

}  // namespace mxpr
