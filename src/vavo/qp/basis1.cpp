/*
 * Keeps the working set and its factorised basis matrix B in step, and answers solves and
 * null-space products with them. Constraint numbers below m are rows, m + j is the bound of
 * variable j, and factor_position maps a number to its column in B. Null-space coordinates follow
 * the order of inactive_in_basis: Ztprod solves with B and gathers those positions, Zprod scatters
 * into them and solves with the transpose. An exchange first needs the entering normal's FTRAN
 * kept in column_buffer, then activate, which updates the factor and may set refactor_wanted for a
 * later rebuild. The solves share work_vector, zprod_input and ftran_result as scratch, so a later
 * call overwrites them.
 */
#include "vavo/qp/basis1.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace vavo {

namespace {

// dst := src with its index list, values at the listed positions and the packed part that the
// Forrest-Tomlin update reads.
void copy_with_pack(HVector& dst, const HVector& src) {
  dst.clear();
  // A negative count means the index list is not valid, so the whole array is taken.
  if (src.count < 0) {
    dst.array = src.array;
    dst.count = -1;
  } else {
    dst.count = src.count;
    for (int i = 0; i < src.count; i++) {
      const int p = src.index[i];
      dst.index[i] = p;
      dst.array[p] = src.array[p];
    }
  }
  dst.synthetic_tick = src.synthetic_tick;
  dst.pack_flag = src.pack_flag;
  dst.pack_count = src.pack_count;
  std::copy(src.pack_index.begin(), src.pack_index.begin() + src.pack_count, dst.pack_index.begin());
  std::copy(src.pack_value.begin(), src.pack_value.begin() + src.pack_count, dst.pack_value.begin());
}

void update_density(double& average, int count, int size) {
  if (size <= 0) return;
  // Moves one twentieth of the way to the latest density: from 1.0, a result with 10 nonzeros in
  // 100 gives 0.95 + 0.005 = 0.955.
  average = 0.95 * average + 0.05 * static_cast<double>(count) / size;
}

}  // namespace

bool remove(std::vector<int>& v, const int& x) {
  const auto end = std::remove(v.begin(), v.end(), x);
  // Must be read before the erase, which invalidates end.
  const bool removed = end != v.end();
  v.erase(end, v.end());
  return removed;
}

Basis::Basis(Runtime& rt, std::vector<int> active, std::vector<BasisStatus> status, std::vector<int> inactive)
    : runtime(rt) {
  const int n = rt.instance.variable_count, m = rt.instance.constraint_count;
  work_vector.setup(n);
  ftran_result = QpVector(n);
  zprod_input = QpVector(n);
  aq_buffer_ = QpVector(n);
  ep_buffer_ = QpVector(n);
  status_of.assign(m + n, BasisStatus::Inactive);
  // status runs parallel to active and must be at least as long.
  for (size_t i = 0; i < active.size(); i++) {
    active_constraints.push_back(active[i]);
    status_of[active[i]] = status[i];
  }
  for (int c : inactive) {
    inactive_in_basis.push_back(c);
    status_of[c] = BasisStatus::InactiveInBasis;
  }
  Matrix& a = rt.instance.constraint_matrix;
  if (!a.transpose_ready) {
    a.transpose();
    a.transpose_ready = true;
  }
  constraint_normals = a.transposed;
  column_buffer.setup(n);
  row_buffer.setup(n);
  // Comes last because it reads both member lists, the statuses and constraint_normals.
  build();
}

// Inverts factor_columns. With m = 2, n = 3 and columns {3, 0, 4}, the positions of constraints 0
// to 4 become {1, -1, -1, 0, 2}. Needed after each factorisation, which may have reordered or
// replaced columns.
void Basis::read_positions() {
  const int n = runtime.instance.variable_count, m = runtime.instance.constraint_count;
  factor_position.assign(m + n, -1);
  for (int i = 0; i < static_cast<int>(factor_columns.size()); i++) {
    const int c = factor_columns[i];
    if (c >= 0 && c < m + n) factor_position[c] = i;
  }
}

void Basis::build() {
  const int n = runtime.instance.variable_count, m = runtime.instance.constraint_count;
  factor_columns.clear();
  factor_columns.insert(factor_columns.end(), inactive_in_basis.begin(), inactive_in_basis.end());
  factor_columns.insert(factor_columns.end(), active_constraints.begin(), active_constraints.end());
  factorisation = ZErevor();
  updates_since_factorisation = 0;
  // The factorisation is given raw pointers into constraint_normals and factor_columns, and
  // rebuild does not pass them again. Between builds factor_columns is therefore edited in place,
  // never resized.
  factorisation.setup(m, n, constraint_normals.column_starts.data(), constraint_normals.row_indices.data(),
                      constraint_normals.entries.data(), factor_columns.data(), 0.1, 1e-10, 0, nullptr, true,
                      kUpdateMethodFt);
  factorisation.build();
  read_positions();
  replace_lost_members();
  refactor_wanted = false;
}

// Refactors from factor_columns as activate has left it, without a new setup. On true the null
// space may have changed, so whatever was computed for the old inactive_in_basis is out of date.
bool Basis::rebuild() {
  updates_since_factorisation = 0;
  factorisation.build();
  read_positions();
  refactor_wanted = false;
  return replace_lost_members();
}

// Where the factorisation found B rank deficient it put the bound of a variable in place of each
// column it took as dependent. That bound now completes B, so it joins the members inactive in basis,
// and the member it replaced leaves the lists (its normal lies in the span of the others). Kept in the
// working set without a position, such a member made n actives look like a vertex whose null space was
// in truth not empty: the loop swapped constraints at steps of zero there for ever (QE226).
bool Basis::replace_lost_members() {
  const int n = runtime.instance.variable_count, m = runtime.instance.constraint_count;
  bool replaced = false;
  auto drop_lost = [&](std::vector<int>& members) {
    const auto end = std::remove_if(members.begin(), members.end(), [&](int c) {
      if (factor_position[c] >= 0) return false;
      status_of[c] = BasisStatus::Inactive;
      return true;
    });
    replaced = replaced || end != members.end();
    members.erase(end, members.end());
  };
  // With m = 2, n = 3 and actives {0, 1, 2}, suppose row 1 is dependent and bound 4 took its
  // column. Row 1 is dropped here, the loop below adds 4 to the inactive members, and the
  // null-space dimension goes from 0 to 1 while both lists still total n.
  drop_lost(active_constraints);
  drop_lost(inactive_in_basis);
  for (int c : factor_columns) {
    if (c < 0 || c >= m + n) continue;
    const BasisStatus s = status_of[c];
    if (s == BasisStatus::ActiveAtLowerBound || s == BasisStatus::ActiveAtUpperBound ||
        s == BasisStatus::InactiveInBasis)
      continue;
    status_of[c] = BasisStatus::InactiveInBasis;
    inactive_in_basis.push_back(c);
    replaced = true;
  }
  return replaced;
}

// Puts c into the column of B that p gives up; p should be inactive in basis. Both refusals, 3 and
// 2, come before anything is changed. The caller must have kept the FTRAN of c's normal, since the
// factor update reads it from column_buffer.
int Basis::activate(const Settings& settings, int c, BasisStatus s, int p, Pricing* pricing) {
  // A member without a position in the factor (a rank-deficient factorisation) has no column to give up.
  if (factor_position[p] < 0) return 3;
  if (std::find(active_constraints.begin(), active_constraints.end(), c) != active_constraints.end()) {
    std::printf("Degeneracy? constraint %d already in basis\n", c);
    return 2;
  }
  // p is cleared before c is set so that the status is right when c and p are the same constraint;
  // the positions below are written in the same order for that reason.
  status_of[p] = BasisStatus::Inactive;
  status_of[c] = s;
  active_constraints.push_back(c);
  const int r = factor_position[p];
  factor_columns[r] = c;
  remove(inactive_in_basis, p);
  updatebasis(settings, c, p, pricing);
  // The count is zero here only when c equals p straight after a factorisation, and then the
  // position already stands.
  if (updates_since_factorisation != 0) {
    factor_position[p] = -1;
    factor_position[c] = r;
  }
  return 0;
}

// B does not change, so no factor update is needed. c goes to the end of the list and becomes the
// last null-space coordinate, which is where CholeskyFactor::add_direction appends its row and
// column.
void Basis::deactivate(int c) {
  status_of[c] = BasisStatus::InactiveInBasis;
  remove(active_constraints, c);
  inactive_in_basis.push_back(c);
}

// Replaces p's normal by q's in the factor. pricing is dereferenced unless q equals p.
void Basis::updatebasis(const Settings& settings, int q, int p, Pricing* pricing) {
  if (q == p) return;
  int r = factor_position[p];
  // Solves for the row of the inverse at the leaving position r, starting from the unit vector
  // e_r.
  row_buffer.clear();
  row_buffer.pack_flag = true;
  row_buffer.index[0] = r;
  row_buffer.array[r] = 1.0;
  row_buffer.count = 1;
  factorisation.btranCall(row_buffer, btran_density_);
  to_qpvector(column_buffer, aq_buffer_);
  to_qpvector(row_buffer, ep_buffer_);
  // The weights are updated while both vectors and the factor still belong to the old B.
  pricing->update_weights(aq_buffer_, ep_buffer_, p, q);
  // 99999 stands for no request; any other value after the update asks for a refactorisation. Only
  // the flag is set here, and calling rebuild is left to the caller.
  int hint = 99999;
  factorisation.update(&column_buffer, &row_buffer, &r, &hint);
  updates_since_factorisation++;
  if (updates_since_factorisation >= settings.refactorisation_frequency || hint != 99999) refactor_wanted = true;
}

void Basis::to_qpvector(const HVector& from, QpVector& target) const {
  target.clear_entries();
  if (from.count < 0) {
    for (int i = 0; i < from.size; i++) target.values[i] = from.array[i];
    target.rebuild_index();
    return;
  }
  for (int i = 0; i < from.count; i++) {
    const int p = from.index[i];
    target.indices[i] = p;
    target.values[p] = from.array[p];
  }
  target.nonzero_count = from.count;
}

void Basis::solve(HVector& vector, bool transposed) {
  const int n = runtime.instance.variable_count;
  if (transposed) {
    factorisation.btranCall(vector, btran_density_);
    // The density of earlier results picks the kernel for this solve; this result only affects the
    // next one.
    update_density(btran_density_, vector.count, n);
  } else {
    factorisation.ftranCall(vector, ftran_density_);
    update_density(ftran_density_, vector.count, n);
  }
}

// rhs is indexed by position in B and the result by variable. rhs is copied out completely before
// target is written, so the two may be the same vector.
QpVector& Basis::btran(const QpVector& rhs, QpVector& target, bool keep, int /*p*/) {
  work_vector.clear();
  for (int i = 0; i < rhs.nonzero_count; i++) {
    const int p = rhs.indices[i];
    work_vector.index[i] = p;
    work_vector.array[p] = rhs.values[p];
  }
  work_vector.count = rhs.nonzero_count;
  work_vector.pack_flag = true;
  solve(work_vector, true);
  if (keep) copy_with_pack(row_buffer, work_vector);
  to_qpvector(work_vector, target);
  return target;
}

// The reverse of btran: rhs is indexed by variable and the result by position in B. With keep, the
// result stays in column_buffer until the next kept ftran, so none may come between it and the
// activate that uses it.
QpVector& Basis::ftran(const QpVector& rhs, QpVector& target, bool keep, int /*q*/) {
  work_vector.clear();
  for (int i = 0; i < rhs.nonzero_count; i++) {
    const int p = rhs.indices[i];
    work_vector.index[i] = p;
    work_vector.array[p] = rhs.values[p];
  }
  work_vector.count = rhs.nonzero_count;
  work_vector.pack_flag = true;
  solve(work_vector, false);
  if (keep) copy_with_pack(column_buffer, work_vector);
  to_qpvector(work_vector, target);
  return target;
}

QpVector Basis::btran(const QpVector& rhs, bool keep, int p) {
  QpVector result(runtime.instance.variable_count);
  btran(rhs, result, keep, p);
  return result;
}

QpVector Basis::ftran(const QpVector& rhs, bool keep, int q) {
  QpVector result(runtime.instance.variable_count);
  ftran(rhs, result, keep, q);
  return result;
}

QpVector& Basis::Ztprod(const QpVector& rhs, QpVector& target, bool keep, int q) {
  ftran(rhs, ftran_result, keep, q);
  target.clear_entries();
  const int k = nullspace_dimension();
  target.set_dimension(k);
  // A member that a rank-deficient factorisation left without a position has no coordinate (read at
  // position -1, and written there by Zprod and Zcolumn, it overran the heap: QE226 with rows times 1e7).
  for (int i = 0; i < k; i++) {
    // With inactive members {4, 1} at positions 2 and 0, coordinate 0 reads entry 2 of the solve
    // and coordinate 1 reads entry 0.
    const int pos = factor_position[inactive_in_basis[i]];
    target.values[i] = pos >= 0 ? ftran_result.values[pos] : 0.0;
  }
  target.rebuild_index();
  return target;
}

// Indices of rhs are null-space coordinates and must lie below nullspace_dimension(). rhs must not
// be zprod_input, which is cleared before rhs is read.
QpVector& Basis::Zprod(const QpVector& rhs, QpVector& target) {
  zprod_input.clear_entries();
  int count = 0;
  for (int i = 0; i < rhs.nonzero_count; i++) {
    const int k = rhs.indices[i];
    const int pos = factor_position[inactive_in_basis[k]];
    if (pos < 0) continue;
    zprod_input.indices[count++] = pos;
    zprod_input.values[pos] = rhs.values[k];
  }
  zprod_input.nonzero_count = count;
  return btran(zprod_input, target, false, -1);
}

// Zprod for a unit vector; a member without a position yields the zero vector.
QpVector& Basis::Zcolumn(int i, QpVector& target) {
  zprod_input.clear_entries();
  const int pos = factor_position[inactive_in_basis[i]];
  if (pos < 0) {
    target.clear_entries();
    return target;
  }
  zprod_input.indices[0] = pos;
  zprod_input.values[pos] = 1.0;
  zprod_input.nonzero_count = 1;
  return btran(zprod_input, target, false, -1);
}

// Solves B'x = b, in which the equation at each position says that the constraint there meets its
// bound. With fewer than n actives the remaining positions keep a right-hand side of zero.
QpVector Basis::recomputex(const Instance& instance) {
  const int n = instance.variable_count, m = instance.constraint_count;
  QpVector rhs(n);
  for (int j = 0; j < n && j < active_count(); j++) {
    const int c = active_constraints[j];
    const bool lower = status_of[c] == BasisStatus::ActiveAtLowerBound;
    const double b = c < m ? (lower ? instance.constraint_lower[c] : instance.constraint_upper[c])
                           : (lower ? instance.variable_lower[c - m] : instance.variable_upper[c - m]);
    const int pos = factor_position[c];
    if (pos < 0) {
      std::printf("error\n");
      continue;
    }
    rhs.values[pos] = b;
  }
  for (int j = 0; j < n; j++) rhs.indices[j] = j;
  rhs.nonzero_count = n;
  QpVector x(n);
  work_vector.clear();
  for (int j = 0; j < n; j++) {
    work_vector.index[j] = j;
    work_vector.array[j] = rhs.values[j];
  }
  work_vector.count = n;
  // The right-hand side lists all n entries, so the density is given as 1.0 and the running
  // average is left alone.
  factorisation.btranCall(work_vector, 1.0);
  to_qpvector(work_vector, x);
  return x;
}

// row_activity must belong to x as it is on entry and is stale once x has moved. Overwrites
// zprod_input and ftran_result.
void Basis::correct_to_active(const Instance& instance, QpVector& x, const QpVector& row_activity,
                              const std::vector<double>* row_residual, bool at_unit_scale) {
  const int m = instance.constraint_count;
  QpVector& r = zprod_input;
  r.clear_entries();
  for (int c : active_constraints) {
    const bool lower = status_of[c] == BasisStatus::ActiveAtLowerBound;
    double target, value;
    if (c < m) {
      target = lower ? instance.constraint_lower[c] : instance.constraint_upper[c];
      value = row_activity.values[c];
    } else {
      target = lower ? instance.variable_lower[c - m] : instance.variable_upper[c - m];
      value = x.values[c - m];
    }
    const int pos = factor_position[c];
    const double residual = c < m && row_residual ? (*row_residual)[c] : target - value;
    // An infinite bound gives a residual that is not finite, which would spoil the whole solve.
    if (pos < 0 || residual == 0.0 || !std::isfinite(residual)) continue;
    r.indices[r.nonzero_count++] = pos;
    r.values[pos] = residual;
  }
  // Leaves x untouched, and keeps a zero magnitude from reaching ilogb.
  if (r.nonzero_count == 0) return;
  // At unit scale: the solve drops entries below 1e-14, and a residual of 7e-7 on a row of entries 9e7
  // asks for moves of 8e-15 (dropped, the row stayed 48 units in its last place off).
  const double scale = at_unit_scale ? std::ldexp(1.0, std::ilogb(r.largest_magnitude())) : 1.0;
  // For a largest residual of 7e-7 ilogb gives -21, so scale is about 4.77e-7 and the entry
  // becomes about 1.47. A power of two shifts only the exponent, and saxpy multiplies it back in.
  for (int k = 0; k < r.nonzero_count; k++) r.values[r.indices[k]] /= scale;  // exact where 1 / scale is not
  btran(r, ftran_result, false, -1);
  x.saxpy(scale, ftran_result);
}

// The counters are indexed by the numeric value of BasisStatus, so the printed order (inact / lo /
// up / basis) depends on the order of that enum.
void Basis::report() {
  const int n = runtime.instance.variable_count, m = runtime.instance.constraint_count;
  int var_count[4] = {0, 0, 0, 0}, con_count[4] = {0, 0, 0, 0};
  for (int c = m; c < m + n; c++) var_count[static_cast<int>(status_of[c])]++;
  for (int c = 0; c < m; c++) con_count[static_cast<int>(status_of[c])]++;
  if (nullspace_dimension() + active_count() < 100) {
    std::string text = "basis: ";
    auto name = [&](int c) { return c < m ? hgFormatToString("c%-3d ", c) : hgFormatToString("v%-3d ", c - m); };
    for (int c : active_constraints) text += name(c);
    text += " - ";
    for (int c : inactive_in_basis) text += name(c);
    std::printf("%s\n", text.c_str());
  }
  std::printf(
           "Basis::report: QP(%6d [inact %6d; act %6d], %6d) (inact / lo / up / basis) for var (%6d / %6d / %6d / "
           "%6d) and con (%6d / %6d / %6d / %6d)\n",
           n, nullspace_dimension(), active_count(), m, var_count[0], var_count[1], var_count[2], var_count[3],
           con_count[0], con_count[1], con_count[2], con_count[3]);
}

}  // namespace vavo
