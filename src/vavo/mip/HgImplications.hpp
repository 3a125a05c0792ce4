#pragma once
// Implications and variable bounds of binary columns. This build probes nothing and stores none:
// fixing a binary applies nothing, and a transformed column has no stored data to rewrite.
#include <cstdint>
#include <vector>

namespace vavo {

class HgMipSolver;
class HgDomain;

class HgImplications {
 public:
  explicit HgImplications(const HgMipSolver&) {}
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
