// Group subsumed label elimination (letter g): a label x of one objective goes when the clauses
// holding its relaxation literal can all be satisfied by the relaxation literals of other labels
// of that objective whose weights sum to at most x's: making x's label literal true and those
// labels' relaxation literals true is never worse. The cover is a bounded hitting-set search.
#include <algorithm>
#include <bit>
#include <set>

#include "core/log.hpp"
#include "maxsat/technique_util.hpp"

namespace mxpr {

using namespace tech;

namespace {

bool labelOfObjectiveOnly(const ProblemInstance& in, int v, int i) {
  const uint32_t m = in.labelMask[v];
  return ((m & 0xFFFFu) | (m >> 16)) == (1u << i);
}

// Hitting-set step: lists from j on, with b weight left. Every list visit costs one step; the
// recursion runs on after a success until its choices or the steps are used up.
void GSLEBT(size_t j, uint64_t b, zr::zr_vector<int>& chosen, const zr::zr_vector<uint64_t>& weights,
            const zr::zr_vector<zr::zr_vector<int>>& lists, bool& found, uint64_t& steps) {
  if (j == lists.size()) {
    found = true;
    return;
  }
  for (;;) {
    if (steps == 0) return;
    --steps;
    bool covered = false;
    for (int k : lists[j])
      if (chosen[k]) {
        covered = true;
        break;
      }
    if (!covered) break;
    if (++j == lists.size()) {
      found = true;
      return;
    }
  }
  for (int k : lists[j]) {
    if (weights[k] > b) continue;
    chosen[k] = 1;
    GSLEBT(j + 1, b - weights[k], chosen, weights, lists, found, steps);
    chosen[k] = 0;
  }
}

bool GSLEtryBackTrack(const zr::zr_vector<zr::zr_vector<int>>& lists, const zr::zr_vector<uint64_t>& weights,
                      uint64_t budget, uint64_t stepLimit, int maxTries) {
  if (lists.empty()) return true;
  zr::zr_vector<int> chosen(weights.size(), 0);
  long tries = maxTries;
  bool found = false;
  for (int k : lists[0]) {
    if (weights[k] > budget) continue;  // too heavy: costs no try
    uint64_t steps = stepLimit;
    chosen[k] = 1;
    GSLEBT(1, budget - weights[k], chosen, weights, lists, found, steps);
    chosen[k] = 0;
    if (found) return true;
    if (--tries < 0) return false;
  }
  return false;
}

// Tests the label whose label literal is ~a in objective i; fixes it and returns 1 when it goes.
int tryGSLE(Preprocessor& p, int a, int i) {
  ProblemInstance& in = p.instance;
  const int x = a >> 1;
  const uint64_t W = in.labelWeight(x, i);
  const zr::zr_vector<int>& occ = in.litClauses[a];
  auto candidate = [&](int t) {
    if (t == a || (t >> 1) == x || !in.isLitLabel(t ^ 1, i)) return false;
    const int y = t >> 1;
    return labelOfObjectiveOnly(in, y, i) && in.labelWeight(y, i) <= W;
  };
  // Quick check: a clause that no label can take over keeps the label.
  for (int c : occ) {
    bool any = false;
    for (int t : in.clauses[c].lits)
      if (candidate(t)) {
        any = true;
        break;
      }
    if (!any) return 0;
  }
  // Cover lists. y's label literal may stand in other clauses only beside x's label literal,
  // which becomes true: y's relaxation can then be made true without breaking them.
  zr::zr_vector<zr::zr_vector<int>> cover;
  for (int c : occ) {
    zr::zr_vector<int> list;
    for (int t : in.clauses[c].lits) {
      if (!candidate(t)) continue;
      const zr::zr_vector<int>& yocc = in.litClauses[t ^ 1];
      bool ok = true;
      for (size_t q = 1; q < yocc.size(); ++q)
        if (!hasLit(in.clauses[yocc[q]].lits, a ^ 1)) {
          ok = false;
          break;
        }
      if (ok) list.push_back(t >> 1);
    }
    if (list.empty()) return 0;
    cover.push_back(std::move(list));
  }
  // Labels that are the only choice of a clause are taken; their weights count once.
  std::set<int> forced;
  uint64_t F = 0;
  for (const auto& list : cover)
    if (list.size() == 1 && forced.insert(list[0]).second) {
      F += in.labelWeight(list[0], i);  // each at most W, so no wrap before the test
      if (F > W) return 0;
    }
  zr::zr_vector<zr::zr_vector<int>> rest;
  uint64_t total = 0;
  for (const auto& list : cover) {
    if (list.size() < 2) continue;
    bool hit = false;
    for (int y : list)
      if (forced.count(y)) {
        hit = true;
        break;
      }
    if (hit) continue;
    total += list.size();
    rest.push_back(list);
  }
  std::stable_sort(rest.begin(), rest.end(), [](const auto& u, const auto& w) { return u.size() < w.size(); });
  if (!rest.empty()) {
    zr::zr_vector<int> vars;
    for (const auto& list : rest) vars.insert(vars.end(), list.begin(), list.end());
    std::sort(vars.begin(), vars.end());
    vars.erase(std::unique(vars.begin(), vars.end()), vars.end());
    zr::zr_vector<uint64_t> weights(vars.size());
    for (size_t k = 0; k < vars.size(); ++k) weights[k] = in.labelWeight(vars[k], i);
    for (auto& list : rest)
      for (int& y : list) y = static_cast<int>(std::lower_bound(vars.begin(), vars.end(), y) - vars.begin());
    // Light labels that cover many of the longer lists come first.
    zr::zr_vector<double> counts(vars.size(), 0.0);
    for (size_t r = rest.size(); r-- > 0;) {
      for (int k : rest[r]) counts[k] += 1.0;
      std::stable_sort(rest[r].begin(), rest[r].end(), [&](int u, int w) {
        return static_cast<double>(weights[u]) / counts[u] < static_cast<double>(weights[w]) / counts[w];
      });
    }
    const uint64_t steps = std::min<uint64_t>(10 * rest.size(), total);
    if (!GSLEtryBackTrack(rest, weights, W - F, steps, p.opt.GSLE_tries)) return 0;
  }
  const uint32_t m = in.labelMask[x];
  const bool positive = ((m >> i) & 1u) && !((m >> (16 + i)) & 1u);
  p.log.removeClause(p.setVariable(x, positive));
  p.log.removeLabel(1);
  return 1;
}

// A label of one polarity whose relaxation literal occurs nowhere is set free of charge;
// otherwise the group test decides. Returns the number of labels gone (0 or 1).
int testLabel(Preprocessor& p, int v, int i, int polarity) {
  ProblemInstance& in = p.instance;
  if (polarity == 1) {
    if (in.litClauses[2 * v + 1].empty()) {
      p.setVariable(v, true);
      return 1;
    }
    return tryGSLE(p, 2 * v + 1, i);
  }
  if (polarity == 2) {
    if (in.litClauses[2 * v].empty()) {
      p.setVariable(v, false);
      return 1;
    }
    return tryGSLE(p, 2 * v, i);
  }
  return tryGSLE(p, 2 * v, i);
}

int polarityIn(const ProblemInstance& in, int v, int i) {
  return static_cast<int>((in.labelMask[v] >> i) & 1u) + 2 * static_cast<int>((in.labelMask[v] >> (16 + i)) & 1u);
}

}  // namespace

int Preprocessor::doGSLE() {
  TechniqueScope scope(*this, kGSLE);
  if (!scope.more()) return 0;
  zr::zr_vector<int> cand = instance.touchedList.getTouchedVariables("GSLE");
  if (log.isTimeLimit() && !cand.empty())
    std::sort(cand.begin(), cand.end(), [&](int x, int y) { return occCount(instance, x) < occCount(instance, y); });
  int count = 0;
  const int skip = opt.skipTechnique;
  if (skip >= 1 && !cand.empty() &&
      static_cast<long>(cand.size()) >= static_cast<long>(skip) * static_cast<long>(opt.skipSkipConstant)) {
    for (int i = 0; i < instance.objectiveCount && scope.more(); ++i)
      for (int k = 0; k < skip; ++k) {
        if (!scope.more()) break;
        const int v = cand[rng.pick_vector_index(cand.size())];
        if (!labelOfObjectiveOnly(instance, v, i) || instance.isVarRemoved(v)) continue;
        count += testLabel(*this, v, i, polarityIn(instance, v, i));
      }
    if (count == 0) return 0;
  }
  for (int v : cand) {
    if (std::popcount(instance.labelMask[v]) != 1 || instance.isVarRemoved(v)) continue;
    if (!scope.more()) break;
    const int i = instance.labelObjective(v);
    if (i < 0) continue;
    count += testLabel(*this, v, i, polarityIn(instance, v, i));
  }
  return count;
}

bool Preprocessor::doGSLE2() {
  zr::zr_vector<int> vars;
  for (int v = 0; v < instance.varCount; ++v)
    if (std::popcount(instance.labelMask[v]) == 1 && !instance.isVarRemoved(v)) vars.push_back(v);
  for (int v : vars) {
    const int i = instance.labelObjective(v);
    if (i < 0) continue;
    const uint32_t m = instance.labelMask[v];
    const bool positive = ((m >> i) & 1u) && !((m >> (16 + i)) & 1u);
    if (tryGSLE(*this, positive ? 2 * v + 1 : 2 * v, i) != 0) {
      ZR_LOGF(error, mxpr, "doGSLE2", "fail GSLE = %d", v + 1);
      return false;
    }
  }
  return true;
}

}  // namespace mxpr
