#pragma once
// Leaving-row choice data of the dual simplex: a measure of the primal infeasibility of every basic
// variable (squared or absolute, as the engine asks), a candidate list of infeasible rows and the
// choice of the row (or rows) with the best measure to edge-weight ratio.
//
// List mode: workCount >= 0 rows are listed in infeasIndex (infeasMark set), all infeasible rows
// when infeasCutoff is 0, else those whose merit reached the cutoff. Full-scan mode: workCount is
// -(number of rows) and every row is scanned.
#include <vector>

#include "vavo/util/HVector.hpp"

namespace vavo {

class SimplexDataK;
class HgSimplexAnalysis;

class HEkkDualRHS {
 public:
  explicit HEkkDualRHS(SimplexDataK& simplex) : ekk_instance_(simplex) {}
  void setup();
  void createArrayOfPrimalInfeasibilities();
  void createInfeasList(double column_density);
  void chooseNormal(int* chIndex);
  // Up to limit rows by decreasing merit, the smaller row first on equal merits.
  void chooseMultiGlobal(int* chIndex, int* chCount, int chLimit);
  void chooseMultiHyperGraphAuto(int* chIndex, int* chCount, int chLimit);
  void chooseMultiHyperGraphPart(int* chIndex, int* chCount, int chLimit);
  // False when a basic value reached magnitude 1e25.
  bool updatePrimal(HVector* column, double theta);
  void updatePivots(int iRow, double value);
  void updateInfeasList(HVector* column);
  void assessOptimality();

  SimplexDataK& ekk_instance_;
  double infeasCutoff = 0;
  int workCount = 0;
  std::vector<char> infeasMark;
  std::vector<int> infeasIndex;
  std::vector<double> work_infeasibility;  // per row: the measure of its basic variable
  int partitionCount = 0;
  int partitionSwitch = 0;
  std::vector<int> rowPartition;
  HgSimplexAnalysis* analysis = nullptr;

 private:
  double measure(int iRow) const;
  int randomStart(int n);
  std::vector<std::pair<double, int>> multi_work_;
};

}  // namespace vavo
