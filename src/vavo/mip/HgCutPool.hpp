#pragma once
// The MIP's pool of cuts and the batch in which pool cuts enter the LP relaxation. This build keeps
// no cuts: the pool stores nothing, so every query answers as for an empty pool, and the domains
// registered with it have nothing to propagate.
#include <vector>

namespace vavo {

class HgMipSolver;
class HgDomain;

// Cuts in compressed-row form on their way into the LP relaxation.
struct HgCutSet {
  std::vector<int> cutSlots;
  std::vector<double> lowerBounds;
  std::vector<double> upperBounds;
  std::vector<int> rowStarts;
  std::vector<int> columnIndices;
  std::vector<double> coefficients;
  int numCuts() const { return static_cast<int>(cutSlots.size()); }
  bool empty() const { return cutSlots.empty(); }
  void clear() {
    cutSlots.clear();
    lowerBounds.clear();
    upperBounds.clear();
    rowStarts.clear();
    columnIndices.clear();
    coefficients.clear();
  }
};

class HgCutPool {
 public:
  HgCutPool(int numCol, int ageLimit, int softLimit) : numCol_(numCol), ageLimit_(ageLimit), softLimit_(softLimit) {}

  // Adds the cut sum values[i] x[columns[i]] <= rhs; the pool keeps none, so -1 (not stored).
  int addCut(const HgMipSolver&, int*, double*, int, double, bool, bool, bool, bool) { return -1; }
  void performAging() {}
  int getNumCuts() const { return 0; }
  void separateLpCutsAfterRestart(HgCutSet&) {}
  void lpCutRemoved(int) {}
  // A stored cut's entries, integrality, largest coefficient and right-hand side (no cut is stored).
  void getCut(int, int& len, const int*& inds, const double*& vals) const {
    len = 0;
    inds = nullptr;
    vals = nullptr;
  }
  bool cutIsIntegral(int) const { return false; }
  double largestCoefficient(int) const { return 0.0; }
  double cutRhs(int) const { return 0.0; }
  int numCol() const { return numCol_; }
  int ageLimit() const { return ageLimit_; }
  int softLimit() const { return softLimit_; }

 private:
  int numCol_;
  int ageLimit_;
  int softLimit_;
};

}  // namespace vavo
