/*
 * Runs the solve that prepares a column replacement, between a load of the stores and a save that
 * also records errors found after loading. Its status, including a request for memory, is passed
 * on to the caller.
 */
#include "vavo/interior_point/sparse_lu/lu_internal.hpp"

namespace ipcx {

Int basiclu_solve_for_update(Int* istore, double* xstore, Int* Li, double* Lx, Int* Ui, double* Ux, Int* Wi,
                             double* Wx, Int nzrhs, const Int* irhs, const double* xrhs, Int* p_nzlhs, Int* ilhs,
                             double* lhs, char trans) {
  lu_state self;
  Int status = lu_load(&self, istore, xstore, Li, Lx, Ui, Ux, Wi, Wx);
  if (status != BASICLU_OK) return status;
  // Setting bit 0x20 turns 'T' (0x54) into 't' (0x74), so both cases are accepted.
  const bool transposed = (trans | 0x20) == 't';
  if (!Li || !Lx || !Ui || !Ux || !Wi || !Wx || !irhs || (!xrhs && !transposed))
    return lu_save(&self, istore, xstore, BASICLU_ERROR_argument_missing);
  if (self.update_count < 0) return lu_save(&self, istore, xstore, BASICLU_ERROR_invalid_call);
  // eta_begin has m + 1 entries, enough to delimit m row etas and no more.
  if (self.row_etas == self.m) return lu_save(&self, istore, xstore, BASICLU_ERROR_maximum_updates);
  // The transposed solve has just irhs[0] checked; nzrhs is not tested and xrhs may be null.
  if (transposed) {
    if (irhs[0] < 0 || irhs[0] >= self.m) return lu_save(&self, istore, xstore, BASICLU_ERROR_invalid_argument);
  } else {
    if (nzrhs < 0 || nzrhs > self.m) return lu_save(&self, istore, xstore, BASICLU_ERROR_invalid_argument);
    for (Int n = 0; n < nzrhs; n++)
      if (irhs[n] < 0 || irhs[n] >= self.m) return lu_save(&self, istore, xstore, BASICLU_ERROR_invalid_argument);
  }
  status = lu_solve_for_update(&self, nzrhs, irhs, xrhs, p_nzlhs, ilhs, lhs, trans);
  return lu_save(&self, istore, xstore, status);
}

}  // namespace ipcx
