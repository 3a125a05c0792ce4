/*
 * Applies a prepared column replacement to the factors, between a load and a save of the stores.
 * The spike and the row eta must both be pending: spike_state and eta_column are -1 after a reset,
 * which makes the call invalid.
 */
#include "vavo/interior_point/sparse_lu/lu_internal.hpp"

namespace ipcx {

Int basiclu_update(Int* istore, double* xstore, Int* Li, double* Lx, Int* Ui, double* Ux, Int* Wi, double* Wx,
                   double xtbl) {
  lu_state self;
  Int status = lu_load(&self, istore, xstore, Li, Lx, Ui, Ux, Wi, Wx);
  if (status != BASICLU_OK) return status;
  if (!Li || !Lx || !Ui || !Ux || !Wi || !Wx) return lu_save(&self, istore, xstore, BASICLU_ERROR_argument_missing);
  if (self.update_count < 0 || self.spike_state < 0 || self.eta_column < 0)
    return lu_save(&self, istore, xstore, BASICLU_ERROR_invalid_call);
  status = lu_update(&self, xtbl);
  return lu_save(&self, istore, xstore, status);
}

}  // namespace ipcx
