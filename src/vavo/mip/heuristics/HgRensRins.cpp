// RENS, RINS and the root reduced-cost heuristic: neighbourhoods fixed by a heuristic tree search
// (or by lurking bounds) and handed to a sub-MIP.
#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "core/math/pdqsort.hpp"
#include "vavo/mip/HgMipSolver.hpp"
#include "vavo/mip/HgSearch.hpp"
#include "vavo/mip/heuristics/HgPrimalHeuristics.hpp"

namespace vavo {

namespace {

// Measures the share of the MIP's free integral columns that a domain has fixed since it was made.
class HeuristicNeighbourhood {
 public:
  // Columns fixed at this moment count neither as fixed nor as free later, so the object must be
  // made before the heuristic tightens anything.
  HeuristicNeighbourhood(const HgMipSolver& mip, HgDomain& dom) : localdom(dom), mipsolver(mip) {
    for (int c : mip.mipData->integralCols)
      if (dom.colLower[c] == dom.colUpper[c]) ++num_fixed;
    first_change = next_change = dom.domainChangeStack.size();
    num_total = static_cast<int>(mip.mipData->integralCols.size()) - num_fixed;
  }
  // Reads only the stack entries added since the last call. The set counts a column once even if
  // both its bounds moved: 10 of 40 free columns fixed give 0.25. Without free columns the rate is
  // 0.
  double getFixingRate() {
    const HgLp& model = *mipsolver.model;
    const auto& stack = localdom.domainChangeStack;
    for (; next_change < stack.size(); ++next_change) {
      const int c = stack[next_change].column;
      if (model.integrality_[c] != HgVarType::kContinuous && localdom.colLower[c] == localdom.colUpper[c])
        fixed_cols.insert(c);
    }
    return num_total > 0 ? static_cast<double>(fixed_cols.size()) / num_total : 0.0;
  }
  // Must follow a backtrack: entries already read may have left the stack and their columns may be
  // free again, so counting restarts at the first entry after construction.
  void reset_after_backtrack() {
    next_change = first_change;
    fixed_cols.clear();
  }

 private:
  HgDomain& localdom;
  const HgMipSolver& mipsolver;
  int num_fixed = 0;
  std::unordered_set<int> fixed_cols;
  size_t first_change = 0;
  size_t next_change = 0;
  int num_total = 0;
};

// Breaks ties between equally good candidates. The order is reproducible for the same n and
// changes with the number of fractional columns.
uint64_t candidateHash(size_t n, int col) {
  const uint64_t lo = static_cast<uint32_t>(n), hi = static_cast<uint32_t>(col);
  return (((lo + HgHashHelpers::c[0]) * (hi + HgHashHelpers::c[1])) >> 32) ^
         ((lo + HgHashHelpers::c[2]) * (hi + HgHashHelpers::c[3]));
}

// From 2^52 on a double has no fractional part, so the value is returned as it is; infinities and
// NaN take the same path.
double floorSafe(double v) { return std::fabs(v) < 0x1p52 ? std::floor(v) : v; }
double ceilSafe(double v) { return std::fabs(v) < 0x1p52 ? std::ceil(v) : v; }

}  // namespace

// The point is not used, since the search rounds the solution of its own LP copy. The null pointer
// is never read, because pointMode stays false without rins.
void HgPrimalHeuristics::RENS(const std::vector<double>&) { neighbourhoodSearch(nullptr, false); }

void HgPrimalHeuristics::RINS(const std::vector<double>& relaxationPoint) {
  // The point is indexed by column later, so one of another length is rejected here.
  if (static_cast<int>(relaxationPoint.size()) != mipsolver.model->num_col_) return;
  neighbourhoodSearch(&relaxationPoint, true);
}

// Dives in a private search, fixing integer columns until the target share is reached, and hands
// the remaining box to a sub-MIP. If that fails and budget is left, it returns to half the depth
// with a lower target. With rins set, data.incumbent is indexed by column, so an incumbent must
// exist.
void HgPrimalHeuristics::neighbourhoodSearch(const std::vector<double>* relaxationPoint, bool rins) {
  HgMipSolverData& data = *mipsolver.mipData;
  const HgLp& model = *mipsolver.model;
  if (data.domain.infeasible) return;
  // Globally fixed columns are dropped for good from the shared list; remove_if keeps the order
  // that setupIntCols gave the others.
  int_cols.erase(std::remove_if(int_cols.begin(), int_cols.end(),
                                [&](int c) { return data.domain.colLower[c] == data.domain.colUpper[c]; }),
                 int_cols.end());
  const double feastol = data.feasibilityTolerance;
  // The search works on a copy of the pseudocosts, so what it records during the dive stays out of
  // the shared ones.
  HgPseudocost pscost = data.pseudocost;
  HgSearch heur(mipsolver, pscost);
  heur.setHeuristicMode(true);
  heur.setChildRule(HgSearch::kChildInferenceRatio);
  HgLpRelaxation heurlp(data.lpRelaxation);
  heurlp.setObjectiveLimit(data.upperLimit);
  heurlp.useOrbitopeBranchingColumn = false;
  heur.setLpRelaxation(&heurlp);
  HgDomain& localdom = heur.getDomain();
  if (model.num_col_ > 0)
    heurlp.getLpSolver().changeColsBounds(0, model.num_col_ - 1, localdom.colLower.data(), localdom.colUpper.data());
  // The LP has just received all bounds, so the pending change marks are cleared and later flushes
  // carry only the dive's own changes.
  localdom.clearChangedCols();
  heur.createNewNode();
  double target = determineTargetFixingRate();
  HeuristicNeighbourhood neighbourhood(mipsolver, localdom);
  int targetDepth = 1;
  // The outer loop increments this on entry, so the first dive starts at 0.
  int64_t backtracks = -1;
  auto charge = [&]() { heuristic_lp_iterations += static_cast<uint64_t>(heur.getLocalLpIterations()); };
  const std::vector<double>& rootSol = data.rootLpSolution;
  bool pointMode = false;
  // Fixing value of a fractional candidate (column j, LP value y) within the heuristic domain.
  auto roundingValue = [&](int j, double y) {
    double v;
    if (pointMode) {
      v = std::floor((*relaxationPoint)[j] + 0.5);
    } else {
      double d = 0;
      bool useRoot = false;
      if (!rootSol.empty()) {
        d = y - rootSol[j];
        // A move of at least 0.4 away from the root LP value decides the direction: y = 3.5 with a
        // root value of 3 gives 4. With a smaller move the sign of the cost decides, and without a
        // cost the nearest integer is taken.
        useRoot = d >= 0.4 || d <= -0.4;
      }
      if (useRoot)
        v = d >= 0.4 ? ceilSafe(y) : floorSafe(y);
      else if (model.col_cost_[j] > 0)
        v = ceilSafe(y);
      else if (model.col_cost_[j] < 0)
        v = floorSafe(y);
      else
        v = floorSafe(y + 0.5);
    }
    // Earlier fixings may have moved the bounds past the rounded value, so it is pulled back into
    // the current domain.
    v = std::min(v, localdom.colUpper[j]);
    v = std::max(v, localdom.colLower[j]);
    return v;
  };
  // Walks sorted fractional candidates, fixing each; true when a bound changed.
  auto fractionalPass = [&](std::vector<std::pair<int, double>>& cands, bool propagate) {
    const size_t n = heurlp.getFractionalIntegers().size();
    // Candidates nearest to their rounding value come first. The comparison reads localdom, which
    // does not change during the sort, so the order stays consistent.
    std::sort(cands.begin(), cands.end(), [&](const std::pair<int, double>& a, const std::pair<int, double>& b) {
      const double da = std::fabs(roundingValue(a.first, a.second) - a.second);
      const double db = std::fabs(roundingValue(b.first, b.second) - b.second);
      if (da != db) return da < db;
      return candidateHash(n, a.first) < candidateHash(n, b.first);
    });
    bool changedAny = false;
    double change = 0;
    for (const auto& [j, y] : cands) {
      // Computed afresh, because fixing the previous candidates may have tightened this column's
      // bounds.
      const double v = roundingValue(j, y);
      if (v > localdom.colLower[j]) {
        heur.branchUpwards(j, v, y);
        changedAny = true;
        if (localdom.infeasible) {
          localdom.conflictAnalysis(data.conflictPool);
          // Infeasibility also returns true: the caller then reaches evaluateNode and its
          // backtracking instead of leaving the dive.
          return true;
        }
        if (propagate) localdom.propagate();
        if (localdom.infeasible) {
          localdom.conflictAnalysis(data.conflictPool);
          return true;
        }
      }
      if (localdom.colUpper[j] > v) {
        heur.branchDownwards(j, v, y);
        changedAny = true;
        if (localdom.infeasible) {
          localdom.conflictAnalysis(data.conflictPool);
          return true;
        }
        if (propagate) localdom.propagate();
        if (localdom.infeasible) {
          localdom.conflictAnalysis(data.conflictPool);
          return true;
        }
      }
      if (neighbourhood.getFixingRate() >= target) break;
      // Limits how far one pass drifts from the LP solution. Distances of 0.2, 0.2 and 0.15 add up
      // to 0.55, so the pass ends after the third column and the LP is solved again.
      change += std::fabs(v - y);
      if (change >= 0.5) break;
    }
    return changedAny;
  };
  // Fixes columns of int_cols at rounded LP values (RENS: the rounding range; RINS: where the LP
  // agrees with the incumbent); true when a bound changed.
  auto integerPass = [&](bool agreeWithIncumbent) {
    double rate = neighbourhood.getFixingRate();
    // One pass aims at a tenth of the share still unfixed, capped by the target: from a rate of
    // 0.5 it goes to 0.55 before the LP is solved again.
    const double minRate = std::min(1 - 0.9 * (1 - rate), target);
    const std::vector<double>& x = heurlp.getSolution().col_value;
    bool changedAny = false;
    // An LP that failed leaves no values to round.
    if (static_cast<int>(x.size()) != model.num_col_) return changedAny;
    for (int j : int_cols) {
      if (localdom.colLower[j] == localdom.colUpper[j]) continue;
      double down, up;
      if (agreeWithIncumbent) {
        // A column whose LP value differs from the incumbent stays free; these columns form the
        // neighbourhood.
        if (std::fabs(x[j] - data.incumbent[j]) > feastol) continue;
        down = up = std::round(x[j]);
      } else {
        // An LP value of 2.4 leaves the column the two values 2 and 3, while a value within
        // feastol of 3 fixes it at 3.
        down = std::min(floorSafe(x[j] + feastol), localdom.colUpper[j]);
        up = std::max(ceilSafe(x[j] - feastol), localdom.colLower[j]);
      }
      if (down > localdom.colLower[j]) {
        // The LP value may already satisfy the new bound, so a point half a unit outside it is
        // passed as the branching point, 1.5 for a bound of 2.
        heur.branchUpwards(j, down, down - 0.5);
        changedAny = true;
        if (!localdom.infeasible) localdom.propagate();
        if (localdom.infeasible) {
          localdom.conflictAnalysis(data.conflictPool);
          return true;
        }
      }
      if (localdom.colUpper[j] > up) {
        heur.branchDownwards(j, up, up + 0.5);
        changedAny = true;
        if (!localdom.infeasible) localdom.propagate();
        if (localdom.infeasible) {
          localdom.conflictAnalysis(data.conflictPool);
          return true;
        }
      }
      rate = neighbourhood.getFixingRate();
      if (rate >= minRate) break;
    }
    return changedAny;
  };
  for (;;) {
    // Restart at the target depth.
    ++backtracks;
    // The count from the previous dive is void, since the search is about to return to
    // targetDepth.
    neighbourhood.reset_after_backtrack();
    if (heur.getCurrentDepth() > targetDepth && !heur.backtrackUntilDepth(targetDepth)) {
      charge();
      return;
    }
    bool toTail = false;
    while (!toTail) {
      heur.evaluateNode();
      // No open subtree means the evaluation closed the node, so the dive resumes at another one.
      // If no other node is left, the tail finds that out through hasNode.
      if (heur.getNumOpenSubtrees() == 0) {
        ++backtracks;
        if (data.domain.infeasible) {
          charge();
          return;
        }
        if (!heur.backtrack()) {
          toTail = true;
          break;
        }
        neighbourhood.reset_after_backtrack();
        continue;
      }
      const double rate = neighbourhood.getFixingRate();
      // After ten backtracks the dive settles for the rate it has reached.
      if (rate >= target || backtracks > 9) break;
      bool changed = false;
      if (!rins) {
        changed = integerPass(false);
        if (!changed) {
          std::vector<std::pair<int, double>> cands = heurlp.getFractionalIntegers();
          if (cands.empty()) break;
          changed = fractionalPass(cands, true);
        }
      } else {
        std::vector<std::pair<int, double>> cands = heurlp.getFractionalIntegers();
        bool fractionalPassRan = false;
        if (!cands.empty()) {
          // Moves the candidates where the relaxation point agrees with the incumbent to the
          // front. The order inside the groups does not matter, since fractionalPass sorts them.
          std::partition(cands.begin(), cands.end(), [&](const std::pair<int, double>& c) {
            return std::fabs((*relaxationPoint)[c.first] - data.incumbent[c.first]) <= feastol;
          });
          const auto agreeEnd = std::find_if(cands.begin(), cands.end(), [&](const std::pair<int, double>& c) {
            return std::fabs((*relaxationPoint)[c.first] - data.incumbent[c.first]) > feastol;
          });
          if (agreeEnd != cands.begin()) {
            // Agreeing candidates are rounded from the relaxation point, not from the current LP
            // value. The mode stays on in later rounds until the fallback below clears it.
            pointMode = true;
            std::vector<std::pair<int, double>> agreeing(cands.begin(), agreeEnd);
            changed = fractionalPass(agreeing, false);
            fractionalPassRan = true;
          }
        }
        if (!fractionalPassRan) {
          changed = integerPass(true);
          // With no agreeing column left to fix, a quarter of the columns is enough for a sub-MIP;
          // below that, all fractional columns are rounded from their LP values.
          if (!changed && neighbourhood.getFixingRate() >= 0.25) break;
          if (!changed) {
            pointMode = false;
            std::vector<std::pair<int, double>> all = heurlp.getFractionalIntegers();
            if (all.empty()) break;
            changed = fractionalPass(all, false);
          }
        }
      }
      // Without a changed bound the next evaluation would see the same node again and the loop
      // would not advance.
      if (!changed) break;
      heurlp.flushDomain(localdom);
    }
    // Tail.
    if (!heur.hasNode()) {
      charge();
      return;
    }
    const double rate = neighbourhood.getFixingRate();
    // Below a rate of 0.1 the sub-MIP would be almost as large as the problem itself. Here, and in
    // a sub-MIP that has already improved its solution, the search goes on depth-first instead of
    // nesting another sub-MIP.
    if (rate < 0.1 || (mipsolver.submip && data.improvingSolutionCount != 0)) {
      heur.setMinReliable(0);
      heur.solveDepthFirst(10);
      charge();
      if (mipsolver.submip) data.nodeCount += heur.getLocalNodes();
      return;
    }
    heurlp.removeObsoleteRows(false);
    // The node limit grows with the tree: 4000 nodes so far give 200 + 200 = 400.
    const bool result = solveSubMip(heurlp.getLp(), heurlp.getLpSolver().getBasis(), rate, localdom.colLower,
                                    localdom.colUpper, 500, 200 + static_cast<int>(data.nodeCount / 20), 12);
    if (data.terminatorTerminated()) return;
    if (result) {
      charge();
      return;
    }
    const int64_t total = static_cast<int64_t>(heuristic_lp_iterations) + heur.getLocalLpIterations();
    const int64_t T = data.lpIterations, H = data.heuristicLpIterations, S = data.strongBranchLpIterations;
    // Half of the iterations spent outside heuristics and strong branching, rounded down for
    // negative values too: -3 gives -2, where plain integer division would give -1.
    const int64_t half = (T - H - S) >= 0 ? (T - H - S) / 2 : -((H + S - T + 1) / 2);
    const int d = heur.getCurrentDepth();
    // With T = 900000, H = 200000 and S = 100000, half is 300000, so another dive is allowed while
    // total is at most 200000. A depth of at least 4 keeps the new target depth at 2 or more.
    if (H + total <= half + 100000 && d >= 4 && !data.checkLimits()) {
      target = rate * 0.5;
      targetDepth = d / 2;
      continue;
    }
    // total already contains the member's old value, hence the assignment instead of an addition.
    heuristic_lp_iterations = static_cast<uint64_t>(total);
    return;
  }
}

// Highest threshold first, no further key: bounds of equal threshold keep the order pdqsort leaves.
void HgPrimalHeuristics::sortLurkingBounds(std::vector<std::pair<double, HgDomainChange>>& lurking) {
  zr::math::pdqsort(lurking.begin(), lurking.end(),
                    [](const std::pair<double, HgDomainChange>& a, const std::pair<double, HgDomainChange>& b) {
                      return a.first > b.first;
                    });
}

// Applies the lurking bounds of the root, highest threshold first, until half of the free columns
// are fixed, and solves the rest as a sub-MIP. Below a rate of 0.3 no sub-MIP is started.
void HgPrimalHeuristics::rootReducedCost() {
  HgMipSolverData& data = *mipsolver.mipData;
  std::vector<std::pair<double, HgDomainChange>> lurking = data.redcostFixing.getLurkingBounds(mipsolver);
  // Too few bounds cannot fix enough columns: with 500 integral columns at least 50 are needed.
  if (10 * lurking.size() < data.integralCols.size()) return;
  sortLurkingBounds(lurking);
  HgDomain localdom = data.domain;
  HeuristicNeighbourhood neighbourhood(mipsolver, localdom);
  const double cutoff = data.lowerBound + data.feasibilityTolerance;
  for (const auto& [t, change] : lurking) {
    // The list is sorted by falling threshold, so no later entry can pass either.
    if (t <= cutoff) break;
    const bool implied = change.boundType == HgBoundType::kLower
                             ? change.boundValue <= localdom.colLower[change.column]
                             : change.boundValue >= localdom.colUpper[change.column];
    if (implied) continue;
    localdom.changeBound(change, HgDomain::Reason::branching());
    localdom.propagate();
    // The bounds applied so far have thresholds of at least t and hold for solutions better than
    // their thresholds. A contradiction therefore shows that nothing better than t exists, which
    // raises the lower bound.
    while (localdom.infeasible) {
      localdom.conflictAnalysis(data.conflictPool);
      data.updateLowerBound(std::max(t, data.lowerBound));
      localdom.backtrack();
      if (localdom.branchPositions.empty()) break;
      // The backtrack can free columns again, so the fixed columns are recounted.
      neighbourhood.reset_after_backtrack();
      localdom.propagate();
    }
    if (neighbourhood.getFixingRate() >= 0.5) break;
  }
  const double rate = neighbourhood.getFixingRate();
  if (rate < 0.3) return;
  // The bounds were derived on the model itself, so the sub-MIP gets the model and the first root
  // basis, not an LP from a dive.
  solveSubMip(*mipsolver.model, data.firstRootLpBasis, rate, localdom.colLower, localdom.colUpper, 500,
              200 + static_cast<int>(data.nodeCount / 20), 12);
}

}  // namespace vavo
