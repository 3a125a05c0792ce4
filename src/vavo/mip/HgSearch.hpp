/*
 * Declares a branch-and-bound search that enters a node, dives by evaluating and branching, and
 * then backtracks to a pending sibling or hands open nodes to a queue. setLpRelaxation has to be
 * called before anything is evaluated or backtracked, since the pointer starts null. A node is
 * entered by createNewNode or installNode; evaluateNode then closes it or leaves it open for
 * branch, and the backtracking methods read openChildren to find what remains. Counters gather
 * locally until flushStatistics adds them to the solver's data.
 */
#pragma once
// Depth-first branch and bound along one path of the search tree: a local copy of the global domain
// holds every bound change of the path, a stack holds one record per node from the entered node
// down to the current one.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "vavo/mip/HgDomain.hpp"
#include "vavo/mip/HgLpRelaxation.hpp"
#include "vavo/mip/HgNodeQueue.hpp"
#include "vavo/mip/HgPseudocost.hpp"
#include "vavo/mip/HgRandom.hpp"
#include "vavo/mip/HgSymmetry.hpp"
#include "vavo/util/HgCDouble.hpp"

namespace vavo {

class HgMipSolver;

class HgSearch {
 public:
  // From evaluateNode the first three values mean that the node is closed. kAboveOptimalityLimit
  // and kOpen leave it open, and kBranched makes dive go on with the child.
  enum NodeOutcome : int {
    kCutOff = 0,
    kInfeasibleDomain = 1,
    kInfeasibleLp = 2,
    kBranched = 3,
    kAboveOptimalityLimit = 4,
    kOpen = 5
  };
  enum ChildRule : int {
    kChildUp = 0,
    kChildDown = 1,
    kChildReference = 2,
    kChildObjective = 3,
    kChildRandom = 4,
    kChildCheaperCost = 5,
    kChildCostlierCost = 6,
    kChildOpenNodes = 7,
    kChildInferenceRatio = 8
  };

  // One node of the current path. After branching, decision describes the child being explored;
  // once flipDecision has run, it describes the sibling.
  struct NodeData {
    double lowerBound;
    double estimate;
    // The value at which the column was split. If it equals decision.boundValue, the split had no
    // fractional point and gives no objective gain for the pseudocosts.
    double branchPoint = 0.0;
    // Minus infinity until this node's LP has been solved to a usable status; children test for
    // that before they record a gain.
    double lpValue = -kHgInf;
    // Bound for the child not entered yet. It starts at the node's own bound, and backtracking
    // uses the larger of the two.
    double otherChildBound;
    std::shared_ptr<const HgBasis> basis;
    std::shared_ptr<const StabilizerOrbits> orbits;
    HgDomainChange decision{0.0, -1, HgBoundType::kLower};
    // Index of the branching change that led to this node, or -1 for a node entered by
    // installNode.
    int stackPos = -1;
    // Levels to give back to depthOffset when the record is popped. A nonzero value also stops the
    // weight of its second child from being counted.
    uint8_t skipCount = 0;
    // 2 before branching, 1 while the sibling is pending, 0 when closed. Backtracking pops records
    // at 0 and flips the decision of others.
    uint8_t openChildren = 2;
    NodeData(double lb, double est, std::shared_ptr<const HgBasis> b, std::shared_ptr<const StabilizerOrbits> o)
        : lowerBound(lb), estimate(est), otherChildBound(lb), basis(std::move(b)), orbits(std::move(o)) {}
  };

  HgSearch(HgMipSolver& mipsolver, HgPseudocost& pseudocost);

  void setLpRelaxation(HgLpRelaxation* lp) { lpRelaxation = lp; }
  void setHeuristicMode(bool on) { heuristicMode = on; }
  void setChildRule(int rule) { childRule = rule; }

  // ---- paths, children and small operations ----
  void createNewNode();
  void installNode(HgNodeQueue::OpenNode&& node);
  void branchDownwards(int col, double newUpperBound, double branchPoint);
  void branchUpwards(int col, double newLowerBound, double branchPoint);
  bool orbitsValidInChildNode(const HgDomainChange& change) const;
  // Null for the entered node. The pointer is into the vector and does not survive a push.
  const NodeData* getParentNodeData() const {
    return nodeStack.size() < 2 ? nullptr : &nodeStack[nodeStack.size() - 2];
  }
  // Closes the node without adding to prunedWeight.
  void cutoffNode() { nodeStack.back().openChildren = 0; }
  double getCutoffBound() const;
  double getOptimalityLimit() const;
  void setMinReliable(int m) { pseudocost.setMinReliable(m); }
  void resetLocalDomain();
  double checkSol(const std::vector<double>& sol, bool& integral) const;
  void setRINSNeighbourhood(const std::vector<double>& baseSolution, const std::vector<double>& relaxationSolution);
  void setRENSNeighbourhood(const std::vector<double>& point);
  void flushStatistics();
  // The offset stands for the levels above the first record, so depths agree with those stored in
  // the queue.
  int getCurrentDepth() const { return static_cast<int>(nodeStack.size()) + depthOffset; }
  bool hasNode() const { return !nodeStack.empty(); }
  uint8_t getNumOpenSubtrees() const { return nodeStack.empty() ? 0 : nodeStack.back().openChildren; }
  double getCurrentEstimate() const { return nodeStack.back().estimate; }
  double getCurrentLowerBound() const { return nodeStack.back().lowerBound; }
  int64_t getLocalNodes() const { return localNodes; }
  int64_t getLocalLpIterations() const { return localLpIterations; }
  int64_t getTotalLpIterations() const;
  int64_t getStrongBranchingLpIterations() const;
  int64_t getHeuristicLpIterations() const;
  double getFeasTol() const;
  double getEpsilon() const;
  const std::vector<double>& getRootLpSol() const;
  const std::vector<int>& getIntegralCols() const;
  HgNodeQueue& getNodeQueue() const;
  const HgSymmetries& getSymmetries() const;
  HgDomain& getDomain() { return localDomain; }
  const HgDomain& getDomain() const { return localDomain; }
  HgLpRelaxation* getLpRelaxation() const { return lpRelaxation; }

  // ---- node evaluation ----
  NodeOutcome evaluateNode();
  void addBoundExceedingConflict();
  void addInfeasibleConflict();

  // ---- branching ----
  int selectBranchingCandidate(int64_t maxSbIterations, double& downNodeLb, double& upNodeLb);
  NodeOutcome branch();

  // ---- diving, backtracking and plunging ----
  NodeOutcome dive();
  void solveDepthFirst(int64_t maxBacktracks);
  bool backtrack(bool restoreBasis = true);
  bool backtrackUntilDepth(int targetDepth);
  bool backtrackPlunge(HgNodeQueue& nodequeue);

  // ---- handing nodes to the queue ----
  void currentNodeToQueue(HgNodeQueue& nodequeue);
  void openNodesToQueue(HgNodeQueue& nodequeue);
  // Unwinds the open nodes without storing them and returns a lower bound of their subtrees.
  double dropOpenNodes();

  HgMipSolver& mipSolver;
  HgLpRelaxation* lpRelaxation = nullptr;
  HgDomain localDomain;
  HgPseudocost& pseudocost;
  mip::HgRandom randomState;
  int64_t localNodes = 0;
  int64_t localLpIterations = 0;
  int64_t sbLpIterations = 0;
  // A limit for this search alone; getCutoffBound takes the smaller of it and the global one.
  double searchUpperLimit = kHgInf;
  HgCDouble prunedWeight = HgCDouble(0.0);
  std::vector<int> proofIndices;
  std::vector<double> proofValues;
  int depthOffset = 0;
  // When set, evaluateNode skips the optimality limit, symmetry handling and the unboundedness
  // verdict.
  bool heuristicMode = false;
  bool countPrunedChildren = true;
  int childRule;
  std::vector<double> subtreeReference;
  std::vector<NodeData> nodeStack;
  StabilizerOrbitWorkspace orbitWorkspace;
  std::unordered_map<int, int> sbDirections;

 private:
  // The weight of a node at this depth, 1 at depth 1 and halved with each level.
  double treeWeightOf(int depth) const { return std::ldexp(1.0, 1 - depth); }
  void flipDecision(NodeData& rec, bool& orbitsValid);
  void pushChildOfTop(double lb, bool orbitsValid, int stackPos);
  void storeTopNode(HgNodeQueue& nodequeue);
  bool strongBranch(int k, bool up, double& downScore, double& upScore, double& downLb, double& upLb,
                    bool& iterateSaved, std::vector<double>& upScores, std::vector<double>& downScores,
                    std::vector<uint8_t>& upKnown, std::vector<uint8_t>& downKnown);
  bool probeChange(const HgDomainChange& change, const std::vector<double>& childSol);
  void createOtherChildDirectly(int col, double value, bool failedUp);
  NodeOutcome resolveWithIntegersFixed();
  NodeOutcome settleLeafWithoutLp(HgLpRelaxation& lp);
};

}  // namespace vavo
