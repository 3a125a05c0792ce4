#pragma once
// Ratio-test row of the dual simplex: one pivotal row in packed form (the whole row, or one column
// slice of it), its candidates and the bound-flipping ratio test that chooses the entering variable,
// the dual step and the boxed variables that flip; afterwards the flips and the dual update.
//
// A candidate's alpha is the row value times the leaving direction (the sign of leavingDelta) times
// the variable's nonbasic move, so candidates always have alpha > 0. Variables are numbered columns
// first, then one logical per row.
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "vavo/util/HVector.hpp"

namespace vavo {

class SimplexDataK;
class HgSimplexAnalysis;

class HEkkDualRow {
 public:
  explicit HEkkDualRow(SimplexDataK& simplex) : ekk_instance_(simplex) {}
  void setup();
  void setupSlice(int size);
  void clear();
  void chooseMakepack(const HVector* row, int offset);
  void choosePossible();
  void chooseJoinpack(const HEkkDualRow* other);
  // 0 when the entering variable, step, pivot and flips are chosen; -1 when no group could be formed.
  int chooseFinal();
  bool chooseFinalWorkGroupQuad();
  // Alternative group builders (chooseFinal uses the plain one).
  bool chooseFinalWorkGroupHeap();
  bool quadChooseFinalWorkGroupQuad();
  void chooseFinalLargeAlpha(int& breakIndex, int& breakGroup, int pass_workCount,
                             const std::vector<std::pair<int, double>>& pass_workData,
                             const std::vector<int>& pass_workGroup);
  void updateFlip(HVector* column);
  void updateDual(double theta);
  void createFreelist();
  void createFreemove(const HVector* row_ep);
  void deleteFreemove();
  void deleteFreelist(int variable);
  void computeDevexWeight(int slice = -1);
  int debugChooseColumnInfeasibilities() const;
  void debugReportBfrtVar(int ix, const std::vector<std::pair<int, double>>& pass_workData) const;
  int debugFindInWorkData(int iVar, int count, const std::vector<std::pair<int, double>>& workData_) const;

  SimplexDataK& ekk_instance_;
  int rowLength = -1;                        // entries this instance can hold
  const int* variablePermutation = nullptr;  // the engine's random order of the variables: ties only
  int8_t* moveView = nullptr;                // nonbasic move (free variables: only inside createFreemove)
  double* dualView = nullptr;
  const double* rangeView = nullptr;         // upper minus lower bound
  const int* devexIndexView = nullptr;       // 1 in the Devex reference framework
  std::set<int> freeVariables;               // nonbasic free variables

  int packedCount = 0;
  std::vector<int> packedIndex;
  std::vector<double> packedValue;
  double devexWeight = 0;

  double leavingDelta = 0;  // signed infeasibility of the leaving variable; its sign is the direction
  double pivotAlpha = 0;    // the entering variable's row entry with its own sign
  double dualStep = 0;      // after choosePossible the smallest relaxed ratio, after chooseFinal the step
  int pivotVariable = -1;

  int workCount = 0;
  std::vector<std::pair<int, double>> workData;  // candidates with alpha; after chooseFinal the flips
  std::vector<int> groupBounds;
  std::vector<double> workTight;  // move times dual of each workData entry during chooseFinal

  int heapCount = 0;
  std::vector<std::pair<int, double>> heapInput;
  std::vector<std::pair<int, double>> heapSorted;
  std::vector<int> heapGroupBounds;

  HgSimplexAnalysis* analysis = nullptr;

 private:
  double pivotTolerance() const;
  double leavingDirection() const { return leavingDelta < 0 ? -1 : 1; }
  std::vector<double> heap_ratio_;
  std::vector<int> heap_index_;
};

}  // namespace vavo
