// Group subsumed label elimination (letter g): a label x of one objective goes when the clauses
// holding ~lx are covered by the relaxation literals of other labels of that objective whose
// weights sum to at most x's: lx true with those labels false is never worse.
#include <algorithm>

#include "core/log.hpp"
#include "maxsat/technique_util.hpp"

namespace mxpr {

using namespace tech;

namespace {

uint64_t satAdd(uint64_t a, uint64_t b) { return a > c_hard_weight - b ? c_hard_weight : a + b; }

// Label literal of a label of objective o only that stands in nothing but its soft unit; -1 otherwise.
int coverLabel(const ProblemInstance& in, int relax, int o) {
  int ly = relax ^ 1;
  int y = ly >> 1;
  uint32_t m = in.labelMask[y];
  if (((m | (m >> 16)) & 0xFFFFu) != (1u << o)) return -1;
  if (labelLiteral(in, y) != ly || labelClauseOf(in, ly) < 0 || in.litClauses[ly].size() != 1) return -1;
  return ly;
}

int tryGSLE(Preprocessor& p, int v) {
  ProblemInstance& in = p.instance;
  if (in.isVarRemoved(v)) return 0;
  int o = in.labelObjective(v);
  if (o < 0) return 0;
  int lx = labelLiteral(in, v);
  if (lx < 0 || labelClauseOf(in, lx) < 0) return 0;
  const uint64_t wx = in.labelWeight(v, o);
  const zr::zr_vector<int> rel = in.litClauses[lx ^ 1];
  if (rel.empty()) return fixLiteral(p, lx) + 1;
  // Greedy cover, cheapest weight per newly covered clause first; a few restarts that forbid
  // the first pick of the previous try.
  zr::zr_vector<int> banned;
  for (int attempt = 0; attempt < std::max(1, p.opt.GSLE_tries); ++attempt) {
    std::vector<char> covered(rel.size(), 0);
    size_t left = rel.size();
    uint64_t total = 0;
    int firstPick = -1;
    while (left > 0) {
      int bestLit = -1;
      double bestRatio = 0;
      for (size_t i = 0; i < rel.size(); ++i) {
        if (covered[i]) continue;
        bool coverable = false;
        for (int m : in.clauses[rel[i]].lits) {
          if ((m >> 1) == v) continue;
          int ly = coverLabel(in, m, o);
          if (ly < 0 || std::find(banned.begin(), banned.end(), ly) != banned.end()) continue;
          coverable = true;
          size_t gain = 0;
          for (size_t j = 0; j < rel.size(); ++j)
            if (!covered[j] && hasLit(in.clauses[rel[j]].lits, m)) ++gain;
          double ratio = static_cast<double>(in.labelWeight(ly >> 1, o)) / static_cast<double>(gain);
          if (bestLit < 0 || ratio < bestRatio) {
            bestLit = ly;
            bestRatio = ratio;
          }
        }
        if (!coverable) return 0;  // a clause nobody can cover
      }
      if (firstPick < 0) firstPick = bestLit;
      total = satAdd(total, in.labelWeight(bestLit >> 1, o));
      if (total > wx) break;
      for (size_t j = 0; j < rel.size(); ++j)
        if (!covered[j] && hasLit(in.clauses[rel[j]].lits, bestLit ^ 1)) {
          covered[j] = 1;
          --left;
        }
    }
    if (left == 0 && total <= wx) return fixLiteral(p, lx) + 1;
    if (firstPick < 0) return 0;
    banned.push_back(firstPick);
  }
  return 0;
}

}  // namespace

int Preprocessor::doGSLE() {
  TechniqueScope scope(*this, kGSLE);
  if (!scope.more()) return 0;
  zr::zr_vector<int> cand = instance.touchedList.getTouchedVariables("GSLE");
  if (log.isTimeLimit())
    std::sort(cand.begin(), cand.end(), [&](int x, int y) { return occCount(instance, x) < occCount(instance, y); });
  int count = 0;
  const int skip = opt.skipTechnique;
  if (skip > 0 && cand.size() >= static_cast<size_t>(skip) * static_cast<size_t>(std::max(0, opt.skipSkipConstant))) {
    for (int k = 0; k < skip && scope.more(); ++k)
      if (tryGSLE(*this, cand[rng.pick_vector_index(cand.size())]) > 0) ++count;
    if (count == 0) return 0;
  }
  for (int v : cand) {
    if (!scope.more()) break;
    if (tryGSLE(*this, v) > 0) ++count;
  }
  return count;
}

bool Preprocessor::doGSLE2() {
  for (int v = 0; v < instance.varCount; ++v)
    if (tryGSLE(*this, v) != 0) {
      ZR_LOGF(error, mxpr, "doGSLE2", "fail GSLE = %d", v + 1);
      return false;
    }
  return true;
}

}  // namespace mxpr
