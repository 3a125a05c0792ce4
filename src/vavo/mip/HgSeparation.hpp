#pragma once
// Separation of cutting planes and conflict cuts. This build separates nothing: a separation round
// reports no cut and leaves the LP status as it found it, a node's separation changes nothing and
// a conflict proof yields no cut.
#include <vector>

namespace vavo {

class HgMipSolver;
class HgDomain;
class HgLpRelaxation;
class HgCutPool;

class HgSeparation {
 public:
  explicit HgSeparation(const HgMipSolver&) {}
  void setLpRelaxation(HgLpRelaxation* lp) { lp_ = lp; }
  // Number of cuts or bound changes found by one round (0: none); status is the last LP status.
  template <typename Status>
  int separationRound(HgDomain&, Status&) {
    return 0;
  }
  void separate(HgDomain&) {}

 private:
  HgLpRelaxation* lp_ = nullptr;
};

class HgCutGeneration {
 public:
  HgCutGeneration(const HgLpRelaxation&, HgCutPool&) {}
  bool generateConflict(HgDomain&, std::vector<int>&, std::vector<double>&, double) { return false; }
};

}  // namespace vavo
