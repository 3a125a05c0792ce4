#pragma once
// A factorization of the basis matrix B (dim fixed at construction) that is solved with and updated
// by column replacements. An exchange at basis position p with entering column a_q: one
// FtranForUpdate with a_q and one BtranForUpdate with p, in either order, then Update with the
// pivot (entry p of B^-1 a_q).
#include <valarray>
#include <vector>

#include "vavo/interior_point/indexed_vector.hpp"
#include "vavo/interior_point/sparse_matrix.hpp"

namespace ipcx {

class LuUpdate {
 public:
  virtual ~LuUpdate() = default;

  // Bit set: 1 the factorization is judged unstable, 2 B was singular and columns were replaced,
  // 4 the run's time limit stopped it: no factors until the next Factorize (the kernel's own update).
  Int Factorize(const Int* Bbegin, const Int* Bend, const Int* Bi, const double* Bx, bool strict_abs_pivottol) {
    updates_ = 0;
    return _Factorize(Bbegin, Bend, Bi, Bx, strict_abs_pivottol);
  }
  void GetFactors(SparseMatrix* L, SparseMatrix* U, Int* rowperm, Int* colperm, std::vector<Int>* dependent_cols) {
    _GetFactors(L, U, rowperm, colperm, dependent_cols);
  }
  // lhs = B^-1 rhs, or B^-T rhs when trans is 'T' or 't'.
  void SolveDense(const Vector& rhs, Vector& lhs, char trans) { _SolveDense(rhs, lhs, trans); }
  void FtranForUpdate(Int nz, const Int* bi, const double* bx) { _FtranForUpdate(nz, bi, bx); }
  void FtranForUpdate(Int nz, const Int* bi, const double* bx, IndexedVector& lhs) { _FtranForUpdate(nz, bi, bx, lhs); }
  void BtranForUpdate(Int p) { _BtranForUpdate(p); }
  void BtranForUpdate(Int p, IndexedVector& lhs) { _BtranForUpdate(p, lhs); }
  // 0 done; 1 done but the new diagonal disagrees with the pivot; -1 singular or refused.
  Int Update(double pivot) {
    updates_++;
    return _Update(pivot);
  }
  bool NeedFreszErevorization() { return _NeedFreszErevorization(); }
  double fill_factor() const { return _fill_factor(); }
  double pivottol() const { return _pivottol(); }
  void pivottol(double new_pivottol) { _pivottol(new_pivottol); }
  Int updates() const { return updates_; }

 protected:
  virtual Int _Factorize(const Int* Bbegin, const Int* Bend, const Int* Bi, const double* Bx,
                         bool strict_abs_pivottol) = 0;
  virtual void _GetFactors(SparseMatrix* L, SparseMatrix* U, Int* rowperm, Int* colperm,
                           std::vector<Int>* dependent_cols) = 0;
  virtual void _SolveDense(const Vector& rhs, Vector& lhs, char trans) = 0;
  virtual void _FtranForUpdate(Int nz, const Int* bi, const double* bx) = 0;
  virtual void _FtranForUpdate(Int nz, const Int* bi, const double* bx, IndexedVector& lhs) = 0;
  virtual void _BtranForUpdate(Int p) = 0;
  virtual void _BtranForUpdate(Int p, IndexedVector& lhs) = 0;
  virtual Int _Update(double pivot) = 0;
  virtual bool _NeedFreszErevorization() = 0;
  virtual double _fill_factor() const = 0;
  virtual double _pivottol() const = 0;
  virtual void _pivottol(double new_pivottol) = 0;

 private:
  Int updates_ = 0;
};

}  // namespace ipcx
