// Condition estimates of the triangular factors.
#include <algorithm>
#include <cmath>

#include "vavo/interior_point/sparse_lu/lu_internal.hpp"

namespace ipcx {

// The result is the one-norm of the triangular matrix times an estimate for its inverse. Each
// column list ends at a negative index; a null pivot means a unit diagonal. work is overwritten.
double lu_condest(Int m, const Int* Ubegin, const Int* Ui, const double* Ux, const double* pivot, const Int* perm,
                  int upper, double* work, double* norm, double* norminv) {
  double Unorm = 0;
  for (Int j = 0; j < m; j++) {
    double colsum = pivot ? std::fabs(pivot[j]) : 1.0;
    for (Int p = Ubegin[j]; Ui[p] >= 0; p++) colsum += std::fabs(Ux[p]);
    Unorm = std::max(Unorm, colsum);
  }
  const double Uinvnorm = lu_normest(m, Ubegin, Ui, Ux, pivot, perm, upper, work);
  if (norm) *norm = Unorm;
  if (norminv) *norminv = Uinvnorm;
  return Unorm * Uinvnorm;
}

double lu_normest(Int m, const Int* Ubegin, const Int* Ui, const double* Ux, const double* pivot, const Int* perm,
                  int upper, double* work) {
  // Solve T'x = b with the signs of b chosen to enlarge x.
  double x1norm = 0, xinfnorm = 0;
  const Int kbeg = upper ? 0 : m - 1;
  const Int kend = upper ? m : -1;
  const Int kinc = upper ? 1 : -1;
  // Column j of T is row j of T', so x[j] needs the entries of x already computed: forward for
  // upper, backward for lower.
  for (Int k = kbeg; k != kend; k += kinc) {
    const Int j = perm ? perm[k] : k;
    double temp = 0;
    for (Int p = Ubegin[j]; Ui[p] >= 0; p++) temp -= work[Ui[p]] * Ux[p];
    // The sign follows temp so that its size grows by 1: -2 becomes -3, and 0 becomes 1.
    temp += temp >= 0 ? 1.0 : -1.0;
    if (pivot) temp /= pivot[j];
    work[j] = temp;
    x1norm += std::fabs(temp);
    xinfnorm = std::max(xinfnorm, std::fabs(temp));
  }
  // Solve T y = x.
  double y1norm = 0;
  // Runs in the opposite order, for example 2, 1, 0 for upper and m = 3.
  for (Int k = kend - kinc; k != kbeg - kinc; k -= kinc) {
    const Int j = perm ? perm[k] : k;
    if (pivot) work[j] /= pivot[j];
    const double temp = work[j];
    for (Int p = Ubegin[j]; Ui[p] >= 0; p++) work[Ui[p]] -= temp * Ux[p];
    y1norm += std::fabs(temp);
  }
  // Both values are lower bounds for the one-norm of the inverse, so the larger is the better
  // estimate.
  return std::max(y1norm / x1norm, xinfnorm);
}

}  // namespace ipcx
