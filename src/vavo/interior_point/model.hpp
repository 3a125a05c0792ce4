#pragma once
// The LP of the interior-point solver: the user's LP (negated free-above columns, power-of-two
// scaled) and its computational form
//     minimize c'x  subject to  AI*x = b,  lb <= x <= ub,
// with m rows, n structural columns and n+m variables, the last m columns of AI unit columns;
// possibly the dual of the user's LP. Read through const accessors by every other component.
#include <vector>

#include "vavo/interior_point/control.hpp"
#include "vavo/interior_point/sparse_matrix.hpp"

namespace ipcx {

class Model {
 public:
  Model() = default;

  // 0 or an error code (102-105); builds the whole model from empty.
  Int Load(const Control& control, Int num_constr, Int num_var, const Int* Ap, const Int* Ai, const double* Ax,
           const double* rhs, const char* constr_type, double offset, const double* obj, const double* lbuser,
           const double* ubuser);
  void clear();
  void GetInfo(Info* info) const;
  bool dorvinDualizationTest() const { return false; }

  Int rows() const { return num_rows_; }
  Int cols() const { return num_cols_; }
  const SparseMatrix& AI() const { return AI_; }
  const SparseMatrix& AIt() const { return AIt_; }
  const Vector& b() const { return b_; }
  const Vector& c() const { return c_; }
  const Vector& lb() const { return lb_; }
  const Vector& ub() const { return ub_; }
  double norm_c() const { return norm_c_; }
  double norm_bounds() const { return norm_bounds_; }
  bool dualized() const { return dualized_; }
  Int num_dense_cols() const { return num_dense_cols_; }
  Int dense_threshold() const { return dense_threshold_; }
  Int num_constr() const { return num_constr_; }
  Int num_var() const { return num_var_; }
  Int num_entries() const { return num_entries_; }
  double offset() const { return offset_; }

  // Starting points, user space -> computational form.
  void PresolveStartingPoint(const double* x_user, const double* slack_user, const double* y_user,
                             const double* z_user, Vector& x_solver, Vector& y_solver, Vector& z_solver) const;
  Int PresolveIPMStartingPoint(const double* x_user, const double* xl_user, const double* xu_user,
                               const double* slack_user, const double* y_user, const double* zl_user,
                               const double* zu_user, Vector& x_solver, Vector& xl_solver, Vector& xu_solver,
                               Vector& y_solver, Vector& zl_solver, Vector& zu_solver) const;
  // Solutions and bases, computational form -> user space; null outputs are skipped.
  void PostsolveInteriorSolution(const Vector& x_solver, const Vector& xl_solver, const Vector& xu_solver,
                                 const Vector& y_solver, const Vector& zl_solver, const Vector& zu_solver,
                                 double* x_user, double* xl_user, double* xu_user, double* slack_user, double* y_user,
                                 double* zl_user, double* zu_user) const;
  void PostsolveBasicSolution(const Vector& x_solver, const Vector& y_solver, const Vector& z_solver,
                              const std::vector<Int>& basic_status_solver, double* x_user, double* slack_user,
                              double* y_user, double* z_user) const;
  void PostsolveBasis(const std::vector<Int>& basic_status_solver, Int* cbasis, Int* vbasis) const;
  void EvaluateInteriorSolution(const Vector& x_solver, const Vector& xl_solver, const Vector& xu_solver,
                                const Vector& y_solver, const Vector& zl_solver, const Vector& zu_solver,
                                Info* info) const;
  void EvaluateBasicSolution(const Vector& x_solver, const Vector& y_solver, const Vector& z_solver,
                             const std::vector<Int>& basic_status_solver, Info* info) const;

  // Maps between the user space and the scaled space (in place).
  void ScalePoint(Vector& x, Vector& slack, Vector& y, Vector& z) const;
  void ScalePoint(Vector& x, Vector& xl, Vector& xu, Vector& slack, Vector& y, Vector& zl, Vector& zu) const;
  void ScaleBackBasicSolution(Vector& x, Vector& slack, Vector& y, Vector& z) const;
  void ScaleBackInteriorSolution(Vector& x, Vector& xl, Vector& xu, Vector& slack, Vector& y, Vector& zl,
                                 Vector& zu) const;
  void ScaleBackResiduals(Vector& rb, Vector& rc, Vector& rl, Vector& ru) const;
  void ScaleBackBasis(std::vector<Int>& cbasis, std::vector<Int>& vbasis) const;
  // Maps between the scaled space and the computational form.
  void DualizeBasicSolution(const Vector& x_user, const Vector& slack_user, const Vector& y_user,
                            const Vector& z_user, Vector& x_solver, Vector& y_solver, Vector& z_solver) const;
  void DualizeIPMStartingPoint(const Vector& x_user, const Vector& xl_user, const Vector& xu_user,
                               const Vector& slack_user, const Vector& y_user, const Vector& zl_user,
                               const Vector& zu_user, Vector& x_solver, Vector& xl_solver, Vector& xu_solver,
                               Vector& y_solver, Vector& zl_solver, Vector& zu_solver) const;
  void DualizeBackBasicSolution(const Vector& x_solver, const Vector& y_solver, const Vector& z_solver,
                                Vector& x_user, Vector& slack_user, Vector& y_user, Vector& z_user) const;
  void DualizeBackInteriorSolution(const Vector& x_solver, const Vector& xl_solver, const Vector& xu_solver,
                                   const Vector& y_solver, const Vector& zl_solver, const Vector& zu_solver,
                                   Vector& x_user, Vector& xl_user, Vector& xu_user, Vector& slack_user,
                                   Vector& y_user, Vector& zl_user, Vector& zu_user) const;
  void DualizeBackBasis(const std::vector<Int>& basic_status_solver, std::vector<Int>& cbasis_user,
                        std::vector<Int>& vbasis_user) const;
  void CorrectScaledBasicSolution(Vector& x, Vector& slack, Vector& y, Vector& z, const std::vector<Int> cbasis,
                                  const std::vector<Int> vbasis) const;
  // lhs += alpha*A_s*rhs, or alpha*A_s'*rhs when trans is 't' or 'T' (A_s the scaled user matrix).
  void MultiplyWithScaledMatrix(const Vector& rhs, double alpha, Vector& lhs, char trans) const;

 private:
  Int CopyInput(Int num_constr, Int num_var, const Int* Ap, const Int* Ai, const double* Ax, const double* rhs,
                const char* constr_type, double offset, const double* obj, const double* lbuser,
                const double* ubuser);
  void PrintCoefficientRange(const Control& control) const;
  void ScaleModel(const Control& control);
  void EquilibrateMatrix();
  void LoadPrimal();
  void LoadDual();
  void FindDenseColumns();
  void PrintPreprocessingLog(const Control& control) const;

  // User side (negated and scaled in place by ScaleModel).
  Int num_constr_ = 0;
  Int num_eq_constr_ = 0;
  Int num_var_ = 0;
  Int num_free_var_ = 0;
  Int num_entries_ = 0;
  std::vector<Int> boxed_cols_;
  std::vector<char> row_types_;
  double user_obj_norm_ = 0;
  double user_rhs_norm_ = 0;
  double offset_ = 0;
  Vector user_obj_;
  Vector user_rhs_;
  Vector user_lb_;
  Vector user_ub_;
  SparseMatrix user_matrix_;
  std::vector<Int> negated_vars_;
  Vector col_scale_;
  Vector row_scale_;
  // Computational form.
  bool dualized_ = false;
  Int num_rows_ = 0;
  Int num_cols_ = 0;
  SparseMatrix AI_;
  SparseMatrix AIt_;
  Vector b_;
  Vector c_;
  Vector lb_;
  Vector ub_;
  Int num_dense_cols_ = 0;
  Int dense_threshold_ = 0;
  double norm_c_ = 0;
  double norm_bounds_ = 0;
};

// Measures on a point of the computational form (0 for empty input).
double PrimalInfeasibility(const Model& model, const Vector& x);
double DualInfeasibility(const Model& model, const Vector& x, const Vector& z);
double PrimalResidual(const Model& model, const Vector& x);
double DualResidual(const Model& model, const Vector& y, const Vector& z);

}  // namespace ipcx
