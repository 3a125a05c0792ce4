// Implied column bounds, row-dual bounds and the integrality tests of the presolve.
#include <algorithm>
#include <cmath>

#include "vavo/presolve/HPresolve.hpp"
#include "vavo/presolve/HPresolveRulesUtil.hpp"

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
  return l == -kHgInf || implColLower[col] >= l - primalFeastol;
}
bool HPresolve::isUpperImplied(int col) const {
  const double u = model->col_upper_[col];
  return u == kHgInf || implColUpper[col] <= u + primalFeastol;
}
bool HPresolve::isImpliedFree(int col) const { return isLowerImplied(col) && isUpperImplied(col); }
bool HPresolve::isLowerStrictlyImplied(int col, const double* tol) const {
  const double l = model->col_lower_[col];
  const double t = tol ? *tol : primalFeastol;
  return l == -kHgInf || implColLower[col] > l + t;
}
bool HPresolve::isUpperStrictlyImplied(int col, const double* tol) const {
  const double u = model->col_upper_[col];
  const double t = tol ? *tol : primalFeastol;
  return u == kHgInf || implColUpper[col] < u - t;
}
// An implied bound y on a row's dual past its sign counts as the sign when the reduced costs it moves
// stay within the tolerance: beside 1e8 x2 a dual of 5e-8 shifts x2's reduced cost by 5, and the row
// of 1e8 x2 taken as an equation held x2 at 0.49999994 where 0.25 was optimal (-6.5 for -7.75).
bool HPresolve::rowDualSignImplied(int row, double y) const {
  const double dtol = options->dual_feasibility_tolerance;
  return y <= 0 || (y <= dtol && y * getMaxAbsRowVal(row) <= dtol);
}
bool HPresolve::isDualImpliedFree(int row) const {
  const double L = model->row_lower_[row], U = model->row_upper_[row];
  return L == U || (U != kHgInf && rowDualSignImplied(row, implRowDualUpper[row])) ||
         (L != -kHgInf && rowDualSignImplied(row, -implRowDualLower[row]));
}
bool HPresolve::isImpliedEquationAtLower(int row) const {
  return implRowDualLower[row] > options->dual_feasibility_tolerance;
}
bool HPresolve::isImpliedEquationAtUpper(int row) const {
  return implRowDualUpper[row] < -options->dual_feasibility_tolerance;
}
bool HPresolve::isRanged(int row) const {
  return model->row_lower_[row] != -kHgInf && model->row_upper_[row] != kHgInf;
}
// The sides are compared with the compensated activities: beside -2e11 a term of 1e-5 lies below the
// last place of the sum in double, yet decides 1e11 x0 + 1e-5 x1 >= -2e11 at x0 = -2.
bool HPresolve::isRedundant(int row) const {
  const HgLinearSumBounds& rb = rowActivityBounds;
  const double L = model->row_lower_[row], U = model->row_upper_[row];
  const bool lowerMet =
      L == -kHgInf || (rb.numInfSumLower[row] == 0 && (rb.sumLower[row] - L).value() >= -primalFeastol);
  const bool upperMet =
      U == kHgInf || (rb.numInfSumUpper[row] == 0 && (rb.sumUpper[row] - U).value() <= primalFeastol);
  return lowerMet && upperMet;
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
  if (gap > p.primalFeastol) return Result::kOk;
  if (gap > p.options->small_matrix_value && p.getMaxAbsColVal(col) * gap > p.primalFeastol) return Result::kOk;
  if (gap < -p.primalFeastol) return Result::kPrimalInfeasible;
  if (l == -kHgInf || l == kHgInf) return Result::kDualInfeasible;
  if (fixed) *fixed = true;
  return Result::kOk;
}
}  // namespace

Result HPresolve::checkColBounds(int col, bool* fixed) { return boundGap(*this, col, fixed); }

Result HPresolve::changeColLower(int col, double newLower) {
  const double old = model->col_lower_[col];
  if (model->integrality_[col] != HgVarType::kContinuous) {
    newLower = ceilSafe(newLower - primalFeastol);
    if (newLower == old) return Result::kOk;
  }
  model->col_lower_[col] = newLower;
  const Result r = boundGap(*this, col, nullptr);
  if (r != Result::kOk) return r;
  for (int e = colFirstSlot[col]; e != -1; e = nextInCol[e]) {
    rowActivityBounds.updatedVarLower(slotRow[e], col, slotValue[e], old);
    markChangedRow(slotRow[e]);
  }
  return Result::kOk;
}

Result HPresolve::changeColUpper(int col, double newUpper) {
  const double old = model->col_upper_[col];
  if (model->integrality_[col] != HgVarType::kContinuous) {
    newUpper = floorSafe(newUpper + primalFeastol);
    if (newUpper == old) return Result::kOk;
  }
  model->col_upper_[col] = newUpper;
  const Result r = boundGap(*this, col, nullptr);
  if (r != Result::kOk) return r;
  for (int e = colFirstSlot[col]; e != -1; e = nextInCol[e]) {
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
  const double old = rowDualUpper[row];
  rowDualUpper[row] = newUpper;
  for (const auto& nz : getRowVector(row)) {
    colDualActivityBounds.updatedVarUpper(nz.index(), row, nz.value(), old);
    markChangedCol(nz.index());
  }
  if (newUpper > old) forgetDualBoundsDerivedThroughRow(row);
}

void HPresolve::changeRowDualLower(int row, double newLower) {
  const double old = rowDualLower[row];
  rowDualLower[row] = newLower;
  for (const auto& nz : getRowVector(row)) {
    colDualActivityBounds.updatedVarLower(nz.index(), row, nz.value(), old);
    markChangedCol(nz.index());
  }
  if (newLower < old) forgetDualBoundsDerivedThroughRow(row);
}

// A row's dual bound given up (the row became an equation, or its sign is taken as implied) leaves
// the implied dual bounds that other rows drew from its columns without ground: each was derived
// with this bound. Kept, two rows could each become an equation on the other's bound (x + y >= -5.5
// and x + y <= -4.5 as two equations: an unbounded MIP answered infeasible).
void HPresolve::forgetDualBoundsDerivedThroughRow(int row) {
  std::vector<int> cols;
  for (const auto& nz : getRowVector(row)) cols.push_back(nz.index());
  for (int col : cols) resetRowDualImpliedBoundsDerivedFromCol(col);
}

void HPresolve::changeImplColLower(int col, double newLower, int originRow) {
  const double old = implColLower[col];
  const int oldSrc = colLowerSource[col];
  const double l = model->col_lower_[col], u = model->col_upper_[col];
  if (old <= l + primalFeastol && newLower > l + primalFeastol) markChangedCol(col);
  const bool newImpliedFree = (u == kHgInf || implColUpper[col] <= u + primalFeastol) && old < l - primalFeastol &&
                              newLower >= l - primalFeastol;
  if (originRow != oldSrc) {
    if (oldSrc != -1 && colUpperSource[col] != oldSrc) colsBoundedByRow[oldSrc].erase(col);
    if (originRow != -1) colsBoundedByRow[originRow].insert(col);
    colLowerSource[col] = originRow;
  }
  implColLower[col] = newLower;
  if (!newImpliedFree && l >= std::max(newLower, old)) return;
  for (int e = colFirstSlot[col]; e != -1; e = nextInCol[e]) {
    const int i = slotRow[e];
    rowActivityBounds.updatedImplVarLower(i, col, slotValue[e], old, oldSrc);
    if (newImpliedFree && isDualImpliedFree(i)) substitutionCandidates.emplace_back(i, col);
    markChangedRow(i);
  }
}

void HPresolve::changeImplColUpper(int col, double newUpper, int originRow) {
  const double old = implColUpper[col];
  const int oldSrc = colUpperSource[col];
  const double l = model->col_lower_[col], u = model->col_upper_[col];
  if (old >= u - primalFeastol && newUpper < u - primalFeastol) markChangedCol(col);
  const bool newImpliedFree = (l == -kHgInf || implColLower[col] >= l - primalFeastol) && old > u + primalFeastol &&
                              newUpper <= u + primalFeastol;
  if (originRow != oldSrc) {
    if (oldSrc != -1 && colLowerSource[col] != oldSrc) colsBoundedByRow[oldSrc].erase(col);
    if (originRow != -1) colsBoundedByRow[originRow].insert(col);
    colUpperSource[col] = originRow;
  }
  implColUpper[col] = newUpper;
  if (!newImpliedFree && u <= std::min(newUpper, old)) return;
  for (int e = colFirstSlot[col]; e != -1; e = nextInCol[e]) {
    const int i = slotRow[e];
    rowActivityBounds.updatedImplVarUpper(i, col, slotValue[e], old, oldSrc);
    if (newImpliedFree && isDualImpliedFree(i)) substitutionCandidates.emplace_back(i, col);
    markChangedRow(i);
  }
}

void HPresolve::changeImplRowDualLower(int row, double newLower, int originCol) {
  const double dtol = options->dual_feasibility_tolerance;
  const double old = implRowDualLower[row];
  const int oldSrc = rowDualLowerSource[row];
  if (old <= dtol && newLower > dtol) markChangedRow(row);
  const bool newDualImpliedFree = !isDualImpliedFree(row) && std::fabs(rowDualLower[row]) != kHgInf &&
                                  !rowDualSignImplied(row, rowDualLower[row] - old) &&
                                  rowDualSignImplied(row, rowDualLower[row] - newLower);
  if (originCol != oldSrc) {
    if (oldSrc != -1 && rowDualUpperSource[row] != oldSrc) rowDualsBoundedByCol[oldSrc].erase(row);
    if (originCol != -1) rowDualsBoundedByCol[originCol].insert(row);
    rowDualLowerSource[row] = originCol;
  }
  implRowDualLower[row] = newLower;
  if (!newDualImpliedFree && rowDualLower[row] >= std::max(newLower, old)) return;
  for (const auto& nz : getRowVector(row)) {
    const int j = nz.index();
    colDualActivityBounds.updatedImplVarLower(j, row, nz.value(), old, oldSrc);
    markChangedCol(j);
    if (newDualImpliedFree && isImpliedFree(j)) substitutionCandidates.emplace_back(row, j);
  }
}

void HPresolve::changeImplRowDualUpper(int row, double newUpper, int originCol) {
  const double dtol = options->dual_feasibility_tolerance;
  const double old = implRowDualUpper[row];
  const int oldSrc = rowDualUpperSource[row];
  if (old >= -dtol && newUpper < -dtol) markChangedRow(row);
  const bool newDualImpliedFree = !isDualImpliedFree(row) && std::fabs(rowDualUpper[row]) != kHgInf &&
                                  !rowDualSignImplied(row, old - rowDualUpper[row]) &&
                                  rowDualSignImplied(row, newUpper - rowDualUpper[row]);
  if (originCol != oldSrc) {
    if (oldSrc != -1 && rowDualLowerSource[row] != oldSrc) rowDualsBoundedByCol[oldSrc].erase(row);
    if (originCol != -1) rowDualsBoundedByCol[originCol].insert(row);
    rowDualUpperSource[row] = originCol;
  }
  implRowDualUpper[row] = newUpper;
  if (!newDualImpliedFree && rowDualUpper[row] <= std::min(newUpper, old)) return;
  for (const auto& nz : getRowVector(row)) {
    const int j = nz.index();
    colDualActivityBounds.updatedImplVarUpper(j, row, nz.value(), old, oldSrc);
    markChangedCol(j);
    if (newDualImpliedFree && isImpliedFree(j)) substitutionCandidates.emplace_back(row, j);
  }
}

void HPresolve::resetColImpliedBounds(int col, int row) {
  if (colDeleted[col]) {
    if (row != -1 && !rowDeleted[row]) colsBoundedByRow[row].erase(col);
    return;
  }
  if (colLowerSource[col] != -1 && (row == -1 || row == colLowerSource[col])) changeImplColLower(col, -kHgInf, -1);
  if (colUpperSource[col] != -1 && (row == -1 || row == colUpperSource[col])) changeImplColUpper(col, kHgInf, -1);
}

void HPresolve::resetRowDualImpliedBounds(int row, int col) {
  if (rowDeleted[row]) {
    if (col != -1 && !colDeleted[col]) rowDualsBoundedByCol[col].erase(row);
    return;
  }
  if (rowDualLowerSource[row] != -1 && (col == -1 || col == rowDualLowerSource[row]))
    changeImplRowDualLower(row, -kHgInf, -1);
  if (rowDualUpperSource[row] != -1 && (col == -1 || col == rowDualUpperSource[row]))
    changeImplRowDualUpper(row, kHgInf, -1);
}

void HPresolve::resetColImpliedBoundsDerivedFromRow(int row) {
  if (colsBoundedByRow[row].empty()) return;
  std::set<int> cols;
  cols.swap(colsBoundedByRow[row]);
  for (int col : cols) resetColImpliedBounds(col, row);
}

void HPresolve::resetRowDualImpliedBoundsDerivedFromCol(int col) {
  if (rowDualsBoundedByCol[col].empty()) return;
  std::set<int> rows;
  rows.swap(rowDualsBoundedByCol[col]);
  for (int row : rows) resetRowDualImpliedBounds(row, col);
}

bool HPresolve::zeroRowActivityFeasible() const {
  for (int i = 0; i < model->num_row_; ++i)
    if (model->row_lower_[i] > primalFeastol || model->row_upper_[i] < -primalFeastol) return false;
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
  } else if (U != kHgInf && rowDualSignImplied(row, implRowDualUpper[row]) &&
             (L == -kHgInf || implRowDualLower[row] <= 0)) {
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
  return p.implRowDualUpper[i] < -p.options->dual_feasibility_tolerance ? p.model->row_upper_[i]
                                                                         : p.model->row_lower_[i];
}
double effUpper(const HPresolve& p, int i) {
  return p.implRowDualLower[i] > p.options->dual_feasibility_tolerance ? p.model->row_lower_[i]
                                                                        : p.model->row_upper_[i];
}
bool fractional(double x, double tol) { return std::fabs(x - std::round(x)) > tol; }
}  // namespace

// The tolerance of a side divided by a coefficient larger than 1 shrinks with it: the row's miss
// stays within the tolerance in the row's own units.
double HPresolve::sideTol(double scale) const { return primalFeastol * std::min(1.0, std::fabs(scale)); }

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

bool HPresolve::rowMakesIntegral(int row, double a) const {
  if (rowsizeInteger[row] < rowsize[row]) return false;
  const double s = 1.0 / a;
  if (model->row_upper_[row] != kHgInf && fractional(model->row_upper_[row] * s, sideTol(s))) return false;
  if (model->row_lower_[row] != -kHgInf && fractional(model->row_lower_[row] * s, sideTol(s))) return false;
  return rowCoefficientsIntegral(row, s);
}

bool HPresolve::isImpliedInteger(int col) {
  bool ok = true;
  for (int e = colFirstSlot[col]; e != -1; e = nextInCol[e]) {
    const int i = slotRow[e];
    if (rowsize[i] < 2 || rowsizeInteger[i] + rowsizeImplInt[i] < rowsize[i] - 1) {
      ok = false;
      continue;
    }
    const double L = effLower(*this, i), U = effUpper(*this, i);
    if (L == U) {
      const double a = slotValue[e], s = 1.0 / a;
      // The side is a multiple of the coefficient up to its own rounding, not within the tolerance:
      // -x1 + x3 + x5 = 1e-6 lets x5 take 1.000001, as an integer x5 met the row by the tolerance
      // alone, the bounds that followed from it used that up and the model was called infeasible.
      // What the side took in counts against it: x + w = 2 + 2^-15 read 2 once terms of 4.3e11 had moved
      // in, and x, made integral, went from 1 + 2^-15 up to 2, which left w = 0 where 1 is the optimum.
      const double k = std::round(L * s);
      const double miss = std::fabs(std::fma(-k, a, L)) + sideLost[i];
      if (miss <= rules::roundingOf(std::max(std::fabs(L), std::fabs(k * a))) && rowCoefficientsIntegral(i, s))
        return true;
      ok = false;
    }
  }
  if (!ok) return false;
  const double l = model->col_lower_[col], u = model->col_upper_[col];
  const double smv = options->small_matrix_value;
  if (l != -kHgInf && fractional(l, smv)) return false;
  if (u != kHgInf && fractional(u, smv)) return false;
  for (int e = colFirstSlot[col]; e != -1; e = nextInCol[e]) {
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
  for (int e = colFirstSlot[col]; e != -1; e = nextInCol[e]) {
    const int i = slotRow[e];
    if (!(rowsize[i] > 1 && rowsizeInteger[i] >= rowsize[i])) {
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
  if (colFirstSlot[col] == -1) return {true, Result::kOk};
  if (!ok) return {false, Result::kOk};
  for (int e = colFirstSlot[col]; e != -1; e = nextInCol[e]) {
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
  if (colDeleted[col]) return {false, Result::kOk};
  if (!skipInputChecks && (model->integrality_[col] != HgVarType::kContinuous || !isImpliedInteger(col)))
    return {false, Result::kOk};
  model->integrality_[col] = HgVarType::kImplicitInteger;
  if (row == -1) {
    for (int e = colFirstSlot[col]; e != -1; e = nextInCol[e]) ++rowsizeImplInt[slotRow[e]];
  } else {
    ++rowsizeImplInt[row];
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
    if (colDeleted[col] || model->integrality_[col] != HgVarType::kContinuous) continue;
    if (!isImpliedInteger(col)) continue;
    const auto res = convertImpliedInteger(col, -1, true);
    if (res.second != Result::kOk) return res.second;
  }
  return Result::kOk;
}

Result HPresolve::scaleMIP(HgPostsolveStack& postsolveStack) {
  for (int i = 0; i < model->num_row_; ++i) {
    if (rowDeleted[i] || rowsize[i] == 0 || rowsize[i] == rowsizeInteger[i] + rowsizeImplInt[i]) continue;
    storeRow(i);
    double m = 0.0, largest = 0.0, smallest = kHgInf;
    for (int p : storedRowSlots) {
      const double a = std::fabs(slotValue[p]);
      largest = std::max(largest, a);
      smallest = std::min(smallest, a);
      if (model->integrality_[slotCol[p]] == HgVarType::kContinuous) m = std::max(m, a);
    }
    double s = std::exp2(std::round(-std::log2(m)));
    // The scaled row stays within what the LP takes: a tiny continuous term beside integer terms of
    // 1e10 would otherwise lift them to the matrix limit, where the LP refuses the relaxation.
    while (s > 1.0 && largest * s >= options->large_matrix_value) s *= 0.5;
    while (s < 1.0 && smallest * s <= options->small_matrix_value) s *= 2.0;
    if (s == 1.0) continue;
    if (model->row_upper_[i] == kHgInf) s = -s;
    scaleStoredRow(i, s, false);
  }
  for (int j = 0; j < model->num_col_; ++j) {
    if (colDeleted[j] || colsize[j] == 0 || model->integrality_[j] != HgVarType::kContinuous) continue;
    const double m = getMaxAbsColVal(j);
    double smallest = kHgInf;
    for (int e = colFirstSlot[j]; e != -1; e = nextInCol[e]) smallest = std::min(smallest, std::fabs(slotValue[e]));
    double s = std::exp2(std::round(-std::log2(m)));
    // The scaled column keeps its small entries above the values the LP drops: 5e11 x4 beside x4
    // scaled by 2^-33 left x4's entry of 1 in another row at 1.2e-10, and the relaxation lost that row's x4.
    while (s < 1.0 && smallest * s <= options->small_matrix_value) s *= 2.0;
    // Its cost stays above the dual tolerance: 4 x2 with x2 scaled by 2^-29 cost 7.5e-9 a unit, which
    // the LP read as zero, and it stopped at x2's other bound, 10 above the optimum.
    const double cost = std::fabs(model->col_cost_[j]);
    while (s < 1.0 && cost != 0.0 && cost * s <= options->dual_feasibility_tolerance) s *= 2.0;
    if (s == 1.0) continue;
    const Result r = transformColumn(postsolveStack, j, s, 0.0);
    if (r != Result::kOk) return r;
  }
  return Result::kOk;
}

}  // namespace presolve
}  // namespace vavo
