/*
 * Both runs look for a nonbasic column whose scaled tableau column has an entry above a tolerance
 * of at least 1, and exchange it with the basic variable at the largest such entry, so an accepted
 * exchange raises the volume. RunSequential solves with the basis for candidates in order of
 * scale, in repeated passes. RunHeuristic lets Driver score the candidates over a slice of the
 * basis positions and solve for the best scored. The scales in the Slice must follow the basis
 * through every exchange and pass from one slice to the next. Both runs start with Reset, so the
 * counters describe the latest run.
 */
#include "vavo/interior_point/maxvolume.hpp"

#include <algorithm>
#include <cmath>

namespace ipcx {

Maxvolume::Maxvolume(const Control& control) : control_(control) {}

void Maxvolume::Reset() {
  updates_ = skipped_ = passes_ = slices_ = 0;
  volinc_ = time_ = 0;
  tblnnz_ = 0;
  tblmax_ = frobnorm_squared_ = 0;
}

Maxvolume::Slice::Slice(Int m, Int n)
    : colscale(0.0, n + m),
      invscale_basic(0.0, m),
      in_slice(m, false),
      colweights(0.0, n + m),
      lhs(m),
      row(n + m),
      work(0.0, m) {}

// Stops after a pass without an exchange, at the pass limit or on an error. A limit of 0 does no
// pass, a negative one sets no bound. The tableau statistics restart with each pass and so
// describe the last one, while updates, skips and volume add up over the passes.
Int Maxvolume::RunSequential(const double* colscale, Basis& basis) {
  const Model& model = basis.model();
  const Int m = model.rows(), n = model.cols();
  Timer timer;
  const double volume_tol = std::max(1.0, control_.parameters().maxvol_volume_tolerance);
  const Int pass_limit = control_.parameters().maxvol_pass_limit;
  Reset();
  Vector invscale_basic(m);
  for (Int p = 0; p < m; p++) {
    const Int j = basis[p];
    // An inverse scale of 0 turns the scaled entries of a free basic variable into 0, so it is
    // never chosen to leave.
    invscale_basic[p] = basis.StatusIsBasicFree(j) ? 0.0 : (colscale ? 1.0 / colscale[j] : 1.0);
  }
  IndexedVector ftran(m);
  Int errflag = 0;
  while (pass_limit != 0 && !errflag) {
    tblnnz_ = 0;
    tblmax_ = 0;
    frobnorm_squared_ = 0;
    const std::vector<Int> perm = Sortperm(n + m, colscale, false);
    Int updates_pass = 0;
    Int k = n + m - 1;
    while (k >= 0) {
      const Int jn = perm[k];
      const double cj = colscale ? colscale[jn] : 1.0;
      // Scales are visited from the largest down, so the first 0 ends the pass: nothing after it
      // could raise the volume.
      if (colscale && cj == 0.0) break;
      if (basis.map2basis(jn) != -1) {
        k--;
        continue;
      }
      errflag = control_.InterruptCheck(-1);
      if (errflag) break;
      basis.SolveForUpdate(jn, ftran);
      Int pmax = 0;
      double vmax = 0;
      for_each_nonzero(ftran, [&](Int p, double x) {
        const double v = std::fabs(x) * invscale_basic[p] * cj;
        if (v != 0.0) tblnnz_++;
        frobnorm_squared_ += v * v;
        if (v > vmax) {
          vmax = v;
          pmax = p;
        }
      });
      tblmax_ = std::max(tblmax_, vmax);
      if (vmax <= volume_tol) {
        skipped_++;
        k--;
        continue;
      }
      bool exchanged = false;
      errflag = basis.ExchangeIfStable(basis[pmax], jn, ftran[pmax], -1, &exchanged);
      if (errflag) break;
      if (!exchanged) continue;  // refactorized: the same candidate again
      invscale_basic[pmax] = 1.0 / cj;
      updates_pass++;
      volinc_ += std::log2(vmax);
      k--;
    }
    updates_ += updates_pass;
    passes_++;
    if (errflag || updates_pass == 0) break;
    if (pass_limit >= 0 && passes_ >= pass_limit) break;
  }
  time_ = timer.Elapsed();
  return errflag;
}

Int Maxvolume::RunHeuristic(const double* colscale, Basis& basis) {
  const Model& model = basis.model();
  const Int m = model.rows(), n = model.cols();
  Timer timer;
  Reset();
  Slice slice(m, n);
  // With m = 25000 and 10000 rows per slice this gives 2 + 5 = 7 slices. The cap at m keeps small
  // models from getting empty slices.
  Int num_slices = std::max<Int>(m / control_.parameters().maxvol_slice_rows, 0) + 5;
  num_slices = std::min(num_slices, m);
  for (Int p = 0; p < m; p++) {
    const Int j = basis[p];
    slice.invscale_basic[p] = basis.StatusIsBasicFree(j) ? 0.0 : (colscale ? 1.0 / colscale[j] : 1.0);
  }
  for (Int j = 0; j < n + m; j++) slice.colscale[j] = basis.map2basis(j) == -1 ? (colscale ? colscale[j] : 1.0) : 0.0;
  const std::vector<Int> perm = Sortperm(m, Data(slice.invscale_basic), false);
  Int errflag = 0;
  for (Int s = 0; s < num_slices; s++) {
    // Dealing out the sorted positions in turn mixes small and large scales in a slice: of 7
    // slices, slice 2 takes sorted places 2, 9, 16 and so on.
    for (Int k = 0; k < m; k++) slice.in_slice[perm[k]] = k % num_slices == s;
    errflag = Driver(basis, slice);
    if (errflag) break;
  }
  passes_ = -1;
  slices_ = num_slices;
  time_ = timer.Elapsed();
  return errflag;
}

Int Maxvolume::Driver(Basis& basis, Slice& slice) {
  const Model& model = basis.model();
  const Int m = model.rows(), n = model.cols();
  const SparseMatrix& AI = model.AI();
  const double volume_tol = std::max(1.0, control_.parameters().maxvol_volume_tolerance);
  const Int skip_limit = control_.parameters().maxvol_skip_limit;
  Vector& colscale = slice.colscale;
  Vector& invscale_basic = slice.invscale_basic;
  Vector& colweights = slice.colweights;
  Vector& work = slice.work;
  Int skipped_here = 0;
  Int errflag = 0;

  // One transposed solve gives y with B'y = work, and c_j * a_j'y is then the sum of column j's
  // scaled tableau entries over the slice. This scores all candidates without a solve for each,
  // but entries of opposite sign can cancel, so the score only ranks them.
  for (Int p = 0; p < m; p++) work[p] = slice.in_slice[p] ? invscale_basic[p] : 0.0;
  basis.SolveDense(work, work, 'T');
  for (Int j = 0; j < n + m; j++) {
    if (colscale[j] == 0.0) {
      colweights[j] = 0.0;
      continue;
    }
    double d = 0;
    for (Int p = AI.begin(j); p < AI.end(j); p++) d += AI.value(p) * work[AI.index(p)];
    colweights[j] = colscale[j] * d;
  }
  std::vector<Int> candidates;
  while (true) {
    if (candidates.empty()) {
      Int jmax = 0, j2 = -1;
      double vmax = 0, v2 = 0;
      for (Int j = 0; j < n + m; j++) {
        const double v = std::fabs(colweights[j]);
        if (v > vmax) {
          v2 = vmax;
          j2 = vmax > 0 ? jmax : j2;
          vmax = v;
          jmax = j;
        } else if (v > v2) {
          v2 = v;
          j2 = j;
        }
      }
      if (j2 >= 0) candidates.push_back(j2);
      // The best column goes in last because the loop takes from the back. Weights 3, 5, 4 give
      // the list {2, 1}, and column 1 is tried first.
      candidates.push_back(jmax);
    }
    const Int jn = candidates.back();
    if (colweights[jn] == 0.0) break;
    errflag = control_.InterruptCheck(-1);
    if (errflag) break;
    basis.SolveForUpdate(jn, slice.lhs);
    const Int pmax = ScaleFtran(colscale[jn], invscale_basic, slice.lhs);
    const double vmax = std::fabs(slice.lhs[pmax]);
    if (vmax <= volume_tol) {
      skipped_here++;
      colweights[jn] = 0.0;
      // A zero scale also keeps the rejected column out of the later slices, which reuse these
      // scales.
      colscale[jn] = 0.0;
      if (skip_limit >= 0 && skipped_here > skip_limit) break;
      candidates.pop_back();
      continue;
    }
    // Sum the slice entries before TableauRow takes lhs as its work vector.
    double alpha = 0;
    for_each_nonzero(slice.lhs, [&](Int p, double x) {
      if (slice.in_slice[p]) alpha += x;
    });
    const Int jb = basis[pmax];
    basis.TableauRow(jb, slice.lhs, slice.row, true);
    const double pivot = slice.row[jn];
    if (std::fabs(pivot) < 1e-3)
      control_.Debug(3, " |pivot| " + Format(std::fabs(pivot), 0, 2, std::ios_base::scientific) + "(maxvolume)");
    bool exchanged = false;
    errflag = basis.ExchangeIfStable(jb, jn, pivot, 0, &exchanged);
    if (errflag) break;
    // The candidate is still at the back of the list and is tried again.
    if (!exchanged) continue;
    updates_++;
    volinc_ += std::log2(vmax);
    const double E = colscale[jn];
    const double F = invscale_basic[pmax];
    const double s = slice.in_slice[pmax] ? 1.0 : 0.0;
    colscale[jb] = 1.0 / F;
    invscale_basic[pmax] = 1.0 / E;
    colscale[jn] = 0.0;
    // The pivot changes column k's score by beta * row[k] * colscale[k]. With E = 2, F = 0.5,
    // pivot 4, s = 1 and alpha = 4, beta is -3/8, and the leaving column scores 1 - 0.375/0.5 =
    // 0.25.
    const double beta = (s - alpha) / (E * pivot);
    for_each_nonzero(slice.row, [&](Int k, double x) { colweights[k] += beta * x * colscale[k]; });
    colweights[jb] = s + beta / F;
    colweights[jn] = 0.0;
    candidates.clear();
  }
  skipped_ += skipped_here;
  return errflag;
}

// Scales ftran in place and returns the position of its largest scaled entry. The 1e-7 test uses
// the unscaled value, so a large scale cannot promote a tiny pivot. Without a qualifying entry the
// result is 0.
Int Maxvolume::ScaleFtran(double colscale_jn, const Vector& invscale_basic, IndexedVector& ftran) {
  Int pmax = 0;
  double vmax = 0;
  for_each_nonzero(ftran, [&](Int p, double& x) {
    const double xabs = std::fabs(x);
    x *= colscale_jn * invscale_basic[p];
    if (xabs > 1e-7 && std::fabs(x) > vmax) {
      vmax = std::fabs(x);
      pmax = p;
    }
  });
  return pmax;
}

}  // namespace ipcx
