#pragma once
// A symmetric operator applied by the conjugate residual method.
#include "vavo/interior_point/utils.hpp"

namespace ipcx {

class LinearOperator {
 public:
  virtual ~LinearOperator() = default;
  // lhs (already of the operator's dimension) = operator * rhs; rhs_dot_lhs (if given) = rhs'lhs.
  void Apply(const Vector& rhs, Vector& lhs, double* rhs_dot_lhs) { _Apply(rhs, lhs, rhs_dot_lhs); }

 protected:
  virtual void _Apply(const Vector& rhs, Vector& lhs, double* rhs_dot_lhs) = 0;
};

}  // namespace ipcx
