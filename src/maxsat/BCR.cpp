// Label merging over two-literal clauses (letter c): a hard clause (b, d) of two relaxation
// literals with equal label weights means one of the two weights is always paid; b's label goes,
// its clauses are resolved into d's and the certain weight becomes removed weight.
#include <algorithm>

#include "core/log.hpp"
#include "maxsat/technique_util.hpp"

namespace mxpr {

using namespace tech;

namespace {

// Merges b's label into d's through the two-literal clause bin. Each refusal comes before the
// first removal, so false leaves the instance as it was. Equal label weights are the caller's
// duty.
bool tryBCR(Preprocessor& p, int bin, int b) {
  ProblemInstance& in = p.instance;
  const auto& bl = in.clauses[bin].lits;
  int d = bl[0] == b ? bl[1] : bl[0];
  if (in.litClauses[b].size() < 2 || in.litClauses[d].size() < 2) return false;
  if (in.litClauses[b ^ 1].size() > 1 || in.litClauses[d ^ 1].size() > 1) return false;
  if (in.litClauses[b ^ 1].empty() || in.litClauses[d ^ 1].empty()) return false;
  const size_t limit = in.litClauses[b].size() + in.litClauses[d].size();
  zr::zr_vector<zr::zr_vector<int>> added;
  for (int c : in.litClauses[b]) {
    if (c != bin && hasLit(in.clauses[c].lits, d)) return false;
    if (!in.clauses[c].isHard()) return false;
    for (int e : in.litClauses[d]) {
      if (c == bin || e == bin) continue;
      if (!in.clauses[e].isHard()) return false;
      // Only b is dropped; d stays and now stands for paying the weight twice. With d false, the
      // resolvents force all of b's clause remainders or all of d's to hold, which matches paying
      // just once.
      zr::zr_vector<int> r;
      for (int l : in.clauses[c].lits)
        if (l != b) r.push_back(l);
      for (int l : in.clauses[e].lits) r.push_back(l);
      std::sort(r.begin(), r.end());
      r.erase(std::unique(r.begin(), r.end()), r.end());
      // Complements differ only in the lowest bit, so after sorting they are neighbours, such as 6
      // and 7.
      bool taut = false;
      for (size_t k = 1; k < r.size(); ++k)
        if (r[k] == (r[k - 1] ^ 1)) taut = true;
      if (taut) continue;
      // With 4 occurrences each the limit is 8, while 3 * 3 pairs can give 9 resolvents; the ninth
      // refuses the merge unless a pair was a tautology.
      if (added.size() >= limit) return false;
      added.push_back(std::move(r));
    }
  }
  in.removeClause(in.litClauses[b ^ 1][0]);
  zr::zr_vector<zr::zr_vector<int>> traced;
  const zr::zr_vector<int> bOcc = in.litClauses[b];
  for (int c : bOcc) {
    if (c != bin) traced.push_back(in.clauses[c].lits);
    in.removeClause(c);
    p.log.removeClause(1);
  }
  const zr::zr_vector<int> dOcc = in.litClauses[d];
  for (int c : dOcc) {
    in.removeClause(c);
    p.log.removeClause(1);
  }
  for (auto& r : added) {
    in.addClause(r, {});
    // The negative count sets an added clause against the removed ones, so the log keeps the net
    // change.
    p.log.removeClause(-1);
  }
  p.log.removeLabel(1);
  // b's label clause is already removed, so the equal weight is read from d's.
  p.trace.removeWeight(in.clauses[in.litClauses[d ^ 1][0]].weights);
  p.trace.BCR(b, d, traced);
  return true;
}

// The pair test of label v: true when a merge was made.
bool pairTest(Preprocessor& p, int v) {
  ProblemInstance& in = p.instance;
  int s = labelLiteral(in, v);
  if (s < 0) return false;
  int r = s ^ 1;
  if (in.litClauses[s].size() > 1) return false;
  const zr::zr_vector<int> occ = in.litClauses[r];
  for (int c : occ) {
    if (in.clauseRemoved[c] || in.clauses[c].lits.size() != 2) continue;
    int x = in.clauses[c].lits[0], y = in.clauses[c].lits[1];
    int vx = x >> 1, vy = y >> 1;
    if (vx == vy) continue;
    if (in.labelMask[vx] == 0 || in.labelMask[vy] == 0) continue;
    // Folds the mask's upper 16 bits onto the lower: 0x10000 and 0x1 both give 1 and so match.
    auto objs = [&](int w) { return (in.labelMask[w] | (in.labelMask[w] >> 16)) & 0xFFFFu; };
    if (objs(vx) != objs(vy)) continue;
    if (labelLiteral(in, vx) != (x ^ 1) || labelLiteral(in, vy) != (y ^ 1)) continue;
    if (labelClauseOf(in, x ^ 1) < 0 || labelClauseOf(in, y ^ 1) < 0) continue;
    if (!in.wEqual(in.labelLitWeights(x ^ 1), in.labelLitWeights(y ^ 1))) continue;
    // Stops at the first merge, since occ and the checks above describe the clauses before it.
    if (tryBCR(p, c, r)) return true;
  }
  return false;
}

bool isLiveLabel(const ProblemInstance& in, int v) {
  return in.labelMask[v] != 0 && occCount(in, v) != 0;
}

}  // namespace

int Preprocessor::doBCR() {
  TechniqueScope scope(*this, kBCR);
  if (!scope.more()) return 0;
  zr::zr_vector<int> cand = instance.touchedList.getTouchedVariables("BCR");
  // Under a time limit, variables with few occurrences go first.
  if (log.isTimeLimit())
    std::sort(cand.begin(), cand.end(), [&](int x, int y) { return occCount(instance, x) < occCount(instance, y); });
  int count = 0;
  for (int v : cand) {
    // Tested at each turn because an earlier merge may have removed this label.
    if (!isLiveLabel(instance, v) || instance.slabelPolarity(v) == 0) continue;
    if (!scope.more()) break;
    if (pairTest(*this, v)) ++count;
  }
  return count;
}

// Tries all variables, not just touched ones, and returns true when no merge is left. A merge it
// finds is really carried out before false is returned.
bool Preprocessor::doBCR2() {
  for (int v = 0; v < instance.varCount; ++v) {
    if (!isLiveLabel(instance, v)) continue;
    int pol = instance.slabelPolarity(v);
    if (pol == 0) {
      ZR_LOGF(error, mxpr, "doBCR2", "Failed slabelPolarity = %d, index = %d", pol, v);
      return false;
    }
    if (pairTest(*this, v)) {
      ZR_LOGF(error, mxpr, "doBCR2", "Failed BCR! Index = %d", v);
      return false;
    }
  }
  return true;
}

}  // namespace mxpr
