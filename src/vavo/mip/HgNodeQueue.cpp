// The open-node queue: two orders over the active nodes, a tree of suboptimal nodes and per-column
// sets of the bound changes that define each node.
#include "vavo/mip/HgNodeQueue.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vavo {

// The first word of each chunk points to the chunk made before it, so it is read before the chunk
// is freed. Set nodes go with their chunk, so no set may still use the pool here.
HgNodeQueue::NodesetPool::~NodesetPool() {
  while (chunkList != nullptr) {
    void* next = *static_cast<void**>(chunkList);
    ::operator delete(chunkList);
    chunkList = next;
  }
}

void* HgNodeQueue::NodesetPool::allocate(std::size_t size) {
  // Released blocks are handed out again without a look at their size, so one pool can serve one
  // block size only.
  if (freeList != nullptr) {
    void* p = freeList;
    freeList = *static_cast<void**>(p);
    return p;
  }
  // Rounding to 16 keeps the following block aligned, so 56 bytes take 64. With 16 bytes kept for
  // the chunk link, a chunk then holds 63 such blocks; a block above 4080 bytes would not fit into
  // one.
  const std::size_t sz = (size + 15) & ~std::size_t{15};
  if (chunkCursor == nullptr || chunkCursor + sz > chunkEnd) {
    char* chunk = static_cast<char*>(::operator new(4096));
    *reinterpret_cast<void**>(chunk) = chunkList;
    chunkList = chunk;
    chunkCursor = chunk + 16;
    chunkEnd = chunk + 4096;
  }
  void* p = chunkCursor;
  chunkCursor += sz;
  return p;
}

class HgNodeQueue::NodeLowerRbTree : public linhg::RbTree<NodeLowerRbTree, int64_t> {
 public:
  explicit NodeLowerRbTree(HgNodeQueue* q) : RbTree(q->lowerRoot, q->lowerMin), q_(q) {}
  linhg::RbTreeLinks<int64_t>& linksOf(int64_t i) const { return q_->nodes[i].lowerTreeLinks; }
  bool keyLess(int64_t a, int64_t b) const {
    const OpenNode& x = q_->nodes[a];
    const OpenNode& y = q_->nodes[b];
    const double lx = clampKey(x.lowerBound), ly = clampKey(y.lowerBound);
    // On equal bounds the node with fewer bound changes comes first, then the one with the lower
    // estimate. The slot index settles the rest, so two different nodes never compare as equal.
    if (lx != ly) return lx < ly;
    if (x.domchgStack.size() != y.domchgStack.size()) return x.domchgStack.size() < y.domchgStack.size();
    const double ex = clampKey(x.estimate), ey = clampKey(y.estimate);
    if (ex != ey) return ex < ey;
    return a < b;
  }

 private:
  HgNodeQueue* q_;
};

class HgNodeQueue::NodeHybridEstimRbTree : public linhg::RbTree<NodeHybridEstimRbTree, int64_t> {
 public:
  explicit NodeHybridEstimRbTree(HgNodeQueue* q) : RbTree(q->estimRoot, q->estimMin), q_(q) {}
  linhg::RbTreeLinks<int64_t>& linksOf(int64_t i) const { return q_->nodes[i].estimTreeLinks; }
  bool keyLess(int64_t a, int64_t b) const {
    const OpenNode& x = q_->nodes[a];
    const OpenNode& y = q_->nodes[b];
    // The key is the mean of bound and estimate: 10 and 14 give 12. Ties prefer the longer change
    // stack, the reverse of the lower-bound tree.
    const double hx = clampKey(0.5 * x.lowerBound + 0.5 * x.estimate);
    const double hy = clampKey(0.5 * y.lowerBound + 0.5 * y.estimate);
    if (hx != hy) return hx < hy;
    if (x.domchgStack.size() != y.domchgStack.size()) return x.domchgStack.size() > y.domchgStack.size();
    return a < b;
  }

 private:
  HgNodeQueue* q_;
};

class HgNodeQueue::NodeSuboptimalRbTree : public linhg::RbTree<NodeSuboptimalRbTree, int64_t> {
 public:
  explicit NodeSuboptimalRbTree(HgNodeQueue* q) : RbTree(q->suboptimalRoot, q->suboptimalMin), q_(q) {}
  // The links of the lower-bound tree are reused, which works because a node is in that tree or in
  // this one, never in both.
  linhg::RbTreeLinks<int64_t>& linksOf(int64_t i) const { return q_->nodes[i].lowerTreeLinks; }
  bool keyLess(int64_t a, int64_t b) const {
    const double lx = clampKey(q_->nodes[a].lowerBound), ly = clampKey(q_->nodes[b].lowerBound);
    if (lx != ly) return lx < ly;
    return a < b;
  }

 private:
  HgNodeQueue* q_;
};

void HgNodeQueue::setNumCol(int n) {
  if (n == numCol) return;
  numCol = n;
  // The sets go before the pool is replaced, since their nodes live in it. Iterators held by
  // linked nodes end here too, so the queue must be empty when the column count changes.
  lowerChangeSets.clear();
  upperChangeSets.clear();
  nodesetPool = std::make_unique<NodesetPool>();
  if (n > 0) {
    lowerChangeSets.reserve(n);
    upperChangeSets.reserve(n);
    for (int i = 0; i < n; ++i) {
      lowerChangeSets.emplace_back(NodesetAllocator<std::pair<double, int64_t>>(nodesetPool.get()));
      upperChangeSets.emplace_back(NodesetAllocator<std::pair<double, int64_t>>(nodesetPool.get()));
    }
  }
}

void HgNodeQueue::clear() {
  lowerChangeSets.clear();
  upperChangeSets.clear();
  std::vector<OpenNode>().swap(nodes);
  freeSlots = decltype(freeSlots)();
  nodesetPool.reset();
  lowerRoot = lowerMin = estimRoot = estimMin = suboptimalRoot = suboptimalMin = -1;
  numSuboptimal = 0;
  optimalityLimit = kHgInf;
  const int n = numCol;
  // With numCol at 0, setNumCol does not return early and builds a new pool and new sets. Only for
  // n equal to 0 does it return at once, and then the pool is made below.
  numCol = 0;
  setNumCol(n);
  if (!nodesetPool) nodesetPool = std::make_unique<NodesetPool>();
}

double HgNodeQueue::getBestLowerBound() const {
  double best = kHgInf;
  if (lowerMin != -1) best = std::min(best, nodes[lowerMin].lowerBound);
  if (suboptimalMin != -1) best = std::min(best, nodes[suboptimalMin].lowerBound);
  return best;
}

int HgNodeQueue::getBestBoundDomchgStackSize() const {
  int best = std::numeric_limits<int>::max();
  if (lowerMin != -1) best = std::min(best, static_cast<int>(nodes[lowerMin].domchgStack.size()));
  if (suboptimalMin != -1) best = std::min(best, static_cast<int>(nodes[suboptimalMin].domchgStack.size()));
  return best;
}

void HgNodeQueue::link_lower(int64_t node) { NodeLowerRbTree(this).link(node); }
void HgNodeQueue::unlink_lower(int64_t node) { NodeLowerRbTree(this).unlink(node); }
void HgNodeQueue::link_estim(int64_t node) { NodeHybridEstimRbTree(this).link(node); }
void HgNodeQueue::unlink_estim(int64_t node) { NodeHybridEstimRbTree(this).unlink(node); }
void HgNodeQueue::link_suboptimal(int64_t node) {
  NodeSuboptimalRbTree(this).link(node);
  ++numSuboptimal;
}
void HgNodeQueue::unlink_suboptimal(int64_t node) {
  NodeSuboptimalRbTree(this).unlink(node);
  --numSuboptimal;
}

void HgNodeQueue::link_domchgs(int64_t node) {
  OpenNode& n = nodes[node];
  n.changeSetEntries.resize(n.domchgStack.size());
  for (size_t i = 0; i < n.domchgStack.size(); ++i) {
    const HgDomainChange& ch = n.domchgStack[i];
    NodeSet& set = ch.boundType == HgBoundType::kLower ? lowerChangeSets[ch.column] : upperChangeSets[ch.column];
    // The node index in the pair lets many nodes share one bound value. Iterators of a std::set
    // survive other insertions and erasures, so unlink_domchgs can erase without a search.
    n.changeSetEntries[i] = set.emplace(ch.boundValue, node).first;
  }
}

void HgNodeQueue::unlink_domchgs(int64_t node) {
  OpenNode& n = nodes[node];
  for (size_t i = 0; i < n.changeSetEntries.size(); ++i) {
    // Entry i belongs to change i of the stack, so domchgStack has to stay untouched until this
    // has run.
    const HgDomainChange& ch = n.domchgStack[i];
    NodeSet& set = ch.boundType == HgBoundType::kLower ? lowerChangeSets[ch.column] : upperChangeSets[ch.column];
    set.erase(n.changeSetEntries[i]);
  }
  std::vector<NodeSet::iterator>().swap(n.changeSetEntries);
}

double HgNodeQueue::link(int64_t node) {
  OpenNode& n = nodes[node];
  // The infinite estimate is the mark of a suboptimal node, which unlink and the weight sums test.
  // The weight of such a node is reported at once, while an active node reports 0 until it is
  // pruned.
  if (n.lowerBound > optimalityLimit) {
    n.estimate = kHgInf;
    link_suboptimal(node);
    link_domchgs(node);
    return nodeWeight(node);
  }
  link_estim(node);
  link_lower(node);
  link_domchgs(node);
  return 0.0;
}

void HgNodeQueue::unlink(int64_t node) {
  if (nodes[node].estimate == kHgInf) {
    unlink_suboptimal(node);
  } else {
    unlink_estim(node);
    unlink_lower(node);
  }
  unlink_domchgs(node);
  freeSlots.push(node);
}

double HgNodeQueue::emplaceNode(std::vector<HgDomainChange>&& domchgs, std::vector<int>&& branchPositions,
                                double lowerBound, double estimate, int depth) {
  int64_t pos;
  if (!freeSlots.empty()) {
    pos = freeSlots.top();
    freeSlots.pop();
  } else {
    pos = static_cast<int64_t>(nodes.size());
    nodes.emplace_back();
  }
  OpenNode& n = nodes[pos];
  n.domchgStack = std::move(domchgs);
  n.branchPositions = std::move(branchPositions);
  n.changeSetEntries.clear();
  n.lowerBound = lowerBound;
  // Clamping to a finite value keeps an infinite estimate passed in from being taken for the
  // suboptimal mark.
  n.estimate = clampKey(estimate);
  n.depth = depth;
  return link(pos);
}

// There must be an active node, as estimMin is -1 otherwise. The returned reference names a slot
// that is already on the free list, so its content has to be taken over before the next
// emplaceNode.
HgNodeQueue::OpenNode&& HgNodeQueue::popBestNode() {
  const int64_t node = estimMin;
  unlink(node);
  return std::move(nodes[node]);
}

HgNodeQueue::OpenNode&& HgNodeQueue::popBestBoundNode() {
  const int64_t node = lowerMin;
  unlink(node);
  return std::move(nodes[node]);
}

double HgNodeQueue::pruneNode(int64_t node) {
  // A suboptimal node adds 0, because its weight was already reported when it became suboptimal.
  const double weight = nodes[node].estimate > std::numeric_limits<double>::max() ? 0.0 : nodeWeight(node);
  unlink(node);
  return weight;
}

// Walks down from the highest bound and returns the weight that leaves the active tree. With
// upperLimit 10, optimalityLimit 8 and bounds 5, 8.5 and 12, the 12 is removed, the 8.5 becomes
// suboptimal and the 5 stays; the weights of the first two are summed.
double HgNodeQueue::performBounding(double upperLimit) {
  if (lowerRoot == -1) return 0.0;
  HgCDouble treeWeight(0.0);
  int64_t x = NodeLowerRbTree(this).last();
  while (x != -1 && nodes[x].lowerBound >= upperLimit) {
    // The predecessor is fetched first, because unlinking x changes the links that lead to it.
    const int64_t pred = NodeLowerRbTree(this).predecessor(x);
    if (nodes[x].estimate != kHgInf) treeWeight += nodeWeight(x);
    unlink(x);
    x = pred;
  }
  if (upperLimit > optimalityLimit) {
    while (x != -1 && nodes[x].lowerBound >= optimalityLimit) {
      const int64_t pred = NodeLowerRbTree(this).predecessor(x);
      // Both unlinks come before link_suboptimal, which writes into the same lowerTreeLinks. The
      // entries in the column sets stay as they are.
      unlink_estim(x);
      unlink_lower(x);
      nodes[x].estimate = kHgInf;
      treeWeight += nodeWeight(x);
      link_suboptimal(x);
      x = pred;
    }
  }
  if (numSuboptimal > 0) {
    int64_t y = NodeSuboptimalRbTree(this).last();
    while (y != -1 && nodes[y].lowerBound >= upperLimit) {
      const int64_t pred = NodeSuboptimalRbTree(this).predecessor(y);
      unlink(y);
      y = pred;
    }
  }
  return static_cast<double>(treeWeight);
}

void HgNodeQueue::checkGlobalBounds(int col, double globalLower, double globalUpper, double feastol,
                                    HgCDouble& treeWeight) {
  std::vector<int64_t> hit;
  const NodeSet& lower = lowerChangeSets[col];
  // A node that needs at least 4 in a column with global upper bound 3 cannot be feasible. The -1
  // sorts before each slot index, so a value equal to the limit is hit as well.
  for (auto it = lower.lower_bound(std::make_pair(globalUpper + feastol, int64_t{-1})); it != lower.end(); ++it)
    hit.push_back(it->second);
  const NodeSet& upper = upperChangeSets[col];
  const auto end = upper.upper_bound(std::make_pair(globalLower - feastol, int64_t{std::numeric_limits<int>::max()}));
  for (auto it = upper.begin(); it != end; ++it) hit.push_back(it->second);
  if (hit.empty()) return;
  // Nodes are gathered before unlinking, since unlink erases from the very sets walked above. A
  // node can be hit through both sets, and a duplicate would put its slot on the free list twice.
  std::sort(hit.begin(), hit.end());
  hit.erase(std::unique(hit.begin(), hit.end()), hit.end());
  for (int64_t node : hit) {
    if (nodes[node].estimate != kHgInf) treeWeight += nodeWeight(node);
    unlink(node);
  }
}

double HgNodeQueue::pruneInfeasibleNodes(HgDomain& domain, double feastol) {
  HgCDouble treeWeight(0.0);
  for (;;) {
    if (domain.infeasible) break;
    const size_t stackSize = domain.domainChangeStack.size();
    for (int c = 0; c < numCol; ++c) checkGlobalBounds(c, domain.colLower[c], domain.colUpper[c], feastol, treeWeight);
    const int64_t nn = numNodes();
    // Without this exit the counts of 0 would match nn below and begin() of an empty set would be
    // read.
    if (nn == 0) break;
    for (int c = 0; c < numCol; ++c) {
      // If each remaining node raises this lower bound, the weakest raise holds globally: 2, 3 and
      // 5 give 2. Equal counts show this only while a node has at most one lower change per
      // column.
      if (lowerChangeCount(c) == nn) {
        const double v = lowerChangeSets[c].begin()->first;
        if (v > domain.colLower[c]) {
          domain.changeBound(HgDomainChange{v, c, HgBoundType::kLower}, HgDomain::Reason::unspecified());
          if (domain.infeasible) break;
        }
      }
      if (upperChangeCount(c) == nn) {
        const double v = upperChangeSets[c].rbegin()->first;
        if (v < domain.colUpper[c]) {
          domain.changeBound(HgDomainChange{v, c, HgBoundType::kUpper}, HgDomain::Reason::unspecified());
          if (domain.infeasible) break;
        }
      }
    }
    domain.propagate();
    if (domain.domainChangeStack.size() == stackSize) break;
  }
  return static_cast<double>(treeWeight);
}

}  // namespace vavo
