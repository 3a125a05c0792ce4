#pragma once
// The Newton systems of the interior-point iteration: for weights W chosen from an iterate,
//     W^-1 x_j + a_j'y = a_j for every column j,   AI x = b.
// Factorize once per iterate, then Solve for any number of right-hand sides.
#include "vavo/interior_point/iterate.hpp"

namespace ipcx {

class Basis;

class KKTSolver {
 public:
  virtual ~KKTSolver() = default;
  // it may be null: weights independent of any iterate. Errors go to info->errflag.
  void Factorize(Iterate* it, Info* info);
  void Solve(const Vector& a, const Vector& b, double tol, Vector& x, Vector& y, Info* info);
  Int iter() const { return _iter(); }
  Int basis_changes() const { return _basis_changes(); }
  const Basis* basis() const { return _basis(); }

 protected:
  virtual void _Factorize(Iterate* it, Info* info) = 0;
  virtual void _Solve(const Vector& a, const Vector& b, double tol, Vector& x, Vector& y, Info* info) = 0;
  virtual Int _iter() const = 0;
  virtual Int _basis_changes() const { return 0; }
  virtual const Basis* _basis() const { return nullptr; }
};

}  // namespace ipcx
