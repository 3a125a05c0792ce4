#pragma once
// The MIP's store of conflicts. This build learns none: the pool stays empty, and aging it has
// nothing to age.
namespace vavo {

class HgConflictPool {
 public:
  HgConflictPool(int ageLimit, int softLimit) : ageLimit_(ageLimit), softLimit_(softLimit) {}
  void performAging() {}
  int getNumConflicts() const { return 0; }
  int ageLimit() const { return ageLimit_; }
  int softLimit() const { return softLimit_; }

 private:
  int ageLimit_;
  int softLimit_;
};

}  // namespace vavo
