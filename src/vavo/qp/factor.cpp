#include "vavo/qp/factor.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace vavo {

// The storage is taken by the first recompute, which sets the capacity to the null space's order
// anyway, and nothing reads it before (reduce and add_direction leave a stale factor alone): filling
// capacity^2 zeros here cost 35-45 ms at 3,756 null-space coordinates before the loop first looked at
// the clock, and freeing them as much again.
CholeskyFactor::CholeskyFactor(Runtime& rt, Basis& bas) : runtime(rt), basis(bas) {
  const int n = rt.instance.variable_count;
  capacity = std::max(std::min((n + 15) / 16, 1000), bas.nullspace_dimension());
}

// M = Z'QZ row-major, one row per null-space column: z_i = Z e_i, then Z'(Q z_i). That is 2k solves
// with B, where forming Z'Q column by column would take n + k; that form's rounding also ends the scaled
// campaign seeds 1511, 1637, 1861 and 1973 in solve errors.
// The rows are zeroed as they are reached, and the clock is read between them: the 2k solves took
// 75 ms at 3,756 coordinates, and zeroing M in one go 35 ms more, before the first look at the clock.
std::vector<double> CholeskyFactor::reduced_hessian(int k) {
  const int n = runtime.instance.variable_count;
  const size_t order = static_cast<size_t>(k);
  std::vector<double> m;
  m.reserve(order * order);
  QpVector z(n), qz(n), w(n);
  for (int i = 0; i < k; i++) {
    check_time(i);
    m.resize((i + 1) * order, 0.0);
    basis.Zcolumn(i, z);
    runtime.instance.hessian.given.mat_vec_seq(z, qz);
    basis.Ztprod(qz, w);
    for (int t = 0; t < w.nonzero_count; t++) m[i * order + w.indices[t]] = w.values[w.indices[t]];
  }
  return m;
}

void CholeskyFactor::check_time(int row) {
  if (!timer || row < 15 || timer->read(timer->run_clock) < runtime.settings.time_limit) return;
  up_to_date = false;
  throw QpTimeLimitReached{};
}

void CholeskyFactor::recompute() {
  const int k = basis.nullspace_dimension();
  reduction_count = 0;
  std::vector<double> m = reduced_hessian(k);
  // Cholesky without pivoting, L row-major in m's place (rows contiguous for the dot products).
  std::vector<double>& l = m;
  flat_.assign(k, 0);
  flat_pivots_ = 0;
  for (int i = 0; i < k; i++) {
    check_time(i);
    double* li = &l[static_cast<size_t>(i) * k];
    for (int j = 0; j <= i; j++) {
      const double* lj = &l[static_cast<size_t>(j) * k];
      if (j < i && flat_[j]) {
        li[j] = 0.0;
        continue;
      }
      double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
      int t = 0;
      for (; t + 3 < j; t += 4) {
        s0 += li[t] * lj[t];
        s1 += li[t + 1] * lj[t + 1];
        s2 += li[t + 2] * lj[t + 2];
        s3 += li[t + 3] * lj[t + 3];
      }
      for (; t < j; t++) s0 += li[t] * lj[t];
      const double squares = (s0 + s1) + (s2 + s3);
      const double sum = li[j] - squares;
      // A pivot within the rounding of the terms it is made of is no curvature, whatever its sign.
      // Beside a rank-one Hessian of 1e8 the entries of 9e8 round by 1.2e-7, more than the
      // regularisation's 1e-7, and positive round-off passed for curvature: the Newton steps along it
      // raised the objective to 9e300. One eps of the terms' sum, not two: beside pairs of 1e10 a pivot of
      // 3 units in the last place of its entry of 3e21 taken as flat sent the Newton steps along flat
      // directions of the factor, and a QP with an optimum ended 101 off stationarity.
      if (j < i) {
        li[j] = sum / lj[j];
      } else if (sum > std::numeric_limits<double>::epsilon() * (std::fabs(li[i]) + squares)) {
        li[i] = std::sqrt(sum);
      } else {
        flat_[i] = 1;
        flat_pivots_++;
        std::fill(li, li + i + 1, 0.0);
      }
    }
    for (int j = i + 1; j < k; j++) li[j] = 0.0;
  }
  // R(r, c) = L(c, r), every entry of the k x k block written: the old block need not be kept.
  capacity = k;
  lower_factor.resize(static_cast<size_t>(k) * k);
  for (int r = 0; r < k; r++) {
    check_time(r);
    for (int c = 0; c < k; c++) R(r, c) = c >= r ? l[static_cast<size_t>(c) * k + r] : 0.0;
  }
  up_to_date = true;
  current_dimension = k;
}

bool CholeskyFactor::flat_direction(QpVector& v, const std::function<bool(QpVector&)>& take) {
  constexpr double kPivotRoundoff = 1e-10;
  const int k = basis.nullspace_dimension();
  std::vector<double> m = reduced_hessian(k);
  std::vector<double>& l = m;
  std::vector<char> curved(k, 1);
  for (int i = 0; i < k; i++) {
    check_time(i);
    double* li = &l[static_cast<size_t>(i) * k];
    const double diagonal = li[i];
    for (int j = 0; j <= i; j++) {
      const double* lj = &l[static_cast<size_t>(j) * k];
      if (j < i && !curved[j]) {
        li[j] = 0.0;
        continue;
      }
      double sum = li[j];
      for (int t = 0; t < j; t++) sum -= li[t] * lj[t];
      if (j < i) {
        li[j] = sum / lj[j];
        continue;
      }
      if (sum > kPivotRoundoff * std::fabs(diagonal)) {
        li[i] = std::sqrt(sum);
        continue;
      }
      // Singular at pivot i: back substitution with the leading rows for w, L_a' w = l.
      std::vector<double> x(li, li + i);
      for (int r = i - 1; r >= 0; r--) {
        if (!curved[r]) {
          x[r] = 0.0;
          continue;
        }
        double s = x[r];
        for (int t = r + 1; t < i; t++) s -= l[static_cast<size_t>(t) * k + r] * x[t];
        x[r] = s / l[static_cast<size_t>(r) * k + r];
      }
      v.clear_entries();
      v.set_dimension(k);
      for (int r = 0; r < i; r++) v.values[r] = x[r];
      v.values[i] = -1.0;
      v.rebuild_index();
      if (!take || take(v)) return true;
      curved[i] = 0;
      std::fill(li, li + i + 1, 0.0);
    }
  }
  return false;
}

void CholeskyFactor::solve_on_curved_part(QpVector& b) {
  constexpr double kPivotRoundoff = 1e-10;
  const int k = basis.nullspace_dimension();
  if (b.dimension != k) {
    std::printf("dimension mismatch\n");
    return;
  }
  std::vector<double> m = reduced_hessian(k);
  std::vector<double>& l = m;
  std::vector<char> curved(k, 1);
  for (int i = 0; i < k; i++) {
    check_time(i);
    double* li = &l[static_cast<size_t>(i) * k];
    const double diagonal = li[i];
    for (int j = 0; j <= i; j++) {
      const double* lj = &l[static_cast<size_t>(j) * k];
      if (j < i && !curved[j]) {
        li[j] = 0.0;
        continue;
      }
      double sum = li[j];
      for (int t = 0; t < j; t++) sum -= li[t] * lj[t];
      if (j < i) {
        li[j] = sum / lj[j];
      } else if (sum > kPivotRoundoff * std::fabs(diagonal)) {
        li[i] = std::sqrt(sum);
      } else {
        curved[i] = 0;
        std::fill(li, li + i + 1, 0.0);
      }
    }
  }
  double* v = b.values.data();
  for (int i = 0; i < k; i++) {
    if (!curved[i]) {
      v[i] = 0.0;
      continue;
    }
    const double* li = &l[static_cast<size_t>(i) * k];
    double s = v[i];
    for (int t = 0; t < i; t++) s -= li[t] * v[t];
    v[i] = s / li[i];
  }
  for (int i = k - 1; i >= 0; i--) {
    if (!curved[i]) continue;
    double s = v[i];
    for (int t = i + 1; t < k; t++) s -= l[static_cast<size_t>(t) * k + i] * v[t];
    v[i] = s / l[static_cast<size_t>(i) * k + i];
  }
  b.rebuild_index();
}

// The new storage is zeroed and filled row by row, the clock read between rows: doubling a factor of
// 3,999 coordinates zeroes 8,000^2 entries, 0.2 s before the loop looked at the clock again (a limit of
// 6 s ended 0.16 s past it).
void CholeskyFactor::resize(int new_capacity) {
  std::vector<double> old;
  old.swap(lower_factor);
  const size_t stride = static_cast<size_t>(new_capacity);
  lower_factor.reserve(stride * stride);
  const int keep = old.empty() ? 0 : std::min(new_capacity, capacity);
  for (int r = 0; r < new_capacity; r++) {
    check_time(r);
    lower_factor.resize((r + 1) * stride, 0.0);
    if (r < keep) std::copy_n(&old[static_cast<size_t>(r) * capacity], keep, &lower_factor[r * stride]);
  }
  capacity = new_capacity;
}

void CholeskyFactor::rotate_rows(int a, int b, double c, double s, int k) {
  double* ra = &R(a, 0);
  double* rb = &R(b, 0);
  if (s == 0.0) {
    if (c == 1.0) return;
    if (c == -1.0) {
      for (int j = 0; j < k; j++) {
        ra[j] = -ra[j];
        rb[j] = -rb[j];
      }
      return;
    }
  }
  if (c == 0.0) {
    // new a = -s b, new b = s a with s = +-1: an exchange with one sign change
    for (int j = 0; j < k; j++) {
      const double va = ra[j], vb = rb[j];
      ra[j] = s > 0 ? -vb : vb;
      rb[j] = s > 0 ? va : -va;
    }
    return;
  }
  for (int j = 0; j < k; j++) {
    const double va = ra[j], vb = rb[j];
    ra[j] = c * va - s * vb;
    rb[j] = s * va + c * vb;
  }
}

void CholeskyFactor::reduce(const QpVector& d, int p, bool entering_was_inactive_in_basis) {
  const int k = current_dimension;
  if (k == 0 || !up_to_date) return;
  if (flat_pivots_ > 0) {
    up_to_date = false;
    return;
  }
  reduction_count++;
  // Row p to the bottom, then column p to the right.
  row_work_.assign(&R(p, 0), &R(p, 0) + k);
  for (int r = p; r < k - 1; r++) std::copy(&R(r + 1, 0), &R(r + 1, 0) + k, &R(r, 0));
  std::copy(row_work_.begin(), row_work_.end(), &R(k - 1, 0));
  for (int r = 0; r < k; r++) {
    double* row = &R(r, 0);
    const double taken = row[p];
    for (int c = p; c < k - 1; c++) row[c] = row[c + 1];
    row[k - 1] = taken;
  }
  if (k - 1 == 0) {
    current_dimension = 0;
    return;
  }
  if (!entering_was_inactive_in_basis) {
    for (int r = p - 1; r >= 0; r--) {
      const double m = R(r, k - 1);
      if (m == 0.0) continue;
      const double o = R(k - 1, k - 1);
      const double a = std::sqrt(o * o + m * m);
      if (a == 0.0) continue;
      rotate_rows(k - 1, r, o / a, -m / a, k);
      R(r, k - 1) = 0.0;
    }
    const double dp = d.values[p];
    const double last = R(k - 1, k - 1);
    for (int t = 0; t < d.nonzero_count; t++) {
      const int i = d.indices[t];
      if (i == p) continue;
      const int col = i > p ? i - 1 : i;
      R(k - 1, col) += (-d.values[i] / dp) * last;
    }
  }
  for (int j = 0; j < k - 1; j++) {
    const double t = R(k - 1, j);
    if (t == 0.0) continue;
    const double u = R(j, j);
    const double b = std::sqrt(u * u + t * t);
    if (b == 0.0) continue;
    rotate_rows(j, k - 1, u / b, -t / b, k);
    R(k - 1, j) = 0.0;
  }
  current_dimension = k - 1;
}

bool CholeskyFactor::add_direction(const QpVector& y, const QpVector& Qy, QpVector& l, double pivot_square) {
  if (!up_to_date) return true;
  l.rebuild_index();
  const double lambda = std::isnan(pivot_square) ? Qy.dot(y) - l.squared_norm() : pivot_square;
  if (!(lambda > 0)) return false;
  // At least one row more: recomputed at order 0 the capacity is 0, which doubling keeps.
  if (current_dimension + 1 >= capacity) resize(std::max(2 * capacity, current_dimension + 2));
  const int k = current_dimension;
  for (int i = 0; i < k; i++) R(i, k) = l.values[i];
  R(k, k) = std::sqrt(lambda);
  if (flat_pivots_ > 0) flat_.resize(k + 1, 0);
  current_dimension = k + 1;
  return true;
}

void CholeskyFactor::forward_solve(QpVector& b) {
  if (!up_to_date) recompute();
  const int k = current_dimension;
  if (b.dimension != k) {
    std::printf("dimension mismatch\n");
    return;
  }
  double* v = b.values.data();
  // Column t of L is row t of R: contiguous.
  const bool flat = flat_pivots_ > 0;
  for (int t = 0; t < k; t++) {
    if (flat && flat_[t]) {
      v[t] = 0.0;
      continue;
    }
    const double* col = &R(t, 0);
    const double bt = v[t] / col[t];
    v[t] = bt;
    if (bt == 0.0) continue;
    int i = t + 1;
    for (; i + 3 < k; i += 4) {
      v[i] -= col[i] * bt;
      v[i + 1] -= col[i + 1] * bt;
      v[i + 2] -= col[i + 2] * bt;
      v[i + 3] -= col[i + 3] * bt;
    }
    for (; i < k; i++) v[i] -= col[i] * bt;
  }
}

void CholeskyFactor::backward_solve(QpVector& b) {
  const int e = b.dimension;
  if (e != current_dimension) return;  // forward_solve has reported the mismatch
  double* v = b.values.data();
  const bool flat = flat_pivots_ > 0;
  for (int i = e - 1; i >= 0; i--) {
    if (flat && flat_[i]) {
      v[i] = 0.0;
      continue;
    }
    const double* row = &R(i, 0);
    // Four partial sums: the dot product is the solver's hottest loop once the null space is large.
    double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    int t = i + 1;
    for (; t + 3 < e; t += 4) {
      s0 += row[t] * v[t];
      s1 += row[t + 1] * v[t + 1];
      s2 += row[t + 2] * v[t + 2];
      s3 += row[t + 3] * v[t + 3];
    }
    for (; t < e; t++) s0 += row[t] * v[t];
    v[i] = (v[i] - ((s0 + s1) + (s2 + s3))) / row[i];
  }
}

void CholeskyFactor::solve(QpVector& b) {
  forward_solve(b);
  backward_solve(b);
  b.rebuild_index();
}

double CholeskyFactor::fill_ratio() const {
  const int k = current_dimension;
  if (k == 0) return 0.0;
  int count = 0;
  for (int r = 0; r < k; r++)
    for (int c = 0; c < k; c++)
      if (std::fabs(lower_factor[static_cast<size_t>(r) * capacity + c]) > 1e-7) count++;
  return count / (k * (k + 1) / 2.0);
}

}  // namespace vavo
