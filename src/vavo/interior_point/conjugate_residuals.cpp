/*
 * Solves C x = rhs iteratively, improving lhs in place until the scaled residual is within the
 * tolerance. Both Solve variants keep the residual and the product C*p up to date by recurrence,
 * so a step needs one application of C, and the preconditioned one adds an application of P.
 * Errors end the loop with a code in errflag_, and lhs keeps the last iterate reached. Each call
 * resets errflag_, iter_ and time_, so they describe the latest solve.
 */
#include "vavo/interior_point/conjugate_residuals.hpp"

#include <cmath>

namespace ipcx {

namespace {
// With r = (2, -0.1) and scales (0.1, 30) the norm is max(0.2, 3) = 3. A non-null resscale must
// have an entry for each row.
double ResidualNorm(const Vector& r, const double* resscale) {
  if (!resscale) return Infnorm(r);
  double norm = 0;
  for (size_t i = 0; i < r.size(); i++) norm = std::max(norm, std::fabs(resscale[i] * r[i]));
  return norm;
}
std::string Sci(double v) { return Format(v, 0, 2, std::ios_base::scientific); }
}  // namespace

ConjugateResiduals::ConjugateResiduals(const Control& control) : control_(control) {}

void ConjugateResiduals::Solve(LinearOperator& C, const Vector& rhs, double tol, const double* resscale,
                               Int maxiter, Vector& lhs) {
  const Int m = static_cast<Int>(rhs.size());
  Timer timer;
  errflag_ = 0;
  iter_ = 0;
  time_ = 0;
  if (maxiter < 0) maxiter = m + 100;
  Vector r(m), p(m), Cr(m), Cp(m);
  // A zero starting point has residual rhs, which saves one application of C.
  if (Infnorm(lhs) == 0.0) {
    r = rhs;
  } else {
    C.Apply(lhs, r, nullptr);
    r = rhs - r;
  }
  double cdot = 0;
  C.Apply(r, Cr, &cdot);
  p = r;
  Cp = Cr;
  while (true) {
    const double resnorm = ResidualNorm(r, resscale);
    // Tested before the iteration limit, so reaching the tolerance on the last permitted step
    // still counts as success.
    if (resnorm <= tol) break;
    if (iter_ == maxiter) {
      control_.Debug(3, " CR method not converged in " + std::to_string(maxiter) + " iterations. residual = " +
                            Sci(resnorm) + ", tolerance = " + Sci(tol));
      errflag_ = IPCX_ERROR_cr_not_converged;
      break;
    }
    if (cdot <= 0.0) {
      errflag_ = IPCX_ERROR_cr_matrix_not_posdef;
      break;
    }
    // For C = diag(1, 2) and r = (1, 1), Cr is (1, 2), cdot is 3 and alpha is 3 / 5 = 0.6, which
    // leaves r = (0.4, -0.2). A zero Cp makes alpha infinite, and the next test stops before lhs
    // is touched.
    const double alpha = cdot / Dot(Cp, Cp);
    if (std::fabs(alpha) > kMaxFinite) {
      errflag_ = IPCX_ERROR_cr_step_not_finite;
      break;
    }
    lhs += alpha * p;
    r -= alpha * Cp;
    double cdotnew = 0;
    C.Apply(r, Cr, &cdotnew);
    const double beta = cdotnew / cdot;
    p = r + beta * p;
    // Gives C times the new p without applying C again; it must use the same beta as p.
    Cp = Cr + beta * Cp;
    cdot = cdotnew;
    iter_++;
    errflag_ = control_.InterruptCheck(-1);
    if (errflag_) break;
  }
  time_ = timer.Elapsed();
}

void ConjugateResiduals::Solve(LinearOperator& C, LinearOperator& P, const Vector& rhs, double tol,
                               const double* resscale, Int maxiter, Vector& lhs) {
  const Int m = static_cast<Int>(rhs.size());
  Timer timer;
  errflag_ = 0;
  iter_ = 0;
  time_ = 0;
  if (maxiter < 0) maxiter = m + 100;
  Vector r(m), s(m), p(m), Cs(m), Cp(m);
  if (Infnorm(lhs) == 0.0) {
    r = rhs;
  } else {
    C.Apply(lhs, r, nullptr);
    r = rhs - r;
  }
  double sigma = 0, cdot = 0;
  P.Apply(r, s, &sigma);
  C.Apply(s, Cs, &cdot);
  p = s;
  Cp = Cs;
  // Cs holds P*(C*p) during a step and C*s after it.
  while (true) {
    const double resnorm = ResidualNorm(r, resscale);
    if (resnorm <= tol) break;
    if (iter_ == maxiter) {
      control_.Debug(3, " PCR method not converged in " + std::to_string(maxiter) + " iterations. residual = " +
                            Sci(resnorm) + ", tolerance = " + Sci(tol));
      errflag_ = IPCX_ERROR_cr_not_converged;
      break;
    }
    if (cdot <= 0.0) {
      control_.Debug(3, " matrix in PCR method not posdef. cdot = " + Sci(cdot) + ", infnorm(sresidual) = " +
                            Sci(Infnorm(s)) + ", infnorm(residual) = " + Sci(Infnorm(r)));
      errflag_ = IPCX_ERROR_cr_matrix_not_posdef;
      break;
    }
    double gamma = 0;
    P.Apply(Cp, Cs, &gamma);
    if (gamma <= 0.0) {
      errflag_ = IPCX_ERROR_cr_precond_not_posdef;
      break;
    }
    const double alpha = cdot / gamma;
    if (std::fabs(alpha) > kMaxFinite) {
      errflag_ = IPCX_ERROR_cr_step_not_finite;
      break;
    }
    lhs += alpha * p;
    r -= alpha * Cp;
    // Keeps s equal to P*r without applying P to r. Cs must still hold P*(C*p) here, as the next
    // application of C overwrites it.
    s -= alpha * Cs;
    double cdotnew = 0;
    C.Apply(s, Cs, &cdotnew);
    const double beta = cdotnew / cdot;
    p = s + beta * p;
    Cp = Cs + beta * Cp;
    cdot = cdotnew;
    iter_++;
    // Every fifth step s is recomputed from r, which discards rounding error gathered by the
    // recurrence. The new sigma must be strictly below the one from the previous check, or the
    // solve stops.
    if (iter_ % 5 == 0) {
      double sigma_new = 0;
      P.Apply(r, s, &sigma_new);
      if (sigma_new >= sigma) {
        control_.Debug(3, " resnorm_precond_system old = " + Sci(sigma) + "     resnorm_precond_system new = " +
                              Sci(sigma_new));
        errflag_ = IPCX_ERROR_cr_residual_increased;
        break;
      }
      sigma = sigma_new;
    }
    errflag_ = control_.InterruptCheck(-1);
    if (errflag_) break;
  }
  time_ = timer.Elapsed();
}

}  // namespace ipcx
