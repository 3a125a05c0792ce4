// The tree search: node records and installation, node evaluation, diving, backtracking, plunging
// and the transfer of open nodes to the queue.
#include "vavo/mip/HgSearch.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "vavo/io/HgIO.hpp"
#include "vavo/mip/HgMipSolver.hpp"
#include "vavo/mip/HgSeparation.hpp"

namespace vavo {

using Status = HgLpRelaxation::Status;

// A search works on its own copy of the global domain, with the change stack emptied so that stack
// positions count the changes of this search's path alone. A sub-MIP starts with child rule 8
// (kChildInferenceRatio), other solves with 2 (kChildReference).
HgSearch::HgSearch(HgMipSolver& mipsolver, HgPseudocost& ps)
    : mipSolver(mipsolver), localDomain(mipsolver.mipData->domain), pseudocost(ps), childRule(mipsolver.submip ? 8 : 2) {
  localDomain.setDomainChangeStack(std::vector<HgDomainChange>());
}

// searchUpperLimit starts at kHgInf, so until a caller lowers it the global upper limit decides.
// With a search limit of 40 and a global limit of 55, nodes are cut above 40.
double HgSearch::getCutoffBound() const { return std::min(searchUpperLimit, mipSolver.mipData->upperLimit); }
double HgSearch::getOptimalityLimit() const { return mipSolver.mipData->optimalityLimit; }
// Adds the iterations not yet flushed to the global count. flushStatistics moves the local part
// over and zeroes it, so this sum is the same before and after a flush.
int64_t HgSearch::getTotalLpIterations() const { return mipSolver.mipData->lpIterations + localLpIterations; }
int64_t HgSearch::getStrongBranchingLpIterations() const {
  return mipSolver.mipData->strongBranchLpIterations + sbLpIterations;
}
int64_t HgSearch::getHeuristicLpIterations() const { return mipSolver.mipData->heuristicLpIterations; }
double HgSearch::getFeasTol() const { return mipSolver.mipData->feasibilityTolerance; }
double HgSearch::getEpsilon() const { return mipSolver.mipData->smallValueTolerance; }
const std::vector<double>& HgSearch::getRootLpSol() const { return mipSolver.mipData->rootLpSolution; }
const std::vector<int>& HgSearch::getIntegralCols() const { return mipSolver.mipData->integerCols; }
HgNodeQueue& HgSearch::getNodeQueue() const { return mipSolver.mipData->nodeQueue; }
const HgSymmetries& HgSearch::getSymmetries() const { return mipSolver.mipData->symmetries; }

// The record starts with bound and estimate at minus infinity and takes no changes of its own:
// stackPos marks the present end of the change stack, so whatever the domain already holds lies
// below it.
void HgSearch::createNewNode() {
  nodeStack.emplace_back(-kHgInf, -kHgInf, nullptr, nullptr);
  nodeStack.back().stackPos = static_cast<int>(localDomain.domainChangeStack.size());
}

// Enters a queued node by replacing the whole path with the node's stored changes. The single
// record pushed here stands for all of that path, so it has no parent and evaluateNode records no
// pseudocost observation for it.
void HgSearch::installNode(HgNodeQueue::OpenNode&& node) {
  localDomain.setDomainChangeStack(node.domchgStack, node.branchPositions);
  const HgMipSolverData& data = *mipSolver.mipData;
  std::shared_ptr<const StabilizerOrbits> orbits = data.stabilizerOrbits;
  // The global stabilizer orbits may serve this node only if each branching on its path keeps
  // them. The first one that does not drops the pointer, and evaluateNode then computes orbits for
  // the node itself when generators are stored.
  if (orbits && !localDomain.branchPositions.empty()) {
    const HgLp& model = *mipSolver.model;
    for (int pos : localDomain.branchPositions) {
      const HgDomainChange& ch = localDomain.domainChangeStack[pos];
      const int c = ch.column;
      if (data.symmetries.slotOf(c) == -1) continue;
      // For a globally binary column, branching to 0 keeps the orbits while branching up to 1
      // breaks them. Columns without a symmetry slot were skipped above, as no stored symmetry
      // moves them.
      const bool binaryKeeps = model.integrality_[c] != HgVarType::kContinuous && data.domain.colLower[c] == 0.0 &&
                               data.domain.colUpper[c] == 1.0 &&
                               (ch.boundType == HgBoundType::kUpper || ch.boundValue != 1.0);
      if (!binaryKeeps) {
        orbits.reset();
        break;
      }
    }
  }
  nodeStack.emplace_back(node.lowerBound, node.estimate, nullptr, std::move(orbits));
  subtreeReference.clear();
  // getCurrentDepth adds the stack size to this offset. With one record on the stack, a node
  // queued at depth 7 gives 1 + 6 = 7 again, which holds only if the stack was empty on entry.
  depthOffset = node.depth - 1;
}

// Tells whether the top node's orbits may be handed to the child made by this change. It reads the
// record on top of the stack, so it must be called before the child is pushed. Missing or empty
// orbits count as valid, since there is nothing to lose.
bool HgSearch::orbitsValidInChildNode(const HgDomainChange& change) const {
  const NodeData& cur = nodeStack.back();
  if (!cur.orbits || cur.orbits->orbitColumns.empty()) return true;
  if (cur.orbits->isStabilized(change.column)) return true;
  const HgLp& model = *mipSolver.model;
  const int c = change.column;
  // Setting a binary column to 0 is the one branching on a column that is not stabilized which
  // keeps the orbits; the same column set to 1 makes the child start without them.
  return change.boundType == HgBoundType::kUpper && model.integrality_[c] != HgVarType::kContinuous &&
         model.col_lower_[c] == 0.0 && model.col_upper_[c] == 1.0;
}

void HgSearch::pushChildOfTop(double lb, bool orbitsValid, int stackPos) {
  const NodeData& cur = nodeStack.back();
  // Pointers and estimate are copied out first because emplace_back may reallocate the stack,
  // after which cur would dangle. Callers holding a reference to a record are bound by the same
  // rule.
  std::shared_ptr<const HgBasis> basis = cur.basis;
  std::shared_ptr<const StabilizerOrbits> orbits = orbitsValid ? cur.orbits : nullptr;
  const double estimate = cur.estimate;
  nodeStack.emplace_back(lb, estimate, std::move(basis), std::move(orbits));
  nodeStack.back().stackPos = stackPos;
}

// Takes the down child first and leaves the up child pending. For a value of 2.4 the decision is x
// <= 2 with branch point 2.4, and flipDecision later turns it into x >= 3.
void HgSearch::branchDownwards(int col, double newUpperBound, double branchPoint) {
  NodeData& cur = nodeStack.back();
  cur.openChildren = 1;
  cur.decision = HgDomainChange{newUpperBound, col, HgBoundType::kUpper};
  cur.branchPoint = branchPoint;
  // Taken before changeBound, so the child's stackPos is the index of the branching change itself.
  // evaluateNode relies on this when it counts the changes that followed from the branching.
  const int n = static_cast<int>(localDomain.domainChangeStack.size());
  const bool valid = orbitsValidInChildNode(cur.decision);
  localDomain.changeBound(cur.decision, HgDomain::Reason::branching());
  pushChildOfTop(nodeStack.back().lowerBound, valid, n);
}

// Mirror of branchDownwards: the up child is entered and the down child stays pending. For 2.4 the
// decision is x >= 3, later flipped to x <= 2.
void HgSearch::branchUpwards(int col, double newLowerBound, double branchPoint) {
  NodeData& cur = nodeStack.back();
  cur.openChildren = 1;
  cur.decision = HgDomainChange{newLowerBound, col, HgBoundType::kLower};
  cur.branchPoint = branchPoint;
  const int n = static_cast<int>(localDomain.domainChangeStack.size());
  const bool valid = orbitsValidInChildNode(cur.decision);
  localDomain.changeBound(cur.decision, HgDomain::Reason::branching());
  pushChildOfTop(nodeStack.back().lowerBound, valid, n);
}

void HgSearch::resetLocalDomain() {
  lpRelaxation->resetToGlobalDomain();
  localDomain = mipSolver.mipData->domain;
}

// Returns the objective of the point, summed in HgCDouble to limit rounding error, and sets
// integral by the feasibility tolerance. Only columns of type kInteger are tested, and neither
// rows nor bounds are looked at.
double HgSearch::checkSol(const std::vector<double>& sol, bool& integral) const {
  const HgLp& model = *mipSolver.model;
  const double feastol = getFeasTol();
  HgCDouble obj(0.0);
  integral = true;
  for (int j = 0; j < model.num_col_; ++j) {
    obj += HgCDouble(model.col_cost_[j]) * sol[j];
    if (integral && model.integrality_[j] == HgVarType::kInteger && std::fabs(sol[j] - std::round(sol[j])) > feastol)
      integral = false;
  }
  return static_cast<double>(obj);
}

// Fixes each unfixed integer column on which the rounded base solution and the relaxation agree
// within the tolerance. A base value of 3 with a relaxation value of 2.7 leaves the column free.
// The clamps with min and max keep a rounded value outside the local bounds from crossing them.
void HgSearch::setRINSNeighbourhood(const std::vector<double>& baseSolution,
                                    const std::vector<double>& relaxationSolution) {
  const HgLp& model = *mipSolver.model;
  const double feastol = getFeasTol();
  for (int j = 0; j < model.num_col_; ++j) {
    if (model.integrality_[j] != HgVarType::kInteger || localDomain.isFixed(j)) continue;
    const double v = std::floor(baseSolution[j] + 0.5);
    if (std::fabs(relaxationSolution[j] - v) >= feastol) continue;
    if (v > localDomain.colLower[j])
      localDomain.changeBound(HgDomainChange{std::min(v, localDomain.colUpper[j]), j, HgBoundType::kLower},
                              HgDomain::Reason::unspecified());
    if (v < localDomain.colUpper[j])
      localDomain.changeBound(HgDomainChange{std::max(v, localDomain.colLower[j]), j, HgBoundType::kUpper},
                              HgDomain::Reason::unspecified());
  }
}

// Shrinks each unfixed integer column to the whole numbers around the point: 2.4 gives [2, 3]. It
// stops at the first bound change that makes the domain infeasible, so the caller has to test the
// domain afterwards.
void HgSearch::setRENSNeighbourhood(const std::vector<double>& point) {
  const HgLp& model = *mipSolver.model;
  const double feastol = getFeasTol();
  for (int j = 0; j < model.num_col_; ++j) {
    if (model.integrality_[j] != HgVarType::kInteger || localDomain.isFixed(j)) continue;
    // The tolerance pulls nearly integral values onto one number: with 1e-6, a value of 2.9999999
    // gives 3 for both lo and up, and the column is fixed instead of left at [2, 3].
    const double lo = std::floor(point[j] + feastol);
    const double up = std::ceil(point[j] - feastol);
    if (localDomain.colLower[j] < lo) {
      localDomain.changeBound(HgDomainChange{std::min(lo, localDomain.colUpper[j]), j, HgBoundType::kLower},
                              HgDomain::Reason::unspecified());
      if (localDomain.infeasible) return;
    }
    if (up < localDomain.colUpper[j]) {
      localDomain.changeBound(HgDomainChange{std::max(up, localDomain.colLower[j]), j, HgBoundType::kUpper},
                              HgDomain::Reason::unspecified());
      if (localDomain.infeasible) return;
    }
  }
}

// Moves the local counters into the global data and zeroes them, so a second call adds nothing and
// no node or iteration is counted twice.
void HgSearch::flushStatistics() {
  HgMipSolverData& data = *mipSolver.mipData;
  data.nodeCount += localNodes;
  data.prunedTreeWeight += prunedWeight;
  data.lpIterations += localLpIterations;
  data.strongBranchLpIterations += sbLpIterations;
  localNodes = 0;
  prunedWeight = HgCDouble(0.0);
  localLpIterations = 0;
  sbLpIterations = 0;
}

// ---------------------------------------------------------------------------------------------------
// Node evaluation

HgSearch::NodeOutcome HgSearch::evaluateNode() {
  HgMipSolverData& data = *mipSolver.mipData;
  HgLpRelaxation& lp = *lpRelaxation;
  NodeOutcome result;
  // Each pass propagates, solves the LP and tightens bounds by reduced costs; new bound changes
  // start another pass. A break closes the node and adds its tree weight, while a return leaves
  // openChildren as it is, so the node can still be branched on or queued.
  for (;;) {
    NodeData& cur = nodeStack.back();
    const NodeData* parent = getParentNodeData();
    if (!heuristicMode && cur.lowerBound > getOptimalityLimit()) return kAboveOptimalityLimit;
    localDomain.propagate();
    if (!heuristicMode && !localDomain.infeasible) {
      const HgSymmetries& sym = data.symmetries;
      bool onlyOrbitopes = false;
      // Orbits are computed only for a node that inherited none. If the parent's orbits are
      // already empty, computing them again is skipped and orbitopes alone are propagated.
      if (sym.numStoredGenerators > 0 && !cur.orbits) {
        if (parent && parent->orbits && parent->orbits->orbitColumns.empty()) {
          sym.propagateOrbitopes(localDomain);
          onlyOrbitopes = true;
        } else {
          cur.orbits = sym.computeStabilizerOrbits(localDomain, orbitWorkspace);
        }
      }
      if (!onlyOrbitopes) {
        if (cur.orbits)
          cur.orbits->orbitalFixing(localDomain);
        else
          sym.propagateOrbitopes(localDomain);
      }
    }
    // The number of changes that followed from the branching: with stackPos 10 and 14 changes on
    // the stack, 14 - 10 - 1 = 3, the one taken off being the branching change itself.
    if (parent)
      pseudocost.recordInferences(parent->decision.column, parent->decision.boundType == HgBoundType::kLower,
                                  static_cast<int>(localDomain.domainChangeStack.size()) - cur.stackPos - 1);
    auto cutoffObservation = [&]() {
      // A cutoff counts for the pseudocosts only if the parent's LP was solved and the column was
      // split at a point off its new bound. Equal branchPoint and boundValue mark a split without
      // such a point.
      if (parent && parent->lpValue != -kHgInf && parent->branchPoint != parent->decision.boundValue)
        pseudocost.recordCutoff(parent->decision.column, parent->decision.boundType == HgBoundType::kLower);
    };
    auto infeasibleDomain = [&]() {
      cutoffObservation();
      localDomain.conflictAnalysis(data.conflictPool);
      return kInfeasibleDomain;
    };
    if (localDomain.infeasible) {
      localDomain.clearChangedCols();
      result = infeasibleDomain();
      break;
    }
    lp.flushDomain(localDomain);
    // The LP gets the global upper limit, not getCutoffBound, so a lower searchUpperLimit takes
    // effect only in the comparisons after the solve.
    lp.setObjectiveLimit(data.upperLimit);
    const int64_t it0 = lp.getNumLpIterations();
    const Status s = lp.resolveLp(&localDomain);
    localLpIterations += lp.getNumLpIterations() - it0;
    // The objective's propagated lower bound is finite only when no column contributes infinity.
    // It can raise the node's bound even if the LP ends without a usable status.
    if (localDomain.objectivePropagation.isActive() && localDomain.objectivePropagation.infiniteContributions == 0)
      cur.lowerBound = std::max(cur.lowerBound, localDomain.objectivePropagation.getObjectiveLower());
    // resolveLp is given the local domain and can leave it infeasible, so this test comes before
    // the LP status is looked at.
    if (localDomain.infeasible) {
      localDomain.clearChangedCols();
      result = infeasibleDomain();
      break;
    }
    // A node's LP lies inside the root's, so its improving ray is one of the root LP: with a point
    // held the MIP is unbounded, as at the root. Left open, the search split z >= 0 of
    // z - x0 >= -100 for ever once the root LP's verdict stayed open on rows of 3e9.
    if (s == Status::kLpUnbounded && !heuristicMode && !mipSolver.submip &&
        mipSolver.solutionObjective <= std::numeric_limits<double>::max()) {
      if (mipSolver.modelStatus == HgModelStatus::kNotset) mipSolver.modelStatus = HgModelStatus::kUnbounded;
      return kOpen;
    }
    if (s == Status::kLpInfeasible) {
      addInfeasibleConflict();
      // Stopping at the objective limit and true infeasibility both arrive as kLpInfeasible; the
      // solver's model status tells them apart. The conflict is built first, from the LP as the
      // solve left it.
      result = lp.getLpSolver().getModelStatus() == HgModelStatus::kObjectiveBound ? kCutOff : kInfeasibleLp;
      cutoffObservation();
      break;
    }
    if (HgLpRelaxation::scaledOptimal(s)) {
      lp.storeBasis();
      lp.performAging(false);
      // Children share this basis through pushChildOfTop, and backtracking restores it before a
      // sibling is solved.
      cur.basis = lp.getStoredBasis();
      cur.estimate = lp.computeBestEstimate(pseudocost);
      cur.lpValue = lp.getObjective();
      if (parent && parent->lpValue != -kHgInf && parent->branchPoint != parent->decision.boundValue)
        pseudocost.recordObjectiveGain(parent->decision.column, parent->decision.boundValue - parent->branchPoint,
                                       std::max(cur.lpValue - parent->lpValue, 0.0));
      const bool integralLp = lp.getFractionalIntegers().empty();
      if ((s == Status::kOptimumFound || s == Status::kPrimalFeasibleOnly) && integralLp) {
        const double u0 = getCutoffBound();
        const bool accepted =
            data.addIncumbent(lp.getSolution().col_value, lp.getObjective(),
                              heuristicMode ? kSolutionSourceHeuristic : kSolutionSourceEvaluateNode, true, false);
        if (u0 > data.upperLimit) lp.setObjectiveLimit(data.upperLimit);
        // A point that the check in the user's units refuses (a row scaled by 2^-31 meets the
        // tolerance that its unscaled form misses by 0.25) closes nothing: the node stays open and is
        // split on an unfixed integer column, down to the leaf whose integers the repair LP refutes.
        // A point the check passes at a value no better than the incumbent's closes it (an LP value
        // 4 below its point's near 2^54 kept such nodes open, split on a free column for ever).
        if (s == Status::kOptimumFound && (accepted || !data.lastOfferRefused)) {
          addBoundExceedingConflict();
          result = kCutOff;
          break;
        }
      } else if (s == Status::kOptimumFound || s == Status::kDualFeasibleOnly) {
        // Only these two statuses make the LP value a valid lower bound. A point that is merely
        // primal feasible must not raise it, or open subtrees could be cut wrongly.
        cur.lowerBound = std::max(cur.lowerBound, cur.lpValue);
        if (cur.lowerBound > getCutoffBound()) {
          addBoundExceedingConflict();
          result = kCutOff;
          break;
        }
        if (data.upperLimit == kHgInf) {
          if (heuristicMode) return kOpen;
          lp.computeBasicDegenerateDuals(kHgInf, &localDomain);
        } else {
          if (!heuristicMode) {
            // The gap to the upper limit, widened a little so that rounding does not exclude duals
            // at its edge. With limit 100, LP value 90 and a feasibility tolerance of 1e-6, the
            // threshold is at least 10.00001.
            const double g = data.upperLimit - lp.getObjective();
            lp.computeBasicDegenerateDuals(g + std::max(getEpsilon() * g, 10 * getFeasTol()), &localDomain);
          }
          data.redcostFixing.propagateRedCost(mipSolver, localDomain, lp);
        }
        localDomain.propagate();
        if (localDomain.infeasible) {
          localDomain.clearChangedCols();
          result = infeasibleDomain();
          break;
        }
        // Reduced-cost tightening or its propagation changed bounds the LP has not seen, so the
        // node is solved again with them. The loop goes on until a pass leaves no changed column.
        if (!localDomain.boundChangedCols.empty()) continue;
        if (!heuristicMode && cur.lowerBound > getOptimalityLimit()) {
          addBoundExceedingConflict();
          return kAboveOptimalityLimit;
        }
        return kOpen;
      }
      // Status 5, or 4 (with or without an incumbent just offered).
      if (lp.getObjective() > getCutoffBound()) {
        addBoundExceedingConflict();
        // The conflict just learned may already refute the local domain, and propagation finds
        // that out. Without a contradiction the node stays open, since this status alone does not
        // prove the bound.
        localDomain.propagate();
        if (localDomain.infeasible) {
          result = kCutOff;
          break;
        }
      }
    }
    if (!heuristicMode && cur.lowerBound > getOptimalityLimit()) {
      addBoundExceedingConflict();
      return kAboveOptimalityLimit;
    }
    return kOpen;
  }
  NodeData& cur = nodeStack.back();
  // The closed node counts with 2^(1 - depth): 1 at depth 1, 0.25 at depth 3. The two children of
  // a node together weigh as much as the node, so a fully explored tree sums to 1.
  prunedWeight += treeWeightOf(getCurrentDepth());
  cur.openChildren = 0;
  return result;
}

// Learns from a node whose LP exceeds the upper limit. The proof is taken against the global
// domain, so what is learned holds outside this subtree too; without a finite upper limit there is
// nothing to prove against and the call does nothing.
void HgSearch::addBoundExceedingConflict() {
  HgMipSolverData& data = *mipSolver.mipData;
  if (data.upperLimit == kHgInf) return;
  double rhs;
  if (!lpRelaxation->computeDualProof(data.domain, data.upperLimit, proofIndices, proofValues, rhs, true)) return;
  if (data.domain.infeasible) return;
  localDomain.conflictAnalysis(proofIndices.data(), proofValues.data(), static_cast<int>(proofIndices.size()), rhs,
                               data.conflictPool);
  HgCutGeneration cutGen(*lpRelaxation, data.cutPool);
  // The same proof is used twice: conflict analysis feeds the conflict pool, and the cut generator
  // is set up with the cut pool.
  cutGen.generateConflict(localDomain, proofIndices, proofValues, rhs);
}

// Counterpart for an LP without a feasible point, or one stopped at the objective limit. In the
// latter case rows are aged here, because evaluateNode ages them only after an optimal solve.
void HgSearch::addInfeasibleConflict() {
  HgMipSolverData& data = *mipSolver.mipData;
  if (lpRelaxation->getLpSolver().getModelStatus() == HgModelStatus::kObjectiveBound) lpRelaxation->performAging(false);
  double rhs;
  if (!lpRelaxation->computeDualInfProof(data.domain, proofIndices, proofValues, rhs)) return;
  if (data.domain.infeasible) return;
  localDomain.conflictAnalysis(proofIndices.data(), proofValues.data(), static_cast<int>(proofIndices.size()), rhs,
                               data.conflictPool);
  HgCutGeneration cutGen(*lpRelaxation, data.cutPool);
  cutGen.generateConflict(localDomain, proofIndices, proofValues, rhs);
}

// ---------------------------------------------------------------------------------------------------
// Diving, backtracking and plunging

HgSearch::NodeOutcome HgSearch::dive() {
  sbDirections.clear();
  for (;;) {
    ++localNodes;
    NodeOutcome r = evaluateNode();
    const bool stop = mipSolver.mipData->checkLimits(localNodes);
    if (r != kOpen || stop) return r;
    r = branch();
    if (r != kBranched) return r;
  }
}

// Alternates dives and backtracks. kOpen ends the loop, because the current node is then
// unfinished and must not be skipped. A negative maxBacktracks never counts down to zero and so
// acts as no limit.
void HgSearch::solveDepthFirst(int64_t maxBacktracks) {
  while (maxBacktracks != 0) {
    const NodeOutcome r = dive();
    if (r == kOpen) break;
    --maxBacktracks;
    if (!backtrack(true)) break;
  }
}

// Turns the decision of the top record into its sibling's and applies it to the domain. rec must
// be the top of the stack, as orbitsValidInChildNode reads it from there. No child is left pending
// afterwards, so a caller that prunes this one can simply go on popping.
void HgSearch::flipDecision(NodeData& rec, bool& orbitsValid) {
  rec.openChildren = 0;
  const HgDomainChange old = rec.decision;
  HgDomainChange flipped;
  // The other side of a whole-number split (b - 0.5 rounds to b at 2^52, and both children held b);
  // past 2^53 the next double (2^53 + 3 rounds to 2^53 + 4, and both children held it).
  if (old.boundType == HgBoundType::kLower) {
    const double b = std::ceil(old.boundValue);
    flipped = HgDomainChange{std::min(b - 1, std::nextafter(b, -kHgInf)), old.column, HgBoundType::kUpper};
  } else {
    const double b = std::floor(old.boundValue);
    flipped = HgDomainChange{std::max(b + 1, std::nextafter(b, kHgInf)), old.column, HgBoundType::kLower};
  }
  // Equality of the two values marks a split without a fractional point. The mark is carried over
  // to the new bound, or the sibling would be recorded with a made-up distance.
  if (old.boundValue == rec.branchPoint) rec.branchPoint = flipped.boundValue;
  rec.decision = flipped;
  orbitsValid = orbitsValidInChildNode(flipped);
  localDomain.changeBound(flipped, HgDomain::Reason::branching());
}

namespace {

// Cuts may have come or gone since a basis was stored, and a basis with another number of rows
// does not belong to the present LP.
bool basisFits(const std::shared_ptr<const HgBasis>& basis, const HgLpRelaxation& lp) {
  return basis && static_cast<int>(basis->row_status.size()) == lp.numRows();
}

}  // namespace

// Pops closed records until one has a pending child, then enters that child unless it can be
// pruned. Returns true with the child on top, its bounds already in the LP, or false once the
// stack is empty and the domain is back at the global one.
bool HgSearch::backtrack(bool restoreBasis) {
  if (nodeStack.empty()) return false;
  HgMipSolverData& data = *mipSolver.mipData;
  for (;;) {
    while (nodeStack.back().openChildren == 0) {
      countPrunedChildren = true;
      // Popping gives the record's skipCount back to depthOffset, so the depth of the records
      // below stays right.
      depthOffset += nodeStack.back().skipCount;
      if (nodeStack.size() == 1) {
        if (restoreBasis && nodeStack.back().basis) lpRelaxation->setStoredBasis(std::move(nodeStack.back().basis));
        nodeStack.pop_back();
        localDomain.backtrackToGlobal();
        lpRelaxation->flushDomain(localDomain);
        if (restoreBasis) lpRelaxation->recoverBasis();
        return false;
      }
      // Records and branchings are undone in pairs: one pop goes with one backtrack of the domain.
      // Changing one without the other would shift the rest of the path.
      nodeStack.pop_back();
      localDomain.backtrack();
      if (nodeStack.back().openChildren == 0) continue;
      countPrunedChildren = nodeStack.back().skipCount == 0;
      const size_t n = localDomain.domainChangeStack.size();
      const size_t L = localDomain.boundChangedCols.size();
      // Conflicts learned in the finished subtree may tighten this node now. If propagation adds
      // changes, the symmetry step runs again, and a contradiction closes the pending child before
      // it is ever created.
      localDomain.propagate();
      bool pruned = localDomain.infeasible;
      if (!pruned && localDomain.domainChangeStack.size() > n) {
        if (nodeStack.back().orbits)
          nodeStack.back().orbits->orbitalFixing(localDomain);
        else
          data.symmetries.propagateOrbitopes(localDomain);
        pruned = localDomain.infeasible;
      }
      if (pruned) {
        localDomain.clearChangedCols(L);
        // Only one child is left here, so half the node's weight is added: at depth 3 the node
        // weighs 0.25 and the child 0.125. Nothing is added when skipCount turned the counting
        // off.
        if (countPrunedChildren) prunedWeight += std::ldexp(1.0, -getCurrentDepth());
        nodeStack.back().openChildren = 0;
      }
    }
    const int n = static_cast<int>(localDomain.domainChangeStack.size());
    const size_t L = localDomain.boundChangedCols.size();
    NodeData& rec = nodeStack.back();
    bool valid = true;
    flipDecision(rec, valid);
    // The sibling's own bound may be stronger than the node's, so the larger one is used. Above
    // the cutoff the child is dropped without propagation.
    const double lb = std::max(rec.otherChildBound, rec.lowerBound);
    bool prune = lb > getCutoffBound() || localDomain.infeasible;
    if (!prune) {
      localDomain.propagate();
      if (localDomain.infeasible) {
        localDomain.conflictAnalysis(data.conflictPool);
        prune = true;
      }
    }
    if (!prune) {
      data.symmetries.propagateOrbitopes(localDomain);
      prune = localDomain.infeasible;
    }
    // Orbitopes are propagated for every child, orbital fixing only if the flipped decision keeps
    // the node's orbits.
    if (!prune && valid && rec.orbits) {
      rec.orbits->orbitalFixing(localDomain);
      prune = localDomain.infeasible;
    }
    if (prune) {
      // Undoes the flipped branching only. The record itself, already without a pending child, is
      // popped with its own branching by the inner loop on the next round.
      localDomain.backtrack();
      localDomain.clearChangedCols(L);
      if (countPrunedChildren) prunedWeight += std::ldexp(1.0, -getCurrentDepth());
      continue;
    }
    pushChildOfTop(lb, valid, n);
    lpRelaxation->flushDomain(localDomain);
    if (restoreBasis && nodeStack.back().basis) {
      lpRelaxation->setStoredBasis(nodeStack.back().basis);
      lpRelaxation->recoverBasis();
    }
    return true;
  }
}

// Gives up everything at targetDepth or deeper, pending siblings included, and enters the pending
// child of the first record above it. Nothing is propagated or pruned here; that is left to the
// next evaluateNode.
bool HgSearch::backtrackUntilDepth(int targetDepth) {
  if (nodeStack.empty()) return false;
  while (!nodeStack.empty()) {
    if (getCurrentDepth() >= targetDepth) nodeStack.back().openChildren = 0;
    if (nodeStack.back().openChildren != 0) break;
    depthOffset += nodeStack.back().skipCount;
    nodeStack.pop_back();
    localDomain.backtrack();
  }
  if (nodeStack.empty()) {
    lpRelaxation->flushDomain(localDomain);
    return false;
  }
  const int n = static_cast<int>(localDomain.domainChangeStack.size());
  NodeData& rec = nodeStack.back();
  bool valid = true;
  flipDecision(rec, valid);
  pushChildOfTop(nodeStack.back().lowerBound, valid, n);
  lpRelaxation->flushDomain(localDomain);
  if (basisFits(nodeStack.back().basis, *lpRelaxation)) lpRelaxation->setStoredBasis(nodeStack.back().basis);
  lpRelaxation->recoverBasis();
  return true;
}

// Works like backtrack, but a surviving child is either entered or moved to the queue, depending
// on how promising it looks. Returns false when all open children are pruned or queued.
bool HgSearch::backtrackPlunge(HgNodeQueue& nodequeue) {
  if (nodeStack.empty()) return false;
  HgMipSolverData& data = *mipSolver.mipData;
  for (;;) {
    while (nodeStack.back().openChildren == 0) {
      countPrunedChildren = true;
      depthOffset += nodeStack.back().skipCount;
      if (nodeStack.size() == 1) {
        if (nodeStack.back().basis) lpRelaxation->setStoredBasis(std::move(nodeStack.back().basis));
        nodeStack.pop_back();
        localDomain.backtrackToGlobal();
        lpRelaxation->flushDomain(localDomain);
        lpRelaxation->recoverBasis();
        return false;
      }
      nodeStack.pop_back();
      localDomain.backtrack();
      if (nodeStack.back().openChildren == 0) continue;
      countPrunedChildren = nodeStack.back().skipCount == 0;
      const size_t n = localDomain.domainChangeStack.size();
      const size_t L = localDomain.boundChangedCols.size();
      localDomain.propagate();
      bool pruned = localDomain.infeasible;
      if (!pruned && localDomain.domainChangeStack.size() > n) {
        if (nodeStack.back().orbits)
          nodeStack.back().orbits->orbitalFixing(localDomain);
        else
          data.symmetries.propagateOrbitopes(localDomain);
        pruned = localDomain.infeasible;
      }
      if (pruned) {
        localDomain.clearChangedCols(L);
        if (countPrunedChildren) prunedWeight += std::ldexp(1.0, -getCurrentDepth());
        nodeStack.back().openChildren = 0;
      }
    }
    const int n = static_cast<int>(localDomain.domainChangeStack.size());
    const size_t L = localDomain.boundChangedCols.size();
    NodeData& rec = nodeStack.back();
    const int col = rec.decision.column;
    // Without a fractional branch point the score is taken at 0.5, halfway between two whole
    // numbers.
    const double x = rec.decision.boundValue == rec.branchPoint ? 0.5 : rec.branchPoint;
    // The child takes the direction opposite to the current decision.
    const double m =
        rec.decision.boundType == HgBoundType::kLower ? pseudocost.getScoreDown(col, x) : pseudocost.getScoreUp(col, x);
    bool valid = true;
    flipDecision(rec, valid);
    const double lb = std::max(rec.otherChildBound, rec.lowerBound);
    bool prune = lb > getCutoffBound() || localDomain.infeasible;
    if (!prune) {
      localDomain.propagate();
      if (localDomain.infeasible) {
        localDomain.conflictAnalysis(data.conflictPool);
        prune = true;
      }
    }
    if (!prune) {
      data.symmetries.propagateOrbitopes(localDomain);
      prune = localDomain.infeasible;
    }
    if (!prune && valid && rec.orbits) {
      rec.orbits->orbitalFixing(localDomain);
      prune = localDomain.infeasible;
    }
    if (prune) {
      localDomain.backtrack();
      localDomain.clearChangedCols(L);
      if (countPrunedChildren) prunedWeight += std::ldexp(1.0, -getCurrentDepth());
      continue;
    }
    double lb2 = lb;
    const HgDomain::ObjectivePropagation& op = localDomain.objectivePropagation;
    if (op.isActive() && op.infiniteContributions == 0) lb2 = std::max(lb2, op.getObjectiveLower());
    bool toQueue = lb2 > getOptimalityLimit();
    if (!toQueue) {
      // Looks at the nearest ancestor that still has a pending child, and at no other. diff is the
      // score of its pending direction minus that of the direction taken: with down taken, up
      // score 5 and down score 2 it is 3, and a child with m = 1 goes to the queue.
      for (int k = static_cast<int>(nodeStack.size()) - 2; k >= 0; --k) {
        const NodeData& other = nodeStack[k];
        if (other.openChildren == 0) continue;
        const double y = other.branchPoint == other.decision.boundValue ? 0.5 : other.branchPoint;
        const double sUp = pseudocost.getScoreUp(other.decision.column, y);
        const double sDown = pseudocost.getScoreDown(other.decision.column, y);
        const double diff = other.decision.boundType == HgBoundType::kUpper ? sUp - sDown : sDown - sUp;
        toQueue = diff > m + getFeasTol();
        break;
      }
    }
    if (!toQueue) {
      pushChildOfTop(lb2, valid, n);
      lpRelaxation->flushDomain(localDomain);
      if (nodeStack.back().basis) {
        lpRelaxation->setStoredBasis(nodeStack.back().basis);
        lpRelaxation->recoverBasis();
      }
      return true;
    }
    std::vector<int> positions;
    std::vector<HgDomainChange> changes = localDomain.getReducedDomainChangeStack(positions);
    // The child has no record of its own yet, so its depth is one more than the current one. Any
    // weight emplaceNode returns is counted as pruned.
    const double w = nodequeue.emplaceNode(std::move(changes), std::move(positions), lb2, rec.estimate,
                                           getCurrentDepth() + 1);
    if (countPrunedChildren) prunedWeight += w;
    // The child now lives in the queue; taking back its branching leaves the path ready for the
    // next pending record.
    localDomain.backtrack();
    localDomain.clearChangedCols(L);
  }
}

// ---------------------------------------------------------------------------------------------------
// Handing open nodes to the queue

void HgSearch::storeTopNode(HgNodeQueue& nodequeue) {
  NodeData& r = nodeStack.back();
  const int d = getCurrentDepth();
  const size_t L = localDomain.boundChangedCols.size();
  if (r.lowerBound <= getCutoffBound()) {
    localDomain.propagate();
    localDomain.clearChangedCols(L);
    if (!localDomain.infeasible) {
      std::vector<int> positions;
      std::vector<HgDomainChange> changes = localDomain.getReducedDomainChangeStack(positions);
      double lb = r.lowerBound;
      const HgDomain::ObjectivePropagation& op = localDomain.objectivePropagation;
      // Propagation just ran, so the objective bound may now exceed the stored one; the queue gets
      // the stronger value.
      if (op.isActive() && op.infiniteContributions == 0) lb = std::max(lb, op.getObjectiveLower());
      const double w = nodequeue.emplaceNode(std::move(changes), std::move(positions), lb, r.estimate, d);
      if (countPrunedChildren) prunedWeight += w;
      r.openChildren = 0;
      return;
    }
    localDomain.conflictAnalysis(mipSolver.mipData->conflictPool);
  }
  if (countPrunedChildren) prunedWeight += treeWeightOf(d);
  r.openChildren = 0;
}

void HgSearch::currentNodeToQueue(HgNodeQueue& nodequeue) { storeTopNode(nodequeue); }

// The result is the smallest bound among the top record and those with a pending child, or kHgInf
// for an empty stack. All records are then marked closed, so one backtrack call unwinds the whole
// stack without creating a child.
double HgSearch::dropOpenNodes() {
  double lower = kHgInf;
  for (size_t i = 0; i < nodeStack.size(); i++) {
    NodeData& rec = nodeStack[i];
    if (i + 1 == nodeStack.size() || rec.openChildren > 0) lower = std::min(lower, rec.lowerBound);
    rec.openChildren = 0;
  }
  backtrack(false);
  return lower;
}

// Empties the stack by storing the top node and letting backtrack create the next pending child,
// over and over. Restoring a basis at each step would be wasted, as none of these nodes is solved
// here.
void HgSearch::openNodesToQueue(HgNodeQueue& nodequeue) {
  if (nodeStack.empty()) return;
  std::shared_ptr<const HgBasis> taken;
  for (NodeData& rec : nodeStack)
    if (rec.basis) {
      // The first record with a basis, nearest the entered node, supplies the one that is put back
      // once the stack is empty.
      taken = std::move(rec.basis);
      rec.basis.reset();
      break;
    }
  // A closed top is a finished node and must not be queued, so the search first moves to the next
  // open child, if there is one.
  if (nodeStack.back().openChildren == 0) backtrack(false);
  while (!nodeStack.empty()) {
    storeTopNode(nodequeue);
    backtrack(false);
  }
  lpRelaxation->flushDomain(localDomain);
  if (taken) {
    if (basisFits(taken, *lpRelaxation)) lpRelaxation->setStoredBasis(std::move(taken));
    lpRelaxation->recoverBasis();
  }
}

}  // namespace vavo
