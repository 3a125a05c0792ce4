// The read side of the solver object: model data, solve results, ranging, and the tableau services
// on the engine's factorization (basic variables, basis solves, reduced rows and columns, rays).
#include <cmath>

#include "vavo/lp_data/HgFiles.hpp"
#include "vavo/lp_data/HgUserScale.hpp"
#include "vavo/solver/vavo_main.hpp"

namespace vavo {

namespace {

// Turns the code from building a set collection into a message, and returns Error even for a code
// that has no message of its own. A negative code names the offending entry as -1 - code: -1 is
// entry 0 and -4 is entry 3, which keeps entry 0 apart from the success code 0.
HgStatus setError(const HgLogOptions& log_options, const char* method, int code, int num, const int* set,
                  int dimension) {
  if (code == 1)
    hgLogUser(log_options, HgLogType::kError, "Set supplied to vavo_solver::%s has illegal size of %d\n", method, num);
  else if (code == 3)
    hgLogUser(log_options, HgLogType::kError, "Set supplied to vavo_solver::%s not ordered\n", method);
  else if (code <= -1) {
    const int k = -1 - code;
    hgLogUser(log_options, HgLogType::kError, "Set supplied to vavo_solver::%s has entry %d of %d out of range [0, %d)\n",
              method, k, set[k], dimension);
  }
  return HgStatus::Error;
}

}  // namespace

// ---- Model data.

HgStatus vavo_solver::getObjectiveSense(ObjSense& sense) const {
  sense = model_.lp_.sense_;
  return HgStatus::Ok;
}

HgStatus vavo_solver::getObjectiveOffset(double& offset) const {
  offset = model_.lp_.offset_;
  return HgStatus::Ok;
}

int vavo_solver::non_zero_cost_count(bool only_integer) const {
  const HgLp& lp = model_.lp_;
  // An integrality array shorter than the column count carries no usable types, so the filter
  // below is switched off rather than reading past its end.
  const bool all = static_cast<int>(lp.integrality_.size()) < lp.num_col_;
  int count = 0;
  for (int j = 0; j < lp.num_col_; j++) {
    // Costs of magnitude up to 1e-14 are treated as zero.
    if (std::fabs(lp.col_cost_[j]) <= 1e-14) continue;
    if (only_integer && !all && lp.integrality_[j] == HgVarType::kContinuous) continue;
    count++;
  }
  return count;
}

HgStatus vavo_solver::getCols(int from_col, int to_col, int& num_col, double* costs, double* lower, double* upper,
                              int& num_nz, int* start, int* index, double* value) const {
  // A reversed interval is a valid empty request, not an error: both counts become 0 and the
  // arrays are not written. Otherwise both ends are included and must lie in the model.
  if (from_col > to_col) {
    num_col = num_nz = 0;
    return HgStatus::Ok;
  }
  HgIndexCollection collection;
  if (create(collection, from_col, to_col, model_.lp_.num_col_) != 0) {
    hgLogUser(options_.log_options, HgLogType::kError,
              "Interval [%d, %d] supplied to vavo_solver::getCols is out of range [0, %d)\n", from_col, to_col,
              model_.lp_.num_col_);
    return HgStatus::Error;
  }
  getColsInterface(collection, num_col, costs, lower, upper, num_nz, start, index, value);
  return HgStatus::Ok;
}

HgStatus vavo_solver::getCols(int num_set_entries, const int* set, int& num_col, double* costs, double* lower,
                              double* upper, int& num_nz, int* start, int* index, double* value) const {
  // Handled before the collection is built, so the set pointer is not read for an empty set.
  if (num_set_entries == 0) {
    num_col = num_nz = 0;
    return HgStatus::Ok;
  }
  HgIndexCollection collection;
  const int code = create(collection, num_set_entries, set, model_.lp_.num_col_);
  // create also reports where the set is wrong, so the code goes to setError for a message that
  // names the entry.
  if (code != 0) return setError(options_.log_options, "getCols", code, num_set_entries, set, model_.lp_.num_col_);
  getColsInterface(collection, num_col, costs, lower, upper, num_nz, start, index, value);
  return HgStatus::Ok;
}

HgStatus vavo_solver::getCols(const int* mask, int& num_col, double* costs, double* lower, double* upper,
                              int& num_nz, int* start, int* index, double* value) const {
  HgIndexCollection collection;
  // A mask has no order or range to get wrong, so no code is checked; it is read against the
  // column count and needs an entry for each column.
  create(collection, mask, model_.lp_.num_col_);
  getColsInterface(collection, num_col, costs, lower, upper, num_nz, start, index, value);
  return HgStatus::Ok;
}

HgStatus vavo_solver::getRows(int from_row, int to_row, int& num_row, double* lower, double* upper, int& num_nz,
                              int* start, int* index, double* value) const {
  // Same convention as for columns: from above to is an empty request that succeeds with zero
  // counts.
  if (from_row > to_row) {
    num_row = num_nz = 0;
    return HgStatus::Ok;
  }
  HgIndexCollection collection;
  if (create(collection, from_row, to_row, model_.lp_.num_row_) != 0) {
    hgLogUser(options_.log_options, HgLogType::kError,
              "Interval [%d, %d] supplied to vavo_solver::getRows is out of range [0, %d)\n", from_row, to_row,
              model_.lp_.num_row_);
    return HgStatus::Error;
  }
  getRowsInterface(collection, num_row, lower, upper, num_nz, start, index, value);
  return HgStatus::Ok;
}

HgStatus vavo_solver::getRows(int num_set_entries, const int* set, int& num_row, double* lower, double* upper,
                              int& num_nz, int* start, int* index, double* value) const {
  // An empty set succeeds without the set pointer being looked at.
  if (num_set_entries == 0) {
    num_row = num_nz = 0;
    return HgStatus::Ok;
  }
  HgIndexCollection collection;
  const int code = create(collection, num_set_entries, set, model_.lp_.num_row_);
  if (code != 0) return setError(options_.log_options, "getRows", code, num_set_entries, set, model_.lp_.num_row_);
  getRowsInterface(collection, num_row, lower, upper, num_nz, start, index, value);
  return HgStatus::Ok;
}

HgStatus vavo_solver::getRows(const int* mask, int& num_row, double* lower, double* upper, int& num_nz, int* start,
                              int* index, double* value) const {
  HgIndexCollection collection;
  // The mask needs one entry per row of the model.
  create(collection, mask, model_.lp_.num_row_);
  getRowsInterface(collection, num_row, lower, upper, num_nz, start, index, value);
  return HgStatus::Ok;
}

HgStatus vavo_solver::getColOrRowName(const HgLp& lp, bool is_col, int index, std::string& name) const {
  const int num = is_col ? lp.num_col_ : lp.num_row_;
  const std::vector<std::string>& names = is_col ? lp.col_names_ : lp.row_names_;
  const char* kind = is_col ? "column" : "row";
  const char* short_kind = is_col ? "col" : "row";
  // Two limits apply. The index must exist in the model, and a name must exist for it, as the name
  // array can be empty or shorter than the model. With 5 columns and 3 names, index 4 passes this
  // test and fails the next.
  if (index < 0 || index >= num) {
    hgLogUser(options_.log_options, HgLogType::kError, "Index %d for %s name is outside the range [0, num_%s = %d)\n",
              index, kind, short_kind, num);
    return HgStatus::Error;
  }
  if (static_cast<int>(names.size()) < index + 1) {
    hgLogUser(options_.log_options, HgLogType::kError,
              "Index %d for %s name is outside the range [0, num_%s_name = %d)\n", index, kind, short_kind,
              static_cast<int>(names.size()));
    return HgStatus::Error;
  }
  name = names[index];
  return HgStatus::Ok;
}

HgStatus vavo_solver::getColName(int col, std::string& name) const {
  return getColOrRowName(model_.lp_, true, col, name);
}

HgStatus vavo_solver::getRowName(int row, std::string& name) const {
  return getColOrRowName(model_.lp_, false, row, name);
}

// Looks a column up through a hash that is formed on the first request and then reused, which is
// why the method is not const. A filled hash is not formed again here, so code that changes the
// names must also clear or update it.
HgStatus vavo_solver::getColByName(const std::string& name, int& col) {
  HgLp& lp = model_.lp_;
  // A model without names fails quietly, with no log message.
  if (lp.col_names_.empty()) return HgStatus::Error;
  if (lp.col_hash_.index_by_name.empty()) lp.col_hash_.form(lp.col_names_);
  return getIndexFromName(options_.log_options, "vavo_solver::getColByName", true, name, lp.col_hash_, col,
                          lp.col_names_);
}

HgStatus vavo_solver::getRowByName(const std::string& name, int& row) {
  HgLp& lp = model_.lp_;
  if (lp.row_names_.empty()) return HgStatus::Error;
  // Formed on demand, as for columns, and subject to the same rule when row names change.
  if (lp.row_hash_.index_by_name.empty()) lp.row_hash_.form(lp.row_names_);
  return getIndexFromName(options_.log_options, "vavo_solver::getRowByName", false, name, lp.row_hash_, row,
                          lp.row_names_);
}

HgStatus vavo_solver::getColIntegrality(int col, HgVarType& integrality) const {
  const HgLp& lp = model_.lp_;
  if (col < 0 || col >= lp.num_col_) {
    hgLogUser(options_.log_options, HgLogType::kError,
              "Index %d for column integrality is outside the range [0, num_col = %d)\n", col, lp.num_col_);
    return HgStatus::Error;
  }
  // A missing type means continuous, so a pure LP with an empty integrality array answers for each
  // of its columns.
  integrality = static_cast<int>(lp.integrality_.size()) > col ? lp.integrality_[col] : HgVarType::kContinuous;
  return HgStatus::Ok;
}

HgStatus vavo_solver::getCoeff(int row, int col, double& value) const {
  const HgLp& lp = model_.lp_;
  if (row < 0 || row >= lp.num_row_) {
    hgLogUser(options_.log_options, HgLogType::kError,
              "Row %d supplied to vavo_solver::getCoeff is not in the range [0, %d]\n", row, lp.num_row_);
    return HgStatus::Error;
  }
  if (col < 0 || col >= lp.num_col_) {
    hgLogUser(options_.log_options, HgLogType::kError,
              "Col %d supplied to vavo_solver::getCoeff is not in the range [0, %d]\n", col, lp.num_col_);
    return HgStatus::Error;
  }
  getCoefficientInterface(row, col, value);
  return HgStatus::Ok;
}

// ---- Solve results.

double vavo_solver::getGap() const { return info_.mip_gap; }

HgStatus vavo_solver::getDualObjectiveValue(double& dual_objective_value) const {
  return computeDualObjectiveValue(model_, solution_, dual_objective_value) ? HgStatus::Ok : HgStatus::Error;
}

void vavo_solver::zeroIterationCounts() {
  info_.simplex_iteration_count = 0;
  info_.ipm_iteration_count = 0;
  info_.crossover_iteration_count = 0;
  info_.pdlp_iteration_count = 0;
  info_.qp_iteration_count = 0;
}

HgStatus vavo_solver::getRangingInterface() {
  // The solver object bundles this solver's members for the ranging code. The model status is not
  // among the constructor arguments and has to be set separately.
  HgLpSolverObject solver_object(model_.lp_, basis_, solution_, info_, simplex_engine_, callback_, options_, timer_,
                                 sub_solver_call_time_);
  solver_object.model_status_ = model_status_;
  return getRangingData(ranging_, solver_object);
}

HgStatus vavo_solver::getRanging(HgRanging& ranging) {
  const HgStatus status = getRangingInterface();
  // Copied whatever the status, so the caller must look at the status before using the data.
  ranging = ranging_;
  return status;
}

// Gives advice only: the scale factors are worked out in a local record and returned, not applied
// here.
HgStatus vavo_solver::getObjectiveBoundScaling(int& suggested_objective_scale, int& suggested_bound_scale) {
  logHeader();
  HgUserScaleData data;
  initialiseUserScaleData(options_, data);
  assessExcessiveObjectiveBoundScaling(options_.log_options, model_, data);
  suggested_objective_scale = data.suggested_user_objective_scale;
  suggested_bound_scale = data.suggested_user_bound_scale;
  return HgStatus::Ok;
}

// ---- Basis and tableau.

bool vavo_solver::hasInvert() const { return simplex_engine_.status_.has_invert; }

// Gives direct access to the engine's own array, so the pointer is good until that array is
// resized. Entries are raw variable numbers, where num_col + i means row i, unlike the signed form
// of getBasicVariables. No check is made that a basis exists.
const int* vavo_solver::getBasicVariablesArray() const { return simplex_engine_.basis_.basicIndex_.data(); }

HgStatus vavo_solver::getBasicVariables(int* basic_variables) {
  if (basic_variables == nullptr) {
    hgLogUser(options_.log_options, HgLogType::kError, "getBasicVariables: basic_variables is NULL\n");
    return HgStatus::Error;
  }
  return getBasicVariablesInterface(basic_variables);
}

// Lists the basic variable of each basis position, forming a factor first if the engine has none,
// so the order matches that of the rows returned by the basis solves.
HgStatus vavo_solver::getBasicVariablesInterface(int* basic_variables) {
  HgLp& lp = model_.lp_;
  const int num_row = lp.num_row_, num_col = lp.num_col_;
  if (num_row == 0) return HgStatus::Ok;
  if (!basis_.valid) {
    hgLogUser(options_.log_options, HgLogType::kError, "getBasicVariables called without a VEravud basis\n");
    return HgStatus::Error;
  }
  if (!simplex_engine_.status_.has_invert) {
    HgLpSolverObject so(lp, basis_, solution_, info_, simplex_engine_, callback_, options_, timer_,
                        sub_solver_call_time_);
    // The status of an earlier solve says nothing about the factor being formed here, so it is not
    // passed on.
    so.model_status_ = HgModelStatus::kNotset;
    const HgStatus status = interpretCallStatus(options_.log_options, formSimplexLpBasisAndFactor(so, true),
                                                HgStatus::Ok, "formSimplexLpBasisAndFactor");
    // A warning also stops here, leaving the output array unfilled.
    if (status != HgStatus::Ok) return status;
  }
  for (int i = 0; i < num_row; i++) {
    const int var = simplex_engine_.basis_.basicIndex_[i];
    // Columns keep their index and rows become negative. With 5 columns, variable 3 stays 3, while
    // variable 7 is row 2 and becomes -(1 + 2) = -3. The added 1 gives row 0 the code -1, distinct
    // from column 0.
    basic_variables[i] = var < num_col ? var : -(1 + var - num_col);
  }
  return HgStatus::Ok;
}

// Common core of the tableau services: solves B x = rhs, or B^T x = rhs when transpose is set,
// with the engine's factor. rhs and solution_vector need num_row entries, and the caller must have
// made sure that a factor exists. A model without rows returns at once with no output written.
HgStatus vavo_solver::basisSolveInterface(const std::vector<double>& rhs, double* solution_vector,
                                          int* solution_num_nz, int* solution_indices, bool transpose) {
  const int num_row = model_.lp_.num_row_;
  if (num_row == 0) return HgStatus::Ok;
  // The layer solves in the units of the model's LP, whatever scale the factor was built with.
  simplex_engine_.setNlaPointersForLpAndScale(model_.lp_);
  HVector work;
  work.setup(num_row);
  work.clear();
  for (int i = 0; i < num_row; i++) {
    // The sparse work vector needs the values by position plus a list of the nonzero positions, so
    // zeros are left off the list.
    if (rhs[i] == 0) continue;
    work.array[i] = rhs[i];
    work.index[work.count++] = i;
  }
  if (transpose)
    simplex_engine_.simplex_nla_.btran(work, 1.0);
  else
    simplex_engine_.simplex_nla_.ftran(work, 1.0);
  const int count = work.count;
  // A count outside [0, num_row] signals that the index list does not describe the result; the
  // values are then read position by position.
  const bool dense = count < 0 || count > num_row;
  if (solution_indices == nullptr) {
    if (dense) {
      for (int i = 0; i < num_row; i++) solution_vector[i] = work.array[i];
    } else {
      // The listed positions are the ones written afterwards, so the rest must be zeroed first or
      // the caller would see old contents.
      for (int i = 0; i < num_row; i++) solution_vector[i] = 0;
      for (int k = 0; k < count; k++) solution_vector[work.index[k]] = work.array[work.index[k]];
    }
  } else if (dense) {
    // With no usable list, the nonzeros are found by scanning, which yields their indices in
    // ascending order.
    int num_nz = 0;
    for (int i = 0; i < num_row; i++) {
      solution_vector[i] = 0;
      if (work.array[i] == 0) continue;
      solution_vector[i] = work.array[i];
      solution_indices[num_nz++] = i;
    }
    if (solution_num_nz) *solution_num_nz = num_nz;
  } else {
    for (int i = 0; i < num_row; i++) solution_vector[i] = 0;
    // Indices are taken over in the solver's order, which need not be ascending, and an entry
    // whose value cancelled to zero may still be listed.
    for (int k = 0; k < count; k++) {
      const int row = work.index[k];
      solution_vector[row] = work.array[row];
      solution_indices[k] = row;
    }
    // The count is optional, but it is written just in the branches that also return indices;
    // without an index array it is left untouched.
    if (solution_num_nz) *solution_num_nz = count;
  }
  return HgStatus::Ok;
}

// Row r of B^-1 is the solution x of B^T x = e_r, so a unit vector goes through the transposed
// solve. The row number is a position in the basis, whose variable getBasicVariables reports, not
// a constraint of the model.
HgStatus vavo_solver::getBasisInverseRow(int row, double* row_vector, int* row_num_nz, int* row_indices) {
  if (row_vector == nullptr) {
    hgLogUser(options_.log_options, HgLogType::kError, "getBasisInverseRow: row_vector is NULL\n");
    return HgStatus::Error;
  }
  const int num_row = model_.lp_.num_row_;
  if (row < 0 || row >= num_row) {
    hgLogUser(options_.log_options, HgLogType::kError, "Row index %d out of range [0, %d] in getBasisInverseRow\n", row,
              num_row - 1);
    return HgStatus::Error;
  }
  // The tableau services do not build a factor themselves; without one the caller gets an error
  // instead of a hidden factorization.
  if (!hasInvert()) return invertRequirementError("getBasisInverseRow");
  std::vector<double> rhs(num_row, 0.0);
  rhs[row] = 1;
  return basisSolveInterface(rhs, row_vector, row_num_nz, row_indices, true);
}

// The unit vector of the row solved in place in row_ep (B^-T e_row, with the scaling of
// basisSolveInterface): separators ask for many rows in a row, so nothing is allocated once row_ep
// has the size.
HgStatus vavo_solver::getBasisInverseRowSparse(int row, HVector& row_ep) {
  // Unlike getBasisInverseRow, this tests neither the row range nor the presence of a factor, so
  // both are up to the caller.
  simplex_engine_.lpUnitBtran(model_.lp_, row, 1.0, row_ep);
  return HgStatus::Ok;
}

// Column c of B^-1 solves B x = e_c. The index is bounded by the number of rows because B is
// square, and it refers to a row of the model, while the entries of the result follow the basis
// positions.
HgStatus vavo_solver::getBasisInverseCol(int col, double* col_vector, int* col_num_nz, int* col_indices) {
  if (col_vector == nullptr) {
    hgLogUser(options_.log_options, HgLogType::kError, "getBasisInverseCol: col_vector is NULL\n");
    return HgStatus::Error;
  }
  const int num_row = model_.lp_.num_row_;
  if (col < 0 || col >= num_row) {
    hgLogUser(options_.log_options, HgLogType::kError, "Column index %d out of range [0, %d] in getBasisInverseCol\n",
              col, num_row - 1);
    return HgStatus::Error;
  }
  if (!hasInvert()) return invertRequirementError("getBasisInverseCol");
  std::vector<double> rhs(num_row, 0.0);
  rhs[col] = 1;
  return basisSolveInterface(rhs, col_vector, col_num_nz, col_indices, false);
}

HgStatus vavo_solver::getBasisSolve(const double* Xrhs, double* solution_vector, int* solution_num_nz,
                                    int* solution_indices) {
  if (Xrhs == nullptr) {
    hgLogUser(options_.log_options, HgLogType::kError, "getBasisSolve: Xrhs is NULL\n");
    return HgStatus::Error;
  }
  if (solution_vector == nullptr) {
    hgLogUser(options_.log_options, HgLogType::kError, "getBasisSolve: solution_vector is NULL\n");
    return HgStatus::Error;
  }
  if (!hasInvert()) return invertRequirementError("getBasisSolve");
  // The right-hand side is copied, num_row entries of it, so the caller's array stays as it was
  // and must be at least that long.
  std::vector<double> rhs(Xrhs, Xrhs + model_.lp_.num_row_);
  return basisSolveInterface(rhs, solution_vector, solution_num_nz, solution_indices, false);
}

HgStatus vavo_solver::getBasisTransposeSolve(const double* Xrhs, double* solution_vector, int* solution_num_nz,
                                             int* solution_indices) {
  if (Xrhs == nullptr) {
    hgLogUser(options_.log_options, HgLogType::kError, "getBasisTransposeSolve: Xrhs is NULL\n");
    return HgStatus::Error;
  }
  if (solution_vector == nullptr) {
    hgLogUser(options_.log_options, HgLogType::kError, "getBasisTransposeSolve: solution_vector is NULL\n");
    return HgStatus::Error;
  }
  if (!hasInvert()) return invertRequirementError("getBasisTransposeSolve");
  // Same copy as in getBasisSolve; the final argument is what selects the transposed system.
  std::vector<double> rhs(Xrhs, Xrhs + model_.lp_.num_row_);
  return basisSolveInterface(rhs, solution_vector, solution_num_nz, solution_indices, true);
}

// Computes a row of B^-1 A in two steps: the row of B^-1, then its product with each column of A.
// A caller that already holds the row of B^-1 can pass it in and save the solve. Logical variables
// are not part of the result.
HgStatus vavo_solver::getReducedRow(int row, double* row_vector, int* row_num_nz, int* row_indices,
                                    const double* pass_basis_inverse_row_vector) {
  HgLp& lp = model_.lp_;
  // The product below walks start_ column by column, which is valid just for column-wise storage.
  lp.a_matrix_.ensureColwise();
  if (row_vector == nullptr) {
    hgLogUser(options_.log_options, HgLogType::kError, "getReducedRow: row_vector is NULL\n");
    return HgStatus::Error;
  }
  if (row < 0 || row >= lp.num_row_) {
    hgLogUser(options_.log_options, HgLogType::kError, "Row index %d out of range [0, %d] in getReducedRow\n", row,
              lp.num_row_ - 1);
    return HgStatus::Error;
  }
  if (!hasInvert()) return invertRequirementError("getReducedRow");
  std::vector<double> inverse_row(lp.num_row_);
  if (pass_basis_inverse_row_vector != nullptr) {
    // A passed vector replaces the solve and is not compared with the requested row, so it must be
    // that row of B^-1 in full length.
    inverse_row.assign(pass_basis_inverse_row_vector, pass_basis_inverse_row_vector + lp.num_row_);
  } else {
    std::vector<double> rhs(lp.num_row_, 0.0);
    rhs[row] = 1;
    basisSolveInterface(rhs, inverse_row.data(), nullptr, nullptr, true);
  }
  // Reset here because the count also serves as the write position in row_indices.
  if (row_num_nz) *row_num_nz = 0;
  const HgSparseMatrix& a = lp.a_matrix_;
  for (int j = 0; j < lp.num_col_; j++) {
    double v = 0;
    for (int k = a.start_[j]; k < a.start_[j + 1]; k++) v += a.value_[k] * inverse_row[a.index_[k]];
    row_vector[j] = 0;
    // Rounding leaves tiny remainders where terms cancel, so magnitudes up to 1e-14 become exact
    // zeros. Entries 2 and -1 against inverse row values 0.5 and 1 give 1 - 1 = 0, and the column
    // is not listed.
    if (std::fabs(v) > 1e-14) {
      row_vector[j] = v;
      if (row_num_nz && row_indices) row_indices[(*row_num_nz)++] = j;
    }
  }
  return HgStatus::Ok;
}

// Computes column col of B^-1 A by solving B x = a_col; entry i of the result belongs to the
// variable basic in position i.
HgStatus vavo_solver::getReducedColumn(int col, double* col_vector, int* col_num_nz, int* col_indices) {
  HgLp& lp = model_.lp_;
  lp.a_matrix_.ensureColwise();
  if (col_vector == nullptr) {
    hgLogUser(options_.log_options, HgLogType::kError, "getReducedColumn: col_vector is NULL\n");
    return HgStatus::Error;
  }
  if (col < 0 || col >= lp.num_col_) {
    hgLogUser(options_.log_options, HgLogType::kError, "Column index %d out of range [0, %d] in getReducedColumn\n",
              col, lp.num_col_ - 1);
    return HgStatus::Error;
  }
  if (!hasInvert()) return invertRequirementError("getReducedColumn");
  std::vector<double> rhs(lp.num_row_, 0.0);
  const HgSparseMatrix& a = lp.a_matrix_;
  // Values are assigned, not added, which relies on a row occurring at most once in a column.
  for (int k = a.start_[col]; k < a.start_[col + 1]; k++) rhs[a.index_[k]] = a.value_[k];
  return basisSolveInterface(rhs, col_vector, col_num_nz, col_indices, false);
}

HgStatus vavo_solver::getKappa(double& kappa, bool exact, bool report) const {
  if (!hasInvert()) return invertRequirementError("getKappa");
  // The factor may hold the scaled basis: the layer converts to the units of the model's LP.
  SimplexDataK& engine = const_cast<SimplexDataK&>(simplex_engine_);
  // This changes the engine although the method is const, so calls on one solver object must not
  // run in parallel with other use of its engine.
  engine.setNlaPointersForLpAndScale(model_.lp_);
  kappa = engine.computeBasisCondition(model_.lp_, exact, report);
  return HgStatus::Ok;
}

HgStatus vavo_solver::getDualRaySparse(bool& has_dual_ray, HVector& row_ep) {
  const HgRayRecord& record = simplex_engine_.dual_ray_record_;
  // An index of -1 means that no ray is recorded; row_ep is then left as it was.
  has_dual_ray = record.index != -1;
  // The record holds a row and a sign, which is enough: the ray is that row of B^-1 times the
  // sign. Unlike getDualRay, this does not start a solve to find a ray.
  if (has_dual_ray) simplex_engine_.lpUnitBtran(model_.lp_, record.index, record.sign, row_ep);
  return HgStatus::Ok;
}

HgStatus vavo_solver::getDualRay(bool& has_dual_ray, double* dual_ray_value) {
  // Preset because the interface returns early for a model without rows and does not touch the
  // flag.
  has_dual_ray = false;
  return getDualRayInterface(has_dual_ray, dual_ray_value);
}

HgStatus vavo_solver::getPrimalRay(bool& has_primal_ray, double* primal_ray_value) {
  // Same reason as for the dual ray: a model without rows returns before the flag is set.
  has_primal_ray = false;
  return getPrimalRayInterface(has_primal_ray, primal_ray_value);
}

// A ray value computed once is kept in the engine and copied out after.
HgStatus vavo_solver::getDualRayInterface(bool& has_dual_ray, double* dual_ray_value) {
  // Tries the cheapest source first: stored values, then a solve from the recorded row, then the
  // phase-1 proof, and last a run on the model with zero costs. That run changes costs, Hessian
  // and options, which are all put back at the end. The reference stays bound to the model's LP,
  // so it also sees these changes.
  HgLp& lp = model_.lp_;
  const int num_row = lp.num_row_;
  if (num_row == 0) return HgStatus::Ok;
  auto copy_known = [&]() -> bool {
    std::vector<double> ray;
    // A ray of another length belongs to a different row count and is not used.
    if (!simplex_engine_.getDualRay(ray) || static_cast<int>(ray.size()) != num_row) return false;
    hgLogUser(options_.log_options, HgLogType::kInfo, "Copying known dual ray\n");
    for (int i = 0; i < num_row; i++) dual_ray_value[i] = ray[i];
    return true;
  };
  // A ray known by its row only: the row of B^-1, times its sign.
  auto compute = [&]() -> bool {
    const HgRayRecord& record = simplex_engine_.dual_ray_record_;
    if (!simplex_engine_.status_.has_invert || record.index < 0 || record.index >= num_row) return false;
    hgLogUser(options_.log_options, HgLogType::kInfo, "Solving linear system to compute dual ray\n");
    std::vector<double> rhs(num_row, 0.0);
    // Putting the sign in the right-hand side scales the whole solution, so no second pass over
    // the ray is needed.
    rhs[record.index] = record.sign;
    if (basisSolveInterface(rhs, dual_ray_value, nullptr, nullptr, true) != HgStatus::Ok) return false;
    simplex_engine_.dual_ray_record_.value.assign(dual_ray_value, dual_ray_value + num_row);
    // basisSolveInterface answers in the units of the model's LP, so the stored values must not be
    // unscaled again when copy_known reads them.
    simplex_engine_.dual_ray_record_.scaled = false;
    return true;
  };
  has_dual_ray = simplex_engine_.dual_ray_record_.index != -1;
  // A null array asks just whether a ray is recorded; it is answered from the record and does not
  // trigger a solve.
  if (dual_ray_value == nullptr) return HgStatus::Ok;
  if (has_dual_ray && simplex_engine_.status_.has_invert && (copy_known() || compute())) return HgStatus::Ok;
  // A primal solve's infeasibility comes with its phase-1 multipliers, which prove it as a ray does.
  auto copy_proof = [&]() -> bool {
    std::vector<double> proof;
    // The multipliers prove something only for an infeasible model, so the status is tested as
    // well as the length.
    if (model_status_ != HgModelStatus::kInfeasible || !simplex_engine_.getPhase1Proof(proof) ||
        static_cast<int>(proof.size()) != num_row)
      return false;
    for (int i = 0; i < num_row; i++) dual_ray_value[i] = proof[i];
    return true;
  };
  if (copy_proof()) {
    has_dual_ray = true;
    return HgStatus::Ok;
  }
  // An optimal model is feasible and so cannot have a dual ray, which makes the extra run
  // pointless.
  if (model_status_ == HgModelStatus::kOptimal) {
    hgLogUser(options_.log_options, HgLogType::kInfo, "Model status is optimal, so no dual ray is available\n");
    has_dual_ray = false;
    return HgStatus::Ok;
  }
  hgLogUser(options_.log_options, HgLogType::kInfo, "Solving LP to try to compute dual ray\n");
  // With zero costs and no Hessian the LP cannot be unbounded, so the run either finds a feasible
  // point or meets infeasibility, which is where a dual ray arises. The original data is saved
  // because the model itself is altered.
  const std::vector<double> saved_cost = lp.col_cost_;
  const HgHessian saved_hessian = model_.hessian_;
  const bool had_hessian = model_.hessian_.dim_ != 0;
  const std::string saved_presolve = options_.presolve;
  const bool saved_solve_relaxation = options_.solve_relaxation;
  std::vector<double> zeros(lp.num_col_, 0.0);
  {
    // The cost change clears both rays; the primal one is not the cost's to take.
    const HgRayRecord saved_primal_ray = simplex_engine_.primal_ray_record_;
    // Without columns the interval would be [0, -1], so the call is skipped.
    if (lp.num_col_ > 0) changeColsCost(0, lp.num_col_ - 1, zeros.data());
    simplex_engine_.primal_ray_record_ = saved_primal_ray;
  }
  if (had_hessian) passHessian(HgHessian());
  // Presolve could establish infeasibility by itself, without simplex ending on a row that yields
  // a ray. Relaxing integrality keeps a MIP in the simplex engine.
  options_.presolve = "false";
  options_.solve_relaxation = true;
  const HgStatus run_status = run();
  // Read again, because the run replaced whatever was recorded before.
  has_dual_ray = simplex_engine_.dual_ray_record_.index != -1;
  HgStatus status = HgStatus::Ok;
  // Infeasibility found in this run may come with phase-1 multipliers instead of a recorded row,
  // so the proof gets a second try.
  if (!has_dual_ray && copy_proof()) {
    has_dual_ray = true;
    status = run_status;
  } else if (!has_dual_ray) {
    // Finding no ray is an ordinary answer: the status stays Ok and the flag tells the caller.
    hgLogUser(options_.log_options, HgLogType::kInfo, "No dual ray found\n");
  } else if (copy_known() || compute()) {
    status = run_status;
  } else {
    hgLogUser(options_.log_options, HgLogType::kError, "No LP invertible representation to compute dual ray\n");
    status = HgStatus::Error;
  }
  // Costs are written back directly, since changeColsCost would clear the ray just found. No path
  // may return between the cost change and this point, or the model would keep its zero costs.
  model_.lp_.col_cost_ = saved_cost;
  if (had_hessian) model_.hessian_ = saved_hessian;
  options_.presolve = saved_presolve;
  options_.solve_relaxation = saved_solve_relaxation;
  // The run optimised a zero objective, so its objective value and solution statuses do not hold
  // for the restored costs.
  info_.primal_solution_status = kSolutionStatusNone;
  info_.dual_solution_status = kSolutionStatusNone;
  info_.objective_function_value = 0;
  info_.invalidateDualKkt();
  // Infeasibility does not depend on costs, so with a ray the status of the run may stand. Without
  // one, an outcome such as optimal is true of the zero-cost LP alone and is withdrawn.
  if (!has_dual_ray) {
    info_.invalidatePrimalKkt();
    model_status_ = HgModelStatus::kNotset;
  }
  return status;
}

// Follows the same steps as the dual ray, from stored values to a solve from the record to a fresh
// run, but keeps the costs: unboundedness depends on them. A model without rows returns with the
// flag as the caller set it.
HgStatus vavo_solver::getPrimalRayInterface(bool& has_primal_ray, double* primal_ray_value) {
  const HgLp& lp = model_.lp_;
  const int num_col = lp.num_col_;
  if (lp.num_row_ == 0) return HgStatus::Ok;
  if (model_.hessian_.dim_ != 0) {
    hgLogUser(options_.log_options, HgLogType::kInfo, "Cannot find primal ray for unbounded QP\n");
    return HgStatus::Error;
  }
  auto copy_known = [&]() -> bool {
    std::vector<double> ray;
    // A longer ray is accepted here, and its first num_col entries are the ones copied.
    if (!simplex_engine_.getPrimalRay(ray) || static_cast<int>(ray.size()) < num_col) return false;
    hgLogUser(options_.log_options, HgLogType::kInfo, "Copying known primal ray\n");
    for (int j = 0; j < num_col; j++) primal_ray_value[j] = ray[j];
    return true;
  };
  // A ray known by its entering variable only: the basic part is B^-1 times its column.
  auto compute = [&]() -> bool {
    const HgRayRecord& record = simplex_engine_.primal_ray_record_;
    const int num_row = lp.num_row_, c = record.index, sign = record.sign;
    const std::vector<int>& basic = simplex_engine_.basis_.basicIndex_;
    // The entering variable may be a column or, from num_col upwards, the logical of a row; the
    // basis must have one entry per row to be matched with the solution.
    if (!simplex_engine_.status_.has_invert || c < 0 || c >= num_col + num_row ||
        static_cast<int>(basic.size()) != num_row)
      return false;
    hgLogUser(options_.log_options, HgLogType::kInfo, "Solving linear system to compute primal ray\n");
    std::vector<double> rhs(num_row, 0.0);
    if (c < num_col) {
      // lp is const here, so a copy of the matrix is converted to column-wise form rather than the
      // model's own.
      HgSparseMatrix a = lp.a_matrix_;
      a.ensureColwise();
      for (int k = a.start_[c]; k < a.start_[c + 1]; k++) rhs[a.index_[k]] = sign * a.value_[k];
    } else {
      // The logical of row i has a unit column, so its right-hand side is just the sign in
      // position i.
      rhs[c - num_col] = sign;
    }
    std::vector<double> x(num_row, 0.0);
    if (basisSolveInterface(rhs, x.data(), nullptr, nullptr, false) != HgStatus::Ok) return false;
    // Nonbasic columns other than the entering one do not move, so zero is their final value.
    for (int j = 0; j < num_col; j++) primal_ray_value[j] = 0;
    for (int i = 0; i < num_row; i++)
      if (basic[i] < num_col) primal_ray_value[basic[i]] = x[i];
    // The entering column moves by -sign, which balances the basic part: B x = sign * a_c, and
    // sign * a_c - sign * a_c = 0. With sign = -1 the column increases by 1 and the basic
    // variables move by -B^-1 a_c.
    if (c < num_col) primal_ray_value[c] = -sign;
    simplex_engine_.primal_ray_record_.value.assign(primal_ray_value, primal_ray_value + num_col);
    simplex_engine_.primal_ray_record_.scaled = false;
    return true;
  };
  has_primal_ray = simplex_engine_.primal_ray_record_.index != -1;
  if (primal_ray_value == nullptr) return HgStatus::Ok;
  if (has_primal_ray && simplex_engine_.status_.has_invert && (copy_known() || compute())) return HgStatus::Ok;
  // A finite optimum rules out an unbounded direction, so no run is started.
  if (model_status_ == HgModelStatus::kOptimal) {
    hgLogUser(options_.log_options, HgLogType::kInfo, "Model status is optimal, so no primal ray is available\n");
    has_primal_ray = false;
    return HgStatus::Ok;
  }
  hgLogUser(options_.log_options, HgLogType::kInfo, "Solving LP to try to compute primal ray\n");
  const std::string saved_presolve = options_.presolve;
  const bool saved_solve_relaxation = options_.solve_relaxation;
  const bool saved_allow = options_.allow_unbounded_or_infeasible;
  options_.presolve = "false";
  options_.solve_relaxation = true;
  // Switched off so that the run has to tell unbounded from infeasible instead of stopping at a
  // combined status, which would leave no ray.
  options_.allow_unbounded_or_infeasible = false;
  const HgStatus run_status = run();
  has_primal_ray = simplex_engine_.primal_ray_record_.index != -1;
  HgStatus status = HgStatus::Ok;
  if (!has_primal_ray) {
    hgLogUser(options_.log_options, HgLogType::kInfo, "No primal ray found\n");
  } else if (copy_known() || compute()) {
    status = run_status;
  } else {
    // A recorded ray whose values cannot be had is not reported as a ray.
    has_primal_ray = false;
    status = HgStatus::Error;
  }
  // The run solved the relaxation, whose dual information does not apply to the MIP.
  if (lp.isMip()) {
    info_.dual_solution_status = kSolutionStatusNone;
    info_.invalidateDualKkt();
  }
  // All paths after the run come through here, so the caller's options are restored even when the
  // ray could not be computed.
  options_.presolve = saved_presolve;
  options_.solve_relaxation = saved_solve_relaxation;
  options_.allow_unbounded_or_infeasible = saved_allow;
  return status;
}

// Multiplies the dual ray by the transposed matrix, giving one entry per column: entry j is the
// ray times column j. With a null array it reports just whether a ray is recorded.
HgStatus vavo_solver::getDualUnboundednessDirection(bool& has, double* values) {
  has = false;
  if (values == nullptr) return getDualRayInterface(has, nullptr);
  std::vector<double> ray(model_.lp_.num_row_, 0.0);
  // Having no ray is an error here, unlike in getDualRay, because there is no direction to return;
  // values is then left unwritten.
  if (getDualRayInterface(has, ray.data()) != HgStatus::Ok || !has) return HgStatus::Error;
  // Works on a copy, so the storage order of the model's matrix does not change.
  HgSparseMatrix a = model_.lp_.a_matrix_;
  a.ensureColwise();
  std::vector<double> direction;
  a.productTransposeQuad(direction, ray);
  for (int j = 0; j < model_.lp_.num_col_; j++) values[j] = direction[j];
  return HgStatus::Ok;
}

}  // namespace vavo
