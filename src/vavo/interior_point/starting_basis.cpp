/*
 * Chooses a first basis from the scaling factors of an interior iterate and then adjusts the
 * iterate to fit it. The weights drive a guess made in stages: free columns, singletons, a
 * matching by falling weight, then slacks. The guess is factorized and repaired, or replaced by
 * the slack basis, before free variables are pivoted in and fixed ones out. One step of the
 * iterate then moves leftover free columns and the duals of equality rows with a basic slack to
 * zero. Errors, a passed time limit among them, end the work early through info->errflag.
 */
#include "vavo/interior_point/starting_basis.hpp"

#include <cmath>

#include "vavo/interior_point/sparse_utils.hpp"

namespace ipcx {

namespace {
// Finite weights above kMaxFinite count as infinite too; NaN does not.
bool IsInfinite(double w) { return std::fabs(w) > kMaxFinite; }
std::string Sci(double v) { return Format(v, 0, 2, std::ios_base::scientific); }
}  // namespace

void StartingBasis(Iterate* iterate, Basis* basis, Info* info) {
  const Model& model = iterate->model();
  const Int m = model.rows(), n = model.cols();
  const SparseMatrix& AI = model.AI();
  const Vector& lb = model.lb();
  const Vector& ub = model.ub();
  Timer timer;
  info->errflag = 0;
  Vector colweights(n + m);
  // Equal bounds force the weight to 0 whatever the scaling factor is, which keeps the variable
  // out of the singleton and matching stages.
  for (Int j = 0; j < n + m; j++) colweights[j] = lb[j] == ub[j] ? 0.0 : iterate->ScalingFactor(j);
  basis->ConstructBasisFromWeights(Data(colweights), info);
  if (info->errflag) return;

  // Zero and infinite weights never move again, whichever side they ended on.
  for (Int j = 0; j < n + m; j++) {
    if (colweights[j] == 0.0 || IsInfinite(colweights[j])) {
      if (basis->IsBasic(j))
        basis->FreeBasicVariable(j);
      else
        basis->FixNonbasicVariable(j);
    }
  }
  for (Int j = 0; j < n + m; j++)
    if (lb[j] == ub[j] && basis->StatusIsNonbasicFixed(j)) iterate->make_fixed(j, lb[j]);

  // Free columns that stayed nonbasic go to 0, the basic variables taking up the change.
  Vector dx(0.0, n + m), dy(0.0, m);
  std::vector<Int> fixed_cols, implied_rows;
  if (info->dependent_cols > 0) {
    Vector rhs(0.0, m);
    const Vector& x = iterate->x();
    for (Int j = 0; j < n; j++) {
      if (!IsFinite(lb[j]) && !IsFinite(ub[j]) && basis->IsNonbasic(j)) {
        // Taking x[j] to 0 removes its column times x[j] from the rows, and the basic variables
        // must put that back: an entry 2 with x[j] = 3 adds 6 to rhs.
        dx[j] = -x[j];
        for (Int p = AI.begin(j); p < AI.end(j); p++) rhs[AI.index(p)] += AI.value(p) * x[j];
        fixed_cols.push_back(j);
      }
    }
    basis->SolveDense(rhs, rhs, 'N');
    // The solution is indexed by basis position and has to be mapped to variable numbers.
    for (Int p = 0; p < m; p++) dx[(*basis)[p]] = rhs[p];
  }
  // Equality rows whose slack stayed basic get y_i = 0, the other basic reduced costs unchanged.
  if (info->dependent_rows > 0) {
    Vector rhs(0.0, m);
    const Vector& y = iterate->y();
    for (Int p = 0; p < m; p++) {
      const Int j = (*basis)[p];
      if (j >= n && lb[j] == ub[j]) {
        rhs[p] = -y[j - n];
        implied_rows.push_back(j - n);
      }
    }
    basis->SolveDense(rhs, dy, 'T');
    // Overwrites the solved value, so that y[i] + dy[i] is exactly 0 without a rounding error.
    for (Int i : implied_rows) dy[i] = -y[i];
  }
  // One full step applies both changes. The states are set only afterwards, when the columns
  // already stand at 0.
  iterate->Update(1.0, Data(dx), nullptr, nullptr, 1.0, Data(dy), nullptr, nullptr);
  for (Int j : fixed_cols) iterate->make_fixed(j, 0.0);
  for (Int i : implied_rows) iterate->make_implied_eq(n + i);
  info->time_starting_basis += timer.Elapsed();
}

void Basis::ConstructBasisFromWeights(const double* colscale, Info* info) {
  info->errflag = 0;
  info->dependent_rows = 0;
  info->dependent_cols = 0;
  if (control_.parameters().crash_basis) {
    // A time limit met here ends the run (its status time limit) as one met by the pivots below.
    info->errflag = CrashBasis(colscale);
    if (info->errflag) return;
    control_.Debug(1, "Minimum singular value of crash basis: " + Sci(MinSingularValue()) + ";   ");
    Repair(info);
    if (info->errflag) return;
    // A negative repair count means that the crash basis is given up for the slack basis; a
    // positive one keeps the repaired basis and only adds a log message.
    if (info->basis_repairs < 0) {
      control_.hLog(" discarding crash basis\n");
      SetToSlackBasis();
    } else if (info->basis_repairs > 0) {
      control_.Debug(1, "Minimum singular value of repaired crash basis: " + Sci(MinSingularValue()) + ";   ");
    }
  } else {
    SetToSlackBasis();
  }
  PivotFreeVariablesIntoBasis(colscale, info);
  if (info->errflag) return;
  PivotFixedVariablesOutOfBasis(colscale, info);
}

Int Basis::CrashBasis(const double* colweights) {
  const Int m = model_.rows(), n = model_.cols();
  bool stopped = false;
  const std::vector<Int> cols = GuessBasis(control_, model_, colweights, &stopped);
  if (stopped) return IPCX_ERROR_time_limit;  // the basis untouched
  // Both maps are reset before they are filled, so that basis_[map2basis_[j]] == j holds for the
  // chosen columns and -1 marks the others.
  for (Int p = 0; p < m; p++) basis_[p] = -1;
  for (Int j = 0; j < n + m; j++) map2basis_[j] = -1;
  for (Int k = 0; k < static_cast<Int>(cols.size()); k++) {
    basis_[k] = cols[k];
    map2basis_[cols[k]] = k;
  }
  Int num_dropped = 0;
  const Int errflag = CraszErevorize(&num_dropped);
  if (errflag) return errflag;
  control_.Debug(1, "Number of columns dropped from guessed basis: " + std::to_string(num_dropped) + ";   ");
  return 0;
}

std::vector<Int> GuessBasis(const Control& control, const Model& model, const double* colweights, bool* stopped) {
  const Int m = model.rows(), n = model.cols();
  const SparseMatrix& AI = model.AI();
  const SparseMatrix& AIt = model.AIt();
  const Int* Ap = AI.colptr();
  const Int* Ai = AI.rowidx();
  std::vector<Int> basis;
  std::vector<Int> rowmap(m, -1);  // position of the column covering each row; m: covered by matching
  std::vector<bool> available(n + m, true);
  // On 45,000 columns the matching took 0.1 s, most of it in its last few hundred columns (0.3 ms
  // each), on 60,000 columns of 20,000 rows 0.28 s: past a limit by as much at that point.
  Int columns_untested = 0;
  // Asks for the time only at every 16th call and returns false for the fifteen before it; a null
  // stopped turns the check off.
  auto time_is_up = [&]() {
    if (!stopped || ++columns_untested < 16) return false;
    columns_untested = 0;
    *stopped = control.TimeLimitPassed();
    return *stopped;
  };
  if (stopped) *stopped = false;

  // Free columns by a left-looking sparse LU of the chosen columns.
  {
    // During this stage basis and L grow together, so rowmap[i] is both a basis position and the
    // number of a column of L. Columns from the later stages must not be added before it ends.
    SparseMatrix L(m, 0);
    Vector work(0.0, m);
    std::vector<Int> reach(m), marked(m, -1), pstack(m);
    Int num_free = 0;
    for (Int j = 0; j < n + m; j++) {
      if (!IsInfinite(colweights[j])) continue;
      Int top = m;
      // The reach through L holds the rows that can become nonzero, each covered row ahead of the
      // rows it updates. Using j as the marker keeps rows from being collected twice for this
      // column.
      for (Int p = Ap[j]; p < Ap[j + 1]; p++)
        if (marked[Ai[p]] != j)
          top = DepthFirstSearch(Ai[p], L.colptr(), L.rowidx(), rowmap.data(), top, reach.data(), marked.data(), j,
                                 pstack.data());
      // Only reached positions are cleared, so the cost does not depend on m; old values elsewhere
      // in work are not read.
      for (Int t = top; t < m; t++) work[reach[t]] = 0.0;
      if (Ap[j + 1] > Ap[j]) {
        for (Int p = Ap[j]; p < Ap[j + 1]; p++) work[Ai[p]] = AI.value(p);
        Int pivot_row = -1;
        double pivot_max = 0;
        for (Int t = top; t < m; t++) {
          const Int i = reach[t];
          const double u = work[i];
          if (u == 0.0) continue;
          // The order of reach makes u final when it is read. An uncovered row competes for the
          // pivot, a covered one is eliminated with its column of L.
          if (rowmap[i] < 0) {
            if (std::fabs(u) > pivot_max) {
              pivot_max = std::fabs(u);
              pivot_row = i;
            }
          } else {
            const Int k = rowmap[i];
            for (Int p = L.begin(k); p < L.end(k); p++) work[L.index(p)] -= u * L.value(p);
          }
        }
        // A largest candidate of 1e-3 or less counts as no pivot, and the column stays out of the
        // basis.
        if (pivot_row >= 0 && std::fabs(work[pivot_row]) > 1e-3) {
          const double pivot = work[pivot_row];
          rowmap[pivot_row] = static_cast<Int>(basis.size());
          basis.push_back(j);
          for (Int p = Ap[j]; p < Ap[j + 1]; p++) {
            const Int r = Ai[p];
            if (rowmap[r] < 0 && work[r] != 0.0) L.push_back(r, work[r] / pivot);
          }
          L.add_column();
          num_free++;
        }
      }
      // Rejected free columns are withdrawn as well, so that the later stages do not pick them up.
      available[j] = false;
    }
    control.Debug(1, "Number of free variables in starting basis: " + std::to_string(num_free) + ";   ");
  }

  // Singletons: for an uncovered row the best singleton column when it scores at least half of
  // the best entry of the row.
  {
    Int num_singletons = 0;
    for (Int i = 0; i < m; i++) {
      if (rowmap[i] >= 0) continue;
      Int jmax = -1;
      double fmax = 0, vmax = 0;
      for (Int p = AIt.begin(i); p < AIt.end(i); p++) {
        const Int j = AIt.index(p);
        if (!available[j]) continue;
        const double f = std::fabs(AIt.value(p)) * colweights[j];
        vmax = std::max(vmax, f);
        if (Ap[j + 1] - Ap[j] == 1 && f > fmax) {
          fmax = f;
          jmax = j;
        }
      }
      // If the best entry of the row scores 10, a singleton with 6 is taken and one with 4 is not;
      // the row is then left to the matching. Zero weights never qualify.
      if (jmax >= 0 && fmax > 0 && fmax >= 0.5 * vmax) {
        rowmap[i] = static_cast<Int>(basis.size());
        basis.push_back(jmax);
        available[jmax] = false;
        num_singletons++;
      }
    }
    control.Debug(1, "Number of singletons in starting basis: " + std::to_string(num_singletons) + ";   ");
  }

  // Matching of the other columns, largest weight first.
  {
    const std::vector<Int> perm = Sortperm(n + m, colweights, true);
    std::vector<Int> jmatch(m);
    // The value -2 shuts covered rows out of the matching, so an augmenting path cannot displace
    // the columns chosen above.
    for (Int i = 0; i < m; i++) jmatch[i] = rowmap[i] >= 0 ? -2 : -1;
    std::vector<Int> cheap(Ap, Ap + n + m);
    std::vector<Int> marked(n + m, -1);
    std::vector<Int> istack(m), jstack(m + 1), pstack(m + 1);
    Int matched = 0, failed = 0;
    for (Int j : perm) {
      if (!available[j]) continue;
      // The weights come in falling order, so nothing but zeros would follow.
      if (colweights[j] == 0.0) break;
      if (time_is_up()) return {};
      if (AugmentingPath(j, Ap, Ai, jmatch.data(), cheap.data(), marked.data(), istack.data(), jstack.data(),
                         pstack.data())) {
        // Later paths may give this column another row but never unmatch it, so it can enter the
        // basis at once.
        basis.push_back(j);
        matched++;
      } else {
        failed++;
      }
      // The allowance shrinks as rows are covered: with 3 rows left the loop ends at 30 failures,
      // and with none left it ends immediately.
      if (failed >= 10 * (m - static_cast<Int>(basis.size()))) break;
    }
    for (Int i = 0; i < m; i++)
      if (jmatch[i] >= 0) rowmap[i] = m;
    control.Debug(1, "Number of other columns matched: " + std::to_string(matched) +
                         ";   Number of other columns failed: " + std::to_string(failed) + ";   ");
  }

  // Slacks for the rows still uncovered.
  for (Int i = 0; i < m; i++)
    if (rowmap[i] < 0) basis.push_back(n + i);
  // Each row has contributed exactly one column by now, so the result has m entries.
  return basis;
}

}  // namespace ipcx
