#pragma once
// Forrest-Tomlin update over a fresh factorization: every column replacement appends one column to
// U (the spike) and one row eta to R, and moves the replaced position to the end of an extended
// position space instead of permuting U. At most kMaxUpdates updates between factorizations.
//
// Position space after k updates: 0..dim+k-1. Positions 0..dim-1 are the pivots of the last
// factorization; update k retires position replaced[k] (its U column keeps a unit diagonal and
// zero off-diagonals) and creates position dim+k.
#include <memory>
#include <vector>

#include "vavo/interior_point/control.hpp"
#include "vavo/interior_point/lu_factorization.hpp"
#include "vavo/interior_point/lu_update.hpp"

namespace ipcx {

class ForrestTomlin : public LuUpdate {
 public:
  static constexpr Int kMaxUpdates = 5000;

  ForrestTomlin(const Control& control, Int dim, std::unique_ptr<LuFactorization>& lu);

 private:
  Int _Factorize(const Int* Bbegin, const Int* Bend, const Int* Bi, const double* Bx,
                 bool strict_abs_pivottol) override;
  void _GetFactors(SparseMatrix* L, SparseMatrix* U, Int* rowperm, Int* colperm,
                   std::vector<Int>* dependent_cols) override;
  void _SolveDense(const Vector& rhs, Vector& lhs, char trans) override;
  void _FtranForUpdate(Int nz, const Int* bi, const double* bx) override;
  void _FtranForUpdate(Int nz, const Int* bi, const double* bx, IndexedVector& lhs) override;
  void _BtranForUpdate(Int p) override;
  void _BtranForUpdate(Int p, IndexedVector& lhs) override;
  Int _Update(double pivot) override;
  bool _NeedFreszErevorization() override;
  double _fill_factor() const override { return fill_factor_; }
  double _pivottol() const override { return pivottol_; }
  void _pivottol(double new_pivottol) override { pivottol_ = new_pivottol; }

  void SolvePermuted(Vector& x, char trans);
  void ComputeSpike(Int nz, const Int* bi, const double* bx);
  void ComputeEta(Int p);
  Int num_updates() const { return static_cast<Int>(replaced_.size()); }

  const Control& control_;
  const Int dim_;
  std::unique_ptr<LuFactorization> lu_;
  std::vector<Int> rowperm_, colperm_;
  std::vector<Int> rowperm_inv_, colperm_inv_;
  std::vector<Int> dependent_cols_;
  SparseMatrix L_, U_, R_;  // U's queue holds the pending spike, R's the pending row eta
  std::vector<Int> replaced_;
  Int replace_next_ = -1;
  double fill_factor_ = 0;
  double pivottol_ = 0.1;
  Vector work_;  // dim + kMaxUpdates entries in position space
};

}  // namespace ipcx
