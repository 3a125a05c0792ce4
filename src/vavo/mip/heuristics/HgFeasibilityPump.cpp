// The feasibility pump: alternate rounding of an LP solution and re-solving a private LP copy whose
// objective is the distance to that rounding, until a rounding repairs, the rounding cycles, or the
// LP budget is spent.
#include <cmath>
#include <limits>
#include <unordered_set>

#include "vavo/mip/HgMipSolver.hpp"
#include "vavo/mip/heuristics/HgPrimalHeuristics.hpp"
#include "vavo/util/HgHash.hpp"

namespace vavo {

namespace {

using Status = HgLpRelaxation::Status;

// Saturating conversion of a rounded value to a 32-bit key entry.
int32_t keyEntry(double v) {
  // The negated comparisons also catch NaN, which lands on the minimum. Converting an out-of-range
  // double to int32_t would be undefined behaviour.
  if (!(v > -2147483648.0)) return std::numeric_limits<int32_t>::min();
  if (!(v < 2147483647.0)) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(v);
}

}  // namespace

// Each round rounds the LP solution, tries to turn the rounding into a solution and re-solves the
// LP with new costs. A return ends the pump at once; a break or an integral LP solution leads to
// the final check, which may still submit the LP point.
void HgPrimalHeuristics::feasibilityPump() {
  HgMipSolverData& data = *mipsolver.mipData;
  const HgLp& model = *mipsolver.model;
  const double tol = data.feasibilityTolerance;
  HgLpRelaxation pump(data.lpRelaxation);
  Status status = pump.resolveLp(nullptr);
  heuristic_lp_iterations += static_cast<uint64_t>(pump.getNumLpIterations());
  vavo_solver& engine = pump.getLpSolver();
  engine.setOptionValue("simplex_strategy", 4);
  engine.setOptionValue("objective_bound", kHgInf);
  engine.setOptionValue("primal_simplex_bound_perturbation_multiplier", 0.0);
  const double avg = data.averageRootLpIterations;
  // The cap is applied in double, before the cast, so that a large average cannot overflow int.
  engine.setOptionValue("simplex_iteration_limit", static_cast<int>(std::min(5 * avg, 2147483647.0)));
  std::unordered_set<std::vector<int32_t>, HgVectorHasher, HgVectorEqual> visited;
  // The mask selects every column, so the first cost change also replaces the model's costs of the
  // continuous columns by 0.
  std::vector<int> mask(model.num_col_, 1);
  std::vector<double> cost(model.num_col_, 0.0);
  const std::vector<int>& intCols = data.integerCols;
  while (!pump.getFractionalIntegers().empty()) {
    const std::vector<double> lpSol = pump.getSolution().col_value;
    std::vector<double> rounded = lpSol;
    std::vector<int32_t> key;
    key.reserve(intCols.size());
    HgDomain localdom = data.domain;
    bool conflictLearned = false;
    for (int j : intCols) {
      // The added offset lies between 0.4 and 0.6, so only fractions in the middle are random: 2.3
      // always gives 2 and 2.7 always gives 3, while 2.5 gives 2 with offset 0.44 and 3 with 0.56.
      double v = std::floor(lpSol[j] + 0.4 + (0.6 - 0.4) * random.fraction());
      // The bounds of localdom already reflect the columns fixed earlier in this round, so the
      // order of intCols influences the rounding.
      v = std::min(localdom.colUpper[j], std::max(localdom.colLower[j], v));
      rounded[j] = v;
      // The entry is added before the infeasibility test, because key needs one entry per integer
      // column, at the same position as in intCols.
      key.push_back(keyEntry(v));
      if (localdom.infeasible) continue;
      if (v > localdom.colLower[j]) {
        localdom.changeBound(HgDomainChange{v, j, HgBoundType::kLower}, HgDomain::Reason::branching());
        if (!localdom.infeasible) localdom.propagate();
      }
      if (!localdom.infeasible && localdom.colUpper[j] > v)
        localdom.changeBound(HgDomainChange{v, j, HgBoundType::kUpper}, HgDomain::Reason::branching());
      if (!localdom.infeasible) localdom.propagate();
      if (localdom.infeasible && !conflictLearned) {
        localdom.conflictAnalysis(data.conflictPool);
        conflictLearned = true;
      }
    }
    // A key seen before means the rounding cycles. Up to two rounds of ten random flips look for a
    // new one; the second builds on the flips of the first.
    if (!visited.insert(key).second) {
      bool escaped = false;
      for (int round = 0; round < 2 && !escaped; ++round) {
        for (int f = 0; f < 10; ++f) {
          const int p = intCols.size() > 1 ? random.integer(static_cast<int>(intCols.size())) : 0;
          const int j = intCols[p];
          double nv;
          // The value moves to the other side of the LP value: with 2.4, a rounding of 3 becomes
          // 2, and a second pick of the column turns it back to 3. An integral LP value has no
          // other side, so a global bound is taken.
          if (rounded[j] > lpSol[j])
            nv = static_cast<double>(keyEntry(std::floor(lpSol[j])));
          else if (rounded[j] < lpSol[j])
            nv = static_cast<double>(keyEntry(std::ceil(lpSol[j])));
          else
            nv = data.domain.colUpper[j] > rounded[j] ? data.domain.colUpper[j] : data.domain.colLower[j];
          rounded[j] = nv;
          key[p] = keyEntry(nv);
        }
        escaped = visited.insert(key).second;
      }
      if (!escaped) return;
    }
    if (linesearchRounding(lpSol, rounded, kSolutionSourceFeasibilityPump)) return;
    if (static_cast<double>(pump.getNumLpIterations()) >= 5 * avg + 1000) break;
    for (int j : intCols) {
      // A column without locks in one direction can move that way without violating a row, so it
      // gets no cost.
      if (data.upLocks[j] == 0 || data.downLocks[j] == 0) {
        cost[j] = 0;
        continue;
      }
      const double e = -0.0001 + 0.0002 * random.fraction();
      cost[j] = lpSol[j] > rounded[j] - tol ? -1 + e : 1 + e;
    }
    engine.changeColsCost(mask.data(), cost.data());
    const int64_t before = pump.getNumLpIterations();
    status = pump.resolveLp(nullptr);
    const int64_t n = pump.getNumLpIterations() - before;
    // A solve without iterations left the LP point where it was, so further rounds would bring
    // nothing new.
    if (n == 0) break;
    heuristic_lp_iterations += static_cast<uint64_t>(n);
  }
  // The status is tested too, because an empty fractional list proves nothing after a failed
  // solve. This also covers a first LP that was integral at once.
  if (pump.getFractionalIntegers().empty() &&
      (status == Status::kOptimumFound || status == Status::kPrimalFeasibleOnly)) {
    data.addIncumbent(pump.getSolution().col_value, pump.getObjective(), kSolutionSourceFeasibilityPump, true, false);
  }
}

}  // namespace vavo
