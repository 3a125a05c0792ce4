// ZPDH-C records, matrix forms and their conversions, the CPU products, parameters and output.
#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>
#include <string>

#include "vavo/io/HgIO.hpp"
#include "vavo/pdlp/zpdh_cs.hpp"
#include "vavo/pdlp/zpdh_linalg.hpp"
#include "vavo/pdlp/zpdh_solver.hpp"

namespace vavo::zpdh {

// The four logc wrappers keep the severity in the name and pass the text on as it stands. It is
// never treated as a format, so callers build it first with zpdh_format and a percent sign in the
// message needs no escaping.
void logc_e(const char* s) { inner_log_e(s); }
void logc_w(const char* s) { inner_log_w(s); }
void logc_i(const char* s) { inner_log_i(s); }
void logc_d(const char* s) { inner_log_d(s); }

// Formats in two passes: the first vsnprintf only measures, the second writes into a string of
// that size. The first pass uses up ap, so the second needs the copy taken in ap2. With "%d" and
// 42 the measure is 2 and the string holds two characters. Empty output and a formatting error
// (negative n) both give an empty string.
std::string zpdh_format(const char* format, ...) {
  va_list ap, ap2;
  va_start(ap, format);
  va_copy(ap2, ap);
  const int n = std::vsnprintf(nullptr, 0, format, ap);
  va_end(ap);
  std::string s(n > 0 ? static_cast<size_t>(n) : 0, '\0');
  // The size passed counts the terminator, which lands on the null that std::string already keeps
  // after its last character. Passing s.size() alone would cut off the last character.
  if (n > 0) std::vsnprintf(s.data(), s.size() + 1, format, ap2);
  va_end(ap2);
  return s;
}

// Calendar time in whole seconds, which can jump when the system clock is set. Use getTimeStamp to
// measure a duration.
double my_clock() { return static_cast<double>(std::time(nullptr)); }

// The time limit is read from these stamps on every iteration: whole seconds let a limit of 0.05 s
// pass unseen for up to a second (pilot87), or for a whole run shorter than one (degen3 at 1 ms).
// The coarse clock costs no more to read than the calendar time.
double getTimeStamp() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
  // Seconds and nanoseconds join into one double. The zero of the monotonic clock is arbitrary, so
  // a stamp has meaning only as a difference from another stamp.
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

namespace {

// n zero elements, or false when n is negative or the memory is not there.
template <class T>
bool zeroed(std::vector<T>& v, long long n) {
  // The length comes in as long long so that callers can pass nRows * nCols or nRows + 1 computed
  // without int overflow. A negative value must be stopped here, because the cast to size_t would
  // turn it into a huge one.
  if (n < 0) return false;
  try {
    // assign also overwrites what a reused vector held, so the result is all zeros whether or not
    // the vector was empty before.
    v.assign(static_cast<size_t>(n), T());
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    // A length above the vector's max_size raises length_error, not bad_alloc. Both count as a
    // failed allocation, so no exception from the sizing reaches the caller.
    return false;
  }
  return true;
}

template <class T>
void release(std::vector<T>& v) {
  // Swapping with an empty temporary hands the storage to that temporary, which frees it at once.
  // clear() would set the size to zero but keep the capacity.
  std::vector<T>().swap(v);
}

// Returns 0 on success and 1 on failure, the convention that lets callers join steps with || and
// stop at the first one that fails. On failure *out is null, so a later delete of it does nothing.
template <class T>
int createRecord(T** out) {
  *out = new (std::nothrow) T();
  return *out ? 0 : 1;
}

// These casts check nothing. The format tag that travels with the untyped pointer must name the
// record it really points to.
const ZPDH_CSR* asCsr(const void* m) { return static_cast<const ZPDH_CSR*>(m); }
const ZPDH_CSC* asCsc(const void* m) { return static_cast<const ZPDH_CSC*>(m); }
const ZPDH_DENSE* asDense(const void* m) { return static_cast<const ZPDH_DENSE*>(m); }

// Compressed copy (ZPDH_DCS, compressed form) of the arrays of one compressed matrix.
ZPDH_DCS* toDcs(int nRows, int nCols, int nnz, const int* start, const int* index, const double* value) {
  ZPDH_DCS* A = zpdh_dcs_spalloc(nRows, nCols, nnz, 1, 0);
  if (!A) return nullptr;
  // There is one start more than there are columns: the last one closes the final column and
  // equals nnz.
  std::copy(start, start + nCols + 1, A->start);
  std::copy(index, index + nnz, A->rowIndex);
  std::copy(value, value + nnz, A->value);
  return A;
}

}  // namespace

// ---- problem and matrix holder ----

int problem_create(ZPDH_PROBLEM** problem) { return createRecord(problem); }

// Checks the sizes, sizes the vectors, builds the matrix in dst_format, copies the vectors and
// then derives the bound flags. cost, lower and upper must hold nCols values and rhs nRows. A
// return of 1 can leave the record partly filled; it still belongs to the caller, who ends it with
// problem_clear. Either timing pointer may be null.
int problem_alloc(ZPDH_PROBLEM* p, int nRows, int nCols, int nEqs, const double* cost, double offset, double sense,
                  const void* matrix, ZPDH_MATRIX_FORMAT src_format, ZPDH_MATRIX_FORMAT dst_format,
                  const double* rhs, const double* lower, const double* upper, double* matrix_seconds,
                  double* copy_seconds) {
  if (nRows < 0 || nCols < 0 || nEqs < 0 || nEqs > nRows || !matrix) return 1;
  p->nRows = nRows;
  p->nCols = nCols;
  p->nEqs = nEqs;
  p->offset = offset;
  p->sense = sense;
  // A data record that is already attached is reused; otherwise the problem gets a new one, which
  // it owns from then on.
  if (!p->data && createRecord(&p->data)) return 1;
  if (!zeroed(p->cost, nCols) || !zeroed(p->rhs, nRows) || !zeroed(p->lower, nCols) || !zeroed(p->upper, nCols) ||
      !zeroed(p->hasLower, nCols) || !zeroed(p->hasUpper, nCols))
    return 1;
  double t = getTimeStamp();
  // The conversion is timed apart from the vector copies below, so the two costs can be reported
  // separately.
  if (data_alloc(p->data, nRows, nCols, matrix, src_format, dst_format)) return 1;
  if (matrix_seconds) *matrix_seconds = getTimeStamp() - t;
  // The converted matrix holds the source's entries (less dense zeros), so its largest is the source's.
  if (ZPDH_CSC* csc = p->data->csc) csc->dMaxAbsValue = nrminf(csc->nnz, csc->value.data(), 1);
  t = getTimeStamp();
  std::copy(cost, cost + nCols, p->cost.begin());
  std::copy(rhs, rhs + nRows, p->rhs.begin());
  std::copy(lower, lower + nCols, p->lower.begin());
  std::copy(upper, upper + nCols, p->upper.begin());
  if (copy_seconds) *copy_seconds = getTimeStamp() - t;
  // The flags are computed from the problem's own bound copies, so this must follow the copying
  // above. Infinite thresholds mean that only a truly infinite bound counts as absent; a large
  // finite one such as 1e30 still counts as a bound.
  zpdh_hasLower(p->hasLower.data(), p->lower.data(), -INFINITY, nCols);
  zpdh_hasUpper(p->hasUpper.data(), p->upper.data(), INFINITY, nCols);
  return 0;
}

// The problem owns its data record and, through it, the matrices, so all of them go here. A null
// problem is accepted, and so is a problem whose data was never created.
void problem_clear(ZPDH_PROBLEM* problem) {
  if (!problem) return;
  data_clear(problem->data);
  delete problem;
}

void scaling_clear(ZPDH_SCALING* scaling) { delete scaling; }

// Unlike a bare conversion this reports a failed allocation: the caller then ends the solve.
int data_alloc(ZPDH_DATA* d, int nRows, int nCols, const void* matrix, ZPDH_MATRIX_FORMAT src,
               ZPDH_MATRIX_FORMAT dst) {
  d->nRows = nRows;
  d->nCols = nCols;
  d->format = dst;
  d->device = 0;
  // The three matrix pointers are cleared before anything can fail. If a later step returns 1,
  // data_clear then finds either a record to delete or null.
  d->dense = nullptr;
  d->csr = nullptr;
  d->csc = nullptr;
  if (dst == DENSE) return dense_create(&d->dense) || dense_alloc_matrix(d->dense, nRows, nCols, matrix, src);
  // CSR_CSC passes both this test and the next, so the matrix is stored twice, each form converted
  // straight from the source. AxCPU walks the columns and ATyCPU the rows, so a solve that calls
  // both needs both forms.
  if (dst == CSC || dst == CSR_CSC)
    if (csc_create(&d->csc) || csc_alloc_matrix(d->csc, nRows, nCols, matrix, src)) return 1;
  if (dst == CSR || dst == CSR_CSC)
    if (csr_create(&d->csr) || csr_alloc_matrix(d->csr, nRows, nCols, matrix, src)) return 1;
  return 0;
}

void data_clear(ZPDH_DATA* d) {
  if (!d) return;
  csr_clear(d->csr);
  csc_clear(d->csc);
  dense_clear(d->dense);
  delete d;
}

// ---- matrix forms ----

int dense_create(ZPDH_DENSE** dense) { return createRecord(dense); }
int csr_create(ZPDH_CSR** csr) { return createRecord(csr); }
int csc_create(ZPDH_CSC** csc) { return createRecord(csc); }

// The storage is sized from nRows and nCols, but the conversions below take the dimensions from
// the source record and write that many elements. The source must therefore have the same
// dimensions as the arguments.
int dense_alloc_matrix(ZPDH_DENSE* dense, int nRows, int nCols, const void* src, ZPDH_MATRIX_FORMAT fmt) {
  if (nRows < 0 || nCols < 0 || !zeroed(dense->value, static_cast<long long>(nRows) * nCols)) return 1;
  dense->nRows = nRows;
  dense->nCols = nCols;
  if (fmt == DENSE) dense_copy(dense, asDense(src));
  if (fmt == CSR) csr2dense(dense, asCsr(src));
  if (fmt == CSC) csc2dense(dense, asCsc(src));
  return 0;
}

namespace {
// Entries a conversion from src may write: every element of a dense source.
long long sourceNnz(int nRows, int nCols, const void* src, ZPDH_MATRIX_FORMAT fmt) {
  // For a dense source this is an upper bound, computed in long long because the product can pass
  // the int range. For a compressed source it is the exact stored count, and another format tag
  // gives 0.
  return fmt == DENSE ? static_cast<long long>(nRows) * nCols
         : fmt == CSR ? asCsr(src)->nnz
         : fmt == CSC ? asCsc(src)->nnz
                      : 0;
}
}  // namespace

// Sizes the arrays for the largest possible result, then converts into them. The conversions write
// through plain indexing and never grow a vector, so the sizing has to come first.
int csr_alloc_matrix(ZPDH_CSR* csr, int nRows, int nCols, const void* src, ZPDH_MATRIX_FORMAT fmt) {
  const long long nnz = sourceNnz(nRows, nCols, src, fmt);
  // Starts and indices are int, so a larger count cannot be addressed. A dense 50000 x 50000
  // source gives 2500000000 possible entries, above 2147483647, and is refused before any memory
  // is requested.
  if (nnz > INT_MAX || !zeroed(csr->rowStart, static_cast<long long>(nRows) + 1) || !zeroed(csr->colIndex, nnz) ||
      !zeroed(csr->value, nnz))
    return 1;
  csr->nRows = nRows;
  csr->nCols = nCols;
  if (fmt == DENSE) {
    dense2csr(csr, asDense(src));
    // The arrays were sized for every element of the dense source; only the nonzeros found are
    // kept. A 2 x 3 source with three nonzeros shrinks from 6 entries to 3. The shrink must follow
    // dense2csr, which sets nnz.
    csr->colIndex.resize(csr->nnz);
    csr->value.resize(csr->nnz);
  }
  if (fmt == CSR) csr_copy(csr, asCsr(src));
  if (fmt == CSC && csc2csr(csr, asCsc(src))) return 1;
  return 0;
}

// The column-wise twin of csr_alloc_matrix. Here a CSR source needs the transposition, which can
// run out of memory, while a CSC source is copied directly.
int csc_alloc_matrix(ZPDH_CSC* csc, int nRows, int nCols, const void* src, ZPDH_MATRIX_FORMAT fmt) {
  const long long nnz = sourceNnz(nRows, nCols, src, fmt);
  if (nnz > INT_MAX || !zeroed(csc->colStart, static_cast<long long>(nCols) + 1) || !zeroed(csc->rowIndex, nnz) ||
      !zeroed(csc->value, nnz))
    return 1;
  csc->nRows = nRows;
  csc->nCols = nCols;
  if (fmt == DENSE) {
    dense2csc(csc, asDense(src));
    // dense2csc has just set nnz to the number of nonzeros, so the unused tail of the upper-bound
    // sizing is dropped.
    csc->rowIndex.resize(csc->nnz);
    csc->value.resize(csc->nnz);
  }
  if (fmt == CSR && csr2csc(csc, asCsr(src))) return 1;
  if (fmt == CSC) csc_copy(csc, asCsc(src));
  return 0;
}

// values must hold nRows * nCols doubles stored column by column, the layout every dense
// conversion here reads: element (i, j) sits at i + j * nRows.
int dense_alloc(ZPDH_DENSE* dense, int nRows, int nCols, const double* values) {
  if (nRows < 0 || nCols < 0 || !zeroed(dense->value, static_cast<long long>(nRows) * nCols)) return 1;
  dense->nRows = nRows;
  dense->nCols = nCols;
  std::copy(values, values + dense->value.size(), dense->value.begin());
  return 0;
}

// Builds the record from raw arrays: nRows + 1 starts, nnz column indices and nnz values. Only the
// sizes are checked (a negative nnz fails in zeroed); the starts and indices are taken as given
// and must be consistent with nnz and nCols.
int csr_alloc(ZPDH_CSR* csr, int nRows, int nCols, int nnz, const int* starts, const int* indices,
              const double* values) {
  if (nRows < 0 || nCols < 0 || !zeroed(csr->rowStart, static_cast<long long>(nRows) + 1) ||
      !zeroed(csr->colIndex, nnz) || !zeroed(csr->value, nnz))
    return 1;
  csr->nRows = nRows;
  csr->nCols = nCols;
  csr->nnz = nnz;
  std::copy(starts, starts + nRows + 1, csr->rowStart.begin());
  std::copy(indices, indices + nnz, csr->colIndex.begin());
  std::copy(values, values + nnz, csr->value.begin());
  return 0;
}

// As csr_alloc, but with nCols + 1 starts and row indices.
int csc_alloc(ZPDH_CSC* csc, int nRows, int nCols, int nnz, const int* starts, const int* indices,
              const double* values) {
  if (nRows < 0 || nCols < 0 || !zeroed(csc->colStart, static_cast<long long>(nCols) + 1) ||
      !zeroed(csc->rowIndex, nnz) || !zeroed(csc->value, nnz))
    return 1;
  csc->nRows = nRows;
  csc->nCols = nCols;
  csc->nnz = nnz;
  std::copy(starts, starts + nCols + 1, csc->colStart.begin());
  std::copy(indices, indices + nnz, csc->rowIndex.begin());
  std::copy(values, values + nnz, csc->value.begin());
  return 0;
}

// The destination must already be at least as large as the source, as after dense_alloc_matrix:
// std::copy does not grow a vector.
void dense_copy(ZPDH_DENSE* dst, const ZPDH_DENSE* src) {
  dst->nRows = src->nRows;
  dst->nCols = src->nCols;
  std::copy(src->value.begin(), src->value.end(), dst->value.begin());
}

// Copies exactly nRows + 1 starts and nnz entries and ignores any spare tail in the source
// vectors. The destination arrays must already have room for them.
void csr_copy(ZPDH_CSR* dst, const ZPDH_CSR* src) {
  dst->nRows = src->nRows;
  dst->nCols = src->nCols;
  dst->nnz = src->nnz;
  std::copy(src->rowStart.begin(), src->rowStart.begin() + src->nRows + 1, dst->rowStart.begin());
  std::copy(src->colIndex.begin(), src->colIndex.begin() + src->nnz, dst->colIndex.begin());
  std::copy(src->value.begin(), src->value.begin() + src->nnz, dst->value.begin());
}

void csc_copy(ZPDH_CSC* dst, const ZPDH_CSC* src) {
  dst->nRows = src->nRows;
  dst->nCols = src->nCols;
  dst->nnz = src->nnz;
  std::copy(src->colStart.begin(), src->colStart.begin() + src->nCols + 1, dst->colStart.begin());
  std::copy(src->rowIndex.begin(), src->rowIndex.begin() + src->nnz, dst->rowIndex.begin());
  std::copy(src->value.begin(), src->value.begin() + src->nnz, dst->value.begin());
}

namespace {
// The compressed-column arrays of a rows x cols matrix, transposed into sized arrays (tStart holds
// rows + 1 entries); false when the memory is not there.
bool transposeInto(int rows, int cols, int nnz, const int* start, const int* index, const double* value, int* tStart,
                   int* tIndex, double* tValue) {
  // Transposing moves the entries of each row next to each other, which is the row-wise form of
  // the same matrix. For rows (5 0) and (6 7), column starts 0 2 3 with rows 0 1 1 become row
  // starts 0 1 3 with columns 0 0 1. Until the copies are freed, the matrix takes up two further
  // sets of arrays.
  ZPDH_DCS* A = toDcs(rows, cols, nnz, start, index, value);
  ZPDH_DCS* T = A ? zpdh_dcs_transpose(A, 1) : nullptr;
  const bool ok = T != nullptr;
  if (ok) {
    std::copy(T->start, T->start + rows + 1, tStart);
    std::copy(T->rowIndex, T->rowIndex + nnz, tIndex);
    std::copy(T->value, T->value + nnz, tValue);
  }
  // Both temporaries are released on success and on failure alike, so the callers have nothing to
  // clean up when this returns false.
  zpdh_dcs_spfree(A);
  zpdh_dcs_spfree(T);
  return ok;
}
}  // namespace

// The arrays of csr must already be sized for nRows + 1 starts and nnz entries. Its dimensions and
// nnz are set only after the transposition has succeeded.
int csc2csr(ZPDH_CSR* csr, const ZPDH_CSC* csc) {
  if (!transposeInto(csc->nRows, csc->nCols, csc->nnz, csc->colStart.data(), csc->rowIndex.data(),
                     csc->value.data(), csr->rowStart.data(), csr->colIndex.data(), csr->value.data()))
    return 1;
  csr->nRows = csc->nRows;
  csr->nCols = csc->nCols;
  csr->nnz = csc->nnz;
  return 0;
}

int csr2csc(ZPDH_CSC* csc, const ZPDH_CSR* csr) {
  // The row-wise arrays read as the column-wise form of the transpose.
  if (!transposeInto(csr->nCols, csr->nRows, csr->nnz, csr->rowStart.data(), csr->colIndex.data(),
                     csr->value.data(), csc->colStart.data(), csc->rowIndex.data(), csc->value.data()))
    return 1;
  // Rows and columns trade places only in the call above. The result describes the same matrix as
  // the source, so the dimensions are carried over unswapped.
  csc->nRows = csr->nRows;
  csc->nCols = csr->nCols;
  csc->nnz = csr->nnz;
  return 0;
}

// Scans row by row and appends each nonzero, so column indices ascend within a row. For rows (0 4
// 0) and (5 0 6) the result is starts 0 1 3, columns 1 0 2 and values 4 5 6. The index and value
// arrays need room for every nonzero, since nz is not checked against their size.
void dense2csr(ZPDH_CSR* csr, const ZPDH_DENSE* dense) {
  const int m = dense->nRows, n = dense->nCols;
  int nz = 0;
  csr->rowStart[0] = 0;
  for (int i = 0; i < m; ++i) {
    for (int j = 0; j < n; ++j) {
      // The column offset is widened before multiplying, since j * m can exceed the int range on a
      // large dense matrix.
      const double v = dense->value[i + static_cast<size_t>(j) * m];
      if (v != 0.0) {  // NaN is kept
        csr->colIndex[nz] = j;
        csr->value[nz++] = v;
      }
    }
    // Set after every row, even one without nonzeros: an empty row then has equal start and end,
    // and loops over it do nothing.
    csr->rowStart[i + 1] = nz;
  }
  csr->nRows = m;
  csr->nCols = n;
  csr->nnz = nz;
}

// Scans in storage order, column by column, so row indices ascend within a column. The matrix with
// rows (0 4 0) and (5 0 6) gives column starts 0 1 2 3, rows 1 0 1 and values 5 4 6. NaN is kept
// here too, since it compares unequal to zero.
void dense2csc(ZPDH_CSC* csc, const ZPDH_DENSE* dense) {
  const int m = dense->nRows, n = dense->nCols;
  int nz = 0;
  csc->colStart[0] = 0;
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < m; ++i) {
      const double v = dense->value[i + static_cast<size_t>(j) * m];
      if (v != 0.0) {
        csc->rowIndex[nz] = i;
        csc->value[nz++] = v;
      }
    }
    csc->colStart[j + 1] = nz;
  }
  csc->nRows = m;
  csc->nCols = n;
  csc->nnz = nz;
}

// Repeated entries add up, as they do in the products.
void csr2dense(ZPDH_DENSE* dense, const ZPDH_CSR* csr) {
  dense->nRows = csr->nRows;
  dense->nCols = csr->nCols;
  // The loop below adds into the elements, so whatever the storage held before has to be wiped
  // first.
  std::fill(dense->value.begin(), dense->value.end(), 0.0);
  for (int i = 0; i < csr->nRows; ++i)
    for (int k = csr->rowStart[i]; k < csr->rowStart[i + 1]; ++k)
      dense->value[i + static_cast<size_t>(csr->colIndex[k]) * csr->nRows] += csr->value[k];
}

// Entries are added, not assigned, so two entries at the same row and column end up as their sum,
// just as in csr2dense. The storage must already hold nRows * nCols elements.
void csc2dense(ZPDH_DENSE* dense, const ZPDH_CSC* csc) {
  dense->nRows = csc->nRows;
  dense->nCols = csc->nCols;
  std::fill(dense->value.begin(), dense->value.end(), 0.0);
  for (int j = 0; j < csc->nCols; ++j)
    for (int k = csc->colStart[j]; k < csc->colStart[j + 1]; ++k)
      dense->value[csc->rowIndex[k] + static_cast<size_t>(j) * csc->nRows] += csc->value[k];
}

void dense_clear(ZPDH_DENSE* dense) { delete dense; }
void csr_clear(ZPDH_CSR* csr) { delete csr; }
void csc_clear(ZPDH_CSC* csc) { delete csc; }
// Deletes the whole record, not only its arrays, so the pointer must not be used afterwards.
void csc_clear_host(ZPDH_CSC* csc) { csc_clear(csc); }

// ---- vectors and the work record ----

int vec_Alloc(ZPDH_VEC* vec, int n) {
  if (!zeroed(vec->data, n)) return 1;
  // The length is recorded only after the storage exists, so a failed call leaves the old len in
  // place.
  vec->len = n;
  return 0;
}

void vec_clear(ZPDH_VEC* vec) { delete vec; }

// The work record borrows problem and scaling: PDHG_Clear deletes neither, so the caller still has
// to end them, after the last use of the work record. scaling may be null, which the parameter and
// output routines here allow for.
int PDHG_Create(ZPDH_WORK** work, ZPDH_PROBLEM* problem, ZPDH_SCALING* scaling) {
  if (createRecord(work)) return 1;
  (*work)->problem = problem;
  (*work)->scaling = scaling;
  return 0;
}

// Needs a work record from PDHG_Create whose problem already has its bounds, because resobj_Alloc
// reads them. It puts settings, step size, residuals and timers back to their defaults, so
// PDHG_SetUserParam has to come after it. After a return of 1 the record can still be passed to
// PDHG_Clear.
int PDHG_Alloc(ZPDH_WORK* w) {
  const ZPDH_PROBLEM* p = w->problem;
  const int n = p->nCols, m = p->nRows;
  if (timers_Alloc(&w->timers)) return 1;
  if (!w->buffer && createRecord(&w->buffer)) return 1;
  if (vec_Alloc(w->buffer, p->data ? p->data->nRows : m)) return 1;
  // Each scratch vector can hold a row-sized or a column-sized vector, with a floor of 2048
  // elements. With m = 10 and n = 3000 the length is 3000; with m = 10 and n = 20 it is 2048.
  const int scratch = std::max({m, n, 2048});
  if (!zeroed(w->buffer2, scratch) || !zeroed(w->buffer3, scratch)) return 1;
  if (!zeroed(w->colScale, n) || !zeroed(w->rowScale, m)) return 1;
  if (settings_Alloc(&w->settings) || resobj_Alloc(&w->resobj, p, n, m) || iterates_Alloc(&w->iterates, n, m) ||
      stepsize_Alloc(&w->stepsize))
    return 1;
  return 0;
}

int settings_Alloc(ZPDH_SETTINGS* s) {
  *s = ZPDH_SETTINGS();
  return 0;
}

// Columns come before rows in the arguments here and in iterates_Alloc, the reverse of the matrix
// routines. Both are int, so swapping them compiles without complaint and gives vectors of the
// wrong length.
int resobj_Alloc(ZPDH_RESOBJ* r, const ZPDH_PROBLEM* problem, int nCols, int nRows) {
  *r = ZPDH_RESOBJ();
  for (auto* v : {&r->primalResidual, &r->primalResidualAverage, &r->primalInfeasRay, &r->dualInfeasRayAx})
    if (!zeroed(*v, nRows)) return 1;
  for (auto* v : {&r->dualResidual, &r->dualResidualAverage, &r->lowerDual, &r->upperDual, &r->lowerDualAverage,
                  &r->upperDualAverage, &r->lowerFiltered, &r->upperFiltered, &r->dualInfeasRay, &r->dualInfeasBuf,
                  &r->primalInfeasLowerDual, &r->primalInfeasUpperDual, &r->primalInfeasBuf})
    if (!zeroed(*v, nCols)) return 1;
  // The filtered bounds hold 0 where a lower bound is minus infinity or an upper bound is plus
  // infinity: bounds (-inf, 2) become (0, 2). Multiplying an infinite bound by a zero multiplier
  // would give NaN and spoil a whole sum. A 0 here does not tell a missing bound from a bound at
  // zero; the problem's hasLower and hasUpper do.
  for (int j = 0; j < nCols; ++j) {
    const double lo = problem->lower[j], up = problem->upper[j];
    r->lowerFiltered[j] = lo == -INFINITY ? 0.0 : lo;
    r->upperFiltered[j] = up == INFINITY ? 0.0 : up;
  }
  return 0;
}

int iterates_Alloc(ZPDH_ITERATES* it, int nCols, int nRows) {
  *it = ZPDH_ITERATES();
  it->nRows = nRows;
  it->nCols = nCols;
  // Two slots are kept for each iterate and its products, x and aty by column, y and ax by row.
  // All start at zero, so ax and aty already match the products of the zero x and y before any
  // multiplication is done.
  for (int s = 0; s < 2; ++s)
    if (!zeroed(it->x[s], nCols) || !zeroed(it->aty[s], nCols) || !zeroed(it->y[s], nRows) ||
        !zeroed(it->ax[s], nRows))
      return 1;
  for (auto* v : {&it->xSum, &it->xAverage, &it->atyAverage, &it->xLastRestart})
    if (!zeroed(*v, nCols)) return 1;
  for (auto* v : {&it->ySum, &it->yAverage, &it->axAverage, &it->yLastRestart})
    if (!zeroed(*v, nRows)) return 1;
  return 0;
}

int stepsize_Alloc(ZPDH_STEPSIZE* s) {
  *s = ZPDH_STEPSIZE();
  return 0;
}

int timers_Alloc(ZPDH_TIMERS* t) {
  *t = ZPDH_TIMERS();
  return 0;
}

void PDHG_Init_Data(ZPDH_WORK* /*work*/) {}

// Frees the vectors and then the work record itself, so w is dangling on return. PDHG_Destroy
// wraps this and also resets the caller's pointer.
int PDHG_Clear(ZPDH_WORK* w) {
  release(w->colScale);
  release(w->rowScale);
  vec_clear(w->buffer);
  w->buffer = nullptr;
  release(w->buffer2);
  release(w->buffer3);
  iterates_clear(&w->iterates);
  resobj_clear(&w->resobj);
  timers_clear(&w->timers);
  settings_clear(&w->settings);
  stepsize_clear(&w->stepsize);
  delete w;
  return 0;
}

// Accepts a null argument or an already cleared pointer. Since it nulls the caller's pointer, a
// second call does nothing.
void PDHG_Destroy(ZPDH_WORK** work) {
  if (work && *work) {
    PDHG_Clear(*work);
    *work = nullptr;
  }
}

// Assigning a fresh record, here and in the four functions below, brings back the defaults and
// drops the contents of the vectors a record holds. The record itself stays, as it is a member of
// the work record.
void settings_clear(ZPDH_SETTINGS* s) { *s = ZPDH_SETTINGS(); }
void iterates_clear(ZPDH_ITERATES* it) { *it = ZPDH_ITERATES(); }
void resobj_clear(ZPDH_RESOBJ* r) { *r = ZPDH_RESOBJ(); }
void stepsize_clear(ZPDH_STEPSIZE* s) { *s = ZPDH_STEPSIZE(); }
void timers_clear(ZPDH_TIMERS* t) { *t = ZPDH_TIMERS(); }

// Writes 1.0 where a lower bound exists and 0.0 where it does not, as doubles that can serve as
// factors in vector arithmetic. The comparison is strict: with a threshold of minus infinity,
// bounds (-inf, 0, 3) give 0 1 1. The threshold is returned unchanged.
double zpdh_hasLower(double* out, const double* lower, double threshold, int n) {
  for (int i = 0; i < n; ++i) out[i] = lower[i] > threshold ? 1.0 : 0.0;
  return threshold;
}
double zpdh_haslb(double* out, const double* lower, double threshold, int n) {
  return zpdh_hasLower(out, lower, threshold, n);
}
// The mirror case: a bound exists when it lies strictly below the threshold, so with plus infinity
// the bounds (5, inf) give 1 0.
double zpdh_hasUpper(double* out, const double* upper, double threshold, int n) {
  for (int i = 0; i < n; ++i) out[i] = upper[i] < threshold ? 1.0 : 0.0;
  return threshold;
}
double zpdh_hasub(double* out, const double* upper, double threshold, int n) {
  return zpdh_hasUpper(out, upper, threshold, n);
}

// ---- products ----

namespace {
// Device kinds: 0 the processor, 1 and 2 the graphics cards this build has no code for.
bool onCpu(const ZPDH_WORK* w, const char* unknown_device) {
  // Logs an error and returns false for every device but 0, which is the value data_alloc sets.
  // The products test this before they write, so on failure the output vector is left untouched.
  const int device = w->problem->data->device;
  if (device == 0) return true;
  if (device == 1 || device == 2)
    logc_e("GPU not supported in CPU build");
  else
    logc_e(unknown_device);
  return false;
}
}  // namespace

// Columns whose value is 0 are skipped: a first-order iterate keeps many columns at a zero bound.
int AxCPU(const ZPDH_WORK* w, double* ax, const double* x) {
  if (!onCpu(w, "Error: Unknown device type in Ax")) return 1;
  // The output is cleared first because the loop visits only columns with a nonzero x; with x all
  // zero this fill is the whole result. The column form must exist, so the problem needs CSC or
  // CSR_CSC as its target format.
  std::fill(ax, ax + w->problem->data->csc->nRows, 0.0);
  const int n = w->problem->data->csc->nCols;
  for (int j = 0; j < n; ++j)
    if (x[j] != 0.0) ScatterCol(w, j, ax, x[j]);
  return 0;
}

// Forms the transposed product from the row form: each row i contributes in proportion to y[i],
// and rows with a zero y are skipped. It needs csr, so the target format must be CSR or CSR_CSC.
// aty has one entry per column of the matrix.
int ATyCPU(const ZPDH_WORK* w, double* aty, const double* y) {
  if (!onCpu(w, "Error: Unknown device type in ATy")) return 1;
  std::fill(aty, aty + w->problem->data->csr->nCols, 0.0);
  const int m = w->problem->data->csr->nRows;
  for (int i = 0; i < m; ++i)
    if (y[i] != 0.0) ScatterRow(w, i, aty, y[i]);
  return 0;
}

// ---- parameters ----

int settings_SetUserParam(ZPDH_SETTINGS* s, const bool* ci, const int* ip, const bool* cf, const double* fp) {
  // The print period divides the iteration count: a period below one would divide by zero.
  if (ci[N_LOG_INTERVAL] && ip[N_LOG_INTERVAL] < 1) {
    logc_e(zpdh_format("ZPDH-C: parameter nLogInt = %d must be at least 1", ip[N_LOG_INTERVAL]));
    // The check comes before the first assignment, so a rejected interval leaves all the settings
    // as they were.
    return 1;
  }
  // Each entry ties a parameter slot to the field it sets. Only slots whose flag is true are
  // copied; the other fields keep their present value. Apart from the interval above, values are
  // stored without a range check.
  const struct {
    int slot;
    int* target;
  } ints[] = {{N_ITER_LIM, &s->nIterLim},           {IF_SCALING, &s->ifScaling},
              {I_SCALING_METHOD, &s->iScalingMethod}, {E_RESTART_METHOD, &s->eRestartMethod},
              {N_LOG_LEVEL, &s->nLogLevel},           {N_LOG_INTERVAL, &s->nLogInterval}};
  for (const auto& f : ints)
    if (ci[f.slot]) *f.target = ip[f.slot];
  const struct {
    int slot;
    double* target;
  } reals[] = {{D_SCALING_LIMIT, &s->dScalingLimit},
               {D_PRIMAL_TOL, &s->dPrimalTol},
               {D_DUAL_TOL, &s->dDualTol},
               {D_GAP_TOL, &s->dGapTol},
               {D_TIME_LIM, &s->dTimeLim}};
  for (const auto& f : reals)
    if (cf[f.slot]) *f.target = fp[f.slot];
  return 0;
}

int stepsize_SetUserParam(ZPDH_STEPSIZE* s, const bool* ci, const int* ip, const bool*, const double*) {
  if (ci[E_LINE_SEARCH_METHOD]) s->eLineSearchMethod = ip[E_LINE_SEARCH_METHOD];
  return 0;
}

int resobj_SetUserParam(ZPDH_RESOBJ* r, const bool*, const int*, const bool* cf, const double* fp) {
  if (cf[D_FEAS_TOL]) r->dFeasTol = fp[D_FEAS_TOL];
  return 0;
}

int iterates_SetUserParam(ZPDH_ITERATES*, const bool*, const int*, const bool*, const double*) { return 0; }

int scaling_SetUserParam(ZPDH_SCALING* s, const bool* ci, const int* ip, const bool*, const double*) {
  // Without a scaling record there is nowhere to put the flags. They are dropped and the call
  // still succeeds.
  if (!s) return 0;
  const struct {
    int slot;
    int* target;
  } flags[] = {{IF_RUIZ_SCALING, &s->ifRuizScaling}, {IF_L2_SCALING, &s->ifL2Scaling}, {IF_PC_SCALING, &s->ifPcScaling}};
  for (const auto& f : flags)
    if (ci[f.slot]) *f.target = ip[f.slot];
  return 0;
}

int timers_SetUserParam(ZPDH_TIMERS*, const bool*, const int*, const bool*, const double*) { return 0; }

// Passes the same four arrays to each part of the work record, and each part picks out its own
// slots. ci and cf say which entries of ip and fp are set. It stops at the first failure, and then
// nothing is printed. PDHG_Alloc must have run before, since it would reset these values.
int PDHG_SetUserParam(ZPDH_WORK* w, const bool* ci, const int* ip, const bool* cf, const double* fp) {
  if (settings_SetUserParam(&w->settings, ci, ip, cf, fp) || stepsize_SetUserParam(&w->stepsize, ci, ip, cf, fp) ||
      resobj_SetUserParam(&w->resobj, ci, ip, cf, fp) || iterates_SetUserParam(&w->iterates, ci, ip, cf, fp) ||
      scaling_SetUserParam(w->scaling, ci, ip, cf, fp) || timers_SetUserParam(&w->timers, ci, ip, cf, fp))
    return 1;
  PDHG_PrintPDHGParam(w);
  return 0;
}

void PDHG_PrintPDHGParam(const ZPDH_WORK* w) {
  const ZPDH_SETTINGS& s = w->settings;
  // The table is printed from log level 2 upwards. The level tested is the one just set by the
  // user, because PDHG_SetUserParam prints after storing.
  if (s.nLogLevel < 2) return;
  const char* dash = "--------------------------------------------------";
  // When the work record has no scaling, a default record supplies the three scaling flags, so the
  // table keeps the same lines.
  const ZPDH_SCALING fallback;
  const ZPDH_SCALING& sc = w->scaling ? *w->scaling : fallback;
  logc_i(dash);
  logc_i("CUPDHG Parameters:");
  logc_i(dash);
  logc_i(zpdh_format("    nIterLim:          %d", s.nIterLim));
  logc_i(zpdh_format("    dTimeLim (sec):    %.2f", s.dTimeLim));
  logc_i(zpdh_format("    ifScaling:         %d", s.ifScaling));
  logc_i(zpdh_format("    ifRuizScaling:     %d", sc.ifRuizScaling));
  logc_i(zpdh_format("    ifL2Scaling:       %d", sc.ifL2Scaling));
  logc_i(zpdh_format("    ifPcScaling:       %d", sc.ifPcScaling));
  logc_i(zpdh_format("    eLineSearchMethod: %d", w->stepsize.eLineSearchMethod));
  logc_i(zpdh_format("    dPrimalTol:        %.4e", s.dPrimalTol));
  logc_i(zpdh_format("    dDualTol:          %.4e", s.dDualTol));
  logc_i(zpdh_format("    dGapTol:           %.4e", s.dGapTol));
  logc_i(zpdh_format("    dFeasTol:          %.4e", w->resobj.dFeasTol));
  logc_i(zpdh_format("    eRestartMethod:    %d", s.eRestartMethod));
  logc_i(zpdh_format("    nLogLevel:       %d", s.nLogLevel));
  logc_i(zpdh_format("    nLogInterval:    %d", s.nLogInterval));
  logc_i(dash);
}

void PDHG_PrintUserParamHelper() {
  const char* const t = "                type:    ";
  const char* const d = "                default: ";
  const char* const r = "                range:   ";
  struct Key {
    const char* title;
    const char* extra;
    const char* type;
    const char* def;
    const char* range;
  };
  // The defaults and ranges are plain text, not read from the records, so a changed default has to
  // be changed here as well. extra holds a second title line and is null for keys that need none.
  static const Key keys[] = {
      {"    -nIterLim:  maximum iteration number", nullptr, "int", "INT_MAX", ">= 0"},
      {"    -ifScaling: whether to use scaling", nullptr, "bool", "true", "true or false"},
      {"    -eLineSearchMethod: which line search method to use",
       "                        0-Fixed, 1-Malitsky (not support), 2-Adaptive", "int", "2", "0 to 2"},
      {"    -dPrimalTol: primal tolerance", nullptr, "double", "1e-4", ">= 0"},
      {"    -dDualTol: dual tolerance", nullptr, "double", "1e-4", ">= 0"},
      {"    -dGapTol: gap tolerance", nullptr, "double", "1e-4", ">= 0"},
      {"    -dFeasTol: feasibility tolerance", nullptr, "double", "1e-8", ">= 0"},
      {"    -dTimeLim: time limit (in seconds)", nullptr, "double", "3600", ">= 0"},
      {"    -eRestartMethod: which restart method to use", "                     0-None, 1-KKTversion", "int", "1",
       "0 to 1"},
      {"    -ifRuizScaling: whether to use Ruiz scaling", nullptr, "bool", "true", "true or false"},
      {"    -ifL2Scaling: whether to use L2 scaling", nullptr, "bool", "false", "true or false"},
      {"    -ifPcScaling: whether to use Pock-Chambolle scaling", nullptr, "bool", "true", "true or false"},
  };
  logc_i("CUPDHG User Parameters:");
  logc_i("    -h: print this helper");
  for (const Key& k : keys) {
    logc_i(k.title);
    if (k.extra) logc_i(k.extra);
    logc_i(std::string(t) + k.type);
    logc_i(std::string(d) + k.def);
    logc_i(std::string(r) + k.range);
  }
}

void PDHG_PrintHugeCUPDHG() {}

// Fills the four arrays that PDHG_SetUserParam takes. All flags are cleared first, and ip and fp
// are written only where a key is found, so a value may be read only if its flag is true. Returns
// 1 when the help was asked for, with the words before "-h" already stored, and 0 otherwise.
int getUserParam(int argc, char** argv, bool* ci, int* ip, bool* cf, double* fp) {
  for (int i = 0; i < N_INT_PARAMS; ++i) ci[i] = false;
  for (int i = 0; i < N_FLOAT_PARAMS; ++i) cf[i] = false;
  if (argc <= 1) return 0;
  static const struct {
    const char* key;
    int slot;
  } ints[] = {{"-nIterLim", N_ITER_LIM},           {"-ifScaling", IF_SCALING},
              {"-iScalingMethod", I_SCALING_METHOD}, {"-eLineSearchMethod", E_LINE_SEARCH_METHOD},
              {"-eRestartMethod", E_RESTART_METHOD}, {"-ifRuizScaling", IF_RUIZ_SCALING},
              {"-ifL2Scaling", IF_L2_SCALING},       {"-ifPcScaling", IF_PC_SCALING},
              {"-nLogLevel", N_LOG_LEVEL},           {"-nLogInt", N_LOG_INTERVAL},
              {"-ifPre", IF_PRE}},
    floats[] = {{"-dScalingLimit", D_SCALING_LIMIT}, {"-dPrimalTol", D_PRIMAL_TOL}, {"-dDualTol", D_DUAL_TOL},
                {"-dGapTol", D_GAP_TOL},             {"-dFeasTol", D_FEAS_TOL},     {"-dTimeLim", D_TIME_LIM}};
  // Every word but the last is tried as a key with the next as its value; "-h" needs no value, so
  // it counts as the last word too ("prog -h" asks for the help).
  for (int i = 0; i < argc; ++i) {
    const char* key = argv[i];
    if (std::strcmp(key, "-h") == 0) {
      PDHG_PrintUserParamHelper();
      return 1;
    }
    // The last word has no successor to serve as its value, so a key there is ignored. The test
    // comes after the one for "-h", which may stand last.
    if (i + 1 == argc) break;
    // In "prog -nIterLim 500 -dGapTol 1e-6", i = 1 stores 500; i = 2 then tries "500" as a key and
    // finds no match; i = 3 stores 1e-6. Unknown words pass without a message, and of a repeated
    // key the last one wins.
    for (const auto& k : ints)
      if (std::strcmp(key, k.key) == 0) {
        ci[k.slot] = true;
        ip[k.slot] = static_cast<int>(std::strtol(argv[i + 1], nullptr, 10));
      }
    for (const auto& k : floats)
      if (std::strcmp(key, k.key) == 0) {
        cf[k.slot] = true;
        fp[k.slot] = std::strtod(argv[i + 1], nullptr);
      }
  }
  return 0;
}

// ---- output ----

void PDHG_Dump_Stats(const ZPDH_WORK* w) {
  const ZPDH_STEPSIZE& s = w->stepsize;
  logc_d(std::string(48, '-'));
  logc_d(zpdh_format("Iteration %3d", w->timers.nIter));
  logc_d(zpdh_format("PrimalStep: %e, SumPrimalStep: %e, DualStep: %e, SumDualStep: %e", s.dPrimalStep,
                     s.dSumPrimalStep, s.dDualStep, s.dSumDualStep));
  // The step size is the geometric mean of the two steps: 0.5 and 2 give 1. dBeta holds the square
  // of the primal weight, hence the root.
  logc_d(zpdh_format("Stepsize: %e, Primal weight: %e Ratio: %e", std::sqrt(s.dPrimalStep * s.dDualStep),
                     std::sqrt(s.dBeta), s.dStepRatio));
}

namespace {

// The range test keeps a code outside 0 to 7 from indexing termCodeNames; such a code is written
// as UNKNOWN.
const char* codeName(int code) { return code >= 0 && code <= 7 ? termCodeNames[code] : "UNKNOWN"; }
const char* iterateName(int kind) { return kind == 0 || kind == 1 ? termIterateNames[kind] : "UNKNOWN"; }

// Replaces any file already at path. Returns 1 after logging when the file cannot be opened or not
// all of the text gets written.
int writeText(const char* path, const std::string& text) {
  FILE* f = std::fopen(path, "w");
  if (!f) {
    logc_e(zpdh_format("ZPDH-C: cannot open %s for writing: %s", path, std::strerror(errno)));
    return 1;
  }
  const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // Output is buffered, so a full disk may show up only when fclose flushes; its result matters as
  // much as that of fwrite. fclose stands first in the condition so that the file is closed even
  // after a short write.
  if (std::fclose(f) != 0 || !ok) {
    logc_e(zpdh_format("ZPDH-C: writing %s failed", path));
    return 1;
  }
  return 0;
}

}  // namespace

int writeJson(const char* path, const ZPDH_WORK* w) {
  logc_i(std::string(32, '-'));
  logc_i(zpdh_format("--- saving to %s", path));
  const ZPDH_TIMERS& t = w->timers;
  const ZPDH_RESOBJ& r = w->resobj;
  // Decides which iterate the three relative figures below describe, the average or the current
  // one. The absolute figures are written for both.
  const bool avg = r.terminationIterate == AVERAGE_ITERATE;
  // Without a scaling record both norms count as 0, and the relative feasibilities below equal the
  // absolute ones.
  const double rhsNorm = w->scaling ? w->scaling->dRhsNorm : 0.0, costNorm = w->scaling ? w->scaling->dCostNorm : 0.0;
  std::string s = "{";
  s += zpdh_format("\"solver\":\"%s\",", "ZPDH-C");
  s += zpdh_format("\"nIter\":%d,", t.nIter);
  s += zpdh_format("\"nAtyCalls\":%d,", static_cast<int>(t.nAtyCalls));
  s += zpdh_format("\"nAxCalls\":%d,", static_cast<int>(t.nAxCalls));
  s += zpdh_format("\"dSolvingBeg\":%f,", t.dSolvingBeg);
  s += zpdh_format("\"dSolvingTime\":%f,", t.dSolvingTime);
  s += zpdh_format("\"dPresolveTime\":%f,", t.dPresolveTime);
  s += zpdh_format("\"dScalingTime\":%f,", t.dScalingTime);
  s += zpdh_format("\"dPrimalObj\":%.14f,", r.dPrimalObj);
  s += zpdh_format("\"dDualObj\":%.14f,", r.dDualObj);
  s += zpdh_format("\"dPrimalFeas\":%.14f,", r.dPrimalFeas);
  s += zpdh_format("\"dDualFeas\":%.14f,", r.dDualFeas);
  s += zpdh_format("\"dPrimalObjAverage\":%.14f,", r.dPrimalObjAverage);
  s += zpdh_format("\"dDualObjAverage\":%.14f,", r.dDualObjAverage);
  s += zpdh_format("\"dPrimalFeasAverage\":%.14f,", r.dPrimalFeasAverage);
  s += zpdh_format("\"dDualFeasAverage\":%.14f,", r.dDualFeasAverage);
  s += zpdh_format("\"dDualityGap\":%.14f,", r.dDualityGap);
  s += zpdh_format("\"dDualityGapAverage\":%.14f,", r.dDualityGapAverage);
  // The violation is divided by one plus the norm, so a zero right-hand side causes no division by
  // zero. A violation of 0.003 with a norm of 2 gives 0.001.
  s += zpdh_format("\"dRelPrimalFeas\":%.14f,", (avg ? r.dPrimalFeasAverage : r.dPrimalFeas) / (1.0 + rhsNorm));
  s += zpdh_format("\"dRelDualFeas\":%.14f,", (avg ? r.dDualFeasAverage : r.dDualFeas) / (1.0 + costNorm));
  s += zpdh_format("\"dRelDualityGap\":%.14f,", avg ? r.dRelDualityGapAverage : r.dRelDualityGap);
  s += zpdh_format("\"terminationCode\":\"%s\",", codeName(r.terminationCode));
  s += zpdh_format("\"terminationIterate\":\"%s\",", iterateName(r.terminationIterate));
  s += zpdh_format("\"primalCode\":\"%s\",", codeName(r.primalCode));
  s += zpdh_format("\"dualCode\":\"%s\",", codeName(r.dualCode));
  // The last field has no trailing comma, as JSON forbids one. A field added after it must bring
  // its own separator.
  s += zpdh_format("\"terminationInfeasIterate\":\"%s\"", iterateName(r.terminationInfeasIterate));
  s += "}";
  return writeText(path, s);
}

// Writes the sizes and four arrays as one JSON object. The column arrays must hold nCols values
// and the row arrays nRows. Any of the four pointers may be null.
int writeSol(const char* path, int nCols, int nRows, const double* col_value, const double* col_dual,
             const double* row_value, const double* row_dual) {
  logc_i(std::string(32, '-'));
  logc_i(zpdh_format("--- saving sol to %s", path));
  std::string s = "{\n";
  s += zpdh_format("\"nCols\": %d", nCols) + ",\n";
  s += zpdh_format("\"nRows\": %d", nRows) + ",\n";
  const struct {
    const char* open;
    const double* v;
    int n;
  } arrays[] = {{"\"col_value\": [", col_value, nCols}, {"\"col_dual\": [", col_dual, nCols},
                {"\"row_value\": [", row_value, nRows}, {"\"row_dual\": [", row_dual, nRows}};
  for (int a = 0; a < 4; ++a) {
    s += arrays[a].open;
    // A null array is written as an empty list, so its key is still there for a reader. Within a
    // list the comma follows every value but the last.
    if (arrays[a].v)
      for (int i = 0; i < arrays[a].n; ++i) s += zpdh_format(i + 1 < arrays[a].n ? "%.14f," : "%.14f", arrays[a].v[i]);
    s += "]";
    if (a < 3) s += ",\n";
  }
  s += "\n}";
  return writeText(path, s);
}

void vecPrint(const char* name, const double* v, int n) {
  std::string s = zpdh_format("%s: ", name);
  for (int i = 0; i < n; ++i) s += zpdh_format("%.3f ", v[i]);
  logc_i(s);
}

void vecIntPrint(const char* name, const int* v, int n) {
  std::string s = zpdh_format("%s: ", name);
  for (int i = 0; i < n; ++i) s += zpdh_format("%d ", v[i]);
  logc_i(s);
}

namespace {
// One line per row (column) of the text so far, entries placed at their column (row) offsets.
void printDense(const std::string& head, int nOuter, const int* start, const int* index, const double* value) {
  logc_i(std::string(48, '-'));
  std::string s = head;
  for (int o = 0; o < nOuter; ++o) {
    // -1 means that nothing has been placed in this row yet, so the first entry is padded by its
    // full index.
    int prev = -1;
    for (int k = start[o]; k < start[o + 1]; ++k) {
      // Counts the empty cells before this entry. Each cell is 7 characters wide, as "%6.3f "
      // prints it: entries at 1 and 4 get 7 blanks before the first and 14 before the second.
      // Indices must ascend within a row; a smaller one gives a negative count and no padding.
      // Values too wide for six characters push the later ones out of line.
      const int skip = prev < 0 ? index[k] : index[k] - prev - 1;
      if (skip > 0) s.append(static_cast<size_t>(7) * skip, ' ');
      s += zpdh_format("%6.3f ", value[k]);
      prev = index[k];
    }
    logc_i(s);
  }
  logc_i(std::string(48, '-'));
}
}  // namespace

void csrPrintDense(const char* name, const ZPDH_CSR* csr) {
  printDense(zpdh_format("%s:", name), csr->nRows, csr->rowStart.data(), csr->colIndex.data(), csr->value.data());
}

// Each output line holds one column of the matrix, which is why the heading marks the print as
// transposed.
void cscPrintDense(const char* name, const ZPDH_CSC* csc) {
  printDense(zpdh_format("%s (Trans):", name), csc->nCols, csc->colStart.data(), csc->rowIndex.data(),
             csc->value.data());
}

void debugPdlpDataInitialise(ZPDH_DEBUG_RECORD* r) { *r = ZPDH_DEBUG_RECORD(); }

void debugPdlpIterHeaderLog(FILE* f) {
  // A null file turns logging off: this function and the debug logs below then return without
  // writing, so callers need no test of their own.
  if (!f) return;
  std::fputs("  Iter      ||Ax||     ||Aty||  ||Ax_Avg|| ||Aty_Avg|| ||x_avg||   beta    PrimalStep   DualStep \n", f);
}

void debugPdlpIterLog(FILE* f, int iter, const ZPDH_DEBUG_RECORD* r, double beta, double primal_step,
                      double dual_step) {
  if (!f) return;
  // The values follow the order of the titles in debugPdlpIterHeaderLog. A column added here has
  // to be added there at the same place.
  std::fprintf(f, "%6d %16.12g %16.12g %16.12g %16.12g %16.12g %16.12g %16.12g %16.12g\n", iter, r->ax_norm,
               r->aty_norm, r->ax_average_norm, r->aty_average_norm, r->x_average_norm, beta, primal_step, dual_step);
}

void debugPdlpFeasOptLog(FILE* f, int iter, const char* label, double primal_obj, double dual_obj, double gap,
                         double primal_feas, double dual_feas) {
  if (!f) return;
  std::fprintf(f,
               "%6d Feasibility-optimality %s\n  primal_obj  = %16.12g\n  dual_obj    = %16.12g\n  gap         = "
               "%16.12g\n  primal_feas = %16.12g\n  dual_feas   = %16.12g\n",
               iter, label, primal_obj, dual_obj, gap, primal_feas, dual_feas);
}

void debugPdlpRestartLog(FILE* f, int iter, double current_score, double average_score) {
  if (!f) return;
  std::fprintf(f, "Restart at iter %6d: Current Score = %.6g, Average Score = %.6g\n", iter, current_score,
               average_score);
}

void debugPdlpRestarScoretLog(FILE* f, double weight_squared, double primal_feas, double dual_feas, double obj_gap) {
  if (!f) return;
  // The weight is printed as passed in, so the caller must supply it already squared.
  std::fprintf(f, "Restart Score: Weight^2 = %.6g, Primal Feas = %.6g, Dual Feas = %.6g, Obj Gap = %.6g\n",
               weight_squared, primal_feas, dual_feas, obj_gap);
}

// Writes one line per entry with zero-based indices, n for x and then m for y. %g keeps six
// significant digits, so the log suits comparison by eye but cannot restore the exact values.
void debugPdlpFinalSolutionLog(FILE* f, const double* x, int n, const double* y, int m) {
  if (!f) return;
  std::fputs("Primal solution (x):\n", f);
  for (int i = 0; i < n; ++i) std::fprintf(f, "x[%d]=%g\n", i, x[i]);
  std::fputs("Dual solution (y):\n", f);
  for (int i = 0; i < m; ++i) std::fprintf(f, "y[%d]=%g\n", i, y[i]);
}

}  // namespace vavo::zpdh
