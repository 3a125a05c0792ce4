#pragma once
// A basis of the computational form: m of the n+m variables whose columns of AI form a nonsingular
// matrix B, with an LU factorization that updates follow after each exchange.
//
// Variable map: -2 nonbasic fixed, -1 nonbasic, p basic at position p, m+p basic free at position
// p. Fixed and free marks only steer which variables the pivoting routines may move.
#include <memory>
#include <vector>

#include "vavo/interior_point/indexed_vector.hpp"
#include "vavo/interior_point/lu_update.hpp"
#include "vavo/interior_point/model.hpp"

namespace ipcx {

class Basis {
 public:
  enum BasicStatus { NONBASIC_FIXED = -2, NONBASIC = -1, BASIC = 0, BASIC_FREE = 1 };

  Basis(const Control& control, const Model& model);
  Basis(const Basis&) = delete;
  Basis& operator=(const Basis&) = delete;

  Int operator[](Int p) const { return basis_[p]; }
  Int map2basis(Int j) const { return map2basis_[j]; }
  Int PositionOf(Int j) const {
    const Int m = model_.rows();
    const Int p = map2basis_[j];
    return p < 0 ? -1 : p >= m ? p - m : p;
  }
  bool IsBasic(Int j) const { return map2basis_[j] >= 0; }
  bool IsNonbasic(Int j) const { return map2basis_[j] < 0; }
  bool StatusIsBasicFree(Int j) const { return map2basis_[j] >= model_.rows(); }
  bool StatusIsNonbasicFixed(Int j) const { return map2basis_[j] == -2; }
  const std::vector<Int>& basis() const { return basis_; }
  const Model& model() const { return model_; }

  // Status codes per variable: 0 basic, 1 basic free, -1 nonbasic, -2 nonbasic fixed.
  Int Load(const Int* basic_status);
  Int SetToSlackBasis();
  // 0, IPCX_ERROR_basis_singular, or IPCX_ERROR_time_limit when the run's limit stopped the LU
  // kernel: the basis is then the slack basis, factorized (a unit matrix has nothing to stop), so
  // whoever holds it can still solve with it while the run ends.
  Int Factorize();
  bool FactorizationIsFresh() const { return factorization_is_fresh_; }
  void GetLuFactors(SparseMatrix* L, SparseMatrix* U, Int* rowperm, Int* colperm) const;
  void SolveDense(const Vector& rhs, Vector& lhs, char trans) const;
  void SolveForUpdate(Int j, IndexedVector& lhs);
  void SolveForUpdate(Int j);
  void TableauRow(Int jb, IndexedVector& btran, IndexedVector& row, bool ignore_fixed = false);
  Int ExchangeIfStable(Int jb, Int jn, double tableau_entry, int sys, bool* exchanged);
  // 0 or IPCX_ERROR_time_limit, which leaves the slack basis as Factorize does.
  Int CraszErevorize(Int* num_dropped);
  Int CrashExchange(Int jb, Int jn, double tableau_entry, int sys, Int* num_dropped);
  void ComputeBasicSolution(Vector& x, Vector& y, Vector& z) const;
  double MinSingularValue() const;
  void SymbolicInvert(Int* rowcounts, Int* colcounts) const;
  double DensityInverse() const;
  void FixNonbasicVariable(Int j);
  void FreeBasicVariable(Int j);
  void UnfixVariables();
  void UnfreeVariables();
  // A factorization the time limit stops ends it with IPCX_ERROR_time_limit in errflag.
  void Repair(Info* info);
  Int AdaptToSingularFactorization();
  bool TightenLuPivotTol();

  // Starting basis from weights (0: should be nonbasic, infinite: should be basic).
  void ConstructBasisFromWeights(const double* colscale, Info* info);
  // 0 or IPCX_ERROR_time_limit (the slack basis then).
  Int CrashBasis(const double* colweights);
  void PivotFreeVariablesIntoBasis(const double* colweights, Info* info);
  void PivotFixedVariablesOutOfBasis(const double* colweights, Info* info);

  Int factorizations() const { return num_factorizations_; }
  Int updates_total() const { return num_updates_; }
  double frac_ftran_sparse() const { return 1.0 * num_ftran_sparse_ / num_ftran_; }
  double frac_btran_sparse() const { return 1.0 * num_btran_sparse_ / num_btran_; }
  double time_factorize() const { return time_factorize_; }
  double time_ftran() const { return time_ftran_; }
  double time_btran() const { return time_btran_; }
  double time_update() const { return time_update_; }
  double mean_fill() const;
  double max_fill() const;
  void reportBasisData() const;

 private:
  void SetSlackBasisStatuses();

  const Control& control_;
  const Model& model_;
  std::vector<Int> basis_;
  std::vector<Int> map2basis_;
  mutable std::unique_ptr<LuUpdate> lu_;
  bool factorization_is_fresh_ = false;
  Int num_factorizations_ = 0;
  Int num_updates_ = 0;
  Int num_ftran_ = 0, num_btran_ = 0;
  Int num_ftran_sparse_ = 0, num_btran_sparse_ = 0;
  double time_ftran_ = 0, time_btran_ = 0, time_update_ = 0, time_factorize_ = 0;
  std::vector<double> fill_factors_;
  double sum_ftran_density_ = 0, sum_btran_density_ = 0;
};

// Entry p is x[variable at basis position p].
Vector CopyBasic(const Vector& x, const Basis& basis);

}  // namespace ipcx
