#pragma once
// The bound domain of a MIP: current column bounds, the ordered record of every bound change with
// its reason (undone on backtracking), the row activities over the current bounds and the
// propagation that derives bound changes from the rows until nothing is pending.
#include <cstdint>
#include <deque>
#include <set>
#include <utility>
#include <vector>

#include "vavo/lp_data/HgConst.hpp"
#include "vavo/mip/HgRbTree.hpp"
#include "vavo/util/HgCDouble.hpp"
#include "vavo/util/HgHash.hpp"

namespace vavo {

class HgMipSolver;
class HgCutPool;
class HgConflictPool;
class HgObjectiveFunction;

enum class HgBoundType : int { kLower = 0, kUpper = 1 };

// No member initialisers: propagation buffers of these are allocated without being filled.
struct HgDomainChange {
  double boundValue;
  int column;
  HgBoundType boundType;
  bool operator==(const HgDomainChange& o) const {
    return boundValue == o.boundValue && column == o.column && boundType == o.boundType;
  }
  bool operator!=(const HgDomainChange& o) const { return !(*this == o); }
};

// A hash set of row indices (the redundant rows probing collects).
class HgIntHashSet {
 public:
  HgIntHashSet() { clear(); }
  void clear() { set_.clear(); }
  bool insert(int i) { return set_.insert(static_cast<unsigned long>(i) + 1); }
  bool contains(int i) const { return set_.find(static_cast<unsigned long>(i) + 1); }
  size_t size() const { return set_.size(); }
  template <typename F>
  void for_each(F&& f) const {
    set_.for_each([&](unsigned long k) { f(static_cast<int>(k - 1)); });
  }

 private:
  HgHashTable<unsigned long, void> set_;
};

class HgDomain {
 public:
  struct Reason {
    int type;
    int index;
    static constexpr int kBranching = -1;
    static constexpr int kUnspecified = -2;
    static constexpr int kModelRowUpper = -3;
    static constexpr int kModelRowLower = -4;
    static constexpr int kCliqueTable = -5;
    static constexpr int kConflictingBounds = -6;
    static constexpr int kObjective = -7;
    static Reason branching() { return Reason{kBranching, 0}; }
    static Reason unspecified() { return Reason{kUnspecified, 0}; }
    static Reason modelRowUpper(int row) { return Reason{kModelRowUpper, row}; }
    static Reason modelRowLower(int row) { return Reason{kModelRowLower, row}; }
    static Reason cliqueTable(int col, int val) { return Reason{kCliqueTable, 2 * col + val}; }
    static Reason conflictingBounds(int pos) { return Reason{kConflictingBounds, pos}; }
    static Reason objective() { return Reason{kObjective, 0}; }
    static Reason cut(int pool, int index) { return Reason{pool, index}; }
  };

  // Propagation over the cuts of one cut pool: the domain's own minimum activity of every cut, its
  // count of infinite contributions, a capacity threshold and the queue of cuts worth propagating.
  // Registers its address with the pool for its whole life.
  class CutpoolPropagation {
   public:
    static constexpr uint8_t kQueued = 1;
    static constexpr uint8_t kDeleted = 2;  // deleted, or not propagated in this domain

    CutpoolPropagation(int number, HgDomain* domain, HgCutPool& pool);
    CutpoolPropagation(const CutpoolPropagation& other);
    CutpoolPropagation& operator=(const CutpoolPropagation& other) = default;
    ~CutpoolPropagation();

    void cutAdded(int cut, bool propagate);
    void cutDeleted(int cut, bool onlyForPropagation);
    void updateActivityLbChange(int column, double oldBound, double newBound);
    void updateActivityUbChange(int column, double oldBound, double newBound);
    void markPropagateCut(int cut);
    void recomputeCapacityThreshold(int cut);
    bool hasPending() const { return !cutQueue.empty(); }

    int poolNumber;
    HgDomain* domain;
    HgCutPool* cutPool;
    std::vector<HgCDouble> cutActivity;
    std::vector<int> cutInfCount;
    std::vector<uint8_t> cutFlags;
    std::vector<int> cutQueue;
    std::vector<double> cutCapacityThreshold;

   private:
    template <bool kLower>
    void updateActivity(int column, double oldBound, double newBound);
  };

  // Propagation over the stored conflicts of one conflict pool by two watched literals per
  // conflict: a conflict is looked at only when a bound change leaves at most one of its watched
  // literals open (not yet implied by the domain).
  class ConflictPoolPropagation {
   public:
    struct WatchedLiteral {
      HgDomainChange domainChange{0.0, -1, HgBoundType::kLower};  // column -1: the slot watches nothing
      int prevWatch = -1;
      int nextWatch = -1;
    };
    // Bits of a conflict's state byte besides the open count in the low bits.
    static constexpr uint8_t kQueued = 4;
    static constexpr uint8_t kDeleted = 8;

    ConflictPoolPropagation(int number, HgDomain* domain, HgConflictPool& pool);
    ConflictPoolPropagation(const ConflictPoolPropagation& other);
    ConflictPoolPropagation& operator=(const ConflictPoolPropagation& other);
    ~ConflictPoolPropagation();

    void conflictAdded(int conflict);
    void conflictDeleted(int conflict);
    void updateActivityLbChange(int column, double oldBound, double newBound);
    void updateActivityUbChange(int column, double oldBound, double newBound);
    void markPropagateConflict(int conflict);
    void propagateConflict(int conflict);
    void linkWatchedLiteral(int slot);
    void unlinkWatchedLiteral(int slot);
    bool hasPending() const { return !conflictQueue.empty(); }
    bool isDeleted(int conflict) const {
      return conflict >= static_cast<int>(conflictState.size()) || (conflictState[conflict] & kDeleted) != 0;
    }
    int reasonType() const;

    int poolNumber;
    HgDomain* domain;
    HgConflictPool* conflictPool;
    std::vector<int> lowerWatchHead;
    std::vector<int> upperWatchHead;
    std::vector<uint8_t> conflictState;
    std::vector<int> conflictQueue;
    std::vector<WatchedLiteral> watches;

   private:
    // Whether a literal is implied by the bounds the propagator's counts follow.
    bool implied(const HgDomainChange& literal) const;
    int latestChangePos(const HgDomainChange& literal) const;
    void watch(int slot, const HgDomainChange& literal);
  };

  // The working object of one conflict analysis: explains an infeasibility or a proof row by bound
  // changes of the local domain's stack, resolves the explanation level by level towards the root
  // and hands the conflicts it derives to a conflict pool.
  class ConflictSet {
   public:
    struct LocalDomChg {
      int stackPos;
      // May be weaker than the stack entry at stackPos, never stronger; the set orders by position only.
      mutable HgDomainChange change;
      bool operator<(const LocalDomChg& o) const { return stackPos < o.stackPos; }
    };
    struct ResolveCandidate {
      double activityDelta;
      double referenceBound;
      double priority;
      int stackPos;
      int entryIndex;
      bool operator<(const ResolveCandidate& o) const {
        return priority > o.priority || (priority == o.priority && stackPos < o.stackPos);
      }
    };
    using Set = std::set<LocalDomChg>;

    explicit ConflictSet(HgDomain& localDomain);
    void conflictAnalysis(HgConflictPool& pool);
    void conflictAnalysis(const int* inds, const double* vals, int len, double rhs, HgConflictPool& pool);
    void conflictAnalyzeReconvergence(const HgDomainChange& impliedChange, const int* inds, const double* vals,
                                      int len, double rhs, HgConflictPool& pool);

    bool explainInfeasibility();
    bool explainBoundChange(const Set& resolveSet, LocalDomChg target);
    bool explainInfeasibilityLeq(const int* inds, const double* vals, int len, double rhs, double minAct);
    bool explainInfeasibilityGeq(const int* inds, const double* vals, int len, double rhs, double maxAct);
    bool explainBoundChangeLeq(const Set& resolveSet, const LocalDomChg& target, const int* inds,
                               const double* vals, int len, double rhs, double minAct);
    bool explainBoundChangeGeq(const Set& resolveSet, const LocalDomChg& target, const int* inds,
                               const double* vals, int len, double rhs, double maxAct);
    bool resolveLinearLeq(HgCDouble activity, double rhs, const double* vals);
    bool resolveLinearGeq(HgCDouble activity, double rhs, const double* vals);
    bool explainInfeasibilityConflict(const HgDomainChange* entries, int len);
    bool explainBoundChangeConflict(const LocalDomChg& target, const HgDomainChange* entries, int len);
    void pushQueue(Set::const_iterator element);
    Set::const_iterator popQueue();
    void clearQueue() { pendingQueue.clear(); }
    int queueSize() const { return static_cast<int>(pendingQueue.size()); }
    bool resolvable(int stackPos) const;
    int resolveDepth(Set& resolveSet, int level, int queueLimit, int minSteps, bool bumpScores);
    int computeCuts(int level, HgConflictPool& pool);

    HgDomain& localDomain;
    HgDomain& globalDomain;
    Set currentConflict;
    Set reconvergenceSet;
    std::vector<Set::const_iterator> pendingQueue;
    std::vector<LocalDomChg> explanation;
    std::vector<ResolveCandidate> candidates;

   private:
    // Candidates of one side of a linear constraint (≤ with the minimum activity, ≥ with the maximum);
    // entries tighter in the set being resolved contribute their free part to freeActivity.
    void collectCandidates(const int* inds, const double* vals, int len, bool leq, int limit, int skipEntry,
                           const Set* resolveSet, HgCDouble& freeActivity);
    bool resolveLinear(HgCDouble activity, HgCDouble rhs, const double* vals, bool leq);
    bool explainInfeasibilityLinear(const int* inds, const double* vals, int len, double rhs,
                                    const HgCDouble& activity, bool leq);
    bool explainBoundChangeLinear(const Set& resolveSet, const LocalDomChg& target, const int* inds,
                                  const double* vals, int len, double rhs, const HgCDouble& activity, bool leq);
    void finishAnalysis(HgConflictPool& pool);
    void insertExplanation(Set& resolveSet);
    bool explanationTooLarge() const;
    bool branchMovedBound(int stackPos) const;
    // Stack positions [start, end] of a depth level.
    void levelRange(int level, int& start, int& end) const;
  };

  // Propagation of the objective cut-off: a lower bound of the objective over the domain, made
  // stronger by the clique partitions of the binary cost columns (at most one literal of a
  // partition is 1; each partition keeps its candidate literals in a red-black tree ordered by
  // amount), and the bounds the cut-off implies. Active while its domain is set.
  class ObjectivePropagation {
   public:
    struct ObjectiveContribution {
      double amount;
      int column;
      int partitionIndex;
      // Children, and the parent + 1 in the low 31 bits (0: root) with bit 31 set for red.
      linhg::RbTreeLinks<int> links;
    };
    struct PartitionCliqueData {
      double lastMaxAmount = 0.0;
      int cliqueRhs = 1;
    };
    class ObjectiveContributionTree;

    ObjectivePropagation() = default;
    explicit ObjectivePropagation(HgDomain* domain);

    bool isActive() const { return domain != nullptr; }
    bool shouldBePropagated() const;
    void propagate();
    void updateActivityLbChange(int column, double oldBound, double newBound);
    void updateActivityUbChange(int column, double oldBound, double newBound);
    void getPropagationConstraint(int stackPosition, const double*& values, const int*& columns, int& length,
                                  double& rhs, int excludedColumn = -1);
    void recomputeCapacityThreshold();
    double getObjectiveLower() const { return static_cast<double>(objLowerBound); }

    HgDomain* domain = nullptr;
    const HgObjectiveFunction* objectiveFunction = nullptr;
    const double* cost = nullptr;
    HgCDouble objLowerBound = HgCDouble(0.0);
    int infiniteContributions = 0;
    double objCapacityThreshold = 0.0;
    bool alreadyPropagated = false;
    std::vector<ObjectiveContribution> contributions;
    std::vector<std::pair<int, int>> partitionTrees;  // (root, first), -1 for none
    std::vector<double> constraintBuffer;
    std::vector<PartitionCliqueData> partitionData;

   private:
    double entryTerm(int column, double lower, double upper) const;
    double upperLimit() const;
    void linkNode(int node);
    void unlinkNode(int node);
    int lastNode(int partition) const;
    int successorNode(int node) const;
    void partitionSpreadToThreshold(int partition);
    void markInfeasible();
    // The update of a change, with a flag telling whether it is the undo after infeasibility.
    void updateLb(int column, double oldBound, double newBound, bool undo);
    void updateUb(int column, double oldBound, double newBound, bool undo);
  };

  explicit HgDomain(HgMipSolver& mipsolver);
  HgDomain(const HgDomain& other);
  HgDomain& operator=(const HgDomain& other);

  // ---- recording, rounding and undoing bound changes ----
  void changeBound(HgDomainChange change, Reason reason);
  void changeBound(HgBoundType type, int col, double value, Reason reason) {
    changeBound(HgDomainChange{value, col, type}, reason);
  }
  double doChangeBound(const HgDomainChange& change);
  bool checkChangeBound(HgBoundType type, int col, HgCDouble value, Reason reason);
  double adjustedLb(int col, HgCDouble value, bool& accept) const;
  double adjustedUb(int col, HgCDouble value, bool& accept) const;
  bool isFixing(const HgDomainChange& change) const;
  HgDomainChange flip(const HgDomainChange& change) const;
  double feastol() const;
  double rowSideRounding(int row) const;
  double rowUpperSide(int row) const;
  double rowLowerSide(int row) const;
  double getColLowerPos(int col, int stackPos, int& pos) const;
  double getColUpperPos(int col, int stackPos, int& pos) const;
  HgDomainChange backtrack();
  void backtrackToGlobal();
  void setDomainChangeStack(const std::vector<HgDomainChange>& stack);
  void setDomainChangeStack(const std::vector<HgDomainChange>& stack, const std::vector<int>& branchingPositions);
  std::vector<HgDomainChange> getReducedDomainChangeStack(std::vector<int>& branchingPositions) const;
  const std::vector<HgDomainChange>& getDomainChangeStack() const { return domainChangeStack; }
  const std::vector<int>& getBranchingPositions() const { return branchPositions; }
  void clearChangedCols() {
    for (int c : boundChangedCols) boundChangedMark[c] = 0;
    boundChangedCols.clear();
  }
  void clearChangedCols(size_t start) {
    for (size_t i = start; i < boundChangedCols.size(); ++i) boundChangedMark[boundChangedCols[i]] = 0;
    boundChangedCols.resize(start);
  }
  bool isFixed(int col) const { return colLower[col] == colUpper[col]; }
  bool isBinary(int col) const;
  bool isGlobalDomain() const;

  // ---- pools, conflicts and the objective ----
  void addCutpool(HgCutPool& pool);
  void addConflictPool(HgConflictPool& pool);
  void markPropagateCut(Reason reason);
  void conflictAnalysis(HgConflictPool& pool);
  void conflictAnalysis(const int* inds, const double* vals, int len, double rhs, HgConflictPool& pool);
  void conflictAnalyzeReconvergence(const HgDomainChange& impliedChange, const int* inds, const double* vals, int len,
                                    double rhs, HgConflictPool& pool);
  double getMinCutActivity(const HgCutPool& pool, int cut) const;

  // ---- row activities and propagation ----
  void computeMinActivity(int start, int end, const int* indices, const double* values, int& ninf,
                          HgCDouble& activity) const;
  void computeMaxActivity(int start, int end, const int* indices, const double* values, int& ninf,
                          HgCDouble& activity) const;
  void computeRowActivities();
  void updateActivityLbChange(int col, double oldBound, double newBound);
  void updateActivityUbChange(int col, double oldBound, double newBound);
  void updateThresholdLbChange(int col, double newLower, double a, double& threshold) const;
  void updateThresholdUbChange(int col, double newUpper, double a, double& threshold) const;
  void recomputeCapacityThreshold(int row);
  void markPropagate(int row);
  int propagateRowUpper(const int* indices, const double* values, int length, double rhs, const HgCDouble& minAct,
                        int ninf, HgDomainChange* out) const;
  int propagateRowLower(const int* indices, const double* values, int length, double rhs, const HgCDouble& maxAct,
                        int ninf, HgDomainChange* out) const;
  bool propagate();
  bool isRedundantRow(int row) const;
  double getRedundantRowValue(int row) const;
  void updateRedundantRows(int row);
  void tightenCoefficients(int* indices, double* values, int length, double& rhs) const;

  // ---- members ----
  std::vector<uint8_t> boundChangedMark;
  std::vector<int> boundChangedCols;
  std::vector<std::pair<int, int>> batchChangeCounts;
  std::vector<HgDomainChange> domainChangeStack;
  std::vector<Reason> domainChangeReasons;
  std::vector<std::pair<double, int>> replacedBounds;
  std::vector<HgCDouble> rowMinActivity;
  std::vector<HgCDouble> rowMaxActivity;
  std::vector<int> rowMinInfCount;
  std::vector<int> rowMaxInfCount;
  std::vector<double> rowCapacityThreshold;
  std::vector<uint8_t> rowQueuedMark;
  std::vector<int> rowQueue;
  ObjectivePropagation objectivePropagation;
  HgMipSolver* mipsolver;
  std::deque<CutpoolPropagation> cutPoolPropagators;
  std::deque<ConflictPoolPropagation> conflictPoolPropagators;
  bool infeasible = false;
  Reason infeasibleReason = Reason::unspecified();
  int infeasibleStackPos = 0;
  std::vector<int> colLowerPos;
  std::vector<int> colUpperPos;
  std::vector<int> branchPositions;
  HgIntHashSet redundantRowSet;
  bool trackRedundantRows = false;
  std::vector<double> colLower;
  std::vector<double> colUpper;

 private:
  void markChanged(int col) {
    if (!boundChangedMark[col]) {
      boundChangedMark[col] = 1;
      boundChangedCols.push_back(col);
    }
  }
  void repointPropagators();
  double epsilon() const;
  // A bound within epsilon of the opposite one is taken as equal to it only where no term of the column
  // tells the two apart by more than the tolerance.
  bool sameBound(int col, double a, double b) const;
  bool isIntegerCol(int col) const;
  void undoActivityChanges(int col, double oldBound, double newBound, int lastEntry, bool lowerChange);
  void undoBackTo(int downTo, bool stopAtBranching, bool& foundBranching, int& branchPos);
  void propagateCutBatch(CutpoolPropagation& p, HgDomainChange* propagationBuffer, std::vector<int>& batch);
};

}  // namespace vavo
