#pragma once
// Symmetry of a MIP: detection, orbits and orbitopes. This build detects no symmetry: detection has
// nothing to detect, so there are no generators, orbitopes or stabilizer orbits, and orbital and
// orbitopal fixing change no bound.
#include <memory>
#include <vector>

namespace vavo {

class HgLp;
class HgDomain;
class HgCliqueTable;

struct StabilizerOrbitWorkspace {
  std::vector<int> orbitCols;
};

struct StabilizerOrbits {
  std::vector<int> orbitCols;
  int orbitalFixing(HgDomain&) const { return 0; }
  bool isStabilized(int) const { return true; }
};

class HgOrbitopeMatrix {
 public:
  void determineOrbitopeType(HgCliqueTable&) {}
  int getBranchingColumn(const std::vector<double>&, const std::vector<double>&, int col) const { return col; }
  int numPackingRows() const { return 0; }
};

class HgSymmetries {
 public:
  int numPerms = 0;
  int numGenerators = 0;
  std::vector<HgOrbitopeMatrix> orbitopes;
  std::vector<int> columnPosition;  // per column the slot in the generators, -1 when not moved
  std::vector<int> columnToOrbitope;
  void clear() {
    numPerms = 0;
    numGenerators = 0;
    orbitopes.clear();
    columnPosition.clear();
    columnToOrbitope.clear();
  }
  int columnSlot(int col) const {
    return col < static_cast<int>(columnPosition.size()) ? columnPosition[col] : -1;
  }
  std::shared_ptr<const StabilizerOrbits> computeStabilizerOrbits(const HgDomain&, StabilizerOrbitWorkspace&) const {
    return nullptr;
  }
  int propagateOrbitopes(HgDomain&) const { return 0; }
};

class HgSymmetryDetection {
 public:
  void loadModelAsGraph(const HgLp&, double) {}
  bool initializeDetection() { return false; }
  void run(HgSymmetries&) {}
};

}  // namespace vavo
