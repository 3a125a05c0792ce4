#pragma once
// Leaving-row choice data of the dual simplex: the primal infeasibility of every basic variable
// (squared) and the choice of the row with the best infeasibility to edge-weight ratio.
#include <vector>

#include "vavo/util/HVector.hpp"

namespace vavo {

class SimplexDataK;

class HEkkDualRHS {
 public:
  explicit HEkkDualRHS(SimplexDataK& ekk) : ekk_instance_(ekk) {}
  void setup();
  void createArrayOfPrimalInfeasibilities();
  void createInfeasList(double column_density);
  void chooseNormal(int* chIndex);
  // Up to limit rows of largest infeasibility to edge-weight ratio, best first; workCutoff becomes
  // the smallest ratio chosen (0 when none).
  void chooseMultiGlobal(int* rows, int* count, int limit);
  bool updatePrimal(HVector* column, double theta);
  void updateInfeasList(HVector* column);
  void updatePivots(int iRow, double value);
  void updateInfeasibility(int iRow);

  SimplexDataK& ekk_instance_;
  double workCutoff = 0;
  int workCount = -1;
  std::vector<double> work_infeasibility;
  int start_ = 0;
};

}  // namespace vavo
