// Oracles of the search structures: the index-linked red-black tree against std::set, the
// open-node queue against a naive list of nodes with the queue's orders spelled out, and the hash
// map against std::map.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "vavo/mip/HgNodeQueue.hpp"
#include "vavo/mip/HgRbTree.hpp"
#include "vavo/mip/HgRandom.hpp"
#include "vavo/util/HgHash.hpp"

namespace vavo_mip_mip_structures_test {

namespace {

struct Element {
  double key = 0;
  linhg::RbTreeLinks<int64_t> links;
};

class KeyTree : public linhg::RbTree<KeyTree, int64_t> {
 public:
  KeyTree(std::vector<Element>& elems, int64_t& root, int64_t& first) : RbTree(root, first), elems_(elems) {}
  linhg::RbTreeLinks<int64_t>& linksOf(int64_t i) const { return elems_[i].links; }
  bool keyLess(int64_t a, int64_t b) const {
    return elems_[a].key < elems_[b].key || (elems_[a].key == elems_[b].key && a < b);
  }

 private:
  std::vector<Element>& elems_;
};

// Black height of a subtree, -1 when a red-black rule or a parent link is broken.
int blackHeight(const std::vector<Element>& e, int64_t x, int64_t parent) {
  if (x == -1) return 1;
  const auto& l = e[x].links;
  if (l.parent() != parent) return -1;
  if (l.isRed())
    for (int d = 0; d < 2; ++d)
      if (l.child[d] != -1 && e[l.child[d]].links.isRed()) return -1;
  const int hl = blackHeight(e, l.child[0], x), hr = blackHeight(e, l.child[1], x);
  if (hl < 0 || hl != hr) return -1;
  return hl + (l.isRed() ? 0 : 1);
}

TEST(MipRbTree, AgreesWithStdSet) {
  std::mt19937 rng(7);
  for (int round = 0; round < 20; ++round) {
    std::vector<Element> elems(300);
    for (auto& e : elems) e.key = static_cast<double>(rng() % 50);  // many equal keys: ties end on the index
    int64_t root = -1, first = -1;
    std::set<std::pair<double, int64_t>> oracle;
    std::vector<char> in(elems.size(), 0);
    for (int step = 0; step < 3000; ++step) {
      const int64_t i = static_cast<int64_t>(rng() % elems.size());
      KeyTree tree(elems, root, first);
      if (in[i]) {
        tree.unlink(i);
        oracle.erase({elems[i].key, i});
        in[i] = 0;
      } else {
        tree.link(i);
        tree.link(i);  // linking again changes nothing
        oracle.insert({elems[i].key, i});
        in[i] = 1;
      }
      if (step % 97 != 0 && step != 2999) continue;
      ASSERT_EQ(first, oracle.empty() ? -1 : oracle.begin()->second);
      ASSERT_EQ(root == -1, oracle.empty());
      if (root != -1) {
        ASSERT_FALSE(elems[root].links.isRed());
        ASSERT_GT(blackHeight(elems, root, -1), 0);
      }
      std::vector<int64_t> walk;
      for (int64_t x = tree.first(); x != -1; x = tree.successor(x)) walk.push_back(x);
      std::vector<int64_t> expected;
      for (const auto& p : oracle) expected.push_back(p.second);
      ASSERT_EQ(walk, expected);
      std::vector<int64_t> back;
      for (int64_t x = tree.last(); x != -1; x = tree.predecessor(x)) back.push_back(x);
      std::reverse(back.begin(), back.end());
      ASSERT_EQ(back, expected);
    }
  }
}

// A naive open-node list with the queue's orders written out.
struct NaiveNode {
  int64_t id;
  double lowerBound, estimate;
  size_t stackSize;
  int depth;
  bool suboptimal;
};

double clampKey(double x) { return vavo::HgNodeQueue::clampKey(x); }

TEST(MipNodeQueue, AgreesWithNaiveList) {
  std::mt19937 rng(3);
  vavo::HgNodeQueue queue;
  queue.setNumCol(4);
  std::vector<NaiveNode> naive;
  std::map<int64_t, int64_t> idOfSlot;  // the queue identifies nodes by slot; the test by a tag
  double optimalityLimit = vavo::kHgInf;
  int64_t nextId = 0;
  auto tagOf = [](const vavo::HgNodeQueue::OpenNode& n) { return static_cast<int64_t>(n.domchgStack.back().boundValue); };
  for (int step = 0; step < 4000; ++step) {
    const int op = static_cast<int>(rng() % 10);
    if (op < 5 || naive.empty()) {
      // A node: its tag in the last change (an upper bound of column 3), 1 to 3 changes in all.
      std::vector<vavo::HgDomainChange> changes;
      const int len = 1 + static_cast<int>(rng() % 3);
      for (int k = 0; k + 1 < len; ++k)
        changes.push_back({static_cast<double>(rng() % 5), static_cast<int>(k), vavo::HgBoundType::kLower});
      const int64_t id = nextId++;
      changes.push_back({static_cast<double>(id), 3, vavo::HgBoundType::kUpper});
      const double lb = static_cast<double>(rng() % 20);
      const double est = rng() % 13 == 0 ? std::nan("") : lb + static_cast<double>(rng() % 10);
      const int depth = 1 + static_cast<int>(rng() % 6);
      const double w = queue.emplaceNode(std::move(changes), {}, lb, est, depth);
      const bool sub = lb > optimalityLimit;
      EXPECT_DOUBLE_EQ(w, sub ? std::ldexp(1.0, 1 - depth) : 0.0);
      naive.push_back({id, lb, clampKey(est), static_cast<size_t>(len), depth, sub});
    } else if (op < 7) {
      // Pop by the hybrid estimate or by the lower bound.
      std::vector<NaiveNode*> active;
      for (auto& n : naive)
        if (!n.suboptimal) active.push_back(&n);
      ASSERT_EQ(queue.numActiveNodes(), static_cast<int64_t>(active.size()));
      if (active.empty()) continue;
      const bool byBound = op == 6;
      NaiveNode* best = nullptr;
      auto hybrid = [](const NaiveNode* n) { return clampKey(0.5 * n->lowerBound + 0.5 * n->estimate); };
      for (NaiveNode* n : active) {
        if (!best) {
          best = n;
          continue;
        }
        if (byBound) {
          const double a = clampKey(n->lowerBound), b = clampKey(best->lowerBound);
          if (a != b ? a < b
                     : (n->stackSize != best->stackSize ? n->stackSize < best->stackSize : n->estimate < best->estimate))
            best = n;
        } else {
          const double a = hybrid(n), b = hybrid(best);
          if (a != b ? a < b : n->stackSize > best->stackSize) best = n;
        }
      }
      // Among nodes equal in every key the queue takes the smaller slot; the test only checks keys.
      const vavo::HgNodeQueue::OpenNode popped = byBound ? queue.popBestBoundNode() : queue.popBestNode();
      const int64_t id = tagOf(popped);
      auto it = std::find_if(naive.begin(), naive.end(), [&](const NaiveNode& n) { return n.id == id; });
      ASSERT_NE(it, naive.end());
      EXPECT_FALSE(it->suboptimal);
      if (byBound) {
        EXPECT_EQ(clampKey(it->lowerBound), clampKey(best->lowerBound));
        EXPECT_EQ(it->stackSize, best->stackSize);
      } else {
        EXPECT_EQ(hybrid(&*it), hybrid(best));
        EXPECT_EQ(it->stackSize, best->stackSize);
      }
      naive.erase(it);
    } else if (op < 9) {
      // A new incumbent: bound the queue and move nodes above the optimality limit aside.
      const double upper = static_cast<double>(5 + rng() % 20);
      if (rng() % 2) {
        optimalityLimit = upper - static_cast<double>(rng() % 3);
        queue.setOptimalityLimit(optimalityLimit);
      }
      const bool activeBefore = std::any_of(naive.begin(), naive.end(), [](const NaiveNode& n) { return !n.suboptimal; });
      double expected = 0;
      std::vector<NaiveNode> kept;
      for (NaiveNode n : naive) {
        if (n.lowerBound >= upper) {
          if (!n.suboptimal) expected += std::ldexp(1.0, 1 - n.depth);
          continue;
        }
        if (!n.suboptimal && upper > optimalityLimit && n.lowerBound >= optimalityLimit) {
          n.suboptimal = true;
          expected += std::ldexp(1.0, 1 - n.depth);
        }
        kept.push_back(n);
      }
      const double w = queue.performBounding(upper);
      if (!activeBefore) {
        // With no active node the queue leaves everything as it is.
        EXPECT_EQ(w, 0.0);
        continue;
      }
      EXPECT_NEAR(w, expected, 1e-12);
      naive.swap(kept);
    } else {
      queue.clear();
      naive.clear();
      optimalityLimit = vavo::kHgInf;
    }
    ASSERT_EQ(queue.numNodes(), static_cast<int64_t>(naive.size())) << "step " << step << " op " << op;
    double bestLower = vavo::kHgInf;
    for (const NaiveNode& n : naive) bestLower = std::min(bestLower, n.lowerBound);
    ASSERT_EQ(queue.getBestLowerBound(), bestLower);
  }
}

// Random inserts, updates, removals and clears against std::map, with keys drawn from ranges small
// enough to collide and large enough to grow the table past 128 slots.
TEST(MipHashTable, AgreesWithStdMap) {
  std::mt19937 rng(5);
  for (int range : {40, 3000, 1 << 30}) {
    vavo::HgHashTable<int, double> table;
    std::map<int, double> oracle;
    for (int step = 0; step < 20000; ++step) {
      const int key = static_cast<int>(rng() % static_cast<unsigned>(range)) - range / 4;
      const int op = static_cast<int>(rng() % 100);
      if (op < 40) {
        table[key] += 1.5;
        oracle[key] += 1.5;
      } else if (op < 60) {
        const bool added = table.insert(key, -2.0);
        EXPECT_EQ(added, oracle.emplace(key, -2.0).second);
      } else if (op < 85) {
        table.erase(key);
        oracle.erase(key);
      } else if (op < 99) {
        const double* v = table.find(key);
        const auto it = oracle.find(key);
        ASSERT_EQ(v != nullptr, it != oracle.end()) << key;
        if (v) {
          EXPECT_EQ(*v, it->second);
        }
      } else if (rng() % 20 == 0) {
        const bool held = !oracle.empty();
        table.clear();
        oracle.clear();
        if (held) {
          EXPECT_EQ(table.capacity(), 128u);
        }
      }
      ASSERT_EQ(table.size(), oracle.size()) << "step " << step;
    }
    // Iteration meets every entry once with its value.
    std::map<int, double> seen;
    table.for_each([&](int k, double v) { EXPECT_TRUE(seen.emplace(k, v).second) << k; });
    EXPECT_EQ(seen, oracle);
    if (range > 3000) {
      EXPECT_GT(table.capacity(), 128u);
    }
  }
  // A table made for c entries has the power of two of at least max(128, 8/7 c) slots.
  for (const auto& [c, slots] : std::vector<std::pair<size_t, size_t>>{{0, 128}, {112, 128}, {113, 256}, {1000, 2048}})
    EXPECT_EQ((vavo::HgHashTable<int, int>(c).capacity()), slots) << c;
}

TEST(MipRandom, DrawsRepeatAndStayInRange) {
  vavo::mip::HgRandom a, b;
  std::vector<int> counts(3, 0);
  for (int i = 0; i < 3000; ++i) {
    const int r = a.integer(3);
    ASSERT_EQ(r, b.integer(3));
    ASSERT_GE(r, 0);
    ASSERT_LT(r, 3);
    ++counts[r];
    const double f = a.fraction();
    ASSERT_EQ(f, b.fraction());
    ASSERT_GE(f, 0.0);
    ASSERT_LT(f, 1.0);
  }
  for (int c : counts) EXPECT_GT(c, 800);
  // Seeding gives a state that is never zero, and a shuffle is a permutation.
  vavo::mip::HgRandom seeded(0);
  EXPECT_NE(seeded.state, 0u);
  std::vector<int> v{0, 1, 2, 3, 4, 5, 6, 7};
  seeded.shuffle(v.data(), static_cast<int>(v.size()));
  std::sort(v.begin(), v.end());
  for (int i = 0; i < 8; ++i) EXPECT_EQ(v[i], i);
}

TEST(MipRandom, KnownDrawsFromTheStartState) {
  // Worked out by hand from the generator's rules: advance by the three xorshifts, pair hash k of
  // the state's halves with the hash constants, a draw from [0, m) as the first top-bits candidate
  // below m, a fraction from pair hashes 0 and 1.
  auto draws = [](int m, int n) {
    vavo::mip::HgRandom g;
    std::vector<int> out;
    for (int i = 0; i < n; ++i) out.push_back(g.integer(m));
    return out;
  };
  EXPECT_EQ(vavo::mip::HgRandom().state, 0x9eefcacfa6167af6ULL);
  EXPECT_EQ(draws(2, 8), (std::vector<int>{0, 0, 1, 0, 1, 1, 0, 0}));
  EXPECT_EQ(draws(1024, 6), (std::vector<int>{452, 500, 672, 123, 968, 758}));
  // From [0, 3) the fifth draw takes pair hash 1: the top two bits of pair hash 0 are 3.
  EXPECT_EQ(draws(3, 10), (std::vector<int>{1, 1, 2, 0, 1, 2, 0, 1, 0, 0}));
  vavo::mip::HgRandom g;
  for (int i = 0; i < 8; ++i) g.integer(2);
  EXPECT_EQ(g.state, 0x298d9e0de8f7a075ULL);
  vavo::mip::HgRandom f;
  for (uint64_t numerator : {3983624800654332ULL, 4400378641027349ULL, 5912211532774372ULL, 1083560593880914ULL})
    EXPECT_EQ(f.fraction(), static_cast<double>(numerator) * 0x1p-53);
  std::vector<int> v{0, 1, 2, 3, 4, 5, 6, 7};
  vavo::mip::HgRandom s;
  s.shuffle(v.data(), 8);
  EXPECT_EQ(v, (std::vector<int>{1, 4, 2, 6, 0, 5, 7, 3}));
  // Seeding: seed 0 reaches the start state itself.
  EXPECT_EQ(vavo::mip::HgRandom(0).state, 0x9eefcacfa6167af6ULL);
  EXPECT_EQ(vavo::mip::HgRandom(1).state, 0x1fb8610bdae196beULL);
  EXPECT_EQ(vavo::mip::HgRandom(7).state, 0x246be673e0a56376ULL);
}

}  // namespace

}  // namespace vavo_mip_mip_structures_test
