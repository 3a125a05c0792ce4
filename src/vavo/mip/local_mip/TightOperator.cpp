// The step operations shared by the moves: applying a change, the tight change of one record,
// the weighted score of a change, the candidate lists with their sampling and selection, and the
// record weights.
#include <cmath>
#include <limits>

#include "vavo/mip/local_mip/LocalMIP.hpp"

namespace vavo {

namespace {
// From this magnitude on a double has no fractional part, so rounding would change nothing.
constexpr double kTwoTo52 = 4503599627370496.0;
}

void local_mip::ApplyMove(size_t var, double delta) {
  const model_var& mv = modelVarUtil->varSet[var];
  local_var& lv = localVarUtil.varSet[var];
  // The new value must be in place before the sums below, which read it.
  lv.nowValue += delta;
  const double tol = settings->feasibility_tol;
  for (size_t k = 0; k < mv.termNum; ++k) {
    const size_t c = mv.conIdxSet[k];
    const model_con& mc = modelConUtil->conSet[c];
    local_con& lc = localConUtil.conSet[c];
    // From scratch: no drift of an incremental sum over a long search.
    double s = 0;
    for (size_t t = 0; t < mc.termNum; ++t) s += mc.coeffSet[t] * localVarUtil.varSet[mc.varIdxSet[t]].nowValue;
    // The objective gets its new left side too but never enters the violated list. SAT() still
    // sees the old left side here, which is why lhs is assigned last.
    if (c != 0) {
      const bool wasSat = lc.SAT();
      const bool nowSat = tol + lc.rhs > s;
      if (wasSat && !nowSat)
        localConUtil.insertUnsat(c);
      else if (!wasSat && nowSat)
        localConUtil.RemoveUnsat(c);
    }
    lc.lhs = s;
  }
  // The first step at which the opposite direction is allowed again: step 100 with base 3,
  // variation 10 and a pick of 4 gives 107.
  const size_t tenure = curStep + tabuBase + (tabuVariation > 0 ? Pick(tabuVariation) : 0);
  if (delta > 0) {
    lv.lastIncStep = curStep;
    lv.allowDecStep = tenure;
  } else {
    lv.lastDecStep = curStep;
    lv.allowIncStep = tenure;
  }
}

// Computes the change that brings the record's left side to its right side. delta is written even
// when the result is false, which means that the new value would leave the variable's bounds.
bool local_mip::TightDelta(const local_con& lc, const model_con& mc, size_t pos, double& delta) const {
  const double a = mc.coeffSet[pos];
  const model_var& mv = modelVarUtil->varSet[mc.varIdxSet[pos]];
  double d = -((lc.lhs - lc.rhs) / a);
  // Rounds towards the satisfied side: with a = 2, lhs = 11 and rhs = 6, -2.5 becomes -3 and lhs
  // ends at 5; with a = -2, 2.5 becomes 3, again giving 5.
  if (mv.type != var_type::Real && std::fabs(d) < kTwoTo52) d = a > 0 ? std::floor(d) : std::ceil(d);
  delta = d;
  return mv.InBound(localVarUtil.varSet[mc.varIdxSet[pos]].nowValue + d);
}

// Scores a change without applying it. The tie-breaker goes to the member subscore, which the next
// call overwrites.
int64_t local_mip::TightScore(const model_var& var, double delta) {
  int64_t score = 0;
  int64_t sub = 0;
  const double tol = settings->feasibility_tol;
  for (size_t k = 0; k < var.termNum; ++k) {
    const size_t c = var.conIdxSet[k];
    const local_con& lc = localConUtil.conSet[c];
    const double a = modelConUtil->conSet[c].coeffSet[var.posInCon[k]];
    const double L = lc.lhs, R = lc.rhs;
    const double after = a * delta + L;
    const int64_t w = static_cast<int64_t>(lc.weight);
    if (c > 0) {
      const bool wasSat = lc.SAT();
      const bool nowSat = R + tol > after;
      // A constraint that stays violated counts half its weight, by direction: weight 5 gives 2 or
      // -2, weight 1 gives 0.
      if (!wasSat && nowSat)
        score += w;
      else if (wasSat && !nowSat)
        score -= w;
      else if (!wasSat)
        score += after < L ? w / 2 : -(w / 2);
      // The subscore rewards constraints with slack beyond the tolerance, not merely satisfied
      // ones.
      const bool wasSlack = L < R - tol, nowSlack = after < R - tol;
      if (wasSlack && !nowSlack)
        sub -= w;
      else if (!wasSlack && nowSlack)
        sub += w;
    } else if (isFoundFeasible) {
      // The objective counts only once a feasible point is known; its subscore tells whether the
      // change crosses the cut-off in rhs.
      score += after < L ? w : -w;
      const bool wasBelow = L < R, nowBelow = after < R;
      if (wasBelow && !nowBelow)
        sub -= w;
      else if (!wasBelow && nowBelow)
        sub += w;
    }
  }
  subscore = sub;
  return score;
}

void local_mip::AddCandidates(size_t c, Side side, Tabu tabu) {
  const model_con& mc = modelConUtil->conSet[c];
  const local_con& lc = localConUtil.conSet[c];
  const double tol = settings->feasibility_tol;
  for (size_t p = 0; p < mc.termNum; ++p) {
    const size_t v = mc.varIdxSet[p];
    const model_var& mv = modelVarUtil->varSet[v];
    const local_var& lv = localVarUtil.varSet[v];
    double d;
    // When the tight value is out of bounds, the variable goes to the bound on that side. At value
    // 4 with lower bound 0, a wanted change of -6 becomes -4.
    if (!TightDelta(lc, mc, p, d)) {
      const bool lower = (mc.coeffSet[p] > 0) == (side == Side::Unsat);
      d = (lower ? mv.lowerBound : mv.upperBound) - lv.nowValue;
    }
    // Allow respects the full tabu tenure; the other mode bars only undoing a change made in the
    // step just before.
    if (tabu == Tabu::Allow) {
      if ((d < 0 && curStep < lv.allowDecStep) || (d > 0 && curStep < lv.allowIncStep)) continue;
    } else {
      if ((d < 0 && curStep == lv.lastIncStep + 1) || (d > 0 && curStep == lv.lastDecStep + 1)) continue;
    }
    if (tol > std::fabs(d)) continue;
    localVarUtil.tempVarIdxs.push_back(v);
    localVarUtil.tempDeltas.push_back(d);
  }
}

// A partial shuffle: the first m entries become a random sample without repetition. Both lists are
// swapped alike to keep each variable with its change.
size_t local_mip::SampleCandidates(size_t m) {
  std::vector<size_t>& vars = localVarUtil.tempVarIdxs;
  std::vector<double>& deltas = localVarUtil.tempDeltas;
  const size_t n = vars.size();
  if (m >= n) return n;
  for (size_t k = 0; k < m; ++k) {
    const size_t j = k + Pick(n - k);
    std::swap(vars[k], vars[j]);
    std::swap(deltas[k], deltas[j]);
  }
  return m;
}

size_t local_mip::SelectCandidate(size_t n, int64_t startScore, std::vector<bool>* scoreTable,
                                  std::vector<size_t>* visited, int64_t& bestScore) {
  bestScore = startScore;
  int64_t bestSub = std::numeric_limits<int64_t>::min() + 1;
  size_t best = kLmNone;
  for (size_t k = 0; k < n; ++k) {
    const size_t v = localVarUtil.tempVarIdxs[k];
    const model_var& mv = modelVarUtil->varSet[v];
    // A binary's only non-zero change within its bounds is the flip, so further candidates for it
    // would score the same. visited must be given whenever scoreTable is.
    if (scoreTable != nullptr && mv.type == var_type::Binary) {
      if ((*scoreTable)[v]) continue;
      (*scoreTable)[v] = true;
      visited->push_back(v);
    }
    const int64_t s = TightScore(mv, localVarUtil.tempDeltas[k]);
    if (s > bestScore || (s == bestScore && subscore > bestSub)) {
      best = k;
      bestScore = s;
      bestSub = subscore;
    }
  }
  return best;
}

// Violated constraints gain weight; with none violated the objective does, provided a feasible
// point was found.
void local_mip::UpdateWeight() {
  if (!localConUtil.unsatConIdxs.empty()) {
    for (size_t c : localConUtil.unsatConIdxs) ++localConUtil.conSet[c].weight;
  } else if (isFoundFeasible) {
    ++localConUtil.conSet[0].weight;
  }
}

// Covers the objective as well. At weight 0 a record no longer affects scores, and the guard keeps
// the unsigned weight from wrapping.
void local_mip::SmoothWeight() {
  for (local_con& lc : localConUtil.conSet)
    if (lc.SAT() && lc.weight > 0) --lc.weight;
}

}  // namespace vavo
