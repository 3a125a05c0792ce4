// Row reductions of HPresolve: the per-row rules, singleton rows, doubleton equations, slack
// removal, inequality strengthening and dependent equations.
#include <algorithm>
#include <cmath>
#include <vector>

#include "vavo/presolve/HPresolveRulesUtil.hpp"
#include "vavo/util/HgSparseMatrix.hpp"
#include "vavo/util/ZErevor.hpp"

namespace vavo {
namespace presolve {

using namespace rules;

HPresolve::Result HPresolve::removeRowIfRedundant(HgPostsolveStack& postsolve_stack, int row) {
  if (!isRedundant(row)) return Result::kOk;
  const int rule = rowsize[row] == 0 ? kRuleEmptyRow : kRuleRedundantRow;
  HPRESOLVE_LOG_START(logging_on, rule);
  postsolve_stack.recordRedundantRow(row);
  markRowDeleted(row);
  getRowPositions(row, storedRowSlots);
  for (int pos : storedRowSlots) unlink(pos);
  HPRESOLVE_LOG_STOP(logging_on, rule);
  return checkLimits(postsolve_stack);
}

// The row now holds as an equation: the singleton column that implied its dual bound drops the
// bound that the row implies anyway.
HPresolve::Result HPresolve::relaxSingletonColBound(int col) {
  if (col < 0 || colsize[col] != 1) return Result::kOk;
  // The dual bound came from this column only with the bound implied to within the tolerance
  // (a singleton's dual side needs no margin), so the bound it keeps at that level can go.
  if (model->col_cost_[col] > 0) {
    if (model->col_lower_[col] > implColLower[col] - primalFeastol) return changeColLower(col, -kHgInf);
  } else if (model->col_upper_[col] < implColUpper[col] + primalFeastol) {
    return changeColUpper(col, kHgInf);
  }
  return Result::kOk;
}

HPresolve::Result HPresolve::tightenIntegerCoefficients(HgPostsolveStack&, int row, double& rhs, int direction,
                                                        double slack) {
  HgCDouble b = rhs;
  for (int pos : storedRowSlots) {
    const int j = slotCol[pos];
    if (model->integrality_[j] == HgVarType::kContinuous) continue;
    const double a = slotValue[pos];
    if (direction * a > slack + primalFeastol) {
      const double delta = direction * slack - a;
      const double ub = rowActivityBounds.getImplVarUpper(row, j);
      addToMatrix(row, j, delta);
      b += delta * ub;
    } else if (direction * a < -(slack + primalFeastol)) {
      const double delta = -direction * slack - a;
      const double lb = rowActivityBounds.getImplVarLower(row, j);
      addToMatrix(row, j, delta);
      b += delta * lb;
    }
  }
  rhs = b.value();
  return Result::kOk;
}

HPresolve::Result HPresolve::checkForcingRow(HgPostsolveStack& postsolve_stack, int row, int direction, double rhs,
                                             double activity, double ratio, RowType rowType) {
  if (isMinusInf(direction * rhs) || isPlusInf(direction * activity)) return Result::kOk;
  // The side against the compensated sum: rounded to double, 1e11 x4 + 1e-5 x3 at its least lost the
  // 1.5e-6 that lets x3 move, and x3 was forced to its bound.
  const HgCDouble& exact = direction > 0 ? rowActivityBounds.sumUpperOrig[row] : rowActivityBounds.sumLowerOrig[row];
  if (std::fabs((HgCDouble(rhs) - exact).value()) > primalFeastol / ratio) return Result::kOk;
  int count = 0;
  for (int pos : storedRowSlots) {
    const int j = slotCol[pos];
    if (direction * slotValue[pos] > 0) {
      if (implColUpper[j] >= model->col_upper_[j]) count++;
    } else if (model->col_lower_[j] >= implColLower[j]) {
      count++;
    }
  }
  if (count != rowsize[row]) return Result::kOk;

  HPRESOLVE_LOG_START(logging_on, kRuleForcingRow);
  postsolve_stack.recordForcingRow(row, rhs, rowType, getStoredRow());
  markRowDeleted(row);
  // Fixing unlinks the row's slots: walk a copy.
  const std::vector<int> positions = storedRowSlots;
  for (int pos : positions) {
    const int j = slotCol[pos];
    if (colDeleted[j]) continue;
    if (direction * slotValue[pos] > 0)
      HPRESOLVE_RULE_CHECK(fixColToUpper(postsolve_stack, j));
    else
      HPRESOLVE_RULE_CHECK(fixColToLower(postsolve_stack, j));
  }
  postsolve_stack.recordRedundantRow(row);
  HPRESOLVE_RULE_CHECK(removeRowSingletons(postsolve_stack));
  HPRESOLVE_LOG_STOP(logging_on, kRuleForcingRow);
  return checkLimits(postsolve_stack);
}

double HPresolve::sideRounding(int row, bool withLost) const {
  const double L = model->row_lower_[row], U = model->row_upper_[row];
  const double side = std::max(std::isfinite(L) ? std::fabs(L) : 0.0, std::isfinite(U) ? std::fabs(U) : 0.0);
  const double r = (side > 0.0 ? 2.0 * std::ldexp(1.0, std::ilogb(side) - 52) : 0.0) + (withLost ? sideLost[row] : 0.0);
  if (r < primalFeastol) return 0.0;
  auto exactSide = [](double v) { return !std::isfinite(v) || (v == std::trunc(v) && std::fabs(v) <= 0x1p53); };
  if (!isMip() || !exactSide(L) || !exactSide(U)) return r;
  for (const auto& nz : getRowVector(row))
    if (model->integrality_[nz.index()] != HgVarType::kInteger || nz.value() != std::trunc(nz.value())) return r;
  return 0.0;
}

void HPresolve::addToSides(int row, double term, double lostInTerm) {
  double lost = 0.0;
  for (double* side : {&model->row_lower_[row], &model->row_upper_[row]}) {
    if (!std::isfinite(*side)) continue;
    double s, e;
    HgCDouble::twoSum(s, e, *side, term);
    *side = s;
    lost = std::max(lost, std::fabs(e));
  }
  sideLost[row] += lost + std::fabs(lostInTerm);
}

HPresolve::Result HPresolve::rowPresolve(HgPostsolveStack& postsolve_stack, int row) {
  const double eps = primalFeastol;
  const double dualTol = options->dual_feasibility_tolerance;
  double L = model->row_lower_[row], U = model->row_upper_[row];

  // Infeasible only beyond the rounding of the row's side (and what it took in) too: 3e10 x0 + 1e-5 x1 >=
  // 1.2e11 + 1.5e-5 is met at x0 = 4, x1 = 1 within the side's last bits, and presolve called the model
  // infeasible.
  if (rowActivityBounds.getSumLower(row) > U + eps &&
      rowActivityBounds.getSumLower(row) > U + eps + sideRounding(row, true))
    return Result::kPrimalInfeasible;
  if (rowActivityBounds.getSumUpper(row) < L - eps &&
      rowActivityBounds.getSumUpper(row) < L - eps - sideRounding(row, true))
    return Result::kPrimalInfeasible;

  if (rowsize[row] == 1) return singletonRow(postsolve_stack, row);

  HPRESOLVE_RULE_CHECK(removeRowIfRedundant(postsolve_stack, row));
  if (rowDeleted[row]) return Result::kOk;

  if (rowsizeInteger[row] != 0 || rowsizeImplInt[row] != 0) {
    std::vector<int> positions;
    for (auto it = getRowVector(row).begin(), end = getRowVector(row).end(); it != end; ++it)
      positions.push_back(it.position());
    for (int pos : positions) {
      const int j = slotCol[pos];
      if (model->integrality_[j] == HgVarType::kContinuous) continue;
      if (model->col_upper_[j] != model->col_lower_[j] + 1) continue;
      const double a = slotValue[pos];
      // The activity against the side in compensated sums: rounded to double, 999999999 x0 - 1e-5 at its
      // greatest lost 6e-8, which at a tolerance of 1e-10 fixed x0 = 1 beside the side -1e-5 it meets at 0.
      // The side is known only to within what it took in: x + w = 1 exactly over integers read 1 - 3e-5
      // once terms of 4.3e11 had moved in, which took x <= 0 and w <= 0, and the model for infeasible.
      const HgLinearSumBounds& rb = rowActivityBounds;
      const double tol = eps + sideLost[row];
      double w = std::fabs(a) * (model->col_upper_[j] - model->col_lower_[j]);
      if (!isMinusInf(L) && rb.numInfSumUpperOrig[row] == 0 && (rb.sumUpperOrig[row] - w - L).value() < -tol) {
        HPRESOLVE_RULE_CHECK(a > 0 ? changeColLower(j, model->col_lower_[j] + 1)
                                   : changeColUpper(j, model->col_upper_[j] - 1));
      }
      w = std::fabs(a) * (model->col_upper_[j] - model->col_lower_[j]);
      if (!isPlusInf(U) && rb.numInfSumLowerOrig[row] == 0 && (rb.sumLowerOrig[row] + w - U).value() > tol) {
        HPRESOLVE_RULE_CHECK(a < 0 ? changeColLower(j, model->col_lower_[j] + 1)
                                   : changeColUpper(j, model->col_upper_[j] - 1));
      }
    }
    HPRESOLVE_RULE_CHECK(removeRowIfRedundant(postsolve_stack, row));
    if (rowDeleted[row]) return Result::kOk;
  }

  // An inequality whose dual is implied nonzero is active at one side: it becomes an equation there.
  const double origL = model->row_lower_[row], origU = model->row_upper_[row];
  if (origL != origU) {
    if (implRowDualLower[row] > dualTol) {
      model->row_upper_[row] = model->row_lower_[row];
      changeRowDualLower(row, -kHgInf);
      if (!isMip()) HPRESOLVE_RULE_CHECK(relaxSingletonColBound(rowDualLowerSource[row]));
    } else if (implRowDualUpper[row] < -dualTol) {
      model->row_lower_[row] = model->row_upper_[row];
      changeRowDualUpper(row, kHgInf);
      if (!isMip()) HPRESOLVE_RULE_CHECK(relaxSingletonColBound(rowDualUpperSource[row]));
    }
  }
  if (rowDeleted[row]) return Result::kOk;
  L = model->row_lower_[row];
  U = model->row_upper_[row];
  const RowType rowType = origL == origU         ? RowType::kEquality
                          : !isPlusInf(origU) ? RowType::kLessEqual
                                              : RowType::kGreaterEqual;

  if (rowsize[row] == 2 && L == U && HPRESOLVE_RULE_ALLOWED(kRuleDoubletonEquation))
    return doubletonEq(postsolve_stack, row, rowType);

  if ((rowsizeInteger[row] != 0 || rowsizeImplInt[row] != 0) && L == U) {
    bool removed = false;
    HPRESOLVE_RULE_CHECK(substituteBinaryDeterminedEquation(postsolve_stack, row, removed));
    if (removed || rowDeleted[row]) return Result::kOk;
    if (rowsizeInteger[row] + rowsizeImplInt[row] >= rowsize[row] - 1)
      HPRESOLVE_RULE_CHECK(scaleIntegralEquation(postsolve_stack, row));
    if (rowDeleted[row]) return Result::kOk;
  }

  if ((rowsizeInteger[row] != 0 || rowsizeImplInt[row] != 0) && L != U) {
    getRowPositions(row, storedRowSlots);
    if (rowsizeInteger[row] + rowsizeImplInt[row] == rowsize[row]) {
      HPRESOLVE_RULE_CHECK(roundIntegerInequality(row));
      HPRESOLVE_RULE_CHECK(removeRowIfRedundant(postsolve_stack, row));
      if (rowDeleted[row]) return Result::kOk;
      getRowPositions(row, storedRowSlots);
      L = model->row_lower_[row];
      U = model->row_upper_[row];
    }
    // A row of integer columns with integer coefficients and side keeps them: a slack that is no
    // integer comes from implied bounds that give way by a tolerance (49999997000.3 in
    // -x0 + 5e10 x1 - 50000000003 x2 - 2 x3 >= -150000000002), and coefficients tightened by it carry
    // the fraction into every later step.
    const bool integralRow =
        rowsizeInteger[row] + rowsizeImplInt[row] == rowsize[row] && rowCoefficientsIntegral(row, 1.0);
    auto keepsIntegers = [&](double slack, double side) {
      return !integralRow || side != std::round(side) || std::fabs(slack - std::round(slack)) <= eps;
    };
    // Elsewhere the tightened coefficients and side are rounded, and beside terms of 1e12 (a unit in the
    // last place of 2.4e-4) the rounding outweighs the tolerance: 3e11 x0 + 1e-5 x2 <= 900000000003 became
    // 299999999997 x0 + 1e-5 x2 <= 899999999991, which cuts off x0 = 3, x2 = 1.
    // A tightened coefficient is the slack, made as a + (slack - a): beside a term of 1e5 a slack of 1e-6
    // keeps only five digits, and 1e5 x1 - x4 >= -0.999999 became 9.99993e-7 x1 - 1e-6 x4 >= 0, which
    // read x4 <= 0.999993 and fixed x4 = 0 (20 where x1 = x4 = 1 meets every row exactly).
    auto tightens = [&](double activity, double slack, double side) {
      if (!keepsIntegers(slack, side)) return false;
      if (integralRow && side == std::round(side) && std::fabs(activity) < 0x1p52) return true;
      return roundingNegligible(row, std::fabs(slack));
    };
    const double maxAct = rowActivityBounds.getSumUpper(row);
    if (isMinusInf(L) && isFinite(maxAct)) {
      const double slack = (HgCDouble(maxAct) - U).value();
      double rhs = U;
      if (tightens(maxAct, slack, U))
        HPRESOLVE_RULE_CHECK(tightenIntegerCoefficients(postsolve_stack, row, rhs, 1, slack));
      model->row_upper_[row] = rhs;
    }
    const double minAct = rowActivityBounds.getSumLower(row);
    if (isPlusInf(model->row_upper_[row]) && isFinite(minAct)) {
      getRowPositions(row, storedRowSlots);
      const double slack = (HgCDouble(model->row_lower_[row]) - minAct).value();
      double rhs = model->row_lower_[row];
      if (tightens(minAct, slack, rhs))
        HPRESOLVE_RULE_CHECK(tightenIntegerCoefficients(postsolve_stack, row, rhs, -1, slack));
      model->row_lower_[row] = rhs;
    }
  }

  if (HPRESOLVE_RULE_ALLOWED(kRuleForcingRow) && rowsize[row] > 0) {
    getRowPositions(row, storedRowSlots);
    double maxAbs = 0.0, minAbs = kHgInf;
    for (int pos : storedRowSlots) {
      maxAbs = std::max(maxAbs, std::fabs(slotValue[pos]));
      minAbs = std::min(minAbs, std::fabs(slotValue[pos]));
    }
    // The slack a forcing row may leave lets a column move by the slack over its coefficient, farther than
    // the slack where that is below 1 (4e-5 x - 2e-5 y >= 4.99995e-5 left 5e-10, room for y to move by
    // 2.5e-5, and y forced to its bound broke 1e9 y >= -500000001.00001: 20 on a feasible model).
    const double ratio = cdiv(HgCDouble(maxAbs), minAbs).value() / std::min(1.0, minAbs);
    HPRESOLVE_RULE_CHECK(checkForcingRow(postsolve_stack, row, 1, model->row_lower_[row],
                                         rowActivityBounds.getSumUpperOrig(row), ratio, RowType::kGreaterEqual));
    if (rowDeleted[row]) return Result::kOk;
    HPRESOLVE_RULE_CHECK(checkForcingRow(postsolve_stack, row, -1, model->row_upper_[row],
                                         rowActivityBounds.getSumLowerOrig(row), ratio, RowType::kLessEqual));
    if (rowDeleted[row]) return Result::kOk;
  }

  HPRESOLVE_RULE_CHECK(updateColImpliedBounds(row));
  if (rowDeleted[row]) return Result::kOk;
  extractVarBounds(row);
  return checkLimits(postsolve_stack);
}

HPresolve::Result HPresolve::singletonRow(HgPostsolveStack& postsolve_stack, int row) {
  const int pos = rowTreeRoot[row];
  const int col = slotCol[pos];
  const double a = slotValue[pos];
  const bool integral = model->integrality_[col] != HgVarType::kContinuous;
  // The bounds a row of one term gives keep the rounding of its side (the row's tolerance in its units).
  // An integer column's bound is rounded to a whole unit, so it keeps what the side took in as terms moved
  // into it too: terms of 4.3e11 moved in as x0, x1, x2 were shifted and fixed left x3 <= 0.99990845 where
  // 1 is exact, and x3 <= 0 cut the optimum off. A continuous column's bound is off by that only within
  // the rounding of the row's own terms.
  const double widen = sideRounding(row, integral);
  const double L = model->row_lower_[row] - widen, U = model->row_upper_[row] + widen;
  const double l = model->col_lower_[col], u = model->col_upper_[col];
  const double eps = primalFeastol;

  HPRESOLVE_LOG_START(logging_on, kRuleSingletonRow);
  markRowDeleted(row);
  unlink(pos);

  const bool redundant =
      a > 0 ? (U + eps >= a * u && a * l >= L - eps) : (U + eps >= a * l && a * u >= L - eps);
  if (redundant) {
    postsolve_stack.recordRedundantRow(row);
    HPRESOLVE_LOG_STOP(logging_on, kRuleSingletonRow);
    return checkLimits(postsolve_stack);
  }

  double newLower, newUpper;
  if (a > 0) {
    newUpper = isPlusInf(U) ? kHgInf : U / a;
    newLower = isMinusInf(L) ? -kHgInf : L / a;
  } else {
    newLower = isPlusInf(U) ? -kHgInf : U / a;
    newUpper = isMinusInf(L) ? kHgInf : L / a;
  }
  const double t = std::fabs(a) > 1 ? eps / std::fabs(a) : eps;
  bool lowerTightened = newLower > l + t;
  bool upperTightened = newUpper < u - t;
  // An integral column's new bound rounds within the rounding of the row's term at that bound too:
  // x3 out of 3e8 x2 - 30 x3 = 300000248.3349808 into r0 (x3's coefficient 6000) leaves
  // 59999993000 x2 = 59999992999.999992, a rounding unit of the side below x2 = 1, which floored to 0.
  // A quotient on an integer needs no such allowance (rounding only ever moved it outwards), and a
  // rounded bound never loosens the column's own: near 2^52 the allowance is 16 units, and -x0 in
  // [-(2^52 + 2), -(2^52 + 1)] widened x0's box [2^52, 2^52 + 4] to [2^52 - 4, 2^52 + 5].
  auto roundingAt = [&](double bound) {
    return bound == std::round(bound) ? t : std::max(t, roundingOf(std::fabs(bound)));
  };
  if (lowerTightened && integral) {
    newLower = std::ceil(newLower - roundingAt(newLower));
    lowerTightened = newLower > l;
  }
  if (!lowerTightened) newLower = l;
  if (upperTightened && integral) {
    newUpper = std::floor(newUpper + roundingAt(newUpper));
    upperTightened = newUpper < u;
  }
  if (!upperTightened) newUpper = u;

  if (newUpper <= newLower + eps) {
    // Bounds that cross by less than what the side took in are no proof on a continuous column either:
    // x0 fixed at 3 in 143064514024.99832 x0 + x1 + x2 <= 429193542075.995 and x1 at 1.00002 left
    // x2's bound below its lower bound 0 where 1.05e-5 is exact; the column is then fixed at its own bound.
    const double lostHere = integral ? 0.0 : sideLost[row] / std::fabs(a);
    if (newUpper < newLower - eps - lostHere) return Result::kPrimalInfeasible;
    const bool equal = newUpper < newLower ||
                       (newUpper > newLower &&
                        eps >= (newUpper - newLower) * std::max(getMaxAbsColVal(col), std::fabs(a)));
    if (equal) {
      if (lowerTightened && upperTightened) {
        const double mid = 0.5 * (newLower + newUpper);
        newLower = newUpper = mid;
        lowerTightened = l < mid;
        upperTightened = u > mid;
      } else if (!lowerTightened) {
        newLower = newUpper = l;
        upperTightened = u > l;
      } else {
        newLower = newUpper = u;
        lowerTightened = l < u;
        upperTightened = false;
      }
    }
  }

  postsolve_stack.recordSingletonRow(row, col, a, lowerTightened, upperTightened);
  if (lowerTightened) HPRESOLVE_RULE_CHECK(changeColLower(col, newLower));
  if (newLower != newUpper && upperTightened) HPRESOLVE_RULE_CHECK(changeColUpper(col, newUpper));
  if (newLower == newUpper && !colDeleted[col]) {
    postsolve_stack.removedFixedCol(col, newLower, model->col_cost_[col], getColumnVector(col));
    removeFixedCol(col, newLower);
  }
  if (colDeleted[col] || colsize[col] != 0) {
    HPRESOLVE_LOG_STOP(logging_on, kRuleSingletonRow);
    return checkLimits(postsolve_stack);
  }
  HPRESOLVE_RULE_CHECK(emptyCol(postsolve_stack, col));
  HPRESOLVE_LOG_STOP(logging_on, kRuleSingletonRow);
  return Result::kOk;
}

HPresolve::Result HPresolve::doubletonEq(HgPostsolveStack& postsolve_stack, int row, RowType rowType) {
  const int root = rowTreeRoot[row];
  const int second = rightInRow[root] != -1 ? rightInRow[root] : leftInRow[root];
  int substCol = slotCol[root], keptCol = slotCol[second];
  double b = slotValue[root], d = slotValue[second];
  const double smallVal = options->small_matrix_value;
  const double eps = primalFeastol;
  auto swapRoles = [&]() {
    std::swap(substCol, keptCol);
    std::swap(b, d);
  };
  auto isInt = [&](int c) { return model->integrality_[c] == HgVarType::kInteger; };

  HPRESOLVE_LOG_START(logging_on, kRuleDoubletonEquation);
  double rhs = model->row_upper_[row];
  if (!isInt(substCol) && !isInt(keptCol)) {
    if (colsize[substCol] == 1) {
    } else if (colsize[keptCol] == 1) {
      swapRoles();
    } else if (colsize[substCol] != colsize[keptCol] &&
               std::max(std::fabs(b), std::fabs(d)) <= 2 * std::min(std::fabs(b), std::fabs(d))) {
      if (colsize[substCol] >= colsize[keptCol]) swapRoles();
    } else if (!(std::fabs(b) > std::fabs(d))) {
      swapRoles();
    }
  } else if (!isInt(substCol) && isInt(keptCol)) {
  } else if (isInt(substCol) && !isInt(keptCol)) {
    swapRoles();
  } else {
    if (std::fabs(d) - smallVal > std::fabs(b)) {
    } else if (std::fabs(d) < std::fabs(b) - smallVal) {
      swapRoles();
    } else if (colsize[substCol] >= colsize[keptCol]) {
      swapRoles();
    }
    const double q = std::round(d / b);
    if (std::fabs(q * b - d) > smallVal) {
      HPRESOLVE_LOG_STOP(logging_on, kRuleDoubletonEquation);
      return Result::kOk;
    }
    // A side that took in rounding is a multiple of b only to within what it lost.
    const double g = std::round(rhs / b);
    if (std::fabs(rhs - g * b) > eps + sideLost[row]) return Result::kPrimalInfeasible;
    d = q * b;
    rhs = g * b;
  }

  // The substitution writes d / b times the substituted column's coefficients into its other rows.
  // Terms far beyond a row's own keep none of its digits: x0 = 1e6 x1 - 1000001 turns 5e10 x0 into
  // terms of 5e16, whose rounding of 8 hides the 0.5 by which the row fails. Such an equation stays.
  {
    const double multiple = std::fabs(d / b) * columnReach(keptCol) + std::fabs(rhs / b);
    for (int p = colFirstSlot[substCol]; p != -1; p = nextInCol[p]) {
      const int k = slotRow[p];
      if (k == row) continue;
      const double added = roundingOf(std::fabs(slotValue[p]) * multiple);
      if (added <= eps) continue;
      double own = 0.0;
      for (const auto& nz : getRowVector(k)) own += std::fabs(nz.value()) * columnReach(nz.index());
      if (added > eps + roundingOf(own)) {
        HPRESOLVE_LOG_STOP(logging_on, kRuleDoubletonEquation);
        return Result::kOk;
      }
    }
  }

  const double ls = model->col_lower_[substCol], us = model->col_upper_[substCol];
  double newLower, newUpper;
  auto fromBound = [&](double bound) { return cdiv(HgCDouble(rhs) - HgCDouble(b) * bound, d).value(); };
  if ((b > 0) == (d > 0)) {
    newLower = isPlusInf(us) ? -kHgInf : fromBound(us);
    newUpper = isMinusInf(ls) ? kHgInf : fromBound(ls);
  } else {
    newLower = isMinusInf(ls) ? -kHgInf : fromBound(ls);
    newUpper = isPlusInf(us) ? kHgInf : fromBound(us);
  }
  if (isInt(keptCol)) {
    // The kept column carries the substituted column's bounds: rounded with the plain tolerance, a
    // bound of 4e-8 on the kept column becomes 0 while the substituted column (d / b = 7.5e7 times
    // it) then misses its own bounds by 3. The tolerance shrinks with the multiplier. What the side lost
    // reaches the kept column divided by its coefficient: terms of 4.3e11 moved into x + w = 2 + 2^-15 as a
    // column was fixed left it 2, and x >= 1 + 2^-15 read w <= 0.
    const double keptTol = eps * std::min(1.0, std::fabs(b / d)) + sideLost[row] / std::fabs(d);
    if (newLower > -kHgInf) newLower = ceilTol(newLower, keptTol);
    if (newUpper < kHgInf) newUpper = floorTol(newUpper, keptTol);
  }
  const bool lowerTightened = newLower > model->col_lower_[keptCol] + eps;
  const bool upperTightened = newUpper < model->col_upper_[keptCol] - eps;
  if (lowerTightened) HPRESOLVE_RULE_CHECK(changeColLower(keptCol, newLower));
  if (upperTightened) HPRESOLVE_RULE_CHECK(changeColUpper(keptCol, newUpper));

  postsolve_stack.recordDoubletonEquation(row, keptCol, substCol, d, b, rhs, ls, us, model->col_cost_[substCol],
                                          lowerTightened, upperTightened, rowType, getColumnVector(substCol));
  markColDeleted(substCol);
  markRowDeleted(row);
  getRowPositions(row, storedRowSlots);
  for (int pos : storedRowSlots) unlink(pos);
  // The rows the equation moves into take on what its side lost, as a row it is added to does.
  substitute(substCol, keptCol, rhs / b, -d / b, sideLost[row] / std::fabs(b));
  HPRESOLVE_LOG_STOP(logging_on, kRuleDoubletonEquation);
  HPRESOLVE_RULE_CHECK(removeRowSingletons(postsolve_stack));
  return checkLimits(postsolve_stack);
}

HPresolve::Result HPresolve::removeSlacks(HgPostsolveStack& postsolve_stack) {
  for (int col = 0; col < model->num_col_; ++col) {
    if (colDeleted[col] || colsize[col] != 1 || model->integrality_[col] == HgVarType::kInteger) continue;
    const int pos = colFirstSlot[col];
    const int row = slotRow[pos];
    const double a = slotValue[pos];
    if (model->row_lower_[row] != model->row_upper_[row]) continue;
    const double b = model->row_upper_[row];
    const double l = model->col_lower_[col], u = model->col_upper_[col];
    if (a > 0) {
      model->row_lower_[row] = isPlusInf(u) ? -kHgInf : b - a * u;
      model->row_upper_[row] = isMinusInf(l) ? kHgInf : b - a * l;
    } else {
      model->row_lower_[row] = isMinusInf(l) ? -kHgInf : b - a * l;
      model->row_upper_[row] = isPlusInf(u) ? kHgInf : b - a * u;
    }
    const double c = model->col_cost_[col];
    if (c != 0) {
      const double f = c / a;
      for (auto it = getRowVector(row).begin(), end = getRowVector(row).end(); it != end; ++it) {
        const int k = (*it).index();
        model->col_cost_[k] -= f * (*it).value();
      }
      model->col_cost_[col] = 0.0;
      model->offset_ += f * b;
    }
    postsolve_stack.recordSlackColSubstitution(row, col, b, getRowVector(row));
    markColDeleted(col);
    unlink(pos);
    // The row is no longer an equation.
    if (eqiters[row] != equations.end()) {
      equations.erase(eqiters[row]);
      eqiters[row] = equations.end();
    }
  }
  return Result::kOk;
}

// Variable bounds x_j >= coef * y + constant and x_j <= coef * y + constant on the single binary
// column y of a row, for the MIP solver's implication store.
void HPresolve::extractVarBounds(int row) {
  if (mipLink == nullptr || rowsize[row] <= 1 || rowsizeInteger[row] == 0) return;
  const double L = model->row_lower_[row], U = model->row_upper_[row];
  bool lowerUsable = L > -kHgInf && rowActivityBounds.numInfSumUpper[row] <= 1;
  bool upperUsable = U < kHgInf && rowActivityBounds.numInfSumLower[row] <= 1;
  if (!lowerUsable && !upperUsable) return;
  int binary = -1;
  double binaryCoef = 0;
  for (const auto& nz : getRowVector(row)) {
    const int col = nz.index();
    if (model->col_lower_[col] == model->col_upper_[col]) continue;
    if (model->integrality_[col] != HgVarType::kInteger || model->col_lower_[col] != 0.0 ||
        model->col_upper_[col] != 1.0)
      continue;
    if (binary != -1) return;  // more than one binary column
    binary = col;
    binaryCoef = nz.value();
  }
  if (binary == -1) return;
  for (const auto& nz : getRowVector(row)) {
    if (!lowerUsable && !upperUsable) break;
    const int col = nz.index();
    if (col == binary || model->col_lower_[col] == model->col_upper_[col]) continue;
    const double a = nz.value();
    double lb = -kHgInf, ub = kHgInf;
    if (lowerUsable) {
      const double residual = rowActivityBounds.getResidualSumUpper(row, col, a, binary, binaryCoef, 0.0);
      if (residual < kHgInf) {
        lb = static_cast<double>((HgCDouble(L) - residual) / std::fabs(a));
        lowerUsable = rowActivityBounds.numInfSumUpper[row] == 0;
      }
    }
    if (upperUsable) {
      const double residual = rowActivityBounds.getResidualSumLower(row, col, a, binary, binaryCoef, 0.0);
      if (residual > -kHgInf) {
        ub = static_cast<double>((HgCDouble(U) - residual) / std::fabs(a));
        upperUsable = rowActivityBounds.numInfSumLower[row] == 0;
      }
    }
    if (a < 0) {
      const double swap = lb;
      lb = -ub;
      ub = -swap;
    }
    const double coef = -binaryCoef / a;
    const bool integral = model->integrality_[col] != HgVarType::kContinuous;
    if (lb > -kHgInf) mipLink->addVLB(col, binary, coef, lb, model->col_lower_[col], integral);
    if (ub < kHgInf) mipLink->addVUB(col, binary, coef, ub, model->col_upper_[col], integral);
  }
}

bool HPresolve::roundingNegligible(int row, double made) const {
  double largest = 0.0, smallest = made;
  for (const auto& nz : getRowVector(row)) {
    const double a = std::fabs(nz.value());
    const int j = nz.index();
    smallest = std::min(smallest, a);
    for (const double bound : {model->col_lower_[j], model->col_upper_[j]})
      if (std::isfinite(bound)) largest = std::max(largest, a * std::fabs(bound));
  }
  for (const double side : {model->row_lower_[row], model->row_upper_[row]})
    if (std::isfinite(side)) largest = std::max(largest, std::fabs(side));
  if (largest == 0.0) return true;
  return 4.0 * std::ldexp(1.0, std::ilogb(largest) - 52) <= primalFeastol * std::min(1.0, smallest);
}

HPresolve::Result HPresolve::strengthenInequalities(HgPostsolveStack& postsolve_stack, int& numStrenghtened) {
  numStrenghtened = 0;
  std::vector<double> reducedcost, upper;
  std::vector<int> indices, positions, complementation, cover;
  std::vector<double> coefs;
  for (int row = 0; row < model->num_row_; ++row) {
    if (rowDeleted[row] || rowsize[row] <= 1) continue;
    const double L = model->row_lower_[row], U = model->row_upper_[row];
    if (!isMinusInf(L) && !isPlusInf(U)) continue;
    const int sizeLimit = std::max(1000, (model->num_col_ - numDeletedCols) / 20);
    if (rowsize[row] > sizeLimit) continue;
    int scale;
    HgCDouble maxviolation;
    if (!isMinusInf(L)) {
      scale = -1;
      maxviolation = L;
    } else {
      scale = 1;
      maxviolation = -U;
    }
    HgCDouble continuouscontribution = 0.0;
    reducedcost.clear();
    upper.clear();
    indices.clear();
    positions.clear();
    complementation.clear();
    bool skip = false;
    for (auto it = getRowVector(row).begin(), end = getRowVector(row).end(); it != end; ++it) {
      const int j = (*it).index();
      const double lj = model->col_lower_[j], uj = model->col_upper_[j];
      if (isMinusInf(lj) || isPlusInf(uj)) {
        skip = true;
        break;
      }
      double w = scale * (*it).value();
      const double r = uj - lj;
      int comp;
      if (w > 0) {
        comp = 1;
        maxviolation += uj * w;
      } else {
        comp = -1;
        maxviolation += lj * w;
        w = -w;
      }
      if (r <= primalFeastol || w <= primalFeastol) continue;
      if (model->integrality_[j] != HgVarType::kContinuous) {
        indices.push_back(static_cast<int>(reducedcost.size()));
        reducedcost.push_back(w);
        upper.push_back(r);
        complementation.push_back(comp);
        positions.push_back(it.position());
      } else {
        continuouscontribution += r * w;
      }
    }
    if ((row & 100) == 0 || 10 * rowsize[row] > sizeLimit) HPRESOLVE_RULE_CHECK(checkTimeLimit());
    if (skip) continue;
    if (maxviolation.value() <= primalFeastol) {
      HPRESOLVE_RULE_CHECK(rowPresolve(postsolve_stack, row));
      continue;
    }
    // The strengthened coefficients and side are rounded: 5e9 x0 + 1e-5 x1 >= -4999999999.99997 became
    // 3.96e-5 x0 + 1e-5 x1 >= -9.54e-6, whose side the rounding of 5e9 moved by a twentieth of x1's
    // coefficient, and x1 = -1 at x0 = 0 was cut off. An integral row's arithmetic is exact.
    const bool integral = L == std::round(L) && U == std::round(U) && rowCoefficientsIntegral(row, 1.0);
    if (!roundingNegligible(row) && !(integral && std::fabs(maxviolation.value()) < 0x1p52)) continue;
    const int numCandidates = static_cast<int>(reducedcost.size());
    const double smallVal = std::max(primalFeastol * maxviolation.value(), 100 * primalFeastol);
    while ((maxviolation - continuouscontribution).value() > smallVal && !indices.empty()) {
      std::sort(indices.begin(), indices.end(), [&](int i1, int i2) {
        return std::make_pair(reducedcost[i1], i1) > std::make_pair(reducedcost[i2], i2);
      });
      HgCDouble lambda = maxviolation - continuouscontribution;
      cover.clear();
      for (int k = static_cast<int>(indices.size()) - 1; k >= 0; --k) {
        const int i = indices[k];
        const double delta = upper[i] * reducedcost[i];
        if (upper[i] <= 1000 && reducedcost[i] > smallVal && (lambda - delta).value() <= smallVal)
          cover.push_back(i);
        else
          lambda -= delta;
      }
      if (cover.empty() || lambda.value() <= smallVal) break;
      const int alphapos = *std::min_element(cover.begin(), cover.end(), [&](int i1, int i2) {
        if (reducedcost[i1] <= 1e-3 || reducedcost[i2] <= 1e-3) return reducedcost[i1] > reducedcost[i2];
        return reducedcost[i1] < reducedcost[i2];
      });
      const double alpha = reducedcost[alphapos];
      const double coverrhs =
          std::max(std::ceil(cdiv(lambda, alpha).value() - primalFeastol), 1.0);
      HgCDouble slackupper = -coverrhs;
      double step = kHgInf;
      coefs.clear();
      for (int i : cover) {
        const double coef = std::ceil(std::min(reducedcost[i], lambda.value()) / alpha - options->small_matrix_value);
        coefs.push_back(coef);
        slackupper += upper[i] * coef;
        step = std::min(step, reducedcost[i] / coef);
      }
      step = std::min(step, maxviolation.value() / coverrhs);
      maxviolation -= step * coverrhs;
      const int slackind = static_cast<int>(reducedcost.size());
      reducedcost.push_back(step);
      upper.push_back(slackupper.value());
      for (size_t k = 0; k < cover.size(); ++k) reducedcost[cover[k]] -= coefs[k] * step;
      indices.erase(std::remove_if(indices.begin(), indices.end(),
                                   [&](int i) { return reducedcost[i] <= primalFeastol; }),
                    indices.end());
      indices.push_back(slackind);
    }
    const double threshold = maxviolation.value() + primalFeastol;
    indices.erase(std::remove_if(indices.begin(), indices.end(),
                                 [&](int i) { return i >= numCandidates || std::fabs(reducedcost[i]) <= threshold; }),
                  indices.end());
    if (indices.empty()) continue;
    HgCDouble side = scale < 0 ? HgCDouble(L) : HgCDouble(U);
    std::vector<std::pair<int, double>> changes;
    for (int i : indices) {
      const int j = slotCol[positions[i]];
      const double delta = (HgCDouble(reducedcost[i]) - maxviolation).value();
      if (scale < 0) {
        if (complementation[i] == -1) {
          changes.emplace_back(j, -delta);
          side -= delta * model->col_lower_[j];
        } else {
          changes.emplace_back(j, delta);
          side += delta * model->col_upper_[j];
        }
      } else {
        if (complementation[i] == -1) {
          changes.emplace_back(j, delta);
          side += delta * model->col_lower_[j];
        } else {
          changes.emplace_back(j, -delta);
          side -= delta * model->col_upper_[j];
        }
      }
    }
    for (const auto& ch : changes) addToMatrix(row, ch.first, ch.second);
    if (scale < 0)
      model->row_lower_[row] = side.value();
    else
      model->row_upper_[row] = side.value();
    numStrenghtened += static_cast<int>(indices.size());
  }
  return Result::kOk;
}

HPresolve::Result HPresolve::removeDependentEquations(HgPostsolveStack& postsolve_stack) {
  if (equations.empty()) return Result::kOk;
  HPRESOLVE_LOG_START(logging_on, kRuleDependentEquations);

  HgSparseMatrix matrix;
  matrix.num_col_ = static_cast<int>(equations.size());
  matrix.num_row_ = model->num_col_ + 1;
  matrix.start_.reserve(matrix.num_col_ + 1);
  matrix.start_.assign(1, 0);
  const size_t reserve = slotValue.size() + equations.size() - freeSlotStack.size();
  matrix.index_.reserve(reserve);
  matrix.value_.reserve(reserve);
  std::vector<int> eqOfPosition;
  eqOfPosition.reserve(equations.size());
  for (const auto& eq : equations) {
    const int row = eq.second;
    eqOfPosition.push_back(row);
    for (auto nz : getRowVector(row)) {
      matrix.index_.push_back(nz.index());
      matrix.value_.push_back(nz.value());
    }
    if (model->row_upper_[row] != 0.0) {
      matrix.index_.push_back(model->num_col_);
      matrix.value_.push_back(model->row_upper_[row]);
    }
    matrix.start_.push_back(static_cast<int>(matrix.index_.size()));
  }
  std::vector<int> basicIndex(equations.size());
  for (size_t k = 0; k < basicIndex.size(); ++k) basicIndex[k] = static_cast<int>(k);

  ZErevor factor;
  factor.setup(matrix, basicIndex, kDefaultPivotThreshold, kDefaultPivotTolerance, 0, nullptr);
  const double timeLimit = std::min(1000.0, std::max(1.0, 0.01 * options->time_limit));
  factor.setTimeLimit(timeLimit);
  const bool silent = isMip() && silentLog();
  const int numEquations = static_cast<int>(equations.size());
  if (!silent)
    hgLogUser(options->log_options, HgLogType::kInfo,
              "Dependent equations search running on %d equations with time limit of %.2fs\n", numEquations,
              timeLimit);
  const double startTime = timer->read();
  const int rankDeficiency = factor.build();
  const double elapsed = timer->read() - startTime;
  if (rankDeficiency == kBuildKernelFailed) {
    if (!silent)
      hgLogUser(options->log_options, HgLogType::kInfo,
                "Dependent equations search terminated after %.3gs due to expected time exceeding limit\n",
                elapsed);
    HPRESOLVE_LOG_STOP(logging_on, kRuleDependentEquations);
    return Result::kOk;
  }
  if (!silent) {
    const double p = std::fabs(elapsed - timeLimit) * 100 / timeLimit;
    if (p < 1)
      hgLogUser(options->log_options, HgLogType::kWarning,
                "Dependent equations search finished within %.2f%% of limit of %.2fs: risk of non-deterministic "
                "behaviour if solve is repeated\n",
                p, timeLimit);
  }
  int removedRows = 0, removedNonzeros = 0, fictitious = 0;
  for (int k = 0; k < static_cast<int>(factor.col_with_no_pivot.size()); ++k) {
    const int position = factor.col_with_no_pivot[k];
    if (position < 0 || position >= numEquations) {
      fictitious++;
      continue;
    }
    const int row = eqOfPosition[position];
    if (rowDeleted[row]) continue;
    removedNonzeros += rowsize[row];
    postsolve_stack.recordRedundantRow(row);
    markRowDeleted(row);
    getRowPositions(row, storedRowSlots);
    for (int pos : storedRowSlots) unlink(pos);
    removedRows++;
  }
  if (!silent)
    hgLogUser(options->log_options, HgLogType::kInfo,
              "Dependent equations search removed %d rows and %d nonzeros in %.2fs (limit = %.2fs)\n", removedRows,
              removedNonzeros, elapsed, timeLimit);
  if (fictitious) hgLogDev(options->log_options, HgLogType::kInfo, ", avoiding %d fictitious rows", fictitious);
  HPRESOLVE_LOG_STOP(logging_on, kRuleDependentEquations);
  return Result::kOk;
}

// Integral scaling of all-integer rows belongs to the MIP presolve, which has no MIP solver here.

}  // namespace presolve
}  // namespace vavo
