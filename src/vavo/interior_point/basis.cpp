// Basis representation, factorization with repair of dependent columns, solves, tableau rows and
// exchanges guarded by the LU update's stability test.
#include "vavo/interior_point/basis.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "vavo/interior_point/basiclu_wrapper.hpp"
#include "vavo/interior_point/forrest_tomlin.hpp"
#include "vavo/interior_point/symbolic_invert.hpp"
#include "vavo/io/HgIO.hpp"

namespace ipcx {

namespace {
std::string FixedText(double v) {
  // The longest finite double printed with %f takes 317 characters: a sign, 309 digits, the point
  // and 6 decimals.
  char buffer[512];
  std::snprintf(buffer, sizeof(buffer), "%f", v);
  return buffer;
}
std::string Sci(double v) { return Format(v, 0, 2, std::ios_base::scientific); }
}  // namespace

Basis::Basis(const Control& control, const Model& model) : control_(control), model_(model) {
  const Int m = model.rows(), n = model.cols();
  basis_.resize(m);
  // One code per variable: -2 nonbasic and fixed, -1 nonbasic, p in 0..m-1 basic at position p, p
  // + m basic and free. With m = 3, code 4 is a free variable at position 1. For basic variables
  // basis_ is the inverse map, and both must change together.
  map2basis_.resize(n + m);
  if (control.parameters().lu_kernel > 0) {
    std::unique_ptr<LuFactorization> kernel = std::make_unique<BasicLuKernel>();
    lu_ = std::make_unique<ForrestTomlin>(control, m, kernel);
  } else {
    lu_ = std::make_unique<BasicLu>(control, m);
  }
  // Must precede Factorize(), which already uses the tolerance.
  lu_->pivottol(control.parameters().lu_pivot_tolerance);
  SetSlackBasisStatuses();
  Factorize();
}

// Puts slack n + i at position i and drops all fixed and free marks. The LU factors are left
// alone, so the caller has to factorize next.
void Basis::SetSlackBasisStatuses() {
  const Int m = model_.rows(), n = model_.cols();
  for (Int i = 0; i < m; i++) basis_[i] = n + i;
  for (Int j = 0; j < n; j++) map2basis_[j] = -1;
  for (Int i = 0; i < m; i++) map2basis_[n + i] = i;
}

// Basic variables get positions in order of their index. With m = 2, BASIC at j = 1 and BASIC_FREE
// at j = 4 give basis {1, 4} and codes 0 and 1 + 2 = 3.
Int Basis::Load(const Int* basic_status) {
  const Int m = model_.rows(), n = model_.cols();
  std::vector<Int> basis, map2basis(n + m);
  for (Int j = 0; j < n + m; j++) {
    switch (basic_status[j]) {
      case NONBASIC_FIXED: map2basis[j] = -2; break;
      case NONBASIC: map2basis[j] = -1; break;
      case BASIC:
        map2basis[j] = static_cast<Int>(basis.size());
        basis.push_back(j);
        break;
      case BASIC_FREE:
        map2basis[j] = static_cast<Int>(basis.size()) + m;
        basis.push_back(j);
        break;
      default: return IPCX_ERROR_invalid_basis;
    }
  }
  // The work so far is on local copies, so a bad status or a wrong number of basic variables
  // leaves the current basis untouched.
  if (static_cast<Int>(basis.size()) != m) return IPCX_ERROR_invalid_basis;
  basis_ = basis;
  map2basis_ = map2basis;
  return Factorize();
}

Int Basis::SetToSlackBasis() {
  SetSlackBasisStatuses();
  return Factorize();
}

// Factorizes the current basis, again with a tighter pivot tolerance while the result is unstable.
// Returns 0, IPCX_ERROR_time_limit, or IPCX_ERROR_basis_singular after slacks have replaced the
// dependent columns; in that case the basis is no longer the one the caller set.
Int Basis::Factorize() {
  const Int m = model_.rows();
  const SparseMatrix& AI = model_.AI();
  Timer timer;
  std::vector<Int> Bbegin(m), Bend(m);
  Int nnz = 0;
  for (Int p = 0; p < m; p++) {
    // The ranges point into AI, so the basis columns are factorized without being copied.
    Bbegin[p] = AI.begin(basis_[p]);
    Bend[p] = AI.end(basis_[p]);
    nnz += Bend[p] - Bbegin[p];
  }
  control_.hIntervalLog("    Start  factorization " + std::to_string(num_factorizations_ + 1) +
                        ": nonzeros in basis = " + std::to_string(nnz));
  Int errflag = 0;
  while (true) {
    const Int flags = lu_->Factorize(Bbegin.data(), Bend.data(), AI.rowidx(), AI.values(), false);
    num_factorizations_++;
    if (flags & 4) {
      time_factorize_ += timer.Elapsed();
      // The interrupted factorization fits no basis, so the caller's basis is given up for the
      // slack basis.
      SetToSlackBasis();
      return IPCX_ERROR_time_limit;
    }
    fill_factors_.push_back(lu_->fill_factor());
    // Tested before the stability flag: a matrix both singular and unstable (flags 3) is repaired,
    // not retried.
    if (flags & 2) {
      AdaptToSingularFactorization();
      errflag = IPCX_ERROR_basis_singular;
      break;
    }
    if (!(flags & 1)) break;
    // Once the tolerance cannot be raised further, the unstable factors are kept and the result is
    // still 0.
    if (!TightenLuPivotTol()) {
      control_.Debug(3, " LU factorization unstable with pivot tolerance " + FixedText(lu_->pivottol()));
      break;
    }
  }
  factorization_is_fresh_ = true;
  time_factorize_ += timer.Elapsed();
  control_.hIntervalLog("    Finish factorization " + std::to_string(num_factorizations_) +
                        ": fill factor = " + FixedText(lu_->fill_factor()));
  return errflag;
}

void Basis::GetLuFactors(SparseMatrix* L, SparseMatrix* U, Int* rowperm, Int* colperm) const {
  lu_->GetFactors(L, U, rowperm, colperm, nullptr);
}

void Basis::SolveDense(const Vector& rhs, Vector& lhs, char trans) const { lu_->SolveDense(rhs, lhs, trans); }

// The status of j picks the system: a nonbasic j solves with its column (ftran), a basic j solves
// the transposed system for its position (btran). Both prepare the LU for a later update.
void Basis::SolveForUpdate(Int j, IndexedVector& lhs) {
  const Int m = model_.rows();
  const SparseMatrix& AI = model_.AI();
  const Int p = map2basis_[j];
  Timer timer;
  if (p < 0) {
    const Int begin = AI.begin(j), end = AI.end(j);
    lu_->FtranForUpdate(end - begin, AI.rowidx() + begin, AI.values() + begin, lhs);
    num_ftran_++;
    if (lhs.sparse()) num_ftran_sparse_++;
    sum_ftran_density_ += 1.0 * lhs.nnz() / m;
    time_ftran_ += timer.Elapsed();
  } else {
    // Takes off the offset of a free variable: with m = 5, code 7 is position 2.
    lu_->BtranForUpdate(p >= m ? p - m : p, lhs);
    num_btran_++;
    if (lhs.sparse()) num_btran_sparse_++;
    sum_btran_density_ += 1.0 * lhs.nnz() / m;
    time_btran_ += timer.Elapsed();
  }
}

// The same choice of system without returning the solution. The time is counted, but not the
// number of solves or their density.
void Basis::SolveForUpdate(Int j) {
  const Int m = model_.rows();
  const SparseMatrix& AI = model_.AI();
  const Int p = map2basis_[j];
  Timer timer;
  if (p < 0) {
    const Int begin = AI.begin(j), end = AI.end(j);
    lu_->FtranForUpdate(end - begin, AI.rowidx() + begin, AI.values() + begin);
    time_ftran_ += timer.Elapsed();
  } else {
    lu_->BtranForUpdate(p >= m ? p - m : p);
    time_btran_ += timer.Elapsed();
  }
}

// Computes the tableau row of basic variable jb: a btran gives its row of the basis inverse, which
// is then multiplied with the nonbasic columns. Basic variables get no entry, nor do fixed ones
// when ignore_fixed is set.
void Basis::TableauRow(Int jb, IndexedVector& btran, IndexedVector& row, bool ignore_fixed) {
  const Int m = model_.rows(), n = model_.cols();
  const SparseMatrix& AI = model_.AI();
  const SparseMatrix& AIt = model_.AIt();
  SolveForUpdate(jb, btran);
  bool use_row_wise = false;
  if (btran.sparse()) {
    Int work = 0;
    const Int* pattern = btran.pattern();
    for (Int k = 0; k < btran.nnz(); k++) {
      const Int i = pattern[k];
      work += AIt.end(i) - AIt.begin(i);
    }
    // Row-wise work is estimated as half the entries in the touched rows. With n = 1000, 180
    // entries give 90 and go row-wise, while 220 give 110 and go column-wise.
    work /= 2;
    use_row_wise = work <= 0.1 * n;
  }
  if (use_row_wise) {
    row.set_to_zero();
    Int* row_pattern = row.pattern();
    Int nz = 0;
    const Int* pattern = btran.pattern();
    for (Int k = 0; k < btran.nnz(); k++) {
      const Int i = pattern[k];
      const double beta = btran[i];
      for (Int p = AIt.begin(i); p < AIt.end(i); p++) {
        const Int j = AIt.index(p);
        // Marked variables have their map value lowered by 2.
        if (map2basis_[j] == -1 || (map2basis_[j] == -2 && !ignore_fixed)) {
          // The mark puts j into the pattern once, however many rows touch it, while later rows
          // still add to its value. Codes -1 and -2 become -3 and -4; a fixed variable being
          // ignored stays at -2 and fails the test below.
          map2basis_[j] -= 2;
          row_pattern[nz++] = j;
        }
        if (map2basis_[j] < -2) row[j] += AIt.value(p) * beta;
      }
    }
    // Undoes the marks; other methods know no codes below -2.
    for (Int k = 0; k < nz; k++) map2basis_[row_pattern[k]] += 2;
    row.set_nnz(nz);
  } else {
    for (Int j = 0; j < n + m; j++) {
      double d = 0;
      if (map2basis_[j] == -1 || (map2basis_[j] == -2 && !ignore_fixed)) {
        for (Int p = AI.begin(j); p < AI.end(j); p++) d += AI.value(p) * btran[AI.index(p)];
      }
      row[j] = d;
    }
    // This branch writes all n + m values without recording where the nonzeros are.
    row.invalidate_pattern();
  }
}

// Replaces jb by jn if the LU update is stable. sys names the solve still to be done: positive for
// jn, negative for jb, 0 when the caller has done both. A return of 0 with *exchanged false means
// the old basis was refactorized and the caller has to compute the pivot anew.
Int Basis::ExchangeIfStable(Int jb, Int jn, double tableau_entry, int sys, bool* exchanged) {
  if (sys > 0) SolveForUpdate(jn);
  if (sys < 0) SolveForUpdate(jb);
  *exchanged = false;
  Timer timer;
  const Int err = lu_->Update(tableau_entry);
  time_update_ += timer.Elapsed();
  if (err != 0) {
    // Repeating a fresh factorization with the same tolerance would bring the same failure, so the
    // tolerance must rise first.
    if (factorization_is_fresh_ && !TightenLuPivotTol()) return IPCX_ERROR_pivot_tolerance_exhausted;
    control_.Debug(3, " stability check forced refactorization after " + std::to_string(lu_->updates() - 1) +
                          " updates");
    return Factorize();
  }
  // The maps change after the LU has accepted the update, so a rejected exchange leaves the basis
  // as it was.
  const Int p = PositionOf(jb);
  basis_[p] = jn;
  map2basis_[jn] = p;
  map2basis_[jb] = -1;
  num_updates_++;
  factorization_is_fresh_ = false;
  *exchanged = true;
  // The exchange stands here even if this factorization returns an error.
  if (lu_->NeedFreszErevorization()) return Factorize();
  return 0;
}

// Factorizes once with the strict absolute tolerance and replaces dependent columns by slacks.
// Unlike Factorize(), it returns 0 in that case, reports the number through num_dropped, and does
// not retry on instability.
Int Basis::CraszErevorize(Int* num_dropped) {
  const Int m = model_.rows();
  const SparseMatrix& AI = model_.AI();
  Timer timer;
  std::vector<Int> Bbegin(m), Bend(m);
  for (Int p = 0; p < m; p++) {
    if (basis_[p] >= 0) {
      Bbegin[p] = AI.begin(basis_[p]);
      Bend[p] = AI.end(basis_[p]);
    } else {
      // A negative entry is an unfilled position. Its empty column is found dependent and a slack
      // takes its place.
      Bbegin[p] = Bend[p] = 0;
    }
  }
  const Int flags = lu_->Factorize(Bbegin.data(), Bend.data(), AI.rowidx(), AI.values(), true);
  num_factorizations_++;
  if (flags & 4) {
    if (num_dropped) *num_dropped = 0;
    time_factorize_ += timer.Elapsed();
    SetToSlackBasis();
    return IPCX_ERROR_time_limit;
  }
  fill_factors_.push_back(lu_->fill_factor());
  const Int dropped = (flags & 2) ? AdaptToSingularFactorization() : 0;
  if (num_dropped) *num_dropped = dropped;
  factorization_is_fresh_ = true;
  time_factorize_ += timer.Elapsed();
  return 0;
}

// Unlike ExchangeIfStable(), changes the basis before the LU update and never takes the exchange
// back. If the update fails, the new basis is factorized, which may drop columns, even jn.
Int Basis::CrashExchange(Int jb, Int jn, double tableau_entry, int sys, Int* num_dropped) {
  if (sys > 0) SolveForUpdate(jn);
  if (sys < 0) SolveForUpdate(jb);
  const Int p = PositionOf(jb);
  basis_[p] = jn;
  map2basis_[jn] = p;
  map2basis_[jb] = -1;
  factorization_is_fresh_ = false;
  num_updates_++;
  if (num_dropped) *num_dropped = 0;
  Timer timer;
  const Int err = lu_->Update(tableau_entry);
  time_update_ += timer.Elapsed();
  if (err != 0 || lu_->NeedFreszErevorization()) {
    control_.Debug(3, " refactorization required in CrashExchange()");
    return CraszErevorize(num_dropped);
  }
  return 0;
}

// On entry x holds the nonbasic values and z the basic ones; the rest is computed. With one row 2
// x + s = 10, costs 3 and 0, x basic and s = 0, the first solve gives x = 5, the second y = 3 / 2
// = 1.5, and s gets z = -1.5.
void Basis::ComputeBasicSolution(Vector& x, Vector& y, Vector& z) const {
  const Int m = model_.rows(), n = model_.cols();
  const SparseMatrix& AI = model_.AI();
  const Vector& b = model_.b();
  const Vector& c = model_.c();
  // y first serves as work space for b minus the nonbasic columns times their values.
  y.resize(m);
  y = b;
  for (Int j = 0; j < n + m; j++) {
    if (map2basis_[j] >= 0) continue;
    const double xj = x[j];
    if (xj == 0.0) continue;
    for (Int p = AI.begin(j); p < AI.end(j); p++) y[AI.index(p)] -= xj * AI.value(p);
  }
  SolveDense(y, y, 'N');
  for (Int p = 0; p < m; p++) x[basis_[p]] = y[p];
  for (Int p = 0; p < m; p++) y[p] = c[basis_[p]] - z[basis_[p]];
  SolveDense(y, y, 'T');
  for (Int j = 0; j < n + m; j++) {
    if (map2basis_[j] >= 0) continue;
    double d = c[j];
    for (Int p = AI.begin(j); p < AI.end(j); p++) d -= AI.value(p) * y[AI.index(p)];
    z[j] = d;
  }
}

// Power iteration with the inverse of B times its transpose, whose largest eigenvalue is one over
// the square of the smallest singular value: lambda = 4 gives 0.5. It ends after 100 rounds or
// once lambda changes by at most 0.1 percent, so the result is an estimate.
double Basis::MinSingularValue() const {
  const Int m = model_.rows();
  Vector v(m);
  for (Int i = 0; i < m; i++) v[i] = 1.0 + 1.0 / (i + 1);
  v /= Twonorm(v);
  double lambda_old = 0, lambda = 0;
  for (int iter = 0; iter < 100; iter++) {
    SolveDense(v, v, 'N');
    SolveDense(v, v, 'T');
    lambda = Twonorm(v);
    v /= lambda;
    if (std::fabs(lambda - lambda_old) <= 1e-3 * lambda) break;
    lambda_old = lambda;
  }
  return std::sqrt(1.0 / lambda);
}

void Basis::SymbolicInvert(Int* rowcounts, Int* colcounts) const {
  ipcx::SymbolicInvert(model_, basis_, rowcounts, colcounts);
}

double Basis::DensityInverse() const {
  const Int m = model_.rows();
  std::vector<Int> rowcounts(m);
  SymbolicInvert(rowcounts.data(), nullptr);
  double sum = 0;
  for (Int c : rowcounts) sum += c;
  // Dividing twice avoids the product m * m, which could overflow Int.
  return sum / m / m;
}

// j must be nonbasic; the code of a basic variable holds its position, which would be lost.
void Basis::FixNonbasicVariable(Int j) {
  if (map2basis_[j] >= -1) map2basis_[j] = -2;
}

void Basis::FreeBasicVariable(Int j) {
  const Int m = model_.rows();
  // j must be basic. The test keeps a second call from adding m again: with m = 5, position 2
  // becomes 7 and stays 7.
  if (map2basis_[j] < m) map2basis_[j] += m;
}

void Basis::UnfixVariables() {
  for (Int& v : map2basis_)
    if (v == -2) v = -1;
}

void Basis::UnfreeVariables() {
  const Int m = model_.rows();
  for (Int& v : map2basis_)
    if (v >= m) v -= m;
}

// Looks for very large entries of the basis inverse and exchanges a slack in for each one found.
// basis_repairs ends as the number of exchanges, or as -1 for values that are not finite, -2 if
// the slack is already basic and -3 if more than 200 exchanges would be needed. A failed exchange
// is reported in errflag.
void Basis::Repair(Info* info) {
  const Int m = model_.rows(), n = model_.cols();
  Vector x(m);
  info->basis_repairs = 0;
  if (m == 0) return;  // no entry of B^-1 to look at
  while (true) {
    for (Int i = 0; i < m; i++) x[i] = 1.0 / (i + 1);
    double pivot_old = 0, pivot = 0;
    Int i = -1, j = -1;
    while (true) {
      // The search alternates: this solve picks the row i with the largest result, the transposed
      // one yields row i of the inverse, and its largest entry sets the next column j.
      SolveDense(x, x, 'N');
      if (!AllFinite(x)) {
        info->basis_repairs = -1;
        return;
      }
      i = FindMaxAbs(x);
      x = 0.0;
      x[i] = 1.0;
      SolveDense(x, x, 'T');
      if (!AllFinite(x)) {
        info->basis_repairs = -1;
        return;
      }
      j = FindMaxAbs(x);
      pivot = x[j];
      // Goes on while the pivot more than doubles: after 4e5, 1e6 continues, and 1.5e6 after that
      // stops. It finds a large entry, not necessarily the largest.
      if (std::fabs(pivot) <= 2.0 * pivot_old) break;
      x = 0.0;
      x[j] = 1.0;
      pivot_old = std::fabs(pivot);
    }
    if (i < 0 || j < 0 || !(std::fabs(pivot) <= kMaxFinite)) {
      info->basis_repairs = -1;
      return;
    }
    if (std::fabs(pivot) < 1e5) return;
    const Int jb = basis_[i];
    // Entry (i, j) of the inverse is the tableau entry of slack n + j in row i, so it serves
    // directly as the pivot.
    const Int jn = n + j;
    if (map2basis_[jn] >= 0) {
      info->basis_repairs = -2;
      return;
    }
    if (info->basis_repairs > 199) {
      info->basis_repairs = -3;
      return;
    }
    // Both solves are done here, hence the sys of 0 below.
    SolveForUpdate(jb);
    SolveForUpdate(jn);
    info->errflag = CrashExchange(jb, jn, pivot, 0, nullptr);
    if (info->errflag) return;
    info->basis_repairs++;
    control_.Debug(3, " basis repair: |pivot| = " + Sci(std::fabs(pivot)));
  }
}

// Brings the maps in line with a singular factorization, in which unit columns stand for the
// dependent ones. If pivot 4 is dependent with colperm[4] = 1 and rowperm[4] = 3, position 1
// receives slack n + 3. Returns the number of positions replaced.
Int Basis::AdaptToSingularFactorization() {
  const Int m = model_.rows(), n = model_.cols();
  std::vector<Int> rowperm(m), colperm(m), dependent_cols;
  lu_->GetFactors(nullptr, nullptr, rowperm.data(), colperm.data(), &dependent_cols);
  for (Int k : dependent_cols) {
    const Int p = colperm[k];
    const Int i = rowperm[k];
    const Int jb = basis_[p];
    // Comes before the new entry is set: should jb be that same slack, it must end up basic.
    if (jb >= 0) map2basis_[jb] = -1;
    basis_[p] = n + i;
    map2basis_[n + i] = p;
  }
  return static_cast<Int>(dependent_cols.size());
}

// Steps the tolerance through 0.1, 0.3 and 0.9 and returns false beyond that. The new value also
// holds for later factorizations.
bool Basis::TightenLuPivotTol() {
  const double tol = lu_->pivottol();
  double new_tol;
  if (tol <= 0.05)
    new_tol = 0.1;
  else if (tol <= 0.25)
    new_tol = 0.3;
  else if (tol <= 0.5)
    new_tol = 0.9;
  else
    return false;
  lu_->pivottol(new_tol);
  control_.hLog(" LU pivot tolerance tightened to " + FixedText(new_tol));
  return true;
}

double Basis::mean_fill() const {
  if (fill_factors_.empty()) return 0.0;
  double mean = 1.0;
  const double k = static_cast<double>(fill_factors_.size());
  // Geometric mean: fill factors 2 and 8 give 4. Taking the root of each factor first keeps the
  // product from overflowing.
  for (double f : fill_factors_) mean *= std::pow(f, 1.0 / k);
  return mean;
}

double Basis::max_fill() const {
  if (fill_factors_.empty()) return 0.0;
  return *std::max_element(fill_factors_.begin(), fill_factors_.end());
}

void Basis::reportBasisData() const {
  const vavo::HgLogOptions* lo = control_.parameters().log_options;
  if (!lo) return;
  vavo::hgLogUser(*lo, vavo::HgLogType::kInfo, "Basis data:\n");
  vavo::hgLogUser(*lo, vavo::HgLogType::kInfo, "    Num factorizations = %d\n", num_factorizations_);
  vavo::hgLogUser(*lo, vavo::HgLogType::kInfo, "    Num updates = %d\n", num_updates_);
  // The count also guards the division by zero in the average.
  if (num_ftran_)
    vavo::hgLogUser(*lo, vavo::HgLogType::kInfo, "    Average density of %7d FTRANs is %6.4f; sparse proportion = %6.4f\n",
                    num_ftran_, sum_ftran_density_ / num_ftran_, frac_ftran_sparse());
  if (num_btran_)
    vavo::hgLogUser(*lo, vavo::HgLogType::kInfo, "    Average density of %7d BTRANs is %6.4f; sparse proportion = %6.4f\n",
                    num_btran_, sum_btran_density_ / num_btran_, frac_btran_sparse());
  vavo::hgLogUser(*lo, vavo::HgLogType::kInfo, "    Mean fill-in %11.4g\n", mean_fill());
  vavo::hgLogUser(*lo, vavo::HgLogType::kInfo, "    Max  fill-in %11.4g\n", max_fill());
}

// The result follows basis positions, not variable indices: with basis {4, 1} it is x[4], x[1].
Vector CopyBasic(const Vector& x, const Basis& basis) {
  const Int m = basis.model().rows();
  Vector xbasic(0.0, m);
  for (Int p = 0; p < m; p++) xbasic[p] = x[basis[p]];
  return xbasic;
}

}  // namespace ipcx
