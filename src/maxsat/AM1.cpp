// At-most-one detection among labels (letters m, G, S, Q): when unit propagation shows that at
// most one of the label literals l1..lk can be true, k - 1 times the smallest weight w is paid in
// every solution. That amount becomes removed weight, every label loses w, and one new label
// (b, weight w) with the hard clause (~b, l1, .., lk) pays w when none of them is true.
#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "core/log.hpp"
#include "maxsat/technique_util.hpp"

namespace mxpr {

using namespace tech;

int Preprocessor::doAM1(bool allowOverlap, bool stratify, bool maxWeightGroups) {
  (void)allowOverlap;
  (void)stratify;
  (void)maxWeightGroups;
  TechniqueScope scope(*this, kAM1);
  if (!scope.more()) return 0;
  prepareSatSolver();
  int count = 0;
  for (int o = 0; o < instance.objectiveCount; ++o) {
    zr::zr_vector<int> labels;
    for (int v = 0; v < instance.varCount; ++v) {
      uint32_t m = instance.labelMask[v];
      if (((m | (m >> 16)) & 0xFFFFu) != (1u << o)) continue;
      int l = labelLiteral(instance, v);
      if (l >= 0 && labelClauseOf(instance, l) >= 0 && instance.labelWeight(v, o) > 0) labels.push_back(l);
    }
    auto weightOf = [&](int l) { return instance.labelWeight(l >> 1, o); };
    std::stable_sort(labels.begin(), labels.end(), [&](int a, int b) { return weightOf(a) > weightOf(b); });
    std::unordered_map<int, std::unordered_set<int>> implied;
    std::unordered_set<int> failed;
    for (int l : labels) {
      if (!scope.more()) break;
      zr::zr_vector<int> as{l}, out;
      if (satSolver->get_solver()->is_aborted()) break;
      if (satSolver->propagate(as, out, 0) == 0) {
        failed.insert(l);
        continue;
      }
      implied[l] = std::unordered_set<int>(out.begin(), out.end());
    }
    if (satSolver->get_solver()->is_aborted()) break;
    // A label that propagation refutes is never satisfied: its weight is paid for sure.
    for (int l : failed) {
      if (instance.isVarRemoved(l >> 1)) continue;
      fixLiteral(*this, l ^ 1);
      ++count;
    }
    std::unordered_set<int> grouped;
    for (int l : labels) {
      if (failed.count(l) || grouped.count(l) || !implied.count(l)) continue;
      if (!scope.more()) break;
      zr::zr_vector<int> group{l};
      // Only labels whose literal l's propagation falsifies can join l's group.
      zr::zr_vector<int> joiners;
      for (int x : implied[l]) {
        int m = x ^ 1;
        if (labelLiteral(instance, m >> 1) == m && instance.labelObjective(m >> 1) == o) joiners.push_back(m);
      }
      std::stable_sort(joiners.begin(), joiners.end(), [&](int a, int b) { return weightOf(a) > weightOf(b); });
      for (int m : joiners) {
        if (m == l || failed.count(m) || grouped.count(m) || !implied.count(m)) continue;
        bool clash = true;
        for (int g : group)
          if (!implied[g].count(m ^ 1)) {
            clash = false;
            break;
          }
        if (clash) group.push_back(m);
      }
      if (group.size() < 2) continue;
      for (int g : group) grouped.insert(g);
      uint64_t w = weightOf(group[0]);
      for (int g : group) w = std::min(w, weightOf(g));
      trace.removeWeight(w * (group.size() - 1), o);
      zr::zr_vector<int> hard;
      for (int g : group) {
        int c = labelClauseOf(instance, g);
        uint64_t wg = instance.clauses[c].weight(o);
        if (wg > w) {
          instance.clauses[c].setWeight(wg - w, o);
        } else {
          // weight used up: the soft clause goes and the variable stops being a label
          instance.removeClause(c);
          instance.unLabelPolarity(g >> 1, (g & 1) ? 2 : 1);
          log.removeLabel(1);
        }
        hard.push_back(g);
      }
      int b = instance.addVar();
      zr::zr_vector<uint64_t> weights(o + 1, 0);
      weights[o] = w;
      instance.addClause({2 * b}, weights);
      instance.mkLabel(b, o, 1);
      hard.push_back(2 * b + 1);
      std::sort(hard.begin(), hard.end());
      instance.addClause(hard, {});
      log.removeLabel(static_cast<int>(group.size()) - 1);
      ++count;
    }
  }
  return count;
}

}  // namespace mxpr
