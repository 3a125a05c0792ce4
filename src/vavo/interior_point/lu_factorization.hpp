#pragma once
// Fresh LU factorization of a square sparse matrix B given column-wise (column j at
// [Bbegin[j], Bend[j]) of Bi/Bx). L comes unit lower triangular without its diagonal, U upper
// triangular with the diagonal last in each column, and L*U equals B'(rowperm, colperm), where B'
// is B with column colperm[k] replaced by the unit column of row rowperm[k] for every k listed in
// dependent_cols (increasing positions).
#include <vector>

#include "vavo/interior_point/sparse_matrix.hpp"

namespace ipcx {

class LuFactorization {
 public:
  virtual ~LuFactorization() = default;
  void Factorize(Int dim, const Int* Bbegin, const Int* Bend, const Int* Bi, const double* Bx, double pivottol,
                 bool strict_abs_pivottol, SparseMatrix* L, SparseMatrix* U, std::vector<Int>* rowperm,
                 std::vector<Int>* colperm, std::vector<Int>* dependent_cols);
  double stability() const { return stability_; }

 protected:
  virtual void _Factorize(Int dim, const Int* Bbegin, const Int* Bend, const Int* Bi, const double* Bx,
                          double pivottol, bool strict_abs_pivottol, SparseMatrix* L, SparseMatrix* U,
                          std::vector<Int>* rowperm, std::vector<Int>* colperm,
                          std::vector<Int>* dependent_cols) = 0;

 private:
  double stability_ = 0;
};

// Factorizations by the sparse LU kernel through its object interface.
class BasicLuKernel : public LuFactorization {
 protected:
  void _Factorize(Int dim, const Int* Bbegin, const Int* Bend, const Int* Bi, const double* Bx, double pivottol,
                  bool strict_abs_pivottol, SparseMatrix* L, SparseMatrix* U, std::vector<Int>* rowperm,
                  std::vector<Int>* colperm, std::vector<Int>* dependent_cols) override;
};

// Relative residual of solves with the factors in both directions, right-hand sides of +-1 chosen
// to enlarge the solution.
double StabilityEstimate(const Int* Bbegin, const Int* Bend, const Int* Bi, const double* Bx, const SparseMatrix& L,
                         const SparseMatrix& U, const std::vector<Int>& rowperm, const std::vector<Int>& colperm,
                         const std::vector<Int>& dependent_cols);

}  // namespace ipcx
