// The kernel of the LU factor's build: the count lists of its rows and columns, the Markowitz
// search for a pivot, and the elimination with its fill-in.
#include <algorithm>
#include <cmath>

#include "vavo/solver/HgTimer.hpp"
#include "vavo/util/ZErevor.hpp"

namespace vavo {

// ----------------------------------------------------------------------------------------------
// Count lists: head[c] is the first item of count c; prev of a first item is -(c) - 2.

void ZErevor::countListAdd(std::vector<int>& head, std::vector<int>& next, std::vector<int>& prev, int item, int count) {
  const int first = head[count];
  next[item] = first;
  // The code is -2 or less for any count from 0 up, which leaves -1 free to mean not listed: count
  // 0 gives -2, count 3 gives -5.
  prev[item] = -count - 2;
  if (first >= 0) prev[first] = item;
  head[count] = item;
}

// Needs no count: prev holds either a link or the coded head, so -5 leads back to head[3]. An item
// that is not listed is left alone, which lets zeroCol and eliminate call this without a test.
void ZErevor::countListRemove(std::vector<int>& head, std::vector<int>& next, std::vector<int>& prev, int item) {
  const int p = prev[item], n = next[item];
  if (p < -1) {
    head[-p - 2] = n;
  } else if (p >= 0) {
    next[p] = n;
  } else {
    return;  // not listed
  }
  if (n >= 0) prev[n] = p;
  prev[item] = -1;
  next[item] = -1;
}

// ----------------------------------------------------------------------------------------------
// Markowitz kernel

namespace {
// Kernel entries that cancel to below this magnitude are dropped.
constexpr double kKernelDrop = 1e-14;
}  // namespace

// Drops column j from the active kernel: each of its rows loses j and is filed under its new
// count, or left unlisted when empty. buildKernel calls this after rejecting a pivot whose entry
// is already out of the column, so the pivot row is not touched here and the caller must file it
// again.
void ZErevor::zeroCol(int j) {
  const int s = kc_start[j];
  for (int k = s; k < s + kc_count_active[j]; k++) {
    const int r = kc_index[k];
    rowRemoveCol(r, j);
    countListRemove(row_list_head, row_list_next, row_list_prev, r);
    if (kr_count[r] > 0) countListAdd(row_list_head, row_list_next, row_list_prev, r, kr_count[r]);
  }
  countListRemove(col_list_head, col_list_next, col_list_prev, j);
  kc_count_active[j] = 0;
  kc_count_inactive[j] = 0;
}

// The last entry fills the gap, so the order within a row is not kept. The count lists are not
// updated; the caller must refile the row once its count has settled.
void ZErevor::rowRemoveCol(int r, int j) {
  const int s = kr_start[r], last = s + kr_count[r] - 1;
  for (int t = s; t <= last; t++)
    if (kr_index[t] == j) {
      kr_index[t] = kr_index[last];
      kr_count[r]--;
      return;
    }
}

void ZErevor::rowAppendCol(int r, int j) {
  if (kr_count[r] == kr_space[r]) {
    // A full row moves to the end of the store with twice the room.
    const int space = std::max(2 * kr_space[r], 4);
    const int start = static_cast<int>(kr_index.size());
    kr_index.resize(start + space);
    std::copy(kr_index.begin() + kr_start[r], kr_index.begin() + kr_start[r] + kr_count[r], kr_index.begin() + start);
    kr_start[r] = start;
    kr_space[r] = space;
  }
  kr_index[kr_start[r] + kr_count[r]++] = j;
}

double ZErevor::activeMax(int j) const {
  double m = 0;
  const int s = kc_start[j];
  for (int k = s; k < s + kc_count_active[j]; k++) m = std::max(m, std::fabs(kc_value[k]));
  return m;
}

// Looks for the entry with the least merit, (row count - 1) * (column count - 1), among those that
// pass their column's threshold; the merit bounds the fill-in a pivot can cause. Counts rise from
// 2, columns before rows, as buildKernel takes count 1 itself. Returns false with both outputs at
// -1 when no entry qualifies.
bool ZErevor::markowitzSearch(int& pivot_row, int& pivot_col, double& search_tick) const {
  pivot_row = -1;
  pivot_col = -1;
  const int max_count = std::max(num_row, num_basic);
  if (max_count < 2) return false;
  const int limit = std::min(nwork, 8);
  const double worst = static_cast<double>(num_row) * num_basic;
  double best = worst;
  int examined = 0;
  bool stop = false;
  auto enough = [&]() { return (examined >= limit && best < worst) || stop; };
  for (int count = 2; count <= max_count; count++) {
    bool ended = false;
    if (count <= num_row) {
      for (int j = col_list_head[count]; j >= 0; j = col_list_next[j]) {
        const int s = kc_start[j];
        for (int k = s; k < s + count; k++) {
          if (std::fabs(kc_value[k]) < kc_min_pivot[j]) continue;
          const int r = kc_index[k];
          const double merit = static_cast<double>(kr_count[r] - 1) * (count - 1);
          if (merit < best) {
            pivot_row = r;
            pivot_col = j;
            best = merit;
            // Rows and columns with fewer than count entries were searched already, so whatever is
            // left has a merit of at least (count - 1) squared, and a shorter row beats that.
            if (kr_count[r] < count) stop = true;
          }
        }
        if (enough()) {
          ended = true;
          break;
        }
        examined++;
        search_tick += count;
      }
    }
    if (ended && count > num_basic) break;
    if (count <= num_basic) {
      if (row_list_head[count] >= 0) search_tick += count;
      for (int r = row_list_head[count]; r >= 0; r = row_list_next[r]) {
        const int s = kr_start[r];
        for (int t = s; t < s + count; t++) {
          const int j = kr_index[t];
          const double merit = static_cast<double>(kc_count_active[j] - 1) * (count - 1);
          // Rows hold column numbers but no values, so the cheap merit test comes before the scan
          // of column j for the value.
          if (merit >= best) continue;
          const int cs = kc_start[j];
          for (int k = cs; k < cs + kc_count_active[j]; k++) {
            if (kc_index[k] != r) continue;
            if (std::fabs(kc_value[k]) >= kc_min_pivot[j]) {
              pivot_row = r;
              pivot_col = j;
              best = merit;
              // With count 3 and a column of 3 the merit is 4; unseen columns have at least 4
              // entries and unseen rows at least 3, so 6 is the least still possible.
              if (kc_count_active[j] <= count) stop = true;
            }
            break;
          }
        }
        if (ended || enough()) {
          ended = true;
          break;
        }
        examined++;
      }
    }
    if (ended) break;
  }
  return pivot_col >= 0;
}

// Takes pivots until the kernel is used up, and returns 0, the rank deficiency, or
// kBuildKernelFailed when time runs out. Inside the loop nwork is one less than the pivots still
// wanted: from m = 5, three pivots take it from 4 to 1, and a failed search then reports a
// deficiency of 2.
int ZErevor::buildKernel() {
  const int m = nwork;
  if (m <= 0) {
    rank_deficiency = 0;
    return 0;
  }
  nwork = m - 1;
  pivot_col_mark.assign(num_row, 0);
  pivot_col_multiplier.assign(num_row, 0.0);
  pivot_col_matched.assign(num_row, 0);
  pivot_col_index.clear();
  const bool timed = time_limit < kHgInf && build_timer != nullptr;
  int interval = 100, next_check = 0, iteration = 0;
  double t_last = 0, mean_time = 0;
  double search_tick = 0, pivot_tick = 0, elimination_tick = 0;
  while (nwork >= 0) {
    if (timed && iteration == next_check) {
      const double t = build_timer->read(build_timer->run_clock);
      // The time per pivot is smoothed, a tenth new and nine tenths old, and used to forecast the
      // rest of the kernel, so a build that is not expected to finish stops early. Checks get
      // denser when an interval costs over a thousandth of the limit: 100, then 10, then 1.
      mean_time = 0.1 * (t - t_last) / interval + 0.9 * mean_time;
      if (t - t_last > time_limit / 1000) interval = interval > 19 ? interval / 10 : 1;
      if (t > time_limit || t + (kernel_dim - iteration + 1) * mean_time > time_limit) return kBuildKernelFailed;
      t_last = t;
      next_check = iteration + interval;
    }
    iteration++;
    int r = -1, j = -1;
    // Singletons come first: a lone entry in its column or row leaves no other value to update, so
    // there is no fill-in and no search. The column threshold is not applied to them; the absolute
    // test on p below still is.
    if (col_list_head[1] >= 0) {
      j = col_list_head[1];
      r = kc_index[kc_start[j]];
    } else if (row_list_head[1] >= 0) {
      r = row_list_head[1];
      j = kr_index[kr_start[r]];
    } else {
      markowitzSearch(r, j, search_tick);
    }
    if (j < 0) {
      rank_deficiency = nwork + 1;
      hgLogDev(log_options, HgLogType::kWarning, "Factorization identifies rank deficiency of %d\n", rank_deficiency);
      return rank_deficiency;
    }
    // Take the pivot entry out of its column and row.
    const int cs = kc_start[j];
    int last = cs + kc_count_active[j] - 1;
    double p = 0;
    for (int k = cs; k <= last; k++)
      if (kc_index[k] == r) {
        p = kc_value[k];
        kc_index[k] = kc_index[last];
        kc_value[k] = kc_value[last];
        break;
      }
    kc_count_active[j]--;
    rowRemoveCol(r, j);
    countListRemove(col_list_head, col_list_next, col_list_prev, j);
    countListRemove(row_list_head, row_list_next, row_list_prev, r);
    // A pivot this small is rejected without lowering nwork. Its entry has left the kernel, so
    // each rejection shrinks it and the loop still ends. If row r has other entries, column j is
    // given up and r refiled; otherwise the row is empty and column j stays with its remaining
    // entries.
    if (std::fabs(p) < pivot_tolerance) {
      hgLogDev(log_options, HgLogType::kWarning, "Defer singular pivot = %11.4g\n", p);
      if (kr_count[r] > 0) {
        zeroCol(j);
        countListAdd(row_list_head, row_list_next, row_list_prev, r, kr_count[r]);
      } else {
        countListAdd(col_list_head, col_list_next, col_list_prev, j, kc_count_active[j]);
      }
      continue;
    }
    eliminate(r, j, p, pivot_tick, elimination_tick);
    nwork--;
  }
  rank_deficiency = 0;
  build_synthetic_tick += 20.0 * search_tick + 160.0 * pivot_tick + 80.0 * elimination_tick;
  return 0;
}

// The pivot (r, j) with value p, already taken out of column j and row r: L gets column j's active
// entries as multipliers, U its inactive ones, and every other column of row r is updated.
void ZErevor::eliminate(int r, int j, double p, double& pivot_tick, double& elimination_tick) {
  permute[j] = r;
  recordPivot(r, b_var[j], kPivotMarkowitz);
  const int cs = kc_start[j];
  const int active = kc_count_active[j], inactive = kc_count_inactive[j];
  pivot_tick += 2.0 * active + inactive;
  pivot_col_index.clear();
  for (int k = cs; k < cs + active; k++) {
    const int r2 = kc_index[k];
    // With p = 4, a column entry of 2 gives multiplier 0.5. If row r holds w = 6 in another
    // column, a 5 there in this row becomes 5 - 0.5 * 6 = 2, and a missing entry becomes fill-in
    // of -3.
    const double multiplier = kc_value[k] / p;
    pivot_col_index.push_back(r2);
    pivot_col_multiplier[r2] = multiplier;
    pivot_col_mark[r2] = 1;
    l_index.push_back(r2);
    l_value.push_back(multiplier);
    kr_count_before[r2] = kr_count[r2];
    rowRemoveCol(r2, j);
  }
  l_start.push_back(static_cast<int>(l_index.size()));
  // Inactive entries sit at the far end of the column's room: start 20, space 8 and 2 inactive
  // entries mean slots 26 and 27.
  for (int k = cs + kc_space[j] - inactive; k < cs + kc_space[j]; k++) {
    u_index.push_back(kc_index[k]);
    u_value.push_back(kc_value[k]);
  }
  u_pivot_index.push_back(r);
  u_pivot_value.push_back(p);
  u_start.push_back(static_cast<int>(u_index.size()));
  kc_count_active[j] = 0;
  kc_count_inactive[j] = 0;

  const int num_pivot_col = static_cast<int>(pivot_col_index.size());
  int* matched = pivot_col_matched.data();
  const int rs = kr_start[r], row_count = kr_count[r];
  // Row r is not among the pivot column's rows, so rowAppendCol does not move it and rs stays
  // right even as kr_index grows.
  for (int t = rs; t < rs + row_count; t++) {
    const int j2 = kr_index[t];
    int s2 = kc_start[j2];
    const int old_active = kc_count_active[j2];
    // 1. Row r's entry moves to the inactive part.
    int a2 = old_active;
    double w = 0;
    for (int k = s2; k < s2 + a2; k++)
      if (kc_index[k] == r) {
        w = kc_value[k];
        a2--;
        kc_index[k] = kc_index[s2 + a2];
        kc_value[k] = kc_value[s2 + a2];
        break;
      }
    {
      // The active part has just given up a slot, so there is room here without a check.
      const int slot = s2 + kc_space[j2] - 1 - kc_count_inactive[j2]++;
      kc_index[slot] = r;
      kc_value[slot] = w;
    }
    // 2. Rows of the pivot column already in j2 are updated; the rest are fill-in.
    bool dropped = false;
    int num_matched = 0;
    for (int k = s2; k < s2 + a2; k++) {
      const int r2 = kc_index[k];
      if (!pivot_col_mark[r2]) continue;
      double x = kc_value[k] - pivot_col_multiplier[r2] * w;
      if (std::fabs(x) < kKernelDrop) {
        x = 0;
        dropped = true;
      }
      kc_value[k] = x;
      pivot_col_mark[r2] = 0;
      matched[num_matched++] = r2;
    }
    // Each pivot-column row occurs at most once in the column: the unmatched ones are the fill-in.
    const int fill = num_pivot_col - num_matched;
    // 3. Cancelled entries leave the column and their rows.
    if (dropped) {
      int put = s2;
      for (int k = s2; k < s2 + a2; k++) {
        if (kc_value[k] == 0) {
          rowRemoveCol(kc_index[k], j2);
          continue;
        }
        kc_index[put] = kc_index[k];
        kc_value[put] = kc_value[k];
        put++;
      }
      a2 = put - s2;
    }
    kc_count_active[j2] = a2;
    // 4. Fill-in, with the column moved to the end of the store when it lacks room.
    if (fill > 0) {
      const int in2 = kc_count_inactive[j2];
      if (kc_space[j2] < a2 + in2 + fill) {
        // At least doubles the room: 4 slots become 8 with a fill of 2, and 10 with a fill of 6.
        const int space = kc_space[j2] + std::max(kc_space[j2], fill);
        const int start = static_cast<int>(kc_index.size());
        kc_index.resize(start + space);
        kc_value.resize(start + space);
        std::copy(kc_index.begin() + s2, kc_index.begin() + s2 + a2, kc_index.begin() + start);
        std::copy(kc_value.begin() + s2, kc_value.begin() + s2 + a2, kc_value.begin() + start);
        const int old_end = s2 + kc_space[j2], new_end = start + space;
        // The inactive block goes to the new end, since later reads find it by counting back from
        // there.
        std::copy(kc_index.begin() + old_end - in2, kc_index.begin() + old_end, kc_index.begin() + new_end - in2);
        std::copy(kc_value.begin() + old_end - in2, kc_value.begin() + old_end, kc_value.begin() + new_end - in2);
        kc_start[j2] = start;
        kc_space[j2] = space;
        s2 = start;
      }
      for (int q = 0; q < num_pivot_col; q++) {
        const int r2 = pivot_col_index[q];
        if (!pivot_col_mark[r2]) continue;
        kc_index[s2 + a2] = r2;
        kc_value[s2 + a2] = -pivot_col_multiplier[r2] * w;
        a2++;
        rowAppendCol(r2, j2);
      }
      kc_count_active[j2] = a2;
    }
    elimination_tick += num_pivot_col + 2.0 * fill;
    // 5. Every row of the pivot column is marked again for the next column (the unmatched ones
    // kept their mark).
    for (int q = 0; q < num_matched; q++) pivot_col_mark[matched[q]] = 1;
    // 6. Threshold and count list.
    kc_min_pivot[j2] = activeMax(j2) * pivot_threshold;
    // The loss of r's entry can be offset by one fill-in, and the column is then already in the
    // right list. A count of 0 files it under head 0, which the pivot search does not read.
    if (a2 != old_active) {
      countListRemove(col_list_head, col_list_next, col_list_prev, j2);
      countListAdd(col_list_head, col_list_next, col_list_prev, j2, a2);
    }
  }
  kr_count[r] = 0;
  for (int q = 0; q < num_pivot_col; q++) {
    const int r2 = pivot_col_index[q];
    pivot_col_mark[r2] = 0;
    // A row that lost j and gained one fill-in keeps its place. The marks are cleared for every
    // row in this loop because the next pivot relies on finding them zero.
    if (kr_count[r2] != kr_count_before[r2]) {
      countListRemove(row_list_head, row_list_next, row_list_prev, r2);
      if (kr_count[r2] > 0) countListAdd(row_list_head, row_list_next, row_list_prev, r2, kr_count[r2]);
    }
  }
}

}  // namespace vavo
