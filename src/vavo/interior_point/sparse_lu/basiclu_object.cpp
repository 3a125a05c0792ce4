// The object interface: owns the arrays, grows them when the kernel asks and repeats the call.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "vavo/interior_point/sparse_lu/lu_internal.hpp"

namespace ipcx {

namespace {

// False for an object that went through basiclu_obj_free, which sets both store pointers to null.
bool ValidObject(const basiclu_object* obj) { return obj && obj->istore && obj->xstore; }

// Grows L, U and W by the requests of the last call; 0 or BASICLU_ERROR_out_of_memory.
Int lu_realloc_obj(basiclu_object* obj) {
  double* xstore = obj->xstore;
  // fmax keeps the factor at 1 or more, also when realloc_factor is NaN, so the new size covers at
  // least the request.
  const double factor = std::fmax(1.0, obj->realloc_factor);
  struct Pair {
    Int request_slot;
    Int capacity_slot;
    Int** index;
    double** value;
  } pairs[3] = {{BASICLU_ADD_MEMORYL, BASICLU_L_CAPACITY, &obj->Li, &obj->Lx},
                {BASICLU_ADD_MEMORYU, BASICLU_U_CAPACITY, &obj->Ui, &obj->Ux},
                {BASICLU_ADD_MEMORYW, BASICLU_W_CAPACITY, &obj->Wi, &obj->Wx}};
  for (const Pair& pr : pairs) {
    // The kernel leaves its requests in xstore through lu_save; a pair without a request keeps its
    // arrays and capacity.
    const Int request = static_cast<Int>(xstore[pr.request_slot]);
    if (request <= 0) continue;
    const Int capacity = static_cast<Int>(xstore[pr.capacity_slot]);
    // The factor applies to capacity and request together: capacity 100, request 20 and factor 1.5
    // give 180 entries.
    const Int n = static_cast<Int>(static_cast<double>(static_cast<Int>(capacity + request)) * factor);
    Int* index = static_cast<Int*>(std::realloc(*pr.index, sizeof(Int) * n));
    // A successful realloc has already released the old block, so the new pointer is stored at
    // once, before the other array is tried. If one of the two fails, the object still owns valid
    // blocks of at least the old capacity, and the capacity slot keeps the old value.
    if (index) *pr.index = index;
    double* value = static_cast<double*>(std::realloc(*pr.value, sizeof(double) * n));
    if (value) *pr.value = value;
    if (!index || !value) return BASICLU_ERROR_out_of_memory;
    // The next lu_load takes the capacity from this slot, which is how the repeated kernel call
    // learns of the larger arrays.
    xstore[pr.capacity_slot] = n;
  }
  return BASICLU_OK;
}

// Clears the result vector of the last sparse or update solve.
void ClearLhs(basiclu_object* obj) {
  // lhs must be all zero before a sparse solve. A short result is cleared through its index list,
  // a longer one as a whole: with m = 1000 and ratio 0.05, up to 50 entries go through ilhs and 51
  // or more take the memset, which does not read ilhs.
  const Int m = static_cast<Int>(obj->xstore[BASICLU_DIM]);
  const double sparse_ratio = obj->xstore[BASICLU_SPARSE_RATIO];
  const Int nz = obj->nzlhs;
  if (nz > 0) {
    if (nz > static_cast<Int>(m * sparse_ratio))
      std::memset(obj->lhs, 0, sizeof(double) * m);
    else
      for (Int n = 0; n < nz; n++) obj->lhs[obj->ilhs[n]] = 0;
  }
  obj->nzlhs = 0;
}

}  // namespace

// The pointers already in obj are overwritten unread, so an object that holds memory must go
// through basiclu_obj_free first. With m = 0 nothing is allocated and the call succeeds.
Int basiclu_obj_initialize(basiclu_object* obj, Int m) {
  if (!obj) return BASICLU_ERROR_argument_missing;
  if (m < 0) return BASICLU_ERROR_invalid_argument;
  if (m == 0) {
    *obj = basiclu_object();
    obj->nzlhs = 0;
    return BASICLU_OK;
  }
  // The sizes are computed in size_t so that the products with m do not overflow Int.
  const size_t isize = BASICLU_SIZE_ISTORE_1 + BASICLU_SIZE_ISTORE_M * static_cast<size_t>(m);
  const size_t xsize = BASICLU_SIZE_XSTORE_1 + BASICLU_SIZE_XSTORE_M * static_cast<size_t>(m);
  obj->istore = static_cast<Int*>(std::malloc(sizeof(Int) * isize));
  obj->xstore = static_cast<double*>(std::malloc(sizeof(double) * xsize));
  // L, U and W start with room for m entries each; later calls enlarge them through
  // lu_realloc_obj.
  obj->Li = static_cast<Int*>(std::malloc(sizeof(Int) * m));
  obj->Ui = static_cast<Int*>(std::malloc(sizeof(Int) * m));
  obj->Wi = static_cast<Int*>(std::malloc(sizeof(Int) * m));
  obj->Lx = static_cast<double*>(std::malloc(sizeof(double) * m));
  obj->Ux = static_cast<double*>(std::malloc(sizeof(double) * m));
  obj->Wx = static_cast<double*>(std::malloc(sizeof(double) * m));
  // Zeroed at allocation because ClearLhs later removes just the entries of the last result.
  obj->lhs = static_cast<double*>(std::calloc(m, sizeof(double)));
  obj->ilhs = static_cast<Int*>(std::malloc(sizeof(Int) * m));
  obj->nzlhs = 0;
  obj->realloc_factor = 1.5;
  // One test after all allocations is enough: basiclu_obj_free accepts the null pointers of those
  // that failed, since free ignores null.
  if (!obj->istore || !obj->xstore || !obj->Li || !obj->Ui || !obj->Wi || !obj->Lx || !obj->Ux || !obj->Wx ||
      !obj->lhs || !obj->ilhs) {
    basiclu_obj_free(obj);
    return BASICLU_ERROR_out_of_memory;
  }
  // The result needs no test, as m > 0 and both stores are known to exist here.
  basiclu_initialize(m, obj->istore, obj->xstore);
  // Must follow basiclu_initialize, which sets the three capacities to 0.
  obj->xstore[BASICLU_L_CAPACITY] = m;
  obj->xstore[BASICLU_U_CAPACITY] = m;
  obj->xstore[BASICLU_W_CAPACITY] = m;
  return BASICLU_OK;
}

// Resetting the pointers to null makes a second call harmless and lets ValidObject reject later
// use.
void basiclu_obj_free(basiclu_object* obj) {
  if (!obj) return;
  std::free(obj->istore);
  std::free(obj->xstore);
  std::free(obj->Li);
  std::free(obj->Ui);
  std::free(obj->Wi);
  std::free(obj->Lx);
  std::free(obj->Ux);
  std::free(obj->Wx);
  std::free(obj->lhs);
  std::free(obj->ilhs);
  obj->istore = nullptr;
  obj->xstore = nullptr;
  obj->Li = obj->Ui = obj->Wi = nullptr;
  obj->Lx = obj->Ux = obj->Wx = nullptr;
  obj->lhs = nullptr;
  obj->ilhs = nullptr;
  obj->nzlhs = -1;
}

// The first call passes 0 as its last argument and the repeats pass 1, because an interrupted
// factorization keeps its progress in the stores and arrays. Other statuses than
// BASICLU_REALLOCATE go straight to the caller.
Int basiclu_obj_factorize(basiclu_object* obj, const Int* Bbegin, const Int* Bend, const Int* Bi, const double* Bx) {
  if (!ValidObject(obj)) return BASICLU_ERROR_invalid_object;
  Int status = basiclu_factorize(obj->istore, obj->xstore, obj->Li, obj->Lx, obj->Ui, obj->Ux, obj->Wi, obj->Wx,
                                 Bbegin, Bend, Bi, Bx, 0);
  while (status == BASICLU_REALLOCATE) {
    if (lu_realloc_obj(obj) != BASICLU_OK) return BASICLU_ERROR_out_of_memory;
    status = basiclu_factorize(obj->istore, obj->xstore, obj->Li, obj->Lx, obj->Ui, obj->Ux, obj->Wi, obj->Wx,
                               Bbegin, Bend, Bi, Bx, 1);
  }
  return status;
}

Int basiclu_obj_get_factors(basiclu_object* obj, Int* rowperm, Int* colperm, Int* Lcolptr, Int* Lrowidx,
                            double* Lvalue, Int* Ucolptr, Int* Urowidx, double* Uvalue) {
  if (!ValidObject(obj)) return BASICLU_ERROR_invalid_object;
  return basiclu_get_factors(obj->istore, obj->xstore, obj->Li, obj->Lx, obj->Ui, obj->Ux, obj->Wi, obj->Wx, rowperm,
                             colperm, Lcolptr, Lrowidx, Lvalue, Ucolptr, Urowidx, Uvalue);
}

// The result goes to the caller's lhs, so the object's own lhs and nzlhs stay as the last sparse
// solve left them.
Int basiclu_obj_solve_dense(basiclu_object* obj, const double* rhs, double* lhs, char trans) {
  if (!ValidObject(obj)) return BASICLU_ERROR_invalid_object;
  return basiclu_solve_dense(obj->istore, obj->xstore, obj->Li, obj->Lx, obj->Ui, obj->Ux, obj->Wi, obj->Wx, rhs, lhs,
                             trans);
}

Int basiclu_obj_solve_sparse(basiclu_object* obj, Int nzrhs, const Int* irhs, const double* xrhs, char trans) {
  if (!ValidObject(obj)) return BASICLU_ERROR_invalid_object;
  // Has to come before the solve, which replaces the nzlhs and ilhs that describe the old entries.
  ClearLhs(obj);
  return basiclu_solve_sparse(obj->istore, obj->xstore, obj->Li, obj->Lx, obj->Ui, obj->Ux, obj->Wi, obj->Wx, nzrhs,
                              irhs, xrhs, &obj->nzlhs, obj->ilhs, obj->lhs, trans);
}

// Without want_solution the kernel gets a null count pointer, and nzlhs stays at the 0 set by
// ClearLhs. After a growth of the arrays the solve is called again with the same arguments.
Int basiclu_obj_solve_for_update(basiclu_object* obj, Int nzrhs, const Int* irhs, const double* xrhs, char trans,
                                 Int want_solution) {
  if (!ValidObject(obj)) return BASICLU_ERROR_invalid_object;
  ClearLhs(obj);
  Int status;
  while (true) {
    status = basiclu_solve_for_update(obj->istore, obj->xstore, obj->Li, obj->Lx, obj->Ui, obj->Ux, obj->Wi, obj->Wx,
                                      nzrhs, irhs, xrhs, want_solution ? &obj->nzlhs : nullptr, obj->ilhs, obj->lhs,
                                      trans);
    if (status != BASICLU_REALLOCATE) break;
    if (lu_realloc_obj(obj) != BASICLU_OK) return BASICLU_ERROR_out_of_memory;
  }
  return status;
}

// Relies on earlier solves for update having set spike_state and eta_column; basiclu_update
// returns BASICLU_ERROR_invalid_call otherwise.
Int basiclu_obj_update(basiclu_object* obj, double xtbl) {
  if (!ValidObject(obj)) return BASICLU_ERROR_invalid_object;
  Int status;
  while (true) {
    status = basiclu_update(obj->istore, obj->xstore, obj->Li, obj->Lx, obj->Ui, obj->Ux, obj->Wi, obj->Wx, xtbl);
    if (status != BASICLU_REALLOCATE) break;
    if (lu_realloc_obj(obj) != BASICLU_OK) return BASICLU_ERROR_out_of_memory;
  }
  return status;
}

}  // namespace ipcx
