// The conflict pool: storing conflicts in reused slots and ranges, telling the registered domain
// propagators, and aging.
#include "vavo/mip/HgConflictPool.hpp"

#include <algorithm>

#include "vavo/mip/HgMipSolver.hpp"

namespace vavo {

// Keeps conflicts as ranges of one shared entry array, each addressed by a slot that carries its
// span, age and version. Both add methods reserve a slot and a range, write the entries and then
// announce the slot to the registered propagators; removal announces first and then frees both.
// The invariant to keep is that ageCounts[a] equals the number of stored conflicts of age a, with
// -1 marking slots outside that count. Adding can grow the array, so pointers from entries() do
// not survive it.
HgConflictPool::HgConflictPool(int ageLimit_, int softLimit_)
    : ageLimit(std::max(0, ageLimit_)), conflictSoftLimit(softLimit_), ageCounts(ageLimit + 1, 0) {}

void HgConflictPool::removePropagator(HgDomain::ConflictPoolPropagation* p) {
  for (size_t i = propagators.size(); i-- > 0;) {
    if (propagators[i] == p) {
      propagators.erase(propagators.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
  }
}

int HgConflictPool::reserveConflict(int n, int& start) {
  // Best fit: -1 sorts before any start, so this finds the shortest free range of at least n
  // entries. A range of 7 at 20 serves n = 4 with [20, 24) and leaves 3 entries at 24.
  auto block = freeBlocks.lower_bound(std::make_pair(n, -1));
  if (block != freeBlocks.end()) {
    const int len = block->first;
    start = block->second;
    freeBlocks.erase(block);
    if (len > n) freeBlocks.emplace(len - n, start + n);
  } else {
    start = static_cast<int>(entryStore.size());
    entryStore.resize(entryStore.size() + static_cast<size_t>(n), HgDomainChange{0.0, -1, HgBoundType::kLower});
  }
  int slot;
  if (!freeSlots.empty()) {
    slot = freeSlots.back();
    freeSlots.pop_back();
    conflictSpan[slot] = std::make_pair(start, start + n);
  } else {
    slot = static_cast<int>(conflictSpan.size());
    conflictSpan.emplace_back(start, start + n);
    conflictAge.push_back(0);
    conflictVersion.push_back(0);
  }
  // The version rises on removal as well, so a holder of an old slot and version can tell that its
  // conflict is gone or replaced.
  ++conflictVersion[slot];
  conflictAge[slot] = 0;
  ++ageCounts[0];
  return slot;
}

void HgConflictPool::finishConflict(int slot) {
  for (HgDomain::ConflictPoolPropagation* p : propagators) p->conflictAdded(slot);
}

namespace {

// Continuous entries hold only when the bound passes the recorded value by more than the tolerance.
HgDomainChange storedEntry(const HgDomain& domain, HgDomainChange ch) {
  const HgLp& model = *domain.mipsolver->model;
  if (model.integrality_.empty() || model.integrality_[ch.column] == HgVarType::kContinuous) {
    if (ch.boundType == HgBoundType::kLower)
      ch.boundValue += domain.feastol();
    else
      ch.boundValue -= domain.feastol();
  }
  return ch;
}

}  // namespace

void HgConflictPool::addConflictCut(const HgDomain& domain, const HgDomain::ConflictSet::Set& conflict) {
  int start;
  const int slot = reserveConflict(static_cast<int>(conflict.size()), start);
  int k = start;
  for (const HgDomain::ConflictSet::LocalDomChg& e : conflict) entryStore[k++] = storedEntry(domain, e.change);
  finishConflict(slot);
}

void HgConflictPool::addReconvergenceCut(const HgDomain& domain, const HgDomain::ConflictSet::Set& conflict,
                                         const HgDomainChange& implied) {
  int start;
  const int slot = reserveConflict(static_cast<int>(conflict.size()) + 1, start);
  int k = start;
  entryStore[k++] = domain.flip(implied);
  for (const HgDomain::ConflictSet::LocalDomChg& e : conflict) entryStore[k++] = storedEntry(domain, e.change);
  finishConflict(slot);
}

void HgConflictPool::removeConflict(int slot) {
  // Propagators are told while the span still leads to the entries.
  for (HgDomain::ConflictPoolPropagation* p : propagators) p->conflictDeleted(slot);
  // performAging has already taken an expired conflict out of its bucket and set -1, so it is not
  // subtracted twice.
  if (conflictAge[slot] >= 0) {
    --ageCounts[conflictAge[slot]];
    conflictAge[slot] = -1;
  }
  freeSlots.push_back(slot);
  const std::pair<int, int> span = conflictSpan[slot];
  freeBlocks.emplace(span.second - span.first, span.first);
  conflictSpan[slot] = std::make_pair(-1, -1);
  ++conflictVersion[slot];
}

void HgConflictPool::removeAllConflicts() {
  for (int slot = 0; slot < numSlots(); ++slot)
    if (isStored(slot)) removeConflict(slot);
}

void HgConflictPool::performAging() {
  int limit = ageLimit;
  int stored = getNumConflicts();
  // With ageLimit 8, soft limit 100 and 130 stored, 20 of age 8 and 15 of age 7, stored falls to
  // 110 and then 95, and limit ends at 6.
  while (limit > 5 && stored > conflictSoftLimit) {
    stored -= ageCounts[limit];
    --limit;
  }
  for (int slot = 0; slot < numSlots(); ++slot) {
    if (conflictAge[slot] < 0) continue;
    --ageCounts[conflictAge[slot]];
    ++conflictAge[slot];
    if (conflictAge[slot] > limit) {
      conflictAge[slot] = -1;
      removeConflict(slot);
    } else {
      ++ageCounts[conflictAge[slot]];
    }
  }
}

}  // namespace vavo
