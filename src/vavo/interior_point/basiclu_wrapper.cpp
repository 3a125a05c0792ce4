/*
 * Adapts a sparse LU kernel to the LuUpdate interface, turning the kernel's status codes into
 * return values and throwing std::logic_error on the ones it does not expect. The calls share two
 * stores, istore_ and xstore_, plus index and value arrays for L, U and W; xstore_ also carries
 * tolerances in and statistics out. When a factorization, update or solve for update runs out of
 * room, the arrays are grown and the same call is repeated. A factorization has to come first, and
 * _Update builds on the two solves for update made just before it.
 */
#include "vavo/interior_point/basiclu_wrapper.hpp"

#include <stdexcept>

#include "vavo/interior_point/sparse_lu/basiclu.hpp"

namespace ipcx {

namespace {
std::string Sci(double v) { return Format(v, 0, 2, std::ios_base::scientific); }
}  // namespace

BasicLu::BasicLu(const Control& control, Int dim) : control_(control) {
  // A negative dim is clamped before the cast, since as size_t it would become a huge length.
  const size_t size = BASICLU_SIZE_ISTORE_1 + BASICLU_SIZE_ISTORE_M * static_cast<size_t>(std::max<Int>(dim, 0));
  istore_.resize(size);
  xstore_.resize(size);
  if (basiclu_initialize(dim, istore_.data(), xstore_.data()) != BASICLU_OK)
    throw std::logic_error("basiclu_initialize failed");
  // The first factorization asks for the memory it needs.
  Li_.resize(1);
  Lx_.resize(1);
  Ui_.resize(1);
  Ux_.resize(1);
  Wi_.resize(1);
  Wx_.resize(1);
  // The kernel learns the array lengths from these slots alone, so they must match the vectors at
  // all times.
  xstore_[BASICLU_L_CAPACITY] = 1;
  xstore_[BASICLU_U_CAPACITY] = 1;
  xstore_[BASICLU_W_CAPACITY] = 1;
}

// Grows those of L, U and W for which the kernel left a positive request, which is the room
// missing beyond the present capacity. With capacity 1 and a request of 99, 100 entries are
// required and 150 are allocated, so that the next small request does not force another round.
void BasicLu::Reallocate() {
  struct Pair {
    Int request_slot;
    Int capacity_slot;
    std::vector<Int>* index;
    std::vector<double>* value;
  } pairs[3] = {{BASICLU_ADD_MEMORYL, BASICLU_L_CAPACITY, &Li_, &Lx_},
                {BASICLU_ADD_MEMORYU, BASICLU_U_CAPACITY, &Ui_, &Ux_},
                {BASICLU_ADD_MEMORYW, BASICLU_W_CAPACITY, &Wi_, &Wx_}};
  for (const Pair& pr : pairs) {
    if (xstore_[pr.request_slot] > 0) {
      const Int required = static_cast<Int>(xstore_[pr.request_slot] + xstore_[pr.capacity_slot]);
      const Int capacity = static_cast<Int>(1.5 * required);
      // resize keeps the old entries, which the interrupted kernel call still needs, but may move
      // the arrays. The callers therefore fetch data() again on each retry.
      pr.index->resize(capacity);
      pr.value->resize(capacity);
      xstore_[pr.capacity_slot] = capacity;
    }
  }
}

// Returns 0 or a sum of flags: 1 for an unstable factorization, 2 for a singular matrix, 4 for a
// stop by the time limit. Column p of the matrix occupies the entries Bbegin[p] up to Bend[p] of
// Bi and Bx.
Int BasicLu::_Factorize(const Int* Bbegin, const Int* Bend, const Int* Bi, const double* Bx,
                        bool strict_abs_pivottol) {
  // The strict tolerance rejects pivots below 0.001 in magnitude, so nearly dependent columns are
  // reported as dependent instead of being pivoted on.
  xstore_[BASICLU_ABS_PIVOT_TOLERANCE] = strict_abs_pivottol ? 0.001 : 1e-14;
  basiclu_stop_test stop;
  // A negative time limit means none, and no callback is installed.
  if (control_.parameters().time_limit >= 0) {
    stop.stop = [](const void* control) { return static_cast<const Control*>(control)->TimeLimitPassed(); };
    stop.data = &control_;
  }
  Int status;
  // resume is 0 for a new factorization; a positive value makes the kernel continue where it ran
  // out of memory.
  for (Int resume = 0;; resume++) {
    status = basiclu_factorize(istore_.data(), xstore_.data(), Li_.data(), Lx_.data(), Ui_.data(), Ux_.data(),
                               Wi_.data(), Wx_.data(), Bbegin, Bend, Bi, Bx, resume, &stop);
    if (status != BASICLU_REALLOCATE) break;
    Reallocate();
  }
  // Leaves before the statistics are read, so fill_factor_ keeps its previous value.
  if (status == BASICLU_STOPPED) return 4;
  if (status != BASICLU_OK && status != BASICLU_WARNING_singular_matrix)
    throw std::logic_error("basiclu_factorize failed");
  const Int unz = static_cast<Int>(xstore_[BASICLU_UNZ]);
  const Int lnz = static_cast<Int>(xstore_[BASICLU_LNZ]);
  const Int dim = static_cast<Int>(xstore_[BASICLU_DIM]);
  const Int bnz = static_cast<Int>(xstore_[BASICLU_MATRIX_NZ]);
  // LNZ and UNZ leave out the diagonals; dim adds one of them back. With 50 entries in U, 30 in L,
  // dim 20 and 80 matrix entries the factor is 100 / 80 = 1.25.
  fill_factor_ = static_cast<double>(unz + lnz + dim) / bnz;
  const double residual = xstore_[BASICLU_RESIDUAL_TEST];
  control_.Debug(3, " normLinv = " + Sci(xstore_[BASICLU_NORMEST_LINV]) + ", normUinv = " +
                        Sci(xstore_[BASICLU_NORMEST_UINV]) + ", stability = " + Sci(residual));
  Int flag = 0;
  if (residual > 1e-12) flag |= 1;
  if (status == BASICLU_WARNING_singular_matrix) flag |= 2;
  return flag;
}

// L, U and dependent_cols may be null when the caller does not want them. L is returned without
// its unit diagonal.
void BasicLu::_GetFactors(SparseMatrix* L, SparseMatrix* U, Int* rowperm, Int* colperm,
                          std::vector<Int>* dependent_cols) {
  const Int dim = static_cast<Int>(xstore_[BASICLU_DIM]);
  Int *Lbegin = nullptr, *Lindex = nullptr, *Ubegin = nullptr, *Uindex = nullptr;
  double *Lvalue = nullptr, *Uvalue = nullptr;
  if (L) {
    // The extra dim entries hold the diagonal, which the kernel writes and LNZ does not count.
    L->resize(dim, dim, dim + static_cast<Int>(xstore_[BASICLU_LNZ]));
    Lbegin = L->colptr();
    Lindex = L->rowidx();
    Lvalue = L->values();
  }
  if (U) {
    U->resize(dim, dim, dim + static_cast<Int>(xstore_[BASICLU_UNZ]));
    Ubegin = U->colptr();
    Uindex = U->rowidx();
    Uvalue = U->values();
  }
  if (basiclu_get_factors(istore_.data(), xstore_.data(), Li_.data(), Lx_.data(), Ui_.data(), Ux_.data(),
                          Wi_.data(), Wx_.data(), rowperm, colperm, Lbegin, Lindex, Lvalue, Ubegin, Uindex,
                          Uvalue) != BASICLU_OK)
    throw std::logic_error("basiclu_get_factors failed");
  if (L) RemoveDiagonal(*L, nullptr);
  if (dependent_cols) {
    const Int rank = static_cast<Int>(xstore_[BASICLU_RANK]);
    dependent_cols->clear();
    // Dependent columns come last in the pivot order: dim 5 and rank 3 give 3 and 4. These are
    // pivot positions, to be mapped through rowperm and colperm.
    for (Int k = rank; k < dim; k++) dependent_cols->push_back(k);
  }
}

void BasicLu::_SolveDense(const Vector& rhs, Vector& lhs, char trans) {
  if (basiclu_solve_dense(istore_.data(), xstore_.data(), Li_.data(), Lx_.data(), Ui_.data(), Ux_.data(),
                          Wi_.data(), Wx_.data(), Data(rhs), Data(lhs), trans) != BASICLU_OK)
    throw std::logic_error("basiclu_solve_dense failed");
}

// With null outputs the kernel just keeps the partial solve that the next _Update needs.
void BasicLu::_FtranForUpdate(Int nz, const Int* bi, const double* bx) {
  Int status;
  do {
    status = basiclu_solve_for_update(istore_.data(), xstore_.data(), Li_.data(), Lx_.data(), Ui_.data(),
                                      Ux_.data(), Wi_.data(), Wx_.data(), nz, bi, bx, nullptr, nullptr, nullptr, 'N');
    if (status == BASICLU_REALLOCATE) Reallocate();
  } while (status == BASICLU_REALLOCATE);
  if (status != BASICLU_OK) throw std::logic_error("basiclu_solve_for_update (ftran without lhs) failed");
}

void BasicLu::_FtranForUpdate(Int nz, const Int* bi, const double* bx, IndexedVector& lhs) {
  Int status;
  Int nzlhs = 0;
  // Clears the previous result once, ahead of the retries, so none of its entries remain beside
  // the new ones.
  lhs.set_to_zero();
  do {
    status = basiclu_solve_for_update(istore_.data(), xstore_.data(), Li_.data(), Lx_.data(), Ui_.data(),
                                      Ux_.data(), Wi_.data(), Wx_.data(), nz, bi, bx, &nzlhs, lhs.pattern(),
                                      Data(lhs.elements()), 'N');
    if (status == BASICLU_REALLOCATE) Reallocate();
  } while (status == BASICLU_REALLOCATE);
  if (status != BASICLU_OK) throw std::logic_error("basiclu_solve_for_update (ftran with lhs) failed");
  lhs.set_nnz(nzlhs);
}

// In the transposed solve the index argument is the position p of the column to be replaced, and
// the count of 0 is not used.
void BasicLu::_BtranForUpdate(Int p) {
  Int status;
  do {
    status = basiclu_solve_for_update(istore_.data(), xstore_.data(), Li_.data(), Lx_.data(), Ui_.data(),
                                      Ux_.data(), Wi_.data(), Wx_.data(), 0, &p, nullptr, nullptr, nullptr, nullptr,
                                      'T');
    if (status == BASICLU_REALLOCATE) Reallocate();
  } while (status == BASICLU_REALLOCATE);
  if (status != BASICLU_OK) throw std::logic_error("basiclu_solve_for_update (btran without lhs) failed");
}

void BasicLu::_BtranForUpdate(Int p, IndexedVector& lhs) {
  Int status;
  Int nzlhs = 0;
  lhs.set_to_zero();
  do {
    status = basiclu_solve_for_update(istore_.data(), xstore_.data(), Li_.data(), Lx_.data(), Ui_.data(),
                                      Ux_.data(), Wi_.data(), Wx_.data(), 0, &p, nullptr, &nzlhs, lhs.pattern(),
                                      Data(lhs.elements()), 'T');
    if (status == BASICLU_REALLOCATE) Reallocate();
  } while (status == BASICLU_REALLOCATE);
  if (status != BASICLU_OK) throw std::logic_error("basiclu_solve_for_update (btran with lhs) failed");
  lhs.set_nnz(nzlhs);
}

// Returns 0 on success, -1 when the update would make the matrix singular and 1 when the new pivot
// is inaccurate. Basis refactorizes on either nonzero value.
Int BasicLu::_Update(double pivot) {
  const double max_eta_old = xstore_[BASICLU_MAX_ETA];
  Int status;
  do {
    status = basiclu_update(istore_.data(), xstore_.data(), Li_.data(), Lx_.data(), Ui_.data(), Ux_.data(),
                            Wi_.data(), Wx_.data(), pivot);
    if (status == BASICLU_REALLOCATE) Reallocate();
  } while (status == BASICLU_REALLOCATE);
  if (status == BASICLU_ERROR_singular_update) return -1;
  if (status != BASICLU_OK) throw std::logic_error("basiclu_update failed");
  const double max_eta = xstore_[BASICLU_MAX_ETA];
  // Large eta entries are logged when they reach a new maximum, but do not change the result.
  if (max_eta > 1e10 && max_eta > max_eta_old) control_.Debug(3, " max eta = " + Sci(max_eta));
  const double pivot_error = xstore_[BASICLU_PIVOT_ERROR];
  if (pivot_error > 1e-8) {
    control_.Debug(3, " relative error in new diagonal entry of U = " + Sci(pivot_error));
    return 1;
  }
  return 0;
}

bool BasicLu::_NeedFreszErevorization() {
  const Int nforrest = static_cast<Int>(xstore_[BASICLU_NFORREST]);
  const Int dim = static_cast<Int>(xstore_[BASICLU_DIM]);
  // The kernel takes at most dim Forrest-Tomlin updates between factorizations. Before that, a
  // cost above 1.0 means that solving with the accumulated updates has become dearer than
  // factorizing again.
  if (nforrest == dim) return true;
  return xstore_[BASICLU_UPDATE_COST] > 1.0;
}

double BasicLu::_pivottol() const { return xstore_[BASICLU_REL_PIVOT_TOLERANCE]; }

// The tolerance is kept in the kernel's store and takes effect at the next factorization.
void BasicLu::_pivottol(double new_pivottol) { xstore_[BASICLU_REL_PIVOT_TOLERANCE] = new_pivottol; }

}  // namespace ipcx
