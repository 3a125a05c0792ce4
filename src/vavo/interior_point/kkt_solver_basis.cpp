/*
 * Solves the Newton systems with a basis matrix as preconditioner, so that conjugate residuals run
 * on the identity plus a positive semidefinite term. Factorizing takes column scales from the
 * iterate, may drop variables from the iterate and the basis, improves the basis by exchanges, and
 * then gives LU factors and scaled nonbasic columns to the operator. Solving reads the same scales
 * and basis statuses, so the basis must stay unchanged between the two. Free basic variables are
 * eliminated before the iteration and put back afterwards.
 */
#include "vavo/interior_point/kkt_solver_basis.hpp"

#include <cmath>

#include "vavo/interior_point/conjugate_residuals.hpp"
#include "vavo/interior_point/maxvolume.hpp"

namespace ipcx {

namespace {
std::string Sci(double v) { return Format(v, 0, 2, std::ios_base::scientific); }
}  // namespace

SplittedNormalMatrix::SplittedNormalMatrix(const Model& model)
    : model_(model), colperm_(model.rows()), rowperm_inv_(model.rows()), work_(0.0, model.rows()) {}

// Builds the operator in pivot order: position k stands for basis position colperm_[k], and the
// rows of N_ follow the row order of the LU factors. The operator keeps its own scaled data, so a
// later change of basis or scales needs another call.
void SplittedNormalMatrix::Prepare(const Basis& basis, const double* colscale) {
  const Int m = model_.rows(), n = model_.cols();
  N_.clear();
  std::vector<Int> rowperm(m);
  basis.GetLuFactors(&L_, &U_, rowperm.data(), colperm_.data());
  rowperm_inv_ = InversePerm(rowperm);
  for (Int k = 0; k < m; k++) {
    const Int j = basis[colperm_[k]];
    // Scaling column k of U by d scales the matching column of B, so L needs no change. Free basic
    // columns stay unscaled because a dropped variable has an infinite scale, which would ruin the
    // triangular solves.
    if (!basis.StatusIsBasicFree(j)) {
      const double d = colscale[j];
      for (Int p = U_.begin(k); p < U_.end(k); p++) U_.value(p) *= d;
    }
  }
  std::vector<Int> nonbasic;
  for (Int j = 0; j < n + m; j++)
    if (basis.map2basis(j) == -1) nonbasic.push_back(j);
  N_ = CopyColumns(model_.AI(), nonbasic);
  PermuteRows(N_, rowperm_inv_);
  for (Int k = 0; k < static_cast<Int>(nonbasic.size()); k++) {
    const double d = colscale[nonbasic[k]];
    for (Int p = N_.begin(k); p < N_.end(k); p++) N_.value(p) *= d;
  }
  free_positions_.clear();
  for (Int k = 0; k < m; k++)
    if (basis.StatusIsBasicFree(basis[colperm_[k]])) free_positions_.push_back(k);
}

// Works from right to left through rhs + B~^-1 N~ N~' B~^-T rhs. lhs must not share storage with
// rhs, which is read again after lhs has been overwritten.
void SplittedNormalMatrix::_Apply(const Vector& rhs, Vector& lhs, double* rhs_dot_lhs) {
  Timer timer;
  work_ = rhs;
  BackwardSolve(L_, U_, work_);
  time_Bt_ += timer.Elapsed();
  timer.Reset(true);
  lhs = 0.0;
  AddNormalProduct(N_, nullptr, work_, lhs);
  time_NNt_ += timer.Elapsed();
  timer.Reset(true);
  ForwardSolve(L_, U_, lhs);
  time_B_ += timer.Elapsed();
  lhs += rhs;
  // Keeps the iteration in the subspace where free positions are zero; _Solve gives them a zero
  // right-hand side to match.
  for (Int k : free_positions_) lhs[k] = 0.0;
  if (rhs_dot_lhs) *rhs_dot_lhs = Dot(rhs, lhs);
}

KKTSolverBasis::KKTSolverBasis(const Control& control, Basis& basis)
    : control_(control),
      model_(basis.model()),
      basis_(basis),
      splitted_normal_matrix_(basis.model()),
      colscale_(0.0, basis.model().rows() + basis.model().cols()) {}

// The order matters: dropping changes scales and basis, maxvolume works on the result, and Prepare
// needs the final state of both. The iterate must not be null, since the scales are read from it.
// An error returns before Prepare, leaving the operator with its earlier contents.
void KKTSolverBasis::_Factorize(Iterate* it, Info* info) {
  const Int m = model_.rows(), n = model_.cols();
  info->errflag = 0;
  iter_ = 0;
  basis_changes_ = 0;
  for (Int j = 0; j < n + m; j++) colscale_[j] = it->ScalingFactor(j);
  if (it->pobjective() >= it->dobjective()) {
    DropPrimal(it, info);
    if (info->errflag) return;
    DropDual(it, info);
    if (info->errflag) return;
  }
  Maxvolume maxvol(control_);
  if (control_.parameters().maxvol_heuristic)
    info->errflag = maxvol.RunHeuristic(Data(colscale_), basis_);
  else
    info->errflag = maxvol.RunSequential(Data(colscale_), basis_);
  info->updates_ipm += maxvol.updates();
  info->time_maxvol += maxvol.time();
  basis_changes_ += maxvol.updates();
  if (info->errflag) return;
  // Prepare reads L and U directly, so the exchanges made above have to be absorbed into a new
  // factorization first.
  if (!basis_.FactorizationIsFresh()) {
    info->errflag = basis_.Factorize();
    if (info->errflag) return;
  }
  splitted_normal_matrix_.Prepare(basis_, Data(colscale_));
}

// Treats basic variables that have a tiny slack and a much larger dual. Each one either leaves the
// basis for a nonbasic column that enlarges the scaled volume enough, or stays basic as a free
// variable while the iterate marks it as implied at a bound.
void KKTSolverBasis::DropPrimal(Iterate* it, Info* info) {
  const Int m = model_.rows(), n = model_.cols();
  IndexedVector btran(m), row(n + m);
  const double drop = control_.parameters().primal_drop_tolerance;
  info->errflag = 0;
  std::vector<Int> candidates;
  for (Int p = 0; p < m; p++) {
    const Int jb = basis_[p];
    if (basis_.StatusIsBasicFree(jb)) continue;
    double x, z;
    if (it->xl(jb) <= it->xu(jb)) {
      x = it->xl(jb);
      z = it->zl(jb);
    } else {
      x = it->xu(jb);
      z = it->zu(jb);
    }
    // With slack 0.001 and dual 0.2 the ratio test passes, as 0.001 < 0.002, but the slack must
    // also be within the drop tolerance.
    if (x < 0.01 * z && x <= drop) candidates.push_back(jb);
  }
  if (candidates.empty()) return;
  Vector invscale_basic(m);
  for (Int p = 0; p < m; p++) invscale_basic[p] = 1.0 / colscale_[basis_[p]];
  while (!candidates.empty()) {
    const Int jb = candidates.back();
    const Int p = basis_.PositionOf(jb);
    const double tblscale = invscale_basic[p];
    basis_.TableauRow(jb, btran, row, true);
    Int jmax = -1;
    double vmax = 2.0;
    for_each_nonzero(row, [&](Int j, double r) {
      if (std::fabs(r) > 1e-7) {
        // v is the factor by which the exchange changes the scaled basis volume. For |r| = 0.5,
        // colscale_[j] = 12 and tblscale = 1 it is 6, above the starting threshold of 2, so j is
        // chosen unless a larger v follows.
        const double v = std::fabs(r) * colscale_[j] * tblscale;
        if (v > vmax) {
          vmax = v;
          jmax = j;
        }
      }
    });
    if (jmax < 0) {
      // The side with the larger dual-to-slack ratio wins: 1 / 0.001 = 1000 at the lower bound
      // against 0.1 / 10 = 0.01 at the upper makes the lower bound implied.
      if (it->zl(jb) / it->xl(jb) > it->zu(jb) / it->xu(jb))
        it->make_implied_lb(jb);
      else
        it->make_implied_ub(jb);
      basis_.FreeBasicVariable(jb);
      invscale_basic[p] = 0.0;
      colscale_[jb] = INFINITY;
      info->primal_dropped++;
      candidates.pop_back();
    } else {
      const double pivot = row[jmax];
      if (std::fabs(pivot) < 1e-3)
        control_.Debug(3, " |pivot| = " + Sci(std::fabs(pivot)) + " (primal basic variable close to bound)");
      bool exchanged = false;
      info->errflag = basis_.ExchangeIfStable(jb, jmax, pivot, +1, &exchanged);
      if (info->errflag) return;
      // The candidate stays on the stack, so the next pass computes its row again before choosing
      // a pivot.
      if (!exchanged) continue;
      invscale_basic[p] = 1.0 / colscale_[jmax];
      info->updates_ipm++;
      basis_changes_++;
      candidates.pop_back();
    }
  }
}

// The counterpart for nonbasic variables with a tiny dual and a much larger slack: a column enters
// the basis if that more than doubles the scaled volume, otherwise the variable is fixed at its
// current value.
void KKTSolverBasis::DropDual(Iterate* it, Info* info) {
  const Int m = model_.rows(), n = model_.cols();
  IndexedVector ftran(m);
  const double drop = control_.parameters().dual_drop_tolerance;
  info->errflag = 0;
  std::vector<Int> candidates;
  for (Int j = 0; j < n + m; j++) {
    if (basis_.map2basis(j) != -1) continue;
    double x, z;
    if (it->zl(j) >= it->zu(j)) {
      z = it->zl(j);
      x = it->xl(j);
    } else {
      z = it->zu(j);
      x = it->xu(j);
    }
    if (z < 0.01 * x && z <= drop) candidates.push_back(j);
  }
  if (candidates.empty()) return;
  Vector invscale_basic(m);
  // Variables freed by DropPrimal have infinite scale, so their inverse is 0 and they cannot be
  // picked to leave the basis.
  for (Int p = 0; p < m; p++) invscale_basic[p] = 1.0 / colscale_[basis_[p]];
  while (!candidates.empty()) {
    const Int jn = candidates.back();
    basis_.SolveForUpdate(jn, ftran);
    Int pmax = -1;
    double vmax = 2.0;
    for_each_nonzero(ftran, [&](Int p, double f) {
      if (std::fabs(f) > 1e-7) {
        const double v = std::fabs(f) * invscale_basic[p] * colscale_[jn];
        if (v > vmax) {
          vmax = v;
          pmax = p;
        }
      }
    });
    if (pmax < 0) {
      it->make_fixed(jn);
      basis_.FixNonbasicVariable(jn);
      // A zero scale removes the column from N~ and makes _Solve return x[jn] = 0, so the fixed
      // variable does not move.
      colscale_[jn] = 0.0;
      info->dual_dropped++;
      candidates.pop_back();
    } else {
      const double pivot = ftran[pmax];
      if (std::fabs(pivot) < 1e-3)
        control_.Debug(3, " |pivot| = " + Sci(std::fabs(pivot)) + " (dual nonbasic variable close to zero)");
      bool exchanged = false;
      info->errflag = basis_.ExchangeIfStable(basis_[pmax], jn, pivot, -1, &exchanged);
      if (info->errflag) return;
      if (!exchanged) continue;
      invscale_basic[pmax] = 1.0 / colscale_[jn];
      info->updates_ipm++;
      basis_changes_++;
      candidates.pop_back();
    }
  }
}

// Substitutes y = B^-T D^-1 u, where D holds the basic scales, which turns the normal equations
// into the operator's system for u. Free basic variables instead impose a_j'y = a[j] exactly.
void KKTSolverBasis::_Solve(const Vector& a, const Vector& b, double tol, Vector& x, Vector& y, Info* info) {
  const Int m = model_.rows(), n = model_.cols();
  const SparseMatrix& AI = model_.AI();
  Vector v(0.0, m), w(0.0, m);
  info->errflag = 0;
  bool have_free = false;
  for (Int p = 0; p < m; p++) {
    const Int j = basis_[p];
    if (basis_.StatusIsBasicFree(j)) {
      w[p] = a[j];
      have_free = true;
    }
  }
  // Now a_j'w equals a[j] for free basic columns and 0 for the other basic ones. Taking w out of
  // the nonbasic terms below moves the known part of y to the right-hand side.
  if (have_free) basis_.SolveDense(w, w, 'T');
  for (Int j = 0; j < n + m; j++) {
    if (basis_.map2basis(j) != -1) continue;
    double aty = 0;
    for (Int p = AI.begin(j); p < AI.end(j); p++) aty += AI.value(p) * w[AI.index(p)];
    const double temp = colscale_[j] * colscale_[j] * (a[j] - aty);
    if (temp == 0.0) continue;
    for (Int p = AI.begin(j); p < AI.end(j); p++) v[AI.index(p)] += temp * AI.value(p);
  }
  basis_.SolveDense(v, v, 'N');
  basis_.SolveDense(b, w, 'N');
  for (Int p = 0; p < m; p++) {
    const Int j = basis_[p];
    if (basis_.StatusIsBasicFree(j))
      v[p] = 0.0;
    else
      v[p] = (v[p] - w[p]) / colscale_[j] + colscale_[j] * a[j];
  }
  const Int* colperm = splitted_normal_matrix_.colperm();
  Vector rhs(m), u(0.0, m);
  for (Int k = 0; k < m; k++) rhs[k] = v[colperm[k]];
  splitted_normal_matrix_.reset_time();
  ConjugateResiduals cr(control_);
  cr.Solve(splitted_normal_matrix_, rhs, tol, nullptr, maxiter_, u);
  info->errflag = cr.errflag();
  info->kktiter2 += cr.iter();
  info->time_cr2 += cr.time();
  info->time_cr2_NNt += splitted_normal_matrix_.time_NNt();
  info->time_cr2_B += splitted_normal_matrix_.time_B();
  info->time_cr2_Bt += splitted_normal_matrix_.time_Bt();
  iter_ += cr.iter();
  // The iteration ran in pivot order, so u is put back into basis order before the scaling is
  // undone.
  for (Int k = 0; k < m; k++) y[colperm[k]] = u[k];
  for (Int p = 0; p < m; p++) {
    const Int j = basis_[p];
    if (basis_.StatusIsBasicFree(j))
      y[p] = a[j];
    else
      y[p] /= colscale_[j];
  }
  basis_.SolveDense(y, y, 'T');
  // Nonbasic entries follow from y, and the basic ones then solve B x_B = b - N x_N. AI x = b
  // therefore holds up to the accuracy of the basis solves, and the iteration error ends up in the
  // equations of the basic variables.
  w = b;
  for (Int j = 0; j < n + m; j++) {
    if (basis_.map2basis(j) == -1) {
      double aty = 0;
      for (Int p = AI.begin(j); p < AI.end(j); p++) aty += AI.value(p) * y[AI.index(p)];
      x[j] = colscale_[j] * colscale_[j] * (a[j] - aty);
      for (Int p = AI.begin(j); p < AI.end(j); p++) w[AI.index(p)] -= x[j] * AI.value(p);
    } else {
      x[j] = 0.0;
    }
  }
  basis_.SolveDense(w, w, 'N');
  for (Int p = 0; p < m; p++) x[basis_[p]] = w[p];
}

}  // namespace ipcx
