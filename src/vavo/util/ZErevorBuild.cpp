// The build of the LU factor: logical and singleton pivots taken straight from the basis matrix,
// the kernel left to the Markowitz search, the repair of a rank deficiency, the row-wise copies
// of L and U, and the replay of a recorded build.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "vavo/solver/HgTimer.hpp"
#include "vavo/util/ZErevor.hpp"
#include "vavo/util/ZErevorClock.hpp"

namespace vavo {

namespace {

constexpr int kUrSpare = 5;

}  // namespace

// ----------------------------------------------------------------------------------------------
// Build

void ZErevor::luClear() {
  l_start.assign(1, 0);
  l_index.clear();
  l_value.clear();
  u_pivot_index.clear();
  u_pivot_value.clear();
  u_start.assign(1, 0);
  u_index.clear();
  u_value.clear();
}

int ZErevor::build(HgTimerClock* clocks) {
  // The kernel's time check reads the run clock of a timer that lives as long as the build; without
  // a limit nothing reads it, so none is made.
  std::unique_ptr<HgTimer> timer;
  if (time_limit < kHgInf) {
    timer = std::make_unique<HgTimer>();
    timer->start(timer->run_clock);
  }
  build_timer = timer.get();
  const int result = buildTimed(clocks);
  build_timer = nullptr;
  return result;
}

int ZErevor::buildTimed(HgTimerClock* clocks) {
  rank_deficiency = 0;
  row_with_no_pivot.clear();
  col_with_no_pivot.clear();
  var_with_no_pivot.clear();
  update_count = 0;
  const bool replay = refactor_info.use;
  if (replay) {
    clockStart(clocks, kClockReinvert);
    rank_deficiency = rebuild();
    clockStop(clocks, kClockReinvert);
    if (rank_deficiency == 0) return 0;
  }
  refactor_info.clear();
  ClockScope invert(clocks, kClockInvert);
  build_synthetic_tick = 0;
  clockStart(clocks, kClockInvertSimple);
  buildSimple();
  clockStop(clocks, kClockInvertSimple);
  clockStart(clocks, kClockInvertKernel);
  const int kernel = buildKernel();
  clockStop(clocks, kClockInvertKernel);
  if (kernel == kBuildKernelFailed) {
    refactor_info.clear();
    return kBuildKernelFailed;
  }
  rank_deficiency = kernel;
  if (num_basic < num_row || rank_deficiency) {
    clockStart(clocks, kClockInvertDeficient);
    if (num_basic == num_row)
      hgLogDev(log_options, HgLogType::kWarning, "Rank deficiency of %d identified in basis matrix\n",
               rank_deficiency);
    buildHandleRankDeficiency();
    buildMarkSingC();
    clockStop(clocks, kClockInvertDeficient);
    if (num_basic < num_row) {
      // The missing columns are no deficiency of the given ones; the factors are not finished.
      refactor_info.clear();
      return rank_deficiency + num_basic - num_row;
    }
  }
  clockStart(clocks, kClockInvertFinish);
  buildFinish();
  clockStop(clocks, kClockInvertFinish);
  if (rank_deficiency) {
    refactor_info.clear();
  } else {
    // The record is replayed only when its owner puts it back with use set.
    refactor_info.build_synthetic_tick = build_synthetic_tick;
  }
  invert_num_el = num_row + static_cast<int>(l_index.size()) + static_cast<int>(u_index.size());
  kernel_dim -= rank_deficiency;
  debugLogRankDeficiency(debug_level, log_options, rank_deficiency, basis_matrix_num_el, invert_num_el, kernel_dim,
                         kernel_num_el, nwork);
  return rank_deficiency;
}

void ZErevor::recordPivot(int row, int var, int8_t type) {
  refactor_info.pivot_row.push_back(row);
  refactor_info.pivot_var.push_back(var);
  refactor_info.pivot_type.push_back(type);
}

// A pivot whose L and U entries have just been appended: closes its L and U columns.
void ZErevor::closePivot(int row, double pivot) {
  l_start.push_back(static_cast<int>(l_index.size()));
  u_pivot_index.push_back(row);
  u_pivot_value.push_back(pivot);
  u_start.push_back(static_cast<int>(u_index.size()));
}

void ZErevor::buildSimple() {
  luClear();
  const int g = std::max(num_row, num_basic);
  permute.assign(g, -1);
  b_var.assign(g, -1);
  b_start.resize(g + 1);
  b_start[0] = 0;
  b_index.clear();
  b_value.clear();
  kr_count_before.assign(num_row, 0);
  iwork.assign(num_basic + 1, 0);
  nwork = 0;
  int num_simple = 0;
  for (int i = 0; i < num_basic; i++) {
    const int v = basic_index[i];
    b_var[i] = v;
    if (v >= 0 && v < num_col) {
      const int s = a_start[v], e = a_start[v + 1];
      if (e - s == 1 && a_value[s] == 1.0 && kr_count_before[a_index[s]] >= 0) {
        const int r = a_index[s];
        permute[i] = r;
        closePivot(r, 1.0);
        kr_count_before[r] = -num_basic;
        recordPivot(r, v, kPivotColSingleton);
        num_simple++;
      } else {
        for (int k = s; k < e; k++) {
          if (a_value[k] == 0) continue;  // an explicit zero is no entry
          b_index.push_back(a_index[k]);
          b_value.push_back(a_value[k]);
          kr_count_before[a_index[k]]++;
        }
        iwork[nwork++] = i;
      }
    } else if (v >= num_col && v < num_col + num_row) {
      const int r = v - num_col;
      if (kr_count_before[r] < 0) {
        // A second logical of a pivoted row: a one-entry column for the kernel.
        kr_count_before[r]++;
        b_index.push_back(r);
        b_value.push_back(1.0);
        iwork[nwork++] = i;
      } else {
        permute[i] = r;
        closePivot(r, 1.0);
        kr_count_before[r] = -num_basic;
        recordPivot(r, v, kPivotLogical);
        num_simple++;
      }
    } else {
      iwork[nwork++] = i;  // no such variable: an empty column, left without a pivot
    }
    b_start[i + 1] = static_cast<int>(b_index.size());
  }
  const int stored = static_cast<int>(b_index.size());
  basis_matrix_num_el = stored + (num_row - nwork);
  build_synthetic_tick += 80.0 * (num_row - nwork) + 60.0 * stored;

  // Singleton passes over the stored columns, repeated while they find pivots.
  double scanned = 0, moved = 0;
  while (nwork > 0) {
    const int listed = nwork;
    nwork = 0;
    for (int li = 0; li < listed; li++) {
      const int i = iwork[li];
      const int s = b_start[i], e = b_start[i + 1];
      scanned += e - s;
      int at = -1;
      for (int k = s; k < e; k++)
        if (kr_count_before[b_index[k]] == 1) {
          at = k;
          break;
        }
      int8_t type = kPivotRowSingleton;
      if (at < 0) {
        int count = 0;
        for (int k = s; k < e; k++)
          if (kr_count_before[b_index[k]] > 1) {
            count++;
            at = k;
          }
        if (count != 1) at = -1;
        type = kPivotColSingleton;
      }
      // A pivot below the tolerance is left to the kernel, which defers it.
      if (at < 0 || std::fabs(b_value[at]) < pivot_tolerance) {
        iwork[nwork++] = i;
        continue;
      }
      const int r = b_index[at];
      const double p = b_value[at];
      if (type == kPivotRowSingleton) {
        const double inverse = 1.0 / p;
        for (int k = s; k < e; k++) {
          if (k == at) continue;
          const int r2 = b_index[k];
          if (kr_count_before[r2] > 0) {
            l_index.push_back(r2);
            l_value.push_back(b_value[k] * inverse);
          } else {
            u_index.push_back(r2);
            u_value.push_back(b_value[k]);
          }
          kr_count_before[r2]--;
        }
      } else {
        for (int k = s; k < e; k++) {
          if (k == at) continue;
          u_index.push_back(b_index[k]);
          u_value.push_back(b_value[k]);
        }
      }
      moved += e - s;
      kr_count_before[r] = 0;
      permute[i] = r;
      closePivot(r, p);
      recordPivot(r, b_var[i], type);
    }
    if (nwork == listed) break;
  }
  build_synthetic_tick += 80.0 * moved + 20.0 * scanned;

  // Kernel set-up: the stored columns still listed, their active entries in rows without a pivot.
  row_list_head.assign(num_basic + 1, -1);
  row_list_next.assign(num_row, -1);
  row_list_prev.assign(num_row, -1);
  kr_count.assign(num_row, 0);
  kr_start.assign(num_row, 0);
  kr_space.assign(num_row, 0);
  kernel_num_el = 0;
  int row_space = 0;
  for (int r = 0; r < num_row; r++) {
    const int c = kr_count_before[r];
    if (c <= 0) continue;
    kr_start[r] = row_space;
    kr_space[r] = 2 * c;
    countListAdd(row_list_head, row_list_next, row_list_prev, r, std::min(c, num_basic));
    kernel_num_el += c + 1;
    row_space += 2 * c;
  }
  kr_index.resize(row_space);
  col_list_head.assign(num_row + 1, -1);
  col_list_next.assign(g, -1);
  col_list_prev.assign(g, -1);
  kc_var.assign(g, -1);
  kc_start.assign(g, 0);
  kc_space.assign(g, 0);
  kc_count_active.assign(g, 0);
  kc_count_inactive.assign(g, 0);
  kc_min_pivot.assign(g, 0.0);
  kc_index.clear();
  kc_value.clear();
  int col_space = 0;
  for (int li = 0; li < nwork; li++) {
    const int i = iwork[li];
    const int s = b_start[i], e = b_start[i + 1];
    kc_var[i] = b_var[i];
    kc_start[i] = col_space;
    kc_space[i] = 2 * (e - s);
    col_space += kc_space[i];
    kc_index.resize(col_space);
    kc_value.resize(col_space);
    int active = 0, inactive = 0;
    double max_abs = 0;
    for (int k = s; k < e; k++) {
      const int r = b_index[k];
      if (kr_count_before[r] < 1) {
        const int slot = kc_start[i] + kc_space[i] - 1 - inactive++;
        kc_index[slot] = r;
        kc_value[slot] = b_value[k];
      } else {
        const int slot = kc_start[i] + active++;
        kc_index[slot] = r;
        kc_value[slot] = b_value[k];
        max_abs = std::max(max_abs, std::fabs(b_value[k]));
        kr_index[kr_start[r] + kr_count[r]++] = i;
      }
    }
    kc_count_active[i] = active;
    kc_count_inactive[i] = inactive;
    kc_min_pivot[i] = max_abs * pivot_threshold;
    countListAdd(col_list_head, col_list_next, col_list_prev, i, active);
  }
  kernel_dim = nwork;
  build_synthetic_tick += 20.0 * row_space + 40.0 * (num_row + nwork + col_space);
}

// Each position without a pivot is paired with a row without one: the real positions in increasing
// order, then the positions added when the basis is short of columns; the real rows in increasing
// order, then fictitious rows when it has more columns than rows. Real rows get unit pivots.
void ZErevor::buildHandleRankDeficiency() {
  debugReportRankDeficiency(0, debug_level, log_options, num_row, permute, iwork, basic_index, num_basic,
                            rank_deficiency, row_with_no_pivot, col_with_no_pivot);
  if (num_basic < num_row) rank_deficiency += num_row - num_basic;
  row_with_no_pivot.assign(rank_deficiency, -1);
  col_with_no_pivot.assign(rank_deficiency, -1);
  const int g = std::max(num_row, num_basic);
  if (static_cast<int>(iwork.size()) < g) iwork.resize(g);
  for (int r = 0; r < num_row; r++) iwork[r] = -1;
  int num_col_no_pivot = 0;
  for (int j = 0; j < num_basic; j++) {
    if (permute[j] < 0)
      col_with_no_pivot[num_col_no_pivot++] = j;
    else
      iwork[permute[j]] = basic_index[j];
  }
  if (num_basic < num_row) {
    permute.resize(g, -1);
    for (int j = num_basic; j < num_row; j++) {
      col_with_no_pivot[num_col_no_pivot++] = j;
      permute[j] = -1;
    }
  }
  int num_row_no_pivot = 0;
  for (int r = 0; r < num_row; r++) {
    if (iwork[r] >= 0) continue;
    row_with_no_pivot[num_row_no_pivot] = r;
    iwork[r] = -num_row_no_pivot - 1;
    num_row_no_pivot++;
  }
  for (int r = num_row; r < num_basic; r++) {
    row_with_no_pivot[num_row_no_pivot] = r;
    iwork[r] = -num_row_no_pivot - 1;
    num_row_no_pivot++;
  }
  debugReportRankDeficiency(1, debug_level, log_options, num_row, permute, iwork, basic_index, num_basic,
                            rank_deficiency, row_with_no_pivot, col_with_no_pivot);
  for (int k = 0; k < rank_deficiency; k++) permute[col_with_no_pivot[k]] = row_with_no_pivot[k];
  // Unit pivots come after all others: nothing below them in L, nothing above them in U.
  const int num_unit = rank_deficiency - std::max(0, num_basic - num_row);
  for (int k = 0; k < num_unit; k++) closePivot(row_with_no_pivot[k], 1.0);
  debugReportRankDeficiency(2, debug_level, log_options, num_row, permute, iwork, basic_index, num_basic,
                            rank_deficiency, row_with_no_pivot, col_with_no_pivot);
  debugReportRankDeficientASM();
}

void ZErevor::buildMarkSingC() {
  debugReportMarkSingC(0, debug_level, log_options, num_row, iwork, basic_index, num_basic);
  var_with_no_pivot.assign(rank_deficiency, -1);
  for (int k = 0; k < rank_deficiency; k++) {
    const int j = col_with_no_pivot[k], r = row_with_no_pivot[k];
    iwork[r] = -j - 1;
    if (j < num_basic) {
      var_with_no_pivot[k] = basic_index[j];
      basic_index[j] = num_col + r;
      b_var[j] = num_col + r;
    }
  }
  debugReportMarkSingC(1, debug_level, log_options, num_row, iwork, basic_index, num_basic);
}

void ZErevor::buildFinish() {
  const int npiv = static_cast<int>(u_pivot_index.size());
  // basic_index follows the pivot rows (fictitious ones too when the basis has more columns than rows).
  // A replay has written basic_index in pivot order itself.
  if (num_basic >= num_row && !refactor_info.use)
    for (int k = 0; k < num_basic; k++)
      if (permute[k] >= 0) basic_index[permute[k]] = b_var[k];
  // U columns: u_start held one start per pivot and the end of the last.
  u_last_p.assign(u_start.begin() + 1, u_start.begin() + 1 + npiv);
  u_start.resize(npiv);
  l_pivot_index = u_pivot_index;
  l_pivot_lookup.assign(num_row, -1);
  u_pivot_lookup.assign(num_row, -1);
  for (int k = 0; k < npiv; k++) u_pivot_lookup[u_pivot_index[k]] = k;
  l_pivot_lookup = u_pivot_lookup;
  // Row-wise L: entry (pivot row, multiplier) under the L position of each row.
  lr_start.assign(npiv + 1, 0);
  for (int e = 0; e < static_cast<int>(l_index.size()); e++) lr_start[l_pivot_lookup[l_index[e]] + 1]++;
  for (int k = 0; k < npiv; k++) lr_start[k + 1] += lr_start[k];
  lr_index.resize(l_index.size());
  lr_value.resize(l_index.size());
  iwork.assign(lr_start.begin(), lr_start.end() - 1);
  for (int k = 0; k < npiv; k++)
    for (int e = l_start[k]; e < l_start[k + 1]; e++) {
      const int p = iwork[l_pivot_lookup[l_index[e]]]++;
      lr_index[p] = l_pivot_index[k];
      lr_value[p] = l_value[e];
    }
  // Row-wise U by pivot position, with spare room for updates.
  const int spare = update_method == kUpdateMethodFt ? kUrSpare : 0;
  ur_lastp.assign(npiv, 0);
  for (int k = 0; k < npiv; k++)
    for (int e = u_start[k]; e < u_last_p[k]; e++) ur_lastp[u_pivot_lookup[u_index[e]]]++;
  ur_start.assign(npiv, 0);
  ur_space.assign(npiv, spare);
  int total = 0;
  for (int k = 0; k < npiv; k++) {
    const int count = ur_lastp[k];
    ur_start[k] = total;
    ur_lastp[k] = total;
    total += count + spare;
  }
  ur_index.assign(total, 0);
  ur_value.assign(total, 0.0);
  for (int k = 0; k < npiv; k++)
    for (int e = u_start[k]; e < u_last_p[k]; e++) {
      const int pk = u_pivot_lookup[u_index[e]];
      ur_index[ur_lastp[pk]] = u_pivot_index[k];
      ur_value[ur_lastp[pk]++] = u_value[e];
    }
  pf_start.assign(1, 0);
  pf_index.clear();
  pf_value.clear();
  pf_pivot_index.clear();
  pf_pivot_value.clear();
  // The fill counter starts from U itself; the etas of PF and MPF grow from nothing, so their limit
  // is a multiple of U alone.
  const int u_count = static_cast<int>(u_index.size());
  update_fill_total = u_count;
  if (update_method == kUpdateMethodPf)
    update_fill_limit = num_row + 4 * u_count;
  else if (update_method == kUpdateMethodMpf)
    update_fill_limit = num_row + 3 * u_count;
  else
    update_fill_limit = static_cast<int>(1.5 * (static_cast<double>(l_index.size()) + u_count)) + num_row;
  if (!refactor_info.use) build_synthetic_tick += 60.0 * (l_index.size() + u_index.size()) + 80.0 * num_row;
}

// Repeats the recorded pivots: logical and singleton pivots straight from the matrix, the others by
// solving each column against the part of L built so far. Returns 0, or the number of pivots left
// unmade when a recorded pivot is no longer acceptable (the build then starts afresh).
int ZErevor::rebuild() {
  const int n = static_cast<int>(refactor_info.pivot_row.size());
  if (n != num_row || num_basic != num_row) return std::max(1, num_row);
  // The writes below put the recorded variables in their pivot rows; a basis that does not already
  // hold them there is not the recorded one, and replaying it would change the caller's basis.
  for (int k = 0; k < n; k++) {
    const int r = refactor_info.pivot_row[k];
    if (r < 0 || r >= num_row || basic_index[r] != refactor_info.pivot_var[k]) return num_row - k;
  }
  const std::vector<int>& rows = refactor_info.pivot_row;
  const std::vector<int>& vars = refactor_info.pivot_var;
  const std::vector<int8_t>& types = refactor_info.pivot_type;
  luClear();
  nwork = 0;
  basis_matrix_num_el = 0;
  std::vector<char>& has_pivot = rebuild_row_work;
  has_pivot.assign(num_row, 0);
  build_synthetic_tick = refactor_info.build_synthetic_tick;
  // The entries of a basis column: a structural column of A or the unit column of a logical.
  auto column = [&](int v, int& s, int& e) {
    if (v < num_col) {
      s = a_start[v];
      e = a_start[v + 1];
    } else {
      s = 0;
      e = 1;
    }
  };
  auto entry = [&](int v, int q, int& row, double& value) {
    row = v < num_col ? a_index[q] : v - num_col;
    value = v < num_col ? a_value[q] : 1.0;
  };
  int k0 = 0;
  for (; k0 < num_row; k0++) {
    const int r = rows[k0], v = vars[k0], t = types[k0];
    if (t == kPivotRowSingleton || t == kPivotColSingleton) {
      int s, e, at = -1;
      column(v, s, e);
      for (int q = s; q < e; q++) {
        int row;
        double value;
        entry(v, q, row, value);
        if (row == r) at = q;
      }
      if (at < 0) return 1;  // the record does not fit the matrix
      int row;
      double pivot;
      entry(v, at, row, pivot);
      if (std::fabs(pivot) < pivot_tolerance) return 1;
      const double inverse = 1.0 / pivot;
      for (int q = s; q < e; q++) {
        if (q == at) continue;
        double x;
        entry(v, q, row, x);
        if (t == kPivotRowSingleton && !has_pivot[row]) {
          l_index.push_back(row);
          l_value.push_back(x * inverse);
        } else {
          u_index.push_back(row);
          u_value.push_back(x);
        }
      }
      l_start.push_back(static_cast<int>(l_index.size()));
      u_pivot_index.push_back(r);
      u_pivot_value.push_back(pivot);
    } else if (t == kPivotLogical) {
      basis_matrix_num_el += 1;
      l_start.push_back(static_cast<int>(l_index.size()));
      u_pivot_index.push_back(r);
      u_pivot_value.push_back(1.0);
    } else {
      break;
    }
    u_start.push_back(static_cast<int>(u_index.size()));
    basic_index[r] = v;
    has_pivot[r] = 1;
  }
  if (k0 < num_row) {
    l_start.resize(num_row + 1, l_start[k0]);
    l_pivot_index.assign(rows.begin(), rows.begin() + num_row);
    l_pivot_lookup.assign(num_row, -1);
    for (int k = 0; k < num_row; k++) l_pivot_lookup[l_pivot_index[k]] = k;
    const std::vector<char> first_phase = has_pivot;
    HVector work;
    work.setup(num_row);
    double density = 0;
    for (int k = k0; k < num_row; k++) {
      const int r = rows[k], v = vars[k];
      work.clear();
      int s, e;
      column(v, s, e);
      for (int q = s; q < e; q++) {
        int row;
        double x;
        entry(v, q, row, x);
        if (first_phase[row]) {
          u_index.push_back(row);
          u_value.push_back(x);
        } else {
          if (work.array[row] == 0) work.index[work.count++] = row;
          work.array[row] += x;
        }
      }
      ftranL(work, density, nullptr);
      density = 0.95 * density + 0.05 * (static_cast<double>(work.count) / num_row);
      work.tight();
      const double pivot = work.array[r];
      if (std::fabs(pivot) < pivot_tolerance) return num_row - k;
      const double inverse = 1.0 / pivot;
      for (int q = 0; q < work.count; q++) {
        const int row = work.index[q];
        if (row == r) continue;
        if (has_pivot[row]) {
          u_index.push_back(row);
          u_value.push_back(work.array[row]);
        } else {
          l_index.push_back(row);
          l_value.push_back(work.array[row] * inverse);
        }
      }
      l_start[k + 1] = static_cast<int>(l_index.size());
      u_pivot_index.push_back(r);
      u_pivot_value.push_back(pivot);
      u_start.push_back(static_cast<int>(u_index.size()));
      basic_index[r] = v;
      has_pivot[r] = 1;
    }
  }
  buildFinish();
  return 0;
}

}  // namespace vavo
