#pragma once
// Compressed sparse column matrix with a queue for building one column, and the products,
// triangular solves, norms and copies the interior-point solver works with.
//
// colptr_: cols()+1 entries, colptr_[0] = 0, column j at [colptr_[j], colptr_[j+1]);
// rowidx_/values_: equal length (the capacity), only the first entries() meaningful.
// A triangular factor keeps a stored diagonal last in each column (upper) or first (lower); a
// unit triangular factor stores no diagonal.
#include <string>
#include <vector>

#include "vavo/interior_point/utils.hpp"

namespace ipcx {

class SparseMatrix {
 public:
  SparseMatrix();
  SparseMatrix(Int nrow, Int ncol);
  SparseMatrix(Int nrow, Int ncol, Int min_capacity);

  Int rows() const { return nrow_; }
  Int cols() const { return static_cast<Int>(colptr_.size()) - 1; }
  Int entries() const { return colptr_.back(); }
  Int begin(Int j) const { return colptr_[j]; }
  Int end(Int j) const { return colptr_[j + 1]; }
  Int& index(Int p) { return rowidx_[p]; }
  Int index(Int p) const { return rowidx_[p]; }
  double& value(Int p) { return values_[p]; }
  double value(Int p) const { return values_[p]; }

  Int* colptr() { return colptr_.data(); }
  const Int* colptr() const { return colptr_.data(); }
  Int* rowidx() { return rowidx_.data(); }
  const Int* rowidx() const { return rowidx_.data(); }
  double* values() { return values_.data(); }
  const double* values() const { return values_.data(); }

  // Empties every column; keeps the first min(capacity, old) entries of the arrays.
  void resize(Int nrow, Int ncol, Int min_capacity = 0);
  void clear();
  void reserve(Int min_capacity);

  // The queue of the column under construction; independent of the matrix proper.
  void push_back(Int i, double x) {
    rowidx_queue_.push_back(i);
    values_queue_.push_back(x);
  }
  void add_column();
  void clear_queue();
  Int queue_size() const { return static_cast<Int>(rowidx_queue_.size()); }
  Int& qindex(Int k) { return rowidx_queue_[k]; }
  double& qvalue(Int k) { return values_queue_[k]; }
  Int qindex(Int k) const { return rowidx_queue_[k]; }
  double qvalue(Int k) const { return values_queue_[k]; }
  std::vector<Int>& queue_indices() { return rowidx_queue_; }
  std::vector<double>& queue_values() { return values_queue_; }

  void SortIndices();
  bool IsSorted() const;
  // Column j at [Abegin[j], Aend[j]) of Ai/Ax; exact zeros dropped (NaN kept), rows sorted.
  void LoadFromArrays(Int nrow, Int ncol, const Int* Abegin, const Int* Aend, const Int* Ai, const double* Ax);

 private:
  Int nrow_ = 0;
  std::vector<Int> colptr_;
  std::vector<Int> rowidx_;
  std::vector<double> values_;
  std::vector<Int> rowidx_queue_;
  std::vector<double> values_queue_;
};

inline bool IsTransposed(char trans) { return trans == 'T' || trans == 't'; }
inline bool IsUpper(const char* uplo) { return uplo && (uplo[0] == 'U' || uplo[0] == 'u'); }

// lhs += alpha*A*rhs, or alpha*A'*rhs when trans.
void MultiplyAdd(const SparseMatrix& A, const Vector& rhs, double alpha, Vector& lhs, char trans);
// lhs += A*diag(D)^2*A'*rhs; D null means the identity.
void AddNormalProduct(const SparseMatrix& A, const double* D, const Vector& rhs, Vector& lhs);
// Solves A*y = x or A'*y = x in place; returns the number of nonzeros of the solution (NaN counts).
Int TriangularSolve(const SparseMatrix& A, Vector& x, char trans, const char* uplo, int unit_diag);
Int ForwardSolve(const SparseMatrix& L, const SparseMatrix& U, Vector& x);
Int BackwardSolve(const SparseMatrix& L, const SparseMatrix& U, Vector& x);
double Onenorm(const SparseMatrix& A);
double Infnorm(const SparseMatrix& A);
// Lower estimate of the 1-norm of the inverse of a triangular matrix.
double NormestInverse(const SparseMatrix& A, const char* uplo, int unit_diag);
void PermuteRows(SparseMatrix& A, const std::vector<Int>& perm);
// Removes diagonal entries; diag (if given) receives the last removed value of each column.
Int RemoveDiagonal(SparseMatrix& A, double* diag);
SparseMatrix CopyColumns(const SparseMatrix& A, const std::vector<Int>& cols);
void Transpose(const SparseMatrix& A, SparseMatrix& AT);
SparseMatrix Transpose(const SparseMatrix& A);

}  // namespace ipcx
