// 1-norm and inf-norm of the factored matrix: B with its dependent columns replaced by unit columns.
#include <algorithm>
#include <cmath>

#include "vavo/interior_point/sparse_lu/lu_internal.hpp"

namespace ipcx {

// Gets both norms in one pass over the columns, collecting row sums in work1, whose old contents
// are lost. The pivot order and rank must already be final, since the first rank entries of
// pivot_col select the columns taken from B.
void lu_matrix_norm(lu_state* self, const Int* Bbegin, const Int* Bend, const Int* Bi, const double* Bx) {
  const Int m = self->m;
  const Int rank = self->rank;
  const Int* pivot_col = self->pivot_col;
  const Int* pivot_row = self->pivot_row;
  double* rowsum = self->work1;
  for (Int i = 0; i < m; i++) rowsum[i] = 0;
  double onenorm = 0;
  for (Int k = 0; k < rank; k++) {
    const Int j = pivot_col[k];
    double colsum = 0;
    for (Int p = Bbegin[j]; p < Bend[j]; p++) {
      colsum += std::fabs(Bx[p]);
      rowsum[Bi[p]] += std::fabs(Bx[p]);
    }
    onenorm = std::max(onenorm, colsum);
  }
  for (Int k = rank; k < m; k++) {
    // A unit column has its 1 in the unpivoted row; a row sum of 2.5 becomes 3.5.
    rowsum[pivot_row[k]] += 1.0;
    onenorm = std::max(onenorm, 1.0);
  }
  double infnorm = 0;
  for (Int i = 0; i < m; i++) infnorm = std::max(infnorm, rowsum[i]);
  self->matrix_norm_one = onenorm;
  self->matrix_norm_inf = infnorm;
}

}  // namespace ipcx
