/*
 * Stores open nodes in reusable slots and hands out the next one either by hybrid estimate or by
 * lower bound. A new node enters through emplaceNode, which links it into both active trees, or
 * into the suboptimal tree alone, and into the column sets; leaving the queue undoes this and
 * frees the slot. The column sets let bound changes of the global domain find the nodes they cut
 * off without a scan over all nodes. Methods that return a double report the share of the search
 * tree that is thereby settled. The column count has to be set before nodes with bound changes are
 * added.
 */
#pragma once
// Open nodes of a branch-and-bound search, ordered by lower bound and by a hybrid of lower bound and
// estimate (index-linked red-black trees over the node slots), with the nodes whose bound exceeds the
// optimality limit kept apart, and every node indexed per column by the bounds it changes.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <queue>
#include <set>
#include <utility>
#include <vector>

#include "vavo/mip/HgDomain.hpp"
#include "vavo/mip/HgRbTree.hpp"
#include "vavo/util/HgCDouble.hpp"

namespace vavo {

class HgNodeQueue {
 public:
  // Fixed-size tree nodes of the per-column sets, carved from 4096-byte chunks, freed all at once.
  class NodesetPool {
   public:
    NodesetPool() = default;
    NodesetPool(const NodesetPool&) = delete;
    NodesetPool& operator=(const NodesetPool&) = delete;
    ~NodesetPool();
    void* allocate(std::size_t size);
    // The link of the free list is written into the block itself, so its object must already be
    // destroyed and a block must have room for a pointer.
    void release(void* p) {
      *static_cast<void**>(p) = freeList;
      freeList = p;
    }

   private:
    void* freeList = nullptr;
    char* chunkCursor = nullptr;
    char* chunkEnd = nullptr;
    void* chunkList = nullptr;
  };

  template <typename T>
  struct NodesetAllocator {
    using value_type = T;
    NodesetPool* pool;
    explicit NodesetAllocator(NodesetPool* p) : pool(p) {}
    // A std::set rebinds its allocator to an internal node type, and this conversion keeps the
    // rebound one on the same pool.
    template <typename U>
    NodesetAllocator(const NodesetAllocator<U>& o) : pool(o.pool) {}  // NOLINT
    T* allocate(std::size_t n) {
      // Arrays bypass the pool, which deals in single blocks; deallocate has to split on n in the
      // same way.
      if (n != 1) return static_cast<T*>(::operator new(n * sizeof(T)));
      return static_cast<T*>(pool->allocate(sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) {
      if (n != 1) {
        ::operator delete(p);
        return;
      }
      pool->release(p);
    }
    template <typename U>
    bool operator==(const NodesetAllocator<U>& o) const {
      return pool == o.pool;
    }
    template <typename U>
    bool operator!=(const NodesetAllocator<U>& o) const {
      return pool != o.pool;
    }
  };

  using NodeSet = std::set<std::pair<double, int64_t>, std::less<std::pair<double, int64_t>>,
                           NodesetAllocator<std::pair<double, int64_t>>>;

  struct OpenNode {
    std::vector<HgDomainChange> domchgStack;
    std::vector<int> branchPositions;
    // Entry i is the set position of domchgStack[i], filled only while the node is linked.
    std::vector<NodeSet::iterator> changeSetEntries;
    double lowerBound = -kHgInf;
    // The value kHgInf is reserved for suboptimal nodes; active ones hold a finite, clamped
    // estimate.
    double estimate = -kHgInf;
    int depth = 0;
    linhg::RbTreeLinks<int64_t> lowerTreeLinks;
    linhg::RbTreeLinks<int64_t> estimTreeLinks;
  };

  class NodeLowerRbTree;
  class NodeHybridEstimRbTree;
  class NodeSuboptimalRbTree;

  HgNodeQueue() = default;
  HgNodeQueue(const HgNodeQueue&) = delete;
  HgNodeQueue& operator=(const HgNodeQueue&) = delete;

  // ---- queries ----
  int64_t numNodes() const { return static_cast<int64_t>(nodes.size() - freeSlots.size()); }
  int64_t numActiveNodes() const { return numNodes() - numSuboptimal; }
  int64_t numSubOptimalNodes() const { return numSuboptimal; }
  double getBestLowerBound() const;
  int getBestBoundDomchgStackSize() const;
  double getOptimalityLimit() const { return optimalityLimit; }
  const NodeSet& lowerChangeNodes(int col) const { return lowerChangeSets[col]; }
  const NodeSet& upperChangeNodes(int col) const { return upperChangeSets[col]; }
  int64_t lowerChangeCount(int col) const {
    // With no columns there are no sets to index, hence the fixed 0.
    return numCol > 0 ? static_cast<int64_t>(lowerChangeSets[col].size()) : 0;
  }
  int64_t upperChangeCount(int col) const {
    return numCol > 0 ? static_cast<int64_t>(upperChangeSets[col].size()) : 0;
  }
  const OpenNode& getNode(int64_t i) const { return nodes[i]; }

  // ---- changes ----
  void setNumCol(int n);
  // Nodes already linked stay where they are; performBounding moves them when it next runs.
  void setOptimalityLimit(double limit) { optimalityLimit = limit; }
  double emplaceNode(std::vector<HgDomainChange>&& domchgs, std::vector<int>&& branchPositions, double lowerBound,
                     double estimate, int depth);
  OpenNode&& popBestNode();
  OpenNode&& popBestBoundNode();
  double pruneNode(int64_t node);
  double performBounding(double upperLimit);
  void checkGlobalBounds(int col, double globalLower, double globalUpper, double feastol, HgCDouble& treeWeight);
  double pruneInfeasibleNodes(HgDomain& globalDomain, double feastol);
  void clear();

  // Infinities become 1e300 with their sign. NaN fails both comparisons of the first test and ends
  // at 1e300, so tree keys always have a consistent order.
  static double clampKey(double x) {
    if (x >= -1e300 && x <= 1e300) return x;
    return x < -1e300 ? -1e300 : 1e300;
  }

 private:
  double link(int64_t node);
  void unlink(int64_t node);
  void link_lower(int64_t node);
  void unlink_lower(int64_t node);
  void link_estim(int64_t node);
  void unlink_estim(int64_t node);
  void link_suboptimal(int64_t node);
  void unlink_suboptimal(int64_t node);
  void link_domchgs(int64_t node);
  void unlink_domchgs(int64_t node);
  // Each level halves the weight: depth 1 gives 1, depth 3 gives 0.25.
  double nodeWeight(int64_t node) const { return std::ldexp(1.0, 1 - nodes[node].depth); }

  std::unique_ptr<NodesetPool> nodesetPool;
  std::vector<OpenNode> nodes;
  // The heap yields the lowest free slot first, so low slots are refilled before the vector grows.
  std::priority_queue<int64_t, std::vector<int64_t>, std::greater<int64_t>> freeSlots;
  // The set arrays come after the pool: they are destroyed first and hand their nodes back to it.
  std::vector<NodeSet> lowerChangeSets;
  std::vector<NodeSet> upperChangeSets;
  // In the roots and minima -1 stands for an empty tree.
  int64_t lowerRoot = -1;
  int64_t lowerMin = -1;
  int64_t estimRoot = -1;
  int64_t estimMin = -1;
  int64_t suboptimalRoot = -1;
  int64_t suboptimalMin = -1;
  int64_t numSuboptimal = 0;
  double optimalityLimit = kHgInf;
  int numCol = 0;
};

}  // namespace vavo
