/*
 * Factorizes a basis matrix with the BasicLU kernel and measures how well the factors reproduce
 * it. The public Factorize calls the virtual kernel step first and then StabilityEstimate on its
 * output, so stability() belongs to the latest factorization. A singular matrix is not an error:
 * unit columns stand in for the dependent ones, and the estimate builds the same repaired matrix.
 */
#include "vavo/interior_point/lu_factorization.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "vavo/interior_point/sparse_lu/basiclu.hpp"

namespace ipcx {

void LuFactorization::Factorize(Int dim, const Int* Bbegin, const Int* Bend, const Int* Bi, const double* Bx,
                                double pivottol, bool strict_abs_pivottol, SparseMatrix* L, SparseMatrix* U,
                                std::vector<Int>* rowperm, std::vector<Int>* colperm,
                                std::vector<Int>* dependent_cols) {
  _Factorize(dim, Bbegin, Bend, Bi, Bx, pivottol, strict_abs_pivottol, L, U, rowperm, colperm, dependent_cols);
  stability_ = StabilityEstimate(Bbegin, Bend, Bi, Bx, *L, *U, *rowperm, *colperm, *dependent_cols);
}

namespace {
// The kernel's object freed on every way out, exceptions included.
struct KernelObject {
  basiclu_object obj;
  ~KernelObject() { basiclu_obj_free(&obj); }
};
}  // namespace

void BasicLuKernel::_Factorize(Int dim, const Int* Bbegin, const Int* Bend, const Int* Bi, const double* Bx,
                               double pivottol, bool strict_abs_pivottol, SparseMatrix* L, SparseMatrix* U,
                               std::vector<Int>* rowperm, std::vector<Int>* colperm,
                               std::vector<Int>* dependent_cols) {
  KernelObject kernel;
  if (basiclu_obj_initialize(&kernel.obj, dim) != BASICLU_OK) throw std::logic_error("basiclu_obj_initialize failed");
  kernel.obj.xstore[BASICLU_REL_PIVOT_TOLERANCE] = pivottol;
  // The absolute tolerance is raised only on request; otherwise the kernel's default stays.
  if (strict_abs_pivottol) kernel.obj.xstore[BASICLU_ABS_PIVOT_TOLERANCE] = 0.001;
  const Int status = basiclu_obj_factorize(&kernel.obj, Bbegin, Bend, Bi, Bx);
  if (status != BASICLU_OK && status != BASICLU_WARNING_singular_matrix)
    throw std::logic_error("basiclu_obj_factorize failed");
  const Int rank = static_cast<Int>(kernel.obj.xstore[BASICLU_RANK]);
  dependent_cols->clear();
  // Positions from the rank on found no pivot: rank 3 with dim 5 lists 3 and 4.
  for (Int k = rank; k < dim; k++) dependent_cols->push_back(k);
  const Int lnz = static_cast<Int>(kernel.obj.xstore[BASICLU_LNZ]);
  const Int unz = static_cast<Int>(kernel.obj.xstore[BASICLU_UNZ]);
  // The extra dim entries hold the diagonals, which the kernel's counts leave out. L loses its
  // unit diagonal again below, while U keeps its own.
  L->resize(dim, dim, dim + lnz);
  U->resize(dim, dim, dim + unz);
  rowperm->resize(dim);
  colperm->resize(dim);
  if (basiclu_obj_get_factors(&kernel.obj, rowperm->data(), colperm->data(), L->colptr(), L->rowidx(), L->values(),
                              U->colptr(), U->rowidx(), U->values()) != BASICLU_OK)
    throw std::logic_error("basiclu_obj_get_factors failed");
  RemoveDiagonal(*L, nullptr);
}

double StabilityEstimate(const Int* Bbegin, const Int* Bend, const Int* Bi, const double* Bx, const SparseMatrix& L,
                         const SparseMatrix& U, const std::vector<Int>& rowperm, const std::vector<Int>& colperm,
                         const std::vector<Int>& dependent_cols) {
  const Int m = static_cast<Int>(rowperm.size());
  // Maps a row of B to its pivot position, so the entries of P line up with L and U.
  const std::vector<Int> rowperm_inv = InversePerm(rowperm);
  // The permuted matrix, unit columns in the dependent positions.
  std::vector<bool> dependent(m, false);
  for (Int k : dependent_cols) dependent[k] = true;
  SparseMatrix P(m, 0);
  for (Int i = 0; i < m; i++) {
    if (dependent[i]) {
      P.push_back(i, 1.0);
    } else {
      const Int j = colperm[i];
      for (Int p = Bbegin[j]; p < Bend[j]; p++) P.push_back(rowperm_inv[Bi[p]], Bx[p]);
    }
    P.add_column();
  }
  const double norm1 = Onenorm(P);
  const double norminf = Infnorm(P);

  // Forward direction: L y = x with greedy signs, then U.
  Vector x(0.0, m), y(0.0, m);
  // Each sign matches the value accumulated so far, so the entry grows in size: -0.4 gets d = -1
  // and becomes -1.4.
  for (Int i = 0; i < m; i++) {
    const double d = y[i] >= 0.0 ? 1.0 : -1.0;
    x[i] = d;
    y[i] += d;
    for (Int p = L.begin(i); p < L.end(i); p++) y[L.index(p)] -= L.value(p) * y[i];
  }
  TriangularSolve(U, y, 'n', "upper", 0);
  const double a = Onenorm(y);
  MultiplyAdd(P, y, -1.0, x, 'n');
  const double r = Onenorm(x);

  // Transposed direction: U'y = x with greedy signs, then L'.
  y = 0.0;
  for (Int i = 0; i < m; i++) {
    double s = y[i];
    // The range includes the diagonal, whose term vanishes only because y was zeroed and y[i] is
    // not yet set.
    for (Int p = U.begin(i); p < U.end(i); p++) s -= U.value(p) * y[U.index(p)];
    const double d = s >= 0.0 ? 1.0 : -1.0;
    x[i] = d;
    y[i] = (s + d) / U.value(U.end(i) - 1);
  }
  TriangularSolve(L, y, 't', "lower", 1);
  const double at = Onenorm(y);
  MultiplyAdd(P, y, -1.0, x, 't');
  const double rt = Onenorm(x);
  // Both right-hand sides consist of m entries of size 1, so m is their one-norm. The transposed
  // residual goes with norminf, which is the one-norm of P', and the worse direction counts.
  return std::max(rt / (norminf * at + m), r / (norm1 * a + m));
}

}  // namespace ipcx
