#pragma once
// What the search needs to know about the objective: the cost columns (integer ones first, binary
// ones first among those), whether one factor makes every cost integral, and the clique partition
// of the binary cost columns.
#include <vector>

namespace vavo {

class HgLp;
class HgMipSolver;
class HgDomain;
class HgCliqueTable;

class HgObjectiveFunction {
 public:
  explicit HgObjectiveFunction(const HgMipSolver& mipsolver);

  void checkIntegrality(double epsilon);
  void setupCliquePartition(const HgDomain& domain, HgCliqueTable& cliqueTable);

  double integralScale() const { return objectiveScale; }
  bool isIntegral() const { return objectiveScale != 0.0; }

  const HgLp* modelLp;
  double objectiveScale = 0.0;
  int integerCostCount = 0;
  int binaryCostCount = 0;
  std::vector<int> costColumns;
  std::vector<double> costValues;
  std::vector<int> partitionStarts;
  std::vector<int> partitionPosition;
};

}  // namespace vavo
