#pragma once
// LP/MIP presolve: a working copy of the constraint matrix (column lists and splay-tree rows),
// implied primal and dual bounds, change queues, the reductions and the driver that runs them.
// Every reduction first records itself on the postsolve stack, then edits the model.
#include <cstdint>
#include <cstdio>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "vavo/lp_data/HgConst.hpp"
#include "vavo/lp_data/HgLp.hpp"
#include "vavo/lp_data/HgOptions.hpp"
#include "vavo/presolve/HPresolveAnalysis.hpp"
#include "vavo/presolve/HgPostsolveStack.hpp"
#include "vavo/presolve/HgPresolveMipLink.hpp"
#include "vavo/solver/HgTimer.hpp"
#include "vavo/util/HgCDouble.hpp"
#include "vavo/util/HgHashTree.hpp"
#include "vavo/util/HgLinearSumBounds.hpp"
#include "vavo/util/HgMatrixSlice.hpp"

namespace vavo {

class HgMipSolver;

namespace presolve {

// The link of a MIP presolve to its MIP solver's implications and clique table.
std::unique_ptr<HgPresolveMipLink> makeMipSolverLink(HgMipSolver& mip);

// Guarded container sizing: false (with a message) when memory runs out.
template <typename T>
bool okAssign(std::vector<T>& v, std::size_t n, const T& value = T()) {
  try {
    v.assign(n, value);
  } catch (const std::exception& e) {
    std::printf("HgMemoryAllocation::okAssign fails with %s\n", e.what());
    return false;
  }
  return true;
}
template <typename T>
bool okResize(std::vector<T>& v, std::size_t n, const T& value = T()) {
  try {
    v.resize(n, value);
  } catch (const std::exception& e) {
    std::printf("HgMemoryAllocation::okResize fails with %s\n", e.what());
    return false;
  }
  return true;
}
template <typename T>
bool okReserve(std::vector<T>& v, std::size_t n) {
  try {
    v.reserve(n);
  } catch (const std::exception& e) {
    std::printf("HgMemoryAllocation::okReserve fails with %s\n", e.what());
    return false;
  }
  return true;
}

// Generic top-down splay over index trees; returns the new root.
// get_left(n)/get_right(n) return references to the child fields, get_key(n) the node's key.
template <typename GetLeft, typename GetRight, typename GetKey>
int hg_splay(int key, int root, GetLeft&& get_left, GetRight&& get_right, GetKey&& get_key) {
  if (root == -1) return -1;
  int lRoot = -1, rRoot = -1;
  int* lAttach = &lRoot;  // right-child field of the largest node of L
  int* rAttach = &rRoot;  // left-child field of the smallest node of R
  int t = root;
  for (;;) {
    if (key < get_key(t)) {
      if (get_left(t) == -1) break;
      if (key < get_key(get_left(t))) {
        const int y = get_left(t);
        get_left(t) = get_right(y);
        get_right(y) = t;
        t = y;
        if (get_left(t) == -1) break;
      }
      *rAttach = t;
      rAttach = &get_left(t);
      t = get_left(t);
    } else if (get_key(t) < key) {
      if (get_right(t) == -1) break;
      if (get_key(get_right(t)) < key) {
        const int y = get_right(t);
        get_right(t) = get_left(y);
        get_left(y) = t;
        t = y;
        if (get_right(t) == -1) break;
      }
      *lAttach = t;
      lAttach = &get_right(t);
      t = get_right(t);
    } else {
      break;
    }
  }
  *lAttach = get_left(t);
  *rAttach = get_right(t);
  get_left(t) = lRoot;
  get_right(t) = rRoot;
  return t;
}

class HPresolve {
 public:
  enum class Result : int { kOk = 0, kPrimalInfeasible = 1, kDualInfeasible = 2, kStopped = 3 };
  using RowType = HgPostsolveStack::RowType;

  // ---- members (declaration order matters for nothing but reading) ----
  HgLp* model = nullptr;
  const HgOptions* options = nullptr;
  HgTimer* timer = nullptr;
  HgMipSolver* mipsolver = nullptr;
  bool mipPresolve = false;  // integrality kept without the MIP solver's search data
  // The MIP solver's implication store and clique table, when a MIP solve connects them.
  HgPresolveMipLink* mipLink = nullptr;
  std::unique_ptr<HgPresolveMipLink> ownedMipLink;  // the link to the MIP solver this presolve runs for
  double primalFeastol = 1e-7;
  std::string solverName;

  std::vector<double> slotValue;
  std::vector<int> slotRow;
  std::vector<int> slotCol;
  std::vector<int> colFirstSlot;
  std::vector<int> nextInCol;
  std::vector<int> prevInCol;
  std::vector<int> rowTreeRoot;
  std::vector<int> leftInRow;
  std::vector<int> rightInRow;
  std::vector<int> rowsize;
  std::vector<int> rowsizeInteger;
  std::vector<int> rowsizeImplInt;
  std::vector<int> colsize;
  std::vector<int> storedRowSlots;
  std::vector<int> freeSlotStack;

  std::vector<double> implColLower;
  std::vector<double> implColUpper;
  std::vector<int> colLowerSource;
  std::vector<int> colUpperSource;
  std::vector<double> rowDualLower;
  std::vector<double> rowDualUpper;
  std::vector<double> implRowDualLower;
  std::vector<double> implRowDualUpper;
  std::vector<int> rowDualLowerSource;
  std::vector<int> rowDualUpperSource;
  std::vector<std::set<int>> colsBoundedByRow;
  std::vector<std::set<int>> rowDualsBoundedByCol;
  HgLinearSumBounds rowActivityBounds;
  HgLinearSumBounds colDualActivityBounds;

  std::vector<int> changedRowIndices;
  std::vector<uint8_t> changedRowFlag;
  std::vector<int> changedColIndices;
  std::vector<uint8_t> changedColFlag;
  std::vector<std::pair<int, int>> substitutionCandidates;
  std::unordered_map<int, HgHashTree<std::pair<int, int>, double>> liftingCandidates;
  std::set<std::pair<int, int>> equations;
  std::vector<std::set<std::pair<int, int>>::iterator> eqiters;
  bool shrinkProblemEnabled = true;
  size_t reductionLimit = std::numeric_limits<size_t>::max();
  std::vector<int> singletonRows;
  std::vector<int> singletonColumns;
  std::vector<uint8_t> rowDeleted;
  // Per row, what its sides lost to rounding as terms moved into them (fixed, shifted or substituted
  // columns): the side stands for the exact one only within this.
  std::vector<double> sideLost;
  std::vector<uint8_t> colDeleted;
  std::vector<uint8_t> dualFixingTried;
  std::vector<uint16_t> numProbes;
  int64_t probingBudget = 0;
  int probingColsRemoved = 0;
  int probingCount = 0;
  int numDeletedRows = 0;
  int numDeletedCols = 0;
  int oldNumCol = 0;
  int oldNumRow = 0;
  bool probingEarlyStop = false;
  int presolveStatus = static_cast<int>(HgPresolveStatus::kNotPresolved);
  HPresolveAnalysis analysis;

  // ---- binding and driver ----
  bool okSetInput(HgLp& model_, const HgOptions& options_, int presolveReductionLimit, HgTimer* timer_);
  bool okSetInput(HgMipSolver& mipsolver_, int presolveReductionLimit);
  // A MIP presolve of the model alone: integer columns stay integer; the steps that need the MIP
  // solver's clique table, implications or domain are left out.
  bool okSetInputMip(HgLp& model_, const HgOptions& options_, int presolveReductionLimit, HgTimer* timer_);
  bool isMip() const { return mipsolver != nullptr || mipPresolve; }
  HgModelStatus run(HgPostsolveStack& postsolveStack);
  Result presolve(HgPostsolveStack& postsolveStack);
  Result presolveRuleTest(HgPostsolveStack& postsolveStack);
  Result presolveRuleTestColStuffing(HgPostsolveStack& postsolveStack);
  void shrinkProblem(HgPostsolveStack& postsolveStack);
  void setReductionLimit(size_t limit) { reductionLimit = limit; }
  HgPresolveStatus getPresolveStatus() const { return static_cast<HgPresolveStatus>(presolveStatus); }
  const HgPresolveLog& getPresolveLog() const { return analysis.rule_log_; }

  // ---- working matrix primitives ----
  void link(int pos);
  void unlink(int pos);
  int findNonzero(int row, int col);
  void addToMatrix(int row, int col, double val);
  void substitute(int row, int col, double rhs);
  // constantLost: what the constant may be off by, taken on by each row in proportion to its coefficient.
  void substitute(int substcol, int staycol, double constant, double scale, double constantLost = 0.0);
  void scaleRow(int row, double scale, bool integral = false);
  void scaleStoredRow(int row, double scale, bool integral = false);
  void removeRow(int row);
  void removeFixedCol(int col, double fixval);
  void removeFixedCol(int col);
  HgMatrixSlice<HgTripletListSlice> getColumnVector(int col) const {
    return HgMatrixSlice<HgTripletListSlice>(slotRow.data(), slotValue.data(), nextInCol.data(), colFirstSlot[col]);
  }
  HgMatrixSlice<HgTripletTreeSlicePreOrder> getRowVector(int row) const {
    return HgMatrixSlice<HgTripletTreeSlicePreOrder>(slotCol.data(), slotValue.data(), leftInRow.data(),
                                                     rightInRow.data(), rowTreeRoot[row]);
  }
  HgMatrixSlice<HgTripletTreeSliceInOrder> getSortedRowVector(int row) const {
    return HgMatrixSlice<HgTripletTreeSliceInOrder>(slotCol.data(), slotValue.data(), leftInRow.data(),
                                                    rightInRow.data(), rowTreeRoot[row]);
  }
  void storeRow(int row) { getRowPositions(row, storedRowSlots); }
  void getRowPositions(int row, std::vector<int>& out) const;
  HgMatrixSlice<HgTripletPositionSlice> getStoredRow() const {
    return HgMatrixSlice<HgTripletPositionSlice>(slotCol.data(), slotValue.data(), storedRowSlots.data(),
                                                 static_cast<int>(storedRowSlots.size()));
  }
  double getMaxAbsColVal(int col) const;
  double getMaxAbsRowVal(int row) const;

  // ---- bookkeeping ----
  void markRowDeleted(int row);
  void markColDeleted(int col);
  void markChangedRow(int row);
  void markChangedCol(int col);
  void reinsertEquation(int row);
  bool okFromCSC(const std::vector<double>& Aval, const std::vector<int>& Aindex, const std::vector<int>& Astart);
  bool okFromCSR(const std::vector<double>& ARval, const std::vector<int>& ARindex, const std::vector<int>& ARstart);
  bool okFromCompressed(const std::vector<double>& value, const std::vector<int>& index,
                        const std::vector<int>& start, bool colwise, const char* caller);
  void toCSC(std::vector<double>& Aval, std::vector<int>& Aindex, std::vector<int>& Astart);
  void toCSR(std::vector<double>& ARval, std::vector<int>& ARindex, std::vector<int>& ARstart);
  int countFillin(int row);
  bool checkFillin(std::unordered_map<int, int>& fillinCache, int row, int col);
  void storeCurrentProblemSize();
  double problemSizeReduction() const;
  Result checkTimeLimit();
  Result checkLimits(HgPostsolveStack& postsolveStack);
  // Passes over every row, column or slot look at the clock every 4096 items: the limits are
  // otherwise tested by reductions, and a pass that makes none (60,000 columns) never reached a test.
  bool timeLimitReached() const;
  Result checkTimeLimitEvery(int item) const {
    return (item & 4095) == 4095 && timeLimitReached() ? Result::kStopped : Result::kOk;
  }
  bool silentLog() const;
  int debugGetCheckCol() const;
  int debugGetCheckRow() const;

  // ---- implied bounds and row-dual bounds ----
  bool isLowerImplied(int col) const;
  bool isUpperImplied(int col) const;
  bool isImpliedFree(int col) const;
  bool isLowerStrictlyImplied(int col, const double* tol = nullptr) const;
  bool isUpperStrictlyImplied(int col, const double* tol = nullptr) const;
  bool isDualImpliedFree(int row) const;
  bool rowDualSignImplied(int row, double y) const;
  bool isImpliedEquationAtLower(int row) const;
  bool isImpliedEquationAtUpper(int row) const;
  bool isEquation(int row) const { return model->row_lower_[row] == model->row_upper_[row]; }
  bool isRanged(int row) const;
  bool isRedundant(int row) const;
  bool yieldsImpliedLowerBound(int row, double val) const;
  bool yieldsImpliedUpperBound(int row, double val) const;
  Result checkColBounds(int col, bool* fixed = nullptr);
  Result changeColLower(int col, double newLower);
  Result changeColUpper(int col, double newUpper);
  Result changeColBounds(int col, double newLower, double newUpper);
  void changeRowDualLower(int row, double newLower);
  void forgetDualBoundsDerivedThroughRow(int row);
  void changeRowDualUpper(int row, double newUpper);
  void changeImplColLower(int col, double newLower, int originRow);
  void changeImplColUpper(int col, double newUpper, int originRow);
  void changeImplRowDualLower(int row, double newLower, int originCol);
  void changeImplRowDualUpper(int row, double newUpper, int originCol);
  void resetColImpliedBounds(int col, int row = -1);
  void resetRowDualImpliedBounds(int row, int col = -1);
  void resetColImpliedBoundsDerivedFromRow(int row);
  void resetRowDualImpliedBoundsDerivedFromCol(int col);
  bool zeroRowActivityFeasible() const;
  void dualImpliedFreeGetRhsAndRowType(int row, double& rhs, RowType& rowType, bool relaxRowDualBounds = false);

  // ---- integrality and MIP scaling ----
  bool rowCoefficientsIntegral(int row, double scale) const;
  double sideTol(double scale) const;
  // Whether a reduction that computes new coefficients and sides from the terms of a row keeps its
  // rounding below the tolerance, in the units of the row's smallest coefficient (or of a smaller one
  // that the reduction makes).
  bool roundingNegligible(int row, double made = kHgInf) const;
  bool isImpliedInteger(int col);
  // Every column of the row is integer, and the row solved for the one of coefficient a is integral.
  bool rowMakesIntegral(int row, double a) const;
  bool substitutionKeepsSides(int row, int col, int pos) const;
  std::pair<bool, Result> isImpliedIntegral(int col);
  Result detectImpliedIntegers();
  std::pair<bool, Result> convertImpliedInteger(int col, int row = -1, bool skipInputChecks = false);
  Result scaleMIP(HgPostsolveStack& postsolveStack);

  // ---- sweeps ----
  Result initialRowAndColPresolve(HgPostsolveStack& postsolveStack);
  Result fastPresolveLoop(HgPostsolveStack& postsolveStack);
  Result removeRowSingletons(HgPostsolveStack& postsolveStack);
  Result presolveChangedRows(HgPostsolveStack& postsolveStack);
  Result removeDoubletonEquations(HgPostsolveStack& postsolveStack);
  Result presolveColSingletons(HgPostsolveStack& postsolveStack);
  Result presolveChangedCols(HgPostsolveStack& postsolveStack);

  // ---- equality row addition ----
  template <typename RowStorage>
  Result equalityRowAddition(HgPostsolveStack& postsolveStack, int eqRow, int targetRow, double scale,
                             const HgMatrixSlice<RowStorage>& eqRowVec);

  // ========================================================================
  // Reduction rules: bodies live in their own source files. Private helper
  // signatures in this block may be adjusted by the rules' owner.
  // ========================================================================
  // rows
  Result rowPresolve(HgPostsolveStack& postsolveStack, int row);
  // The rounding a side's own double carries (2 ulp), with withLost what it took in as terms moved into
  // it, where that passes the tolerance, else 0; none for a row of integer terms on integer columns whose
  // sides are integers below 2^53.
  double sideRounding(int row, bool withLost) const;
  // The largest of 1 and the column's finite bounds: how far a unit of rounding in its entry reaches.
  double columnReach(int col) const {
    double r = 1.0;
    if (std::isfinite(model->col_lower_[col])) r = std::max(r, std::fabs(model->col_lower_[col]));
    if (std::isfinite(model->col_upper_[col])) r = std::max(r, std::fabs(model->col_upper_[col]));
    return r;
  }
  // Adds term to the row's finite sides, keeping the rounding the sums lose (and lostInTerm, what making
  // the term lost) in sideLost.
  void addToSides(int row, double term, double lostInTerm);
  Result removeRowIfRedundant(HgPostsolveStack& postsolveStack, int row);
  Result relaxSingletonColBound(int col);
  Result tightenIntegerCoefficients(HgPostsolveStack& postsolveStack, int row, double& rhs, int direction,
                                    double slack);
  Result checkForcingRow(HgPostsolveStack& postsolveStack, int row, int direction, double rhs, double activity,
                         double ratio, RowType rowType);
  Result singletonRow(HgPostsolveStack& postsolveStack, int row);
  Result doubletonEq(HgPostsolveStack& postsolveStack, int row, RowType rowType);
  Result strengthenInequalities(HgPostsolveStack& postsolveStack, int& numStrenghtened);
  Result removeSlacks(HgPostsolveStack& postsolveStack);
  void extractVarBounds(int row);
  Result removeDependentEquations(HgPostsolveStack& postsolveStack);
  // The integer-scaled and rounded form of a row (rounded coefficients and sides, with whether each
  // finite side may be rounded without losing or gaining an integer point).
  struct ScaledRow {
    std::vector<double> rounded;
    double roundedLower = -kHgInf, roundedUpper = kHgInf;
    double lowerSlack = 0, upperSlack = 0;
    double maxRoundUp = 0, maxRoundDown = 0, maxAbsRounded = 0;
    bool lowerOk = false, upperOk = false, infeasible = false;
  };
  bool roundScaledRow(int row, double scale, ScaledRow& out);
  void replaceRowByScaled(int row, const ScaledRow& scaled, double roundedLower, double roundedUpper, double divisor,
                          bool onlySignificant);
  Result roundIntegerInequality(int row);
  // Equations with integer columns: the substitution of every column by a binary that decides it
  // (removed tells whether the row went), and the integral scaling with a residue transformation.
  Result substituteBinaryDeterminedEquation(HgPostsolveStack& postsolveStack, int row, bool& removed);
  Result scaleIntegralEquation(HgPostsolveStack& postsolveStack, int row);
  Result strengthenByCandidateScales(int row);
  // columns
  Result colPresolve(HgPostsolveStack& postsolveStack, int col);
  Result emptyCol(HgPostsolveStack& postsolveStack, int col);
  Result singletonCol(HgPostsolveStack& postsolveStack, int col);
  void computeLocks(int col, bool considerObjective,
                    const std::function<bool(int row, bool downLock, bool upLock)>& lockCallback) const;
  Result fixColToLower(HgPostsolveStack& postsolveStack, int col);
  Result fixColToUpper(HgPostsolveStack& postsolveStack, int col);
  void fixColToZero(HgPostsolveStack& postsolveStack, int col);
  void substituteFreeCol(HgPostsolveStack& postsolveStack, int row, int col, bool relaxRowDualBounds = false);
  Result transformColumn(HgPostsolveStack& postsolveStack, int col, double scale, double constant);
  Result removeDependentFreeCols(HgPostsolveStack& postsolveStack);
  Result dualFixing(HgPostsolveStack& postsolveStack, int col);
  Result singletonColStuffing(HgPostsolveStack& postsolveStack, int col);
  Result substituteByBinaryColumn(HgPostsolveStack& postsolveStack, int col, int row, int d, double b, double e);
  Result detectDominatedCol(HgPostsolveStack& postsolveStack, int col, bool handleSingletonRows = true);
  Result dominatedColumns(HgPostsolveStack& postsolveStack);
  // implied bound derivation
  bool checkUpdateColImpliedBounds(int row, double* effLower = nullptr, double* effUpper = nullptr) const;
  Result updateColImpliedBounds(int row, int col, double val);
  Result updateColImpliedBounds(int row);
  bool checkUpdateRowDualImpliedBounds(int col, double* dualLower = nullptr, double* dualUpper = nullptr) const;
  void updateRowDualImpliedBounds(int row, int col, double val);
  void updateRowDualImpliedBounds(int col);
  void computeColBounds(int col, int otherCol, double otherColValue, int signFilter, double* impliedLower,
                        double* impliedUpper, double* worstCaseLower, double* worstCaseUpper);
  double computeImpliedLowerBound(int col, int otherCol = -1, double otherColValue = 0, int signFilter = 0);
  double computeImpliedUpperBound(int col, int otherCol = -1, double otherColValue = 0, int signFilter = 0);
  double computeWorstCaseLowerBound(int col, int otherCol = -1, double otherColValue = 0, int signFilter = 0);
  double computeWorstCaseUpperBound(int col, int otherCol = -1, double otherColValue = 0, int signFilter = 0);
  void setRelaxedImpliedBounds();
  // global reductions
  Result aggregator(HgPostsolveStack& postsolveStack);
  Result sparsify(HgPostsolveStack& postsolveStack);
  Result detectParallelRowsAndCols(HgPostsolveStack& postsolveStack);
  // MIP-only steps
  std::pair<int64_t, int> computeProbingScore(int col) const;
  Result prepareProbing(HgPostsolveStack& postsolveStack, bool& firstCall);
  Result runProbing(HgPostsolveStack& postsolveStack);
  Result finaliseProbing(HgPostsolveStack& postsolveStack, bool cliquesExtracted, int& numFixed, int& numTightened,
                         int& numSubstitutions, int& numLiftedNonzeros);
  Result applyConflictGraphSubstitutions(HgPostsolveStack& postsolveStack, int& numReductions);
  Result liftingForProbing(HgPostsolveStack& postsolveStack);
  Result enumerateSolutions(HgPostsolveStack& postsolveStack);

 private:
  void storeEquationIter(int row);
};

}  // namespace presolve
}  // namespace vavo

namespace vavo {
namespace presolve {

// Adds scale times the equation eqRow to targetRow; the caller guarantees that an entry of the
// target cancels where both rows have one.
template <typename RowStorage>
HPresolve::Result HPresolve::equalityRowAddition(HgPostsolveStack& postsolveStack, int eqRow, int targetRow,
                                                 double scale, const HgMatrixSlice<RowStorage>& eqRowVec) {
  // Positions, not the slice: a new entry may move the slot arrays the slice points into.
  std::vector<int> eqPositions;
  getRowPositions(eqRow, eqPositions);
  postsolveStack.recordEqualityRowAddition(targetRow, eqRow, scale, eqRowVec);
  // A cancelled entry agrees with the equation's only as rounded, and a new one is a rounded product:
  // what they leave exactly, at the column's largest bound, the side loses too. A row of 1.5e11 terms,
  // -17.9 times an equation's, left up to 1.5e-5 per unit of each column, and the integer bound that
  // came out of the sum lost the optimum by one unit.
  double entriesLost = 0.0;
  for (int eqPos : eqPositions) {
    const int col = slotCol[eqPos];
    const double a = slotValue[eqPos];
    const int pos = findNonzero(targetRow, col);
    if (pos != -1) {
      entriesLost += std::fabs(static_cast<double>(HgCDouble(slotValue[pos]) + HgCDouble(scale) * a)) * columnReach(col);
      unlink(pos);
    } else {
      double t, e;
      HgCDouble::twoProduct(t, e, scale, a);
      entriesLost += std::fabs(e) * columnReach(col);
      addToMatrix(targetRow, col, t);
    }
  }
  const double rhs = model->row_upper_[eqRow];
  double lost = 0.0;
  for (double* side : {&model->row_lower_[targetRow], &model->row_upper_[targetRow]}) {
    if (!std::isfinite(*side)) continue;
    const HgCDouble exact = HgCDouble(*side) + HgCDouble(scale) * rhs;
    *side = static_cast<double>(exact);
    lost = std::max(lost, std::fabs(static_cast<double>(exact - *side)));
  }
  // the target takes on what the equation's side had lost too
  sideLost[targetRow] += lost + std::fabs(scale) * sideLost[eqRow] + entriesLost;
  return rowPresolve(postsolveStack, targetRow);
}

}  // namespace presolve
}  // namespace vavo
