// Finishing a basis built from weights: free variables (infinite weight) pivoted in, fixed slacks
// (weight 0) pivoted out, one LU update at a time, with dependencies and unbounded rays detected.
#include <algorithm>
#include <cmath>

#include "vavo/interior_point/basis.hpp"

namespace ipcx {

namespace {
// A weight counts as infinite by magnitude, whatever its sign. NaN compares false here and is
// treated as finite.
bool IsInfinite(double w) { return std::fabs(w) > kMaxFinite; }
std::string Sci(double v) { return Format(v, 0, 2, std::ios_base::scientific); }
}  // namespace

// Works through a list of nonbasic free variables from its back. Each pass solves for the
// candidate's column in the current basis, then swaps it for another free variable, gives it up as
// dependent, or exchanges it for a nonfree one. An error return can come midway, with earlier
// exchanges already made and the rest of the list still nonbasic.
void Basis::PivotFreeVariablesIntoBasis(const double* colweights, Info* info) {
  const Int m = model_.rows(), n = model_.cols();
  const Vector& c = model_.c();
  // A negative parameter acts as 0. The dependency test uses <=, so a column with no entry at all
  // on nonfree positions is still caught at 0.
  const double dependency_tol = std::max(0.0, control_.parameters().dependency_tolerance);
  IndexedVector ftran(m);
  Int stability_pivots = 0;
  info->errflag = 0;
  info->dependent_cols = 0;

  std::vector<Int> remaining;
  for (Int j = 0; j < n + m; j++)
    if (IsInfinite(colweights[j]) && map2basis_[j] < 0) remaining.push_back(j);
  control_.Debug(1, "Number of free variables nonbasic: " + std::to_string(remaining.size()) + ";   ");
  control_.ResetPrintInterval();
  while (!remaining.empty()) {
    const Int jn = remaining.back();
    info->errflag = control_.InterruptCheck(-1);
    if (info->errflag) return;
    SolveForUpdate(jn, ftran);
    // Two maxima are kept: pmax over all positions, and pmax_nonfree over those whose variable may
    // leave for good. Comparing them shows whether the only acceptable pivot is small next to one
    // held by a free variable.
    Int pmax = -1, pmax_nonfree = -1;
    double fmax = 0, fmax_nonfree = 0;
    for_each_nonzero(ftran, [&](Int p, double f) {
      const double af = std::fabs(f);
      if (af > fmax) {
        fmax = af;
        pmax = p;
      }
      if (!IsInfinite(colweights[basis_[p]]) && af > fmax_nonfree) {
        fmax_nonfree = af;
        pmax_nonfree = p;
      }
    });
    // With entries 8 on a free and 0.5 on a nonfree variable, the pivot is 8 and the displaced
    // free variable takes jn's place in the list, whose length stays the same. With 8 and 2, the
    // ordinary exchange on 2 is used.
    if (fmax > 4.0 && fmax_nonfree < 1.0) {
      // The largest entry belongs to a free basic variable: swap for stability.
      const Int jb = basis_[pmax];
      bool exchanged = false;
      info->errflag = ExchangeIfStable(jb, jn, ftran[pmax], -1, &exchanged);
      if (info->errflag) return;
      // Without an exchange the list is untouched, so the same variable is taken again with a new
      // solve.
      if (!exchanged) continue;
      remaining.back() = jb;
      info->updates_start++;
      stability_pivots++;
    } else if (fmax_nonfree <= dependency_tol) {
      // jn cannot enter without pushing out a free variable.
      if (info->cols_inconsistent == 0) {
        // Cost change per unit of jn when only free basic variables move to compensate. With c[jn]
        // = 3 and one free entry f = 2 of cost 1, delta is 3 - 2 * 1 = 1. A nonzero value means
        // the objective changes along a direction that no bound stops.
        double delta = c[jn];
        for_each_nonzero(ftran, [&](Int p, double f) {
          const Int jb = basis_[p];
          if (IsInfinite(colweights[jb])) delta -= f * c[jb];
        });
        if (std::fabs(delta) > dependency_tol) {
          control_.Debug(1, "Unbounded primal ray with objective change: " + Sci(delta) + ";   ");
          info->cols_inconsistent = 1;
        }
      }
      remaining.pop_back();
      info->dependent_cols++;
    } else {
      const Int jb = basis_[pmax_nonfree];
      bool exchanged = false;
      info->errflag = ExchangeIfStable(jb, jn, ftran[pmax_nonfree], -1, &exchanged);
      if (info->errflag) return;
      if (!exchanged) continue;
      info->updates_start++;
      remaining.pop_back();
    }
    control_.hIntervalLog(" " + std::to_string(remaining.size()) + " free variables remaining");
  }
  control_.Debug(1, "Number of free variables swapped for stability: " + std::to_string(stability_pivots) + ";   ");
}

// Counterpart of PivotFreeVariablesIntoBasis that works on tableau rows: the leaving variable is
// given and the entering one is sought. The list takes slacks only, so a basic structural variable
// of weight 0 is left where it is.
void Basis::PivotFixedVariablesOutOfBasis(const double* colweights, Info* info) {
  const Int m = model_.rows(), n = model_.cols();
  const SparseMatrix& AI = model_.AI();
  const Vector& lb = model_.lb();
  const Vector& ub = model_.ub();
  const double dependency_tol = std::max(0.0, control_.parameters().dependency_tolerance);
  IndexedVector btran(m), row(n + m);
  Int stability_pivots = 0;
  info->errflag = 0;
  info->dependent_rows = 0;

  // The right-hand side with the fixed values moved over.
  Vector y = model_.b();
  for (Int j = 0; j < n + m; j++)
    if (lb[j] == ub[j] && lb[j] != 0.0)
      for (Int p = AI.begin(j); p < AI.end(j); p++) y[AI.index(p)] -= lb[j] * AI.value(p);

  std::vector<Int> remaining;
  for (Int j = n; j < n + m; j++)
    if (colweights[j] == 0.0 && map2basis_[j] >= 0) remaining.push_back(j);
  control_.Debug(1, "Number of fixed variables basic: " + std::to_string(remaining.size()) + ";   ");
  control_.ResetPrintInterval();
  while (!remaining.empty()) {
    const Int jb = remaining.back();
    info->errflag = control_.InterruptCheck(-1);
    if (info->errflag) return;
    TableauRow(jb, btran, row, false);
    Int pmax = -1;
    double vmax = 0, fmax_nonfixed = 0;
    for_each_nonzero(row, [&](Int j, double r) {
      const double ar = std::fabs(r);
      // Structural variables of weight 0 are kept out of vmax, since a swap puts the entering
      // variable on the list and that list holds slacks only.
      if ((j >= n || colweights[j] != 0.0) && ar > vmax) {
        vmax = ar;
        pmax = j;
      }
      if (colweights[j] != 0.0 && ar > fmax_nonfixed) fmax_nonfixed = ar;
    });
    if (vmax > 4.0 && fmax_nonfixed < 1.0) {
      // pmax is a slack of weight 0: swap for stability, it has to leave again.
      const Int jn = pmax;
      bool exchanged = false;
      info->errflag = ExchangeIfStable(jb, jn, row[jn], +1, &exchanged);
      if (info->errflag) return;
      if (!exchanged) continue;
      remaining.back() = jn;
      info->updates_start++;
      stability_pivots++;
    } else if (dependency_tol >= fmax_nonfixed) {
      // jb cannot leave without letting in a fixed variable.
      if (info->rows_inconsistent == 0) {
        const double delta = Dot(btran, y);
        if (std::fabs(delta) > dependency_tol) {
          control_.Debug(1, "Unbounded dual ray with objective change: " + Sci(delta) + ";   ");
          info->rows_inconsistent = 1;
        }
      }
      remaining.pop_back();
      info->dependent_rows++;
    } else {
      Int jn = -1;
      double best = 0;
      // Among entries of at least a tenth of the largest, the highest entry times weight wins.
      // Entries 5, 0.6 and 0.4 with weights 1, 100 and 1000 give a cutoff of 0.5 and scores 5 and
      // 60, so 0.6 is chosen and 0.4 is ruled out as too small. Entries of weight 0 score 0 and
      // cannot beat the initial best.
      for_each_nonzero(row, [&](Int j, double r) {
        const double ar = std::fabs(r);
        if (ar >= 0.1 * fmax_nonfixed) {
          const double score = ar * colweights[j];
          if (score > best) {
            best = score;
            jn = j;
          }
        }
      });
      if (jn < 0) {
        // Only with weights that are negative or not a number: nothing can enter.
        remaining.pop_back();
        info->dependent_rows++;
        continue;
      }
      bool exchanged = false;
      info->errflag = ExchangeIfStable(jb, jn, row[jn], +1, &exchanged);
      if (info->errflag) return;
      if (!exchanged) continue;
      info->updates_start++;
      remaining.pop_back();
    }
    control_.hIntervalLog(" " + std::to_string(remaining.size()) + " fixed variables remaining");
  }
  control_.Debug(1, "Number of fixed variables swapped for stability: " + std::to_string(stability_pivots) + ";   ");
}

}  // namespace ipcx
