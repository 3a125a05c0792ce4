/*
 * Counts true inputs in unary with a binary tree: build() makes the root outputs, toCNF() splits
 * them down to the inputs, and adder() joins two children into their parent. Clauses cover sums up
 * to currentBound + 1, enough to detect a violation. update() then enforces a bound in the way
 * incrementalStrategy selects: by units, by rebuilding behind a blocking literal, or by
 * assumptions, with strategy 3 extending the recorded nodes first. join() and add() put a new root
 * over two existing sets of outputs.
 */
#include "maxsat/Enc_Totalizer.hpp"

#include <algorithm>

#include "core/log.hpp"

namespace omsat {

void Totalizer::reset() {
  Encodings::reset();
  incrementalStrategy = 0;
  currentBound = -1;
  blockingLit = lit_Undef;
  retiredBlocking.clear();
  inputLits.clear();
  outputLits.clear();
  work.clear();
  nodes.clear();
  treeBuilt = false;
}

// Writes the clauses for sums low + 1 to high: i true on the left and j on the right force output
// i + j, stored at index i + j - 1. A defined blockingLit is added to the clauses, which then bind
// only while it is false.
void Totalizer::node_clauses(const zr::zr_vector<Lit>& a, const zr::zr_vector<Lit>& b, const zr::zr_vector<Lit>& c,
                             int64_t low, int64_t high) {
  const int64_t p = static_cast<int64_t>(a.size());
  const int64_t q = static_cast<int64_t>(b.size());
  for (int64_t i = 0; i <= p && !stopped; ++i) {
    if (i > high) break;
    const int64_t jmax = std::min(q, high - i);
    for (int64_t j = std::max<int64_t>(0, low + 1 - i); j <= jmax; ++j) {
      if (i == 0 && j == 0) continue;
      if (i == 0) addBinaryClause(neg(b[j - 1]), c[j - 1], blockingLit);
      else if (j == 0) addBinaryClause(neg(a[i - 1]), c[i - 1], blockingLit);
      else addTernaryClause(neg(a[i - 1]), neg(b[j - 1]), c[i + j - 1], blockingLit);
    }
  }
}

void Totalizer::adder(const zr::zr_vector<Lit>& a, const zr::zr_vector<Lit>& b, const zr::zr_vector<Lit>& c) {
  if (incrementalStrategy == 3) nodes.push_back(node{a, b, c, currentBound});
  node_clauses(a, b, c, 0, currentBound + 1);
}

void Totalizer::toCNF(const zr::zr_vector<Lit>& out) {
  // once stopped no clause is taken: the rest of the tree's literals would only grow the unit
  // (42 million variables, 9 GB, 10 s past the limit on 2 million inputs); the levels below a
  // node cut short are left out with it
  if (stopped) return;
  const size_t n = out.size();
  const size_t nl = n / 2, nr = n - nl;
  zr::zr_vector<Lit> left, right;
  left.reserve(nl);
  right.reserve(nr);
  if (nl == 1) {
    left.push_back(work.back());
    work.pop_back();
  } else {
    for (size_t i = 0; i < nl && !stopped; ++i) left.push_back(getNewLit());
  }
  if (nr == 1) {
    right.push_back(work.back());
    work.pop_back();
  } else {
    for (size_t i = 0; i < nr && !stopped; ++i) right.push_back(getNewLit());
  }
  if (nl > 1) toCNF(left);
  if (nr > 1) toCNF(right);
  // Runs after both children, so nodes are recorded bottom up and the root comes last; add()
  // relies on that.
  adder(left, right, out);
}

bool Totalizer::build(const zr::zr_vector<Lit>& lits, int64_t k) {
  outputLits.clear();
  hasEncoding = false;
  const int64_t n = static_cast<int64_t>(lits.size());
  if (k == 0) {
    for (Lit x : lits) addUnitClause(neg(x));
    return true;
  }
  // At k == n there is nothing to forbid. With a tree present, an incremental strategy still
  // builds, since join() needs the outputs.
  if (k == n && (incrementalStrategy == 0 || !treeBuilt)) return true;
  outputLits.reserve(lits.size());
  // 2 million outputs took 0.3 s past the limit: their run ends with the stop, as the tree's
  for (int64_t i = 0; i < n && !stopped; ++i) outputLits.push_back(getNewLit());
  work = lits;
  currentBound = k;
  if (incrementalStrategy == 1) {
    if (blockingLit != lit_Undef) retiredBlocking.push_back(blockingLit);
    blockingLit = getNewLit();
  }
  toCNF(outputLits);
  work.clear();
  treeBuilt = true;
  hasEncoding = true;
  inputLits = lits;
  return true;
}

// A node built for bound 2 already covers sums 1 to 3, so raising k to 4 adds just 4 and 5. A
// smaller k adds nothing.
void Totalizer::incremental(int64_t k) {
  for (node& nd : nodes) {
    if (stopped) break;
    node_clauses(nd.left, nd.right, nd.out, nd.bound + 1, k + 1);
    nd.bound = k;
  }
}

bool Totalizer::update(int64_t k, const zr::zr_vector<Lit>& lits, zr::zr_vector<Lit>& assumptions) {
  // outputLits[i] means at least i + 1 true inputs, so the forbidden outputs start at index k.
  const size_t from = k < 0 ? 0 : static_cast<size_t>(k);
  switch (incrementalStrategy) {
    case 0:
      for (size_t i = from; i < outputLits.size(); ++i) addUnitClause(neg(outputLits[i]));
      return true;
    case 1: {
      assumptions.clear();
      // The tree being replaced retires its literal inside build(), after this loop, so that
      // literal gets its unit at the next update. Until then its clauses are merely no longer
      // assumed.
      for (Lit b : retiredBlocking) addUnitClause(b);
      build(lits, k);
      if (blockingLit != lit_Undef) assumptions.push_back(neg(blockingLit));
      for (size_t i = from; i < outputLits.size(); ++i) addUnitClause(neg(outputLits[i]));
      return true;
    }
    case 2:
    case 3:
      // Must come before the assumptions: outputs beyond the old bound + 1 are not forced by any
      // clause until the nodes are extended. Strategy 2 skips this and so needs k within the bound
      // of the build.
      if (incrementalStrategy == 3) incremental(k);
      assumptions.clear();
      for (size_t i = from; i < outputLits.size(); ++i) assumptions.push_back(neg(outputLits[i]));
      return true;
    default:
      ZR_LOGF(error, msat, "update", "Error: No incremental strategy (%d)", incrementalStrategy);
      ZR_LOGF(error, msat, "update", "s UNKNOWN");
      return false;
  }
}

bool Totalizer::join(const zr::zr_vector<Lit>& lits, int64_t k) {
  if (lits.empty()) return true;
  const int64_t saved = currentBound;
  // build() overwrites outputLits, inputLits and currentBound, so the earlier state is copied
  // first.
  const zr::zr_vector<Lit> earlier = inputLits;
  zr::zr_vector<Lit> left = outputLits;
  if (lits.size() == 1) {
    // One literal is its own unary count and needs no tree.
    outputLits.assign(1, lits[0]);
  } else {
    build(lits, std::min<int64_t>(static_cast<int64_t>(lits.size()), k));
  }
  zr::zr_vector<Lit> right = outputLits;
  outputLits.clear();
  for (size_t i = 0; i < left.size() + right.size(); ++i) outputLits.push_back(getNewLit());
  currentBound = k;
  adder(left, right, outputLits);
  currentBound = saved;
  inputLits = earlier;
  inputLits.insert(inputLits.end(), lits.begin(), lits.end());
  return true;
}

// Works on recorded nodes, which strategy 3 alone produces. The literals of other are reused
// unchanged, so both trees must share one variable numbering.
bool Totalizer::add(const Totalizer& other, int64_t k) {
  if (nodes.empty() || other.nodes.empty()) return false;
  const size_t root = nodes.size() - 1;
  nodes.insert(nodes.end(), other.nodes.begin(), other.nodes.end());
  const zr::zr_vector<Lit> left = nodes[root].out;
  const zr::zr_vector<Lit> right = nodes.back().out;
  outputLits.clear();
  for (size_t i = 0; i < left.size() + right.size(); ++i) outputLits.push_back(getNewLit());
  currentBound = k;
  adder(left, right, outputLits);
  return true;
}

}  // namespace omsat
