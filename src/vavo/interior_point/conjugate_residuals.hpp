#pragma once
// Conjugate residual method for C x = rhs with a symmetric positive definite operator C, plain or
// with a symmetric positive definite preconditioner P.
#include "vavo/interior_point/control.hpp"
#include "vavo/interior_point/linear_operator.hpp"

namespace ipcx {

class ConjugateResiduals {
 public:
  explicit ConjugateResiduals(const Control& control);

  // lhs is the starting point on entry. A negative maxiter means m + 100. The residual norm is
  // max_i |residual_scale_i r_i| (or |r|_inf without resscale).
  void Solve(LinearOperator& C, const Vector& rhs, double tol, const double* resscale, Int maxiter, Vector& lhs);
  void Solve(LinearOperator& C, LinearOperator& P, const Vector& rhs, double tol, const double* resscale,
             Int maxiter, Vector& lhs);

  Int errflag() const { return errflag_; }
  Int iter() const { return iter_; }
  double time() const { return time_; }

 private:
  const Control& control_;
  Int errflag_ = 0;
  Int iter_ = 0;
  double time_ = 0;
};

}  // namespace ipcx
