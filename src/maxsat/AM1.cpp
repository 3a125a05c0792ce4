// At-most-one detection among labels (letters m, G, S, Q): when unit propagation shows that at
// most one of the label literals l1..lk can be true, at least k - 1 of their soft clauses are
// falsified in every solution. A group weight M leaves every member (a member lighter than M flips
// to its complement with the difference), the fixed part becomes removed weight, and one new
// label (~v) with the hard clause (l1, .., lk, v) pays M when none of them is true.
#include <algorithm>
#include <set>
#include <unordered_map>

#include "core/log.hpp"
#include "maxsat/technique_util.hpp"

namespace mxpr {

using namespace tech;

namespace {

// Applies one group; the result is the net number of clauses removed by the weight changes.
int applyGroup(Preprocessor& p, zr::zr_vector<int>& group, int o, bool allowOverlap, bool maxWeightGroups, uint64_t minW,
               uint64_t maxW, std::unordered_map<int, std::set<int>>& conflicts) {
  auto dropConflicts = [&](int q) {
    auto it = conflicts.find(q);
    if (it == conflicts.end()) return;
    it->second.clear();
  };
  const uint64_t M = maxWeightGroups ? maxW : minW;
  int result = 0;
  uint64_t sum = 0;  // no wrap: each member weighs below 2^63 and the objective's sum does too
  for (int q : group) {
    const int c = labelClauseOf(p.instance, q);
    const uint64_t w = p.instance.clauses[c].weight(o);
    sum += w;
    if (!allowOverlap) dropConflicts(q);
    if (w > M) {
      p.instance.clauses[c].setWeight(w - M, o);
      continue;
    }
    dropConflicts(q);
    if (w == M) {
      p.instance.labelMask[q >> 1] &= ~((1u << o) | (1u << (16 + o)));
      p.instance.clauses[c].setWeight(0, o);
      if (p.instance.clauses[c].isWeightless()) {
        p.instance.removeClause(c);
        ++result;
      }
      p.log.removeLabel(1);
      continue;
    }
    // Lighter than the group weight: the member flips; (~q) carries M - w.
    const int nq = q ^ 1;
    const uint64_t diff = M - w;
    const int front = labelClauseOf(p.instance, nq);
    if (front >= 0) {
      p.instance.clauses[front].addWeight(diff, o);
    } else {
      zr::zr_vector<uint64_t> weights(o + 1, 0);
      weights[o] = diff;
      p.instance.addClause({nq}, weights);
      auto& occ = p.instance.litClauses[nq];
      std::swap(occ.front(), occ.back());
      --result;
    }
    p.instance.clauses[c].setWeight(0, o);
    if (p.instance.clauses[c].isWeightless()) {
      p.instance.removeClause(c);
      ++result;
    }
    p.instance.mkLabel(q >> 1, o, 2 - (q & 1));
    p.stats["AM1_litFlips"] += 1;
  }
  const uint64_t k = group.size();
  uint64_t removed = minW * (k - 1);
  if (maxWeightGroups) {
    removed = sum - maxW;
    p.stats["AM1G_extra"] += static_cast<double>(removed - minW * (k - 1));
  }
  p.trace.removeWeight(removed, o);
  zr::zr_vector<int> hard = group;
  std::sort(hard.begin(), hard.end());
  const int v = p.instance.addVar();
  hard.push_back(2 * v);
  p.instance.addClause(hard, {});
  zr::zr_vector<uint64_t> weights(o + 1, 0);
  weights[o] = M;
  p.instance.addClause({2 * v + 1}, weights);
  p.instance.mkLabel(v, o, 2);
  p.log.removeClause(-2);
  return result;
}

}  // namespace

int Preprocessor::doAM1(bool allowOverlap, bool stratify, bool maxWeightGroups) {
  TechniqueScope scope(*this, kAM1);
  if (!scope.more()) return 0;
  stats["doAM1"] += 1;
  prepareSatSolver();
  int result = 0;
  for (int o = 0; o < instance.objectiveCount; ++o) {
    zr::zr_vector<int> labels;
    for (int v = 0; v < instance.varCount; ++v) {
      const uint32_t m = instance.labelMask[v];
      const bool pos = (m >> o) & 1u, neg = (m >> (16 + o)) & 1u;
      if ((!pos && !neg) || instance.isVarRemoved(v)) continue;
      labels.push_back(neg ? 2 * v + 1 : 2 * v);
    }
    if (!scope.more()) continue;
    result += tryAM1(labels, o, allowOverlap, stratify, maxWeightGroups);
  }
  return result;
}

int Preprocessor::tryAM1(zr::zr_vector<int>& labels, int o, bool allowOverlap, bool stratify, bool maxWeightGroups) {
  if (maxWeightGroups) {
    stats["AM1_litFlips"] += 0;
    stats["AM1G_extra"] += 0;
  }
  int result = 0;
  // The weight of a label literal: its soft unit clause stands first in its occurrence list.
  auto weightOf = [&](int l) {
    const int c = labelClauseOf(instance, l);
    return c < 0 ? uint64_t{0} : instance.clauses[c].weight(o);
  };
  std::unordered_map<int, std::set<int>> conflicts;
  auto conflictsOf = [&](int l) -> std::set<int>& { return conflicts[l]; };

  // Phase 1: one probe per label gives the conflict sets; a refuted label is fixed false.
  uint64_t maxWeight = 0;
  zr::zr_vector<int> implied;
  for (int p : labels) {
    maxWeight = std::max(maxWeight, weightOf(p));
    zr::zr_vector<int> as{p};
    if (satSolver->propagate(as, implied, 2) == 0) {
      satSolver->addClause1(p ^ 1);
      result += setVariable(p >> 1, (p & 1) != 0);
      conflicts.erase(p);
      log.removeLabel(1);
      continue;
    }
    for (int x : implied) {
      if (x > p || instance.isVarRemoved(x >> 1)) continue;
      const int q = x ^ 1;
      if (!instance.isLitLabel(q, o)) continue;
      conflictsOf(p).insert(q);
      conflictsOf(q).insert(p);
    }
  }

  // Phase 2: threshold stages; with stratify the heavy labels are grouped first.
  uint64_t threshold = 1;
  if (stratify) threshold = maxWeight / 2;
  auto hasConflicts = [&](int l) {
    auto it = conflicts.find(l);
    return it != conflicts.end() && !it->second.empty();
  };
  while (threshold >= 1) {
    for (int p : labels) {
      if (!hasConflicts(p) || weightOf(p) < threshold) continue;
      zr::zr_vector<int> group{p};
      uint64_t minW = weightOf(p), maxW = minW;
      for (int x : conflicts[p]) {
        if (!hasConflicts(x)) continue;
        const uint64_t wx = weightOf(x);
        if (wx < threshold) continue;
        bool clique = true;
        for (size_t k = 1; k < group.size() && clique; ++k) clique = conflicts[x].count(group[k]) != 0;
        if (!clique) continue;
        group.push_back(x);
        minW = std::min(minW, wx);
        maxW = std::max(maxW, wx);
      }
      if (group.size() < 2) continue;
      // Flips and the new label add up to at most k * M: a group whose weights could then
      // approach the signed range stays as it is (groups of the least weight keep the sum).
      if (maxWeightGroups && static_cast<unsigned __int128>(maxW) * group.size() >= (static_cast<unsigned __int128>(1) << 62)) continue;
      result += applyGroup(*this, group, o, allowOverlap, maxWeightGroups, minW, maxW, conflicts);
    }
    if (threshold == 1) break;
    threshold /= 2;
  }
  log.removeClause(result);
  return result;
}

}  // namespace mxpr
