/*
 * Builds, converts, prints and frees sparse matrices held in C heap blocks. Entries are usually
 * gathered in a triplet matrix by zpdh_dcs_entry, turned into columns by zpdh_dcs_compress and,
 * where rows are needed, flipped by zpdh_dcs_transpose. The sign of nnz tells the two forms apart,
 * and routines that need one form refuse the other. Conversions return a new matrix that the
 * caller owns and releases with zpdh_dcs_spfree; their input stays untouched.
 */
#include "vavo/pdlp/zpdh_cs.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "vavo/pdlp/zpdh_solver.hpp"

namespace vavo::zpdh {

namespace {
// max(n, 1) elements, or 0 when the byte count would overflow.
size_t blockBytes(int n, size_t size) {
  // A zero or negative count still asks for one element, so a null pointer from the allocators
  // means failure and not an empty array.
  const size_t count = n > 1 ? static_cast<size_t>(n) : 1;
  if (size == 0 || count > std::numeric_limits<size_t>::max() / size) return 0;
  return count * size;
}
}  // namespace

void* zpdh_dcs_malloc(int n, size_t size) {
  const size_t b = blockBytes(n, size);
  return b ? std::malloc(b) : nullptr;
}

void* zpdh_dcs_calloc(int n, size_t size) {
  const size_t b = blockBytes(n, size);
  return b ? std::calloc(b / size, size) : nullptr;
}

void* zpdh_dcs_free(void* p) {
  if (p) std::free(p);
  return nullptr;
}

// On failure the old block is still valid and is returned with *ok = 0, so a caller may overwrite
// its pointer with the result without losing the memory.
void* zpdh_dcs_realloc(void* p, int n, size_t size, int* ok) {
  const size_t b = blockBytes(n, size);
  void* q = b ? std::realloc(p, b) : nullptr;
  *ok = q != nullptr;
  return q ? q : p;
}

ZPDH_DCS* zpdh_dcs_spalloc(int nRows, int nCols, int nzmax, int values, int triplet) {
  if (nRows < 0 || nCols < 0) return nullptr;
  auto* A = static_cast<ZPDH_DCS*>(zpdh_dcs_calloc(1, sizeof(ZPDH_DCS)));
  if (!A) return nullptr;
  A->nRows = nRows;
  A->nCols = nCols;
  A->nzmax = nzmax = std::max(nzmax, 1);
  // This sets the form: 0 opens an empty triplet matrix, -1 marks compressed columns.
  A->nnz = triplet ? 0 : -1;
  // Triplets need one column index per entry, compressed form nCols + 1 offsets. Zeroed offsets
  // already describe a matrix without entries.
  A->start = static_cast<int*>(zpdh_dcs_calloc(triplet ? nzmax : nCols + 1, sizeof(int)));
  A->rowIndex = static_cast<int*>(zpdh_dcs_calloc(nzmax, sizeof(int)));
  A->value = values ? static_cast<double*>(zpdh_dcs_calloc(nzmax, sizeof(double))) : nullptr;
  return (!A->start || !A->rowIndex || (values && !A->value)) ? zpdh_dcs_spfree(A) : A;
}

int zpdh_dcs_sprealloc(ZPDH_DCS* A, int nzmax) {
  if (!A) return 0;
  const bool triplet = A->nnz >= 0;
  // A non-positive nzmax trims the arrays to the entries in use.
  if (nzmax <= 0) nzmax = triplet ? A->nnz : A->start[A->nCols];
  nzmax = std::max(nzmax, 1);
  // okj and okx start at 1 because their arrays may not take part: start keeps its size in
  // compressed form, and value may be null.
  int oki = 0, okj = 1, okx = 1;
  A->rowIndex = static_cast<int*>(zpdh_dcs_realloc(A->rowIndex, nzmax, sizeof(int), &oki));
  if (triplet) A->start = static_cast<int*>(zpdh_dcs_realloc(A->start, nzmax, sizeof(int), &okj));
  if (A->value) A->value = static_cast<double*>(zpdh_dcs_realloc(A->value, nzmax, sizeof(double), &okx));
  const int ok = oki && okj && okx;
  // When growth fails part way, the old nzmax stays and is still covered by every array.
  if (ok) A->nzmax = nzmax;
  return ok;
}

ZPDH_DCS* zpdh_dcs_spfree(ZPDH_DCS* A) {
  if (!A) return nullptr;
  zpdh_dcs_free(A->start);
  zpdh_dcs_free(A->rowIndex);
  zpdh_dcs_free(A->value);
  zpdh_dcs_free(A);
  return nullptr;
}

// Common exit of the conversions: the workspaces go in either case, and C survives only when ok is
// set. Null pointers are accepted throughout.
ZPDH_DCS* zpdh_dcs_done(ZPDH_DCS* C, void* w, void* x, int ok) {
  zpdh_dcs_free(w);
  zpdh_dcs_free(x);
  return ok ? C : zpdh_dcs_spfree(C);
}

// Turns counts into offsets; p needs n + 1 entries. Counts {2, 0, 3} give p = {0, 2, 2, 5} and
// return 5, while c becomes {0, 2, 2}, the next free slot of each column for the caller to
// advance.
double zpdh_dcs_cumsum(int* p, int* c, int n) {
  if (!p || !c) return -1;
  double total = 0;
  int nz = 0;
  for (int i = 0; i < n; ++i) {
    p[i] = nz;
    nz += c[i];
    total += c[i];
    c[i] = p[i];
  }
  p[n] = nz;
  return total;
}

// Appends without looking for an earlier entry at (i, j), so duplicates stay separate, also after
// compression. The dimensions grow to take in the new indices.
int zpdh_dcs_entry(ZPDH_DCS* T, int i, int j, double x) {
  if (!T || T->nnz < 0 || i < 0 || j < 0) return 0;
  if (T->nnz >= T->nzmax) {
    // Capacity doubles, so it must not exceed half the int range.
    if (T->nzmax > std::numeric_limits<int>::max() / 2) return 0;
    if (!zpdh_dcs_sprealloc(T, 2 * T->nzmax)) return 0;
  }
  if (T->value) T->value[T->nnz] = x;
  T->rowIndex[T->nnz] = i;
  T->start[T->nnz++] = j;
  T->nRows = std::max(T->nRows, i + 1);
  T->nCols = std::max(T->nCols, j + 1);
  return 1;
}

// A counting sort by column that keeps the insertion order within each. Columns {1, 0, 1} give
// counts {1, 2} and start {0, 1, 3}, and the entries land in slots 1, 0 and 2.
ZPDH_DCS* zpdh_dcs_compress(const ZPDH_DCS* T) {
  if (!T || T->nnz < 0) return nullptr;
  const int nz = T->nnz;
  ZPDH_DCS* C = zpdh_dcs_spalloc(T->nRows, T->nCols, nz, T->value != nullptr, 0);
  int* w = static_cast<int*>(zpdh_dcs_calloc(T->nCols, sizeof(int)));
  if (!C || !w) return zpdh_dcs_done(C, w, nullptr, 0);
  for (int k = 0; k < nz; ++k) w[T->start[k]]++;
  zpdh_dcs_cumsum(C->start, w, T->nCols);
  for (int k = 0; k < nz; ++k) {
    const int p = w[T->start[k]]++;
    C->rowIndex[p] = T->rowIndex[k];
    if (C->value) C->value[p] = T->value[k];
  }
  return zpdh_dcs_done(C, w, nullptr, 1);
}

ZPDH_DCS* zpdh_dcs_transpose(const ZPDH_DCS* A, int values) {
  if (!A || A->nnz >= 0) return nullptr;
  const int m = A->nRows, n = A->nCols;
  const bool withValues = values && A->value;
  ZPDH_DCS* C = zpdh_dcs_spalloc(n, m, A->start[n], withValues, 0);
  int* w = static_cast<int*>(zpdh_dcs_calloc(m, sizeof(int)));
  if (!C || !w) return zpdh_dcs_done(C, w, nullptr, 0);
  for (int p = 0; p < A->start[n]; ++p) w[A->rowIndex[p]]++;
  zpdh_dcs_cumsum(C->start, w, m);
  // Columns are visited in ascending order, so the row indices in each column of C come out sorted
  // even if those of A are not.
  for (int j = 0; j < n; ++j)
    for (int p = A->start[j]; p < A->start[j + 1]; ++p) {
      const int q = w[A->rowIndex[p]]++;
      C->rowIndex[q] = j;
      if (withValues) C->value[q] = A->value[p];
    }
  return zpdh_dcs_done(C, w, nullptr, 1);
}

// The largest column sum of absolute values; -1 signals a triplet or pattern-only matrix.
double zpdh_dcs_norm(const ZPDH_DCS* A) {
  if (!A || A->nnz >= 0 || !A->value) return -1;
  double norm = 0;
  for (int j = 0; j < A->nCols; ++j) {
    double s = 0;
    for (int p = A->start[j]; p < A->start[j + 1]; ++p) s += std::fabs(A->value[p]);
    norm = std::max(norm, s);
  }
  return norm;
}

int zpdh_dcs_print(const ZPDH_DCS* A, int brief) {
  if (!A) {
    logc_w("(null)");
    return 0;
  }
  const int m = A->nRows, n = A->nCols, nzmax = A->nzmax, nz = A->nnz;
  if (nz < 0) {
    logc_i(zpdh_format("%g-by-%g, nzmax: %g nnz: %g, 1-norm: %g", double(m), double(n), double(nzmax),
                       double(A->start[n]), zpdh_dcs_norm(A)));
    for (int j = 0; j < n; ++j) {
      logc_i(zpdh_format("    col %g : locations %g to %g", double(j), double(A->start[j]),
                         double(A->start[j + 1] - 1)));
      for (int p = A->start[j]; p < A->start[j + 1]; ++p) {
        logc_i(zpdh_format("      %g : %50.50e \n", double(A->rowIndex[p]), A->value ? A->value[p] : 1.0));
        // p counts over the whole matrix, not per column, so brief output ends after 22 entries.
        if (brief && p > 20) {
          logc_i("  ...");
          return 1;
        }
      }
    }
  } else {
    logc_i(zpdh_format("triplet: %g-by-%g, nzmax: %g nnz: %g\n", double(m), double(n), double(nzmax), double(nz)));
    for (int p = 0; p < nz; ++p) {
      logc_i(zpdh_format("    %g %g : %g", double(A->rowIndex[p]), double(A->start[p]),
                         A->value ? A->value[p] : 1.0));
      if (brief && p > 20) {
        logc_i("  ...");
        return 1;
      }
    }
  }
  return 1;
}

}  // namespace vavo::zpdh
