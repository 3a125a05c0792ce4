// Loading the user's LP: checks, negation, power-of-two equilibration, the primal or dual
// computational form and the dense columns.
#include "vavo/interior_point/model.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ipcx {

namespace {

// The largest double has 309 digits before the point, so "%f" fits the buffer.
std::string FixedText(double v) {
  char buffer[512];
  std::snprintf(buffer, sizeof(buffer), "%f", v);
  return buffer;
}

// 2^p for the binary exponent of v: every v in [0.5, 8) gets 1.
double ScaleFactor(double v) {
  // About half of the excess exponent is removed, since an entry receives both a row and a column
  // factor. For v = 1000, e is 10 and the factor 2^-4; for v = 0.01, e is -6 and the factor 2^3.
  // Zero has exponent 0 and gets 1, which leaves empty rows and columns alone.
  int e = 0;
  std::frexp(v, &e);
  int p = 0;
  if (e < 0)
    p = static_cast<int>(std::floor((1.0 - e) / 2.0));
  else if (e > 3)
    p = -static_cast<int>(std::floor((e - 2.0) / 2.0));
  return std::ldexp(1.0, p);
}

}  // namespace

// Empty scale vectors mean "not scaled" to the rest of the class, so they are emptied here and not
// set to 1.
void Model::clear() {
  num_constr_ = num_eq_constr_ = num_var_ = num_free_var_ = num_entries_ = 0;
  boxed_cols_.clear();
  row_types_.clear();
  user_obj_norm_ = user_rhs_norm_ = offset_ = 0;
  user_obj_.resize(0);
  user_rhs_.resize(0);
  user_lb_.resize(0);
  user_ub_.resize(0);
  user_matrix_.clear();
  negated_vars_.clear();
  col_scale_.resize(0);
  row_scale_.resize(0);
  dualized_ = false;
  num_rows_ = num_cols_ = 0;
  AI_.clear();
  AIt_.clear();
  b_.resize(0);
  c_.resize(0);
  lb_.resize(0);
  ub_.resize(0);
  num_dense_cols_ = dense_threshold_ = 0;
  norm_c_ = norm_bounds_ = 0;
}

// The steps depend on their order: CopyInput validates and stores, ScaleModel changes the stored
// copy in place, and LoadPrimal or LoadDual builds AI from the scaled copy. The transpose, dense
// columns and norms come last because they read the finished form. After an error the model is
// empty.
Int Model::Load(const Control& control, Int num_constr, Int num_var, const Int* Ap, const Int* Ai, const double* Ax,
                const double* rhs, const char* constr_type, double offset, const double* obj, const double* lbuser,
                const double* ubuser) {
  clear();
  if (!Ap || !Ai || !Ax || !rhs || !constr_type || !obj || !lbuser || !ubuser) return IPCX_ERROR_argument_null;
  const Int errflag =
      CopyInput(num_constr, num_var, Ap, Ai, Ax, rhs, constr_type, offset, obj, lbuser, ubuser);
  if (errflag) {
    clear();
    return errflag;
  }
  control.hLog("Input number of variables        : " + std::to_string(num_var_));
  control.hLog("      Number of free variables   : " + std::to_string(num_free_var_));
  control.hLog("      Number of constraints      : " + std::to_string(num_constr_));
  control.hLog("      Number of equa constraints : " + std::to_string(num_eq_constr_));
  control.hLog("      Number of matrix entries   : " + std::to_string(num_entries_));
  // Printed before ScaleModel, so the ranges are those of the user's numbers.
  PrintCoefficientRange(control);
  ScaleModel(control);
  // With -1 the dual is taken when there are more than twice as many constraints as variables: 100
  // variables and 201 constraints give the dual, 200 the primal. The product is formed in long
  // long so that it cannot overflow a narrower Int. The values 0 and -2 select the primal, any
  // other value the dual.
  const Int dualize = control.parameters().dualize;
  bool dualize_now;
  if (dualize == -1)
    dualize_now = 2 * static_cast<long long>(num_var_) < num_constr_;
  else
    dualize_now = dualize != 0 && dualize != -2;
  if (dualize_now)
    LoadDual();
  else
    LoadPrimal();
  // From here on AI holds the one copy of the scaled matrix, either as its leading columns or
  // transposed; MultiplyWithScaledMatrix reads it there.
  user_matrix_.clear();
  Transpose(AI_, AIt_);
  FindDenseColumns();
  norm_c_ = Infnorm(c_);
  norm_bounds_ = Infnorm(b_);
  // Infinite bounds are left out, as a single one would make the norm infinite.
  for (Int j = 0; j < num_cols_ + num_rows_; j++) {
    if (IsFinite(lb_[j])) norm_bounds_ = std::max(norm_bounds_, std::fabs(lb_[j]));
    if (IsFinite(ub_[j])) norm_bounds_ = std::max(norm_bounds_, std::fabs(ub_[j]));
  }
  PrintPreprocessingLog(control);
  return 0;
}

// The solver's column count includes the m unit columns, and its entry count includes their ones.
void Model::GetInfo(Info* info) const {
  info->num_var = num_var_;
  info->num_constr = num_constr_;
  info->num_entries = num_entries_;
  info->num_rows_solver = num_rows_;
  info->num_cols_solver = num_cols_ + num_rows_;
  info->num_entries_solver = AI_.entries();
  info->dualized = dualized_ ? 1 : 0;
  info->dense_cols = num_dense_cols_;
}

// All checks run before the first member is written. A model without constraints is accepted, one
// without variables is not.
Int Model::CopyInput(Int num_constr, Int num_var, const Int* Ap, const Int* Ai, const double* Ax, const double* rhs,
                     const char* constr_type, double offset, const double* obj, const double* lbuser,
                     const double* ubuser) {
  if (num_constr < 0 || num_var <= 0) return IPCX_ERROR_invalid_dimension;
  for (Int i = 0; i < num_constr; i++)
    if (!IsFinite(rhs[i])) return IPCX_ERROR_invalid_vector;
  for (Int j = 0; j < num_var; j++)
    if (!IsFinite(obj[j])) return IPCX_ERROR_invalid_vector;
  for (Int j = 0; j < num_var; j++) {
    // A lower bound may be -infinity but not +infinity, and an upper bound the reverse. Equal
    // bounds pass, so a variable may be fixed.
    const bool lb_ok = IsFinite(lbuser[j]) || lbuser[j] == -INFINITY;
    const bool ub_ok = IsFinite(ubuser[j]) || ubuser[j] == INFINITY;
    if (!lb_ok || !ub_ok || lbuser[j] > ubuser[j]) return IPCX_ERROR_invalid_vector;
  }
  for (Int i = 0; i < num_constr; i++)
    if (constr_type[i] != '<' && constr_type[i] != '=' && constr_type[i] != '>') return IPCX_ERROR_invalid_vector;
  // The column pointers must start at 0 and never decrease before Ap[num_var] can serve as the
  // number of entries in the loops below.
  if (Ap[0] != 0) return IPCX_ERROR_invalid_matrix;
  for (Int j = 0; j < num_var; j++)
    if (Ap[j + 1] < Ap[j]) return IPCX_ERROR_invalid_matrix;
  for (Int k = 0; k < Ap[num_var]; k++)
    if (!IsFinite(Ax[k])) return IPCX_ERROR_invalid_matrix;
  // marker[i] holds the last column that had an entry in row i, so it needs no reset between
  // columns. If column 3 lists rows 0, 2, 0, the second 0 finds marker[0] == 3 and is rejected as
  // a duplicate.
  std::vector<Int> marker(num_constr, -1);
  for (Int j = 0; j < num_var; j++) {
    for (Int k = Ap[j]; k < Ap[j + 1]; k++) {
      const Int i = Ai[k];
      if (i < 0 || i >= num_constr || marker[i] == j) return IPCX_ERROR_invalid_matrix;
      marker[i] = j;
    }
  }

  num_constr_ = num_constr;
  num_var_ = num_var;
  num_entries_ = Ap[num_var];
  num_eq_constr_ = static_cast<Int>(std::count(constr_type, constr_type + num_constr, '='));
  num_free_var_ = 0;
  boxed_cols_.clear();
  // The boxed list stays valid after ScaleModel, which negates only columns with one finite bound
  // and scales by positive factors. Fixed variables count as boxed.
  for (Int j = 0; j < num_var; j++) {
    const bool lb_finite = IsFinite(lbuser[j]), ub_finite = IsFinite(ubuser[j]);
    if (!lb_finite && !ub_finite) num_free_var_++;
    if (lb_finite && ub_finite) boxed_cols_.push_back(j);
  }
  row_types_.assign(constr_type, constr_type + num_constr);
  offset_ = offset;
  user_obj_ = Vector(obj, num_var);
  user_rhs_ = Vector(rhs, num_constr);
  user_lb_ = Vector(lbuser, num_var);
  user_ub_ = Vector(ubuser, num_var);
  user_matrix_.LoadFromArrays(num_constr, num_var, Ap, Ap + 1, Ai, Ax);
  // These norms are taken from the unscaled data, because the evaluation divides residuals in user
  // units by them. ScaleModel overwrites the vectors later.
  user_obj_norm_ = Infnorm(user_obj_);
  user_rhs_norm_ = Infnorm(user_rhs_);
  for (Int j = 0; j < num_var; j++) {
    if (IsFinite(lbuser[j])) user_rhs_norm_ = std::max(user_rhs_norm_, std::fabs(lbuser[j]));
    if (IsFinite(ubuser[j])) user_rhs_norm_ = std::max(user_rhs_norm_, std::fabs(ubuser[j]));
  }
  return 0;
}

void Model::PrintCoefficientRange(const Control& control) const {
  auto range = [&](const char* label, auto&& visit) {
    double amin = INFINITY, amax = 0;
    visit([&](double v) {
      // Zeros are skipped so that they don't hide the smallest real coefficient; data with nothing
      // but zeros prints as 0, 0.
      if (v != 0.0) {
        amin = std::min(amin, std::fabs(v));
        amax = std::max(amax, std::fabs(v));
      }
    });
    if (amin == INFINITY) amin = 0;
    control.hLog(std::string(label) + FixedText(amin) + ", " + FixedText(amax) + "] ");
  };
  range("Matrix range: [", [&](auto f) {
    for (Int p = 0; p < user_matrix_.entries(); p++) f(user_matrix_.value(p));
  });
  range("RHS range: [", [&](auto f) {
    for (double v : user_rhs_) f(v);
  });
  range("Objective range: [", [&](auto f) {
    for (double v : user_obj_) f(v);
  });
  range("Bounds range: [", [&](auto f) {
    for (Int j = 0; j < num_var_; j++) {
      if (IsFinite(user_lb_[j])) f(user_lb_[j]);
      if (IsFinite(user_ub_[j])) f(user_ub_[j]);
    }
  });
}

// First turns columns bounded only from above into columns bounded from below, then scales. After
// that a column with a finite upper bound also has a finite lower one, and LoadDual relies on this
// when it adds upper-bound duals for boxed columns alone.
void Model::ScaleModel(const Control& control) {
  negated_vars_.clear();
  for (Int j = 0; j < num_var_; j++) {
    if (IsFinite(user_ub_[j]) && !IsFinite(user_lb_[j])) {
      // x <= 5 becomes -x >= -5. Negating the matrix column and the cost as well keeps the
      // activities and the objective unchanged.
      user_lb_[j] = -user_ub_[j];
      user_ub_[j] = INFINITY;
      for (Int p = user_matrix_.begin(j); p < user_matrix_.end(j); p++) user_matrix_.value(p) = -user_matrix_.value(p);
      user_obj_[j] = -user_obj_[j];
      negated_vars_.push_back(j);
    }
  }
  col_scale_.resize(0);
  row_scale_.resize(0);
  if (control.parameters().scale > 0) EquilibrateMatrix();
  // The scaled variable is x divided by its factor. With factor 4 a cost of 3 becomes 12 and a
  // bound of 8 becomes 2, so cost times value is preserved. Infinite bounds stay infinite because
  // the factors are positive.
  if (col_scale_.size() > 0) {
    user_obj_ *= col_scale_;
    user_lb_ /= col_scale_;
    user_ub_ /= col_scale_;
  }
  if (row_scale_.size() > 0) user_rhs_ *= row_scale_;
}

// Returns with empty scale vectors if every nonzero entry already has a magnitude in [0.5, 8).
// Otherwise it makes at most 10 passes, and stops once the row and column maxima ask for no
// further change.
void Model::EquilibrateMatrix() {
  const Int m = user_matrix_.rows();
  const Int n = user_matrix_.cols();
  const Int* Ap = user_matrix_.colptr();
  const Int* Ai = user_matrix_.rowidx();
  double* Ax = user_matrix_.values();
  col_scale_.resize(0);
  row_scale_.resize(0);
  bool out_of_range = false;
  for (Int p = 0; p < Ap[n]; p++) {
    int e = 0;
    std::frexp(Ax[p], &e);
    if (e < 0 || e > 3) {
      out_of_range = true;
      break;
    }
  }
  if (!out_of_range) return;
  col_scale_.resize(n);
  col_scale_ = 1.0;
  row_scale_.resize(m);
  row_scale_ = 1.0;
  Vector colmax(n), rowmax(m), rowfactor(m), colfactor(n);
  for (int pass = 0; pass < 10; pass++) {
    colmax = 0.0;
    rowmax = 0.0;
    for (Int j = 0; j < n; j++)
      for (Int p = Ap[j]; p < Ap[j + 1]; p++) {
        const double a = std::fabs(Ax[p]);
        colmax[j] = std::max(colmax[j], a);
        rowmax[Ai[p]] = std::max(rowmax[Ai[p]], a);
      }
    bool changed = false;
    // Row and column factors come from the same maxima and are applied together. A lone entry of
    // 1000 gets 1/16 from each side and becomes about 3.9, which the next pass leaves alone.
    // Powers of two change only the exponent, so no rounding enters within the normal range.
    for (Int i = 0; i < m; i++) {
      rowfactor[i] = ScaleFactor(rowmax[i]);
      if (rowfactor[i] != 1.0) {
        row_scale_[i] *= rowfactor[i];
        changed = true;
      }
    }
    for (Int j = 0; j < n; j++) {
      colfactor[j] = ScaleFactor(colmax[j]);
      if (colfactor[j] != 1.0) {
        col_scale_[j] *= colfactor[j];
        changed = true;
      }
    }
    if (!changed) break;
    for (Int j = 0; j < n; j++)
      for (Int p = Ap[j]; p < Ap[j + 1]; p++) Ax[p] *= colfactor[j] * rowfactor[Ai[p]];
  }
}

// Builds AI = [A I] with one slack per constraint, so that A*x + slack = rhs.
void Model::LoadPrimal() {
  dualized_ = false;
  num_rows_ = num_constr_;
  num_cols_ = num_var_;
  const Int m = num_rows_, n = num_cols_;
  const Int nz = user_matrix_.entries();
  AI_.resize(m, n + m, nz + m);
  Int* Ap = AI_.colptr();
  Int* Ai = AI_.rowidx();
  double* Ax = AI_.values();
  std::copy(user_matrix_.colptr(), user_matrix_.colptr() + n + 1, Ap);
  std::copy(user_matrix_.rowidx(), user_matrix_.rowidx() + nz, Ai);
  std::copy(user_matrix_.values(), user_matrix_.values() + nz, Ax);
  for (Int i = 0; i < m; i++) {
    Ai[nz + i] = i;
    Ax[nz + i] = 1.0;
    // Ap[n] was copied from the user matrix and equals nz, which is where the first unit column
    // starts.
    Ap[n + i + 1] = nz + i + 1;
  }
  b_ = user_rhs_;
  c_.resize(n + m);
  c_ = 0.0;
  lb_.resize(n + m);
  lb_ = 0.0;
  ub_.resize(n + m);
  ub_ = 0.0;
  for (Int j = 0; j < n; j++) {
    c_[j] = user_obj_[j];
    lb_[j] = user_lb_[j];
    ub_[j] = user_ub_[j];
  }
  for (Int i = 0; i < m; i++) {
    // The sign of the slack follows from A*x + slack = rhs: "<" needs it nonnegative, ">"
    // nonpositive, and "=" fixes it at 0. For 2x <= 10 at x = 3 the slack is 4.
    switch (row_types_[i]) {
      case '=': lb_[n + i] = 0.0; ub_[n + i] = 0.0; break;
      case '<': lb_[n + i] = 0.0; ub_[n + i] = INFINITY; break;
      default: lb_[n + i] = -INFINITY; ub_[n + i] = 0.0; break;
    }
  }
}

// States the dual as a minimization: -rhs'y + ub'zu - lb'zl subject to A'y - zu + zl = obj.
// Columns come in the order y (one per constraint), zu (one per boxed variable), zl (one per
// variable), and the rows are the user's variables. The postsolve code relies on this order.
void Model::LoadDual() {
  dualized_ = true;
  const Int mu = num_constr_, nu = num_var_;
  const Int nb = static_cast<Int>(boxed_cols_.size());
  num_rows_ = nu;
  num_cols_ = mu + nb;
  const Int m = num_rows_, n = num_cols_;
  SparseMatrix At = Transpose(user_matrix_);  // nu x mu
  const Int nz = At.entries();
  AI_.resize(m, n + m, nz + nb + m);
  Int* Ap = AI_.colptr();
  Int* Ai = AI_.rowidx();
  double* Ax = AI_.values();
  std::copy(At.colptr(), At.colptr() + mu + 1, Ap);
  std::copy(At.rowidx(), At.rowidx() + nz, Ai);
  std::copy(At.values(), At.values() + nz, Ax);
  Int put = nz;
  for (Int k = 0; k < nb; k++) {
    Ai[put] = boxed_cols_[k];
    Ax[put] = -1.0;
    put++;
    Ap[mu + k + 1] = put;
  }
  // The zl columns double as the unit columns that the computational form requires at the end of
  // AI.
  for (Int j = 0; j < nu; j++) {
    Ai[put] = j;
    Ax[put] = 1.0;
    put++;
    Ap[n + j + 1] = put;
  }
  b_ = user_obj_;
  c_.resize(n + m);
  c_ = 0.0;
  lb_.resize(n + m);
  lb_ = 0.0;
  ub_.resize(n + m);
  ub_ = 0.0;
  for (Int i = 0; i < mu; i++) {
    c_[i] = -user_rhs_[i];
    // A ">" constraint has a nonnegative dual, a "<" constraint a nonpositive one, and an equation
    // a free one.
    switch (row_types_[i]) {
      case '=': lb_[i] = -INFINITY; ub_[i] = INFINITY; break;
      case '>': lb_[i] = 0.0; ub_[i] = INFINITY; break;
      default: lb_[i] = -INFINITY; ub_[i] = 0.0; break;
    }
  }
  for (Int k = 0; k < nb; k++) {
    c_[mu + k] = user_ub_[boxed_cols_[k]];
    lb_[mu + k] = 0.0;
    ub_[mu + k] = INFINITY;
  }
  for (Int j = 0; j < nu; j++) {
    if (IsFinite(user_lb_[j])) {
      c_[n + j] = -user_lb_[j];
      lb_[n + j] = 0.0;
      ub_[n + j] = INFINITY;
    } else {
      // Without a lower bound there is no zl; its column must still exist as a unit column, so it
      // is fixed at 0.
      c_[n + j] = 0.0;
      lb_[n + j] = 0.0;
      ub_[n + j] = 0.0;
    }
  }
}

// Looks for the first jump in the sorted structural column counts. Counts 3, 4, 5, 60 give one
// dense column with threshold 60, since 60 exceeds both 40 and 10 * 5. Without a jump the
// threshold is m + 1, which no column reaches.
void Model::FindDenseColumns() {
  const Int m = num_rows_, n = num_cols_;
  num_dense_cols_ = 0;
  dense_threshold_ = m + 1;
  std::vector<Int> colcount(n);
  for (Int j = 0; j < n; j++) colcount[j] = AI_.end(j) - AI_.begin(j);
  std::sort(colcount.begin(), colcount.end());
  for (Int i = 1; i < n; i++) {
    if (colcount[i] > std::max<Int>(40, 10 * colcount[i - 1])) {
      num_dense_cols_ = n - i;
      dense_threshold_ = colcount[i];
      break;
    }
  }
  // With more than 1000 such columns none is treated as dense.
  if (num_dense_cols_ > 1000) {
    num_dense_cols_ = 0;
    dense_threshold_ = m + 1;
  }
}

void Model::PrintPreprocessingLog(const Control& control) const {
  control.hLog(std::string("Preprocessing - Dualized model: ") + (dualized_ ? "yes" : "no") +
               ";   Number of dense columns: " + std::to_string(num_dense_cols_));
  if (control.parameters().scale > 0) {
    double smin = INFINITY, smax = 0;
    for (double s : col_scale_) {
      smin = std::min(smin, s);
      smax = std::max(smax, s);
    }
    for (double s : row_scale_) {
      smin = std::min(smin, s);
      smax = std::max(smax, s);
    }
    // Scaling was enabled but the entries were already in range, so the effective factor is 1.
    if (col_scale_.size() == 0 && row_scale_.size() == 0) smin = smax = 1.0;
    if (smin == INFINITY) smin = smax = 1.0;
    control.hLog("Range of scaling factors: [" + FixedText(smin) + ", " + FixedText(smax) + "]");
  }
  control.hLog("Scaled cost norm: " + FixedText(norm_c_) + "; Scaled bounds norm: " + FixedText(norm_bounds_));
}

}  // namespace ipcx
