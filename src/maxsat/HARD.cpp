// Hardening (letter H): a label whose objective-0 weight exceeds the cost of a known model is
// satisfied in every optimal solution, so its label literal is fixed true.
#include <algorithm>

#include "core/log.hpp"
#include "maxsat/technique_util.hpp"

namespace mxpr {

using namespace tech;

int Preprocessor::tryHARD() {
  zr::zr_vector<std::pair<uint64_t, int>> labels;
  for (int l = 0; l < 2 * instance.varCount; ++l)
    if (!instance.isVarRemoved(l >> 1) && instance.isLitLabel(l)) labels.push_back({instance.labelWeight(l >> 1, 0), l});
  std::sort(labels.begin(), labels.end());
  zr::zr_vector<bool> model;
  // No model: the bound has all bits set and no weight exceeds it.
  const uint64_t bound = findGoodModel(model, opt.HARD_asearchIterLimit, opt.HARD_improveTimeLimit,
                                       opt.HARD_lsMaxsatTries, opt.HARD_lsMaxsatTimeLimit);
  int removed = 0, hardened = 0;
  for (size_t k = labels.size(); k-- > 0 && labels[k].first > bound;) {
    const int l = labels[k].second;
    removed += setVariable(l >> 1, (l & 1) == 0);
    ++hardened;
  }
  log.removeLabel(hardened);
  return removed;
}

int Preprocessor::doHARD() {
  TechniqueScope scope(*this, kHARD);
  if (!scope.more()) return 0;
  stats["doHARD"] += 1;
  return scope.more() ? tryHARD() : 0;
}

}  // namespace mxpr
