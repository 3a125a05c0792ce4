/*
 * Solves with a dense right-hand side: the stores are loaded into a local record, the arguments
 * checked, and the record saved with the status. A failed load returns without saving. A negative
 * update_count, as lu_reset leaves it, is an invalid call.
 */
#include "vavo/interior_point/sparse_lu/lu_internal.hpp"

namespace ipcx {

Int basiclu_solve_dense(Int* istore, double* xstore, Int* Li, double* Lx, Int* Ui, double* Ux, Int* Wi, double* Wx,
                        const double* rhs, double* lhs, char trans) {
  lu_state self;
  const Int status = lu_load(&self, istore, xstore, Li, Lx, Ui, Ux, Wi, Wx);
  if (status != BASICLU_OK) return status;
  if (!Li || !Lx || !Ui || !Ux || !Wi || !Wx || !rhs || !lhs)
    return lu_save(&self, istore, xstore, BASICLU_ERROR_argument_missing);
  if (self.update_count < 0) return lu_save(&self, istore, xstore, BASICLU_ERROR_invalid_call);
  lu_solve_dense(&self, rhs, lhs, trans);
  return lu_save(&self, istore, xstore, BASICLU_OK);
}

}  // namespace ipcx
