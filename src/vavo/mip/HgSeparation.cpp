// The separation driver: one round of implied-bound, clique, general and pool separation with
// propagation and re-solves in between, and the repeated rounds at a node.
#include "vavo/mip/HgSeparation.hpp"

#include <algorithm>

#include "vavo/mip/HgLpAggregator.hpp"
#include "vavo/mip/HgMipSolver.hpp"
#include "vavo/mip/HgModkSeparator.hpp"
#include "vavo/mip/HgPathSeparator.hpp"
#include "vavo/mip/HgTableauSeparator.hpp"
#include "vavo/mip/HgTransformedLp.hpp"

namespace vavo {

const char* const kImpliedBoundSepaString = "Separation: Implied bounds";
const char* const kCliqueSepaString = "Separation: Clique";
const char* const kTableauSepaString = "Separation: Tableau";
const char* const kPathAggrSepaString = "Separation: Path aggregation";
const char* const kModKSepaString = "Separation: Mod-k";

using Status = HgLpRelaxation::Status;

// The clocks are looked up only when timing is on, and separationRound tests the indices for being
// nonnegative before using them. The separators run in the order in which they are added here.
HgSeparation::HgSeparation(const HgMipSolver& mip) : mipSolver(mip) {
  if (mip.analysis.timingOn) {
    impliedBoundTimer = mip.analysis.getSepaClockIndex(kImpliedBoundSepaString);
    cliqueTimer = mip.analysis.getSepaClockIndex(kCliqueSepaString);
  }
  separatorList.emplace_back(new HgTableauSeparator(mip, kTableauSepaString));
  separatorList.emplace_back(new HgPathSeparator(mip, kPathAggrSepaString));
  separatorList.emplace_back(new HgModkSeparator(mip, kModKSepaString));
}

// Returns the number of columns with changed bounds after propagation, or -1 if a domain is
// infeasible or the LP ends without a usable result. With nothing to resolve it returns 0 and
// leaves status as it was.
int HgSeparation::propagateAndResolve(HgDomain& domain, Status& status) {
  HgMipSolverData& data = *mipSolver.mipData;
  auto infeasible = [&]() {
    status = Status::kLpInfeasible;
    domain.clearChangedCols();
    return -1;
  };
  if (domain.infeasible || data.domain.infeasible) return infeasible();
  domain.propagate();
  if (domain.infeasible) return infeasible();
  // The cleanup works on the global domain and can find it infeasible, even when domain is a local
  // one, so that is tested again.
  data.cliqueTable.cleanupFixed(data.domain);
  if (data.domain.infeasible) return infeasible();
  // Counted before the loop, because resolving consumes the list of changed columns.
  const int changed = static_cast<int>(domain.boundChangedCols.size());
  while (!domain.boundChangedCols.empty()) {
    lpRelaxation->setObjectiveLimit(data.upperLimit);
    status = lpRelaxation->resolveLp(&domain);
    if (!HgLpRelaxation::scaledOptimal(status)) return -1;
    // Reduced costs hold for the whole tree only if the LP was solved under the global bounds.
    // Their propagation can change further bounds of that domain, which is why this is a loop.
    if (&domain == &data.domain && HgLpRelaxation::dualFeasible(status)) {
      data.redcostFixing.addRootRedcost(mipSolver, lpRelaxation->getSolution().col_dual,
                                        lpRelaxation->getObjective());
      if (data.upperLimit < kHgInf) data.redcostFixing.propagateRootRedcost(mipSolver);
    }
  }
  return changed;
}

// Returns bound changes plus added cuts. An infeasible or failed step returns 0 whatever was
// counted before, which makes separate() stop.
int HgSeparation::separationRound(HgDomain& domain, Status& status) {
  HgMipSolverData& data = *mipSolver.mipData;
  HgLpRelaxation& lp = *lpRelaxation;
  HgMipAnalysis& analysis = const_cast<HgMipSolver&>(mipSolver).analysis;
  const double feastol = data.feasibilityTolerance;
  if (data.checkLimits(0)) return 0;
  if (impliedBoundTimer >= 0) analysis.mipTimerStart(impliedBoundTimer);
  data.implications.separateImpliedBounds(lp, lp.getSolution().col_value, data.cutPool, feastol);
  if (impliedBoundTimer >= 0) analysis.mipTimerStop(impliedBoundTimer);
  if (data.checkLimits(0)) return 0;
  int step = propagateAndResolve(domain, status);
  if (step < 0) return 0;
  int total = step;
  if (data.checkLimits(0)) return total;
  if (cliqueTimer >= 0) analysis.mipTimerStart(cliqueTimer);
  data.cliqueTable.separateCliques(mipSolver, lp.getSolution().col_value, data.cutPool, feastol);
  if (cliqueTimer >= 0) analysis.mipTimerStop(cliqueTimer);
  if (data.checkLimits(0)) return total;
  step = propagateAndResolve(domain, status);
  if (step < 0) return 0;
  total += step;
  if (&domain != &data.domain) lp.computeBasicDegenerateDuals(feastol, &domain);
  {
    HgTransformedLp transformedLp(lp, data.implications);
    if (data.domain.infeasible) {
      status = Status::kLpInfeasible;
      return 0;
    }
    HgLpAggregator aggregator(lp);
    for (const std::unique_ptr<HgSeparator>& separator : separatorList) {
      if (data.checkLimits(0)) return total;
      separator->run(lp, aggregator, transformedLp, data.cutPool);
      if (data.domain.infeasible) {
        status = Status::kLpInfeasible;
        return 0;
      }
    }
  }
  if (data.checkLimits(0)) return total;
  step = propagateAndResolve(domain, status);
  if (step < 0) return 0;
  total += step;
  if (data.checkLimits(0)) return total;
  // The separators above only fill the pool. This call picks the cuts violated by the current
  // solution, and these enter the LP below.
  data.cutPool.separate(lp.getSolution().col_value, domain, poolCutBatch, feastol);
  const int k = poolCutBatch.numCuts();
  if (k == 0) return total;
  lp.addCuts(poolCutBatch);
  total += k;
  if (data.checkLimits(0)) return total;
  status = lp.resolveLp(&domain);
  if (data.checkLimits(0)) return total;
  // Aging follows the resolve so that it judges the rows by the new solution.
  lp.performAging(true);
  if (&domain == &data.domain && HgLpRelaxation::dualFeasible(status)) {
    data.redcostFixing.addRootRedcost(mipSolver, lp.getSolution().col_dual, lp.getObjective());
    if (data.upperLimit < kHgInf) data.redcostFixing.propagateRootRedcost(mipSolver);
  }
  return total;
}

// Repeats rounds while they add something, leave fractional columns and improve the objective
// enough. A node without a usable or fractional solution gets aging only.
void HgSeparation::separate(HgDomain& domain) {
  HgMipSolverData& data = *mipSolver.mipData;
  HgLpRelaxation& lp = *lpRelaxation;
  Status status = lp.getStatus();
  if (!HgLpRelaxation::scaledOptimal(status) || lp.getFractionalIntegers().empty()) {
    lp.performAging(true);
    data.cutPool.performAging();
    return;
  }
  const double lb = data.rootLpObjective;
  if (lp.getObjective() >= data.optimalityLimit) return;
  const double feastol = data.feasibilityTolerance;
  for (;;) {
    const double prev = lp.getObjective();
    const int64_t it0 = lp.getNumLpIterations();
    const int n = separationRound(domain, status);
    const int64_t used = lp.getNumLpIterations() - it0;
    // The same iterations go into the separation share and the overall total.
    data.separationLpIterations += used;
    data.lpIterations += used;
    if (n == 0 || !HgLpRelaxation::scaledOptimal(status) || lp.getFractionalIntegers().empty()) break;
    // The gain over the root objective must grow by more than one percent. With a root value of
    // 100 and 110 before the round, 110.05 stops and 110.2 continues. The tolerance replaces the
    // earlier gain when that is close to zero.
    if (lp.getObjective() - lb <= 1.01 * std::max(feastol, prev - lb)) break;
    if (lp.getObjective() >= data.optimalityLimit) break;
  }
}

}  // namespace vavo
