// The working matrix of the presolve: slots in column lists and splay-tree rows, the primitive
// edits, and the bookkeeping around them (queues, equations, conversion, fill-in and limits).
#include <algorithm>
#include <cmath>
#include <limits>

#include "vavo/io/HgIO.hpp"
#include "vavo/mip/HgMipSolver.hpp"
#include "vavo/presolve/HPresolve.hpp"
#include "vavo/presolve/HPresolveRulesUtil.hpp"

namespace vavo {
namespace presolve {

using Result = HPresolve::Result;

namespace {

// The side of a row that a substitution emptied: 0 when it is within the rounding of the terms that
// made it. The free column x7 out of -2e6 x2 - 1.5e6 x3 - 2.5e6 x4 - 2e6 x7 >= -27615521.1668017 into
// its multiple by 7000, whose side is -193308648167.6119, cancels every coefficient and leaves a side
// of -3.1e-5, which reads as a contradiction. A row that keeps coefficients keeps its side: those
// coefficients may be as small.
double emptiedSide(double before, double added) {
  const double s = before + added;
  return std::fabs(s) <= rules::roundingOf(std::max(std::fabs(before), std::fabs(added))) ? 0.0 : s;
}

struct RowTreeAccess {
  std::vector<int>& left;
  std::vector<int>& right;
  const std::vector<int>& col;
  int splay(int key, int root) {
    return hg_splay(
        key, root, [&](int n) -> int& { return left[n]; }, [&](int n) -> int& { return right[n]; },
        [&](int n) { return col[n]; });
  }
};
}  // namespace

void HPresolve::link(int pos) {
  const int r = slotRow[pos], c = slotCol[pos];
  const double a = slotValue[pos];
  colNext[pos] = colHead[c];
  colPrev[pos] = -1;
  if (colHead[c] != -1) colPrev[colHead[c]] = pos;
  colHead[c] = pos;
  ++colSize[c];

  rowLeft[pos] = -1;
  rowRight[pos] = -1;
  if (rowRoot[r] != -1) {
    RowTreeAccess tree{rowLeft, rowRight, slotCol};
    const int t = tree.splay(c, rowRoot[r]);
    if (c < slotCol[t]) {
      rowLeft[pos] = rowLeft[t];
      rowRight[pos] = t;
      rowLeft[t] = -1;
    } else {
      rowRight[pos] = rowRight[t];
      rowLeft[pos] = t;
      rowRight[t] = -1;
    }
  }
  rowRoot[r] = pos;

  rowActivityBounds.add(r, c, a);
  colDualSumBounds.add(c, r, a);
  ++rowSize[r];
  const HgVarType type = model->integrality_[c];
  if (type == HgVarType::kInteger)
    ++rowIntegerCount[r];
  else if (type == HgVarType::kImplicitInteger)
    ++rowImpliedIntCount[r];
}

void HPresolve::unlink(int pos) {
  const int r = slotRow[pos], c = slotCol[pos];
  const double a = slotValue[pos];
  const int next = colNext[pos], prev = colPrev[pos];
  if (next != -1) colPrev[next] = prev;
  if (prev != -1)
    colNext[prev] = next;
  else
    colHead[c] = next;
  --colSize[c];

  if (!colRemoved[c]) {
    if (colSize[c] == 1)
      singletonColList.push_back(c);
    else
      markChangedCol(c);
    colDualSumBounds.remove(c, r, a);
  }

  // Remove pos from the row tree; another slot of the same column may sit above it.
  RowTreeAccess tree{rowLeft, rowRight, slotCol};
  int* field = &rowRoot[r];
  *field = tree.splay(c, *field);
  while (*field != pos) {
    int& rightChild = rowRight[*field];
    rightChild = tree.splay(c, rightChild);
    field = &rightChild;
  }
  if (rowLeft[pos] == -1) {
    *field = rowRight[pos];
  } else {
    const int top = tree.splay(c, rowLeft[pos]);
    rowRight[top] = rowRight[pos];
    *field = top;
  }

  --rowSize[r];
  const HgVarType type = model->integrality_[c];
  if (type == HgVarType::kInteger)
    --rowIntegerCount[r];
  else if (type == HgVarType::kImplicitInteger)
    --rowImpliedIntCount[r];

  if (!rowRemoved[r]) {
    if (rowSize[r] == 1)
      singletonRowList.push_back(r);
    else
      markChangedRow(r);
    rowActivityBounds.remove(r, c, a);
  }

  resetRowDualImpliedBoundsDerivedFromCol(c);
  resetColImpliedBoundsDerivedFromRow(r);
  if (!liftingCandidates.empty()) {
    auto it = liftingCandidates.find(r);
    if (it != liftingCandidates.end()) it->second.clear();
  }

  slotValue[pos] = 0;
  freeSlots.push_back(pos);
}

int HPresolve::findNonzero(int row, int col) {
  if (rowRoot[row] == -1) return -1;
  RowTreeAccess tree{rowLeft, rowRight, slotCol};
  rowRoot[row] = tree.splay(col, rowRoot[row]);
  return slotCol[rowRoot[row]] == col ? rowRoot[row] : -1;
}

void HPresolve::addToMatrix(int row, int col, double val) {
  int pos = findNonzero(row, col);
  markChangedRow(row);
  markChangedCol(col);
  if (pos != -1) {
    const double v = slotValue[pos] + val;
    if (std::fabs(v) <= options->small_matrix_value) {
      unlink(pos);
      return;
    }
    resetRowDualImpliedBoundsDerivedFromCol(col);
    resetColImpliedBoundsDerivedFromRow(row);
    if (!liftingCandidates.empty()) {
      auto it = liftingCandidates.find(row);
      if (it != liftingCandidates.end()) it->second.clear();
    }
    rowActivityBounds.remove(row, col, slotValue[pos]);
    colDualSumBounds.remove(col, row, slotValue[pos]);
    slotValue[pos] = v;
    rowActivityBounds.add(row, col, v);
    colDualSumBounds.add(col, row, v);
    return;
  }
  // An exact zero is no entry: storing it would leave a live slot that the write-back skips.
  if (val == 0.0) return;
  if (freeSlots.empty()) {
    pos = static_cast<int>(slotValue.size());
    slotValue.push_back(val);
    slotRow.push_back(row);
    slotCol.push_back(col);
    colNext.push_back(-1);
    colPrev.push_back(-1);
    rowLeft.push_back(-1);
    rowRight.push_back(-1);
  } else {
    pos = freeSlots.back();
    freeSlots.pop_back();
    slotValue[pos] = val;
    slotRow[pos] = row;
    slotCol[pos] = col;
    colPrev[pos] = -1;
  }
  link(pos);
  resetRowDualImpliedBoundsDerivedFromCol(col);
  resetColImpliedBoundsDerivedFromRow(row);
  if (!liftingCandidates.empty()) {
    auto it = liftingCandidates.find(row);
    if (it != liftingCandidates.end()) it->second.clear();
  }
}

void HPresolve::substitute(int row, int col, double rhs) {
  const int pos = findNonzero(row, col);
  const double scale = -1.0 / slotValue[pos];
  markRowDeleted(row);
  colChangedFlag[col] = 1;
  colRemoved[col] = 1;
  ++removedColCount;

  for (int e = colHead[col]; e != -1;) {
    const int next = colNext[e];
    const int i = slotRow[e];
    if (i == row) {
      e = next;
      continue;
    }
    const double f = slotValue[e] * scale;
    unlink(e);
    const double lower = model->row_lower_[i], upper = model->row_upper_[i];
    if (lower != -kHgInf) model->row_lower_[i] += rhs * f;
    if (upper != kHgInf) model->row_upper_[i] += rhs * f;
    for (int p : rowPositions) {
      if (slotCol[p] == col) continue;
      addToMatrix(i, slotCol[p], f * slotValue[p]);
    }
    if (rowSize[i] == 0) {
      if (lower != -kHgInf) model->row_lower_[i] = emptiedSide(lower, rhs * f);
      if (upper != kHgInf) model->row_upper_[i] = emptiedSide(upper, rhs * f);
    }
    reinsertEquation(i);
    e = next;
  }

  if (model->col_cost_[col] != 0.0) {
    const HgCDouble f = HgCDouble(model->col_cost_[col]) * scale;
    model->offset_ = static_cast<double>(HgCDouble(model->offset_) - f * rhs);
    for (int p : rowPositions) {
      const int j = slotCol[p];
      if (j == col) continue;
      double cost = static_cast<double>(HgCDouble(model->col_cost_[j]) + f * slotValue[p]);
      if (std::fabs(cost) <= options->small_matrix_value) cost = 0.0;
      model->col_cost_[j] = cost;
    }
    model->col_cost_[col] = 0.0;
  }

  for (int p : rowPositions) unlink(p);
}

void HPresolve::substitute(int substcol, int staycol, double constant, double scale) {
  for (int e = colHead[substcol]; e != -1;) {
    const int next = colNext[e];
    const int i = slotRow[e];
    const double a = slotValue[e];
    unlink(e);
    const double lower = model->row_lower_[i], upper = model->row_upper_[i];
    if (lower != -kHgInf) model->row_lower_[i] -= a * constant;
    if (upper != kHgInf) model->row_upper_[i] -= a * constant;
    addToMatrix(i, staycol, a * scale);
    if (rowSize[i] == 0) {
      if (lower != -kHgInf) model->row_lower_[i] = emptiedSide(lower, -a * constant);
      if (upper != kHgInf) model->row_upper_[i] = emptiedSide(upper, -a * constant);
    }
    if (model->row_lower_[i] == model->row_upper_[i] && equationHandles[i] != equationSet.end() &&
        equationHandles[i]->first != rowSize[i]) {
      equationSet.erase(equationHandles[i]);
      equationHandles[i] = equationSet.emplace(rowSize[i], i).first;
    }
    e = next;
  }
  if (model->col_cost_[substcol] != 0.0) {
    model->offset_ += model->col_cost_[substcol] * constant;
    model->col_cost_[staycol] += scale * model->col_cost_[substcol];
    if (std::fabs(model->col_cost_[staycol]) <= options->small_matrix_value) model->col_cost_[staycol] = 0.0;
    model->col_cost_[substcol] = 0.0;
  }
}

void HPresolve::scaleRow(int row, double scale, bool integral) {
  getRowPositions(row, rowPositions);
  scaleStoredRow(row, scale, integral);
}

void HPresolve::scaleStoredRow(int row, double scale, bool integral) {
  double& lower = model->row_lower_[row];
  double& upper = model->row_upper_[row];
  upper *= scale;
  lower *= scale;
  rowDualMin[row] /= scale;
  rowDualMax[row] /= scale;
  derivedRowDualMin[row] /= scale;
  derivedRowDualMax[row] /= scale;
  if (integral) {
    if (upper != kHgInf && upper != -kHgInf) upper = std::round(upper);
    if (lower != -kHgInf && lower != kHgInf) lower = std::round(lower);
  }
  // The activity sums are built again from the new coefficients: a compensated sum of terms of 1e11
  // scaled by 1/3, which is inexact, moved by 4e-6, and an integer column's implied bound took that for
  // a step past 3 (-100000000002 x0 + 3 x1 + 1e11 x2 = 9 was called infeasible). The coefficients of
  // an integral row are its integers, which the product with an inexact scale misses by its last bits.
  HgLinearSumBounds& rb = rowActivityBounds;
  rb.sumLower[row] = rb.sumUpper[row] = rb.sumLowerOrig[row] = rb.sumUpperOrig[row] = HgCDouble(0.0);
  rb.numInfSumLower[row] = rb.numInfSumUpper[row] = rb.numInfSumLowerOrig[row] = rb.numInfSumUpperOrig[row] = 0;
  for (int p : rowPositions) {
    double v = slotValue[p] * scale;
    if (integral) {
      const double r = std::round(v);
      if (std::fabs(v - r) <= 1e-12 * std::max(1.0, std::fabs(v))) v = r;
    }
    slotValue[p] = v;
    rb.add(row, slotCol[p], v);
  }
  if (scale < 0) {
    std::swap(rowDualMin[row], rowDualMax[row]);
    std::swap(derivedRowDualMin[row], derivedRowDualMax[row]);
    std::swap(derivedRowDualMinCol[row], derivedRowDualMaxCol[row]);
    std::swap(lower, upper);
  }
  // Dropped only now, so their contributions leave sums already in the new scale and orientation.
  for (int p : rowPositions)
    if (std::fabs(slotValue[p]) <= options->small_matrix_value) unlink(p);
}

void HPresolve::removeRow(int row) {
  markRowDeleted(row);
  storeRow(row);
  for (int p : rowPositions) unlink(p);
}

void HPresolve::removeFixedCol(int col, double fixval) {
  colChangedFlag[col] = 1;
  colRemoved[col] = 1;
  ++removedColCount;
  for (int e = colHead[col]; e != -1;) {
    const int next = colNext[e];
    const int i = slotRow[e];
    const double a = slotValue[e];
    if (model->row_lower_[i] != -kHgInf) model->row_lower_[i] -= fixval * a;
    if (model->row_upper_[i] != kHgInf) model->row_upper_[i] -= fixval * a;
    unlink(e);
    if (model->row_lower_[i] == model->row_upper_[i] && equationHandles[i] != equationSet.end() &&
        equationHandles[i]->first != rowSize[i]) {
      equationSet.erase(equationHandles[i]);
      equationHandles[i] = equationSet.emplace(rowSize[i], i).first;
    }
    e = next;
  }
  model->offset_ += fixval * model->col_cost_[col];
  model->col_cost_[col] = 0.0;
}

void HPresolve::removeFixedCol(int col) {
  const bool logging = ruleAnalysis.rule_logging_active_;
  if (logging) ruleAnalysis.startPresolveRuleLog(kPresolveRuleFixedCol);
  removeFixedCol(col, model->col_lower_[col]);
  ruleAnalysis.rule_logging_active_ = logging;
  if (logging) ruleAnalysis.stopPresolveRuleLog(kPresolveRuleFixedCol);
}

void HPresolve::getRowPositions(int row, std::vector<int>& out) const {
  out.clear();
  int pos = rowRoot[row];
  if (pos == -1) return;
  int stackBuf[64];
  std::vector<int> heapStack;
  // Explicit stack: small rows never allocate.
  int top = 0;
  auto push = [&](int v) {
    if (top < 64)
      stackBuf[top] = v;
    else
      heapStack.push_back(v);
    ++top;
  };
  auto pop = [&]() {
    --top;
    if (top < 64) return stackBuf[top];
    const int v = heapStack.back();
    heapStack.pop_back();
    return v;
  };
  push(-1);
  for (;;) {
    while (pos != -1) {
      push(pos);
      pos = rowLeft[pos];
    }
    pos = pop();
    if (pos == -1) break;
    out.push_back(pos);
    pos = rowRight[pos];
  }
}

double HPresolve::getMaxAbsColVal(int col) const {
  double m = 0.0;
  for (int e = colHead[col]; e != -1; e = colNext[e]) m = std::max(m, std::fabs(slotValue[e]));
  return m;
}

double HPresolve::getMaxAbsRowVal(int row) const {
  double m = 0.0;
  for (const auto& nz : getRowVector(row)) m = std::max(m, std::fabs(nz.value()));
  return m;
}

// ---------------------------------------------------------------------------
// Bookkeeping

void HPresolve::markRowDeleted(int row) {
  if (model->row_lower_[row] == model->row_upper_[row] && equationHandles[row] != equationSet.end()) {
    equationSet.erase(equationHandles[row]);
    equationHandles[row] = equationSet.end();
  }
  rowChangedFlag[row] = 1;
  rowRemoved[row] = 1;
  ++removedRowCount;
}

void HPresolve::markColDeleted(int col) {
  colChangedFlag[col] = 1;
  colRemoved[col] = 1;
  ++removedColCount;
}

void HPresolve::markChangedRow(int row) {
  if (!rowChangedFlag[row]) {
    changedRows.push_back(row);
    rowChangedFlag[row] = 1;
  }
  rowExamined[row] = 0;
}

void HPresolve::markChangedCol(int col) {
  if (!colChangedFlag[col]) {
    changedCols.push_back(col);
    colChangedFlag[col] = 1;
  }
}

void HPresolve::reinsertEquation(int row) {
  if (model->row_lower_[row] == model->row_upper_[row] && equationHandles[row] != equationSet.end() &&
      equationHandles[row]->first != rowSize[row]) {
    equationSet.erase(equationHandles[row]);
    equationHandles[row] = equationSet.emplace(rowSize[row], row).first;
  }
}

void HPresolve::toCSC(std::vector<double>& Aval, std::vector<int>& Aindex, std::vector<int>& Astart) {
  const int n = static_cast<int>(colSize.size());
  Astart.resize(n + 1);
  Astart[0] = 0;
  for (int j = 0; j < n; ++j) Astart[j + 1] = Astart[j] + colSize[j];
  const int nnz = Astart[n];
  Aval.resize(nnz);
  Aindex.resize(nnz);
  const int numSlots = static_cast<int>(slotValue.size());
  for (int s = 0; s < numSlots; ++s) {
    if (slotValue[s] == 0.0) continue;
    const int c = slotCol[s];
    const int at = Astart[c + 1] - colSize[c];
    --colSize[c];
    Aval[at] = slotValue[s];
    Aindex[at] = slotRow[s];
  }
}

void HPresolve::toCSR(std::vector<double>& ARval, std::vector<int>& ARindex, std::vector<int>& ARstart) {
  const int m = static_cast<int>(rowSize.size());
  ARstart.resize(m + 1);
  ARstart[0] = 0;
  for (int i = 0; i < m; ++i) ARstart[i + 1] = ARstart[i] + rowSize[i];
  const int nnz = ARstart[m];
  ARval.resize(nnz);
  ARindex.resize(nnz);
  const int numSlots = static_cast<int>(slotValue.size());
  for (int s = 0; s < numSlots; ++s) {
    if (slotValue[s] == 0.0) continue;
    const int r = slotRow[s];
    const int at = ARstart[r + 1] - rowSize[r];
    --rowSize[r];
    ARval[at] = slotValue[s];
    ARindex[at] = slotCol[s];
  }
}

namespace {
template <typename F>
bool buildEquations(HPresolve& p, int numRow, const char* who, F&&) {
  try {
    p.equationHandles.assign(numRow, p.equationSet.end());
  } catch (const std::exception& e) {
    char buf[512];
    std::snprintf(buf, sizeof(buf), "HPresolve %s: equationHandles.assign fails with %s", who, e.what());
    inner_log_e(buf);
    return false;
  }
  for (int i = 0; i < numRow; ++i)
    if (p.model->row_lower_[i] == p.model->row_upper_[i])
      p.equationHandles[i] = p.equationSet.emplace(p.rowSize[i], i).first;
  return true;
}
}  // namespace

// Loads the working matrix from compressed storage, column-wise (CSC) or row-wise (CSR).
bool HPresolve::okFromCompressed(const std::vector<double>& value, const std::vector<int>& index,
                                 const std::vector<int>& start, bool colwise, const char* caller) {
  slotValue.clear();
  slotCol.clear();
  slotRow.clear();
  freeSlots.clear();
  const int numCol = model->num_col_, numRow = model->num_row_;
  if (!okAssign(colHead, numCol, -1) || !okAssign(rowRoot, numRow, -1) || !okAssign(colSize, numCol, 0) ||
      !okAssign(rowSize, numRow, 0) || !okAssign(rowIntegerCount, numRow, 0) ||
      !okAssign(rowImpliedIntCount, numRow, 0))
    return false;
  rowActivityBounds.setNumSums(0);
  rowActivityBounds.setBoundArrays(model->col_lower_.data(), model->col_upper_.data(), derivedColMin.data(),
                                   derivedColMax.data(), derivedColMinRow.data(), derivedColMaxRow.data());
  rowActivityBounds.setNumSums(numRow);
  colDualSumBounds.setNumSums(0);
  colDualSumBounds.setBoundArrays(rowDualMin.data(), rowDualMax.data(), derivedRowDualMin.data(),
                                  derivedRowDualMax.data(), derivedRowDualMinCol.data(), derivedRowDualMaxCol.data());
  colDualSumBounds.setNumSums(numCol);

  const int numVec = colwise ? numCol : numRow;
  const int nnz = numVec > 0 ? start[numVec] : 0;
  try {
    slotValue.assign(value.begin(), value.begin() + nnz);
  } catch (const std::exception& e) {
    std::printf("HgMemoryAllocation::okAssign fails with %s\n", e.what());
    return false;
  }
  if (!okReserve(slotCol, nnz) || !okReserve(slotRow, nnz)) return false;
  for (int v = 0; v < numVec; ++v)
    for (int k = start[v]; k < start[v + 1]; ++k) {
      slotCol.push_back(colwise ? v : index[k]);
      slotRow.push_back(colwise ? index[k] : v);
    }
  if (!okResize(colNext, nnz, -1) || !okResize(colPrev, nnz, -1) || !okResize(rowLeft, nnz, -1) ||
      !okResize(rowRight, nnz, -1))
    return false;
  for (int pos = 0; pos < nnz; ++pos) link(pos);
  if (!equationSet.empty()) return true;
  return buildEquations(*this, numRow, caller, 0);
}

bool HPresolve::okFromCSC(const std::vector<double>& Aval, const std::vector<int>& Aindex,
                          const std::vector<int>& Astart) {
  return okFromCompressed(Aval, Aindex, Astart, true, "okFromCSC");
}

bool HPresolve::okFromCSR(const std::vector<double>& ARval, const std::vector<int>& ARindex,
                          const std::vector<int>& ARstart) {
  return okFromCompressed(ARval, ARindex, ARstart, false, "okFromCSR");
}

int HPresolve::countFillin(int row) {
  int fillin = 0;
  for (int p : rowPositions)
    if (findNonzero(row, slotCol[p]) == -1) ++fillin;
  return fillin;
}

bool HPresolve::checkFillin(std::unordered_map<int, int>& fillinCache, int row, int col) {
  const int maxfill = options->presolve_substitution_maxfillin;
  if (colHead[col] == -1) return true;
  int fillin = 1 - colSize[col] - rowSize[row];
  for (int e = colHead[col]; e != -1; e = colNext[e]) {
    const int i = slotRow[e];
    if (i == row) continue;
    auto it = fillinCache.find(i);
    if (it == fillinCache.end() || it->second == 0) continue;
    fillin += it->second - 1;
    if (fillin > maxfill) return false;
  }
  for (int e = colHead[col]; e != -1; e = colNext[e]) {
    const int i = slotRow[e];
    if (i == row) continue;
    int& entry = fillinCache[i];
    if (entry != 0) continue;
    const int count = countFillin(i);
    fillin += count;
    entry = count + 1;
    if (fillin > maxfill) return false;
  }
  return true;
}

void HPresolve::storeCurrentProblemSize() {
  savedColCount = model->num_col_ - removedColCount;
  savedRowCount = model->num_row_ - removedRowCount;
}

double HPresolve::problemSizeReduction() const {
  const int liveCols = model->num_col_ - removedColCount;
  const int liveRows = model->num_row_ - removedRowCount;
  const double colReduction = 100.0 * static_cast<double>(savedColCount - liveCols) / savedColCount;
  const double rowReduction = 100.0 * static_cast<double>(savedRowCount - liveRows) / savedRowCount;
  if (std::isnan(colReduction)) return rowReduction;
  if (std::isnan(rowReduction)) return rowReduction;
  return std::max(colReduction, rowReduction);
}

Result HPresolve::checkTimeLimit() {
  const double limit = options->time_limit;
  if (timer != nullptr && limit <= std::numeric_limits<double>::max() && limit <= timer->read(0))
    return Result::kStopped;
  if (mipSolver != nullptr && mipSolver->callback.callbackActive(10) &&
      mipSolver->callback.callbackAction(10, "HPresolve interrupt check"))
    return Result::kStopped;
  return Result::kOk;
}

Result HPresolve::checkLimits(HgPostsolveStack& postsolveStack) {
  const size_t n = postsolveStack.reductionCount();
  if (n % 1024 == 0) {
    const Result r = checkTimeLimit();
    if (r != Result::kOk) return r;
  }
  return n < reductionLimit ? Result::kOk : Result::kStopped;
}

bool HPresolve::silentLog() const { return mipSolver != nullptr && mipSolver->mipData->restartCount > 0; }
int HPresolve::debugGetCheckCol() const { return -1; }
int HPresolve::debugGetCheckRow() const { return -1; }

}  // namespace presolve
}  // namespace vavo
