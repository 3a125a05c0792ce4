// The numeric phase of a sparse triangular solve over a symbolic pattern in topological order.
#include <cmath>

#include "vavo/interior_point/sparse_lu/lu_internal.hpp"

namespace ipcx {

// Nodes must come in topological order, so that each x is final when read. With pivot 2, lhs 6 and
// an entry of 0.5, x is 3 and the target falls by 1.5. A null end means lists closed by a negative
// index, a null pivot a unit diagonal.
Int lu_solve_triangular(Int nz_symb, const Int* pattern_symb, const Int* begin, const Int* end, const Int* index,
                        const double* value, const double* pivot, double droptol, double* lhs, Int* pattern,
                        double* work_count) {
  Int nz = 0;
  double work = 0;
  for (Int n = 0; n < nz_symb; n++) {
    const Int i = pattern_symb[n];
    double x = lhs[i];
    if (x == 0.0) continue;
    if (pivot) {
      x /= pivot[i];
      lhs[i] = x;
    }
    if (end) {
      for (Int p = begin[i]; p < end[i]; p++) lhs[index[p]] -= x * value[p];
      work += end[i] - begin[i];
    } else {
      Int p = begin[i];
      for (; index[p] >= 0; p++) lhs[index[p]] -= x * value[p];
      work += p - begin[i];
    }
    // Small values are dropped only after their updates were applied, and work includes those
    // updates.
    if (std::fabs(x) > droptol)
      pattern[nz++] = i;
    else
      lhs[i] = 0.0;
  }
  *work_count += work;
  return nz;
}

}  // namespace ipcx
