/*
 * Stores a sparse matrix column by column and implements the products, triangular solves, norms
 * and copies built on that layout. A matrix is either sized once and filled through its arrays, as
 * loading and transposing do, or grown by queueing entries and turning the queue into the next
 * column, as copying columns does. The free functions rely on column j ending where column j+1
 * begins. The triangular routines also rely on the diagonal's place in its column, but need no
 * other order within it.
 */
#include "vavo/interior_point/sparse_matrix.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ipcx {

SparseMatrix::SparseMatrix() { resize(0, 0, 0); }

SparseMatrix::SparseMatrix(Int nrow, Int ncol) { resize(nrow, ncol, 0); }

SparseMatrix::SparseMatrix(Int nrow, Int ncol, Int min_capacity) { resize(nrow, ncol, min_capacity); }

void SparseMatrix::resize(Int nrow, Int ncol, Int min_capacity) {
  nrow_ = nrow;
  // With ncol + 1 zeros, cols() gives ncol and entries() gives 0; a matrix without columns still
  // needs the one element that back() reads.
  colptr_.assign(static_cast<size_t>(ncol) + 1, 0);
  colptr_.shrink_to_fit();
  rowidx_.resize(min_capacity);
  rowidx_.shrink_to_fit();
  values_.resize(min_capacity);
  values_.shrink_to_fit();
}

void SparseMatrix::clear() { resize(0, 0, 0); }

// Grows the size and not just the capacity of the vectors, because entries are written by index.
void SparseMatrix::reserve(Int min_capacity) {
  if (static_cast<Int>(rowidx_.size()) < min_capacity) {
    rowidx_.resize(min_capacity);
    values_.resize(min_capacity);
  }
}

void SparseMatrix::add_column() {
  const Int nz = entries();
  const Int q = queue_size();
  // An earlier reserve may have left room, so the arrays grow only when the queue does not fit: 5
  // entries and 3 queued ones in arrays of size 6 make them grow to 8.
  if (static_cast<Int>(rowidx_.size()) < nz + q) {
    rowidx_.resize(nz + q);
    values_.resize(nz + q);
  }
  std::copy(rowidx_queue_.begin(), rowidx_queue_.end(), rowidx_.begin() + nz);
  std::copy(values_queue_.begin(), values_queue_.end(), values_.begin() + nz);
  // The new end pointer makes the copied entries part of the matrix; an empty queue repeats the
  // last pointer and so adds an empty column.
  colptr_.push_back(nz + q);
  clear_queue();
}

void SparseMatrix::clear_queue() {
  rowidx_queue_.clear();
  values_queue_.clear();
}

// Equal neighbours pass, so repeated row indices in a column still count as sorted.
bool SparseMatrix::IsSorted() const {
  for (Int j = 0; j < cols(); j++)
    for (Int p = begin(j); p + 1 < end(j); p++)
      if (rowidx_[p] > rowidx_[p + 1]) return false;
  return true;
}

void SparseMatrix::SortIndices() {
  if (IsSorted()) return;
  std::vector<std::pair<Int, double>> work(nrow_);
  for (Int j = 0; j < cols(); j++) {
    const Int nz = end(j) - begin(j);
    if (nz == 0) continue;
    // A column can be longer than nrow_ only when row indices repeat; the buffer then has to grow.
    if (static_cast<Int>(work.size()) < nz) work.resize(nz);
    for (Int k = 0; k < nz; k++) work[k] = {rowidx_[begin(j) + k], values_[begin(j) + k]};
    std::sort(work.begin(), work.begin() + nz, [](const std::pair<Int, double>& a, const std::pair<Int, double>& b) {
      // Entries of one row are ordered by value because std::sort gives equal keys no order of its
      // own.
      if (a.first != b.first) return a.first < b.first;
      // NaN sorts last so that the order stays strict.
      if (std::isnan(a.second)) return false;
      return std::isnan(b.second) || a.second < b.second;
    });
    for (Int k = 0; k < nz; k++) {
      rowidx_[begin(j) + k] = work[k].first;
      values_[begin(j) + k] = work[k].second;
    }
  }
}

void SparseMatrix::LoadFromArrays(Int nrow, Int ncol, const Int* Abegin, const Int* Aend, const Int* Ai,
                                  const double* Ax) {
  Int capacity = 0;
  for (Int j = 0; j < ncol; j++) capacity += Aend[j] - Abegin[j];
  // Sized for all input entries; dropped zeros leave unused room at the end, so the last pointer
  // is taken from put and not from the capacity.
  resize(nrow, ncol, capacity);
  Int put = 0;
  for (Int j = 0; j < ncol; j++) {
    colptr_[j] = put;
    for (Int p = Abegin[j]; p < Aend[j]; p++) {
      if (Ax[p] != 0.0 || std::isnan(Ax[p])) {
        rowidx_[put] = Ai[p];
        values_[put] = Ax[p];
        put++;
      }
    }
  }
  colptr_[ncol] = put;
  SortIndices();
}

// lhs and rhs must be different vectors, since lhs is written while rhs is still being read. When
// transposed, lhs has one entry per column and rhs one per row; otherwise it is the other way
// round.
void MultiplyAdd(const SparseMatrix& A, const Vector& rhs, double alpha, Vector& lhs, char trans) {
  const Int n = A.cols();
  const Int* Ap = A.colptr();
  const Int* Ai = A.rowidx();
  const double* Ax = A.values();
  if (IsTransposed(trans)) {
    for (Int j = 0; j < n; j++) {
      double d = 0;
      for (Int p = Ap[j]; p < Ap[j + 1]; p++) d += Ax[p] * rhs[Ai[p]];
      lhs[j] += alpha * d;
    }
  } else {
    for (Int j = 0; j < n; j++) {
      const double temp = alpha * rhs[j];
      for (Int p = Ap[j]; p < Ap[j + 1]; p++) lhs[Ai[p]] += Ax[p] * temp;
    }
  }
}

void AddNormalProduct(const SparseMatrix& A, const double* D, const Vector& rhs, Vector& lhs) {
  const Int n = A.cols();
  const Int* Ap = A.colptr();
  const Int* Ai = A.rowidx();
  const double* Ax = A.values();
  // Each component of A'*rhs is formed, scaled and scattered back before the next column, so no
  // work vector is needed. For a column (1, 2), rhs = (3, 4) and D[j] = 2, d is 11, then 44, and
  // lhs gains (44, 88).
  for (Int j = 0; j < n; j++) {
    double d = 0;
    for (Int p = Ap[j]; p < Ap[j + 1]; p++) d += Ax[p] * rhs[Ai[p]];
    if (D) d *= D[j] * D[j];
    for (Int p = Ap[j]; p < Ap[j + 1]; p++) lhs[Ai[p]] += d * Ax[p];
  }
}

// Without transposition, x[j] is final when its column is reached and is then eliminated from the
// other rows. With it, x[j] comes from a dot product with entries that are already final. The loop
// directions follow from this and must not be swapped.
Int TriangularSolve(const SparseMatrix& A, Vector& x, char trans, const char* uplo, int unit_diag) {
  const Int n = A.cols();
  const Int* Ap = A.colptr();
  const Int* Ai = A.rowidx();
  const double* Ax = A.values();
  const bool upper = IsUpper(uplo);
  Int nz = 0;
  if (!IsTransposed(trans)) {
    if (upper) {
      // The diagonal is the last entry of a column.
      for (Int j = n - 1; j >= 0; j--) {
        const Int end = unit_diag ? Ap[j + 1] : Ap[j + 1] - 1;
        if (!unit_diag) x[j] /= Ax[end];
        const double xj = x[j];
        // A zero changes no other row, so its column is skipped, which makes sparse right-hand
        // sides cheap.
        if (xj != 0.0) {
          for (Int p = Ap[j]; p < end; p++) x[Ai[p]] -= Ax[p] * xj;
          nz++;
        }
      }
    } else {
      for (Int j = 0; j < n; j++) {
        const Int begin = unit_diag ? Ap[j] : Ap[j] + 1;
        if (!unit_diag) x[j] /= Ax[Ap[j]];
        const double xj = x[j];
        if (xj != 0.0) {
          for (Int p = begin; p < Ap[j + 1]; p++) x[Ai[p]] -= Ax[p] * xj;
          nz++;
        }
      }
    }
  } else {
    if (upper) {
      // The transpose of an upper factor is lower triangular, hence the ascending order.
      for (Int j = 0; j < n; j++) {
        const Int end = unit_diag ? Ap[j + 1] : Ap[j + 1] - 1;
        double d = 0;
        for (Int p = Ap[j]; p < end; p++) d += x[Ai[p]] * Ax[p];
        x[j] -= d;
        if (!unit_diag) x[j] /= Ax[end];
        if (x[j] != 0.0) nz++;
      }
    } else {
      for (Int j = n - 1; j >= 0; j--) {
        const Int begin = unit_diag ? Ap[j] : Ap[j] + 1;
        double d = 0;
        for (Int p = begin; p < Ap[j + 1]; p++) d += x[Ai[p]] * Ax[p];
        x[j] -= d;
        if (!unit_diag) x[j] /= Ax[Ap[j]];
        if (x[j] != 0.0) nz++;
      }
    }
  }
  return nz;
}

// Solves L*U*y = x with a unit L; the count returned belongs to the final solution, not to the
// intermediate one.
Int ForwardSolve(const SparseMatrix& L, const SparseMatrix& U, Vector& x) {
  TriangularSolve(L, x, 'n', "lower", 1);
  return TriangularSolve(U, x, 'n', "upper", 0);
}

// The transpose of L*U is U'*L', so U is solved first here.
Int BackwardSolve(const SparseMatrix& L, const SparseMatrix& U, Vector& x) {
  TriangularSolve(U, x, 't', "upper", 0);
  return TriangularSolve(L, x, 't', "lower", 1);
}

double Onenorm(const SparseMatrix& A) {
  double norm = 0;
  for (Int j = 0; j < A.cols(); j++) {
    double colsum = 0;
    for (Int p = A.begin(j); p < A.end(j); p++) colsum += std::fabs(A.value(p));
    norm = std::max(norm, colsum);
  }
  return norm;
}

double Infnorm(const SparseMatrix& A) {
  Vector rowsum(0.0, A.rows());
  for (Int j = 0; j < A.cols(); j++)
    for (Int p = A.begin(j); p < A.end(j); p++) rowsum[A.index(p)] += std::fabs(A.value(p));
  return Infnorm(rowsum);
}

double NormestInverse(const SparseMatrix& A, const char* uplo, int unit_diag) {
  const Int n = A.rows();
  Vector x(0.0, n);
  const bool upper = IsUpper(uplo);
  // Solve A'x = e with the signs of e chosen to make x large.
  auto step = [&](Int j) {
    const Int begin = (!unit_diag && !upper) ? A.begin(j) + 1 : A.begin(j);
    const Int end = (!unit_diag && upper) ? A.end(j) - 1 : A.end(j);
    double s = 0;
    for (Int p = begin; p < end; p++) s -= x[A.index(p)] * A.value(p);
    // The sign follows the partial sum, so that the magnitude grows by 1 before the division: -0.5
    // becomes -1.5 and not 0.5.
    s = s >= 0 ? s + 1.0 : s - 1.0;
    if (!unit_diag) s /= upper ? A.value(A.end(j) - 1) : A.value(A.begin(j));
    x[j] = s;
  };
  if (upper)
    for (Int j = 0; j < n; j++) step(j);
  else
    for (Int j = n - 1; j >= 0; j--) step(j);
  // Both norms must be taken before the next solve overwrites x.
  const double a = Onenorm(x);
  const double b = Infnorm(x);
  TriangularSolve(A, x, 'n', uplo, unit_diag);
  const double c = Onenorm(x);
  // The entries of e are 1 or -1, so the largest entry of x cannot exceed the 1-norm of the
  // inverse; neither can the growth c / a of the second solve. The larger bound is the better one.
  return std::max(b, c / a);
}

// perm[i] is the new index of row i; sorted columns may be unsorted afterwards.
void PermuteRows(SparseMatrix& A, const std::vector<Int>& perm) {
  for (Int p = 0; p < A.entries(); p++) A.index(p) = perm[A.index(p)];
}

Int RemoveDiagonal(SparseMatrix& A, double* diag) {
  Int* Ap = A.colptr();
  Int* Ai = A.rowidx();
  double* Ax = A.values();
  const Int ncol = A.cols();
  const Int old_nz = A.entries();
  Int put = 0;
  for (Int j = 0; j < ncol; j++) {
    if (diag) diag[j] = 0.0;
    const Int get_begin = Ap[j];
    // Read before the next pass overwrites this pointer. Since put never overtakes the reading
    // position, entries can move down in place.
    const Int get_end = Ap[j + 1];
    Ap[j] = put;
    for (Int p = get_begin; p < get_end; p++) {
      if (Ai[p] == j) {
        if (diag) diag[j] = Ax[p];
      } else {
        Ai[put] = Ai[p];
        Ax[put] = Ax[p];
        put++;
      }
    }
  }
  Ap[ncol] = put;
  return old_nz - put;
}

// Column k of the result is column cols[k] of A, so cols may be in any order and may repeat.
// Counting first spares add_column from growing the arrays.
SparseMatrix CopyColumns(const SparseMatrix& A, const std::vector<Int>& cols) {
  SparseMatrix B(A.rows(), 0);
  Int nz = 0;
  for (Int j : cols) nz += A.end(j) - A.begin(j);
  B.reserve(nz);
  for (Int j : cols) {
    for (Int p = A.begin(j); p < A.end(j); p++) B.push_back(A.index(p), A.value(p));
    B.add_column();
  }
  return B;
}

// A counting sort by row index. AT must not be A itself, because it is resized before the entries
// of A are read.
void Transpose(const SparseMatrix& A, SparseMatrix& AT) {
  const Int m = A.rows();
  const Int n = A.cols();
  const Int nz = A.entries();
  AT.resize(n, m, nz);
  Int* ATp = AT.colptr();
  Int* ATi = AT.rowidx();
  double* ATx = AT.values();
  std::vector<Int> work(m + 1, 0);
  for (Int p = 0; p < nz; p++) work[A.index(p)]++;
  Int sum = 0;
  for (Int i = 0; i < m; i++) {
    const Int count = work[i];
    ATp[i] = sum;
    // From here work[i] is the next free slot of row i instead of its count: counts 2, 0, 3 give
    // starts 0, 2, 2.
    work[i] = sum;
    sum += count;
  }
  ATp[m] = sum;
  // Ascending j leaves each column of AT sorted, even when the columns of A are not.
  for (Int j = 0; j < n; j++) {
    for (Int p = A.begin(j); p < A.end(j); p++) {
      const Int put = work[A.index(p)]++;
      ATi[put] = j;
      ATx[put] = A.value(p);
    }
  }
}

SparseMatrix Transpose(const SparseMatrix& A) {
  SparseMatrix AT;
  Transpose(A, AT);
  return AT;
}

}  // namespace ipcx
