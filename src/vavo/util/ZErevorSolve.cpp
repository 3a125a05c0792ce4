// The solves with the LU factor: FTRAN and BTRAN through L, U and the etas of the updates, each
// stage sparse or hyper-sparse by the density of its right-hand side.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "vavo/util/ZErevor.hpp"
#include "vavo/util/ZErevorClock.hpp"

namespace vavo {

namespace {

// The hyper-sparse solve of a stage is used for a sparse right-hand side whose result is expected
// to stay sparse: the current density at most 0.05 and the expected one at most the stage's limit.
constexpr double kHyperCurrentDensity = 0.05;
constexpr double kHyperFtranL = 0.15, kHyperFtranU = 0.10, kHyperBtranU = 0.15, kHyperBtranL = 0.10;
inline bool useHyper(const HVector& rhs, int num_row, double expected_density, double limit) {
  return rhs.count >= 0 && rhs.count <= kHyperCurrentDensity * num_row && expected_density <= limit;
}
// The sparse-sweep clock of the FTRAN U stage by density (Sps2 below 0.1, Sps1 below 0.5, else Sps0),
// the hyper-sparse one by the decade of the density (Hyper5 below 5e-6 ... Hyper0 from 1e-2).
inline int ftranUpperSpsClock(double density) {
  return kClockFtranUpperSps0 + (density < 0.1 ? 2 : density < 0.5 ? 1 : 0);
}
inline int ftranUpperHyperClock(double density) {
  const int level = density < 5e-6 ? 5 : density < 1e-5 ? 4 : density < 1e-4 ? 3 : density < 1e-3 ? 2 : density < 1e-2 ? 1 : 0;
  return kClockFtranUpperHyper0 + level;
}

}  // namespace

// ----------------------------------------------------------------------------------------------
// Solves

namespace {
inline void addTo(HVector& x, int i, double delta) {
  const double v0 = x.array[i];
  const double v1 = v0 + delta;
  if (v0 == 0) x.index[x.count++] = i;
  x.array[i] = std::fabs(v1) < kHgTiny ? kHgZero : v1;
}
}  // namespace

namespace {
// Values at or below this magnitude count as zero in the triangular solves.
constexpr double kSolveZero = 1e-14;

// Hyper-sparse triangular solve. A depth-first search from the listed rows orders the reachable
// pivots so that each comes before the pivots it updates; the marks (by row) are in rhs.char_work, the
// finished list at the front of rhs.int_work and the search stack of (position, next entry) pairs from
// h_size onwards. Pivot values are divided out when given (U), not when null (L).
void solveHyper(const int h_size, const int* h_lookup, const int* h_pivot_index, const double* h_pivot_value,
                const int* h_start, const int* h_end, const int* h_index, const double* h_value, HVector* rhs) {
  int rhs_count = rhs->count;
  if (rhs_count <= 0) {
    rhs->count = 0;
    return;
  }
  int* rhs_index = rhs->index.data();
  double* rhs_array = rhs->array.data();
  char* list_mark = rhs->char_work.data();
  int* list_index = rhs->int_work.data();
  int* stack = list_index + h_size;
  int list_count = 0;
  double count_pivot = 0, count_entry = 0;
  for (int s = 0; s < rhs_count; s++) {
    const int row0 = rhs_index[s];
    if (list_mark[row0]) continue;
    list_mark[row0] = 1;
    int i = h_lookup[row0];
    int k = h_start[i];
    int depth = 0;
    while (true) {
      if (k < h_end[i]) {
        const int row2 = h_index[k++];
        if (list_mark[row2]) continue;
        list_mark[row2] = 1;
        stack[depth++] = i;
        stack[depth++] = k;
        i = h_lookup[row2];
        k = h_start[i];
        if (i >= h_size) {
          count_pivot += 1;
          count_entry += h_end[i] - h_start[i];
        }
      } else {
        list_index[list_count++] = i;
        if (depth == 0) break;
        k = stack[--depth];
        i = stack[--depth];
      }
    }
  }
  rhs->synthetic_tick += count_pivot * 20 + count_entry * 10;
  rhs_count = 0;
  for (int t = list_count - 1; t >= 0; t--) {
    const int i = list_index[t];
    const int r = h_pivot_index[i];
    list_mark[r] = 0;
    double x = rhs_array[r];
    if (std::fabs(x) > kSolveZero) {
      if (h_pivot_value != nullptr) x /= h_pivot_value[i];
      rhs_array[r] = x;
      rhs_index[rhs_count++] = r;
      for (int k = h_start[i]; k < h_end[i]; k++) rhs_array[h_index[k]] -= x * h_value[k];
    } else {
      rhs_array[r] = 0;
    }
  }
  rhs->count = rhs_count;
}
}  // namespace

void ZErevor::ftranL(HVector& rhs, double expected_density, HgTimerClock* clocks) const {
  if (!useHyper(rhs, num_row, expected_density, kHyperFtranL)) {
    ClockScope scope(clocks, kClockFtranLowerSps);
    const int npiv = static_cast<int>(l_pivot_index.size());
    double* x = rhs.array.data();
    int* index = rhs.index.data();
    int count = 0;
    for (int i = 0; i < npiv; i++) {
      const int r = l_pivot_index[i];
      const double v = x[r];
      if (std::fabs(v) > kSolveZero) {
        index[count++] = r;
        for (int e = l_start[i]; e < l_start[i + 1]; e++) x[l_index[e]] -= l_value[e] * v;
      } else {
        x[r] = 0;
      }
    }
    rhs.count = count;
    return;
  }
  ClockScope scope(clocks, kClockFtranLowerHyper);
  solveHyper(num_row, l_pivot_lookup.data(), l_pivot_index.data(), nullptr, l_start.data(), l_start.data() + 1,
             l_index.data(), l_value.data(), &rhs);
}

void ZErevor::ftranU(HVector& rhs, double expected_density, HgTimerClock* clocks) const {
  const int npiv = static_cast<int>(u_pivot_index.size());
  const double density = rhs.count >= 0 ? static_cast<double>(rhs.count) / std::max(1, num_row) : 1.0;
  if (!useHyper(rhs, num_row, expected_density, kHyperFtranU)) {
    ClockScope scope(clocks, ftranUpperSpsClock(density));
    double* x = rhs.array.data();
    int* index = rhs.index.data();
    int count = 0;
    double update_entries = 0;
    for (int k = npiv - 1; k >= 0; k--) {
      const int r = u_pivot_index[k];
      if (r < 0) continue;
      double v = x[r];
      if (std::fabs(v) > kSolveZero) {
        v /= u_pivot_value[k];
        x[r] = v;
        index[count++] = r;
        for (int e = u_start[k]; e < u_last_p[k]; e++) x[u_index[e]] -= u_value[e] * v;
      } else {
        x[r] = 0;
      }
    }
    for (int k = num_row; k < npiv; k++) update_entries += u_last_p[k] - u_start[k];
    rhs.synthetic_tick += 10.0 * std::max(0, npiv - num_row) + 15.0 * update_entries;
    rhs.count = count;
    return;
  }
  ClockScope scope(clocks, ftranUpperHyperClock(density));
  solveHyper(num_row, u_pivot_lookup.data(), u_pivot_index.data(), u_pivot_value.data(), u_start.data(),
             u_last_p.data(), u_index.data(), u_value.data(), &rhs);
}

void ZErevor::btranU(HVector& rhs, double expected_density, HgTimerClock* clocks) const {
  const int npiv = static_cast<int>(u_pivot_index.size());
  if (!useHyper(rhs, num_row, expected_density, kHyperBtranU)) {
    ClockScope scope(clocks, kClockBtranUpperSps);
    double* x = rhs.array.data();
    int* index = rhs.index.data();
    int count = 0;
    double update_entries = 0;
    for (int k = 0; k < npiv; k++) {
      const int r = u_pivot_index[k];
      if (r < 0) continue;
      double v = x[r];
      if (std::fabs(v) > kSolveZero) {
        v /= u_pivot_value[k];
        x[r] = v;
        index[count++] = r;
        for (int e = ur_start[k]; e < ur_lastp[k]; e++) x[ur_index[e]] -= ur_value[e] * v;
      } else {
        x[r] = 0;
      }
    }
    for (int k = num_row; k < npiv; k++) update_entries += ur_lastp[k] - ur_start[k];
    rhs.synthetic_tick += 10.0 * std::max(0, npiv - num_row) + 15.0 * update_entries;
    rhs.count = count;
    return;
  }
  ClockScope scope(clocks, kClockBtranUpperHyper);
  solveHyper(num_row, u_pivot_lookup.data(), u_pivot_index.data(), u_pivot_value.data(), ur_start.data(),
             ur_lastp.data(), ur_index.data(), ur_value.data(), &rhs);
}

void ZErevor::btranL(HVector& rhs, double expected_density, HgTimerClock* clocks) const {
  if (!useHyper(rhs, num_row, expected_density, kHyperBtranL)) {
    ClockScope scope(clocks, kClockBtranLowerSps);
    const int npiv = static_cast<int>(l_pivot_index.size());
    double* x = rhs.array.data();
    int* index = rhs.index.data();
    int count = 0;
    for (int k = npiv - 1; k >= 0; k--) {
      const int r = l_pivot_index[k];
      const double v = x[r];
      if (std::fabs(v) > kSolveZero) {
        index[count++] = r;
        for (int e = lr_start[k]; e < lr_start[k + 1]; e++) x[lr_index[e]] -= lr_value[e] * v;
      } else {
        x[r] = 0;
      }
    }
    rhs.count = count;
    return;
  }
  ClockScope scope(clocks, kClockBtranLowerHyper);
  solveHyper(num_row, l_pivot_lookup.data(), l_pivot_index.data(), nullptr, lr_start.data(), lr_start.data() + 1,
             lr_index.data(), lr_value.data(), &rhs);
}

void ZErevor::ftranFtRowEtas(HVector& rhs) const {
  const int n = static_cast<int>(pf_pivot_index.size());
  // The row etas count towards the synthetic clock: without them the updates look cheaper than
  // they are and refactorization comes too late.
  const int entries = n ? pf_start[n] : 0;
  rhs.synthetic_tick += 20.0 * n + 5.0 * entries;
  if (entries / (n + 1) < 5) rhs.synthetic_tick += 5.0 * entries;
  for (int t = 0; t < n; t++) {
    const int p = pf_pivot_index[t];
    double v = rhs.array[p];
    for (int e = pf_start[t]; e < pf_start[t + 1]; e++) v -= pf_value[e] * rhs.array[pf_index[e]];
    if (v != 0 || rhs.array[p] != 0) {
      if (rhs.array[p] == 0) rhs.index[rhs.count++] = p;
      rhs.array[p] = std::fabs(v) < kHgTiny ? kHgZero : v;
    }
  }
}

void ZErevor::btranFtRowEtas(HVector& rhs) const {
  const int n = static_cast<int>(pf_pivot_index.size());
  int applied = 0;
  for (int t = n - 1; t >= 0; t--) {
    const int p = pf_pivot_index[t];
    const double v = rhs.array[p];
    if (v == 0) continue;
    applied += pf_start[t + 1] - pf_start[t];
    for (int e = pf_start[t]; e < pf_start[t + 1]; e++) addTo(rhs, pf_index[e], -pf_value[e] * v);
  }
  rhs.synthetic_tick += 10.0 * n + 15.0 * applied;
}

void ZErevor::ftranPF(HVector& rhs) const {
  const int n = static_cast<int>(pf_pivot_index.size());
  for (int t = 0; t < n; t++) {
    const int p = pf_pivot_index[t];
    double v = rhs.array[p];
    if (std::fabs(v) <= kSolveZero) continue;
    v /= pf_pivot_value[t];
    rhs.array[p] = v;
    for (int e = pf_start[t]; e < pf_start[t + 1]; e++) addTo(rhs, pf_index[e], -pf_value[e] * v);
  }
}

void ZErevor::btranPF(HVector& rhs) const {
  for (int t = static_cast<int>(pf_pivot_index.size()) - 1; t >= 0; t--) {
    const int p = pf_pivot_index[t];
    double v = rhs.array[p];
    for (int e = pf_start[t]; e < pf_start[t + 1]; e++) v -= pf_value[e] * rhs.array[pf_index[e]];
    if (rhs.array[p] == 0) rhs.index[rhs.count++] = p;
    v /= pf_pivot_value[t];
    rhs.array[p] = std::fabs(v) < kHgTiny ? 1e-100 : v;
  }
}

namespace {
// One rank-one eta of the middle and alternate product forms: x -= y (x_part . x) / pivot, over
// the entry ranges [x_start, x_end) and [y_start, y_end).
void solveMatrixT(const int x_start, const int x_end, const int y_start, const int y_end, const int* index,
                  const double* value, const double pivot, int* rhs_count, int* rhs_index, double* rhs_array) {
  double s = 0;
  for (int k = x_start; k < x_end; k++) s += rhs_array[index[k]] * value[k];
  if (std::fabs(s) <= kSolveZero) return;
  const double m = s / pivot;
  int count = *rhs_count;
  for (int k = y_start; k < y_end; k++) {
    const int i = index[k];
    if (rhs_array[i] == 0) rhs_index[count++] = i;
    const double v = rhs_array[i] - m * value[k];
    rhs_array[i] = std::fabs(v) < kSolveZero ? kHgZero : v;
  }
  *rhs_count = count;
}
}  // namespace

// Eta t owns the column part pf_start[2t]..pf_start[2t+1] and the row part up to pf_start[2t+2].
void ZErevor::ftranMPF(HVector& rhs) const {
  const int n = static_cast<int>(pf_pivot_value.size());
  for (int t = 0; t < n; t++)
    solveMatrixT(pf_start[2 * t + 1], pf_start[2 * t + 2], pf_start[2 * t], pf_start[2 * t + 1], pf_index.data(),
                 pf_value.data(), pf_pivot_value[t], &rhs.count, rhs.index.data(), rhs.array.data());
}

void ZErevor::btranMPF(HVector& rhs) const {
  for (int t = static_cast<int>(pf_pivot_value.size()) - 1; t >= 0; t--)
    solveMatrixT(pf_start[2 * t], pf_start[2 * t + 1], pf_start[2 * t + 1], pf_start[2 * t + 2], pf_index.data(),
                 pf_value.data(), pf_pivot_value[t], &rhs.count, rhs.index.data(), rhs.array.data());
}

void ZErevor::ftranAPF(HVector& rhs) const {
  for (int t = static_cast<int>(pf_pivot_value.size()) - 1; t >= 0; t--)
    solveMatrixT(pf_start[2 * t + 1], pf_start[2 * t + 2], pf_start[2 * t], pf_start[2 * t + 1], pf_index.data(),
                 pf_value.data(), pf_pivot_value[t], &rhs.count, rhs.index.data(), rhs.array.data());
}

void ZErevor::btranAPF(HVector& rhs) const {
  const int n = static_cast<int>(pf_pivot_value.size());
  for (int t = 0; t < n; t++)
    solveMatrixT(pf_start[2 * t], pf_start[2 * t + 1], pf_start[2 * t + 1], pf_start[2 * t + 2], pf_index.data(),
                 pf_value.data(), pf_pivot_value[t], &rhs.count, rhs.index.data(), rhs.array.data());
}

void ZErevor::ftranCall(HVector& rhs, double expected_density, HgTimerClock* clocks) const {
  clockStart(clocks, kClockFtran);
  if (update_method == kUpdateMethodApf) {
    clockStart(clocks, kClockFtranLowerApf);
    // The etas append to the index list: an unindexed vector is indexed first.
    if (rhs.count < 0) rhs.reIndex();
    rhs.tight();
    rhs.pack();  // APF keeps the original column
    ftranAPF(rhs);
    rhs.tight();
    clockStop(clocks, kClockFtranLowerApf);
  }
  clockStart(clocks, kClockFtranLower);
  ftranL(rhs, expected_density, clocks);
  clockStop(clocks, kClockFtranLower);
  if (update_method == kUpdateMethodFt) {
    clockStart(clocks, kClockFtranUpperFt);
    ftranFtRowEtas(rhs);
    clockStop(clocks, kClockFtranUpperFt);
  }
  if (update_method == kUpdateMethodMpf) {
    clockStart(clocks, kClockFtranUpperMpf);
    ftranMPF(rhs);
    clockStop(clocks, kClockFtranUpperMpf);
  }
  if (update_method == kUpdateMethodFt || update_method == kUpdateMethodMpf) {
    rhs.tight();
    rhs.pack();
  }
  clockStart(clocks, kClockFtranUpper);
  ftranU(rhs, expected_density, clocks);
  clockStop(clocks, kClockFtranUpper);
  if (update_method == kUpdateMethodPf) {
    clockStart(clocks, kClockFtranUpperPf);
    ftranPF(rhs);
    rhs.tight();
    rhs.pack();
    clockStop(clocks, kClockFtranUpperPf);
  }
  // The index list stays in solve order: re-indexing a dense result in position order changes the
  // QP's pivoting enough to end a scaled campaign QP (seed 349, primal edge weights 2) in a solve
  // error.
  clockStop(clocks, kClockFtran);
}

void ZErevor::btranCall(HVector& rhs, double expected_density, HgTimerClock* clocks) const {
  clockStart(clocks, kClockBtran);
  if (update_method == kUpdateMethodPf) {
    clockStart(clocks, kClockBtranUpperPf);
    // The etas append to the index list: an unindexed vector is indexed first.
    if (rhs.count < 0) rhs.reIndex();
    btranPF(rhs);
    clockStop(clocks, kClockBtranUpperPf);
  }
  clockStart(clocks, kClockBtranUpper);
  btranU(rhs, expected_density, clocks);
  clockStop(clocks, kClockBtranUpper);
  if (update_method == kUpdateMethodFt || update_method == kUpdateMethodMpf) {
    rhs.tight();
    rhs.pack();
  }
  if (update_method == kUpdateMethodMpf) {
    clockStart(clocks, kClockBtranUpperMpf);
    btranMPF(rhs);
    rhs.tight();
    clockStop(clocks, kClockBtranUpperMpf);
  }
  if (update_method == kUpdateMethodFt) {
    clockStart(clocks, kClockBtranUpperFt);
    btranFtRowEtas(rhs);
    rhs.tight();
    clockStop(clocks, kClockBtranUpperFt);
  }
  clockStart(clocks, kClockBtranLower);
  btranL(rhs, expected_density, clocks);
  clockStop(clocks, kClockBtranLower);
  if (update_method == kUpdateMethodApf) {
    clockStart(clocks, kClockBtranLowerApf);
    btranAPF(rhs);
    rhs.tight();
    rhs.pack();
    clockStop(clocks, kClockBtranLowerApf);
  }
  clockStop(clocks, kClockBtran);
}

// The caller's storage is moved through the factor's work vector rather than copied.
void ZErevor::ftranCall(std::vector<double>& vector, HgTimerClock* clock) {
  if (rhs_work.size != num_row) rhs_work.setup(num_row);
  rhs_work.clearScalars();
  rhs_work.array = std::move(vector);
  rhs_work.array.resize(num_row, 0.0);
  rhs_work.count = -1;
  ftranCall(rhs_work, 1.0, clock);
  vector = std::move(rhs_work.array);
  rhs_work.array.clear();
}

// The caller's storage is moved through the factor's work vector rather than copied.
void ZErevor::btranCall(std::vector<double>& vector, HgTimerClock* clock) {
  if (rhs_work.size != num_row) rhs_work.setup(num_row);
  rhs_work.clearScalars();
  rhs_work.array = std::move(vector);
  rhs_work.array.resize(num_row, 0.0);
  rhs_work.count = -1;
  btranCall(rhs_work, 1.0, clock);
  vector = std::move(rhs_work.array);
  rhs_work.array.clear();
}

}  // namespace vavo
