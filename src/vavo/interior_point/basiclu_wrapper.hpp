#pragma once
// The basis factorization kept inside the sparse LU kernel: the wrapper owns the kernel's stores
// and its L, U and W arrays and grows them whenever the kernel asks.
#include <vector>

#include "vavo/interior_point/control.hpp"
#include "vavo/interior_point/lu_update.hpp"

namespace ipcx {

class BasicLu : public LuUpdate {
 public:
  BasicLu(const Control& control, Int dim);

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
  double _pivottol() const override;
  void _pivottol(double new_pivottol) override;

  void Reallocate();

  const Control& control_;
  std::vector<Int> istore_;
  std::vector<double> xstore_;  // as long as istore_, more than the kernel needs
  std::vector<Int> Li_, Ui_, Wi_;
  std::vector<double> Lx_, Ux_, Wx_;
  double fill_factor_ = 0;
};

}  // namespace ipcx
