#pragma once
// Symmetry of a MIP as the search uses it: the stored generators (permutations of the acted
// columns), the full orbitopes split off from them, the orbits of the generators that stabilize a
// node's branching decisions, and orbital and orbitopal fixing.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace vavo {

class HgDomain;
class HgCliqueTable;
class HgSymmetries;

// A matrix of binary columns whose orbitope columns may be permuted freely. Entry (r, j) sits at
// entries[r + j * rowCount].
class HgOrbitopeMatrix {
 public:
  enum RowPackingStatus : int8_t { kUnclassified = -1, kNoPacking = 0, kPacking = 1, kComplementPacking = 2 };

  int columnCount = 0;
  int rowCount = 0;
  int packingRowCount = 0;
  std::unordered_map<int, int> rowOfColumn;
  std::vector<RowPackingStatus> rowPacking;
  std::vector<int> entries;

  int& entry(int r, int j) { return entries[r + static_cast<size_t>(j) * rowCount]; }
  int entry(int r, int j) const { return entries[r + static_cast<size_t>(j) * rowCount]; }
  int numPackingRows() const { return packingRowCount; }

  void determineOrbitopeType(HgCliqueTable& cliqueTable);
  int getBranchingColumn(const std::vector<double>& lower, const std::vector<double>& upper, int column) const;
  int orbitalFixing(HgDomain& domain) const;
  int orbitalFixingForPackingOrbitope(const std::vector<int>& rows, HgDomain& domain) const;
  int orbitalFixingForFullOrbitope(const std::vector<int>& rows, HgDomain& domain) const;
};

// Scratch space of computeStabilizerOrbits, reused from call to call.
struct StabilizerOrbitWorkspace {
  std::vector<int> orbitParent;
  std::vector<int> orbitMemberCount;
  std::vector<int> pathStack;
};

// The orbits of one domain under the stored generators that leave its branched columns unmoved.
struct StabilizerOrbits {
  std::vector<int> orbitColumns;
  std::vector<int> orbitOffsets;
  std::vector<int> stabilizedColumns;
  const HgSymmetries* symmetryData = nullptr;

  bool isStabilized(int column) const;
  int orbitalFixing(HgDomain& domain) const;
};

class HgSymmetries {
 public:
  std::vector<int> actedColumns;
  std::vector<int> generatorImages;
  std::vector<int> columnSlot;
  std::vector<HgOrbitopeMatrix> fullOrbitopes;
  std::unordered_map<int, int> orbitopeOfColumn;
  int numStoredGenerators = 0;
  int numFoundGenerators = 0;

  void clear();
  // The column's slot, -1 for a column no stored generator acts on.
  int slotOf(int column) const {
    return column >= 0 && column < static_cast<int>(columnSlot.size()) ? columnSlot[column] : -1;
  }
  int getOrbit(int column, std::vector<int>& orbitParent, std::vector<int>& pathStack) const;
  void mergeOrbits(int column1, int column2, std::vector<int>& orbitParent, std::vector<int>& orbitMemberCount,
                   std::vector<int>& pathStack) const;
  std::shared_ptr<const StabilizerOrbits> computeStabilizerOrbits(const HgDomain& domain,
                                                                  StabilizerOrbitWorkspace& workspace) const;
  int propagateOrbitopes(HgDomain& domain) const;
};

}  // namespace vavo
