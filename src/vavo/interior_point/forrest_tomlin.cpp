/*
 * Solves with a basis matrix kept as L, row etas R and a growing U, and replaces one column at a
 * time without refactorizing. An update needs three calls: an FTRAN that leaves the spike in U's
 * queue, a BTRAN that leaves the row eta in R's queue and sets replace_next_, then _Update, which
 * commits both. The first two may come in either order, as they fill separate queues. Solves map
 * vectors into position space through the permutations and share the scratch vector work_, so
 * calls on one object must not overlap.
 */
#include "vavo/interior_point/forrest_tomlin.hpp"

#include <algorithm>
#include <cmath>

namespace ipcx {

namespace {
std::string Sci(double v) { return Format(v, 0, 2, std::ios_base::scientific); }
}  // namespace

// Takes ownership of the factorization object; the caller's pointer is empty afterwards.
ForrestTomlin::ForrestTomlin(const Control& control, Int dim, std::unique_ptr<LuFactorization>& lu)
    : control_(control), dim_(dim), work_(0.0, dim + kMaxUpdates) {
  lu_ = std::move(lu);
}

Int ForrestTomlin::_Factorize(const Int* Bbegin, const Int* Bend, const Int* Bi, const double* Bx,
                              bool strict_abs_pivottol) {
  // Etas and retired positions refer to the previous factors, so they are dropped before new ones
  // are computed.
  R_.resize(dim_, 0, 0);
  replaced_.clear();
  replace_next_ = -1;
  lu_->Factorize(dim_, Bbegin, Bend, Bi, Bx, pivottol_, strict_abs_pivottol, &L_, &U_, &rowperm_, &colperm_,
                 &dependent_cols_);
  rowperm_inv_ = InversePerm(rowperm_);
  colperm_inv_ = InversePerm(colperm_);
  Int bnz = 0;
  for (Int j = 0; j < dim_; j++) bnz += Bend[j] - Bbegin[j];
  fill_factor_ = static_cast<double>(L_.entries() + U_.entries()) / bnz;
  if (control_.is_debug(1)) {
    const double normLinv = NormestInverse(L_, "lower", 1);
    const double normUinv = NormestInverse(U_, "upper", 0);
    control_.Debug(3, " normLinv = " + Sci(normLinv) + ", normUinv = " + Sci(normUinv) + ", stability = " +
                          Sci(lu_->stability()));
  }
  Int flag = 0;
  // The result is a bit mask: 1 for a stability measure above 1e-12, 2 for dependent columns, 3
  // for both.
  if (lu_->stability() > 1e-12) flag |= 1;
  if (!dependent_cols_.empty()) flag |= 2;
  return flag;
}

void ForrestTomlin::_GetFactors(SparseMatrix* L, SparseMatrix* U, Int* rowperm, Int* colperm,
                                std::vector<Int>* dependent_cols) {
  if (L) *L = L_;
  if (U) *U = U_;
  if (rowperm) std::copy(rowperm_.begin(), rowperm_.end(), rowperm);
  if (colperm) std::copy(colperm_.begin(), colperm_.end(), colperm);
  if (dependent_cols) *dependent_cols = dependent_cols_;
}

// Entries of retired positions move to their replacements before the solve with U and return
// afterwards. The transposed branch applies the same factors in reverse order.
void ForrestTomlin::SolvePermuted(Vector& x, char trans) {
  const Int n = num_updates();
  const Int* Rp = R_.colptr();
  const Int* Ri = R_.rowidx();
  const double* Rx = R_.values();
  if (IsTransposed(trans)) {
    for (Int k = 0; k < n; k++) {
      x[dim_ + k] = x[replaced_[k]];
      x[replaced_[k]] = 0;
    }
    TriangularSolve(U_, x, 't', "upper", 0);
    for (Int k = n - 1; k >= 0; k--) {
      const double temp = x[dim_ + k];
      for (Int p = Rp[k]; p < Rp[k + 1]; p++) x[Ri[p]] -= Rx[p] * temp;
      x[replaced_[k]] = x[dim_ + k];
      x[dim_ + k] = 0;
    }
    TriangularSolve(L_, x, 't', "lower", 1);
  } else {
    TriangularSolve(L_, x, 'n', "lower", 1);
    for (Int k = 0; k < n; k++) {
      double d = 0;
      // Eta k only refers to positions below dim_ + k, so the etas must be applied in increasing
      // order.
      for (Int p = Rp[k]; p < Rp[k + 1]; p++) d += x[Ri[p]] * Rx[p];
      x[dim_ + k] = x[replaced_[k]] - d;
      x[replaced_[k]] = 0;
    }
    TriangularSolve(U_, x, 'n', "upper", 0);
    // Decreasing order resolves positions created by one update and retired by a later one.
    for (Int k = n - 1; k >= 0; k--) {
      x[replaced_[k]] = x[dim_ + k];
      x[dim_ + k] = 0;
    }
  }
}

// rhs is copied into work_ in full before lhs is written, so both may be the same vector.
void ForrestTomlin::_SolveDense(const Vector& rhs, Vector& lhs, char trans) {
  if (IsTransposed(trans)) {
    for (Int i = 0; i < dim_; i++) work_[i] = rhs[colperm_[i]];
    SolvePermuted(work_, 'T');
    for (Int i = 0; i < dim_; i++) lhs[rowperm_[i]] = work_[i];
  } else {
    for (Int i = 0; i < dim_; i++) work_[i] = rhs[rowperm_[i]];
    SolvePermuted(work_, 'N');
    for (Int i = 0; i < dim_; i++) lhs[colperm_[i]] = work_[i];
  }
}

void ForrestTomlin::ComputeSpike(Int nz, const Int* bi, const double* bx) {
  const Int n = num_updates();
  const Int* Rp = R_.colptr();
  const Int* Ri = R_.rowidx();
  const double* Rx = R_.values();
  work_ = 0.0;
  for (Int k = 0; k < nz; k++) work_[rowperm_inv_[bi[k]]] = bx[k];
  TriangularSolve(L_, work_, 'n', "lower", 1);
  for (Int k = 0; k < n; k++) {
    double d = 0;
    for (Int p = Rp[k]; p < Rp[k + 1]; p++) d += work_[Ri[p]] * Rx[p];
    work_[dim_ + k] = work_[replaced_[k]] - d;
    work_[replaced_[k]] = 0;
  }
  U_.clear_queue();
  // The ascending scan leaves the queue sorted by position, which the merge in _Update relies on.
  for (Int i = 0; i < dim_ + n; i++)
    if (work_[i] != 0.0) U_.push_back(i, work_[i]);
}

void ForrestTomlin::_FtranForUpdate(Int nz, const Int* bi, const double* bx) { ComputeSpike(nz, bi, bx); }

void ForrestTomlin::_FtranForUpdate(Int nz, const Int* bi, const double* bx, IndexedVector& lhs) {
  ComputeSpike(nz, bi, bx);
  TriangularSolve(U_, work_, 'n', "upper", 0);
  for (Int k = num_updates() - 1; k >= 0; k--) {
    work_[replaced_[k]] = work_[dim_ + k];
    work_[dim_ + k] = 0;
  }
  for (Int i = 0; i < dim_; i++) lhs[colperm_[i]] = work_[i];
  // All entries were written without recording positions, so an older pattern would no longer
  // match.
  lhs.invalidate_pattern();
}

void ForrestTomlin::ComputeEta(Int p) {
  const Int n = num_updates();
  // The position of basis position p, followed through the updates.
  Int pos = colperm_inv_[p];
  for (Int k = 0; k < n; k++)
    if (replaced_[k] == pos) pos = dim_ + k;
  work_ = 0.0;
  work_[pos] = 1.0;
  TriangularSolve(U_, work_, 't', "upper", 0);
  R_.clear_queue();
  const double pivot = work_[pos];
  // Solving with the transpose of U for a unit vector and scaling by -1/pivot gives the
  // multipliers that eliminate row pos to the right of its diagonal.
  for (Int i = pos + 1; i < dim_ + n; i++)
    if (work_[i] != 0.0) R_.push_back(i, -work_[i] / pivot);
  replace_next_ = pos;
}

void ForrestTomlin::_BtranForUpdate(Int p) { ComputeEta(p); }

void ForrestTomlin::_BtranForUpdate(Int p, IndexedVector& lhs) {
  ComputeEta(p);
  const Int n = num_updates();
  const Int* Rp = R_.colptr();
  const Int* Ri = R_.rowidx();
  const double* Rx = R_.values();
  for (Int k = n - 1; k >= 0; k--) {
    const double temp = work_[dim_ + k];
    for (Int q = Rp[k]; q < Rp[k + 1]; q++) work_[Ri[q]] -= Rx[q] * temp;
    work_[replaced_[k]] = work_[dim_ + k];
    work_[dim_ + k] = 0;
  }
  TriangularSolve(L_, work_, 't', "lower", 1);
  for (Int i = 0; i < dim_; i++) lhs[rowperm_[i]] = work_[i];
  lhs.invalidate_pattern();
}

Int ForrestTomlin::_Update(double pivot) {
  const Int n = num_updates();
  // Valid only after ComputeEta; the value goes back to -1 once the update is committed.
  const Int pos = replace_next_;
  // New diagonal of U from the pivot and the old diagonal.
  const double new_diag = pivot * U_.value(U_.end(pos) - 1);
  // The spike's entry at pos minus the product of the spike with the row eta.
  double spike_diag = 0;
  const Int qsize = U_.queue_size();
  Int qpos = -1;
  for (Int k = 0; k < qsize; k++)
    if (U_.qindex(k) == pos) {
      spike_diag = U_.qvalue(k);
      qpos = k;
      break;
    }
  {
    // Sparse dot product by merging two sorted index lists. The eta starts after pos, so the
    // spike's own entry at pos is not part of it.
    Int a = 0, b = 0;
    const Int rsize = R_.queue_size();
    while (a < qsize && b < rsize) {
      const Int ia = U_.qindex(a), ib = R_.qindex(b);
      if (ia == ib) {
        spike_diag -= U_.qvalue(a) * R_.qvalue(b);
        a++;
        b++;
      } else if (ia < ib) {
        a++;
      } else {
        b++;
      }
    }
  }
  // The spike becomes column dim+n with the new diagonal last.
  if (qpos >= 0) {
    std::vector<Int>& qi = U_.queue_indices();
    std::vector<double>& qx = U_.queue_values();
    qi.erase(qi.begin() + qpos);
    qx.erase(qx.begin() + qpos);
  }
  U_.push_back(dim_ + n, new_diag);
  // The retired column keeps a unit diagonal and zero off-diagonals.
  for (Int p = U_.begin(pos); p < U_.end(pos) - 1; p++) U_.value(p) = 0.0;
  U_.value(U_.end(pos) - 1) = 1.0;
  U_.add_column();
  R_.add_column();
  replaced_.push_back(pos);
  replace_next_ = -1;
  // The update is already committed here, so U holds a zero diagonal and a fresh factorization is
  // needed before the next solve.
  if (new_diag == 0.0) return -1;
  double max_eta = 0;
  for (Int p = R_.begin(n); p < R_.end(n); p++) max_eta = std::max(max_eta, std::fabs(R_.value(p)));
  if (max_eta > 1e10) control_.Debug(3, " max eta = " + Sci(max_eta));
  // The new diagonal is known in two ways, and their gap measures the accuracy of the factors.
  // Values 2 and 2.0000001 differ by about 5e-8 relatively, which exceeds 1e-8 and returns 1.
  const double relerr = std::fabs(new_diag - spike_diag) / std::fabs(new_diag);
  if (relerr > 1e-8) {
    control_.Debug(3, " relative error in new diagonal entry of U = " + Sci(relerr));
    return 1;
  }
  return 0;
}

bool ForrestTomlin::_NeedFreszErevorization() {
  const Int n = num_updates();
  // work_ has no room for positions beyond this limit.
  if (n == kMaxUpdates) return true;
  if (n < 100) return false;
  if (R_.entries() > L_.entries() + dim_) return true;
  // U_.begin(dim_) counts the entries of the freshly factorized columns, so this fires once U has
  // grown by more than 70 percent.
  return U_.entries() > 1.7 * U_.begin(dim_);
}

}  // namespace ipcx
