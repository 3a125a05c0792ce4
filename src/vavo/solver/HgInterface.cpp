// Model passing of the solver object: passing models, Hessians and names, and adding columns and
// rows with the basis extended to them.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "vavo/lp_data/HgLpEdit.hpp"
#include "vavo/solver/HgInterfaceUtil.hpp"
#include "vavo/solver/vavo_main.hpp"

namespace vavo {

namespace {

// Takes models, Hessians, names and new columns or rows into the solver object. The pointer forms
// of a model or Hessian pass copy the arrays into an object and hand it to the object form, which
// assesses it and ends with clearSolver. Additions assess local copies first, then extend the LP
// vectors, matrix, scale factors, basis and simplex engine in that order. The LP's own dimension
// is raised only after the basis is extended, because the earlier steps use the old count as the
// position of the first new entry. The helper below picks the bound at which a new column rests.
HgBasisStatus nonbasicStatusForBounds(double lower, double upper) {
  const bool lower_finite = !hg_isInfinity(-lower), upper_finite = !hg_isInfinity(upper);
  // Fixed columns are settled first, so the tests below deal only with bounds that differ.
  if (lower == upper) return HgBasisStatus::kLower;
  if (!lower_finite && !upper_finite) return HgBasisStatus::kZero;
  if (!lower_finite) return HgBasisStatus::kUpper;
  if (!upper_finite) return HgBasisStatus::kLower;
  // With two finite bounds the one nearer zero wins: [-1, 5] gives kLower and [-7, 2] gives
  // kUpper. The comparison is strict, so a tie such as [-3, 3] gives kUpper.
  return std::fabs(lower) < std::fabs(upper) ? HgBasisStatus::kLower : HgBasisStatus::kUpper;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Model passing.

HgStatus vavo_solver::passModel(HgModel model) {
  // The other passModel overloads end here. The model arrives by value and is moved into the
  // member, so the checks below work on the stored model in place and may change it. Only the
  // final return goes through returnFromHg; a refusal returns the error directly.
  const HgLogOptions& lo = options_.log_options;
  logHeader();
  // The analysis must come before the moves below, which leave model.lp_ without its contents.
  if (options_.analysis_level & 1) analyseLp(lo, model.lp_);
  clearModel();
  HgLp& lp = model_.lp_;
  lp = std::move(model.lp_);
  model_.hessian_ = std::move(model.hessian_);
  lp.aux_name_ = "original";
  // A rejected model does not stay as the incumbent: a later run would solve what was refused.
  auto refuse = [&]() {
    // Captures by reference and clears the member, so the references lo and lp stay usable while
    // their contents are reset.
    clearModel();
    return HgStatus::Error;
  };
  // This case is tested before the format, so a model without rows or without columns is accepted
  // whatever matrix format it names.
  if (lp.num_col_ == 0 || lp.num_row_ == 0) {
    hgLogUser(lo, HgLogType::kInfo,
              "Model has either no columns or no rows, so ignoring user constraint matrix data and initialising "
              "empty matrix\n");
    lp.a_matrix_.clear();
    lp.a_matrix_.format_ = MatrixFormat::kColwise;
    // A column-wise matrix needs one start per column and one for the end: 3 columns and no rows
    // give four zeros.
    lp.a_matrix_.start_.assign(lp.num_col_ + 1, 0);
    lp.a_matrix_.index_.clear();
    lp.a_matrix_.value_.clear();
  } else if (lp.a_matrix_.format_ != MatrixFormat::kColwise && lp.a_matrix_.format_ != MatrixFormat::kRowwise) {
    return refuse();
  }
  lp.setMatrixDimensions();
  lp.resetScale();
  if (!lpDimensionsOk("passModel", lp, lo)) return refuse();
  // Both Hessian formats are accepted in this form, whereas the pointer forms admit only the
  // triangular one for a nonempty Hessian.
  if (model_.hessian_.format_ != HessianFormat::kTriangular && model_.hessian_.format_ != HessianFormat::kSquare)
    return refuse();
  // Completing the Hessian to the column count would silently drop the columns beyond it.
  if (model_.hessian_.dim_ > lp.num_col_) {
    hgLogUser(lo, HgLogType::kError, "Hessian dimension = %d is incompatible with matrix dimension = %d\n",
              model_.hessian_.dim_, lp.num_col_);
    return refuse();
  }
  // Assessment may end in a warning as well as in success or error. Only an error refuses the
  // model; otherwise the status so far is handed on to the later calls and becomes part of the
  // result.
  HgStatus return_status = interpretCallStatus(lo, assessLp(lp, options_), HgStatus::Ok, "assessLp");
  if (return_status == HgStatus::Error) return refuse();
  lp.a_matrix_.ensureColwise();
  return_status = interpretCallStatus(lo, assessHessian(model_.hessian_, options_), return_status, "assessHessian");
  if (return_status == HgStatus::Error) return refuse();
  // The empty test follows the assessment, so it counts the nonzeros that the assessment left.
  dropEmptyHessian();
  // A dimension of zero stands for no Hessian and is left alone. A smaller nonzero dimension is
  // extended: a Hessian over 2 columns in a model of 5 is completed to 5.
  if (model_.hessian_.dim_) completeHessian(lp.num_col_, model_.hessian_);
  // Comes last, when the LP and the Hessian have reached their final form.
  return_status = interpretCallStatus(lo, clearSolver(), return_status, "clearSolver");
  return returnFromHg(return_status);
}

// Starts from a default HgModel and fills only its LP, so whatever Hessian the solver held before
// is replaced as well.
HgStatus vavo_solver::passModel(HgLp lp) {
  HgModel model;
  model.lp_ = std::move(lp);
  return passModel(std::move(model));
}

// Builds an HgModel from raw arrays. Formats, counts and null pointers are checked before copying,
// and integrality before it is converted, so an error returned from this body leaves the model
// already held as it was. The arrays are copied, so the caller keeps ownership of them.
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
  // Each null test is guarded by its count, so an array for an empty part may be null. The row
  // arrays, for example, are not looked at when num_row is 0.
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
    // The range copies run only for a positive count, as the pointers may be null otherwise.
    lp.col_cost_.assign(costs, costs + num_col);
    lp.col_lower_.assign(col_lower, col_lower + num_col);
    lp.col_upper_.assign(col_upper, col_upper + num_col);
  }
  if (num_row > 0) {
    lp.row_lower_.assign(row_lower, row_lower + num_row);
    lp.row_upper_.assign(row_upper, row_upper + num_row);
  }
  HgSparseMatrix& a = lp.a_matrix_;
  // The row-wise format is used only when there are nonzeros. An empty matrix takes the
  // column-wise branch whatever format was given.
  if (matrix_nnz > 0 && matrix_format == static_cast<int>(MatrixFormat::kRowwise)) {
    a.start_.assign(a_start, a_start + num_row);
    // The caller passes one start per row without the end. With a_start {0, 2} and 3 nonzeros the
    // stored starts become {0, 2, 3}.
    a.start_.push_back(matrix_nnz);
    a.format_ = MatrixFormat::kRowwise;
  } else {
    a.format_ = MatrixFormat::kColwise;
    a.start_.clear();
    if (matrix_nnz > 0) a.start_.assign(a_start, a_start + num_col);
    // Handles the empty and the nonempty matrix alike. For 2 columns and 3 nonzeros, {0, 2} grows
    // to {0, 2, 0} and the last entry then becomes 3; with no nonzeros all the starts stay 0.
    a.start_.resize(num_col + 1, 0);
    a.start_[num_col] = matrix_nnz;
  }
  if (matrix_nnz > 0) {
    a.index_.assign(a_index, a_index + matrix_nnz);
    a.value_.assign(a_value, a_value + matrix_nnz);
  }
  // Only -1 means maximise. Any other value, 0 included, is taken as minimise and not refused.
  lp.sense_ = sense == -1 ? ObjSense::kMaximize : ObjSense::kMinimize;
  lp.offset_ = offset;
  if (num_col > 0 && integrality) {
    for (int j = 0; j < num_col; j++) {
      // The unsigned cast catches both ends of the range in one comparison: -1 turns into a very
      // large number and fails just as a value above the last type does. The whole array is
      // checked before any entry is converted to the enum.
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
    // The format can be fixed here because qFormatOk has already refused any other format for a
    // nonempty Hessian.
    h.format_ = HessianFormat::kTriangular;
    h.start_.assign(q_start, q_start + num_col);
    // As with the matrix, q_start holds one start per column and the nonzero count supplies the
    // end.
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
  // A Hessian count of 0 makes qFormatOk accept the format argument unread and keeps the three
  // null Hessian arrays from being used.
  return passModel(num_col, num_row, matrix_nnz, 0, matrix_format, 0, sense, offset, costs, col_lower, col_upper, row_lower,
                   row_upper, a_start, a_index, a_value, nullptr, nullptr, nullptr, integrality);
}

// Replaces the Hessian of the current model and leaves its LP in place. The steps follow the end
// of passModel: assess, drop if empty, complete to the column count, then clear the solver.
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
  // This form needs one dimension per column of the current model; a shorter Hessian is refused
  // here and not completed. The refusals in this body return before model_ changes.
  if (dim != model_.lp_.num_col_ || num_nz < 0) return HgStatus::Error;
  // The starts are needed as soon as there are columns, even with no nonzeros, because they are
  // copied below for any positive dimension.
  if ((dim > 0 && userNull(lo, start, "Hessian starts")) ||
      (num_nz > 0 && (userNull(lo, index, "Hessian indices") ||
                      userNull(lo, value, "Hessian values"))))
    return HgStatus::Error;
  HgHessian hessian;
  hessian.dim_ = dim;
  hessian.format_ = HessianFormat::kTriangular;
  if (dim > 0) {
    hessian.start_.assign(start, start + dim);
    // Closes the last column: dimension 3 with starts {0, 1, 2} and 4 nonzeros gives {0, 1, 2, 4}.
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
  // Other methods test dim_ alone to see whether there is a Hessian. One with a dimension but no
  // entries would pass that test and be completed and extended for nothing, so it is cleared here.
  if (h.dim_ && h.numNz() == 0) {
    hgLogUser(options_.log_options, HgLogType::kInfo, "Hessian has dimension %d but no nonzeros, so is ignored",
              h.dim_);
    h.clear();
  }
}

// Applies the same test as dropEmptyHessian and returns Ok whether or not anything was cleared.
HgStatus vavo_solver::clearZeroHessian() {
  HgHessian& h = model_.hessian_;
  if (h.dim_ && h.numNz() == 0) {
    hgLogUser(options_.log_options, HgLogType::kInfo, "Hessian has dimension %d but no nonzeros, so is ignored\n",
              h.dim_);
    h.clear();
  }
  return HgStatus::Ok;
}

// The format matters only when there are entries to read, so a count of 0 passes with any format
// value.
bool vavo_solver::aFormatOk(int num_nz, int format) {
  if (num_nz == 0) return true;
  if (format == static_cast<int>(MatrixFormat::kColwise) || format == static_cast<int>(MatrixFormat::kRowwise))
    return true;
  hgLogUser(options_.log_options, HgLogType::kError, "Non-empty Constraint matrix has illegal format = %d", format);
  return false;
}

// Refuses kSquare for a nonempty Hessian, since the callers go on to store the arrays as
// triangular.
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
  // Names may be given to some columns only. The vector is brought to full length here, and
  // columns not named yet hold empty strings.
  lp.col_names_.resize(lp.num_col_);
  // The hash needs both the old and the new name, so it is updated before the old one is
  // overwritten in the next step.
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
  // Same order as for columns: the update reads the old row name, which the assignment after it
  // destroys.
  lp.row_hash_.update(row, lp.row_names_[row], name);
  lp.row_names_[row] = name;
  return HgStatus::Ok;
}

// ---------------------------------------------------------------------------------------------------
// Adding columns and rows.

HgStatus vavo_solver::addCol(double cost, double lower, double upper, int added_nnz, const int* indices,
                             const double* values) {
  // A single column is a batch of one whose entries start at 0. The scalars are passed by address
  // and need to live only until addCols returns.
  const int start = 0;
  return addCols(1, &cost, &lower, &upper, added_nnz, &start, indices, values);
}

HgStatus vavo_solver::addCols(int added_cols, const double* costs, const double* lower, const double* upper,
                              int added_nnz, const int* starts, const int* indices, const double* values) {
  logHeader();
  // Runs before the data are checked, so a refused addition also discards the derived properties.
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
  // A count of zero or less is a successful no-op, settled before the count is used as a vector
  // size.
  if (num_new_var <= 0) return returnFromHg(HgStatus::Ok);
  // Variables are columns with zero cost and no matrix entries. The zero count lets the three
  // matrix pointers below be null.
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

// Works in two halves: up to the building of the local matrix the model is only read and each
// failure returns; from appendColsToLpVectors on, the model changes and no step returns early.
HgStatus vavo_solver::addColsInterface(int added_cols, const double* costs, const double* lower,
                                       const double* upper, int added_nnz, const int* starts, const int* indices,
                                       const double* values) {
  const HgLogOptions& lo = options_.log_options;
  HgLp& lp = model_.lp_;
  if (added_cols < 0 || added_nnz < 0) return HgStatus::Error;
  // Negative counts are refused first; after that, adding no columns succeeds without looking at
  // the arrays.
  if (added_cols == 0) return HgStatus::Ok;
  if (isColDataNull(lo, costs, lower, upper)) return HgStatus::Error;
  if (added_nnz > 0) {
    if (isMatrixDataNull(lo, starts, indices, values)) return HgStatus::Error;
    // A nonzero needs a row to lie in, so entries are refused while the model has no rows.
    if (lp.num_row_ <= 0) return HgStatus::Error;
  }
  HgIndexCollection selection;
  create(selection, 0, added_cols - 1, added_cols);
  // The assessments take these copies because they may adjust values, and the caller's arrays are
  // const.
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
    // Columns without entries still need their starts: 2 new columns give {0, 0, 0}.
    local.start_.assign(added_cols + 1, 0);
  }
  appendColsToLpVectors(lp, added_cols, cost, col_lower, col_upper);
  // Has to precede the scaling block, which scales local in place; the LP would otherwise receive
  // scaled values.
  lp.a_matrix_.addCols(local);
  if (lp.scale_.has_scaling) {
    // The LP's matrix stays unscaled; the new columns get factors of their own from their scaled entries.
    lp.scale_.col.resize(lp.num_col_ + added_cols, 1.0);
    lp.scale_.num_col = lp.num_col_ + added_cols;
    local.applyRowScale(lp.scale_);
    // The pointer addresses the first new factor, so existing columns keep theirs. This relies on
    // num_col_ still being the old count.
    local.considerColScaling(options_.allowed_matrix_scale_factor, &lp.scale_.col[lp.num_col_]);
  }
  // Reads the new bounds from the LP vectors and the old column count from num_col_, so it belongs
  // between the append above and the increase below.
  if (basis_.useful) appendNonbasicColsToBasisInterface(added_cols);
  lp.num_col_ += added_cols;
  // The flag is only raised here. Finite costs in the new columns say nothing about the older
  // ones.
  if (has_infinite_cost) lp.has_infinite_cost_ = true;
  invalidateModelStatusSolutionAndInfo();
  // If the LP has scaling, local now carries the scaled entries, and those are what the engine
  // receives.
  simplex_engine_.addCols(lp, local);
  simplex_engine_.setPointers(&options_, &timer_, &callback_);
  // Brings an existing Hessian up to the new column count; a model without one stays without one.
  if (model_.hessian_.dim_) completeHessian(lp.num_col_, model_.hessian_);
  return return_status;
}

// Mirrors addColsInterface with a row-wise local matrix. There are no costs to assess and no
// Hessian to extend, as the number of columns stays the same.
HgStatus vavo_solver::addRowsInterface(int added_rows, const double* lower, const double* upper, int added_nnz,
                                       const int* starts, const int* indices, const double* values) {
  const HgLogOptions& lo = options_.log_options;
  HgLp& lp = model_.lp_;
  if (added_rows < 0 || added_nnz < 0) return HgStatus::Error;
  if (added_rows == 0) return HgStatus::Ok;
  if (isRowDataNull(lo, lower, upper)) return HgStatus::Error;
  if (added_nnz > 0) {
    if (isMatrixDataNull(lo, starts, indices, values)) return HgStatus::Error;
    // Entries need columns to refer to, so they are refused while the model has none; empty rows
    // may still be added.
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
  // As with columns, the unscaled rows go into the LP before local is scaled for the engine.
  lp.a_matrix_.addRows(local);
  if (lp.scale_.has_scaling) {
    lp.scale_.row.resize(lp.num_row_ + added_rows, 1.0);
    lp.scale_.num_row = lp.num_row_ + added_rows;
    // The existing column factors are applied first, so the new row factors are chosen from partly
    // scaled entries.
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

// Keeps the basis usable by making the new columns nonbasic: the number of basic variables still
// equals the number of rows. Both the solver's basis and, if there is one, the engine's are
// extended.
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
    // Goes from the last row down because the shift is in place. With 3 columns, 2 rows and 1 new
    // column, entry 4 moves to 5 and then 3 to 4; upwards, 3 would overwrite 4 before it was
    // moved.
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
    // The move is 1 at a lower bound and -1 at an upper one. Fixed columns keep 0 although their
    // status is kLower, and free columns keep 0 as kZero.
    if (lp.col_lower_[j] != lp.col_upper_[j]) {
      if (status == HgBasisStatus::kLower) move = 1;
      if (status == HgBasisStatus::kUpper) move = -1;
    }
    engine_basis.nonbasicFlag_[j] = kNonbasicFlagTrue;
    engine_basis.nonbasicMove_[j] = move;
  }
}

// New rows enter as basic, one basic variable for each added row, so the basis keeps as many basic
// variables as rows.
void vavo_solver::appendBasicRowsToBasisInterface(int added_rows) {
  if (added_rows == 0 || !basis_.useful) return;
  const int num_col = model_.lp_.num_col_, num_row = model_.lp_.num_row_;
  const int new_num_row = num_row + added_rows, new_num_tot = num_col + new_num_row;
  // The fill value applies only to the new entries; existing rows keep their status.
  basis_.row_status.resize(new_num_row, HgBasisStatus::kBasic);
  if (!simplex_engine_.status_.has_basis) return;
  SimplexBasis& engine_basis = simplex_engine_.basis_;
  engine_basis.nonbasicFlag_.resize(new_num_tot);
  engine_basis.nonbasicMove_.resize(new_num_tot);
  engine_basis.basicIndex_.resize(new_num_row);
  for (int i = num_row; i < new_num_row; i++) {
    // Row variables are numbered after the columns, so nothing has to shift. With 3 columns, 2
    // rows and 2 added rows, the new variables are 5 and 6, basic in positions 2 and 3.
    const int variable = num_col + i;
    engine_basis.nonbasicFlag_[variable] = kNonbasicFlagFalse;
    engine_basis.nonbasicMove_[variable] = 0;
    engine_basis.basicIndex_[i] = variable;
  }
}

}  // namespace vavo
