// The nonzero pattern of a triangular solve: every node reachable from the right-hand side.
#include "vavo/interior_point/sparse_lu/lu_internal.hpp"

namespace ipcx {

Int lu_solve_symbolic(Int m, const Int* begin, const Int* end, const Int* index, Int nrhs, const Int* irhs, Int* xi,
                      Int* pstack, Int* marked, Int M) {
  Int top = m;
  for (Int n = 0; n < nrhs; n++)
    if (marked[irhs[n]] != M) top = lu_dfs(irhs[n], begin, end, index, top, xi, pstack, marked, M);
  return top;
}

}  // namespace ipcx
