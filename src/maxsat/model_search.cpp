// The model search: a model of the hard clauses with little falsified label weight of
// objective 0, from assumption solving over the labels by falling weight, improved by the
// weighted local search; and the cost check that keeps the best model found.
#include <algorithm>

#include "core/log.hpp"
#include "maxsat/ls_maxsat_interface.hpp"
#include "maxsat/technique_util.hpp"

namespace mxpr {

using namespace tech;

uint64_t Preprocessor::modelCostCheck(zr::zr_vector<bool>& model) {
  if (model.size() < static_cast<size_t>(instance.varCount)) model.resize(instance.varCount, false);
  uint64_t cost = 0;
  for (size_t c = 0; c < instance.clauses.size(); ++c) {
    if (instance.clauseRemoved[c]) continue;
    const ClauseMP& cl = instance.clauses[c];
    bool sat = false;
    for (int l : cl.lits)
      if (model[l >> 1] == ((l & 1) == 0)) {
        sat = true;
        break;
      }
    if (sat) continue;
    if (cl.isHard()) return c_hard_weight;
    uint64_t w = cl.weight(0);
    cost = cost > c_hard_weight - w ? c_hard_weight : cost + w;
  }
  if (cost < bestCost) {
    bestCost = cost;
    bestModel = model;
  }
  return cost;
}

uint64_t Preprocessor::findGoodModel(zr::zr_vector<bool>& model, int asearchIterLimit, double improveTimeLimit,
                                     int lsMaxsatTries, double lsMaxsatTimeLimit) {
  const int t = static_cast<int>(log.currentTechnique);
  if (!prepareSatSolver()) return c_hard_weight;
  zr::zr_vector<int> assumptions;
  if (satQuery(*this, assumptions, t) != 10) return c_hard_weight;
  zr::zr_vector<bool> current;
  satModel(*this, current);
  // Labels by falling weight; a label already true in the current model costs no call.
  zr::zr_vector<int> labels;
  for (int v = 0; v < instance.varCount; ++v) {
    int l = labelLiteral(instance, v);
    if (l >= 0 && labelClauseOf(instance, l) >= 0) labels.push_back(l);
  }
  std::stable_sort(labels.begin(), labels.end(), [&](int a, int b) {
    return instance.clauses[labelClauseOf(instance, a)].weight(0) > instance.clauses[labelClauseOf(instance, b)].weight(0);
  });
  int calls = 0;
  for (int l : labels) {
    bool isTrue = current[l >> 1] == ((l & 1) == 0);
    if (isTrue) {
      assumptions.push_back(l);
      continue;
    }
    if (asearchIterLimit >= 0 && calls >= asearchIterLimit) continue;
    if (log.isTimeLimit() && log.allocatedTimeLeft(tv(t)) <= 0) break;
    ++calls;
    assumptions.push_back(l);
    unsigned r = satQuery(*this, assumptions, t);
    if (r == 10) {
      satModel(*this, current);
    } else {
      assumptions.pop_back();
      if (r != 20) break;  // no answer: keep what we have
    }
  }
  model = current;
  uint64_t best = modelCostCheck(current);
  // The local search polishes for a time in proportion to the instance, at most the limit:
  // a small instance gains nothing from a whole second.
  size_t live = 0;
  for (size_t c = 0; c < instance.clauses.size(); ++c) live += instance.clauseRemoved[c] == 0;
  double improve = std::min(improveTimeLimit, 0.005 + 1e-6 * static_cast<double>(live));
  if (log.isTimeLimit()) improve = std::min(improve, log.allocatedTimeLeft(tv(t)));
  if (improve > 0) {
    zr::zr_vector<bool> found;
    if (ls_maxsat::do_search(instance, model, found, improve, 0, 1u)) {
      found.resize(instance.varCount, false);
      uint64_t c = modelCostCheck(found);
      if (c < best) {
        best = c;
        model = found;
      }
    }
  }
  if (lsMaxsatTries > 0 && lsMaxsatTimeLimit > 0) {
    for (int k = 0; k < lsMaxsatTries; ++k) {
      zr::zr_vector<bool> found;
      const zr::zr_vector<bool> start = k == 0 ? model : zr::zr_vector<bool>();
      if (!ls_maxsat::do_search(instance, start, found, lsMaxsatTimeLimit, 0, 1u + static_cast<unsigned>(k))) continue;
      found.resize(instance.varCount, false);
      uint64_t c = modelCostCheck(found);
      if (c < best) {
        best = c;
        model = found;
      }
    }
  }
  return best;
}

}  // namespace mxpr
