// The working matrix of the presolve: slots in column lists and splay-tree rows, the primitive
// edits, and the bookkeeping around them (queues, equations, conversion, fill-in and limits).
#include <algorithm>
#include <cmath>
#include <cstring>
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
  // The tolerance follows the larger operand rather than the sum, because the sum is small exactly
  // when the two cancel.
  const double s = before + added;
  return std::fabs(s) <= rules::roundingOf(std::max(std::fabs(before), std::fabs(added))) ? 0.0 : s;
}

// hg_splay rewires the child links through these references and returns the new root, which the
// caller has to store back where it kept the old one. The members refer to the vectors, not to
// their elements, so growing the slot arrays does not invalidate them.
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

// Expects the slot's row, column and value to be set already. The slot goes to the front of its
// column list and becomes the root of its row tree; sizes and both activity sums follow. There is
// no check for an existing entry at the same place, which is why addToMatrix searches first.
void HPresolve::link(int pos) {
  const int r = slotRow[pos], c = slotCol[pos];
  const double a = slotValue[pos];
  nextInCol[pos] = colFirstSlot[c];
  prevInCol[pos] = -1;
  if (colFirstSlot[c] != -1) prevInCol[colFirstSlot[c]] = pos;
  colFirstSlot[c] = pos;
  ++colsize[c];

  leftInRow[pos] = -1;
  rightInRow[pos] = -1;
  if (rowTreeRoot[r] != -1) {
    RowTreeAccess tree{leftInRow, rightInRow, slotCol};
    // The splay brings a neighbour of c to the root, and the tree is then split around the new
    // slot. With columns 2, 5 and 9 and c = 7, a root of 9 hands its left subtree (2, 5) to the
    // new slot and becomes the slot's right child.
    const int t = tree.splay(c, rowTreeRoot[r]);
    if (c < slotCol[t]) {
      leftInRow[pos] = leftInRow[t];
      rightInRow[pos] = t;
      leftInRow[t] = -1;
    } else {
      rightInRow[pos] = rightInRow[t];
      leftInRow[pos] = t;
      rightInRow[t] = -1;
    }
  }
  rowTreeRoot[r] = pos;

  // Both sums now contain this coefficient, so a later change of slotValue has to remove the old
  // term and add the new one, as addToMatrix does, or the sums drift away from the matrix.
  rowActivityBounds.add(r, c, a);
  colDualActivityBounds.add(c, r, a);
  ++rowsize[r];
  const HgVarType type = model->integrality_[c];
  if (type == HgVarType::kInteger)
    ++rowsizeInteger[r];
  else if (type == HgVarType::kImplicitInteger)
    ++rowsizeImplInt[r];
}

// Undoes link and queues the row and column for another look. The slot's value is zeroed and the
// slot may be reused by the next insertion, so callers that walk a column save the next link and
// the coefficient before they call this.
void HPresolve::unlink(int pos) {
  const int r = slotRow[pos], c = slotCol[pos];
  const double a = slotValue[pos];
  const int next = nextInCol[pos], prev = prevInCol[pos];
  if (next != -1) prevInCol[next] = prev;
  if (prev != -1)
    nextInCol[prev] = next;
  else
    colFirstSlot[c] = next;
  --colsize[c];

  // A column already marked deleted is neither queued nor has its dual activity maintained.
  // Callers that remove a whole column therefore set colDeleted before the first unlink.
  if (!colDeleted[c]) {
    if (colsize[c] == 1)
      singletonColumns.push_back(c);
    else
      markChangedCol(c);
    colDualActivityBounds.remove(c, r, a);
  }

  // Remove pos from the row tree; another slot of the same column may sit above it.
  RowTreeAccess tree{leftInRow, rightInRow, slotCol};
  // The loop keeps a pointer to the link that leads to the current subtree, so that the
  // replacement below can be written to the root or to a right child alike.
  int* field = &rowTreeRoot[r];
  *field = tree.splay(c, *field);
  while (*field != pos) {
    int& rightChild = rightInRow[*field];
    rightChild = tree.splay(c, rightChild);
    field = &rightChild;
  }
  if (leftInRow[pos] == -1) {
    *field = rightInRow[pos];
  } else {
    // Joins the two subtrees of pos. In a row that holds c once, the left subtree has only smaller
    // columns, so splaying for c raises its largest one. That slot has no right child and can take
    // over the right subtree.
    const int top = tree.splay(c, leftInRow[pos]);
    rightInRow[top] = rightInRow[pos];
    *field = top;
  }

  --rowsize[r];
  const HgVarType type = model->integrality_[c];
  if (type == HgVarType::kInteger)
    --rowsizeInteger[r];
  else if (type == HgVarType::kImplicitInteger)
    --rowsizeImplInt[r];

  // As with the column above, a deleted row is left out of the queues and its activity sums are no
  // longer kept up to date.
  if (!rowDeleted[r]) {
    if (rowsize[r] == 1)
      singletonRows.push_back(r);
    else
      markChangedRow(r);
    rowActivityBounds.remove(r, c, a);
  }

  // Implied bounds that were derived with the removed coefficient no longer have a proof, so those
  // resting on this row or column are withdrawn. Lifting amounts collected for the row were
  // measured against its old coefficients and are dropped for the same reason.
  resetRowDualImpliedBoundsDerivedFromCol(c);
  resetColImpliedBoundsDerivedFromRow(r);
  if (!liftingCandidates.empty()) {
    auto it = liftingCandidates.find(r);
    if (it != liftingCandidates.end()) it->second.clear();
  }

  // The zero marks the slot as free: toCSC and toCSR recognise dead slots by their value and do
  // not consult the free stack.
  slotValue[pos] = 0;
  freeSlotStack.push_back(pos);
}

// Returns the slot or -1. Even a miss reshapes the row tree, so code that is walking a row must
// work from a stored list of slots and not from the child links.
int HPresolve::findNonzero(int row, int col) {
  if (rowTreeRoot[row] == -1) return -1;
  RowTreeAccess tree{leftInRow, rightInRow, slotCol};
  rowTreeRoot[row] = tree.splay(col, rowTreeRoot[row]);
  return slotCol[rowTreeRoot[row]] == col ? rowTreeRoot[row] : -1;
}

// Adds val to an entry, creating or removing it as needed. A stored 2 plus -2 leaves 0 and is
// unlinked, while 2 plus 1 is updated in place. The equation set is not touched here although the
// row size may change; callers such as substitute put the row in order afterwards.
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
    // The old term has to leave the sums while slotValue still holds it; the new one enters after
    // the assignment.
    rowActivityBounds.remove(row, col, slotValue[pos]);
    colDualActivityBounds.remove(col, row, slotValue[pos]);
    slotValue[pos] = v;
    rowActivityBounds.add(row, col, v);
    colDualActivityBounds.add(col, row, v);
    return;
  }
  // An exact zero is no entry: storing it would leave a live slot that the write-back skips.
  if (val == 0.0) return;
  // Slot numbers are indices, so growing the arrays leaves those held in storedRowSlots or in a
  // caller's loop valid. References to elements would not survive it.
  if (freeSlotStack.empty()) {
    pos = static_cast<int>(slotValue.size());
    slotValue.push_back(val);
    slotRow.push_back(row);
    slotCol.push_back(col);
    nextInCol.push_back(-1);
    prevInCol.push_back(-1);
    leftInRow.push_back(-1);
    rightInRow.push_back(-1);
  } else {
    pos = freeSlotStack.back();
    freeSlotStack.pop_back();
    slotValue[pos] = val;
    slotRow[pos] = row;
    slotCol[pos] = col;
    prevInCol[pos] = -1;
  }
  link(pos);
  resetRowDualImpliedBoundsDerivedFromCol(col);
  resetColImpliedBoundsDerivedFromRow(row);
  if (!liftingCandidates.empty()) {
    auto it = liftingCandidates.find(row);
    if (it != liftingCandidates.end()) it->second.clear();
  }
}

// Eliminates col from the other rows and the objective using the equation "row = rhs".
// storedRowSlots must already hold the slots of row. With 2x + 4y = 10, the row 3x + y <= 20 gets
// f = 3 * -0.5 = -1.5, so y becomes 1 - 6 = -5 and the side 20 - 15 = 5.
void HPresolve::substitute(int row, int col, double rhs) {
  const int pos = findNonzero(row, col);
  const double scale = -1.0 / slotValue[pos];
  // Row and column are marked before anything is unlinked, so that unlink does not queue them as
  // singletons. Setting the flag without adding an index also keeps markChangedCol from queueing
  // the column later.
  markRowDeleted(row);
  changedColFlag[col] = 1;
  colDeleted[col] = 1;
  ++numDeletedCols;

  for (int e = colFirstSlot[col]; e != -1;) {
    // The next link is saved because unlink frees e, and the first fill-in below may take that
    // very slot for another column.
    const int next = nextInCol[e];
    const int i = slotRow[e];
    if (i == row) {
      e = next;
      continue;
    }
    const double f = slotValue[e] * scale;
    unlink(e);
    // The sides are kept as they were before addToSides, since the check for an emptied row below
    // needs the two operands and not their sum.
    const double lower = model->row_lower_[i], upper = model->row_upper_[i];
    // f is a quotient, rounded: the term keeps a unit of its own last place beside the product's loss, and
    // the row takes on what the substituted row's side had lost
    double t, lost;
    HgCDouble::twoProduct(t, lost, rhs, f);
    addToSides(i, t, std::fabs(lost) + std::fabs(t) * 0x1p-52 + std::fabs(f) * sideLost[row]);
    for (int p : storedRowSlots) {
      if (slotCol[p] == col) continue;
      addToMatrix(i, slotCol[p], f * slotValue[p]);
    }
    // Every coefficient of the row cancelled, so its sides are computed again from the saved
    // values, with a rounding residue set to zero. Infinite sides are left alone.
    if (rowsize[i] == 0) {
      if (lower != -kHgInf) model->row_lower_[i] = emptiedSide(lower, rhs * f);
      if (upper != kHgInf) model->row_upper_[i] = emptiedSide(upper, rhs * f);
    }
    reinsertEquation(i);
    e = next;
  }

  // Moves the cost of col onto the other columns of the row. A cost of 3 on x with 2x + 4y = 10
  // gives f = -1.5: the offset grows by 15 and y gains -6, which matches 3x = 15 - 6y.
  if (model->col_cost_[col] != 0.0) {
    const HgCDouble f = HgCDouble(model->col_cost_[col]) * scale;
    model->offset_ = static_cast<double>(HgCDouble(model->offset_) - f * rhs);
    for (int p : storedRowSlots) {
      const int j = slotCol[p];
      if (j == col) continue;
      double cost = static_cast<double>(HgCDouble(model->col_cost_[j]) + f * slotValue[p]);
      if (std::fabs(cost) <= options->small_matrix_value) cost = 0.0;
      model->col_cost_[j] = cost;
    }
    model->col_cost_[col] = 0.0;
  }

  // The row's own slots go last, because their values were needed for the rows and for the
  // objective.
  for (int p : storedRowSlots) unlink(p);
}

// Replaces substcol by constant + scale * staycol in rows and objective. The column is not marked
// deleted here: applyConflictGraphSubstitutions does so before the call, which keeps unlink from
// queueing substcol while it is being emptied.
void HPresolve::substitute(int substcol, int staycol, double constant, double scale, double constantLost) {
  for (int e = colFirstSlot[substcol]; e != -1;) {
    const int next = nextInCol[e];
    const int i = slotRow[e];
    const double a = slotValue[e];
    unlink(e);
    const double lower = model->row_lower_[i], upper = model->row_upper_[i];
    // the constant is a quotient, rounded: a unit of the term's last place beside the product's loss
    double t, lost;
    HgCDouble::twoProduct(t, lost, -a, constant);
    addToSides(i, t, std::fabs(lost) + std::fabs(t) * 0x1p-52 + std::fabs(a) * constantLost);
    addToMatrix(i, staycol, a * scale);
    if (rowsize[i] == 0) {
      if (lower != -kHgInf) model->row_lower_[i] = emptiedSide(lower, -a * constant);
      if (upper != kHgInf) model->row_upper_[i] = emptiedSide(upper, -a * constant);
    }
    // Unlinking one entry and adding another can change the row's length, and an equation is filed
    // under its length, so it has to be filed again.
    if (model->row_lower_[i] == model->row_upper_[i] && eqiters[i] != equations.end() &&
        eqiters[i]->first != rowsize[i]) {
      equations.erase(eqiters[i]);
      eqiters[i] = equations.emplace(rowsize[i], i).first;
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

// Overwrites storedRowSlots with the slots of this row, so a row stored earlier by the caller is
// lost.
void HPresolve::scaleRow(int row, double scale, bool integral) {
  getRowPositions(row, storedRowSlots);
  scaleStoredRow(row, scale, integral);
}

// storedRowSlots must hold the slots of this row. Coefficients are multiplied and the row's dual
// bounds divided by scale, so each product of the two keeps its value and the column dual sums
// need no rebuild.
void HPresolve::scaleStoredRow(int row, double scale, bool integral) {
  double& lower = model->row_lower_[row];
  double& upper = model->row_upper_[row];
  upper *= scale;
  lower *= scale;
  rowDualLower[row] /= scale;
  rowDualUpper[row] /= scale;
  implRowDualLower[row] /= scale;
  implRowDualUpper[row] /= scale;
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
  for (int p : storedRowSlots) {
    double v = slotValue[p] * scale;
    if (integral) {
      const double r = std::round(v);
      if (std::fabs(v - r) <= 1e-12 * std::max(1.0, std::fabs(v))) v = r;
    }
    slotValue[p] = v;
    rb.add(row, slotCol[p], v);
  }
  // A negative factor turns the inequality round. Sides 2 and 5 times -1 stand as lower -2 and
  // upper -5 until the swap makes them -5 and -2. The dual bounds and the record of their sources
  // change places with them.
  if (scale < 0) {
    std::swap(rowDualLower[row], rowDualUpper[row]);
    std::swap(implRowDualLower[row], implRowDualUpper[row]);
    std::swap(rowDualLowerSource[row], rowDualUpperSource[row]);
    std::swap(lower, upper);
  }
  // Dropped only now, so their contributions leave sums already in the new scale and orientation.
  for (int p : storedRowSlots)
    if (std::fabs(slotValue[p]) <= options->small_matrix_value) unlink(p);
}

// The row is marked first so that unlink skips its queues and sums. Its slots are collected
// beforehand because unlink reshapes the tree it would otherwise walk.
void HPresolve::removeRow(int row) {
  markRowDeleted(row);
  storeRow(row);
  for (int p : storedRowSlots) unlink(p);
}

// Moves the column's share to the sides and the objective offset. With x fixed at 3, the row 2x +
// y <= 7 becomes y <= 1. The coefficient is read before unlink zeroes it, and equations are filed
// again under their reduced length.
void HPresolve::removeFixedCol(int col, double fixval) {
  changedColFlag[col] = 1;
  colDeleted[col] = 1;
  ++numDeletedCols;
  for (int e = colFirstSlot[col]; e != -1;) {
    const int next = nextInCol[e];
    const int i = slotRow[e];
    double t, lost;
    HgCDouble::twoProduct(t, lost, -fixval, slotValue[e]);
    addToSides(i, t, lost);
    unlink(e);
    if (model->row_lower_[i] == model->row_upper_[i] && eqiters[i] != equations.end() &&
        eqiters[i]->first != rowsize[i]) {
      equations.erase(eqiters[i]);
      eqiters[i] = equations.emplace(rowsize[i], i).first;
    }
    e = next;
  }
  model->offset_ += fixval * model->col_cost_[col];
  model->col_cost_[col] = 0.0;
}

// Takes the lower bound as the fixed value, so the caller has to make sure that both bounds agree
// there.
void HPresolve::removeFixedCol(int col) {
  const bool logging = analysis.rule_logging_active_;
  if (logging) analysis.startPresolveRuleLog(kPresolveRuleFixedCol);
  removeFixedCol(col, model->col_lower_[col]);
  analysis.rule_logging_active_ = logging;
  if (logging) analysis.stopPresolveRuleLog(kPresolveRuleFixedCol);
}

// Walks the tree in order, so the slots come out by increasing column. It does not splay and can
// therefore be const. The result stays usable while the caller edits the row, apart from slots
// that are unlinked meanwhile.
void HPresolve::getRowPositions(int row, std::vector<int>& out) const {
  out.clear();
  int pos = rowTreeRoot[row];
  if (pos == -1) return;
  int stackBuf[64];
  std::vector<int> heapStack;
  // Explicit stack: small rows never allocate.
  int top = 0;
  // The first 64 levels live in the array and deeper ones in the vector. A splay tree can be as
  // deep as the row is long, so the array alone would not do.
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
  // The -1 at the bottom ends the walk: popping it means that no ancestor is left to visit.
  push(-1);
  for (;;) {
    while (pos != -1) {
      push(pos);
      pos = leftInRow[pos];
    }
    pos = pop();
    if (pos == -1) break;
    out.push_back(pos);
    pos = rightInRow[pos];
  }
}

double HPresolve::getMaxAbsColVal(int col) const {
  double m = 0.0;
  for (int e = colFirstSlot[col]; e != -1; e = nextInCol[e]) m = std::max(m, std::fabs(slotValue[e]));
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
  if (model->row_lower_[row] == model->row_upper_[row] && eqiters[row] != equations.end()) {
    equations.erase(eqiters[row]);
    eqiters[row] = equations.end();
  }
  // The flag is set without adding the index, so markChangedRow will not queue the deleted row
  // later on.
  changedRowFlag[row] = 1;
  rowDeleted[row] = 1;
  ++numDeletedRows;
}

void HPresolve::markColDeleted(int col) {
  changedColFlag[col] = 1;
  colDeleted[col] = 1;
  ++numDeletedCols;
}

void HPresolve::markChangedRow(int row) {
  if (!changedRowFlag[row]) {
    changedRowIndices.push_back(row);
    changedRowFlag[row] = 1;
  }
  // Cleared even when the row is already queued, since each change makes another attempt
  // worthwhile.
  dualFixingTried[row] = 0;
}

void HPresolve::markChangedCol(int col) {
  if (!changedColFlag[col]) {
    changedColIndices.push_back(col);
    changedColFlag[col] = 1;
  }
}

// The key in the set is the row size at insertion. Equation 5 filed as (3, 5) that now has four
// entries is erased and filed as (4, 5). Equations that are not in the set stay out of it.
void HPresolve::reinsertEquation(int row) {
  if (model->row_lower_[row] == model->row_upper_[row] && eqiters[row] != equations.end() &&
      eqiters[row]->first != rowsize[row]) {
    equations.erase(eqiters[row]);
    eqiters[row] = equations.emplace(rowsize[row], row).first;
  }
}

// Uses colsize as the fill cursor and leaves it at zero, so the working matrix has to be loaded
// again afterwards, as prepareProbing does. A column occupying 4 to 6 starts with size 3 and is
// written at 7 - 3 = 4, then 5, then 6.
void HPresolve::toCSC(std::vector<double>& Aval, std::vector<int>& Aindex, std::vector<int>& Astart) {
  const int n = static_cast<int>(colsize.size());
  Astart.resize(n + 1);
  Astart[0] = 0;
  for (int j = 0; j < n; ++j) Astart[j + 1] = Astart[j] + colsize[j];
  const int nnz = Astart[n];
  Aval.resize(nnz);
  Aindex.resize(nnz);
  const int numSlots = static_cast<int>(slotValue.size());
  for (int s = 0; s < numSlots; ++s) {
    if (slotValue[s] == 0.0) continue;
    const int c = slotCol[s];
    const int at = Astart[c + 1] - colsize[c];
    --colsize[c];
    Aval[at] = slotValue[s];
    Aindex[at] = slotRow[s];
  }
}

// The row-wise counterpart: here rowsize is counted down to zero and must be rebuilt by a new
// load.
void HPresolve::toCSR(std::vector<double>& ARval, std::vector<int>& ARindex, std::vector<int>& ARstart) {
  const int m = static_cast<int>(rowsize.size());
  ARstart.resize(m + 1);
  ARstart[0] = 0;
  for (int i = 0; i < m; ++i) ARstart[i + 1] = ARstart[i] + rowsize[i];
  const int nnz = ARstart[m];
  ARval.resize(nnz);
  ARindex.resize(nnz);
  const int numSlots = static_cast<int>(slotValue.size());
  for (int s = 0; s < numSlots; ++s) {
    if (slotValue[s] == 0.0) continue;
    const int r = slotRow[s];
    const int at = ARstart[r + 1] - rowsize[r];
    --rowsize[r];
    ARval[at] = slotValue[s];
    ARindex[at] = slotCol[s];
  }
}

namespace {
template <typename F>
bool buildEquations(HPresolve& p, int numRow, const char* who, F&&) {
  try {
    p.eqiters.assign(numRow, p.equations.end());
  } catch (const std::exception& e) {
    char buf[512];
    if (std::strcmp(who, "okFromCSR") == 0)
      std::snprintf(buf, sizeof(buf), "HPresolve okFromCSR: eqiters.assign fails with %s", e.what());
    else
      std::snprintf(buf, sizeof(buf), "HPresolve okFromCSC: eqiters.assign fails with %s", e.what());
    inner_log_e(buf);
    return false;
  }
  // The keys are row sizes, so the matrix has to be linked before this runs.
  for (int i = 0; i < numRow; ++i)
    if (p.model->row_lower_[i] == p.model->row_upper_[i])
      p.eqiters[i] = p.equations.emplace(p.rowsize[i], i).first;
  return true;
}
}  // namespace

// Loads the working matrix from compressed storage, column-wise (CSC) or row-wise (CSR).
bool HPresolve::okFromCompressed(const std::vector<double>& value, const std::vector<int>& index,
                                 const std::vector<int>& start, bool colwise, const char* caller) {
  // Rebuilds slots, lists, trees and sums from scratch. Slots are numbered in input order from 0
  // to nnz - 1, and the free stack starts empty.
  slotValue.clear();
  slotCol.clear();
  slotRow.clear();
  freeSlotStack.clear();
  const int numCol = model->num_col_, numRow = model->num_row_;
  if (!okAssign(colFirstSlot, numCol, -1) || !okAssign(rowTreeRoot, numRow, -1) || !okAssign(colsize, numCol, 0) ||
      !okAssign(rowsize, numRow, 0) || !okAssign(rowsizeInteger, numRow, 0) ||
      !okAssign(rowsizeImplInt, numRow, 0))
    return false;
  // The bound arrays are handed over before the sums get their size and before link runs, because
  // each linked coefficient is added to sums that read these bounds.
  rowActivityBounds.setNumSums(0);
  rowActivityBounds.setBoundArrays(model->col_lower_.data(), model->col_upper_.data(), implColLower.data(),
                                   implColUpper.data(), colLowerSource.data(), colUpperSource.data());
  rowActivityBounds.setNumSums(numRow);
  colDualActivityBounds.setNumSums(0);
  colDualActivityBounds.setBoundArrays(rowDualLower.data(), rowDualUpper.data(), implRowDualLower.data(),
                                  implRowDualUpper.data(), rowDualLowerSource.data(), rowDualUpperSource.data());
  colDualActivityBounds.setNumSums(numCol);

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
  if (!okResize(nextInCol, nnz, -1) || !okResize(prevInCol, nnz, -1) || !okResize(leftInRow, nnz, -1) ||
      !okResize(rightInRow, nnz, -1))
    return false;
  for (int pos = 0; pos < nnz; ++pos) link(pos);
  // A set that already has equations is kept as it is; it is built here only when it is empty.
  if (!equations.empty()) return true;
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

// Counts the columns of the stored pivot row that are absent from row, which are the entries a
// substitution would create there. storedRowSlots must hold the pivot row.
int HPresolve::countFillin(int row) {
  int fillin = 0;
  for (int p : storedRowSlots)
    if (findNonzero(row, slotCol[p]) == -1) ++fillin;
  return fillin;
}

// Tells whether eliminating col with row keeps the net growth within the limit. The cache belongs
// to one pivot row and an unchanged matrix: its counts do not depend on col, so they serve several
// columns of that row. storedRowSlots must hold the pivot row.
bool HPresolve::checkFillin(std::unordered_map<int, int>& fillinCache, int row, int col) {
  const int maxfill = options->presolve_substitution_maxfillin;
  if (colFirstSlot[col] == -1) return true;
  // Row and column disappear and share one entry. Sizes 4 and 3 start at 1 - 3 - 4 = -6; two other
  // rows with 2 and 5 new entries bring the total to 1.
  int fillin = 1 - colsize[col] - rowsize[row];
  for (int e = colFirstSlot[col]; e != -1; e = nextInCol[e]) {
    const int i = slotRow[e];
    if (i == row) continue;
    auto it = fillinCache.find(i);
    if (it == fillinCache.end() || it->second == 0) continue;
    // The cache stores the count plus one, so that 0 can mean "not counted yet". Known counts are
    // summed first, as they may exceed the limit without any tree search. Counts are not negative,
    // so stopping early is exact.
    fillin += it->second - 1;
    if (fillin > maxfill) return false;
  }
  for (int e = colFirstSlot[col]; e != -1; e = nextInCol[e]) {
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
  oldNumCol = model->num_col_ - numDeletedCols;
  oldNumRow = model->num_row_ - numDeletedRows;
}

// Percentage removed since storeCurrentProblemSize: going from 200 to 180 columns gives 10. Where
// both quotients are defined, the larger one counts.
double HPresolve::problemSizeReduction() const {
  const int liveCols = model->num_col_ - numDeletedCols;
  const int liveRows = model->num_row_ - numDeletedRows;
  const double colReduction = 100.0 * static_cast<double>(oldNumCol - liveCols) / oldNumCol;
  const double rowReduction = 100.0 * static_cast<double>(oldNumRow - liveRows) / oldNumRow;
  if (std::isnan(colReduction)) return rowReduction;
  if (std::isnan(rowReduction)) return rowReduction;
  return std::max(colReduction, rowReduction);
}

Result HPresolve::checkTimeLimit() {
  const double limit = options->time_limit;
  // An infinite limit exceeds the largest finite double, so in that case the clock is not read.
  if (timer != nullptr && limit <= std::numeric_limits<double>::max() && limit <= timer->read(0))
    return Result::kStopped;
  if (mipsolver != nullptr && mipsolver->callback.callbackActive(10) &&
      mipsolver->callback.callbackAction(10, "HPresolve interrupt check"))
    return Result::kStopped;
  return Result::kOk;
}

bool HPresolve::timeLimitReached() const {
  const double limit = options->time_limit;
  return timer != nullptr && limit <= std::numeric_limits<double>::max() && limit <= timer->read(0);
}

// The clock and the callback are consulted when the number of recorded reductions is a multiple of
// 1024, zero included. The reduction limit is tested on each call: with a limit of 5, the fifth
// reduction stops the presolve.
Result HPresolve::checkLimits(HgPostsolveStack& postsolveStack) {
  const size_t n = postsolveStack.reductionCount();
  if (n % 1024 == 0) {
    const Result r = checkTimeLimit();
    if (r != Result::kOk) return r;
  }
  return n < reductionLimit ? Result::kOk : Result::kStopped;
}

bool HPresolve::silentLog() const { return mipsolver != nullptr && mipsolver->mipData->restartCount > 0; }
int HPresolve::debugGetCheckCol() const { return -1; }
int HPresolve::debugGetCheckRow() const { return -1; }

}  // namespace presolve
}  // namespace vavo
