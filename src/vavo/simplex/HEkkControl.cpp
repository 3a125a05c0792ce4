// Simplex engine services around the iterations: the pricing choice and the partitioned row-wise
// matrix, the unit solves, the steepest-edge weight control, refactorization decisions, the basis
// condition estimate, the repair of a rank-deficient basis and the scaling of the costs.
#include <algorithm>
#include <cmath>

#include "vavo/io/HgIO.hpp"
#include "vavo/simplex/SimplexDataK.hpp"
#include "vavo/util/HgUtils.hpp"

namespace vavo {

// ----------------------------------------------------------------------------------------------
// Pricing and the unit solves

void SimplexDataK::choosePriceTechnique(int price_strategy, double row_ep_density, bool& use_col_price,
                                        bool& use_row_price_w_switch) const {
  // Strategy 3 at a density of 0.8 sets both flags, so callers must test use_col_price first.
  // Strategies other than 0, 2 and 3 leave both false, which means the plain row-wise price.
  use_col_price = price_strategy == 0 || (price_strategy == 3 && row_ep_density > 0.75);
  use_row_price_w_switch = price_strategy == 2 || price_strategy == 3;
}

// Does nothing while has_ar_matrix holds, so whoever changes nonbasicFlag_ must either pass the
// change through updateMatrix or clear that status. Otherwise the split of each row into nonbasic
// and basic entries goes stale unnoticed.
void SimplexDataK::initialisePartitionedRowwiseMatrix() {
  if (status_.has_ar_matrix) return;
  analysis_.simplexTimerStart(MatrixSetupClock);
  lp_.a_matrix_.ensureColwise();
  ar_matrix_.createRowwisePartitioned(lp_.a_matrix_, basis_.nonbasicFlag_.data());
  status_.has_ar_matrix = true;
  analysis_.simplexTimerStop(MatrixSetupClock);
}

void SimplexDataK::updateMatrix(int variable_in, int variable_out) {
  // Without a copy there is nothing to keep in step: the next build reads the flags as they are
  // then.
  if (!status_.has_ar_matrix) return;
  analysis_.simplexTimerStart(UpdateMatrixClock);
  ar_matrix_.update(variable_in, variable_out, lp_.a_matrix_);
  analysis_.simplexTimerStop(UpdateMatrixClock);
}

// Forms the structural part of a tableau row, row_ep' A, with row_ep normally from unitBtran. The
// density of row_ep picks the technique, and the density of the result is fed back for the next
// choice.
void SimplexDataK::tableauRowPrice(bool quad_precision, const HVector& row_ep, HVector& row_ap, int debug_report) {
  analysis_.simplexTimerStart(PriceClock);
  const int num_row = lp_.num_row_, num_col = lp_.num_col_;
  // A row_ep without an index list has a count below 0 and so a negative density here. The 0.75
  // test of strategy 3 cannot catch that, hence the separate check of the count below.
  const double local_density = num_row ? static_cast<double>(row_ep.count) / num_row : 1;
  bool use_col_price, use_row_price_w_switch;
  choosePriceTechnique(info_.price_strategy, local_density, use_col_price, use_row_price_w_switch);
  // The row-wise prices need the list of row_ep and the partitioned copy in step with the basis.
  if (row_ep.count < 0) use_col_price = true;
  // Built on demand only: a column price reads the column-wise matrix, so it is spared the cost of
  // the partitioned copy.
  if (!use_col_price && !status_.has_ar_matrix) initialisePartitionedRowwiseMatrix();
  const bool record = analysis_.analyse_simplex_summary_data;
  if (record) {
    analysis_.operationRecordBefore(kSimplexOperationTypePriceAp, row_ep, use_col_price ? 1.0 : info_.row_ep_density);
    if (use_col_price)
      analysis_.num_col_price++;
    else if (use_row_price_w_switch)
      analysis_.num_row_price_with_switch++;
    else
      analysis_.num_row_price++;
  }
  row_ap.clear();
  if (use_col_price) {
    // Every column is priced; the basic ones are then zeroed (their indices stay in the list).
    lp_.a_matrix_.priceByColumn(quad_precision, row_ap, row_ep, debug_report);
    const int8_t* flag = basis_.nonbasicFlag_.data();
    for (int k = 0; k < row_ap.count; k++) row_ap.array[row_ap.index[k]] *= flag[row_ap.index[k]];
  } else if (use_row_price_w_switch) {
    ar_matrix_.priceByRowWithSwitch(quad_precision, row_ap, row_ep, info_.row_ap_density, 0, 0.1, debug_report);
  } else {
    ar_matrix_.priceByRow(quad_precision, row_ap, row_ep, debug_report);
  }
  // After a column price the count still includes the basic entries that were just zeroed, so this
  // density is then at or above that of the true result.
  updateOperationResultDensity(num_col ? static_cast<double>(row_ap.count) / num_col : 0, info_.row_ap_density);
  if (record) analysis_.operationRecordAfter(kSimplexOperationTypePriceAp, row_ap);
  analysis_.simplexTimerStop(PriceClock);
}

// Solves B col_aq = a_iCol for the tableau column of iCol. col_aq is first the right-hand side and
// then overwritten by the solution, and the running density serves as the forecast for the solve
// before it is updated with the outcome.
void SimplexDataK::pivotColumnFtran(int iCol, HVector& col_aq) {
  analysis_.simplexTimerStart(FtranIterateClock);
  col_aq.clear();
  col_aq.pack_flag = true;
  lp_.a_matrix_.collectAj(col_aq, iCol, 1);
  const bool record = analysis_.analyse_simplex_summary_data;
  if (record) analysis_.operationRecordBefore(kSimplexOperationTypeFtran, col_aq, info_.col_aq_density);
  simplex_nla_.ftran(col_aq, info_.col_aq_density);
  if (record) analysis_.operationRecordAfter(kSimplexOperationTypeFtran, col_aq);
  const int num_row = lp_.num_row_;
  // With no rows the density is taken as 0 rather than divided by zero. switchToDevex later
  // compares this running value with the cost of the steepest-edge solves.
  updateOperationResultDensity(num_row ? static_cast<double>(col_aq.count) / num_row : 0, info_.col_aq_density);
  analysis_.simplexTimerStop(FtranIterateClock);
}

// Solves B'y = e_iRow, which gives row iRow of the basis inverse. iRow is a position in the basis,
// not a variable number.
void SimplexDataK::unitBtran(int iRow, HVector& row_ep) {
  analysis_.simplexTimerStart(BtranClock);
  row_ep.clear();
  row_ep.count = 1;
  row_ep.index[0] = iRow;
  row_ep.array[iRow] = 1;
  row_ep.pack_flag = true;
  const bool record = analysis_.analyse_simplex_summary_data;
  if (record) analysis_.operationRecordBefore(kSimplexOperationTypeBtranEp, row_ep, info_.row_ep_density);
  simplex_nla_.btran(row_ep, info_.row_ep_density);
  if (record) analysis_.operationRecordAfter(kSimplexOperationTypeBtranEp, row_ep);
  const int num_row = lp_.num_row_;
  updateOperationResultDensity(num_row ? static_cast<double>(row_ep.count) / num_row : 0, info_.row_ep_density);
  analysis_.simplexTimerStop(BtranClock);
}

// The caller fills buffer with the right-hand side and finds the solution in the same vector. It
// has a running density of its own, dual_col_density, so that these solves do not distort the
// forecast for the unit ones.
void SimplexDataK::fullBtran(HVector& buffer) {
  analysis_.simplexTimerStart(BtranFullClock);
  const bool record = analysis_.analyse_simplex_summary_data;
  if (record) analysis_.operationRecordBefore(kSimplexOperationTypeBtranFull, buffer, info_.dual_col_density);
  simplex_nla_.btran(buffer, info_.dual_col_density);
  if (record) analysis_.operationRecordAfter(kSimplexOperationTypeBtranFull, buffer);
  const int num_row = lp_.num_row_;
  updateOperationResultDensity(num_row ? static_cast<double>(buffer.count) / num_row : 0, info_.dual_col_density);
  analysis_.simplexTimerStop(BtranFullClock);
}

// Computes the reduced cost c_j - c_B' (B^-1 a_j) afresh from the tableau column, independently of
// workDual_. With cost 5 and basic costs 2 and 1 at entries 1.5 and -1 it gives 5 - 3 + 1 = 3. The
// column needs a valid index list: with a count below 0 the loop does not run and the bare cost
// comes back.
double SimplexDataK::computeDualForTableauColumn(int iVar, const HVector& tableau_column) const {
  double dual = info_.workCost_[iVar];
  for (int k = 0; k < tableau_column.count; k++) {
    const int r = tableau_column.index[k];
    dual -= info_.workCost_[basis_.basicIndex_[r]] * tableau_column.array[r];
  }
  return dual;
}

// ----------------------------------------------------------------------------------------------
// Infeasibility records

void SimplexDataK::invalidatePrimalMaxSumInfeasibilityRecord() {
  // Infinity stands for "not known": compared with any finite tolerance it reads as infeasible, so
  // a stale record cannot pass for a feasible point. The count of infeasibilities is left as it
  // is.
  info_.max_primal_infeasibility = kHgInf;
  info_.sum_primal_infeasibilities = kHgInf;
}

void SimplexDataK::invalidatePrimalInfeasibilityRecord() {
  // -1 can't be a real count, so it marks the count as unknown, while 0 would claim feasibility.
  info_.num_primal_infeasibilities = -1;
  invalidatePrimalMaxSumInfeasibilityRecord();
}

void SimplexDataK::invalidateDualMaxSumInfeasibilityRecord() {
  info_.max_dual_infeasibility = kHgInf;
  info_.sum_dual_infeasibilities = kHgInf;
}

void SimplexDataK::invalidateDualInfeasibilityRecord() {
  // As on the primal side, the count is marked unknown as well, where the max-and-sum variant
  // alone would keep it.
  info_.num_dual_infeasibilities = -1;
  invalidateDualMaxSumInfeasibilityRecord();
}

// Dual infeasibilities against the LP's own bounds (dual phase 1 works with boxes).
void SimplexDataK::computeSimplexLpDualInfeasible() {
  // Takes the bounds from lp_ and the duals from info_, and writes the outcome only to analysis_.
  // The infeasibility records in info_ stay untouched.
  const int nc = lp_.num_col_, nr = lp_.num_row_;
  const double tol = options_->dual_feasibility_tolerance;
  int num = 0;
  double max_inf = 0, sum_inf = 0;
  auto record = [&](double infeasibility) {
    // Values at or below 0 are feasible. A positive value below the tolerance enters the maximum
    // and the sum but not the count: with a tolerance of 1e-7, a dual of 5e-8 gives a count of 0
    // and a sum of 5e-8.
    if (infeasibility <= 0) return;
    if (infeasibility >= tol) num++;
    max_inf = std::max(max_inf, infeasibility);
    sum_inf += infeasibility;
  };
  for (int j = 0; j < nc; j++) {
    // Basic variables are skipped because their reduced cost is zero by definition.
    if (!basis_.nonbasicFlag_[j]) continue;
    const double d = info_.workDual_[j];
    const bool has_lower = !hg_isInfinity(-lp_.col_lower_[j]), has_upper = !hg_isInfinity(lp_.col_upper_[j]);
    // A free column needs a zero dual, one with only a lower bound a dual of at least 0, and one
    // with only an upper bound a dual of at most 0. A column with both bounds records nothing,
    // since it can sit at whichever bound suits the sign.
    if (!has_lower && !has_upper)
      record(std::fabs(d));
    else if (!has_upper)
      record(-d);
    else if (!has_lower)
      record(d);
  }
  for (int i = 0; i < nr; i++) {
    const int v = nc + i;
    if (!basis_.nonbasicFlag_[v]) continue;
    const double d = info_.workDual_[v];
    const bool has_lower = !hg_isInfinity(-lp_.row_lower_[i]), has_upper = !hg_isInfinity(lp_.row_upper_[i]);
    // The signs are mirrored against the columns because the logical of a row carries the negated
    // row activity. A row with only the lower side 3 has a logical of at most -3, so a positive
    // dual is the infeasible one.
    if (!has_lower && !has_upper)
      record(std::fabs(d));
    else if (!has_upper)
      record(d);
    else if (!has_lower)
      record(-d);
  }
  analysis_.num_lp_dual_infeasibilities = num;
  analysis_.max_lp_dual_infeasibility = max_inf;
  analysis_.sum_lp_dual_infeasibilities = sum_inf;
}

// ----------------------------------------------------------------------------------------------
// Steepest-edge weight control

void SimplexDataK::initialiseControl() {
  // Under any other strategy switchToDevex still keeps its measures but returns false.
  info_.allow_dual_steepest_edge_to_devex_switch =
      options_->simplex_dual_edge_weight_strategy == kSimplexEdgeWeightStrategyChoose;
  info_.dual_steepest_edge_weight_log_error_threshold = options_->dual_steepest_edge_weight_log_error_threshold;
  // The baseline from which switchToDevex counts its local iterations. It has to be reset together
  // with the costly-iteration counter, as their ratio is what gets tested.
  info_.control_iteration_count0 = iteration_count_;
  info_.col_aq_density = 0;
  info_.row_ep_density = 0;
  info_.row_ap_density = 0;
  info_.row_DSE_density = 0;
  info_.col_steepest_edge_density = 0;
  info_.col_basic_feasibility_change_density = 0;
  info_.row_basic_feasibility_change_density = 0;
  info_.col_BFRT_density = 0;
  info_.primal_col_density = 0;
  // Unlike the others this forecast starts at 1, so the first fullBtran is treated as having a
  // dense result.
  info_.dual_col_density = 1;
  info_.costly_DSE_frequency = 0;
  info_.num_costly_DSE_iteration = 0;
  info_.costly_DSE_measure = 0;
  info_.average_log_low_DSE_weight_error = 0;
  info_.average_log_high_DSE_weight_error = 0;
}

void SimplexDataK::assessDSEWeightError(double computed_edge_weight, double updated_edge_weight) {
  // The error is relative for weights above 1 and absolute otherwise: computed 4 against updated 3
  // gives 0.25, computed 0.5 against updated 0.3 gives 0.2.
  double error = std::fabs(updated_edge_weight - computed_edge_weight);
  if (computed_edge_weight > 1) error /= computed_edge_weight;
  edge_weight_error_ = error;
  if (error > options_->dual_steepest_edge_weight_error_tolerance)
    hgLogDev(options_->log_options, HgLogType::kInfo, "Dual steepest edge weight error is %g\n", error);
  // Weights that are too low and too high go into separate averages, and a call changes only the
  // one on its side. The larger weight is always on top, so the logarithm is never negative:
  // computed 4 against updated 2 adds 0.01 * ln 2, about 0.0069. Both weights must be positive.
  if (computed_edge_weight > updated_edge_weight)
    info_.average_log_low_DSE_weight_error =
        0.99 * info_.average_log_low_DSE_weight_error + 0.01 * std::log(computed_edge_weight / updated_edge_weight);
  else
    info_.average_log_high_DSE_weight_error =
        0.99 * info_.average_log_high_DSE_weight_error + 0.01 * std::log(updated_edge_weight / computed_edge_weight);
}

// Two independent grounds lead to a switch: steepest-edge solves that are much denser than the
// other solves, and weights that drift from their computed values. Each call decays and updates
// the frequency, so it counts as one iteration.
bool SimplexDataK::switchToDevex() {
  const double max_density = std::max({info_.col_aq_density, info_.row_ep_density, info_.row_ap_density});
  const double dse_density = info_.row_DSE_density;
  info_.costly_DSE_frequency *= 0.95;
  // The ratio is squared, so the limit of 1000 is passed once the DSE density exceeds about 32
  // times the largest other one. A density of 0.5 against 0.01 gives 2500, which is costly. The
  // second condition below keeps very sparse results from counting, whatever the ratio.
  info_.costly_DSE_measure = max_density > 0 ? (dse_density / max_density) * (dse_density / max_density) : 0;
  const bool costly = info_.costly_DSE_measure > 1000 && dse_density > 0.01;
  if (costly) {
    info_.num_costly_DSE_iteration++;
    info_.costly_DSE_frequency += 0.05;
  }
  // Placed after the updates so that the costly-iteration figures stay current even where no
  // switch is allowed.
  if (!info_.allow_dual_steepest_edge_to_devex_switch) return false;
  if (costly) {
    const int local_iterations = iteration_count_ - info_.control_iteration_count0;
    const int num_tot = lp_.num_col_ + lp_.num_row_;
    // Requires both a share of costly iterations and a run long enough to judge by. With 1000
    // columns and rows in total and 120 local iterations, the run is long enough (over 100) and 7
    // costly iterations suffice (over 6).
    if (info_.num_costly_DSE_iteration > 0.05 * local_iterations && local_iterations > 0.1 * num_tot) {
      hgLogDev(options_->log_options, HgLogType::kInfo,
               "Switch from DSE to Devex after %d costly DSE iterations of %d with densities C_Aq = %11.4g; R_Ep = "
               "%11.4g; R_Ap = %11.4g; DSE = %11.4g\n",
               info_.num_costly_DSE_iteration, local_iterations, info_.col_aq_density, info_.row_ep_density,
               info_.row_ap_density, dse_density);
      return true;
    }
  }
  const double log_error = info_.average_log_low_DSE_weight_error + info_.average_log_high_DSE_weight_error;
  if (log_error > info_.dual_steepest_edge_weight_log_error_threshold) {
    hgLogDev(options_->log_options, HgLogType::kInfo,
             "Switch from DSE to Devex with log error measure of %g > %g = threshold\n", log_error,
             info_.dual_steepest_edge_weight_log_error_threshold);
    return true;
  }
  return false;
}

// B^T row_ep - e_row_out, each entry summed in double-double.
void SimplexDataK::unitBtranResidual(int row_out, const HVector& row_ep, HVector& residual, double& residual_norm) {
  // Entry r is the basic column at position r times row_ep, less 1 at row_out. The terms nearly
  // cancel when row_ep is good, so plain double arithmetic would leave mostly round-off in the
  // very quantity wanted.
  const int nr = lp_.num_row_, nc = lp_.num_col_;
  const HgSparseMatrix& a = lp_.a_matrix_;
  const double* y = row_ep.array.data();
  residual.clear();
  residual.pack_flag = false;
  residual_norm = 0;
  for (int r = 0; r < nr; r++) {
    const int v = basis_.basicIndex_[r];
    // A logical's column is a unit vector, so its product with y is a single entry of y.
    HgCDouble sum = v < nc ? a.dotQuad(v, y) : HgCDouble(y[v - nc]);
    if (r == row_out) sum -= 1.0;
    const double value = static_cast<double>(sum);
    // Exact zeros stay out of the list, so a residual norm of 0 means an empty residual, on which
    // the refinement returns early.
    if (value == 0) continue;
    residual.array[r] = value;
    residual.index[residual.count++] = r;
    residual_norm = std::max(residual_norm, std::fabs(value));
  }
}

// Does one step of refinement: it solves B'e = residual and subtracts e from row_ep. The same
// factor is used for the correction, and the gain comes from the more precise residual.
void SimplexDataK::unitBtranIterativeRefinement(int row_out, HVector& row_ep) {
  const int nr = lp_.num_row_;
  HVector residual;
  residual.setup(nr);
  double norm;
  unitBtranResidual(row_out, row_ep, residual, norm);
  if (norm == 0) return;
  // Scaled to order one so that the correction keeps its digits.
  const double scale = nearestPowerOfTwoScale(norm);
  for (int k = 0; k < residual.count; k++) residual.array[residual.index[k]] *= scale;
  simplex_nla_.btran(residual, 1.0);
  double* ep = row_ep.array.data();
  // The correction can fill positions that were zero and cancel others, so the index list is
  // rebuilt over all rows instead of being patched.
  row_ep.count = 0;
  for (int i = 0; i < nr; i++) {
    // The solve is linear, so dividing by the scale turns its result back into the correction for
    // the unscaled residual.
    if (residual.array[i] != 0) ep[i] -= residual.array[i] / scale;
    if (std::fabs(ep[i]) < kHgTiny)
      ep[i] = 0;
    else
      row_ep.index[row_ep.count++] = i;
  }
}

// ----------------------------------------------------------------------------------------------
// Refactorization decisions and the condition of the basis

bool SimplexDataK::rebuildRefactor(int rebuild_reason) {
  // Without updates since the last factorization, a new one would start from the same basis and
  // gain nothing.
  if (info_.update_count == 0) return false;
  if (!options_->no_unnecessary_rebuild_refactor) return true;
  const bool skippable = rebuild_reason == kRebuildReasonNo || rebuild_reason == kRebuildReasonPossiblyOptimal ||
                         rebuild_reason == kRebuildReasonPossiblyPhase1Feasible ||
                         rebuild_reason == kRebuildReasonPossiblyPrimalUnbounded ||
                         rebuild_reason == kRebuildReasonPossiblyDualUnbounded ||
                         rebuild_reason == kRebuildReasonPrimalInfeasibleInPrimalSimplex;
  // Only the reasons listed may keep an updated factor, and then only if it passes the accuracy
  // test below. Any other reason refactors without a test.
  if (!skippable) return true;
  const double tolerance = options_->rebuild_refactor_solution_error_tolerance;
  // A tolerance of 0 switches the accuracy test off and keeps the factor. Written as a negation,
  // the condition also holds for NaN.
  if (!(tolerance > 0)) return false;
  // The sample has values below 1, the basic values may be millions: with the error of the sample
  // alone, grow22's primal optimum (random seed 2) ended 1.8e-6 off a row; the error is weighed by them.
  double value_scale = 1;
  for (double v : info_.baseValue_) value_scale = std::max(value_scale, std::fabs(v));
  // With basic values up to 1e6, a sample error of 1e-12 counts as 1e-6. The scale starts at 1, so
  // small basic values never shrink the error.
  return factorSolveError() * value_scale > tolerance;
}

// A vector x with random values on up to 50 random rows: the largest error of B^-1 (B x) and of
// B^-T (B^T x) against x over every row (over the drawn rows alone, pilot87 without presolve ended
// "Optimal" 18 off a row: the entries a poor factor spreads onto the other rows went unseen).
double SimplexDataK::factorSolveError() {
  const int nr = lp_.num_row_, nc = lp_.num_col_;
  if (nr <= 0) return 0;
  // Half the rows, rounded up, and at most 50: 7 rows give 4, 98 give 49, 99 give 50. The sample
  // never exceeds nr, which lets the loop that draws distinct rows end.
  const int num_sample = nr > 98 ? 50 : (nr + 1) / 2;
  // The fixed seed draws the same sample for the same number of rows, so the refactorization
  // decision is repeatable.
  HgRandom random(1);
  HVector& ftran_rhs = solve_error_ftran_;
  HVector& btran_rhs = solve_error_btran_;
  resetWorkVector(ftran_rhs, nr);
  resetWorkVector(btran_rhs, nr);
  std::vector<int> drawn_row;
  std::vector<double> drawn_value;
  std::vector<char> is_drawn(nr, 0);
  while (static_cast<int>(drawn_row.size()) < num_sample) {
    const int r = nr == 1 ? 0 : random.integer(nr);
    if (is_drawn[r]) continue;
    is_drawn[r] = 1;
    const double value = random.fraction();
    drawn_row.push_back(r);
    drawn_value.push_back(value);
    // Adds value times the basic column of position r, so that ftran_rhs ends up as B x and its
    // solve should return x.
    lp_.a_matrix_.collectAj(ftran_rhs, basis_.basicIndex_[r], value);
  }
  // B^T x: the basic columns against the rows' values; the partitioned copy gives them row by row.
  if (!status_.has_ar_matrix) initialisePartitionedRowwiseMatrix();
  std::vector<double> by_variable(nc + nr, 0.0);
  std::vector<double> x(nr, 0.0);
  for (size_t k = 0; k < drawn_row.size(); k++) x[drawn_row[k]] = drawn_value[k];
  // Entry r of B^T x is the basic column of row r against x read by matrix rows: the basic part of
  // each row of the partitioned copy, accumulated by variable.
  for (int r = 0; r < nr; r++) {
    const double y = x[r];
    if (y == 0) continue;
    // From p_end_ to the next row's start lie the entries of basic columns. This relies on the
    // copy being in step with the basis, which updateMatrix keeps up.
    for (int k = ar_matrix_.p_end_[r]; k < ar_matrix_.start_[r + 1]; k++)
      by_variable[ar_matrix_.index_[k]] += y * ar_matrix_.value_[k];
    // Logicals are not stored in the copy, so a basic one adds its unit entry here.
    if (!basis_.nonbasicFlag_[nc + r]) by_variable[nc + r] += y;
  }
  btran_rhs.clear();
  for (int r = 0; r < nr; r++) {
    // Moves the products from variable numbers to basis positions, the order in which the
    // transposed solve expects its right-hand side.
    const double v = by_variable[basis_.basicIndex_[r]];
    if (v == 0) continue;
    btran_rhs.array[r] = v;
    btran_rhs.index[btran_rhs.count++] = r;
  }
  const double density = num_sample * info_.col_aq_density;
  simplex_nla_.ftran(ftran_rhs, density);
  simplex_nla_.btran(btran_rhs, density);
  double error = 0;
  for (int r = 0; r < nr; r++) {
    error = std::max(error, std::fabs(ftran_rhs.array[r] - x[r]));
    error = std::max(error, std::fabs(btran_rhs.array[r] - x[r]));
  }
  return error;
}

// Returns the condition number of the basis in the 1-norm, ||B|| times ||B^-1||, with the
// inverse's norm either estimated by a few solves or computed exactly. Without rows or a factor it
// returns 1, the smallest possible value, so the caller can't tell that case from a perfect basis.
// Only the exact variant can write the report.
double SimplexDataK::computeBasisCondition(const HgLp& lp, bool exact, bool report) const {
  const int nr = lp.num_row_, nc = lp.num_col_;
  if (nr <= 0 || !status_.has_invert) return 1;
  // Solves with the basis matrix of lp's units: the layer applies its scale factors around the factor.
  const HSimplexNla& nla = simplex_nla_;
  auto ftranB = [&](HVector& v, double density) {
    nla.ftran(v, density);
    // A solve can come back with a count below 0, which means without an index list. The list is
    // restored because the vectors are cleared and refilled on later passes.
    if (v.count < 0) v.reIndex();
  };
  auto btranB = [&](HVector& v, double density) {
    nla.btran(v, density);
    if (v.count < 0) v.reIndex();
  };
  HVector bs_cond_x, bs_cond_y, bs_cond_z, bs_cond_w;
  bs_cond_x.setup(nr);
  bs_cond_y.setup(nr);
  bs_cond_z.setup(nr);
  bs_cond_w.setup(nr);
  double exact_inverse_norm = 0;
  if (exact) {
    // One solve per unit vector gives each column of B^-1, and the largest column sum is its exact
    // 1-norm. That takes nr solves against at most ten for the estimate.
    for (int i = 0; i < nr; i++) {
      bs_cond_w.clear();
      bs_cond_w.array[i] = 1;
      bs_cond_w.index[0] = i;
      bs_cond_w.count = 1;
      ftranB(bs_cond_w, 0.1);
      double norm = 0;
      for (int r = 0; r < nr; r++) norm += std::fabs(bs_cond_w.array[r]);
      exact_inverse_norm = std::max(exact_inverse_norm, norm);
    }
  }
  // Hager's estimate of the 1-norm of B^-1: x from the uniform vector, then a unit vector at the
  // largest entry of B^-T sign(B^-1 x) while that grows.
  const double unit = 1.0 / nr;
  // The uniform vector has 1-norm 1, as do the unit vectors that follow, so the norm of B^-1 x
  // never exceeds the true norm and the estimate is a lower bound, up to round-off.
  std::vector<double> x(nr, unit);
  double inverse_norm_estimate = 0;
  for (int pass = 0; pass < 5; pass++) {
    bs_cond_y.clear();
    for (int r = 0; r < nr; r++)
      if (x[r] != 0) {
        bs_cond_y.array[r] = x[r];
        bs_cond_y.index[bs_cond_y.count++] = r;
      }
    ftranB(bs_cond_y, 1.0);
    inverse_norm_estimate = 0;
    bs_cond_z.clear();
    for (int r = 0; r < nr; r++) {
      const double y = bs_cond_y.array[r];
      inverse_norm_estimate += std::fabs(y);
      const double sign = y > 0 ? 1 : y < 0 ? -1 : 0;
      if (sign != 0) {
        bs_cond_z.array[r] = sign;
        bs_cond_z.index[bs_cond_z.count++] = r;
      }
    }
    btranB(bs_cond_z, 1.0);
    int j_max = 0;
    double z_max = 0, ztx = 0;
    for (int r = 0; r < nr; r++) {
      const double z = std::fabs(bs_cond_z.array[r]);
      if (z > z_max) {
        z_max = z;
        j_max = r;
      }
      ztx += bs_cond_z.array[r] * x[r];
    }
    // ztx equals the current estimate, so if no entry of z exceeds it, no unit vector promises
    // growth. For B = diag(1, 0.5), x = (0.5, 0.5) gives an estimate of 1.5 and z = (1, 2), so x
    // moves to the second unit vector. That gives 2 with a largest z of 2, and the loop stops at
    // the exact norm.
    if (ztx >= z_max) break;
    std::fill(x.begin(), x.end(), 0.0);
    x[j_max] = 1;
  }
  double basis_norm = 0;
  for (int r = 0; r < nr; r++) {
    const int v = basis_.basicIndex_[r];
    // The value for a logical, whose column holds a single 1. Structural columns replace it by the
    // sum of their absolute entries.
    double norm = 1;
    if (v < nc) {
      norm = 0;
      for (int e = lp.a_matrix_.start_[v]; e < lp.a_matrix_.start_[v + 1]; e++) norm += std::fabs(lp.a_matrix_.value_[e]);
    }
    basis_norm = std::max(basis_norm, norm);
  }
  const double kappa_estimate = basis_norm * inverse_norm_estimate;
  if (!exact) return kappa_estimate;
  const double kappa = basis_norm * exact_inverse_norm;
  if (report)
    hgLogUser(options_->log_options, HgLogType::kInfo,
              "SimplexDataK::computeBasisCondition: grep_kappa model,||B||_1,approx ||B^{-1}||_1,approx_kappa,"
              "||B^{-1}||_1,kappa = ,%s,%g,%g,%g,%g,%g\n",
              lp.model_name_.c_str(), basis_norm, inverse_norm_estimate, kappa_estimate, exact_inverse_norm, kappa);
  return kappa;
}

// ----------------------------------------------------------------------------------------------
// Basis repair and simple queries

void SimplexDataK::handleRankDeficiency() {
  const ZErevor& factor = simplex_nla_.factor_;
  const int nc = lp_.num_col_;
  const int deficiency = factor.rank_deficiency;
  // Each row left without a pivot gets its own logical into the basis, and the variable left
  // without a pivot goes out. With 10 columns, row 3 brings in variable 13. Only flags and moves
  // are changed here; basicIndex_ is not written.
  for (int k = 0; k < deficiency; k++) {
    const int row_in = factor.row_with_no_pivot[k];
    const int variable_in = nc + row_in;
    const int variable_out = factor.var_with_no_pivot[k];
    basis_.nonbasicFlag_[variable_in] = kNonbasicFlagFalse;
    basis_.nonbasicMove_[variable_in] = kNonbasicMoveZe;
    // A negative number means that no variable has to leave for this row, and it must not be used
    // as an index.
    if (variable_out >= 0) basis_.nonbasicFlag_[variable_out] = kNonbasicFlagTrue;
    hgLogDev(options_->log_options, HgLogType::kInfo,
             "SimplexDataK::handleRankDeficiency: %4d: Basic row of leaving variable (%4d is %s %4d) is %4d; "
             "Entering logical = %4d is variable %d)\n",
             k, variable_out, variable_out < nc ? " column" : "logical",
             variable_out < nc ? variable_out : variable_out - nc, row_in, row_in, variable_in);
    addBadBasisChange(row_in, variable_in, variable_out, BadBasisChangeReason::kSingular, true);
  }
  // The partition was built for the old flags. Clearing the status makes the next user rebuild it,
  // where initialisePartitionedRowwiseMatrix would otherwise return at once with the stale copy.
  status_.has_ar_matrix = false;
}

bool SimplexDataK::isUnconstrainedLp() const {
  const bool is_unconstrained = lp_.num_row_ <= 0;
  if (is_unconstrained)
    hgLogDev(options_->log_options, HgLogType::kError,
             "HEkkDual::solve called for LP with non-positive (%d) number of constraints\n", lp_.num_row_);
  return is_unconstrained;
}

// True when no structural column is basic, which includes an LP without rows. The basis matrix is
// then the identity up to the order of its rows.
bool SimplexDataK::logicalBasis() const {
  for (int r = 0; r < lp_.num_row_; r++)
    if (basis_.basicIndex_[r] < lp_.num_col_) return false;
  return true;
}

bool SimplexDataK::lpFactorRowCompatible() const { return lpFactorRowCompatible(lp_.num_row_); }

// Only reports a mismatch between the factor's row count and the expected one; acting on the
// result is up to the caller.
bool SimplexDataK::lpFactorRowCompatible(int expected_num_row) const {
  const int factor_num_row = simplex_nla_.factor_.num_row;
  const bool compatible = factor_num_row == expected_num_row;
  if (!compatible)
    hgLogDev(options_->log_options, HgLogType::kError,
             "SimplexDataK::initialiseSimplexLpBasisAndFactor: LP(%6d, %6d) has factor_num_row = %d\n", lp_.num_col_,
             expected_num_row, factor_num_row);
  return compatible;
}

// ----------------------------------------------------------------------------------------------
// Cost scaling

void scaleSimplexCost(const HgOptions& options, HgLp& lp, double& cost_scale) {
  // The cap limits only how far costs are scaled down. With a factor of 0 it is 1, so large costs
  // stay as they are while small ones can still be scaled up.
  const double max_allowed_cost_scale = std::pow(2.0, options.allowed_cost_scale_factor);
  double max_nonzero_cost = 0;
  for (double c : lp.col_cost_)
    if (c != 0) max_nonzero_cost = std::max(std::fabs(c), max_nonzero_cost);
  cost_scale = 1;
  // A largest cost from 1/16 to 16 is left alone, and an all-zero cost vector never reaches the
  // logarithm.
  if (max_nonzero_cost > 0 && (max_nonzero_cost < 1.0 / 16 || max_nonzero_cost > 16)) {
    // Rounds to the nearest power of two on the log scale, which changes only the exponents of the
    // costs and so adds no rounding error. A largest cost of 100 gives 128 and becomes about 0.78;
    // one of 0.01 gives 1/128 and becomes 1.28.
    cost_scale = std::pow(2.0, std::floor(std::log2(max_nonzero_cost) + 0.5));
    cost_scale = std::min(cost_scale, max_allowed_cost_scale);
  }
  // Also reached when the cap has brought the scale back to 1, so the costs are then untouched.
  if (cost_scale == 1) {
    hgLogUser(options.log_options, HgLogType::kInfo, "LP cost vector not scaled down: max cost is %g\n",
              max_nonzero_cost);
    return;
  }
  for (double& c : lp.col_cost_) c /= cost_scale;
  hgLogUser(options.log_options, HgLogType::kInfo, "LP cost vector scaled down by %g: max cost is %g\n", cost_scale,
            max_nonzero_cost / cost_scale);
}

// Needs the same cost_scale that scaleSimplexCost returned. A scale of 1 leaves the costs
// unchanged, so it can be called whether or not scaling took place.
void unscaleSimplexCost(HgLp& lp, double cost_scale) {
  for (double& c : lp.col_cost_) c *= cost_scale;
}

}  // namespace vavo
