#pragma once
// The MIP's store of conflicts: lists of bound changes that cannot all hold in a feasible point.
// All entries live in one shared array; freed slots and freed ranges are reused, and conflicts that
// stop propagating age out.
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "vavo/mip/HgDomain.hpp"

namespace vavo {

class HgConflictPool {
 public:
  HgConflictPool(int ageLimit, int softLimit);
  HgConflictPool(const HgConflictPool&) = delete;
  HgConflictPool& operator=(const HgConflictPool&) = delete;

  void addConflictCut(const HgDomain& domain, const HgDomain::ConflictSet::Set& conflict);
  // The set's changes imply `implied`: stored as the flip of `implied` followed by the set.
  void addReconvergenceCut(const HgDomain& domain, const HgDomain::ConflictSet::Set& conflict,
                           const HgDomainChange& implied);
  void removeConflict(int slot);
  // Deletes every stored conflict (their columns lose their meaning when presolve renumbers them).
  void removeAllConflicts();
  void performAging();

  // A propagator made use of the conflict: its age goes back to 0.
  void resetAge(int slot) {
    const int16_t age = conflictAge[slot];
    if (age <= 0) return;
    --ageCounts[age];
    ++ageCounts[0];
    conflictAge[slot] = 0;
  }
  void addPropagator(HgDomain::ConflictPoolPropagation* p) { propagators.push_back(p); }
  void removePropagator(HgDomain::ConflictPoolPropagation* p);

  int getNumConflicts() const { return static_cast<int>(conflictSpan.size() - freeSlots.size()); }
  int numSlots() const { return static_cast<int>(conflictSpan.size()); }
  bool isStored(int slot) const { return conflictSpan[slot].first != -1; }
  const HgDomainChange* entries(int slot) const { return entryStore.data() + conflictSpan[slot].first; }
  int length(int slot) const { return conflictSpan[slot].second - conflictSpan[slot].first; }

  int ageLimit;
  int conflictSoftLimit;
  std::vector<int> ageCounts;
  std::vector<int16_t> conflictAge;
  std::vector<unsigned> conflictVersion;
  std::vector<HgDomainChange> entryStore;
  std::vector<std::pair<int, int>> conflictSpan;
  std::set<std::pair<int, int>> freeBlocks;
  std::vector<int> freeSlots;
  std::vector<HgDomain::ConflictPoolPropagation*> propagators;

 private:
  // A new conflict of n entries: its slot, with the range [start, start + n) in entryStore.
  int reserveConflict(int n, int& start);
  void finishConflict(int slot);
};

}  // namespace vavo
