// Implied column bounds, row-dual bounds and the integrality tests of the presolve.
#include <cmath>

#include "vavo/presolve/HPresolve.hpp"

namespace vavo {
namespace presolve {

using Result = HPresolve::Result;

namespace {
constexpr double kRoundLimit = 4503599627370496.0;  // 2^52: beyond it every double is integral
double ceilSafe(double x) { return std::fabs(x) < kRoundLimit ? std::ceil(x) : x; }
double floorSafe(double x) { return std::fabs(x) < kRoundLimit ? std::floor(x) : x; }
}  // namespace

bool HPresolve::isLowerImplied(int col) const {
  const double l = model->col_lower_[col];
  return l == -kHgInf || derivedColMin[col] >= l - primalFeasTol;
}
bool HPresolve::isUpperImplied(int col) const {
  const double u = model->col_upper_[col];
  return u == kHgInf || derivedColMax[col] <= u + primalFeasTol;
}
bool HPresolve::isImpliedFree(int col) const { return isLowerImplied(col) && isUpperImplied(col); }
bool HPresolve::isLowerStrictlyImplied(int col, const double* tol) const {
  const double l = model->col_lower_[col];
  const double t = tol ? *tol : primalFeasTol;
  return l == -kHgInf || derivedColMin[col] > l + t;
}
bool HPresolve::isUpperStrictlyImplied(int col, const double* tol) const {
  const double u = model->col_upper_[col];
  const double t = tol ? *tol : primalFeasTol;
  return u == kHgInf || derivedColMax[col] < u - t;
}
bool HPresolve::isDualImpliedFree(int row) const {
  const double dtol = options->dual_feasibility_tolerance;
  const double L = model->row_lower_[row], U = model->row_upper_[row];
  return L == U || (U != kHgInf && derivedRowDualMax[row] <= dtol) ||
         (L != -kHgInf && derivedRowDualMin[row] >= -dtol);
}
bool HPresolve::isImpliedEquationAtLower(int row) const {
  return derivedRowDualMin[row] > options->dual_feasibility_tolerance;
}
bool HPresolve::isImpliedEquationAtUpper(int row) const {
  return derivedRowDualMax[row] < -options->dual_feasibility_tolerance;
}
bool HPresolve::isRanged(int row) const {
  return model->row_lower_[row] != -kHgInf && model->row_upper_[row] != kHgInf;
}
bool HPresolve::isRedundant(int row) const {
  return rowActivityBounds.getSumLower(row) >= model->row_lower_[row] - primalFeasTol &&
         rowActivityBounds.getSumUpper(row) <= model->row_upper_[row] + primalFeasTol;
}
bool HPresolve::yieldsImpliedLowerBound(int row, double val) const {
  return (val < 0 && model->row_upper_[row] != kHgInf) || (val > 0 && model->row_lower_[row] != -kHgInf);
}
bool HPresolve::yieldsImpliedUpperBound(int row, double val) const {
  return (val > 0 && model->row_upper_[row] != kHgInf) || (val < 0 && model->row_lower_[row] != -kHgInf);
}

namespace {
// Gap check of freshly changed bounds: kOk, or a failure; *fixed tells whether they coincide.
Result boundGap(const HPresolve& p, int col, bool* fixed) {
  const double l = p.model->col_lower_[col], u = p.model->col_upper_[col];
  const double gap = u - l;
  if (fixed) *fixed = false;
  if (gap > p.primalFeasTol) return Result::kOk;
  if (gap > p.options->small_matrix_value && p.getMaxAbsColVal(col) * gap > p.primalFeasTol) return Result::kOk;
  if (gap < -p.primalFeasTol) return Result::kPrimalInfeasible;
  if (l == -kHgInf || l == kHgInf) return Result::kDualInfeasible;
  if (fixed) *fixed = true;
  return Result::kOk;
}
}  // namespace

Result HPresolve::checkColBounds(int col, bool* fixed) { return boundGap(*this, col, fixed); }

Result HPresolve::changeColLower(int col, double newLower) {
  const double old = model->col_lower_[col];
  if (model->integrality_[col] != HgVarType::kContinuous) {
    newLower = ceilSafe(newLower - primalFeasTol);
    if (newLower == old) return Result::kOk;
  }
  model->col_lower_[col] = newLower;
  const Result r = boundGap(*this, col, nullptr);
  if (r != Result::kOk) return r;
  for (int e = colHead[col]; e != -1; e = colNext[e]) {
    rowActivityBounds.updatedVarLower(slotRow[e], col, slotValue[e], old);
    markChangedRow(slotRow[e]);
  }
  return Result::kOk;
}

Result HPresolve::changeColUpper(int col, double newUpper) {
  const double old = model->col_upper_[col];
  if (model->integrality_[col] != HgVarType::kContinuous) {
    newUpper = floorSafe(newUpper + primalFeasTol);
    if (newUpper == old) return Result::kOk;
  }
  model->col_upper_[col] = newUpper;
  const Result r = boundGap(*this, col, nullptr);
  if (r != Result::kOk) return r;
  for (int e = colHead[col]; e != -1; e = colNext[e]) {
    rowActivityBounds.updatedVarUpper(slotRow[e], col, slotValue[e], old);
    markChangedRow(slotRow[e]);
  }
  return Result::kOk;
}

Result HPresolve::changeColBounds(int col, double newLower, double newUpper) {
  if (newLower > model->col_upper_[col]) {
    const Result r = changeColUpper(col, newUpper);
    if (r != Result::kOk) return r;
    return changeColLower(col, newLower);
  }
  const Result r = changeColLower(col, newLower);
  if (r != Result::kOk) return r;
  return changeColUpper(col, newUpper);
}

void HPresolve::changeRowDualUpper(int row, double newUpper) {
  const double old = rowDualMax[row];
  rowDualMax[row] = newUpper;
  for (const auto& nz : getRowVector(row)) {
    colDualSumBounds.updatedVarUpper(nz.index(), row, nz.value(), old);
    markChangedCol(nz.index());
  }
}

void HPresolve::changeRowDualLower(int row, double newLower) {
  const double old = rowDualMin[row];
  rowDualMin[row] = newLower;
  for (const auto& nz : getRowVector(row)) {
    colDualSumBounds.updatedVarLower(nz.index(), row, nz.value(), old);
    markChangedCol(nz.index());
  }
}

void HPresolve::changeImplColLower(int col, double newLower, int originRow) {
  const double old = derivedColMin[col];
  const int oldSrc = derivedColMinRow[col];
  const double l = model->col_lower_[col], u = model->col_upper_[col];
  if (old <= l + primalFeasTol && newLower > l + primalFeasTol) markChangedCol(col);
  const bool newImpliedFree = (u == kHgInf || derivedColMax[col] <= u + primalFeasTol) && old < l - primalFeasTol &&
                              newLower >= l - primalFeasTol;
  if (originRow != oldSrc) {
    if (oldSrc != -1 && derivedColMaxRow[col] != oldSrc) colsDerivedFromRow[oldSrc].erase(col);
    if (originRow != -1) colsDerivedFromRow[originRow].insert(col);
    derivedColMinRow[col] = originRow;
  }
  derivedColMin[col] = newLower;
  if (!newImpliedFree && l >= std::max(newLower, old)) return;
  for (int e = colHead[col]; e != -1; e = colNext[e]) {
    const int i = slotRow[e];
    rowActivityBounds.updatedImplVarLower(i, col, slotValue[e], old, oldSrc);
    if (newImpliedFree && isDualImpliedFree(i)) substitutionCandidates.emplace_back(i, col);
    markChangedRow(i);
  }
}

void HPresolve::changeImplColUpper(int col, double newUpper, int originRow) {
  const double old = derivedColMax[col];
  const int oldSrc = derivedColMaxRow[col];
  const double l = model->col_lower_[col], u = model->col_upper_[col];
  if (old >= u - primalFeasTol && newUpper < u - primalFeasTol) markChangedCol(col);
  const bool newImpliedFree = (l == -kHgInf || derivedColMin[col] >= l - primalFeasTol) && old > u + primalFeasTol &&
                              newUpper <= u + primalFeasTol;
  if (originRow != oldSrc) {
    if (oldSrc != -1 && derivedColMinRow[col] != oldSrc) colsDerivedFromRow[oldSrc].erase(col);
    if (originRow != -1) colsDerivedFromRow[originRow].insert(col);
    derivedColMaxRow[col] = originRow;
  }
  derivedColMax[col] = newUpper;
  if (!newImpliedFree && u <= std::min(newUpper, old)) return;
  for (int e = colHead[col]; e != -1; e = colNext[e]) {
    const int i = slotRow[e];
    rowActivityBounds.updatedImplVarUpper(i, col, slotValue[e], old, oldSrc);
    if (newImpliedFree && isDualImpliedFree(i)) substitutionCandidates.emplace_back(i, col);
    markChangedRow(i);
  }
}

void HPresolve::changeImplRowDualLower(int row, double newLower, int originCol) {
  const double dtol = options->dual_feasibility_tolerance;
  const double old = derivedRowDualMin[row];
  const int oldSrc = derivedRowDualMinCol[row];
  if (old <= dtol && newLower > dtol) markChangedRow(row);
  const bool newDualImpliedFree =
      !isDualImpliedFree(row) && old < rowDualMin[row] - dtol && newLower >= rowDualMin[row] - dtol;
  if (originCol != oldSrc) {
    if (oldSrc != -1 && derivedRowDualMaxCol[row] != oldSrc) rowsDerivedFromCol[oldSrc].erase(row);
    if (originCol != -1) rowsDerivedFromCol[originCol].insert(row);
    derivedRowDualMinCol[row] = originCol;
  }
  derivedRowDualMin[row] = newLower;
  if (!newDualImpliedFree && rowDualMin[row] >= std::max(newLower, old)) return;
  for (const auto& nz : getRowVector(row)) {
    const int j = nz.index();
    colDualSumBounds.updatedImplVarLower(j, row, nz.value(), old, oldSrc);
    markChangedCol(j);
    if (newDualImpliedFree && isImpliedFree(j)) substitutionCandidates.emplace_back(row, j);
  }
}

void HPresolve::changeImplRowDualUpper(int row, double newUpper, int originCol) {
  const double dtol = options->dual_feasibility_tolerance;
  const double old = derivedRowDualMax[row];
  const int oldSrc = derivedRowDualMaxCol[row];
  if (old >= -dtol && newUpper < -dtol) markChangedRow(row);
  const bool newDualImpliedFree =
      !isDualImpliedFree(row) && old > rowDualMax[row] + dtol && newUpper <= rowDualMax[row] + dtol;
  if (originCol != oldSrc) {
    if (oldSrc != -1 && derivedRowDualMinCol[row] != oldSrc) rowsDerivedFromCol[oldSrc].erase(row);
    if (originCol != -1) rowsDerivedFromCol[originCol].insert(row);
    derivedRowDualMaxCol[row] = originCol;
  }
  derivedRowDualMax[row] = newUpper;
  if (!newDualImpliedFree && rowDualMax[row] <= std::min(newUpper, old)) return;
  for (const auto& nz : getRowVector(row)) {
    const int j = nz.index();
    colDualSumBounds.updatedImplVarUpper(j, row, nz.value(), old, oldSrc);
    markChangedCol(j);
    if (newDualImpliedFree && isImpliedFree(j)) substitutionCandidates.emplace_back(row, j);
  }
}

void HPresolve::resetColImpliedBounds(int col, int row) {
  if (colRemoved[col]) {
    if (row != -1 && !rowRemoved[row]) colsDerivedFromRow[row].erase(col);
    return;
  }
  if (derivedColMinRow[col] != -1 && (row == -1 || row == derivedColMinRow[col])) changeImplColLower(col, -kHgInf, -1);
  if (derivedColMaxRow[col] != -1 && (row == -1 || row == derivedColMaxRow[col])) changeImplColUpper(col, kHgInf, -1);
}

void HPresolve::resetRowDualImpliedBounds(int row, int col) {
  if (rowRemoved[row]) {
    if (col != -1 && !colRemoved[col]) rowsDerivedFromCol[col].erase(row);
    return;
  }
  if (derivedRowDualMinCol[row] != -1 && (col == -1 || col == derivedRowDualMinCol[row]))
    changeImplRowDualLower(row, -kHgInf, -1);
  if (derivedRowDualMaxCol[row] != -1 && (col == -1 || col == derivedRowDualMaxCol[row]))
    changeImplRowDualUpper(row, kHgInf, -1);
}

void HPresolve::resetColImpliedBoundsDerivedFromRow(int row) {
  if (colsDerivedFromRow[row].empty()) return;
  std::set<int> cols;
  cols.swap(colsDerivedFromRow[row]);
  for (int col : cols) resetColImpliedBounds(col, row);
}

void HPresolve::resetRowDualImpliedBoundsDerivedFromCol(int col) {
  if (rowsDerivedFromCol[col].empty()) return;
  std::set<int> rows;
  rows.swap(rowsDerivedFromCol[col]);
  for (int row : rows) resetRowDualImpliedBounds(row, col);
}

bool HPresolve::zeroRowActivityFeasible() const {
  for (int i = 0; i < model->num_row_; ++i)
    if (model->row_lower_[i] > primalFeasTol || model->row_upper_[i] < -primalFeasTol) return false;
  return true;
}

void HPresolve::dualImpliedFreeGetRhsAndRowType(int row, double& rhs, RowType& rowType, bool relaxRowDualBounds) {
  const double L = model->row_lower_[row], U = model->row_upper_[row];
  // A dual within the tolerance of zero leaves either side to the substitution, unless the dual's
  // implied bounds give its sign: with row coefficients of 1e9 a cost of 2 makes a dual of 2e-9 that
  // still moves the objective by its range times 2e-9.
  if (L == U) {
    rowType = RowType::kEquation;
    rhs = U;
  } else if (U != kHgInf && derivedRowDualMax[row] <= options->dual_feasibility_tolerance &&
             (L == -kHgInf || derivedRowDualMin[row] <= 0)) {
    rowType = RowType::kAtMost;
    rhs = U;
    if (relaxRowDualBounds) changeRowDualUpper(row, kHgInf);
  } else {
    rowType = RowType::kAtLeast;
    rhs = L;
    if (relaxRowDualBounds) changeRowDualLower(row, -kHgInf);
  }
}

// ---------------------------------------------------------------------------
// Integrality

namespace {
double effLower(const HPresolve& p, int i) {
  return p.derivedRowDualMax[i] < -p.options->dual_feasibility_tolerance ? p.model->row_upper_[i]
                                                                         : p.model->row_lower_[i];
}
double effUpper(const HPresolve& p, int i) {
  return p.derivedRowDualMin[i] > p.options->dual_feasibility_tolerance ? p.model->row_lower_[i]
                                                                        : p.model->row_upper_[i];
}
bool fractional(double x, double tol) { return std::fabs(x - std::round(x)) > tol; }
}  // namespace

// The tolerance of a side divided by a coefficient larger than 1 shrinks with it: the row's miss
// stays within the tolerance in the row's own units.
double HPresolve::sideTol(double scale) const { return primalFeasTol * std::min(1.0, std::fabs(scale)); }

bool HPresolve::rowCoefficientsIntegral(int row, double scale) const {
  // A stored coefficient is no zero however small its scaled value: 3 / -4e9 lies within the
  // tolerance of 0, and 3 x0 - 4e9 x1 = 5 would make x1 = (3 x0 - 5) / 4e9 an implied integer.
  // A scale below 1 shrinks the tolerance with it, which holds in the row's own units: in
  // 7e10 x0 - 69999999999 x1 = b the ratio 0.99999999998571 is 1 in units of x0, not of the row.
  const double tol = options->small_matrix_value * std::min(1.0, std::fabs(scale));
  for (const auto& nz : getRowVector(row)) {
    const double v = scale * nz.value();
    if (fractional(v, tol) || std::round(v) == 0) return false;
  }
  return true;
}

bool HPresolve::isImpliedInteger(int col) {
  bool ok = true;
  for (int e = colHead[col]; e != -1; e = colNext[e]) {
    const int i = slotRow[e];
    if (rowSize[i] < 2 || rowIntegerCount[i] + rowImpliedIntCount[i] < rowSize[i] - 1) {
      ok = false;
      continue;
    }
    const double L = effLower(*this, i), U = effUpper(*this, i);
    if (L == U) {
      const double s = 1.0 / slotValue[e];
      if (!fractional(L * s, sideTol(s)) && rowCoefficientsIntegral(i, s)) return true;
      ok = false;
    }
  }
  if (!ok) return false;
  const double l = model->col_lower_[col], u = model->col_upper_[col];
  const double smv = options->small_matrix_value;
  if (l != -kHgInf && fractional(l, smv)) return false;
  if (u != kHgInf && fractional(u, smv)) return false;
  for (int e = colHead[col]; e != -1; e = colNext[e]) {
    const int i = slotRow[e];
    const double s = 1.0 / slotValue[e];
    if (model->row_upper_[i] != kHgInf && fractional(model->row_upper_[i] * s, sideTol(s))) return false;
    if (model->row_lower_[i] != -kHgInf && fractional(model->row_lower_[i] * s, sideTol(s))) return false;
    if (!rowCoefficientsIntegral(i, s)) return false;
  }
  return true;
}

std::pair<bool, Result> HPresolve::isImpliedIntegral(int col) {
  bool ok = true;
  for (int e = colHead[col]; e != -1; e = colNext[e]) {
    const int i = slotRow[e];
    if (!(rowSize[i] > 1 && rowIntegerCount[i] >= rowSize[i])) {
      ok = false;
      continue;
    }
    const double L = effLower(*this, i), U = effUpper(*this, i);
    if (L == U) {
      const double s = 1.0 / slotValue[e];
      if (rowCoefficientsIntegral(i, s)) {
        if (fractional(L * s, sideTol(s))) return {false, Result::kPrimalInfeasible};
        return {true, Result::kOk};
      }
      ok = false;
    }
  }
  if (colHead[col] == -1) return {true, Result::kOk};
  if (!ok) return {false, Result::kOk};
  for (int e = colHead[col]; e != -1; e = colNext[e]) {
    const int i = slotRow[e];
    const double a = slotValue[e];
    const double s = 1.0 / a;
    if (!rowCoefficientsIntegral(i, s)) return {false, Result::kOk};
    if (model->row_upper_[i] != kHgInf) {
      const double U = floorSafe(std::fabs(s) * model->row_upper_[i] + sideTol(s)) * std::fabs(a);
      if (std::fabs(model->row_upper_[i] - U) > options->small_matrix_value) {
        model->row_upper_[i] = U;
        markChangedRow(i);
      }
    }
    if (model->row_lower_[i] != -kHgInf) {
      const double L = ceilSafe(std::fabs(s) * model->row_lower_[i] - sideTol(s)) * std::fabs(a);
      if (std::fabs(model->row_lower_[i] - L) > options->small_matrix_value) {
        model->row_lower_[i] = L;
        markChangedRow(i);
      }
    }
  }
  return {true, Result::kOk};
}

std::pair<bool, Result> HPresolve::convertImpliedInteger(int col, int row, bool skipInputChecks) {
  if (colRemoved[col]) return {false, Result::kOk};
  if (!skipInputChecks && (model->integrality_[col] != HgVarType::kContinuous || !isImpliedInteger(col)))
    return {false, Result::kOk};
  model->integrality_[col] = HgVarType::kImplicitInteger;
  if (row == -1) {
    for (int e = colHead[col]; e != -1; e = colNext[e]) ++rowImpliedIntCount[slotRow[e]];
  } else {
    ++rowImpliedIntCount[row];
  }
  const double l = model->col_lower_[col], u = model->col_upper_[col];
  Result r;
  if (u < l) {
    r = changeColUpper(col, u);
    if (r == Result::kOk) r = changeColLower(col, l);
  } else {
    r = changeColLower(col, l);
    if (r == Result::kOk) r = changeColUpper(col, u);
  }
  return {r == Result::kOk, r};
}

Result HPresolve::detectImpliedIntegers() {
  for (int col = 0; col < model->num_col_; ++col) {
    if (colRemoved[col] || model->integrality_[col] != HgVarType::kContinuous) continue;
    if (!isImpliedInteger(col)) continue;
    const auto res = convertImpliedInteger(col, -1, true);
    if (res.second != Result::kOk) return res.second;
  }
  return Result::kOk;
}

Result HPresolve::scaleMIP(HgPostsolveStack& postsolveStack) {
  for (int i = 0; i < model->num_row_; ++i) {
    if (rowRemoved[i] || rowSize[i] == 0 || rowSize[i] == rowIntegerCount[i] + rowImpliedIntCount[i]) continue;
    storeRow(i);
    double m = 0.0;
    for (int p : rowPositions)
      if (model->integrality_[slotCol[p]] == HgVarType::kContinuous) m = std::max(m, std::fabs(slotValue[p]));
    double s = std::exp2(std::round(-std::log2(m)));
    if (s == 1.0) continue;
    if (model->row_upper_[i] == kHgInf) s = -s;
    scaleStoredRow(i, s, false);
  }
  for (int j = 0; j < model->num_col_; ++j) {
    if (colRemoved[j] || colSize[j] == 0 || model->integrality_[j] != HgVarType::kContinuous) continue;
    const double m = getMaxAbsColVal(j);
    const double s = std::exp2(std::round(-std::log2(m)));
    if (s == 1.0) continue;
    const Result r = transformColumn(postsolveStack, j, s, 0.0);
    if (r != Result::kOk) return r;
  }
  return Result::kOk;
}

}  // namespace presolve
}  // namespace vavo
