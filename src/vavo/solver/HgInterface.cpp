// Model passing and editing of the solver object: passing models and Hessians, adding, changing and
// deleting columns and rows, user scaling, the standard form, the query workers of selections and
// the solves of several objectives.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "vavo/lp_data/HgLpEdit.hpp"
#include "vavo/solver/vavo_main.hpp"
#include "vavo/util/HgSort.hpp"

namespace vavo {

namespace {

// The simplex engine drops what the change makes stale (a change of dimension or of the matrix
// all it kept, new bounds or costs only the values); the basis record stays and seeds the next solve.
void reportToEngine(SimplexDataK& engine, LpAction action, HgOptions& options, HgTimer& timer, HgCallback& callback) {
  engine.updateStatus(action);
  engine.setPointers(&options, &timer, &callback);
}

// True, after the error line, when a required user array is null.
template <typename T>
bool userNull(const HgLogOptions& log_options, const T* data, const char* name) {
  if (data) return false;
  hgLogUser(log_options, HgLogType::kError, "User-supplied %s are NULL\n", name);
  return true;
}

HgBasisStatus nonbasicStatusForBounds(double lower, double upper) {
  const bool lower_finite = !hg_isInfinity(-lower), upper_finite = !hg_isInfinity(upper);
  if (lower == upper) return HgBasisStatus::kLower;
  if (!lower_finite && !upper_finite) return HgBasisStatus::kZero;
  if (!lower_finite) return HgBasisStatus::kUpper;
  if (!upper_finite) return HgBasisStatus::kLower;
  return std::fabs(lower) < std::fabs(upper) ? HgBasisStatus::kLower : HgBasisStatus::kUpper;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Model passing.

HgStatus vavo_solver::passModel(HgModel model) {
  const HgLogOptions& lo = options_.log_options;
  logHeader();
  if (options_.analysis_level & 1) analyseLp(lo, model.lp_);
  clearModel();
  HgLp& lp = model_.lp_;
  lp = std::move(model.lp_);
  model_.hessian_ = std::move(model.hessian_);
  lp.aux_name_ = "original";
  // A rejected model does not stay as the incumbent: a later run would solve what was refused.
  auto refuse = [&]() {
    clearModel();
    return HgStatus::Error;
  };
  if (lp.num_col_ == 0 || lp.num_row_ == 0) {
    hgLogUser(lo, HgLogType::kInfo,
              "Model has either no columns or no rows, so ignoring user constraint matrix data and initialising "
              "empty matrix\n");
    lp.a_matrix_.clear();
    lp.a_matrix_.format_ = MatrixFormat::kColwise;
    lp.a_matrix_.start_.assign(lp.num_col_ + 1, 0);
    lp.a_matrix_.index_.clear();
    lp.a_matrix_.value_.clear();
  } else if (lp.a_matrix_.format_ != MatrixFormat::kColwise && lp.a_matrix_.format_ != MatrixFormat::kRowwise) {
    return refuse();
  }
  lp.setMatrixDimensions();
  lp.resetScale();
  if (!lpDimensionsOk("passModel", lp, lo)) return refuse();
  if (model_.hessian_.format_ != HessianFormat::kTriangular && model_.hessian_.format_ != HessianFormat::kSquare)
    return refuse();
  // Completing the Hessian to the column count would silently drop the columns beyond it.
  if (model_.hessian_.dim_ > lp.num_col_) {
    hgLogUser(lo, HgLogType::kError, "Hessian dimension = %d is incompatible with matrix dimension = %d\n",
              model_.hessian_.dim_, lp.num_col_);
    return refuse();
  }
  HgStatus return_status = interpretCallStatus(lo, assessLp(lp, options_), HgStatus::Ok, "assessLp");
  if (return_status == HgStatus::Error) return refuse();
  lp.a_matrix_.ensureColwise();
  return_status = interpretCallStatus(lo, assessHessian(model_.hessian_, options_), return_status, "assessHessian");
  if (return_status == HgStatus::Error) return refuse();
  dropEmptyHessian();
  if (model_.hessian_.dim_) completeHessian(lp.num_col_, model_.hessian_);
  return_status = interpretCallStatus(lo, clearSolver(), return_status, "clearSolver");
  return returnFromHg(return_status);
}

HgStatus vavo_solver::passModel(HgLp lp) {
  HgModel model;
  model.lp_ = std::move(lp);
  return passModel(std::move(model));
}

HgStatus vavo_solver::passModel(int num_col, int num_row, int matrix_nnz, int hessian_nnz, int matrix_format, int hessian_format,
                                int sense, double offset, const double* costs, const double* col_lower,
                                const double* col_upper, const double* row_lower, const double* row_upper,
                                const int* a_start, const int* a_index, const double* a_value, const int* q_start,
                                const int* q_index, const double* q_value, const int* integrality) {
  const HgLogOptions& lo = options_.log_options;
  logHeader();
  if (!aFormatOk(matrix_nnz, matrix_format)) {
    hgLogUser(lo, HgLogType::kError, "Model has illegal constraint matrix format");
    return HgStatus::Error;
  }
  if (!qFormatOk(hessian_nnz, hessian_format)) {
    hgLogUser(lo, HgLogType::kError, "Model has illegal Hessian matrix format");
    return HgStatus::Error;
  }
  // Missing arrays for nonempty dimensions are refused before anything is read through them.
  if (num_col < 0 || num_row < 0 || matrix_nnz < 0 || hessian_nnz < 0) {
    hgLogUser(lo, HgLogType::kError, "Model has negative dimensions\n");
    return HgStatus::Error;
  }
  if ((num_col > 0 && isColDataNull(lo, costs, col_lower, col_upper)) ||
      (num_row > 0 && isRowDataNull(lo, row_lower, row_upper)) ||
      (matrix_nnz > 0 && isMatrixDataNull(lo, a_start, a_index, a_value)) ||
      (hessian_nnz > 0 && isMatrixDataNull(lo, q_start, q_index, q_value)))
    return HgStatus::Error;
  HgModel model;
  HgLp& lp = model.lp_;
  lp.num_col_ = num_col;
  lp.num_row_ = num_row;
  if (num_col > 0) {
    lp.col_cost_.assign(costs, costs + num_col);
    lp.col_lower_.assign(col_lower, col_lower + num_col);
    lp.col_upper_.assign(col_upper, col_upper + num_col);
  }
  if (num_row > 0) {
    lp.row_lower_.assign(row_lower, row_lower + num_row);
    lp.row_upper_.assign(row_upper, row_upper + num_row);
  }
  HgSparseMatrix& a = lp.a_matrix_;
  if (matrix_nnz > 0 && matrix_format == static_cast<int>(MatrixFormat::kRowwise)) {
    a.start_.assign(a_start, a_start + num_row);
    a.start_.push_back(matrix_nnz);
    a.format_ = MatrixFormat::kRowwise;
  } else {
    a.format_ = MatrixFormat::kColwise;
    a.start_.clear();
    if (matrix_nnz > 0) a.start_.assign(a_start, a_start + num_col);
    a.start_.resize(num_col + 1, 0);
    a.start_[num_col] = matrix_nnz;
  }
  if (matrix_nnz > 0) {
    a.index_.assign(a_index, a_index + matrix_nnz);
    a.value_.assign(a_value, a_value + matrix_nnz);
  }
  lp.sense_ = sense == -1 ? ObjSense::kMaximize : ObjSense::kMinimize;
  lp.offset_ = offset;
  if (num_col > 0 && integrality) {
    for (int j = 0; j < num_col; j++) {
      if (static_cast<unsigned>(integrality[j]) > static_cast<unsigned>(HgVarType::kImplicitInteger)) {
        hgLogUser(lo, HgLogType::kError, "Model has illegal integer value of %d (type %s) for integrality[%d]",
                  integrality[j], hgVarTypeToString(integrality[j]).c_str(), j);
        return HgStatus::Error;
      }
    }
    lp.integrality_.resize(num_col);
    for (int j = 0; j < num_col; j++) lp.integrality_[j] = static_cast<HgVarType>(integrality[j]);
  }
  if (hessian_nnz > 0) {
    HgHessian& h = model.hessian_;
    h.dim_ = num_col;
    h.format_ = HessianFormat::kTriangular;
    h.start_.assign(q_start, q_start + num_col);
    h.start_.push_back(hessian_nnz);
    h.index_.assign(q_index, q_index + hessian_nnz);
    h.value_.assign(q_value, q_value + hessian_nnz);
  }
  return passModel(std::move(model));
}

HgStatus vavo_solver::passModel(int num_col, int num_row, int matrix_nnz, int matrix_format, int sense, double offset,
                                const double* costs, const double* col_lower, const double* col_upper,
                                const double* row_lower, const double* row_upper, const int* a_start,
                                const int* a_index, const double* a_value, const int* integrality) {
  return passModel(num_col, num_row, matrix_nnz, 0, matrix_format, 0, sense, offset, costs, col_lower, col_upper, row_lower,
                   row_upper, a_start, a_index, a_value, nullptr, nullptr, nullptr, integrality);
}

HgStatus vavo_solver::passHessian(HgHessian hessian) {
  const HgLogOptions& lo = options_.log_options;
  logHeader();
  model_.hessian_ = std::move(hessian);
  HgStatus return_status = interpretCallStatus(lo, assessHessian(model_.hessian_, options_), HgStatus::Ok, "assessHessian");
  if (return_status == HgStatus::Error) return HgStatus::Error;
  dropEmptyHessian();
  if (model_.hessian_.dim_) completeHessian(model_.lp_.num_col_, model_.hessian_);
  return_status = interpretCallStatus(lo, clearSolver(), return_status, "clearSolver");
  return returnFromHg(return_status);
}

HgStatus vavo_solver::passHessian(int dim, int num_nz, int format, const int* start, const int* index,
                                  const double* value) {
  const HgLogOptions& lo = options_.log_options;
  logHeader();
  if (!qFormatOk(num_nz, format)) {
    hgLogUser(lo, HgLogType::kError, "Model has illegal Hessian matrix format");
    return HgStatus::Error;
  }
  if (dim != model_.lp_.num_col_ || num_nz < 0) return HgStatus::Error;
  if ((dim > 0 && userNull(lo, start, "Hessian starts")) ||
      (num_nz > 0 && (userNull(lo, index, "Hessian indices") ||
                      userNull(lo, value, "Hessian values"))))
    return HgStatus::Error;
  HgHessian hessian;
  hessian.dim_ = dim;
  hessian.format_ = HessianFormat::kTriangular;
  if (dim > 0) {
    hessian.start_.assign(start, start + dim);
    hessian.start_.push_back(num_nz);
  }
  if (num_nz > 0) {
    hessian.index_.assign(index, index + num_nz);
    hessian.value_.assign(value, value + num_nz);
  }
  return passHessian(std::move(hessian));
}

// The model passes drop an empty Hessian inline, with their own wording of the message.
void vavo_solver::dropEmptyHessian() {
  HgHessian& h = model_.hessian_;
  if (h.dim_ && h.numNz() == 0) {
    hgLogUser(options_.log_options, HgLogType::kInfo, "Hessian has dimension %d but no nonzeros, so is ignored",
              h.dim_);
    h.clear();
  }
}

HgStatus vavo_solver::clearZeroHessian() {
  HgHessian& h = model_.hessian_;
  if (h.dim_ && h.numNz() == 0) {
    hgLogUser(options_.log_options, HgLogType::kInfo, "Hessian has dimension %d but no nonzeros, so is ignored\n",
              h.dim_);
    h.clear();
  }
  return HgStatus::Ok;
}

bool vavo_solver::aFormatOk(int num_nz, int format) {
  if (num_nz == 0) return true;
  if (format == static_cast<int>(MatrixFormat::kColwise) || format == static_cast<int>(MatrixFormat::kRowwise))
    return true;
  hgLogUser(options_.log_options, HgLogType::kError, "Non-empty Constraint matrix has illegal format = %d", format);
  return false;
}

bool vavo_solver::qFormatOk(int num_nz, int format) {
  if (num_nz == 0 || format == static_cast<int>(HessianFormat::kTriangular)) return true;
  hgLogUser(options_.log_options, HgLogType::kError, "Non-empty Hessian matrix has illegal format = %d\n", format);
  return false;
}

HgStatus vavo_solver::passModelName(const std::string& name) {
  if (name.empty()) {
    hgLogUser(options_.log_options, HgLogType::kError, "Cannot define empty model names");
    return HgStatus::Error;
  }
  model_.lp_.model_name_ = name;
  return HgStatus::Ok;
}

HgStatus vavo_solver::passColName(int col, const std::string& name) {
  HgLp& lp = model_.lp_;
  if (col < 0 || col >= lp.num_col_) {
    hgLogUser(options_.log_options, HgLogType::kError, "Index %d for column name %s is outside the range [0, num_col = %d)",
              col, name.c_str(), lp.num_col_);
    return HgStatus::Error;
  }
  if (name.empty()) {
    hgLogUser(options_.log_options, HgLogType::kError, "Cannot define empty column names");
    return HgStatus::Error;
  }
  lp.col_names_.resize(lp.num_col_);
  lp.col_hash_.update(col, lp.col_names_[col], name);
  lp.col_names_[col] = name;
  return HgStatus::Ok;
}

HgStatus vavo_solver::passRowName(int row, const std::string& name) {
  HgLp& lp = model_.lp_;
  if (row < 0 || row >= lp.num_row_) {
    hgLogUser(options_.log_options, HgLogType::kError, "Index %d for row name %s is outside the range [0, num_row = %d)",
              row, name.c_str(), lp.num_row_);
    return HgStatus::Error;
  }
  if (name.empty()) {
    hgLogUser(options_.log_options, HgLogType::kError, "Cannot define empty row names");
    return HgStatus::Error;
  }
  lp.row_names_.resize(lp.num_row_);
  lp.row_hash_.update(row, lp.row_names_[row], name);
  lp.row_names_[row] = name;
  return HgStatus::Ok;
}

// ---------------------------------------------------------------------------------------------------
// Adding columns and rows.

HgStatus vavo_solver::addCol(double cost, double lower, double upper, int added_nnz, const int* indices,
                             const double* values) {
  const int start = 0;
  return addCols(1, &cost, &lower, &upper, added_nnz, &start, indices, values);
}

HgStatus vavo_solver::addCols(int added_cols, const double* costs, const double* lower, const double* upper,
                              int added_nnz, const int* starts, const int* indices, const double* values) {
  logHeader();
  clearDerivedModelProperties();
  const HgStatus status = interpretCallStatus(
      options_.log_options, addColsInterface(added_cols, costs, lower, upper, added_nnz, starts, indices, values),
      HgStatus::Ok, "addCols");
  if (status == HgStatus::Error) return status;
  return returnFromHg(status);
}

HgStatus vavo_solver::addVar(double lower, double upper) { return addVars(1, &lower, &upper); }

HgStatus vavo_solver::addVars(int num_new_var, const double* lower, const double* upper) {
  logHeader();
  if (num_new_var <= 0) return returnFromHg(HgStatus::Ok);
  const std::vector<double> cost(num_new_var, 0.0);
  return addCols(num_new_var, cost.data(), lower, upper, 0, nullptr, nullptr, nullptr);
}

HgStatus vavo_solver::addRow(double lower, double upper, int added_nnz, const int* indices, const double* values) {
  const int start = 0;
  return addRows(1, &lower, &upper, added_nnz, &start, indices, values);
}

HgStatus vavo_solver::addRows(int added_rows, const double* lower, const double* upper, int added_nnz,
                              const int* starts, const int* indices, const double* values) {
  logHeader();
  clearDerivedModelProperties();
  const HgStatus status = interpretCallStatus(
      options_.log_options, addRowsInterface(added_rows, lower, upper, added_nnz, starts, indices, values),
      HgStatus::Ok, "addRows");
  if (status == HgStatus::Error) return status;
  return returnFromHg(status);
}

HgStatus vavo_solver::addColsInterface(int added_cols, const double* costs, const double* lower,
                                       const double* upper, int added_nnz, const int* starts, const int* indices,
                                       const double* values) {
  const HgLogOptions& lo = options_.log_options;
  HgLp& lp = model_.lp_;
  if (added_cols < 0 || added_nnz < 0) return HgStatus::Error;
  if (added_cols == 0) return HgStatus::Ok;
  if (isColDataNull(lo, costs, lower, upper)) return HgStatus::Error;
  if (added_nnz > 0) {
    if (isMatrixDataNull(lo, starts, indices, values)) return HgStatus::Error;
    if (lp.num_row_ <= 0) return HgStatus::Error;
  }
  HgIndexCollection selection;
  create(selection, 0, added_cols - 1, added_cols);
  std::vector<double> cost(costs, costs + added_cols), col_lower(lower, lower + added_cols),
      col_upper(upper, upper + added_cols);
  bool has_infinite_cost = false;
  HgStatus return_status = interpretCallStatus(
      lo, assessCosts(options_, lp.num_col_, selection, cost, has_infinite_cost, options_.infinite_cost), HgStatus::Ok,
      "assessCosts");
  if (return_status == HgStatus::Error) return return_status;
  return_status = interpretCallStatus(lo,
                                      assessBounds(options_, "Col", lp.num_col_, selection, col_lower, col_upper,
                                                   options_.infinite_bound),
                                      return_status, "assessBounds");
  if (return_status == HgStatus::Error) return return_status;
  // The new columns' matrix is checked before the model changes, so a refused matrix leaves the model
  // whole.
  HgSparseMatrix local;
  local.format_ = MatrixFormat::kColwise;
  local.num_col_ = added_cols;
  local.num_row_ = lp.num_row_;
  if (added_nnz > 0) {
    local.start_.assign(starts, starts + added_cols);
    local.start_.push_back(added_nnz);
    local.index_.assign(indices, indices + added_nnz);
    local.value_.assign(values, values + added_nnz);
    return_status = interpretCallStatus(
        lo, local.assess(lo, "LP", options_.small_matrix_value, options_.large_matrix_value), return_status,
        "assessMatrix");
    if (return_status == HgStatus::Error) return return_status;
  } else {
    local.start_.assign(added_cols + 1, 0);
  }
  appendColsToLpVectors(lp, added_cols, cost, col_lower, col_upper);
  lp.a_matrix_.addCols(local);
  if (lp.scale_.has_scaling) {
    // The LP's matrix stays unscaled; the new columns get factors of their own from their scaled entries.
    lp.scale_.col.resize(lp.num_col_ + added_cols, 1.0);
    lp.scale_.num_col = lp.num_col_ + added_cols;
    local.applyRowScale(lp.scale_);
    local.considerColScaling(options_.allowed_matrix_scale_factor, &lp.scale_.col[lp.num_col_]);
  }
  if (basis_.useful) appendNonbasicColsToBasisInterface(added_cols);
  lp.num_col_ += added_cols;
  if (has_infinite_cost) lp.has_infinite_cost_ = true;
  invalidateModelStatusSolutionAndInfo();
  simplex_engine_.addCols(lp, local);
  simplex_engine_.setPointers(&options_, &timer_, &callback_);
  if (model_.hessian_.dim_) completeHessian(lp.num_col_, model_.hessian_);
  return return_status;
}

HgStatus vavo_solver::addRowsInterface(int added_rows, const double* lower, const double* upper, int added_nnz,
                                       const int* starts, const int* indices, const double* values) {
  const HgLogOptions& lo = options_.log_options;
  HgLp& lp = model_.lp_;
  if (added_rows < 0 || added_nnz < 0) return HgStatus::Error;
  if (added_rows == 0) return HgStatus::Ok;
  if (isRowDataNull(lo, lower, upper)) return HgStatus::Error;
  if (added_nnz > 0) {
    if (isMatrixDataNull(lo, starts, indices, values)) return HgStatus::Error;
    if (lp.num_col_ <= 0) return HgStatus::Error;
  }
  HgIndexCollection selection;
  create(selection, 0, added_rows - 1, added_rows);
  std::vector<double> row_lower(lower, lower + added_rows), row_upper(upper, upper + added_rows);
  HgStatus return_status = interpretCallStatus(
      lo, assessBounds(options_, "Row", lp.num_row_, selection, row_lower, row_upper, options_.infinite_bound),
      HgStatus::Ok, "assessBounds");
  if (return_status == HgStatus::Error) return return_status;
  HgSparseMatrix local;
  local.format_ = MatrixFormat::kRowwise;
  local.num_col_ = lp.num_col_;
  local.num_row_ = added_rows;
  if (added_nnz > 0) {
    local.start_.assign(starts, starts + added_rows);
    local.start_.push_back(added_nnz);
    local.index_.assign(indices, indices + added_nnz);
    local.value_.assign(values, values + added_nnz);
    return_status = interpretCallStatus(
        lo, local.assess(lo, "LP", options_.small_matrix_value, options_.large_matrix_value), return_status,
        "assessMatrix");
    if (return_status == HgStatus::Error) return return_status;
  } else {
    local.start_.assign(added_rows + 1, 0);
  }
  appendRowsToLpVectors(lp, added_rows, row_lower, row_upper);
  lp.a_matrix_.addRows(local);
  if (lp.scale_.has_scaling) {
    lp.scale_.row.resize(lp.num_row_ + added_rows, 1.0);
    lp.scale_.num_row = lp.num_row_ + added_rows;
    local.applyColScale(lp.scale_);
    local.considerRowScaling(options_.allowed_matrix_scale_factor, &lp.scale_.row[lp.num_row_]);
  }
  if (basis_.useful) appendBasicRowsToBasisInterface(added_rows);
  lp.num_row_ += added_rows;
  invalidateModelStatusSolutionAndInfo();
  simplex_engine_.addRows(lp, local);
  simplex_engine_.setPointers(&options_, &timer_, &callback_);
  return return_status;
}

void vavo_solver::appendNonbasicColsToBasisInterface(int added_cols) {
  if (added_cols == 0 || !basis_.useful) return;
  const HgLp& lp = model_.lp_;
  const int num_col = lp.num_col_, num_row = lp.num_row_;
  const int new_num_col = num_col + added_cols, new_num_tot = new_num_col + num_row;
  basis_.col_status.resize(new_num_col);
  SimplexBasis& engine_basis = simplex_engine_.basis_;
  const bool has_engine_basis = simplex_engine_.status_.has_basis;
  if (has_engine_basis) {
    // Row variables follow the columns, so they move up by the new column count.
    engine_basis.nonbasicFlag_.resize(new_num_tot);
    engine_basis.nonbasicMove_.resize(new_num_tot);
    for (int i = num_row - 1; i >= 0; i--) {
      if (i < static_cast<int>(engine_basis.basicIndex_.size()) && engine_basis.basicIndex_[i] >= num_col)
        engine_basis.basicIndex_[i] += added_cols;
      engine_basis.nonbasicFlag_[new_num_col + i] = engine_basis.nonbasicFlag_[num_col + i];
      engine_basis.nonbasicMove_[new_num_col + i] = engine_basis.nonbasicMove_[num_col + i];
    }
  }
  for (int j = num_col; j < new_num_col; j++) {
    const HgBasisStatus status = nonbasicStatusForBounds(lp.col_lower_[j], lp.col_upper_[j]);
    basis_.col_status[j] = status;
    if (!has_engine_basis) continue;
    int8_t move = 0;
    if (lp.col_lower_[j] != lp.col_upper_[j]) {
      if (status == HgBasisStatus::kLower) move = 1;
      if (status == HgBasisStatus::kUpper) move = -1;
    }
    engine_basis.nonbasicFlag_[j] = kNonbasicFlagTrue;
    engine_basis.nonbasicMove_[j] = move;
  }
}

void vavo_solver::appendBasicRowsToBasisInterface(int added_rows) {
  if (added_rows == 0 || !basis_.useful) return;
  const int num_col = model_.lp_.num_col_, num_row = model_.lp_.num_row_;
  const int new_num_row = num_row + added_rows, new_num_tot = num_col + new_num_row;
  basis_.row_status.resize(new_num_row, HgBasisStatus::kBasic);
  if (!simplex_engine_.status_.has_basis) return;
  SimplexBasis& engine_basis = simplex_engine_.basis_;
  engine_basis.nonbasicFlag_.resize(new_num_tot);
  engine_basis.nonbasicMove_.resize(new_num_tot);
  engine_basis.basicIndex_.resize(new_num_row);
  for (int i = num_row; i < new_num_row; i++) {
    const int variable = num_col + i;
    engine_basis.nonbasicFlag_[variable] = kNonbasicFlagFalse;
    engine_basis.nonbasicMove_[variable] = 0;
    engine_basis.basicIndex_[i] = variable;
  }
}

// ---------------------------------------------------------------------------------------------------
// User scaling.

HgStatus vavo_solver::userScale(HgUserScaleData& data) {
  data.applied = false;
  if (options_.user_objective_scale == 0 && options_.user_bound_scale == 0) return HgStatus::Ok;
  initialiseUserScaleData(options_, data);
  userScaleLp(model_.lp_, data, false);
  userScaleHessian(model_.hessian_, data, false);
  if (userScaleStatus(options_.log_options, data) == HgStatus::Error) return HgStatus::Error;
  userScaleLp(model_.lp_, data, true);
  userScaleHessian(model_.hessian_, data, true);
  userScaleSolution(data, false);
  data.applied = true;
  return HgStatus::Ok;
}

HgStatus vavo_solver::userUnscale(HgUserScaleData& data) {
  if (!data.applied) return HgStatus::Ok;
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
  if (model_status_ == HgModelStatus::kOptimal && violated) {
    hgLogUser(options_.log_options, HgLogType::kWarning,
              "User scaled problem solved to optimality, but unscaled solution does not satisfy feasibility and "
              "optimality tolerances\n");
    return HgStatus::Warning;
  }
  return HgStatus::Ok;
}

bool vavo_solver::userScaleSolution(HgUserScaleData& data, bool unscale) {
  if (data.user_objective_scale == 0 && data.user_bound_scale == 0) return false;
  const HgLp& lp = model_.lp_;
  const double cost_factor = std::ldexp(1.0, data.user_objective_scale);
  const double bound_factor = std::ldexp(1.0, data.user_bound_scale);
  if (info_.primal_solution_status != kSolutionStatusNone && data.user_bound_scale != 0) {
    for (int j = 0; j < static_cast<int>(solution_.col_value.size()) && j < lp.num_col_; j++)
      if (lp.integrality_.empty() || lp.integrality_[j] == HgVarType::kContinuous) solution_.col_value[j] *= bound_factor;
    for (double& v : solution_.row_value) v *= bound_factor;
  }
  if (info_.dual_solution_status != kSolutionStatusNone && data.user_objective_scale != 0) {
    for (double& v : solution_.col_dual) v *= cost_factor;
    for (double& v : solution_.row_dual) v *= cost_factor;
  }
  if (!unscale) return false;
  info_.objective_function_value =
      lp.offset_ + bound_factor * cost_factor * (info_.objective_function_value - lp.offset_);
  getKktFailures(options_, model_, solution_, basis_, info_);
  return reportKktFailures(lp, options_, info_, "After removing user scaling");
}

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
// Changing costs, bounds and integrality.

namespace {

bool intervalOk(const HgLogOptions& lo, HgIndexCollection& selection, int from, int to, int dimension,
                const char* method) {
  if (create(selection, from, to, dimension) == 0) return true;
  hgLogUser(lo, HgLogType::kError, "Interval [%d, %d] supplied to vavo_solver::%s is out of range [0, %d)\n", from, to,
            method, dimension);
  return false;
}

// Set checks after sorting: only a repeated index can be out of order.
bool setOk(const HgLogOptions& lo, HgIndexCollection& selection, int count, const int* set, int dimension,
           const char* method, bool change_form) {
  if (count < 0) {
    hgLogUser(lo, HgLogType::kError, "Set supplied to vavo_solver::%s has illegal size of %d\n", method, count);
    return false;
  }
  const int code = create(selection, count, set, dimension);
  if (code == 0) return true;
  if (code == 3) {
    hgLogUser(lo, HgLogType::kError,
              change_form ? "Set supplied to vavo_solver::%s contains duplicate entries\n"
                          : "Set supplied to vavo_solver::%s not ordered\n",
              method);
  } else if (code < 0) {
    const int k = -1 - code;
    hgLogUser(lo, HgLogType::kError, "Set supplied to vavo_solver::%s has entry %d of %d out of range [0, %d)\n", method,
              k, set[k], dimension);
  }
  return false;
}

}  // namespace

HgStatus vavo_solver::changeColIntegrality(int col, HgVarType integrality) {
  return changeColsIntegrality(1, &col, &integrality);
}

HgStatus vavo_solver::changeColsIntegrality(int from_col, int to_col, const HgVarType* integrality) {
  clearPresolve();
  HgIndexCollection selection;
  if (!intervalOk(options_.log_options, selection, from_col, to_col, model_.lp_.num_col_, "changeColsIntegrality"))
    return HgStatus::Error;
  const HgStatus status = interpretCallStatus(options_.log_options, changeIntegralityInterface(selection, integrality),
                                              HgStatus::Ok, "changeIntegrality");
  return status == HgStatus::Error ? status : returnFromHg(status);
}

HgStatus vavo_solver::changeColsIntegrality(int num_set_entries, const int* set, const HgVarType* integrality) {
  if (num_set_entries == 0) return HgStatus::Ok;
  clearPresolve();
  const HgLogOptions& lo = options_.log_options;
  if (num_set_entries < 0) {
    hgLogUser(lo, HgLogType::kError, "Set supplied to vavo_solver::%s has illegal size of %d\n", "changeColsIntegrality",
              num_set_entries);
    return HgStatus::Error;
  }
  if (userNull(lo, set, "column set") || userNull(lo, integrality, "column integrality"))
    return HgStatus::Error;
  std::vector<int> sorted_set(set, set + num_set_entries);
  std::vector<HgVarType> sorted_integrality(num_set_entries);
  sortSetData(num_set_entries, sorted_set, integrality, sorted_integrality.data());
  HgIndexCollection selection;
  if (!setOk(lo, selection, num_set_entries, sorted_set.data(), model_.lp_.num_col_, "changeColsIntegrality", true))
    return HgStatus::Error;
  const HgStatus status = interpretCallStatus(lo, changeIntegralityInterface(selection, sorted_integrality.data()),
                                              HgStatus::Ok, "changeIntegrality");
  return status == HgStatus::Error ? status : returnFromHg(status);
}

HgStatus vavo_solver::changeColsIntegrality(const int* mask, const HgVarType* integrality) {
  clearPresolve();
  if (userNull(options_.log_options, mask, "column mask")) return HgStatus::Error;
  HgIndexCollection selection;
  create(selection, mask, model_.lp_.num_col_);
  const HgStatus status = interpretCallStatus(options_.log_options, changeIntegralityInterface(selection, integrality),
                                              HgStatus::Ok, "changeIntegrality");
  return status == HgStatus::Error ? status : returnFromHg(status);
}

HgStatus vavo_solver::changeColCost(int col, double cost) { return changeColsCost(1, &col, &cost); }

HgStatus vavo_solver::changeColsCost(int from_col, int to_col, const double* cost) {
  clearDerivedModelProperties();
  HgIndexCollection selection;
  if (!intervalOk(options_.log_options, selection, from_col, to_col, model_.lp_.num_col_, "changeColsCost"))
    return HgStatus::Error;
  const HgStatus status =
      interpretCallStatus(options_.log_options, changeCostsInterface(selection, cost), HgStatus::Ok, "changeCosts");
  return status == HgStatus::Error ? status : returnFromHg(status);
}

HgStatus vavo_solver::changeColsCost(int num_set_entries, const int* set, const double* cost) {
  if (num_set_entries == 0) return HgStatus::Ok;
  const HgLogOptions& lo = options_.log_options;
  if (userNull(lo, cost, "column costs")) return HgStatus::Error;
  clearDerivedModelProperties();
  if (num_set_entries < 0) {
    hgLogUser(lo, HgLogType::kError, "Set supplied to vavo_solver::%s has illegal size of %d\n", "changeColsCost",
              num_set_entries);
    return HgStatus::Error;
  }
  if (userNull(lo, set, "column set")) return HgStatus::Error;
  std::vector<int> sorted_set(set, set + num_set_entries);
  std::vector<double> sorted_cost(num_set_entries);
  sortSetData(num_set_entries, sorted_set, cost, nullptr, nullptr, sorted_cost.data(), nullptr, nullptr);
  HgIndexCollection selection;
  if (!setOk(lo, selection, num_set_entries, sorted_set.data(), model_.lp_.num_col_, "changeColsCost", true))
    return HgStatus::Error;
  const HgStatus status =
      interpretCallStatus(lo, changeCostsInterface(selection, sorted_cost.data()), HgStatus::Ok, "changeCosts");
  return status == HgStatus::Error ? status : returnFromHg(status);
}

HgStatus vavo_solver::changeColsCost(const int* mask, const double* cost) {
  clearDerivedModelProperties();
  if (userNull(options_.log_options, mask, "column mask")) return HgStatus::Error;
  HgIndexCollection selection;
  create(selection, mask, model_.lp_.num_col_);
  const HgStatus status =
      interpretCallStatus(options_.log_options, changeCostsInterface(selection, cost), HgStatus::Ok, "changeCosts");
  return status == HgStatus::Error ? status : returnFromHg(status);
}

HgStatus vavo_solver::changeColBounds(int col, double lower, double upper) {
  return changeColsBounds(1, &col, &lower, &upper);
}

HgStatus vavo_solver::changeColsBounds(int from_col, int to_col, const double* lower, const double* upper) {
  clearDerivedModelProperties();
  HgIndexCollection selection;
  if (!intervalOk(options_.log_options, selection, from_col, to_col, model_.lp_.num_col_, "changeColsBounds"))
    return HgStatus::Error;
  const HgStatus status = interpretCallStatus(options_.log_options, changeColBoundsInterface(selection, lower, upper),
                                              HgStatus::Ok, "changeColBounds");
  return status == HgStatus::Error ? status : returnFromHg(status);
}

// The set form of a bounds change, for columns or rows: the set is sorted with its bounds and checked
// before the change.
HgStatus vavo_solver::changeBoundsBySet(bool columns, int num_set_entries, const int* set, const double* lower,
                                        const double* upper) {
  if (num_set_entries == 0) return HgStatus::Ok;
  const HgLogOptions& lo = options_.log_options;
  const char* what = columns ? "column" : "row";
  const char* method = columns ? "changeColsBounds" : "changeRowsBounds";
  const bool lower_ok = !userNull(lo, lower, (std::string(what) + " lower bounds").c_str());
  const bool upper_ok = !userNull(lo, upper, (std::string(what) + " upper bounds").c_str());
  if (!lower_ok || !upper_ok) return HgStatus::Error;
  clearDerivedModelProperties();
  if (num_set_entries < 0) {
    hgLogUser(lo, HgLogType::kError, "Set supplied to vavo_solver::%s has illegal size of %d\n", method,
              num_set_entries);
    return HgStatus::Error;
  }
  if (userNull(lo, set, (std::string(what) + " set").c_str())) return HgStatus::Error;
  std::vector<int> sorted_set(set, set + num_set_entries);
  std::vector<double> sorted_lower(num_set_entries), sorted_upper(num_set_entries);
  sortSetData(num_set_entries, sorted_set, lower, upper, nullptr, sorted_lower.data(), sorted_upper.data(), nullptr);
  HgIndexCollection selection;
  const int dimension = columns ? model_.lp_.num_col_ : model_.lp_.num_row_;
  if (!setOk(lo, selection, num_set_entries, sorted_set.data(), dimension, method, true)) return HgStatus::Error;
  const HgStatus change = columns ? changeColBoundsInterface(selection, sorted_lower.data(), sorted_upper.data())
                                  : changeRowBoundsInterface(selection, sorted_lower.data(), sorted_upper.data());
  const HgStatus status = interpretCallStatus(lo, change, HgStatus::Ok, columns ? "changeColBounds" : "changeRowBounds");
  return status == HgStatus::Error ? status : returnFromHg(status);
}

HgStatus vavo_solver::changeColsBounds(int num_set_entries, const int* set, const double* lower,
                                       const double* upper) {
  return changeBoundsBySet(true, num_set_entries, set, lower, upper);
}

HgStatus vavo_solver::changeColsBounds(const int* mask, const double* lower, const double* upper) {
  clearDerivedModelProperties();
  if (userNull(options_.log_options, mask, "column mask")) return HgStatus::Error;
  HgIndexCollection selection;
  create(selection, mask, model_.lp_.num_col_);
  const HgStatus status = interpretCallStatus(options_.log_options, changeColBoundsInterface(selection, lower, upper),
                                              HgStatus::Ok, "changeColBounds");
  return status == HgStatus::Error ? status : returnFromHg(status);
}

HgStatus vavo_solver::changeRowBounds(int row, double lower, double upper) {
  return changeRowsBounds(1, &row, &lower, &upper);
}

HgStatus vavo_solver::changeRowsBounds(int from_row, int to_row, const double* lower, const double* upper) {
  clearDerivedModelProperties();
  HgIndexCollection selection;
  if (!intervalOk(options_.log_options, selection, from_row, to_row, model_.lp_.num_row_, "changeRowsBounds"))
    return HgStatus::Error;
  const HgStatus status = interpretCallStatus(options_.log_options, changeRowBoundsInterface(selection, lower, upper),
                                              HgStatus::Ok, "changeRowBounds");
  return status == HgStatus::Error ? status : returnFromHg(status);
}

HgStatus vavo_solver::changeRowsBounds(int num_set_entries, const int* set, const double* lower,
                                       const double* upper) {
  return changeBoundsBySet(false, num_set_entries, set, lower, upper);
}

HgStatus vavo_solver::changeRowsBounds(const int* mask, const double* lower, const double* upper) {
  clearDerivedModelProperties();
  if (userNull(options_.log_options, mask, "row mask")) return HgStatus::Error;
  HgIndexCollection selection;
  create(selection, mask, model_.lp_.num_row_);
  const HgStatus status = interpretCallStatus(options_.log_options, changeRowBoundsInterface(selection, lower, upper),
                                              HgStatus::Ok, "changeRowBounds");
  return status == HgStatus::Error ? status : returnFromHg(status);
}

HgStatus vavo_solver::changeIntegralityInterface(HgIndexCollection& selection, const HgVarType* integrality) {
  const int size = dataSize(selection);
  if (size <= 0) return HgStatus::Ok;
  if (userNull(options_.log_options, integrality, "column integrality")) return HgStatus::Error;
  for (int k = 0; k < size; k++) {
    if (static_cast<unsigned>(integrality[k]) > static_cast<unsigned>(HgVarType::kImplicitInteger)) {
      hgLogUser(options_.log_options, HgLogType::kError, "Illegal integrality value %d\n",
                static_cast<int>(integrality[k]));
      return HgStatus::Error;
    }
  }
  const std::vector<HgVarType> copy(integrality, integrality + size);
  const HgStatus status = changeLpIntegrality(model_.lp_, selection, copy, options_);
  invalidateModelStatus();
  return status;
}

HgStatus vavo_solver::changeCostsInterface(HgIndexCollection& selection, const double* cost) {
  const int size = dataSize(selection);
  if (size <= 0) return HgStatus::Ok;
  if (userNull(options_.log_options, cost, "column costs")) return HgStatus::Error;
  std::vector<double> copy(cost, cost + size);
  bool has_infinite_cost = false;
  const HgStatus status =
      interpretCallStatus(options_.log_options,
                          assessCosts(options_, 0, selection, copy, has_infinite_cost, options_.infinite_cost),
                          HgStatus::Ok, "assessCosts");
  if (status == HgStatus::Error) return status;
  HgLp& lp = model_.lp_;
  changeLpCosts(lp, selection, copy, options_.infinite_cost);
  if (has_infinite_cost) lp.has_infinite_cost_ = true;
  invalidateModelStatusSolutionAndInfo();
  reportToEngine(simplex_engine_, kLpActionNewCosts, options_, timer_, callback_);
  return HgStatus::Ok;
}

HgStatus vavo_solver::changeColBoundsInterface(HgIndexCollection& selection, const double* lower,
                                               const double* upper) {
  const int size = dataSize(selection);
  if (size <= 0) return HgStatus::Ok;
  const HgLogOptions& lo = options_.log_options;
  const bool lower_ok = !userNull(lo, lower, "column lower bounds");
  const bool upper_ok = !userNull(lo, upper, "column upper bounds");
  if (!lower_ok || !upper_ok) return HgStatus::Error;
  std::vector<double> lower_copy(lower, lower + size), upper_copy(upper, upper + size);
  const HgStatus status = interpretCallStatus(
      lo, assessBounds(options_, "col", 0, selection, lower_copy, upper_copy, options_.infinite_bound), HgStatus::Ok,
      "assessBounds");
  if (status == HgStatus::Error) return status;
  changeLpColBounds(model_.lp_, selection, lower_copy, upper_copy);
  if (basis_.valid) setNonbasicStatusInterface(selection, true);
  if (!basis_.useful && feasibleWrtBounds(true))
    invalidateModelStatusAndInfo();
  else
    invalidateModelStatusSolutionAndInfo();
  reportToEngine(simplex_engine_, kLpActionNewBounds, options_, timer_, callback_);
  return HgStatus::Ok;
}

HgStatus vavo_solver::changeRowBoundsInterface(HgIndexCollection& selection, const double* lower,
                                               const double* upper) {
  const int size = dataSize(selection);
  if (size <= 0) return HgStatus::Ok;
  const HgLogOptions& lo = options_.log_options;
  const bool lower_ok = !userNull(lo, lower, "row lower bounds");
  const bool upper_ok = !userNull(lo, upper, "row upper bounds");
  if (!lower_ok || !upper_ok) return HgStatus::Error;
  std::vector<double> lower_copy(lower, lower + size), upper_copy(upper, upper + size);
  const HgStatus status = interpretCallStatus(
      lo, assessBounds(options_, "row", 0, selection, lower_copy, upper_copy, options_.infinite_bound), HgStatus::Ok,
      "assessBounds");
  if (status == HgStatus::Error) return status;
  changeLpRowBounds(model_.lp_, selection, lower_copy, upper_copy);
  if (basis_.valid) setNonbasicStatusInterface(selection, false);
  if (!basis_.useful && feasibleWrtBounds(false))
    invalidateModelStatusAndInfo();
  else
    invalidateModelStatusSolutionAndInfo();
  reportToEngine(simplex_engine_, kLpActionNewBounds, options_, timer_, callback_);
  return HgStatus::Ok;
}

// ---------------------------------------------------------------------------------------------------
// Deleting columns and rows.

HgStatus vavo_solver::deleteCols(int from_col, int to_col) {
  clearDerivedModelProperties();
  HgIndexCollection selection;
  if (!intervalOk(options_.log_options, selection, from_col, to_col, model_.lp_.num_col_, "deleteCols"))
    return HgStatus::Error;
  deleteColsInterface(selection);
  return returnFromHg(HgStatus::Ok);
}

HgStatus vavo_solver::deleteCols(int num_set_entries, const int* set) {
  if (num_set_entries == 0) return HgStatus::Ok;
  clearDerivedModelProperties();
  if (num_set_entries > 0 && userNull(options_.log_options, set, "column set")) return HgStatus::Error;
  HgIndexCollection selection;
  if (!setOk(options_.log_options, selection, num_set_entries, set, model_.lp_.num_col_, "deleteCols", false))
    return HgStatus::Error;
  deleteColsInterface(selection);
  return returnFromHg(HgStatus::Ok);
}

HgStatus vavo_solver::deleteCols(int* mask) {
  clearDerivedModelProperties();
  if (userNull(options_.log_options, mask, "column mask")) return HgStatus::Error;
  const int num_col = model_.lp_.num_col_;
  HgIndexCollection selection;
  create(selection, mask, num_col);
  deleteColsInterface(selection);
  std::copy(selection.mask_.begin(), selection.mask_.begin() + num_col, mask);
  return returnFromHg(HgStatus::Ok);
}

HgStatus vavo_solver::deleteRows(int from_row, int to_row) {
  clearDerivedModelProperties();
  HgIndexCollection selection;
  if (!intervalOk(options_.log_options, selection, from_row, to_row, model_.lp_.num_row_, "deleteRows"))
    return HgStatus::Error;
  deleteRowsInterface(selection);
  return returnFromHg(HgStatus::Ok);
}

HgStatus vavo_solver::deleteRows(int num_set_entries, const int* set) {
  if (num_set_entries == 0) return HgStatus::Ok;
  clearDerivedModelProperties();
  if (num_set_entries > 0 && userNull(options_.log_options, set, "row set")) return HgStatus::Error;
  HgIndexCollection selection;
  if (!setOk(options_.log_options, selection, num_set_entries, set, model_.lp_.num_row_, "deleteRows", false))
    return HgStatus::Error;
  deleteRowsInterface(selection);
  return returnFromHg(HgStatus::Ok);
}

HgStatus vavo_solver::deleteRows(int* mask) {
  clearDerivedModelProperties();
  if (userNull(options_.log_options, mask, "row mask")) return HgStatus::Error;
  const int num_row = model_.lp_.num_row_;
  HgIndexCollection selection;
  create(selection, mask, num_row);
  deleteRowsInterface(selection);
  std::copy(selection.mask_.begin(), selection.mask_.begin() + num_row, mask);
  return returnFromHg(HgStatus::Ok);
}

namespace {
// A deletion mask becomes the new index of each kept entry and -1 for each deleted one.
void rewriteMask(HgIndexCollection& selection, int dimension) {
  if (!selection.is_mask_) return;
  int kept = 0;
  for (int k = 0; k < dimension; k++) selection.mask_[k] = selection.mask_[k] ? -1 : kept++;
}
}  // namespace

void vavo_solver::deleteColsInterface(HgIndexCollection& selection) {
  HgLp& lp = model_.lp_;
  lp.a_matrix_.ensureColwise();
  const int original_num_col = lp.num_col_;
  lp.deleteCols(selection);
  if (model_.hessian_.dim_) model_.hessian_.deleteCols(selection);
  if (lp.num_col_ == original_num_col) return;
  model_status_ = HgModelStatus::kNotset;
  if (basis_.useful) {
    bool basic_deleted = false, nonbasic_deleted = false;
    deleteBasisEntries(basis_.col_status, basic_deleted, nonbasic_deleted, selection, original_num_col);
    if (basic_deleted) basis_.valid = false;
  }
  if (lp.scale_.has_scaling) {
    deleteScale(lp.scale_.col, selection);
    lp.scale_.col.resize(lp.num_col_);
    lp.scale_.num_col = lp.num_col_;
  }
  invalidateModelStatusSolutionAndInfo();
  simplex_engine_.deleteCols(selection);
  simplex_engine_.setPointers(&options_, &timer_, &callback_);
  rewriteMask(selection, original_num_col);
  lp.col_hash_.clear();
}

void vavo_solver::deleteRowsInterface(HgIndexCollection& selection) {
  HgLp& lp = model_.lp_;
  lp.a_matrix_.ensureColwise();
  const int original_num_row = lp.num_row_;
  lp.deleteRows(selection);
  if (lp.num_row_ == original_num_row) return;
  model_status_ = HgModelStatus::kNotset;
  if (basis_.useful) {
    bool basic_deleted = false, nonbasic_deleted = false;
    deleteBasisEntries(basis_.row_status, basic_deleted, nonbasic_deleted, selection, original_num_row);
    if (nonbasic_deleted) basis_.valid = false;
  }
  if (lp.scale_.has_scaling) {
    deleteScale(lp.scale_.row, selection);
    lp.scale_.row.resize(lp.num_row_);
    lp.scale_.num_row = lp.num_row_;
  }
  invalidateModelStatusSolutionAndInfo();
  simplex_engine_.deleteRows(selection);
  simplex_engine_.setPointers(&options_, &timer_, &callback_);
  rewriteMask(selection, original_num_row);
  lp.row_hash_.clear();
}

void vavo_solver::deleteBasisEntries(std::vector<HgBasisStatus>& status, bool& basic_deleted, bool& nonbasic_deleted,
                                     const HgIndexCollection& selection, int entry_dim) {
  int from_k, to_k;
  limits(selection, from_k, to_k);
  if (from_k > to_k) return;
  basic_deleted = false;
  nonbasic_deleted = false;
  std::vector<int> new_index;
  const int kept = newIndicesAfterDelete(selection, new_index);
  for (int i = 0; i < entry_dim && i < static_cast<int>(status.size()); i++) {
    if (new_index[i] < 0) {
      if (status[i] == HgBasisStatus::kBasic)
        basic_deleted = true;
      else
        nonbasic_deleted = true;
    } else {
      status[new_index[i]] = status[i];
    }
  }
  status.resize(kept);
}

// ---------------------------------------------------------------------------------------------------
// Sense, offset, coefficients, column and row scaling.

HgStatus vavo_solver::changeObjectiveSense(ObjSense sense) {
  HgLp& lp = model_.lp_;
  if ((sense == ObjSense::kMinimize) != (lp.sense_ == ObjSense::kMinimize)) {
    lp.sense_ = sense;
    clearDerivedModelProperties();
    invalidateModelStatusSolutionAndInfo();
  }
  return returnFromHg(HgStatus::Ok);
}

HgStatus vavo_solver::changeObjectiveOffset(double offset) {
  const double delta = offset - model_.lp_.offset_;
  info_.objective_function_value += delta;
  model_.lp_.offset_ = offset;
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
  if (!std::isfinite(value)) {
    hgLogUser(lo, HgLogType::kError, "Value %g supplied to vavo_solver::changeCoeff is not finite\n", value);
    return HgStatus::Error;
  }
  const double magnitude = std::fabs(value);
  if (magnitude > 0 && magnitude <= options_.small_matrix_value)
    hgLogUser(lo, HgLogType::kWarning,
              "|Value| of %g supplied to vavo_solver::changeCoeff is in (0, %g]: zeroes any existing coefficient, "
              "otherwise ignored\n",
              magnitude, options_.small_matrix_value);
  changeCoefficientInterface(row, col, value);
  return returnFromHg(HgStatus::Ok);
}

void vavo_solver::changeCoefficientInterface(int row, int col, double value) {
  HgLp& lp = model_.lp_;
  lp.a_matrix_.ensureColwise();
  changeLpMatrixCoefficient(lp, row, col, value, std::fabs(value) <= options_.small_matrix_value);
  if (basis_.valid && col < static_cast<int>(basis_.col_status.size()) &&
      basis_.col_status[col] == HgBasisStatus::kBasic) {
    basis_.alien = true;
    basis_.was_alien = true;
  }
  invalidateModelStatusSolutionAndInfo();
  reportToEngine(simplex_engine_, kLpActionNewCoefficient, options_, timer_, callback_);
}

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
void flipNonbasicSide(HgBasisStatus& status) {
  if (status == HgBasisStatus::kLower)
    status = HgBasisStatus::kUpper;
  else if (status == HgBasisStatus::kUpper)
    status = HgBasisStatus::kLower;
}

// A negative factor turns the variable's bounds round, so its engine move turns too.
void flipEngineMove(SimplexDataK& engine, int variable) {
  if (!engine.status_.solve_initialised || !engine.status_.has_basis) return;
  if (variable >= static_cast<int>(engine.basis_.nonbasicMove_.size())) return;
  int8_t& move = engine.basis_.nonbasicMove_[variable];
  if (move == 1 || move == -1) move = -move;
}
}  // namespace

HgStatus vavo_solver::scaleColInterface(int col, double scale_value) {
  HgLp& lp = model_.lp_;
  lp.a_matrix_.ensureColwise();
  if (col < 0 || col >= lp.num_col_ || scale_value == 0 || !std::isfinite(scale_value)) return HgStatus::Error;
  const HgStatus status = interpretCallStatus(options_.log_options, applyScalingToLpCol(lp, col, scale_value),
                                              HgStatus::Ok, "applyScalingToLpCol");
  if (status == HgStatus::Error) return status;
  if (scale_value < 0) {
    if (basis_.valid) flipNonbasicSide(basis_.col_status[col]);
    flipEngineMove(simplex_engine_, col);
  }
  invalidateModelStatusSolutionAndInfo();
  reportToEngine(simplex_engine_, kLpActionScaledCol, options_, timer_, callback_);
  return HgStatus::Ok;
}

HgStatus vavo_solver::scaleRowInterface(int row, double scale_value) {
  HgLp& lp = model_.lp_;
  lp.a_matrix_.ensureColwise();
  if (row < 0 || row >= lp.num_row_ || scale_value == 0 || !std::isfinite(scale_value)) return HgStatus::Error;
  const HgStatus status = interpretCallStatus(options_.log_options, applyScalingToLpRow(lp, row, scale_value),
                                              HgStatus::Ok, "applyScalingToLpRow");
  if (status == HgStatus::Error) return status;
  if (scale_value < 0) {
    if (basis_.valid) flipNonbasicSide(basis_.row_status[row]);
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
  const HgLp& lp = model_.lp_;
  if (lp.a_matrix_.isRowwise())
    getSubVectors(selection, lp.num_row_, nullptr, lp.row_lower_.data(), lp.row_upper_.data(), lp.a_matrix_, num_row,
                  nullptr, lower, upper, num_nz, start, index, value);
  else
    getSubVectorsTranspose(selection, lp.num_row_, nullptr, lp.row_lower_.data(), lp.row_upper_.data(), lp.a_matrix_,
                           num_row, nullptr, lower, upper, num_nz, start, index, value);
}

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
  clearStandardFormLp();
  HgLp& lp = model_.lp_;
  const int n = lp.num_col_, m = lp.num_row_;
  const double s = lp.sense_ == ObjSense::kMinimize ? 1.0 : -1.0;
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
  auto appendRow = [&](int i, double rhs) {
    const int begin = ar.start_[i], count = ar.start_[i + 1] - begin;
    sf.addVec(count, &ar.index_[begin], &ar.value_[begin]);
    standard_form_rhs_.push_back(rhs);
  };
  for (int i = 0; i < m; i++) {
    const double l = lp.row_lower_[i], u = lp.row_upper_[i];
    const int k = static_cast<int>(standard_form_rhs_.size());
    if (!finite(l) && !finite(u)) {
      num_free_row++;
    } else if (!finite(l)) {
      slack.push_back(k + 1);
      appendRow(i, u);
      num_upper_row++;
    } else if (l == u) {
      appendRow(i, u);
      num_fixed_row++;
    } else if (!finite(u)) {
      slack.push_back(-(k + 1));
      appendRow(i, l);
      num_lower_row++;
    } else {
      slack.push_back(-(k + 1));
      appendRow(i, l);
      slack.push_back(k + 2);
      appendRow(i, u);
      num_boxed_row++;
    }
  }
  // Bound rows x_j + t_j = U_j for columns with both bounds finite; t_j is column n + its position.
  const double one[2] = {1.0, 1.0};
  for (int j = 0; j < n; j++) {
    const double l = lp.col_lower_[j], u = lp.col_upper_[j];
    if (!finite(l) || !finite(u)) continue;
    const int t = static_cast<int>(standard_form_cost_.size());
    standard_form_cost_.push_back(0);
    sf.num_col_++;
    const int index[2] = {j, t};
    sf.addVec(2, index, one);
    standard_form_rhs_.push_back(u);
  }
  lp.a_matrix_.ensureColwise();
  sf.ensureColwise();
  int num_free_col = 0, num_lower_col = 0, num_upper_col = 0, num_boxed_col = 0, num_fixed_col = 0;
  for (int j = 0; j < n; j++) {
    const double l = lp.col_lower_[j], u = lp.col_upper_[j];
    const double c = standard_form_cost_[j];
    if (finite(l)) {
      if (l != 0) {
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
      const int begin = sf.start_[j], count = sf.start_[j + 1] - begin;
      std::vector<int> index(sf.index_.begin() + begin, sf.index_.begin() + begin + count);
      std::vector<double> value(sf.value_.begin() + begin, sf.value_.begin() + begin + count);
      standard_form_cost_.push_back(-c);
      sf.addVec(count, index.data(), value.data(), -1.0);
      num_free_col++;
    } else {
      standard_form_offset_ += c * u;
      standard_form_cost_[j] = -c;
      for (int k = sf.start_[j]; k < sf.start_[j + 1]; k++) {
        standard_form_rhs_[sf.index_[k]] -= sf.value_[k] * u;
        sf.value_[k] = -sf.value_[k];
      }
      num_upper_col++;
    }
  }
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

HgStatus vavo_solver::getStandardFormLp(int& num_col, int& num_row, int& num_nz, double& offset, double* cost,
                                        double* rhs, int* start, int* index, double* value) {
  logHeader();
  if (!standard_form_valid_) formStandardFormLp();
  num_col = static_cast<int>(standard_form_cost_.size());
  num_row = static_cast<int>(standard_form_rhs_.size());
  num_nz = standard_form_matrix_.start_[num_col];
  offset = standard_form_offset_;
  if (cost) std::copy(standard_form_cost_.begin(), standard_form_cost_.end(), cost);
  if (rhs) std::copy(standard_form_rhs_.begin(), standard_form_rhs_.end(), rhs);
  if (start) std::copy(standard_form_matrix_.start_.begin(), standard_form_matrix_.start_.begin() + num_col + 1, start);
  if (index) std::copy(standard_form_matrix_.index_.begin(), standard_form_matrix_.index_.begin() + num_nz, index);
  if (value) std::copy(standard_form_matrix_.value_.begin(), standard_form_matrix_.value_.begin() + num_nz, value);
  return HgStatus::Ok;
}

// ---------------------------------------------------------------------------------------------------
// Several objectives.

HgStatus vavo_solver::addLinearObjective(const HgLinearObjective& linear_objective, int iObj) {
  if (model_.hessian_.dim_ != 0) {
    hgLogUser(options_.log_options, HgLogType::kError, "Cannot define additional linear objective for QP\n");
    return HgStatus::Error;
  }
  if (!validLinearObjective(linear_objective, iObj)) return HgStatus::Error;
  multi_linear_objective_.push_back(linear_objective);
  return HgStatus::Ok;
}

HgStatus vavo_solver::passLinearObjectives(int num_linear_objective, const HgLinearObjective* linear_objective) {
  if (num_linear_objective < 0) return HgStatus::Ok;
  multi_linear_objective_.clear();
  if (num_linear_objective > 0 && linear_objective == nullptr) {
    hgLogUser(options_.log_options, HgLogType::kError, "User-supplied linear objectives are NULL\n");
    return HgStatus::Error;
  }
  for (int i = 0; i < num_linear_objective; i++)
    if (addLinearObjective(linear_objective[i], i) != HgStatus::Ok) return HgStatus::Error;
  return HgStatus::Ok;
}

HgStatus vavo_solver::clearLinearObjectives() {
  multi_linear_objective_.clear();
  return HgStatus::Ok;
}

bool vavo_solver::validLinearObjective(const HgLinearObjective& linear_objective, int iObj) const {
  const int num_col = model_.lp_.num_col_;
  if (static_cast<int>(linear_objective.coefficients.size()) != num_col) {
    const std::string index = iObj >= 0 ? std::to_string(iObj) : "";
    hgLogUser(options_.log_options, HgLogType::kError,
              "Coefficient vector for linear objective %s has size %d != %d = lp.num_col_\n", index.c_str(),
              static_cast<int>(linear_objective.coefficients.size()), num_col);
    return false;
  }
  if (!options_.blend_multi_objectives && hasRepeatedLinearObjectivePriorities(&linear_objective)) {
    hgLogUser(options_.log_options, HgLogType::kError, "Repeated priorities for lexicographic optimization is illegal\n");
    return false;
  }
  return true;
}

bool vavo_solver::hasRepeatedLinearObjectivePriorities(const HgLinearObjective* linear_objective) const {
  const int num = static_cast<int>(multi_linear_objective_.size());
  if (num == 0 || (num == 1 && linear_objective == nullptr)) return false;
  for (int i = 0; i < num; i++) {
    const int priority = multi_linear_objective_[i].priority;
    for (int k = i + 1; k < num; k++)
      if (multi_linear_objective_[k].priority == priority) return true;
    if (linear_objective && linear_objective->priority == priority) return true;
  }
  return false;
}

namespace {
std::string objectiveText(const HgLp& lp) {
  std::string text;
  if (lp.num_col_ >= 10) return text;
  text += hgFormatToString(": %s %g", lp.sense_ == ObjSense::kMinimize ? "min" : "max", lp.offset_);
  for (int j = 0; j < lp.num_col_; j++) text += hgFormatToString(" + (%g) x[%d]", lp.col_cost_[j], j);
  return text;
}
}  // namespace

HgStatus vavo_solver::multiobjectiveSolve() {
  const HgLogOptions& lo = options_.log_options;
  HgLp& lp = model_.lp_;
  const int num_objective = static_cast<int>(multi_linear_objective_.size());
  for (int i = 0; i < num_objective; i++) {
    if (static_cast<int>(multi_linear_objective_[i].coefficients.size()) != lp.num_col_) {
      hgLogUser(lo, HgLogType::kError, "Multiple linear objective coefficient vector %d has size incompatible with model\n",
                i);
      return HgStatus::Error;
    }
  }
  hgLogUser(lo, HgLogType::kInfo, "Solving with %d multiple linear objectives, %s\n", num_objective,
            options_.blend_multi_objectives ? "blending objectives by weight"
                                            : "using lexicographic optimization by priority");
  hgLogUser(lo, HgLogType::kInfo, "Ix      weight      offset     abs_tol     rel_tol    priority%s\n",
            lp.num_col_ < 10 ? "   coefficients" : "");
  for (int i = 0; i < num_objective; i++) {
    const HgLinearObjective& o = multi_linear_objective_[i];
    std::string line = hgFormatToString("%2d %11.6g %11.6g %11.6g %11.6g %11d  ", i, o.weight, o.offset, o.abs_tol,
                                        o.rel_tol, o.priority);
    if (lp.num_col_ > 0 && lp.num_col_ < 10)
      for (int j = 0; j < lp.num_col_; j++)
        line += hgFormatToString("%s c_{%1d} = %g", j == 0 ? "" : ",", j, o.coefficients[j]);
    hgLogUser(lo, HgLogType::kInfo, "%s\n", line.c_str());
  }
  clearSolverDualData();
  if (options_.blend_multi_objectives) {
    lp.offset_ = 0;
    lp.col_cost_.assign(lp.num_col_, 0.0);
    for (const HgLinearObjective& o : multi_linear_objective_) {
      lp.offset_ += o.weight * o.offset;
      for (int j = 0; j < lp.num_col_; j++) lp.col_cost_[j] += o.weight * o.coefficients[j];
    }
    lp.sense_ = ObjSense::kMinimize;
    hgLogUser(lo, HgLogType::kInfo, "Solving with blended objective%s\n", objectiveText(lp).c_str());
    return optimizeModel();
  }
  if (model_.hessian_.dim_ != 0 && num_objective > 1) {
    hgLogUser(lo, HgLogType::kError, "Cannot perform non-trivial lexicographic optimization for QP\n");
    return HgStatus::Error;
  }
  if (hasRepeatedLinearObjectivePriorities()) {
    hgLogUser(lo, HgLogType::kError, "Repeated priorities for lexicographic optimization is illegal\n");
    return HgStatus::Error;
  }
  std::vector<std::pair<int, int>> order;
  for (int i = 0; i < num_objective; i++) order.push_back({multi_linear_objective_[i].priority, i});
  std::sort(order.begin(), order.end(),
            [](const std::pair<int, int>& a, const std::pair<int, int>& b) { return a.first > b.first; });
  lp.offset_ = 0;
  lp.col_cost_.assign(lp.num_col_, 0.0);
  const int original_num_row = lp.num_row_;
  HgSolution saved_solution;
  for (int pass = 0; pass < num_objective; pass++) {
    const int i = order[pass].second;
    const HgLinearObjective& o = multi_linear_objective_[i];
    lp.offset_ = o.offset;
    lp.col_cost_ = o.coefficients;
    lp.sense_ = o.weight > 0 ? ObjSense::kMinimize : ObjSense::kMaximize;
    if (lp.isMip() && saved_solution.value_valid) {
      if (setSolution(saved_solution) == HgStatus::Error) {
        hgLogUser(lo, HgLogType::kError, "Failure to use one MIP to provide an integer feasible solution of the next\n");
        return returnFromLexicographicOptimization(HgStatus::Error, original_num_row);
      }
      bool valid = false, integral = false, feasible = false;
      assessPrimalSolution(valid, integral, feasible);
      if (!valid || !integral || !feasible)
        hgLogUser(lo, HgLogType::kWarning,
                  "Failure to use one MIP to provide an integer feasible solution of the next: status is valid = %s, "
                  "integral = %s, feasible = %s\n",
                  hgBoolToString(valid).c_str(), hgBoolToString(integral).c_str(), hgBoolToString(feasible).c_str());
    }
    hgLogUser(lo, HgLogType::kInfo, "Solving with objective %d%s\n", i, objectiveText(lp).c_str());
    if (optimizeModel() == HgStatus::Error) return returnFromLexicographicOptimization(HgStatus::Error, original_num_row);
    if (model_status_ != HgModelStatus::kOptimal) {
      hgLogUser(lo, HgLogType::kWarning, "After priority %d solve, model status is %s\n", o.priority,
                utilModelStatusToString(model_status_).c_str());
      return returnFromLexicographicOptimization(HgStatus::Warning, original_num_row);
    }
    if (pass == num_objective - 1) return returnFromLexicographicOptimization(HgStatus::Ok, original_num_row);
    if (lp.isMip()) {
      saved_solution.col_value = solution_.col_value;
      saved_solution.value_valid = true;
    }
    std::vector<int> index;
    std::vector<double> value;
    for (int j = 0; j < lp.num_col_; j++)
      if (lp.col_cost_[j] != 0 || std::isnan(lp.col_cost_[j])) {
        index.push_back(j);
        value.push_back(lp.col_cost_[j]);
      }
    const double f = info_.objective_function_value;
    double lower = -kHgInf, upper = kHgInf;
    bool bounded;
    if (lp.sense_ == ObjSense::kMinimize) {
      if (o.abs_tol >= 0) upper = f + o.abs_tol;
      if (o.rel_tol >= 0) upper = std::min(upper, f >= 0 ? f * (1 + o.rel_tol) : f * (1 - o.rel_tol));
      upper -= lp.offset_;
      bounded = upper < kHgInf;
    } else {
      if (o.abs_tol >= 0) lower = f - o.abs_tol;
      if (o.rel_tol >= 0) lower = std::max(lower, f >= 0 ? f * (1 - o.rel_tol) : f * (1 + o.rel_tol));
      lower -= lp.offset_;
      bounded = lower > -kHgInf;
    }
    if (!bounded)
      hgLogUser(lo, HgLogType::kWarning,
                "After priority %d solve, no objective constraint due to absolute tolerance being %g < 0, and relative "
                "tolerance being %g < 0\n",
                o.priority, o.abs_tol, o.rel_tol);
    std::string line = hgFormatToString("Add constraint for objective %d: ", i);
    if (index.size() < 10) {
      line += hgFormatToString("%g <= ", lower);
      for (size_t k = 0; k < index.size(); k++)
        line += hgFormatToString("%s(%g) x[%d]", k == 0 ? "" : " + ", value[k], index[k]);
      line += hgFormatToString(" <= %g", upper);
    } else {
      line += hgFormatToString("Bounds [%g, %g]", lower, upper);
    }
    hgLogUser(lo, HgLogType::kInfo, "%s\n", line.c_str());
    addRow(lower, upper, static_cast<int>(index.size()), index.data(), value.data());
  }
  return returnFromLexicographicOptimization(HgStatus::Ok, original_num_row);
}

HgStatus vavo_solver::returnFromLexicographicOptimization(HgStatus return_status, int original_lp_num_row) {
  if (multi_linear_objective_.size() <= 1) return return_status;
  const HgModelStatus kept_model_status = model_status_;
  const HgInfo kept_info = info_;
  HgLp& lp = model_.lp_;
  if (lp.num_row_ > original_lp_num_row) deleteRows(original_lp_num_row, lp.num_row_ - 1);
  model_status_ = kept_model_status;
  info_ = kept_info;
  info_.objective_function_value = 0;
  info_.basis_validity = 0;
  info_.invalidateDualKkt();
  solution_.value_valid = true;
  lp.col_cost_.assign(lp.num_col_, 0.0);
  return return_status;
}

}  // namespace vavo
