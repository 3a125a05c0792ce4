/*
 * Checks its arguments, then has lu_initialize fill both stores; m = 0 is rejected.
 */
#include "vavo/interior_point/sparse_lu/lu_internal.hpp"

namespace ipcx {

Int basiclu_initialize(Int m, Int* istore, double* xstore) {
  if (!istore || !xstore) return BASICLU_ERROR_argument_missing;
  if (m <= 0) return BASICLU_ERROR_invalid_argument;
  lu_initialize(m, istore, xstore);
  return BASICLU_OK;
}

}  // namespace ipcx
