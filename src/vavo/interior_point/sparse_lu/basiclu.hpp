#pragma once
// The sparse LU kernel of the interior-point solver: factorization of a square sparse matrix B,
// solves with B and B', and column replacement. It keeps no hidden state: everything that survives
// a call lives in the caller's stores (istore: 1024 + 21m ints, xstore: 1024 + 4m doubles) and in
// the index/value arrays of L, U and W, whose capacities are xstore slots 1-3.
#include "vavo/interior_point/ipcx_status.hpp"

namespace ipcx {

// Status codes of the kernel.
constexpr Int BASICLU_OK = 0;
constexpr Int BASICLU_REALLOCATE = 1;
constexpr Int BASICLU_WARNING_singular_matrix = 2;
// The stop test of basiclu_factorize said stop: no factors; the next factorization starts anew.
constexpr Int BASICLU_STOPPED = 3;
constexpr Int BASICLU_ERROR_invalid_store = -1;
constexpr Int BASICLU_ERROR_invalid_call = -2;
constexpr Int BASICLU_ERROR_argument_missing = -3;
constexpr Int BASICLU_ERROR_invalid_argument = -4;
constexpr Int BASICLU_ERROR_maximum_updates = -5;
constexpr Int BASICLU_ERROR_singular_update = -6;
constexpr Int BASICLU_ERROR_invalid_object = -8;
constexpr Int BASICLU_ERROR_out_of_memory = -9;

constexpr Int BASICLU_HASH = 7743090;
constexpr Int BASICLU_SIZE_ISTORE_1 = 1024;
constexpr Int BASICLU_SIZE_ISTORE_M = 21;
constexpr Int BASICLU_SIZE_XSTORE_1 = 1024;
constexpr Int BASICLU_SIZE_XSTORE_M = 4;

// xstore slots.
enum BasicluSlot : Int {
  BASICLU_L_CAPACITY = 1,
  BASICLU_U_CAPACITY = 2,
  BASICLU_W_CAPACITY = 3,
  BASICLU_DROP_TOLERANCE = 4,
  BASICLU_ABS_PIVOT_TOLERANCE = 5,
  BASICLU_REL_PIVOT_TOLERANCE = 6,
  BASICLU_SINGLETON_ORDER = 7,
  BASICLU_SEARCH_LIMIT = 8,
  BASICLU_LINE_PAD = 9,
  BASICLU_LINE_STRETCH = 10,
  BASICLU_COMPRESS_RATIO = 11,
  BASICLU_SPARSE_RATIO = 12,
  BASICLU_SEARCH_ROWS = 14,
  BASICLU_DIM = 64,
  BASICLU_STATUS = 65,
  BASICLU_ADD_MEMORYL = 66,
  BASICLU_ADD_MEMORYU = 67,
  BASICLU_ADD_MEMORYW = 68,
  BASICLU_NUPDATE = 70,
  BASICLU_NFORREST = 71,
  BASICLU_NFACTORIZE = 72,
  BASICLU_NUPDATE_TOTAL = 73,
  BASICLU_NFORREST_TOTAL = 74,
  BASICLU_NSYMPERM_TOTAL = 75,
  BASICLU_LNZ = 76,
  BASICLU_UNZ = 77,
  BASICLU_RNZ = 78,
  BASICLU_MIN_PIVOT = 79,
  BASICLU_MAX_PIVOT = 80,
  BASICLU_UPDATE_COST = 81,
  BASICLU_TIME_SOLVE_L = 88,
  BASICLU_TIME_SOLVE_U = 89,
  BASICLU_TIME_SOLVE_ETA = 90,
  BASICLU_CONDEST_L = 91,
  BASICLU_CONDEST_U = 92,
  BASICLU_MAX_ETA = 93,
  BASICLU_NORM_L = 94,
  BASICLU_NORM_U = 95,
  BASICLU_NORMEST_LINV = 96,
  BASICLU_NORMEST_UINV = 97,
  BASICLU_MATRIX_ONENORM = 98,
  BASICLU_MATRIX_INFNORM = 99,
  BASICLU_MATRIX_NZ = 100,
  BASICLU_RANK = 101,
  BASICLU_BUMP_SIZE = 102,
  BASICLU_BUMP_NZ = 103,
  BASICLU_NSEARCH_PIVOT = 104,
  BASICLU_NEXPAND = 105,
  BASICLU_NGARBAGE = 106,
  BASICLU_FACTOR_FLOPS = 107,
  BASICLU_RESIDUAL_TEST = 111,
  BASICLU_PIVOT_ERROR = 120,
};

// Asked by the bump elimination every 1024 pivots or 2^20 operations, whichever comes first: one
// elimination of a basis of 15,000 rows took 0.15-0.7 s, long past a run's time limit.
struct basiclu_stop_test {
  bool (*stop)(const void* data) = nullptr;
  const void* data = nullptr;
};

// Store interface: the caller owns and grows every array.
Int basiclu_initialize(Int m, Int* istore, double* xstore);
Int basiclu_factorize(Int* istore, double* xstore, Int* Li, double* Lx, Int* Ui, double* Ux, Int* Wi, double* Wx,
                      const Int* Bbegin, const Int* Bend, const Int* Bi, const double* Bx, Int resume,
                      const basiclu_stop_test* stop = nullptr);
Int basiclu_get_factors(Int* istore, double* xstore, Int* Li, double* Lx, Int* Ui, double* Ux, Int* Wi, double* Wx,
                        Int* rowperm, Int* colperm, Int* Lcolptr, Int* Lrowidx, double* Lvalue, Int* Ucolptr,
                        Int* Urowidx, double* Uvalue);
Int basiclu_solve_dense(Int* istore, double* xstore, Int* Li, double* Lx, Int* Ui, double* Ux, Int* Wi, double* Wx,
                        const double* rhs, double* lhs, char trans);
Int basiclu_solve_sparse(Int* istore, double* xstore, Int* Li, double* Lx, Int* Ui, double* Ux, Int* Wi,
                         double* Wx, Int nzrhs, const Int* irhs, const double* xrhs, Int* p_nzlhs, Int* ilhs,
                         double* lhs, char trans);
Int basiclu_solve_for_update(Int* istore, double* xstore, Int* Li, double* Lx, Int* Ui, double* Ux, Int* Wi,
                             double* Wx, Int nzrhs, const Int* irhs, const double* xrhs, Int* p_nzlhs, Int* ilhs,
                             double* lhs, char trans);
Int basiclu_update(Int* istore, double* xstore, Int* Li, double* Lx, Int* Ui, double* Ux, Int* Wi, double* Wx,
                   double xtbl);

// Object interface: owns the arrays, grows them on demand and repeats the interrupted call.
struct basiclu_object {
  Int* istore = nullptr;
  double* xstore = nullptr;
  Int *Li = nullptr, *Ui = nullptr, *Wi = nullptr;
  double *Lx = nullptr, *Ux = nullptr, *Wx = nullptr;
  double* lhs = nullptr;  // result of the last sparse or update solve, m entries
  Int* ilhs = nullptr;    // its pattern
  Int nzlhs = 0;          // -1 after basiclu_obj_free
  double realloc_factor = 1.5;
};

Int basiclu_obj_initialize(basiclu_object* obj, Int m);
void basiclu_obj_free(basiclu_object* obj);
Int basiclu_obj_factorize(basiclu_object* obj, const Int* Bbegin, const Int* Bend, const Int* Bi, const double* Bx);
Int basiclu_obj_get_factors(basiclu_object* obj, Int* rowperm, Int* colperm, Int* Lcolptr, Int* Lrowidx,
                            double* Lvalue, Int* Ucolptr, Int* Urowidx, double* Uvalue);
Int basiclu_obj_solve_dense(basiclu_object* obj, const double* rhs, double* lhs, char trans);
Int basiclu_obj_solve_sparse(basiclu_object* obj, Int nzrhs, const Int* irhs, const double* xrhs, char trans);
Int basiclu_obj_solve_for_update(basiclu_object* obj, Int nzrhs, const Int* irhs, const double* xrhs, char trans,
                                 Int want_solution);
Int basiclu_obj_update(basiclu_object* obj, double xtbl);

}  // namespace ipcx
