// Column reductions of HPresolve: the per-column rules, column fixing, free-column substitution,
// affine column transformation, dual fixing, singleton-column stuffing and single-column dominance.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "vavo/presolve/HPresolveRulesUtil.hpp"
#include "vavo/util/HgCDouble.hpp"

namespace vavo {
namespace presolve {

using namespace rules;

// Tries the reductions for one column from cheap to costly and stops as soon as one deletes it,
// hence the colDeleted tests between the steps: a later rule must not read the entries or bounds
// of a deleted column. Columns with no entry or one entry go to emptyCol and singletonCol and skip
// the rest of this sequence.
HPresolve::Result HPresolve::colPresolve(HgPostsolveStack& postsolve_stack, int col) {
  const double lower = model->col_lower_[col];
  const double upper = model->col_upper_[col];
  const double width = upper - lower;
  // A width that the column's terms tell apart is no fixing, however small: x1 in [0, 4e-12] beside
  // 5e11 x1 fixed at 0 lost the optimum.
  if (width <= primalFeastol && (width <= 0 || getMaxAbsColVal(col) * width <= primalFeastol)) {
    // Bounds that cross by more than primalFeastol are a contradiction. A smaller crossing counts
    // as rounding, and the column is then fixed at lower like one with equal bounds.
    if (width < -primalFeastol) return Result::kPrimalInfeasible;
    postsolve_stack.removedFixedCol(col, lower, model->col_cost_[col], getColumnVector(col));
    HPRESOLVE_LOG_START(logging_on, kRuleFixedCol);
    removeFixedCol(col, lower);
    HPRESOLVE_LOG_STOP(logging_on, kRuleFixedCol);
    return checkLimits(postsolve_stack);
  }

  if (colsize[col] == 0) return emptyCol(postsolve_stack, col);
  if (colsize[col] == 1) return singletonCol(postsolve_stack, col);

  HPRESOLVE_RULE_CHECK(detectDominatedCol(postsolve_stack, col, true));
  if (colDeleted[col]) return Result::kOk;

  if (isMip()) {
    // Derives a sign for the dual of the row that implies the column's bound: direction 1 is for
    // an implied lower bound, -1 for an implied upper one. In 2x + y >= 4 with cost 1 and
    // direction 1, a = 2 gives direction * a > 0, so the row dual gets the lower bound 0. A row
    // with two finite sides has no fixed dual sign and is left out.
    auto dualImplication = [&](int row, int direction) {
      if (model->col_cost_[col] * direction < 0) return;
      if (!isMinusInf(model->row_lower_[row]) && !isPlusInf(model->row_upper_[row])) return;
      const int pos = findNonzero(row, col);
      if (pos == -1) return;
      const double a = slotValue[pos];
      // An integer column needs more than the bound argument: the row must hold integer columns
      // alone, and its coefficients divided by a must be integral, so that the bound the row
      // implies is an integral point of the column.
      if (model->integrality_[col] == HgVarType::kInteger) {
        if (rowsize[row] != rowsizeInteger[row] || !rowCoefficientsIntegral(row, 1.0 / a)) return;
      }
      if (direction * a > 0)
        changeImplRowDualLower(row, 0.0, col);
      else
        changeImplRowDualUpper(row, 0.0, col);
    };
    const double l = model->col_lower_[col], u = model->col_upper_[col];
    // The model's own lower bound must be absent or no tighter than the implied one. The column
    // then behaves as free downwards, and with a single infinite term in its dual activity that
    // term can be bounded.
    if ((isMinusInf(l) || implColLower[col] >= l - primalFeastol) &&
        colDualActivityBounds.numInfSumUpperOrig[col] == 1 && colLowerSource[col] != -1)
      dualImplication(colLowerSource[col], 1);
    if ((isPlusInf(u) || implColUpper[col] <= u + primalFeastol) &&
        colDualActivityBounds.numInfSumLowerOrig[col] == 1 && colUpperSource[col] != -1)
      dualImplication(colUpperSource[col], -1);

    HPRESOLVE_RULE_CHECK(convertImpliedInteger(col, -1, false).second);

    const double l2 = model->col_lower_[col], u2 = model->col_upper_[col];
    // Moves a bound of an integral column to zero, taking the one nearer to zero. [3, 10] becomes
    // x = x' + 3 with x' in [0, 7]; [-10, -3] becomes x = -x' - 3, again with x' in [0, 7]. The
    // test u2 - l2 > 0.5 leaves out columns that are as good as fixed, and the limit 1000.5 keeps
    // the shift of the row sides small.
    if (model->integrality_[col] != HgVarType::kContinuous && l2 != 0.0 &&
        !(isMinusInf(l2) && isPlusInf(u2)) && u2 - l2 > 0.5) {
      if (std::fabs(u2) > std::fabs(l2)) {
        if (std::fabs(l2) < 1000.5) HPRESOLVE_RULE_CHECK(transformColumn(postsolve_stack, col, 1.0, l2));
      } else if (std::fabs(u2) < 1000.5) {
        HPRESOLVE_RULE_CHECK(transformColumn(postsolve_stack, col, -1.0, u2));
      }
    }
  }

  HPRESOLVE_RULE_CHECK(dualFixing(postsolve_stack, col));
  if (colDeleted[col]) return Result::kOk;
  // Does nothing unless the column has exactly one entry at this point, which can differ from the
  // count tested at the top because other rules ran in between.
  HPRESOLVE_RULE_CHECK(singletonColStuffing(postsolve_stack, col));
  if (colDeleted[col]) return Result::kOk;
  // Bounds on row duals rest on the reduced cost of a continuous column, an argument that does not
  // carry over to an integer one.
  if (model->integrality_[col] == HgVarType::kInteger) return Result::kOk;
  updateRowDualImpliedBounds(col);
  return Result::kOk;
}

// Without rows, cost and bounds alone decide the value. At zero cost the bound nearer to zero is
// taken, so [-5, 2] is fixed at 2, and a column with no finite bound is set to 0.
HPresolve::Result HPresolve::emptyCol(HgPostsolveStack& postsolve_stack, int col) {
  const double lower = model->col_lower_[col], upper = model->col_upper_[col];
  double cost = model->col_cost_[col];
  // The cost pulls towards a missing bound. Beyond the dual tolerance that makes the problem
  // unbounded or infeasible; a smaller cost is dropped in the model as well as in the local copy,
  // because the fixing methods record the cost they read from the model.
  if ((cost > 0 && isMinusInf(lower)) || (cost < 0 && isPlusInf(upper))) {
    if (std::fabs(cost) > options->dual_feasibility_tolerance) return Result::kDualInfeasible;
    model->col_cost_[col] = 0.0;
    cost = 0.0;
  }
  HPRESOLVE_LOG_START(logging_on, kRuleEmptyCol);
  if (cost > 0) {
    HPRESOLVE_RULE_CHECK(fixColToLower(postsolve_stack, col));
  } else if (cost < 0) {
    HPRESOLVE_RULE_CHECK(fixColToUpper(postsolve_stack, col));
  } else if (std::fabs(lower) > std::fabs(upper)) {
    HPRESOLVE_RULE_CHECK(fixColToUpper(postsolve_stack, col));
  } else if (isMinusInf(lower)) {
    fixColToZero(postsolve_stack, col);
  } else {
    HPRESOLVE_RULE_CHECK(fixColToLower(postsolve_stack, col));
  }
  HPRESOLVE_LOG_STOP(logging_on, kRuleEmptyCol);
  return checkLimits(postsolve_stack);
}

// Handles a column with one entry. Its row, if it has no other entry, is turned into bounds first;
// then come dominance, dual fixing and stuffing, and last the substitution that uses the row to
// eliminate the column.
HPresolve::Result HPresolve::singletonCol(HgPostsolveStack& postsolve_stack, int col) {
  const int pos = colFirstSlot[col];
  const int row = slotRow[pos];
  const double a = slotValue[pos];

  if (rowsize[row] == 1) {
    HPRESOLVE_RULE_CHECK(singletonRow(postsolve_stack, row));
    if (colDeleted[col]) return Result::kOk;
    // emptyCol looks at cost and bounds and at no row, so it may be called only after singletonRow
    // has dealt with the one row the column had.
    return emptyCol(postsolve_stack, col);
  }

  HPRESOLVE_RULE_CHECK(detectDominatedCol(postsolve_stack, col, false));
  if (colDeleted[col]) return Result::kOk;

  if (isMip()) HPRESOLVE_RULE_CHECK(convertImpliedInteger(col, row, false).second);

  HPRESOLVE_RULE_CHECK(dualFixing(postsolve_stack, col));
  if (colDeleted[col]) return Result::kOk;
  HPRESOLVE_RULE_CHECK(singletonColStuffing(postsolve_stack, col));
  if (colDeleted[col]) return Result::kOk;

  HPRESOLVE_RULE_CHECK(updateColImpliedBounds(row, col, a));
  if (model->integrality_[col] != HgVarType::kInteger) updateRowDualImpliedBounds(row, col, a);

  // Substitution needs both conditions. The row must be usable as an equation, which its implied
  // free dual allows, and the column's own bounds must follow from the row, as they are lost once
  // the column is replaced by the other terms.
  if (!isDualImpliedFree(row) || !isImpliedFree(col) || !HPRESOLVE_RULE_ALLOWED(kRuleFreeColSubstitution))
    return Result::kOk;
  // For an integer column the row must also yield an integral value; otherwise eliminating the
  // column would drop its integrality requirement.
  if (model->integrality_[col] == HgVarType::kInteger) {
    const auto implied = isImpliedIntegral(col);
    HPRESOLVE_RULE_CHECK(implied.second);
    if (!implied.first) return Result::kOk;
  }
  HPRESOLVE_LOG_START(logging_on, kRuleFreeColSubstitution);
  // substituteFreeCol records the row through getStoredRow, so storedRowSlots has to hold this
  // very row before the call.
  getRowPositions(row, storedRowSlots);
  substituteFreeCol(postsolve_stack, row, col, false);
  HPRESOLVE_LOG_STOP(logging_on, kRuleFreeColSubstitution);
  return checkLimits(postsolve_stack);
}

// Reports what stands in the way of moving the column down or up. With a = 2, a row >= 4 is a down
// lock, with a = -3 it is an up lock, and an equation locks both ways. The objective is reported
// as row -1. The scan ends early when the callback returns true.
void HPresolve::computeLocks(int col, bool considerObjective,
                             const std::function<bool(int, bool, bool)>& lockCallback) const {
  if (considerObjective) {
    const double cost = model->col_cost_[col];
    // A negative cost is a down lock because lowering the column raises the objective; a positive
    // cost is an up lock for the mirrored reason. Zero cost locks neither way.
    if (cost < 0) {
      if (lockCallback(-1, true, false)) return;
    } else if (cost > 0) {
      if (lockCallback(-1, false, true)) return;
    }
  }
  for (int pos = colFirstSlot[col]; pos != -1; pos = nextInCol[pos]) {
    const double a = slotValue[pos];
    if (a == 0) continue;
    const int row = slotRow[pos];
    const bool lowerFinite = !isMinusInf(model->row_lower_[row]);
    const bool upperFinite = !isPlusInf(model->row_upper_[row]);
    const bool downLock = (a > 0 && lowerFinite) || (a < 0 && upperFinite);
    const bool upLock = (a > 0 && upperFinite) || (a < 0 && lowerFinite);
    if ((downLock || upLock) && lockCallback(row, downLock, upLock)) return;
  }
}

// ---- Fixing, substitution and transformation -------------------------------------------------

HPresolve::Result HPresolve::fixColToLower(HgPostsolveStack& postsolve_stack, int col) {
  const double fixval = model->col_lower_[col];
  // Callers reach this when lowering the column does no harm. With no finite lower bound there is
  // no value to fix at, and the result is reported as dual infeasibility before anything is
  // recorded.
  if (isMinusInf(fixval)) return Result::kDualInfeasible;
  HPRESOLVE_LOG_START(logging_on, kRuleFixedCol);
  // The entries are recorded before removeFixedCol takes the column out of the matrix, since
  // postsolve needs them together with the bound status.
  postsolve_stack.recordFixedCol(col, fixval, model->col_cost_[col], HgBasisStatus::kLower, getColumnVector(col));
  removeFixedCol(col, fixval);
  HPRESOLVE_LOG_STOP(logging_on, kRuleFixedCol);
  return Result::kOk;
}

HPresolve::Result HPresolve::fixColToUpper(HgPostsolveStack& postsolve_stack, int col) {
  const double fixval = model->col_upper_[col];
  if (isPlusInf(fixval)) return Result::kDualInfeasible;
  HPRESOLVE_LOG_START(logging_on, kRuleFixedCol);
  postsolve_stack.recordFixedCol(col, fixval, model->col_cost_[col], HgBasisStatus::kUpper, getColumnVector(col));
  removeFixedCol(col, fixval);
  HPRESOLVE_LOG_STOP(logging_on, kRuleFixedCol);
  return Result::kOk;
}

// Unlike the two methods above, this one tests no bound. emptyCol calls it when both bounds are
// infinite, so 0 is feasible and the column has no bound at which it could be nonbasic.
void HPresolve::fixColToZero(HgPostsolveStack& postsolve_stack, int col) {
  HPRESOLVE_LOG_START(logging_on, kRuleFixedCol);
  postsolve_stack.recordFixedCol(col, 0.0, model->col_cost_[col], HgBasisStatus::kZero, getColumnVector(col));
  removeFixedCol(col, 0.0);
  HPRESOLVE_LOG_STOP(logging_on, kRuleFixedCol);
}

// Precondition: storedRowSlots describes the given row. The side and type to use for the row are
// chosen first, and row and column are recorded in their old form before substitute changes the
// matrix.
void HPresolve::substituteFreeCol(HgPostsolveStack& postsolve_stack, int row, int col, bool relaxRowDualBounds) {
  RowType rowType;
  double rhs;
  dualImpliedFreeGetRhsAndRowType(row, rhs, rowType, relaxRowDualBounds);
  postsolve_stack.recordFreeColSubstitution(row, col, rhs, model->col_cost_[col], rowType, getStoredRow(),
                                            getColumnVector(col));
  substitute(row, col, rhs);
}

// Replaces x by scale * x' + constant throughout the model. With scale 2 and constant 1, x in [1,
// 7] becomes x' in [0, 3], and 3x <= 20 becomes 6x' <= 17. Bounds are shifted before they are
// divided by the scale, and every step that needs an old cost or coefficient runs before that
// value is overwritten.
HPresolve::Result HPresolve::transformColumn(HgPostsolveStack& postsolve_stack, int col, double scale,
                                             double constant) {
  // Stored variable bounds and substitutions of the column follow it into its new form.
  if (mipLink != nullptr) mipLink->columnTransformed(col, scale, constant);
  postsolve_stack.recordLinearTransform(col, scale, constant);

  // A product a x survives a scale that is a power of two exactly; any other scale rounds the new
  // coefficient and bound apart (7e11 x4 with x4 = 1e8 x4': 7e19 times 1e-8 is no 7e11, and the row's
  // sums kept 1.5e-5 of it once x4' was fixed), so the row sums take the column out and back in.
  int exponent = 0;
  // frexp returns a mantissa of magnitude 0.5 exactly for powers of two: 8 is 0.5 * 2^4, while 3
  // is 0.75 * 2^2. The absolute value lets -1 and other negative powers pass too.
  const bool exactScale = std::fabs(std::frexp(scale, &exponent)) == 0.5;
  // This has to come before any bound or coefficient changes, so that the amounts taken out of the
  // row sums are those that went in. The matching add runs after the last coefficient has been
  // scaled.
  if (!exactScale)
    for (int pos = colFirstSlot[col]; pos != -1; pos = nextInCol[pos])
      rowActivityBounds.remove(slotRow[pos], col, slotValue[pos]);

  double& lower = model->col_lower_[col];
  double& upper = model->col_upper_[col];
  if (constant != 0.0) {
    // The updates below are handed the old bounds, so these are saved before the shift. With an
    // inexact scale the column is already out of the row sums and there is nothing to update.
    const double oldLower = lower, oldUpper = upper;
    upper -= constant;
    lower -= constant;
    if (exactScale)
      for (int pos = colFirstSlot[col]; pos != -1; pos = nextInCol[pos]) {
        rowActivityBounds.updatedVarLower(slotRow[pos], col, slotValue[pos], oldLower);
        rowActivityBounds.updatedVarUpper(slotRow[pos], col, slotValue[pos], oldUpper);
      }
    const double oldImplLower = implColLower[col], oldImplUpper = implColUpper[col];
    implColLower[col] -= constant;
    implColUpper[col] -= constant;
    if (exactScale)
      for (int pos = colFirstSlot[col]; pos != -1; pos = nextInCol[pos]) {
        rowActivityBounds.updatedImplVarLower(slotRow[pos], col, slotValue[pos], oldImplLower,
                                              colLowerSource[col]);
        rowActivityBounds.updatedImplVarUpper(slotRow[pos], col, slotValue[pos], oldImplUpper,
                                              colUpperSource[col]);
      }
  }

  // The column's dual activities scale with the column.
  {
    auto& b = colDualActivityBounds;
    b.sumLowerOrig[col] *= scale;
    b.sumUpperOrig[col] *= scale;
    b.sumLower[col] *= scale;
    b.sumUpper[col] *= scale;
    // A negative scale turns the interval around, so the sums and their counts of infinite terms
    // change places. With scale -2 an activity in [-2, 6] gives 4 and -12, which is stored as
    // [-12, 4].
    if (scale < 0) {
      std::swap(b.sumLowerOrig[col], b.sumUpperOrig[col]);
      std::swap(b.numInfSumLowerOrig[col], b.numInfSumUpperOrig[col]);
      std::swap(b.sumLower[col], b.sumUpper[col]);
      std::swap(b.numInfSumLower[col], b.numInfSumUpper[col]);
    }
  }

  const double recip = 1.0 / scale;
  lower *= recip;
  upper *= recip;
  implColLower[col] *= recip;
  implColUpper[col] *= recip;
  // Dividing by a negative number reverses the order of the bounds. The rows that imply the bounds
  // must be swapped with them, or later rules would take the wrong row as the source of a bound.
  if (scale < 0) {
    std::swap(lower, upper);
    std::swap(implColLower[col], implColUpper[col]);
    std::swap(colLowerSource[col], colUpperSource[col]);
  }

  // c * x equals c * constant + c * scale * x', so the offset must be updated with the old cost.
  // With cost 4 and x = 2x' + 1 the offset grows by 4 and the new cost is 8.
  model->offset_ += model->col_cost_[col] * constant;
  model->col_cost_[col] *= scale;

  for (int pos = colFirstSlot[col]; pos != -1; pos = nextInCol[pos]) {
    const int row = slotRow[pos];
    double t, lost;
    // The constant part a * constant moves to the row sides and uses the coefficient before
    // scaling. twoProduct also delivers the rounding error of the product, so that addToSides can
    // take the full value into account.
    HgCDouble::twoProduct(t, lost, -slotValue[pos], constant);
    addToSides(row, t, lost);
    slotValue[pos] *= scale;
  }
  if (!exactScale)
    for (int pos = colFirstSlot[col]; pos != -1; pos = nextInCol[pos])
      rowActivityBounds.add(slotRow[pos], col, slotValue[pos]);

  if (model->integrality_[col] != HgVarType::kContinuous) {
    // A unit of x' is |scale| units of x: x = 1e9 x' + 1 with x >= 3 needs x' >= 2e-9, which the
    // plain tolerance would round to 0 (x = 1).
    const double tol = primalFeastol / std::max(1.0, std::fabs(scale));
    const double l = model->col_lower_[col], u = model->col_upper_[col];
    // Dividing by the scale can leave fractional bounds on an integral column: x = 2x' + 1 with x
    // <= 6 gives x' <= 2.5, which is rounded down to 2. Infinite bounds are passed on without
    // rounding.
    HPRESOLVE_RULE_CHECK(changeColBounds(col, isMinusInf(l) ? l : ceilTol(l, tol), isPlusInf(u) ? u : floorTol(u, tol)));
  }
  markChangedCol(col);
  return Result::kOk;
}

HPresolve::Result HPresolve::removeDependentFreeCols(HgPostsolveStack&) { return Result::kOk; }

// ---- Dual fixing and stuffing ----------------------------------------------------------------

HPresolve::Result HPresolve::dualFixing(HgPostsolveStack& postsolve_stack, int col) {
  // Works from the lock counts. With no lock in one direction the column goes to that bound; with
  // a single locking row, that row is tried in the equation rule or for a binary partner; what
  // remains is tested against worst-case bounds. Columns with equal bounds are not handled here.
  const double lower = model->col_lower_[col], upper = model->col_upper_[col];
  if (lower == upper) return Result::kOk;

  // Equation rule: columns of an equation whose move in one direction costs nothing and endangers no
  // other row are fixed when the equation can still be met.
  auto equationRule = [&](int row) -> Result {
    // tag 1 means that a * x can be lowered at no cost and without harm to other rows, tag -1 that
    // it can be raised, and 0 that neither holds. With a = -2 and cost -1, raising x lowers both a
    // * x and the objective, so the column gets tag 1 if the other rows agree.
    struct Candidate {
      int col;
      double a;
      int tag;
    };
    const double b = model->row_upper_[row];
    std::vector<Candidate> candidates;
    std::vector<int> positions;
    getRowPositions(row, positions);
    int numPlus = 0, numMinus = 0;
    for (int p : positions) {
      const int j = slotCol[p];
      const double a = slotValue[p];
      const double y = a > 0 ? 1.0 : -1.0;
      auto othersOk = [&](double sign) {
        for (int q = colFirstSlot[j]; q != -1; q = nextInCol[q]) {
          const int k = slotRow[q];
          if (k == row || isRedundant(k)) continue;
          const bool lf = !isMinusInf(model->row_lower_[k]), uf = !isPlusInf(model->row_upper_[k]);
          // A row with both sides finite can be broken by a move either way, so it rules the
          // column out in both directions. In a one-sided row the sign of v tells whether the move
          // heads for the finite side.
          if (lf == uf) return false;
          const double v = sign * y * slotValue[q];
          if (uf && v < 0) return false;
          if (lf && v > 0) return false;
        }
        return true;
      };
      const double c = model->col_cost_[j];
      int tag = 0;
      // A column that could move both ways gets tag 1, because that direction is tested first.
      if (y * c >= 0 && othersOk(1.0))
        tag = 1;
      else if (-y * c >= 0 && othersOk(-1.0))
        tag = -1;
      if (tag == 1) numPlus++;
      if (tag == -1) numMinus++;
      candidates.push_back({j, a, tag});
    }
  
    if (numPlus > 0 || numMinus > 0) {
      // sumA + sumD is the row activity with the continuous tag 1 columns at their least share and
      // all others at their greatest; sumC + sumB is the mirrored sum for tag -1. Integer columns
      // are not counted among those that can balance the equation, since they cannot take
      // arbitrary values.
      HgCDouble sumA = 0.0, sumB = 0.0, sumC = 0.0, sumD = 0.0;
      bool caseA = numMinus > 0, caseB = numPlus > 0;
      for (const auto& cand : candidates) {
        const int j = cand.col;
        const double maxb = cand.a > 0 ? model->col_upper_[j] : model->col_lower_[j];
        const double minb = cand.a >= 0 ? model->col_lower_[j] : model->col_upper_[j];
        const bool cont = model->integrality_[j] == HgVarType::kContinuous;
        if (cand.tag <= 0 || !cont) {
          if (!isFinite(maxb)) caseA = false;
          else sumA += cand.a * maxb;
        }
        if (cand.tag == 1 && cont) {
          if (!isFinite(minb)) caseA = false;
          else sumD += cand.a * minb;
        }
        if (!(cand.tag == -1 && cont)) {
          if (!isFinite(minb)) caseB = false;
          else sumC += cand.a * minb;
        }
        if (cand.tag == -1 && cont) {
          if (!isFinite(maxb)) caseB = false;
          else sumB += cand.a * maxb;
        }
        // An infinite share has spoiled both sums, so the remaining columns cannot change the
        // result.
        if (!caseA && !caseB) break;
      }
      // In x1 + x2 = 5 with x1 in [0, 2] of tag -1 and continuous x2 in [1, 9] of tag 1, the sum
      // is 2 + 1 = 3 <= 5. Raising x1 to 2 costs nothing, and x2 can fall at no cost to 3 to keep
      // the equation, so x1 is fixed at 2.
      if (caseA && b + primalFeastol >= double(sumA + sumD)) {
        for (const auto& cand : candidates) {
          if (cand.tag != -1 || colDeleted[cand.col]) continue;
          HPRESOLVE_RULE_CHECK(cand.a > 0 ? fixColToUpper(postsolve_stack, cand.col)
                                          : fixColToLower(postsolve_stack, cand.col));
        }
      } else if (caseB && double(sumC + sumB) >= b - primalFeastol) {
        for (const auto& cand : candidates) {
          if (cand.tag != 1 || colDeleted[cand.col]) continue;
          HPRESOLVE_RULE_CHECK(cand.a < 0 ? fixColToUpper(postsolve_stack, cand.col)
                                          : fixColToLower(postsolve_stack, cand.col));
        }
      }
    }
    // Marks the equation so that this rule is not run on it again from dualFixing. Later calls
    // then send the row on to the binary column test instead.
    if (!rowDeleted[row]) dualFixingTried[row] = 1;
    return Result::kOk;
  };

  int numDown = 0, numUp = 0, downRow = -1, upRow = -1;
  computeLocks(col, true, [&](int row, bool downLock, bool upLock) {
    if (upLock) {
      numUp++;
      upRow = row;
    }
    if (downLock) {
      numDown++;
      downRow = row;
    }
    // The rules below distinguish no lock, one lock and more than one, so counting can stop once
    // both counts exceed one.
    return numDown > 1 && numUp > 1;
  });
  // Without a lock in one direction the column moves to that bound. A column without cost and an
  // infinite bound there makes nothing unbounded: it is left for the other rules.
  if (numDown == 0) {
    if (isMinusInf(lower) && model->col_cost_[col] == 0.0) return Result::kOk;
    // The cost cannot be negative here, as that would have counted as a down lock. If the lower
    // bound is infinite the cost is positive, and fixColToLower reports dual infeasibility.
    return fixColToLower(postsolve_stack, col);
  }
  if (numUp == 0) {
    if (isPlusInf(upper) && model->col_cost_[col] == 0.0) return Result::kOk;
    return fixColToUpper(postsolve_stack, col);
  }

  // A single lock from the objective leaves the row index at -1 and gives no row to work with.
  const bool downSingle = numDown == 1 && downRow != -1;
  const bool upSingle = numUp == 1 && upRow != -1;
  bool checkDown = false, checkUp = false;
  int equationRow = -1;
  if (downSingle && model->row_lower_[downRow] == model->row_upper_[downRow]) {
    if (!dualFixingTried[downRow]) {
      equationRow = downRow;
    } else {
      checkDown = true;
      checkUp = upSingle;
    }
  } else {
    checkDown = downSingle;
    if (upSingle) {
      if (model->row_lower_[upRow] == model->row_upper_[upRow] && !dualFixingTried[upRow])
        equationRow = upRow;
      else
        checkUp = true;
    }
  }

  if (equationRow != -1) {
    HPRESOLVE_RULE_CHECK(equationRule(equationRow));
    // The equation rule fixes columns of the whole row, and this column may or may not be among
    // them.
    if (colDeleted[col]) return Result::kOk;
  } else if (isMip() && !isMinusInf(lower) && !isPlusInf(upper)) {
    // Both bounds must be finite because they become the two values the column takes. One lock in
    // a direction means that only this row can keep the column from moving to that bound.
    if (checkDown) {
      HPRESOLVE_RULE_CHECK(substituteByBinaryColumn(postsolve_stack, col, downRow, 1, upper, lower));
      if (colDeleted[col]) return Result::kOk;
    }
    if (checkUp) {
      HPRESOLVE_RULE_CHECK(substituteByBinaryColumn(postsolve_stack, col, upRow, -1, lower, upper));
      if (colDeleted[col]) return Result::kOk;
    }
  }

  // Worst-case bounds: a column that no locking row ever needs beyond w.
  const double cost = model->col_cost_[col];
  const bool continuous = model->integrality_[col] == HgVarType::kContinuous;
  const double l = model->col_lower_[col], u = model->col_upper_[col];
  // The rounding of an integer column's worst-case bound gives up nothing but its own rounding
  // error: a bound that gives up the tolerance loses the points beyond it. A bound w = 4e-9 of a
  // column with coefficient 7.5e8 is no zero (its row misses by 3 at 0); in 3 x0 - x1 >= 1e-6 with
  // x1 <= 6, w = 2.00000033 makes x0 <= 2 a point within the tolerance only, which the integral
  // rounding of the row to 3 x0 - x1 >= 1 then takes away with (3, 6).
  if (cost >= 0) {
    const double w = computeWorstCaseLowerBound(col, -1, kHgInf, 0);
    // A usable w is either infinite, so that no row needs the column at all, or clearly below the
    // upper bound and small enough that 1e-14 of its size stays within primalFeastol.
    if (isMinusInf(w) || (w < u - primalFeastol && std::fabs(w) <= primalFeastol / 1e-14)) {
      const double t = continuous ? w : ceilTol(w, roundingOf(std::fabs(w)));
      const double newUpper = std::max(l, t);
      if (newUpper >= u - primalFeastol) return Result::kOk;
      // When the worst case falls to the lower bound or below it, the column is fixed there. A
      // value in between tightens integer columns alone: with cost 1, [0, 10] and w = 2.5 the
      // upper bound becomes 3, while a continuous column keeps its bounds.
      if (newUpper == l) return fixColToLower(postsolve_stack, col);
      if (!continuous) return changeColUpper(col, newUpper);
      return Result::kOk;
    }
    // A positive cost argues against moving up, so the mirrored test below is left to columns with
    // negative cost, or with zero cost when the first test gave no usable bound.
    if (cost > 0) return Result::kOk;
  }
  const double w = computeWorstCaseUpperBound(col, -1, kHgInf, 0);
  if (!(isPlusInf(w) || (w > l + primalFeastol && std::fabs(w) <= primalFeastol / 1e-14))) return Result::kOk;
  const double t = continuous ? w : floorTol(w, roundingOf(std::fabs(w)));
  const double newLower = std::min(u, t);
  if (newLower <= l + primalFeastol) return Result::kOk;
  if (newLower == u) return fixColToUpper(postsolve_stack, col);
  if (!continuous) return changeColLower(col, newLower);
  return Result::kOk;
}

// Looks in the single locking row for a binary column z that decides this column's value: e when z
// = 0 and b when z = 1. With bounds [2, 7] and d = 1, e is 2 and b is 7, so the column becomes 2 +
// 5z. The first z that fits is used, and the method returns because the row has changed by then.
HPresolve::Result HPresolve::substituteByBinaryColumn(HgPostsolveStack& postsolve_stack, int col, int row, int d,
                                                      double b, double e) {
  getRowPositions(row, storedRowSlots);
  const double rowLower = model->row_lower_[row], rowUpper = model->row_upper_[row];
  for (int p : storedRowSlots) {
    const int z = slotCol[p];
    if (z == col || model->integrality_[z] != HgVarType::kInteger || model->col_lower_[z] != 0.0 ||
        model->col_upper_[z] != 1.0)
      continue;
    // The row must hold exactly beside z's share: col = e - (e - b) z puts the row at that residual for
    // good, and x5 + x6 <= 0.999999 met by the tolerance only became the empty row 1 <= 0.999999.
    if (!isPlusInf(rowUpper) &&
        (rowActivityBounds.getResidualSumUpperOrigExact(row, z, slotValue[p]) - rowUpper).value() > 0)
      continue;
    if (!isMinusInf(rowLower) &&
        (rowActivityBounds.getResidualSumLowerOrigExact(row, z, slotValue[p]) - rowLower).value() < 0)
      continue;
    // With z = 1 the row must force the column all the way to its opposite bound, up to the
    // tolerance. If it left any freedom between the bounds, two values would not describe the
    // column.
    if (d == 1) {
      if (computeImpliedLowerBound(col, z, 1.0, 0) < model->col_upper_[col] - primalFeastol) continue;
    } else {
      if (computeImpliedUpperBound(col, z, 1.0, 0) > model->col_lower_[col] + primalFeastol) continue;
    }
    // The relation col + (e - b) z = e comes from no row of the model, hence row index -1 and an
    // empty column slice.
    postsolve_stack.recordDoubletonEquation(-1, z, col, e - b, 1.0, e, model->col_lower_[col], model->col_upper_[col],
                                            0.0, false, false, HgPostsolveStack::RowType::kEquality,
                                            HgMatrixSlice<HgTripletPositionSlice>(slotCol.data(), slotValue.data(),
                                                                                  nullptr, 0));
    markColDeleted(col);
    substitute(col, z, e, b - e);
    return checkLimits(postsolve_stack);
  }
  return Result::kOk;
}

namespace {
// A singleton column whose cost pulls it towards using more of the row side. scaledCoef is the
// coefficient after the row is written as a <= row; direction is 1 if the column gains by rising
// and -1 if it gains by falling.
struct StuffCandidate {
  int col;
  double scaledCoef;
  int direction;
};
}  // namespace

// Treats the singleton columns of a one-sided row like items of a knapsack: those with the best
// gain per unit of row activity go first, and each is fixed if the room left settles its bound
// whatever the other columns do. This may fix other columns of the row than the one passed in.
HPresolve::Result HPresolve::singletonColStuffing(HgPostsolveStack& postsolve_stack, int col) {
  if (colDeleted[col] || colsize[col] != 1) return Result::kOk;
  if (model->col_lower_[col] == model->col_upper_[col]) return Result::kOk;
  const int row = slotRow[colFirstSlot[col]];
  if (rowsize[row] < 2) return Result::kOk;
  if (!isMinusInf(model->row_lower_[row]) && !isPlusInf(model->row_upper_[row])) return Result::kOk;

  int numFixed = 0;
  // Computes the range of the row activity in <= form, with s = -1 negating a >= row. Candidates
  // enter at the bound that uses least of the side, the other columns with their full range. It
  // returns false once both ends are infinite, as no test can then succeed.
  auto collectStuffingCandidates = [&](int s, bool allowInteger, std::vector<StuffCandidate>& candidates, HgCDouble& minAct,
                     HgCDouble& maxAct, bool& minFinite, bool& maxFinite, int& numInteger, double& minCoef,
                     double& maxCoef) {
    candidates.clear();
    minAct = 0.0;
    maxAct = 0.0;
    minFinite = maxFinite = true;
    numInteger = 0;
    minCoef = kHgInf;
    maxCoef = -kHgInf;
    std::vector<int> positions;
    getRowPositions(row, positions);
    for (int p : positions) {
      const int j = slotCol[p];
      const double sa = s * slotValue[p];
      double lo = model->col_lower_[j], hi = model->col_upper_[j];
      if (colsize[j] == 1 && lo != hi) {
        const double c = model->col_cost_[j];
        const bool isInt = model->integrality_[j] == HgVarType::kInteger;
        int direction = 0;
        if (sa > 0) {
          // Cost and row agree on the lower bound, so the column is counted there in both sums and
          // needs no place among the candidates. The branch for negative coefficients does the
          // same with the upper bound.
          if (c >= 0) hi = lo;
          else if (allowInteger || !isInt) direction = 1, hi = lo;
        } else {
          if (c <= 0) lo = hi;
          else if (allowInteger || !isInt) direction = -1, lo = hi;
        }
        if (direction != 0) {
          candidates.push_back({j, sa, direction});
          if (isInt) numInteger++;
          minCoef = std::min(minCoef, std::fabs(sa));
          maxCoef = std::max(maxCoef, std::fabs(sa));
        }
      }
      if (sa < 0) std::swap(lo, hi);
      // each product exactly: the tests below tell a side met from one missed by a tiny term's share
      if (minFinite) {
        if (!isFinite(lo)) minFinite = false;
        else minAct += HgCDouble(sa) * lo;
      }
      if (maxFinite) {
        if (!isFinite(hi)) maxFinite = false;
        else maxAct += HgCDouble(sa) * hi;
      }
      if (!minFinite && !maxFinite) return false;
    }
    return true;
  };

  auto stuffRowSide = [&](double rhs, int s) -> Result {
    const double R = s * rhs;
    if (isPlusInf(R)) return Result::kOk;
    std::vector<StuffCandidate> candidates;
    HgCDouble minAct, maxAct;
    bool minFinite, maxFinite;
    int numInteger;
    double minCoef, maxCoef;
    const bool complete =
        collectStuffingCandidates(s, true, candidates, minAct, maxAct, minFinite, maxFinite, numInteger, minCoef,
                                  maxCoef);
    // The greedy order holds for continuous candidates, and for integer ones if their coefficients
    // are all equal; with unequal sizes a worse ratio may fill the side better. In a mixed set the
    // integer columns are collected again as ordinary columns with their full range.
    if (complete && numInteger == 0) {
    } else if (complete && numInteger == static_cast<int>(candidates.size())) {
      if (minCoef != maxCoef) return Result::kOk;
    } else if (complete || numInteger > 0) {
      if (!collectStuffingCandidates(s, false, candidates, minAct, maxAct, minFinite, maxFinite, numInteger, minCoef,
                                     maxCoef))
        return Result::kOk;
    } else {
      return Result::kOk;
    }
    // Candidates have a negative ratio, so ascending order puts the greatest gain per unit first:
    // cost -6 with coefficient 2 gives -3 and goes before cost -4 with coefficient 4, which gives
    // -1.
    std::sort(candidates.begin(), candidates.end(), [&](const StuffCandidate& x, const StuffCandidate& y) {
      return model->col_cost_[x.col] / x.scaledCoef < model->col_cost_[y.col] / y.scaledCoef;
    });
    for (const auto& cand : candidates) {
      const int j = cand.col;
      const double l = model->col_lower_[j], u = model->col_upper_[j];
      // The share of an unbounded candidate is infinite, which leaves nothing to be said about
      // those sorted after it.
      if (isMinusInf(l) || isPlusInf(u)) return Result::kOk;
      HgCDouble range = HgCDouble(u) - l;
      range *= std::fabs(cand.scaledCoef);
      const double I = double(range);
      if (colDeleted[j]) continue;
      // The side must be met exactly, not within the tolerance: a column fixed by a side that only
      // the tolerance meets (4 x0 - 4 x2 >= 4.000001 by x0 = -2, x2 = -3) leaves the other columns a
      // bound that integer rounding then finds empty.
      const double roundoff = roundingOf(std::max(std::fabs(R), I));
      // Where the rounding of the side reaches the column's whole share of the row, the sums cannot tell
      // which bound it needs: 1e-5 x0 - 1e11 x2 >= -74999999999.999985 fixed x0 at 3 where x0 = 2 is met.
      if (2 * roundoff >= I) {
        if (minFinite) minAct += range;
        if (maxFinite) maxAct += range;
        continue;
      }
      // The sums are compensated, so the side is met with nothing to spare for the rounding: 1e-5 x1 -
      // 3e10 x3 <= 10950000000.00001 with x1 >= -2 fixed x3 at -0.365, 1e-5 short, and cut x1 = -2 off.
      if (maxFinite && double(HgCDouble(R) - maxAct - range) >= 0) {
        HPRESOLVE_RULE_CHECK(cand.direction < 0 ? fixColToLower(postsolve_stack, j)
                                                : fixColToUpper(postsolve_stack, j));
        numFixed++;
      } else if (minFinite && double(minAct - R - range) >= 0) {
        HPRESOLVE_RULE_CHECK(cand.direction > 0 ? fixColToLower(postsolve_stack, j)
                                                : fixColToUpper(postsolve_stack, j));
        numFixed++;
      }
      // The share is added even if the column was not fixed, so that candidates with a worse ratio
      // are judged as if the better ones had taken all they want.
      if (minFinite) minAct += range;
      if (maxFinite) maxAct += range;
    }
    return Result::kOk;
  };

  // An infinite side ends the call at once, and rows with two finite sides were turned away above,
  // so at most one of the two calls does any work. Fixing columns may delete the row, which is why
  // it is tested in between.
  HPRESOLVE_RULE_CHECK(stuffRowSide(model->row_upper_[row], 1));
  if (!rowDeleted[row]) HPRESOLVE_RULE_CHECK(stuffRowSide(model->row_lower_[row], -1));
  if (numFixed > 0)
    hgLogDev(options->log_options, HgLogType::kDetailed, "Singleton column stuffing fixed %d columns\n", numFixed);
  return Result::kOk;
}

// ---- Single-column dominance -----------------------------------------------------------------

HPresolve::Result HPresolve::detectDominatedCol(HgPostsolveStack& postsolve_stack, int col,
                                                bool handleSingletonRows) {
  // Bounds the reduced cost by the column's dual activity. With cost 5 and an activity in [1, 3]
  // it lies in [2, 4], so it is positive for all admissible duals and the column belongs at its
  // lower bound. An infinite activity leaves that end of the interval open.
  const double cost = model->col_cost_[col];
  const double dualTol = options->dual_feasibility_tolerance;
  auto& db = colDualActivityBounds;
  const double maxAct = db.getSumUpper(col);
  const double minAct = db.getSumLower(col);
  const double zLo = isPlusInf(maxAct) ? -kHgInf : double(HgCDouble(cost) - maxAct);
  const double zUp = isMinusInf(minAct) ? kHgInf : double(HgCDouble(cost) - minAct);
  double maxAbs = 0.0, minAbs = kHgInf;
  for (int pos = colFirstSlot[col]; pos != -1; pos = nextInCol[pos]) {
    maxAbs = std::max(maxAbs, std::fabs(slotValue[pos]));
    minAbs = std::min(minAbs, std::fabs(slotValue[pos]));
  }
  // The spread of the column's coefficients later tightens the tolerance for removing its rows:
  // magnitudes 1000 and 1 demand a reduced cost a thousand times closer to zero. A column without
  // entries gets ratio 1.
  const HgCDouble ratio = minAbs > 0 && isFinite(minAbs) ? cdiv(HgCDouble(maxAbs), minAbs) : HgCDouble(1.0);

  auto fixAndFinish = [&](bool atLower) -> Result {
    HPRESOLVE_LOG_START(logging_on, kRuleDominatedCol);
    HPRESOLVE_RULE_CHECK(atLower ? fixColToLower(postsolve_stack, col) : fixColToUpper(postsolve_stack, col));
    HPRESOLVE_LOG_STOP(logging_on, kRuleDominatedCol);
    // Rows left with one entry are cleared when the caller asks for it; colPresolve does,
    // singletonCol does not.
    if (handleSingletonRows) HPRESOLVE_RULE_CHECK(removeRowSingletons(postsolve_stack));
    return checkLimits(postsolve_stack);
  };

  if (zLo > dualTol) {
    // A reduced cost that is clearly positive pushes the column down without end if it has no
    // lower bound.
    if (isMinusInf(model->col_lower_[col])) return Result::kDualInfeasible;
    HPRESOLVE_RULE_CHECK(fixAndFinish(true));
  }
  if (colDeleted[col]) return Result::kOk;
  if (zUp < -dualTol) {
    if (isPlusInf(model->col_upper_[col])) return Result::kDualInfeasible;
    HPRESOLVE_RULE_CHECK(fixAndFinish(false));
  }
  if (colDeleted[col]) return Result::kOk;

  // Covers the limit case in which the reduced cost can touch zero but not take the wrong sign,
  // with d = 1 for the lower bound and -1 for the upper. A finite bound fixes the column. Without
  // one the column can move far enough to satisfy its rows, so it is removed together with them.
  // An open interval end fails the first test.
  auto checkWeakDomination = [&](double z, double bound, int d) -> Result {
    if (d * z < -dualTol) return Result::kOk;
    if (isFinite(bound)) return fixAndFinish(d > 0);
    if (!HPRESOLVE_RULE_ALLOWED(kRuleForcingCol)) return Result::kOk;
    const double act = d > 0 ? db.getSumUpperOrig(col) : db.getSumLowerOrig(col);
    const double zOrig = !isFinite(act) ? kHgInf : std::fabs(double(HgCDouble(cost) - act));
    if (zOrig > dualTol / ratio.value()) return Result::kOk;

    HPRESOLVE_LOG_START(logging_on, kRuleForcingCol);
    const double otherBound = d > 0 ? model->col_upper_[col] : model->col_lower_[col];
    postsolve_stack.recordForcingColumn(col, cost, otherBound, d < 0,
                                        model->integrality_[col] == HgVarType::kInteger, getColumnVector(col));
    markColDeleted(col);
    int pos = colFirstSlot[col];
    while (pos != -1) {
      const int r = slotRow[pos];
      const double a = slotValue[pos];
      // The side that moving the column without limit can satisfy: for d = 1 and a = 2 the column
      // falls and the activity with it, so the upper side is the one postsolve has to meet.
      const double rhs = d * a > 0 ? model->row_upper_[r] : model->row_lower_[r];
      std::vector<int> positions, others;
      getRowPositions(r, positions);
      // The column's own entry is left out of the recorded row, and the slots are copied before
      // any unlink.
      for (int p : positions)
        if (slotCol[p] != col) others.push_back(p);
      postsolve_stack.recordForcingColumnRemovedRow(
          r, rhs, HgMatrixSlice<HgTripletPositionSlice>(slotCol.data(), slotValue.data(), others.data(),
                                                        static_cast<int>(others.size())));
      markRowDeleted(r);
      getRowPositions(r, storedRowSlots);
      for (int p : storedRowSlots)
        if (p != pos) unlink(p);
      unlink(pos);
      // The loop starts again from the column's first slot, because the slot just unlinked can no
      // longer be followed. Every round removes one entry of the column, so the loop ends.
      pos = colFirstSlot[col];
    }
    HPRESOLVE_LOG_STOP(logging_on, kRuleForcingCol);
    return checkLimits(postsolve_stack);
  };

  HPRESOLVE_RULE_CHECK(checkWeakDomination(zLo, model->col_lower_[col], 1));
  if (colDeleted[col]) return Result::kOk;
  return checkWeakDomination(zUp, model->col_upper_[col], -1);
}

}  // namespace presolve
}  // namespace vavo
