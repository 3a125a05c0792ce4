// A fresh pair of stores: the tag, the default parameters, the dimension and a reset state.
#include "vavo/interior_point/sparse_lu/lu_internal.hpp"

namespace ipcx {

// Works in three steps: plain values into xstore, then lu_load to set up the views, then lu_reset
// through them.
void lu_initialize(Int m, Int* istore, double* xstore) {
  istore[0] = BASICLU_HASH;
  xstore[0] = BASICLU_HASH;
  // Totals that lu_reset does not touch start from these zeros.
  for (Int k = 1; k < 512; k++) xstore[k] = 0.0;
  // Capacities are 0 until the owner of L, U and W enters their sizes.
  xstore[BASICLU_L_CAPACITY] = 0;
  xstore[BASICLU_U_CAPACITY] = 0;
  xstore[BASICLU_W_CAPACITY] = 0;
  xstore[BASICLU_DROP_TOLERANCE] = 1e-20;
  xstore[BASICLU_ABS_PIVOT_TOLERANCE] = 1e-14;
  xstore[BASICLU_REL_PIVOT_TOLERANCE] = 0.1;
  xstore[BASICLU_SINGLETON_ORDER] = 1;
  xstore[BASICLU_SEARCH_LIMIT] = 3;
  xstore[BASICLU_LINE_PAD] = 4;
  xstore[BASICLU_LINE_STRETCH] = 0.3;
  xstore[BASICLU_COMPRESS_RATIO] = 0.5;
  xstore[BASICLU_SPARSE_RATIO] = 0.05;
  xstore[13] = 0;
  xstore[BASICLU_SEARCH_ROWS] = 1;
  xstore[BASICLU_DIM] = m;
  // Must be negative before lu_load, which then places the W capacity for the layout used during
  // factorization.
  xstore[BASICLU_NUPDATE] = -1;
  xstore[257] = -1;
  xstore[258] = -1;
  xstore[259] = -1;
  xstore[260] = -1;
  xstore[262] = 1;
  xstore[263] = 1;
  xstore[268] = 1.0;
  lu_state self;
  lu_load(&self, istore, xstore, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  lu_reset(&self);
  lu_save(&self, istore, xstore, BASICLU_OK);
}

}  // namespace ipcx
