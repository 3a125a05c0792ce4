// A domain's propagation over the cuts of one cut pool: incremental minimum activities over the
// pool's column lists, capacity thresholds and the queue of cuts worth propagating.
#include <algorithm>
#include <cmath>

#include "vavo/mip/HgCutPool.hpp"
#include "vavo/mip/HgDomain.hpp"
#include "vavo/mip/HgMipSolver.hpp"

namespace vavo {

namespace {

// Entry term of a cut entry for the capacity threshold (not a number for a continuous column with
// an infinite bound: it then leaves any maximum unchanged).
inline double entryTerm(bool continuous, double lower, double upper, double a, double feastol) {
  const double width = upper - lower;
  const double margin = continuous ? std::max(1000.0 * feastol, 0.3 * width) : feastol;
  return (width - margin) * std::fabs(a);
}

inline double maxKeepNan(double threshold, double term) { return term > threshold ? term : threshold; }

}  // namespace

HgDomain::CutpoolPropagation::CutpoolPropagation(int number, HgDomain* dom, HgCutPool& pool)
    : poolNumber(number), domain(dom), cutPool(&pool) {
  pool.propagators.push_back(this);
}

HgDomain::CutpoolPropagation::CutpoolPropagation(const CutpoolPropagation& o)
    : poolNumber(o.poolNumber),
      domain(o.domain),
      cutPool(o.cutPool),
      cutActivity(o.cutActivity),
      cutInfCount(o.cutInfCount),
      cutFlags(o.cutFlags),
      cutQueue(o.cutQueue),
      cutCapacityThreshold(o.cutCapacityThreshold) {
  cutPool->propagators.push_back(this);
}

HgDomain::CutpoolPropagation::~CutpoolPropagation() {
  std::vector<CutpoolPropagation*>& list = cutPool->propagators;
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if (*it == this) {
      list.erase(std::next(it).base());
      break;
    }
}

void HgDomain::CutpoolPropagation::cutAdded(int cut, bool propagate) {
  if (!propagate && !domain->isGlobalDomain()) return;
  if (cut >= static_cast<int>(cutActivity.size())) {
    cutActivity.resize(cut + 1, HgCDouble(0.0));
    cutInfCount.resize(cut + 1, 0);
    cutFlags.resize(cut + 1, kDeleted);
    cutCapacityThreshold.resize(cut + 1, 0.0);
  }
  cutFlags[cut] &= static_cast<uint8_t>(~kDeleted);
  const HgDynamicRowMatrix& m = cutPool->cutMatrix;
  const int start = m.rowStart(cut), end = m.rowEnd(cut);
  domain->computeMinActivity(start, end, m.entryColumn.data(), m.entryValue.data(), cutInfCount[cut],
                             cutActivity[cut]);
  if (propagate) {
    recomputeCapacityThreshold(cut);
    markPropagateCut(cut);
  }
}

void HgDomain::CutpoolPropagation::cutDeleted(int cut, bool onlyForPropagation) {
  if (onlyForPropagation && domain->isGlobalDomain()) return;
  if (cut < static_cast<int>(cutFlags.size())) cutFlags[cut] |= kDeleted;
}

void HgDomain::CutpoolPropagation::recomputeCapacityThreshold(int cut) {
  const HgDynamicRowMatrix& m = cutPool->cutMatrix;
  const double feastol = domain->feastol();
  const HgLp& model = *domain->mipsolver->model;
  double threshold = -feastol;
  for (int i = m.rowStart(cut); i < m.rowEnd(cut); ++i) {
    const int col = m.entryColumn[i];
    const double l = domain->colLower[col], u = domain->colUpper[col];
    if (l == u) continue;
    const bool continuous = model.integrality_.empty() || model.integrality_[col] == HgVarType::kContinuous;
    threshold = std::max(feastol, maxKeepNan(threshold, entryTerm(continuous, l, u, m.entryValue[i], feastol)));
  }
  cutCapacityThreshold[cut] = threshold;
}

void HgDomain::CutpoolPropagation::markPropagateCut(int cut) {
  if (cut >= static_cast<int>(cutFlags.size()) || cutFlags[cut] != 0) return;
  const double slack = cutPool->cutRhs[cut] - static_cast<double>(cutActivity[cut]);
  if (cutInfCount[cut] == 1 || cutCapacityThreshold[cut] >= slack) {
    cutQueue.push_back(cut);
    cutFlags[cut] |= kQueued;
  }
}

namespace {

// Change of a cut's minimum contribution when a bound moves from `from` to `to`; `infinity` is the
// infinite value of that side.
inline HgCDouble contributionDelta(double a, double from, double to, double infinity, int& ninf) {
  if (from == infinity) {
    --ninf;
    return HgCDouble(a) * to;
  }
  if (to == infinity) {
    ++ninf;
    return HgCDouble(-a) * from;
  }
  return (HgCDouble(to) - from) * a;
}

}  // namespace

// One bound change: the entries whose minimum contribution moves are those of `moving` (head and
// links), the others only raise their thresholds when the bound was relaxed.
template <bool kLower>
void HgDomain::CutpoolPropagation::updateActivity(int column, double oldBound, double newBound) {
  const HgDynamicRowMatrix& m = cutPool->cutMatrix;
  if (m.positiveHead.empty()) return;
  const int numTracked = static_cast<int>(cutActivity.size());
  const std::vector<int>& otherNext = kLower ? m.nextNegative : m.nextPositive;
  const std::vector<int>& moveNext = kLower ? m.nextPositive : m.nextNegative;
  const int otherHead = kLower ? m.negativeHead[column] : m.positiveHead[column];
  const int moveHead = kLower ? m.positiveHead[column] : m.negativeHead[column];
  const double infinity = kLower ? -kHgInf : kHgInf;
  const bool relaxed = kLower ? oldBound > newBound : oldBound < newBound;
  auto raiseThreshold = [&](double a, double& threshold) {
    if (kLower)
      domain->updateThresholdLbChange(column, newBound, a, threshold);
    else
      domain->updateThresholdUbChange(column, newBound, a, threshold);
  };
  if (relaxed)
    for (int i = otherHead; i != -1; i = otherNext[i]) {
      const int c = m.entryRow[i];
      if (c < numTracked) raiseThreshold(m.entryValue[i], cutCapacityThreshold[c]);
    }
  const double feastol = domain->feastol();
  for (int i = moveHead; i != -1; i = moveNext[i]) {
    const int c = m.entryRow[i];
    if (c >= numTracked) continue;
    const double a = m.entryValue[i];
    const HgCDouble d = contributionDelta(a, oldBound, newBound, infinity, cutInfCount[c]);
    cutActivity[c] += d;
    if (static_cast<double>(d) <= 0) {
      raiseThreshold(a, cutCapacityThreshold[c]);
      continue;
    }
    if (cutInfCount[c] == 0 && static_cast<double>(cutActivity[c] - cutPool->cutRhs[c]) > feastol) {
      domain->infeasible = true;
      domain->infeasibleReason = Reason::cut(poolNumber, c);
      domain->infeasibleStackPos = static_cast<int>(domain->domainChangeStack.size());
      break;
    }
    markPropagateCut(c);
  }
  if (!domain->infeasible) return;
  // The walk stopped at the reason's cut only when the reason is this pool's: a reason left by
  // another pool's propagator names a cut of that pool, and stopping at this pool's cut of the same
  // number would leave the later changes of this walk in place.
  const int stopCut = domain->infeasibleReason.type == poolNumber ? domain->infeasibleReason.index : -1;
  for (int i = moveHead; i != -1; i = moveNext[i]) {
    const int c = m.entryRow[i];
    if (c < numTracked) cutActivity[c] += contributionDelta(m.entryValue[i], newBound, oldBound, infinity, cutInfCount[c]);
    if (c == stopCut) break;
  }
}

void HgDomain::CutpoolPropagation::updateActivityLbChange(int column, double oldBound, double newBound) {
  updateActivity<true>(column, oldBound, newBound);
}

void HgDomain::CutpoolPropagation::updateActivityUbChange(int column, double oldBound, double newBound) {
  updateActivity<false>(column, oldBound, newBound);
}

double HgDomain::getMinCutActivity(const HgCutPool& pool, int cut) const {
  for (const CutpoolPropagation& p : cutPoolPropagators) {
    if (p.cutPool != &pool) continue;
    if (cut < static_cast<int>(p.cutFlags.size()) && (p.cutFlags[cut] & CutpoolPropagation::kDeleted) == 0 &&
        p.cutInfCount[cut] == 0)
      return static_cast<double>(p.cutActivity[cut]);
    return -kHgInf;
  }
  return -kHgInf;
}

}  // namespace vavo
