// Propagation of stored conflicts by two watched literals per conflict.
#include <algorithm>
#include <cmath>

#include "vavo/mip/HgConflictPool.hpp"
#include "vavo/mip/HgMipSolver.hpp"

namespace vavo {

using Propagation = HgDomain::ConflictPoolPropagation;

// The watch lists start empty, with -1 as the end mark, one list per column and bound side.
// Registering hands the pool this object's address, so copies and the destructor have to keep that
// registration in step.
Propagation::ConflictPoolPropagation(int number, HgDomain* dom, HgConflictPool& pool)
    : poolNumber(number), domain(dom), conflictPool(&pool) {
  const int numCol = dom->mipsolver->model->num_col_;
  lowerWatchHead.assign(numCol, -1);
  upperWatchHead.assign(numCol, -1);
  pool.addPropagator(this);
}

// The watch links are slot indices rather than pointers, so the copied lists hold together without
// repair. The copy has an address of its own and therefore registers itself with the pool.
Propagation::ConflictPoolPropagation(const ConflictPoolPropagation& o)
    : poolNumber(o.poolNumber),
      domain(o.domain),
      conflictPool(o.conflictPool),
      lowerWatchHead(o.lowerWatchHead),
      upperWatchHead(o.upperWatchHead),
      conflictState(o.conflictState),
      conflictQueue(o.conflictQueue),
      watches(o.watches) {
  if (conflictPool) conflictPool->addPropagator(this);
}

Propagation& Propagation::operator=(const ConflictPoolPropagation& o) {
  if (this == &o) return *this;
  // Deregistration has to come before conflictPool is overwritten; afterwards the old pool could
  // no longer be reached and would keep this address.
  if (conflictPool) conflictPool->removePropagator(this);
  poolNumber = o.poolNumber;
  domain = o.domain;
  conflictPool = o.conflictPool;
  lowerWatchHead = o.lowerWatchHead;
  upperWatchHead = o.upperWatchHead;
  conflictState = o.conflictState;
  conflictQueue = o.conflictQueue;
  watches = o.watches;
  if (conflictPool) conflictPool->addPropagator(this);
  return *this;
}

Propagation::~ConflictPoolPropagation() {
  if (conflictPool) conflictPool->removePropagator(this);
}

// Conflict pools are numbered after the cut pools: with two cut pool propagators, pool number 1
// gives reason type 3.
int Propagation::reasonType() const { return static_cast<int>(domain->cutPoolPropagators.size()) + poolNumber; }

// An infeasible domain's counts follow the bounds from before the change that made it infeasible.
bool Propagation::implied(const HgDomainChange& lit) const {
  const int col = lit.column;
  double bound;
  if (!domain->infeasible) {
    bound = lit.boundType == HgBoundType::kLower ? domain->colLower[col] : domain->colUpper[col];
  } else {
    int pos;
    bound = lit.boundType == HgBoundType::kLower ? domain->getColLowerPos(col, domain->infeasibleStackPos - 1, pos)
                                                 : domain->getColUpperPos(col, domain->infeasibleStackPos - 1, pos);
  }
  return lit.boundType == HgBoundType::kLower ? bound >= lit.boundValue : bound <= lit.boundValue;
}

int Propagation::latestChangePos(const HgDomainChange& lit) const {
  return lit.boundType == HgBoundType::kLower ? domain->colLowerPos[lit.column] : domain->colUpperPos[lit.column];
}

void Propagation::linkWatchedLiteral(int slot) {
  WatchedLiteral& w = watches[slot];
  int& head = w.domainChange.boundType == HgBoundType::kLower ? lowerWatchHead[w.domainChange.column]
                                                               : upperWatchHead[w.domainChange.column];
  w.prevWatch = -1;
  w.nextWatch = head;
  if (head != -1) watches[head].prevWatch = slot;
  head = slot;
}

// Takes a slot out of its list. Column -1 marks a slot that is in no list, so a second call does
// nothing; the bound type is left alone because it is still needed to find the head.
void Propagation::unlinkWatchedLiteral(int slot) {
  WatchedLiteral& w = watches[slot];
  const int col = w.domainChange.column;
  if (col == -1) return;
  w.domainChange.column = -1;
  int& head = w.domainChange.boundType == HgBoundType::kLower ? lowerWatchHead[col] : upperWatchHead[col];
  if (w.nextWatch != -1) watches[w.nextWatch].prevWatch = w.prevWatch;
  if (w.prevWatch == -1)
    head = w.nextWatch;
  else
    watches[w.prevWatch].nextWatch = w.nextWatch;
  w.prevWatch = w.nextWatch = -1;
}

void Propagation::watch(int slot, const HgDomainChange& lit) {
  WatchedLiteral& w = watches[slot];
  if (w.domainChange.column == lit.column && w.domainChange.boundType == lit.boundType &&
      w.domainChange.boundValue == lit.boundValue)
    return;
  unlinkWatchedLiteral(slot);
  w.domainChange = lit;
  linkWatchedLiteral(slot);
}

namespace {

// Watches for a conflict with at most one open entry (index `open`, -1 for none): the open entry and
// the implied entries changed last, so that undoing changes reopens watched literals first.
template <typename Pos>
void pickLatest(const HgDomainChange* e, int n, int open, Pos latestPos, int& first, int& second) {
  // Positions 4, 9, 7 with no open entry give first = 1 and second = 2; with entry 0 open they
  // give first = 0 and second = 1. Equal positions go to the lower index.
  first = second = -1;
  if (open != -1) {
    first = open;
    // Starting at -1 leaves out implied entries whose position is -1, so second can stay -1; the
    // search without an open entry starts at -2 and accepts them.
    int best = -1;
    for (int i = 0; i < n; ++i) {
      if (i == open) continue;
      const int p = latestPos(e[i]);
      if (p > best) {
        best = p;
        second = i;
      }
    }
    return;
  }
  int best = -2;
  for (int i = 0; i < n; ++i) {
    const int p = latestPos(e[i]);
    if (p > best) {
      best = p;
      first = i;
    }
  }
  if (n < 2) return;
  best = -2;
  for (int i = 0; i < n; ++i) {
    if (i == first) continue;
    const int p = latestPos(e[i]);
    if (p > best) {
      best = p;
      second = i;
    }
  }
}

}  // namespace

// Sets up the watches of conflict c, which own slots 2 * c and 2 * c + 1. Open entries, those not
// implied by the current bounds, are watched first, and the search ends at the second one.
void Propagation::conflictAdded(int c) {
  if (c >= static_cast<int>(conflictState.size())) {
    watches.resize(2 * static_cast<size_t>(c) + 2);
    conflictState.resize(static_cast<size_t>(c) + 1, 0);
  }
  unlinkWatchedLiteral(2 * c);
  unlinkWatchedLiteral(2 * c + 1);
  const HgDomainChange* e = conflictPool->entries(c);
  const int n = conflictPool->length(c);
  int open = 0, firstOpen = -1;
  for (int i = 0; i < n && open < 2; ++i) {
    if (implied(e[i])) continue;
    if (open == 0) firstOpen = i;
    watch(2 * c + open, e[i]);
    ++open;
  }
  if (open < 2 && n > 0) {
    int first, second;
    pickLatest(e, n, open == 1 ? firstOpen : -1, [&](const HgDomainChange& lit) { return latestChangePos(lit); },
               first, second);
    if (open == 0 && first != -1) watch(2 * c, e[first]);
    if (second != -1) watch(2 * c + 1, e[second]);
  }
  uint8_t& st = conflictState[c];
  // A pending queue entry for this number stays usable, so kQueued is kept and the conflict isn't
  // queued twice, while a kDeleted mark from an earlier conflict is dropped.
  st = static_cast<uint8_t>((st & kQueued) + open);
  if (st < 2) {
    conflictQueue.push_back(c);
    st |= kQueued;
  }
}

// A queue entry for c is left in place; propagateConflict sees the mark and skips it.
void Propagation::conflictDeleted(int c) {
  if (c >= static_cast<int>(conflictState.size())) return;
  conflictState[c] |= kDeleted;
  unlinkWatchedLiteral(2 * c);
  unlinkWatchedLiteral(2 * c + 1);
}

void Propagation::updateActivityLbChange(int column, double oldBound, double newBound) {
  for (int i = lowerWatchHead[column]; i != -1; i = watches[i].nextWatch) {
    const double b = watches[i].domainChange.boundValue;
    // Delta is -1 when the entry becomes implied and +1 when it opens again. For an entry of 1,
    // raising the lower bound from 0 to 1 gives 0 - 1 = -1, which takes a count of 2 to 1 and
    // queues the conflict. The flag bits must lie above the count, so that the test below 2 also
    // rejects queued conflicts.
    const int delta = static_cast<int>(newBound < b) - static_cast<int>(oldBound < b);
    if (delta == 0) continue;
    uint8_t& st = conflictState[i >> 1];
    st = static_cast<uint8_t>(st + delta);
    if (st < 2) {
      conflictQueue.push_back(i >> 1);
      st |= kQueued;
    }
  }
}

void Propagation::updateActivityUbChange(int column, double oldBound, double newBound) {
  for (int i = upperWatchHead[column]; i != -1; i = watches[i].nextWatch) {
    const double b = watches[i].domainChange.boundValue;
    const int delta = static_cast<int>(newBound > b) - static_cast<int>(oldBound > b);
    if (delta == 0) continue;
    uint8_t& st = conflictState[i >> 1];
    st = static_cast<uint8_t>(st + delta);
    if (st < 2) {
      conflictQueue.push_back(i >> 1);
      st |= kQueued;
    }
  }
}

void Propagation::markPropagateConflict(int c) {
  if (c >= static_cast<int>(conflictState.size()) || conflictState[c] >= 2) return;
  conflictQueue.push_back(c);
  conflictState[c] |= kQueued;
}

// Visits a queued conflict and rescans its entries against the current bounds. Two open entries
// become the new watches, a single one forces its opposite, and none makes the domain infeasible.
// The queued mark goes first so that later bound changes can queue the conflict again.
void Propagation::propagateConflict(int c) {
  uint8_t& st = conflictState[c];
  st &= static_cast<uint8_t>(~kQueued);
  if (st > 1 || domain->infeasible) return;
  if (!conflictPool->isStored(c)) {
    unlinkWatchedLiteral(2 * c);
    unlinkWatchedLiteral(2 * c + 1);
    return;
  }
  const HgDomainChange* e = conflictPool->entries(c);
  const int n = conflictPool->length(c);
  int firstOpen = -1;
  for (int i = 0; i < n; ++i) {
    if (implied(e[i])) continue;
    if (firstOpen == -1) {
      firstOpen = i;
      continue;
    }
    st = 2;
    const WatchedLiteral& w0 = watches[2 * c];
    if (!(w0.domainChange == e[firstOpen])) watch(2 * c, e[firstOpen]);
    watch(2 * c + 1, e[i]);
    return;
  }
  const Reason reason{reasonType(), c};
  if (firstOpen != -1) {
    st = 1;
    const HgDomainChange flipped = domain->flip(e[firstOpen]);
    const bool tightens = flipped.boundType == HgBoundType::kLower
                              ? flipped.boundValue > domain->colLower[flipped.column]
                              : flipped.boundValue < domain->colUpper[flipped.column];
    // The opposite bound may already hold; then the conflict yields nothing new and its age isn't
    // reset.
    if (!tightens) return;
    domain->changeBound(flipped, reason);
  } else {
    st = 0;
    domain->infeasible = true;
    domain->infeasibleReason = reason;
    // With 12 changes on the stack the position is 12, and implied() then looks bounds up as of
    // position 11, the last change made.
    domain->infeasibleStackPos = static_cast<int>(domain->domainChangeStack.size());
  }
  conflictPool->resetAge(c);
}

}  // namespace vavo
