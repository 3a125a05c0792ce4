#pragma once
// Sparse matrices in compressed-column form (nnz = -1, start has nCols + 1 entries) or triplet form
// (nnz = entry count, start holds each entry's column). Allocating routines return null on failure and
// leave nothing allocated.
#include <cstddef>

namespace vavo::zpdh {

struct ZPDH_DCS {
  int nzmax = 0;
  int nRows = 0, nCols = 0;
  int* start = nullptr;
  int* rowIndex = nullptr;
  double* value = nullptr;  // null for a pattern-only matrix
  int nnz = -1;
};

void* zpdh_dcs_malloc(int n, size_t size);
void* zpdh_dcs_calloc(int n, size_t size);
void* zpdh_dcs_free(void* p);
void* zpdh_dcs_realloc(void* p, int n, size_t size, int* ok);
ZPDH_DCS* zpdh_dcs_spalloc(int nRows, int nCols, int nzmax, int values, int triplet);
int zpdh_dcs_sprealloc(ZPDH_DCS* A, int nzmax);
ZPDH_DCS* zpdh_dcs_spfree(ZPDH_DCS* A);
ZPDH_DCS* zpdh_dcs_done(ZPDH_DCS* C, void* w, void* x, int ok);
double zpdh_dcs_cumsum(int* p, int* c, int n);
int zpdh_dcs_entry(ZPDH_DCS* T, int i, int j, double x);
ZPDH_DCS* zpdh_dcs_compress(const ZPDH_DCS* T);
ZPDH_DCS* zpdh_dcs_transpose(const ZPDH_DCS* A, int values);
double zpdh_dcs_norm(const ZPDH_DCS* A);
int zpdh_dcs_print(const ZPDH_DCS* A, int brief);

}  // namespace vavo::zpdh
