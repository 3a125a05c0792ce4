// mxpr::ClauseMP: literal edits keep `lits` ascending and `hash` current.
#include "maxsat/mxpr_clause.hpp"

#include <algorithm>

namespace mxpr {

ClauseMP::ClauseMP(const zr::zr_vector<int>& lits_, const zr::zr_vector<uint64_t>& weights_)
    : lits(lits_), weights(weights_) {
  updateHash();
}

// An empty array passes the loop, so clearing the weights is all makeHard needs; an array holding
// nothing but c_hard_weight reports hard too.
bool ClauseMP::isHard() const {
  for (uint64_t w : weights)
    if (w != c_hard_weight) return false;
  return true;
}

void ClauseMP::updateHash() {
  uint64_t h = 0;
  // Codes 3 and 67 share bit 3, so a clear bit proves a literal absent while a set bit proves
  // nothing.
  for (int l : lits) h |= uint64_t{1} << (static_cast<unsigned>(l) & 63u);
  hash = h;
}

void ClauseMP::addLiteral(int lit) {
  lits.insert(std::upper_bound(lits.begin(), lits.end(), lit), lit);
  updateHash();
}

void ClauseMP::removeLiteral(int lit) {
  auto it = std::find(lits.begin(), lits.end(), lit);
  if (it != lits.end()) lits.erase(it);
  updateHash();
}

void ClauseMP::replaceLiteral(int a, int b) {
  const int n = static_cast<int>(lits.size());
  if (a < b) {
    int i = 0;
    while (i < n && lits[i] != a) ++i;
    if (i < n) {
      // Replacing 4 by 9 in {2, 4, 7, 12} slides 7 down and writes 9 after it: {2, 7, 9, 12}. If a
      // is absent, nothing moves.
      while (i + 1 < n && lits[i + 1] <= b) {
        lits[i] = lits[i + 1];
        ++i;
      }
      lits[i] = b;
    }
  } else if (a > b) {
    int i = 0;
    while (i < n && lits[i] <= b) ++i;
    int j = n - 1;
    while (j >= i && lits[j] != a) --j;
    if (j >= i) {
      for (int k = j; k > i; --k) lits[k] = lits[k - 1];
      lits[i] = b;
    }
  }
  updateHash();
}

bool ClauseMP::isWeightless() const {
  // An empty array means hard, not free of cost, and would pass the loop below.
  if (weights.empty()) return false;
  for (uint64_t w : weights)
    if (w != 0) return false;
  return true;
}

void ClauseMP::addWeight(uint64_t w, unsigned objective) {
  // Growing the array of a hard clause makes it soft, with 0 for the objectives below.
  if (objective >= weights.size()) weights.resize(objective + 1, 0);
  weights[objective] += w;
}

void ClauseMP::setWeight(uint64_t w, unsigned objective) {
  if (objective >= weights.size()) weights.resize(objective + 1, 0);
  weights[objective] = w;
}

}  // namespace mxpr
