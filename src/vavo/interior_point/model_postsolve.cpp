// Moving points between the user's LP, its scaled copy and the computational form, and measuring
// interior and basic solutions against the user's LP.
#include <algorithm>
#include <cmath>

#include "vavo/interior_point/model.hpp"

namespace ipcx {

namespace {
// A missing input vector becomes a zero vector, which makes the parts of a starting point
// optional.
Vector CopyOrZeros(const double* p, Int n) { return p ? Vector(p, n) : Vector(0.0, n); }
// A null destination means that the caller does not want this vector.
void CopyOut(const Vector& v, double* out) {
  if (out) std::copy(std::begin(v), std::end(v), out);
}
}  // namespace

// Primal values and their duals scale in opposite directions, so their products are unchanged:
// with column factor 4, x = 8 and z = 3 become 2 and 12, and the product remains 24. Slacks follow
// the rows of the matrix and y the inverse row factor. Empty scale vectors are skipped.
void Model::ScalePoint(Vector& x, Vector& slack, Vector& y, Vector& z) const {
  if (col_scale_.size() > 0) {
    x /= col_scale_;
    z *= col_scale_;
  }
  if (row_scale_.size() > 0) {
    y /= row_scale_;
    slack *= row_scale_;
  }
  for (Int j : negated_vars_) {
    x[j] = -x[j];
    z[j] = -z[j];
  }
}

// Here xl and xu are distances to the bounds, which stay nonnegative under negation. They change
// sides instead of sign.
void Model::ScalePoint(Vector& x, Vector& xl, Vector& xu, Vector& slack, Vector& y, Vector& zl, Vector& zu) const {
  if (col_scale_.size() > 0) {
    x /= col_scale_;
    xl /= col_scale_;
    xu /= col_scale_;
    zl *= col_scale_;
    zu *= col_scale_;
  }
  if (row_scale_.size() > 0) {
    y /= row_scale_;
    slack *= row_scale_;
  }
  for (Int j : negated_vars_) {
    x[j] = -x[j];
    // A negated column had only an upper bound, which is now its lower bound. The upper values
    // must be moved before they are overwritten; what the caller gave for the lower side is
    // dropped.
    xl[j] = xu[j];
    xu[j] = INFINITY;
    zl[j] = zu[j];
    zu[j] = 0.0;
  }
}

// Undoes the four-vector ScalePoint. Scaling and negation act on single components, so their order
// does not matter.
void Model::ScaleBackBasicSolution(Vector& x, Vector& slack, Vector& y, Vector& z) const {
  if (col_scale_.size() > 0) {
    x *= col_scale_;
    z /= col_scale_;
  }
  if (row_scale_.size() > 0) {
    y *= row_scale_;
    slack /= row_scale_;
  }
  for (Int j : negated_vars_) {
    x[j] = -x[j];
    z[j] = -z[j];
  }
}

// Undoes the seven-vector ScalePoint, except that the lower side of a negated column is set to "no
// bound": distance infinity and dual 0.
void Model::ScaleBackInteriorSolution(Vector& x, Vector& xl, Vector& xu, Vector& slack, Vector& y, Vector& zl,
                                      Vector& zu) const {
  if (col_scale_.size() > 0) {
    x *= col_scale_;
    xl *= col_scale_;
    xu *= col_scale_;
    zl /= col_scale_;
    zu /= col_scale_;
  }
  if (row_scale_.size() > 0) {
    y *= row_scale_;
    slack /= row_scale_;
  }
  for (Int j : negated_vars_) {
    x[j] = -x[j];
    xu[j] = xl[j];
    xl[j] = INFINITY;
    zu[j] = zl[j];
    zl[j] = 0.0;
  }
}

// A residual scales like the quantities it is made of: rb like a right-hand side, rc like a cost,
// rl and ru like x.
void Model::ScaleBackResiduals(Vector& rb, Vector& rc, Vector& rl, Vector& ru) const {
  if (col_scale_.size() > 0) {
    rc /= col_scale_;
    rl *= col_scale_;
    ru *= col_scale_;
  }
  if (row_scale_.size() > 0) rb /= row_scale_;
  for (Int j : negated_vars_) {
    rc[j] = -rc[j];
    // For a negated column, lb - x + xl in the scaled model equals -(ub - x - xu) in the user's
    // terms, hence both the move and the sign change.
    ru[j] = -rl[j];
    rl[j] = 0.0;
  }
}

// The lower bound of a negated column is the user's upper bound. Constraint statuses are
// unaffected, since only variables are negated.
void Model::ScaleBackBasis(std::vector<Int>& /*cbasis*/, std::vector<Int>& vbasis) const {
  for (Int j : negated_vars_)
    if (vbasis[j] == IPCX_nonbasic_lb) vbasis[j] = IPCX_nonbasic_ub;
}

// Expects a scaled point and output vectors of the solver's dimensions. Reduced costs that the
// user's point does not supply are computed from z = c - AI'y, so the dual equations hold for
// those columns.
void Model::DualizeBasicSolution(const Vector& x_user, const Vector& slack_user, const Vector& y_user,
                                 const Vector& z_user, Vector& x_solver, Vector& y_solver, Vector& z_solver) const {
  const Int n = num_cols_;
  if (!dualized_) {
    const Int m = num_rows_;
    for (Int j = 0; j < num_var_; j++) x_solver[j] = x_user[j];
    for (Int i = 0; i < m; i++) x_solver[n + i] = slack_user[i];
    y_solver = y_user;
    for (Int j = 0; j < num_var_; j++) z_solver[j] = z_user[j];
    // The slack column is a unit column with cost 0, so its reduced cost is -y.
    for (Int i = 0; i < m; i++) z_solver[n + i] = c_[n + i] - y_solver[i];
  } else {
    const Int mu = num_constr_, nu = num_var_;
    y_solver.resize(nu);
    // The user's x is the negated multiplier of the dual's rows. It has to be set first, because
    // the reduced costs below are computed from it.
    y_solver = -x_user;
    // The column of y_i has cost -rhs and reduced cost A*x - rhs, which is the negated slack.
    for (Int i = 0; i < mu; i++) z_solver[i] = -slack_user[i];
    for (size_t k = 0; k < boxed_cols_.size(); k++) {
      const Int j = boxed_cols_[k];
      // The upper-bound column is minus a unit column with cost ub, so its reduced cost is ub - x,
      // the distance to the upper bound. The loop after it gives x - lb in the same way.
      z_solver[mu + k] = y_solver[j] + c_[mu + k];
    }
    for (Int j = 0; j < nu; j++) z_solver[n + j] = c_[n + j] - y_solver[j];
    for (Int i = 0; i < mu; i++) x_solver[i] = y_user[i];
    for (Int j = 0; j < nu; j++) x_solver[n + j] = z_user[j];
    for (size_t k = 0; k < boxed_cols_.size(); k++) {
      const Int j = boxed_cols_[k];
      // A reduced cost of -3 becomes 0 for the lower bound and 3 for the upper one, so both dual
      // variables are nonnegative. The upper part must be stored before the lower part is cleared.
      if (x_solver[n + j] < 0.0) {
        // A negative reduced cost of a boxed column is the dual of its upper bound.
        x_solver[mu + k] = -x_solver[n + j];
        x_solver[n + j] = 0.0;
      } else {
        x_solver[mu + k] = 0.0;
      }
    }
  }
}

// Supports the primal form alone. For a dualized model it leaves the outputs untouched, and
// PresolveIPMStartingPoint reports that case as an error beforehand.
void Model::DualizeIPMStartingPoint(const Vector& x_user, const Vector& xl_user, const Vector& xu_user,
                                    const Vector& slack_user, const Vector& y_user, const Vector& zl_user,
                                    const Vector& zu_user, Vector& x_solver, Vector& xl_solver, Vector& xu_solver,
                                    Vector& y_solver, Vector& zl_solver, Vector& zu_solver) const {
  if (dualized_) return;
  const Int n = num_cols_, m = num_rows_;
  for (Int j = 0; j < n; j++) {
    x_solver[j] = x_user[j];
    xl_solver[j] = xl_user[j];
    xu_solver[j] = xu_user[j];
    zl_solver[j] = zl_user[j];
    zu_solver[j] = zu_user[j];
  }
  y_solver = y_user;
  for (Int i = 0; i < m; i++) {
    x_solver[n + i] = slack_user[i];
    switch (row_types_[i]) {
      // The slack of an equation is fixed, so it gets neither distances nor bound duals.
      case '=':
        xl_solver[n + i] = 0.0;
        xu_solver[n + i] = 0.0;
        zl_solver[n + i] = 0.0;
        zu_solver[n + i] = 0.0;
        break;
      // This slack is at most 0, so it has an upper bound and no lower one. A slack of -2 with y =
      // 3 gives distance 2 and dual 3, which agrees with the slack's reduced cost -y = zl - zu.
      case '>':
        xl_solver[n + i] = INFINITY;
        xu_solver[n + i] = -slack_user[i];
        zl_solver[n + i] = 0.0;
        zu_solver[n + i] = y_user[i];
        break;
      // Mirror image for "<": the slack is bounded below by 0 and y is nonpositive, so -y serves
      // as the lower-bound dual.
      default:
        xl_solver[n + i] = slack_user[i];
        xu_solver[n + i] = INFINITY;
        zl_solver[n + i] = -y_user[i];
        zu_solver[n + i] = 0.0;
        break;
    }
  }
}

// Reverses DualizeBasicSolution. The result is still scaled, and x_solver etc. are expected in the
// column order of LoadPrimal or LoadDual.
void Model::DualizeBackBasicSolution(const Vector& x_solver, const Vector& y_solver, const Vector& z_solver,
                                     Vector& x_user, Vector& slack_user, Vector& y_user, Vector& z_user) const {
  const Int n = num_cols_;
  if (!dualized_) {
    for (Int j = 0; j < num_var_; j++) x_user[j] = x_solver[j];
    for (Int i = 0; i < num_constr_; i++) slack_user[i] = x_solver[n + i];
    y_user = y_solver;
    for (Int j = 0; j < num_var_; j++) z_user[j] = z_solver[j];
  } else {
    const Int mu = num_constr_, nu = num_var_;
    x_user.resize(y_solver.size());
    x_user = -y_solver;
    for (Int i = 0; i < mu; i++) slack_user[i] = -z_solver[i];
    for (Int i = 0; i < mu; i++) y_user[i] = x_solver[i];
    for (Int j = 0; j < nu; j++) z_user[j] = x_solver[n + j];
    // The reduced cost is recombined as zl - zu; variables that are not boxed have no zu to
    // subtract.
    for (size_t k = 0; k < boxed_cols_.size(); k++) z_user[boxed_cols_[k]] -= x_solver[mu + k];
  }
}

// Inequality rows take y and slack from the bound distances and bound duals and not from y_solver
// and x_solver. With nonnegative inputs the signs then fit the row type, and any disagreement with
// the solver's own values appears in the residuals.
void Model::DualizeBackInteriorSolution(const Vector& x_solver, const Vector& xl_solver, const Vector& xu_solver,
                                        const Vector& y_solver, const Vector& zl_solver, const Vector& zu_solver,
                                        Vector& x_user, Vector& xl_user, Vector& xu_user, Vector& slack_user,
                                        Vector& y_user, Vector& zl_user, Vector& zu_user) const {
  const Int n = num_cols_;
  if (!dualized_) {
    for (Int j = 0; j < num_var_; j++) {
      x_user[j] = x_solver[j];
      xl_user[j] = xl_solver[j];
      xu_user[j] = xu_solver[j];
      zl_user[j] = zl_solver[j];
      zu_user[j] = zu_solver[j];
    }
    for (Int i = 0; i < num_constr_; i++) {
      switch (row_types_[i]) {
        case '=':
          y_user[i] = y_solver[i];
          slack_user[i] = 0.0;
          break;
        case '>':
          y_user[i] = zu_solver[n + i];
          slack_user[i] = -xu_solver[n + i];
          break;
        default:
          y_user[i] = -zl_solver[n + i];
          slack_user[i] = xl_solver[n + i];
          break;
      }
    }
  } else {
    const Int mu = num_constr_, nu = num_var_;
    x_user.resize(y_solver.size());
    x_user = -y_solver;
    for (Int i = 0; i < mu; i++) {
      // In the dual, y is the variable and the slack its reduced cost. For ">" y is its distance
      // from the lower bound 0 and the slack is -zl; for "<" the upper side is used with the
      // opposite signs.
      switch (row_types_[i]) {
        case '=':
          y_user[i] = x_solver[i];
          slack_user[i] = 0.0;
          break;
        case '>':
          y_user[i] = xl_solver[i];
          slack_user[i] = -zl_solver[i];
          break;
        default:
          y_user[i] = -xu_solver[i];
          slack_user[i] = zu_solver[i];
          break;
      }
    }
    // Distances and duals trade places: the value of a zl column is the user's dual, while that
    // column's own bound dual is the user's distance x - lb. Variables without a lower bound get
    // dual 0 and distance infinity.
    for (Int j = 0; j < nu; j++) zl_user[j] = IsFinite(user_lb_[j]) ? xl_solver[n + j] : 0.0;
    zu_user = 0.0;
    // Boxed variables are the only ones with an upper bound after ScaleModel, so the others keep
    // dual 0 and distance infinity.
    for (size_t k = 0; k < boxed_cols_.size(); k++) zu_user[boxed_cols_[k]] = xl_solver[mu + k];
    for (Int j = 0; j < nu; j++) xl_user[j] = IsFinite(user_lb_[j]) ? zl_solver[n + j] : INFINITY;
    xu_user = INFINITY;
    for (size_t k = 0; k < boxed_cols_.size(); k++) xu_user[boxed_cols_[k]] = zl_solver[mu + k];
  }
}

void Model::DualizeBackBasis(const std::vector<Int>& basic_status_solver, std::vector<Int>& cbasis_user,
                             std::vector<Int>& vbasis_user) const {
  const Int n = num_cols_;
  if (!dualized_) {
    for (Int i = 0; i < num_constr_; i++)
      cbasis_user[i] = basic_status_solver[n + i] == IPCX_basic ? IPCX_basic : IPCX_nonbasic_lb;
    for (Int j = 0; j < num_var_; j++) vbasis_user[j] = basic_status_solver[j];
  } else {
    const Int mu = num_constr_, nu = num_var_;
    // Basic and nonbasic swap between a problem and its dual: a basic y means an active
    // constraint, whose slack is nonbasic in the user's model.
    for (Int i = 0; i < mu; i++)
      cbasis_user[i] = basic_status_solver[i] != IPCX_basic ? IPCX_basic : IPCX_nonbasic_lb;
    for (Int j = 0; j < nu; j++) {
      if (basic_status_solver[n + j] != IPCX_basic)
        vbasis_user[j] = IPCX_basic;
      else
        vbasis_user[j] = IsFinite(user_lb_[j]) ? IPCX_nonbasic_lb : IPCX_superbasic;
    }
    // Has to follow the loop above. When the zu column is basic, the zl column of the same
    // variable is a multiple of it and cannot be basic too, so that loop marked the variable as
    // basic.
    for (size_t k = 0; k < boxed_cols_.size(); k++)
      if (basic_status_solver[mu + k] == IPCX_basic) vbasis_user[boxed_cols_[k]] = IPCX_nonbasic_ub;
  }
}

// Replaces values that the basis determines by their exact ones, which removes rounding noise:
// nonbasic variables go to their bound, and basic variables get reduced cost 0. Superbasic
// variables keep both values. The statuses must come straight from DualizeBackBasis, because the
// bounds used here belong to the scaled and negated model.
void Model::CorrectScaledBasicSolution(Vector& x, Vector& slack, Vector& y, Vector& z, const std::vector<Int> cbasis,
                                       const std::vector<Int> vbasis) const {
  for (Int j = 0; j < num_var_; j++) {
    if (vbasis[j] == IPCX_nonbasic_lb)
      x[j] = user_lb_[j];
    else if (vbasis[j] == IPCX_nonbasic_ub)
      x[j] = user_ub_[j];
    else if (vbasis[j] == IPCX_basic)
      z[j] = 0.0;
  }
  // An active constraint has slack 0, an inactive one has dual 0.
  for (Int i = 0; i < num_constr_; i++) {
    if (cbasis[i] == IPCX_nonbasic_lb)
      slack[i] = 0.0;
    else if (cbasis[i] == IPCX_basic)
      y[i] = 0.0;
  }
}

// Scaling has to come before the change of form, since DualizeBasicSolution combines the point
// with costs that are already scaled. The user's arrays are copied and not modified.
void Model::PresolveStartingPoint(const double* x_user, const double* slack_user, const double* y_user,
                                  const double* z_user, Vector& x_solver, Vector& y_solver, Vector& z_solver) const {
  Vector x = CopyOrZeros(x_user, num_var_);
  Vector slack = CopyOrZeros(slack_user, num_constr_);
  Vector y = CopyOrZeros(y_user, num_constr_);
  Vector z = CopyOrZeros(z_user, num_var_);
  ScalePoint(x, slack, y, z);
  DualizeBasicSolution(x, slack, y, z, x_solver, y_solver, z_solver);
}

// Takes a complete point or none: a missing vector is an error, unlike in PresolveStartingPoint.
// The outputs are written after all checks have passed, so a rejected point leaves them as they
// were.
Int Model::PresolveIPMStartingPoint(const double* x_user, const double* xl_user, const double* xu_user,
                                    const double* slack_user, const double* y_user, const double* zl_user,
                                    const double* zu_user, Vector& x_solver, Vector& xl_solver, Vector& xu_solver,
                                    Vector& y_solver, Vector& zl_solver, Vector& zu_solver) const {
  if (!x_user || !xl_user || !xu_user || !slack_user || !y_user || !zl_user || !zu_user)
    return IPCX_ERROR_argument_null;
  if (dualized_) return IPCX_ERROR_starting_point_dualized;
  const Int nu = num_var_, mu = num_constr_;
  Vector x(x_user, nu), xl(xl_user, nu), xu(xu_user, nu), slack(slack_user, mu), y(y_user, mu), zl(zl_user, nu),
      zu(zu_user, nu);
  // The checks below compare with bounds that ScaleModel has scaled and negated, so the point must
  // be brought to the same space first.
  ScalePoint(x, xl, xu, slack, y, zl, zu);
  for (Int j = 0; j < nu; j++)
    if (!IsFinite(x[j])) return IPCX_ERROR_invalid_vector;
  for (Int j = 0; j < nu; j++) {
    // Written as a negated comparison so that NaN fails too; "xl[j] < 0.0" would let it pass.
    if (!(xl[j] >= 0.0)) return IPCX_ERROR_invalid_vector;
    // The distance must be infinite exactly when the bound is. A finite distance to a missing
    // bound is rejected, and so is an infinite distance to a finite bound.
    if ((xl[j] == INFINITY) != (user_lb_[j] == -INFINITY)) return IPCX_ERROR_invalid_vector;
  }
  for (Int j = 0; j < nu; j++) {
    if (!(xu[j] >= 0.0)) return IPCX_ERROR_invalid_vector;
    if ((xu[j] == INFINITY) != (user_ub_[j] == INFINITY)) return IPCX_ERROR_invalid_vector;
  }
  for (Int i = 0; i < mu; i++) {
    if (!IsFinite(slack[i])) return IPCX_ERROR_invalid_vector;
    // These signs match the slack bounds set in LoadPrimal, and the tests on y below match the
    // signs DualizeIPMStartingPoint needs for nonnegative bound duals.
    if (row_types_[i] == '=' && slack[i] != 0.0) return IPCX_ERROR_invalid_vector;
    if (row_types_[i] == '<' && slack[i] < 0.0) return IPCX_ERROR_invalid_vector;
    if (row_types_[i] == '>' && slack[i] > 0.0) return IPCX_ERROR_invalid_vector;
  }
  for (Int i = 0; i < mu; i++) {
    if (!IsFinite(y[i])) return IPCX_ERROR_invalid_vector;
    if (row_types_[i] == '<' && y[i] > 0.0) return IPCX_ERROR_invalid_vector;
    if (row_types_[i] == '>' && y[i] < 0.0) return IPCX_ERROR_invalid_vector;
  }
  for (Int j = 0; j < nu; j++) {
    if (!IsFinite(zl[j]) || zl[j] < 0.0) return IPCX_ERROR_invalid_vector;
    // A missing bound cannot carry a dual value.
    if (user_lb_[j] == -INFINITY && zl[j] != 0.0) return IPCX_ERROR_invalid_vector;
  }
  for (Int j = 0; j < nu; j++) {
    if (!IsFinite(zu[j]) || zu[j] < 0.0) return IPCX_ERROR_invalid_vector;
    if (user_ub_[j] == INFINITY && zu[j] != 0.0) return IPCX_ERROR_invalid_vector;
  }
  DualizeIPMStartingPoint(x, xl, xu, slack, y, zl, zu, x_solver, xl_solver, xu_solver, y_solver, zl_solver,
                          zu_solver);
  return 0;
}

// Goes back in the reverse order of presolve: first from the computational form to the scaled
// model, then to user units.
void Model::PostsolveInteriorSolution(const Vector& x_solver, const Vector& xl_solver, const Vector& xu_solver,
                                      const Vector& y_solver, const Vector& zl_solver, const Vector& zu_solver,
                                      double* x_user, double* xl_user, double* xu_user, double* slack_user,
                                      double* y_user, double* zl_user, double* zu_user) const {
  const Int nu = num_var_, mu = num_constr_;
  Vector x(nu), xl(nu), xu(nu), slack(mu), y(mu), zl(nu), zu(nu);
  DualizeBackInteriorSolution(x_solver, xl_solver, xu_solver, y_solver, zl_solver, zu_solver, x, xl, xu, slack, y,
                              zl, zu);
  ScaleBackInteriorSolution(x, xl, xu, slack, y, zl, zu);
  CopyOut(x, x_user);
  CopyOut(xl, xl_user);
  CopyOut(xu, xu_user);
  CopyOut(slack, slack_user);
  CopyOut(y, y_user);
  CopyOut(zl, zl_user);
  CopyOut(zu, zu_user);
}

// The correction sits between the two mappings because it needs the user's variables but the
// scaled bounds. The final scaling then turns exact scaled bounds into the user's bounds.
void Model::PostsolveBasicSolution(const Vector& x_solver, const Vector& y_solver, const Vector& z_solver,
                                   const std::vector<Int>& basic_status_solver, double* x_user, double* slack_user,
                                   double* y_user, double* z_user) const {
  const Int nu = num_var_, mu = num_constr_;
  Vector x(nu), slack(mu), y(mu), z(nu);
  std::vector<Int> cbasis(mu), vbasis(nu);
  DualizeBackBasicSolution(x_solver, y_solver, z_solver, x, slack, y, z);
  DualizeBackBasis(basic_status_solver, cbasis, vbasis);
  CorrectScaledBasicSolution(x, slack, y, z, cbasis, vbasis);
  ScaleBackBasicSolution(x, slack, y, z);
  CopyOut(x, x_user);
  CopyOut(slack, slack_user);
  CopyOut(y, y_user);
  CopyOut(z, z_user);
}

// Needs no numerical values: the statuses are mapped back, then adjusted for negated columns.
// Either output may be null.
void Model::PostsolveBasis(const std::vector<Int>& basic_status_solver, Int* cbasis, Int* vbasis) const {
  std::vector<Int> cbasis_temp(num_constr_), vbasis_temp(num_var_);
  DualizeBackBasis(basic_status_solver, cbasis_temp, vbasis_temp);
  ScaleBackBasis(cbasis_temp, vbasis_temp);
  if (cbasis) std::copy(cbasis_temp.begin(), cbasis_temp.end(), cbasis);
  if (vbasis) std::copy(vbasis_temp.begin(), vbasis_temp.end(), vbasis);
}

// Forms residuals and objectives in the scaled space, where the matrix and bounds are stored, and
// converts them to user units for the report.
void Model::EvaluateInteriorSolution(const Vector& x_solver, const Vector& xl_solver, const Vector& xu_solver,
                                     const Vector& y_solver, const Vector& zl_solver, const Vector& zu_solver,
                                     Info* info) const {
  const Int nu = num_var_, mu = num_constr_;
  Vector x(nu), xl(nu), xu(nu), slack(mu), y(mu), zl(nu), zu(nu);
  DualizeBackInteriorSolution(x_solver, xl_solver, xu_solver, y_solver, zl_solver, zu_solver, x, xl, xu, slack, y,
                              zl, zu);
  Vector rb(0.0, mu), rc(0.0, nu), rl(0.0, nu), ru(0.0, nu);
  for (Int j = 0; j < nu; j++) {
    // Zero when xl is exactly x - lb. Missing bounds keep residual 0, because the infinite terms
    // would cancel to NaN.
    if (IsFinite(user_lb_[j])) rl[j] = user_lb_[j] - x[j] + xl[j];
    if (IsFinite(user_ub_[j])) ru[j] = user_ub_[j] - x[j] - xu[j];
  }
  // After the product below, rb is rhs - slack - A*x, and rc becomes obj - zl + zu - A'y.
  rb = user_rhs_ - slack;
  MultiplyWithScaledMatrix(x, -1.0, rb, 'N');
  rc = user_obj_ - zl + zu;
  MultiplyWithScaledMatrix(y, -1.0, rc, 'T');
  ScaleBackResiduals(rb, rc, rl, ru);
  info->abs_presidual = std::max(Infnorm(rb), std::max(Infnorm(rl), Infnorm(ru)));
  info->abs_dresidual = Infnorm(rc);

  // No conversion is needed for these sums: the factors and signs cancel in each product of a
  // primal and a dual quantity.
  double pobjective = offset_ + Dot(user_obj_, x);
  double dobjective = offset_ + Dot(user_rhs_, y);
  double complementarity = 0;
  for (Int j = 0; j < nu; j++) {
    if (IsFinite(user_lb_[j])) {
      dobjective += user_lb_[j] * zl[j];
      complementarity += xl[j] * zl[j];
    }
    if (IsFinite(user_ub_[j])) {
      dobjective -= user_ub_[j] * zu[j];
      complementarity += xu[j] * zu[j];
    }
  }
  // For "<" the slack is nonnegative and y nonpositive, for ">" the reverse, so subtracting the
  // product adds a nonnegative term for a point with the right signs.
  for (Int i = 0; i < mu; i++) complementarity -= y[i] * slack[i];
  info->pobjval = pobjective;
  info->dobjval = dobjective;
  // The gap keeps its sign. Objectives of 101 and 99 give 2 / (1 + 100), about 0.02, and the 1
  // prevents a division by zero when both are 0.
  info->rel_objgap = (pobjective - dobjective) / (1.0 + 0.5 * std::fabs(pobjective + dobjective));
  info->complementarity = complementarity;

  // Must wait until the objectives are done, since these pair the point with scaled costs and
  // bounds. The norms that follow are in user units.
  ScaleBackInteriorSolution(x, xl, xu, slack, y, zl, zu);
  info->rel_presidual = info->abs_presidual / (1.0 + user_rhs_norm_);
  info->rel_dresidual = info->abs_dresidual / (1.0 + user_obj_norm_);
  info->normx = Infnorm(x);
  info->normy = Infnorm(y);
  info->normz = std::max(Infnorm(zl), Infnorm(zu));
}

// Applies the same correction as PostsolveBasicSolution, so the infeasibilities describe the point
// that the user receives.
void Model::EvaluateBasicSolution(const Vector& x_solver, const Vector& y_solver, const Vector& z_solver,
                                  const std::vector<Int>& basic_status_solver, Info* info) const {
  const Int nu = num_var_, mu = num_constr_;
  Vector x(nu), slack(mu), y(mu), z(nu);
  std::vector<Int> cbasis(mu), vbasis(nu);
  DualizeBackBasicSolution(x_solver, y_solver, z_solver, x, slack, y, z);
  DualizeBackBasis(basic_status_solver, cbasis, vbasis);
  CorrectScaledBasicSolution(x, slack, y, z, cbasis, vbasis);
  info->objval = Dot(user_obj_, x);
  Vector xinf(0.0, nu), zinf(0.0, nu), sinf(0.0, mu), yinf(0.0, mu);
  for (Int j = 0; j < nu; j++) {
    if (x[j] < user_lb_[j]) xinf[j] = x[j] - user_lb_[j];
    if (x[j] > user_ub_[j]) xinf[j] = x[j] - user_ub_[j];
    // At the lower bound a negative reduced cost is a violation, at the upper bound a positive
    // one. Elsewhere any nonzero counts; basic variables were just set to 0, so this last case
    // concerns superbasic ones.
    if (vbasis[j] == IPCX_nonbasic_lb) {
      if (z[j] < 0.0) zinf[j] = z[j];
    } else if (vbasis[j] == IPCX_nonbasic_ub) {
      if (z[j] > 0.0) zinf[j] = z[j];
    } else if (z[j] != 0.0) {
      zinf[j] = z[j];
    }
  }
  for (Int i = 0; i < mu; i++) {
    if ((row_types_[i] == '<' && slack[i] < 0.0) || (row_types_[i] == '>' && slack[i] > 0.0)) sinf[i] = slack[i];
    if ((row_types_[i] == '<' && y[i] > 0.0) || (row_types_[i] == '>' && y[i] < 0.0)) yinf[i] = y[i];
  }
  // Violations are differences of x, slack, y and z and therefore scale like them. Negation may
  // flip a sign, which the norms ignore.
  ScaleBackBasicSolution(xinf, sinf, yinf, zinf);
  info->primal_infeas = std::max(Infnorm(sinf), Infnorm(xinf));
  info->dual_infeas = std::max(Infnorm(yinf), Infnorm(zinf));
}

// The first columns of AI hold the matrix itself in the primal form and its transpose in the dual
// form, so the same request is served by column sums in one and by scattered updates in the other.
// Unit and upper-bound columns are never reached. lhs is added to, so callers put the rest of a
// residual there first.
void Model::MultiplyWithScaledMatrix(const Vector& rhs, double alpha, Vector& lhs, char trans) const {
  const Int* Ap = AI_.colptr();
  const Int* Ai = AI_.rowidx();
  const double* Ax = AI_.values();
  if (IsTransposed(trans)) {
    if (!dualized_) {
      for (Int j = 0; j < num_var_; j++) {
        double d = 0;
        for (Int p = Ap[j]; p < Ap[j + 1]; p++) d += rhs[Ai[p]] * Ax[p];
        lhs[j] += alpha * d;
      }
    } else {
      for (Int i = 0; i < num_constr_; i++)
        for (Int p = Ap[i]; p < Ap[i + 1]; p++) lhs[Ai[p]] += alpha * rhs[i] * Ax[p];
    }
  } else {
    if (!dualized_) {
      for (Int j = 0; j < num_var_; j++)
        for (Int p = Ap[j]; p < Ap[j + 1]; p++) lhs[Ai[p]] += alpha * rhs[j] * Ax[p];
    } else {
      for (Int i = 0; i < num_constr_; i++) {
        double d = 0;
        for (Int p = Ap[i]; p < Ap[i + 1]; p++) d += rhs[Ai[p]] * Ax[p];
        lhs[i] += alpha * d;
      }
    }
  }
}

// Returns the largest single violation, not a sum. Infinite bounds give differences of -infinity,
// which never win the maximum.
double PrimalInfeasibility(const Model& model, const Vector& x) {
  const Vector& lb = model.lb();
  const Vector& ub = model.ub();
  double infeas = 0;
  for (size_t j = 0; j < x.size(); j++) {
    infeas = std::max(infeas, lb[j] - x[j]);
    infeas = std::max(infeas, x[j] - ub[j]);
  }
  return infeas;
}

// A positive z is allowed only at the lower bound and a negative one only at the upper. With
// bounds 0 and 10, x = 4 and z = -2 give 2, while x = 10 gives 0. The comparison with the bounds
// is exact, so x just off a bound counts as being between them.
double DualInfeasibility(const Model& model, const Vector& x, const Vector& z) {
  const Vector& lb = model.lb();
  const Vector& ub = model.ub();
  double infeas = 0;
  for (size_t j = 0; j < x.size(); j++) {
    if (x[j] > lb[j]) infeas = std::max(infeas, z[j]);
    if (x[j] < ub[j]) infeas = std::max(infeas, -z[j]);
  }
  return infeas;
}

// Uses the row-wise copy so that each component of b - AI*x is finished in one loop. x must cover
// all n+m variables, slacks included.
double PrimalResidual(const Model& model, const Vector& x) {
  const SparseMatrix& AIt = model.AIt();
  const Vector& b = model.b();
  double res = 0;
  for (Int i = 0; i < model.rows(); i++) {
    double r = b[i];
    for (Int p = AIt.begin(i); p < AIt.end(i); p++) r -= AIt.value(p) * x[AIt.index(p)];
    res = std::max(res, std::fabs(r));
  }
  return res;
}

// Largest component of c - z - AI'y over the structural and the unit columns, so z too needs n+m
// entries.
double DualResidual(const Model& model, const Vector& y, const Vector& z) {
  const SparseMatrix& AI = model.AI();
  const Vector& c = model.c();
  double res = 0;
  for (Int j = 0; j < static_cast<Int>(c.size()); j++) {
    double r = c[j] - z[j];
    for (Int p = AI.begin(j); p < AI.end(j); p++) r -= AI.value(p) * y[AI.index(p)];
    res = std::max(res, std::fabs(r));
  }
  return res;
}

}  // namespace ipcx
