// The simplex engine's values: the basic primal values and the duals computed afresh, the full
// price, bound flips, the infeasibility records and the objective values.
#include <algorithm>
#include <cmath>

#include "vavo/simplex/SimplexDataK.hpp"

namespace vavo {

// ----------------------------------------------------------------------------------------------
// Values, duals and infeasibilities

void SimplexDataK::computePrimal() {
  // The rows read A x + s = 0 with a unit column for each row variable s. The nonbasic columns
  // times their values are summed, solved with the basis matrix and negated. For the row 2x + s =
  // 0 with x nonbasic at 3 and s basic, the sum is 6 and s becomes -6.
  SimplexClockScope clock_scope(analysis_, ComputePrimalClock);
  const int nc = lp_.num_col_, nr = lp_.num_row_, nt = nc + nr;
  HVector& rhs = primal_work_rhs_;
  resetWorkVector(rhs, nr);
  for (int v = 0; v < nt; v++) {
    if (!basis_.nonbasicFlag_[v]) continue;
    const double x = info_.workValue_[v];
    if (x != 0) lp_.a_matrix_.collectAj(rhs, v, x);
  }
  rhs.tight();
  // All nonbasic values zero: the basic values are zero too, without a solve.
  if (rhs.count > 0) {
    simplex_nla_.ftran(rhs, info_.primal_col_density);
    // The density found here updates the estimate that the next ftran receives. The test on nr
    // avoids a division by zero.
    const double local_density = nr ? static_cast<double>(rhs.count) / nr : 0;
    updateOperationResultDensity(local_density, info_.primal_col_density);
  }
  for (int i = 0; i < nr; i++) {
    const int var = basis_.basicIndex_[i];
    // The bounds are copied along with the value because basicIndex_ may hold other variables than
    // at the last call.
    info_.baseValue_[i] = -rhs.array[i];
    info_.baseLower_[i] = info_.workLower_[var];
    info_.baseUpper_[i] = info_.workUpper_[var];
  }
  // New values: the recorded primal infeasibilities describe the old ones.
  info_.num_primal_infeasibilities = -1;
  info_.max_primal_infeasibility = kHgInf;
  info_.sum_primal_infeasibilities = kHgInf;
}

void SimplexDataK::computeDual() {
  // Solves with the transposed basis for the row multipliers y, then subtracts A'y from the column
  // costs and y from the row costs. With x basic at cost 4 in the row 2x + s = 0, y is 2, the dual
  // of x is 4 - 2 * 2 = 0 and that of s is -2.
  SimplexClockScope clock_scope(analysis_, ComputeDualClock);
  const int nc = lp_.num_col_, nr = lp_.num_row_, nt = nc + nr;
  HVector& rhs = dual_work_rhs_;
  resetWorkVector(rhs, nr);
  for (int i = 0; i < nr; i++) {
    const int var = basis_.basicIndex_[i];
    const double c = info_.workCost_[var] + info_.workShift_[var];
    if (c != 0) {
      rhs.array[i] = c;
      rhs.index[rhs.count++] = i;
    }
  }
  // If all basic costs are zero, the multipliers are zero too and these costs are already the
  // final duals.
  for (int v = 0; v < nt; v++) info_.workDual_[v] = info_.workCost_[v] + info_.workShift_[v];
  if (rhs.count > 0) {
    fullBtran(rhs);
    HVector& row = dual_work_row_;
    resetWorkVector(row, nc);
    fullPrice(rhs, row);
    for (int j = 0; j < nc; j++) info_.workDual_[j] -= row.array[j];
    for (int i = 0; i < nr; i++) info_.workDual_[nc + i] -= rhs.array[i];
  }
  // The count of -1 marks the record as not computed, and the infinite values keep it from passing
  // for a feasible one. It must be recomputed before anyone relies on it.
  info_.num_dual_infeasibilities = -1;
  info_.max_dual_infeasibility = kHgInf;
  info_.sum_dual_infeasibilities = kHgInf;
}

// Computes the product for every column, basic ones included, which is what computeDual() needs.
// The cast is there because this const method still has to write to the clocks and operation
// records.
void SimplexDataK::fullPrice(const HVector& full_col, HVector& full_row) const {
  HgSimplexAnalysis& analysis = const_cast<HgSimplexAnalysis&>(analysis_);
  SimplexClockScope clock_scope(analysis, PriceFullClock);
  const bool record = analysis.analyse_simplex_summary_data;
  if (record) analysis.operationRecordBefore(kSimplexOperationTypePriceFull, full_col, 1.0);
  full_row.clear();
  lp_.a_matrix_.priceByColumn(false, full_row, full_col);
  if (record) analysis.operationRecordAfter(kSimplexOperationTypePriceFull, full_row);
}

// Looks at the first count entries only, so values must hold at least that many. An empty range
// gives the neutral scale 1.
double SimplexDataK::getValueScale(int count, const std::vector<double>& values) const {
  if (count <= 0) return 1;
  double max_abs = 0;
  for (int k = 0; k < count; k++) max_abs = std::max(max_abs, std::fabs(values[k]));
  return nearestPowerOfTwoScale(max_abs);
}

// The move is negated first and the value follows the new direction: upward means resting at the
// lower bound. Only variables with two finite bounds may be passed. The basic values are not
// adjusted, so computePrimal() has to follow.
void SimplexDataK::flipBound(int v) {
  const int8_t move = basis_.nonbasicMove_[v] = -basis_.nonbasicMove_[v];
  info_.workValue_[v] = move == kNonbasicMoveUp ? info_.workLower_[v] : info_.workUpper_[v];
}

void SimplexDataK::computeDualInfeasibleWithFlips() {
  // Boxed nonbasic variables with a wrong-signed dual move to the other bound.
  const int nt = lp_.num_col_ + lp_.num_row_;
  const double tol = options_->dual_feasibility_tolerance;
  for (int v = 0; v < nt; v++) {
    if (!basis_.nonbasicFlag_[v]) continue;
    const double lo = info_.workLower_[v], up = info_.workUpper_[v];
    if (lo == -kHgInf || up == kHgInf || lo == up) continue;
    const double d = info_.workDual_[v];
    const int8_t move = basis_.nonbasicMove_[v];
    // A move of 1 with a dual of -0.5 gives -0.5, which is below -tol, so the variable goes to its
    // upper bound. A move of -1 with a dual of 0.5 is the mirror case.
    if (move * d < -tol) flipBound(v);
  }
}

void SimplexDataK::computeSimplexPrimalInfeasible() {
  SimplexClockScope clock_scope(analysis_, ComputePrIfsClock);
  const int nr = lp_.num_row_, nt = lp_.num_col_ + nr;
  const double tol = options_->primal_feasibility_tolerance;
  info_.num_primal_infeasibilities = 0;
  info_.max_primal_infeasibility = 0;
  info_.sum_primal_infeasibilities = 0;
  // The tolerance decides whether a violation counts, but its size is measured from the bound
  // itself. With a lower bound of 0 and a tolerance of 1e-7, a value of -0.5 adds 0.5 and a value
  // of -5e-8 adds nothing.
  auto count = [&](double value, double lo, double up) {
    double inf = 0;
    if (value < lo - tol) inf = lo - value;
    else if (value > up + tol) inf = value - up;
    if (inf > 0) {
      info_.num_primal_infeasibilities++;
      info_.max_primal_infeasibility = std::max(info_.max_primal_infeasibility, inf);
      info_.sum_primal_infeasibilities += inf;
    }
  };
  for (int v = 0; v < nt; v++)
    if (basis_.nonbasicFlag_[v]) count(info_.workValue_[v], info_.workLower_[v], info_.workUpper_[v]);
  for (int i = 0; i < nr; i++) count(info_.baseValue_[i], info_.baseLower_[i], info_.baseUpper_[i]);
}

void SimplexDataK::computeSimplexDualInfeasible() {
  SimplexClockScope clock_scope(analysis_, ComputeDuIfsClock);
  const int nt = lp_.num_col_ + lp_.num_row_;
  const double tol = options_->dual_feasibility_tolerance;
  info_.num_dual_infeasibilities = 0;
  info_.max_dual_infeasibility = 0;
  info_.sum_dual_infeasibilities = 0;
  for (int v = 0; v < nt; v++) {
    if (!basis_.nonbasicFlag_[v]) continue;
    const double d = info_.workDual_[v];
    const double lo = info_.workLower_[v], up = info_.workUpper_[v];
    double inf;
    // A free variable is infeasible by the size of its dual, whatever its sign, and a fixed one
    // never is. Otherwise the sign counts: with an upward move, a dual of -0.5 gives 0.5 and a
    // dual of 0.5 gives -0.5, which is ignored.
    if (lo == -kHgInf && up == kHgInf) inf = std::fabs(d);
    else if (lo == up) inf = 0;
    else inf = -basis_.nonbasicMove_[v] * d;
    if (inf > 0) {
      // Below the tolerance it is measured but not counted.
      if (inf >= tol) info_.num_dual_infeasibilities++;
      info_.max_dual_infeasibility = std::max(info_.max_dual_infeasibility, inf);
      info_.sum_dual_infeasibilities += inf;
    }
  }
}

void SimplexDataK::computeSimplexInfeasible() {
  computeSimplexPrimalInfeasible();
  computeSimplexDualInfeasible();
}

// Basic and nonbasic columns are summed separately because their values live in different arrays.
// HgCDouble carries extra precision, so large terms that cancel lose less.
void SimplexDataK::computePrimalObjectiveValue() {
  SimplexClockScope clock_scope(analysis_, ComputePrObjClock);
  const int nc = lp_.num_col_, nr = lp_.num_row_;
  HgCDouble obj = 0.0;
  for (int i = 0; i < nr; i++) {
    const int var = basis_.basicIndex_[i];
    if (var < nc) obj += HgCDouble(info_.baseValue_[i]) * lp_.col_cost_[var];
  }
  for (int j = 0; j < nc; j++)
    if (basis_.nonbasicFlag_[j]) obj += HgCDouble(info_.workValue_[j]) * lp_.col_cost_[j];
  // The cost scale applies to the sum but not to the offset: a sum of 6 with scale 2 and offset 1
  // gives 13.
  info_.primal_objective_value = obj.value() * cost_scale_ + lp_.offset_;
  status_.has_primal_objective = true;
}

// The dual objective in the minimising sense of the working costs, the sense of its updates in the
// dual simplex. Phase 1 leaves the offset out, so that a phase-1 optimum of exactly zero shows.
void SimplexDataK::computeDualObjectiveValue(int phase) {
  SimplexClockScope clock_scope(analysis_, ComputeDuObjClock);
  const int nt = lp_.num_col_ + lp_.num_row_;
  HgCDouble obj = 0.0;
  for (int v = 0; v < nt; v++)
    if (basis_.nonbasicFlag_[v]) obj += HgCDouble(info_.workValue_[v]) * info_.workDual_[v];
  const double sense = static_cast<double>(static_cast<int>(lp_.sense_));
  // With a sense of -1 an offset of 5 enters as -5, in line with the minimising sense of the
  // duals. Multiplying the result by the sense, as the rebuild report does, brings the 5 back.
  const double offset = phase == kSolvePhase1 ? 0.0 : sense * lp_.offset_;
  info_.dual_objective_value = obj.value() * cost_scale_ + offset;
  status_.has_dual_objective = true;
}

// A basic variable has to be searched for in basicIndex_, so one call may cost a pass over all
// rows. It is not meant for loops over many variables.
double SimplexDataK::getWorkValue(int v) const {
  if (basis_.nonbasicFlag_[v]) return info_.workValue_[v];
  for (int i = 0; i < lp_.num_row_; i++)
    if (basis_.basicIndex_[i] == v) return info_.baseValue_[i];
  return 0;
}

}  // namespace vavo
