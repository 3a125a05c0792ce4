#pragma once
// The KKT solver of the starting point and the initial interior-point phase: the normal equations
// (AI W AI')y = AI W a - b by conjugate residuals, preconditioned with their diagonal.
#include "vavo/interior_point/kkt_solver.hpp"
#include "vavo/interior_point/linear_operator.hpp"

namespace ipcx {

// AI*W*AI' (without weights: A*A', the slack part left out).
class NormalMatrix : public LinearOperator {
 public:
  explicit NormalMatrix(const Model& model);
  void Prepare(const double* W) { W_ = W; }
  double time() const { return time_; }
  void reset_time() { time_ = 0; }

 private:
  void _Apply(const Vector& rhs, Vector& lhs, double* rhs_dot_lhs) override;
  const Model& model_;
  const double* W_ = nullptr;  // n+m weights, not owned
  double time_ = 0;
};

// The inverse of the diagonal of AI*W*AI'.
class DiagonalPrecond : public LinearOperator {
 public:
  explicit DiagonalPrecond(const Model& model);
  void Factorize(const double* W, Info* info);
  double time() const { return time_; }
  void reset_time() { time_ = 0; }

 private:
  void _Apply(const Vector& rhs, Vector& lhs, double* rhs_dot_lhs) override;
  const Model& model_;
  Vector diagonal_;
  double time_ = 0;
};

class KKTSolverDiag : public KKTSolver {
 public:
  KKTSolverDiag(const Control& control, const Model& model);
  KKTSolverDiag(const KKTSolverDiag&) = delete;
  KKTSolverDiag& operator=(const KKTSolverDiag&) = delete;
  Int maxiter() const { return maxiter_; }
  void maxiter(Int value) { maxiter_ = value; }

 private:
  void _Factorize(Iterate* it, Info* info) override;
  void _Solve(const Vector& a, const Vector& b, double tol, Vector& x, Vector& y, Info* info) override;
  Int _iter() const override { return iter_; }

  const Control& control_;
  const Model& model_;
  NormalMatrix normal_matrix_;
  DiagonalPrecond precond_;
  Vector W_;
  Vector residual_scale_;
  Int maxiter_ = -1;
  Int iter_ = 0;
};

}  // namespace ipcx
