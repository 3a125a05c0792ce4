// Branching: reliability branching with strong branching on the current best candidate, the child
// selection rules, and the nodes without a branching candidate.
#include <algorithm>
#include <cmath>
#include <limits>

#include "vavo/io/HgIO.hpp"
#include "vavo/mip/HgMipSolver.hpp"
#include "vavo/mip/HgSearch.hpp"

namespace vavo {

using Status = HgLpRelaxation::Status;

void HgSearch::createOtherChildDirectly(int col, double value, bool failedUp) {
  if (failedUp)
    branchDownwards(col, std::floor(value), value);
  else
    branchUpwards(col, std::ceil(value), value);
  // The branch call above has put the child on top of the stack, so the branched node is now one
  // below it. Taking this reference before that call would reach a different node.
  NodeData& parent = nodeStack[nodeStack.size() - 2];
  parent.skipCount = 1;
  // No sibling is left to visit by default. strongBranch sets this back to 1 after the call when
  // the child it tried must stay open.
  parent.openChildren = 0;
  depthOffset -= 1;
}

// Applies a change in the child domain; true when propagation keeps every derived bound satisfied by
// the child's LP solution. The change and its consequences are undone in any case.
bool HgSearch::probeChange(const HgDomainChange& change, const std::vector<double>& childSol) {
  HgMipSolverData& data = *mipSolver.mipData;
  const double t = getFeasTol();
  const size_t L = localDomain.boundChangedCols.size();
  // The stack length before the change is the position at which the change itself lands, so the
  // check below starts at start + 1 and looks at derived bounds only.
  const size_t start = localDomain.domainChangeStack.size();
  localDomain.changeBound(change, HgDomain::Reason::branching());
  bool ok = true;
  if (localDomain.infeasible) {
    // Conflict analysis reads the infeasible state, so it has to run before the backtrack at the
    // end of the method.
    localDomain.conflictAnalysis(data.conflictPool);
    ok = false;
  } else {
    localDomain.propagate();
    if (localDomain.infeasible) {
      localDomain.conflictAnalysis(data.conflictPool);
      ok = false;
    } else {
      for (size_t p = start + 1; p < localDomain.domainChangeStack.size(); ++p) {
        const HgDomainChange& ch = localDomain.domainChangeStack[p];
        const double x = childSol[ch.column];
        // A derived bound may pass the child's value by at most the tolerance. With x = 2, a
        // derived lower bound of 3 fails the probe, while a lower bound of 2 or an upper bound of
        // 5 leaves it intact.
        if (ch.boundType == HgBoundType::kLower ? ch.boundValue > x + t : ch.boundValue < x - t) {
          ok = false;
          break;
        }
      }
    }
  }
  localDomain.backtrack();
  // L is the number of changed columns that were pending on entry. Cutting back to it drops the
  // columns touched by the probe and keeps the caller's own pending ones.
  localDomain.clearChangedCols(L);
  return ok;
}

// Tries one direction of candidate k by propagation and then an LP solve. True means that the
// tried child is dealt with and the other child is already on top of the node stack, so the caller
// must stop selecting. False means that the node is unchanged and only scores, known flags, bounds
// and pseudocosts were updated. k indexes the LP's fractional list, which must still be the list
// the caller's score arrays were sized from.
bool HgSearch::strongBranch(int k, bool up, double& downScore, double& upScore, double& downLb, double& upLb,
                            bool& iterateSaved, std::vector<double>& upScores, std::vector<double>& downScores,
                            std::vector<uint8_t>& upKnown, std::vector<uint8_t>& downKnown) {
  HgMipSolverData& data = *mipSolver.mipData;
  HgLpRelaxation& lp = *lpRelaxation;
  const std::vector<std::pair<int, double>> frac = lp.getFractionalIntegers();
  const int col = frac[k].first;
  const double v = frac[k].second;
  const double t = getFeasTol();
  const HgDomainChange change = up ? HgDomainChange{std::ceil(v), col, HgBoundType::kLower}
                                   : HgDomainChange{std::floor(v), col, HgBoundType::kUpper};
  const int n = static_cast<int>(localDomain.domainChangeStack.size());
  const size_t L = localDomain.boundChangedCols.size();
  const NodeData& cur = nodeStack.back();
  // Orbital fixing uses the node's stored orbits and is allowed only if they stay valid under this
  // change. Otherwise the symmetry handling falls back to orbitopes.
  if (cur.orbits && orbitsValidInChildNode(change)) {
    localDomain.changeBound(change, HgDomain::Reason::branching());
    localDomain.propagate();
    if (!localDomain.infeasible) cur.orbits->orbitalFixing(localDomain);
  } else {
    localDomain.changeBound(change, HgDomain::Reason::branching());
    localDomain.propagate();
    if (!localDomain.infeasible) data.symmetries.propagateOrbitopes(localDomain);
  }
  // Propagation alone refutes the child, so no LP is solved. The conflict is analysed first
  // because the backtrack removes the infeasible state it is derived from.
  if (localDomain.infeasible) {
    localDomain.conflictAnalysis(data.conflictPool);
    pseudocost.recordCutoff(col, up);
    localDomain.backtrack();
    localDomain.clearChangedCols(L);
    createOtherChildDirectly(col, v, up);
    return true;
  }
  // The branching change is not an inference and is subtracted. If the stack grew from n = 10 to
  // 14 entries, 3 inferences are recorded.
  pseudocost.recordInferences(col, up, static_cast<int>(localDomain.domainChangeStack.size()) - n - 1);
  vavo_solver& engine = lp.getLpSolver();
  // The first trial at a node saves the LP iterate before the child's bounds reach the LP. Later
  // trials reload it, so they start from the node's iterate and not from the previous child's. The
  // flag belongs to selectBranchingCandidate, which uses it to decide whether the node LP has to
  // be restored.
  if (!iterateSaved) {
    engine.putIterate();
    lp.flushDomain(localDomain);
    iterateSaved = true;
  } else {
    lp.flushDomain(localDomain);
    engine.getIterate();
  }
  const int64_t it0 = lp.getNumLpIterations();
  const Status s = lp.run(false);
  const int64_t its = lp.getNumLpIterations() - it0;
  localLpIterations += its;
  // The second counter is the strong branching share, which branch() compares with its budget and
  // selectBranchingCandidate with its limit.
  sbLpIterations += its;
  // The LP has to receive the bounds again after the backtrack, or it would keep the child's
  // bounds while the domain is back at the node.
  auto undo = [&]() {
    localDomain.backtrack();
    lp.flushDomain(localDomain);
  };
  if (s == Status::kLpInfeasible) {
    // The conflict is derived while the child's bounds are still in the domain and in the LP,
    // hence before undo().
    addInfeasibleConflict();
    pseudocost.recordCutoff(col, up);
    undo();
    createOtherChildDirectly(col, v, up);
    return true;
  }
  // The LP gave no usable result. Zero scores marked as known in both directions keep the
  // candidate from being tried again, and the two bits in sbDirections carry that over to later
  // selections.
  if (!HgLpRelaxation::scaledOptimal(s)) {
    upScores[k] = downScores[k] = 0;
    upKnown[k] = downKnown[k] = 1;
    sbDirections[col] |= 3;
    undo();
    return false;
  }
  lp.performAging(false);
  const std::vector<double> childSol = lp.getSolution().col_value;
  bool integral = false;
  const double z = checkSol(childSol, integral);
  // A child objective below the reference value counts as no gain, and so does a rise within
  // epsilon, so numerical noise does not enter the pseudocosts.
  double gain = std::max(0.0, z - lp.getObjective());
  if (gain <= getEpsilon()) gain = 0;
  if (up) {
    upScores[k] = gain;
    upKnown[k] = 1;
    // Bit 1 of sbDirections stands for a tried up branch and bit 2 for a tried down branch.
    // selectBranchingCandidate tests the same bits.
    sbDirections[col] |= 1;
    // The distance is signed and tells the direction. For v = 2.3 the up branch records +0.7 and
    // the down branch -0.3.
    pseudocost.recordObjectiveGain(col, std::ceil(v) - v, gain);
  } else {
    downScores[k] = gain;
    downKnown[k] = 1;
    sbDirections[col] |= 2;
    pseudocost.recordObjectiveGain(col, std::floor(v) - v, gain);
  }
  // The child's solution may also satisfy a branch of another candidate. If a column at 1.6 sits
  // at 1.0 in this solution, its own down branch admits the same point and cannot raise the
  // objective by more than gain. This gives an upper limit on that column's score without another
  // LP.
  for (size_t i = 0; i < frac.size(); ++i) {
    const int ci = frac[i].first;
    if (ci == col) continue;
    const double vi = frac[i].second;
    const double x = childSol[ci];
    const double f = std::floor(vi), g = std::ceil(vi);
    if (x <= f + t) {
      // The limit holds only if the point survives the bounds that the other branch would
      // propagate. The probe is skipped when the domain already has the bound, since the branch
      // would change nothing.
      const bool valid = localDomain.colUpper[ci] <= f + t || probeChange(HgDomainChange{f, ci, HgBoundType::kUpper}, childSol);
      if (valid) {
        // With a gain of practically zero the limit is as good as the exact value, so it is
        // recorded as a real observation. A larger gain is only an upper limit and would distort
        // the pseudocosts.
        if (gain <= t) {
          pseudocost.recordObjectiveGain(ci, f - vi, gain);
          sbDirections[ci] |= 2;
        }
        // Several trials can each supply a limit, and the smallest is the tightest. Scores start
        // at kHgInf, so the first one is always taken.
        downScores[i] = std::min(downScores[i], gain);
      }
    } else if (x >= g - t) {
      const bool valid = g - t <= localDomain.colLower[ci] || probeChange(HgDomainChange{g, ci, HgBoundType::kLower}, childSol);
      if (valid) {
        if (gain <= t) {
          pseudocost.recordObjectiveGain(ci, g - vi, gain);
          sbDirections[ci] |= 1;
        }
        upScores[i] = std::min(upScores[i], gain);
      }
    }
  }
  if ((s == Status::kOptimumFound || s == Status::kPrimalFeasibleOnly) && integral) {
    // The cutoff is read before the solution is added, so that an improvement can be noticed and
    // the LP's objective limit tightened for the solves that follow.
    const double u0 = getCutoffBound();
    data.addIncumbent(childSol, z, heuristicMode ? kSolutionSourceHeuristic : kSolutionSourceBranching, true, false);
    if (u0 > data.upperLimit) lp.setObjectiveLimit(data.upperLimit);
  }
  // Only a dual feasible result makes z a valid lower bound for the child. In the remaining cases
  // z is merely the value of a point and must not be stored as a bound.
  if (s == Status::kOptimumFound || s == Status::kDualFeasibleOnly) {
    (up ? upLb : downLb) = z;
    if (z > getOptimalityLimit()) {
      addBoundExceedingConflict();
      const double cb = getCutoffBound();
      undo();
      createOtherChildDirectly(col, v, up);
      NodeData& branched = nodeStack[nodeStack.size() - 2];
      // The tried child is put off, not dropped, while z does not exceed the cutoff. With an
      // optimality limit of 98 and a cutoff of 100, z = 99 leaves the child open with bound 99,
      // and z = 101 closes it.
      branched.openChildren = z <= cb ? 1 : 0;
      branched.otherChildBound = z;
      return true;
    }
    undo();
    return false;
  }
  // Here z is no proven bound, so exceeding the cutoff does not close the child by itself. It is
  // closed only if propagating with the added conflict makes the domain infeasible.
  if (z > getCutoffBound()) {
    addBoundExceedingConflict();
    localDomain.propagate();
    if (localDomain.infeasible) {
      undo();
      createOtherChildDirectly(col, v, up);
      return true;
    }
  }
  undo();
  (void)downScore;
  (void)upScore;
  return false;
}

// Returns an index into the LP's fractional list, or -1 if strong branching settled a child and
// pushed its sibling, in which case the caller has a new top node. Candidates start from
// pseudocosts where these are reliable, and the loop spends LP solves on the leading candidate
// until both of its directions are known or the budget is used up.
int HgSearch::selectBranchingCandidate(int64_t maxSbIterations, double& downNodeLb, double& upNodeLb) {
  HgMipSolverData& data = *mipSolver.mipData;
  HgLpRelaxation& lp = *lpRelaxation;
  const std::vector<std::pair<int, double>> frac = lp.getFractionalIntegers();
  const int n = static_cast<int>(frac.size());
  const double t = getFeasTol();
  const double nodeLb = nodeStack.back().lowerBound;
  // A score of kHgInf means that nothing limits the gain yet. The child bounds start at the node's
  // own bound, which holds for both children, and strongBranch raises them.
  std::vector<double> upScores(n, kHgInf), downScores(n, kHgInf), downBounds(n, nodeLb), upBounds(n, nodeLb);
  std::vector<uint8_t> upKnown(n, 0), downKnown(n, 0);
  const HgLogOptions& log = mipSolver.options.log_options;
  for (int k = 0; k < n; ++k) {
    const int col = frac[k].first;
    const double v = frac[k].second;
    const double lower = localDomain.colLower[col], upper = localDomain.colUpper[col];
    // A column integral within the tolerance is in the list by design, where rounding it breaks a row of
    // huge terms: at its bound that is no error (4 - 7e-12 beside 3e11 terms logged two beside the optimum).
    const bool integral = std::fabs(v - std::round(v)) <= t;
    if (!integral && v - lower - t <= 0)
      hgLogUser(log, HgLogType::kError,
                "Search: selectBranchingCandidate error of Fractional integers (%g) <= {%g = %g + %g} = "
                "local_var_lower[col] + mip_solver_feas_tol: Residual = %g\n",
                v, lower + t, lower, t, v - lower - t);
    if (!integral && upper - v - t <= 0)
      hgLogUser(log, HgLogType::kError,
                "Search: selectBranchingCandidate error of Fractional integers (%g) >= {%g = %g - %g} = "
                "local_var_upper[col] - mip_solver_feas_tol: Residual = %g\n",
                v, upper - t, upper, t, upper - v - t);
    if (pseudocost.isReliable(col)) {
      upScores[k] = pseudocost.getPseudocostUp(col, v);
      downScores[k] = pseudocost.getPseudocostDown(col, v);
      upKnown[k] = downKnown[k] = 1;
    } else {
      // A direction tried earlier takes its pseudocost estimate as known, which saves repeating
      // the LP for a column that is not yet reliable.
      auto it = sbDirections.find(col);
      if (it != sbDirections.end()) {
        if (it->second & 1) {
          upScores[k] = pseudocost.getPseudocostUp(col, v);
          upKnown[k] = 1;
        }
        if (it->second & 2) {
          downScores[k] = pseudocost.getPseudocostDown(col, v);
          downKnown[k] = 1;
        }
      }
    }
  }
  double minScore = t;
  bool iterateSaved = false;
  // After a trial the LP still holds a child's result. The node's iterate is reloaded and solved
  // again so that the caller reads the node's solution and fractional list. Without a trial
  // nothing has changed and the solve is saved.
  auto restoreNodeLp = [&]() {
    if (!iterateSaved) return;
    lp.getLpSolver().getIterate();
    lp.run(true);
  };
  const HgNodeQueue& queue = data.nodeQueue;
  for (;;) {
    // Evaluated anew in each pass, because the trial of the previous pass has used up iterations.
    const bool sbPossible = !(maxSbIterations <= getStrongBranchingLpIterations() || data.checkLimits(0));
    int best = -1;
    double bestScore = -1, bestBalance = -1;
    int64_t bestNodes = 0;
    double nextMin = minScore;
    for (int k = 0; k < n; ++k) {
      const int col = frac[k].first;
      const double v = frac[k].second;
      const double U = upScores[k], D = downScores[k];
      // A score this low is settled even if it is just an upper limit, since a trial could only
      // lower it further.
      if (U <= minScore) upKnown[k] = 1;
      if (D <= minScore) downKnown[k] = 1;
      // The threshold rises to a thousandth of the best weaker side found. Known scores of 5 and 2
      // give 0.002, while a candidate with an unknown side adds nothing. It takes effect in the
      // next pass, so one pass judges all candidates by the same value.
      nextMin = std::max(nextMin, 0.001 * std::min(upKnown[k] ? U : 0.0, downKnown[k] ? D : 0.0));
      double s;
      if (U <= minScore || D <= minScore)
        s = pseudocost.getScore(col, std::min(U, minScore), std::min(D, minScore));
      else if (std::isfinite(U) && std::isfinite(D))
        s = pseudocost.getScore(col, U, D);
      else if (!sbPossible)
        s = pseudocost.getScore(col, pseudocost.getPseudocostUp(col, v), pseudocost.getPseudocostDown(col, v));
      else
        s = kHgInf;
      const int64_t nL = queue.lowerChangeCount(col), nU = queue.upperChangeCount(col);
      const int64_t nn = nL + nU;
      // The product is largest, at 0.25, when queued nodes changed both bounds of the column
      // equally often. Counts of 3 and 1 give 0.1875, and a column changed on one side only gives
      // 0.
      const double balance = nn > 0 ? (static_cast<double>(nU) / nn) * (static_cast<double>(nL) / nn) : 0.0;
      if (s > bestScore || (s > bestScore - t && (balance > bestBalance || (balance == bestBalance && bestNodes < nn)))) {
        best = k;
        bestScore = s;
        bestBalance = balance;
        bestNodes = nn;
      }
    }
    minScore = nextMin;
    if (best < 0) {
      restoreNodeLp();
      return 0;
    }
    if ((upKnown[best] && downKnown[best]) || !sbPossible) {
      downNodeLb = downBounds[best];
      upNodeLb = upBounds[best];
      restoreNodeLp();
      return best;
    }
    lp.setObjectiveLimit(data.upperLimit);
    const int col = frac[best].first;
    bool up;
    // Only a direction that is still unknown is tried, and a trial that returns false marks it as
    // known. The loop therefore ends after at most two trials per candidate.
    if (downKnown[best])
      up = true;
    else if (upKnown[best])
      up = false;
    else if (upScores[best] > downScores[best])
      up = true;
    else if (downScores[best] > upScores[best])
      up = false;
    else
      up = pseudocost.getAvgInferencesUp(col) > pseudocost.getAvgInferencesDown(col);
    double dummyDown = 0, dummyUp = 0;
    if (strongBranch(best, up, dummyDown, dummyUp, downBounds[best], upBounds[best], iterateSaved, upScores,
                     downScores, upKnown, downKnown)) {
      restoreNodeLp();
      return -1;
    }
  }
}

// Solves the node again with a fresh LP of the model under the current local bounds, changing the
// solver settings for as long as the outcome stays kOpen. evaluateNode works through lpRelaxation,
// so that pointer is redirected for the duration and must be set back before returning, because
// the fresh LP is a local object.
HgSearch::NodeOutcome HgSearch::resolveWithIntegersFixed() {
  HgMipSolverData& data = *mipSolver.mipData;
  lpRelaxation->setIterationLimit(std::numeric_limits<int>::max());
  HgLpRelaxation fresh(mipSolver);
  fresh.loadModel();
  const int numCol = mipSolver.model->num_col_;
  if (numCol > 0)
    fresh.getLpSolver().changeColsBounds(0, numCol - 1, localDomain.colLower.data(), localDomain.colUpper.data());
  HgLpRelaxation* previous = lpRelaxation;
  lpRelaxation = &fresh;
  fresh.getLpSolver().setOptionValue("presolve", "true");
  NodeOutcome r = evaluateNode();
  if (r == kOpen) {
    // Dropping the solver state makes the next attempt start cold and not from the basis that just
    // failed.
    fresh.getLpSolver().clearSolver();
    fresh.getLpSolver().setOptionValue("simplex_strategy", 4);
    r = evaluateNode();
    fresh.getLpSolver().setOptionValue("simplex_strategy", 1);
  }
  if (r == kOpen) {
    fresh.getLpSolver().clearSolver();
    fresh.getLpSolver().setOptionValue("solver", "ipm");
    r = evaluateNode();
  }
  if (r == kOpen) r = settleLeafWithoutLp(fresh);
  lpRelaxation = previous;
  return r;
}

// Every LP way failed at a leaf (an LP of 7e11 x0 - 7e11 x3 = 7e11 at integers stays "unknown" on the
// last bits of its terms). The point is judged in exact arithmetic instead: at a leaf whose columns are
// all fixed it is the leaf's one point, so it settles the leaf either way; a leaf with continuous
// columns left is closed only by a point that meets the rows where its LP was dual feasible. A leaf
// closed without either proves nothing: the search's verdict is then no proof.
HgSearch::NodeOutcome HgSearch::settleLeafWithoutLp(HgLpRelaxation& lp) {
  HgMipSolverData& data = *mipSolver.mipData;
  const HgLp& model = *mipSolver.model;
  const int numCol = model.num_col_;
  bool allFixed = true;
  for (int j = 0; j < numCol && allFixed; ++j) allFixed = localDomain.colLower[j] == localDomain.colUpper[j];
  std::vector<double> point = allFixed ? localDomain.colLower : lp.getSolution().col_value;
  NodeOutcome r = kOpen;
  // The LP may hold no solution vector at all. The point is then not judged and the leaf goes to
  // the warning below.
  if (static_cast<int>(point.size()) == numCol) {
    double objective = 0.0;
    for (int j = 0; j < numCol; ++j) {
      // Integer columns take their lower bound, which relies on their being fixed here. Continuous
      // values from the LP are clamped into the local bounds, so small bound violations do not
      // spoil the check.
      if (model.integrality_[j] != HgVarType::kContinuous) point[j] = localDomain.colLower[j];
      point[j] = std::min(std::max(point[j], localDomain.colLower[j]), localDomain.colUpper[j]);
      objective += model.col_cost_[j] * point[j];
    }
    double boundViolation, rowViolation, integralityViolation;
    HgCDouble exactObjective(0.0);
    const bool meets = mipSolver.solutionFeasible(&model, point, nullptr, boundViolation, rowViolation,
                                                  integralityViolation, exactObjective);
    if (meets) data.addIncumbent(point, objective, kSolutionSourceEvaluateNode, true, false);
    // With all columns fixed, a point that meets the rows has just been offered as incumbent and
    // leaves nothing else to search. A point that fails them shows that the leaf is empty.
    if (allFixed) r = meets ? kCutOff : kInfeasibleLp;
    else if (meets && HgLpRelaxation::dualFeasible(lp.getStatus())) r = kCutOff;
  }
  if (r == kOpen) {
    hgLogUser(mipSolver.options.log_options, HgLogType::kWarning,
              "Failed to solve node with all integer columns fixed. Declaring node infeasible.\n");
    r = kInfeasibleLp;
  }
  NodeData& cur = nodeStack.back();
  prunedWeight += treeWeightOf(getCurrentDepth());
  cur.openChildren = 0;
  return r;
}

// Branches on the top node if both of its children are still open and otherwise returns kOpen. The
// reliability threshold and degeneracy factor are changed in the shared pseudocost object during
// selection, so restore() precedes every return.
HgSearch::NodeOutcome HgSearch::branch() {
  HgMipSolverData& data = *mipSolver.mipData;
  const int m0 = pseudocost.getMinReliable();
  auto restore = [&]() {
    pseudocost.setMinReliable(m0);
    pseudocost.setDegeneracyFactor(1.0);
  };
  nodeStack.back().decision.column = -1;
  if (nodeStack.back().openChildren != 2) {
    restore();
    return kOpen;
  }
  HgLpRelaxation& lp = *lpRelaxation;
  for (;;) {
    const Status s = lp.getStatus();
    if (!HgLpRelaxation::scaledOptimal(s) || lp.getFractionalIntegers().empty()) {
      restore();
      break;
    }
    int64_t budget = 0;
    if (m0 > 0) {
      const int64_t sb = getStrongBranchingLpIterations();
      // Half of the LP iterations spent outside heuristics and strong branching are added to a
      // base of 100000. With 600000 in total, 100000 of them heuristic and 100000 strong
      // branching, the budget is 300000.
      budget = 100000 + ((data.lpIterations + localLpIterations - data.heuristicLpIterations - sb) >> 1);
      if (budget < sb) {
        pseudocost.setMinReliable(0);
      } else {
        const int64_t h = budget >> 1;
        if (h < sb) {
          // In the upper half of the budget the threshold falls linearly from m0 towards 1. For m0
          // = 8, a budget of 200000 and 150000 iterations used, it is 8 - 0.5 * 7 = 4.5, cut to 4.
          const double reduced = m0 - static_cast<double>(sb - h) / static_cast<double>(budget - h) * (m0 - 1);
          pseudocost.setMinReliable(std::min(m0, static_cast<int>(reduced)));
        }
      }
    }
    const double degeneracy = lp.computeLPDegneracy(localDomain);
    pseudocost.setDegeneracyFactor(degeneracy);
    if (degeneracy >= 10.0) pseudocost.setMinReliable(0);
    double downLb = nodeStack.back().lowerBound, upLb = nodeStack.back().lowerBound;
    const int k = selectBranchingCandidate(budget, downLb, upLb);
    if (k == -1) {
      // The top of the stack is now the sibling pushed by strongBranch, so it has to be evaluated
      // before anything else. If it still has both children open, the loop goes on to branch on
      // it.
      const NodeOutcome r = evaluateNode();
      if (r == kAboveOptimalityLimit) {
        restore();
        return r;
      }
      if (nodeStack.back().openChildren == 2) continue;
      restore();
      return r;
    }
    const int col = lp.getFractionalIntegers()[k].first;
    const double v = lp.getFractionalIntegers()[k].second;
    NodeData& cur = nodeStack.back();
    cur.decision.column = col;
    cur.branchPoint = v;
    bool up = true;
    const double eps = getEpsilon();
    switch (childRule) {
      case kChildUp: up = true; break;
      case kChildDown: up = false; break;
      case kChildReference: {
        bool haveRef = false;
        double r = 0;
        if (!subtreeReference.empty()) {
          r = subtreeReference[col];
          haveRef = true;
        } else {
          // The node's solution is stored for later calls. This call still compares with the root
          // solution.
          if (cur.lpValue != -kHgInf) subtreeReference = lp.getSolution().col_value;
          if (!getRootLpSol().empty()) {
            r = getRootLpSol()[col];
            haveRef = true;
          }
        }
        double pUp, pDown;
        if (haveRef) {
          // The reference is clamped to the two child values, so the factors stay positive. For v
          // = 2.3, a reference of 5 becomes 3 and gives 0.3 for up and 1.7 for down, which favours
          // the child nearer to the reference.
          r = std::max(std::floor(v), std::min(std::ceil(v), r));
          pUp = (pseudocost.getAvgInferencesUp(col) + eps) * (1 + v - r);
          pDown = (pseudocost.getAvgInferencesDown(col) + eps) * (1 + r - v);
        } else {
          pUp = pseudocost.getAvgInferencesUp(col) + eps;
          pDown = pseudocost.getAvgInferencesDown(col) + eps;
        }
        up = pUp + eps >= pDown;
        break;
      }
      case kChildObjective: up = mipSolver.model->col_cost_[col] >= 0; break;
      case kChildRandom: up = randomState.integer(2) == 1; break;
      case kChildCheaperCost:
        up = !(pseudocost.getPseudocostUp(col, v, getFeasTol()) > pseudocost.getPseudocostDown(col, v, getFeasTol()));
        break;
      case kChildCostlierCost: up = pseudocost.getPseudocostUp(col, v) >= pseudocost.getPseudocostDown(col, v); break;
      case kChildOpenNodes: {
        const int64_t nU = data.nodeQueue.upperChangeCount(col), nL = data.nodeQueue.lowerChangeCount(col);
        if (nU < nL)
          up = true;
        else if (nU > nL)
          up = false;
        else
          up = mipSolver.model->col_cost_[col] >= 0;
        break;
      }
      default: {
        const double upCost = pseudocost.getPseudocostUp(col, v, getFeasTol());
        const double downCost = pseudocost.getPseudocostDown(col, v, getFeasTol());
        // Prefers the child with more inferences per unit of expected cost. Averages of 4 up and 1
        // down with costs 2 and 0.5 give 2.5 against 4, so the search goes down.
        up = (1 + pseudocost.getAvgInferencesUp(col)) / upCost >= (1 + pseudocost.getAvgInferencesDown(col)) / downCost;
        break;
      }
    }
    double childLb;
    if (up) {
      cur.decision.boundValue = std::ceil(v);
      cur.decision.boundType = HgBoundType::kLower;
      // The bound stored at the node belongs to the child that is not entered now, hence the down
      // bound when going up.
      cur.otherChildBound = downLb;
      childLb = upLb;
    } else {
      cur.decision.boundValue = std::floor(v);
      cur.decision.boundType = HgBoundType::kUpper;
      cur.otherChildBound = upLb;
      childLb = downLb;
    }
    restore();
    if (cur.openChildren == 2) {
      const int n = static_cast<int>(localDomain.domainChangeStack.size());
      // The orbits and the stack length n describe the node before its child's change, so both are
      // taken ahead of changeBound.
      const bool valid = orbitsValidInChildNode(cur.decision);
      localDomain.changeBound(cur.decision, HgDomain::Reason::branching());
      cur.openChildren = 1;
      pushChildOfTop(std::max(cur.lowerBound, childLb), valid, n);
    }
    return kBranched;
  }
  // No candidate from the LP: branch on the unfixed integer column with the best pseudocost score.
  pseudocost.setDegeneracyFactor(1e6);
  NodeData& cur = nodeStack.back();
  const double t = getFeasTol();
  const Status s = lp.getStatus();
  double bestScore = -1;
  bool chosen = false;
  for (int c : data.integerCols) {
    const double l = localDomain.colLower[c], u = localDomain.colUpper[c];
    // Integer columns narrower than half a unit count as fixed and offer no split.
    if (u - l < 0.5) continue;
    // The children split next to a finite bound by whole units: l + 0.5 rounds to l itself at 2^52
    // (ties to even), which branched on the bound the column already has, without end. Past 2^53
    // neighbouring integers are no doubles, and the other child starts at the next double: a column
    // in [2^53, 2^53 + 800] passed over left the root without a split, closed as infeasible beside
    // its point at 2^53 + 400.
    double point, downValue, upValue;
    if (l > -kHgInf) {
      downValue = std::floor(l);
      upValue = std::max(downValue + 1, std::nextafter(downValue, kHgInf));
      point = downValue + 0.5;
    } else if (u == kHgInf) {
      downValue = 0;
      upValue = 1;
      point = 0.5;
    } else {
      upValue = std::ceil(u);
      downValue = std::min(upValue - 1, std::nextafter(upValue, -kHgInf));
      point = upValue - 0.5;
    }
    // A split whose values overflow to infinity is unusable, so the column is passed over.
    if (!std::isfinite(upValue - downValue)) continue;
    const double score =
        pseudocost.getScore(c, pseudocost.getPseudocostUp(c, point), pseudocost.getPseudocostDown(c, point));
    if (score <= bestScore) continue;
    bestScore = score;
    chosen = true;
    const double w = (s == Status::kOptimumFound || s == Status::kDualFeasibleOnly) &&
                             static_cast<int>(lp.getSolution().col_dual.size()) > c
                         ? lp.getSolution().col_dual[c]
                         : mipSolver.model->col_cost_[c];
    bool up;
    // With a finite cutoff the search enters the child that pushes the objective up, since it is
    // the likelier one to be cut off: up for a positive weight, down for a negative one.
    if (std::fabs(w) > t && getCutoffBound() < kHgInf)
      up = w > 0;
    else if (pseudocost.getAvgInferencesUp(c) > pseudocost.getAvgInferencesDown(c) + t)
      up = true;
    else if (pseudocost.getAvgInferencesDown(c) - t > pseudocost.getAvgInferencesUp(c))
      up = false;
    else
      up = localDomain.colLowerPos[c] <= localDomain.colUpperPos[c];
    cur.decision = up ? HgDomainChange{upValue, c, HgBoundType::kLower} : HgDomainChange{downValue, c, HgBoundType::kUpper};
    // There is no fractional value to keep, so the branch point is the new bound itself.
    cur.branchPoint = cur.decision.boundValue;
  }
  pseudocost.setDegeneracyFactor(1.0);
  if (chosen) {
    const int n = static_cast<int>(localDomain.domainChangeStack.size());
    const bool valid = orbitsValidInChildNode(cur.decision);
    localDomain.changeBound(cur.decision, HgDomain::Reason::branching());
    cur.openChildren = 1;
    pushChildOfTop(cur.lowerBound, valid, n);
    restore();
    return kBranched;
  }
  // The LP is solved to optimality and no integer column can be split, so nothing remains below
  // this node and its tree weight counts as pruned. Any other status needs the further LP attempts
  // that follow.
  if (s == Status::kOptimumFound) {
    prunedWeight += treeWeightOf(getCurrentDepth());
    cur.openChildren = 0;
    restore();
    return kInfeasibleLp;
  }
  const NodeOutcome r = resolveWithIntegersFixed();
  restore();
  return r;
}

}  // namespace vavo
