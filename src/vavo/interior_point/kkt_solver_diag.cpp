/*
 * Solves the Newton systems by conjugate residuals on the normal equations, with no basis needed.
 * Factorizing turns the iterate into one weight per column and derives from these the
 * preconditioner diagonal and the residual scales. Solving forms the right-hand side, iterates for
 * y, and recovers x from it. The operator reads the solver's weight vector through a pointer, so a
 * solve uses the weights of the latest factorization.
 */
#include "vavo/interior_point/kkt_solver_diag.hpp"

#include <cmath>

#include "vavo/interior_point/conjugate_residuals.hpp"

namespace ipcx {

NormalMatrix::NormalMatrix(const Model& model) : model_(model) {}

// Forms the product column by column: the dot product of column j with rhs, times its weight, is
// scattered back into lhs. This avoids building AI W AI'. lhs must not share storage with rhs,
// which is still read while lhs is written.
void NormalMatrix::_Apply(const Vector& rhs, Vector& lhs, double* rhs_dot_lhs) {
  const Int m = model_.rows(), n = model_.cols();
  const SparseMatrix& AI = model_.AI();
  const Int* Ap = AI.colptr();
  const Int* Ai = AI.rowidx();
  const double* Ax = AI.values();
  Timer timer;
  if (W_) {
    for (Int i = 0; i < m; i++) lhs[i] = W_[n + i] * rhs[i];
    for (Int j = 0; j < n; j++) {
      double d = 0;
      for (Int p = Ap[j]; p < Ap[j + 1]; p++) d += rhs[Ai[p]] * Ax[p];
      d *= W_[j];
      for (Int p = Ap[j]; p < Ap[j + 1]; p++) lhs[Ai[p]] += d * Ax[p];
    }
  } else {
    lhs = 0.0;
    for (Int j = 0; j < n; j++) {
      double d = 0;
      for (Int p = Ap[j]; p < Ap[j + 1]; p++) d += rhs[Ai[p]] * Ax[p];
      for (Int p = Ap[j]; p < Ap[j + 1]; p++) lhs[Ai[p]] += d * Ax[p];
    }
  }
  if (rhs_dot_lhs) *rhs_dot_lhs = Dot(rhs, lhs);
  time_ += timer.Elapsed();
}

DiagonalPrecond::DiagonalPrecond(const Model& model) : model_(model), diagonal_(0.0, model.rows()) {}

// Entry i is the slack weight plus the sum of W[j] times the squared entries of row i. A slack
// weight of 1 and a single entry 2 with weight 3 give 1 + 3 * 4 = 13.
void DiagonalPrecond::Factorize(const double* W, Info*) {
  const Int m = model_.rows(), n = model_.cols();
  const SparseMatrix& AI = model_.AI();
  if (W) {
    for (Int i = 0; i < m; i++) diagonal_[i] = W[n + i];
    for (Int j = 0; j < n; j++)
      for (Int p = AI.begin(j); p < AI.end(j); p++) diagonal_[AI.index(p)] += W[j] * AI.value(p) * AI.value(p);
  } else {
    diagonal_ = 0.0;
    for (Int j = 0; j < n; j++)
      for (Int p = AI.begin(j); p < AI.end(j); p++) diagonal_[AI.index(p)] += AI.value(p) * AI.value(p);
  }
}

void DiagonalPrecond::_Apply(const Vector& rhs, Vector& lhs, double* rhs_dot_lhs) {
  Timer timer;
  const Int m = model_.rows();
  double d = 0;
  for (Int i = 0; i < m; i++) {
    lhs[i] = rhs[i] / diagonal_[i];
    d += lhs[i] * rhs[i];
  }
  if (rhs_dot_lhs) *rhs_dot_lhs = d;
  time_ += timer.Elapsed();
}

KKTSolverDiag::KKTSolverDiag(const Control& control, const Model& model)
    : control_(control),
      model_(model),
      normal_matrix_(model),
      precond_(model),
      W_(0.0, model.rows() + model.cols()),
      residual_scale_(0.0, model.rows()) {}

void KKTSolverDiag::_Factorize(Iterate* it, Info* info) {
  const Int m = model_.rows(), n = model_.cols();
  iter_ = 0;
  if (it) {
    double dmin = it->mu();
    for (Int j = 0; j < n + m; j++) {
      // For xl = 2, zl = 4 and no upper bound, d = 4 / 2 + 0 = 2 and the weight is 0.5. A zero d
      // gives an infinite weight, replaced below.
      const double d = it->zl(j) / it->xl(j) + it->zu(j) / it->xu(j);
      if (d != 0.0) dmin = std::min(dmin, d);
      W_[j] = 1.0 / d;
    }
    // Free and implied variables (infinite slacks, zero duals) get the largest weight.
    for (Int j = 0; j < n + m; j++)
      if (std::fabs(W_[j]) > kMaxFinite) W_[j] = 1.0 / dmin;
  } else {
    W_ = 1.0;
  }
  for (Int i = 0; i < m; i++) residual_scale_[i] = 1.0 / std::sqrt(W_[n + i]);
  // Only the pointer is stored, so W_ must keep its storage for as long as solves follow.
  normal_matrix_.Prepare(Data(W_));
  precond_.Factorize(Data(W_), info);
}

void KKTSolverDiag::_Solve(const Vector& a, const Vector& b, double tol, Vector& x, Vector& y, Info* info) {
  const Int m = model_.rows(), n = model_.cols();
  const SparseMatrix& AI = model_.AI();
  Vector rhs(-b);
  for (Int j = 0; j < n + m; j++) {
    const double temp = W_[j] * a[j];
    if (temp == 0.0) continue;
    for (Int p = AI.begin(j); p < AI.end(j); p++) rhs[AI.index(p)] += temp * AI.value(p);
  }
  // The iteration starts from zero, so values the caller left in y have no influence.
  y = 0.0;
  normal_matrix_.reset_time();
  precond_.reset_time();
  ConjugateResiduals cr(control_);
  cr.Solve(normal_matrix_, precond_, rhs, tol, Data(residual_scale_), maxiter_, y);
  info->errflag = cr.errflag();
  info->kktiter1 += cr.iter();
  info->time_cr1 += cr.time();
  info->time_cr1_AAt += normal_matrix_.time();
  info->time_cr1_pre += precond_.time();
  iter_ += cr.iter();
  // Slack columns form the identity, so each slack is b[i] minus the row's activity. AI x = b then
  // holds up to rounding even if y is inexact, and the remaining error falls on the slack
  // equations.
  for (Int i = 0; i < m; i++) x[n + i] = b[i];
  for (Int j = 0; j < n; j++) {
    double aty = 0;
    for (Int p = AI.begin(j); p < AI.end(j); p++) aty += AI.value(p) * y[AI.index(p)];
    x[j] = W_[j] * (a[j] - aty);
    for (Int p = AI.begin(j); p < AI.end(j); p++) x[n + AI.index(p)] -= x[j] * AI.value(p);
  }
}

}  // namespace ipcx
