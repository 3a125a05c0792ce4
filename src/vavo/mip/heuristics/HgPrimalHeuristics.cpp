// The heuristics object: integer-column order, target fixing rate and the flush of effort counters.
#include "vavo/mip/heuristics/HgPrimalHeuristics.hpp"

#include <algorithm>

#include "vavo/mip/HgMipSolver.hpp"

namespace vavo {

// The generator is seeded from the options, so equal seeds give equal draws. int_cols stays empty
// until setupIntCols runs.
HgPrimalHeuristics::HgPrimalHeuristics(HgMipSolver& mip)
    : mipsolver(mip), random(static_cast<uint32_t>(mip.options.random_seed)) {}

// Columns locked strongly in both directions come first, then those with many implications on both
// sides. The hash scatters remaining ties, and the index makes the order total, hence
// reproducible.
void HgPrimalHeuristics::setupIntCols() {
  const HgMipSolverData& data = *mipsolver.mipData;
  int_cols = data.integerCols;
  const double tol = data.feasibilityTolerance;
  auto hash = [](int c) {
    const uint64_t x = static_cast<uint32_t>(c);
    return ((((x & 0xffffffffULL) + HgHashHelpers::c[0]) * ((x >> 32) + HgHashHelpers::c[1])) >> 32) ^
           (((x & 0xffffffffULL) + HgHashHelpers::c[2]) * ((x >> 32) + HgHashHelpers::c[3]));
  };
  std::sort(int_cols.begin(), int_cols.end(), [&](int a, int b) {
    // Adding tol keeps a zero count from wiping out the other factor: with no up-locks, 9
    // down-locks still rank above 5.
    const double lockA = (tol + data.upLocks[a]) * (tol + data.downLocks[a]);
    const double lockB = (tol + data.upLocks[b]) * (tol + data.downLocks[b]);
    if (lockA != lockB) return lockA > lockB;
    const double implA =
        (tol + data.cliqueTable.getNumImplications(a, 1)) * (tol + data.cliqueTable.getNumImplications(a, 0));
    const double implB =
        (tol + data.cliqueTable.getNumImplications(b, 1)) * (tol + data.cliqueTable.getNumImplications(b, 0));
    if (implA != implB) return implA > implB;
    const uint64_t ha = hash(a), hb = hash(b);
    if (ha != hb) return ha > hb;
    return a > b;
  });
}

double HgPrimalHeuristics::determineTargetFixingRate() {
  double high = 0.6, low = 0.6;
  if (infeasible_count > 0) {
    high = 0.9 * (infeasible_rate_sum / infeasible_count);
    low = std::min(high, 0.6);
  }
  if (success_count > 0) {
    const double m = success_rate_sum / success_count;
    low = std::min(0.9 * m, low);
    high = std::max(high, 1.1 * m);
  }
  return low + random.fraction() * (high - low);
}

// Heuristic iterations enter both their own total and the overall one. The counters are zeroed so
// that the next flush does not add them again.
void HgPrimalHeuristics::flushStatistics() {
  HgMipSolverData& data = *mipsolver.mipData;
  data.repairLpCount += static_cast<int64_t>(repair_lp_count);
  data.repairLpFeasibleCount += static_cast<int64_t>(feasible_repair_lp_count);
  data.repairLpIterations += static_cast<int64_t>(repair_lp_iterations);
  data.heuristicLpIterations += static_cast<int64_t>(heuristic_lp_iterations);
  data.lpIterations += static_cast<int64_t>(heuristic_lp_iterations);
  repair_lp_count = 0;
  feasible_repair_lp_count = 0;
  repair_lp_iterations = 0;
  heuristic_lp_iterations = 0;
}

}  // namespace vavo
