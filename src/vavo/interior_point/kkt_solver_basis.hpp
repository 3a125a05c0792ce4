#pragma once
// The KKT solver of the main interior-point phase: normal equations preconditioned by a basis,
// solved by conjugate residuals on I + B~^-1 N~ N~' B~^-T (B~, N~ the column-scaled basic and
// nonbasic parts). Its factorization drops variables that reached a bound or whose dual vanished
// and improves the basis by the maxvolume method.
#include <vector>

#include "vavo/interior_point/basis.hpp"
#include "vavo/interior_point/kkt_solver.hpp"
#include "vavo/interior_point/linear_operator.hpp"

namespace ipcx {

class SplittedNormalMatrix : public LinearOperator {
 public:
  explicit SplittedNormalMatrix(const Model& model);
  void Prepare(const Basis& basis, const double* colscale);
  const Int* colperm() const { return colperm_.data(); }
  double time_B() const { return time_B_; }
  double time_Bt() const { return time_Bt_; }
  double time_NNt() const { return time_NNt_; }
  void reset_time() { time_B_ = time_Bt_ = time_NNt_ = 0; }

 private:
  void _Apply(const Vector& rhs, Vector& lhs, double* rhs_dot_lhs) override;

  const Model& model_;
  SparseMatrix L_, U_, N_;
  std::vector<Int> free_positions_;
  std::vector<Int> colperm_;
  std::vector<Int> rowperm_inv_;
  Vector work_;
  double time_B_ = 0, time_Bt_ = 0, time_NNt_ = 0;
};

class KKTSolverBasis : public KKTSolver {
 public:
  KKTSolverBasis(const Control& control, Basis& basis);

 private:
  void _Factorize(Iterate* it, Info* info) override;
  void _Solve(const Vector& a, const Vector& b, double tol, Vector& x, Vector& y, Info* info) override;
  Int _iter() const override { return iter_; }
  Int _basis_changes() const override { return basis_changes_; }
  const Basis* _basis() const override { return &basis_; }

  void DropPrimal(Iterate* it, Info* info);
  void DropDual(Iterate* it, Info* info);

  const Control& control_;
  const Model& model_;
  Basis& basis_;
  SplittedNormalMatrix splitted_normal_matrix_;
  Vector colscale_;
  Int maxiter_ = -1;
  Int iter_ = 0;
  Int basis_changes_ = 0;
};

}  // namespace ipcx
