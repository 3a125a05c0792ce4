/*
 * Solves with a sparse right-hand side and returns the result as a count, an index list and
 * values. Arguments are checked after the stores are loaded, so that a rejection is recorded in
 * the status slot too.
 */
#include "vavo/interior_point/sparse_lu/lu_internal.hpp"

namespace ipcx {

Int basiclu_solve_sparse(Int* istore, double* xstore, Int* Li, double* Lx, Int* Ui, double* Ux, Int* Wi,
                         double* Wx, Int nzrhs, const Int* irhs, const double* xrhs, Int* p_nzlhs, Int* ilhs,
                         double* lhs, char trans) {
  lu_state self;
  const Int status = lu_load(&self, istore, xstore, Li, Lx, Ui, Ux, Wi, Wx);
  if (status != BASICLU_OK) return status;
  if (!Li || !Lx || !Ui || !Ux || !Wi || !Wx || !irhs || !xrhs || !p_nzlhs || !ilhs || !lhs)
    return lu_save(&self, istore, xstore, BASICLU_ERROR_argument_missing);
  if (self.update_count < 0) return lu_save(&self, istore, xstore, BASICLU_ERROR_invalid_call);
  // The count is bounded before the loop reads irhs, and each index must lie in [0, m) before the
  // kernel uses it.
  if (nzrhs < 0 || nzrhs > self.m) return lu_save(&self, istore, xstore, BASICLU_ERROR_invalid_argument);
  for (Int n = 0; n < nzrhs; n++)
    if (irhs[n] < 0 || irhs[n] >= self.m) return lu_save(&self, istore, xstore, BASICLU_ERROR_invalid_argument);
  lu_solve_sparse(&self, nzrhs, irhs, xrhs, p_nzlhs, ilhs, lhs, trans);
  return lu_save(&self, istore, xstore, BASICLU_OK);
}

}  // namespace ipcx
