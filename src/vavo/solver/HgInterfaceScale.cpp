// The solver object's model in other units and forms: user scaling, the objective sense and
// offset, single coefficients, column and row scaling, the query workers of selections and the
// standard form.
#include <cmath>
#include <vector>

#include "vavo/lp_data/HgLpEdit.hpp"
#include "vavo/solver/HgInterfaceUtil.hpp"
#include "vavo/solver/vavo_main.hpp"

namespace vavo {

// ---------------------------------------------------------------------------------------------------
// User scaling.

HgStatus vavo_solver::userScale(HgUserScaleData& data) {
  // Cleared first, so that a return without scaling makes the later userUnscale do nothing.
  data.applied = false;
  if (options_.user_objective_scale == 0 && options_.user_bound_scale == 0) return HgStatus::Ok;
  initialiseUserScaleData(options_, data);
  // The calls with false come first and userScaleStatus judges what they recorded in data; the
  // calls with true follow only if that is no error. A rejected scaling therefore returns before
  // the applying calls.
  userScaleLp(model_.lp_, data, false);
  userScaleHessian(model_.hessian_, data, false);
  if (userScaleStatus(options_.log_options, data) == HgStatus::Error) return HgStatus::Error;
  userScaleLp(model_.lp_, data, true);
  userScaleHessian(model_.hessian_, data, true);
  // A solution already held is brought into the scaled units too, so that it keeps matching the
  // model.
  userScaleSolution(data, false);
  data.applied = true;
  return HgStatus::Ok;
}

// Reverses userScale after the solve: the model first, then the solution, whose failures are
// measured against the unscaled model. Data that was not applied returns at once.
HgStatus vavo_solver::userUnscale(HgUserScaleData& data) {
  if (!data.applied) return HgStatus::Ok;
  // Scales are exponents of two, so negating them gives the inverse: 3 multiplies by 8 and -3
  // divides by 8.
  data.user_objective_scale = -data.user_objective_scale;
  data.user_bound_scale = -data.user_bound_scale;
  userScaleLp(model_.lp_, data, false);
  userScaleHessian(model_.hessian_, data, false);
  if (userScaleStatus(options_.log_options, data) == HgStatus::Error) {
    hgLogUser(options_.log_options, HgLogType::kError, "Unexpected error removing user scaling from the incumbent model\n");
  } else {
    userScaleLp(model_.lp_, data, true);
    userScaleHessian(model_.hessian_, data, true);
    data.applied = false;
  }
  const bool violated = userScaleSolution(data, true);
  hgLogUser(options_.log_options, HgLogType::kInfo,
            "After solving the user-scaled model, the unscaled solution has objective value %.12g\n",
            info_.objective_function_value);
  // Tolerances met in scaled units can be exceeded once the values are multiplied back. Only a
  // model reported as optimal gets the warning; other statuses promise no such thing.
  if (model_status_ == HgModelStatus::kOptimal && violated) {
    hgLogUser(options_.log_options, HgLogType::kWarning,
              "User scaled problem solved to optimality, but unscaled solution does not satisfy feasibility and "
              "optimality tolerances\n");
    return HgStatus::Warning;
  }
  return HgStatus::Ok;
}

// Multiplies the solution by the factors in data. The direction comes from the sign of the
// exponents, while unscale just decides whether the objective value and the failures are worked
// out afresh. The result is false unless that is done and failures are reported.
bool vavo_solver::userScaleSolution(HgUserScaleData& data, bool unscale) {
  if (data.user_objective_scale == 0 && data.user_bound_scale == 0) return false;
  const HgLp& lp = model_.lp_;
  const double cost_factor = std::ldexp(1.0, data.user_objective_scale);
  const double bound_factor = std::ldexp(1.0, data.user_bound_scale);
  if (info_.primal_solution_status != kSolutionStatusNone && data.user_bound_scale != 0) {
    // Values of columns that are not continuous stay as they are, since a factor such as 0.5 would
    // turn an integer 3 into 1.5.
    for (int j = 0; j < static_cast<int>(solution_.col_value.size()) && j < lp.num_col_; j++)
      if (lp.integrality_.empty() || lp.integrality_[j] == HgVarType::kContinuous) solution_.col_value[j] *= bound_factor;
    for (double& v : solution_.row_value) v *= bound_factor;
  }
  // Duals follow the cost factor alone, and only if a dual solution exists.
  if (info_.dual_solution_status != kSolutionStatusNone && data.user_objective_scale != 0) {
    for (double& v : solution_.col_dual) v *= cost_factor;
    for (double& v : solution_.row_dual) v *= cost_factor;
  }
  if (!unscale) return false;
  // The offset is taken out before scaling and put back after. With exponents -1 and -2, offset 2
  // and value 82, this gives 2 + 80 / 8 = 12.
  info_.objective_function_value =
      lp.offset_ + bound_factor * cost_factor * (info_.objective_function_value - lp.offset_);
  // Recomputed from the values just changed, because the report below reads the failures from
  // info_.
  getKktFailures(options_, model_, solution_, basis_, info_);
  return reportKktFailures(lp, options_, info_, "After removing user scaling");
}

// Scales the model by the exponents the caller put in data, with the same trial and apply steps as
// userScale. It leaves the solution and data.applied untouched.
HgStatus vavo_solver::userScaleModel(HgUserScaleData& data) {
  userScaleLp(model_.lp_, data, false);
  userScaleHessian(model_.hessian_, data, false);
  const HgStatus status = userScaleStatus(options_.log_options, data);
  if (status != HgStatus::Error) {
    userScaleLp(model_.lp_, data, true);
    userScaleHessian(model_.hessian_, data, true);
  }
  return status;
}

// ---------------------------------------------------------------------------------------------------
// Sense, offset, coefficients, column and row scaling.

HgStatus vavo_solver::changeObjectiveSense(ObjSense sense) {
  HgLp& lp = model_.lp_;
  // Setting the sense it already has keeps the model status and solution; a real change discards
  // them.
  if ((sense == ObjSense::kMinimize) != (lp.sense_ == ObjSense::kMinimize)) {
    lp.sense_ = sense;
    clearDerivedModelProperties();
    invalidateModelStatusSolutionAndInfo();
  }
  return returnFromHg(HgStatus::Ok);
}

HgStatus vavo_solver::changeObjectiveOffset(double offset) {
  // A new offset moves the objective value but not the optimal point, so the solution stays. Going
  // from 5 to 8 turns an objective value of 20 into 23.
  const double delta = offset - model_.lp_.offset_;
  info_.objective_function_value += delta;
  model_.lp_.offset_ = offset;
  // The presolved model may carry an offset of its own, so it is shifted by the difference instead
  // of being overwritten.
  presolved_model_.lp_.offset_ += delta;
  return returnFromHg(HgStatus::Ok);
}

HgStatus vavo_solver::changeCoeff(int row, int col, double value) {
  const HgLogOptions& lo = options_.log_options;
  const HgLp& lp = model_.lp_;
  if (row < 0 || row >= lp.num_row_) {
    hgLogUser(lo, HgLogType::kError, "Row %d supplied to vavo_solver::changeCoeff is not in the range [0, %d]\n", row,
              lp.num_row_);
    return HgStatus::Error;
  }
  if (col < 0 || col >= lp.num_col_) {
    hgLogUser(lo, HgLogType::kError, "Col %d supplied to vavo_solver::changeCoeff is not in the range [0, %d]\n", col,
              lp.num_col_);
    return HgStatus::Error;
  }
  // Rejects NaN as well as both infinities, before the matrix is touched.
  if (!std::isfinite(value)) {
    hgLogUser(lo, HgLogType::kError, "Value %g supplied to vavo_solver::changeCoeff is not finite\n", value);
    return HgStatus::Error;
  }
  const double magnitude = std::fabs(value);
  // This only warns. The call goes on, and changeCoefficientInterface passes on that the entry
  // counts as zero. An exact 0 is a plain request to remove the entry and gives no warning.
  if (magnitude > 0 && magnitude <= options_.small_matrix_value)
    hgLogUser(lo, HgLogType::kWarning,
              "|Value| of %g supplied to vavo_solver::changeCoeff is in (0, %g]: zeroes any existing coefficient, "
              "otherwise ignored\n",
              magnitude, options_.small_matrix_value);
  changeCoefficientInterface(row, col, value);
  return returnFromHg(HgStatus::Ok);
}

// Expects row and col in range and a finite value, which changeCoeff has checked.
void vavo_solver::changeCoefficientInterface(int row, int col, double value) {
  HgLp& lp = model_.lp_;
  lp.a_matrix_.ensureColwise();
  changeLpMatrixCoefficient(lp, row, col, value, std::fabs(value) <= options_.small_matrix_value);
  // A new coefficient in a basic column alters the basis matrix, which may become singular, so the
  // basis is marked alien. A nonbasic column is not part of that matrix and leaves the basis as it
  // was.
  if (basis_.valid && col < static_cast<int>(basis_.col_status.size()) &&
      basis_.col_status[col] == HgBasisStatus::kBasic) {
    basis_.alien = true;
    basis_.was_alien = true;
  }
  invalidateModelStatusSolutionAndInfo();
  reportToEngine(simplex_engine_, kLpActionNewCoefficient, options_, timer_, callback_);
}

// The worker checks the arguments and does the scaling. Derived properties are cleared before it
// runs, so they are gone even if it rejects the call.
HgStatus vavo_solver::scaleCol(int col, double scale_value) {
  clearDerivedModelProperties();
  const HgStatus status =
      interpretCallStatus(options_.log_options, scaleColInterface(col, scale_value), HgStatus::Ok, "scaleCol");
  return status == HgStatus::Error ? status : returnFromHg(status);
}

HgStatus vavo_solver::scaleRow(int row, double scale_value) {
  clearDerivedModelProperties();
  const HgStatus status =
      interpretCallStatus(options_.log_options, scaleRowInterface(row, scale_value), HgStatus::Ok, "scaleRow");
  return status == HgStatus::Error ? status : returnFromHg(status);
}

namespace {
// Basic and other statuses pass through unchanged, as they name neither side.
void flipNonbasicSide(HgBasisStatus& status) {
  if (status == HgBasisStatus::kLower)
    status = HgBasisStatus::kUpper;
  else if (status == HgBasisStatus::kUpper)
    status = HgBasisStatus::kLower;
}

// A negative factor turns the variable's bounds round, so its engine move turns too.
void flipEngineMove(SimplexDataK& engine, int variable) {
  // Before the engine has been initialised and holds a basis there is no move to turn; the later
  // size check guards the index.
  if (!engine.status_.solve_initialised || !engine.status_.has_basis) return;
  if (variable >= static_cast<int>(engine.basis_.nonbasicMove_.size())) return;
  int8_t& move = engine.basis_.nonbasicMove_[variable];
  // A move of 0 has no direction and stays 0.
  if (move == 1 || move == -1) move = -move;
}
}  // namespace

// Scales one column and then brings the basis, the model status and the engine into line with it.
HgStatus vavo_solver::scaleColInterface(int col, double scale_value) {
  HgLp& lp = model_.lp_;
  lp.a_matrix_.ensureColwise();
  // A zero factor would wipe out the column and could not be undone; an infinite or NaN factor
  // would spoil its data.
  if (col < 0 || col >= lp.num_col_ || scale_value == 0 || !std::isfinite(scale_value)) return HgStatus::Error;
  const HgStatus status = interpretCallStatus(options_.log_options, applyScalingToLpCol(lp, col, scale_value),
                                              HgStatus::Ok, "applyScalingToLpCol");
  if (status == HgStatus::Error) return status;
  // Multiplying by a negative number swaps the ends of a range: negating [1, 4] gives [-4, -1],
  // and the value 1, once the lower end, becomes the upper end -1. A nonbasic column must
  // therefore change sides to stay at the same point.
  if (scale_value < 0) {
    if (basis_.valid) flipNonbasicSide(basis_.col_status[col]);
    flipEngineMove(simplex_engine_, col);
  }
  invalidateModelStatusSolutionAndInfo();
  reportToEngine(simplex_engine_, kLpActionScaledCol, options_, timer_, callback_);
  return HgStatus::Ok;
}

// Row counterpart of scaleColInterface, with the same limits on the factor and the same follow-up
// steps.
HgStatus vavo_solver::scaleRowInterface(int row, double scale_value) {
  HgLp& lp = model_.lp_;
  lp.a_matrix_.ensureColwise();
  if (row < 0 || row >= lp.num_row_ || scale_value == 0 || !std::isfinite(scale_value)) return HgStatus::Error;
  const HgStatus status = interpretCallStatus(options_.log_options, applyScalingToLpRow(lp, row, scale_value),
                                              HgStatus::Ok, "applyScalingToLpRow");
  if (status == HgStatus::Error) return status;
  if (scale_value < 0) {
    if (basis_.valid) flipNonbasicSide(basis_.row_status[row]);
    // The engine numbers variables with the columns first, then the rows: with 5 columns, row 2 is
    // variable 7.
    flipEngineMove(simplex_engine_, lp.num_col_ + row);
  }
  invalidateModelStatusSolutionAndInfo();
  reportToEngine(simplex_engine_, kLpActionScaledRow, options_, timer_, callback_);
  return HgStatus::Ok;
}

// ---------------------------------------------------------------------------------------------------
// Query workers of selections.

void vavo_solver::getColsInterface(const HgIndexCollection& selection, int& num_col, double* cost, double* lower,
                                   double* upper, int& num_nz, int* start, int* index, double* value) const {
  // The matrix is read in whatever orientation it has, since this const method cannot convert it.
  // Stored by column, the selected columns are read directly; otherwise they are gathered through
  // the transposing routine.
  const HgLp& lp = model_.lp_;
  if (lp.a_matrix_.isColwise())
    getSubVectors(selection, lp.num_col_, lp.col_cost_.data(), lp.col_lower_.data(), lp.col_upper_.data(),
                  lp.a_matrix_, num_col, cost, lower, upper, num_nz, start, index, value);
  else
    getSubVectorsTranspose(selection, lp.num_col_, lp.col_cost_.data(), lp.col_lower_.data(), lp.col_upper_.data(),
                           lp.a_matrix_, num_col, cost, lower, upper, num_nz, start, index, value);
}

void vavo_solver::getRowsInterface(const HgIndexCollection& selection, int& num_row, double* lower, double* upper,
                                   int& num_nz, int* start, int* index, double* value) const {
  // Here row-wise storage is the direct case. Rows have no cost, hence the null cost source and
  // target.
  const HgLp& lp = model_.lp_;
  if (lp.a_matrix_.isRowwise())
    getSubVectors(selection, lp.num_row_, nullptr, lp.row_lower_.data(), lp.row_upper_.data(), lp.a_matrix_, num_row,
                  nullptr, lower, upper, num_nz, start, index, value);
  else
    getSubVectorsTranspose(selection, lp.num_row_, nullptr, lp.row_lower_.data(), lp.row_upper_.data(), lp.a_matrix_,
                           num_row, nullptr, lower, upper, num_nz, start, index, value);
}

// Scans the one column or row that can hold the entry, so the time grows with its length. A
// missing entry gives 0. The indices are used unchecked and must be in range.
void vavo_solver::getCoefficientInterface(int row, int col, double& value) const {
  const HgSparseMatrix& a = model_.lp_.a_matrix_;
  value = 0;
  if (a.isColwise()) {
    for (int k = a.start_[col]; k < a.start_[col + 1]; k++)
      if (a.index_[k] == row) {
        value = a.value_[k];
        return;
      }
  } else {
    for (int k = a.start_[row]; k < a.start_[row + 1]; k++)
      if (a.index_[k] == col) {
        value = a.value_[k];
        return;
      }
  }
}

// ---------------------------------------------------------------------------------------------------
// Standard form: min c'x s.t. Ax = b, x >= 0.

HgStatus vavo_solver::formStandardFormLp() {
  // Rows are built first, while the new matrix is row-wise, and columns are rewritten and appended
  // afterwards, column-wise. The final column order is: original columns, bound slacks, negative
  // parts of free columns, row slacks.
  clearStandardFormLp();
  HgLp& lp = model_.lp_;
  const int n = lp.num_col_, m = lp.num_row_;
  // Maximizing is turned into minimizing the negative: max 2x + 1 becomes min -2x - 1, so the
  // optimal value of the standard form has the opposite sign.
  const double s = lp.sense_ == ObjSense::kMinimize ? 1.0 : -1.0;
  // The comparison is false for both infinities and for NaN.
  auto finite = [](double v) { return std::fabs(v) <= std::numeric_limits<double>::max(); };
  standard_form_offset_ = s * lp.offset_;
  standard_form_cost_.resize(n);
  for (int j = 0; j < n; j++) standard_form_cost_[j] = s * lp.col_cost_[j];
  lp.a_matrix_.ensureRowwise();
  const HgSparseMatrix& ar = lp.a_matrix_;
  HgSparseMatrix& sf = standard_form_matrix_;
  sf.clear();
  sf.format_ = MatrixFormat::kRowwise;
  sf.num_col_ = n;
  sf.num_row_ = 0;
  sf.start_.assign(1, 0);
  std::vector<int> slack;
  int num_free_row = 0, num_lower_row = 0, num_upper_row = 0, num_boxed_row = 0, num_fixed_row = 0;
  // Copies row i of the model as the next equation. A boxed row goes through here twice, once for
  // each side.
  auto appendRow = [&](int i, double rhs) {
    const int begin = ar.start_[i], count = ar.start_[i + 1] - begin;
    sf.addVec(count, &ar.index_[begin], &ar.value_[begin]);
    standard_form_rhs_.push_back(rhs);
  };
  for (int i = 0; i < m; i++) {
    const double l = lp.row_lower_[i], u = lp.row_upper_[i];
    const int k = static_cast<int>(standard_form_rhs_.size());
    // A row without limits restricts nothing and gets no equation, so row numbers in the standard
    // form can differ from those of the model.
    if (!finite(l) && !finite(u)) {
      num_free_row++;
    } else if (!finite(l)) {
      // Slack columns can't be added while the matrix is row-wise, so they are noted for later.
      // The sign of the note is the slack's coefficient, and the shift by one lets row 0 carry a
      // sign.
      slack.push_back(k + 1);
      appendRow(i, u);
      num_upper_row++;
    } else if (l == u) {
      // Equal limits already make an equation, so no slack is noted.
      appendRow(i, u);
      num_fixed_row++;
    } else if (!finite(u)) {
      slack.push_back(-(k + 1));
      appendRow(i, l);
      num_lower_row++;
    } else {
      // Two equations, each with its own slack: for 1 <= a'x <= 4 with k = 3, the notes are -4 and
      // 5, giving a'x - s = 1 in row 3 and a'x + t = 4 in row 4.
      slack.push_back(-(k + 1));
      appendRow(i, l);
      slack.push_back(k + 2);
      appendRow(i, u);
      num_boxed_row++;
    }
  }
  // Bound rows x_j + t_j = U_j for columns with both bounds finite; t_j is column n + its position.
  const double one[2] = {1.0, 1.0};
  // Fixed columns get such a row too, as both their bounds are finite. These rows must exist
  // before the shift below, which then corrects their right-hand sides along with the others.
  for (int j = 0; j < n; j++) {
    const double l = lp.col_lower_[j], u = lp.col_upper_[j];
    if (!finite(l) || !finite(u)) continue;
    // Nothing but bound slacks has been appended to the costs so far, so their length is the index
    // of the next column.
    const int t = static_cast<int>(standard_form_cost_.size());
    standard_form_cost_.push_back(0);
    sf.num_col_++;
    const int index[2] = {j, t};
    sf.addVec(2, index, one);
    standard_form_rhs_.push_back(u);
  }
  // The model's matrix goes back to column-wise storage, and the new one changes to it so that
  // whole columns can be altered and appended.
  lp.a_matrix_.ensureColwise();
  sf.ensureColwise();
  int num_free_col = 0, num_lower_col = 0, num_upper_col = 0, num_boxed_col = 0, num_fixed_col = 0;
  for (int j = 0; j < n; j++) {
    const double l = lp.col_lower_[j], u = lp.col_upper_[j];
    const double c = standard_form_cost_[j];
    if (finite(l)) {
      if (l != 0) {
        // Replaces x by l + x', which starts at 0. A column with bounds [1, 4] also has its bound
        // row shifted here, from x + t = 4 to x' + t = 3.
        standard_form_offset_ += c * l;
        for (int k = sf.start_[j]; k < sf.start_[j + 1]; k++) standard_form_rhs_[sf.index_[k]] -= sf.value_[k] * l;
      }
      if (!finite(u))
        num_lower_col++;
      else if (l == u)
        num_fixed_col++;
      else
        num_boxed_col++;
    } else if (!finite(u)) {
      // A free column becomes the difference of two nonnegative ones, the second being its negated
      // copy at the end. The entries are copied out first because addVec extends the very arrays
      // they come from.
      const int begin = sf.start_[j], count = sf.start_[j + 1] - begin;
      std::vector<int> index(sf.index_.begin() + begin, sf.index_.begin() + begin + count);
      std::vector<double> value(sf.value_.begin() + begin, sf.value_.begin() + begin + count);
      standard_form_cost_.push_back(-c);
      sf.addVec(count, index.data(), value.data(), -1.0);
      num_free_col++;
    } else {
      // With just an upper bound, x becomes u - x'. For cost 3, u = 5 and a coefficient 2 in a row
      // with right-hand side 12, the offset grows by 15, the cost turns to -3, the right-hand side
      // to 2 and the coefficient to -2.
      standard_form_offset_ += c * u;
      standard_form_cost_[j] = -c;
      for (int k = sf.start_[j]; k < sf.start_[j + 1]; k++) {
        standard_form_rhs_[sf.index_[k]] -= sf.value_[k] * u;
        sf.value_[k] = -sf.value_[k];
      }
      num_upper_col++;
    }
  }
  // Row slacks cost nothing and come after the shifts, which they don't need because they start at
  // 0 already. A note of -4 decodes to row 3 with coefficient -1.
  for (int entry : slack) {
    const int row = std::abs(entry) - 1;
    const double coefficient = entry > 0 ? 1.0 : -1.0;
    standard_form_cost_.push_back(0);
    sf.addVec(1, &row, &coefficient);
  }
  standard_form_valid_ = true;
  sf.num_col_ = static_cast<int>(standard_form_cost_.size());
  sf.num_row_ = static_cast<int>(standard_form_rhs_.size());
  hgLogUser(options_.log_options, HgLogType::kInfo,
            "Standard form LP obtained for LP with (free / lower / upper / boxed / fixed) variables (%d / %d / %d / %d "
            "/ %d) and constraints (%d / %d / %d / %d / %d) \n",
            num_free_col, num_lower_col, num_upper_col, num_boxed_col, num_fixed_col, num_free_row, num_lower_row,
            num_upper_row, num_boxed_row, num_fixed_row);
  return HgStatus::Ok;
}

// Any of the array pointers may be null and is then skipped, so a caller can ask for the sizes
// first and pass arrays on a second call. The start array needs num_col + 1 entries.
HgStatus vavo_solver::getStandardFormLp(int& num_col, int& num_row, int& num_nz, double& offset, double* cost,
                                        double* rhs, int* start, int* index, double* value) {
  logHeader();
  // The form is kept between calls and built only while the flag is unset, so the second call of
  // such a pair just copies.
  if (!standard_form_valid_) formStandardFormLp();
  num_col = static_cast<int>(standard_form_cost_.size());
  num_row = static_cast<int>(standard_form_rhs_.size());
  // The start after the last column equals the number of entries, which sets how much of index and
  // value is copied.
  num_nz = standard_form_matrix_.start_[num_col];
  offset = standard_form_offset_;
  if (cost) std::copy(standard_form_cost_.begin(), standard_form_cost_.end(), cost);
  if (rhs) std::copy(standard_form_rhs_.begin(), standard_form_rhs_.end(), rhs);
  if (start) std::copy(standard_form_matrix_.start_.begin(), standard_form_matrix_.start_.begin() + num_col + 1, start);
  if (index) std::copy(standard_form_matrix_.index_.begin(), standard_form_matrix_.index_.begin() + num_nz, index);
  if (value) std::copy(standard_form_matrix_.value_.begin(), standard_form_matrix_.value_.begin() + num_nz, value);
  return HgStatus::Ok;
}

}  // namespace vavo
