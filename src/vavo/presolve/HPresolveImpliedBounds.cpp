// Derivation of implied column bounds from rows and implied row-dual bounds from columns, the column
// bound computation used by dual fixing and dominance, and the final relaxed implied bounds.
#include <algorithm>
#include <cmath>
#include <vector>

#include "vavo/mip/HgMipSolver.hpp"
#include "vavo/mip/HgMipSolverData.hpp"
#include "vavo/presolve/HPresolveRulesUtil.hpp"

namespace vavo {
namespace presolve {

using namespace rules;

namespace {
// (side - residual) / a, the difference exact and the quotient rounded once. The residual stays
// compensated: rounded to double, 3e-5 x1 + 1e9 x2 + 4 x3 at its least lost the 4e-8 that put x0's
// bound from 4 x0 + ... = -999999986.49997 at 2.375, and that bound carried to x1 through its 3e-5
// read x1 >= 1.0014, which took x1 = 1 and the optimum away.
double boundFromSide(double side, const HgCDouble& residual, double a) {
  return cdiv(HgCDouble(side) - residual, a).value();
}
}  // namespace

bool HPresolve::checkUpdateColImpliedBounds(int row, double* effLower, double* effUpper) const {
  const double dualTol = options->dual_feasibility_tolerance;
  const double L = implRowDualUpper[row] < -dualTol ? model->row_upper_[row] : model->row_lower_[row];
  const double U = implRowDualLower[row] > dualTol ? model->row_lower_[row] : model->row_upper_[row];
  if (effLower) *effLower = L;
  if (effUpper) *effUpper = U;
  return (!isMinusInf(L) && rowActivityBounds.numInfSumUpperOrig[row] <= 1) ||
         (!isPlusInf(U) && rowActivityBounds.numInfSumLowerOrig[row] <= 1);
}

HPresolve::Result HPresolve::updateColImpliedBounds(int row, int col, double val) {
  double L, U;
  checkUpdateColImpliedBounds(row, &L, &U);
  const double boundTol = 1000 * primalFeastol;

  // Rows a restart appended from the cut pool map past the original model's rows and go back to the
  // pool after presolve: a bound cannot rest on them as its source, so it becomes an actual bound.
  auto isOriginalRow = [&]() {
    if (mipsolver == nullptr) return true;
    return mipsolver->mipData->postsolveStack.getOrigRowIndex(row) < mipsolver->origModel->num_row_;
  };
  auto apply = [&](double x, bool upperCandidate) -> Result {
    if (1e-14 * std::fabs(x) > primalFeastol) return Result::kOk;
    if (!isMip()) {
      if (upperCandidate) {
        if (x < implColUpper[col] - boundTol) changeImplColUpper(col, x, row);
      } else if (x > implColLower[col] + boundTol) {
        changeImplColLower(col, x, row);
      }
      return Result::kOk;
    }
    const bool integral = model->integrality_[col] != HgVarType::kContinuous;
    const bool original = isOriginalRow();
    // The implied bound that other rows build on holds for a point within the tolerance of this row
    // only up to tolerance / |a|: from 4 x0 + ... the bound -1.00000025 on x0 is -1 for such a point,
    // and a row 1e10 x0 + ... that took the bound as -1.00000025 was 2500 off. The bound gives way
    // so far that a row with the column's largest coefficient misses by no more than the tolerance.
    auto recordUpper = [&]() {
      if (!(x < implColUpper[col] - boundTol)) return;
      const double xi = x + std::max(0.0, primalFeastol / std::fabs(val) - primalFeastol / getMaxAbsColVal(col));
      if (xi < implColUpper[col] - boundTol) changeImplColUpper(col, xi, row);
    };
    auto recordLower = [&]() {
      if (!(x > implColLower[col] + boundTol)) return;
      const double xi = x - std::max(0.0, primalFeastol / std::fabs(val) - primalFeastol / getMaxAbsColVal(col));
      if (xi > implColLower[col] + boundTol) changeImplColLower(col, xi, row);
    };
    if (upperCandidate) {
      if (integral && x < model->col_upper_[col] - primalFeastol) {
        if (original) recordUpper();
        return changeColUpper(col, x);
      }
      if (original) {
        recordUpper();
        return Result::kOk;
      }
      return x < model->col_upper_[col] - boundTol ? changeColUpper(col, x) : Result::kOk;
    }
    if (integral && x > model->col_lower_[col] + primalFeastol) {
      if (original) recordLower();
      return changeColLower(col, x);
    }
    if (original) {
      recordLower();
      return Result::kOk;
    }
    return x > model->col_lower_[col] + boundTol ? changeColLower(col, x) : Result::kOk;
  };

  // The row keeps its tolerance in its own units and the rounding of its side: an integer column of a
  // coefficient below 1 has the smaller tolerance in its own (1e9 x1 - 3e-5 x0 + 2 x2 = 999999999.99997,
  // met 4e-8 off at x0 = 1, took x0 >= 1.0014, so 2, and the model for infeasible).
  double widen = 0.0;
  if ((!isPlusInf(U) && rowActivityBounds.numInfSumLowerOrig[row] <= 1) ||
      (!isMinusInf(L) && rowActivityBounds.numInfSumUpperOrig[row] <= 1)) {
    // Not what the side took in as terms moved into it: with that an LP's implied bounds stopped holding a
    // column free beside sides of 5e16, and the QP started on the reduced LP's point ended in error. An
    // integer column's bound is rounded to a whole unit, and there it counts, as in a singleton row:
    // x + w = 1 exactly over integers, whose side lost 6e-5 as terms of 4.3e11 moved in, read both <= 0.
    const bool integral = isMip() && model->integrality_[col] != HgVarType::kContinuous;
    widen = sideRounding(row, integral);
    if (integral && std::fabs(val) < 1.0) widen += primalFeastol * (1.0 - std::fabs(val));
  }
  if (!isPlusInf(U) && rowActivityBounds.numInfSumLowerOrig[row] <= 1) {
    const HgCDouble r = rowActivityBounds.getResidualSumLowerOrigExact(row, col, val);
    if (isFinite(r.value())) HPRESOLVE_RULE_CHECK(apply(boundFromSide(U + widen, r, val), val > 0));
  }
  if (!isMinusInf(L) && rowActivityBounds.numInfSumUpperOrig[row] <= 1) {
    const HgCDouble r = rowActivityBounds.getResidualSumUpperOrigExact(row, col, val);
    if (isFinite(r.value())) return apply(boundFromSide(L - widen, r, val), val < 0);
  }
  return Result::kOk;
}

HPresolve::Result HPresolve::updateColImpliedBounds(int row) {
  if (!checkUpdateColImpliedBounds(row)) return Result::kOk;
  // Bound changes never restructure the row's tree, so the walk stays valid.
  for (auto nz : getRowVector(row)) HPRESOLVE_RULE_CHECK(updateColImpliedBounds(row, nz.index(), nz.value()));
  return Result::kOk;
}

bool HPresolve::checkUpdateRowDualImpliedBounds(int col, double* dualLower, double* dualUpper) const {
  // A singleton column's bound counts as implied when the implied one passes it by less than the
  // tolerance in its row's units: beside -1e9 x an implied x <= 1 + 3e-9 is three units of the row,
  // and taking the bound as implied made the row an equation that cut off the optimum.
  const double t = colsize[col] == 1 ? -primalFeastol / std::max(1.0, getMaxAbsColVal(col)) : primalFeastol;
  const double l = model->col_lower_[col], u = model->col_upper_[col], c = model->col_cost_[col];
  const double dl = (isMinusInf(l) || implColLower[col] > l + t) ? c : -kHgInf;
  const double du = (isPlusInf(u) || u - t > implColUpper[col]) ? c : kHgInf;
  if (dualLower) *dualLower = dl;
  if (dualUpper) *dualUpper = du;
  return (!isMinusInf(dl) && colDualActivityBounds.numInfSumUpperOrig[col] <= 1) ||
         (!isPlusInf(du) && colDualActivityBounds.numInfSumLowerOrig[col] <= 1);
}

void HPresolve::updateRowDualImpliedBounds(int row, int col, double val) {
  double dl, du;
  checkUpdateRowDualImpliedBounds(col, &dl, &du);
  const double dualTol = options->dual_feasibility_tolerance;
  const double dualBoundTol = 1000 * dualTol;
  auto apply = [&](double y, bool upperCandidate) {
    if (1e-14 * std::fabs(y) > dualTol) return;
    if (upperCandidate) {
      if (y < implRowDualUpper[row] - dualBoundTol) changeImplRowDualUpper(row, y, col);
    } else if (y > implRowDualLower[row] + dualBoundTol) {
      changeImplRowDualLower(row, y, col);
    }
  };
  if (!isPlusInf(du) && colDualActivityBounds.numInfSumLowerOrig[col] <= 1) {
    const double r = colDualActivityBounds.getResidualSumLowerOrig(col, row, val);
    if (isFinite(r)) apply(boundFromSide(du, r, val), val > 0);
  }
  if (!isMinusInf(dl) && colDualActivityBounds.numInfSumUpperOrig[col] <= 1) {
    const double r = colDualActivityBounds.getResidualSumUpperOrig(col, row, val);
    if (isFinite(r)) apply(boundFromSide(dl, r, val), val < 0);
  }
}

void HPresolve::updateRowDualImpliedBounds(int col) {
  if (!checkUpdateRowDualImpliedBounds(col)) return;
  for (int pos = colFirstSlot[col]; pos != -1; pos = nextInCol[pos])
    updateRowDualImpliedBounds(slotRow[pos], col, slotValue[pos]);
}

void HPresolve::computeColBounds(int col, int otherCol, double otherColValue, int signFilter, double* pL,
                                 double* pU, double* pWL, double* pWU) {
  if (!pL && !pU && !pWL && !pWU) return;
  struct Entry {
    int row;
    double a;
    double b;
  };
  const bool wantBelow = pL || pWL, wantAbove = pU || pWU;
  auto relevant = [&](int row, double a) {
    const bool lf = !isMinusInf(model->row_lower_[row]), uf = !isPlusInf(model->row_upper_[row]);
    const bool below = (a > 0 && lf) || (a < 0 && uf);
    const bool above = (a > 0 && uf) || (a < 0 && lf);
    return (below && wantBelow) || (above && wantAbove);
  };
  // Reused across calls: dual fixing asks for every column.
  static thread_local std::vector<Entry> entries;
  entries.clear();
  if (otherCol < 0) {
    for (int pos = colFirstSlot[col]; pos != -1; pos = nextInCol[pos])
      if (relevant(slotRow[pos], slotValue[pos])) entries.push_back({slotRow[pos], slotValue[pos], -kHgInf});
  } else {
    const bool walkCol = colsize[col] < colsize[otherCol];
    const int walk = walkCol ? col : otherCol, look = walkCol ? otherCol : col;
    for (int pos = colFirstSlot[walk]; pos != -1; pos = nextInCol[pos]) {
      const int row = slotRow[pos];
      const int other = findNonzero(row, look);
      if (other == -1) continue;
      const double a = walkCol ? slotValue[pos] : slotValue[other];
      const double b = walkCol ? slotValue[other] : slotValue[pos];
      if (signFilter != 0 && (a > 0) != (signFilter * b > 0)) continue;
      if (relevant(row, a)) entries.push_back({row, a, b});
    }
  }
  if (pL) *pL = -kHgInf;
  if (pU) *pU = kHgInf;
  if (pWL) *pWL = -kHgInf;
  if (pWU) *pWU = kHgInf;

  // Candidate from a side and a residual; an infinite residual gives an infinite candidate.
  auto candidate = [](double side, double r, double a) {
    if (isMinusInf(r)) return a < 0 ? -kHgInf : kHgInf;
    if (isPlusInf(r)) return a < 0 ? kHgInf : -kHgInf;
    return boundFromSide(side, r, a);
  };
  const int oc = otherCol < 0 ? -1 : otherCol;
  for (const Entry& e : entries) {
    const double L = model->row_lower_[e.row], U = model->row_upper_[e.row];
    const double ob = e.b;
    if (!isPlusInf(U)) {
      if (e.a < 0) {
        if (pL)
          *pL = std::max(*pL, candidate(U, rowActivityBounds.getResidualSumLowerOrig(e.row, col, e.a, oc, ob,
                                                                                    otherColValue), e.a));
        if (pWL && !isPlusInf(*pWL))
          *pWL = std::max(*pWL, candidate(U, rowActivityBounds.getResidualSumUpper(e.row, col, e.a, oc, ob,
                                                                                  otherColValue), e.a));
      } else {
        if (pU)
          *pU = std::min(*pU, candidate(U, rowActivityBounds.getResidualSumLowerOrig(e.row, col, e.a, oc, ob,
                                                                                    otherColValue), e.a));
        if (pWU && !isMinusInf(*pWU))
          *pWU = std::min(*pWU, candidate(U, rowActivityBounds.getResidualSumUpper(e.row, col, e.a, oc, ob,
                                                                                  otherColValue), e.a));
      }
    }
    if (!isMinusInf(L)) {
      if (e.a > 0) {
        if (pL)
          *pL = std::max(*pL, candidate(L, rowActivityBounds.getResidualSumUpperOrig(e.row, col, e.a, oc, ob,
                                                                                    otherColValue), e.a));
        if (pWL && !isPlusInf(*pWL))
          *pWL = std::max(*pWL, candidate(L, rowActivityBounds.getResidualSumLower(e.row, col, e.a, oc, ob,
                                                                                  otherColValue), e.a));
      } else {
        if (pU)
          *pU = std::min(*pU, candidate(L, rowActivityBounds.getResidualSumUpperOrig(e.row, col, e.a, oc, ob,
                                                                                    otherColValue), e.a));
        if (pWU && !isMinusInf(*pWU))
          *pWU = std::min(*pWU, candidate(L, rowActivityBounds.getResidualSumLower(e.row, col, e.a, oc, ob,
                                                                                  otherColValue), e.a));
      }
    }
  }
}

double HPresolve::computeImpliedLowerBound(int col, int otherCol, double otherColValue, int signFilter) {
  double v;
  computeColBounds(col, otherCol, otherColValue, signFilter, &v, nullptr, nullptr, nullptr);
  return v;
}
double HPresolve::computeImpliedUpperBound(int col, int otherCol, double otherColValue, int signFilter) {
  double v;
  computeColBounds(col, otherCol, otherColValue, signFilter, nullptr, &v, nullptr, nullptr);
  return v;
}
double HPresolve::computeWorstCaseLowerBound(int col, int otherCol, double otherColValue, int signFilter) {
  double v;
  computeColBounds(col, otherCol, otherColValue, signFilter, nullptr, nullptr, &v, nullptr);
  return v;
}
double HPresolve::computeWorstCaseUpperBound(int col, int otherCol, double otherColValue, int signFilter) {
  double v;
  computeColBounds(col, otherCol, otherColValue, signFilter, nullptr, nullptr, nullptr, &v);
  return v;
}

void HPresolve::setRelaxedImpliedBounds() {
  const double guard = primalFeastol / 1e-14;
  for (int col = 0; col < model->num_col_; ++col) {
    double& l = model->col_lower_[col];
    double& u = model->col_upper_[col];
    if (l >= implColLower[col] && implColUpper[col] >= u) continue;
    if (std::fabs(implColLower[col]) <= guard && colLowerSource[col] >= 0 &&
        colLowerSource[col] < model->num_row_) {
      const int pos = findNonzero(colLowerSource[col], col);
      double r = std::max(std::fabs(implColLower[col]), 1000.0) * primalFeastol;
      const double a = pos == -1 ? 1.0 : std::fabs(slotValue[pos]);
      if (a < 1) r /= a;
      if (implColLower[col] - r > l + r) l = implColLower[col] - r;
    }
    if (std::fabs(implColUpper[col]) <= guard && colUpperSource[col] >= 0 &&
        colUpperSource[col] < model->num_row_) {
      const int pos = findNonzero(colUpperSource[col], col);
      double r = std::max(std::fabs(implColUpper[col]), 1000.0) * primalFeastol;
      const double a = pos == -1 ? 1.0 : std::fabs(slotValue[pos]);
      if (a < 1) r /= a;
      if (u - r > implColUpper[col] + r) u = implColUpper[col] + r;
    }
  }
}

}  // namespace presolve
}  // namespace vavo
