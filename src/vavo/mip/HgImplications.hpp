#pragma once
// Implications and variable bounds of binary columns. This build probes nothing and stores none:
// fixing a binary applies nothing, and a transformed column has no stored data to rewrite.
#include <cstdint>
#include <utility>
#include <vector>

#include "vavo/lp_data/HgConst.hpp"

namespace vavo {

class HgMipSolver;
class HgDomain;
class HgLpRelaxation;
class HgCutPool;
struct HgSolution;

class HgImplications {
 public:
  // A variable bound x <= c*y + d (or >= c*y + d) of a column x in a binary column y.
  struct VarBound {
    double coefficient;
    double constantTerm;
  };

  explicit HgImplications(const HgMipSolver&) {}
  // No variable bound is stored: the best one is always none.
  std::pair<int, VarBound> getBestVub(int, const HgSolution&, double&) const { return {-1, VarBound{0.0, kHgInf}}; }
  std::pair<int, VarBound> getBestVlb(int, const HgSolution&, double&) const { return {-1, VarBound{0.0, -kHgInf}}; }
  void cleanupVub(int, int, VarBound&, double, bool& redundant, bool& infeasible, bool = true) const {
    redundant = false;
    infeasible = false;
  }
  void cleanupVlb(int, int, VarBound&, double, bool& redundant, bool& infeasible, bool = true) const {
    redundant = false;
    infeasible = false;
  }
  // Implied-bound cuts need stored implications: none here.
  void separateImpliedBounds(const HgLpRelaxation&, const std::vector<double>&, HgCutPool&, double) {}
  void buildFrom(const HgImplications&) {}
  void cleanupVarbounds(int) {}
  void applyImplications(HgDomain&, int, int) {}
  bool runProbing(int, int&) { return false; }
  void columnTransformed(int, double, double) {}
  void rebuild(int, const std::vector<int>&, const std::vector<int>&) {}
  int64_t getNumImplications() const { return 0; }
  int64_t varBoundCount = 0;
};

}  // namespace vavo
