// The clique table: clique storage and the per-literal indexes, fixings and false literals,
// rebuilding for another model, and clique insertion with new edges and substitutions.
#include "vavo/mip/HgCliqueTable.hpp"

#include <algorithm>
#include <cmath>

#include "vavo/mip/HgDomain.hpp"
#include "vavo/mip/HgMipSolver.hpp"
#include "vavo/presolve/HgPostsolveStack.hpp"

namespace vavo {

namespace {

constexpr int kNoRow = HgCliqueTable::kNoRow;

bool fixedAt(const HgDomain& d, int col, double v) { return d.colLower[col] == v && d.colUpper[col] == v; }

// A literal is true when its column is fixed at the literal's value.
bool isTrue(const HgDomain& d, HgCliqueTable::CliqueVar v) { return fixedAt(d, v.column, v.value); }
// An open column makes neither isTrue nor isFalse hold, since both need the two bounds to meet
// exactly at 0 or 1.
bool isFalse(const HgDomain& d, HgCliqueTable::CliqueVar v) { return fixedAt(d, v.column, 1 - v.value); }

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Pair index

void HgCliqueTable::PairCliqueIndex::clear() {
  // The slot count must stay a power of two, because home and the probe loops wrap with size - 1
  // as a mask; grow keeps this by doubling.
  slots_.assign(128, Slot{kEmpty, 0});
  size_ = 0;
}

size_t HgCliqueTable::PairCliqueIndex::home(uint64_t key) const {
  return static_cast<size_t>(HgHashHelpers::hash(key)) & (slots_.size() - 1);
}

// Linear probing ends at the key or at the first empty slot, which exists because insert keeps at
// least one slot in eight free. The returned pointer leads into slots_, so a later insert, erase
// or clear can invalidate it.
const int* HgCliqueTable::PairCliqueIndex::find(std::pair<CliqueVar, CliqueVar> k) const {
  const uint64_t key = pack(k);
  const size_t mask = slots_.size() - 1;
  for (size_t pos = home(key);; pos = (pos + 1) & mask) {
    if (slots_[pos].key == key) return &slots_[pos].value;
    if (slots_[pos].key == kEmpty) return nullptr;
  }
}

bool HgCliqueTable::PairCliqueIndex::insert(std::pair<CliqueVar, CliqueVar> k, int value) {
  const uint64_t key = pack(k);
  // The table doubles before it would be more than 7/8 full: with 128 slots, 112 entries still fit
  // (112 * 8 = 896 = 128 * 7) and the 113th triggers grow. This must come before mask is taken,
  // since grow changes the slot count.
  if ((size_ + 1) * 8 > slots_.size() * 7) grow();
  const size_t mask = slots_.size() - 1;
  size_t pos = home(key);
  for (; slots_[pos].key != kEmpty; pos = (pos + 1) & mask)
    if (slots_[pos].key == key) return false;
  slots_[pos] = Slot{key, value};
  ++size_;
  return true;
}

void HgCliqueTable::PairCliqueIndex::erase(std::pair<CliqueVar, CliqueVar> k) {
  const uint64_t key = pack(k);
  const size_t mask = slots_.size() - 1;
  size_t pos = home(key);
  while (slots_[pos].key != key) {
    if (slots_[pos].key == kEmpty) return;
    pos = (pos + 1) & mask;
  }
  // Backward shift: later entries of the probe run move into the hole when their home allows it.
  size_t hole = pos;
  for (size_t next = (hole + 1) & mask; slots_[next].key != kEmpty; next = (next + 1) & mask) {
    const size_t h = home(slots_[next].key);
    // An entry must stay when its home lies cyclically after the hole and up to next, or find
    // would start past its new place. With hole 5 and next 7, home 6 stays while homes 4 and 5
    // move. The second form serves a run that wraps round the end: with hole 126 and next 1, home
    // 125 moves but homes 127 and 0 stay.
    const bool movable = hole <= next ? (h <= hole || h > next) : (h <= hole && h > next);
    if (movable) {
      slots_[hole] = slots_[next];
      hole = next;
    }
  }
  slots_[hole].key = kEmpty;
  --size_;
}

// Entries are placed anew because home depends on the slot count. The keys are distinct, so the
// first empty slot will do, and size_ does not change.
void HgCliqueTable::PairCliqueIndex::grow() {
  std::vector<Slot> old;
  old.swap(slots_);
  slots_.assign(old.size() * 2, Slot{kEmpty, 0});
  const size_t mask = slots_.size() - 1;
  for (const Slot& s : old) {
    if (s.key == kEmpty) continue;
    size_t pos = home(s.key);
    while (slots_[pos].key != kEmpty) pos = (pos + 1) & mask;
    slots_[pos] = s;
  }
}

// ---------------------------------------------------------------------------------------------------
// Construction and storage

HgCliqueTable::HgCliqueTable(int numCols) {
  // A negative column count is treated as zero. Per-literal arrays have two places for each
  // column, at 2 * column + value.
  const size_t n = static_cast<size_t>(std::max(0, numCols));
  literalCliqueTree.resize(2 * n);
  literalPairSet.resize(2 * n);
  literalCliqueCount.assign(2 * n, 0);
  colSubstitutionRef.assign(n, 0);
  colRemoved.assign(n, 0);
}

HgCliqueTable& HgCliqueTable::operator=(HgCliqueTable&& o) noexcept {
  entryPool = std::move(o.entryPool);
  literalCliqueTree = std::move(o.literalCliqueTree);
  literalPairSet = std::move(o.literalPairSet);
  pairCliqueIndex = std::move(o.pairCliqueIndex);
  freeBlocks = std::move(o.freeBlocks);
  freeCliqueIds = std::move(o.freeCliqueIds);
  cliqueSlots = std::move(o.cliqueSlots);
  literalCliqueCount = std::move(o.literalCliqueCount);
  zeroLiteralStack = std::move(o.zeroLiteralStack);
  colSubstitutionRef = std::move(o.colSubstitutionRef);
  substitutionList = std::move(o.substitutionList);
  removedCliqueOrigins = std::move(o.removedCliqueOrigins);
  cliqueRowExtensions = std::move(o.cliqueRowExtensions);
  literalMarks = std::move(o.literalMarks);
  colRemoved = std::move(o.colRemoved);
  cliqueHitCount = std::move(o.cliqueHitCount);
  hitCliqueIds = std::move(o.hitCliqueIds);
  rng = o.rng;
  fixingCount = o.fixingCount;
  liveEntryCount = o.liveEntryCount;
  entryLimit = o.entryLimit;
  parallelEntryThreshold = o.parallelEntryThreshold;
  presolveMode = o.presolveMode;
  queryCount = o.queryCount;
  stopCheck = std::move(o.stopCheck);
  // Moving the slots away can leave the source's index with no slots, for which the mask size - 1
  // would be meaningless; clear gives it a valid empty table again.
  o.pairCliqueIndex.clear();
  return *this;
}

// The clique's current size() picks the index: the pair set for two literals, otherwise the tree
// that also stores the position. entryBegin and entryEnd must therefore be set before this call,
// and must still give the same kind of size when unlink is called.
void HgCliqueTable::link(int position, int cliqueId) {
  const CliqueVar l = entryPool[position];
  ++literalCliqueCount[l.literalIndex()];
  if (cliqueSlots[cliqueId].size() == 2)
    literalPairSet[l.literalIndex()].insert(cliqueId);
  else
    literalCliqueTree[l.literalIndex()].insert(cliqueId, position);
}

void HgCliqueTable::unlink(int position, int cliqueId) {
  const CliqueVar l = entryPool[position];
  --literalCliqueCount[l.literalIndex()];
  if (cliqueSlots[cliqueId].size() == 2)
    literalPairSet[l.literalIndex()].erase(cliqueId);
  else
    literalCliqueTree[l.literalIndex()].erase(cliqueId);
}

// Stores a clique, with the indexes themselves used to detect repeated and complementary literals
// as they are placed. Literals found false are merely pushed on zeroLiteralStack; fixing them is
// left to processInfeasibleVertices. The input must not point into this table's entryPool, which
// may be resized here.
void HgCliqueTable::doAddClique(const CliqueVar* literals, int count, bool isEquation, int sourceRow) {
  int id;
  if (!freeCliqueIds.empty()) {
    id = freeCliqueIds.back();
    freeCliqueIds.pop_back();
  } else {
    id = static_cast<int>(cliqueSlots.size());
    cliqueSlots.push_back(Clique{0, 0, 0, 0, false});
  }
  Clique& c = cliqueSlots[id];
  c.isEquation = isEquation;
  c.sourceRow = sourceRow;
  int reservedEnd;
  // Best fit: start -1 sorts before every real start, so this finds the shortest free block of at
  // least count entries. For count 4 with blocks (3, 40) and (5, 10), it takes (5, 10), and the
  // unused entry 14 goes back below as block (1, 14).
  auto block = freeBlocks.lower_bound(std::make_pair(count, -1));
  if (block != freeBlocks.end()) {
    c.entryBegin = block->second;
    reservedEnd = block->second + block->first;
    freeBlocks.erase(block);
  } else {
    c.entryBegin = static_cast<int>(entryPool.size());
    reservedEnd = c.entryBegin + count;
    entryPool.resize(reservedEnd);
  }
  // The end is set for the full count during placement so that size() agrees with the count == 2
  // tests below, and unlink looks in the same index that the literals were put in.
  c.entryEnd = c.entryBegin + count;
  c.zeroFixedCount = 0;

  int pos = c.entryBegin;
  bool conflict = false;
  for (int i = 0; i < count; ++i) {
    CliqueVar v = literals[i];
    resolveSubstitution(v);
    if (conflict) {
      zeroLiteralStack.push_back(v);
      continue;
    }
    const int neg = v.negated().literalIndex();
    // For input x, y, not x: x and y are already placed when not x finds the id under x. y is then
    // stacked as false, both entries are unlinked, and later literals are stacked without being
    // placed, so k ends at 0.
    const bool withNegation =
        count == 2 ? literalPairSet[neg].contains(id) : literalCliqueTree[neg].contains(id);
    if (withNegation) {
      // A literal and its negation: one of them is true, so every other literal is false.
      for (int p = c.entryBegin; p < pos; ++p) {
        if (entryPool[p].column != v.column) zeroLiteralStack.push_back(entryPool[p]);
        unlink(p, id);
      }
      pos = c.entryBegin;
      conflict = true;
      continue;
    }
    const bool fresh = count == 2 ? literalPairSet[v.literalIndex()].insert(id).second
                                  : literalCliqueTree[v.literalIndex()].insert(id, pos).second;
    if (!fresh) {
      // At most one entry of a clique may be true, so a literal that occurs twice must be false.
      // The first copy stays stored until the stack is processed.
      zeroLiteralStack.push_back(v);  // the literal occurs twice
      continue;
    }
    entryPool[pos] = v;
    ++literalCliqueCount[v.literalIndex()];
    ++pos;
  }

  const int k = pos - c.entryBegin;
  // A single placed literal leaves its index before its position is given back.
  if (k == 1) unlink(c.entryBegin, id);
  const int releaseStart = k >= 2 ? pos : c.entryBegin;
  // The unused tail shortens the pool if it lies at its end and otherwise becomes a free block.
  // Four literals reserved at 20 to 23 at the pool's end, one of them a duplicate, leave k = 3 and
  // a pool of 23 entries.
  if (releaseStart < reservedEnd) {
    if (reservedEnd == static_cast<int>(entryPool.size()))
      entryPool.resize(releaseStart);
    else
      freeBlocks.emplace(reservedEnd - releaseStart, releaseStart);
  }
  if (k <= 1) {
    c.entryBegin = c.entryEnd = -1;
    freeCliqueIds.push_back(id);
    return;
  }
  // The two survivors were entered in the trees because the size was still count. They must be
  // unlinked before entryEnd changes and linked again after it, so that they move from the trees
  // to the pair sets.
  if (k == 2 && count > 2) {
    unlink(c.entryBegin, id);
    unlink(c.entryBegin + 1, id);
    c.entryEnd = c.entryBegin + 2;
    link(c.entryBegin, id);
    link(c.entryBegin + 1, id);
  }
  c.entryEnd = c.entryBegin + k;
  liveEntryCount += k;
  if (k == 2) {
    const auto key = sortedEdge(entryPool[c.entryBegin], entryPool[c.entryBegin + 1]);
    if (pairCliqueIndex.find(key) == nullptr) pairCliqueIndex.insert(key, id);
  }
}

// Everything that reads the pool comes before the range is reset to -1, because the literals tell
// which index entries to erase. Only a row of the current model is noted in removedCliqueOrigins.
// The freed block is not merged with its neighbours.
void HgCliqueTable::removeClique(int cliqueId) {
  Clique& c = cliqueSlots[cliqueId];
  if (c.sourceRow != -1 && c.sourceRow != kNoRow) removedCliqueOrigins.push_back(c.sourceRow);
  const int len = c.size();
  if (len == 2) pairCliqueIndex.erase(sortedEdge(entryPool[c.entryBegin], entryPool[c.entryBegin + 1]));
  for (int p = c.entryBegin; p < c.entryEnd; ++p) {
    const int l = entryPool[p].literalIndex();
    --literalCliqueCount[l];
    if (len == 2)
      literalPairSet[l].erase(cliqueId);
    else
      literalCliqueTree[l].erase(cliqueId);
  }
  freeCliqueIds.push_back(cliqueId);
  freeBlocks.emplace(len, c.entryBegin);
  c.entryBegin = c.entryEnd = -1;
  liveEntryCount -= len;
}

// Returns the id of some clique holding both literals, or -1. Pair cliques are looked up by key
// first, then the two trees are searched for a shared id. Each call adds one to the caller's
// counter, whatever it finds.
int HgCliqueTable::findCommonCliqueId(int64_t& queryCounter, CliqueVar a, CliqueVar b) const {
  ++queryCounter;
  const int la = a.literalIndex(), lb = b.literalIndex();
  if (!literalPairSet[la].empty() && !literalPairSet[lb].empty()) {
    if (const int* id = pairCliqueIndex.find(sortedEdge(a, b))) return *id;
  }
  if (literalCliqueTree[la].empty() || literalCliqueTree[lb].empty()) return -1;
  const int* key = literalCliqueTree[la].find_common(literalCliqueTree[lb]);
  return key != nullptr ? *key : -1;
}

void HgCliqueTable::resolveSubstitution(CliqueVar& literal) const {
  // A replacement column may itself have been substituted later, so the chain is followed to its
  // end. It ends because processNewEdge replaces the larger column index by the smaller. If column
  // 5 equals the literal (3, 0), then (5, 0) becomes (3, 1).
  while (colSubstitutionRef[literal.column] != 0) {
    const Substitution& s = substitutionList[colSubstitutionRef[literal.column] - 1];
    literal = literal.value ? s.equalLiteral : s.equalLiteral.negated();
  }
}

void HgCliqueTable::resolveSubstitution(int& col, double& coef, double& offset) const {
  while (colSubstitutionRef[col] != 0) {
    const Substitution& s = substitutionList[colSubstitutionRef[col] - 1];
    // For x = 1 - y, coef * x = coef - coef * y: a term 3x adds 3 to the offset and goes on as
    // -3y.
    if (s.equalLiteral.value == 0) {
      offset += coef;
      coef = -coef;
    }
    col = static_cast<int>(s.equalLiteral.column);
  }
}

int HgCliqueTable::getNumImplications(int col, bool value) const {
  const int l = CliqueVar(col, value ? 1 : 0).literalIndex();
  int n = literalCliqueCount[l];
  literalCliqueTree[l].for_each([&](int c) {
    const Clique& q = cliqueSlots[c];
    // literalCliqueCount already counted each clique once, which is right for a pair; a larger
    // clique contributes its other literals instead, doubled for an equation. One pair and one
    // clique of four give 2 + 3 - 1 = 4, or 2 + 6 - 1 = 7 if the four form an equation.
    n += (q.size() - 1) * (q.isEquation ? 2 : 1) - 1;
  });
  return n;
}

int HgCliqueTable::getNumImplications(int col) const {
  return getNumImplications(col, false) + getNumImplications(col, true);
}

// ---------------------------------------------------------------------------------------------------
// Fixings and false literals

bool HgCliqueTable::makeFalse(HgDomain& domain, CliqueVar literal) {
  const int col = static_cast<int>(literal.column);
  const double target = 1.0 - literal.value;
  const double lb = domain.colLower[col], ub = domain.colUpper[col];
  // At most one of the two bounds has to move: a value-1 literal lowers the upper bound to 0, a
  // value-0 literal raises the lower bound to 1. The upper bound is read afresh further down
  // because propagate may have changed it.
  if (target > lb) {
    domain.changeBound(HgBoundType::kLower, col, target, HgDomain::Reason::unspecified());
    if (domain.infeasible) return false;
    domain.propagate();
  }
  if (domain.infeasible) return false;
  if (domain.colUpper[col] > target) {
    domain.changeBound(HgBoundType::kUpper, col, target, HgDomain::Reason::unspecified());
    if (domain.infeasible) return false;
  }
  // lb and ub are copies from before the change, so this asks whether the column was open on
  // entry. A literal that was already false is neither counted nor stacked again.
  if (lb != ub) {
    ++fixingCount;
    zeroLiteralStack.push_back(literal);
  }
  return true;
}

// Makes the given literal false, not true. Callers that are walking a clique pass processNow =
// false, because processing the stack removes cliques, and possibly the one being walked; they
// must process the stack afterwards.
bool HgCliqueTable::fixCol(HgDomain& domain, CliqueVar literal, bool processNow) {
  if (domain.infeasible) return false;
  const int col = static_cast<int>(literal.column);
  const bool wasFixed = domain.colLower[col] == domain.colUpper[col];
  if (!makeFalse(domain, literal)) return false;
  if (!wasFixed && processNow) processInfeasibleVertices(domain);
  return true;
}

void HgCliqueTable::vertexInfeasible(HgDomain& domain, int col, int val) {
  if (domain.infeasible) return;
  const double target = 1.0 - val;
  const double lb = domain.colLower[col], ub = domain.colUpper[col];
  if (target > lb) {
    domain.changeBound(HgBoundType::kLower, col, target, HgDomain::Reason::unspecified());
    if (domain.infeasible) return;
    domain.propagate();
    if (domain.infeasible) return;
  }
  if (domain.colUpper[col] > target) {
    domain.changeBound(HgBoundType::kUpper, col, target, HgDomain::Reason::unspecified());
    if (domain.infeasible) return;
  }
  if (lb != ub) ++fixingCount;
  // Unlike makeFalse, this stacks the literal even if its column was already fixed. cleanupFixed
  // and propagateAndCleanup depend on that: they pass fixed columns whose cliques still have to be
  // cleared.
  zeroLiteralStack.emplace_back(col, val);
  processInfeasibleVertices(domain);
}

// Works off zeroLiteralStack until it is empty: each false literal fixes its column, makes the
// other literals of the true side's cliques false, which may stack more, and drops out of its own
// cliques. At the end propagateAndCleanup picks up what propagation fixed, and may come back here
// through vertexInfeasible.
void HgCliqueTable::processInfeasibleVertices(HgDomain& domain) {
  std::vector<CliqueVar> shrunk;
  for (;;) {
    if (zeroLiteralStack.empty() || domain.infeasible) {
      propagateAndCleanup(domain);
      return;
    }
    CliqueVar u = zeroLiteralStack.back().negated();
    zeroLiteralStack.pop_back();
    // The column may have been substituted after the literal was stacked, so the literal is
    // resolved when popped, not when pushed.
    resolveSubstitution(u);
    const int col = static_cast<int>(u.column);
    const double val = u.value;
    const double lb = domain.colLower[col], ub = domain.colUpper[col];
    if (val > lb) {
      domain.changeBound(HgBoundType::kLower, col, val, HgDomain::Reason::unspecified());
      if (domain.infeasible) return;
      domain.propagate();
      if (domain.infeasible) return;
    }
    if (domain.colUpper[col] > val) {
      domain.changeBound(HgBoundType::kUpper, col, val, HgDomain::Reason::unspecified());
      if (domain.infeasible) return;
    }
    if (lb != ub) ++fixingCount;
    // Cliques of a column are cleared once. The mark is set before the walk, so a literal stacked
    // a second time ends here.
    if (colRemoved[col]) continue;
    colRemoved[col] = 1;

    // u is true: every other literal of its cliques is false, and the cliques go.
    HgHashTree<int, int> tree = std::move(literalCliqueTree[u.literalIndex()]);
    // Both indexes are moved out before the walk because removeClique erases the id from the
    // literal's own index, which must not change while for_each runs over it. The same holds for
    // wTree and wPairs below.
    HgHashTree<int, void> pairs = std::move(literalPairSet[u.literalIndex()]);
    literalCliqueTree[u.literalIndex()].clear();
    literalPairSet[u.literalIndex()].clear();
    auto clearOut = [&](int c) {
      for (int p = cliqueSlots[c].entryBegin; p < cliqueSlots[c].entryEnd; ++p) {
        const CliqueVar e = entryPool[p];
        // Returning true stops for_each, and the caller then returns on infeasibility. The new
        // false literals are left on the stack for later rounds of the outer loop rather than
        // handled recursively.
        if (e.column != u.column && !fixCol(domain, e, false)) return true;
      }
      removeClique(c);
      return false;
    };
    if (tree.for_each([&](int c) { return clearOut(c); })) return;
    if (pairs.for_each([&](int c) { return clearOut(c); })) return;

    // w = not u is false: it drops out of its cliques.
    const CliqueVar w = u.negated();
    HgHashTree<int, int> wTree = std::move(literalCliqueTree[w.literalIndex()]);
    HgHashTree<int, void> wPairs = std::move(literalPairSet[w.literalIndex()]);
    literalCliqueTree[w.literalIndex()].clear();
    literalPairSet[w.literalIndex()].clear();
    // In presolve mode the false literal stays in the stored entries of larger cliques and is
    // merely counted. A clique goes once at most one literal is not counted false, such as 3 of 4,
    // since it then restricts nothing.
    if (presolveMode) {
      wTree.for_each([&](int c) {
        Clique& q = cliqueSlots[c];
        ++q.zeroFixedCount;
        if (q.size() - q.zeroFixedCount <= 1) removeClique(c);
      });
      continue;
    }
    // With one literal of a pair false, the pair says nothing more about the other one.
    wPairs.for_each([&](int c) { removeClique(c); });
    wTree.for_each([&](int c) {
      Clique& q = cliqueSlots[c];
      const int z = ++q.zeroFixedCount;
      const int s = q.size();
      if (s - z <= 1) {
        removeClique(c);
      } else if (z >= std::max(10, s / 2)) {
        // A clique is stored anew without its false literals once these number at least ten and at
        // least half of it: at 15 for size 30, at 10 for size 12. The entries are copied first
        // because removeClique resets the range of q and frees its block.
        shrunk.assign(entryPool.begin() + q.entryBegin, entryPool.begin() + q.entryEnd);
        removeClique(c);
        shrunk.erase(std::remove_if(shrunk.begin(), shrunk.end(), [&](CliqueVar e) { return isFalse(domain, e); }),
                     shrunk.end());
        if (shrunk.size() >= 2) doAddClique(shrunk.data(), static_cast<int>(shrunk.size()), false, kNoRow);
      }
    });
  }
}

void HgCliqueTable::propagateAndCleanup(HgDomain& domain) {
  const std::vector<HgDomainChange>& stack = domain.getDomainChangeStack();
  // stack is a live reference, so its size before propagate separates older changes from the ones
  // to examine. The walk uses positions up to a fixed n because vertexInfeasible can add changes
  // meanwhile; those are processed inside that call, and s then skips past them.
  size_t s = stack.size();
  domain.propagate();
  for (;;) {
    if (domain.infeasible || stack.size() == s) return;
    const size_t n = stack.size();
    for (size_t p = s; p < n; ++p) {
      const int c = stack[p].column;
      // The domain may have more columns than the table; those have no literals here.
      if (c >= static_cast<int>(colRemoved.size())) continue;
      const double v = domain.colLower[c];
      if (v != domain.colUpper[c] || (v != 0.0 && v != 1.0)) continue;
      const int falseVal = v == 1.0 ? 0 : 1;
      // A fixing needs handling here only if its false literal is still counted in some clique.
      if (literalCliqueCount[CliqueVar(c, falseVal).literalIndex()] == 0) continue;
      vertexInfeasible(domain, c, falseVal);
      if (domain.infeasible) return;
    }
    s = stack.size();
    domain.propagate();
  }
}

void HgCliqueTable::cleanupFixed(HgDomain& domain) {
  const int f = fixingCount;
  // The table and the domain may differ in column count, so only the columns they share are
  // visited.
  const int n = std::min(static_cast<int>(colRemoved.size()), static_cast<int>(domain.colLower.size()));
  for (int i = 0; i < n; ++i) {
    if (colRemoved[i]) continue;
    const double v = domain.colLower[i];
    if (v != domain.colUpper[i] || (v != 0.0 && v != 1.0)) continue;
    vertexInfeasible(domain, i, v == 1.0 ? 0 : 1);
    if (domain.infeasible) return;
  }
  if (fixingCount != f) propagateAndCleanup(domain);
}

void HgCliqueTable::addImplications(HgDomain& domain, int col, int val) {
  // A nested call for the same domain just queues its literal; the outermost call below works
  // through the queue, so the call depth does not grow with the length of a chain of fixings.
  if (implicationsDomain == &domain) {
    pendingImplications.emplace_back(col, val);
    return;
  }
  if (implicationsDomain != nullptr) {
    // Another domain (never met in practice): applied at once.
    applyCliqueImplications(domain, CliqueVar(col, val));
    return;
  }
  implicationsDomain = &domain;
  pendingImplications.clear();
  pendingImplications.emplace_back(col, val);
  // The loop uses an index and tests size() each time because the queue can grow while a literal
  // is applied. On infeasibility the rest of the queue is dropped.
  for (size_t k = 0; k < pendingImplications.size() && !domain.infeasible; ++k)
    applyCliqueImplications(domain, pendingImplications[k]);
  pendingImplications.clear();
  implicationsDomain = nullptr;
}

void HgCliqueTable::applyCliqueImplications(HgDomain& domain, CliqueVar v) {
  // The reason is built before the loop below replaces v, so every bound change made here names
  // the literal that was originally fixed. No clique is removed and nothing is stacked; the
  // function acts on the given domain.
  const HgDomain::Reason r = HgDomain::Reason::cliqueTable(static_cast<int>(v.column), static_cast<int>(v.value));
  auto makeTrue = [&](CliqueVar e) {
    if (e.value) {
      if (domain.colLower[e.column] != 1.0) domain.changeBound(HgBoundType::kLower, e.column, 1.0, r);
    } else {
      if (domain.colUpper[e.column] != 0.0) domain.changeBound(HgBoundType::kUpper, e.column, 0.0, r);
    }
    return domain.infeasible;
  };
  // Follows the chain as resolveSubstitution does, but also fixes each column on the way: if
  // column 5 equals the literal (3, 0), then fixing column 5 at 1 sets column 3 to 0.
  while (colSubstitutionRef[v.column] != 0) {
    const Substitution& s = substitutionList[colSubstitutionRef[v.column] - 1];
    v = v.value ? s.equalLiteral : s.equalLiteral.negated();
    if (makeTrue(v)) return;
  }
  auto falsifyOthers = [&](int c) {
    for (int p = cliqueSlots[c].entryBegin; p < cliqueSlots[c].entryEnd; ++p) {
      const CliqueVar e = entryPool[p];
      if (e.column != v.column && makeTrue(e.negated())) return true;
    }
    return false;
  };
  if (literalCliqueTree[v.literalIndex()].for_each([&](int c) { return falsifyOthers(c); })) return;
  literalPairSet[v.literalIndex()].for_each([&](int c) { return falsifyOthers(c); });
}

// ---------------------------------------------------------------------------------------------------
// Build from another table and rebuild after presolve

void HgCliqueTable::rebuild(int numColsNew, const presolve::HgPostsolveStack& postsolveStack,
                            const HgDomain& globalDomain, const std::vector<int>& origColToReduced,
                            const std::vector<int>&) {
  // The surviving cliques go into a new table that replaces this one at the end. Settings not
  // copied here start again at their defaults.
  HgCliqueTable fresh(numColsNew);
  fresh.presolveMode = presolveMode;
  fresh.parallelEntryThreshold = parallelEntryThreshold;
  const HgLp& model = *globalDomain.mipsolver->model;
  for (size_t id = 0; id < cliqueSlots.size(); ++id) {
    const Clique& c = cliqueSlots[id];
    if (c.entryBegin == -1) continue;
    int n = 0;
    for (int p = c.entryBegin; p < c.entryEnd; ++p) {
      const CliqueVar e = entryPool[p];
      const int oldCol = static_cast<int>(e.column);
      const int r = oldCol < static_cast<int>(origColToReduced.size()) ? origColToReduced[oldCol] : -1;
      if (r < 0 || r >= numColsNew) continue;
      if (model.integrality_.empty() || model.integrality_[r] == HgVarType::kContinuous) continue;
      if (globalDomain.colLower[r] != 0.0 || globalDomain.colUpper[r] != 1.0) continue;
      if (!postsolveStack.isColTransformable(r)) continue;
      // Kept literals are packed towards the front of the old range; n never passes the read
      // position, so no unread entry is overwritten. The old indexes no longer match the pool
      // after this, which does no harm because the old table is discarded.
      entryPool[c.entryBegin + n++] = CliqueVar(r, e.value);
    }
    if (n < 2) continue;
    // An equation survives only if no literal was dropped: from exactly one of a, b, c, losing c
    // leaves at most one of a and b. A former row index becomes -1, as it refers to the earlier
    // model.
    const bool whole = n == c.size();
    fresh.doAddClique(entryPool.data() + c.entryBegin, n, whole && c.isEquation, c.sourceRow == kNoRow ? kNoRow : -1);
  }
  *this = std::move(fresh);
}

void HgCliqueTable::buildFrom(const HgLp& model, const HgCliqueTable& init) {
  HgCliqueTable fresh(init.numCols());
  fresh.presolveMode = presolveMode;
  fresh.parallelEntryThreshold = parallelEntryThreshold;
  std::vector<CliqueVar> kept;
  for (const Clique& c : init.cliqueSlots) {
    // Skips free ids and cliques with at most one literal not known false. Column numbers are used
    // unchanged, so init and model must number their columns alike.
    if (c.entryBegin == -1 || c.size() - c.zeroFixedCount <= 1) continue;
    kept.clear();
    for (int p = c.entryBegin; p < c.entryEnd; ++p) {
      const CliqueVar e = init.entryPool[p];
      if (static_cast<int>(e.column) < model.num_col_ && model.col_lower_[e.column] == 0.0 &&
          model.col_upper_[e.column] == 1.0)
        kept.push_back(e);
    }
    if (kept.size() >= 2)
      fresh.doAddClique(kept.data(), static_cast<int>(kept.size()), false, c.sourceRow == kNoRow ? kNoRow : -1);
  }
  // Substitutions are copied after the insertions, so doAddClique saw all-zero references and
  // stored the literals as init had them.
  fresh.colSubstitutionRef = init.colSubstitutionRef;
  fresh.substitutionList = init.substitutionList;
  *this = std::move(fresh);
}

// ---------------------------------------------------------------------------------------------------
// Clique insertion, new edges and substitutions

void HgCliqueTable::addClique(const HgMipSolver& mipsolver, CliqueVar* literals, int count, bool isEquation,
                              int sourceRow) {
  HgDomain& domain = mipsolver.mipData->domain;
  // The caller's array is changed: literals are resolved in place here and packed further down.
  for (int i = 0; i < count; ++i) resolveSubstitution(literals[i]);
  bool newEdgeFound = false;
  if (edgeCheck(mipsolver, domain, literals, count, newEdgeFound) || domain.infeasible) return;
  if (count == 2 && isEquation) {
    // The negations of an equation pair are a clique too.
    literals[0] = literals[0].negated();
    literals[1] = literals[1].negated();
    const bool done = edgeCheck(mipsolver, domain, literals, count, newEdgeFound);
    // The original literals are restored before the result is looked at, since it is this pair and
    // not its negations that gets stored.
    literals[0] = literals[0].negated();
    literals[1] = literals[1].negated();
    if (done || domain.infeasible) return;
  }
  if (!newEdgeFound && sourceRow == kNoRow) return;
  int n = 0;
  for (int i = 0; i < count; ++i)
    if (!domain.isFixed(literals[i].column)) literals[n++] = literals[i];
  if (n < 2) return;
  doAddClique(literals, n, isEquation, sourceRow);
  // doAddClique may have stacked literals it found false; this call is what fixes them.
  processInfeasibleVertices(domain);
}

// Returns true when the clique is fully expressed by fixings or a substitution and need not be
// stored. False can also mean infeasibility, so callers must test domain.infeasible as well.
bool HgCliqueTable::edgeCheck(const HgMipSolver& mipsolver, HgDomain& domain, CliqueVar* literals, int n,
                              bool& newEdgeFound) {
  if (n == 0) return false;
  for (int i = 0; i < n; ++i) {
    if (!isTrue(domain, literals[i])) continue;
    for (int j = 0; j < n; ++j)
      if (j != i && !makeFalse(domain, literals[j])) return false;
    processInfeasibleVertices(domain);
    return true;
  }
  if (n > 100 || n == 1) return false;
  for (int i = 0; i < n - 1; ++i) {
    if (domain.isFixed(literals[i].column)) continue;
    // With neither literal of this column in a clique, the lookups in processNewEdge could find
    // nothing through it, so the pairwise scan is skipped.
    if (literalCliqueCount[literals[i].literalIndex()] == 0 && literalCliqueCount[literals[i].negated().literalIndex()] == 0) {
      newEdgeFound = true;
      continue;
    }
    for (int j = i + 1; j < n; ++j) {
      if (domain.isFixed(literals[j].column)) continue;
      // Two literals of one column go to processNewEdge whatever the cliques say, because it has
      // its own cases for them.
      if (literals[i].column != literals[j].column && findCommonCliqueId(queryCount, literals[i], literals[j]) != -1)
        continue;
      newEdgeFound = true;
      const bool complementary = processNewEdge(domain, literals[i], literals[j]);
      if (domain.infeasible) return false;
      pruneOpenNodes(mipsolver, literals[i], literals[j]);
      // Exactly one of the two literals is true, which uses up the clique, so all its other
      // literals are false.
      if (complementary) {
        for (int k = 0; k < n; ++k)
          if (k != i && k != j && !fixCol(domain, literals[k], false)) return false;
        processInfeasibleVertices(domain);
        return true;
      }
    }
  }
  return false;
}

void HgCliqueTable::pruneOpenNodes(const HgMipSolver& mipsolver, CliqueVar p, CliqueVar q) {
  HgMipSolverData& data = *mipsolver.mipData;
  HgNodeQueue& queue = data.nodeQueue;
  if (queue.numActiveNodes() <= 0) return;
  const int numQueueCols = static_cast<int>(data.domain.colLower.size());
  if (static_cast<int>(p.column) >= numQueueCols || static_cast<int>(q.column) >= numQueueCols) return;
  using NodeSet = HgNodeQueue::NodeSet;
  // A literal of value 1 is made true by a lower bound of 1, one of value 0 by an upper bound of
  // 0, hence the choice of set. Nodes in which both p and q are true violate the new edge.
  const NodeSet& sp = p.value ? queue.lowerChangeNodes(p.column) : queue.upperChangeNodes(p.column);
  const NodeSet& sq = q.value ? queue.lowerChangeNodes(q.column) : queue.upperChangeNodes(q.column);
  if (sp.empty() || sq.empty()) return;
  const double vp = p.value, vq = q.value;
  auto pBegin = sp.lower_bound({vp, std::numeric_limits<int64_t>::min()});
  auto pEnd = sp.upper_bound({vp, std::numeric_limits<int64_t>::max()});
  auto qBegin = sq.lower_bound({vq, std::numeric_limits<int64_t>::min()});
  auto qEnd = sq.upper_bound({vq, std::numeric_limits<int64_t>::max()});
  if (pBegin == pEnd || qBegin == qEnd) return;
  // Within one bound value the entries are sorted by node id, so the id ranges can be compared by
  // their ends: nodes 3, 8 and 10, 12 cannot overlap because 10 > 8. The same order lets the merge
  // below find the common ids in one pass.
  if (pBegin->second > std::prev(qEnd)->second || qBegin->second > std::prev(pEnd)->second) return;
  std::vector<int64_t> common;
  for (auto a = pBegin, b = qBegin; a != pEnd && b != qEnd;) {
    if (a->second < b->second) {
      ++a;
    } else if (b->second < a->second) {
      ++b;
    } else {
      common.push_back(a->second);
      ++a;
      ++b;
    }
  }
  // Pruning unlinks the node from the sets walked above, so it comes after the walk.
  for (int64_t node : common) data.prunedTreeWeight += queue.pruneNode(node);
}

bool HgCliqueTable::processNewEdge(HgDomain& domain, CliqueVar a, CliqueVar b) {
  if (a.column == b.column) {
    // Different literals of one column are complementary; the same literal twice in a clique must
    // be false.
    if (a != b) return true;
    fixCol(domain, a, true);
    return false;
  }
  // A clique with not a and b means b implies a. Together with the new edge between a and b, b
  // must be false.
  if (findCommonCliqueId(queryCount, a.negated(), b) != -1) {
    fixCol(domain, b, true);
    return false;
  }
  if (findCommonCliqueId(queryCount, b.negated(), a) != -1) {
    fixCol(domain, a, true);
    return false;
  }
  // A clique with both negations means at least one of a and b is true; with the new edge, exactly
  // one is.
  if (!foundCover(domain, a.negated(), b.negated())) return false;
  if (domain.infeasible) return true;
  // a + b = 1 from here on.
  foundCover(domain, a, b);
  if (domain.isFixed(a.column) || domain.isFixed(b.column) || domain.infeasible) return true;
  const CliqueVar p = a.column > b.column ? a : b;
  const CliqueVar q = a.column > b.column ? b : a;
  // p is true exactly when q is false. For x7 + x2 = 1, p is (7, 1) and column 7 equals the
  // literal (2, 0), that is 1 - x2. The reference stored below is the list position plus one,
  // leaving 0 for no substitution.
  const CliqueVar equal = p.value ? q.negated() : q;
  const int s = static_cast<int>(p.column);
  substitutionList.push_back(Substitution{s, equal});
  colSubstitutionRef[s] = static_cast<int>(substitutionList.size());
  moveLiteral(CliqueVar(s, 1), equal);
  moveLiteral(CliqueVar(s, 0), equal.negated());
  return true;
}

// No clique may hold literals of both columns when this runs, or an id would be entered twice for
// one literal. processNewEdge has ruled out or removed such cliques beforehand. Positions in the
// pool stay the same; only the literal written there changes.
void HgCliqueTable::moveLiteral(CliqueVar from, CliqueVar to) {
  const int f = from.literalIndex(), g = to.literalIndex();
  literalCliqueCount[g] += literalCliqueCount[f];
  literalCliqueCount[f] = 0;
  literalCliqueTree[f].for_each([&](int c, int& p) {
    literalCliqueTree[g].insert(c, p);
    entryPool[p] = to;
  });
  literalCliqueTree[f].clear();
  literalPairSet[f].for_each([&](int c) {
    literalPairSet[g].insert(c);
    const int b = cliqueSlots[c].entryBegin;
    const int at = entryPool[b + 1] == from ? b + 1 : b;
    const CliqueVar w = entryPool[at == b ? b + 1 : b];
    entryPool[at] = to;
    // The pair index is keyed by the literals themselves, so the old key must go and the clique is
    // entered under its new one.
    pairCliqueIndex.erase(sortedEdge(from, w));
    const auto key = sortedEdge(to, w);
    if (pairCliqueIndex.find(key) == nullptr) pairCliqueIndex.insert(key, c);
  });
  literalPairSet[f].clear();
}

// Expects that exactly one of a and b is true. Every clique holding both then forces its other
// literals false and is itself redundant, so it is removed. Returns false if there was no such
// clique; true may also mean infeasibility, which callers must test.
bool HgCliqueTable::foundCover(HgDomain& domain, CliqueVar a, CliqueVar b) {
  int c = findCommonCliqueId(queryCount, a, b);
  if (c == -1) return false;
  while (c != -1) {
    for (int p = cliqueSlots[c].entryBegin; p < cliqueSlots[c].entryEnd; ++p) {
      const CliqueVar e = entryPool[p];
      if (e == a || e == b) continue;
      if (!makeFalse(domain, e)) return true;
    }
    removeClique(c);
    c = findCommonCliqueId(queryCount, a, b);
  }
  // The stack is processed after the loop, because doing so earlier could remove the clique whose
  // entries are being walked.
  processInfeasibleVertices(domain);
  return true;
}

}  // namespace vavo
