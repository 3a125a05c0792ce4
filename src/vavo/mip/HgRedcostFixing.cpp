// Reduced-cost fixing at the root (lurking bounds) and at search nodes.
#include "vavo/mip/HgRedcostFixing.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "vavo/mip/HgIntegers.hpp"
#include "vavo/mip/HgLpRelaxation.hpp"
#include "vavo/mip/HgMipSolver.hpp"

namespace vavo {

namespace {

// A bound used as the start of the sampled range must be finite and fit 32 bits.
bool usableBound(double b) {
  return std::isfinite(b) && b >= static_cast<double>(std::numeric_limits<int>::min()) &&
         b <= static_cast<double>(std::numeric_limits<int>::max());
}

}  // namespace

// Records lurking bounds: an entry (k, v) means that bound v holds once the upper limit is at or
// below k. Positive reduced costs yield upper bounds, negative ones lower bounds. Entries are kept
// so that a larger k goes with a weaker bound.
void HgRedcostFixing::addRootRedcost(const HgMipSolver& mipsolver, const std::vector<double>& reducedCosts,
                                     double lpObjective) {
  HgMipSolverData& mipdata = *mipsolver.mipData;
  const int numCol = mipsolver.model->num_col_;
  // Sized before the early return, because propagateRootRedcost() indexes the maps by column as
  // soon as they are not empty. Resizing keeps entries from earlier calls, and new ones compete
  // with them below.
  lurkingLower.resize(numCol);
  lurkingUpper.resize(numCol);
  // A root LP solved as an empty model hands out no duals: there is no reduced cost to record.
  if (reducedCosts.size() < static_cast<size_t>(numCol)) return;
  mipdata.lpRelaxation.computeBasicDegenerateDuals(mipdata.feasibilityTolerance, nullptr);
  const double feastol = mipdata.feasibilityTolerance;
  const HgDomain& dom = mipdata.domain;
  // The more wide columns there are, the fewer values are sampled in each. Up to n = 319, K stays
  // 1024; n = 400 gives n / 10 = 40, e = 6, w = 9 and K = 512; from n = 5120 on, K is 32.
  int64_t n = 0;
  for (int j : mipdata.integerCols)
    if (dom.colUpper[j] - dom.colLower[j] >= 512.0 && std::fabs(reducedCosts[j]) > feastol) ++n;
  int e = 0;
  std::frexp(static_cast<double>(n / 10), &e);
  int w = 10;
  int64_t K = 1024;
  if (e > 5) {
    e = std::min(e, 10);
    w = 15 - e;
    K = int64_t{1} << w;
  }
  const double dualBound = mipdata.lowerBound;
  for (int j : mipdata.integerCols) {
    const double c = reducedCosts[j];
    const double lb = dom.colLower[j], ub = dom.colUpper[j];
    if (c > feastol) {
      auto& map = lurkingUpper[j];
      if (std::isinf(c)) {
        lurkingLower[j].clear();
        map.clear();
        if (usableBound(lb)) map.emplace(-kHgInf, static_cast<int>(lb));
        continue;
      }
      if (!usableBound(lb)) continue;
      const int64_t L = static_cast<int64_t>(lb);
      int64_t T;
      // Without an upper bound the range ends K above lb. A finite one ends it at ub - 1, since ub
      // itself would tighten nothing.
      if (ub > std::numeric_limits<double>::max())
        T = L + K;
      else if (usableBound(ub))
        T = static_cast<int64_t>(ub) - 1;
      else
        continue;
      // The step is rounded up so that about K values at most are tried: T - L = 5000 with K =
      // 1024 gives 6023 >> 10 = 5.
      const int64_t d = T - L <= K ? 1 : (T - L + K - 1) >> w;
      // The bound v holds once every point with x >= v + 1 is cut off: the cutoff counts one unit
      // above v whatever the sampling step (with the step, x <= 0 was claimed while x = 1 still
      // lay below the cutoff).
      for (int64_t v = L; v <= T; v += d) {
        // Moving x from L to v + 1 raises the LP bound by (v + 1 - L) * c. With L = 0, c = 2,
        // lpObjective = 100 and v = 3 that is 108; the 10 * feastol puts k just below, so the
        // bound is claimed slightly late, not early.
        const double k = (static_cast<double>(v - L + 1) - 10 * feastol) * c + lpObjective;
        // Such an entry would need an upper limit down at the dual bound, so it is not worth
        // storing.
        if (dualBound + feastol > k) continue;
        auto it = map.lower_bound(k);
        bool dominated = false;
        // Entries with a higher key apply earlier as the upper limit falls. If one of them has a
        // bound below v + d, the new entry would gain less than one step and is dropped.
        for (auto jt = it; jt != map.end(); ++jt)
          if (jt->second < v + d) {
            dominated = true;
            break;
          }
        if (dominated) continue;
        auto ins = map.emplace_hint(it, k, static_cast<int>(v));
        // Entries with a lower key but no tighter bound have become useless. Together with the
        // test above, this makes bounds strictly increase with the key.
        for (auto jt = map.begin(); jt != ins;) {
          if (jt->second >= v)
            jt = map.erase(jt);
          else
            ++jt;
        }
      }
    } else if (c < -feastol) {
      auto& map = lurkingLower[j];
      if (std::isinf(c)) {
        lurkingUpper[j].clear();
        map.clear();
        if (usableBound(ub)) map.emplace(-kHgInf, static_cast<int>(ub));
        continue;
      }
      if (!usableBound(ub)) continue;
      const int64_t H = static_cast<int64_t>(ub);
      int64_t B;
      if (lb < -std::numeric_limits<double>::max())
        B = H - K;
      else if (usableBound(lb))
        B = static_cast<int64_t>(lb) + 1;
      else
        continue;
      const int64_t d = H - B <= K ? 1 : (H - B + K - 1) >> w;
      for (int64_t v = H; v >= B; v -= d) {
        // Mirror of the upper case, with both factors negative. For H = 10, c = -3, lpObjective =
        // 50 and v = 8, k is just below 59, the LP bound at x = 7.
        const double k = (static_cast<double>(v - H - 1) + 10 * feastol) * c + lpObjective;
        if (dualBound + feastol > k) continue;
        auto it = map.lower_bound(k);
        bool dominated = false;
        for (auto jt = it; jt != map.end(); ++jt)
          if (jt->second > v - d) {
            dominated = true;
            break;
          }
        if (dominated) continue;
        auto ins = map.emplace_hint(it, k, static_cast<int>(v));
        // Here a useful entry with a lower key needs a larger bound, so bounds strictly decrease
        // as the key grows.
        for (auto jt = map.begin(); jt != ins;) {
          if (jt->second <= v)
            jt = map.erase(jt);
          else
            ++jt;
        }
      }
    }
  }
}

// Applies the lurking bounds that the current upper limit unlocks to the global domain, then
// propagates once for all columns. Applied entries stay stored; those with a key at or below the
// dual bound are erased. It stops as soon as the domain is infeasible.
void HgRedcostFixing::propagateRootRedcost(const HgMipSolver& mipsolver) {
  if (lurkingLower.empty()) return;
  HgMipSolverData& mipdata = *mipsolver.mipData;
  HgDomain& dom = mipdata.domain;
  const double U = mipdata.upperLimit;
  const double dualBound = mipdata.lowerBound;
  for (int j : mipdata.integerCols) {
    auto& lower = lurkingLower[j];
    auto& upper = lurkingUpper[j];
    lower.erase(lower.begin(), lower.upper_bound(dualBound));
    upper.erase(upper.begin(), upper.upper_bound(dualBound));
    // By the order kept in addRootRedcost(), the first entry from U on has the tightest bound.
    for (auto it = lower.lower_bound(U); it != lower.end(); ++it) {
      if (it->second > dom.colLower[j]) {
        dom.changeBound(HgDomainChange{static_cast<double>(it->second), j, HgBoundType::kLower},
                        HgDomain::Reason::unspecified());
        if (dom.infeasible) return;
      }
    }
    for (auto it = upper.lower_bound(U); it != upper.end(); ++it) {
      if (it->second < dom.colUpper[j]) {
        dom.changeBound(HgDomainChange{static_cast<double>(it->second), j, HgBoundType::kUpper},
                        HgDomain::Reason::unspecified());
        if (dom.infeasible) return;
      }
    }
  }
  dom.propagate();
}

// Lists the stored bounds that are tighter than the global ones and leaves the domain unchanged.
// The first member of a pair is the upper limit at or below which the change holds.
std::vector<std::pair<double, HgDomainChange>> HgRedcostFixing::getLurkingBounds(const HgMipSolver& mipsolver) const {
  std::vector<std::pair<double, HgDomainChange>> result;
  if (lurkingLower.empty()) return result;
  const HgMipSolverData& mipdata = *mipsolver.mipData;
  const HgDomain& dom = mipdata.domain;
  for (int j : mipdata.integerCols) {
    for (const auto& [k, v] : lurkingLower[j])
      if (v > dom.colLower[j]) result.emplace_back(k, HgDomainChange{static_cast<double>(v), j, HgBoundType::kLower});
    for (const auto& [k, v] : lurkingUpper[j])
      if (v < dom.colUpper[j]) result.emplace_back(k, HgDomainChange{static_cast<double>(v), j, HgBoundType::kUpper});
  }
  return result;
}

// Moving a column off its bound by t raises the LP bound by |c| * t, which may not exceed the gap
// G to the upper limit; this yields new local bounds. Changes to binaries are held back so that
// conflicts can be learned from them first, while the others are applied at once without a reason.
void HgRedcostFixing::propagateRedCost(const HgMipSolver& mipsolver, HgDomain& localDomain, const HgLpRelaxation& lp) {
  HgMipSolverData& mipdata = *mipsolver.mipData;
  const double feastol = mipdata.feasibilityTolerance;
  const HgCDouble G = HgCDouble(mipdata.upperLimit) - lp.objectiveValue;
  const double Gd = static_cast<double>(G);
  // Skipping smaller reduced costs keeps |G / c| below 1 / smallValueTolerance.
  const double tau = std::max(Gd * mipdata.smallValueTolerance, 10 * feastol);
  const HgLp& model = *mipsolver.model;
  const std::vector<double>& duals = lp.getSolution().col_dual;
  std::vector<HgDomainChange> deferred;
  deferred.reserve(mipdata.integerCols.size());
  for (int j : mipdata.integerCols) {
    const double l = localDomain.colLower[j], u = localDomain.colUpper[j];
    if (l == u) continue;
    const double c = duals[j];
    if (std::fabs(c) <= tau) continue;
    const bool binary = model.integrality_[j] != HgVarType::kContinuous && mipdata.domain.colLower[j] == 0.0 &&
                        mipdata.domain.colUpper[j] == 1.0;
    if ((u - l) * c > Gd) {
      // With l = 0, u = 10, c = 3 and G = 14 this is floor(4.67) = 4, as x = 5 would cost 15. The
      // feastol keeps a quotient just under an integer from losing a whole unit.
      const double nu = static_cast<double>(hgFloor(G / c + l + feastol));
      if (nu >= u) continue;
      if (binary) {
        deferred.push_back(HgDomainChange{nu, j, HgBoundType::kUpper});
      } else {
        localDomain.changeBound(HgDomainChange{nu, j, HgBoundType::kUpper}, HgDomain::Reason::unspecified());
        if (localDomain.infeasible) return;
      }
    } else if ((u - l) * c < -Gd) {
      // c is negative here, so G / c is subtracted from u: with u = 10, c = -3 and G = 14,
      // ceil(5.33) = 6.
      const double nl = static_cast<double>(hgCeil(G / c + u - feastol));
      if (l >= nl) continue;
      if (binary) {
        deferred.push_back(HgDomainChange{nl, j, HgBoundType::kLower});
      } else {
        localDomain.changeBound(HgDomainChange{nl, j, HgBoundType::kLower}, HgDomain::Reason::unspecified());
        if (localDomain.infeasible) return;
      }
    }
  }
  // Without changes to binaries the method ends here, before any propagation of the bounds set
  // above.
  if (deferred.empty()) return;
  auto implied = [&](const HgDomainChange& ch) {
    return ch.boundType == HgBoundType::kLower ? localDomain.colLower[ch.column] >= ch.boundValue
                                               : ch.boundValue >= localDomain.colUpper[ch.column];
  };
  std::vector<int> proofInds;
  std::vector<double> proofVals;
  double proofRhs;
  // The proof is computed only for up to 100 held-back changes; with more, or if it fails, they
  // are applied directly below.
  if (deferred.size() <= 100 &&
      lp.computeDualProof(mipdata.domain, mipdata.upperLimit, proofInds, proofVals, proofRhs, false)) {
    const int before = mipdata.conflictPool.getNumConflicts();
    for (const HgDomainChange& ch : deferred) {
      // Analysing or applying earlier changes may have brought the local domain this far already.
      if (implied(ch)) continue;
      localDomain.conflictAnalyzeReconvergence(ch, proofInds.data(), proofVals.data(),
                                               static_cast<int>(proofInds.size()), proofRhs, mipdata.conflictPool);
    }
    // A changed conflict count shows that the pool was altered. Propagating first lets conflicts
    // set the bounds themselves, and only what they do not imply is left for the loop below.
    if (mipdata.conflictPool.getNumConflicts() != before) {
      localDomain.propagate();
      if (localDomain.infeasible) return;
      deferred.erase(std::remove_if(deferred.begin(), deferred.end(), implied), deferred.end());
      if (deferred.empty()) return;
    }
  }
  for (const HgDomainChange& ch : deferred) {
    localDomain.changeBound(ch, HgDomain::Reason::unspecified());
    if (localDomain.infeasible) return;
  }
  localDomain.propagate();
}

}  // namespace vavo
